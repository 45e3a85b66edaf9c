#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kita {

class RowUnit;
class Session;
class xbo;

// The lookups an import run repeats for every row, kept while the run lasts: which tables
// are there, the keys the converter finds by a value (a municipality by its name), the rows
// of the code tables it compares texts with (the confessions) and the records found or made
// by name. A run may keep them only while nobody else writes those tables: one that holds
// the write lock of the client's own database from its start to its commit. A record the
// run makes through the converter or findOrCreateByName is found by its next rows; after a
// unit was undone all but the tables' presence is read again, for what the unit made is
// gone. Made on the stack around one client's rows; it serves only while that client of
// that session is the active one.
class ImportRunLookups
{
public:
    ImportRunLookups();
    ~ImportRunLookups();
    ImportRunLookups(const ImportRunLookups &) = delete;
    ImportRunLookups &operator=(const ImportRunLookups &) = delete;

    // The lookups of the run of the active client; nullptr outside one.
    static ImportRunLookups *current();
    // A unit of the run was undone.
    void undo();

    // Whether the table is there (tablePresent), asked once.
    bool tablePresent(const QString &table);
    // The key kept under the text of its lookup; none when it is not kept.
    std::optional<qint64> key(const QString &lookup) const;
    void keepKey(const QString &lookup, qint64 key);
    // The run made a record: the keys kept, misses among them, are read again.
    void recordMade();
    // The rows kept under the text of their lookup; nullptr when they are not kept.
    const QueryResult *rows(const QString &lookup) const;
    void keepRows(const QString &lookup, const QueryResult &rows);

private:
    bool serves() const;

    Session *m_session = nullptr;
    qint64 m_client = 0;
    ImportRunLookups *m_previous = nullptr;
    QHash<QString, bool> m_present;
    QHash<QString, qint64> m_keys;
    QHash<QString, QueryResult> m_rows;
};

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
    // Whether two written forms of a first name name the same person: equal by their name
    // keys (importNameKey) once hyphens, blanks and dots are set aside.
    static bool isSameVorname(const QString &a, const QString &b);
    // The code of KONFESS for a religion text (its code, its name, or the first name it
    // begins); "" when none.
    static QString getKonfessionID(const QString &text);

    // The key of the municipality named exactly (blanks trimmed), else of the one with that
    // postcode; 0 when none.
    static qint64 getGemeindeNr(const QString &name, const QString &plz = QString());
    // The key of the municipality of that name, a new one (name and town the name, the
    // postcode as given) made through the table's object in the unit of the row when there is
    // none; 0 for an empty name or a record not saved.
    static qint64 getGemeinde(const RowUnit &unit, const QString &name, const QString &plz);

protected:
    // The key of the row of table meeting where (every "?" the trimmed value); 0 when none.
    static qint64 keyOf(const QString &table, const QString &key, const QString &where, const QString &value);
    // The key of the client's first row of table one of whose fields names the thing name by
    // thingNameKey (util/namekey.h), compared here so that every store finds the same; 0 when
    // none.
    static qint64 keyNamed(const QString &table, const QString &key, const QStringList &fields,
                           const QString &name);
    // A new record of the data id through the table's object, its keys from the client's
    // counters, stored in the unit of the row; its key, 0 when not saved.
    static qint64 createRecord(const RowUnit &unit, const QString &dataId,
                               const QList<QPair<QString, Value>> &fields);

private:
    // The same record, unstored: nullptr when the data id has no object or no new record. The
    // administrator's converter, which serves no import's rows, stores it itself.
    friend class xImportConverter;
    static std::unique_ptr<xbo> newRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields);
};

} // namespace kita
