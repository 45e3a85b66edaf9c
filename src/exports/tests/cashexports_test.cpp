// The cash-system exporters over one small run of March 2026: their files against golden
// files written from the cash systems' field lists, field positions and record lengths of
// the fixed-width formats, and the runs that must leave no file.

#include "exports/tests/cashexportsfixture.h"
#include "support/initestaccess.h"

namespace kita::test {
namespace {

TEST_F(CashExports, CipkomWritesOneLinePerPositionAndPayerAndTheYouthOfficeAfterwards)
{
    std::unique_ptr<bobeitragsexport> e = exportRun("CIPKOM");
    ASSERT_TRUE(result);
    // +50.00 and -50.00 are two lines; Max's two payers, Ömer's refund, the youth office.
    EXPECT_EQ(e->nexportcount, 6);
    EXPECT_EQ(files(), QStringList{QStringLiteral("KITACI12")});
    expectGolden(file(QStringLiteral("KITACI12")), "cipkom.txt");
}

TEST_F(CashExports, CipkomYouthOfficeObjectAndFileNumberSettings)
{
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, Value>> settings;
        const char *file;
        int lines;
        int line;           // the line looked at, from 0
        const char *fields; // its fields 1 to 4, TAB-separated
    } cases[] = {
        // Youth-office shares per position, after the main payer's lines of the voucher,
        // as external lines with the youth office's numbers.
        {"per position", {{"JAEinzelbuchungen", Value(true)}}, "KITACI12", 6, 2, "12\t8001\t12\t190"},
        {"on the main payer's PK number",
         {{"JAEinzelbuchungen", Value(true)}, {"JAFADAufBZ", Value(true)}},
         "KITACI12",
         6,
         2,
         "12\t4711\t12\t190"},
        {"without object numbers", {{"ExportMitObjekt", Value(false)}}, "KITACI12", 6, 5, "12\t8001\t\t4711"},
        {"without youth-office shares",
         {{"JABeitraegeAusgeben", Value(false)}},
         "KITACI12",
         5,
         4,
         "12\t4713\t1\t"},
        {"numbered",
         {{"FortlaufendeDateinummer", Value(true)}, {"Dateinummer", Value(qint64(999))}},
         "KITCI999",
         6,
         0,
         "12\t4711\t3\t110"},
    };
    for (const Case &c : cases) {
        QList<std::pair<const char *, QString>> before;
        for (const auto &[key, value] : c.settings) {
            before.append({key, iniGet(ictx.m_group, QStringLiteral("Beitrag"), QString::fromLatin1(key))});
            setting(key, value);
        }
        exportRun("CIPKOM");
        EXPECT_TRUE(result) << c.name;
        const QList<QByteArray> lines = file(QString::fromLatin1(c.file)).split('\n');
        ASSERT_EQ(lines.size() - 1, c.lines) << c.name;
        EXPECT_EQ(lines.at(c.line).split('\t').mid(0, 4).join('\t'), QByteArray(c.fields)) << c.name;
        // After 999 the file numbers start again at 1.
        if (QByteArray(c.file) == "KITCI999") {
            EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")),
                      QStringLiteral("1"));
        }
        for (const auto &[key, value] : before)
            setting(key, Value(value));
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
    }
}

// The youth offices' lines take the client's first parameter, read as a number, as their cost
// centre: one of letters or longer than the cost-centre field is refused naming the parameter,
// where letters gave way to the youth office's account before.
TEST_F(CashExports, CipkomRefusesAYouthOfficeCostCentreParameterThatIsNoNumberOfItsField)
{
    const struct
    {
        const char *extmanpar, *refused; // refused: the value named, nullptr where it is written
        const char *fields;              // the youth office's line, fields 1 to 4
    } cases[] = {{"KST9;07", "KST9", nullptr},
                 {"12345678;07", "12345678", nullptr},
                 {"1234567;07", nullptr, "12\t8001\t12\t1234567"},
                 {"0;07", nullptr, "12\t8001\t12\t300"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extmanpar);
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
        exec(("UPDATE sys.sysman SET extmanpar = '" + QByteArray(c.extmanpar) + "' WHERE mannr = 5")
                 .constData());
        const qsizetype before = prompter.messages().size();
        exportRun("CIPKOM");
        const QString shown = prompter.messages().mid(before).join(u'\n');
        if (c.refused) {
            EXPECT_FALSE(result);
            EXPECT_EQ(files(), QStringList());
            EXPECT_TRUE(shown.contains(
                QStringLiteral(
                    "Die Konten aus den Einstellungen passen nicht in die Exportdatei!\rEinstellung "
                    "'Kostenstelle Jugendamt' (Schnittstellenparameter 1 des Mandanten in der "
                    "Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in das "
                    "Feld 'Kostenstelle': es nimmt nur Ziffern, höchstens 7.")
                    .arg(QString::fromLatin1(c.refused))))
                << shown.toStdString();
            continue;
        }
        ASSERT_TRUE(result) << shown.toStdString();
        const QList<QByteArray> lines = file(QStringLiteral("KITACI12")).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(lines.size() - 2).split('\t').mid(0, 4).join('\t'), QByteArray(c.fields));
    }
}

TEST_F(CashExports, CipkomTakesMissingNumbersFromTheAddresses)
{
    setting("SetFADOfBZ", Value(true));
    exec("INSERT INTO main.adressen (adrnr, name, extadrnr, extadrpar, mnr) VALUES (30, 'Öztürk', 5555, '7', "
         "5)");
    exec("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, bzfadnr, bzobjnr, mnr) VALUES "
         "(103, 'B', "
         "3, 2026, 3, 30, 0, 0, 5)");
    exec("UPDATE temp.curbab SET bzfadnr = 0, bzobjnr = 0 WHERE belegnr = 3");
    exportRun("CIPKOM");
    ASSERT_TRUE(result);
    EXPECT_TRUE(file(QStringLiteral("KITACI12")).contains("12\t5555\t7\t\t01042026\t-20.00"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bzfadnr, bzobjnr FROM main.bbeleg WHERE bgnr = 103")),
              QStringList{QStringLiteral("5555|7")});
}

TEST_F(CashExports, AbDataWritesOneLinePerVoucherAndPayerWithTheVouchersSum)
{
    std::unique_ptr<bobeitragsexport> e = exportRun("ABDATA");
    ASSERT_TRUE(result);
    // Lea's mother nets 0.00 and Max's father lacks an object number: no line for them.
    EXPECT_EQ(e->nexportcount, 3);
    EXPECT_EQ(files(), QStringList{QStringLiteral("SSSOLL-0326-4711.DAT")});
    const QByteArray bytes = file(QStringLiteral("SSSOLL-0326-4711.DAT"));
    expectGolden(bytes, "abdata.txt");
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.count('#'), 21) << line.constData();
        }
    }
}

TEST_F(CashExports, AbDataReducesTheChildsNameToBaseLettersAndSingleBlanks)
{
    const struct
    {
        const char *name, *field;
    } cases[] = {
        {"Öztürk & Weiß Zoë", "Oeztuerk Weiss Zoe Geb:02.01.22"},
        {" Łukasz-Çelik,  Renée ", "LukaszCelik Renee Geb:02.01.22"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET kindname = ? WHERE belegnr = 3"),
                              {Value(QString::fromUtf8(c.name))}));
        exportRun("ABDATA");
        ASSERT_TRUE(result);
        const QList<QByteArray> lines = file(QStringLiteral("SSSOLL-0326-4711.DAT")).split('\n');
        ASSERT_GE(lines.size(), 1);
        EXPECT_EQ(lines.at(0).split('#').at(15), QByteArray(c.field)) << c.name;
    }
}

TEST_F(CashExports, AbDataPutsYouthOfficeSharesOnTheMainPayerWithJaAufBz)
{
    setting("JAAufBZ", Value(true));
    exportRun("ABDATA");
    ASSERT_TRUE(result);
    const QList<QByteArray> lines = file(QStringLiteral("SSSOLL-0326-4711.DAT")).split('\n');
    ASSERT_EQ(lines.size(), 4); // no collective youth-office line
    // Lea's voucher: the share on her mother's numbers, external: the second part of the
    // fee type's income type.
    EXPECT_EQ(lines.at(1).split('#').mid(3, 3).join('#'), QByteArray("00004711#0003#190"));
    EXPECT_EQ(lines.at(1).split('#').at(11), QByteArray("30,00"));
}

TEST_F(CashExports, AbDataRefusesAClientWithoutItsNumbers)
{
    exec("UPDATE sys.sysman SET extmanid = '', extmanpar = '' WHERE mannr = 5");
    exportRun("ABDATA");
    EXPECT_FALSE(result);
    EXPECT_TRUE(files().isEmpty());
    const QString shown = prompter.messages().join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Es ist keine Mandantennummer für ab-data eingetragen.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Es ist keine Einnahmeart eingetragen.")));
}

TEST_F(CashExports, VlkommWritesFixedRecordsOfItsSubVersion)
{
    std::unique_ptr<bobeitragsexport> e = exportRun("VLKOMM");
    ASSERT_TRUE(result);
    EXPECT_EQ(e->nexportcount, 6);
    const QByteArray v100 = file(QStringLiteral("DIDI001.TXT"));
    expectLengths(v100, {470}, "1.00");
    expectGolden(v100, "vlkomm100.txt");
    const QByteArray first = v100.left(470);
    const FixedLayout &l100 = bobevlkomm::recordLayout(false);
    EXPECT_EQ(l100.read(first, u"Lastschrift"), QByteArray("J "));
    EXPECT_EQ(l100.read(first, u"Bankleitzahl"), QByteArray("37040044"));
    EXPECT_EQ(l100.read(first, u"Kontonummer"), QByteArray("532013000 "));
    EXPECT_EQ(l100.read(first, u"Betrag"), QByteArray("0000000005000"));
    EXPECT_EQ(l100.read(first, u"ZAD-Nummer"), QByteArray("   4711"));
    EXPECT_EQ(l100.read(first, u"IBAN").trimmed(), QByteArray("DE89370400440532013000"));

    // 1.10: the date in the name, amounts with a decimal comma, the due month and today.
    setting("SubVersion", Value(QStringLiteral("1.10")));
    e = exportRun("VLKOMM");
    ASSERT_TRUE(result);
    const QByteArray v110 = file(QStringLiteral("20260320_DIVA_002.TXT"));
    expectLengths(v110, {349}, "1.10");
    const QList<QByteArray> records = v110.split('\n');
    ASSERT_EQ(records.size(), 7);
    const FixedLayout &l110 = bobevlkomm::recordLayout(true);
    EXPECT_EQ(l110.read(records.at(0), u"Gemeindekennzeichen"), QByteArray("12      "));
    EXPECT_EQ(records.at(0).mid(8, 2), QByteArray("  "));
    EXPECT_EQ(l110.read(records.at(0), u"Betrag"), QByteArray("0000000050,00"));
    EXPECT_EQ(l110.read(records.at(1), u"Betrag"), QByteArray("-000000050,00"));
    EXPECT_EQ(l110.read(records.at(0), u"Fälligkeitsmonat"), QByteArray("04"));
    EXPECT_EQ(l110.read(records.at(0), u"IBAN").trimmed(), QByteArray("DE89370400440532013000"));
    EXPECT_EQ(l110.read(records.at(0), u"Exportdatum"), QByteArray("20032026"));
    // The same records as the layout of 1.10 places them, position by position.
    expectGolden(v110, "vlkomm110.txt");
    const QByteArray r = records.at(0);
    EXPECT_EQ(r.mid(0, 8), QByteArray("12      "));
    EXPECT_EQ(r.mid(10, 4), QByteArray("2026"));
    EXPECT_EQ(r.mid(14, 4), QByteArray("4711"));
    EXPECT_EQ(r.mid(18, 3), QByteArray("KST"));
    EXPECT_EQ(r.mid(21, 4), QByteArray("110 "));
    EXPECT_EQ(r.mid(25, 3), QByteArray("   "));
    EXPECT_EQ(r.mid(28, 3), QByteArray("190"));
    EXPECT_EQ(r.mid(31, 3), QByteArray("   "));
    EXPECT_EQ(r.mid(34, 8), QByteArray("01042026"));
    EXPECT_EQ(r.mid(42, 20), QByteArray("J 37040044532013000 "));
    EXPECT_EQ(r.mid(62, 4), QByteArray("2025"));
    EXPECT_EQ(r.mid(66, 13), QByteArray("0000000050,00"));
    EXPECT_EQ(r.mid(179, 7), QByteArray("   4711"));
    EXPECT_EQ(r.mid(186, 2), QByteArray("04"));
    EXPECT_EQ(r.mid(188, 34), QByteArray("DE89370400440532013000").leftJustified(34, ' '));
    EXPECT_EQ(r.mid(222, 11), QByteArray("COBADEFFXXX"));
    EXPECT_EQ(r.mid(278, 8), QByteArray(8, ' '));
    EXPECT_EQ(r.mid(286, 8), QByteArray("20032026"));
    EXPECT_EQ(r.mid(294, 55), QByteArray(55, ' '));
    EXPECT_EQ(records.at(1).mid(66, 13), QByteArray("-000000050,00"));
}

TEST_F(CashExports, VlkommTakesBankCodeAndAccountFromTheIbanWhenTheAccountIsMissing)
{
    exec("UPDATE temp.curbab SET bzblz = '', bzkontonr = '', bzsmnr = 0 WHERE belegnr = 1");
    exportRun("VLKOMM");
    ASSERT_TRUE(result);
    const QByteArray first = file(QStringLiteral("DIDI001.TXT")).left(470);
    const FixedLayout &l = bobevlkomm::recordLayout(false);
    EXPECT_EQ(l.read(first, u"Lastschrift"), QByteArray("J "));
    EXPECT_EQ(l.read(first, u"Bankleitzahl"), QByteArray("37040044"));
    EXPECT_EQ(l.read(first, u"Kontonummer"), QByteArray("532013000 "));
    // No mandate on the voucher: the direct-debit block stays, the SEPA block is blank.
    for (const char16_t *f : {u"IBAN", u"BIC", u"Mandatsreferenz", u"Sequenz", u"Mandatsart", u"Gültig ab"})
        EXPECT_EQ(l.read(first, f).trimmed(), QByteArray()) << QString::fromUtf16(f).toStdString();
    EXPECT_EQ(first.mid(380, 90), QByteArray(90, ' '));
}

// The record cuts its text fields: a fee type's budget key of more than four characters or
// cost centre of more than three is refused before any file number is drawn.
TEST_F(CashExports, VlkommRefusesABudgetKeyOrCostCentreLongerThanItsField)
{
    const struct
    {
        const char *account;
        const char *refusal;
    } cases[] = {
        {"12345/190", "Die Haushaltsstelle '12345' der Beitragsart 'Grundbeitrag' hat mehr als 4 Zeichen."},
        {"KST-GB", "Die Haushaltsstelle 'KST-GB' der Beitragsart 'Grundbeitrag' hat mehr als 4 Zeichen."},
        {"1100/1900", "Die Kostenstelle '1900' der Beitragsart 'Grundbeitrag' hat mehr als 3 Zeichen."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        exec(("UPDATE main.beitrart SET kostenst = '" + QByteArray(c.account) + "' WHERE bartnr = 1")
                 .constData());
        const qsizetype before = prompter.messages().size();
        exportRun("VLKOMM");
        EXPECT_FALSE(result);
        EXPECT_EQ(files(), QStringList());
        const QString shown = prompter.messages().mid(before).join(u'\n');
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.refusal))) << shown.toStdString();
        // Mended at the fee type, not in the client's settings.
        EXPECT_TRUE(shown.contains(
            QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!")));
        EXPECT_FALSE(shown.contains(QStringLiteral("Schnittstelle für den aktiven Mandanten")));
    }
    // Four and three characters fit; the first file number is still free.
    exec("UPDATE main.beitrart SET kostenst = '1100/190' WHERE bartnr = 1");
    exportRun("VLKOMM");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(bobevlkomm::recordLayout(false).read(file(QStringLiteral("DIDI001.TXT")).left(470),
                                                   u"Haushaltsstelle"),
              QByteArray("1100"));
}

TEST_F(CashExports, CityWritesThePersonFileAndTheBookingFile)
{
    cityClient();
    registerSystemTables();
    if (!tablePresent(QStringLiteral("sysblz"))) {
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
    }
    exec("INSERT INTO sys.sysblz (blz, name) VALUES ('37040044', 'Commerzbank Köln')");
    std::unique_ptr<bobeitragsexport> e = exportRun("CITYNT");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 5);
    EXPECT_EQ(e->ndebitorencount, 4);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("PANDAS"), QStringLiteral("UEBSOL07")}));
    const QByteArray pandas = file(QStringLiteral("PANDAS")), uebsol = file(QStringLiteral("UEBSOL07"));
    expectLengths(pandas, {224}, "PANDAS");
    expectLengths(uebsol, {350}, "UEBSOL");
    expectGolden(pandas, "pandas.txt");
    expectGolden(uebsol, "uebsol.txt");
    const QList<QByteArray> b = uebsol.split('\n');
    const FixedLayout &l = bobecitynt::bookingLayout(false);
    EXPECT_EQ(l.read(b.at(1), u"Betrag") + l.read(b.at(1), u"Vorzeichen"), QByteArray("0000005000+"));
    EXPECT_EQ(l.read(b.at(2), u"Betrag") + l.read(b.at(2), u"Vorzeichen"), QByteArray("0000005000-"));
    // Max's father has no object number: 001.
    EXPECT_EQ(l.read(b.at(3), u"Objektnummer"), QByteArray("001"));
    EXPECT_EQ(bobecitynt::pandasLayout().read(pandas.left(224), u"Bank").trimmed(),
              QByteArray("Commerzbank K\xf6ln"));
}

TEST_F(CashExports, CityGivesANewPayerAPkNumberWithItsCheckDigit)
{
    cityClient();
    exec("INSERT INTO main.adressen (adrnr, name, extadrnr, extadrpar, mnr) VALUES (30, 'Öztürk', 0, '', 5)");
    exec("UPDATE temp.curbab SET bzfadnr = 0, bzafadnr = 0, bzobjnr = 0 WHERE belegnr = 3");
    // The range agreed with the town's cash office, in the client settings; the client's
    // debtor range of the other procedures is not drawn from.
    setting("PKNrFirst", Value(QStringLiteral("4000")));
    setting("PKNrNext", Value(QStringLiteral("4711")));
    setting("PKNrLast", Value(QStringLiteral("4711")));
    ASSERT_TRUE(setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"),
                          QStringLiteral("8000;9999"), true));
    ASSERT_TRUE(
        setManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), QStringLiteral("8100"), true));
    std::unique_ptr<bobeitragsexport> e = exportRun("CITYNT");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    // 12 and 000004711 give the check digit 8.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT extadrnr, extadrpar FROM main.adressen WHERE adrnr = 30")),
        QStringList{QStringLiteral("47118|1")});
    EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("PKNrNext")),
              QStringLiteral("4712"));
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("8100"));
    const QList<QByteArray> b = file(QStringLiteral("UEBSOL07")).split('\n');
    ASSERT_GE(b.size(), 6);
    const FixedLayout &l = bobecitynt::bookingLayout(false);
    EXPECT_EQ(l.read(b.at(5), u"PK-Nummer"), QByteArray("0000047118"));
    EXPECT_EQ(l.read(b.at(5), u"PK-Nummer des Kontos"), QByteArray("0000047118"));
    EXPECT_EQ(l.read(b.at(5), u"Objektnummer"), QByteArray("001"));
}

TEST_F(CashExports, CityWritesNoBookingsWhenThePersonFileCannotBeCreated)
{
    cityClient();
    exec("INSERT INTO main.adressen (adrnr, name, extadrnr, extadrpar, mnr) VALUES (30, 'Öztürk', 0, '', 5)");
    exec("UPDATE temp.curbab SET bzfadnr = 0, bzafadnr = 0 WHERE belegnr = 3");
    ASSERT_TRUE(QDir().mkpath(outDir() + QStringLiteral("/PANDAS")));
    exportRun("CITYNT");
    EXPECT_FALSE(result) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("Die Personen-Anschriftendatei")));
    EXPECT_EQ(files(), QStringList());
    // No PK number was given.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT extadrnr FROM main.adressen WHERE adrnr = 30")),
              QStringList{QStringLiteral("0")});
}

// The number fields are digits, zero-filled on the left: a longer number is refused with
// the child or payer and the field, and no file is written, rather than keep its low
// digits and book to another payer, object or account at the town's cash office.
TEST_F(CashExports, CityRefusesANumberLongerThanItsFieldNamingWhoAndTheField)
{
    cityClient();
    const struct
    {
        const char *change, *undo, *who, *field;
    } cases[] = {
        {"UPDATE temp.curbab SET bzfadnr = 12345678901, bzafadnr = 12345678901 WHERE belegnr = 3",
         "UPDATE temp.curbab SET bzfadnr = 4713, bzafadnr = 4713 WHERE belegnr = 3",
         "Ali Öztürk (Kind: Öztürk, Ömer)", "PK-Nummer"},
        {"UPDATE temp.curbab SET bzobjnr = 1000 WHERE belegnr = 1",
         "UPDATE temp.curbab SET bzobjnr = 3 WHERE belegnr = 1", "Kind Müller, Lea", "Objektnummer"},
        {"UPDATE temp.curbab SET bzkontonr = '12345678901' WHERE belegnr = 1",
         "UPDATE temp.curbab SET bzkontonr = '532013000' WHERE belegnr = 1", "Eva Müller (Kind: Müller, Lea)",
         "Kontonummer"},
        {"UPDATE temp.curbab SET bzblz = '370400440' WHERE belegnr = 1",
         "UPDATE temp.curbab SET bzblz = '370 400 44' WHERE belegnr = 1", "Eva Müller (Kind: Müller, Lea)",
         "Bankleitzahl"},
        {"UPDATE sys.sysman SET extmanid = '123' WHERE mannr = 5",
         "UPDATE sys.sysman SET extmanid = ' 12' WHERE mannr = 5", "Eva Müller (Kind: Müller, Lea)",
         "Gemeindenummer"},
        {"UPDATE sys.sysman SET extmanpar = '107;07' WHERE mannr = 5",
         "UPDATE sys.sysman SET extmanpar = '07;07' WHERE mannr = 5", "Kind Müller, Lea", "Satzartnummer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        exec(c.change);
        const qsizetype before = prompter.messages().size();
        exportRun("CITYNT");
        exec(c.undo);
        EXPECT_FALSE(result);
        EXPECT_EQ(files(), QStringList());
        const QString shown = prompter.messages().mid(before).join(u'\n');
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.who) + QStringLiteral(": Der Wert")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("in das Feld \"%1\"").arg(QLatin1String(c.field))))
            << shown.toStdString();
    }
    exportRun("CITYNT");
    EXPECT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
}

// A payer stored with a German IBAN only: its bank code and account number come from it.
TEST_F(CashExports, CityTakesBankCodeAndAccountOfAPayerWithAGermanIbanOnly)
{
    cityClient();
    exec("UPDATE temp.curbab SET bzblz = '', bzkontonr = '' WHERE belegnr = 1");
    exec("UPDATE temp.curbab SET bziban = 'AT611904300234573201' WHERE belegnr = 3");
    exportRun("CITYNT");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QList<QByteArray> p = file(QStringLiteral("PANDAS")).split('\n');
    ASSERT_GE(p.size(), 4);
    const FixedLayout &l = bobecitynt::pandasLayout();
    EXPECT_EQ(l.read(p.at(0), u"Bankleitzahl"), QByteArray("37040044"));
    EXPECT_EQ(l.read(p.at(0), u"Kontonummer"), QByteArray("0532013000"));
    EXPECT_EQ(l.read(p.at(1), u"Bankleitzahl"), QByteArray("12030000"));
    EXPECT_EQ(l.read(p.at(1), u"Kontonummer"), QByteArray("0000202051"));
    // An Austrian IBAN has no German bank code.
    EXPECT_EQ(l.read(p.at(2), u"Bankleitzahl"), QByteArray("00000000"));
    EXPECT_EQ(l.read(p.at(2), u"Kontonummer"), QByteArray("0000000000"));
}

TEST_F(CashExports, HkrWritesAHeadAndOneRecordPerVoucherAndPayer)
{
    exec("UPDATE sys.sysman SET extmanid = '4711', extmanpar = '000012;000034;000056' WHERE mannr = 5");
    std::unique_ptr<bobeitragsexport> e = exportRun("HKR");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    // Lea's mother nets 0.00, Max's father lacks an object number; first payers come first.
    EXPECT_EQ(e->nexportcount, 3);
    const QByteArray bytes = file(QStringLiteral("STKIA001"));
    expectLengths(bytes, {100, 76}, "HKR");
    expectGolden(bytes, "hkr.txt");
    const QList<QByteArray> r = bytes.split('\n');
    const FixedLayout &head = bobehkr::headLayout(), &data = bobehkr::dataLayout();
    EXPECT_EQ(head.read(r.at(0), u"Kundennummer"), QByteArray("4711000000"));
    EXPECT_EQ(head.read(r.at(0), u"Datenverwaltungs-OE"), QByteArray("000012"));
    EXPECT_EQ(head.read(r.at(0), u"Dateinummer"), QByteArray("001"));
    EXPECT_EQ(data.read(r.at(1), u"Betrag"), QByteArray("0000002000"));
    EXPECT_EQ(data.read(r.at(1), u"Vorzeichen"), QByteArray("-"));
    EXPECT_EQ(data.read(r.at(2), u"PK-Nummer"), QByteArray("0006001"));
    EXPECT_EQ(data.read(r.at(2), u"Objektnummer"), QByteArray("0002"));
}

TEST_F(CashExports, AnHkrRepeatWritesTheBookingsTheRunWrote)
{
    exec("UPDATE sys.sysman SET extmanid = '4711', extmanpar = '000012;000034;000056' WHERE mannr = 5");
    exportRun("HKR");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QList<QByteArray> first = file(QStringLiteral("STKIA001")).split('\n');
    ASSERT_GT(first.size(), 2);
    // The run read back for "Export wiederholen": each row names its voucher, counts by
    // the position's running number (the vouchers' first positions were billed in an
    // earlier run) and carries no voucher sums.
    exec("UPDATE temp.curbab SET parentnr = bgnr, bsetnr = bsetnr + 1, sumgesbetr = 0, sumbzbetr = 0, "
         "sumabzbetr = 0, sumwbzbetr = 0, sumjabetr = 0");
    makeRun();
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBEHKR"));
    ASSERT_TRUE(e);
    e->ocalcbeitrag = run.get();
    e->lrepeatmode = true;
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u'\n').toStdString();
    e->ocalcbeitrag = nullptr;
    // Byte for byte the same bookings; the head differs only by its file number.
    const QList<QByteArray> again = file(QStringLiteral("STKIA002")).split('\n');
    EXPECT_EQ(again.mid(1), first.mid(1));
    EXPECT_EQ(bobehkr::headLayout().read(again.value(0), u"Dateinummer"), QByteArray("002"));
}

TEST_F(CashExports, HkrRefusesANumberTooLongForItsField)
{
    exec("UPDATE sys.sysman SET extmanid = '4711', extmanpar = '000012;000034;000056' WHERE mannr = 5");
    exec("UPDATE temp.curbab SET bzfadnr = 12345678 WHERE belegnr = 3");
    exportRun("HKR");
    EXPECT_FALSE(result);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CashExports, AnAmountOrNumberTooLongForItsFieldStopsTheExportRatherThanLoseDigits)
{
    exec("UPDATE sys.sysman SET extmanpar = '07;07;07' WHERE mannr = 5");
    const struct
    {
        const char *key, *change, *undo, *field;
    } cases[] = {
        // Amounts in ten-thousandths of a euro: 123,456,789.00 is eleven digits in cents, the file
        // has ten.
        {"HKR", "UPDATE temp.curbab SET sumbzbetr = -1234567890000 WHERE belegnr = 3",
         "UPDATE temp.curbab SET sumbzbetr = -200000 WHERE belegnr = 3", "Betrag"},
        {"HKR", "UPDATE sys.sysman SET extmanpar = '1234567;07;07' WHERE mannr = 5",
         "UPDATE sys.sysman SET extmanpar = '07;07;07' WHERE mannr = 5", "Datenverwaltungs-OE"},
        {"CITYNT", "UPDATE temp.curbab SET betragbz = 1234567890000 WHERE belegnr = 2",
         "UPDATE temp.curbab SET betragbz = 1200000 WHERE belegnr = 2", "Betrag"},
        {"VLKOMM", "UPDATE temp.curbab SET betragbz = 1234567890120000 WHERE belegnr = 2",
         "UPDATE temp.curbab SET betragbz = 1200000 WHERE belegnr = 2", "Betrag"},
        {"VLKOMM", "UPDATE temp.curbab SET bzfadnr = 12345678 WHERE belegnr = 3",
         "UPDATE temp.curbab SET bzfadnr = 4713 WHERE belegnr = 3", "ZAD-Nummer"},
        {"VARIAL", "UPDATE temp.curbab SET betragbz = 12345678901230000 WHERE belegnr = 2",
         "UPDATE temp.curbab SET betragbz = 1200000 WHERE belegnr = 2", "Betrag"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.field);
        exec(c.change);
        const qsizetype before = prompter.messages().size();
        exportRun(c.key);
        exec(c.undo);
        EXPECT_FALSE(result);
        EXPECT_EQ(files(), QStringList());
        const QString shown = prompter.messages().mid(before).join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("in das Feld \"%1\"").arg(QLatin1String(c.field))))
            << shown.toStdString();
    }
    // Undone, the same runs write their files.
    for (const char *key : {"HKR", "VLKOMM"}) {
        exportRun(key);
        EXPECT_TRUE(result) << key;
    }
}

// A claim without its due date would reach the cash system as due at once: the record's
// due date is a field it must set, and the run is refused without a file.
TEST_F(CashExports, ARunWithoutItsDueDateIsRefusedNamingTheField)
{
    const struct
    {
        const char *key, *extmanpar, *field; // the first field the due date fills
    } cases[] = {{"SAPPSCD", "", "Fälligkeit"},
                 {"VIAS", "4711;001;0815;20;", "Fälligkeit"},
                 {"HHHKR", "47", "Fälligkeitsjahr"}};
    // SAP-PSCD's main transaction: "T" and the account "110".
    setting("HauptvorgangsPrefix", Value(QStringLiteral("T")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        exec(("UPDATE sys.sysman SET extmanpar = '" + QByteArray(c.extmanpar) + "' WHERE mannr = 5")
                 .constData());
        due = QDate(2026, 4, 1);
        exportRun(c.key);
        ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
        for (const QString &f : files())
            QFile::remove(QDir(outDir()).filePath(f));
        due = QDate();
        const qsizetype before = prompter.messages().size();
        exportRun(c.key);
        EXPECT_FALSE(result);
        EXPECT_EQ(files(), QStringList());
        const QString shown = prompter.messages().mid(before).join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("Das Feld \"%1\" des Datensatzes ist nicht gesetzt")
                                       .arg(QString::fromUtf8(c.field))))
            << shown.toStdString();
    }
}

TEST_F(CashExports, EveryFixedRecordLayoutHasItsFieldsInOrderInsideItsLength)
{
    const struct
    {
        const char *name;
        const FixedLayout &layout;
        int length;
    } layouts[] = {
        {"HKR head", bobehkr::headLayout(), 100},
        {"HKR data", bobehkr::dataLayout(), 76},
        {"vlKOMM 1.00", bobevlkomm::recordLayout(false), 470},
        {"vlKOMM 1.10", bobevlkomm::recordLayout(true), 349},
        {"PANDAS", bobecitynt::pandasLayout(), 224},
        {"UEBSOL head", bobecitynt::headLayout(false), 350},
        {"UEBSOL head MPS", bobecitynt::headLayout(true), 404},
        {"UEBSOL", bobecitynt::bookingLayout(false), 350},
        {"UEBSOL MPS", bobecitynt::bookingLayout(true), 404},
        {"Varial bookings", bobevarial::bookingLayout(false), 629},
        {"Varial bookings 8", bobevarial::bookingLayout(true), 632},
        {"Varial persons", bobevarial::personLayout(false), 331},
        {"Varial persons QVM", bobevarial::personLayout(true), 331},
        {"Varial communication", bobevarial::kommLayout(false), 1327},
        {"Varial communication QVM", bobevarial::kommLayout(true), 1329},
        {"Varial mandates", bobevarial::mandateLayout(), 183},
    };
    for (const auto &l : layouts) {
        EXPECT_EQ(l.layout.check(), QString()) << l.name;
        EXPECT_EQ(l.layout.length(), l.length) << l.name;
    }
}

TEST_F(CashExports, EveryFixedLayoutOfTheProgramIsFoundAndSound)
{
    // The program's layouts stand in the list of living layouts from the start: none is
    // named here, so that a new exporter's layout is checked without being added.
    QSet<QString> names;
    int program = 0;
    for (const FixedLayout *l : FixedLayout::all()) {
        if (l->name().isEmpty())
            continue; // a test's own layout
        ++program;
        EXPECT_FALSE(names.contains(l->name())) << l->name().toStdString();
        names.insert(l->name());
        EXPECT_EQ(l->check(), QString()) << l->name().toStdString();
        EXPECT_GT(l->length(), 0) << l->name().toStdString();
        // Every field but a constant one is either set by each record or marked optional:
        // a record that sets nothing names its first such field.
        FixedRecord empty(*l);
        EXPECT_EQ(empty.ok(),
                  std::all_of(l->fields().begin(), l->fields().end(),
                              [](const FixedField &f) { return f.optional || !f.value.isEmpty(); }))
            << l->name().toStdString();
    }
    // HKR's two, vlKOMM's two, PANDAS and UEBSOL's four, Varial's seven at least.
    EXPECT_GE(program, 16);
    for (const char *name : {"HKR head", "HKR data", "vlKOMM 1.10", "Varial mandates"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

TEST_F(CashExports, CharactersTheCodePageLacksAreTransliteratedOrRefused)
{
    // "Ł" has a Latin form; Chinese letters have none and stop the export.
    exec("UPDATE temp.curbab SET kindname = 'Łukasz, Jan' WHERE belegnr = 2");
    exportRun("CIPKOM");
    ASSERT_TRUE(result);
    EXPECT_TRUE(file(QStringLiteral("KITACI12")).contains("Grundbeitrag, Lukasz, Jan, 03/2026"));
    EXPECT_FALSE(file(QStringLiteral("KITACI12")).contains('?'));
    // A line break in a name would split a fixed-width record.
    exec("UPDATE temp.curbab SET kindname = 'Ida' || char(13, 10) || 'Berg' WHERE belegnr = 2");
    exportRun("VLKOMM");
    ASSERT_TRUE(result);
    expectLengths(file(QStringLiteral("DIDI001.TXT")), {470}, "line break in a name");
    exec("UPDATE temp.curbab SET kindname = '王, Jan' WHERE belegnr = 2");
    exec("UPDATE sys.sysman SET extmanid = '13' WHERE mannr = 5");
    exportRun("CIPKOM");
    EXPECT_FALSE(result);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("DIDI001.TXT"), QStringLiteral("KITACI12")}));
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("王")));
}

// Two exporters of the cash skeleton: one whose files book a fee type's account in a field
// of three digits, and one whose files carry no account in such a field.
class ThreeDigitAccounts : public FixedCashExport
{
protected:
    QStringList clientchecks() override { return {QStringLiteral("Es ist keine Kundennummer eingetragen.")}; }
    int accountdigits() const override { return 3; }
};
class NoAccountField : public FixedCashExport
{
};

// The account check is the skeleton's: an exporter gives the digits of its field and no
// check of its own, and its client checks come first.
TEST_F(CashExports, TheSkeletonChecksTheFeeTypeAccountsForTheFieldOfEveryCashExporter)
{
    const struct
    {
        const char *account;
        bool refused;
    } cases[] = {{"110/190", false}, {"KST-GB", true}, {"1234/5", true}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        exec(("UPDATE main.beitrart SET kostenst = '" + QByteArray(c.account) + "' WHERE bartnr = 1")
                 .constData());
        makeRun();
        ThreeDigitAccounts three;
        three.ocalcbeitrag = run.get();
        const QString shown = three.validateexportpar();
        const QString refusal = QStringLiteral("Das Konto '%1' der Beitragsart 'Grundbeitrag' ist keine "
                                               "Kontonummer mit höchstens 3 Ziffern.")
                                    .arg(QString::fromLatin1(c.account).section(u'/', 0, 0));
        EXPECT_EQ(shown, c.refused ? QStringLiteral("Es ist keine Kundennummer eingetragen.\r") + refusal
                                   : QStringLiteral("Es ist keine Kundennummer eingetragen."));
        NoAccountField text;
        text.ocalcbeitrag = run.get();
        EXPECT_EQ(text.validateexportpar(), QString());
        three.ocalcbeitrag = text.ocalcbeitrag = nullptr;
    }
}

} // namespace
} // namespace kita::test
