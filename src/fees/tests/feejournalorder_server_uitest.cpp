// The fee journal lists one search in one order on every workstation and on both stores:
// rows equal in the sort keys the user chose come in the order of their positions' keys, so
// that a payment set on "the first row" hits the same month everywhere. A child's three
// months are stored with vouchers and positions in orders that differ from each other.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "fees/forms/feeforms.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {
namespace {

// Runs one search of the journal form against a local store and again against a MariaDB scratch
// database, and expects the same sequence of months from both. SetUp writes the same rows to the
// store named by the test parameter and puts the fixture's form factory, and for MariaDB its
// connection, into global state. The test then opens the form through the fixture's registry,
// searches, clicks column headers and reads the months back from the list's model after each step.
// TearDown must clear that global state again, because it points at members that die with the
// fixture.
enum class Store { Sqlite, MariaDb };

class FeeJournalOrder : public ClientFixture, public ::testing::WithParamInterface<Store>
{
protected:
    FeeJournalOrder()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        const bool server = GetParam() == Store::MariaDb;
        if (server) {
            kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
            KITA_REQUIRE_MARIADB(scratch);
            odbc = std::make_unique<xodbc>();
            odbc->cconnstring = scratch.connectionString();
            ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
            // The hook takes a plain pointer while the fixture keeps ownership, so TearDown resets
            // it before odbc is destroyed.
            dataHooks().serverOdbc = odbc.get();
            // The scratch database is shared, so tables are dropped and rebuilt; rows left behind
            // could clash with the fixed keys or add months to the list. Some of these tables stay
            // empty here.
            for (const char *t : {"ids", "sysids", "reg", "chlog", "kind", "adressen", "beitrart", "blauf",
                                  "bbeleg", "bpos", "zahleing", "gemeinde"}) {
                const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
                ASSERT_NE(def, nullptr) << t;
                ASSERT_TRUE(odbc->connection().exec(QStringLiteral("DROP TABLE IF EXISTS ") +
                                                    QString::fromLatin1(t)));
                // One table definition can yield several statements, which are run in turn.
                for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                    ASSERT_TRUE(odbc->connection().exec(sql)) << odbc->connection().lastError().toStdString();
            }
        }
        // One child, three months: the vouchers' keys run 2, 3, 1 over October to December,
        // the positions' 2, 3, 1 the other way, stored in neither order.
        const auto amount = [server](int euros) { return QString::number(server ? euros : euros * 10000); };
        // Position 1 hangs on voucher 10 (December), 2 on 20 (October) and 3 on 30 (November).
        // Position key order is therefore 12, 10, 11, calendar order 10, 11, 12 and insertion
        // order 11, 12, 10, so the expected lists can tell them apart. All three positions share
        // status 'A' and the amount 30, written as 30 on the server and 300000 locally, which
        // makes those columns tie.
        const struct
        {
            const char *table, *columns;
            QString values;
        } rows[] = {
            {"kind", "kindnr, name, vorname, fname, mnr",
             QStringLiteral("1, 'Łukasiewicz', 'Ayşe', 'ŁUKASIEWICZ AYŞE', 5")},
            {"adressen", "adrnr, name, vorname, fname, mnr",
             QStringLiteral("10, 'Łukasiewicz', 'Gábor', 'Łukasiewicz Gábor', 5")},
            {"beitrart", "bartnr, bez, abrart, mnr", QStringLiteral("1, 'Grundbeitrag', 'D', 5")},
            {"bbeleg", "bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr",
             QStringLiteral("30, 'B', 1, 2025, 11, 10, 5")},
            {"bbeleg", "bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr",
             QStringLiteral("10, 'B', 1, 2025, 12, 10, 5")},
            {"bbeleg", "bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr",
             QStringLiteral("20, 'B', 1, 2025, 10, 10, 5")},
            {"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, abrlaufnr, mnr",
             QStringLiteral("3, 30, 'B', 'A', 1, 1, 'Beitrag Nov', %1, 7, 5").arg(amount(30))},
            {"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, abrlaufnr, mnr",
             QStringLiteral("1, 10, 'B', 'A', 1, 1, 'Beitrag Dez', %1, 7, 5").arg(amount(30))},
            {"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, abrlaufnr, mnr",
             QStringLiteral("2, 20, 'B', 'A', 1, 1, 'Beitrag Okt', %1, 7, 5").arg(amount(30))},
        };
        for (const auto &r : rows) {
            QString columns = QString::fromLatin1(r.columns), values = r.values;
            // The server gives the memo columns no default.
            if (server)
                for (const FieldDef &f : Catalogue::instance().table(QString::fromLatin1(r.table))->fields)
                    if (f.type == u'M' && !columns.contains(f.name, Qt::CaseInsensitive)) {
                        // Name and value are appended together, so the column list and the value
                        // list keep the same length.
                        columns += QStringLiteral(", ") + f.name;
                        values += QStringLiteral(", ''");
                    }
            Connection &c = server ? static_cast<Connection &>(odbc->connection()) : db();
            // All four places are filled by a single arg() call, so a percent sign inside the
            // values would not be taken for another placeholder.
            const QString sql = QStringLiteral("INSERT INTO %1%2 (%3) VALUES (%4)")
                                    .arg(server ? QString() : QStringLiteral("main."),
                                         QString::fromLatin1(r.table), columns, values);
            ASSERT_TRUE(c.exec(sql)) << sql.toStdString() << " " << c.lastError().toStdString();
        }
        ctx.setServerMode(server);
        detail::registerPaymentForms(factory);
        // The previous factory must be read before it is replaced, or TearDown could not put it
        // back.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        // Indexes start at 1. Counting down keeps the remaining ones valid if deleting a form
        // shortens the registry. The forms go first, while the server connection is still open.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        if (odbc)
            odbc->disconnect();
        // Fails the test both for a prompt nobody scripted and for a scripted one that never
        // appeared.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    xselectform *open()
    {
        // An unchanged count means that no form was opened, and the caller gets null. Otherwise
        // the newest form is the last entry.
        const int before = registry.count();
        registry.doform(QStringLiteral("dsfBeitragsjournal"));
        if (registry.count() == before)
            return nullptr;
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        w->show();
        // The select form may sit inside the opened window or be that window itself, so both are
        // tried; null means neither.
        auto *f = w->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(w);
    }
    // The months of the rows, as "month/year".
    static QStringList months(const xselectform *f)
    {
        const QAbstractItemModel *m = f->slm->lstList->model();
        QStringList out;
        // Column 3 holds the month and column 2 the year, so "12" and "2025" give "12/2025".
        // Trimming keeps padding in a store's text from affecting the comparison.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 3).data().toString().trimmed() + u'/' +
                       m->index(r, 2).data().toString().trimmed();
        return out;
    }

    ScriptedPrompter prompter;
    // Takes the prompter's address, so it is declared after it and destroyed before it.
    ScopedPrompter scoped{&prompter};
    std::unique_ptr<xodbc> odbc;
    FormFactory factory;
    FormFactory *saved = nullptr;
    // Built on the factory's address, so the factory has to be declared first.
    FormsRegistry registry{&factory};
};

TEST_P(FeeJournalOrder, OneSearchListsAChildsMonthsInOneOrder)
{
    xselectform *f = open();
    ASSERT_NE(f, nullptr);
    auto *area = control<QComboBox>(f, QStringLiteral("cboSuchbereich"));
    ASSERT_TRUE(area);
    area->setCurrentIndex(1); // all positions
    // Scripted before the click, because the search without criteria asks this question while the
    // click is being handled.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    // The list's own order is by the child: its months follow their positions' keys.
    EXPECT_EQ(months(f), (QStringList{"12/2025", "10/2025", "11/2025"}));
    // By status, equal in every row, and by amount: the same.
    QHeaderView *head = f->slm->lstList->horizontalHeader();
    for (const int column : {7, 6}) {
        SCOPED_TRACE(column);
        // Clicks 5 pixels inside the column's left edge at half height, in viewport coordinates,
        // so a scrolled header is still hit in the right place.
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                          QPoint(head->sectionViewportPosition(column) + 5, head->height() / 2));
        EXPECT_EQ(months(f), (QStringList{"12/2025", "10/2025", "11/2025"}));
    }
    // By the child's column's full sort: year and month, as the list defines it.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(1) + 5, head->height() / 2));
    // The year is 2025 in all rows, so the month decides. The positions now run 2, 3, 1, which
    // shows that their keys only break ties and do not override the chosen sort.
    EXPECT_EQ(months(f), (QStringList{"10/2025", "11/2025", "12/2025"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeJournalOrder, ::testing::Values(Store::Sqlite, Store::MariaDb),
                         [](const ::testing::TestParamInfo<Store> &info) {
                             // The returned text becomes the suffix of the test's name, so it must
                             // be unique per store and free of spaces.
                             return info.param == Store::Sqlite ? "Sqlite" : "MariaDb";
                         });

} // namespace
} // namespace kita::test
