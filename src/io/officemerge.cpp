/*
 * Fills word-processor documents by unpacking the zip archive into memory, changing the XML tree
 * of the main text part and packing all parts again in their old order. A serial letter clones the
 * body's content once per row in a detached holder, merges the row's values there and moves the
 * result into the body; a form letter changes only the result runs of its text fields. Blanks are
 * disguised before parsing and restored after writing, so parseXml and restoreSpaces belong
 * together. The rest finds LibreOffice and runs it as a separate process for printing and for PDF.
 */
#include "io/officemerge.h"

#include "io/officezip.h"
#include "util/escape.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <zip.h>

namespace kita {

namespace {

using ZipEntry = OfficePart;

// Returns false so that a caller can store the message and leave in one statement; a null error
// pointer simply drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool readZip(const QString &file, QList<ZipEntry> &entries, QString *error)
{
    OfficeArchive archive(file);
    if (!archive.isOpen())
        return fail(error,
                    QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" kann nicht gelesen werden!"));
    // The archive reports an excessive size only through its error text, so that text is compared
    // with the one tooLarge() builds for the same file. Any other failure is reported as damage.
    if (!archive.readAll(entries))
        return fail(error,
                    archive.error() == OfficeArchive::tooLarge(file)
                        ? archive.error()
                        : QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" ist beschädigt!"));
    return true;
}

// Entries in their order; "mimetype" of an OpenDocument must stay first and stored.
bool writeZip(const QString &file, const QList<ZipEntry> &entries, QString *error)
{
    // An earlier file of this name is removed up front, so it does not survive a later failure to
    // write.
    QFile::remove(file);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return fail(error,
                    QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!"));
    bool ok = true;
    for (const ZipEntry &e : entries) {
        // The last argument 0 leaves the buffer with the caller: libzip makes no copy and reads
        // the bytes only in zip_close. The entries must therefore stay alive and unchanged until
        // then.
        zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t idx =
            src ? zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it has
            // to be freed here.
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        if (e.name == u"mimetype")
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    if (!ok) {
        zip_discard(za);
        return fail(error,
                    QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!"));
    }
    // A failed zip_close leaves the handle open, which is why it still has to be discarded.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return fail(error,
                    QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht geschrieben werden!"));
    }
    return true;
}

enum class Format { Unknown, Word, Open };

// Goes by the last suffix alone, in either case: "Brief.v2.DOCX" is Word, "Brief.doc" is Unknown.
// The content is not looked at.
Format formatOf(const QString &file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"docx" || ext == u"docm" || ext == u"dotx" || ext == u"dotm")
        return Format::Word;
    if (ext == u"odt" || ext == u"ott")
        return Format::Open;
    return Format::Unknown;
}

// Finds descendants at any depth, not just children, and leaves out root itself. The node list of
// QDom is live and would shift while nodes are being removed, so callers get a fixed copy in
// document order that they can loop over while changing the tree.
QList<QDomElement> elements(const QDomNode &root, const QString &tag)
{
    QList<QDomElement> out;
    const QDomNodeList l = root.toElement().isNull() ? root.toDocument().elementsByTagName(tag)
                                                     : root.toElement().elementsByTagName(tag);
    for (int i = 0; i < l.size(); ++i)
        out << l.at(i).toElement();
    return out;
}

QDomElement firstChild(const QDomElement &e, const QString &tag)
{
    return e.firstChildElement(tag);
}

// The field name of a Word field instruction " MERGEFIELD  Name \* MERGEFORMAT ".
QString mergeFieldName(const QString &instr)
{
    // The example above becomes the parts "MERGEFIELD", "Name", "\*" and "MERGEFORMAT", of which
    // the second is the result. Other instructions such as "PAGE" give an empty name, which tells
    // mergeWord to leave the field alone.
    QStringList parts = instr.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.at(0).compare(u"MERGEFIELD", Qt::CaseInsensitive) != 0)
        return QString();
    QString name = parts.at(1);
    // The size test keeps a lone quotation mark from being taken for both the opening and the
    // closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// ---- Word

// A run with the value as text, line breaks and TABs as Word's own marks; the
// formatting of the run it replaces is kept.
QDomElement wordRun(QDomDocument &doc, const QString &value, const QDomElement &like)
{
    QDomElement r = doc.createElement(QStringLiteral("w:r"));
    const QDomElement rpr = like.isNull() ? QDomElement() : firstChild(like, QStringLiteral("w:rPr"));
    // The formatting is cloned because appending the node itself would take it out of the old run.
    // It goes in first, as Word expects w:rPr ahead of the run's content.
    if (!rpr.isNull())
        r.appendChild(rpr.cloneNode(true));
    QString v = xmlText(value);
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // The value "A, TAB, B, newline, C" becomes w:t A, w:tab, w:t B, w:br, w:t C. Marks are placed
    // before every piece except the first, so empty lines and cells still yield their breaks
    // although they get no w:t. An empty value leaves a run without text.
    const QStringList lines = v.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            r.appendChild(doc.createElement(QStringLiteral("w:br")));
        const QStringList cells = lines.at(i).split(u'\t');
        for (int j = 0; j < cells.size(); ++j) {
            if (j)
                r.appendChild(doc.createElement(QStringLiteral("w:tab")));
            if (cells.at(j).isEmpty())
                continue;
            QDomElement t = doc.createElement(QStringLiteral("w:t"));
            // Without this attribute Word would drop blanks at the start and end of the text.
            t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            t.appendChild(doc.createTextNode(cells.at(j)));
            r.appendChild(t);
        }
    }
    return r;
}

QString fldCharType(const QDomElement &run)
{
    const QDomElement fc = firstChild(run, QStringLiteral("w:fldChar"));
    return fc.isNull() ? QString() : fc.attribute(QStringLiteral("w:fldCharType"));
}

// A complex field of one paragraph: its runs from "begin" to "end".
struct WordField
{
    QList<QDomElement> runs;
    // Stays -1 when the field has no such run. The index counts in runs, where the runs of nested
    // fields are included.
    int separate = -1; // index of the "separate" run
    QString instr;
    QString formName; // a text form field's name
};

QList<WordField> wordFields(const QDomElement &root)
{
    QList<WordField> out;
    for (const QDomElement &p : elements(root, QStringLiteral("w:p"))) {
        // Counts how deeply fields are nested. Only the outermost field is collected, and one
        // still open at the end of its paragraph is not added to the result.
        int depth = 0;
        WordField f;
        for (const QDomElement &r : elements(p, QStringLiteral("w:r"))) {
            const QString type = fldCharType(r);
            if (type == u"begin") {
                // A nested "begin" only raises the depth; starting afresh there would lose the
                // outer field's runs gathered so far.
                if (depth++ == 0) {
                    f = WordField();
                    // Looking for a child of a null element gives a null element again, so a field
                    // without form data passes through this chain and keeps an empty formName.
                    const QDomElement ff =
                        firstChild(firstChild(r, QStringLiteral("w:fldChar")), QStringLiteral("w:ffData"));
                    const QDomElement name = firstChild(ff, QStringLiteral("w:name"));
                    if (!name.isNull())
                        f.formName = name.attribute(QStringLiteral("w:val"));
                }
            }
            // Runs outside a field are skipped here, a stray "end" included, so the depth cannot
            // fall below zero.
            if (depth == 0)
                continue;
            f.runs << r;
            // Runs of nested fields are kept, so that they go when the outer field is replaced,
            // but their instruction and their "separate" must not be mistaken for those of the
            // outer field.
            if (depth == 1) {
                // Word may spread one instruction over several runs, for example " MERGE" and
                // "FIELD Ort ", so the pieces are joined before anyone reads them.
                for (const QDomElement &it : elements(r, QStringLiteral("w:instrText")))
                    f.instr += it.text();
                if (type == u"separate")
                    f.separate = int(f.runs.size()) - 1;
            }
            if (type == u"end" && --depth == 0)
                out << f;
        }
    }
    return out;
}

bool isFormText(const WordField &f)
{
    return f.instr.simplified().startsWith(QStringLiteral("FORMTEXT"), Qt::CaseInsensitive);
}

// Replaces every merge field below root by the value of its column.
void mergeWord(QDomDocument &doc, const QDomElement &root, const QHash<QString, QString> &values)
{
    auto valueOf = [&](const QString &name) { return values.value(name.toLower()); };
    const QList<WordField> fields = wordFields(root);
    const QList<QDomElement> simple = elements(root, QStringLiteral("w:fldSimple"));
    for (const WordField &f : fields) {
        const QString name = mergeFieldName(f.instr);
        if (name.isEmpty())
            continue;
        // The formatting comes from the first result run. With the runs begin, instruction,
        // separate, result, end the index of separate is 2 and run 3 is used; a field without a
        // separate run lends the formatting of its first run.
        const QDomElement like =
            f.separate >= 0 && f.separate + 1 < f.runs.size() ? f.runs.at(f.separate + 1) : f.runs.first();
        const QDomElement run = wordRun(doc, valueOf(name), like);
        // The new run goes in while the first old run still marks the place; after the removal
        // there would be nothing to insert before. Each run is removed through its own parent,
        // since the runs of a field need not share one.
        f.runs.first().parentNode().insertBefore(run, f.runs.first());
        for (const QDomElement &r : f.runs)
            r.parentNode().removeChild(r);
    }
    // The short form holds the instruction in an attribute and its result runs as children, so
    // replacing the one element removes the whole field.
    for (const QDomElement &s : simple) {
        const QString name = mergeFieldName(s.attribute(QStringLiteral("w:instr")));
        if (name.isEmpty())
            continue;
        const QDomElement run = wordRun(doc, valueOf(name), firstChild(s, QStringLiteral("w:r")));
        s.parentNode().replaceChild(run, s);
    }
}

QDomElement wordBody(const QDomDocument &doc)
{
    return doc.documentElement().firstChildElement(QStringLiteral("w:body"));
}

// ---- OpenOffice

void appendOpenText(QDomDocument &doc, QDomNode parent, const QDomNode &before, const QString &value)
{
    // Splits the value as wordRun does, but puts the pieces straight into the parent. Each is
    // inserted before the same node, so they end up in reading order to its left. They stand where
    // the field stood and take on the formatting around it, so no style is copied.
    QString v = xmlText(value);
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = v.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            parent.insertBefore(doc.createElement(QStringLiteral("text:line-break")), before);
        const QStringList cells = lines.at(i).split(u'\t');
        for (int j = 0; j < cells.size(); ++j) {
            if (j)
                parent.insertBefore(doc.createElement(QStringLiteral("text:tab")), before);
            if (!cells.at(j).isEmpty())
                parent.insertBefore(doc.createTextNode(cells.at(j)), before);
        }
    }
}

void mergeOpen(QDomDocument &doc, const QDomElement &root, const QHash<QString, QString> &values)
{
    for (const QDomElement &f : elements(root, QStringLiteral("text:database-display"))) {
        const QString name = f.attribute(QStringLiteral("text:column-name"));
        QDomNode parent = f.parentNode();
        // The field is the marker for the insertion and can go only afterwards; its old display
        // text goes with it.
        appendOpenText(doc, parent, f, values.value(name.toLower()));
        parent.removeChild(f);
    }
}

// Joins the style defined in addOpenPageBreakStyle to the paragraphs that mergeSerialLetterImpl
// puts between the copies, so both must use this name.
const QString kPageBreakStyle = QStringLiteral("KitaSeitenumbruch");

// Names what is repeated, while the Word branch names what is not. Elements outside this list,
// such as the declarations of sequences at the start of the text, thus stay in the document once.
bool isOpenContent(const QDomElement &e)
{
    static const QStringList kinds = {QStringLiteral("text:p"),       QStringLiteral("text:h"),
                                      QStringLiteral("text:list"),    QStringLiteral("table:table"),
                                      QStringLiteral("text:section"), QStringLiteral("draw:frame")};
    return kinds.contains(e.tagName());
}

void addOpenPageBreakStyle(QDomDocument &doc)
{
    QDomElement root = doc.documentElement();
    QDomElement styles = root.firstChildElement(QStringLiteral("office:automatic-styles"));
    // The section for automatic styles can be absent; OpenDocument wants it ahead of the body,
    // hence the insertion before office:body.
    if (styles.isNull()) {
        styles = doc.createElement(QStringLiteral("office:automatic-styles"));
        root.insertBefore(styles, root.firstChildElement(QStringLiteral("office:body")));
    }
    QDomElement s = doc.createElement(QStringLiteral("style:style"));
    s.setAttribute(QStringLiteral("style:name"), kPageBreakStyle);
    s.setAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    QDomElement pp = doc.createElement(QStringLiteral("style:paragraph-properties"));
    pp.setAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
    s.appendChild(pp);
    styles.appendChild(s);
    // The new style uses the prefixes fo and style. They are declared only where the root lacks
    // them, because an undeclared prefix would make the part invalid for readers that process
    // namespaces.
    if (!root.hasAttribute(QStringLiteral("xmlns:fo")))
        root.setAttribute(QStringLiteral("xmlns:fo"),
                          QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"));
    if (!root.hasAttribute(QStringLiteral("xmlns:style")))
        root.setAttribute(QStringLiteral("xmlns:style"),
                          QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"));
}

// Keys are trimmed and in lower case, matching the lookups in mergeWord and mergeOpen. With the
// names "Name" and "Ort" and a row holding only "A", the result is name = "A" and ort = "".
// Surplus values are ignored, and of two equal names the later one wins.
QHash<QString, QString> rowValues(const MergeData &data, int row)
{
    QHash<QString, QString> v;
    const QStringList &r = data.rows.at(row);
    for (int i = 0; i < data.names.size(); ++i)
        v.insert(data.names.at(i).trimmed().toLower(), i < r.size() ? r.at(i) : QString());
    return v;
}

// Copies of the body's content, one per row, with the separator made by pageBreak
// before every copy after the first; what isContent rejects stays once.
void repeatBody(QDomDocument &doc, QDomElement body, const MergeData &data,
                const std::function<bool(const QDomElement &)> &isContent,
                const std::function<QDomElement()> &pageBreak,
                const std::function<void(const QDomElement &, const QHash<QString, QString> &)> &merge)
{
    QList<QDomElement> content;
    for (QDomElement e = body.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (isContent(e))
            content << e;
    // The anchor is the node behind the last piece of content, in Word usually the closing
    // w:sectPr. The copies go in front of it, so it remains last. It is null when the content
    // reaches the end of the body.
    QDomNode anchor = content.isEmpty() ? QDomNode() : content.last().nextSibling();
    for (int row = 0; row < data.rows.size(); ++row) {
        // The holder is not part of the tree, so merge sees this copy alone and cannot touch the
        // originals or the copies already placed. The element itself never reaches the output,
        // only its children do.
        QDomElement holder = doc.createElement(QStringLiteral("holder"));
        if (row)
            holder.appendChild(pageBreak());
        for (const QDomElement &e : content)
            holder.appendChild(e.cloneNode(true));
        merge(holder, rowValues(data, row));
        // QDom puts a node "before null" first, not last.
        while (!holder.firstChild().isNull()) {
            if (anchor.isNull())
                body.appendChild(holder.firstChild());
            else
                body.insertBefore(holder.firstChild(), anchor);
        }
    }
    // The originals are the pattern for every copy and so are removed last. Three rows give three
    // copies and two page breaks; no rows at all leave a body without content.
    for (const QDomElement &e : content)
        body.removeChild(e);
}

// QDom drops text made of white space only, such as the blank of a Word run or the
// blank between two OpenOffice fields. Such text is carried through the document in
// characters of the private use area and given back when it is written.
constexpr char16_t kSpaceBase = 0xE000;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArray protectSpaces(const QByteArray &xml)
{
    QByteArray out;
    out.reserve(xml.size());
    qsizetype i = 0;
    while (i < xml.size()) {
        // Each pass copies up to the end of one tag and then looks at the white space right behind
        // it.
        const qsizetype close = xml.indexOf('>', i);
        if (close < 0) {
            out += xml.mid(i);
            break;
        }
        out += xml.mid(i, close + 1 - i);
        qsizetype j = close + 1;
        while (j < xml.size() && isXmlSpace(xml.at(j)))
            ++j;
        // Not after the declaration, a comment or a document type: there white space
        // stands outside the elements.
        const qsizetype open = xml.lastIndexOf('<', close);
        const bool markup =
            open >= 0 && open + 1 < xml.size() && (xml.at(open + 1) == '?' || xml.at(open + 1) == '!');
        // Only white space that reaches from one tag to the next is disguised. In "<w:t> </w:t>"
        // the blank 0x20 becomes U+E020, whereas in "<w:t> Ort</w:t>" it stays, since QDom keeps
        // text that has other characters in it.
        if (!markup && j > close + 1 && j < xml.size() && xml.at(j) == '<') {
            for (qsizetype k = close + 1; k < j; ++k)
                out += QString(QChar(char16_t(kSpaceBase + uchar(xml.at(k))))).toUtf8();
        } else {
            out += xml.mid(close + 1, j - close - 1);
        }
        i = j;
    }
    return out;
}

QByteArray restoreSpaces(const QByteArray &xml)
{
    QByteArray out = xml;
    // Works on the UTF-8 bytes, where U+E020 is EE 80 A0. Such a sequence cannot begin inside
    // another character, so a replacement on byte level hits whole characters only.
    for (const char c : {' ', '\t', '\n', '\r'})
        out.replace(QString(QChar(char16_t(kSpaceBase + uchar(c)))).toUtf8(), QByteArray(1, c));
    return out;
}

bool parseXml(const QByteArray &xml, QDomDocument &doc, const QString &file, QString *error)
{
    // The bounds are tested on the raw bytes, before a tree is built from them.
    if (!xmlWithinBounds(xml))
        return fail(error, OfficeArchive::tooLarge(file));
    // Parsed without namespace processing, so tag and attribute names keep their prefix and are
    // compared literally, as in "w:p" or "text:p".
    if (!doc.setContent(protectSpaces(xml)))
        return fail(error, QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" ist beschädigt!"));
    return true;
}

// The pointer leads into the caller's list, so new data set through it is what writeZip later
// writes. It holds only as long as the list is not added to or reordered.
ZipEntry *entry(QList<ZipEntry> &entries, const QString &name)
{
    for (ZipEntry &e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// False for a missing part, so that its absence is not reported as excessive size.
bool beyondBounds(const ZipEntry *e)
{
    return e && !xmlWithinBounds(e->data);
}

// The cheap tests on the path and the suffix come before the archive is read. The entries are
// filled only when both have passed.
bool checkInput(const QString &file, Format &format, QList<ZipEntry> &entries, QString *error)
{
    if (!QFileInfo::exists(file))
        return fail(error,
                    QStringLiteral("Dokumentdatei ") + file + QStringLiteral(" wurde nicht gefunden!"));
    format = formatOf(file);
    if (format == Format::Unknown)
        return fail(error, QStringLiteral("Dokumentdatei ") + file +
                               QStringLiteral(" ist kein Textdokument (docx oder odt)!"));
    return readZip(file, entries, error);
}

} // namespace

QList<MergeField> parseMergeFieldList(const QString &list)
{
    QString text = list;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    QList<MergeField> out;
    for (const QString &item : text.split(u';')) {
        const QString it = item.trimmed();
        if (it.isEmpty())
            continue;
        // Only the first bar divides, so "A|b|c" has the expression "b|c". "Ort|" falls back to
        // the expression "Ort", and "|x" is dropped because it has no name.
        const qsizetype bar = it.indexOf(u'|');
        MergeField f;
        f.name = (bar < 0 ? it : it.left(bar)).trimmed();
        f.expr = bar < 0 ? f.name : it.mid(bar + 1).trimmed();
        if (f.expr.isEmpty())
            f.expr = f.name;
        if (!f.name.isEmpty())
            out << f;
    }
    return out;
}

namespace {

bool mergeSerialLetterImpl(const QString &mainDocument, const MergeData &data, const QString &outFile,
                           QString *error)
{
    Format format;
    QList<ZipEntry> entries;
    if (!checkInput(mainDocument, format, entries, error))
        return false;
    // Only the part with the main text is merged. All others, such as Word's headers and footers,
    // pass through unchanged.
    const QString part =
        format == Format::Word ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
    ZipEntry *e = entry(entries, part);
    QDomDocument doc;
    // fail() overwrites the message parseXml has set, so the size is tested again here to keep the
    // two causes apart.
    if (!e || !parseXml(e->data, doc, mainDocument, error))
        return fail(error, beyondBounds(e) ? OfficeArchive::tooLarge(mainDocument)
                                           : QStringLiteral("Dokumentdatei ") + mainDocument +
                                                 QStringLiteral(" ist beschädigt!"));
    if (format == Format::Word) {
        QDomElement body = wordBody(doc);
        // The body's own w:sectPr holds the page layout of the last section and must stay single
        // and at the end, so it is not repeated.
        repeatBody(
            doc, body, data, [](const QDomElement &c) { return c.tagName() != u"w:sectPr"; },
            [&doc] {
                // The break is a paragraph of its own holding a single run, since the body takes
                // no bare run.
                QDomElement p = doc.createElement(QStringLiteral("w:p"));
                QDomElement r = doc.createElement(QStringLiteral("w:r"));
                QDomElement br = doc.createElement(QStringLiteral("w:br"));
                br.setAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
                r.appendChild(br);
                p.appendChild(r);
                return p;
            },
            [&doc](const QDomElement &root, const QHash<QString, QString> &v) { mergeWord(doc, root, v); });
    } else {
        addOpenPageBreakStyle(doc);
        QDomElement text = doc.documentElement()
                               .firstChildElement(QStringLiteral("office:body"))
                               .firstChildElement(QStringLiteral("office:text"));
        repeatBody(
            doc, text, data, isOpenContent,
            [&doc] {
                // An empty paragraph is enough here: its style carries the break before it.
                QDomElement p = doc.createElement(QStringLiteral("text:p"));
                p.setAttribute(QStringLiteral("text:style-name"), kPageBreakStyle);
                return p;
            },
            [&doc](const QDomElement &root, const QHash<QString, QString> &v) { mergeOpen(doc, root, v); });
    }
    // The indent -1 makes QDom add no white space of its own, which would otherwise show up as
    // text between runs. The blanks are given back only now, when no parser will read the bytes
    // again.
    e->data = restoreSpaces(doc.toByteArray(-1));
    return writeZip(outFile, entries, error);
}

bool fillFormFieldsImpl(const QString &document, const std::function<QString(const QString &)> &value,
                        const QString &outFile, QString *error)
{
    Format format;
    QList<ZipEntry> entries;
    if (!checkInput(document, format, entries, error))
        return false;
    // An OpenDocument leaves the pointer null and so ends in the message that this is no Word
    // form.
    ZipEntry *e = format == Format::Word ? entry(entries, QStringLiteral("word/document.xml")) : nullptr;
    QDomDocument doc;
    if (!e || !parseXml(e->data, doc, document, error))
        return fail(error, beyondBounds(e) ? OfficeArchive::tooLarge(document)
                                           : QStringLiteral("Dokumentdatei ") + document +
                                                 QStringLiteral(" ist kein Word-Formular!"));
    for (const WordField &f : wordFields(wordBody(doc))) {
        // Without a "separate" run there is no marked place for a result, so such a field is
        // passed over, as are check boxes and other kinds of field.
        if (!isFormText(f) || f.formName.isEmpty() || f.separate < 0)
            continue;
        // The field stays a form field; only its result runs change.
        const QDomElement like =
            f.separate + 1 < f.runs.size() - 1 ? f.runs.at(f.separate + 1) : f.runs.first();
        const QDomElement run = wordRun(doc, value(f.formName), like);
        // The new run goes in ahead of the "end" run, then the old result between separate and end
        // is removed, in the example run 3 alone. Begin, instruction, separate and end stay, so
        // the field can be filled again.
        f.runs.last().parentNode().insertBefore(run, f.runs.last());
        for (int i = f.separate + 1; i < f.runs.size() - 1; ++i)
            f.runs.at(i).parentNode().removeChild(f.runs.at(i));
    }
    e->data = restoreSpaces(doc.toByteArray(-1));
    return writeZip(outFile, entries, error);
}

QStringList formFieldNamesImpl(const QString &document, QString *error)
{
    Format format;
    QList<ZipEntry> entries;
    QStringList out;
    if (!checkInput(document, format, entries, error))
        return out;
    ZipEntry *e = format == Format::Word ? entry(entries, QStringLiteral("word/document.xml")) : nullptr;
    QDomDocument doc;
    if (!e || !parseXml(e->data, doc, document, error))
        return out;
    // A name used by several fields appears once for each of them.
    for (const WordField &f : wordFields(wordBody(doc)))
        if (isFormText(f) && !f.formName.isEmpty())
            out << f.formName;
    return out;
}

} // namespace

// Memory that the bounds did not foresee ends the merge with a message, not the program.
bool OfficeMerge::mergeSerialLetter(const QString &mainDocument, const MergeData &data,
                                    const QString &outFile, QString *error)
{
    try {
        return mergeSerialLetterImpl(mainDocument, data, outFile, error);
    } catch (const std::exception &) {
        // A failed allocation throws std::bad_alloc, which derives from std::exception and so ends
        // up here.
        return fail(error, OfficeArchive::tooLarge(mainDocument));
    }
}

bool OfficeMerge::fillFormFields(const QString &document,
                                 const std::function<QString(const QString &)> &value, const QString &outFile,
                                 QString *error)
{
    try {
        return fillFormFieldsImpl(document, value, outFile, error);
    } catch (const std::exception &) {
        return fail(error, OfficeArchive::tooLarge(document));
    }
}

QStringList OfficeMerge::formFieldNames(const QString &document, QString *error)
{
    try {
        return formFieldNamesImpl(document, error);
    } catch (const std::exception &) {
        fail(error, OfficeArchive::tooLarge(document));
        return {};
    }
}

QString LibreOffice::find()
{
    // The search path comes first, so an installation the system offers there wins over the fixed
    // folders below.
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString p = QStandardPaths::findExecutable(name);
        if (!p.isEmpty())
            return p;
    }
    QStringList places = {QStringLiteral("/usr/lib/libreoffice/program"),
                          QStringLiteral("/usr/local/lib/libreoffice/program")};
    // Packages under /opt use a folder with the version in its name, hence the pattern. The
    // entries come sorted by name, and the first folder holding soffice is taken.
    for (const QFileInfo &fi :
         QDir(QStringLiteral("/opt")).entryInfoList({QStringLiteral("libreoffice*")}, QDir::Dirs))
        places << fi.absoluteFilePath() + QStringLiteral("/program");
    const QString p = QStandardPaths::findExecutable(QStringLiteral("soffice"), places);
    return p;
}

namespace {
// Runs LibreOffice headless with the arguments; false (with failed as the reason) when it
// did not end.
bool runSoffice(const QStringList &arguments, QProcess &p, QString *error, const QString &failed)
{
    const QString soffice = LibreOffice::find();
    if (soffice.isEmpty())
        return fail(error, QStringLiteral("LibreOffice ist nicht installiert."));
    // A profile of its own, so that a running LibreOffice of the user does not take
    // the job over and parallel runs do not share a lock.
    QTemporaryDir profile;
    if (!profile.isValid())
        return fail(error, QStringLiteral("Kein temporärer Ordner für LibreOffice."));
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=") +
                                     QUrl::fromLocalFile(profile.path()).toString(),
                                 QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                         arguments);
    // Blocks the calling thread for up to 30 seconds until the start and up to 180 more until the
    // end. The tests run in this order, so a program that never started is not waited for.
    if (!p.waitForStarted(30000) || !p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        return fail(error, failed);
    }
    return true;
}
} // namespace

bool LibreOffice::print(const QString &document, const QString &printer, QString *error)
{
    QProcess p;
    // A blank name selects -p, which prints on the default printer; --pt takes the printer's name
    // ahead of the document.
    const QStringList args = printer.trimmed().isEmpty()
                                 ? QStringList{QStringLiteral("-p"), document}
                                 : QStringList{QStringLiteral("--pt"), printer, document};
    const QString failed = QStringLiteral("LibreOffice konnte das Dokument nicht drucken.");
    if (!runSoffice(args, p, error, failed))
        return false;
    // A normal end with an exit code other than 0 still counts as a failure; fail() supplies both
    // the message and the false.
    return p.exitCode() == 0 || fail(error, failed);
}

bool LibreOffice::convertToPdf(const QString &document, const QString &outDir, QString *error)
{
    QProcess p;
    if (!runSoffice({QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                     outDir, document},
                    p, error, QStringLiteral("LibreOffice konnte das Dokument nicht umwandeln.")))
        return false;
    // Rebuilds the name LibreOffice gives its output, dropping only the last suffix:
    // "Brief.v2.odt" becomes "Brief.v2.pdf".
    const QString pdf =
        QDir(outDir).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
    // What LibreOffice wrote to its error output is added to the message, in the local encoding,
    // as it is often the only hint at the cause.
    if (!QFileInfo::exists(pdf))
        return fail(error, QStringLiteral("LibreOffice konnte das Dokument nicht umwandeln: ") +
                               QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return true;
}

} // namespace kita
