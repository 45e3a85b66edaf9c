// A facility's month through the composed program with its data on the test's MariaDB
// server: the program's first start on the server makes the administrator, the first
// user and the first client, and the month's steps (facility_month.h) run as on a local
// installation.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "children/tests/otherworkstation.h"
#include "data/catalogue.h"
#include "data/migration.h"
#include "data/session.h"
#include "data/systables.h"
#include "facility_month.h"
#include "fees/forms/collectionassistant.h"
#include "program/forms/programroot.h"
#include "program/tests/support/atmainwindow.h"
#include "server/mariadbenv.h"
#include "server/privatemariadb.h"
#include "support/initestaccess.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scramble.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace kita::test {
namespace {

using namespace kita::testing;

const QString kPassword = QStringLiteral("Kita!Mond25");
const QString kOtherWorkstation = QStringLiteral("FacilityMonthOtherWorkstation.DISABLED_EditsAndSaves");

// The month on the server's database through a connection to 127.0.0.1:port; afterBilling
// runs between the month's billing and its next step; walk takes the month's steps.
void runTheMonth(const QString &database, const QString &port, const std::function<void()> &afterBilling,
                 month::FacilityMonth &month,
                 void (month::FacilityMonth::*walk)(const QString &) = &month::FacilityMonth::walk)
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
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ODBC-Connection"), QStringLiteral("Port"), Value(port)));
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
        root.clock = storyClock(month.startDay);
        ScopedPrompter scoped(&month.prompter);
        atTheMainWindow([&] {
            (month.*walk)(dir.path());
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

// Three families with their children in two groups, each child in its home group, billed
// on the server: every payer the month determined has a debit.
TEST(FacilityMonthOnServer, ThreePayersWhoseChildrenAreInTwoGroupsEachGetTheirDebit)
{
    ScratchDatabase db(QStringLiteral("families"));
    KITA_REQUIRE_MARIADB(db);
    month::FacilityMonth month;
    runTheMonth(db.name(), mariadbPort(), nullptr, month, &month::FacilityMonth::walkThreeFamilies);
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

// Two workstations in the month on a server of the test's own: while this one bills
// October through the collection assistant (on its step 4, the debits determined, the
// month's lock held), the other (this program started again on the installation, over
// the connection the program builds from the stored settings) changes Lea's Ortsteil and
// her mother's in the child's record and saves each, and its own start of October's
// collection is refused with the month's lock message. The run then writes its debit,
// which lies in the SEPA file once, and after the billing both edits are stored. This
// workstation had the mother's page open with an Ortsteil of its own typed: its save is
// refused naming the field, and read again the record shows the other's.
TEST(FacilityMonthOnServer,
     WhileOneWorkstationBillsTheOtherEditsTheChildAndHerMotherAndBothAreToldWhereTheyMeet)
{
    ScratchDatabase probe(QStringLiteral("probe"));
    KITA_REQUIRE_MARIADB(probe);
    PrivateMariaDb server;
    QString why;
    ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kt_twows"), &why)) << why.toStdString();
    month::FacilityMonth month;
    const QString childPlace = QStringLiteral("Łęgowo"), motherPlace = QStringLiteral("Kőbánya-Şişli");
    bool edited = false, checked = false;
    // This workstation has Lea's record open on her mother's page with another Ortsteil
    // typed, and leaves it open while it bills.
    QPointer<QWidget> record;
    frmkind *form = nullptr;
    QByteArray motherNode;
    recordform::Page mothers{nullptr, recordform::kGuardianModule};
    month.beforeBilling = [&] {
        motherNode =
            "e" + month::rows(QStringLiteral("SELECT idnr FROM %erzber WHERE kindnr = %1 AND adrnr = %2")
                                  .arg(month.kindnr)
                                  .arg(month.mother))
                      .value(0)
                      .toLatin1();
        mothers.node = motherNode.constData();
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(month.kindnr)});
        const int n = formsRegistry().getformnr(QStringLiteral("frmkind"));
        ASSERT_GT(n, 0);
        record = qobject_cast<QWidget *>(formsRegistry().getformreference(n)->object());
        ASSERT_NE(record, nullptr);
        form = record->findChild<frmkind *>();
        if (!form)
            form = qobject_cast<frmkind *>(record.data());
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        recordform::showPage(form, mothers);
        typeInto(recordform::box(form, mothers, QStringLiteral("txtOrtsteil")),
                 QStringLiteral("Kőrösi-Viertel"));
    };
    month.duringBilling = [&] {
        const Session *s = currentSession();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(dataHooks().serverOdbc, nullptr);
        recordform::OtherEdit e;
        e.clientFolder = s->clientFolder();
        e.systemFolder = s->systemFolder();
        e.clientId = appContext().clientId();
        e.clientNumber = appContext().clientNumber();
        e.today = appContext().today();
        e.odbc = dataHooks().serverOdbc->getconnectionstring();
        e.kindnr = month.kindnr;
        e.box = QStringLiteral("txtOrtsteil");
        e.value = childPlace;
        recordform::otherWorkstationSaves(kOtherWorkstation, e);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NE(mothers.node, nullptr);
        e.page = mothers;
        e.value = motherPlace;
        e.env.insert(QStringLiteral("KITA_OTHER_BILLINGDAY"), QStringLiteral("15.10.2025"));
        recordform::otherWorkstationSaves(kOtherWorkstation, e);
        edited = !::testing::Test::HasFatalFailure();
    };
    runTheMonth(
        QStringLiteral("kt_twows"), server.port(),
        [&] {
            EXPECT_EQ(
                month::rows(QStringLiteral("SELECT ortsteil FROM %kind WHERE kindnr = %1").arg(month.kindnr)),
                QStringList{childPlace});
            EXPECT_EQ(
                month::rows(
                    QStringLiteral("SELECT ortsteil FROM %adressen WHERE adrnr = %1").arg(month.mother)),
                QStringList{motherPlace});
            // This workstation's save of the record it left open: the Ortsteil both changed
            // is refused by name, and the record read again shows what the other stored.
            ASSERT_TRUE(record && form);
            month.prompter.expectQuestion(recordform::refusal(QStringLiteral("Ortsteil")), true);
            clickButton(form, QStringLiteral("cmdSave"));
            EXPECT_TRUE(month.prompter.pending().isEmpty())
                << month.prompter.pending().join(u'\n').toStdString();
            EXPECT_EQ(recordform::box(form, mothers, QStringLiteral("txtOrtsteil"))->text().trimmed(),
                      motherPlace);
            // Read again, the form still offers to save: saved, it stores what it shows.
            clickButton(form, QStringLiteral("cmdSave"));
            EXPECT_FALSE(form->cmdSave->isEnabled());
            EXPECT_EQ(
                month::rows(
                    QStringLiteral("SELECT ortsteil FROM %adressen WHERE adrnr = %1").arg(month.mother)),
                QStringList{motherPlace});
            checked = true;
        },
        month);
    EXPECT_TRUE(edited);
    EXPECT_TRUE(checked);
    useFixtureOdbcIni();
}

// The other workstation of the case above: runs only when started by it.
TEST(FacilityMonthOtherWorkstation, DISABLED_EditsAndSaves)
{
    // The clients and their groups are read where the program keeps them: on the server.
    registerUserTables();
    recordform::editAndSaveAsOtherWorkstation([](ScriptedPrompter &prompter) {
        const QString day = qEnvironmentVariable("KITA_OTHER_BILLINGDAY");
        if (day.isEmpty())
            return;
        // The month's collection started here too, while the other workstation bills it:
        // the month's lock is told, and the assistant stays on its first page.
        prompter.expectChoice(
            QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen Person "
                           "bearbeitet oder abgerechnet!"),
            QStringLiteral("ok"));
        assbeitragserhebung form;
        ASSERT_TRUE(form.Init());
        form.show();
        typeInto(&form, QStringLiteral("txtAbrechnungstag"), day);
        QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
        EXPECT_EQ(form.page(), 1);
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        form.close();
    });
}

} // namespace
} // namespace kita::test
