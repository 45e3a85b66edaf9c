/*
 * Turns "**-" documentation comments in source lines into help topics and keeps them as a Qt Help
 * project on disk. HelpProject::open has to run first, as it sets the path that save writes to;
 * the topics the parsers add or change stay in memory until save. documentFunctions and
 * documentClasses both fetch a topic through HelpProject::add and pass the block's lines to a
 * BlockWriter, which fills the fields through member pointers. Meta tags in the pages carry those
 * fields from save back to open, while name, page and nesting come from the project file, so a
 * later run updates existing topics in place.
 */
#include "program/menu/helpdoc.h"

#include "app/appsettings.h"
#include "app/xapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kita {

namespace {

// blockText cuts off as many characters as this mark has, but the "**- Funktion:" literals in
// documentFunctions spell it out again and must change with it.
const QString kMark = QStringLiteral("**-");

struct FieldSlot
{
    const char *name;
    QString HelpTopic::*member;
};

// The names are in capitals because BlockWriter::line upper-cases the text before the colon; an
// entry in lower case would never match.
const FieldSlot kFields[] = {
    {"BESCHREIBUNG", &HelpTopic::body}, {"BEMERKUNG", &HelpTopic::remarks}, {"RETURN", &HelpTopic::returns},
    {"IN", &HelpTopic::parameters},     {"SIEHE", &HelpTopic::seealso},
};

QString HelpTopic::*fieldOf(const QString &name)
{
    for (const FieldSlot &f : kFields)
        if (name == QLatin1String(f.name))
            return f.member;
    // Null means the word is no field name, so the caller takes the line as ordinary text.
    return nullptr;
}

// The fields of one documentation block as the help program takes them.
class BlockWriter
{
public:
    explicit BlockWriter(HelpTopic &topic) : m_topic(topic) {}

    // One line of the block (the text after "**-", trimmed).
    void line(const QString &text)
    {
        // The first colon decides: "IN: a: b" opens IN with the text "a: b". "Hinweis: x" names no
        // known field and goes on whole in the field that is open.
        const qsizetype colon = text.indexOf(u':');
        const QString head = colon < 0 ? QString() : text.left(colon).trimmed().toUpper();
        if (QString HelpTopic::*field = colon < 0 ? nullptr : fieldOf(head)) {
            // Has to come before the new name, member and repeat flag are set, because finish
            // still reads those of the previous field.
            finish();
            m_name = head;
            m_member = field;
            m_lines.clear();
            // A field named again goes on below what it holds.
            m_repeat = m_started.contains(head);
            m_started << head;
            add(text.mid(colon + 1).trimmed());
            return;
        }
        // Text ahead of the first field name belongs to no field and is dropped.
        if (m_member)
            add(text);
    }

    // Writes the current field into the topic.
    void finish()
    {
        // No field is open before the first field name or after a finish, so an extra call changes
        // nothing.
        if (!m_member)
            return;
        // The line breaks of the source comment become blanks; in SIEHE each semicolon then starts
        // a new line, so "a;b" gives two entries.
        QString value = m_lines.join(u' ');
        if (m_name == u"SIEHE")
            value.replace(u';', u'\n');
        QString &target = m_topic.*m_member;
        // The first mention of a field in a block replaces what the topic held from an earlier
        // run, so documenting the same source again does not double the text. A second mention in
        // the same block is appended on a new line.
        target = m_repeat && !target.isEmpty() ? target + u'\n' + value : value;
        m_member = nullptr;
        m_lines.clear();
    }

private:
    void add(QString value)
    {
        // The part before the first semicolon is set in bold on its own line: "nId; Key" becomes
        // "<<b>>nId<</b>>", a line break and " Key". These marks are stored as they are and become
        // HTML tags in fieldHtml.
        if ((m_name == u"IN" || m_name == u"RETURN") && value.contains(u';'))
            value = QStringLiteral("<<b>>") + value.section(u';', 0, 0) + QStringLiteral("<</b>>\n") +
                    value.section(u';', 1);
        m_lines << value;
    }

    // Refers to an element of HelpProject::topics. No topic may be added while the writer is in
    // use, since a growing list can move its elements.
    HelpTopic &m_topic;
    QString m_name;
    QString HelpTopic::*m_member = nullptr;
    QStringList m_lines;
    // Field names met in this block, not those the topic already had; this tells a repeated field
    // from an old value.
    QStringList m_started;
    bool m_repeat = false;
};

bool isBlockLine(const QString &line)
{
    return line.trimmed().startsWith(kMark);
}

QString blockText(const QString &line)
{
    // Expects a line that isBlockLine has accepted, as the first characters are cut off without a
    // look at them.
    return line.trimmed().mid(kMark.size()).trimmed();
}

// Text of a field in HTML: the help program's bold marks, line breaks kept.
QString fieldHtml(const QString &value)
{
    // Escaping comes first, so other markup in a comment shows as text; after it the bold marks
    // exist only in their escaped form, which is what the next two steps look for.
    QString html = value.toHtmlEscaped();
    html.replace(QStringLiteral("&lt;&lt;b&gt;&gt;"), QStringLiteral("<b>"));
    html.replace(QStringLiteral("&lt;&lt;/b&gt;&gt;"), QStringLiteral("</b>"));
    html.replace(u'\n', QStringLiteral("<br/>"));
    return html;
}

struct MetaField
{
    const char *key;
    QString HelpTopic::*member;
    // Null keeps the field in the page's head only, an empty string shows it without a heading,
    // and other text becomes its h2 heading.
    const char *heading;
};

// Used for writing and for reading pages, so a renamed key loses that field in pages already
// saved. Keys must consist of word characters to match the pattern in readPage. The order is that
// of the sections on the page.
const MetaField kMeta[] = {
    {"type", &HelpTopic::type, nullptr},
    {"parent", &HelpTopic::parent, nullptr},
    {"class", &HelpTopic::cls, nullptr},
    {"method", &HelpTopic::method, nullptr},
    {"syntax", &HelpTopic::syntax, "Syntax"},
    {"body", &HelpTopic::body, ""},
    {"parameters", &HelpTopic::parameters, "Parameter"},
    {"returns", &HelpTopic::returns, "Rückgabewert"},
    {"remarks", &HelpTopic::remarks, "Bemerkungen"},
    {"seealso", &HelpTopic::seealso, "Siehe auch"},
};

QString pageHtml(const HelpTopic &t)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
                   t.name.toHtmlEscaped() + QStringLiteral("</title>\n");
    // The fields are stored here in full, even the empty ones, because readPage looks at the head
    // alone; text edited in a page's body is lost at the next save. The line break is encoded
    // after the escaping, or its ampersand would be escaped too.
    for (const MetaField &m : kMeta)
        html +=
            QStringLiteral("<meta name=\"topic-") + QLatin1String(m.key) + QStringLiteral("\" content=\"") +
            (t.*m.member).toHtmlEscaped().replace(u'\n', QStringLiteral("&#10;")) + QStringLiteral("\"/>\n");
    html += QStringLiteral("</head>\n<body>\n<h1>") + t.name.toHtmlEscaped() + QStringLiteral("</h1>\n");
    for (const MetaField &m : kMeta) {
        if (!m.heading || (t.*m.member).isEmpty())
            continue;
        if (*m.heading)
            html += QStringLiteral("<h2>") + QString::fromUtf8(m.heading) + QStringLiteral("</h2>\n");
        html += QStringLiteral("<p>") + fieldHtml(t.*m.member) + QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

// The fields kept in a page's head.
void readPage(const QString &file, HelpTopic &t)
{
    QFile f(file);
    // A page that cannot be read leaves the topic with the name and page from the project file and
    // its other fields empty.
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Matches the exact form pageHtml writes. A value cannot end early at a quote, because quotes
    // inside it were escaped.
    static const QRegularExpression meta(
        QStringLiteral("<meta name=\"topic-(\\w+)\" content=\"([^\"]*)\"/>"));
    const QString text = QString::fromUtf8(f.readAll());
    auto it = meta.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2);
        // The ampersand has to be decoded last: a literal "&lt;" in a text is stored as "&amp;lt;"
        // and would otherwise end up as "<".
        value.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
        value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        for (const MetaField &mf : kMeta)
            if (m.captured(1) == QLatin1String(mf.key))
                t.*mf.member = value;
    }
}

// Writes the topics below one parent, calling itself for the children so that the nesting of the
// sections mirrors the parent names.
void writeSections(QXmlStreamWriter &w, const QList<HelpTopic> &topics, const QString &parent,
                   QSet<QString> &written)
{
    for (const HelpTopic &t : topics) {
        if (t.parent != parent || written.contains(t.name))
            continue;
        // Marked before the children are written, so a name gets one section at most and the
        // recursion comes to an end.
        written << t.name;
        w.writeStartElement(QStringLiteral("section"));
        w.writeAttribute(QStringLiteral("title"), t.name);
        w.writeAttribute(QStringLiteral("ref"), t.page);
        writeSections(w, topics, t.name, written);
        w.writeEndElement();
    }
}

} // namespace

bool HelpProject::open(const QString &qhpFile)
{
    m_file = qhpFile;
    topics.clear();
    QFile f(qhpFile);
    // Still leaves m_file set, so that save can create the project.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    // Titles of the sections that are open at this point; the last one is the parent of the next
    // section.
    QStringList open;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"section") {
            HelpTopic t;
            t.name = r.attributes().value(QStringLiteral("title")).toString();
            t.page = r.attributes().value(QStringLiteral("ref")).toString();
            readPage(QFileInfo(qhpFile).dir().filePath(t.page), t);
            // Set after readPage, so the nesting in the project file wins over the parent noted in
            // the page.
            t.parent = open.isEmpty() ? QString() : open.last();
            topics << t;
            open << t.name;
        } else if (r.isEndElement() && r.name() == u"section") {
            open.removeLast();
        }
    }
    if (r.hasError()) {
        m_error = r.errorString();
        return false;
    }
    return true;
}

// The pointer is into topics and holds only until the list changes.
HelpTopic *HelpProject::find(const QString &name)
{
    for (HelpTopic &t : topics)
        if (t.name == name)
            return &t;
    return nullptr;
}

QString HelpProject::pageName(const QString &topic) const
{
    QString base = topic;
    // A whole run of other characters becomes one underscore: "Form::Init" gives "Form_Init.html".
    // If that is taken, the loop below tries "Form_Init_2.html", then "_3".
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("topic");
    QString name = base + QStringLiteral(".html");
    for (int n = 2;; ++n) {
        bool taken = false;
        // Compared without case, because names that differ only in case are the same file on some
        // file systems.
        for (const HelpTopic &t : topics)
            taken = taken || t.page.compare(name, Qt::CaseInsensitive) == 0;
        if (!taken)
            return name;
        name = base + u'_' + QString::number(n) + QStringLiteral(".html");
    }
}

// The returned reference is valid until the next add. An existing topic keeps its page and its
// texts as well, so links to the page go on working.
HelpTopic &HelpProject::add(const QString &name, const QString &type, const QString &cls,
                            const QString &method, const QString &parent)
{
    HelpTopic *t = find(name);
    if (!t) {
        HelpTopic n;
        n.name = name;
        n.parent = parent;
        n.page = pageName(name);
        topics << n;
        t = &topics.last();
    }
    t->type = type;
    t->cls = cls;
    t->method = method;
    return *t;
}

bool HelpProject::save()
{
    const QDir dir = QFileInfo(m_file).dir();
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        m_error = QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden.").arg(dir.path());
        return false;
    }
    // Pages are written before the project file, so a failure here leaves the old project file in
    // place, though pages already committed stay changed. QSaveFile replaces a file only at
    // commit.
    for (const HelpTopic &t : topics) {
        QSaveFile page(dir.filePath(t.page));
        if (!page.open(QIODevice::WriteOnly) || page.write(pageHtml(t).toUtf8()) < 0 || !page.commit()) {
            m_error = page.errorString();
            return false;
        }
    }
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("QtHelpProject"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // The namespace follows the file name: "framework.qhp" gives "de.kita.framework". Renaming the
    // project file therefore changes it.
    w.writeTextElement(QStringLiteral("namespace"),
                       QStringLiteral("de.kita.") + QFileInfo(m_file).completeBaseName().toLower());
    w.writeTextElement(QStringLiteral("virtualFolder"), QStringLiteral("doc"));
    w.writeStartElement(QStringLiteral("filterSection"));
    w.writeStartElement(QStringLiteral("toc"));
    QSet<QString> written;
    // Topics whose parent is not in the project stand at the top.
    QSet<QString> names;
    for (const HelpTopic &t : topics)
        names << t.name;
    // Parents are cleared in a copy, because writeSections starts from the empty parent and would
    // never reach a topic whose parent is missing; the topics themselves keep theirs.
    QList<HelpTopic> rooted = topics;
    for (HelpTopic &t : rooted)
        if (!names.contains(t.parent))
            t.parent.clear();
    writeSections(w, rooted, QString(), written);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("keywords"));
    for (const HelpTopic &t : topics) {
        w.writeEmptyElement(QStringLiteral("keyword"));
        // A method is listed under its bare name, so "Init" finds it in several classes, while the
        // id keeps the full topic name.
        w.writeAttribute(QStringLiteral("name"), t.method.isEmpty() ? t.name : t.method);
        w.writeAttribute(QStringLiteral("id"), t.name);
        w.writeAttribute(QStringLiteral("ref"), t.page);
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("files"));
    for (const HelpTopic &t : topics)
        w.writeTextElement(QStringLiteral("file"), t.page);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

int documentFunctions(const QStringList &lines, const QString &under, HelpProject &project,
                      const std::function<void(const QString &)> &progress)
{
    // If the topic is not in the project, the functions go to the top level; their cls field still
    // gets the given name.
    const QString parent = project.find(under) ? under : QString();
    int count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(QStringLiteral("**- Funktion:")))
            continue;
        // 13 is the length of "**- Funktion:". From "foo(a, b)" the whole text becomes the syntax
        // and "foo" the topic name.
        const QString syntax = line.mid(13).trimmed();
        const QString name = syntax.section(u'(', 0, 0).trimmed();
        if (progress)
            progress(QStringLiteral("Funktionen dokumentiert"));
        HelpTopic &t = project.add(name, QStringLiteral("CLASSMETHOD"), under, name, parent);
        t.syntax = syntax;
        BlockWriter block(t);
        // Takes the block lines that follow without a gap. A further "**- Funktion:" line is left
        // for the outer loop, so that it gets its own topic.
        while (i + 1 < lines.size() && isBlockLine(lines.at(i + 1)) &&
               !lines.at(i + 1).trimmed().startsWith(QStringLiteral("**- Funktion:")))
            block.line(blockText(lines.at(++i)));
        block.finish();
        ++count;
    }
    return count;
}

// Goes through the lines once, with cls as the state: it is set by DEFINE CLASS and cleared by
// ENDDEFINE, and methods count only in between. Each method is filed under its "Class ..." topic
// as "cls::name".
int documentClasses(const QStringList &lines, const QString &under, HelpProject &project,
                    const std::function<void(const QString &)> &progress)
{
    static const QRegularExpression defineClass(QStringLiteral("^DEFINE\\s+CLASS\\s+(\\w+)\\s+AS\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Group 1 is the name, group 2 the parameter list in brackets, which is empty if there is
    // none.
    static const QRegularExpression method(
        QStringLiteral("^(?:PROTECTED\\s+|HIDDEN\\s+)?(?:PROCEDURE|FUNCTION)\\s+"
                       "(\\w+)\\s*(?:\\((.*)\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parameters(QStringLiteral("^L?PARAMETERS\\s+(.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString root = project.find(under) ? under : QString();
    QString cls;
    QString classTopic;
    int count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (const auto m = defineClass.match(line); m.hasMatch()) {
            cls = m.captured(1);
            classTopic = QStringLiteral("Class ") + cls;
            HelpTopic &t = project.add(classTopic, QStringLiteral("CLASSHEADER"), cls, QString(), root);
            // The bold marks are those of the comment fields, so fieldHtml turns them into tags.
            // The body is set anew at each run.
            t.body = QStringLiteral("<<b>>Parent Class: ") + m.captured(2) + QStringLiteral("<</b>>");
            ++count;
            continue;
        }
        if (line.startsWith(QStringLiteral("ENDDEFINE"), Qt::CaseInsensitive)) {
            cls.clear();
            continue;
        }
        const auto m = method.match(line);
        if (cls.isEmpty() || !m.hasMatch())
            continue;
        const QString name = m.captured(1);
        if (progress)
            progress(QStringLiteral("Funktionen dokumentiert"));
        HelpTopic &t = project.add(cls + QStringLiteral("::") + name, QStringLiteral("CLASSMETHOD"), cls,
                                   name, classTopic);
        QString params = m.captured(2).trimmed();
        BlockWriter block(t);
        // Reads on to the end of the method and takes "**-" lines from anywhere in its body, not
        // just from the top.
        while (i + 1 < lines.size()) {
            const QString next = lines.at(i + 1).trimmed();
            if (isBlockLine(next)) {
                block.line(blockText(next));
            } else if (const auto p = parameters.match(next); p.hasMatch()) {
                // A PARAMETERS or LPARAMETERS line replaces the list from the method's head.
                params = p.captured(1).trimmed();
            } else if (next.startsWith(QStringLiteral("ENDPROC"), Qt::CaseInsensitive) ||
                       next.startsWith(QStringLiteral("ENDFUNC"), Qt::CaseInsensitive) ||
                       method.match(next).hasMatch() ||
                       next.startsWith(QStringLiteral("ENDDEFINE"), Qt::CaseInsensitive)) {
                // Leaves i before the closing line, so that the outer loop still sees a following
                // PROCEDURE or ENDDEFINE.
                break;
            }
            ++i;
        }
        block.finish();
        // Set after the loop because the parameters may be found only inside the body; "Init" with
        // "a, b" gives "o.Init(a, b)".
        t.syntax = QStringLiteral("o.") + name + u'(' + params + u')';
        ++count;
    }
    return count;
}

// A setting of blanks only counts as not set. Without goApp the setting is skipped and the default
// path starts at the current directory.
QString frameworkHelpProject()
{
    const QString set =
        goApp ? settingValue(appSettingDefs().dokuframework, IniStores(goApp->sysini)).toString().trimmed()
              : QString();
    if (!set.isEmpty())
        return set;
    return QDir(goApp ? goApp->capppath : QDir::currentPath())
        .filePath(QStringLiteral("help/framework/framework.qhp"));
}

// Same rules as frameworkHelpProject, but with its own setting and default path, so the two
// projects stay apart.
QString programHelpProject()
{
    const QString set =
        goApp ? settingValue(appSettingDefs().dokuprogramm, IniStores(goApp->sysini)).toString().trimmed()
              : QString();
    if (!set.isEmpty())
        return set;
    return QDir(goApp ? goApp->capppath : QDir::currentPath())
        .filePath(QStringLiteral("help/program/program.qhp"));
}

} // namespace kita
