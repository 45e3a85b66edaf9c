// The staffing-key overview worked as a user does: opened by the toolbar's name, the
// calendar year of today in the grid, the year's funding claim, the switch to the Didi
// year, and the raised factor for integrative children.
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisinstall.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/smextanalyse.h"
#include "analysisfixture.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "support/widgets.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/moneytext.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

namespace kita::test {
namespace {

// Fixture for tests on the overview itself. Forms go through a registry of its own, and the
// message, question and input boxes are answered by the prompter, so every answer has to be
// announced before the click that needs it.
class Overview : public AnalysisFacility
{
protected:
    // Registers the analysis screens after the base data stands, since open() can only find the
    // overview by name once the factory knows it.
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
    }
    // A box nobody announced fails the test with its text, even if all other checks passed.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        registry.closeallforms();
    }
    // Does not close an overview that is already open. A test that changes data and wants a new
    // one calls closeallforms() and processes the events first, or the search could return the old
    // form.
    frmasanalyse *open()
    {
        registry.doform(QStringLiteral("frmAsAnalyse"));
        QApplication::processEvents();
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<frmasanalyse *>(w))
                return f;
        ADD_FAILURE() << "the overview did not open";
        return nullptr;
    }
    // One column read from top to bottom, the averages row included, so twelve months give 13
    // entries.
    static QStringList column(const xctgrid *g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->cell(r, c);
        return out;
    }
    FormFactory factory;
    // Built after the factory and destroyed before it, because it keeps the factory's address.
    FormsRegistry registry{&factory};
};

// Checks the state right after opening, then compares the claim table with the sums taken directly
// from the funding data behind the grid.
TEST_F(Overview, OpensOnTheCurrentCalendarYearWithTheYearsFundingClaim)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht"));
    // The year is kept as the start of the Didi year: 2024 stands for the calendar year 2025,
    // which is the one shown in mode "K".
    EXPECT_EQ(f->njahr, 2024);
    EXPECT_EQ(f->smanalyse->cmode, QStringLiteral("K"));
    const QStringList months = column(f->smanalyse->ctgAbr, 0);
    // Twelve months and the averages row. The assertion also guards the index 11 used below.
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(months.first(), QStringLiteral("Januar"));
    EXPECT_EQ(months.at(11), QStringLiteral("Dezember"));
    EXPECT_FALSE(f->cntKitajahrHinweis->isVisibleTo(f));
    EXPECT_EQ(f->lblAS->text(), QStringLiteral("Anstellungsschlüssel (muss <= 11,0 sein, empfohlen 10,0)"));
    EXPECT_FALSE(f->cmdEBErstattung->isVisibleTo(f));

    // The claim: the year's sums of the grid's funding data, the holiday bookings none.
    bofoerderdaten &fd = *f->smanalyse->bofd;
    // Set before any figure is read, because the same object answers the getters below. It belongs
    // to the open grid, so the change applies there as well.
    fd.lincludeferien = false;
    // The getters take a month index, and this one selects the sums of the year instead of a
    // single month.
    const int s = fd.nsumidx;
    const bool amounts = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
    // The expected text follows the user's right: formatted amounts with it, "--" without it. The
    // test therefore holds for either kind of user.
    const auto money = [&](const Value &v) { return amounts ? YToC(v) : QStringLiteral("--"); };
    EXPECT_EQ(column(f->ctgErg, 0),
              QStringList(
                  {QStringLiteral("Basisförderung (BayKiBiG)"), QStringLiteral("zzgl. Förderung Vorkurse"),
                   QStringLiteral("zzgl. Zusatzförderung U3-Kinder"), QStringLiteral("zzgl. Qualitätsbonus"),
                   QStringLiteral("Gesamtsumme Förderanspruch"), QStringLiteral("Elternbeitragszuschuss")}));
    // In the order of the captions above, so each amount is checked against its own line: base
    // funding, preparatory courses, under-threes, quality bonus, total, parents' fee subsidy.
    EXPECT_EQ(column(f->ctgErg, 1),
              QStringList({money(fd.getfoerderungbasis(s)), money(fd.getfoerderungvorkurse(s)),
                           money(fd.getzusatzfoerderungu3(s)), money(fd.getqualitaetsbonus(s)),
                           money(fd.getfoerdersumme(s)), money(fd.getzuschussvorschulkinder(s))}));
    if (amounts) {
        EXPECT_NE(f->ctgErg->cell(0, 1), QString());
    }
    EXPECT_TRUE(f->lblSchliesstage->text().endsWith(QStringLiteral(" Betriebstage")))
        << f->lblSchliesstage->text().toStdString();
    // Every month has staff and skilled hours: nothing to name.
    EXPECT_FALSE(f->lblOhnePersonal->isVisibleTo(f));
}

// Approaches the limit from below: 35 closing days raise no warning, and one more does. The days
// are entered as appointments of type "Z" for closing and "Y" for team training.
TEST_F(Overview, ClosingDaysBeyondTheLimitWarnInRed)
{
    // Weekdays only and no public holiday: 30 closing days in the summer and autumn,
    // and team-training days in February.
    const auto closed = [&](qint64 id, const QDate &von, const QDate &bis, const char *typ) {
        // Writes one closing period with both end days included. The ids must differ, so the
        // callers count them up.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                     "storno, betreff) VALUES (?, 0, ?, ?, ?, ?, ?)"),
                      {id, von, bis, QString::fromLatin1(typ), false, QStringLiteral("zu")}))
            << db().lastError().toStdString();
    };
    // Counted in days: 5 + 4 + 5 + 5 + 5 + 5 + 1 = 30. The second week stops on Thursday because
    // 15 August is a public holiday in Bavaria.
    const QDate summer[][2] = {
        {QDate(2025, 8, 4), QDate(2025, 8, 8)},   {QDate(2025, 8, 11), QDate(2025, 8, 14)},
        {QDate(2025, 8, 18), QDate(2025, 8, 22)}, {QDate(2025, 8, 25), QDate(2025, 8, 29)},
        {QDate(2025, 9, 1), QDate(2025, 9, 5)},   {QDate(2025, 9, 8), QDate(2025, 9, 12)},
        {QDate(2025, 10, 6), QDate(2025, 10, 6)}};
    qint64 id = 1000; // beside the staff absences
    for (const auto &p : summer)
        closed(++id, p[0], p[1], "Z");
    // Monday to Friday, five training days, which brings the total to 35.
    closed(++id, QDate(2025, 2, 3), QDate(2025, 2, 7), "Y");
    {
        // 35 closing days of which 5 of team training: within the limit.
        frmasanalyse *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->lblSchliesstage->text().contains(QStringLiteral("droht")));
        EXPECT_TRUE(f->lblSchliesstage->text().endsWith(QStringLiteral(" Betriebstage")));
        EXPECT_NE(f->lblSchliesstage->palette().color(QPalette::Window), QColor(255, 0, 0));
        // Closed before the next day is entered, so that the overview opened below is a new one
        // that counts it.
        registry.closeallforms();
        QApplication::processEvents();
    }
    // One more training day: 36 of which 6; training counts up to 5, so 36 exceed 35 by 1.
    closed(++id, QDate(2025, 2, 10), QDate(2025, 2, 10), "Y");
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // The count and the warning each on a line of its own.
    EXPECT_EQ(f->lblSchliesstage->text().split(u'\n'),
              QStringList({QStringLiteral("36 Schließtage, davon 6 Schließtage für Teamfortbildung"),
                           QStringLiteral("Überschreitung um 1 Schließtage. Förderkürzung in Höhe von 1/220 "
                                          "der Jahresfördersumme droht.")}))
        << f->lblSchliesstage->text().toStdString();
    // The label must ask for the height of two text lines, or the warning below the count would be
    // cut off.
    EXPECT_GE(f->lblSchliesstage->sizeHint().height(), 2 * f->lblSchliesstage->fontMetrics().lineSpacing());
    EXPECT_FALSE(f->lblSchliesstage->text().contains(QStringLiteral("Betriebstage")));
    // White text on a red background; the case within the limit above must not have this
    // background.
    EXPECT_EQ(f->lblSchliesstage->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(f->lblSchliesstage->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

// "Analysemodell erstellen": after the question the model form opens on a new model of the
// calendar year shown (the Didi year ending in it), in calendar-year mode; "Nein" opens none.
TEST_F(Overview, TheShownYearBecomesANewAnalysisModel)
{
    // The overview opens the model form through the program's registry.
    registerAnalysemodellForms(formFactory());
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->cmdModell, nullptr);
    EXPECT_TRUE(f->cmdModell->isVisibleTo(f));
    EXPECT_EQ(f->cmdModell->text(), QStringLiteral("&Analysemodell erstellen"));
    // The first round answers "Nein". Registry entry 0 afterwards means that no model form was
    // opened.
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie die angezeigte Analyse in ein Analysemodell übertragen?"), false);
    QTest::mouseClick(f->cmdModell, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(formsRegistry().getformnr(QStringLiteral("demanalyse")), 0);

    QString title;
    // Set up before the click, because the model form is modal and the click does not return until
    // it is closed. The callback notes the title and then cancels.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        // Announced before cmdCancel is pressed: cancelling a new, unsaved model asks whether to
        // keep it, and "N" drops it.
        prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"),
                              QStringLiteral("N"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie die angezeigte Analyse in ein Analysemodell übertragen?"), true);
    QTest::mouseClick(f->cmdModell, Qt::LeftButton);
    QApplication::processEvents();
    // The title names the calendar year 2025 although the overview stores 2024, so the model was
    // made for the year the user sees.
    EXPECT_EQ(title, QStringLiteral("Analyse bearbeiten (2025)"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// A month with children but no staff hours keeps staffing key 0 and one with staff but no
// skilled hours quota 0, as the year's averages take them; each is marked in red with
// its reason, and the summary names the months. Without the skilled staff of the fixture
// (its qualifications A, E, S, H and P) every month of 2025 has supplementary hours only;
// without any employment none has staff hours.
TEST_F(Overview, MonthsWithoutStaffOrSkilledHoursSayWhyTheirFiguresAreZero)
{
    // The captions of rows 0 to 11 in order; joined with commas they are also the list expected in
    // the summary line.
    const QStringList months = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    struct Case
    {
        // The statement that takes staff away, the grid column that must be marked, the tooltip on
        // its cells and the beginning of the summary line.
        const char *remove;
        int column;
        QString hint, summary;
    };
    // The order matters because the deletions add up. The first leaves the supplementary staff, so
    // only the skilled quota in column 10 lacks its hours; the second removes everyone, which
    // leaves the staffing key in column 11 without any. The other way round, the first case would
    // find no staff at all.
    const Case cases[] = {
        {"DELETE FROM main.anstell WHERE qualifik IN ('A', 'E', 'S', 'H', 'P')", 10,
         QStringLiteral("Keine Fachkraftstunden"), QStringLiteral("Keine Fachkraftstunden: ")},
        {"DELETE FROM main.anstell", 11,
         QStringLiteral("Keine Personalstunden – Anstellungsschlüssel nicht berechenbar"),
         QStringLiteral("Keine Personalstunden – Anstellungsschlüssel nicht berechenbar: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        ASSERT_TRUE(db().exec(QString::fromLatin1(c.remove))) << db().lastError().toStdString();
        frmasanalyse *f = open();
        ASSERT_NE(f, nullptr);
        const xctgrid *g = f->smanalyse->ctgAbr;
        // Only the months are checked; row 12 with the averages is left out.
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            ASSERT_EQ(g->cell(r, 0), months.at(r));
            EXPECT_EQ(g->model()->item(r, c.column)->toolTip(), c.hint);
            EXPECT_EQ(g->model()->item(r, c.column)->data(AnalyseStyleRole).toString(),
                      QStringLiteral("ROT"));
        }
        EXPECT_TRUE(f->lblOhnePersonal->isVisibleTo(f));
        EXPECT_EQ(f->lblOhnePersonal->text(), c.summary + months.join(QStringLiteral(", ")));
        // The next round needs an overview that has read the reduced staff, so this one is closed
        // and its events are processed first.
        registry.closeallforms();
        QApplication::processEvents();
    }
}

// Clicks the year selector twice: once into the Didi year and once back, checking the first and
// last month to see which twelve months the grid covers.
TEST_F(Overview, TheToggleShowsTheDidiYearWithItsNotice)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->selAJ->cmdAuswahlJahr, Qt::LeftButton);
    QApplication::processEvents();
    // Mode "E" runs from September to August and mode "K" from January to December. The notice is
    // visible only in the first of them.
    EXPECT_EQ(f->smanalyse->cmode, QStringLiteral("E"));
    EXPECT_EQ(f->smanalyse->ctgAbr->cell(0, 0), QStringLiteral("September"));
    EXPECT_EQ(f->smanalyse->ctgAbr->cell(11, 0), QStringLiteral("August"));
    EXPECT_EQ(f->smanalyse->ctgAbr->cell(0, 1), QStringLiteral("60"));
    EXPECT_TRUE(f->cntKitajahrHinweis->isVisibleTo(f));
    // The same button leads back, so it works as a switch between the two modes rather than as a
    // one-way step.
    QTest::mouseClick(f->selAJ->cmdAuswahlJahr, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f->smanalyse->cmode, QStringLiteral("K"));
    EXPECT_EQ(f->smanalyse->ctgAbr->cell(0, 0), QStringLiteral("Januar"));
    EXPECT_FALSE(f->cntKitajahrHinweis->isVisibleTo(f));
}

TEST_F(Overview, TheFactorForIntegrativeChildrenIsAskedOnlyWhileItIsFourPointFive)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // Wrapped up because each double click is followed by processing the events, so that its
    // effects are complete before the checks.
    const auto dblclick = [&] {
        QTest::mouseDClick(f->lblASLegende, Qt::LeftButton);
        QApplication::processEvents();
    };
    // Three kinds of refusal: a value far too high, the present factor itself, which is no
    // increase, and no input at all.
    for (const char *refused : {"20", "4,5", ""}) {
        SCOPED_TRACE(refused);
        // Question and message are announced together, because one double click brings up both in
        // turn.
        prompter.expectInput(QStringLiteral("Geben Sie den erhöhten Faktor für integrative Kinder an:"),
                             QString::fromLatin1(refused));
        prompter.expectMessage(QStringLiteral("Ungültiger Faktor!"));
        dblclick();
        EXPECT_EQ(f->nfaktor45, 4.5);
        EXPECT_TRUE(prompter.pending().isEmpty());
    }
    prompter.expectInput(QStringLiteral("Geben Sie den erhöhten Faktor"), QStringLiteral("5,5"));
    dblclick();
    // The new factor must reach the form and the booking data behind it; with only the form
    // changed, the figures would still be weighted with 4.5.
    EXPECT_EQ(f->nfaktor45, 5.5);
    EXPECT_EQ(f->boADA->bd->nfaktor45, 5.5);
    dblclick(); // back to 4.5 without a question
    EXPECT_EQ(f->nfaktor45, 4.5);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

// Checks the file twice: as raw bytes for its exact layout, and parsed as JSON for its contents
// against the grid. A second export must give the same bytes.
TEST_F(Overview, AnalyseJsonHoldsEveryRowUnderTheKeysOfTheOverview)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    prompter.expectMessage(QStringLiteral("analyse.json wurde erstellt!"));
    ASSERT_TRUE(f->smanalyse->exporttojson(dir.path()));
    QFile file(dir.path() + QStringLiteral("/analyse.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    // The layout is fixed down to tabs and CRLF line ends, which a JSON parser would accept in any
    // form. That is why it is compared before parsing.
    EXPECT_TRUE(bytes.startsWith("{\r\n\t\"data\": [\r\n\t\t{\"monat\": \"Januar\", "));
    EXPECT_TRUE(bytes.endsWith("}\r\n\t]\r\n}\r\n"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = doc.object().value(QStringLiteral("data")).toArray();
    const xctgrid *g = f->smanalyse->ctgAbr;
    ASSERT_EQ(rows.size(), g->model()->rowCount());
    // One key per grid column, so the position in this list is also the column number used in the
    // comparison below.
    const QStringList keys{
        QStringLiteral("monat"),         QStringLiteral("kinder"),        QStringLiteral("integrativ"),
        QStringLiteral("anteilgr3"),     QStringLiteral("bustd"),         QStringLiteral("bustggew"),
        QStringLiteral("arbstd"),        QStringLiteral("arbstdfk"),      QStringLiteral("midstdfk"),
        QStringLiteral("fkplusminus"),   QStringLiteral("fkq"),           QStringLiteral("as"),
        QStringLiteral("foerderung"),    QStringLiteral("foerderbetrag"), QStringLiteral("vorkurse"),
        QStringLiteral("zusatzfoerdu3"), QStringLiteral("qbonus"),        QStringLiteral("foerderungges"),
        QStringLiteral("ebzuschuss"),    QStringLiteral("basiswert"),     QStringLiteral("betriebstage")};
    // The keys in column order, as written in the file.
    const QByteArray first = bytes.split('\n').at(2);
    qsizetype at = 0;
    // Order is checked in the raw text because a parsed JSON object does not keep it. Each search
    // starts where the previous key was found, so a key that is missing or stands too early gives
    // -1 and fails. The maximum keeps the position from falling back to -1 for the keys that
    // follow.
    for (const QString &k : keys) {
        const qsizetype next = first.indexOf("\"" + k.toUtf8() + "\": ", at);
        EXPECT_GE(next, at) << k.toStdString();
        at = std::max(at, next);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject o = rows.at(r).toObject();
        // With the number of keys equal and each one compared below, neither an extra nor a
        // missing entry can go unnoticed.
        ASSERT_EQ(o.size(), keys.size());
        // The values must be JSON strings: toString() returns an empty text for a number, which
        // would not match a filled cell. The grid's padding blanks are not exported.
        for (int c = 0; c < int(keys.size()); ++c)
            EXPECT_EQ(o.value(keys.at(c)).toString(), g->cell(r, c).trimmed()) << r << " " << c;
    }
    EXPECT_EQ(rows.last().toObject().value(QStringLiteral("monat")).toString(),
              QStringLiteral("Mittelwerte"));

    // A second export replaces the file.
    prompter.expectMessage(QStringLiteral("analyse.json wurde erstellt!"));
    // Equal bytes show that the old file was overwritten; appending would have made it longer.
    ASSERT_TRUE(f->smanalyse->exporttojson(dir.path()));
    QFile again(dir.path() + QStringLiteral("/analyse.json"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
}

// A screen that loads another year into the shared data leaves the overview on that year.
TEST_F(Overview, AScreenThatChangedTheYearLeavesTheOverviewOnIt)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // Acts as another screen would: it loads the Didi year 2024 into the data object shared with
    // the overview and sets the settlement mode, without telling the overview.
    f->boADA->getkitajahrabrechnungsdaten(2024, false, false, QStringLiteral("B"));
    f->boADA->cabrmode = QStringLiteral("B");
    // The refresh has to take year and mode from the shared data instead of reloading what the
    // overview showed before, which was the calendar year starting in January.
    f->refreshanalyse();
    EXPECT_EQ(f->njahr, 2024);
    // The selector shows a Didi year from 2017 on as the extended settlement year.
    EXPECT_EQ(f->selAJ->cmode(), QStringLiteral("E"));
    EXPECT_EQ(f->smanalyse->ctgAbr->cell(0, 0), QStringLiteral("September"));
}

} // namespace
} // namespace kita::test
