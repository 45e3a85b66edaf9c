/*
 * Turns the rows of one table in an XML transfer file into typed values, working on lines and tags
 * without a general XML parser. open() finds the table, takes its columns from the connected
 * database, moves past the root's begin tag and sizes the per-column arrays. read() then gathers a
 * record's raw texts into those arrays and converts them into bo.ds only after the record's end
 * tag was met. All of this is tied together by the position of a field in bo.afields, so that list
 * must not change between open() and the last read(). The key functions work on the caller's maps
 * and need no open file; isdataset() needs the table that open() left in bo.
 */
#include "io/ximport.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "io/backupxml.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace kita {

// A linear search that ignores case; the first match wins and -1 means the table lacks the field.
// The index fits ds as well, since blank() builds one value for each column.
int ximportbo::indexOf(const QString &field) const
{
    for (int i = 0; i < afields.size(); ++i)
        if (afields.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value ximportbo::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? Value() : ds.value(i);
}

QChar ximportbo::type(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QChar() : afields.at(i).type;
}

bool ximportbo::set(const QString &field, const Value &v)
{
    const int i = indexOf(field);
    if (i < 0)
        return false;
    setAt(i, v);
    return true;
}

// Needs a valid index and a ds already filled by blank(), because it assigns in place and never
// lengthens the list.
void ximportbo::setAt(int i, const Value &v)
{
    const QChar t = afields.at(i).type;
    switch (t.unicode()) {
    case 'I':
        ds[i] = v.isInt() ? v : Value(v.toInt());
        break;
    // An integer stays an integer in an N column: passed through a double, whole numbers beyond
    // 2^53 would lose digits.
    case 'N':
        ds[i] = v.isInt() ? v : Value(v.toDouble());
        break;
    case 'Y':
        ds[i] = Value(v.toMoney());
        break;
    case 'C':
    case 'X':
        ds[i] = Value(v.isString() ? v.toString() : typetostr(v));
        break;
    case 'M':
        ds[i] = Value::memo(v.isString() ? v.toString() : typetostr(v));
        break;
    default:
        ds[i] = v;
    }
}

// Rebuilds ds to the length of afields, one empty value per column. A column without a type is
// treated as C, as read() does too.
void ximportbo::blank()
{
    ds.clear();
    for (const ColumnInfo &c : afields)
        ds << Value::emptyOf(c.type.isNull() ? QChar(u'C') : c.type);
}

// For table t in main with the columns id and name this gives INSERT INTO main.t ("id", "name")
// VALUES (?, ?). Since the places follow afields, ds can be bound as it stands.
QString ximportbo::insertStatement() const
{
    QString cols, places;
    for (int i = 0; i < afields.size(); ++i) {
        cols += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + afields.at(i).name + u'"';
        places += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + cschema + u'.' + ctable + QStringLiteral(" (") + cols +
           QStringLiteral(") VALUES (") + places + u')';
}

// The lines of a transfer file, decoded as its declaration says (UTF-8, else
// Windows-1252), read in blocks so that a large table never sits in memory whole.
// A line ends at CR, at LF or at CR LF.
class ximport::LineReader
{
public:
    bool open(const QString &file)
    {
        m_file.setFileName(file);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        // peek() leaves the file position alone, so the declaration's line still comes through
        // next(). Without a "?>" in this first block the file is taken as Windows-1252.
        const QByteArray head = m_file.peek(kBlock);
        const qsizetype declEnd = head.indexOf("?>");
        const bool utf8 = declEnd > 0 && head.left(declEnd).toLower().contains("utf-8");
        m_dec = utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("windows-1252");
        return true;
    }
    bool next(QString *line)
    {
        QStringView view;
        if (!next(&view))
            return false;
        *line = view.toString();
        return true;
    }
    // The line in place, valid until the next call: a record's lines are read and left.
    bool next(QStringView *line)
    {
        // Scans from m_pos for a line end and fetches another block when none is found; the scan
        // then starts again at the beginning of the unfinished line.
        for (;;) {
            for (qsizetype i = m_pos; i < m_buf.size(); ++i) {
                const QChar ch = m_buf.at(i);
                if (ch != u'\r' && ch != u'\n')
                    continue;
                // A CR at the end of a block may be the first half of CR LF.
                if (ch == u'\r' && i + 1 == m_buf.size() && !m_eof)
                    break;
                *line = QStringView(m_buf).mid(m_pos, i - m_pos);
                m_pos = i + 1;
                if (ch == u'\r' && m_pos < m_buf.size() && m_buf.at(m_pos) == u'\n')
                    ++m_pos;
                return true;
            }
            // A last line without a line end is still delivered once; the call after it returns
            // false.
            if (m_eof) {
                if (m_pos >= m_buf.size())
                    return false;
                *line = QStringView(m_buf).mid(m_pos);
                m_pos = m_buf.size();
                return true;
            }
            // Dropping the used text moves the buffer, which is why a view handed out earlier ends
            // its life at the next call.
            m_buf.remove(0, m_pos);
            m_pos = 0;
            const QByteArray block = m_file.read(kBlock);
            m_eof = block.isEmpty();
            // The one decoder is kept for the whole file, so a UTF-8 character split between two
            // blocks is put together from its halves.
            m_buf += m_dec.decode(block);
        }
    }

private:
    static constexpr qint64 kBlock = 1 << 16;
    QFile m_file;
    QStringDecoder m_dec;
    QString m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
};

ximport::ximport() = default;
ximport::~ximport() = default;

// Leaves bo, ncount and cerror as they are, so the last record and the reason of a failure can
// still be read afterwards.
void ximport::close()
{
    m_in.reset();
    m_passed = 0;
    m_open = false;
}

Session *ximport::session() const
{
    return m_env && m_env->session ? m_env->session : currentSession();
}

// Puts the bare file name in place of %1 and ends reading, so later read() calls return false at
// once. It returns false itself so that callers can pass it straight on.
bool ximport::damaged(const QString &why)
{
    cerror = why.arg(QFileInfo(m_file).fileName());
    m_open = false;
    return false;
}

bool ximport::open(const QString &cFileName, const QString &cBoName, const QString &cRoot,
                   const QString &cDataNode)
{
    // Everything from an earlier file is cleared before the first check, so a failed open leaves
    // no old record or message behind.
    ncount = 0;
    cerror.clear();
    close();
    bo = ximportbo();
    const BackupTable *t = backupTableOfBo(cBoName);
    Session *s = session();
    if (!t || !s || !s->isOpen())
        return false;
    bo.cname = t->record;
    bo.ctable = t->table;
    bo.cdsid = t->dataid;
    bo.cschema = t->system() ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    Connection &c = s->connection();
    if (!c.tableExists(bo.ctable, bo.cschema))
        return false;
    bo.afields = c.tableColumns(bo.ctable, bo.cschema);
    if (const TableDef *def = Catalogue::instance().table(bo.ctable))
        bo.ckeyfield = def->keyField;
    // The tags are built in capitals and compared exactly, so elements in lower case are not
    // recognised.
    cdatanode = cDataNode.isEmpty() ? bo.cname.toUpper() : cDataNode.toUpper();

    m_in = std::make_unique<LineReader>();
    if (!m_in->open(cFileName)) {
        m_in.reset();
        return false;
    }
    // Set before the search for the root because damaged() names this file; recordcount() opens it
    // again later.
    m_file = cFileName;
    const QString rootTag = u'<' + cRoot.toUpper() + u'>';
    m_rootEnd = QStringLiteral("</") + cRoot.toUpper() + u'>';
    QString line;
    // The trimmed line must be the tag alone: a root element with attributes, or with more on the
    // same line, does not match.
    while (m_in->next(&line)) {
        if (line.trimmed() == rootTag) {
            m_open = true;
            break;
        }
    }
    if (!m_open) {
        close();
        return damaged(QStringLiteral("Die Datei '%1' enthält nicht das Element ") + rootTag + u'.');
    }
    prompter().statusOpen(QStringLiteral("Daten importieren"), QStringLiteral("Datei ") + cFileName);
    bo.blank();
    m_upper.clear();
    m_column.clear();
    m_places.clear();
    for (const ColumnInfo &ci : bo.afields) {
        m_upper << ci.name.toUpper();
        m_column.insert(m_upper.last(), int(m_upper.size()) - 1);
    }
    m_raw.assign(size_t(bo.afields.size()), QString());
    // A copy of the blank values, taken before read() overwrites bo.ds, supplies the fields that a
    // record leaves out.
    m_empty.assign(bo.ds.begin(), bo.ds.end());
    m_seen.assign(size_t(bo.afields.size()), false);
    // The client's number and the user fields, where they hold numbers.
    auto numeric = [this](const char *f) {
        const int i = bo.indexOf(QString::fromLatin1(f));
        return i >= 0 && (bo.afields.at(i).type == u'I' || bo.afields.at(i).type == u'N') ? i : -1;
    };
    // -1 stands for a field that is missing or not numeric; read() then leaves it alone.
    m_mnr = numeric("mnr");
    m_aenuser = numeric("aenuser");
    m_anluser = numeric("anluser");
    return true;
}

// Counts the begin tags of the whole file and takes off those already passed: 10 in the file and 3
// begun give 7. Each call reads the file from start to end, so it is better asked once than per
// record.
qint64 ximport::recordcount() const
{
    if (!m_open)
        return 0;
    // A pass of its own over the file: the reader stays where it is.
    LineReader in;
    if (!in.open(m_file))
        return 0;
    const QString openTag = u'<' + cdatanode + u'>';
    qint64 n = 0;
    QString line;
    while (in.next(&line))
        if (QStringView(line).trimmed() == openTag)
            ++n;
    return qMax<qint64>(0, n - m_passed);
}

bool ximport::read()
{
    if (!m_open)
        return false;
    const QString openTag = u'<' + cdatanode + u'>';
    const QString closeTag = QStringLiteral("</") + cdatanode + u'>';
    QStringView line;
    bool found = false, ended = false;
    while (m_in->next(&line)) {
        const QStringView t = line.trimmed();
        if (t == openTag) {
            found = true;
            break;
        }
        if (t == m_rootEnd)
            ended = true;
    }
    if (!found) {
        // A file cut between two records lacks the root's end.
        if (!ended)
            return damaged(QStringLiteral("Die Datei '%1' ist unvollständig: das Element ") + m_rootEnd +
                           QStringLiteral(" fehlt."));
        // The regular end: cerror stays empty, which is how a caller tells it from a damaged file,
        // as both return false.
        m_open = false;
        return false;
    }
    // Counts a record when it begins, while ncount rises only when one is complete; recordcount()
    // relies on the former.
    ++m_passed;
    std::fill(m_seen.begin(), m_seen.end(), false);
    size_t place = 0;
    bool closed = false;
    while (m_in->next(&line)) {
        const QStringView t = line.trimmed();
        if (t == closeTag) {
            closed = true;
            break;
        }
        // Only a line that starts with a begin tag can give a field, and the loop below wants the
        // matching end tag on that same line.
        if (!t.startsWith(u'<') || t.startsWith(u"</"))
            continue;
        const qsizetype gt = t.indexOf(u'>');
        // Below 2 there is either no ">" at all or an empty name, as in "<>".
        if (gt < 2)
            continue;
        const QStringView tag = t.mid(1, gt - 1);
        // The end tag right after the text: "</" tag ">".
        qsizetype end = gt + 1;
        // Passes over end tags of other names inside the text. In "<NAME>a</B>b</NAME>" gt is 5;
        // the "</" at 7 belongs to B, the one at 12 matches, and the text is the 12 - 5 - 1 = 6
        // characters "a</B>b".
        for (;;) {
            end = t.indexOf(u"</", end);
            if (end < 0 || (t.mid(end + 2, tag.size()) == tag && end + 2 + tag.size() < t.size() &&
                            t.at(end + 2 + tag.size()) == u'>'))
                break;
            end += 2;
        }
        if (end < 0)
            continue;
        // The field of the element: the one at its place in the record before, else by its name.
        int column;
        // When the element matches the one remembered for this place, no string is built and no
        // hash is searched. A different order costs only the lookup, and the place is then
        // remembered anew.
        if (place < m_places.size() && m_places[place].first == tag) {
            column = m_places[place].second;
        } else {
            const QString name = tag.toString();
            column = m_column.value(name, -1);
            if (place < m_places.size())
                m_places[place] = {name, column};
            else
                m_places.emplace_back(name, column);
        }
        // Unknown and repeated elements take up a place too; otherwise all later elements would be
        // compared with the wrong neighbour.
        ++place;
        if (column < 0 || m_seen[size_t(column)])
            continue; // not a field of the table, or named twice: the first counts
        m_seen[size_t(column)] = true;
        // The start is looked up in the untrimmed line, whereas the length comes from the trimmed
        // one; indentation shifts both tags alike, so the length holds. The text is copied because
        // the view dies with the next line.
        m_raw[size_t(column)] = line.mid(line.indexOf(u'>') + 1, end - gt - 1).toString();
    }
    if (!closed)
        return damaged(QStringLiteral("Die Datei '%1' endet mitten im Datensatz ") + openTag + u'.');
    // Conversion waits until the record is known to be complete, so a record cut off in the middle
    // never reaches bo.ds.
    for (int i = 0; i < bo.afields.size(); ++i) {
        const QChar type = bo.afields.at(i).type.isNull() ? QChar(u'C') : bo.afields.at(i).type;
        const bool named = m_seen[size_t(i)];
        bo.ds[i] = named ? backupTextValue(m_raw[size_t(i)], type) : m_empty[size_t(i)];
        // For the numeric types a null after conversion marks a text that gave no usable value,
        // and reading stops there rather than passing on a gap.
        if (bo.ds[i].isNull() && (type == u'I' || type == u'N' || type == u'Y')) {
            damaged(QStringLiteral("Die Datei '%1' enthält im Feld ") + m_upper.at(i) +
                    QStringLiteral(" des Datensatzes ") + openTag +
                    QStringLiteral(" einen Wert außerhalb des zulässigen Bereichs."));
            // Added after damaged() has filled in the file name, so a "%1" within the field's own
            // text is not replaced. The text is cut to 40 characters.
            cerror += QStringLiteral(": ") + m_raw[size_t(i)].trimmed().left(40);
            return false;
        }
    }
    // Must follow the loop above, or the file's values would overwrite these numbers. With nmannr
    // or nusernr at 0 the file's own values stay.
    if (nmannr > 0 && m_mnr >= 0)
        bo.setAt(m_mnr, Value(nmannr));
    if (nusernr > 0) {
        for (int i : {m_aenuser, m_anluser})
            if (i >= 0)
                bo.setAt(i, Value(nusernr));
    }
    ++ncount;
    return true;
}

namespace {

// The key a map's text names: only a whole number written as the maps write their keys.
std::optional<qint64> keyOfText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Writing the number back and comparing rejects other spellings: "12" gives 12, while "012"
    // and "+12" name no key.
    if (!ok || QString::number(n) != text)
        return std::nullopt;
    return n;
}

} // namespace

// The default is returned both for a text that is no key and for a key the map lacks.
Value ximport::transformkey(const QString &cCollKey, const KeyMap &oColl, const Value &vDefaultValue)
{
    const std::optional<qint64> k = keyOfText(cCollKey);
    const auto it = k ? oColl.constFind(*k) : oColl.constEnd();
    return it == oColl.constEnd() ? vDefaultValue : Value(*it);
}

// 0 means no key: it is the answer for zero, for negative keys and for keys the map does not hold.
qint64 ximport::transformintkey(qint64 nKey, const KeyMap &oColl)
{
    if (nKey <= 0)
        return 0;
    return oColl.value(nKey, 0);
}

void ximport::removekey(const QString &cCollKey, KeyMap &oColl)
{
    if (const std::optional<qint64> k = keyOfText(cCollKey))
        oColl.remove(*k);
}

// With 12345 mapped to 77 under "ki", "ki12345" becomes "ki0000000077". A data id without a map
// leaves the reference unchanged, but a key missing from an existing map gives an empty string.
// The id is looked up with its case as written.
QString ximport::convertrefkey(const KeyMaps &oCo, const QString &cRefKey)
{
    if (cRefKey.trimmed().isEmpty())
        return QString();
    const QString id = cRefKey.left(2);
    const auto it = oCo.constFind(id);
    if (it == oCo.constEnd())
        return cRefKey;
    const qint64 n = transformintkey(cRefKey.mid(2).trimmed().toLongLong(), *it);
    return n > 0 ? id + QString::number(n).rightJustified(10, u'0') : QString();
}

bool ximport::isdataset(const QString &cSearchField, const QString &cSearchValue)
{
    Session *s = session();
    // The field name becomes part of the SQL text, so it must be a column of the table and a plain
    // identifier; the value is bound instead. A blank value is answered with false before any
    // query.
    if (!s || !s->isOpen() || bo.ctable.isEmpty() || !bo.has(cSearchField) ||
        !Catalogue::isIdentifier(cSearchField) || cSearchValue.trimmed().isEmpty())
        return false;
    const Value v = s->connection().selectValue(
        QStringLiteral("SELECT \"") + cSearchField.toLower() + QStringLiteral("\" FROM ") + bo.cschema +
            u'.' + bo.ctable + QStringLiteral(" WHERE trim(\"") + cSearchField.toLower() +
            QStringLiteral("\") = ? LIMIT 1"),
        {Value(cSearchValue.trimmed())});
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

} // namespace kita
