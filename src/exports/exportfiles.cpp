/*
 * Writes export files as a set and converts their text to the ANSI code page. The last step of a
 * debtor and booking export runs through here: both line lists are encoded, characters without a
 * replacement stop the run, and only then are the files put in place and the next voucher number
 * stored. A failure up to that point therefore does not advance the number.
 */
#include "exports/exportfiles.h"

#include "fees/feeexport.h"
#include "io/fileio.h"
#include "io/safefile.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace kita::exportfiles {

// Works in two rounds: all files are written under temporary names first, then moved one by one.
// An error in either round removes the temporary files and those already moved.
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
        // The temporary file has to survive the end of this SafeFile, as it is moved only in the
        // second round.
        out.keep();
        temps << out.temporaryName();
    }
    for (int i = 0; i < files.size(); ++i) {
        if (!SafeFile::place(temps.at(i), files.at(i).path)) {
            undo();
            return MsgErr(files.at(i).failure);
        }
        placed << files.at(i).path;
        // A moved file is tracked in placed from now on; the entry is emptied, not removed, so the
        // indexes of temps still match files.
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
        // A surrogate pair is handled as one character, so it is encoded and reported whole.
        QString ch(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ch += text.at(++i);
        // The codec writes a stand-in where it has one and names a character it has none for.
        QString lacking;
        const QByteArray b = codec.encode(ch, &lacking);
        if (lacking.isEmpty()) {
            out.append(b);
            continue;
        }
        // Second attempt for a character the codec lacks: the small table covers letters that do
        // not decompose, the rest is split by compatibility decomposition and loses its accents.
        // If "ő" gets here, it is written as "o".
        QByteArray base;
        if (const auto it = own.constFind(c.unicode()); it != own.cend() && ch.size() == 1) {
            base = it.value();
        } else {
            for (QChar d : ch.normalized(QString::NormalizationForm_KD)) {
                if (d.category() == QChar::Mark_NonSpacing)
                    continue;
                QString none;
                const QByteArray e = codec.encode(QString(d), &none);
                if (!none.isEmpty()) {
                    // One part that cannot be encoded discards the whole replacement, so no half
                    // character is written.
                    base.clear();
                    break;
                }
                base.append(e);
            }
        }
        if (base.isEmpty()) {
            // Each refused character is listed once and left out of the bytes; with a null list it
            // is simply left out.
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

bool finishDebtorsAndBookings(bobeitragsexport &e, bool counterOverflow, const QStringList &debtors,
                              const QStringList &bookings)
{
    if (counterOverflow) {
        MsgErr(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich.") +
            u'\r' + QStringLiteral("Der Beitragsexport wird abgebrochen!"));
        return false;
    }
    QStringList refused;
    QByteArray buchungen;
    // Appending means reading the old bytes and writing the whole file anew, so it passes through
    // the same placing step. The old bytes are not encoded again, and the debtor file is replaced
    // in either case.
    if (e.lappend && QFileInfo::exists(e.cfilename)) {
        QFile old(e.cfilename);
        if (!old.open(QIODevice::ReadOnly))
            return MsgErr(QStringLiteral("Die Exportdatei ") + e.cfilename +
                          QStringLiteral(" kann nicht erzeugt werden!"));
        buchungen = old.readAll();
    }
    buchungen += ansiLines(bookings, &refused);
    const QByteArray debitoren = ansiLines(debtors, &refused);
    // Both lists are encoded before this test, so one message names the characters of both files
    // and nothing has been written yet.
    if (!refused.isEmpty())
        return refuseCharacters(refused);
    if (!place({{e.cdebfilename, debitoren,
                 QStringLiteral("Die Debitorendatei '") + e.cdebfilename +
                     QStringLiteral("' kann nicht erzeugt werden!")},
                {e.cfilename, buchungen,
                 QStringLiteral("Die Exportdatei ") + e.cfilename +
                     QStringLiteral(" kann nicht erzeugt werden!")}}))
        return false;
    // Must come after the placing, otherwise a failed run would use up voucher numbers.
    e.storenextbelegnr();
    // With nothing exported the result is false although both files are in place.
    return e.nexportcount > 0;
}

} // namespace kita::exportfiles
