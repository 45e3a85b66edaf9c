// Builds the shipped manual: copies its pages, draws the pictures of the forms the pages
// show as the program opens them on a laptop's screen, and writes the PDF handbook from the
// same pages. Runs at build time without a display (offscreen).
//
//   kita_handbuch <pages folder> <help folder>
//
// The help folder receives manual/ (pages and bilder/) and Handbuch-VelnarDIVA7.pdf.

#include "app/xapplication.h"
#include "io/safefile.h"
#include "program/forms/programroot.h"
#include "program/menu/manual.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "ui/forms/mainwindow.h"
#include "ui/formsregistry.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace kita;

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "kita_handbuch: %s\n", qPrintable(text));
}

bool copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    SafeFile out(to);
    return out.open() && out.write(in.readAll()) && out.commit();
}

// The pictures the pages show: "bilder/<form name in lower case>.png", or
// "bilder/<form>__<tab>.png" for the form on its tab of that caption (lower case, letters only).
QStringList picturesOf(const QString &folder)
{
    static const QRegularExpression img(QStringLiteral("src=\"bilder/([A-Za-z0-9_]+)\\.png\""));
    QSet<QString> seen;
    QStringList names;
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile in(f.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(in.readAll());
        for (auto it = img.globalMatch(text); it.hasNext();) {
            const QString n = it.next().captured(1);
            if (!seen.contains(n)) {
                seen.insert(n);
                names << n;
            }
        }
    }
    return names;
}

QWidget *activeDialog()
{
    return QApplication::activeModalWidget();
}

// Turns the form's tabs to the one the picture names.
void chooseTab(QWidget *form, const QString &tab)
{
    if (tab.isEmpty() || !form)
        return;
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i) {
            QString caption = tabs->tabText(i).toLower();
            caption.remove(QRegularExpression(QStringLiteral("[^a-zäöüß0-9]")));
            if (caption == tab)
                tabs->setCurrentIndex(i);
        }
}

// Where a local installation lies by default: the pictures show that folder, not the
// temporary one they were drawn on (a form proposing the backup folder, say).
const QString kShownHome = QStringLiteral("/home/benutzer/.local/share/velnar-didi/");

void showDefaultHome(QWidget *window, const QString &home)
{
    if (!window || home.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(home);
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        QString text = e->text();
        if (text.contains(home) || text.contains(native)) {
            text.replace(home, kShownHome).replace(native, QDir::toNativeSeparators(kShownHome));
            e->setText(text);
        }
    }
}

// Opens each form in the started program and saves what the user sees: the main window
// with the form, or the dialog. Each picture is of its form alone: the status bar says
// nothing left from the form before.
void drawForms(const QStringList &pictures, const QString &outFolder, const QString &home, int &drawn)
{
    QHash<QString, QString> byLower;
    for (const QString &name : formFactory().names())
        byLower.insert(name.toLower(), name);
    for (const QString &picture : pictures) {
        const QString file = QDir(outFolder).filePath(picture + QStringLiteral(".png"));
        const QString name = byLower.value(picture.section(QStringLiteral("__"), 0, 0));
        const QString tab = picture.section(QStringLiteral("__"), 1);
        ManagedForm *m = name.isEmpty() ? nullptr : formFactory().create(name, {});
        auto *w = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        if (!w) {
            say(QStringLiteral("the form %1 does not open").arg(picture));
            continue;
        }
        if (MainWindow *main = MainWindow::instance())
            main->statusBar()->clearMessage();
        if (m->isModal()) {
            QPointer<QWidget> dialog = w;
            bool saved = false;
            std::function<void(int)> look = [&](int tries) {
                if (QWidget *top = activeDialog()) {
                    chooseTab(top, tab);
                    for (int i = 0; i < 3; ++i)
                        QApplication::processEvents();
                    showDefaultHome(top, home);
                    saved = top->grab().save(file);
                    for (int i = 0; i < 5 && activeDialog(); ++i)
                        activeDialog()->close();
                    if (QWidget *still = activeDialog())
                        still->hide();
                    return;
                }
                if (tries > 0)
                    QTimer::singleShot(20, [&look, tries] { look(tries - 1); });
            };
            QTimer::singleShot(20, [&look] { look(200); });
            m->run();
            if (dialog)
                m->release();
            drawn += saved ? 1 : 0;
        } else {
            m->run();
            chooseTab(w, tab);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            showDefaultHome(w, home);
            drawn += MainWindow::instance() && MainWindow::instance()->grab().save(file) ? 1 : 0;
            m->release();
        }
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velnar-DIDI"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        say(QStringLiteral("usage: kita_handbuch <pages folder> <help folder>"));
        return 2;
    }
    const QString source = args[1];
    const QString help = args[2];
    const QString manual = QDir(help).filePath(QStringLiteral("manual"));
    const QString pictures = QDir(manual).filePath(QStringLiteral("bilder"));
    // A page or picture the manual no longer has does not stay behind.
    if (!QDir(manual).removeRecursively() || !QDir().mkpath(pictures)) {
        say(QStringLiteral("cannot create %1").arg(pictures));
        return 1;
    }
    for (const QFileInfo &f : QDir(source).entryInfoList(QDir::Files))
        if (!copyFile(f.absoluteFilePath(), QDir(manual).filePath(f.fileName()))) {
            say(QStringLiteral("cannot copy %1").arg(f.fileName()));
            return 1;
        }

    // The pictures: the program started on a fresh installation, as a new user sees it.
    const QStringList wanted = picturesOf(manual);
    int drawn = 0;
    if (!wanted.isEmpty()) {
        QTemporaryDir dir;
        const QString home = dir.isValid()
                                 ? test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"))
                                 : QString();
        if (home.isEmpty())
            say(QStringLiteral("no installation for the pictures"));
        else {
            SilentPrompter silent;
            ProgramRoot root(true);
            ScopedPrompter scoped(&silent);
            test::atTheMainWindow([&] { drawForms(wanted, pictures, home, drawn); });
            root.run(home, QString(), QString());
        }
        if (drawn < wanted.size())
            say(QStringLiteral("%1 of %2 pictures drawn").arg(drawn).arg(wanted.size()));
    }

    ManualBook book;
    QString error;
    if (!book.read(QDir(manual).filePath(QStringLiteral("help_toc.html")), &error) ||
        !writeManualPdf(book, QDir(help).filePath(QStringLiteral("Handbuch-VelnarDIVA7.pdf")), &error)) {
        say(error);
        return 1;
    }
    return 0;
}
