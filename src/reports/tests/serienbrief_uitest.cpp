// The serial letter mailed or printed per address over a fixture client: a guardian with
// an e-mail address gets the letter as a PDF through the local SMTP server, one without
// gets it printed, one whose file name comes out empty is printed and named in the log;
// a preview run leaves no files. Values from the data print as written.

#include "io/smtpmailer.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/smtpsink.h"
#include "support/testprogram.h"
#include "util/globals.h"

#include <QDirIterator>
#include <QScopeGuard>

namespace kita::test {
namespace {

// Runs whole reports through DoReport and compares what comes out: mails at the SMTP server, print
// jobs, previews, files and the log. SetUp provides three addresses that lead to different
// outcomes, and the tests change options, definitions or hooks before the run, which reads them.
// The reportDialog hook takes the place of the dialog and sets preview, mailing and archive on the
// report it is handed. A run that keeps a log must have it announced to prompter as a protocol,
// and logText() later finds the file through that prompt.
class SerienbriefTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Without the server the tests fail here with a plain message instead of later at a
        // missing mail.
        ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        ctx.setOption(QStringLiteral("rtfbriefformat"), QStringLiteral("Standard.lbl"));
        // The folder is made before the program is pointed at it; the logs of the run then land
        // among the test's own files.
        QDir().mkpath(out(QStringLiteral("logs")));
        ctx.setFolder(u'l', out(QStringLiteral("logs")));
        // Addresses of this run only: the server keeps what earlier runs sent.
        const QString run = QString::number(QDateTime::currentMSecsSinceEpoch());
        mueller = QStringLiteral("mueller.") + run + QStringLiteral("@example.org");
        ohne = QStringLiteral("ohne.") + run + QStringLiteral("@example.org");
        // The number 5 is the link to the addresses below, which carry it as mnr. The name "Kita
        // Sonnenschein" is later looked for in the mailed PDF.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT, "
                                             "strasse TEXT, plz TEXT, ort TEXT, email TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', '', "
                                             "'Am Bach 3', '80331', 'München', 'kita@sonne.example')")));
        // The installation's mail settings: the local server, its certificate, the login.
        const QString ini = out(QStringLiteral("sys.ini"));
        // The mail settings are written to sys.ini, and all three ini names are turned to files of
        // the test, so that no settings from outside take part in the run.
        SmtpSink::writeMailSettings(ini);
        app.sysini.cinifilename = ini;
        app.groupini.cinifilename = out(QStringLiteral("group.ini"));
        app.userini.cinifilename = out(QStringLiteral("user.ini"));

        // The first two names look like markup and like an expression on purpose: if a value were
        // interpreted on its way into the letter, the greeting would come out changed. The third
        // address has an e-mail but an empty family name.
        const struct
        {
            int nr;
            const char *vorname, *name;
            QString email;
        } guardians[] = {
            {1, "{\\rtf Jörg", "Müller", mueller}, {2, "[x()]", "Schmidt", QString()}, {3, "Ohne", "", ohne}};
        // The names are bound as parameters and so reach the table unchanged, braces, backslash
        // and brackets included.
        for (const auto &g : guardians)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, titel, vorname, name, "
                                         "strasse, plz, wohnort, lkz, email, mnr) VALUES (?, 'Familie', '', "
                                         "?, ?, 'Weg 2', '80331', 'München', '', ?, 5)"),
                          {g.nr, QString::fromUtf8(g.vorname), QString::fromUtf8(g.name), g.email}));
    }

    // The letters' files named by the family name alone, so that the address without one
    // comes out without a file name.
    void nameFilesByFamilyName()
    {
        // The placeholder is filled for each address: Müller gives "Müller.pdf", while the empty
        // family name of address 3 leaves nothing to build a name from.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET archivfile = '<nachname>' "
                                             "WHERE id = '0150'")));
    }
    void run(bool preview)
    {
        // The flag is captured by value because the hook stays registered after run() has
        // returned. Returning true lets the report go ahead. Hook and protocol have to be in place
        // before DoReport, which uses both.
        reportsHooks().reportDialog = [preview](xreport &r, QChar form) {
            EXPECT_EQ(form, u'S');
            r.lpreview = preview;
            return true;
        };
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        DoReport(QStringLiteral("ad;;0150"));
    }
    // The text of the run's log.
    QString logText()
    {
        // Searched from the end, so that the latest run's log is taken. The prompt's text is the
        // path of the log file. If none can be opened the result is empty, and the checks for
        // expected sentences fail.
        for (qsizetype i = prompter.prompts().size() - 1; i >= 0; --i)
            if (prompter.prompts().at(i).text.contains(QStringLiteral("EMailVersand"))) {
                QFile f(prompter.prompts().at(i).text);
                if (f.open(QIODevice::ReadOnly))
                    return QTextDocumentFragmentText(QString::fromUtf8(f.readAll()));
            }
        return QString();
    }
    static QString QTextDocumentFragmentText(const QString &html)
    {
        QString t = html;
        // Line breaks are converted first, because the next pattern removes every remaining tag
        // and would take them along.
        t.replace(QRegularExpression(QStringLiteral("<br ?/?>")), QStringLiteral("\n"));
        t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // Entities are decoded only after the tags are gone. Decoded earlier, a "<" from a name
        // could pass for the start of a tag and swallow the text up to the next ">".
        return t.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    }
    // Subfolders are searched too. A folder that does not exist gives an empty list, the same as
    // one without matches.
    QStringList filesIn(const QString &folder, const QString &pattern)
    {
        QStringList out;
        QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    // As a member of the derived class this is constructed after the fixture base and destroyed
    // before it.
    TestProgram app;
    // The recipients of addresses 1 and 3. The second one does have an e-mail address; what it
    // lacks is a family name, and with it the file name once nameFilesByFamilyName() has been
    // called.
    QString mueller, ohne;
};

TEST_F(SerienbriefTest, MailedWithItsPdfPrintedWithoutAddressAndTheNamelessOneLogged)
{
    // Has to come before the run. With the shipped file name, address 3 would not be the nameless
    // case this test is about.
    nameFilesByFamilyName();
    run(false);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // Mailed: one mail with the letter as PDF.
    const QList<ReceivedMail> got = receivedMails(mueller);
    // Fatal, because first() below needs an element.
    ASSERT_EQ(got.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const ReceivedMail &m = got.first();
    EXPECT_EQ(m.subject, QStringLiteral("Informationen aus der Kindertagesstätte"));
    EXPECT_TRUE(m.text.contains(QStringLiteral("Guten Tag {\\rtf Jörg Müller,"))) << m.text.toStdString();
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments.first().name, QStringLiteral("Müller.pdf"));
    EXPECT_EQ(m.attachments.first().type, QStringLiteral("application/pdf"));
    // The attachment is stored as a file because pdftotext reads from one. The text checked is
    // thus what the recipient would see, not what the program held in memory.
    const QString mailedPdf = out(QStringLiteral("mailed.pdf"));
    ASSERT_TRUE(writeFile(mailedPdf, m.attachments.first().data));
    const QString mailedText = poppler(QStringLiteral("pdftotext"), mailedPdf);
    EXPECT_TRUE(mailedText.contains(QStringLiteral("Guten Tag {\\rtf Jörg Müller,")))
        << mailedText.toStdString();
    EXPECT_TRUE(mailedText.contains(QStringLiteral("Kita Sonnenschein")));
    // The address without a file name is not mailed.
    EXPECT_TRUE(receivedMails(ohne, 1, 300).isEmpty());

    // Printed: the other two letters in one print job, in the order of the rows.
    ASSERT_EQ(printed.size(), 1);
    pagePng(printed.first(), 0, QStringLiteral("serienbrief"));
    const QString printedPdf = out(QStringLiteral("gedruckt.pdf"));
    ASSERT_TRUE(printed.first().writePdf(printedPdf));
    // pdftotext ends each page with a form feed, so splitting there gives one entry per page.
    // Skipping empty parts drops the remainder after the last one, which would otherwise count as
    // a third page.
    const QStringList pages =
        poppler(QStringLiteral("pdftotext"), printedPdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Guten Tag [x()] Schmidt,")))
        << pages.at(0).toStdString();
    // The missing family name must not leave a blank before the comma.
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Guten Tag Ohne,")));
    EXPECT_FALSE(pages.join(u' ').contains(QStringLiteral("Müller")));

    // The log names each letter, the one without a file name as well.
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Brief für {\\rtf Jörg Müller an '") + mueller +
                             QStringLiteral("' gesendet.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Brief für [x()] Schmidt gedruckt.")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Brief für Ohne gedruckt: für die E-Mail ergibt sich kein Dateiname.")));
    // The nameless letter counts as printed: one mailed and two printed make up the three
    // addresses. The wording changes between "1 Brief" and "2 Briefe".
    EXPECT_TRUE(log.contains(QStringLiteral("1 Brief per E-Mail verschickt")));
    EXPECT_TRUE(log.contains(QStringLiteral("2 Briefe gedruckt")));
    // Headed by the letter's title; nothing in it is called an invoice.
    EXPECT_TRUE(log.contains(QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Rechnung")));
    // The mailed PDF was a temporary file: gone.
    EXPECT_TRUE(filesIn(dir.path() + QStringLiteral("/tmp"), QStringLiteral("*.pdf")).isEmpty());
    // The run must not leave objects behind under these global names.
    for (const char *name : {"adr", "ma", "mb"})
        EXPECT_FALSE(globals().object(QString::fromLatin1(name))) << name;
}

// Two guardians of one family each get their own letter under their own name, the
// shipped letter naming its file by the person, not by the family.
TEST_F(SerienbriefTest, TwoGuardiansOfOneFamilyGetTheirLettersUnderTheirOwnNames)
{
    // These addresses need a stamp of their own, as the one made in SetUp is local to it.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    // The file column holds the expected attachment name, first name and family name together.
    // Both rows share the family name, so a file name built from that alone would be the same for
    // the two letters. Letters such as ş, ő and Ł lie outside Latin-1 and must survive the mail's
    // encoding of the name.
    const struct
    {
        int nr;
        const char *vorname;
        QString email, file;
    } family[] = {
        {4, "Ayşe", QStringLiteral("ayse.") + stamp + QStringLiteral("@example.org"),
         QStringLiteral("Ayşe Kőrösi-Weiß.pdf")},
        {5, "Łukasz", QStringLiteral("lukasz.") + stamp + QStringLiteral("@example.org"),
         QStringLiteral("Łukasz Kőrösi-Weiß.pdf")},
    };
    for (const auto &g : family)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, titel, vorname, name, "
                                     "strasse, plz, wohnort, lkz, email, mnr) VALUES (?, 'Familie', '', "
                                     "?, 'Kőrösi-Weiß', 'Weg 4', '80331', 'München', '', ?, 5)"),
                      {g.nr, QString::fromUtf8(g.vorname), g.email}));
    // nameFilesByFamilyName() is left out on purpose, so the shipped rule for the file name
    // applies.
    run(false);
    for (const auto &g : family) {
        // Adds the file name to every failure in this round, which tells the two guardians apart.
        SCOPED_TRACE(g.file.toStdString());
        const QList<ReceivedMail> got = receivedMails(g.email);
        ASSERT_EQ(got.size(), 1) << prompter.texts().join(u'\n').toStdString();
        ASSERT_EQ(got.first().attachments.size(), 1);
        EXPECT_EQ(got.first().attachments.first().name, g.file);
        // The number in the name keeps the second letter from overwriting the first.
        const QString pdf = out(QStringLiteral("brief-%1.pdf").arg(g.nr));
        ASSERT_TRUE(writeFile(pdf, got.first().attachments.first().data));
        EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), pdf)
                        .contains(QStringLiteral("Guten Tag ") + QString::fromUtf8(g.vorname) +
                                  QStringLiteral(" Kőrösi-Weiß,")));
    }
    EXPECT_TRUE(filesIn(dir.path() + QStringLiteral("/tmp"), QStringLiteral("*.pdf")).isEmpty());
}

TEST_F(SerienbriefTest, WithTheArchiveEachLetterIsFiledAndEachSentMailJournalled)
{
    ctx.setOption(QStringLiteral("archiv"), true);
    app.cdocarchivepath = out(QStringLiteral("archiv")) + u'/';
    // Only the archive's root is made here. The subfolder Briefe has to come from the run, as the
    // files are expected inside it.
    QDir().mkpath(app.cdocarchivepath);
    // The stored pattern uses a backslash. On disk it has to become a folder,
    // archiv/Briefe/Müller.pdf, while the archive hook is handed the name with the backslash kept,
    // as "Briefe\Müller.pdf".
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET archivfile = 'Briefe\\<nachname>' "
                                         "WHERE id = '0150'")));
    // Set here instead of through run(), whose hook sets the preview flag but not laddtoarchiv.
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.laddtoarchiv = true;
        return true;
    };
    QList<ArchivedDocument> filed;
    reportsHooks().archiveDocument = [&filed](const ArchivedDocument &d) {
        filed << d;
        return true;
    };
    // The archive hook holds a reference to filed. The guard is declared after the list and
    // therefore runs first at the end of the scope, so the hook is gone before the list is
    // destroyed.
    const auto unhook = qScopeGuard([] { reportsHooks().archiveDocument = nullptr; });
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;0150"));
    ASSERT_EQ(receivedMails(mueller).size(), 1);
    // The letters stay in the archive: the mailed one and the printed one.
    const QString mailedFile = out(QStringLiteral("archiv/Briefe/Müller.pdf"));
    EXPECT_TRUE(QFileInfo::exists(mailedFile));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("archiv/Briefe/Schmidt.pdf"))));
    // Each letter is handed to the archive: the mailed one with its address and text.
    QStringList rowsFiled;
    // Each document becomes one line of text, M for mailed and P for printed, so that one
    // comparison covers every field. The first line should read
    // 0|1|R|M|Serienbrief|Briefe\Müller.pdf| followed by the address.
    for (const ArchivedDocument &d : filed)
        rowsFiled << QString::number(d.kindnr) + u'|' + QString::number(d.adrnr) + u'|' + d.typ + u'|' +
                         (d.mailed ? QStringLiteral("M") : QStringLiteral("P")) + u'|' + d.betreff + u'|' +
                         d.datei + u'|' + d.email;
    // Sorted because the order in which mailed and printed letters are filed is not what this test
    // checks.
    std::sort(rowsFiled.begin(), rowsFiled.end());
    // Two lines for three addresses: number 3 yields no file name from its empty family name and
    // is not filed. The printed letter has an empty e-mail field.
    EXPECT_EQ(rowsFiled, QStringList({QStringLiteral("0|1|R|M|Serienbrief|Briefe\\Müller.pdf|") + mueller,
                                      QStringLiteral("0|2|R|P|Serienbrief|Briefe\\Schmidt.pdf|")}));
    QString mailText;
    for (const ArchivedDocument &d : filed)
        if (d.mailed)
            mailText = d.text;
    EXPECT_TRUE(mailText.contains(QStringLiteral("anbei erhalten Sie unseren Brief.")))
        << mailText.toStdString();
    // The journal: the one mail that went out, with its letter.
    const QStringList sent =
        queryRows(db(), QStringLiteral("SELECT empf, betreff, anhang FROM main.mailsent"));
    // One row for two filed letters: the journal takes the mail that was sent, not the printed
    // letter.
    ASSERT_EQ(sent.size(), 1);
    const QStringList row = sent.first().split(u'|');
    EXPECT_EQ(row.value(0), mueller);
    EXPECT_EQ(row.value(1), QStringLiteral("Informationen aus der Kindertagesstätte"));
    // Canonical paths make the comparison independent of slashes and links. For a missing file the
    // path would be empty, but mailedFile was already checked to exist, so two empty results
    // cannot pass as equal.
    EXPECT_EQ(QFileInfo(row.value(2)).canonicalFilePath(), QFileInfo(mailedFile).canonicalFilePath());
}

TEST_F(SerienbriefTest, AMissingArchiveFolderIsSaidAndTheLettersArePrinted)
{
    ctx.setOption(QStringLiteral("archiv"), true);
    // The folder is named but not created, which is the condition under test.
    app.cdocarchivepath = out(QStringLiteral("fehlt")) + u'/';
    QList<ArchivedDocument> filed;
    reportsHooks().archiveDocument = [&filed](const ArchivedDocument &d) {
        filed << d;
        return true;
    };
    // Declared after filed, so the hook is removed before the list it refers to.
    const auto unhook = qScopeGuard([] { reportsHooks().archiveDocument = nullptr; });
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.laddtoarchiv = true;
        return true;
    };
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;0150"));
    // Once per letter, and nothing mailed, filed or made.
    EXPECT_EQ(prompter.messages()
                  .filter(QStringLiteral("Das Archivverzeichnis '") + app.cdocarchivepath +
                          QStringLiteral("' existiert nicht!"))
                  .size(),
              3)
        << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(receivedMails(mueller, 1, 300).isEmpty());
    ASSERT_EQ(printed.size(), 1);
    // Three pages, one for each address: the letter to Müller, mailed in the other tests, joins
    // the print job when it cannot be archived.
    EXPECT_EQ(printed.first().pages.size(), 3);
    EXPECT_TRUE(filed.isEmpty());
    // The run reports the missing folder and must not create it on its own.
    EXPECT_FALSE(QFileInfo::exists(app.cdocarchivepath));
}

TEST_F(SerienbriefTest, APreviewShowsEveryLetterAndLeavesNoFiles)
{
    QStringList previewed;
    // The file has to exist while the hook is called, since the user would open it from there. The
    // searches at the end of the test show that it is gone afterwards.
    reportsHooks().mailPreview = [&](const QString &to, const QString &, const QString &,
                                     const QString &file) {
        previewed << to;
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        return 0; // not sent
    };
    nameFilesByFamilyName();
    run(true);
    // The hook is called twice for three addresses. The empty entry fits address 2, which has no
    // e-mail; the address in ohne does not appear, as its letter has no file name.
    EXPECT_EQ(previewed, QStringList({mueller, QString()}));
    ASSERT_EQ(previews.size(), 1);
    // The preview holds every letter, including the two that were already offered as mails.
    EXPECT_EQ(previews.first().pages.size(), 3);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(filesIn(dir.path(), QStringLiteral("*.pdf")).isEmpty());
    // A second, wider search: any name that contains ".pdf" counts, so a leftover with something
    // after the extension is found as well.
    EXPECT_TRUE(filesIn(dir.path() + QStringLiteral("/tmp"), QStringLiteral("*")).filter(u".pdf").isEmpty());
    // The hook's 0 shows up in the log as a skipped letter, not as a sent one.
    EXPECT_TRUE(logText().contains(QStringLiteral("Brief für {\\rtf Jörg Müller an '") + mueller +
                                   QStringLiteral("' übersprungen.")));
}

TEST_F(SerienbriefTest, ACancelInTheMailPreviewEndsTheMailPassButNotThePrintPass)
{
    // Counts the calls: more than one would mean that the cancel did not end the mail pass.
    int asked = 0;
    reportsHooks().mailPreview = [&](const QString &, const QString &, const QString &, const QString &) {
        ++asked;
        return -1; // cancel the run
    };
    run(true);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(previews.size(), 1);
    // The print pass still shows all three letters, including the one whose mail was cancelled.
    EXPECT_EQ(previews.first().pages.size(), 3);
    EXPECT_TRUE(receivedMails(mueller, 1, 300).isEmpty());
    // A preview does not count as output, so with the mail cancelled as well the log reports no
    // letters at all.
    EXPECT_TRUE(logText().contains(QStringLiteral("Es wurden keine Briefe ausgegeben.")));
}

TEST_F(SerienbriefTest, AnEngineLetterWithoutMailSendingPrintsOneLetterPerRow)
{
    // Only the type changes; layout and data stay those of the shipped letter. The hook then
    // receives the form Q where run() expects S.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET type = 'Q' WHERE id = '0150'")));
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'Q');
        r.lsendmails = false;
        r.lpreview = true;
        return true;
    };
    // No protocol is announced before this call, so a log shown by the run would be unexpected and
    // fail the last check.
    DoReport(QStringLiteral("ad;;0150"));
    ASSERT_EQ(previews.size(), 1);
    // Fatal, because at(0) follows. One page for each row shows that the rows do not run together
    // into one letter.
    ASSERT_EQ(previews.first().pages.size(), 3);
    EXPECT_TRUE(previews.first().pages.at(0).texts().join(u' ').contains(
        QStringLiteral("Guten Tag {\\rtf Jörg Müller,")));
    EXPECT_TRUE(receivedMails(mueller, 1, 300).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SerienbriefTest, AReportFormMailedPerAddressPrintsTheRestAndLogsTheNameless)
{
    // A definition of the report form of addresses, mailed per address.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, type, reportname, bereich, active, "
                       "mailtext, mailtempl, archivtext, archivfile) VALUES ('1300', 'EMAIL', "
                       "'Adressen per E-Mail', '', 'adressliste', 'AD', 1, 'Ihre Adresse', "
                       "'Guten Tag <name>,', 'Adresse', '<nachname>')")));
    // The field is filled but holds no "@", so Schmidt has to be treated like an address without
    // e-mail and go to the printer.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET email = 'keine' WHERE adrnr = 2")));
    // The definition has an empty type and the plain report name "adressliste", which leads to the
    // form R. Mailing has to be switched on here.
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'R');
        r.lsendmails = true;
        return true;
    };
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    DoReport(QStringLiteral("ad;;1300"));
    const QList<ReceivedMail> got = receivedMails(mueller);
    ASSERT_EQ(got.size(), 1) << prompter.texts().join(u'\n').toStdString();
    // The subject is the definition's mailtext, "Ihre Adresse".
    EXPECT_EQ(got.first().subject, QStringLiteral("Ihre Adresse"));
    ASSERT_EQ(got.first().attachments.size(), 1);
    // The mailed PDF may hold the recipient's own row only; another person's data in it would be
    // sent to the wrong address.
    const QString pdf = out(QStringLiteral("adresse.pdf"));
    ASSERT_TRUE(writeFile(pdf, got.first().attachments.first().data));
    const QString mailed = poppler(QStringLiteral("pdftotext"), pdf);
    EXPECT_TRUE(mailed.contains(QStringLiteral("Müller"))) << mailed.toStdString();
    EXPECT_FALSE(mailed.contains(QStringLiteral("Schmidt")));
    EXPECT_TRUE(receivedMails(ohne, 1, 300).isEmpty());
    // Printed together: the address without "@" and the one without a file name.
    ASSERT_EQ(printed.size(), 1);
    // The remaining rows share the first page, unlike the letters with a page for each address.
    // The test for an empty page list keeps first() from being called without an element.
    const QString all =
        printed.first().pages.isEmpty() ? QString() : printed.first().pages.first().texts().join(u' ');
    EXPECT_TRUE(all.contains(QStringLiteral("Schmidt"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Ohne")));
    EXPECT_FALSE(all.contains(QStringLiteral("Müller")));
    const QString log = logText();
    // This form logs the family name first, "Schmidt, [x()]", where the letters log the first name
    // first. With the family name empty, "Ohne" stands alone without a comma.
    EXPECT_TRUE(log.contains(QStringLiteral("Beitragsbescheinigung für Schmidt, [x()] gedruckt.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Beitragsbescheinigung für Ohne gedruckt: für die E-Mail ergibt sich kein Dateiname.")));
    EXPECT_TRUE(filesIn(dir.path() + QStringLiteral("/tmp"), QStringLiteral("*.pdf")).isEmpty());
}

} // namespace
} // namespace kita::test
