#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <functional>

namespace kita {

// The columns of the staff template: any but the key columns (EINRICHTUNG, else FUNKTION)
// may be left out; a column left out reads as empty.
inline constexpr const char *kStaffColumns[] = {"EINRICHTUNG",
                                                "ANREDE",
                                                "TITEL",
                                                "NAME",
                                                "VORNAME",
                                                "ORTSTEIL",
                                                "STRASSE",
                                                "HAUSNUMMER",
                                                "HAUSNUMZUSATZ",
                                                "LAND",
                                                "PLZ",
                                                "WOHNORT",
                                                "GEBURTSNAME",
                                                "GEBURTSDATUM",
                                                "GESCHLECHT",
                                                "FAMILIENSTAND",
                                                "KONFESSION",
                                                "STAATSANG",
                                                "STAATSANG2",
                                                "TELEFON",
                                                "TELEFONARBEIT",
                                                "MOBILTELEFON",
                                                "EMAIL",
                                                "EINTRITT",
                                                "AUSTRITT",
                                                "FUNKTION",
                                                "QUALIFIKATION",
                                                "BEMERKUNG",
                                                "PERSON_KIBIGWEB_ID",
                                                "PERSONAL_ID",
                                                "GRUPPE",
                                                "GRUPPENLEITUNG",
                                                "ANSTELLUNG_VON",
                                                "ANSTELLUNG_BIS",
                                                "VERTRAGART",
                                                "NEBENBERUFLICH",
                                                "VON_MO",
                                                "BIS_MO",
                                                "VON_DI",
                                                "BIS_DI",
                                                "VON_MI",
                                                "BIS_MI",
                                                "VON_DO",
                                                "BIS_DO",
                                                "VON_FR",
                                                "BIS_FR",
                                                "ARBEITSZEIT",
                                                "ANSTELLUNG_BEMERKUNG",
                                                "ANSTELLUNG_BEREICH"};

// Staff from a spreadsheet template: per row the person's address, the staff record, an
// optional group assignment and one employment. A facility column spreads the rows over
// the clients of those facilities; without it the column FUNKTION marks the template.
class diPersonalGeneric : public DeclaredSheet<kStaffColumns>
{
public:
    qint64 nadrnr = 0;
    QDate dab, dbis;

    // As for the children's import: the facility's client made active, the progress.
    std::function<bool(const QString &name)> setMandantWithName;
    std::function<bool(int row, int lastRow)> progress;
    // The client area of that name below the active client; 0 when none. Without it
    // a filled ANSTELLUNG_BEREICH refuses its row.
    std::function<qint64(const QString &name)> getManBereichNr;

    ImportProtocol protocol{ImportNoun::personen()};

    // False when the file could not be read or has neither EINRICHTUNG nor FUNKTION.
    bool importFile(const QString &file);

private:
    bool importRow(RowUnit &unit, QString &why);
};

// A name with the first letter of each word in capitals and the rest in small letters;
// a word begins after a blank or one of , . ; : _ -.
QString capitalisedWords(const QString &text);

} // namespace kita
