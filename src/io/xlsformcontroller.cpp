#include "io/xlsformcontroller.h"

#include "util/messages.h"
#include "util/paths.h"
#include "util/tags.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <zip.h>

namespace kita {

namespace {

struct ZipPart
{
    QString name;
    QByteArray data;
};

bool readParts(const QString &file, QList<ZipPart> &parts)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za)
        return false;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        ok = zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
             st.size <= (quint64(256) << 20);
        zip_file_t *zf = ok ? zip_fopen_index(za, zip_uint64_t(i), 0) : nullptr;
        if (!zf) {
            ok = false;
            break;
        }
        ZipPart p{QString::fromUtf8(st.name), QByteArray(qsizetype(st.size), Qt::Uninitialized)};
        ok = zip_fread(zf, p.data.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(zf);
        parts << p;
    }
    zip_discard(za);
    return ok;
}

bool writeParts(const QString &file, const QList<ZipPart> &parts)
{
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const ZipPart &p : parts) {
        zip_source_t *src = zip_source_buffer(za, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        if (!src || zip_file_add(za, p.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return moveFile(part, file);
}

// "AA10" -> column 27, row 10.
QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

int columnOf(const QString &ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - u'A' + 1);
    }
    return c;
}

} // namespace

struct xXLSFormController::Book
{
    QList<ZipPart> parts;
    QHash<QString, QString> sheetPart; // sheet name -> part name
    QStringList sheetOrder;
    QHash<QString, QDomDocument> sheets; // part name -> parsed, written back by save()
    QString current;                     // part of the active sheet
    bool formulas = false;               // a formula was written

    // Formulas written without a computed value are computed when the file opens.
    void calcOnLoad()
    {
        ZipPart *w = find(QStringLiteral("xl/workbook.xml"));
        QDomDocument wb;
        if (!w || !wb.setContent(w->data))
            return;
        QDomElement root = wb.documentElement();
        QDomElement calc = root.firstChildElement(QStringLiteral("calcPr"));
        if (calc.isNull()) {
            calc = wb.createElement(QStringLiteral("calcPr"));
            QDomElement after = root.firstChildElement(QStringLiteral("definedNames"));
            if (after.isNull())
                after = root.firstChildElement(QStringLiteral("sheets"));
            root.insertAfter(calc, after);
        }
        calc.setAttribute(QStringLiteral("fullCalcOnLoad"), 1);
        w->data = wb.toByteArray(-1);
    }

    ZipPart *find(const QString &name)
    {
        for (ZipPart &p : parts)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    bool load(const QString &file)
    {
        if (!readParts(file, parts))
            return false;
        QDomDocument wb, rels;
        ZipPart *w = find(QStringLiteral("xl/workbook.xml"));
        ZipPart *r = find(QStringLiteral("xl/_rels/workbook.xml.rels"));
        if (!w || !r || !wb.setContent(w->data) || !rels.setContent(r->data))
            return false;
        QHash<QString, QString> targets;
        for (QDomElement e = rels.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            QString t = e.attribute(QStringLiteral("Target"));
            t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(e.attribute(QStringLiteral("Id")), t);
        }
        const QDomNodeList list = wb.elementsByTagName(QStringLiteral("sheet"));
        for (int i = 0; i < list.size(); ++i) {
            const QDomElement s = list.at(i).toElement();
            const QString part = targets.value(s.attribute(QStringLiteral("r:id")));
            if (part.isEmpty() || !find(part))
                continue;
            sheetPart.insert(s.attribute(QStringLiteral("name")), part);
            sheetOrder << s.attribute(QStringLiteral("name"));
        }
        if (sheetOrder.isEmpty())
            return false;
        current = sheetPart.value(sheetOrder.first());
        return true;
    }

    QDomDocument *sheet()
    {
        if (!sheets.contains(current)) {
            QDomDocument d;
            if (!d.setContent(find(current)->data))
                return nullptr;
            sheets.insert(current, d);
        }
        return &sheets[current];
    }

    // The cell element, made in its place (rows and cells in order) when missing.
    QDomElement cell(int row, int column)
    {
        QDomDocument *d = sheet();
        if (!d)
            return QDomElement();
        QDomElement ws = d->documentElement();
        QDomElement data = ws.firstChildElement(QStringLiteral("sheetData"));
        if (data.isNull())
            return QDomElement();
        QDomElement r = data.firstChildElement(QStringLiteral("row"));
        while (!r.isNull() && r.attribute(QStringLiteral("r")).toInt() < row)
            r = r.nextSiblingElement(QStringLiteral("row"));
        if (r.isNull() || r.attribute(QStringLiteral("r")).toInt() != row) {
            QDomElement n = d->createElement(QStringLiteral("row"));
            n.setAttribute(QStringLiteral("r"), row);
            r = r.isNull() ? data.appendChild(n).toElement() : data.insertBefore(n, r).toElement();
        }
        QDomElement c = r.firstChildElement(QStringLiteral("c"));
        while (!c.isNull() && columnOf(c.attribute(QStringLiteral("r"))) < column)
            c = c.nextSiblingElement(QStringLiteral("c"));
        if (c.isNull() || columnOf(c.attribute(QStringLiteral("r"))) != column) {
            QDomElement n = d->createElement(QStringLiteral("c"));
            n.setAttribute(QStringLiteral("r"), cellName(row, column));
            c = c.isNull() ? r.appendChild(n).toElement() : r.insertBefore(n, c).toElement();
        }
        // The cell keeps its style; its content is replaced.
        while (!c.firstChild().isNull())
            c.removeChild(c.firstChild());
        c.removeAttribute(QStringLiteral("t"));
        return c;
    }
};

xXLSFormController::xXLSFormController(const TagContext &ctx) : m_ctx(ctx) {}

xXLSFormController::~xXLSFormController() = default;

bool xXLSFormController::fillXLSForm(const QString &baseFile, const QString &destFile,
                                     const QString &destPath)
{
    if (!open(baseFile, destFile, destPath))
        return false;
    m_book = std::make_unique<Book>();
    if (!m_book->load(cxlsfile)) {
        lerror = true;
        m_book.reset();
        return MsgErr(QStringLiteral("Die Datei '") + cxlsfile +
                      QStringLiteral("' ist keine Excel-Arbeitsmappe!"));
    }
    for (const QString &line : std::as_const(asl)) {
        if (line.startsWith(u'*'))
            continue;
        if (line.startsWith(u'['))
            changePage(line);
        else
            writeCell(line);
    }
    return save();
}

bool xXLSFormController::open(const QString &baseFile, const QString &destFile, const QString &destPath)
{
    lerror = false;
    if (!isXLSFile(baseFile) || !initScriptFile())
        return false;
    return openDestXLSFile(destFile, destPath);
}

bool xXLSFormController::isXLSFile(const QString &baseFile)
{
    cxlsbasefile = baseFile.trimmed();
    if (!cxlsbasefile.contains(u'\\') && !cxlsbasefile.contains(u'/'))
        cxlsbasefile = transformPath(QStringLiteral("%s\\base\\xls\\") + cxlsbasefile);
    cxlsbasefile = nativePath(cxlsbasefile);
    return QFileInfo(cxlsbasefile).isFile();
}

bool xXLSFormController::initScriptFile()
{
    const QFileInfo fi(cxlsbasefile);
    cscriptfile = fi.completeBaseName() + u'_' + fi.suffix() + QStringLiteral(".cfg");
    // The script lies beside its template.
    QFile f(fi.dir().filePath(cscriptfile));
    asl.clear();
    nscriptlines = 0;
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral("Die Skriptdatei '") + cscriptfile +
                      QStringLiteral("' ist nicht vorhanden!"));
    const QString text = QString::fromUtf8(f.readAll());
    if (!text.isEmpty())
        asl = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    nscriptlines = int(asl.size());
    if (!nscriptlines)
        return MsgInfo(QStringLiteral("Die Skriptdatei enthält keine Daten!"));
    return true;
}

bool xXLSFormController::openDestXLSFile(const QString &destFile, const QString &destPath)
{
    cxlsfile = nativePath(validatePath(destPath) + destFile.trimmed());
    QFile::remove(cxlsfile);
    lerror = !QFile::copy(cxlsbasefile, cxlsfile);
    if (!lerror)
        QFile(cxlsfile).setPermissions(QFile(cxlsfile).permissions() | QFileDevice::WriteOwner);
    return !lerror && QFileInfo::exists(cxlsfile);
}

void xXLSFormController::changePage(const QString &line)
{
    const QString name = line.trimmed().mid(1).chopped(1);
    if (name.isEmpty() || !m_book)
        return;
    // A sheet the template lacks leaves the active one as it is.
    if (m_book->sheetPart.contains(name))
        m_book->current = m_book->sheetPart.value(name);
}

void xXLSFormController::writeCell(const QString &line)
{
    const qsizetype first = line.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
    if (second < 0 || !m_book)
        return;
    const QString ref = line.left(first).trimmed();
    const QString expr = line.mid(second + 1);
    if (expr.isEmpty() || expr.startsWith(QStringLiteral("__")))
        return;
    int row = 0, column = 0;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    static const QRegularExpression a1(QStringLiteral("^([A-Za-z]{1,2})(\\d+)$"));
    if (digits.match(ref).hasMatch()) {
        row = ref.toInt();
        column = line.mid(first + 1, second - first - 1).trimmed().toInt();
    } else if (const QRegularExpressionMatch m = a1.match(ref); m.hasMatch()) {
        row = m.captured(2).toInt();
        column = columnOf(m.captured(1));
    }
    if (row < 1 || column < 1)
        return;
    QDomElement c = m_book->cell(row, column);
    if (c.isNull())
        return;
    QDomDocument d = c.ownerDocument();
    if (expr.startsWith(QStringLiteral("f="))) {
        QDomElement f = d.createElement(QStringLiteral("f"));
        // The file keeps a formula without its leading "=".
        QString formula = expr.mid(1);
        while (formula.startsWith(u'='))
            formula.remove(0, 1);
        f.appendChild(d.createTextNode(formula));
        c.appendChild(f);
        m_book->formulas = true;
    } else if (expr.startsWith(QStringLiteral("n="))) {
        QString n = getTag(expr.mid(2), QString(), m_ctx).remove(u'.').replace(u',', u'.').trimmed();
        QDomElement v = d.createElement(QStringLiteral("v"));
        v.appendChild(d.createTextNode(QString::number(n.toDouble(), 'g', 15)));
        c.appendChild(v);
    } else {
        c.setAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        QDomElement is = d.createElement(QStringLiteral("is"));
        QDomElement t = d.createElement(QStringLiteral("t"));
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.appendChild(d.createTextNode(getTag(expr, QString(), m_ctx)));
        is.appendChild(t);
        c.appendChild(is);
    }
}

bool xXLSFormController::save()
{
    if (!m_book)
        return false;
    for (auto it = m_book->sheets.cbegin(); it != m_book->sheets.cend(); ++it)
        m_book->find(it.key())->data = it.value().toByteArray(-1);
    if (m_book->formulas)
        m_book->calcOnLoad();
    const bool ok = writeParts(cxlsfile, m_book->parts);
    lerror = !ok;
    return ok;
}

QString xXLSFormController::getDataKeyPath(const QString &key, const QString &root)
{
    const QString id = key.left(2).toUpper();
    const qint64 number = key.mid(2).trimmed().toLongLong();
    const qint64 z = number / 10000, h = (number % 10000) / 100, e = number % 100;
    const QString path = validatePath(root) + id + QStringLiteral("\\Z") +
                         QStringLiteral("%1").arg(z, 2, 10, QChar(u'0')) + QStringLiteral("\\H") +
                         QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')) + QStringLiteral("\\E") +
                         QStringLiteral("%1").arg(e, 2, 10, QChar(u'0')) + u'\\';
    if (!MakeDir(nativePath(path)))
        return QString();
    return path;
}

} // namespace kita
