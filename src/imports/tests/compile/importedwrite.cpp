// Built by the tests imports_importedwrite_*: an import's record is stored only by the unit of
// its row. WRITE_CASE 0 stores the row's child through the unit, sets what only the child's
// class knows in the unit and makes the child's municipality in it, and compiles. None of the
// others compiles: 1 stores the record itself, 2 hands it to a helper of another module that
// stores it, 3 stores it two calls deep, 4 in a struct made of the record, 5 stores the
// record read back as its class, 6 takes the record whole in a second pass after the sheet
// with the run instead of a unit, 7 makes the municipality without a unit.

#include "children/childbos.h"
#include "imports/baseimportconverter.h"
#include "imports/importbase.h"

namespace otherModule {

// A helper of another module that takes a child and stores it.
bool storeChild(kita::bokind &kind)
{
    return kind.write();
}

} // namespace otherModule

namespace {

#if WRITE_CASE == 3
template <class Record> bool storeIt(Record &record)
{
    return record.write();
}
template <class Record> bool throughHelper(Record &record)
{
    return storeIt(record);
}
#elif WRITE_CASE == 4
struct KeptChild : kita::Imported<kita::bokind>
{
    bool store() { return held.write(); }
};
#endif

class Import : public kita::xImportXLS
{
public:
    kita::ImportProtocol protocol{kita::ImportNoun::kinder()};

    void importFile()
    {
        kita::ImportRows rows(protocol, kita::BatchRunSetup());
        rows.start();
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow)
            rows.row(
                ndatarow, QString(), QString(),
                [&](kita::RowUnit &unit, QString &why, kita::RowResult &) { return writeChild(unit, why); });
#if WRITE_CASE == 6
        for (ndatarow = 2; ndatarow <= lastRow(); ++ndatarow)
            otherModule::storeChild(m_child.in(rows.run()));
#endif
        rows.finish();
    }

private:
    bool writeChild([[maybe_unused]] kita::RowUnit &unit, QString &why)
    {
        why.clear();
        kita::Imported<kita::bokind> &kind = m_child;
        if (!kind.new_())
            return false;
        kind.ds.set(QStringLiteral("name"), kita::Value(QStringLiteral("Yılmaz")));
#if WRITE_CASE == 0
        kind.in(unit).lgivekindid = true;
        kind.ds.set(QStringLiteral("gemnr"), kita::Value(kita::xBaseImportConverter::getGemeinde(
                                                 unit, QStringLiteral("Passau"), QStringLiteral("94032"))));
        return unit.write(kind);
#elif WRITE_CASE == 1
        return kind.write();
#elif WRITE_CASE == 2
        return otherModule::storeChild(kind);
#elif WRITE_CASE == 3
        return throughHelper(kind);
#elif WRITE_CASE == 4
        return KeptChild().store();
#elif WRITE_CASE == 5
        return kind.view().write();
#elif WRITE_CASE == 6
        return unit.write(kind);
#else
        kind.ds.set(QStringLiteral("gemnr"), kita::Value(kita::xBaseImportConverter::getGemeinde(
                                                 QStringLiteral("Passau"), QStringLiteral("94032"))));
        return unit.write(kind);
#endif
    }

    kita::Imported<kita::bokind> m_child;
};

} // namespace

void importedWriteImport()
{
    Import().importFile();
}
