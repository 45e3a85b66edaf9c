/*
 * Works out a year's staffing figures month by month: staff hours from awostunden are set against
 * the children's weighted hours from the occupancy data, which gives ratios, quotas and minimum
 * hours. Month rows count from 1, and the row nsumidx and the one after it take the year's
 * figures. getkitajahrfaktoren has to run first, because the marking of months, the land factors
 * and the funding texts all read the arrays it fills. The marks in afoerd then decide which months
 * getkitajahrfoerderinfo reports as cut.
 */
#include "funding/anstellungsdaten.h"
#include "kitayear/abrmonate.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"

namespace kita {

namespace {

// Appends to a list kept as text: "AS" followed by "G3" becomes "AS, G3", while an empty field
// takes the code without a comma.
void addCode(QString &field, const QString &code)
{
    field = field.isEmpty() ? code : field + QStringLiteral(", ") + code;
}

} // namespace

void boextanstellungsdaten::setabrmonate(const QString &mode)
{
    // The kita:: prefix is needed: without it the name would resolve to this member, which takes
    // no object argument.
    kita::setabrmonate(*this, mode);
}

void boextanstellungsdaten::getkitajahrfaktoren(int year, boextbelegungsdaten &obd)
{
    bobuchungsfaktoren &bf = *obd.obf;
    // Row 0 stays unused so that a month is its own index; 12 months give 15 rows, 0 to 14, which
    // leaves two after the months for the year's figures.
    const size_t rows = size_t(nabrmonate) + 3;
    afi.assign(rows, {});
    afoerd.assign(rows, QString());
    aminpstd.assign(rows, 0.0);
    aminpstdfk.assign(rows, {});
    for (auto *a : {&aas, &afq, &afqalt, &afkpm, &aistpstdfk})
        a->assign(rows, 0.0);
    // awostunden is input, with the staff hours of the months and of the sum row already in it, so
    // it is only enlarged and not reset like the others.
    if (awostunden.size() < rows)
        awostunden.resize(rows);
    // cm divides the year's sums below; a count under 1 falls back to 12, which also rules out a
    // division by zero.
    int cm = obd.countbetreuungsmonate();
    if (cm < 1)
        cm = 12;
    double sp = 0, sk = 0, skf = 0, sumAs = 0, sumPm = 0, sumAlt = 0;
    std::array<double, 5> sumFk{};
    for (int mon = nabrbegmon; mon <= nabrendmon; ++mon) {
        const size_t m = size_t(mon);
        const auto &w = awostunden[m];
        // Columns 1 and 2 pass month 0, columns 3 and 4 the month itself; the even columns use the
        // weighted hours that include the holiday bookings.
        aminpstdfk[m][1] = bf.getminfkstd(obd.stunden(mon, StdCol::GewichtetFk), year, 0);
        aminpstdfk[m][2] = bf.getminfkstd(obd.stunden(mon, StdCol::GewichtetFkFerien), year, 0);
        aminpstdfk[m][3] = bf.getminfkstd(obd.stunden(mon, StdCol::GewichtetFk), year, mon);
        aminpstdfk[m][4] = bf.getminfkstd(obd.stunden(mon, StdCol::GewichtetFkFerien), year, mon);
        aminpstd[m] = bf.getminpersstd(obd.stunden(mon, StdCol::Gewichtet), year, mon);
        aas[m] = bf.getanstellungsschluessel(w[1], obd.stunden(mon, StdCol::Gewichtet));
        afq[m] = bf.getfachkraftquote(w[2], obd.stunden(mon, StdCol::GewichtetFk), year, mon);
        // A balance, not a minimum: 100 qualified hours against a required 120 give -20, so
        // negative values mean a shortfall.
        afkpm[m] = w[2] - aminpstdfk[m][1];
        aistpstdfk[m] = w[2];
        afqalt[m] = bf.getfachkraftquote(w[2], obd.stunden(mon, StdCol::GewichtetOhneIntegration), year, mon);
        sp += w[1];
        sk += obd.stunden(mon, StdCol::Gewichtet);
        skf += obd.stunden(mon, StdCol::GewichtetFerien);
        sumAs += aas[m];
        sumPm += afkpm[m];
        sumAlt += afqalt[m];
        for (int c = 1; c <= 4; ++c)
            sumFk[size_t(c)] += aminpstdfk[m][size_t(c)];
    }
    const size_t s = size_t(nsumidx);
    if (sumAs > 0) {
        aas[s] = sumAs / cm;
        // The holiday share sets the year's staff hours against only the extra weighted hours, skf
        // less sk; without any extra it is 0 and both year rows are equal.
        const double share = skf - sk > 0 ? bf.getanstellungsschluessel(sp, skf - sk) : 0.0;
        aas[s + 1] = aas[s] + share;
    }
    // Tested against 0 rather than for being positive, as a shortfall has to reach the average
    // too: -24 over 12 months gives -2.
    if (sumPm != 0)
        afkpm[s] = sumPm / cm;
    // The year's quota comes from the sum row's own hours, not from averaging the monthly quotas.
    afq[s] = bf.getfachkraftquote(awostunden[s][2], obd.stunden(nsumidx, StdCol::GewichtetFk), year, 13);
    afq[s + 1] =
        bf.getfachkraftquote(awostunden[s][2], obd.stunden(nsumidx, StdCol::GewichtetFkFerien), year, 13);
    if (sumAlt > 0)
        afqalt[s] = sumAlt / cm;
    for (int c = 1; c <= 4; ++c)
        if (sumFk[size_t(c)] > 0)
            aminpstdfk[s][size_t(c)] = sumFk[size_t(c)] / cm;
    // The second year row repeats the holiday variants in columns 1 and 3, so a reader finds them
    // in the same columns as the plain ones in the row above.
    aminpstdfk[s + 1][1] = aminpstdfk[s][2];
    aminpstdfk[s + 1][3] = aminpstdfk[s][4];
    // Has to come last, since it reads the finished aas, afkpm and aminpstdfk.
    getkitajahrfi2017();
}

void boextanstellungsdaten::getkitajahrfi2017()
{
    // Old marks go first; in modes "B" and "E" they stay empty, so getkitajahrfoerderinfo then
    // reports no "NA" or "NF" cut.
    std::fill(afoerd.begin(), afoerd.end(), QString());
    if (cmode == u"B" || cmode == u"E")
        return;
    double sum = 0;
    int count = 0;
    for (int mon = nabrbegmon; mon <= nabrendmon; ++mon) {
        const size_t m = size_t(mon);
        if (aas[m] > 0 || afkpm[m] != 0) {
            afoerd[m] = QStringLiteral("J");
            sum += aminpstdfk[m][1];
            ++count;
        }
    }
    // The minimum qualified hours and the limit 11.0 stay fixed while months are struck.
    const double minFk = count ? sum / count : 0.0;
    int months = getdurchschnittswerte();
    // Both findings are fixed before the first strike. If only the ratio was over the limit,
    // months are struck for the ratio alone, even when the qualified hours drop below minFk on the
    // way.
    const bool ratioOver = ndurchschnittas > 11.0;
    const bool fkShort = ndurchschnittistfachkraftstunden < minFk;
    for (int pass = 0; pass < 50 && months > 0; ++pass) {
        const bool over = ratioOver && ndurchschnittas > 11.0;
        const bool shortFk = fkShort && ndurchschnittistfachkraftstunden < minFk;
        if (!over && !shortFk)
            break;
        // The ratio has precedence: a month is struck for missing qualified hours only in a pass
        // where the ratio needs no strike. The averages are renewed after each strike, and the
        // next pass tests them again.
        if (over) {
            if (const int m = getmaxasmonat()) {
                afoerd[size_t(m)] = QStringLiteral("NA");
                months = getdurchschnittswerte();
            }
        } else if (const int m = getmaxfkminusmonat()) {
            afoerd[size_t(m)] = QStringLiteral("NF");
            months = getdurchschnittswerte();
        }
    }
}

void boextanstellungsdaten::getkitajahrlandfaktoren(int, boextbelegungsdaten &)
{
    const size_t rows = size_t(nabrmonate) + 3;
    for (auto *a : {&aasland, &afqland, &aminpstdfkland})
        a->assign(rows, 0.0);
    double sa = 0, sq = 0, sf = 0;
    for (int mon = nabrbegmon; mon <= nabrendmon; ++mon) {
        const size_t m = size_t(mon);
        aasland[m] = aas[m];
        afqland[m] = afq[m];
        // Column 3 is the minimum worked out with the month itself, not the one for month 0.
        aminpstdfkland[m] = aminpstdfk[m][3];
        sa += aasland[m];
        sq += afqland[m];
        sf += aminpstdfkland[m];
    }
    const size_t s = size_t(nsumidx);
    // These averages divide by the fixed nsummonate, not by the counted months that
    // getkitajahrfaktoren uses.
    if (sa > 0)
        aasland[s] = sa / nsummonate;
    if (sq > 0)
        afqland[s] = sq / nsummonate;
    if (sf > 0)
        aminpstdfkland[s] = sf / nsummonate;
}

void boextanstellungsdaten::getkitajahrfoerderinfo(int year, boextbelegungsdaten &obd)
{
    bobuchungsfaktoren &bf = *obd.obf;
    const double minQ = bf.getmindestfachkraftquote();
    afi.assign(size_t(nabrmonate) + 3, {});
    const QString notShown = QStringLiteral(
        "Eine mögliche Förderkürzung kann in der Ansicht nach Kitajahr nicht dargestellt werden!");
    for (int mon = 1; mon <= nabrmonate; ++mon) {
        const size_t m = size_t(mon);
        auto &f = afi[m];
        // A month without children gets just this text; its yes/no field f[5] stays empty.
        if (obd.kinder(mon, KiCol::Kinder) == 0) {
            f[3] = QStringLiteral("Keine Kinder in der Einrichtung");
            continue;
        }
        const QString mark = m < afoerd.size() ? afoerd[m] : QString();
        if (mark == u"NA") {
            f[1] = QStringLiteral("K");
            addCode(f[2], QStringLiteral("AS"));
            f[3] = QStringLiteral("Förderkürzung");
            f[4] = QStringLiteral("Durchschnittlicher Mindestanstellungsschlüssel nicht eingehalten");
        }
        if (mark == u"NF") {
            f[1] = QStringLiteral("K");
            addCode(f[2], QStringLiteral("FQ"));
            f[3] = QStringLiteral("Förderkürzung");
            f[4] = QStringLiteral("Durchschnittliche Fachkraftquote nicht eingehalten");
        }
        // "AU" is a notice: it leaves f[1] alone, so f[5] can still be "JA". It is left out when
        // the month already carries "AS" for the same rule.
        if (aas[m] > bf.getminas(year, mon) && !f[2].contains(QStringLiteral("AS"))) {
            addCode(f[2], QStringLiteral("AU"));
            addCode(f[4], QStringLiteral("Mindestanstellungsschlüssel nicht eingehalten"));
            if (cmode == u"B")
                f[3] = notShown;
        }
        if (afq[m] > 0 && afq[m] < minQ && !f[2].contains(QStringLiteral("FQ"))) {
            addCode(f[2], QStringLiteral("FU"));
            addCode(f[4], QStringLiteral("Fachkraftquote nicht eingehalten"));
            if (cmode == u"B")
                f[3] = notShown;
        }
        // Exactly 50.0 fails, as more than half is required. f[3] is overwritten with the graver
        // text, while the codes and reasons in f[2] and f[4] add up.
        if (!(obd.kinder(mon, KiCol::AnteilUeberDreiStunden) > 50.0)) {
            f[1] = QStringLiteral("K");
            addCode(f[2], QStringLiteral("G3"));
            f[3] = QStringLiteral("Förderkürzung (Fördervoraussetzungen nicht erfüllt)");
            addCode(f[4], QStringLiteral("Mehr als die Hälfte der Kinder müssen eine Buchungszeitkategorie "
                                         "'>3 bis 4 Stunden' oder höher haben!"));
        }
        f[5] = f[1] == u"K" ? QStringLiteral("NEIN") : QStringLiteral("JA");
    }
}

} // namespace kita
