// The print entries read through their rows: a document kind's own entry, the group's
// entry before the system's, a switch the system's entry stands in for, a number out of its
// range, and the defaults where nothing is stored.

#include "contracts/printsettings.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class PrintSettings : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        app.userini.cinifilename = dir.file(QStringLiteral("user.ini"));
    }
    void put(xprofile &ini, const char *key, const char *value)
    {
        iniSet(ini, QStringLiteral("Drucken"), QString::fromLatin1(key), Value(QString::fromLatin1(value)));
    }
    TestProgram app;
};

TEST_F(PrintSettings, EachEntryIsReadInItsStoreThenWhereAnotherStandsIn)
{
    const PrintSettingDefs &d = printSettingDefs();
    // Nothing stored: the rows' defaults.
    EXPECT_EQ(printText(d.vertragbsauswahl), QStringLiteral("111"));
    EXPECT_EQ(printText(d.formatanschreiben), QStringLiteral("standard-gb-s.lbl"));
    EXPECT_TRUE(printFlag(d.kuendigung, {SettingStore::System}));
    EXPECT_EQ(printNumber(d.vertragsexemplare), 1);

    // A kind's own entry: "Vertrag", the kind's letter and the key, in the user's ini.
    put(app.userini, "VertragBLeerseiten", "1");
    EXPECT_TRUE(printFlag(printKeyed(d.leerseiten, QStringLiteral("VertragB"))));
    EXPECT_FALSE(printFlag(printKeyed(d.leerseiten, QStringLiteral("VertragV"))));
    ASSERT_TRUE(
        storePrint(printKeyed(d.createpdffiles, QStringLiteral("VertragK")), Value(QStringLiteral("1"))));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Drucken"), QStringLiteral("VertragKCreatePDFFiles")),
              QStringLiteral("1"));

    // The group's entry before the system's, the system's where the group has none.
    const SettingDef archiv = printKeyed(d.archiv, QString(), QStringLiteral("Vertrag"));
    put(app.sysini, "ArchivVertrag", "V;System");
    EXPECT_EQ(printText(archiv, {SettingStore::System}), QStringLiteral("V;System"));
    put(app.groupini, "ArchivVertrag", "V;Gruppe");
    EXPECT_EQ(printText(archiv, {SettingStore::System}), QStringLiteral("V;Gruppe"));

    // A switch of the group that the system's entry stands in for where the group has none.
    put(app.sysini, "Kuendigung", "0");
    EXPECT_FALSE(printFlag(d.kuendigung, {SettingStore::System}));
    put(app.groupini, "Kuendigung", "1");
    EXPECT_TRUE(printFlag(d.kuendigung, {SettingStore::System}));

    // A number out of its range reads as the default.
    for (const auto &[stored, read] : {std::pair{"3", 3}, std::pair{"0", 1}, std::pair{"12", 1}}) {
        put(app.groupini, "VertragsExemplare", stored);
        EXPECT_EQ(printNumber(d.vertragsexemplare), read) << stored;
    }
}

} // namespace
} // namespace kita::test
