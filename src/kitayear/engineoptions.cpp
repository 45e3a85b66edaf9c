#include "kitayear/engineoptions.h"

#include "util/appcontext.h"

namespace kita::engineopt {

namespace {
Value opt(const char *name)
{
    return appContext().option(QString::fromLatin1(name));
}
} // namespace

QString text(const char *name, const QString &def)
{
    const Value v = opt(name);
    return v.isNull() ? def : v.toString().trimmed();
}

int integer(const char *name, int def)
{
    const Value v = opt(name);
    if (v.isNull())
        return def;
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : def;
    }
    return int(v.toInt());
}

double number(const char *name, double def)
{
    const Value v = opt(name);
    return v.isNull() ? def : v.toDouble();
}

bool flag(const char *name, bool def)
{
    const Value v = opt(name);
    if (v.isNull())
        return def;
    if (v.isBool())
        return v.toBool();
    if (v.isNumeric())
        return v.toInt() != 0;
    const QString s = v.toString().trimmed().toLower();
    return s == u"1" || s == u"true" || s == u".t." || s == u"ja" || s == u"on";
}

QString einrart()
{
    return text("einrart");
}
QString pl2mode()
{
    return text("pl2mode", QStringLiteral("3"));
}
QString plintmode()
{
    return text("plintmode", QStringLiteral("1"));
}
QString bezirk()
{
    return text("bezirk");
}
QString zeiten()
{
    return text("zeiten");
}

int nmintime()
{
    const int n = integer("nmintime", 600);
    return n < 400 || n > 1200 ? 600 : n;
}

int nmaxtime()
{
    const int n = integer("nmaxtime", 2000);
    return n < 1200 || n > 2200 ? 2000 : n;
}

int nwochentage()
{
    const int n = integer("nwochentage", 5);
    return n < 5 || n > 7 ? 5 : n;
}

bool zeitkatklv()
{
    return flag("zeitkatklv");
}
bool lurbisaug2013()
{
    return flag("lurbisaug2013", true);
}

int verlfbjahr()
{
    return integer("verlfbjahr", 2017) == 2016 ? 2016 : 2017;
}

bool fixu3zweiplaetze()
{
    return flag("fixu3zweiplaetze");
}
bool fbbelegoffen()
{
    return flag("fbbelegoffen");
}
int ferienabrmonat()
{
    return integer("ferienabrmonat", 0);
}
bool ferienzkbisjuli()
{
    return flag("ferienzkbisjuli");
}

QString ferienbeitragsabrechnungsmodus()
{
    return text("ferienbeitragsabrechnungsmodus").toUpper() == u"K" ? QStringLiteral("K")
                                                                    : QStringLiteral("B");
}

double nsollanstellungsschluessel()
{
    return number("nsollanstellungsschluessel", 0.0);
}
qint64 mannr()
{
    return appContext().clientNumber();
}
qint64 manbernr()
{
    return integer("nmanbernr", 0);
}

} // namespace kita::engineopt
