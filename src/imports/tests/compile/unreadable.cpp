// Built by the tests imports_unreadable_*: the check of a row's unreadable columns takes the
// sheet's declared columns. UNREADABLE_CASE 0 checks declared columns and compiles; 1 names a
// misspelt column, 2 hands over a list of texts, and neither compiles.

#include "imports/kindgeneric.h"

namespace {

constexpr const char *kColumns[] = {"GEBURTSTAG", "PLAETZE", "VON_MO"};

class Sheet : public kita::DeclaredSheet<kColumns>
{
public:
    QString check() const
    {
#if UNREADABLE_CASE == 0
        const std::vector<Column> times = {"VON_MO"};
        return kita::unreadableColumns(*this, {"GEBURTSTAG"}, {"PLAETZE"}, times);
#elif UNREADABLE_CASE == 1
        return kita::unreadableColumns(*this, {"GEBURTSTGA"}, {}, {});
#else
        const QStringList dates{QStringLiteral("GEBURTSTGA")};
        return kita::unreadableColumns(*this, dates, {}, {});
#endif
    }
};

} // namespace

QString unreadableOfASheet()
{
    return Sheet().check();
}
