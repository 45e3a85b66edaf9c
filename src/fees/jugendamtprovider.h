#pragma once

#include "util/money.h"

#include <QList>
#include <QString>

namespace kita {

// The client's youth offices (JUGAMT) with a running amount each, as a billing run and
// the fee exporters need them. Row 1 is always "Nicht zugeordnet" (number 0), so a
// voucher without a youth office finds a row; rows 2 onwards are the offices as read.
// Rows are numbered from 1; a selection of 0 means none.
class bojugendamtprovider
{
public:
    struct Office
    {
        qint64 janr = 0, adrnr = 0;
        QString name, fadid;
        qint64 fadnr = 0, objnr = 0;
        Money betrag;
        QString strasse, plz, ort, prefix;
    };

    // Loads the offices; every amount starts at 0.00 and no row is selected. False when they
    // cannot be read (then only "Nicht zugeordnet" stands, and the reader told why).
    bool setdaten();
    void setdimension(int count);
    int njacount() const { return int(m_rows.size()); }
    int njaidx = 0;
    bool ljaausgeben = false;

    int getjaidx(qint64 janr) const;
    bool setjugendamt(qint64 janr);
    bool setindex(int row);
    void addbetrag(Money amount, qint64 janr);

    QString getname() const;
    QString getprefix() const;
    QString getstrasse() const;
    QString getplz() const;
    QString getort() const;
    Money getbetrag() const;
    qint64 getfadnr() const;
    qint64 getobjnr() const;
    qint64 getjanr() const;
    qint64 getjaadrnr() const;
    QString getfadid() const;
    QString getnamebyjanr(qint64 janr) const;

    const QList<Office> &rows() const { return m_rows; }

private:
    const Office *selected() const;
    QList<Office> m_rows;
};

} // namespace kita
