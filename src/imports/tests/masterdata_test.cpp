// Master data written from a client of one installation and read into an empty client
// of another arrive whole, with fee types and schemes linked under their new keys;
// reading the same files again asks the reconciliation questions and adds nothing.

#include "data/sqliteconnection.h"
#include "imports/hooks.h"
#include "imports/masterdata.h"
#include "support/backupfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

using namespace kita;
using namespace kita::test;

namespace {

class MasterDataTransfer : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ASSERT_TRUE(openClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Quelle")));
        QDir().mkpath(folder());
    }
    QString folder() const { return dir.path() + QStringLiteral("/transfer"); }
    Value one(const QString &sql, const Params &p = {}) { return session.connection().selectValue(sql, p); }
    QString rows(const QString &sql)
    {
        return one(QStringLiteral("SELECT group_concat(x, ',') FROM (") + sql + u')').toString();
    }
    void exec(const char *sql, const Params &p = {})
    {
        ASSERT_TRUE(session.connection().exec(QString::fromUtf8(sql), p))
            << sql << " " << session.connection().lastError().toStdString();
    }
    QString file(const char *name)
    {
        QFile f(folder() + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // The client's carrier columns are not in the test installation's client table.
    void carrierColumn() { exec("ALTER TABLE sys.sysman ADD COLUMN trname CHAR(60)"); }

    Installation second{dir.path() + QStringLiteral("/zweite")};
    QStringList asked;
};

const QStringList kAll = {QStringLiteral("tr"), QStringLiteral("az"), QStringLiteral("bz"),
                          QStringLiteral("ba"), QStringLiteral("bs"), QStringLiteral("ge"),
                          QStringLiteral("ja"), QStringLiteral("mm")};

TEST_F(MasterDataTransfer, ArriveWholeInAnotherInstallationAndAreNotAddedTwice)
{
    carrierColumn();
    exec("UPDATE sys.sysman SET trname = 'Träger e.V.' WHERE mannr = 1");
    exec("INSERT INTO adressen (adrnr, mnr, name, fname, wohnort, arzt, bzahler, bemerkung) VALUES "
         "(11, 1, 'Huber', 'Dr. Huber', 'Passau', 1, 0, ?), (12, 1, 'Amt', 'Sozialamt', 'Passau', 0, 1, ''), "
         "(13, 1, 'Kind', 'Mutter Kind', 'Passau', 0, 0, '')",
         {Value(QStringLiteral("Praxis\nim Hof"))});
    exec("INSERT INTO beitrart (bartnr, mnr, bez) VALUES (7, 1, 'Betreuung'), (9, 1, 'Spielgeld')");
    // Amounts are stored in ten-thousandths.
    exec("INSERT INTO bartbetr (idnr, bartnr, mnr, betrag, gueltigvon) VALUES (1, 7, 1, 1500000, ?), "
         "(2, 9, 1, 50000, ?)",
         {Value(QDate(2024, 9, 1)), Value(QDate(2024, 9, 1))});
    exec("INSERT INTO beitrsma (bsmanr, mnr, bez, bartnr1, bartnr2) VALUES (3, 1, 'Standard', 7, 9)");
    exec("INSERT INTO bvorlage (idnr, bsmanr, mnr, bez, bartnr1) VALUES (1, 3, 1, 'Vorlage', 9)");
    exec("INSERT INTO gemeinde (gemnr, mnr, bez, name) VALUES (4, 1, 'Passau', 'Stadt Passau')");
    exec("INSERT INTO jugamt (janr, mnr, bez, adrnr) VALUES (2, 1, 'JA Passau', 11)");
    exec("INSERT INTO merkmal (bez, mnr) VALUES ('Allergie', 1)");
    ASSERT_TRUE(exportMasterData(folder(), kAll));

    // The layout the other side reads line by line.
    EXPECT_TRUE(file("bartbetr.xml").contains(QStringLiteral("<BETRAG>      150,00</BETRAG>")))
        << file("bartbetr.xml").toStdString();
    EXPECT_TRUE(file("bartbetr.xml").contains(QStringLiteral("<GUELTIGVON>01.09.2024</GUELTIGVON>")));
    EXPECT_TRUE(file("aerzte.xml").contains(QStringLiteral("Praxis\\nim Hof")));
    EXPECT_FALSE(file("aerzte.xml").contains(QStringLiteral("Sozialamt")));
    EXPECT_TRUE(file("bzahler.xml").contains(QStringLiteral("Sozialamt")));
    EXPECT_FALSE(file("bzahler.xml").contains(QStringLiteral("Mutter")));
    EXPECT_TRUE(file("traeger.xml").startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(file("traeger.xml").contains(QStringLiteral("<MANDANTEN>")));
    // A kind without records writes no file.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/schule.xml")));

    // An empty client of the second installation, whose keys the first one used already.
    session.close();
    ASSERT_TRUE(second.addClient(5, QStringLiteral("NEU"), QStringLiteral("Kita Neu")));
    ctx.setClient(QStringLiteral("NEU"), 5);
    ASSERT_TRUE(session.open(second.clientDir(QStringLiteral("NEU")), second.systemDir()));
    carrierColumn();
    exec("INSERT INTO beitrart (bartnr, mnr, bez) VALUES (7, 5, 'Fremd')");
    exec("DELETE FROM beitrart");
    // New entries where the client has none of that name, else the one it has.
    // Every question waits for the user while the client's data stay free for the saves of
    // other workstations: another connection gets the write lock at once.
    SqliteConnection workstation;
    ASSERT_TRUE(workstation.open(second.clientDir(QStringLiteral("NEU")) + QStringLiteral("/DIDI.db")));
    sqlite3_busy_timeout(workstation.handle(), 0);
    QStringList locked;
    importsHooks().masterDataReconciler = [&, this](const ReconcileRequest &r) {
        asked << r.caption + u':' + r.columns.value(1).value;
        if (sqlite3_exec(workstation.handle(), "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            locked << r.columns.value(1).value;
            sqlite3_exec(workstation.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const QString name = r.columns.value(1).value;
        QString sql = QStringLiteral("SELECT ") + r.columns.value(0).field + QStringLiteral(" FROM ") +
                      r.table + QStringLiteral(" WHERE trim(") + r.columns.value(1).field +
                      QStringLiteral(") = ?");
        const Value key = one(sql, {Value(name)});
        return key.isNull() ? QStringLiteral("1;") : QStringLiteral("0;") + key.toString();
    };
    MasterDataResult r = importMasterData(folder(), kAll);
    EXPECT_EQ(r.failed, 0) << r.firstError.toStdString();
    EXPECT_EQ(locked, QStringList()) << "asked while the run held the write lock";
    EXPECT_EQ(one("SELECT trname FROM sys.sysman WHERE mannr = 5").toString().trimmed(), u"Träger e.V.");
    EXPECT_EQ(one("SELECT einrichtng FROM sys.sysman WHERE mannr = 5").toString().trimmed(), u"Kita Neu");
    EXPECT_EQ(rows("SELECT fname || '/' || arzt || '/' || mnr AS x FROM adressen ORDER BY fname"),
              QStringLiteral("Dr. Huber/1/5,Sozialamt/0/5"));
    EXPECT_EQ(
        one("SELECT bemerkung FROM adressen WHERE arzt = 1").toString().split(QRegularExpression("[\r\n]+")),
        (QStringList{"Praxis", "im Hof"}));
    const qint64 care = one("SELECT bartnr FROM beitrart WHERE bez = 'Betreuung'").toInt();
    const qint64 play = one("SELECT bartnr FROM beitrart WHERE bez = 'Spielgeld'").toInt();
    EXPECT_NE(care, 7);
    EXPECT_EQ(rows("SELECT bartnr || '/' || betrag AS x FROM bartbetr ORDER BY betrag"),
              QStringLiteral("%1/50000,%2/1500000").arg(play).arg(care));
    EXPECT_EQ(rows("SELECT bez || '/' || bartnr1 || '/' || bartnr2 AS x FROM beitrsma"),
              QStringLiteral("Standard/%1/%2").arg(care).arg(play));
    const qint64 scheme = one("SELECT bsmanr FROM beitrsma").toInt();
    EXPECT_EQ(rows("SELECT bsmanr || '/' || bartnr1 AS x FROM bvorlage"),
              QStringLiteral("%1/%2").arg(scheme).arg(play));
    EXPECT_EQ(rows("SELECT bez || '/' || adrnr AS x FROM jugamt"), QStringLiteral("JA Passau/0"));
    EXPECT_EQ(rows("SELECT bez AS x FROM gemeinde"), QStringLiteral("Passau"));
    EXPECT_EQ(rows("SELECT bez AS x FROM merkmal"), QStringLiteral("Allergie"));

    // Again: every entry is asked for and found; nothing comes twice.
    const QString before =
        rows("SELECT count(*) AS x FROM adressen UNION ALL SELECT count(*) FROM beitrart "
             "UNION ALL SELECT count(*) FROM bartbetr UNION ALL SELECT count(*) FROM beitrsma "
             "UNION ALL SELECT count(*) FROM bvorlage UNION ALL SELECT count(*) FROM gemeinde "
             "UNION ALL SELECT count(*) FROM jugamt UNION ALL SELECT count(*) FROM merkmal");
    asked.clear();
    r = importMasterData(folder(), kAll);
    EXPECT_EQ(r.failed, 0) << r.firstError.toStdString();
    EXPECT_EQ(r.added, 1); // the carrier data only
    EXPECT_EQ(asked, (QStringList{"Ärzte:Dr. Huber", "Externe Beitragszahler:Sozialamt",
                                  "Beitragsarten:Betreuung", "Beitragsarten:Spielgeld",
                                  "Beitragsschemen:Standard", "Gemeinden:Passau", "Jugendämter:JA Passau"}));
    EXPECT_EQ(rows("SELECT count(*) AS x FROM adressen UNION ALL SELECT count(*) FROM beitrart "
                   "UNION ALL SELECT count(*) FROM bartbetr UNION ALL SELECT count(*) FROM beitrsma "
                   "UNION ALL SELECT count(*) FROM bvorlage UNION ALL SELECT count(*) FROM gemeinde "
                   "UNION ALL SELECT count(*) FROM jugamt UNION ALL SELECT count(*) FROM merkmal"),
              before);
    importsHooks().masterDataReconciler = nullptr;
}

// An attribute read is the client's own when their names are alike trimmed and case folded,
// Turkish "ı" for the "I" of capitals, its marks kept: "Bären" is not the client's "Baren".
TEST_F(MasterDataTransfer, AnAttributeOfTheClientsNameInOtherCaseIsNotAddedAgain)
{
    const struct
    {
        const char *stored, *read;
        bool added;
    } cases[] = {
        {" allergie ", "Allergie", false},         {"ÄRZTLICHES ATTEST", "ärztliches Attest", false},
        {"Yıldız-Gruppe", "YILDIZ-GRUPPE", false}, // the file is written in Windows-1252
        {"ılık süt", "ILIK SÜT", false},           {"Baren", "Bären", true},
    };
    QList<SetFields> records;
    QStringList expected;
    for (const auto &c : cases) {
        exec("INSERT INTO merkmal (bez, mnr) VALUES (?, 1)", {Value(QString::fromUtf8(c.stored))});
        records.append({{QStringLiteral("BEZ"), QString::fromUtf8(c.read)}});
        expected << QString::fromUtf8(c.stored);
        if (c.added)
            expected << QString::fromUtf8(c.read);
    }
    writeSetFile(folder(), "merkmal.xml", "MERKMALE", "MERKMAL", records);
    const MasterDataResult r = importMasterData(folder(), {QStringLiteral("mm")});
    EXPECT_EQ(r.failed, 0) << r.firstError.toStdString();
    QueryResult rows;
    ASSERT_TRUE(session.connection().query(QStringLiteral("SELECT bez FROM merkmal"), {}, rows));
    QStringList stored;
    for (const auto &row : rows.rows)
        stored << row.at(0).toString();
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

// The answers given before the run are taken by the record they were given for: a fee type
// added to the file while a question stands open neither takes another's answer nor passes
// its own on to the next record.
TEST_F(MasterDataTransfer, AnswersFollowTheirRecordWhenOneIsAddedBetweenThePasses)
{
    exec("INSERT INTO beitrart (bartnr, mnr, bez) VALUES (30, 1, 'Essen')");
    writeSetFile(folder(), "beitrart.xml", "BEITRAGSARTEN", "BEITRART",
                 {{{"BARTNR", "7"}, {"BEZ", "Essen"}}, {{"BARTNR", "9"}, {"BEZ", "Betreuung"}}});
    const QHash<QString, QString> answers = {
        {QStringLiteral("Essen"), QStringLiteral("0;30")},
        {QStringLiteral("Betreuung"), QStringLiteral("1;9       Betreuung neu")}};
    bool added = false;
    importsHooks().masterDataReconciler = [&, this](const ReconcileRequest &r) {
        asked << r.columns.value(1).value;
        if (!added) {
            added = true;
            writeSetFile(folder(), "beitrart.xml", "BEITRAGSARTEN", "BEITRART",
                         {{{"BARTNR", "5"}, {"BEZ", "Spiel"}},
                          {{"BARTNR", "7"}, {"BEZ", "Essen"}},
                          {{"BARTNR", "9"}, {"BEZ", "Betreuung"}}});
        }
        return answers.value(r.columns.value(1).value);
    };
    const MasterDataResult r = importMasterData(folder(), {QStringLiteral("ba")});
    importsHooks().masterDataReconciler = nullptr;
    EXPECT_EQ(r.failed, 0) << r.firstError.toStdString();
    EXPECT_EQ(asked, (QStringList{"Essen", "Betreuung"}));
    EXPECT_EQ(rows("SELECT bez || '/' || bartnr AS x FROM beitrart WHERE bartnr = 30"),
              QStringLiteral("Essen/30"));
    EXPECT_EQ(rows("SELECT bez AS x FROM beitrart ORDER BY bez"),
              QStringLiteral("Betreuung neu,Essen,Spiel"));
}

} // namespace
