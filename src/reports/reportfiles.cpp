#include "reports/reportfiles.h"

#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

void upReport(const QString &path, bool noConfirm, const QString &ext)
{
    const QString start = path.isEmpty() ? appContext().folder(u'r') : path;
    const QString folder = prompter().chooseFolder(QStringLiteral("Berichte aktualisieren"), start);
    if (folder.isEmpty())
        return;
    static const QStringList kept = {QStringLiteral("orientation"), QStringLiteral("paperlength"),
                                     QStringLiteral("paperwidth"), QStringLiteral("papersize"),
                                     QStringLiteral("color")};
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (!name.endsWith(ext, Qt::CaseInsensitive))
            continue;
        QString companion = name;
        for (qsizetype i = companion.size() - ext.size(); i < companion.size(); ++i)
            if (companion.at(i).toLower() == u'x')
                companion[i] = companion.at(i) == u'X' ? u'T' : u't';
        QFile f(dir.filePath(companion));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString settings = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        QStringList keep;
        bool foreign = false;
        for (const QString &line : settings.split(QStringLiteral("\r\n"))) {
            if (line.trimmed().isEmpty())
                continue;
            bool ok = false;
            for (const QString &k : kept)
                ok = ok || line.startsWith(k, Qt::CaseInsensitive);
            if (ok)
                keep << line;
            else
                foreign = true;
        }
        if (!foreign)
            continue;
        if (!noConfirm && !MsgYesNo(dir.filePath(name) + QStringLiteral("\r\n\r\n") + settings))
            continue;
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(keep.join(QStringLiteral("\r\n")).toUtf8());
    }
}

void upLabel()
{
    upReport(QString(), false, QStringLiteral("lbx"));
}

double mm2rep(double mm)
{
    return mm * 393.75;
}

} // namespace kita
