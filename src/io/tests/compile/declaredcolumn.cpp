// Built by the tests io_declaredcolumn_*: a sheet reads only the columns its table declares.
// COLUMN_CASE 0 reads a declared column and compiles; 1 reads a misspelt one and 2 a column by
// a text, and neither compiles.

#include "io/importcolumns.h"

namespace {

constexpr const char *kColumns[] = {"NAME", "VORNAME", "EINSATZORT KÜRZEL"};

class Sheet : public kita::DeclaredSheet<kColumns>
{
public:
    QString read() const
    {
#if COLUMN_CASE == 0
        return getField("NAME") + getField("EINSATZORT KÜRZEL");
#elif COLUMN_CASE == 1
        return getField("NAEM");
#else
        return getField(QStringLiteral("NAME"));
#endif
    }
};

} // namespace

QString declaredColumnRead()
{
    return Sheet().read();
}
