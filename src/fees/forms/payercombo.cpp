/*
 * Fills a combo box with up to four payers read from the database. filllist() empties the list and
 * runs addbz() and addja() in a fixed order; both put their entry in through addentry(), which
 * keeps nitems in step with the list. A number of 0 or less means no such payer and counts as
 * success, so a false result always stands for a failed read.
 */
#include "fees/forms/payercombo.h"

#include "data/datareader.h"

namespace kita {

cbobeitragszahler::cbobeitragszahler(const QString &name, QWidget *parent) : xcombobox(name, parent) {}

bool cbobeitragszahler::filllist(qint64 nbznr, qint64 nabznr, qint64 nwbznr, qint64 njanr)
{
    clear();
    nitems = 0;
    return addbz(nbznr, QStringLiteral("B")) && addbz(nabznr, QStringLiteral("A")) &&
           addbz(nwbznr, QStringLiteral("W")) && addja(njanr);
}

bool cbobeitragszahler::addbz(qint64 nbznr, const QString &cbztype)
{
    if (nbznr <= 0)
        return true;
    QueryResult r;
    // The LEFT JOIN keeps an address that has no erzber row; of several rows only the first by
    // lfdnr and idnr gives the relation.
    const ReadOutcome read = readDataRows(
        QStringLiteral("ad"), QStringLiteral("%d\\adressen a LEFT JOIN %d\\erzber e ON e.adrnr = a.adrnr"),
        QStringLiteral("a.name, a.vorname, e.bezzukind"), QStringLiteral("a.adrnr = ?"), {Value(nbznr)},
        QStringLiteral("e.lfdnr, e.idnr"), r);
    if (read != ReadOutcome::Rows)
        return read == ReadOutcome::None;
    const QString name = r.value(0, QStringLiteral("name")).toString().trimmed();
    const QString first = r.value(0, QStringLiteral("vorname")).toString().trimmed();
    // The blank goes in only between two filled parts, so a missing first name leaves no trailing
    // blank.
    QString shown = name.isEmpty() || first.isEmpty() ? name + first : name + u' ' + first;
    const QString relation = r.value(0, QStringLiteral("bezzukind")).toString().trimmed();
    if (!relation.isEmpty())
        shown += QStringLiteral(" (") + relation + u')';
    addentry(shown, cbztype + QString::number(nbznr));
    return true;
}

bool cbobeitragszahler::addja(qint64 njanr)
{
    if (njanr <= 0)
        return true;
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.bez"),
                     QStringLiteral("j.janr = ?"), {Value(njanr)}, QString(), r);
    if (read != ReadOutcome::Rows)
        return read == ReadOutcome::None;
    const QString bez = r.value(0, QStringLiteral("bez")).toString().trimmed();
    if (!bez.isEmpty())
        addentry(bez, QStringLiteral("J") + QString::number(njanr));
    return true;
}

void cbobeitragszahler::addentry(const QString &cname, const QString &cid)
{
    addItem(cname, cid);
    ++nitems;
}

} // namespace kita
