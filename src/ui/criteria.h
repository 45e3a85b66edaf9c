#pragma once

#include "util/value.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kita {

class xdatareader;

// Field and type a criterion derives from its name: the fifth character is the alias,
// the rest the field ("txtCaName" -> a.Name, type "C"); combo boxes cut the field at its
// first "_" ("cboNbGemnr_ge" -> b.Gemnr, "N"). withType: the fourth character is the type.
struct DerivedField
{
    QString field;
    QString type;
};
DerivedField deriveWhereField(const QString &controlName, bool combo, bool withType);

// A criterion of a search form: it knows the field it filters and adds its share to the
// query object when it holds a value. Typed text only ever travels as bound values;
// LIKE patterns escape "%" and "_" so that they match literally, while the user's "*"
// and "?" stay wildcards.
class xcriterion
{
public:
    explicit xcriterion(const QString &name = QString());
    virtual ~xcriterion();

    QString name;
    QString cwherefield;
    QString cwherefieldtype;
    QString cwherejoin;
    bool lcomparelike = false;

    // Adds join and condition when the criterion holds a value; true when it added.
    virtual bool setwhere(xdatareader &sql) = 0;
    virtual void reset() = 0;
    virtual bool isEmpty() const = 0;
    // True when the last setwhere refused the entry (and said why): the search must not
    // run without it.
    virtual bool refused() const { return false; }

protected:
    // Derives field and type unless the form set the field.
    void derive(bool combo, bool withType, const QString &defaultType);
    void addJoin(xdatareader &sql) const;
};

// A criterion given by functions, for a widget that keeps its own value (the area and
// subtype selectors) or a form's one-off criterion: where adds the share and says
// whether it did, empty whether the widget holds nothing, clear empties it on a reset.
class xlambdacriterion : public xcriterion
{
public:
    xlambdacriterion(const QString &name, std::function<bool(xdatareader &)> where,
                     std::function<bool()> empty, std::function<void()> clear = {});
    bool setwhere(xdatareader &sql) override { return m_where && m_where(sql); }
    void reset() override
    {
        if (m_clear)
            m_clear();
    }
    bool isEmpty() const override { return !m_empty || m_empty(); }

private:
    std::function<bool(xdatareader &)> m_where;
    std::function<bool()> m_empty;
    std::function<void()> m_clear;
};

// A text, number or pattern (xstextbox).
class xstextcriterion : public xcriterion
{
public:
    explicit xstextcriterion(const QString &name = QString(), const QString &field = QString());
    QString text;
    bool lcompareendlike = false;
    bool lmultiplevalues = false;

    virtual QString getwherevalue() const { return text; }
    virtual QString getwherefield() const { return cwherefield; }
    bool setwhere(xdatareader &sql) override;
    void reset() override { text.clear(); }
    bool isEmpty() const override { return text.trimmed().isEmpty(); }
};

// A choice from a combo box: the key of the chosen row (xscombobox, xsuniversalcombobox).
class xscombocriterion : public xcriterion
{
public:
    explicit xscombocriterion(const QString &name = QString(), const QString &field = QString());
    Value value;

    virtual Value getwherevalue() const { return value; }
    bool setwhere(xdatareader &sql) override;
    void reset() override { value = Value(); }
    bool isEmpty() const override;
};

// A period (xselectzeitraum): from and to date; with cwherefieldend a validity overlap.
class xperiodcriterion : public xcriterion
{
public:
    explicit xperiodcriterion(const QString &name = QString(), const QString &field = QString());
    QDate from;
    QDate to;
    QString cwherefieldend;
    bool lopenend = false;
    // An entered date could not be read (its box has said so): the search must not run
    // on the other date alone.
    bool lunreadable = false;

    bool setwhere(xdatareader &sql) override;
    void reset() override
    {
        from = QDate();
        to = QDate();
        lunreadable = false;
    }
    bool isEmpty() const override { return !from.isValid() && !to.isValid(); }
    bool refused() const override { return lunreadable; }
};

// An age span in years at a key date over a birth-date field (xselectyears).
class xyearscriterion : public xcriterion
{
public:
    explicit xyearscriterion(const QString &name = QString(), const QString &field = QString());
    QString von; // digits; empty = not given
    QString bis;
    QDate stichtag; // empty: today

    // The birth dates selected: [first, last]; false when no age is given.
    bool range(QDate *first, QDate *last);
    bool setwhere(xdatareader &sql) override;
    void reset() override;
    bool isEmpty() const override { return von.trimmed().isEmpty() && bis.trimmed().isEmpty(); }
};

// A from and a to value (xselectvonbis).
class xvonbiscriterion : public xcriterion
{
public:
    explicit xvonbiscriterion(const QString &name = QString(), const QString &field = QString());
    QString von;
    QString bis;

    virtual QString getwherevonvalue() const { return von.trimmed(); }
    virtual QString getwherebisvalue() const { return bis.trimmed(); }
    bool setwhere(xdatareader &sql) override;
    void reset() override
    {
        von.clear();
        bis.clear();
    }
    bool isEmpty() const override { return von.trimmed().isEmpty() && bis.trimmed().isEmpty(); }
};

// Characteristic items (xsitemseditbox): ";a;b;" stored; each item is searched with its
// delimiters, a leading or trailing "*" opening that side.
class xitemscriterion : public xcriterion
{
public:
    explicit xitemscriterion(const QString &name = QString(), const QString &field = QString());
    QString items;

    bool setwhere(xdatareader &sql) override;
    void reset() override { items.clear(); }
    bool isEmpty() const override;
};

// A stored search pattern (xselectvar): a text block whose text is a condition on the
// searched tables. The text is compiled before it reaches the query: a pattern naming
// anything but the query's columns, or more than a condition, is refused.
class xselectvarcriterion : public xcriterion
{
public:
    explicit xselectvarcriterion(const QString &name = QString());
    QString cwhere;    // the pattern's condition
    QString shown;     // the pattern's name as the box shows it
    QString lasterror; // why the last search could not use the pattern ("" when it could)

    bool setwhere(xdatareader &sql) override;
    void reset() override
    {
        cwhere.clear();
        shown.clear();
        lasterror.clear();
    }
    bool isEmpty() const override { return shown.trimmed().isEmpty() || cwhere.trimmed().isEmpty(); }
    bool refused() const override { return !lasterror.isEmpty(); }
};

// A complete condition typed by the user (xsstrtextbox), compiled like a stored pattern;
// a refused one is shown through the prompter and keeps the search from running.
class xsstrcriterion : public xcriterion
{
public:
    explicit xsstrcriterion(const QString &name = QString());
    QString text;
    QString lasterror;

    bool setwhere(xdatareader &sql) override;
    void reset() override
    {
        text.clear();
        lasterror.clear();
    }
    bool isEmpty() const override { return text.trimmed().isEmpty(); }
    bool refused() const override { return !lasterror.isEmpty(); }
};

// One value from a combo box, or several ids picked in a dialog (xmultiplevalueselector).
// Text mode (ids set): the field equals one of the ids; combo mode: the combo's value,
// after the combo's own join, compared for equality or containment.
class xmultivaluecriterion : public xcriterion
{
public:
    explicit xmultivaluecriterion(const QString &name = QString(), const QString &field = QString());
    QString ids; // text mode: the picked ids, separated by ";"
    bool textmode = false;
    Value value;       // combo mode: the combo's value
    QString combojoin; // combo mode: the combo's own join
    bool combolike = false;

    QStringList idlist() const;
    bool setwhere(xdatareader &sql) override;
    void reset() override
    {
        ids.clear();
        value = Value();
    }
    bool isEmpty() const override;
};

} // namespace kita
