// Children across facilities counted month by month: by weighting and booking-time
// category, by the state portal's weighting code, and by denomination.

#include "analysis/dioeauswert.h"
#include "kitayear/belegungsdatenreader.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"

namespace kita {

namespace {

// Writes month-by-month counts of children that boextbelegungsdatenreader delivers as tables, with
// months in rows 1 to 12, the average in row 13 and a group of children in each column. The
// function at reads such a table and gives 0 for a cell outside it, so short tables still fill
// every output column. The evaluations by weighting and by denomination write whole columns
// through writegroup and must set m_firstmonth before, because the captions start with that month.
// The evaluation by the portal's code writes averages only. kWeightings feeds both the sheet list
// and the writing, which keeps sheet names and contents together.
double at(const std::vector<std::vector<double>> &a, int row, int col)
{
    return size_t(row) < a.size() && size_t(col) < a[size_t(row)].size() ? a[size_t(row)][size_t(col)] : 0.0;
}

// The sheets of the weightings: its caption, its column of all children of the weighting
// and the weighting code that numbers its category columns.
const struct
{
    const char *sheet, *caption;
    int column, code;
} kWeightings[] = {{"Regelkinder", "Regelkinder", 2, 1},
                   {"Unter3", "Unter 3", 5, 4},
                   {"Schulkinder", "Schulkinder", 3, 2},
                   {"Migration", "Migration", 4, 3},
                   {"Integrativ", "Integrativ", 6, 5}};

} // namespace

// Gives the sheet names for an evaluation's key, "Gesamt" first; an unknown key gives an empty
// list. The names must stay the same as those the evaluations pass to activatesheet.
QStringList dioesheets(const QString &key)
{
    if (key == u"KiBiGGewichtung")
        return {QStringLiteral("Gesamt")};
    if (key != u"Gewichtung" && key != u"GewichtungKJ")
        return {};
    QStringList sheets{QStringLiteral("Gesamt")};
    for (const auto &w : kWeightings)
        sheets << QString::fromLatin1(w.sheet);
    return sheets;
}

// Returns 13 captions: twelve month names cut to three letters, then the average. The months wrap
// around the year: with firstmonth 9 the fifth one is (8 + 4) % 12 + 1 = 1, January. Callers that
// need no average cut the list with mid(0, 12).
QStringList bodioeauswert::monthcaptions(const QString &prefix, int firstmonth)
{
    const QString p = prefix.isEmpty() ? QString() : prefix + u' ';
    QStringList l;
    for (int i = 0; i < 12; ++i)
        l << p + cnmonat((firstmonth - 1 + i) % 12 + 1).left(3);
    return l << p + QStringLiteral("Ø");
}

void bodioeauswert::writegroup(const std::vector<std::vector<double>> &a, int col, const QString &caption)
{
    out.captions(monthcaptions(caption, m_firstmonth));
    for (int row = 1; row <= 13; ++row)
        out.writefield(Value(at(a, row, col)), true, true);
}

// Mode "K" counts a calendar year from January, other modes the Didi year from September. The
// workbook gets one line on "Gesamt" and one on each weighting's sheet; CSV gets everything in a
// single line per facility.
void bodioeauswert::writebdauswert(const QString &mode)
{
    const bool kj = mode == u"K";
    const int year = kj ? dstichtag.year() : getBeginnOfDivaJahr(dstichtag).year();
    const bool csv = out.cexportformat == u"CSV";
    boextbelegungsdatenreader reader;
    reader.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    m_firstmonth = kj ? 1 : 9;
    const auto category = [](int c) { return QStringLiteral("Kat. ") + QString::number(c); };
    runfacilities([&](int running) {
        reader.getkindernachgewichtung(year, mode);
        const auto &k = reader.akinder;
        out.activatesheet(QStringLiteral("Gesamt"));
        out.startline(running);
        filleinrdatenzeile();
        writegroup(k, 1, QStringLiteral("Kinder"));
        // In CSV the totals of the weightings follow further down in the same line, so writing
        // them here too would repeat them.
        if (!csv) {
            out.writefiller();
            for (const auto &w : kWeightings)
                writegroup(k, w.column, QString::fromUtf8(w.caption));
        }
        out.writefiller();
        for (int c = 1; c <= 12; ++c)
            writegroup(k, 6 + c, category(c));
        for (const auto &w : kWeightings) {
            // Without sheets the blocks simply continue the line already open. In the workbook
            // each sheet needs its own line with the facility data again.
            if (!csv) {
                out.activatesheet(QString::fromLatin1(w.sheet));
                out.startline(running);
                filleinrdatenzeile();
            }
            writegroup(k, w.column, QString::fromUtf8(w.caption));
            out.writefiller();
            // Each code owns a block of twelve category columns behind the first six: code 1 has
            // columns 19 to 30, code 5 has 67 to 78. Columns 7 to 18, written above, are the block
            // without a weighting.
            for (int c = 1; c <= 12; ++c)
                writegroup(k, 6 + 12 * w.code + c, category(c));
        }
        out.endline();
    });
}

// Writes one line per facility with captions and values in pairs, averages only, so m_firstmonth
// plays no part here.
void bodioeauswert::writekibiggewauswert()
{
    // The extended Didi year (September to December of the year after) whose months 5 to 16
    // are the January to December after the September the Didi year begins in.
    const int year = getBeginnOfDivaJahr(dstichtag).year();
    boextbelegungsdatenreader reader;
    reader.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 5;
    out.nstartcol = 2;
    runfacilities([&](int running) {
        reader.getkindernachkibiggewichtung(year, QStringLiteral("V"));
        // The averages of the booking-time categories 1 to 9 of a group of children.
        auto average = [&](const std::vector<std::vector<double>> &a, int firstColumn, const QString &group) {
            for (int c = 1; c <= 9; ++c) {
                out.caption(group + QStringLiteral(" Kat. ") + QString::number(c));
                out.writefield(Value(at(a, 13, firstColumn + c)), true, true);
            }
        };
        const auto weighting = [](int g) { return QStringLiteral("Gewichtung ") + QString::number(g); };
        out.activatesheet(QStringLiteral("Gesamt"));
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        // azgkinder holds twelve columns per weighting code from 0 on, of which nine are used:
        // code 5 with category 9 is column 69. The codes 2, 5 and 8 stand before their sum, the
        // other seven before theirs.
        for (int g : {2, 5, 8})
            average(reader.azgkinder, 12 * g, weighting(g));
        // The sums come from akinder with other offsets: 24 to 32 for under three, 36 to 44 for
        // the rest, 12 to 20 for all children.
        average(reader.akinder, 23, QStringLiteral("Unter 3 gesamt"));
        out.writefiller();
        for (int g : {0, 1, 3, 4, 6, 7, 9})
            average(reader.azgkinder, 12 * g, weighting(g));
        average(reader.akinder, 35, QStringLiteral("Übrige gesamt"));
        out.writefiller();
        average(reader.akinder, 11, QStringLiteral("Alle Kinder"));
        out.endline();
    });
}

void bodioeauswert::writekonfessauswert()
{
    const int year = getBeginnOfDivaJahr(dstichtag).year();
    boextbelegungsdatenreader reader;
    reader.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    // The member may still hold the first month of another evaluation, so it is set before
    // writegroup builds captions from it.
    m_firstmonth = 9;
    runfacilities([&](int running) {
        reader.getkindernachkonfession(year);
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        // The order is that of the reader's columns: the text at index c - 1 heads column c, so
        // neither may be changed alone.
        const char *const groups[] = {"Kinder", "röm.-kath.",   "evang.",
                                      "andere", "keine Kirche", "ohne Angabe"};
        for (int c = 1; c <= 6; ++c)
            writegroup(reader.akinder, c, QString::fromUtf8(groups[c - 1]));
        out.endline();
    });
}

} // namespace kita
