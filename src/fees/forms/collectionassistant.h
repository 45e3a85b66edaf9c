#pragma once

#include "ui/forms/assistant.h"
#include "users/manprovider.h"

#include <QDate>
#include <QString>
#include <memory>

class QLabel;
class QTableWidget;
class QTextBrowser;
class QVBoxLayout;

namespace kita {

class bobeitragsexport;
class bocalcbbelege;
class FormFactory;
class slmandantenselectlist;
class xbutton;
class xcheckbox;
class xedittextbs;
class xcombobox;
class xdatetextbox;
class xoptiongroup;
class xselectreportlist;
class xlogfile;
class xtextbox;

// The fee-collection assistant ("Beiträge ermitteln"): holds the month's lock, lets the
// billing run determine the due fees, shows the protocol and the list of due fees, then
// bills them internally or as SEPA direct debits, or exports them through the configured
// exporter; in print mode it only determines and prints. Its pages follow a table by mode
// and kind of collection.
class assbeitragserhebung : public xassistant
{
public:
    assbeitragserhebung();
    ~assbeitragserhebung() override;

    // The page sequence of a mode ("A", "P") and kind of collection ("E", "D", "I", "-"),
    // two digits per page; the page at index i (from 1) of a sequence, 1 outside it.
    static QString pagesequence(const QString &mode, const QString &kind);
    static int pageof(const QString &sequence, int index);
    // The lock key of a billing day's month: "BA" + yyyymm.
    static QString lockkey(const QDate &day);

    bool Init(bool skipAfterInit = false) override;

    // The pages are numbered 1 to 9; the choices of pages 5, 7 and 9 lead on by themselves.
    void next() override;
    void back() override;

    // State, as the form keeps it.
    QString cmode = QStringLiteral("A");
    QString cabrart = QStringLiteral("D");
    QString cabrmode;
    QString clockkey;
    QString clogfile;
    QString cexplogfile;
    bool lsetbezahltbeils = false;
    qint64 nbanknr = 0;
    QDate dfaellig;
    QString cverwzw1, cverwzw2;
    int nlscount = 0, ngscount = 0;
    qint64 nblaufnr = 0;
    bool lstorno = false;

    std::unique_ptr<bocalcbbelege> boCalcBeitr;
    std::unique_ptr<bobeitragsexport> boBExport;

    // Batch mode over the clients of the group, by facility name.
    boManProvider oMP;
    bool lbatchabrechnung = false;
    int nmanidx = 0;
    qint64 norgmannr = 0;
    QString cschemaname;
    bool lselectmandanten = false;

    // The controls the tests and the page flow reach.
    xoptiongroup *optModus;
    xcombobox *cboSchema;
    xdatetextbox *txtAbrechnungstag, *txtFaellig, *txtBeitragsdatum, *txtBelegdatum;
    QLabel *lblFaellig, *lblBeitragsdatum, *lblZahlungsweise, *lblAbrArt, *lblBelegdatum;
    xcombobox *cboZahlungsweise, *cboAbrArt;
    xcheckbox *chkKinderOhneBeitrag;
    QTextBrowser *htmProtokoll;
    QLabel *lblListe, *lblAnzahl, *lblSumme, *lblSummeJA, *lblLS, *lblGS;
    QTableWidget *grdListe;
    xcombobox *cboHausbank;
    xdatetextbox *txtLSFaellig;
    xtextbox *txtVerwZW;
    xcheckbox *chkBezahlt;
    QLabel *lblErgebnis;
    xoptiongroup *optWeiter;
    xoptiongroup *optDruckWeiter;
    xselectreportlist *lstAuswertung;
    // Which due day the notices of print mode name: the run's, or the fee options' day of a
    // month not billed yet.
    QLabel *lblBescheidFaellig = nullptr;
    void shownoticedue();
    QTextBrowser *htmExport;
    xtextbox *txtExportPfad, *txtDateinummer;
    // The booking text of the export page, offered only by the procedures whose files
    // carry it; what the user types goes to the exporter and the invoices as it stands.
    QLabel *lblButext = nullptr;
    xedittextbs *txtButext = nullptr;
    QString bookingtext() const;
    xbutton *cmdDrucken, *cmdVarBeitraege, *cmdBelegjournal;
    xcheckbox *chkBatch;
    xbutton *cmdSkip, *cmdSelect;
    slmandantenselectlist *lstMandanten;

protected:
    void closeEvent(QCloseEvent *e) override;

    void pageshown(int n) override;

private:
    // The sequence rows by mode and kind of collection, and the row a pair takes.
    static const QList<AssistantSequence> &sequencerows();
    static QString sequencemode(const QString &mode, const QString &kind);
    // The page table and the pages' controls.
    void buildpages();
    void buildchoice(QWidget *w, QVBoxLayout *v);
    void buildprotocol(QWidget *w, QVBoxLayout *v);
    void buildlist(QWidget *w, QVBoxLayout *v);
    void builddebits(QWidget *page, QVBoxLayout *v);
    void buildresult(QWidget *w, QVBoxLayout *v);
    void buildreports(QWidget *w, QVBoxLayout *v);
    void buildafterprint(QWidget *w, QVBoxLayout *v);
    void buildexport(QWidget *w, QVBoxLayout *v);
    void buildexportlog(QWidget *w, QVBoxLayout *v);
    void enterresult();
    void enterexport();
    // The file number of page 8 into the export settings, inside the export's lock: only
    // when the user changed it, and never below the stored one; false (after the
    // message) when it is refused.
    bool takefilenumber();
    void enterexportlog();
    bool leavechoice();
    bool leavelist();
    // Names the entitled children billed without the subsidy and asks before writing.
    bool confirmohnezuschuss();
    // The payers of the determined fees a direct debit is due from whose mandate cannot
    // carry it (none, not in force, used up), as "child: account holder", as the SEPA
    // exporter judges it; false when the fees or the exporter could not be read.
    bool getzahlerohnemandat(QStringList &names);
    // Names those payers before anything is written; true when there are none or the
    // user bills them without a debit.
    bool confirmohnemandat();
    // Whether the run writes direct debits: by SEPA, or by an export with them.
    bool withdebits() const;
    // The placeholders of the purpose text, offered on a right click into it.
    void verwzwplaceholders();
    void createexporter();
    void buildbatch(QWidget *page, QVBoxLayout *lay);
    void setbatch(bool on);
    void selectmandanten();
    bool switchmandant(int idx);
    bool nextmandant();
    bool lastmandant() const;
    void restoremandant();
    bool takelock();
    void freelock();
    void setmode(const QString &mode);
    void fillabrarten();
    void fillschemas();
    void fillhausbanken();
    void setabrechnungsparams();
    QDate announcedduedate() const;
    bool validateabrechnungsmode();
    bool getfaelligebeitraege();
    void filllist();
    bool validatezvparams();
    // The export path and the debit choice typed on the page, kept in the export settings.
    void keepchoices(bool exportpath, bool debits);
    // The payment rows of the run (its number goes into each row).
    bool createlastschriften(qint64 run);
    bool bill(bool paid, qint64 run = 0);
    bool lastschriften();
    bool singleexport();
    bool exportbeitraege(xlogfile &log);
    void exportrechnungen(xlogfile &log, qint64 blauf);
    bool intern();
    void logabrechnung(const QString &text);
    QString getlastschriftinfo() const;
    void print();
    void editvarbeitraege();
    // Prints a fee list of the report area "KB" from the determined fees; without an id
    // the user chooses the list.
    bool printlist(const QString &id);
    void finish() override;
    // Tells, once, that the month's earlier billing was undone and the month not billed
    // again, when the assistant closes in between.
    void tellundone();
    // The month's earlier billing undone, inside the transaction the run is written in
    // (apart: in its own, told as undone until the month is billed again); false, told, when
    // it cannot be undone.
    bool undoearlier(bool apart);
    // The run written without debits, with the undo of the earlier billing.
    bool billagain(bool paid);
    void noteundone(qint64 schema, const QString &schemaname, const QDate &day);

    bool m_nextenabled = true;
    // What tellundone says; set once the earlier billing is undone, emptied once the month
    // is billed again.
    QString m_undonetext;
    qint64 m_undoneschema = 0;
    QDate m_undoneday;
    bool m_batchgone = false; // page 1 was left: no batch mode from now on
    QWidget *m_zvpanel = nullptr;
    QVBoxLayout *m_page4 = nullptr, *m_page8 = nullptr;
    QString m_exportclass;
    QString m_shownfilenr; // the file number page 8 showed when it was entered
    // The payers without a usable mandate the user chose on page 3 to bill without a
    // debit: told there, not once more after the run.
    QStringList m_ohnemandat;
};

void registerCollectionAssistant(FormFactory &factory);

} // namespace kita
