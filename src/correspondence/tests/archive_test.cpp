// The document archive: file names from patterns, the folders they make below the
// archive folder, and the records filed for the documents of a mail run.

#include "correspondence/archive.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace kita::test {
namespace {

// A row of the fields a pattern may name, by "alias.name".
class Row : public ExprScope
{
public:
    QHash<QString, Value> fields;
    // A tag such as [ki.kindid] is looked up as "ki.kindid", one without alias, as [name], by its
    // name alone. An unknown field returns false and leaves out untouched.
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        const QString key = alias.isEmpty() ? name : alias + u'.' + name;
        if (!fields.contains(key))
            return false;
        out = fields.value(key);
        return true;
    }
};

// Gives the tests an existing, empty archive folder, one row of field values for the patterns and
// the archive object under test. The prompter of the base class collects the boxes shown.
class Archive : public ClientFixture
{
protected:
    Archive() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Ends in a slash, since the tests append relative paths to it directly.
        root = dir.path() + QStringLiteral("/archiv/");
        QDir().mkpath(root);
        ctx.setPath(Folder::DocArchive, root);
        row.fields = {{QStringLiteral("ma.einrnummer"), Value(qint64(12))},
                      {QStringLiteral("ki.kindid"), Value(qint64(7))},
                      {QStringLiteral("name"), Value(QStringLiteral("Müller"))}};
    }
    QString root;
    Row row;
    xarchiv archiv;
};

TEST_F(Archive, APatternNamesTheFileAndMakesItsFoldersBelowTheArchiveFolder)
{
    const QString pattern = QStringLiteral("[ma.einrnummer]\\K[ki.kindid]\\Rechnungen\\R-[ki.kindid].pdf");
    // With true only the last part of the pattern comes back and no folder is made. This call has
    // to come before the one with false, which creates the folder "12" that the next line expects
    // to be absent.
    EXPECT_EQ(archiv.getfilename(pattern, true, row), QStringLiteral("R-7.pdf"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("12")));
    // The returned name keeps the backslashes of the pattern, while on disk each part becomes a
    // real folder, found below with forward slashes.
    EXPECT_EQ(archiv.getfilename(pattern, false, row), QStringLiteral("12\\K7\\Rechnungen\\R-7.pdf"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("12/K7/Rechnungen")).isDir());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
}

TEST_F(Archive, PatternsThatNameNoArchivedFileGiveNone)
{
    const struct
    {
        const char *pattern;
        // Passed on as the second argument of getfilename. The first two cases differ in it alone:
        // a pattern without a folder gives a name when only the name is asked for, and nothing
        // when a place in the archive is.
        bool only;
        const char *name;    // what comes back
        const char *message; // the start of the box shown, "" none
    } cases[] = {
        {"Brief-[name].pdf", true, "Brief-Müller.pdf", ""},
        {"Brief-[name].pdf", false, "", ""},
        {"", false, "", ""},
        // Tags are read, never run: an expression gives nothing.
        {"Briefe\\B-[iif(.T., 'x', 'y')][name].pdf", false, "Briefe\\B-Müller.pdf", ""},
        // A value never names a folder.
        {"Briefe\\[ki.pfad].pdf", false, "Briefe\\.._x.pdf", ""},
        {"..\\..\\etc\\R.pdf", false, "", "Der Archivpfad '..\\..\\etc' ist ungültig!"},
        {"12\\..\\..\\R.pdf", false, "", "Der Archivpfad '12\\..\\..' ist ungültig!"},
    };
    // The slash inside the value has to turn into an underscore: "../x" gives the single folder or
    // file part ".._x" and doesn't lead upwards.
    row.fields.insert(QStringLiteral("ki.pfad"), Value(QStringLiteral("../x")));
    for (const auto &c : cases) {
        // The prompter keeps the messages of all cases, so only those added after this point
        // belong to the current one.
        const qsizetype before = prompter.messages().size();
        EXPECT_EQ(archiv.getfilename(QString::fromUtf8(c.pattern), c.only, row), QString::fromUtf8(c.name))
            << c.pattern;
        const QStringList shown = prompter.messages().mid(before);
        // The path "12\..\.." goes one folder down and two up, which ends above the archive
        // folder; it must be refused just as one that starts with "..".
        if (*c.message)
            EXPECT_TRUE(!shown.isEmpty() && shown.first().contains(QString::fromUtf8(c.message)))
                << c.pattern << ": " << shown.join(u'\n').toStdString();
        else
            EXPECT_TRUE(shown.isEmpty()) << c.pattern << ": " << shown.join(u'\n').toStdString();
    }
    // Nothing was made beside the archive folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("archiv"), QStringLiteral("client"), QStringLiteral("system")}));
}

TEST_F(Archive, AMissingArchiveFolderIsSaidAndNothingIsMade)
{
    ctx.setPath(Folder::DocArchive, dir.path() + QStringLiteral("/fehlt/"));
    EXPECT_EQ(archiv.getfilename(QStringLiteral("12\\R.pdf"), false, row), QString());
    // Fatal, because first() below needs a list that is not empty.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("' existiert nicht!")));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/fehlt")));
    // No path at all is a different case from a path that doesn't exist and has its own message,
    // the second one collected in this test.
    ctx.setPath(Folder::DocArchive, QString());
    EXPECT_EQ(archiv.getarchivepath(QStringLiteral("12")), QString());
    EXPECT_TRUE(
        prompter.messages().value(1).contains(QStringLiteral("Das Archivverzeichnis ist nicht definiert!")));
}

TEST_F(Archive, AMailedDocumentIsFiledWithItsMailAndAnotherAsPrinted)
{
    // The subject has 82 characters, 80 times "x" and "yz"; the stored length of 80 below shows
    // that filing cuts it instead of failing.
    ArchivedDocument mailed{3,
                            4,
                            QStringLiteral("R"),
                            QString(80, u'x') + QStringLiteral("yz"),
                            QStringLiteral("12\\K7\\Rechnungen\\R-7.pdf"),
                            true,
                            QStringLiteral("eltern@example.org"),
                            QStringLiteral("<html>Text</html>")};
    ArchivedDocument printed = mailed;
    printed.mailed = false;
    printed.email = QStringLiteral("test@example.org");
    // Without a child of its own the document must take the one set in the archive object: the
    // second row shows 9, while the first keeps its 3 although nkindnr is set before both are
    // filed.
    printed.kindnr = 0;
    archiv.nkindnr = 9;
    ASSERT_TRUE(archiv.addfilebymailer(mailed));
    ASSERT_TRUE(archiv.addfilebymailer(printed));
    // The printed document still carries an address and the mail text, yet its row must have
    // medium P and leave address, format and text empty.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr, adrnr, typ, medium, length(betreff), datei, "
                                             "email, textformat, text FROM archiv ORDER BY avnr")),
              QStringList({QStringLiteral("3|4|R|M|80|12\\K7\\Rechnungen\\R-7.pdf|eltern@example.org|H|"
                                          "<html>Text</html>"),
                           QStringLiteral("9|4|R|P|80|12\\K7\\Rechnungen\\R-7.pdf|||")}));
}

TEST(ArchiveTypes, WordsAndFolders)
{
    // "X" stands for a letter that is not known: it gets the same word and folder as "D".
    const char *const rows[][3] = {{"R", "Rechnung", "Rechnungen"}, {"B", "Bescheid", "Bescheide"},
                                   {"V", "Vertrag", "Vertraege"},   {"M", "Mitteilung", "Mitteilungen"},
                                   {"D", "Datei", "Dateien"},       {"X", "Datei", "Dateien"}};
    for (const auto &r : rows) {
        EXPECT_EQ(getArchivTypeBez(QString::fromLatin1(r[0])), QString::fromLatin1(r[1]));
        EXPECT_EQ(getArchivTypeOrdner(QString::fromLatin1(r[0])), QString::fromLatin1(r[2]));
    }
}

} // namespace
} // namespace kita::test
