#include "children/childbos.h"
#include "children/childsave.h"
#include "data/odbc.h"
#include "util/appcontext.h"
#include "util/strings.h"

namespace kita {

namespace {
// What siblings share: the family's address, language and faith, the municipality
// and doctor, who may fetch them and the custody notes.
const char *const kFamilyFields[] = {"name",     "strasse",    "lkz",     "plz",       "wohnort",
                                     "ortsteil", "telefon",    "konfess", "staatsang", "doppstaat",
                                     "sprache",  "famsprnd",   "gemnr",   "hausarzt",  "krankkasse",
                                     "abholer",  "sorgerecht", "mbnr",    "alleinheim"};
const char *const kLinkFields[] = {"adrnr", "bezzukind", "erzber",  "alleinsorg", "alleinerz",
                                   "post",  "beitrzahl", "abholer", "lfdnr"};
} // namespace

bool bokind::ismffkind() const
{
    // The child record has no such flag: the formula is the client's, whose record says
    // whether it applies it.
    Connection *c = systemConnection();
    return c &&
           istrue(c->selectValue(QStringLiteral("SELECT mff FROM ") + systemTable(QStringLiteral("sysman")) +
                                     QStringLiteral(" WHERE mannr = ?"),
                                 {appContext().clientNumber()}, false));
}

std::optional<qint64> bokind::nextgekinr()
{
    QueryResult r;
    switch (readChildRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                          QStringLiteral("max(k.gekinr) AS m"), QString(), {}, QString(), r)) {
    case ReadOutcome::Rows:
        return r.rows.at(0).at(0).toInt() + 1;
    case ReadOutcome::None:
        return 1;
    case ReadOutcome::Failed:
        break;
    }
    return std::nullopt;
}

qint64 bokind::copykind(qint64 kindnr)
{
    bokind source;
    if (kindnr <= 0 || !source.read(Value(kindnr)))
        return 0;
    ChildSaveLock lock(*this, kindnr);
    if (!lock.ok())
        return 0;
    qint64 gekinr = source.ds.value(QStringLiteral("gekinr")).toInt();
    // Children that cannot be read (told) give no numbers: they may be others'. The lock
    // rolls back what was written.
    if (gekinr <= 0) {
        const std::optional<qint64> next = nextgekinr();
        if (!next)
            return 0;
        gekinr = *next;
        source.ds.set(QStringLiteral("gekinr"), Value(gekinr));
        if (!source.write())
            return 0;
    }
    bokind sibling;
    if (!sibling.new_())
        return 0;
    for (const char *f : kFamilyFields)
        sibling.ds.set(QString::fromLatin1(f), source.ds.value(QString::fromLatin1(f)));
    sibling.ds.set(QStringLiteral("gekinr"), Value(gekinr));
    sibling.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    const std::optional<qint64> id = nextkindid();
    if (!id)
        return 0;
    sibling.ds.set(QStringLiteral("kindid"), Value(*id));
    sibling.ds.set(QStringLiteral("fname"),
                   Value(source.ds.value(QStringLiteral("name")).toString().trimmed().toUpper()));
    if (!sibling.write())
        return 0;
    const qint64 newnr = sibling.ds.value(QStringLiteral("kindnr")).toInt();
    QueryResult links;
    // Guardians that cannot be read (told) make no copy without them.
    if (readChildRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.idnr"),
                      QStringLiteral("e.kindnr = ?"), {kindnr}, QStringLiteral("e.lfdnr"),
                      links) == ReadOutcome::Failed)
        return 0;
    for (const auto &row : links.rows) {
        boerzber from, to;
        if (!from.read(row.at(0)) || !to.new_(Value(newnr)))
            return 0;
        for (const char *f : kLinkFields)
            to.ds.set(QString::fromLatin1(f), from.ds.value(QString::fromLatin1(f)));
        to.ds.set(QStringLiteral("kindnr"), Value(newnr));
        if (!to.write())
            return 0;
    }
    return lock.commit() ? newnr : 0;
}

} // namespace kita
