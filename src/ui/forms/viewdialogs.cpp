/*
 * Runs two modal dialogs, one that picks a view of a list and one that composes a view's columns.
 * Both hand their result back as text in ureturnvalue, where an empty string means that nothing
 * was chosen. Editing an own view in the first opens the second through chooseViewColumns, then
 * merges the returned definition into the stored one and saves it. In the column dialog the list
 * columns is the model and the tree only displays it, each row carrying its index into that list.
 * Dragging changes the tree alone, so readorder must run before columns is built from or appended
 * to.
 */
#include "ui/forms/viewdialogs.h"

#include "data/session.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/hooks.h"
#include "ui/listviews.h"
#include "util/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

auto &chooserHook()
{
    return uiHooks().listViewChooser;
}
auto &columnsHook()
{
    return uiHooks().viewColumnsEditor;
}

// The value sits in the row's user data, not in its text. No current row gives an empty string,
// which choose and ownaction both take as no choice.
QString valueOf(QListWidget *l)
{
    QListWidgetItem *i = l->currentItem();
    return i ? i->data(Qt::UserRole).toString() : QString();
}

} // namespace

bool sysSelectAnsicht::lvarlists = true;

sysSelectAnsicht::sysSelectAnsicht(const QString &listId, QWidget *parent) : xform(parent), clistid(listId)
{
    // The empty result is set before anything can be clicked, so a dialog closed without a choice
    // returns the same as a cancelled one.
    presetDialog(*this, QStringLiteral("sysSelectAnsicht"), QStringLiteral("Ansicht auswählen"),
                 Value(QString()), true);
    setMinimumHeight(180);
    setFixedWidth(420);
    auto *lay = new QVBoxLayout(this);
    pgf = new QTabWidget(this);
    lstStandard = new QListWidget(pgf);
    lstStandard->setObjectName(QStringLiteral("lstStandard"));
    pgf->addTab(lstStandard, QStringLiteral("Standardansichten"));
    for (const auto &v : standardListViews(listId)) {
        auto *i = new QListWidgetItem(v.first, lstStandard);
        i->setData(Qt::UserRole, v.second);
    }
    // A current row from the start lets the OK button work without a click in the list first.
    if (lstStandard->count() > 0)
        lstStandard->setCurrentRow(0);
    // Read once, while the dialog is built. When it is off, lstOwn stays null and the page is
    // missing, which is why fillown, choose and ownaction test the pointer.
    if (lvarlists) {
        lstOwn = new QListWidget(pgf);
        lstOwn->setObjectName(QStringLiteral("lstOwn"));
        lstOwn->setContextMenuPolicy(Qt::CustomContextMenu);
        pgf->addTab(lstOwn, QStringLiteral("Eigene Ansichten"));
        fillown();
        connect(lstOwn, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
        connect(lstOwn, &QWidget::customContextMenuRequested, this, [this] {
            QString chosen;
            if (lstOwn->currentItem()) {
                QMenu m(this);
                m.addAction(QStringLiteral("Ansicht bearbeiten"))->setData(QStringLiteral("Edit"));
                m.addAction(QStringLiteral("Ansicht umbenennen"))->setData(QStringLiteral("Rename"));
                m.addAction(QStringLiteral("Ansicht löschen"))->setData(QStringLiteral("Delete"));
                if (QAction *a = m.exec(QCursor::pos()))
                    chosen = a->data().toString();
            }
            // Also reached with an empty action, when the menu was dismissed or no row was
            // current; the list is then merely filled again.
            ownaction(chosen);
        });
    }
    lay->addWidget(pgf);
    const OkCancel row =
        addOkCancel(lay, this,
                    {{QStringLiteral("cmdOk"), QStringLiteral("&Übernehmen")},
                     {QStringLiteral("cmdCancel"), QStringLiteral("Abbre&chen"), QChar(), true}});
    cmdOk = row.ok;
    cmdCancel = row.cancel;
    connect(lstStandard, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { choose(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QString());
        closeForm();
    });
}

// Shows the own views afresh from the store. The numeric key is kept as text, so a view with key
// 17 carries "17", the form choose returns and ownaction converts back with toLongLong. Refilling
// makes the first row current, whichever one was current before.
void sysSelectAnsicht::fillown()
{
    if (!lstOwn)
        return;
    lstOwn->clear();
    for (const OwnListView &v : ownListViews(clistid)) {
        auto *i = new QListWidgetItem(v.name.trimmed(), lstOwn);
        i->setData(Qt::UserRole, QString::number(v.idnr));
    }
    if (lstOwn->count() > 0)
        lstOwn->setCurrentRow(0);
}

bool sysSelectAnsicht::choose()
{
    // The visible page decides, since both lists can have a current row at the same time. Without
    // the own page the standard list is used.
    QListWidget *l = (lstOwn && pgf->currentWidget() == lstOwn) ? lstOwn : lstStandard;
    const QString v = valueOf(l);
    // closeForm is not reached here, so the dialog stays open for another try.
    if (v.isEmpty())
        return MsgInfo(QStringLiteral("Bitte wählen Sie eine Ansicht aus!"));
    ureturnvalue = Value(v);
    closeForm();
    return true;
}

void sysSelectAnsicht::ownaction(const QString &action)
{
    const QString id = lstOwn ? valueOf(lstOwn) : QString();
    if (!id.isEmpty()) {
        const QString name = lstOwn->currentItem()->text();
        const QString stored = listViewDefinition(id);
        // The data id is the second part, split at "#", of the first part, split at "|". For
        // example "a# 12 |b#c" gives "a# 12 ", then " 12 ", then "12". Without a "#" in the first
        // part the id is empty.
        const QString dataId = stored.section(u'|', 0, 0).section(u'#', 1, 1).trimmed();
        if (action == u"Edit") {
            // The form name is left empty on purpose of the call: newview in the opened dialog
            // then stores no default view for a form, even when the box for it is ticked.
            const QString returned = chooseViewColumns(dataId, clistid, stored, QString());
            // An empty definition means the column dialog was cancelled or had nothing to build,
            // and the stored view is left alone.
            if (!returned.isEmpty())
                saveOwnListView(clistid, name, mergeViewColumns(stored, returned), dataId);
        } else if (action == u"Rename") {
            const QString n = showInputBox(
                QStringLiteral("Unter welcher neuen Bezeichnung soll die Ansicht gespeichert werden?"),
                QStringLiteral("Ansicht umbenennen"), name, 40);
            // A blank answer renames nothing, so a view cannot lose its name here.
            if (!n.trimmed().isEmpty())
                renameOwnListView(id.toLongLong(), n.trimmed());
        } else if (action == u"Delete") {
            deleteOwnListView(id.toLongLong(), dataId);
        }
    }
    // Runs for every action, known or not, so the list shows what is stored now rather than what
    // the action was expected to do.
    fillown();
}

// ---------------------------------------------------------------- column chooser

sysfrmDefineList::sysfrmDefineList(const QString &dataId, const QString &listId, const QString &inForce,
                                   const QString &formName, QWidget *parent)
    : xform(parent), cdataid(dataId), clistid(listId), cinforce(inForce), cformname(formName)
{
    presetDialog(*this, QStringLiteral("sysfrmDefineList"), QStringLiteral("Felder auswählen"),
                 Value(QString()), true);
    // Must follow presetDialog, which turns centring on. With it off, the base form restores the
    // stored window position and saves it again on closing.
    lautocenter = false;
    setMinimumSize(600, 280);
    setFixedWidth(600);
    // Without an open session the catalogue stays empty: the left list has no fields, and
    // viewColumns below gets an empty catalogue to work with.
    if (Session *s = currentSession(); s && s->isOpen())
        catalogue = catalogueFields(s->connection(), dataId);
    // Needs the catalogue, so it comes after the fields are loaded.
    columns = viewColumns(inForce, catalogue);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Verfügbare Felder"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Ausgewählte Felder"), this), 0, 2);
    lstSource = new QListWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSource->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const CatalogueField &f : catalogue) {
        auto *i = new QListWidgetItem(f.name, lstSource);
        i->setData(Qt::UserRole, f.idnr);
        // A heading without flags is still shown but can be neither selected nor added. addmarked
        // checks for headings again by itself.
        if (f.heading)
            i->setFlags(Qt::NoItemFlags);
    }
    g->addWidget(lstSource, 1, 0, 4, 1);
    cmdAdd = new QPushButton(QStringLiteral("→"), this);
    cmdAdd->setToolTip(QStringLiteral("Markierte Felder in Ansicht übernehmen"));
    Command1 = new QPushButton(QStringLiteral("←"), this);
    Command1->setToolTip(QStringLiteral("Ausgewählte Felder aus Ansicht entfernen"));
    g->addWidget(cmdAdd, 1, 1);
    g->addWidget(Command1, 2, 1);
    lstDest = new QTreeWidget(this);
    lstDest->setObjectName(QStringLiteral("lstDest"));
    lstDest->setColumnCount(2);
    lstDest->setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Spaltenüberschriften")});
    lstDest->setRootIsDecorated(false);
    lstDest->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A drag moves rows in the tree only; columns keeps the old order until readorder runs.
    lstDest->setDragDropMode(QAbstractItemView::InternalMove);
    g->addWidget(lstDest, 1, 2, 4, 1);
    auto *edit = new QHBoxLayout;
    edit->addWidget(new QLabel(QStringLiteral("Spaltenüberschrift"), this));
    txtCaption = new QLineEdit(this);
    txtCaption->setMaxLength(80);
    edit->addWidget(txtCaption);
    edit->addWidget(new QLabel(QStringLiteral("Spaltenbreite"), this));
    txtWidth = new QLineEdit(this);
    // Limits what can be typed to whole numbers from 0 to 999.
    txtWidth->setValidator(new QIntValidator(0, 999, txtWidth));
    edit->addWidget(txtWidth);
    cmdSave = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdSave->setEnabled(false);
    edit->addWidget(cmdSave);
    g->addLayout(edit, 5, 0, 1, 3);
    auto *buttons = new QVBoxLayout;
    OkCancelRow def;
    def.ok.name = QStringLiteral("cmdOk");
    def.before = {{QStringLiteral("cmdNewView"), QStringLiteral("Neue Ansicht"), QChar(), false, true}};
    const OkCancel row = addOkCancel(buttons, this, def);
    // The extra button was the only one put before OK, so it is the first of the returned row.
    cmdNewView = row.row.first();
    cmdOk = row.ok;
    cmdCancel = row.cancel;
    g->addLayout(buttons, 6, 0, 1, 3);
    showcolumns();

    connect(lstSource, &QListWidget::itemDoubleClicked, this, [this] { addmarked(); });
    connect(cmdAdd, &QPushButton::clicked, this, &sysfrmDefineList::addmarked);
    connect(Command1, &QPushButton::clicked, this, &sysfrmDefineList::removemarked);
    connect(lstDest, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *i) {
        i->setSelected(true);
        removemarked();
    });
    connect(lstDest, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) {
        readorder();
        const int row = lstDest->indexOfTopLevelItem(i);
        txtCaption->setText(columns.value(row).caption);
        txtWidth->setText(QString::number(columns.value(row).width));
        cmdSave->setEnabled(true);
    });
    connect(cmdSave, &QPushButton::clicked, this, &sysfrmDefineList::savecurrent);
    connect(cmdNewView, &QPushButton::clicked, this, [this] { newview(); });
    connect(cmdOk, &QPushButton::clicked, this, &sysfrmDefineList::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QString());
        closeForm();
    });
}

// Rebuilds the tree from columns and numbers the rows anew. The old items are deleted, and the
// selection goes with them.
void sysfrmDefineList::showcolumns()
{
    lstDest->clear();
    for (int i = 0; i < columns.size(); ++i) {
        auto *it = new QTreeWidgetItem(lstDest, {columns.at(i).name, columns.at(i).caption});
        it->setData(0, Qt::UserRole, i);
        // Rows that accept no drop cannot become parents of others. Every row therefore stays at
        // the top level, the only level readorder and removemarked look at.
        it->setFlags(it->flags() & ~Qt::ItemIsDropEnabled);
    }
}

// The order the user dragged the rows into.
void sysfrmDefineList::readorder()
{
    // Each row's stored index leads back to its column. With columns A, B, C and C dragged to the
    // top, the rows carry 2, 0, 1 and the new order is C, A, B.
    QList<ViewColumn> ordered;
    for (int i = 0; i < lstDest->topLevelItemCount(); ++i)
        ordered << columns.value(lstDest->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    // When the counts differ the tree does not stand for the whole list, so the old order is kept
    // and shown again.
    if (ordered.size() == columns.size())
        columns = ordered;
    // The indices must be renumbered after each reordering. In the example above, rows still
    // carrying 2, 0, 1 would turn C, A, B into B, C, A at the next call.
    showcolumns();
}

void sysfrmDefineList::addmarked()
{
    // Takes over a dragged order first, because showcolumns at the end rebuilds the tree from
    // columns and would undo the drag.
    readorder();
    for (QListWidgetItem *i : lstSource->selectedItems()) {
        const qint64 nr = i->data(Qt::UserRole).toLongLong();
        for (const CatalogueField &f : catalogue)
            if (!f.heading && f.idnr == nr) {
                // The column is a copy of the catalogue field, so its caption and width can differ
                // from the catalogue's. New columns go to the end, and a field already chosen is
                // not held back.
                ViewColumn c;
                c.name = f.name;
                c.caption = f.caption;
                c.width = f.width;
                c.number = f.idnr;
                columns << c;
            }
    }
    lstSource->clearSelection();
    showcolumns();
}

void sysfrmDefineList::removemarked()
{
    // Does not call readorder first, since that rebuilds the tree and would lose the selection
    // read here. Collecting the kept rows in tree order takes over a dragged order anyway.
    QList<ViewColumn> kept;
    for (int i = 0; i < lstDest->topLevelItemCount(); ++i)
        if (!lstDest->topLevelItem(i)->isSelected())
            kept << columns.value(lstDest->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    columns = kept;
    showcolumns();
}

void sysfrmDefineList::savecurrent()
{
    readorder();
    const QList<QTreeWidgetItem *> sel = lstDest->selectedItems();
    const int row = lstDest->currentItem() ? lstDest->indexOfTopLevelItem(lstDest->currentItem()) : -1;
    if (row >= 0 && row < columns.size()) {
        columns[row].caption = txtCaption->text();
        columns[row].width = txtWidth->text().toInt();
    }
    showcolumns();
    cmdSave->setEnabled(false);
}

// Works on columns as they stand and, being const, cannot fetch the dragged order itself; newview
// and ok call readorder before it.
QString sysfrmDefineList::build() const
{
    return buildViewDefinition(columns, catalogue, cdataid);
}

qint64 sysfrmDefineList::newview()
{
    readorder();
    const QString built = build();
    // With nothing to save the user is not asked for a name.
    if (built.isEmpty())
        return 0;
    const QString answer =
        showInputBox(QStringLiteral("Unter welcher Bezeichnung soll die neue Ansicht gespeichert werden?"),
                     QStringLiteral("Neue Ansicht anlegen"), QString(), 40,
                     QStringLiteral("Diese Ansicht als Standardansicht setzen."));
    // The answer carries the tick box in its first character and the name from the third on; the
    // second is skipped. An empty answer gives an empty name and ends here.
    const QString name = answer.mid(2).trimmed();
    if (name.isEmpty())
        return 0;
    const qint64 key = saveOwnListView(clistid, name, mergeViewColumns(cinforce, built), cdataid);
    // The view becomes the form's default only when it was stored, the box was ticked ("J") and a
    // form is known. A key of 17 is written as "17" under the form's name. The dialog stays open
    // and its result is untouched.
    if (key > 0 && answer.startsWith(u'J') && !cformname.isEmpty())
        formSettings().set(QStringLiteral("ListViews"), cformname, QString::number(key));
    return key;
}

void sysfrmDefineList::ok()
{
    readorder();
    const QString built = build();
    // Set before closeForm, as the caller gets this value once the dialog has ended. An empty
    // definition closes the dialog too and looks like a cancel to the caller.
    ureturnvalue = Value(built);
    // An empty definition leaves the user's clipboard as it was.
    if (!built.isEmpty())
        QApplication::clipboard()->setText(built);
    closeForm();
}

// ---------------------------------------------------------------- opening

QString chooseListView(const QString &listId)
{
    // An installed hook answers in place of the dialog, which is then not even constructed.
    if (chooserHook())
        return chooserHook()(listId);
    return runModal(std::make_unique<sysSelectAnsicht>(listId)).toString();
}

QString chooseViewColumns(const QString &dataId, const QString &listId, const QString &inForce,
                          const QString &formName)
{
    // This covers the editing of own views in sysSelectAnsicht as well, because ownaction comes
    // through here.
    if (columnsHook())
        return columnsHook()(dataId, listId, inForce, formName);
    return runModal(std::make_unique<sysfrmDefineList>(dataId, listId, inForce, formName)).toString();
}

} // namespace kita
