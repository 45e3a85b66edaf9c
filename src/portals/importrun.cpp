#include "portals/importrun.h"

#include "io/importxls.h"
#include "portals/portalbase.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

// ---------------------------------------------------------------- files

boportalfileimport::boportalfileimport(boportalbase *p) : boportalimport(p) {}

QString boportalfileimport::nodatatext() const
{
    return QStringLiteral("Es stehen keine Daten zum Import bereit!");
}

QString boportalfileimport::unreadtext() const
{
    return QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!");
}

bool boportalfileimport::initimportverzeichnisse()
{
    cimportsourcepath = portal->getpath();
    cimportdestpath = cimportsourcepath.isEmpty() ? QString() : portal->getpath(QStringLiteral("import"));
    return !cimportsourcepath.isEmpty() && !cimportdestpath.isEmpty();
}

QString boportalfileimport::sourcefile(const QString &file) const
{
    // Only a bare name of the source folder: a name with a folder part or a dot name
    // must not reach another folder.
    const QString name = file.trimmed();
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return QString();
    return QDir(cimportsourcepath).filePath(name);
}

bool boportalfileimport::movefile(const QString &file)
{
    if (file.trimmed().isEmpty())
        return true;
    const QString from = sourcefile(file);
    if (!from.isEmpty() && !cimportdestpath.isEmpty() &&
        moveFile(from, QDir(cimportdestpath).filePath(file.trimmed())))
        return true;
    portal->addlogline(QStringLiteral("Die Datei ") + file.toHtmlEscaped() +
                           QStringLiteral(" konnte nicht in den Ordner \"import\" verschoben werden."),
                       Value(3));
    return false;
}

bool boportalfileimport::import()
{
    afiles.clear();
    nfiles = 0;
    if (!initimportverzeichnisse() || !getimportdata() || afiles.isEmpty()) {
        addlog(QStringLiteral("<p>") + nodatatext() + QStringLiteral("</p>"));
        return false;
    }
    nfiles = int(afiles.size());
    bool any = false;
    for (const QString &file : std::as_const(afiles)) {
        cimportfilename = file;
        if (!openimportfile())
            continue;
        readinframe();
        closeimportfile();
        if (fileprocessed()) {
            any = true;
            movefile(file);
        } else {
            addlog(QStringLiteral("<p>") + unreadtext() + QStringLiteral("</p>"));
        }
        if (lcancel)
            break;
    }
    return any;
}

// ---------------------------------------------------------------- CSV

boportalcsvimport::boportalcsvimport(const QString &keycolumn, boportalbase *p)
    : boportalfileimport(p), ckeycolumn(keycolumn)
{
}

bool boportalcsvimport::openimportfile()
{
    closeimportfile();
    m_headerfound = false;
    const QString path = sourcefile(cimportfilename);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    QString sep = csep;
    m_rows = splitCsv(decodeCsv(f.readAll(), false), sep);
    csep = sep;
    const QString key = importcell::key(ckeycolumn);
    for (qsizetype i = 0; i < m_rows.size() && m_header < 0; ++i) {
        for (const QString &name : m_rows.at(i))
            if (importcell::key(name) == key)
                m_header = i;
    }
    if (m_header >= 0) {
        const QStringList &names = m_rows.at(m_header);
        for (int i = 0; i < names.size(); ++i) {
            const QString k = importcell::key(names.at(i));
            if (!k.isEmpty() && !m_columns.contains(k))
                m_columns.insert(k, i);
        }
        m_next = m_header + 1;
    }
    m_headerfound = m_header >= 0;
    return true;
}

void boportalcsvimport::closeimportfile()
{
    m_rows.clear();
    m_columns.clear();
    m_set.clear();
    m_header = -1;
    m_next = 0;
}

bool boportalcsvimport::readimportdata()
{
    if (m_header < 0)
        return false;
    if (lfileline)
        portal->addlogline(QStringLiteral("Datei ") + cimportfilename.toHtmlEscaped() +
                           QStringLiteral(" verarbeitet."));
    return boportalimport::readimportdata();
}

bool boportalcsvimport::nextimportset(QString &raw)
{
    while (m_header >= 0 && m_next < m_rows.size()) {
        m_set = m_rows.at(m_next++);
        // An empty line (or one of separators only) is no set.
        bool empty = true;
        for (const QString &v : std::as_const(m_set))
            empty = empty && v.trimmed().isEmpty();
        if (empty)
            continue;
        raw = m_set.join(csep);
        return true;
    }
    m_set.clear();
    return false;
}

bool boportalcsvimport::hasfield(const QString &name) const
{
    return m_columns.contains(importcell::key(name));
}

QString boportalcsvimport::field(const QString &name) const
{
    const auto it = m_columns.constFind(importcell::key(name));
    return it == m_columns.constEnd() ? QString() : m_set.value(*it).trimmed();
}

QDate boportalcsvimport::datefield(const QString &name) const
{
    const QString v = field(name);
    const QDate d = importcell::date('s', v);
    if (d.isValid())
        return d;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = iso.match(v);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                        : QDate();
}

double boportalcsvimport::numfield(const QString &name) const
{
    QString v = field(name);
    if (!v.contains(u','))
        v.replace(u'.', u',');
    return importcell::number('s', v);
}

} // namespace kita
