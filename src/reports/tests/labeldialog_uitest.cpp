// The label printing dialog: a format of the label table, labels per address and
// labels to skip over the caller's cursor.

#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/forms/labeldialog.h"
#include "support/reportfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

namespace kita::test {
namespace {

// Runs the label dialog over a cursor of two addresses and reads the labels back from the captured
// previews. SetUp starts with the fixture's own, then creates the report tables, installs the
// layouts and adds two label formats and the cursor curadr. A test constructs the form, calls
// Init, changes its fields and calls start, whose pages arrive in previews.
class LabelDialogTest : public ReportFixture
{
protected:
    LabelDialogTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(installShippedLayouts());
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.etikform (id, name, formular) VALUES "
                                     "('1', 'Zweckform 3474', 'LBLADRESSE'), ('2', 'Avery', 'fehlt')")));
        // The column names come from the first SELECT of the UNION, so the second address needs no
        // aliases.
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("curadr"),
                           QStringLiteral("SELECT 'Abel' AS name, 'Mia' AS vorname, 'Weg 1' AS strasse, "
                                          "'12345' AS plz, 'Ort' AS wohnort UNION ALL SELECT 'Berg', "
                                          "'Lea', 'Weg 2', '12345', 'Ort'")));
    }
    int count(const QString &text)
    {
        int n = 0;
        for (const DisplayPage &p : previews.value(0).pages)
            n += int(p.texts().count(text));
        return n;
    }
};

TEST_F(LabelDialogTest, EachAddressAsOftenAsAskedAfterTheSkippedLabels)
{
    sysfrmEtikettDruck f(QString(), QStringLiteral("curadr"), true);
    ASSERT_TRUE(f.Init());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Etiketten - Vorschau"));
    // Init has already chosen a format: the one with id 1, although Avery would come first by
    // name.
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Zweckform 3474"));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("reports_labeldialog")));
    typeInto(f.txtExemplare, QStringLiteral("3"));
    typeInto(f.txtLeer, QStringLiteral("2"));
    ASSERT_TRUE(f.start());
    ASSERT_EQ(previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(f.cform, QStringLiteral("LBLADRESSE"));
    // The work table is gone after the print.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("tmpetik")));
    const QStringList texts = previews.first().pages.value(0).texts();
    const QString all = texts.join(u'|');
    // Two addresses at three copies each make six labels, all expected on the first page, the only
    // one read here.
    EXPECT_EQ(all.count(QStringLiteral("Abel")), 3) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("Berg")), 3);
    // The copies of one address stay together: the last Abel stands before the first Berg.
    EXPECT_LT(all.lastIndexOf(QStringLiteral("Abel")), all.indexOf(QStringLiteral("Berg")));
}

TEST_F(LabelDialogTest, WithoutAFormatNothingIsPrinted)
{
    sysfrmEtikettDruck f(QString(), QStringLiteral("curadr"), false);
    ASSERT_TRUE(f.Init());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Etiketten drucken"));
    f.cboFormate->setCurrentIndex(-1);
    // Has to be announced before start, which raises the message.
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie ein Etikettenformat aus!"));
    EXPECT_FALSE(f.start());
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
