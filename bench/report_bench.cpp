// A list of 10,000 rows through the report layer into a PDF file, against QPdfWriter
// drawing the same texts at the same places directly: the time per page of both (aim:
// the report layer at most 3 times the direct drawing).
#include "reports/display.h"
#include "reports/engine.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace kita {
namespace {

// Rows are numbered from 1 to kRows in both benchmarks, and the direct one also divides this count
// into pages.
constexpr int kRows = 10000;
// Lowest seconds per page of the runs so far, under "layer" and "direct"; main reads both after
// the benchmarks.
std::map<std::string, double> g_perPage;
// BM_ReportLayer puts its real page count here and BM_DirectPdfWriter derives its rows per page
// from it. The 176 serves when a filter leaves the layer out: (10000 + 175) / 176 gives 57 rows a
// page.
int g_layerPages = 176;

// The column widths add up to 175, the 210 mm of A4 less the margins of 20 and 15.
// BM_DirectPdfWriter repeats the widths in its own array, so a change here needs the same change
// there.
const QByteArray kLayout = R"(<layout kind="list" page="A4" margins="20,15,15,15" size="9">
  <header height="15"><text x="0" y="0" w="120" h="8" size="14" bold="true">{rp.listtitel}</text>
    <text x="130" y="0" w="45" h="6" align="right">Seite {page}</text></header>
  <table>
    <column title="Nr." width="15" field="nr" align="right"/>
    <column title="Name" width="50" field="name"/>
    <column title="Vorname" width="40" field="vorname"/>
    <column title="Ort" width="70" field="ort"/>
  </table>
  <footer height="8"><text x="0" y="2" w="175" h="5">Kita Sonnenschein</text></footer>
</layout>)";

// Row 200 gives "200", "Name 200", "Vorname 6" (200 % 97) and "10200 Musterstadt, Hauptstraße 80".
// Both benchmarks build their texts here, so this cost falls on both sides alike.
QString cell(int row, int col)
{
    switch (col) {
    case 0:
        return QString::number(row);
    case 1:
        return QStringLiteral("Name %1").arg(row);
    case 2:
        return QStringLiteral("Vorname %1").arg(row % 97);
    default:
        return QStringLiteral("%1 Musterstadt, Hauptstraße %2").arg(10000 + row % 9000).arg(row % 120);
    }
}

void BM_ReportLayer(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("liste.lst"));
    QFile f(layout);
    f.open(QIODevice::WriteOnly);
    f.write(kLayout);
    f.close();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto e = makeQtReportEngine();
        const int job = e->jobOpen();
        e->defineVariable(job, QStringLiteral("rp.listtitel"), QStringLiteral("Liste"));
        e->previewSetTempPath(job, dir.path());
        e->printStart(job, ReportEngine::ProjectList, layout, ReportEngine::ToPreview);
        e->print(job);
        static const QString names[] = {QStringLiteral("nr"), QStringLiteral("name"),
                                        QStringLiteral("vorname"), QStringLiteral("ort")};
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < 4; ++c)
                e->defineField(job, names[c], cell(r, c));
            // On PageFull the row is offered again after print, with the fields still defined from
            // above, until it is taken.
            while (e->printFields(job) == ReportEngine::PageFull)
                e->print(job);
        }
        e->printEnd(job);
        ReportDocument doc;
        // The PDF is made from the stored preview, so writing and loading that preview count in
        // the layer's time.
        ReportDocument::load(e->previewFile(job, layout, dir.path()), doc);
        doc.writePdf(dir.filePath(QStringLiteral("a.pdf")));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int pages = int(doc.pages.size());
        g_layerPages = pages;
        state.counters["pages"] = pages;
        auto it = g_perPage.find("layer");
        if (it == g_perPage.end() || s / pages < it->second)
            g_perPage["layer"] = s / pages;
    }
}

void BM_DirectPdfWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPdfWriter w(dir.filePath(QStringLiteral("b.pdf")));
        // At 1200 dots per inch a millimetre is 1200 / 25.4, about 47.2 units.
        w.setResolution(1200);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        QFont font(QStringLiteral("Liberation Sans"));
        // 150 of 1200 dots per inch are 1/8 inch, or 9 points: the layout's size="9".
        font.setPixelSize(150);
        p.setFont(font);
        const double mm = 1200 / 25.4;
        const double widths[] = {15, 50, 40, 70};
        // As many rows on a page as the report layer put there.
        const int perPage = (kRows + g_layerPages - 1) / g_layerPages;
        int pages = 1;
        // The top margin of 15 mm and the header of 15 mm; each later page starts at the same 30
        // mm.
        double y = 15 * mm + 15 * mm;
        for (int r = 1; r <= kRows; ++r) {
            // With 57 rows a page, new pages begin at rows 58, 115 and so on. Without r > 1 the
            // first page would stay empty.
            if ((r - 1) % perPage == 0 && r > 1) {
                w.newPage();
                ++pages;
                y = 30 * mm;
            }
            double x = 20 * mm;
            for (int c = 0; c < 4; ++c) {
                // The text is inset by 1 mm, and the width gives up 2 mm to keep that gap on both
                // sides.
                p.drawText(QRectF(x + mm, y + mm, (widths[c] - 2) * mm, 4 * mm), Qt::TextWordWrap,
                           cell(r, c));
                x += widths[c] * mm;
            }
            y += 5.2 * mm;
        }
        // Ending the painter completes the PDF, so it belongs before the clock is read.
        p.end();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["pages"] = pages;
        auto it = g_perPage.find("direct");
        if (it == g_perPage.end() || s / pages < it->second)
            g_perPage["direct"] = s / pages;
    }
}

// Benchmarks run in the order of registration, and the direct one needs the page count left by the
// layer.
BENCHMARK(BM_ReportLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QGuiApplication is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark left out by a filter reads as 0 here, and the ratio is then printed as 0 if the
    // direct time is the missing one.
    const double layer = kita::g_perPage["layer"], direct = kita::g_perPage["direct"];
    std::printf(
        "report layer: %.2f ms per page, QPdfWriter directly: %.2f ms per page, ratio %.2f (aim <= 3)\n",
        layer * 1000, direct * 1000, direct > 0 ? layer / direct : 0.0);
    return 0;
}
