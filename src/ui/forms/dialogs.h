#pragma once

#include "util/prompter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kita {

// Base of the modal information dialogs: centred, no maximise or minimise button,
// modal and on top of the program's other windows.
class xdialogform : public QDialog
{
    Q_OBJECT

public:
    explicit xdialogform(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// One line of text under a word-wrapped label; with a check-box label also a check box.
// OK hands back the entry as typed, "Abbrechen", Escape and the close box "".
class sysfrminputbox : public QDialog
{
    Q_OBJECT

public:
    // caption must be the final one (the helpers fill in the application caption);
    // maxLength <= 0 allows 255 characters; the default is trimmed.
    sysfrminputbox(const QString &label, const QString &caption, const QString &defaultText, int maxLength,
                   const QString &checkLabel = QString(), QWidget *parent = nullptr);

    QString result() const { return m_result; }
    bool accepted() const { return m_accepted; }
    bool checked() const;

    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QCheckBox *checkBox() const { return m_check; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_label;
    QLineEdit *m_edit;
    QCheckBox *m_check = nullptr;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QString m_result;
    bool m_accepted = false;
};

// Confirmation by typing "JA" (trimmed, any case); any other entry gives the
// information message and the dialog stays open.
class sysfrmconfirmbox : public QDialog
{
    Q_OBJECT

public:
    sysfrmconfirmbox(const QString &text, const QString &caption, QWidget *parent = nullptr);

    bool result() const { return m_result; }

    QPlainTextEdit *textArea() const { return m_text; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void onOk();

    QPlainTextEdit *m_text;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_result = false;
};

// Confirmation by ticking a box: OK can be pressed only while the box is ticked.
class sysfrmconfirmcheckbox : public QDialog
{
    Q_OBJECT

public:
    // An empty checkCaption gives "Aktion ausführen".
    sysfrmconfirmcheckbox(const QString &text, const QString &checkCaption, const QString &caption,
                          QWidget *parent = nullptr);

    bool result() const { return m_result; }
    bool checked() const;

    QPlainTextEdit *textArea() const { return m_text; }
    QCheckBox *checkBox() const { return m_check; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // The update consent keeps OK enabled whatever the box says.
    bool m_okFollowsBox = true;
    bool m_result = false;
    QPlainTextEdit *m_text;
    QCheckBox *m_check;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The consent to look for a program update: the check-box layout with its own texts; OK
// and "Abbrechen" both leave the box's state for the caller to store.
class sysfrmconfirmupdatecheck : public sysfrmconfirmcheckbox
{
    Q_OBJECT

public:
    sysfrmconfirmupdatecheck(const QString &appName, bool autoCheck, QWidget *parent = nullptr);

    static QString text(const QString &appName);
};

// A choice among up to four buttons (parsed by varButtons), centred under the text.
// A pressed button hands back its value; the close box "". Escape presses the button of
// kind 'C' and does nothing without one.
class sysfrmvarmsg : public QDialog
{
    Q_OBJECT

public:
    sysfrmvarmsg(const QString &text, const QString &caption, const QList<VarButton> &buttons,
                 QWidget *parent = nullptr);

    QString result() const { return m_result; }
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QPlainTextEdit *textArea() const { return m_text; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_text;
    QList<QPushButton *> m_buttons;
    QPushButton *m_escape = nullptr;
    QString m_result;
};

} // namespace kita
