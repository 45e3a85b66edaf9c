#include "io/ximport.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "io/backupxml.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kita {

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
    const QChar t = afields.at(i).type;
    switch (t.unicode()) {
    case 'I':
        ds[i] = Value(v.toInt());
        break;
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
    return true;
}

void ximportbo::blank()
{
    ds.clear();
    for (const ColumnInfo &c : afields)
        ds << Value::emptyOf(c.type.isNull() ? QChar(u'C') : c.type);
}

ximport::ximport() = default;
ximport::~ximport() = default;

void ximport::close()
{
    m_lines.clear();
    m_pos = 0;
    m_open = false;
}

bool ximport::nextLine(QString *line)
{
    if (m_pos >= m_lines.size())
        return false;
    *line = m_lines.at(m_pos++);
    return true;
}

bool ximport::open(const QString &cFileName, const QString &cBoName, const QString &cRoot,
                   const QString &cDataNode)
{
    ncount = 0;
    close();
    bo = ximportbo();
    const BackupTable *t = backupTableOfBo(cBoName);
    Session *s = currentSession();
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
    cdatanode = cDataNode.isEmpty() ? bo.cname.toUpper() : cDataNode.toUpper();

    QFile f(cFileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const int declEnd = int(bytes.indexOf("?>"));
    const QByteArray decl = declEnd > 0 ? bytes.left(declEnd).toLower() : QByteArray();
    QString text;
    if (decl.contains("utf-8")) {
        text = QString::fromUtf8(bytes);
    } else {
        QStringDecoder dec("windows-1252");
        text = dec.decode(bytes);
    }
    // A line ends at CR, at LF or at CR LF.
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r' || ch == u'\n') {
            m_lines << text.mid(start, i - start);
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        m_lines << text.mid(start);

    const QString rootTag = u'<' + cRoot.toUpper() + u'>';
    QString line;
    while (nextLine(&line)) {
        if (line.trimmed() == rootTag) {
            m_open = true;
            break;
        }
    }
    if (!m_open) {
        close();
        return false;
    }
    prompter().statusOpen(QStringLiteral("Daten importieren"), QStringLiteral("Datei ") + cFileName);
    bo.blank();
    return true;
}

bool ximport::read()
{
    if (!m_open)
        return false;
    const QString openTag = u'<' + cdatanode + u'>';
    const QString closeTag = QStringLiteral("</") + cdatanode + u'>';
    QString line;
    bool found = false;
    while (nextLine(&line)) {
        if (line.trimmed() == openTag) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    arawfields.clear();
    bool closed = false;
    while (nextLine(&line)) {
        const QString t = line.trimmed();
        if (t == closeTag) {
            closed = true;
            break;
        }
        if (!t.startsWith(u'<') || t.startsWith(QStringLiteral("</")))
            continue;
        const int gt = int(t.indexOf(u'>'));
        if (gt < 2)
            continue;
        const QString tag = t.mid(1, gt - 1);
        const int end = int(t.indexOf(QStringLiteral("</") + tag + u'>', gt + 1));
        if (end < 0 || arawfields.contains(tag))
            continue;
        arawfields.insert(tag, line.mid(line.indexOf(u'>') + 1, end - gt - 1));
    }
    if (!closed)
        return false;
    for (int i = 0; i < bo.afields.size(); ++i) {
        const ColumnInfo &c = bo.afields.at(i);
        const QChar type = c.type.isNull() ? QChar(u'C') : c.type;
        const auto it = arawfields.constFind(c.name.toUpper());
        bo.ds[i] = it == arawfields.constEnd() ? Value::emptyOf(type) : backupTextValue(*it, type);
    }
    if (nmannr > 0 && (bo.type(QStringLiteral("mnr")) == u'I' || bo.type(QStringLiteral("mnr")) == u'N'))
        bo.set(QStringLiteral("mnr"), Value(nmannr));
    if (nusernr > 0) {
        for (const char *f : {"aenuser", "anluser"}) {
            const QChar t = bo.type(QString::fromLatin1(f));
            if (t == u'I' || t == u'N')
                bo.set(QString::fromLatin1(f), Value(nusernr));
        }
    }
    ++ncount;
    return true;
}

Value ximport::transformkey(const QString &cCollKey, const KeyMap &oColl, const Value &vDefaultValue)
{
    const auto it = oColl.constFind(cCollKey);
    return it == oColl.constEnd() ? vDefaultValue : Value(*it);
}

qint64 ximport::transformintkey(qint64 nKey, const KeyMap &oColl)
{
    if (nKey <= 0)
        return 0;
    return oColl.value(QString::number(nKey), 0);
}

void ximport::removekey(const QString &cCollKey, KeyMap &oColl)
{
    oColl.remove(cCollKey);
}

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
    Session *s = currentSession();
    if (!s || !s->isOpen() || bo.ctable.isEmpty() || !bo.has(cSearchField) ||
        !Catalogue::isIdentifier(cSearchField) || cSearchValue.trimmed().isEmpty())
        return false;
    const Value v = s->connection().selectValue(QStringLiteral("SELECT \"") + cSearchField.toLower() +
                                                    QStringLiteral("\" FROM ") + bo.cschema + u'.' + bo.ctable +
                                                    QStringLiteral(" WHERE trim(\"") + cSearchField.toLower() +
                                                    QStringLiteral("\") = ? LIMIT 1"),
                                                {Value(cSearchValue.trimmed())});
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

} // namespace kita
