#pragma once

#include "imports/ostrelau.h"
#include "io/importcolumns.h"

namespace kita {

// The customer import of an operator's children list: each row names a child of the
// active client (NAME, VORNAME, GEBDATUM) with the operator's child number (KIND_NR),
// which becomes the child's external number; the columns TELEFON, STRASSE, PLZ and
// WOHNORT, where the workbook has them and the row fills them, replace the child's own.
inline constexpr const char *kTppColumns[] = {"NAME",    "VORNAME", "GEBDATUM", "KIND_NR",
                                              "TELEFON", "STRASSE", "PLZ",      "WOHNORT"};

class diTPP : public DeclaredSheet<kTppColumns, xChildSheetImport>
{
public:
    diTPP();
    // The workbook chosen by the user, imported, the protocol shown; false when none
    // was chosen or it could not be read.
    bool import();
    QString cfile; // set by a caller that chose the file itself

protected:
    Outcome importRow(RowUnit &unit, QString &why) override;
    QStringList lackedColumns() const override { return missingColumns(); }
};

} // namespace kita
