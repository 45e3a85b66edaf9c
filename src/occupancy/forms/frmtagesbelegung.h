#pragma once

#include "occupancy/tagesbelegung.h"
#include "ui/forms/gridmodel.h"
#include "ui/forms/xform.h"

class QComboBox;
class QPushButton;

namespace kita {

class FormFactory;
class cboselectgruppe;
class smplanpane;
class xdatetextbox;
class xselectareacombobox;
class xtextbox;

// The columns of the day plan's children.
enum class DayPlanCol { Nr, Kind };

// The children of the day plan as the schedule lists them: "Nr" and "Kind".
class TagesbelegungModel : public GridModel<DayPlanCol>
{
    Q_OBJECT
public:
    explicit TagesbelegungModel(const botagesbelegung &plan, QObject *parent = nullptr);
    void reload();
    QString text(int row, DayPlanCol col) const override;

private:
    const botagesbelegung &m_plan;
};

// "Belegungsplan": which children of a group are booked at which times of a weekday,
// with the children present in each half hour, and its day and week prints.
class frmtagesbelegung : public xform
{
    Q_OBJECT
public:
    explicit frmtagesbelegung(qint64 grunr = 0);
    bool Init(bool skipAfterInit = false) override;

    botagesbelegung plan;
    QString cgrubez;
    xdatetextbox *txtStichtag = nullptr;
    cboselectgruppe *cboGruppe = nullptr;
    QComboBox *cboDow = nullptr, *cboSort = nullptr, *cboCkMerkmale = nullptr;
    xselectareacombobox *cboSelectOpt = nullptr;
    QPushButton *cmdRefresh = nullptr, *cmdPrint = nullptr, *cmdPrintWochenPlan = nullptr,
                *cmdPrintBelStat = nullptr, *cmdCancel = nullptr;
    xtextbox *txtS[27] = {};
    smplanpane *ctsBelegung = nullptr;
    TagesbelegungModel *model = nullptr;

    bool showbelegung();
    void showbelegungszeiten(int ndow);
    void setgruppe(qint64 grunr);
    int ndow() const;
    QString sort() const;
    // The booking statistics of the reference date.
    void printbelstat();

private:
    qint64 m_startgrunr = 0;
};

// Registers "frmtagesbelegung".
void registerTagesbelegungForm(FormFactory &factory);

} // namespace kita
