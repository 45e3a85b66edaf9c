// Children across facilities counted month by month: by weighting and booking-time
// category, by the state portal's weighting code, and by denomination.

#include "analysis/dioeauswert.h"
#include "kitayear/belegungsdatenreader.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"

namespace kita {

namespace {

double at(const std::vector<std::vector<double>> &a, int row, int col)
{
    return size_t(row) < a.size() && size_t(col) < a[size_t(row)].size() ? a[size_t(row)][size_t(col)] : 0.0;
}

} // namespace

void bodioeauswert::writegroup(const std::vector<std::vector<double>> &a, int col)
{
    for (int row = 1; row <= 13; ++row)
        out.writefield(Value(at(a, row, col)), true, true);
}

void bodioeauswert::writebdauswert(const QString &mode)
{
    const bool kj = mode == u"K";
    const int year = kj ? dstichtag.year() : getBeginnOfDivaJahr(dstichtag).year();
    const bool csv = out.cexportformat == u"CSV";
    boextbelegungsdatenreader reader;
    reader.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    // The sheets of the weightings: its column of all children of the weighting and the
    // weighting code that numbers its category columns.
    const struct
    {
        const char *sheet;
        int column, code;
    } weightings[] = {{"Regelkinder", 2, 1},
                      {"Unter3", 5, 4},
                      {"Schulkinder", 3, 2},
                      {"Migration", 4, 3},
                      {"Integrativ", 6, 5}};
    runfacilities([&](int running) {
        reader.getkindernachgewichtung(year, mode);
        const auto &k = reader.akinder;
        out.activatesheet(QStringLiteral("Gesamt"));
        out.startline(running);
        filleinrdatenzeile();
        writegroup(k, 1);
        if (!csv) {
            out.writefiller();
            for (const auto &w : weightings)
                writegroup(k, w.column);
        }
        out.writefiller();
        for (int c = 1; c <= 12; ++c)
            writegroup(k, 6 + c);
        for (const auto &w : weightings) {
            if (!csv) {
                out.activatesheet(QString::fromLatin1(w.sheet));
                out.startline(running);
                filleinrdatenzeile();
            }
            writegroup(k, w.column);
            out.writefiller();
            for (int c = 1; c <= 12; ++c)
                writegroup(k, 6 + 12 * w.code + c);
        }
        out.endline();
    });
}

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
        auto average = [&](const std::vector<std::vector<double>> &a, int firstColumn) {
            for (int c = 1; c <= 9; ++c)
                out.writefield(Value(at(a, 13, firstColumn + c)), true, true);
        };
        out.activatesheet(QStringLiteral("Gesamt"));
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        for (int g : {2, 5, 8})
            average(reader.azgkinder, 12 * g);
        average(reader.akinder, 23);
        out.writefiller();
        for (int g : {0, 1, 3, 4, 6, 7, 9})
            average(reader.azgkinder, 12 * g);
        average(reader.akinder, 35);
        out.writefiller();
        average(reader.akinder, 11);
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
    runfacilities([&](int running) {
        reader.getkindernachkonfession(year);
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        for (int c = 1; c <= 6; ++c)
            writegroup(reader.akinder, c);
        out.endline();
    });
}

} // namespace kita
