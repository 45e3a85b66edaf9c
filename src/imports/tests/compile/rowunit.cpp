// Built by the tests imports_rowunit_*: an import's writer takes the unit of its row, so it is
// called only from the row's body. UNIT_CASE 0 writes each row in the body the row runner
// hands the unit to and compiles; 1 calls the writer from a plain loop of importFile beside
// the units and does not compile.

#include "imports/importbase.h"

namespace {

class Import : public kita::xImportXLS
{
public:
    kita::ImportProtocol protocol{kita::ImportNoun::kinder()};

    void importFile()
    {
        kita::ImportRows rows(protocol, kita::BatchRunSetup());
        rows.start();
#if UNIT_CASE == 0
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow)
            rows.row(
                ndatarow, QString(), QString(),
                [&](kita::RowUnit &unit, QString &why, kita::RowResult &) { return addRecord(unit, why); });
#else
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow) {
            QString why;
            kita::RowUnit unit(rows.run());
            addRecord(unit, why);
        }
#endif
        rows.finish();
    }

private:
    bool addRecord(kita::RowUnit &, QString &why)
    {
        why.clear();
        return true;
    }
};

} // namespace

void rowUnitImport()
{
    Import().importFile();
}
