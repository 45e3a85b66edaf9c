#include "data/vorgnr.h"

#include "data/mandef.h"
#include "data/sysids.h"
#include "util/appcontext.h"

namespace kita {

namespace {

QString padded(const QString &config)
{
    return config.leftJustified(4, u' ', true);
}

int fixedDigits(const QString &config)
{
    const QChar c = padded(config).at(0);
    return c.isDigit() ? c.digitValue() : 0;
}

int yearPart(const QString &config)
{
    const QChar c = padded(config).at(1);
    return c == u'2' ? 2 : (c == u'4' ? 4 : 0);
}

QString shortCode(const QString &config)
{
    return padded(config).mid(2, 2);
}

QString twoDigitYear(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

} // namespace

QString vorgNrConfig(const QString &type)
{
    QString c = GetManDef(QStringLiteral("Vorgangsnummern.") + type.trimmed(), QStringLiteral("INI"), true);
    if (c.trimmed().isEmpty())
        c = QStringLiteral("52");
    return padded(c);
}

QString vorgNrCounterName(const QString &type, const QString &config, int year)
{
    QString name = type.left(4) + shortCode(config).toUpper();
    if (yearPart(config) != 0)
        name += twoDigitYear(year);
    return name;
}

QString composeVorgNr(const QString &config, int year, qint64 number, bool sepId)
{
    QString digits = QString::number(number);
    const int fixed = fixedDigits(config);
    if (fixed > 0)
        digits = digits.rightJustified(fixed, u'0'); // a longer number is not cut
    const QString code = shortCode(config).trimmed();
    QString out = code;
    if (sepId && !code.isEmpty())
        out += u'-';
    switch (yearPart(config)) {
    case 2:
        out += twoDigitYear(year) + u'-';
        break;
    case 4:
        out += QString::number(year) + u'-';
        break;
    default:
        break;
    }
    return out + digits;
}

QString GetVorgNr(const QString &type, int year, bool temp, const QString &config, bool sepId)
{
    const QString setting = config.trimmed().isEmpty() ? vorgNrConfig(type) : padded(config);
    const int y = year > 0 ? year : appContext().today().year();
    const QString counter = vorgNrCounterName(type, setting, y);
    const qint64 number = temp ? GetID(counter) : NewIntID(counter);
    return composeVorgNr(setting, y, number, sepId);
}

} // namespace kita
