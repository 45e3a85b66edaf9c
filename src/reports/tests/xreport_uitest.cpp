// Print runs of report definitions over a fixture client: data selection (marked rows,
// the caller's rows, text keys, the client filter), lists, labels, letters and PDF export.

#include "data/boenv.h"
#include "data/cursors.h"
#include "data/services_tables.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "io/officemerge.h"
#include "reports/auswert.h"
#include "reports/fileoutput.h"
#include "reports/forms/serienemailform.h"
#include "reports/reportfiles.h"
#include "reports/rtfreader.h"
#include "reports/xreport.h"
#include "reports/xsreport.h"
#include "support/initestaccess.h"
#include "support/reportfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/controls.h"
#include "ui/hooks.h"
#include "util/globals.h"
#include "util/identity.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace kita::test {
namespace {

// Runs shipped report definitions against five known children. A test usually rewrites a row of
// sys.auswert, installs a reportDialog hook that sets fields of the report in place of a user,
// calls DoReport and then looks at what the base fixture collected: previews, printed, or the
// messages of the prompter. Changes to a definition go through the table, so they must stand
// before DoReport is called.
class XReportTest : public ReportFixture
{
protected:
    // The base set-up comes first because the inserts below go through db(), and the definitions
    // must be installed before a test can update them. A failed ASSERT here keeps the test body
    // from running at all.
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        // The rows are chosen so that wrong results show. Neither the names nor the first names
        // stand in alphabetical order, so a sorted list differs from one in key order. Kai Fremd
        // is the one child with mnr 6, for the client filter. The fname "12" is a prefix of "123",
        // for the text keys. The birthday follows the key, so child 2 is born on 02.01.2020.
        const struct
        {
            int nr;
            const char *name, *vorname, *fname;
            int mnr;
        } kids[] = {{1, "Zander", "Paul", "12", 5},
                    {2, "Abel", "Mia", "123", 5},
                    {3, "Meier", "Ben", "7", 5},
                    {4, "Fremd", "Kai", "8", 6},
                    {5, "Berg", "Lea", "9", 5}};
        for (const auto &k : kids)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, fname, gebdatum, "
                                         "strasse, plz, wohnort, mnr) VALUES (?, ?, ?, ?, ?, 'Hauptstr. 1', "
                                         "'12345', 'Musterstadt', ?)"),
                          {k.nr, QString::fromUtf8(k.name), QString::fromUtf8(k.vorname),
                           QString::fromUtf8(k.fname), QDate(2020, 1, k.nr), k.mnr}));
    }
    // The name column of the rows of the last preview, in order.
    QStringList previewNames(int column = 5)
    {
        // The result holds the surnames in page order, so a test can compare content and sort
        // order in one step.
        QStringList out;
        // Without a preview the answer is an empty list, which makes the comparison in the test
        // fail readably; last() on an empty list is not allowed.
        if (previews.isEmpty())
            return out;
        for (const DisplayPage &p : previews.last().pages) {
            const QStringList t = p.texts();
            // A text counts as a surname when it is one of the five known names, stands behind
            // index 5 and is followed by a text that starts with a capital, the first name. With
            // the default column the first six texts of each page, indexes 0 to 5, are passed
            // over. The loop stops one short of the end because each step reads the text after i,
            // and the length of that text is tested before its first character is taken.
            for (int i = 0; i + 1 < t.size(); ++i)
                if (i > column && t.at(i + 1).size() > 1 && t.at(i).size() > 2 &&
                    t.at(i + 1).at(0).isUpper() &&
                    QStringList({"Zander", "Abel", "Meier", "Fremd", "Berg"}).contains(t.at(i)))
                    out << t.at(i);
        }
        return out;
    }
};

TEST_F(XReportTest, AChildListOfAllRowsSortedByItsDefinition)
{
    // The last part of the argument is the id of the row in sys.auswert; the tests that change row
    // '0100' therefore change what this same call prints.
    DoReport(QStringLiteral("ki;;0100"));
    // This has to be a fatal check, because the lines below take the last preview and its title.
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previewTitles.last(), QStringLiteral("Kinderliste"));
    // One database per client: every child of the table.
    EXPECT_EQ(previewNames(), (QStringList{"Abel", "Berg", "Fremd", "Meier", "Zander"}));
    // The run leaves no cursor behind.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("trcursor")));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curreport")));
    EXPECT_TRUE(pagePng(previews.last(), 0, QStringLiteral("reports_kinderliste")));
}

// A report's data action over its rows that the store refuses prints nothing: the rows as they
// were before it are not what the report asked for. It is told once, without the engine's text.
TEST_F(XReportTest, ADataActionThatFailsPrintsNothingAndIsToldOnce)
{
    // The column keinefeld does not exist, so the selection of the children succeeds and the
    // failure comes from the action that runs over trcursor afterwards.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET sqlaction = ? WHERE id = '0100'"),
                          {QStringLiteral("SELECT * FROM trcursor WHERE keinefeld = 1")}));
    // The prompter keeps its messages from the start of the test. Remembering the count and
    // cutting there with mid() leaves just what this run told.
    const qsizetype before = prompter.messages().size();
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(previews.isEmpty());
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Auswahl der Datensätze ist fehlgeschlagen.")))
        << told.first().toStdString();
    // The database's own error text would name the unknown column, so its absence shows that the
    // raw text was kept from the user.
    EXPECT_FALSE(told.first().contains(QStringLiteral("keinefeld"))) << told.first().toStdString();
}

TEST_F(XReportTest, MarkedRowsPrintInTheOrderOfTheList)
{
    // Sorting by tmark.lsort asks for the order in which the keys were handed over. The keys 3, 1,
    // 5 must give Meier, Zander, Berg, which is neither the order of the names nor that of the
    // keys.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET sqlorder = 'tmark.lsort' WHERE id = '0100'")));
    xreport::Caller list;
    list.list = QList<Value>{Value(qint64(3)), Value(qint64(1)), Value(qint64(5))};
    // The print dialog's "Nur markierte Einträge drucken".
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        // The optional list has a value as soon as the caller passed a list, even an empty one, so
        // an empty selection is still treated as marked printing. A choice that was already on
        // stays on.
        r.lmarked = r.lmarked || r.omarkedlist.has_value();
        r.lpreview = true;
        return true;
    };
    DoReport(QStringLiteral("ki;;0100"), QString(), list);
    EXPECT_EQ(previewNames(), (QStringList{"Meier", "Zander", "Berg"}))
        << prompter.texts().join(u'\n').toStdString();

    // A single key prints that child only.
    previews.clear();
    // The hook from above is still installed, so this run differs from the first in the caller
    // alone: a key in place of a list.
    xreport::Caller one;
    one.key = Value(qint64(2));
    DoReport(QStringLiteral("ki;;0100"), QString(), one);
    EXPECT_EQ(previewNames(), (QStringList{"Abel"}));

    // Marked printing without list and key selects nothing.
    previews.clear();
    // The list passed here is present but holds no keys. This must end in the message and not fall
    // back to printing all the children.
    prompter.expectMessage(QStringLiteral("Keine Datensätze ausgewählt"));
    DoReport(QStringLiteral("ki;;0100"), QString(), xreport::Caller{QList<Value>{}, Value(), QString()});
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(XReportTest, TextKeysJoinInFullAndTheCallersCursorRestrictsTheRows)
{
    // An area keyed by a text column: "12" does not take "123".
    ASSERT_TRUE(createServiceTables(db()));
    // This defines a further area, kf, over the same table, with the text column fname as its key.
    // The letter C behind the key column is the one the field definitions further down use for
    // text columns.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysdef (defkey, defgroup, deftext) VALUES ('asw_kf', 'asw', ?)"),
        {QStringLiteral(
            "x#SELECT kf.fname, kf.name#FROM %d\\kind kf##kf.fname;C#kf.name##CURSOR trcursor#")}));
    // The definition has to move to the new area together with its sort: a sort by ki.name would
    // refer to an alias that the kf statement does not contain.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE sys.auswert SET bereich = 'KIKF', sqlorder = 'kf.name' WHERE id = '0100'")));
    xreport::Caller list;
    // Zander has the fname "12" and Abel "123". A comparison by prefix, or one cut to the length
    // of the shorter text, would print both; the expected result is Zander alone.
    list.list = QList<Value>{Value(QStringLiteral("12"))};
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.lmarked = r.omarkedlist.has_value();
        r.lpreview = true;
        return true;
    };
    DoReport(QStringLiteral("kf;;0100"), QString(), list);
    EXPECT_EQ(previewNames(), (QStringList{"Zander"})) << prompter.texts().join(u'\n').toStdString();

    // The caller's cursor of the rows it shows.
    previews.clear();
    // The next run uses the ki area again, so the sort must name a ki column once more.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET sqlorder = 'ki.name' WHERE id = '0100'")));
    // The cursor needs just the key column. It holds the keys 2 and 3, and the definition's sort
    // by name turns them into Abel, Meier.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curki"),
                               QStringLiteral("SELECT kindnr FROM main.kind WHERE kindnr IN (2, 3)")));
    DoReport(QStringLiteral("ki;;0100"), QStringLiteral("curki"));
    EXPECT_EQ(previewNames(), (QStringList{"Abel", "Meier"}));
    EXPECT_TRUE(cursor::exists(db(), QStringLiteral("curki"))) << "the caller's cursor stays";
}

TEST_F(XReportTest, AFilterWithOrCannotReachOtherClients)
{
    // With one database per client the first test expects Fremd in the list. The client condition
    // takes effect once this switch is off, so the test would prove nothing without it.
    setBoMultipleDatabases(false); // all clients in one database: the client filter applies
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET sqlfilter = ? WHERE id = '0100'"),
                          {QStringLiteral("ki.name = 'Fremd' .or. ki.name = 'Abel'")}));
    // The stored filter has to be bracketed before the client condition is added. Since AND binds
    // tighter than OR, "client AND Fremd OR Abel" without brackets would apply the client to one
    // name only. Fremd has mnr 6 and must be missing, while Abel, with mnr 5, remains.
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_EQ(previewNames(), (QStringList{"Abel"}));
    // The switch is not part of the fixture's own data, so it is put back to the setting the other
    // tests rely on.
    setBoMultipleDatabases(true);
}

// A stored filter that is more than comparisons with constants is refused: it never
// becomes part of the query.
TEST_F(XReportTest, AFilterThatIsNoComparisonIsRefused)
{
    // The first half is a plain comparison and would be acceptable alone. The subselect after OR
    // matches every child, so a run that let it through would print the whole table and be
    // noticed.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET sqlfilter = ? WHERE id = '0100'"),
                  {QStringLiteral("ki.name = 'Abel' OR ki.kindnr IN (SELECT kindnr FROM main.kind)")}));
    prompter.expectMessage(QStringLiteral("ist keine Bedingung der Form Feld, Vergleich und Wert!"));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(XReportTest, LabelsLeaveBlankPlacesAndRepeatEachAddress)
{
    // Two addresses are enough to tell copies of one address from the next address. The lkz 'A' is
    // there for the town line checked at the end.
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, titel, vorname, name, strasse, "
                           "plz, wohnort, lkz, mnr) VALUES (?, 'Frau', '', ?, ?, 'Weg 2', '54321', "
                           "'Dorf', 'A', 5)"),
            {i, QStringLiteral("Eva"), QStringLiteral("Adresse%1").arg(i)}));
    // The hook captures this variable by reference, so one hook serves both runs: the first prints
    // with 0 blank places, the second with 3.
    int blank = 0;
    reportsHooks().reportDialog = [&blank](xreport &r, QChar form) {
        // The dialog is told the kind of print by a letter. Labels arrive as E; the tests below
        // see F for registered forms and R for letters.
        EXPECT_EQ(form, u'E');
        r.nleerexemplare = blank;
        r.nexemplare = 2;
        r.lpreview = true;
        return true;
    };
    // Where the first address stands on a sheet without blank places.
    DoReport(QStringLiteral("ad;;0120"));
    ASSERT_EQ(previews.size(), 1);
    // The position is taken from the first matching text only, since isNull() is true just as long
    // as both coordinates are still zero.
    QPointF first;
    for (const DisplayItem &i : previews.last().pages.first().items)
        if (i.text.startsWith(u"Eva ") && first.isNull())
            first = i.rect.topLeft();
    previews.clear();
    blank = 3;
    DoReport(QStringLiteral("ad;;0120"));
    ASSERT_EQ(previews.size(), 1);
    // Three blank places and two addresses printed twice take 7 of the 24 places, so everything
    // must fit on one sheet.
    ASSERT_EQ(previews.last().pages.size(), 1);
    // Places 1-3 blank, then each address twice, each in its cell of the 3 x 8 grid.
    QList<QPair<QString, QPointF>> names;
    for (const DisplayItem &i : previews.last().pages.first().items)
        if (i.text.startsWith(u"Eva "))
            names << qMakePair(i.text, i.rect.topLeft());
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.at(0).first, QStringLiteral("Eva Adresse1"));
    EXPECT_EQ(names.at(1).first, QStringLiteral("Eva Adresse1"));
    EXPECT_EQ(names.at(2).first, QStringLiteral("Eva Adresse2"));
    // The cell size is converted from millimetres to the unit of the display items, because the
    // positions compared below are in that unit.
    const double cellW = mmToDots(70), cellH = mmToDots(37);
    // The base is where place 1 would be if it were printed: the first label found, moved up by
    // one row.
    const QPointF base = names.at(0).second - QPointF(0, cellH); // place 4 is row 2, column 1
    // The base must meet the position measured in the run without blanks. That shows that blank
    // places move the labels by whole cells and add no offset of their own. A difference of one
    // dot is allowed for rounding.
    EXPECT_NEAR(base.x(), first.x(), 1);
    EXPECT_NEAR(base.y(), first.y(), 1);
    // The four labels take places 4 to 7. Counted from zero these are 3, 4, 5 and 6; divided by
    // three columns they give row 1 with columns 0, 1 and 2, then row 2 with column 0.
    const QPointF expected[] = {{0, cellH}, {cellW, cellH}, {2 * cellW, cellH}, {0, 2 * cellH}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(names.at(k).second.x() - base.x(), expected[k].x(), 1) << k;
        EXPECT_NEAR(names.at(k).second.y() - base.y(), expected[k].y(), 1) << k;
    }
    // The town line carries the country code.
    EXPECT_TRUE(previews.last().pages.first().texts().contains(QStringLiteral("A-54321 Dorf")));
    // The working cursor of the label run must be gone as well, so that the next run can create it
    // again.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("tmpetik")));
}

TEST_F(XReportTest, AFormNamedByTheFormatOpensWithTheReportAndItsRows)
{
    // Forms of another module, registered by name: they get the report with its rows.
    struct Opened
    {
        QString form, id;
        qint64 rows = -1;
    };
    QList<Opened> opened;
    // The two names are registered in different case on purpose, and the definitions below spell
    // them in yet another way, so the lookup has to ignore case.
    for (const char *name : {"frrkinderbrief", "FRPKINDEREXPORT"})
        registerReportForm(QString::fromLatin1(name), [this, &opened, name](xreport &r) {
            // A count of -1 means the cursor did not exist when the form opened, which is kept
            // apart from 0, a cursor without rows. The count must be taken inside the callback,
            // because the rows are dropped after the form returns.
            opened << Opened{QString::fromLatin1(name), r.crepid,
                             cursor::exists(db(), r.creportalias) ? cursor::count(db(), r.creportalias) : -1};
        });
    const struct
    {
        const char *id, *format, *opened; // opened: the registered form, "" none
        bool dialog;
    } cases[] = {
        {"0901", "FRRKinderbrief", "frrkinderbrief", true},     // any case, after the print dialog
        {"0902", "frpkinderexport ", "FRPKINDEREXPORT", false}, // without a dialog
        {"0903", "FRRfehlt", "", true},
        {"0904", "FRPfehlt", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, reportname, bereich, "
                                             "active, status) VALUES (?, 'Formular', 'L', ?, 'KI', 1, '')"),
                              {QString::fromLatin1(c.id), QString::fromLatin1(c.format)}));
        opened.clear();
        // Each pass collects the dialogs anew, so the check below sees both whether a dialog was
        // shown and how often.
        QList<QChar> dialogs;
        reportsHooks().reportDialog = [&dialogs](xreport &, QChar form) {
            dialogs << form;
            return true;
        };
        // The empty string in the table stands for "no form opened", so a look at the first
        // character decides which expectations apply.
        const bool known = *c.opened != 0;
        if (!known)
            prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
        xreport::Caller one;
        one.key = Value(qint64(2));
        DoReport(QStringLiteral("ki;;") + QString::fromLatin1(c.id), QString(), one);
        // A format starting with FRR asks the print dialog first and one starting with FRP does
        // not. This holds for unregistered names too: FRRfehlt shows the dialog once and then
        // tells that the function is not available.
        EXPECT_EQ(dialogs, c.dialog ? QList<QChar>{u'F'} : QList<QChar>{});
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(previews.isEmpty());
        if (known) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first().form, QString::fromLatin1(c.opened));
            EXPECT_EQ(opened.first().id, QString::fromLatin1(c.id));
            EXPECT_EQ(opened.first().rows, 1) << "the single child the caller named";
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        // The report's rows are gone once the form has returned.
        EXPECT_FALSE(cursor::exists(db(), QStringLiteral("trcursor")));
    }
    // The callbacks hold this and a reference to the local list opened, both of which end with the
    // test. An empty function takes their place so that nothing can call into them later.
    registerReportForm(QStringLiteral("frrkinderbrief"), {});
    registerReportForm(QStringLiteral("FRPKINDEREXPORT"), {});
}

TEST_F(XReportTest, ALetterPerRowOverTwoPagesAndExportedToPdf)
{
    // Ninety copies of the sentence push the closing words onto a second page. The checks of page
    // numbers and of the greeting depend on this length.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET hauptteil = ? WHERE id = '0140'"),
                          {QStringLiteral("Ein langer Absatz über das Jahr in der Kita. ").repeated(90)}));
    const QString pdf = out(QStringLiteral("briefe.pdf"));
    reportsHooks().reportDialog = [pdf](xreport &r, QChar form) {
        EXPECT_EQ(form, u'R');
        r.lexport = true;
        r.cexportfile = pdf;
        return true;
    };
    // Children 1 and 2 remain, which makes two letters of two pages and therefore the four pages
    // expected below.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr > 2")));
    // A name with braces and a backslash stays text in the letter.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET vorname = '{\\b x}' WHERE kindnr = 1")));
    // The letter texts and the client object by name on the letter.
    QFile layout(dir.path() + QStringLiteral("/prog/reports/brief.frx"));
    // The test edits the installed copy of the layout in its own folder. The file is closed before
    // it is written again under the same name.
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    QByteArray source = layout.readAll();
    layout.close();
    // The added line prints one property of the object brief and one of the object ma. If either
    // could not be found by name while the letter prints, the text expected on page one would be
    // missing.
    source.replace("</page>", "<text x=\"20\" y=\"287\" w=\"170\" h=\"4\">Betreff {brief.betreff}, "
                              "{ma.bvlabel}</text></page>");
    ASSERT_TRUE(writeFile(layout.fileName(), source));
    DoReport(QStringLiteral("ki;;0140"));
    // The letter's objects live while it prints, and no longer.
    for (const char *name : {"brief", "ma", "mb"})
        EXPECT_FALSE(globals().object(QString::fromLatin1(name))) << name;
    EXPECT_EQ(pdfPages(pdf), 4) << prompter.texts().join(u'\n').toStdString();
    const QString text = poppler(QStringLiteral("pdftotext"), pdf);
    // The tool pdftotext ends each page with a form feed, so four pages split into five parts, the
    // last one empty. That is why the next check asks for at least four parts.
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 4);
    // In the order of the keys: the definition has no sort.
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Liebe Eltern von {\\b x} Zander,")));
    EXPECT_TRUE(pages.at(0).contains(
        QStringLiteral("Betreff Informationen aus der Kindertagesstätte, Bankverbindung")));
    // Page numbers and totals start again with each letter: the fourth page of the file reads
    // "Seite 2 von 2", not "Seite 4 von 4".
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Seite 1 von 2")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Seite 2 von 2")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Mit freundlichen Grüßen")));
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("Liebe Eltern von Mia Abel,")));
    EXPECT_TRUE(pages.at(3).contains(QStringLiteral("Seite 2 von 2")));
}

// A child's letters go to its guardians: when they cannot be read, no letter is written to the
// child's own address instead, and the failure is told once, not once a letter.
TEST_F(XReportTest, LettersWhoseGuardiansCannotBeReadAreNotWritten)
{
    const QString pdf = out(QStringLiteral("briefe_ohne_empfaenger.pdf"));
    reportsHooks().reportDialog = [pdf](xreport &r, QChar) {
        r.lexport = true;
        r.cexportfile = pdf;
        return true;
    };
    // Two children stay, so that a message told once per letter would show up as two.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr > 2")));
    // Renaming the table makes reading the guardians fail with an error. An empty table would be a
    // different case, a child without guardians.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.erzber RENAME TO erzber_weg")));
    const qsizetype before = prompter.messages().size();
    DoReport(QStringLiteral("ki;;0140"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(previews.isEmpty());
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    // The name of the table would appear in the message if the database's text were passed on.
    EXPECT_FALSE(told.first().contains(QStringLiteral("erzber"))) << told.first().toStdString();
}

TEST_F(XReportTest, AListExportsToRtfSpreadsheetOrPdf)
{
    // The last case asks for ODS but names a PDF file. It takes the PDF branch of the checks
    // below, so the run is expected to write a PDF for that mode.
    const struct
    {
        const char *mode, *file;
    } cases[] = {
        {"RTF", "kinder.rtf"}, {"XLS", "kinder.xlsx"}, {"PDF", "kinder.pdf"}, {"ODS", "kinder2.pdf"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString file = out(QString::fromLatin1(c.file));
        reportsHooks().reportDialog = [&](xreport &r, QChar) {
            r.lexport = true;
            r.cexpmode = QString::fromLatin1(c.mode);
            r.cexportfile = file;
            return true;
        };
        DoReport(QStringLiteral("ki;;0100"));
        EXPECT_TRUE(previews.isEmpty());
        const QStringList names = {"Abel", "Berg", "Fremd", "Meier", "Zander"};
        QString text;
        if (QByteArray(c.mode) == "RTF") {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Latin-1 maps each byte to one character, so the RTF reader receives the content of
            // the file unchanged.
            const QString rtf = QString::fromLatin1(f.readAll());
            ASSERT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
            QTextDocument doc;
            // The file is read back through the program's own RTF reader and then reduced to plain
            // text, so the order check below can treat it like the other formats.
            doc.setHtml(rtfToHtml(rtf));
            text = doc.toPlainText();
            EXPECT_TRUE(text.contains(QStringLiteral("Kinderliste")));
        } else if (QByteArray(c.mode) == "XLS") {
            const XlsxSheet sheet = readXlsxSheet(file, QStringLiteral("Tabelle1"));
            ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
            // A row per printed line, a cell per text: each child's name and first name in one row.
            for (const char *name : {"Abel", "Zander"}) {
                bool found = false;
                // The reader joins the cells of a row with bars. Searching for "Abel|" and "|Mia"
                // in the same row proves that the two names are separate cells of one line. Rows
                // count from 1.
                for (int r = 1; r <= sheet.lastRow(); ++r)
                    found = found || (sheet.row(r).contains(QString::fromLatin1(name) + u'|') &&
                                      sheet.row(r).contains(name == QByteArray("Abel") ? u"|Mia" : u"|Paul"));
                EXPECT_TRUE(found) << name;
            }
            for (int r = 1; r <= sheet.lastRow(); ++r)
                text += sheet.row(r) + u'\n';
        } else {
            EXPECT_EQ(pdfPages(file), 1);
            text = poppler(QStringLiteral("pdftotext"), file, {QStringLiteral("-layout")});
        }
        // The rows in the order of the definition.
        int last = -1;
        for (const QString &n : names) {
            // Each name must stand behind the one before it. The search starts from -1, so a name
            // at the very beginning is accepted, while a missing name also yields -1, which is
            // never greater than the last position, and fails.
            const int at = text.indexOf(n);
            EXPECT_GT(at, last) << n.toStdString() << "\n" << text.toStdString();
            last = at;
        }
    }
}

// The shipped journal and due-fees lists exported as a spreadsheet: years, months and amounts
// are numbers and payment days dates, read so by LibreOffice, and the amounts add up.
TEST_F(XReportTest, TheJournalAndTheDueFeesGoToASpreadsheetAsNumbersAndDates)
{
    // The cursor is built by hand with typed columns, since the export has to know which values
    // are amounts (Y), numbers (N) and dates (D). Values kept in text columns would tell nothing
    // about the conversion.
    ASSERT_TRUE(cursor::createEmpty(
        db(), QStringLiteral("curjournal"),
        {FieldDef{QStringLiteral("fname"), u'C', 40}, FieldDef{QStringLiteral("bjahr"), u'N', 4},
         FieldDef{QStringLiteral("bmonat"), u'N', 2}, FieldDef{QStringLiteral("beitragsart"), u'C', 40},
         FieldDef{QStringLiteral("text"), u'C', 40}, FieldDef{QStringLiteral("betragbz"), u'Y'},
         FieldDef{QStringLiteral("pstatus"), u'C', 1}, FieldDef{QStringLiteral("bezahltam"), u'D'},
         FieldDef{QStringLiteral("beitragszahler"), u'C', 40}}));
    // The positions cover a whole amount, one with cents, a negative one, and a position not yet
    // paid, whose empty date must not become a date cell.
    const struct
    {
        const char *kind, *betrag;
        int monat;
        QDate bezahlt;
    } positions[] = {{"Sonne, Lea", "130.00", 3, QDate(2025, 4, 1)},
                     {"Sonne, Lea", "70.50", 3, QDate(2025, 4, 1)},
                     {"Berg, Max", "-30.00", 4, QDate()}};
    for (const auto &p : positions)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.curjournal VALUES (?, ?, ?, 'Grundbeitrag', "
                                             "'Beitrag', ?, 'A', ?, 'Eva Sonne')"),
                              {QString::fromUtf8(p.kind), qint64(2025), qint64(p.monat),
                               Value(*Money::parse(QString::fromLatin1(p.betrag))), Value(p.bezahlt)}));
    ASSERT_TRUE(cursor::createEmpty(
        db(), QStringLiteral("curfaellig"),
        {FieldDef{QStringLiteral("lfdnr"), u'C', 3}, FieldDef{QStringLiteral("kindname"), u'C', 40},
         FieldDef{QStringLiteral("bzname"), u'C', 40}, FieldDef{QStringLiteral("jabetrag"), u'Y'},
         FieldDef{QStringLiteral("anzbetrag"), u'Y'}, FieldDef{QStringLiteral("bzzahlart"), u'C', 3},
         FieldDef{QStringLiteral("kindnr"), u'I'}}));
    // The NULL amount in the second row must end up as no number at all, and the Ü in the payment
    // type takes a character outside ASCII through the export.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO temp.curfaellig VALUES ('1', 'Sonne, Lea', 'Eva Sonne', "
                       "?, ?, 'LS', 1), ('2', 'Berg, Max', 'Tom Berg', NULL, ?, 'ÜW', 2)"),
        {Value(*Money::parse(QStringLiteral("50.00"))), Value(*Money::parse(QStringLiteral("150.50"))),
         Value(*Money::parse(QStringLiteral("1234.00")))}));
    const QString journal = out(QStringLiteral("journal.xlsx")), due = out(QStringLiteral("faellig.xlsx"));
    exportReport(QStringLiteral("beitragsjournal"), journal, QStringLiteral("xls"), true,
                 QStringLiteral("curjournal"));
    exportReport(QStringLiteral("faelligebeitraege"), due, QStringLiteral("xls"), true,
                 QStringLiteral("curfaellig"));
    // Only texts are shared strings: the year, the month and the amounts are numbers.
    const QString sheet = QString::fromUtf8(readZipPart(journal, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // A text cell would hold an index into the table of shared strings here. Finding the value
    // itself between the tags means that the cell is a number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>2025</v>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>70.5</v>"))) << sheet.toStdString();
    const XlsxSheet text = readXlsxSheet(journal, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(text.ok) << text.error.toStdString();
    // An amount that had been printed first and then copied as text would read "130,00" in the
    // German notation.
    for (int r = 1; r <= text.lastRow(); ++r)
        EXPECT_FALSE(text.row(r).contains(QStringLiteral("130,00"))) << text.row(r).toStdString();

    const QString soffice = LibreOffice::find();
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed to read the spreadsheets back";
    // The file is converted by LibreOffice into flat XML, which can be searched as text. The
    // temporary profile keeps the run apart from an instance the user may have open, and both
    // folders vanish when the call returns. A conversion that produced no file gives an empty
    // text, which the callers check.
    const auto libreOffice = [&](const QString &xlsx) {
        QTemporaryDir profile, converted;
        QProcess p;
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("fods"), QStringLiteral("--outdir"), converted.path(), xlsx});
        EXPECT_TRUE(p.waitForFinished(120000));
        QFile f(converted.filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".fods")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // LibreOffice's own reading: the sum of the numbers of each list, and the dates.
    const auto numbers = [](const QString &fods) {
        double sum = 0;
        // Cells typed as float, currency or percentage are matched, so an amount stored as text
        // would be missing from the sum. The value is taken from the attribute and not from the
        // formatted text.
        static const QRegularExpression cell(QStringLiteral(
            "office:value-type=\"(?:float|currency|percentage)\"[^>]*office:value=\"([-0-9.]+)\""));
        for (auto it = cell.globalMatch(fods); it.hasNext();)
            sum += it.next().captured(1).toDouble();
        return sum;
    };
    const QString j = libreOffice(journal);
    ASSERT_FALSE(j.isEmpty());
    // 3 * 2025, the months 3 + 3 + 4, the amounts 130.00 + 70.50 - 30.00.
    EXPECT_DOUBLE_EQ(numbers(j), 3 * 2025 + 10 + 170.5) << j.toStdString();
    // Two of the three positions have a payment day; the third is empty and must not count.
    EXPECT_EQ(j.count(QStringLiteral("office:value-type=\"date\"")), 2);
    EXPECT_TRUE(j.contains(QStringLiteral("office:date-value=\"2025-04-01")));
    // The expected sum is 1434.50. The NULL amount adds nothing, and if the children's numbers 1
    // and 2 were exported as well, the sum would be 1437.50.
    const QString d = libreOffice(due);
    ASSERT_FALSE(d.isEmpty());
    // The youth office's 50.00, the amounts due 150.50 and 1,234.00, the children's numbers
    // are not in the list.
    EXPECT_DOUBLE_EQ(numbers(d), 50 + 150.5 + 1234) << d.toStdString();
}

TEST_F(XReportTest, ExportReportWritesAFormOverACursor)
{
    // The rows come in key order. With the heading in row 1, Zander stands in row 2 and Berg, the
    // fifth child, in row 6.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curnamen"),
                               QStringLiteral("SELECT name, vorname FROM main.kind ORDER BY kindnr")));
    const QByteArray form = R"(<layout kind="list" size="10">
  <table><column title="Name" width="50" field="name"/><column title="Vorname" width="50" field="vorname"/></table>
</layout>)";
    ASSERT_TRUE(writeFile(prog("reports/namen.frx"), form));
    // The companion file may be empty but has to exist: the printer test below shows that a form
    // without its .frt is refused.
    ASSERT_TRUE(writeFile(prog("reports/namen.frt"), QByteArray()));
    const QString file = out(QStringLiteral("namen.xlsx"));
    exportReport(QStringLiteral("namen"), file, QStringLiteral("xls"), true, QStringLiteral("curnamen"));
    const XlsxSheet sheet = readXlsxSheet(file, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.row(1), QStringLiteral("Name|Vorname"));
    EXPECT_EQ(sheet.row(2), QStringLiteral("Zander|Paul"));
    EXPECT_EQ(sheet.row(6), QStringLiteral("Berg|Lea"));
    // No name, no form, or no file chosen: nothing is written.
    prompter.expectMessage(QStringLiteral("Kein Ausgabeformat angegeben"));
    exportReport(QString(), out(QStringLiteral("a.pdf")), QString(), true, QStringLiteral("curnamen"));
    prompter.expectMessage(QStringLiteral("Die Berichtsdatei 'fehlt.frx' ist nicht vorhanden!"));
    exportReport(QStringLiteral("fehlt"), out(QStringLiteral("b.pdf")), QString(), true,
                 QStringLiteral("curnamen"));
    // Without a file name the export asks for one through this hook, passing on the mode as the
    // extension. An empty answer stands for a user who cancelled.
    reportsHooks().saveFile = [](const QString &, const QString &ext) {
        EXPECT_EQ(ext, QStringLiteral("RTF"));
        return QString();
    };
    exportReport(QStringLiteral("namen"), QString(), QStringLiteral("RTF"), true, QStringLiteral("curnamen"));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("a.pdf"))));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("b.pdf"))));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(XReportTest, PrinterCopiesAndPageRange)
{
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        // With the preview off, the output goes to the printer and each copy is collected as an
        // entry of its own.
        r.lpreview = false;
        r.nexemplare = 3;
        return true;
    };
    // With this option on, the printer dialog is offered for each of the three copies, as the
    // three true entries show.
    ctx.setOption(QStringLiteral("reportpromptprinter"), true);
    DoReport(QStringLiteral("ki;;0100"));
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printerDialogs, (QList<bool>{true, true, true}));
    // A missing companion file prints nothing and names the file.
    printed.clear();
    // The .frx of the form stays in place, so the refusal rests on the companion file alone.
    ASSERT_TRUE(QFile::remove(dir.path() + QStringLiteral("/prog/reports/kinderliste.frt")));
    prompter.expectMessage(QStringLiteral("Fehlende Formulardatei: "));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(prompter.messages().last().endsWith(QStringLiteral("kinderliste.frt")));
}

TEST_F(XReportTest, SavedChoicesKeepTheDocumentFolderAPlaceholder)
{
    ctx.setOption(QStringLiteral("worddocpath"), out(QStringLiteral("docs")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE sys.auswert SET reportname = '[docpath]brief.docx' WHERE id = '0100'")));
    // The report is used directly here, without DoReport: setreportpar() loads the stored choices
    // into its fields and savereportpar() writes them back.
    xreport r;
    r.crepid = QStringLiteral("0100");
    ASSERT_TRUE(r.setreportpar());
    EXPECT_EQ(r.cformat, out(QStringLiteral("docs")) + QStringLiteral("/brief.docx"));
    r.csort = QStringLiteral("ki.vorname");
    r.nexemplare = 2;
    r.lmarked = true;
    // At this point cformat holds the full path. The save has to put the placeholder back, or the
    // definition would be tied to the document folder of this one machine.
    r.savereportpar(true);
    boauswert bo;
    // The row is read again through a fresh object, so the checks see what was stored and not what
    // the report still has in memory.
    ASSERT_TRUE(bo.read(QStringLiteral("0100")));
    EXPECT_EQ(bo.ds.value(QStringLiteral("reportname")).toString().trimmed(),
              QStringLiteral("[docpath]brief.docx"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("sqlorder")).toString(), QStringLiteral("ki.vorname"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("exemplare")).toInt(), 2);
    EXPECT_EQ(bo.ds.value(QStringLiteral("optionen")).toString(), QStringLiteral("T|||||"));
}

TEST_F(XReportTest, StatementsAndSqlOfDefinitionsNeedTheAdministrator)
{
    // A format of statements is not run.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET reportname = '#quit' WHERE id = '0100'")));
    prompter.expectMessage(QStringLiteral("Anweisungen in Berichtsdefinitionen werden nicht ausgeführt."));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(previews.isEmpty());
    // Support mode offers the statement for editing to administrators only.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET reportname = 'kinderliste' WHERE id = '0100'")));
    int edits = 0;
    // The hook counts how often the editor opens and answers false, as if the user had cancelled.
    // The comma makes the count happen before the answer.
    uiHooks().memoBoxEditor = [&edits](const QString &, QString &) { return ++edits, false; };
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.leditsql = true;
        r.lpreview = true;
        return true;
    };
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(previews.size(), 1);
    // The dialog hook is unchanged and still asks for editing. The right alone makes the
    // difference: the editor now opens once, and after it is cancelled the report is still shown.
    uiHooks().adminRightResolver = [] { return true; };
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(previews.size(), 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(XReportTest, AFailingSelectionShowsNoStatementAndRunsNoEditedOne)
{
    // A sort by a column the definition does not select: the children are read, but the
    // database refuses the final statement. In administrator mode the user is told that
    // the selection failed and what to do, not that nothing was selected nor the
    // database's text; no statement window, no question to run an edited statement, and
    // nothing typed there runs.
    uiHooks().adminRightResolver = [] { return true; };
    QStringList windows;
    // The hook would replace the text with a statement that works and accept it. If the window
    // were opened and its text run, a preview would appear, so the checks of windows and previews
    // below cover both steps.
    uiHooks().memoBoxEditor = [&windows](const QString &title, QString &text) {
        windows << title;
        text = QStringLiteral("SELECT r.* FROM temp.curreport r");
        return true;
    };
    reportsHooks().reportDialog = [](xreport &r, QChar) {
        // The sort is changed in the dialog, after the definition has been loaded, so the failure
        // happens in the final statement and not earlier.
        r.csort = QStringLiteral("ki.austrdat");
        r.lpreview = true;
        return true;
    };
    prompter.expectMessage(QStringLiteral("Die Auswahl der Datensätze ist fehlgeschlagen."));
    DoReport(QStringLiteral("ki;;0100"));
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QString told = prompter.messages().first();
    EXPECT_TRUE(told.contains(QStringLiteral("Suchen Sie die Einträge noch einmal"))) << told.toStdString();
    // None of these may reach the user: the column, the keyword, the working cursor, and "no
    // such", the words SQLite uses for an unknown column. Case is ignored.
    for (const char *internal : {"austrdat", "SELECT", "no such", "curreport"})
        EXPECT_FALSE(told.contains(QString::fromLatin1(internal), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_TRUE(prompter.texts().filter(QStringLiteral("Keine Datensätze ausgewählt")).isEmpty())
        << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(windows.isEmpty()) << windows.join(u'|').toStdString();
    EXPECT_TRUE(previews.isEmpty());
    for (const QString &t : prompter.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("SQL noch einmal"))) << t.toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(XReportTest, HtmlProtocolsPrintWithTheirHeadLine)
{
    QString html = QStringLiteral("<html><body><h2>Beitragsabrechnung</h2>");
    // The text has to run over more than one page, and the numbered lines make it possible to see
    // that the end of the document was not cut off.
    for (int i = 1; i <= 120; ++i)
        html += QStringLiteral("<p>Zeile %1 des Protokolls</p>").arg(i);
    ASSERT_TRUE(
        writeFile(out(QStringLiteral("protokoll.htm")), (html + QStringLiteral("</body></html>")).toUtf8()));
    printHTMLReport(out(QStringLiteral("protokoll.htm")), true,
                    QStringLiteral("Protokoll zur Datenermittlung"));
    ASSERT_EQ(printed.size(), 1) << prompter.texts().join(u'\n').toStdString();
    ASSERT_GE(printed.last().pages.size(), 2);
    const QStringList first = printed.last().pages.first().texts(),
                      last = printed.last().pages.last().texts();
    // The head line must be the very first text of the page, above the content of the document.
    EXPECT_EQ(first.first(), QStringLiteral("Protokoll zur Datenermittlung"));
    EXPECT_TRUE(first.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(last.join(u'\n').contains(QStringLiteral("Zeile 120 des Protokolls")));
    // The number on the last page has to equal the count of pages, here without a total, unlike
    // the letters.
    EXPECT_TRUE(last.contains(QStringLiteral("Seite %1").arg(printed.last().pages.size())));
    // Without a head the plain layout; a missing file is said so.
    printHTMLReport(out(QStringLiteral("protokoll.htm")));
    EXPECT_FALSE(
        printed.last().pages.first().texts().contains(QStringLiteral("Protokoll zur Datenermittlung")));
    prompter.expectMessage(QStringLiteral("ist nicht vorhanden"));
    printHTMLReport(out(QStringLiteral("fehlt.htm")));
    // The two good runs each made one print job; the run with the missing file must add none.
    EXPECT_EQ(printed.size(), 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(XReportTest, FormsLoseTheirPrinterSpecificSettings)
{
    const QString folder = out(QStringLiteral("formulare"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/a.frx"), "<layout/>"));
    // The device line stands between two others, so removing it shows whether its line break goes
    // with it and whether the neighbours survive.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/a.frt"), "ORIENTATION=0\r\nDEVICE=Laser\r\nPAPERSIZE=9"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/b.frx"), "<layout/>"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/b.frt"), "ORIENTATION=1\r\nCOLOR=2"));
    prompter.expectFolder(QString(), folder);
    // The user is shown the lines to be removed and has to agree. Without the answer yes the forms
    // would not be changed.
    prompter.expectQuestion(QStringLiteral("DEVICE=Laser"), true);
    upReport(folder);
    QFile a(folder + QStringLiteral("/a.frt")), b(folder + QStringLiteral("/b.frt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // One line break disappears together with the device line, and no new one is added at the end.
    EXPECT_EQ(a.readAll(), QByteArray("ORIENTATION=0\r\nPAPERSIZE=9"));
    // A form without printer settings keeps its content byte for byte.
    EXPECT_EQ(b.readAll(), QByteArray("ORIENTATION=1\r\nCOLOR=2"));
    // No folder chosen: nothing happens.
    prompter.expectFolder(QString(), QString());
    upReport(folder);
    EXPECT_DOUBLE_EQ(mm2rep(10), 3937.5);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {

// Definitions that write the report rows into a file instead of printing them.
class FileOutputTest : public XReportTest
{
protected:
    // Turns definition 0100 into one that writes a file. The subject carries the format
    // characters, fields the list of heading and column pairs, outfile the target, whose suffix
    // decides the format, and intro the fixed cells of a spreadsheet. A second call replaces these
    // settings completely, as templ and intro fall back to empty.
    void define(const QString &subject, const QString &fields, const QString &outfile,
                const QString &templ = QString(), const QString &intro = QString())
    {
        // The values are bound in the order of the columns, so intro comes third although it is
        // the last parameter.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET type = 'X', betreff = ?, hauptteil = ?, "
                                             "einleitung = ?, druckekopf = 1, outfile = ?, templfile = ? "
                                             "WHERE id = '0100'"),
                              {subject, fields, intro, outfile, templ}));
    }
    static QByteArray read(const QString &file)
    {
        // A file that cannot be opened reads as empty, the same as one without content. Where the
        // difference matters, the tests ask for the existence of the file instead.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FileOutputTest, CsvFilesTakeQuoteSeparatorAndEncodingFromTheSubject)
{
    // This single value holds a letter outside ASCII, the separator and the quote character, the
    // three things that can go wrong in a CSV field.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET vorname = 'Jörg; \"J\"' WHERE kindnr = 2")));
    define(QStringLiteral("\";"), QStringLiteral("Name|nachname;Vorname|vorname;Geboren|gebdatum"),
           out(QStringLiteral("Kinder.CSV")));
    prompter.expectMessage(QStringLiteral("Es wurden 5 Einträge ausgegeben!"));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The file gets its lower-case name; ANSI without the fourth character "8".
    const QString csv = QString::fromLatin1(read(out(QStringLiteral("kinder.csv"))));
    // Each line ends with a line break, the last one included, so the split yields the heading,
    // five children and an empty rest: 7 parts.
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("\"Name\";\"Vorname\";\"Geboren\""));
    // Inside a quoted field the separator may stay, while the double quotes of the value become
    // single ones: Jörg; "J" is written as "Jörg; 'J'". In UTF-8 the ö would take two bytes and
    // appear as two characters when read as Latin-1.
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Abel\";\"J\xf6rg; 'J'\";\"02.01.2020\"")))
        << csv.toStdString();
    EXPECT_EQ(lines.size(), 7) << "heading, five children, the empty end";

    // A blank quote character: unquoted fields, the separator inside a value a blank; UTF-8.
    define(QStringLiteral(" ;;8"), QStringLiteral("Vorname|vorname"), out(QStringLiteral("roh.csv")));
    prompter.expectMessage(QStringLiteral("Es wurden 5 Einträge ausgegeben!"));
    DoReport(QStringLiteral("ki;;0100"));
    // With no quotes around the field, the semicolon of the value would split it. It becomes a
    // blank, and together with the blank that follows it the result has two blanks; the double
    // quotes stay as they are. The last character of the subject, 8, selects UTF-8.
    EXPECT_TRUE(QString::fromUtf8(read(out(QStringLiteral("roh.csv"))))
                    .contains(QStringLiteral("\r\nJörg  \"J\"\r\n")))
        << read(out(QStringLiteral("roh.csv"))).toStdString();

    // No fields: nothing is written.
    define(QStringLiteral("\";"), QString(), out(QStringLiteral("leer.csv")));
    prompter.expectMessage(QStringLiteral("Keine Felder für CSV-Erstellung definiert!"));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("leer.csv"))));
}

TEST_F(FileOutputTest, XmlFilesHoldOneElementPerRowAndLeaveEmptyValuesOut)
{
    // Child 3 has no first name now. Five row elements but four VORNAME elements show that the row
    // is kept and only its empty value is left out.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET vorname = '' WHERE kindnr = 3")));
    // The template field names the outer element and the element of a row. Both come out in upper
    // case, as do the field names.
    define(QStringLiteral("\";"), QStringLiteral("Name|name;Vorname|vorname"),
           out(QStringLiteral("Kinder.XML")), QStringLiteral("kinder;kind"));
    prompter.expectMessage(QStringLiteral("5 Einträge ausgegeben"));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QString xml = QString::fromLatin1(read(out(QStringLiteral("kinder.xml"))));
    EXPECT_EQ(xml.count(QStringLiteral("<KIND>")), 5) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<VORNAME>")), 4);
    EXPECT_TRUE(xml.contains(QStringLiteral("<KINDER>")));
    QProcess lint;
    // The external checker xmllint reads the file without printing it; exit code 0 means that the
    // XML is well formed, which counting tags cannot show.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out(QStringLiteral("kinder.xml"))});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(FileOutputTest, AnOldFileStaysWhenTheNewOneCannotBeWritten)
{
    // A name the folder takes, but not with the suffix of the file written beside it.
    for (const QString &ext : {QStringLiteral(".csv"), QStringLiteral(".xml")}) {
        // The name has 250 characters and a suffix of 4, in all 254, just below the usual limit of
        // 255. The target itself can therefore exist, but a longer name beside it cannot be
        // created, so writing fails before the old file is touched.
        const QString file = out(QString(250, u'k') + ext);
        {
            // The inner block closes the file, and so flushes its content, before the report runs.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("die alte Liste");
        }
        define(QStringLiteral("\";"), QStringLiteral("Name|nachname"), file, QStringLiteral("kinder;kind"));
        prompter.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
        DoReport(QStringLiteral("ki;;0100"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(read(file), QByteArray("die alte Liste")) << ext.toStdString();
    }
    // A run that succeeds replaces the old file; an old file of the name as given goes with it.
    const QString given = out(QStringLiteral("Kinder.CSV"));
    {
        QFile old(given);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    define(QStringLiteral("\";"), QStringLiteral("Name|nachname"), given);
    prompter.expectMessage(QStringLiteral("Es wurden 5 Einträge ausgegeben!"));
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The output goes to the lower-case name. On a file system that tells case apart, the old
    // Kinder.CSV would otherwise remain beside it with outdated content.
    EXPECT_FALSE(QFileInfo::exists(given));
    EXPECT_TRUE(read(out(QStringLiteral("kinder.csv"))).startsWith("\"Name\"\r\n"));
}

TEST_F(FileOutputTest, SpreadsheetFormsAreFilledFromTheirTemplateOnTheDatedCopy)
{
    TestProgram app;
    // Templates are looked up in base/xls below this folder, so the test builds that structure in
    // its own directory.
    app.csyspath = out(QStringLiteral("sys/"));
    QStringList shown;
    // The opener is replaced so that no office program starts; it records which kind and file
    // would have been opened.
    xoffice::setOpener([&](const QString &kind, const QString &file, const QString &) {
        shown << kind + u'|' + file;
        return true;
    });
    QDir().mkpath(out(QStringLiteral("sys/base/xls")));
    xcalcdocument tmpl;
    ASSERT_TRUE(tmpl.newdocument());
    // This cell lies in row 1, column 5, outside both the list and the fixed cells. If it is still
    // there at the end, the output was filled into a copy of the template.
    tmpl.setcell(1, 5, Value(QStringLiteral("Vorlage")));
    ASSERT_TRUE(tmpl.savedocument(out(QStringLiteral("sys/base/xls/liste_JJJJMMTT.xlsx"))));
    // The text ",3,2" places the heading in row 3 from column 2 on. Fixed cells are given as
    // position, label and value; the position may be "1,1" or "A2", and the value a quoted
    // constant or a column.
    define(QStringLiteral("\";"), QStringLiteral("Name|nachname;Geboren|gebdatum;Zahl|n=kindnr"),
           out(QStringLiteral("liste_JJJJMMTT.xlsx")), QStringLiteral(",3,2"),
           QStringLiteral("1,1|Titel|'Kinderliste';A2|Erstes Kind|nachname"));
    DoReport(QStringLiteral("ki;;0100"));
    // The placeholder JJJJMMTT in the name is replaced by the program's date, taken from ctx and
    // not from the system clock, so the test has to use the same source.
    const QString dated =
        QDir::toNativeSeparators(out(QStringLiteral("liste_")) +
                                 ctx.today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx"));
    ASSERT_EQ(shown, QStringList{QStringLiteral("calc|") + dated});
    const XlsxSheet s = readXlsxSheet(dated, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Kinderliste"));
    EXPECT_EQ(s.cell(1, 5), QStringLiteral("Vorlage"));
    EXPECT_EQ(s.cell(2, 1), QStringLiteral("Abel")) << "fixed cells see the first row";
    // The first cell is empty because the list starts in column 2. The children follow from row 4,
    // sorted by name, so Abel with the key 2 comes first.
    EXPECT_EQ(s.row(3), QStringLiteral("|Name|Geboren|Zahl"));
    EXPECT_EQ(s.cell(4, 2), QStringLiteral("Abel"));
    EXPECT_EQ(s.cell(4, 4), QStringLiteral("2"));
    // The heading in row 3 and five children end in row 8; nothing may be written below.
    EXPECT_EQ(s.lastRow(), 8);
    // The opener refers to the local list shown, so it is removed before that list goes out of
    // scope.
    xoffice::setOpener({});
}

// A list of the same day and name that stands already (the list of an earlier page, of
// another client billed the same day, one the user has edited) is never replaced: each run
// takes the next free name with a number and says which.
TEST_F(FileOutputTest, ASpreadsheetOfTheSameDayIsKeptAndTheListTakesAFreeName)
{
    TestProgram app;
    app.csyspath = out(QStringLiteral("sys/"));
    QStringList shown;
    xoffice::setOpener([&](const QString &, const QString &file, const QString &) {
        shown << file;
        return true;
    });
    QDir().mkpath(out(QStringLiteral("sys/base/xls")));
    xcalcdocument tmpl;
    ASSERT_TRUE(tmpl.newdocument());
    tmpl.setcell(1, 5, Value(QStringLiteral("Vorlage")));
    ASSERT_TRUE(tmpl.savedocument(out(QStringLiteral("sys/base/xls/fällig_JJJJMMTT.xlsx"))));
    define(QStringLiteral("\";"), QStringLiteral("Name|nachname"),
           out(QStringLiteral("fällig_JJJJMMTT.xlsx")), QStringLiteral(",3,2"), QString());
    const QString day = ctx.today().toString(QStringLiteral("yyyyMMdd"));
    // Builds the expected names from the day and a tail: ".xlsx" is the plain name and "_2.xlsx"
    // the first free one after it.
    const auto named = [&](const QString &tail) {
        return QDir::toNativeSeparators(out(QStringLiteral("fällig_") + day + tail));
    };
    // The user's edited list of this morning.
    xcalcdocument edited;
    // The file under the plain name is made before the first run, so both runs find that name
    // taken.
    ASSERT_TRUE(edited.newdocument());
    edited.setcell(1, 1, Value(QStringLiteral("bearbeitet von Łucja")));
    ASSERT_TRUE(edited.savedocument(named(QStringLiteral(".xlsx"))));
    // The bytes are kept for the comparison at the end, since even saving the same cells again
    // could change the file.
    const QByteArray before = read(named(QStringLiteral(".xlsx")));
    // Numbers start at 2. The first run finds the plain name taken and writes _2; the second finds
    // both taken and writes _3, which shows that a list written by the program itself is spared
    // too.
    for (const QString &tail : {QStringLiteral("_2.xlsx"), QStringLiteral("_3.xlsx")}) {
        prompter.expectMessage(
            QStringLiteral("Die Excel-Datei ") + named(QStringLiteral(".xlsx")) +
            QStringLiteral(" besteht bereits und bleibt unverändert. Die Liste wird in der "
                           "Datei ") +
            named(tail) + QStringLiteral(" ausgegeben."));
        DoReport(QStringLiteral("ki;;0100"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        ASSERT_EQ(shown.size(), 1);
        // Taking the entry out leaves the list empty, so the check for exactly one opened file
        // holds again in the second pass.
        EXPECT_EQ(shown.takeFirst(), named(tail));
        const XlsxSheet s = readXlsxSheet(named(tail), QStringLiteral("Tabelle1"));
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.cell(4, 2), QStringLiteral("Abel"));
    }
    EXPECT_EQ(read(named(QStringLiteral(".xlsx"))), before);
    xoffice::setOpener({});
}

TEST_F(FileOutputTest, AddressListsComeInPackagesToFilesAndTheClipboard)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE maillist (email TEXT)")));
    for (const char *a :
         {"g@x.de", "b@x.de", "a@x.de", "kein-at", "c@x.de ", "f@x.de", "e@x.de", "d@x.de", "b@x.de"})
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO temp.maillist VALUES (?)"), {QString::fromLatin1(a)}));
    QDir().mkpath(out(QStringLiteral("mails")));
    // Seven addresses in packages of three give 1 to 3, 4 to 6 and a last package holding just
    // number 7. Each package is announced as it is copied, and the summary of the files comes
    // last.
    prompter.expectMessage(
        QStringLiteral("3 E-Mail-Adressen (1 bis 3 von 7) in die Zwischenablage kopiert!\r\r"
                       "a@x.de\rb@x.de\rc@x.de"));
    prompter.expectMessage(QStringLiteral("(4 bis 6 von 7)"));
    prompter.expectMessage(QStringLiteral("1 E-Mail-Adressen (7 bis 7 von 7)"));
    prompter.expectMessage(QStringLiteral("7 E-Mail-Adressen in 3 Dateien wurden im Verzeichnis"));
    // The underscore in ",_" stands for a blank, so the addresses are joined by a comma and a
    // blank. The last argument is the size of a package.
    const QStringList files = doSerienEMail(QStringLiteral("maillist"), true, true, QStringLiteral(",_"),
                                            out(QStringLiteral("mails")), 3);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files.at(0).endsWith(QStringLiteral("emailadressen-1.txt")));
    EXPECT_EQ(read(files.at(0)), QByteArray("a@x.de, b@x.de, c@x.de"));
    EXPECT_EQ(read(files.at(2)), QByteArray("g@x.de"));
    // Each package replaces the one before it in the clipboard, so the last one is left.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("g@x.de"));

    // One package, no files: the clipboard only.
    prompter.expectMessage(QStringLiteral("7 E-Mail-Adressen in die Zwischenablage kopiert!"));
    EXPECT_TRUE(doSerienEMail(QStringLiteral("maillist"), true, false, QStringLiteral(";CRLF"), QString(), 0)
                    .isEmpty());
    // A size of 0 means one package with everything. CRLF in the separator is turned into a real
    // line break, and none follows the last address.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("a@x.de;\r\nb@x.de;\r\nc@x.de;\r\nd@x.de;\r\ne@x.de;"
                             "\r\nf@x.de;\r\ng@x.de"));
    // A folder that does not exist: only the clipboard.
    prompter.expectMessage(QStringLiteral("existiert nicht!"));
    prompter.expectMessage(QStringLiteral("in die Zwischenablage kopiert!"));
    EXPECT_TRUE(doSerienEMail(QStringLiteral("maillist"), true, true, QStringLiteral(";"),
                              out(QStringLiteral("fehlt")), 0)
                    .isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FileOutputTest, SerialMailDialogSetsTheReportAndKeepsTheSettings)
{
    TestProgram app;
    // The settings go to a file in the test's folder, so the user's own settings are neither read
    // nor changed.
    app.userini.cinifilename = out(QStringLiteral("user.ini"));
    xreport r;
    r.lpreview = true;
    auto *f = new sysfrmserienemail(r);
    ASSERT_TRUE(f->Init());
    // The form has to be shown before the check on chkExport: a child of a hidden window is not
    // visible in any case, and the check would say nothing about the folded details.
    f->show();
    EXPECT_EQ(f->txtTrennzeichen->text(), QStringLiteral(";_"));
    EXPECT_FALSE(f->txtPfad->isEnabled());
    EXPECT_FALSE(f->chkExport->isVisible());
    clickButton(f, QStringLiteral("cmdDetails"));
    // The click goes to the left edge at half height, where the box itself is drawn, and not to
    // the middle of a widget that may be wider than its label.
    QTest::mouseClick(f->chkExport, Qt::LeftButton, {}, QPoint(5, f->chkExport->height() / 2));
    EXPECT_TRUE(f->txtPfad->isEnabled());
    typeInto(f->txtPfad, out(QStringLiteral("mails")));
    typeInto(f->txtAnzahl, QStringLiteral("50"));
    typeInto(f->txtTrennzeichen, QStringLiteral(",_"));
    EXPECT_TRUE(renderPng(f, QStringLiteral("sysfrmserienemail")));
    clickButton(f, QStringLiteral("cmdSave"));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("EMailTrennzeichen")),
              QStringLiteral(",_"));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("EMailExportAnzahl")),
              QStringLiteral("50"));
    // Saving reaches the running program as well as the file, so the new separator applies without
    // a restart.
    EXPECT_EQ(app.option(QStringLiteral("emailconnectchar")).toString(), QStringLiteral(",_"));
    ASSERT_TRUE(f->accept());
    EXPECT_TRUE(r.lpreview);
    EXPECT_TRUE(r.lexport);
    // The dialog hands its choices over in fields of the report that serve other purposes
    // elsewhere: nexemplare carries the addresses per package, cformat the separator and coutfile
    // the folder.
    EXPECT_EQ(r.nexemplare, 50);
    EXPECT_EQ(r.cformat, QStringLiteral(",_"));
    EXPECT_EQ(r.coutfile, out(QStringLiteral("mails")));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("EMailExportPfad")),
              out(QStringLiteral("mails")));
    // The form was created with new and has no parent that would delete it, and it has to go
    // before the report it was given.
    delete f;
}

} // namespace kita::test

namespace kita::test {

TEST_F(XReportTest, SimpleRunnerPrintsALayoutOverACursorWithTitleAndCopies)
{
    // The cursor leaves out Fremd, who has mnr 6. The runner applies no selection of its own, so
    // what it prints shows that it used this cursor.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curliste"),
                               QStringLiteral("SELECT * FROM main.kind WHERE mnr = 5 ORDER BY name")));
    {
        // The inner block ends the life of the runner, so that the checks after it can see what
        // its end leaves behind.
        xsreport s;
        s.setlisttitel(QStringLiteral("Protokoll zur KFA-Tabelle"), QStringLiteral("Stichtag: 01.01.2026"));
        s.setlisttitel(QString(), QString()); // empty texts keep the title
        s.nexemplare = 3;
        ASSERT_TRUE(s.report(QStringLiteral("kinderliste"), QStringLiteral("curliste"), false));
        // A bare name is looked up in the reports folder of the program and kept there with its
        // full path, without a suffix.
        EXPECT_EQ(s.cformat, QDir::toNativeSeparators(prog(QStringLiteral("reports/kinderliste"))));
        ASSERT_EQ(printed.size(), 3) << "three copies to the printer";
        const QString text = printed.first().pages.first().texts().join(u' ');
        EXPECT_TRUE(text.contains(QStringLiteral("Protokoll zur KFA-Tabelle"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Abel")));
        EXPECT_FALSE(text.contains(QStringLiteral("Fremd"))) << "only the cursor's rows";
        EXPECT_TRUE(previews.isEmpty());

        // With the preview flag the list is shown once.
        ASSERT_TRUE(s.report(QStringLiteral("kinderliste"), QStringLiteral("curliste"), true));
        // The three copies set above still stand, yet the preview appears once and nothing further
        // goes to the printer.
        EXPECT_EQ(previews.size(), 1);
        EXPECT_EQ(printed.size(), 3);

        // A name with a folder is taken as it is; a missing layout is reported.
        prompter.expectMessage(QStringLiteral("Die Formatdatei '"));
        // The path is kept in cformat even though the layout is missing and prepare() answers
        // false.
        EXPECT_FALSE(s.prepare(out(QStringLiteral("fehlt/sepaListequer"))));
        EXPECT_EQ(s.cformat, QDir::toNativeSeparators(out(QStringLiteral("fehlt/sepaListequer"))));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The title was published as a global variable for the layout. A leftover would turn up as the
    // title of a later list, so neither the variable nor the pointer to the current runner may
    // survive.
    Value v;
    EXPECT_FALSE(globals().value(QStringLiteral("lclisttitel"), v)) << "the variables go with the runner";
    EXPECT_EQ(goRep(), nullptr);
}

} // namespace kita::test
