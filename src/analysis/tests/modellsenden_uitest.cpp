// "Analyse versenden" as a user sends a model: the workbook goes through the program's
// mail form to the operator, reaches the local SMTP server with the workbook attached,
// and leaves no copy in the temporary folder. The export remembers its folder.
#include "analysis/analysissettings.h"
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "app/settings.h"
#include "reports/forms/letterforms.h"
#include "support/smtpsink.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/grids.h"
#include "util/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace kita::test {
namespace {

// Fixture that puts its own form factory into the global forms registry for one test and creates a
// sys.sysman table with a single row. The operator's address in that row is the SmtpSink address,
// so a mail addressed from it can be fetched again by recipient.
class ModelSending : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        registerLetterForms(factory);
        // The registry outlives the fixture and gets a pointer to one of its members, so the
        // previous factory is kept and put back in TearDown. This happens before the first ASSERT:
        // if a statement below fails, GoogleTest skips the test body but still runs TearDown,
        // which needs the saved pointer.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, parentnr INTEGER, "
                                             "einrichtng TEXT, name TEXT, name2 TEXT, ort TEXT, email TEXT, "
                                             "trname TEXT, trname2 TEXT, tremail TEXT)")));
        // The facility's own email differs from tremail, so the recipient check can tell whether
        // the mail form took the operator's address or the facility's.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 0, 'Kita Sonnenschein', "
                                     "'Kita Sonnenschein', 'am Bach', 'Augsburg', 'kita@sonne.example', "
                                     "'Pfarrei', 'St. Anna', ?)"),
                      {Value(operatorAddress)}));
    }
    void TearDown() override
    {
        // Open forms are closed while the factory is still registered; only then is the old one
        // restored.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    QStringList workbooksLeft() const
    {
        // The leading and trailing wildcards also catch a copy with a prefix or another ending,
        // such as analysemodell_x.xlsx.tmp.
        return QDir(appContext().path(Folder::Tmp))
            .entryList({QStringLiteral("*analysemodell_*")}, QDir::Files);
    }
    const QString operatorAddress = SmtpSink::address(QStringLiteral("traeger"));
    FormFactory factory;
    FormFactory *saved = nullptr;
    TestProgram app;
};

TEST_F(ModelSending, TheWorkbookReachesTheOperatorAttachedAndIsRemovedAfterwards)
{
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    QTemporaryDir inis;
    const QString sys = inis.filePath(QStringLiteral("sys.ini"));
    SmtpSink::writeMailSettings(sys);
    ini::writeValue(sys, QStringLiteral("EMail"), QStringLiteral("Aktiv"), QStringLiteral("1"));
    app.sysini.cinifilename = sys;
    app.groupini.cinifilename = inis.filePath(QStringLiteral("group.ini"));
    app.ctmppath = inis.path();
    // Compared with a second listing at the end instead of with an empty list, so workbooks
    // already lying there do not fail the test. Taken after the paths are switched, so both
    // listings run under the same settings.
    const QStringList before = workbooksLeft();

    // Whatever happens, no window waits for ever: the mail form and the editor close
    // after a bounded wait, so that a broken send fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the send did not finish";
        QApplication::closeAllWindows();
    });
    // Started before doform, because the timeout has to fire from the event loop of the modal
    // windows while doform is still waiting.
    watchdog.start(90000);

    // Filled by the inner handler and checked after the forms are gone; they stay empty if the
    // mail form never appears.
    QString to, subject, attachment;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        // A failing ASSERT leaves only this lambda, not the test: the checks after doform still
        // run.
        ASSERT_NE(ki, nullptr);
        EXPECT_FALSE(button(w, QStringLiteral("cmdSend"))->isHidden());
        // Registered before cmdSend is clicked, since the mail form opens modally within that
        // click.
        whenModalTitled(QStringLiteral("E-Mail-Nachricht"), [&](QWidget *mail) {
            to = control<QWidget>(mail, QStringLiteral("edtEmpfaenger"))
                     ->findChild<QPlainTextEdit *>()
                     ->toPlainText();
            subject = control<QLineEdit>(mail, QStringLiteral("txtBetreff"))->text();
            attachment = control<QLineEdit>(mail, QStringLiteral("txtAnhang"))->text();
            // The workbook is there while the form is open.
            EXPECT_TRUE(QFileInfo::exists(attachment)) << attachment.toStdString();
            // The user writes the text and sends.
            auto *text = control<QWidget>(mail, QStringLiteral("edtText"))->findChild<QPlainTextEdit *>();
            ASSERT_NE(text, nullptr);
            text->setFocus();
            typeKeys(text, QStringLiteral("Anbei das Analysemodell."));
            // Announced before the click, because the message appears while the click is being
            // handled.
            prompter.expectMessage(QStringLiteral("Die E-Mail wurde versandt!"));
            clickButton(mail, QStringLiteral("Senden"));
        });
        clickButton(w, QStringLiteral("cmdSend"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    watchdog.stop();

    EXPECT_EQ(to.trimmed(), operatorAddress);
    EXPECT_EQ(subject, QStringLiteral("Analysemodell 2024/2025 - Kita Sonnenschein am Bach, Augsburg"));
    // Also guards the next check: with an empty path the file would count as not existing, and
    // that check alone would pass.
    EXPECT_TRUE(QFileInfo(attachment).fileName().startsWith(QStringLiteral("analysemodell_")));
    // Sent or not, the workbook names children: it does not stay behind.
    EXPECT_FALSE(QFileInfo::exists(attachment));
    EXPECT_EQ(workbooksLeft(), before);

    const QList<ReceivedMail> got = receivedMails(operatorAddress);
    // ASSERT, since first() must not be called on an empty list; a mail sent twice fails here too.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().subject, subject);
    EXPECT_EQ(got.first().text.trimmed(), QStringLiteral("Anbei das Analysemodell."));
    ASSERT_EQ(got.first().attachments.size(), 1);
    const ReceivedMail::Attachment &a = got.first().attachments.first();
    EXPECT_EQ(a.name, QFileInfo(attachment).fileName());
    // The attachment is the filled workbook: read back, its sheets carry the model.
    QTemporaryDir out;
    const QString file = out.filePath(a.name);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(a.data), a.data.size());
    // Closing flushes the buffered bytes before the reader opens the file by its path.
    f.close();
    const XlsxSheet overview = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(overview.cell(1, 1), QStringLiteral("Einrichtung: Kita Sonnenschein am Bach"));
    EXPECT_EQ(overview.cell(3, 1), QStringLiteral("Analysemodell - Übersicht"));
    EXPECT_EQ(readXlsxSheet(file, QStringLiteral("Kinder")).cell(3, 1),
              QStringLiteral("Analysemodell - Kinder"));
}

TEST_F(ModelSending, TheExportOffersTheFolderChosenLast)
{
    QTemporaryDir first, inis;
    // A fresh user.ini means that no folder is remembered when the first round starts.
    app.userini.cinifilename = inis.filePath(QStringLiteral("user.ini"));
    const SettingDef &remembered = analysisSettingDefs().analyseexportpfad;
    // Round 0 stores the folder, round 1 must offer it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        whenModal([&](QWidget *w) {
            prompter.allowMessages(true);
            prompter.expectFolder(QStringLiteral("Verzeichnis"), first.path());
            prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
            clickButton(w, QStringLiteral("cmdExport"));
            prompter.allowMessages(false);
            // Answering N discards the new entry, so both rounds open the form with the same
            // arguments and leave only the remembered folder behind.
            prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"),
                                  QStringLiteral("N"));
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        formsRegistry().doform(QStringLiteral("demanalyse"),
                               {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
        EXPECT_EQ(settingText(remembered), QDir::toNativeSeparators(first.path()));
        // The second export starts in the folder of the first.
        QString start;
        // No break: the last folder prompt wins, which is the current round's even if the list
        // still holds earlier ones.
        for (const ScriptedPrompter::Prompt &p : prompter.prompts())
            if (p.kind == ScriptedPrompter::Kind::Folder)
                start = p.defaultText;
        if (round == 1)
            EXPECT_EQ(start, QDir::toNativeSeparators(first.path()));
        else
            EXPECT_NE(start, QDir::toNativeSeparators(first.path()));
    }
    // Asks for at least one file rather than two, so it holds even if the second export reuses the
    // first one's name.
    EXPECT_FALSE(
        QDir(first.path()).entryList({QStringLiteral("analysemodell_*.xlsx")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
