#pragma once

#include "ui/combodef.h"
#include "ui/forms/controls.h"

#include <QDate>
#include <functional>

namespace kita {

// F2 opens or closes the list of any combo of the family; true when it did.
bool comboHandleF2(QComboBox *combo, QKeyEvent *e);
// Selects the first row whose display text, trimmed, equals the trimmed text exactly;
// false (selection unchanged) when none does.
bool setbydisplayvalue(QComboBox *combo, const QString &text);

// A fixed list of label and code pairs ("männlich,m,weiblich,w"); the record keeps the
// code. Typing a row's one-letter code picks the row.
class xvaluecombobox : public xcombobox
{
    Q_OBJECT
public:
    xvaluecombobox(const QString &name, const QString &list, QWidget *parent = nullptr);
    void setList(const QString &list);
    // The default-value mechanism fills the control through it.
    bool setvalue(const QString &code) override
    {
        setValue(Value(code));
        return true;
    }
    QString getvalue() const { return value().toString(); }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    ComboRows m_rows;
};

// Type-ahead over the display texts of rows a subclass fills; leaving without a row
// empties the display (an alternate column may be typed instead). A value set from the
// record that no row has is kept as it was until the user chooses, so that a stored key
// no longer offered is not lost on saving.
class xcomboboxext : public xcombobox
{
    Q_OBJECT
public:
    explicit xcomboboxext(const QString &name, QWidget *parent = nullptr);

    int alternatecolumn = 0;
    int storedcolumn = 2;
    QString csearchstring;
    bool lsorted = true;

    void setComboRows(const ComboRows &rows);
    const ComboRows &comboRows() const { return m_rows; }
    Value value() const override;
    void setValue(const Value &v) override;
    // Called each time the typed text selects a row.
    virtual void afterindexchanged() {}

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void selectRow(int row);

    ComboRows m_rows;
    bool m_held = false;
    Value m_heldValue;
};

// A list described under a combo id in the program definitions, bound to a record
// field by its name (cbo_<data id>_<field>_<combo id>) or by cdsid/cdsfield.
class xuniversalcombobox : public xcomboboxext, public RecordAware
{
    Q_OBJECT
public:
    // Fills at once from the combo id of the name, or from the definition text given;
    // sorted false keeps the rows in the order the definition delivers them.
    explicit xuniversalcombobox(const QString &name, QWidget *parent = nullptr,
                                const QString &cboParams = QString(), bool sorted = true);

    QString ccboparams;
    QString ccursor;
    QString m_cdsid;
    QString cdsfield;
    bool lnosort = false;
    bool lcharfields = false;
    QList<int> columnwidths;

    bool fill(const QString &cboId, const QString &cboParams = QString());
    bool fillbyid(const QString &cboId);
    bool fillwithcursor(const QString &select);
    bool fillwithdatareader(const QString &source);

    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

private:
    bool fillRows(const ComboRows &rows, bool sorted);
    // Fills the list from a reader source without repainting in between; an error is shown.
    bool fillFromReader(const ComboReaderSource &src);
};

// A free-text field with suggestions: a text the user types that is not in the list is
// added to it and kept. The base of the lookup, list and time combos.
class FreeTextCombo : public xcombobox, public RecordAware
{
    Q_OBJECT
public:
    explicit FreeTextCombo(const QString &name, QWidget *parent = nullptr);

    QString cvalue;
    QString m_cdsid;
    QString cdsfield;
    int initcount = 0;

    Value value() const override;
    void setValue(const Value &v) override;
    // Drops the rows added while editing and shows the bound text (added when no row has
    // it exactly).
    void refresh();
    // The typed text becomes a row and the value when no row is selected.
    void adddisplayvaluetolist();

    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;
    // Over a number field the typed text must be a whole number.
    QString entryerror() const override;

protected:
    void setInitialRows(const QStringList &rows);
    void appendAndSelect(const QString &text);
    // How a typed text is kept ("" empties the entry).
    virtual QString normalise(const QString &text) const { return text.trimmed(); }
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_numeric = false; // the field of the last record shown is a number
};

// Suggestions: the distinct values stored in one field of one table.
class xlookupcombobox : public FreeTextCombo
{
    Q_OBJECT
public:
    xlookupcombobox(const QString &name, const QString &dataId, const QString &table, const QString &field,
                    QWidget *parent = nullptr);
    QString cdataid;
    QString cdatatable;
    QString cdatafield;
};

// Suggestions from the program definitions: items separated by ";" under the key
// cdefkey (default: the name without its first three letters).
class xvarcombobox : public FreeTextCombo
{
    Q_OBJECT
public:
    explicit xvarcombobox(const QString &name, QWidget *parent = nullptr, const QString &defKey = QString());
    QString cdefkey;
};

// Times of day in half-hour steps, with free entry of other times (kept as hh:mm).
class xtimecombobox : public FreeTextCombo
{
    Q_OBJECT
public:
    // 0 takes the opening hours of the options (600 and 2000 by default).
    xtimecombobox(const QString &name, int startTime = 0, int endTime = 0, QWidget *parent = nullptr);
    int nstarttime = 0;
    int nendtime = 2400;

protected:
    QString normalise(const QString &text) const override { return normaliseTimeEntry(text); }
};

// Preset periods (today, this week, last month, this Didi year ...): choosing one
// computes beginndate and enddate and calls daterangechange.
class xcombodaterange : public xcombobox
{
    Q_OBJECT
public:
    explicit xcombodaterange(const QString &name, QWidget *parent = nullptr);

    bool lselectkitajahre = false;
    bool lselectsundaytosunday = false;
    bool lselecthalbjahre = false;
    bool lnofuture = false;
    QDate beginndate;
    QDate enddate;
    // Weeks run from Sunday to Sunday when uiHooks().weekSundayToSunday (the program
    // option) is on as well.

    // Builds the rows from the options above.
    void start();
    void calcdaterange();
    QDate getmonday() const;
    void setmonthrange(int step = 0);
    virtual void daterangechange();
    std::function<void(const QDate &begin, const QDate &end)> ondaterangechange;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace kita
