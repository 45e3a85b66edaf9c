/*
 * Feeds CSV files to the imports: the whole file is decoded and split on opening, the first record
 * becomes a map from column name to place, and each readFields call moves on to the record that
 * the field reads then refer to. Values are converted by importcell as text cells, so they come
 * out as a spreadsheet's text would. Before that, initImportVerzeichnisse sets the folders and
 * getImportDateien lists the files of the source folder.
 */
#include "io/importcsv.h"

#include "app/settings.h"
#include "io/importxls.h"
#include "io/iosettings.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

bool xImportCSV::openDocument(const QString &file)
{
    closeDocument();
    cimpfile = file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    const QString text = decodeCsv(f.readAll(), ofile.lutf8format);
    m_open = true;
    // An empty csep leaves the choice to splitCsv; the separator it settled on goes back into
    // csep, which readFields joins with.
    QString sep = csep;
    ofile.lines = splitCsv(text, sep);
    csep = sep;
    ofile.next = 0;
    return true;
}

bool xImportCSV::initFieldNames(const QString &keyField)
{
    m_fields.clear();
    // Raised even when no header can be read, so that DeclaredSheet drops the places it kept for
    // the old names.
    ++m_fieldsGeneration;
    if (!m_open)
        return false;
    // Rewinding and reading the header leaves the reader at the first data record, ready for
    // readFields.
    ofile.seekToBeginn();
    QStringList names;
    if (!ofile.read(names))
        return false;
    for (int i = 0; i < names.size(); ++i) {
        const QString k = importcell::key(names.at(i));
        // Places count from 1, since 0 means a missing column; a repeated name keeps its first
        // place.
        if (!k.isEmpty() && !m_fields.contains(k))
            m_fields.insert(k, i + 1);
    }
    return m_fields.contains(importcell::key(keyField));
}

bool xImportCSV::readFields()
{
    m_record.clear();
    cset.clear();
    if (!ofile.read(m_record))
        return false;
    // The record as one line, for imports that recognise an unchanged record by it.
    cset = m_record.join(csep);
    return true;
}

QString xImportCSV::getField(int column) const
{
    // A record shorter than the header reads as empty in the columns it lacks, as does column 0.
    return column >= 1 && column <= m_record.size() ? m_record.at(column - 1).trimmed() : QString();
}

QString xImportCSV::getField(const QString &name) const
{
    return getField(getFieldIdx(name));
}

double xImportCSV::getNumField(const QString &name) const
{
    return numberAt(getFieldIdx(name));
}

QDate xImportCSV::getDateField(const QString &name) const
{
    return dateAt(getFieldIdx(name));
}

double xImportCSV::numberAt(int column) const
{
    return importcell::number('s', getField(column));
}

QDate xImportCSV::dateAt(int column) const
{
    return importcell::date('s', getField(column));
}

int xImportCSV::getFieldIdx(const QString &name) const
{
    return m_fields.value(importcell::key(name), 0);
}

void xImportCSV::closeDocument()
{
    m_open = false;
    ofile.lines.clear();
    ofile.next = 0;
    m_record.clear();
}

bool xImportCSV::initImportVerzeichnisse()
{
    const IniProfile &ini = appContext().ini(IniScope::System);
    const QString section = QStringLiteral("Import") + cimpverfahren;
    const QString source = IniRows(ini).text(ioSettingDefs().quellpfad.in(section), QString()).trimmed();
    const QString dest = IniRows(ini).text(ioSettingDefs().zielpfad.in(section), QString()).trimmed();
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        MsgErr(QStringLiteral("Der Quellpfad für den Datenimport ist nicht korrekt!"));
        return false;
    }
    if (dest.isEmpty() || !QFileInfo(dest).isDir()) {
        MsgErr(QStringLiteral("Der Zielpfad für den Datenimport ist nicht korrekt!"));
        return false;
    }
    auto closed = [](QString p) {
        p = QDir::toNativeSeparators(p);
        return p.endsWith(QDir::separator()) ? p : p + QDir::separator();
    };
    cimpsourcepath = closed(source);
    const QString day = appContext().today().toString(QStringLiteral("yyyyMMdd"));
    // With the target D:\Ziel, 5 March 2024 gives D:\Ziel\20240305, which is created if need be.
    const QString dated = closed(dest) + day;
    if (!QDir().mkpath(dated)) {
        MsgErr(QStringLiteral("Der Zielpfad für den Datenimport ist nicht korrekt!"));
        return false;
    }
    cimpdestpath = closed(dated);
    return true;
}

bool xImportCSV::getImportDateien()
{
    const QStringList patterns{cfileextpattern.isEmpty() ? QStringLiteral("*.csv") : cfileextpattern};
    // The names as the folder has them: on Linux an upper-cased name opens no file.
    afiles = QDir(QDir::fromNativeSeparators(cimpsourcepath)).entryList(patterns, QDir::Files, QDir::Name);
    nfilecount = int(afiles.size());
    return nfilecount > 0;
}

} // namespace kita
