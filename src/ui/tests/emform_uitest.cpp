// The sample edit form over the groups table: a short declaration through the form
// builder, walked over three keys, with a sub-edit form and a detail list of the
// group's children, driven by keys and clicks and checked against the database.

#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/testoutput.h"
#include "support/widgets.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sdemform.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace kita::test {
namespace {

const QString kSave = QStringLiteral("Möchten Sie die Änderungen speichern?");

// The catalogue's business object of a data id, keyed by the table's counter; a
// detail table names its parent key field and the parent's data id.
std::unique_ptr<xbo> catalogueBo(const char *dataId, const char *name, const char *parentKey = "",
                                 const char *parentId = "")
{
    auto bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
    bo->cname = QString::fromUtf8(name);
    bo->cautokeymode = QStringLiteral("Md");
    bo->cforeignkeyfield = QString::fromLatin1(parentKey);
    bo->cforeigndsid = QString::fromLatin1(parentId);
    return bo;
}

// The children of a group, as every detail list is declared.
const QString kKinderDef = QStringLiteral("gruki#gk|gk.gknr;I#%d\\gruki gk#gk.grunr = ??#gk.gkvon"
                                          "|Kind#60#gk.kindnr|Von#90#gk.gkvon|Bis#90#gk.gkbis|");

// The group's times and export switch, edited in the caller's record.
class sdemgruppezeiten : public xsubemform
{
public:
    explicit sdemgruppezeiten(Record *r) : xsubemform(r) { build(); }
    explicit sdemgruppezeiten(xbo *b) : xsubemform(b) { build(); }

private:
    void build()
    {
        setWindowTitle(QStringLiteral("Gruppenzeiten"));
        cname = QStringLiteral("sdemGruppeZeiten");
        FormBuilder b(c1, QStringLiteral("gruppe"));
        b.field(QStringLiteral("txtZeiten"), QStringLiteral("Zeiten"), QStringLiteral("zeiten"));
        b.field(QStringLiteral("chkKlexport"), QStringLiteral("Export"), QStringLiteral("klexport"));
    }
};

// The sample edit form of the groups: a declaration on the catalogue's groups.
xemform *demgruppe()
{
    auto *f = new xemform(catalogueBo("gr", "Gruppe"));
    f->ccaption = QStringLiteral("Gruppe");
    f->cname = QStringLiteral("demGruppe");
    f->cmoduleid = QStringLiteral("gr");
    f->cmoduleperm = QStringLiteral("v");
    f->creportid = QStringLiteral("gr");
    xeditmodulframe *em = f->emframe();
    FormBuilder b(em, QStringLiteral("gruppe"));
    b.header(QStringLiteral("Gruppe"));
    b.required(b.field(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez")),
               QStringLiteral("Bitte geben Sie eine Bezeichnung ein!"));
    b.combo(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("typ"),
            {{Value(QStringLiteral("K")), QStringLiteral("Krippe")},
             {Value(QStringLiteral("G")), QStringLiteral("Kindergarten")},
             {Value(QStringLiteral("H")), QStringLiteral("Hort")}});
    b.field(QStringLiteral("spnFarbe"), QStringLiteral("Farbe"), QStringLiteral("bcolor"));
    b.field(QStringLiteral("chkArchiv"), QStringLiteral("archiviert"), QStringLiteral("archiv"));
    b.date(QStringLiteral("txtAktualisiert"), QStringLiteral("Aktualisiert"), QStringLiteral("klupdated"))
        .lnofuturedate = true;
    auto *zeiten =
        &b.field(QString(), new xbutton(QStringLiteral("cmdZeiten"), QStringLiteral("Zeiten ..."), em));
    zeiten->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b.header(QStringLiteral("Kinder"));
    auto *kinder = &b.add(new xlistmodul(QStringLiteral("lmKinder"), kKinderDef,
                                         catalogueBo("gk", "Gruppenzuordnung", "grunr", "gr"), em));
    kinder->cdsidfilter = QStringLiteral("gr");
    kinder->cdsfield = QStringLiteral("grunr");
    f->em()->sethook(xeditmodul::Hook::SetDefaultValues, [](xeditmodul &m) {
        m.ds().set(QStringLiteral("typ"), Value(QStringLiteral("K")));
        return true;
    });
    QObject::connect(zeiten, &QPushButton::clicked, f, [f] {
        if ((new sdemgruppezeiten(&f->em()->ds()))->edit())
            f->editaction();
    });
    return f;
}

class EditFormTest : public ClientFixture
{
protected:
    EditFormTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // Through the business object, so that the key counter knows them.
        const struct
        {
            const char *bez, *typ;
        } groups[] = {{"Rot", "K"}, {"Grün", "G"}, {"Blau", "X"}};
        auto groupBo = catalogueBo("gr", "Gruppe");
        xbo &bo = *groupBo;
        qint64 n = 0;
        for (const auto &g : groups) {
            ASSERT_TRUE(bo.new_());
            bo.ds.set(QStringLiteral("bez"), Value(QString::fromUtf8(g.bez)));
            bo.ds.set(QStringLiteral("typ"), Value(QString::fromLatin1(g.typ)));
            bo.ds.set(QStringLiteral("bcolor"), Value(++n));
            ASSERT_TRUE(bo.write());
            ASSERT_EQ(bo.getkey().toInt(), n);
        }
        const struct
        {
            qint64 kind, gruppe;
            QDate von;
        } children[] = {{11, 1, QDate(2025, 9, 1)}, {12, 1, QDate(2025, 10, 1)}, {21, 2, QDate(2025, 9, 1)}};
        auto childBo = catalogueBo("gk", "Gruppenzuordnung", "grunr", "gr");
        xbo &gk = *childBo;
        for (const auto &c : children) {
            ASSERT_TRUE(gk.new_(Value(c.gruppe)));
            gk.ds.set(QStringLiteral("kindnr"), Value(c.kind));
            gk.ds.set(QStringLiteral("gkvon"), Value(c.von));
            ASSERT_TRUE(gk.write());
        }
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    // Opens the sample form on the three groups, on the given slot (0-based), shown.
    void openOn(int selected)
    {
        form = demgruppe();
        KeyList list;
        list.keys = {Value(qint64(1)), Value(qint64(2)), Value(qint64(3))};
        list.selected = selected;
        ASSERT_TRUE(form->open(list));
        form->resize(460, 480);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ctl<xtextbox>("txtBez")->setFocus();
        QApplication::processEvents();
    }

    QueryResult row(qint64 grunr)
    {
        QueryResult r;
        EXPECT_TRUE(
            db().query(QStringLiteral("SELECT bez, typ, bcolor, zeiten FROM main.gruppe WHERE grunr = ?"),
                       {Value(grunr)}, r));
        return r;
    }
    QString bez(qint64 grunr) { return row(grunr).value(0, "bez").toString().trimmed(); }
    qint64 count(const QString &table)
    {
        return db().selectValue(QStringLiteral("SELECT count(*) FROM main.") + table).toInt();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // After a modal form the offscreen platform may leave no focus widget.
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : form.data(), k, m);
        QApplication::processEvents();
    }

    // A control of the form by its name.
    template <class W> W *ctl(const char *name) const
    {
        return control<W>(form.data(), QString::fromLatin1(name));
    }

    QPointer<xemform> form;
};

TEST_F(EditFormTest, OpensOnTheSelectedKeyOfThree)
{
    openOn(1);
    EXPECT_EQ(form->nav.nidcount(), 3);
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gruppe bearbeiten"));
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Grün"));
    EXPECT_EQ(ctl<xcombobox>("cboTyp")->currentText(), QStringLiteral("Kindergarten"));
    const NavToolbarState &t = form->toolbarstate;
    EXPECT_TRUE(t.first && t.prior && t.next && t.last && t.print);
    EXPECT_FALSE(t.find);
}

// Escape in a combo's open list closes the list only; the form stays open with its record.
TEST_F(EditFormTest, EscapeInAnOpenComboClosesOnlyItsList)
{
    openOn(1);
    auto *combo = ctl<xcombobox>("cboTyp");
    ASSERT_NE(combo, nullptr);
    // A combo whose list exists when the form starts has the list watched by the form, as
    // the client record's combos have.
    combo->view();
    form->afterforminit();
    combo->setFocus();
    QApplication::processEvents();
    combo->showPopup();
    QApplication::processEvents();
    QWidget *list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : list;
    QTest::keyClick(target, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Kindergarten"));
}

TEST_F(EditFormTest, SteppingWithTheQuestionAsksAndFollowsTheAnswer)
{
    openOn(0);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Rotkehlchen"), After::Stay);
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#EDIT#BOF#"));

    // Abbrechen stays on the record with the entries.
    prompter.expectChoice(kSave, QStringLiteral("C"));
    EXPECT_FALSE(form->navigate(QStringLiteral("NEXT")));
    EXPECT_EQ(form->nav.nactiveidindex, 1);
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Rotkehlchen"));

    // Nein discards: the database keeps its name, the next record shows.
    prompter.expectChoice(kSave, QStringLiteral("N"));
    EXPECT_TRUE(form->navigate(QStringLiteral("NEXT")));
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Grün"));
    EXPECT_EQ(bez(1), QStringLiteral("Rot"));

    // Ja saves.
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Gruenfink"), After::Stay);
    prompter.expectChoice(kSave, QStringLiteral("J"));
    EXPECT_TRUE(form->navigate(QStringLiteral("PRIOR")));
    EXPECT_EQ(bez(2), QStringLiteral("Gruenfink"));
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Rot"));

    // An unchanged record never asks.
    EXPECT_TRUE(form->navigate(QStringLiteral("LAST")));
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#EOF#"));
}

TEST_F(EditFormTest, FKeysSaveWithoutAskingAndShiftAsks)
{
    openOn(0);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Rotbart"), After::Stay);
    key(Qt::Key_F12);
    EXPECT_EQ(bez(1), QStringLiteral("Rotbart"));
    EXPECT_EQ(form->nav.nactiveidindex, 2);

    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Grau"), After::Stay);
    prompter.expectChoice(kSave, QStringLiteral("J"));
    key(Qt::Key_F11, Qt::ShiftModifier); // first: asks even so
    EXPECT_EQ(bez(2), QStringLiteral("Grau"));
    EXPECT_EQ(form->nav.nactiveidindex, 1);

    // OK (F6) saves and closes.
    ctl<xspinner>("spnFarbe")->setFocus();
    QTest::keyClick(ctl<xspinner>("spnFarbe"), Qt::Key_Up);
    key(Qt::Key_F6);
    EXPECT_EQ(row(1).value(0, "bcolor").toInt(), 2);
    EXPECT_TRUE(form.isNull() || form->isHidden());
}

TEST_F(EditFormTest, CancelDiscardsAfterTheQuestion)
{
    openOn(2);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Blaumeise"), After::Stay);
    prompter.expectChoice(kSave, QStringLiteral("N"));
    QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(form.isNull() || form->isHidden());
    EXPECT_EQ(bez(3), QStringLiteral("Blau"));
}

TEST_F(EditFormTest, DeleteRemovesTheRecordAndItsSlot)
{
    openOn(1);
    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), false);
    EXPECT_FALSE(form->navigate(QStringLiteral("DELETE")));
    EXPECT_EQ(count(QStringLiteral("gruppe")), 3);

    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), true);
    EXPECT_TRUE(form->navigate(QStringLiteral("DELETE")));
    EXPECT_EQ(count(QStringLiteral("gruppe")), 2);
    EXPECT_TRUE(row(2).rows.isEmpty());
    EXPECT_EQ(form->nav.nidcount(), 2);
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Blau"));
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#EOF#"));
}

TEST_F(EditFormTest, NewRecordTakesStoredDefaultsThenTheFormsOwn)
{
    setProfileStoreOn(true);
    setdefaultinputvalue(QStringLiteral("chkArchiv"), QStringLiteral("demGruppe"), Value(true));
    setdefaultinputvalue(QStringLiteral("cboTyp"), QStringLiteral("demGruppe"), Value(QStringLiteral("H")));
    openOn(2);
    key(Qt::Key_F7); // "Speich.& Neu" on the last of three
    EXPECT_EQ(form->nav.nidcount(), 4);
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#NEW#EOF#"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gruppe hinzufügen"));
    EXPECT_TRUE(ctl<xcheckbox>("chkArchiv")->isChecked());
    EXPECT_EQ(ctl<xcombobox>("cboTyp")->currentText(), QStringLiteral("Krippe")); // the form's default wins
    EXPECT_EQ(ctl<xlistmodul>("lmKinder")->getlistcount(), 0);
    EXPECT_FALSE(ctl<xlistmodul>("lmKinder")->cmdEdit->isEnabled());

    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Gelb"), After::Stay);
    key(Qt::Key_F6);
    QueryResult r;
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT grunr, bez, typ, archiv FROM main.gruppe WHERE grunr > 3"), {}, r));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.value(0, "bez").toString().trimmed(), QStringLiteral("Gelb"));
    EXPECT_EQ(r.value(0, "typ").toString(), QStringLiteral("K"));
    EXPECT_TRUE(r.value(0, "archiv").toBool());
    EXPECT_EQ(count(QStringLiteral("gruppe")), 4);
}

// A mandatory field the user never entered refuses the save as well.
TEST_F(EditFormTest, SavingANewRecordWithoutItsMandatoryNameIsRefused)
{
    openOn(2);
    ctl<xspinner>("spnFarbe")->setFocus();
    QApplication::processEvents();
    key(Qt::Key_F7);
    ASSERT_EQ(form->nav.cnavstatus, QStringLiteral("#NEW#EOF#"));
    EXPECT_TRUE(ctl<xtextbox>("txtBez")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), ctl<xspinner>("spnFarbe"));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung ein!"));
    key(Qt::Key_F6);
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#NEW#EOF#")); // still the unsaved new record
    EXPECT_EQ(QApplication::focusWidget(), ctl<xtextbox>("txtBez"));

    QTest::keyClicks(ctl<xtextbox>("txtBez"), QStringLiteral("Lila"));
    key(Qt::Key_F6);
    EXPECT_EQ(bez(4), QStringLiteral("Lila"));
}

TEST_F(EditFormTest, ANewRecordLeftWithNeinIsDroppedAndTheLastShows)
{
    // Nothing typed into the new record: the question names the new entry, not changes.
    openOn(2);
    key(Qt::Key_F7);
    prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"), QStringLiteral("N"));
    EXPECT_TRUE(form->navigate(QStringLiteral("PRIOR")));
    EXPECT_EQ(form->nav.nidcount(), 3);
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Blau"));
    EXPECT_EQ(count(QStringLiteral("gruppe")), 3);

    // Typed into, it asks for the changes.
    key(Qt::Key_F7);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Gelb"), After::Stay);
    prompter.expectChoice(kSave, QStringLiteral("N"));
    EXPECT_TRUE(form->navigate(QStringLiteral("PRIOR")));
    EXPECT_EQ(count(QStringLiteral("gruppe")), 3);
}

TEST_F(EditFormTest, DeferredValidationRefusesAndKeepsTheFocus)
{
    openOn(0);
    typeInto(ctl<xtextbox>("txtBez"), QString(), After::Stay);
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung ein!"));
    key(Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), ctl<xtextbox>("txtBez"));

    // A saving key checks the field first and saves nothing.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung ein!"));
    key(Qt::Key_F12);
    EXPECT_EQ(form->nav.nactiveidindex, 1);
    EXPECT_EQ(bez(1), QStringLiteral("Rot"));

    // The cancel button takes no part: it closes after the save question alone.
    prompter.expectChoice(kSave, QStringLiteral("N"));
    QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(form.isNull() || form->isHidden());
    EXPECT_EQ(bez(1), QStringLiteral("Rot"));
}

TEST_F(EditFormTest, InvalidDateIsRefusedWhenTheFocusMovesOn)
{
    ctx.setToday(QDate(2025, 12, 24));
    openOn(0);
    ctl<xdatetextbox>("txtAktualisiert")->setFocus();
    QTest::keyClicks(ctl<xdatetextbox>("txtAktualisiert"), QStringLiteral("01.01.2026"));
    prompter.expectMessage(QStringLiteral("Kein Datum in der Zukunft erlaubt!"));
    ctl<xspinner>("spnFarbe")->setFocus();
    QApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), ctl<xdatetextbox>("txtAktualisiert"));
}

const QString kInvalidDate = QStringLiteral("Sie haben einen ungültigen Datumswert angegeben!");

QDate storedDate(Connection &db, qint64 grunr)
{
    return db.selectValue(QStringLiteral("SELECT klupdated FROM main.gruppe WHERE grunr = ?"), {Value(grunr)})
        .toDate();
}

// Days and months of one digit and two-digit years are read as the dates they stand
// for, shown in full once the box is left, and saved by F12 without leaving the box.
TEST_F(EditFormTest, ShortDateFormsAreSavedAsTheirDates)
{
    const struct
    {
        const char *typed;
        QDate date;
    } cases[] = {{"1.9.2024", QDate(2024, 9, 1)},
                 {"01.09.24", QDate(2024, 9, 1)},
                 {"5.3.65", QDate(1965, 3, 5)},
                 {"29.2.2024", QDate(2024, 2, 29)}};
    openOn(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(ctl<xdatetextbox>("txtAktualisiert"), QString::fromLatin1(c.typed), After::Stay);
        key(Qt::Key_F12);
        EXPECT_EQ(storedDate(db(), 1), c.date);
        EXPECT_EQ(form->nav.nactiveidindex, 2);
        form->navigate(QStringLiteral("FIRST"));
    }
    typeInto(ctl<xdatetextbox>("txtAktualisiert"), QStringLiteral("1.9.24"), After::Stay);
    key(Qt::Key_Tab);
    EXPECT_EQ(ctl<xdatetextbox>("txtAktualisiert")->text(), QStringLiteral("01.09.2024"));
}

// Digits typed without the points fill the mask "TT.MM.JJJJ": eight digits are the date,
// six take the century that puts the date at most 20 years after today (the program's
// clock), else in the past.
TEST_F(EditFormTest, DigitsAloneFillTheDateMask)
{
    const struct
    {
        QDate today;
        const char *typed;
        QDate date;
        const char *shown;
    } cases[] = {{QDate(2026, 12, 28), "14052023", QDate(2023, 5, 14), "14.05.2023"},
                 {QDate(2026, 12, 28), "140523", QDate(2023, 5, 14), "14.05.2023"},
                 {QDate(2026, 12, 28), "281246", QDate(2046, 12, 28), "28.12.2046"},
                 {QDate(2026, 12, 28), "291246", QDate(1946, 12, 29), "29.12.1946"},
                 {QDate(2026, 12, 28), "01011999", QDate(1999, 1, 1), "01.01.1999"},
                 {QDate(2090, 6, 1), "010105", QDate(2105, 1, 1), "01.01.2105"},
                 {QDate(2090, 6, 1), "010195", QDate(2095, 1, 1), "01.01.2095"}};
    openOn(0);
    auto *box = ctl<xdatetextbox>("txtAktualisiert");
    box->lnofuturedate = false; // the century rule reaches into the future
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ctx.setToday(c.today);
        typeInto(box, QString::fromLatin1(c.typed), After::Stay);
        key(Qt::Key_Tab);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        box->setFocus();
        key(Qt::Key_F12);
        EXPECT_EQ(storedDate(db(), 1), c.date);
        form->navigate(QStringLiteral("FIRST"));
    }
    // Digits that do not fill the mask, or name no day, are still refused.
    for (const char *typed : {"1405202", "14052", "31022023"}) {
        SCOPED_TRACE(typed);
        typeInto(box, QString::fromLatin1(typed), After::Stay);
        prompter.expectMessage(kInvalidDate);
        key(Qt::Key_Tab);
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), box);
        typeInto(box, QString(), After::Stay);
    }
}

// An entry that is no date is refused with the date message, keeps the focus, and
// neither F12 nor leaving the box overwrites the stored date.
TEST_F(EditFormTest, ImpossibleDatesAreRefusedAndNeverStored)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gruppe SET klupdated = ? WHERE grunr = 1"),
                          {Value(QDate(2025, 1, 15))}));
    openOn(0);
    for (const char *typed : {"31.02.2024", "1.9.", "1.9.202", "32.1.2024"}) {
        SCOPED_TRACE(typed);
        typeInto(ctl<xdatetextbox>("txtAktualisiert"), QString::fromLatin1(typed), After::Stay);
        prompter.expectMessage(kInvalidDate);
        key(Qt::Key_Tab);
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), ctl<xdatetextbox>("txtAktualisiert"));
        prompter.expectMessage(kInvalidDate);
        key(Qt::Key_F12);
        EXPECT_EQ(form->nav.nactiveidindex, 1);
        EXPECT_EQ(form->em()->ds().value(QStringLiteral("klupdated")).toDate(), QDate(2025, 1, 15));
        EXPECT_EQ(storedDate(db(), 1), QDate(2025, 1, 15));
    }
    // Emptied on purpose, the date is cleared.
    typeInto(ctl<xdatetextbox>("txtAktualisiert"), QString(), After::Stay);
    key(Qt::Key_F12);
    EXPECT_FALSE(storedDate(db(), 1).isValid());
}

// Discarding reads the record again, so that the entries thrown away are not saved
// with the next change.
TEST_F(EditFormTest, UndoReadsTheStoredRecordAgain)
{
    openOn(0);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Verworfen"), After::Stay);
    EXPECT_TRUE(form->navigate(QStringLiteral("UNDO")));
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Rot"));
    EXPECT_EQ(form->em()->ds().value(QStringLiteral("bez")).toString().trimmed(), QStringLiteral("Rot"));
    EXPECT_EQ(form->nav.cnavstatus, QStringLiteral("#BOF#"));

    ctl<xspinner>("spnFarbe")->setFocus();
    QTest::keyClick(ctl<xspinner>("spnFarbe"), Qt::Key_Up);
    key(Qt::Key_F12);
    EXPECT_EQ(bez(1), QStringLiteral("Rot"));
    EXPECT_EQ(row(1).value(0, "bcolor").toInt(), 2);
}

// Without the edit right a save is refused with the message; it is not taken for a
// success, so the form stays on the record with the entries.
TEST_F(EditFormTest, SavingWithoutTheEditRightIsRefused)
{
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"gr" && letter == u'e');
    };
    openOn(0);
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Ohne Recht"), After::Stay);
    prompter.expectMessage(noRightText());
    key(Qt::Key_F6);
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->nav.nactiveidindex, 1);
    EXPECT_EQ(ctl<xtextbox>("txtBez")->text(), QStringLiteral("Ohne Recht"));
    EXPECT_EQ(bez(1), QStringLiteral("Rot"));
    // Discarding still works.
    prompter.expectChoice(kSave, QStringLiteral("N"));
    EXPECT_TRUE(form->navigate(QStringLiteral("QUIT")));
}

// A stored value that no row of the combo has is shown and saved unchanged.
TEST_F(EditFormTest, UnlistedComboValueIsKept)
{
    openOn(2);
    EXPECT_EQ(ctl<xcombobox>("cboTyp")->currentText(), QStringLiteral("X"));
    typeInto(ctl<xtextbox>("txtBez"), QStringLiteral("Blau 2"), After::Stay);
    key(Qt::Key_F11);
    EXPECT_EQ(row(3).value(0, "typ").toString(), QStringLiteral("X"));
    EXPECT_EQ(bez(3), QStringLiteral("Blau 2"));
    EXPECT_EQ(ctl<xcombobox>("cboTyp")->currentText(), QStringLiteral("Kindergarten"));
}

TEST_F(EditFormTest, SubEditWritesIntoTheCallersRecordOnly)
{
    openOn(0);
    bool sawModal = false;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        sawModal = w != nullptr;
        if (!w)
            return;
        typeInto(w, QStringLiteral("txtZeiten"), QStringLiteral("7:30-16:00"), After::Stay);
        clickButton(w, QStringLiteral("cmdClose"));
    });
    QTest::mouseClick(ctl<xbutton>("cmdZeiten"), Qt::LeftButton);
    ASSERT_TRUE(sawModal);
    EXPECT_EQ(form->em()->ds().value(QStringLiteral("zeiten")).toString().trimmed(),
              QStringLiteral("7:30-16:00"));
    EXPECT_TRUE(form->nav.leditaction);
    EXPECT_TRUE(row(1).value(0, "zeiten").toString().trimmed().isEmpty());
    QApplication::setActiveWindow(form);
    ctl<xtextbox>("txtBez")->setFocus();
    QApplication::processEvents();
    key(Qt::Key_F12);
    EXPECT_EQ(row(1).value(0, "zeiten").toString().trimmed(), QStringLiteral("7:30-16:00"));

    // Closed without a change: no change reported, nothing to save.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(ctl<xbutton>("cmdZeiten"), Qt::LeftButton);
    EXPECT_FALSE(form->nav.leditaction);
}

TEST_F(EditFormTest, SubEditStoredataRefusalHoldsOnlyTheCloseButton)
{
    auto bo = catalogueBo("gr", "Gruppe");
    ASSERT_TRUE(bo->read(Value(qint64(1))));
    int calls = 0;
    auto run = [&] {
        auto *sub = new sdemgruppezeiten(bo.get());
        sub->onstoredata = [&](xsubemform &) {
            ++calls;
            return false;
        };
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            clickButton(w, QStringLiteral("cmdClose")); // refused: stays open
            EXPECT_TRUE(w->isVisible());
            w->close(); // the close box closes whatever storedata says
        });
        return sub->edit();
    };
    EXPECT_FALSE(run());
    EXPECT_GE(calls, 2);
    EXPECT_EQ(bez(1), QStringLiteral("Rot")); // the business object itself is not written
}

TEST_F(EditFormTest, DetailListFollowsTheRecordAndDeletesChildRows)
{
    openOn(0);
    xlistmodul *l = ctl<xlistmodul>("lmKinder");
    ASSERT_EQ(l->getlistcount(), 2);
    EXPECT_EQ(l->rows().at(0).at(0), QStringLiteral("11"));
    EXPECT_EQ(l->rows().at(1).at(1), QStringLiteral("01.10.2025"));
    EXPECT_TRUE(l->cmdEdit->isEnabled());
    key(Qt::Key_F12);
    ASSERT_EQ(l->getlistcount(), 1);
    EXPECT_EQ(l->getlistkey(0).toInt(), 3);
    key(Qt::Key_F12);
    EXPECT_EQ(l->getlistcount(), 0);
    EXPECT_FALSE(l->cmdDelete->isEnabled());

    form->navigate(QStringLiteral("FIRST"));
    l->lstList->setCurrentItem(l->lstList->topLevelItem(1));
    prompter.expectQuestion(QStringLiteral("Wollen Sie den gewählten Eintrag entfernen?"), true);
    EXPECT_TRUE(l->deleteRows());
    EXPECT_EQ(l->getlistcount(), 1);
    EXPECT_EQ(count(QStringLiteral("gruki")), 2);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.gruki WHERE gknr = 2")).toInt(), 0);
}

// "Hinzufügen" opens the detail table's modal edit form for a new row of this group;
// what it saves shows in the list when it closes.
TEST_F(EditFormTest, DetailListAddsAChildRowThroughItsEditForm)
{
    xemform::registerForm(
        formFactory(), QStringLiteral("demgruki"),
        [] {
            auto *f = new xemform(catalogueBo("gk", "Gruppenzuordnung", "grunr", "gr"));
            f->ccaption = QStringLiteral("Gruppenzuordnung");
            FormBuilder b(f->emframe());
            b.text(QStringLiteral("txtKind"), QStringLiteral("Kind"), QStringLiteral("kindnr"));
            b.date(QStringLiteral("txtVon"), QStringLiteral("Von"), QStringLiteral("gkvon"));
            return f;
        },
        true);
    openOn(1);
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle();
        typeInto(w, QStringLiteral("txtKind"), QStringLiteral("22"), After::Stay);
        auto *von = control<xdatetextbox>(w, QStringLiteral("txtVon"));
        typeInto(von, QStringLiteral("01.11.2025"), After::Stay);
        press(von, Qt::Key_F6);
    });
    QTest::mouseClick(ctl<xlistmodul>("lmKinder")->cmdNew, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Gruppenzuordnung hinzufügen"));
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT grunr, gkvon FROM main.gruki WHERE kindnr = 22"), {}, r));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.value(0, "grunr").toInt(), 2);
    EXPECT_EQ(r.value(0, "gkvon").toDate(), QDate(2025, 11, 1));
    EXPECT_EQ(ctl<xlistmodul>("lmKinder")->getlistcount(), 2);
}

// The sample form rendered offscreen, for a person to look at.
TEST_F(EditFormTest, WritesAScreenshot)
{
    openOn(0);
    const QString file = testOutputFile(QStringLiteral("demgruppe.png"));
    QFile::remove(file);
    ASSERT_TRUE(form->grab().save(file));
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
} // namespace kita::test
