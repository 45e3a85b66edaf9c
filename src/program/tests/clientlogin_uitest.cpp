// The client login of the real program, in this process and offscreen, as a new user
// meets it: a new installation asks for its first client in the client record form; a
// second client comes from the client list, and each client shows its own data; with
// two clients the start asks which one, unless the workstation names one of the
// user's group.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "portals/connprofile.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/xapplkita.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/identity.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Shows a page of the record form.
void showPage(QWidget *form, const QString &name)
{
    QWidget *page = control<QWidget>(form, name);
    for (QWidget *p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            tabs->setCurrentWidget(page);
            break;
        }
    QApplication::processEvents();
}

// Fills in a new client in the record form and saves it; with shots, each page is
// rendered first.
void newClient(QWidget *form, const QString &id, const QString &facility, const QString &name,
               const QString &town, bool shots = false)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mandant hinzufügen"));
    typeInto(form, QStringLiteral("txtEinrichtng"), facility);
    typeInto(form, QStringLiteral("txtName"), name);
    typeInto(form, QStringLiteral("txtId"), id);
    typeInto(form, QStringLiteral("txtOrt"), town);
    if (shots)
        for (const char *page :
             {"pgAnschrift", "pgTraeger", "pgZahlungsverkehr", "pgZeiten", "pgStatistik"}) {
            showPage(form, QString::fromLatin1(page));
            EXPECT_TRUE(renderPng(form, QStringLiteral("firstclient_") + QString::fromLatin1(page)));
        }
    clickButton(form, QStringLiteral("cmdOK"));
}

class ClientLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"), false);
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program windowed, act at its main window; the main window's caption, ""
    // when it never showed.
    QString start(std::function<void()> act = {})
    {
        QString caption;
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow(act, &caption);
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        return caption;
    }
    void system(const QString &sql)
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(s.connection().exec(sql)) << s.connection().lastError().toStdString();
    }
    // The user tables and client group 1, "Standard", of that diocese.
    void addGroup(const QString &dioezese)
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(createUserTables(s.connection()));
        ASSERT_TRUE(s.connection().exec(
            QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standard', ?)"),
            {Value(dioezese)}));
    }
    // A client of the group with its database in the installation's data folder.
    void addClient(int mannr, const QString &id, const QString &name, int group)
    {
        ASSERT_TRUE(data_create_db(home + id));
        system(QStringLiteral(
                   "INSERT INTO sys.sysman (mannr, id, einrichtng, name) VALUES (%1, '%2', '%3', '%3')")
                   .arg(mannr)
                   .arg(id, name));
        system(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (100 + %1, %1, %2)")
                   .arg(mannr)
                   .arg(group));
    }
    void setDefault(int mannr)
    {
        xprofile ws;
        ws.cinifilename = home + QStringLiteral("diva.ini");
        ASSERT_TRUE(
            iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("DefaultMandant"), Value(qint64(mannr))));
    }
    // Answers the client selection with the row of that facility.
    void choose(const QString &facility)
    {
        whenModalTitled(QStringLiteral("Mandant auswählen"), [facility](QWidget *w) {
            auto *list = control<QTreeWidget>(w, QStringLiteral("lstMandanten"));
            const QList<QTreeWidgetItem *> rows = list->findItems(facility, Qt::MatchExactly, 0);
            ASSERT_EQ(rows.size(), 1);
            list->setCurrentItem(rows.first());
            clickButton(w, QStringLiteral("cmdOK"));
        });
    }
    // The groups of the open client, as the group list of its data shows them.
    static QStringList groups()
    {
        QStringList out;
        Session *s = currentSession();
        QueryResult r;
        if (s && s->isOpen() &&
            s->connection().query(QStringLiteral("SELECT bez FROM main.gruppe ORDER BY bez"), {}, r))
            for (const auto &row : r.rows)
                out << row.value(0).toString().trimmed();
        return out;
    }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(ClientLogin, FirstClientFromTheRecordFormASecondFromTheListThenTheChoiceAndTheDefaults)
{
    // A new installation has no client: the login asks for it in the record form.
    whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
        newClient(w, QStringLiteral("sonne"), QStringLiteral("Kita Sonnenschein"),
                  QStringLiteral("Kindergarten Sonnenschein"), QStringLiteral("Passau"), true);
    });
    QStringList seen;
    EXPECT_TRUE(start([this, &seen] {
                    // The first client's own data: a group written in it.
                    ASSERT_TRUE(currentSession()->connection().exec(
                        QStringLiteral("INSERT INTO main.gruppe (grunr, bez, mnr) VALUES (1, 'Bären', 1)")));
                    // A second client from the client list.
                    whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
                        newClient(w, QStringLiteral("regen"), QStringLiteral("Kita Regenbogen"),
                                  QStringLiteral("Kinderhaus Regenbogen"), QStringLiteral("Straubing"));
                    });
                    formsRegistry().doform(QStringLiteral("dsfsysman"));
                    QWidget *list = nullptr;
                    for (QWidget *w : QApplication::allWidgets())
                        if (w->objectName() == u"dsfsysman")
                            list = w;
                    ASSERT_NE(list, nullptr);
                    clickButton(list, QStringLiteral("cmdNew"));
                    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"),
                                            true);
                    clickButton(list, QStringLiteral("cmdSearch"));
                    EXPECT_TRUE(renderPng(list, QStringLiteral("dsfsysman_two_clients")));
                    // The File menu's client change shows each client's own data.
                    choose(QStringLiteral("Kita Regenbogen"));
                    commandRegistry().run(QStringLiteral("changemandant"));
                    seen << groups().join(u',');
                    choose(QStringLiteral("Kita Sonnenschein"));
                    commandRegistry().run(QStringLiteral("changemandant"));
                    seen << groups().join(u',');
                }).endsWith(QStringLiteral("Kindergarten Sonnenschein, Passau (SONNE)")));
    EXPECT_EQ(seen, QStringList({QString(), QStringLiteral("Bären")}));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("SONNE/DIDI.db")));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("REGEN/DIDI.db")));

    // With two clients and no default the start asks.
    choose(QStringLiteral("Kita Regenbogen"));
    const QString caption = start();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("Kinderhaus Regenbogen, Straubing (REGEN)")));
    // A client without a facility number leaves no empty part in the title bar.
    EXPECT_FALSE(caption.contains(QStringLiteral("-  -"))) << caption.toStdString();

    // The workstation's default client opens without a question.
    setDefault(2);
    EXPECT_TRUE(start().endsWith(QStringLiteral("Kinderhaus Regenbogen, Straubing (REGEN)")));

    // Both clients made in the forms are members of the base group the start made.
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        EXPECT_EQ(s.connection()
                      .selectValue(QStringLiteral("SELECT group_concat(mannr || ':' || mangrpnr) FROM "
                                                  "(SELECT mannr, mangrpnr FROM sys.sysmgm ORDER BY mannr)"))
                      .toString(),
                  QStringLiteral("1:1,2:1"));
    }
    // A default outside the user's group is not opened: the start asks again.
    system(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (2, 'Nord', 'A')"));
    addClient(3, QStringLiteral("NORD"), QStringLiteral("Kita Nord"), 2);
    setDefault(3);
    choose(QStringLiteral("Kita Sonnenschein"));
    EXPECT_TRUE(start().endsWith(QStringLiteral("Kindergarten Sonnenschein, Passau (SONNE)")));
}

// The title bar names the facility number of the open client: a number changed in the
// client's record shows at once, and the next start shows it too.
TEST_F(ClientLogin, TheTitleBarShowsTheFacilityNumberAsChanged)
{
    whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
        newClient(w, QStringLiteral("sonne"), QStringLiteral("Kita Sonnenschein"),
                  QStringLiteral("Kindergarten Sonnenschein"), QStringLiteral("Passau"));
    });
    const auto changeNumber = [](const QString &number) {
        whenModalTitled(QStringLiteral("Mandant bearbeiten"), [number](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrnummer"), number);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        formsRegistry().doform(QStringLiteral("demsysman"), {Value(qint64(1))});
    };
    const QString tail = QStringLiteral(" - Kindergarten Sonnenschein, Passau (SONNE)");
    QString before;
    const QString first = start([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                before = w->windowTitle();
        changeNumber(QStringLiteral("09 187 111"));
    });
    EXPECT_TRUE(before.endsWith(tail)) << before.toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("09187111"))) << before.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" - 09187111") + tail)) << first.toStdString();

    // Changed again: the next start names the new number, and the change after it as well.
    QString atStart;
    const QString second = start([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                atStart = w->windowTitle();
        changeNumber(QStringLiteral("09 187 222"));
    });
    EXPECT_TRUE(atStart.endsWith(QStringLiteral(" - 09187111") + tail)) << atStart.toStdString();
    EXPECT_TRUE(second.endsWith(QStringLiteral(" - 09187222") + tail)) << second.toStdString();
    EXPECT_TRUE(start().endsWith(QStringLiteral(" - 09187222") + tail));
}

namespace {

// The main window's caption as it shows now, from the first " - " on (after the
// program's name).
QString shownTitle()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            const QString title = w->windowTitle();
            return title.mid(title.indexOf(QStringLiteral(" - ")));
        }
    return QString();
}

// Datei › Mandantenverwaltung, every client listed: the list window.
QWidget *clientListFromTheMenu(ScriptedPrompter &prompter)
{
    QMenu *file = programMainMenu()->popup(QStringLiteral("datei"));
    if (!file)
        return nullptr;
    programMainMenu()->refresh(file);
    QAction *entry = nullptr;
    for (QAction *a : file->actions())
        if (a->text().remove(u'&').section(u'\t', 0, 0) == u"Mandantenverwaltung")
            entry = a;
    if (!entry || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    QApplication::processEvents();
    QWidget *list = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == u"dsfsysman" && w->isVisible())
            list = w;
    if (!list)
        return nullptr;
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
    return list;
}

// In the client list: the row of that facility chosen and "Ändern" clicked, the number
// typed into the record form and saved with OK.
void changeNumberInTheList(QWidget *list, const QString &facility, const QString &number)
{
    auto *rows = control<QAbstractItemView>(list, QStringLiteral("lstList"));
    ASSERT_NE(rows, nullptr);
    const QModelIndexList found =
        rows->model()->match(rows->model()->index(0, 0), Qt::DisplayRole, facility, 1, Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1) << facility.toStdString();
    rows->setCurrentIndex(found.first());
    bool edited = false;
    whenModalTitled(QStringLiteral("Mandant bearbeiten"), [number, &edited](QWidget *w) {
        typeInto(w, QStringLiteral("txtEinrnummer"), number);
        clickButton(w, QStringLiteral("cmdOK"));
        edited = true;
    });
    clickButton(list, QStringLiteral("cmdDsEdit"));
    EXPECT_TRUE(edited);
}

} // namespace

// The facility number as the user changes it where the program offers it: in the first
// client's record form, in the client list's "Ändern" for the open client and for
// another one that is opened next, and through the right click on "Ändern" (the open
// client's record). The title bar follows each at once and at every later start.
TEST_F(ClientLogin, TheTitleBarFollowsTheFacilityNumberChangedThroughTheClientList)
{
    whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
        typeInto(w, QStringLiteral("txtEinrnummer"), QStringLiteral("09 187 100"));
        newClient(w, QStringLiteral("sonne"), QStringLiteral("Kita Sonnenschein"),
                  QStringLiteral("Kindergarten Sonnenschein"), QStringLiteral("Passau"));
    });
    const QString sonne = QStringLiteral(" - Kindergarten Sonnenschein, Passau (SONNE)");
    const QString regen = QStringLiteral(" - Kinderhaus Regenbogen, Straubing (REGEN)");
    QStringList seen;
    const QString first = start([&] {
        seen << shownTitle();
        QWidget *list = clientListFromTheMenu(prompter);
        ASSERT_NE(list, nullptr);
        changeNumberInTheList(list, QStringLiteral("Kita Sonnenschein"), QStringLiteral("09 187 111"));
        seen << shownTitle();
        // A second client from the list, its number changed there while the first is open.
        whenModalTitled(QStringLiteral("Mandant hinzufügen"), [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrnummer"), QStringLiteral("09 262 200"));
            newClient(w, QStringLiteral("regen"), QStringLiteral("Kita Regenbogen"),
                      QStringLiteral("Kinderhaus Regenbogen"), QStringLiteral("Straubing"));
        });
        clickButton(list, QStringLiteral("cmdNew"));
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(list, QStringLiteral("cmdSearch"));
        changeNumberInTheList(list, QStringLiteral("Kita Regenbogen"), QStringLiteral("09 262 222"));
        seen << shownTitle();
        clickButton(list, QStringLiteral("cmdClose"));
        QApplication::processEvents();
        // Datei › Mandant wechseln to the second: its new number.
        choose(QStringLiteral("Kita Regenbogen"));
        commandRegistry().run(QStringLiteral("changemandant"));
        seen << shownTitle();
    });
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              QStringList({QStringLiteral(" - 09187100") + sonne, QStringLiteral(" - 09187111") + sonne,
                           QStringLiteral(" - 09187111") + sonne, QStringLiteral(" - 09262222") + regen})
                  .join(u'\n')
                  .toStdString());
    EXPECT_TRUE(first.endsWith(QStringLiteral(" - 09262222") + regen)) << first.toStdString();

    // The next starts: the number stored for each, also after a change through the right
    // click on "Ändern" of the list.
    choose(QStringLiteral("Kita Sonnenschein"));
    const QString second = start([&] {
        seen.clear();
        seen << shownTitle();
        QWidget *list = clientListFromTheMenu(prompter);
        ASSERT_NE(list, nullptr);
        auto *edit = control<QPushButton>(list, QStringLiteral("cmdDsEdit"));
        ASSERT_NE(edit, nullptr);
        whenModalTitled(QStringLiteral("Mandant bearbeiten"), [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrnummer"), QStringLiteral("09 187 333"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
        Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
        seen << shownTitle();
        clickButton(list, QStringLiteral("cmdClose"));
    });
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              (QStringLiteral(" - 09187111") + sonne + u'\n' + QStringLiteral(" - 09187333") + sonne)
                  .toStdString());
    EXPECT_TRUE(second.endsWith(QStringLiteral(" - 09187333") + sonne)) << second.toStdString();
    choose(QStringLiteral("Kita Sonnenschein"));
    EXPECT_TRUE(start().endsWith(QStringLiteral(" - 09187333") + sonne));
    choose(QStringLiteral("Kita Regenbogen"));
    EXPECT_TRUE(start().endsWith(QStringLiteral(" - 09262222") + regen));
}

// The workstation's default client opens at every start without a question: its title
// bar names the number changed in its record while one of its areas is active, at once
// and at the next two starts; a number changed while the other client is open shows when
// the default client opens again.
TEST_F(ClientLogin, TheDefaultClientsTitleBarNamesItsChangedNumberAtEveryStart)
{
    addGroup(QStringLiteral("A"));
    addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein"), 1);
    addClient(2, QStringLiteral("REGEN"), QStringLiteral("Kita Regenbogen"), 1);
    system(QStringLiteral("UPDATE sys.sysman SET ort = 'Passau', einrnummer = '09 187 100' WHERE mannr = 1"));
    system(
        QStringLiteral("UPDATE sys.sysman SET ort = 'Straubing', einrnummer = '09 262 200' WHERE mannr = 2"));
    system(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, parentnr) VALUES "
                          "(7, 'KRIPPE', 'Krippe', 'Krippe Sonnenschein', 1)"));
    setDefault(1);
    const auto changeNumber = [](qint64 mannr, const QString &number) {
        bool edited = false;
        whenModalTitled(QStringLiteral("Mandant bearbeiten"), [number, &edited](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrnummer"), number);
            clickButton(w, QStringLiteral("cmdOK"));
            edited = true;
        });
        formsRegistry().doform(QStringLiteral("demsysman"), {Value(mannr)});
        EXPECT_TRUE(edited);
    };
    QStringList seen;
    const QString first = start([&] {
        seen << shownTitle();
        // The area "Krippe" chosen in the toolbar, then the facility's number changed.
        xapptoolbar *toolbar = programToolbar();
        ASSERT_NE(toolbar, nullptr);
        QComboBox *box = toolbar->cboManBereich;
        box->setFocus();
        press(box, Qt::Key_End);
        ASSERT_EQ(box->currentText(), QStringLiteral("Krippe"));
        seen << shownTitle();
        changeNumber(1, QStringLiteral("09 187 111"));
        seen << shownTitle();
    });
    EXPECT_EQ(seen.size(), 3);
    for (int n = 0; n < seen.size(); ++n)
        EXPECT_TRUE(seen.at(n).startsWith(n < 2 ? QStringLiteral(" - 09187100 - ")
                                                : QStringLiteral(" - 09187111 - ")))
            << n << ' ' << seen.at(n).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral(" - 09187111 - "))) << first.toStdString();
    for (int round = 0; round < 2; ++round) {
        QString atStart;
        const QString again = start([&] { atStart = shownTitle(); });
        EXPECT_TRUE(atStart.startsWith(QStringLiteral(" - 09187111 - ")))
            << round << ' ' << atStart.toStdString();
        EXPECT_TRUE(again.endsWith(QStringLiteral("(SONNE)"))) << again.toStdString();
    }

    // Changed while the other client is the workstation's default and open.
    setDefault(2);
    const QString other = start([&] { changeNumber(1, QStringLiteral("09 187 222")); });
    EXPECT_TRUE(other.contains(QStringLiteral(" - 09262200 - "))) << other.toStdString();
    EXPECT_TRUE(other.endsWith(QStringLiteral("(REGEN)"))) << other.toStdString();
    setDefault(1);
    QString atStart;
    start([&] { atStart = shownTitle(); });
    EXPECT_TRUE(atStart.startsWith(QStringLiteral(" - 09187222 - "))) << atStart.toStdString();
}

// The program toolbar's area choice lists the areas of the open client and makes the
// chosen one active.
TEST_F(ClientLogin, TheToolbarsAreaChoiceActivatesTheChosenArea)
{
    addGroup(QStringLiteral("A"));
    addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein"), 1);
    system(
        QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, parentnr) VALUES "
                       "(7, 'KRIPPE', 'Krippe', 'Krippe Sonnenschein', 1), (8, 'HORT', 'Hort', 'Hort', 1)"));
    setDefault(1);
    QStringList shown;
    qint64 active = -1;
    QString bound;
    start([&] {
        xapptoolbar *toolbar = programToolbar();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(toolbar->areaChoiceShown());
        QComboBox *box = toolbar->cboManBereich;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        shown << box->currentText();
        box->setFocus();
        press(box, Qt::Key_End);
        auto *kita = dynamic_cast<xapplkita *>(goApp);
        ASSERT_NE(kita, nullptr);
        active = kita->man->getmanbernr();
        bound = kita->cmanbereich;
    });
    EXPECT_EQ(shown, (QStringList{"Gesamte Einrichtung", "", "Hort", "Krippe", "Gesamte Einrichtung"}));
    EXPECT_EQ(active, 7);
    EXPECT_EQ(bound, QStringLiteral("7"));
}

// The DORAZEDE bar and the portal menu follow the client that is activated: the client
// with a DORAZEDE profile and the DivaPlaner portal shows the bar active and offers
// "Zertifikat zuordnen", which opens the certificate form; the other client does not.
TEST_F(ClientLogin, TheDorazedeBarAndTheCertificateEntryFollowTheClientChange)
{
    addGroup(QStringLiteral("A"));
    addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein"), 1);
    addClient(2, QStringLiteral("REGEN"), QStringLiteral("Kita Regenbogen"), 1);
    system(QStringLiteral(
        "UPDATE sys.sysman SET klprofil = 'NORD', portalverf = 'KITAPLANER-NORD' WHERE mannr = 2"));
    setDefault(1);
    QStringList seen;
    bool formOpened = false;
    start([&] {
        ConnectionProfile dz(QStringLiteral("DORAZEDE-NORD"));
        dz.setSecret(1, QStringLiteral("dz-user"));
        ASSERT_TRUE(dz.store());
        ConnectionProfile dp(QStringLiteral("KITAPLANER-NORD"));
        dp.setSecret(1, QStringLiteral("https://127.0.0.1"));
        ASSERT_TRUE(dp.store());
        xapptoolbar *toolbar = programToolbar();
        ASSERT_NE(toolbar, nullptr);
        const auto certificateEntry = []() -> QAction * {
            QMenu *portal = programMainMenu()->popup(QStringLiteral("portal"));
            if (!portal)
                return nullptr;
            programMainMenu()->refresh(portal);
            for (QAction *a : portal->actions())
                if (a->text().remove(u'&') == u"Zertifikat zuordnen")
                    return a;
            return nullptr;
        };
        const auto note = [&] {
            QAction *entry = certificateEntry();
            seen << toolbar->button(QStringLiteral("cmdDORAZEDE"))->picture +
                        (entry && entry->isEnabled() ? QStringLiteral(" Zertifikat") : QString());
        };
        // A client activated afresh on the same day asks nothing.
        note();
        choose(QStringLiteral("Kita Regenbogen"));
        commandRegistry().run(QStringLiteral("changemandant"));
        note();
        whenModalTitled(QStringLiteral("Zertifikat zur Anbindung an DivaPlaner"), [&](QWidget *w) {
            formOpened = true;
            clickButton(w, QStringLiteral("cmdSchliessen"));
        });
        if (QAction *entry = certificateEntry())
            entry->trigger();
        QApplication::processEvents();
        choose(QStringLiteral("Kita Sonnenschein"));
        commandRegistry().run(QStringLiteral("changemandant"));
        note();
    });
    EXPECT_EQ(seen, (QStringList{"dorazede.bmp", "dorazede2.bmp Zertifikat", "dorazede.bmp"}));
    EXPECT_TRUE(formOpened);
}

namespace {

// The first start of a day backs up every client of the group, and the change log says
// that the whole backup was done; later starts of the day leave it.
TEST_F(ClientLogin, TheFirstStartOfADayBacksUpEveryClient)
{
    addGroup(QStringLiteral("A"));
    addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein"), 1);
    addClient(2, QStringLiteral("REGEN"), QStringLiteral("Kita Regenbogen"), 1);
    setDefault(1);
    const QString folder = home + QStringLiteral("sicherung");
    xprofile sys;
    sys.cinifilename = home + QStringLiteral("system/diva.ini");
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("AutoBackupPfad"), folder));
    const auto sets = [&folder](const char *id) {
        return QDir(folder)
            .entryList({QStringLiteral("*-") + QString::fromLatin1(id) + QStringLiteral("-*.zip")},
                       QDir::Files)
            .size();
    };
    const auto logged = [this] {
        Session s;
        return s.openSystem(home + QStringLiteral("system"))
                   ? s.connection()
                         .selectValue(
                             QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'BACKUP' AND "
                                            "value LIKE '%Gesamtbackup ausgeführt%'"),
                             {}, Value(qint64(0)))
                         .toInt()
                   : -1;
    };
    EXPECT_TRUE(start().endsWith(QStringLiteral("(SONNE)")));
    EXPECT_EQ(sets("SONNE"), 1);
    EXPECT_EQ(sets("REGEN"), 1);
    EXPECT_EQ(logged(), 1);
    EXPECT_TRUE(start().endsWith(QStringLiteral("(SONNE)")));
    EXPECT_EQ(sets("REGEN"), 1);
    EXPECT_EQ(logged(), 1);
}

} // namespace

namespace {

// A start after an update of the program brings a client of the older layout up to
// this version before the login opens it, and its children are still there.
TEST_F(ClientLogin, AStartUpgradesAnOlderClientAndItsDataStays)
{
    addGroup(QStringLiteral(""));
    addClient(1, QStringLiteral("SONNE"), QStringLiteral("Kita Sonnenschein"), 1);
    setDefault(1);
    {
        // The client of the older version: its children without the notice date.
        SqliteConnection c;
        ASSERT_TRUE(c.open(home + QStringLiteral("SONNE/DIDI.db")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, mnr) VALUES "
                                          "(1, 'Huber', 'Anna', 1), (2, 'Maier', 'Ben', 1)")));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE kind DROP COLUMN kuendigung")));
    }
    for (const QString &ini : {home + QStringLiteral("diva.ini"), home + QStringLiteral("system/diva.ini")}) {
        xprofile p;
        p.cinifilename = ini;
        ASSERT_TRUE(iniSet(p, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           QStringLiteral("7400-010120")));
    }
    // The group of the older version has no region yet: the update asks for it.
    QString asked;
    whenModalTitled(QStringLiteral("Gebietsversion auswählen"), [&asked](QWidget *w) {
        asked = w->windowTitle();
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QStringList children;
    bool upgraded = false;
    start([&] {
        Session *s = currentSession();
        ASSERT_TRUE(s && s->isOpen());
        for (const ColumnInfo &ci :
             s->connection().tableColumns(QStringLiteral("kind"), QStringLiteral("main")))
            upgraded = upgraded || ci.name.compare(QStringLiteral("kuendigung"), Qt::CaseInsensitive) == 0;
        QueryResult r;
        ASSERT_TRUE(s->connection().query(
            QStringLiteral("SELECT trim(vorname) || ' ' || trim(name) FROM main.kind ORDER BY kindnr"), {},
            r));
        for (const auto &row : r.rows)
            children << row.value(0).toString();
    });
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(children, QStringList({"Anna Huber", "Ben Maier"}));
    Session s;
    ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
    EXPECT_EQ(s.connection().selectValue(QStringLiteral("SELECT trim(dioezese) FROM sys.sysmgr")).toString(),
              QStringLiteral("T"));
    xprofile sys;
    sys.cinifilename = home + QStringLiteral("system/diva.ini");
    EXPECT_EQ(iniGet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr")),
              identity::versionNumber.toString());
}

} // namespace
