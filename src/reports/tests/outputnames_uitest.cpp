// Outputs a report definition names that nothing in this version offers say so and name
// themselves in the log; the memo dialog prints its text through the memo layout.

#include "reports/auswert.h"
#include "reports/forms/reportsinstall.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/widgets.h"
#include "ui/forms/memoedit.h"
#include "ui/hooks.h"

#include <QPlainTextEdit>

namespace kita::test {
namespace {

// Starts reports through DoReport() and looks at what comes out: preview pages, messages and
// silent log lines. SetUp() installs the shipped definitions and layouts, and its replacement for
// the report dialog answers at once with a preview. A report that does run therefore ends in
// previews without opening a window. definition() points the shipped definition 0100 at the output
// a test wants to try.
class OutputNames : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, mnr) VALUES "
                                             "(1, 'Abel', 'Mia', 5)")));
        // From here on a message has to be announced with expectMessage(), so an unplanned one
        // shows up in satisfied().
        prompter.allowMessages(false);
        reportsHooks().reportDialog = [](xreport &r, QChar) {
            r.lpreview = true;
            return true;
        };
    }
    // This changes row 0100 and does not create it, so the row must already be there from SetUp().
    // The two values are bound in the order of the question marks, first reportname, then action.
    void definition(const QString &reportname, const QString &action = QString())
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE sys.auswert SET reportname = ?, action = ?, type = '' WHERE id = '0100'"),
            {Value(reportname), Value(action)}))
            << db().lastError().toStdString();
    }
};

TEST_F(OutputNames, AnOutputWithoutARunnerIsToldAndLogged)
{
    const struct
    {
        const char *reportname, *action, *logged;
    } cases[] = {
        // A method of a business object: none of this program prints through one.
        {":bokind.druckeliste()", "", "Nicht verfügbar: :bokind.druckeliste()"},
        // A definition action naming an object method.
        {"kinderliste", ":bokind.vorbereiten()", "Nicht verfügbar: :bokind.vorbereiten()"},
        // A statement format: nothing registered runs it.
        {"_machwas()", "", "Nicht verfügbar: _machwas()"},
    };
    for (const auto &c : cases) {
        definition(QString::fromUtf8(c.reportname), QString::fromUtf8(c.action));
        prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
        // The log grows from case to case, so the count before the run is kept and exactly one
        // more line is required after it.
        const qsizetype logged = ctx.silentLines().size();
        DoReport(QStringLiteral("ki;;0100"));
        EXPECT_TRUE(prompter.satisfied())
            << c.reportname << ": " << prompter.unexpected().join(u'\n').toStdString()
            << prompter.pending().join(u'\n').toStdString();
        ASSERT_EQ(ctx.silentLines().size(), logged + 1) << c.reportname;
        EXPECT_EQ(ctx.silentLines().last(), QString::fromUtf8(c.logged));
        // The second case names a list that could print; an empty preview shows that its
        // unavailable action stops the output as well.
        EXPECT_TRUE(previews.isEmpty()) << c.reportname;
    }
}

TEST_F(OutputNames, MemoDialogPrintsItsTextUnderTheTitleAskedFor)
{
    installReportHooks();
    // The preview is replaced after installReportHooks(), which sets that hook itself and would
    // otherwise overwrite this one.
    reportsHooks().preview = [this](const ReportDocument &doc, const QString &title, const QString &) {
        previews << doc;
        previewTitles << title;
    };
    QString text = QStringLiteral("Abholung durch die Großmutter.\n\nNur dienstags.");
    // The first round gives a title and the second cancels the title prompt, so previews.first()
    // is the titled print and previews.last() the untitled one.
    for (const bool cancelled : {false, true}) {
        // The steps are queued before edit() is called, because edit() does not return until its
        // dialog has closed.
        whenModal([&](QWidget *w) {
            auto *f = w->findChild<sysfrmmemoedit *>();
            // The modal widget may be a window holding the form or the form itself, so both are
            // tried.
            if (!f)
                f = qobject_cast<sysfrmmemoedit *>(w);
            ASSERT_NE(f, nullptr);
            prompter.expectInput(QStringLiteral("Geben Sie einen Titel für den Ausdruck an:"),
                                 cancelled ? QString() : QStringLiteral("Abholberechtigung"));
            clickButton(w, QStringLiteral("cmdPrint"));
            // Printing leaves the dialog open. Cancel closes it, which is why edit() returns false
            // below.
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        EXPECT_FALSE(sysfrmmemoedit::edit(QStringLiteral("Bemerkung"), text));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const ScriptedPrompter::Prompt &asked = prompter.prompts().first();
    EXPECT_EQ(asked.caption, QStringLiteral("Memo drucken"));
    EXPECT_EQ(asked.defaultText, QStringLiteral("Memo"));
    EXPECT_EQ(asked.maxLength, 50);
    ASSERT_EQ(previews.size(), 2);
    // The memo's lines arrive as separate texts on the page, so each is looked up by itself.
    const QStringList titled = previews.first().pages.first().texts();
    EXPECT_TRUE(titled.contains(QStringLiteral("Abholberechtigung"))) << titled.join(u'|').toStdString();
    EXPECT_TRUE(titled.contains(QStringLiteral("Abholung durch die Großmutter.")));
    EXPECT_TRUE(titled.contains(QStringLiteral("Nur dienstags.")));
    // Without a title the text still prints.
    const QStringList untitled = previews.last().pages.first().texts();
    EXPECT_FALSE(untitled.contains(QStringLiteral("Abholberechtigung")));
    EXPECT_TRUE(untitled.contains(QStringLiteral("Nur dienstags.")));
    EXPECT_TRUE(pagePng(previews.first(), 0, QStringLiteral("reports_memo")));
}

} // namespace
} // namespace kita::test
