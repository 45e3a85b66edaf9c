// A new user takes a child in through the real program, in this process and offscreen:
// from the main menu's child list the intake assistant stores the child, a guardian, a
// group assignment and a booking step by step; the child is then found in the child list
// by its name and by a search on the guardian.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

void atTheMainWindow(std::function<void()> act, int tries = 600)
{
    QTimer::singleShot(20, [act, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !QApplication::activeModalWidget()) {
                act();
                QApplication::quit();
                return;
            }
        if (tries > 0)
            atTheMainWindow(act, tries - 1);
        else
            QApplication::closeAllWindows();
    });
}

// The open form of that name.
QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object()))
                return o->objectName().compare(name, Qt::CaseInsensitive) == 0
                           ? o
                           : o->findChild<QWidget *>(name);
    return nullptr;
}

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

void pick(QWidget *combo, const QString &keys)
{
    if (!combo)
        return;
    combo->setFocus();
    QTest::keyClicks(combo, keys);
    press(combo, Qt::Key_Tab);
}

QWidget *in(QWidget *form, const char *page, const char *name)
{
    return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
}

QString step(QWidget *assistant)
{
    return control<QLabel>(assistant, QStringLiteral("lblSchritt"))->text();
}

QStringList listed(QWidget *list)
{
    QStringList out;
    auto *view = list->findChild<xselectlistmodul *>()->lstList;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString().trimmed();
    return out;
}

TEST(IntakeInTheProgram, ANewChildIsTakenInFromTheMainMenuAndFoundInTheChildList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        ASSERT_TRUE(currentSession()->connection().exec(
            QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ, mnr) VALUES (1, 'Bären', '1', 1)")));
        ASSERT_TRUE(currentSession()->connection().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, bez, name, mnr) VALUES (1, 'Augsburg', 'Augsburg', 1)")));

        // Verwaltung, Kinder: the child list.
        QAction *kinder = nullptr;
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&') == u"Kinder")
                kinder = a;
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(renderPng(list->window(), QStringLiteral("intake_dsfkinder_empty")));

        // "Neu" starts the assistant on step 1a.
        clickButton(list, QStringLiteral("cmdNew"));
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1a"));
        typeInto(in(ass, "pgKind", "txtName"), QStringLiteral("Sonnenschein"));
        typeInto(in(ass, "pgKind", "txtVorname"), QStringLiteral("Lea"));
        typeInto(in(ass, "pgKind", "txtStrasse"), QStringLiteral("Gartenweg 3"));
        typeInto(in(ass, "pgKind", "txtPlz"), QStringLiteral("86150"));
        typeInto(in(ass, "pgKind", "txtWohnort"), QStringLiteral("Augsburg"));
        typeInto(in(ass, "pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        pick(in(ass, "pgKind", "cboGeschlecht"), QStringLiteral("w"));
        pick(in(ass, "pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        pick(in(ass, "pgKind", "cboStatus"), QStringLiteral("+"));
        typeInto(in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1a")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1b"));
        EXPECT_TRUE(rows(QStringLiteral("SELECT count(*) FROM main.kind")) == QStringList{"0"});
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1b")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 1c"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step1c")));
        clickButton(ass, QStringLiteral("cmdWeiter"));

        // Leaving step 1 stored the child.
        EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname, gebdatum, status, aufndat FROM main.kind")),
                  QStringList{"Sonnenschein|Lea|2021-03-12|+|2025-09-01"});
        EXPECT_EQ(ass->windowTitle(), QStringLiteral("Neues Kind erfassen - Lea Sonnenschein"));

        // Step 2a: the mother starts at the child's address.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 2a"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(in(ass, "pgErzBer", "txtStrasse"))->text(),
                  QStringLiteral("Gartenweg 3"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(in(ass, "pgErzBer", "txtAnrede"))->text(),
                  QStringLiteral("Frau"));
        typeInto(in(ass, "pgErzBer", "txtName"), QStringLiteral("Kranz"));
        typeInto(in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Maria"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step2a")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT e.bezzukind, e.erzber, a.name, a.vorname, a.strasse, a.plz, a.anrede "
                                "FROM main.erzber e JOIN main.adressen a ON a.adrnr = e.adrnr")),
            QStringList{"Mutter|1|Kranz|Maria|Gartenweg 3|86150|Frau"});
        // Step 2b passed untouched stores no father.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 2b"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step2b")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.erzber")), QStringList{"1"});

        // Step 3: the group from the intake date.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 3"));
        pick(in(ass, "pgGruki", "cboGruppe"), QStringLiteral("B"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step3")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(rows(QStringLiteral("SELECT grunr, gkvon, typ FROM main.gruki")),
                  QStringList{"1|2025-09-01|1"});

        // Step 4: the booking from the intake date with the child's municipality.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 4"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(in(ass, "pgBuchung", "txtBelVon"))->text(),
                  QStringLiteral("01.09.2025"));
        typeInto(in(ass, "pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in(ass, "pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step4")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(rows(QStringLiteral("SELECT art, belvon, gemnr FROM main.belegung")),
                  QStringList{"0|2025-09-01|1"});

        // Steps 5 and 6 stand on parts this version does not contain.
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 5"));
        EXPECT_EQ(control<QLabel>(control<QWidget>(ass, QStringLiteral("pgBeitrag")),
                                  QStringLiteral("lblNichtVerfuegbar"))
                      ->text(),
                  QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step5")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 6"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step6")));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(step(ass), QStringLiteral("Schritt 7"));
        EXPECT_EQ(button(ass, QStringLiteral("cmdFertig"))->text().remove(u'&'), QStringLiteral("Beenden"));
        EXPECT_TRUE(renderPng(ass, QStringLiteral("intake_step7")));
        clickButton(ass, QStringLiteral("cmdFertig"));
        QApplication::processEvents();
        EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.kind")), QStringList{"1"});

        // The child list finds the child by its name and by its mother's.
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list), QStringList{"Sonnenschein"});
        clickButton(list, QStringLiteral("cmdNewSearch"));
        typeInto(list, QStringLiteral("txtBezugsperson"), QStringLiteral("Kranz"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list), QStringList{"Sonnenschein"});
        EXPECT_TRUE(renderPng(list->window(), QStringLiteral("intake_dsfkinder_found")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
