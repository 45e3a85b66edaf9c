#pragma once

// A new user's road through the real program, in this process and offscreen: the first
// start of a fresh installation (administrator password, first user, first client, a
// group and a child), then the second start as the user comes back the next day (login,
// the child and the group opened, changed and saved, every entry of the program walked),
// then a start as the system administrator (the administration menu and the prompt, the
// bank directory read as the start offers it), and the user's month (the mother's account on
// her page, a fee type and a schema through their forms, the agreement in the child's fee
// page, the mandate run, the month collected as SEPA direct debits through the
// fee-collection assistant, less the subsidy, and a payment seen in the open items and the
// journal).

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "children/childbos.h"
#include "children/forms/kindform.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/forms/agreement.h"
#include "fees/forms/payerbands.h"
#include "io/listexport.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/forms/mainmenu.h"
#include "support/atmainwindow.h"
#include "support/feemonth.h"
#include "support/storyclock.h"
#include "support/widgets.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"
#include "walk_walker.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test::walk {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");
// The first start offers the empty bank directory's import; the walk declines it, and the
// administrator's start, which offers it again, takes it.
const QString kBankDirectoryOffer = QStringLiteral("Das Bankleitzahlenverzeichnis ist leer");

// A new installation below root as a walk starts from it: a desktop runtime folder of its
// own and the installation prepared as the program's first start finds it (empty when it
// could not be made).
inline QString walkInstallation(const QString &root)
{
    const QString runtime = root + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    return prepareInstallation(root + QStringLiteral("/inst"));
}

// The client group of the administrator's session, chosen where the start asks for it (on an
// SQL server): the base group, the one group of the region typed.
inline void chooseTheAdministratorsGroup()
{
    ifModalTitled(
        QStringLiteral("Mandantengruppe auswählen"),
        [](QWidget *w) {
            auto *list = control<QTreeWidget>(w, QStringLiteral("lstGruppen"));
            EXPECT_EQ(list->topLevelItemCount(), 1);
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
}

// The system administrator types the region at each interactive login; the walk's first
// start chose the first region version, Tornhal ("T").
inline void expectTheAdministratorsRegion(ScriptedPrompter &prompter)
{
    prompter.expectInput(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QStringLiteral("t"));
    chooseTheAdministratorsGroup();
}

// The region version, chosen from its names (the first of them), where the start asks for it:
// a start that knows the region already goes on without the question.
inline void chooseTheRegion()
{
    ifModalTitled(
        QStringLiteral("Gebietsversion auswählen"),
        [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }, 20000);
}

// The registered form of that name, its window.
inline QWidget *openForm(const QString &name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w);
            f && f->cname.compare(name, Qt::CaseInsensitive) == 0 && f->isVisible())
            return f;
    return nullptr;
}

// Rows of the open client's data, read through the program's session (its tables: on
// the server in server mode).
using RowReader = std::function<QStringList(const QString &sql)>;

class Journey
{
public:
    Journey(QString home, RowReader rows) : m_home(std::move(home)), m_rows(std::move(rows)) {}
    ~Journey() = default;
    Journey(const Journey &) = delete;
    Journey &operator=(const Journey &) = delete;

    ScriptedPrompter prompter;
    Walker walker;

    // The story's day, whatever the machine's date: the installation is set up on the first
    // of December 2026 (its shipped subsidy set starts with the school year 2026/27, the open
    // items look back to 1 January 2025 and so show the October 2025 billed here, the yearly
    // statistics are for 2026), and each start of the program comes a day later.
    QDateTime day = QDateTime(QDate(2026, 12, 1), QTime(8, 0));

    // The clock of the next start of the program, a day after the last one.
    std::function<QDateTime()> nextStartsClock()
    {
        const QDateTime at = m_started ? day.addDays(1) : day;
        m_started = true;
        day = at;
        return storyClock(at);
    }

    // The first start: administrator password, first user, first client; at the main
    // window a group through its record form and a child with her mother through the
    // intake assistant.
    void firstStart()
    {
        whenModal([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Administratorpasswort festlegen"));
            typeInto(w, QStringLiteral("txtPasswort"), kAdminPassword);
            typeInto(w, QStringLiteral("txtBestaetigung"), kAdminPassword);
            whenModal([](QWidget *nu) {
                EXPECT_EQ(nu->windowTitle(), QStringLiteral("Programmbenutzer registrieren"));
                typeInto(nu, QStringLiteral("txtUserName"), QStringLiteral("anna"));
                typeInto(nu, QStringLiteral("txtName"), QStringLiteral("Anna Beispiel"));
                typeInto(nu, QStringLiteral("txtNewPW"), kPassword);
                typeInto(nu, QStringLiteral("txtConfirmPW"), kPassword);
                whenModal([](QWidget *confirm) {
                    clickButton(confirm, QStringLiteral("Benutzerdaten übernehmen"));
                });
                clickButton(nu, QStringLiteral("cmdOK"));
            });
            clickButton(w, QStringLiteral("cmdOK"));
        });
        whenModalTitled(
            QStringLiteral("Mandant hinzufügen"),
            [](QWidget *w) {
                typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
                typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
                typeInto(w, QStringLiteral("txtId"), QStringLiteral("SONNE"));
                typeInto(w, QStringLiteral("txtOrt"), QStringLiteral("Passau"));
                clickButton(w, QStringLiteral("cmdOK"));
            },
            1500);
        chooseTheRegion();
        prompter.expectChoice(kBankDirectoryOffer, QStringLiteral("S"));
        start([this] {
            formsRegistry().doform(QStringLiteral("demgruppe"), {Value(QStringLiteral("~NEW~"))});
            QApplication::processEvents();
            QWidget *group = openForm(QStringLiteral("demgruppe"));
            ASSERT_NE(group, nullptr);
            typeInto(group, QStringLiteral("txtBez"), QStringLiteral("Bären"));
            clickButton(group, QStringLiteral("cmdOK"));
            QApplication::processEvents();

            takeInTheChild();
            EXPECT_EQ(m_rows(QStringLiteral("SELECT bez FROM %gruppe")),
                      QStringList{QStringLiteral("Bären")});
            EXPECT_EQ(m_rows(QStringLiteral("SELECT name, vorname FROM %kind")),
                      QStringList{QStringLiteral("Sonnenschein|Lea")});
            // The facility exchanges with a parent-app portal, so that the walk reaches
            // the portal's menu from the second start on.
            Connection *clients = tableConnection(QStringLiteral("sysman"));
            ASSERT_NE(clients, nullptr);
            ASSERT_TRUE(clients->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                                          QStringLiteral(" SET portalverf = ?"),
                                      {Value(QStringLiteral("WEBKITA"))}));
        });
    }

    // The second start: the user logs in; the child and the group open from their lists,
    // a value of each is changed and saved; then every entry is walked.
    void secondStart()
    {
        login(QStringLiteral("anna"), kPassword);
        start([this] {
            editChild();
            editGroup();
            walker.catchDesktop(*goApp);
            walker.shots.insert(QStringLiteral("Menü Extras › Benutzerverwaltung"),
                                QStringLiteral("walk_benutzerverwaltung"));
            addListAnswers();
            walker.walkMenu({QStringLiteral("Menü Datei › Programm beenden")}, menuSteps());
            Step newChild;
            newChild.creates = true;
            walker.walkToolbar({{QStringLiteral("Leiste Neues Kind"), newChild}});
            quitFromTheMenu();
        });
    }

    // The system administrator: what only the administrator sees, and the prompt. The
    // installation keeps its base group: the administrator works in it, chosen on an SQL
    // server among the groups of the region typed, as on a local installation.
    void administratorStart(const std::function<void(ScriptedPrompter &)> &expect)
    {
        login(QStringLiteral("SYSADMIN"), kAdminPassword);
        expectTheAdministratorsRegion(prompter);
        expect(prompter);
        prompter.expectChoice(kBankDirectoryOffer, QStringLiteral("E"))
            .expectMessage(QStringLiteral(" Banken importiert!"));
        start([this] {
            walker.catchDesktop(*goApp);
            walker.walkMenu({QStringLiteral("Menü Datei › Programm beenden")}, menuSteps());
            walkPrompt();
        });
    }

    // The user's month once the administrator has read the bank directory: the mother's
    // account typed on her page, the care fee and a schema with the subsidy set up in
    // their forms, the child's agreement made in her fee page on that schema's template,
    // the payer's mandate made by the mandate run, October collected through the
    // fee-collection assistant into a SEPA file of the fee less the subsidy, and the
    // billed month paid in part in the open items, seen there when searched again and in
    // the fee journal.
    void monthStart()
    {
        login(QStringLiteral("anna"), kPassword);
        start([this] {
            monthData();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            m_month.agreeFees();
            ASSERT_GT(m_month.agreement, 0);
            makeTheMandate();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            const QString folder = m_home + QStringLiteral("lastschriften");
            ASSERT_TRUE(QDir().mkpath(folder));
            m_month.collectMonth(folder);
            closeEverything();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            payInTheOpenItems();
            closeEverything();
            divaPlanerClient();
        });
    }

    // The client turns to DivaPlaner: the portal menu's certificate entry opens its form,
    // and the child page's portal button reaches DivaPlaner's exchange, which says that
    // the child has no link yet.
    void divaPlanerClient();
    // Where all clients share one database: the month's child, whose voucher a billing run
    // has taken, and a second child with an agreement no run has billed yet, both marked in
    // the cross-client list and moved to a second client. The billed child stays; the other
    // moves with its agreement.
    void moveStart();
    // The serial letter by e-mail as the user sends it: three guardians with addresses,
    // found in the guardian list, get "Serienbrief an Adressen (E-Mail oder Druck)" with
    // "Per E-Mail senden" through the local TLS mail server (its settings are the walk's),
    // first all of them, then the two marked. No window shows a statement.
    void letterStart(const QStringList &addresses,
                     const std::function<QList<int>(const QString &address, int atLeast)> &received);
    // The month's screens: two children through every step of the intake assistant, the
    // second by "Ein weiteres Kind aufnehmen", and an inner form closed over its list; the
    // two debited in the month's SEPA file as the assistant left their agreements; then the
    // next start, with the main window inside the screen.
    void screensStart();
    void billTheTwoChildren();
    void mainWindowInsideTheScreen();

private:
    void takeInTwoChildren();
    void closeAnInnerForm();
    void moveData();
    void moveTheChildren();
    // The staffing-key overview: "Analysemodell erstellen" opens the model form on a new
    // model; its "Fehlzeiten" open the shortfall calendar, whose "Personalübersicht
    // ausgeben" writes the staff workbook and hands it to the spreadsheet program.
    void modelAndStaffOverview();
    void mailTheGuardians(const QStringList &addresses,
                          const std::function<QList<int>(const QString &address, int atLeast)> &received);

    // A statement on the table where it is kept ("%table" names it), with its values.
    static bool put(const QString &sql, const Params &params = {})
    {
        const auto [c, text] = month::resolve(sql);
        const bool ok = c->exec(text, params);
        EXPECT_TRUE(ok) << text.toStdString() << ": " << c->lastError().toStdString();
        return ok;
    }
    // A row with the columns not given at their empty values (a server table takes no row
    // without them).
    static bool insert(const QString &table, const QHash<QString, Value> &values)
    {
        return month::insert(table, values);
    }
    static void trigger(const QString &popup, const QString &caption)
    {
        QMenu *menu = programMainMenu()->popup(popup);
        ASSERT_NE(menu, nullptr) << popup.toStdString();
        for (QAction *a : menu->actions())
            if (plain(a->text()) == caption) {
                a->trigger();
                QApplication::processEvents();
                return;
            }
        FAIL() << "no entry " << caption.toStdString();
    }

    // Verwaltung › Kinder, "Neu": Lea and her mother through the intake assistant; the
    // child is admitted by her admission date, no status is picked.
    void takeInTheChild()
    {
        trigger(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        clickButton(list, QStringLiteral("cmdNew"));
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        month::typeLeaAndHerMother(ass, false);
        clickButton(ass, QStringLiteral("cmdFertig")); // the mother saved, the last step
        clickButton(ass, QStringLiteral("cmdFertig")); // "Beenden"
        QApplication::processEvents();
        EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
        EXPECT_EQ(m_rows(QStringLiteral("SELECT fname, gebdatum, aufndat, status FROM %kind")),
                  QStringList{QStringLiteral("SONNENSCHEIN LEA|2021-03-12|2025-09-01|+")});
        EXPECT_EQ(m_rows(QStringLiteral("SELECT a.name, a.vorname FROM %erzber e JOIN %adressen a ON "
                                        "a.adrnr = e.adrnr")),
                  QStringList{QStringLiteral("Kranz|Ayşe")});
        closeEverything();
    }

    // What the month needs beyond the walk: the client's creditor id, the mother's
    // account, the subsidy's rate of the school year billed, and the care fee in a schema
    // whose template takes the subsidy off it.
    void monthData()
    {
        m_kindnr = m_rows(QStringLiteral("SELECT kindnr FROM %kind")).value(0).toLongLong();
        ASSERT_GT(m_kindnr, 0);
        m_month.kindnr = m_kindnr;
        const Value mnr(appContext().clientNumber());
        ASSERT_TRUE(put(QStringLiteral("UPDATE %sysman SET sepaglid = 'DE98ZZZ09999999999', smandfrmt = "
                                       "'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = ?"),
                        {mnr}));
        giveTheMotherHerAccount();
        ASSERT_GT(m_month.mother, 0);
        m_month.rateTheSubsidy();
        // The child has no booking: the fee is the same in every category.
        m_month.setUpFeeType(QStringLiteral("150,00"), QString());
        m_month.setUpFeeSchema();
        ASSERT_GT(m_month.vorlage, 0);
        closeEverything();
    }

    // The child record on her mother's page: the IBAN typed, the bank and its BIC come
    // from the bank directory the administrator read.
    void giveTheMotherHerAccount()
    {
        const QStringList link = m_rows(QStringLiteral("SELECT idnr, adrnr FROM %erzber WHERE kindnr = ") +
                                        QString::number(m_kindnr));
        ASSERT_EQ(link.size(), 1);
        m_month.mother = link.first().section(u'|', 1).toLongLong();
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(m_kindnr)});
        QApplication::processEvents();
        auto *form = qobject_cast<frmkind *>(openForm(QStringLiteral("frmkind")));
        ASSERT_NE(form, nullptr);
        const QString node = QStringLiteral("e") + link.first().section(u'|', 0, 0);
        bool found = false;
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == node) {
                found = true;
                form->oleTreeKind->scrollToItem(*it);
                QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  form->oleTreeKind->visualItemRect(*it).center());
            }
        ASSERT_TRUE(found) << node.toStdString();
        QApplication::processEvents();
        auto *bank = control<xbanktextbox>(control<QWidget>(form, QStringLiteral("emerzber")),
                                           QStringLiteral("cntBank"));
        ASSERT_NE(bank, nullptr);
        typeInto(bank->txtIBAN, QStringLiteral("DE89 3704 0044 0532 0130 00"));
        clickButton(form, QStringLiteral("cmdSave"));
        const QStringList account =
            m_rows(QStringLiteral("SELECT iban, bic, bankname FROM %adressen WHERE adrnr = ") +
                   QString::number(m_month.mother));
        ASSERT_EQ(account.size(), 1);
        EXPECT_TRUE(account.first().startsWith(QStringLiteral("DE89370400440532013000|COBADEFFXXX|")))
            << account.first().toStdString();
        EXPECT_FALSE(account.first().section(u'|', 2).isEmpty()) << "the bank's name comes from its code";
        closeEverything();
    }

    // Extras › Zahlungsverkehr › SEPA Mandate automatisch generieren: the mother's mandate,
    // checked against the bank directory the administrator read.
    void makeTheMandate()
    {
        whenModalTitled(QStringLiteral("SEPA-Lastschriftmandate erzeugen"), [](QWidget *w) {
            typeInto(w, QStringLiteral("txtStichtag"), QStringLiteral("01.09.2025"));
            clickButton(w, QStringLiteral("cmdErzeugen"));
        });
        prompter.expectProtocol(QStringLiteral("creamand"));
        trigger(QStringLiteral("zahlverk"), QStringLiteral("SEPA Mandate automatisch generieren"));
        const QStringList made = m_rows(QStringLiteral("SELECT smnr, adrnr, iban, gueltig FROM %smandat"));
        ASSERT_EQ(made.size(), 1) << prompter.messages().join(u'\n').toStdString();
        EXPECT_EQ(made.first().section(u'|', 1),
                  QString::number(m_month.mother) + QStringLiteral("|DE89370400440532013000|1"));
        m_month.mandate = made.first().section(u'|', 0, 0).toLongLong();
        EXPECT_EQ(m_rows(QStringLiteral("SELECT bzsmnr FROM %bbeleg WHERE bzsmnr > 0")),
                  QStringList{QString::number(m_month.mandate)});
        closeEverything();
    }

    // October as the run billed it, the fee and the subsidy, 30.00 of the 50.00 due paid
    // in the open items: searched again they show it, and the journal lists the billed
    // positions, the fee and the subsidy.
    void payInTheOpenItems()
    {
        trigger(QStringLiteral("extras"), QStringLiteral("Offene Posten"));
        QWidget *op = openForm(QStringLiteral("dsfOffenePosten"));
        ASSERT_NE(op, nullptr);
        auto *list = control<QTableWidget>(op, QStringLiteral("lstOP"));
        const auto cells = [list] {
            QStringList out;
            for (int r = 0; r < list->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < list->columnCount(); ++c)
                    row << (list->item(r, c) ? list->item(r, c)->text() : QString());
                out << row.join(u'|');
            }
            return out;
        };
        // The month, the child, the fee type, the payer, then amount, paid and open.
        EXPECT_EQ(cells(), (QStringList{QStringLiteral("2025|10|SONNENSCHEIN LEA|Betreuungsbeitrag|"
                                                       "Betreuungsbeitrag|Kranz Ayşe|150,00|0,00|150,00"),
                                        QStringLiteral("2025|10|SONNENSCHEIN LEA|Beitragszuschuss|"
                                                       "Beitragszuschuss|Kranz Ayşe|-100,00|0,00|-100,00")}))
            << cells().join(u'\n').toStdString();
        whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [this](QWidget *dialog) {
            prompter.expectQuestion(QStringLiteral("30,00 EUR"), true);
            typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("30"));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
            clickButton(dialog, QStringLiteral("Speichern"));
        });
        list->selectRow(0);
        clickButton(op, QStringLiteral("Zahl. Eingang"));
        clickButton(op, QStringLiteral("Suchen"));
        // The subsidy settles 100.00 of the fee, the payment 30.00 more: 20.00 stay open.
        EXPECT_EQ(cells(), QStringList{QStringLiteral("2025|10|SONNENSCHEIN LEA|Betreuungsbeitrag|"
                                                      "Betreuungsbeitrag|Kranz Ayşe|150,00|130,00|20,00")})
            << cells().join(u'\n').toStdString();
        closeEverything();

        trigger(QStringLiteral("extras"), QStringLiteral("Beitragsjournal"));
        QWidget *journal = openForm(QStringLiteral("dsfBeitragsjournal"));
        ASSERT_NE(journal, nullptr);
        auto *area = control<QComboBox>(journal, QStringLiteral("cboSuchbereich"));
        ASSERT_NE(area, nullptr);
        area->setCurrentIndex(area->findText(QStringLiteral("Abgerechnete Positionen")));
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(journal, QStringLiteral("cmdSearch"));
        auto *rows = journal->findChild<QTableView *>();
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->model()->rowCount(), 2) << prompter.messages().join(u'\n').toStdString();
        closeEverything();
    }

    void start(std::function<void()> act)
    {
        ProgramRoot root(true);
        root.clock = nextStartsClock();
        ScopedPrompter scoped(&prompter);
        bool reached = false;
        // A window that refuses to close would keep the program running.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            for (ManagedForm *f : formsRegistry().openForms())
                f->release();
            QCoreApplication::exit(0);
        });
        atTheMainWindow([&] {
            act();
            reached = true;
            watchdog.start(5000);
        });
        EXPECT_EQ(root.run(m_home, QString(), QString()), 0);
        endModalStep();
        EXPECT_TRUE(reached) << "the main window never showed";
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << "\npending: " << prompter.pending().join(u'\n').toStdString()
                                          << "\nall: " << prompter.texts().join(u'\n').toStdString();
        currentUser() = xuser();
    }

    void login(const QString &name, const QString &password)
    {
        whenModal([name, password](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
            typeInto(w, QStringLiteral("txtName"), name);
            typeInto(w, QStringLiteral("txtPasswort"), password, After::Stay);
            clickButton(w, QStringLiteral("cmdOK"));
        });
    }

    // Opens the list through its menu bar, shows every entry and opens the first.
    QWidget *openFirstOf(const QString &bar, const QString &list, const QString &record)
    {
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (plain(a->text()) == bar)
                a->trigger();
        QApplication::processEvents();
        QWidget *w = openForm(list);
        EXPECT_NE(w, nullptr) << list.toStdString();
        if (!w)
            return nullptr;
        // Every entry, whatever the search area: the child list's first area does not
        // search on the server yet (the walk lists it).
        auto *slm = w->findChild<xselectlistmodul *>();
        if (auto *tabs = w->findChild<QTabBar *>(QStringLiteral("smTabs")))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).startsWith(QStringLiteral("Alle"))) {
                    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"),
                                            true);
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                }
        if (!slm || slm->lstList->model()->rowCount() == 0) {
            if (!prompter.pending().isEmpty()) {
                ADD_FAILURE() << "the search area did not search: "
                              << prompter.pending().join(u'\n').toStdString();
                return nullptr;
            }
            prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
            clickButton(w, QStringLiteral("cmdSearch"));
        }
        EXPECT_TRUE(slm && slm->lstList->model()->rowCount() == 1);
        if (!slm || slm->lstList->model()->rowCount() == 0)
            return nullptr;
        doubleClickRow(slm->lstList, 0);
        QApplication::processEvents();
        QWidget *form = openForm(record);
        EXPECT_NE(form, nullptr) << record.toStdString();
        return form;
    }

    // Ends the step: a window it waited for and never met fails it here.
    void closeEverything()
    {
        endModalStep();
        formsRegistry().closeallforms();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void editChild()
    {
        auto *form = qobject_cast<frmkind *>(
            openFirstOf(QStringLiteral("Kinder"), QStringLiteral("dsfKinder"), QStringLiteral("frmkind")));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(renderPng(form, QStringLiteral("walk_child_second_start")));
        ASSERT_GT(form->oleTreeKind->topLevelItemCount(), 0);
        const QString heading = form->oleTreeKind->topLevelItem(0)->text(0);
        EXPECT_TRUE(heading.startsWith(QStringLiteral("Kind: SONNENSCHEIN LEA (12.03.2021, ")))
            << heading.toStdString();
        QWidget *page = control<QWidget>(form, QStringLiteral("emKind"));
        typeInto(control<QWidget>(page, QStringLiteral("txtTelefon")), QStringLiteral("0851 4711"));
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_EQ(m_rows(QStringLiteral("SELECT telefon FROM %kind")),
                  QStringList{QStringLiteral("0851 4711")});
        closeEverything();
    }

    void editGroup()
    {
        QWidget *form =
            openFirstOf(QStringLiteral("Gruppen"), QStringLiteral("dsfGruppen"), QStringLiteral("demgruppe"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(renderPng(form, QStringLiteral("walk_group_second_start")));
        typeInto(form, QStringLiteral("txtBez"), QStringLiteral("Bärengruppe"));
        clickButton(form, QStringLiteral("cmdOK"));
        EXPECT_EQ(m_rows(QStringLiteral("SELECT bez FROM %gruppe")),
                  QStringList{QStringLiteral("Bärengruppe")});
        closeEverything();
    }

    // The list buttons that ask first get the answer that cancels them; the search is
    // let through to show the entries.
    void addListAnswers()
    {
        Step search;
        search.script = [](ScriptedPrompter &sp) {
            sp.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        };
        walker.m_listSteps.insert(QStringLiteral("cmdSearch"), search);
        walker.m_listSteps.insert(QStringLiteral("cmdFind"), search);
        // The function list searches this Didi year's validity without asking.
        Step functions;
        functions.ran = [] { return true; };
        walker.m_listSteps.insert(QStringLiteral("dsfmabfun/cmdSearch"), functions);
        // The appointment list searches this Didi year without asking.
        walker.m_listSteps.insert(QStringLiteral("dsftermine/cmdSearch"), functions);
        // The task list opened for the due tasks searches with its due switch ticked.
        walker.m_listSteps.insert(QStringLiteral("sysdsftasks/cmdSearch"), functions);
        walker.m_listSteps.insert(QStringLiteral("sysdsftasks/cmdFind"), functions);
        // The portal messages opened from the menu search with their open-only switch ticked.
        walker.m_listSteps.insert(QStringLiteral("dsfportalm/cmdSearch"), functions);
        // The merge of duplicates first says how it works.
        Step duplicates;
        duplicates.script = [](ScriptedPrompter &sp) {
            sp.expectMessage(QStringLiteral("Mit dieser Funktion können Sie doppelt eingegebene Adressen"));
        };
        walker.m_listSteps.insert(QStringLiteral("cmdDuplikate"), duplicates);
        // The actions of the marked entries: the menu is dismissed.
        Step actions;
        actions.script = [](ScriptedPrompter &sp) { sp.expectMenu(QString(), QString()); };
        walker.m_listSteps.insert(QStringLiteral("cmdAktionen"), actions);
        walker.m_listSteps.insert(QStringLiteral("cmdAktionenMenu"), actions);
        walker.m_listSteps.insert(QStringLiteral("cmdUebersichtOpt"), actions);
        Step create;
        create.creates = true;
        walker.m_listSteps.insert(QStringLiteral("cmdNew"), create);
        // Activating a user's client group asks first: "Nein".
        Step activateUser;
        activateUser.script = [](ScriptedPrompter &sp) {
            sp.expectQuestion(
                QStringLiteral("Wollen Sie die Mandantengruppe des gewählten Benutzers aktivieren?"), false);
        };
        walker.m_listSteps.insert(QStringLiteral("cmdAktivieren"), activateUser);
        // Activating the chosen client group (the base group) asks first: "Nein".
        Step activateGroup;
        activateGroup.script = [](ScriptedPrompter &sp) {
            sp.expectQuestion(QStringLiteral("Wollen Sie die gewählte Mandantengruppe aktivieren?"), false);
        };
        walker.m_listSteps.insert(QStringLiteral("dsfsysmgr/cmdAktivieren"), activateGroup);
        // Activating a client group wants one chosen.
        Step activate;
        activate.script = [](ScriptedPrompter &sp) {
            sp.expectMessage(
                QStringLiteral("Bitte wählen Sie die Mandantengruppe aus, die Sie aktivieren wollen"));
        };
        walker.m_emptyListSteps.insert(QStringLiteral("cmdAktivieren"), activate);
        // Turning the only fee schema into a template is refused: no other takes it.
        Step toTemplate;
        toTemplate.script = [](ScriptedPrompter &sp) {
            sp.expectMessage(QStringLiteral("Es ist nur ein Schema vorhanden."));
        };
        walker.m_listSteps.insert(QStringLiteral("cmdVorlage"), toTemplate);
        Step del;
        del.script = [](ScriptedPrompter &sp) { sp.expectQuestion(QString(), false); };
        walker.m_listSteps.insert(QStringLiteral("cmdDsDelete"), del);
    }

    // Bars that act on the field in front or on open windows: their work is checked on a
    // field of the test's own.
    QHash<QString, Step> menuSteps();

    // Programm beenden, last: the main loop ends.
    void quitFromTheMenu()
    {
        QAction *quit = nullptr;
        for (QAction *a : programMainMenu()->popup(QStringLiteral("datei"))->actions())
            if (plain(a->text()) == u"Programm beenden")
                quit = a;
        ASSERT_NE(quit, nullptr);
        // The bar asks the application to quit; the main loop then ends.
        struct QuitSeen : QObject
        {
            bool seen = false;
            bool eventFilter(QObject *, QEvent *e) override
            {
                seen = seen || e->type() == QEvent::Quit;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        Step s;
        s.path = QStringLiteral("Menü Datei › Programm beenden");
        s.act = [quit] { quit->trigger(); };
        s.ran = [&watch] { return watch.seen; };
        walker.run(s);
        qApp->removeEventFilter(&watch);
    }

    // The administrator prompt: each entry of its actions and tools menus, the reserved
    // words and a call of a registered operation.
    void walkPrompt();

    QString m_home;
    RowReader m_rows;
    bool m_started = false;
    qint64 m_kindnr = 0;
    // The month's steps the walk shares with the facility's month.
    month::MonthSteps m_month{prompter};
    // Owned by the main window of the start that made them.
    QPointer<QLineEdit> m_probe;
    QPointer<QMdiSubWindow> m_probeWindow;
    QHash<QString, Step> m_promptSteps;
};

} // namespace kita::test::walk
