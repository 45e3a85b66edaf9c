// The profile list and the parameter forms as an administrator uses them: the portal
// filter, "Neu" with names that open a form or are refused, the DORAZEDE account stored
// encrypted in four fields, removing a profile that clients name (detaching them), and the
// SFTP form storing into the system ini section it was opened for.

#include "portals/connprofile.h"
#include "portals/forms/connforms.h"
#include "portals/tests/transportfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "util/scramble.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// Opens the profile list and the connection forms modally and works them like a user, then checks
// what was stored. SetUp writes three profiles, and runModal queues the test's handler before it
// runs the form, since run() blocks until the handler has closed the window. Questions and
// messages are announced to prompter beforehand, and TearDown fails a test whose announced ones
// never came. Results are read back twice: as raw text, to see that no secret lies in clear, and
// through ConnectionProfile or readSftpParams, to see that the values can be recovered.
class ConnForms : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        registerConnectionForms(formFactory());
        // Field 12: the certificate's last day.
        setProfile(QStringLiteral("KIVAN-A"),
                   QStringLiteral("a|0") + QStringLiteral("|").repeated(10) + QStringLiteral("31.01.2027"));
        // Has no field 12, so its second column in the list stays empty.
        setProfile(QStringLiteral("KIVAN-B"), QStringLiteral("b"));
        setProfile(QStringLiteral("LITTLEBIRD-X"), QStringLiteral("x"));
    }
    void TearDown() override
    {
        // An expected box that never appeared is a failure too, for instance when a question was
        // skipped.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        TransportFixture::TearDown();
    }
    // Runs a modal form; act works on it once it is up and must close it.
    void runModal(const char *name, const QList<Value> &params, std::function<void(QWidget *)> act)
    {
        // Must come before run(), which does not return while the window is open.
        whenModal(std::move(act));
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        // A failed ASSERT leaves runModal only; the calling test goes on with its next line.
        ASSERT_NE(m, nullptr) << name;
        m->run();
    }
    // Gives one text per row as name and last day, such as "KIVAN-A|31.01.2027". Both cells of a
    // row must hold an item.
    static QStringList rows(QWidget *w)
    {
        auto *t = control<QTableWidget>(w, QStringLiteral("grdProfile"));
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, 0)->text() + u'|' + t->item(r, 1)->text();
        return out;
    }
};

TEST_F(ConnForms, TheListFiltersByPortalAndNewNamesOpenTheirForm)
{
    // In the order of the loop below: "kivan-" has nothing behind the portal's prefix, "ABC-1"
    // names no known portal.
    prompter.expectMessage(QStringLiteral("Sie haben keine Bezeichnung für das Portalprofil angegeben!"))
        .expectMessage(QStringLiteral("Unbekanntes Portal!"));
    runModal("frmPortalProfile", {}, [this](QWidget *w) {
        EXPECT_EQ(rows(w), QStringList({QStringLiteral("KIVAN-A|31.01.2027"), QStringLiteral("KIVAN-B|"),
                                        QStringLiteral("LITTLEBIRD-X|")}));
        control<QComboBox>(w, QStringLiteral("cboPortal"))->setCurrentText(QStringLiteral("KIVAN"));
        EXPECT_EQ(rows(w), QStringList({QStringLiteral("KIVAN-A|31.01.2027"), QStringLiteral("KIVAN-B|")}));
        // Choosing a portal puts its prefix into the box for the new name.
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtNeu"))->text(), QStringLiteral("KIVAN-"));
        for (const char *name : {"kivan-", "ABC-1"}) {
            auto *box = control<QLineEdit>(w, QStringLiteral("txtNeu"));
            box->setText(QString::fromLatin1(name));
            clickButton(w, QStringLiteral("cmdNeu"));
        }
        // A DORAZEDE name opens its form; what it stores is the new profile.
        control<QComboBox>(w, QStringLiteral("cboPortal"))->setCurrentText(QStringLiteral("Alle"));
        // Typed in small letters but listed and stored as DORAZEDE-SÜD, so the umlaut has to be
        // raised as well.
        control<QLineEdit>(w, QStringLiteral("txtNeu"))->setText(QStringLiteral("dorazede-süd"));
        // Queued before the click on cmdNeu, because that click opens the second window and waits
        // for it.
        whenModalTitled(QStringLiteral("Optionen zur Anbindung an DORAZEDE"), [](QWidget *d) {
            EXPECT_FALSE(control<QLineEdit>(d, QStringLiteral("txtOrgId"))->isEnabled());
            EXPECT_TRUE(control<QWidget>(d, QStringLiteral("cmdTraeger"))->isVisible());
            EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtVersion"))->text(), QStringLiteral("2"));
            // The blanks around the name are dropped: the profile later gives "dz-user".
            typeInto(d, QStringLiteral("txtUser"), QStringLiteral("  dz-user "));
            typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("Dz geheim 1"));
            clickButton(d, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdNeu"));
        EXPECT_TRUE(control<QLineEdit>(w, QStringLiteral("txtNeu"))->text().isEmpty());
        EXPECT_TRUE(rows(w).contains(QStringLiteral("DORAZEDE-SÜD|")));
        clickButton(w, QStringLiteral("cmdSchliessen"));
    });
    // Reads the table's raw text. Three bars mean four fields, and neither user nor password may
    // be found in it.
    const QString stored = storedProfile(QStringLiteral("DORAZEDE-SÜD"));
    EXPECT_EQ(stored.count(u'|'), 3);
    EXPECT_FALSE(stored.contains(QStringLiteral("dz-user")));
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("DORAZEDE-SÜD"));
    EXPECT_EQ(p.secret(1), QStringLiteral("dz-user"));
    EXPECT_EQ(p.secret(2), QStringLiteral("Dz geheim 1"));
    EXPECT_EQ(p.secret(3), QString());
    EXPECT_EQ(p.field(4), QStringLiteral("2"));
}

TEST_F(ConnForms, RemovingAProfileDetachesTheClientsThatNameIt)
{
    // The apostrophe would end a text literal if the name were put into an SQL statement
    // unescaped.
    setProfile(QStringLiteral("KIVAN-O'NEIL"), QStringLiteral("o"));
    for (int m : {2, 3, 4})
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, portalverf) VALUES (?, ?, ?)"),
            {Value(qint64(m)), Value(QStringLiteral("K%1").arg(m)), Value(QStringLiteral("KIVAN-O'NEIL"))}));
    // Two questions in this order, both answered yes: the removal itself, then the clients that
    // still name the profile.
    prompter.expectQuestion(QStringLiteral("Wollen Sie das markierte Profil entfernen?"), true)
        .expectQuestion(QStringLiteral("Das Portalprofil 'KIVAN-O'NEIL' ist bei 3 Mandanten zugeordnet."),
                        true);
    runModal("frmPortalProfile", {}, [](QWidget *w) {
        auto *t = control<QTableWidget>(w, QStringLiteral("grdProfile"));
        // An exact match, because KIVAN-A and the others are in the same table.
        const QList<QTableWidgetItem *> hit = t->findItems(QStringLiteral("KIVAN-O'NEIL"), Qt::MatchExactly);
        ASSERT_EQ(hit.size(), 1);
        t->selectRow(hit.first()->row());
        clickButton(w, QStringLiteral("cmdEntfernen"));
        EXPECT_TRUE(t->findItems(QStringLiteral("KIVAN-O'NEIL"), Qt::MatchExactly).isEmpty());
        clickButton(w, QStringLiteral("cmdSchliessen"));
    });
    // The three clients inserted above have lost their assignment; the one left belongs to another
    // client and must stay.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM sys.sysman WHERE trim(portalverf) <> ''")),
              QStringList({QStringLiteral("1")}));
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("KIVAN-O'NEIL")));
}

TEST_F(ConnForms, TheSftpFormStoresIntoTheIniSectionItWasOpenedFor)
{
    runModal("frmsftpparams", {Value(QStringLiteral("SepaSFTP"))}, [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Optionen zur Anbindung an einen  SFTP-Server"));
        typeInto(d, QStringLiteral("txtServer"), QStringLiteral("sftp.bank.example"));
        // The x is dropped and the fourth digit no longer fits, so 22x22 ends as 222.
        typeInto(d, QStringLiteral("txtPort"), QStringLiteral("22x22"));
        typeInto(d, QStringLiteral("txtPfad"), QStringLiteral("/sepa"));
        typeInto(d, QStringLiteral("txtUser"), QStringLiteral("kita"));
        typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("Bank 9"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    // Reads the ini section and not a profile; the last check shows that no profile of that name
    // came into being.
    const SftpParams p = readSftpParams(QStringLiteral("SepaSFTP"), false);
    EXPECT_EQ(p.host, QStringLiteral("sftp.bank.example"));
    EXPECT_EQ(p.port, 222); // digits only, at most three
    EXPECT_EQ(p.folder, QStringLiteral("/sepa"));
    EXPECT_EQ(p.password, QStringLiteral("Bank 9"));
    // Looks at the raw bytes of the file, since reading by key would not show how the value lies
    // on disk.
    EXPECT_FALSE(bytesOf(sysini.cinifilename).contains("Bank 9"));
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("SepaSFTP")));
}

} // namespace
} // namespace kita::test
