/*
 * Files documents in the archive folder and its table, and mails an archived file again. Entries
 * hold paths relative to the archive root, so folder() has to be put in front before a file is
 * opened. getfilename turns a name pattern into such a relative path and has getarchivepath create
 * the folders on the way; addfilebymailer stores the entry, and resend reads one back, sends its
 * file and adds a new entry for the new mail.
 */
#include "correspondence/archive.h"

#include "data/bo.h"
#include "data/bofactory.h"
#include "io/smtpmailer.h"
#include "reports/mailer.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

struct ArchivType
{
    const char *typ, *word, *folder;
};
constexpr ArchivType kTypes[] = {{"R", "Rechnung", "Rechnungen"},
                                 {"B", "Bescheid", "Bescheide"},
                                 {"V", "Vertrag", "Vertraege"},
                                 {"M", "Mitteilung", "Mitteilungen"}};

// Ignores case and surrounding blanks, so " v" finds "V". The result points into the constant
// table and is null for an unknown type, which the two callers turn into their general words.
const ArchivType *typeOf(const QString &typ)
{
    for (const ArchivType &t : kTypes)
        if (typ.trimmed().toUpper() == QLatin1String(t.typ))
            return &t;
    return nullptr;
}

// The result can be null when the catalogue yields no object, so each caller tests it before use.
std::unique_ptr<xbo> archivBo()
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("av"));
    if (bo)
        bo->cautokeymode = QStringLiteral("Md");
    return bo;
}

} // namespace

QString getArchivTypeBez(const QString &typ)
{
    const ArchivType *t = typeOf(typ);
    return t ? QString::fromLatin1(t->word) : QStringLiteral("Datei");
}

QString getArchivTypeOrdner(const QString &typ)
{
    const ArchivType *t = typeOf(typ);
    return t ? QString::fromLatin1(t->folder) : QStringLiteral("Dateien");
}

// Empty when no archive folder is configured. Callers append relative paths without adding a
// separator, so the result has to end with one.
QString xarchiv::folder()
{
    const QString f = appContext().path(Folder::DocArchive).trimmed();
    return f.isEmpty() ? QString() : nativePath(validatePath(transformPath(f)));
}

// Returns the path relative to the root, not the absolute one: "2024/Briefe" gives "2024\Briefe\",
// with the closing backslash that getfilename relies on. The root itself must already exist and is
// never created here. An empty string stands for failure, and also results when no folder part
// remains.
QString xarchiv::getarchivepath(const QString &relativePath)
{
    const QString root = folder();
    if (root.isEmpty()) {
        MsgErr(QStringLiteral("Das Archivverzeichnis ist nicht definiert!"));
        return QString();
    }
    if (!QFileInfo(root).isDir()) {
        MsgErr(QStringLiteral("Das Archivverzeichnis '") + root + QStringLiteral("' existiert nicht!"));
        return QString();
    }
    // The whole path is searched for ".." before the first folder is made, so a refused path
    // leaves nothing behind on disk and cannot climb out of the root.
    const QStringList parts = QString(relativePath).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.trimmed() == u"..") {
            MsgErr(QStringLiteral("Der Archivpfad '") + relativePath + QStringLiteral("' ist ungültig!"));
            return QString();
        }
    QString relative;
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty() || part == u".")
            continue;
        relative += part + u'\\';
        const QString absolute = nativePath(root + relative);
        // mkdir creates a single level, hence the loop that grows the path part by part and makes
        // each missing parent before its child.
        if (!QFileInfo(absolute).isDir() && !QDir().mkdir(absolute)) {
            MsgErr(QStringLiteral("Das Archivverzeichnis '") + absolute +
                   QStringLiteral("' kann nicht angelegt werden!"));
            return QString();
        }
    }
    return relative;
}

QString xarchiv::getfilename(const QString &pattern, bool onlyFileName, const ExprScope &row)
{
    if (pattern.trimmed().isEmpty())
        return QString();
    // Slashes are replaced after the fields are filled in, so one still present in a filled value
    // also separates folders.
    const QString name = fillFileNamePattern(pattern.trimmed(), row).replace(u'/', u'\\');
    const qsizetype cut = name.lastIndexOf(u'\\');
    const QString file = name.mid(cut + 1).trimmed();
    // This answer comes before getarchivepath, so asking for the bare name neither creates folders
    // nor needs an archive root.
    if (onlyFileName)
        return file;
    // An archive path needs both a folder and a file name: "Briefe\a.pdf" passes, "a.pdf" alone
    // yields an empty string.
    if (cut < 0 || file.isEmpty())
        return QString();
    const QString path = getarchivepath(name.left(cut));
    return path.isEmpty() ? QString() : path + file;
}

bool xarchiv::addfilebymailer(const ArchivedDocument &doc)
{
    std::unique_ptr<xbo> bo = archivBo();
    if (!bo || !bo->new_())
        return false;
    Record &ds = bo->ds;
    // A number of 0 in the document means none given; the archive object's own child or address
    // number then takes its place.
    ds.set(QStringLiteral("kindnr"), Value(doc.kindnr ? doc.kindnr : nkindnr));
    ds.set(QStringLiteral("adrnr"), Value(doc.adrnr ? doc.adrnr : nadrnr));
    ds.set(QStringLiteral("typ"), Value(doc.typ.left(1)));
    ds.set(QStringLiteral("betreff"), Value(doc.betreff.left(80)));
    ds.set(QStringLiteral("datei"), Value(doc.datei.left(120)));
    if (doc.mailed) {
        ds.set(QStringLiteral("email"), Value(doc.email.left(80)));
        ds.set(QStringLiteral("medium"), Value(QStringLiteral("M")));
        ds.set(QStringLiteral("textformat"), Value(QStringLiteral("H")));
        ds.set(QStringLiteral("text"), Value(doc.text));
    } else {
        ds.set(QStringLiteral("medium"), Value(QStringLiteral("P")));
    }
    return bo->write();
}

bool xarchiv::resend(qint64 avnr, const QString &address)
{
    std::unique_ptr<xbo> bo = archivBo();
    if (!bo || avnr <= 0 || !bo->read(Value(avnr)))
        return MsgInfo(QStringLiteral("Eintrag konnte nicht ermittelt werden!"));
    const Record shown = bo->ds;
    const QString stored = shown.value(QStringLiteral("datei")).toString().trimmed();
    if (stored.isEmpty())
        return MsgInfo(QStringLiteral("Keine Datei angegeben!"));
    const QString file = nativePath(folder() + stored);
    // The root is tested as well, because with an empty one the stored relative path would be
    // looked up in the current directory.
    if (folder().isEmpty() || !QFileInfo(file).isFile())
        return MsgInfo(QStringLiteral("Die Datei '") + stored +
                       QStringLiteral("' konnte im Archiv nicht gefunden werden!"));
    xemaileralt sender;
    if (!sender.setconnectionparams())
        return false;
    const QString to = address.trimmed();
    if (!sender.sendmail(to, QString(), shown.value(QStringLiteral("betreff")).toString().trimmed(),
                         shown.value(QStringLiteral("text")).toString(), file))
        return MsgInfo(QStringLiteral("E-Mail-Versand an '") + to + QStringLiteral("' fehlgeschlagen."));
    // The new entry follows only after a successful send, so a failed mail leaves no trace in the
    // table. The old entry stays unchanged.
    std::unique_ptr<xbo> copy = archivBo();
    if (copy && copy->new_()) {
        // Columns are copied by name rather than as a whole record, so whatever else new_ prepared
        // is kept. The address is left out because it is the new recipient's, shortened for the
        // column only after the mail went to the full one.
        for (const char *column :
             {"kindnr", "adrnr", "typ", "medium", "betreff", "datei", "textformat", "text"})
            copy->ds.set(QString::fromLatin1(column), shown.value(QString::fromLatin1(column)));
        copy->ds.set(QStringLiteral("email"), Value(to.left(80)));
        copy->write();
    }
    MsgInfo(QStringLiteral("E-Mail wurde an '") + to + QStringLiteral("' versandt."));
    return true;
}

} // namespace kita
