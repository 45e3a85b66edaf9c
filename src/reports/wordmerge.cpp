/*
 * Fills word processor documents with the rows of a database cursor, in two ways. Serial letters,
 * for Word or OpenOffice, gather the values of all rows into one table and merge it once into a
 * single output file. Word forms are filled row by row, giving one output file per row. Both ways
 * load the rows from the current session, evaluate tags between InitSpecialTags and
 * ReleaseSpecialTags, write the result to the temporary folder, and then either open it in the
 * desktop's program or print and delete it.
 */
#include "reports/wordmerge.h"

#include "data/pdef.h"
#include "data/session.h"
#include "io/officemerge.h"
#include "reports/hooks.h"
#include "reports/rowscope.h"
#include "reports/rowtags.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace kita {

namespace {

QString wordsb(const QString &key)
{
    return crtosp(GetPDef(QStringLiteral("wordsb_") + key, QStringLiteral("wsb"))).trimmed();
}

// The first source that yields text wins: the caller's list, then the setting for aswid, then the
// one for the area, then the one for "ad". With given empty, aswid "X1" and area " AD ", the keys
// tried are "wordsb_X1" and then "wordsb_ad": the area is lowercased, aswid keeps its case.
QList<MergeField> fieldList(const QString &aswid, const QString &area, const QString &given)
{
    QString list = crtosp(given).trimmed();
    if (list.isEmpty() && !aswid.trimmed().isEmpty())
        list = wordsb(aswid.trimmed());
    if (list.isEmpty())
        list = wordsb(area.trimmed().toLower());
    if (list.isEmpty())
        list = wordsb(QStringLiteral("ad"));
    return parseMergeFieldList(list);
}

QString documentsFolder()
{
    return appContext().folder(u'w');
}

// The main document: a name with "?" is chosen in a dialog (in the folder before the last
// separator, else in the documents folder); a name without a folder lies in the documents
// folder. "" when the choice was cancelled or the file is missing (said so).
QString mainDocument(const QString &name, const QStringList &extensions)
{
    QString file = name.trimmed();
    // The later of the two separators counts, and -1 means there is none. For "C:\x\?.docx" cut is
    // 4, so the dialog starts in "C:\x" and the part after the separator is dropped.
    const qsizetype cut = qMax(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/'));
    if (file.contains(u'?')) {
        const QString folder = cut < 0 ? documentsFolder() : transformPath(file.left(cut));
        file = prompter().openFile(folder, extensions, QStringLiteral("Öffnen"));
        if (file.isEmpty())
            return QString();
    } else if (cut < 0) {
        file = QDir(documentsFolder()).filePath(file);
    } else {
        file = transformPath(file);
    }
    // A file picked in the dialog passes through this check as well.
    if (!QFileInfo(file).isFile()) {
        MsgInfo(QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" wurde nicht gefunden!"));
        return QString();
    }
    return file;
}

// A file of the temporary folder for one merge: "ws" and six letters or digits.
QString mergeFile(const QString &prefix, const QString &mainDocument)
{
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString name = prefix;
    for (int i = 0; i < 6; ++i)
        name += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));
    // Only the last suffix counts and it is lowercased: "Brief.DOTX" with prefix "ws" gives "ws",
    // six random characters and ".docx". Suffixes other than the template ones are kept, so "doc"
    // stays "doc".
    QString ext = QFileInfo(mainDocument).suffix().toLower();
    // A letter made from a template is a document.
    if (ext == u"dotx" || ext == u"dotm")
        ext = QStringLiteral("docx");
    else if (ext == u"ott")
        ext = QStringLiteral("odt");
    return QDir(appContext().folder(u't')).filePath(name + u'.' + ext);
}

// A blank cursor name means "trcursor". False comes back without a message when there is no open
// session or the load fails, and the callers then simply stop.
bool loadRows(const QString &cursorName, CursorRows &rows)
{
    Session *s = currentSession();
    const QString name = cursorName.trimmed().isEmpty() ? QStringLiteral("trcursor") : cursorName.trimmed();
    return s && s->isOpen() && rows.load(s->connection(), name);
}

// The desktop's program for the document: the word processor.
void openWithProgram(const QString &file)
{
    appContext().openUrl(QUrl::fromLocalFile(file).toString());
}

// False also when no printer hook is installed, so nothing is printed in that case.
bool printFile(const QString &file)
{
    if (!reportsHooks().documentPrinter)
        return false;
    return reportsHooks().documentPrinter(file);
}

void serialLetter(bool open, const QString &aswid, const QString &area, const QString &form, bool preview,
                  const QString &cursorName, const QString &given)
{
    // The fields are settled first, so a missing definition is reported before the user is asked
    // to choose a document.
    const QList<MergeField> fields = fieldList(aswid, area, given);
    if (fields.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Felder für Serienbrieferstellung definiert!"));
        return;
    }
    // Our documents are the open formats of both word processors.
    const QStringList extensions = open ? QStringList{QStringLiteral("ODT"), QStringLiteral("OTT")}
                                        : QStringList{QStringLiteral("DOCX"), QStringLiteral("DOCM"),
                                                      QStringLiteral("DOTX"), QStringLiteral("DOC")};
    const QString main = mainDocument(form, extensions);
    if (main.isEmpty())
        return;
    CursorRows rows;
    if (!loadRows(cursorName, rows))
        return;
    prompter().statusOpen(open ? QStringLiteral("OpenOffice-Serienbrief erstellen")
                               : QStringLiteral("WinWord-Serienbrief erstellen"),
                          QStringLiteral("Datenquelle für Serienbrief wird aufgebaut..."));
    // Names and values are matched by position: each row below must add its values in the same
    // order as the fields, one per field.
    MergeData data;
    for (const MergeField &f : fields)
        data.names << f.name;
    const RowTagContext ctx(rows);
    InitSpecialTags();
    // The loop moves rows.current itself, and the special tags are prepared anew for each row
    // before its tags are read. An empty cursor leaves data.rows empty, and the merge is still
    // called with the names alone.
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        prepareSpecialTags(area);
        QStringList values;
        for (const MergeField &f : fields)
            values << getTag(f.expr, area, ctx);
        data.rows << values;
    }
    // The tags can be released before the merge because data already holds finished strings.
    ReleaseSpecialTags();
    const QString out = mergeFile(QStringLiteral("ws"), main);
    QString error;
    if (!OfficeMerge::mergeSerialLetter(main, data, out, &error)) {
        prompter().statusClose();
        MsgErr(error);
        return;
    }
    // OpenOffice letters take this branch whatever preview says, so only Word letters are ever
    // printed here. The output file stays, as the program opened on it still needs it.
    if (open || preview) {
        // The user goes on with the letters in the word processor.
        prompter().statusClose();
        openWithProgram(out);
        return;
    }
    prompter().statusText(QStringLiteral("Serienbrief wird gedruckt..."));
    printFile(out);
    // The letters hold personal data: once printed, the file goes.
    QFile::remove(out);
    prompter().statusClose();
}

} // namespace

void CreateWordSerienbrief(const QString &cAswID, const QString &cBereich, const QString &cForm,
                           bool lPreview, const QString &cCursor, const QString &cFields)
{
    serialLetter(false, cAswID, cBereich, cForm, lPreview, cCursor, cFields);
}

// lPreview makes no difference here, since these letters are opened in either case.
void CreateOOSerienbrief(const QString &cAswID, const QString &cBereich, const QString &cForm, bool lPreview,
                         const QString &cCursor, const QString &cFields)
{
    serialLetter(true, cAswID, cBereich, cForm, lPreview, cCursor, cFields);
}

void CreateWordFormular(const QString &cBereich, const QString &cWordDoc, bool lPreview)
{
    const QString file = transformPath(cWordDoc.trimmed());
    if (!QFileInfo(file).isFile()) {
        MsgErr(QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" wurde nicht gefunden!"));
        return;
    }
    QString error;
    const QStringList names = OfficeMerge::formFieldNames(file, &error);
    // An empty list can mean a failure or a document without form fields, so the error text is
    // tested first.
    if (!error.isEmpty()) {
        MsgErr(error);
        return;
    }
    if (names.isEmpty()) {
        // Nothing to fill: shown as it is, never printed.
        if (lPreview)
            openWithProgram(file);
        return;
    }
    CursorRows rows;
    // The empty name selects the default cursor "trcursor"; this function offers its caller no
    // other.
    if (!loadRows(QString(), rows))
        return;
    prompter().statusOpen(QStringLiteral("WinWord-Formular ausgeben"),
                          QStringLiteral("Formulare werden gefüllt..."));
    const RowTagContext ctx(rows);
    InitSpecialTags();
    int printed = 0;
    // Inside this loop a stop must be a break, not a return, so that the special tags are released
    // and the status window is closed below.
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        prepareSpecialTags(cBereich);
        const QString out = mergeFile(QStringLiteral("wf"), file);
        const bool filled = OfficeMerge::fillFormFields(
            file,
            [&](const QString &name) { return getTag(QString(name).replace(u'_', u'.'), cBereich, ctx); },
            out, &error);
        if (!filled) {
            MsgErr(error);
            break;
        }
        // A preview shows the form of the first row only and leaves its file in place for the
        // program that opens it.
        if (lPreview) {
            openWithProgram(out);
            break;
        }
        // The counter rises only when the hook reports success, so the status shows forms printed,
        // not rows handled.
        if (printFile(out))
            prompter().statusText(QString::number(++printed) + QStringLiteral(" Formulare gedruckt"));
        QFile::remove(out);
    }
    ReleaseSpecialTags();
    prompter().statusClose();
}

} // namespace kita
