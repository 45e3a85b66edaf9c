#pragma once

#include "kitayear/belegungsuebersicht.h"
#include "kitayear/bogruppen.h"
#include "kitayear/kijas.h"
#include "staff/roster/dienst.h"
#include "staff/roster/dienstmab.h"
#include "staff/roster/rostertables.h"
#include "ui/forms/xform.h"

#include <QDate>
#include <QHash>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace kita {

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
// children, the staffing need and the staff on duty per half hour.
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
    void setfilter(const QString &typ = QString(), const QString &value = QString());

    // Lines and bars; rows and bars count from 1.
    int adddpheadline(const QString &text, const QString &key = QString());
    int adddpmabline(int index, int weekday, bool hidemabinfo);
    int adddptimebar(int row, const QString &duty, bool absent);
    int adddptimebar(int row, const bodienst &d, const QString &duty, bool absent);
    QColor getlinecolor(const QDate &date);
    void setlinecolor(int row, const QColor &colour);
    void showanstellzeiten(int index, int weekday, int row);
    void deletecolorbar(int row);
    void settooltip(int row);

    // Editing.
    void insertdienst(const QString &duty = QString());
    void editdienst(int row, int bar);
    void changeanstellung(int row, int bar, int begin, int end);
    void registerinserteddienst(int row, int bar);
    void deletedienst(int row = -1, int bar = -1);
    int adddienst(int row, const QString &duty);
    void removedienst(int row, int bar, const QString &duty);
    void refreshdienst(int row, int bar, const QString &olddienst, const QString &newdienst);
    void fixueberschneidungen(int row, int bar);
    bool getactivemabwotag(int row = -1);
    bool getactivedienst(int row = -1, int bar = -1);
    bool iszeilevoll(int row) const;
    QString getdienst(int row, int bar) const;
    int getdienstcount(int row) const;
    void getdienstzeiten(int row);
    bool ismabline(int row) const;
    void deletemabline(int row);
    QString getdienstline(int row) const;
    void setdienstline(int row, const QString &line);
    void copymabline(int row);
    void refreshrow(int row);
    void refreshplan(int row = 0);
    void refreshbuttons();
    void popup(int row, int bar);

    // The coverage table.
    void fillbelegungstabelle();
    void addpersonaldatenrow(const QString &plan);
    void refreshpersonalbedarf();
    QStringList getkinddatenrow(int row) const;

    // Templates, printing and the spreadsheet.
    void createvorlage();
    void insertvorlage();
    void printplan();
    void printschedule();
    void filldienstplancalc();
    // The name of the week's spreadsheet file, without folder and extension.
    QString exportfilename() const;
    void opendienstzeituebersicht();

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
    QString cfiltertyp, cfilter;
    int nactiverow = 0, nactivebar = 0;
    int nactivemabidx = 0, nactivewotag = 0;
    QString cactivedienst;
    QString cclipboarddienst, cclipboarddienstline;
    bool lpopupdone = false;

    std::unique_ptr<bokinderbelegungsuebersicht> boKBU;
    std::unique_ptr<bodienstmab> oDM;
    bodienstarten *odienstarten = nullptr;
    std::unique_ptr<boDienstP> oDP;
    bodienst oDienst;
    std::unique_ptr<bodienstzeiten> oDienstZeiten;
    bogruppen oGruppen;
    bokaltermtypes boKalTermTypes;
    boextkitajahr oKJ;
    // The employment week times of the staff valid on the Monday, by address number: per
    // weekday (1..7) the two spans as minutes from and to, read once per shown week.
    using EmploymentSpans = std::array<std::array<std::pair<int, int>, 2>, 8>;
    QHash<qint64, EmploymentSpans> aanstellzeiten;

    RosterSchedule *ctsDienstplan = nullptr;
    cntdienstartenpanel *cntDienstArtPanel = nullptr;
    cntwotagheader *cntWotagHeader = nullptr;
    QTableWidget *ctgKBU = nullptr;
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
    void keypressed(int key, Qt::KeyboardModifiers modifiers);
    int dayofrow(int row) const;
    bool m_closing = false;
    // Per row the number of its last edit, counted over the form; the count at the last store.
    QHash<int, int> m_rowedits;
    int m_editcount = 0, m_storededit = 0;
};

} // namespace kita
