/*
 * Lets the user mark payroll persons in a table and hands their numbers back as text. The
 * constructor reads the persons and fills the table; the button and a double-click both end in
 * takeover, which joins the marked numbers with commas into ureturnvalue and closes the form.
 * personalauswahl is the counterpart for the caller: it turns that text back into numbers, and a
 * cancelled dialog gives an empty list.
 */
#include "analysis/forms/personalauswahl.h"

#include "data/datareader.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Item data role under which a cell carries its row's payroll number, apart from the displayed
// text.
constexpr int kPersnrRole = Qt::UserRole + 1;

} // namespace

dpfpersonal::dpfpersonal(const QString &edvnr)
{
    const QString caption = edvnr.trimmed().isEmpty()
                                ? QStringLiteral("Personal aus der Lohnabrechnung auswählen")
                                : QStringLiteral("Personal aus der Lohnabrechnung auswählen (Einrichtung ") +
                                      edvnr.trimmed() + u')';
    presetDialog(*this, QStringLiteral("dpfPersonal"), caption, Value(QString()), true);
    lescapecloses = true;
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Markieren Sie die Personen, die in das Analysemodell übernommen "
                                           "werden sollen (mehrere mit Strg oder Umschalt)."),
                            this));
    grdPersonal = new QTableWidget(0, 4, this);
    grdPersonal->setObjectName(QStringLiteral("grdPersonal"));
    grdPersonal->setHorizontalHeaderLabels({QStringLiteral("Personalnr."), QStringLiteral("Name"),
                                            QStringLiteral("Vorname"), QStringLiteral("Geburtsdatum")});
    grdPersonal->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPersonal->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdPersonal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPersonal->verticalHeader()->hide();
    grdPersonal->horizontalHeader()->setStretchLastSection(true);
    QueryResult r;
    // The data reader keeps to the active client's rows: the facility's payroll. A list to
    // choose from: after the reader's one box it stays empty and nothing is chosen.
    if (readDataRows(QStringLiteral("pe"), QStringLiteral("%d\\personal p"),
                     QStringLiteral("p.persnr, p.name, p.vorname, p.gebdatum"), QString(), {},
                     QStringLiteral("p.name, p.vorname, p.persnr"), r) == ReadOutcome::Rows) {
        // The row count has to be set before the loop, as setItem places nothing outside the
        // table's current size.
        grdPersonal->setRowCount(int(r.size()));
        for (int i = 0; i < r.size(); ++i) {
            const qint64 persnr = r.value(i, QStringLiteral("persnr")).toInt();
            const QStringList cells{QString::number(persnr),
                                    r.value(i, QStringLiteral("name")).toString().trimmed(),
                                    r.value(i, QStringLiteral("vorname")).toString().trimmed(),
                                    DateToC(r.value(i, QStringLiteral("gebdatum")).toDate())};
            for (int c = 0; c < cells.size(); ++c) {
                auto *it = new QTableWidgetItem(cells.at(c));
                // The number goes on all four cells of the row, though takeover reads it from
                // column 0.
                it->setData(kPersnrRole, persnr);
                grdPersonal->setItem(i, c, it);
            }
        }
    }
    grdPersonal->resizeColumnsToContents();
    l->addWidget(grdPersonal, 1);
    connect(grdPersonal, &QTableWidget::itemDoubleClicked, this, [this] { takeover(); });
    const QList<xbutton *> row =
        addButtonRow(l, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] { takeover(); });
    // Cancelling sets the result to an empty text explicitly, so the caller reads it as no choice.
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QString());
        closeForm();
    });
    resize(520, 420);
}

// Collects in row order, which is by name, not in the order of clicking. With nothing marked it
// shows a message and leaves the dialog open, so a result set here holds at least one number.
void dpfpersonal::takeover()
{
    QStringList chosen;
    // Whole rows are selected, so column 0 stands for its row. The constructor puts an item there
    // for each row it creates, which is why the pointer is used without a test.
    for (int i = 0; i < grdPersonal->rowCount(); ++i)
        if (grdPersonal->item(i, 0)->isSelected())
            chosen << QString::number(grdPersonal->item(i, 0)->data(kPersnrRole).toLongLong());
    if (chosen.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Person ausgewählt!"));
        return;
    }
    ureturnvalue = Value(chosen.join(u','));
    closeForm();
}

void registerPersonalauswahl(FormFactory &factory)
{
    registerForm<dpfpersonal, QString>(factory, QStringLiteral("dpfPersonal"));
}

// Reads the comma list leniently: "12, 7,,x,0" gives 12 and 7, because blanks are trimmed, empty
// parts skipped, and text or numbers below 1 dropped. Order and duplicates are kept.
QList<qint64> personalauswahl(const QString &result)
{
    QList<qint64> numbers;
    for (const QString &part : result.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (ok && n > 0)
            numbers << n;
    }
    return numbers;
}

} // namespace kita
