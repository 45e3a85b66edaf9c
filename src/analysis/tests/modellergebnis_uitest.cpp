// The overview and the fee results of an analysis model against a year worked by hand: a
// planned model of 2024/25 without actual figures, three children typed into the grid,
// one skilled staff member of 39 hours and a fee table typed into its boxes.
//
// Worked by hand (Didi year 2024/25, base value 1.458,98 until December and 1.521,62
// from January, quality bonus 76,65 and 79,94, expansion factor 0,368 and 0,288):
//   child 1 "6 r z": 6 hours, regular (weighting 1,0, time factor 1,5), fee subsidy
//   child 2 "8 u":   8 hours, under three (2,0 and 2,0)
//   child 3 "4 s":   4 hours, school child (1,2 and 1,0)
//   booking hours 6 + 8 + 4 = 18, weighted 6 + 16 + 4,8 = 26,8
//   minimum staff hours 26,8 x 5 / 11 = 12,18, skilled 12,18 x 0,5 = 6,09
//   staffing key 26,8 / (39 / 5) = 3,44
//   funding factor 1,5 + 4,0 + 1,2 = 6,7: 1.458,98 x 6,7 / 6 = 1.629,19 (Sept. to Dec.),
//     1.521,62 x 6,7 / 6 = 1.699,14 (Jan. to Aug.), the year 20.109,92
//   quality bonus 1.629,19 x 76,65 / (2 x 1.458,98) = 42,80, and 44,63
//   under-three supplement 1.458,98 x 0,3 / 12 = 36,47, and 38,04
//   federal funds (1.458,98 x 2,0 x 0,368 / 12) x 4 + (1.521,62 x 2,0 x 0,288 / 12) x 8 = 942,24
//   small facility (3 children below 25): the one regular child's 6 hours give the time
//     factor 1,5 for 10 fictitious children: 1.458,98 x 15 / 6 = 3.647,45, and 3.804,05
//   fees: 120,00 (6 hours) + 150,00 (8 hours) + 90,00 (4 hours) = 360,00 a month
// Then child 3 is booked 6 hours in January: 20 booking hours, 29,2 weighted, funding
// factor 7,3 (1.851,30), fees 390,00.
#include "analysis/analyseabrechnung.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "modelgridsteps.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/emform.h"
#include "ui/forms/grids.h"
#include "users/xuser.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// One row as worked by hand: the month texts of September to December, of January to
// August, and the year column.
struct Line
{
    const char *label, *sepdec, *janaug, *year;
};

const Line kOverview[] = {
    {"Kinder", "", "", ""},
    {"- Regelkinder", "1", "1", ""},
    {"- Schulkinder", "1", "1", ""},
    {"- Migration", "0", "0", ""},
    {"- Krippenk. od. unter drei", "1", "1", ""},
    {"- Behindert", "0", "0", ""},
    {"Kinder gesamt", "3", "3", "3"},
    {"", "", "", ""},
    {"Buchungen", "", "", ""},
    {"Buchungsstunden", "18,00", "18,00", "18,00"},
    {"Buchungsstunden gew.", "26,80", "26,80", "26,80"},
    {"", "", "", ""},
    {"Personal", "", "", ""},
    {"Arbeitsstunden gesamt", "39,00", "39,00", "39,00"},
    {"MinStd. paed. Personal", "12,18", "12,18", "12,18"},
    {"paed. Personal +/-", "26,82", "26,82", "26,82"},
    {"Std. Fachkräfte", "39,00", "39,00", "39,00"},
    {"MinStd. Fachkräfte", "6,09", "6,09", "6,09"},
    {"Fachkräfte +/-", "32,91", "32,91", "32,91"},
    {"", "", "", ""},
    {"Anstellungsschlüssel", "3,44", "3,44", "3,44"},
    {"min. Anstellungsschlüssel", "11,00", "11,00", ""},
    {"", "", "", ""},
    {"Förderung (BayKiBiG)", "1.629,19", "1.699,14", "20.109,92"},
    {"- davon Regelkinder", "1.629,19", "1.699,14", "20.109,92"},
    {"Zusatzförderung U3", "36,47", "38,04", "450,22"},
    {"Qualitätsbonus", "42,80", "44,63", "528,24"},
    {"Förderung gesamt", "1.708,47", "1.781,81", "21.088,38"},
    {"Summe Förderanspruch", "", "", "21.088,38"},
    {"Zuschuss Bundesmittel", "", "", "942,24"},
    {"ggf. Förderung (Art. 24)", "3.647,45", "3.804,05", "45.022,20"},
    {"Qualitätsbonus (Art. 24)", "95,81", "99,93", "1.182,68"},
    {"", "", "", ""},
    {"Elternbeitragszuschuss", "100,00", "100,00", "1.200,00"},
};

const Line kFees[] = {
    {"Elternb. (Hochrechnung)", "360,00", "360,00", "4.320,00"},
    {"- Regelkinder", "360,00", "360,00", "4.320,00"},
    {"- Krippenkinder", "", "", ""},
    {"- Schulkinder", "", "", ""},
    {"", "", "", ""},
    // The model has no actual figures, so no projection of the real fee agreements.
    {"Elternbeiträge", "", "", ""},
    {"- Regelkinder", "", "", ""},
    {"- Kinder unter 3", "", "", ""},
    {"- Schulkinder", "", "", ""},
};

// The cells that child 3's January booking of 6 hours changes: (label, column, text).
struct Change
{
    const char *label;
    int column;
    const char *text;
};

const Change kAfterEdit[] = {
    {"Buchungsstunden", 5, "20,00"},
    {"Buchungsstunden", 13, "18,17"},
    {"Buchungsstunden gew.", 5, "29,20"},
    {"Buchungsstunden gew.", 13, "27,00"},
    {"MinStd. paed. Personal", 5, "13,27"},
    {"MinStd. paed. Personal", 13, "12,27"},
    {"paed. Personal +/-", 5, "25,73"},
    {"paed. Personal +/-", 13, "26,73"},
    {"MinStd. Fachkräfte", 5, "6,64"},
    {"MinStd. Fachkräfte", 13, "6,14"},
    {"Fachkräfte +/-", 5, "32,36"},
    {"Fachkräfte +/-", 13, "32,86"},
    {"Anstellungsschlüssel", 5, "3,74"},
    {"Anstellungsschlüssel", 13, "3,46"},
    {"Förderung (BayKiBiG)", 5, "1.851,30"},
    {"Förderung (BayKiBiG)", 13, "20.262,08"},
    {"Qualitätsbonus", 5, "48,63"},
    {"Qualitätsbonus", 13, "532,24"},
    {"Förderung gesamt", 5, "1.937,97"},
    {"Förderung gesamt", 13, "21.244,54"},
    {"Summe Förderanspruch", 13, "21.244,54"},
    // Unchanged: the children counts and the small-facility funding of the regular child.
    {"Kinder gesamt", 5, "3"},
    {"ggf. Förderung (Art. 24)", 5, "3.804,05"},
    {"Buchungsstunden", 6, "18,00"},
};

class ModelResults : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    static QStringList labels(const xctgrid *g)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->cell(r, 0);
        return out;
    }
    // The grid holds exactly the lines, in their order.
    template <size_t N> static void expectLines(const xctgrid *g, const Line (&lines)[N])
    {
        QStringList want;
        for (const Line &l : lines)
            want << QString::fromUtf8(l.label);
        ASSERT_EQ(labels(g), want);
        for (int r = 0; r < int(N); ++r) {
            const Line &l = lines[r];
            for (int m = 1; m <= 12; ++m)
                EXPECT_EQ(g->cell(r, m), QString::fromUtf8(m <= 4 ? l.sepdec : l.janaug))
                    << l.label << " month " << m;
            EXPECT_EQ(g->cell(r, 13), QString::fromUtf8(l.year)) << l.label << " year";
        }
    }
    // The planned year: three children typed into the children grid, a skilled staff
    // member of 39 hours on the model's staff lines and three amounts of the fee table.
    void planYear(QWidget *w)
    {
        xemform *form = dynamic_cast<xemform *>(w);
        for (QWidget *c : w->findChildren<QWidget *>())
            if (!form)
                form = dynamic_cast<xemform *>(c);
        ASSERT_NE(form, nullptr);
        auto *editor = static_cast<emanalyse *>(form->em());
        AnalysisStaffLine staff;
        staff.name = QStringLiteral("Fachkraft");
        staff.quali = QString(12, u'F');
        staff.hours.fill(39.0);
        staff.mabid = 1;
        staff.status = QStringLiteral("N");
        editor->boANA->apersonal << staff;

        showPage(w, QStringLiteral("Kinder und Buchungen"));
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        const QStringList bookings{QStringLiteral("6 r z"), QStringLiteral("8 u"), QStringLiteral("4 s")};
        for (int k = 0; k < 3; ++k) {
            rightClick(button(w, QStringLiteral("Kind(er) hinzufügen")));
            typeEditor(ki->ctGrid, QStringLiteral("Plankind %1").arg(k + 1));
            for (int m = 1; m <= 12; ++m)
                typeCell(ki, k, m, bookings.at(k));
        }
        ASSERT_EQ(ki->model()->rowCount(), 3);
        EXPECT_EQ(ki->cell(0, 12), QStringLiteral("6 R z"));
        EXPECT_EQ(ki->cell(1, 1), QStringLiteral("8 U"));

        showPage(w, QStringLiteral("Elternbeiträge"));
        typeInto(w, QStringLiteral("txtBeitrag5_1"), QStringLiteral("120"));
        typeInto(w, QStringLiteral("txtBeitrag7_1"), QStringLiteral("150"));
        typeInto(w, QStringLiteral("txtBeitrag3_1"), QStringLiteral("90"));
    }
    QString exportTo(QWidget *w, const QString &folder)
    {
        prompter.allowMessages(true);
        prompter.expectFolder(QStringLiteral("Verzeichnis"), folder);
        prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
        clickButton(w, QStringLiteral("cmdExport"));
        prompter.allowMessages(false);
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        return files.size() == 1 ? QDir(folder).filePath(files.at(0)) : QString();
    }
    void openNewModel(const std::function<void(QWidget *)> &act)
    {
        bool seen = false;
        whenModal([&](QWidget *w) {
            act(w);
            seen = true;
            prompter.expectChoice(QStringLiteral("Änderungen speichern"), QStringLiteral("N"));
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        formsRegistry().doform(QStringLiteral("demanalyse"),
                               {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
        EXPECT_TRUE(seen);
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(ModelResults, OverviewAndFeeResultsEqualTheYearWorkedByHandAndFollowAnEdit)
{
    QTemporaryDir out;
    openNewModel([&](QWidget *w) {
        auto *pages = control<QTabWidget>(w, QStringLiteral("pgfAnalyse"));
        EXPECT_EQ(pages->tabText(0), QStringLiteral("Analysemodell - Übersicht"));
        planYear(w);
        auto *ana = control<xctgrid>(w, QStringLiteral("ctgANA"));
        auto *kb = control<xctgrid>(w, QStringLiteral("ctgKB"));
        ASSERT_TRUE(ana && kb);
        // The fee results follow each amount typed into the fee table at once.
        expectLines(kb, kFees);
        EXPECT_TRUE(button(w, QStringLiteral("Elternbeiträge ermitteln"))->isEnabled());

        showPage(w, QStringLiteral("Analysemodell - Übersicht"));
        EXPECT_EQ(ana->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sept."));
        EXPECT_EQ(ana->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Durchschnitt"));
        expectLines(ana, kOverview);
        // Colours: a staffing key within the minimum and a surplus of hours are green.
        const auto styleOf = [&](const char *label, int column) {
            return ana->model()
                ->item(rowOf(ana, QString::fromUtf8(label)), column)
                ->data(Qt::UserRole + 40)
                .toInt();
        };
        EXPECT_EQ(styleOf("Anstellungsschlüssel", 1), 2);
        EXPECT_EQ(styleOf("Anstellungsschlüssel", 13), 2);
        EXPECT_EQ(styleOf("paed. Personal +/-", 13), 2);
        EXPECT_EQ(styleOf("Kinder", 1), 4);

        // Child 3 gets 6 hours in January, typed into its cell.
        showPage(w, QStringLiteral("Kinder und Buchungen"));
        typeCell(control<xctgrid>(w, QStringLiteral("ctgKi")), 2, 5, QStringLiteral("6 s"));
        showPage(w, QStringLiteral("Analysemodell - Übersicht"));
        for (const Change &c : kAfterEdit)
            EXPECT_EQ(ana->cell(rowOf(ana, QString::fromUtf8(c.label)), c.column), QString::fromUtf8(c.text))
                << c.label << " column " << c.column;
        showPage(w, QStringLiteral("Elternbeiträge"));
        EXPECT_EQ(kb->cell(0, 5), QStringLiteral("390,00"));
        EXPECT_EQ(kb->cell(0, 6), QStringLiteral("360,00"));
        EXPECT_EQ(kb->cell(0, 13), QStringLiteral("4.350,00"));

        // The workbook's first and fourth sheets as the grids show them.
        const QString file = exportTo(w, out.path());
        ASSERT_FALSE(file.isEmpty());
        const XlsxSheet overview = readXlsxSheet(file, QStringLiteral("Analyse"));
        EXPECT_EQ(overview.cell(3, 1), QStringLiteral("Analysemodell - Übersicht"));
        EXPECT_EQ(overview.cell(6, 14), QStringLiteral("Durchschnitt"));
        EXPECT_EQ(overview.cell(7, 1), QStringLiteral("Kinder"));
        const int funding = 7 + rowOf(ana, QStringLiteral("Förderung (BayKiBiG)"));
        EXPECT_EQ(overview.cell(funding, 1), QStringLiteral("Förderung (BayKiBiG)"));
        EXPECT_EQ(overview.cell(funding, 6), QStringLiteral("1851.3"));
        const XlsxSheet fees = readXlsxSheet(file, QStringLiteral("Elternbeiträge"));
        EXPECT_EQ(fees.cell(3, 1), QStringLiteral("Analysemodell - Elternbeiträge"));
        EXPECT_EQ(fees.row(6),
                  QStringLiteral("|Sept.|Okt.|Nov.|Dez.|Jan.|Feb.|März|Apr.|Mai|Juni|Juli|Aug.|Summe"));
        EXPECT_EQ(fees.row(7),
                  QStringLiteral("Elternb. (Hochrechnung)|360|360|360|360|390|360|360|360|360|360|360|"
                                 "360|4350"));
        EXPECT_EQ(fees.cell(9, 1), QStringLiteral("- Krippenkinder"));
        EXPECT_EQ(fees.cell(9, 2), QString());
        EXPECT_EQ(fees.cell(12, 1), QStringLiteral("Elternbeiträge"));

        // LibreOffice opens the workbook; every sheet is converted, each to a file of its own.
        // LibreOffice belongs to the machine the tests run on: without it the test fails.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        ASSERT_FALSE(soffice.isEmpty()) << "soffice (LibreOffice) is not installed";
        {
            QProcess lo;
            lo.start(soffice,
                     {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/lo"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral(
                          "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                      QStringLiteral("--outdir"), out.path() + QStringLiteral("/conv"), file});
            ASSERT_TRUE(lo.waitForFinished(120000));
            const auto sheetText = [&](const QString &sheet) {
                QFile csv(out.path() + QStringLiteral("/conv/") + QFileInfo(file).completeBaseName() +
                          QLatin1Char('-') + sheet + QStringLiteral(".csv"));
                return csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll()) : QString();
            };
            const QString overviewText = sheetText(QStringLiteral("Analyse"));
            EXPECT_TRUE(overviewText.contains(QStringLiteral("Analysemodell - Übersicht")))
                << QDir(out.path() + QStringLiteral("/conv")).entryList().join(u' ').toStdString();
            EXPECT_TRUE(overviewText.contains(QStringLiteral("Förderung (BayKiBiG)")));
            EXPECT_TRUE(sheetText(QStringLiteral("Elternbeiträge"))
                            .contains(QStringLiteral("Elternb. (Hochrechnung),360,360,360,360,390")));
        }

        // A protected model does not compute its projection again.
        const qint64 me = currentUser().nusernr;
        currentUser().nusernr = 5;
        auto *chk = control<QCheckBox>(w, QStringLiteral("chkGeschuetzt"));
        QTest::mouseClick(chk, Qt::LeftButton);
        EXPECT_TRUE(chk->isChecked());
        currentUser().nusernr = me;
        EXPECT_FALSE(button(w, QStringLiteral("Elternbeiträge ermitteln"))->isEnabled());
    });
}

// Which rows a year shows: the area split, the total and the fee subsidy from 2014, the
// quality bonus from 2012, the small-facility staffing key until 2012 (in 2012 for the
// first four months only: 10 fictitious children x 6 hours / (39 / 5) = 7,69).
TEST_F(ModelResults, EachYearShowsTheRowsOfItsRules)
{
    const struct
    {
        int year;
        QStringList shown, hidden;
        const char *art24First, *art24May;
    } years[] = {
        {2013,
         {QStringLiteral("Qualitätsbonus"), QStringLiteral("ggf. Förderung (Art. 24)")},
         {QStringLiteral("- davon Regelkinder"), QStringLiteral("Förderung gesamt"),
          QStringLiteral("Summe Förderanspruch"), QStringLiteral("Elternbeitragszuschuss"),
          QStringLiteral("Anst.-Schl. (Art. 24)")},
         nullptr,
         nullptr},
        {2012, {QStringLiteral("Qualitätsbonus"), QStringLiteral("Anst.-Schl. (Art. 24)")}, {}, "7,69", ""},
        {2011, {QStringLiteral("Anst.-Schl. (Art. 24)")}, {QStringLiteral("Qualitätsbonus")}, "7,69", "7,69"},
    };
    for (const auto &y : years) {
        SCOPED_TRACE(y.year);
        whenModal([&](QWidget *w) {
            planYear(w);
            showPage(w, QStringLiteral("Analysemodell - Übersicht"));
            auto *ana = control<xctgrid>(w, QStringLiteral("ctgANA"));
            const QStringList rows = labels(ana);
            for (const QString &l : y.shown)
                EXPECT_TRUE(rows.contains(l)) << l.toStdString();
            for (const QString &l : y.hidden)
                EXPECT_FALSE(rows.contains(l)) << l.toStdString();
            if (y.art24First) {
                const int r = rowOf(ana, QStringLiteral("Anst.-Schl. (Art. 24)"));
                EXPECT_EQ(ana->cell(r, 1), QString::fromLatin1(y.art24First));
                EXPECT_EQ(ana->cell(r, 9), QString::fromLatin1(y.art24May));
            }
            prompter.expectChoice(QStringLiteral("Änderungen speichern"), QStringLiteral("N"));
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        formsRegistry().doform(QStringLiteral("demanalyse"), {Value(QStringLiteral("~NEW~")),
                                                              Value(QStringLiteral("%1#T##B").arg(y.year))});
    }
}

TEST_F(ModelResults, WithoutTheAmountsRightNeitherGridNorWorkbookShowsFundingOrFees)
{
    const QString perms = currentUser().cperms;
    currentUser().cperms = QStringLiteral("analyse:1");
    QTemporaryDir out;
    openNewModel([&](QWidget *w) {
        planYear(w);
        auto *ana = control<xctgrid>(w, QStringLiteral("ctgANA"));
        auto *kb = control<xctgrid>(w, QStringLiteral("ctgKB"));
        showPage(w, QStringLiteral("Analysemodell - Übersicht"));
        // Children, hours and the staffing key are no amounts; they stay.
        const QStringList shown = labels(ana);
        EXPECT_TRUE(shown.contains(QStringLiteral("Anstellungsschlüssel")));
        for (const QString &amount :
             {QStringLiteral("Förderung (BayKiBiG)"), QStringLiteral("Qualitätsbonus"),
              QStringLiteral("Summe Förderanspruch"), QStringLiteral("Elternbeitragszuschuss"),
              QStringLiteral("ggf. Förderung (Art. 24)")})
            EXPECT_FALSE(shown.contains(amount)) << amount.toStdString();
        showPage(w, QStringLiteral("Elternbeiträge"));
        EXPECT_EQ(kb->model()->rowCount(), 0);
        EXPECT_TRUE(kb->isHidden());
        EXPECT_TRUE(button(w, QStringLiteral("Elternbeiträge ermitteln"))->isHidden());

        const QString file = exportTo(w, out.path());
        ASSERT_FALSE(file.isEmpty());
        const XlsxSheet overview = readXlsxSheet(file, QStringLiteral("Analyse"));
        for (int r = 7; r < 7 + ana->model()->rowCount() + 5; ++r)
            EXPECT_FALSE(overview.cell(r, 1).startsWith(QStringLiteral("Förderung"))) << r;
        const XlsxSheet fees = readXlsxSheet(file, QStringLiteral("Elternbeiträge"));
        EXPECT_EQ(fees.cell(3, 1), QStringLiteral("Analysemodell - Elternbeiträge"));
        EXPECT_EQ(fees.row(7), QString());
    });
    currentUser().cperms = perms;
}

} // namespace
} // namespace kita::test
