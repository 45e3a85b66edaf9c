#pragma once

#include "ui/forms/statusforms.h"
#include "util/prompter.h"

#include <QPointer>

namespace kita {

// The prompter of the windowed program: message boxes with German buttons, the small
// modal dialogs, the file-open dialog and the status windows.
class QtPrompter : public Prompter
{
public:
    QtPrompter();
    ~QtPrompter() override;

    void message(Icon icon, const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption, bool defaultYes) override;
    bool plainQuestion(const QString &text, const QString &caption, bool defaultYes) override;
    QString input(const QString &label, const QString &caption, const QString &defaultText,
                  int maxLength) override;
    QString inputChecked(const QString &label, const QString &caption, const QString &defaultText,
                         int maxLength, const QString &checkLabel, bool *checked) override;
    bool confirm(const QString &text, const QString &caption) override;
    bool confirmCheck(const QString &text, const QString &checkCaption, const QString &caption) override;
    bool confirmUpdateCheck(const QString &appName, bool *autoCheck) override;
    QString choice(const QString &text, const QString &caption, const QList<VarButton> &buttons) override;
    QString openFile(const QString &startFolder, const QStringList &extensions,
                     const QString &caption) override;
    QString saveFile(const QString &proposed, const QStringList &extensions, const QString &caption) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    QString chooseColor(const QString &caption, const QString &current) override;
    int chooseMenu(const QList<MenuEntry> &entries) override;
    // A file opens in the desktop's program for its type; a text in a read-only window.
    void showProtocolFile(const QString &file) override;
    void showProtocolText(const QString &title, const QString &text) override;

    void statusOpen(const QString &caption, const QString &text) override;
    void statusText(const QString &text) override;
    void statusClose() override;
    void zipStatusOpen(const QString &caption, const QString &text) override;
    void zipStatusProgress(int bar, int percent, const QString &name) override;
    void zipStatusClose() override;

    // The open status windows (null when closed).
    xstatusform *statusWindow() const { return m_status; }
    xzipstatusform *zipStatusWindow() const { return m_zip; }

    // The name filter of the file dialog for extensions such as "XLS", "XLSX".
    static QString fileFilter(const QStringList &extensions);

private:
    // A yes/no box under the icon given (a QMessageBox::Icon).
    bool ask(int icon, const QString &text, const QString &caption, bool defaultYes);
    QPointer<xstatusform> m_status;
    QPointer<xzipstatusform> m_zip;
};

} // namespace kita
