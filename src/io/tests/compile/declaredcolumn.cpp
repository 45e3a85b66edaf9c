// Built by the tests io_declaredcolumn_*: a sheet reads only the columns its table declares.
// COLUMN_CASE 0 reads declared columns (and one as a column named at run time), gives a declared column
// another and compiles; 1 reads a misspelt one, 2 a column by a text, 3 by a text through the
// reader itself, 4 gives a column another by texts and 5 does so through the reader, and none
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
        return getField("NAME") + getField("EINSATZORT KÜRZEL") + getRunTimeField(Column("VORNAME"));
#elif COLUMN_CASE == 1
        return getField("NAEM");
#elif COLUMN_CASE == 2
        return getField(QStringLiteral("NAME"));
#elif COLUMN_CASE == 3
        return kita::xImportXLS::getField(QStringLiteral("NAME"));
#else
        return QString();
#endif
    }
    void alias()
    {
#if COLUMN_CASE == 0
        aliasField("VORNAME", "NAME");
        dropField("EINSATZORT KÜRZEL");
#elif COLUMN_CASE == 4
        aliasField(QStringLiteral("VORNAME"), QStringLiteral("NAME"));
#elif COLUMN_CASE == 5
        kita::xImportXLS::aliasField(QStringLiteral("VORNAME"), QStringLiteral("NAME"));
#endif
    }
};

} // namespace

QString declaredColumnRead()
{
    Sheet sheet;
    sheet.alias();
    return sheet.read();
}
