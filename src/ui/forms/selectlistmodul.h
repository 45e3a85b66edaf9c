#pragma once

#include "data/datareader.h"
#include "ui/selectlistdef.h"
#include "util/value.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QStandardItemModel;
class QTableView;

namespace kita {

class xbo;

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
    bool lselectedentry = false;
    int nrecords = 0;
    xdatareader *osql = nullptr;

    // Loads the definition (given text, else view, else the form's stored view, else the
    // standard view) and sets the reader's parts; false with a message when undefined.
    bool definelist(xdatareader *reader, const QString &listId, const QString &viewId = QString(),
                    const QString &definition = QString());
    bool setlist(bool showMessage = false, const QString &message = QString());
    bool setview(const QString &viewId);

    Value currentKey() const;
    QList<Value> markedKeys() const;
    void setCurrentKey(const Value &key);
    void sortByColumn(int column);

    // Opens the edit form of the current row (or a new record): the form installs how.
    std::function<void(const QString &form, const Value &key, bool isNew)> editor;
    // Makes the business object that deletes rows (default: a plain one over the table).
    std::function<std::unique_ptr<xbo>()> bofactory;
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
    // A cursor of the marked rows' keys (column c_id); its name, "" when nothing is marked.
    QString createkeycursor(const QString &name = QString());
    // Prints over the result through the report engine (kind "", "S", "E", "M", "F").
    bool reports(const QString &kind = QString());
    // The view chooser, the column chooser, and the view and shortcut menus.
    bool selectview();
    bool editview();
    QString selectmenu();
    QString popup();
    // Carries out a menu action ("SelectView", "MarkAll", "NewEntry" ...).
    void doaction(const QString &action);

    // Installed by the report engine: the request text, the result cursor, the marked keys.
    using ReportRunner =
        std::function<bool(const QString &request, const QString &cursor, const QList<Value> &marked)>;
    static void setReportRunner(ReportRunner runner);
    // Installed by the office layer: the export of the list to a program ("Calc" or "RTF");
    // the entry is offered only when one is installed (its program name is given).
    using ListExporter = std::function<bool(xselectlistmodul &list)>;
    static void setListExporter(const QString &kind, const QString &programName, ListExporter exporter);
    // How a menu is shown; tests answer with an entry's action.
    static void setMenuChooser(std::function<QString(QMenu *)> chooser);
    // The form's own entries of the shortcut menu ("Menu" while building) and actions.
    std::function<QString(const QString &action, QMenu *menu)> action;

    QTableView *lstList = nullptr;
    QLabel *lblHeader = nullptr;

Q_SIGNALS:
    void rowSelected();   // double click
    void statusChanged(); // current or marked rows changed

private:
    void fill();
    QStandardItemModel *m_model = nullptr;
};

} // namespace kita
