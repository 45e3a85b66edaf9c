/*
 * Walks an edit form or a record form through a list of record keys, with the tag "~NEW~" standing
 * for a record not yet saved. EditNavigator drives an EditTarget: navigate first lets endedit
 * settle the current record, then moves the 1-based slot index and has beginnedit load the new
 * one, and finally publishes the status string. xnavigator keeps only keys and a position, and
 * reports moves through its toolbar and onnavigate callbacks. Both can be filled from a key
 * cursor, which keyListFromCursor reads and drops. The toolbar functions at the end turn a status
 * string or report options into button states.
 */
#include "ui/navigator.h"

#include "data/bo.h"
#include "data/cursors.h"
#include "data/session.h"
#include "util/messages.h"
#include "util/strings.h"

#include <Qt>

namespace kita {

namespace {
const QString kNew = QStringLiteral("~NEW~");

// Tests the beginning only, so text after the tag is tolerated; a key that is not a string is
// never new.
bool isNewKey(const Value &v)
{
    return v.isString() && v.toString().trimmed().startsWith(kNew);
}
} // namespace

EditTarget::~EditTarget() = default;

// Does nothing until an EditNavigator has been constructed over this target, since its constructor
// sets the pointer.
void EditTarget::clickOk()
{
    if (navigator)
        navigator->navigate(QStringLiteral("SAVEQUIT"));
}

void EditTarget::clickSaveAndNew()
{
    if (navigator)
        navigator->navigate(QStringLiteral("SAVEANDNEW"));
}

// On failure out is left as it was. The cursor is dropped once its rows are read, so the same name
// can't be read a second time.
bool keyListFromCursor(const QString &cursorName, KeyList &out)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), cursorName))
        return false;
    QueryResult rows;
    if (!cursor::read(s->connection(), cursorName, rows))
        return false;
    cursor::drop(s->connection(), cursorName);
    out = KeyList();
    // A missing c_id column decides for n_id; both kinds of cursor use c_sel the same way.
    const bool numeric = rows.columnIndex(QStringLiteral("c_id")) < 0;
    const QString idColumn = numeric ? QStringLiteral("n_id") : QStringLiteral("c_id");
    for (int i = 0; i < rows.size(); ++i) {
        const Value id = rows.value(i, idColumn);
        if (isNewKey(id)) {
            out.newRecord = true;
            continue;
        }
        // The size before the append is the index this key is about to get. Rows with "~NEW~" are
        // skipped above and don't count: for rows 7, ~NEW~, 9 with c_sel 2 on the last, selected
        // becomes 1. If several rows carry 2, the last one wins.
        if (rows.value(i, QStringLiteral("c_sel")).toInt() == 2)
            out.selected = int(out.keys.size());
        out.keys << (id.isString() ? Value(id.toString().trimmed()) : id);
    }
    return true;
}

// Neither side owns the other and nothing resets the pointer, so both must live as long as clicks
// can arrive.
EditNavigator::EditNavigator(EditTarget *target) : t(target)
{
    t->navigator = this;
}

// A null Value means that no slot is active.
Value EditNavigator::activeKey() const
{
    if (nactiveidindex < 1 || nactiveidindex > nidcount())
        return Value();
    return aids.at(nactiveidindex - 1);
}

// Compares the astr texts, so keys held as different Value types go through one comparison.
bool EditNavigator::keysEqual(const Value &a, const Value &b) const
{
    return astr(a) == astr(b);
}

// Settles the record still open in the form before new data arrives. The very first call skips
// this, because nothing has been loaded yet. The parent key is already replaced when endedit runs,
// so callers keep the old one and put it back on refusal.
bool EditNavigator::prepare(const Value &parentKey)
{
    vforeignkey = parentKey;
    if (!lfirstdatainit) {
        if (!endedit(QStringLiteral("PROMPT")))
            return false;
    }
    lfirstdatainit = false;
    return true;
}

bool EditNavigator::initdata(const Value &key, const Value &parentKey)
{
    const Value keepParent = vforeignkey;
    if (!prepare(parentKey)) {
        vforeignkey = keepParent;
        return false;
    }
    KeyList list;
    // The prefix alone makes a text key a cursor name, in upper or lower case; a character key
    // that begins with "C_" can't be passed directly.
    if (key.isString() && key.toString().trimmed().startsWith(QStringLiteral("C_"), Qt::CaseInsensitive)) {
        if (!keyListFromCursor(key.toString().trimmed(), list)) {
            MsgOk(QStringLiteral("Ungültiger Formularaufruf\nÜbergebener Cursor ist nicht aktiv!"));
            return false;
        }
        if (list.keys.isEmpty() && !list.newRecord)
            return false;
        return begin(list, true);
    }
    if (isNewKey(key)) {
        list.newRecord = true;
    } else {
        list.keys << key;
        list.selected = 0;
    }
    return begin(list, true);
}

bool EditNavigator::initdata(const KeyList &list, const Value &parentKey)
{
    const Value keepParent = vforeignkey;
    if (!prepare(parentKey)) {
        vforeignkey = keepParent;
        return false;
    }
    return begin(list, false);
}

// Builds the slots in locals and assigns them only after the checks, so an unusable list leaves
// the present slots and position alone. Keys pass through transformkey here, and later comparisons
// rely on that form.
bool EditNavigator::begin(const KeyList &list, bool fromCursor)
{
    QList<Value> slots;
    int active = 0;
    bool wantNew = false;
    const int n = int(list.keys.size());
    // A cursor is always taken whole. A list is reduced to one slot by linitsinglevalue, or when
    // linitdatalist is off and it has 10000 rows or more: 9999 rows still give 9999 slots, 10000
    // rows give one.
    if (fromCursor || ((linitdatalist || n < 10000) && !linitsinglevalue)) {
        wantNew = list.newRecord;
        if (n == 0 && !wantNew) {
            MsgOk(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
            return false;
        }
        for (const Value &k : list.keys)
            slots << t->transformkey(k);
        // The new record goes last and becomes active, whatever row was selected.
        if (wantNew) {
            slots << Value(kNew);
            active = int(slots.size());
        } else {
            // Turns the 0-based selection into a 1-based slot: row 2 gives slot 3. No selection,
            // or one out of range, gives slot 1.
            active = (list.selected >= 0 && list.selected < n) ? list.selected + 1 : 1;
        }
    } else if (list.newRecord) {
        wantNew = true;
        slots << Value(kNew);
        active = 1;
    } else {
        // With a single slot there is no fallback to the first row, so a valid selection is
        // required.
        if (list.selected < 0 || list.selected >= n) {
            MsgOk(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
            return false;
        }
        slots << t->transformkey(list.keys.at(list.selected));
        active = 1;
    }
    aids = slots;
    nactiveidindex = active;
    lnew = wantNew;
    // A form that was about to close is open again with the new data; navigate skips the status
    // update while this flag is set.
    lclosing = false;
    if (!beginnedit())
        return false;
    setnavstatus();
    return true;
}

// Ends work on the active record and brings the slot list in line with the outcome. An empty mode
// means NOPROMPT. False means the module refused, and then slots, index and flags are unchanged,
// so the caller must not move on.
bool EditNavigator::endedit(const QString &modeIn)
{
    const QString mode = modeIn.isEmpty() ? QStringLiteral("NOPROMPT") : modeIn.toUpper();
    // An unchanged existing record needs no module call; DELETE must reach the module even then.
    if (!leditaction && !lnew && mode != u"DELETE")
        return true;
    if (!t->moduleEndedit(mode))
        return false;
    leditaction = false;
    if (t->moduleEndAction() == u"S") {
        // After a save the slot takes the module's key, which replaces "~NEW~" by the real key of
        // a record just created.
        if (nactiveidindex >= 1 && nactiveidindex <= nidcount())
            aids[nactiveidindex - 1] = t->moduleKey();
    } else if (lnew || mode == u"DELETE") {
        // A discarded new record or a deleted one loses its slot. A discarded change to an
        // existing record comes through neither branch and keeps its slot.
        if (nactiveidindex >= 1 && nactiveidindex <= nidcount())
            aids.removeAt(nactiveidindex - 1);
        lnew = false;
        if (aids.isEmpty()) {
            nactiveidindex = 0;
            // The message and the closing are left out when the running action closes the form
            // itself or is about to append a new slot. This reads cnavaction, which navigate
            // therefore sets before it calls endedit.
            if (!cnavaction.contains(u"QUIT") && !cnavaction.contains(u"NEW") &&
                !cnavaction.contains(u"UNLOAD")) {
                MsgOk(QStringLiteral("Es sind keine Einträge mehr vorhanden!"));
                lclosing = true;
                t->closeForm();
            }
        } else {
            // The index now points at the follower of the removed slot, or at the new last one:
            // deleting B from A, B, C leaves 2, which is C; deleting C leaves 2, which is B. For
            // PRIOR, a discarded new record in slot 3 of A, B, ~NEW~ gives 2, raised to 3, and the
            // step back ends on B; without the raise it would end on A.
            nactiveidindex = std::min(nactiveidindex, nidcount());
            // The step back that follows lands on the slot before the removed one.
            if (cnavaction.contains(u"PRIOR") && mode != u"DELETE")
                ++nactiveidindex;
        }
    }
    // Taken from the module last, since only it knows what its record is after the call.
    lnew = t->moduleIsNew();
    return true;
}

// Loads the active slot into the module and clears the change flag first. False when no slot is
// active or the module refuses.
bool EditNavigator::beginnedit()
{
    if (nactiveidindex < 1 || nactiveidindex > nidcount())
        return false;
    const Value key = lnew ? Value(kNew) : aids.at(nactiveidindex - 1);
    leditaction = false;
    if (vforeignkey.isNull()) {
        // Without a parent key an existing record can still be edited, but a new one can't be
        // created: lnew is refused, and the button that would lead to a new record is hidden.
        if (t->needsForeignKey()) {
            if (lnew)
                return false;
            t->hideSaveAndNew();
        }
        return t->moduleBeginnedit(key, Value());
    }
    return t->moduleBeginnedit(key, vforeignkey);
}

bool EditNavigator::newedit()
{
    adddatalistelement(Value(kNew));
    return beginnedit();
}

// Appends without looking for duplicates and makes the new slot active; nothing is loaded until
// beginnedit runs.
void EditNavigator::adddatalistelement(const Value &key)
{
    if (isNewKey(key)) {
        aids << Value(kNew);
        lnew = true;
    } else {
        aids << t->transformkey(key);
    }
    nactiveidindex = nidcount();
}

// Makes a key the active slot, adding it only if it isn't in the list. It changes list and
// position only; loading the record and refreshing the status are left to the caller.
void EditNavigator::updatekeylist(const Value &keyIn)
{
    const auto indexOf = [this](const Value &k) {
        for (int i = 0; i < nidcount(); ++i)
            if (!isNewKey(aids.at(i)) && keysEqual(aids.at(i), k))
                return i;
        return -1;
    };
    // The placeholder gives way to the real key. From A, B, ~NEW~ the key B leaves A, B with slot
    // 2 active, while C gives A, B, C with slot 3. A null or "~NEW~" key changes nothing, as the
    // record is still new.
    if (lnew) {
        if (isNewKey(keyIn) || keyIn.isNull())
            return;
        const Value key = t->transformkey(keyIn);
        if (nactiveidindex >= 1 && nactiveidindex <= nidcount())
            aids.removeAt(nactiveidindex - 1);
        lnew = false;
        const int i = indexOf(key);
        if (i >= 0) {
            nactiveidindex = i + 1;
        } else {
            aids << key;
            nactiveidindex = nidcount();
        }
        return;
    }
    if (isNewKey(keyIn)) {
        adddatalistelement(keyIn);
        return;
    }
    const Value key = t->transformkey(keyIn);
    const int i = indexOf(key);
    if (i >= 0) {
        nactiveidindex = i + 1;
    } else {
        aids << key;
        nactiveidindex = nidcount();
    }
}

// Each step runs only if the one before succeeded, so a refused endedit leaves the position where
// it was. Moves past either end do nothing and return true, as does an unknown action.
bool EditNavigator::navigate(const QString &actionIn, const QString &prompt)
{
    const QString a = actionIn.trimmed().toUpper();
    cnavaction = a;
    const QString stepMode = prompt.isEmpty() ? QStringLiteral("PROMPT") : prompt.toUpper();
    bool result = true;
    // Asked after endedit has settled the record, so a refusal here keeps the form open with the
    // record already saved or discarded.
    const auto close = [this] {
        if (!t->beforerelease())
            return false;
        lclosing = true;
        t->closeForm();
        return true;
    };
    if (a == u"SAVEANDNEW") {
        // The right to create is checked before saving; without it the current record isn't
        // touched.
        result = t->allowed(u'n', true) && endedit() && newedit();
    } else if (a == u"NEW") {
        result = t->allowed(u'n', true) && endedit(QStringLiteral("PROMPT")) && newedit();
    } else if (a == u"FIRST") {
        if (nactiveidindex > 1 && (result = endedit(QStringLiteral("PROMPT")))) {
            nactiveidindex = 1;
            result = beginnedit();
        }
    } else if (a == u"LAST") {
        if (nactiveidindex < nidcount() && (result = endedit(QStringLiteral("PROMPT")))) {
            nactiveidindex = nidcount();
            result = beginnedit();
        }
    } else if (a == u"NEXT") {
        if (nactiveidindex < nidcount() && (result = endedit(stepMode))) {
            nactiveidindex = std::min(nactiveidindex + 1, nidcount());
            result = beginnedit();
        }
    } else if (a == u"PRIOR") {
        if (nactiveidindex > 1 && (result = endedit(stepMode))) {
            nactiveidindex = std::max(nactiveidindex - 1, 1);
            result = beginnedit();
        }
    } else if (a == u"SAVE") {
        result = endedit();
    } else if (a == u"DELETE") {
        result = endedit(QStringLiteral("DELETE"));
        // Loads the record that moved into the slot. When the last slot went, endedit has already
        // closed the form and there is nothing to load.
        if (result && !lclosing)
            result = beginnedit();
    } else if (a == u"PRINT") {
        t->reports(QString());
    } else if (a == u"UNDO") {
        result = endedit(QStringLiteral("UNDO"));
        if (result && !lclosing)
            result = beginnedit();
    } else if (a == u"QUIT" || a == u"PROMPTQUIT") {
        result = endedit(QStringLiteral("PROMPT")) && close();
    } else if (a == u"PROMPTUNLOAD") {
        // Asks the same questions as QUIT but doesn't close the form; the result tells the caller
        // whether it may go.
        result = endedit(QStringLiteral("PROMPT")) && t->beforerelease();
    } else if (a == u"SAVEQUIT") {
        result = endedit() && close();
    } else if (a == u"UNDOQUIT") {
        result = endedit(QStringLiteral("UNDO")) && close();
    }
    // A closing form gets no further status calls.
    if (!lclosing)
        setnavstatus();
    return result;
}

// Only the first change passes; later ones return at once until endedit or beginnedit clears the
// flag.
void EditNavigator::editaction()
{
    if (leditaction)
        return;
    leditaction = true;
    setnavstatus();
}

// Each mark ends with the "#" that opens the next, so a search for "#EOF#" works at any place. A
// single unchanged slot gives "#BOF#EOF#"; a changed new record in slot 3 of 3 gives
// "#EDIT#NEW#EOF#".
void EditNavigator::setnavstatus()
{
    QString s = QStringLiteral("#");
    if (leditaction)
        s += QStringLiteral("EDIT#");
    if (lnew)
        s += QStringLiteral("NEW#");
    if (nactiveidindex == 1)
        s += QStringLiteral("BOF#");
    if (nactiveidindex == nidcount())
        s += QStringLiteral("EOF#");
    // statuschanged fires only for a different string, afterstatuschanged on each call, so work
    // that depends on the record rather than the status belongs in the latter.
    if (s != cnavstatus) {
        cnavstatus = s;
        t->statuschanged(s);
    }
    t->afterstatuschanged();
}

// True means the key was taken, not that the action succeeded; F7 is taken even while its button
// is hidden.
bool EditNavigator::handleKey(int key, bool shift)
{
    switch (key) {
    case Qt::Key_F6:
        t->clickOk();
        return true;
    case Qt::Key_F7:
        if (t->saveAndNewVisible())
            t->clickSaveAndNew();
        return true;
    case Qt::Key_F8:
        t->reports(QString());
        return true;
    case Qt::Key_F11:
        if (shift)
            navigate(QStringLiteral("FIRST"));
        else
            navigate(QStringLiteral("PRIOR"), QStringLiteral("NOPROMPT"));
        return true;
    case Qt::Key_F12:
        if (shift)
            navigate(QStringLiteral("LAST"));
        else
            navigate(QStringLiteral("NEXT"), QStringLiteral("NOPROMPT"));
        return true;
    case Qt::Key_PageUp:
        navigate(QStringLiteral("PRIOR"), QStringLiteral("NOPROMPT"));
        return true;
    case Qt::Key_PageDown:
        navigate(QStringLiteral("NEXT"), QStringLiteral("NOPROMPT"));
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- key navigator

xnavigator::xnavigator() = default;

// Without a business object keys are stored as they come.
Value xnavigator::converted(const Value &key) const
{
    return bo ? bo->transformkey(key) : key;
}

void xnavigator::reset()
{
    aids.clear();
    ncount = 0;
    nindex = 0;
    lnew = false;
}

// Drops the earlier keys first, so a cursor that can't be read leaves the navigator empty and the
// result is false.
bool xnavigator::initkeys(const Value &keys)
{
    reset();
    const QString text = keys.isString() ? keys.toString().trimmed() : QString();
    if (text.startsWith(QStringLiteral("C_"), Qt::CaseInsensitive)) {
        KeyList rows;
        if (keyListFromCursor(text, rows))
            fromCursor(rows);
        else
            MsgOk(QStringLiteral("An Navigator übergebener Cursor ist nicht aktiv!"));
    } else {
        addkey(keys);
    }
    refreshnavstatus();
    return haselements();
}

// Clears newRecord in the caller's list, so passing the list again doesn't ask for another new
// record.
bool xnavigator::initkeys(KeyList &list)
{
    reset();
    const int n = int(list.keys.size());
    const bool wantNew = list.newRecord;
    list.newRecord = false;
    // A list of nmaxkeys rows or more yields one slot: the placeholder if a new record is wanted,
    // otherwise the selected row, which must then exist.
    if (n >= nmaxkeys) {
        if (wantNew)
            addkey(Value(kNew));
        else if (list.selected >= 0 && list.selected < n)
            addkey(list.keys.at(list.selected));
        else
            MsgOk(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
    } else if (n == 0 && !wantNew) {
        MsgOk(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
    } else {
        for (const Value &k : list.keys)
            aids << converted(k);
        if (wantNew)
            aids << Value(kNew);
        ncount = int(aids.size());
        lnew = wantNew;
        nindex = wantNew ? ncount : (list.selected >= 0 && list.selected < n ? list.selected + 1 : 1);
    }
    refreshnavstatus();
    return haselements();
}

// Expects empty keys, as reset leaves them: with no rows at all nindex isn't set and stays 0.
void xnavigator::fromCursor(const KeyList &rows)
{
    for (const Value &k : rows.keys)
        aids << converted(k);
    if (rows.newRecord)
        aids << Value(kNew);
    ncount = int(aids.size());
    lnew = rows.newRecord;
    if (lnew)
        nindex = ncount;
    else if (ncount > 0)
        nindex = rows.selected >= 0 ? rows.selected + 1 : 1;
}

void xnavigator::addkey(const Value &key)
{
    if (isNewKey(key)) {
        aids << Value(kNew);
        lnew = true;
    } else {
        aids << converted(key);
    }
    ncount = int(aids.size());
    nindex = ncount;
}

// Moves to the slot with this key or appends it. The unconverted key goes to addkey, which
// converts it itself.
void xnavigator::activatekey(const Value &key)
{
    const Value k = converted(key);
    for (int i = 0; i < ncount; ++i)
        if (!isNewKey(aids.at(i)) && astr(aids.at(i)) == astr(k)) {
            nindex = i + 1;
            return;
        }
    addkey(key);
}

// While lnew is set, the placeholder must be the last slot, because the last slot is the one
// removed.
bool xnavigator::updatekeylist(const Value &key)
{
    if (lnew) {
        if (isNewKey(key))
            return true;
        // The new record became an existing one: its placeholder goes, lnew stays set
        // until the owner saves (refreshkey) or gives up (cancelnew).
        aids.removeLast();
        ncount = int(aids.size());
        activatekey(key);
        return true;
    }
    if (isNewKey(key))
        addkey(key);
    else
        activatekey(key);
    return true;
}

// Writes the saved record's key into the active slot and ends the new state; without an active
// slot nothing happens, and lnew stays as it is.
void xnavigator::refreshkey(const Value &key)
{
    if (nindex < 1 || nindex > ncount)
        return;
    aids[nindex - 1] = converted(key);
    lnew = false;
}

// Returns whether a new record was pending. The last slot is tested because updatekeylist may have
// removed the placeholder already. From A, B, ~NEW~ at position 3 it leaves A, B at position 2.
bool xnavigator::cancelnew()
{
    if (!lnew)
        return false;
    if (ncount > 0 && isNewKey(aids.last()))
        aids.removeLast();
    ncount = int(aids.size());
    if (nindex > ncount)
        nindex = ncount;
    lnew = false;
    return true;
}

// lnew outranks the position, so the tag is returned even after updatekeylist has put a real key
// in the slot. No position gives an empty string, not a null Value.
Value xnavigator::getactivekey() const
{
    if (lnew)
        return Value(kNew);
    if (nindex < 1 || nindex > ncount)
        return Value(QString());
    return aids.at(nindex - 1);
}

// The toolbar is updated before onnavigate, so the owner loads its record with the buttons already
// right.
bool xnavigator::moved()
{
    refreshnavstatus();
    if (onnavigate)
        onnavigate();
    return true;
}

bool xnavigator::first()
{
    cancelnew();
    if (ncount > 0 && nindex != 1) {
        nindex = 1;
        return moved();
    }
    return false;
}

bool xnavigator::next()
{
    cancelnew();
    if (ncount > 0 && nindex < ncount) {
        ++nindex;
        return moved();
    }
    return false;
}

bool xnavigator::prev()
{
    // Leaving a new record backwards lands on the last key.
    if (cancelnew())
        return moved();
    if (nindex > 1) {
        --nindex;
        return moved();
    }
    return false;
}

bool xnavigator::last()
{
    cancelnew();
    if (ncount > 0 && nindex != ncount) {
        nindex = ncount;
        return moved();
    }
    return false;
}

// An empty navigator counts as both first and last, since nindex and ncount are 0.
void xnavigator::refreshnavstatus()
{
    if (toolbar)
        toolbar(nindex < 2, nindex == ncount);
}

// Without a report id the print kinds stay off, whatever reportOpt holds; its letters count in
// upper case only.
NavToolbarState navToolbarState(const QString &status, const QString &reportId, const QString &reportOpt)
{
    NavToolbarState s;
    if (!reportId.isEmpty()) {
        s.print = true;
        s.serial = reportOpt.contains(u'S');
        s.label = reportOpt.contains(u'E');
        s.mail = reportOpt.contains(u'M');
    }
    s.first = s.prior = !status.contains(QStringLiteral("#BOF#"));
    s.next = s.last = !status.contains(QStringLiteral("#EOF#"));
    return s;
}

NavToolbarState searchToolbarState(const QString &reportOpt)
{
    NavToolbarState s;
    s.print = true;
    s.serial = reportOpt.contains(u'S');
    s.label = reportOpt.contains(u'E');
    s.mail = reportOpt.contains(u'M');
    s.find = true;
    return s;
}

} // namespace kita
