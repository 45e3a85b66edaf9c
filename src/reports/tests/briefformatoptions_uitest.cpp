// The letter-format options as a user works them: the layout settings of the letters
// typed into their boxes, checked, stored as the client's own and shown again.

#include "data/mandef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/forms/briefformatoptions.h"
#include "reports/letterformat.h"
#include "reports/tests/support/reportfixture.h"
#include "support/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class BriefFormatOptions : public ReportFixture
{
protected:
    BriefFormatOptions()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        ctx.setFolder(u'v', dir.path() + QStringLiteral("/vorlagen"));
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
    }
    // The stored layout settings of the client.
    QString stored() { return GetManDef(QStringLiteral("cfg-brief"), QStringLiteral("CFG"), true); }
};

TEST_F(BriefFormatOptions, SettingsAreCheckedStoredForTheClientAndShownAgain)
{
    {
        frmOptBriefFormat f;
        ASSERT_TRUE(f.Init());
        f.show();
        // Nothing set yet: empty boxes that show the defaults.
        EXPECT_EQ(f.box("BriefKopfPosition")->text(), QString());
        EXPECT_EQ(f.box("BriefKopfPosition")->placeholderText(), QStringLiteral("25,10,175,89"));
        renderPng(&f, QStringLiteral("frmOptBriefFormat"));
        // Only four or five whole millimetres pass.
        typeInto(&f, QStringLiteral("txtBriefTextPosition"), QStringLiteral("25,101"));
        prompter.expectMessage(QStringLiteral("Die Angabe für \"Brieftext\" ist ungültig."));
        clickButton(&f, QStringLiteral("cmdOK"));
        EXPECT_EQ(stored(), QString());
        typeInto(&f, QStringLiteral("txtBriefTextPosition"), QStringLiteral("25, 110, 170, 150, 20"));
        typeInto(&f, QStringLiteral("txtBriefKopfOffset"), QStringLiteral("7,5"));
        prompter.expectMessage(QStringLiteral("als ganze Zahl in mm"));
        clickButton(&f, QStringLiteral("cmdOK"));
        typeInto(&f, QStringLiteral("txtBriefKopfOffset"), QStringLiteral("60"));
        typeInto(&f, QStringLiteral("txtLogo2"), QStringLiteral("Träger.png"));
        clickButton(&f, QStringLiteral("cmdOK"));
    }
    EXPECT_EQ(stored(),
              QStringLiteral("[Format]\r\nBriefTextPosition=25,110,170,150,20\r\nBriefKopfOffset=60\r\n"
                             "Logo2=Träger.png\r\n"));
    // The letter printing finds them through the letter-format store.
    xLetterFormatController fc;
    const QString file = fc.getConfigFile(QStringLiteral("brief"));
    ASSERT_FALSE(file.isEmpty());

    // Shown again; emptying a box drops its setting, other lines stay.
    ASSERT_TRUE(setManDef(QStringLiteral("cfg-brief"), QStringLiteral("CFG"),
                          stored() + QStringLiteral("[Eigenes]\r\nWert=1\r\n"), true));
    frmOptBriefFormat f;
    ASSERT_TRUE(f.Init());
    EXPECT_EQ(f.box("BriefTextPosition")->text(), QStringLiteral("25,110,170,150,20"));
    EXPECT_EQ(f.box("Logo2")->text(), QStringLiteral("Träger.png"));
    EXPECT_TRUE(f.lblInfo->text().contains(QStringLiteral("für diesen Mandant angepasst")));
    typeInto(&f, QStringLiteral("txtLogo2"), QString());
    EXPECT_TRUE(f.save());
    EXPECT_EQ(stored(),
              QStringLiteral("[Format]\r\nBriefTextPosition=25,110,170,150,20\r\nBriefKopfOffset=60\r\n"
                             "[Eigenes]\r\nWert=1\r\n"));
}

} // namespace
} // namespace kita::test
