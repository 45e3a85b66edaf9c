// The Didi-year appointment overview opened by name: the year list, the days by kind,
// the appointments with the staff's initials, a change of year and the print.
#include "data/clientschema.h"
#include "kitayear/kijas.h"
#include "occupancy/forms/frmbuchungskalender.h"
#include "occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"

#include <QApplication>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

class YearOverview : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // Person 1 alone gets initials here, so the appointment of person 2 can show a coloured
        // cell with no text.
        exec(QStringLiteral("UPDATE main.mitarb SET initialen = 'EA' WHERE adrnr = 1"), {});
        // Each row tests one rule: Z runs across the turn of the year, U begins before the first
        // day of the grid, K is cancelled, and F has no end date. They are inserted before the
        // form is built, so its first fill already finds them.
        const struct
        {
            qint64 id;
            const char *typ;
            QDate von, bis;
            qint64 adrnr;
            bool storno;
        } rows[] = {{1, "Z", QDate(2024, 12, 23), QDate(2025, 1, 6), 0, false},
                    {2, "U", QDate(2024, 8, 20), QDate(2024, 9, 10), 1, false},
                    {3, "K", QDate(2025, 3, 5), QDate(), 1, true},
                    {4, "F", QDate(2025, 3, 12), QDate(), 2, false}};
        for (const auto &r : rows)
            exec(QStringLiteral(
                     "INSERT INTO main.termin (termid, typ, beginndat, enddat, adrnr, storno) VALUES (?, "
                     "?, ?, ?, ?, ?)"),
                 {r.id, QString::fromLatin1(r.typ), r.von, r.bis.isValid() ? Value(r.bis) : Value(QDate()),
                  r.adrnr, r.storno});
        form = std::make_unique<frmbuchungskalender>(2024);
        ASSERT_TRUE(form->Init());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { form.reset(); }
    // Unpacks a colour number whose lowest byte is red: 255 becomes QColor(255, 0, 0), and
    // 0xFF0000 becomes pure blue. Taking the colours from bokaltermtypes keeps the expectations in
    // step with its table.
    QColor type(const char *code) const
    {
        const bokaltermtypes t;
        const int c = t.gettermtypecolor(QString::fromLatin1(code));
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    std::unique_ptr<frmbuchungskalender> form;
};

TEST_F(YearOverview, ShowsTheDidiYearsDaysAndAppointments)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Jahresübersicht"));
    EXPECT_EQ(form->cboYear->count(), 12);
    EXPECT_EQ(form->cboYear->itemText(0), QStringLiteral("2019"));
    EXPECT_EQ(form->cboYear->itemText(11), QStringLiteral("2030"));
    const xctgrid *g = form->ctgAbr;
    ASSERT_EQ(g->source()->rowCount(), 12);
    // Column 0 holds the month name and column n is day n. The row is (month + 3) % 12, so
    // September is 0, December 3, January 4 and August 11.
    ASSERT_EQ(g->source()->columnCount(), 32);
    EXPECT_EQ(g->cell(0, 0), QStringLiteral("September"));
    EXPECT_EQ(g->cell(11, 0), QStringLiteral("August"));
    // The cells sit on both sides of each border, such as 22 and 23 December or 6 and 7 January. 1
    // September 2024 is itself a Sunday, so the first entry also shows that an appointment's
    // colour wins over the weekend's.
    const struct
    {
        int row, day;
        QColor back;
        const char *text;
    } cells[] = {
        {0, 1, type("U"), "EA"},            // the holiday from 20 August, from 1 September on
        {0, 10, type("U"), "EA"},           //
        {0, 11, QColor(255, 255, 255), ""}, // Wednesday 11 September
        {0, 14, QColor(165, 165, 165), ""}, // Saturday
        {0, 15, QColor(208, 130, 130), ""}, // Sunday
        {3, 22, QColor(208, 130, 130), ""}, // Sunday 22 December
        {3, 23, type("Z"), ""},             // the closing time
        {3, 31, type("Z"), ""},             //
        {4, 6, type("Z"), ""},              //
        {4, 7, QColor(255, 255, 255), ""},  // Tuesday 7 January
        {6, 5, QColor(255, 255, 255), ""},  // the cancelled sick day is not shown
        {6, 12, type("F"), ""},             // staff without initials
    };
    for (const auto &c : cells) {
        EXPECT_EQ(g->cellbackground(c.row, c.day), c.back) << c.row << "/" << c.day;
        EXPECT_EQ(g->cell(c.row, c.day), QString::fromLatin1(c.text)) << c.row << "/" << c.day;
    }
    // 2025 is no leap year: 29 to 31 February have no day and keep the grid's default.
    for (const auto &[row, day] : {std::pair{5, 29}, {5, 30}, {5, 31}, {0, 31}, {7, 31}})
        for (const QColor &styled : {QColor(255, 0, 0), QColor(208, 130, 130), QColor(165, 165, 165)})
            EXPECT_NE(g->cellbackground(row, day), styled) << row << "/" << day;
    EXPECT_TRUE(renderPng(form.get(), QStringLiteral("occupancy_yearoverview")));

    // The next year: the closing time has gone.
    form->cboYear->setFocus();
    // Down moves a closed combo box to its next entry, from 2024 to 2025, and signals the change
    // as a user's choice would.
    QTest::keyClick(form->cboYear, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(form->nyear, 2025);
    // Row 3 now stands for December 2025, whose 23rd is a Tuesday, so neither an appointment nor a
    // weekend colours it.
    EXPECT_EQ(g->cellbackground(3, 23), QColor(255, 255, 255));
}

TEST_F(YearOverview, PrintsTheGridWithItsTitle)
{
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QString pdf;
    // The hook is shared by the whole program. It is kept here and replaced by one that writes the
    // document to a PDF.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        pdf = dir.filePath(QStringLiteral("year.pdf"));
        EXPECT_TRUE(doc.writePdf(pdf));
    };
    clickButton(form.get(), QStringLiteral("Jahreübersicht drucken"));
    // Put back before the next ASSERT, which could leave the test early, because the replacement
    // refers to the local variables pdf and dir.
    reportsHooks().preview = preview;
    // Still empty if the button never reached the preview hook.
    ASSERT_FALSE(pdf.isEmpty());
    QProcess p;
    // Needs the pdftotext program on the search path. "-layout" keeps the columns in place and the
    // final "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Narrow cells break the month names; the title, the days and the initials stay whole.
    for (const char *t : {"Jahresübersicht 2024", "10 11"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

} // namespace
} // namespace kita::test
