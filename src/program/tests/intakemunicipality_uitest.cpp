// A new user of a fresh installation, whose client has no municipality yet, takes the
// first child in through the real program: the booking step of the intake assistant
// refuses the fundable booking, the municipality is added beside its box and the child
// is stored with it; the master-data list of municipalities then shows it by name and
// lists the next one added with "Neu".

#include "app/xapplication.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The open form of that name (a list form goes by its list's name as well).
QWidget *openForm(const QString &name)
{
    // Here the registry's name plays no part: a form is taken for its object name, or for a child
    // widget of that name inside it. The first open form that has either wins, so a name used in
    // two open forms yields the one registered first in the list.
    for (ManagedForm *f : formsRegistry().openForms())
        if (auto *o = qobject_cast<QWidget *>(f->object())) {
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return o;
            if (QWidget *inner = o->findChild<QWidget *>(name))
                return inner;
        }
    return nullptr;
}

// Rows come back as strings with '|' between the trimmed cells, ready to compare with literals. A
// failed query is noted and the test goes on.
QStringList rows(const QString &sql)
{
    QStringList out;
    QueryResult r;
    Session *s = currentSession();
    EXPECT_TRUE(s && s->connection().query(sql, {}, r)) << sql.toStdString();
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

// Two lookups, page and then control, keep equal names on different pages apart; the page may also
// be a container such as ctGemeinde.
QWidget *in(QWidget *form, const char *page, const char *name)
{
    return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
}

QString step(QWidget *assistant)
{
    return control<QLabel>(assistant, QStringLiteral("lblSchritt"))->text();
}

// A missing menu and a missing entry end the same way, with a failure that names the caption and a
// nullptr. ADD_FAILURE does not stop the test, so the callers still check the pointer before
// triggering it.
QAction *menuEntry(QMenu *menu, const QString &caption)
{
    if (menu)
        for (QAction *a : menu->actions())
            if (a->text().remove(u'&') == caption)
                return a;
    ADD_FAILURE() << "no menu entry " << caption.toStdString();
    return nullptr;
}

// The municipality form a "..." or "Neu" opens: key and designation, then OK.
void addMunicipality(const QString &key, const QString &bez)
{
    // To be called before the click that opens the form, since that click does not return while
    // the modal form is open. Key and designation are captured by value because the lambda runs
    // after this function has returned, when references to its parameters could be dead.
    whenModal([=](QWidget *dlg) {
        typeInto(dlg, QStringLiteral("txtGemkz"), key);
        typeInto(dlg, QStringLiteral("txtBez"), bez);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
}

QStringList listed(QWidget *list)
{
    QStringList out;
    auto *view = list->findChild<xselectlistmodul *>()->lstList;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString().trimmed();
    return out;
}

TEST(IntakeWithoutMunicipality, TheFirstChildOfAFreshClientGetsItsMunicipalityOnTheBookingStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // Qt joins keys typed within this interval into one search text in lists and boxes. With 0
    // each key starts a new search, so the result does not depend on how fast the test types. The
    // setting holds for the whole application.
    QApplication::setKeyboardInputInterval(0);
    atTheMainWindow([&] {
        // The test rests on a client without municipalities; if the installation brought one
        // along, the refusal on the booking step would prove nothing.
        ASSERT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.gemeinde")), QStringList{"0"});
        QAction *kinder =
            menuEntry(programMainMenu()->popup(QStringLiteral("verwaltung")), QStringLiteral("Kinder"));
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        clickButton(list, QStringLiteral("cmdNew"));
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        typeInto(in(ass, "pgKind", "txtName"), QStringLiteral("Sonnenschein"));
        typeInto(in(ass, "pgKind", "txtVorname"), QStringLiteral("Lea"));
        typeInto(in(ass, "pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        // The box gets the focus before the key, and the Tab then leaves it as a user would,
        // before the next field is filled.
        auto *geschlecht = in(ass, "pgKind", "cboGeschlecht");
        geschlecht->setFocus();
        QTest::keyClicks(geschlecht, QStringLiteral("w"));
        press(geschlecht, Qt::Key_Tab);
        typeInto(in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        // Six steps forward lead from 1a over 1b, 1c, 2a, 2b and 3 to step 4. Guardians and group
        // are passed without an entry, and no municipality was given for the child that the
        // booking could take over.
        for (int i = 0; i < 6; ++i)
            clickButton(ass, QStringLiteral("cmdWeiter"));
        ASSERT_EQ(step(ass), QStringLiteral("Schritt 4"));
        typeInto(in(ass, "pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in(ass, "pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("program_intake_municipality_step")));

        // Refused forwards and backwards with the way out named; the booking stays.
        prompter.expectMessage(
            QStringLiteral("Bitte geben Sie die Zuschussgemeinde an!\n\nEine neue Gemeinde"));
        // Each message is announced before its click because it appears while the click is being
        // handled. The first text includes the start of the hint on adding a municipality, the
        // second just the demand itself.
        clickButton(ass, QStringLiteral("cmdWeiter"));
        prompter.expectMessage(QStringLiteral("Bitte geben Sie die Zuschussgemeinde an!"));
        clickButton(ass, QStringLiteral("cmdZurueck"));
        // Going back must not get round the check either: the caption shows that neither button
        // left the step.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 4"));
        addMunicipality(QStringLiteral("9761000"), QStringLiteral("Neustadt"));
        clickButton(in(ass, "pgBuchung", "ctGemeinde"), QStringLiteral("cmdEditGemeinde"));
        // The municipality just added is selected in the box without a further choice by the user.
        EXPECT_EQ(qobject_cast<QComboBox *>(in(ass, "pgBuchung", "cboGemeinde_ge"))->currentText(),
                  QStringLiteral("Neustadt"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("program_intake_municipality_added")));
        // Going back now saves the booking and shows the group step.
        clickButton(ass, QStringLiteral("cmdZurueck"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 3"));
        // From step 3 the button jumps to the closing step and leaves the assistant open; it takes
        // the second click to close it.
        clickButton(ass, QStringLiteral("cmdFertig"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 7"));
        clickButton(ass, QStringLiteral("cmdFertig"));
        QApplication::processEvents();
        EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
        // These are inner joins, so a booking without a valid municipality or child would drop out
        // and leave the result empty. The row therefore proves that the booking refused at first
        // was stored with the new municipality.
        EXPECT_EQ(rows(QStringLiteral("SELECT k.name, b.art, b.belvon, g.gemkz, g.bez FROM main.belegung b "
                                      "JOIN main.kind k ON k.kindnr = b.kindnr JOIN main.gemeinde g ON "
                                      "g.gemnr = b.gemnr")),
                  QStringList{"Sonnenschein|0|2025-09-01|9761000|Neustadt"});

        // Verwaltung, Stammdaten, Gemeinden: listed by designation; "Neu" adds to the list.
        QAction *gemeinden =
            menuEntry(programMainMenu()->popup(QStringLiteral("stammdaten")), QStringLiteral("Gemeinden"));
        ASSERT_NE(gemeinden, nullptr);
        gemeinden->trigger();
        QApplication::processEvents();
        QWidget *gl = openForm(QStringLiteral("sysListGemeinden"));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(listed(gl), QStringList{"Neustadt"});
        addMunicipality(QStringLiteral("9762000"), QStringLiteral("Altdorf"));
        clickButton(gl, QStringLiteral("cmdNew"));
        QApplication::processEvents();
        // Altdorf was added last and has the higher key, 9762000 against 9761000, yet stands
        // first: the order follows the designation, not the key or the time of entry.
        EXPECT_EQ(listed(gl), (QStringList{"Altdorf", "Neustadt"}));
        EXPECT_TRUE(renderPng(gl->window(), QStringLiteral("program_gemeinden_list")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    // A failed ASSERT in the lambda ends just the lambda, so the flag is what shows that the steps
    // ran to their end.
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // Nothing may be left waiting: an announced refusal that did not appear fails the test here.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
