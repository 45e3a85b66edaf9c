// The coverage table of the roster's weekday view: children per half hour by weighting
// category, their weighted sum, the staffing need, the staff on duty with direct work
// and the balance.

#include "staff/forms/rosterform.h"
#include "staff/forms/rosterschedule.h"
#include "util/strings.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kita {

namespace {

constexpr int kStaffingKey = 11;

// Grid row: label and figure row.
const struct
{
    const char *label;
    int figure;
} kRows[] = {{"Regelkinder", 1},
             {"Schulkinder", 2},
             {"Migration", 3},
             {"Unter 3 - Krippenkinder", 4},
             {"Behindert", 5},
             {"Kinder gesamt", 6},
             {"Kinder gesamt gewichtet", 7},
             {"Personalbedarf", 9},
             {"Personal mit 'Dienst am Kind'", 10},
             {"Personal +/-", 8}};

const QColor kStaffCell(255, 255, 210);
const QColor kSurplus(153, 255, 153);
const QColor kShortage(255, 102, 102);

void colourstaffrows(QTableWidget *grid, const bokinderbelegungsuebersicht &kbu)
{
    for (int slot = 1; slot <= 26; ++slot) {
        grid->item(8, slot)->setBackground(kStaffCell);
        const double balance = kbu.azv[8][size_t(slot)];
        grid->item(9, slot)->setBackground(balance > 0   ? QBrush(kSurplus)
                                           : balance < 0 ? QBrush(kShortage)
                                                         : QBrush(Qt::white));
    }
}

} // namespace

QStringList frmdienstplan::getkinddatenrow(int row) const
{
    QStringList cells;
    for (int slot = 1; slot <= 26; ++slot)
        cells << QStringLiteral("\n") + ntostr(Value(boKBU->azv[size_t(row)][size_t(slot)]));
    return cells;
}

void frmdienstplan::addpersonaldatenrow(const QString &plan)
{
    for (int slot = 1; slot <= 26 && slot <= plan.size(); ++slot)
        if (plan.at(slot - 1) == u'1')
            boKBU->azv[10][size_t(slot)] += 1;
}

void frmdienstplan::fillbelegungstabelle()
{
    ctgKBU->clear();
    ctgKBU->setRowCount(0);
    ctgKBU->setColumnCount(27);
    QStringList headers{QString()};
    for (int slot = 1; slot <= 26; ++slot)
        headers << (slot % 2 == 1 ? QString::number(6 + slot / 2) : QString());
    ctgKBU->setHorizontalHeaderLabels(headers);
    ctgKBU->setColumnWidth(0, ctsDienstplan->listWidth() + 6 - 2);
    for (int slot = 1; slot <= 26; ++slot)
        ctgKBU->setColumnWidth(slot, ctsDienstplan->hourWidth() / 2);
    boKBU->calcpersonalbedarf(kStaffingKey);
    ctgKBU->setRowCount(int(std::size(kRows)));
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        auto *label = new QTableWidgetItem(QString::fromUtf8(kRows[r].label));
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ctgKBU->setItem(r, 0, label);
        const QStringList cells = getkinddatenrow(kRows[r].figure);
        for (int slot = 1; slot <= 26; ++slot) {
            auto *cell = new QTableWidgetItem(cells.at(slot - 1).mid(1));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ctgKBU->setItem(r, slot, cell);
        }
        ctgKBU->setRowHeight(r, 18);
    }
    colourstaffrows(ctgKBU, *boKBU);
    ctgKBU->show();
}

void frmdienstplan::refreshpersonalbedarf()
{
    boKBU->resetpersonal();
    for (int row = 1; row <= ctsDienstplan->rowCount(); ++row) {
        const RosterSchedule::Row *r = ctsDienstplan->row(row);
        if (r->key.isEmpty() || linekey(row).absent || r->bars.isEmpty())
            continue;
        getdienstzeiten(row);
        addpersonaldatenrow(oDienstZeiten->getplanstr());
    }
    boKBU->calcpersonalbedarf(kStaffingKey);
    if (ctgKBU->rowCount() < int(std::size(kRows)))
        return;
    for (int r = 7; r <= 9; ++r) {
        const QStringList cells = getkinddatenrow(kRows[r].figure);
        for (int slot = 1; slot <= 26; ++slot)
            ctgKBU->item(r, slot)->setText(cells.at(slot - 1).mid(1));
    }
    colourstaffrows(ctgKBU, *boKBU);
}

} // namespace kita
