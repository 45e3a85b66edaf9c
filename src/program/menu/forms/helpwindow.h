#pragma once

#include "program/menu/manual.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;

namespace kita {

// The program's help window: the manual's table of contents, a search over the pages'
// index words, the page with its links, back and forward. One window for the program;
// asked again it comes to the front.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens (or brings up) the window on the table of contents tocFile; false when the
    // manual cannot be read.
    static bool showManual(const QString &tocFile);
    static HelpWindow *instance();

    explicit HelpWindow(QWidget *parent = nullptr);
    bool load(const QString &tocFile);

    // The search: fills the hit list with the titles of the pages found.
    void search(const QString &term);
    QStringList hits() const;
    QTextBrowser *browser() const { return m_browser; }

private:
    void openPage(int index);

    ManualBook m_book;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_contents = nullptr;
    QLineEdit *m_term = nullptr;
    QListWidget *m_hits = nullptr;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QList<int> m_found;
};

} // namespace kita
