// The report definition forms: the lists of the group's definitions and of the system
// copy, their edit forms and the search over the system copy, for administrators only.

#include "reports/auswert.h"
#include "reports/forms/auswertforms.h"
#include "reports/hooks.h"
#include "support/laptoparea.h"
#include "support/reportfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/dliform.h"
#include "ui/forms/emform.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace kita::test {
namespace {

// Opens the real forms by name on a database with fresh report tables. The helpers write rows
// directly, operate the boxes as a user would and read the stored result back, so a test covers
// the way from the key press to the table.
class AuswertFormsTest : public ReportFixture
{
protected:
    AuswertFormsTest() : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        // The flag is read at each question, not here, so a test can withdraw the right by setting
        // "admin" before it opens a form.
        uiHooks().adminRightResolver = [this] { return admin; };
        registerAuswertForms(formFactory());
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT leaves its forms open. They are closed here,
        // because open() finds forms by name and could otherwise return an old one to the next
        // test.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<xform *>(w); f && f->isVisible())
                f->closeForm();
        // The editor set by a test refers to a local variable of that test, which no longer exists
        // at this point.
        reportsHooks().rtfEditor = nullptr;
    }
    // Every row is active and belongs to the area 'KI'; only the other columns differ between
    // tests.
    void row(const char *table, const QString &id, const QString &name, const QString &reportname = QString(),
             const QString &type = QStringLiteral("L"), int version = 1)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.") + QString::fromLatin1(table) +
                                  QStringLiteral(" (id, name, reportname, type, version, active, bereich) "
                                                 "VALUES (?, ?, ?, ?, ?, 1, 'KI')"),
                              {id, name, reportname, type, version}));
    }
    // A missing row reads as an empty text, so asking for the "id" column tells whether anything
    // was stored.
    QString stored(const char *table, const QString &id, const char *column)
    {
        return db()
            .selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                             QStringLiteral(" FROM sys.") + QString::fromLatin1(table) +
                             QStringLiteral(" WHERE id = ?"),
                         {id}, Value(QString()))
            .toString()
            .trimmed();
    }
    // The visible form of that name, opened by name as the program opens it.
    template <class T> T *open(const QString &name, const QList<Value> &params = {})
    {
        formsRegistry().doform(name, params);
        // The form is searched among the program's widgets by class, name and visibility. A form
        // that refused to open is not found, and the result is null.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<T *>(w); f && f->isVisible() && f->objectName() == name)
                return f;
        return nullptr;
    }

    // The first two columns of each line in the order shown, joined as "name|layout", so that one
    // comparison covers content and sorting.
    static QStringList rows(const xdliform &f)
    {
        QStringList out;
        for (int i = 0; i < f.lstListe->topLevelItemCount(); ++i)
            out << f.lstListe->topLevelItem(i)->text(0) + u'|' + f.lstListe->topLevelItem(i)->text(1);
        return out;
    }
    // Types into the memo box of that name, as the user does: the box's text field, all
    // of it replaced.
    static void typeMemo(QWidget *f, const char *name, const QString &text)
    {
        auto *box = f->findChild<xmemoeditbox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // The old text is deleted with a key of its own, because typing an empty text sends no
        // keys and would leave it standing. Giving up the focus at the end lets the box finish its
        // input as when the user leaves it.
        box->Text->setFocus();
        box->Text->selectAll();
        QTest::keyClick(box->Text, Qt::Key_Delete);
        QTest::keyClicks(box->Text, text);
        box->Text->clearFocus();
    }
    // The answer to the question for the administrator's right; true unless a test changes it.
    bool admin = true;
};

// Covers both lists, the search and an edit form. The message is queued anew for each of them, so
// each must refuse by itself.
TEST_F(AuswertFormsTest, OnlyAdministratorsOpenTheForms)
{
    admin = false;
    for (const char *name : {"sysdliAuswert", "sysdliSysAuswert", "sysdsfsysausw", "sysdemAuswert"}) {
        prompter.expectMessage(QStringLiteral("nur im Administratormodus"));
        EXPECT_EQ(open<xform>(QString::fromLatin1(name), {Value(QStringLiteral("~NEW~"))}), nullptr) << name;
    }
}

// Both lists show name and layout, sort by either, and remove through the business object:
// every removal is in the change log.
TEST_F(AuswertFormsTest, ListsSortAndRemoveThroughTheBusinessObject)
{
    // Runs the same steps over the group's table and the system copy; the list forms differ only
    // in table and title here.
    for (const auto &[table, form, title] :
         {std::tuple{"auswert", "sysdliAuswert", "Liste der Auswertungen"},
          std::tuple{"sysausw", "sysdliSysAuswert", "Liste der SysAuswertungen"}}) {
        // Names and layouts are chosen so that the two orders differ: by name "(Meine Liste)" is
        // first, by layout "aliste" of the Kinderliste is.
        row(table, QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("aliste"));
        row(table, QStringLiteral("0110"), QStringLiteral("Adressliste"), QStringLiteral("zliste"));
        row(table, QStringLiteral("1000"), QStringLiteral("(Meine Liste)"), QStringLiteral("mliste"));
        auto *f = open<xdliform>(QString::fromLatin1(form));
        ASSERT_NE(f, nullptr) << form;
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(rows(*f),
                  (QStringList{"(Meine Liste)|mliste", "Adressliste|zliste", "Kinderliste|aliste"}));
        clickButton(f, QStringLiteral("cmdSortBez"));
        EXPECT_EQ(rows(*f),
                  (QStringList{"Kinderliste|aliste", "(Meine Liste)|mliste", "Adressliste|zliste"}));
        EXPECT_EQ(f->cmdPrint->text(), QStringLiteral("&Format ändern"));
        clickButton(f, QStringLiteral("cmdSortNr"));
        // Without a selected line the button must report that nothing is selected and ask no
        // question.
        f->lstListe->clearSelection();
        prompter.expectMessage(QStringLiteral("Kein Eintrag ausgewählt!"));
        clickButton(f, QStringLiteral("cmdDelete"));
        // Two lines at once, answered by a single question; both must be gone afterwards.
        f->lstListe->topLevelItem(1)->setSelected(true);
        f->lstListe->topLevelItem(2)->setSelected(true);
        prompter.expectQuestion(QStringLiteral("Wollen Sie die markierten Einträge entfernen?"), true);
        clickButton(f, QStringLiteral("cmdDelete"));
        EXPECT_EQ(rows(*f), QStringList{"(Meine Liste)|mliste"});
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.") + QString::fromLatin1(table))
                      .toInt(),
                  1);
        // The log entry carries the content of the removed row, so the name finds it. On failure
        // the whole log is printed to show what was written instead.
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'DEL' AND "
                                                  "value LIKE '%Kinderliste%'"))
                      .toInt(),
                  1)
            << table
            << queryRows(db(), QStringLiteral("SELECT type, refkey, substr(value, 1, 80) FROM sys.chlog"))
                   .join(u'\n')
                   .toStdString();
        f->closeForm();
        // The second round removes a Kinderliste too; with the first round's entry still there its
        // count would be 2.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.chlog")));
    }
}

// A new definition in either edit form takes the id after the system copy's last
// stored row; typing a letter in the type list chooses that type.
TEST_F(AuswertFormsTest, NewDefinitionsProposeTheIdAfterTheLastStoredSystemRow)
{
    // The row with the higher id is stored first, so the two possible rules differ: after the last
    // stored row comes 0254, after the highest would come 0301.
    row("sysausw", QStringLiteral("0300"), QStringLiteral("Später"));
    row("sysausw", QStringLiteral("0253"), QStringLiteral("Zuletzt gespeichert"));
    // The group's form has to come first. Saving it leaves the system copy unchanged, so the
    // second form proposes 0254 again; the other way round the last stored system row would
    // already be 0254.
    for (const auto &[form, table, title] :
         {std::tuple{"sysdemAuswert", "auswert", "Bericht hinzufügen"},
          std::tuple{"sysdemSysAuswert", "sysausw", "Bericht (SYS) hinzufügen"}}) {
        auto *f = open<xemform>(QString::fromLatin1(form), {Value(QStringLiteral("~NEW~"))});
        ASSERT_NE(f, nullptr) << form;
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtId"))->text(), QStringLiteral("0254"));
        auto *type = control<QComboBox>(f, QStringLiteral("cboType"));
        type->setFocus();
        // The key is the letter of the type and not the first letter of the entry: Q chooses
        // "RTF-Serienbrief", and Q is what the row stores.
        QTest::keyClick(type, Qt::Key_Q);
        EXPECT_EQ(type->currentText(), QStringLiteral("RTF-Serienbrief"));
        typeInto(f, QStringLiteral("txtName"), QStringLiteral("Elternbrief"));
        clickButton(f, QStringLiteral("cmdOK"));
        EXPECT_EQ(stored(table, QStringLiteral("0254"), "name"), QStringLiteral("Elternbrief")) << form;
        EXPECT_EQ(stored(table, QStringLiteral("0254"), "type"), QStringLiteral("Q")) << form;
    }
}

// An administrator makes a data export: its kind gives it the evaluation id under which the
// child and staff exports offer it.
TEST_F(AuswertFormsTest, ADataExportIsMadeWithItsKindAndOfferedToTheExports)
{
    // Id and name are typed here, while the evaluation id is left to the form.
    auto *f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(f, nullptr);
    typeInto(f, QStringLiteral("txtId"), QStringLiteral("EXP1"));
    typeInto(f, QStringLiteral("txtName"), QStringLiteral("Kinder für das Amt"));
    auto *type = control<QComboBox>(f, QStringLiteral("cboType"));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_D);
    EXPECT_EQ(type->currentText(), QStringLiteral("Datenexport"));
    // Choosing the type fills the evaluation id at once, before anything is saved.
    EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtAswid"))->text(), QStringLiteral("EXPORT"));
    // Each field is written as name and expression with a "|" between them, and the fields are
    // separated by ";".
    typeMemo(f, "edtHauptteil", QStringLiteral("Name|ki.name;Vorname|ki.vorname"));
    typeMemo(f, "edtOutfile", QStringLiteral("Kinder-EINRNR.csv"));
    clickButton(f, QStringLiteral("cmdOK"));
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP1"), "type"), QStringLiteral("D"));
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP1"), "aswid"), QStringLiteral("EXPORT"));
}

// A new definition's presets are free: the proposal after the system copy's last row may
// be a shipped id that the group's table holds (the last stored row, here the version row,
// need not be the highest). Saved with its presets, a data export is stored under the id shown.
TEST_F(AuswertFormsTest, ADataExportSavedWithItsPresetsIsStoredUnderAFreeId)
{
    // Both tables hold 0001, the id that the plain rule would propose in this test.
    for (const char *table : {"auswert", "sysausw"})
        row(table, QStringLiteral("0001"), QStringLiteral("Kinderliste"));
    // Stored last with the lowest id, so the number after it is 0001, which is taken.
    row("sysausw", QStringLiteral("0000"), QStringLiteral("VERSION"));
    // The two forms step aside differently: the group's goes on to 1000, where the ids of copies
    // begin, and the system copy's to the next free number, 0002.
    for (const auto &[form, table, expected] : {std::tuple{"sysdemAuswert", "auswert", "1000"},
                                                std::tuple{"sysdemSysAuswert", "sysausw", "0002"}}) {
        auto *f = open<xemform>(QString::fromLatin1(form), {Value(QStringLiteral("~NEW~"))});
        ASSERT_NE(f, nullptr) << form;
        // The id has to be right when the form opens, since the test leaves this box untouched.
        EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtId"))->text(), QString::fromLatin1(expected))
            << form;
        typeInto(f, QStringLiteral("txtName"), QStringLiteral("Meine Kinderliste"));
        typeInto(f, QStringLiteral("txtBereich"), QStringLiteral("KINDER"));
        auto *type = control<QComboBox>(f, QStringLiteral("cboType"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_D);
        typeMemo(f, "edtHauptteil", QStringLiteral("Name|ki.name;Vorname|ki.vorname"));
        typeMemo(f, "edtOutfile", QStringLiteral("Kinder.csv"));
        clickButton(f, QStringLiteral("cmdOK"));
        EXPECT_EQ(stored(table, QString::fromLatin1(expected), "name"), QStringLiteral("Meine Kinderliste"))
            << form;
        // Nothing was typed into the box of the evaluation id either, so the stored value comes
        // from the choice of the type.
        EXPECT_EQ(stored(table, QString::fromLatin1(expected), "aswid"), QStringLiteral("EXPORT")) << form;
        // The definition that held the id first must not be overwritten by the new one.
        EXPECT_EQ(stored(table, QStringLiteral("0001"), "name"), QStringLiteral("Kinderliste")) << form;
        // Saving went through without any message; a refusal would be listed here as unexpected.
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
}

// What the editor refuses of a new data export says which box to change: a Lfd.Nr that another
// definition has (named, with a free one), and an Ausw.-ID under which the exports would not
// offer it; the box beside the Ausw.-ID says which one they need.
TEST_F(AuswertFormsTest, ARefusedDataExportNamesTheBoxAndTheExportsNeedTheirId)
{
    // Takes the id that the first case types; 1004, the free number named in the message, is the
    // one after it.
    row("auswert", QStringLiteral("1003"), QStringLiteral("Kinderliste"));
    // Each case has one fault only: the first a taken id with the right evaluation id, the second
    // a free id with a wrong one. So the message shows which check refused.
    const struct
    {
        const char *id, *aswid, *message;
    } cases[] = {
        {"1003", "EXPORT",
         "Die Lfd.Nr 1003 hat bereits der Bericht 'Kinderliste'. Tragen Sie im Feld 'Lfd.Nr' eine freie "
         "Nummer ein, z. B. 1004."},
        {"0999", "EXP1",
         "Ein Datenexport wird unter 'Kinderdaten exportieren' und 'Personaldaten exportieren' nur mit der "
         "Ausw.-ID EXPORT angeboten. Tragen Sie im Feld 'Ausw.-ID' EXPORT ein."},
    };
    auto *f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(f, nullptr);
    auto *hint = control<QLabel>(f, QStringLiteral("lblAswidExport"));
    ASSERT_NE(hint, nullptr);
    // isHidden() tells whether the label itself was hidden, whatever page lies in front, so the
    // check does not depend on the page shown.
    EXPECT_TRUE(hint->isHidden());
    typeInto(f, QStringLiteral("txtName"), QStringLiteral("Meine Kinderliste"));
    auto *type = control<QComboBox>(f, QStringLiteral("cboType"));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_D);
    // The hint appears with the choice of the type, before the user can run into the refusal.
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("nur mit der Ausw.-ID EXPORT")))
        << hint->text().toStdString();
    typeMemo(f, "edtHauptteil", QStringLiteral("Name|ki.name"));
    typeMemo(f, "edtOutfile", QStringLiteral("Kinder.csv"));
    // The form stays open after a refusal and keeps its other boxes, so the second case only has
    // to retype the two that differ.
    for (const auto &c : cases) {
        typeInto(f, QStringLiteral("txtId"), QString::fromLatin1(c.id));
        typeInto(f, QStringLiteral("txtAswid"), QString::fromLatin1(c.aswid));
        prompter.expectMessage(QString::fromUtf8(c.message));
        clickButton(f, QStringLiteral("cmdOK"));
        EXPECT_TRUE(prompter.satisfied()) << c.id << prompter.unexpected().join(u'\n').toStdString();
        // A refused definition must neither replace the row that owns the id nor create one of its
        // own.
        EXPECT_EQ(stored("auswert", QStringLiteral("1003"), "name"), QStringLiteral("Kinderliste"));
        EXPECT_EQ(stored("auswert", QStringLiteral("0999"), "id"), QString());
    }
}

// A data export keeps its description in the letter's boxes: the editor says which box holds
// what, and refuses a data export without fields or without a file name, which would write
// lines without fields under a name of the date only.
TEST_F(AuswertFormsTest, ADataExportWithoutFieldsOrFileNameIsRefusedAndItsBoxesAreExplained)
{
    // Goes through the refusals one after the other in a single form. Each step mends the fault
    // reported before, until the last click stores the definition.
    auto *f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(f, nullptr);
    typeInto(f, QStringLiteral("txtId"), QStringLiteral("EXP2"));
    typeInto(f, QStringLiteral("txtName"), QStringLiteral("Kinder für das Amt"));
    auto *hint = control<QLabel>(f, QStringLiteral("lblDatenexport"));
    ASSERT_NE(hint, nullptr);
    auto *type = control<QComboBox>(f, QStringLiteral("cboType"));
    type->setFocus();
    // On the page of the letter's boxes, for a data export only.
    QTest::keyClick(type, Qt::Key_Q);
    // A letter uses these boxes for its texts, so the hint on a data export's boxes would mislead
    // there.
    EXPECT_TRUE(hint->isHidden());
    QTest::keyClick(type, Qt::Key_D);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("'Hauptteil' die Felder als Name|Ausdruck")));
    // Fields and file name are both missing here, yet only the fields are reported: they are
    // checked first.
    prompter.expectMessage(QStringLiteral("Der Datenexport hat keine Felder."));
    clickButton(f, QStringLiteral("cmdOK"));
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP2"), "id"), QString());
    typeMemo(f, "edtHauptteil", QStringLiteral("Name|ki.name;Vorname|ki.vorname"));
    // An extension alone is no file name either; ".csv" is refused like the empty box.
    for (const char *file : {"", ".csv"}) {
        typeMemo(f, "edtOutfile", QString::fromLatin1(file));
        prompter.expectMessage(QStringLiteral("Der Datenexport hat keinen Dateinamen."));
        clickButton(f, QStringLiteral("cmdOK"));
        EXPECT_EQ(stored("auswert", QStringLiteral("EXP2"), "id"), QString()) << file;
    }
    // Settles the file name for good, so that the next refusal can only come from the subject.
    typeMemo(f, "edtOutfile", QStringLiteral("Kinder-EINRNR-JJJJMMTT.csv"));
    // The hint says what the program splits the fields at: the subject's third character.
    EXPECT_TRUE(hint->text().contains(QStringLiteral("getrennt durch das dritte Zeichen von 'Betreff'")))
        << hint->text().toStdString();
    // A subject whose third character is a letter would cut "ki.name" apart at its "n".
    typeMemo(f, "edtBetreff", QStringLiteral("Kinderdaten"));
    // The third character of "Kinderdaten" is its "n", which would split "ki.name" into "ki." and
    // "ame".
    prompter.expectMessage(QStringLiteral("Das dritte Zeichen des Betreffs 'Kinderdaten' ist 'n': es würde "
                                          "die Namen der Felder im Hauptteil zerschneiden."));
    clickButton(f, QStringLiteral("cmdOK"));
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP2"), "id"), QString());
    // Here the third character is ";", which splits the main text exactly between its two fields.
    typeMemo(f, "edtBetreff", QStringLiteral("KD;Kinderdaten"));
    clickButton(f, QStringLiteral("cmdOK"));
    // Fields and file name are stored as typed; the marks in the file name are still in place.
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP2"), "hauptteil"),
              QStringLiteral("Name|ki.name;Vorname|ki.vorname"));
    EXPECT_EQ(stored("auswert", QStringLiteral("EXP2"), "outfile"),
              QStringLiteral("Kinder-EINRNR-JJJJMMTT.csv"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The standard goes into the boxes of the form only. It reaches the table when the form is saved,
// so a user can look at it and go back.
TEST_F(AuswertFormsTest, TheStandardIsShownAndDiscardingItKeepsTheStoredDefinition)
{
    // The group's row and the system copy's share the id but differ in name and layout, so each
    // box shows which of them it was filled from.
    row("auswert", QStringLiteral("0100"), QStringLiteral("Meine Kinderliste"), QStringLiteral("eigene"));
    row("sysausw", QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("kinder"));
    row("auswert", QStringLiteral("1000"), QStringLiteral("(Kopie)"));
    auto *f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("0100"))});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Bericht bearbeiten"));
    EXPECT_EQ(button(f, QStringLiteral("cmdStandard"))->toolTip(),
              QStringLiteral("Stellt die Standardwerte fürr den Report wieder her."));
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Standardeinstellungen für diese Auswertung"),
                            true);
    clickButton(f, QStringLiteral("cmdStandard"));
    EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtName"))->text(), QStringLiteral("Kinderliste"));
    EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtReportname"))->text(), QStringLiteral("kinder"));
    // The form counts as changed after the standard was fetched; this is what makes the next click
    // ask about saving.
    EXPECT_TRUE(f->leditaction);
    // "N" leaves the form without saving, and the table must still have the user's own name.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    clickButton(f, QStringLiteral("cmdCancel"));
    EXPECT_EQ(stored("auswert", QStringLiteral("0100"), "name"), QStringLiteral("Meine Kinderliste"));

    // A definition the system copy lacks has no standard.
    f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("1000"))});
    ASSERT_NE(f, nullptr);
    // The question comes first even where there is no standard; only after a yes does the message
    // say so.
    prompter.expectQuestion(QStringLiteral("Standardeinstellungen"), true);
    prompter.expectMessage(QStringLiteral("Für die Auswertung kann kein Standard wiederhergestellt werden!"));
    clickButton(f, QStringLiteral("cmdStandard"));
    EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtName"))->text(), QStringLiteral("(Kopie)"));
    // A failed restoring changes nothing, so the form must not ask about saving later.
    EXPECT_FALSE(f->leditaction);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The letter format: built from the letter texts by a double click on the empty box; the
// RTF editor opens from a right click on its button only for an RTF text.
TEST_F(AuswertFormsTest, TheLetterFormatIsBuiltAndOnlyAnRtfTextGoesToTheEditor)
{
    // A letter without a stored format; its subject, set next, is the text from which the double
    // click builds one.
    row("auswert", QStringLiteral("0100"), QStringLiteral("Elternbrief"), QString(), QStringLiteral("Q"));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE sys.auswert SET betreff = 'Elternabend <datum>' WHERE id = '0100'")));
    QStringList edited;
    // Stands in for the RTF editor: it records the text it was given and returns another, so the
    // test sees both whether the editor opened and whether its result is taken.
    reportsHooks().rtfEditor = [&edited](QString &text) {
        edited << text;
        text = QStringLiteral("{\\rtf1 geändert}");
        return true;
    };
    auto *f = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("0100"))});
    ASSERT_NE(f, nullptr);
    // The form has several memo boxes, and this name does not tell them apart. The loop picks the
    // one bound to "formattext".
    auto *box = control<xmemotextbox>(f, QStringLiteral("Text"));
    for (auto *t : f->findChildren<xmemotextbox *>())
        if (t->controlsource == u"formattext")
            box = t;
    // The text field sits directly inside its memo box, which also owns the "..." button; the cast
    // relies on that.
    auto *dots = static_cast<xmemoeditbox *>(box->parentWidget())->cmdEdit;
    // Only a text that begins as RTF opens the editor, and upper or lower case makes no
    // difference: "{\RTF1" is accepted.
    const struct
    {
        const char *text;
        bool opens;
    } cases[] = {{"Hallo", false}, {"{\\RTF1\\ansi Hallo}", true}};
    for (const auto &c : cases) {
        box->setValue(Value(QString::fromLatin1(c.text)));
        edited.clear();
        // The signal is sent directly, as a right click on the button would cause it.
        Q_EMIT dots->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(edited.size(), c.opens ? 1 : 0) << c.text;
        // The editor's text replaces the old one, while a plain text stays as it was.
        EXPECT_EQ(box->toPlainText(),
                  c.opens ? QStringLiteral("{\\rtf1 geändert}") : QString::fromLatin1(c.text));
    }
    // The double click builds a format only into an empty box, so the text of the last case is
    // removed and the change reported as the user's.
    box->setValue(Value(QString()));
    box->userChanged();
    // The click goes to the viewport, because that is the widget of a scrolling text box that
    // receives the mouse.
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252")));
    // The placeholder is written with square brackets in the format, as in every letter format
    // built from the texts.
    EXPECT_TRUE(box->toPlainText().contains(QStringLiteral("Elternabend [datum]")));
    EXPECT_TRUE(f->leditaction);
    // "J" saves although the form is left by its cancel button, so the new format must be in the
    // table.
    prompter.expectChoice(QStringLiteral("Änderungen speichern"), QStringLiteral("J"));
    clickButton(f, QStringLiteral("cmdCancel"));
    EXPECT_TRUE(
        stored("auswert", QStringLiteral("0100"), "formattext").contains(QStringLiteral("Elternabend")));
}

// Copies from within the open edit form and checks the copy, its source and what the form shows
// afterwards.
TEST_F(AuswertFormsTest, ACopyInTheSystemCopyTakesTheNextIdAndVersionNought)
{
    // Version 7 differs from the 0 expected of the copy, so a version that was merely copied along
    // would be noticed.
    row("sysausw", QStringLiteral("0253"), QStringLiteral("Kinderliste"), QStringLiteral("kinder"),
        QStringLiteral("L"), 7);
    row("sysausw", QStringLiteral("0300"), QStringLiteral("Adressen"));
    auto *f = open<xemform>(QStringLiteral("sysdemSysAuswert"), {Value(QStringLiteral("0253"))});
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdKopieren"));
    // The copy gets 0301, behind 0300, and not 0254, the number after its source.
    EXPECT_EQ(stored("sysausw", QStringLiteral("0301"), "name"), QStringLiteral("Kinderliste"));
    EXPECT_EQ(stored("sysausw", QStringLiteral("0301"), "reportname"), QStringLiteral("kinder"));
    EXPECT_EQ(stored("sysausw", QStringLiteral("0301"), "version"), QStringLiteral("0"));
    EXPECT_EQ(stored("sysausw", QStringLiteral("0253"), "version"), QStringLiteral("7"));
    // The form stays with the definition it was opened for and does not move on to the copy.
    EXPECT_EQ(control<xtextbox>(f, QStringLiteral("txtId"))->text(), QStringLiteral("0253"));
}

// Each search field over its columns: containment in either of two, equality where marked.
TEST_F(AuswertFormsTest, TheSearchOverTheSystemCopyMatchesEitherColumn)
{
    // Each word stands in only one column of a pair: "drucke()" is in "action" of one row and in
    // "sqlaction" of another. A search that looked at one column alone would miss a row. The
    // sources "ki" and "kib" tell equality from containment.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.sysausw (id, name, type, source, action, sqlaction, reportname, formate, outfile, "
        "templfile) VALUES "
        "('0100', 'Kinderliste', 'L', 'ki', 'drucke()', '', 'kinder.frx', '', 'liste.csv', ''), "
        "('0110', 'Elternbrief', 'Q', 'kib', '', 'drucke()', 'brt-1', 'Brief;elternbrief', '', "
        "'vorlage.xlsx'), "
        "('0120', 'Etiketten', 'E', 'ad', '', '', 'LBL-etikett', '', '', '')")));
    auto *f = open<xselectform>(QStringLiteral("sysdsfsysausw"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Berichtsvorgaben"));
    // Reads the names from the list's model in the order shown; it is called again after each
    // search, because the rows change.
    auto listed = [f] {
        QStringList out;
        auto *m = f->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    };
    // Without any search word all rows are listed, by name and not by id.
    EXPECT_EQ(listed(), (QStringList{"Elternbrief", "Etiketten", "Kinderliste"}));
    const struct
    {
        const char *field, *text;
        QStringList found;
    } cases[] = {{"txtAction", "drucke", {"Elternbrief", "Kinderliste"}},
                 {"txtFormat", "brief", {"Elternbrief"}},
                 {"txtFormat", "kinder", {"Kinderliste"}},
                 {"txtDatei", ".xlsx", {"Elternbrief"}},
                 {"txtDatei", ".csv", {"Kinderliste"}},
                 {"txtSource", "ki", {"Kinderliste"}},
                 {"txtType", "E", {"Etiketten"}},
                 {"txtName", "liste", {"Kinderliste"}}};
    for (const auto &c : cases) {
        // Every field is emptied first, so that each case searches with its own word alone.
        for (auto *t : f->findChildren<xtextbox *>())
            t->clear();
        typeInto(f, QString::fromLatin1(c.field), QString::fromLatin1(c.text), After::Stay);
        // The search is started directly and must report success before the list is read.
        ASSERT_TRUE(f->search());
        EXPECT_EQ(listed(), c.found) << c.field << " " << c.text;
    }
}

// On a laptop's screen the new definition, opened by the list's "Neu", is taller than the
// main window's area and scrolls up and down, never sideways: its window inside the area
// and every button of its sight (the letter's "Briefeigenschaften" at the right edge) whole,
// its caption not cut.
TEST_F(AuswertFormsTest, ANewDefinitionFitsTheLaptopsAreaWithItsButtonsWhole)
{
    // The main window exists before the list opens, so that the forms open inside its area and not
    // as windows of their own.
    MainWindow main;
    showAtLaptopArea(main);
    auto *list = open<xdliform>(QStringLiteral("sysdliAuswert"));
    ASSERT_NE(list, nullptr);
    // Opened through the button as the user does it, since the form's size and place inside the
    // area are what is tested.
    QTest::mouseClick(list->cmdNew, Qt::LeftButton);
    // Several rounds, because handling one event can post the next; the layout has to be settled
    // before anything is measured.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    xemform *edit = nullptr;
    // The click returns no form, so the new one is found by its class and name.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xemform *>(w); f && f->isVisible() && f->objectName() == u"sysdemAuswert")
            edit = f;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Bericht hinzufügen"));
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    // The geometry of a window inside the area is given in the coordinates of the area's viewport,
    // so both rectangles can be compared directly.
    EXPECT_TRUE(main.mdiArea()->viewport()->rect().contains(sub->geometry()))
        << sub->geometry().x() << "+" << sub->geometry().width();
    auto *scroll = edit->findChild<QScrollArea *>(QStringLiteral("formScroll"));
    ASSERT_NE(scroll, nullptr) << "the form is taller than the area";
    // A maximum of 0 means that there is nothing to scroll sideways.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    QWidget *view = scroll->viewport();
    // Collects the buttons that are not whole, so that a failure names all of them at once.
    QStringList cut;
    for (QPushButton *b : edit->findChildren<QPushButton *>()) {
        // Buttons on pages behind the current one are passed over; they have no place on the
        // screen to check.
        if (!b->isVisible())
            continue;
        const int left = b->mapTo(sub, QPoint(0, 0)).x();
        // Buttons outside the scrolled part get 0 here and are judged by the window's edge only.
        const int inView = view->isAncestorOf(b) ? b->mapTo(view, QPoint(0, 0)).x() : 0;
        // A field's "..." has the fixed width of its short caption.
        const bool fixed = b->minimumWidth() == b->maximumWidth();
        // A button counts as cut when its caption needs more width than it has, when it reaches
        // beyond the window's right edge, or when it sticks out of the scrolled view to the left
        // or right. Its height does not matter, as the form may scroll up and down.
        if ((!fixed && b->sizeHint().width() > b->width()) || left + b->width() > sub->width() ||
            (view->isAncestorOf(b) && (inView < 0 || inView + b->width() > view->width())))
            cut << b->objectName() + u' ' + b->text();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    // The loop cannot notice a button that is missing, so the one at the right edge is asked for
    // by name.
    EXPECT_NE(edit->findChild<QPushButton *>(QStringLiteral("cmdBriefOpt")), nullptr);
}

// Writes pictures of the three kinds of forms; it checks only that they open and can be drawn.
TEST_F(AuswertFormsTest, Screenshots)
{
    row("auswert", QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("kinderliste.frx"));
    // A letter is used for the edit form, so that the pages with the letter's boxes belong to a
    // fitting definition.
    row("auswert", QStringLiteral("0150"), QStringLiteral("Elternbrief"), QStringLiteral("brt-ID0150"),
        QStringLiteral("Q"));
    row("sysausw", QStringLiteral("0100"), QStringLiteral("Kinderliste"), QStringLiteral("kinderliste.frx"));
    auto *list = open<xdliform>(QStringLiteral("sysdliAuswert"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(renderPng(list->window(), QStringLiteral("reports_sysdliAuswert")));
    auto *edit = open<xemform>(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("0150"))});
    ASSERT_NE(edit, nullptr);
    auto *pages = edit->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    // One picture for each page, brought to the front before it is drawn and numbered from 1.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        EXPECT_TRUE(renderPng(edit->window(), QStringLiteral("reports_sysdemAuswert_%1").arg(i + 1)));
    }
    auto *search = open<xselectform>(QStringLiteral("sysdsfsysausw"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(renderPng(search->window(), QStringLiteral("reports_sysdsfsysausw")));
}

} // namespace
} // namespace kita::test
