// The operator's midday-care sheet: its six fee types first, then per row the
// child, the paying guardian, the school's group and client area, the booking
// by the monthly amount and the agreement; a second run continues every child
// and adds nothing.

#include "app/xprofile.h"
#include "imports/halvik.h"
#include "imports/tests/childtemplate.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/initestaccess.h"
#include "support/unreadablecolumn.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class HalvikTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2022, 8, 20), QTime(10, 5)));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        const char *amounts[6] = {"45,00", "40", "60", "55", "80,50", "75"};
        for (int i = 0; i < 6; ++i)
            iniSet(sysini, QStringLiteral("ImportMBHalvik"),
                   QStringLiteral("Betrag") + QLatin1String(diMBHalvik::kFeeIds[i]),
                   Value(QString::fromLatin1(amounts[i])));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez) VALUES (11, 'Grundbeitrag'), "
                                     "(12, 'Spielgeld'), (13, 'Essensgeld')")));
        file = dir.path() + QStringLiteral("/Mittagsbetreuung.xlsx");
        writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME",
                           "EB1_VORNAME", "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT", "KLASSE"},
                          {"GS Nord", "Huber", "Lena", "Frau", "Huber", "Eva", "Hauptstraße 5",
                           "86150 Augsburg", "D-4711", "45", "13:00", "3a"},
                          // A sibling: the mother's address is found at the same street written
                          // otherwise.
                          {"GS Nord", "Huber", "Max", "Frau", "Huber", "Eva", "Haupt-Str. 5",
                           "86150 Augsburg", "4712", "80,5", "15:30", "1b"},
                          // An amount of no fee type; a cell without the blank loses the town's
                          // first letter.
                          {"GS Süd", "Klein", "Ida", "Herr", "Klein", "Paul", "Ringweg 1", "86152Augsburg",
                           "", "12", "14:00", "2"},
                          {"GS Süd", "", "Ohne"}});
    }
    std::unique_ptr<diMBHalvik> run()
    {
        auto imp = std::make_unique<diMBHalvik>();
        imp->settings = diMBHalvik::storedSettings();
        EXPECT_TRUE(imp->import(file));
        return imp;
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    QStringList totals()
    {
        return rows(QStringLiteral("SELECT (SELECT count(*) FROM kind), (SELECT count(*) "
                                   "FROM adressen), (SELECT count(*) FROM "
                                   "erzber), "
                                   "(SELECT count(*) FROM gruki), (SELECT count(*) FROM "
                                   "belegung), (SELECT count(*) FROM bbeleg), "
                                   "(SELECT count(*) FROM bpos), (SELECT count(*) FROM "
                                   "beitrart), (SELECT count(*) FROM bartbetr), "
                                   "(SELECT count(*) FROM sys.sysman)"));
    }

    xprofile sysini;
    QString file;
};

TEST_F(HalvikTest, RowsBecomeChildrenBookingsAndAgreementsByAmountAndASecondRunContinuesThem)
{
    auto imp = run();
    EXPECT_EQ(imp->nread, 3);
    EXPECT_EQ(imp->ncreated, 3);
    EXPECT_EQ(imp->ncontinued, 0);
    EXPECT_EQ(imp->nrefused, 0);
    EXPECT_TRUE(prompter.texts().contains(QStringLiteral("3 Kinder importiert")));
    EXPECT_EQ(imp->clogfile, dir.path() + QStringLiteral("/tmp/import-20220820-1005.htm"));
    QFile html(imp->clogfile);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(html.readAll());
    for (const char *line :
         {"+ Kind Huber Lena neu angelegt<br>", ". + Bezugsperson Huber Eva neu angelegt<br>",
          ". - Adresse der Bezugsperson Huber Eva vorhanden<br>",
          "    Debitorennummer geändert von 4711 auf 4712.<br>", "<b>Es wurden 3 Kinder importiert!</b>"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line << "\n" << shown.toStdString();

    // The fee types: the two named ones replaced, four new, each with its amount
    // from 1.9.2022.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.id, b.bez, b.barttyp, b.bbereich, "
                                  "a.gueltigvon, a.betrag FROM beitrart b JOIN "
                                  "bartbetr a ON a.bartnr = b.bartnr "
                                  "WHERE b.id <> '' ORDER BY b.id")),
              (QStringList{"K1|MB kurz|GB|B|2022-09-01|45.0000",
                           "K2|MB kurz geschwisterermäßigt|GB|B|2022-09-01|40.0000",
                           "L1|MB lang|GB|B|2022-09-01|60.0000",
                           "L2|MB lang geschwisterermäßigt|GB|B|2022-09-01|55.0000",
                           "V1|MB verl.|GB|B|2022-09-01|80.5000",
                           "V2|MB verl. geschwisterermäßigt|GB|B|2022-09-01|75.0000"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT bartnr FROM beitrart WHERE id IN ('K1', 'K2') ORDER BY id")),
              (QStringList{"11", "12"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT vorname, strasse, plz, wohnort, aufndat, "
                                  "austrdat, status FROM kind "
                                  "ORDER BY kindnr")),
              (QStringList{"Lena|Hauptstraße 5|86150|Augsburg|2022-09-01|2023-08-31|+",
                           "Max|Haupt-Str. 5|86150|Augsburg|2022-09-01|2023-08-31|+",
                           "Ida|Ringweg 1|86152|ugsburg|2022-09-01|2023-08-31|+"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.anrede, a.vorname, a.extadrnr, "
                            "e.bezzukind, k.vorname FROM erzber e "
                            "JOIN adressen a ON a.adrnr = e.adrnr JOIN kind k ON "
                            "k.kindnr = e.kindnr "
                            "ORDER BY e.idnr")),
        (QStringList{"Frau|Eva|4712|Mutter|Lena", "Frau|Eva|4712|Mutter|Max", "Herrn|Paul|0|Vater|Ida"}));
    // The booking by the amount, the client area of the school made once.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.bez, b.buzeitkat, m.einrichtng, "
                                  "m.einrart, m.parentnr, b.klassebez, "
                                  "b.schulkind FROM belegung b JOIN sys.sysman m "
                                  "ON m.mannr = b.mbnr ORDER BY b.idnr")),
              (QStringList{"kurz bis 13:00|2|GS Nord|M|1|3a|1", "verl. bis 15:30|4|GS Nord|M|1|1b|1",
                           " bis 14:00|0|GS Süd|M|1|2|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sys.sysman WHERE parentnr = 1")), QStringList{"2"});
    EXPECT_EQ(rows(QStringLiteral("SELECT k.vorname, g.bez, gk.gkvon, gk.gkbis "
                                  "FROM gruki gk JOIN gruppe g ON "
                                  "g.grunr = gk.grunr JOIN kind k ON k.kindnr = "
                                  "gk.kindnr ORDER BY gk.gknr")),
              (QStringList{"Lena|GS Nord|2022-09-01|2023-08-31", "Max|GS Nord|2022-09-01|2023-08-31",
                           "Ida|GS Süd|2022-09-01|2023-08-31"}));
    // One position of the amount's fee type; none for an amount that names none.
    EXPECT_EQ(rows(QStringLiteral("SELECT k.vorname, b.bzfadnr, b.bzzahlart, "
                                  "b.bsmanr, coalesce((SELECT group_concat("
                                  "t.id) FROM bpos p JOIN beitrart t ON t.bartnr "
                                  "= p.bartnr WHERE p.parentnr = "
                                  "b.bgnr), '') FROM bbeleg b JOIN kind k ON "
                                  "k.kindnr = b.kindnr ORDER BY b.bgnr")),
              (QStringList{"Lena|4711|L|1|K1", "Max|4712|L|1|V1", "Ida|0|L|1|"}));

    const QStringList before = totals();
    auto again = run();
    EXPECT_EQ(again->ncreated, 0);
    EXPECT_EQ(again->ncontinued, 3);
    EXPECT_EQ(totals(), before);
    EXPECT_TRUE(again->logLines().join(u'\n').contains(QStringLiteral("- Kind Klein Ida fortgeführt")));
    EXPECT_TRUE(
        again->logLines().join(u'\n').contains(QStringLiteral(". - Bezugsperson Klein Paul vorhanden")));
}

TEST_F(HalvikTest, KindOfCareByAmountAndRefusedSheets)
{
    diMBHalvik imp;
    imp.settings = diMBHalvik::storedSettings();
    ASSERT_TRUE(imp.settings.complete);
    const struct
    {
        double amount;
        const char *label;
        int category;
    } cases[] = {{45, "kurz", 2},    {40, "kurz", 2},  {60, "lang", 3}, {55, "lang", 3},
                 {80.5, "verl.", 4}, {75, "verl.", 4}, {80, "", 0},     {0, "", 0}};
    for (const auto &c : cases) {
        const int kind = imp.kindOfAmount(Money::fromDouble(c.amount));
        EXPECT_EQ(diMBHalvik::kindLabel(kind), QString::fromLatin1(c.label)) << c.amount;
        EXPECT_EQ(diMBHalvik::kindCategory(kind), c.category) << c.amount;
    }

    // A sheet without the guardian's first name is refused before anything is
    // written.
    const QString wrong = dir.path() + QStringLiteral("/falsch.xlsx");
    writeSheet(wrong, {{"EINRICHTUNG", "KIND_NAME"}, {"GS Nord", "Huber"}});
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
    EXPECT_FALSE(imp.import(wrong));
    // Without the operator's amounts nothing is imported.
    iniSet(sysini, QStringLiteral("ImportMBHalvik"), QStringLiteral("BetragV2"), Value(QString()));
    imp.settings = diMBHalvik::storedSettings();
    prompter.expectMessage(QStringLiteral("nicht eingestellt"));
    EXPECT_FALSE(imp.import(file));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM beitrart")), QStringList{"3"});
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(HalvikTest, ARefusedRowsChildAndGuardianAreMadeByTheNextRowOfThemAndFoundByTheRowsAfter)
{
    // The first row is refused after its child and guardian were written (the
    // class is longer than its field): the next row of them makes both, the one
    // after finds them, also in capitals at the street written otherwise.
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME", "EB1_VORNAME",
                       "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT", "KLASSE"},
                      {"GS Nord", "Yılmaz", "Şükrü", "Frau", "Yılmaz", "Ayşe", "Hauptstraße 5",
                       "86150 Augsburg", "4711", "45", "13:00", "Klasse 3a Nord"},
                      {"GS Nord", "Yılmaz", "Şükrü", "Frau", "Yılmaz", "Ayşe", "Hauptstraße 5",
                       "86150 Augsburg", "4711", "45", "13:00", "3a"},
                      {"GS Nord", "YILMAZ", "ŞÜKRÜ", "Frau", "YILMAZ", "AYŞE", "Haupt-Str. 5",
                       "86150 Augsburg", "4711", "45", "13:00", "3a"}});
    const auto imp = run();
    EXPECT_EQ(imp->nread, 3);
    EXPECT_EQ(imp->nrefused, 1);
    EXPECT_EQ(imp->ncreated, 1);
    EXPECT_EQ(imp->ncontinued, 1);
    const QString log = imp->logLines().join(u'\n');
    for (const char *line : {"+ Kind Yılmaz Şükrü neu angelegt", ". + Bezugsperson Yılmaz Ayşe neu angelegt",
                             "- Kind YILMAZ ŞÜKRÜ fortgeführt", ". - Bezugsperson YILMAZ AYŞE vorhanden"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT (SELECT group_concat(name || ' ' || "
                                  "vorname) FROM kind), (SELECT "
                                  "group_concat(name || ' ' || vorname) FROM "
                                  "adressen), (SELECT count(*) FROM "
                                  "erzber), (SELECT count(*) FROM belegung), "
                                  "(SELECT count(*) FROM bbeleg)")),
              QStringList{"Yılmaz Şükrü|Yılmaz Ayşe|1|1|1"});
}

// A continued child whose stored booking, agreement of the school year or
// guardians cannot be read is not taken for one without: its row is refused
// with the reason once, and nothing is doubled.
TEST_F(HalvikTest, AContinuedChildWhoseBookingOrAgreementCannotBeReadIsRefusedAndNotDoubled)
{
    const struct
    {
        const char *what, *table, *column, *why;
        int continued;
    } cases[] = {
        // A read refused as it is prepared stops its row alone.
        {"booking", "belegung", "belvon", "Die Buchungen des Kindes konnten nicht gelesen werden", 2},
        // A read broken off as it steps (its statement kept prepared) keeps the
        // whole run from
        // being stored: its rows are refused.
        {"agreement", "bbeleg", "gueltigvon",
         "Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden", 0},
        {"guardians", "erzber", "adrnr", "Die Bezugspersonen des Kindes konnten nicht gelesen werden", 0},
    };
    ASSERT_EQ(run()->ncreated, 3);
    const QStringList before = totals();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype told = prompter.messages().size();
        std::unique_ptr<diMBHalvik> again;
        {
            // The first read of the field is refused.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column, {.refused = 1});
            again = run();
            EXPECT_EQ(refused.refusals(), 1);
        }
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        EXPECT_EQ(again->ncontinued, c.continued);
        EXPECT_EQ(again->nrefused, 3 - c.continued);
        EXPECT_EQ(totals(), before);
        EXPECT_EQ(again->logLines().filter(QString::fromLatin1(c.why)).size(), 1)
            << again->logLines().join(u'\n').toStdString();
    }
}

// A row whose stored children or addresses of its postcode cannot be read is not taken for
// one of a new child or guardian: it is refused with the reason once, and nothing is doubled.
TEST_F(HalvikTest, ARowWhoseStoredChildrenOrAddressesCannotBeReadIsRefusedAndNotDoubled)
{
    // Lena stands from the first run; her sister Mia is new, and their mother is stored.
    const struct
    {
        const char *table, *child, *why;
    } cases[] = {
        {"kind", "Lena", "Die gespeicherten Kinder konnten nicht gelesen werden"},
        {"adressen", "Mia", "Die gespeicherten Adressen konnten nicht gelesen werden"},
    };
    ASSERT_EQ(run()->ncreated, 3);
    const QStringList before = totals();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME",
                           "EB1_VORNAME", "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT", "KLASSE"},
                          {"GS Nord", "Huber", c.child, "Frau", "Huber", "Eva", "Hauptstraße 5",
                           "86150 Augsburg", "4712", "45", "13:00", "3a"}});
        const qsizetype told = prompter.messages().size();
        std::unique_ptr<diMBHalvik> again;
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, "strasse");
            again = run();
        }
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        EXPECT_EQ(again->nrefused, 1);
        EXPECT_EQ(totals(), before);
        EXPECT_EQ(again->logLines().filter(QString::fromLatin1(c.why)).size(), 1)
            << again->logLines().join(u'\n').toStdString();
    }
}

TEST_F(HalvikTest, AColumnTheSheetLacksIsToldOnceAndReadsAsEmpty)
{
    // The sheet without the class and the debtor number: the rows are taken, the
    // fields stay empty, and the protocol names both columns once.
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME", "EB1_VORNAME",
                       "EB1_STRASSE", "EB1_ORT", "Betrag", "ZEIT"},
                      {"GS Nord", "Öztürk", "Şükrü", "Herr", "Öztürk", "Ömer", "Hauptstraße 5",
                       "86150 Augsburg", "45", "13:00"}});
    const auto imp = run();
    EXPECT_EQ(imp->ncreated, 1);
    const QStringList told = imp->logLines().filter(QStringLiteral("Der Datei"));
    EXPECT_EQ(told, QStringList{"Der Datei fehlen die Spalten DEB_NR, KLASSE; "
                                "sie werden leer gelesen.<br>"})
        << imp->logLines().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT k.vorname, b.klassebez FROM kind k "
                                  "JOIN belegung b ON b.kindnr = "
                                  "k.kindnr")),
              QStringList{"Şükrü|"});

    // The whole sheet names no lack.
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME", "EB1_VORNAME",
                       "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT", "KLASSE"},
                      {"GS Nord", "Öztürk", "Şükrü", "Herr", "Öztürk", "Ömer", "Hauptstraße 5",
                       "86150 Augsburg", "4711", "45", "13:00", "3a"}});
    EXPECT_TRUE(run()->logLines().filter(QStringLiteral("Der Datei")).isEmpty());
}

// Fee types that cannot be read are none to make anew: the run stops before its rows with that
// reason in one box, and nothing is written.
TEST_F(HalvikTest, ARunWhoseFeeTypesCannotBeReadStopsWithOneBoxAndMakesNone)
{
    ASSERT_EQ(run()->ncreated, 3);
    const QStringList before = totals();
    const qsizetype told = prompter.messages().size();
    diMBHalvik again;
    again.settings = diMBHalvik::storedSettings();
    {
        UnreadableColumn refused(session.sqlite().handle(), "beitrart", "bez");
        EXPECT_FALSE(again.import(file));
    }
    const QStringList shown = prompter.messages().mid(told);
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().contains(
        QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden")))
        << shown.first().toStdString();
    EXPECT_EQ(totals(), before);
}

} // namespace
