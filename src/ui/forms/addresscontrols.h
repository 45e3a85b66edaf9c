#pragma once

#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"

#include <QFrame>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class FormFactory;
class xcriterion;
class xadressnamebase;

// The shared slot through which the address pick form hands the picked address number
// to the box that opened it: created (0) before the form opens, read and discarded after.
std::optional<qint64> &pickadressslot();

// Name and first name of a person that stand for one address (table ADRESSEN) by its
// number. Leaving the box with a changed name looks the address up through the address
// pick form; moving between its two fields does not. The box as a whole takes part in
// the form's deferred validation.
class xadressnamebase : public QFrame, public InputControl
{
    Q_OBJECT
public:
    xadressnamebase(const QString &name, QWidget *parent);
    ~xadressnamebase() override;

    qint64 nadrnr = 0;
    QString cname;
    QString cvorname;
    bool lvalidateadress = true;
    bool leditmode = false;
    bool lalwaysselect = false;
    QString cadresstype;
    QString cwherefield;
    QString cwherejoin;
    xtextbox *txtName;
    xtextbox *txtVorname;

    // Binds both boxes to the name fields of the edit module's record.
    void bindFields(const QString &name = QStringLiteral("name"),
                    const QString &vorname = QStringLiteral("vorname"));

    bool validate() override;
    bool valuechanged() const;
    qint64 getvalue();
    void reset() { setvalue(0); }
    // With names: binds the key and shows them; without: clears and reads the address.
    void setvalue(qint64 adrnr);
    void setvalue(qint64 adrnr, const QString &name, const QString &vorname);
    bool findadresse(bool alwaysList);
    virtual qint64 listadressen(bool alwaysList = false);
    virtual void setadress(qint64 adrnr) = 0;
    // What to do when no address was chosen: the base keeps the entry as a new person,
    // bound to no address.
    virtual bool newadress();
    virtual void afteradresschanged(qint64 adrnr);
    // Called after the box bound another address (0 for none).
    std::function<void(qint64 adrnr)> onadresschanged;
    // As a criterion of a select module: the numeric condition cwherefield = the key.
    xcriterion *criterion();

    Value value() const override { return Value(nadrnr); }
    void setValue(const Value &v) override { setvalue(v.toInt()); }

protected:
    // The text handed to the pick form: name, "#", first name, "#", search area.
    virtual QString searchtext() const = 0;
    // The pick form's parameters after the search text and mode.
    virtual QList<Value> pickparams(const QString &search, int mode) const = 0;
    virtual QString pickform() const = 0;
    // Shows key and names (trimmed) in the properties and boxes.
    void showadress(qint64 adrnr, const QString &name, const QString &vorname);
    bool inside(QWidget *w) const;

private:
    friend class AddressNameField;
    std::unique_ptr<xcriterion> m_criterion;
};

// The address finder of the child, guardian, staff and address modules: the names are
// searched as beginnings ("Mei*").
class xadressfinder : public xadressnamebase
{
    Q_OBJECT
public:
    explicit xadressfinder(const QString &name, QWidget *parent = nullptr);
    QString cdataid = QStringLiteral("ad");
    QString ctablename = QStringLiteral("adressen");
    QString ckeyname = QStringLiteral("adrnr");
    QString cpicklistform = QStringLiteral("xpickadressform");
    void setadress(qint64 adrnr) override;

protected:
    QString searchtext() const override;
    QList<Value> pickparams(const QString &search, int mode) const override;
    QString pickform() const override { return cpicklistform; }
};

// A finder that refuses names it cannot find; its magnifier button always lists.
class xadresslookup : public xadressfinder
{
    Q_OBJECT
public:
    explicit xadresslookup(const QString &name, QWidget *parent = nullptr);
    QToolButton *cmdFindAdress;
    bool newadress() override;
};

// A finder that creates the missing address on the spot in the address edit form.
class xadressfield : public xadressfinder
{
    Q_OBJECT
public:
    explicit xadressfield(const QString &name, QWidget *parent = nullptr);
    QPushButton *cmdEditAdress;
    QString ceditadressform = QStringLiteral("demEineAdresse");
    // The saved address's key, -1 when nothing was saved.
    qint64 editadress(const Value &key);
    bool newadress() override;
    void afteradresschanged(qint64 adrnr) override;
};

// The address name box of the control library: the names are searched as typed, the
// address types are a property, and the pick form takes the list name as well.
class xadrnametextbox : public xadressnamebase
{
    Q_OBJECT
public:
    explicit xadrnametextbox(const QString &name, QWidget *parent = nullptr);
    QString cadresstypes = QStringLiteral("RKFTB");
    QString cadresstable = QStringLiteral("Adressen");
    QString cadresskey = QStringLiteral("AdrNr");
    QString cpickadressform = QStringLiteral("xpickadressform");
    QString cpickadresslist = QStringLiteral("dpfAdressen");
    QString ceditadressform;
    void setadress(qint64 adrnr) override;

protected:
    QString searchtext() const override;
    QList<Value> pickparams(const QString &search, int mode) const override;
    QString pickform() const override { return cpickadressform; }
};

// A name box with an edit and a find button; a name without a match opens the edit
// form of a new address.
class xadrfield : public xadrnametextbox
{
    Q_OBJECT
public:
    explicit xadrfield(const QString &name, QWidget *parent = nullptr);
    QPushButton *cmdEditAdress;
    QToolButton *cmdFindAdress;
    qint64 editadress(const Value &key);
    bool newadress() override;
};

// A name box with a find button; a name without a match is refused.
class xadrlookup : public xadrnametextbox
{
    Q_OBJECT
public:
    explicit xadrlookup(const QString &name, QWidget *parent = nullptr);
    QToolButton *cmdFindAdress;
    bool newadress() override;
};

// The modal pick form of addresses: opened with the search text "name#first
// name#area", a mode (0 always the list, 1 a single match is taken at once, 2 a single
// match is shown selected) and the list name; the picked number goes to pickadressslot().
class xpickadressform : public xselectform
{
    Q_OBJECT
public:
    xpickadressform(const QString &params, const Value &mode, const QString &listName);
    int nmode = 0;
    QString cparams;
    xtextbox *txtCaName;
    xtextbox *txtCaVorname;
    bool openWith(const QList<Value> &params) override;
    void pick() override;
};

// The address pick form of the control library by name (xpickadressform).
void registerAddressPickForms(FormFactory &factory);

} // namespace kita
