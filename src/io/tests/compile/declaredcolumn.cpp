// Built by the tests io_declaredcolumn_*: a sheet reads only the columns its table declares.
// COLUMN_CASE 0 reads declared columns (and one named at run time) and compiles; 1 reads a
// misspelt one, 2 a column by a text and 3 by a text through the reader itself, and none
// compiles.

#include "io/importcolumns.h"

namespace {

constexpr const char *kColumns[] = {"NAME", "VORNAME", "EINSATZORT KÜRZEL"};

class Sheet : public kita::DeclaredSheet<kColumns>
{
public:
    QString read() const
    {
#if COLUMN_CASE == 0
        return getField("NAME") + getField("EINSATZORT KÜRZEL") +
               columnNamedAtRunTime(QStringLiteral("VORNAME")).text();
#elif COLUMN_CASE == 1
        return getField("NAEM");
#elif COLUMN_CASE == 2
        return getField(QStringLiteral("NAME"));
#else
        return kita::xImportXLS::getField(QStringLiteral("NAME"));
#endif
    }
};

} // namespace

QString declaredColumnRead()
{
    return Sheet().read();
}
