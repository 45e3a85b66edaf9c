/*
 * Runs a modal choice of catalogue fields and hands back the chosen names as one string joined by
 * "|". The table list decides which area's fields are offered; a double click or the arrow button
 * moves names across through addfield(), and fieldlist() reads the result from the right-hand
 * list. Both the tables and the fields come from catalogueRows(), which filters by data id, row
 * type and edition. The list widget itself holds the state: the order of its entries is the order
 * of the result.
 */
#include "reports/forms/fieldpicker.h"

#include "reports/systemrows.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Catalogue rows of the data id and kind that apply to the installation's edition, by name.
QueryResult catalogueRows(const QString &did, const QString &type)
{
    // The data id is compared trimmed and in upper case on both sides, so callers may pass it in
    // either case and stored padding does no harm.
    const QueryResult all =
        systemRows(QStringLiteral("syspdc"),
                   QStringLiteral(" WHERE upper(trim(did)) = ? AND type = ? ORDER BY trim(name)"),
                   {did.trimmed().toUpper(), type});
    // A row stays when it names no edition, when the installation has none set, or when the
    // edition text occurs in the row's own. With edition "A" a row marked "AB" is kept and one
    // marked "C" is dropped. The comparison is case-sensitive.
    const QString edition = opt::cgebietsversion.value().toString().trimmed();
    QueryResult out;
    out.columns = all.columns;
    for (int i = 0; i < all.size(); ++i) {
        const QString geb = all.value(i, QStringLiteral("gebversion")).toString().trimmed();
        if (geb.isEmpty() || edition.isEmpty() || geb.contains(edition))
            out.rows << all.rows.at(i);
    }
    return out;
}

} // namespace

sysfrmPickFields::sysfrmPickFields(const QString &cDid, const QString &cFields)
{
    presetDialog(*this, QStringLiteral("sysfrmPickFields"), QStringLiteral("Felder auswählen"),
                 Value(QString()), true);
    resize(560, 420);
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid, 1);
    cboTabellen = new xcombobox(QStringLiteral("cboTabellen"), this);
    lstVerfuegbar = new QListWidget(this);
    lstVerfuegbar->setObjectName(QStringLiteral("lstVerfuegbar"));
    lstVerfuegbar->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAusgewaehlt = new QListWidget(this);
    lstAusgewaehlt->setObjectName(QStringLiteral("lstAusgewaehlt"));
    lstAusgewaehlt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The user orders the chosen fields by dragging them.
    lstAusgewaehlt->setDragDropMode(QAbstractItemView::InternalMove);
    cmdAdd = new QToolButton(this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setArrowType(Qt::RightArrow);
    cmdAdd->setToolTip(QStringLiteral("Markierte Einträge hinzufügen."));
    grid->addWidget(new QLabel(QStringLiteral("Verfügbare Tabellen"), this), 0, 0);
    grid->addWidget(cboTabellen, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Verfügbare Felder"), this), 2, 0);
    grid->addWidget(lstVerfuegbar, 3, 0);
    grid->addWidget(cmdAdd, 3, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Ausgewählte Felder"), this), 2, 2);
    grid->addWidget(lstAusgewaehlt, 3, 2);
    grid->setRowStretch(3, 1);
    const OkCancel b = addOkCancel(lay, this);
    // The result is only set here; the cancel button closes without touching it.
    connect(b.ok, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(fieldlist());
        closeForm();
    });
    connect(b.cancel, &QPushButton::clicked, this, &xform::closeForm);

    // The keys in the table list are lower case, so the id is lowered too; otherwise findData()
    // would miss the area's own entry.
    const QString did = cDid.trimmed().toLower();
    QList<QPair<Value, QString>> tables;
    const QueryResult table = catalogueRows(did, QStringLiteral("T"));
    if (!table.isEmpty())
        tables << qMakePair(Value(table.value(0, QStringLiteral("did")).toString().trimmed().toLower()),
                            table.value(0, QStringLiteral("name")).toString().trimmed());
    // A joined area is keyed by its "iname", because that key goes to fillfields() as the data id
    // when the user switches to it.
    const QueryResult joins = catalogueRows(did, QStringLiteral("J"));
    for (int i = 0; i < joins.size(); ++i)
        tables << qMakePair(Value(joins.value(i, QStringLiteral("iname")).toString().trimmed().toLower()),
                            joins.value(i, QStringLiteral("name")).toString().trimmed());
    tables << qMakePair(Value(QStringLiteral("ma")), QStringLiteral("Mandant"))
           << qMakePair(Value(QStringLiteral("us")), QStringLiteral("Programmbenutzer"));
    {
        // The choice is made without signals; the first fill is the explicit fillfields() call
        // that follows.
        const QSignalBlocker block(cboTabellen);
        cboTabellen->setRows(tables);
        cboTabellen->setCurrentIndex(qMax(0, cboTabellen->findData(did)));
    }
    fillfields(did);
    // Blank parts are dropped, so "name||ort" gives two entries and an empty string gives none.
    for (const QString &item : cFields.split(u'|'))
        if (!item.trimmed().isEmpty())
            lstAusgewaehlt->addItem(item.trimmed());

    connect(cboTabellen, &QComboBox::currentIndexChanged, this,
            [this](int i) { fillfields(cboTabellen->itemData(i).toString()); });
    connect(lstVerfuegbar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { addfield(it->text()); });
    // Walking the list by index adds the marked fields from top to bottom, whatever order they
    // were clicked in.
    connect(cmdAdd, &QToolButton::clicked, this, [this] {
        for (int i = 0; i < lstVerfuegbar->count(); ++i)
            if (lstVerfuegbar->item(i)->isSelected())
                addfield(lstVerfuegbar->item(i)->text());
    });
    // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
    connect(lstAusgewaehlt, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { delete it; });
}

// Replaces the offered fields only; the chosen ones stay, which lets the user collect fields from
// several tables. Only rows whose status contains a capital "A" are offered.
void sysfrmPickFields::fillfields(const QString &did)
{
    lstVerfuegbar->clear();
    const QueryResult fields = catalogueRows(did, QStringLiteral("F"));
    for (int i = 0; i < fields.size(); ++i)
        if (fields.value(i, QStringLiteral("status")).toString().contains(u'A'))
            lstVerfuegbar->addItem(fields.value(i, QStringLiteral("name")).toString().trimmed());
}

// Names are compared trimmed and case-sensitively. A repeated name is ignored silently and keeps
// its position.
void sysfrmPickFields::addfield(const QString &nameIn)
{
    const QString name = nameIn.trimmed();
    for (int i = 0; i < lstAusgewaehlt->count(); ++i)
        if (lstAusgewaehlt->item(i)->text().trimmed() == name)
            return;
    lstAusgewaehlt->addItem(name);
}

QString sysfrmPickFields::fieldlist() const
{
    QStringList out;
    for (int i = 0; i < lstAusgewaehlt->count(); ++i)
        out << lstAusgewaehlt->item(i)->text().trimmed();
    return out.join(u'|');
}

} // namespace kita
