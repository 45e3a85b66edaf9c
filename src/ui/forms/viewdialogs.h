#pragma once

#include "ui/forms/xform.h"
#include "ui/listaction.h"

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kita {

// The view chooser: the standard views of a list and, when the users may define views,
// their own views of the client group (edit, rename and delete on a right click).
class sysSelectAnsicht : public xform
{
    Q_OBJECT
public:
    explicit sysSelectAnsicht(const QString &listId, QWidget *parent = nullptr);
    static bool lvarlists; // user-defined views allowed (on in this system)

    QString clistid;
    QTabWidget *pgf = nullptr;
    QListWidget *lstStandard = nullptr;
    QListWidget *lstOwn = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void fillown();
    // "Übernehmen": the value of the list on the active page; false without one.
    bool choose();
    // The own view's actions: "Edit", "Rename", "Delete"; the list is filled again.
    void ownaction(const QString &action);
};

// The column chooser: composes the columns of a view from the field catalogue.
class sysfrmDefineList : public xform
{
    Q_OBJECT
public:
    sysfrmDefineList(const QString &dataId, const QString &listId, const QString &inForce,
                     const QString &formName = QString(), QWidget *parent = nullptr);

    QString cdataid;
    QString clistid;
    QString cinforce;
    QString cformname;
    QList<CatalogueField> catalogue;
    QList<ViewColumn> columns;

    QListWidget *lstSource = nullptr;
    QTreeWidget *lstDest = nullptr;
    QLineEdit *txtCaption = nullptr;
    QLineEdit *txtWidth = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdNewView = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void addmarked();
    void removemarked();
    void savecurrent();
    QString build() const;
    // Stores the view as an own view under a name the user gives; its key, 0 when not.
    qint64 newview();
    void ok();

private:
    void showcolumns();
    void readorder();
};

// Opens the dialogs modally: the chosen view id, the new definition ("" when cancelled).
// Tests install their own answers (uiHooks().listViewChooser, viewColumnsEditor).
QString chooseListView(const QString &listId);
QString chooseViewColumns(const QString &dataId, const QString &listId, const QString &inForce,
                          const QString &formName);

} // namespace kita
