#pragma once

#include "fees/feebatches.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kita {

// Correction positions over a range of months of one agreement (frmEditBeitragsAenderungen):
// up to four lines of fee type, text and amount, lines 1 and 2 for payer 1, lines 3 and 4
// for payer 2, added to the agreement's monthly voucher of every month of the range; a
// month without a voucher gets one made from the agreement. All vouchers are written in
// one transaction under the months' billing locks.
class FeeChanges : public FeeBatch
{
public:
    struct Line
    {
        qint64 bartnr = 0;
        QString text;
        Money betrag;
        bool complete() const { return bartnr > 0 && betrag != Money(); }
    };
    // The payers of the agreement that the payer boxes offer.
    struct Payers
    {
        qint64 bznr = 0, abznr = 0, wbznr = 0, janr = 0;
    };

    // Read on open.
    qint64 nbvnr = 0;
    qint64 nkindnr = 0;
    QString cminjm, cmaxjm, caktjm;
    Payers payers;
    Money jabetrag;
    QDate jazahltvon, jazahltbis;

    // The youth office's takeover that the form presets when the agreement has one.
    struct Takeover
    {
        bool on = false;
        QString from, to;
        qint64 bartnr = 0;
        Money amount;
    } takeover;

    // Entered.
    QString cvonjm, cbisjm;
    QString payer1, payer2; // "B", "A", "W" or "J" followed by the number; empty for none
    Line positions[4];

    // Results.
    int nposcount = 0, nposcounta = 0, nposcountb = 0;
    int ninvalidbelege = 0, nupdatedbelege = 0;
    // Why check() refused: one line per record that cannot take the lines, naming it.
    QStringList arefused;

    // Reads the record (an agreement or a monthly voucher) and presets range, payers and
    // the youth office's takeover from its agreement; false when nothing was found.
    bool open(qint64 bgnr);
    // The first input check that fails, "" when the entries may be written.
    QString validate();
    // Whether every voucher of the range (and, for missing months, the agreement) has room
    // for the lines and fits the chosen payers; counts those that do not and says why.
    bool check();
    // The message of a refused check: each record named with its reason.
    QString refusal() const;
    // Writes the lines into every month of the range.
    bool write();

    // The months "JJJJMM" from first to last.
    static QStringList months(const QString &from, const QString &to);

private:
    struct Voucher
    {
        QString jm;
        qint64 bgnr = 0;
        QString bstatus;
    };
    // Nothing when they cannot be read.
    std::optional<QList<Voucher>> vouchers(const QString &from, const QString &to) const;
    // "" when the record can take the lines, else why not (the record named by what).
    QString whyNot(const class boBBeleg &bb, int lines, const QString &what) const;
    static bool payerFits(const class boBBeleg &bb, const QString &payer);
    void addLine(boBBeleg &bb, const Line &line, const QString &payer) const;
};

// Up to two positions appended to many agreements at once, or to their monthly vouchers of
// one month (frmaddbeitragsposition), in one transaction under the month's billing lock.
class FeeBatchAddPositions : public FeeBatch
{
public:
    struct Line
    {
        qint64 bartnr = 0;
        QString text;
        Money menge;
        Money betrag;
    };
    QList<qint64> agreements;
    bool lbelegmode = true; // false: the agreements themselves
    int nbjahr = 0, nbmonat = 0;
    QDate dstichtag;
    bool lincludebartifnotpresent = false;
    bool lfilterzuschussberechtigt = false;
    bool lfilterincludeabgerechnetebelege = false;
    Line positions[2];

    int nposcount = 0, nupdatedbelege = 0, nupdatefailed = 0;

    QString validate();
    bool run();
    // The report after the run; success tells whether the form closes.
    QString report(bool &success) const;
    // Whether the child may have the parents' fee subsidy on the date.
    static bool zuschussberechtigt(qint64 kindnr, const QDate &date);

private:
    // Appends the lines; -1 when the record lacks room, else the number appended.
    int append(boBBeleg &bb) const;
};

} // namespace kita
