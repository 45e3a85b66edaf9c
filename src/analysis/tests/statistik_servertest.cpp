// The statistics run of the statistics facility on either store: the same children,
// bookings, groups, guardians, staff, leaderships and closing days on the client's SQLite
// files or on the MariaDB server give the same statistics file and the same closing days.
#include "analysis/statistikkiju.h"
#include "data/clientschema.h"
#include "io/logfile.h"
#include "server/backendfixture.h"
#include "statfixture.h"
#include "users/usertables.h"

#include <QTemporaryDir>

namespace kita::test {
namespace {

// The tables the facility fills, and kijas, which it leaves empty. A table that StatSeed starts to
// write has to be added here, because both stores are prepared from this list.
const QStringList kTables = {QStringLiteral("kind"),   QStringLiteral("belegung"), QStringLiteral("gruppe"),
                             QStringLiteral("gruki"),  QStringLiteral("erzber"),   QStringLiteral("adressen"),
                             QStringLiteral("mitarb"), QStringLiteral("anstell"),  QStringLiteral("grultg"),
                             QStringLiteral("termin"), QStringLiteral("kijas")};

class StatistikOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        // sysman is not in kTables because on SQLite it belongs to the system schema and not to
        // main.
        return serviceTables() + kTables + QStringList{QStringLiteral("sysman")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        BackendFixture::SetUp();
        // A failed assertion or a skip in the base class returns from its SetUp() only. Without
        // this check the facility would be written to a store that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2026, 3, 20));
        ctx.setNow(QDateTime(QDate(2026, 3, 20), QTime(9, 15)));
        if (!onServer()) {
            for (const QString &t : kTables) {
                if (!db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
            }
            const QString sys = QString::fromLatin1(Session::kSystemSchema);
            if (!db().tableExists(QStringLiteral("sysman"), sys)) {
                ASSERT_TRUE(Catalogue::createTable(
                    db(), *Catalogue::instance().table(QStringLiteral("sysman")), sys));
            }
        }
        // Completes a row for the store before inserting it. Names and values grow in pairs, so
        // the placeholders counted afterwards fit both lists.
        const auto writer = [this](const QString &t, const QStringList &columns, const Params &values) {
            QStringList names = columns;
            Params all = values;
            if (onServer()) {
                // Every client table on the server carries the client; memo columns have no
                // default there.
                if (t != u"sysman") {
                    names << QStringLiteral("mnr");
                    all << ctx.clientNumber();
                }
                // A memo column that the row already names keeps its value and is not named a
                // second time.
                for (const FieldDef &f : Catalogue::instance().table(t)->fields)
                    if (f.type == u'M' && !names.contains(f.name)) {
                        names << f.name;
                        all << QString();
                    }
            }
            QStringList places;
            for (qsizetype i = 0; i < names.size(); ++i)
                places << QStringLiteral("?");
            const bool ok = store().exec(QStringLiteral("INSERT INTO ") + table(t) + QStringLiteral(" (") +
                                             names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                             places.join(QStringLiteral(", ")) + u')',
                                         all);
            // Reports the store's own error; the false result then makes the assertion in StatSeed
            // stop the helper that wrote the row.
            EXPECT_TRUE(ok) << t.toStdString() << ": " << store().lastError().toStdString();
            return ok;
        };
        StatSeed seed(store(), writer, [this](const QString &t) { return table(t); });
        // clientRecord() only updates, so the record has to be inserted before it.
        ASSERT_TRUE(writer(QStringLiteral("sysman"), {QStringLiteral("mannr"), QStringLiteral("id")},
                           {ctx.clientNumber(), QStringLiteral("K05")}));
        seed.clientRecord(table(QStringLiteral("sysman")), ctx.clientNumber());
        seed.build();
    }
};

TEST_P(StatistikOnEitherStore, TheRunWritesTheGoldenFileAndCountsTheClosingDays)
{
    QTemporaryDir out;
    bostatistikkiju st;
    st.dstichtag = QDate(2026, 3, 1);
    EXPECT_EQ(st.getschliesstage(), 13);
    // The run reports what stands in nschliesstage. The assistant fills it from its input field,
    // so the test, which has no form, sets it by hand.
    st.nschliesstage = 13;
    st.cexportpath = out.path();
    ASSERT_TRUE(st.getstatistikdaten()) << st.clogfile.toStdString();
    // Of 30 children, Kind24 and Kind25 are not there on the reference date. The 7 below agrees
    // with the children named with a remark in the assistant's protocol: Kind10, 15, 16, 17, 21,
    // 22 and 23.
    EXPECT_EQ(st.nkindercount, 28);
    EXPECT_EQ(st.nkierror, 7);
    ASSERT_TRUE(st.writestatfile());
    // The name carries the facility number 4711 filled up to six digits and the year of the
    // reference date.
    QFile file(out.filePath(QStringLiteral("DIDI.004711.2026.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both stores are held against the same bytes, so a difference between them in row order or
    // number format fails one of the two runs.
    QFile golden(QStringLiteral(KITA_TEST_DATA "/golden/statistik_facility.csv"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), golden.readAll());
}

INSTANTIATE_TEST_SUITE_P(Stores, StatistikOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
