// The group form while the program works on an SQL server: a group's type goes with it
// into the group assignments of its client only; another client's assignments under the
// same group number and the local copy beside the server stay as they are.

#include "children/forms/addressforms.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>

namespace kita::test {
namespace {

class GroupFormOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return {QStringLiteral("gruppe"),   QStringLiteral("gruki"),  QStringLiteral("grultg"),
                QStringLiteral("adressen"), QStringLiteral("mitarb"), QStringLiteral("chlog"),
                QStringLiteral("ids"),      QStringLiteral("sysids")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        registerAddressFormsOnce();
        // The local copy: the same group and assignments as a group of action.
        for (const char *t : {"gruppe", "gruki"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ, mnr) VALUES "
                                             "(1, 'Lokale Bären', 'A', 5)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, typ, mnr) VALUES "
                                             "(1, 1, 1, 'A', 5)")));
        // Client 5's group 1 and client 6's group 11; client 6 keeps assignments under the
        // number 1 as well (copied from client 5).
        ASSERT_TRUE(seedRows(QStringLiteral("gruppe"), QStringLiteral("grunr, bez, typ, mnr"),
                             {"1, 'Bären', '1', 5", "11, 'Füchse', '1', 6"}))
            << server().lastError().toStdString();
        ASSERT_TRUE(seedRows(QStringLiteral("gruki"), QStringLiteral("gknr, kindnr, grunr, typ, mnr"),
                             {"1, 1, 1, '1', 5", "2, 2, 1, '1', 5", "3, 3, 1, '1', 6", "4, 4, 11, '1', 6"}))
            << server().lastError().toStdString();
    }
    void TearDown() override
    {
        delete window.data();
        BackendFixture::TearDown();
    }
    void open(const QString &name, const QList<Value> &params)
    {
        openInWindow(window, name, params, QSize(760, 560));
    }
    QPointer<QWidget> window;
};

TEST_P(GroupFormOnServer, TheGroupsTypeGoesIntoItsClientsAssignmentsOnly)
{
    open("demgruppe", {Value(qint64(1))});
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtBez"))->text(), QStringLiteral("Bären"));
    EXPECT_FALSE(control<QCheckBox>(window.data(), QStringLiteral("chkAktionsgruppe"))->isChecked());
    clickButton(window.data(), QStringLiteral("chkAktionsgruppe"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, grunr, typ FROM gruppe ORDER BY grunr")),
              QStringList({"5|1|A", "6|11|1"}));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, gknr, typ FROM gruki ORDER BY gknr")),
              QStringList({"5|1|A", "5|2|A", "6|3|1", "6|4|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT g.bez, g.typ, k.typ FROM main.gruppe g JOIN main.gruki k ON "
                                  "k.grunr = g.grunr")),
              QStringList({"Lokale Bären|A|A"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, GroupFormOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
