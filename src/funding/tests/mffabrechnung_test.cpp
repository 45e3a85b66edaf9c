// The application for the city funding formula over the facility of the funding
// figures: the children counted per municipality index, weighting and booking-time
// category, the protocol's checks, and the workbook filled from a copy of the form.
#include "data/session.h"
#include "funding/mffabrechnung.h"
#include "io/listexport.h"
#include "io/logfile.h"
#include "kibigwebclient.h"
#include "mffform.h"
#include "support/unreadablecolumn.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kita::test {
namespace {

// Every test starts from a new fixture, so changes to the database, the output folder or the
// fields of the object under test do not carry over to the next one.
class MffAbrechnung : public KibigWebClient
{
protected:
    void SetUp() override
    {
        // An overriding SetUp does not run the base version by itself; it has to come first
        // because the lines below use ctx, dir and db().
        KibigWebClient::SetUp();
        ctx.setPath(Folder::App, dir.path() + QStringLiteral("/app/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/app")));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Stands in for starting the spreadsheet program: it notes the kind and the bare file name
        // and reports success. The lambda holds this, so it must not outlive the fixture.
        xoffice::setOpener([this](const QString &kind, const QString &file, const QString &) {
            shown << kind + u'|' + QFileInfo(file).fileName();
            return true;
        });
        // An UPDATE that matches no row also succeeds, so this relies on the row with mannr 1
        // being there already. The columns beginning with tr describe the carrier, the others the
        // facility itself.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "UPDATE sys.sysman SET trstrasse = 'Am Markt 2', trplz = '85001', trort = 'Mitte', trvertr = "
            "'Frau "
            "Roth', transprech = 'Herr Weiß', trtelefon = '089 123', tremail = 'traeger@example.org', name = "
            "'Haus', name2 = 'Sonnenschein', strasse = 'Gartenweg 1', plz = '85002', ort = 'Nord', ansprechp "
            "= "
            "'Frau Lind' WHERE mannr = 1")))
            << db().lastError().toStdString();
        // The table is created just where it is missing, as creating it a second time would make
        // the setup fail.
        if (!db().tableExists(QStringLiteral("sysmba"), QString::fromLatin1(Session::kSystemSchema))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmba")),
                                               QString::fromLatin1(Session::kSystemSchema)));
        }
        // Account 3 is complete but has no holder, which tests the fallback to the facility's
        // name; account 4 has a holder but no BIC and serves as the incomplete one.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysmba (banknr, mannr, name, bic, iban, kontoinh) VALUES (3, 1, "
            "'Stadtsparkasse', "
            "'SSKMDEMMXXX', 'DE02701500000000123456', ''), (4, 1, 'Ohne BIC', '', 'DE02701500000000654321', "
            "'Träger')")))
            << db().lastError().toStdString();
        // The inputs shared by the tests. The base value of 1000 keeps the expected amounts easy
        // to check: a factor of 1.25 gives 1250.
        a.nabryear = 2024;
        a.dstichtag = QDate(2024, 10, 15);
        a.nbanknr = 3;
        a.nbasiswert = Money::fromWhole(1000);
    }
    void TearDown() override
    {
        // Removes the lambda that points to this fixture before the fixture is destroyed.
        xoffice::setOpener({});
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Reads the log afresh at each call, so a test has to call it again after another run. A log
    // that cannot be opened gives an empty string.
    QString protocol() const
    {
        QFile f(a.clogfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    bomffabrechnung a;
    // One entry per opened file, in order, written as kind|filename.
    QStringList shown;
};

TEST_F(MffAbrechnung, TheChildrenAreCountedByTheIndexTheirMunicipalityGetsFirst)
{
    ASSERT_TRUE(a.getabrechnungsdaten()) << protocol().toStdString();
    EXPECT_EQ(a.nabrmonat, 2);
    EXPECT_EQ(a.nkinder, 60);
    EXPECT_EQ(a.nokkinder, 60);
    EXPECT_EQ(a.nkierror, 0);
    // The seat Nord holds index 1; Mitte's children come first (Kind01 ...), then Au's.
    EXPECT_EQ(a.ngemcount, 3);
    struct Row
    {
        int index;
        const char *designation;
        int zeitkat;
    };
    // The table has five rows for each index and the check looks at the first of them: row 6 for
    // Nord, 11 for Mitte, 16 for Au. In each, one time category holds 20 children and the other
    // eight hold 0, which adds up to the 60.
    for (const Row &r : {Row{1, "Nord", 5}, Row{2, "Mitte", 4}, Row{3, "Au", 6}}) {
        for (int t = 1; t <= 9; ++t)
            EXPECT_EQ(a.akb[size_t(r.index * 5 + 1)][size_t(t)], t == r.zeitkat ? 20 : 0)
                << r.designation << " " << t;
    }
    // ASSERT, because first() and last() may not be called on an empty list.
    ASSERT_EQ(a.curKMFF.size(), 60);
    const bomffabrechnung::Protokollzeile &first = a.curKMFF.first();
    EXPECT_EQ(first.gemnr, 2);
    EXPECT_EQ(first.gemname, QStringLiteral("Mitte"));
    EXPECT_EQ(first.kindname, QStringLiteral("Kind01 Kind"));
    EXPECT_EQ(first.gewkat, 1);
    EXPECT_EQ(first.zeitkat, 4);
    // Weighting 1.0 and time factor 1.25 of the base value 1000.
    EXPECT_EQ(first.foerdbet, Money::fromWhole(1250));
    // 1.75 times the base value of 1000.
    EXPECT_EQ(a.curKMFF.last().foerdbet, Money::fromWhole(1750));
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("Informationen zu den ermittelten Daten")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("<b>Es wurden 60 Kinder zur Differenzförderung ermittelt.</b><br>0 "
                                    "Krippenkinder<br>0 Hortkinder.<br>0 Kinder haben eine "
                                    "Drittkindermäßigung.</p>")))
        << log.toStdString();
    // The chosen account has an empty holder, so name and name2 of the facility take its place,
    // joined by a blank.
    EXPECT_EQ(a.er.kontoinh, QStringLiteral("Haus Sonnenschein"));
}

TEST_F(MffAbrechnung, TheFacilityCheckNamesWhatIsMissing)
{
    struct Case
    {
        qint64 banknr;
        bool ohneeinrichtung;
        bool ok;
        const char *text; // expected in the protocol, "" none of the facility's
    };
    // No account and an account without BIC fail with the same text. The last case has no account
    // either but passes, because the argument true leaves out the facility check.
    const Case cases[] = {
        {3, false, true, ""},
        {0, false, false, "Die Angaben zur Bankverbindung sind unvollständig.<br>"},
        {4, false, false, "Die Angaben zur Bankverbindung sind unvollständig.<br>"},
        {0, true, true, ""},
    };
    // All cases run on the same object. The last one must not find the heading that the case
    // before it logged, so each run has to begin a fresh protocol.
    for (const Case &c : cases) {
        a.nbanknr = c.banknr;
        EXPECT_EQ(a.getabrechnungsdaten(c.ohneeinrichtung), c.ok) << c.banknr;
        const QString log = protocol();
        // Tests the first character: an empty text selects the branch that expects no complaint
        // about the facility.
        if (*c.text) {
            EXPECT_TRUE(log.contains(QStringLiteral("Die Angaben zur Einrichtung sind unvollständig!")));
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.text))) << log.toStdString();
        } else {
            EXPECT_FALSE(log.contains(QStringLiteral("Die Angaben zur Einrichtung"))) << c.banknr;
        }
    }
    // The carrier's data missing give their lines in the table's order.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET trvertr = '', trtelefon = '', einrnummer = ''")));
    // The loop left the account at 0. Going back to the complete one makes the three emptied
    // columns the sole reason for the failure.
    a.nbanknr = 3;
    EXPECT_FALSE(a.getabrechnungsdaten());
    // Compared as one connected string, so the check also covers the order of the three lines and
    // that nothing stands between them.
    EXPECT_TRUE(protocol().contains(QStringLiteral("Der/die Verantwortliche des Trägers fehlt.<br>Die "
                                                   "Telefonnummer des Trägers fehlt.<br>Keine "
                                                   "Einrichtungsnummer angegeben.<br>")))
        << protocol().toStdString();
}

// The facility's record, its bank account, the municipalities, the staff, their absences or the
// children's month data that cannot be read fails the run with that reason in the protocol,
// told there once: nothing of them is named as missing, and no header is filled without them.
TEST_F(MffAbrechnung, AnUnreadFacilityOrBankFailsTheRunWithThatReason)
{
    struct Case
    {
        const char *table, *column;
        const char *reason;
    };
    // The staff are read from two tables, termin and anstell, and a failure in either gives the
    // same sentence.
    const Case cases[] = {
        {"sysman", "transprech", "<p>Die Angaben zur Einrichtung konnten nicht gelesen werden.</p>"},
        {"sysmba", "kontoinh", "<p>Die Bankverbindung der Einrichtung konnte nicht gelesen werden.</p>"},
        {"gemeinde", "ansprechp", "<p>Die Gemeinden konnten nicht gelesen werden.</p>"},
        {"termin", "fehlzeit", "<p>Die Angaben zum Personal konnten nicht gelesen werden.</p>"},
        {"anstell", "arbzeitb", "<p>Die Angaben zum Personal konnten nicht gelesen werden.</p>"},
        {"kindmff", "bmonat",
         "<p>Die Monatsdaten der Kinder zur Förderformel konnten nicht gelesen werden.</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // The prompter collects messages over the whole loop; the count taken here lets the check
        // at the end look at this case's messages alone.
        const qsizetype before = prompter.messages().size();
        // Starts as true so that the check below passes just when the call itself returned false.
        bool ok = true;
        {
            // Lives in its own block so that the column is refused during this one run and not
            // while the results are checked or the next case starts.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            ok = a.getabrechnungsdaten();
        }
        EXPECT_FALSE(ok);
        const QString log = protocol();
        EXPECT_EQ(log.count(QString::fromUtf8(c.reason)), 1) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("unvollständig"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("keine"))) << log.toStdString();
        // No case in this test gets through, so the header must still be as empty as in the new
        // fixture.
        EXPECT_TRUE(a.er.name.isEmpty());
        // The reason belongs in the protocol; the user must not be shown a message on top of it.
        EXPECT_TRUE(prompter.messages().mid(before).isEmpty())
            << prompter.messages().mid(before).join(u'\n').toStdString();
    }
}

TEST_F(MffAbrechnung, AChildWithoutABookingInTheMonthIsNeitherCountedNorNoted)
{
    // Kind01 leaves before October; Kind02 has no municipality.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET belbis = '2024-09-30' WHERE kindnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET austrdat = '2024-09-30' WHERE kindnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET gemnr = 0 WHERE kindnr = 2")));
    // A child with an error does not fail the run. Of 60 children, Kind01 drops out before
    // counting, leaving 59; Kind02 is counted but noted as an error, leaving 58 in order.
    EXPECT_TRUE(a.getabrechnungsdaten());
    EXPECT_EQ(a.nkinder, 59);
    EXPECT_EQ(a.nokkinder, 58);
    EXPECT_EQ(a.nkierror, 1);
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("<b>Kind: Kind02 Kind</b>"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Keine Gemeinde angegeben<br>")));
    EXPECT_FALSE(log.contains(QStringLiteral("Kind01")));
}

TEST_F(MffAbrechnung, WithoutBookingsTheRunFailsWithAClosedParagraph)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.belegung")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind")));
    EXPECT_FALSE(a.getabrechnungsdaten());
    EXPECT_EQ(a.nkinder, 0);
    // The closing tag is part of both expected texts, so a paragraph left open would fail here.
    // The facility's data are complete, so the missing bookings are the cause of the failure.
    const QString log = protocol();
    EXPECT_TRUE(log.contains(QStringLiteral("<p>Keine Buchungen für den Abrechungszeitraum vorhanden.</p>")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "<p>Es konnten keine aktiven Kinder und zugehörigen Belegungen ermittelt werden.</p>")));
    EXPECT_FALSE(log.contains(QStringLiteral("Die Angaben zur Einrichtung")));
}

TEST_F(MffAbrechnung, TheFileNameTakesTheDigitsOfTheFacilityNumber)
{
    // Everything but digits is dropped from 12-3 A, giving 123. The time follows as day, month,
    // year, hour and minute; the 59 seconds are cut off, not rounded up.
    EXPECT_EQ(bomffabrechnung::exportfilename(QStringLiteral("12-3 A"),
                                              QDateTime(QDate(2025, 7, 20), QTime(9, 5, 59))),
              QStringLiteral("mff_differenzfoerderungsantrag_2021_123_200720250905.xlsx"));
}

TEST_F(MffAbrechnung, WithoutTheFormNoFileIsWritten)
{
    ASSERT_TRUE(a.getabrechnungsdaten());
    a.cexportpath = outDir();
    // Announced before the call, since a message that nobody expects would fail the test in
    // TearDown.
    prompter.expectMessage(QStringLiteral("nicht angelegt werden. Überprüfen Sie die Pfadangabe."));
    EXPECT_FALSE(a.fillmffcalc());
    EXPECT_EQ(a.nexportfilecount, 0);
    EXPECT_TRUE(a.cexportfile.isEmpty());
    // A failed run must not leave an empty or half-filled file in the output folder.
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(MffAbrechnung, TheFormsCopyGetsTheGeneralData)
{
    // The form has to lie in the application folder under this name; the test before this one
    // fails to write for want of it.
    writeForm(dir.path() + QStringLiteral("/app/mff_differenzfoerderungsantrag_2021.xlsx"));
    // The number of months is an input here and comes back in row 37, column 6; it is a different
    // field from nabrmonat, which the run works out.
    a.nabrmonate = 11;
    ASSERT_TRUE(a.getabrechnungsdaten());
    a.cexportpath = outDir();
    ASSERT_TRUE(a.fillmffcalc());
    // Twice in the same minute: the second file does not replace the first.
    ASSERT_TRUE(a.fillmffcalc());
    const QString name = QStringLiteral("mff_differenzfoerderungsantrag_2021_09185678_200720251030");
    // After two calls cexportfile lists both names, separated by a carriage return, while
    // nexportfilecount stands at 1.
    EXPECT_EQ(a.cexportfile, name + QStringLiteral(".xlsx\r") + name + QStringLiteral("_2.xlsx"));
    EXPECT_EQ(a.nexportfilecount, 1);
    EXPECT_EQ(shown, QStringList({QStringLiteral("calc|") + name + QStringLiteral(".xlsx"),
                                  QStringLiteral("calc|") + name + QStringLiteral("_2.xlsx")}));
    const QString file = outDir() + u'/' + name + QStringLiteral(".xlsx");
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Grunddaten_Antrag"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Differenzförderung"));
    // Rows and columns count from 1, so row 21, column 5 is cell E21. Row 24 shows the fallback
    // for the account holder again, now in the finished file.
    const QList<std::pair<int, QString>> cells{
        {21, QStringLiteral("Gemeinde Mitte")},
        {22, QStringLiteral("Am Markt 2, 85001 Mitte")},
        {23, QStringLiteral("Stadtsparkasse")},
        {24, QStringLiteral("Haus Sonnenschein")},
        {25, QStringLiteral("DE02701500000000123456")},
        {26, QStringLiteral("Herr Weiß")},
        {27, QStringLiteral("089 123")},
        {28, QStringLiteral("traeger@example.org")},
        {30, QStringLiteral("Haus Sonnenschein")},
        {31, QStringLiteral("Gartenweg 1")},
        {32, QStringLiteral("0918 5678")},
    };
    for (const auto &[row, text] : cells)
        EXPECT_EQ(s.cell(row, 5), text) << row;
    EXPECT_EQ(s.cell(37, 6), QStringLiteral("11"));

    // The spreadsheet program reads the same cells.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // By this point the cells have been checked with the test's own reader, so without the program
    // just the second reading is left out.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // A profile of its own keeps the conversion apart from the user's settings and from an
    // instance that is already running.
    QTemporaryDir profile, out;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
             QStringLiteral("--outdir"), out.path(), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(QDir(out.path()).filePath(name + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    // Guards the access to lines.at(36) below, which is row 37 counted from 0.
    ASSERT_GE(lines.size(), 37);
    EXPECT_EQ(lines.at(20), QStringLiteral(",,,,Gemeinde Mitte,"));
    // The address contains a comma and is therefore quoted; the four commas before it place it in
    // column E. The month count below has five and stands in column F.
    EXPECT_EQ(lines.at(21), QStringLiteral(",,,,\"Am Markt 2, 85001 Mitte\","));
    EXPECT_EQ(lines.at(36), QStringLiteral(",,,,,11"));
}

} // namespace
} // namespace kita::test
