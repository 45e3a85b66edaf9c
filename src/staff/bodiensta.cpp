/*
 * Defines the business object for the table diensta: its columns, the defaults of a new record,
 * the check before saving and a shortcut that creates a record in one call. The shortcut takes a
 * new record, fills four fields and writes it; the order number is left to the defaults, and a
 * blank name is refused by the check.
 */
#include "staff/bodiensta.h"

#include "data/datareader.h"
#include "util/messages.h"

namespace kita {

bodiensta::bodiensta()
{
    define({.table = "diensta",
            .key = "idnr",
            .dsid = "da",
            .name = "Dienstarten",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .recallzerosets = true});
    ckeytype = QStringLiteral("N");
}

bool bodiensta::createtabledef()
{
    const TableDefRow rows[] = {{"idnr", 'I', 4, "", "IDNr"},       {"ordnr", 'I', 4, "", "OrdNr"},
                                {"typ", 'C', 2, "", "Typ"},         {"bcolor", 'I', 4, "", "BColor"},
                                {"bez", 'C', 40, "", "Bezeichung"}, {"id", 'C', 4, "", "ID"},
                                {"begzeit", 'C', 5, "", "BegZeit"}, {"endzeit", 'C', 5, "", "EndZeit"},
                                {"mnr", 'I', 4, "", "Mnr"},         {"anldat", 'T', 8, "", "Anldat"},
                                {"aendat", 'T', 8, "", "Aendat"},   {"anluser", 'I', 4, "", "Anluser"},
                                {"aenuser", 'I', 4, "", "Aenuser"}};
    settabledefrows(*this, rows);
    return true;
}

bool bodiensta::setdefaultvalues()
{
    xdatareader dr;
    // The reader works in the data environment of this object, so the highest number comes from
    // the same data the record belongs to. If that is 7, the new record gets 8.
    dr.setDataEnv(dataEnv());
    dr.setfromfields(cdsid, QStringLiteral("%d\\diensta"), QStringLiteral("max(ordnr)"));
    ds.set(QStringLiteral("ordnr"), Value(dr.readfield(Value(qint64(0))).toInt() + 1));
    return true;
}

bool bodiensta::beforesavedataset()
{
    // A name of blanks only counts as missing; the user is told and false is returned.
    if (!ds.value(QStringLiteral("bez")).toString().trimmed().isEmpty())
        return true;
    MsgInfo(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Tätigkeitsart an!"));
    return false;
}

bool bodiensta::adddienstart(const QString &cid, const QString &cbez, const QString &ctyp, qint64 nbcolor)
{
    // Without a new record nothing is set, so no record loaded before is overwritten.
    if (!new_())
        return false;
    ds.set(QStringLiteral("id"), Value(cid));
    ds.set(QStringLiteral("bez"), Value(cbez));
    ds.set(QStringLiteral("typ"), Value(ctyp));
    ds.set(QStringLiteral("bcolor"), Value(nbcolor));
    return write();
}

} // namespace kita
