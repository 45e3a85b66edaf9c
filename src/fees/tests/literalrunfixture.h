#pragma once

// The small literal run of the fee exporters' tests: client 5 "T1" with its interface
// parameters (external id " 12", parameters "4711; KST9 ;X"), the system and group ini of the
// export settings as files of their own, a billing run whose fee cursor is filled row by row
// from the columns a row names (every other column its type's empty value, as the run writes
// them), and the helpers that read what an exporter wrote. Today is 20.03.2026, 14:05:09.
//
// The named month sets below each fill the cursor with the vouchers their golden files were
// written from; the tests that need other rows add their own over startRun().

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/mandef.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/jugendamtprovider.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace kita::test {

// The test client's context with ini stores that are real files.
class IniContext : public SimpleContext
{
public:
    explicit IniContext(const QString &folder)
    {
        m_group.cinifilename = folder + QStringLiteral("/group.ini");
        m_system.cinifilename = folder + QStringLiteral("/system.ini");
    }
    const IniProfile &ini(IniScope which) const override
    {
        return which == IniScope::System ? static_cast<const IniProfile &>(m_system) : m_group;
    }
    qint64 userNumber() const override { return m_userNumber; }
    qint64 m_userNumber = 0; // the logged-in user
    xprofile m_group{QStringLiteral("groupini")};
    xprofile m_system{QStringLiteral("sysini")};
};

class LiteralRunFixture : public ClientFixture
{
protected:
    // A row of the fee cursor: column -> value. A money column may be given as euro text, a
    // date column as 'yyyy-MM-dd'.
    using Row = QHash<QString, Value>;

    LiteralRunFixture()
        : ClientFixture(ClientSetup()
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables()
                            .today(QDate(2026, 3, 20)))
    {
        ictx.setToday(QDate(2026, 3, 20));
        ictx.setNow(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        ictx.setClient(QStringLiteral("T1"), 5);
        ictx.setPath(Folder::User, dir.path());
        ictx.setFolder(u't', dir.path());
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        exec("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id TEXT, extmanid TEXT, "
             "extmanpar TEXT, parentnr INTEGER, einrichtng TEXT, kname TEXT)");
        exec("INSERT INTO sys.sysman (mannr, id, extmanid, extmanpar, parentnr, einrichtng) VALUES (5, 'T1 "
             "', ' 12', "
             "'4711; KST9 ;X', 0, 'Kita Sonnenschein')");
        // The billing run reads the client's mandate reference pattern.
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
    }
    void TearDown() override
    {
        exporter.reset();
        run.reset();
        ClientFixture::TearDown();
    }

    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // An entry of the fee section of the export settings.
    void setting(const char *key, const Value &v)
    {
        iniSet(ictx.m_group, QStringLiteral("Beitrag"), QString::fromLatin1(key), v);
    }
    // The next voucher number the client's range gives.
    void nextVoucher(qint64 n)
    {
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QString::number(n), true);
    }
    static Money eur(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

    // The billing run and its empty fee cursor, once the fee types are in place (the run
    // reads them once).
    void startRun(const QDate &billingDay, const QDate &due)
    {
        run = std::make_unique<bocalcbbelege>();
        run->parameters.daktivdate = billingDay;
        run->parameters.dfaelligdate = due;
        ASSERT_TRUE(run->createbeitragscursor());
    }
    // Appends a row of the fee cursor: the columns named, every other its type's empty value.
    void row(const Row &values)
    {
        Row r;
        QHash<QString, QChar> types;
        for (const FieldDef &f : bocalcbbelege::beitragscursorfields()) {
            const QChar type = f.type.toUpper();
            types.insert(f.name.toLower(), type);
            r.insert(f.name.toLower(), type == u'C' || type == u'M'   ? Value(QString())
                                       : type == u'Y'                 ? Value(Money())
                                       : type == u'L'                 ? Value(false)
                                       : type == u'D' || type == u'T' ? Value()
                                                                      : Value(qint64(0)));
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QChar type = types.value(it.key());
            ASSERT_FALSE(type.isNull()) << "no column " << it.key().toStdString();
            if (type == u'Y' && it.value().isString()) {
                const std::optional<Money> euros = Money::parse(it.value().toString());
                ASSERT_TRUE(euros) << it.key().toStdString() << " " << it.value().toString().toStdString();
                r.insert(it.key(), Value(*euros));
            } else if (type == u'D' && it.value().isString())
                r.insert(it.key(), Value(QDate::fromString(it.value().toString(), Qt::ISODate)));
            else
                r.insert(it.key(), it.value());
        }
        ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBAB"), r)) << db().lastError().toStdString();
    }
    // The fee cursor's fee type made a column the engine computes from the voucher as each row
    // is stepped: while unreadable is set, the reading of voucher 2 stops there with an error,
    // as a reading cut off there does.
    static inline bool unreadable = false;
    void cutReadingAtVoucher2()
    {
        const auto feeTypeOf = [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            if (unreadable && sqlite3_value_int64(argv[0]) == 2)
                sqlite3_result_error(ctx, "row cannot be read", -1);
            else
                sqlite3_result_int64(ctx, 1);
        };
        ASSERT_EQ(sqlite3_create_function(session.sqlite().handle(), "feetypeof", 1,
                                          SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, feeTypeOf, nullptr,
                                          nullptr),
                  SQLITE_OK);
        const QString shape =
            db().selectValue(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE name = 'curbab'"))
                .toString();
        QString computed = shape;
        computed.replace(
            QRegularExpression(QStringLiteral("\"bartnr\" [A-Z]+")),
            QStringLiteral("\"bartnr\" INTEGER GENERATED ALWAYS AS (feetypeof(\"belegnr\")) VIRTUAL"));
        ASSERT_NE(computed, shape) << shape.toStdString();
        computed.replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TEMP TABLE"));
        QStringList columns;
        for (const FieldDef &f : bocalcbbelege::beitragscursorfields())
            if (f.name.toLower() != u"bartnr")
                columns << u'"' + f.name.toLower() + u'"';
        exec("ALTER TABLE temp.curbab RENAME TO curbab_read");
        ASSERT_TRUE(db().exec(computed)) << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.curbab (%1) SELECT %1 FROM temp.curbab_read")
                                  .arg(columns.join(u','))))
            << db().lastError().toStdString();
        exec("DROP TABLE temp.curbab_read");
    }
    // While one stands, the client's file refuses every statement that reads the fee cursor's
    // fee type: a reader of it cannot open it.
    struct FeeTypeUnreadable
    {
        explicit FeeTypeUnreadable(sqlite3 *db) : m_db(db)
        {
            sqlite3_set_authorizer(
                m_db,
                [](void *, int action, const char *table, const char *column, const char *, const char *) {
                    return action == SQLITE_READ && table && column && qstricmp(table, "curbab") == 0 &&
                                   qstricmp(column, "bartnr") == 0
                               ? SQLITE_DENY
                               : SQLITE_OK;
                },
                nullptr);
        }
        ~FeeTypeUnreadable() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
        FeeTypeUnreadable(const FeeTypeUnreadable &) = delete;
        FeeTypeUnreadable &operator=(const FeeTypeUnreadable &) = delete;
        sqlite3 *m_db;
    };

    // The row with the columns of more added or replaced.
    static Row with(Row r, const Row &more)
    {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }
    // The youth offices read, with the run's summed shares.
    void youthOffices(const QList<std::pair<qint64, const char *>> &shares)
    {
        run->oJA->setdaten();
        for (const auto &[janr, amount] : shares)
            run->oJA->addbetrag(eur(amount), janr);
    }
    // The exporter of the procedure on the run as run 17, its run done; tells the result.
    bool exportRun(const QString &key)
    {
        exporter = createBeitragsExport(beitragsExportClass(key));
        EXPECT_TRUE(exporter) << key.toStdString();
        if (!exporter)
            return false;
        exporter->ocalcbeitrag = run.get();
        exporter->nblaufnr = 17;
        return exporter->createexportfile();
    }
    // An exporter of class T on the run.
    template <class T> std::unique_ptr<T> exporterOf()
    {
        auto e = std::make_unique<T>();
        EXPECT_TRUE(e->Init());
        e->ocalcbeitrag = run.get();
        return e;
    }

    // The cash month, March 2026 (billing day 01.03.2026, voucher date 02.03.2026, due
    // 10.03.2026), for the cash and accounting exporters; the client's id is "T1":
    //   voucher | child (id)        | payer, pays by                  | positions
    //   1       | Sonne, Lea (4711) | Eva Sonne, Frau, PK 5001,       | Grundbeitrag (type 1, cost
    //           |                   |   direct debit, mandate 7       |   centre "4100/77") 100.00,
    //           |                   |   ("M-7", one-off, valid from   |   youth office 50.00
    //           |                   |   01.02.2024); second payer     | Mittagessen (type 2, "4200")
    //           |                   |   "Jugendwerk | Ost" (external, |   40.00, second payer 30.00
    //           |                   |   PK 6001, object 123, transfer)|
    //   2       | Berg, Max (4712)  | Dr. Tom Berg, Herrn, district   | Grundbeitrag 120.00
    //           |                   |   West, no PK number, transfer  | Erstattung (type 3,
    //           |                   |                                 |   "4100/77") -150.00: a credit
    //           |                   |                                 |   of 30.00
    // The youth office 1 "Amt für Jugend" (PK 8001, object 12, Amtsplatz 1, 93047 Regensburg)
    // takes the run's share of 50.00.
    void cashMonth()
    {
        ASSERT_TRUE(createUserTables(db()));
        exec("UPDATE sys.sysman SET id = 'T1' WHERE mannr = 5");
        exec("INSERT INTO main.beitrart (bartnr, bez, kostenst, status, mnr) VALUES (1, 'Grundbeitrag', "
             "'4100/77', 'A', 5), (2, 'Mittagessen', '4200', 'A', 5), (3, 'Erstattung', '4100/77', 'A', 5)");
        exec("INSERT INTO main.jugamt (janr, bez, strasse, plz, wohnort, fadnr, objnr, mnr) VALUES (1, 'Amt "
             "für Jugend', 'Amtsplatz 1', '93047', 'Regensburg', 8001, 12, 5)");
        exec("INSERT INTO main.smandat (smnr, referenz, art, gueltigab, mnr) VALUES (7, 'M-7', '1', "
             "'2024-02-01', 5)");
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 10));
        run->parameters.dbelegdate = QDate(2026, 3, 2);
        run->njahr = 2026;
        run->nmonat = 3;
        ASSERT_TRUE(run->obarten->setbartarray());
        run->oJA->ljaausgeben = true;
        youthOffices({{1, "50.00"}});
        const Row eva{{"belegnr", 1},
                      {"kindnr", 1},
                      {"kindid", 4711},
                      {"kindname", "Sonne, Lea"},
                      {"bjahr", 2026},
                      {"bmonat", 3},
                      {"janr", 1},
                      {"menge", "1"},
                      {"bznr", 10},
                      {"bzname", "Eva Sonne"},
                      {"bzanrede", "Frau"},
                      {"bznname", "Sonne"},
                      {"bzvorname", "Eva"},
                      {"bzstrasse", "Hauptstr. 1"},
                      {"bzplz", "93047"},
                      {"bzwohnort", "Regensburg"},
                      {"bztelefon", "0941 1"},
                      {"bzemail", "eva@example.org"},
                      {"bziban", "DE02750500000000000001"},
                      {"bzbic", "BYLADEM1RBG"},
                      {"bzsmnr", 7},
                      {"bzzahlart", "L"},
                      {"bzfadnr", 5001},
                      {"abznr", 11},
                      {"abzname", "Jugendwerk | Ost"},
                      {"abzstrasse", "Ring 2"},
                      {"abzplz", "93053"},
                      {"abzwohnort", "Regensburg"},
                      {"abzext", true},
                      {"abzzahlart", "U"},
                      {"abzfadnr", 6001},
                      {"abzobjnr", 123}};
        row(with(eva, {{"bsetnr", 1},
                       {"bartnr", 1},
                       {"text", "Grundbeitrag"},
                       {"betragbz", "100.00"},
                       {"betragabz", "0"},
                       {"betragja", "50.00"}}));
        row(with(eva, {{"bsetnr", 2},
                       {"bartnr", 2},
                       {"text", "Mittagessen"},
                       {"betragbz", "40.00"},
                       {"betragabz", "30.00"},
                       {"betragja", "0"}}));
        const Row tom{{"belegnr", 2},
                      {"kindnr", 2},
                      {"kindid", 4712},
                      {"kindname", "Berg, Max"},
                      {"bjahr", 2026},
                      {"bmonat", 3},
                      {"menge", "1"},
                      {"bznr", 20},
                      {"bzname", "Tom Berg"},
                      {"bzanrede", "Herrn"},
                      {"bztitel", "Dr."},
                      {"bznname", "Berg"},
                      {"bzvorname", "Tom"},
                      {"bzortteil", "West"},
                      {"bzstrasse", "Weg 3"},
                      {"bzplz", "93049"},
                      {"bzwohnort", "Regensburg"},
                      {"bzzahlart", "U"}};
        row(with(tom, {{"bsetnr", 1}, {"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "120.00"}}));
        row(with(tom, {{"bsetnr", 2}, {"bartnr", 3}, {"text", "Erstattung"}, {"betragbz", "-150.00"}}));
    }

    // The small month, March 2025 (billing day 01.03.2025, due 15.03.2025), for the exporters
    // that write debtors and bookings; they write to the folder "export", their log to "tmp",
    // with the file number 7 and the debtor numbers as the payers have them. Names and texts
    // carry "&", umlauts and characters outside Latin-1:
    //   voucher | child (id)     | payer, pays by                      | positions (bpnr)
    //   1       | Sonne, Lea (7) | "Eva & Jörg Sonne", Familie, PK     | 1 Grundbeitrag (type 1, cost
    //           |                |   5001, direct debit (mandate "M-3" |   centre "4100/200/4110")
    //           |                |   since 01.01.2024, Sparkasse);     |   100.00, second payer 40.00
    //           |                |   second payer "Jugendwerk Ost"     | 2 Erstattung „Bio“ € (type 2,
    //           |                |   (external, PK 6001, transfer Ü)   |   "4200") -30.00
    //   2       | Berg, Max (8)  | Thomas Bergmann-Rosenthal, Herr,    | 3 Grundbeitrag 50.00
    //           |                |   PK 5002, transfer Ü               | 4 Erstattung -50.00: nets 0
    void smallMonth()
    {
        exec("INSERT INTO beitrart (bartnr, bez, kostenst) VALUES (1, 'Grundbeitrag', '4100/200/4110'), "
             "(2, 'Erstattung', '4200')");
        ictx.setOption(QStringLiteral("lsepazv"), true);
        m_out = dir.path() + QStringLiteral("/export");
        ictx.setPath(Folder::Tmp, tmp());
        QDir().mkpath(out());
        QDir().mkpath(tmp());
        setting("DebitorNummernVergeben", Value(false));
        setting("Dateinummer", Value(qint64(7)));
        startRun(QDate(2025, 3, 1), QDate(2025, 3, 15));
        const Row eva{{"belegnr", 1},
                      {"kindnr", 1},
                      {"kindid", 7},
                      {"kindname", "Sonne, Lea"},
                      {"kiname", "Sonne"},
                      {"kivorname", "Lea"},
                      {"bjahr", 2025},
                      {"bmonat", 3},
                      {"menge", "1.00"},
                      {"bznr", 10},
                      {"bzname", "Eva & Jörg Sonne"},
                      {"bzanrede", "Familie"},
                      {"bznname", "Sonne"},
                      {"bzvorname", "Eva"},
                      {"bzstrasse", "Hauptstraße 12a"},
                      {"bzplz", "93047"},
                      {"bzwohnort", "Regensburg"},
                      {"bztelefon", "0941 1"},
                      {"bzbankname", "Sparkasse"},
                      {"bziban", "DE02750500000000000001"},
                      {"bzbic", "BYLADEM1RBG"},
                      {"bzzahlart", "L"},
                      {"bzfadnr", 5001},
                      {"bzafadnr", 5001},
                      {"bzmdref", "M-3"},
                      {"bzmdseit", "2024-01-01"},
                      {"bzkontoinh", "Eva Sonne"},
                      {"bzemail", "eva@example.org"},
                      {"abznr", 11},
                      {"abzname", "Jugendwerk Ost"},
                      {"abzext", true},
                      {"abzfadnr", 6001},
                      {"abzzahlart", "Ü"},
                      {"abzstrasse", "Ring 2"},
                      {"abzplz", "93053"},
                      {"abzwohnort", "Regensburg"}};
        const Row thomas{{"belegnr", 2},
                         {"kindnr", 2},
                         {"kindid", 8},
                         {"kindname", "Berg, Max"},
                         {"kiname", "Berg"},
                         {"kivorname", "Max"},
                         {"bjahr", 2025},
                         {"bmonat", 3},
                         {"menge", "1.00"},
                         {"bznr", 20},
                         {"bzname", "Thomas Bergmann-Rosenthal"},
                         {"bzanrede", "Herr"},
                         {"bznname", "Bergmann-Rosenthal"},
                         {"bzvorname", "Thomas"},
                         {"bzstrasse", "Weg 3"},
                         {"bzplz", "93049"},
                         {"bzwohnort", "Regensburg"},
                         {"bzzahlart", "Ü"},
                         {"bzfadnr", 5002},
                         {"bzafadnr", 5002}};
        const auto position = [](int bpnr, int bartnr, const char *text, const char *bz, const char *abz) {
            return Row{{"bpnr", bpnr},  {"bsetnr", bpnr}, {"bartnr", bartnr}, {"text", text},
                       {"ebetrag", bz}, {"betragbz", bz}, {"betragabz", abz}};
        };
        row(with(eva, position(1, 1, "Grundbeitrag", "100.00", "40.00")));
        row(with(eva, position(2, 2, "Erstattung „Bio“ €", "-30.00", "0")));
        row(with(thomas, position(3, 1, "Grundbeitrag", "50.00", "0")));
        row(with(thomas, position(4, 2, "Erstattung", "-50.00", "0")));
    }

    // The ledger run of July 2024 (billing day 01.07.2024, due 15.07.2024) for the exporters
    // to accounting systems: the accounting client number 12 and the parameters 4711 (cost
    // centre), KST9 (youth-office account), 1360 (direct-debit clearing account) and 77 (cost
    // unit), the fee types 301 Betreuung "4000/10", 302 Essen "4100" and 303 Ausflug
    // "4000/10/4900", the youth office 1 with debtor number 20000 and the mandate 201
    // "M-2024-1" (recurring, valid from 15.01.2024); its cursor is empty until ledgerMonth()
    // or a test fills it. The export path is the test folder.
    void ledgerRun()
    {
        exec("UPDATE sys.sysman SET extmanpar = '4711;KST9;1360;77' WHERE mannr = 5");
        exec("INSERT INTO beitrart (bartnr, bez, kostenst) VALUES (301, 'Betreuung', '4000/10'), "
             "(302, 'Essen', '4100'), (303, 'Ausflug', '4000/10/4900')");
        exec("INSERT INTO jugamt (janr, bez, fadnr) VALUES (1, 'Jugendamt Musterstadt', 20000)");
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO smandat (smnr, adrnr, kindnr, referenz, gueltigab, gueltig, art, iban, bic, "
                "anldat) VALUES (201, 11, 1, 'M-2024-1', ?, 1, 'W', 'DE02120300000000202051', "
                "'BYLADEM1001', ?)"),
            {Value(QDate(2024, 1, 15)), Value(QDateTime(QDate(2024, 1, 10), QTime(9, 0)))}))
            << db().lastError().toStdString();
        setting("DebitorNummernVergeben", Value(QStringLiteral("0")));
        setting("BVExportPfad", Value(dir.path()));
        startRun(QDate(2024, 7, 1), QDate(2024, 7, 15));
        run->obarten->setbartarray();
        run->oJA->ljaausgeben = true;
    }
    // A position of the first payer on voucher belegnr of the ledger run.
    static Row pos(qint64 belegnr, qint64 bartnr, const char *text, const char *amount)
    {
        return {{"belegnr", belegnr}, {"bartnr", bartnr}, {"text", text}, {"menge", "1"},
                {"betragbz", amount}, {"bjahr", 2024},    {"bmonat", 7}};
    }
    // A first payer of the ledger run, with its child.
    static Row payer(qint64 fadnr, const char *nname, const char *vorname, const char *zahlart, qint64 kindnr,
                     const char *kindname)
    {
        return {{"bznr", 10 + kindnr},
                {"bzfadnr", fadnr},
                {"bznname", nname},
                {"bzvorname", vorname},
                {"bzname", QString::fromUtf8(vorname) + u' ' + QString::fromUtf8(nname)},
                {"bzzahlart", zahlart},
                {"bzanrede", "Frau"},
                {"bzstrasse", "Hauptstr. 1"},
                {"bzlkz", "D"},
                {"bzplz", "80331"},
                {"bzwohnort", "München"},
                {"kindnr", kindnr},
                {"kindname", kindname}};
    }
    // The ledger month, the vouchers of the ledger run (payer fadnr in brackets):
    //   voucher | child     | payer, pays by                        | positions (type)
    //   1       | Lea Sonne | Eva Sonne (10001), direct debit,      | Betreuung (301) 100.00
    //           |           |   mandate 201, account holder Eva     | Essen (302) 12.50
    //   2       | Max Meier | Paul Meier; "Pit" (10002), transfer Ü;| Betreuung (301) 100.00, youth
    //           |           |   second payer Oma Meier (10003,      |   office 1 50.00
    //           |           |   external, B, country A)             | Ausflug (303) -30.00, second
    //           |           |                                       |   payer 40.00
    //   3       | Tom Zürn  | Ute Zürn (10004), direct debit        | Betreuung (301) 50.00
    //           |           |                                       | Rückzahlung (303) -50.00
    // The first a direct-debit payer with a mandate and two positions; the second a transfer
    // payer with a separator and quotes in the name, a credit, an external second payer and
    // the youth office's share; the third a payer whose positions cancel out.
    void ledgerMonth()
    {
        const Row lea =
            with(payer(10001, "Sonne", "Eva", "L", 1, "Lea Sonne"), {{"bzsmnr", 201},
                                                                     {"bziban", "DE02120300000000202051"},
                                                                     {"bzbic", "BYLADEM1001"},
                                                                     {"bzkontoinh", "Eva Sonne"}});
        row(with(pos(1, 301, "Betreuung", "100.00"), lea));
        row(with(pos(1, 302, "Essen", "12.50"), lea));
        const Row max =
            with(payer(10002, "Meier; \"Pit\"", "Paul", "Ü", 2, "Max Meier"), {{"abznr", 99},
                                                                               {"abzfadnr", 10003},
                                                                               {"abzname", "Oma Meier"},
                                                                               {"abznname", "Meier"},
                                                                               {"abzvorname", "Oma"},
                                                                               {"abzext", true},
                                                                               {"abzzahlart", "B"},
                                                                               {"abzlkz", "A"},
                                                                               {"janr", 1}});
        row(with(pos(2, 301, "Betreuung", "100.00"), with(max, {{"betragja", "50.00"}})));
        row(with(pos(2, 303, "Ausflug", "-30.00"), with(max, {{"betragabz", "40.00"}})));
        const Row tom = payer(10004, "Zürn", "Ute", "L", 3, "Tom Zürn");
        row(with(pos(3, 301, "Betreuung", "50.00"), tom));
        row(with(pos(3, 303, "Rückzahlung", "-50.00"), tom));
    }

    // The client of the three vouchers: the fee types 1 Grundbeitrag (GB, account text
    // "44/200/P1") and 2 Essensgeld (ES, "081"), the youth office 1 "Amt für Jugend" (debtor
    // number 9001, address 300) and the addresses 10 Sonne (external number 1001), 20 Berg
    // (1002) and 11 "Jugendwerk Ost" ("Jugendwerk Ost e.V.", 2001).
    void threeVoucherClient()
    {
        exec("INSERT INTO main.beitrart (bartnr, bez, kurzbez, id, kostenst, text, status, barttyp, mnr) "
             "VALUES (1, 'Grundbeitrag', 'GB', 'G1', '44/200/P1', '', '', 'GB', 5), "
             "(2, 'Essensgeld', 'ES', 'E1', '081', '', '', 'ES', 5)");
        exec("INSERT INTO main.jugamt (janr, name, bez, adrnr, fadnr, mnr) VALUES (1, 'Amt für Jugend', "
             "'Amt für Jugend', 300, 9001, 5)");
        exec("INSERT INTO main.adressen (adrnr, name, einrichtng, extadrnr, mnr) VALUES (10, 'Sonne', '', "
             "1001, 5), (20, 'Berg', '', 1002, 5), (11, 'Jugendwerk Ost', 'Jugendwerk Ost e.V.', 2001, 5)");
    }
    // The three vouchers, a run of March 2026 (billing day 01.03.2026, due 15.03.2026) that
    // gives the youth offices' shares, filled anew on each call:
    //   voucher | group | child      | payer (debtor number), pays by      | positions (type)
    //   1       | 101   | Sonne, Lea | Eva Sonne (1001), Frau, direct      | Grundbeitrag (1) 100.00,
    //           |       |            |   debit, mandate "M-1" since        |   youth office 1 50.00
    //           |       |            |   01.01.2024, Sparkasse             | Essen (2) 40.00
    //   2       | 102   | Berg, Max  | Tom Berg (1002), Herrn, first name  | Grundbeitrag (1) 120.00
    //           |       |            |   "Tom;", transfer; second payer    | Erstattung (2) -150.00
    //           |       |            |   "Jugendwerk Ost" (2001, external, | Essen (2), second payer
    //           |       |            |   transfer)                         |   25.00
    //   3       | 103   | Sonne, Tim | Eva Sonne as on voucher 1           | Grundbeitrag (1) 20.00
    //           |       |            |                                     | Erstattung (2) -20.00
    // Max's voucher is a credit; Tim's positions cancel out; Lea and Tim have the same first
    // payer and debtor number.
    void threeVouchers()
    {
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
        run->oJA->ljaausgeben = true;
        const Row eva{{"bznr", 10},
                      {"bzfadnr", 1001},
                      {"bzafadnr", 1001},
                      {"bzanrede", "Frau"},
                      {"bznname", "Sonne"},
                      {"bzvorname", "Eva"},
                      {"bzname", "Eva Sonne"},
                      {"bzbankname", "Sparkasse"},
                      {"bzkontoinh", "Eva Sonne"},
                      {"bziban", "DE02750500000000000001"},
                      {"bzbic", "BYLADEM1RBG"},
                      {"bzsmnr", 0},
                      {"bzmdref", "M-1"},
                      {"bzmdseit", "2024-01-01"},
                      {"bzstrasse", "Hauptstr. 1"},
                      {"bzplz", "93047"},
                      {"bzwohnort", "Regensburg"},
                      {"bztelefon", "0941 1"},
                      {"bzzahlart", "L"},
                      {"bjahr", 2026},
                      {"bmonat", 3}};
        const Row lea = with(eva, {{"belegnr", 1},
                                   {"bgnr", 101},
                                   {"kindnr", 1},
                                   {"kindname", "Sonne, Lea"},
                                   {"kiname", "Sonne"},
                                   {"kivorname", "Lea"},
                                   {"janr", 1}});
        const Row tim = with(eva, {{"belegnr", 3},
                                   {"bgnr", 103},
                                   {"kindnr", 3},
                                   {"kindname", "Sonne, Tim"},
                                   {"kiname", "Sonne"},
                                   {"kivorname", "Tim"}});
        const Row max{{"belegnr", 2},
                      {"bgnr", 102},
                      {"kindnr", 2},
                      {"kindname", "Berg, Max"},
                      {"kiname", "Berg"},
                      {"kivorname", "Max"},
                      {"bjahr", 2026},
                      {"bmonat", 3},
                      {"bznr", 20},
                      {"bzfadnr", 1002},
                      {"bzafadnr", 1002},
                      {"bzanrede", "Herrn"},
                      {"bznname", "Berg"},
                      {"bzvorname", "Tom;"},
                      {"bzname", "Tom Berg"},
                      {"bzstrasse", "Weg 3"},
                      {"bzplz", "93049"},
                      {"bzwohnort", "Regensburg"},
                      {"bzzahlart", "U"},
                      {"abznr", 11},
                      {"abzfadnr", 2001},
                      {"abzafadnr", 2001},
                      {"abznname", "Jugendwerk Ost"},
                      {"abzname", "Jugendwerk Ost"},
                      {"abzstrasse", "Ring 2"},
                      {"abzplz", "93053"},
                      {"abzwohnort", "Regensburg"},
                      {"abzzahlart", "U"},
                      {"abzext", true}};
        row(with(lea,
                 {{"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "100.0"}, {"betragja", "50.0"}}));
        row(with(lea, {{"bartnr", 2}, {"text", "Essen"}, {"betragbz", "40.0"}}));
        row(with(max, {{"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "120.0"}}));
        row(with(max, {{"bartnr", 2}, {"text", "Erstattung"}, {"betragbz", "-150.0"}}));
        row(with(max, {{"bartnr", 2}, {"text", "Essen"}, {"betragabz", "25.0"}}));
        row(with(tim, {{"bartnr", 1}, {"text", "Grundbeitrag"}, {"betragbz", "20.0"}}));
        row(with(tim, {{"bartnr", 2}, {"text", "Erstattung"}, {"betragbz", "-20.0"}}));
    }

    // The folder the exporters write to, a file there (or at an absolute path) and its files.
    QString out() const { return m_out.isEmpty() ? dir.path() : m_out; }
    QString tmp() const { return dir.path() + QStringLiteral("/tmp"); }
    QByteArray file(const QString &name) const
    {
        QFile f(QDir(out()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(out()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    static QByteArray golden(const QString &name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // Byte for byte, naming the first line that differs.
    static void expectSame(const QByteArray &written, const QByteArray &expected)
    {
        const QList<QByteArray> a = written.split('\n'), b = expected.split('\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray x = i < a.size() ? a.at(i) : QByteArray(),
                             y = i < b.size() ? b.at(i) : QByteArray();
            if (x != y) {
                ADD_FAILURE() << "line " << i + 1 << "\n written: " << x.toStdString()
                              << "\n expected: " << y.toStdString();
                return;
            }
        }
    }
    // The lines of a file without their CR LF; a line that does not end so fails.
    static QStringList lines(const QByteArray &bytes)
    {
        QStringList out;
        const QList<QByteArray> parts = bytes.split('\n');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            EXPECT_TRUE(parts.at(i).endsWith('\r')) << "line " << i + 1;
            out << QString::fromLatin1(parts.at(i).chopped(parts.at(i).endsWith('\r') ? 1 : 0));
        }
        EXPECT_TRUE(parts.last().isEmpty()) << "no line end at the end of the file";
        return out;
    }

    IniContext ictx{dir.path()};
    ScopedAppContext scopedIni{&ictx};
    std::unique_ptr<bocalcbbelege> run;
    std::unique_ptr<bobeitragsexport> exporter;
    QString m_out;
};

} // namespace kita::test
