#pragma once

#include "children/forms/masterdata.h"

#include <QStringList>
#include <QWidget>

namespace kita {

class FormFactory;

// Two versions of one record side by side in two blocks of one class: the fields of
// the panel's list whose values differ are shown in blue in both blocks, and a double
// click on a field moves its value to the other block. Every comparison marks anew,
// so a mark does not outlive the difference it showed.
class emabgleichpanel : public QWidget
{
    Q_OBJECT
public:
    explicit emabgleichpanel(QWidget *parent = nullptr);
    // The paths compared, in their order.
    QStringList cfields;

    // Marks the field in both blocks when the values differ, else unmarks it.
    void fielddifference(const QString &path);
    // Compares every field of the list.
    void showdifference();
    // Copies the field's value from the sender block into the other block (the value
    // is read from the sender's field) and compares the field again.
    virtual void movevalue(const QString &path, const Value &value, const QString &sender);
    bool ismarked(const QString &path) const;

protected:
    // The block of the stored record and that of the other version; their double
    // clicks come here.
    void setblocks(xeditmodulframe *stored, xeditmodulframe *other);
    // The block that receives a value the sender's double click moves.
    virtual xeditmodulframe *target(const QString &sender) const;
    xeditmodulframe *m_stored = nullptr;
    xeditmodulframe *m_other = nullptr;
};

// The address panel: the stored address (emInt) and the external one (emext) in two
// compact address blocks; a value moves from the external block into the stored one,
// from the stored one into the external.
class emadressabgleichpanel : public emabgleichpanel
{
    Q_OBJECT
public:
    explicit emadressabgleichpanel(QWidget *parent = nullptr);
    emadrblock *emInt;
    emadrblock *emext;
};

// The comparison container of two master-data modules of one class: emExt shows the
// record compared, emErg the program's record, which receives every value moved.
class xdiffeditmodul : public emabgleichpanel
{
    Q_OBJECT
public:
    // makeblock creates a module of the class under the name given.
    xdiffeditmodul(const std::function<xcompareblock *(const QString &name, QWidget *parent)> &makeblock,
                   const QStringList &fields, QWidget *parent = nullptr);
    xcompareblock *emExt;
    xcompareblock *emErg;
    // The external record into emExt, the stored one into emErg, then the comparison.
    void initdata(const Record &external, const Record &stored);

protected:
    xeditmodulframe *target(const QString &sender) const override;
};

// The comparison forms: "frmKindAbgleich" (stored child, other child) and
// "frmAdressAbgleich" (stored address, other address); values are taken over into
// the stored record field by field and saved with "Speichern".
void registerCompareForms(FormFactory &factory);

} // namespace kita
