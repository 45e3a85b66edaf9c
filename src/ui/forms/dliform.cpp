/*
 * Shows a small table as a two-column list and lets the user add, change, remove and print
 * entries. A subclass fills in the public settings first; Init then reads the list, and
 * refreshform reads it again after sorting, editing, removing and activation. keyOf turns a row
 * back into its key, which serves to restore the current entry, to build the key list for the edit
 * form and to delete. The list query and the deletions run through runstep, which repeats a step
 * as long as error asks for it.
 */
#include "ui/forms/dliform.h"

#include "app/xapplication.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "data/tables.h"
#include "ui/displaytext.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

namespace kita {

namespace {
// Returns a reference to the hook itself, so a runner installed later is found and an empty hook
// can be tested before the call.
auto &listReportRunner()
{
    return uiHooks().listReportRunner;
}

// The fields of a plain select list ("blz, name"; an expression "... as name" counts
// by its name) are the program's own; only names of the table are let through for the
// order.
bool isPlainName(const QString &s)
{
    // The name is joined into the ORDER BY text, so just letters, digits and underscores pass:
    // "bez" is accepted, "bez desc" is refused for its blank. An empty name is refused too, and
    // the list is then read without an order.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}
} // namespace

xdliform::xdliform(QWidget *parent) : xform(parent)
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    dslButtons = new QWidget(this);
    dslButtons->setObjectName(QStringLiteral("dslButtons"));
    auto *sl = new QHBoxLayout(dslButtons);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    cmdSortNr = new xbutton(QStringLiteral("cmdSortNr"), QStringLiteral("Nr"), dslButtons);
    cmdSortBez = new xbutton(QStringLiteral("cmdSortBez"), QStringLiteral("Bezeichnung"), dslButtons);
    sl->addWidget(cmdSortNr);
    sl->addWidget(cmdSortBez, 1);
    left->addWidget(dslButtons);
    lstListe = new QTreeWidget(this);
    lstListe->setObjectName(QStringLiteral("lstListe"));
    lstListe->setRootIsDecorated(false);
    lstListe->setHeaderHidden(true);
    lstListe->setColumnCount(2);
    lstListe->setColumnWidth(0, 45);
    lstListe->setColumnWidth(1, 500);
    lstListe->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(lstListe, 1);
    outer->addLayout(left, 1);

    const QList<xbutton *> column =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QChar(), false, true},
                      {QStringLiteral("cmdEdit"), QStringLiteral("&Ändern"), QChar(), false, true},
                      {QStringLiteral("cmdDelete"), QStringLiteral("&Entfernen"), QChar(), false, true},
                      {QStringLiteral("cmdPrint"), QStringLiteral("&Drucken"), QChar(), false, true},
                      {QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}},
                     ButtonRowShape::Column);
    cmdNew = column[0];
    cmdEdit = column[1];
    cmdDelete = column[2];
    cmdPrint = column[3];
    cmdClose = column[4];
    cmdEdit->setDefault(true);
    Xpopupmenu1 = new xpopupmenu(this);

    // A sort button changes the field and reads the list again. The statement names no direction,
    // so the order is ascending and a second press does not reverse it.
    connect(cmdSortNr, &QPushButton::clicked, this, [this] {
        m_sortField = m_nrField;
        refreshform();
    });
    connect(cmdSortBez, &QPushButton::clicked, this, [this] {
        m_sortField = m_bezField;
        refreshform();
    });
    connect(cmdNew, &QPushButton::clicked, this, [this] { navigate(QStringLiteral("NEW")); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { editEntry(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { removeEntries(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { navigate(QStringLiteral("PRINT")); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(lstListe, &QTreeWidget::itemClicked, this, [this] { refreshnavigator(); });
    connect(lstListe, &QTreeWidget::itemDoubleClicked, this, [this] { editEntry(); });
}

xdliform::~xdliform() = default;

void xdliform::setSortButtons(const QString &nrCaption, const QString &nrField, const QString &bezCaption,
                              const QString &bezField)
{
    // Nothing is read here; the new fields take effect with the next refreshform, and sorting
    // starts with the first button's field.
    cmdSortNr->setText(nrCaption);
    cmdSortBez->setText(bezCaption);
    m_nrField = nrField;
    m_bezField = bezField;
    m_sortField = nrField;
}

QString xdliform::table() const
{
    // No separator is added between path and alias, so cpath has to bring its own. The same name
    // is used to read, to delete and to print.
    return transformTableName(cpath + calias);
}

QString xdliform::keyField() const
{
    // The tag named by ckey, in any case, gives the key field, but only if its expression is a
    // plain field of the table. With ckey "NR" and a tag nr on the field nr the result is "nr"; a
    // tag over a compound expression is passed over and the table's own keyField is used. An alias
    // the catalogue does not know gives an empty name.
    const TableDef *t = Catalogue::instance().table(calias);
    if (!t)
        return QString();
    for (const IndexTag &tag : t->tags)
        if (tag.name.compare(ckey, Qt::CaseInsensitive) == 0 && t->field(tag.expression.trimmed()))
            return tag.expression.trimmed();
    return t->keyField;
}

bool xdliform::Init(bool skipAfterInit)
{
    // Set before the base Init runs, so that the name is already there for it.
    if (cname.isEmpty())
        cname = windowTitle();
    if (!xform::Init(skipAfterInit))
        return false;
    setMinimumSize(300, 160);
    // On the first fill there is no earlier key to restore, so the first entry is made current
    // afterwards.
    refreshform();
    if (lstListe->topLevelItemCount() > 0)
        lstListe->setCurrentItem(lstListe->topLevelItem(0));
    // refreshform has already worked out the move buttons, but before the first row became
    // current, so they are worked out again.
    refreshnavigator();
    return true;
}

void xdliform::refreshform()
{
    // Painting stays off until the list is complete, so the emptied list is not seen; it has to be
    // switched on again at the end.
    setUpdatesEnabled(false);
    // The key is kept rather than the row number, because a new order or changed records can move
    // the entry. Without a current row the index is -1 and keyOf gives a null value, so nothing is
    // restored below.
    const Value keep = keyOf(lstListe->currentIndex().row());
    lstListe->clear();
    Session *s = currentSession();
    const TableDef *t = Catalogue::instance().table(calias);
    // Without an open session, a known table and a field list the list simply stays empty.
    if (s && s->isOpen() && t && !cselect.trimmed().isEmpty()) {
        QString sql = QStringLiteral("SELECT ") + cselect + QStringLiteral(" FROM ") + table();
        // cwhere is the bare condition, as the keyword is added here.
        if (!cwhere.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + cwhere;
        if (isPlainName(m_sortField) && t->field(m_sortField))
            sql += QStringLiteral(" ORDER BY ") + m_sortField;
        QueryResult r;
        runstep([&](FormError &e) {
            if (s->connection().query(sql, {}, r))
                return true;
            e.message = s->connection().lastError();
            return false;
        });
        // With a hidden key, columns 1 and 2 of the result are shown, otherwise columns 0 and 1.
        // The second test in the loop lets a result with fewer columns through with fewer texts.
        const int first = lkeyhidden ? 1 : 0;
        for (int i = 0; i < r.size(); ++i) {
            QStringList texts;
            for (int c = first; c < first + 2 && c < r.columns.size(); ++c)
                texts << displayText(r.rows.at(i).at(c));
            auto *item = new QTreeWidgetItem(texts);
            // The hidden key travels as text in the user role of the first column, where keyOf
            // reads it back.
            if (lkeyhidden)
                item->setData(0, Qt::UserRole, displayText(r.rows.at(i).at(0)));
            lstListe->addTopLevelItem(item);
        }
    }
    // Keys are compared in their text form. If two rows have the same key the last one becomes
    // current; if the entry is gone, no row is chosen here.
    for (int i = 0; i < lstListe->topLevelItemCount(); ++i)
        if (!keep.isNull() && astr(keyOf(i)) == astr(keep))
            lstListe->setCurrentItem(lstListe->topLevelItem(i));
    refreshnavigator();
    setUpdatesEnabled(true);
    update();
}

Value xdliform::keyOf(int row) const
{
    if (row < 0 || row >= lstListe->topLevelItemCount())
        return Value();
    const QTreeWidgetItem *item = lstListe->topLevelItem(row);
    const QString text = lkeyhidden ? item->data(0, Qt::UserRole).toString() : item->text(0);
    const TableDef *t = Catalogue::instance().table(calias);
    const FieldDef *f = t ? t->field(keyField()) : nullptr;
    if (f && (f->type == u'I' || f->type == u'N'))
        return Value(text.toLongLong());
    return Value(text);
}

void xdliform::refreshnavigator()
{
    const int n = lstListe->topLevelItemCount();
    const int row = lstListe->currentIndex().row();
    NavToolbarState s = toolbarstate;
    // With fewer than two entries or no current row there is nowhere to move. Otherwise the row
    // decides: of three entries, row 0 offers next and last, row 1 all four moves, and row 2 first
    // and prior.
    if (n < 2 || row < 0) {
        s.first = s.prior = s.next = s.last = false;
    } else {
        s.first = s.prior = row > 0;
        s.next = s.last = row < n - 1;
    }
    toolbarstate = s;
    // The state is stored in any case, but handed to the toolbar only by the active form, so a
    // list in the background does not change the buttons of another form.
    if (isActiveForm())
        applytoolbarstate(toolbarstate);
}

bool xdliform::navigate(const QString &actionIn, const QString &)
{
    const QString a = actionIn.trimmed().toUpper();
    const int n = lstListe->topLevelItemCount();
    const int row = lstListe->currentIndex().row();
    // The target is limited to the rows 0 to n - 1, so NEXT on the last row and PRIOR on the first
    // stay where they are. Without a current row (-1) NEXT gives 0, and PRIOR gives -2, which is
    // raised to 0. The test for an empty list is needed because std::clamp requires a lower bound
    // that is not above the upper one.
    const auto go = [this, n](int r) {
        if (n > 0)
            lstListe->setCurrentItem(lstListe->topLevelItem(std::clamp(r, 0, n - 1)));
    };
    // The edit form gets "~NEW~" in the place where editEntry passes the name of its key list.
    if (a == u"NEW")
        formsRegistry().doform(ceditform, {Value(QStringLiteral("~NEW~"))});
    else if (a == u"FIRST")
        go(0);
    else if (a == u"LAST")
        go(n - 1);
    else if (a == u"NEXT")
        go(row + 1);
    else if (a == u"PRIOR")
        go(row - 1);
    else if (a == u"PRINT")
        reports();
    else if (a == u"QUIT")
        closeForm();
    refreshnavigator();
    // An action that is not known changes nothing and gives true as well.
    return true;
}

void xdliform::editEntry()
{
    const int row = lstListe->currentIndex().row();
    if (row < 0) {
        prompter().message(Prompter::Icon::Warning, QStringLiteral("Kein Eintrag ausgewählt!"),
                           windowTitle());
        return;
    }
    // The edit form takes all keys of the list and starts at the selected one.
    KeyList keys;
    for (int i = 0; i < lstListe->topLevelItemCount(); ++i)
        keys.keys << keyOf(i);
    keys.selected = row;
    Session *s = currentSession();
    // The name uses the last eight hex digits of this form's address, so it belongs to the form
    // and not to the table: an address ending in 0012ab40 gives C_DLI0012ab40.
    const QString name = QStringLiteral("C_DLI") + QString::number(quintptr(this), 16).right(8);
    if (s && s->isOpen() &&
        cursor::createEmpty(
            s->connection(), name,
            {FieldDef{QStringLiteral("c_id"), u'C', 20, 0}, FieldDef{QStringLiteral("c_sel"), u'N', 1, 0}})) {
        // The edit form steps through this list: one with keys missing would skip records.
        bool listed = true;
        // c_sel marks the starting entry with 2 and the others with 0. The loop ends at the first
        // failed append, and the edit form is then not opened.
        for (int i = 0; listed && i < keys.keys.size(); ++i)
            listed = cursor::append(s->connection(), name,
                                    {{QStringLiteral("c_id"), Value(astr(keys.keys.at(i)))},
                                     {QStringLiteral("c_sel"), Value(qint64(i == row ? 2 : 0))}});
        if (listed)
            formsRegistry().doform(ceditform, {Value(name)});
        // Runs whether or not the edit form was opened. The list is gone after this, so the edit
        // form has to have read it by the time doform returns.
        if (cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
    }
    refreshform();
}

bool xdliform::keyisattached(const Value &key)
{
    // Without a callback no entry counts as attached. A subclass can either set onkeyisattached or
    // override this method.
    return onkeyisattached && onkeyisattached(key);
}

void xdliform::removeEntries()
{
    QList<int> rows;
    for (int i = 0; i < lstListe->topLevelItemCount(); ++i)
        if (lstListe->topLevelItem(i)->isSelected())
            rows << i;
    if (rows.isEmpty()) {
        prompter().message(Prompter::Icon::Warning, QStringLiteral("Kein Eintrag ausgewählt!"),
                           windowTitle());
        return;
    }
    const QString text = QStringLiteral("Wollen Sie ") +
                         (rows.size() == 1 ? QStringLiteral("den markierten Eintrag")
                                           : QStringLiteral("die markierten Einträge")) +
                         QStringLiteral(" entfernen?");
    if (!prompter().question(text, windowTitle(), false))
        return;
    Session *s = currentSession();
    const QString field = keyField();
    const TableDef *t = Catalogue::instance().table(calias);
    if (!s || !s->isOpen() || !t || !t->field(field))
        return;
    // The list is not read again inside the loop, so the collected row numbers still match their
    // items although earlier records are already deleted.
    for (int row : rows) {
        const Value key = keyOf(row);
        // A refused removal is shown, not passed over.
        runstep([&](FormError &e) {
            // An attached entry counts as a finished step: true leaves the record in place without
            // calling the error handler.
            if (keyisattached(key))
                return true;
            return deleteentry(key, e);
        });
        // The error handler may have closed the forms during the step; then neither the remaining
        // entries nor the refresh are worked on.
        if (laborted)
            return;
    }
    refreshform();
}

bool xdliform::deleteentry(const Value &key, FormError &e)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    // The key is bound as a parameter, while the table and field names become part of the
    // statement. Its type comes from keyOf and so follows the key field.
    if (c.exec(QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE ") + keyField() +
                   QStringLiteral(" = ?"),
               {key}))
        return true;
    e.message = c.lastError();
    // A broken constraint is marked as a rule, which error() shows as a plain message without
    // offering to repeat. Only then is the text cut at its last " [": "Bez fehlt [DELETE ...]" has
    // it at position 9 and becomes "Bez fehlt".
    e.fieldrule = c.lastErrorKind() == Connection::ErrorKind::Constraint;
    // The rule's own text, without the statement the connection adds.
    if (const qsizetype at = e.message.lastIndexOf(QStringLiteral(" [")); e.fieldrule && at > 0)
        e.message.truncate(at);
    return false;
}

bool xdliform::runstep(const std::function<bool(FormError &)> &step)
{
    for (;;) {
        // Each attempt starts with an empty FormError, so nothing from an earlier round is shown
        // again. A step may run several times and has to be repeatable from its start.
        FormError e;
        bool ok = false;
        // If the step throws, ok stays false and the fault takes the same way through error() as
        // one the step reports itself. ProgramError also brings a number; other standard
        // exceptions bring just their text.
        try {
            ok = step(e);
        } catch (const ProgramError &p) {
            e.number = p.number;
            e.message = p.message;
        } catch (const std::exception &x) {
            e.message = QString::fromLocal8Bit(x.what());
        }
        if (ok || !error(e))
            return ok;
    }
}

bool xdliform::error(const FormError &e)
{
    // In silent mode the flag is set without a beep or a question, and false keeps runstep from
    // repeating. The form does not clear lhaderror itself, so a caller resets it before the step
    // it wants to watch.
    if (lseterroroff) {
        lhaderror = true;
        return false;
    }
    QApplication::beep();
    // Repeating an unchanged step would meet the same rule again, so there is a message and no
    // choice.
    if (e.fieldrule) {
        prompter().message(Prompter::Icon::Warning, QString(e.message).remove(u'"'), windowTitle());
        return false;
    }
    const QString choice = prompter().choice(
        QStringLiteral("[ Fehler Nr ") + QString::number(e.number) + QStringLiteral(" ]\n") + e.message,
        QStringLiteral("Fataler Fehler"),
        {VarButton{QStringLiteral("Abbrechen"), QStringLiteral("A"), 75, QChar()},
         VarButton{QStringLiteral("Wiederholen"), QStringLiteral("W"), 75, QChar()},
         VarButton{QStringLiteral("Ignorieren"), QStringLiteral("I"), 75, QChar()}});
    // W is the one answer that makes runstep repeat. Any answer other than W and A lets the step
    // go as failed, and the form stays open.
    if (choice == u"W")
        return true;
    if (choice == u"A") {
        // Abbrechen ends the program: every form closes, then the main window.
        laborted = true;
        // laborted is already set at this point, so removeEntries stops when control comes back to
        // it.
        formsRegistry().closeallforms();
        closeForm();
        if (MainWindow *m = MainWindow::instance())
            m->close();
        else
            QCoreApplication::quit();
    }
    return false;
}

void xdliform::reports(const QString &)
{
    Session *s = currentSession();
    // A subclass that names both a query and a report prints the query's result; otherwise a table
    // with the fields id and bez goes to the general list report, and any other table gives the
    // message at the end.
    if (!creportsql.isEmpty() && !creportname.isEmpty() && s && s->isOpen()) {
        const QString cur = creportcursor.isEmpty() ? QStringLiteral("curdli") : creportcursor;
        QueryResult r;
        if (s->connection().query(creportsql, {}, r) && r.size() > 0) {
            // A cursor still there under the same name is dropped first, so that the new one can
            // be created from this result.
            if (cursor::exists(s->connection(), cur))
                cursor::drop(s->connection(), cur);
            if (cursor::createFrom(s->connection(), cur, r)) {
                if (listReportRunner())
                    listReportRunner()(creportname, cur, windowTitle(), QString());
                // Dropped as soon as the runner comes back, so the runner has to have read the
                // rows by then.
                cursor::drop(s->connection(), cur);
            }
        }
        return;
    }
    const TableDef *t = Catalogue::instance().table(calias);
    if (t && t->field(QStringLiteral("id")) && t->field(QStringLiteral("bez"))) {
        // Here the runner gets the table itself and not a work cursor, so there is nothing to drop
        // afterwards.
        if (listReportRunner())
            listReportRunner()(QStringLiteral("repstammdaten"), table(), windowTitle(),
                               QStringLiteral("Stammdaten"));
        return;
    }
    MsgInfo(QStringLiteral("Report nicht vorhanden"));
}

void xdliform::serbrief()
{
    MsgInfo(QStringLiteral("Serienbrief nicht vorhanden"));
}

void xdliform::activate()
{
    // Set before refreshform, because refreshnavigator at its end hands the whole state to the
    // toolbar if the form is active.
    toolbarstate.print = toolbarstate.preview = true;
    toolbarstate.serial = toolbarstate.label = toolbarstate.mail = toolbarstate.find = false;
    refreshform();
}

void xdliform::Activate()
{
    xform::Activate();
    // Changes made in the edit form show when the list comes back to the front.
    if (linit)
        activate();
}

bool xdliform::previewKey(int key, Qt::KeyboardModifiers)
{
    // The keys click the buttons instead of calling the methods behind them, so a disabled button
    // switches off its key as well.
    if (key == Qt::Key_F7) {
        cmdNew->click();
        return true;
    }
    if (key == Qt::Key_F8) {
        cmdPrint->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cmdClose->click();
        return true;
    }
    return false;
}

void xdliform::showContextMenu()
{
    const QString pre = subject.isEmpty() ? QString() : subject + u' ';
    // The choice is the position in the menu counted from 1, and the separator counts too:
    // "Schließen" is 5 and there is no case 4. Adding an entry shifts the numbers after it.
    switch (Xpopupmenu1->showmenu({pre + QStringLiteral("\\<Anlegen"), pre + QStringLiteral("\\<Ändern"),
                                   pre + QStringLiteral("\\<Löschen"), QStringLiteral("\\-"),
                                   QStringLiteral("\\<Schließen")})) {
    case 1:
        cmdNew->click();
        break;
    case 2:
        cmdEdit->click();
        break;
    case 3:
        cmdDelete->click();
        break;
    case 5:
        closeForm();
        break;
    default:
        break;
    }
}

void xdliform::contextMenuEvent(QContextMenuEvent *e)
{
    // Accepted so that the event does not travel on to the parent widget and open a second menu
    // there.
    e->accept();
    showContextMenu();
}

} // namespace kita
