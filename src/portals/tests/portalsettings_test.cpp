// The switches a portal object reads when it is made (the client group's ini overrules
// the system's) and the four-part compare of the transport component's version.

#include "app/xprofile.h"
#include "portals/portalbase.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "util/options.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Portal objects take their switches from the ini files while they are constructed, so the fixture
// hangs two ini files in a temporary folder into the context and the first test rewrites them for
// each case before it builds a new object. The version test needs no client: it passes both
// version texts straight to the compare and reads the answer.
class PortalSettings : public ClientFixture
{
protected:
    PortalSettings() : ClientFixture(ClientSetup()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
    }
    static void put(const xprofile &ini, const char *key, const char *value)
    {
        // A null value writes no entry at all, which is a different case from "0": only a missing
        // key lets the other ini or the default decide.
        if (value)
            iniSet(ini, QStringLiteral("Portal"), QString::fromLatin1(key),
                   Value(QString::fromLatin1(value)));
    }

    // Members, because the context gets their addresses in SetUp and objects made later in the
    // test read through them.
    xprofile sysini, groupini;
};

TEST_F(PortalSettings, TheGroupsIniOverrulesTheSystemsForEachSwitch)
{
    struct Case
    {
        const char *key;
        const char *system, *group; // nullptr: not given
        bool expected;
    };
    // With no entry in either ini, Import and Export come out on, while ExportOnlyBaseData and
    // DebugLog come out off.
    const Case cases[] = {
        {"Import", "0", "1", true},
        {"Import", "0", nullptr, false},
        {"Import", nullptr, nullptr, true},
        {"Export", "1", "0", false},
        {"Export", nullptr, nullptr, true},
        {"ExportOnlyBaseData", "1", nullptr, true},
        {"ExportOnlyBaseData", "1", "0", false},
        {"ExportOnlyBaseData", nullptr, nullptr, false},
        // Debug lines follow the client group alone.
        {"DebugLog", "1", nullptr, false},
        {"DebugLog", nullptr, "1", true},
    };
    for (const Case &c : cases) {
        // Both files go before each case, or the system's Import=0 of the second case would still
        // hold in the third, which expects the default.
        QFile::remove(sysini.cinifilename);
        QFile::remove(groupini.cinifilename);
        put(sysini, c.key, c.system);
        put(groupini, c.key, c.group);
        const boportalbase p;
        const QString key = QString::fromLatin1(c.key);
        // The last branch takes every remaining key, so a case with a new key needs a branch of
        // its own here.
        const bool value = key == u"Import"     ? p.limport
                           : key == u"Export"   ? p.lexport
                           : key == u"DebugLog" ? p.ldebug
                                                : p.lexportonlybasedata;
        EXPECT_EQ(value, c.expected) << c.key << " system " << (c.system ? c.system : "-") << " group "
                                     << (c.group ? c.group : "-");
    }

    opt::portalsubversion.set(Value(QStringLiteral("VESK")), ctx);
    EXPECT_EQ(boportalbase().csubversion, QStringLiteral("VESK"));
}

TEST(PortalComponentVersion, TheFirstPartThatDiffersDecides)
{
    const struct
    {
        const char *installed, *minimum;
        bool enough;
    } cases[] = {
        {"9.5.0.69", "9.5.0.69", true}, {"9.5.0.68", "9.5.0.69", false}, {"9.6.0.1", "9.5.0.69", true},
        {"10.0.0.0", "9.5.0.69", true}, {"9.5.1.0", "9.5.0.69", true},   {"9.4.99.99", "9.5.0.55", false},
        {"9.5", "9.5.0.0", true},       {"9.5", "9.5.0.1", false},       {"9.5.0.55", "", true},
        {"9.5.0.54", "", false},
    };
    boportalbase p;
    for (const auto &c : cases)
        EXPECT_EQ(p.validatechilkatversion(QString::fromLatin1(c.minimum), QString::fromLatin1(c.installed)),
                  c.enough)
            << c.installed << " >= " << c.minimum;
}

} // namespace
} // namespace kita::test
