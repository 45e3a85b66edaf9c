#pragma once

#include "imports/kindgeneric.h"

#include <functional>

namespace kita {

// Staff from a spreadsheet template: per row the person's address, the staff record, an
// optional group assignment and one employment. A facility column spreads the rows over
// the clients of those facilities; without it the column FUNKTION marks the template.
class diPersonalGeneric : public xImportXLS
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
    bool importRow(QString &why);
};

// A name with the first letter of each word in capitals and the rest in small letters;
// a word begins after a blank or one of , . ; : _ -.
QString capitalisedWords(const QString &text);

} // namespace kita
