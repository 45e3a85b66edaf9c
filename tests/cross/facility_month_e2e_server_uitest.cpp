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
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scramble.h"

#include <QFile>
#include <QTemporaryDir>

namespace kita::test {
namespace {

using namespace kita::testing;

const QString kPassword = QStringLiteral("Kita!Mond25");

TEST(FacilityMonthOnServer, AChildTakenInIsAgreedPricedForItsBookingAndPaysByMandate)
{
    ScratchDatabase db(QStringLiteral("month"));
    KITA_REQUIRE_MARIADB(db);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // The connection as an administrator enters it in the settings form (editsqlparams):
    // the server by its address and port, the driver by the name Debian's package gives it,
    // no data source and no character set; stored encrypted under the installation's key.
    ASSERT_FALSE(mariadbPort().isEmpty());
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
        p.cdatabase = db.name();
        ASSERT_TRUE(p.saveoptionen(sys));
        ASSERT_TRUE(sys.set(QStringLiteral("ODBC-Connection"), QStringLiteral("Port"), Value(mariadbPort())));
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
    month::FacilityMonth month;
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
    useFixtureOdbcIni();
}

} // namespace
} // namespace kita::test
