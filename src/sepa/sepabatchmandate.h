#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// The fee payers with pay kind direct debit of the agreements valid on or after a
// reference date, and the batch creation of their mandates.
class xsepabatchmandate
{
public:
    // One payer role of an agreement.
    struct Zahler
    {
        qint64 adrnr = 0;
        qint64 kindnr = 0;
        qint64 kindid = 0;
        qint64 bgnr = 0;
        qint64 smnr = 0;
        QString bztyp; // "B" main, "A" second, "W" third payer
        qint64 fadnr = 0;
        QString iban;
        QString bzname;
        QString kindname;
    };

    QList<Zahler> curBZ;
    QList<Zahler> curBVA;

    // The payer roles with pay kind "L" of the agreements valid at or after the date:
    // only those without a mandate unless lAll. With lMsg a failure is shown.
    bool getbzcursor(const QDate &dStichtag, bool lMsg, bool lAll);
    bool getbvoffad(qint64 nFadNr, const QString &cIBAN = QString());
    bool getbvofiban(const QString &cIBAN);

    // Creates the missing mandates of curBZ valid from dGueltigAb, writes them into the
    // agreements' payer columns and writes the protocol; the count created. The protocol
    // file is in cprotokoll.
    int createmandate(const QDate &dGueltigAb);
    QString cprotokoll;
    int nfehler = 0;

private:
    struct Row;
    QList<Row> readbzdaten(const QDate &dStichtag);
    // Why payers were left out at the date: the children with an agreement that are not
    // admitted, and the payers of admitted children who pay otherwise than by direct
    // debit; "" when there is nothing to name.
    QString leftoutreasons(const QDate &dStichtag, const QList<Row> &rows);
};

} // namespace kita
