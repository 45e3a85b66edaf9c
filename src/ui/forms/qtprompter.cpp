/*
 * Answers the program's requests to the user with Qt windows. The questions build a modal dialog
 * on the stack, run it and return its answer, so the caller waits and nothing of the dialog
 * outlives the call. The status windows work differently: they are created on the first open call,
 * stay up between calls and are deleted by the matching close call or by the destructor. Both are
 * held in QPointers, which become null on deletion, so the update calls can test whether a window
 * is there.
 */
#include "ui/forms/qtprompter.h"

#include "ui/forms/dialogs.h"
#include "ui/forms/htmlview.h"
#include "ui/forms/memoedit.h"
#include "ui/forms/statusforms.h"
#include "util/appcontext.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {
QWidget *parentWindow()
{
    // Null while no window of the program is active; the dialogs then open without a parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QtPrompter::QtPrompter() = default;

QtPrompter::~QtPrompter()
{
    // Deleting null does nothing, so windows already closed need no test here.
    delete m_status.data();
    delete m_zip.data();
}

void QtPrompter::message(Icon icon, const QString &text, const QString &caption)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool QtPrompter::question(const QString &text, const QString &caption, bool defaultYes)
{
    return ask(QMessageBox::Warning, text, caption, defaultYes);
}

bool QtPrompter::plainQuestion(const QString &text, const QString &caption, bool defaultYes)
{
    return ask(QMessageBox::Question, text, caption, defaultYes);
}

bool QtPrompter::ask(int icon, const QString &text, const QString &caption, bool defaultYes)
{
    // The buttons are added by hand to keep the captions "Ja" and "Nein" whatever language Qt runs
    // in.
    QMessageBox box(QMessageBox::Icon(icon), caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton *yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    // Escape and closing the box count as "Nein", also when "Ja" is the default button; defaultYes
    // only decides what Enter does.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString QtPrompter::input(const QString &label, const QString &caption, const QString &defaultText,
                          int maxLength)
{
    sysfrminputbox d(label, caption, defaultText, maxLength, QString(), parentWindow());
    d.exec();
    // A cancelled box gives an empty string, which the caller cannot tell from an empty text that
    // was confirmed.
    return d.accepted() ? d.result() : QString();
}

QString QtPrompter::inputChecked(const QString &label, const QString &caption, const QString &defaultText,
                                 int maxLength, const QString &checkLabel, bool *checked)
{
    sysfrminputbox d(label, caption, defaultText, maxLength, checkLabel, parentWindow());
    d.exec();
    // The state of the check box is handed back even when the input was cancelled; a null pointer
    // skips it.
    if (checked)
        *checked = d.checked();
    return d.accepted() ? d.result() : QString();
}

bool QtPrompter::confirm(const QString &text, const QString &caption)
{
    sysfrmconfirmbox d(text, caption, parentWindow());
    d.exec();
    return d.result();
}

bool QtPrompter::confirmCheck(const QString &text, const QString &checkCaption, const QString &caption)
{
    sysfrmconfirmcheckbox d(text, checkCaption, caption, parentWindow());
    d.exec();
    return d.result();
}

bool QtPrompter::confirmUpdateCheck(const QString &appName, bool *autoCheck)
{
    // autoCheck works both ways: it presets the check box and receives its final state whatever
    // the answer was. With a null pointer the box starts unchecked and its state is dropped.
    sysfrmconfirmupdatecheck d(appName, autoCheck && *autoCheck, parentWindow());
    d.exec();
    if (autoCheck)
        *autoCheck = d.checked();
    return d.result();
}

QString QtPrompter::choice(const QString &text, const QString &caption, const QList<VarButton> &buttons)
{
    sysfrmvarmsg d(text, caption, buttons, parentWindow());
    d.exec();
    return d.result();
}

QString QtPrompter::fileFilter(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return QStringLiteral("* (*)");
    QStringList patterns;
    for (const QString &e : extensions) {
        patterns.append(QStringLiteral("*.") + e.toLower());
        // Both spellings are listed because name patterns can be case-sensitive. "XLS", "XLSX"
        // becomes "XLS, XLSX (*.xls *.XLS *.xlsx *.XLSX)"; an extension without letters such as
        // "001" gets a single pattern.
        if (e.toLower() != e.toUpper())
            patterns.append(QStringLiteral("*.") + e.toUpper());
    }
    return extensions.join(QStringLiteral(", ")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString QtPrompter::openFile(const QString &startFolder, const QStringList &extensions,
                             const QString &caption)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, startFolder, fileFilter(extensions));
}

QString QtPrompter::saveFile(const QString &proposed, const QStringList &extensions, const QString &caption)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, proposed, fileFilter(extensions));
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), caption, startFolder);
}

QString QtPrompter::chooseColor(const QString &caption, const QString &current)
{
    QColorDialog dlg(QColor::fromString(current), parentWindow());
    dlg.setObjectName(QStringLiteral("dlgFarbe"));
    dlg.setWindowTitle(caption);
    // A confirmed colour comes back as "#rrggbb", without its alpha part; cancelling gives an
    // empty string.
    return dlg.exec() == QDialog::Accepted ? dlg.currentColor().name() : QString();
}

int QtPrompter::chooseMenu(const QList<MenuEntry> &entries)
{
    QMenu menu(parentWindow());
    // Separators are entered as well, so a position in this list is also the position in entries.
    QList<QAction *> actions;
    for (const MenuEntry &e : entries) {
        QAction *a = e.separator ? menu.addSeparator() : menu.addAction(e.caption);
        a->setEnabled(e.enabled);
        actions.append(a);
    }
    // exec() returns null when the menu is dismissed; null is not in the list, so the result is
    // then -1.
    return actions.indexOf(menu.exec(QCursor::pos()));
}

void QtPrompter::showProtocolFile(const QString &file)
{
    // A protocol page is shown in the program's own viewer; other files by the desktop.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != u"htm" && suffix != u"html") {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    auto *f = new sysfrmhtmlview(file, QStringLiteral("Protokoll"));
    // Until openWindow() the view belongs to this method, so a failed Init() has to delete it
    // here.
    if (!f->Init()) {
        delete f;
        return;
    }
    f->openWindow();
}

void QtPrompter::showProtocolText(const QString &title, const QString &text)
{
    // Shown in the memo editor; what the user types there is not kept.
    QString shown = text;
    sysfrmmemoedit::edit(title, shown);
}

void QtPrompter::statusOpen(const QString &caption, const QString &text)
{
    // A second open call without a close reuses the window and only replaces its caption and text.
    if (!m_status)
        m_status = new xstatusform;
    m_status->setCaption(caption);
    m_status->setText(text);
    m_status->showNow();
}

void QtPrompter::statusText(const QString &text)
{
    if (m_status)
        m_status->setText(text);
}

void QtPrompter::statusClose()
{
    if (m_status) {
        m_status->hide();
        // The deletion sets m_status to null, so a later statusText() does nothing and the next
        // statusOpen() builds a new window.
        delete m_status.data();
    }
}

void QtPrompter::zipStatusOpen(const QString &caption, const QString &text)
{
    if (!m_zip)
        m_zip = new xzipstatusform;
    m_zip->setCaption(caption.isEmpty() ? appContext().caption() : caption);
    m_zip->setText(text);
    m_zip->showNow();
}

void QtPrompter::zipStatusProgress(int bar, int percent, const QString &name)
{
    // Progress reported before the window is opened or after it is closed is dropped.
    if (m_zip)
        m_zip->setProgress(bar, percent, name);
}

void QtPrompter::zipStatusClose()
{
    if (m_zip) {
        m_zip->hide();
        delete m_zip.data();
    }
}

} // namespace kita
