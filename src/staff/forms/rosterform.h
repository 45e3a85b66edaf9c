#pragma once

#include "staff/forms/rostereditor.h"
#include "staff/forms/rosteroutput.h"
#include "staff/forms/rosterweek.h"
#include "ui/forms/xform.h"

#include <QDate>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace kita {

class RosterCoverage;
class RosterSchedule;
class cboselectgruppe;
class cboselectmanbereich;
class cntdienstartenpanel;
class cntwotagheader;
class xbutton;
class xdatetextbox;

// The weekly duty roster of the facility's staff: the week of a key date as a week
// overview or as one weekday, the duties as bars on a time axis from 06:00 to 20:00
// that the user draws, moves, stretches, edits and copies; in the view of a weekday the
// children, the staffing need and the staff on duty per half hour. The form draws the
// week; the week itself, its editing and its output are classes of their own.
class frmdienstplan : public xform
{
    Q_OBJECT
public:
    frmdienstplan();
    ~frmdienstplan() override;

    bool Init(bool skipAfterInit = false) override;
    // The close box asks to store the roster when it was edited since it was stored.
    bool queryUnload() override { return closequestion(); }

    // Views and weeks.
    void showview(int view);
    void changeview(int view = -1, bool nostore = false);
    void showdienstplan();
    void showgruppenplan();
    bool initdienstplan(const QDate &date);
    void setdienstplan(const QDate &date);
    void navigate(const QString &target);
    void navigate(const QDate &date);
    void storedienstplan();

    // Lines and bars; rows and bars count from 1.
    int adddpheadline(const QString &text, const QString &key = QString());
    int adddpmabline(int index, int weekday, bool hidemabinfo);
    int adddptimebar(int row, const QString &duty, bool absent);
    int adddptimebar(int row, const bodienst &d, const QString &duty, bool absent);
    void setlinecolor(int row, const QColor &colour);
    void showanstellzeiten(int index, int weekday, int row);
    void deletecolorbar(int row);
    void settooltip(int row);
    bool iszeilevoll(int row) const;
    QString getdienst(int row, int bar) const;
    int getdienstcount(int row) const;
    void getdienstzeiten(int row);
    bool ismabline(int row) const;
    QString getdienstline(int row) const;
    void refreshrow(int row);
    void refreshplan(int row = 0);
    void refreshbuttons();

    // The coverage table.
    void fillbelegungstabelle();
    void refreshpersonalbedarf();

    // The key of a staff line: staff index, weekday, absent.
    struct LineKey
    {
        int index = 0, weekday = 0;
        bool absent = false;
    };
    LineKey linekey(int row) const;

    QDate dstichtag, dbasedate, daktdate;
    int ndow = 0;
    bool lshowgruppen = false;
    bool lshowaktionsgruppen = false;
    bool lshowgruppencolor = false;
    bool lshowfehltage = true;
    bool lshowfehltagarten = false;
    bool lshowanstellzeiten = true;
    bool lprintmitzeitraum = false;
    bool lshowbelegungsuebersicht = false;
    qint64 ngrunr = 0, nmbnr = 0, nmabnr = 0;

    RosterWeek week;
    RosterEditor editor{*this};
    RosterOutput output{*this};

    RosterSchedule *ctsDienstplan = nullptr;
    cntdienstartenpanel *cntDienstArtPanel = nullptr;
    cntwotagheader *cntWotagHeader = nullptr;
    QTableView *ctgKBU = nullptr;
    RosterCoverage *coverage = nullptr;
    QLabel *lblTitel = nullptr;
    xdatetextbox *txtStichtag = nullptr;
    cboselectgruppe *cboGruppe = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
    QComboBox *cboMitarbeiter = nullptr;
    QCheckBox *chkGruppen = nullptr;
    QCheckBox *chkAktionsgruppen = nullptr;
    QCheckBox *chkGruppenfarbe = nullptr;
    QCheckBox *chkFehltage = nullptr;
    xbutton *cmdEinfuegen = nullptr;
    xbutton *cmdEntfernen = nullptr;
    xbutton *cmdDrucken = nullptr;
    xbutton *cmdExport = nullptr;
    xbutton *cmdVorlageSpeichern = nullptr;
    xbutton *cmdVorlageEinfuegen = nullptr;
    xbutton *cmdAlle = nullptr;
    xbutton *cmdUebersicht = nullptr;
    xbutton *cmdSchliessen = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void connectschedule();
    void setupschedule();
    void fillstaffbox();
    void layoutplan();
    bool closequestion();
    int dayofrow(int row) const;
    bool m_closing = false;
    // Per row the number of its last edit, counted over the form; the count at the last store.
    QHash<int, int> m_rowedits;
    int m_editcount = 0, m_storededit = 0;
};

} // namespace kita
