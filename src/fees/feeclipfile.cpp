/*
 * Writes records below a root element into an XML file in the temp folder and reads them back into
 * business objects. A writer gets the path from feeclipboardfile, calls beginfeeclipboard, writes
 * its records itself and finishes with endfeeclipboard. A reader passes each text from
 * feeclipboardrecords to fillfromfeeclipboard. Both sides must use the same file name and root.
 */
#include "fees/feeclipfile.h"

#include "data/bo.h"
#include "data/dataenv.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita::detail {

QString feeclipboardfile(const QString &name)
{
    return appContext().folder(u't') + name;
}

bool beginfeeclipboard(xfilexml &f, const QString &file, const QString &root)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!f.create(file, QString(), true)) {
        MsgErr(QStringLiteral("Ablagedatei kann nicht erzeugt werden!"));
        return false;
    }
    f.write(u'<' + root + u'>');
    return true;
}

void endfeeclipboard(xfilexml &f, const QString &file, const QString &root, int n, const QString &plural)
{
    f.write(QStringLiteral("</") + root + u'>');
    const bool closed = f.close();
    // Without records the closed file is removed, so a later reader finds no stale or empty one;
    // the result of the close does not matter then.
    if (n == 0) {
        QFile::remove(file);
        MsgInfo(QStringLiteral("Es konnten keine ") + plural + QStringLiteral(" ermittelt werden!"));
        return;
    }
    if (!closed) {
        MsgErr(QStringLiteral("Ablagedatei kann nicht erzeugt werden!"));
        return;
    }
    MsgInfo(QStringLiteral("Die Daten von ") + QString::number(n) + u' ' + plural +
            QStringLiteral(" wurden in die Ablage übernommen!"));
}

QList<QPair<QString, QString>> feeclipboardrecords(const QString &file, const QString &root)
{
    QList<QPair<QString, QString>> records;
    xfilexml f;
    if (!QFileInfo::exists(file) || !f.opentoread(file, true))
        return records;
    // The first empty text ends the reading.
    if (f.openroot(root))
        for (QString text = f.readnode(); !text.isEmpty(); text = f.readnode())
            records.append({f.cnodename, text});
    f.close();
    return records;
}

bool fillfromfeeclipboard(xbo &bo, const QString &element)
{
    if (element.trimmed().isEmpty() || !bo.init())
        return false;
    bo.blankdataset();
    bo.emptyds(bo.ds);
    if (!bo.xmltods(element))
        return false;
    // Client and users are set after xmltods, so that values brought from another client are
    // overwritten.
    const DataEnv env = bo.dataEnv();
    bo.ds.set(QStringLiteral("mnr"), Value(env.clientNumber));
    for (const char *f : {"anluser", "aenuser"})
        if (bo.ds.has(QString::fromLatin1(f)))
            bo.ds.set(QString::fromLatin1(f), Value(env.userNumber));
    return true;
}

} // namespace kita::detail
