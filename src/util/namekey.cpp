#include "util/namekey.h"

#include <algorithm>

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

// Composed first: a file from another system may write "ü" as "u" and a combining mark, "İ" as
// "I" and a combining dot. Romanian "ș" and "ț" are written with a comma below or, by older
// keyboards and files, with a cedilla ("ş", "ţ"): one letter, one key.
QString folded(const QString &name)
{
    QString f = name.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
    for (QChar &c : f) {
        if (c.unicode() == 0x0219)      // ș
            c = QChar(0x015F);          // ş
        else if (c.unicode() == 0x021B) // ț
            c = QChar(0x0163);          // ţ
    }
    return f;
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

QString keptSpelling(const QString &stored, const QString &given)
{
    if (stored.trimmed().isEmpty() || importNameKey(stored) != importNameKey(given))
        return given;
    const QString s = stored.normalized(QString::NormalizationForm_C).trimmed();
    const QString g = given.normalized(QString::NormalizationForm_C).trimmed();
    const auto marked = [](QChar c) { return c.unicode() > 0x7F; };
    // Letter by letter where both write as many: the stored one, with each letter the given
    // one marks where the stored one does not ("Ilkay" and "İLKAY" give "İlkay").
    bool aligned = s.size() == g.size();
    QString merged = s;
    bool added = false;
    for (qsizetype i = 0; aligned && i < s.size(); ++i) {
        if (importNameKey(QString(s.at(i))) != importNameKey(QString(g.at(i))))
            aligned = false;
        else if (marked(g.at(i)) && !marked(s.at(i))) {
            merged[i] = g.at(i);
            added = true;
        }
    }
    if (aligned)
        return added ? merged : stored;
    // Otherwise ("Strauss" and "STRAUß") the given one where it marks more letters.
    const auto count = [&](const QString &name) { return std::count_if(name.begin(), name.end(), marked); };
    return count(g) > count(s) ? given : stored;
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
