/*
 * Copies one fee type with its amount sets from the database into a text file with XML content in
 * the client's fee folder. The operator number and folder name come from the client's row in
 * sysman, read anew on each call of active or folder. From them folder builds a path under the
 * system folder, filename adds the fee type's name, and syncbeitragsart writes there through a
 * temporary file that takes the final name only once it is closed. Without an operator, a folder
 * name or a system folder the path is empty, and syncbeitragsart returns false before it touches
 * the disk.
 */
#include "fees/beitragsmappe.h"

#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/feetypebos.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// A name typed by a user as one harmless path segment: letters, digits, blanks, "-"
// and "_" stay, everything else (separators, dots, drive colons) becomes "_".
QString segment(const QString &name)
{
    // Characters are replaced one for one: "U3/ganz.tags" becomes "U3_ganz_tags", and ".." becomes
    // "__", which no longer climbs a directory. A blank name gives an empty segment, which folder
    // and syncbeitragsart refuse.
    QString s = name.trimmed();
    for (QChar &c : s)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_')
            c = u'_';
    return s;
}

struct Owner
{
    qint64 traegernr = 0;
    QString mappe;
};

// A missing connection, table or row, or a failed query, leaves the number at 0 and the name
// empty, which the callers take as no folder kept.
Owner owner()
{
    Owner o;
    const QString table = QStringLiteral("sysman");
    Connection *c = tableConnection(table);
    if (!c || !tablePresent(table))
        return o;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT traegernr, beitrmappe FROM ") + tableRef(table) +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(appContext().clientNumber())}, r) ||
        r.isEmpty())
        return o;
    o.traegernr = r.value(0, QStringLiteral("traegernr")).toInt();
    o.mappe = r.value(0, QStringLiteral("beitrmappe")).toString().trimmed();
    return o;
}

} // namespace

bool xBeitragsMappe::active()
{
    const Owner o = owner();
    return o.traegernr > 0 && !o.mappe.isEmpty();
}

QString xBeitragsMappe::folder()
{
    const Owner o = owner();
    Session *s = currentSession();
    const QString name = segment(o.mappe);
    if (o.traegernr <= 0 || name.isEmpty() || !s || s->systemFolder().isEmpty())
        return QString();
    return QDir(s->systemFolder())
               .filePath(QStringLiteral("Beitragsmappen/") + QString::number(o.traegernr) + u'/' + name) +
           u'/';
}

QString xBeitragsMappe::filename(const QString &folder, const QString &bez)
{
    return folder + segment(bez) + QStringLiteral(".txt");
}

bool xBeitragsMappe::syncbeitragsart(qint64 bartnr)
{
    const QString dir = folder();
    boBeitrart fee;
    if (dir.isEmpty() || bartnr <= 0 || !fee.read(Value(bartnr)))
        return false;
    const QString bez = fee.ds.value(QStringLiteral("bez")).toString().trimmed();
    // A blank name would otherwise end up as a file called just ".txt".
    if (segment(bez).isEmpty())
        return false;
    const QString file = filename(dir, bez);
    // The temporary file lies beside the target, so the last step is a plain rename. QFile::rename
    // does not overwrite, which is why the old file is removed just before it.
    const QString part = file + QStringLiteral(".neu");
    // Unread, the amount sets would leave the folder a fee type without them; the folder's file
    // stays as it is, and the reader told the failure.
    QueryResult sets;
    if (readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), QStringLiteral("a.idnr"),
                     QStringLiteral("a.bartnr = ?"), {Value(bartnr)}, QStringLiteral("a.idnr"),
                     sets) == ReadOutcome::Failed)
        return false;
    xfilexml f;
    if (!QDir().mkpath(dir) || !f.create(part, QString(), true))
        return MsgErr(QStringLiteral("Die Beitragsart kann nicht in die Beitragsmappe übernommen werden!"));
    f.write(QStringLiteral("<DATABARTEN>"));
    fee.cname = QStringLiteral("BEITRAGSART");
    f.write(fee.dstoxml());
    boBartbetr set;
    set.cname = QStringLiteral("BEITRAGSSATZ");
    for (const auto &row : sets.rows)
        if (set.read(row.at(0)))
            f.write(set.dstoxml());
    f.write(QStringLiteral("</DATABARTEN>"));
    // The folder's file is replaced only by a complete one.
    if (!f.close() || (QFile::exists(file) && !QFile::remove(file)) || !QFile::rename(part, file)) {
        QFile::remove(part);
        return MsgErr(QStringLiteral("Die Beitragsart kann nicht in die Beitragsmappe übernommen werden!"));
    }
    return true;
}

} // namespace kita
