/*
 * Adds and updates mail formats as registry entries, with the mail text as value and the subject
 * as comment. The content of reportname decides in storeMailFormat(): a positive number is the key
 * of an entry to update, anything else a band id from which a new entry is made.
 */
#include "correspondence/mailformats.h"

#include "data/registry.h"
#include "reports/systemrows.h"
#include "util/value.h"

namespace kita {

namespace {

const QString kSection = QStringLiteral("sef");

QString groupOf(const MailFormat &f)
{
    return QStringLiteral("SE") + f.id.trimmed();
}

} // namespace

bool addMailFormat(MailFormat &f, const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    xregistry reg;
    reg.nregkey = 0;
    reg.setmgrdef(kSection, groupOf(f), name.trimmed(), f.hauptteil, f.betreff);
    if (reg.getlastregkey() <= 0)
        return false;
    // With the new key kept here, the next storeMailFormat() updates this entry and adds no second
    // one.
    f.reportname = QString::number(reg.getlastregkey());
    return true;
}

bool storeMailFormat(MailFormat &f)
{
    const QString in = f.reportname.trimmed();
    bool numeric = false;
    const qint64 key = in.toLongLong(&numeric);
    if (numeric && key > 0) {
        xregistry reg;
        if (!reg.read(Value(key)))
            return false;
        reg.ds.set(QStringLiteral("value"), Value(f.hauptteil));
        reg.ds.set(QStringLiteral("comment"), Value(f.betreff));
        return reg.write();
    }
    const QueryResult band =
        systemRows(QStringLiteral("bands"), QStringLiteral(" WHERE trim(bandid) = ? LIMIT 1"), {Value(in)});
    if (band.isEmpty())
        return false;
    // The band's foot text becomes the name; if it is blank, nothing is added.
    return addMailFormat(f, band.value(0, QStringLiteral("foot")).toString());
}

} // namespace kita
