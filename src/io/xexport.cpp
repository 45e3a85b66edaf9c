/*
 * Writes one table through a single run of calls into one of three writers, picked by the format
 * when the export is opened. Column names and their expressions sit in two parallel lists, and
 * each data line evaluates the expressions anew against the tag context. The open flag gates the
 * line and field calls: until an opening succeeds, and again after closing, they do nothing. The
 * spreadsheet is addressed by a running row and column, while CSV and XML are written strictly in
 * call order.
 */
#include "io/xexport.h"

#include "io/calcdoc.h"
#include "io/csvfile.h"
#include "io/listexport.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

// The context is kept by reference, so it must outlive the export object.
xexport::xexport(const TagContext &ctx) : m_ctx(ctx) {}

// Defined here because the header only forward-declares the three writers, and unique_ptr needs
// their complete types to delete them.
xexport::~xexport() = default;

// Replaces both lists. With "Name|NAME;Ort;" afield becomes Name, Ort and aexpr becomes NAME, Ort:
// an item without a bar serves as its own expression. An empty list gives no columns and false.
bool xexport::setfieldarray(const QString &list, const QString &sep)
{
    const QString s = sep.isEmpty() ? QStringLiteral(";") : sep;
    QStringList items = list.split(s);
    // A closing separator leaves one empty item, which is not a column. Empty items further inside
    // stay and keep their place.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    afield.clear();
    aexpr.clear();
    for (QString item : std::as_const(items)) {
        item = item.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
        const qsizetype bar = item.indexOf(u'|');
        const QString name = (bar < 0 ? item : item.left(bar)).trimmed();
        const QString expr = bar < 0 ? name : item.mid(bar + 1).trimmed();
        afield << name;
        aexpr << expr;
    }
    nfieldcount = int(afield.size());
    return nfieldcount > 0;
}

QString xexport::prepareexportfilename(const QString &name) const
{
    const AppContext &ctx = appContext();
    QString t = name;
    t.replace(QStringLiteral("EXTMANID"), cextmanid.trimmed());
    t.replace(QStringLiteral("EINRNR"), ceinrnr.trimmed());
    t.replace(QStringLiteral("EINRICHTUNG"), alphanum(ceinrichtung));
    // Placeholders are matched case-sensitively.
    t.replace(QStringLiteral("JJJJMMTT"), ctx.today().toString(QStringLiteral("yyyyMMdd")));
    t.replace(QStringLiteral("TTMMJJJJ"), ctx.today().toString(QStringLiteral("ddMMyyyy")));
    // The longer placeholder goes first; the other way round, HHMM would match inside HHMMSS and
    // leave a stray "SS" in the name.
    t.replace(QStringLiteral("HHMMSS"), ctx.now().toString(QStringLiteral("HHmmss")));
    t.replace(QStringLiteral("HHMM"), ctx.now().toString(QStringLiteral("HHmm")));
    return t;
}

bool xexport::prepareexportfile(const QString &name, const QString &templateFile)
{
    const QString f = format();
    const QString trimmed = name.trimmed();
    // A name that already ends in the format's extension, such as "Liste_JJJJMMTT.csv" for CSV, is
    // taken as complete and has its placeholders filled. "Liste" instead gets "-", the current day
    // and ".csv", with no placeholder replacement.
    if (trimmed.toUpper().endsWith(u'.' + f) && f.size() == 3)
        cexportfile = cexportpath + prepareexportfilename(trimmed);
    else
        cexportfile = cexportpath + name + u'-' + appContext().today().toString(QStringLiteral("yyyyMMdd")) +
                      u'.' + f.toLower();
    cexportfile = nativePath(cexportfile);
    if (f != QStringLiteral("XLS"))
        return true;
    const QString source = nativePath(validatePath(appContext().path(Folder::App)) + templateFile);
    // QFile::copy does not overwrite, so an earlier export of the same name has to go first.
    QFile::remove(cexportfile);
    if (QFile::copy(source, cexportfile))
        QFile(cexportfile).setPermissions(QFile(cexportfile).permissions() | QFileDevice::WriteOwner);
    if (!QFileInfo::exists(cexportfile))
        return MsgErr(QStringLiteral("Fehler: Tabelle '") + cexportfile +
                      QStringLiteral("' konnte nicht angelegt werden"));
    return true;
}

bool xexport::openexport()
{
    const QString f = format();
    m_open = false;
    if (f == QStringLiteral("XLS")) {
        const QString name = xoffice::calcName();
        if (!lsilent)
            prompter().statusOpen(QStringLiteral("Auswertung via ") + name,
                                  name + QStringLiteral(" wird im Hintergrund gestartet..."));
        if (!xoffice::iscalcappl()) {
            prompter().statusClose();
            return MsgErr(name + QStringLiteral(" konnte nicht gestartet werden!"));
        }
        m_calc = std::make_unique<xcalcdocument>();
        if (!m_calc->opendocument(cexportfile)) {
            // The text is copied out before the reset destroys the document that holds it.
            const QString why = m_calc->cerror;
            m_calc.reset();
            prompter().statusClose();
            return MsgErr(why.isEmpty() ? QStringLiteral("Die Ausgabedatei '") + cexportfile +
                                              QStringLiteral("' konnte nicht geöffnet werden!")
                                        : why);
        }
        // Switched off while cells are being filled; closeexport switches it on again before
        // saving.
        m_calc->setcalculation(false);
        m_open = true;
        return true;
    }
    if (f == QStringLiteral("CSV")) {
        if (!lsilent)
            prompter().statusOpen(QString(), QStringLiteral("CSV-Auswertung wird gestartet..."));
        m_csv = std::make_unique<xfilecsv>();
        // Fields are written without a border character, which is why writefield takes semicolons
        // and line breaks out of the text.
        m_csv->cfieldborder.clear();
        m_csv->cfieldseperator = QStringLiteral(";");
        m_csv->lutf8format = lutf8;
        if (!m_csv->create(cexportfile, true)) {
            m_csv.reset();
            prompter().statusClose();
            return MsgErr(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                          QStringLiteral("' konnte nicht erstellt werden!"));
        }
        m_open = true;
        return true;
    }
    if (f == QStringLiteral("XML")) {
        if (!lsilent)
            prompter().statusOpen(QString(), QStringLiteral("XML-Auswertung wird gestartet..."));
        m_xml = std::make_unique<xfilexml>();
        m_xml->lutf8format = true;
        if (!m_xml->create(cexportfile, QString(), true)) {
            m_xml.reset();
            prompter().statusClose();
            return MsgErr(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                          QStringLiteral("' konnte nicht erstellt werden!"));
        }
        m_open = true;
        return true;
    }
    // Another format writes nothing.
    return true;
}

void xexport::writeheadline()
{
    if (!m_open)
        return;
    // XML has no heading row; the root element opened here stays open until writefootline ends it.
    if (m_xml) {
        m_xml->beginnode(croot);
        return;
    }
    startline();
    for (const QString &name : std::as_const(afield))
        writefield(Value(name));
    endline();
}

void xexport::writedataline()
{
    if (!m_open)
        return;
    startline(csubject);
    for (int i = 0; i < nfieldcount; ++i) {
        // The expression is wrapped as a tag, so "Ort" is looked up as "<Ort>". The name passed on
        // matters only to XML.
        const Value v(getTag(u'<' + aexpr.value(i) + u'>', QString(), m_ctx));
        writefield(v, QChar(), false, 0, afield.value(i));
    }
    endline(csubject);
}

void xexport::writefootline()
{
    if (m_open && m_xml)
        m_xml->endnode(croot);
}

bool xexport::closeexport()
{
    bool ok = true;
    if (m_calc) {
        m_calc->setcalculation(true);
        ok = m_calc->savedocument();
        // The document is shown only after a successful save, and the result is true only if both
        // worked.
        if (ok)
            ok = xoffice::showcalcdocument(cexportfile);
        m_calc.reset();
    }
    if (m_csv) {
        ok = m_csv->close();
        m_csv.reset();
    }
    if (m_xml) {
        ok = m_xml->close();
        m_xml.reset();
    }
    m_open = false;
    if (!lsilent)
        prompter().statusClose();
    return ok;
}

void xexport::startline(const QString &element)
{
    if (!m_open)
        return;
    if (m_calc)
        ncol = nstartcol;
    else if (m_xml)
        m_xml->beginnode(element);
}

// The spreadsheet uses all arguments but the name, CSV only value and type, XML only name and
// value.
void xexport::writefield(const Value &value, QChar type, bool notZero, int column, const QString &name)
{
    if (!m_open)
        return;
    const bool money = type == u'Y' || value.isMoney();
    if (m_calc) {
        if (column > 0)
            ncol = column;
        const Value v = money ? Value(value.toDouble()) : value;
        if (notZero)
            m_calc->setcellnn(nrow, ncol, v);
        else
            m_calc->setcell(nrow, ncol, v);
        // Advances even when notZero left the cell unwritten, so later fields keep their columns.
        // With column 5 the value goes to 5 and the next field to 6.
        ++ncol;
    } else if (m_csv) {
        QString text;
        if (money)
            text = YToC(value);
        else
            text = typetostr(value);
        // The pair is replaced before the single characters, so a Windows line break becomes one
        // space, not two.
        text.replace(u';', u' ').replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        m_csv->addfield(Value(text));
    } else if (m_xml) {
        m_xml->addelement(name.toUpper(), value);
    }
}

// Skips spreadsheet columns without touching their cells: from column 3, a count of 2 continues at
// 5. CSV and XML get no filler.
void xexport::writefiller(int count)
{
    if (m_open && m_calc)
        ncol += count;
}

void xexport::endline(const QString &element)
{
    if (!m_open)
        return;
    if (m_calc)
        ++nrow;
    else if (m_csv)
        m_csv->write();
    else if (m_xml)
        m_xml->endnode(element);
}

// False when no spreadsheet is open. Row and column carry over to the new sheet, so the caller
// sets nrow if writing should start elsewhere.
bool xexport::activatesheet(const QString &sheet)
{
    return m_calc && m_calc->activatesheet(sheet);
}

} // namespace kita
