/*
 * Shows the result of a search as a table and carries out what the user does with its rows, from
 * sorting and marking to editing, deleting and printing. A textual list definition drives it:
 * definelist turns the text into table columns and into the query parts of the reader, so it has
 * to succeed before setlist runs the query and fills the table. The rows found stay in m_result,
 * from which writecursor makes a cursor once a report needs one, while writekeycursor writes just
 * the keys. Sorting and deleting read again through setlist, setview and editview through
 * searchagain. The menus yield action names that doaction carries out.
 */
#include "ui/forms/selectlistmodul.h"

#include "data/bo.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/grids.h"
#include "ui/forms/toolbars.h"
#include "ui/forms/viewdialogs.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/listaction.h"
#include "ui/listviews.h"
#include "ui/resultmodel.h"
#include "ui/selectdefinitions.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kita {

namespace {

} // namespace

// Each list takes a number of its own, which ends up in the name of its result cursor, so that two
// lists with the same definition in one session don't write into the same cursor.
xselectlistmodul::xselectlistmodul(QWidget *parent) : QWidget(parent)
{
    static QAtomicInt counter;
    m_instance = counter.fetchAndAddRelaxed(1) + 1;
    setObjectName(QStringLiteral("slm"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lblHeader = new QLabel(QStringLiteral("Gefundene Einträge"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lstList = new QTableView(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    m_model = new ResultTableModel(TextStyle::List, this);
    lstList->setModel(m_model);
    lstList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstList->verticalHeader()->hide();
    lstList->horizontalHeader()->setSectionsClickable(true);
    lay->addWidget(lblHeader);
    lay->addWidget(lstList, 1);
    // A click on a head runs the query again in the new order; the table itself never sorts its
    // rows.
    connect(lstList->horizontalHeader(), &QHeaderView::sectionClicked, this, &xselectlistmodul::sortByColumn);
    connect(lstList, &QTableView::doubleClicked, this, [this] { Q_EMIT rowSelected(); });
    // This has to come after setModel, which gives the view a new selection model; a connection
    // made earlier would stay with the old one and the counts would no longer follow the marks.
    connect(lstList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        selectedstatuschanged();
        Q_EMIT statusChanged();
    });
    // Runs on mouse clicks only. A row reached with the keyboard is reported through
    // statusChanged, not through this callback.
    connect(lstList, &QTableView::clicked, this, [this] {
        if (afteractiverowchanged)
            afteractiverowchanged();
    });
}

// The cursor lives in the session, not in the widget, so it is dropped here; with the session gone
// or closed there is nothing left to drop it through.
xselectlistmodul::~xselectlistmodul()
{
    if (Session *s = currentSession(); s && s->isOpen() && !ccursor.isEmpty())
        cursor::drop(s->connection(), ccursor);
}

// Binds the reader to a list definition and sets up the columns; it doesn't search. A definition
// text passed in wins. Otherwise the view is the one given, then the one saved for the form, then
// the list id itself. An empty listId keeps the cid of an earlier call.
bool xselectlistmodul::definelist(xdatareader *reader, const QString &listId, const QString &viewId,
                                  const QString &definition)
{
    if (!listId.trimmed().isEmpty())
        cid = listId.trimmed().toLower();
    if (cid.isEmpty())
        return MsgErr(QStringLiteral("Kein ID für das SelectListModul vorhanden!"));
    if (!reader)
        return MsgErr(cid + QStringLiteral(": Ungültige Parameter übergeben!"));
    osql = reader;
    QString text = definition;
    cview.clear();
    if (text.isEmpty()) {
        QString view = viewId.trimmed().toLower();
        if (view.isEmpty() && !cformname.isEmpty())
            view = formSettings().get(QStringLiteral("ListViews"), cformname).trimmed();
        if (view.isEmpty())
            view = cid;
        view = viewIdOf(view);
        cview = view;
        text = listViewDefinition(view);
        // A text with fewer than three parts between "|" counts as undefined. A view other than
        // the list's own then falls back to the standard view, and the form's saved choice is
        // emptied so that the message doesn't return at the next opening.
        if (text.split(u'|').size() < 3 && view != cid) {
            MsgInfo(QStringLiteral("Die Liste mit der ID ") + view +
                    QStringLiteral(" ist nicht definiert!\r") +
                    QStringLiteral("Es wird nachfolgend die Standardansicht verwendet."));
            if (!cformname.isEmpty())
                formSettings().set(QStringLiteral("ListViews"), cformname, QString());
            cview = viewIdOf(cid);
            text = listViewDefinition(cview);
        }
    }
    // Catalogue columns are marked with "$" and need the connection to be expanded. clistdef
    // therefore holds the expanded text, which is also what setalternateview keeps and editview
    // merges into.
    if (Session *s = currentSession(); s && s->isOpen() && text.contains(u'$'))
        text = expandCatalogueColumns(s->connection(), text);
    SelectListDefinition d = parseListDefinition(text);
    if (!d.valid)
        return MsgErr(QStringLiteral("Liste ") + cid + QStringLiteral(" ist nicht definiert!"));
    // Assigned only after the check, so an undefined list leaves the former definition and its
    // text in force.
    def = d;
    clistdef = text;
    // These three are filled only while empty: values set beforehand win, and the first
    // definition's values stay over later changes of view. A subject "adr" gives "boadr" and
    // "demadr".
    if (cbo.isEmpty())
        cbo = QStringLiteral("bo") + def.subject;
    if (ceditform.isEmpty())
        ceditform = QStringLiteral("dem") + def.subject;
    if (cmoduleid.isEmpty())
        cmoduleid = def.dataid;
    // The query parts; the action command of a definition is data and is not run.
    const QString where = osql->cwhere;
    // The reader's condition was read before this call and is put back further down when the
    // definition brings none, so a condition set by the form outlives a change of view.
    osql->setmode(def.dataid);
    if (!def.from.isEmpty())
        osql->setfrom(def.from);
    osql->setfields(def.fieldList());
    // Only the first key field identifies a row. "adr.n_id" is split at the dot into the alias
    // "adr" and the field "n_id".
    if (!def.keyfields.isEmpty()) {
        osql->ckeyalias = def.keyfields.first().section(u'.', 0, 0);
        osql->ckeyfield = def.keyfields.first().section(u'.', 1);
        osql->ckeytype = def.keytype;
    }
    osql->setwhere(def.where.isEmpty() ? where : def.where);
    // Without an initial order in the definition, an order the reader already has is kept, such as
    // one chosen by a click on a head.
    if (!def.initialorder.isEmpty() || osql->corder.isEmpty())
        osql->setorder(def.orderWithKeys(def.initialorder));
    // Subject "adr", list id "person" and instance 4 give "cadrper_4".
    const QString name = QStringLiteral("c%1%2_%3").arg(def.subject, cid.left(3)).arg(m_instance);
    // The same name means the cursor can stay until the next read. Under a new name the old cursor
    // would be left behind in the session, so it is dropped first, and the new one counts as not
    // yet written.
    if (name != ccursor) {
        if (Session *s = currentSession(); s && s->isOpen() && !ccursor.isEmpty())
            cursor::drop(s->connection(), ccursor);
        ccursor = name;
        m_cursorwritten = false;
    }
    // A column shows the first of its fields, without the alias; a column without fields gets an
    // empty name but keeps its place, so that the positions match def.columns in sortByColumn and
    // definedWidth.
    QList<ResultColumn> columns;
    for (const SelectListColumn &c : def.columns)
        columns.append({c.caption,
                        c.fields.isEmpty() ? QString() : SelectListDefinition::bareField(c.fields.first()),
                        c.display});
    m_model->setColumns(columns);
    for (int i = 0; i < def.columns.size(); ++i)
        lstList->setColumnWidth(i, definedWidth(i));
    return true;
}

// The column must be a valid index into def.columns; there is no check here.
int xselectlistmodul::definedWidth(int column) const
{
    return columnWidthForHead(lstList->horizontalHeader(), def.columns.at(column).caption,
                              def.columns.at(column).width);
}

// Hands m_result to the model along with the name of the key field, from which the model supplies
// the row keys that currentKey and markedKeys read. Without key fields that name is empty.
void xselectlistmodul::fill()
{
    m_model->setRows(m_result, def.keyfields.isEmpty()
                                   ? QString()
                                   : SelectListDefinition::bareField(def.keyfields.first()));
    // The columns as defined, widened to the heads and to the texts of the rows found.
    QList<int> widths;
    for (int i = 0; i < def.columns.size(); ++i)
        widths << definedWidth(i);
    fitColumnsToTexts(lstList, lstList->horizontalHeader(), widths);
}

// Writes the rows shown into the cursor at most once per read. After a failure the flag stays
// false, so the next call tries again.
bool xselectlistmodul::writecursor()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    if (!m_cursorwritten)
        m_cursorwritten = cursor::createFrom(s->connection(), ccursor, m_result);
    return m_cursorwritten;
}

// Runs the query and shows its rows. True means at least one row; no reader, a failed query and an
// empty result all give false. Place and marks are carried over, and the messages, the signal and
// afterrequery come last, when the counts are right.
bool xselectlistmodul::setlist(bool showMessage, const QString &message)
{
    if (!osql)
        return false;
    if (lstatusmessage)
        setStatusBarText(def.plural + QStringLiteral(" suchen..."));
    // The row number in force and the marked records stay over a new read.
    const int keepRow = lstList->currentIndex().isValid() ? lstList->currentIndex().row() : 0;
    // The marks are kept by the text of the keys and not by row number, since the same record may
    // stand in another row after the read.
    QSet<QString> marked;
    for (const Value &k : markedKeys())
        marked.insert(displayText(k));
    QElapsedTimer timer;
    timer.start();
    // The rows go from the query straight into the list. Only a form that works on the
    // result's cursor before its rows are shown has them read through it; for a report
    // the cursor is written from the rows shown.
    QueryResult shown = std::exchange(m_result, QueryResult());
    // The former rows have been moved aside, so a cursor already written no longer counts as
    // matching m_result.
    m_cursorwritten = false;
    Session *s = currentSession();
    const bool open = s && s->isOpen();
    bool failed = false;
    // The callback may change the cursor by its name, so the rows are read back only after it. The
    // cursor then holds just what is shown and needs no second writing, provided that reading back
    // succeeded.
    if (afterreaddata) {
        if (osql->read(ccursor)) {
            afterreaddata(ccursor);
            m_cursorwritten = open && cursor::read(s->connection(), ccursor, m_result);
        } else {
            // Only lerror makes a failure. A read that returns false without it goes on as a
            // search that found nothing.
            failed = osql->lerror;
            if (open)
                cursor::drop(s->connection(), ccursor);
        }
    } else {
        failed = !osql->readrows(m_result) && osql->lerror;
        // The cursor of an earlier read no longer holds the rows shown.
        if (open)
            cursor::drop(s->connection(), ccursor);
    }
    if (failed) {
        // A search that could not run (and said so) finds nothing: the list keeps the
        // rows it showed instead of claiming that there are none.
        m_result = std::move(shown);
        if (lstatusmessage)
            setStatusBarText(QString());
        Q_EMIT statusChanged();
        return false;
    }
    m_model->clearRows();
    fill();
    // The time covers the query, a callback on the cursor and the filling of the table.
    nselectseconds = timer.elapsed() / 1000.0;
    if (const int rows = m_model->rowCount(); rows > 0) {
        QItemSelection still;
        // With nothing marked before, the loop ends at once and no key is compared.
        for (int row = 0; !marked.isEmpty() && row < rows; ++row)
            if (marked.contains(displayText(m_model->key(row))))
                still.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
        // The place is kept by row number and limited to the last row: after row index 7, a result
        // of five rows puts the current row at index 4.
        const QModelIndex current = m_model->index(std::min(keepRow, rows - 1), 0);
        if (still.isEmpty()) {
            // Setting the current index also selects that row, so a list with rows and no earlier
            // marks still has one marked.
            lstList->setCurrentIndex(current);
        } else {
            // NoUpdate moves the current row without touching the selection. The marks are then
            // set in one step, and the current row isn't marked unless it was before.
            lstList->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            lstList->selectionModel()->select(still, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        }
    }
    // An empty result selects nothing and so may raise no selection signal; the counts have to be
    // renewed directly, because the branches below go by nrecords. It also has to run before them,
    // since it overwrites the status bar text.
    selectedstatuschanged();
    if (nrecords == 0) {
        const QString none = QStringLiteral("Keine ") + def.plural + QStringLiteral(" gefunden.");
        lblHeader->setText(none);
        if (lstatusmessage)
            setStatusBarText(none);
        if (showMessage)
            MsgInfo(message.isEmpty() ? dataIdMessage(def.dataid, QStringLiteral("_noentryfound")) : message);
    } else {
        // Gives, for instance, "12 Kinder gefunden. (1,5 sek.)" in the status bar, and the part
        // before the bracket in the header. A single row takes the singular.
        const QString found = QString::number(nrecords) + u' ' + (nrecords == 1 ? def.singular : def.plural) +
                              QStringLiteral(" gefunden. ");
        lblHeader->setText(found);
        if (lstatusmessage) {
            setStatusBarText(found + u'(' + QLocale(QLocale::German).toString(nselectseconds, 'f', 1) +
                             QStringLiteral(" sek.)"));
            if (lautofocus)
                lstList->setFocus();
        }
    }
    // The callback runs after the signal, and for an empty result as well.
    Q_EMIT statusChanged();
    if (afterrequery)
        afterrequery();
    return nrecords > 0;
}

// Derives the counts from the model and the selection. Without a current row that has a key
// nothing counts as selected, even if rows are marked.
void xselectlistmodul::selectedstatuschanged()
{
    nrecords = m_model->rowCount();
    lselectedentry = nrecords > 0 && !currentKey().isNull();
    nselected = lselectedentry ? int(lstList->selectionModel()->selectedRows().size()) : 0;
    if (!lselectedentry || nselected == 0)
        setStatusBarText(QString());
    else if (nselected == 1)
        setStatusBarText(QStringLiteral("Ein Eintrag ausgewählt"));
    else
        setStatusBarText(QString::number(nselected) + QStringLiteral(" Einträge ausgewählt"));
}

// Changes the view and searches again. True says that the view could be defined, not that rows
// were found.
bool xselectlistmodul::setview(const QString &viewId)
{
    // The source goes first, so that nothing of the old view's rows is shown meanwhile.
    m_model->clearRows();
    if (!definelist(osql, cid, viewId))
        return false;
    searchagain();
    return true;
}

// With research set, the search goes through that callback instead of straight to setlist, so its
// owner can do its own work around the search.
void xselectlistmodul::searchagain()
{
    if (research)
        research();
    else
        setlist();
}

// Shows another view for a time without saving it as a choice, and goes back when called with an
// empty id. It only defines the list; the caller has to search.
bool xselectlistmodul::setalternateview(const QString &viewId)
{
    const QString view = viewId.trimmed();
    if (!view.isEmpty()) {
        // Only the first change fills the buffer. From view A to B and then to C, an empty id
        // leads back to A, not to B.
        if (clistdefbuffer.isEmpty()) {
            clistdefbuffer = clistdef;
            m_bufferview = cview;
        }
        return definelist(osql, cid, view);
    }
    if (clistdefbuffer.isEmpty())
        return true;
    const QString kept = clistdefbuffer;
    const QString keptView = m_bufferview;
    // Emptied before the definition is restored, so that the next alternate view keeps the
    // definition then in force.
    clistdefbuffer.clear();
    m_bufferview.clear();
    if (!definelist(osql, cid, QString(), kept))
        return false;
    cview = keptView; // the kept definition is that view again
    return true;
}

// The key of the row with the focus, which need not be marked; null when there is no current row.
// The key hangs on column 0 under the user role.
Value xselectlistmodul::currentKey() const
{
    const QModelIndex i = lstList->currentIndex();
    if (!i.isValid())
        return Value();
    return Value::fromVariant(m_model->index(i.row(), 0).data(Qt::UserRole));
}

// The keys come in the order of the selection model, which need not be that of the list;
// writekeycursor walks the rows instead and keeps the list's order.
QList<Value> xselectlistmodul::markedKeys() const
{
    QList<Value> keys;
    for (const QModelIndex &i : lstList->selectionModel()->selectedRows())
        keys << Value::fromVariant(m_model->index(i.row(), 0).data(Qt::UserRole));
    return keys;
}

// Makes the first row with this key the current and only marked one. An unknown key changes
// nothing.
void xselectlistmodul::setCurrentKey(const Value &key)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (Value::fromVariant(m_model->index(row, 0).data(Qt::UserRole)) == key) {
            lstList->clearSelection();
            lstList->setCurrentIndex(m_model->index(row, 0));
            lstList->selectRow(row);
            return;
        }
    }
}

void xselectlistmodul::sortByColumn(int column)
{
    // A column without a sort expression can't be sorted by, and a click on its head does nothing.
    if (!osql || column < 0 || column >= def.columns.size() || def.columns.at(column).sortexpr.isEmpty())
        return;
    // Remembered before the read, because setlist keeps the row number, and after sorting that
    // number usually belongs to another record.
    const Value key = currentKey();
    osql->setorder(def.orderWithKeys(def.columns.at(column).sortexpr));
    setlist();
    // Takes away the marks setlist has just restored; after sorting, just the record that was
    // current is marked.
    lstList->clearSelection();
    if (!key.isNull())
        setCurrentKey(key);
}

// Opens the current record or a new one. The right asked for is 'n' for a new entry and 'v' for an
// existing one; a new entry goes on with a null key, while an existing one needs a current row.
bool xselectlistmodul::edit(bool isNew)
{
    if (!userAllowed(cmoduleid, isNew ? u'n' : u'v'))
        return MsgOk(noRightText());
    const Value key = isNew ? Value() : currentKey();
    if (!isNew && key.isNull())
        return MsgInfo(dataIdMessage(def.dataid, QStringLiteral("_noentryselected")));
    // An editor callback takes the place of the edit form altogether; no key cursor is written
    // then.
    if (editor) {
        editor(ceditform, key, isNew);
        return true;
    }
    return openeditform(isNew);
}

bool xselectlistmodul::openeditform(bool isNew)
{
    // The edit form takes the list's keys as its navigation list, starting at the
    // current row, or at a new record after them.
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    // The running number gives each call a cursor of its own, so a form opened while another call
    // is still running doesn't append to that call's keys.
    static int counter = 0;
    const QString name = QStringLiteral("C_SLM%1").arg(++counter);
    Connection &c = s->connection();
    // Text keys of all rows, with the current one flagged as the start unless a new record is
    // wanted. A negative result means the cursor couldn't be made; zero rows are fine, as with a
    // new entry from an empty list.
    if (writekeycursor(name, {true, false, !isNew}) < 0)
        return false;
    if (isNew && !cursor::append(c, name,
                                 {{QStringLiteral("c_id"), Value(QStringLiteral("~NEW~"))},
                                  {QStringLiteral("c_sel"), Value(qint64(0))}})) {
        cursor::drop(c, name);
        return false;
    }
    formsRegistry().doform(ceditform, {Value(name)});
    // The cursor lasts only as long as the doform call; it is dropped here if the form hasn't done
    // so.
    if (cursor::exists(c, name))
        cursor::drop(c, name);
    return true;
}

// Deletes all marked records after one question. True means that every one was deleted.
bool xselectlistmodul::delete_()
{
    const QList<Value> keys = markedKeys();
    if (keys.isEmpty())
        return MsgInfo(dataIdMessage(def.dataid, QStringLiteral("_noentryselected")));
    if (!userAllowed(cmoduleid, u'd'))
        return MsgOk(noRightText());
    const QString q = dataIdMessage(def.dataid, keys.size() == 1 ? QStringLiteral("_DeleteEntry")
                                                                 : QStringLiteral("_DeleteAllEntrys"));
    if (!MsgNoYes(q))
        return false;
    // The subject's own business object, with its checks and hooks; a subject without a
    // class of its own is deleted through the catalogue's one.
    std::unique_ptr<xbo> bo = boFactory().create(cbo);
    if (!bo)
        bo = BoFactory::catalogueBo(def.dataid);
    if (!bo)
        return false;
    bool ok = true;
    // The deletion stands before "&& ok" so that it runs even after a failure: if the second of
    // three records fails, the third is still tried and the result is false.
    for (const Value &k : keys)
        ok = bo->delete_(bo->transformkey(k)) && ok;
    // Read again in either case, since some records may be gone even when others failed.
    setlist();
    return ok;
}

namespace {

auto &reportRunner()
{
    return uiHooks().listResultReportRunner;
}

QHash<QString, ListExporter> &exporters()
{
    return uiHooks().listExporters;
}

// The name of the export program, or empty when the kind can't be exported. An unregistered kind
// yields an entry with empty functions, so both are tested before program is called. The menu and
// doaction share this test.
QString exporterProgram(const QString &kind)
{
    const ListExporter e = exporters().value(kind);
    return e.program && e.run ? e.program() : QString();
}

// Returns the action name stored with the chosen entry, or an empty text when nothing was chosen,
// which doaction ignores.
QString runMenu(QMenu &menu)
{
    QAction *a = chooseFromMenu(menu);
    return a ? a->data().toString() : QString();
}

void addEntry(QMenu &menu, const QString &text, const QString &action)
{
    menu.addAction(text)->setData(action);
}

} // namespace

// Marks a range of rows in addition to those already marked. Without a current row, -1 goes to
// markRange, and without a range nothing changes.
void xselectlistmodul::marklist(const QString &mode)
{
    const QModelIndex cur = lstList->currentIndex();
    const auto range = markRange(mode, cur.isValid() ? cur.row() : -1, m_model->rowCount());
    if (!range)
        return;
    lstList->setUpdatesEnabled(false);
    QItemSelection sel(m_model->index(range->first, 0),
                       m_model->index(range->second, m_model->columnCount() - 1));
    lstList->selectionModel()->select(sel, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    lstList->setUpdatesEnabled(true);
}

int xselectlistmodul::createkeycursor(const QString &name, bool markedOnly)
{
    if (name.trimmed().isEmpty())
        return 0;
    // A failure, -1 inside, becomes 0 here, so the caller sees a plain row count. The current row
    // is flagged only when all rows are written.
    return qMax(0, writekeycursor(name, {lstringkey, markedOnly, !markedOnly}));
}

// Writes the row keys in list order and returns how many were written, or -1 when there is no open
// session or the cursor can't be created.
int xselectlistmodul::writekeycursor(const QString &name, const KeyRows &rows)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return -1;
    Connection &c = s->connection();
    const QString keyColumn = rows.text ? QStringLiteral("c_id") : QStringLiteral("n_id");
    // An existing cursor is appended to, not emptied. It must have the key column matching
    // rows.text: c_id for text keys, n_id for numbers.
    if (!cursor::exists(c, name)) {
        const FieldDef key = rows.text ? FieldDef{keyColumn, u'C', 20} : FieldDef{keyColumn, u'I', 4};
        if (!cursor::createEmpty(c, name, {key, FieldDef{QStringLiteral("c_sel"), u'N', 1}}))
            return -1;
    }
    QSet<int> marked;
    for (const QModelIndex &i : lstList->selectionModel()->selectedRows())
        marked.insert(i.row());
    const int current =
        rows.current && lstList->currentIndex().isValid() ? lstList->currentIndex().row() : -1;
    int written = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool isMarked = marked.contains(row);
        if (rows.markedOnly && !isMarked)
            continue;
        const QString text = displayText(m_model->key(row));
        // Text keys are cut to the 20 characters of the column; a key that isn't a number becomes
        // 0 in a numeric cursor.
        const Value key = rows.text ? Value(text.left(20)) : Value(text.toLongLong());
        // c_sel is 2 for the current row, 1 for another marked row and 0 otherwise. With four
        // rows, the second and third marked and the third current, the values are 0, 1, 2, 0. If
        // only marked rows are written, all get 0.
        const qint64 sel = rows.markedOnly ? 0 : row == current ? 2 : isMarked ? 1 : 0;
        // A failed append ends the loop, and the rows written so far are still counted.
        if (!cursor::append(c, name, {{keyColumn, key}, {QStringLiteral("c_sel"), Value(sel)}}))
            break;
        ++written;
    }
    return written;
}

// Prints the result. The checks come before the cursor is written, so a missing right, an empty
// list or a declined question costs no work in the database.
bool xselectlistmodul::reports(const QString &kind)
{
    if (!userAllowed(cmoduleid, u'p'))
        return MsgOk(noRightText());
    if (nrecords == 0)
        return MsgInfo(dataIdMessage(def.dataid, QStringLiteral("_noentryselected")));
    // Without the callback the date is null; it then equals a dstichtag that is null as well, and
    // no question is asked.
    const QDate entered = getstichtagaktuell ? getstichtagaktuell() : QDate();
    if (dstichtag != entered &&
        !MsgNoYes(
            QStringLiteral("Der angegebene Stichtag entspricht nicht dem Stichtag der letzten Suche. "
                           "Aktualisieren Sie ggf. vor dem Druck das Suchergebnis, indem Sie auf "
                           "'Suchen' klicken.\r\n\r\nMöchten Sie den Vorgang jetzt trotzdem fortsetzen?")))
        return false;
    const QString request =
        reportRequest(kind, creportopt, creportid.isEmpty() ? def.dataid : creportid, optionReportDefaults());
    if (request.isEmpty() || !reportRunner())
        return false;
    // The runner gets the result by the cursor's name alone, so the rows must be in it before the
    // call.
    if (!writecursor())
        return false;
    m_reportrunning = true;
    // The list may be destroyed while the report runs, for instance with its window. After the
    // call the pointer is tested before a member is touched.
    const QPointer<xselectlistmodul> self(this);
    const bool ok = reportRunner()(request, ccursor, markedKeys());
    if (!self)
        return ok;
    m_reportrunning = false;
    // The result is still there: the list stays as it is, with its place and marks.
    Session *s = currentSession();
    // If the cursor is gone after the report, the result is read again.
    if (s && s->isOpen() && cursor::exists(s->connection(), ccursor)) {
        selectedstatuschanged();
        Q_EMIT statusChanged();
    } else {
        setlist();
    }
    return ok;
}

bool xselectlistmodul::selectview()
{
    if (!lmultipleviews)
        return false;
    const QString view = chooseListView(cid);
    if (view.isEmpty())
        return false;
    return setview(view);
}

bool xselectlistmodul::editview()
{
    const QString inForce = clistdef;
    const QString returned = chooseViewColumns(def.dataid, cid, inForce, cformname);
    if (returned.isEmpty() || !osql)
        return false;
    // The definition goes in as text and not as a view id, so cview is empty afterwards; with
    // several views allowed, the menu then offers to go back to the standard view.
    if (!definelist(osql, cid, QString(), mergeViewColumns(inForce, returned)))
        return false;
    searchagain();
    return true;
}

// Builds the menu from what is possible now: views if several are allowed, fields if lvarlists is
// set, export and marking if there are rows. It carries out the choice and also returns it.
QString xselectlistmodul::selectmenu()
{
    const bool rows = m_model->rowCount() > 0;
    if (!lmultipleviews && !rows) {
        MsgInfo(QStringLiteral("Ergebnisliste enthält keine Einträge!"));
        return QString();
    }
    QMenu menu(this);
    if (lmultipleviews) {
        addEntry(menu, QStringLiteral("&Ansicht auswählen"), QStringLiteral("SelectView"));
        addEntry(menu, QStringLiteral("&Ansicht als Standard festlegen"), QStringLiteral("SetDefaultView"));
        if (cview != cid)
            addEntry(menu, QStringLiteral("Standardansicht &zurücksetzen"), QStringLiteral("ResetView"));
        if (rows)
            menu.addSeparator();
    }
    if (lvarlists) {
        addEntry(menu, QStringLiteral("&Felder der Ansicht ändern"), QStringLiteral("EditView"));
        if (rows)
            menu.addSeparator();
    }
    if (rows) {
        bool any = false;
        for (const QString &kind : {QStringLiteral("Calc"), QStringLiteral("RTF")})
            if (const QString program = exporterProgram(kind); !program.isEmpty()) {
                // The action is "Export" plus the kind, as in "ExportCalc"; doaction cuts off the
                // first six characters and gets "Calc" back.
                addEntry(menu, QStringLiteral("Liste nach ") + program + QStringLiteral(" exportieren"),
                         QStringLiteral("Export") + kind);
                any = true;
            }
        if (any)
            menu.addSeparator();
        addEntry(menu, QStringLiteral("Alle Einträge markieren"), QStringLiteral("MarkAll"));
        addEntry(menu, QStringLiteral("Markieren bis zum Listenanfang"), QStringLiteral("MarkBeg"));
        addEntry(menu, QStringLiteral("Markieren bis zum Listenende"), QStringLiteral("MarkEnd"));
    }
    const QString chosen = runMenu(menu);
    doaction(chosen);
    return chosen;
}

QString xselectlistmodul::popup()
{
    QMenu menu(this);
    // The callback can put its own entries at the top. They need an action name as their data, or
    // runMenu returns an empty text for them.
    if (action)
        action(QStringLiteral("Menu"), &menu);
    if (userAllowed(cmoduleid, u'n'))
        addEntry(menu, QStringLiteral("&Neuer Eintrag"), QStringLiteral("NewEntry"));
    addEntry(menu, QStringLiteral("Eintrag &bearbeiten"), QStringLiteral("EditEntry"));
    if (userAllowed(cmoduleid, u'd'))
        addEntry(menu, QStringLiteral("Eintrag &entfernen"), QStringLiteral("DeleteEntry"));
    QString chosen = runMenu(menu);
    // The callback sees the choice before doaction does and may replace it; with an empty text in
    // return, nothing more happens here.
    if (action && !chosen.isEmpty())
        chosen = action(chosen, nullptr);
    doaction(chosen);
    return chosen;
}

// Carries out an action by name. Unknown and empty names match no branch and are ignored, so
// callbacks can use names of their own.
void xselectlistmodul::doaction(const QString &a)
{
    if (a == u"SelectView")
        selectview();
    else if (a == u"SetDefaultView") {
        if (cview.contains(QStringLiteral("xx")))
            MsgInfo(QStringLiteral("Diese Ansicht kann nicht als Standardansicht festgelegt werden!"));
        else if (!cformname.isEmpty())
            formSettings().set(QStringLiteral("ListViews"), cformname, cview);
    } else if (a == u"ResetView") {
        // The standard view is saved for the form as well, so that the next opening doesn't bring
        // back the view just left. setview gets the id directly and doesn't depend on this
        // setting.
        if (!cformname.isEmpty())
            formSettings().set(QStringLiteral("ListViews"), cformname, cid);
        setview(cid);
    } else if (a == u"EditView")
        editview();
    else if (a.startsWith(QStringLiteral("Export")) && !exporterProgram(a.mid(6)).isEmpty())
        exporters().value(a.mid(6)).run(*this);
    else if (a == u"MarkAll")
        marklist(QString());
    else if (a == u"MarkBeg")
        marklist(QStringLiteral("Beg"));
    else if (a == u"MarkEnd")
        marklist(QStringLiteral("End"));
    else if (a == u"NewEntry")
        new_();
    else if (a == u"EditEntry")
        edit();
    else if (a == u"DeleteEntry")
        delete_();
}

} // namespace kita
