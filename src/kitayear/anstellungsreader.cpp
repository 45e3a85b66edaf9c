/*
 * Reads the staff employments valid in a date range into a cursor and sets their weekly hours to
 * those that count. readanstellungsdaten builds the query from the mode, the group, the staff
 * member and a free filter, then corrects arbzeit in the cursor, first for creditable hours and
 * then, through setbereichsarbzeit, for one client area. The area comes from nmbnr or, when that
 * is not positive, from the program option. m_cursor links the read with the later correction.
 */
#include "kitayear/anstellungsreader.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "kitayear/engineoptions.h"

namespace kita {

void boanstellungsreader::setmanbereichsfilter(bool filter, qint64 mbnr)
{
    lmanbereichsfilter = filter;
    nmbnr = mbnr;
}

bool boanstellungsreader::ismanbereichsfilter() const
{
    // The switch alone does not filter: with it on but no area number set here or in the options,
    // the employments are read with their full hours.
    return lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
}

qint64 boanstellungsreader::getmanbereichsnr() const
{
    return nmbnr > 0 ? nmbnr : engineopt::manbernr();
}

bool boanstellungsreader::readanstellungsdaten(const QString &mode, const QDate &beginn, const QDate &end,
                                               qint64 mabnr, const QString &filter,
                                               const Params &filterParams, const QString &cursorName)
{
    nanstellcount = 0;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    m_cursor = cursorName.isEmpty() ? QStringLiteral("curMA") : cursorName;
    cursor::drop(c, m_cursor);
    const bool area = ismanbereichsfilter();
    QString fields = QStringLiteral(
        "m.eintrdatum, m.austrdat, m.mabid, m.persid, ad.fname, ad.gebdatum, a.idnr, a.beginndat, a.enddat, "
        "a.arbzeit, a.arbzeitb, a.zeiten, a.qualifik, "
        "a.beginnmode, a.endmode, a.ersatzkr, m.adrnr, a.mbnr1");
    if (llumo) {
        fields += QStringLiteral(", ad.name, ad.vorname");
        // Older client databases have no personnel number yet.
        for (const ColumnInfo &ci : c.tableColumns(QStringLiteral("mitarb"), QStringLiteral("main")))
            if (ci.name.compare(QStringLiteral("persnr"), Qt::CaseInsensitive) == 0)
                fields += QStringLiteral(", m.persnr");
    }
    if (area)
        fields += QStringLiteral(", a.mbnr2, a.mbnr3, a.mbstd2, a.mbstd3");
    xdatareader dr;
    dr.setfromfields(
        QStringLiteral("an"),
        QStringLiteral("%d\\anstell a join %d\\mitarb m on m.adrnr = a.adrnr join %d\\adressen ad on "
                       "ad.adrnr = a.adrnr"),
        fields);
    // In mode EK the date range is checked against the employment alone, not against the entry and
    // leaving dates of the staff record.
    if (mode != u"EK")
        dr.addwherevalidondate(QStringLiteral("m.eintrdatum"), QStringLiteral("m.austrdat"), beginn,
                               Value(end));
    dr.addwherevalidondate(QStringLiteral("a.beginndat"), QStringLiteral("a.enddat"), beginn, Value(end));
    dr.addwherestr(QStringLiteral("ad.mitarb = ?"), {true});
    if (area) {
        // An employment belongs to the area when one of its three area fields names it;
        // setbereichsarbzeit picks the hours by the same three fields.
        const qint64 a = getmanbereichsnr();
        dr.addwherestr(QStringLiteral("(a.mbnr1 = ? or a.mbnr2 = ? or a.mbnr3 = ?)"), {a, a, a});
    }
    if (ngrunr > 0) {
        dr.addjoinstr(QStringLiteral("join %d\\grultg gl on gl.adrnr = a.adrnr"));
        dr.addwherestr(QStringLiteral("gl.grunr = ?"), {ngrunr});
        dr.addwherevalidondate(QStringLiteral("gl.glvon"), QStringLiteral("gl.glbis"), beginn, Value(end));
    }
    if (mabnr > 0)
        dr.addwherestr(QStringLiteral("a.adrnr = ?"), {mabnr});
    if (!filter.trimmed().isEmpty())
        dr.addwherestr(filter, filterParams);
    if (mode == u"PP") {
        const SqlCondition q =
            BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G,Z,Y"), QStringLiteral("a.qualifik"));
        dr.addwherestr(QStringLiteral("(a.ersatzkr = ? or a.ersatzkr is null)"), {false});
        dr.addwherestr(q.text, q.params);
    } else if (mode == u"EK") {
        const SqlCondition q =
            BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G"), QStringLiteral("a.qualifik"));
        dr.addwherestr(QStringLiteral("a.ersatzkr = ?"), {true});
        dr.addwherestr(q.text, q.params);
    }
    dr.setorder(QStringLiteral("ad.fname, m.adrnr, a.beginndat desc"));
    if (!dr.read(m_cursor, true))
        return false;
    nanstellcount = int(cursor::count(c, m_cursor));
    // A read without rows counts as a failure for the caller, and its empty cursor is not left
    // behind.
    if (nanstellcount <= 0) {
        cursor::drop(c, m_cursor);
        nanstellcount = 0;
        return false;
    }
    // The creditable hours count where they are set; updating the cursor keeps the
    // column's money type.
    c.exec(QStringLiteral("UPDATE ") + cursor::qualified(m_cursor) +
           QStringLiteral(" SET arbzeit = arbzeitb WHERE arbzeitb > 0"));
    // This has to follow the update to creditable hours, because the share of the area in mbnr1 is
    // what remains of that value.
    if (area)
        setbereichsarbzeit();
    return true;
}

// Changes arbzeit in place, so it may run once per read: a second run would subtract again. With
// arbzeit 30, mbstd2 10 and mbstd3 5, the area in mbnr1 gets 15, the one in mbnr2 gets 10 and the
// one in mbnr3 gets 5. It needs the columns mbnr2 to mbstd3, which are read only while the area
// filter is on.
void boanstellungsreader::setbereichsarbzeit()
{
    const qint64 a = getmanbereichsnr();
    Session *s = currentSession();
    if (a <= 0 || !s || !s->isOpen() || m_cursor.isEmpty())
        return;
    const QString t = cursor::qualified(m_cursor);
    s->connection().exec(
        QStringLiteral("UPDATE ") + t +
            QStringLiteral(" SET arbzeit = CASE WHEN mbnr1 = ? THEN arbzeit - coalesce(mbstd2, 0) - "
                           "coalesce(mbstd3, 0) WHEN mbnr2 = ? THEN mbstd2 WHEN mbnr3 = ? THEN "
                           "mbstd3 ELSE arbzeit END"),
        {a, a, a});
}

} // namespace kita
