// The funding variants opened from the overview: which commands a year offers, the
// district figures with weighting 5.5 beside the standard ones, the factor 4.5 + X with
// the employer's gross, and the Art. 24 funding of a small facility.
#include "analysis/forms/analysisinstall.h"
#include "analysis/forms/foerdervarianten.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/smextanalyse.h"
#include "analysisfixture.h"
#include "data/catalogue.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStandardItemModel>
#include <string_view>
#include <vector>

namespace kita::test {
namespace {

// A figure of the grid as a number ("1.234,56").
double num(QString text)
{
    // Dropping the thousands dots before turning the comma into a point matters: "1.234,56"
    // becomes "1234.56", while the reverse order would also delete the new decimal point. The
    // parameter is taken by value because it is edited in place. Text that is no number, such as
    // "--" or an empty cell, comes back as 0.
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

// Fixture for the tests that reach a variant through the overview. Screens are opened by name
// through the registry and then picked out of the application's widgets by their class, so a test
// sees the same objects a click would bring up. Options, table contents and user rights are set
// before open(), so that a newly built overview reads them.
class Variants : public AnalysisFacility
{
protected:
    // The base fixture is set up first; the form classes must be in the factory before open() can
    // ask the registry for one by name. The user's region is remembered here because currentUser()
    // outlives a single test and one test overwrites it.
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        region = currentUser().cdioezese;
    }
    // A message that no test announced with expectMessage() fails the test here, with its text in
    // the output. Pending events are processed after closing, so that the screens finish their
    // work before the next test starts.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        registry.closeallforms();
        QApplication::processEvents();
        currentUser().cdioezese = region;
    }
    // Children 1..n integrative, those up to marked with the district's mark.
    void integrative(int n, int marked = 0)
    {
        // Both flags are recomputed for every row, so a call replaces the previous state instead
        // of adding to it. integrative(3, 2) makes children 1 to 3 integrative and marks 1 and 2,
        // and integrative(0) clears both flags everywhere.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET behindert = (kindnr <= ?), fbezirk = "
                                             "(kindnr <= ?)"),
                              {qint64(n), qint64(marked)}))
            << db().lastError().toStdString();
    }
    // Earlier screens are closed first, so that the overview returned is built from the data and
    // options set just before the call. The result is null when no overview came up, which callers
    // check before using it.
    frmasanalyse *open()
    {
        registry.closeallforms();
        QApplication::processEvents();
        registry.doform(QStringLiteral("frmAsAnalyse"));
        QApplication::processEvents();
        return find<frmasanalyse>();
    }
    // Returns the first widget of the class, hidden ones included, in no guaranteed order. It is
    // therefore only unambiguous while a single screen of that class exists.
    template <class T> static T *find()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<T *>(w))
                return f;
        return nullptr;
    }
    // A button that does not exist counts as not offered, just like a hidden one. isVisibleTo()
    // asks whether the button would show together with the form, so the answer does not depend on
    // the form itself being on screen.
    static bool offered(frmasanalyse *f, const char *name)
    {
        auto *b = control<xbutton>(f, QString::fromLatin1(name));
        return b && b->isVisibleTo(f);
    }
    // The texts of one grid row, indexed by column from 0, where column 0 holds the month or the
    // caption of the averages row.
    static QStringList row(const xctgrid *g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->cell(r, c);
        return out;
    }
    // Reads the name of the style stored with the cell, not the colours it is painted in. The cell
    // must have an item in the model, since the pointer is used unchecked.
    static QString style(const xctgrid *g, int r, int c)
    {
        return g->model()->item(r, c)->data(AnalyseStyleRole).toString();
    }
    FormFactory factory;
    // Declared after the factory because it takes the factory's address: members are built in this
    // order and destroyed in reverse, so the registry never outlives what it points to.
    FormsRegistry registry{&factory};
    QString region;
};

// Each case sets the number of integrative children, the district option and the user's region,
// then opens a fresh overview and looks at which buttons it shows.
TEST_F(Variants, TheYearOffersTheVariantsItsIntegrativeChildrenAndItsDistrictAllow)
{
    struct Case
    {
        // Inputs first, then the expected visibility of the two buttons: factor45 for cmdFaktor45,
        // district for cmdBezirk.
        int integ;
        const char *bezirk;
        const char *region;
        bool factor45, district;
    };
    // The factor button appears with 3 integrative children but not with 0, 1 or 2. The district
    // button needs at least one, and here OB has none even with 3. SW has none for a user of
    // region F, whereas the print and export tests below use SW with the user's own region and do
    // open the district screen.
    const Case cases[] = {
        {0, "MF", "", false, false}, {1, "MF", "", false, true}, {3, "MF", "", true, true},
        {3, "SW", "F", true, false}, {3, "OB", "", true, false}, {2, "NB", "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.integ) + " " + c.bezirk + " " + c.region);
        integrative(c.integ);
        ctx.setOption(QStringLiteral("bezirk"), QString::fromLatin1(c.bezirk));
        currentUser().cdioezese = QString::fromLatin1(c.region);
        // Opened anew in every round, after the option and the region are set, so that no button
        // state is carried over from the case before.
        frmasanalyse *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(offered(f, "cmdFaktor45"), c.factor45);
        EXPECT_EQ(offered(f, "cmdBezirk"), c.district);
        // 60 children: no month of a small facility.
        EXPECT_FALSE(offered(f, "cmdLandkita"));
    }
}

// Compares the January row of the district screen with the same row of the overview it was opened
// from, then checks the averages row and what happens to the screen when the overview closes.
TEST_F(Variants, TheDistrictScreenSetsWeightingFiveAndAHalfBesideTheOverviewsFigures)
{
    // Three integrative children, two of them with the district's mark.
    integrative(3, 2);
    ctx.setOption(QStringLiteral("bezirk"), QStringLiteral("OF"));
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    const xctgrid *std = f->smanalyse->ctgAbr;
    // A copy of the texts taken before the district screen opens. It serves as the reference for
    // the standard columns and, at the end, as proof that the overview's grid did not change.
    const QStringList jan = row(std, 0);
    clickButton(f, QStringLiteral("cmdBezirk"));
    auto *d = find<frmasanalysebezirk>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Analyse "));
    // The same object, not an equal one: the district screen works directly on the overview's
    // data, which is why it must not stay open once the overview is gone.
    EXPECT_EQ(d->bostdada, f->boADA.get());
    EXPECT_EQ(d->lblJahr->text(), QStringLiteral("2025"));
    const xctgrid *g = d->smanalyse->ctgAbr;
    // Column 0 with the months is left out, so entry 0 of this list belongs to grid column 1.
    const QStringList headers = [&] {
        QStringList h;
        for (int c = 1; c < g->model()->columnCount(); ++c)
            h << g->model()->headerData(c, Qt::Horizontal).toString();
        return h;
    }();
    EXPECT_EQ(headers,
              QStringList({"Kinder", "integ.", "BuStd", "BuStdGew", "Bu.Gew (5,5)", "ArbStd", "ArbStdFK",
                           "MindStdFK", "Mi.Std. (5,5)", "AS", "AS (5,5)", "FKQ", "FKQ (5,5)", "Förderung"}));
    ASSERT_EQ(g->model()->rowCount(), std->model()->rowCount());
    const QStringList d1 = row(g, 0);
    // The standard columns are the overview's.
    EXPECT_EQ(d1.at(0), jan.at(0));
    EXPECT_EQ(d1.at(1), jan.at(1));
    EXPECT_EQ(d1.at(2), QStringLiteral("3"));
    // The column numbers differ because the overview has a share column at index 3 that the
    // district table lacks, while the district table puts a (5,5) column beside each standard
    // figure. Weighted hours are thus 4 here and 5 there, the staffing key 10 here and 11 there,
    // and the minimum skilled hours happen to be 8 in both.
    EXPECT_EQ(d1.at(4), jan.at(5));
    EXPECT_EQ(d1.at(8), jan.at(8));
    EXPECT_EQ(d1.at(10), jan.at(11));
    // The two marked children weigh 5.5 instead of 4.5: one more than each's hours a day.
    const double stdHours = num(d1.at(4)), hours55 = num(d1.at(5));
    // Each marked child is booked 5 hours, so the difference is 2 x 5 x (5.5 - 4.5) = 10. The
    // third integrative child has no mark and keeps 4.5; counting it as well would give 15. The
    // tolerance allows for figures read back from formatted grid text.
    EXPECT_NEAR(hours55 - stdHours, 2 * 5.0, 0.01) << d1.join(u' ').toStdString();
    // More weighted booking hours spread over the same working hours give a higher staffing key,
    // so the 5.5 column must exceed the standard one.
    EXPECT_GT(num(d1.at(11)), num(d1.at(10)));
    // The averages row: no verdict, the sum style.
    const int avg = 12;
    EXPECT_EQ(g->cell(avg, 0), QStringLiteral("Mittelwerte"));
    EXPECT_EQ(g->cell(avg, 14), QString());
    EXPECT_EQ(style(g, avg, 1), QStringLiteral("SUM"));
    // The overview's data is lent, not recomputed.
    EXPECT_EQ(row(std, 0), jan);
    // Closing the overview closes the screen that works on its data.
    const QPointer<frmasanalysebezirk> screen(d);
    clickButton(f, QStringLiteral("cmdCancel"));
    // Widgets released with deleteLater() are not necessarily destroyed by processEvents() alone,
    // so their deferred deletions are sent explicitly first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(!screen || !screen->isVisible());
}

// The two calculations are inverses of each other: factor to gross and gross to factor. The test
// runs them in a circle from 10 and back to 10, with the refusals of missing or too large input
// around it.
TEST_F(Variants, FactorFourPointFivePlusXAndTheEmployersGrossFollowEachOther)
{
    // Three integrative children are what makes the overview offer cmdFaktor45.
    integrative(3);
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdFaktor45"));
    auto *x = find<frmasanalyse45plusx>();
    ASSERT_NE(x, nullptr);
    const xctgrid *g = x->smanalyse->ctgAbr;
    EXPECT_EQ(g->model()->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Plus X"));
    EXPECT_EQ(g->model()->headerData(15, Qt::Horizontal).toString(), QStringLiteral("Förd. incl. X"));
    // This field stays hidden until a factor has been worked out from the employer's gross;
    // further down it is expected to show.
    EXPECT_FALSE(x->txtBZFaktor->isVisibleTo(x));
    // Factor 4.5: no additional funding yet.
    EXPECT_EQ(num(g->cell(0, 14)), 0.0);

    // Both fields still hold their starting state, so each button must refuse with its own
    // message: the first lacks a gross, the second a factor above 4.5. An expectation has to be
    // registered before the click that raises the message.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Wert für das Arbeitgeberbrutto an!"));
    clickButton(x, QStringLiteral("cmdFaktorBerechnen"));
    prompter.expectMessage(
        QStringLiteral("Bitte geben Sie für den Faktor 4,5 + X einen Wert größer 4,5 und kleiner 10 an."));
    clickButton(x, QStringLiteral("cmdAGBBerechnen"));
    EXPECT_TRUE(prompter.pending().isEmpty());

    // A factor of exactly 10: the gross it covers, then that gross gives 10 back.
    typeInto(x, QStringLiteral("txtFaktor45"), QStringLiteral("10,00"));
    // The upper bound is inclusive: 10,00 is taken and yields an additional amount, while 10,01 is
    // refused at the end of the test.
    EXPECT_EQ(x->nfaktor45, 10.0);
    EXPECT_GT(num(g->cell(0, 14)), 0.0);
    clickButton(x, QStringLiteral("cmdAGBBerechnen"));
    const double gross = x->txtArbeitgeberbrutto->value().toDouble();
    // The field must show what the data object computes for factor 10, to within half a cent, as a
    // rounding to two decimals allows.
    EXPECT_NEAR(gross, x->boada->getfaktor45agb(10.0), 0.005);
    EXPECT_GT(gross, 0.0);
    // Back to the starting factor, so that a 10 seen after the next click can only come from the
    // calculation and not from the value typed before.
    typeInto(x, QStringLiteral("txtFaktor45"), QStringLiteral("4,50"));
    ASSERT_EQ(x->nfaktor45, 4.5);
    // The fixture employs an additional staff member: no message.
    clickButton(x, QStringLiteral("cmdFaktorBerechnen"));
    // The way back starts from the amount in the gross field, so the factor is compared with a
    // small tolerance rather than exactly.
    EXPECT_NEAR(x->nfaktor45, 10.0, 0.01);
    EXPECT_TRUE(x->txtBZFaktor->isVisibleTo(x));
    EXPECT_TRUE(x->txtFaktor45->font().bold());
    typeInto(x, QStringLiteral("txtFaktor45"), QStringLiteral("10,01"));
    // A part of the message is enough for the match; this is the end of the text expected in full
    // above.
    prompter.expectMessage(QStringLiteral("kleiner 10 an."));
    clickButton(x, QStringLiteral("cmdAGBBerechnen"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The overview keeps its own factor and data.
    EXPECT_EQ(f->boADA->bd->nfoerderfaktor45, 4.5);
}

// Runs the Art. 24 screen for two facility types on either side of their limits, recomputes each
// month's verdict from the data objects and compares it with the grid. A last pass repeats the
// opening for a user who may not see amounts.
TEST_F(Variants, ASmallFacilityCanBeFundedAsIfItCaredForFictitiousChildren)
{
    struct Case
    {
        // The facility type, the number of active children, the fictitious number the grid should
        // show, and whether the screen is offered at all.
        const char *einrart;
        qint64 children;
        const char *fictitious;
        bool small;
    };
    // The limit itself is already too many: with type N, 21 children are small and count as 22,
    // but 22 children are not. Type K has the limit 25, so 24 children count as 25. A very small
    // group is raised to the lower step instead, 8 children to 10.
    const Case cases[] = {
        {"N", 21, "22", true}, {"N", 22, "", false}, {"K", 24, "25", true}, {"K", 8, "10", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.einrart) + " " + std::to_string(c.children));
        ctx.setOption(QStringLiteral("einrart"), QString::fromLatin1(c.einrart));
        // Sets the status of every child in both directions, so a later case can have more
        // children than the one before, as from 22 to 24.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET status = CASE WHEN kindnr <= ? THEN '+' "
                                             "ELSE '-' END"),
                              {c.children}));
        frmasanalyse *f = open();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(offered(f, "cmdLandkita"), c.small);
        // Without the button there is no screen to examine.
        if (!c.small)
            continue;
        clickButton(f, QStringLiteral("cmdLandkita"));
        auto *l = find<frmasanalyselandkita>();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->boada, f->boADA.get());
        const QString n = QString::fromLatin1(*c.einrart == 'N' ? "22" : "25");
        EXPECT_EQ(l->lblBereich->text(), QStringLiteral("Didi im ländlichen Raum (nur bei weniger als ") + n +
                                             QStringLiteral(" Kinder)"));
        EXPECT_TRUE(l->lblFormel->text().startsWith(n + QStringLiteral(" (10) Kinder x Basiswert")));
        const xctgrid *g = l->smanalyse->ctgAbr;
        ASSERT_EQ(g->model()->rowCount(), 13);
        // Both references point into objects of the open screen and overview, so they hold only
        // until the next open() closes them.
        const boabrechnungsdatenprovider &dp = *l->boada->DP;
        const bofoerderdaten &fd = *l->smanalyse->bofd;
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            // The data counts months from September of the Didi year as 1, so January in row 0 is
            // month 5 and December in row 11 is month 16.
            const int m = r + 5;
            EXPECT_EQ(g->cell(r, 2), QString::fromLatin1(c.fictitious));
            EXPECT_EQ(style(g, r, 1), QStringLiteral("LAND"));
            // "möglich" exactly when the month keeps the limits and its regular verdict is "JA".
            const bool possible = !(dp.getasland(m, QStringLiteral("N")).toDouble() >
                                    l->boada->obf->getminasofkitajahr(2024, true)) &&
                                  dp.getfkqland(m, QStringLiteral("N")).toDouble() >= 50.0 &&
                                  g->cell(r, 13) == u"JA";
            EXPECT_EQ(g->cell(r, 10), possible ? QStringLiteral("möglich") : QStringLiteral("nicht möglich"));
            const double land = fd.getfoerderunglandbasis(m, QStringLiteral("N")).toDouble();
            const double regular = fd.getfoerderungbasis(m, QStringLiteral("N")).toDouble();
            // Column 16 shows the better of the two amounts, and its style tells which one won. On
            // a tie the regular funding is named, since only a strictly higher Art. 24 amount
            // counts.
            EXPECT_EQ(style(g, r, 16), land > regular ? QStringLiteral("LAND") : QStringLiteral("REGEL"));
            EXPECT_EQ(style(g, r, 14), QStringLiteral("REGEL"));
        }
        EXPECT_EQ(g->cell(12, 0), QStringLiteral("Mittelwerte"));
        // In the last row the verdict column carries the caption for the amounts beside it, and an
        // average of fictitious children is not shown.
        EXPECT_EQ(g->cell(12, 10), QStringLiteral("Summe:"));
        EXPECT_EQ(g->cell(12, 2), QString());
        EXPECT_EQ(style(g, 12, 5), QStringLiteral("SUM"));
    }
    // Without the right to see amounts every amount reads "--"; the verdicts stay.
    xuser &u = currentUser();
    const QString keptPerms = u.cperms;
    u.cperms = QStringLiteral("analyse:1");
    // The rights are changed before opening. The database still holds the last case, type K with 8
    // children, so the Art. 24 button is there to click.
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdLandkita"));
    auto *l = find<frmasanalyselandkita>();
    ASSERT_NE(l, nullptr);
    const xctgrid *g = l->smanalyse->ctgAbr;
    // Amount and bonus for Art. 24 (11, 12), for the regular funding (14, 15) and for the better
    // of both (16, 17), in January and in the sums row.
    for (int r : {0, 12})
        for (int c : {11, 12, 14, 15, 16, 17})
            EXPECT_EQ(g->cell(r, c), QStringLiteral("--")) << r << " " << c;
    EXPECT_NE(g->cell(0, 10), QStringLiteral("--"));
    // TearDown puts back only the region, so the permissions are restored here.
    u.cperms = keptPerms;
}

// Sends the print output of all three variants to PDF files instead of a preview, then looks for
// typical words in the text extracted from them.
TEST_F(Variants, EachVariantPrintsItsTableThroughTheReportEngine)
{
    // Together with district SW and the 24 active children set below, three marked integrative
    // children make one overview offer all three variants.
    integrative(3, 3);
    ctx.setOption(QStringLiteral("bezirk"), QStringLiteral("SW"));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.kind SET status = CASE WHEN kindnr <= 24 THEN '+' ELSE '-' END")));
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    // The hook is shared by the whole program and the replacement refers to local variables of
    // this test, so the previous one is kept and put back once the printing is done.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        // The number of files so far names the next one, so variant0 to variant2 follow the order
        // of the commands below.
        const QString pdf = dir.path() + QStringLiteral("/variant%1.pdf").arg(pdfs.size());
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    for (const char *cmd : {"cmdFaktor45", "cmdBezirk", "cmdLandkita"}) {
        SCOPED_TRACE(cmd);
        clickButton(f, QString::fromLatin1(cmd));
        xform *screen = nullptr;
        // The screen is recognised as the visible form other than the overview. That works only
        // because each round closes its screen and lets the deletion run before the next one
        // opens.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *x = qobject_cast<xform *>(w); x && x != f && x->isVisible())
                screen = x;
        ASSERT_NE(screen, nullptr);
        clickButton(screen, QStringLiteral("cmdPrint"));
        clickButton(screen, QStringLiteral("cmdClose"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    reportsHooks().preview = preview;
    // Checked before indexing: a command that printed nothing would leave the list short and shift
    // the files against the expected texts.
    ASSERT_EQ(pdfs.size(), 3);
    const auto text = [](const QString &pdf) {
        QProcess p;
        // Needs the pdftotext program on the search path. The option -layout keeps table columns
        // side by side and the final "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The table's words as the narrow page leaves them whole.
    const char *const expected[][4] = {
        {"Förderung mit Gewichtungsfaktor 4,5 + X 2025", "Berechnung mit Faktor 4,5", "Plus", "Janua"},
        {"Bezirksförderung mit Gewichtungsfaktor 4,5 + 1 2025", "Bezirk: Schwaben", "(5,5)", "191,5"},
        {"Alternative Förderung nach Art. 24 (BayKiBiG) 2025", "Didi im ländlichen Raum", "fikt.", "Std."},
    };
    // Files and expected texts pair up by position. The 191,5 in the district's row is January's
    // weighted booking hours, 124 + 3 x 5 x 4.5.
    for (int i = 0; i < 3; ++i) {
        const QString t = text(pdfs[i]);
        for (const char *e : expected[i])
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    }
}

// Exports each variant into a workbook made from a template built here, and compares the cells
// with figures calculated by hand.
TEST_F(Variants, EachVariantExportsItsTableToTheAnalysisWorkbook)
{
    integrative(3, 3);
    ctx.setOption(QStringLiteral("bezirk"), QStringLiteral("SW"));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.kind SET status = CASE WHEN kindnr <= 24 THEN '+' ELSE '-' END")));
    // All paths lead into the test's own directory, and the folders are created beforehand so that
    // the template and the exported files have somewhere to go.
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp/"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls")));
    {
        // The analysis workbook: one sheet "Analyse".
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        const QString b = dir.path() + QStringLiteral("/blank.xlsx");
        ASSERT_TRUE(blank.savedocument(b));
        // The template is a blank workbook taken apart and zipped again with only its sheet
        // renamed. The order of the names matters: index 2 must remain xl/workbook.xml, because
        // that part carries the sheet name replaced below.
        QList<ZipPart> parts;
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    // The facility's name for the sheet's head.
    registerUserTables();
    // The table is created from its catalogue definition only where it does not exist yet. The row
    // inserted next supplies the head line: "Kita" and "Sonne" appear as "Einrichtung: Kita
    // Sonne".
    if (!db().tableExists(QStringLiteral("sysman"), QString::fromLatin1(Session::kSystemSchema))) {
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysman")),
                                           QString::fromLatin1(Session::kSystemSchema)));
    }
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.sysman (mannr, id, name, name2) VALUES (1, 'K01', 'Kita', 'Sonne')")));
    QStringList opened;
    // Records the file name instead of starting an office program, and reports success. It refers
    // to the local list, which is why the opener is reset at the end of the test.
    xoffice::setOpener([&](const QString &, const QString &file, const QString &) {
        opened << file;
        return true;
    });
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // The sheet as the variant's layout gives it, worked out by hand for January 2025 of
    // the fixture: 24 children counted (20 booked 5 hours a day, 4 booked 6), the first
    // three integrative: 124 booking hours, weighted 124 + 3 x 5 x 3.5 = 176.5 with 4.5
    // and 124 + 3 x 5 x 4.5 = 191.5 with 5.5. Twelve months and the averages row fill
    // rows 7 to 19, so the creation line sits in row 13 + 9 = 22.
    struct Cell
    {
        int row, col;
        const char *text;
    };
    struct Case
    {
        const char *cmd;
        std::vector<Cell> head;  // every filled cell of rows 1 to 5
        std::vector<Cell> table; // cells of rows 6 on
    };
    // Numbers are expected with a point, as the workbook stores them, where the printed page shows
    // a comma. In the district sheet cell 19,15 is empty because its averages row has no verdict,
    // while the other two carry "Summe:" there in their verdict column.
    const Case cases[] = {
        {"cmdFaktor45",
         {{1, 1, "Einrichtung: Kita Sonne"},
          {3, 1, "Analyse - Förderung mit Gewichtungsfaktor 4,5 + X für das Kalenderjahr 2025"},
          {4, 1, "Berechnung mit Faktor 4,5"}},
         {{6, 2, "Kinder"},
          {6, 3, "integ."},
          {6, 4, "%>3 Std"},
          {6, 5, "BuStd"},
          {6, 6, "BuStdGew"},
          {6, 7, "ArbStd"},
          {6, 8, "ArbStdFK"},
          {6, 9, "MindStdFK"},
          {6, 10, "FK +/-"},
          {6, 11, "FKQ"},
          {6, 12, "AS"},
          {6, 13, "Förderung"},
          {6, 14, "vorauss. Förd."},
          {6, 15, "Plus X"},
          {6, 16, "Förd. incl. X"},
          {7, 1, "Januar"},
          {7, 2, "24"},
          {7, 3, "3"},
          {7, 5, "124"},
          {7, 6, "176.5"},
          {7, 13, "JA"},
          {19, 1, "Mittelwerte"},
          {19, 13, "Summe:"},
          {22, 1, "Erstellt: 20.03.2025"},
          {21, 15, ""}}},
        {"cmdBezirk",
         {{1, 1, "Einrichtung: Kita Sonne"},
          {3, 1, "Analyse - Bezirksförderung mit Gewichtungsfaktor 4,5 + 1 für das Kalenderjahr 2025"},
          {4, 1, "Bezirk: Schwaben"}},
         {{6, 2, "Kinder"},
          {6, 3, "integ."},
          {6, 4, "BuStd"},
          {6, 5, "BuStdGew"},
          {6, 6, "Bu.Gew (5,5)"},
          {6, 7, "ArbStd"},
          {6, 8, "ArbStdFK"},
          {6, 9, "MindStdFK"},
          {6, 10, "Mi.Std. (5,5)"},
          {6, 11, "AS"},
          {6, 12, "AS (5,5)"},
          {6, 13, "FKQ"},
          {6, 14, "FKQ (5,5)"},
          {6, 15, "Förderung"},
          {7, 1, "Januar"},
          {7, 2, "24"},
          {7, 3, "3"},
          {7, 4, "124"},
          {7, 5, "176.5"},
          {7, 6, "191.5"},
          {7, 15, "JA"},
          {19, 1, "Mittelwerte"},
          {19, 15, ""},
          {22, 1, "Erstellt: 20.03.2025"},
          {21, 15, ""}}},
        {"cmdLandkita",
         {{1, 1, "Einrichtung: Kita Sonne"},
          {3, 1, "Analyse - Alternative Förderung nach Art. 24 (BayKiBiG) für das Kalenderjahr 2025"},
          {4, 1, "Didi im ländlichen Raum (nur bei weniger als 25 Kinder)"},
          {5, 12, "Förderung nach Art 24"},
          {5, 15, "Regelförderung"}},
         {{6, 2, "Kinder"},
          {6, 3, "fikt. Ki."},
          {6, 4, "Ds. BZ"},
          {6, 5, "BuStdGew"},
          {6, 6, "ArbStd"},
          {6, 7, "ArbStdFK"},
          {6, 8, "MindStdFK"},
          {6, 9, "AS"},
          {6, 10, "FKQ"},
          {6, 11, "Förderung?"},
          {6, 12, "Betrag"},
          {6, 13, "Q-Bonus"},
          {6, 14, "Förderung?"},
          {6, 15, "Betrag"},
          {6, 16, "Q-Bonus"},
          {6, 17, "Opt. Förderung"},
          {6, 18, "Opt. Q-Bonus"},
          {7, 1, "Januar"},
          {7, 2, "24"},
          {7, 3, "25"},
          {7, 5, "176.5"},
          {7, 14, "JA"},
          {19, 1, "Mittelwerte"},
          {19, 11, "Summe:"},
          {22, 1, "Erstellt: 20.03.2025"},
          {21, 15, ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        clickButton(f, QString::fromLatin1(c.cmd));
        xform *screen = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *x = qobject_cast<xform *>(w); x && x != f && x->isVisible())
                screen = x;
        ASSERT_NE(screen, nullptr);
        // Remembered so that the check after the click proves exactly one file was opened per
        // export, which also makes opened.last() the file of this variant.
        const qsizetype before = opened.size();
        prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
        // The district and Art. 24 screens also export on a right click of "Drucken".
        if (std::string_view(c.cmd) == "cmdFaktor45")
            clickButton(screen, QStringLiteral("cmdExcel"));
        else
            QTest::mouseClick(button(screen, QStringLiteral("cmdPrint")), Qt::RightButton);
        QApplication::processEvents();
        EXPECT_TRUE(prompter.pending().isEmpty());
        ASSERT_EQ(opened.size(), before + 1);
        const XlsxSheet sheet = readXlsxSheet(opened.last(), QStringLiteral("Analyse"));
        QStringList head, expectedHead;
        // Gathers each filled cell of the head with its position, so a stray extra entry fails the
        // comparison just as a missing one does. From row 6 on only the listed cells are compared.
        for (int r = 1; r <= 5; ++r)
            for (int col = 1; col <= 30; ++col)
                if (!sheet.cell(r, col).isEmpty())
                    head << QStringLiteral("%1,%2 %3").arg(r).arg(col).arg(sheet.cell(r, col));
        for (const Cell &e : c.head)
            expectedHead << QStringLiteral("%1,%2 %3").arg(e.row).arg(e.col).arg(QString::fromUtf8(e.text));
        EXPECT_EQ(head, expectedHead);
        for (const Cell &e : c.table)
            EXPECT_EQ(sheet.cell(e.row, e.col), QString::fromUtf8(e.text)) << e.row << "," << e.col;
        clickButton(screen, QStringLiteral("cmdClose"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The opener set above must not be called after this test, since the list it writes to ends
    // here.
    xoffice::setOpener({});
}

} // namespace
} // namespace kita::test
