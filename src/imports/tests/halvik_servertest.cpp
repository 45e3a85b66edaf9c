// The operator's midday-care sheet on either store: the fee types, the school's client area
// and the child's booking and agreement are written into the active client, and a second
// run, also one with the names in capitals, continues the child without adding a record.
#include "app/xprofile.h"
#include "data/clientschema.h"
#include "imports/halvik.h"
#include "imports/tests/childtemplate.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"
#include "users/xuser.h"

namespace kita::test {
namespace {

// The two system tables must stay in front: SetUp and written() skip them with mid(2) and treat
// the rest as the client's own tables. A table added further down is created on SQLite and counted
// without more code.
const QStringList kTables = {
    QStringLiteral("sysman"),   QStringLiteral("sysmgm"),   QStringLiteral("kind"),
    QStringLiteral("adressen"), QStringLiteral("erzber"),   QStringLiteral("belegung"),
    QStringLiteral("gruki"),    QStringLiteral("gruppe"),   QStringLiteral("gemeinde"),
    QStringLiteral("beitrart"), QStringLiteral("bartbetr"), QStringLiteral("bbeleg"),
    QStringLiteral("bpos")};

class HalvikOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // Registration comes first because the catalogue lookups below dereference the table they
        // get by name.
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal assertion or a skip in the base SetUp only leaves that function, so it has to be
        // asked for here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // On the server the tables are those named by serverTables(); for SQLite they are created
        // here.
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables.mid(2))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            setBoMultipleDatabases(false);
        }
        currentUser() = xuser();
        // The client has number 5 and no parent. The area the import makes for the school hangs
        // below it, which is why written() looks for parentnr = 5.
        const QString client = QStringLiteral("5, 'K05', 'Sonne', 'Kita Sonne', 0");
        const QString columns = QStringLiteral("mannr, id, name, einrichtng, parentnr");
        if (onServer())
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"), columns, {client}))
                << server().lastError().toStdString();
        else
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (") + columns +
                                  QStringLiteral(") VALUES (") + client + u')'));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        // The context is given the address of sysini, so the ini is a member of the fixture and
        // not a local of SetUp.
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        // Amounts and fee ids are paired by index, so their order matters: the third amount, 60,
        // belongs to L1 and makes a booking "lang" with category 3.
        const char *amounts[6] = {"45", "40", "60", "55", "80", "75"};
        for (int i = 0; i < 6; ++i)
            iniSet(sysini, QStringLiteral("ImportMBHalvik"),
                   QStringLiteral("Betrag") + QLatin1String(diMBHalvik::kFeeIds[i]),
                   Value(QString::fromLatin1(amounts[i])));
        file = dir.path() + QStringLiteral("/Halvik.xlsx");
        writeSheet(file, sheet(false));
    }
    // The children and their guardians as typed, or with their names in capitals as another
    // export writes them.
    static QList<QStringList> sheet(bool capitals)
    {
        // Both rows name the same school but different children and guardians, so a run must make
        // two of each person and only one group and one area.
        QList<QStringList> rows = {{"GS Nord", "Ott", "Ida", "Frau", "Ott", "Eva", "Ringweg 2",
                                    "86150 Augsburg", "77", "60", "14:00"},
                                   {"GS Nord", "Yılmaz", "İlkay", "Frau", "Aydın", "Ayşe", "Kılıç-Weg 3",
                                    "86150 Augsburg", "78", "60", "14:00"}};
        // Only the name columns change; school, street and town stay as typed. toUpper() turns the
        // dotless "ı" into a plain "I", so the capitals cannot simply be lowered again to get the
        // stored name.
        if (capitals)
            for (QStringList &row : rows)
                for (const int name : {1, 2, 4, 5})
                    row[name] = row[name].toUpper();
        // The header is added after the loop, which therefore touches data rows only.
        rows.prepend({"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME", "EB1_VORNAME",
                      "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT"});
        return rows;
    }
    // One "table=count" entry per client table, in the order of kTables, then the school's areas.
    // Comparing two such lists shows added or lost records, not changed values.
    QStringList written()
    {
        QStringList out;
        for (const QString &t : kTables.mid(2))
            out << t + u'=' + QString::number(storedCount(t));
        // sysman also holds the client itself, so only areas below it with the school's name are
        // counted.
        out << QStringLiteral("areas=") +
                   storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("sysman")) +
                              QStringLiteral(" WHERE parentnr = 5 AND einrichtng = 'GS Nord'"))
                       .join(u',');
        return out;
    }

    xprofile sysini;
    QString file;
};

} // namespace

TEST_P(HalvikOnEitherStore, SheetImportsOnceAndASecondRunContinues)
{
    diMBHalvik imp;
    imp.settings = diMBHalvik::storedSettings();
    ASSERT_TRUE(imp.import(file));
    EXPECT_EQ(imp.ncreated, 2);
    const QStringList first = written();
    EXPECT_EQ(first,
              (QStringList{"kind=2", "adressen=2", "erzber=2", "belegung=2", "gruki=2", "gruppe=1",
                           "gemeinde=1", "beitrart=6", "bartbetr=6", "bbeleg=2", "bpos=2", "areas=1"}));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT b.bez, b.buzeitkat FROM ") +
                         table(QStringLiteral("belegung")) + QStringLiteral(" b")),
              (QStringList{"lang bis 14:00|3", "lang bis 14:00|3"}));
    // A new importer starts with its own counters, so ncontinued tells of this run alone.
    diMBHalvik again;
    again.settings = diMBHalvik::storedSettings();
    ASSERT_TRUE(again.import(file));
    EXPECT_EQ(again.ncontinued, 2);
    EXPECT_EQ(written(), first);
    // The next export writes the names in capitals ("YILMAZ" for "Yılmaz"): the same children.
    writeSheet(file, sheet(true));
    diMBHalvik capitals;
    capitals.settings = diMBHalvik::storedSettings();
    ASSERT_TRUE(capitals.import(file));
    EXPECT_EQ(capitals.ncontinued, 2);
    EXPECT_EQ(written(), first);
}

INSTANTIATE_TEST_SUITE_P(Stores, HalvikOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace kita::test
