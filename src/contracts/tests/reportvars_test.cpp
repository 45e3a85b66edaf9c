// The report variables of the contract layouts: page layout from blocks, ini keys and
// defaults, the configurable guardian lines, the child's switches, and the mail-merge list.

#include "contracts/textbausteine.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "reports/engine.h"
#include "reports/xllreport.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "util/globals.h"

#include <QHash>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// An engine that keeps the variables defined.
class RecordingEngine : public ReportEngine
{
public:
    // The hash is held by reference, so the caller's map must outlive the engine. A test reads
    // that map directly once the report code has run.
    explicit RecordingEngine(QHash<QString, QString> &vars) : m_vars(vars) {}
    int jobOpen() override { return 1; }
    void jobClose(int) override {}
    void setDebug(int, int, const QString &) override {}
    void previewSetTempPath(int, const QString &) override {}
    void setPrinterDefaultsDir(int, const QString &) override {}
    int version(int) const override { return 1; }
    int defineFieldStart(int) override { return Ok; }
    int defineVariable(int, const QString &name, const QString &value, int) override
    {
        // A name defined twice keeps its last value, because insert replaces the entry.
        m_vars.insert(name, value);
        return Ok;
    }
    int defineField(int, const QString &, const QString &) override { return Ok; }
    int defineLayout(int, const QString &, int, const QString &) override { return Ok; }
    int printStart(int, int, const QString &, int) override { return Ok; }
    int printOptionsDialog(int) override { return Ok; }
    int print(int) override { return Ok; }
    int printFields(int) override { return Ok; }
    int printFieldsEnd(int) override { return Ok; }
    int printEnd(int) override { return Ok; }
    int printEnableObject(int, const QString &, bool) override { return Ok; }
    int exportParameter(int, const QString &, const QString &, const QString &) override { return Ok; }
    int exportFormat(int, const QString &) override { return Ok; }
    int previewExportFile(int, const QString &) override { return Ok; }
    QString previewFile(int, const QString &, const QString &) const override { return QString(); }
    int previewDisplay(int, const QString &, const QString &) override { return Ok; }
    int previewToPdf(const QString &, const QString &) override { return Ok; }
    int previewDeleteFiles(int, const QString &, const QString &) override { return Ok; }
    // Reports a cancelled edit and leaves the text passed by reference as it was.
    int editRtf(int, QString &) override { return Cancelled; }

private:
    QHash<QString, QString> &m_vars;
};

// Runs the report variables of one child with one guardian against ini files of the test's own.
// SetUp loads the contract data once; a test then changes blocks, parameters or ini entries and
// calls define() to see what the variables become.
class ReportVars : public ClientFixture
{
protected:
    ReportVars() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    // The ini paths are set before the contract data is loaded, so the loading runs with the
    // test's files in place. The rows hang together by number: erzber joins address 10 to child 1,
    // and run.nkindnr picks that child.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        // The values are chosen for their conversions: kindid 0, a language list with leading and
        // trailing semicolons, and a note with a line break in it. ChildAndGuardianVariables
        // checks what each becomes.
        for (const char *sql :
             {"INSERT INTO main.kind (kindnr, name, vorname, sprache, kindid, alleinheim, gesbesond, "
              "geswastun, "
              "austrdat) VALUES (1, 'Müller', 'Anna', ';deutsch;türkisch;', 0, 1, 'Asthma\r\nleicht', "
              "'Spray', '')",
              "INSERT INTO main.adressen (adrnr, anrede, name, vorname, titel, beruf) VALUES "
              "(10, 'Frau', 'Müller', 'Maria', 'Dr.', 'Ärztin')",
              "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES (1, 1, 10, 1, "
              "'Mutter', "
              "1)"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
        // data works through this pointer, so it is set before the first load call.
        data.bovdr = &run;
        run.nkindnr = 1;
        data.getallgemeinevertragsangaben();
        ASSERT_TRUE(data.getvertragsdaten());
    }
    void TearDown() override { data.resetdaten(); }
    // Both lookups answer every setting with an empty string, so the text blocks get no ini value
    // through them. Entries the tests write go to app.sysini and app.groupini instead.
    static bovertragsbausteine::Setup plain()
    {
        bovertragsbausteine::Setup s;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    // Clears the map first, so that a second call can't pass on values left from the first.
    void define()
    {
        vars.clear();
        data.definereportvars(ll);
    }
    TestProgram app;
    // The order of the members matters: data points to run, and the engine inside ll refers to
    // vars. Members are destroyed in reverse order, so both users go before what they use.
    bovertragsdruck run{plain()};
    bovertragsdaten data;
    QHash<QString, QString> vars;
    xllreport ll{std::make_unique<RecordingEngine>(vars)};
};

TEST_F(ReportVars, PageLayoutFromBlocksIniAndDefaults)
{
    // No layout block or ini entry has been written yet, so this call shows the built-in values.
    define();
    struct Case
    {
        const char *var, *value;
    } defaults[] = {{"vd.logoleft", "120"},
                    {"vd.logotop", "10"},
                    {"vd.logowidth", "70"},
                    {"vd.logoheight", "30"},
                    {"vd.gbfoottop", "261"},
                    {"vd.headinfoleft", "126"},
                    {"vd.pagenrleft", "105"},
                    {"vd.pagenrtop", "279"},
                    {"vd.ebfreiwillig", "J"},
                    {"vd.lblberuf", "Beruf"},
                    {"vd.formatfusszeile", "KINDNAME;BAUSTEINNAME"}};
    for (const auto &c : defaults)
        EXPECT_EQ(vars.value(QString::fromLatin1(c.var)), QString::fromLatin1(c.value)) << c.var;
    // value() gives an empty string for a missing name too, so only contains() shows that the
    // variable was not defined at all.
    EXPECT_FALSE(vars.contains(QStringLiteral("vd.logooffset")));

    // The Body part carries the numbers 20,30,175,230,70. The expected values fit an offset of 70
    // that moves the top down and shortens the height: 30 + 70 = 100 and 230 - 70 = 160.
    run.boVBS->cvertragspositionen = QStringLiteral("head;1,1,1,1#Body;20,30,175,230,70");
    // One entry feeds two variables: "100,285" replaces the defaults 105 and 279 of vd.pagenrleft
    // and vd.pagenrtop.
    iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("SeitenNrPosition"),
           Value(QStringLiteral("100,285")));
    // This entry stands in the system's ini alone, so vd.logo2left shows that the system's value
    // is used where the group has none.
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("VertragsLogo2Position"),
           Value(QStringLiteral("5,6,7,8")));
    define();
    EXPECT_EQ(vars.value(QStringLiteral("vd.vbodytop")), QStringLiteral("100"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.vbodyheight")), QStringLiteral("160"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.vbodyoffset")), QStringLiteral("70"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.pagenrleft")), QStringLiteral("100"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.pagenrtop")), QStringLiteral("285"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.logo2left")), QStringLiteral("5"));
}

TEST_F(ReportVars, ChildAndGuardianVariables)
{
    // The parameter names a field of the guardian's address. Its content, "Ärztin", is expected in
    // eb1.var1.
    run.boVBS->addparam(QStringLiteral("EBFeldVar1"), QStringLiteral("beruf"));
    run.boVBS->addparam(QStringLiteral("EBFeldTitel"), QStringLiteral("gebdatum + 1")); // no such field
    define();
    // Traced from the inserted row: kindid 0 gives an empty text, alleinheim 1 gives "J", and the
    // line break in the note becomes one space. ki.gesbeswas joins the note and geswastun with a
    // carriage return. ki.sprichtdeu is "N" although the list names deutsch, so it does not follow
    // from ki.sprache.
    struct Case
    {
        const char *var, *value;
    } cases[] = {{"ki.kindid", ""},
                 {"ki.sprichtdeu", "N"},
                 {"ki.sprache", "deutsch, türkisch"},
                 {"ki.gehtallein", "J"},
                 {"ki.gesbesond", "Asthma leicht"},
                 {"ki.gesbeswas", "Asthma leicht\rSpray"},
                 {"ki.isgesbesond", "J"},
                 {"ki.behindert", "N"},
                 {"ki.andereeinr", "N"},
                 {"eb.labeltitel", "Titel"},
                 {"eb1.var1", "Ärztin"},
                 {"eb1.vartitel", ""},
                 {"eb1.vname", "Dr. Maria Müller"},
                 {"im.isja1", "N"}};
    // The expected values hold umlauts in UTF-8, so they are read with fromUtf8; fromLatin1 would
    // split each umlaut into two characters. The variable names are plain ASCII.
    for (const auto &c : cases)
        EXPECT_EQ(vars.value(QString::fromLatin1(c.var)), QString::fromUtf8(c.value)) << c.var;
}

TEST_F(ReportVars, MergeFieldList)
{
    // The list is one string: entries are separated by semicolons, and each is a merge name, a bar
    // and the expression that fills it.
    QStringList entries = bovertragsdaten::definesbvars().split(u';');
    // The exact count makes an entry added to or dropped from the list show up here, even if it is
    // none of those named below.
    EXPECT_EQ(entries.size(), 119);
    EXPECT_EQ(entries.first(), QStringLiteral("maEinrichtung|alltrim(ma.einrichtng)"));
    EXPECT_TRUE(entries.contains(QStringLiteral("maPLZ|alltrim(ma.plz)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("kiHAVname|alltrim(ki.havname)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("ebBZEMail|alltrim(eb.bzemail)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("eb2Gebdatum|dtoc(eb2.gebdatum)")));
    EXPECT_EQ(entries.last().section(u'|', 0, 0), QStringLiteral("eb2Konfess"));
    // With einrart "T" on the ma object the list grows by one entry, from 119 to 120. The list
    // depends on the global objects at the time of the call, so it is asked for again afterwards.
    globals()
        .createObject(QStringLiteral("ma"))
        .addProperty(QStringLiteral("einrart"), Value(QStringLiteral("T")));
    entries = bovertragsdaten::definesbvars().split(u';');
    EXPECT_EQ(entries.size(), 120);
    EXPECT_TRUE(
        entries.contains(QStringLiteral("ebQualifizierungszuschlag|alltrim(eb.qualifizierungszuschlag)")));
}

TEST_F(ReportVars, LetterBodyWithTheClientsHeadAndFoot)
{
    run.cformat = QStringLiteral("bescheid.lbl");
    ASSERT_TRUE(createServiceTables(db()));
    // This is the client's own text for the head. It has to arrive unchanged in RTF_Head.
    ASSERT_TRUE(setvbstext(QStringLiteral("BBEINRINFO"), QStringLiteral("{\\rtf1 Kopf}")));
    // The doubled quote is SQL's way of writing one, so the stored text is Fu\'df, where \'df is
    // the RTF code for ß.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, detail) VALUES (1, 'brt-BV-GB-FOOT', "
                                 "'{\\rtf1 Fu\\''df}')")));
    vars.clear();
    // The call returns the id of the body band and defines the head and foot variables on the way.
    // The foot comes from the band whose id is the last argument followed by "-FOOT".
    EXPECT_EQ(run.getbriefformattext(ll, QStringLiteral("BEITRAGSBESCHEID"), QStringLiteral("brt-BV-S-BB"),
                                     QStringLiteral("BB"), QStringLiteral("brt-BV-GB")),
              QStringLiteral("brt-BV-S-BB"));
    EXPECT_EQ(vars.value(QStringLiteral("RTF_Head")), QStringLiteral("{\\rtf1 Kopf}"));
    // Without a client text the band stands in with its text, not its id.
    EXPECT_EQ(vars.value(QStringLiteral("RTF_Foot")), QStringLiteral("{\\rtf1 Fu\\'df}"));
}

} // namespace
} // namespace kita::test
