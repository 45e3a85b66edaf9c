// The letter operations of the engine binding against an engine that only records: the
// position and logo variables of the letter layout, and an empty cursor's print job.

#include "data/cursors.h"
#include "data/mandef.h"
#include "data/systables.h"
#include "reports/xllreport.h"
#include "support/reportfixture.h"
#include "util/globals.h"

#include <QHash>

namespace kita::test {
namespace {

// Puts a recording engine under xllreport and checks what the binding sends to it. The engine
// writes variables into a hash and notes some of its calls in a list; both belong to the fixture,
// so a test can read them although xllreport owns the engine. One test compares the variables
// computed for positions and logos, the other the sequence of calls of a print job without
// records.
class VariableEngine : public ReportEngine
{
public:
    // Borrowed pointers: the hash and the list belong to the fixture and must outlive the engine.
    QHash<QString, QString> *vars;
    QStringList *calls;
    VariableEngine(QHash<QString, QString> *v, QStringList *c) : vars(v), calls(c) {}
    int jobOpen() override { return 1; }
    void jobClose(int) override {}
    void setDebug(int, int, const QString &) override {}
    void previewSetTempPath(int, const QString &) override {}
    void setPrinterDefaultsDir(int, const QString &) override {}
    int version(int) const override { return 11; }
    int defineFieldStart(int) override { return 0; }
    int defineVariable(int, const QString &n, const QString &v, int) override
    {
        // The comma operator stores the value and then returns 0 as the status. A name defined
        // again replaces its old value, so a test sees the latest definition.
        return vars->insert(n, v), 0;
    }
    int defineField(int, const QString &, const QString &) override { return 0; }
    int defineLayout(int, const QString &, int, const QString &) override
    {
        return *calls << QStringLiteral("design"), 0;
    }
    int printStart(int, int type, const QString &, int dest) override
    {
        // Keeps type and destination readable in the list: type 1 with destination 256 becomes
        // "start 1 256".
        return *calls << QStringLiteral("start %1 %2").arg(type).arg(dest), 0;
    }
    int printOptionsDialog(int) override { return 0; }
    int print(int) override { return *calls << QStringLiteral("print"), 0; }
    // Leaves no trace in calls, so the expected sequences say nothing about the sending of fields.
    int printFields(int) override { return 0; }
    int printFieldsEnd(int) override { return 0; }
    int printEnd(int) override { return *calls << QStringLiteral("end"), 0; }
    int printEnableObject(int, const QString &, bool) override { return 0; }
    int exportParameter(int, const QString &, const QString &, const QString &) override { return 0; }
    int exportFormat(int, const QString &) override { return 0; }
    int previewExportFile(int, const QString &) override { return 0; }
    QString previewFile(int, const QString &, const QString &) const override { return QString(); }
    int previewDisplay(int, const QString &, const QString &) override
    {
        return *calls << QStringLiteral("display"), 0;
    }
    int previewToPdf(const QString &, const QString &) override { return 0; }
    int previewDeleteFiles(int, const QString &, const QString &) override { return 0; }
    // Reports a cancelled edit and leaves the text passed by reference as it was.
    int editRtf(int, QString &) override { return Cancelled; }
};

class LetterBindingTest : public ReportFixture
{
protected:
    LetterBindingTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ctx.setFolder(u'v', out(QStringLiteral("vorlagen")));
        ASSERT_TRUE(writeFile(prog("repll/brief.lbl"), "<layout kind=\"letter\"/>"));
        ll = std::make_unique<xllreport>(std::make_unique<VariableEngine>(&vars, &calls));
    }
    // Declared before ll and therefore destroyed after it, which keeps the engine's pointers valid
    // to the end.
    QHash<QString, QString> vars;
    QStringList calls;
    std::unique_ptr<xllreport> ll;
};

TEST_F(LetterBindingTest, PositionsAndLogosOfTheLetterLayout)
{
    // The fifth number is an offset that moves the top down and shortens the height by the same
    // amount: 30 + 70 gives 100, and 230 - 70 gives 160.
    ll->defineposition(QStringLiteral("vd.x"), QStringLiteral("20,30,175,230,70"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.xtop")), QStringLiteral("100"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.xheight")), QStringLiteral("160"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.xoffset")), QStringLiteral("70"));
    ll->defineposition(QStringLiteral("vd.y"), QStringLiteral("25,10,175,89"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.yleft")), QStringLiteral("25"));
    // With four numbers no offset variable is defined at all, not even one of zero.
    EXPECT_FALSE(vars.contains(QStringLiteral("vd.yoffset")));

    // The defaults, no logo anywhere: each logo names the layout folder's diff.gif.
    ll->defineletterformatvars();
    EXPECT_EQ(vars.value(QStringLiteral("vd.logo3")), QDir::toNativeSeparators(prog("repll/diff.gif")));
    EXPECT_EQ(vars.value(QStringLiteral("vd.logoleft")), QStringLiteral("126"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.bbodytop")), QStringLiteral("100"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.bodytop")), QStringLiteral("101"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.bbodyoffset")), QStringLiteral("70"));

    // The client's layout settings: one text position for both sets, the offset, a logo file.
    ASSERT_TRUE(
        setManDef(QStringLiteral("cfg-brief"), QStringLiteral("CFG"),
                  QStringLiteral("[Format]\r\nBriefTextPosition=30,120,150,140\r\nBriefKopfOffset=60\r\n"
                                 "Logo=kita.png\r\n"),
                  true));
    // The setting says kita.png, but the file carries the client's id before the extension:
    // kita-K1.png. The expected logo path below is this one.
    ASSERT_TRUE(writeFile(out(QStringLiteral("vorlagen/kita-K1.png")), "png"));
    // Run again so that the new settings are read; its values overwrite those of the first run.
    ll->defineletterformatvars();
    EXPECT_EQ(vars.value(QStringLiteral("vd.bodytop")), QStringLiteral("120"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.bbodytop")), QStringLiteral("120"));
    // BriefKopfOffset arrives as the offset, but the top stays at the 120 of BriefTextPosition,
    // unlike the fifth number of a position, which is added to the top.
    EXPECT_EQ(vars.value(QStringLiteral("vd.bbodyoffset")), QStringLiteral("60"));
    EXPECT_EQ(vars.value(QStringLiteral("vd.logo")),
              QDir::toNativeSeparators(out(QStringLiteral("vorlagen/kita-K1.png"))));
}

TEST_F(LetterBindingTest, AnEmptyCursorStartsAndEndsTheJobAndPrintsNothing)
{
    // WHERE 0 gives the cursor its columns but no row.
    ASSERT_TRUE(
        cursor::create(db(), QStringLiteral("curbrief"),
                       QStringLiteral("SELECT adrnr, anrede, titel AS adrtitel, vorname, name, strasse, lkz, "
                                      "plz, wohnort FROM main.adressen WHERE 0")));
    ll->printext2letter(QStringLiteral("brt-NICHTS"), QStringLiteral("curbrief"), false, QDate(2026, 1, 5),
                        QStringLiteral("brief.lbl"));
    // A "print" between the two entries would mean that a record was printed; the job must still
    // be ended once it is started.
    EXPECT_EQ(calls, QStringList({QStringLiteral("start 1 256"), QStringLiteral("end")}));
    // The objects of the letter live for the run only.
    EXPECT_FALSE(globals().object(QStringLiteral("adr")));
}

} // namespace
} // namespace kita::test
