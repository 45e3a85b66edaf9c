// Change-log texts, record exchange (XML, HTML), collected errors and logical
// locks of a business object.
#include "data/bo.h"
#include "data/boenv.h"
#include "data/chloghtml.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace kita {

namespace {

bool sameKind(const Value &a, const Value &b)
{
    const QChar ta = a.type(), tb = b.type();
    // Character and memo fields both hold text, so a value moving between the two is still
    // compared as text.
    const auto text = [](QChar t) { return t == u'C' || t == u'M'; };
    return ta == tb || (text(ta) && text(tb));
}

// Values compared as the change log compares them: texts trimmed and exactly,
// numbers of any kind by value, other kinds by value.
bool differs(const Value &a, const Value &b)
{
    if (a.isNumeric() && b.isNumeric()) {
        // One money side is enough to compare both as money; only numbers without money are
        // compared as doubles.
        if (a.isMoney() || b.isMoney())
            return a.toMoney() != b.toMoney();
        return a.toDouble() != b.toDouble();
    }
    if (a.isString() && b.isString()) {
        const QString sa = a.toString(), sb = b.toString();
        // Trimmed as views, so no trimmed copies are made: "abc " and "abc" do not differ.
        return QStringView(sa).trimmed() != QStringView(sb).trimmed();
    }
    return a != b;
}

Value trimmedValue(const Value &v)
{
    return v.isString() ? Value(v.toString().trimmed()) : v;
}

QString dateTimeStamp()
{
    return appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

bool appendFile(const QString &file, const QString &text)
{
    QFile f(file);
    // Append mode creates a missing file and otherwise writes after what is there, so earlier log
    // entries stay.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(text);
    // A partly written text counts as failure.
    return f.write(bytes) == bytes.size();
}

// Text of the element between <TAG> and </TAG> (literal tags); null when missing.
QString elementText(const QString &xml, const QString &tag)
{
    // The tag must stand exactly like this, without attributes, and its first occurrence counts.
    // With tag NAME, <NAME>abc</NAME> gives abc.
    const QString open = u'<' + tag + u'>';
    const int b = int(xml.indexOf(open));
    if (b < 0)
        return QString();
    const int start = b + int(open.size());
    const int e = int(xml.indexOf(QStringLiteral("</") + tag + u'>', start));
    if (e < 0)
        return QString();
    return xml.mid(start, e - start);
}

} // namespace

QString xbo::getkeyid() const
{
    // The id is padded or cut to exactly two characters so that the key starts at a fixed place:
    // "A" becomes "A " and "ABC" becomes "AB". logEntry files changes under this text, trimmed, so
    // a change of its form would separate a record from its earlier entries.
    return cdsid.leftJustified(2, u' ', true) + typetostr(vkey);
}

QString xbo::getforeignkeyid() const
{
    // Without a parent id or a parent key the result is empty, and logEntry then files the change
    // under the record's own key alone.
    if (cforeigndsid.trimmed().isEmpty() || isEmptyFieldValue(vforeignkey))
        return QString();
    return cforeigndsid.leftJustified(2, u' ', true) + typetostr(vforeignkey);
}

QString xbo::alltoxml(bool skipEmpty)
{
    ensure();
    const BoTableDef &def = afields();
    // Labels and status are only used from a field table of five columns; any other gives no text.
    if (def.columns() != 5)
        return QString();
    QString out;
    for (const BoField &f : def.fields()) {
        // Fields with a status are left out here, in difftoxml and in dstohtml alike.
        if (!f.status.isEmpty() || !ds.has(f.name))
            continue;
        // Trimmed before the test, so with skipEmpty a text of blanks only is judged as an empty
        // text.
        const Value v = trimmedValue(ds.value(f.name));
        if (skipEmpty && isEmptyFieldValue(v))
            continue;
        out += QStringLiteral("<fc><fn>") + (f.label.isEmpty() ? f.name : f.label) +
               QStringLiteral("</fn><nv>") + fsXMLIntern(formatfieldvalue(f.name, v)) +
               QStringLiteral("</nv></fc>");
    }
    return out;
}

QString xbo::difftoxml()
{
    ensure();
    const BoTableDef &def = afields();
    // Without the record as it was before the change there is nothing to compare.
    if (def.columns() != 5 || !m_hasDso || !dso.isValid())
        return QString();
    QString out;
    // Both records are usually of one field table: their fields are then found once.
    const BoTableDef *nt = ds.tableDef(), *ot = dso.tableDef();
    for (const BoField &f : def.fields()) {
        if (!f.status.isEmpty())
            continue;
        const int ni = nt ? nt->indexOf(f.name) : -1;
        if (ni < 0)
            continue;
        // When both records share one table the position found for the new one serves the old one
        // too; otherwise it is looked up by name.
        const int oi = ot == nt ? ni : ot->indexOf(f.name);
        // A named value, so that the reference below has something to refer to when the old record
        // has no position for the field.
        const Value missing = oi >= 0 ? Value() : dso.value(f.name);
        const Value &o = oi >= 0 ? dso.at(oi) : missing;
        const Value &n = ds.at(ni);
        QString ov, nv;
        // Values of like kind, or two numbers, are compared by value: an integer 1 and a 1.0 give
        // no entry. Kinds that cannot be compared so, such as a text and a number, are compared by
        // their text form below.
        if (sameKind(o, n) || (o.isNumeric() && n.isNumeric())) {
            if (!differs(o, n))
                continue;
            ov = formatfieldvalue(f.name, trimmedValue(o));
            nv = formatfieldvalue(f.name, trimmedValue(n));
        } else {
            const QString to = typetostr(o), tn = typetostr(n);
            if (to == tn)
                continue;
            ov = formatfieldvalue(f.name, Value(to));
            nv = formatfieldvalue(f.name, Value(tn));
        }
        // Piece by piece into the one text: a change is logged for every record stored.
        const QString fov = fsXMLIntern(ov), fnv = fsXMLIntern(nv);
        const QString &label = f.label.isEmpty() ? f.name : f.label;
        out += QStringLiteral("<fc><fn>");
        out += label;
        out += QStringLiteral("</fn><ov>");
        out += fov;
        out += QStringLiteral("</ov><nv>");
        out += fnv;
        out += QStringLiteral("</nv></fc>");
    }
    return out;
}

QString xbo::getdsinfo(const Value &key)
{
    // This reads the record into the object, so the current record is replaced by the one asked
    // for.
    if (!read(key))
        return QString();
    return cname.trimmed() + QStringLiteral(": ") + typetostr(key);
}

QString xbo::showdatalog()
{
    ensure();
    // The same trimmed form that logEntry uses as the first part of its key, so that the entries
    // are found again.
    const QString key = getkeyid().trimmed();
    // The title reads the record anew, so the stamps passed on below come from that read and not
    // from the record as it was at the call.
    const QString title = getdsinfo(vkey);
    // Creation and change stamps are passed on only when anldat exists and holds a time as well as
    // a date; otherwise zeros and invalid times go out.
    const bool stamped = ds.has(QStringLiteral("anldat")) && getfieldtype(QStringLiteral("anldat")) == u'T';
    if (!stamped)
        return kita::showdatalog(key, title, 0, QDateTime(), 0, QDateTime());
    // Some stamped tables (the users') keep the times without the users.
    return kita::showdatalog(key, title, ds.valueOr(QStringLiteral("anluser"), 0).toInt(),
                             ds.value(QStringLiteral("anldat")).toDateTime(),
                             ds.valueOr(QStringLiteral("aenuser"), 0).toInt(),
                             ds.value(QStringLiteral("aendat")).toDateTime());
}

// Writes the differences between the record as read and as it is now to an XML file in the data
// folder. False means that nothing was logged, whether there was no change, no folder or a write
// that failed.
bool xbo::logdiff()
{
    ensure();
    if (!linitialised || !m_hasDso || cmode == u"o")
        return false;
    const BoTableDef &store = *m_store;
    QList<int> changed;
    for (int i = 0; i < store.fieldCount(); ++i) {
        // Both records are read by position in m_store, so they must have its layout.
        const Value o = dso.at(i), n = ds.at(i);
        // Texts are compared exactly here, blanks included: "abc " against "abc" is logged, while
        // difftoxml passes over it.
        const bool diff = (o.isString() && n.isString()) ? o.toString() != n.toString() : differs(o, n);
        if (diff)
            changed.append(i);
    }
    if (changed.isEmpty())
        return false;
    const QString folder = appContext().folder(u'd');
    if (folder.isEmpty())
        return false;
    const QString name = cname.trimmed().toUpper();
    const DataEnv env = dataEnv();
    const QString user = env.userName.isEmpty() ? QString::number(env.userNumber) : env.userName;
    const QString crlf = QStringLiteral("\r\n");
    // Mode M keeps a file for each object name and lists only memo fields, with their new text. A
    // change in other fields alone still writes date, user and key.
    if (clogmode == u"M") {
        const QString file = folder + cname.trimmed().toLower() + QStringLiteral(".xml");
        QString text;
        // The outer tag is written only when the file is begun; later entries are appended after
        // it.
        if (!QFile::exists(file))
            text += QStringLiteral("<LOG") + name + u'>' + crlf;
        text += QStringLiteral(" <") + name + u'>' + crlf;
        text += QStringLiteral("  <DATE>") + dateTimeStamp() + QStringLiteral("</DATE>") + crlf;
        text += QStringLiteral("  <USER>") + fsXMLIntern(Value(user)) + QStringLiteral("</USER>") + crlf;
        text += QStringLiteral("  <KEY>") + fsXMLIntern(vkey) + QStringLiteral("</KEY>") + crlf;
        for (int i : changed) {
            if (store.field(i).type != u'M')
                continue;
            const QString field = store.field(i).name.toUpper();
            text += QStringLiteral(" <") + field + u'>' + fsXML(ds.at(i)) + QStringLiteral("</") + field +
                    u'>' + crlf;
        }
        text += QStringLiteral(" </") + name + u'>' + crlf + crlf;
        return appendFile(file, text);
    }
    QString line = QStringLiteral("<LOGDIFF><DATE>") + dateTimeStamp() + QStringLiteral("</DATE><USER>") +
                   fsXMLIntern(Value(user)) + QStringLiteral("</USER><KEY>") + fsXMLIntern(vkey) +
                   QStringLiteral("</KEY><") + name + u'>';
    for (int i : changed) {
        const QString field = store.field(i).name.toUpper();
        const QString ov = fsXMLIntern(dso.at(i)), nv = fsXMLIntern(ds.at(i));
        line += u'<' + field + u'>';
        // An empty side is left out, so an entry with only OV tells that the field was emptied and
        // one with only NV that it was filled.
        if (!ov.isEmpty())
            line += QStringLiteral("<OV>") + ov + QStringLiteral("</OV>");
        if (!nv.isEmpty())
            line += QStringLiteral("<NV>") + nv + QStringLiteral("</NV>");
        line += QStringLiteral("</") + field + u'>';
    }
    line += QStringLiteral(" </") + name + QStringLiteral("></LOGDIFF>") + crlf;
    return appendFile(folder + QStringLiteral("log.xml"), line);
}

QString xbo::xmlElement(const Record &rec, const QString &extra, bool utf8)
{
    const QString name = cname.trimmed().toUpper();
    QString out = u'<' + name + u'>' + u'\r';
    for (const BoField &f : afields().fields()) {
        if (!rec.has(f.name))
            continue;
        const Value v = rec.value(f.name);
        // Empty fields are not written; xmltods empties a field whose element is missing, so they
        // come back empty.
        if (isEmptyFieldValue(v))
            continue;
        const QString tag = f.name.toUpper();
        out += QStringLiteral("  <") + tag + u'>' + (utf8 ? fsXMLUTF8(v) : fsXMLIntern(v)) +
               QStringLiteral("</") + tag + u'>' + u'\r';
    }
    // The extra text goes in as it is, unescaped, and must therefore be finished markup.
    if (!extra.isEmpty())
        out += extra + u'\r';
    out += QStringLiteral("</") + name + u'>';
    return out;
}

QString xbo::dstoxml(const QString &cursorName, const QString &extra)
{
    ensure();
    if (cursorName.isEmpty())
        return xmlElement(ds, extra, false);
    // The cursor's values go into a new record, not into a copy of the current one as in dstosql,
    // and the object's own record stays untouched.
    Record rec = createdsobject();
    cursortods(rec, cursorName);
    return xmlElement(rec, extra, false);
}

QString xbo::dstoxmlutf8(const QString &cursorName, const QString &extra)
{
    ensure();
    if (cursorName.isEmpty())
        return xmlElement(ds, extra, true);
    Record rec = createdsobject();
    cursortods(rec, cursorName);
    return xmlElement(rec, extra, true);
}

// Fills the current record from one element as xmlElement writes it. Nothing is stored; the caller
// has to write the record afterwards.
bool xbo::xmltods(const QString &element)
{
    ensure();
    if (!linitialised)
        return false;
    // Text before the first tag is skipped, but that tag must be the object's own: an XML
    // declaration in front yields the name "?xml" and is refused.
    const int lt = int(element.indexOf(u'<'));
    if (lt < 0)
        return false;
    // The name ends at a bracket, a blank or a slash, so attributes on the outer tag do no harm.
    // It is compared with upper case exactly.
    int end = lt + 1;
    while (end < element.size() && element.at(end) != u'>' && !element.at(end).isSpace() &&
           element.at(end) != u'/')
        ++end;
    if (element.mid(lt + 1, end - lt - 1) != cname.trimmed().toUpper())
        return false;
    const bool mssql =
        appContext().dbms().trimmed().compare(QStringLiteral("MSSQL"), Qt::CaseInsensitive) == 0;
    for (const BoField &f : afields().fields()) {
        if (!ds.has(f.name))
            continue;
        // Each field is looked up on its own, so the order of the elements does not matter.
        const QString raw = elementText(element, f.name.toUpper());
        if (f.type == u'C' || f.type == u'M') {
            ds.set(f.name, raw.isNull() ? QString() : fsReXMLIntern(raw));
        } else if (raw.trimmed().isEmpty()) {
            // A missing or blank element empties the field instead of keeping its present value,
            // so an element with only some of the fields clears the others.
            ds.set(f.name, Value::emptyOf(f.type));
        } else {
            // A null result means that the text does not fit the field's type. The import stops
            // there with a message, and the fields set before it keep their new values in ds.
            Value v = strtotype(Value(fsReXMLIntern(raw)), f.type);
            if (v.isNull())
                return MsgErr(QStringLiteral("Der Wert des Feldes ") + f.name.toUpper() +
                              QStringLiteral(" liegt außerhalb des zulässigen Bereichs: ") +
                              raw.trimmed().left(40));
            // MS SQL Server takes no date before 1900 or after 2099.
            if (f.type == u'D' && mssql && v.toDate().isValid() &&
                (v.toDate() < QDate(1900, 1, 1) || v.toDate() > QDate(2099, 12, 31)))
                v = Value(correctDate(v.toDate()));
            ds.set(f.name, v);
        }
    }
    return true;
}

QString xbo::dstohtml(const Value &key)
{
    ensure();
    // A null key shows the current record as it stands, unstored edits included; any other key is
    // read first and replaces it.
    if (!key.isNull() && !read(key))
        return QString();
    QString out = QStringLiteral("<table>\r");
    if (afields().columns() == 5) {
        for (const BoField &f : afields().fields()) {
            if (!f.status.isEmpty() || !ds.has(f.name))
                continue;
            const Value v = ds.value(f.name);
            // A false yes/no field is left out entirely, so only those set to true appear.
            if (v.isBool() && !v.toBool())
                continue;
            const QString text = formatfieldvalue(f.name, trimmedValue(v));
            if (text.isEmpty())
                continue;
            // Labels and values are both escaped: a record's text never becomes markup.
            out += QStringLiteral("<tr><td>") + (f.label.isEmpty() ? f.name : f.label).toHtmlEscaped() +
                   QStringLiteral("</td><td><b>") + fsXMLIntern(Value(text)) +
                   QStringLiteral("</b></td></tr>\r");
        }
    }
    out += QStringLiteral("</table>\r");
    return out;
}

bool xbo::adderror(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Messages are parted by a carriage return: "A" and then "B" give "A\rB" and a count of 2.
    if (!cerror.isEmpty())
        cerror += u'\r';
    cerror += text;
    ++nerrorcount;
    // Always false, so that a check can report and fail in one step with "return adderror(...)".
    return false;
}

QString xbo::geterror()
{
    const QString e = cerror;
    // Fetching also clears: a second call gives an empty text until another error is added.
    cerror.clear();
    nerrorcount = 0;
    return e;
}

bool xbo::setlock(const QString &key)
{
    // The object holds one lock at a time. While one is held, true comes back without asking for
    // the new key, even a different one; freelock has to come first.
    if (!clockkey.isEmpty() || key.isEmpty())
        return true;
    LockService *locks = lockService();
    clockkey = key;
    // Without a lock service the lock counts as refused, and clockkey is emptied again so that
    // freelock does not release a lock this object never got.
    if (!locks || !locks->set(key)) {
        clockkey.clear();
        return false;
    }
    return true;
}

void xbo::freelock()
{
    if (clockkey.isEmpty())
        return;
    if (LockService *locks = lockService())
        locks->free(clockkey);
    // Forgotten even when no service is there to release it, so that a later setlock asks again.
    clockkey.clear();
}

} // namespace kita
