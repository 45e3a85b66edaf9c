#pragma once

#include "data/bo.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <optional>

namespace kita {

// A fee type (BEITRART).
class boBeitrart : public xbo
{
public:
    boBeitrart();
    // Another fee type than bartnr has the name (trimmed, any case); nothing when the names
    // cannot be read (told by the reader).
    [[nodiscard]] std::optional<bool> existsbartbez(const QString &bez, qint64 bartnr);
    // A copy of the fee type with a copy of its amount set idnr, under a name no other fee
    // type has ("<name> - Kopie", then " - Kopie 2", ...); the new key, 0 when it failed.
    qint64 copybeitragsart(qint64 bartnr, qint64 idnr);
};

// An amount set of a fee type (BARTBETR): base amount and one amount per booking-time
// category for a validity period.
class boBartbetr : public xbo
{
public:
    static const QString kNoStart;      // "Kein Beginndatum für die Gültigkeit ..."
    static const QString kEndBefore;    // "Das Enddatum für die Gültigkeit kann nicht ..."
    static const QString kSameStart;    // "Zu dieser Beitragsart existiert bereits ..."
    static const QString kStairNoStart; // "Bitte geben Sie zuerst einen Anfangsbetrag ..."

    boBartbetr();
    // The set of the fee type valid on the date, of several the one that began last; 0
    // when none. The flag is the editor's and changes nothing here.
    qint64 getvaliddataset(qint64 bartnr, const QDate &date, bool flag = false);
    // A copy of the set for the validity given (open-ended for an empty end); the new key,
    // 0 when it failed.
    qint64 copy(qint64 idnr, const QDate &from, const QDate &to);

    // The staircase of the amounts of categories 1 to 12: from the first category above
    // 0.00 on, each category is the one before plus step. False (nothing to climb from)
    // when category 12 is still 0.00 afterwards; a step not above 0.00 changes nothing.
    static bool staircase(QList<Money> &categories, Money step);
    // The checks of the set in ds before it is stored, each refusal with its message.
    bool validate() { return beforesavedataset(); }

protected:
    bool beforesavedataset() override;
};

} // namespace kita
