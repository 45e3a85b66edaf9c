// The group information of the group record: the statistics page of the group's active
// children.

#include "analysis/forms/gruppeninfo.h"

#include "analysis/kigastatistik.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

bool showgruppeninfo(const Value &grunr)
{
    Session *s = currentSession();
    if (!s || grunr.toInt() <= 0)
        return false;
    const QDate today = appContext().today();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"),
                     QStringLiteral("%d\\kind k JOIN %d\\gruki gk ON gk.kindnr = k.kindnr AND gk.mnr = k.mnr "
                                    "LEFT JOIN %d\\gemeinde g ON g.gemnr = k.gemnr AND g.mnr = k.mnr"),
                     QStringLiteral("k.geschlecht, k.gebdatum, k.anzgeschw, k.konfess, k.staatsang, "
                                    "g.name AS gemeinde, k.merkmale"));
    dr.addwherestr(QStringLiteral("gk.grunr = ?"), {grunr});
    dr.addwherestr(QStringLiteral("k.status = ?"), {Value(QStringLiteral("+"))});
    dr.addwherevalidondate(QStringLiteral("gk.gkvon"), QStringLiteral("gk.gkbis"), today);
    dr.addwherevalidondate(QStringLiteral("k.aufndat"), QStringLiteral("k.austrdat"), today);
    QueryResult rows;
    if (!dr.readrows(rows) || rows.isEmpty()) {
        MsgInfo(QStringLiteral("Keine aktiven Kinder in der Gruppe"));
        return false;
    }
    const QString name = QStringLiteral("statki");
    Connection &c = s->connection();
    cursor::drop(c, name);
    if (!cursor::createFrom(c, name, rows))
        return false;
    QueryResult g;
    // The group's name in the page title only: a failure (told by the reader) leaves it out.
    std::ignore = readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe"), QStringLiteral("bez"),
                               QStringLiteral("grunr = ?"), {grunr}, QString(), g);
    const bool ok = CreateKigaStatistik(
        QStringLiteral("Gruppeninfo: ") +
        (g.isEmpty() ? QString() : g.value(0, QStringLiteral("bez")).toString().trimmed()));
    cursor::drop(c, name);
    return ok;
}

void registerGruppeninfo(FormFactory &factory)
{
    // A page, not a window: the viewer it opens is the form.
    factory.add(QStringLiteral("frmgruppeninfo"), [](const QList<Value> &params) -> ManagedForm * {
        showgruppeninfo(params.value(0));
        return nullptr;
    });
}

} // namespace kita
