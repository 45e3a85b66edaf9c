// The comparison of the system configuration with an older copy: new, changed and removed
// lines and sections, the matching rules, and what the protocol must never show.

#include "admin/inidiff.h"
#include "support/clientfixture.h"

#include <QFile>

namespace kita::test {
namespace {

class IniDiff : public ClientFixture
{
protected:
    IniDiff() : ClientFixture(ClientSetup().unopened()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/"));
    }
    QString file(const QString &name, const QByteArray &text)
    {
        const QString path = dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // The protocol's body lines between its title and the end of the page.
    QString compare(const QByteArray &oldText, const QByteArray &newText)
    {
        const QString old = file(QStringLiteral("alt.ini"), oldText);
        const QString neu = file(QStringLiteral("diva.ini"), newText);
        prompter.expectOpenFile(old);
        prompter.expectProtocol();
        xIniVergleicher v;
        EXPECT_TRUE(v.getIniDiff(neu));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        ndiff = v.ndiffcount;
        QFile f(v.clogfile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << v.clogfile.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    int ndiff = 0;
};

TEST_F(IniDiff, IdenticalFilesHaveNoDifferences)
{
    const QByteArray ini = "[Daten]\r\nPfad=C:\\Kita\r\n\r\n[Import]\r\nVar1Name=Fehlzeiten\r\n";
    const QString p = compare(ini, ini);
    EXPECT_EQ(ndiff, 0);
    EXPECT_TRUE(p.contains(QStringLiteral("Keine Differenzen festgestellt!")));
    EXPECT_FALSE(p.contains(QStringLiteral("Es wurden")));
}

TEST_F(IniDiff, ChangedAddedAndRemovedLinesAndSections)
{
    const QString p = compare("vorab=1\r\n[Daten]\r\nPfad=alt\r\nModus=A\r\nweg=1\r\n[Alt]\r\nx=1\r\ny=2\r\n"
                              "[Gleich]\r\nk=v\r\n",
                              "frei=1\r\n[Daten]\r\nPfad=neu\r\nmodus=A\r\nModus=A \r\n  Neu=1\r\n"
                              "[Gleich]\r\nk=v\r\n[Neu]\r\nz=3\r\n");
    // Changed value: old in red, new in green, one difference.
    EXPECT_TRUE(p.contains(QStringLiteral("Pfad=<span class=\"red\">alt</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("Pfad=<span class=\"green\">neu</span><br />")));
    // A trailing blank in the new file is a changed value; other case or a leading blank
    // is another key (added, and the old line removed).
    EXPECT_TRUE(p.contains(QStringLiteral("Modus=<span class=\"green\">A </span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\">modus=A</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\">  Neu=1</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"red\">weg=1</span><br />")));
    // A line before the first section of the new file is added under an empty heading;
    // the old file's are never listed.
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\">frei=1</span><br />")));
    EXPECT_FALSE(p.contains(QStringLiteral("vorab")));
    // New and removed sections with their colours and lines; the equal one is not named.
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\"><br /><b>[Neu]</b></span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\">z=3</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"red\"><br /><b>[Alt]</b></span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"red\">x=1</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"red\">y=2</span><br />")));
    EXPECT_FALSE(p.contains(QStringLiteral("[Gleich]")));
    EXPECT_EQ(p.count(QStringLiteral("<b>[Daten]</b>")), 1);
    // frei -- Pfad, modus, Modus, Neu, weg -- [Neu], z -- [Alt], x, y.
    EXPECT_EQ(ndiff, 11);
    EXPECT_TRUE(p.contains(QStringLiteral("<br /><b>Es wurden 11 Differenzen festgestellt!</b>")));
}

TEST_F(IniDiff, ARepeatedKeyIsComparedWithTheNextOldLineOfThatKey)
{
    const QString p = compare("[S]\r\nk=1\r\nk=2\r\n", "[S]\r\nk=1\r\nk=3\r\nk=4\r\n");
    EXPECT_TRUE(p.contains(QStringLiteral("k=<span class=\"red\">2</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("k=<span class=\"green\">3</span><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"green\">k=4</span><br />")));
    EXPECT_EQ(ndiff, 2);
}

// The protocol is a file in the log folder: secrets are masked and every line escaped.
TEST_F(IniDiff, SecretsAreMaskedAndMarkupEscaped)
{
    const QString p = compare("[ODBC-Connection]\r\nPassword=geheim1\r\nConnect=DSN=x;PWD=alt;UID=u\r\n"
                              "[Texte]\r\nGruss=<b>Hallo</b>\r\n",
                              "[ODBC-Connection]\r\nPassword=geheim2\r\nConnect=DSN=x;PWD=neu;UID=u\r\n"
                              "[Texte]\r\nGruss=<i>Hallo</i>\r\nNeu=<script>x</script>\r\n");
    for (const char *secret : {"geheim1", "geheim2", "PWD=alt", "PWD=neu"})
        EXPECT_FALSE(p.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(p.contains(QStringLiteral("Password=<span class=\"green\">********</span>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Connect=<span class=\"green\">DSN=x;PWD=********;UID=u</span>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Gruss=<span class=\"green\">&lt;i&gt;Hallo&lt;/i&gt;</span>")));
    EXPECT_TRUE(p.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(p.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(p.contains(QStringLiteral("<i>Hallo")));
}

// The login's salt of the password hashes, as the login writes it, and other key names.
TEST_F(IniDiff, TheSaltAndKeysOfTheLoginAreMasked)
{
    const QString p = compare("[Login]\r\nPwKey=0A1B2C3D4E5F60718293A4B5C6D7E8F9\r\nBatchUser=batch\r\n"
                              "[Portal]\r\nApiKey=alt-api\r\nSalt=alt-salz\r\n",
                              "[Login]\r\nPwKey=F9E8D7C6B5A4938271605F4E3D2C1B0A\r\nBatchUser=nacht\r\n"
                              "[Portal]\r\nApiKey=neu-api\r\nSalt=neu-salz\r\n");
    for (const char *secret : {"0A1B2C3D4E5F60718293A4B5C6D7E8F9", "F9E8D7C6B5A4938271605F4E3D2C1B0A",
                               "alt-api", "neu-api", "alt-salz", "neu-salz"})
        EXPECT_FALSE(p.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(p.contains(QStringLiteral("PwKey=<span class=\"green\">********</span>")));
    EXPECT_TRUE(p.contains(QStringLiteral("PwKey=<span class=\"red\">********</span>")));
    // A key that is no secret is shown as it is.
    EXPECT_TRUE(p.contains(QStringLiteral("BatchUser=<span class=\"green\">nacht</span>")));
    EXPECT_EQ(ndiff, 4);
}

TEST_F(IniDiff, NoOldFileOrNoNewFileEndsWithoutProtocol)
{
    const QString neu = file(QStringLiteral("diva.ini"), "[S]\r\nk=1\r\n");
    prompter.expectOpenFile(QString());
    xIniVergleicher v;
    EXPECT_FALSE(v.getIniDiff(neu));
    const QString empty = file(QStringLiteral("leer.ini"), "\r\n   \r\n");
    prompter.expectOpenFile(empty);
    EXPECT_FALSE(v.getIniDiff(neu));
    EXPECT_FALSE(v.getIniDiff(dir.file(QStringLiteral("fehlt.ini"))));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(v.clogfile.isEmpty());
}

} // namespace
} // namespace kita::test
