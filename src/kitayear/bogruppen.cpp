/*
 * Loads the client's groups into a list and answers questions about one group by its number. The
 * getters go through find and setactivegruppe, so each question also moves the current group held
 * in ngrunr and ngruidx. Repeated questions about the same group therefore cost no search.
 */
#include "kitayear/bogruppen.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"

namespace kita {

bogruppen::bogruppen()
{
    setgruppenarray();
}

bool bogruppen::setgruppenarray()
{
    // Reset before the reading, because ngruidx would otherwise point into the old rows; without
    // an open session the list stays empty and the result is false.
    agruppe.clear();
    ngrunr = 0;
    ngruidx = 0;
    Session *s = currentSession();
    if (s && s->isOpen()) {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("gr"), QStringLiteral("%d\\gruppe"),
                         QStringLiteral("grunr, typ, bcolor, bez, zeiten"));
        dr.setorder(QStringLiteral("bez"));
        const QString cursorName = QStringLiteral("curgruppen");
        QueryResult rows;
        if (dr.read(cursorName) && cursor::read(s->connection(), cursorName, rows))
            for (int i = 0; i < rows.size(); ++i)
                agruppe.append({rows.value(i, QStringLiteral("grunr")).toInt(),
                                rows.value(i, QStringLiteral("bez")).toString().trimmed(),
                                rows.value(i, QStringLiteral("typ")).toString().trimmed(),
                                rows.value(i, QStringLiteral("zeiten")).toString().trimmed(),
                                rows.value(i, QStringLiteral("bcolor")).toInt()});
        // Runs even when one of the reads failed.
        cursor::drop(s->connection(), cursorName);
    }
    ncount = int(agruppe.size());
    return ncount > 0;
}

bool bogruppen::setactivegruppe(const QVariant &vgruid)
{
    const qint64 nr = vgruid.typeId() == QMetaType::QString ? vgruid.toString().trimmed().toLongLong()
                                                            : vgruid.toLongLong();
    // Asking again for the current group does not search.
    if (nr != ngrunr || ngruidx == 0) {
        ngrunr = 0;
        ngruidx = 0;
        for (int i = 0; i < agruppe.size(); ++i)
            if (agruppe.at(i).grunr == nr) {
                ngrunr = nr;
                ngruidx = i + 1;
                break;
            }
    }
    return ngruidx > 0;
}

// The pointer aims into agruppe and holds only until the list is read again; ngruidx counts from
// 1, hence the minus one.
const bogruppen::Gruppe *bogruppen::find(qint64 nr)
{
    return setactivegruppe(QVariant(nr)) ? &agruppe.at(ngruidx - 1) : nullptr;
}

QString bogruppen::getbez(qint64 nr)
{
    const Gruppe *g = find(nr);
    return g ? g->bez : QString();
}

QString bogruppen::gettyp(qint64 nr)
{
    const Gruppe *g = find(nr);
    return g ? g->typ : QString();
}

bool bogruppen::ishauptgruppe(qint64 nr)
{
    return gettyp(nr) == u"1";
}

qint64 bogruppen::getcolor(qint64 nr)
{
    const Gruppe *g = find(nr);
    // Colour 0 counts as no colour, so a group stored as pure black also shows light grey.
    return !g || g->bcolor == 0 ? kLightGrey : g->bcolor;
}

} // namespace kita
