#pragma once

#include "data/pdc.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// One entry of the data catalogue (SYSPDC) as the catalogue editor shows it: the
// numbers as the texts typed into their boxes.
struct PdcEditEntry
{
    qint64 idnr = 0;
    QString did, type, name, iname, status, ftype, flength, fnr, expr, fields;
    bool operator==(const PdcEditEntry &) const = default;
};

// The catalogue editor's work on SYSPDC through its business object: one entry held
// at a time, written only when its number is above 0.
class PdcEditor
{
public:
    // Name and data id of every table entry, sorted by name.
    static QList<QPair<QString, QString>> dataIds();
    // Number and name of the entries of a type (and of a data id when given), sorted by name.
    static QList<QPair<qint64, QString>> entries(const QString &type, const QString &did);

    // Reads an entry; false when it cannot be read.
    bool load(qint64 idnr);
    // A new entry, numbered from the key counter "SYSPDC" (written on save).
    bool startNew();
    // Writes the shown values into the held entry when its number is above 0. A value
    // that does not fit its field (too long, a number that is none or has too many
    // digits) is refused with *error and nothing is written.
    bool save(const PdcEditEntry &shown, QString *error);
    // A new entry with the values of the held one (not its field number); its number,
    // 0 when nothing was copied.
    qint64 copy();

    PdcEditEntry current() const;
    static bool check(const PdcEditEntry &e, QString *error);

private:
    bosyspdc m_bo;
    bool m_held = false;
};

} // namespace kita
