/*
 * Provides a check box tied to one ini setting and a list whose items can be ticked. The check box
 * works out store, section and key when it is made, loads the setting then and, with lautoini,
 * saves it in its destructor. The list keeps its ticks twice, as numbers in itemsel and as the
 * drawn boxes; mark() sets both together, and the getters read itemsel. Ticks set by code stay
 * silent, while a user's toggle also reports an edit to the surrounding form.
 */
#include "ui/forms/inicheckbox.h"

#include "data/conditionsql.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/formentrysettings.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kita {

// ---------------------------------------------------------------- xinicheckbox

xinicheckbox::xinicheckbox(const QString &name, const QString &caption, QWidget *parent)
    : xinicheckbox(name, caption, true, parent)
{
}

xinicheckbox::xinicheckbox(const QString &name, const QString &caption, bool autoini, QWidget *parent)
    : QCheckBox(caption, parent)
{
    // Has to come before start(), which takes the binding from the object name.
    setObjectName(name);
    start(nullptr, autoini);
}

xinicheckbox::xinicheckbox(const QString &name, const QString &caption, const SettingDef &row, bool autoini,
                           QWidget *parent)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    start(&row, autoini);
}

// The QCheckBox part still exists at this point, so isChecked() gives the last state. The
// application object must still be there too, because the store is fetched from it anew.
xinicheckbox::~xinicheckbox()
{
    if (lautoini)
        setinivalue();
}

namespace {

// The store letter of a row.
QString storeLetter(SettingStore s)
{
    // Workstation and Fee both end as "L", which store() turns into the workstation's ini.
    switch (s) {
    case SettingStore::System:
        return QStringLiteral("S");
    case SettingStore::User:
        return QStringLiteral("U");
    case SettingStore::Group:
        return QStringLiteral("G");
    case SettingStore::Client:
        return QStringLiteral("M");
    case SettingStore::Workstation:
    case SettingStore::Fee:
        break;
    }
    return QStringLiteral("L");
}

} // namespace

// Binds either to the row or to the name, not to both. chbKalender_Wochenende splits into Kalender
// and Wochenende: section and key, store still "L". chbSYS_Daten_X gives SYS, Daten, X and so the
// system store. A name without "_" yields a key but no section, and then nothing is read or
// written.
void xinicheckbox::start(const SettingDef *row, bool autoini)
{
    lautoini = autoini;
    if (row) {
        cinitype = storeLetter(row->store);
        cinisection = row->section;
        cinikey = row->key;
        // Needed before getinivalue() below, which falls back on it.
        ldefaultvalue = row->defaultValue().toBool();
    } else {
        const QStringList items = objectName().mid(3).split(u'_');
        cinikey = items.last();
        if (items.size() >= 2)
            cinisection = items.at(items.size() - 2);
        if (items.size() >= 3 && items.at(items.size() - 3) == u"SYS")
            cinitype = QStringLiteral("S");
    }
    if (lautoini)
        getinivalue();
    // Taken after loading, so valuechanged() is false for a fresh box.
    oldvalue = isChecked();
}

// Ignores case and blanks around the letter; any letter other than S, U, G and M leads to the
// workstation's ini. The profile belongs to the application object, so the caller must not delete
// it.
const IniProfile *xinicheckbox::store(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    if (t == u"S")
        return &appContext().ini(IniScope::System);
    if (t == u"U")
        return &appContext().ini(IniScope::User);
    if (t == u"G")
        return &appContext().ini(IniScope::Group);
    if (t == u"M")
        return &appContext().ini(IniScope::Client);
    return &appContext().ini(IniScope::Workstation);
}

namespace {

// The box's entry: its row's, or the section and key its name gives.
SettingDef entryOf(const QString &section, const QString &key)
{
    return formEntrySettingDefs().inicheck.in(section).keyed(key);
}

} // namespace

// Leaves the box as it is when key or section is missing. oldvalue is not touched, so after a
// later call valuechanged() still compares with the state from before.
void xinicheckbox::getinivalue()
{
    const IniProfile *p = store(getinitype());
    if (!p || cinikey.isEmpty() || getinisection().isEmpty())
        return;
    setChecked(IniRows(*p).flag(entryOf(getinisection(), cinikey), ldefaultvalue));
}

void xinicheckbox::setinivalue()
{
    const IniProfile *p = store(getinitype());
    if (!p || cinikey.isEmpty() || getinisection().isEmpty())
        return;
    // Uses the same entryOf() as the reading side, so both address one entry.
    IniRows(*p).write(entryOf(getinisection(), cinikey), Value(isChecked()));
}

void xinicheckbox::focusInEvent(QFocusEvent *e)
{
    QCheckBox::focusInEvent(e);
    // Moves the reference on: from here valuechanged() tells what changed since the box last got
    // the focus, not since it was loaded.
    oldvalue = isChecked();
}

void xinicheckbox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter works like Tab here. Accepting the key keeps it from reaching a parent dialog,
        // which would press its default button.
        e->accept();
        focusNextChild();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- xcheckboxlist

xcheckboxlist::xcheckboxlist(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void xcheckboxlist::additem(const QString &text, const QString &id)
{
    // Given the list as parent, the item adds itself to it and is owned by it.
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, id);
    // The list toggles the mark itself, so the box is drawn but not user-checkable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    // Keeps itemsel as long as the list, with the mark at the index of its row.
    itemsel.append(0);
}

void xcheckboxlist::fill(bool lSetAll)
{
    fillwithdatareader();
    initselection(lSetAll);
}

bool xcheckboxlist::fillwithdatareader()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    xdatareader dr;
    dr.setfromfields(cid.trimmed(), cfrom, cfields);
    if (!cwhere.trimmed().isEmpty()) {
        const CompiledCondition c = compileCondition(cwhere, dr);
        if (!c.ok) {
            MsgErr(c.error);
            return false;
        }
        dr.setwhere(c.sql, c.params);
    }
    dr.setorder(csort);
    const QString cur = QStringLiteral("c_checkboxlist");
    QueryResult r;
    // The cursor is read only if the query could fill it, but dropped on success and failure
    // alike, since its name is the same for every list of this class.
    const bool ok = dr.read(cur) && cursor::read(s->connection(), cur, r);
    cursor::drop(s->connection(), cur);
    if (!ok)
        return false;
    const int bez = r.columnIndex(QStringLiteral("bez"));
    const int id = r.columnIndex(QStringLiteral("id"));
    // Both fields have to be among the columns of the query; without either, no item is added.
    if (bez < 0 || id < 0)
        return false;
    for (const auto &row : r.rows)
        additem(displayText(row.value(bez)).trimmed(), displayText(row.value(id)).trimmed());
    return true;
}

// Clears the ticks first, then sets them all if asked; in that case no row stays current.
void xcheckboxlist::initselection(bool lSelAll)
{
    setdimension(count());
    if (!lSelAll)
        return;
    for (int i = 0; i < count(); ++i)
        mark(i, true);
    setCurrentRow(-1);
}

// Starts itemsel afresh with zeros and clears the boxes of the first nCount rows. With 0 or less
// the old marks stay.
void xcheckboxlist::setdimension(int nCount)
{
    if (nCount <= 0)
        return;
    itemsel = QList<int>(nCount, 0);
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(i < nCount ? Qt::Unchecked : item(i)->checkState());
}

void xcheckboxlist::mark(int row, bool on)
{
    // Also catches the -1 that currentRow() gives when no row is current, as in setitem().
    if (row < 0 || row >= count())
        return;
    if (row >= itemsel.size())
        itemsel.resize(count());
    itemsel[row] = on ? 1 : 0;
    item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Column 1 is the text, any other number the id. The row must exist, as the item is used
// unchecked.
QString xcheckboxlist::column(int row, int col) const
{
    const QListWidgetItem *it = item(row);
    return col == 1 ? it->text() : it->data(Qt::UserRole).toString();
}

// With ids 4, 7 and 9 and the first and last ticked, the result is "4;9" and nselectedcount
// becomes 2. value() reads a missing mark as 0, so such a row counts as not ticked.
QString xcheckboxlist::getselectedids()
{
    QStringList ids;
    for (int i = 0; i < count(); ++i)
        if (itemsel.value(i) == 1)
            ids << column(i, nidcol).trimmed();
    nselectedcount = int(ids.size());
    return ids.join(cidsepchar);
}

QString xcheckboxlist::getselectednames(const QString &cConn)
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (itemsel.value(i) == 1)
            names << column(i, 1);
    nselectedcount = int(names.size());
    return names.join(cConn);
}

int xcheckboxlist::getselectedcount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += itemsel.value(i) == 1 ? 1 : 0;
    return n;
}

// Replaces the whole selection: "4; 9" ticks the items 4 and 9 and unticks the rest, and an id
// without an item is passed over.
void xcheckboxlist::setselectedids(const QString &cIds)
{
    const int current = currentRow();
    QStringList ids = cIds.split(u';');
    for (QString &id : ids)
        id = id.trimmed();
    for (int i = 0; i < count(); ++i)
        mark(i, ids.contains(column(i, nidcol).trimmed()));
    setCurrentRow(current);
}

void xcheckboxlist::setitem(bool lSet)
{
    mark(currentRow(), lSet);
}

void xcheckboxlist::toggle(QListWidgetItem *it)
{
    const int r = row(it);
    if (r < 0)
        return;
    // Flips by itemsel, not by the drawn box. The nearest form above the list is then told of the
    // edit, and the search stops there.
    mark(r, itemsel.value(r) != 1);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w)) {
            f->editaction();
            break;
        }
}

void xcheckboxlist::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && currentItem()) {
        e->accept();
        toggle(currentItem());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void xcheckboxlist::mousePressEvent(QMouseEvent *e)
{
    // The base class goes first, so the clicked row is already current when it is toggled. A click
    // anywhere on the row counts, not just one on the box.
    QListWidget::mousePressEvent(e);
    QListWidgetItem *it = itemAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !it)
        return;
    toggle(it);
    if (onitemchange)
        onitemchange();
}

} // namespace kita
