/*
 * Formats the facility, the children and the staff as semicolon-separated records and writes them
 * as one file. Small helpers fix how a date, code, time or number looks, and the record functions
 * put the results into the field order of the format. The writer builds and encodes all lines in
 * memory first and touches the disk only when every character can be represented.
 */
#include "analysis/statfile.h"

#include "io/fileio.h"
#include "io/safefile.h"
#include "util/messages.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace kita {

namespace {

// A question that needs an answer either way: 1 for yes, 2 for no. A mark that is simply left
// blank for no uses flag instead.
QString yesNo(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("2");
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QString();
}

QString twoDigits(int n)
{
    // Months and classes, two for every child's record: spelt out directly.
    if (n >= 0 && n < 100) {
        const QChar digits[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(digits, 2);
    }
    // Reached only by negative numbers and those of three or more digits, which are not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// An invalid date leaves the field blank but keeps its place between the separators.
QString month(const QDate &d)
{
    return d.isValid() ? twoDigits(d.month()) : QString();
}

QString year(const QDate &d)
{
    if (!d.isValid())
        return QString();
    const int y = d.year();
    return y >= 1000 && y <= 9999 ? QString::number(y) : QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
}

// Keeps the digits only and pads them: "2" becomes "02" and an empty code "00". Longer codes are
// not shortened.
QString code2(const QString &code)
{
    QString digits;
    for (QChar c : code)
        if (c.isDigit())
            digits += c;
    return digits.rightJustified(2, QLatin1Char('0'));
}

// Brings "7:5" to "07:05". A text that does not look like a time is passed on trimmed, and hours
// and minutes are not checked for their range.
QString clock(const QString &time)
{
    const QString t = time.trimmed();
    static const QRegularExpression hm(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const auto m = hm.match(t);
    if (!m.hasMatch())
        return t;
    return twoDigits(m.captured(1).toInt()) + u':' + twoDigits(m.captured(2).toInt());
}

QString sex(const QString &stored)
{
    const QString s = stored.trimmed().toLower();
    if (s == u"m")
        return QStringLiteral("1");
    if (s == u"w")
        return QStringLiteral("2");
    if (s == u"d")
        return QStringLiteral("3");
    // Any other value, an empty one included, is reported as 7.
    return QStringLiteral("7");
}

// A code's numeric value ("02" -> "2"); a code that is no number stays as stored.
QString numeric(const QString &code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? QString::number(n) : code.trimmed();
}

QString hours(Money h)
{
    // Rounded before the test for zero, so 0.04 hours gives an empty field and not "0,0"; 19.5
    // gives "19,5".
    const Money r = h.rounded(1);
    if (r.isZero())
        return QString();
    return r.toPlainString(1).replace(u'.', u',');
}

QString number(int n)
{
    return QString::number(n);
}

} // namespace

QString statFileName(const QString &steinrnr, const QDate &stichtag)
{
    return QStringLiteral("DIDI.") + steinrnr.trimmed().rightJustified(6, QLatin1Char('0')) + u'.' +
           QString::number(stichtag.year()) + QStringLiteral(".csv");
}

QString statEinrichtungRecord(const StatEinrichtung &er)
{
    // The position in this list is the field's meaning, since the file has no header; the same
    // holds for the child and staff records below.
    const QStringList f{code2(er.sttrart),   code2(er.strechtsf),  clock(er.stzeitvon),
                        clock(er.stzeitbis), yesNo(er.stmigeschl), number(er.schliesstage),
                        yesNo(er.stbetrang), yesNo(er.steltini),   number(er.plaetze),
                        number(er.gruppen),  flag(er.stogrustr),   number(er.kinder)};
    return f.join(u';');
}

QString statKindRecord(const StatKind &k)
{
    // Twenty fields. The class is filled only for a school child, where an unknown class 0 appears
    // as "00". The language field runs the other way round from yesNo: 2 when famsprnd is set, 1
    // when not.
    const QStringList f{QStringLiteral("Kind"),
                        number(k.grunr),
                        number(k.lfdnr),
                        month(k.gebdatum),
                        year(k.gebdatum),
                        sex(k.geschlecht),
                        month(k.aufndatum),
                        year(k.aufndatum),
                        number(k.stunden),
                        number(k.tage),
                        flag(k.wochenende),
                        flag(k.unterbr),
                        flag(k.mittagvpfl),
                        flag(k.schulkind),
                        k.schulkind ? twoDigits(k.klasse) : QString(),
                        yesNo(k.auslherk),
                        k.famsprnd ? QStringLiteral("2") : QStringLiteral("1"),
                        flag(k.eihkoerpb),
                        flag(k.eihgeistb),
                        flag(k.eihsgb8)};
    return f.join(u';');
}

QString statPersonRecord(const StatPerson &p)
{
    // Domestic and technical staff report only sex and hours. Thirteen blanks fill fields 3 to 15,
    // so the two values land in fields 16 and 17.
    if (p.persart == u"2") {
        QStringList f{QStringLiteral("Personal"), QStringLiteral("2")};
        for (int i = 3; i <= 15; ++i)
            f << QString();
        f << sex(p.geschlecht) << hours(p.arbzeit);
        return f.join(u';');
    }
    // The second working area decides over fields 10 to 12 together: without it, a group or hours
    // left in the person's data are not reported. A first or second group of 0 also stays blank.
    const bool second = !p.arbbereic2.trimmed().isEmpty();
    const QStringList f{QStringLiteral("Personal"),
                        QStringLiteral("1"),
                        sex(p.geschlecht),
                        month(p.gebdatum),
                        year(p.gebdatum),
                        numeric(p.stellung),
                        numeric(p.arbbereich),
                        p.grunr ? number(p.grunr) : QString(),
                        hours(p.arbzeit),
                        second ? numeric(p.arbbereic2) : QString(),
                        second && p.grunr2 ? number(p.grunr2) : QString(),
                        second ? hours(p.arbzeitab2) : QString(),
                        p.ausbildung,
                        month(p.eintrdatum),
                        year(p.eintrdatum)};
    return f.join(u';');
}

bool writeStatFile(const QString &folder, const StatEinrichtung &er, const QList<StatKind> &kinder,
                   const QList<StatPerson> &personal, QString *fileName)
{
    const QString name = statFileName(er.steinrnr, er.stichtag);
    // The name is handed back before anything is written, so the caller has it after a failure
    // too.
    if (fileName)
        *fileName = name;
    QString path = folder;
    // An empty folder gets no separator, which would otherwise turn the path into one at the root.
    if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += QDir::separator();
    path += name;

    QStringList lines{statEinrichtungRecord(er)};
    for (const StatKind &k : kinder)
        lines << statKindRecord(k);
    for (const StatPerson &p : personal)
        lines << statPersonRecord(p);

    // The office reads Windows-1252: a character it lacks gets the codec's stand-in (a
    // letter without its mark), one without a stand-in is refused, never written as "?".
    static const xfileio codec;
    // The bytes are collected completely before the output is opened, so a refused character does
    // not affect a file already there.
    QByteArray bytes;
    QString refused;
    for (const QString &line : std::as_const(lines)) {
        QString lost;
        bytes.append(codec.encode(line, &lost));
        // Each refused character is listed once, however often it occurs in the records.
        for (QChar c : std::as_const(lost))
            if (!refused.contains(c))
                refused += c;
        bytes.append("\r\n");
    }
    if (!refused.isEmpty())
        return MsgErr(QStringLiteral("Die Zeichen \"") + refused +
                      QStringLiteral("\" können in der Statistikdatei nicht dargestellt werden.") + u'\r' +
                      QStringLiteral("Die Statistikdatei wurde nicht erstellt!"));

    SafeFile out(path);
    // The steps run in order and stop at the first failure, so commit is reached only after all
    // bytes were accepted.
    if (!out.open() || !out.write(bytes) || !out.commit(true)) {
        QString text =
            QStringLiteral("Datei ") + path + u'\r' + QStringLiteral("konnte nicht erzeugt werden!");
        if (!out.errorString().isEmpty())
            text += u'\r' + out.errorString();
        return MsgErr(text);
    }
    return true;
}

} // namespace kita
