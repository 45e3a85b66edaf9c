#pragma once

#include "data/bo.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kita {

// The checksum of a day-set text: CRC-32 of its UTF-8 bytes as unsigned decimal, "" for "".
QString dienstHash(const QString &text);

// Roster templates (DIENSTP, data id "dp").
class boDienstP : public xbo
{
public:
    boDienstP();
    // Key of the template named exactly so (trailing blanks of the stored name ignored); 0 when none,
    // nothing when the templates cannot be read.
    std::optional<qint64> getdpnrbyname(const QString &name);

protected:
    // A removed template takes its weekday entries along, so that none is left pointing at it.
    bool beforedeletedataset() override;
    bool afterdeletedataset() override;

private:
    qint64 m_deleting = 0;
};

// Day sets (DIENSTZ, data id "dz"): one row per distinct day-set text, shared by its entries.
class boDienstZ : public xbo
{
public:
    boDienstZ();
    QString gethash(const QString &text) const { return dienstHash(text); }
    // The row holding this day set, made when missing; 0 for an empty text, or when the day
    // sets cannot be read or the row not written. Rows found by checksum are compared by
    // their duties, so two day sets that share a checksum stay apart.
    qint64 getorsetdznr(const QString &text, const QString &hash = QString());
    // Removes the day set once no weekday entry (templates included) points to it.
    bool deleteifnoreference(qint64 dznr);
    // The day-set text of a row read back: its non-empty duties, trimmed, joined with "#".
    static QString textofrow(const QList<Value> &duties);
};

// Weekday entries (DIENSTWT, data id "dw").
class boDienstWT : public xbo
{
public:
    boDienstWT();
    // A new entry like entry key (staff member, weekday, day set, template, kind, info),
    // valid from von to bis (empty bis: open-ended).
    bool copy(qint64 key, const QDate &von, const QDate &bis);
};

} // namespace kita
