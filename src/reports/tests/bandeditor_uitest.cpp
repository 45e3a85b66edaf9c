// The band editor: administrators only, the list filtered by a format key, saving
// changed and new bands, and the XML export.

#include "reports/forms/bandeditor.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/hooks.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>

namespace kita::test {
namespace {

// Every test starts from the same three rows in sys.bands, with ids 3, 7 and 9, so expected ids
// and counts follow from them.
class BandEditorTest : public ClientFixture
{
protected:
    BandEditorTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The resolver reads admin at each call, so a test can change the flag between two forms
        // without setting the hook again.
        uiHooks().adminRightResolver = [this] { return admin; };
        // Two names share the prefix "PH-KITA-" and GRUSS lies outside it, which makes the filter
        // visible. Only band 7 has an else text and an "&" in its detail, and the export test
        // relies on both.
        const struct
        {
            int id;
            const char *bandid, *detail, *elseText;
        } bands[] = {{3, "PH-KITA-BRIEF", "Liebe [vorname]", ""},
                     {7, "PH-KITA-MAIL", "Hallo & tschüs", "keine"},
                     {9, "GRUSS", "Servus", ""}};
        for (const auto &b : bands)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, datasel, detail, \"else\") "
                                         "VALUES (?, ?, 'SELECT 1 AS x INTO CURSOR c1', ?, ?)"),
                          {b.id, QString::fromUtf8(b.bandid), QString::fromUtf8(b.detail),
                           QString::fromUtf8(b.elseText)}));
    }
    // Reads the items from top to bottom, so a comparison checks the order as well as the content.
    static QStringList listed(const sysfrmEditBands &f)
    {
        QStringList out;
        for (int i = 0; i < f.lstBands->count(); ++i)
            out << f.lstBands->item(i)->text();
        return out;
    }
    bool admin = true;
};

TEST_F(BandEditorTest, OnlyAdministratorsOpenItAndAFormatKeyFiltersTheList)
{
    // Must be set before Init(), which refuses with a message and returns false.
    admin = false;
    {
        sysfrmEditBands f;
        prompter.expectMessage(QStringLiteral("Administratormodus"));
        EXPECT_FALSE(f.Init());
    }
    admin = true;
    {
        sysfrmEditBands f;
        ASSERT_TRUE(f.Init());
        // The order follows the ids; sorted by name, GRUSS would come first.
        EXPECT_EQ(listed(f), (QStringList{"PH-KITA-BRIEF", "PH-KITA-MAIL", "GRUSS"}));
        EXPECT_FALSE(f.chbFilter->isChecked());
        EXPECT_TRUE(f.txtName->gettext().isEmpty());
    }
    // "brb-MAIL-KITA": the band "PH-KITA-MAIL" and the bands of "PH-KITA-".
    sysfrmEditBands f(QStringLiteral("brb-MAIL-KITA"));
    ASSERT_TRUE(f.Init());
    f.show();
    EXPECT_EQ(listed(f), (QStringList{"PH-KITA-BRIEF", "PH-KITA-MAIL"}));
    EXPECT_TRUE(f.chbFilter->isChecked());
    // The id is shown with four digits, so 7 becomes "0007".
    EXPECT_EQ(f.txtID->gettext(), QStringLiteral("0007"));
    EXPECT_EQ(f.txtDetail->value().toString(), QStringLiteral("Hallo & tschüs"));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("reports_bandeditor")));
    // Drawing the form must leave the loaded band as it was.
    EXPECT_EQ(f.txtID->gettext(), QStringLiteral("0007"));
    // Clearing the filter lists every band; choosing one loads it.
    QTest::mouseClick(f.chbFilter, Qt::LeftButton, Qt::NoModifier, QPoint(6, f.chbFilter->height() / 2));
    EXPECT_EQ(listed(f).size(), 3);
    // Rows count from 0, so row 2 is GRUSS. It exists only once the filter is off, as the filtered
    // list has two rows.
    f.lstBands->setCurrentRow(2);
    EXPECT_EQ(f.txtName->gettext(), QStringLiteral("GRUSS"));
    EXPECT_EQ(f.txtID->gettext(), QStringLiteral("0009"));
    // A key without "-" loads nothing and lists only what begins with "PH--".
    sysfrmEditBands g(QStringLiteral("brbohne"));
    ASSERT_TRUE(g.Init());
    EXPECT_TRUE(listed(g).isEmpty());
    EXPECT_TRUE(g.txtID->gettext().isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BandEditorTest, SavingChangesOrAppendsBands)
{
    sysfrmEditBands f;
    ASSERT_TRUE(f.Init());
    f.show();
    // No name: nothing, without a message.
    clickButton(&f, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Choosing the row fills the id field with 9, and the save below uses that id to find the row,
    // so the name itself can be changed.
    f.lstBands->setCurrentRow(2);
    typeInto(f.txtName, QStringLiteral("GRUSS-F"));
    typeInto(f.txtDetail, QStringLiteral("Grüß Gott"));
    clickButton(&f, QStringLiteral("cmdSave"));
    EXPECT_EQ(f.lblStatus->text(), QStringLiteral("Eintrag wurde geändert!"));
    // queryRows joins the columns of a row with "|".
    EXPECT_EQ(
        TestClient::queryRows(db(), QStringLiteral("SELECT id, bandid, detail FROM sys.bands WHERE id = 9")),
        QStringList{"9|GRUSS-F|Grüß Gott"});
    // An id that no band has.
    typeInto(f.txtID, QStringLiteral("44"));
    // The message is announced before the click that raises it. The count afterwards shows that an
    // unknown id is not inserted as a new band.
    prompter.expectMessage(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
    clickButton(&f, QStringLiteral("cmdSave"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.bands")).toInt(), 3);
    // No id: a new band after the highest id.
    typeInto(f.txtID, QString());
    typeInto(f.txtName, QStringLiteral("NEU"));
    clickButton(&f, QStringLiteral("cmdSave"));
    EXPECT_EQ(f.lblStatus->text(), QStringLiteral("Neuer Eintrag wurde gespeichert!"));
    EXPECT_EQ(
        TestClient::queryRows(db(), QStringLiteral("SELECT id, detail FROM sys.bands WHERE bandid = 'NEU'")),
        QStringList{"10|Grüß Gott"});
    // The save also refreshes the list: the new band appears without another Init().
    EXPECT_EQ(listed(f).size(), 4);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BandEditorTest, TheExportWritesTheChosenBandsAsXml)
{
    // Collects one caption for each call of the file dialog hook, so its size tells how often a
    // file was asked for. The hook refers to this list and to target, so both must live as long as
    // it can be called.
    QStringList asked;
    const QString target = dir.path() + QStringLiteral("/Baender.XML");
    reportsHooks().saveFile = [&](const QString &caption, const QString &) {
        asked << caption;
        return target;
    };
    sysfrmEditBands f(QStringLiteral("brb-BRIEF-KITA"));
    ASSERT_TRUE(f.Init());
    f.show();
    clickButton(&f, QStringLiteral("cmdExport"));
    ASSERT_EQ(asked.size(), 1);
    // The chosen name "Baender.XML" is written in lower case, which matters on a case-sensitive
    // file system.
    const QString file = dir.path() + QStringLiteral("/baender.xml");
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    // Also fails when xmllint can't be started, so the tool must be installed where the tests run.
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so reading works whatever the encoding. For the
    // same reason the check on "Hallo &amp; tsch" stops before the "ü".
    const QString xml = QString::fromLatin1(in.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<BANDS>\r\n  <BAND>\r\n    <ID>0003</ID>")));
    // The key loaded band 3, but the export covers the whole filtered list, so band 7 is in it
    // too.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ID>0007</ID>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("GRUSS")));
    // The empty else text of the first band has no element, the second's has.
    EXPECT_EQ(xml.count(QStringLiteral("<ELSE>")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("Hallo &amp; tsch")));
    // A filter that matches nothing asks for no file.
    typeInto(f.txtName, QStringLiteral("XX-YY-Z"));
    clickButton(&f, QStringLiteral("cmdExport"));
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
} // namespace kita::test
