#pragma once

#include "ui/criteria.h"
#include "ui/forms/controls.h"

#include <QTabBar>
#include <functional>
#include <memory>

namespace kita {

// One search area of a form's area definition (group "sbc"): label, the condition it
// adds to the query (an expression of the program's evaluator, translated by the data
// reader; values never come from input) and the list view it shows.
struct SearchArea
{
    QString label;
    QString where;
    QString view;
};
// The offered areas: lines "label#where#view#condition" joined by "|"; a label "_expr"
// shows the expression's value; a line is offered when its condition is empty or true.
// A where text that is no valid expression is dropped with the line.
QList<SearchArea> parseAreaDefinition(const QString &text);

// The "Suchbereich" box of a search form.
class xselectareacombobox : public xcombobox
{
    Q_OBJECT
public:
    xselectareacombobox(const QString &name, const QString &cid, QWidget *parent = nullptr,
                        int selectmode = 1, bool addEmpty = false);

    QString cid;
    int selectmode = 1;
    bool laddemptyelement = false;
    bool lselectonitemchange = false;
    int nitems = 0;
    QList<SearchArea> aitems;
    // The definition has no line: the box holds the single area "Alle".
    bool lnodefinition = false;

    QString getwherestr() const;
    QString getviewid() const;
    void reset();
    // The criterion the select module asks for the area's condition.
    xcriterion *criterion() const { return m_criterion.get(); }
    // Called after the user changed the area (with lselectonitemchange: view and search).
    std::function<void(const SearchArea &area)> onareachange;

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// Tabs, one per search area, that switch the form's area box. A tab whose area names a
// view shows it (the view before the first such switch is remembered and comes back
// on a tab without a view); otherwise the form searches again.
class xselectareatab : public QTabBar
{
    Q_OBJECT
public:
    xselectareatab(xselectareacombobox *areas, QWidget *parent = nullptr);
    int nlastactivepage = 1;
    QString clastview;
    void setarea();
    std::function<void(int area)> beforeareachanged;
    std::function<void(int area, const QString &lastView)> afterareachanged;
    // Installed by the form: the list's view in force, a view switch (which searches
    // again), and the search.
    std::function<QString()> currentview;
    std::function<void(const QString &view)> setview;
    std::function<void()> search;

private:
    xselectareacombobox *m_areas;
};

} // namespace kita
