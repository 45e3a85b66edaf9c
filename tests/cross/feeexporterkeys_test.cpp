// Every procedure key the fee procedure options offer has an exporter that writes its
// files: none leads to "nicht verfügbar".

#include "admin/clientsettings.h"
#include "exports/exportsinstall.h"
#include "fees/feeexport.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(FeeExporterKeys, EveryKeyTheOptionsOfferHasItsExporter)
{
    installExports();
    const QStringList keys = exportProcedureKeys();
    ASSERT_GE(keys.size(), 29);
    QStringList missing;
    for (const QString &key : keys)
        if (!isBeitragsExport(beitragsExportClass(key)) || !createBeitragsExport(beitragsExportClass(key)))
            missing << key;
    EXPECT_EQ(missing, QStringList());
}

} // namespace
} // namespace kita::test
