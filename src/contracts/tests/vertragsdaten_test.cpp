// The contract's child data over a client's real tables: three children (two guardians at
// different streets; one guardian; a payer who is not a guardian) read into the report
// objects, the guardian choice and salutations, the measles form and the joint debtors.

#include "contracts/tests/support/readcutoff.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Report fields carry their check boxes as RTF character escapes; at run time each of these
// strings holds a single backslash.
const char *const kTick = "\\'fe";
const char *const kBox = "\\'a8";

// Fills a client's tables with three children and their guardians and reads them as a contract job
// does. read() puts the child number and two dates into run and calls getvertragsdaten(), which
// builds report objects such as ki, vd, eb, eb1 and im in globals(); field() and expect() fetch
// values from them by a path such as eb1.vname. Payers are read afterwards with
// getbeitragszahlerdaten(), because the choice of debtors rests on the guardians of the child read
// last. The report objects are global, so TearDown clears them through resetdaten().
class ContractData : public ClientFixture
{
protected:
    ContractData()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Address 12 is linked to child 1 twice, first as an aunt and last as a third guardian.
        // Child 2 has a leaving date, no language and a guardian without a form of address.
        // Address 40 has an institution but no person's name, and no child is linked to it.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, gebdatum, strasse, plz, wohnort, geschlecht, "
                 "sprache, aufndat, austrdat, merkmale, nachwmimpf, ismstatus, ism1dat, ism2dat) VALUES "
                 "(1, 'Müller', 'Anna', '2021-03-04', 'Hauptstr. 1', '94032', 'Passau', 'w', "
                 "';deutsch;türkisch;', "
                 "'2024-10-01', '', ';Allergie;Vegetarisch;', 1, 'J0-12', '2022-05-01', '2022-09-01'), "
                 "(2, 'Huber', 'Ben', '2020-01-02', 'Dorfweg 2', '94034', 'Passau', 'm', '', '2024-09-01', "
                 "'2025-03-31', '', 0, 'N6', '', ''), "
                 "(3, 'Lang', 'Cem', '2019-06-07', '', '', '', 'd', 'englisch', '2024-09-01', '', '', 0, "
                 "'N2', "
                 "'', '')",
                 "INSERT INTO main.adressen (adrnr, anrede, titel, name, vorname, strasse, lkz, plz, "
                 "wohnort, email, "
                 "iban, kontoinh, einrichtng) VALUES "
                 "(10, 'Frau', '', 'Müller', 'Maria', 'Hauptstr. 1', '', '94032', 'Passau', "
                 "'maria@example.org', "
                 "'DE89370400440532013000', '', ''), "
                 "(11, 'Herr', 'Dr.', 'Huber', 'Karl', 'Bahnhofstr. 5', 'A', '4020', 'Linz', "
                 "'karl@example.org', '', "
                 "'', ''), "
                 "(12, 'Frau', '', 'Alt', 'Olga', 'Hauptstr. 1', '', '94032', 'Passau', '', '', '', ''), "
                 "(20, '', '', 'Huber', 'Sepp', 'Dorfweg 2', '', '94034', 'Passau', '', '', '', ''), "
                 "(30, 'Frau', '', 'Lang', 'Lea', 'Ringstr. 3', '', '94036', 'Passau', '', '', '', ''), "
                 "(31, 'Herr', '', 'Lang', 'Tom', 'Ringstr. 3', '', '94036', 'Passau', '', '', '', ''), "
                 "(40, '', '', '', '', 'Amtsgasse 9', '', '94032', 'Passau', 'amt@example.org', '', "
                 "'Stadtkasse', "
                 "'Stadt Passau, Jugendamt')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, alleinerz, "
                 "alleinsorg) "
                 "VALUES (1, 1, 12, 1, 'Tante', 0, 0, 0), (2, 2, 10, 1, 'Mutter', 1, 0, 1), "
                 "(3, 3, 11, 1, 'Vater', 1, 0, 0), (4, 4, 12, 1, 'Mutter', 1, 0, 0), "
                 "(5, 1, 20, 2, 'Großvater', 1, 1, 1), "
                 "(6, 1, 30, 3, 'Mutter', 1, 0, 0), (7, 2, 31, 3, 'Vater', 1, 0, 0)",
             }) {
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
        }
        run.nkindnr = 0;
        // vd borrows run, which is declared before it and therefore destroyed after it.
        vd.bovdr = &run;
    }
    void TearDown() override { vd.resetdaten(); }
    // The reference date decides the home group, while ab becomes the start of the contract. The
    // result is passed on, since some tests expect a read to fail.
    bool read(qint64 kindnr, const QDate &ab, const QDate &stichtag)
    {
        run.nkindnr = kindnr;
        run.daufnahmedatum = ab;
        run.dstichtag = stichtag;
        return vd.getvertragsdaten();
    }
    // The path must hold a dot, object before field. A missing object gives a text that no
    // expected value matches instead of a null pointer being followed, and a date is put in ISO
    // form, so it compares as 2024-10-01 whatever the locale.
    static QString field(const QString &path)
    {
        const QStringList p = path.split(u'.');
        const DataObject *o = globals().object(p.at(0));
        if (!o)
            return QStringLiteral("<no object>");
        const Value v = o->value(p.at(1));
        return v.isDate() ? v.toDate().toString(Qt::ISODate) : v.toString();
    }
    struct Expect
    {
        const char *field;
        const char *value;
    };
    static void expect(std::initializer_list<Expect> rows, const char *what)
    {
        for (const Expect &e : rows)
            EXPECT_EQ(field(QString::fromLatin1(e.field)), QString::fromUtf8(e.value))
                << what << ": " << e.field;
    }

    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    bovertragsdruck run{plain()};
    bovertragsdaten vd;
};

TEST_F(ContractData, TwoGuardiansAtDifferentStreets)
{
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 9, 15)));
    // deutsch in the language list ticks sde, and what remains fills san and andsprache. With no
    // leaving date vu is ticked rather than ve, and the provisional end is the 31 August after the
    // start: 1 October 2024 gives 2025-08-31. As the guardians live apart, nameanschr gives each
    // an address, while adresse, email and briefanrede keep to guardian 1. The country code goes
    // before the postcode only where lkz is filled.
    expect({{"ki.vname", "Anna Müller"},
            {"ki.anschrift", "Hauptstr. 1, 94032 Passau"},
            {"ki.merkmale", "Allergie, Vegetarisch"},
            {"ki.sde", kTick},
            {"ki.snd", kBox},
            {"ki.san", kTick},
            {"ki.andsprache", "türkisch"},
            {"ki.gsw", kTick},
            {"ki.gsm", kBox},
            {"ki.ve", kBox},
            {"ki.vu", kTick},
            {"vd.vertragab", "2024-10-01"},
            {"vd.vorlvertragbis", "2025-08-31"},
            // The aunt is no guardian: the mother is guardian 1, the father 2, the third not taken.
            {"eb.ebanz", "2"},
            {"eb.mutter", "1"},
            {"eb.vater", "2"},
            {"eb.name", "Maria Müller und Dr. Karl Huber"},
            {"eb.email", "maria@example.org"},
            {"eb1.vname", "Maria Müller"},
            {"eb1.as", kTick},
            {"eb2.vname", "Dr. Karl Huber"},
            {"eb2.plzort", "A-4020 Linz"},
            {"eb2.anschrift", "Bahnhofstr. 5, A-4020 Linz"},
            {"eb.nameanschr",
             "Frau Maria Müller, Hauptstr. 1, 94032 Passau und \rHerr Dr. Karl Huber, Bahnhofstr. 5, "
             "A-4020 Linz"},
            {"eb.adresse", "Maria Müller\rHauptstr. 1\r94032 Passau"},
            {"eb.briefanrede", "Sehr geehrte Frau Müller"},
            // Proof of both measles vaccinations under twelve months.
            {"im.isja0", "N"},
            {"im.j0", kTick},
            {"im.j0m1", kTick},
            {"im.j0nachwm1", "01.05.2022"},
            {"im.j0nachwm2", "01.09.2022"},
            {"im.n6", kBox},
            {"im.n4mgdatum", "_____________"}},
           "child 1");
}

TEST_F(ContractData, HomeGroupOfThePrintAndActivityGroupsOfTheProgramDate)
{
    ASSERT_TRUE(db().exec(QString::fromUtf8(
        "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Igel', '1'), (2, 'Bären', '1'), "
        "(3, 'Turnen', 'A'), (4, 'Basteln', 'A'), (5, 'Chor', 'A')")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, gkbis, typ) VALUES "
                       "(1, 1, 1, '2024-01-01', '2024-08-31', '1'), (2, 1, 2, '2024-09-01', '', '1'), "
                       "(3, 1, 3, '2024-11-01', '', 'A'), (4, 1, 4, '2024-09-01', '2025-07-31', 'A'), "
                       "(5, 1, 5, '2024-09-01', '2024-12-31', 'A'), (6, 2, 1, '2024-09-01', '', '1')")));
    const QDate was = globals().gdstichtag;
    // Turnen starts only in November, after the reference date of the read, and Chor has ended by
    // January. Basteln and Turnen together therefore fit the program date of 10 January 2025, not
    // the 15 September handed to read().
    globals().gdstichtag = QDate(2025, 1, 10);
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 9, 15)));
    expect({{"ki.grunr", "2"}, {"ki.gruppe", "Bären"}, {"ki.aktgruppen", "Basteln, Turnen"}}, "child 1");
    // On a reference date in the old group the child is printed in that group.
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 8, 15)));
    expect({{"ki.gruppe", "Igel"}}, "child 1 in August");
    // Child 3 is in no group, so the names left from child 1 must be gone.
    ASSERT_TRUE(read(3, QDate(2024, 9, 1), QDate(2024, 9, 15)));
    expect({{"ki.gruppe", ""}, {"ki.aktgruppen", ""}}, "child 3");
    // The program date is global and would otherwise reach the tests that follow.
    globals().gdstichtag = was;
}

TEST_F(ContractData, OneGuardianAndAChildLeavingEarly)
{
    // Child 1 is read first to leave a second guardian and a filled measles form behind; reading
    // child 2 must clear both.
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 9, 15)));
    ASSERT_TRUE(read(2, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    // An empty language field counts as German. The leaving date of 31 March 2025 takes the place
    // of the end of August. The guardian has no form of address, which gives the general
    // salutation, yet as grandfather he still fills eb.vater and counts as male.
    expect({{"ki.sde", kTick},
            {"ki.san", kBox},
            {"ki.andsprache", ""},
            {"ki.ve", kTick},
            {"vd.vorlvertragbis", "2025-03-31"},
            {"vd.vertragbis", "2025-03-31"},
            {"eb.ebanz", "1"},
            {"eb.vater", "1"},
            {"eb.ebanzmaennlich", "1"},
            {"eb.nameanschr", "Sepp Huber\rDorfweg 2, 94034 Passau"},
            {"eb.briefanrede", "Sehr geehrte Damen und Herren"},
            {"eb1.ae", kTick},
            {"eb2.vname", ""},
            // The next child read shows its own measles state and the blank lines again.
            {"im.j0", kBox},
            {"im.j0nachwm1", "_____________"},
            {"im.isja2", "N"},
            {"im.isnein6", "J"},
            {"im.n6", kTick}},
           "child 2");
}

TEST_F(ContractData, ParentsAtOneAddressWithAnExternalPayer)
{
    ASSERT_TRUE(read(3, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    // One street and town for both parents puts the address once after the two names, and one
    // surname gives the family salutation. With no doubts recorded, zweifel is printed as two
    // ruled lines to write on.
    expect({{"ki.sde", kBox},
            {"ki.snd", kTick},
            {"ki.andsprache", "englisch"},
            {"ki.gsd", kTick},
            {"eb.nameanschr", "Frau Lea Lang und Herr Tom Lang\rRingstr. 3, 94036 Passau"},
            {"eb.adresse", "Lea Lang\rTom Lang\rRingstr. 3\r94036 Passau"},
            {"eb.briefanrede", "Sehr geehrte Familie Lang"},
            {"im.n2", kTick},
            {"im.zweifel", "_________________________________________________________________\\par "
                           "_________________________________________________________________"}},
           "child 3");

    // Both switches stay on for the rest of the test. Joint debtors need a payer who is a
    // guardian, so for the office at address 40 the first has no effect; the account holder is
    // taken from its address.
    vd.lbeideebschuldner = true;
    vd.lktoinhbeitragszahler = true;
    ASSERT_TRUE(vd.getbeitragszahlerdaten(40));
    expect({{"eb.adrnr", "40"},
            {"eb.bzanz", "1"},
            {"eb.bzeinrichtung", "Stadt Passau, Jugendamt"},
            {"eb.bzschuldner", ""},
            {"eb.bzbranrede", "Sehr geehrte Damen und Herren"},
            {"eb.kontoinh", "Stadtkasse"},
            {"eb.bzemail", "amt@example.org"}},
           "external payer");

    // The mother pays: both parents are the debtors.
    ASSERT_TRUE(vd.getbeitragszahlerdaten(30));
    // The mother's address names no account holder, so the payer's own name steps in. Names and
    // debtors put the father first, the salutation the mother.
    expect({{"eb.bzanrede", "Herrn und Frau"},
            {"eb.bzvname", "Tom und Lea Lang"},
            {"eb.bzschuldner", "Tom Lang und Lea Lang, Ringstr. 3, 94036 Passau"},
            {"eb.bzbriefanrede", "Sehr geehrte Frau Lang,\rsehr geehrter Herr Lang"},
            {"eb.bzanz", "2"},
            {"eb.kontoinh", "Lea Lang"}},
           "mother pays");
    EXPECT_FALSE(vd.labweichendeschuldneradresse);
    // A payer slot of the mandate annex reads the payer alone.
    ASSERT_TRUE(vd.getbeitragszahlerdaten(30, QStringLiteral("B")));
    // With a slot given, the joint debtors are left out though the switch is still on: the count
    // drops from 2 to 1.
    expect({{"eb.bzanrede", "Frau"}, {"eb.bzschuldner", "Lea Lang"}, {"eb.bzanz", "1"}}, "slot B");
}

TEST_F(ContractData, DebtorsAtTwoAddressesGetANoticeEach)
{
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 9, 15)));
    vd.lbeideebschuldner = true;
    ASSERT_TRUE(vd.getbeitragszahlerdaten(10));
    EXPECT_TRUE(vd.labweichendeschuldneradresse);
    expect({{"eb.bzschuldner", "Maria Müller, Hauptstr. 1, 94032 Passau und \rDr. Karl Huber, Bahnhofstr. 5, "
                               "A-4020 Linz"},
            {"eb.iban", "DE89 3704 0044 0532 0130 00"}},
           "apart");
    // false turns the payer fields to the other debtor, true turns them back; the payer's number
    // stays 10 both times. The e-mail address is not switched: it remains the mother's, though
    // address 11 has one of its own.
    ASSERT_TRUE(vd.setalternativeschuldneradresse(10, false));
    expect({{"eb.bzvname", "Dr. Karl Huber"},
            {"eb.bzplzort", "A-4020 Linz"},
            {"eb.bzemail", "maria@example.org"}},
           "second notice");
    ASSERT_TRUE(vd.setalternativeschuldneradresse(10, true));
    expect({{"eb.bzvname", "Maria Müller"}, {"eb.bzstrasse", "Hauptstr. 1"}}, "back");
}

TEST_F(ContractData, AddressesCompareByStreetPrefixButAnEmptyStreetIsNoAddress)
{
    // Hauptstr. is a prefix of Hauptstr. 1, so the two count as one address. An empty street would
    // be a prefix of anything and is therefore ruled out on its own, while Hauptstraße 1 differs
    // from the ninth letter.
    struct Case
    {
        const char *street2;
        bool apart;
    } cases[] = {{"Hauptstr.", false}, {"Hauptstr. 1", false}, {"", true}, {"Hauptstraße 1", true}};
    vd.lbeideebschuldner = true;
    for (const auto &c : cases) {
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE main.adressen SET strasse = ?, lkz = '', plz = '94032', wohnort = "
                           "'Passau' WHERE adrnr = 11"),
            {Value(QString::fromUtf8(c.street2))}));
        // The child has to be read again after the update, because the guardians' addresses come
        // from that read; the payer follows, since its call sets the flag.
        ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 9, 15)));
        ASSERT_TRUE(vd.getbeitragszahlerdaten(10));
        EXPECT_EQ(vd.labweichendeschuldneradresse, c.apart) << c.street2;
    }
}

TEST_F(ContractData, NoPayerIsNoGuardian)
{
    // One guardian and no payer read: the empty second guardian does not make payer 0 one of
    // the guardians, so no joint debtors are made up.
    ASSERT_TRUE(read(2, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    // The switch for joint debtors is on, otherwise the empty result would prove nothing.
    vd.lbeideebschuldner = true;
    ASSERT_TRUE(vd.getbeitragszahlerdaten(0));
    expect({{"eb.bzschuldner", ""}, {"eb.bzbranrede", ""}, {"eb.bzanz", "0"}}, "payer 0");
}

TEST_F(ContractData, DoubtsOfAMeaslesProof)
{
    // The limit of 120 is counted on the trimmed text before escaping. The case of 119 is 117
    // letters plus two braces; escaped it has 121 characters and still gets a line to write on, so
    // the added backslashes are not counted.
    struct Case
    {
        int length;
        bool lineAfter;
    } cases[] = {{119, true}, {120, false}};
    for (const auto &c : cases) {
        const QString doubt = QString(c.length - 2, u'x') + QStringLiteral("{}");
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET ismzweifel = ? WHERE kindnr = 3"),
                              {Value(QStringLiteral(" \r\n") + doubt + QStringLiteral("\r\n"))}));
        ASSERT_TRUE(read(3, QDate(2024, 9, 1), QDate(2024, 9, 1)));
        const QString rtf = QString(c.length - 2, u'x') + QStringLiteral("\\{\\}");
        EXPECT_EQ(field(QStringLiteral("im.zweifel")),
                  c.lineAfter ? rtf + QStringLiteral("\\par ") + QString(65, u'_') : rtf)
            << c.length;
    }
}

TEST_F(ContractData, AChildThatCannotBeReadIsReported)
{
    prompter.expectMessage(QStringLiteral("Fehler: Daten des Kindes konnten nicht gelesen werden."));
    prompter.expectMessage(QStringLiteral("Daten des Kindes konnten nicht ermittelt werden."));
    EXPECT_FALSE(read(99, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.erzber WHERE kindnr = 2")));
    prompter.expectMessage(
        QStringLiteral("Es konnten keine Angaben zu den Erziehungsberechtigten ermittelt werden!"));
    EXPECT_FALSE(read(2, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    // Silent mode drops the message but not the failure.
    vd.lsilent = true;
    EXPECT_FALSE(read(2, QDate(2024, 9, 1), QDate(2024, 9, 1)));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

// A child, its guardians, groups, municipality, doctor, a guardian's employer or the text of the
// child's denomination that cannot be read are none of them missing: no document's data are
// made, and the reader's box is the only word of it, never a second one saying the child or its
// guardians were not found.
TEST_F(ContractData, AReadThatFailsIsToldOnceAndIsNoChildOrGuardianMissing)
{
    // These links give the read a municipality, doctor, employer and denomination to look up;
    // without them those statements might not run, and there would be nothing to cut off.
    for (const char *sql : {"INSERT INTO main.gemeinde (gemnr, bez) VALUES (5, 'Passau')",
                            "UPDATE main.kind SET gemnr = 5, hausarzt = 40 WHERE kindnr = 1",
                            "UPDATE main.adressen SET arbeitgeb = 40 WHERE adrnr = 10",
                            "INSERT INTO main.mitarb (adrnr, mabid) VALUES (31, 77)",
                            "UPDATE main.kind SET konfess = 'rk' WHERE kindnr = 1"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    // The uncut read has to succeed, so that the failures below come from the cut alone.
    ASSERT_TRUE(read(1, QDate(2024, 10, 1), QDate(2024, 10, 1)));
    // Each entry is a piece of the SQL text by which ReadCutOff picks the statement to fail.
    const char *const reads[] = {"k.* FROM",
                                 "main.konfess x",
                                 "r.typ AS grutyp",
                                 "g.sitzgem, g.gemkz",
                                 "a.wohnort, a.telefon",
                                 "e.bezzukind, e.lfdnr",
                                 "a.einrichtng, a.titel, a.vorname, a.name"};
    for (const char *statement : reads) {
        const qsizetype before = prompter.messages().size();
        {
            // The inner block ends the cut before the messages are judged and the next statement
            // is tried. done() shows that the statement really came up; a false answer alone could
            // have another cause.
            ReadCutOff cut(session, statement);
            EXPECT_FALSE(read(1, QDate(2024, 10, 1), QDate(2024, 10, 1))) << statement;
            EXPECT_TRUE(cut.done()) << statement;
        }
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << statement << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << statement << ": " << told.first().toStdString();
    }
    // The staff member of the measles form likewise.
    vd.initvertragsdaten();
    // getadrdatenaskinddaten() reads both the staff record and the address, and a failure of
    // either must give one message.
    for (const char *statement : {"m.adrnr = ?", "a.adrnr = ?"}) {
        const qsizetype before = prompter.messages().size();
        {
            ReadCutOff cut(session, statement);
            EXPECT_FALSE(vd.getadrdatenaskinddaten(31)) << statement;
            EXPECT_TRUE(cut.done()) << statement;
        }
        EXPECT_EQ(prompter.messages().mid(before).size(), 1) << statement;
    }
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ContractData, AStaffMembersMeaslesProofReadsTheAddressAsTheChild)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mabid, nachwmimpf, ismstatus, ism1dat, "
                                 "ism2dat) VALUES (31, 77, 1, 'J0-12', '1990-05-01', '1990-09-01')")));
    // No child is read here, so the report objects are set up by hand first.
    vd.initvertragsdaten();
    ASSERT_TRUE(vd.getadrdatenaskinddaten(31));
    // The address number 31 serves as the child's number and mabid 77 as its id; name and street
    // come from the address table, the measles proof from the staff record.
    expect({{"ki.kindnr", "31"},
            {"ki.kindid", "77"},
            {"ki.vname", "Tom Lang"},
            {"ki.anschrift", "Ringstr. 3, 94036 Passau"},
            {"ki.nachwmimpf", "J"},
            {"ki.me", kTick},
            {"ki.mn", kBox},
            {"im.j0", kTick},
            {"im.j0nachwm2", "01.09.1990"},
            {"vd.vertragab", "2025-12-24"}},
           "staff 31");
    // An address without a staff record is no staff member.
    prompter.expectMessage(QStringLiteral("Fehler: Daten der Person konnten nicht gelesen werden."));
    EXPECT_FALSE(vd.getadrdatenaskinddaten(30));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

} // namespace
} // namespace kita::test
