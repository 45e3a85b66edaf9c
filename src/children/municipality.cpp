/*
 * Checks municipality keys, compares names by sound and tells whether the municipality directory
 * has rows. The rename question rests on soundex: equal codes of the trimmed names mean that
 * nothing is asked. The functions keep no state of their own; the directory check alone needs an
 * open session, the others work from their arguments.
 */
#include "children/municipality.h"

#include "data/connection.h"
#include "data/session.h"

namespace kita {

QString soundex(const QString &name)
{
    QString folded;
    for (const QChar c : name.toLower()) {
        switch (c.unicode()) {
        case u'ä':
            folded += u'a';
            break;
        case u'ö':
            folded += u'o';
            break;
        case u'ü':
            folded += u'u';
            break;
        case u'ß':
            folded += QStringLiteral("ss");
            break;
        default:
            if (c >= u'a' && c <= u'z')
                folded += c;
            else if (c.decompositionTag() != QChar::NoDecomposition && !c.decomposition().isEmpty() &&
                     c.decomposition().at(0) >= u'a' && c.decomposition().at(0) <= u'z')
                folded += c.decomposition().at(0);
        }
    }
    if (folded.isEmpty())
        return QString();
    // a e i o u y h w: 0; b f p v: 1; c g j k q s x z: 2; d t: 3; l: 4; m n: 5; r: 6
    static const char kCodes[] = "01230120022455012623010202";
    // The first letter's code seeds last, so a second letter of the same code is dropped:
    // "Pfister" keeps P, skips f and ends as P236.
    QString code(folded.at(0).toUpper());
    QChar last = QChar::fromLatin1(kCodes[folded.at(0).unicode() - 'a']);
    for (qsizetype i = 1; i < folded.size() && code.size() < 4; ++i) {
        const QChar c = folded.at(i);
        const QChar d = QChar::fromLatin1(kCodes[c.unicode() - 'a']);
        // h and w do not part two letters of one code; vowels do.
        if (c == u'h' || c == u'w')
            continue;
        if (d != u'0' && d != last)
            code += d;
        // A vowel resets last to 0, so an equal code after it counts again: "Tutt" gives T300, its
        // first inner t counting and the second not.
        last = d;
    }
    return code.leftJustified(4, u'0');
}

QString gemeindekeyerror(const QString &key)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return QStringLiteral("Bitte geben Sie den Gemeindeschlüssel an!");
    bool digits = k.size() >= 3;
    // Comparing with 0 to 9 refuses inner blanks and the digits of other scripts as well.
    for (const QChar c : k)
        digits = digits && c >= u'0' && c <= u'9';
    return digits ? QString() : QStringLiteral("Ungültiger Gemeindeschlüssel angegeben!");
}

QString gemeinderenamequestion(const QString &oldName, const QString &newName)
{
    const QString o = oldName.trimmed();
    const QString n = newName.trimmed();
    // "Meier" and "Mayer" both give M600, so that rename passes unasked.
    if (soundex(o) == soundex(n))
        return QString();
    return QStringLiteral("Sind Sie sicher, das Sie die bisherige Stadt/Gemeinde\n'") + o +
           QStringLiteral("' ändern wollen in\n'") + n +
           QStringLiteral("'?\n\nMit diese Änderung werden alle Kinder und Buchungen,\ndie bisher '") + o +
           QStringLiteral("' zugeordnet waren anschließend\nder Stadt/Gemeinde '") + n +
           QStringLiteral("' zugeordnet!");
}

bool kommdirectoryfilled()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    // The table test stands first in the && below, so a missing table is never queried.
    Connection &c = s->connection();
    return c.tableExists(QStringLiteral("komm"), sys) &&
           c.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + sys + QStringLiteral(".komm")).toInt() > 0;
}

} // namespace kita
