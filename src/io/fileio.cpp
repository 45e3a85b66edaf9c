#include "io/fileio.h"

#include "io/fileplacement.h"
#include "io/hooks.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cmath>

namespace kita {

namespace {

// Stand-ins for characters a code page may lack, tried before a letter's base letter:
// typographic punctuation, the euro sign, ligatures and letters without a decomposition.
const QHash<char16_t, QString> &standIns()
{
    static const QHash<char16_t, QString> t{
        {0x2018, QStringLiteral("'")},
        {0x2019, QStringLiteral("'")},
        {0x201A, QStringLiteral("'")},
        {0x201B, QStringLiteral("'")},
        {0x2032, QStringLiteral("'")},
        {0x201C, QStringLiteral("\"")},
        {0x201D, QStringLiteral("\"")},
        {0x201E, QStringLiteral("\"")},
        {0x201F, QStringLiteral("\"")},
        {0x2033, QStringLiteral("\"")},
        {0x00AB, QStringLiteral("\"")},
        {0x00BB, QStringLiteral("\"")},
        {0x2039, QStringLiteral("<")},
        {0x203A, QStringLiteral(">")},
        {0x2010, QStringLiteral("-")},
        {0x2011, QStringLiteral("-")},
        {0x2012, QStringLiteral("-")},
        {0x2013, QStringLiteral("-")},
        {0x2014, QStringLiteral("-")},
        {0x2015, QStringLiteral("-")},
        {0x2212, QStringLiteral("-")},
        {0x00AD, QString()},
        {0x200B, QString()},
        {0xFEFF, QString()},
        {0x00A0, QStringLiteral(" ")},
        {0x2002, QStringLiteral(" ")},
        {0x2003, QStringLiteral(" ")},
        {0x2009, QStringLiteral(" ")},
        {0x202F, QStringLiteral(" ")},
        {0x2007, QStringLiteral(" ")},
        {0x2026, QStringLiteral("...")},
        {0x2022, QStringLiteral("*")},
        {0x00B7, QStringLiteral(".")},
        {0x20AC, QStringLiteral("EUR")},
        {0x2122, QStringLiteral("(TM)")},
        {0x00A9, QStringLiteral("(C)")},
        {0x00AE, QStringLiteral("(R)")},
        {0x2030, QStringLiteral("o/oo")},
        {0x2020, QStringLiteral("+")},
        {0x0152, QStringLiteral("OE")},
        {0x0153, QStringLiteral("oe")},
        {0x00C6, QStringLiteral("AE")},
        {0x00E6, QStringLiteral("ae")},
        {0x00DF, QStringLiteral("ss")},
        {0x1E9E, QStringLiteral("SS")},
        {0x0141, QStringLiteral("L")},
        {0x0142, QStringLiteral("l")},
        {0x0110, QStringLiteral("D")},
        {0x0111, QStringLiteral("d")},
        {0x00D8, QStringLiteral("O")},
        {0x00F8, QStringLiteral("o")},
        {0x0131, QStringLiteral("i")},
        {0x0192, QStringLiteral("f")},
        {0x02C6, QStringLiteral("^")},
        {0x02DC, QStringLiteral("~")},
        {0x00DE, QStringLiteral("Th")},
        {0x00FE, QStringLiteral("th")},
        {0x00D0, QStringLiteral("D")},
        {0x00F0, QStringLiteral("d")},
        {0x0126, QStringLiteral("H")},
        {0x0127, QStringLiteral("h")},
        {0x0166, QStringLiteral("T")},
        {0x0167, QStringLiteral("t")},
    };
    return t;
}

// Reverse table of a single-byte code page, made from the code page's decoder.
struct CodePage
{
    QHash<char16_t, char> toByte;
    QString toChar; // 256 characters
    QString name;

    explicit CodePage(const char *page, const char *shown) : name(QString::fromLatin1(shown))
    {
        QStringDecoder dec(page);
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        toChar = dec.isValid() ? dec.decode(all) : QString::fromLatin1(all);
        if (toChar.size() != 256)
            toChar = QString::fromLatin1(all);
        for (int i = 255; i >= 0; --i)
            toByte.insert(toChar.at(i).unicode(), char(i));
    }

    bool put(char16_t c, QByteArray &out) const
    {
        if (c < 0x80) {
            out.append(char(c));
            return true;
        }
        const auto it = toByte.constFind(c);
        if (it == toByte.constEnd())
            return false;
        out.append(it.value());
        return true;
    }

    // A character the page lacks is written as its stand-in or, for a letter with marks,
    // as the letter with the marks the page has (else the bare letter); one without
    // either is refused: its place in the bytes is left empty and *refused names it.
    QByteArray encode(const QString &text, QString *refused) const
    {
        QByteArray out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (put(c.unicode(), out))
                continue;
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text.at(++i));
            if (transliterate(code, out))
                continue;
            if (refused && refused->isEmpty())
                *refused = QString::fromUcs4(&code, 1);
        }
        return out;
    }

    bool transliterate(char32_t code, QByteArray &out) const
    {
        if (code <= 0xFFFF) {
            const auto it = standIns().constFind(char16_t(code));
            if (it != standIns().constEnd()) {
                QByteArray part;
                for (QChar s : it.value())
                    if (!put(s.unicode(), part))
                        return false;
                out.append(part);
                return true;
            }
        }
        // A letter with marks the page lacks becomes the bare letter ("ő" is "o"), a
        // ligature or compatibility form its letters ("ﬁ" is "fi"); fractions such as
        // "⅓" have no faithful stand-in and are refused.
        const QString parts = QChar::decomposition(code);
        if (parts.isEmpty() || QChar::decompositionTag(code) == QChar::Fraction)
            return false;
        QByteArray part;
        for (QChar p : parts) {
            if (p.isMark())
                continue;
            if (!put(p.unicode(), part) && !transliterate(p.unicode(), part))
                return false;
        }
        if (part.isEmpty())
            return false;
        out.append(part);
        return true;
    }

    QString decode(const QByteArray &bytes) const
    {
        QString out;
        out.reserve(bytes.size());
        for (char b : bytes)
            out.append(toChar.at(uchar(b)));
        return out;
    }
};

const CodePage &ansi()
{
    static const CodePage cp("windows-1252", "Windows-1252");
    return cp;
}

const CodePage &dos()
{
    static const CodePage cp("IBM850", "DOS (Codepage 850)");
    return cp;
}

} // namespace

BandEngine::~BandEngine() = default;
BandEngine *bandEngine()
{
    return ioHooks().bandEngine;
}

void fileIoMessage(const QString &text)
{
    if (appContext().silent())
        appContext().silentLog(text);
    else
        prompter().message(Prompter::Icon::Error, text, QStringLiteral("XFileIO"));
}

xfileio::xfileio() = default;

xfileio::~xfileio()
{
    if (isopened())
        close();
}

void xfileio::fail(const QString &what) const
{
    const QString text = QStringLiteral("Datei ") + cfilename + QStringLiteral("\r") + what;
    // A run that places its files after its commit must not succeed with this one broken.
    if (FilePlacementScope *scope = FilePlacementScope::current())
        scope->noteFailure(text);
    fileIoMessage(text);
}

QByteArray xfileio::encode(const QString &text) const
{
    return encode(text, nullptr);
}

QByteArray xfileio::encode(const QString &text, QString *refused) const
{
    if (lutf8format)
        return text.toUtf8();
    if (ldosformat)
        return dos().encode(text, refused);
    return ansi().encode(text, refused);
}

QByteArray xfileio::encodechecked(const QString &text)
{
    QString refused;
    QByteArray bytes = encode(text, &refused);
    if (!refused.isEmpty() && isopened()) {
        // A character left out would change a name or an amount without anyone
        // noticing: the file is not completed.
        if (!m_writeFailed)
            fail(QStringLiteral("Das Zeichen \u201E") + refused + QStringLiteral("\u201C (U+") +
                 QStringLiteral("%1").arg(refused.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper() +
                 QStringLiteral(") kann in der Kodierung ") + (ldosformat ? dos().name : ansi().name) +
                 QStringLiteral(" nicht geschrieben werden. Die Datei wurde nicht erstellt.\r") +
                 QStringLiteral("Text: ") + text);
        m_writeFailed = true;
    }
    return bytes;
}

QString xfileio::decode(const QByteArray &bytes) const
{
    if (lutf8format)
        return QString::fromUtf8(bytes);
    if (ldosformat)
        return dos().decode(bytes);
    return ansi().decode(bytes);
}

bool xfileio::open(const QString &name, int mode, bool nomsg)
{
    close();
    if (!name.trimmed().isEmpty())
        cfilename = name.trimmed();
    if (cfilename.isEmpty()) {
        fileIoMessage(QStringLiteral("Kein Dateiname angegeben!"));
        return false;
    }
    if (!QFileInfo(cfilename).isFile())
        return false;
    // Write-only opens read-write too: a plain write-only open would empty the file.
    const QIODevice::OpenMode m = mode == 0 ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    m_file.setFileName(cfilename);
    if (!m_file.open(m)) {
        if (!nomsg)
            fail(QStringLiteral("konnte nicht geöffnet werden!"));
        return false;
    }
    nfhandle = qMax(1, m_file.handle());
    m_writeFailed = false;
    return true;
}

bool xfileio::opentoread(const QString &name, bool nomsg)
{
    return open(name, 0, nomsg);
}

bool xfileio::create(const QString &name, bool nomsg)
{
    return createImpl(name, nomsg, false);
}

bool xfileio::createexclusive(const QString &name, bool nomsg)
{
    return createImpl(name, nomsg, true);
}

bool xfileio::createImpl(const QString &name, bool nomsg, bool exclusive)
{
    close();
    if (!name.trimmed().isEmpty())
        cfilename = name.trimmed();
    if (cfilename.isEmpty()) {
        fileIoMessage(QStringLiteral("Kein Dateiname angegeben!"));
        return false;
    }
    m_writeFailed = false;
    const QFileInfo target(cfilename);
    bool ok = false;
    if (exclusive) {
        m_file.setFileName(cfilename);
        ok = m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly);
    } else if (!latomic) {
        m_file.setFileName(cfilename);
        ok = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    } else if (!target.exists() || (target.isFile() && target.isWritable())) {
        // The temporary file lies in the target's folder, so the final move is a rename.
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
            const QString tmp = FilePlacementScope::temporaryName(cfilename);
            m_file.setFileName(tmp);
            ok = m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly);
            if (!ok && QFileInfo::exists(tmp))
                continue;
            break;
        }
        if (ok) {
            m_target = cfilename;
            FilePlacementScope::noteTemporary(m_file.fileName());
        }
    }
    if (!ok) {
        if (!nomsg)
            fail(QStringLiteral("konnte nicht erzeugt werden!"));
        else if (FilePlacementScope *scope = FilePlacementScope::current())
            scope->noteFailure(QStringLiteral("Datei ") + cfilename +
                               QStringLiteral("\rkonnte nicht erzeugt werden!"));
        return false;
    }
    nfhandle = qMax(1, m_file.handle());
    return true;
}

bool xfileio::createappend(const QString &name, bool nomsg)
{
    const QString existing = name.trimmed().isEmpty() ? cfilename : name.trimmed();
    QFile old(existing);
    if (!old.open(QIODevice::ReadOnly)) {
        if (!nomsg) {
            cfilename = existing;
            fail(QStringLiteral("konnte nicht geöffnet werden!"));
        }
        return false;
    }
    if (!create(existing, nomsg))
        return false;
    // The earlier bookings first, in blocks, then the new ones behind them.
    while (!old.atEnd()) {
        const QByteArray block = old.read(1 << 16);
        if (block.isEmpty() || put(block) != block.size())
            break;
    }
    if (old.error() != QFileDevice::NoError && !m_writeFailed) {
        fail(QStringLiteral("konnte nicht gelesen werden!"));
        m_writeFailed = true;
    }
    return !m_writeFailed;
}

bool xfileio::close()
{
    if (!isopened())
        return true;
    bool ok = m_file.flush() && !m_writeFailed;
    // A file that waits for its run's commit must be on the disk before the commit.
    if (ok && !m_target.isEmpty() && FilePlacementScope::current())
        ok = syncToDisk(m_file);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        ok = false;
    nfhandle = -1;
    if (!m_target.isEmpty()) {
        const QString tmp = m_file.fileName();
        const QString target = m_target;
        m_target.clear();
        if (FilePlacementScope *scope = FilePlacementScope::current(); ok && scope)
            scope->defer(tmp, target); // placed once the run is committed
        else if (ok)
            ok = moveFile(tmp, target); // replaces an earlier file in one step
        if (!ok)
            QFile::remove(tmp);
        if (!ok || !FilePlacementScope::current())
            FilePlacementScope::noteTemporaryGone(tmp);
    }
    if (!ok && !m_writeFailed)
        fail(QStringLiteral("konnte nicht geschlossen werden!"));
    m_writeFailed = false;
    return ok;
}

bool xfileio::eof() const
{
    return !isopened() || m_file.atEnd();
}

qint64 xfileio::put(const QByteArray &bytes)
{
    if (!isopened())
        return 0;
    crashpointcounted("file-write");
    const qint64 n = m_file.write(bytes);
    if (n != bytes.size()) {
        if (!m_writeFailed)
            fail(QStringLiteral("konnte nicht geschrieben werden!"));
        m_writeFailed = true;
        return qMax<qint64>(0, n);
    }
    return n;
}

qint64 xfileio::write(const QString &text, int width)
{
    if (lbuffer)
        addtobuffer(text);
    if (!lwritetofile || !isopened())
        return 0;
    QByteArray bytes = encodechecked(text);
    if (width < 0)
        return put(bytes + "\r\n");
    if (bytes.size() > width) {
        qsizetype cut = width;
        if (lutf8format)
            while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
                --cut;
        bytes.truncate(cut);
    }
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return put(bytes);
}

qint64 xfileio::writeint(const Value &value, int width)
{
    QString digits;
    QString raw;
    if (value.isString())
        raw = value.toString();
    else if (value.isMoney())
        raw = QString::number(value.toMoney().rounded(0).units() / Money::kScale);
    else if (value.isDouble())
        raw = QString::number(std::llround(value.toDouble())); // half away from zero
    else
        raw = QString::number(value.toInt());
    for (QChar c : raw)
        if (c.isDigit() && c.unicode() < 0x80)
            digits.append(c);
    if (width < 0)
        width = 0;
    if (digits.size() > width)
        digits = digits.right(width);
    else
        digits = digits.rightJustified(width, u'0');
    return write(digits, width);
}

qint64 xfileio::writespace(int count)
{
    return count > 0 ? write(QString(count, u' '), count) : 0;
}
qint64 xfileio::writecr()
{
    return write(QStringLiteral("\r"), 1);
}
qint64 xfileio::writelf()
{
    return write(QStringLiteral("\n"), 1);
}
qint64 xfileio::writecrlf()
{
    return write(QStringLiteral("\r\n"), 2);
}

qint64 xfileio::append(const QString &text, int width)
{
    if (!isopened())
        return 0;
    seektoend();
    return write(text, width);
}

qint64 xfileio::fwrite(const QByteArray &bytes, qint64 count)
{
    if (!isopened())
        return 0;
    return put(count < 0 ? bytes : bytes.left(count));
}

qint64 xfileio::writebytes(const QByteArray &bytes, qint64 count)
{
    return fwrite(bytes, count);
}

bool xfileio::writetofile(const QString &name, const QString &text)
{
    if (!create(name))
        return false;
    write(text);
    return close();
}

QByteArray xfileio::readLineBytes()
{
    QByteArray line;
    char c;
    while (m_file.getChar(&c)) {
        if (c == '\n')
            break;
        if (c == '\r') {
            char next;
            if (m_file.getChar(&next) && next != '\n')
                m_file.ungetChar(next);
            break;
        }
        line.append(c);
    }
    return line;
}

QString xfileio::read(qint64 count)
{
    if (!isopened())
        return QString();
    if (count < 0)
        return decode(readLineBytes());
    return decode(m_file.read(count));
}

QString xfileio::readfromfile(const QString &name)
{
    if (!open(name, 0, false))
        return QString();
    QStringList lines;
    while (!m_file.atEnd()) {
        QString line = read();
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == u' ')
            --end;
        line.truncate(end);
        lines.append(line);
    }
    close();
    return lines.join(QStringLiteral("\r\n"));
}

qint64 xfileio::getfilesize()
{
    if (!isopened())
        return 0;
    const qint64 size = m_file.size();
    m_file.seek(size);
    return size;
}

bool xfileio::seek(qint64 position)
{
    if (!isopened())
        return false;
    const qint64 target = qBound<qint64>(0, position, m_file.size());
    return m_file.seek(target) && m_file.pos() == target;
}

bool xfileio::seektoend()
{
    return isopened() && m_file.seek(m_file.size());
}
bool xfileio::seektobeginn()
{
    return isopened() && m_file.seek(0);
}

bool xfileio::isemptydir(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QDir dir(folder.trimmed());
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

void xfileio::setbuffer(const QString &text)
{
    lbuffer = true;
    cbuffer = text;
}

void xfileio::addtobuffer(const QString &text)
{
    if (cbuffer.isEmpty())
        cbuffer = text;
    else
        cbuffer += cbufferconn + text;
}

qint64 xfileio::getbufferlength() const
{
    return encode(cbuffer).size();
}

qint64 xfileio::writebuffer()
{
    if (!isopened())
        return 0;
    return put(encodechecked(cbuffer) + "\r\n");
}

void xfileio::writeband(const QString &band)
{
    // Leading blanks; trailing blanks, line ends and control characters.
    qsizetype b = 0, e = band.size();
    while (b < e && band.at(b) == u' ')
        ++b;
    while (e > b && band.at(e - 1).unicode() <= 32)
        --e;
    QString text = band.mid(b, e - b);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const qsizetype bar = raw.indexOf(u'|');
        const QString line = (bar < 0 ? raw : raw.left(bar)).trimmed();
        QString command;
        if (bar >= 0) {
            command = raw.mid(bar + 1);
            const qsizetype bar2 = command.indexOf(u'|');
            if (bar2 >= 0)
                command.truncate(bar2);
            command = command.trimmed();
        }
        bool show = true;
        if (!command.isEmpty()) {
            const QChar kind = command.at(0);
            const QString body = command.mid(1).trimmed();
            BandEngine *engine = bandEngine();
            if (kind == u'>') {
                if (engine)
                    engine->run(body);
            } else if (kind == u':') {
                const Value v = engine ? engine->eval(body) : Value();
                show = !isempty(v);
            } else if (kind == u'=') {
                const Value v = engine ? engine->eval(body) : Value();
                show = istrue(v);
            }
        }
        if (show && !line.isEmpty())
            writebandline(line);
    }
}

void xfileio::writebandline(const QString &text)
{
    write(text);
}

QString xfileio::bandtostr(const QString &band)
{
    cbuffer.clear();
    lbuffer = true;
    lwritetofile = false;
    writeband(band);
    lwritetofile = true;
    lbuffer = false;
    return cbuffer;
}

} // namespace kita
