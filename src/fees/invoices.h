#pragma once

#include "data/bo.h"
#include "fees/feeexport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace kita {

// An invoice (RECHNUNG), its blocks per child and month (RECHNBLK) and their positions
// (RECHNPOS).
class boRechnung : public xbo
{
public:
    boRechnung();
};

class boRechnblk : public xbo
{
public:
    boRechnblk();
};

class boRechnpos : public xbo
{
public:
    boRechnpos();
};

// The invoices of a fee run: one invoice for each payer of each monthly voucher (a
// collective payer gets one per run that gathers its blocks), one block per child and
// month, one row per fee position with an amount. Writes tables, no file.
class boberechnung : public bobeitragsexport
{
public:
    QString cbelegnrmuster = QStringLiteral("[IBN]");
    QDate drechnungsdatum, dzahlbarbis;
    bool lsetrechnungsnummern = false;
    int nrechnungencount = 0;

    bool Init() override;
    bool writebeleg() override;
    void addtobeleg() override;

    qint64 writerechnung(qint64 adrnr, bool lextern, qint64 fadnr, const QString &fadid, qint64 objnr,
                         const QString &zahlart, Money netto, const QString &mark, Money plus, Money minus);
    bool createrechnung(qint64 adrnr, qint64 fadnr, const QString &fadid, qint64 objnr,
                        const QString &zahlart);
    qint64 writerechnungsblock(qint64 renr, qint64 kindnr, int monat, int jahr, Money amount,
                               const QString &mark, const QString &az, int buzeitkat, qint64 bgnr,
                               qint64 smnr);
    void writerechnungsposition(qint64 rbnr, qint64 bpnr, qint64 bartnr, Money ebetrag, Money menge,
                                Money amount, const QString &mark, const QString &text);
    bool issammelzahler(qint64 adrnr, bool lextern);
    qint64 getsammelrechnung(qint64 adrnr) const;

protected:
    bool runexport(const QString &cmode) override;

private:
    std::unique_ptr<boRechnung> oRE;
    std::unique_ptr<boRechnblk> oRB;
    std::unique_ptr<boRechnpos> oRP;
    QHash<QString, bool> oCollSZ;
    QHash<QString, qint64> oCollRN;
    QList<qint64> m_posbpnr; // the position key of each row of the amount table
    int m_numberfailures = 0;
};

} // namespace kita
