// The standard serial letter, labels and e-mail list that the lists' buttons run when
// the options name no reports of their own: each prints over an address list and a
// child list as shipped.

#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/testoutput.h"
#include "ui/listaction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace kita::test {
namespace {

// Runs report definitions and layouts as installed against a small fixed stock of rows. A test
// answers the report dialog through the reportDialog hook, starts a run with DoReport and then
// reads the result from a PDF, the clipboard or previews, which the preview hook of ReportFixture
// fills. The hook's lambdas mostly capture locals of the test by reference, so each test sets the
// hook back to nullptr before those locals go.
class StandardReports : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        // Four rows that yield two mailboxes: 1 and 3 share one and 4 has none. The names rise
        // with the numbers, so the address cases cannot tell an order by number from an order by
        // name; the children below can.
        const struct
        {
            int nr;
            const char *vorname, *name, *email;
        } addresses[] = {{1, "Eva", "Adler", "eva@adler.de"},
                         {2, "Tom", "Berger", "tom@berger.de"},
                         {3, "Ina", "Christ", "eva@adler.de"}, // one mailbox for two
                         {4, "Udo", "Dorn", ""}};
        // Street and town are the same for all four, so a letter's recipient shows in the name
        // alone. The guardian test relies on "Weg 2" and "54321 Dorf" following that name.
        for (const auto &a : addresses)
            ASSERT_TRUE(
                db().exec(QStringLiteral(
                              "INSERT INTO main.adressen (adrnr, anrede, titel, vorname, name, strasse, plz, "
                              "wohnort, lkz, email, mnr) VALUES (?, 'Frau', '', ?, ?, 'Weg 2', '54321', "
                              "'Dorf', '', ?, 5)"),
                          {a.nr, QString::fromLatin1(a.vorname), QString::fromLatin1(a.name),
                           QString::fromLatin1(a.email)}));
        // Number order and name order differ on purpose here: child 1 is Zander and child 2 is
        // Abel. The expected lists name Paul Zander first, so a list sorted by name would fail.
        for (int nr = 1; nr <= 2; ++nr)
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.kind (kindnr, name, vorname, fname, strasse, plz, wohnort, mnr) "
                    "VALUES (?, ?, ?, ?, 'Hauptstr. 1', '12345', 'Musterstadt', 5)"),
                {nr, nr == 1 ? QStringLiteral("Zander") : QStringLiteral("Abel"),
                 nr == 1 ? QStringLiteral("Paul") : QStringLiteral("Mia"), QString::number(nr)}));
    }
    // The texts of the last preview, all pages.
    QStringList previewTexts() const
    {
        QStringList out;
        // last() needs a non-empty list; without a preview the result is an empty list and the
        // caller's comparison fails instead.
        if (!previews.isEmpty())
            for (const DisplayPage &p : previews.last().pages)
                out << p.texts();
        return out;
    }
};

TEST_F(StandardReports, SerialLettersAndLabelsOfTheListsPrintEveryAddress)
{
    const struct
    {
        const char *kind, *area;
        QChar form;
        QStringList lines; // one per row, in the order of the rows
    } cases[] = {
        {"S", "ad", u'R', {"Eva Adler", "Tom Berger", "Ina Christ", "Udo Dorn"}},
        {"S", "ki", u'R', {"Paul Zander", "Mia Abel"}},
        {"E", "ad", u'E', {"Eva Adler", "Tom Berger", "Ina Christ", "Udo Dorn"}},
        {"E", "ki", u'E', {"Paul Zander", "Mia Abel"}},
    };
    // Letters (S) are exported to a PDF and labels (E) go to the preview, each once for addresses
    // and once for children.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.area);
        // "SEM" carries no report id of its own and no defaults are passed, so the built-in id for
        // the kind is used.
        const QString request =
            reportRequest(QString::fromLatin1(c.kind), QStringLiteral("SEM"), QString::fromLatin1(c.area));
        ASSERT_FALSE(request.isEmpty());
        // Wrapped in QByteArray because == on two const char pointers would compare addresses, not
        // text.
        const bool letter = QByteArray(c.kind) == "S";
        const QString pdf = out(QStringLiteral("serie-%1.pdf").arg(QString::fromLatin1(c.area)));
        // Stays a null character when the dialog hook is not reached, so the check of the form
        // below also fails if no dialog was asked for.
        QChar seen;
        // Plays the user's choice in the dialog; returning true confirms it. It refers to seen,
        // pdf and letter of this pass, and the next pass replaces it before it runs another
        // report.
        reportsHooks().reportDialog = [&](xreport &r, QChar form) {
            seen = form;
            r.lexport = letter;
            r.cexportfile = pdf;
            r.lpreview = !letter;
            return true;
        };
        // Drops the previews of earlier cases; otherwise the second label case would count two
        // instead of one.
        previews.clear();
        DoReport(request);
        EXPECT_EQ(seen, c.form);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        if (letter) {
            // A letter per row, the recipient in the address window and the salutation.
            ASSERT_EQ(pdfPages(pdf), c.lines.size());
            // pdftotext ends every page with a form feed, so four letters split into five parts,
            // the last one empty. The loop counts over the expected names and leaves that part
            // alone.
            const QStringList pages = poppler(QStringLiteral("pdftotext"), pdf).split(u'\f');
            for (int i = 0; i < c.lines.size(); ++i) {
                EXPECT_TRUE(pages.at(i).contains(c.lines.at(i))) << pages.at(i).toStdString();
                EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Sehr geehrte Damen und Herren,")));
                EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Mit freundlichen Grüßen")));
            }
            // The first letter as a picture in the build folder, to be looked at.
            QProcess::execute(
                QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                 QStringLiteral("60"), pdf,
                 testOutputFile(QStringLiteral("reports_serienbrief_")) + QString::fromLatin1(c.area)});
        } else {
            ASSERT_EQ(previews.size(), 1);
            // Keeps just the texts that equal an expected name and drops the rest of each label.
            // Order and repeats survive, so a label that is missing, doubled or out of place fails
            // the comparison.
            QStringList names;
            for (const QString &t : previewTexts())
                if (c.lines.contains(t))
                    names << t;
            EXPECT_EQ(names, c.lines);
        }
    }
    reportsHooks().reportDialog = nullptr;
}

// The parent letter's address block sits in the window of a DIN 5008 envelope (form B:
// the address zone from 62.7 to 90 mm, 25 mm from the left), name, street and town each on
// its own line, the sender's line above them.
TEST_F(StandardReports, TheParentLetterHasItsAddressOnItsOwnLinesInTheWindow)
{
    const QString pdf = out(QStringLiteral("eltern.pdf"));
    reportsHooks().reportDialog = [&](xreport &r, QChar) {
        r.lexport = true;
        r.cexportfile = pdf;
        return true;
    };
    // The request names area and report id directly. No guardians are stored at this point, so the
    // letter carries the child's own name and address.
    DoReport(QStringLiteral("ki;;0140"));
    reportsHooks().reportDialog = nullptr;
    ASSERT_EQ(pdfPages(pdf), 2);
    // With -layout pdftotext keeps the places on the page: parts of the address printed side by
    // side would share a line and miss the exact comparison below. Part 0 is the letter of child
    // 1.
    const QStringList lines = poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")})
                                  .split(u'\f')
                                  .at(0)
                                  .split(u'\n');
    QStringList block;
    for (const QString &l : lines)
        if (l.trimmed() == u"Paul Zander" || l.trimmed() == u"Hauptstr. 1" ||
            l.trimmed() == u"12345 Musterstadt")
            block << l.trimmed();
    EXPECT_EQ(block, (QStringList{"Paul Zander", "Hauptstr. 1", "12345 Musterstadt"}))
        << lines.join(u'\n').toStdString();

    // In the window: the same letter in the preview's pages.
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.lpreview = true;
        return true;
    };
    previews.clear();
    DoReport(QStringLiteral("ki;;0140"));
    reportsHooks().reportDialog = nullptr;
    ASSERT_FALSE(previews.isEmpty());
    ASSERT_FALSE(previews.last().pages.isEmpty());
    // Top edge of the previous line, in the items' own units; each line must start below the one
    // before it.
    double above = 0;
    for (const char *text : {"Paul Zander", "Hauptstr. 1", "12345 Musterstadt"}) {
        SCOPED_TRACE(text);
        const DisplayItem *at = nullptr;
        // No break at a hit: if a text stood twice on the page, the last one would be measured.
        for (const DisplayItem &i : previews.last().pages.at(0).items)
            if (i.kind == DisplayItem::Text && i.text == QString::fromUtf8(text))
                at = &i;
        ASSERT_NE(at, nullptr);
        // Dividing by kDotsPerMm turns the item's units into millimetres; a left edge from 24.5 to
        // 25.5 mm passes.
        EXPECT_NEAR(at->rect.left() / kDotsPerMm, 25.0, 0.5);
        EXPECT_GE(at->rect.top() / kDotsPerMm, 62.7);
        EXPECT_LE(at->rect.bottom() / kDotsPerMm, 90.0);
        EXPECT_GT(at->rect.top(), above);
        above = at->rect.top();
    }
}

// A child's letter goes to the guardian marked as the addressee of letters, else to the
// first guardian with custody.
TEST_F(StandardReports, TheParentLetterGoesToTheGuardianMarkedForLetters)
{
    // Child 1 has two guardians with custody: address 1 comes first, but address 2 has post = 1,
    // so Tom Berger gets the letter. Child 2 has no post mark: address 4 comes first but has
    // erzber = 0, so the letter goes to address 3, Ina Christ.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber, post, mnr) VALUES "
        "(11, 1, 1, 1, 1, 0, 5), (12, 2, 2, 1, 1, 1, 5), (13, 1, 4, 2, 0, 0, 5), (14, 2, 3, 2, 1, 0, 5)")));
    const QString pdf = out(QStringLiteral("eltern_erzber.pdf"));
    reportsHooks().reportDialog = [&](xreport &r, QChar) {
        r.lexport = true;
        r.cexportfile = pdf;
        return true;
    };
    DoReport(QStringLiteral("ki;;0140"));
    reportsHooks().reportDialog = nullptr;
    // One letter per child, although four guardian rows are stored.
    ASSERT_EQ(pdfPages(pdf), 2);
    QStringList blocks;
    for (const QString &page :
         poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")}).split(u'\f')) {
        QStringList lines;
        for (const QString &l : page.split(u'\n'))
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        // The children's names are searched too, so a letter addressed to the child itself would
        // add a block and fail. A name counts when it fills a whole line; it is then joined with
        // the next two lines, street and town.
        for (const char *name : {"Tom Berger", "Ina Christ", "Paul Zander", "Mia Abel"})
            if (const qsizetype at = lines.indexOf(QString::fromLatin1(name)); at >= 0)
                blocks << lines.mid(at, 3).join(u'|');
    }
    EXPECT_EQ(blocks, (QStringList{"Tom Berger|Weg 2|54321 Dorf", "Ina Christ|Weg 2|54321 Dorf"}))
        << blocks.join(u'\n').toStdString();
}

TEST_F(StandardReports, TheListsRunTheReportsTheOptionsName)
{
    EXPECT_EQ(reportRequest(QStringLiteral("E"), QStringLiteral("SEM"), QStringLiteral("ad"),
                            optionReportDefaults()),
              QStringLiteral("ad;;0002"));
    // The blanks around the id must be trimmed: 0120 is expected below.
    ctx.setOption(QStringLiteral("repstdetiketten"), Value(QStringLiteral(" 0120 ")));
    ctx.setOption(QStringLiteral("repstdserbrief"), Value(QString()));
    const ReportDefaults d = optionReportDefaults();
    EXPECT_EQ(d.etiketten, QStringLiteral("0120"));
    EXPECT_EQ(d.serbrief, QStringLiteral("0083")) << "an empty option keeps the built-in id";
    EXPECT_EQ(d.mail2clip, QStringLiteral("0142"));
    // The form's own id for a kind still comes first.
    EXPECT_EQ(reportRequest(QStringLiteral("E"), QStringLiteral("SEM;;0110"), QStringLiteral("ad"), d),
              QStringLiteral("ad;;0110"));
    QString run;
    reportsHooks().reportDialog = [&run](xreport &r, QChar) {
        run = r.crepid;
        r.lpreview = true;
        return true;
    };
    // "SEM" has no id of its own, so the option's 0120 must reach the run; the hook reads it from
    // crepid.
    DoReport(reportRequest(QStringLiteral("E"), QStringLiteral("SEM"), QStringLiteral("ad"), d));
    EXPECT_EQ(run, QStringLiteral("0120"));
    EXPECT_EQ(previews.size(), 1);
    reportsHooks().reportDialog = nullptr;
}

TEST_F(StandardReports, TheMailListOfAnAddressListCopiesEachAddressOnce)
{
    QClipboard *clip = QGuiApplication::clipboard();
    ASSERT_TRUE(clip);
    // Text left on the clipboard could otherwise pass for the result.
    clip->clear();
    QChar seen;
    // The e-mail dialog's choice: to the clipboard, no files, in one portion.
    reportsHooks().reportDialog = [&](xreport &r, QChar form) {
        seen = form;
        r.lpreview = true;
        r.lexport = false;
        r.nexemplare = 0;
        return true;
    };
    // Has to be announced before the run. Four rows give two addresses: the third repeats the
    // first mailbox and the fourth is empty.
    prompter.expectMessage(QStringLiteral("2 E-Mail-Adressen in die Zwischenablage kopiert!\r\r"
                                          "eva@adler.de\rtom@berger.de"));
    DoReport(reportRequest(QStringLiteral("M"), QStringLiteral("SEM"), QStringLiteral("ad")));
    EXPECT_EQ(seen, u'M');
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The separator of the shipped definition: a semicolon and a blank.
    EXPECT_EQ(clip->text(), QStringLiteral("eva@adler.de; tom@berger.de"));
    // The run must clear away its working cursor.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("trcursor")));
    reportsHooks().reportDialog = nullptr;
}

} // namespace
} // namespace kita::test
