#pragma once

#include "io/importxls.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

class bofadnr;
class BatchRun;
class RowUnit;
class xsepamandat;
class xsepabatchmandate;
class xlogfile;

// The SEPA mandates a municipal finance system created and holds, read from its list and
// attached to the fee payers of the active client: a payer with a mandate takes the
// external reference, a payer without one gets a new mandate with it. The list's layout
// follows the client's fee procedure (KORVA, CIPKOM in two layouts, the newsystem
// procedures, a generic layout for all others). On the way the finance system's debtor
// number and the bank account can be taken into the payer's data.
class importSepaMandat : public xImportXLS
{
public:
    importSepaMandat();
    ~importSepaMandat() override;

    QString cimppath;
    QDate dgueltigab;
    // The generic layout matches payers by IBAN; as the user chose it in the form.
    bool limportwithiban = false;
    bool limportwithbv = false;
    bool lsetfadnr = false;
    bool lresetfadnr = false;
    bool lupdatemandat = true;
    int nbanknamecol = 3;
    int nkontoinhcol = 5;
    int nrow = 0;

    int ndone = 0;     // rows taken
    int ndonenew = 0;  // mandates created
    int ndoneupd = 0;  // references updated
    int ndoneexst = 0; // mandates already present
    int nfailed = 0;   // writes that failed (each named in the protocol)
    QString clogfile;  // the protocol written by the last run
    // Shown protocol lines of the last run (without the HTML frame), for the caller.
    QStringList lines;

    // The run over cimpfile; false when there was no file or it could not be read.
    bool import();

    // The layouts; false when the header does not match.
    bool importKORVAMandate();
    bool importCIPKOMMandate();
    bool importCipKomFadUndMandate();
    bool importNewSystemMandate();
    bool importGenericMandate();

    void importMandat(RowUnit &unit, qint64 nFadnr, const QString &cMandref);
    void importMandatOfIBAN(RowUnit &unit, const QString &cMandref, const QString &cIban, qint64 nFadnr);
    void importMandatAndBvOfFAD(RowUnit &unit, const QString &cMandref, const QString &cIban, qint64 nFadnr);
    void setMandat(RowUnit &unit, qint64 nSmnr, qint64 nAdrnr, qint64 nKindnr, const QString &cMandref);
    bool updateMandat(RowUnit &unit, qint64 nSmnr, qint64 nAdrnr, qint64 nKindnr, const QString &cMandref);
    bool newMandat(RowUnit &unit, qint64 nAdrnr, qint64 nKindnr, const QString &cMandref);
    void validateFadNr(RowUnit &unit, qint64 nFadnr, qint64 nAdrnr, qint64 nKindnr);
    bool setAdrBV(RowUnit &unit, qint64 nAdrnr, const QString &cIban);
    QList<qint64> getAdrOfFAD(qint64 nFadnr, const QString &cIban = QString());
    QList<qint64> getAdrOfIBAN(const QString &cIban);

private:
    void addLog(const QString &text);
    void step(bool counts = true);
    bool headerFailed();
    QString payerName(qint64 adrnr) const;
    // One row's writes, as a unit of the run that import() holds (started at the first
    // row); the row is passed over when the run cannot start.
    void inUnit(const std::function<void(RowUnit &unit)> &write);
    // The payer rows of curBVA taken once per payer (and child with mandates per child).
    template <class F> void forEachPayer(F &&f);

    std::unique_ptr<xlogfile> olog;
    std::unique_ptr<xsepamandat> oSM;
    std::unique_ptr<xsepabatchmandate> oSBM;
    std::unique_ptr<bofadnr> oFADNR;
    bool m_perChild = false;
    std::unique_ptr<BatchRun> m_run;
    bool m_runRefused = false;
};

} // namespace kita
