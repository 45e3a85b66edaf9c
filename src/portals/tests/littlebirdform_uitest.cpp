// The Little Bird connection form: a new profile offers the service's defaults (its own
// name under the installation's domain), a server typed with scheme, capitals and "/" is
// stored as the bare host, server and token encrypted, the switches in fields 13 to 15;
// a profile with a server but no token keeps the empty token.

#include "portals/connprofile.h"
#include "portals/forms/littlebirdform.h"
#include "portals/tests/transportfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Opens the connection form by its factory name, operates it from a callback while it is modal,
// and checks what it shows and what it stores. runModal() ties the two together: the callback is
// set up first, then the form runs until the callback clicks a button that closes it. Stored
// values are checked through ConnectionProfile and, for the secrets, in the raw profile text as
// well.
class LittleBirdForm : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        registerLittleBirdForm(formFactory());
    }
    // The callback must be in place before run(), which does not return while the form is open, so
    // each callback ends by clicking OK or Cancel. A failed ASSERT here leaves only this helper,
    // not the calling test.
    void runModal(const QString &profile, std::function<void(QWidget *)> act)
    {
        whenModal(std::move(act));
        ManagedForm *m = formFactory().create(QStringLiteral("frmPortalLittleBirdParams"), {Value(profile)});
        ASSERT_NE(m, nullptr);
        m->run();
    }
    static QString text(QWidget *d, const char *name)
    {
        return control<QLineEdit>(d, QString::fromLatin1(name))->text();
    }
};

TEST_F(LittleBirdForm, ANewProfileOffersTheDefaultsAndTheServerIsStoredBare)
{
    // The capitals are deliberate: the form joins "nord" from the profile name with the domain in
    // lower case, giving nord.littlebird.example.
    ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("LittleBirdDomain"),
                       Value(QStringLiteral("LittleBird.Example"))));
    runModal(QStringLiteral("littlebird-nord"), [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Optionen zur Anbindung an LittleBird"));
        EXPECT_EQ(text(d, "txtServer"), QStringLiteral("nord.littlebird.example"));
        EXPECT_EQ(text(d, "txtPort"), QStringLiteral("443"));
        EXPECT_EQ(text(d, "txtPfad"), QStringLiteral("/api/2.1"));
        EXPECT_EQ(text(d, "txtCP"), QStringLiteral("9"));
        EXPECT_EQ(text(d, "txtVersion"), QStringLiteral("2"));
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtToken"))->maxLength(), 50);
        // The field holds four characters, so the fifth 9 is dropped.
        typeInto(d, QStringLiteral("txtPort"), QStringLiteral("99999"));
        EXPECT_EQ(text(d, "txtPort"), QStringLiteral("9999"));
        control<QLineEdit>(d, QStringLiteral("txtServer"))
            ->setText(QStringLiteral(" HTTPS://Kita.LB.Example/ "));
        typeInto(d, QStringLiteral("txtToken"), QString(31, u't'));
        control<QCheckBox>(d, QStringLiteral("chkKeinImport"))->setChecked(true);
        clickButton(d, QStringLiteral("cmdOK"));
    });
    // The profile was opened in lower case and is looked up in capitals. Its raw text must show
    // neither host nor token; secret() below proves both are still recoverable.
    const QString stored = storedProfile(QStringLiteral("LITTLEBIRD-NORD"));
    EXPECT_FALSE(stored.contains(QStringLiteral("example"), Qt::CaseInsensitive));
    EXPECT_FALSE(stored.contains(QString(31, u't')));
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("LITTLEBIRD-NORD"));
    EXPECT_EQ(p.count(), 15);
    EXPECT_EQ(p.secret(1), QStringLiteral("kita.lb.example"));
    EXPECT_EQ(p.secret(4), QString(31, u't'));
    // Fields 1 and 4 are left out as the encrypted ones. The final "1" is field 15, set by
    // chkKeinImport.
    const QStringList plain{p.field(2),  p.field(3),  p.field(5),  p.field(6), p.field(7),
                            p.field(12), p.field(13), p.field(14), p.field(15)};
    EXPECT_EQ(plain, QStringList({"9999", "/api/2.1", "9", "2", "", "", "0", "0", "1"}));
}

TEST_F(LittleBirdForm, AProfileWithAServerButNoTokenGetsNoDefaults)
{
    ConnectionProfile p(QStringLiteral("LITTLEBIRD-SUED"));
    p.truncate(15);
    ASSERT_TRUE(p.setSecret(1, QStringLiteral("sued.lb.example")));
    ASSERT_TRUE(p.store());
    runModal(QStringLiteral("LITTLEBIRD-SUED"), [](QWidget *d) {
        EXPECT_EQ(text(d, "txtServer"), QStringLiteral("sued.lb.example"));
        EXPECT_TRUE(text(d, "txtToken").isEmpty());
        // A stored server is enough to suppress the defaults: the unset port shows 0, not 443, and
        // the version 0, not 2.
        EXPECT_EQ(text(d, "txtPort"), QStringLiteral("0"));
        EXPECT_EQ(text(d, "txtVersion"), QStringLiteral("0"));
        clickButton(d, QStringLiteral("cmdCancel"));
    });
}

} // namespace
} // namespace kita::test
