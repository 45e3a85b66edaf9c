#pragma once

#include "data/bo.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// A care contract of a child (table VERTRAG).
class bovertrag : public xbo
{
public:
    bovertrag();
    // Reads the child's contract in force on the date (the latest begun when several
    // are): Rows when it was read, None when none is in force, Failed when the contracts
    // or the contract cannot be read (told by the reader).
    ReadOutcome getvaliddataset(qint64 kindnr, const QDate &date);
};

// The rows of the contract status list (stored value, text), in their order.
QList<QPair<QString, QString>> vertragStatusRows();

// The refusals of a contract's period, "" when it passes: the begin against the
// child's admission, the end against the begin and the child's leaving, and all of
// them with the missing begin before a save. Empty dates of the child pass.
QString vertragBeginnMessage(const QDate &von, const QDate &aufnahme);
QString vertragEndeMessage(const QDate &von, const QDate &bis, const QDate &austritt);
QString vertragSaveMessage(const QDate &von, const QDate &bis, const QDate &aufnahme, const QDate &austritt);

// The course of a contract as its dates tell it, by date: registration, begin,
// printed, signed copy back, termination and end.
struct VertragsEreignis
{
    QDate datum;
    QString text;
};
QList<VertragsEreignis> vertragsverlauf(const Record &ds);

} // namespace kita
