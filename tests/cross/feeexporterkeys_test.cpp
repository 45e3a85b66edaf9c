// Every procedure key the fee procedure options offer has an exporter that writes its
// files: none leads to "nicht verfügbar".

#include "app/optiondefs.h"
#include "exports/exportsinstall.h"
#include "fees/feeexport.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(FeeExporterKeys, EveryKeyTheOptionsOfferHasItsExporter)
{
    installExports();
    // The list the options' "Schnittstelle" box offers, SEPA direct debits among them.
    QStringList keys;
    for (const SettingChoice &p : feeProcedures())
        keys << p.value;
    ASSERT_GE(keys.size(), 30);
    ASSERT_TRUE(keys.contains(QStringLiteral("SEPA")));
    QStringList missing;
    for (const QString &key : keys)
        if (!isBeitragsExport(beitragsExportClass(key)) || !createBeitragsExport(beitragsExportClass(key)))
            missing << key;
    EXPECT_EQ(missing, QStringList());
}

} // namespace
} // namespace kita::test
