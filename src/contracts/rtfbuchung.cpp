#include "contracts/vertragsbuchungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/weektimes.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/moneytext.h"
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

struct Cell
{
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
    for (int e : edges)
        r += QStringLiteral("\\clvertalc\\clbrdrl") + kBorder + QStringLiteral("\\clbrdrt") + kBorder +
             QStringLiteral("\\clbrdrr") + kBorder + QStringLiteral("\\clbrdrb") + kBorder +
             QStringLiteral("\\cellx") + QString::number(e);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        r += style + QStringLiteral("\\q") + cells.at(i).align + u' ' + cells.at(i).rtf;
        r += i + 1 < cells.size() ? QStringLiteral("\\cell ") : QStringLiteral("\\cell\\row ");
    }
    return r;
}

QString bold(const QString &rtf)
{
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
    return t > 0 ? QStringLiteral("%1:%2")
                       .arg(t / 100, 2, 10, QLatin1Char('0'))
                       .arg(t % 100, 2, 10, QLatin1Char('0'))
                 : QString();
}

QString zeitkat(int k)
{
    return bobuchungsfaktoren().getzeitkatbez(k, QStringLiteral("M"));
}

} // namespace

QString bovertragsbuchungsdaten::getbelegungstabelle(const Buchung &b)
{
    boWeekTimes wt;
    wt.strtotimes(b.zeiten);
    wt.summinutes();
    bool second = false;
    for (int d = 1; d <= 5; ++d)
        second = second || wt.celltime(d, 3) > 0 || wt.celltime(d, 4) > 0;
    static const char *const days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"};
    const QString stunden = QStringLiteral(" Stunden");
    QString t;
    QList<int> week, sum;
    if (!second) {
        week = {3120, 4420, 5680, 8445};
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

void bovertragsbuchungsdaten::setbuchungsinfo(const Buchung &b, int monatszeitkat,
                                              const QList<Buchung> &alternativen)
{
    QString period = bold(detail::germanDate(b.von));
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
            if (a.aprozent <= 0)
                continue;
            alt = true;
            parts += kHeading + QStringLiteral("Alternative Buchungszeiten: (Anteil an Gesamtbuchungszeit ") +
                     QString::number(a.aprozent) + QStringLiteral("%)\\par ") + getbelegungstabelle(a);
        }
    }
    const int k = b.art == u"K" ? b.zeitkat : monatszeitkat;
    text += kAfterHeading + (alt ? QStringLiteral("Resultierende ") : QString()) +
            QStringLiteral("Buchungszeitkategorie: ") + bold(rtf(zeitkat(k)) + QStringLiteral(" Stunden")) +
            QStringLiteral("\\par ");
    text += getbelegungstabelle(b) + parts;
    if (alt)
        text += QStringLiteral("\\page ");
    DataObject &bb = *globals().object(QStringLiteral("bb"));
    if (!bb.setProperty(QStringLiteral("buchung"), Value(text)))
        bb.addProperty(QStringLiteral("buchung"), Value(text));
}

} // namespace kita
