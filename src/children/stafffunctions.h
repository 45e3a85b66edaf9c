#pragma once

#include "data/bo.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// A staff record (table MITARB, key the staff member's address number).
class bomitarb : public xbo
{
public:
    bomitarb();
};

// One of a staff member's additional functions, qualifications, instructions or
// mandatory trainings (table MABFUN). It keeps the record as read, so that a save
// can tell whether the start date changed.
class bomabfun : public xbo
{
public:
    bomabfun();
};

// An entry about the police certificate of conduct: its subject or its function's
// name contains "Führungszeugnis", written so.
bool isFuehrungszeugnis(const QString &betreff, const QString &funktion);
// The staff member's certificate date after an entry about it that begins on start:
// the start when the date is empty or earlier, else null (the date stays).
QDate newFuehrungszeugnisDate(const QDate &stored, const QDate &start);

// The type of a function of table FUNKTION ("" when it has none or is unknown).
QString getTypOfFunktion(qint64 funr);
// The functions by name: key and name.
QList<QPair<qint64, QString>> funktionen();
// The staff members employed at some time between from and to (today without a
// start, today plus 1095 days without an end, an end before the start counting as
// the start), by name, and the one kept listed whatever the period: key and
// "name, first name".
QList<QPair<qint64, QString>> mitarbeiterImZeitraum(const QDate &from, const QDate &to, qint64 keep = 0);

} // namespace kita
