// The walk's later steps of the month: the portal client, the serial letter by mail, the
// analysis screens and the move of children between clients. Defined apart from the
// journey's first starts to keep each file to one concern.
#pragma once

#include "support/initestaccess.h"
#include "walk_journey.h"

namespace kita::test::walk {

// The client turns to DivaPlaner: the portal menu's certificate entry opens its form,
// and the child page's portal button reaches DivaPlaner's exchange, which says that
// the child has no link yet.
inline void Journey::divaPlanerClient()
{
    ASSERT_TRUE(put(QStringLiteral("UPDATE %sysman SET portalverf = 'KITAPLANER' WHERE mannr = ?"),
                    {Value(appContext().clientNumber())}));
    ASSERT_TRUE(menuServices().setportal);
    menuServices().setportal(QStringLiteral("KITAPLANER"));
    bool certificate = false;
    whenModalTitled(QStringLiteral("Zertifikat zur Anbindung an DivaPlaner"), [&](QWidget *w) {
        certificate = true;
        clickButton(w, QStringLiteral("cmdSchliessen"));
    });
    programMainMenu()->refresh(programMainMenu()->popup(QStringLiteral("portal")));
    trigger(QStringLiteral("portal"), QStringLiteral("Zertifikat zuordnen"));
    EXPECT_TRUE(certificate) << "Zertifikat zuordnen opened no form";
    QWidget *form =
        openFirstOf(QStringLiteral("Kinder"), QStringLiteral("dsfKinder"), QStringLiteral("frmkind"));
    ASSERT_NE(form, nullptr);
    prompter.expectMessage(QStringLiteral("Zu diesem Kind besteht keine Verknüpfung zum DivaPlaner!"));
    clickButton(control<QWidget>(form, QStringLiteral("emKind")), QStringLiteral("cmdPortal"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    closeEverything();
}

// Where all clients share one database: the month's child, whose voucher a billing run
// has taken, and a second child with an agreement no run has billed yet, both marked in
// the cross-client list and moved to a second client. The billed child stays; the other
// moves with its agreement.
inline void Journey::moveStart()
{
    // The second client comes first: the menu offers the cross-client lists from the
    // next start on.
    login(QStringLiteral("anna"), kPassword);
    qint64 client = 0;
    start([this, &client] {
        client = appContext().clientNumber();
        moveData();
    });
    // The workstation opens its client as before, now that there are two.
    xprofile ws;
    ws.cinifilename = m_home + QStringLiteral("diva.ini");
    ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("DefaultMandant"), Value(client)));
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        moveTheChildren();
        closeEverything();
    });
}

// The serial letter by e-mail as the user sends it: three guardians with addresses,
// found in the guardian list, get "Serienbrief an Adressen (E-Mail oder Druck)" with
// "Per E-Mail senden" through the local TLS mail server (its settings are the walk's),
// first all of them, then the two marked. No window shows a statement.
inline void
Journey::letterStart(const QStringList &addresses,
                     const std::function<QList<int>(const QString &address, int atLeast)> &received)
{
    login(QStringLiteral("anna"), kPassword);
    start([this, addresses, received] {
        walker.catchDesktop(*goApp);
        mailTheGuardians(addresses, received);
        closeEverything();
        modelAndStaffOverview();
        closeEverything();
    });
}

inline void Journey::moveData()
{
    const Value mnr(appContext().clientNumber());
    // The month's run billed Lea's voucher; Paul's agreement takes the same care fee.
    const qint64 fee = m_rows(QStringLiteral("SELECT bartnr FROM %beitrart WHERE bez = 'Betreuungsbeitrag'"))
                           .value(0)
                           .toLongLong();
    ASSERT_GT(fee, 0);
    ASSERT_TRUE(
        insert(QStringLiteral("kind"), {{QStringLiteral("kindnr"), Value(qint64(9020))},
                                        {QStringLiteral("kindid"), Value(qint64(9020))},
                                        {QStringLiteral("name"), Value(QStringLiteral("Sonnenschein"))},
                                        {QStringLiteral("vorname"), Value(QStringLiteral("Paul"))},
                                        {QStringLiteral("fname"), Value(QStringLiteral("Sonnenschein Paul"))},
                                        {QStringLiteral("status"), Value(QStringLiteral("+"))},
                                        {QStringLiteral("aktiv"), Value(true)},
                                        {QStringLiteral("mnr"), mnr},
                                        {QStringLiteral("mbnr"), mnr}}));
    ASSERT_TRUE(insert(QStringLiteral("bbeleg"), {{QStringLiteral("bgnr"), Value(qint64(9021))},
                                                  {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                                  {QStringLiteral("kindnr"), Value(qint64(9020))},
                                                  {QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1))},
                                                  {QStringLiteral("mnr"), mnr}}));
    ASSERT_TRUE(insert(QStringLiteral("bpos"), {{QStringLiteral("bpnr"), Value(qint64(9022))},
                                                {QStringLiteral("parentnr"), Value(qint64(9021))},
                                                {QStringLiteral("bartnr"), Value(fee)},
                                                {QStringLiteral("mnr"), mnr}}));
    ASSERT_TRUE(
        insert(QStringLiteral("sysman"), {{QStringLiteral("mannr"), Value(qint64(9030))},
                                          {QStringLiteral("id"), Value(QStringLiteral("MOND"))},
                                          {QStringLiteral("name"), Value(QStringLiteral("Mond"))},
                                          {QStringLiteral("einrichtng"), Value(QStringLiteral("Kita Mond"))},
                                          {QStringLiteral("ort"), Value(QStringLiteral("Dachau"))}}));
    // A member of the active group, as a client made in the client administration is.
    ASSERT_TRUE(insert(QStringLiteral("sysmgm"), {{QStringLiteral("idnr"), Value(qint64(9030))},
                                                  {QStringLiteral("mannr"), Value(qint64(9030))},
                                                  {QStringLiteral("mangrpnr"), Value(qint64(1))}}));
    // Where the store keeps clients apart, Mond bills its own fee types: the move gives Paul's
    // position Mond's fee type of the same name, as the facility would have set it up there.
    if (appContext().serverMode()) {
        ASSERT_TRUE(insert(QStringLiteral("beitrart"),
                           {{QStringLiteral("bartnr"), Value(qint64(9031))},
                            {QStringLiteral("bez"), Value(QStringLiteral("Betreuungsbeitrag"))},
                            {QStringLiteral("mnr"), Value(qint64(9030))}}));
    }
}

inline void Journey::moveTheChildren()
{
    // The cross-client list is modal: everything happens while it is up.
    whenModalTitled(QStringLiteral("Kinder mandantenübergreifend suchen"), [this](QWidget *list) {
        const qint64 mnr = appContext().clientNumber();
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *slm = list->findChild<xselectlistmodul *>();
        ASSERT_NE(slm, nullptr);
        EXPECT_EQ(slm->lstList->model()->rowCount(), 2);
        slm->lstList->selectAll();
        QApplication::processEvents();
        // The actions' menu: its entry for the move, as the user picks it.
        auto pick = std::make_shared<std::function<void(int)>>();
        *pick = [pick](int tries) {
            QTimer::singleShot(20, [pick, tries] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                    for (QAction *a : menu->actions())
                        if (plain(a->text()) == QStringLiteral("Markierte Kinder auf Mandanten übertragen")) {
                            a->trigger();
                            menu->close();
                            return;
                        }
                if (tries > 0)
                    (*pick)(tries - 1);
            });
        };
        (*pick)(300);
        whenModalTitled(QStringLiteral("Kinder auf Mandant übertragen"), [this](QWidget *form) {
            auto *box = form->findChild<QComboBox *>(QStringLiteral("cboMandant"));
            ASSERT_NE(box, nullptr);
            const int i = box->findText(QStringLiteral("Mond, Dachau"));
            ASSERT_GE(i, 0);
            box->setCurrentIndex(i);
            Q_EMIT box->activated(i);
            prompter.expectMessage(
                QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!\nEin "
                               "Kind konnte nicht übertragen weerden!"));
            clickButton(form, QStringLiteral("cmdUebernehmen"));
        });
        clickButton(list, QStringLiteral("cmdAktionen"));
        QApplication::processEvents();
        // Which moved: Paul with his agreement and its position; the billed child stayed.
        const QStringList clients =
            m_rows(QStringLiteral("SELECT kindnr, mnr FROM %kind WHERE kindnr IN (9020, ") +
                   QString::number(m_kindnr) + QStringLiteral(") ORDER BY kindnr"));
        QStringList said;
        for (const QString &row : clients)
            said << QStringLiteral("Kind %1 (%2) %3")
                        .arg(row.section(u'|', 0, 0),
                             row.startsWith(QStringLiteral("9020|")) ? QStringLiteral("nicht abgerechnet")
                                                                     : QStringLiteral("abgerechnet"),
                             row.section(u'|', 1) == QStringLiteral("9030") ? QStringLiteral("übertragen")
                                                                            : QStringLiteral("geblieben"));
        walker.trace << QStringLiteral(
                            "Liste dsfallekinder › Markierte Kinder auf Mandanten übertragen -> ") +
                            said.join(QStringLiteral(", "));
        EXPECT_EQ(clients,
                  (QStringList{QStringLiteral("%1|%2").arg(m_kindnr).arg(mnr), QStringLiteral("9020|9030")}));
        EXPECT_EQ(m_rows(QStringLiteral("SELECT b.mnr, p.mnr FROM %bbeleg b JOIN %bpos p ON p.parentnr = "
                                        "b.bgnr WHERE b.bgnr = 9021")),
                  QStringList{QStringLiteral("9030|9030")});
        if (appContext().serverMode()) {
            EXPECT_EQ(m_rows(QStringLiteral("SELECT bartnr FROM %bpos WHERE bpnr = 9022")),
                      QStringList{QStringLiteral("9031")});
        }
        list->close();
    });
    trigger(QStringLiteral("gesamt"), QStringLiteral("Alle Kinder"));
}

// The staffing-key overview: "Analysemodell erstellen" opens the model form on a new
// model; its "Fehlzeiten" open the shortfall calendar, whose "Personalübersicht
// ausgeben" writes the staff workbook and hands it to the spreadsheet program.
inline void Journey::modelAndStaffOverview()
{
    formsRegistry().doform(QStringLiteral("frmAsAnalyse"));
    QApplication::processEvents();
    QWidget *overview = openForm(QStringLiteral("frmasanalyse"));
    ASSERT_NE(overview, nullptr);
    // The model of the calendar year shown, today's.
    bool model = false;
    whenModalTitled(QStringLiteral("Analyse bearbeiten (%1)").arg(appContext().today().year()),
                    [this, &model](QWidget *w) {
                        model = true;
                        prompter.expectChoice(QStringLiteral(" speichern?"), QStringLiteral("N"));
                        clickButton(w, QStringLiteral("cmdCancel"));
                    });
    // A new client's year has no child: the new model's data say so.
    prompter
        .expectQuestion(QStringLiteral("Möchten Sie die angezeigte Analyse in ein Analysemodell übertragen?"),
                        true)
        .expectProtocol(QStringLiteral("Informationen zu den ermittelten Daten"))
        .expectMessage(QStringLiteral("Es konnten keine Gemeinden ermittelt werden."));
    clickButton(overview, QStringLiteral("cmdModell"));
    EXPECT_TRUE(model);
    // The shortfall calendar is a dialog of its own.
    // The spreadsheet program is handed the workbook.
    QStringList handed;
    xoffice::setOpener([&handed](const QString &, const QString &file, const QString &) {
        handed << file;
        return true;
    });
    bool calendar = false;
    whenModalTitled(QStringLiteral("Jahresübersicht - Fehlzeiten"), [&](QWidget *w) {
        calendar = true;
        clickButton(w, QStringLiteral("cmdPersonal"));
        clickButton(w, QStringLiteral("cmdClose"));
    });
    clickButton(overview, QStringLiteral("cmdFehlzeiten"));
    xoffice::setOpener({});
    EXPECT_TRUE(calendar);
    EXPECT_EQ(handed.filter(QStringLiteral("personaluebersicht_")).size(), 1)
        << handed.join(u'\n').toStdString();
}

inline void
Journey::mailTheGuardians(const QStringList &addresses,
                          const std::function<QList<int>(const QString &address, int atLeast)> &received)
{
    const Value mnr(appContext().clientNumber());
    ASSERT_TRUE(
        put(QStringLiteral("UPDATE %sysman SET email = 'kita@sonne.example' WHERE mannr = ?"), {mnr}));
    const char *names[][2] = {{"Kranz", "Maria"}, {"Özdemir", "Ayşe"}, {"Weiß", "Jörg"}};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insert(QStringLiteral("adressen"),
                           {{QStringLiteral("adrnr"), Value(qint64(9101 + i))},
                            {QStringLiteral("anrede"), Value(QStringLiteral("Familie"))},
                            {QStringLiteral("name"), Value(QString::fromUtf8(names[i][0]))},
                            {QStringLiteral("vorname"), Value(QString::fromUtf8(names[i][1]))},
                            {QStringLiteral("strasse"), Value(QStringLiteral("Gartenweg 3"))},
                            {QStringLiteral("plz"), Value(QStringLiteral("86150"))},
                            {QStringLiteral("wohnort"), Value(QStringLiteral("Augsburg"))},
                            {QStringLiteral("email"), Value(addresses.at(i))},
                            {QStringLiteral("erzber"), Value(true)},
                            {QStringLiteral("mnr"), mnr}}));
    QStringList shown;
    const auto editor = uiHooks().memoBoxEditor;
    uiHooks().memoBoxEditor = [&shown](const QString &title, QString &text) {
        shown << title + QStringLiteral(": ") + text;
        return false;
    };
    trigger(QStringLiteral("verwaltung"), QStringLiteral("Erziehungsberechtigte"));
    QWidget *list = openForm(QStringLiteral("dsfErzBer"));
    ASSERT_NE(list, nullptr);
    typeInto(list, QStringLiteral("txtCaPlz"), QStringLiteral("86150"));
    clickButton(list, QStringLiteral("cmdSearch"));
    auto *slm = list->findChild<xselectlistmodul *>();
    ASSERT_EQ(slm->lstList->model()->rowCount(), 3);
    const auto mailRun = [&](bool markedOnly) {
        bool printed = false;
        whenModal([&](QWidget *select) {
            auto *pages = control<QTabBar>(select, QStringLiteral("pgfPages"));
            ASSERT_NE(pages, nullptr);
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            const QList<QListWidgetItem *> found =
                reports ? reports->findItems(QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"),
                                             Qt::MatchStartsWith)
                        : QList<QListWidgetItem *>();
            if (found.size() != 1) {
                ADD_FAILURE() << "no serial letter among the letters";
                return clickButton(select, QStringLiteral("cmdCancel"));
            }
            reports->setCurrentItem(found.first());
            whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *print) {
                control<QCheckBox>(print, QStringLiteral("chbSendPerMail"))->setChecked(true);
                control<QCheckBox>(print, QStringLiteral("chbMarkedOnly"))->setChecked(markedOnly);
                printed = true;
                clickButton(print, QStringLiteral("cmdPrint"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        prompter.expectProtocol(QStringLiteral("EMailVersand"));
        clickButton(list, QStringLiteral("cmdDsPrint"));
        QApplication::processEvents();
        EXPECT_TRUE(printed);
    };
    mailRun(false);
    for (int r = 0; r < 3; ++r) {
        const QModelIndex at = slm->lstList->model()->index(r, 0);
        slm->lstList->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        if (slm->currentKey().toInt() != 9103)
            slm->lstList->selectionModel()->select(at,
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    mailRun(true);
    uiHooks().memoBoxEditor = editor;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    // The two marked guardians got two letters, the third one; each a PDF.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received(addresses.at(i), i == 2 ? 1 : 2), QList<int>(i == 2 ? 1 : 2, 1))
            << addresses.at(i).toStdString();
}

} // namespace kita::test::walk
