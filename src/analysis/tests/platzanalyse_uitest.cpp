// The place lists of the settlement overview: the place utilisation by kind of place
// and the children counts for the pay grouping of the management, from figures handed
// over as they stand and from a year loaded when opened by name, then printed.
#include "analysis/forms/analysisforms.h"
#include "analysis/forms/platzanalyseforms.h"
#include "data/clientschema.h"
#include "kitayear/belegungsdaten.h"
#include "occupancy/tests/occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"

#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

class PlaceLists : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // The client record with its licensed places.
        exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, name TEXT, name2 TEXT, "
                 "plallg NUMERIC, plregel NUMERIC, plinteg NUMERIC, plschueler NUMERIC, "
                 "pludrei NUMERIC, einrart TEXT)"),
             {});
        exec(QStringLiteral(
                 "INSERT INTO sys.sysman (mannr, id, name, name2, plallg, plregel, plinteg, plschueler, "
                 "pludrei, einrart) VALUES (1, 'K01', 'Kita Sonne', 'Augsburg', 0, 0, 0, 0, 0, '')"),
             {});
        registerAnalysisForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override { formsRegistry().setFactory(saved); }

    void setPlaces(int regular, int under3)
    {
        exec(QStringLiteral("UPDATE sys.sysman SET plallg = 0, plregel = ?, plinteg = 0, plschueler = 0, "
                            "pludrei = ? WHERE mannr = 1"),
             {regular, under3});
    }
    // Figures of 16 data months laid out for the mode, without children.
    static std::unique_ptr<boextbelegungsdaten> figures(const QString &mode)
    {
        auto d = std::make_unique<boextbelegungsdaten>();
        d->nabrjahr = 2023;
        d->cmode = mode;
        d->nabrmonate = 16;
        d->resetdata();
        return d;
    }
    static QStringList line(const xctgrid *g, int row)
    {
        QStringList cells;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            cells << g->cell(row, c);
        return cells;
    }
    // Opens the named list as the registry runs it and hands it to act before closing it.
    void openByName(const QString &name, const QList<Value> &params,
                    const std::function<void(frmplatzlistbase *)> &act)
    {
        bool seen = false;
        whenModal([&](QWidget *w) {
            auto *f = dynamic_cast<frmplatzlistbase *>(w);
            if (!f)
                f = w->findChild<frmplatzlistbase *>();
            if (f) {
                seen = true;
                act(f);
            }
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        formsRegistry().doform(name, params);
        EXPECT_TRUE(seen) << name.toStdString();
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(PlaceLists, UtilisationListsTheFirstTwelveDataMonthsByKindOfPlace)
{
    // Data month 1: 12 kindergarten children and a shared kindergarten place, 3 under-three
    // places (a crèche-age child with two), a school child, an integrative child; month 2
    // nothing at all.
    const struct
    {
        const char *mode;
        int regular, under3;
        QStringList first, second;
        const char *lastMonth;
    } cases[] = {
        {"B",
         30,
         10,
         {"September", "13,5", "2", "1", "1", "16,5", "40", "41,25%"},
         {"Oktober", "0", "0", "0", "0", "0", "40", "%"},
         "August"},
        // Calendar-year figures still run from September of the Didi year.
        {"K",
         30,
         10,
         {"September", "13,5", "2", "1", "1", "16,5", "40", "41,25%"},
         {"Oktober", "0", "0", "0", "0", "0", "40", "%"},
         "August"},
        // Without licensed places no utilisation is shown; mode E runs from May.
        {"E",
         0,
         0,
         {"Mai", "13,5", "2", "1", "1", "16,5", "0", ""},
         {"Juni", "0", "0", "0", "0", "0", "0", ""},
         "April"},
    };
    for (const auto &c : cases) {
        setPlaces(c.regular, c.under3);
        auto d = figures(QString::fromLatin1(c.mode));
        for (int i = 0; i < 12; ++i)
            d->addkindplatz(1, 1, QString());
        d->addkindplatz(1, 0.5, QStringLiteral("T"));
        d->addkindplatz(1, 2, QStringLiteral("U"));
        d->addkindplatz(1, 1, QStringLiteral("B"));
        d->addkindplatz(1, 1, QStringLiteral("S"));
        frmshowplatzanalyse f(d.get());
        ASSERT_TRUE(f.Init());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Übersicht zur Platzauslastung"));
        const QStandardItemModel *m = f.ctgAbr->model();
        ASSERT_EQ(m->rowCount(), 12) << c.mode;
        QStringList heads;
        for (int i = 0; i < m->columnCount(); ++i)
            heads << m->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(heads, (QStringList{"Monat", "Kiga-Plätze", "Krippenpl.", "Schulkinder", "Ingerativ",
                                      "Plätze ges.", "Plätze lt. BE", "Auslastung"}));
        // The integrative kindergarten child counts in its kind of place and as integrative.
        EXPECT_EQ(line(f.ctgAbr, 0), c.first) << c.mode;
        EXPECT_EQ(line(f.ctgAbr, 1), c.second) << c.mode;
        EXPECT_EQ(f.ctgAbr->cell(11, 0), QString::fromUtf8(c.lastMonth)) << c.mode;
    }
}

// Licensed places that cannot be read are no facility without places: the reader tells the
// failure once and the list shows no months with 0 places.
TEST_F(PlaceLists, UnreadPlacesListNoUtilisation)
{
    setPlaces(30, 10);
    auto d = figures(QStringLiteral("B"));
    d->addkindplatz(1, 1, QString());
    frmshowplatzanalyse f(d.get());
    const qsizetype before = prompter.messages().size();
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        UnreadableColumn refused(currentSession()->sqlite().handle(), "sysman", "plinteg");
        ASSERT_TRUE(f.Init());
    }
    EXPECT_EQ(f.ctgAbr->model()->rowCount(), 0);
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
}

TEST_F(PlaceLists, GroupingCountsPlacesWithTwoForUnderThreeAndThreeForIntegrative)
{
    const struct
    {
        const char *mode;
        const char *firstMonth, *lastMonth;
    } cases[] = {{"B", "Januar", "Dezember"}, {"E", "September", "August"}};
    for (const auto &c : cases) {
        auto d = figures(QString::fromLatin1(c.mode));
        // Data month 5: 10 regular children, one sharing a place, 2 under three, one
        // integrative; month 16: one regular child; the other months are empty.
        for (int i = 0; i < 9; ++i)
            d->addkindplatzeingruppierung(5, 1, QStringLiteral("R"));
        d->addkindplatzeingruppierung(5, 0.5, QStringLiteral("R"));
        d->addkindplatzeingruppierung(5, 1, QStringLiteral("U"));
        d->addkindplatzeingruppierung(5, 1, QStringLiteral("U"));
        d->addkindplatzeingruppierung(5, 1, QStringLiteral("I"));
        d->addkindplatzeingruppierung(16, 1, QStringLiteral("R"));
        d->addkindplatzeingruppierung(4, 5, QStringLiteral("R")); // before the shown year
        frmshowplaetzeeingruppierung f(d.get(), 2023);
        ASSERT_TRUE(f.Init());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Gleichzeitig betreute Kinder 2024"));
        ASSERT_EQ(f.ctgAbr->listcount(), 13);
        EXPECT_EQ(line(f.ctgAbr, 0), (QStringList{QString::fromUtf8(c.firstMonth), "9,5", "2", "1", "16,5"}))
            << c.mode;
        EXPECT_EQ(line(f.ctgAbr, 1)[4], QStringLiteral("0"));
        EXPECT_EQ(line(f.ctgAbr, 11), (QStringList{QString::fromUtf8(c.lastMonth), "1", "0", "0", "1"}))
            << c.mode;
        // (16.5 + 1) / 12, the empty months included.
        EXPECT_EQ(line(f.ctgAbr, 12), (QStringList{"Jahresdurchschnitt", "", "", "", "1,46"})) << c.mode;
        const QList<QLabel *> notes = f.findChildren<QLabel *>();
        QStringList texts;
        for (const QLabel *l : notes)
            texts << l->text();
        EXPECT_TRUE(
            texts.contains(QStringLiteral("U3-Kinder werden in der Summe mit jeweils 2 Plätzen gezählt.")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Integrative Kinder werden mit 3 Plätzen gezählt.")));
    }
}

TEST_F(PlaceLists, OpenedByNameTheListsShowTheFacilitysYearAndPrint)
{
    // 60 kindergarten children all year, one of them integrative; 64 licensed places.
    setPlaces(64, 0);
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        const QString pdf = dir.filePath(QStringLiteral("list%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    openByName(QStringLiteral("frmshowplatzanalyse"), {2024, QStringLiteral("B")}, [&](frmplatzlistbase *f) {
        EXPECT_EQ(line(f->ctgAbr, 0), (QStringList{"September", "60", "0", "0", "1", "60", "64", "93,75%"}));
        EXPECT_EQ(line(f->ctgAbr, 11)[0], QStringLiteral("August"));
        EXPECT_TRUE(renderPng(f, QStringLiteral("analysis_placeutilisation")));
        QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
    });
    openByName(QStringLiteral("frmshowplaetzeeingruppierung"), {2024, QStringLiteral("B")},
               [&](frmplatzlistbase *f) {
                   EXPECT_EQ(f->windowTitle(), QStringLiteral("Gleichzeitig betreute Kinder 2025"));
                   EXPECT_EQ(line(f->ctgAbr, 0), (QStringList{"Januar", "59", "0", "1", "62"}));
                   EXPECT_EQ(line(f->ctgAbr, 12)[4], QStringLiteral("62"));
                   QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
               });
    reportsHooks().preview = preview;
    ASSERT_EQ(pdfs.size(), 2);
    const auto text = [](const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString first = text(pdfs[0]), second = text(pdfs[1]);
    for (const char *t : {"Übersicht zur Platzauslastung", "Plätze lt. BE", "September", "93,75%", "August"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(t))) << t << "\n" << first.toStdString();
    for (const char *t : {"Auswertung Kinderzahlen für Eingruppierung Didi-Leitung", "Regelkinder",
                          "Dezember", "Jahresdurchschnitt", "62"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(t))) << t << "\n" << second.toStdString();
}

} // namespace
} // namespace kita::test
