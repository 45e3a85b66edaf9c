#pragma once

#include "data/bo.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kita {

// A staff record (table MITARB, key the staff member's address number).
class bomitarb : public xbo
{
public:
    bomitarb();
    // A new staff member without an id gets the next one, unless ids are given by hand.
    bool beforesavedataset() override;
    // The next consecutive staff id of the client: the highest plus 1; nullopt when the ids
    // cannot be read (the reader told it).
    [[nodiscard]] std::optional<qint64> getmabid();
    // No staff record other than the one of adrnr carries the id; nothing when the ids cannot
    // be read (the reader told it).
    std::optional<bool> isuniquemabid(qint64 id, qint64 adrnr);
    // The begin of the person's earliest employment row; null when there is none, nullopt when
    // the employments cannot be read (told by the reader).
    [[nodiscard]] std::optional<QDate> getdateoffirstanstellung(qint64 adrnr);
    // Before the save of a leaving date: the person's open employments and group
    // assignments must end by then; a message names them. The save goes on.
    bool validateaustritt();
    // The person's link to the parent app, as a tooltip tells it.
    QString getdorazedestatusinfo() const;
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
// The period a staff list covers: from, or today without it; to, or without it the
// begin itself for a key date, else today plus 1095 days; an end before the begin
// counts as the begin.
QPair<QDate, QDate> mitarbeiterZeitraum(const QDate &from, const QDate &to, bool stichtag);
// The staff members employed at some time in the period (entry date set and not after
// its end, leaving date empty or not before its begin) by name and first name: key and
// "name first name".
QList<QPair<qint64, QString>> mitarbeiterImZeitraum(const QDate &from, const QDate &to);
// "name first name" of an address, "" when there is none.
QString mitarbeiterName(qint64 adrnr);

} // namespace kita
