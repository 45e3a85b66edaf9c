#pragma once

// The serial letter to the guardians of a search as a user reaches it through the
// favourites' arrow "▾" of the guardian list (Verwaltung › Erziehungsberechtigte), with the
// found list in each state a user leaves it in: just found, sorted by a column, a row
// current and none marked, searched a second time, searched with a name typed. In each the
// letter's preview shows a mail to every guardian found and OK mails one to each; no
// marking is needed and "Keine Datensätze ausgewählt" never comes.

#include "reports/hooks.h"
#include "support/smtpsink.h"
#include "walk_journey.h"
#include "walk_mail.h"
#include "walk_yearend.h"

#include <QHeaderView>
#include <QSet>
#include <utility>

namespace kita::test::walk::letters {

// The states of the found list the letter is started from, in the order they are made.
inline const QStringList &listStates()
{
    static const QStringList states{QStringLiteral("gefunden"), QStringLiteral("sortiert"),
                                    QStringLiteral("aktuelle Zeile, keine markiert"),
                                    QStringLiteral("zweite Suche"), QStringLiteral("Suche mit Name")};
    return states;
}

// The four guardians' addresses of the mail fixture; the user's name makes them the user's own.
inline QStringList guardianAddresses(const QString &user)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i)
        out << SmtpSink::address(QStringLiteral("brief.%1.%2").arg(user.toLower()).arg(i));
    return out;
}

// At the main window: the four guardians of the postal code written into the client's table
// (where it is kept: locally or on the server), the letter made a favourite, then the letter mailed
// from each state of the list. previews gets per state the addresses the preview showed a
// mail to.
inline void guardianLetterInEveryState(ScriptedPrompter &prompter, const QStringList &addresses,
                                       qint64 firstKey, const QString &postcode, QList<QStringList> &previews)
{
    const Value mnr(appContext().clientNumber());
    ASSERT_TRUE(month::exec(QStringLiteral("UPDATE %sysman SET email = 'kita@sonne.example' WHERE mannr = ") +
                            QString::number(mnr.toInt())));
    ASSERT_TRUE(month::exec(QStringLiteral("UPDATE %auswert SET status = 'F' WHERE id = '0150'")));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(month::insert(QStringLiteral("adressen"),
                                  {{QStringLiteral("adrnr"), Value(firstKey + i)},
                                   {QStringLiteral("anrede"), Value(QStringLiteral("Familie"))},
                                   {QStringLiteral("name"), Value(QStringLiteral("Briefmann%1").arg(i + 1))},
                                   {QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                                   {QStringLiteral("strasse"), Value(QStringLiteral("Gartenweg 3"))},
                                   {QStringLiteral("plz"), Value(postcode)},
                                   {QStringLiteral("wohnort"), Value(QStringLiteral("Augsburg"))},
                                   {QStringLiteral("email"), Value(addresses.at(i))},
                                   {QStringLiteral("erzber"), Value(true)},
                                   {QStringLiteral("mnr"), mnr}}));
    ReportsHooks &hooks = reportsHooks();
    const auto preview = hooks.preview;
    const auto mailPreview = hooks.mailPreview;
    const auto editor = uiHooks().memoBoxEditor;
    QStringList shownMails, shownSql;
    int documents = 0;
    hooks.preview = [&documents](const ReportDocument &, const QString &, const QString &) { ++documents; };
    // The preview shows each guardian's mail before it would go; the user passes each.
    hooks.mailPreview = [&shownMails](const QString &to, const QString &, const QString &, const QString &) {
        shownMails << to;
        return 0;
    };
    uiHooks().memoBoxEditor = [&shownSql](const QString &title, QString &text) {
        shownSql << title + QStringLiteral(": ") + text;
        return false;
    };
    const auto restore = [&] {
        hooks.preview = preview;
        hooks.mailPreview = mailPreview;
        uiHooks().memoBoxEditor = editor;
    };

    QMenu *menu = programMainMenu()->popup(QStringLiteral("verwaltung"));
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions())
        if (a->text().remove(u'&') == QStringLiteral("Erziehungsberechtigte"))
            a->trigger();
    QApplication::processEvents();
    QWidget *list = openForm(QStringLiteral("dsfErzBer"));
    ASSERT_NE(list, nullptr);
    auto *slm = list->findChild<xselectlistmodul *>();
    ASSERT_NE(slm, nullptr);
    auto *arrow = list->findChild<QPushButton *>(QStringLiteral("cmdDsPrintFavorit"));
    ASSERT_NE(arrow, nullptr);
    const auto search = [&] {
        clickButton(list, QStringLiteral("cmdSearch"));
        QApplication::processEvents();
        ASSERT_EQ(slm->lstList->model()->rowCount(), 4);
    };
    const auto letter = [&](const QString &state) {
        for (const char *button : {"cmdPreview", "cmdPrint"}) {
            const bool print = QByteArray(button) == "cmdPrint";
            shownMails.clear();
            bool dialog = false;
            prompter.expectMenu(QString(), QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"));
            whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *w) {
                control<QCheckBox>(w, QStringLiteral("chbSendPerMail"))->setChecked(true);
                EXPECT_FALSE(control<QCheckBox>(w, QStringLiteral("chbMarkedOnly"))->isChecked())
                    << state.toStdString();
                dialog = true;
                clickButton(w, QString::fromLatin1(button));
            });
            // The preview's run tells what it would send as the mailing does what it sent.
            prompter.expectProtocol(QStringLiteral("EMailVersand"));
            ASSERT_TRUE(arrow->isVisible() && arrow->isEnabled()) << state.toStdString();
            QTest::mouseClick(arrow, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(dialog) << state.toStdString() << ": " << button;
            if (!print)
                previews << shownMails;
        }
    };
    typeInto(list, QStringLiteral("txtCaPlz"), postcode);
    search();
    if (::testing::Test::HasFatalFailure())
        return restore();
    letter(listStates().at(0));
    // Sorted by the first column that sorts, a click on its heading.
    QHeaderView *heading = slm->lstList->horizontalHeader();
    QTest::mouseClick(
        heading->viewport(), Qt::LeftButton, {},
        QPoint(heading->sectionViewportPosition(0) + heading->sectionSize(0) / 2, heading->height() / 2));
    QApplication::processEvents();
    letter(listStates().at(1));
    // A row current, none marked.
    slm->lstList->clearSelection();
    slm->lstList->selectionModel()->setCurrentIndex(slm->lstList->model()->index(2, 0),
                                                    QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    EXPECT_TRUE(slm->markedKeys().isEmpty());
    letter(listStates().at(2));
    search();
    if (!::testing::Test::HasFatalFailure())
        letter(listStates().at(3));
    typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("Briefmann"));
    search();
    if (!::testing::Test::HasFatalFailure())
        letter(listStates().at(4));
    restore();
    EXPECT_TRUE(shownSql.isEmpty()) << shownSql.join(u'\n').toStdString();
    EXPECT_GE(documents, previews.size());
}

// What the guardians received and the prompts said: per state of the list the preview
// showed a mail to each of the four and OK mailed each one letter (a PDF).
inline void expectEveryStateMailedEachGuardian(const ScriptedPrompter &prompter, const QStringList &addresses,
                                               const QList<QStringList> &previews)
{
    for (const QString &t : prompter.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("Keine Datensätze ausgewählt"))) << t.toStdString();
    ASSERT_EQ(previews.size(), listStates().size());
    for (qsizetype i = 0; i < previews.size(); ++i)
        EXPECT_EQ(QSet<QString>(previews.at(i).begin(), previews.at(i).end()),
                  QSet<QString>(addresses.begin(), addresses.end()))
            << listStates().at(i).toStdString();
    const int states = int(listStates().size());
    for (const QString &a : addresses) {
        const QList<ReceivedMail> got = receivedMails(a, states);
        EXPECT_EQ(got.size(), states) << a.toStdString();
        for (const ReceivedMail &m : got) {
            ASSERT_EQ(m.attachments.size(), 1) << a.toStdString();
            EXPECT_TRUE(m.attachments.first().data.startsWith("%PDF"));
        }
    }
}

// After the administrator's start: the mail server set, then as the facility's user and as the
// system administrator, each with guardians of their own, the letter mailed from each state
// of the list and what the guardians received checked.
inline void eachUserMailsTheGuardiansOfASearch(const QString &home, Journey &journey)
{
    mailToTheFixture(home);
    const std::pair<QString, QString> users[] = {{QStringLiteral("anna"), kPassword},
                                                 {QStringLiteral("SYSADMIN"), kAdminPassword}};
    qint64 key = 9301;
    int postcode = 86191;
    for (const auto &[user, password] : users) {
        SCOPED_TRACE(user.toStdString());
        const QStringList addresses = guardianAddresses(user);
        QList<QStringList> previews;
        if (user == u"SYSADMIN")
            expectTheAdministratorsRegion(journey.prompter);
        yearend::startAs(home, journey, user, password, [&] {
            guardianLetterInEveryState(journey.prompter, addresses, key, QString::number(postcode), previews);
        });
        expectEveryStateMailedEachGuardian(journey.prompter, addresses, previews);
        key += 10;
        ++postcode;
    }
}

// The letter from the guardian list just as a search without criteria finds it, with no
// favourite set: "▾" offers the report selection (page "Briefe"), then the print dialog
// with "Per E-Mail senden". Between the two dialogs the main window comes to the front
// again, as a window manager hands it back when the first dialog closes; the list searches
// again on the front, and the letter still goes to each guardian found.
inline void theListAsFoundGetsTheLetter(ScriptedPrompter &prompter, const QStringList &addresses,
                                        qint64 firstKey)
{
    const Value mnr(appContext().clientNumber());
    ASSERT_TRUE(month::exec(QStringLiteral("UPDATE %sysman SET email = 'kita@sonne.example' WHERE mannr = ") +
                            QString::number(mnr.toInt())));
    // The guardians the walk made before are found too; one without an address would be
    // printed instead, so each gets one of the mail server's.
    const QStringList before =
        month::rows(QStringLiteral("SELECT adrnr, email FROM %adressen WHERE erzber <> 0 AND mnr = ") +
                    QString::number(mnr.toInt()));
    for (const QString &row : before) {
        const QString key = row.section(u'|', 0, 0);
        const QString set = QStringLiteral("UPDATE %adressen SET email = '") +
                            SmtpSink::address(QStringLiteral("vorher.") + key) +
                            QStringLiteral("' WHERE adrnr = ") + key;
        ASSERT_TRUE(!row.section(u'|', 1).isEmpty() || month::exec(set));
    }
    const int found = int(before.size() + addresses.size());
    const char *names[] = {"Łukasiewicz", "Şahin", "Kővári"};
    for (int i = 0; i < int(addresses.size()); ++i)
        ASSERT_TRUE(month::insert(QStringLiteral("adressen"),
                                  {{QStringLiteral("adrnr"), Value(firstKey + i)},
                                   {QStringLiteral("anrede"), Value(QStringLiteral("Familie"))},
                                   {QStringLiteral("name"), Value(QString::fromUtf8(names[i % 3]))},
                                   {QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                                   {QStringLiteral("plz"), Value(QStringLiteral("86150"))},
                                   {QStringLiteral("wohnort"), Value(QStringLiteral("Augsburg"))},
                                   {QStringLiteral("email"), Value(addresses.at(i))},
                                   {QStringLiteral("erzber"), Value(true)},
                                   {QStringLiteral("mnr"), mnr}}));
    QMenu *menu = programMainMenu()->popup(QStringLiteral("verwaltung"));
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions())
        if (a->text().remove(u'&') == QStringLiteral("Erziehungsberechtigte"))
            a->trigger();
    QApplication::processEvents();
    QWidget *list = openForm(QStringLiteral("dsfErzBer"));
    ASSERT_NE(list, nullptr);
    auto *slm = list->findChild<xselectlistmodul *>();
    ASSERT_NE(slm, nullptr);
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
    QApplication::processEvents();
    ASSERT_EQ(slm->lstList->model()->rowCount(), found);
    bool dialog = false;
    whenModal([&](QWidget *select) {
        auto *pages = control<QTabBar>(select, QStringLiteral("pgfPages"));
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i).remove(u'&').trimmed() == QStringLiteral("Briefe"))
                QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center());
        auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
        ASSERT_NE(reports, nullptr);
        const QList<QListWidgetItem *> found = reports->findItems(
            QStringLiteral("Serienbrief an Adressen (E-Mail oder Druck)"), Qt::MatchStartsWith);
        if (found.size() != 1) {
            ADD_FAILURE() << listTexts(reports).join(u'|').toStdString();
            return clickButton(select, QStringLiteral("cmdCancel"));
        }
        reports->setCurrentItem(found.first());
        whenModalTitled(QStringLiteral("Drucken"), [&](QWidget *print) {
            MainWindow::instance()->activateWindow();
            QApplication::processEvents();
            print->activateWindow();
            QApplication::processEvents();
            control<QCheckBox>(print, QStringLiteral("chbSendPerMail"))->setChecked(true);
            dialog = true;
            clickButton(print, QStringLiteral("cmdPrint"));
        });
        clickButton(select, QStringLiteral("cmdPrint"));
    });
    prompter.expectProtocol(QStringLiteral("EMailVersand"));
    auto *arrow = list->findChild<QPushButton *>(QStringLiteral("cmdDsPrintFavorit"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->isVisible() && arrow->isEnabled());
    QTest::mouseClick(arrow, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialog);
}

// After the administrator's start, with the mail server set: as the facility's user and as
// the system administrator the letter from the list as found; each guardian gets one mail
// with the letter and no selection fails.
inline void eachUserMailsTheListAsFound(const QString &home, Journey &journey)
{
    mailToTheFixture(home);
    const std::pair<QString, QString> users[] = {{QStringLiteral("anna"), kPassword},
                                                 {QStringLiteral("SYSADMIN"), kAdminPassword}};
    qint64 key = 9401;
    QStringList all;
    for (const auto &[user, password] : users) {
        SCOPED_TRACE(user.toStdString());
        for (int i = 1; i <= 2; ++i)
            all << SmtpSink::address(QStringLiteral("gefunden.%1.%2").arg(user.toLower()).arg(i));
        const qsizetype before = journey.prompter.texts().size();
        if (user == u"SYSADMIN")
            expectTheAdministratorsRegion(journey.prompter);
        yearend::startAs(home, journey, user, password, [&] {
            theListAsFoundGetsTheLetter(journey.prompter, all.mid(all.size() - 2), key);
        });
        const QStringList told = journey.prompter.texts().mid(before);
        for (const QString &t : told) {
            EXPECT_FALSE(t.contains(QStringLiteral("fehlgeschlagen"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("Keine Datensätze ausgewählt"))) << t.toStdString();
        }
        key += 10;
    }
    // The administrator's search finds the user's guardians too: they get a second letter.
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(pdfMails(all.at(i), i < 2 ? 2 : 1), QList<int>(i < 2 ? 2 : 1, 1))
            << all.at(i).toStdString();
}

} // namespace kita::test::walk::letters
