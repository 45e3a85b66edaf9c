// The payers without complete SAP link out to the city's SAP system: the file equals the
// hand-written golden file (UTF-8 and Windows ANSI), the refusals are named in the
// protocol, a batch over the client group starts a new file after 1750 records and ends
// with the starting client active.

#include "imports/sapgpexport.h"
#include "imports/tests/sapgpfixture.h"
#include "support/initestaccess.h"

#include <QDir>

namespace kita::test {
namespace {

// Fills the local database with children, payers, agreements and bookings, runs the export, and
// checks the files, the protocol, the counters and the return value. The helper methods write one
// case per call, and their defaults describe a child and a payer that are due for export, so a
// test names just what differs. SetUp points the export to the folder "out", without which it
// refuses to run. The expected names and dates rest on a clock standing at 24 December 2025,
// 12:00, and the dates of the rows are placed around that day.
class SapGpExport : public SapGpFixture
{
protected:
    void SetUp() override
    {
        SapGpFixture::SetUp();
        if (HasFatalFailure())
            return;
        iniSet(sysini, QStringLiteral("ExportSAPGP"), QStringLiteral("ZielPfad"), Value(path("out")));
    }
    // kindnr is the key that the other rows refer to, kindid the number that appears in the
    // exported key. A status other than "+" or a leaving date in the past keeps the child out of
    // the export.
    void child(qint64 mnr, qint64 kindnr, qint64 kindid, const char *name, const char *vorname,
               const char *born = nullptr, const char *status = "+", const char *left = nullptr)
    {
        exec(QStringLiteral(
                 "INSERT INTO main.kind (mnr, kindnr, kindid, name, vorname, fname, gebdatum, status, "
                 "aufndat, austrdat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '2024-09-01', ?)"),
             {Value(mnr), Value(kindnr), Value(kindid), Value(QString::fromUtf8(name)),
              Value(QString::fromUtf8(vorname)),
              Value(QString::fromUtf8(name) + u' ' + QString::fromUtf8(vorname)), date(born),
              Value(QString::fromLatin1(status)), date(left)});
    }
    // The defaults mean a payer without SAP link. The account is text, so that leading zeros and
    // values that are no number can be stored.
    void payer(qint64 mnr, qint64 adrnr, const char *anrede, const char *name, const char *vorname,
               const char *strasse, const char *plz, const char *ort, qint64 gp = 0, const char *account = "")
    {
        exec(QStringLiteral(
                 "INSERT INTO main.adressen (mnr, adrnr, anrede, name, vorname, strasse, plz, wohnort, "
                 "extadrnr, extadrpar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value(mnr), Value(adrnr), Value(QString::fromUtf8(anrede)), Value(QString::fromUtf8(name)),
              Value(QString::fromUtf8(vorname)), Value(QString::fromUtf8(strasse)),
              Value(QString::fromUtf8(plz)), Value(QString::fromUtf8(ort)), Value(gp),
              Value(QString::fromUtf8(account))});
    }
    // Writes the agreement and, for a bartnr above 0, one position that carries the charge type.
    // The position reuses bgnr as its own key, so bgnr must be unique within the client. With
    // bartnr 0 no charge type can be found.
    void agreement(qint64 mnr, qint64 bgnr, qint64 kindnr, qint64 payer, const char *from, const char *to,
                   qint64 contractObject = 0, qint64 bartnr = 901)
    {
        exec(QStringLiteral("INSERT INTO main.bbeleg (mnr, bgnr, kindnr, btyp, bznr, gueltigvon, gueltigbis, "
                            "bzfadnr) VALUES (?, ?, ?, 'V', ?, ?, ?, ?)"),
             {Value(mnr), Value(bgnr), Value(kindnr), Value(payer), date(from), date(to),
              Value(contractObject)});
        if (bartnr > 0)
            exec(QStringLiteral(
                     "INSERT INTO main.bpos (mnr, bpnr, parentnr, lfdnr, bartnr) VALUES (?, ?, ?, 1, ?)"),
                 {Value(mnr), Value(bgnr), Value(bgnr), Value(bartnr)});
    }
    void booking(qint64 mnr, qint64 idnr, qint64 kindnr, qint64 area, const char *from)
    {
        exec(QStringLiteral(
                 "INSERT INTO main.belegung (mnr, idnr, kindnr, mbnr, belvon) VALUES (?, ?, ?, ?, ?)"),
             {Value(mnr), Value(idnr), Value(kindnr), Value(area), date(from)});
    }
    // A null pointer gives an invalid QDate, which stands for no date in the row.
    static Value date(const char *d)
    {
        return Value(d ? QDate::fromString(QString::fromLatin1(d), Qt::ISODate) : QDate());
    }

    // Client 1: three records (one pair from two agreements, a child with two payers),
    // two refusals and the agreements that are not selected.
    void clientOne()
    {
        // Two charge types with different codes, so that the record shows which agreement it was
        // taken from.
        exec("INSERT INTO main.beitrart (mnr, bartnr, bez, kostenst) VALUES (1, 901, 'Grund', 'AB1'), "
             "(1, 902, 'Essen', 'AB2')");
        payer(1, 10, "Herr und Frau", "Bauer", "Maria", "Hauptstraße 5a", "94032", "Passau;Nord");
        // Partner 4711 and account 123 are present, but agreement 3 has no contract object, so the
        // link is incomplete and the payer is exported. Payer 30 is the reverse: agreement 4 has
        // object 5, while partner number and account number are missing.
        payer(1, 20, "Herr", "Öztürk", "Ali", "Straße des 17. Juni 12", "94036", "Passau", 4711, "0000123");
        payer(1, 30, "Firma", "Öztürk", "Ayla", "Am Anger", "94034", "Passau", 0, "ABC");
        payer(1, 40, "Frau", "Voll", "Vera", "Weg 1", "94032", "Passau", 999, "55");
        // The name holds nothing but blanks and the separator of the file, which counts as no name
        // and leads to a refusal.
        payer(1, 50, "Frau", " ; ", "Nina", "Weg 2", "94032", "Passau");
        payer(1, 60, "Frau", "Zeller", "Zoe", "Weg 3", "94032", "Passau");
        child(1, 1, 7, "Bauer", "Anna", "2020-03-05");
        // Agreements 1 and 2 join the same child and payer and so give the same key, 100-7-10; one
        // record may come of them.
        agreement(1, 1, 1, 10, "2024-09-01", nullptr, 0, 902);
        agreement(1, 2, 1, 10, "2025-09-01", nullptr, 0, 901); // the later one gives the record
        // On 2025-09-01, the start of the later agreement, this booking is the valid one, so area
        // 101 supplies the object type.
        booking(1, 1, 1, 101, "2024-09-01");
        booking(1, 2, 1, 102, "2026-01-01"); // not yet valid on the agreement's start
        child(1, 2, 8, "Öztürk", "Can");
        // The end lies after the day of the export, so the agreement still counts.
        agreement(1, 3, 2, 20, "2025-01-01", "2026-07-31", 0, 901);
        agreement(1, 4, 2, 30, "2025-01-01", nullptr, 5, 902);
        booking(1, 3, 2, 102, "2024-09-01"); // an area without object type: the client's
        child(1, 3, 9, "Voll", "Vico");
        // Partner 999, account 55 and contract object 777 are all there, so nothing is left to ask
        // SAP for.
        agreement(1, 5, 3, 40, "2025-01-01", nullptr, 777); // complete
        child(1, 4, 10, "Ende", "Emil");
        // The month of the export begins on 2025-12-01; this end is the last day that falls before
        // it.
        agreement(1, 6, 4, 10, "2024-09-01", "2025-11-30"); // ended before the month
        child(1, 5, 11, "Spät", "Sara");
        // Counted from the first of the month, 365 days lead from 2025-12-01 to 2026-12-01, so
        // this start misses the limit by one day. Counted from 24 December it would lie within.
        agreement(1, 7, 5, 10, "2026-12-02", nullptr); // beyond the 365 days
        child(1, 6, 12, "Ohne", "Olga");
        agreement(1, 8, 6, 10, nullptr, nullptr); // no start
        child(1, 7, 13, "Namenlos", "Nina");
        agreement(1, 9, 7, 50, "2025-01-01", nullptr);
        child(1, 8, 14, "Zeller", "Zara");
        agreement(1, 10, 8, 60, "2025-01-01", nullptr, 0, 0); // no position, no charge type
        // The agreement is in order here and for the next child; it is the status "W", and there
        // the leaving date, that keeps the pair out.
        child(1, 9, 15, "Wartend", "Willi", nullptr, "W");
        agreement(1, 11, 9, 10, "2025-01-01", nullptr);
        child(1, 10, 16, "Weg", "Wanda", nullptr, "+", "2025-11-30");
        agreement(1, 12, 10, 10, "2025-01-01", nullptr);
    }
    QString protocol(const diCSVGeschaeftspartnerSAP &ex) const
    {
        return QString::fromUtf8(read(ex.oLog.getlogfilename()));
    }
};

TEST_F(SapGpExport, TheActiveClientsFileEqualsTheGoldenFileInBothEncodings)
{
    clientOne();
    QFile g(QStringLiteral(KITA_TEST_DATA "/sapgp-export.csv"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray golden = g.readAll();
    const QString file = path("out") + QStringLiteral("/GPAbgleich-202512241200-1.csv");

    diCSVGeschaeftspartnerSAP ex;
    EXPECT_TRUE(ex.export_(true));
    EXPECT_EQ(files("out"), QStringList{QStringLiteral("GPAbgleich-202512241200-1.csv")});
    EXPECT_EQ(read(file), golden);
    // The pairs are child 1 with payer 10 and child 2 with payers 20 and 30. The two refusals are
    // Namenlos and Zeller; rows that were not selected appear in neither counter.
    EXPECT_EQ(ex.ngpcount, 3);
    EXPECT_EQ(ex.ngpfailed, 2);
    const QString log = protocol(ex);
    for (const char *line : {"Export der Geschäftspartnerdaten zu SAP vom 24.12.2025 12:00",
                             "<b>Kita Amsel Nord</b>", "GPAbgleich-202512241200-1.csv' verarbeitet.",
                             "Für Kind Namenlos Nina konnte kein Name des Beitragszahlers ermittelt werden!",
                             "Für Kind Zeller Zara konnte keine Abgabeart ermittelt werden!",
                             "<b>Es wurden 3 Beitragszahler exportiert!</b>",
                             "<b>2 Beitragszahler konnten nicht exportiert werden!</b>"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // The summary belongs to a batch over several clients, not to the export of one.
    EXPECT_FALSE(log.contains(QStringLiteral("Zusammenfassung")));

    // The clock stands still, so the second export uses the same file name and replaces the first
    // file.
    iniSet(sysini, QStringLiteral("ExportSAPGP"), QStringLiteral("UTF8Format"), Value(false));
    diCSVGeschaeftspartnerSAP ansi;
    EXPECT_TRUE(ansi.export_(true));
    // For the German letters in the data, Latin-1 and the Windows code page have the same bytes,
    // so the golden text can be converted this way.
    EXPECT_EQ(read(file), QString::fromUtf8(golden).toLatin1());
    // The two are agreements 4 and 5, created with the contract objects 5 and 777.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM main.bbeleg WHERE bzfadnr <> 0"), "2")
        << "the export changes nothing";
}

TEST_F(SapGpExport, RefusalsAndFieldsOfTheRecord)
{
    // Upper and lower case do not matter, "Frau" wins when both words occur, and a salutation with
    // neither gives an empty field. The member frau holds the expected result.
    const struct
    {
        const char *in, *frau;
    } salutations[] = {{"Herr und Frau", "Frau"}, {"FRAU", "Frau"}, {"herrn", "Herr"}, {"Familie", ""}};
    for (const auto &s : salutations)
        EXPECT_EQ(diCSVGeschaeftspartnerSAP::anredeOf(QString::fromUtf8(s.in)), QString::fromUtf8(s.frau))
            << s.in;
    // The number at the start of the text counts: leading blanks and zeros are dropped and reading
    // stops at the first other character, so " 42x7" gives 42. Zero or no number gives an empty
    // text.
    const struct
    {
        const char *in, *out;
    } accounts[] = {{"000123", "123"}, {" 42x7", "42"}, {"0", ""}, {"", ""}, {"ABC", ""}};
    for (const auto &a : accounts)
        EXPECT_EQ(diCSVGeschaeftspartnerSAP::contractNumber(QString::fromUtf8(a.in)),
                  QString::fromUtf8(a.out))
            << a.in;

    // Client 2 has no object type of its own and no areas.
    ctx.setClient(QStringLiteral("K02"), 2);
    // The client's extmanpar is 'KST2;' with nothing after the semicolon. The first child also
    // lacks a position, so one message must name both gaps; the second child has charge type 902
    // and lacks just the object type.
    payer(2, 70, "Frau", "Kern", "Kim", "Ring 3", "94033", "Passau");
    child(2, 70, 1, "Kern", "Kai");
    agreement(2, 70, 70, 70, "2025-01-01", nullptr, 0, 0);
    child(2, 71, 2, "Kern", "Kira");
    exec("INSERT INTO main.beitrart (mnr, bartnr, bez, kostenst) VALUES (2, 902, 'Grund', 'AB9')");
    agreement(2, 71, 71, 70, "2025-01-01", nullptr, 0, 902);
    diCSVGeschaeftspartnerSAP ex;
    // Refused payers do not make the export fail: it returns true and still writes the file, here
    // with the header line alone.
    EXPECT_TRUE(ex.export_(true));
    EXPECT_EQ(ex.ngpfailed, 2);
    EXPECT_EQ(read(path("out") + QStringLiteral("/GPAbgleich-202512241200-1.csv")).count('\n'), 1)
        << "the header only";
    const QString log = protocol(ex);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Für Kind Kern Kai konnte keine Gegenstandsart und keine Abgabeart "
                                    "ermittelt werden!")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Für Kind Kern Kira konnte keine Gegenstandsart ermittelt werden!")));
    EXPECT_TRUE(log.contains(QStringLiteral("<b>Es konnten keine Beitragszahler exportiert werden!</b>")));
}

TEST_F(SapGpExport, AFileThatCannotBeWrittenLeavesNothingUnderItsName)
{
    // A name the Windows code page cannot hold makes the write fail.
    iniSet(sysini, QStringLiteral("ExportSAPGP"), QStringLiteral("UTF8Format"), Value(false));
    exec("INSERT INTO main.beitrart (mnr, bartnr, bez, kostenst) VALUES (1, 901, 'Grund', 'AB1')");
    // The payer's name has no code in the Windows code page, while the UTF-8 format could hold it;
    // that is why the format is switched off first.
    payer(1, 10, "Frau", "李", "Mei", "Weg 1", "94032", "Passau");
    child(1, 1, 7, "Li", "Lan");
    agreement(1, 1, 1, 10, "2025-01-01", nullptr);
    diCSVGeschaeftspartnerSAP ex;
    // Unlike a refused payer, a failed write makes the export return false.
    EXPECT_FALSE(ex.export_(true));
    // The folder must be empty altogether, so neither the file nor a partly written one under
    // another name may stay behind.
    EXPECT_TRUE(files("out").isEmpty()) << files("out").join(u' ').toStdString();
    // The record had been formed, but it counts as failed because its file was not written.
    EXPECT_EQ(ex.ngpcount, 0);
    EXPECT_EQ(ex.ngpfailed, 1);
    const QString log = protocol(ex);
    EXPECT_TRUE(
        log.contains(QStringLiteral("GPAbgleich-202512241200-1.csv' konnte nicht geschrieben werden! Ein "
                                    "Datensatz wurde nicht exportiert.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<b>Ein Beitragszahler konnte nicht exportiert werden!</b>")));
}

TEST_F(SapGpExport, WithoutTargetFolderNothingIsWritten)
{
    // Three payers could be exported, so an empty folder at the end is due to the target and not
    // to missing data.
    clientOne();
    // An empty setting and a folder that does not exist are treated alike, with the same message.
    for (const QString &target : {QString(), path("missing")}) {
        iniSet(sysini, QStringLiteral("ExportSAPGP"), QStringLiteral("ZielPfad"), Value(target));
        prompter.expectMessage(QStringLiteral("Der Zielpfad für den Datenexport ist nicht angegeben!"));
        diCSVGeschaeftspartnerSAP ex;
        EXPECT_FALSE(ex.export_(true));
        EXPECT_TRUE(ex.oLog.getlogfilename().isEmpty()) << "no protocol";
        // An expected message that was not shown would still be pending here.
        EXPECT_TRUE(prompter.pending().isEmpty());
    }
    EXPECT_TRUE(files("out").isEmpty());
}

TEST_F(SapGpExport, ABatchStartsANewFileAfter1750RecordsAndReturnsToTheStartingClient)
{
    // Client 1 holds 1751 records, more than a file takes: client 2 begins the next file,
    // client 3 goes into it too; the hidden client 4 is not visited.
    exec("INSERT INTO main.beitrart (mnr, bartnr, bez, kostenst) VALUES (1, 901, 'G', 'AB1'), "
         "(2, 902, 'G', 'AB2'), (3, 903, 'G', 'AB3'), (4, 904, 'G', 'AB4')");
    // The recursive query counts from 1 to 1751 and gives one child per number, whose kindnr and
    // kindid are both that number.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1751) "
         "INSERT INTO main.kind (mnr, kindnr, kindid, name, vorname, status, aufndat) "
         "SELECT 1, i, i, 'Kind', 'K' || i, '+', '2024-09-01' FROM n");
    // This and the next two statements read main.kind without a client condition and write for
    // client 1. They must run before the children of the other clients exist, or those would get
    // rows in client 1 as well.
    exec("INSERT INTO main.adressen (mnr, adrnr, name, vorname) SELECT 1, kindnr, 'Zahler', vorname FROM "
         "main.kind");
    exec("INSERT INTO main.bbeleg (mnr, bgnr, kindnr, btyp, bznr, gueltigvon, bzfadnr) SELECT 1, kindnr, "
         "kindnr, "
         "'V', kindnr, '2025-01-01', 0 FROM main.kind");
    exec("INSERT INTO main.bpos (mnr, bpnr, parentnr, lfdnr, bartnr) SELECT 1, kindnr, kindnr, 1, 901 FROM "
         "main.kind");
    for (qint64 m : {2, 3, 4}) {
        // Keys from 20000 upwards stay clear of the numbers 1 to 1751 used for client 1.
        const auto k = m * 10000;
        payer(m, k, "Frau", "Zahler", "Zora", "Weg 1", "94032", "Passau");
        child(m, k, k, "Kind", "Kurt");
        agreement(m, k, k, k, "2025-01-01", nullptr, 0, 900 + m);
    }
    // The batch starts from the second client of the group, so that going back to it differs from
    // staying at the first or the last one visited.
    ctx.setClient(QStringLiteral("K02"), 2);
    setBoClientGroupNumber(1);

    diCSVGeschaeftspartnerSAP ex;
    EXPECT_TRUE(ex.batchExport(true, 0)); // 0: the active client's group
    // The hook of the fixture records the switches: 1, 2 and 3 for the export, then 2 for the
    // return. The setClient call above does not pass through the hook and is not in the list.
    EXPECT_EQ(visits, (QList<qint64>{1, 2, 3, 2}));
    EXPECT_EQ(appContext().clientNumber(), 2);
    EXPECT_EQ(files("out"), (QStringList{QStringLiteral("GPAbgleich-202512241200-1.csv"),
                                         QStringLiteral("GPAbgleich-202512241200-2.csv")}));
    const QList<QByteArray> first =
        read(path("out") + QStringLiteral("/GPAbgleich-202512241200-1.csv")).split('\n');
    // Header, 1751 records and the empty piece after the last line break make 1753 parts. The
    // limit of 1750 therefore does not cut a client in two; it takes effect when the next client
    // begins.
    EXPECT_EQ(first.size(), 1 + 1751 + 1);
    // The file repeats the header. Client 3 gives facility 300, and kindid and payer key are both
    // 30000; GA3 comes from its extmanpar and AB3 from charge type 903.
    EXPECT_EQ(read(path("out") + QStringLiteral("/GPAbgleich-202512241200-2.csv")),
              QByteArray("ANREDE;NACHNAME;VORNAME;STRASSE;HAUSNUMMER;ORT;POSTLEITZAHL;VELNARKITAID;"
                         "GESCHAEFTSPARTNER;VERTRAGSNUMMER;GEGENSTANDSART;ABGABEART;KINDNAME;KINDVORNAME;"
                         "KINDGEBURTSDATUM\r\n"
                         "Frau;Zahler;Zora;Weg;1;Passau;94032;300-30000-30000;;;GA3;AB3;Kind;Kurt;\r\n"));
    // Client 2 has no object type: its pair is refused and counted so.
    const QString log = QString::fromUtf8(read(ex.oLog.getlogfilename()));
    // The first line is the result of client 1 alone. The summary adds the one record of client 3,
    // 1751 + 1 = 1752, and the refusal of client 2.
    for (const char *line :
         {"<b>Es wurden 1751 Beitragszahler exportiert!</b>",
          "Für Kind Kind Kurt konnte keine Gegenstandsart ermittelt werden!",
          "<br><hr><b>Zusammenfassung:</b><br />\r\n<b>Es wurden 1752 Beitragszahler exportiert!</b>"
          "<br />\r\n<b>Ein Beitragszahler konnte nicht exportiert werden!</b>"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(log.contains(QStringLiteral("Verborgen")));
}

TEST_F(SapGpExport, ABatchWithoutClientsSaysSo)
{
    // No group is active, and group 9 passed below has no members, so there is no client to visit.
    setBoClientGroupNumber(0);
    prompter.expectMessage(QStringLiteral("Es konnten keine Mandanten ermittelt werden!"));
    diCSVGeschaeftspartnerSAP ex;
    // The batch gives up before it opens a protocol or writes a file.
    EXPECT_FALSE(ex.batchExport(true, 9));
    EXPECT_TRUE(ex.oLog.getlogfilename().isEmpty());
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_TRUE(files("out").isEmpty());
}

} // namespace
} // namespace kita::test
