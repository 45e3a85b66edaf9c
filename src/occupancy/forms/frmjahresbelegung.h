#pragma once

#include "occupancy/jahresbelegung.h"
#include "ui/forms/xform.h"

#include <QAbstractTableModel>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace kita {

class FormFactory;
class ScheduleControl;
class cboselectgruppe;

// The children of a year or month plan: "Nr" and "Kind".
class JahresbelegungModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit JahresbelegungModel(const bojahresbelegung &plan, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const bojahresbelegung &m_plan;
    int m_rows = 0;
};

// "Belegungsplan - Kindergartenjahr": the booked days of each child of a Didi year
// (year plan) or of sixteen months from July (month plan) as bars.
class frmshowjahresbelegung : public xform
{
    Q_OBJECT
public:
    explicit frmshowjahresbelegung(qint64 grunr = 0, bool monatsplan = false);
    bool Init(bool skipAfterInit = false) override;

    bojahresbelegung plan;
    QString cgrubez;
    QSpinBox *txtDivaYear = nullptr;
    QLabel *lblDivaYear = nullptr;
    cboselectgruppe *cboGruppe = nullptr; // year plan
    QComboBox *cboGruppeMonat = nullptr;  // month plan
    QPushButton *cmdRefresh = nullptr, *cmdPrint = nullptr, *cmdCancel = nullptr;
    QTableView *list = nullptr;
    ScheduleControl *ctsBelegung = nullptr;
    JahresbelegungModel *model = nullptr;

    bool showbelegung();
    void showbelegungszeiten();
    void fillgrulist();
    void setgruppe(qint64 grunr);
    // "Belegung drucken": the plan as it stands.
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitscale();
    qint64 m_startgrunr = 0;
};

class frmshowmonatsbelegung : public frmshowjahresbelegung
{
    Q_OBJECT
public:
    explicit frmshowmonatsbelegung(qint64 = 0) : frmshowjahresbelegung(0, true) {}
};

// Registers "frmshowjahresbelegung" and "frmshowmonatsbelegung".
void registerJahresbelegungForms(FormFactory &factory);

} // namespace kita
