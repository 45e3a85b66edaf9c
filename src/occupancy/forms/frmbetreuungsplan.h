#pragma once

#include "occupancy/betreuungsplan.h"
#include "ui/forms/xform.h"

#include <QMap>

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace kita {

class BetreuungsplanPersonModel;
class BetreuungsplanSlotModel;
class FormFactory;
class cboselectgruppe;
class smdienstplancharts;
class smplanpane;
class smwochenplan;
class xdatetextbox;

// The care plan "Personalplanung": the children booked for a group on a reference date
// against the staff's planned working times, per weekday or for the week, with the
// staffing figures. Staff times changed here are a what-if plan kept in memory (and in
// a staff plan file); the employments are never changed.
class frmbetreuungsplan : public xform
{
    Q_OBJECT
public:
    frmbetreuungsplan();
    ~frmbetreuungsplan() override;
    bool Init(bool skipAfterInit = false) override;

    bobetreuungsplan plan;
    bool lwochenplan = false;
    bool lshowchart = false; // the charts in place of the children's day schedule

    cboselectgruppe *cboGruppe = nullptr;
    xdatetextbox *txtStichtag = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QLabel *cWtHeader[6] = {}; // 0 "Wochenübersicht", 1..5 Monday..Friday
    QSplitter *splitter = nullptr;
    QStackedWidget *upper = nullptr, *lower = nullptr;
    smplanpane *ctsBelegung = nullptr, *ctsAnstellung = nullptr;
    smwochenplan *smwBelegung = nullptr, *smwAnstellung = nullptr;
    QTableView *ctgAbr = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdChart = nullptr, *cmdUebers = nullptr, *cmdCancel = nullptr;
    smdienstplancharts *oChart = nullptr;
    QToolButton *Command1 = nullptr, *cmdChartMenu = nullptr, *cmdSave = nullptr, *cmdRead = nullptr;
    // Panel values by name ("lblBuchUngew", ...), and the weekday's name.
    QMap<QString, QLabel *> c1;
    QLabel *lblAS = nullptr;
    QLabel *lblWochentag = nullptr;

    BetreuungsplanPersonModel *kinderModel = nullptr, *personalModel = nullptr;
    BetreuungsplanSlotModel *slotModel = nullptr;

    void showbelegung();
    void showview(int ndow);
    void editanstellung(int nindex);
    void changeanstellung(int nindex, int nbar, int nbegtime, int nendtime);
    void fillkinddatentabelle();
    void showlegende();
    // The chart menu's actions: "GRAFIKEIN", "GRAFIKAUS", "GRAFIKKI", "GRAFIKGEW",
    // "GRAFIKPER", "LEGENDE".
    void chartaction(const QString &action);
    void print(const QString &cmode);
    void savestaffplan();
    void readstaffplan();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void fillday(int d);
    void fillweek();
    void showpanel();
    void datechanged();
    void fillchartmenu(QMenu *menu);
    void openbar(const QString &text, bool staff);
    int barnumber(int id) const;
    QLabel *panelLabel(const QString &name);
    bool m_filling = false;
};

// Registers "frmbetreuungsplan" with its dialogs.
void registerOccupancyForms(FormFactory &factory);

} // namespace kita
