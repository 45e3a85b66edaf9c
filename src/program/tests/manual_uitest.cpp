// The manual the program ships, as the build makes it beside the program: every menu path
// it names is one of the main menu, every message it quotes and every caption it names
// stands in the code, every picture it shows was drawn, the help window finds pages by
// their index words and turns back and forward, the PDF holds every chapter on the page its
// contents name.

#include "app/xapplication.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "manualtool/manualpictures.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/helpwindow.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/manual.h"
#include "program/menu/menudef.h"
#include "program/tests/builtmanual.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/virtualscreen.h"
#include "support/widgets.h"
#include "ui/forms/desktopopen.h"
#include "ui/forms/mainwindow.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita {
namespace {

QString plain(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The pages as the build placed them, by file name.
QMap<QString, QString> pages()
{
    QMap<QString, QString> out;
    for (const QFileInfo &f : QDir(builtManual()).entryInfoList({QStringLiteral("*.html")}, QDir::Files))
        out.insert(f.fileName(), readText(f.absoluteFilePath()));
    return out;
}

// The texts the pages mark as menu paths, captions, window titles or quoted messages.
QStringList marked(const QString &html, const QString &kind)
{
    static const QRegularExpression span(QStringLiteral("<span class=\"([a-z]+)\">(.*?)</span>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto it = span.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == kind)
            out << plain(m.captured(2));
    }
    return out;
}

// The program's source text with string literals that a line break splits joined again.
const QString &codeText()
{
    static const QString text = [] {
        QString all;
        static const QRegularExpression split(QStringLiteral("\"\\s*\\n\\s*\""));
        QDirIterator it(QStringLiteral(KITA_SOURCE_DIR "/src"),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(QStringLiteral("/tests/")))
                continue;
            all += readText(file).replace(split, QString()) + u'\n';
        }
        return all;
    }();
    return text;
}

// Every path of the menu definition, as the program shows it: "Menü Extras › Optionen ...".
QSet<QString> menuPaths()
{
    const MenuDefinition d = mainMenuDefinition();
    QSet<QString> out;
    std::function<void(const QString &, const QString &)> walk = [&](const QString &at, const QString &name) {
        const MenuPopup *p = d.popup(name);
        if (!p)
            return;
        for (const MenuItem &item : p->items) {
            if (item.isSeparator() || item.caption.isEmpty())
                continue;
            const QString here = at + QStringLiteral(" › ") + plainCaption(item.caption);
            out.insert(here);
            if (item.action.kind == MenuAction::Popup)
                walk(here, item.action.target);
        }
    };
    for (const MenuPad &pad : d.pads)
        walk(QStringLiteral("Menü ") + plainCaption(pad.caption), pad.popup);
    return out;
}

QString poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// After an outage the program goes on by itself: the chapter tells staff so, and what became
// of a run the outage cut, never to end the program.
TEST(Manual, TheServerChapterSaysTheProgramReconnectsByItselfAndARunCutIsRunAgain)
{
    const QString chapter = plain(readText(builtManual() + QStringLiteral("/sqlserver.html")));
    EXPECT_TRUE(chapter.contains(
        QStringLiteral("stellt das Programm sie bei der nächsten Aktion von selbst wieder her")));
    EXPECT_TRUE(chapter.contains(QStringLiteral("versucht es bei der nächsten Aktion erneut")));
    EXPECT_TRUE(
        chapter.contains(QStringLiteral("wird nicht gespeichert, sondern vollständig zurückgenommen")));
    EXPECT_TRUE(chapter.contains(QStringLiteral("führen den Lauf einfach noch einmal aus")));
    EXPECT_FALSE(chapter.contains(QStringLiteral("beenden Sie das Programm"), Qt::CaseInsensitive));
    EXPECT_FALSE(chapter.contains(QStringLiteral("starten Sie es neu")));
}

// A letter of the child list is mailed only with an e-mail text: the chapter says that the
// shipped ones have none, how the administrator gives a print format one, and how the choice
// is kept.
TEST(Manual, TheCorrespondenceChapterSaysHowAPrintFormatGetsAnEmailText)
{
    const QString chapter = plain(readText(builtManual() + QStringLiteral("/briefe.html")));
    for (const char *said :
         {"sind einfache Briefe: sie werden nur gedruckt",
          "Einen E-Mail-Text bekommt ein Druckformat beim Administrator", "Berichte bearbeiten",
          "Serienbrief mit Mail-Versand", "Mail-und Archivoptionen", "Muster der Nachricht",
          "Mail-TemplateID", "sagt das Fenster Drucken an seiner Stelle, warum",
          "die Wahl behält der Brief, wenn Sie Einstellungen speichern drücken"})
        EXPECT_TRUE(chapter.contains(QString::fromUtf8(said))) << said;
}

TEST(Manual, EveryChapterOfTheContentsIsAPageWithIndexWords)
{
    ManualBook book;
    QString error;
    ASSERT_TRUE(book.read(builtManual() + QStringLiteral("/help_toc.html"), &error)) << error.toStdString();
    EXPECT_EQ(book.title, QStringLiteral("Velnar-DIDI Handbuch"));
    EXPECT_GE(book.pages.size(), 22);
    for (const ManualPage &p : book.pages) {
        EXPECT_FALSE(p.keywords.isEmpty()) << p.file.toStdString();
        // The page's heading is its title in the contents.
        EXPECT_TRUE(readText(book.pagePath(int(&p - book.pages.data())))
                        .contains(QStringLiteral("<h1>") + p.title.toHtmlEscaped() + QStringLiteral("</h1>")))
            << p.file.toStdString();
    }
    // Every page of the folder is in the contents.
    for (const QString &file : pages().keys()) {
        if (file == u"help_toc.html")
            continue;
        EXPECT_TRUE(std::any_of(book.pages.begin(), book.pages.end(), [&file](const ManualPage &p) {
            return p.file == file;
        })) << file.toStdString();
    }
}

TEST(Manual, EveryMenuPathItNamesIsOneOfTheMainMenu)
{
    const QSet<QString> paths = menuPaths();
    ASSERT_TRUE(paths.contains(QStringLiteral("Menü Hilfe › Online-Hilfe im Browser...")));
    ASSERT_TRUE(paths.contains(QStringLiteral("Menü Extras › Zahlungsverkehr › SEPA-Zahlungsverkehr")));
    int named = 0;
    static const QRegularExpression anyPath(QStringLiteral("Menü [^ ›]+( [^ ›]+)? › "));
    const QMap<QString, QString> all = pages();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QStringList menus = marked(it.value(), QStringLiteral("menue"));
        for (const QString &m : menus) {
            ++named;
            EXPECT_TRUE(paths.contains(m)) << it.key().toStdString() << ": " << m.toStdString();
        }
        // No path in the running text that escapes the check.
        EXPECT_EQ(plain(it.value()).count(anyPath), menus.size()) << it.key().toStdString();
    }
    EXPECT_GT(named, 80);
}

// The bars of the started program's menu bar as its user gets them: every path with
// whether it can be chosen ("Menü Datei › Datensicherung" -> true).
QHash<QString, bool> builtMenuPaths()
{
    const auto shown = [](QString text) {
        text = text.section(u'\t', 0, 0);
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        return text.trimmed();
    };
    QHash<QString, bool> out;
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &at) {
        // The skip conditions and changing captions, as opening the popup applies them.
        Q_EMIT menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || shown(a->text()).isEmpty())
                continue;
            const QString here = at + QStringLiteral(" › ") + shown(a->text());
            out.insert(here, a->isEnabled());
            if (a->menu())
                walk(a->menu(), here);
        }
        Q_EMIT menu->aboutToHide();
    };
    for (QAction *pad : MainWindow::instance()->menuBar()->actions())
        if (pad->menu() && pad->isVisible())
            walk(pad->menu(), QStringLiteral("Menü ") + shown(pad->text()));
    return out;
}

// The sentence around each menu path of the pages (the paragraph or list item that names it)
// and the page's heading.
struct NamedPath
{
    QString page;
    QString path;
    QString sentence;
    QString heading;
};

QList<NamedPath> namedPaths()
{
    static const QRegularExpression block(QStringLiteral("<(p|li)\\b[^>]*>(.*?)</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression h1(QStringLiteral("<h1>(.*?)</h1>"));
    QList<NamedPath> out;
    const QMap<QString, QString> all = pages();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QString heading = plain(h1.match(it.value()).captured(1));
        for (auto b = block.globalMatch(it.value()); b.hasNext();) {
            const QString html = b.next().captured(2);
            for (const QString &m : marked(html, QStringLiteral("menue")))
                out << NamedPath{it.key(), m, plain(html), heading};
        }
    }
    return out;
}

// A fresh installation as its first start leaves it (administrator password, first user,
// first client, region), then started as the facility's user, as the system administrator
// and, once it has a second client, as the user again: every path the manual names is one
// of the menus these get. A path that the new installation's user cannot choose says in its
// sentence what it needs: the administrator (or its page is the administrator's), or the
// setting or state that switches it on.
TEST(Manual, EveryMenuPathItNamesIsInTheMenuANewInstallationShowsOrSaysWhatItNeeds)
{
    const QString adminPassword = QStringLiteral("Sonne#2026x");
    const QString userPassword = QStringLiteral("Kita!Mond25");
    const QString bankOffer = QStringLiteral("Das Bankleitzahlenverzeichnis ist leer");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const auto startAndRead = [&](ScriptedPrompter &sp) {
        QHash<QString, bool> read;
        {
            ProgramRoot root(true);
            ScopedPrompter use(&sp);
            test::atTheMainWindow([&read] { read = builtMenuPaths(); });
            EXPECT_EQ(root.run(home, QString(), QString()), 0);
        }
        EXPECT_TRUE(sp.satisfied()) << sp.unexpected().join(u'\n').toStdString()
                                    << "\npending: " << sp.pending().join(u'\n').toStdString();
        currentUser() = xuser();
        return read;
    };
    const auto login = [](const QString &name, const QString &password) {
        test::whenModal([name, password](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
            test::typeInto(w, QStringLiteral("txtName"), name);
            test::typeInto(w, QStringLiteral("txtPasswort"), password, test::After::Stay);
            test::clickButton(w, QStringLiteral("cmdOK"));
        });
    };

    // The first start ends at the main window of its first user.
    test::answerFirstStartDialogs(adminPassword, userPassword);
    test::whenModalTitled(
        QStringLiteral("Mandant hinzufügen"),
        [](QWidget *w) {
            test::typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
            test::typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
            test::typeInto(w, QStringLiteral("txtId"), QStringLiteral("SONNE"));
            test::clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    test::whenModalTitled(
        QStringLiteral("Gebietsversion auswählen"),
        [](QWidget *w) { test::clickButton(w, QStringLiteral("cmdOK")); }, 1500);
    // The windows of the first start, in the order they come.
    struct Windows : QObject
    {
        QStringList titles;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if ((e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange) && w && w->isWindow() &&
                w->isModal() && !w->windowTitle().isEmpty() && !titles.contains(w->windowTitle()))
                titles << w->windowTitle();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    ScriptedPrompter first;
    first.expectChoice(bankOffer, QStringLiteral("S"));
    const QHash<QString, bool> user = startAndRead(first);
    qApp->removeEventFilter(&watch);
    const QStringList &windows = watch.titles;
    ASSERT_FALSE(::testing::Test::HasFailure());
    // The chapter on the first start names them in that order.
    {
        static const QRegularExpression item(QStringLiteral("<li>.*?(<span class=\"fenster\">|<b>)(.*?)</"));
        const QString html = readText(builtManual() + QStringLiteral("/erster_start.html"));
        QStringList named;
        for (auto it = item.globalMatch(
                 html.section(QStringLiteral("<ol>"), 1).section(QStringLiteral("</ol>"), 0, 0));
             it.hasNext();)
            named << plain(it.next().captured(2));
        // Windows inside a step (the confirmation of the user's data) are the step's.
        QStringList steps;
        for (const QString &w : std::as_const(windows))
            if (named.contains(w))
                steps << w;
        EXPECT_EQ(named.join(u'|').toStdString(), steps.join(u'|').toStdString())
            << windows.join(u'|').toStdString();
        EXPECT_GE(named.size(), 4);
    }
    ASSERT_TRUE(user.contains(QStringLiteral("Menü Verwaltung › Kinder")));

    login(QStringLiteral("SYSADMIN"), adminPassword);
    ScriptedPrompter second;
    second.expectInput(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QStringLiteral("T"))
        .expectChoice(bankOffer, QStringLiteral("S"));
    const QHash<QString, bool> admin = startAndRead(second);
    ASSERT_TRUE(admin.contains(QStringLiteral("Menü Administration › Befehlszeile")));

    // The server chapter's second step, as the administrator takes it: the prompt's
    // "setmssqlparams", the database and login typed, a right click on the script's button.
    // The chapter names the file the program reports, in the system folder, and the section
    // both clicks store the window's entries in.
    {
        login(QStringLiteral("SYSADMIN"), adminPassword);
        ScriptedPrompter script;
        script.expectInput(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QStringLiteral("T"))
            .expectChoice(bankOffer, QStringLiteral("S"))
            .expectMessage(QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei"));
        bool formSeen = false;
        test::whenModalTitled(
            QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC"),
            [&formSeen](QWidget *w) {
                formSeen = true;
                test::typeInto(w, QStringLiteral("txtDatabase"), QStringLiteral("kita"), test::After::Stay);
                test::typeInto(w, QStringLiteral("txtUser"), QStringLiteral("kita"), test::After::Stay);
                QWidget *button = w->findChild<QWidget *>(QStringLiteral("cmdScript"));
                ASSERT_NE(button, nullptr);
                QContextMenuEvent rc(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     button->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(button, &rc);
                QApplication::processEvents();
                w->close();
            },
            3000);
        {
            ProgramRoot root(true);
            ScopedPrompter use(&script);
            test::atTheMainWindow([] {
                QMenu *adminMenu = programMainMenu()->popup(QStringLiteral("popadmin"));
                ASSERT_NE(adminMenu, nullptr);
                for (QAction *a : adminMenu->actions())
                    if (a->text().remove(u'&') == u"Befehlszeile")
                        a->trigger();
                QApplication::processEvents();
                QLineEdit *line = nullptr;
                for (QWidget *w : QApplication::allWidgets())
                    if (w->objectName() == u"txtBefehl" && w->isVisible())
                        line = qobject_cast<QLineEdit *>(w);
                ASSERT_NE(line, nullptr);
                line->setText(QStringLiteral("setmssqlparams"));
                test::press(line, Qt::Key_Return);
                QApplication::processEvents();
            });
            EXPECT_EQ(root.run(home, QString(), QString()), 0);
        }
        currentUser() = xuser();
        EXPECT_TRUE(formSeen);
        EXPECT_TRUE(script.satisfied()) << script.unexpected().join(u'\n').toStdString()
                                        << "\npending: " << script.pending().join(u'\n').toStdString();
        const QString chapter = plain(readText(builtManual() + QStringLiteral("/sqlserver.html")));
        const QString file = QStringLiteral("velnarkita-mysql-migration.sql");
        QString told;
        for (const QString &t : script.texts())
            if (t.contains(QStringLiteral("Migrations-Skript")))
                told = t;
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(home + QStringLiteral("system/") + file)))
            << told.toStdString();
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("system/") + file));
        EXPECT_TRUE(chapter.contains(file + QStringLiteral(" im Systemordner der Installation")));
        EXPECT_FALSE(chapter.contains(QStringLiteral("Ordner der Mandantengruppe")));
        const QString ini = readText(home + QStringLiteral("system/diva.ini"));
        EXPECT_TRUE(ini.contains(QStringLiteral("[MSSQL-ODBC-Connection]"))) << ini.toStdString();
        EXPECT_TRUE(chapter.contains(QStringLiteral("im Abschnitt [MSSQL-ODBC-Connection]")));
        // The first workstation's own entry names its own program folder, the shared one.
        QSettings ws(home + QStringLiteral("diva.ini"), QSettings::IniFormat);
        EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(
                      ws.value(QStringLiteral("Allgemein/NetzwerkPfad")).toString())),
                  QDir::cleanPath(home));
        EXPECT_TRUE(chapter.contains(QStringLiteral("Am ersten Arbeitsplatz hat der erste Start dort dessen "
                                                    "eigenes Programmverzeichnis eingetragen")));
        // Each administrator login asks for the region, as the chapter says.
        EXPECT_TRUE(
            chapter.contains(QStringLiteral("Bei jeder Anmeldung als Administrator fragt das Programm")));
    }

    // A second client of the installation, as the client administration makes it.
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(data_create_db(home + QStringLiteral("MOND")));
        ASSERT_TRUE(
            s.connection().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name) "
                                               "VALUES (2, 'MOND', 'Kita Mond', 'Kindergarten Mond')")));
        // A member of the active group, the base group of the installation.
        ASSERT_TRUE(
            s.connection().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) SELECT "
                                               "coalesce(max(idnr), 0) + 1000, 2, 1 FROM sys.sysmgm")));
    }
    login(QStringLiteral("anna"), userPassword);
    test::whenModalTitled(
        QStringLiteral("Mandant auswählen"),
        [](QWidget *w) { test::clickButton(w, QStringLiteral("cmdOK")); }, 1500);
    ScriptedPrompter third;
    const QHash<QString, bool> twoClients = startAndRead(third);
    ASSERT_FALSE(twoClients.isEmpty());
    // Each client in a database of its own, as a local installation keeps them: no totals
    // over the clients, however many there are.
    EXPECT_TRUE(twoClients.value(QStringLiteral("Menü Datei › Mandant wechseln")));
    EXPECT_FALSE(twoClients.contains(QStringLiteral("Menü Gesamt › Alle Kinder")));

    // What the sentence of a path names when the new installation's user cannot choose it:
    // the setting that switches it on, or the state it needs.
    const struct
    {
        const char *path;
        const char *condition;
    } needs[] = {
        {"Menü Extras › MFF - Differenzförderungsantrag", "DifferenzFoerderung=1"},
        {"Menü Verwaltung › Essensbuchungen", "Essen=ON"},
        {"Menü Verwaltung › Stammdaten › Essensarten", "Essen=ON"},
        {"Menü Administration › Vertragsvorlagen bearbeiten", "Ordner vorlagen"},
        {"Menü Extras › E-Mail senden ...", "Mailserver"},
        {"Menü Extras › E-Mail-Journal", "Mailserver"},
        {"Menü Extras › Belegjournal", "ExportRechnungen=1"},
        {"Menü Datei › Portal", "Portal gewählt"},
        {"Menü Datei › Drucken", "Liste"},
        {"Menü Gesamt › Alle Kinder", "gemeinsamen Datenbank"},
        {"Menü Gesamt › Alle Buchungen", "gemeinsamen Datenbank"},
        {"Menü Gesamt › Alle Beitragsvereinbarungen", "gemeinsamen Datenbank"},
    };
    const QSet<QString> defined = menuPaths();
    QHash<QString, QString> conditionOf;
    for (const auto &c : needs) {
        const QString path = QString::fromUtf8(c.path);
        conditionOf.insert(path, QString::fromUtf8(c.condition));
        // Each is a bar of the program that the new installation's user cannot choose.
        EXPECT_TRUE(defined.contains(path)) << c.path;
        EXPECT_FALSE(user.value(path) || twoClients.value(path)) << c.path;
    }
    int named = 0;
    for (const NamedPath &n : namedPaths()) {
        ++named;
        const std::string where = n.page.toStdString() + ": " + n.path.toStdString();
        if (user.value(n.path))
            continue;
        if (conditionOf.contains(n.path)) {
            EXPECT_TRUE(n.sentence.contains(conditionOf.value(n.path), Qt::CaseInsensitive))
                << where << " needs " << conditionOf.value(n.path).toStdString() << ": "
                << n.sentence.toStdString();
        } else if (admin.value(n.path)) {
            EXPECT_TRUE(n.sentence.contains(QStringLiteral("Administrator")) ||
                        n.heading.contains(QStringLiteral("Administrator")))
                << where << " needs the administrator: " << n.sentence.toStdString();
        } else {
            ADD_FAILURE() << where << " is not in the menu of a new installation"
                          << (user.contains(n.path) ? " (shown, but it cannot be chosen)" : "");
        }
    }
    EXPECT_GT(named, 80);
}

TEST(Manual, EveryMessageItQuotesAndEveryCaptionItNamesStandsInTheCode)
{
    const QString &code = codeText();
    QString captions = code;
    captions.remove(u'&').remove(QStringLiteral("\\\\<"));
    int quoted = 0;
    const QMap<QString, QString> all = pages();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // A message with a part the program fills in ("…") stands in the code around it.
        for (const QString &m : marked(it.value(), QStringLiteral("meldung"))) {
            ++quoted;
            for (const QString &part : m.split(QStringLiteral("…"), Qt::SkipEmptyParts))
                if (part.trimmed().size() > 3) {
                    EXPECT_TRUE(code.contains(part)) << it.key().toStdString() << ": " << part.toStdString();
                }
        }
        // A caption stands as a literal of its own or as one button of a list ("A;x|B;y").
        QStringList named = marked(it.value(), QStringLiteral("knopf"));
        named << marked(it.value(), QStringLiteral("fenster"));
        for (const QString &c : std::as_const(named)) {
            const QRegularExpression literal(QStringLiteral("[\"|]") + QRegularExpression::escape(c) +
                                             QStringLiteral("[\";|]"));
            EXPECT_TRUE(captions.contains(literal)) << it.key().toStdString() << ": " << c.toStdString();
        }
    }
    EXPECT_GT(quoted, 40);
}

TEST(Manual, EveryPictureItShowsWasDrawnFromTheProgram)
{
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    int shown = 0;
    const QMap<QString, QString> all = pages();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        for (auto m = img.globalMatch(it.value()); m.hasNext();) {
            const QString file = QDir(builtManual()).filePath(m.next().captured(1));
            ++shown;
            const QImage picture(file);
            EXPECT_FALSE(picture.isNull()) << it.key().toStdString() << ": " << file.toStdString();
        }
    EXPECT_GE(shown, 10);
    // A list drawn in the main window on a laptop's screen.
    const QImage list(builtManual() + QStringLiteral("/bilder/dsfkinder.png"));
    EXPECT_GT(list.width(), 1300);
    EXPECT_LE(list.width(), 1366);
    EXPECT_LE(list.height(), 768);
}

// Each picture is drawn on a fresh form: drawn in the pages' order after a list left its
// "3 Beitragsarten gefunden." in the status bar before each form, and again the other way
// round without, every picture shows the same status bar, and no box shows the temporary
// folder the pictures are drawn on.
TEST(Manual, EveryPictureIsDrawnOnAFreshForm)
{
    const QStringList wanted =
        manualpictures::picturesOf(QStringLiteral(KITA_SOURCE_DIR "/resources/help/manual"));
    ASSERT_GE(wanted.size(), 10);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    QStringList backwards = wanted;
    std::reverse(backwards.begin(), backwards.end());
    const QString left = QStringLiteral("3 Beitragsarten gefunden. (0,0 sek.)");
    QString leftShown;
    QList<manualpictures::Drawn> forth;
    QList<manualpictures::Drawn> back;
    {
        SilentPrompter silent;
        ProgramRoot root(true);
        ScopedPrompter scoped(&silent);
        test::atTheMainWindow([&] {
            forth = manualpictures::drawForms(wanted, dir.path(), home, {}, [&] {
                // What a list with its search in the status bar leaves behind.
                setStatusBarText(left);
                leftShown = MainWindow::instance()->statusNotice();
            });
            back = manualpictures::drawForms(backwards, dir.path(), home);
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_EQ(leftShown, left);
    ASSERT_EQ(forth.size(), wanted.size());
    ASSERT_EQ(back.size(), wanted.size());
    // The seconds a list's search took may differ between two draws.
    static const QRegularExpression seconds(QStringLiteral("\\s*\\([0-9]+,[0-9] sek\\.\\)"));
    const auto status = [](const manualpictures::Drawn &d) {
        return QString(d.status).remove(seconds).trimmed();
    };
    const QString native = QDir::toNativeSeparators(home);
    for (int n = 0; n < wanted.size(); ++n) {
        const manualpictures::Drawn &a = forth.at(n);
        const manualpictures::Drawn &b = back.at(wanted.size() - 1 - n);
        ASSERT_EQ(a.picture, b.picture);
        EXPECT_TRUE(a.saved && b.saved) << a.picture.toStdString();
        EXPECT_EQ(status(a).toStdString(), status(b).toStdString()) << a.picture.toStdString();
        for (const QString &box : a.boxes + b.boxes)
            EXPECT_FALSE(box.contains(home) || box.contains(native))
                << a.picture.toStdString() << ": " << box.toStdString();
    }
}

TEST(Manual, TheHelpWindowFindsPagesByTheirIndexWordsAndTurnsBackAndForward)
{
    ASSERT_TRUE(HelpWindow::showManual(builtManual() + QStringLiteral("/help_toc.html")));
    HelpWindow *w = HelpWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    auto *contents = w->findChild<QListWidget *>(QStringLiteral("lstInhalt"));
    ASSERT_NE(contents, nullptr);
    EXPECT_GE(contents->count(), 22);
    auto *term = w->findChild<QLineEdit *>(QStringLiteral("txtStichwort"));
    auto *hits = w->findChild<QListWidget *>(QStringLiteral("lstTreffer"));
    ASSERT_TRUE(term && hits);
    const struct
    {
        const char *word;
        const char *page;
        const char *file;
    } cases[] = {
        {"SEPA", "SEPA-Mandate und SEPA-Dateien", "sepa.html"},
        {"KiBiG.web", "Staatliche Förderung und die KiBiG.web-Datei", "foerderung.html"},
        {"Datensicherung", "Datensicherung und Wiederherstellung", "datensicherung.html"},
        {"schlüsseldatei", "Erster Start und weitere Arbeitsplätze", "erster_start.html"},
    };
    QStringList opened;
    for (const auto &c : cases) {
        term->setText(QString::fromUtf8(c.word));
        QTest::keyClick(term, Qt::Key_Return);
        QStringList shown;
        for (int i = 0; i < hits->count(); ++i)
            shown << hits->item(i)->text();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.page)))
            << c.word << ": " << shown.join(u'|').toStdString();
        // The first hit opens.
        EXPECT_EQ(w->browser()->source().fileName(), QString::fromUtf8(c.file)) << c.word;
        opened << w->browser()->source().fileName();
    }
    term->clear();
    QTest::keyClicks(term, QStringLiteral("Quantenphysik"));
    QTest::keyClick(term, Qt::Key_Return);
    EXPECT_TRUE(w->hits().isEmpty());
    ASSERT_EQ(hits->count(), 1);
    EXPECT_EQ(hits->item(0)->text(), QStringLiteral("Zu diesem Stichwort wurde nichts gefunden."));

    // Back to the page before the last, forward again.
    auto *back = w->findChild<QToolButton *>(QStringLiteral("cmdZurueck"));
    auto *forward = w->findChild<QToolButton *>(QStringLiteral("cmdVorwaerts"));
    ASSERT_TRUE(back && forward);
    const QString last = w->browser()->source().fileName();
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_NE(w->browser()->source().fileName(), last);
    EXPECT_EQ(w->browser()->source().fileName(), opened.at(opened.size() - 2));
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(w->browser()->source().fileName(), last);
    // A word of the program the fee page uses in its text, not in its index words.
    term->clear();
    QTest::keyClicks(term, QStringLiteral("Beitragszuschuss"));
    QTest::keyClick(term, Qt::Key_Return);
    EXPECT_TRUE(
        w->hits().contains(QStringLiteral("Beitragsarten, Beitragsschemen und Beitragsvereinbarungen")))
        << w->hits().join(u'|').toStdString();
    // A chapter of the contents opens its page.
    contents->setCurrentRow(0);
    Q_EMIT contents->itemActivated(contents->item(0));
    EXPECT_EQ(w->browser()->source().fileName(), QStringLiteral("erster_start.html"));
    EXPECT_TRUE(test::renderPng(w, QStringLiteral("manual_helpwindow")));
    w->close();
    QApplication::processEvents();
    // Escape closes the window, from the search box as from the page.
    for (const char *from : {"txtStichwort", "txtSeite"}) {
        ASSERT_TRUE(HelpWindow::showManual(builtManual() + QStringLiteral("/help_toc.html")));
        QPointer<HelpWindow> shown = HelpWindow::instance();
        ASSERT_NE(shown, nullptr);
        QApplication::setActiveWindow(shown);
        auto *box = shown->findChild<QWidget *>(QString::fromLatin1(from));
        ASSERT_NE(box, nullptr) << from;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(shown.isNull() || !shown->isVisible()) << from;
    }
}

TEST(Manual, ThePdfHoldsEveryChapterOnThePageItsContentsName)
{
    const QString pdf = builtHelp() + QStringLiteral("/Handbuch-VelnarDIVA7.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ManualBook book;
    ASSERT_TRUE(book.read(builtManual() + QStringLiteral("/help_toc.html")));
    const QString all = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.contains(QStringLiteral("Inhalt")));
    // The contents page: "n title … page" for each chapter.
    const QString contents = poppler(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"),
                                      QStringLiteral("-l"), QStringLiteral("2"), pdf, QStringLiteral("-")});
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+) (.+?)\\s{2,}(\\d+)\\s*$"),
                                        QRegularExpression::MultilineOption);
    QMap<QString, int> pageOf;
    for (auto it = row.globalMatch(contents); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pageOf.insert(m.captured(2).simplified(), m.captured(3).toInt());
    }
    int last = 2;
    for (const ManualPage &p : book.pages) {
        EXPECT_TRUE(all.contains(p.title)) << p.title.toStdString();
        ASSERT_TRUE(pageOf.contains(p.title)) << p.title.toStdString() << "\n" << contents.toStdString();
        const int at = pageOf.value(p.title);
        EXPECT_GT(at, last) << p.title.toStdString();
        last = at;
        const QString n = QString::number(at);
        const QString there =
            poppler(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
                .simplified();
        EXPECT_TRUE(there.startsWith(p.title)) << p.title.toStdString() << " on page " << at;
        EXPECT_TRUE(there.contains(QStringLiteral("Seite %1 von").arg(at))) << at;
    }
    const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Velnar-DIDI Handbuch"))) << info.toStdString();

    // The text of the file, as a reader copies or searches it, holds each line once: the
    // lines at the end of a page are not the text of the next page's top, nor the reverse.
    const int count = info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
    ASSERT_GT(count, 10) << info.toStdString();
    const auto linesOf = [&pdf](int n) {
        static const QRegularExpression footer(QStringLiteral("^Seite \\d+ von \\d+$"));
        QStringList out;
        const QString text = poppler(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                      QString::number(n), pdf, QStringLiteral("-")});
        for (const QString &line : text.split(u'\n')) {
            const QString l = line.simplified();
            if (l.size() > 12 && !footer.match(l).hasMatch())
                out << l;
        }
        return out;
    };
    int breaks = 0;
    QStringList before = linesOf(3);
    for (int n = 4; n <= count; ++n) {
        const QStringList here = linesOf(n);
        for (const QString &l : here.mid(0, 3))
            if (before.mid(qMax(0, int(before.size()) - 3)).contains(l))
                ADD_FAILURE() << "page " << n - 1 << " and " << n << ": " << l.toStdString();
        breaks += before.isEmpty() || here.isEmpty() ? 0 : 1;
        before = here;
    }
    EXPECT_GT(breaks, 5);

    // No line stands twice across a page break: a line of the page before or after is not
    // drawn again into a page's margins, which stay white on every page.
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
             shots.filePath(QStringLiteral("p"))});
    const QFileInfoList sheets =
        QDir(shots.path()).entryInfoList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    EXPECT_GT(sheets.size(), 2);
    // 18 mm above and 15 mm below the text at 40 dots per inch, less a dot at each edge.
    const int top = 18 * 40 * 10 / 254 - 1, bottom = 15 * 40 * 10 / 254 - 1;
    for (const QFileInfo &f : sheets) {
        const QImage sheet(f.absoluteFilePath());
        ASSERT_FALSE(sheet.isNull()) << f.fileName().toStdString();
        int dark = 0;
        for (int y = 1; y < sheet.height() - 1; ++y) {
            if (y >= top && y < sheet.height() - bottom)
                continue;
            for (int x = 0; x < sheet.width(); ++x)
                dark += qGray(sheet.pixel(x, y)) < 160 ? 1 : 0;
        }
        EXPECT_EQ(dark, 0) << f.fileName().toStdString();
    }
}

} // namespace
} // namespace kita
