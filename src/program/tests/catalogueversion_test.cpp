// The data version moves with the catalogue: a database of the former layout is brought
// up to date at its next open only when its version differs from the program's.

#include "app/webupdate.h"
#include "data/catalogueversions.h"
#include "data/clientschema.h"
#include "data/pdc.h"
#include "data/services_tables.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "fees/fadnr.h"
#include "io/logfiles.h"
#include "reports/auswert.h"
#include "users/usertables.h"
#include "util/identity.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(CatalogueVersion, TheCatalogueIsTheLayoutOfTheProgramsDataVersion)
{
    // Every table the program's modules put into the catalogue.
    registerSystemTables();
    ASSERT_TRUE(registerClientSchema());
    registerServiceTables();
    registerPdcTables();
    registerUserTables();
    registerLogFilesTable();
    registerReportTables();
    registerFadNrPoolTable();

    const QList<CatalogueVersion> &rows = catalogueVersions();
    ASSERT_FALSE(rows.isEmpty());
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows.at(i).version, rows.at(i - 1).version) << "the versions only grow";
    const CatalogueVersion &last = rows.last();
    EXPECT_EQ(last.version, kProgramDataVersion)
        << "kProgramDataVersion moved without a row of its layout in catalogueVersions()";
    EXPECT_EQ(catalogueFingerprint().toStdString(), std::string(last.fingerprint))
        << "The catalogue changed: raise kProgramDataVersion (and the version number) and append the "
           "row {new version, \""
        << catalogueFingerprint().toStdString() << "\"} to catalogueVersions().";
    // The program's version number carries its data version in its first four digits.
    EXPECT_EQ(versionDigits(identity::versionNumber.toString()), kProgramDataVersion);
}

} // namespace
} // namespace kita
