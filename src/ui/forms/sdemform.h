#pragma once

#include "data/bo.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"

#include <functional>

namespace kita {

// The modal sub-edit form: edits part of a record that another form is editing, in
// memory. Its controls are bound to the caller's record and write into it on every
// change; it never stores anything itself. edit() hands back whether the user changed
// anything.
class xsubemform : public xform
{
    Q_OBJECT

public:
    // The caller's record, or a business object whose current record is edited.
    explicit xsubemform(Record *record, QWidget *parent = nullptr);
    explicit xsubemform(xbo *bo, QWidget *parent = nullptr);

    Record *ds = nullptr;
    xbo *bo = nullptr;
    xinputcontainer *c1;
    xbutton *cmdClose;

    // Fills unbound controls from ds, once after the opening.
    virtual void readdata();
    // Writes unbound controls back into ds; false keeps the form open (close button).
    virtual bool storedata();
    std::function<void(xsubemform &)> onreaddata;
    std::function<bool(xsubemform &)> onstoredata;

    // Opens the form modally; true when the user changed any control. The form (made
    // with new) is destroyed when it has closed.
    bool edit();

    bool queryUnload() override;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void build();
    void finish();
};

} // namespace kita
