// The print dialog of report definitions: its sort, filter and format lists, the label
// and envelope pages, the printer choice, the choices handed to the report object, the
// letter and e-mail texts, and prints of the program going through it.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/cursors.h"
#include "data/mandef.h"
#include "reports/auswert.h"
#include "reports/forms/printdialog.h"
#include "reports/forms/reportsinstall.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/printercombo.h"
#include "ui/hooks.h"
#include "util/globals.h"
#include "util/strings.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

// Builds the print dialog on a report object and checks both what the dialog shows and what it
// writes into that object. definition() stores a row with id 0900, report() loads it, and the
// dialog is then constructed on the result. Choices reach the report's fields as they are made,
// while the buttons decide the outcome in ureturnvalue. The dialog refers to the report, so the
// report has to outlive it.
class PrintDialogTest : public ReportFixture
{
protected:
    PrintDialogTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        // Two printers are offered and the second value names the default, so the results do not
        // depend on the printers of the machine.
        uiHooks().printerSource = [] { return PrinterList{{"Laser", "Tinte"}, "Laser"}; };
        // The member is read at each call, so a test can switch the administrator right between
        // two dialogs.
        uiHooks().adminRightResolver = [this] { return admin; };
    }
    // A definition of its own (id 0900) with the given fields.
    void definition(const QString &type, const QList<QPair<QString, QString>> &fields)
    {
        // The old row goes first, so a test can define 0900 several times, and nothing a previous
        // case saved carries over.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0900'")));
        // These are the defaults a case starts from. The given fields are written afterwards and
        // may replace them, as the label tests do with reportname.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, bereich, active, reportname) "
                                     "VALUES ('0900', 'Test', ?, 'KI', 1, 'kinderliste')"),
                      {type}));
        // A column name cannot be bound as a parameter, so it is joined into the statement, while
        // the value is bound. The field must be a real column of sys.auswert.
        for (const auto &[field, value] : fields)
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET ") + field +
                                      QStringLiteral(" = ? WHERE id = '0900'"),
                                  {value}));
    }
    // Area and id have to be set before setreportpar(), which loads the definition they name.
    std::unique_ptr<xreport> report()
    {
        auto r = std::make_unique<xreport>();
        r->cdataid = QStringLiteral("KI");
        r->crepid = QStringLiteral("0900");
        EXPECT_TRUE(r->setreportpar());
        return r;
    }
    // Each row becomes caption=data, so one comparison covers what the user reads and what the
    // report gets. The empty filter row, with neither caption nor data, reads as "=".
    static QStringList rows(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + u'=' + c->itemData(i).toString();
        return out;
    }
    // The list widget keeps its value under Qt::UserRole, the role itemData() of a combo box uses
    // by default, so both versions give the same form.
    static QStringList rows(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text() + u'=' + l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    bool admin = false;
};

TEST_F(PrintDialogTest, SortFilterAndFormatListsFollowTheDefinition)
{
    struct Case
    {
        const char *what;
        QList<QPair<QString, QString>> fields;
        QStringList sorts;
        // Like filter and format below, this is the value after construction alone, before any
        // user input.
        QString sort;        // what the report object gets
        QStringList filters; // empty: the filter list is hidden
        QString filter;
        QStringList formats;
        QString format;
    };
    // Stored lists separate entries with bars, and an entry is caption;value;condition with the
    // condition optional. From "Name;kind.name|Alter;kind.gebdatum;1 > 2|Ort;kind.wohnort;1 < 2|"
    // the false middle entry drops out, and the closing bar adds no row. A single sort is kept
    // even with .F., whereas a single format with .F. is dropped: its list stays empty and the
    // report gets "kinderliste" from reportname.
    const Case cases[] = {
        {"nothing stored: the area's order",
         {},
         {"Standard=ki.name, ki.vorname"},
         "ki.name, ki.vorname",
         {},
         "",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"a plain order",
         {{"sqlorder", "kind.gebdatum"}},
         {"Standard=kind.gebdatum"},
         "kind.gebdatum",
         {},
         "",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"a single entry is offered whatever its condition",
         {{"sorts", "Nach Alter;kind.gebdatum;.F."}},
         {"Nach Alter=kind.gebdatum"},
         "kind.gebdatum",
         {},
         "",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"of two entries a false one is left out, the stored one is selected",
         {{"sorts", "Name;kind.name|Alter;kind.gebdatum;1 > 2|Ort;kind.wohnort;1 < 2|"},
          {"sqlorder", "kind.wohnort"}},
         {"Name=kind.name", "Ort=kind.wohnort"},
         "kind.wohnort",
         {},
         "",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"filters: an empty first row, a stored one selected",
         {{"filters", "Rot;gruppe = 1|Blau;gruppe = 2|Grün;gruppe = 3;.F."}, {"sqlfilter", "gruppe = 2"}},
         {"Standard=ki.name, ki.vorname"},
         "ki.name, ki.vorname",
         {"=", "Rot=gruppe = 1", "Blau=gruppe = 2"},
         "gruppe = 2",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"a stored filter not in the list selects the empty row",
         {{"filters", "Rot;gruppe = 1"}, {"sqlfilter", "gruppe = 9"}},
         {"Standard=ki.name, ki.vorname"},
         "ki.name, ki.vorname",
         {"=", "Rot=gruppe = 1"},
         "",
         {"Standard=kinderliste"},
         "kinderliste"},
        {"a stored format not in the list selects the first row",
         {{"formate", "Kurz;kurzliste|Lang;langliste|Geheim;geheim;.F."}},
         {"Standard=ki.name, ki.vorname"},
         "ki.name, ki.vorname",
         {},
         "",
         {"Kurz=kurzliste", "Lang=langliste"},
         "kurzliste"},
        {"a single format entry keeps its condition",
         {{"formate", "Kurz;kurzliste;.F."}},
         {"Standard=ki.name, ki.vorname"},
         "ki.name, ki.vorname",
         {},
         "",
         {},
         "kinderliste"},
    };
    for (const Case &c : cases) {
        definition(QStringLiteral("L"), c.fields);
        auto r = report();
        // The constructor fills the lists and hands the selected values to the report; neither
        // Init() nor show() is needed for these checks.
        sysfrmDrucken dlg(*r);
        EXPECT_EQ(rows(dlg.cboSort), c.sorts) << c.what;
        EXPECT_EQ(r->csort, c.sort) << c.what;
        // The dialog is never shown here, so isVisible() would be false for each widget.
        // isVisibleTo() tells whether the widget would appear together with the dialog.
        EXPECT_EQ(dlg.cboFilter->isVisibleTo(&dlg), !c.filters.isEmpty()) << c.what;
        EXPECT_EQ(dlg.lblFilter->isVisibleTo(&dlg), !c.filters.isEmpty()) << c.what;
        if (!c.filters.isEmpty()) {
            EXPECT_EQ(rows(dlg.cboFilter), c.filters) << c.what;
        }
        EXPECT_EQ(r->cfilter, c.filter) << c.what;
        EXPECT_EQ(rows(dlg.lstFormat), c.formats) << c.what;
        EXPECT_EQ(r->cformat, c.format) << c.what;
    }
}

TEST_F(PrintDialogTest, LabelsEnvelopesAndASingleRecordShapeTheDialog)
{
    // Both label cases have type E; the report name alone makes the first one labels and the
    // second one envelopes.
    definition(QStringLiteral("E"), {{"reportname", "LBLADRESSE"}});
    {
        auto r = report();
        sysfrmDrucken dlg(*r);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Etiketten drucken"));
        // Page 1 holds the fields counted per address, page 0 the copies and page range used for
        // lists.
        EXPECT_EQ(dlg.pfrExempl->currentIndex(), 1);
        EXPECT_EQ(dlg.lblEtiketten->text(), QStringLiteral("Etiketten je Adresse"));
        EXPECT_TRUE(dlg.txtLeerEtik->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.lblErl->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.cmdEditFormat->isEnabled());
        typeInto(dlg.txtLeerEtik, QStringLiteral("3"));
        typeInto(dlg.txtEtiketten, QStringLiteral("2"));
        // Typing is enough to change the report; no button is pressed. The count per address goes
        // into nexemplare, the same field that takes the copies of a list further down.
        EXPECT_EQ(r->nleerexemplare, 3);
        EXPECT_EQ(r->nexemplare, 2);
    }
    definition(QStringLiteral("E"), {{"reportname", "LBLbuDL"}});
    {
        auto r = report();
        // A key set before construction means the output is for a single record, so the box for
        // marked entries has no purpose and is hidden.
        r->nmarkedkey = 4;
        sysfrmDrucken dlg(*r);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Briefumschläge drucken"));
        EXPECT_EQ(dlg.lblEtiketten->text(), QStringLiteral("Exemplare je Adresse"));
        EXPECT_FALSE(dlg.txtLeerEtik->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.lblErl->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.chbMarkedOnly->isVisibleTo(&dlg));
    }
    // After the first part come the options as caption;value. "Mit Foto;1" starts ticked and "Mit
    // Gruppe;0" unticked, and the empty parts hide the remaining two boxes.
    definition(QStringLiteral("L"), {{"optionen", "F|Mit Foto;1|Mit Gruppe;0|||"}});
    auto r = report();
    sysfrmDrucken dlg(*r);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Drucken"));
    EXPECT_EQ(dlg.pfrExempl->currentIndex(), 0);
    EXPECT_TRUE(dlg.chbMarkedOnly->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.chbSendPerMail->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.cmdEditFormat->text(), QStringLiteral("&Formatoptionen"));
    // The definition's options: present ones with their captions and values.
    EXPECT_EQ(dlg.chbVarOpt[0]->text(), QStringLiteral("Mit Foto"));
    EXPECT_TRUE(dlg.chbVarOpt[0]->isChecked());
    EXPECT_TRUE(dlg.chbVarOpt[1]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.chbVarOpt[1]->isChecked());
    EXPECT_FALSE(dlg.chbVarOpt[2]->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.chbVarOpt[3]->isVisibleTo(&dlg));
    dlg.chbVarOpt[1]->setFocus();
    press(dlg.chbVarOpt[1], Qt::Key_Space);
    // The boxes count from 0 and the report's fields from 1, so chbVarOpt[1] belongs to nvaropt2.
    // The space key turned its 0 into 1.
    EXPECT_EQ(r->nvaropt2, 1);
    typeInto(dlg.txtExemplare, QStringLiteral("4"));
    typeInto(dlg.txtVon, QStringLiteral("2"));
    typeInto(dlg.txtbis, QStringLiteral("5"));
    EXPECT_EQ(r->nexemplare, 4);
    EXPECT_EQ(r->nseitevon, 2);
    EXPECT_EQ(r->nseitebis, 5);
}

TEST_F(PrintDialogTest, AnUnknownPrinterFallsBackToTheDefaultAndButtonsHandBackTheChoice)
{
    // The stored printer is not among the two offered, so the dialog has to select the default
    // one.
    definition(QStringLiteral("K"), {{"drucker", "Verschwunden"}});
    auto r = report();
    {
        sysfrmDrucken dlg(*r);
        dlg.show();
        EXPECT_EQ(dlg.cboDrucker->currentText(), QStringLiteral("Laser (Standard)"));
        ASSERT_TRUE(dlg.Init());
        // A right click on "Seitenansicht" edits the statement for administrators only.
        QTest::mouseClick(dlg.cmdPreview, Qt::RightButton);
        EXPECT_FALSE(r->leditsql);
        // The ignored click also leaves the dialog without a result; a true value here would start
        // an output.
        EXPECT_FALSE(istrue(dlg.ureturnvalue));
        // A right click on "Formatoptionen" of an engine list opens the designer.
        QTest::mouseClick(dlg.cmdEditFormat, Qt::RightButton);
        EXPECT_TRUE(r->ldesign);
        EXPECT_TRUE(istrue(dlg.ureturnvalue));
        // With the default printer no name is handed over, not even the missing one from the
        // definition. A printer picked by the user is passed by name, as the next round shows.
        EXPECT_TRUE(r->cprinter.isEmpty());
    }
    admin = true;
    // A fresh report is needed because the first one still has ldesign set. The assignment
    // destroys that one, so the dialog built on it had to end with its block.
    r = report();
    {
        sysfrmDrucken dlg(*r);
        dlg.show();
        ASSERT_TRUE(dlg.Init());
        dlg.cboDrucker->setCurrentIndex(dlg.cboDrucker->findText(QStringLiteral("Tinte")));
        QTest::mouseClick(dlg.cmdPreview, Qt::RightButton);
        EXPECT_TRUE(r->leditsql);
        // Editing the statement is combined with a preview, so the right click sets both flags.
        EXPECT_TRUE(r->lpreview);
        EXPECT_EQ(r->cprinter, QStringLiteral("Tinte"));
        EXPECT_TRUE(istrue(dlg.ureturnvalue));
    }
    // For a list the right click on "Formatoptionen" changes nothing.
    definition(QStringLiteral("L"), {});
    // Type L takes the place of type K here; the same click that opened the designer before must
    // now leave both the flag and the result alone.
    r = report();
    sysfrmDrucken dlg(*r);
    dlg.show();
    ASSERT_TRUE(dlg.Init());
    QTest::mouseClick(dlg.cmdEditFormat, Qt::RightButton);
    EXPECT_FALSE(r->ldesign);
    EXPECT_FALSE(istrue(dlg.ureturnvalue));
    // "Einstellungen speichern" stores the choices in the definition.
    dlg.cboDrucker->setCurrentIndex(dlg.cboDrucker->findText(QStringLiteral("Tinte")));
    prompter.expectMessage(QStringLiteral("Die Einstellungen für diesen Bericht wurden gespeichert!"));
    clickButton(&dlg, QStringLiteral("cmdSave"));
    // The value is read from the table, because the report object would show the choice even if
    // nothing had been saved.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT drucker FROM sys.auswert WHERE id = '0900'"))
                  .toString()
                  .trimmed(),
              QStringLiteral("Tinte"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PrintDialogTest, LetterTextsAreStoredOnlyWhenChanged)
{
    // The letter text is kept under "brtElternbrief", the part of reportname before the
    // underscore. The name after the comma belongs to the e-mail text.
    definition(QStringLiteral("Q"), {{"reportname", "brtElternbrief_brief,elternmail"}, {"formate", ""}});
    QString shown;
    QString answer;
    // This stands in for the letter editor. It records the text it was given and returns true as
    // if the user had accepted. A null answer means the text was left as it was, so the unchanged
    // case needs no second hook.
    reportsHooks().rtfEditor = [&](QString &text) {
        shown = text;
        text = answer.isNull() ? text : answer;
        return true;
    };
    auto r = report();
    sysfrmDrucken dlg(*r);
    dlg.show();
    EXPECT_EQ(dlg.cmdEditFormat->text(), QStringLiteral("Text anpassen"));
    EXPECT_TRUE(dlg.cmdResetFormat->isVisibleTo(&dlg));
    // No stored text, no file, no band: an empty document, left unchanged.
    clickButton(&dlg, QStringLiteral("cmdEditFormat"));
    EXPECT_EQ(shown, QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
    // Accepting an unchanged text stores nothing, so the letter still counts as having its
    // standard text.
    EXPECT_TRUE(GetManDef(QStringLiteral("brtElternbrief"), QStringLiteral("BBS"), true).isEmpty());
    // A change is stored under the letter-text key.
    answer = QStringLiteral("{\\rtf1 Liebe Eltern\\par }");
    clickButton(&dlg, QStringLiteral("cmdEditFormat"));
    EXPECT_EQ(GetManDef(QStringLiteral("brtElternbrief"), QStringLiteral("BBS"), true), answer);
    // "No" to the restore question keeps it, "Yes" removes it.
    prompter.expectQuestion(QStringLiteral("Standardtext für diesen Brief wiederherstellen"), false);
    clickButton(&dlg, QStringLiteral("cmdResetFormat"));
    EXPECT_EQ(GetManDef(QStringLiteral("brtElternbrief"), QStringLiteral("BBS"), true), answer);
    // Restoring means deleting the stored text: after "Yes" the lookup is empty again.
    prompter.expectQuestion(QStringLiteral("Standardtext für diesen Brief wiederherstellen"), true);
    clickButton(&dlg, QStringLiteral("cmdResetFormat"));
    EXPECT_TRUE(GetManDef(QStringLiteral("brtElternbrief"), QStringLiteral("BBS"), true).isEmpty());
    // The e-mail text of a file of the templates folder goes back into that file.
    ctx.setFolder(u'v', dir.path() + QStringLiteral("/vorlagen"));
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/vorlagen/elternmail.htm"), "<p>Hallo</p>"));
    uiHooks().memoBoxEditor = [](const QString &title, QString &text) {
        EXPECT_EQ(title, QStringLiteral("E-Mail-Text ändern"));
        // The text is extended and not replaced, so the check below also proves that the file's
        // content reached the editor.
        text += QStringLiteral("<p>Gr\u00fc\u00dfe</p>");
        return true;
    };
    // Called directly, so the mail text is edited without going through the letter button.
    dlg.editemailformat(QStringLiteral("elternmail"));
    QFile f(dir.path() + QStringLiteral("/vorlagen/elternmail.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The added umlaut and sharp s are written as the single bytes FC and DF, not as UTF-8 pairs.
    // The literal is split after \xdf because the following "e" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(f.readAll(), QByteArray("<p>Hallo</p><p>Gr\xfc\xdf"
                                      "e</p>"));
    // A mail text that comes from a file is not stored as a definition as well, so there is one
    // copy of it.
    EXPECT_TRUE(GetManDef(QStringLiteral("elternmail"), QStringLiteral("BBS"), true).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PrintDialogTest, EveryPrintOfTheProgramGoesThroughTheDialog)
{
    // The program's dialogs, the fixture's preview.
    const auto preview = reportsHooks().preview;
    // This installs the real dialog and also a preview of its own. The fixture's preview was saved
    // beforehand and is put back after it, so that printed pages are collected in previews.
    installReportHooks();
    reportsHooks().preview = preview;
    // Cancelled: nothing is printed.
    whenModal([](QWidget *w) {
        ASSERT_NE(w->findChild<sysfrmDrucken *>(), nullptr);
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    DoReport(QStringLiteral("ki;;0100"));
    EXPECT_TRUE(previews.isEmpty());
    // "Seitenansicht" with a sort chosen in the dialog.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname) VALUES (1, 'Zander', 'Paul'), "
                       "(2, 'Abel', 'Mia')")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "UPDATE sys.auswert SET sorts = 'Name;ki.name|Name absteigend;ki.name DESC' WHERE id = '0100'")));
    whenModal([](QWidget *w) {
        auto *dlg = w->findChild<sysfrmDrucken *>();
        ASSERT_NE(dlg, nullptr);
        // Index 1 is "Name absteigend". Zander comes before Abel only if this choice reaches the
        // query, because the ascending first entry would put Abel on top.
        dlg->cboSort->setCurrentIndex(1);
        EXPECT_TRUE(renderPng(w, QStringLiteral("reports_printdialog")));
        clickButton(w, QStringLiteral("cmdPreview"));
    });
    DoReport(QStringLiteral("ki;;0100"));
    ASSERT_EQ(previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QStringList texts = previews.last().pages.value(0).texts();
    EXPECT_LT(texts.indexOf(QStringLiteral("Zander")), texts.indexOf(QStringLiteral("Abel")));
}

// An output that reaches no row says why: "Keine Datensätze ausgewählt" where the list
// gave none, the marked entries or the list's entries left out by the filter where the user
// chose some.
TEST_F(PrintDialogTest, AnOutputWithoutRowsSaysWhetherNothingWasChosenOrTheFilterLeftTheChosenOut)
{
    const auto preview = reportsHooks().preview;
    installReportHooks();
    reportsHooks().preview = preview;
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.kind (kindnr, name, vorname) VALUES (1, 'Zander', 'Paul'), (2, 'Abel', 'Mia')")));
    // The filter is offered but not stored as the selected one, so the dialog starts on the empty
    // row and a case has to pick it.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET filters = ? WHERE id = '0100'"),
                          {QStringLiteral("Nur Abel;name = 'Abel'")}));
    // One list holds just child 1, Zander, whom the filter "Nur Abel" excludes. The other exists
    // but has no rows, as no child has number 0.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curliste"),
                               QStringLiteral("SELECT kindnr FROM main.kind WHERE kindnr = 1")));
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curleer"),
                               QStringLiteral("SELECT kindnr FROM main.kind WHERE kindnr = 0")));
    const struct
    {
        const char *what;
        // Whether the box for marked entries is to be ticked; the keys in marked are passed on in
        // that case alone.
        bool marking;
        QList<Value> marked;
        // Name of the cursor handed to DoReport() as its list; empty means that no list is given.
        const char *list;
        bool filtered;
        const char *told; // "" where the output shows Abel
    } cases[] = {
        {"the marked child left out by the filter",
         true,
         {Value(qint64(1))},
         "",
         true,
         "Keiner der markierten Einträge erfüllt die Bedingungen dieser Ausgabe."},
        {"the marked child kept by the filter", true, {Value(qint64(2))}, "", true, ""},
        {"the list's child left out by the filter",
         false,
         {},
         "curliste",
         true,
         "Keiner der Einträge der Liste erfüllt die Bedingungen dieser Ausgabe."},
        {"an empty list", false, {}, "curleer", false, "Keine Datensätze ausgewählt"},
        {"the filter alone", false, {}, "", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        previews.clear();
        // The prompter keeps the messages of earlier cases, so the count is remembered and mid()
        // cuts out those of this run.
        const qsizetype before = prompter.messages().size();
        whenModal([&c](QWidget *w) {
            auto *dlg = w->findChild<sysfrmDrucken *>();
            ASSERT_NE(dlg, nullptr);
            // The box is ticked at its square, as the user clicks it.
            if (dlg->chbMarkedOnly->isChecked() != c.marking)
                QTest::mouseClick(dlg->chbMarkedOnly, Qt::LeftButton, {},
                                  QPoint(8, dlg->chbMarkedOnly->height() / 2));
            ASSERT_EQ(dlg->chbMarkedOnly->isChecked(), c.marking);
            // Cases without the filter stay on the empty row. That is how the empty list gets the
            // general message and not the one about the conditions.
            if (c.filtered)
                dlg->cboFilter->setCurrentIndex(dlg->cboFilter->findText(QStringLiteral("Nur Abel")));
            clickButton(w, QStringLiteral("cmdPreview"));
        });
        xreport::Caller caller;
        // Marking key 1 means Zander, so the filter leaves nothing and the message speaks of
        // marked entries. Key 2 is Abel, who passes and is printed.
        if (c.marking)
            caller.list = c.marked;
        DoReport(QStringLiteral("ki;;0100"), QString::fromLatin1(c.list), caller);
        const QString told = QString::fromUtf8(c.told);
        const QStringList messages = prompter.messages().mid(before);
        if (told.isEmpty()) {
            // A successful case gives exactly one preview. Zander must be missing from it, which
            // shows that the filter was applied and not just accepted.
            ASSERT_EQ(previews.size(), 1) << messages.join(u'\n').toStdString();
            EXPECT_TRUE(previews.last().pages.value(0).texts().contains(QStringLiteral("Abel")));
            EXPECT_FALSE(previews.last().pages.value(0).texts().contains(QStringLiteral("Zander")));
        } else {
            EXPECT_TRUE(previews.isEmpty());
            ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
            // Only the beginning is compared, so the message may go on after the reason.
            EXPECT_TRUE(messages.first().startsWith(told)) << messages.first().toStdString();
        }
    }
}

// A letter that cannot be mailed says why and who sets it up, where "Per E-Mail senden" would
// stand; one that can offers the box, and its choice is kept with the definition.
TEST_F(PrintDialogTest, ALetterSaysWhyItIsNotMailedAndAMailChoiceIsKept)
{
    TestProgram app;
    const QString ini = out(QStringLiteral("sys.ini"));
    // The settings are read from this file, which each case writes anew before its dialog is
    // built.
    app.sysini.cinifilename = ini;
    const QString noServer = QStringLiteral("Mailserver");
    const QString noText = QStringLiteral("„Serienbrief mit Mail-Versand“");
    // Type B gives the text reason with or without a server. Type Q needs both a mail text and a
    // server: "Q" with "" names the text, "Q" with "Elternbrief" but no server names the server.
    // Type S has no need of a mail text, so the server alone decides.
    const struct
    {
        const char *type, *mailtext;
        bool server;
        QString reason;
    } cases[] = {
        {"B", "", false, noText},   {"B", "", true, noText},
        {"Q", "", true, noText},    {"Q", "Elternbrief", false, noServer},
        {"S", "", false, noServer}, {"Q", "Elternbrief", true, {}},
        {"S", "", true, {}},
    };
    for (const auto &c : cases) {
        const QString label = QString::fromLatin1(c.type) + u'/' + QString::fromLatin1(c.mailtext) + u'/' +
                              (c.server ? u'1' : u'0');
        // The section is written in both variants; leaving out the MailServer entry is what makes
        // the case without a server.
        ASSERT_TRUE(writeFile(ini, c.server ? "[EMail]\nMailServer=mail.example\n" : "[EMail]\n"));
        // Replacing the row also discards the mail choice saved by the previous case, so no box
        // starts ticked because of it.
        definition(QString::fromLatin1(c.type), {{"reportname", "brtElternbrief_brief,elternmail"},
                                                 {"formate", ""},
                                                 {"mailtext", QString::fromLatin1(c.mailtext)}});
        auto r = report();
        {
            sysfrmDrucken dlg(*r);
            dlg.show();
            ASSERT_TRUE(dlg.Init()) << label.toStdString();
            // The dialog is shown here, so isVisible() applies. Either the box or the explanation
            // appears, never both.
            EXPECT_EQ(dlg.chbSendPerMail->isVisible(), c.reason.isEmpty()) << label.toStdString();
            EXPECT_EQ(dlg.lblNoMail->isVisible(), !c.reason.isEmpty()) << label.toStdString();
            if (!c.reason.isEmpty()) {
                EXPECT_TRUE(dlg.lblNoMail->text().contains(c.reason)) << dlg.lblNoMail->text().toStdString();
                // A letter that cannot be mailed has no choice to save, so the case ends here and
                // the second dialog is skipped.
                continue;
            }
            // The click is aimed at the square on the left, since the middle of a wide check box
            // can lie outside the area that reacts.
            QTest::mouseClick(dlg.chbSendPerMail, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, dlg.chbSendPerMail->height() / 2));
            ASSERT_TRUE(dlg.chbSendPerMail->isChecked()) << label.toStdString();
            prompter.expectMessage(
                QStringLiteral("Die Einstellungen für diesen Bericht wurden gespeichert!"));
            clickButton(&dlg, QStringLiteral("cmdSave"));
            EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        }
        // The next run offers it ticked.
        auto again = report();
        sysfrmDrucken dlg(*again);
        dlg.show();
        ASSERT_TRUE(dlg.Init());
        EXPECT_TRUE(dlg.chbSendPerMail->isChecked()) << label.toStdString();
    }
}

} // namespace
} // namespace kita::test
