// A facility's month through the composed program with its data on the test's MariaDB
// server: the program's first start on the server makes the administrator, the first
// user and the first client, and the month's steps (facility_month.h) run as on a local
// installation.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/migration.h"
#include "data/session.h"
#include "data/systables.h"
#include "facility_month.h"
#include "program/forms/programroot.h"
#include "program/tests/support/atmainwindow.h"
#include "server/mariadbenv.h"
#include "server/privatemariadb.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scramble.h"

#include <QFile>
#include <QTemporaryDir>

namespace kita::test {
namespace {

using namespace kita::testing;

const QString kPassword = QStringLiteral("Kita!Mond25");

// The month on the server's database through a connection to 127.0.0.1:port; afterBilling
// runs between the month's billing and its next step.
void runTheMonth(const QString &database, const QString &port, const std::function<void()> &afterBilling,
                 month::FacilityMonth &month)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // The connection as an administrator enters it in the settings form (editsqlparams):
    // the server by its address and port, the driver by the name Debian's package gives it,
    // no data source and no character set; stored encrypted under the installation's key.
    ASSERT_FALSE(port.isEmpty());
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        xsqlparams p;
        p.cserver = QStringLiteral("127.0.0.1");
        p.cdriver = QStringLiteral("MariaDB Unicode");
        p.cuser = QStringLiteral("kita");
        p.cpassword = QStringLiteral("kita-test");
        p.cdatabase = database;
        ASSERT_TRUE(p.saveoptionen(sys));
        ASSERT_TRUE(sys.set(QStringLiteral("ODBC-Connection"), QStringLiteral("Port"), Value(port)));
    }
    // The workstation's bank directory with the bank of the payers' and the client's
    // accounts, as an import of the directory leaves it.
    {
        SimpleContext ctx;
        ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
        ScopedAppContext scope(&ctx);
        registerSystemTables();
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(Catalogue::createTable(
            s.connection(), *Catalogue::instance().table(QStringLiteral("sysblz")), QStringLiteral("sys")));
        ASSERT_TRUE(s.connection().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bic, pz) VALUES "
                                                       "('37040044', 'Commerzbank', 'COBADEFFXXX', '13')")));
    }
    QApplication::setKeyboardInputInterval(0);
    month.afterBilling = afterBilling;
    month.prompter.allowMessages(true);
    // The first start on an empty server: the administrator's password, the first user,
    // the first client and the region.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Administratorpasswort festlegen"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Sonne#2026x"));
        typeInto(w, QStringLiteral("txtBestaetigung"), QStringLiteral("Sonne#2026x"));
        whenModal([](QWidget *nu) {
            typeInto(nu, QStringLiteral("txtUserName"), QStringLiteral("anna"));
            typeInto(nu, QStringLiteral("txtName"), QStringLiteral("Anna Beispiel"));
            typeInto(nu, QStringLiteral("txtNewPW"), kPassword);
            typeInto(nu, QStringLiteral("txtConfirmPW"), kPassword);
            whenModal(
                [](QWidget *confirm) { clickButton(confirm, QStringLiteral("Benutzerdaten übernehmen")); });
            clickButton(nu, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdOK"));
    });
    whenModalTitled(
        QStringLiteral("Mandant hinzufügen"),
        [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
            typeInto(w, QStringLiteral("txtId"), QStringLiteral("sonne"));
            typeInto(w, QStringLiteral("txtOrt"), QStringLiteral("Augsburg"));
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    whenModalTitled(
        QStringLiteral("Gebietsversion auswählen"),
        [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }, 1500);
    bool reached = false;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&month.prompter);
        atTheMainWindow([&] {
            month.walk(dir.path());
            reached = !::testing::Test::HasFatalFailure();
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(reached);
    EXPECT_TRUE(month.prompter.unexpected().isEmpty())
        << month.prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(month.unexpectedMessages().isEmpty()) << month.unexpectedMessages().join(u'\n').toStdString();
    currentUser() = xuser();
}

TEST(FacilityMonthOnServer, AChildTakenInIsAgreedPricedForItsBookingAndPaysByMandate)
{
    ScratchDatabase db(QStringLiteral("month"));
    KITA_REQUIRE_MARIADB(db);
    month::FacilityMonth month;
    runTheMonth(db.name(), mariadbPort(), nullptr, month);
    useFixtureOdbcIni();
}

// The server stopped and started again between the month's billing and its next step, as
// an outage does: the program says it took up the connection again, and the month goes on.
TEST(FacilityMonthOnServer, TheMonthGoesOnAfterTheServerWasStoppedAndStartedAgain)
{
    ScratchDatabase probe(QStringLiteral("probe"));
    KITA_REQUIRE_MARIADB(probe);
    PrivateMariaDb server;
    QString why;
    ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kt_outage"), &why)) << why.toStdString();
    const QString told =
        QStringLiteral("Die Verbindung zum SQL-Server war unterbrochen und wurde wiederhergestellt.");
    month::FacilityMonth month;
    month.expectedMessages << told;
    bool restarted = false;
    runTheMonth(
        QStringLiteral("kt_outage"), server.port(),
        [&] {
            ASSERT_TRUE(server.stop());
            QString error;
            ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
            restarted = true;
        },
        month);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(month.prompter.messages().contains(told))
        << month.prompter.messages().join(u'\n').toStdString();
    useFixtureOdbcIni();
}

} // namespace
} // namespace kita::test
