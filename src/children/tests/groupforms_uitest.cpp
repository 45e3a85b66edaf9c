// The group edit form's buttons and its link to the parent app, and the group list's
// criteria, worked through the real forms.

#include "children/forms/addressforms.h"
#include "children/hooks.h"
#include "children/tests/childfixture.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "kitayear/kitayearinstall.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/clientfixture.h"
#include "support/testoutput.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/globals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Expected both when a button's form is not registered and when the synchronisation hook is unset,
// so the two cases share one wording.
const QString kNotAvailable = QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.");

// Tests here write groups straight into main.gruppe with addGroup, open a form by its number, type
// and click through ctl, and then read the table again. What a form shows and what is stored are
// therefore checked separately. The hooks a test sets are shared by the whole process and outlive
// the fixture object.
class GroupForms : public AddressFormFixture
{
protected:
    GroupForms() : AddressFormFixture(QSize(900, 680)) {}
    // The hooks are cleared after the base has finished. A syncgruppen function left set would
    // hold references to the ended test's local variables, and a leftover rights resolver would
    // limit the next test. This also runs when an ASSERT leaves a test early.
    void TearDown() override
    {
        AddressFormFixture::TearDown();
        childrenHooks().syncgruppen = nullptr;
        uiHooks().rightsResolver = nullptr;
    }
    // Inserts a plain group of type 1 and then, if extra is given, applies it as the SET list of
    // an UPDATE. The values fill the question marks of extra in their order. For example "typ =
    // 'A', zeiten = ?" with one value binds the times first and the group number second.
    qint64 addGroup(const char *bez, const QString &extra = QString(), const Params &values = {})
    {
        // With an empty table max() is null and coalesce makes the first number 1. Numbers rise in
        // the order of the calls, which the tests that sort by grunr depend on.
        const qint64 nr =
            db().selectValue(QStringLiteral("SELECT coalesce(max(grunr), 0) + 1 FROM main.gruppe")).toInt();
        // EXPECT and not ASSERT, because a fatal check returns without a value and so does not
        // compile in a function that returns a number.
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ, mnr) VALUES (?, ?, '1', 1)"),
                      {nr, QString::fromUtf8(bez)}));
        if (!extra.isEmpty()) {
            // The group number has to be appended last, since the WHERE clause holds the last
            // question mark of the statement.
            Params p = values;
            p << Value(nr);
            EXPECT_TRUE(db().exec(
                QStringLiteral("UPDATE main.gruppe SET ") + extra + QStringLiteral(" WHERE grunr = ?"), p));
        }
        return nr;
    }
    // Reads the stored name, never the text in the form, so it tells whether a save has really
    // taken place.
    QString bez(qint64 grunr)
    {
        return db()
            .selectValue(QStringLiteral("SELECT bez FROM main.gruppe WHERE grunr = ?"), {grunr})
            .toString();
    }
    // Looks the control up in the current window at every call, so it still works after open() has
    // brought up another form. The default QWidget is enough for setting the focus; a concrete
    // class is named where its own methods are needed.
    template <class T = QWidget> T *ctl(const char *name)
    {
        return control<T>(window.data(), QString::fromLatin1(name));
    }
};

// A stand-in of a form of another part of the program, that notes its parameters.
class FormsStandIn
{
public:
    // Works on a copy of the current factory, so every form registered before still opens and just
    // the given names are answered here. The creators hold this object's address, so it must stay
    // in place for as long as its factory is set.
    explicit FormsStandIn(const QStringList &names) : m_saved(formsRegistry().factory())
    {
        m_factory = *m_saved;
        for (const QString &n : names)
            m_factory.add(n, [this, n](const QList<Value> &params) -> ManagedForm * {
                // Notes the form's name and its first parameter, as in "frmTagesbelegung:1".
                // value(0) yields a default value when the list is empty instead of reading past
                // its end. The null pointer returned next means that no window comes up.
                opened << n + u':' + params.value(0).toString();
                return nullptr;
            });
        // The registry now points into this object, which is why the destructor has to put the
        // earlier factory back.
        formsRegistry().setFactory(&m_factory);
    }
    // The body of a destructor runs before the members are destroyed, so the registry has let go
    // of m_factory by the time it disappears.
    ~FormsStandIn() { formsRegistry().setFactory(m_saved); }
    QStringList opened;

private:
    // Borrowed from the registry and merely handed back, so it is not deleted here.
    FormFactory *m_saved;
    FormFactory m_factory;
};

// One window serves both halves: first the forms are missing, then they are there. The same two
// buttons must answer differently, so the form has to be looked up at the click and not when the
// window opens.
TEST_F(GroupForms, OccupancyAndAttendanceOpenWithTheGroupOrSayTheyAreMissing)
{
    const qint64 nr = addGroup("Igel");
    open("demgruppe", {Value(nr)});
    EXPECT_EQ(ctl<QPushButton>("cmdBelegung")->text(), QStringLiteral("&Belegung"));
    EXPECT_EQ(ctl<QPushButton>("cmdAnwesenheit")->text(), QStringLiteral("&Anwesenheit"));
    prompter.expectMessage(kNotAvailable).expectMessage(kNotAvailable);
    // Remembers how long the log is before the clicks, so that mid(logged) holds just the lines
    // these two clicks add and nothing written while the form opened.
    const qsizetype logged = ctx.silentLines().size();
    clickButton(window.data(), QStringLiteral("cmdBelegung"));
    clickButton(window.data(), QStringLiteral("cmdAnwesenheit"));
    EXPECT_TRUE(prompter.satisfied());
    // The missing forms are named in the log, so that the buttons can be traced.
    EXPECT_EQ(ctx.silentLines().mid(logged),
              (QStringList{QStringLiteral("Nicht verfügbar: frmTagesbelegung"),
                           QStringLiteral("Nicht verfügbar: frmEditAnwesenheitsliste")}));

    // Set while the group form is already open; it stays in force to the end of the test.
    FormsStandIn forms({QStringLiteral("frmTagesbelegung"), QStringLiteral("frmEditAnwesenheitsliste")});
    // The access keys as the user presses them; a button answers after its press animation.
    ctl("txtBez")->setFocus();
    // The key goes to the widget with the focus and not to the button, so it must find its way
    // through Qt's shortcut handling, as Alt+B does from "&Belegung".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // Runs the event loop until the form is noted, for two seconds at most. Waiting here before
    // the next key also fixes the order of the two entries in opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return forms.opened.size() == 1; }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return forms.opened.size() == 2; }, 2000));
    EXPECT_EQ(forms.opened, (QStringList{QStringLiteral("frmTagesbelegung:") + QString::number(nr),
                                         QStringLiteral("frmEditAnwesenheitsliste:") + QString::number(nr)}));
}

TEST_F(GroupForms, TheParentAppBoxShowsTheSyncButtonWithTheLinkInItsTip)
{
    // A null tip marks the case whose button is hidden, where the tip is not compared. "Bären" is
    // ticked but has neither date nor identity, so its tip has no bracket. "Füchse" is stored with
    // blanks around its identity, and the tip must show it trimmed: "  7f3a-11  " becomes "ID:
    // 7f3a-11".
    const struct
    {
        const char *name;
        bool klexport;
        const char *guid;
        QDate updated;
        const char *tip;
    } cases[] = {
        {"Igel", false, "", QDate(), nullptr},
        {"Bären", true, "", QDate(), "Gruppe(n) mit DORAZEDE abgleichen"},
        {"Füchse", true, "  7f3a-11  ", QDate(2025, 9, 30),
         "Gruppe(n) mit DORAZEDE abgleichen (Letzter Abgleich am 30.09.2025, ID: 7f3a-11)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 nr = addGroup(c.name, QStringLiteral("klexport = ?, klguid = ?, klupdated = ?"),
                                   {Value(c.klexport), Value(QString::fromLatin1(c.guid)), Value(c.updated)});
        open("demgruppe", {Value(nr)});
        auto *box = ctl<QCheckBox>("chkKlexport");
        auto *sync = ctl<QPushButton>("cmdDorazede");
        EXPECT_EQ(box->text(), QStringLiteral("Gruppe mit DORAZEDE abgleichen"));
        EXPECT_EQ(box->isChecked(), c.klexport);
        EXPECT_EQ(sync->isVisible(), c.klexport);
        EXPECT_TRUE(sync->text().isEmpty());
        if (c.tip) {
            EXPECT_EQ(sync->toolTip(), QString::fromUtf8(c.tip));
        }
        // A picture is drawn for the linked group alone; *c.guid is the first character and is
        // zero for an empty text.
        if (c.klexport && *c.guid)
            renderPng(window.data(), QStringLiteral("demgruppe_dorazede"));
    }
    // A click on the box shows or hides the button at once; the value is saved with the group.
    clickButton(window.data(), QStringLiteral("chkKlexport"));
    // The form open here is that of the last case, "Füchse", whose box was ticked. The first click
    // therefore clears it and hides the button.
    EXPECT_FALSE(ctl<QPushButton>("cmdDorazede")->isVisible());
    clickButton(window.data(), QStringLiteral("chkKlexport"));
    EXPECT_TRUE(ctl<QPushButton>("cmdDorazede")->isVisible());
    // The third click leaves the box cleared (ticked, cleared, ticked, cleared), so the save has
    // to store 0.
    clickButton(window.data(), QStringLiteral("chkKlexport"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT klexport FROM main.gruppe WHERE bez = 'Füchse'")).toInt(), 0);

    // The button needs the right to edit groups.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        // Refuses just the letter e of module gr and grants everything else, so the form itself
        // can still open.
        return !(module == u"gr" && letter == u'e');
    };
    // "Bären" is taken because its box is still ticked in the database, while "Füchse" was saved
    // without the tick above. The button is thus visible, and being disabled can come from the
    // missing right alone.
    open("demgruppe",
         {Value(
             db().selectValue(QStringLiteral("SELECT grunr FROM main.gruppe WHERE bez = 'Bären'")).toInt())});
    EXPECT_TRUE(ctl<QPushButton>("cmdDorazede")->isVisible());
    EXPECT_FALSE(ctl<QPushButton>("cmdDorazede")->isEnabled());
    uiHooks().rightsResolver = nullptr;
}

// A second group of a name already given, in any case, is refused with a word; the
// group keeps its own name when saved again.
TEST_F(GroupForms, ASecondGroupOfTheSameNameIsRefused)
{
    // Created first, so it has the lower number and stands first in the lists sorted by grunr
    // below.
    const qint64 nr = addGroup("Igel");
    open("demgruppe", {Value(addGroup("Maus"))});
    // Small letters on purpose: a comparison that minds the case would let "igel" pass beside
    // "Igel". The message repeats the name as it was typed.
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("igel"));
    prompter.expectMessage(QStringLiteral("Es gibt bereits eine Gruppe mit dem Namen 'igel'."));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez FROM main.gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("Igel"), QStringLiteral("Maus")}));
    // The refused form is still open, so the user can correct the name in place and save again.
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igel 2"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez FROM main.gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("Igel"), QStringLiteral("Igel 2")}));
    // Saves "Igel" with its name untouched and another field changed. A check that did not leave
    // out the group's own row would find "Igel" and refuse.
    open("demgruppe", {Value(nr)});
    clickButton(window.data(), QStringLiteral("chkAktionsgruppe"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(bez(nr), QStringLiteral("Igel"));
    EXPECT_TRUE(prompter.satisfied());
}

// A group whose name cannot be compared with the stored groups' (told once) is not saved:
// it might be a second of one name.
TEST_F(GroupForms, AGroupIsNotSavedAgainstNamesThatCannotBeRead)
{
    // Makes the name typed below a real duplicate. Were a failed read taken for "no such name",
    // "Maus" would be stored as a second "Igel".
    addGroup("Igel");
    const qint64 nr = addGroup("Maus");
    open("demgruppe", {Value(nr)});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igel"));
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        // The block limits the unreadable column to the one click. The form has loaded its data
        // before, and bez() afterwards reads this very column and needs it back.
        UnreadableColumn refused(session.sqlite().handle(), "gruppe", "bez");
        clickButton(window.data(), QStringLiteral("cmdOK"));
    }
    EXPECT_EQ(bez(nr), QStringLiteral("Maus"));
    // Exactly one message is allowed: the failed read must not be followed by a second complaint
    // about the same save.
    EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
}

TEST_F(GroupForms, TheSyncButtonSavesTheGroupAndAsksBeforeItSynchronises)
{
    // The sync button is visible only for a group with this mark, so without it there would be
    // nothing to click.
    const qint64 nr = addGroup("Igel", QStringLiteral("klexport = 1"));
    open("demgruppe", {Value(nr)});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igelgruppe"));
    // Without the parent-app connector nothing is saved.
    prompter.expectMessage(kNotAvailable);
    // The hook is looked for before anything is written: the row keeps "Igel" although
    // "Igelgruppe" stands in the form. The entry is not lost and is saved by the next click.
    clickButton(window.data(), QStringLiteral("cmdDorazede"));
    EXPECT_EQ(bez(nr), QStringLiteral("Igel"));

    QStringList synced;
    // Stands in for the connector. It notes the name stored at the moment of the call, which
    // proves that the save came first, and then writes a link as a synchronisation would. The
    // UPDATE has no WHERE, which is harmless with a single group.
    childrenHooks().syncgruppen = [&] {
        synced << bez(nr);
        EXPECT_TRUE(
            db().exec(QStringLiteral("UPDATE main.gruppe SET klguid = 'a1', klupdated = '2025-10-06'")));
        return true;
    };
    // Answered with no: the group is saved before the question is put, so the new name stays while
    // the hook is not called.
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die Gruppen aus Velnar-DIDI jetzt mit Dorazede abgleichen?"), false);
    clickButton(window.data(), QStringLiteral("cmdDorazede"));
    EXPECT_EQ(bez(nr), QStringLiteral("Igelgruppe"));
    EXPECT_TRUE(synced.isEmpty());

    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igel 2"));
    prompter.expectQuestion(QStringLiteral("jetzt mit Dorazede abgleichen"), true);
    clickButton(window.data(), QStringLiteral("cmdDorazede"));
    // Saved before the synchronisation, whose link the button shows afterwards.
    EXPECT_EQ(synced, QStringList{QStringLiteral("Igel 2")});
    // The form was not opened again, so it must have read the row anew after the hook: 2025-10-06
    // and a1 appear in the tip.
    EXPECT_EQ(ctl<QPushButton>("cmdDorazede")->toolTip(),
              QStringLiteral("Gruppe(n) mit DORAZEDE abgleichen (Letzter Abgleich am 06.10.2025, ID: a1)"));
}

TEST_F(GroupForms, TheListFindsNamesByWildcardAndReadsTheKeyDate)
{
    // The two numbers are kept for the children's rows below. "Igelkinder" gets no child and so
    // must be missing from the lists that go by the key date.
    const qint64 igel = addGroup("Igel");
    addGroup("Igelkinder");
    const qint64 fuchs = addGroup("Füchse");
    // Children in the groups from the first of October and until then.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, gkbis, typ) VALUES "
                       "(1, 1, ?, '2025-10-01', '', '1'), (2, 2, ?, '2025-09-01', '2025-09-30', '1')"),
        {igel, fuchs}));
    open("dsfGruppen");
    // Reads the first column in the order of the view, so comparing the result checks the sorting
    // too. The view is looked up at every call, because the form is opened a second time further
    // down.
    const auto names = [this] {
        QStringList out;
        auto *view = ctl<QTableView>("lstList");
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Füchse", "Igel", "Igelkinder"}));
    EXPECT_FALSE(ctl<QComboBox>("cboSuchbereich")->isEnabled());
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2025, 10, 6));
    // Searched again when the list comes back to the front.
    addGroup("Dachse");
    // A second window has to take the activation first, since just a real return to the front
    // starts the new search. Both waits are needed because a window system may activate windows
    // with a delay.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    EXPECT_EQ(names(), (QStringList{"Dachse", "Füchse", "Igel", "Igelkinder"}));

    // An entry is found anywhere in the name, so "gel" matches "Igel" and "Igelkinder". The star
    // stands for any run of characters: "I*k" needs a k after the I, which "Igel" lacks. The
    // question mark stands for one character, and the ü counts as one although it takes two bytes
    // in UTF-8.
    const struct
    {
        const char *entry;
        QStringList found;
    } cases[] = {{"gel", {"Igel", "Igelkinder"}}, {"I*k", {"Igelkinder"}}, {"F?chse", {"Füchse"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        typeInto(window.data(), QStringLiteral("txtCaBez"), QString::fromUtf8(c.entry));
        clickButton(window.data(), QStringLiteral("cmdSearch"));
        EXPECT_EQ(names(), c.found);
    }

    // A stored list definition that reads the key date: the groups with a child on that day.
    ASSERT_TRUE(createServiceTables(db()));
    // The definition joins each group to the children whose stay covers {refdate}. On 06.10.2025
    // that is child 1, in "Igel" since 01.10. with no end, while child 2 left on 30.09. On
    // 15.09.2025 it is child 2 in "Füchse", and child 1 has not started yet. Groups without a
    // child drop out through the JOIN. The service tables have to exist before the definition can
    // be stored.
    SetPDef(QStringLiteral("dsfgruppen"), QStringLiteral("slm"),
            QStringLiteral("gruppe#gr#Gruppe#Gruppen|a.grunr#%d\\gruppe a JOIN %d\\gruki k ON k.grunr = "
                           "a.grunr AND k.gkvon <= {refdate} AND (k.gkbis >= {refdate} OR k.gkbis = {})####|"
                           "*Bezeichnung#200#a.bez#*a.bez|Typ#40#a.typ#a.typ"));
    // The last case left "F?chse" in the name field; it is cleared before the form is opened again
    // with the stored definition.
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    open("dsfGruppen");
    EXPECT_EQ(names(), QStringList{"Igel"});
    typeInto(window.data(), QStringLiteral("txtStichtag"), QStringLiteral("15.09.2025"));
    // The key date is no criterion.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    // With nothing but the key date entered, the form asks whether to search without criteria. The
    // prompter says yes, so the search still runs.
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(names(), QStringList{"Füchse"});
    // The date typed in the list goes beyond its own query: it also becomes the program's key date
    // and the reference date of the data layer.
    EXPECT_EQ(globals().gdstichtag, QDate(2025, 9, 15));
    EXPECT_EQ(boReferenceDate(), QDate(2025, 9, 15));
    renderPng(window.data(), QStringLiteral("dsfgruppen"));
    // A new search starts from today again.
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2025, 10, 6));
}

TEST_F(GroupForms, PrintingAsksToSaveAndWritesTheGroupWithItsLeadersToAPdf)
{
    const QString reports = dir.path() + QStringLiteral("/reports");
    QDir().mkpath(reports);
    ctx.setFolder(u'r', reports);
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    installKitayear(); // the care times as a text
    // The running numbers go against the address numbers and the order of insertion: Eva has
    // address 1 but place 2. A print sorted by address would put her first and fail the comparison
    // of positions below.
    const struct
    {
        int adrnr, lfdnr;
        const char *name, *funktion, *von;
    } staff[] = {{1, 2, "Kramer, Eva", "Ergänzungskraft", "2025-09-01"},
                 {2, 1, "Alt, Ida", "Gruppenleitung", "2024-08-01"}};
    // The type A replaces the 1 that addGroup inserts and is printed as "Aktionsgruppe". The times
    // hold one section per weekday, divided by #. The first four are equal and are drawn together
    // as "Mo - Do 7:30 bis 16:00 Uhr"; the fifth gives "Fr 7:30 bis 13:00 Uhr".
    const qint64 nr =
        addGroup("Igel", QStringLiteral("typ = 'A', zeiten = ?"),
                 {Value(QStringLiteral("07:30|16:00||#07:30|16:00||#07:30|16:00||#07:30|16:00||#"
                                       "07:30|13:00||"))});
    for (const auto &s : staff) {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, fname, mitarb) VALUES (?, ?, ?, 1)"),
            {s.adrnr, QString::fromUtf8(s.name), QString::fromUtf8(s.name)}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.grultg (idnr, lfdnr, adrnr, grunr, funktion, glvon, mnr) "
                           "VALUES (?, ?, ?, ?, ?, ?, 1)"),
            {s.adrnr, s.lfdnr, s.adrnr, nr, QString::fromUtf8(s.funktion), QString::fromLatin1(s.von)}));
    }
    // Kept to be put back at the end, since the runner belongs to the whole process.
    const auto runner = uiHooks().recordReportRunner;
    // As the program prints a record.
    uiHooks().recordReportRunner = [](const QString &area, const Value &key) {
        xreport::Caller c;
        c.key = key;
        DoReport(area, QString(), c);
    };
    const QString pdf = dir.path() + QStringLiteral("/gruppe.pdf");
    // Takes the place of the print dialog, which would wait for a user: it sets the export to a
    // PDF file and returns true so that the report goes on. The path is captured by value, so the
    // hook does not depend on the local variable.
    reportsHooks().reportDialog = [pdf](xreport &r, QChar) {
        r.lexport = true;
        r.cexpmode = QStringLiteral("PDF");
        r.cexportfile = pdf;
        return true;
    };
    open("demgruppe", {Value(nr)});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igelgruppe"));
    // Two prompts in the order they must appear: the question about the unsaved name, answered
    // with J, and then the menu from which the layout is picked.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"))
        .expectMenu(QString(), QStringLiteral("Gruppe"));
    ctl("txtBez")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    // The file's appearance is the sign that the print has run. If it does not come in three
    // seconds, the prompts seen so far are printed to show where it stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(pdf); }, 3000))
        << prompter.texts().join(u'\n').toStdString();
    // Answering J must save before the report reads the group, so the new name is expected in the
    // database and in the PDF alike.
    EXPECT_EQ(bez(nr), QStringLiteral("Igelgruppe"));
    QProcess p;
    // The tool must be installed and found on the path. The dash as target sends the text to
    // standard output, and -layout keeps the words of a printed line together.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Covers the new name, the type in words, the joined care times and, for the leaders,
    // function, name and start date, with 2024-08-01 printed as 01.08.2024.
    for (const char *t : {"Igelgruppe", "Aktionsgruppe", "Mo - Do 7:30 bis 16:00 Uhr, Fr 7:30 bis 13:00 Uhr",
                          "Leitung und Betreuung", "Gruppenleitung", "Alt, Ida", "01.08.2024",
                          "Ergänzungskraft", "Kramer, Eva"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // The leaders in their order.
    EXPECT_LT(text.indexOf(QStringLiteral("Alt, Ida")), text.indexOf(QStringLiteral("Kramer, Eva")));
    // The page as a picture in the build folder, to be looked at.
    QProcess png;
    // With -singlefile the tool writes one page and adds no page number to the name; it appends
    // the .png itself.
    png.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
               QStringLiteral("-singlefile"), pdf, testOutputFile(QStringLiteral("demgruppe_druck"))});
    EXPECT_TRUE(png.waitForFinished(30000));

    // Without the right to print the form says so and prints nothing.
    QFile::remove(pdf);
    // Just the letter p of module gr is refused. The form is still the one opened above, so the
    // right has to be asked at the click.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"gr" && letter == u'p');
    };
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    clickButton(window.data(), QStringLiteral("cmdDrucken"));
    // The first print's file has been removed, so a PDF found here could come from this click
    // alone.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    uiHooks().rightsResolver = nullptr;
    uiHooks().recordReportRunner = runner;
    reportsHooks().reportDialog = nullptr;
}

} // namespace
} // namespace kita::test
