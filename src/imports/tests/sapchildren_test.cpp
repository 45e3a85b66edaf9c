// The city's SAP list of fee contracts as a facility takes it over: one child,
// payer and agreement per contract object, the rows of one contract its
// positions; a second run of the same list changes nothing; a contract that
// cannot be stored leaves nothing behind.

#include "imports/sapchildren.h"
#include "imports/tests/childtemplate.h"
#include "portals/portalimport.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The order is binding. fact() fills its cells by position, 21 values for these 21 names, and the
// test of lacking columns drops cells by their index here. A column added, removed or moved here
// needs the same change in fact().
const QStringList kHeader = {"VERTRAGSGEGENSTAND",
                             "GEGENSTANDSART",
                             "ABGABEART",
                             "NAME DES KINDES",
                             "VORNAME DES KINDES",
                             "TEXT DER INFORMATION",
                             "OBJEKTADRESSE",
                             "GP ANREDE",
                             "GP NACHNAME (NAME1)",
                             "GP VORNAME (NAME2)",
                             "GP ADRESSE: STRAßE",
                             "GP ADRESSE: HAUSNR.",
                             "GP ADRESSE: HAUSNR. ZUSATZ",
                             "GP ADRESSE: PLZ",
                             "GP ADRESSE: Ort",
                             "GESCHÄFTSPARTNER",
                             "VERTRAGSKONTO",
                             "BEGINNDATUM",
                             "ENDEDATUM",
                             "FAKTENTYP",
                             "BESCHREIBUNG FAKTENWERT"};

// One fee fact: contract, child (surname, first name, birth date, object
// address), payer (salutation, surname, first name, street, number, postcode,
// town, partner, account), begin, end, fact type and text.
QStringList fact(const char *contract, const char *name, const char *vorname, const char *geb,
                 const char *address, const char *anrede, const char *gpName, const char *gpVorname,
                 const char *street, const char *house, const char *gp, const char *account,
                 const char *begin, const char *end, const char *type, const char *text)
{
    // Some cells are the same in every row: object type, fee kind, an empty house number suffix
    // and the payer's postcode and town. A row without a payer therefore still carries 90402
    // Nürnberg, and the first test expects such a contract to be told as having no guardian, so
    // postcode and town alone do not make one.
    return {QString::fromUtf8(contract),
            "KITA",
            "BEIT",
            QString::fromUtf8(name),
            QString::fromUtf8(vorname),
            QString::fromUtf8(geb),
            QString::fromUtf8(address),
            QString::fromUtf8(anrede),
            QString::fromUtf8(gpName),
            QString::fromUtf8(gpVorname),
            QString::fromUtf8(street),
            QString::fromUtf8(house),
            "",
            "90402",
            "Nürnberg",
            QString::fromUtf8(gp),
            QString::fromUtf8(account),
            QString::fromUtf8(begin),
            QString::fromUtf8(end),
            QString::fromUtf8(type),
            QString::fromUtf8(text)};
}

// Each test writes a sheet to file, passes an import to run() and then checks its counters, the
// protocol text and the tables. The import object belongs to the test, so its counters can be read
// after the run.
class SapChildrenTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to come first, since the lines below use its database, context and
        // temporary directory.
        SepaFixture::SetUp();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        // The rows name a fee type by its id, and the agreements' positions store its number: GB
        // becomes 7 and ES becomes 8 in the expected results. A type not listed here, such as XX,
        // is unknown to the import.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, id, mnr) VALUES "
                                             "(7, 'Grundbeitrag', 'GB', 1), (8, 'Essen', 'ES', 1)")));
        // The one fee schema, marked as standard. The list itself names no schema, so the 3 in
        // each expected agreement comes from this row.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, id, standard) "
                                             "VALUES (3, 'Kindergarten', 'KG', 1)")));
        file = dir.path() + QStringLiteral("/sap.xlsx");
    }

    // Runs the list; the dialog answers in turn (nothing left: "0").
    void run(diJvlSAP &imp, QStringList answers = {})
    {
        imp.lshowlog = false;
        // The answers are captured by value and the lambda is mutable, so each question uses up
        // one answer of the lambda's own copy. It also holds the fixture through this, so the
        // import must not run again once the test has ended.
        imp.selectdialog = [this, answers](boportalimport &m) mutable {
            // The question is noted before it is answered, so one answered with a cancel counts as
            // well. The list grows over several runs until a test clears it.
            asked << m.dskindext.value(QStringLiteral("name")).toString() + u' ' +
                         m.dskindext.value(QStringLiteral("vorname")).toString();
            // The answers as the tests use them: "-1" makes a new child, "0" or an empty text
            // skips the contract, "-2" cancels the run, and another number picks the stored child
            // with that number.
            return answers.isEmpty() ? QStringLiteral("0") : answers.takeFirst();
        };
        EXPECT_TRUE(imp.importFile(file));
        // The import sets the path of its protocol itself, so the path can be read only after
        // importFile() has returned.
        QFile page(imp.clogfile);
        EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << imp.clogfile.toStdString();
        // Replaced and not appended, so expectLines() sees the last run alone.
        protocol = QString::fromUtf8(page.readAll());
    }
    void expectLines(const QStringList &lines)
    {
        // The protocol is HTML. A line with markup, such as "<b>5 Kinder ...", is found only as it
        // stands, while a line whose text holds a character like & or a double quote is found only
        // in its escaped form. Either match is enough.
        for (const QString &l : lines)
            EXPECT_TRUE(protocol.contains(l.toHtmlEscaped()) || protocol.contains(l))
                << l.toStdString() << "\n"
                << protocol.toStdString();
    }

    QString file, protocol;
    // The children the dialog was asked about, as "surname first name" in the list's spelling and
    // in the order of the questions.
    QStringList asked;
};

TEST(SapObjectAddress, SlashesSplitStreetFromPostcodeAndTown)
{
    // A doubled slash stands for a slash inside the house number, so "3//5" gives "3/5", and a
    // single slash ends the street. Behind it the postcode is split off where there is one: "90403
    // Nürnberg-Süd" gives both parts, while "Fürth" is all town. Without a slash everything is
    // street, and blanks at the ends are dropped.
    const struct
    {
        const char *text, *street, *plz, *town;
    } cases[] = {{"Am Hang 3//5 / 90402 Nürnberg", "Am Hang 3/5", "90402", "Nürnberg"},
                 {"Hauptstraße 5/90403 Nürnberg-Süd", "Hauptstraße 5", "90403", "Nürnberg-Süd"},
                 {"Weg 1", "Weg 1", "", ""},
                 {" Weg 1 / Fürth ", "Weg 1", "", "Fürth"}};
    for (const auto &c : cases) {
        // Declared inside the loop so that each case starts with empty strings and no result of
        // the case before can pass for its own.
        QString street, plz, town;
        diJvlSAP::splitObjektAdresse(QString::fromUtf8(c.text), street, plz, town);
        EXPECT_EQ(street, QString::fromUtf8(c.street)) << c.text;
        EXPECT_EQ(plz, QString::fromUtf8(c.plz)) << c.text;
        EXPECT_EQ(town, QString::fromUtf8(c.town)) << c.text;
    }
}

TEST_F(SapChildrenTest, ContractsBecomeChildrenPayersAndAgreementsAndASecondRunChangesNothing)
{
    // A stored child whose names the list swaps and who has left; a stored
    // address of the client that the list names with another spelling of the
    // street.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, "
                                         "strasse, plz, wohnort, austrdat, mnr) VALUES "
                                         "(900, 'Paul', 'Meier', '2021-03-04', 'Ringweg 2', "
                                         "'90402', 'Nürnberg', '2025-07-31', 1)")));
    // The address has no town and no account. The first run is expected to recognise it although
    // "Hauptstr. 5" differs from "Hauptstraße 5", and to fill in street, town and account from the
    // list instead of adding a second Jan Meier.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, anrede, name, vorname, strasse, plz, "
                                         "extadrnr, mnr) VALUES "
                                         "(900, 'Herrn', 'Meier', 'Jan', 'Hauptstr. 5', '90402', 0, 1)")));
    // The protocol counts sheet rows, with the header as row 1: contract 1001 has rows 2 to 4, the
    // row without a contract is 5, and 1002 to 1005 are rows 6 to 9. The later rows of 1001 leave
    // address, payer and dates empty, so these come from its first row. The ends 31.12.9999 and
    // 31.12.2201 mean no end and are stored empty, while 31.07.2026 is kept.
    writeSheet(
        file,
        {kHeader,
         fact("1001", "Becker", "Lena", "05.06.2021", "Am Hang 3//5 / 90402 Nürnberg", "Frau", "Becker",
              "Anna", "Am Hang", "3/5", "5000001", "K-1", "01.09.2025", "31.12.9999", "GB", "Grundbeitrag"),
         fact("1001", "Becker", "Lena", "05.06.2021", "", "", "", "", "", "", "", "", "", "", "XX",
              "Unbekannt"),
         fact("1001", "Becker", "Lena", "05.06.2021", "", "", "", "", "", "", "", "", "", "", "ES", "Essen"),
         fact("", "Ohne", "Vertrag", "", "", "", "", "", "", "", "", "", "", "", "GB", ""),
         fact("1002", "Meier", "Paul", "04.03.2021", "Ringweg 2 / 90402 Nürnberg", "Herrn", "Meier", "Jan",
              "Hauptstraße", "5", "", "K-2", "01.09.2025", "31.12.2201", "GB", "Grundbeitrag"),
         fact("1003", "Kurz", "Ida", "01.02.2022", "Weg 1", "", "", "", "", "", "", "", "01.10.2025",
              "31.07.2026", "ES", "Essen"),
         fact("1004", "Falsch", "Tom", "31.02.2021", "Weg 2", "", "", "", "", "", "", "", "01.10.2025", "",
              "GB", ""),
         fact("1005", "Zahl", "Eva", "01.01.2021", "Weg 3", "Frau", "Zahl", "Ute", "Weg", "3", "GP-7", "",
              "01.10.2025", "", "GB", "")});

    // Children the search does not find go to the dialog, which makes them new
    // here.
    diJvlSAP imp;
    run(imp, {"-1", "-1"});
    // Paul Meier is missing here because he is found despite the swapped names. Tom and Eva are
    // missing because their rows are refused for the bad date and the bad partner number before a
    // question is put.
    EXPECT_EQ(asked, QStringList({"Becker Lena", "Kurz Ida"}));
    asked.clear();
    // The counts have to add up: 2 new, 1 found and 2 refused make 5. The row without a contract
    // number is in none of them.
    EXPECT_EQ(imp.nkindercount, 5);
    EXPECT_EQ(imp.nkindnew, 2);
    EXPECT_EQ(imp.nkindfound, 1);
    EXPECT_EQ(imp.nkindrefused, 2);
    EXPECT_EQ(imp.nkindskipped, 0);
    // Three children are taken but only two payers, Anna Becker as new and Jan Meier as found,
    // since Ida's contract names none.
    EXPECT_EQ(imp.nadrnew, 1);
    EXPECT_EQ(imp.nadrfound, 1);
    EXPECT_EQ(imp.nbvnew, 3);
    expectLines({"+ Kind Becker Lena neu angelegt", ". + Bezugsperson Anna Becker hinzugefügt",
                 ". Beitragsfakt 'XX' (Zeile 3)", "- Kind Meier Paul fortgeführt",
                 ". - Adresse der Bezugsperson Jan Meier vorhanden", ". - Keine Bezugsperson angegeben",
                 "+ Kind Falsch Tom nicht importiert (Zeile 8): TEXT DER "
                 "INFORMATION '31.02.2021'",
                 "+ Kind Zahl Eva nicht importiert (Zeile 9): GESCHÄFTSPARTNER "
                 "'GP-7' ist keine ganze Zahl",
                 "<b>5 Kinder gelesen, 3 übernommen, 2 abgewiesen</b>", "davon wurden 2 Kinder neu angelegt",
                 "davon wurden 1 Kinder automatisch abgeglichen", "davon wurden 2 Kinder abgewiesen",
                 "<b>Es wurden 1 Beitragszahler abgeglichen</b>",
                 "<b>Es wurden 1 Beitragszahler neu angelegt</b>",
                 "<b>Es wurden 3 Beitragsvereinbarungen angelegt</b>"});
    // Begin and end of the contract become entry and leaving date of a new child. The found child
    // keeps the order of his names and his empty entry date, loses the leaving date 2025-07-31 and
    // is marked OK. The new children carry no mark after this first run.
    const std::string children = "Becker|Lena|2021-06-05|Am Hang 3/5|90402|Nürnberg|2025-09-01||\n"
                                 "Kurz|Ida|2022-02-01|Weg 1|||2025-10-01|2026-07-31|\n"
                                 "Paul|Meier|2021-03-04|Ringweg 2|90402|Nürnberg|||OK";
    const QString childSql = QStringLiteral("SELECT name, vorname, gebdatum, strasse, plz, wohnort, aufndat, "
                                            "austrdat, symbol FROM kind ORDER BY name");
    EXPECT_EQ(rows(childSql), children);
    // Street and house number are joined into one field. The partner number goes to extadrnr,
    // which stays 0 where the list gives none, and the contract account goes to extadrpar.
    const std::string payers = "Frau|Becker|Anna|Am Hang 3/5|90402|Nürnberg|5000001|K-1\n"
                               "Herrn|Meier|Jan|Hauptstraße 5|90402|Nürnberg|0|K-2";
    const QString payerSql = QStringLiteral("SELECT anrede, name, vorname, strasse, plz, wohnort, extadrnr, "
                                            "extadrpar FROM adressen ORDER BY name");
    EXPECT_EQ(rows(payerSql), payers);
    // The relation to the child follows from the payer's salutation: "Frau" gives "Mutter" and
    // "Herrn" gives "Vater". Ida has no payer and so no link.
    const QString linkSql =
        QStringLiteral("SELECT k.name, a.name, e.bezzukind FROM erzber e JOIN kind k ON "
                       "k.kindnr = e.kindnr JOIN adressen a ON a.adrnr = e.adrnr ORDER BY "
                       "k.name");
    EXPECT_EQ(rows(linkSql), "Becker|Becker|Mutter\nPaul|Meier|Vater");
    // The payer is joined with LEFT JOIN, so an agreement without one stays in the result and
    // shows "-". The subquery folds the positions into one field, which makes an extra or lacking
    // position visible in the same comparison.
    const QString agreementSql = QStringLiteral("SELECT k.name, b.gueltigvon, b.gueltigbis, b.bzfadnr, "
                                                "b.bzzahlart, b.bsmanr, "
                                                "coalesce(a.name, '-'), (SELECT group_concat(p.bartnr || "
                                                "':' || p.text, ',') FROM bpos p WHERE "
                                                "p.parentnr = b.bgnr) FROM bbeleg b JOIN kind k ON "
                                                "k.kindnr = b.kindnr LEFT JOIN adressen a ON "
                                                "a.adrnr = b.bznr WHERE b.btyp = 'V' ORDER BY k.name");
    // The fact XX of contract 1001 leaves no position, yet the two known facts around it are
    // stored: one unknown type costs neither the contract nor its other positions.
    const std::string agreements = "Becker|2025-09-01||1001|L|3|Becker|7:Grundbeitrag,8:Essen\n"
                                   "Kurz|2025-10-01|2026-07-31|1003|L|3|-|8:Essen\n"
                                   "Paul|2025-09-01||1002|L|3|Meier|7:Grundbeitrag";
    EXPECT_EQ(rows(agreementSql), agreements);

    // The same list again finds every child and payer and adds no agreement;
    // found children are marked as taken over from the list.
    run(imp);
    // This run was given no answers, so a question would be answered with a skip and would show up
    // here. The list was cleared after the first run for this check.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
    // The same import object is used again and nkindnew falls from 2 to 0, so the counters
    // describe one run and do not add up over several.
    EXPECT_EQ(imp.nkindfound, 3);
    EXPECT_EQ(imp.nkindnew, 0);
    EXPECT_EQ(imp.nadrnew, 0);
    EXPECT_EQ(imp.nbvnew, 0);
    // One for each stored contract. The two refused contracts are refused again and count neither
    // as new nor as existing.
    EXPECT_EQ(imp.nbvexisting, 3);
    EXPECT_EQ(rows(childSql), "Becker|Lena|2021-06-05|Am Hang 3/5|90402|Nürnberg|2025-09-01||OK\n"
                              "Kurz|Ida|2022-02-01|Weg 1|||2025-10-01|2026-07-31|OK\n"
                              "Paul|Meier|2021-03-04|Ringweg 2|90402|Nürnberg|||OK");
    EXPECT_EQ(rows(payerSql), payers);
    EXPECT_EQ(rows(linkSql), "Becker|Becker|Mutter\nPaul|Meier|Vater");
    EXPECT_EQ(rows(agreementSql), agreements);
    expectLines({". - Bezugsperson Anna Becker vorhanden",
                 "<b>3 Beitragsvereinbarungen waren bereits vorhanden</b>"});
}

TEST_F(SapChildrenTest, TheDialogDecidesAmongLookalikesAndCanStopTheRun)
{
    // The four contracts differ in their number alone and name no payer, so what happens to each
    // depends only on the child and the answers.
    const auto contract = [](const char *nr) {
        return fact(nr, "Vogel", "Mia", "01.01.2021", "Weg 9 / 90402 Nürnberg", "", "", "", "", "", "", "",
                    "01.09.2025", "", "GB", "");
    };
    const struct
    {
        // One entry is used for each question and not for each contract. In the first case
        // contract 1001 takes "0", 1002 takes the empty text and 1003 takes "901", while 1004
        // needs no entry: 3 questions for 4 contracts read.
        QStringList answers;
        int asked, manual, created, skipped, read;
        const char *agreements;
    } cases[] = {
        // Two skips, then the chosen child, which the next contract finds by
        // itself.
        {{"0", "", "901"}, 3, 1, 0, 2, 4, "alt|1003\nalt|1004"},
        // A new child, which the later contracts find.
        {{"-1"}, 1, 0, 1, 0, 4, "neu|1001\nneu|1002\nneu|1003\nneu|1004"},
        // Cancelled at the first contract: nothing more is read.
        {{"-2", "901"}, 1, 0, 0, 1, 1, ""},
    };
    // The cases share one database and one list of questions, so each starts by clearing the
    // tables and asked. Otherwise the children and agreements of the case before would change what
    // the search finds.
    for (const auto &c : cases) {
        // Two children of equal names and birth date living elsewhere: the scan
        // takes neither, the dialog decides.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM bbeleg; DELETE FROM bpos; DELETE FROM kind")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, strasse, plz, mnr) "
                                     "VALUES "
                                     "(900, 'Vogel', 'Mia', '2021-01-01', 'Altweg 1', '91000', 1), "
                                     "(901, 'Vogel', 'Mia', '2021-01-01', 'Neuweg 1', '92000', 1)")));
        writeSheet(file, {kHeader, contract("1001"), contract("1002"), contract("1003"), contract("1004")});
        asked.clear();
        diJvlSAP imp;
        run(imp, c.answers);
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(imp.nkindfoundmanuell, c.manual);
        EXPECT_EQ(imp.nkindnew, c.created);
        EXPECT_EQ(imp.nkindskipped, c.skipped);
        EXPECT_EQ(imp.nkindercount, c.read);
        // Number 900 would read as "neu" too, so the label needs the counts above beside it:
        // nkindnew tells that the child was made, and nkindfoundmanuell that a stored one was
        // chosen.
        EXPECT_EQ(rows(QStringLiteral("SELECT CASE WHEN kindnr = 901 THEN 'alt' "
                                      "ELSE 'neu' END, bzfadnr FROM "
                                      "bbeleg ORDER BY bzfadnr")),
                  c.agreements);
        // The cancelled contract counts as skipped and gets the same line as one passed over with
        // "0".
        if (c.skipped > 0)
            expectLines({"+ Kind Vogel Mia nicht importiert"});
    }
}

// Stored children that cannot be read are none the row's child may be made anew
// beside: the row is refused with the reason once, nothing is asked and no
// second child is made.
TEST_F(SapChildrenTest, AChildWhoseStoredChildrenCannotBeReadIsRefusedAndNotDoubled)
{
    writeSheet(file, {kHeader, fact("1001", "Kurz", "Ida", "01.02.2021", "Weg 1", "Frau", "Kurz", "Eva",
                                    "Weg", "1", "", "", "01.09.2025", "", "GB", "")});
    diJvlSAP imp;
    // The first run stores Ida, so that there is a child the second run could double.
    run(imp, {"-1"});
    const QString children = QStringLiteral("SELECT count(*) FROM kind");
    ASSERT_EQ(rows(children), "1");
    asked.clear();
    // The prompter keeps the messages of the whole test. Remembering their number lets the check
    // below look at those of the second run alone.
    const qsizetype before = prompter.messages().size();
    {
        // The column is unreadable only while this object lives. The block ends it before the
        // checks, so their own queries read the table as usual.
        UnreadableColumn refused(session.sqlite().handle(), "kind", "strasse");
        run(imp);
    }
    EXPECT_EQ(prompter.messages().mid(before), QStringList())
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(imp.nkindrefused, 1);
    EXPECT_EQ(rows(children), "1");
    // The reason stands behind "nicht importiert", because the child was refused while it was
    // being looked for. Failures during storing use the other wording, "konnte nicht gespeichert
    // werden", as in the tests below.
    expectLines({"Kind Kurz Ida nicht importiert (Zeile 2): Die gespeicherten "
                 "Kinder konnten nicht gelesen "
                 "werden"});
}

// Schemas or fee types that cannot be read are not taken for none: the list's rows
// are passed over with that reason once, with no box, and nothing is written (no
// agreement without its schema or its positions).
TEST_F(SapChildrenTest, AListWhoseSchemasOrFeeTypesCannotBeReadImportsNoChild)
{
    // Each case names the one column that is made unreadable and the line that must explain it.
    // The second case leaves the schemas readable, so the run has to get past them and stop at the
    // fee types.
    const struct
    {
        const char *table, *column, *line;
    } cases[] = {
        {"beitrsma", "standard", "Die Beitragsschemen des Mandanten konnten nicht gelesen werden."},
        {"beitrart", "id", "Die Beitragsarten des Mandanten konnten nicht gelesen werden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        writeSheet(file, {kHeader, fact("1001", "Kurz", "Ida", "01.02.2021", "Weg 1", "Frau", "Kurz", "Eva",
                                        "Weg", "1", "", "", "01.09.2025", "", "GB", "")});
        diJvlSAP imp;
        const qsizetype before = prompter.messages().size();
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            // The answer would create the child if the run got as far as asking, and the count of
            // children below would then be 1 instead of 0.
            run(imp, {"-1"});
            // Shows that the import did try to read the column. Without this the case would also
            // pass if the column were never touched.
            EXPECT_GT(refused.refusals(), 0);
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList())
            << prompter.messages().join(u'\n').toStdString();
        // Neither case writes anything, so the second starts from the same empty tables without a
        // clean-up between them.
        EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT count(*) FROM kind) || '|' || "
                                      "(SELECT count(*) FROM bbeleg)")),
                  "0|0");
        expectLines({c.line});
    }
}

// The guardians or addresses of a row that cannot be read are none to link or
// make anew: the row is refused with the reason once, and no second guardian or
// link is written, nor a link without the guardian's relation to the child.
TEST_F(SapChildrenTest, AGuardianWhoseStoredRowsCannotBeReadIsRefusedAndNotDoubled)
{
    // Ida's mother is linked to her; her brother Jan is new, his mother is found
    // by address.
    struct Case
    {
        // The column to refuse, the child's first name and birth date for the sheet, and the
        // reason expected in the protocol. Ida is already stored and reaches her existing link,
        // while Jan leads to the search among the addresses.
        const char *table, *column, *child, *birth, *reason;
        ColumnReads reads;
    };
    const Case cases[] = {
        {"erzber",
         "kindnr",
         "Ida",
         "01.02.2021",
         "Die Bezugspersonen des Kindes konnten nicht gelesen werden",
         {}},
        {"adressen",
         "strasse",
         "Jan",
         "03.04.2023",
         "Die gespeicherten Adressen konnten nicht gelesen werden",
         {}},
        // The mother's record is read, then her salutation for Jan's link is
        // refused.
        {"adressen",
         "anrede",
         "Jan",
         "03.04.2023",
         "Die gespeicherten Adressen konnten nicht gelesen werden",
         {.letThrough = 1, .refused = 1}},
    };
    writeSheet(file, {kHeader, fact("1001", "Kurz", "Ida", "01.02.2021", "Weg 1", "Frau", "Kurz", "Eva",
                                    "Weg", "1", "", "", "01.09.2025", "", "GB", "")});
    diJvlSAP imp;
    run(imp, {"-1"});
    const QString stored =
        QStringLiteral("SELECT (SELECT count(*) FROM kind) || '|' || (SELECT count(*) FROM "
                       "adressen) || '|' || (SELECT count(*) FROM erzber)");
    // One child, one address and one link, "1|1|1", after Ida's import. Every case has to leave
    // exactly these counts.
    const std::string was = rows(stored);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        writeSheet(file, {kHeader, fact("1001", "Kurz", c.child, c.birth, "Weg 1", "Frau", "Kurz", "Eva",
                                        "Weg", "1", "", "", "01.09.2025", "", "GB", "")});
        const qsizetype before = prompter.messages().size();
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column, c.reads);
            // Jan is not stored, so the dialog answers that he is new. He must still be gone
            // afterwards: when his mother cannot be read, the child goes with her, and the count
            // of children stays at 1.
            run(imp, {"-1"});
            EXPECT_GT(refused.refusals(), 0);
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList())
            << prompter.messages().join(u'\n').toStdString();
        EXPECT_EQ(imp.nkindrefused, 1);
        EXPECT_EQ(rows(stored), was);
        // Surname, first name and sheet row come before the reason, so whoever reads the protocol
        // can find the contract in the list.
        expectLines({QStringLiteral("Kind Kurz %1 (Zeile 2) konnte nicht gespeichert werden: %2")
                         .arg(QString::fromUtf8(c.child), QString::fromUtf8(c.reason))});
    }
}

// A contract whose stored agreements cannot be read is not taken for one
// without: it is refused with the reason once, and no second agreement of it is
// written.
TEST_F(SapChildrenTest, AContractWhoseAgreementsCannotBeReadIsRefusedAndNotDoubled)
{
    writeSheet(file, {kHeader, fact("1001", "Kurz", "Ida", "01.02.2021", "Weg 1", "Frau", "Kurz", "Eva",
                                    "Weg", "1", "", "", "01.09.2025", "", "GB", "")});
    diJvlSAP imp;
    run(imp, {"-1"});
    // An assertion that ends the test here, because without a first agreement the second run would
    // have nothing to double.
    ASSERT_EQ(imp.nbvnew, 1);
    const QString agreements = QStringLiteral("SELECT count(*) FROM bbeleg WHERE btyp = 'V'");
    ASSERT_EQ(rows(agreements), "1");
    const qsizetype before = prompter.messages().size();
    {
        // The first read of the agreements' contract field is refused.
        UnreadableColumn refused(session.sqlite().handle(), "bbeleg", "bzfadnr", {.refused = 1});
        run(imp);
        // Exactly one read is refused and later ones would succeed. An import that took the
        // refusal for an empty result could therefore go on and write a second agreement, which
        // the count below would show as 2.
        EXPECT_EQ(refused.refusals(), 1);
    }
    EXPECT_EQ(prompter.messages().mid(before), QStringList())
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(imp.nbvnew, 0);
    EXPECT_EQ(imp.nkindrefused, 1);
    EXPECT_EQ(rows(agreements), "1");
    expectLines({"Kind Kurz Ida (Zeile 2) konnte nicht gespeichert werden: Die "
                 "Beitragsvereinbarungen des "
                 "Kindes konnten nicht gelesen werden"});
}

TEST_F(SapChildrenTest, AContractThatCannotBeStoredLeavesNothingAndIsNamed)
{
    // Longer than the payer's surname may be. The expected message stops before the limit, so the
    // test does not depend on its value.
    const QByteArray longName(200, 'x');
    // The contract that fails comes first. This shows that the run goes on after it and that
    // taking back the first contract does not touch the second.
    writeSheet(file, {kHeader,
                      fact("1001", "Lang", "Leo", "01.01.2021", "Weg 1", "Frau", longName.constData(), "Eva",
                           "Weg", "1", "", "", "01.09.2025", "", "GB", ""),
                      fact("1002", "Kurz", "Ida", "01.02.2021", "Weg 1", "Frau", "Kurz", "Eva", "Weg", "1",
                           "", "", "01.09.2025", "", "GB", "")});
    diJvlSAP imp;
    run(imp, {"-1", "-1"});
    EXPECT_EQ(imp.nkindercount, 2);
    EXPECT_EQ(imp.nkindrefused, 1);
    // The dialog said "new" for both children, but the one taken back is not counted. The counter
    // gives what was stored, not what was answered.
    EXPECT_EQ(imp.nkindnew, 1);
    EXPECT_EQ(imp.nadrnew, 1);
    expectLines({"Kind Lang Leo (Zeile 2) konnte nicht gespeichert werden: GP "
                 "NACHNAME (NAME1) ist länger als"});
    // The three tables together show that child, payer and agreement of the first contract went as
    // one.
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM kind")), "Kurz");
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM adressen")), "Kurz");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM bbeleg")), "1");
}

TEST_F(SapChildrenTest, AListWithoutTheRequiredColumnsIsRefusedWithItsMessage)
{
    // The first header lacks the fee kind and the object type, the second the contract number.
    // Either lack is enough to refuse the list, unlike the columns of the next test, which may be
    // missing.
    for (const QStringList &header : {QStringList{"VERTRAGSGEGENSTAND", "NAME DES KINDES"},
                                      QStringList{"ABGABEART", "NAME DES KINDES", "GEGENSTANDSART"}}) {
        writeSheet(file, {header, {"1001", "Becker", "KITA"}});
        // The message has to be announced before the import shows it. The check of pending() after
        // the loop then proves that it came for both headers.
        prompter.expectMessage(
            QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
        diJvlSAP imp;
        // run() cannot be used here, since it expects the import to succeed and opens its
        // protocol. A refused list returns false and leaves the protocol's path empty.
        imp.lshowlog = false;
        EXPECT_FALSE(imp.importFile(file));
        EXPECT_TRUE(imp.clogfile.isEmpty());
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kind")), "0");
    }
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();

    // Data that stop before row 2 only say so.
    writeSheet(file, {kHeader});
    // A header without rows is no refusal: importFile() returns true and a protocol is written, so
    // run() serves again.
    diJvlSAP empty;
    run(empty);
    expectLines({"<b>Es konnten keine Kinder eingelesen werden!</b>"});
}

TEST_F(SapChildrenTest, AColumnTheListLacksIsToldOnceAndReadsAsEmpty)
{
    // The list without the house number's suffix and the end date: the contract
    // is taken, and the protocol names both columns once; the whole list names no
    // lack.
    const struct
    {
        QStringList left;
        const char *line;
    } cases[] = {
        {{}, nullptr},
        {{"GP ADRESSE: HAUSNR. ZUSATZ", "ENDEDATUM"},
         "Der Datei fehlen die Spalten GP ADRESSE: HAUSNR. ZUSATZ, ENDEDATUM; "
         "sie werden leer gelesen."},
    };
    // Counts the cases, so that each has its own contract and first name: 1001 with Ida, then 1002
    // with Ola. Contract is set before n++ in the same declaration, so it still sees the old
    // value.
    int n = 0;
    for (const auto &c : cases) {
        // Each case a child of its own.
        const QByteArray contract = QByteArray::number(1001 + n), vorname = n++ ? "Ola" : "Ida";
        const QList<QStringList> full = {kHeader, fact(contract.constData(), "Łukasik", vorname.constData(),
                                                       "01.02.2021", "Weg 1", "Frau", "Łukasik", "Eva", "Weg",
                                                       "1", "", "", "01.09.2025", "31.08.2026", "GB", "")};
        QList<QStringList> sheet;
        // The header goes through the same filter as the data row, so both lose the same cells and
        // stay aligned. Emptying the cells would not do, because the column would still be there.
        for (const QStringList &row : full) {
            QStringList kept;
            for (int i = 0; i < kHeader.size(); ++i)
                if (!c.left.contains(kHeader.at(i)))
                    kept << row.value(i);
            sheet << kept;
        }
        writeSheet(file, sheet);
        diJvlSAP imp;
        run(imp, {"-1"});
        EXPECT_EQ(imp.nkindnew, 1) << protocol.toStdString();
        // The text is cut before the verb's ending to match both the singular and the plural, and
        // counting it proves that the line comes once, or not at all for the whole list.
        EXPECT_EQ(protocol.count(QStringLiteral("Der Datei fehl")), c.line ? 1 : 0) << protocol.toStdString();
        if (c.line)
            expectLines({QString::fromUtf8(c.line)});
    }
    // Both cases stored their child, and the letter Ł came through sheet, import and database
    // unchanged.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Łukasik'")), "2");
}

} // namespace
} // namespace kita::test
