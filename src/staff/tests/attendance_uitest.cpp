// The monthly attendance list worked as a user works it: September of a group's ten
// children marked with the brushes and by clicks, stored with "Übernehmen" and shown
// again unchanged; printed, and written as a spreadsheet and as JSON.

#include "attendancefixture.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/kijas.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "staff/forms/attendancelist.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/monthattendancegrid.h"
#include "staff/forms/yearattendance.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

const char *const kNames[10][2] = {{"Anger", "Mia"}, {"Berg", "Leo"}, {"Christ", "Ida"}, {"Dorn", "Ben"},
                                   {"Eck", "Ute"},   {"Fink", "Max"}, {"Gold", "Lea"},   {"Haas", "Tim"},
                                   {"Imhof", "Eva"}, {"Jung", "Noah"}};

class AttendanceList : public AttendanceFixture
{
protected:
    // The child number is the array index plus one and the names are in alphabetical order, so
    // grid line i shows child i + 1. The expected refnr values of the tests rest on this.
    // Enrolment and booking both start on 2024-09-01, so the whole of September 2025 is covered
    // for every child.
    void SetUp() override
    {
        AttendanceFixture::SetUp();
        for (int i = 0; i < 10; ++i)
            child(i + 1, QString::fromUtf8(kNames[i][0]), QString::fromUtf8(kNames[i][1]),
                  QStringLiteral("2024-09-01"), QStringLiteral("2024-09-01"));
        // A child of another group, with a double quote in the name.
        child(11, QStringLiteral("Kurz \"Kiki\""), QStringLiteral("Ina"), QStringLiteral("2024-09-01"),
              QStringLiteral("2024-09-01"), QStringLiteral("0"), QString(), 2);
        // The list is opened by its name through the forms registry, so the staff forms have to be
        // registered before a test calls open().
        registerStaffForms(formFactory());
        // With an interval of 0, keys sent in quick succession to a combo box are not gathered
        // into one search text.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // A message or question that no test announced with the prompter is collected there and
        // fails the test here. That makes this line the check that nothing beyond the expected
        // prompts came up.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // Opens the list of the group through the form opener and runs act on it.
    Value open(qint64 grunr, const std::function<void(frmeditanwesenheitsliste *)> &act)
    {
        // The callback is registered before doform is called, because it has to run while the
        // dialog is open. The flag seen turns a callback that was not reached into a failure;
        // without it a test whose form did not open would pass with none of its checks run.
        bool seen = false;
        whenModal([&](QWidget *w) {
            // The modal widget may be a window that contains the form or the form itself, so both
            // are tried.
            auto *f = w->findChild<frmeditanwesenheitsliste *>();
            if (!f)
                f = qobject_cast<frmeditanwesenheitsliste *>(w);
            ASSERT_NE(f, nullptr);
            seen = true;
            // A fixed size, followed by the pending layout events, gives the grid real cell
            // rectangles before at() computes points from them.
            w->resize(1200, 600);
            QApplication::processEvents();
            act(f);
            // An act that ended with "Übernehmen" or "Abbruch" has closed the dialog already. If
            // it is still the active one, for example because an ASSERT left act early, it is
            // closed here so that doform can return.
            if (QApplication::activeModalWidget() == w)
                w->close();
        });
        const Value result =
            formsRegistry().doform(QStringLiteral("frmeditanwesenheitsliste"), {Value(grunr)});
        EXPECT_TRUE(seen);
        return result;
    }
    // Gives the centre of a cell in coordinates of the viewport, which is why the mouse events go
    // to viewport() and not to the view. The scroll comes first, since visualRect depends on the
    // scroll position. A later call may scroll again, so fetch the point directly before the event
    // that uses it.
    static QPoint at(frmeditanwesenheitsliste *f, int line, int day)
    {
        QTableView *v = f->ctgAWH->ctGrid;
        const QModelIndex i = v->model()->index(line, day);
        v->scrollTo(i);
        return v->visualRect(i).center();
    }
    static void click(frmeditanwesenheitsliste *f, int line, int day)
    {
        QTest::mouseClick(f->ctgAWH->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier, at(f, line, day));
    }
    // Moves through the months by keyboard, so that the form's own reaction to a change of month
    // runs. Negative steps go back: from "Oktober 2025", where the list opens, -1 leads to
    // "September 2025".
    static void chooseMonth(frmeditanwesenheitsliste *f, int steps)
    {
        f->cboMonat->setFocus();
        for (int i = 0; i < qAbs(steps); ++i)
            QTest::keyClick(f->cboMonat, steps < 0 ? Qt::Key_Up : Qt::Key_Down);
        QApplication::processEvents();
    }
    // Flattens the grid into one string for each line with the cells joined by "|". Two states of
    // the list can then be compared in one EXPECT_EQ, sum columns included.
    static QStringList lines(frmeditanwesenheitsliste *f)
    {
        QStringList out;
        for (int r = 0; r < f->ctgAWH->listcount(); ++r) {
            QStringList cells;
            for (int c = 0; c < f->ctgAWH->source()->columnCount(); ++c)
                cells << f->ctgAWH->cell(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(AttendanceList, SeptemberOfTenChildrenIsMarkedStoredAndShownAgainUnchanged)
{
    // Holds the folders, the PDF, the spreadsheet, the JSON file and the LibreOffice profile. The
    // directory is deleted with this object, so it has to live until the last file has been read.
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    // The hook is shared state and the replacement refers to the locals dir and pdfs. The old one
    // is kept so that it can be put back as soon as the form is closed.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        // Numbered by the PDFs so far, so a second print would not overwrite the first but show up
        // in the count checked later.
        const QString pdf = dir.filePath(QStringLiteral("attendance%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    // The template "analyse" with its sheet "Analyse".
    QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
    {
        // The template is made from a blank workbook: its parts are read out, the sheet is renamed
        // in the workbook part and everything is zipped again under the name the export looks for.
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        const QString b = dir.filePath(QStringLiteral("blank.xlsx"));
        ASSERT_TRUE(blank.savedocument(b));
        // The order of this list matters: parts[2] below has to be xl/workbook.xml, the part in
        // which a workbook names its sheets.
        QList<ZipPart> parts;
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    // The opener reports success without starting a program, so the export runs to its end with no
    // office window coming up.
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });

    // These are filled inside the callback but compared after the form is gone, so they are
    // declared outside it.
    QStringList marked;
    QString xlsx, json;
    const Value result = open(1, [&](frmeditanwesenheitsliste *f) {
        EXPECT_EQ(f->window()->windowTitle(), QStringLiteral("Anwesenheit / Abwesenheit erfassen"));
        EXPECT_EQ(f->cboMonat->currentText(), QStringLiteral("Oktober 2025"));
        EXPECT_EQ(f->cboGruppe->currentText(), QStringLiteral("Igel"));
        chooseMonth(f, -1);
        ASSERT_EQ(f->cboMonat->currentText(), QStringLiteral("September 2025"));
        ASSERT_EQ(f->ndatalines, 9); // the Bären child is not listed
        EXPECT_EQ(f->ctgAWH->cell(0, 0), QStringLiteral(" Anger Mia"));
        EXPECT_EQ(f->ctgAWH->cell(10, 0), QStringLiteral(" Summe anwesend"));
        EXPECT_EQ(f->ctgAWH->cell(10, 1), QStringLiteral("10"));
        // A whole average is shown without decimals; further down, after marking, the same cell
        // has two.
        EXPECT_EQ(f->ctgAWH->cell(10, f->sumcolumn(MonthCol::Present)), QStringLiteral("Ø 10"));
        // Without a brush a present day becomes "e", then "-", then "+" again.
        click(f, 0, 2);
        EXPECT_EQ(f->ctgAWH->cell(0, 2), QStringLiteral("e"));
        // Two clicks on the next child stop at the second state of the round. Together with the
        // "e" above, 2 September now lacks two of the ten children.
        click(f, 1, 2);
        click(f, 1, 2);
        EXPECT_EQ(f->ctgAWH->cell(1, 2), QStringLiteral("-"));
        // A full round of three clicks ends at "+". Child 3 is thus back to its initial state and
        // must have no row in main.kijas later on.
        click(f, 2, 3);
        click(f, 2, 3);
        click(f, 2, 3);
        EXPECT_EQ(f->ctgAWH->cell(2, 3), QStringLiteral("+"));
        // A Saturday cannot be set.
        click(f, 3, 6);
        EXPECT_EQ(f->ctgAWH->cell(3, 6), QString());
        // The brush "e" painted over 8 to 10 September of the next seven children.
        QTest::mouseClick(f->lblLegend[3], Qt::LeftButton);
        EXPECT_EQ(f->cselectedstatus, QStringLiteral("e"));
        EXPECT_TRUE(f->lblLegend[3]->font().bold());
        for (int line = 3; line <= 9; ++line) {
            QTest::mousePress(f->ctgAWH->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier, at(f, line, 8));
            QTest::mouseMove(f->ctgAWH->ctGrid->viewport(), at(f, line, 9));
            QTest::mouseMove(f->ctgAWH->ctGrid->viewport(), at(f, line, 10));
            QTest::mouseRelease(f->ctgAWH->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                at(f, line, 10));
        }
        QTest::mouseClick(f->lblLegend[3], Qt::LeftButton);
        EXPECT_TRUE(f->cselectedstatus.isEmpty());
        EXPECT_EQ(f->ctgAWH->cell(9, 10), QStringLiteral("e"));
        // The stroke ended on the 10th, so the day after it has to be untouched.
        EXPECT_EQ(f->ctgAWH->cell(9, 11), QStringLiteral("+"));
        EXPECT_EQ(f->ctgAWH->cell(9, f->sumcolumn(MonthCol::Excused)), QStringLiteral("3"));
        // September 2025 has 22 weekdays; less the three excused ones this leaves 19.
        EXPECT_EQ(f->ctgAWH->cell(9, f->sumcolumn(MonthCol::Present)), QStringLiteral("19"));
        // Seven of the ten children were painted on the 8th, so 3 remain.
        EXPECT_EQ(f->ctgAWH->cell(10, 8), QStringLiteral("3"));
        EXPECT_EQ(f->ctgAWH->cell(10, 2), QStringLiteral("8"));
        // 22 care days: 18 with 10 present, the 2nd with 8, the 8th to 10th with 3 each.
        EXPECT_EQ(f->ctgAWH->cell(10, f->sumcolumn(MonthCol::Present)), QStringLiteral("Ø 8,95"));
        EXPECT_EQ(f->ctgAWH->cellbackground(0, 2), QColor(255, 255, 153));
        EXPECT_EQ(f->ctgAWH->cellbackground(1, 2), QColor(255, 51, 0));
        // The first child has no mark on 1 September, so this is the colour of a plain "+". The
        // two lines above cover "e" and "-".
        EXPECT_EQ(f->ctgAWH->cellbackground(0, 1), QColor(204, 255, 204));
        // The pointer over the 9th counts its column in the legend.
        QTest::mouseMove(f->ctgAWH->ctGrid->viewport(), at(f, 0, 9));
        EXPECT_EQ(f->lblLegend[3]->text(), QStringLiteral("e = entschuldigt abwesend (7)"));
        EXPECT_EQ(f->lblLegend[0]->text(), QStringLiteral("+ = anwesend (3)"));
        EXPECT_TRUE(renderPng(f->window(), QStringLiteral("staff_attendance_september")));
        // Taken after the last mark and before storing; the reopened list has to give exactly
        // these strings.
        marked = lines(f);

        clickButton(f, QStringLiteral("cmdPrint"));
        // An expected message is announced before the action that raises it, since the message
        // comes up while exporttocalc() is still running.
        prompter.expectMessage(QStringLiteral("Die Anwesenheitsliste wurde in die Datei"));
        xlsx = f->exporttocalc();
        prompter.expectMessage(QStringLiteral("anwesenheit.json wurde erstellt!"));
        // The JSON export hangs on the context menu event of the export button. sendEvent delivers
        // it at once, so the event may live on the stack and the file is written before the next
        // step closes the form.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                               f->cmdExport->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(f->cmdExport, &menu);
        json = dir.path() + QStringLiteral("/tmp/anwesenheit.json");
        clickButton(f, QStringLiteral("Übernehmen"));
    });
    // Both replacements are undone here, right after the form has closed and before the assertions
    // that can end the test early.
    xoffice::setOpener({});
    reportsHooks().preview = preview;
    // Storing makes the form return "1", whereas leaving it with "Abbruch" gives an empty result,
    // as the test with the failing store shows.
    EXPECT_EQ(result.toString(), QStringLiteral("1"));

    // Only the children with marks have rows, every other day of the month ".".
    EXPECT_EQ(rows(QStringLiteral("SELECT refnr, jahr, art, substr(hj1, 1, 30), length(rtrim(hj1)) FROM "
                                  "main.kijas ORDER BY refnr")),
              (QStringList{QStringLiteral("1|2025|A|.e............................|181"),
                           QStringLiteral("2|2025|A|.-............................|181"),
                           QStringLiteral("4|2025|A|.......eee....................|181"),
                           QStringLiteral("5|2025|A|.......eee....................|181"),
                           QStringLiteral("6|2025|A|.......eee....................|181"),
                           QStringLiteral("7|2025|A|.......eee....................|181"),
                           QStringLiteral("8|2025|A|.......eee....................|181"),
                           QStringLiteral("9|2025|A|.......eee....................|181"),
                           QStringLiteral("10|2025|A|.......eee....................|181")}));

    // A new form starts in October again, so September has to be chosen before comparing. What it
    // shows then comes from the stored rows and no longer from the first form.
    open(1, [&](frmeditanwesenheitsliste *f) {
        chooseMonth(f, -1);
        EXPECT_EQ(lines(f), marked);
        clickButton(f, QStringLiteral("Abbruch"));
    });

    // One click on the print button has to give one document. The ASSERT also guards the access to
    // pdfs[0] below.
    ASSERT_EQ(pdfs.size(), 1);
    QProcess p;
    // The last argument "-" sends the text to standard output, and -layout keeps table cells of
    // one line together. If pdftotext cannot be started, waitForFinished returns false and the
    // test fails, unlike the missing LibreOffice further down, which skips the rest.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t :
         {"Anwesenheitsliste", "September 2025", "Anger Mia", "Jung Noah", "Summe anwesend", "Ø 8,95", "19"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

    // The JSON file: the days' codes on the child lines, the sums as shown.
    QFile jf(json);
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    const QByteArray bytes = jf.readAll();
    // Looks at the raw bytes, because a successful parse alone would not prove that the byte order
    // mark is absent.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    QJsonParseError err;
    const QJsonArray data =
        QJsonDocument::fromJson(bytes, &err).object().value(QStringLiteral("data")).toArray();
    // On a parse error the chain above just yields an empty array. Checking err first reports the
    // reason instead of a wrong size.
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    // Ten children and the sum line.
    ASSERT_EQ(data.size(), 11);
    const QJsonObject mia = data[0].toObject();
    EXPECT_EQ(mia.value(QStringLiteral("kind")).toString(), QStringLiteral("Anger Mia"));
    EXPECT_EQ(mia.value(QStringLiteral("2")).toString(), QStringLiteral("e"));
    // The file names the weekend days on a child's line, while the grid leaves such a cell empty.
    EXPECT_EQ(mia.value(QStringLiteral("6")).toString(), QStringLiteral("SA"));
    EXPECT_EQ(mia.value(QStringLiteral("7")).toString(), QStringLiteral("SO"));
    // 22 care days less the one excused day.
    EXPECT_EQ(mia.value(QStringLiteral("anwesend")).toString(), QStringLiteral("21"));
    // September ends with the key "30"; no empty field is written for a 31st.
    EXPECT_FALSE(mia.contains(QStringLiteral("31")));
    const QJsonObject sum = data[10].toObject();
    EXPECT_EQ(sum.value(QStringLiteral("kind")).toString(), QStringLiteral("Summe anwesend"));
    // The sum line has no text on a Sunday. toString() also gives an empty string for a missing
    // key, so this accepts both forms.
    EXPECT_EQ(sum.value(QStringLiteral("7")).toString(), QString());
    EXPECT_EQ(sum.value(QStringLiteral("anwesend")).toString(), QStringLiteral("Ø 8,95"));

    // The spreadsheet, as LibreOffice reads it.
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_TRUE(QFileInfo(xlsx).fileName().startsWith(QStringLiteral("Anwesenheitsliste_K01_September 2025")))
        << xlsx.toStdString();
    // Cells are addressed by row and column from 1. Row 7 is the first child and column 1 the
    // name, so cell (7, 3) is Mia's 2 September.
    const XlsxSheet s = readXlsxSheet(xlsx, QStringLiteral("Analyse"));
    EXPECT_TRUE(s.cell(1, 1).startsWith(QStringLiteral("Einrichtung: ")));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Anwesenheitsliste September 2025"));
    EXPECT_EQ(s.cell(4, 1), QStringLiteral("Igel"));
    EXPECT_EQ(s.cell(6, 1), QStringLiteral("Kind"));
    EXPECT_EQ(s.cell(7, 3), QStringLiteral("e"));
    // This part needs an installed program and therefore stands last: GTEST_SKIP leaves the test
    // here, after the other checks have run.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QProcess lo;
    // A profile of its own inside the temporary folder keeps the conversion apart from a
    // LibreOffice that is already running with the user's profile.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/lo"),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                       QStringLiteral("--outdir"), dir.path(), xlsx});
    ASSERT_TRUE(lo.waitForFinished(180000)) << "LibreOffice did not finish";
    // The converter names its output after the input file. completeBaseName cuts off just the last
    // suffix, so a dot elsewhere in the name does no harm.
    QFile csv(dir.filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    const QStringList csvLines = QString::fromUtf8(csv.readAll()).split(u'\n');
    // Guards the index 16 used below. The lines count from 0 here, so spreadsheet row 7 is
    // csvLines[6], and the sum line ten rows further down is csvLines[16].
    ASSERT_GT(csvLines.size(), 16);
    EXPECT_TRUE(csvLines[2].startsWith(QStringLiteral("Anwesenheitsliste September 2025")));
    EXPECT_TRUE(csvLines[6].startsWith(QStringLiteral("Anger Mia,+,e,+"))) << csvLines[6].toStdString();
    EXPECT_TRUE(csvLines[16].startsWith(QStringLiteral("Summe anwesend,10,8,10")))
        << csvLines[16].toStdString();
}

// A stroke of the brush "-" over three days: the model holds the marks, the line's sums
// by their columns and the day sums, the cells take the mark's colour, and "Übernehmen"
// stores exactly those days.
TEST_F(AttendanceList, AStrokeOfTheBrushIsHeldByTheModelAndStored)
{
    open(1, [&](frmeditanwesenheitsliste *f) {
        chooseMonth(f, -1);
        // The model belongs to the open form, so the pointer may be used inside this callback but
        // not after it. The next check makes sure that the grid shows this very model and no copy
        // or proxy.
        const MonthAttendanceModel *m = f->attendance;
        ASSERT_EQ(f->ctgAWH->ctGrid->model(), static_cast<const QAbstractItemModel *>(m));
        QTest::mouseClick(f->lblLegend[4], Qt::LeftButton);
        ASSERT_EQ(f->cselectedstatus, QStringLiteral("-"));
        QWidget *grid = f->ctgAWH->ctGrid->viewport();
        QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, at(f, 2, 15));
        QTest::mouseMove(grid, at(f, 2, 16));
        QTest::mouseMove(grid, at(f, 2, 17));
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, at(f, 2, 17));
        // Moving without the button pressed paints nothing.
        QTest::mouseMove(grid, at(f, 2, 18));
        for (int day : {15, 16, 17})
            EXPECT_EQ(m->day(2, day), QStringLiteral("-")) << day;
        // The 18th was passed by the pointer after the release and has to stay present.
        EXPECT_EQ(m->day(2, 18), QStringLiteral("+"));
        EXPECT_EQ(m->sum(2, MonthCol::Unexcused), QStringLiteral("3"));
        EXPECT_EQ(m->sum(2, MonthCol::Present), QStringLiteral("19"));
        // A sum of zero is shown as an empty cell, not as "0".
        EXPECT_EQ(m->sum(2, MonthCol::Excused), QString());
        EXPECT_EQ(m->day(10, 15), QStringLiteral("9")); // the line "Summe anwesend"
        // columnof translates a kind of column and a day into the column number, so the test does
        // not depend on where the sums stand. The background is delivered as a QBrush and is
        // unpacked to compare its colour.
        const QModelIndex painted = m->index(2, m->columnof(MonthCol::Day, 16));
        EXPECT_EQ(painted.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 51, 0));
        EXPECT_EQ(f->ctgAWH->cell(2, m->columnof(MonthCol::Unexcused)), QStringLiteral("3"));
        clickButton(f, QStringLiteral("Übernehmen"));
    });
    // Fourteen dots, then the marks at positions 15 to 17. The single expected row also proves
    // that no other child was written.
    EXPECT_EQ(rows(QStringLiteral("SELECT refnr, substr(hj1, 1, 30) FROM main.kijas")),
              QStringList{QStringLiteral("3|..............---.............")});
}

// Storing is tried on two ways, by "Übernehmen" and by a change of month, and the trigger makes
// both fail. The marks have to survive each attempt.
TEST_F(AttendanceList, AStoreThatFailsSaysSoAndKeepsTheFormOpen)
{
    // main.kijas is empty at this point, so storing the first mark needs an INSERT, and
    // RAISE(ABORT) makes exactly that statement fail.
    exec("CREATE TRIGGER main.nokijas BEFORE INSERT ON kijas BEGIN SELECT RAISE(ABORT, 'full'); END");
    bool stillOpen = false;
    const Value result = open(1, [&](frmeditanwesenheitsliste *f) {
        chooseMonth(f, -1);
        click(f, 0, 2);
        prompter.expectMessage(
            QStringLiteral("Die Anwesenheit folgender Kinder konnte nicht gespeichert werden:"));
        clickButton(f, QStringLiteral("Übernehmen"));
        // Read directly after the click, while the callback is still running; afterwards the
        // dialog is closed in any case.
        stillOpen = QApplication::activeModalWidget() == f->window();
        // Changing the month neither loses the marks nor moves on.
        prompter.expectMessage(
            QStringLiteral("Die Anwesenheit folgender Kinder konnte nicht gespeichert werden:"));
        // The change of month stores first. As that fails, the combo box has to go back to
        // September, or the marks shown would no longer belong to the month named.
        chooseMonth(f, 1);
        EXPECT_EQ(f->cboMonat->currentText(), QStringLiteral("September 2025"));
        EXPECT_EQ(f->ctgAWH->cell(0, 2), QStringLiteral("e"));
        clickButton(f, QStringLiteral("Abbruch"));
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(result.toString().isEmpty());
    // Nothing pending means that both announced messages came up. A third one, for instance on
    // "Abbruch", would be caught in TearDown.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(AttendanceList, ChangingTheMonthStoresTheMarksThatAbbruchThenKeeps)
{
    open(1, [&](frmeditanwesenheitsliste *f) {
        chooseMonth(f, -1);
        click(f, 4, 1);
        chooseMonth(f, 1);
        EXPECT_EQ(f->cboMonat->currentText(), QStringLiteral("Oktober 2025"));
        clickButton(f, QStringLiteral("Abbruch"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT refnr, substr(hj1, 1, 3) FROM main.kijas")),
              QStringList{QStringLiteral("5|e..")});
}

TEST_F(AttendanceList, WithoutTheRightClicksChangeNothingButTheListIsShown)
{
    // Refuses one single right, letter "1" of module "ki", and grants all others, so the list
    // still opens. The resolver is set before the form is created.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"ki" && letter == u'1');
    };
    open(1, [&](frmeditanwesenheitsliste *f) {
        EXPECT_FALSE(f->leditallowed);
        chooseMonth(f, -1);
        EXPECT_EQ(f->ndatalines, 9);
        click(f, 0, 1);
        // With the right, one click would have turned this "+" into "e".
        EXPECT_EQ(f->ctgAWH->cell(0, 1), QStringLiteral("+"));
        clickButton(f, QStringLiteral("Übernehmen"));
    });
    EXPECT_TRUE(rows(QStringLiteral("SELECT idnr FROM main.kijas")).isEmpty());
}

TEST_F(AttendanceList, ANameDoubleClickedOpensTheChildsYearWithTheMarksOfTheList)
{
    // One character for each day from 1 September, counted from 0: a[1] is the 2nd and a[3] the
    // 4th. kijasSplit turns the year into the two columns of the table.
    QString a(365, u'.');
    a[1] = u'e';
    a[3] = u'E';
    QString h1, h2;
    kijasSplit(a, false, &h1, &h2);
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.kijas (idnr, mnr, refnr, jahr, art, hj1, hj2) VALUES "
                                 "(51, 1, 1, 2025, 'A', ?, ?)"),
                  {h1, h2}));
    QStringList year;
    open(1, [&](frmeditanwesenheitsliste *f) {
        chooseMonth(f, -1);
        // Registered from within the first callback, as the year opens as a second modal dialog on
        // top of the list. It has to stand before the double click that opens it.
        whenModal([&](QWidget *w) {
            auto *y = w->findChild<frmjahresanwesenheit *>();
            ASSERT_NE(y, nullptr);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Anwesenheit anzeigen"));
            EXPECT_TRUE(y->lblHeading->text().startsWith(QStringLiteral("Anwesenheit - Kind: Anger, Mia")))
                << y->lblHeading->text().toStdString();
            ASSERT_EQ(y->ctgAWH->listcount(), 12);
            // Row 0 is September. Column 0 holds the month's name and the columns 1 to 5 its first
            // five days.
            for (int c = 0; c <= 5; ++c)
                year << y->ctgAWH->cell(0, c);
            year << y->ctgAWH->cell(0, y->sumcolumn(AttendanceCol::Present))
                 << y->ctgAWH->cell(0, y->sumcolumn(AttendanceCol::Excused));
            // Row 1 is October and its column 7 the day after the fixture's today, 6 October. Row
            // 5 is February, where column 29 has no day.
            year << y->ctgAWH->cell(1, 0) << y->ctgAWH->cell(1, 7) << y->ctgAWH->cell(5, 29);
            // February 2026 has 28 days: the cells after them are white.
            EXPECT_EQ(y->ctgAWH->cellbackground(5, 29), QColor(Qt::white));
            EXPECT_TRUE(renderPng(w, QStringLiteral("staff_attendance_year")));
            clickButton(w, QStringLiteral("Schließen"));
        });
        doubleClickRow(f->ctgAWH->ctGrid, 0, 0);
        clickButton(f, QStringLiteral("Abbruch"));
    });
    // E counts as present even with the meal option off; October from the 7th is to come.
    EXPECT_EQ(year, (QStringList{QStringLiteral("September 2025"), QStringLiteral("+"), QStringLiteral("e"),
                                 QStringLiteral("+"), QStringLiteral("E"), QStringLiteral("+"),
                                 QStringLiteral("21"), QStringLiteral("1"), QStringLiteral("Oktober 2025"),
                                 QStringLiteral("."), QString()}));
}

TEST_F(AttendanceList, TheSelectionFilterRestrictsTheChildrenWithItsValuesBound)
{
    child(12, QStringLiteral("O'Brien"), QStringLiteral("Finn"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    ASSERT_TRUE(createServiceTables(db()));
    // Entries are separated by "|" and each one's name from its condition by "#". The second
    // selects by child number, so it finds child 2 and child 12.
    SetPDef(QStringLiteral("dsfbugew2"), QStringLiteral("sbc"),
            QStringLiteral("Familie O'Brien#k.name = \"O'Brien\"|Berg und O'Brien#inlist(k.kindnr, 2, 12)|"
                           "Ungültig#k.aufndat < date() - 0"));
    const auto step = [](frmeditanwesenheitsliste *f, Qt::Key key) {
        f->cboSelectOpt->setFocus();
        QTest::keyClick(f->cboSelectOpt, key);
        QApplication::processEvents();
    };
    // Runs up to and including ndatalines, the index of the last child, so the sum line stays out.
    // The cells have a leading blank, hence trimmed().
    const auto names = [](frmeditanwesenheitsliste *f) {
        QStringList out;
        for (int l = 0; l <= f->ndatalines; ++l)
            out << f->ctgAWH->cell(l, 0).trimmed();
        return out.join(u',');
    };
    open(1, [&](frmeditanwesenheitsliste *f) {
        // Three stored filters and the empty entry before them. At first nothing is selected (-1),
        // which shows all eleven children just as the empty entry does.
        ASSERT_EQ(f->cboSelectOpt->count(), 4);
        EXPECT_EQ(f->cboSelectOpt->itemText(0), QString());
        EXPECT_EQ(f->cboSelectOpt->currentIndex(), -1);
        EXPECT_EQ(f->ndatalines, 10);
        step(f, Qt::Key_Home);
        EXPECT_EQ(f->ndatalines, 10);
        // The apostrophe is a value of the condition, not a quote of the statement.
        step(f, Qt::Key_Down);
        EXPECT_EQ(names(f), QStringLiteral("O'Brien Finn"));
        click(f, 0, 2);
        EXPECT_EQ(f->ctgAWH->cell(0, 2), QStringLiteral("e"));
        // Moving to another filter stores the mark and reads it again.
        step(f, Qt::Key_Down);
        EXPECT_EQ(names(f), QStringLiteral("Berg Leo,O'Brien Finn"));
        EXPECT_EQ(f->ctgAWH->cell(1, 2), QStringLiteral("e"));
        EXPECT_TRUE(renderPng(f->window(), QStringLiteral("staff_attendance_filter")));
        // A refused condition says why and leaves the list and the filter as they were.
        prompter.expectMessage(
            QStringLiteral("Die Bedingung ist ungültig: Operator \"-\" ist nicht erlaubt"));
        step(f, Qt::Key_Down);
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // The combo box has returned to the last valid filter, so its text still matches the
        // children listed.
        EXPECT_EQ(f->cboSelectOpt->currentText(), QStringLiteral("Berg und O'Brien"));
        EXPECT_EQ(names(f), QStringLiteral("Berg Leo,O'Brien Finn"));
        // The empty entry shows every child again.
        step(f, Qt::Key_Home);
        EXPECT_EQ(f->ndatalines, 10);
        clickButton(f, QStringLiteral("Abbruch"));
    });
    // Position 31 of hj1 is 1 October, after the 30 days of September; the mark of the 2nd is thus
    // the middle one of the three characters.
    EXPECT_EQ(rows(QStringLiteral("SELECT refnr, substr(hj1, 31, 3) FROM main.kijas")),
              QStringList{QStringLiteral("12|.e.")});
}

} // namespace
} // namespace kita::test
