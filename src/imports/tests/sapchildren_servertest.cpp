// The SAP fee-contract list on either store: names are compared exactly also where the
// server compares text without regard to case, and a second run finds the child, the
// payer and the agreement it made.

#include "imports/sapchildren.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/importstores.h"
#include "portals/portalimport.h"

namespace kita::test {
namespace {

class SapChildrenOnBothStores : public ImportStores
{
protected:
    void SetUp() override
    {
        ImportStores::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // This import runs without a protocol: any message it shows is a fault.
        prompter.allowMessages(false);
        bartnr =
            add("ba", {{"bez", Value(QStringLiteral("Grundbeitrag"))}, {"id", Value(QStringLiteral("GB"))}});
        // A child born the same day whose surname is the row's but for an umlaut: another
        // child, whatever the store's collation.
        add("ki", {{"name", Value(QStringLiteral("Bäcker"))},
                   {"vorname", Value(QStringLiteral("lena"))},
                   {"gebdatum", Value(QDate(2021, 6, 5))},
                   {"plz", Value(QStringLiteral("80000"))}});
        file = dir.path() + QStringLiteral("/sap.xlsx");
        writeSheet(file, {{"VERTRAGSGEGENSTAND", "GEGENSTANDSART", "ABGABEART", "NAME DES KINDES",
                           "VORNAME DES KINDES", "TEXT DER INFORMATION", "OBJEKTADRESSE", "GP ANREDE",
                           "GP NACHNAME (NAME1)", "GP VORNAME (NAME2)", "GESCHÄFTSPARTNER", "BEGINNDATUM",
                           "FAKTENTYP", "BESCHREIBUNG FAKTENWERT"},
                          {"1001", "KITA", "BEIT", "Becker", "Lena", "05.06.2021", "Weg 1 / 90402 Nürnberg",
                           "Frau", "Becker", "Anna", "5000001", "01.09.2025", "GB", "Grundbeitrag"}});
    }
    void run(diJvlSAP &imp, const QString &answer)
    {
        imp.lshowlog = false;
        imp.selectdialog = [this, answer](boportalimport &m) {
            asked << m.dskindext.value(QStringLiteral("name")).toString();
            return answer;
        };
        ASSERT_TRUE(imp.importFile(file));
    }
    QStringList of(const char *sql)
    {
        QString s = QString::fromUtf8(sql);
        for (const QString &t : importTables())
            s.replace(u'{' + t + u'}', table(t));
        return storedRows(s);
    }

    QString file;
    QStringList asked;
    qint64 bartnr = 0;
};

TEST_P(SapChildrenOnBothStores, NamesAreComparedExactlyAndASecondRunFindsWhatTheFirstMade)
{
    diJvlSAP first;
    run(first, QStringLiteral("-1"));
    EXPECT_EQ(asked, QStringList{"Becker"});
    EXPECT_EQ(first.nkindnew, 1);
    EXPECT_EQ(first.nadrnew, 1);
    EXPECT_EQ(first.nbvnew, 1);
    EXPECT_EQ(of("SELECT name, vorname, plz FROM {kind} ORDER BY kindnr"),
              (QStringList{"Bäcker|lena|80000", "Becker|Lena|90402"}));
    const QStringList agreement =
        of("SELECT k.name, b.bzfadnr, a.extadrnr, p.bartnr, p.text FROM {bbeleg} b JOIN "
           "{kind} k ON k.kindnr = b.kindnr JOIN {adressen} a ON a.adrnr = b.bznr JOIN "
           "{bpos} p ON p.parentnr = b.bgnr");
    EXPECT_EQ(agreement, QStringList{QStringLiteral("Becker|1001|5000001|%1|Grundbeitrag").arg(bartnr)});

    asked.clear();
    diJvlSAP second;
    run(second, QStringLiteral("0"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(second.nkindfound, 1);
    EXPECT_EQ(second.nadrfound, 1);
    EXPECT_EQ(second.nbvexisting, 1);
    EXPECT_EQ(of("SELECT COUNT(*) FROM {kind}"), QStringList{"2"});
    EXPECT_EQ(of("SELECT COUNT(*) FROM {adressen}"), QStringList{"1"});
    EXPECT_EQ(of("SELECT COUNT(*) FROM {erzber}"), QStringList{"1"});
    EXPECT_EQ(of("SELECT COUNT(*) FROM {bbeleg}"), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Stores, SapChildrenOnBothStores,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
