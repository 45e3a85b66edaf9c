#pragma once

#include "data/bo.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/readoutcome.h"
#include "fees/belegpositionen.h"
#include "fees/calcbbelege_columns.h"
#include "fees/calcbbelege_record.h"
#include "fees/feerunreset.h"
#include "fees/jugendamtprovider.h"
#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace kita {

class boBBeleg;
class bobarten;
class boadresse;
class boextkindbelegung;
class bobeitragsexport;
class xIBANValidator;
class xlogfile;
class xsepamandat;
class BabRow;

// The run record (BLAUF): one per written fee run.
class boBLauf : public xbo
{
public:
    boBLauf();
};

struct CalcSql;

// The billing run: for one fee scheme and one billing day it reads the month's vouchers
// and the agreements valid on that day, prices the due positions of every child through
// one voucher object, gathers them in the fee cursor curBAB (one row per due position,
// a TEMP table of the session's local connection) with the run's totals, and writes the
// run: the run record, every voucher and every position, in one transaction.
//
// The object is used by one form or procedure at a time. It takes no lock itself: the
// callers that write a run hold the month's lock ("BA" + yyyymm) from the determination
// to the written run.
// Rows of the fee cursor that a statement of the run selected whole (a filter, an order, the
// columns of a report), read by column: a column is a member, so that a misspelt one does not
// compile, nor does a name built from a payer's prefix.
class BabRows
{
public:
    int size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    Value value(int row, BabCol c) const { return m_rows.value(row, babColumnName(c)); }
    // A payer's column; a column the payer does not have is logged under "kita.data" and
    // reads as null.
    Value value(int row, Payer p, PayerCol f) const;
    // The row with every column the statement selected; the others are null.
    BabRow row(int i) const;

private:
    // Only the run selects them, by a statement naming the cursor's table.
    friend class bocalcbbelege;
    QueryResult m_rows;
};

// Rows of a statement on other tables than the fee cursor, its columns declared once as the
// members of the enum Col (ending in count_) with the expression that selects each, in the
// enum's order: the statement's select list is written from them and a row is read by
// member, so that a misspelt column does not compile. The reader is handed the select list
// and fills the rows; nothing else reaches them.
template <typename Col> class SelectedRows
{
public:
    static constexpr size_t kCount = size_t(Col::count_);
    explicit SelectedRows(const std::array<QString, kCount> &select) : m_select(select) {}
    // read(select list, rows): false when the statement failed; then no rows are held.
    template <typename Read> bool read(Read &&read)
    {
        m_rows = QueryResult();
        QStringList list;
        for (const QString &s : m_select)
            list << s;
        if (read(list.join(QStringLiteral(", ")), m_rows) && widthok())
            return true;
        m_rows = QueryResult();
        return false;
    }
    int size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    Value value(int row, Col c) const
    {
        return row < 0 || row >= m_rows.size() ? Value() : m_rows.rows.at(row).value(qsizetype(c));
    }

private:
    // The statement gives the columns in the declared order and no others.
    bool widthok() const
    {
        for (const QList<Value> &r : m_rows.rows)
            if (size_t(r.size()) != kCount)
                return false;
        return true;
    }
    std::array<QString, kCount> m_select;
    QueryResult m_rows;
};

class bocalcbbelege
{
public:
    bocalcbbelege();
    ~bocalcbbelege();
    bocalcbbelege(const bocalcbbelege &) = delete;
    bocalcbbelege &operator=(const bocalcbbelege &) = delete;

    // ---- settings, read once at creation from the fee section
    QString cjakst;
    bool ljaausgeben = false;
    int ntestdebitorennrinreferenz = 0;
    bool lsetexternpositionasbezahlt = false;
    bool lexportbankverbindung = false;
    QString cbeitragsemailfeld = QStringLiteral("email");

    // ---- member objects (addobjects / removeobjects)
    std::unique_ptr<boBBeleg> oBBeleg;
    bobarten *obarten = nullptr; // the fee-type cache of oBBeleg
    std::unique_ptr<boadresse> oAdr;
    std::unique_ptr<bojugendamtprovider> oJA;
    std::unique_ptr<boextkindbelegung> oKB;
    std::unique_ptr<xsepamandat> oSM;
    std::unique_ptr<xIBANValidator> oIBAN;

    // ---- run parameters, set by the caller before a determination
    struct Parameters
    {
        QDate daktivdate, dbeitragdate, dfaelligdate, dbelegdate;
        qint64 nbeitragsschema = 0;
        QString cbeitragsschemaname;
        QString czahlart = QStringLiteral("A");
        QString cabrartfilter;
        bool labrechnungsmodus = false;
        qint64 ngrunr = 0;
        qint64 nmbnr = 0;
        bool lexcludeferienbuchungen = true;
        bool llogkinderohnebeitrag = true;
    };
    Parameters parameters;
    // The month's earlier billing that this run undoes as it writes: the determination
    // reads the month as the undo leaves it, the store keeps it as it is until then.
    MonthUndo pendingundo;

    // ---- scheme data (setbeitragsschema)
    QString cbeitragsschemaid;
    QString cbeitragsschemabereich;
    int nbeitragsmonate = 12;
    qint64 nbanknr = 0;
    QString csepaglid;

    // ---- state of the current determination
    int njahr = 0, nmonat = 0;
    bool lbelege = false, lvereinbarungen = false;
    qint64 nbelegnroffset = 0;
    bool lvalidatezuschussmonat = false;
    bool lshowstatus = false;
    QString cfbabrechnungsmode = QStringLiteral("B");
    Money nsumbzbetrag, nsumabzbetrag, nsumwbzbetrag, nsumjabetrag;
    qint64 nblaufnr = 0;
    bool lsetbezahltbeils = false;
    int njahrikj = 0, nmonatikj = 0;
    int nkindermitbuchung = -1;
    qint64 nkindnr = 0;

    // ---- what a determination yields: totals and counters (resetbeitragssummen)
    struct Totals
    {
        int nbeitragssaetze = 0, nbelege = 0;
        int ngesamtkinder = 0, nbeitragkinder = 0, njakinder = 0;
        Money ngesamtbetrag, njagesamtbetrag;
        int nzahlartls = 0, nzahlartgs = 0, nzahlartuew = 0, nzahlartuewgs = 0, nzahlartbar = 0,
            nzahlartbargs = 0, nzahlartexp = 0, nzahlartexpgs = 0, nzahlartsonst = 0, nzahlartsonstgs = 0;
        // A run read back (the counts above go by its positions there): its direct debits and
        // credits, one per voucher and payer, as the month's determination counted them.
        int nlsanteile = 0;
        Money nbetzahlartls, nbetzahlartgs, nbetzahlartuew, nbetzahlartuewgs, nbetzahlartbar,
            nbetzahlartbargs, nbetzahlartexp, nbetzahlartexpgs, nbetzahlartsonst, nbetzahlartsonstgs;
        Money nbetu3kinder, nbetregelkinder, nbetschulkinder, nbetvorschulkinder;
        // Who pays, each once however many children's vouchers name them: the address
        // numbers, and the payer roles that name no address.
        QSet<qint64> payers;
        int payerswithoutaddress = 0;
        int payercount() const { return int(payers.size()) + payerswithoutaddress; }
    };
    Totals totals;

    // ---- the month's booking table: row 1 stands for a child without booking data
    struct BuchungsZeile
    {
        QString taken;      // "1" once a fee record was filled from the row
        qint64 kindnr = 0;  // 2
        QString name;       // 3
        qint64 mbnr = 0;    // 4
        int zeitkat = 0;    // 5
        double stunden = 0; // 6
        int fbzeitkat = 0;  // 7
        int fbmonate = 0;   // 8
        int bumonate = 0;   // 9
        QString gewichtung; // 10
        QString optionen;   // 11
        qint64 gemnr = 0;   // 12
    };
    QList<BuchungsZeile> akibd;

    // ---- creation, members, preparation
    void readsettings();
    void addobjects();
    void removeobjects();
    // False when the youth offices cannot be read: their shares would be billed to none.
    // Told by the reader unless officesToldByCaller.
    bool preparebeitragsdatenlauf(const QDate &date, bool officesToldByCaller = false);
    // False when the numbers given in the month cannot be read: they would be given again.
    bool setbelegnroffset();
    std::optional<qint64> getlastbelegnr(qint64 scheme, int year, int month);
    // False for a scheme not found (told unless noMsg) or not read (told by the reader).
    bool setbeitragsschema(qint64 scheme, bool noMsg = false);

    // ---- booking data of the month
    bool readbuchungsdaten(const QDate &date);
    void addbuchungssatz();
    int getbuchungsdatenidx(qint64 kindnr); // 1-based row of akibd
    void setbelegbuchungsdaten(BeitragsSatz &record, bool initial);
    void logkinderohnebeitrag(xlogfile &olog);
    // The children in care on the billing day that the determination left without a fee,
    // each as "name: reason" (no agreement in the month, no scheme, no payer, no amount);
    // a child whose agreement belongs to another scheme is not named.
    QStringList getgruendeohnebeitrag();
    void addbetragnachgewichtung(const QString &gewichtung, const QString &optionen, Money amount);

    // ---- determination
    bool getbeitragsdaten(qint64 scheme, const QDate &date, bool showStatus = false, bool analyse = false);
    // What the last determination could not read, in the user's words naming the table ("" it
    // read all it needed): a determination that failed so found nothing about the data.
    QString creadfailure;
    // Notes the first failed read of the determination: the first of the tables it read that
    // the store does not give names it.
    void notedeterminationreadfailure(Connection *c, const QList<const char *> &tables);
    bool readbelege();
    bool readvereinbarungen();
    // The fee cursor's columns in their order; createbeitragscursor makes an empty cursor
    // of them on the session's local connection.
    static const QList<FieldDef> &beitragscursorfields();
    bool createbeitragscursor();
    bool getoffenebelege();
    void scanvereinbarungen();
    void scanbelege();
    void addbeleg(BeitragsSatz &record);
    void resetbeitragssummen();
    void calcbeitragspositionen(const BeitragsSatz &record);
    // Whether a subsidy position of the loaded voucher has an amount in the month.
    bool subsidypriced() const;
    void writebeitragspositionen(const BeitragsSatz &record);
    void writebeitragsposition(const BeitragsSatz &record, int slot, int bsetnr);
    bool writechangedpositions();

    // ---- the fee cursor's rows (curBAB, in rowid order)
    FeeCursorName ccursorname;
    // False also when the cursor lacks a column of the row.
    bool readcursor(std::vector<BabRow> &rows) const;

    // ---- writing the run; each returns false after telling the user why, and then
    // nothing of the run is stored
    bool writeabrechnungspositionen(bool setBezahltBeiLs = false, qint64 blaufnr = 0);
    qint64 createnewblauf();
    // The run record written; 0 and why (the user's words; "" where the store, the lock or a
    // refused value was told already) when it was not, with nothing shown.
    qint64 writenewblauf(QString &why);
    // One row of the fee cursor as read for writing.
    struct CursorRow
    {
        const QueryResult *rows = nullptr;
        const QHash<QString, int> *columns = nullptr;
        int row = 0;
        // The voucher's columns, read from its first row; none: all are in rows.
        const QueryResult *heads = nullptr;
        const QHash<QString, int> *headcolumns = nullptr;
        int head = 0;
        // A column is a member of the cursor's row, so that a misspelt one does not compile.
        Value value(BabCol column) const;
    };
    qint64 writeabrechnungsbeleg(const CursorRow &row);
    bool writeabrechnungsposition(const CursorRow &row, qint64 bgnr, qint64 blaufnr);
    bool isexternposition(const CursorRow &row) const;
    bool writeoffeneposition(const BelegPosition &position, qint64 bgnr);
    // Keys reserved for the new records of the run being written.
    struct KeyRange
    {
        qint64 next = 0, last = -1;
    };
    bool takekey(xbo &bo, KeyRange &keys);
    struct CopyPlan
    {
        const QHash<QString, int> *columns = nullptr;
        const BoTableDef *def = nullptr;
        QList<std::pair<int, int>> pairs; // record field, cursor column
    };
    void copyplan(CopyPlan &plan, const CursorRow &row, Record &ds, const BabCol *columns, size_t count,
                  const char *const *fields);
    CopyPlan m_voucherplan, m_positionplan;
    KeyRange m_voucherkeys, m_positionkeys;
    QString cerror; // why the last write failed

    // ---- reading a stored run back
    // Rows: the run's positions are in the fee cursor. None: the run is unknown (told) or
    // holds no positions. Failed: a read or the cursor failed, told once, by the reader or
    // (while a ReadFailuresToldByCaller stands) left to the caller, whose export must not
    // go on without the run.
    ReadOutcome getbeitragsdatenoflauf(qint64 blaufnr);
    // A voucher's totals of the run (first payer, second, third, youth office), as the
    // determination gave them to each of its rows.
    struct LaufBeleg
    {
        std::array<Money, 4> sums{};
    };
    void writebeitragslaufposition(BeitragsSatz &record, int bsetnr, const LaufBeleg &voucher);

    // ---- Checks, reports and lookups
    // (sums per pay kind, payer checks, status reports, the billing protocol, the subsidy
    // check and the list of due fees; implemented in calcbbelege_checks.cpp and
    // calcbbelege_reports.cpp)
    QString cbickorrekturen;
    int nerrorcount = 0;
    // The refusals of the last export status report that stop the export, as plain text:
    // each heading followed by its lines.
    QStringList aexportfehler;
    void addtozahlungsart(Money share, const QString &zahlart, qint64 adrnr);
    QString validatefadnr(bobeitragsexport *exporter, qint64 fadnr, qint64 objnr, bool extern_,
                          const QString &kindname, const QString &bzname);
    QString validateanschrift(bobeitragsexport *exporter, const QString &strasse, const QString &lkz,
                              const QString &plz, const QString &ort, const QString &kindname,
                              const QString &bzname);
    QString validatesepabankverbindung(const QString &bic, const QString &iban, const QString &kindname,
                                       const QString &bzname, const QString &blz, const QString &kontonr,
                                       qint64 adrnr);
    QString validatesepamandat(qint64 kindnr, qint64 adrnr, const QString &slot, qint64 smnr,
                               const QString &referenz, bool gueltig, const QDate &gueltigab,
                               const QDate &letztels, const QString &art, const QString &kindname,
                               const QString &bzname, qint64 fadnr);
    void setsepamandate();
    void setsepamandat(qint64 kindnr, qint64 adrnr, const QString &slot, qint64 smnr, const QString &referenz,
                       bool gueltig, const QDate &gueltigab, const QDate &letztels, const QString &art);
    // False when the guardians who pay could not be read (noted in creadfailure): the
    // voucher must not be billed without its main payer.
    [[nodiscard]] bool repairbeitragszahler(BeitragsSatz &record);
    void setexternbzdebitornr(BeitragsSatz &record);
    void getstatusbericht(xlogfile &olog, const QString &mode);
    void getexportstatusbericht(xlogfile &olog, bobeitragsexport &obexport);
    void getstatusermitteltebeitraege(xlogfile &olog);
    void getabrechnungsprotokoll(xlogfile &olog);
    void getzuschussprotokoll(xlogfile &olog);
    QString validatezuschuss(const QString &kindname, const QDate &gebdatum, const QString &gewichtung,
                             const QString &optionen);
    // The entitled children of the determined fees whose fee is billed without the
    // subsidy taken off (no position of its kind, or one without an amount in the
    // month), by name; the run asks before it writes them.
    QStringList getkinderohnezuschuss() const;
    // The children of the cursor with their schema and month (kindnr, bsmanr, bjahr, bmonat),
    // each once; false when the cursor cannot be read.
    bool readcursormonths(BabRows &rows) const;
    // Whether positions of the fee type take off the subsidy: the fee type is of the
    // subsidy's kind, whatever it is called.
    bool issubsidyfeetype(qint64 bartnr) const;
    // The children of the determined fees with a position of a subsidy fee type that takes
    // an amount off; false when the determined fees cannot be read.
    bool subsidisedchildren(QSet<qint64> &out) const;
    // Names every fee type the determined fees bill at 0,00 euros.
    void getnullbeitragsarten(xlogfile &olog);
    // Whether an entitlement from that day holds in the run's month.
    bool isentitled(const QDate &from) const;
    int getlistcursor(bool onlyWithMainPayer);
    // The children of the determined fees whose agreement names no main payer, by name:
    // a direct debit or an export leaves them out.
    QStringList getkinderohnebeitragszahler();
    bool buildreportcursor();
    // The report cursor's position texts as the voucher reads them: quantity, price, month and
    // year filled in; false when the cursor could not be read or changed.
    bool expandreporttexts();
    // The BICs mended during the current report, by address: later rows of the same payer
    // carry the mended one.
    QHash<qint64, QString> abickorrigiert;
    // The row of curTL being checked before an export, by column; the exporter's own payer
    // check (validate) reads it.
    BabRow otlrow;
    // The first position of each voucher in the fee cursor (bsetnr 1), by child's name and
    // number.
    bool readfirstpositions(BabRows &rows) const;
    // The bank-account and mandate checks of one payer of such a row.
    QString checksepazahler(const BabRows &rows, int row, Payer payer);
    // ---- end of checks, reports and lookups

private:
    // The session's local connection, which holds the cursors.
    Connection *local() const;
    bool appendcursorrow(const BabRow &row);
    // False when the reading failed (noted in creadfailure) or found none.
    bool readrecords(bool vouchers, QList<BeitragsSatz> &out);
    bool readrun(qint64 blaufnr, QList<BeitragsSatz> &out);
    // Reads the statement into the records by the reading's columns; false (with cerror)
    // when the store refused it or gave other columns than it asked for.
    bool readsaetze(Connection &c, const SatzReading &reading, const CalcSql &s, QList<BeitragsSatz> &out);
    QString emailfield() const;
    void recordjoins(CalcSql &s, const QString &v) const;
    void mainpayercolumns(BabRow &row, const BeitragsSatz &record) const;
    bool readpositionen();
    // The month's vouchers and positions read as the pending undo leaves them.
    void applypendingundo();
    // The record's columns that the fee cursor has, each into the cursor's column of its name.
    static void takerecord(BabRow &row, const BeitragsSatz &record);
    bool loadbeleg(const BeitragsSatz &record);

    struct DueRow
    {
        qint64 bartnr = 0;
        Money amount;
        QString gewichtung, optionen;
    };

    QList<BeitragsSatz> m_belege;                     // curBBA as read
    QList<BeitragsSatz> m_vereinbarungen;             // curBVA as read
    QList<bool> m_belegtaken;                         // wstatus of curBBA
    QHash<qint64, QList<BelegPosition>> m_positionen; // positions of the read records by parent
    QList<DueRow> m_due;
    // By voucher number: the positions not due yet of a voucher made from its agreement.
    QHash<qint64, QList<BelegPosition>>
        m_offenepositionen;              // fee type and amount of each row of this determination
    std::unique_ptr<Statement> m_insert; // the prepared append to the fee cursor
    bool m_analyse = false;
};

// ---- run, voucher and invoice numbers: one transaction of the active client's session each
// (nested inside a running one), shown nothing

qint64 getLastBeitragslaufNr();
// failed, when given, says whether the read failed rather than found no day.
QDate getAusfuehrungsDatumOfBeitragslauf(qint64 blaufnr, bool *failed = nullptr);
// -1 when the run's invoices cannot be read.
qint64 getMaxBelegNrOfBeitragslauf(qint64 blaufnr);
// The voucher-number counter of the year (absent = 0): the next number to issue.
qint64 getNextBelegNr(int year);
// The voucher counter of that name (per client in its definitions, else for the
// installation), as it is stored now: on the server a transaction's reads see the rows as
// they were at its first read, so that a number another workstation drew or gave back
// since would be missed; inside a transaction the counter's row is read as it is and
// locked until the commit. Locally the write lock the transaction took at its start keeps
// the counter. -1 when it cannot be read.
qint64 readVoucherCounterLocked(const QString &name, bool perClient);
// Draws a number: the counter's value, which goes up by one in the same step.
qint64 setNextBelegNr(int year);
void storeNextBelegNr(qint64 belegnr, int year);
// Inside a transaction: the counter as stored now, held for the transaction so that no
// other workstation draws a number until it ends; -1 when it cannot be read.
qint64 lockNextBelegNr(int year);
bool isLastBeitragslauf(qint64 blaufnr);
QString getNextRechnungsNr(const QString &sectId);
// False when the invoices cannot be read or deleted: then none of them is.
[[nodiscard]] bool deleteRechnungen(qint64 renr, qint64 blaufnr);
qint64 getSingleKindNrOfBeleg(qint64 belegnr);
QString getBeitragsZeitraum(qint64 renr);
QString getAbrArtBez(const QString &type);

} // namespace kita
