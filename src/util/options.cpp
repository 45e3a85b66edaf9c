/*
 * Turns an option row into the value a caller sees: each typed row asks the context for a held
 * value and falls back to its own default when that value is null. The same option table also
 * feeds a set of names, against which a name from elsewhere is tested.
 */
#include "util/options.h"

#include "util/strings.h"

#include <QLoggingCategory>
#include <QSet>

namespace kita {

namespace {
Q_LOGGING_CATEGORY(lcOptions, "kita.data")

const QSet<QString> &names()
{
// Rows carry one to four arguments, so the macro keeps the name and swallows the rest.
#define KITA_NAME1(n, ...) QStringLiteral(#n),
    static const QSet<QString> set{
        KITA_OPTIONS(KITA_NAME1, KITA_NAME1, KITA_NAME1, KITA_NAME1, KITA_NAME1, KITA_NAME1)};
#undef KITA_NAME1
    return set;
}
} // namespace

bool SwitchOption::operator()(const AppContext &c) const
{
    const Value v = value(c);
    return v.isNull() ? def : istrue(v);
}

QString TextOption::operator()(const AppContext &c) const
{
    const Value v = value(c);
    return v.isNull() ? defaultValue() : v.toString();
}

qint64 NumberOption::operator()(const AppContext &c) const
{
    // A held 0 is not null and beats the default.
    const Value v = value(c);
    return v.isNull() ? def : v.toInt();
}

QDate DateOption::operator()(const AppContext &c) const
{
    const Value v = value(c);
    return v.isNull() ? defaultValue() : v.toDate();
}

bool isOption(const QString &name)
{
    return names().contains(name.toLower());
}

QStringList optionNames()
{
    QStringList out(names().begin(), names().end());
    out.sort();
    return out;
}

void checkOptionName(const QString &name)
{
    if (!isOption(name))
        qCCritical(lcOptions, "Option \"%s\" ist keine Programmoption", qUtf8Printable(name));
}

} // namespace kita
