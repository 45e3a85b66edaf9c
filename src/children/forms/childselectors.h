#pragma once

#include "ui/forms/controls.h"

#include <QDate>
#include <QFrame>
#include <functional>
#include <memory>

class QToolButton;

namespace kita {

class FeeTypeLookup;
class xcriterion;
class xdatareader;

// The staff members employed at some time within a period, by name; the stored choice
// stays listed (at the end) outside the period. Values are the 8-digit address numbers.
class cbomitarbeiter : public xcombobox
{
    Q_OBJECT
public:
    explicit cbomitarbeiter(const QString &name, QWidget *parent = nullptr);
    qint64 nadrnr = 0;
    QDate daktivvon, daktivbis;
    // An open end means the begin day alone.
    bool lstichtag = false;
    // The entry "- Alle MitarbeiterInnen - " first.
    bool lshowallentry = false;
    int nitems = 0;

    // Sets the period and fills the list; the staff member to keep is adrnr when given
    // (0 or more), else the current choice.
    void setzeitraum(const QDate &from = QDate(), const QDate &to = QDate(), qint64 adrnr = -1);
    void setvalue(qint64 adrnr, const QDate &from, const QDate &to);
    // That staff member over the current period.
    void setvalue(qint64 adrnr);
    // The chosen staff member's address number, 0 for none or "all".
    qint64 getvalue() const;
    void filllist(qint64 adrnr = -1);
    void addentry(const QString &cname, const QString &cid);
};

// The fee types of a fee-type cache, in its order; a hidden one only when it is the
// stored one, and with lfiltervariabel the variable ones only.
class cbobeitragsart : public xcombobox
{
    Q_OBJECT
public:
    explicit cbobeitragsart(const QString &name, QWidget *parent = nullptr);
    bool lfiltervariabel = false;
    void filllist(const FeeTypeLookup &oba, qint64 nbartnr = 0);
    qint64 getvalue() const;
    void setvalue(qint64 nbartnr);
};

// The subtypes of an appointment type from the shared table TRMSUBT, which the
// installation may ship and the program never creates. Shown, and mandatory, only
// when a type has more than one.
class cbosubtermintyp : public xcombobox
{
    Q_OBJECT
public:
    explicit cbosubtermintyp(const QString &name, QWidget *parent = nullptr);
    ~cbosubtermintyp() override;
    QString ctermintype;
    bool issubtype = false; // the subtype table is there
    QString cwherefield;

    bool setsubtyps(const QString &cmaintype);
    void setvalue(const QString &csubtype, const QString &cmaintype);
    // The chosen code; with exactly one subtype that one, which it selects.
    QString getvalue();
    // Bound to a field (ccontrolsource): the chosen code (the only one when there is
    // one); a code not listed selects nothing.
    Value value() const override;
    void setValue(const Value &v) override;
    bool hassubtypes() const;
    bool hasvalidsubtype() const;
    // The save's check of a host: refuses (with the message) while subtypes are listed
    // and none is chosen.
    bool validatesubtype(const QString &typname);
    bool setwhere(xdatareader &sql) const;
    void reset() { setCurrentIndex(-1); }
    xcriterion *criterion();
    // After every change by the user, with the chosen code.
    std::function<void(const QString &csubtype)> onchange;

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// The payer of a fee agreement: a guardian of the child or any address picked with
// the search button.
class txtbeitragszahler : public QFrame
{
    Q_OBJECT
public:
    explicit txtbeitragszahler(const QString &name, QWidget *parent = nullptr);
    xcombobox *cboAdr;
    QToolButton *cmdLookup;

    void filllist(qint64 nkindnr);
    // Selects the address, adding it when it is not listed; nothing for 0 or less.
    void setadress(qint64 nadrnr);
    qint64 getadressnr() const;
    // After the user chose another entry or picked an address.
    std::function<void(qint64 nadrnr)> onadresschange;

protected:
    // The address the search button picks, 0 for none: the address pick list; the
    // payer band puts its payer pick list in place.
    virtual qint64 pickadress();
};

} // namespace kita
