#pragma once

#include "admin/importconverter.h"
#include "app/xapplication.h"
#include "data/odbc.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kitajahr.h"
#include "kitayear/weektimes.h"
#include "program/tableskita.h"
#include "program/xmankita.h"

#include <QString>
#include <memory>

namespace kita {

struct DataEnv;
struct SettingDef;

// The day-care program's application class: its identity and feature switches, the
// table registry, the engine objects it shares, the batch jobs, the daily upkeep of
// the clients and what opens once the program has started.
class xapplkita : public xapplication
{
public:
    xapplkita(const QString &cpar1 = QString(), const QString &cpar2 = QString());
    ~xapplkita() override;

    // The import converter for code that has none of its own (in every start mode).
    xImportConverter oIC;

    // Feature switches.
    bool lverbundversion = false;
    bool lsinglebasedata = false;
    bool luserlogin = true;
    int nprintversion = 2;
    bool lllreport = true;
    bool lsimpleserienbrief = true;
    bool lvarlists = true;
    bool lsepazv = true;
    bool ltraegerebene = true;
    bool lpreviewall = false;
    bool lqarn = false;
    bool lqarnkathversion = false;
    bool llumo = false;
    // Modules, set from the ini files (see setmoduleswitches).
    bool ldienstplan = false;
    bool ltasks = false;
    bool lessen = false;
    bool lrechnungen = true;
    bool lmaileractive = false;
    QString cmanbereich = QStringLiteral("0");
    QString cdefaultexportpath;
    double nsollbasiswert = 0;
    double nsollqualitaetsbonus = 0;
    double nsollanstellungsschluessel = 0;
    int ndefaultcolorschema = 4;

    // The client manager (`goApp.man`) and the clients as the backup and restore see them.
    std::unique_ptr<xmankita> man;
    std::unique_ptr<ManClientDirectory> mandirectory;
    // The table registry (`goApp.tables`).
    xtableskita Tables;
    // The SQL-server connection (`goApp.odbc`) when the data live on a server.
    std::unique_ptr<xodbc> odbc;
    // The engine objects shared by every form, made in afterstart.
    std::unique_ptr<boWeekTimes> WT;
    std::unique_ptr<bobuchungsfaktoren> oBF;
    std::unique_ptr<bokitajahr> oKJ;

    // Whether this start was the first of the day in the client group.
    bool lfirststart = false;

    void beforestart() override;
    void afterstart() override;
    void dobatch() override;
    // The batch user is a program user of the installation who may write.
    bool batchuserallowed() const;
    bool batchexportuserallowed() const;
    void quithook() override;
    void showonstart(bool lfirststart) override;
    void aktualisieremandant() override;
    void validatefiles() override;
    void showupdateinfo() override;

    // The per-client step of the daily upkeep on one client's data.
    void aktualisieremandant(const DataEnv &env);
    // The daily upkeep of the user's client group: the automatic backup when it is on,
    // then the per-client step, for every client in turn.
    void aktualisieremandanten();
    // The batch job "backup:": every client of the group (0: all) is backed up and
    // gets its per-client step; a client left out fails the job (nexitcode 4).
    void backupjob(int group);

    // The module switches from the system and group ini.
    void setmoduleswitches();
    // The default folder of file exports: the system, then the group ini's
    // [Allgemein] StandardExportPfad, else the user's documents folder.
    QString defaultexportpath() const;

    // The switches and module flags answer as options as well.
    Value option(const QString &name) const override;

private:
    bool iniOff(const SettingDef &d) const;
    // A backup that left clients out: the change log and the message (silent.log in a
    // silent or batch run) name them, and the run ends with exit code 4.
    void backupincomplete(const QStringList &failed);
};

// The application object of the run as the program's class; null outside a run.
xapplkita *goAppKita();

} // namespace kita
