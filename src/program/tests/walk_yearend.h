#pragma once

// The year-end of a new installation as its administrator and its user meet it, after the
// first start of the walk: the central evaluation written in both formats, the fee notice
// that the installation ships printed from the fee-collection assistant, the statistics
// assistant's code lists.

#include "analysis/forms/assstatistikla.h"
#include "analysis/forms/frmcreatedioeauswert.h"
#include "analysis/tests/statfixture.h"
#include "fees/forms/collectionassistant.h"
#include "reports/forms/reportselect.h"
#include "reports/hooks.h"
#include "support/xlsxreader.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formwidgets.h"
#include "walk_journey.h"

#include <QFile>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRadioButton>

namespace kita::test::walk::yearend {

// Runs the program on the installation as the given user until act has run at its main
// window; the prompts go through the journey's prompter.
inline void startAs(const QString &home, Journey &journey, const QString &name, const QString &password,
                    const std::function<void()> &act)
{
    ScriptedPrompter &prompter = journey.prompter;
    whenModal([name, password](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), name);
        typeInto(w, QStringLiteral("txtPasswort"), password, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    ProgramRoot root(true);
    root.clock = journey.nextStartsClock();
    ScopedPrompter scoped(&prompter);
    bool reached = false;
    atTheMainWindow([&] {
        act();
        reached = true;
        formsRegistry().closeallforms();
        QApplication::processEvents();
        QCoreApplication::exit(0);
    });
    const qsizetype toldBefore = prompter.texts().size();
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    endModalStep();
    EXPECT_TRUE(reached) << "the main window never showed; told:\n"
                         << prompter.texts().mid(toldBefore).join(u'\n').toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                      << "\npending: " << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}

// "Einrichtungsübergreifende Auswertungen" of the administration menu: the reference-date
// evaluation as a workbook and as a CSV file, each written on a new installation, which
// has neither the workbook's template nor its folders. Both name the facility.
inline void centralEvaluation(Walker &walker, ScriptedPrompter &prompter, QStringList &files)
{
    walker.catchDesktop(*goApp);
    bool shown = false;
    whenModalTitled(QStringLiteral("Einrichtungsübergreifende Analysen"), [&](QWidget *w) {
        shown = true;
        auto *form = dynamic_cast<frmcreatedioeauswert *>(w);
        if (!form)
            form = dynamic_cast<frmcreatedioeauswert *>(
                w->findChild<QWidget *>(QStringLiteral("frmcreatedioeauswert")));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->lstAuswert->currentItem()->text(), QStringLiteral("Stichtagsauswertung"));
        for (int format = 0; format < 2; ++format) {
            form->cboExportFormat->setCurrentIndex(format);
            prompter.expectMessage(QStringLiteral("1 Einrichtung ausgewertet."));
            clickButton(w, QStringLiteral("cmdStart"));
            files << form->lastrun().out.cexportfile;
        }
        clickButton(w, QStringLiteral("cmdClose"));
    });
    month::chooseMenu(QStringLiteral("popadmin"), QStringLiteral("Einrichtungsübergreifende Auswertungen"));
    EXPECT_TRUE(shown);
}

// The fee notice of a new installation, as the user prints it after her month: the
// fee-collection assistant determines November's fees in print mode, page 6 offers the
// notice the installation ships, and its preview is caught and written to a PDF, whose
// text is returned.
inline QString feeNotice(ScriptedPrompter &prompter, const QString &folder)
{
    QList<ReportDocument> docs;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&docs](const ReportDocument &doc, const QString &, const QString &) {
        docs << doc;
    };
    QStringList offered;
    bool printed = false;
    prompter.allowMessages(true);
    whenModal([&](QWidget *w) {
        month::chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Kindergarten"));
        typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("15.11.2025"));
        typeInto(w, QStringLiteral("txtFaellig"), QStringLiteral("20.11.2025"));
        auto *mode = control<QGroupBox>(w, QStringLiteral("optModus"));
        ASSERT_NE(mode, nullptr);
        QTest::mouseClick(mode->findChildren<QRadioButton *>().value(1), Qt::LeftButton);
        clickButton(w, QStringLiteral("cmdWeiter"));
        clickButton(w, QStringLiteral("cmdWeiter"));
        auto *lists = w->findChild<QListWidget *>(QStringLiteral("lstBerichte"));
        ASSERT_NE(lists, nullptr) << "page 6 shows no fee reports";
        offered = listTexts(lists);
        const QList<QListWidgetItem *> notice =
            lists->findItems(QStringLiteral("Beitragsbescheid"), Qt::MatchExactly);
        if (notice.size() == 1) {
            lists->setCurrentItem(notice.first());
            whenModalTitled(QStringLiteral("Drucken"), [&printed](QWidget *print) {
                printed = true;
                clickButton(print, QStringLiteral("cmdPreview"));
            });
            clickButton(w, QStringLiteral("cmdWeiter"));
        }
        clickButton(w, QStringLiteral("cmdAbbrechen"));
    });
    month::chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
    prompter.allowMessages(false);
    reportsHooks().preview = preview;
    EXPECT_TRUE(offered.contains(QStringLiteral("Beitragsbescheid"))) << offered.join(u'|').toStdString();
    EXPECT_TRUE(printed);
    if (docs.isEmpty())
        return QString();
    const QString pdf = QDir(folder).filePath(QStringLiteral("beitragsbescheid.pdf"));
    if (!docs.first().writePdf(pdf))
        return QString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The statistics assistant opened from the menu "Statistik der Kinder- und Jugendhilfe".
inline assstatistikla *openStatistics()
{
    month::chooseMenu(QStringLiteral("extras"), QStringLiteral("Statistik der Kinder- und Jugendhilfe"));
    assstatistikla *f = nullptr;
    for (ManagedForm *m : formsRegistry().openForms())
        if (auto *o = m->object()) {
            f = f ? f : dynamic_cast<assstatistikla *>(o);
            f = f ? f
                  : dynamic_cast<assstatistikla *>(o->findChild<QWidget *>(QStringLiteral("assStatistikLA")));
        }
    EXPECT_NE(f, nullptr) << "the statistics assistant did not open";
    return f;
}

// After the statistics assistant is left (by the button named), no window of it stands in
// the main window, and the main window is the active one.
inline void expectNoStatisticsWindow(const char *left)
{
    for (ManagedForm *m : formsRegistry().openForms()) {
        auto *w = qobject_cast<QWidget *>(m->object());
        if (!w || w->windowTitle() != QStringLiteral("Statistik der Kinder- und Jugendhilfe"))
            continue;
        auto *modeless = dynamic_cast<ModelessForm *>(m);
        QWidget *outer = modeless && modeless->subWindow() ? modeless->subWindow() : w;
        EXPECT_FALSE(outer->isVisible()) << "after \"" << left << "\" the assistant's window stands empty";
    }
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget *>(MainWindow::instance())) << left;
}

// The closing days step 2 of the statistics assistant shows, the assistant left again.
inline QString closingDaysShown(ScriptedPrompter &prompter)
{
    prompter.allowMessages(true);
    QString shown;
    if (assstatistikla *f = openStatistics()) {
        clickButton(f, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(f->page(), 7) << prompter.texts().join(u'\n').toStdString();
        shown = f->txtSchliesstage->text();
        clickButton(f, QStringLiteral("cmdAbbrechen"));
        QApplication::processEvents();
        expectNoStatisticsWindow("Abbrechen");
    }
    prompter.allowMessages(false);
    return shown;
}

// The children and staff of the statistics tests' facility written into the installation's
// local tables (with the client record's statistics settings); the rows the first start
// made give way to them.
inline void seedLocalStatistics()
{
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        ADD_FAILURE() << "no session";
        return;
    }
    for (const char *t : {"kind", "belegung", "gruki", "gruppe", "erzber", "adressen", "mitarb", "anstell",
                          "grultg", "termin"})
        EXPECT_TRUE(s->connection().exec(QStringLiteral("DELETE FROM main.") + QLatin1String(t)))
            << t << ": " << s->connection().lastError().toStdString();
    StatSeed seed(s->connection());
    seed.build();
    seed.clientRecord(QStringLiteral("sys.sysman"), appContext().clientNumber());
}

// The yearly statistics of the facility once the installation has its children and staff
// (seedRows writes them into the installation's store, by default its local tables): the
// assistant from the menu "Statistik der Kinder- und Jugendhilfe", the reference date and
// the facility's number as the client record gives them, the operator's codes named in the
// lists of step 2, the control protocol, the folder typed on step 3 and the file written.
// Returns the file's text; codes gets the texts the lists show for the chosen kind of
// operator and legal form, then the closing days the calendar gives, which the user
// replaces by closingDays.
inline QString statisticsFile(ScriptedPrompter &prompter, const QString &folder, QStringList &codes,
                              const QString &closingDays, const std::function<void()> &seedRows = {})
{
    if (seedRows)
        seedRows();
    else
        seedLocalStatistics();
    if (::testing::Test::HasFatalFailure())
        return QString();
    prompter.allowMessages(true);
    assstatistikla *f = openStatistics();
    if (!f) {
        prompter.allowMessages(false);
        return QString();
    }
    const QString out = QDir(folder).filePath(QStringLiteral("statistik"));
    QDir().mkpath(out);
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 7) << prompter.texts().join(u'\n').toStdString();
    codes << f->cboTrArt->currentText() << f->cboRechtsf->currentText() << f->txtSchliesstage->text();
    f->txtSchliesstage->clear();
    typeInto(f->txtSchliesstage, closingDays);
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 2) << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled())
        << f->htmProtokoll->toPlainText().toStdString();
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 3) << prompter.texts().join(u'\n').toStdString();
    typeInto(f->txtExportPfad->txtPathName, out);
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 5) << prompter.texts().join(u'\n').toStdString();
    // The control protocol in the preview, then "Beenden".
    const auto preview = reportsHooks().preview;
    int previews = 0;
    reportsHooks().preview = [&previews](const ReportDocument &, const QString &, const QString &) {
        ++previews;
    };
    f->optVorschau->click();
    clickButton(f, QStringLiteral("cmdWeiter"));
    reportsHooks().preview = preview;
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(f->page(), 6) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(button(f, QStringLiteral("cmdWeiter"))->text(), QStringLiteral("&Beenden"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    QApplication::processEvents();
    expectNoStatisticsWindow("Beenden");
    prompter.allowMessages(false);
    QFile file(QDir(out).filePath(QStringLiteral("DIDI.004711.2026.csv")));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no statistics file in " << out.toStdString() << "\n"
                      << QDir(out).entryList(QDir::Files).join(u'|').toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The statistics file of the facility the walk seeds, and what step 2 showed: the codes of
// the client record named by their texts or marked as lacking one, never a bare number (the
// installation ships the texts of the kind of operator 2 and of the legal form 1), the
// calendar's 13 closing days, which the user replaced by closingDays; the facility's record,
// a line per child and per person.
inline void expectTheFacilitysFile(const QStringList &codes, const QString &text, const QString &closingDays)
{
    EXPECT_EQ(
        codes,
        (QStringList{QStringLiteral("Überörtlicher Träger der öffentlichen Jugendhilfe (Landesjugendamt)"),
                     QStringLiteral("Gebietskörperschaft (einschl. Land, Bund, Zusammenschlüsse) "
                                    "oder Behörde"),
                     QStringLiteral("13")}));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("02;01;07:00;16:30;2;") + closingDays + u';'))
        << lines.first().toStdString();
    int children = 0, staff = 0;
    for (const QString &l : lines) {
        children += l.startsWith(QStringLiteral("Kind;")) ? 1 : 0;
        staff += l.startsWith(QStringLiteral("Personal;")) ? 1 : 0;
    }
    EXPECT_GT(children, 20) << text.toStdString();
    EXPECT_GT(staff, 4) << text.toStdString();
}

} // namespace kita::test::walk::yearend
