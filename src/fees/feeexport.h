#pragma once

#include "io/fileio.h"
#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kita {

class bocalcbbelege;
class bofadnr;
class IniProfile;
class xcal;
class xlogfile;
class xregistry;

// Base of every fee exporter: takes the fee data of one billing run (the run object's
// curBAB, one row per position, the rows of one voucher sharing belegnr) and hands it to
// the exporter's own hooks, which write the target system's files. The base writes no
// booking itself: it gives every exporter its settings from the export section, the
// export folder, the running file number, file names with placeholders, the preparation
// of a run, the voucher scan with its amount table and booking texts, voucher and debtor
// numbers, and the validation switches that the run's status report reads.
//
// The exporter is itself the writer of its booking file (create/open/write/close act on
// it, cfilename names the file last opened).
class bobeitragsexport : public xfileio
{
public:
    bobeitragsexport();
    ~bobeitragsexport() override;

    // Inputs a caller sets before createexportfile.
    bocalcbbelege *ocalcbeitrag = nullptr; // not owned; may be empty for the print lists
    qint64 nblaufnr = 0;
    bool lappend = false;
    bool lstorno = false;
    QString cstandardbuchungstext;
    bool lrepeatmode = false;
    bool lexternpath = false;
    QString cpathname;
    bool lprintallpostexte = false;
    bool lpositionjekostenstelle = false;
    bool lsetkostenstelle = true;

    // Results a caller reads after createexportfile.
    int nexportcount = 0;
    int nbuchungencount = 0;
    int nskippedcount = 0;
    int nlfdbelegnr = 0;
    int ndebitorencount = 0;
    QString cdebfilename;
    QString cfilenames; // several booking files, CR between the names
    bool lnobatchmode = false;
    QString cerror;

    // Settings and working state.
    QString cinisect = QStringLiteral("Beitrag");
    bool lsysini = false;
    const IniProfile *oini = nullptr;
    int nfilenr = 0;
    int nfilenrstellen = 0;
    QString cbuchungsfilename;
    QString cdebitorenfilename;
    QString cexternbuchungsfilename;
    bool lexternbuchungenoutput = false;
    bool lnewfile = true;
    QString cbuchhaltungsmandant;
    QString cstandardkst;
    int nkstindex = 1;
    bool lmanberparams = false;
    QString cabrperiode, cabrperiodesmall, cabrvorperiode;
    QString cabrperiodeconnchar = QStringLiteral("/");
    QDate dbuchungsdatum;
    QDate dbelegdatum;
    QString cbeitragsschema, cbeitragsschemaid, cbeitragsschemabereich;
    bool ldta = false;
    bool lzvexport = false;
    bool lexportbankverbindung = true;
    bool ljaeinzelbuchungen = false;
    bool ljaaufbz = false, lallaufbz = false, lextaufbz = false, lexportallbasisbz = false;
    QString cjaprefix, cwbzprefix, cextprefix, cprefix;
    QString czahlungsfilter;
    qint64 nbartnr = 0;
    qint64 nobjnr = 0;

    // Amount table of the voucher being scanned: rows 1..nposmax are positions, then the
    // sums of positive, negative, all and absolute amounts; columns are the payer roles.
    enum AmountColumn {
        colBetrag = 1, // whole position amount
        colBZ,         // first payer
        colABZ,        // second payer
        colWBZ,        // third payer
        colJA,         // youth office
        colBZBasis,    // first payer before moving amounts to it
        colColumns = colBZBasis
    };
    std::vector<std::vector<Money>> abetrag; // [row][column], both from 1
    int nposmax = 10;
    int nsumplusidx = 11, nsumminusidx = 12, nsumidx = 13, nsumabsidx = 14;
    int nposcount = 0;
    int nposidx = 1;
    int nspos = 0, nhpos = 0, njapos = 0;
    // Per position of the amount table: the curBAB row it came from.
    QList<int> odsbp;

    // Parents'-fee subsidy netting.
    bool lelternbeitragszuschussverrechnen = false;
    Money nbetragebzuschuss, nrestbetragebzuschuss;

    // External bookings (further payers with debtor numbers in a range of their own).
    bool lseperateexternbuchungen = false;
    qint64 nexternfadnrvon = 0, nexternfadnrbis = 0;
    int nexternbuchungencount = 0, nexternbuchungendim = 0;
    QStringList aexternbuchungen;

    // Voucher numbers of the run's invoices.
    int nbelegnummerncount = 0;
    QHash<qint64, qint64> abelegnummer; // voucher number -> invoice voucher number
    qint64 nrechnungsbelegnr = 0;
    QString crechnungsbelegident;

    // Voucher numbers.
    qint64 nminbelegnr = 0, nmaxbelegnr = 0, nnextbelegnr = 0, nbelegnr = 0;
    qint64 nbasebelegnr = 1;
    bool lcreatebelegnr = false;
    bool lbelegnrprojahr = false;
    bool lbelegnrjemandant = true;
    bool lignoreexistingbelegnr = false;
    int nbelegnrstellen = 4;

    // Debtor numbers.
    bool ldebitornrjekind = false;
    bool lkindnamealsdebitorbezeichnung = false;
    bool lextbzfadjeadress = false;
    int ndebitorennrstellen = 0;
    QString cdebitorennrpostfix;
    bool lexportdebitoren = true;
    QString cdebitorenausschliessen; // ",n,n," or empty
    qint64 ndebitorenausschliessengroesser = 0;
    qint64 ndebitorenausschliessenkleiner = 0;
    bool lexternedebitorenausschliessen = false;
    qint64 nminfadnr = 0, nmaxfadnr = 0, nnextfadnr = 0;

    // Switches the run's status report reads before an export.
    bool lautofadnr = true;
    bool lvalidatefadnrbereich = false;
    bool lvalidateobjektnr = false;
    bool lvalidatebzanschrift = false;
    bool lvalidatebzplzort = false;
    bool lvalidatebankverbindung = true;
    bool lexportmandat = false;
    bool lvalidateextern = false;
    bool lvalidatekostenstellen = true;
    bool lvalidatejakst = true;
    bool lvalidatejaanschrift = false;
    QString cfadbez = QStringLiteral("Debitorennummer");

    // Members made by Init.
    std::unique_ptr<bofadnr> oFadNr;
    std::unique_ptr<xcal> oCal;
    std::unique_ptr<xregistry> oReg; // only with voucher numbers counted system-wide
    std::unique_ptr<xlogfile> oLog;  // only in test mode
    QHash<QString, QString> oCMBP;   // per-area parameters, only with lmanberparams

    // The frame. A subclass's Init runs this one first and ends with afterinit().
    virtual bool Init();
    void afterinit();
    void Destroy();

    QString getexportpath();
    virtual int getnextfilenr();
    virtual QString getfilename();
    QString getdebitorenfilename();
    QString preparefilename(const QString &pattern);
    QString getfilenamepattern(const QString &pattern);
    bool openfile(xfileio &file, const QString &name);
    virtual bool openexport();
    virtual void closeexport();
    void prepareexport();
    void setbeitragsschema(qint64 bsnr);
    void addlog(const QString &msg);
    void initmanberparams();
    QString getmanberentry(qint64 mbnr) const;
    virtual QString getmanberparam(qint64 mbnr, const QString &name) const;

    // Checks of the client's interface parameters for the target: empty when they suffice,
    // else one message per line, CR between them. An export is refused while it is not empty.
    virtual QString validateexportpar();
    // A check per child and payer, asked by the status report when lvalidateextern is set.
    virtual QString validate(const QString &ckind, const QString &ceb);
    // The debtor-number range of the active client into nminfadnr / nmaxfadnr.
    void getmaxminfadnr();

    // The run: every exporter defines its own. True when something was exported.
    virtual bool createexportfile(const QString &cmode = QString()) = 0;

    // Hooks of the common run; the base versions do nothing and succeed.
    virtual bool writehead();
    virtual bool writefoot();
    virtual bool writedebitoren();
    virtual bool writejabuchungen();
    virtual bool writebeleg();
    virtual bool writebuchung();

    // The voucher scan over curBAB: fills the amount table per voucher and calls writebeleg.
    virtual bool writebuchungen();
    virtual void addtobeleg(int row);
    // Booking-text placeholders of the exporter, then the standard ones.
    virtual QString transformbuinfo(const QString &pattern, int row);
    QString transformstandardbuinfo(const QString &pattern, int row);
    virtual QString setfield(const QString &text, int width = -1);

    // Voucher numbers and debtor numbers.
    virtual bool preparebelegnr();
    virtual bool preparebelegnummer();
    bool getnextbelegnr();
    void storenextbelegnr();
    bool readrechnungsbelegnummern(qint64 blaufnr);
    virtual bool validatedebitoren();
    virtual bool validatedebitorennr();
    virtual bool createdebitorenfile();
    virtual QString formatdebitorennr(qint64 fadnr) const;
    virtual bool setdebitorennr();
    bool isdebitorausgeschlossen(qint64 fadnr, bool extern_) const;

protected:
    // The client record's fields the frame reads.
    QString clientField(const QString &field) const;
    QString extmanparItem(int index) const;
    void resetbetraege();
};

// The exporters by class name ("boBE" + procedure key, case ignored). A module above
// fees registers its exporters at program start; callers create one by name.
using BeitragsExportFactory = std::function<std::unique_ptr<bobeitragsexport>()>;
void registerBeitragsExport(const QString &className, BeitragsExportFactory factory);
bool isBeitragsExport(const QString &className);
// The exporter of that class, Init already run; null when none is registered.
std::unique_ptr<bobeitragsexport> createBeitragsExport(const QString &className);
// The class of a procedure key: "boBE" + the trimmed key.
QString beitragsExportClass(const QString &key);

} // namespace kita
