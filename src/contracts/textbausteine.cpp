/*
 * Resolves text blocks through layers. An RTF block is the stored definition, else a file in the
 * templates folder, else the band's text or id; a short text block is the stored definition, else
 * the caller's text or the program definition, else the shipped wording. The read, write and
 * delete calls share one group name and ask perClient each time, so they address the same store
 * while that option is unchanged.
 */
#include "contracts/textbausteine.h"

#include "contracts/shipped.h"
#include "data/mandef.h"
#include "data/pdef.h"
#include "data/sysbo.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace kita {

namespace {

const QString kGroup = QStringLiteral("VBS");

bool perClient()
{
    return opt::vertragsanpassungjemandant();
}

// "[KEY]" starts an entry; its lines follow, joined by CR LF; ";;" lines are comments.
QHash<QString, QString> shippedWordings()
{
    QHash<QString, QString> map;
    QString key;
    QStringList lines;
    // Closes an entry at the next header or at the end of the text. Lines before the first header
    // have no key and are dropped; a repeated key keeps its later wording.
    const auto flush = [&] {
        if (!key.isEmpty())
            map.insert(key, lines.join(QStringLiteral("\r\n")).trimmed());
        lines.clear();
    };
    for (const QString &raw : shippedContractsFile(QStringLiteral("txt.def")).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral(";;")))
            continue;
        // A wording line bracketed from end to end would count as a header here, so a shipped text
        // cannot contain one.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            flush();
            key = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        if (!key.isEmpty())
            lines << line;
    }
    flush();
    return map;
}

// Trailing characters up to code 32 cut.
QString chopTrailing(QString s)
{
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    return s;
}

} // namespace

QString getvbstext(const QString &key)
{
    return GetManDef(key, kGroup, perClient());
}

bool setvbstext(const QString &key, const QString &text)
{
    return setManDef(key, kGroup, text, perClient());
}

void deletevbstext(const QString &key)
{
    deleteManDef(key, kGroup, perClient());
}

QString getvbsdefault(const QString &key)
{
    // The installation's own definition wins even for EBLSFAELLIG, so the option further down
    // affects just the shipped wording.
    const QString def = GetPDef(key, QStringLiteral("txt"));
    if (!def.isEmpty())
        return def;
    // Parsed once, on the first call that gets past the program definition, and kept until the
    // program ends.
    static const QHash<QString, QString> shipped = shippedWordings();
    const QString k = key.trimmed().toUpper();
    // A due day kept on a weekend or holiday is the day the debits are drawn on: the
    // wording then says nothing of the next working day.
    if (k == u"EBLSFAELLIG" && istrue(opt::beitragfaelligtagfix.value()))
        return shipped.value(QStringLiteral("EBLSFAELLIG FIX"));
    return shipped.value(k);
}

QString vbsFileName(const QString &key)
{
    return transformPath(QStringLiteral("%v\\VBS-") + key + QStringLiteral(".rtf"));
}

QString getrtfbstext(const QString &key)
{
    const QString stored = getvbstext(key);
    if (!stored.trimmed().isEmpty())
        return stored;
    if (appContext().folder(u'v').isEmpty())
        return QString();
    QFile f(vbsFileName(key));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // RTF files are 7-bit text; anything beyond is read as the Windows code page.
    const QByteArray bytes = f.readAll();
    QString text;
    // Each byte becomes the character of the same number; without uchar, byte E4 could turn
    // negative instead of giving 228.
    for (const char b : bytes)
        text += QChar(uchar(b));
    return text.trimmed().isEmpty() ? QString() : text;
}

QString getrtfbs(const QString &cBsName, const QString &cBsId)
{
    const QString text = getrtfbstext(cBsName);
    return text.isEmpty() ? cBsId : text;
}

QString textbsToRTF(const QString &text)
{
    // Escaping comes before the brackets are replaced, otherwise the backslashes of \b would be
    // escaped too. "[Frist] neu" ends up as "\b Frist\b0  neu".
    QString s = fsRTFPlain(Value(chopTrailing(text)));
    s.replace(u'[', QStringLiteral("\\b "));
    s.replace(u']', QStringLiteral("\\b0 "));
    return s;
}

QString gettextbs(const QString &cBsKey, const QString &cDefText)
{
    QString text = getvbstext(cBsKey);
    if (text.isEmpty())
        text = cDefText.isEmpty() ? getvbsdefault(cBsKey) : cDefText;
    return textbsToRTF(text);
}

void savetextbs(const QString &text, const QString &key)
{
    const QString t = chopTrailing(text).trimmed();
    // A text equal to the default is not stored, so a later change of the default still reaches
    // this block.
    if (t.isEmpty() || t == getvbsdefault(key).trimmed())
        deletevbstext(key);
    else
        setvbstext(key, t);
}

bool savertftextasdefault(const QString &key)
{
    const QString stored = getvbstext(key);
    if (stored.isEmpty() || appContext().folder(u'v').isEmpty())
        return false;
    // QSaveFile replaces the target on commit, so a failed write leaves the previous default file
    // in place.
    QSaveFile f(vbsFileName(key));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    // Mirrors the reading in getrtfbstext: codes below 256 become one byte, others a question
    // mark.
    for (const QChar c : stored)
        bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    f.write(bytes);
    return f.commit();
}

QString bandText(const QString &bandId)
{
    bobands bands;
    if (!bands.findband(bandId))
        return QString();
    return bands.ds.value(QStringLiteral("detail")).toString().trimmed();
}

QString rtfEditStart(const QString &key, const QString &bandId)
{
    QString text = getrtfbstext(key);
    if (text.isEmpty())
        text = bandText(bandId);
    return text.isEmpty() ? QString::fromLatin1(kEmptyRTF) : text;
}

} // namespace kita
