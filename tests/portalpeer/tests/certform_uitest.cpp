// The client certificate form with the fixture's certificates: the current certificate
// and its validity, a new one refused with a wrong password, and the take-over of a new
// file of the same name from another folder (the old one kept under a dated backup name,
// the profile pointing to the old folder with the new last day of validity).

#include "data/mandef.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/forms/connforms.h"
#include "portals/portalcert.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kita::test {
namespace {

// Checks the portal certificate dialog and the validity text behind it with real certificate
// files. The setup puts one certificate under the same file name into an old and a new folder and
// stores a connection profile that points to the old one. A test first queues the messages it
// expects, then hands over the steps to do in the dialog, and creates and runs the form last,
// because the steps are played while the dialog is open. The results are read back from the disk
// and from the stored settings, not from the form.
class CertForm : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so missing peers give
        // this one message instead of a chain of later errors.
        ASSERT_GT(peerPort("ws"), 0) << "the portal peers are not running";
        registerConnectionForms(formFactory());
        // Validity is judged against the context's day, and the certificate file has real dates,
        // so the context gets the real day. The backup name in the first test is built from the
        // same day.
        ctx.setToday(QDate::currentDate());
        // The closing slash is needed: file names are simply appended to both folders.
        oldDir = tmp() + QStringLiteral("alt/");
        newDir = tmp() + QStringLiteral("neu/");
        QDir().mkpath(oldDir);
        QDir().mkpath(newDir);
        // Both files are copies of one certificate, so password and validity are the same. A
        // take-over shows in the paths, the backup file and the profile, not in the content.
        ASSERT_TRUE(QFile::copy(peerFile(QStringLiteral("client.p12")), oldDir + QStringLiteral("zert.p12")));
        ASSERT_TRUE(QFile::copy(peerFile(QStringLiteral("client.p12")), newDir + QStringLiteral("zert.p12")));
        // Slot 8 holds the certificate's path and slot 9 its password. The form fills slot 12 with
        // the last day of validity.
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(4, QStringLiteral("Traeger Nord"));
        p.setSecret(8, oldDir + QStringLiteral("zert.p12"));
        p.setSecret(9, QStringLiteral("Zert 42!"));
        ASSERT_TRUE(p.store());
    }
    QString oldDir, newDir;
};

TEST_F(CertForm, ANewCertificateOfTheSameNameReplacesTheOldOneWhichIsKept)
{
    QDate bis;
    // The expected text and last day come from the function itself, so the test does not depend on
    // the dates in the fixture's certificate.
    const QString valid = getcertinfo(oldDir + QStringLiteral("zert.p12"), QStringLiteral("Zert 42!"), &bis);
    ASSERT_TRUE(valid.startsWith(QStringLiteral("Zertifikat gültig von "))) << valid.toStdString();
    // On 6 October 2025 the backup would have to be called zert_sic_20251006.p12.
    const QString stamp = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The wrong password is answered while the fields are filled in, the second message follows
    // the take-over. It names the old folder, because the new file is put there under the old
    // name.
    prompter
        .expectMessage(
            QStringLiteral("Zertifikatsprüfung fehlerhaft!\n\nDas Passwort passt nicht zum angegebenen "
                           "Zertifikat!"))
        .expectMessage(QStringLiteral("Zertifikatsdatei '") + oldDir +
                       QStringLiteral("zert.p12' wurde gesetzt."));
    whenModal([&](QWidget *d) {
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtAktDatei"))->text(), QStringLiteral("zert.p12"));
        EXPECT_EQ(control<QLabel>(d, QStringLiteral("lblAktStatus"))->text(), valid);
        EXPECT_FALSE(control<QWidget>(d, QStringLiteral("cmdUebernehmen"))->isEnabled());
        typeInto(d, QStringLiteral("txtDatei"), newDir + QStringLiteral("zert.p12"));
        // A wrong password is told in the message and in the label, and the take-over stays
        // locked.
        typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("falsch"));
        EXPECT_EQ(control<QLabel>(d, QStringLiteral("lblNeuStatus"))->text(),
                  QStringLiteral("Das Passwort passt nicht zum angegebenen Zertifikat!"));
        EXPECT_FALSE(control<QWidget>(d, QStringLiteral("cmdUebernehmen"))->isEnabled());
        // The right password in the same field is enough to unlock the button; the file need not
        // be chosen again.
        typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("Zert 42!"));
        EXPECT_TRUE(control<QWidget>(d, QStringLiteral("cmdUebernehmen"))->isEnabled());
        clickButton(d, QStringLiteral("cmdUebernehmen"));
    });
    ManagedForm *m = formFactory().create(QStringLiteral("frmPortalZertifikat"), {});
    ASSERT_NE(m, nullptr);
    m->run();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Both files must be there afterwards: the old one under its dated name and the new one under
    // the name the profile already had.
    EXPECT_TRUE(QFileInfo::exists(oldDir + QStringLiteral("zert_sic_") + stamp + QStringLiteral(".p12")));
    EXPECT_TRUE(QFileInfo::exists(oldDir + QStringLiteral("zert.p12")));
    // The profile is read afresh from the store, so this proves that the form saved it.
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("KITAPLANER-NORD"));
    EXPECT_EQ(p.secret(8), oldDir + QStringLiteral("zert.p12"));
    EXPECT_EQ(p.secret(9), QStringLiteral("Zert 42!"));
    EXPECT_EQ(p.field(12), bis.toString(QStringLiteral("dd.MM.yyyy")));
    // The path was set as a secret, so its file name must not be readable in the stored text.
    EXPECT_FALSE(storedProfile(QStringLiteral("KITAPLANER-NORD")).contains(QStringLiteral("zert")));
}

TEST_F(CertForm, TheClientsOwnCertificateIsReplacedInItsCredentials)
{
    ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
    // The star in slots 4 and 8 stands in place of a carrier and a path. The form then works on
    // the certificate stored for the client, which is why it still shows zert.p12 as the current
    // file.
    p.setSecret(4, QStringLiteral("*"));
    p.setSecret(8, QStringLiteral("*"));
    ASSERT_TRUE(p.store());
    // Kept to prove that the take-over leaves the profile untouched in this case.
    const QString before = storedProfile(QStringLiteral("KITAPLANER-NORD"));
    ASSERT_TRUE(storePortalCertificate(oldDir + QStringLiteral("zert.p12"), QStringLiteral("Zert 42!")));
    // With the path option ticked nothing is copied, so the message names the new folder, unlike
    // in the test above.
    prompter.expectMessage(QStringLiteral("Zertifikatsdatei '") + newDir +
                           QStringLiteral("zert.p12' wurde gesetzt."));
    whenModal([&](QWidget *d) {
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtAktDatei"))->text(), QStringLiteral("zert.p12"));
        typeInto(d, QStringLiteral("txtDatei"), newDir + QStringLiteral("zert.p12"));
        typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("Zert 42!"));
        // The new file stays where it lies.
        control<QCheckBox>(d, QStringLiteral("chkPfad"))->setChecked(true);
        clickButton(d, QStringLiteral("cmdUebernehmen"));
    });
    ManagedForm *m = formFactory().create(QStringLiteral("frmPortalZertifikat"), {});
    ASSERT_NE(m, nullptr);
    m->run();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The new path has to arrive in the client's credentials, while the profile keeps its stars.
    EXPECT_EQ(readPortalCredentials().certificateFile, newDir + QStringLiteral("zert.p12"));
    EXPECT_EQ(storedProfile(QStringLiteral("KITAPLANER-NORD")), before);
    // The client's stored setting must not show the file name in readable form either.
    EXPECT_FALSE(GetManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), true, 1)
                     .contains(QStringLiteral("zert")));
}

TEST_F(CertForm, AClientWithoutDivaPlanerProfileGetsNoForm)
{
    // Another portal procedure makes the factory give the message and return null, so no dialog
    // opens and no steps have to be prepared.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalverf = 'KIVAN-NORD' WHERE mannr = 1")));
    prompter.expectMessage(QStringLiteral("Für den aktuellen Mandanten ist keine Verbindung zu einem Portal "
                                          "hinterlegt, für das ein Zertifikat nötig ist!"));
    EXPECT_EQ(formFactory().create(QStringLiteral("frmPortalZertifikat"), {}), nullptr);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(CertForm, ACertificateIsValidThroughItsLastDay)
{
    QDate bis;
    getcertinfo(oldDir + QStringLiteral("zert.p12"), QStringLiteral("Zert 42!"), &bis);
    ASSERT_TRUE(bis.isValid());
    // The last day itself still counts as valid. With an end on 31.12.2030 the text says valid on
    // that day and expired from 01.01.2031 on, naming 31.12.2030.
    ctx.setToday(bis);
    EXPECT_TRUE(getcertinfo(oldDir + QStringLiteral("zert.p12"), QStringLiteral("Zert 42!"))
                    .startsWith(QStringLiteral("Zertifikat gültig")));
    ctx.setToday(bis.addDays(1));
    EXPECT_EQ(getcertinfo(oldDir + QStringLiteral("zert.p12"), QStringLiteral("Zert 42!")),
              QStringLiteral("Zertifikat abgelaufen am ") + bis.toString(QStringLiteral("dd.MM.yyyy")));
    // A missing file has its own text, whatever password is given.
    EXPECT_EQ(getcertinfo(tmp() + QStringLiteral("keins.p12"), QStringLiteral("x")),
              QStringLiteral("Zertifikatsdatei nicht vorhanden!"));
}

} // namespace
} // namespace kita::test
