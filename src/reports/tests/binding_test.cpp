// The engine binding against a recording engine: layouts of the program's layout folder,
// the order of the calls, page-full and cancel answers, the list of a report cursor.

#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"

#include <QQueue>

namespace kita::test {
namespace {

// Writes the calls a test cares about as text into a shared log and answers from queues, so a test
// can compare the exact order of calls and force page-full, cancel or error answers without a real
// print engine.
class RecordingEngine : public ReportEngine
{
public:
    // Not owned: the list belongs to the fixture and must outlive the engine.
    QStringList *log;
    // One queue per kind of call, so a test can prepare, say, field answers without counting the
    // print calls in between.
    QQueue<int> printAnswers, fieldAnswers, startAnswers, optionAnswers;
    explicit RecordingEngine(QStringList *l) : log(l) {}

    // Takes the next prepared answer. An empty queue gives 0, so a test only prepares answers up
    // to the last one that differs from success.
    int answer(QQueue<int> &q) { return q.isEmpty() ? 0 : q.dequeue(); }
    int jobOpen() override { return 7; }
    void jobClose(int) override { *log << QStringLiteral("close"); }
    // This call and the next two leave no log entry, so the expected lists need not mention the
    // set-up.
    void setDebug(int, int, const QString &) override {}
    void previewSetTempPath(int, const QString &) override {}
    void setPrinterDefaultsDir(int, const QString &) override {}
    int version(int part) const override { return part == 1 ? 11 : 2; }
    // The comma operator logs first and then returns 0; most methods below use the same form.
    int defineFieldStart(int) override { return *log << QStringLiteral("fieldstart"), 0; }
    int defineVariable(int, const QString &n, const QString &v, int type) override
    {
        // Variables with these three prefixes are left out, which keeps the expected lists short.
        // A type is added only if it is not 0: "var titel=Liste", but "var letterpage=1
        // (134217728)".
        if (!n.startsWith(u"ma.") && !n.startsWith(u"us.") && !n.startsWith(u"sy."))
            *log << QStringLiteral("var %1=%2%3")
                        .arg(n, v, type ? QStringLiteral(" (%1)").arg(type) : QString());
        return 0;
    }
    int defineField(int, const QString &n, const QString &v) override
    {
        return *log << QStringLiteral("field %1=%2").arg(n, v), 0;
    }
    int defineLayout(int, const QString &, int type, const QString &) override
    {
        return *log << QStringLiteral("design %1").arg(type), 0;
    }
    // Type and destination both go into the entry: a list gives "start 2 256" on the printer and
    // "start 2 512" in the preview.
    int printStart(int, int type, const QString &, int dest) override
    {
        *log << QStringLiteral("start %1 %2").arg(type).arg(dest);
        return answer(startAnswers);
    }
    int printOptionsDialog(int) override { return *log << QStringLiteral("options"), answer(optionAnswers); }
    int print(int) override { return *log << QStringLiteral("print"), answer(printAnswers); }
    int printFields(int) override { return *log << QStringLiteral("fields"), answer(fieldAnswers); }
    int printFieldsEnd(int) override { return *log << QStringLiteral("fieldsend"), 0; }
    int printEnd(int) override { return *log << QStringLiteral("end"), 0; }
    int printEnableObject(int, const QString &o, bool e) override
    {
        return *log << QStringLiteral("enable %1 %2").arg(o).arg(e), 0;
    }
    int exportParameter(int, const QString &t, const QString &k, const QString &v) override
    {
        return *log << QStringLiteral("xparam %1 %2=%3").arg(t, k, v), 0;
    }
    int exportFormat(int, const QString &) override { return 0; }
    int previewExportFile(int, const QString &f) override
    {
        return *log << QStringLiteral("option28 ") + f, 0;
    }
    // Gives the same file name for every layout; tests that end a preview create that file in the
    // temporary folder themselves.
    QString previewFile(int, const QString &, const QString &folder) const override
    {
        return QDir(folder).filePath(QStringLiteral("liste.LL"));
    }
    int previewDisplay(int, const QString &, const QString &) override
    {
        return *log << QStringLiteral("display"), 0;
    }
    // Logged so that a preview shown without a PDF can be told from one that is converted.
    int previewToPdf(const QString &, const QString &pdf) override
    {
        return *log << QStringLiteral("topdf ") + pdf, 0;
    }
    int previewDeleteFiles(int, const QString &, const QString &) override
    {
        return *log << QStringLiteral("deletepreview"), 0;
    }
    int editRtf(int, QString &) override { return Cancelled; }
};

// Holds the binding under test together with its recording engine and two layouts, one list and
// one label.
class BindingTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(writeFile(prog("repll/liste.lst"), "<layout/>"));
        ASSERT_TRUE(writeFile(prog("repll/empty.lbl"), "<layout kind=\"letter\"/>"));
        auto e = std::make_unique<RecordingEngine>(&log);
        // The plain pointer has to be taken before the engine is moved into ll. It serves to fill
        // the answer queues and is valid only while ll exists.
        engine = e.get();
        ll = std::make_unique<xllreport>(std::move(e));
        // Drops whatever was logged while the binding was being built.
        log.clear();
    }
    // Declared before ll and so destroyed after it, which lets the engine still write to the log
    // while ll is being destroyed.
    QStringList log;
    RecordingEngine *engine = nullptr;
    std::unique_ptr<xllreport> ll;
};

TEST_F(BindingTest, OpensLayoutsOfTheLayoutFolderOnly)
{
    prompter.expectMessage(QStringLiteral("Kein Format angegeben!"));
    EXPECT_FALSE(ll->open(QString()));
    prompter.expectMessage(QStringLiteral("Kein Format angegeben!"));
    EXPECT_FALSE(ll->open(QString(), true)); // no RTF letter layout configured
    // The file on disk is "liste.lst", so the name is found regardless of case. The extension
    // decides the project type: .lst is a list, .lbl a label.
    ASSERT_TRUE(ll->open(QStringLiteral("liste.LST")));
    EXPECT_EQ(ll->cprojecttype, ReportEngine::ProjectList);
    ASSERT_TRUE(ll->open(QStringLiteral("empty.lbl")));
    EXPECT_EQ(ll->cprojecttype, ReportEngine::ProjectLabel);
    // Fields are forgotten and the letter pages reset at every open.
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{"fieldstart", "var letterpages=1 (134217728)", "var letterpage=1 (134217728)"}));
    // The file does exist, but in the output folder. open() looks only in repll, and its message
    // names the path there.
    ASSERT_TRUE(writeFile(out(QStringLiteral("anderswo.lst")), "<layout/>"));
    prompter.expectMessage(QStringLiteral("' ist nicht vorhanden!"));
    EXPECT_FALSE(ll->open(QStringLiteral("anderswo.lst")));
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Formatdatei '") + prog("repll/")));
    // Built from the two version parts of the engine, 11 and 2.
    EXPECT_EQ(ll->getversion(), QStringLiteral("List&Label Version: 11.2"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BindingTest, PrintStartCancelAndEnd)
{
    ASSERT_TRUE(ll->open(QStringLiteral("liste.lst")));
    log.clear();
    ll->lprinterdialog = true;
    // The dialog comes after the start, so a cancel must still end the job. No fields were
    // printed, hence no "fieldsend".
    engine->optionAnswers << ReportEngine::Cancelled;
    EXPECT_FALSE(ll->printbeginn(false)); // cancelled: ended, no message
    EXPECT_EQ(log, (QStringList{"start 2 256", "options", "end"}));
    EXPECT_FALSE(ll->lprinting);
    log.clear();
    ll->printend(); // nothing is running
    EXPECT_TRUE(log.isEmpty());
    // An error at the start is shown with its number.
    engine->startAnswers << -23;
    prompter.expectMessage(QStringLiteral("Fehler Nr.: -23"));
    EXPECT_FALSE(ll->printbeginn(true));
    // Preview: the list is ended, the preview shown and its files deleted; no PDF.
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/tmp/liste.LL"), "x"));
    ASSERT_TRUE(ll->printbeginn(true));
    // Cleared after the start, so the comparison covers the calls of printend() alone.
    log.clear();
    ll->printend(QString(), true);
    EXPECT_EQ(log, (QStringList{"fieldsend", "end", "display", "deletepreview"}));
    // Printer with an export name: the name is handed on, nothing is shown.
    ll->lprinterdialog = false;
    ASSERT_TRUE(ll->printbeginn(false));
    log.clear();
    ll->printend(QStringLiteral("x.pdf"));
    // The export name is passed on only after the print job has ended.
    EXPECT_EQ(log, (QStringList{"fieldsend", "end", "option28 x.pdf"}));
    // A failed export start is no running export.
    engine->startAnswers << -12;
    prompter.expectMessage(QStringLiteral("Fehler Nr.: -12"));
    EXPECT_FALSE(ll->exportbeginn(QStringLiteral("RTF"), QStringLiteral("a.rtf"), out(QString())));
    EXPECT_FALSE(ll->lprinting);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BindingTest, LetterPagesFollowThePageFullAnswers)
{
    ASSERT_TRUE(ll->open(QStringLiteral("empty.lbl")));
    ASSERT_TRUE(ll->printbeginn(true));
    // The first print reports a full page, so printpage() raises letterpage to 2, defines the
    // variable again and prints once more. The 0 ends the loop with two pages counted.
    engine->printAnswers << ReportEngine::PageFull << 0;
    log.clear();
    ll->printpage();
    EXPECT_EQ(log, (QStringList{"print", "var letterpage=2 (134217728)", "print"}));
    EXPECT_EQ(ll->letterpage, 2);
    EXPECT_EQ(ll->nprintedpages, 2);
    // The name is trimmed and gets a leading colon, and false is logged as 0.
    ll->enableobject(QStringLiteral(" Tabelle2 "), false);
    EXPECT_EQ(log.last(), QStringLiteral("enable :Tabelle2 0"));
}

TEST_F(BindingTest, ListItemsAndAListWithARowThatDoesNotFit)
{
    // Items are separated by ";" and their parts by "|": name, expression, kind. Without an
    // expression the part after the dot is used, so "ki.name" gives "name", and the kind defaults
    // to "F". The final ";" adds no item, and the line break is not part of the name "ki.nr".
    ll->initlistvarsfields(QStringLiteral("ki.name;zeichen|us.zeichen|T;"),
                           QStringLiteral("ki.vorname;\nki.nr|kindnr"));
    ASSERT_EQ(ll->aVars.size(), 2);
    EXPECT_EQ(ll->aVars.at(0).expr, QStringLiteral("name"));
    EXPECT_EQ(ll->aVars.at(0).kind, QStringLiteral("F"));
    EXPECT_EQ(ll->aVars.at(1).kind, QStringLiteral("T"));
    ASSERT_EQ(ll->aFields.size(), 2);
    EXPECT_EQ(ll->aFields.at(1).name, QStringLiteral("ki.nr"));
    // Each call replaces both lists, so empty texts clear them.
    ll->initlistvarsfields(QString(), QString());
    EXPECT_TRUE(ll->aVars.isEmpty() && ll->aFields.isEmpty());

    ASSERT_TRUE(
        cursor::create(db(), QStringLiteral("trcursor"),
                       QStringLiteral("SELECT 'Abel' AS name, 1 AS nr UNION ALL SELECT 'Berg', 2 UNION ALL "
                                      "SELECT 'Zander', 3")));
    ASSERT_TRUE(createReportTables(db()));
    xreport r;
    ASSERT_TRUE(r.boAuswert->new_());
    // The expression is a quoted literal, so the variable gets the text Liste without its quotes.
    r.boAuswert->ds.set(QStringLiteral("vars"), QStringLiteral("titel|'Liste'"));
    // "ki.name" takes the column name by default, while "ki.nr|nr" states its column.
    r.boAuswert->ds.set(QStringLiteral("fields"), QStringLiteral("ki.name;ki.nr|nr"));
    r.cformat = QStringLiteral("liste.lst");
    r.creportalias = QStringLiteral("trcursor");
    r.lpreview = true;
    xReportPar par;
    par.listtitel = QStringLiteral("Kinder");
    setGoRep(&par);
    // Four answers for three rows: Abel fits, Berg meets a full page, Berg fits on the second try,
    // Zander fits.
    engine->fieldAnswers << 0 << ReportEngine::PageFull << 0 << 0;
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/tmp/liste.LL"), "x"));
    ASSERT_TRUE(ll->printlist(r));
    setGoRep(nullptr);
    const int start = int(log.indexOf(QStringLiteral("start 2 512")));
    // indexOf gives -1 if the start is missing, and 0 would mean that nothing was defined before
    // it.
    ASSERT_GT(start, 0);
    // Before the start every name is defined once with the first row.
    EXPECT_TRUE(log.mid(0, start).contains(QStringLiteral("var rp.listtitel=Kinder")));
    EXPECT_TRUE(log.mid(0, start).contains(QStringLiteral("field ki.name=Abel")));
    // After the full page the variables are defined again and a new page is printed. Then "fields"
    // is repeated without new field entries, because the engine still holds Berg's values. The
    // variables are defined a last time after Zander, before the list is ended.
    EXPECT_EQ(log.mid(start + 1),
              (QStringList{"var titel=Liste", "print", "field ki.name=Abel", "field ki.nr=1", "fields",
                           "field ki.name=Berg", "field ki.nr=2", "fields", "var titel=Liste", "print",
                           "fields", "field ki.name=Zander", "field ki.nr=3", "fields", "var titel=Liste",
                           "fieldsend", "end", "display", "deletepreview"}));
}

} // namespace
} // namespace kita::test
