/*
 * Combo boxes that fill themselves from a SELECT statement and find a row while the user types.
 * start() reads the statement into a database cursor and copies its rows into the list; the typed
 * searches then query the cursor, and its rowid leads back to the list row. The display text
 * decides the value: value() looks for the row it belongs to and returns that row's stored column.
 * The number combo adds a second search by a number column, carried out when the focus leaves. The
 * criterion widgets at the end wrap such boxes so that their value serves as a search condition.
 */
#include "ui/forms/quickcombos.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/combos.h"
#include "ui/forms/xform.h"
#include "ui/querybuilder.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QAtomicInt>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace kita {

namespace {

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

// Left and Right, plain or with Shift or Ctrl, and Backspace stay the line edit's.
bool isEditingKey(const QKeyEvent *e)
{
    const int key = e->key();
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Backspace;
}

bool isUpDown(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isIdentifier(const QString &s)
{
    // Column names are set into the SQL text itself and cannot be bound as parameters, so the
    // searches accept only names of this plain form.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The name a selected field gets: "k.name" -> name, "k.name AS n" -> n.
QString fieldNameOf(const QString &part)
{
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Without AS the split yields one part and the expression itself gives the name; the folder or
    // table prefix is cut off up to the first dot.
    const QStringList ab = part.trimmed().split(as);
    QString n = ab.size() == 2 ? ab.at(1).trimmed() : ab.at(0).trimmed();
    const int dot = int(n.indexOf(u'.'));
    if (dot >= 0)
        n = n.mid(dot + 1);
    return n;
}

// The index tag named after a field: "i" and the field's first ten characters.
QString tagOf(const QString &field)
{
    return QStringLiteral("i") + field.left(10);
}

// The table the statement reads: its first word after FROM, cut at a comma and without
// its folder part ("%d\kind" -> kind).
QString aliasOf(const QString &from)
{
    const QString w =
        from.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).section(u',', 0, 0);
    const int slash = int(qMax(w.lastIndexOf(u'\\'), w.lastIndexOf(u'/')));
    return slash >= 0 ? w.mid(slash + 1) : w;
}

Connection *sessionConnection()
{
    Session *s = currentSession();
    // Null without an open session; start() then fails, the searches find nothing and
    // closeCursor() drops nothing.
    return (s && s->isOpen()) ? &s->connection() : nullptr;
}

bool isGermanLetter(QChar c)
{
    static const QString letters = QStringLiteral("äöüßÄÖÜ");
    return letters.contains(c);
}

// A character the number combo takes: digits start a number, these a name.
bool isNameChar(QChar c)
{
    // A key without a single character arrives as the null character, code 0, and so fails this
    // test.
    return (c.unicode() >= 32 && c.unicode() <= 126) || isGermanLetter(c);
}

QString textOf(const Value &v)
{
    if (v.isNull())
        return QString();
    if (v.isInt() || v.isDouble())
        return astr(v);
    return v.toString();
}

// The criterion of a criterion widget: the widget's value is its value.
class WidgetCriterion : public xscombocriterion
{
public:
    WidgetCriterion(InputControl *control, const QString &defaultType)
        : xscombocriterion(control->name()), m_control(control)
    {
        // The default applies only when the base class has not already set a type.
        if (cwherefieldtype.isEmpty())
            cwherefieldtype = defaultType;
    }
    Value getwherevalue() const override
    {
        const Value v = m_control->value();
        // A text of blanks becomes a null value, the same value reset() puts into the widget.
        return (v.isString() && v.toString().trimmed().isEmpty()) ? Value() : v;
    }
    void reset() override
    {
        xscombocriterion::reset();
        m_control->setValue(Value());
    }

private:
    // Not owned: the criterion is itself a member of the widget this points to.
    InputControl *m_control;
};

} // namespace

// ---------------------------------------------------------------- shared list

QuickComboBase::QuickComboBase(const QString &name, const QString &select, QWidget *parent)
    : xcombobox(name, parent), cselect(select)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completion would change the typed text alongside the search in keyPressEvent().
    setCompleter(nullptr);
    // A row the user picks is a choice of its own: the typed search starts afresh.
    connect(this, &QComboBox::activated, this, [this] {
        m_held = false;
        csearchstring.clear();
    });
}

QuickComboBase::~QuickComboBase()
{
    closeCursor();
}

void QuickComboBase::closeCursor()
{
    if (ccursor.isEmpty())
        return;
    if (Connection *c = sessionConnection())
        cursor::drop(*c, ccursor);
}

// Rebuilds cursor and list from scratch and can be run again. False means no statement, a
// statement that cannot be parsed, no session or a failed read of the cursor; an empty result is a
// success with an empty list.
bool QuickComboBase::start()
{
    // Must come first: ccursor gets a new name further down, and the old cursor could then no
    // longer be dropped.
    closeCursor();
    const bool was = m_loading;
    m_loading = true;
    clear();
    m_loading = was;
    m_rows.clear();
    m_columns.clear();
    m_rowOfRowid.clear();
    m_held = false;
    csearchstring.clear();

    QString statement = cselect;
    // The part of the object name after the first underscore is the key of a stored definition:
    // "x_kind" looks up "kind". A definition found replaces cselect, and a missing or blank one
    // leaves it in force.
    const int us = int(objectName().indexOf(u'_'));
    if (us >= 0) {
        const QString def = comboDefinitionText(objectName().mid(us + 1));
        if (!def.trimmed().isEmpty()) {
            const ComboDefinition d = parseComboDefinition(def);
            statement = d.rowsource;
            storedcolumn = d.storedColumn;
            if (d.alternateColumn > 0) // the third field counts the columns here
                ncolumncount = d.alternateColumn;
            if (!d.widths.isEmpty())
                columnwidths = d.widths;
        }
    }
    if (statement.trimmed().isEmpty())
        return false;
    const ComboReaderSource src = parseComboSelect(statement);
    if (!src.error.isEmpty()) {
        MsgErr(src.error);
        return false;
    }

    // Names derived from the statement unless the control was given its own.
    const QStringList parts = src.fields.split(u',');
    QStringList names;
    for (const QString &p : parts)
        names << fieldNameOf(p);
    // A name equal to the one derived last time counts as derived and is renewed, so a changed
    // statement takes effect on the next start() while a name set from outside stays. For the
    // fields "k.name, k.nr" from "%d\kind k" this gives the alias "kind", the field "kind.name"
    // and the tag "iname".
    if (calias.isEmpty() || calias == m_derivedAlias)
        calias = m_derivedAlias = aliasOf(src.from);
    const bool ownTag = !ctag.isEmpty() && ctag != m_derivedTag;
    const QString display = ownTag ? ctag : names.value(0);
    if (cfield.isEmpty() || cfield == m_derivedField)
        cfield = m_derivedField = calias + u'.' + display;
    if (!ownTag)
        ctag = m_derivedTag = tagOf(display);
    derivenumber(names);

    // The counter is shared by all these combos, so each start() gets a cursor name of its own:
    // curqcb0, curqcb1 and so on.
    static QAtomicInt counter;
    ccursor = QStringLiteral("curqcb%1").arg(counter.fetchAndAddRelaxed(1));
    Connection *c = sessionConnection();
    if (!c)
        return false;
    xdatareader dr;
    dr.setfromfields(src.dataId, src.from, src.fields);
    if (!src.where.isEmpty())
        dr.setwhere(src.where);
    dr.setorder(src.order);
    dr.setgroupby(src.groupBy);
    // An empty result leaves no cursor: the list stays empty.
    if (!dr.read(ccursor))
        return true;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT rowid AS qcb_rowid, * FROM %1 ORDER BY rowid")
                      .arg(cursor::qualified(ccursor)),
                  {}, r)) {
        MsgErr(QStringLiteral("Die Liste konnte nicht gelesen werden."));
        return false;
    }
    // Column 0 is the rowid added by the query above; the columns of the statement begin at 1 here
    // and at 0 in m_columns and m_rows.
    for (int i = 1; i < r.columns.size(); ++i)
        m_columns << r.columns.at(i).name;
    m_displayColumn = columnByTag(ownTag ? ctag : QString(), 0);
    m_loading = true;
    for (int i = 0; i < r.size(); ++i) {
        const QList<Value> &row = r.rows.at(i);
        QStringList texts;
        for (int col = 1; col < row.size(); ++col)
            texts << kita::displayText(row.at(col), TextStyle::Display);
        // The searches return a rowid, and this map turns it into the list position without
        // relying on the two numbers running in step.
        m_rowOfRowid.insert(row.at(0).toInt(), i);
        m_rows << texts;
        // storedcolumn counts from 1. value() with a column out of range gives an empty text
        // instead of failing.
        addItem(texts.value(m_displayColumn), texts.value(storedcolumn - 1));
    }
    // Qt makes the first row added to an empty combo current; this takes it back, so a fresh list
    // shows no choice.
    setCurrentIndex(-1);
    lineEdit()->clear();
    m_loading = was;
    return true;
}

// A tag matches a column by its full name or by its index form, regardless of case: both "name"
// and "iname" find the column "name".
int QuickComboBase::columnByTag(const QString &tag, int fallback) const
{
    if (tag.isEmpty())
        return fallback;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(tag, Qt::CaseInsensitive) == 0 ||
            tagOf(m_columns.at(i)).compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    return fallback;
}

int QuickComboBase::rowOfRowid(const Value &rowid) const
{
    // A search without a hit delivers null, which becomes -1 like an unknown rowid.
    return rowid.isNull() ? -1 : m_rowOfRowid.value(rowid.toInt(), -1);
}

// Finds the first row whose display text begins with the given text, ignoring case: "me" is
// searched as "ME" and can find "Meier". The test for empty rows also keeps the query from a
// cursor that was dropped or never created.
int QuickComboBase::findkey(const QString &text) const
{
    Connection *c = sessionConnection();
    const QString column = m_columns.value(m_displayColumn);
    if (!c || text.isEmpty() || !isIdentifier(column) || m_rows.isEmpty())
        return -1;
    // Index order: the upper-cased field in the German order, ties by position.
    const QString col = u'"' + column + u'"';
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE upper(%2) LIKE ?%3 "
                                       "ORDER BY upper(%2) COLLATE de, rowid LIMIT 1")
                            .arg(cursor::qualified(ccursor), col, likeEscapeClause());
    return rowOfRowid(c->selectValue(sql, {Value(beginsPattern(text.toUpper(), c->dialect()))}));
}

int QuickComboBase::findnumber(const QString &number) const
{
    Connection *c = sessionConnection();
    const QString column = m_columns.value(m_numberColumn);
    if (!c || number.trimmed().isEmpty() || !isIdentifier(column) || m_rows.isEmpty())
        return -1;
    bool isNumber = false;
    // Digits are bound as an integer, other input as text, so that the comparison suits the kind
    // of number column; unlike findkey() it needs the whole number.
    const qint64 n = number.trimmed().toLongLong(&isNumber);
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE \"%2\" = ? ORDER BY \"%2\", rowid LIMIT 1")
                            .arg(cursor::qualified(ccursor), column);
    return rowOfRowid(c->selectValue(sql, {isNumber ? Value(n) : Value(number.trimmed())}));
}

QString QuickComboBase::displayText() const
{
    return lineEdit()->text();
}

void QuickComboBase::showRow(int row)
{
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(row);
    if (row < 0)
        lineEdit()->clear();
    m_loading = was;
    // Showing a row gives up a held key, so setValue() has to set m_held after this call.
    m_held = false;
}

void QuickComboBase::showText(const QString &text)
{
    const bool was = m_loading;
    m_loading = true;
    // The index goes first, because changing it rewrites the edit line and would wipe a text set
    // before it.
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    lineEdit()->deselect();
    m_loading = was;
    m_held = false;
}

Value QuickComboBase::value() const
{
    // The stored column of the row the display shows; a text that is no row has none.
    const QString shown = displayText().trimmed();
    // The current index alone is not enough, since editing the line leaves it in place. With row 3
    // "Meier" current and "Mei" in the line, row 3 is discarded and the list is searched for a row
    // named exactly "Mei".
    int row = currentIndex();
    if (row >= 0 && row < m_rows.size() && m_rows.at(row).value(m_displayColumn).trimmed() != shown)
        row = -1;
    for (int i = 0; row < 0 && !shown.isEmpty() && i < m_rows.size(); ++i)
        if (m_rows.at(i).value(m_displayColumn).trimmed() == shown)
            row = i;
    QString s;
    if (row >= 0)
        s = m_rows.at(row).value(storedcolumn - 1);
    else if (m_held)
        return m_heldValue;
    // Without a row and without a held key the text is empty, so integer and numeric fields yield
    // 0 and the others an empty string.
    switch (fieldType().unicode()) {
    case 'I':
        return Value(s.trimmed().toLongLong());
    case 'N':
        return Value(s.trimmed().toDouble());
    default:
        return Value(s);
    }
}

void QuickComboBase::setValue(const Value &v)
{
    const QString s = textOf(v).trimmed();
    int row = -1;
    for (int i = 0; i < m_rows.size() && !s.isEmpty() && row < 0; ++i)
        if (m_rows.at(i).value(storedcolumn - 1).trimmed() == s)
            row = i;
    // With 17 set and no row storing "17", the line stays blank but value() still returns 17, so
    // showing a record does not lose its key. Blank text and the integer 0 are not held.
    showRow(row);
    // A stored key the list no longer offers stays the value until the user chooses.
    m_held = row < 0 && !s.isEmpty() && !(v.isInt() && v.toInt() == 0);
    m_heldValue = m_held ? v : Value();
    csearchstring.clear();
}

void QuickComboBase::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    if (ControlForm *f = form())
        f->popup(this);
}

// ---------------------------------------------------------------- quick combo

xquickcombobox::xquickcombobox(const QString &name, const QString &select, QWidget *parent)
    : QuickComboBase(name, select, parent)
{
    // Each concrete class calls start() itself; a call from the base constructor would not yet
    // reach what the derived class adds.
    start();
}

void xquickcombobox::keyPressEvent(QKeyEvent *e)
{
    // Taken before the key acts, so that userChanged() is reported only when the value really
    // differs afterwards.
    const Value before = value();
    // Every key counts as an edit of the form.
    if (ControlForm *f = form())
        f->editaction();
    if (comboHandleF2(this, e))
        return;
    const QString t = e->text();
    const bool searchChar = t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() <= 254;
    if ((e->modifiers() & Qt::AltModifier) || isFunctionKey(e->key()) || isEditingKey(e) ||
        isUpDown(e->key()) || !searchChar) {
        xcombobox::keyPressEvent(e);
        if (!(value() == before))
            userChanged();
        return;
    }
    e->accept();
    // The search text is kept apart from the line, which shows the complete row found. Typing "m"
    // and "e" can show "Meier", with the cursor set after "Me" below.
    csearchstring += t;
    const int row = findkey(csearchstring);
    if (row >= 0) {
        showRow(row);
    } else if (!llimittolist) {
        showText(csearchstring);
    } else {
        // A character that leads to no row has no effect.
        csearchstring.chop(1);
    }
    lineEdit()->setCursorPosition(int(qMin(csearchstring.size(), displayText().size())));
    if (!(value() == before))
        userChanged();
}

void xquickcombobox::focusOutEvent(QFocusEvent *e)
{
    csearchstring.clear();
    // Brings the beginning of a long text back into view.
    lineEdit()->setCursorPosition(0);
    xcombobox::focusOutEvent(e);
}

// ---------------------------------------------------------------- quick number combo

xquicknumcombobox::xquicknumcombobox(const QString &name, const QString &select, QWidget *parent)
    : QuickComboBase(name, select, parent)
{
    // Called here because during the base constructor the call could not reach derivenumber() of
    // this class.
    start();
    // Picking a row in number mode keeps the number only when the row's text is one.
    connect(this, &QComboBox::activated, this, [this] {
        if (!csearchnum.isEmpty()) {
            const qint64 n = displayText().trimmed().toLongLong();
            // Numbers of 0 or less and texts that are no number end the number mode.
            csearchnum = n > 0 ? QString::number(n) : QString();
        }
    });
}

// Called by start() before the cursor is read, so the number column is sought among the field
// names of the statement. Without a tag of its own the second field is taken: "k.name, k.nr" from
// "kind" gives the field "kind.nr", the tag "inr" and column 1.
void xquicknumcombobox::derivenumber(const QStringList &fieldNames)
{
    csearchnum.clear();
    const bool ownTag = !cnumtag.isEmpty() && cnumtag != m_derivedNumTag;
    const QString number = ownTag ? cnumtag : fieldNames.value(1);
    if (cnumfield.isEmpty() || cnumfield == m_derivedNumField)
        cnumfield = m_derivedNumField = calias + u'.' + number;
    if (!ownTag)
        cnumtag = m_derivedNumTag = tagOf(number);
    m_numberColumn = 1;
    if (ownTag)
        for (int i = 0; i < fieldNames.size(); ++i)
            if (fieldNames.at(i).compare(cnumtag, Qt::CaseInsensitive) == 0 ||
                tagOf(fieldNames.at(i)).compare(cnumtag, Qt::CaseInsensitive) == 0)
                m_numberColumn = i;
}

bool xquicknumcombobox::valuechanged() const
{
    const Value v = value();
    if (v.isString() || oldvalue.isString()) {
        const QString now = v.toString().trimmed();
        // Texts are compared from the left: with the old value "Meier", "Mei" and an empty text
        // count as unchanged, "Maier" as changed.
        return !(now.isEmpty() || oldvalue.toString().trimmed().startsWith(now));
    }
    return !(v == oldvalue);
}

void xquicknumcombobox::left()
{
    paintBackground(QColor(255, 255, 255));
}

void xquicknumcombobox::keyPressEvent(QKeyEvent *e)
{
    if (comboHandleF2(this, e))
        return;
    const QString t = e->text();
    const QChar ch = t.size() == 1 ? t.at(0) : QChar();
    const Value before = value();
    if ((e->modifiers() & Qt::AltModifier) || isFunctionKey(e->key()) || isEditingKey(e) ||
        isUpDown(e->key()) || !isNameChar(ch)) {
        xcombobox::keyPressEvent(e);
        if (!(value() == before))
            userChanged();
        return;
    }
    // The first character decides: a digit starts a number, anything else a name.
    const bool digit = ch >= u'0' && ch <= u'9';
    // Only one of the two search texts is ever being filled. "12a" stays a number entry to its
    // end, and in "a1" the digit joins the name.
    if (digit ? csearchstring.isEmpty() : !csearchnum.isEmpty())
        csearchnum += ch;
    else
        csearchstring += ch;
    e->accept();
    if (ControlForm *f = form())
        f->editaction();
    // A number is only shown while it is typed; its row is looked up in focusOutEvent(), so "12"
    // does not stop at a row on the way to "125".
    const int row = csearchstring.isEmpty() ? -1 : findkey(csearchstring);
    if (row >= 0) {
        showRow(row);
    } else if (!csearchnum.isEmpty()) {
        showText(csearchnum);
    } else if (!llimittolist) {
        showText(csearchstring);
    } else {
        // In a list-only box a character that leads to no row is taken back, and the row shown
        // before stays.
        csearchstring.chop(1);
    }
    const QString &typed = csearchnum.isEmpty() ? csearchstring : csearchnum;
    lineEdit()->setCursorPosition(int(qMin(typed.size(), displayText().size())));
    if (!(value() == before))
        userChanged();
}

void xquicknumcombobox::focusOutEvent(QFocusEvent *e)
{
    const Value before = value();
    const QString shown = displayText().trimmed();
    const int current = currentIndex();
    if (!csearchnum.isEmpty()) {
        // An unknown number gives row -1, which empties the box.
        showRow(findnumber(csearchnum));
    } else if (!shown.isEmpty() &&
               !(current >= 0 && comboRows().value(current).value(m_displayColumn).trimmed() == shown)) {
        // A row the user chose stays chosen, also when an earlier row has the same name.
        showRow(findkey(shown));
    }
    csearchnum.clear();
    csearchstring.clear();
    lineEdit()->setCursorPosition(0);
    // Reported before the base class handles the loss of focus, so that it already meets the final
    // value.
    if (!(value() == before))
        userChanged();
    xcombobox::focusOutEvent(e);
}

// ---------------------------------------------------------------- criterion widgets

xscombobox::xscombobox(const QString &name, QWidget *parent)
    : xcombobox(name, parent), m_criterion(std::make_unique<WidgetCriterion>(this, QString()))
{
}
xscombobox::~xscombobox() = default;

void xscombobox::keyPressEvent(QKeyEvent *e)
{
    if (!comboHandleF2(this, e))
        xcombobox::keyPressEvent(e);
}

xsquickcombobox::xsquickcombobox(const QString &name, const QString &select, QWidget *parent)
    : xquickcombobox(name, select, parent), m_criterion(std::make_unique<WidgetCriterion>(this, QString()))
{
}
xsquickcombobox::~xsquickcombobox() = default;

// Its criterion falls back to the type "C" when the base class sets none; the other two widgets
// pass no fallback.
xsquicknumcombobox::xsquicknumcombobox(const QString &name, const QString &select, QWidget *parent)
    : xquicknumcombobox(name, select, parent),
      m_criterion(std::make_unique<WidgetCriterion>(this, QStringLiteral("C")))
{
}
xsquicknumcombobox::~xsquicknumcombobox() = default;

} // namespace kita
