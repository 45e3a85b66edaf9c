/*
 * Fills a tick list with the main clients of the active client group, read in one joined query and
 * sorted by facility name.
 */
#include "users/forms/manselectlist.h"

#include "data/boenv.h"
#include "data/datareader.h"

namespace kita {

slmandantenselectlist::slmandantenselectlist(const QString &name, QWidget *parent)
    : xcheckboxlist(name, parent)
{
}

void slmandantenselectlist::fill(bool lSelAll)
{
    clear();
    // Cleared along with the entries, so that nothing gathered for an earlier group outlives the
    // refill.
    itemsel.clear();
    QueryResult r;
    // A list to tick: clients that cannot be read (the reader told it) offer none to tick.
    std::ignore = readDataRows(
        QStringLiteral("xm"),
        QStringLiteral("%s\\sysman m JOIN %s\\sysmgm g ON g.mannr = m.mannr JOIN %s\\sysmgr r ON "
                       "r.mangrpnr = g.mangrpnr"),
        QStringLiteral("m.mannr, m.einrichtng"),
        QStringLiteral("g.mangrpnr = ? AND m.parentnr = 0 AND (m.zenthide IS NULL OR m.zenthide = 0)"),
        {Value(boClientGroupNumber())}, QStringLiteral("m.einrichtng, m.mannr"), r);
    // The client number becomes the entry's id as text: client 12 is ticked and returned as "12".
    for (int i = 0; i < r.size(); ++i)
        additem(r.value(i, QStringLiteral("einrichtng")).toString().trimmed(),
                QString::number(r.value(i, QStringLiteral("mannr")).toInt()));
    initselection(lSelAll);
}

} // namespace kita
