// The DivaPlaner connection form as an administrator fills it in: a new profile opens
// empty as SFTP, the web service shows its certificate fields, the server is stored
// lower-case behind "https://", all fifteen fields are written with the secrets
// encrypted, and the packet size goes to both ini files.

#include "portals/connprofile.h"
#include "portals/forms/divaplanerform.h"
#include "portals/tests/transportfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kita::test {
namespace {

class DivaPlanerForm : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        // Registered before any run(), because the form is created from the factory by its name.
        registerDivaPlanerForms(formFactory());
    }
    // The action is handed over before the form runs, since run() shows the form and the action
    // has to work on it while it is open. A failed ASSERT_NE leaves only this function; the test
    // goes on behind the call.
    void run(std::function<void(QWidget *)> act)
    {
        whenModal(std::move(act));
        ManagedForm *m = formFactory().create(QStringLiteral("frmPortalDivaPlanerParams"),
                                              {Value(QStringLiteral("KITAPLANER-SÜD"))});
        ASSERT_NE(m, nullptr);
        m->run();
    }
    static QLineEdit *edit(QWidget *w, const char *name)
    {
        return control<QLineEdit>(w, QString::fromLatin1(name));
    }
};

TEST_F(DivaPlanerForm, AProfileIsStoredInFifteenFieldsWithItsSecretsEncrypted)
{
    // Announced before the form opens, because the message appears while the action below is
    // running. It quotes the address as typed, capitals included, so the check comes before any
    // change to lower case.
    prompter.expectMessage(
        QStringLiteral("Die Adresse 'HTTP://Diva.Example.ORG/Api' ist keine HTTPS-Adresse."));
    run([](QWidget *w) {
        // A name without record: empty, port 0, SFTP, nothing ticked.
        EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("optSftp"))->isChecked());
        EXPECT_EQ(edit(w, "txtPort")->text(), QStringLiteral("0"));
        EXPECT_TRUE(edit(w, "txtServer")->text().isEmpty());
        // Visibility is asked, not mere existence: the certificate field is there in both modes
        // and only shown for the web service.
        EXPECT_FALSE(edit(w, "txtCert")->isVisible());
        for (const char *c : {"chkHort", "chkWochenstunden", "chkBasis", "chkKeinExport", "chkKeinImport"})
            EXPECT_FALSE(control<QCheckBox>(w, QString::fromLatin1(c))->isChecked()) << c;
        EXPECT_EQ(edit(w, "txtPaket")->text(), QStringLiteral("9999"));
        // Ticking the option is enough to show the certificate field; no click is simulated.
        control<QRadioButton>(w, QStringLiteral("optWs"))->setChecked(true);
        EXPECT_TRUE(edit(w, "txtCert")->isVisible());
        edit(w, "txtServer")->setText(QStringLiteral("HTTP://Diva.Example.ORG/Api"));
        edit(w, "txtPort")->setText(QStringLiteral("8444"));
        edit(w, "txtPfad")->setText(QStringLiteral("/kita"));
        edit(w, "txtUser")->setText(QStringLiteral("Träger Süd"));
        edit(w, "txtPasswort")->setText(QStringLiteral("Geheim & 7"));
        control<QCheckBox>(w, QStringLiteral("chkHort"))->setChecked(true);
        control<QCheckBox>(w, QStringLiteral("chkKeinImport"))->setChecked(true);
        edit(w, "txtPaket")->setText(QStringLiteral("50"));
        // Plain HTTP is refused and the form stays; without a scheme the service is HTTPS.
        clickButton(w, QStringLiteral("cmdOK"));
        // The refusal must neither close the form nor write a profile, otherwise the corrected
        // address below would meet a half-stored state.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("KITAPLANER-SÜD")));
        edit(w, "txtServer")->setText(QStringLiteral("Diva.Example.ORG/Api"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    const QString stored = storedProfile(QStringLiteral("KITAPLANER-SÜD"));
    // Fourteen separators make fifteen fields, empty ones included. The count holds because none
    // of the values typed above contains the separator itself.
    EXPECT_EQ(stored.count(u'|'), 14);
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim"))) << stored.toStdString();
    // The search is case sensitive and the server is stored in lower case, so "example" is the
    // spelling that would show up if the address stood there in plain text.
    EXPECT_FALSE(stored.contains(QStringLiteral("example"))) << stored.toStdString();
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("KITAPLANER-SÜD"));
    // Fields 1, 4 and 5 (server, user, password) come back through secret(), the others through
    // field(). Positions count from 1, so inserting a field would shift every number used here.
    EXPECT_EQ(p.secret(1), QStringLiteral("https://diva.example.org/api"));
    EXPECT_EQ(p.field(2), QStringLiteral("8444"));
    EXPECT_EQ(p.field(3), QStringLiteral("/kita"));
    EXPECT_EQ(p.secret(4), QStringLiteral("Träger Süd"));
    EXPECT_EQ(p.secret(5), QStringLiteral("Geheim & 7"));
    EXPECT_EQ(p.field(6), QStringLiteral("1"));
    // The kind of connection: "2" after the web service was chosen; the second run, saved as SFTP,
    // leaves "1".
    EXPECT_EQ(p.field(7), QStringLiteral("2"));
    // Joined so that one comparison checks all three: fields 13 and 14 are "0" and only field 15
    // is "1".
    EXPECT_EQ(p.field(13) + p.field(14) + p.field(15), QStringLiteral("001"));
    // The packet size is checked in the ini files, not in the profile. Both scopes must hold the
    // same 50, so a change that writes only one of them fails here.
    EXPECT_EQ(iniGet(sysini, QStringLiteral("Portal"), QStringLiteral("MaxExportCount")),
              QStringLiteral("50"));
    EXPECT_EQ(iniGet(groupini, QStringLiteral("Portal"), QStringLiteral("MaxExportCount")),
              QStringLiteral("50"));

    // Reopened: the web service with its labels; switched to SFTP the server gets no prefix.
    run([](QWidget *w) {
        // This run finds the record saved by the first one, so the form has to restore the option,
        // the server and the ticks from it instead of the defaults checked above.
        EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("optWs"))->isChecked());
        EXPECT_EQ(edit(w, "txtServer")->text(), QStringLiteral("https://diva.example.org/api"));
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblServer"))->text(), QStringLiteral("URL"));
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblUser"))->text(), QStringLiteral("Trägername"));
        EXPECT_EQ(edit(w, "txtPaket")->text(), QStringLiteral("50"));
        EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("chkKeinImport"))->isChecked());
        control<QRadioButton>(w, QStringLiteral("optSftp"))->setChecked(true);
        EXPECT_FALSE(edit(w, "txtCert")->isVisible());
        edit(w, "txtServer")->setText(QStringLiteral("SFTP.Example.org"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    const ConnectionProfile s = ConnectionProfile::read(QStringLiteral("KITAPLANER-SÜD"));
    EXPECT_EQ(s.secret(1), QStringLiteral("sftp.example.org"));
    EXPECT_EQ(s.field(7), QStringLiteral("1"));
    // The user was not touched in the second run; finding it unchanged shows that a secret
    // survives being loaded into the form and stored again.
    EXPECT_EQ(s.secret(4), QStringLiteral("Träger Süd"));
    EXPECT_EQ(s.count(), 15);
}

} // namespace
} // namespace kita::test
