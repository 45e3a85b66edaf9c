#include "ui/forms/editlistformat.h"

#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/listform.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "util/messages.h"

#include <QAbstractItemDelegate>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

constexpr int kItems = 5;

class sysfrmeditlistformat : public xform
{
public:
    sysfrmeditlistformat();

    // One grid row per non-empty column line (third line on) of the definition text.
    void filllist(const QString &definition);
    // An empty row before the current one (appended without one), being edited.
    void insertrow();
    void deleterow();
    void newrow();
    // Ends the editing; the rows' five items joined by "#", each row followed by "|".
    QString save();

private:
    void editrow(int row);
    void endedit();
    xctgrid *grdColumns;
};

sysfrmeditlistformat::sysfrmeditlistformat()
{
    presetDialog(*this, QStringLiteral("sysfrmeditlistformat"),
                 QStringLiteral("Spaltendefinition bearbeiten"), Value(), true);
    auto *lay = new QVBoxLayout(this);
    grdColumns = new xctgrid(QStringLiteral("grdColumns"), this);
    grdColumns->settitle(QStringLiteral("Spaltendefinition"));
    grdColumns->addcolumn(QStringLiteral("Bezeichnung"), QStringLiteral("160"));
    grdColumns->addcolumn(QStringLiteral("Breite"), QStringLiteral("70"));
    grdColumns->addcolumn(QStringLiteral("Feld(er)"), QStringLiteral("150"));
    grdColumns->addcolumn(QStringLiteral("Sortierfeld(er)"), QStringLiteral("150"));
    grdColumns->addcolumn(QStringLiteral("Feldaufbereitung"), QStringLiteral("220"));
    grdColumns->showheaders();
    grdColumns->ctGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
    lay->addWidget(grdColumns, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdInsert"), QStringLiteral("&Einfügen"), QChar(), false, true},
                      {QStringLiteral("cmdDelete"), QStringLiteral("&Löschen"), QChar(), false, true},
                      {QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QChar(), false, true},
                      {QStringLiteral("cmdSave"), QStringLiteral("&Speichern")},
                      {QStringLiteral("cmdClose"), QStringLiteral("S&chließen")}});
    resize(800, 420);

    connect(b[0], &QPushButton::clicked, this, [this] { insertrow(); });
    connect(b[1], &QPushButton::clicked, this, [this] { deleterow(); });
    connect(b[2], &QPushButton::clicked, this, [this] { newrow(); });
    connect(b[3], &QPushButton::clicked, this, [this] { MsgInfo(save()); });
    connect(b[4], &QPushButton::clicked, this, [this] { closeForm(); });

    filllist(programDefinition(QStringLiteral("dsfadressen"), QStringLiteral("slm")));
}

void sysfrmeditlistformat::filllist(const QString &definition)
{
    QStandardItemModel *m = grdColumns->model();
    m->removeRows(0, m->rowCount());
    QString text = definition;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const QStringList lines = text.trimmed().split(u'|');
    for (int i = 2; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList items = line.split(u'#');
        QStringList cells;
        for (int c = 0; c < kItems; ++c)
            cells << items.value(c).trimmed();
        grdColumns->addrow(cells.join(u'\n'));
    }
    if (m->rowCount() > 0)
        grdColumns->setlistindex(1);
}

void sysfrmeditlistformat::editrow(int row)
{
    const QModelIndex i = grdColumns->model()->index(row, 0);
    grdColumns->ctGrid->setCurrentIndex(i);
    grdColumns->ctGrid->setFocus();
    grdColumns->ctGrid->edit(i);
}

void sysfrmeditlistformat::insertrow()
{
    endedit();
    QStandardItemModel *m = grdColumns->model();
    const int current =
        grdColumns->ctGrid->currentIndex().isValid() ? grdColumns->ctGrid->currentIndex().row() : -1;
    const int added = grdColumns->addrow(QString());
    int row = added;
    if (current >= 0 && current < added) {
        m->insertRow(current, m->takeRow(added));
        row = current;
    }
    editrow(row);
}

void sysfrmeditlistformat::deleterow()
{
    endedit();
    const QModelIndex i = grdColumns->ctGrid->currentIndex();
    if (i.isValid())
        grdColumns->model()->removeRow(i.row());
}

void sysfrmeditlistformat::newrow()
{
    endedit();
    editrow(grdColumns->addrow(QString()));
}

void sysfrmeditlistformat::endedit()
{
    // An open cell editor gives its text to the cell before the rows are read.
    QTableView *view = grdColumns->ctGrid;
    for (QWidget *editor : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

QString sysfrmeditlistformat::save()
{
    endedit();
    QString out;
    for (int r = 0; r < grdColumns->listcount(); ++r) {
        QStringList items;
        for (int c = 0; c < kItems; ++c)
            items << grdColumns->cell(r, c);
        out += items.join(u'#') + u'|';
    }
    return out;
}

} // namespace

void registerListForms(FormFactory &factory)
{
    registerForm<sysList, QString>(factory, QStringLiteral("sysList"));
    registerForm<sysfrmeditlistformat>(factory, QStringLiteral("sysfrmeditlistformat"));
}

} // namespace kita
