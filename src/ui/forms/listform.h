#pragma once

#include "data/datareader.h"
#include "ui/forms/xform.h"

namespace kita {

class xselectlistmodul;
class xlistcommandpanel;

// A list of all records of a small table, without criteria: the list module, its
// query object and the list panel. It re-reads the list on every activation and after
// each edit form opened from it (a new record shows at once). Opened with a list name,
// the name is appended to the form's name and is the list id, so that the same list is
// found again and remembers its own window place.
class xlistform : public xform
{
    Q_OBJECT
public:
    xlistform(const QString &name, const QString &listName = QString(), QWidget *parent = nullptr);

    xdatareader SQL;
    xselectlistmodul *slm = nullptr;
    xlistcommandpanel *cmp = nullptr;
    QString clistid;

    bool Init(bool skipAfterInit = false) override;
    bool search() override;
    // The list's printing: the report, serial letter, labels or e-mail addresses.
    void reports(const QString &kind = QString()) override;
    // The standard toolbar offers printing and the search while the form is in front.
    void Activate() override;
    void initdata(const QList<Value> &params) override;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;

private:
    // The list again after an edit form opened from it, once the form is set up.
    void reread();
};

// The generic list of small master tables ("Gemeinden", "Schulen" ...): rights module "sd".
class sysList : public xlistform
{
    Q_OBJECT
public:
    explicit sysList(const QString &listId, QWidget *parent = nullptr);
};

} // namespace kita
