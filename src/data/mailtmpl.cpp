/*
 * Lays out the columns of two e-mail template tables and copies a standard template into the
 * installation's own table. The two existence checks and the import share one lookup, firstKey(),
 * where 0 means that nothing matched. The import runs in a fixed order: find and read the standard
 * row, look for a row of the same id or name, then create, fill and write the new record. A step
 * that fails ends it with 0, and nothing is written before the last step.
 */
#include "data/mailtmpl.h"

#include "data/datareader.h"
#include "data/services_tables.h"
#include "util/appcontext.h"

namespace kita {

namespace {

// One column of a table definition. The braces in the lists below fill it by position, so the
// member order must stay name, type, width.
struct FieldRow
{
    const char *name;
    char type;
    int width;
};

// The first key of the data id's table meeting the condition; 0 for none.
qint64 firstKey(const QString &dataId, const QString &from, const QString &condition, const Params &params)
{
    xdatareader dr;
    dr.setfromfields(dataId, from, QStringLiteral("idnr"));
    dr.setwhere(condition, params);
    const Value v = dr.readfield(Value(qint64(0)));
    // The hit count decides, so the fallback value given to readfield() is not mistaken for a key.
    return dr.nrecordsfound > 0 ? v.toInt() : 0;
}

const QString kMailFrom = QStringLiteral("%s\\mailtmpl");

} // namespace

bomailtmpl::bomailtmpl()
{
    registerServiceTables();
    // A record left with the key 0 is taken again; the server numbers its own rows.
    define({.table = "mailtmpl",
            .key = "idnr",
            .dsid = "xs",
            .name = "mailtmpl",
            .path = "%s\\",
            .mode = "o",
            .autokeymode = "Ms",
            .appendonsave = true});
    cautokeyname = QStringLiteral("MAILTMPL");
    // Set once from the mode in force at construction; an object that already exists does not
    // follow a later change of mode.
    lrecallzerosets = !appContext().serverMode();
}

bool bomailtmpl::createtabledef()
{
    // Must equal the number of rows listed below, here 19; a new column needs both changed. ++i
    // numbers the columns from 1 in list order.
    settabledefdimension(19);
    int i = 0;
    // Only the first entry has to name FieldRow: it gives the list its element type, and the bare
    // braces after it are converted to that.
    for (const FieldRow &r : {FieldRow{"idnr", 'I', 4},
                              {"tmplid", 'C', 10},
                              {"tmplname", 'C', 80},
                              {"betreff", 'C', 254},
                              {"text", 'M', 4},
                              {"empf", 'C', 120},
                              {"sender", 'C', 120},
                              {"bereich", 'C', 30},
                              {"dataid", 'C', 2},
                              {"anldat", 'T', 8},
                              {"anluser", 'I', 4},
                              {"aendat", 'T', 8},
                              {"aenuser", 'I', 4},
                              {"mannr", 'I', 4},
                              {"empfcc", 'C', 120},
                              {"anhang", 'C', 254},
                              {"active", 'L', 1},
                              {"bemerkung", 'M', 4},
                              {"tmpltype", 'C', 1}})
        settabledef(++i, QString::fromLatin1(r.name), QChar(r.type), r.width);
    settabledefcolumns(3);
    return true;
}

bool bomailtmpl::existstemplateid(const QString &id)
{
    // A blank id would otherwise match a row whose own id is blank.
    if (id.trimmed().isEmpty())
        return false;
    // Both sides are trimmed, so " A1 " finds an id stored padded as "A1        ".
    return firstKey(QStringLiteral("xs"), kMailFrom, QStringLiteral("alltrim(tmplid) == ?"), {id.trimmed()}) >
           0;
}

bool bomailtmpl::existstemplatebez(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    return firstKey(QStringLiteral("xs"), kMailFrom, QStringLiteral("alltrim(tmplname) == ?"),
                    {name.trimmed()}) > 0;
}

qint64 bomailtmpl::importvorlagetemplate(qint64 number, const QString &id)
{
    if (number <= 0 && id.trimmed().isEmpty())
        return 0;
    const QString sysFrom = QStringLiteral("%s\\sysmtmpl");
    // A positive number wins and the id is then ignored, even if no row has that number. With 7
    // and "A1" the search is for idnr 7; with 0 and " A1 " it is for "A1".
    const qint64 sysKey =
        number > 0
            ? firstKey(QStringLiteral("ym"), sysFrom, QStringLiteral("idnr = ?"), {number})
            : firstKey(QStringLiteral("ym"), sysFrom, QStringLiteral("alltrim(tmplid) == ?"), {id.trimmed()});
    if (sysKey <= 0)
        return 0;
    bosysmtmpl std;
    if (!std.read(sysKey))
        return 0;
    const QString tmplid = std.ds.value(QStringLiteral("tmplid")).toString().trimmed();
    const QString tmplname = std.ds.value(QStringLiteral("tmplname")).toString().trimmed();
    // Compares the id and name of the row just read, not the arguments, so a call by number is
    // checked in the same way.
    if (firstKey(QStringLiteral("xs"), kMailFrom,
                 QStringLiteral("alltrim(tmplid) == ? OR alltrim(tmplname) == ?"), {tmplid, tmplname}) > 0)
        return 0;
    if (!new_())
        return 0;
    // These names must exist in both tables. idnr is left out because the copy gets a key of its
    // own, and active because it is set below whatever the standard row says.
    for (const char *f : {"tmplid", "tmplname", "betreff", "text", "bemerkung", "anhang", "sender", "empf",
                          "empfcc", "dataid", "bereich", "tmpltype"}) {
        const QString name = QString::fromLatin1(f);
        ds.set(name, std.ds.value(name));
    }
    ds.set(QStringLiteral("active"), true);
    if (!write())
        return 0;
    // Read only after the write, since on a server the key comes from there.
    return vkey.toInt();
}

bosysmtmpl::bosysmtmpl()
{
    registerServiceTables();
    // Records with the key 0 are reused unconditionally here, as the table is only ever local;
    // bomailtmpl makes that depend on the server mode.
    define({.table = "sysmtmpl",
            .key = "idnr",
            .name = "sysmtmpl",
            .path = "%s\\",
            .appendonsave = true,
            .bufferoriginal = true,
            .recallzerosets = true});
}

bool bosysmtmpl::createtabledef()
{
    // Again the number of rows below. Renaming a field here also affects importvorlagetemplate(),
    // which reads this table by field name.
    settabledefdimension(14);
    int i = 0;
    for (const FieldRow &r : {FieldRow{"idnr", 'I', 4},
                              {"tmplid", 'C', 10},
                              {"tmplname", 'C', 80},
                              {"betreff", 'C', 254},
                              {"text", 'M', 4},
                              {"empf", 'C', 120},
                              {"sender", 'C', 120},
                              {"bereich", 'C', 30},
                              {"dataid", 'C', 2},
                              {"bemerkung", 'M', 4},
                              {"active", 'L', 1},
                              {"empfcc", 'C', 120},
                              {"anhang", 'C', 254},
                              {"tmpltype", 'C', 1}})
        settabledef(++i, QString::fromLatin1(r.name), QChar(r.type), r.width);
    settabledefcolumns(3);
    return true;
}

} // namespace kita
