/*
 * Builds the booking section of a contract print as RTF fragments and stores them as named fields
 * of the global "bb" object. setbuchungsinfo() is the entry point: it describes one booking,
 * renders its weekly times through getbelegungstabelle() and then picks one of two routes for
 * holiday bookings. Either their table is appended to the same "buchung" text, or
 * setferienbuchung() loads them and getferienbuchung() writes a separate "ferienbuchung" field.
 * The holiday methods share the state held by boKB(), so loading has to come before rendering.
 * Strings passed between the helpers are mostly finished RTF, so text is escaped once, where it
 * enters.
 */
#include "contracts/printsettings.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

const QString kBorder = QStringLiteral("\\brdrs\\brdrw10");
const QString kNarrow = QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb20\\sa20");
const QString kNormal = QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60");
const QString kMain = QStringLiteral("\\pard\\nowidctlpar\\sb120\\sa120\\qj ");
const QString kAfterHeading = QStringLiteral("\\pard\\nowidctlpar\\sb0\\sa180\\qj ");
const QString kHeading = QStringLiteral("\\pard\\nowidctlpar\\sb180\\sa60\\qj ");
const QString kReset = QStringLiteral("\\pard\\nowidctlpar ");
const QString kWide = QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb120\\sa120");

// Content of one table cell. The rtf member is inserted as it stands, so text with umlauts or RTF
// control characters must go through rtf() before it is put here.
struct Cell
{
    // Appended to "\q", so "c" becomes \qc (centred), "j" \qj (justified) and "r" \qr (right).
    QString align; // "c", "j" or "r"
    QString rtf;
};

// One row of the care-time tables: the row's frame, a framed cell per right edge, then
// the cells' contents in the paragraph style of the row.
QString row(const QList<int> &edges, const QString &style, const QList<Cell> &cells)
{
    QString r = QStringLiteral("\\trowd\\trgaph70\\trleft-70\\trbrdrl") + kBorder +
                QStringLiteral("\\trbrdrt") + kBorder + QStringLiteral("\\trbrdrr") + kBorder +
                QStringLiteral("\\trbrdrb") + kBorder +
                QStringLiteral("\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3");
    // Edges are absolute right-hand positions in twips, not widths, and must ascend. Each one
    // defines one cell, so the list needs as many entries as there are cells; nothing here checks
    // that.
    for (int e : edges)
        r += QStringLiteral("\\clvertalc\\clbrdrl") + kBorder + QStringLiteral("\\clbrdrt") + kBorder +
             QStringLiteral("\\clbrdrr") + kBorder + QStringLiteral("\\clbrdrb") + kBorder +
             QStringLiteral("\\cellx") + QString::number(e);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        r += style + QStringLiteral("\\q") + cells.at(i).align + u' ' + cells.at(i).rtf;
        // Every cell is closed by \cell, and the last one also ends the row with \row. An empty
        // cell list would leave the row unterminated.
        r += i + 1 < cells.size() ? QStringLiteral("\\cell ") : QStringLiteral("\\cell\\row ");
    }
    return r;
}

QString bold(const QString &rtf)
{
    // The braces form an RTF group, so bold ends with the text and bold() and underlined() can be
    // nested in either order.
    return QStringLiteral("{\\b ") + rtf + u'}';
}

QString rtf(const QString &text)
{
    return fsRTFPlain(Value(text));
}

QString hours(double h)
{
    return astrynn(Value(h)).trimmed();
}

QString hhmm(int t)
{
    // Times are integers of the form HHMM: 830 gives 830 / 100 = 8 and 830 % 100 = 30, printed as
    // "08:30". Zero or a negative value means no time and leaves the cell blank, so 0 can't be
    // used to print midnight.
    return t > 0 ? QStringLiteral("%1:%2")
                       .arg(t / 100, 2, 10, QLatin1Char('0'))
                       .arg(t % 100, 2, 10, QLatin1Char('0'))
                 : QString();
}

QString zeitkat(int k)
{
    return bobuchungsfaktoren().getzeitkatbez(k, QStringLiteral("M"));
}

QString underlined(const QString &rtf)
{
    return QStringLiteral("{\\ul ") + rtf + u'}';
}

// Sets a print field on the "bb" object, creating the object on first use. A later call with the
// same field name replaces the earlier text.
void setBb(const char *field, const QString &text)
{
    DataObject &bb = globals().object(QStringLiteral("bb")) ? *globals().object(QStringLiteral("bb"))
                                                            : globals().createObject(QStringLiteral("bb"));
    // setProperty() is tried first; the property is added only when that reports failure.
    if (!bb.setProperty(QString::fromLatin1(field), Value(text)))
        bb.addProperty(QString::fromLatin1(field), Value(text));
}

// Singular for exactly 1, so 0 gives "0 Monate".
QString monate(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" Monat") : QStringLiteral(" Monate"));
}

// Already RTF (\line, \endash) and pure ASCII, so it is inserted without rtf(). It is explanatory
// text only: the number of months printed beside it comes from nfbmonate, not from these ranges.
const QString kLegend =
    QStringLiteral("Bis 14 Tage entspricht 0 Monate\\line 15 \\endash  29 Tage entspricht 1 "
                   "Monat\\line 30 \\endash  44 Tage entspricht 2 Monate\\line Mehr als 45 "
                   "Tage entspricht 3 Monate");

// Shown on every holiday print unless the client group switches it off.
bool feriengebucht(const bovertragsdruck *run)
{
    const QString v =
        run && run->boVBS ? run->boVBS->gruppendrucken(printSettingDefs().feriengebucht) : QString();
    // No run, no boVBS or an empty setting all end up as an empty string, which counts as switched
    // on. Only a non-empty value that istrue() rejects suppresses the block.
    return v.isEmpty() || istrue(Value(v));
}

} // namespace

// Renders the Monday to Friday times of one booking with a weekly total. Besides returning the RTF
// it overwrites the "tab" field on each call, so that field holds the table rendered last.
QString bovertragsbuchungsdaten::getbelegungstabelle(const Buchung &b)
{
    boWeekTimes wt;
    wt.strtotimes(b.zeiten);
    // The sums are formed before adayhour, ngeshour and navghour are read below.
    wt.summinutes();
    // A single day with a second time span is enough to switch the whole table to the seven-column
    // layout, so all rows keep the same columns.
    bool second = false;
    for (int d = 1; d <= 5; ++d)
        second = second || wt.celltime(d, 3) > 0 || wt.celltime(d, 4) > 0;
    static const char *const days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
    const QString stunden = QStringLiteral(" Stunden");
    QString t;
    QList<int> week, sum;
    if (!second) {
        week = {3120, 4420, 5680, 8445};
        // The sum row reuses the last two week edges, so its label spans the day and time columns
        // and the total stands exactly under the daily hours. The wide layout does the same with
        // 7769 and 9550; change both lists together.
        sum = {5680, 8445};
        t += row(week, kNarrow,
                 {{"c", {}}, {"c", QStringLiteral("von")}, {"c", QStringLiteral("bis")}, {"c", {}}});
        for (int d = 1; d <= 5; ++d)
            t += row(week, kNormal,
                     {{"j", QString::fromLatin1(days[d - 1])},
                      {"c", hhmm(wt.celltime(d, 1))},
                      {"c", hhmm(wt.celltime(d, 2))},
                      {"r", hours(wt.adayhour[d]) + stunden}});
    } else {
        week = {2120, 3420, 4680, 5245, 6505, 7769, 9550};
        sum = {7769, 9550};
        t += row(week, kNarrow,
                 {{"c", {}},
                  {"c", QStringLiteral("von")},
                  {"c", QStringLiteral("bis")},
                  {"c", QStringLiteral("und")},
                  {"c", QStringLiteral("von")},
                  {"c", QStringLiteral("bis")},
                  {"c", {}}});
        for (int d = 1; d <= 5; ++d)
            t += row(week, kNormal,
                     {{"j", QString::fromLatin1(days[d - 1])},
                      {"c", hhmm(wt.celltime(d, 1))},
                      {"c", hhmm(wt.celltime(d, 2))},
                      {"c", {}},
                      {"c", hhmm(wt.celltime(d, 3))},
                      {"c", hhmm(wt.celltime(d, 4))},
                      {"r", hours(wt.adayhour[d]) + stunden}});
    }
    t += row(sum, kNormal,
             {{"j", bold(rtf(QStringLiteral("Buchungsstunden wöchentlich")))},
              {"r", hours(wt.ngeshour) + stunden}});
    // A manually set category is printed as agreed, in place of the average calculated from the
    // times.
    if (b.zkmanuell)
        t += row(sum, kNormal,
                 {{"j", bold(QStringLiteral("Vereinbarte Buchungszeitkategorie"))},
                  {"r", bold(rtf(zeitkat(b.zeitkat)) + stunden)}});
    else
        t += row(sum, kNormal,
                 {{"j", bold(rtf(QStringLiteral("Ergibt durchschnittliche tägliche Buchungszeit")))},
                  {"r", astry(Value(wt.navghour)).trimmed() + stunden}});
    t += kReset;
    DataObject &bb = globals().object(QStringLiteral("bb")) ? *globals().object(QStringLiteral("bb"))
                                                            : globals().createObject(QStringLiteral("bb"));
    if (!bb.setProperty(QStringLiteral("tab"), Value(t)))
        bb.addProperty(QStringLiteral("tab"), Value(t));
    return t;
}

// Composes the "buchung" field for one booking and triggers the holiday output. The art "K" marks
// a short-term booking, which uses its own category and may show a number of days; the
// alternatives are considered only for art "0".
void bovertragsbuchungsdaten::setbuchungsinfo(const Buchung &b, int monatszeitkat,
                                              const QList<Buchung> &alternativen)
{
    QString period = bold(detail::germanDate(b.von));
    // Without a valid end date the booking is printed as open-ended, with the start date only.
    if (b.bis.isValid())
        period += QStringLiteral(" bis ") + bold(detail::germanDate(b.bis));
    if (b.art == u"K" && b.butage > 0)
        period += QStringLiteral("  (Buchungsumfang: ") + QString::number(b.butage) +
                  QStringLiteral(" Betriebstage)");
    QString text = kMain +
                   (b.art == u"K" ? QStringLiteral("Kurzzeitbuchung ab ") : QStringLiteral("Buchung ab ")) +
                   period + QStringLiteral("\\par ");
    QString parts;
    bool alt = false;
    if (b.art == u"0") {
        for (const Buchung &a : alternativen) {
            // Alternatives without a positive share are left out and don't count towards alt, so
            // they trigger neither the "Resultierende" wording nor the page break.
            if (a.aprozent <= 0)
                continue;
            alt = true;
            parts += kHeading + QStringLiteral("Alternative Buchungszeiten: (Anteil an Gesamtbuchungszeit ") +
                     QString::number(a.aprozent) + QStringLiteral("%)\\par ") + getbelegungstabelle(a);
        }
    }
    // A short-term booking prints its own category; the others print the one the caller passes in,
    // which is labelled as resulting when alternatives are listed.
    const int k = b.art == u"K" ? b.zeitkat : monatszeitkat;
    text += kAfterHeading + (alt ? QStringLiteral("Resultierende ") : QString()) +
            QStringLiteral("Buchungszeitkategorie: ") + bold(rtf(zeitkat(k)) + QStringLiteral(" Stunden")) +
            QStringLiteral("\\par ");
    // The alternatives in parts were rendered above, so this call comes after them and leaves the
    // main booking's table in "tab". Rendering b first would leave an alternative there.
    // getferienbuchung() may still replace it afterwards.
    text += getbelegungstabelle(b) + parts;
    if (alt)
        text += QStringLiteral("\\page ");
    // Holiday days of years before 2018 belong to the booking itself; later ones have a
    // block of their own over the holiday-booking period.
    const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    // The else branch is also reached for years before 2018 when m_kb is null or has no holiday
    // days, so setferienbuchung() is tried then too.
    if (m_kb && m_kb->nfbtage > 0 && ref.year() < 2018) {
        text += getferienbuchungstabelle(false);
        // With alternatives the page break was already added before the holiday table; without
        // them it follows the table. Either way there is just one.
        if (!alt)
            text += QStringLiteral("\\page ");
        if (feriengebucht(bovdr))
            text += getferiengebucht();
    } else if (setferienbuchung()) {
        getferienbuchung();
    }
    setBb("buchung", text);
}

// Loads the holiday bookings of the contract's child into boKB() and reports whether there are
// any. getferienbuchung() reads what is loaded here, so it has to run after this.
bool bovertragsbuchungsdaten::setferienbuchung()
{
    lisferienbuchung = false;
    if (!bovdr || bovdr->nkindnr <= 0)
        return false;
    const QDate d = bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    boextkindbelegung &k = boKB();
    // Default is the previous calendar year. In mode "B" the months from September on use the
    // current one, so 15 October 2023 gives 2023 and 15 March 2024 also gives 2023: the year in
    // which a period starting in September began.
    int year = d.year() - 1;
    if (cfbmode == u"B" && d.month() > 8)
        ++year;
    k.getbuchungsdaten(year, bovdr->nkindnr, cfbmode, cfbmode, cfbmode);
    lisferienbuchung = k.lferienbuchungen;
    return lisferienbuchung;
}

// Summarises the holiday bookings held by boKB(). The compact form is only returned, for embedding
// in getferienbuchung(); the full form is a framed table that is also stored in "fbtab".
QString bovertragsbuchungsdaten::getferienbuchungstabelle(bool compact)
{
    boextkindbelegung &k = boKB();
    // Groups the bookings by time category before the per-category counts and totals are read
    // below.
    k.getferienbuchungennachzeitkat();
    const QString tage = QString::number(k.nfbtage) + QStringLiteral(" Tage");
    // Already escaped here, so avg must not go through rtf() again further down.
    const QString avg = rtf(zeitkat(k.nfbzeitfaktor));
    if (compact) {
        // Starts without \pard and so continues the paragraph settings the caller has just opened,
        // changing only the spacing.
        QString t = QStringLiteral("\\sb0\\sa120") +
                    bold(QStringLiteral("Summe der Buchungstage: ") + underlined(tage)) +
                    QStringLiteral("\\par ") +
                    bold(rtf(QStringLiteral("durchschnittliche tägliche Buchungszeit")) + u' ' +
                         underlined(avg + QStringLiteral(" Stunden"))) +
                    QStringLiteral("\\par ");
        if (engineopt::flag(opt::fbbelegfoerderinfo, true))
            t += bold(rtf(QStringLiteral("Anzahl der Monate mit erhöhter Förderung:")) + u' ' +
                      underlined(monate(k.nfbmonate))) +
                 QStringLiteral("\\par \\pard\\nowidctlpar\\fs18 ") + kLegend + QStringLiteral("\\par ");
        return t;
    }
    // The three layouts share the edges 5580 and 9550, which keeps rows with two, three and four
    // cells aligned as one table.
    const QList<int> three{1620, 5580, 9550}, four{1620, 5580, 8460, 9550}, two{5580, 9550};
    QString t = QStringLiteral("\\pard\\nowidctlpar\\sb240\\sa120\\fs20 ") +
                rtf(QStringLiteral("Buchung während der")) +
                bold(QStringLiteral(" Schulferien und sonstiger freier Schultage")) +
                QStringLiteral("\\line oder sonstige Kurzzeitbuchungen innerhalb einer Regelbuchung\\par ") +
                kReset;
    t += row(three, kWide,
             {{"c", {}},
              {"c", bold(QStringLiteral("Anzahl der Buchungstage"))},
              {"c", bold(rtf(QStringLiteral("Tägliche Buchungsstunden")))}});
    for (int c = 1; c <= 9; ++c) {
        const int days = k.afb[size_t(c)];
        // Categories without booked days get no row.
        if (days <= 0)
            continue;
        // Kept unescaped because it is used twice: through rtf() in the table row and as plain
        // text in "fbbeschreibung".
        const QString kat = zeitkat(c);
        t += row(three, kNarrow,
                 {{"c", {}},
                  {"c", QString::number(days) + QStringLiteral(" Tage")},
                  {"r", rtf(kat) + QStringLiteral(" Stunden")}});
        setBb("fbbeschreibung", QStringLiteral("Ferienbuchungen mit Zeitkategorie ") + kat +
                                    QStringLiteral(" Stunden für ") + QString::number(days) +
                                    QStringLiteral(" Tage gebucht."));
    }
    t += row(four, kWide,
             {{"j", bold(QStringLiteral("Summe"))},
              {"c", bold(underlined(tage))},
              {"j", bold(rtf(QStringLiteral("Ergibt durchschnittliche tägliche Buchungszeit")))},
              {"c", bold(avg + QStringLiteral("\\line Stunden"))}});
    t += row(two, kNarrow, {{"j", kLegend}, {"j", {}}});
    t += row(two, kWide,
             {{"j", bold(rtf(QStringLiteral("Anzahl der Monate mit erhöhter Förderung")))},
              {"r", bold(underlined(monate(k.nfbmonate)))}});
    t += kReset;
    setBb("fbtab", t);
    return t;
}

QString bovertragsbuchungsdaten::getferiengebucht()
{
    boextkindbelegung &k = boKB();
    QString t = QStringLiteral("\\pard\\nowidctlpar\\sb180\\f0\\fs20 {\\b Anmeldung im Zeitraum der}\\par "
                               "\\pard\\nowidctlpar\\sb80\\tx1985\\tx3969\\tx6379 ");
    // Sets up the holidays before their booking status is queried in the loop.
    k.okj.setferien();
    static const char *const kinds[][2] = {{"S", "Sommerferien"},     {"H", "Herbstferien"},
                                           {"W", "Weihnachtsferien"}, {"F", "Faschingsferien"},
                                           {"O", "Osterferien"},      {"P", "Pfingstferien"}};
    for (const auto &kind : kinds) {
        const int status = k.getferienbuchungsstatus(QString::fromLatin1(kind[0]));
        const QString name = QString::fromLatin1(kind[1]);
        // The mark is character FE (booked) or A8 (not booked) of font \f1, while the names use
        // \f0, so the surrounding document's font table must define both. A status of exactly 1
        // also counts as booked but prints the name in italics.
        t += QStringLiteral("\\f1\\fs24 ") +
             (status > 0 ? QStringLiteral("\\'fe") : QStringLiteral("\\'a8")) +
             QStringLiteral("\\f0\\fs20  ") + (status == 1 ? QStringLiteral("{\\i ") + name + u'}' : name);
        // "F" and "P" end a line, giving four names on the first and two on the second. The three
        // tab stops set above fit the four columns, so reordering or adding entries means
        // adjusting this test and the stops.
        t += kind[0][0] == 'F' || kind[0][0] == 'P' ? QStringLiteral("\\par ") : QStringLiteral("\\tab ");
    }
    return t;
}

// Writes the "ferienbuchung" field: a heading, one section with weekly times per holiday booking,
// then the compact summary. Expects boKB() to have been filled by setferienbuchung().
void bovertragsbuchungsdaten::getferienbuchung()
{
    boextkindbelegung &k = boKB();
    QString t = QStringLiteral("\\pard\\nowidctlpar\\sb180\\sa60\\qj\\fs20 ") +
                rtf(QStringLiteral("Buchung während der")) +
                bold(QStringLiteral(" Schulferien und sonstiger freier Schultage")) +
                QStringLiteral(" oder sonstige Kurzzeitbuchungen innerhalb einer Regelbuchung ") +
                rtf(k.getferienbuchungszeitraum()) + QStringLiteral("\\par ");
    const bool foerderinfo = engineopt::flag(opt::fbbelegfoerderinfo, true);
    const QDate fbEnd = k.dfbbuchungend;
    // Bookings are numbered from 1 and printed from the last to the first.
    for (int i = k.nbuchungen; i >= 1; --i) {
        const QString art = k.getbuchungsart(i);
        if (art != u"F" && art != u"G" && art != u"H")
            continue;
        // Filled by position, so the values must stay in the member order of Buchung.
        Buchung b{art,
                  k.getbuchungsfeld(i, QStringLiteral("Von")).toDate(),
                  k.getbuchungsfeld(i, QStringLiteral("Bis")).toDate(),
                  k.getbuchungsfeld(i, QStringLiteral("Zeiten")).toString(),
                  int(k.getbuchungsfeld(i, QStringLiteral("ZeitKat")).toInt()),
                  istrue(k.getbuchungsfeld(i, QStringLiteral("ZKManuell")))};
        const bool calendarYear = b.von.isValid() && b.bis.isValid() && b.von.month() == 1 &&
                                  b.von.day() == 1 && b.bis.month() == 12 && b.bis.day() == 31;
        // A start from September on belongs to the care year ending the next 31 August: 1
        // September 2022 gives 2023, and 10 January 2023 gives 2023 as well.
        const int careYearEnd = b.von.month() >= 9 ? b.von.year() + 1 : b.von.year();
        const bool careYear =
            cfbmode == u"B" && engineopt::fbbelegoffen() && b.bis == QDate(careYearEnd, 8, 31);
        QString period;
        // A booking that fills its year is shown as open ("ab ...") when no overall end date is
        // set. A calendar-year booking therefore reaches the next branch only with a valid fbEnd:
        // 1 January to 31 December 2022 with an fbEnd of 31 December 2024 is printed as running to
        // the end of 2024. Other bookings show their own dates.
        if (!fbEnd.isValid() && (calendarYear || careYear))
            period = QStringLiteral("ab ") + detail::germanDate(b.von);
        else if (calendarYear && fbEnd.month() == 12 && fbEnd.day() == 31 && fbEnd.year() > b.von.year())
            period = formatZeitraum(b.von, fbEnd);
        else
            period = formatZeitraum(b.von, b.bis);
        // head stays plain text until rtf() escapes it as a whole below, so the category label is
        // added unescaped.
        QString head = QStringLiteral("Ferienbuchung ") + period;
        if (foerderinfo)
            head += QStringLiteral(" - ") + QString::number(k.getbuchungstage(i)) +
                    QStringLiteral(" Buchungstage in der Zeitkategorie ") + zeitkat(b.zeitkat) +
                    QStringLiteral(" Stunden");
        t += kHeading + bold(rtf(head)) + QStringLiteral("\\par ") + getbelegungstabelle(b);
    }
    if (k.nfbtage > 0) {
        t += QStringLiteral("\\pard\\nowidctlpar\\sb0\\sa0\\qj\\par ") + getferienbuchungstabelle(true);
        if (feriengebucht(bovdr))
            t += getferiengebucht();
    }
    setBb("ferienbuchung", t);
}

} // namespace kita
