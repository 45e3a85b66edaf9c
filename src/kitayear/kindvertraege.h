#pragma once

#include "data/connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kita {

// The care contracts of one child (table VERTRAG) and the checks made on a new or
// changed contract period.
class bokindvertraege
{
public:
    bokindvertraege() { initvertragsarray(1); }

    struct Row
    {
        qint64 vgnr = 0;
        QDate von, bis;
        QString status, substatus;
    };
    std::vector<Row> ava; // 1..nvertraege
    int nvertraege = 0;
    QDate dlastend;
    bool lopenend = false;
    int nopenendidx = 0;
    QString ckonflikttext;
    int nkonfliktvertrag = 0;
    qint64 nvertragnr = 0;

    bool readvertragsdaten(qint64 kindnr, QueryResult &rows, const QString &cursor = QString());
    bool getvertragsdaten(qint64 kindnr);
    void initvertragsarray(int ndim);
    void addvertrag(const Row &ovd);
    bool iszeitraumkonflikt(const QDate &beginn, const QDate &end, qint64 idnr);
    bool issamevertragszeitraum(const QDate &beginn, const QDate &end);
    qint64 getvertragsnr(int idx) const;
};

} // namespace kita
