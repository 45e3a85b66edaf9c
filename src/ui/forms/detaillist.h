#pragma once

#include "data/bo.h"
#include "data/datareader.h"
#include "ui/detaillistdef.h"
#include "ui/forms/controls.h"

#include <QTreeWidget>
#include <functional>
#include <memory>

namespace kita {

class xform;

// The detail list inside an edit form: the child rows of the record being edited,
// described by one definition text (cdef), refilled whenever the parent's module hands
// out a record; adding and editing open the detail table's edit form with the list and
// the parent key, removing deletes through the module's business object.
class xlistmodul : public xinputcontainer, public RecordAware
{
    Q_OBJECT

public:
    xlistmodul(const QString &name, const QString &definition, std::unique_ptr<xbo> bo,
               QWidget *parent = nullptr);
    ~xlistmodul() override;

    QString cdef;
    DetailListDef def;
    Value vkey;
    QString cwhere;
    QString ceditform;
    QString cdid;
    QString cdsidfilter; // cdsid: the parent data id served ("" any)
    QString cdsfield;    // the parent record's field that gives the key
    bool leditmodal = true;
    bool leditwithoutforeignkey = false;
    bool lsortlist = false;
    int nsortcolumn = 1;
    QString cmoduleid;
    QString cmsgnoentryselected = QStringLiteral("Kein Eintrag ausgewählt!");
    QString cmsgdeleteentry = QStringLiteral("Wollen Sie den gewählten Eintrag entfernen?");
    QString cmsgdeleteallentrys = QStringLiteral("Wollen Sie alle markierten Einträge entfernen?");

    QTreeWidget *lstList;
    xbutton *cmdNew;
    xbutton *cmdEdit;
    xbutton *cmdDelete;
    xbo *bo() const { return m_bo.get(); }

    // Hooks of placements.
    std::function<bool(xlistmodul &)> beforeedit;
    std::function<Value(xlistmodul &)> getnewparams;
    std::function<void(xlistmodul &)> afteredit;

    QString cdsid() const override { return cdsidfilter; }
    void setds(const QString &dataId, Record &record) override;

    void setlist(const Value &parentKey);
    void requery();
    void edit(const QString &mode = QString());
    bool deleteRows(int row = -1); // row 0-based; -1 the selected rows after the question
    void storesortorder();
    // Moves a row (the mover bars), then stores the order.
    void moveRow(int from, int to);
    void liststatuschanged();
    bool allowed(QChar letter, bool message);
    Value getlistkey(int row = -1) const;
    int getlistcount() const { return lstList->topLevelItemCount(); }
    int countselected() const { return int(lstList->selectedItems().size()); }
    // The list's keys as a key cursor (c_id, c_sel: 2 the selected row); "~NEW~" adds a
    // row asking for a new record. False when the cursor cannot be made.
    bool createkeycursor(const QString &name, bool withNew = false);
    // The row texts as shown (visible and hidden columns).
    QList<QStringList> rows() const { return m_rows; }

private:
    xform *form() const;
    std::unique_ptr<xbo> m_bo;
    xdatareader m_dr;
    QList<QStringList> m_rows;
};

} // namespace kita
