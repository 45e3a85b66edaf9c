// The KIVAN connection form as an administrator uses it from the profile list: an empty
// form stores fifteen fields with port and switches "0"; typed values come back plain
// while the stored secrets are encrypted; the ini form of the section "Portal" hides the
// exchange switches and keeps the server folder encrypted; a "|" in a plain field is
// refused.

#include "app/xprofile.h"
#include "portals/connprofile.h"
#include "portals/forms/connforms.h"
#include "portals/forms/kivanform.h"
#include "portals/tests/transportfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "util/scramble.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives the connection forms through real widgets and then checks what they left in storage. Each
// test hands runModal a form name, its parameters and a callback; the callback types and clicks
// while the form runs, and the checks after runModal read the stored profile or the ini file. The
// forms have to be registered in SetUp before a test can create them by name. Messages are
// announced to the prompter before the form runs, and TearDown fails a test whose announced
// message never came.
class KivanForm : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        registerConnectionForms(formFactory());
        registerKivanForm(formFactory());
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        TransportFixture::TearDown();
    }
    void runModal(const char *name, const QList<Value> &params, std::function<void(QWidget *)> act)
    {
        // The callback is registered before run(), because run() returns only once the form is
        // closed; the callback therefore has to close it by a button.
        whenModal(std::move(act));
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        // ASSERT leaves only this helper: on a null form the calling test goes on with its own
        // checks.
        ASSERT_NE(m, nullptr) << name;
        m->run();
    }
};

TEST_F(KivanForm, TheProfileListOpensItAndAnEmptyFormStoresZeroes)
{
    runModal("frmPortalProfile", {}, [](QWidget *w) {
        typeInto(w, QStringLiteral("txtNeu"), QStringLiteral("kivan-nord"));
        // Registered before the click on "cmdNeu", since that click opens the second dialog on top
        // of the list. The inner callback closes it with OK, and only then does the list's own
        // callback go on to "cmdSchliessen".
        whenModalTitled(QStringLiteral("Optionen zur Anbindung an KIVAN"), [](QWidget *d) {
            EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtPort"))->text(), QStringLiteral("0"));
            EXPECT_TRUE(control<QLineEdit>(d, QStringLiteral("txtServer"))->text().isEmpty());
            EXPECT_TRUE(control<QCheckBox>(d, QStringLiteral("chkKeinExport"))->isVisible());
            clickButton(d, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdNeu"));
        clickButton(w, QStringLiteral("cmdSchliessen"));
    });
    // Typed in lower case, the name is looked up in upper case. The string splits at "|" into
    // fifteen fields: the port is field 2, the Hort switch field 6 and the three exchange switches
    // fields 13 to 15, all "0", while the untouched text fields stay empty.
    EXPECT_EQ(storedProfile(QStringLiteral("KIVAN-NORD")), QStringLiteral("|0||||0||||0|||0|0|0"));
}

TEST_F(KivanForm, TypedValuesComeBackPlainAndSecretsAreStoredEncrypted)
{
    runModal("frmPortalKIVANParams", {Value(QStringLiteral("KIVAN-NORD"))}, [](QWidget *d) {
        // The blanks around the address are dropped on storing, and the port keeps its digits
        // only: "84x43" is read back as "8443".
        typeInto(d, QStringLiteral("txtServer"), QStringLiteral(" https://kivan.example "));
        typeInto(d, QStringLiteral("txtPort"), QStringLiteral("84x43"));
        typeInto(d, QStringLiteral("txtPfad"), QStringLiteral("/api/"));
        typeInto(d, QStringLiteral("txtUser"), QStringLiteral("*"));
        typeInto(d, QStringLiteral("txtApiKey"), QStringLiteral("Schlüssel 7"));
        typeInto(d, QStringLiteral("txtZertifikat"), QStringLiteral("/zert/kita.p12"));
        typeInto(d, QStringLiteral("txtZertPasswort"), QStringLiteral("Zert 42!"));
        typeInto(d, QStringLiteral("txtSSL"), QStringLiteral("TLS 1.3"));
        control<QCheckBox>(d, QStringLiteral("chkHort"))->setChecked(true);
        control<QCheckBox>(d, QStringLiteral("chkKeinImport"))->setChecked(true);
        control<QCheckBox>(d, QStringLiteral("chkNurBasis"))->setChecked(true);
        clickButton(d, QStringLiteral("cmdOK"));
    });
    const QString stored = storedProfile(QStringLiteral("KIVAN-NORD"));
    // Parts of the typed secrets are enough here: a single one found in the raw string would mean
    // that its field was stored in plain text.
    for (const char *secret : {"kivan.example", "Schlüssel", "kita.p12", "Zert 42"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(secret))) << secret;
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("KIVAN-NORD"));
    EXPECT_EQ(p.count(), 15);
    EXPECT_EQ(p.secret(1), QStringLiteral("https://kivan.example"));
    // Fields 1, 4, 5, 8 and 9 are the encrypted ones and are read with secret(), the others with
    // field(). The order follows the stored positions, so a field moved in the form's storage
    // shows up here as a shifted value.
    const QStringList plain{p.field(2),  p.field(3),  p.secret(4), p.secret(5), p.field(6),
                            p.field(7),  p.secret(8), p.secret(9), p.field(10), p.field(11),
                            p.field(12), p.field(13), p.field(14), p.field(15)};
    EXPECT_EQ(plain, QStringList({"8443", "/api/", "*", QStringLiteral("Schlüssel 7"), "1", "",
                                  "/zert/kita.p12", "Zert 42!", "0", "TLS 1.3", "", "1", "0", "1"}));
    // Opened a second time, the form has to fill itself from the stored profile. Password mode
    // masks only the display; text() still gives the decrypted key.
    runModal("frmPortalKIVANParams", {Value(QStringLiteral("KIVAN-NORD"))}, [](QWidget *d) {
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtApiKey"))->text(), QStringLiteral("Schlüssel 7"));
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtApiKey"))->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(control<QCheckBox>(d, QStringLiteral("chkKeinImport"))->isChecked());
        EXPECT_FALSE(control<QCheckBox>(d, QStringLiteral("chkKeinExport"))->isChecked());
        clickButton(d, QStringLiteral("cmdCancel"));
    });
}

TEST_F(KivanForm, TheIniFormHidesTheSwitchesAndKeepsTheFolderEncrypted)
{
    runModal("frmPortalKIVANParams", {Value(QStringLiteral("Portal"))}, [](QWidget *d) {
        for (const char *c : {"chkKeinImport", "chkKeinExport", "chkNurBasis"})
            EXPECT_FALSE(control<QCheckBox>(d, QString::fromLatin1(c))->isVisible()) << c;
        EXPECT_TRUE(control<QCheckBox>(d, QStringLiteral("chkHort"))->isVisible());
        typeInto(d, QStringLiteral("txtPfad"), QStringLiteral("/kivan/"));
        typeInto(d, QStringLiteral("txtApiKey"), QStringLiteral("k-1"));
        control<QCheckBox>(d, QStringLiteral("chkHort"))->setChecked(true);
        clickButton(d, QStringLiteral("cmdOK"));
    });
    const QString file = sysini.getinifilename();
    // The folder, plain as field 3 of a profile, is encrypted in the ini file. The inequality
    // alone would also pass for a missing entry; decrypting the value proves that the folder was
    // kept.
    const QString folder = IniTestAccess::readValue(file, QStringLiteral("Portal"), QStringLiteral("PAR3"));
    EXPECT_NE(folder, QStringLiteral("/kivan/"));
    EXPECT_EQ(decryptord(folder), QStringLiteral("/kivan/"));
    EXPECT_EQ(IniTestAccess::readValue(file, QStringLiteral("Portal"), QStringLiteral("PAR1")),
              QStringLiteral("0"));
    EXPECT_EQ(IniTestAccess::readValue(file, QStringLiteral("Portal"), QStringLiteral("Hort")),
              QStringLiteral("1"));
    // "Portal" names the ini section, so saving must not also create a profile of that name.
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("Portal")));
}

TEST_F(KivanForm, ASeparatorInAPlainFieldIsRefused)
{
    prompter.expectMessage(
        QStringLiteral("Serververzeichnis und SSL-Protokoll dürfen das Zeichen \"|\" nicht enthalten."));
    runModal("frmPortalKIVANParams", {Value(QStringLiteral("KIVAN-NORD"))}, [](QWidget *d) {
        // Stored unencrypted in the "|"-separated profile, "/a|b/" would split in two and move
        // each later field by one.
        typeInto(d, QStringLiteral("txtPfad"), QStringLiteral("/a|b/"));
        clickButton(d, QStringLiteral("cmdOK"));
        // A refused OK leaves the form open with nothing stored, so Cancel is needed to end the
        // modal run.
        EXPECT_TRUE(d->isVisible());
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("KIVAN-NORD")));
}

// Portal data go only over HTTPS: a server typed as "http://" is refused with a message
// and nothing is stored, while one typed with "https://" or without a scheme is stored.
TEST_F(KivanForm, APlainHttpServerIsRefused)
{
    prompter.expectMessage(QStringLiteral("Die Adresse 'http://kivan.example' ist keine HTTPS-Adresse. "
                                          "Portaldaten werden nur verschlüsselt übertragen: bitte geben Sie "
                                          "die Adresse mit \"https://\" an."));
    runModal("frmPortalKIVANParams", {Value(QStringLiteral("KIVAN-NORD"))}, [](QWidget *d) {
        typeInto(d, QStringLiteral("txtServer"), QStringLiteral("http://kivan.example"));
        clickButton(d, QStringLiteral("cmdOK"));
        EXPECT_TRUE(d->isVisible());
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    // Checked before the loop, which stores a profile under this same name.
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("KIVAN-NORD")));
    // The upper-case scheme shows that the check ignores case, and the bare host that a scheme is
    // not required. Both come back exactly as typed, with no scheme added or rewritten; the second
    // pass opens the profile stored by the first and replaces its address.
    for (const char *typed : {"HTTPS://kivan.example", "kivan.example"}) {
        runModal("frmPortalKIVANParams", {Value(QStringLiteral("KIVAN-NORD"))}, [typed](QWidget *d) {
            typeInto(d, QStringLiteral("txtServer"), QString::fromLatin1(typed));
            clickButton(d, QStringLiteral("cmdOK"));
        });
        EXPECT_EQ(ConnectionProfile::read(QStringLiteral("KIVAN-NORD")).secret(1),
                  QString::fromLatin1(typed));
    }
}

} // namespace
} // namespace kita::test
