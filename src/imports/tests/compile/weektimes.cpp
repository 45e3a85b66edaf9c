// Built by the tests imports_weektimes_*: a row's week times are read from the sheet's declared
// day columns. WEEK_CASE 0 reads them and compiles; 1 hands over the columns' prefixes as texts,
// 2 does so through a helper of the import, 3 through a struct that holds them, 4 reads a sheet
// whose table names a day's column otherwise, and none compiles.

#include "imports/kindgeneric.h"

namespace {

#if WEEK_CASE == 4
constexpr const char *kColumns[] = {"VON_MO", "BIS_MO", "VON_DI", "BIS_DI", "VON_MI",
                                    "BIS_MI", "VON_DO", "BIS_DO", "VON_FR", "BIS_FRE"};
#else
constexpr const char *kColumns[] = {"NAME",   "VON_MO", "BIS_MO", "VON_DI", "BIS_DI", "VON_MI",
                                    "BIS_MI", "VON_DO", "BIS_DO", "VON_FR", "BIS_FR"};
#endif

#if WEEK_CASE == 2
QString timesOf(const kita::xImportXLS &sheet, const QString &from)
{
    return kita::weekTimes(sheet, from, QStringLiteral("BIS_"));
}
#elif WEEK_CASE == 3
struct DayColumns
{
    QString from, to;
    template <class S> QString of(const S &sheet) const { return kita::weekTimes(sheet, from, to); }
};
#endif

class Sheet : public kita::DeclaredSheet<kColumns>
{
public:
    QString times() const
    {
#if WEEK_CASE == 0 || WEEK_CASE == 4
        return kita::weekTimes(*this);
#elif WEEK_CASE == 1
        return kita::weekTimes(*this, QStringLiteral("VON_"), QStringLiteral("BIS_"));
#elif WEEK_CASE == 2
        return timesOf(*this, QStringLiteral("VON_"));
#else
        return DayColumns{QStringLiteral("VON_"), QStringLiteral("BIS_")}.of(*this);
#endif
    }
};

} // namespace

QString weekTimesOfASheet()
{
    return Sheet().times();
}
