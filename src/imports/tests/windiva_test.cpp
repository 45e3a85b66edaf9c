/*
 * Checks the imports of WinDIVA exports from the sheet to the stored rows: children with
 * guardians, bookings and fee agreements, staff with employment and group leadership, and
 * facilities as clients. Most tests build a sheet from sample rows, run importFile,
 * importPersonalFile or importMandantenFile, and then read the tables and the protocol. These
 * calls return true for a file that has the needed columns; refused rows, a cancel and a failed
 * commit show in the protocol instead. Two tests at the end call the rules for amounts and
 * facility names without a database.
 */
#include "fees/bbeleg.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/importfixture.h"
#include "imports/tests/windivafixture.h"
#include "imports/windiva.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"
#include "users/sysbos.h"

#include <QTemporaryDir>

using namespace kita;
using namespace kita::test;
using namespace kita::test::windiva;

namespace {

// The look at the tables, over the client of "Kita Sonnenschein" Base sets up.
template <class Base> class WinDivaRows : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Base is a template parameter, so its members are found only through this->. The tests
        // that care about boxes look at prompter.messages() themselves.
        this->prompter.allowMessages();
    }
    // Gives each row as one text with its cells joined by "|", so a whole result compares with a
    // list of strings. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that
    // returns a value; a failed query gives an empty or partial list.
    QStringList rows(const QString &sql, const Params &p = {})
    {
        QueryResult r;
        EXPECT_TRUE(this->db().query(sql, p, r)) << sql.toStdString();
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            // Money and floating point numbers are brought to two places, so 39.5 reads "39.50"
            // whichever type the column comes back as. Other cells are trimmed, so padding does
            // not matter, and an open end date shows as an empty cell.
            for (const Value &v : row)
                cells << (v.isMoney() || v.isDouble() ? v.toMoney().toPlainString(2)
                                                      : v.toString().trimmed());
            out << cells.join(u'|');
        }
        return out;
    }
};

// The staff rows read no accounts: the client's tables and record are enough.
class WinDivaStaffTest : public WinDivaRows<ImportFixture>
{
};

// The children's payers get mandates: the client has SEPA set up and a standard fee scheme.
class WinDivaTest : public WinDivaRows<SepaFixture>
{
protected:
    void SetUp() override
    {
        WinDivaRows::SetUp();
        // The scheme marked as standard; the agreements made by the import are expected to carry
        // its number 3.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)")));
        // The path is kept because each import of children has to be given this list of fee types,
        // and the file must exist before the first run.
        fees = dir.path() + QStringLiteral("/beitragsarten.csv");
        writeFeeTypes(fees);
    }
    // Runs one import of children with the settings they share and hands the importer back, so a
    // test can look at its protocol. It expects importFile to return true, also where rows are
    // refused or the commit fails, so it does not fit a file that is refused as a whole.
    diWinDiva run(const QString &file)
    {
        diWinDiva imp;
        imp.dstandardab = QDate(2025, 9, 1);
        imp.dbeitragab = QDate(2025, 9, 1);
        imp.djauebernahmeab = QDate(2025, 9, 1);
        imp.cbuchungsbezfield = diWinDiva::Column("BETREUUNGSZEIT_TEXT");
        imp.cbartenfilename = fees;
        // The import asks this whether the client of a facility can be chosen. False for another
        // name leads to the "nicht gefunden" line, as with row 20 of the first test.
        imp.setMandantWithName = [](const QString &name) { return name == u"Kita Sonnenschein"; };
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        return imp;
    }
    QString fees;
};

// A sister of Max: the row starts as a copy of his for the same month, so guardians, payer,
// address and account stay the same and only what is set here differs. month counts from 0 for
// September.
ChildMonth lena(int month)
{
    ChildMonth r = maxHuber(month);
    r.byNumber[124] = QStringLiteral("Lena");
    r.byNumber[134] = QStringLiteral("05.05.2022");
    r.byNumber[163] = QStringLiteral("weiblich");
    // Only Lena's column 185 is emptied; her nachwmimpf is later expected as 0, where Max and Paul
    // have 1.
    r.byNumber[185].clear();
    // The payer and the account are those of Max, but a reference of her own gives Lena her own
    // mandate.
    r.byName[QStringLiteral("BEITRAGSZAHLER_MANDATSREFERENZ")] = QStringLiteral("HUB-2");
    // The change holds for the later months too, so month 2 has both the longer time and the other
    // group. The import should see one change in October and one in November.
    if (month >= 1)
        r.byName[QStringLiteral("BETREUUNGSZEIT_LFD")] = QStringLiteral("6,0");
    if (month >= 2)
        r.byNumber[153] = QStringLiteral("Igel");
    // The youth office takes over 80.00 of the care fee.
    r.byNumber[222] = QStringLiteral("Stadtjugendamt Augsburg");
    // These two dates and the amount come back in the agreement as jazahltvon, jazahltbis and
    // ebetragja, and once more as text in gebnotiz.
    r.byNumber[232] = QStringLiteral("01.09.2025");
    r.byNumber[233] = QStringLiteral("31.07.2026");
    r.byNumber[235] = QStringLiteral("80,00");
    return r;
}

// One file carries the good, the changed and the refused rows together, so the test also shows
// that a refused row does not disturb its neighbours. The row numbers in the remarks are those of
// the sheet, whose header is row 1; a row added in the middle shifts the expected "Zeile" texts.
TEST_F(WinDivaTest, MonthRowsBecomeChildrenWithGuardiansBookingsAndAgreements)
{
    QList<ChildMonth> months;
    for (int m = 0; m < 12; ++m)
        months << maxHuber(m); // rows 2 to 13
    for (int m = 0; m < 3; ++m)
        months << lena(m);         // rows 14 to 16: category from October, group from November
    ChildMonth paul = maxHuber(0); // row 17: a payer without an account
    paul.byNumber[123] = QStringLiteral("Meier");
    paul.byNumber[124] = QStringLiteral("Paul");
    paul.byName[QStringLiteral("BEITRAGSZAHLER_NAME1")] = QStringLiteral("Meier");
    paul.byName[QStringLiteral("BEITRAGSZAHLER_IBAN")].clear();
    // Only the payer is left as a guardian, so Paul adds no second person to the Huber parents
    // that are counted further down.
    for (auto it = paul.byName.begin(); it != paul.byName.end(); ++it)
        if (it.key().startsWith(QStringLiteral("MITHAFTER")))
            it.value().clear();
    months << paul;
    ChildMonth emma = maxHuber(0); // rows 18 and 19: a sex the program does not know
    emma.byNumber[124] = QStringLiteral("Emma");
    emma.byNumber[163] = QStringLiteral("x");
    months << emma;
    // The second row of Emma still has the unknown sex, but it is refused for another reason: the
    // child of the row before was not made, so there is nothing its month could be added to.
    emma.byNumber[1] = QStringLiteral("10");
    months << emma;
    ChildMonth other = maxHuber(0); // row 20: a facility without a client
    other.byName[QStringLiteral("EINRICHTUNG_NAME1")] = QStringLiteral("Kita \"Regenbogen\", Nord");
    months << other;
    const QString file = dir.path() + QStringLiteral("/Kinder WinDIVA.xlsx");
    writeChildren(file, months);

    const diWinDiva imp = run(file);
    const ImportProtocol &p = imp.protocol;
    const QString text = p.text();
    // 12 rows of Max, 3 of Lena, 1 of Paul and 2 of Emma make 18; row 20 with the unknown facility
    // is not counted. Created are Max, Lena and Paul, updated are Lena's two change rows, and
    // refused are the two of Emma. Max's eleven unchanged months are read but in none of the other
    // counts.
    EXPECT_EQ(p.read, 18) << text.toStdString();
    EXPECT_EQ(p.created, 3);
    EXPECT_EQ(p.updated, 2);
    EXPECT_EQ(p.refused, 2);
    for (const char *want :
         {"Zeile 17 (Meier, Paul): Beitragsvereinbarung nicht angelegt: Zahlungsart Lastschrift ohne "
          "gültiges "
          "SEPA-Mandat",
          "Zeile 18 (Huber, Emma) abgewiesen: Spalte 163 'x' ist kein bekanntes Geschlecht",
          "Zeile 19 (Huber, Emma) abgewiesen: das Kind der vorigen Zeilen wurde nicht angelegt",
          "Zeile 20: Einrichtung 'Kita Regenbogen Nord' nicht gefunden!",
          "Zeile 2 (Huber, Max): Masernschutz-Nachweis übernommen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();

    // Twelve months of Max: one child, one group assignment, one booking, one agreement.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, vorname, gebdatum, geschlecht, aufndat, telefon, abholer, "
                            "merkmale, nachwmimpf, ismstatus, status FROM kind ORDER BY kindnr")),
        (QStringList{"Huber|Max|2021-03-12|m|2025-09-01|0821 12345|#Oma Huber||0821 999|;Fotoerlaubnis "
                     "allgemein;|1||+",
                     "Huber|Lena|2022-05-05|w|2025-09-01|0821 12345|#Oma Huber||0821 999|;Fotoerlaubnis "
                     "allgemein;|0||+",
                     "Meier|Paul|2021-03-12|m|2025-09-01|0821 12345|#Oma Huber||0821 999|;Fotoerlaubnis "
                     "allgemein;|1||+"}));
    // Three children carry this attribute, yet there is one row: after the first child it is found
    // and not made again.
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM merkmal")), QStringList{"Fotoerlaubnis allgemein"});
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    // The first name is enough to find a child here, because no two of the three children share
    // one.
    const QString max = QStringLiteral("(SELECT kindnr FROM kind WHERE vorname = 'Max')");
    const QString lenaNr = QStringLiteral("(SELECT kindnr FROM kind WHERE vorname = 'Lena')");
    // Twelve rows with the same group leave one assignment with an open end, not one for each
    // month.
    EXPECT_EQ(rows(QStringLiteral("SELECT g.bez, k.gkvon, k.gkbis FROM gruki k JOIN gruppe g ON g.grunr = "
                                  "k.grunr WHERE k.kindnr = ") +
                   max),
              QStringList{"Bären|2025-09-01|"});
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, belbis, bez, buzeitkat, zkmanu, mittagvpfl FROM belegung "
                                  "WHERE kindnr = ") +
                   max),
              QStringList{"2025-09-01||5-6 Std., Regelkind|5|1|1"});
    // The join with smandat also shows that the agreement points to a stored mandate; without one
    // this would give no row at all.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.gueltigvon, b.gueltigbis, b.bzzahlart, b.bzfadnr, b.bsmanr, "
                                  "s.referenz, s.art FROM bbeleg b JOIN smandat s ON s.smnr = b.bzsmnr WHERE "
                                  "b.kindnr = ") +
                   max),
              QStringList{"2025-09-01|2026-08-31|L|4711|3|HUB-1|W"});
    // The standard fee by its key, the subsidy (entitled since 2024), play money and meals:
    // 217.50 less the subsidy, as WinDIVA's total says, so no remark.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.bez, p.ebetrag, p.ebetragja FROM bpos p JOIN bbeleg b ON b.bgnr = "
                            "p.parentnr JOIN beitrart a ON a.bartnr = p.bartnr WHERE b.kindnr = ") +
             max + QStringLiteral(" ORDER BY p.lfdnr")),
        (QStringList{"Betreuungsgebühr|150.00|0.00", "Beitragszuschuss|-100.00|0.00", "Spielgeld|5.00|0.00",
                     "Essen|62.50|0.00"}));
    // The sum of the positions agrees with the export's total, so nothing is noted at the child.
    EXPECT_EQ(rows(QStringLiteral("SELECT gebnotiz FROM kind WHERE kindnr = ") + max), QStringList{""});

    // Lena's change rows: the booking ends with September, the group with October.
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, belbis, buzeitkat FROM belegung WHERE kindnr = ") + lenaNr +
                   QStringLiteral(" ORDER BY belvon")),
              (QStringList{"2025-09-01|2025-09-30|5", "2025-10-01||6"}));
    // The old assignment ends on the day before the new one starts, 31 October and 1 November, so
    // there is neither a gap nor an overlap. The booking changed a month earlier and is left alone
    // by this.
    EXPECT_EQ(rows(QStringLiteral("SELECT g.bez, k.gkvon, k.gkbis FROM gruki k JOIN gruppe g ON g.grunr = "
                                  "k.grunr WHERE k.kindnr = ") +
                   lenaNr + QStringLiteral(" ORDER BY k.gkvon")),
              (QStringList{"Bären|2025-09-01|2025-10-31", "Igel|2025-11-01|"}));
    // The youth office pays 80.00 of the care fee, and the remark tells it.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT j.name, b.jazahlt, b.jainbp, b.jazahltvon, b.jazahltbis, p.ebetragja "
                            "FROM bbeleg b JOIN jugamt j ON j.janr = b.janr JOIN bpos p ON p.parentnr = "
                            "b.bgnr AND p.lfdnr = 1 WHERE b.kindnr = ") +
             lenaNr),
        QStringList{"Stadtjugendamt Augsburg|1|1|2025-09-01|2026-07-31|80.00"});
    // The remark is put together from the amount, the office and the two dates that lena() sets,
    // with the amount and the dates in German form.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT gebnotiz FROM kind WHERE kindnr = ") + lenaNr),
        QStringList{"Kostenübername 80,00€ durch Stadtjugendamt Augsburg für den Zeitraum 01.09.2025 bis "
                    "31.07.2026."});

    // The siblings share their mother (payer) and father; each child has its own links
    // and its own mandate.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.vorname, a.iban, a.bic, a.telefon, a.telnum, a.email, a.extadrnr, "
                            "count(*), sum(e.beitrzahl), min(e.bezzukind) FROM adressen a JOIN erzber e ON "
                            "e.adrnr = a.adrnr WHERE a.name = 'Huber' GROUP BY a.adrnr ORDER BY a.adrnr")),
        (QStringList{"Maria|DE89370400440532013000|COBADEFFXXX|0821 12345||0170 1111|maria@huber.de|4711|2|2|"
                     "Mutter",
                     "Josef|||0821 12345|||0|2|0|Vater"}));
    // One each for Max and Lena. Paul's payer has no account, so there is no third mandate.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), QStringList{"2"});
    // Direct debit without a valid mandate costs Paul his agreement but not his place: the child
    // itself is stored and counted as created.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM bbeleg WHERE kindnr = (SELECT kindnr FROM kind WHERE "
                                  "vorname = 'Paul')")),
              QStringList{"0"});
    // The facility's fee types with the correction type.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bez FROM beitrart ORDER BY bartnr")),
        (QStringList{"Betreuungsgebühr", "Beitragszuschuss", "Spielgeld", "Essen", "Beitragskorrektur"}));
    // A second run over the file creates no child again.
    const diWinDiva again = run(file);
    // The same file again gives the same rows, but the stored children are recognised, so the
    // counts of children and agreements below stay at 3 and 2.
    EXPECT_EQ(again.protocol.created, 0);
    EXPECT_TRUE(again.protocol.text().contains(QStringLiteral(
        "Zeile 2 (Huber, Max): das Kind ist schon im Mandanten, seine Zeilen werden nicht noch "
        "einmal übernommen.")))
        << again.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kind")), QStringList{"3"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM bbeleg")), QStringList{"2"});
}

// Covers two ways to end early: a cancel keeps what was read up to then and is no error, while a
// file without a needed column is turned down before any row.
TEST_F(WinDivaTest, CancelStopsBetweenRowsAndAMissingColumnRefusesTheFile)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeChildren(file, {maxHuber(0), lena(0)});
    diWinDiva imp;
    imp.cbartenfilename = fees;
    // False asks the import to stop. It is heeded between two rows, so Max is stored whole and
    // Lena's row is not begun.
    imp.progress = [](int row, int) { return row < 2; };
    // A cancelled import still returns true; only protocol.cancelled tells it from a complete one.
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_TRUE(imp.protocol.cancelled);
    EXPECT_EQ(imp.protocol.read, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT vorname FROM kind")), QStringList{"Max"});

    const QString wrong = dir.path() + QStringLiteral("/falsch.xlsx");
    // The sheet has a row of data but lacks the facility column, so the refusal comes from the
    // header and not from an empty file.
    writeSheet(wrong, {{"KIND_NAME"}, {"Huber"}});
    diWinDiva none;
    EXPECT_FALSE(none.importFile(wrong));
    EXPECT_TRUE(none.protocol.text().contains(QStringLiteral("enthält keine Spalte EINRICHTUNG_NUMMER")));
}

TEST_F(WinDivaStaffTest, StaffWithEmploymentAndLeadershipOfExistingGroups)
{
    // Only this group exists. The staff sheet also names 'Igel', which the import must report and
    // not create.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, typ) VALUES (7, 'Bären', '1')")));
    const QString file = dir.path() + QStringLiteral("/Personal.xlsx");
    writeStaff(file);
    diWinDiva imp;
    QStringList asked;
    // Notes each name it is asked for and agrees to all, so the list shows how often the import
    // wants to change the client: once for all rows of one facility.
    imp.setMandantWithName = [&asked](const QString &name) {
        asked << name;
        return true;
    };
    ASSERT_TRUE(imp.importPersonalFile(file)) << imp.protocol.text().toStdString();
    EXPECT_EQ(asked, QStringList{"Kita Sonnenschein"}) << "the quoted name is the same facility";
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    // An unknown group costs only the leadership; both persons are still created.
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("Gruppe 'Igel' gibt es nicht")));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT a.name, a.vorname, a.gebname, a.anrede, a.geschlecht, a.telefon, a.telnum, "
            "a.email, m.initialen, m.persid, m.funktion, m.ausbildung, m.stellung, "
            "m.eintrdatum FROM adressen a JOIN mitarb m ON m.adrnr = a.adrnr WHERE a.mitarb = 1 "
            "ORDER BY a.adrnr")),
        (QStringList{"Berg|Eva|Tal|Frau|w|0821 1||0171 2|eva@berg.de|EB|P-17|Erzieherin|04|01|2020-09-01",
                     "Ost|Jan||Herr|m||||JO||Erzieher|06||"}));
    // The two employments come in the order of the persons above. The first has no end date and
    // reads as an empty cell, and the hours are shown with two places by rows().
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT beginndat, enddat, arbzeit, qualifik, arbbereich, nebenberuf FROM anstell "
                  "ORDER BY adrnr")),
              (QStringList{"2020-09-01||39.50|E|01|0", "2024-01-01|2026-12-31|20.00|K|02|1"}));
    // One leadership for the group that exists, starting on the same day as the person's
    // employment.
    EXPECT_EQ(rows(QStringLiteral("SELECT grunr, funktion, glvon FROM grultg")),
              QStringList{"7|Leitung|2020-09-01"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM gruppe")), QStringList{"1"}) << "no group is created";
}

// The client's nationalities or schemas or, on a second run, its children that cannot be read are not
// taken for none: each child's row is refused with that reason once, with no box, and no child
// is made, none a second time.
TEST_F(WinDivaTest, AChildWhoseCodesOrStoredChildrenCannotBeReadIsRefusedAndNotDoubled)
{
    const QString file = dir.path() + QStringLiteral("/Kinder WinDIVA.xlsx");
    // The table is brought down to one known entry, so the nationality set below is sure to be
    // found when the table can be read.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM stangeh")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('000', 'deutsch')")));
    ChildMonth max = maxHuber(0), lena0 = lena(0);
    // Both rows name a nationality, so both need the look-up that is about to fail.
    max.byNumber[159] = lena0.byNumber[159] = QStringLiteral("deutsch");
    writeChildren(file, {max, lena0});
    // Runs the file while one column cannot be read and expects the reason twice, once for each of
    // the two children, no box, and the given number of stored children afterwards.
    const auto refusedRun = [&](const char *table, const char *column, const char *why,
                                const char *children) {
        SCOPED_TRACE(table);
        const qsizetype told = prompter.messages().size();
        QString text;
        {
            // The fault ends with this block; the count of children below must run on a database
            // that can be read.
            UnreadableColumn refused(session.sqlite().handle(), table, column);
            text = run(file).protocol.text();
        }
        EXPECT_EQ(prompter.messages().mid(told), QStringList());
        EXPECT_EQ(text.count(QString::fromUtf8(why)), 2) << text.toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kind")), QStringList{children});
    };
    // The order of the calls matters: the two look-ups that fail while a child is being made come
    // first, when no child is stored, so a child made by mistake shows as a count above 0.
    refusedRun("stangeh", "bez", "Die Einträge der Tabelle stangeh konnten nicht gelesen werden", "0");
    // Nor is a child's agreement given no schema.
    refusedRun("beitrsma", "standard", "Die Beitragsschemen des Mandanten konnten nicht gelesen werden", "0");
    // A run without a fault stores both children. The last call needs them there, since it is
    // about not making them a second time.
    ASSERT_EQ(run(file).protocol.created, 2);
    // With the names unreadable the import cannot tell whether a child is stored already. It must
    // refuse both rows and leave the count at 2, where taking the children for none would give 4.
    refusedRun("kind", "vorname", "Die gespeicherten Kinder konnten nicht gelesen werden", "2");
}

// Groups that cannot be read are not taken for none: the staff row that names one is refused
// with that reason once, instead of being kept without its group leadership as naming a group
// the client lacks.
TEST_F(WinDivaStaffTest, AStaffRowWhoseGroupsCannotBeReadIsRefused)
{
    // The group exists, so a "gibt es nicht" in the protocol could only come from taking unread
    // groups for lacking ones.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, typ) VALUES (7, 'Bären', '1')")));
    const QString file = dir.path() + QStringLiteral("/Personal.xlsx");
    writeStaff(file);
    diWinDiva imp;
    imp.setMandantWithName = [](const QString &) { return true; };
    const qsizetype told = prompter.messages().size();
    {
        UnreadableColumn refused(session.sqlite().handle(), "gruppe", "bez");
        ASSERT_TRUE(imp.importPersonalFile(file)) << imp.protocol.text().toStdString();
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
    const QString text = imp.protocol.text();
    // Both staff rows name a group, so the reason stands once for each of them.
    EXPECT_EQ(text.count(QStringLiteral("Die Gruppen des Mandanten konnten nicht gelesen werden")), 2)
        << text.toStdString();
    // The unknown group of the sheet is not reported as lacking either, because nothing can be
    // said about it while the groups cannot be read.
    EXPECT_FALSE(text.contains(QStringLiteral("gibt es nicht"))) << text.toStdString();
    // The row is refused as a whole: no employment is kept for a person whose group could not be
    // looked up.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM anstell")), QStringList{"0"});
}

TEST_F(WinDivaTest, AFailedCommitOfChildrenImportsNothingAndSaysSo)
{
    // The fault is tied to a write to adressen, so the rows are worked through as usual and it is
    // the commit that fails.
    failCommitAfterWriteTo(db(), QStringLiteral("adressen"));
    const QString children = dir.path() + QStringLiteral("/Kinder WinDIVA.xlsx");
    writeChildren(children, {maxHuber(0), lena(0)});
    const diWinDiva kids = run(children);
    // The protocol must open with 0 although both children went through their rows without an
    // error: the counts are those after the commit, not those from before it.
    EXPECT_TRUE(kids.protocol.text().startsWith(QStringLiteral("0 Kinder importiert")))
        << kids.protocol.text().toStdString();
    EXPECT_TRUE(
        kids.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kind")), QStringList{"0"});
}

// The facility's fee types are written in the run of its children: a commit that fails keeps
// none of them either.
TEST_F(WinDivaTest, AFailedCommitOfChildrenKeepsNoFeeTypeOfTheirFacility)
{
    // Taken before the run, so fee types that the set-up may have written do not count against the
    // import.
    const QStringList before = rows(QStringLiteral("SELECT bez FROM beitrart ORDER BY bartnr"));
    failCommitAfterWriteTo(db(), QStringLiteral("adressen"));
    const QString children = dir.path() + QStringLiteral("/Kinder Łąka.xlsx");
    writeChildren(children, {maxHuber(0)});
    const diWinDiva kids = run(children);
    // Must hold first: if the commit had gone through, the comparison below would say nothing
    // about a failed one.
    ASSERT_TRUE(kids.protocol.lost) << kids.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM beitrart ORDER BY bartnr")), before);
}

// The staff import has its own entry point, so the failing commit is tried here as well, with the
// same fault on adressen.
TEST_F(WinDivaStaffTest, AFailedCommitOfStaffImportsNothingAndSaysSo)
{
    failCommitAfterWriteTo(db(), QStringLiteral("adressen"));
    const QString staff = dir.path() + QStringLiteral("/Personal.xlsx");
    writeStaff(staff);
    diWinDiva people;
    people.setMandantWithName = [](const QString &) { return true; };
    ASSERT_TRUE(people.importPersonalFile(staff)) << people.protocol.text().toStdString();
    // Both persons were taken while the rows were read; the count goes back to 0 once the commit
    // has failed.
    EXPECT_EQ(people.protocol.created, 0) << people.protocol.text().toStdString();
    EXPECT_TRUE(
        people.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM mitarb")), QStringList{"0"});
}

// Makes clients from the export of the children: a facility is known by its number, from which the
// id of the client is formed with the prefix, so 9990816 and "VU" give VU0816.
TEST_F(WinDivaTest, ClientsOfTheFacilitiesWithTheirBankAccount)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    ChildMonth second = maxHuber(0);
    second.byName[QStringLiteral("EINRICHTUNG_NUMMER")] = QStringLiteral("9990816");
    second.byNumber[84] = QStringLiteral("Kita Regenbogen");
    // Two months of the first facility and one of the second: three rows, but two clients, so a
    // facility met again in the same file makes no further client.
    writeChildren(file, {maxHuber(0), maxHuber(1), second});
    // The fixture's client and bank account were written without the key counters.
    bomandant client;
    ASSERT_TRUE(client.new_());
    bosysmba account;
    ASSERT_TRUE(account.new_(Value(qint64(1))));
    diWinDiva imp;
    imp.cmanidprefix = QStringLiteral("VU");
    ASSERT_TRUE(imp.importMandantenFile(file)) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    // The join shows that each new client has a bank account of its own. Contact, creditor id and
    // account are equal because the second row is a copy of the first with another number and
    // name.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT m.id, m.einrichtng, m.ansprechp, m.sepaglid, b.iban, b.bic FROM sys.sysman m "
            "JOIN sys.sysmba b ON b.mannr = m.mannr WHERE m.id LIKE 'VU%' ORDER BY m.id")),
        (QStringList{
            "VU0815|Kita Sonnenschein|Susi Sonne|DE98ZZZ09999999999|DE89370400440532013000|COBADEFFXXX",
            "VU0816|Kita Regenbogen|Susi Sonne|DE98ZZZ09999999999|DE89370400440532013000|COBADEFFXXX"}));
    // Again: the clients are there already.
    diWinDiva again;
    again.cmanidprefix = QStringLiteral("VU");
    // Clients that exist already are no failure: the import returns true, creates none and says so
    // for each id.
    ASSERT_TRUE(again.importMandantenFile(file));
    EXPECT_EQ(again.protocol.created, 0);
    EXPECT_TRUE(again.protocol.text().contains(QStringLiteral("Mandant 'VU0815' gibt es schon.")));
}

// Stored clients that cannot be read are none to make anew beside: each facility's row is refused
// with that reason, no second client of an id is made.
TEST_F(WinDivaTest, AFacilityWhoseStoredClientsCannotBeReadIsRefusedAndMakesNoSecondClient)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    // A single row, so one facility stands for one line in the protocol and the counts below are 1
    // or 0.
    writeChildren(file, {maxHuber(0)});
    bomandant client;
    ASSERT_TRUE(client.new_());
    bosysmba account;
    ASSERT_TRUE(account.new_(Value(qint64(1))));
    const qsizetype told = prompter.messages().size();
    // The first run makes the client, the second cannot read the stored ids, and the third can
    // read them again and finds the client. Both later runs create none, but only the second may
    // give the unreadable ids as its reason.
    const struct
    {
        bool unreadable;
        int created;
    } runs[] = {{false, 1}, {true, 0}, {false, 0}};
    for (const auto &[unreadable, created] : runs) {
        SCOPED_TRACE(unreadable);
        diWinDiva imp;
        imp.cmanidprefix = QStringLiteral("VU");
        {
            // Left empty for the readable runs. Where it is set, it must be gone before the count
            // below, which selects by the same id column.
            std::optional<UnreadableColumn> refused;
            if (unreadable)
                refused.emplace(session.sqlite().handle(), "sysman", "id");
            ASSERT_TRUE(imp.importMandantenFile(file));
        }
        const QString text = imp.protocol.text();
        EXPECT_EQ(imp.protocol.created, created) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("konnten nicht gelesen werden")), unreadable ? 1 : 0)
            << text.toStdString();
        // One client after each of the three runs: made by the first and not doubled by the
        // others.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sys.sysman WHERE id = 'VU0815'")),
                  QStringList{"1"});
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
}

TEST_F(WinDivaTest, AColumnAnExportLacksIsToldOnceAndReadsAsEmpty)
{
    // Each export is checked against its own columns: the children export's ten contact
    // pairs and persons, the staff export's; what a file lacks reads as empty.
    enum File { Children, Staff, Clients };
    // left names the columns taken out of an otherwise complete sheet, and line is the one
    // expected message, or null where none may come. The message changes its wording between one
    // lacking column and several.
    const struct
    {
        File file;
        QStringList left;
        const char *line;
    } cases[] = {
        {Children, {}, nullptr},
        {Children,
         {"MITHAFTER_NATIONALIÄT", "Haushalt_TEL10_TEXT"},
         "Der Datei fehlen die Spalten MITHAFTER_NATIONALIÄT, Haushalt_TEL10_TEXT; sie werden leer gelesen."},
        {Clients, {}, nullptr},
        {Staff, {}, nullptr},
        {Staff,
         {"PERSON_GEBURTSNAME"},
         "Der Datei fehlt die Spalte PERSON_GEBURTSNAME; sie wird leer gelesen."},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = dir.path() + QStringLiteral("/export%1.xlsx").arg(++n);
        QStringList names = c.file == Staff ? staffNames() : childrenNames();
        // The helper's list of names does not hold these pairs, so they are added here. Otherwise
        // the complete sheets would be told as lacking them, and the case that leaves out the last
        // pair's text would have nothing to remove.
        if (c.file != Staff)
            for (int i = 4; i <= 10; ++i)
                names << QStringLiteral("Haushalt_TEL%1_ART").arg(i)
                      << QStringLiteral("Haushalt_TEL%1_TEXT").arg(i);
        for (const QString &l : c.left)
            names.removeAll(l);
        Sheet sheet(c.file == Staff ? 100 : 320, c.file == Staff ? staffNumbered() : childrenNumbered(),
                    names);
        ChildMonth child = maxHuber(0);
        child.byNumber[124] = QStringLiteral("Małgorzata");
        // A child that is stored already would not be created again, and the count of 1 below
        // would fail from the second file of children on.
        child.byNumber[123] = QStringLiteral("Nowak%1").arg(n); // a child of its own in each file
        if (c.file == Staff)
            sheet.row({{"ARBEITSVERTRAG_EINRICHTUNG", "Kita Sonnenschein"},
                       {"PERSON_NAME1", "Wiśniewska"},
                       {"PERSON_NAME2", "Małgorzata"}},
                      {});
        else
            sheet.row(child.byName, child.byNumber);
        sheet.write(file);
        diWinDiva imp;
        // Each kind of file goes through its own entry point, as each checks the header against
        // its own columns. The clients are read from a children sheet too, which is why that file
        // is built like the one for children.
        if (c.file == Children) {
            imp = run(file);
            EXPECT_EQ(imp.protocol.created, 1) << n << " " << imp.protocol.text().toStdString();
        } else if (c.file == Clients) {
            imp.cmanidprefix = QStringLiteral("WL");
            ASSERT_TRUE(imp.importMandantenFile(file)) << n;
        } else {
            imp.setMandantWithName = [](const QString &) { return true; };
            ASSERT_TRUE(imp.importPersonalFile(file)) << n;
        }
        // The whole list of such lines is compared, so a message that comes twice fails as much as
        // one that is lacking.
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Der Datei")),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << n << " " << imp.protocol.text().toStdString();
    }
}

// The clients stand with the run's commit: when it fails, none of the file's clients stays
// and the protocol says that none was taken.
TEST_F(WinDivaTest, AFailedCommitOfClientsKeepsNoneAndSaysSo)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    ChildMonth second = maxHuber(0);
    second.byName[QStringLiteral("EINRICHTUNG_NUMMER")] = QStringLiteral("9990816");
    second.byNumber[84] = QStringLiteral("Kita Łąka");
    writeChildren(file, {maxHuber(0), second});
    bomandant client;
    ASSERT_TRUE(client.new_());
    bosysmba account;
    ASSERT_TRUE(account.new_(Value(qint64(1))));
    // The fault hangs on the second client, so the first is already written within the run when
    // the commit fails, and its absence afterwards shows that the whole run was undone.
    failCommitAfterSystemWrite(db(), QStringLiteral("INSERT"), QStringLiteral("sys.sysman"),
                               QStringLiteral("NEW.id = 'VU0816'"));
    diWinDiva imp;
    imp.cmanidprefix = QStringLiteral("VU");
    ASSERT_TRUE(imp.importMandantenFile(file)) << imp.protocol.text().toStdString();
    // Two facilities read, none created, two refused: the client that had no error of its own is
    // counted as refused too.
    EXPECT_EQ(imp.protocol.countsLine(), importCountsLine(ImportNoun::mandanten(), 2, 0, 2));
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")))
        << imp.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM sys.sysman WHERE id LIKE 'VU%'")), QStringList{});
    // The accounts must go with their clients. Client 1 is the fixture's own and is left out of
    // the count.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sys.sysmba WHERE mannr > 1")), QStringList{"0"});
}

// Needs no database: the agreement is filled in memory and the rules are static functions.
TEST(WinDivaRules, YouthOfficePositionAndMoneyText)
{
    // The cases fix the order of the rules. In {150, 80} the second position wins although the
    // first is larger than 80, so an equal amount goes before a larger one. In {60, 90} no amount
    // is equal and the 60 is too small, so the 90 is taken. Where no position can bear the 80, or
    // there is none, the result is 0.
    const struct
    {
        QList<double> positions;
        double takeover;
        int want;
    } cases[] = {{{180, 20}, 80, 1}, // 180 less 100
                 {{150, 80}, 80, 2}, // equal first
                 {{60, 90}, 80, 2},  // the first larger one
                 {{50, 20}, 80, 0},  // none
                 {{}, 80, 0}};
    for (const auto &c : cases) {
        boBBeleg bb;
        bb.nposcount = int(c.positions.size());
        for (int i = 0; i < c.positions.size(); ++i) {
            // Positions count from 1, and so does the wanted index; that leaves 0 free to mean
            // that no position fits.
            bb.opos(i + 1).bartnr = i + 1;
            bb.opos(i + 1).ebetrag = Money::fromDouble(c.positions[i]);
        }
        EXPECT_EQ(diWinDiva::getJABetragIdx(bb, Money::fromDouble(c.takeover)), c.want) << c.positions.size();
    }
    // German form with a point for the thousands and a comma before the cents, as the remark at
    // the child uses it.
    EXPECT_EQ(diWinDiva::moneyText(Money::fromDouble(1234.5)), QStringLiteral("1.234,50"));
    // An amount of nothing gives an empty text and not "0,00".
    EXPECT_EQ(diWinDiva::moneyText(Money()), QString());
}

// The same row is read in three modes to show how each forms the name, which must match the name
// of a client exactly to be found.
TEST(WinDivaRules, FacilityNameByMode)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/e.xlsx");
    writeSheet(
        file, {{"EINRICHTUNG_NUMMER", "EINRICHTUNG_NAME1", "EINRICHTUNG_NAME2", "ARBEITSVERTRAG_EINRICHTUNG"},
               {"1", "Kita \"Sonne\", Süd", "", "\"Haus\", \"Mond\""}});
    diWinDiva imp;
    // Opening the sheet, reading the header and setting the row are done by hand here, in the
    // order in which an import needs them: getEinrichtung reads from the current row by the
    // columns that defineFields has found.
    ASSERT_TRUE(imp.openCalcDocument(file, 1));
    ASSERT_TRUE(imp.defineFields(1, "EINRICHTUNG_NUMMER"));
    imp.ndatarow = 2;
    // Mode K drops the quotes and the comma but keeps the blanks between the words.
    EXPECT_EQ(imp.getEinrichtung(QStringLiteral("K")), QStringLiteral("Kita Sonne Süd"));
    // This mode joins the two name columns with a comma and leaves their text as it is, quotes
    // included.
    EXPECT_EQ(imp.getEinrichtung(QStringLiteral("1,2")), QStringLiteral("Kita \"Sonne\", Süd,"))
        << "an empty second name leaves the comma";
    // Mode P reads the facility from the staff column; of "Haus", "Mond" the quotes, the comma and
    // the blank after it are gone.
    EXPECT_EQ(imp.getEinrichtung(QStringLiteral("P")), QStringLiteral("HausMond"));
}

} // namespace
