#pragma once

#include "ui/forms/controls.h"

#include <QFrame>
#include <QToolButton>
#include <functional>

namespace kita {

// The e-mail and URL boxes: an input, a separator line and a picture button at the
// right end that runs the box's action. The input is bound to the field cdsfield of
// the edit module's record; F3 or a double click in it runs the action too.
class xlinkbox : public QFrame
{
    Q_OBJECT
public:
    xlinkbox(const QString &name, const QString &inputName, QWidget *parent);
    QString cdsid = QStringLiteral("ad");
    QString cdsfield() const { return m_input->controlsource; }
    void setField(const QString &field);
    xtextbox *input() const { return m_input; }
    QFrame *Line;
    QToolButton *button;
    QString gettext() const { return m_input->gettext(); }
    // The action of the button; true when it could run.
    virtual bool action() = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void setBack(const QColor &c);
    xtextbox *m_input;
};

// An e-mail address: the button opens a new message to it; leaving the input with a
// changed address that fails the plausibility test warns (the address is kept).
class xemailtextbox : public xlinkbox
{
    Q_OBJECT
public:
    explicit xemailtextbox(const QString &name, QWidget *parent = nullptr);
    xtextbox *text;
    QToolButton *cmdEMail;
    bool action() override { return sendemail(); }
    bool sendemail();
    static bool validateemailadress(const QString &address);
};

// A web address: the button opens it in the browser.
class xurltextbox : public xlinkbox
{
    Q_OBJECT
public:
    explicit xurltextbox(const QString &name, QWidget *parent = nullptr);
    xtextbox *Text;
    QToolButton *cmdGotoURL;
    bool action() override { return gotourl(); }
    bool gotourl();
};

// The short label of a phone number, one item of the record's field of all phone
// labels (items separated by "|"). A label equal to the default is stored empty.
class xtxtteltyp : public xtextbox, public RecordAware
{
    Q_OBJECT
public:
    explicit xtxtteltyp(const QString &name, const QString &defaultType = QStringLiteral("Mobiltelefon"),
                        QWidget *parent = nullptr);
    QString cdefaulttype;
    QString m_cdsid = QStringLiteral("ad");
    QString cdsfield = QStringLiteral("telbez");
    int nfieldidx = 1;

    void settype(const QString &type);
    QString gettype() const;
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;
};

// Country code, postcode and town of an address in one row. A German postcode
// completes an empty town and a German town an empty postcode (from the postcode
// directory); leaving the box with both filled shows a short notice when they do not
// belong together. Nothing is ever refused.
class xplzorttextbox : public QFrame
{
    Q_OBJECT
public:
    explicit xplzorttextbox(const QString &name, QWidget *parent = nullptr);
    xtextbox *txtLKZ;
    xfieldlabel *Xfieldlabel1;
    xtextbox *txtPLZ;
    xtextbox *txtOrt;
    bool validateenabled = true;
    // The last notice shown ("" when the entries matched).
    QString lastnotice;

    // Binds the three boxes to these fields of the edit module's record.
    void bindFields(const QString &lkz, const QString &plz, const QString &ort);
    QString getortofplz() const;
    QString getplzofort() const;
    // Completes the empty one of postcode and town; always true.
    bool validate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxLeft();
    void setField(xtextbox *box, const QString &text);
    QString m_entered; // the value of the box that took the focus, on entering
};

// The next number of a numbered document kind as the document numbers would give it,
// without taking it, and a button that configures how such numbers are made.
class xvorgnrtextbox : public QFrame
{
    Q_OBJECT
public:
    explicit xvorgnrtextbox(const QString &name, QWidget *parent = nullptr);
    QString caption = QStringLiteral("Rechnungsnummer");
    QString cgroup = QStringLiteral("RENR");
    QString ctype;
    QString cvorgnr;
    bool lseperateid = false;
    bool leditnr = false;
    QString cmsgoverwritedefault = QStringLiteral("Wollen Sie die vorgegebene Nummer überschreiben?");
    xtextbox *txtNr;
    QPushButton *cmdConfig;

    void createnr(const QString &type = QString());
    void setvorgnr();
    void configvorgnr();
    void showvalue(const QString &value);
    // Called with a number the user typed over the proposal and confirmed.
    std::function<void(const QString &nr)> setdatafield;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString key() const;
    QString m_entered;
};

// The cost centre of a fee type (field kst): its length follows the fee procedure of
// the options.
class txtkst : public xtextbox
{
    Q_OBJECT
public:
    explicit txtkst(const QString &name = QStringLiteral("txtKst"), QWidget *parent = nullptr);
};

} // namespace kita
