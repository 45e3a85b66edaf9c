/*
 * Turns the loosely typed program options into the plain values the booking engine computes with.
 * The named getters go through text, integer, number or flag, which put the default in place of a
 * null option, and some then force the result into a permitted range or choice. Nothing is cached
 * here, so each call asks the option again. The client number alone comes from the application
 * context.
 */
#include "kitayear/engineoptions.h"

#include "util/appcontext.h"
#include "util/options.h"

namespace kita::engineopt {

namespace {
Value opt(const OptionName &name)
{
    return name.value();
}
} // namespace

QString text(const OptionName &name, const QString &def)
{
    const Value v = opt(name);
    // The default replaces null only: an option stored as an empty or blank text gives an empty
    // string.
    return v.isNull() ? def : v.toString().trimmed();
}

int integer(const OptionName &name, int def)
{
    const Value v = opt(name);
    if (v.isNull())
        return def;
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        // The whole text must be a number: " 12 " gives 12, while "12a" gives the default.
        return ok ? n : def;
    }
    return int(v.toInt());
}

double number(const OptionName &name, double def)
{
    const Value v = opt(name);
    return v.isNull() ? def : v.toDouble();
}

bool flag(const OptionName &name, bool def)
{
    const Value v = opt(name);
    if (v.isNull())
        return def;
    if (v.isBool())
        return v.toBool();
    if (v.isNumeric())
        return v.toInt() != 0;
    const QString s = v.toString().trimmed().toLower();
    // Any other text is false, even where the default is true.
    return s == u"1" || s == u"true" || s == u".t." || s == u"ja" || s == u"on";
}

QString einrart()
{
    return text(opt::einrart);
}
QString pl2mode()
{
    return text(opt::pl2mode, QStringLiteral("3"));
}
QString plintmode()
{
    return text(opt::plintmode, QStringLiteral("1"));
}
QString bezirk()
{
    return text(opt::bezirk);
}
QString zeiten()
{
    return text(opt::zeiten);
}

int nmintime()
{
    const int n = integer(opt::nmintime, 600);
    // A value out of range falls back to the default and is not clamped: 350 gives 600, not 400.
    return n < 400 || n > 1200 ? 600 : n;
}

int nmaxtime()
{
    const int n = integer(opt::nmaxtime, 2000);
    return n < 1200 || n > 2200 ? 2000 : n;
}

int nwochentage()
{
    const int n = integer(opt::nwochentage, 5);
    return n < 5 || n > 7 ? 5 : n;
}

bool zeitkatklv()
{
    return flag(opt::zeitkatklv);
}
bool lurbisaug2013()
{
    return flag(opt::lurbisaug2013, true);
}

int verlfbjahr()
{
    // Any value other than 2016 counts as 2017.
    return integer(opt::verlfbjahr, 2017) == 2016 ? 2016 : 2017;
}

bool fixu3zweiplaetze()
{
    return flag(opt::fixu3zweiplaetze);
}
bool fbbelegoffen()
{
    return flag(opt::fbbelegoffen);
}
int ferienabrmonat()
{
    return integer(opt::ferienabrmonat, 0);
}
bool ferienzkbisjuli()
{
    return flag(opt::ferienzkbisjuli);
}

QString ferienbeitragsabrechnungsmodus()
{
    // Case does not matter, so "k" gives "K"; an empty or unknown text gives "B".
    return text(opt::ferienbeitragsabrechnungsmodus).toUpper() == u"K" ? QStringLiteral("K")
                                                                       : QStringLiteral("B");
}

double nsollanstellungsschluessel()
{
    return number(opt::nsollanstellungsschluessel, 0.0);
}
qint64 mannr()
{
    return appContext().clientNumber();
}
qint64 manbernr()
{
    return integer(opt::nmanbernr, 0);
}

} // namespace kita::engineopt
