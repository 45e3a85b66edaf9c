#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kita {

// The customer imports of a town's facilities: the measles-protection proofs of the
// children and their sibling links, and the sibling fields of the child records.
class xImportOstrelau
{
public:
    // Sibling links over every client of a workbook with the column EINRICHTUNG.
    bool batchimportgeschwister();
    // Measles-protection proofs: the dates of the first and second vaccination.
    bool importmasern();
    // Sibling links of the active client: each row names a child and one sibling.
    bool importgeschwister();
    // The sibling fields of the active client's children (up to three siblings' first
    // names and birth dates, their number) from the sibling groups.
    bool setgeschwisterkinder();

    // The file: asked for in the folder of the last import; the caller may set it.
    QString cfile;
    ImportProtocol protocol{ImportNoun::kinder()};

    // How a child's sibling fields read from its sibling group; false with why when a
    // first name does not fit its field or the siblings cannot be read.
    static bool fillSiblingFields(ImportedBo &kind, QString &why);

private:
    bool runSheet(xChildSheetImport &imp, const QString &caption);
};

// The sibling import: each row a child and its sibling (columns NAME, VORNAME, GEBDATUM,
// GESCHWISTER_NAME, GESCHWISTER_VORNAME, GESCHWISTER_GEBDATUM); both get one sibling group.
// EINRICHTUNG only where the rows go to the clients of their facilities.
inline constexpr const char *kSiblingColumns[] = {
    "EINRICHTUNG",         "NAME", "VORNAME", "GEBDATUM", "GESCHWISTER_NAME", "GESCHWISTER_VORNAME",
    "GESCHWISTER_GEBDATUM"};

class diOstrelauGeschwister : public DeclaredSheet<kSiblingColumns, xChildSheetImport>
{
public:
    diOstrelauGeschwister();

protected:
    Outcome importRow(RowUnit &unit, QString &why) override;
};

// The measles proofs: columns NAME, VORNAME, GEBDATUM, IMPFUNG1, IMPFUNG2. Two dates give
// the proof of two vaccinations; one date suffices only for a child younger than two years
// on the day of the import. The status date becomes the day of the import.
inline constexpr const char *kMeaslesColumns[] = {"NAME", "VORNAME", "GEBDATUM", "IMPFUNG1", "IMPFUNG2"};

class diOstrelauMasern : public DeclaredSheet<kMeaslesColumns, xChildSheetImport>
{
public:
    diOstrelauMasern();

protected:
    Outcome importRow(RowUnit &unit, QString &why) override;
};

} // namespace kita
