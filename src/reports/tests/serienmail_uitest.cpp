// The serial e-mail of a report definition of form type "T" over a fixture client, driven
// through its dialog: one mail per address through the local SMTP server, the journal of
// sent mails holding one row per mail that went out, none for a refused one.

#include "data/services_tables.h"
#include "io/smtpmailer.h"
#include "reports/auswert.h"
#include "reports/forms/letterforms.h"
#include "reports/forms/mailjournal.h"
#include "reports/forms/reportsinstall.h"
#include "reports/forms/serienmailform.h"
#include "reports/xreport.h"
#include "support/initestaccess.h"
#include "support/reportfixture.h"
#include "support/smtpsink.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/listgrids.h"
#include "ui/formsregistry.h"
#include "ui/resultmodel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Each test starts from the same state: client 5, report definition 1400 and three addresses that
// end differently, one accepted by the server, one refused and one without e-mail. Tests set the
// dialog handlers and expected prompts first, since DoReport runs the dialog and the sending
// before it returns, and then compare server, journal and log.
class SerienMailTest : public ReportFixture
{
protected:
    SerienMailTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A fatal assertion here makes googletest skip the test body, so without a running server
        // no test gets as far as sending.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        QDir().mkpath(out(QStringLiteral("logs")));
        ctx.setFolder(u'l', out(QStringLiteral("logs")));
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT, "
                                             "email TEXT)")));
        // Number 5 ties the rows together: it is the client number given to the constructor, the
        // mnr of the addresses below and the last column expected in the journal.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', '', 'kita@sonne.example')")));
        const QString ini = out(QStringLiteral("sys.ini"));
        SmtpSink::writeMailSettings(ini);
        app.sysini.cinifilename = ini;
        app.groupini.cinifilename = out(QStringLiteral("group.ini"));
        app.userini.cinifilename = out(QStringLiteral("user.ini"));

        // The program's dialogs, the fixture's preview and printer.
        const auto preview = reportsHooks().preview;
        // These are copies, not references, so they keep the fixture's hooks whatever the two
        // install calls put in their place. They have to be taken before the installs and written
        // back after them.
        const auto printer = reportsHooks().printer;
        installReportHooks();
        installLetterHooks();
        reportsHooks().preview = preview;
        reportsHooks().printer = printer;

        // Addresses of this test only: the server keeps what the others sent.
        static int run = 0;
        // The counter separates tests of one process that start within the same millisecond, the
        // clock separates runs of the program. The second test of a process gets a stamp of "2."
        // followed by the milliseconds.
        const QString stamp =
            QString::number(++run) + u'.' + QString::number(QDateTime::currentMSecsSinceEpoch());
        mueller = QStringLiteral("mueller.") + stamp + QStringLiteral("@example.org");
        // The domain is the same as that of the accepted address, so only the part before the @
        // sets this recipient apart for the server.
        refused = QStringLiteral("refused.schmidt.") + stamp + QStringLiteral("@example.org");
        // The numbers fix the order the tests rely on: 1 is delivered, 2 is refused, 3 has an
        // empty e-mail field and is only reported in the log.
        const struct
        {
            int nr;
            const char *vorname, *name;
            QString email;
        } addresses[] = {
            {1, "Jörg", "Müller", mueller}, {2, "Eva", "Schmidt", refused}, {3, "Otto", "Ohne", ""}};
        for (const auto &a : addresses)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, titel, vorname, name, "
                                         "strasse, plz, wohnort, lkz, email, mnr) VALUES (?, 'Familie', '', "
                                         "?, ?, 'Weg 2', '80331', 'München', '', ?, 5)"),
                          {a.nr, QString::fromUtf8(a.vorname), QString::fromUtf8(a.name), a.email}));
        // The id is the last part of the "ad;;1400" passed to DoReport, and ELTERN is the key a
        // mail template has to carry in tmplid to be offered. Subject and text of this row go out
        // only when there is no such template.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.auswert (id, aswid, name, type, bereich, active, betreff, hauptteil) VALUES "
            "('1400', 'ELTERN', 'Elternabend per E-Mail', 'T', 'AD', 1, 'Aus der Definition', "
            "'Text der Definition für [vorname].')")));
        // A real file, because its name and its exact bytes are compared with what the server
        // received. It is sent only when a test types the path into the dialog.
        attachment = out(QStringLiteral("Einladung.pdf"));
        ASSERT_TRUE(writeFile(attachment, QByteArrayLiteral("%PDF-1.4 Einladung")));
    }

    // Must run before DoReport, as the dialog fills its template list from this table. The
    // template names no attachment of its own, so one that arrives came from the dialog. Subject
    // and text differ from those of the definition, which lets a test tell the two sources apart.
    void addTemplate()
    {
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.mailtmpl (idnr, tmplid, tmplname, betreff, text, mannr, anhang, empf, empfcc, "
            "sender) VALUES (7, 'ELTERN', 'Einladung', 'Einladung zum Elternabend', "
            "'Guten Tag [name],\r\nwir laden Sie ein.', 0, '', '', '', '')")));
    }
    // One string per row, its columns joined by '|', in the order of idnr. A mail without
    // attachment reads address|subject||ELTERN|0|0|5, so the template key stays at index 3.
    QStringList journal()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT empf, betreff, anhang, tmplid, adrnr, anluser, mnr FROM "
                                        "main.mailsent ORDER BY idnr"));
    }
    // The protocol prompt carries the path of the log file as its text, so that text is opened
    // directly. The search runs backwards to find the latest run first. With no readable log the
    // result is empty, and the contains checks of the callers fail.
    QString logText()
    {
        // The index has to be signed: the loop ends when it drops to -1, and with no prompts it
        // starts there.
        for (qsizetype i = prompter.prompts().size() - 1; i >= 0; --i)
            if (prompter.prompts().at(i).text.contains(QStringLiteral("EMailVersand"))) {
                QFile f(prompter.prompts().at(i).text);
                if (f.open(QIODevice::ReadOnly))
                    return QString::fromUtf8(f.readAll());
            }
        return QString();
    }

    TestProgram app;
    QString mueller, refused, attachment;
};

TEST_F(SerienMailTest, OneMailPerAddressFromTheChosenTemplateAndOneJournalRowPerSentMail)
{
    addTemplate();
    QStringList shown;
    // The handler is only stored here and runs while DoReport has the dialog open. The ASSERT
    // macros return without a value, so the lambda must return void, and a failing one leaves the
    // lambda, not the test.
    whenModal([&](QWidget *w) {
        // findChild searches below the widget but never returns the widget itself, hence the
        // second attempt with a cast when the dialog is its own window.
        auto *dlg = w->findChild<sysfrmSerienMail *>();
        if (!dlg)
            dlg = qobject_cast<sysfrmSerienMail *>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Serien-E-Mail erstellen"));
        auto *list = control<QComboBox>(w, QStringLiteral("cboVorlage"));
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        EXPECT_EQ(control<QPushButton>(w, QStringLiteral("cmdVorlage"))->text(),
                  QStringLiteral("Vorlage bearbeiten"));
        // No filter list for a definition without filters.
        EXPECT_FALSE(control<QComboBox>(w, QStringLiteral("cboFilter"))->isVisibleTo(w));
        // Everything to be checked or typed comes before the click on cmdOK, which ends the dialog
        // and starts the sending.
        typeInto(w, QStringLiteral("txtAnhang"), attachment);
        EXPECT_TRUE(renderPng(w, QStringLiteral("reports_serienmail")));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The server refuses one recipient: the sender says so.
    prompter.expectMessage(QString());
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1400"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(shown, QStringList({QStringLiteral("Einladung")}));

    const QList<ReceivedMail> got = receivedMails(mueller);
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(got.size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(got.first().subject, QStringLiteral("Einladung zum Elternabend"));
    EXPECT_TRUE(got.first().text.contains(QStringLiteral("Guten Tag Jörg Müller,")))
        << got.first().text.toStdString();
    ASSERT_EQ(got.first().attachments.size(), 1);
    EXPECT_EQ(got.first().attachments.first().name, QStringLiteral("Einladung.pdf"));
    EXPECT_EQ(got.first().attachments.first().data, QByteArrayLiteral("%PDF-1.4 Einladung"));
    EXPECT_TRUE(receivedMails(refused, 1, 300).isEmpty());

    // One journal row, for the mail that went out; the refused one and the address
    // without e-mail leave none.
    EXPECT_EQ(journal(), QStringList({mueller + QStringLiteral("|Einladung zum Elternabend|") + attachment +
                                      QStringLiteral("|ELTERN|0|0|5")}))
        << prompter.texts().join(u'\n').toStdString();
    // The journal keeps the text as sent, with the placeholder replaced by the recipient's name,
    // not the text of the template.
    const QString text = queryRows(db(), QStringLiteral("SELECT text FROM main.mailsent")).value(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Guten Tag Jörg Müller,"))) << text.toStdString();

    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("E-Mail für Müller, Jörg an '") + mueller +
                             QStringLiteral("' gesendet.")) ||
                log.contains(mueller + QStringLiteral("' gesendet.")))
        << log.toStdString();
    // The remaining two addresses each leave their own line. The closing count covers only the
    // address without e-mail, so it is 1 and not 2 although two mails did not go out.
    EXPECT_TRUE(log.contains(QStringLiteral("' fehlgeschlagen."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Keine E-Mail-Adresse angegeben für"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1 Adressen ohne E-Mail-Adresse")));
    // The status window names each mail while it goes out.
    const QStringList progress = prompter.statusTexts().filter(QStringLiteral("E-Mails werden versandt..."));
    // Three addresses give two status texts: the refused mail is announced because it is
    // attempted, the address without e-mail is not.
    ASSERT_EQ(progress.size(), 2) << prompter.statusTexts().join(u'|').toStdString();
    EXPECT_TRUE(progress.first().startsWith(QStringLiteral("E-Mails werden versandt...\n\nE-Mail an: ")));
    EXPECT_TRUE(progress.first().endsWith(QStringLiteral(" <") + mueller + u'>'))
        << progress.first().toStdString();
    // Nothing printed in a mail-only run.
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(SerienMailTest, WithoutATemplateTheDefinitionsOwnTextGoesOut)
{
    // Only the accepted address stays, so no mail is refused and no error message has to be
    // expected below.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.adressen WHERE adrnr <> 1")));
    whenModal([&](QWidget *w) {
        auto *list = control<QComboBox>(w, QStringLiteral("cboVorlage"));
        // With no template the list still has one entry, a placeholder, and the button offers to
        // create a template instead of editing one.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), QStringLiteral("nicht definiert"));
        EXPECT_EQ(control<QPushButton>(w, QStringLiteral("cmdVorlage"))->text(),
                  QStringLiteral("Vorlage erstellen"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1400"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QList<ReceivedMail> got = receivedMails(mueller);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().subject, QStringLiteral("Aus der Definition"));
    EXPECT_TRUE(got.first().text.contains(QStringLiteral("Text der Definition für Jörg.")));
    EXPECT_TRUE(got.first().attachments.isEmpty());
    ASSERT_EQ(journal().size(), 1);
    // The key is journalled even though no template exists; it equals the aswid of the definition.
    // split keeps the empty attachment column, so the key is still at index 3.
    EXPECT_EQ(journal().first().split(u'|').value(3), QStringLiteral("ELTERN"));
}

TEST_F(SerienMailTest, APreviewShowsEachMailAndASkippedOneIsNeitherSentNorJournalled)
{
    addTemplate();
    QStringList previewed;
    // Takes the place of the preview window, so no handler for one is needed here. The result 0
    // skips the mail.
    reportsHooks().mailPreview = [&](const QString &to, const QString &subject, const QString &,
                                     const QString &) {
        previewed << to + u'|' + subject;
        return 0; // skipped
    };
    whenModal([&](QWidget *w) { clickButton(w, QStringLiteral("cmdPreview")); });
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1400"));
    // All three addresses reach the preview, even the one without e-mail, which a direct run would
    // leave out of its status texts.
    EXPECT_EQ(previewed.size(), 3);
    EXPECT_EQ(previewed.value(0), mueller + QStringLiteral("|Einladung zum Elternabend"));
    EXPECT_TRUE(receivedMails(mueller, 1, 300).isEmpty());
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("' übersprungen.")));
}

// In the preview the user sends the first mail to a preview address of their choice
// ("Test-E-Mail senden"), sees it again and sends it; the others are skipped. Only the
// mail to the recipient is journalled; the preview address is kept for the client group.
TEST_F(SerienMailTest, APreviewMailGoesToTheAddressTheUserGivesThenTheMailToItsRecipient)
{
    addTemplate();
    const QString preview = QStringLiteral("vorschau.") +
                            QString::number(QDateTime::currentMSecsSinceEpoch()) +
                            QStringLiteral("@example.org");
    int shown = 0;
    // A std::function, since the handler registers itself again by name. The four calls are: test
    // mail for address 1, the same mail again and now sent, then address 2 and address 3 skipped.
    std::function<void(QWidget *)> onPreview = [&](QWidget *w) {
        ++shown;
        const char *button = shown == 1 ? "cmdTestmail" : shown == 2 ? "cmdSenden" : "cmdUeberspringen";
        // Registered before the click, because the click lets the run go on to the next preview.
        // The fourth call registers nothing, as no preview follows it.
        if (shown < 4)
            whenModalTitled(QStringLiteral("E-Mail-Vorschau"), onPreview);
        clickButton(w, QString::fromLatin1(button));
    };
    whenModal([&](QWidget *w) {
        whenModalTitled(QStringLiteral("E-Mail-Vorschau"), onPreview);
        clickButton(w, QStringLiteral("cmdPreview"));
    });
    prompter.expectInput(QStringLiteral("An welche E-Mail-Adresse soll die Vorschau-E-Mail gesendet werden?"),
                         preview);
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1400"));
    EXPECT_EQ(shown, 4);
    // The status window gives way to the preview and returns once the mail is confirmed.
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("Ausgabe wird fortgesetzt")))
        << prompter.statusTexts().join(u'|').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    const QList<ReceivedMail> test = receivedMails(preview);
    ASSERT_EQ(test.size(), 1);
    EXPECT_EQ(test.first().subject, QStringLiteral("Einladung zum Elternabend"));
    EXPECT_EQ(receivedMails(mueller).size(), 1);
    ASSERT_EQ(journal().size(), 1);
    // The log entry of the test mail names the real recipient, to whom the mail would go, rather
    // than the preview address.
    EXPECT_TRUE(
        logText().contains(QStringLiteral(" würde an '") + mueller + QStringLiteral("' gesendet werden.")));
    EXPECT_EQ(iniGet(app.groupini, QStringLiteral("Daten"), QStringLiteral("VorschauEMailAdresse")), preview);
}

// The preview address the user typed is offered again the next time, before the system's.
TEST_F(SerienMailTest, ThePreviewAddressTypedLastIsOfferedTheNextTime)
{
    addTemplate();
    // Nothing has been stored for the client group yet, so the first run has to fall back on this
    // value.
    iniSet(app.sysini, QStringLiteral("Daten"), QStringLiteral("VorschauEMailAdresse"),
           Value(QStringLiteral("system.vorschau@example.org")));
    const QString preview = QStringLiteral("getippt.") +
                            QString::number(QDateTime::currentMSecsSinceEpoch()) +
                            QStringLiteral("@example.org");
    // The counter is local, so each run starts again with the test mail: call 1 sends it, calls 2
    // to 4 skip the three addresses. Nothing goes to a recipient.
    const auto runPreview = [&](const QString &answer) {
        int shown = 0;
        std::function<void(QWidget *)> onPreview = [&](QWidget *w) {
            ++shown;
            const char *button = shown == 1 ? "cmdTestmail" : "cmdUeberspringen";
            if (shown < 4)
                whenModalTitled(QStringLiteral("E-Mail-Vorschau"), onPreview);
            clickButton(w, QString::fromLatin1(button));
        };
        whenModal([&](QWidget *w) {
            whenModalTitled(QStringLiteral("E-Mail-Vorschau"), onPreview);
            clickButton(w, QStringLiteral("cmdPreview"));
        });
        prompter.expectInput(
            QStringLiteral("An welche E-Mail-Adresse soll die Vorschau-E-Mail gesendet werden?"), answer);
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        DoReport(QStringLiteral("ad;;1400"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    };
    // Collects the defaults of all input prompts since the test began, so the list holds one entry
    // after the first run and two after the second.
    const auto offered = [&] {
        QStringList defaults;
        for (const ScriptedPrompter::Prompt &p : prompter.prompts())
            if (p.kind == ScriptedPrompter::Kind::Input)
                defaults << p.defaultText;
        return defaults;
    };
    runPreview(preview);
    ASSERT_EQ(offered(), QStringList{QStringLiteral("system.vorschau@example.org")});
    runPreview(preview);
    // The second default is the address typed in the first run, although the system's value is
    // still set.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("system.vorschau@example.org"), preview}));
    EXPECT_EQ(receivedMails(preview).size(), 2);
}

TEST_F(SerienMailTest, TheJournalListsTheSentMailsAndShowsTheirText)
{
    addTemplate();
    // An ordinary run first, to give the journal its row. The refused address is still present,
    // hence the expected message.
    whenModal([&](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
    prompter.expectMessage(QString());
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1400"));
    ASSERT_EQ(journal().size(), 1);

    FormFactory factory;
    registerMailJournalForms(factory);
    ManagedForm *m = factory.create(QStringLiteral("sysdsfmailsent"), {});
    ASSERT_NE(m, nullptr);
    // Owns the window; the form and the grid model used below belong to it and are valid only as
    // long as it lives.
    std::unique_ptr<QWidget> window(dynamic_cast<QWidget *>(m->object()));
    auto *f = window->findChild<sysdsfmailsent *>();
    if (!f)
        f = qobject_cast<sysdsfmailsent *>(window.get());
    ASSERT_NE(f, nullptr);
    window->show();
    ResultTableModel *rows = f->grdMails->gridmodel();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(0, 1).toString(), mueller);
    EXPECT_EQ(rows->value(0, 2).toString(), QStringLiteral("Einladung zum Elternabend"));
    // The text appears without a click on the row, so opening the list already selects a mail.
    EXPECT_TRUE(f->txtMail->toPlainText().contains(QStringLiteral("Guten Tag Jörg Müller,")));
    EXPECT_TRUE(renderPng(window.get(), QStringLiteral("reports_mailjournal")));
    // The search keeps what matches recipient or subject.
    typeInto(f, QStringLiteral("txtSuche"), QStringLiteral("Elternabend"), After::Stay);
    // The typed word takes effect with this button. It occurs in the subject but not in the
    // address, so the row stays because of its subject.
    clickButton(f, QStringLiteral("cmdRefresh"));
    EXPECT_EQ(rows->rowCount(), 1);
    typeInto(f, QStringLiteral("txtSuche"), QStringLiteral("Sommerfest"), After::Stay);
    clickButton(f, QStringLiteral("cmdRefresh"));
    // Read through the same model pointer as before, so a refresh has to refill the model and not
    // replace it. With no row left the text of the last mail must go too.
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_TRUE(f->txtMail->toPlainText().isEmpty());
}

} // namespace
} // namespace kita::test
