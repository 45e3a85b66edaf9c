#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Session;
class Value;

// The fee types of the active client (BEITRART) with all their amount sets (BARTBETR),
// read once: names, texts, cost centres and flags per fee type, the amount a fee type
// costs for a booking-time category on a reference date, the holiday surcharge, and the
// running sums per fee type and cost centre that runs and lists build while they price
// positions. A snapshot: changes made afterwards are seen after setbartarray().
class bobarten
{
public:
    // Booking-time categories 1 to 12; category 3 is held in betragz4 (betragz3 is never
    // read or written) and every later one a column further on.
    static constexpr int kCategories = 12;
    static QString amountColumn(int category);

    struct AmountSet
    {
        Money base;                  // betrag
        Money category[kCategories]; // categories 1 to 12, already mapped
        QDate from, to;              // gueltigvon, gueltigbis; invalid = open
    };

    struct FeeType
    {
        qint64 bartnr = 0;
        QString bez, kostenst, text, status;
        bool multiple = false, variabel = false, steuerrel = false;
        int firstSet = 0, lastSet = 0; // indexes into sets(), latest start first
        int validSet = -1;             // the set valid on the reference date; -1 = none
        Money sum;                     // running sum
        int count = 0;                 // summed amounts
        QString abrart, multimode;
        int faelligtag = 0;
        qint64 refbartnr = 0;
        QString bbereich, kurzbez, id, barttyp, bedingung, berformel;
    };

    // Reads every fee type and the settings of the client's fee section.
    bobarten();

    bool setbartarray();
    void setbezugsdatum(const QDate &date);
    bool setactivebeitragsart(const Value &bartnr);
    bool setactivebeitragsart(qint64 bartnr);

    QString getbartbez(qint64 bartnr);
    QString getbarttext(qint64 bartnr);
    QString getbartkst(qint64 bartnr);
    QString getbartkst(const QString &which) const; // "JA": the youth office's cost centre
    QString getabrart(qint64 bartnr);
    QString getmultimode(qint64 bartnr);
    int getbartfaelligtag(qint64 bartnr);
    qint64 getrefbart(qint64 bartnr);
    QString getbartbereich(qint64 bartnr);
    QString getbartkurzbez(qint64 bartnr);
    QString getbartid(qint64 bartnr);
    QString getbarttyp(qint64 bartnr);
    QString getbartbedingung(qint64 bartnr);
    QString getbartberechnungsformel(qint64 bartnr);
    bool ismultiple(qint64 bartnr);
    bool isvariabel(qint64 bartnr);
    bool ishidden(qint64 bartnr);
    bool isexport(qint64 bartnr);
    bool isinbereich(qint64 bartnr, const QString &area);
    qint64 getbartnrbyname(const QString &name) const;
    bool existbarttyp(const QString &kind) const;

    Money getbartbetrag(qint64 bartnr, int category, const QDate &date, Money entered, bool addToSums);
    Money getfbbartbetrag(qint64 bartnr, int category, int holidayCategory, int holidayMonths,
                          int bookedMonths, const QDate &date, const QString &holidayMode, bool addToSums);
    Money getstdbetrag(qint64 bartnr, const QDate &date);
    int countbzbetraege(qint64 bartnr);
    bool iszeitabhaengig(qint64 bartnr, const QDate &date);

    void resetbartsummen();
    void addbartbetrag(qint64 bartnr, Money amount);
    void setbartsummen();
    struct SumRow
    {
        QString bez;
        Money betrag;
        QString kst; // cut to 15 characters
    };
    // The fee types with a running sum other than 0.00 (the result set curBSU); false
    // when there is none.
    bool setbartsummencursor(QList<SumRow> &rows) const;
    void setkstsummen();
    int getidxofkstbybart(qint64 bartnr);
    QString getfehlendekostenstellen(bool youthOffice, const QString &separator = QStringLiteral("\r")) const;
    bool isinfilter(qint64 bartnr, const QString &filter);

    const QList<FeeType> &feeTypes() const { return m_types; }
    const QList<AmountSet> &sets() const { return m_sets; }
    int nbartcount() const { return int(m_types.size()); }

    QDate dbezugsdatum;
    qint64 nbartnr = 0;
    int nbartidx = -1;
    QString cjakst;
    int nfixbumonate = 0;
    int nfixfbmonate = 0;
    bool lvalidatejakst = true;

    QString cbartnamen, cbartbetraege;
    QStringList akst;
    QList<Money> akstbet;
    int nkstcount = 0;
    QString ckstnamen, ckstbetraege;

private:
    FeeType *active(qint64 bartnr);
    // A field of the fee type made active, its empty value when there is none.
    template <class T> T field(qint64 bartnr, T FeeType::*member);
    void applyDate(const QDate &date);
    void computeValidSets();
    void readSettings();

    QList<FeeType> m_types;
    QList<AmountSet> m_sets;
};

// The fee types of a run that makes many fee objects, read once: while one stands, every
// bobarten made for the client of the session it was made in is a copy of what it read
// instead of reading again. A run may keep them only while no fee type or setting of its
// client changes: one that holds the write lock of the client's own database from its start
// to its commit and whose own writes change none. Made on the stack around the run's rows.
class FeeTypesOfRun
{
public:
    FeeTypesOfRun();
    ~FeeTypesOfRun();
    FeeTypesOfRun(const FeeTypesOfRun &) = delete;
    FeeTypesOfRun &operator=(const FeeTypesOfRun &) = delete;

private:
    friend class bobarten;
    // The run's fee types when they are those of the active client; nullptr else.
    static const bobarten *current();

    bobarten m_read;
    const Session *m_session;
    qint64 m_client;
    FeeTypesOfRun *m_previous;
};

} // namespace kita
