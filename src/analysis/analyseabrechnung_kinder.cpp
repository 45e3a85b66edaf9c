// The child lines of an analysis: built from the children's bookings through the
// settlement's booking objects, stored whole for an actual-figures analysis and as
// differences for a model.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "data/cursors.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "ui/statuscontrol.h"

namespace kita {

namespace {

// A text of the records as protocol markup: escaped, its line breaks kept.
QString markup(const QString &text)
{
    // Escaping comes first and then just the exact form <br> is restored, so any other markup in a
    // record shows as text.
    return text.toHtmlEscaped().replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"));
}

QString monatsname(int month)
{
    static const char *const kNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(kNames[month - 1]) : QString();
}

QString twoDigits(int n)
{
    // Pads but does not cut: 7 gives "07", while 100 would give three characters and shift every
    // later month field of a child line.
    return QString::number(n).rightJustified(2, u'0');
}

// The weighting letter of a state weighting code "00" to "09": A to J.
QString letterOfCode(const QString &code)
{
    // "03" gives D. An empty, unreadable or out-of-range code gives a blank, which the calculation
    // takes as no weighting.
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    return ok && c >= 0 && c <= 9 ? QString(QChar(u'A' + c)) : QStringLiteral(" ");
}

} // namespace

// Incomplete details are reported in the protocol but still count as success. No municipalities,
// or more than 99, end the evaluation, because a child line stores the municipality index in two
// digits.
bool boanalyseabrechnung::getgemeindedaten()
{
    const bool found = boAbrD->getgemeindedaten(false);
    if (found && boAbrD->ngemcount < 100) {
        if (!boAbrD->cerr.isEmpty())
            protokollfehler(
                QStringLiteral("<p>&nbsp;<br><span class=\"red\">") +
                QStringLiteral("<b>Die Angaben zu den Gemeinden sind unvollständig!</b></span><br>") +
                QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Verwaltung' unter ") +
                QStringLiteral("'Stammdaten->Gemeinden' können Sie die fehlenden Angaben ergänzen.") +
                QStringLiteral("<br>&nbsp;</p>") + markup(boAbrD->cerr));
        return true;
    }
    // Lets the caller tell this failure from a year that simply has no bookings, as
    // getbuchungsdaten returns false for both.
    m_lesefehler = true;
    if (found) {
        protokollfehler(QStringLiteral("<p>Es wurden mehr als 99 Gemeinden ermittelt.<br>") +
                        QStringLiteral("Derzeit können nur maximal 99 Gemeinden verarbeitet werden!</p>"));
        cerror = QStringLiteral("Es wurden mehr als 99 Gemeinden ermittelt. Derzeit können nur maximal 99 "
                                "Gemeinden verarbeitet werden!");
        boAbrD->ngemcount = 0;
    } else {
        protokollfehler(QStringLiteral("<p>Es konnten keine Gemeinden ermittelt werden.</p>"));
        cerror = QStringLiteral("Es konnten keine Gemeinden ermittelt werden.");
    }
    return false;
}

// Sets the booking objects to the period, reads the bookings, and has savebelegungssatz turn each
// scanned child into a line. Returns false when no line came out, whether for lack of bookings or
// of municipalities.
bool boanalyseabrechnung::getbuchungsdaten()
{
    nkierror = nkinder = nokkinder = 0;
    akibu.clear();
    nkindercount = 0;
    // A calendar year lies in months 5 to 16 of the sixteen months that start in September of the
    // year before: for 2020 the reading starts in 2019, and month 5 is January 2020.
    const int year = cabrmode == u"K" ? nabrjahr - 1 : nabrjahr;
    // After 2017 a Didi year is read as sixteen months from May, of which 5 to 16 count.
    QString mode = cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode;
    if (year > 2017 && mode == u"B")
        mode = QStringLiteral("E");
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Analysemodell berechnen"), QStringLiteral("Betreuungsdaten auswerten"));
    boextbelegungsdaten &b = *boAbrD->bd;
    b.nabrjahr = year;
    b.nabrmonate = year > 2012 && (mode == u"K" || mode == u"V" || mode == u"E") ? 16 : 12;
    b.cdatamode.clear();
    b.setabrmonate(mode);
    b.resetdata();
    b.lmanbereichsfilter = nmbnr > 0;
    b.nmbnr = nmbnr;
    boextkindbelegung &kb = *b.oKB;
    kb.lbaykibigzeitkat = true;
    kb.lmanbereichsfilter = nmbnr > 0;
    kb.nmbnr = nmbnr;
    // A calendar year is read in the manner of mode V, with K passed along separately. This is why
    // savebelegungssatz tests for V and E but not for K.
    kb.setbuchungsjahr(year, mode == u"K" ? QStringLiteral("V") : mode, mode == u"K" ? mode : QString());
    // The month's category leaves out the holiday bookings, and from 2010 on the
    // short-term bookings.
    kb.lexcludeferienbuchungen = true;
    kb.lexcludekurzzeitbuchungen = nabrjahr >= 2010;
    kb.lreporterrors = true;
    QList<KbSatz> rows;
    kb.readbuchungsdaten(0, rows, QStringLiteral("curKB"));
    if (!rows.isEmpty()) {
        // Municipalities come before the scan, since savebelegungssatz looks up their indexes for
        // every valid month.
        if (getgemeindedaten())
            kb.scanbuchungsdaten(rows, [&](const KbSatz &) {
                // The order counts: savebelegungssatz reads the month arrays of the child that the
                // scan currently holds in the booking object.
                b.addkindkitajahrdaten();
                status.progressstatus(QStringLiteral("Betreuungssätze ermittelt"));
                savebelegungssatz();
            });
        protokoll(QStringLiteral("<br><p><b>Es wurden ") + QString::number(akibu.size()) +
                  QStringLiteral(" aktive Kinder ermittelt.<br>") + QStringLiteral("Davon haben ") +
                  QString::number(nokkinder) +
                  QStringLiteral(" Kinder eine gültige Betreuungsbuchung.</b></p>"));
    }
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    nkindercount = int(akibu.size());
    status.closestatus();
    if (nkindercount == 0)
        protokollfehler(QStringLiteral("<p>Keine Buchungen für den Abrechungszeitraum vorhanden.</p>"));
    return nkindercount > 0;
}

// Packs the current child into fixed-width texts: two characters a month for municipality and time
// category, one for weighting, area, marks and funding. Problems are gathered along the way and go
// to the protocol at the end, also for a child that gets no line.
void boanalyseabrechnung::savebelegungssatz()
{
    boextkindbelegung &kb = *boAbrD->bd->oKB;
    // With sixteen months the analysis months 1 to 12 are the months 5 to 16 of the booking
    // arrays; otherwise both counts agree.
    const int first = kb.nabrmonate > 12 && (kb.ckitajahrmode == u"V" || kb.ckitajahrmode == u"E") ? 5 : 1;
    AnalysisChildLine l;
    QStringList problems, without;
    int valid = 0;
    qint64 lastgem = 0;
    for (int n = 1; n <= kAnalysisMonths; ++n) {
        const int m = first + n - 1;
        const QString name = monatsname(kb.okj.getrealmonat(m));
        const int k = kb.getmonatszeitkat(m);
        const QString f = size_t(m) < kb.afoerd.size() ? kb.afoerd[size_t(m)].trimmed() : QString();
        const bool marked = !f.isEmpty() && f != u"?";
        // A month is valid with a funding mark other than "?" and a time category above 0. A mark
        // without times is reported as a problem, a "?" is collected as a missing month, and an
        // empty mark passes silently.
        const bool ok = marked && k > 0;
        if (f == u"?")
            without << name;
        if (marked && k == 0)
            problems << QStringLiteral("Betreuungsbuchung ohne Zeiten im Monat ") + name;
        // Placeholders of the usual width keep the later months at their positions, which the
        // readers compute from the month number.
        if (!ok) {
            l.gemeinde += QStringLiteral("00");
            l.zeit += QStringLiteral("00");
            l.gew += u' ';
            l.ber += u'0';
            l.monpar += u'0';
            l.foerd += u' ';
            continue;
        }
        ++valid;
        const qint64 gem = kb.agem[size_t(m)];
        // Comparing with the last municipality reports an unknown one once for a run of months and
        // not for each of them. Index 0 stands for not found.
        if (gem > 0 && gem != lastgem && boAbrD->getgemeindeidx(gem) == 0)
            problems << QStringLiteral("Fehler in Gemeindeangabe im Monat ") + name;
        lastgem = gem;
        l.gemeinde += twoDigits(gem > 0 ? boAbrD->getgemeindeidx(gem) : 0);
        // The two marks share one digit: 1 for the subsidy, 2 for a weighting with Z at factor 5,
        // 3 for both. addkindmonat takes them apart again.
        int digit = kb.aebzuschuss[size_t(m)] == 1 ? 1 : 0;
        if (kb.agew[size_t(m)].contains(u'Z') && kb.agf[size_t(m)] == 5)
            digit += 2;
        l.zeit += twoDigits(k);
        l.gew += letterOfCode(kb.agfkibig[size_t(m)]);
        const int area = kb.aber[size_t(m)];
        l.ber += area >= 0 && area <= 3 ? QString::number(area) : QStringLiteral("0");
        l.monpar += QString::number(digit);
        l.foerd += f.left(1);
    }
    // The thirteenth digit, right behind the twelve months. Limiting it to 3 keeps it to a single
    // character.
    l.monpar += QString::number(qBound(0, kb.nvorkurs, 3));
    const QString child = (kb.ckiname + u' ' + kb.ckivorname).trimmed();
    if (valid > 0) {
        ++nkinder;
        // More than 14 days is the point from which getfbzeiten adjusts at least one month. Only
        // then do the texts get a thirteenth field: holiday category, weighting of the last month
        // that has a factor, and main municipality.
        if (kb.nfbtage > 14) {
            l.zeit += twoDigits(qBound(0, kb.nfbzeitfaktor, 9));
            QString last = QStringLiteral(" ");
            for (int n = kAnalysisMonths; n >= 1; --n)
                if (kb.agf[size_t(first + n - 1)] > 0) {
                    last = letterOfCode(kb.agfkibig[size_t(first + n - 1)]);
                    break;
                }
            l.gew += last;
            l.gemeinde += gethauptfoerdergemeinde(l.gemeinde);
        }
        l.kindnr = kb.nkindid;
        l.name = child;
        l.ferientage = kb.nfbtage;
        l.vorkurs = kb.lvorkurs;
        if (l.foerd.contains(u'J') || l.foerd.contains(u'N'))
            ++nokkinder;
        akibu << l;
        // Single missing months are listed only for a child with at least one valid month;
        // otherwise one sentence for the whole period is enough.
        if (without.size() > 1)
            problems << QStringLiteral("Keine Betreuungsbuchung in den Monaten ") +
                            without.join(QStringLiteral(", "));
        else if (without.size() == 1)
            problems << QStringLiteral("Keine Betreuungsbuchung im Monat ") + without.first();
    } else {
        problems << QStringLiteral("Keine Betreuungsbuchung im Abrechnungszeitraum");
    }
    if (kb.cerr.trimmed().isEmpty() && problems.isEmpty())
        return;
    // The heading is written once, ahead of the first child with a problem; getbuchungsdaten
    // resets the counter for each run.
    if (nkierror == 0)
        protokollfehler(
            QStringLiteral("<p><span class=\"red\"><b>Die Betreuungsangaben sind möglicherweise "
                           "unvollständig!</b></span><br>") +
            QStringLiteral(
                "Überprüfen Sie folgende Daten, bevor Sie die Abrechnung durchführen:<br>&nbsp;</p>"));
    ++nkierror;
    // Names and texts from the records are escaped: the protocol is a page.
    protokoll(QStringLiteral("<p><b>Kind: ") + child.toHtmlEscaped() + QStringLiteral("</b></p>"));
    if (!kb.cerr.trimmed().isEmpty())
        protokollfehler(markup(kb.cerr));
    QStringList escaped;
    for (const QString &p : std::as_const(problems))
        escaped << p.toHtmlEscaped();
    if (!escaped.isEmpty())
        protokollfehler(escaped.join(QStringLiteral("<br>")));
}

bool boanalyseabrechnung::savebuchungsdaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.saveChildLines(nannr, akibu.mid(0, nkindercount))) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

bool boanalyseabrechnung::readbuchungsdaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.readChildLines(nannr, akibu)) {
        cerror = store.cerror;
        // With the count at 0 the calculations pass over whatever the list still holds after the
        // failure.
        nkindercount = 0;
        return false;
    }
    nkindercount = int(akibu.size());
    return true;
}

bool boanalyseabrechnung::savemodellbuchungsdaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.saveModelChildLines(nannr, akibu.mid(0, nkindercount))) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

// The stored differences are applied to the lines already in memory, so the lines they refer to
// must be loaded first. The list is cut to the counted lines beforehand, and the count follows the
// list even after a failure.
bool boanalyseabrechnung::readmodellbuchungsdaten(qint64 nannr)
{
    AnalysisStore store;
    akibu = akibu.mid(0, nkindercount);
    const bool ok = store.replayModelChildLines(nannr, akibu);
    nkindercount = int(akibu.size());
    if (!ok)
        cerror = store.cerror;
    return ok;
}

// Returns the index found in the most months, leaving out "00". On a tie the earlier one wins,
// because a later one must be strictly more frequent: six months "01" followed by six "02" give
// "01". Without any municipality the result is "00".
QString boanalyseabrechnung::gethauptfoerdergemeinde(const QString &cgemstr)
{
    QString best = QStringLiteral("00");
    int bestCount = 0;
    for (int m = 0; m < kAnalysisMonths; ++m) {
        const QString g = cgemstr.mid(2 * m, 2);
        if (g.size() < 2 || g == u"00")
            continue;
        int n = 0;
        for (int k = 0; k < kAnalysisMonths; ++k)
            n += cgemstr.mid(2 * k, 2) == g;
        if (n > bestCount) {
            best = g;
            bestCount = n;
        }
    }
    return best;
}

// The table is prepared in memory and handed to the caller; nothing is written here.
boangb boanalyseabrechnung::creategebuehrsatz(qint64 nannr) const
{
    boangb table;
    table.new_(nannr);
    return table;
}

// Fills the list up with empty lines until nidx exists, then replaces that line, even one already
// in use. nkindercount is left alone, so a line beyond it is neither calculated nor saved until
// the caller raises the count.
void boanalyseabrechnung::initkibuline(int nidx, bool ldefault)
{
    if (nidx < 0)
        return;
    while (akibu.size() <= nidx)
        akibu << AnalysisChildLine();
    akibu[nidx] = ldefault ? AnalysisChildLine::newModelChild() : AnalysisChildLine();
}

} // namespace kita
