// The imports' look-ups of a thing already there, on either store: a group, a youth office, an
// attribute or a school whose name a file writes in other case or with other blanks ("Gruppe Ş"
// for " gruppe ş") is found and not made again, and one whose marks differ ("Gruppe S",
// "Baren") is another one, which a server's collation alone would take for it; SQLite and the
// server answer alike.

#include "data/clientschema.h"
#include "imports/importbase.h"
#include "imports/kindgeneric.h"
#include "imports/sarnow.h"
#include "io/batchrun.h"
#include "server/backendfixture.h"
#include "util/appcontext.h"

namespace kita::test {
namespace {

// The one list of client tables for both stores: the server gets it through serverTables(), SQLite
// through makeSqliteTables().
const QStringList kTables = {QStringLiteral("gruppe"), QStringLiteral("jugamt"), QStringLiteral("merkmal"),
                             QStringLiteral("schule")};

class ThingNameLookups : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base leaves only the base's SetUp, so it is looked at
        // here before rows are written to a store that may not be ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        makeSqliteTables(kTables);
        if (HasFatalFailure())
            return;
        // The stored name has blanks around it itself, so a look-up that trims only the wanted
        // name would miss it.
        group = add("gr", {{"bez", Value(QStringLiteral(" gruppe ş"))}});
        add("gr", {{"bez", Value(QStringLiteral("Bären"))}});
        office = add("ja", {{"bez", Value(QStringLiteral(" jugendamt győr "))}});
        school = add("su", {{"bez", Value(QStringLiteral("Grundschule Łódź"))},
                            {"name", Value(QStringLiteral("GS Yıldız"))}});
        ASSERT_TRUE(
            store().exec(QStringLiteral("INSERT INTO %1 (bez, mnr) VALUES (?, ?)").arg(table("merkmal")),
                         {Value(QStringLiteral("ılık süt")), Value(appContext().clientNumber())}))
            << store().lastError().toStdString();
    }
    // SetUp fills these; a school key left at 0 would read like "not found" in the school test.
    qint64 group = 0, office = 0, school = 0;
};

TEST_P(ThingNameLookups, AGroupOfficeOrAttributeInOtherCaseIsFoundAndOneOfOtherMarksIsMade)
{
    // The cases run in order within one run, and a name that is made stays: gruppe starts with two
    // rows and has four after "Gruppe S" and "Baren".
    const struct
    {
        const char *dataId, *table, *name;
        bool found;
    } cases[] = {
        {"gr", "gruppe", "Gruppe Ş", true},   {"gr", "gruppe", "GRUPPE Ş", true},
        {"gr", "gruppe", "bären", true},      {"ja", "jugamt", "JUGENDAMT GYŐR", true},
        {"mm", "merkmal", "ILIK SÜT", true},  {"gr", "gruppe", "Gruppe S", false},
        {"gr", "gruppe", "Baren", false},     {"ja", "jugamt", "Jugendamt Gyor", false},
        {"mm", "merkmal", "Ilik Sut", false},
    };
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder importieren");
    setup.table = QStringLiteral("gruppe");
    BatchRun run(setup);
    ASSERT_TRUE(run.start()) << run.error().toStdString();
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name), t = QString::fromLatin1(c.table);
        SCOPED_TRACE(name.toStdString());
        const qint64 before = storedCount(t);
        qint64 key = 0;
        // A look-up without a key fails its unit, so a found row and a made one must both bring a
        // key.
        EXPECT_TRUE(runUnit(run, [&](RowUnit &unit) {
            key = findOrCreateByName(unit, QString::fromLatin1(c.dataId), t, QStringLiteral("bez"), name);
            return key > 0;
        }));
        EXPECT_EQ(storedCount(t), before + (c.found ? 0 : 1));
        // Only the keys of the "ş" group and of the office were kept; for "bären" and the
        // attribute the unchanged count alone shows that the row was found.
        if (c.found && t == u"gruppe" && name.contains(u'Ş')) {
            EXPECT_EQ(key, group);
        }
        if (c.found && t == u"jugamt") {
            EXPECT_EQ(key, office);
        }
    }
    ASSERT_TRUE(run.commit());
}

TEST_P(ThingNameLookups, ASchoolIsFoundByItsNameOrShortNameInOtherCase)
{
    // "GS Yildiz " is found for the stored "GS Yıldız" because ı and i share the capital I, while
    // ł and l differ in either case. The last name shows that a stored short name at the start of
    // a longer one is no match.
    const struct
    {
        const char *name;
        bool found;
    } cases[] = {
        {"Grundschule Łódź", true}, {" GRUNDSCHULE ŁÓDŹ", true}, {"gs yıldız", true},
        {"GS YILDIZ", true},        {"Grundschule Lodz", false}, {"GS Yildiz ", true},
        {"GS Yıldız-Süd", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new importer for each name, so nothing an earlier look-up may have kept can answer.
        diMBSarnow sarnow;
        EXPECT_EQ(sarnow.getSchuleNr(QString::fromUtf8(c.name)), c.found ? school : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ThingNameLookups, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
