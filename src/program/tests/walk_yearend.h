#pragma once

// The year-end of a new installation as its administrator and its user meet it, after the
// first start of the walk: the central evaluation written in both formats, the fee notice
// that the installation ships printed from the fee-collection assistant, the statistics
// assistant's code lists.

#include "analysis/forms/frmcreatedioeauswert.h"
#include "fees/forms/collectionassistant.h"
#include "reports/forms/reportselect.h"
#include "reports/hooks.h"
#include "support/xlsxreader.h"
#include "walk_journey.h"

#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QRadioButton>

namespace kita::test::walk::yearend {

// Runs the program on the installation as the given user until act has run at its main
// window; the prompts go through the journey's prompter.
inline void startAs(const QString &home, ScriptedPrompter &prompter, const QString &name,
                    const QString &password, const std::function<void()> &act)
{
    whenModal([name, password](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        typeInto(w, QStringLiteral("txtName"), name);
        typeInto(w, QStringLiteral("txtPasswort"), password, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    bool reached = false;
    atTheMainWindow([&] {
        act();
        reached = true;
        formsRegistry().closeallforms();
        QApplication::processEvents();
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached) << "the main window never showed";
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
            prompter.expectMessage(QStringLiteral("1 Einrichtungen ausgewertet."));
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

} // namespace kita::test::walk::yearend
