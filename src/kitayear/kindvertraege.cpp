/*
 * Loads a child's contracts into a 1-based array, newest first, and compares a proposed period
 * with them. While the rows are added, addvertrag keeps track of the latest date and of contracts
 * without an end; getvertragsdaten then turns these into the date up to which the contracts reach.
 * The checks and getvertragsnr use only the loaded rows, so getvertragsdaten comes first.
 */
#include "kitayear/kindvertraege.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/kindbelegungen.h"
#include "util/appcontext.h"
#include "util/dates.h"

namespace kita {

void bokindvertraege::initvertragsarray(int ndim)
{
    // One element more than rows, because index 0 is not used.
    ava.assign(size_t(qMax(ndim, 1)) + 1, Row());
}

bool bokindvertraege::readvertragsdaten(qint64 kindnr, QueryResult &rows, const QString &cursorName)
{
    // Cleared before the cursor is opened, so a failed read leaves no rows or count from the
    // previous child.
    rows = QueryResult();
    nvertraege = 0;
    QString name;
    Session *s = detail::openReadCursor(cursorName.isEmpty() ? QStringLiteral("curVD") : cursorName, name);
    if (!s)
        return false;
    xdatareader dr;
    dr.setfromfields(
        QStringLiteral("vg"), QStringLiteral("%d\\vertrag v join %d\\kind k on k.kindnr = v.kindnr"),
        QStringLiteral("v.vgnr, v.vertragvon, v.vertragbis, v.status, v.substatus, k.aufndat, k.austrdat"));
    dr.addwherestr(QStringLiteral("v.kindnr = ?"), {kindnr});
    dr.setorder(QStringLiteral("v.vertragvon desc"));
    if (!dr.read(name) || !cursor::read(s->connection(), name, rows))
        return false;
    nvertraege = int(rows.size());
    return nvertraege > 0;
}

void bokindvertraege::addvertrag(const Row &ovd)
{
    ++nvertraege;
    if (size_t(nvertraege) >= ava.size())
        ava.resize(size_t(nvertraege) + 1);
    ava[size_t(nvertraege)] = ovd;
    // The begin counts as well, so a contract without an end still moves dlastend forward.
    if (ovd.von.isValid() && (!dlastend.isValid() || ovd.von > dlastend))
        dlastend = ovd.von;
    if (ovd.bis.isValid()) {
        if (!dlastend.isValid() || ovd.bis > dlastend)
            dlastend = ovd.bis;
    } else {
        // Only the first open contract is remembered; with the newest-first order that is the one
        // that begins last.
        if (!lopenend)
            nopenendidx = nvertraege;
        lopenend = true;
    }
}

bool bokindvertraege::getvertragsdaten(qint64 kindnr)
{
    dlastend = QDate();
    lopenend = false;
    nopenendidx = 0;
    QueryResult r;
    const bool found = readvertragsdaten(kindnr, r, QStringLiteral("curVD"));
    if (found) {
        initvertragsarray(int(r.size()));
        // addvertrag counts up itself, so the number set by the read has to go back to 0.
        nvertraege = 0;
        // Values are taken by position, so this order must match the select list in
        // readvertragsdaten.
        for (const auto &row : r.rows)
            addvertrag({row.at(0).toInt(), row.at(1).toDate(), row.at(2).toDate(),
                        row.at(3).toString().trimmed(), row.at(4).toString().trimmed()});
    }
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curVD"));
    // With an open contract the date is first raised to today if it lies earlier, then moved to
    // the end of its year by getEndOfDivaJahr. Swapping the steps could leave today itself as the
    // result. If all contracts have an end, the latest date stays as it is.
    if (lopenend) {
        const QDate today = appContext().today();
        if (!dlastend.isValid() || dlastend < today)
            dlastend = today;
        dlastend = getEndOfDivaJahr(dlastend);
    }
    return found;
}

bool bokindvertraege::iszeitraumkonflikt(const QDate &beginn, const QDate &end, qint64 idnr)
{
    ckonflikttext.clear();
    nkonfliktvertrag = 0;
    static const PeriodTexts texts{
        QStringLiteral("Beginn des Vertrags mit bereits bestehendem Vertrag identisch"),
        QStringLiteral("Vertrag beginnt im Zeitraum eines anderen Vertrags"),
        QStringLiteral("Anderer Vertrag beginnt im Zeitraum dieses Vertrags"),
        QStringLiteral("Vertragszeitraum überschneidet sich mit einem bestehenden Vertrag")};
    for (int i = 1; i <= nvertraege; ++i) {
        const Row &r = ava[size_t(i)];
        // Leaves out the contract being edited; an idnr of 0, as for a new one, compares with all.
        // The first clash ends the search.
        if (idnr > 0 && r.vgnr == idnr)
            continue;
        const QString t = periodConflict(beginn, end, r.von, r.bis, texts);
        if (!t.isEmpty()) {
            ckonflikttext = t;
            nkonfliktvertrag = i;
            return true;
        }
    }
    return false;
}

bool bokindvertraege::issamevertragszeitraum(const QDate &beginn, const QDate &end)
{
    nvertragnr = 0;
    for (int i = 1; i <= nvertraege; ++i) {
        const Row &r = ava[size_t(i)];
        // Needs an exact match of both dates; two empty ends are equal as well. nvertragnr gives
        // the contract found, or 0.
        if (r.von == beginn && r.bis == end) {
            nvertragnr = r.vgnr;
            return true;
        }
    }
    return false;
}

qint64 bokindvertraege::getvertragsnr(int idx) const
{
    // Index 0 or one past the count gives 0 rather than a blank or foreign row.
    return idx >= 1 && idx <= nvertraege ? ava[size_t(idx)].vgnr : 0;
}

} // namespace kita
