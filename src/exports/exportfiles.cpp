#include "exports/exportfiles.h"

#include "io/fileio.h"
#include "io/safefile.h"
#include "util/messages.h"

#include <QFile>
#include <QHash>

namespace kita::exportfiles {

bool place(const QList<Output> &files)
{
    QStringList temps, placed;
    const auto undo = [&] {
        for (const QString &t : std::as_const(temps))
            QFile::remove(t);
        for (const QString &p : std::as_const(placed))
            QFile::remove(p);
    };
    for (const Output &f : files) {
        SafeFile out(f.path);
        if (!out.open() || !out.write(f.bytes) || !out.finish()) {
            undo();
            return MsgErr(f.failure + u'\r' + out.errorString());
        }
        out.keep();
        temps << out.temporaryName();
    }
    for (int i = 0; i < files.size(); ++i) {
        if (!SafeFile::place(temps.at(i), files.at(i).path)) {
            undo();
            return MsgErr(files.at(i).failure);
        }
        placed << files.at(i).path;
        temps[i].clear();
    }
    return true;
}

QByteArray ansi(const QString &text, QStringList *refused)
{
    static const xfileio codec;
    static const QHash<char16_t, const char *> own{{u'ł', "l"}, {u'Ł', "L"}, {u'đ', "d"}, {u'Đ', "D"},
                                                   {u'ı', "i"}, {u'ħ', "h"}, {u'Ħ', "H"}};
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        QString ch(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ch += text.at(++i);
        const QByteArray b = codec.encode(ch);
        if (b != "?") {
            out.append(b);
            continue;
        }
        QByteArray base;
        if (const auto it = own.constFind(c.unicode()); it != own.cend() && ch.size() == 1) {
            base = it.value();
        } else {
            for (QChar d : ch.normalized(QString::NormalizationForm_KD)) {
                if (d.category() == QChar::Mark_NonSpacing)
                    continue;
                const QByteArray e = codec.encode(QString(d));
                if (e == "?" && d != u'?') {
                    base.clear();
                    break;
                }
                base.append(e);
            }
        }
        if (base.isEmpty()) {
            if (refused && !refused->contains(ch))
                refused->append(ch);
            continue;
        }
        out.append(base);
    }
    return out;
}

QByteArray ansiLines(const QStringList &lines, QStringList *refused)
{
    QByteArray out;
    for (const QString &line : lines)
        out += ansi(line, refused) + "\r\n";
    return out;
}

bool refuseCharacters(const QStringList &refused)
{
    return MsgErr(QStringLiteral("Die Zeichen \"") + refused.join(QString()) +
                  QStringLiteral("\" können in den Exportdateien nicht dargestellt werden.") + u'\r' +
                  QStringLiteral("Der Beitragsexport wird abgebrochen!"));
}

} // namespace kita::exportfiles
