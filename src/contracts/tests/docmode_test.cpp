// The export of the built-in bands as template files: new files are written, a template
// the client has changed is kept and the shipped text goes beside it, blocks without a
// band write nothing, and the default block configuration lands in the group's folder.

#include "contracts/docmode.h"
#include "contracts/shipped.h"
#include "contracts/vertragsdruck.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The tests put template files into a folder, run the export against a small band table and
// compare the folder's contents byte by byte. SetUp points the folder letter v and the group path
// at two directories of the test and then fills sys.bands, so the table must be in place before a
// test starts its run. read and write work on the v folder alone, while the group folder is only
// checked for the block configuration that the export leaves there.
class TemplateExportTest : public ClientFixture
{
protected:
    TemplateExportTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        vorlagen = dir.file(QStringLiteral("vorlagen-v"));
        group = dir.file(QStringLiteral("gruppe"));
        QDir().mkpath(vorlagen);
        QDir().mkpath(group);
        ctx.setFolder(u'v', vorlagen);
        ctx.setPath(Folder::Group, group);
        // Three band ids exist here, so the block behind anlage5.rtf finds no band. The texts are
        // short enough to be compared literally with the files.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.bands (id, bandid, detail) VALUES (1, 'brt-SBV-V1', '{\\rtf1 Vertrag}'), "
            "(2, 'brt-BV-S-A1A', '{\\rtf1 Buchung}'), (3, 'brt-SBV-A4', '{\\rtf1 Infektionsschutz}')")))
            << db().lastError().toStdString();
    }
    // A file that cannot be opened reads as "<missing>", which keeps an absent template apart from
    // an empty one in a failed comparison.
    QByteArray read(const QString &name) const
    {
        QFile f(QDir(vorlagen).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed open.
    // The file is closed when f goes out of scope, which puts the text on disk before the export
    // looks at it.
    void write(const QString &name, const QByteArray &text) const
    {
        QFile f(QDir(vorlagen).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Both setting readers answer a null string for any row and no configuration file is named, so
    // no stored setting can change the block table.
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    QString vorlagen, group;
};

TEST_F(TemplateExportTest, ACustomisedTemplateIsKeptAndTheShippedTextGoesBesideIt)
{
    // One file differs from its band ('Unsere eigene Buchungsvereinbarung' against 'Buchung'), the
    // next equals its band exactly. The contract has no file yet, so the three outcomes of the
    // export meet in one run.
    write(QStringLiteral("buchungsvereinbarung.rtf"), "{\\rtf1 Unsere eigene Buchungsvereinbarung}");
    write(QStringLiteral("anlage4.rtf"), "{\\rtf1 Infektionsschutz}");
    bovertragsdruck run(plain());
    const TemplateExport out = exportvorlagen(run);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(read(QStringLiteral("betreuungsvertrag.rtf")), QByteArray("{\\rtf1 Vertrag}"));
    EXPECT_EQ(read(QStringLiteral("buchungsvereinbarung.rtf")),
              QByteArray("{\\rtf1 Unsere eigene Buchungsvereinbarung}"));
    EXPECT_EQ(read(QStringLiteral("buchungsvereinbarung.std.rtf")), QByteArray("{\\rtf1 Buchung}"));
    EXPECT_EQ(read(QStringLiteral("anlage4.rtf")), QByteArray("{\\rtf1 Infektionsschutz}"));
    EXPECT_FALSE(QFile::exists(QDir(vorlagen).filePath(QStringLiteral("anlage4.std.rtf"))))
        << "a template as shipped needs no copy";
    // Blocks whose band the table lacks write nothing.
    EXPECT_FALSE(QFile::exists(QDir(vorlagen).filePath(QStringLiteral("anlage5.rtf"))));
    // Of the three bands only the changed buchungsvereinbarung.rtf gets a copy beside it: the
    // contract was new and anlage4.rtf was equal.
    EXPECT_EQ(out.beside.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(group).filePath(QStringLiteral("vorlagen/vertragsdruck-std.cfg"))));
    EXPECT_TRUE(prompter.messages().value(0).contains(QStringLiteral("buchungsvereinbarung.std.rtf")))
        << prompter.messages().join(u'\n').toStdString();
}

// An installation that keeps no bands of its own prints the shipped ones, and its
// template export writes those.
TEST_F(TemplateExportTest, WithoutBandsOfItsOwnTheExportWritesTheShippedOnes)
{
    // The rows come from SetUp; with them left in place the export would take those texts.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.bands")));
    bovertragsdruck run(plain());
    const TemplateExport out = exportvorlagen(run);
    ASSERT_TRUE(out.ok);
    // A lower bound, so that further shipped bands do not break the test.
    EXPECT_GE(out.written.size(), 2) << out.written.join(u' ').toStdString();
    const QByteArray contract = read(QStringLiteral("betreuungsvertrag.rtf"));
    EXPECT_TRUE(contract.startsWith("{\\rtf1")) << contract.toStdString();
    // The shipped text is trimmed and turned into Latin-1 before the comparison, since the
    // template holds it without surrounding white space.
    EXPECT_EQ(contract, shippedContractsFile(QStringLiteral("bands/SBV-V1.rtf")).trimmed().toLatin1());
}

// Calls the export of a single band directly, without a run. Both calls aim at the same file, so
// the second also relies on the first having left it unchanged.
TEST_F(TemplateExportTest, ABandMissingFromTheBandTableLeavesItsFileAlone)
{
    write(QStringLiteral("eigen.rtf"), "{\\rtf1 eigen}");
    EXPECT_FALSE(exportvorlage(QStringLiteral("brt-FEHLT"), QStringLiteral("%v\\eigen.rtf")));
    EXPECT_EQ(read(QStringLiteral("eigen.rtf")), QByteArray("{\\rtf1 eigen}"));
    QString beside;
    // The result is true although eigen.rtf itself is not overwritten; the third argument then
    // receives the path of the copy written beside it.
    EXPECT_TRUE(exportvorlage(QStringLiteral("brt-SBV-A4"), QStringLiteral("%v\\eigen.rtf"), &beside));
    EXPECT_EQ(read(QStringLiteral("eigen.rtf")), QByteArray("{\\rtf1 eigen}"));
    EXPECT_EQ(QFileInfo(beside).fileName(), QStringLiteral("eigen.std.rtf"));
}

} // namespace
} // namespace kita::test
