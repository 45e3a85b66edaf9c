#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

class xbo;

// What the edit form's navigation drives: its edit module and the form around it.
// The edit form implements it over its module; tests implement it without widgets.
class EditTarget
{
public:
    virtual ~EditTarget();

    // The module's endedit in that mode, how it ended ("S" saved, "D" discarded or
    // deleted), whether its record is new, and its key.
    virtual bool moduleEndedit(const QString &mode) = 0;
    virtual QString moduleEndAction() const = 0;
    virtual bool moduleIsNew() const = 0;
    virtual Value moduleKey() const = 0;
    // The module's beginnedit; a null parent key means none.
    virtual bool moduleBeginnedit(const Value &key, const Value &parentKey) = 0;
    // The business object needs a parent key for new records.
    virtual bool needsForeignKey() const = 0;
    virtual Value transformkey(const Value &key) const { return key; }

    virtual bool allowed(QChar letter, bool message) = 0;
    // Must agree before the form closes.
    virtual bool beforerelease() { return true; }
    // Closes the form (after the navigation agreed).
    virtual void closeForm() = 0;
    // Printing of the active record (kind "" or "S", "E").
    virtual void reports(const QString &kind) { (void)kind; }
    // The OK and "Speich.& Neu" buttons (F6 and F7 click them).
    virtual void clickOk();
    virtual void clickSaveAndNew();
    virtual bool saveAndNewVisible() const { return true; }
    virtual void hideSaveAndNew() {}
    // The status string changed / was set again.
    virtual void statuschanged(const QString &status) { (void)status; }
    virtual void afterstatuschanged() {}

    // Set by the navigator it belongs to (so that the default clicks can navigate).
    class EditNavigator *navigator = nullptr;
};

// The keys handed to an edit form: a list (its rows' keys, the selected row, the tag
// "~NEW~") or the rows of a key cursor.
struct KeyList
{
    QList<Value> keys;
    int selected = -1; // 0-based; -1 none
    bool newRecord = false;
};

// Reads a key cursor ("C_..."): column c_id (or n_id) as the keys, the row with c_sel 2
// selected, a "~NEW~" row as the request for a new record. The cursor is closed.
// False when it is not open.
bool keyListFromCursor(const QString &cursorName, KeyList &out);

// The edit form's walk over its key list: slots, the active slot, the status string
// and the fourteen navigation actions, with the save question asked through the module.
class EditNavigator
{
public:
    explicit EditNavigator(EditTarget *target);

    // Settings.
    bool linitdatalist = true;
    bool linitsinglevalue = false;

    // State.
    QList<Value> aids;      // slot keys; a new record's slot holds "~NEW~"
    int nactiveidindex = 0; // 1-based, 0 none
    bool lnew = false;
    bool leditaction = false;
    QString cnavaction;
    QString cnavstatus;
    Value vforeignkey;
    bool lfirstdatainit = true;
    bool lclosing = false;

    int nidcount() const { return int(aids.size()); }
    Value activeKey() const;

    // The first data (or new data for an open form). A null parent key means none.
    // A text key beginning "C_" names a key cursor; "~NEW~" asks for a new record.
    bool initdata(const Value &key, const Value &parentKey = Value());
    bool initdata(const KeyList &list, const Value &parentKey = Value());

    // Action (any case) and, for NEXT and PRIOR, the prompt mode ("" asks).
    bool navigate(const QString &action, const QString &prompt = QString());
    bool endedit(const QString &mode = QString());
    bool beginnedit();
    bool newedit();
    void adddatalistelement(const Value &key);
    void updatekeylist(const Value &key);

    // The first change of the user: "EDIT#" shows at once.
    void editaction();
    void setnavstatus();

    // The form's keys: F6 OK, F7 "Speich.& Neu", F8 print, F11/Page Up prior and F12/
    // Page Down next without question, Shift+F11 first, Shift+F12 last (both ask).
    // Takes a Qt::Key; true when it was the form's key.
    bool handleKey(int key, bool shift);

private:
    bool begin(const KeyList &list, bool fromCursor);
    bool prepare(const Value &parentKey);
    bool keysEqual(const Value &a, const Value &b) const;

    EditTarget *t;
};

// The key navigator of the record forms that show one record at a time (the child and
// the staff record): the keys the user chose in a list, the position among them and a
// placeholder slot at the end for a record being created. Positions count from 1.
class xnavigator
{
public:
    xnavigator();

    QList<Value> aids; // the keys, converted by bo; the placeholder slot holds "~NEW~"
    int ncount = 0;
    int nindex = 0;
    bool lnew = false;
    // Converts keys to the key type of the owner's business object (set before any key).
    const xbo *bo = nullptr;
    // A list of this many rows or more contributes its current row only.
    int nmaxkeys = 10000;
    // Tells the standard toolbar whether the first and the last key are reached; the
    // owner sets it (its form knows whether it is in front).
    std::function<void(bool atfirst, bool atlast)> toolbar;
    // Called after every move.
    std::function<void()> onnavigate;

    // A key cursor name ("C_..."), "~NEW~" or one key. True when there is a slot then.
    bool initkeys(const Value &keys);
    // The rows of a list (its tag "~NEW~" is list.newRecord, cleared when taken).
    bool initkeys(KeyList &list);
    void addkey(const Value &key);
    void activatekey(const Value &key);
    bool updatekeylist(const Value &key);
    void refreshkey(const Value &key);
    bool cancelnew();
    bool first();
    bool next();
    bool prev();
    bool last();
    Value getactivekey() const;
    bool haselements() const { return ncount > 0; }
    void refreshnavstatus();
    void reset();

private:
    Value converted(const Value &key) const;
    void fromCursor(const KeyList &rows);
    bool moved();
};

// Buttons of the standard toolbar that follow the form in front.
struct NavToolbarState
{
    bool print = false, preview = false, serial = false, label = false, mail = false;
    bool first = false, prior = false, next = false, last = false, find = false;
};
NavToolbarState navToolbarState(const QString &status, const QString &reportId, const QString &reportOpt);
// Of a search or list form in front: print, the extra print kinds its report options
// offer and find; no navigation.
NavToolbarState searchToolbarState(const QString &reportOpt);

} // namespace kita
