#include "util/namekey.h"

namespace kita {

namespace {

// Case folding keeps Turkish's dotless "ı" and dotted "İ" apart from "i", and a list in capitals
// writes "ı" as "I" ("YILMAZ" for "Yılmaz") and "i" as "İ" or "I": all four are the one letter
// i. "İ" lowered outside Turkish is "i" and a combining dot. True when c was one of them.
bool addTurkishI(QChar c, QString &key)
{
    switch (c.unicode()) {
    case 0x0131: // ı
    case 0x0130: // İ
        key += QLatin1Char('i');
        return true;
    case 0x0307: // combining dot above, after an i
        if (!key.endsWith(QLatin1Char('i')))
            key += c;
        return true;
    default:
        return false;
    }
}

// Composed first: a file from another system may write "ü" as "u" and a combining mark.
QString folded(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
}

} // namespace

QString importNameKey(const QString &name)
{
    const QString f = folded(name);
    QString key;
    key.reserve(f.size() + 4);
    for (const QChar c : f) {
        if (addTurkishI(c, key))
            continue;
        switch (c.unicode()) {
        case 0x00E4: // ä
            key += QStringLiteral("ae");
            break;
        case 0x00F6: // ö
            key += QStringLiteral("oe");
            break;
        case 0x00FC: // ü
            key += QStringLiteral("ue");
            break;
        case 0x00DF: // ß
        case 0x1E9E: // ẞ
            key += QStringLiteral("ss");
            break;
        default:
            key += c;
        }
    }
    return key;
}

QString thingNameKey(const QString &name)
{
    const QString f = folded(name);
    QString key;
    key.reserve(f.size());
    for (const QChar c : f)
        if (!addTurkishI(c, key))
            key += c;
    return key;
}

int rowNamingThing(const QList<QList<Value>> &rows, const QString &name, int first)
{
    const QString wanted = thingNameKey(name);
    if (wanted.isEmpty())
        return -1;
    for (int r = 0; r < rows.size(); ++r)
        for (int i = first; i < rows.at(r).size(); ++i)
            if (thingNameKey(rows.at(r).at(i).toString()) == wanted)
                return r;
    return -1;
}

} // namespace kita
