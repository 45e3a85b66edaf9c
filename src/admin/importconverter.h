#pragma once

#include "imports/baseimportconverter.h"

#include <QString>
#include <optional>

namespace kita {

// Turns the free texts of import files and spreadsheets (family status, languages,
// nationality and country, staff qualification, master-data names, child features) into
// the program's codes and record keys of the active client. A code not found is the
// empty text, a key not found is 0; no message is shown, the caller decides. The sex,
// first-name, confession and municipality rules are the imports' own, from the base.
class xImportConverter : public xBaseImportConverter
{
public:
    // Family status code of FAMSTAND ("VH", "GS", ...).
    static QString getFamilienstandID(const QString &text);
    // Language ids joined by "," (short form: cut before the first "-").
    QString convertSprachenToIDs(const QString &text, bool shortForm) const;
    QString getSpracheID(const QString &text, bool shortForm) const;
    // Three-digit nationality / country ids ("001" Germany).
    QString getStaatsangID(const QString &text) const;
    QString getLandID(const QString &text) const;
    // ISO 3166-1 two-letter code of a three-digit country id; def when none.
    QString getLandISOofID(const QString &id, const QString &def = QString()) const;
    // Staff qualification letter of QUALIFIK.
    static QString getQualifikationID(const QString &text);

    // Keys of the master records named exactly (blanks trimmed); 0 when none.
    qint64 getJugendamtNr(const QString &name) const;
    qint64 getSchuleNr(const QString &name) const;
    qint64 getGruppenNr(const QString &name) const;
    qint64 getBeitragNr(const QString &name) const;
    qint64 getBeitragNrByID(const QString &id) const;

    // Find or create: the key of the record of that name, a new record made through the
    // table's object when there is none; 0 for an empty name or a record not saved.
    // (getGemeinde is the base's.) The two by clipboard rules give nullopt when the client's
    // could not be read (told): none is then made a second time.
    std::optional<qint64> getGemeindeWithKennzeichen(const QString &name, const QString &code) const;
    qint64 getJugendamt(const QString &name, const QString &strasse, const QString &plz, const QString &ort,
                        const QString &fadnr) const;
    qint64 getSchule(const QString &name) const;
    // typ "A" (activity group) or "1" (main group, also for any other type).
    std::optional<qint64> getGruppe(const QString &name, const QString &typ) const;

    // The feature list (";A;B;") with the feature appended; a feature not yet in MERKMAL
    // is added there for the active client.
    QString addMerkmal(const QString &list, const QString &feature) const;
    // Only the list rule, without the MERKMAL table.
    static QString appendMerkmal(const QString &list, const QString &feature);

    // A municipality found by name, else created and filled from the directory's entry of
    // that name and postcode (without one: name and town the name, the postcode as given).
    qint64 getGemeindeExt(const QString &name, const QString &plz) const;

    // Splits "94032 Passau" (also "D-94032 Passau") into cPLZ and cOrt; a text without a
    // postcode is the town.
    void setSplittPLZOrt(const QString &text);
    // Splits "Huber, Anna" or "Anna Huber" into cFamName and cVorname.
    void setSplittVorname(const QString &fullName);

    QString cPLZ, cOrt, cFamName, cVorname;

private:
    // A new catalogue entry of the data id (its keys from the client's counters), stored at
    // once: this converter serves the program's own calls, not an import's rows. Its key, 0
    // when not saved.
    static qint64 storeRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields);
};

} // namespace kita
