/*
 * Sets up a small client for print-run tests and collects what a run would print, show or open.
 * The constructor prepares folders and report hooks, SetUp creates the tables and the shared rows,
 * and addChild then adds one child at a time with numbers that refer to those rows. A test starts
 * its run with setup() and, if wanted, selectAnnexes(). It finds the results in printed, previews
 * and the lists of app. The two poppler helpers read finished PDF files back as text and page
 * count.
 */
#pragma once

// A client whose children print through the contract print run: a facility record, bands
// for every page the tests print (each page names its band, the child, the amounts and
// the masked account), children with a booking, two payers paying by direct debit with a
// mandate each, and the program's print and viewer steps caught instead of run.

#include "contracts/printrun.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "users/usertables.h"
#include "util/globals.h"

#include <QDir>
#include <QProcess>

namespace kita::test {

// Stands in for the program's way out to printer and viewer. Both overrides report success, so the
// calling code goes on as if the file had been printed or the address opened, and the lists keep
// the order of the calls.
class CatchingProgram : public TestProgram
{
public:
    bool printFile(const QString &file) override
    {
        printedFiles << file;
        return true;
    }
    bool openUrl(const QString &url) override
    {
        openedUrls << url;
        return true;
    }
    QStringList printedFiles, openedUrls;
};

// Returns an empty string if pdftotext can't be started, so a missing tool shows up as missing
// text. It is inline because the header may be included by several test sources.
inline QString popplerText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int popplerPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    // pdfinfo prints one property a line. "Pages:" has six characters, so mid(6) leaves the padded
    // number, which is trimmed before the conversion.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    // No such line was found, for instance because the file could not be read; -1 can't be
    // mistaken for a real count.
    return -1;
}

class PrintRunFixture : public ::testing::Test, public TestClient
{
protected:
    // The day is fixed at 6 October 2025, so the bookings and agreements that addChild starts on 1
    // September 2025 are already running, whatever the real date is.
    PrintRunFixture()
        : TestClient(ClientSetup()
                         .today(QDate(2025, 10, 6))
                         .client(QStringLiteral("K1"), 1)
                         .clientTables()
                         .systemTables())
    {
        // Each folder letter gets a directory of its own under the test's folder, so a test can
        // tell by the place which kind of file was written. folder() builds the same path and has
        // to stay in step with this.
        for (const char *m : {"a", "t", "d", "l", "v", "u"}) {
            const QString folder = dir.path() + QStringLiteral("/f-") + QString::fromLatin1(m);
            QDir().mkpath(folder);
            ctx.setFolder(QChar::fromLatin1(*m), folder);
        }
        // The hooks capture this fixture, so they may be called only while it lives. The printer
        // hook returns true, which lets the run continue as after a successful print.
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &, bool) {
            printed << doc;
            return true;
        };
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            previews << doc;
        };
    }

    void SetUp() override
    {
        // A constructor can't use the ASSERT macros, so a failure while the client was being set
        // up is reported here, before anything uses the database.
        ASSERT_TRUE(ok) << error.toStdString();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createServiceTables(db()));
        ASSERT_TRUE(createUserTables(db()));
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        app.userini.cinifilename = dir.file(QStringLiteral("user.ini"));
        exec("INSERT INTO sys.sysman (mannr, kname, name, einrichtng, einrnummer, ort, email) VALUES "
             "(1, 'Sonnenschein', 'Kita Sonnenschein', 'Kita Sonnenschein', '0815', 'Passau', "
             "'kita@sonne.example')");
        // The bracketed names are filled in from the global objects during printing. Each text
        // starts with words of its own, so a test can recognise the page in the PDF.
        const struct
        {
            const char *id, *text;
        } bands[] = {
            {"brt-SBV-V1",
             "{\\rtf1\\ansi Bildungs- und Betreuungsvertrag f\\'fcr [ki.vorname] [ki.name]\\par}"},
            {"brt-SBV-A1A", "{\\rtf1\\ansi Buchungsvereinbarung f\\'fcr [ki.vorname] [ki.name]\\par}"},
            {"brt-SBV-A2H", "{\\rtf1\\ansi Elternbeitragsvereinbarung: [kb.bsum]\\par}"},
            {"brt-SBV-A2B",
             "{\\rtf1\\ansi SEPA-Lastschriftmandat von [eb.bzvname]\\par [kb.bzahlartv]\\par}"},
            {"brt-BV-VA-MAIN",
             "{\\rtf1\\ansi Vorabank\\'fcndigung f\\'fcr [ki.vorname] [ki.name] an [eb.bzvname]: "
             "[kb.bsum]\\par [kb.bzahlartv]\\par}"},
        };
        int id = 0;
        // The texts are bound as parameters, so the quotes in codes such as \'fc need no doubling.
        // The ids run from 1 in the order of the list.
        for (const auto &b : bands)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, detail) VALUES (?, ?, ?)"),
                          {++id, QString::fromLatin1(b.id), QString::fromLatin1(b.text)}));
        // addChild refers to these two addresses by their numbers 10 and 11 and repeats their
        // IBANs in the mandates, so a change here has to be made there too.
        exec("INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort, email, "
             "bankname, "
             "iban, bic) VALUES "
             "(10, 'Frau', 'Huber', 'Maria', 'Hauptstr. 1', '94032', 'Passau', '', 'Sparkasse', "
             "'DE89370400440532013000', 'COBADEFFXXX'), "
             "(11, 'Herr', 'Huber', 'Karl', 'Innstr. 7', '94032', 'Passau', '', 'Volksbank', "
             "'DE02120300000000202051', 'BYLADEM1001')");
        // Number 1 here and in the fee type below is what addChild's agreement and position point
        // to.
        exec("INSERT INTO main.beitrsma (bsmanr, bez, monate, standard, banknr) VALUES (1, 'Standard', 'E', "
             "1, 0)");
        exec("INSERT INTO main.beitrart (bartnr, bez, multiple, variabel) VALUES (1, 'Grundbeitrag', 1, 1)");
    }
    void TearDown() override { globals().releaseObject(QStringLiteral("adr")); }

    // ASSERT_TRUE needs a function returning void, and it leaves only this helper: the failure is
    // recorded, but the caller goes on with its next statement.
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }

    // A child admitted on 1 September 2025 with a booking (unless told otherwise) and an
    // agreement whose main payer pays 40 € and further payer 60 €, both by direct debit
    // from a mandate of their own.
    qint64 addChild(const QString &vorname, const QString &name, bool booking = true)
    {
        // All keys derive from this number, so children don't collide. The first child gets kindnr
        // 1, kindid 101 and guardian and mandate numbers 10 and 11; the second gets 20 and 21. The
        // function returns a value, so it checks with EXPECT, not ASSERT.
        const qint64 nr = ++m_kinder;
        EXPECT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, "
                           "austrdat, status, aufnvdat) VALUES (?, ?, ?, ?, ?, '2021-03-02', '2025-09-01', "
                           "'', '+', '')"),
            {nr, 100 + nr, name, vorname, vorname + u' ' + name}));
        EXPECT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) "
                           "VALUES (?, 1, 10, ?, 'Mutter', 1), (?, 2, 11, ?, 'Vater', 1)"),
            {nr * 10, nr, nr * 10 + 1, nr}));
        if (booking) {
            // Five days from 07:30 to 13:30, six hours each. Without this row the child has an
            // agreement but no booking.
            EXPECT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, "
                    "zkmanu, "
                    "schulkind, krippenk, behindert, migration, gemnr, butage, btmode, panteil, betrstd, "
                    "betrtage, foerdja, foerdnein, fbezirk, fixunter3, keinunter3, keinebzus, mittagvpfl, "
                    "vorkurs, vorschule, vorschulk, plsplitt, mbnr) VALUES (?, ?, '0', '2025-09-01', '', "
                    "'07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||#07:30|13:30||', 0, 0, 0, 0, 0, "
                    "0, 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {nr, nr}));
        }
        // Amounts are stored in ten-thousandths of a euro: 400000 is 40 € and 600000 is 60 €.
        EXPECT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bsmanr, gueltigvon, gueltigbis, bznr, "
                "bzzahlart, bzbetrag, abznr, abzzahlart, abzbetrag, bescheidam) VALUES "
                "(?, ?, 'V', 1, '2025-09-01', '', 10, 'L', 400000, 11, 'L', 600000, '')"),
            {nr, nr}));
        // The position belongs to the agreement through parentnr, which equals the child's number.
        // Its two shares add up to the whole: 400000 + 600000 = 1000000, or 100 €.
        EXPECT_TRUE(
            db().exec(QStringLiteral(
                          "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, "
                          "ebetrag, betragbz, betragabz) VALUES (?, ?, 'V', '', 1, 1, 'Grundbeitrag', 10000, "
                          "1000000, 400000, 600000)"),
                      {nr, nr}));
        // The references tell the payers apart: child 1 gets M-1-A for address 10 and M-1-B for
        // address 11.
        EXPECT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO main.smandat (smnr, kindnr, adrnr, gueltigab, gueltig, referenz, art, iban) "
                "VALUES (?, ?, 10, '2025-09-01', 1, ?, 'R', 'DE89370400440532013000'), "
                "(?, ?, 11, '2025-09-01', 1, ?, 'R', 'DE02120300000000202051')"),
            {nr * 10, nr, QStringLiteral("M-%1-A").arg(nr), nr * 10 + 1, nr,
             QStringLiteral("M-%1-B").arg(nr)}));
        return nr;
    }

    // Turns the SEPA switch on and answers every ini lookup with an empty string, so a run doesn't
    // take values from the ini files through these two functions.
    static bovertragsbausteine::Setup setup()
    {
        bovertragsbausteine::Setup s;
        s.sepa = true;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    // The contract with its booking agreement, parent-fee agreement and SEPA mandates.
    void selectAnnexes(bovertragsdruck &run)
    {
        for (int row : {11, 12, 29})
            run.boVBS->setselected(row, true);
    }
    QString folder(const char *m) const
    {
        return dir.path() + QStringLiteral("/f-") + QString::fromLatin1(m);
    }

    CatchingProgram app;
    QList<ReportDocument> printed, previews;
    // Counts the children added so far. Each test gets a new fixture object, so numbering starts
    // again at 1.
    qint64 m_kinder = 0;
};

} // namespace kita::test
