#pragma once

#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"

#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kita {

class xbutton;

// One page of an assistant: the assistant's own number of it, the step caption and the
// title shown above it, how its controls are made (into the page and its box layout),
// what is done when it comes in front, and the check on going on from it (false keeps
// the page).
struct AssistantPage
{
    int id = 0;
    QString step;
    QString title;
    std::function<void(QWidget *page, QVBoxLayout *layout)> build;
    std::function<void()> enter;
    std::function<bool()> leave;
};

// The pages an assistant goes through in one mode, in order.
struct AssistantSequence
{
    QString mode;
    QList<int> pages;
};

// The frame of every assistant: the step line and the title over a stack of pages made
// from a page table, the sequences of pages by mode, the row of buttons below, and going
// forward ("Weiter") and back ("Zurück") through the sequence chosen.
class xassistant : public xform
{
public:
    // The page in front (its number) and its place in the sequence (from 1).
    int page() const { return m_page; }
    int position() const { return m_position; }
    const QString &mode() const { return m_mode; }
    const QList<int> &sequence() const { return m_sequence; }
    // The pages of a mode. Without sequences every page of the table in its order; a mode
    // without a row has the first page only.
    QList<int> sequenceof(const QString &mode) const;

    // The check of the page in front; when it passes, the following page of the sequence
    // (at the end of the sequence, finish).
    virtual void next();
    // The page before in the sequence, unchecked.
    virtual void back();
    // Leaving at the end of the sequence; the base closes the form.
    virtual void finish();

    // Puts a page in front, wherever the sequence stands: its step caption and title, the
    // button rules of pageshown, then the page's enter.
    void showpage(int id);
    // Moves to the page's place in the sequence (when it has one) and shows it.
    void gotopage(int id);

    QLabel *lblSchritt = nullptr, *lblTitel = nullptr;
    QStackedWidget *pages = nullptr;
    xbutton *cmdZurueck = nullptr, *cmdWeiter = nullptr, *cmdFertig = nullptr, *cmdAbbrechen = nullptr;

protected:
    xassistant(const QString &name, const QString &caption);

    // Makes the pages of the table, in its order, and stands at the first place of the
    // sequence of the mode.
    void setpages(const QList<AssistantPage> &table);
    void setsequences(const QList<AssistantSequence> &rows);
    // Chooses the sequence of a mode and stands at its first page (without showing it).
    void choosemode(const QString &mode);
    void setposition(int position) { m_position = position; }
    // The check of the page in front (true when it has none).
    bool leavepage();
    // To the following place of the sequence, unchecked.
    void forward();
    // The row of buttons below the pages. cmdZurueck, cmdWeiter, cmdFertig and
    // cmdAbbrechen are known by their names; "Weiter" calls next, "Zurück" back.
    QList<xbutton *> addbuttons(const QList<ButtonDef> &defs);
    // The button rules of a page, applied before its enter.
    virtual void pageshown(int id) { (void)id; }
    // A bold heading on a page, grown by the points given.
    static QLabel *addheading(QVBoxLayout *layout, QWidget *page, const QString &text, int grow = 0);
    const AssistantPage *pagedef(int id) const;
    QWidget *pagewidget(int id) const;

    QVBoxLayout *lay = nullptr;

private:
    QList<AssistantPage> m_table;
    QList<AssistantSequence> m_rows;
    QList<int> m_sequence;
    QString m_mode;
    int m_page = 0;
    int m_position = 1;
};

} // namespace kita
