/*
 * Shows an HTML manual in one window, with contents list and keyword search on the left and the
 * page on the right. showManual creates the window on demand and hands the contents file to load,
 * which fills the list and shows the contents page. Both lists lead to openPage, where an index
 * into the book's pages becomes a file for the browser. The hit list carries no index of its own:
 * its row number is looked up in m_found, so the two have to be filled together.
 */
#include "program/menu/forms/helpwindow.h"

#include "ui/forms/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// A QPointer, so that it turns null by itself once the window is deleted on closing; the next
// showManual then builds a new one.
QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> w;
    return w;
}

} // namespace

HelpWindow *HelpWindow::instance()
{
    return theWindow();
}

bool HelpWindow::showManual(const QString &tocFile)
{
    QPointer<HelpWindow> &w = theWindow();
    if (!w) {
        // A window of the main window's: it closes with the program and keeps no program
        // running whose main window was closed.
        w = new HelpWindow(MainWindow::instance());
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A manual that cannot be read closes the window, also one that was already open, and through
    // WA_DeleteOnClose deletes it.
    if (!w->load(tocFile)) {
        w->close();
        return false;
    }
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmOnlineHilfe"));
    setWindowTitle(QStringLiteral("Online-Hilfe"));
    resize(1000, 680);

    auto *tools = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("cmdZurueck"));
    m_back->setText(QStringLiteral("Zurück"));
    // Both history buttons stay off until the browser reports through backwardAvailable or
    // forwardAvailable that there is a page to go to.
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("cmdVorwaerts"));
    m_forward->setText(QStringLiteral("Vorwärts"));
    m_forward->setEnabled(false);
    auto *home = new QToolButton(this);
    home->setObjectName(QStringLiteral("cmdInhalt"));
    home->setText(QStringLiteral("Inhalt"));
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    tools->addWidget(home);
    tools->addStretch(1);

    m_tabs = new QTabWidget(this);
    m_contents = new QListWidget(m_tabs);
    m_contents->setObjectName(QStringLiteral("lstInhalt"));
    m_tabs->addTab(m_contents, QStringLiteral("Inhalt"));
    auto *find = new QWidget(m_tabs);
    auto *findLayout = new QVBoxLayout(find);
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(new QLabel(QStringLiteral("Stichwort:"), find));
    m_term = new QLineEdit(find);
    m_term->setObjectName(QStringLiteral("txtStichwort"));
    termRow->addWidget(m_term, 1);
    auto *go = new QPushButton(QStringLiteral("Suchen"), find);
    go->setObjectName(QStringLiteral("cmdSuchen"));
    termRow->addWidget(go);
    findLayout->addLayout(termRow);
    m_hits = new QListWidget(find);
    m_hits->setObjectName(QStringLiteral("lstTreffer"));
    findLayout->addWidget(m_hits, 1);
    m_tabs->addTab(find, QStringLiteral("Suche"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtSeite"));
    // Links out of the manual open in the desktop's browser.
    m_browser->setOpenExternalLinks(true);

    auto *split = new QSplitter(this);
    split->addWidget(m_tabs);
    split->addWidget(m_browser);
    // Extra width goes to the page; the contents side keeps its width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({280, 720});

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(tools);
    lay->addWidget(split, 1);

    // Escape closes the window, as it closes the program's forms.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] {
        m_browser->setSource(QUrl::fromLocalFile(m_book.tocFile));
        m_tabs->setCurrentIndex(0);
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openPage(m_contents->row(item)); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openPage(m_contents->row(item)); });
    connect(m_term, &QLineEdit::returnPressed, this, [this] { search(m_term->text()); });
    connect(go, &QPushButton::clicked, this, [this] { search(m_term->text()); });
    // The row saying that nothing was found is a list entry too: a click on it gives row 0 while
    // m_found is empty, so 0 < 0 fails and no page opens.
    const auto openHit = [this](QListWidgetItem *item) {
        const int row = m_hits->row(item);
        if (row >= 0 && row < m_found.size())
            openPage(m_found[row]);
    };
    connect(m_hits, &QListWidget::itemActivated, this, openHit);
    connect(m_hits, &QListWidget::itemClicked, this, openHit);
}

bool HelpWindow::load(const QString &tocFile)
{
    // Read into a local book first, so that a failed read leaves m_book and the lists untouched.
    ManualBook book;
    if (!book.read(tocFile))
        return false;
    // The same manual asked for again keeps the page, the history and the hits the user has.
    if (book.tocFile == m_book.tocFile && !m_book.pages.isEmpty())
        return true;
    m_book = book;
    m_contents->clear();
    for (const ManualPage &p : std::as_const(m_book.pages))
        m_contents->addItem(p.title);
    if (!m_book.title.isEmpty())
        setWindowTitle(QStringLiteral("Online-Hilfe - ") + m_book.title);
    // Search paths and style sheet have to be in place before setSource: names used in the pages
    // are looked up along the paths, and a default style sheet only affects HTML that is set after
    // it.
    m_browser->setSearchPaths({m_book.folder});
    // The pages' style sheet for every page shown (the browser widget reads no linked one).
    if (QFile css(QDir(m_book.folder).filePath(QStringLiteral("handbuch.css")));
        css.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    m_browser->setSource(QUrl::fromLocalFile(m_book.tocFile));
    return true;
}

void HelpWindow::search(const QString &term)
{
    // Writes the term back for callers that did not type it into the field; setText sends no
    // returnPressed, so no second search starts.
    m_term->setText(term);
    m_tabs->setCurrentIndex(1);
    m_found = m_book.search(term);
    m_hits->clear();
    for (int i : std::as_const(m_found))
        m_hits->addItem(m_book.pages[i].title);
    // A blank term without hits leaves the list empty and gives no message. With hits the first
    // page opens at once: m_found {4, 9} opens page 4.
    if (m_found.isEmpty() && !term.trimmed().isEmpty())
        m_hits->addItem(QStringLiteral("Zu diesem Stichwort wurde nichts gefunden."));
    else if (!m_found.isEmpty())
        openPage(m_found.first());
}

QStringList HelpWindow::hits() const
{
    QStringList out;
    for (int i : m_found)
        out << m_book.pages[i].title;
    return out;
}

void HelpWindow::openPage(int index)
{
    // A click and the activation of the same entry open the page once.
    const QString path = m_book.pagePath(index);
    if (!path.isEmpty() && m_browser->source() != QUrl::fromLocalFile(path))
        m_browser->setSource(QUrl::fromLocalFile(path));
}

} // namespace kita
