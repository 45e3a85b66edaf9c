// The SAP fee-contract list on either store: names are compared exactly also where the
// server compares text without regard to case, and a second run finds the child, the
// payer and the agreement it made.

#include "data/bofactory.h"
#include "data/clientschema.h"
#include "imports/sapchildren.h"
#include "imports/tests/childtemplate.h"
#include "portals/portalimport.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("kind"),     QStringLiteral("adressen"),
                             QStringLiteral("erzber"),   QStringLiteral("bbeleg"),
                             QStringLiteral("bpos"),     QStringLiteral("beitrart"),
                             QStringLiteral("beitrsma"), QStringLiteral("gemeinde")};

class SapChildrenOnBothStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            for (const QString &t : kTables) {
                if (!db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
            }
        }
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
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
    qint64 add(const char *dataId, std::initializer_list<std::pair<const char *, Value>> values)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_()) << dataId;
        for (const auto &[field, value] : values)
            bo->ds.set(QString::fromLatin1(field), value);
        EXPECT_TRUE(bo->write()) << dataId;
        return bo->getkey().toInt();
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
        for (const QString &t : kTables)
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
