#pragma once

#include "data/connection.h"
#include "fees/calcbbelege_columns.h"
#include "fees/feeexport_debtors.h"
#include "io/fileio.h"
#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace kita {

class bocalcbbelege;
class bofadnr;
class IniProfile;
class xcal;
class xlogfile;
class xregistry;

// A booking text's pattern with its placeholders filled one by one: a value is made only
// where its placeholder stands, and a text without any "[" left holds none (most patterns
// name one or two).
class placeholderfill
{
public:
    explicit placeholderfill(QString pattern) : m_t(std::move(pattern)), m_open(m_t.contains(u'[')) {}
    template <typename F> void rep(const char *key, const F &value)
    {
        if (m_open && m_t.contains(QLatin1String(key))) {
            m_t.replace(QLatin1String(key), value());
            // Whether any "[" is left is known again only after a replacement.
            m_open = m_t.contains(u'[');
        }
    }
    QString &text() { return m_t; }

private:
    QString m_t;
    bool m_open;
};

// A cursor row by row as its statement steps (in the order its rows were appended), without
// a table of every row held first; a column is looked up once by its name. The fee cursor
// itself is read by column through babcursorrows.
class feecursorrows
{
public:
    // False when there is no open session, no cursor of that name, or its query fails. With
    // stepped given (names in lower case) the statement takes only those columns of each row;
    // every other column of the cursor is still known by name, at kNotStepped, and reads null.
    // The fee cursor (whatever its name: a cursor with every column of it) is refused and
    // logged under "kita.data": its rows are read by column through babcursorrows.
    bool open(const QString &cursorname, const QStringList &stepped = {});
    // The next row; false at the end or when reading stopped on an error (then failed()).
    bool next();
    // Reading ended before the cursor's last row.
    bool failed() const { return m_failed; }
    // The columns' names, lower case, in the cursor's order.
    const QStringList &names() const { return m_names; }
    // The place of a column (name in lower case); -1 when the cursor has none of that name.
    int column(const QString &name) const { return m_index.value(name, -1); }
    // The place of a column the cursor has but the statement does not take.
    static constexpr int kNotStepped = -2;
    // The current row's value of a column; null for a place below 0.
    Value value(int column) const { return column < 0 || !m_st ? Value() : m_st->value(column); }
    // The places of a typed row's count columns, named by name, into col: a column of the
    // cursor that the row does not know, or one of the row that the cursor lacks, is logged
    // under "kita.data" (kind names the row's cursor); false when one is lacking.
    bool matchcolumns(int *col, int count, const std::function<const QString &(int)> &name,
                      const char *kind) const;

private:
    // The typed readers open their cursor here, the fee cursor too.
    friend class babcursorrows;
    friend class debtorrows;
    bool openany(const QString &cursorname, const QStringList &stepped);

    std::unique_ptr<Statement> m_st;
    QString m_cursorname;
    QStringList m_names;
    QHash<QString, int> m_index;
    qint64 m_expected = 0, m_read = 0;
    bool m_failed = false;
};

// The fee cursor's rows as its statement steps, read by column. The cursor's columns are
// matched to the row's when it is opened: a column of the row that the cursor lacks, or one
// of the cursor that the row does not know, is logged under "kita.data", and a lacking one
// makes open fail.
class babcursorrows : public BabRowSource
{
public:
    babcursorrows() = default;
    babcursorrows(const babcursorrows &) = delete;
    babcursorrows &operator=(const babcursorrows &) = delete;
    ~babcursorrows();
    // With stepped given, the cursor is matched as a whole all the same, but its statement
    // takes only those columns: a pass that reads a few columns of every row does not take
    // every value of it. Reading any other column then fails the test that does and reads null.
    bool open(const FeeCursorName &cursorname, std::initializer_list<BabCol> stepped = {});
    bool next();
    bool failed() const { return m_rows.failed(); }
    Value value(BabCol c) const { return babvalue(c.index()); }
    Value value(Payer p, PayerCol f) const;
    // The current row, every column.
    void read(BabRow &row) const;
    // The row takes the current row's columns as they are asked for, until the cursor steps
    // on; detach() keeps the current row's values in it for good.
    void attach(BabRow &row);
    void detach();

private:
    Value babvalue(int column) const override
    {
        const int at = m_col[size_t(column)];
        if (at == feecursorrows::kNotStepped)
            notstepped(column);
        return m_rows.value(at);
    }
    void notstepped(int column) const;
    feecursorrows m_rows;
    std::array<int, kBabColumnCount> m_col{};
    BabRow *m_attached = nullptr;
};

// The debtor cursor's rows as its statement steps, read by column. The cursor's columns are
// matched to the row's when it is opened: a column of the row that the cursor lacks, or one
// of the cursor that the row does not know, is logged under "kita.data", and a lacking one
// makes open fail.
class debtorrows
{
public:
    // False when there is no open session, no debtor cursor, its query fails or it lacks a
    // column of the row.
    bool open();
    // The next row into row(); false at the end or when reading stopped on an error.
    bool next();
    // Reading ended before the cursor's last row.
    bool failed() const { return m_rows.failed(); }
    const DebRow &row() const { return m_row; }

private:
    feecursorrows m_rows;
    std::array<int, kDebColumnCount> m_col{};
    DebRow m_row;
};

// The payer of an exporter's payer letter: "A" the second, "W" the third, any other the first.
inline Payer payerOfLetter(const QString &letter)
{
    return letter == u"A" ? Payer::Abz : letter == u"W" ? Payer::Wbz : Payer::Bz;
}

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
    // The run only fills a cursor for a print list: it draws no number and writes no
    // file, so it takes no write lock of the store either.
    bool lprintonly = false;
    // The payers the run wrote. An exporter that leaves a payer out by a rule of its own (a
    // number its target needs is missing) sets lnotespayers and notes every payer it
    // writes; the run's commit keeps them on the run's record, and a repeat that would
    // leave out one of them is refused (repeatkeepspayers) before it writes a file or draws
    // a number. A payer the run itself left out is left out by the repeat as well; a run
    // exported before its payers were kept repeats without the comparison.
    bool lnotespayers = false;
    void notepayer(const babcursorrows &row, Payer payer);
    // In a repeat: false (after the message naming each child and payer) when a payer the
    // run wrote is not among those noted, or when the run's record cannot be read.
    bool repeatkeepspayers();
    // A payer with an amount that the exporter leaves out by its rule, noted as the run's
    // status report names what it lacks ("Objektnummer fehlt bei Beitragssatz …"): a
    // repeat's protocol lists them (leftoutpayers, in the order noted, each once).
    void notepayerleftout(const babcursorrows &row, Payer payer);
    QStringList leftoutpayers;

    // Results a caller reads after createexportfile.
    int nexportcount = 0;
    int nbuchungencount = 0;
    int nskippedcount = 0;
    int nlfdbelegnr = 0;
    // Positions with an amount left out because their voucher had no free row; the
    // caller's protocol names them (they are also in the test protocol).
    int ndroppedpositions = 0;
    int ndebitorencount = 0;
    QString cdebfilename;
    QString cfilenames; // several booking files, CR between the names
    // The mandate file an exporter writes beside its bookings and debtors, for the protocol:
    // the number of mandates in it (0 for an exporter that writes none) and its full name.
    virtual int mandatecount() const { return 0; }
    virtual QString mandatefilename() const { return QString(); }
    bool lnobatchmode = false;
    QString cerror;
    // Set by every step of the frame that fails (a file not made or not completed, a
    // number refused): the run then fails as a whole, whatever the exporter returns.
    bool lexportfailed = false;
    void setexportfailed();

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

    // Rows of the voucher's amount table, from 1: rows 1 to nposmax are the positions, then
    // the debit, credit, net and gross sums per payer.
    int nposmax = 10;
    int nsumplusidx = 11, nsumminusidx = 12, nsumidx = 13, nsumabsidx = 14;
    int nposcount = 0;
    int nposidx = 1;
    int nspos = 0, nhpos = 0, njapos = 0;
    // The current row of curBAB; while a voucher is written, its last row.
    BabRow odsbp;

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
    struct RechnungsBeleg
    {
        qint64 adrnr = 0, kindnr = 0;
        QString renummer;
        qint64 belegnr = 0;
    };
    QList<RechnungsBeleg> abelegnummer;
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
    // A payer's number on its voucher becomes its address's number where the address has
    // none; off where the two are numbers of different kinds.
    bool lfadnrtoadress = true;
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
    // False (after the message) when the file could not be completed under its name.
    virtual bool closeexport();
    void prepareexport();
    // False when the scheme could not be read (the fields then stay empty); a scheme not
    // there is no failure.
    bool setbeitragsschema(qint64 bsnr);
    void addlog(const QString &msg);
    // False when the areas' parameters could not be read: the areas would be given the
    // client's defaults.
    bool initmanberparams();
    QString getmanberentry(qint64 mbnr) const;
    virtual QString getmanberparam(qint64 mbnr, const QString &name) const;

    // Checks of the client's interface parameters for the target: empty when they suffice,
    // else one message per line, CR between them.
    virtual QString validateexportpar();
    // validateexportpar()'s objections, each line trimmed, by where they are mended: those
    // on a fee type's account at the fee type, the others in the client's settings.
    struct ExportObjections
    {
        // setting: an account of a setting (einstellungskonto()) that the files cannot carry;
        // numbers: a payer's or youth office's number (validatezahlernummern()) likewise.
        QStringList feeType, client, setting, numbers;
        // The run's cursor, read by a check, could not be read to its end: its fee types
        // may not all have been checked.
        bool unread = false;
        // What else the file needs could not be read, each as the user reads it.
        QStringList unreadData;
        bool isEmpty() const
        {
            return feeType.isEmpty() && client.isEmpty() && setting.isEmpty() && numbers.isEmpty() &&
                   !unread && unreadData.isEmpty();
        }
        static QString settingHeading();
        // What follows a read that failed: nothing written, and what to do.
        static QString unreadadvice();
        static QString numbersHeading();
        // Each group under its heading, the fee types' first.
        QStringList message() const;
    };
    ExportObjections exportobjections();
    // A check per child and payer, asked by the status report when lvalidateextern is set.
    virtual QString validate(const QString &ckind, const QString &ceb);
    // A note on one payer's debtor number for the status report, shown among its hints and
    // never blocking: a number the target will read otherwise than meant. Empty when none.
    virtual QString validatedebitorhint(qint64 fadnr) const;
    // The debtor-number range of the active client into nminfadnr / nmaxfadnr.
    void getmaxminfadnr();
    // The account check of a target whose account field takes digits only, at most
    // maxDigits of them: one message per fee type the run books whose account (the part
    // of its account text before "/") holds other characters or more digits, so that the
    // run is refused before any number is drawn rather than book to another account.
    // An empty account is left to the cost-centre check.
    QStringList validatebartkonten(int maxDigits) const;
    // The same for one field of digits of the target's files, named in the message with its
    // width: the part of the fee type's account text the field is made of (1 the account,
    // 2 the part after the first "/", 0 the whole text) must be digits, at most maxDigits of
    // them, where the field would otherwise carry 0 or cut digits off. An empty part is
    // left to the cost-centre check.
    QStringList validatebartkonten(int maxDigits, const QString &field, int part) const;
    // The same for a field of text, which takes any character but at most maxChars of them:
    // a longer part would be cut.
    QStringList validatebartkontenzeichen(int maxChars, const QString &field, int part) const;
    // The payers' and the youth offices' numbers of the run that the target's fields of digits
    // do not take: one message per payer of a voucher (naming its child and payer, whose fee
    // agreement holds the numbers) or youth office whose debtor number has more than fadDigits
    // digits or whose object number more than objDigits (0: that number is not checked), so
    // that the run is refused rather than write their right-hand digits.
    QStringList validatezahlernummern(int fadDigits, const QString &fadField, int objDigits,
                                      const QString &objField) const;
    // The same check for an account that a setting gives, not a fee type (the youth office's
    // account, a client's interface parameter): a message naming the setting and where it is
    // entered (setting, as einstellung() gives it) when konto is not digits or has more than
    // maxDigits of them, so that the run is refused rather than write its digits or cut it.
    // Empty for an account that fits and for an empty one, which is left to the checks of
    // missing entries.
    static QString einstellungskonto(const QString &konto, int maxDigits, const QString &field,
                                     const QString &setting);
    // The start of every objection on a setting: "Einstellung " and where it is entered.
    static QString einstellung(const QString &where);
    // Where the youth office's account is entered ("auf Kostenstelle" of the options), and
    // the client's interface parameter n with its caption in the client settings (none: the
    // parameter has no box of its own there).
    static QString jakontoeinstellung();
    static QString schnittstellenparameter(int n, const QString &caption);
    // The youth office's account as the fee types' accounts are given ("JAKostenstelle").
    QString jakontotext() const;
    // The most digits of an account that a field written as the account's whole number holds.
    static constexpr int kWholeNumberDigits = 18;
    // Notes for the status report of a target that reads a fee type's account as text:
    // it takes any account, but one that is no account number its accounting system may
    // book nowhere. Never blocking; empty by default.
    virtual QStringList validatebartkontenhinweis() const;
    // Notes for the status report on what the run's files leave out by the settings, as the
    // target allows it: never blocking. Empty by default.
    virtual QStringList exporthinweise();
    // One note per fee type the run books whose account (the part of its account text
    // before "/") is not empty and holds other characters than digits.
    QStringList bartkontenohnenummer() const;
    // The fee types the run books (an amount in a payer's or the youth office's column), each once, in the
    // order the run's cursor gives them. A cursor not read to its end sets lbartenunread.
    QList<qint64> gebuchtebarten() const;
    mutable bool lbartenunread = false;
    // The run's read of its scheme in prepareexport() failed.
    bool lbeitragsschemaunread = false;
    static QString schemaunreadtext();
    // Tells the failed read of the scheme once; true when it failed.
    bool tellschemaunread();
    // The account of a fee type the run books: the part of its account text before "/".
    QString bartkonto(qint64 bartnr) const;

    // The run: refused (with the message, nothing written) while validateexportpar() has
    // objections, else the exporter's own run, in one transaction of the client's data
    // and the counters' store: its files are placed once that is committed. True when
    // something was exported; false leaves no file, no number drawn and nothing marked.
    bool createexportfile(const QString &cmode = QString());

    // Hooks of the common run; the base versions do nothing and succeed.
    virtual bool writehead();
    virtual bool writefoot();
    virtual bool writedebitoren();
    virtual bool writejabuchungen();
    virtual bool writebeleg();

    // The voucher scan over the run's cursor (Part of every exporter that books per voucher).
    virtual bool writebuchungen();
    // The last writebuchungen stopped on a failure (the cursor not read to its end, vouchers
    // without numbers of their own), as against finding nothing to write: the export is not
    // whole and is not kept.
    bool lbuchungenfailed = false;
    // Tells the user, once, that the export was taken back because its scan stopped, naming
    // the vouchers it did not reach.
    void tellbuchungenfailed();
    // The vouchers of the run's cursor the last writebuchungen did not reach ("Beleg n (child)").
    QStringList m_unreachedvouchers;
    void initbeleg();
    virtual void addtobeleg();
    void addtobelegbeitragszahler(Money amount, Payer payer);
    Money getbeitragszahlersumme(Payer payer);
    void finishbeleg();
    void verrechneelternbeitragszuschuss(Payer payer);
    int getkostenstellenposition(const QString &kst) const;
    // A payer's amount in a row of the amount table (positive, 0 outside the table), its mark
    // ("S" debit, "H" credit) and the amount signed by the mark (negative for a credit).
    Money amount(int row, Payer payer) const;
    QString mark(int row, Payer payer) const;
    Money signedamount(int row, Payer payer) const;
    // A payer's net sum of the voucher (positive, its mark in mark(nsumidx, payer)).
    Money sum(Payer payer) const;
    Money getposbzbetrag(int pos) const { return amount(pos, Payer::Bz); }
    Money getposjabetrag(int pos) const { return amount(pos, Payer::Ja); }
    Money getposabzbetrag(int pos) const { return amount(pos, Payer::Abz); }
    Money getposwbzbetrag(int pos) const { return amount(pos, Payer::Wbz); }
    Money getsumbzbetrag() const { return sum(Payer::Bz); }
    Money getsumjabetrag() const { return sum(Payer::Ja); }
    Money getsumabzbetrag() const { return sum(Payer::Abz); }
    Money getsumwbzbetrag() const { return sum(Payer::Wbz); }
    qint64 getposbartnr(int pos) const;
    QString getpostext(int pos) const;
    Money getposmenge(int pos) const;
    QString getposkst(int pos) const;
    QString getposbarttyp(int pos) const;
    // Fills the describing columns of a position row (its amounts stay).
    void setposition(int pos, qint64 bartnr, const QString &text, Money menge, const QString &kst = QString(),
                     const QString &barttyp = QString());
    QString getprefix(Payer payer, bool lext, const QString &bzprefix) const;
    void setprefix(Payer payer, bool lext, const QString &bzprefix)
    {
        cprefix = getprefix(payer, lext, bzprefix);
    }
    QString transformstandardbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                    const QString &kindname, const QString &betbez);
    bool isexternbuchung(bool lextern, qint64 fadnr) const;
    void addexternbuchung(const QString &line);
    void writeexternbuchungen();
    bool readrechnungsbelegnummern(qint64 abrlaufnr);
    void setrechnungsbelegnr(qint64 adrnr, qint64 kindnr);

    // Voucher numbers.
    void getmaxminbelegnr();
    qint64 getlastbelegnr();
    virtual bool preparebelegnr();
    bool isvalidbelegnr();
    bool setnextbelegnr();
    void storenextbelegnr();
    // The run's vouchers (distinct voucher numbers of its cursor); -1 when the cursor could
    // not be read to its end.
    int voucherscount() const;
    // For exporters numbering the vouchers themselves: the counter read under the one key it
    // is stored under (so that it advances), not below the range.
    void loadownbelegnr();
    // The counter loaded, and a run that needs more numbers than the range has left refused
    // with the message before anything is written; needed below 0 (vouchers that could not
    // be counted) fails the export as a scan that stopped.
    bool reserveownbelegnummern(qint64 needed);

    // Debtor numbers.
    virtual bool validatedebitoren();
    virtual bool validatedebitorennr();
    virtual bool setdebitorennr();
    bool setadressdebitorennr();
    bool setkinddebitorennr();
    qint64 setdebitornrofadress(qint64 adrnr, const QString &name);
    qint64 setdebitornrofkind(qint64 adrnr, qint64 kindnr, const QString &kindname);
    bool setbelegdebitor(const QString &debtype, qint64 fadnr, qint64 bgnr, qint64 bvnr, qint64 belegnr);
    // The debtor cursor curDE: one row per payer and child with an amount, by debtor number.
    bool readdebitoren();
    // Every row of the debtor cursor in its order; false when there is none to read or it
    // lacks a column of the row.
    bool readdebitorrows(std::vector<DebRow> &rows) const;
    bool isdebitortoexport(qint64 fadnr, bool lbzext) const;
    virtual QString formatdebitorennr(qint64 fadnr) const;
    virtual bool createdebitorenfile();

    // The name of the run's cursor and its rows in their order.
    FeeCursorName cursorname() const;
    // Whether the run's cursor is in the session: one there that a reader could not open was
    // not read, which is not a run without rows.
    bool runcursorthere() const;
    // False also when the cursor lacks a column of the row.
    bool readcursorrows(std::vector<BabRow> &rows) const;

protected:
    // The exporter's own run (the common run of the frame with its hooks).
    virtual bool runexport(const QString &cmode) = 0;
    // The client record's fields the frame reads, trimmed.
    QString clientField(const QString &field) const;
    QString extmanparItem(int index) const;
    // The next voucher-number counter's name (with the year) and where it is kept.
    QString belegnrcountername() const;
    QString readbelegnrentry(const QString &name) const;
    // False when the counter could not be stored.
    bool writebelegnrentry(const QString &name, const QString &value);
    bool lbelegnrfailed = false;

private:
    // Stores the noted payers on the run's record, within the export's transaction.
    bool storenotedpayers(QString &error);
    QMap<QString, QString> m_notedpayers; // "child TAB payer slot TAB payer" -> its line

    // The amount table: abetrag[row][column], both from 1. Columns: a payer's amount in the
    // column of its Payer value and its mark in the next one, 5 fee type, 6 text,
    // 7 quantity, 12 cost centre, 13 kind of fee type. Amounts are kept positive with
    // their mark.
    enum Column { kBartnr = 5, kText = 6, kMenge = 7, kKst = 12, kBarttyp = 13, kColumns = 13 };
    std::vector<std::array<Value, kColumns + 1>> abetrag;
    const Value &cell(int row, int col) const;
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

// The invoice options dialog ("Rechnungsoptionen"), installed by the fee forms: the
// invoice date as dd.mm.yyyy, "" when cancelled or when no dialog is installed.
using RechnungsArtDialog = std::function<QString()>;
void setRechnungsArtDialog(RechnungsArtDialog dialog);
QString selectRechnungsArt();

} // namespace kita
