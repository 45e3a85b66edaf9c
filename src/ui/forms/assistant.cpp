/*
 * Runs a paged dialog: a table of page definitions becomes a stack of widgets, and a list of page
 * numbers chosen by mode fixes the order in which they are walked. The place in that list counts
 * from 1; next asks the leave check of the page in front before moving on, back moves unchecked,
 * and both end in showpage. setpages already derives the list from the rows of setsequences, so
 * rows set later take effect only with the next choosemode.
 */
#include "ui/forms/assistant.h"

#include "ui/forms/controls.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita {

xassistant::xassistant(const QString &name, const QString &caption)
{
    cname = name;
    setObjectName(name);
    setWindowTitle(caption);
    lay = new QVBoxLayout(this);
    const AssistantHead head = addAssistantHead(lay, this);
    lblSchritt = head.step;
    lblTitel = head.title;
    pages = head.pages;
}

void xassistant::setpages(const QList<AssistantPage> &table)
{
    m_table = table;
    for (const AssistantPage &p : std::as_const(m_table)) {
        // A page's index in the stack has to equal its row in the table, because pagewidget looks
        // it up that way.
        auto *w = new QWidget(pages);
        auto *l = new QVBoxLayout(w);
        if (p.build)
            p.build(w, l);
        pages->addWidget(w);
    }
    m_sequence = sequenceof(m_mode);
    m_position = 1;
}

void xassistant::setsequences(const QList<AssistantSequence> &rows)
{
    m_rows = rows;
}

// With pages 1, 2, 3 and no rows the result is 1, 2, 3; with rows but none for the mode it is just
// 1.
QList<int> xassistant::sequenceof(const QString &mode) const
{
    for (const AssistantSequence &r : m_rows)
        if (r.mode == mode)
            return r.pages;
    QList<int> ids;
    for (const AssistantPage &p : m_table) {
        ids << p.id;
        if (!m_rows.isEmpty())
            break;
    }
    return ids;
}

void xassistant::choosemode(const QString &mode)
{
    m_mode = mode;
    m_sequence = sequenceof(mode);
    m_position = 1;
}

const AssistantPage *xassistant::pagedef(int id) const
{
    for (const AssistantPage &p : m_table)
        if (p.id == id)
            return &p;
    return nullptr;
}

QWidget *xassistant::pagewidget(int id) const
{
    for (int i = 0; i < m_table.size(); ++i)
        if (m_table.at(i).id == id)
            return pages->widget(i);
    return nullptr;
}

void xassistant::showpage(int id)
{
    const AssistantPage *p = pagedef(id);
    if (!p)
        return;
    // Set before pageshown and enter run, so that both already see the new page through page().
    m_page = id;
    pages->setCurrentWidget(pagewidget(id));
    lblSchritt->setText(p->step);
    lblTitel->setText(p->title);
    pageshown(id);
    // The page may move on by itself (a run that ends on the next page).
    if (p->enter)
        p->enter();
}

void xassistant::gotopage(int id)
{
    // A page outside the sequence is shown as well, but the position stays, so next goes on from
    // the old place.
    const qsizetype at = m_sequence.indexOf(id);
    if (at >= 0)
        m_position = int(at) + 1;
    showpage(id);
}

bool xassistant::leavepage()
{
    const AssistantPage *p = pagedef(m_page);
    return !p || !p->leave || p->leave();
}

void xassistant::forward()
{
    if (m_position >= m_sequence.size())
        return;
    // From position 1 in the sequence 4, 7 this gives position 2 and shows at(1), page 7.
    ++m_position;
    showpage(m_sequence.at(m_position - 1));
}

void xassistant::next()
{
    if (m_position >= m_sequence.size()) {
        finish();
        return;
    }
    if (leavepage())
        forward();
}

void xassistant::back()
{
    // The upper bound covers a position that setposition has put beyond the sequence.
    if (m_position <= 1 || m_position > m_sequence.size())
        return;
    --m_position;
    showpage(m_sequence.at(m_position - 1));
}

void xassistant::finish()
{
    closeForm();
}

QList<xbutton *> xassistant::addbuttons(const QList<ButtonDef> &defs)
{
    const QList<xbutton *> row = addButtonRow(lay, this, defs);
    for (xbutton *b : row) {
        const QString n = b->objectName();
        if (n == u"cmdZurueck")
            cmdZurueck = b;
        else if (n == u"cmdWeiter")
            cmdWeiter = b;
        else if (n == u"cmdFertig")
            cmdFertig = b;
        else if (n == u"cmdAbbrechen")
            cmdAbbrechen = b;
    }
    if (cmdWeiter)
        connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
    if (cmdZurueck)
        connect(cmdZurueck, &QPushButton::clicked, this, [this] { back(); });
    return row;
}

QLabel *xassistant::addheading(QVBoxLayout *layout, QWidget *page, const QString &text, int grow)
{
    auto *l = new QLabel(text, page);
    QFont f = l->font();
    f.setBold(true);
    if (grow)
        f.setPointSize(f.pointSize() + grow);
    l->setFont(f);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
}

} // namespace kita
