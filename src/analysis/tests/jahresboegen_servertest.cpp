// The budget lines, the deficit agreements, the facility record and the payroll staff of
// the yearly workbooks read alike from the client's files and from the SQL server.
#include "analysis/hhanalyse.h"
#include "analysis/jahresboegen.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// Both stores take their tables from this one list: serverTables() passes it on for the server,
// and SetUp() creates each table in the SQLite file.
const QStringList kTables = {QStringLiteral("haushalt"), QStringLiteral("einrdv"), QStringLiteral("einricht"),
                             QStringLiteral("personal"), QStringLiteral("persma"), QStringLiteral("persub")};

// Parameterised by Backend, so one test body with one set of expected figures has to hold on both
// stores.
class YearFormsOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The schema has to be registered first, because the loop below looks up each table's
        // definition in the catalogue.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip inside the base SetUp() only leaves that function, so it is
        // checked here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (onServer())
            return;
        for (const QString &t : kTables)
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                << t.toStdString();
    }
    // Names and values are matched by position and must be equal in number. Both are taken by copy
    // because the server branch appends to them.
    void insert(const QString &t, QStringList names, Params values)
    {
        if (onServer()) {
            names << QStringLiteral("mnr");
            values << qint64(5);
            // Each column of type 'M' that the test left out gets an empty string on the server.
            // The contains() check keeps a column from being named twice, which an INSERT does not
            // accept.
            for (const FieldDef &f : Catalogue::instance().table(t)->fields)
                if (f.type == u'M' && !names.contains(f.name)) {
                    names << f.name;
                    values << QString();
                }
        }
        // Counted only after the server's extra columns are in, so there is one placeholder for
        // each bound value.
        QStringList places;
        for (qsizetype i = 0; i < names.size(); ++i)
            places << QStringLiteral("?");
        // A refused insert is recorded with the store's own error text, and the test goes on.
        EXPECT_TRUE(store().exec(QStringLiteral("INSERT INTO ") + table(t) + QStringLiteral(" (") +
                                     names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                     places.join(QStringLiteral(", ")) + u')',
                                 values))
            << t.toStdString() << ": " << store().lastError().toStdString();
    }
};

TEST_P(YearFormsOnEitherStore, BudgetAndPayrollFiguresOfTheYear)
{
    insert(QStringLiteral("haushalt"),
           {QStringLiteral("idnr"), QStringLiteral("jahr"), QStringLiteral("typ"), QStringLiteral("ce5"),
            QStringLiteral("ce2"), QStringLiteral("ca12"), QStringLiteral("ca21")},
           {qint64(1), qint64(2024), QStringLiteral("H"), Money::fromCents(1234567), Money::fromWhole(10),
            Money::fromWhole(600), Money::fromCents(4999)});
    // The null end date leaves the agreement open. It begins in February 2024, so 2024 gives 45
    // and 2023 gives a plain zero.
    insert(QStringLiteral("einrdv"),
           {QStringLiteral("idnr"), QStringLiteral("gueltigvon"), QStringLiteral("gueltigbis"),
            QStringLiteral("einheit"), QStringLiteral("betrag")},
           {qint64(1), QDate(2024, 2, 1), QDate(), QStringLiteral("P"), Money::fromWhole(45)});
    insert(QStringLiteral("einricht"),
           {QStringLiteral("idnr"), QStringLiteral("edvnr"), QStringLiteral("agnr"), QStringLiteral("name1"),
            QStringLiteral("plz"), QStringLiteral("ort")},
           {qint64(1), qint64(4711), QStringLiteral("123456789112"), QStringLiteral("Kinderhilfe e. V."),
            QStringLiteral("85001"), QStringLiteral("Mitte")});
    // Number 2 goes in first but must come out second. By bare character codes "Ä" would sort
    // after "Z", so the expected order also needs a collation that knows umlauts.
    for (const auto &[nr, name] : {std::pair<qint64, const char *>{2, "Zeller"}, {1, "Ärmel"}}) {
        insert(QStringLiteral("personal"),
               {QStringLiteral("persnr"), QStringLiteral("name"), QStringLiteral("vorname"),
                QStringLiteral("austrdat")},
               {nr, QString::fromUtf8(name), QStringLiteral("Eva"),
                nr == 2 ? Value(QDate(2024, 3, 15)) : Value(QDate())});
        // The row ids run from 101 to 106 and from 201 to 206, so the two people's months never
        // collide. February's bpk of 0 makes bpkhoch count instead.
        for (int m = 1; m <= 6; ++m)
            insert(QStringLiteral("persma"),
                   {QStringLiteral("idnr"), QStringLiteral("persnr"), QStringLiteral("jahr"),
                    QStringLiteral("monat"), QStringLiteral("arbzeit"), QStringLiteral("bpk"),
                    QStringLiteral("bpkhoch")},
                   {nr * 100 + m, nr, qint64(2024), qint64(m), Money::fromCents(3950),
                    Money::fromWhole(m == 2 ? 0 : 1000), Money::fromWhole(2000)});
    }

    bohhanalyse h;
    h.gethhbetraege(2024);
    EXPECT_EQ(h.nzuschussgemeinde, Money::fromCents(1234567));
    EXPECT_EQ(h.nsonstigeeinnahmen, Money::fromWhole(10));
    EXPECT_EQ(h.nkostenlebensmittel, Money::fromWhole(600));
    EXPECT_EQ(h.nsachkosten, Money::fromCents(4999));
    EXPECT_EQ(h.getdefizitvereinbarungprozente(2024), Money::fromWhole(45));
    EXPECT_EQ(h.getdefizitvereinbarungprozente(2023), Money());

    bohhp p;
    p.nabryear = 2024;
    ASSERT_TRUE(p.geteinrichtungsdaten());
    EXPECT_EQ(p.er.edvnr, QStringLiteral("4711"));
    EXPECT_EQ(p.plzort, QStringLiteral("85001 Mitte"));
    EXPECT_EQ(p.rechtsform(), QStringLiteral("Verein"));
    ASSERT_TRUE(p.getpersonaldaten());
    // Fatal on a wrong count, because apers is indexed right below.
    ASSERT_EQ(p.nperscount, 2);
    EXPECT_EQ(p.apers[0].name, QStringLiteral("Ärmel Eva"));
    // January to June, February at its projected cost.
    EXPECT_EQ(p.apers[0].kosten, Money::fromWhole(5 * 1000 + 2000));
    // The weekly figure of one month, 39.50, and not the sum over the six months.
    EXPECT_EQ(p.apers[0].arbzeit, Money::fromCents(3950));
    // Zeller left in March: January to March count.
    EXPECT_EQ(p.apers[1].kosten, Money::fromWhole(2 * 1000 + 2000));
    EXPECT_EQ(p.apers[1].austrdat, QDate(2024, 3, 15));
}

// Runs each test of the class once per backend, with backendName supplying the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Stores, YearFormsOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
