// The business partners to SAP and back on either store: the payer without link is
// exported, SAP's answer finds its facility, sets number, account and contract object,
// and a second reading changes nothing.

#include "app/xprofile.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "imports/sapgpexport.h"
#include "imports/sapgpimport.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// Sends one payer through an export and two imports of SAP's answer, on a local SQLite database
// and on a MariaDB server. SetUp fills the store, keeping the generated keys of child and payer,
// because the test builds the exported key from them. That key leads the answer file back to the
// rows. This table list serves both the creation of the tables and the placeholders in the queries
// that read the result.
const QStringList kTables = {
    QStringLiteral("kind"), QStringLiteral("adressen"), QStringLiteral("erzber"),  QStringLiteral("bbeleg"),
    QStringLiteral("bpos"), QStringLiteral("beitrart"), QStringLiteral("belegung")};

class SapGpOnBothStores : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return serviceTables() + kTables + QStringList{QStringLiteral("sysman")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        BackendFixture::SetUp();
        // A fatal assertion or a skip in the base SetUp leaves just that function, so without this
        // test the code below would go on without a usable store.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (onServer()) {
            // The number '100' becomes the first part of the exported key, and the text after the
            // semicolon in extmanpar, GA0, becomes the object type of the record.
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"),
                                 QStringLiteral("mannr, id, name, name2, einrnummer, "
                                                "parentnr, extmanpar"),
                                 {QStringLiteral("5, 'K05', 'Kita Amsel', 'Nord', '100', 0, ';GA0'")}))
                << server().lastError().toStdString();
        } else {
            // Creates just the tables that main does not hold yet, from the schema registered
            // above.
            for (const QString &t : kTables) {
                if (!db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
            }
            ASSERT_TRUE(createUserTables(db()));
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, einrnummer, "
                                         "parentnr, extmanpar) VALUES (5, 'K05', 'Kita Amsel', 'Nord', "
                                         "'100', 0, ';GA0')")))
                << db().lastError().toStdString();
        }
        for (const char *d : {"/out", "/logs"})
            QDir().mkpath(dir.path() + QString::fromLatin1(d));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        sysini.cinifilename = dir.path() + QStringLiteral("/system.ini");
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ExportSAPGP"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/out")));

        const qint64 bart =
            add("ba", {{"bez", Value(QStringLiteral("Grund"))}, {"kostenst", Value(QStringLiteral("AB1"))}});
        // kindid 7 is the number that goes into the exported key; the generated key kept in kind
        // links the rows below.
        kind = add("ki", {{"kindid", Value(7)},
                          {"name", Value(QStringLiteral("Bauer"))},
                          {"vorname", Value(QStringLiteral("Anna"))},
                          {"status", Value(QStringLiteral("+"))},
                          {"aufndat", Value(QDate(2024, 9, 1))}});
        // extadrnr and extadrpar stay unset, so the payer has no link and is due for export.
        // Street and house number share one field here and leave as two.
        payer = add("ad", {{"anrede", Value(QStringLiteral("Frau"))},
                           {"name", Value(QStringLiteral("Bauer"))},
                           {"vorname", Value(QStringLiteral("Maria"))},
                           {"strasse", Value(QStringLiteral("Hauptstraße 5"))},
                           {"plz", Value(QStringLiteral("94032"))},
                           {"wohnort", Value(QStringLiteral("Passau"))}});
        add("eb", {{"kindnr", Value(kind)}, {"adrnr", Value(payer)}, {"erzber", Value(true)}});
        const qint64 bg = add("bg", {{"kindnr", Value(kind)},
                                     {"btyp", Value(QStringLiteral("V"))},
                                     {"bznr", Value(payer)},
                                     {"gueltigvon", Value(QDate(2025, 1, 1))}});
        add("bp", {{"parentnr", Value(bg)}, {"lfdnr", Value(1)}, {"bartnr", Value(bart)}});
    }
    // Writes one row through its catalogue object and returns the generated key, which later rows
    // need as their link; so parents must be added before their children. A failed write is
    // reported with the data id, but SetUp continues.
    qint64 add(const char *dataId, std::initializer_list<std::pair<const char *, Value>> values)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_()) << dataId;
        for (const auto &[field, value] : values)
            bo->ds.set(QString::fromLatin1(field), value);
        EXPECT_TRUE(bo->write()) << dataId << " " << bo->geterror().toStdString();
        return bo->getkey().toInt();
    }
    // Replaces a name in braces, such as {adressen}, by what table() gives for it, so that one
    // query text serves both stores.
    QStringList of(const QString &sql)
    {
        QString s = sql;
        for (const QString &t : kTables)
            s.replace(u'{' + t + u'}', table(t));
        return storedRows(s);
    }

    xprofile sysini;
    qint64 kind = 0, payer = 0;
};

TEST_P(SapGpOnBothStores, ThePayerGoesOutAndSapsAnswerComesBackOnce)
{
    diCSVGeschaeftspartnerSAP ex;
    EXPECT_TRUE(ex.export_(true));
    QFile f(dir.path() + QStringLiteral("/out/GPAbgleich-202512241030-1.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The key is facility number, kindid and payer key. The last is generated, so it cannot be a
    // fixed text.
    const QString key = QStringLiteral("100-7-%1").arg(payer);
    // The leading line break proves that the record begins a line, and endsWith that it is the
    // last one. Partner and contract number are empty between key and GA0, and the missing birth
    // date leaves the final field empty.
    EXPECT_TRUE(QString::fromUtf8(f.readAll())
                    .endsWith(QStringLiteral("\r\nFrau;Bauer;Maria;Hauptstraße;5;Passau;94032;") + key +
                              QStringLiteral(";;;GA0;AB1;Bauer;Anna;\r\n")));

    const QString answer = dir.path() + QStringLiteral("/antwort.csv");
    QFile a(answer);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write((QStringLiteral("VELNARKITAID;GESCHAEFTSPARTNER;VERTRAGSKONTO;VERTRAGSGEGENSTAND;NACHNAME\r\n") +
             key + QStringLiteral(";1000000001;000123;88001;bauer\r\n"))
                .toUtf8());
    // Closing writes out the buffered bytes before the importer opens the same file.
    a.close();
    // A fresh importer for both runs starts the counters anew. The row is counted as read in
    // either run, but as changed just in the first; the stored values must be the same after both,
    // with account 000123 kept as 123.
    for (int run = 1; run <= 2; ++run) {
        diJvlSAPGP imp;
        imp.lsilent = true;
        imp.nmannr = 5;
        ASSERT_TRUE(imp.importGeschaeftspartnerFile(answer));
        EXPECT_EQ(imp.ngpsumcount, 1) << run;
        EXPECT_EQ(imp.ngpsumchanged, run == 1 ? 1 : 0) << run;
        EXPECT_EQ(imp.nvgsumchanged, run == 1 ? 1 : 0) << run;
        EXPECT_EQ(of(QStringLiteral("SELECT name, extadrnr, extadrpar FROM {adressen}")),
                  QStringList{QStringLiteral("bauer|1000000001|123")})
            << "a difference in case is a change, also where the server ignores case";
        EXPECT_EQ(of(QStringLiteral("SELECT bzfadnr FROM {bbeleg}")), QStringList{QStringLiteral("88001")});
    }
}

// Runs the test once for either backend; onServer() then picks the matching branch of SetUp.
INSTANTIATE_TEST_SUITE_P(Stores, SapGpOnBothStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
