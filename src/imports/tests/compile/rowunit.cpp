// Built by the tests imports_rowunit_*: an import's writer takes the unit of its row, so it is
// called only from the row's body. UNIT_CASE 0 writes each row in the body the row runner
// hands the unit to, and a set's record in a unit of its own, and compiles; 1 calls the
// writer from a plain loop of importFile beside the units, 2 writes a set's records from a
// loop on the run itself, and neither compiles.

#include "imports/importbase.h"
#include "imports/recordunit.h"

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
        kita::runUnit(rows.run(), [&](kita::RowUnit &unit) { return insertRecord(unit); });
#elif UNIT_CASE == 1
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow) {
            QString why;
            kita::RowUnit unit(rows.run());
            addRecord(unit, why);
        }
#else
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow) {
            kita::Connection &c = rows.run().connection();
            std::unique_ptr<kita::Statement> ins = c.prepare(bo.insertStatement());
            qint64 key = 0;
            QString why;
            kita::insertAsUnit(rows.run(), c, *ins, bo, -1, QString(), QString(), key, why);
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

    // A record of a set, through the writer the set imports share.
    bool insertRecord(kita::RowUnit &unit)
    {
        kita::Connection &c = unit.run().connection();
        std::unique_ptr<kita::Statement> ins = c.prepare(bo.insertStatement());
        qint64 key = 0;
        QString why;
        return ins && kita::insertAsUnit(unit, c, *ins, bo, -1, QString(), QString(), key, why);
    }
    kita::ximportbo bo;
};

} // namespace

void rowUnitImport()
{
    Import().importFile();
}
