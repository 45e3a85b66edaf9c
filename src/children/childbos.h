#pragma once

#include "data/bo.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kita {

// The business objects of the child screens. Each keeps the record as read (dso)
// and writes a change-log entry of the changed fields at every save; on an SQL
// server they work on the server.

// A child (table KIND).
class bokind : public xbo
{
public:
    bokind();

    // The next free child id; nullopt when the children cannot be read (told by the
    // reader), for an id given then may be taken.
    [[nodiscard]] std::optional<qint64> nextkindid();
    // True when no child other than kindnr holds the id (the alternative id altid
    // with alt, else kindid); nullopt when the children cannot be read (told by the
    // reader), for then the id may be taken.
    [[nodiscard]] std::optional<bool> isuniquekindid(const Value &id, qint64 kindnr, bool alt = false);
    // The earliest begin of the child's bookings; empty when there is none, nullopt when
    // they cannot be read (told by the reader).
    [[nodiscard]] std::optional<QDate> getdateoffirstbuchung(qint64 kindnr);
    // True when the child of the current record is in the facility at some time
    // between the dates (admitted on or before to, not left before from).
    bool isineinrichtung(const QDate &from, const QDate &to) const;
    // Guardians stored under the child's former address: asks whether they move
    // with the child, and when so gives them the new address. False when a change
    // of theirs could not be written or when they cannot be read (told by the reader):
    // the save is refused then.
    bool adressabgleich();
    // With a leaving date: refuses (false, after telling which) when bookings, group
    // assignments or meal bookings of the child begin after the leaving date, or when
    // they cannot be read (told by the reader).
    bool validateaustritt();
    // On admission: when the child is still registered for other facilities (its
    // wish and alternative facilities), asks whether it is admitted all the same.
    bool isinweiterereinrichtung();
    // Shows how many rows of each table refer to the child; the text shown, empty when
    // they cannot be read (told by the reader, nothing else shown).
    QString showreferenzen(qint64 kindnr);
    // A text describing the child's DORAZEDE link.
    QString getdorazedestatusinfo() const;
    // The child of the current record falls under the city's funding formula (its mark
    // mff "J").
    bool ismffkind() const;
    // A sibling-group number that no child holds yet; nullopt when the children cannot be
    // read (told by the reader).
    [[nodiscard]] std::optional<qint64> nextgekinr();
    // A new child as a sibling of that child: its family data and guardians taken over,
    // both in one sibling group. The new child's number, 0 when none was made.
    qint64 copykind(qint64 kindnr);
    // Sets leaving date and reason when the child has no leaving date yet or a later
    // one (with override always) and writes the child; true when set, the protocol
    // line in cmessage.
    bool setaustritt(qint64 kindnr, const QDate &datum, const QString &grund, bool override_);

    // With it, a new child saved without an id gets the next free one, unless ids are
    // typed in (the intake of a new child).
    bool lgivekindid = false;

protected:
    bool beforesavedataset() override;
};

// The link of a guardian to a child (table ERZBER).
class boerzber : public xbo
{
public:
    boerzber();
};

// An address (table ADRESSEN). Before a save it sets the role flag of its
// cadrtype and never clears one.
class boadresse : public xbo
{
public:
    boadresse();
    QString cadrtype;
    // Shows where the address is used: for a guardian (role "E") the children it is
    // linked to, then the rows of each table that refer to it; the text shown, empty when
    // they cannot be read (told by the reader, nothing else shown).
    QString showreferenzen(qint64 adrnr, const QString &role);
    // A text describing the address's DORAZEDE link.
    QString getdorazedestatusinfo() const;

protected:
    bool beforesavedataset() override;
};

// A booking of a child (table BELEGUNG).
class bobelegung : public xbo
{
public:
    bobelegung();
    // Whether another booking of the same child begins on the record's begin: Rows when one
    // does, None when none does or the record has no begin, Failed when the bookings cannot
    // be read (told by the reader): they are no absence of one.
    ReadOutcome isbuchungwithsamebeginn();
    // Ends the child's bookings that run past the date on it and removes those that
    // begin after it; one line per change in cmessage. False when one could not be
    // written, or when they cannot be read: then lunread is set, and nothing is written.
    bool abschliessen(qint64 kindnr, const QDate &datum);
    bool lunread = false;
};

// A child's group assignment (GRUKI), meal booking (ESSENBUC) and a staff member's
// group leadership (GRULTG).
class bogruki : public xbo
{
public:
    bogruki();
    // As the bookings' abschliessen, for the group assignments.
    bool abschliessen(qint64 kindnr, const QDate &datum);
    bool lunread = false;
};
class boessenbuc : public xbo
{
public:
    boessenbuc();
};
class bogrultg : public xbo
{
public:
    bogrultg();
};

// Registers the child screens' business objects with the factory.
void installChildren();

} // namespace kita
