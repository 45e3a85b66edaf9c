#pragma once

#include "util/value.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// The reading of the texts every import meets the same way: a sex, the sex and salutation a
// first name suggests, whether two first names are the same person's, a confession, and the
// municipality of a town. Records and codes are those of the active client; a code not found
// is the empty text, a key not found is 0; no message is shown, the caller decides.
class xBaseImportConverter
{
public:
    // "m", "w" or "d" for a sex text ("männlich", "W", "Mädchen", ...); "" when unknown.
    static QString getGeschlecht(const QString &text);
    // The sex of a first name, from the first of its given names and the imports' list of
    // names; "" when it cannot be told.
    static QString getGeschlechtByName(const QString &vorname);
    // "Frau" or "Herrn" for a first name; "" when its sex cannot be told.
    static QString getAnredeByName(const QString &vorname);
    // Whether two written forms of a first name name the same person: equal once case,
    // umlauts, "ß", hyphens and blanks are set aside.
    static bool isSameVorname(const QString &a, const QString &b);
    // The code of KONFESS for a religion text (its code, its name, or the first name it
    // begins); "" when none.
    static QString getKonfessionID(const QString &text);

    // The key of the municipality named exactly (blanks trimmed), else of the one with that
    // postcode; 0 when none.
    static qint64 getGemeindeNr(const QString &name, const QString &plz = QString());
    // The key of the municipality of that name, a new one (name and town the name, the
    // postcode as given) made through the table's object when there is none; 0 for an
    // empty name or a record not saved.
    static qint64 getGemeinde(const QString &name, const QString &plz);

protected:
    // The key of the row of table meeting where (every "?" the trimmed value); 0 when none.
    static qint64 keyOf(const QString &table, const QString &key, const QString &where, const QString &value);
    // A new record of the data id through the table's object, its keys from the client's
    // counters; its key, 0 when not saved.
    static qint64 createRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields);
};

} // namespace kita
