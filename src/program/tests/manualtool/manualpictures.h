// Draws the pictures of the forms the manual's pages show, as the program opens them on a
// laptop's screen: used by the manual's build and by its test, which reads what each picture
// showed when it was saved.
#pragma once

#include "ui/forms/mainwindow.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <functional>

namespace kita::manualpictures {

// What a picture showed when it was saved: the main window's status bar and the texts of
// the boxes of its form. saved is false for a form that did not open or a file not written.
struct Drawn
{
    QString picture;
    bool saved = false;
    QString status;
    QStringList boxes;
};

// The pictures the pages show: "bilder/<form name in lower case>.png", or
// "bilder/<form>__<tab>.png" for the form on its tab of that caption (lower case, letters only).
inline QStringList picturesOf(const QString &folder)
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

// Turns the form's tabs to the one the picture names.
inline void chooseTab(QWidget *form, const QString &tab)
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
inline const QString kShownHome = QStringLiteral("/home/benutzer/.local/share/velnar-didi/");

inline void showDefaultHome(QWidget *window, const QString &home)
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

// What the picture of that window shows as it is saved.
inline Drawn shown(const QString &picture, QWidget *window, bool saved)
{
    Drawn d;
    d.picture = picture;
    d.saved = saved;
    if (MainWindow *main = MainWindow::instance())
        d.status = main->statusNotice();
    if (window)
        for (QLineEdit *e : window->findChildren<QLineEdit *>())
            if (!e->text().trimmed().isEmpty())
                d.boxes << e->text();
    return d;
}

// Opens each form in the started program and saves what the user sees: the main window
// with the form, or the dialog. Each picture is of its form alone: the status bar says
// nothing left from the form before. A form that does not open is named through say;
// before runs ahead of each form (what the user did before opening it).
inline QList<Drawn> drawForms(const QStringList &pictures, const QString &outFolder, const QString &home,
                              const std::function<void(const QString &)> &say = {},
                              const std::function<void()> &before = {})
{
    QList<Drawn> log;
    QHash<QString, QString> byLower;
    for (const QString &name : formFactory().names())
        byLower.insert(name.toLower(), name);
    for (const QString &picture : pictures) {
        if (before)
            before();
        const QString file = QDir(outFolder).filePath(picture + QStringLiteral(".png"));
        const QString name = byLower.value(picture.section(QStringLiteral("__"), 0, 0));
        const QString tab = picture.section(QStringLiteral("__"), 1);
        ManagedForm *m = name.isEmpty() ? nullptr : formFactory().create(name, {});
        auto *w = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        if (!w) {
            if (say)
                say(QStringLiteral("the form %1 does not open").arg(picture));
            Drawn none;
            none.picture = picture;
            log << none;
            continue;
        }
        setStatusBarText(QString());
        if (m->isModal()) {
            QPointer<QWidget> dialog = w;
            Drawn seen;
            seen.picture = picture;
            std::function<void(int)> look = [&](int tries) {
                if (QWidget *top = QApplication::activeModalWidget()) {
                    chooseTab(top, tab);
                    for (int i = 0; i < 3; ++i)
                        QApplication::processEvents();
                    showDefaultHome(top, home);
                    seen = shown(picture, top, top->grab().save(file));
                    for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
                        QApplication::activeModalWidget()->close();
                    if (QWidget *still = QApplication::activeModalWidget())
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
            log << seen;
        } else {
            m->run();
            chooseTab(w, tab);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            showDefaultHome(w, home);
            MainWindow *main = MainWindow::instance();
            log << shown(picture, w, main && main->grab().save(file));
            m->release();
        }
        QApplication::processEvents();
    }
    return log;
}

} // namespace kita::manualpictures
