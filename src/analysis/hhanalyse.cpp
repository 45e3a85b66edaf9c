/*
 * Reads the budget row of a year and works out the operating result of a facility from it and from
 * amounts set elsewhere. gethhbetraege clears every amount before it fills the budget ones, so
 * fees, funding, staff costs and the reserve flat rate have to be set after it and before
 * calcergebnis, which only adds up what the members hold at that moment. The percentage of the
 * deficit agreement is looked up on its own and does not enter the result.
 */
#include "analysis/hhanalyse.h"

#include "data/datareader.h"

#include <QDate>

namespace kita {

Money HaushaltZeile::sachkosten() const
{
    Money sum;
    // ca12 enters the result as nkostenlebensmittel; added here as well, it would be subtracted
    // twice.
    for (int i = 2; i <= 21; ++i)
        if (i != 12)
            sum += ca[i];
    return sum;
}

HaushaltZeile readhaushalt(int nyear, const QString &typ)
{
    HaushaltZeile z;
    QStringList fields;
    for (int i = 1; i <= 10; ++i)
        fields << QStringLiteral("h.ce%1").arg(i);
    for (int i = 1; i <= 21; ++i)
        fields << QStringLiteral("h.ca%1").arg(i);
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("hh"), QStringLiteral("%d\\haushalt h"),
                     fields.join(QStringLiteral(", ")), QStringLiteral("h.jahr = ? AND h.typ = ?"),
                     {Value(qint64(nyear)), Value(typ)}, QStringLiteral("h.idnr"), r);
    // found and unread are both false when the year simply has no row, so a caller can tell that
    // from a failed read. Rows come ordered by idnr and only the first is used.
    z.unread = read == ReadOutcome::Failed;
    if (read != ReadOutcome::Rows || r.isEmpty())
        return z;
    z.found = true;
    for (int i = 1; i <= 10; ++i)
        z.ce[i] = r.value(0, QStringLiteral("ce%1").arg(i)).toMoney();
    for (int i = 1; i <= 21; ++i)
        z.ca[i] = r.value(0, QStringLiteral("ca%1").arg(i)).toMoney();
    return z;
}

Money ruecklagenpauschale(int nkinder)
{
    // The upper bounds belong to their step: 30 children give 3000, 31 give 5000 and 113 give
    // 13000. Zero children still give 3000.
    if (nkinder <= 30)
        return Money::fromWhole(3000);
    if (nkinder <= 56)
        return Money::fromWhole(5000);
    if (nkinder <= 84)
        return Money::fromWhole(7000);
    if (nkinder <= 112)
        return Money::fromWhole(10000);
    return Money::fromWhole(13000);
}

void bohhanalyse::resetbetraege()
{
    nelternbeitraege = nsonstigeeinnahmen = nzuschussgemeinde = nsachkosten = nergebniszweckbetrieb =
        npersonalkosten = nfoerderung = nerstattungessen = nkostenlebensmittel = nruecklagenpauschale =
            Money();
}

void bohhanalyse::gethhbetraege(int nyear)
{
    resetbetraege();
    const HaushaltZeile z = readhaushalt(nyear);
    if (!z.found)
        return;
    nzuschussgemeinde = z.ce[5];
    nerstattungessen = z.ce[3];
    nsonstigeeinnahmen = z.sonstigeeinnahmen();
    nkostenlebensmittel = z.ca[12];
    nsachkosten = z.sachkosten();
}

void bohhanalyse::calcergebnis()
{
    nergebniszweckbetrieb = nelternbeitraege + nfoerderung + nzuschussgemeinde + nsonstigeeinnahmen +
                            nerstattungessen - npersonalkosten - nruecklagenpauschale - nkostenlebensmittel -
                            nsachkosten;
}

void bohhanalyse::setruecklagenpauschale(int nkinder)
{
    nruecklagenpauschale = ruecklagenpauschale(nkinder);
}

std::optional<Money> bohhanalyse::getdefizitvereinbarungprozente(int nyear) const
{
    const QDate first(nyear, 1, 1), last(nyear, 12, 31);
    QueryResult r;
    // An agreement without an end date is open: one that began in an earlier year is still
    // in force.
    const ReadOutcome read =
        readDataRows(QStringLiteral("ed"), QStringLiteral("%d\\einrdv e"),
                     QStringLiteral("e.gueltigvon, e.gueltigbis, e.betrag"),
                     QStringLiteral("e.einheit = ? AND e.betrag > 0"), {Value(QStringLiteral("P"))},
                     QStringLiteral("e.gueltigvon DESC"), r);
    // Not read is no agreement of 0 %.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return Money();
    for (int i = 0; i < r.size(); ++i) {
        const QDate von = r.value(i, QStringLiteral("gueltigvon")).toDate();
        const QDate bis = r.value(i, QStringLiteral("gueltigbis")).toDate();
        if (!von.isValid() || von > last)
            continue;
        // Rows come with the latest begin first, so of several agreements touching the year the
        // one that began last wins. For 2024, one from 01.08.2021 without an end counts, one that
        // ended on 31.12.2023 does not.
        if (von >= first || !bis.isValid() || bis >= first)
            return r.value(i, QStringLiteral("betrag")).toMoney();
    }
    return Money();
}

} // namespace kita
