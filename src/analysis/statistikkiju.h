#pragma once

#include "analysis/statdata.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace kita {

class bokindbelegung;
class StatProtocol;
class xlogfile;

// The yearly statistics of the active client for a reference date: gathers the children,
// the staff and the facility's data, checks them into an HTML protocol, writes the
// statistics file and prints the control protocol. The statistics assistant owns one
// and drives it step by step.
class bostatistikkiju
{
public:
    bostatistikkiju();
    ~bostatistikkiju();
    bostatistikkiju(const bostatistikkiju &) = delete;
    bostatistikkiju &operator=(const bostatistikkiju &) = delete;

    QDate dstichtag;
    int nrefmonat = 1;
    bool lohnegruppen = false;
    int ngruppen = 0;
    QList<int> agrukinder;
    int nkindercount = 0, nkinderokcount = 0, nkierror = 0, nkinderzurueckgestellt = 0, nfoerderkinder = 0;
    int nmabcount = 0, npvpersonal = 0, nhtpersonal = 0, npaedpersonal = 0, npaedgespeichert = 0,
        ngruppenleitungen = 0, nfoerderpersonal = 0;
    int nschliesstage = 0;
    QString cexportpath, cexportfile, clogfile;
    // Persons of working area "01" left out of the last run for their faults, named by the
    // group-leadership check.
    QStringList aleitungnichtgemeldet;

    std::unique_ptr<xlogfile> oLog;
    std::unique_ptr<bokindbelegung> oKB;
    StatEinrichtung er;
    QList<StatKind> curKIS;   // the written children in their order
    QList<StatPerson> curPPS; // the written staff in their order
    QHash<int, int> oGN;      // group key -> statistics group number, during a run

    // The data collection for dstichtag; true when it logged no error.
    bool getstatistikdaten();
    // The statistics file of the last run into cexportpath; false when it cannot be made.
    bool writestatfile();
    // The control protocol of the last run: "PREVIEW" in the preview, else on the printer.
    // False when it could not be printed.
    bool printprotokoll(const QString &mode);
    // The closing days of the reporting year of dstichtag (also into nschliesstage).
    int getschliesstage();
    QString validateschliesstage(int days) const;

private:
    bool getkinderdaten(StatProtocol &log);
    bool readkinderdaten(StatProtocol &log);
    void getpersonaldaten(StatProtocol &log);
    void validategesamtdaten();
    void geteinrichtungsdaten();
    // Names the codes of the facility and the reported staff that have no text.
    void logcodesohnetext();
};

} // namespace kita
