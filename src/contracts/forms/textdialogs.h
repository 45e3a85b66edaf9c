#pragma once

#include "app/settings.h"
#include "ui/forms/xform.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kita {

class FormFactory;
class xbutton;
class xinicheckbox;

// The dialogs in which a client adapts the short text blocks of its contracts and
// notices, and the print switches of the client group beside them. All work alike:
// the boxes load the stored text or the default wording, "Übernehmen" saves them
// (a text equal to the default is not kept), "Abbruch" discards them, "Standard"
// deletes the member's stored texts and shows the defaults again; the check boxes
// write their print switch whenever the dialog closes.
class frmbvopttexte : public xform
{
    Q_OBJECT
public:
    enum class BoxKind { Memo, Line, Kuendfrist };
    struct Box
    {
        QString key;
        QString header;
        BoxKind kind = BoxKind::Memo;
        bool operator==(const Box &o) const { return key == o.key; }
    };
    // A check box of a [Drucken] switch: its row (with the dialog's own default where it
    // shows the switch unset otherwise than the print reads it) and the dialog's caption.
    struct Check
    {
        SettingDef row;
        QString caption;
        bool disabled = false;
    };
    struct Definition
    {
        QString name;
        QString title;
        QList<Box> boxes;
        QString checksLabel; // a label above the check boxes, "" for none
        QList<Check> checks;
        QString standardQuestion;
        QStringList standardKeys;
        QString standardTip; // the status-bar text of "Standard", "" for none
        bool boldHint = true;
    };

    explicit frmbvopttexte(const Definition &def);

    // The members by form name.
    static Definition definition(const QString &name);

    virtual void inittexte();
    virtual void savetexte();
    void savetextbs(const QString &text, const QString &key);
    // "Standard": asks, then deletes the member's texts and loads them again.
    void standard();

    xbutton *cmdOK = nullptr;
    xbutton *cmdCancel = nullptr;
    xbutton *cmdStandard = nullptr;

protected:
    // The box's text as it stands, and setting it.
    QString boxText(const Box &box) const;
    void setBoxText(const Box &box, const QString &text);
    void addBox(QVBoxLayout *lay, const Box &box);
    void addButtons(QVBoxLayout *lay);
    void addChecks(QVBoxLayout *lay);

    Definition m_def;
    QList<QWidget *> m_boxes; // one per box of the definition
    QList<xinicheckbox *> m_checks;
};

// The member of the Dolvenau region version, with its booking-time clauses.
class frmbvoptdolvenau : public frmbvopttexte
{
    Q_OBJECT
public:
    frmbvoptdolvenau();
    void inittexte() override;
    void savetexte() override;
    // The clause box gets the pattern of the mode ("e", "m" or "a").
    void setbzaendmuster(const QString &mode);

    QLineEdit *edtBZFESTL = nullptr;
    QComboBox *cboBZAENDMODE = nullptr;
    QPlainTextEdit *edtBZAEND = nullptr;
    QPlainTextEdit *edtNEBENABSPR = nullptr;
};

// The contract's adaptation dialog: the RTF blocks of contract and notice and the
// ways to the text dialogs.
class frmbvoptstandard : public xform
{
    Q_OBJECT
public:
    frmbvoptstandard();

    void editrtftext(const QString &key, const QString &bandid);
    void savertftextasdefault(const QString &key);
    void editrtffile();
    // Asks and, on yes, deletes the stored block.
    void restore(const QString &key, const QString &question);
    void makeDefault(const QString &key, const QString &question);
};

// The form opened by "Vertrag anpassen" for the user's region version.
QString vertragAnpassenForm(const QString &region);

// Edits an RTF document in the report engine's editor; "" when the user cancels.
QString editRTF(const QString &caption, const QString &rtf);

void registerContractForms(FormFactory &factory);

} // namespace kita
