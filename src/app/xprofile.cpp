/*
 * Reads and writes single settings and whole sections of ini files. xprofile turns its name or a
 * level letter into a path with the help of its parent and passes on to the ini functions, which
 * parse the file anew on each call; the profile "manini" keeps its single settings in the client's
 * store unless a file name is set. Changes take a ChangeLock, read the whole file, alter its lines
 * and replace it in one go, so writers that take the same lock keep each other's entries. As a
 * second way to read, readinifile collects entries in aitem, and with lbuffered set getpriv
 * answers from there.
 */
#include "app/xprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace kita {

ManDefStore::~ManDefStore() = default;
ProfileParent::~ProfileParent() = default;

namespace ini {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxValue = 200;

// Tries UTF-8 first, because text in the Windows code page with umlauts is rarely valid UTF-8: a
// lone byte E4 before a plain letter is an error and leads to the fallback. Stateless makes a
// sequence cut off at the end of the data count as an error too.
QString decode(const QByteArray &data)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        // Files written by older installations are in the Windows code page.
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252.decode(data) : QString::fromLatin1(data);
    }
    // A byte order mark left in place would keep the first line from starting with "[", and its
    // section would not be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Takes CR LF, a bare CR and a bare LF as one line end each. Blank lines inside the text are kept,
// but a line end at the very end adds no empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(cur);
            cur.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            cur.append(c);
        }
    }
    if (!cur.isEmpty())
        lines.append(cur);
    return lines;
}

// Name of a section line ("[name]"), null when the line is no section line.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return QString();
    // Text after the bracket is ignored and a missing bracket is tolerated: "[ Name ] x" and
    // "[Name" both give "Name".
    const qsizetype end = t.indexOf(u']');
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Key of a key line, null when the line holds none.
QString keyOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';'))
        return QString();
    // The first "=" divides the line, and one at the very start leaves no key, so "=x" counts as
    // no key line.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return QString();
    return t.left(eq).trimmed();
}
} // namespace

// An empty file is a success with no lines, while false means it could not be opened. The writers
// rely on this difference together with a check that the file exists.
bool readLines(const QString &file, QStringList &lines)
{
    lines.clear();
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    lines = splitLines(decode(f.readAll()));
    return true;
}

bool writeText(const QString &file, const QString &text)
{
    if (file.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the old contents as they were. The text goes out as UTF-8, so a file read in the
    // Windows code page changes its encoding with its first write.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringEncoder utf8(QStringConverter::Utf8);
    f.write(utf8.encode(text));
    return f.commit();
}

// Only the first section of the name and the first line of the key count, both compared without
// regard to case. That line answers even when its value is empty. A null string stands for a
// missing file, section or key.
QString Entries::readValue(const QString &file, const QString &section, const QString &key)
{
    QStringList lines;
    if (!readLines(file, lines))
        return QString();
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    bool inSection = false;
    for (const QString &line : lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            if (inSection)
                break; // the first section of that name answers
            inSection = sameName(s, sec);
            continue;
        }
        if (!inSection)
            continue;
        const QString lk = keyOf(line);
        if (lk.isNull() || !sameName(lk, k))
            continue;
        QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
        // One pair of equal quotes is taken off after trimming, so blanks inside the quotes
        // survive. The size check keeps a value that is a single quote character, whose front and
        // back are the same.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return QString();
}

// Waits up to 10 seconds for the lock file beside the ini; one older than 30 seconds may be taken
// over as stale. The constructor does not report a failure, so callers must test held() before
// they change anything.
ChangeLock::ChangeLock(const QString &file)
    : m_lock(std::make_unique<QLockFile>(file + QStringLiteral(".lock")))
{
    m_lock->setStaleLockTime(30000);
    m_held = m_lock->tryLock(10000);
}

// QLockFile unlocks in its own destructor, so the lock lasts until the ChangeLock goes out of
// scope.
ChangeLock::~ChangeLock() = default;

namespace {
// The write of writeValue, its caller holding the change lock.
bool writeHeld(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QStringList lines;
    // An existing file that cannot be read must not go on as an empty one, or the write would
    // replace all its contents. A file that does not exist starts empty and is created.
    if (!readLines(file, lines) && QFileInfo::exists(file))
        return false;
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    // A line break in a value would start new lines (keys, sections) of its own.
    QString v = value;
    // The pair goes first so that it becomes one blank; replaced singly, "a\r\nb" would get two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    const QString newLine = k + u'=' + v;

    qsizetype secStart = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines.at(i));
        if (!s.isNull() && sameName(s, sec)) {
            secStart = i;
            break;
        }
    }
    if (secStart < 0) {
        lines.append(u'[' + sec + u']');
        lines.append(newLine);
    } else {
        // Remembers the last non-blank line of the section, so that a new key joins the entries
        // and the blank lines before the next section stay below it. For "[A]", "x=1", "", "[B]"
        // it ends at 1 and the key goes in at index 2.
        qsizetype lastFilled = secStart;
        qsizetype i = secStart + 1;
        bool done = false;
        for (; i < lines.size(); ++i) {
            if (!sectionOf(lines.at(i)).isNull())
                break;
            if (!lines.at(i).trimmed().isEmpty())
                lastFilled = i;
            const QString lk = keyOf(lines.at(i));
            if (!lk.isNull() && sameName(lk, k)) {
                lines[i] = newLine;
                done = true;
                break;
            }
        }
        if (!done)
            lines.insert(lastFilled + 1, newLine);
    }
    // Lines are joined anew, so whatever line ends the file had, it now has CR LF throughout.
    return writeText(file, lines.join(kCrLf) + kCrLf);
}
} // namespace

bool writeValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (file.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    // The lock covers the reading as well as the writing; taken later, a change made by another
    // program in between would be lost.
    const ChangeLock lock(file);
    if (!lock.held())
        return false;
    return writeHeld(file, section, key, value);
}

// Writes only if the entry still holds the expected value, with the comparison and the write under
// one lock. A missing entry equals an empty expected text. False may mean a changed value, a lock
// not obtained or a failed write. It calls writeHeld because writeValue would wait for the lock
// already held here.
bool Entries::replaceValue(const QString &file, const QString &section, const QString &key,
                           const QString &expected, const QString &value)
{
    if (file.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    const ChangeLock lock(file);
    if (!lock.held() || readValue(file, section, key) != expected.trimmed())
        return false;
    return writeHeld(file, section, key, value);
}

} // namespace ini

namespace {
// A section line of the whole-section operations: the trimmed line begins with "[",
// its name is the text between its first and its last character.
bool isSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[');
}
QString sectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2);
}

// The number at the start of a text ("12abc" -> 12, "100,100" -> 100).
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        while (i < t.size() && t.at(i).isDigit())
            ++i;
    }
    bool ok = false;
    const double d = t.left(i).toDouble(&ok);
    return ok ? d : 0.0;
}
} // namespace

xprofile::xprofile(const QString &membername, const ProfileParent *parent)
    : m_name(membername), m_parent(parent)
{
}

QString xprofile::folder(QChar level) const
{
    return m_parent ? m_parent->profileFolder(level) : QString();
}

QString xprofile::iniName() const
{
    return m_parent ? m_parent->profileIniFileName() : QStringLiteral("diva.ini");
}

QString xprofile::userIniName() const
{
    return m_parent ? m_parent->profileUserIniFileName() : QStringLiteral("diva.ini");
}

// Sets file only when it returns Store::File. An explicit cinifilename wins over the name, even
// for "manini"; a name not listed here leads to the current directory.
xprofile::Store xprofile::store(QString &file) const
{
    if (!cinifilename.isEmpty()) {
        file = cinifilename;
        return Store::File;
    }
    const QString n = m_name.toLower();
    if (n == u"groupini")
        file = folder(u'G') + iniName();
    else if (n == u"userini")
        file = folder(u'U') + userIniName();
    else if (n == u"manini")
        return Store::Client;
    else if (n == u"sysini")
        file = folder(u'S') + iniName();
    else
        file = QDir::currentPath() + u'/' + iniName();
    return Store::File;
}

QString xprofile::get(const QString &section, const QString &key, const QString &def) const
{
    QString file;
    QString v;
    if (store(file) == Store::Client) {
        ManDefStore *s = m_parent ? m_parent->profileManDefStore() : nullptr;
        if (s)
            v = s->GetManDef(QStringLiteral("INI"), section.trimmed() + u'.' + key.trimmed()).trimmed();
    } else {
        v = getpriv(file, section, key);
    }
    // An empty stored value counts as missing and gives the default. A null default becomes an
    // empty text, so the result is never null.
    return v.isEmpty() ? (def.isNull() ? QStringLiteral("") : def) : v;
}

bool xprofile::set(const QString &section, const QString &key, const Value &value) const
{
    QString file;
    if (store(file) == Store::Client) {
        // Without a parent or its store nothing is written and the result is false.
        ManDefStore *s = m_parent ? m_parent->profileManDefStore() : nullptr;
        return s &&
               s->setManDef(QStringLiteral("INI"), section.trimmed() + u'.' + key.trimmed(), setvalue(value));
    }
    return setpriv(file, section, key, value);
}

double xprofile::getnum(const QString &section, const QString &key, double def) const
{
    const double d = leadingNumber(get(section, key));
    // A stored 0, a text without a number and a missing entry all read as 0 here, and each gives
    // def.
    return d == 0 ? def : d;
}

// Only exactly "1" is true, and a text that begins with 0 is false. Others, such as "10", "yes" or
// nothing, give def.
bool xprofile::getbool(const QString &section, const QString &key, bool def) const
{
    const QString v = get(section, key);
    if (v == u"1")
        return true;
    if (v.startsWith(u'0'))
        return false;
    return def;
}

QString xprofile::getpriv(const QString &file, const QString &section, const QString &key) const
{
    // In buffered mode the file argument plays no part, so the same entry answers whatever level
    // or path the caller worked out.
    if (lbuffered)
        return getitemvalue(section, key);
    // Cut to 200 characters before the final trim, so blanks that end up at the cut go too.
    QString v = ini::Entries::readValue(file, section, key).left(200);
    v.replace(QChar(0), u' ');
    return v.trimmed();
}

bool xprofile::setpriv(const QString &file, const QString &section, const QString &key,
                       const Value &value) const
{
    return ini::writeValue(file, section, key, setvalue(value));
}

// Picks the file by level letter alone, in either case, without regard to m_name or cinifilename.
// An unknown letter gives def.
QString xprofile::getvar(QChar level, const QString &section, const QString &key, const QString &def) const
{
    QString file;
    switch (level.toUpper().unicode()) {
    case u'G':
        file = folder(u'G') + iniName();
        break;
    case u'U':
        file = folder(u'U') + userIniName();
        break;
    case u'M':
        file = folder(u'M') + iniName();
        break;
    case u'S':
        file = folder(u'S') + iniName();
        break;
    case u'A':
        file = folder(u'A') + iniName();
        break;
    default:
        return def;
    }
    const QString v = getpriv(file, section, key);
    return v.isEmpty() ? def : v;
}

QString xprofile::getext(const QString &levels, const QString &section, const QString &key,
                         const QString &def) const
{
    // Each level's answer is the default for the next, so the last level with a value wins. With
    // levels "GU", group "a" and user "b" give "b"; an empty user entry leaves "a".
    QString result = def;
    for (QChar l : levels)
        result = getvar(l, section, key, result);
    return result;
}

// Serves the whole-section methods. Here only the first letter of m_name counts, so "manini" gives
// a file in folder M, whereas get and set go to the client's store.
QString xprofile::getinifilename() const
{
    if (!cinifilename.isEmpty())
        return cinifilename;
    switch (m_name.isEmpty() ? 0 : m_name.at(0).toUpper().unicode()) {
    case u'G':
        return folder(u'G') + iniName();
    case u'U':
        return folder(u'U') + userIniName();
    case u'M':
        return folder(u'M') + iniName();
    case u'S':
        return folder(u'S') + iniName();
    default:
        return folder(u'A') + iniName();
    }
}

QString xprofile::getsections() const
{
    QStringList lines;
    if (!ini::readLines(getinifilename(), lines))
        return QString();
    QStringList names;
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        if (isSectionLine(t))
            names.append(sectionName(t));
    }
    return names.join(u',');
}

// Returns the trimmed, non-blank lines of the first section whose name matches exactly, case
// included, joined by a bare CR. splitLines accepts that as a line end, so the text can be handed
// back to writesection. A missing section and an empty one both give an empty text.
QString xprofile::readsection(const QString &name) const
{
    QStringList lines;
    if (!ini::readLines(getinifilename(), lines))
        return QString();
    QStringList body;
    bool in = false;
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        if (isSectionLine(t)) {
            if (in)
                break;
            in = sectionName(t) == name;
            continue;
        }
        if (in && !t.isEmpty())
            body.append(t);
    }
    return body.join(u'\r');
}

// Replaces the body of the first section of that name, or appends the section at the end. An empty
// text leaves the bare section line. Lines before the first section and the bodies of later
// sections with the same name are kept.
bool xprofile::writesection(const QString &name, const QString &text) const
{
    const QString file = getinifilename();
    if (file.isEmpty())
        return false;
    const ini::ChangeLock lock(file);
    if (!lock.held())
        return false;
    QStringList lines;
    if (!ini::readLines(file, lines) && QFileInfo::exists(file))
        return false;
    QStringList out;
    bool sectionsSeen = false;
    bool found = false;
    bool skipping = false;
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        if (t.isEmpty())
            continue;
        if (isSectionLine(t)) {
            skipping = false;
            // The file's own blank lines were dropped above, so setting one between sections here
            // keeps them from piling up with repeated writes.
            if (sectionsSeen)
                out.append(QString());
            sectionsSeen = true;
            out.append(t);
            if (!found && sectionName(t) == name) {
                found = true;
                skipping = true;
                if (!text.isEmpty())
                    out.append(text);
            }
            continue;
        }
        if (!skipping)
            out.append(t);
    }
    if (!found) {
        out.append(u'[' + name + u']');
        if (!text.isEmpty())
            out.append(text);
    }
    const QString result = out.join(QStringLiteral("\r\n"));
    if (result.isEmpty())
        return false;
    return ini::writeText(file, result);
}

// Gives the text that goes into the ini. Numbers lose their fraction: a double of 2.5 is stored as
// "3" and -2.5 as "-3".
QString xprofile::setvalue(const Value &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isInt())
        return QString::number(value.toInt());
    if (value.isDouble())
        return QString::number(qint64(std::round(value.toDouble()))); // half away from zero
    // Rounding to whole units first leaves the division by the scale no remainder to cut off.
    if (value.isMoney())
        return QString::number(value.toMoney().rounded(0).units() / Money::kScale);
    if (value.isNull())
        return QStringLiteral("");
    return value.toString();
}

void xprofile::setbuffer()
{
    resetbuffer();
}

void xprofile::resetbuffer()
{
    aitem.clear();
    nitemcount = 0;
    nmaxitems = 100;
    lbuffered = false;
}

// Adds to the buffer without emptying it, so several files can be read one after the other. True
// means at least one entry was added; a readable file without entries gives false.
bool xprofile::readinifile(const QString &file)
{
    QStringList lines;
    if (!ini::readLines(file, lines))
        return false;
    const int before = nitemcount;
    QString section;
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        if (isSectionLine(t)) {
            section = sectionName(t).toLower();
            continue;
        }
        if (t.startsWith(u'#') || t.startsWith(u'*'))
            continue;
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 1)
            continue;
        additem(section, t.left(eq).trimmed(), t.mid(eq + 1).trimmed());
    }
    return nitemcount > before;
}

void xprofile::additem(const QString &section, const QString &name, const QString &value)
{
    if (nitemcount >= nmaxitems)
        dimitems(nmaxitems + 100);
    // Section and name become one lower-case key, as getitemvalue builds it: "Farben" in
    // "[Allgemein]" is kept as "allgemein.farben".
    aitem.append({(section + u'.' + name).toLower(), value});
    ++nitemcount;
}

QString xprofile::getitemvalue(const QString &section, const QString &name) const
{
    const QString k = (section.trimmed() + u'.' + name.trimmed()).toLower();
    // The first match answers, so of equal keys the one read earliest wins, also across files.
    for (const auto &it : aitem)
        if (it.first == k)
            return it.second;
    return QString();
}

void xprofile::dimitems(int capacity)
{
    // The capacity never drops below the number of entries held.
    nmaxitems = qMax(capacity, nitemcount);
}

} // namespace kita
