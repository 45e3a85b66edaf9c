// The letter-format controller's five sources and where it writes, and the mail-template
// controller's variants, its own and shared templates and its checks.

#include "data/mandef.h"
#include "data/services_tables.h"
#include "data/systables.h"
#include "reports/auswert.h"
#include "reports/letterformat.h"
#include "reports/mailtemplate.h"
#include "reports/tests/support/reportfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class LetterFormatTest : public ReportFixture
{
protected:
    LetterFormatTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        templates = dir.path() + QStringLiteral("/vorlagen");
        QDir().mkpath(templates);
        ctx.setFolder(u'v', templates);
        // The user's region is "M": regional bands and the system templates folder "VorlagenM".
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysuse (usernr, name, dioezese) VALUES (0, 'u', 'M')")));
        QDir().mkpath(dir.path() + QStringLiteral("/system/VorlagenM"));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, formattext) VALUES "
                                     "('1200', 'ELTERN', 'Elternbrief', '  Text der Auswertung  ')")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, detail) VALUES "
                                             "(1, 'brt-ELTERN', 'Band'), (2, 'brt-ELTERN-M', ' Band M ')")));
    }
    void file(const QString &path, const QByteArray &text) { ASSERT_TRUE(writeFile(path, text)); }
    QString templates;
};

TEST_F(LetterFormatTest, TheFirstSourceWithATextWinsInItsOrder)
{
    struct Step
    {
        const char *add; // what the step adds before the lookup
        const char *text, *flag;
    };
    xLetterFormatController fc;
    // Nothing of the client, no files: the report definition, then the regional band.
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QStringLiteral("1200"), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("Text der Auswertung"));
    EXPECT_TRUE(fc.lreportformat);
    EXPECT_EQ(fc.cformatinfo,
              QStringLiteral("Es wird das Format der Gruppe verwendet (Auswertung Nr: 1200/ID: ELTERN)"));
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("Band M"));
    EXPECT_EQ(fc.cbandid, QStringLiteral("brt-ELTERN-M"));
    // The system template comes before the band, the group's template file before that.
    file(dir.path() + QStringLiteral("/system/VorlagenM/BBS-brt-ELTERN.rtf"), "System");
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    EXPECT_TRUE(fc.lsysvorlageformat);
    file(templates + QStringLiteral("/BBS-brt-ELTERN.rtf"), "Vorlage");
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QStringLiteral("1200"), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("Vorlage"));
    // A client definition of blanks does not count; one with a text wins.
    ASSERT_TRUE(
        setManDef(QStringLiteral("brt-ELTERN"), QStringLiteral("BBS"), QStringLiteral(" \r\n\t"), true));
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    EXPECT_TRUE(fc.lvorlageformat);
    ASSERT_TRUE(
        setManDef(QStringLiteral("brt-ELTERN"), QStringLiteral("BBS"), QStringLiteral("Mandant"), true));
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("Mandant"));
    EXPECT_EQ(fc.cformatinfo, QStringLiteral("Das Format ist für diesen Mandant angepasst (ID: brt-ELTERN)"));
    // Its menu; "Standardformat für diesen Mandant verwenden" leads back to the template file.
    prompter.expectMenu(QString(), QStringLiteral("Standardformat für diesen Mandant verwenden"));
    fc.handleFormatMenu(fc.showFormatMenu());
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("Vorlage"));
    // Nothing anywhere: the stub, and false.
    EXPECT_FALSE(fc.readAuswertFormat(QStringLiteral("brt-NICHTS"), QString(), QString()));
    EXPECT_EQ(fc.cformattext, QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
}

TEST_F(LetterFormatTest, AFormatIsWrittenWhereItCameFrom)
{
    struct Case
    {
        const char *setup;   // "report", "file", "band"
        const char *written; // where the saved text is found
    };
    xLetterFormatController fc;
    // From the report definition: into the definition.
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QStringLiteral("1200"), QString()));
    ASSERT_TRUE(fc.saveFormat(QStringLiteral("Neu 1")));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT formattext FROM sys.auswert WHERE id = '1200'")).toString(),
        QStringLiteral("Neu 1"));
    // From a band outside administrator mode: the client's own definition, the band untouched.
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    ASSERT_TRUE(fc.saveFormat(QStringLiteral("Neu 2")));
    EXPECT_EQ(GetManDef(QStringLiteral("brt-ELTERN"), QStringLiteral("BBS"), true), QStringLiteral("Neu 2"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT detail FROM sys.bands WHERE id = 2")).toString(),
              QStringLiteral(" Band M "));
    // "Format der Vorlage nur für diesen Mandanten anpassen": the file stays, the client has its own.
    deleteManDef(QStringLiteral("brt-ELTERN"), QStringLiteral("BBS"), true);
    file(templates + QStringLiteral("/BBS-brt-ELTERN.rtf"), "Vorlage");
    ASSERT_TRUE(fc.readAuswertFormat(QStringLiteral("brt-ELTERN"), QString(), QString()));
    fc.lmandantformat = true;
    ASSERT_TRUE(fc.saveFormat(QStringLiteral("Nur hier")));
    QFile f(templates + QStringLiteral("/BBS-brt-ELTERN.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Vorlage"));
    EXPECT_EQ(GetManDef(QStringLiteral("brt-ELTERN"), QStringLiteral("BBS"), true, 9), QString());
}

TEST_F(LetterFormatTest, TheLayoutSettingsOfAClientComeAsAFile)
{
    ASSERT_TRUE(setManDef(QStringLiteral("cfg-brief"), QStringLiteral("CFG"),
                          QStringLiteral("[Format]\r\nBriefKopfOffset=60\r\n"), true));
    xLetterFormatController fc;
    const QString cfg = fc.getConfigFile(QStringLiteral("brief"));
    ASSERT_FALSE(cfg.isEmpty());
    EXPECT_TRUE(cfg.startsWith(dir.path() + QStringLiteral("/tmp")));
    QFile f(cfg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("BriefKopfOffset=60"));
    EXPECT_EQ(fc.cformatgroup, QStringLiteral("CFG"));
}

TEST_F(LetterFormatTest, MailTemplatesOfTheClientSharedAndShipped)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysmtmpl (idnr, tmplid, tmplname, betreff, text) VALUES "
                                 "(1, 'INFO', 'Information', 'Info', 'Hallo')")));
    xMailTemplateController c;
    // Only shipped: number 0, source SYS; saving it for this client makes its own row.
    ASSERT_TRUE(c.getTemplate(Value(QStringLiteral("INFO"))));
    EXPECT_EQ(c.ntemplatenr, 0);
    EXPECT_EQ(c.ctemplatesource, QStringLiteral("SYS"));
    ASSERT_TRUE(c.getTemplateNames(QStringLiteral("INFO")));
    EXPECT_EQ(c.atemplates.first().value(1), QStringLiteral("Information (Std.)"));
    c.cempfaenger = QStringLiteral("a@example.org");
    c.cempfaengercc = QStringLiteral("b@example.org");
    c.saveTemplate(false);
    const qint64 shared = c.ntemplatenr;
    ASSERT_GT(shared, 0);
    c.cbetreff = QStringLiteral("Info für K1");
    c.saveTemplate(true);
    ASSERT_GT(c.ntemplatenr, shared);
    // This client sees its own; another client the shared one.
    xMailTemplateController mine;
    ASSERT_TRUE(mine.getTemplate(Value(QStringLiteral("INFO"))));
    EXPECT_EQ(mine.cbetreff, QStringLiteral("Info für K1"));
    EXPECT_EQ(mine.ctemplatesource, QStringLiteral("MAN"));
    EXPECT_EQ(mine.cempfaengercc, QStringLiteral("b@example.org"));
    ctx.setClient(QStringLiteral("K2"), 6);
    xMailTemplateController other;
    ASSERT_TRUE(other.getTemplate(Value(QStringLiteral("INFO"))));
    EXPECT_EQ(other.cbetreff, QStringLiteral("Info"));
    EXPECT_EQ(other.ntemplatenr, shared);
    ctx.setClient(QStringLiteral("K1"), 5);
    // One name, shared and own: listed once, as the client's.
    ASSERT_TRUE(c.getTemplateNames(QStringLiteral("INFO")));
    ASSERT_EQ(c.ntemplatescount, 1);
    EXPECT_EQ(c.atemplates.first().value(1), QStringLiteral("Information *"));
    // Given up for the shared one: the shared row takes the text, the own row goes.
    mine.saveTemplate(false);
    EXPECT_EQ(mine.ntemplatenr, shared);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT idnr, mannr, betreff FROM sys.mailtmpl ORDER BY idnr")),
              QStringList({QString::number(shared) + QStringLiteral("|0|Info für K1")}));

    // The checks, in their order.
    xMailTemplateController fresh;
    fresh.resetTemplate(QStringLiteral("INFO"));
    EXPECT_FALSE(fresh.validateTemplate());
    EXPECT_EQ(prompter.messages().constLast(), QStringLiteral("Die Vorlage kann nicht gespeichert werden.\r\r"
                                                              "Name des Templates ist nicht angegeben.\r"
                                                              "Es ist kein Betreff angegeben.\r"
                                                              "Es ist kein Mailtext angegeben."));
    fresh.ctemplatename = QStringLiteral("Information");
    fresh.cbetreff = QStringLiteral("x");
    fresh.cmailtext = QStringLiteral("y");
    EXPECT_FALSE(fresh.validateTemplate());
    EXPECT_TRUE(prompter.messages().constLast().endsWith(
        QStringLiteral("Es existiert bereits eine andere Vorlage mit diesem Namen.")));
    fresh.ctemplatename = QStringLiteral("Zweite");
    EXPECT_TRUE(fresh.validateTemplate());
}

} // namespace
} // namespace kita::test
