// The contract print run over a fixture client: the contract with its annexes, the
// pre-notifications of two direct-debit payers and a batch, written as PDF files, filed in
// the archive, previewed and printed; the contract and notice dates a preview leaves alone,
// and the engine a nested start and end cannot take from a running job.

#include "contracts/forms/textdialogs.h"
#include "contracts/tests/support/printrunfixture.h"
#include "contracts/tests/support/readcutoff.h"
#include "reports/hooks.h"
#include "reports/xllreport.h"
#include "support/initestaccess.h"
#include "support/officedocs.h"
#include "ui/formsregistry.h"

#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>

namespace kita::test {
namespace {

// Shared helpers for the print-run tests. The tests build their children, a bovertragsdruck and a
// ContractPrintJob, register the box or protocol they expect, and then run. Results are read from
// the returned ContractPrintResult, from the fixture's printed and previews lists, from the files
// on disk and from the database. A test that runs several jobs on one bovertragsdruck carries its
// settings from one run into the next, so the order of its blocks matters.
class PrintRun : public PrintRunFixture
{
protected:
    // Reads a protocol file whole as UTF-8. A file that cannot be opened yields a null string, so
    // a count on it gives 0 and contains() on it gives false instead of the test stopping here.
    QString protocolText(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Lists the files under a folder, subfolders included, as paths relative to it with forward
    // slashes. QDirIterator promises no particular order, so the list is sorted; tests can then
    // address entries by index, but that index follows the alphabet and not the order of writing.
    QStringList filesBelow(const QString &root)
    {
        QStringList out;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    }
};

TEST_F(PrintRun, ContractAnnexesAndPreNotificationsAsPdfFiles)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    const QString pdfs = dir.path() + QStringLiteral("/pdf");
    // The folder is configured under the key for document type V and must be stored before
    // getpdfexportpath("V") reads it. That call puts the path into the run with a slash at its
    // end, which is why the summary below quotes the folder as pdfs plus "/".
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("PDFExportPfadV"), Value(pdfs));
    bovertragsdruck run{setup()};
    run.getpdfexportpath(QStringLiteral("V"));
    selectAnnexes(run);
    ContractPrintJob job;
    job.children = {{kind, QStringLiteral("Lena Huber"), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult contract = runContractPrint(run, job);
    ASSERT_TRUE(contract.opened);
    ASSERT_EQ(contract.files.size(), 1);
    // Contract, booking agreement, parent-fee agreement and one mandate per payer.
    EXPECT_EQ(popplerPages(contract.files.first()), 5);
    const QString text = popplerText(contract.files.first());

    for (const char *want :
         {"Bildungs- und Betreuungsvertrag für Lena Huber", "Buchungsvereinbarung für Lena Huber",
          "Elternbeitragsvereinbarung: 40,00 €", "SEPA-Lastschriftmandat von Maria Huber",
          "SEPA-Lastschriftmandat von Karl Huber", "Anlage 2b"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    // Just the start of the name is compared: document kind, facility number and child name
    // without a blank. What follows depends on the time of the run.
    EXPECT_TRUE(
        QFileInfo(contract.files.first()).fileName().startsWith(QStringLiteral("Vertrag_0815_LenaHuber_")));
    EXPECT_EQ(contract.summary, QStringLiteral("Ein Vertrag wurde in das Verzeichnis '") + pdfs +
                                    QStringLiteral("/' ausgegeben."));
    // Each file is also handed to the printer.
    EXPECT_EQ(app.printedFiles, contract.files);

    // The pre-notifications: one file per payer, both in the same minute, neither lost.
    ContractPrintJob notice = job;
    // The notice job is a copy, so it keeps the child, the key date and the PDF output of the
    // contract job and differs in its kind alone. It also runs on the same bovertragsdruck and
    // therefore writes into the same folder, as its summary confirms.
    notice.kind = ContractPrintJob::Kind::FeeNotice;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult pre = runContractPrint(run, notice);
    // This has to be an ASSERT: the lines below index entries 0 and 1, and at() on a shorter list
    // would abort the whole test program instead of failing one test.
    ASSERT_EQ(pre.files.size(), 2);
    EXPECT_NE(pre.files.at(0), pre.files.at(1));
    const QString first = popplerText(pre.files.at(0)), second = popplerText(pre.files.at(1));
    EXPECT_EQ(popplerPages(pre.files.at(0)), 1);
    EXPECT_EQ(popplerPages(pre.files.at(1)), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Vorabankündigung für Lena Huber an Maria Huber: 40,00 €")));
    EXPECT_TRUE(second.contains(QStringLiteral("Vorabankündigung für Lena Huber an Karl Huber: 60,00 €")));
    // The account shows its first four and last three characters only.
    EXPECT_TRUE(first.contains(QStringLiteral("IBAN: DE89******************** 00")));
    // A digit group from inside the account number is searched for separately, so that an unmasked
    // copy anywhere else on the page would fail the test as well.
    EXPECT_FALSE(first.contains(QStringLiteral("3704")));
    EXPECT_TRUE(QFileInfo(pre.files.at(0))
                    .fileName()
                    .startsWith(QStringLiteral("Vorabankuendigung_0815_LenaHuber_")));
    EXPECT_EQ(pre.summary, QStringLiteral("2 Vorabankündigungen wurden in das Verzeichnis '") + pdfs +
                               QStringLiteral("/' ausgegeben."));
}

TEST_F(PrintRun, TheArchiveFilesEachDocumentUnderItsTypeFolder)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    const QString archive = dir.path() + QStringLiteral("/archiv");
    QDir().mkpath(archive);
    app.cdocarchivepath = archive;
    ctx.setOption(QStringLiteral("archiv"), Value(true));
    // What the run hands to the document archive, in order.
    QList<ArchivedDocument> filed;
    // The hook stands in for the document archive. It records its argument in the local list,
    // captured by reference, and returns true to the run.
    reportsHooks().archiveDocument = [&filed](const ArchivedDocument &d) {
        filed << d;
        return true;
    };
    // The hooks outlive this test, while the lambda refers to a local list. The guard clears the
    // hook on every way out, including the early return of a failed ASSERT; a later test that
    // archives would otherwise write into a list that no longer exists.
    const auto unhook = qScopeGuard([] { reportsHooks().archiveDocument = nullptr; });
    bovertragsdruck run{setup()};
    selectAnnexes(run);
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.archive = true;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    ASSERT_EQ(runContractPrint(run, job).files.size(), 1);
    job.kind = ContractPrintJob::Kind::FeeNotice;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    ASSERT_EQ(runContractPrint(run, job).files.size(), 2);
    // Sorting puts the files in another order than the run wrote them. "Dateien" comes before
    // "Vertraege", so the contract, filed first, is entry 2. Of the two notices the plain name
    // leads, because the dot of ".pdf" sorts before the underscore of "_2.pdf".
    const QStringList files = filesBelow(archive);
    ASSERT_EQ(files.size(), 3) << files.join(u' ').toStdString();
    // The stamp is year, month, day, hour and minute: 6 October 2025, 12:00. It is the time of the
    // run, not the key date of 1 October in the job, so the exact names hold only while the run
    // sees this fixed time.
    const QString stamp = QStringLiteral("202510061200");
    EXPECT_EQ(files.at(0),
              QStringLiteral("0815/K101/Dateien/Vorabankuendigung-K101-") + stamp + QStringLiteral(".pdf"));
    // Both notices belong to the same child and the same minute, so their names would be equal.
    // The second one gets "_2" before the extension, and the first file is not overwritten.
    EXPECT_EQ(files.at(1),
              QStringLiteral("0815/K101/Dateien/Vorabankuendigung-K101-") + stamp + QStringLiteral("_2.pdf"));
    EXPECT_EQ(files.at(2),
              QStringLiteral("0815/K101/Vertraege/Vertrag-K101-") + stamp + QStringLiteral(".pdf"));
    EXPECT_EQ(popplerPages(QDir(archive).filePath(files.at(2))), 5);
    QStringList rows;
    // Each record is flattened to type, child number, address number, M for mailed or P otherwise,
    // subject and file, joined by bars, so that one comparison covers all six. The records stay in
    // filing order, so the contract is row 0 here although it is the last entry in the sorted file
    // list.
    for (const ArchivedDocument &d : filed)
        rows << d.typ + u'|' + QString::number(d.kindnr) + u'|' + QString::number(d.adrnr) + u'|' +
                    (d.mailed ? QStringLiteral("M") : QStringLiteral("P")) + u'|' + d.betreff + u'|' +
                    d.datei;
    ASSERT_EQ(rows.size(), 3);
    // The archive record names the file with backslashes, while the listing of the same file on
    // disk above uses forward slashes. A change to one form must not be carried over to the other.
    EXPECT_EQ(rows.at(0), QStringLiteral("V|1|10|P|Bildungs- und Betreuungsvertrag für das Kind Lena Huber|"
                                         "0815\\K101\\Vertraege\\Vertrag-K101-") +
                              stamp + QStringLiteral(".pdf"));
    // Row 2 is the second payer's notice: the child is still 1, but the address is 11 where the
    // contract had 10. Its file name ends in "_2.pdf", which ties the record to the second of the
    // two files on disk.
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("D|1|11|P|")));
    EXPECT_TRUE(rows.at(2).endsWith(QStringLiteral("_2.pdf")));
}

TEST_F(PrintRun, ABatchNamesTheChildrenWithoutABooking)
{
    QList<ContractPrintJob::Child> children;
    for (int n = 1; n <= 20; ++n) {
        // Twenty children are created, and numbers 7 and 15 have no booking. This gives 20 - 2 =
        // 18 booking agreements in the first run, and two complaints in the protocol of each run.
        const bool booking = n != 7 && n != 15;
        const QString name = QStringLiteral("Kind%1").arg(n);
        children.append({addChild(name, QStringLiteral("Huber"), booking), name + QStringLiteral(" Huber"),
                         QString(), 0});
    }
    bovertragsdruck run{setup()};
    // Row 11 of the annex selection is the booking agreement. It stays selected for both runs
    // below; the second run only adds the contract in front of it.
    run.boVBS->setselected(11, true);
    ContractPrintJob job;
    job.children = children;
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    // The booking agreements alone: the two without a booking get none.
    job.printvertrag = false;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult annexes = runContractPrint(run, job);
    EXPECT_EQ(annexes.files.size(), 18);
    const QString log = protocolText(annexes.protocol);
    for (const char *name : {"Kind7 Huber", "Kind15 Huber"})
        EXPECT_TRUE(
            log.contains(QStringLiteral("<p>Für das Kind ") + QString::fromLatin1(name) +
                         QStringLiteral(" ist zum Stichtag 01.10.2025 keine Betreuungsbuchung vorhanden!<br/>"
                                        "Die Buchungsvereinbarung konnte nicht gedruckt werden.</p>")))
            << name;
    // The loop above proves that both expected paragraphs are present; the count proves that no
    // further child was reported.
    EXPECT_EQ(log.count(QStringLiteral("keine Betreuungsbuchung")), 2);
    // The opening text up to and including the quotation mark has 46 characters. With left(48) two
    // characters of the folder remain, and these are compared with the first two of the test
    // directory, so the check does not depend on which folder below it was chosen.
    EXPECT_EQ(annexes.summary.left(48),
              QStringLiteral("18 Vertragsanlagen wurden in das Verzeichnis '") + dir.path().left(2));
    // With the contract every child gets it; the two still lack their booking agreement.
    job.printvertrag = true;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult contracts = runContractPrint(run, job);
    EXPECT_EQ(contracts.files.size(), 20);
    // Files follow the order of the children, so index 6 is Kind7: its contract stands alone on
    // one page. Index 0 is Kind1, whose contract is followed by the booking agreement, which makes
    // two pages.
    EXPECT_EQ(popplerPages(contracts.files.at(6)), 1);
    EXPECT_EQ(popplerPages(contracts.files.at(0)), 2);
    EXPECT_EQ(protocolText(contracts.protocol).count(QStringLiteral("keine Betreuungsbuchung")), 2);
}

TEST_F(PrintRun, APreviewLeavesTheContractAndNoticeDatesAsTheyAre)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.preview = true;
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde mit Vorschau gedruckt."));
    runContractPrint(run, job);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.first().pages.size(), 1);
    // The list must hold exactly one row, and that row must be empty: one child is stored and it
    // has no contract date. An empty result list would not be equal to this, so the check also
    // notices a lost row.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT aufnvdat FROM main.kind")), QStringList{QString()});
    // The notice's preview stores no notice date either; the print does.
    run.lprintbeitragsankuendigung = false;
    // With lprintbeitragsankuendigung off, the same FeeNotice kind is printed as a "Bescheid"
    // instead of a pre-notification. The flag belongs to the run and not to the job, so it still
    // applies to the second notice further down.
    job.kind = ContractPrintJob::Kind::FeeNotice;
    job.bescheiddatum = QDate(2025, 10, 2);
    prompter.expectMessage(QStringLiteral("Ein Bescheid wurde mit Vorschau gedruckt."));
    runContractPrint(run, job);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bescheidam FROM main.bbeleg")), QStringList{QString()});

    // The real prints come only after both preview checks. Once a date is stored, the database
    // could no longer show whether a preview had left it alone. The job is reused, so preview and
    // kind both have to be set back here.
    job.preview = false;
    job.kind = ContractPrintJob::Kind::Contract;
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    runContractPrint(run, job);
    EXPECT_EQ(printed.size(), 1);
    // Printing the contract stores two values, which queryRows joins with a bar. The date is the
    // day of the run, 6 October, not the key date of 1 October, and substatus becomes V.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT aufnvdat, substatus FROM main.kind")),
              QStringList{QStringLiteral("2025-10-06|V")});
    job.kind = ContractPrintJob::Kind::FeeNotice;
    prompter.expectMessage(QStringLiteral("Ein Bescheid wurde gedruckt."));
    runContractPrint(run, job);
    // The notice stores the bescheiddatum given in the job, 2 October. Unlike the contract date
    // above, it does not follow the day of the run.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bescheidam FROM main.bbeleg")),
              QStringList{QStringLiteral("2025-10-02")});
}

TEST_F(PrintRun, ANestedEngineEndLeavesTheRunningJobItsEngine)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    run.lprintvertrag = true;
    // This test takes the steps one by one instead of calling runContractPrint: open the run,
    // choose the child, print, close. That leaves room for a nested start and end of the engine
    // between choosing the child and printing.
    ASSERT_TRUE(run.openvertragsdruck(run.boVBS->getvertragsformat(), false, QStringLiteral("V")));
    ASSERT_TRUE(run.setkind(kind, QDate(2025, 10, 1)));
    // The engine in use is remembered after the run has opened. Comparing the pointer afterwards
    // shows that the inner llend neither removed nor exchanged it; the single page printed at the
    // end shows that it still works.
    xllreport *engine = goLL();
    // A step of its own inside the run (an export) starts and ends the engine.
    ASSERT_TRUE(run.llstart());
    run.llend();
    EXPECT_EQ(goLL(), engine);
    run.printvertrag(kind);
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    run.closevertragsdruck();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().pages.size(), 1);
}

TEST_F(PrintRun, ASilentRunShowsNoBoxes)
{
    bovertragsdruck run{setup()};
    // Silence is set before the run is opened, so that opening, both refusals and the closing all
    // fall under it.
    run.lsilent = true;
    run.lprintvertrag = true;
    ASSERT_TRUE(run.openvertragsdruck(run.boVBS->getvertragsformat(), false, QStringLiteral("V")));
    // A child that does not exist, then one without an admission date.
    run.nkindnr = 99;
    // The child number is set directly, without setkind, so prepare() itself has to find that no
    // child 99 exists and report this through its return value alone.
    EXPECT_FALSE(run.prepare());
    // The row is written by hand with an empty aufndat, since this child must exist but have no
    // admission date. setkind then has to refuse it for another reason than the unknown number
    // above.
    exec("INSERT INTO main.kind (kindnr, kindid, name, vorname, aufndat) VALUES (50, 150, 'Ohne', 'Datum', "
         "'')");
    EXPECT_FALSE(run.setkind(50, QDate(2025, 10, 1)));
    run.closevertragsdruck();
    // No expectation was registered, so a single box would fail the test. The streamed text is
    // evaluated only on failure, which is why first() is not called on the empty list when the
    // check passes.
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.prompts().first().text.toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, WithoutBandsOfItsOwnAnInstallationPrintsTheShippedTexts)
{
    // The stored bands are removed before the run is built, so the text has to come from the
    // shipped layouts. The expected phrases differ from those of the first test for this reason,
    // for example "Monatlicher Beitrag: 40,00 €".
    exec("DELETE FROM sys.bands");
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    selectAnnexes(run);
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult r = runContractPrint(run, job);
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_EQ(popplerPages(r.files.first()), 5);
    // simplified() turns line breaks and runs of blanks into single blanks. Without it a phrase
    // that the layout wraps over two lines would not be found.
    const QString text = popplerText(r.files.first()).simplified();
    for (const char *want :
         {"Bildungs- und Betreuungsvertrag", "Kindertageseinrichtung Kita Sonnenschein",
          "des Kindes Lena Huber, geboren am 02.03.2021", "Buchungsvereinbarung", "Buchung ab 01.09.2025",
          "Elternbeitragsvereinbarung", "Monatlicher Beitrag: 40,00 €", "SEPA-Lastschriftmandat",
          "Mandatsreferenz: M-1-A", "Mandatsreferenz: M-1-B"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}

// The shipped pre-notification greets the payer it is sent to, not the guardians; the
// shipped termination is a termination, not the cover letter.
TEST_F(PrintRun, TheShippedPreNotificationGreetsItsPayerAndTheTerminationIsOne)
{
    exec("DELETE FROM sys.bands");
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    // The folder is set directly instead of through getpdfexportpath. It needs the slash at its
    // end, because file names are put straight behind it.
    run.cpdfexportpath = dir.path() + QStringLiteral("/pdf/");
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    job.kind = ContractPrintJob::Kind::FeeNotice;
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult pre = runContractPrint(run, job);
    ASSERT_EQ(pre.files.size(), 2);
    const QString toMaria = popplerText(pre.files.at(0)).simplified();
    const QString toKarl = popplerText(pre.files.at(1)).simplified();
    EXPECT_TRUE(toMaria.contains(QStringLiteral("Vorabankündigung von Elternbeiträgen")))
        << toMaria.toStdString();
    EXPECT_TRUE(toMaria.contains(QStringLiteral("Sehr geehrte Frau Huber,"))) << toMaria.toStdString();
    // Looking for the right greeting would not be enough: a letter that greets both guardians
    // contains it too. The absence of the other name is what proves that each payer is addressed
    // alone.
    EXPECT_FALSE(toMaria.contains(QStringLiteral("Herr Huber"))) << toMaria.toStdString();
    EXPECT_TRUE(toKarl.contains(QStringLiteral("Sehr geehrter Herr Huber,"))) << toKarl.toStdString();
    EXPECT_FALSE(toKarl.contains(QStringLiteral("Frau Huber"))) << toKarl.toStdString();

    // Without an end of contract the termination is refused; with one it names it, goes to
    // the payer's address and ends with the facility's footer.
    job.kind = ContractPrintJob::Kind::Termination;
    // Two boxes are expected, in this order: the refusal for the child, then the run's statement
    // that nothing was output. No protocol is expected, since no file is written.
    prompter.expectMessage(QStringLiteral("Für Lena Huber ist kein Vertragsende angegeben"));
    prompter.expectMessage(QStringLiteral("Es wurden keine Kündigungen ausgegeben."));
    EXPECT_TRUE(runContractPrint(run, job).files.isEmpty());
    // The end of contract is stored per child number and not once for the job. A date entered for
    // one child therefore says nothing about another child in the same job.
    job.vertragsende.insert(kind, QDate(2026, 7, 31));
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult end = runContractPrint(run, job);
    ASSERT_EQ(end.files.size(), 1);
    const QString termination = popplerText(end.files.first()).simplified();
    EXPECT_TRUE(termination.contains(QStringLiteral("Kündigung des Betreuungsvertrags")))
        << termination.toStdString();
    EXPECT_TRUE(termination.contains(QStringLiteral("für das Kind Lena Huber zum 31.07.2026.")))
        << termination.toStdString();
    // Name, street and town are printed on lines of their own; simplified() has joined them, so
    // they can be compared as one phrase.
    EXPECT_TRUE(termination.contains(QStringLiteral("Maria Huber Hauptstr. 1 94032 Passau")))
        << termination.toStdString();
    EXPECT_FALSE(termination.contains(QStringLiteral(" AS "))) << termination.toStdString();
    EXPECT_FALSE(termination.contains(QStringLiteral("in der Anlage erhalten Sie die Unterlagen")))
        << termination.toStdString();
}

// In document mode the letter is merged into the word-processor document and opened;
// the run counts it.
TEST_F(PrintRun, InDocumentModeTheOpenedDocumentsAreCounted)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    const QString docs = dir.path() + QStringLiteral("/docs");
    QDir().mkpath(docs);
    // The document folder is set in two places, as folder "w" of the context and as cdocpath with
    // a slash at its end. Both point to the directory that holds the template.
    ctx.setFolder(u'w', docs);
    app.cdocpath = docs + u'/';
    writeDocx(docs + QStringLiteral("/anschreiben.docx"),
              "<w:p><w:r><w:t xml:space=\"preserve\">Anschreiben</w:t></w:r></w:p>");
    bovertragsdruck run{setup()};
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.kind = ContractPrintJob::Kind::CoverLetter;
    // The format is the name of a document file here, and this is what selects document mode. The
    // file has to exist in the folder set above.
    job.format = QStringLiteral("anschreiben.docx");
    // The run is silent, so no box is expected. The result still carries its summary, and that is
    // where the opened document is found counted.
    run.lsilent = true;
    const ContractPrintResult r = runContractPrint(run, job);
    EXPECT_EQ(app.openedUrls.size(), 1) << r.summary.toStdString();
    EXPECT_EQ(r.summary, QStringLiteral("Ein Anschreiben wurde als Dokument geöffnet."));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The texts of a printed page, joined, for the page codes and names in its footer.
QString pageText(const ReportDocument &doc, int page)
{
    // value() returns an empty page for an index out of range, so the text is empty too. The
    // failure messages below can therefore ask for page 0 of a document that has no pages.
    return doc.pages.value(page).texts().join(u' ');
}

TEST_F(PrintRun, DuplexAddsABlankPageAfterADocumentEndingOnAnOddPage)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    for (int row : {11, 12})
        run.boVBS->setselected(row, true);
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    // Padding goes by sheet. Contract and booking agreement, one page each, make 2, so nothing is
    // added; the fee agreement makes 3, so a blank follows and the total is 4.
    job.duplex = true;
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    runContractPrint(run, job);
    ASSERT_EQ(printed.size(), 1);
    // Contract and booking agreement fill a sheet; the fee agreement gets a blank back.
    ASSERT_EQ(printed.first().pages.size(), 4);
    EXPECT_TRUE(pageText(printed.first(), 0).contains(QStringLiteral("· V ")));
    EXPECT_TRUE(pageText(printed.first(), 2).contains(QStringLiteral("Anlage 2")));
    // The added page is not wholly empty: it repeats the footer with the code LS of the fee
    // agreement. Only the body is absent, which the next check shows by the heading that does not
    // appear.
    EXPECT_TRUE(pageText(printed.first(), 3).contains(QStringLiteral("· LS ")));
    EXPECT_FALSE(pageText(printed.first(), 3).contains(QStringLiteral("Elternbeitragsvereinbarung")));
}

TEST_F(PrintRun, OneCommonJobOverSeveralChildrenIsOneDocument)
{
    QList<ContractPrintJob::Child> children;
    for (const char *name : {"Anna", "Ben", "Cem"})
        children.append(
            {addChild(QString::fromLatin1(name), QStringLiteral("Huber")), QString(), QString(), 0});
    bovertragsdruck run{setup()};
    ContractPrintJob job;
    job.children = children;
    job.stichtag = QDate(2025, 10, 1);
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    const ContractPrintResult r = runContractPrint(run, job);
    // The result counts print jobs and not children: three children in one common job give 1, and
    // the message speaks of one contract. The pages, one per child, show that none was left out.
    EXPECT_EQ(r.printed, 1);
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed.first().pages.size(), 3);
    EXPECT_TRUE(pageText(printed.first(), 2).contains(QStringLiteral("Cem Huber")));
    // Each document its own job: three of them.
    job.singlejobs = true;
    prompter.expectMessage(QStringLiteral("3 Verträge wurden gedruckt."));
    EXPECT_EQ(runContractPrint(run, job).printed, 3);
    // The printed list is not cleared between the two runs, so it holds the one common document
    // and the three single ones.
    EXPECT_EQ(printed.size(), 4);
}

TEST_F(PrintRun, TheRegionSContractNamesItsPageAndAddsTheFeePage)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // The doubled quote is SQL escaping, so the stored band contains \'fc, the RTF code for ü.
    // "f", this code and "r" give "für", and [ki.vorname] is replaced by the first name, which
    // makes the "Vertrag S für Lena" expected below.
    exec("INSERT INTO sys.bands (id, bandid, detail) VALUES (90, 'brt-BV-S-BODY', "
         "'{\\rtf1\\ansi Vertrag S f\\''fcr [ki.vorname]\\par}')");
    // The region is changed in a copy of the setup before the run is built from it.
    bovertragsbausteine::Setup s = setup();
    s.region = QStringLiteral("S");
    bovertragsdruck run{s};
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.beitragsbescheid = true;
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    runContractPrint(run, job);
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed.first().pages.size(), 2);
    EXPECT_TRUE(pageText(printed.first(), 0).contains(QStringLiteral("Vertrag S für Lena")));
    EXPECT_TRUE(pageText(printed.first(), 0).contains(QStringLiteral("· Vertrag ·")));
    // Outside the Qarn edition the fee page is the pre-notification.
    EXPECT_TRUE(pageText(printed.first(), 1).contains(QStringLiteral("Vorabankündigung für Lena Huber")));
    EXPECT_TRUE(pageText(printed.first(), 1).contains(QStringLiteral("GB")));
}

TEST_F(PrintRun, NamesAndEmptyJobsOfLettersAndTerminations)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    const qint64 ohne = addChild(QStringLiteral("Ohne"), QStringLiteral("Vertrag"));
    // The agreement is deleted by the fixed number 2, so this child has to be the second one
    // added. Adding another child before it would take the agreement from the wrong one.
    exec("DELETE FROM main.bbeleg WHERE kindnr = 2");
    bovertragsdruck run{setup()};
    run.cpdfexportpath = dir.path() + QStringLiteral("/pdf/");
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    job.kind = ContractPrintJob::Kind::Termination;
    job.vertragsende.insert(kind, QDate(2026, 7, 31));
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult k = runContractPrint(run, job);
    ASSERT_EQ(k.files.size(), 1);
    EXPECT_EQ(QFileInfo(k.files.first()).fileName(),
              QStringLiteral("Kuendigung_0815_LenaHuber_202510061200.pdf"));
    // A cover letter for a child without a fee agreement: nothing is written, filed,
    // printed, logged or counted.
    job.kind = ContractPrintJob::Kind::CoverLetter;
    job.children = {{ohne, QString(), QString(), 0}};
    run.lsilent = true;
    // The termination above was also handed to the printer. The list is emptied, so that an entry
    // found after the cover letter could come only from the cover letter.
    app.printedFiles.clear();
    const ContractPrintResult a = runContractPrint(run, job);
    EXPECT_TRUE(a.files.isEmpty());
    EXPECT_TRUE(app.printedFiles.isEmpty());
    EXPECT_EQ(a.summary, QStringLiteral("Es wurden keine Anschreiben ausgegeben."));
    EXPECT_FALSE(protocolText(a.protocol).contains(QStringLiteral("Anschreiben für")));
    // The one file in the folder is the termination from the first half. A count of 2 would mean
    // that the refused cover letter had still left a file behind.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/pdf")).entryList(QDir::Files).size(), 1);
}

TEST_F(PrintRun, APathCharacterOfTheFacilityNumberNamesNoFolderOfThePdfFile)
{
    exec("UPDATE sys.sysman SET einrnummer = '08/15' WHERE mannr = 1");
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    bovertragsdruck run{setup()};
    run.cpdfexportpath = dir.path() + QStringLiteral("/pdf/");
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    job.pdffiles = true;
    job.kind = ContractPrintJob::Kind::Termination;
    job.vertragsende.insert(kind, QDate(2026, 7, 31));
    prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
    const ContractPrintResult k = runContractPrint(run, job);
    ASSERT_EQ(k.files.size(), 1) << k.summary.toStdString();
    // The slash of "08/15" becomes an underscore, giving "Kuendigung_08_15_LenaHuber". Left as it
    // was, it would split the name into a folder "Kuendigung_08" and a file beginning with "15".
    // The whole path is compared, so such a folder would be noticed.
    EXPECT_EQ(k.files.first(),
              dir.path() + QStringLiteral("/pdf/Kuendigung_08_15_LenaHuber_202510061200.pdf"));
    EXPECT_TRUE(QFileInfo(k.files.first()).isFile());
}

TEST_F(PrintRun, OutputModePdfIsOneFileOfTheRunInTheTemporaryFolder)
{
    const qint64 a = addChild(QStringLiteral("Anna"), QStringLiteral("Huber"));
    const qint64 b = addChild(QStringLiteral("Ben"), QStringLiteral("Huber"));
    // The output mode comes from the system settings here; the job itself does not ask for PDF
    // files. In this mode the run writes one file for all children, instead of one for each.
    iniSet(app.sysini, QStringLiteral("Allgemein"), QStringLiteral("Vertragsdruck"),
           Value(QStringLiteral("PDF")));
    bovertragsdruck run{setup()};
    ContractPrintJob job;
    job.children = {{a, QString(), QString(), 0}, {b, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde"));
    const ContractPrintResult r = runContractPrint(run, job);
    // Two children, one file: the two pages counted at the end are one contract each. The place of
    // the child's name in the file name stays empty, which leaves two underscores in a row.
    ASSERT_EQ(r.files.size(), 1);
    // Named when the run opens, before a child is chosen.
    EXPECT_EQ(r.files.first(), folder("t") + QStringLiteral("/Vertrag_0815__202510061200.pdf"));
    EXPECT_EQ(popplerPages(r.files.first()), 2);
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, TheMeaslesInformationOfAChildAndOfAStaffMemberShowsTwoPages)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // Address 11 is the second payer, Karl Huber. The row in mitarb makes him a staff member too,
    // so the form can be opened for him by address number.
    exec("INSERT INTO main.mitarb (adrnr) VALUES (11)");
    FormFactory factory;
    registerContractForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    // Both tuples must have the same type, or the braced list cannot be looped over. The plain 11
    // would be an int beside the child's qint64, hence the explicit qint64(11).
    for (const auto &[mode, key, name] :
         {std::tuple{"K", kind, "Lena Huber"}, std::tuple{"A", qint64(11), "Karl Huber"}}) {
        SCOPED_TRACE(mode);
        // The previews of the first pass are dropped, so that each pass can expect exactly one and
        // look at index 0.
        previews.clear();
        prompter.expectMessage(QStringLiteral("Eine Vertragsanlage wurde mit Vorschau gedruckt."));
        // The form receives two values: the mode and the key. With "K" the key is a child number,
        // with "A" an address number.
        formsRegistry().doform(QStringLiteral("frmmasernimpfinfo"),
                               {Value(QString::fromLatin1(mode)), Value(key)});
        ASSERT_EQ(previews.size(), 1);
        ASSERT_EQ(previews.first().pages.size(), 2);
        EXPECT_TRUE(pageText(previews.first(), 0).contains(QStringLiteral("Information zum Masernschutz")));
        EXPECT_TRUE(pageText(previews.first(), 0).contains(QString::fromLatin1(name)));
        EXPECT_TRUE(pageText(previews.first(), 1).contains(QStringLiteral("Nachweis über den Masernschutz")));
    }
    formsRegistry().setFactory(saved);
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, APreviewOfTheMandatePageLeavesTheMandateUndated)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // Only the second payer's mandate loses its date. An undated mandate is what a real print
    // dates, so this row shows whether the preview kept its hands off.
    exec("UPDATE main.smandat SET gueltigab = '' WHERE adrnr = 11");
    bovertragsdruck run{setup()};
    run.boVBS->setselected(12, true);
    run.boVBS->setselected(29, true);
    ContractPrintJob job;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    // The signature date, 3 October, differs from the key date and from the day of the run. The
    // value found in gueltigab at the end can therefore be traced to this field alone.
    job.unterzdatum = QDate(2025, 10, 3);
    job.printvertrag = false;
    job.preview = true;
    prompter.expectMessage(QStringLiteral("Eine Vertragsanlage wurde mit Vorschau gedruckt."));
    runContractPrint(run, job);
    ASSERT_EQ(previews.size(), 1);
    // The fee agreement and both mandate pages, the undated mandate included.
    EXPECT_EQ(previews.first().pages.size(), 3);
    const QString sql = QStringLiteral("SELECT gueltigab FROM main.smandat WHERE adrnr = 11");
    // The same query is asked after the preview and after the print. This first answer has to be
    // taken before preview is switched off, since the print fills the column.
    EXPECT_EQ(queryRows(db(), sql), QStringList{QString()});
    job.preview = false;
    prompter.expectMessage(QStringLiteral("Eine Vertragsanlage wurde gedruckt."));
    runContractPrint(run, job);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().pages.size(), 3);
    EXPECT_EQ(queryRows(db(), sql), QStringList{QStringLiteral("2025-10-03")});
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, ACancelledPrinterChoicePrintsNothingOfThatDocument)
{
    const qint64 a = addChild(QStringLiteral("Anna"), QStringLiteral("Huber"));
    const qint64 b = addChild(QStringLiteral("Ben"), QStringLiteral("Huber"));
    int asked = 0;
    // The first document's printer choice is cancelled, the second's confirmed.
    reportsHooks().printOptions = [&asked] { return ++asked > 1; };
    bovertragsdruck run{setup()};
    ContractPrintJob job;
    job.children = {{a, QString(), QString(), 0}, {b, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    // Each child becomes a document of its own, and so the printer is asked for twice. That makes
    // it possible to cancel Anna's contract and still print Ben's.
    job.singlejobs = true;
    job.printerdialog = true;
    prompter.expectMessage(QStringLiteral("Ein Vertrag wurde gedruckt."));
    const ContractPrintResult r = runContractPrint(run, job);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(r.printed, 1);
    // The cancelled job reaches the printer without a page.
    QList<ReportDocument> withPages;
    // The cancelled document may still be in the printed list, without pages. Counting the list
    // directly would mix it with the real output, so only documents with pages are kept.
    for (const ReportDocument &d : printed)
        if (!d.pages.isEmpty())
            withPages << d;
    ASSERT_EQ(withPages.size(), 1);
    ASSERT_EQ(withPages.first().pages.size(), 1);
    EXPECT_TRUE(pageText(withPages.first(), 0).contains(QStringLiteral("Ben Huber")));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, ArchiveParametersAndPdfFoldersByDocumentType)
{
    bovertragsdruck run{setup()};
    // Each case gives a type, the pre-notification flag and the expected parameter text. Its four
    // fields are separated by semicolons; the first is the archive type, the second the start of
    // the file name, as in "Vorabankuendigung-K101-" of the archive test.
    struct Case
    {
        const char *type;
        bool ankuendigung;
        const char *params;
    } cases[] = {
        {"B", true, "D;Vorabankuendigung;Vorabankündigungen;Vorabankündigung von Elternbeiträgen"},
        {"B", false, "R;Gebuehrenbescheid;Gebührenbescheide;Gebührenbescheid"},
        {"A", true, "D;Anschreiben;Anschreiben;Anschreiben"},
        {"K", true, "D;Kuendigung;Kündigungen;Kündigung"},
        {"X", true, "V;Vertragsanlage;Vertragsaanlagen;Anlage zum Bildungs- und Betreuungsvertrag"},
        {"V", true, "V;Vertrag;Verträge;Bildungs- und Betreuungsvertrag"},
    };
    for (const Case &c : cases) {
        // The flag is set again for each case, because the run keeps it. It decides between the
        // two entries for type B, pre-notification or fee notice.
        run.lprintbeitragsankuendigung = c.ankuendigung;
        run.setarchivparams(QString::fromLatin1(c.type));
        EXPECT_EQ(run.carchivparams, QString::fromUtf8(c.params)) << c.type;
    }
    // The group's key replaces the system's, and both the built-in text.
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("ArchivVertrag"),
           Value(QStringLiteral("V;Sys")));
    run.setarchivparams(QStringLiteral("V"));
    EXPECT_EQ(run.carchivparams, QStringLiteral("V;Sys"));
    iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("ArchivVertrag"),
           Value(QStringLiteral("V;Gruppe")));
    // The system's entry is still set when the group's is added, so this shows precedence and not
    // mere presence. A configured text replaces the built-in one as a whole: "V;Sys" has two
    // fields, and the other two are not filled in from the default.
    run.setarchivparams(QStringLiteral("V"));
    EXPECT_EQ(run.carchivparams, QStringLiteral("V;Gruppe"));

    // The folder of the type's key, else the general one, else the user's (or the
    // temporary folder).
    run.getpdfexportpath(QStringLiteral("B"));
    EXPECT_EQ(run.cpdfexportfrom, bovertragsdruck::PdfFolderFrom::User);
    EXPECT_EQ(run.cpdfexportpath, folder("t") + u'/');
    iniSet(app.userini, QStringLiteral("Drucken"), QStringLiteral("PDFExportPfad"),
           Value(dir.path() + QStringLiteral("/u")));
    // Setting the ini value alone does not change the run; getpdfexportpath has to be called
    // again. It also appends the slash that the configured value lacks.
    run.getpdfexportpath(QStringLiteral("B"));
    EXPECT_EQ(run.cpdfexportpath, dir.path() + QStringLiteral("/u/"));
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("PDFExportPfad"),
           Value(dir.path() + QStringLiteral("/s")));
    run.getpdfexportpath(QStringLiteral("B"));
    EXPECT_EQ(run.cpdfexportfrom, bovertragsdruck::PdfFolderFrom::General);
    EXPECT_EQ(run.cpdfexportpath, dir.path() + QStringLiteral("/s/"));
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("PDFExportPfadB"),
           Value(dir.path() + QStringLiteral("/b")));
    run.getpdfexportpath(QStringLiteral("B"));
    EXPECT_EQ(run.cpdfexportfrom, bovertragsdruck::PdfFolderFrom::DocumentType);
    EXPECT_EQ(run.cpdfexportpath, dir.path() + QStringLiteral("/b/"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, ParallelAgreementsGetANoticeEachWithTheOption)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // A second agreement is added for child 1, valid from 1 September 2025 with an open end, so on
    // the key date it runs beside the one the child already has. Its payer is address 10. The
    // fixed child number requires Lena to be the first child added.
    exec("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, bzzahlart, "
         "bzbetrag, "
         "abznr, abzzahlart, abzbetrag, bescheidam) VALUES (50, 1, 'V', 1, '2025-09-01', '', 10, 'Ü', "
         "200000, 0, "
         "'', 0, '')");
    // The position belongs to the agreement above through parentnr 50, and its amount matches the
    // agreement's payer amount.
    exec("INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
         "betragbz, "
         "betragabz) VALUES (50, 50, 'V', '', 1, 1, 'Mittagessen', 10000, 200000, 200000, 0)");
    bovertragsdruck run{setup()};
    run.lprintbeitragsankuendigung = false;
    ContractPrintJob job;
    job.kind = ContractPrintJob::Kind::FeeNotice;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel);
        ctx.setOption(QStringLiteral("printparallelebeitragsvereinbarungen"), Value(parallel));
        printed.clear();
        prompter.expectMessage(QStringLiteral("Ein Bescheid wurde gedruckt."));
        runContractPrint(run, job);
        // The number of documents is 1 with and without the option, and so is the count in the
        // message. Only the pages tell the two cases apart.
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().pages.size(), parallel ? 2 : 1);
    }
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(PrintRun, JointDebtorsAtTwoAddressesGetANoticeEach)
{
    const qint64 kind = addChild(QStringLiteral("Lena"), QStringLiteral("Huber"));
    // This setting stays on for both passes and makes both payers debtors. The loop switches only
    // the second setting, so a difference between the passes can be put down to that one.
    iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("BeideEBSchuldner"),
           Value(QStringLiteral("1")));
    bovertragsdruck run{setup()};
    run.lprintbeitragsankuendigung = false;
    ContractPrintJob job;
    job.kind = ContractPrintJob::Kind::FeeNotice;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    for (const bool each : {false, true}) {
        SCOPED_TRACE(each);
        // The switch is written as "0" or "1" and changed between two runs of the same
        // bovertragsdruck, so the run must take it up anew and not keep the value from its start.
        iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("BescheidJeSchuldnerBeiAbwAdresse"),
               Value(QString::number(int(each))));
        printed.clear();
        prompter.expectMessage(QStringLiteral("Ein Bescheid wurde gedruckt."));
        runContractPrint(run, job);
        ASSERT_EQ(printed.size(), 1);
        ASSERT_EQ(printed.first().pages.size(), each ? 2 : 1);
        // The first page goes to Hauptstr. 1 in both passes. The second setting adds a page for
        // Innstr. 7 and takes nothing away from the first debtor.
        EXPECT_TRUE(pageText(printed.first(), 0).contains(QStringLiteral("Hauptstr. 1")));
        if (each) {
            EXPECT_TRUE(pageText(printed.first(), 1).contains(QStringLiteral("Innstr. 7")));
        }
    }
}

// A child, its agreements or its chosen booking that cannot be read are no child without an
// admission date, an agreement or that booking: the run that makes an agreement where it finds
// none makes no second one, the child is not taken, and the reader's box is the only word of it.
TEST_F(PrintRun, AChildOrAgreementNotReadIsNotTakenForOneWithoutAndGetsNoSecondAgreement)
{
    const qint64 kind = addChild(QStringLiteral("Zoë"), QStringLiteral("Şahin"));
    // Each case names a piece of SQL text that identifies the statement to be cut off: the child,
    // its agreement, or its booking. The text has to match the reader's statement exactly, so
    // rewording that query means changing it here too.
    const struct
    {
        const char *read;
        QString mode;
    } cases[] = {{"k.gebdatum, k.aufnvdat, k.aufndat, k.austrdat", QString()},
                 {"b.kindnr = ? AND b.btyp = 'V'", QString()},
                 {"b.belvon, b.belbis, b.art", QStringLiteral("BE")}};
    for (const auto &c : cases) {
        const char *read = c.read;
        bovertragsdruck run{setup()};
        run.lprintvertrag = true;
        ASSERT_TRUE(run.openvertragsdruck(run.boVBS->getvertragsformat(), false, QStringLiteral("V")));
        // This makes the run create an agreement where it finds none. With it switched off, a
        // failed read taken for "none" would create nothing, and the agreement count below would
        // prove little.
        run.lcreatebeitragifnotfound = true;
        // Boxes gather over all passes of the loop. The number so far is noted, and mid(before)
        // later picks out only those that this pass has added.
        const qsizetype before = prompter.messages().size();
        {
            // The cut lives in this inner block only, so the query for the agreements further down
            // runs without it.
            ReadCutOff cut(session, read);
            EXPECT_FALSE(run.setkind(kind, QDate(2025, 10, 1), c.mode, c.mode.isEmpty() ? 0 : kind)) << read;
            // done() confirms that the named statement was really reached. A refusal for some
            // other reason would otherwise look like the one intended.
            EXPECT_TRUE(cut.done()) << read;
        }
        const QStringList shown = prompter.messages().mid(before);
        ASSERT_EQ(shown.size(), 1) << read << ": " << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << read << ": " << shown.first().toStdString();
        QueryResult agreements;
        ASSERT_TRUE(db().query(QStringLiteral("SELECT bgnr FROM main.bbeleg WHERE kindnr = ? AND btyp = 'V'"),
                               {kind}, agreements));
        // The child is added once, before the loop, with one agreement. The count must still be 1
        // after every pass; 2 would mean that the run took the unread agreement for a missing one.
        EXPECT_EQ(agreements.size(), 1) << read;
        run.closevertragsdruck();
    }
}

// A single child's fee notice whose agreement cannot be read is not printed without it, and
// no box says afterwards that no fee rate was found.
TEST_F(PrintRun, ASingleNoticeWhoseAgreementCannotBeReadIsNotPrinted)
{
    const qint64 kind = addChild(QStringLiteral("Zoë"), QStringLiteral("Şahin"));
    bovertragsdruck run{setup()};
    run.lprintbeitragsankuendigung = false;
    ContractPrintJob job;
    job.kind = ContractPrintJob::Kind::FeeNotice;
    job.children = {{kind, QString(), QString(), 0}};
    job.stichtag = QDate(2025, 10, 1);
    const qsizetype before = prompter.messages().size();
    {
        // The same statement is cut as in the second case of the test above, but here through
        // runContractPrint, so the handling of a whole job is covered and not only setkind.
        ReadCutOff cut(session, "b.kindnr = ? AND b.btyp = 'V'");
        const ContractPrintResult result = runContractPrint(run, job);
        EXPECT_TRUE(cut.done());
        EXPECT_EQ(result.printed, 0);
    }
    // as_const keeps the loop from detaching the Qt container. The loop allows a document without
    // pages in the list, since what counts is that no page was printed.
    for (const ReportDocument &doc : std::as_const(printed))
        EXPECT_TRUE(doc.pages.isEmpty()) << pageText(doc, 0).toStdString();
    const QStringList told = prompter.messages().mid(before);
    EXPECT_EQ(told.filter(QStringLiteral("Die Daten konnten nicht gelesen werden.")).size(), 1)
        << told.join(u'|').toStdString();
    EXPECT_TRUE(told.filter(QStringLiteral("Beitragssatz")).isEmpty()) << told.join(u'|').toStdString();
}

// An extended notice whose month's billed voucher cannot be read is not printed with the month
// priced afresh: the run stops, prints nothing, the agreement keeps no notice date, and the
// reader's box is the only word of it.
TEST_F(PrintRun, AnExtendedNoticeWhoseVoucherCannotBeReadStopsTheRun)
{
    ctx.setOption(QStringLiteral("erweiterterbeitragsbescheid"), Value(true));
    // A month's billed voucher, and the name of the other payer whose share the notice lists.
    for (const char *read :
         {"b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ?", "a.einrichtng, a.titel, a.vorname, a.name"}) {
        // New children are added in every pass, so no notice date from an earlier pass can disturb
        // the check. Their numbers therefore vary, and the query at the end selects by them.
        const qint64 kind = addChild(QStringLiteral("Zoë"), QStringLiteral("Şahin"));
        const qint64 other = addChild(QStringLiteral("Łucja"), QStringLiteral("Huber"));
        bovertragsdruck run{setup()};
        run.lprintbeitragsankuendigung = false;
        ContractPrintJob job;
        job.kind = ContractPrintJob::Kind::FeeNotice;
        // The second child is there to show that the run stops: its data could be read, yet
        // nothing may be printed for it after the first child has failed.
        job.children = {{kind, QString(), QString(), 0}, {other, QString(), QString(), 0}};
        job.stichtag = QDate(2025, 10, 1);
        printed.clear();
        const qsizetype before = prompter.messages().size();
        {
            ReadCutOff cut(session, read);
            const ContractPrintResult result = runContractPrint(run, job);
            EXPECT_TRUE(cut.done()) << read;
            EXPECT_TRUE(result.failed) << read;
            EXPECT_EQ(result.printed, 0) << read;
        }
        for (const ReportDocument &doc : std::as_const(printed))
            EXPECT_TRUE(doc.pages.isEmpty()) << read << ": " << pageText(doc, 0).toStdString();
        const QStringList told = prompter.messages().mid(before);
        EXPECT_EQ(told.filter(QStringLiteral("Die Daten konnten nicht gelesen werden.")).size(), 1)
            << read << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("gedruckt")).isEmpty())
            << read << ": " << told.join(u'|').toStdString();
        QueryResult dates;
        // coalesce makes a NULL date and an empty one look alike, so the check does not depend on
        // how "no date" is stored.
        ASSERT_TRUE(db().query(QStringLiteral("SELECT coalesce(bescheidam, '') AS d FROM main.bbeleg "
                                              "WHERE btyp = 'V' AND kindnr IN (?, ?)"),
                               {kind, other}, dates));
        for (int i = 0; i < dates.size(); ++i)
            EXPECT_EQ(dates.value(i, QStringLiteral("d")).toString(), QString()) << read;
    }
}

// A contract or notice whose payer, the name of a payer sharing the fee, or booking cannot be
// read is not printed with those fields empty: the run stops there, and the reader's box is the
// only word of it (no "no fee rate" or "no booking" after it).
TEST_F(PrintRun, ADocumentWhosePayerOrBookingCannotBeReadIsNotPrinted)
{
    // The cases pair a statement with the document that needs it. The payer's data is tried for
    // both the contract and the notice, since each document reads it for itself.
    const struct
    {
        const char *read;
        ContractPrintJob::Kind kind;
    } cases[] = {{"a.kontoinh", ContractPrintJob::Kind::Contract},
                 {"a.kontoinh", ContractPrintJob::Kind::FeeNotice},
                 {"a.einrichtng, a.einrichtn2, a.titel, a.vorname, a.name", ContractPrintJob::Kind::Contract},
                 {"b.klassebez", ContractPrintJob::Kind::Contract}};
    for (const auto &c : cases) {
        const qint64 kind = addChild(QStringLiteral("Zoë"), QStringLiteral("Şahin"));
        const qint64 other = addChild(QStringLiteral("Łucja"), QStringLiteral("Huber"));
        bovertragsdruck run{setup()};
        run.lprintbeitragsankuendigung = false;
        // The annexes are selected so that the contract cases also need the payers and the
        // booking. Without them a cut statement might not be reached, and done() would fail.
        selectAnnexes(run);
        ContractPrintJob job;
        job.kind = c.kind;
        job.children = {{kind, QString(), QString(), 0}, {other, QString(), QString(), 0}};
        job.stichtag = QDate(2025, 10, 1);
        printed.clear();
        const qsizetype before = prompter.messages().size();
        {
            ReadCutOff cut(session, c.read);
            const ContractPrintResult result = runContractPrint(run, job);
            EXPECT_TRUE(cut.done()) << c.read;
            EXPECT_TRUE(result.failed) << c.read;
            EXPECT_EQ(result.printed, 0) << c.read;
        }
        for (const ReportDocument &doc : std::as_const(printed))
            EXPECT_TRUE(doc.pages.isEmpty()) << c.read << ": " << pageText(doc, 0).toStdString();
        // Besides the reader's box only the run's account that nothing was output.
        const QStringList told = prompter.messages().mid(before);
        EXPECT_EQ(told.filter(QStringLiteral("Die Daten konnten nicht gelesen werden.")).size(), 1)
            << c.read << ": " << told.join(u'|').toStdString();
        // One box is the reader's; each remaining one must contain "ausgegeben". With two boxes
        // that is 2 - 1 = 1, and any other complaint, such as one about a booking, would break the
        // equation.
        EXPECT_EQ(told.filter(QStringLiteral("ausgegeben")).size(), told.size() - 1)
            << c.read << ": " << told.join(u'|').toStdString();
    }
}

} // namespace
} // namespace kita::test
