#pragma once

#include "ui/combodef.h"
#include "ui/criteria.h"
#include "ui/forms/controls.h"

#include <QHash>
#include <memory>

namespace kita {

// The list of a quick combo: a statement over one table ("select name, kindnr from
// %d\kind ..."), read once through the data reader into a cursor that stays open while
// the control lives and is searched as the user types. The statement is taken apart and
// checked like every combo definition; it never runs as the text it was given.
class QuickComboBase : public xcombobox
{
    Q_OBJECT
public:
    // The statement is used when no definition "cbo_" + (name after its first "_") exists.
    QuickComboBase(const QString &name, const QString &select, QWidget *parent);
    ~QuickComboBase() override;

    QString cselect;
    QString ccursor;
    QString calias;
    QString cfield;
    QString ctag;
    QString csearchstring;
    bool llimittolist = true;
    int storedcolumn = 1;
    int ncolumncount = 0;
    QList<int> columnwidths;

    // (Re)reads the list; properties set on the control since the last start are kept,
    // derived ones are derived again. False when the statement was refused.
    bool start();
    const ComboRows &comboRows() const { return m_rows; }
    // The cursor's columns, in the order of the statement's fields.
    const QStringList &columns() const { return m_columns; }

    Value value() const override;
    void setValue(const Value &v) override;

    // The first row (in the order of the display field's upper-cased index) whose
    // upper-cased display field begins with the upper-cased text; -1 when none.
    int findkey(const QString &text) const;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    // Selects a row (or none) without it counting as a change by the user.
    void showRow(int row);
    // Shows a text that is no row: nothing selected.
    void showText(const QString &text);
    QString displayText() const;
    // The row whose number field (column numberColumn) equals the number; -1 when none.
    int findnumber(const QString &number) const;
    // Derives the number field's names (the quick number combo).
    virtual void derivenumber(const QStringList &fieldNames) { (void)fieldNames; }
    // A row's cursor column given by its index tag or field name; fallback when none.
    int columnByTag(const QString &tag, int fallback) const;

    int m_displayColumn = 0;
    int m_numberColumn = 1;

private:
    void closeCursor();
    int rowOfRowid(const Value &rowid) const;

    ComboRows m_rows;
    QStringList m_columns;
    QHash<qint64, int> m_rowOfRowid;
    bool m_held = false;
    Value m_heldValue;
    // The values the last start derived, to tell them from values set on the control.
    QString m_derivedAlias, m_derivedTag, m_derivedField;
};

// Searches the table's index over the display field as the user types; with
// llimittolist a character that leads to no row has no effect.
class xquickcombobox : public QuickComboBase
{
    Q_OBJECT
public:
    explicit xquickcombobox(const QString &name, const QString &select = QString(),
                            QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

// Searches by name like the quick combo, or by a number typed instead: the first typed
// character decides (a digit starts a number). Leaving shows the row found.
class xquicknumcombobox : public QuickComboBase
{
    Q_OBJECT
public:
    explicit xquicknumcombobox(const QString &name, const QString &select = QString(),
                               QWidget *parent = nullptr);

    QString csearchnum;
    QString cnumfield;
    QString cnumtag;

    // A text that was only shortened (or emptied) counts as unchanged.
    bool valuechanged() const;
    void left() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void derivenumber(const QStringList &fieldNames) override;

private:
    QString m_derivedNumField, m_derivedNumTag;
};

// Criterion widgets of the search forms: when a row is chosen, its key filters
// cwherefield (derived from the name, "cboNbGemnr_ge" -> b.Gemnr of type "N").
class xscombobox : public xcombobox
{
    Q_OBJECT
public:
    explicit xscombobox(const QString &name, QWidget *parent = nullptr);
    ~xscombobox() override;
    xscombocriterion *criterion() const { return m_criterion.get(); }
    bool setwhere(xdatareader &sql) { return m_criterion->setwhere(sql); }
    void reset() { m_criterion->reset(); }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<xscombocriterion> m_criterion;
};

class xsquickcombobox : public xquickcombobox
{
    Q_OBJECT
public:
    explicit xsquickcombobox(const QString &name, const QString &select = QString(),
                             QWidget *parent = nullptr);
    ~xsquickcombobox() override;
    xscombocriterion *criterion() const { return m_criterion.get(); }
    bool setwhere(xdatareader &sql) { return m_criterion->setwhere(sql); }
    void reset() { m_criterion->reset(); }

private:
    std::unique_ptr<xscombocriterion> m_criterion;
};

// Declared type "C" unless the name gives another.
class xsquicknumcombobox : public xquicknumcombobox
{
    Q_OBJECT
public:
    explicit xsquicknumcombobox(const QString &name, const QString &select = QString(),
                                QWidget *parent = nullptr);
    ~xsquicknumcombobox() override;
    xscombocriterion *criterion() const { return m_criterion.get(); }
    bool setwhere(xdatareader &sql) { return m_criterion->setwhere(sql); }
    void reset() { m_criterion->reset(); }

private:
    std::unique_ptr<xscombocriterion> m_criterion;
};

} // namespace kita
