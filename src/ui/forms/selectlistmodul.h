#pragma once

#include "data/datareader.h"
#include "ui/selectlistdef.h"
#include "util/value.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTableView;

namespace kita {

class ResultTableModel;

// The result list of a select, pick or list form: a table view over the rows the
// form's data reader returns, columns from a list definition or view, sort by a
// click on a column header, marks from the selection, edit, new and delete.
class xselectlistmodul : public QWidget
{
    Q_OBJECT

public:
    explicit xselectlistmodul(QWidget *parent = nullptr);
    ~xselectlistmodul() override;

    QString cid;
    QString cview;
    QString cformname; // the form's name: its stored view in "ListViews"
    QString cmoduleid; // rights module (the data id by default)
    QString ceditform;
    QString cbo;
    QString ccursor;
    SelectListDefinition def;
    QString clistdef; // the definition text in force
    // The definition kept while an alternate view of the area box is shown.
    QString clistdefbuffer;
    bool lselectedentry = false;
    int nrecords = 0;
    int nselected = 0;         // marked rows after the last status change
    double nselectseconds = 0; // duration of the last query
    // Progress and result texts go to the status bar and the header (the select, pick
    // and list forms switch it on); with lautofocus a found list takes the focus.
    bool lstatusmessage = false;
    bool lautofocus = false;
    xdatareader *osql = nullptr;

    // Loads the definition (given text, else view, else the form's stored view, else the
    // standard view) and sets the reader's parts; false with a message when undefined.
    bool definelist(xdatareader *reader, const QString &listId, const QString &viewId = QString(),
                    const QString &definition = QString());
    bool setlist(bool showMessage = false, const QString &message = QString());
    // Loads the view and searches again through the form (research).
    bool setview(const QString &viewId);
    // With an id: keeps the definition in force (the first time only) and loads that view;
    // with an empty id: back to the kept definition. The caller searches.
    bool setalternateview(const QString &viewId);
    // The form's search, run after a view change (without one the list is re-read).
    std::function<void()> research;
    // Hooks of the forms: the id a view id stands for; after each successful read (the
    // result cursor, before the rows are shown); at the end of a search; after a click
    // on a row.
    std::function<QString(const QString &viewId)> getviewid;
    std::function<void(const QString &cursor)> afterreaddata;
    std::function<void()> afterrequery;
    std::function<void()> afteractiverowchanged;
    // The key date of the last search (forms with a key date set it before each search)
    // and the key date now entered on the form, asked before printing.
    QDate dstichtag;
    std::function<QDate()> getstichtagaktuell;

    Value currentKey() const;
    QList<Value> markedKeys() const;
    void setCurrentKey(const Value &key);
    void sortByColumn(int column);

    // Opens the edit form of the current row (or a new record): by default ceditform
    // through the forms registry with the list's keys; a form may install its own way.
    std::function<void(const QString &form, const Value &key, bool isNew)> editor;
    bool edit(bool isNew = false);
    bool new_() { return edit(true); }
    bool delete_();

    // Actions on the result.
    bool lmultipleviews = false; // the form offers several views
    bool lvarlists = false;      // the form allows views of the users' own
    QString creportid;
    QString creportopt;
    // Marks "Beg" (first row to the current), "End" (current to the last) or all rows.
    void marklist(const QString &mode);
    // Writes the keys of the rows (only the marked ones with markedOnly) into the cursor
    // of that name, made when it is not open, appended to otherwise: n_id (the key as a
    // number; c_id, its text of at most 20 characters, with lstringkey) and c_sel (2 the
    // current row, 1 another marked row, 0 the rest; always 0 with markedOnly). Returns
    // the number of rows written.
    int createkeycursor(const QString &name, bool markedOnly = false);
    bool lstringkey = false;
    // Prints over the result through the report engine (kind "", "S", "E", "M", "F").
    bool reports(const QString &kind = QString());
    // A report of this list is running on the list's cursor: a new read now would take
    // the rows from under it.
    bool reportrunning() const { return m_reportrunning; }
    // The view chooser, the column chooser, and the view and shortcut menus.
    bool selectview();
    bool editview();
    QString selectmenu();
    QString popup();
    // Carries out a menu action ("SelectView", "MarkAll", "NewEntry" ...).
    void doaction(const QString &action);

    // Printing runs uiHooks().listResultReportRunner (the report engine); the exports
    // to another program ("Calc", "RTF") are offered only when uiHooks().listExporters
    // holds them.
    // The form's own entries of the shortcut menu ("Menu" while building) and actions.
    std::function<QString(const QString &action, QMenu *menu)> action;

    QTableView *lstList = nullptr;
    QLabel *lblHeader = nullptr;

Q_SIGNALS:
    void rowSelected();   // double click
    void statusChanged(); // current or marked rows changed

private:
    void fill();
    // The width the definition gives a column, widened to its head.
    int definedWidth(int column) const;
    // The cursor of the result, written from the rows shown when a report asks for it
    // (a list read without a hook leaves it out); false when it cannot be written.
    bool writecursor();
    void searchagain();
    bool openeditform(bool isNew);
    // The one way a key cursor is written (createkeycursor, the edit form's list): the
    // keys as text (c_id) or numbers (n_id), only the marked rows or all, c_sel 2 at
    // the current row when current. The rows written, -1 when the cursor cannot be made.
    struct KeyRows
    {
        bool text;
        bool markedOnly;
        bool current;
    };
    int writekeycursor(const QString &name, const KeyRows &rows);
    // nrecords, lselectedentry, nselected and the status bar text of the marks.
    void selectedstatuschanged();
    QString viewIdOf(const QString &viewId) const { return getviewid ? getviewid(viewId) : viewId; }
    QString m_bufferview; // the view id of the kept definition
    ResultTableModel *m_model = nullptr;
    QueryResult m_result;         // the rows of the last read
    bool m_cursorwritten = false; // the cursor holds them
    bool m_reportrunning = false;
    // Two lists over one table (the fee journal and the open positions) would otherwise
    // share one result cursor: each list gets its own.
    int m_instance = 0;
};

} // namespace kita
