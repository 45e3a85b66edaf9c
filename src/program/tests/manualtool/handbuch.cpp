// Builds the shipped manual: copies its pages, draws the pictures of the forms the pages
// show as the program opens them on a laptop's screen, and writes the PDF handbook from the
// same pages. Runs at build time without a display (offscreen).
//
//   kita_handbuch <pages folder> <help folder>
//
// The help folder receives manual/ (pages and bilder/) and Handbuch-VelnarDIVA7.pdf.

#include "app/xapplication.h"
#include "io/safefile.h"
#include "manualpictures.h"
#include "program/forms/programroot.h"
#include "program/menu/manual.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    const QStringList wanted = manualpictures::picturesOf(manual);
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
            test::atTheMainWindow([&] {
                for (const manualpictures::Drawn &d : manualpictures::drawForms(wanted, pictures, home, say))
                    drawn += d.saved ? 1 : 0;
            });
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
