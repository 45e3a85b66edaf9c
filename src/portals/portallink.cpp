/*
 * Keeps the links between children and portals, with the journal of portal messages. Both record
 * classes get their table layout from preset(), and a link is made current by its child or by its
 * own id before it is changed. Deleting a link first removes its journal rows.
 */
#include "portals/portallink.h"

#include "data/bofactory.h"
#include "data/datareader.h"

namespace kita {

namespace {
void preset(xbo &bo, const char *table, const char *key, const char *dsid, const char *name)
{
    bo.define({.table = table,
               .key = key,
               .dsid = dsid,
               .name = name,
               .path = "%d\\",
               .mode = "o",
               .autokeymode = "Md",
               .appendonsave = true});
}
} // namespace

boPortal::boPortal()
{
    preset(*this, "portal", "ponr", "po", "Portal");
}

ReadOutcome boPortal::getportalsatzofkind(qint64 kindnr)
{
    // No query is sent for a child without a valid number, so 0 gives None, not Failed.
    if (kindnr <= 0)
        return ReadOutcome::None;
    QueryResult r;
    const ReadOutcome found =
        readDataRows(QStringLiteral("po"), QStringLiteral("%d\\portal p"), QStringLiteral("p.ponr"),
                     QStringLiteral("p.kindnr = ?"), {Value(kindnr)}, QStringLiteral("p.ponr"), r);
    if (found != ReadOutcome::Rows)
        return found;
    // The link found a moment ago and unreadable now is not the child's missing link.
    return read(r.value(0, QStringLiteral("ponr"))) ? ReadOutcome::Rows : ReadOutcome::Failed;
}

bool boPortal::setanonym(qint64 ponr, qint64 kindnr, const QString &cmode)
{
    // The read has to come first, because the child's number is compared with the record just
    // read.
    if (ponr <= 0 || !read(Value(ponr)) || ds.value(QStringLiteral("kindnr")).toInt() != kindnr)
        return false;
    // Case and outer blanks do not matter: " set " sets the mark, "CLEAR" or an empty text clears
    // it.
    ds.set(QStringLiteral("anonym"), Value(cmode.trimmed().toUpper() == u"SET"));
    return write();
}

bool boPortal::beforedeletedataset()
{
    const qint64 ponr = ds.value(QStringLiteral("ponr")).toInt();
    // A record without a number has no messages to remove, so the deletion may go on.
    if (ponr <= 0)
        return true;
    boPortalM m;
    m.sqldelete(QStringLiteral("ponr = ?"), {Value(ponr)});
    return !m.iserror();
}

boPortalM::boPortalM()
{
    preset(*this, "portalm", "pmnr", "pm", "Portalm");
}

void installPortalRecords()
{
    BoFactory &f = boFactory();
    registerBo<boPortal>(f, QStringLiteral("boPortal"));
    registerBo<boPortalM>(f, QStringLiteral("boPortalM"));
}

} // namespace kita
