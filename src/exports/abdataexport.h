#pragma once

#include "exports/cashfile.h"
#include "exports/fixedcashexport.h"

#include <QDate>
#include <QStringList>

namespace kita {

// The claims file ("SSSOLL") of the ab-data cash system: one "#"-separated line of 22
// fields per voucher and payer with the voucher's sum for that payer, then one line per
// youth office with its summed share. Payers without PK and object number are left out.
class bobeabdata : public FixedCashExport
{
public:
    bobeabdata();

    QString cmandantnr, ceinnahmeart, canwendernr;
    QString cbutextformat;
    bool lfortlaufend = false;

    bool Init() override;
    QString getfilename() override;
    bool writebuchungen() override;
    bool writejabuchungen() override;
    QString geteinnahmeart(const QString &bart, bool lext) const;

protected:
    // Also sets the client, income-type and user numbers that the file name and the
    // lines use. The income type is a field as entered: no account is checked.
    QStringList clientchecks() override;
    bool records() override;

private:
    void writebuchung(qint64 fadnr, qint64 objnr, const QString &bart, Money amount, const QString &kindname,
                      const QDate &gebdatum, bool lext);

    Text1252 m_text;
};

} // namespace kita
