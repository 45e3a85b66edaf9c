/*
 * Combo boxes that turn key presses, typed text and list choices into a value and carry it to and
 * from a record. The bound ones load through setds, which shows the field and remembers oldvalue,
 * and save through getds, which turns the text back into a whole number where the field holds a
 * number. The type-ahead family answers with the stored column of the selected row or a held
 * value, the free-text family with whatever text is shown. Both raise m_loading around selection
 * changes made by code and then put its former value back, so nested calls keep the outer state.
 * The period combo stands apart and computes two dates from the chosen row.
 */
#include "ui/forms/combos.h"

#include "data/bo.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/controlslogic.h"
#include "ui/forms/xform.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace kita {

namespace {

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

bool isLeftRight(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right;
}

// Decided by the type of the value the record holds at this moment, so setds and getds each ask
// again for the record they are given.
bool isNumericField(const Record &r, const QString &field)
{
    const Value v = r.value(field);
    return v.isInt() || v.isDouble() || v.isMoney();
}

// A time option hhmm; the default when the option is unset or not above 0.
int optionTime(const OptionName &name, int def)
{
    // The option may hold text or a number. The text "0730" becomes 730, while null, blank or
    // non-numeric text becomes 0 and so ends in the default.
    const Value v = name.value();
    const int n = v.isNull() ? 0 : v.isString() ? v.toString().trimmed().toInt() : int(v.toInt());
    return n > 0 ? n : def;
}

} // namespace

bool comboHandleF2(QComboBox *combo, QKeyEvent *e)
{
    // Alt+F2 is left to the caller, which goes on with its own key handling whenever false comes
    // back.
    if (e->key() != Qt::Key_F2 || (e->modifiers() & Qt::AltModifier))
        return false;
    // A shown popup closes on any key of its own; here only the opening is ours.
    combo->showPopup();
    e->accept();
    return true;
}

bool setbydisplayvalue(QComboBox *combo, const QString &text)
{
    const QString t = text.trimmed();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == t) {
            combo->setCurrentIndex(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- value combo

xvaluecombobox::xvaluecombobox(const QString &name, const QString &list, QWidget *parent)
    : xcombobox(name, parent)
{
    setList(list);
}

void xvaluecombobox::setList(const QString &list)
{
    m_rows = comboLiteralRows(list, 2);
    // setRows takes the code first and the label second, the reverse of m_rows. Both lists keep
    // the same order, because keyPressEvent uses an index found in m_rows as the combo's row.
    QList<QPair<Value, QString>> rows;
    for (const QStringList &r : m_rows)
        rows.append({Value(r.value(1)), r.value(0)});
    setRows(rows);
}

void xvaluecombobox::keyPressEvent(QKeyEvent *e)
{
    if (comboHandleF2(this, e))
        return;
    // Only a single printable character without Alt can be a code. Everything else, such as Enter,
    // Tab or the arrows, keeps its normal handling.
    const QString t = e->text();
    if ((e->modifiers() & Qt::AltModifier) || isFunctionKey(e->key()) || isLeftRight(e->key()) ||
        t.size() != 1 || !t.at(0).isPrint()) {
        xcombobox::keyPressEvent(e);
        return;
    }
    const int row = comboFindCode(m_rows, t.at(0));
    if (row < 0) {
        xcombobox::keyPressEvent(e);
        return;
    }
    // setCurrentIndex does not emit activated, so the choice has to be reported by hand.
    setCurrentIndex(row);
    e->accept();
    userChanged();
}

// ---------------------------------------------------------------- type-ahead combo

xcomboboxext::xcomboboxext(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    // The line edit must exist before setCompleter can work on it. Qt's own completer is removed
    // because keyPressEvent does the searching, and NoInsert stops Enter from adding rows that
    // m_rows would not know.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // A choice from the list replaces a held value and ends the running search.
    connect(this, &QComboBox::activated, this, [this] {
        m_held = false;
        csearchstring.clear();
    });
}

void xcomboboxext::setComboRows(const ComboRows &rows)
{
    // Sorting happens before the items are added, so that row i of the combo is also row i of
    // m_rows; value, setValue and the searches depend on this. The stable sort leaves rows with
    // equal display texts in the order delivered.
    m_rows = rows;
    if (lsorted) {
        QCollator coll{QLocale(QLocale::German)};
        std::stable_sort(m_rows.begin(), m_rows.end(), [&coll](const QStringList &a, const QStringList &b) {
            return coll.compare(a.value(0), b.value(0)) < 0;
        });
    }
    const bool was = m_loading;
    m_loading = true;
    clear();
    // storedcolumn counts from 1, so 2 reads r.value(1). A row that is too short yields an empty
    // text instead of failing.
    for (const QStringList &r : m_rows)
        addItem(r.value(0), r.value(storedcolumn - 1));
    // Qt selects the first item added to an empty combo by itself; this takes that selection back.
    // A held value is not touched here, so a caller that wants the old choice back must set it
    // again, as fillRows does.
    setCurrentIndex(-1);
    if (lineEdit())
        lineEdit()->clear();
    m_loading = was;
    csearchstring.clear();
}

// A selected row wins over a held value. With neither, the result is an empty text, not null, and
// text typed without finding a row is not returned.
Value xcomboboxext::value() const
{
    const int i = currentIndex();
    if (i >= 0 && i < m_rows.size())
        return Value(m_rows.at(i).value(storedcolumn - 1));
    if (m_held)
        return m_heldValue;
    return Value(QString());
}

// Compares the value as trimmed text with the stored column and takes the first match. Afterwards
// value() returns the row's own spelling: setting "m" on a row that stores "m " gives back "m ".
// An empty value matches no row, even one with an empty code.
void xcomboboxext::setValue(const Value &v)
{
    const QString s = v.isNull() ? QString() : (v.isInt() || v.isDouble()) ? astr(v) : v.toString();
    int row = -1;
    for (int i = 0; i < m_rows.size() && !s.isEmpty(); ++i)
        if (m_rows.at(i).value(storedcolumn - 1).trimmed() == s.trimmed()) {
            row = i;
            break;
        }
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(row);
    if (row < 0 && lineEdit())
        lineEdit()->clear();
    m_loading = was;
    // An unlisted stored value shows nothing but stays the value until the user chooses.
    m_held = row < 0 && !s.isEmpty();
    m_heldValue = m_held ? v : Value();
}

// Moves the selection with m_loading raised. Callers acting for the user must call userChanged
// themselves.
void xcomboboxext::selectRow(int row)
{
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(row);
    m_loading = was;
}

// Collects the typed characters in csearchstring and searches again after each one. Typing "M" and
// "e" searches for "Me", and Backspace then searches for "M". The line edit does not receive these
// keys, so its text and cursor are set here.
void xcomboboxext::keyPressEvent(QKeyEvent *e)
{
    if (comboHandleF2(this, e))
        return;
    const int key = e->key();
    if ((e->modifiers() & Qt::AltModifier) || isFunctionKey(key) || isLeftRight(key)) {
        xcombobox::keyPressEvent(e);
        return;
    }
    if (key == Qt::Key_Backspace) {
        if (csearchstring.isEmpty()) {
            xcombobox::keyPressEvent(e);
            return;
        }
        csearchstring.chop(1);
    } else {
        // Accepts the character codes 32 to 255: "ä" (228) extends the search, while Enter (13)
        // and "€" (8364) go to the base class.
        const QString t = e->text();
        if (t.size() != 1 || t.at(0).unicode() < 32 || t.at(0).unicode() > 255) {
            xcombobox::keyPressEvent(e);
            return;
        }
        csearchstring += t;
    }
    e->accept();
    // From the first search key on, the stored value that had no row is given up, even if the
    // search finds nothing.
    m_held = false;
    int row = -1;
    if (!csearchstring.isEmpty()) {
        // The old row is dropped first, so a failed search leaves no selection instead of the
        // previous hit.
        selectRow(-1);
        row = comboTypeAhead(m_rows, csearchstring);
        if (row >= 0) {
            selectRow(row);
            afterindexchanged();
        }
    } else {
        selectRow(-1);
    }
    // Without a row, the line shows what was typed so far. With one it keeps the row's text, and
    // the cursor marks the typed part: after "Me" it stands at position 2.
    if (currentIndex() < 0 && lineEdit())
        lineEdit()->setText(csearchstring);
    if (lineEdit())
        lineEdit()->setCursorPosition(int(csearchstring.size()));
    // Reported once per search key, after afterindexchanged has run, whether or not a row was
    // found.
    userChanged();
}

void xcomboboxext::focusOutEvent(QFocusEvent *e)
{
    const QString shown = lineEdit() ? lineEdit()->text().trimmed() : QString();
    // Text left without a row gets one more chance through the alternate column, where 0 means
    // there is none. If that fails, the line is emptied so that it shows nothing value() would not
    // return. A held value skips all this and survives the visit.
    if (currentIndex() < 0 && !m_held) {
        int row = -1;
        if (alternatecolumn > 0 && !shown.isEmpty())
            row = comboFindColumn(m_rows, alternatecolumn, shown);
        if (row >= 0) {
            selectRow(row);
            userChanged();
        } else if (lineEdit()) {
            lineEdit()->clear();
        }
    }
    csearchstring.clear();
    if (lineEdit())
        lineEdit()->setCursorPosition(0);
    // The base class comes last, when the selection and the display are already final.
    xcombobox::focusOutEvent(e);
}

// ---------------------------------------------------------------- universal combo

xuniversalcombobox::xuniversalcombobox(const QString &name, QWidget *parent, const QString &cboParams,
                                       bool sorted)
    : xcomboboxext(name, parent)
{
    // These members must be set before fill, which reads the sort flags and replaces storedcolumn
    // with the one in the definition.
    storedcolumn = 1;
    lsorted = sorted;
    lnosort = !sorted;
    const ComboNameBinding b = comboNameBinding(name);
    m_cdsid = b.dsid;
    cdsfield = b.field;
    fill(b.comboId, cboParams);
}

bool xuniversalcombobox::fill(const QString &cboId, const QString &cboParams)
{
    // A definition text passed in replaces the stored one. The id is looked up only while
    // ccboparams is still empty, so a later call with another id alone refills from the old
    // definition; fillbyid is the way to switch.
    if (!cboParams.trimmed().isEmpty())
        ccboparams = cboParams.trimmed();
    else if (!cboId.trimmed().isEmpty() && ccboparams.isEmpty())
        ccboparams = comboDefinitionText(cboId);
    if (ccboparams.isEmpty()) {
        MsgErr(QStringLiteral("Die Combobox ") + objectName() + QStringLiteral(" ist nicht definiert!"));
        return false;
    }
    const ComboDefinition d = parseComboDefinition(ccboparams);
    storedcolumn = d.storedColumn;
    alternatecolumn = d.alternateColumn;
    // Widths set earlier take precedence over those of the definition.
    if (columnwidths.isEmpty())
        columnwidths = d.widths;
    bool ok = false;
    if (d.kind == ComboDefinition::Select) {
        ok = fillwithcursor(d.rowsource);
    } else if (d.kind == ComboDefinition::Reader) {
        ok = fillwithdatareader(d.rowsource);
    } else {
        ComboRows rows;
        QString err;
        // The number of columns to read follows the widths. Without widths it is just large enough
        // for both special columns: stored 1 and alternate 3 give 3.
        const int n = d.widths.isEmpty() ? qMax(storedcolumn, alternatecolumn) : int(d.widths.size());
        ok = kita::comboRows(d, n, &rows, &err);
        if (d.kind == ComboDefinition::Literal)
            ccursor.clear();
        // Literal lists follow lsorted and the other kinds lnosort. The constructor sets the two
        // as opposites, so they differ only if one is changed later.
        if (ok)
            fillRows(rows, d.kind == ComboDefinition::Literal ? lsorted : !lnosort);
        else
            MsgErr(err);
    }
    csearchstring.clear();
    return ok;
}

bool xuniversalcombobox::fillbyid(const QString &cboId)
{
    // Looked up before anything is changed, so an unknown id leaves the present list and
    // definition alone.
    const QString def = comboDefinitionText(cboId);
    if (def.isEmpty()) {
        MsgErr(QStringLiteral("Die Combobox ") + objectName() + QStringLiteral(" ist nicht definiert!"));
        return false;
    }
    // Matters for a definition of blanks only: fill would ignore it and otherwise load the
    // previous definition again.
    ccboparams.clear();
    return fill(QString(), def);
}

bool xuniversalcombobox::fillRows(const ComboRows &rows, bool sorted)
{
    // The value must be read before setComboRows clears the rows. If "12" was selected and the new
    // rows lack it, setValue turns it into a held value, so refilling does not lose it.
    const Value keep = value();
    const bool held = m_held || currentIndex() >= 0;
    const bool controlSorted = lsorted;
    // setComboRows reads its sort order from the member, so lsorted is swapped for this one call
    // and then restored.
    lsorted = sorted;
    setComboRows(rows);
    lsorted = controlSorted;
    if (held)
        setValue(keep);
    return true;
}

bool xuniversalcombobox::fillFromReader(const ComboReaderSource &src)
{
    ComboRows rows;
    QString err;
    // The former state is restored rather than simply switched on, in case the caller had already
    // turned updates off. After a failed read the old rows stay.
    const bool was = updatesEnabled();
    setUpdatesEnabled(false);
    const bool ok = comboReaderRows(src, &rows, &err, lcharfields);
    if (ok)
        fillRows(rows, !lnosort);
    else
        MsgErr(err);
    setUpdatesEnabled(was);
    return ok;
}

bool xuniversalcombobox::fillwithcursor(const QString &select)
{
    return fillFromReader(parseComboSelect(select));
}

bool xuniversalcombobox::fillwithdatareader(const QString &source)
{
    return fillFromReader(parseComboReaderSource(source));
}

void xuniversalcombobox::setds(const QString &, Record &record)
{
    if (cdsfield.isEmpty() || !record.has(cdsfield))
        return;
    // Number fields are passed on as text to match the text rows. setValue converts only int and
    // double itself, so money depends on this step.
    const Value v = record.value(cdsfield);
    setValue(isNumericField(record, cdsfield) ? Value(astr(v)) : v);
    oldvalue = value();
}

void xuniversalcombobox::getds(const QString &, Record &record)
{
    if (cdsfield.isEmpty() || !record.has(cdsfield))
        return;
    // For a number field the code goes back as a whole number: "12" is stored as 12, and no choice
    // at all as 0.
    const Value v = value();
    if (isNumericField(record, cdsfield))
        record.set(cdsfield, Value(v.toString().trimmed().toLongLong()));
    else
        record.set(cdsfield, v);
}

// ---------------------------------------------------------------- free-text combos

FreeTextCombo::FreeTextCombo(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { cvalue = currentText().trimmed(); });
}

void FreeTextCombo::setInitialRows(const QStringList &rows)
{
    const bool was = m_loading;
    m_loading = true;
    clear();
    for (const QString &r : rows)
        addItem(r, r);
    // The boundary between the suggestions and the rows added while editing; refresh removes
    // everything from this index on.
    initcount = count();
    setCurrentIndex(-1);
    lineEdit()->clear();
    m_loading = was;
}

// Reads the visible text, so an entry counts even before adddisplayvaluetolist has made it a row.
Value FreeTextCombo::value() const
{
    return Value(currentText().trimmed());
}

void FreeTextCombo::appendAndSelect(const QString &text)
{
    const bool was = m_loading;
    m_loading = true;
    addItem(text, text);
    setCurrentIndex(count() - 1);
    m_loading = was;
}

// cvalue is the bound text, and refresh brings the rows and the display in line with it.
void FreeTextCombo::setValue(const Value &v)
{
    cvalue = v.isNull() ? QString() : v.toString().trimmed();
    refresh();
}

void FreeTextCombo::refresh()
{
    const bool was = m_loading;
    m_loading = true;
    // Removes from the end, so the suggestions keep their indexes: with 3 suggestions and 2 added
    // rows, the rows 4 and 3 go.
    while (count() > initcount)
        removeItem(count() - 1);
    // Exact comparison: a bound "Dr" must not turn into a row "Dr. med.".
    int row = -1;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).trimmed() == cvalue) {
            row = i;
            break;
        }
    if (row < 0 && !cvalue.isEmpty())
        appendAndSelect(cvalue);
    else
        setCurrentIndex(row);
    // The blank row " " equals an empty cvalue once trimmed and may just have been selected;
    // clearing removes its space from the line.
    if (cvalue.isEmpty())
        lineEdit()->clear();
    m_loading = was;
}

// Turns the typed text into a row and into cvalue, on leaving the field or pressing Enter.
// userChanged is called only if the normalised text differs from cvalue, so walking through the
// field changes nothing.
void FreeTextCombo::adddisplayvaluetolist()
{
    const QString typed = normalise(lineEdit()->text());
    if (lineEdit()->text().trimmed().isEmpty()) {
        cvalue.clear();
        return;
    }
    // Something was typed, but normalise rejected it. The entry is emptied and, unlike for a blank
    // line, reported as a change.
    if (typed.isEmpty()) {
        lineEdit()->clear();
        cvalue.clear();
        userChanged();
        return;
    }
    int row = -1;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).trimmed() == typed)
            row = i;
    // Must be compared before cvalue is overwritten below.
    const bool changed = typed != cvalue;
    if (row < 0)
        appendAndSelect(typed);
    else if (row != currentIndex() || currentText() != itemText(row)) {
        // Also reached when the right row is already current but the line differs from it, for
        // example by leading blanks; selecting the row again restores its text.
        const bool was = m_loading;
        m_loading = true;
        setCurrentIndex(row);
        m_loading = was;
    }
    cvalue = typed;
    if (changed)
        userChanged();
}

void FreeTextCombo::focusOutEvent(QFocusEvent *e)
{
    adddisplayvaluetolist();
    xcombobox::focusOutEvent(e);
}

void FreeTextCombo::keyPressEvent(QKeyEvent *e)
{
    if (comboHandleF2(this, e))
        return;
    // The entry is committed before the base class handles Enter, so anything that key sets off
    // finds the finished value.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        adddisplayvaluetolist();
    xcombobox::keyPressEvent(e);
    if (!e->text().isEmpty() || e->key() == Qt::Key_Backspace)
        if (ControlForm *f = form())
            f->editaction();
}

void FreeTextCombo::setds(const QString &, Record &record)
{
    if (cdsfield.isEmpty() || !record.has(cdsfield))
        return;
    const Value v = record.value(cdsfield);
    // Remembered because entryerror receives no record to ask.
    m_numeric = isNumericField(record, cdsfield);
    setValue(m_numeric ? Value(astr(v)) : v);
    oldvalue = value();
}

// An empty result means there is no error. Over a number field, an empty entry and "12" pass,
// while letters or a number with a fraction give the message.
QString FreeTextCombo::entryerror() const
{
    const QString t = lineEdit() ? lineEdit()->text().trimmed() : currentText().trimmed();
    NumberEntry entry;
    if (!m_numeric || t.isEmpty() || (parseNumberEntry(t, &entry) && entry.fraction.isEmpty()))
        return QString();
    return numberInvalidText(0);
}

void FreeTextCombo::getds(const QString &, Record &record)
{
    if (cdsfield.isEmpty() || !record.has(cdsfield))
        return;
    if (!isNumericField(record, cdsfield)) {
        record.set(cdsfield, value());
        return;
    }
    // An entry that is no number leaves the field as it was (the save is refused).
    NumberEntry entry;
    const QString t = value().toString().trimmed();
    if (t.isEmpty())
        record.set(cdsfield, Value(qint64(0)));
    else if (parseNumberEntry(t, &entry) && entry.fraction.isEmpty())
        record.set(cdsfield, Value(entry.plain().toLongLong()));
}

xlookupcombobox::xlookupcombobox(const QString &name, const QString &dataId, const QString &table,
                                 const QString &field, QWidget *parent)
    : FreeTextCombo(name, parent), cdataid(dataId), cdatatable(table), cdatafield(field)
{
    // The blank first row lets the user choose an empty value from the list.
    QStringList rows{QStringLiteral(" ")};
    // The distinct values under the name bezeich, checked like any data-reader row source.
    const ComboReaderSource src =
        parseComboReaderSource(cdataid + u'|' + cdatatable + u'|' + cdatafield +
                               QStringLiteral(" AS bezeich||bezeich||") + cdatafield);
    ComboRows found;
    QString err;
    // If the values cannot be read, only the blank row is offered and free entry still works.
    if (comboReaderRows(src, &found, &err, true)) {
        for (const QStringList &r : found)
            if (!r.value(0).trimmed().isEmpty())
                rows << r.value(0).trimmed();
    }
    setInitialRows(rows);
}

xvarcombobox::xvarcombobox(const QString &name, QWidget *parent, const QString &defKey)
    : FreeTextCombo(name, parent), cdefkey(defKey)
{
    const QString key = cdefkey.isEmpty() ? name.mid(3) : cdefkey;
    QStringList rows{QStringLiteral(" ")};
    const QString def = comboDefinitionText(key);
    // A missing list is reported, but the control stays usable with its blank row. The definition
    // "a; b;;c" gives the blank row, then a, b and c.
    if (def.trimmed().isEmpty())
        MsgErr(QStringLiteral("Die Liste '") + key + QStringLiteral("' ist nicht definiert!"));
    else
        for (const QString &item : def.split(u';'))
            if (!item.trimmed().isEmpty())
                rows << item.trimmed();
    setInitialRows(rows);
}

xtimecombobox::xtimecombobox(const QString &name, int startTime, int endTime, QWidget *parent)
    : FreeTextCombo(name, parent), nstarttime(startTime), nendtime(endTime)
{
    // The opening hours of the options nmintime and nmaxtime, 06:00 and 20:00 when unset.
    if (nstarttime == 0)
        nstarttime = optionTime(opt::nmintime, 600);
    if (nendtime == 0)
        nendtime = optionTime(opt::nmaxtime, 2000);
    setInitialRows(timeComboRows(nstarttime, nendtime));
}

// ---------------------------------------------------------------- preset periods

xcombodaterange::xcombodaterange(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    setMaxVisibleItems(15);
    // Runs before the creator can set any of the option members, so these rows are built with all
    // of them off. After changing an option, start must be called again.
    start();
    // activated comes only from a user's choice. Code that selects a row must call calcdaterange
    // and daterangechange itself, in this order, because the second passes on the dates of the
    // first.
    connect(this, &QComboBox::activated, this, [this] {
        calcdaterange();
        daterangechange();
    });
}

void xcombodaterange::start()
{
    QList<QPair<Value, QString>> rows;
    for (const auto &r : dateRangeRows({lselectkitajahre, lselecthalbjahre, lnofuture}))
        rows.append({Value(r.second), r.first});
    setRows(rows);
    // New rows make the old period meaningless, so both dates are null until the next calculation.
    beginndate = QDate();
    enddate = QDate();
}

void xcombodaterange::calcdaterange()
{
    const int w = (uiHooks().weekSundayToSunday && lselectsundaytosunday) ? 1 : 0;
    const auto r = calcDateRange(currentData().toString(), appContext().today(), w, lnofuture);
    beginndate = r.first;
    enddate = r.second;
}

QDate xcombodaterange::getmonday() const
{
    return mondayOf(appContext().today());
}

// Only the sign of step counts: 1 and 3 both give the next month. The end is the day before the
// following month begins: from 15 January 2024, step 1 gives 1 to 29 February. The dates are set
// without calling daterangechange.
void xcombodaterange::setmonthrange(int step)
{
    const QDate t = appContext().today();
    QDate first(t.year(), t.month(), 1);
    if (step > 0)
        first = first.addMonths(1);
    else if (step < 0)
        first = first.addMonths(-1);
    beginndate = first;
    enddate = first.addMonths(1).addDays(-1);
}

void xcombodaterange::daterangechange()
{
    if (ondaterangechange)
        ondaterangechange(beginndate, enddate);
}

void xcombodaterange::keyPressEvent(QKeyEvent *e)
{
    if (comboHandleF2(this, e))
        return;
    xcombobox::keyPressEvent(e);
}

} // namespace kita
