/*
 * Passes files and addresses to the desktop, fills the form data of a PDF and exports query rows
 * as vCard, JSON or seeder text. Small helpers escape a value by the rules of its target format,
 * and a value must go through the right one before it is put into a line. The row exports create
 * an xfileio, write it line by line and report success only after close has succeeded. The JSON
 * and seeder exports share createExport and finish, which switch on UTF-8 and show the closing
 * message; the vCard export handles its own file and messages.
 */
#include "io/fileformats.h"

#include "io/fileio.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kita {

namespace {

// Without trailing blanks and control characters.
QString rtrimControl(const QString &s)
{
    qsizetype end = s.size();
    // Both tests are needed: isSpace covers blanks, tabs and line breaks, the category covers
    // other control characters such as a trailing NUL. Leading characters stay.
    while (end > 0 && (s.at(end - 1).isSpace() || s.at(end - 1).category() == QChar::Other_Control))
        --end;
    return s.left(end);
}

// Trimming makes a column of blanks an empty text, which the vCard export relies on to leave out
// optional lines.
QString field(const QueryResult &r, int row, const char *name)
{
    return r.value(row, QString::fromLatin1(name)).toString().trimmed();
}

// A given name wins and no dialog appears; callers take an empty result as "write nothing".
QString chooseFile(const QString &file, const QString &proposed, const QString &ext, const QString &caption)
{
    if (!file.trimmed().isEmpty())
        return file.trimmed();
    return prompter().saveFile(proposed, {ext}, caption);
}

// A JSON string: quotes, backslashes and control characters escaped.
QString jsonString(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return u'"' + out + u'"';
}

// A quoted PHP text: single quotes and backslashes escaped.
QString seederString(const QString &s)
{
    QString out = s;
    // Backslashes go first; otherwise the one put before a quote would itself be doubled. The text
    // it's becomes 'it\'s'.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + out + u'\'';
}

// An FDF text value: parentheses and backslashes escaped, line breaks as \r.
QString fdfValue(const QString &s)
{
    QString out = rtrimControl(s);
    out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'(', QStringLiteral("\\("))
        .replace(u')', QStringLiteral("\\)"));
    // The pair CR LF is replaced before the single characters, so a Windows line break gives one
    // \r and not two. The inserted \r is a backslash and a letter, which the later replacements do
    // not match.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\\r")).replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'\n', QStringLiteral("\\r"));
    return out;
}

// ";" inside a component of N and ADR would start the next component.
QString vcardPart(const QString &s)
{
    return QString(s).replace(u';', u',');
}

// The UTF-8 file of a cursor export (file empty: a save dialog); false with the
// message when it cannot be made.
bool createExport(xfileio &f, QString &file, const QString &ext)
{
    // file is also an output: the name chosen in the dialog goes back to the caller, whose closing
    // message shows it.
    file = chooseFile(file, QString(), ext, QStringLiteral("Datei speichern"));
    if (file.isEmpty())
        return false;
    f.lutf8format = true;
    if (!f.create(file, true))
        return MsgErr(QStringLiteral("Datei konnte nicht angelegt werden!"));
    return true;
}

// A failed close returns false without a message, even when silent is off. n is only reported, not
// checked.
bool finish(xfileio &f, const QString &file, int n, bool silent)
{
    if (!f.close())
        return false;
    if (!silent)
        MsgInfo(QStringLiteral("Datei ") + file + QStringLiteral(" wurde erstellt!\r") + QString::number(n) +
                QStringLiteral(" Datensätze ausgegeben."));
    return true;
}

} // namespace

void ShellExec(const QString &target)
{
    if (target.trimmed().isEmpty())
        return;
    const QString t = target.trimmed();
    // Only a text with a scheme separator or a leading "mailto:" passes as it is; anything else is
    // taken for a local path and turned into a file URL.
    const bool url = t.contains(QStringLiteral("://")) || t.startsWith(QStringLiteral("mailto:"));
    appContext().openUrl(url ? t : QUrl::fromLocalFile(nativePath(t)).toString());
}

bool ShellExecExt(const QString &verb, const QString &target, const QString &params)
{
    QString t = target.trimmed();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one. A target of just two quotes becomes empty and is refused below.
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        t = t.mid(1, t.size() - 2);
    if (t.isEmpty())
        return false;
    // Tested before the parameters, so printing ignores them. Other verbs make no difference to
    // what follows.
    if (verb.trimmed().compare(QStringLiteral("print"), Qt::CaseInsensitive) == 0)
        return ShellPrint(t);
    if (params.trimmed().isEmpty()) {
        const bool url = t.contains(QStringLiteral("://")) || t.startsWith(QStringLiteral("mailto:"));
        return appContext().openUrl(url ? t : QUrl::fromLocalFile(nativePath(t)).toString());
    }
    // splitCommand keeps a part in double quotes together: -a "b c" gives the two arguments -a and
    // b c.
    return appContext().startProgram(t, QProcess::splitCommand(params));
}

bool ShellPrint(const QString &file)
{
    const QString f = file.trimmed();
    if (f.isEmpty() || !QFileInfo::exists(f))
        return false;
    // A relative name is resolved here against the current directory of this program.
    return appContext().printFile(QFileInfo(f).absoluteFilePath());
}

void mailto(const QString &address)
{
    const QString a = rtrimControl(address).trimmed();
    if (!a.isEmpty())
        ShellExec(QStringLiteral("mailto:") + a);
}

QString webPageUrl(const QString &address)
{
    const QString a = address.trimmed();
    return a.contains(QStringLiteral("://")) ? a : QStringLiteral("http://") + a;
}

void ShowWebPage(const QString &address)
{
    if (!appContext().openUrl(webPageUrl(address)))
        MsgErr(QStringLiteral("Internet-Explorer kann nicht aufgerufen werden!"));
}

void fillPDFField(QString &fdf, const QString &name, const QString &value)
{
    if (value.isEmpty())
        return;
    // Matches only the exact text of an empty field, so one that already has a value stays as it
    // is. With name ort and value Bonn, <</T(ort)/V()>> becomes <</T(ort)/V(Bonn)>>. Every
    // identical occurrence is filled.
    fdf.replace(QStringLiteral("<</T(") + name + QStringLiteral(")/V()>>"),
                QStringLiteral("<</T(") + name + QStringLiteral(")/V(") + fdfValue(value.trimmed()) +
                    QStringLiteral(")>>"));
}

bool FillPDFForm(const QString &fdfIn, const QString &area, const TagContext &ctx, QString *written)
{
    const QString fdf = nativePath(transformPath(fdfIn.trimmed()));
    // Swaps the last three characters, form.fdf to form.pdf, so the path has to end in a
    // three-letter extension.
    const QString pdf = fdf.left(fdf.size() - 3) + QStringLiteral("pdf");
    if (!QFileInfo(fdf).isFile())
        return MsgErr(QStringLiteral("Datei für Formulardaten '") + fdf +
                      QStringLiteral("' ist nicht vorhanden!"));
    if (!QFileInfo(pdf).isFile())
        return MsgErr(QStringLiteral("pdf-Datei '") + pdf + QStringLiteral("' ist nicht vorhanden!"));
    QFile in(fdf);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    if (bytes.isEmpty())
        return MsgErr(QStringLiteral("Formulardaten nicht vorhanden!"));
    // From here to statusClose there must be no early return, or the status display would stay
    // open.
    prompter().statusOpen(QStringLiteral("pdf-Formular aufbauen"), QStringLiteral("Datei wird geöffnet..."));
    // Form-data files are Latin-1 text outside their binary streams.
    const QString text = QString::fromLatin1(bytes);
    // The search runs over text while replacements go into out. Positions therefore stay valid
    // when values change the length, and an inserted value is never scanned for fields.
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(QStringLiteral("<</T("), from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QStringLiteral(">>"), start);
        if (end < 0)
            break;
        const QString entry = text.mid(start, end + 2 - start);
        // 5 is the length of "<</T(", so the name starts there. From <</T(adr_ort)/V()>> comes
        // adr_ort, which is looked up as the tag adr.ort.
        const qsizetype nameEnd = entry.indexOf(u')', 5);
        const QString name = nameEnd < 0 ? QString() : entry.mid(5, nameEnd - 5);
        // Advanced before the check for a name; otherwise the continue would find the same
        // nameless entry forever.
        from = end + 2;
        if (name.isEmpty())
            continue;
        const QString value = getTag(QString(name).replace(u'_', u'.'), area, ctx);
        if (!value.isEmpty())
            out.replace(entry, QStringLiteral("<</T(") + name + QStringLiteral(")/V(") + fdfValue(value) +
                                   QStringLiteral(")>>"));
        else if (entry.contains(QStringLiteral("/V(.)>>")))
            out.replace(entry, QStringLiteral("<</T(") + name + QStringLiteral(")/V()>>"));
    }
    // Drops the four characters of ".fdf": form.fdf leads to form-1.fdf, and the source file stays
    // untouched for the next filling.
    const QString target = fdf.left(fdf.size() - 4) + QStringLiteral("-1.fdf");
    QFile o(target);
    const QByteArray data = out.toLatin1();
    // flush forces buffered data out while its result can still be checked, so a full disk counts
    // as a failure.
    const bool ok =
        o.open(QIODevice::WriteOnly | QIODevice::Truncate) && o.write(data) == data.size() && o.flush();
    o.close();
    prompter().statusClose();
    if (!ok)
        return MsgErr(QStringLiteral("Datei konnte nicht angelegt werden!"));
    if (written)
        *written = target;
    // ShellExec reports nothing back, so true means that the file was written, not that it was
    // opened.
    ShellExec(target);
    return true;
}

int createVCards(const QueryResult &rows, const QString &fileIn)
{
    const QString docs = validatePath(appContext().path(Folder::Doc));
    const QString file = chooseFile(fileIn, nativePath(docs + QStringLiteral("adressen.vcf")),
                                    QStringLiteral("vcf"), QStringLiteral("vCard-Datei erstellen"));
    if (file.isEmpty())
        return -1;
    xfileio f;
    if (!f.create(file, true)) {
        MsgErr(QStringLiteral("Datei konnte nicht angelegt werden!"));
        return -1;
    }
    for (int i = 0; i < rows.size(); ++i) {
        auto line = [&](const QString &text) { f.write(text); };
        auto optional = [&](const char *head, const QString &value) {
            if (!value.isEmpty())
                line(QString::fromLatin1(head) + value);
        };
        line(QStringLiteral("BEGIN:VCARD"));
        line(QStringLiteral("VERSION:2.1"));
        // The order of N is family name, given name, additional names, prefix. The double
        // semicolon leaves the additional names empty so that the form of address and title land
        // in the prefix.
        line(QStringLiteral("N:") + vcardPart(field(rows, i, "name")) + u';' +
             vcardPart(field(rows, i, "vorname")) + QStringLiteral(";;") +
             vcardPart(cwc(Value(field(rows, i, "anrede")), Value(field(rows, i, "adrtitel")))));
        line(QStringLiteral("FN:") + formatName(Value(field(rows, i, "adrtitel")),
                                                Value(field(rows, i, "vorname")),
                                                Value(field(rows, i, "name"))));
        optional("ORG:", cwc(Value(field(rows, i, "einrichtng")), Value(field(rows, i, "einrichtn2"))));
        optional("TEL;WORK;VOICE:", field(rows, i, "telefon"));
        // telnum carries two numbers separated by "|": the first is written as the home number,
        // the second as the mobile one.
        const QString telnum = field(rows, i, "telnum");
        optional("TEL;HOME;VOICE:", GetParam(telnum, 1, QStringLiteral("|")).trimmed());
        optional("TEL;CELL;VOICE:", GetParam(telnum, 2, QStringLiteral("|")).trimmed());
        optional("TEL;WORK;FAX:", field(rows, i, "fax"));
        // ADR has seven components by position: post box, extension, street, town, region, postal
        // code, country. The empty ones need their semicolons, or the street would be read as the
        // post box. The line is written even when all are empty.
        line(QStringLiteral("ADR;WORK:;;") + vcardPart(field(rows, i, "strasse")) + u';' +
             vcardPart(field(rows, i, "wohnort")) + QStringLiteral(";;") + vcardPart(field(rows, i, "plz")) +
             u';' + vcardPart(field(rows, i, "lkz")));
        const QDate birth = rows.value(i, QStringLiteral("gebdatum")).toDate();
        if (birth.isValid())
            line(QStringLiteral("BDAY:") + birth.toString(QStringLiteral("yyyyMMdd")));
        optional("EMAIL;PREF;INTERNET:", rtrimControl(field(rows, i, "email")));
        line(QStringLiteral("END:VCARD"));
    }
    if (!f.close())
        return -1;
    MsgInfo(QString::number(rows.size()) + QStringLiteral(" Adressen in die vCard-Datei\r\r") + file +
            QStringLiteral("\r\rexportiert."));
    // No rows still produce a file and give 0, which callers must tell apart from the -1 of a
    // failure or a cancelled dialog.
    return rows.size();
}

bool cursorToJSON(const QueryResult &cursor, const QString &fileIn, bool silent)
{
    QString file = fileIn;
    xfileio f;
    if (!createExport(f, file, QStringLiteral("json")))
        return false;
    f.write(QStringLiteral("{"));
    f.write(QStringLiteral("\t\"data\": ["));
    if (cursor.rows.isEmpty())
        f.write(QString());
    for (int r = 0; r < cursor.size(); ++r) {
        QStringList pairs;
        // Every value becomes a quoted JSON string, numbers included, because jsonString always
        // adds the quotes.
        for (int c = 0; c < cursor.columns.size(); ++c)
            pairs << jsonString(cursor.columns.at(c).name.trimmed().toLower()) + QStringLiteral(": ") +
                         jsonString(typetoJSONstr(cursor.rows.at(r).value(c)));
        // JSON allows no comma after the last element: of three rows, only the first two get one.
        f.write(QStringLiteral("\t\t{") + pairs.join(QStringLiteral(", ")) + u'}' +
                (r + 1 < cursor.size() ? QStringLiteral(",") : QString()));
    }
    f.write(QStringLiteral("\t]"));
    f.write(QStringLiteral("}"));
    return finish(f, file, cursor.size(), silent);
}

bool cursorToSeeder(const QueryResult &cursor, const QString &alias, const QString &fileIn, bool silent)
{
    QString file = fileIn;
    xfileio f;
    if (!createExport(f, file, QStringLiteral("txt")))
        return false;
    f.write(QStringLiteral("public function run()"));
    f.write(QStringLiteral("{"));
    // Each row gets its own insert statement; without rows the function run() is written with an
    // empty body.
    for (int r = 0; r < cursor.size(); ++r) {
        f.write(QStringLiteral("\tDB::table(") + seederString(alias) + QStringLiteral(")->insert(["));
        for (int c = 0; c < cursor.columns.size(); ++c)
            f.write(QStringLiteral("\t\t") + seederString(cursor.columns.at(c).name.trimmed().toLower()) +
                    QStringLiteral(" => ") + seederString(typetoJSONstr(cursor.rows.at(r).value(c))) +
                    (c + 1 < cursor.columns.size() ? QStringLiteral(",") : QString()));
        f.write(QStringLiteral("\t]);"));
    }
    f.write(QStringLiteral("}"));
    return finish(f, file, cursor.size(), silent);
}

} // namespace kita
