#include "reports/xreport.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "data/translator.h"
#include "reports/auswert.h"
#include "reports/dataobjects.h"
#include "reports/display.h"
#include "reports/fileoutput.h"
#include "reports/hooks.h"
#include "reports/layout.h"
#include "reports/letterrecipient.h"
#include "reports/mailer.h"
#include "reports/reportpar.h"
#include "reports/wordmerge.h"
#include "reports/xllreport.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/expr.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kita {

namespace {

constexpr const char *kNoRows = "Keine Datensätze ausgewählt";

Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

QString withSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString blanks(const QString &t)
{
    return crtosp(t);
}

bool isAdmin()
{
    return uiHooks().adminRightResolver && uiHooks().adminRightResolver();
}

// Each part of a condition in its own parentheses, so that an OR in one part cannot
// reach past the others (the client filter among them).
QString bracket(const QString &part)
{
    return u'(' + part.trimmed() + u')';
}

// The cursor name of a destination "CURSOR name" / "TABLE file": the file's name.
QString destinationName(const QString &into)
{
    const QString t = into.trimmed();
    const int blank = t.indexOf(u' ');
    QString name = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    name = QFileInfo(name.replace(u'\\', u'/')).completeBaseName();
    return Catalogue::isIdentifier(name) ? name : QString();
}

// The standard query parts shipped with the program, for areas whose program
// definitions do not name them.
QString shippedQueryPart(const QString &dataId, int part)
{
    static const QJsonObject parts = [] {
        registerReportResources();
        QFile f(QStringLiteral(":/reports/asw.json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }();
    return parts.value(dataId.trimmed().toLower()).toArray().at(part + 1).toString().trimmed();
}

// Fields that the shipped layouts print for rows with an address: the name line, the
// town line, the address in one line and the sender line of labels.
void defineAddressFields(ReportEngine &e, int job, const CursorRows &rows)
{
    auto col = [&](const char *n) { return rows.column(QString::fromLatin1(n)).toString().trimmed(); };
    const QString title = rows.hasColumn(QStringLiteral("adrtitel")) ? col("adrtitel") : col("titel");
    const QString name = formatName(title, col("vorname"), col("name"));
    const QString town = FormatOrt(col("lkz"), col("plz"), col("wohnort"));
    e.defineField(job, QStringLiteral("adresse"), name);
    e.defineField(job, QStringLiteral("ort"), town);
    e.defineField(job, QStringLiteral("anschrift"),
                  rows.hasColumn(QStringLiteral("strasse")) ? cwc(col("strasse"), town, QStringLiteral(", "))
                                                            : town);
    // The window envelope's address: a child's letters go to its guardian.
    const LetterRecipient to = letterRecipient(rows);
    e.defineField(job, QStringLiteral("empfaenger"), to.name);
    e.defineField(job, QStringLiteral("empfstrasse"), to.street);
    e.defineField(job, QStringLiteral("empfort"), to.town);
    Value sender;
    QString senderLine;
    if (globals().value(QStringLiteral("llabsender"), sender) && istrue(sender)) {
        const QueryResult m = [] {
            QueryResult r;
            // The clients' table: the server's while the program works on one.
            if (Connection *c = tableConnection(QStringLiteral("sysman"));
                c && tablePresent(QStringLiteral("sysman")))
                c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("sysman")) +
                             QStringLiteral(" WHERE mannr = ?"),
                         {appContext().clientNumber()}, r);
            return r;
        }();
        auto mc = [&](const char *n) { return m.value(0, QString::fromLatin1(n)).toString().trimmed(); };
        senderLine = cwc(cwc(mc("name"), mc("strasse"), QStringLiteral(", ")), cwc(mc("plz"), mc("ort")),
                         QStringLiteral(", "));
    }
    e.defineField(job, QStringLiteral("absender"), senderLine);
    // Stored week times (a group's care times) are printed as their description.
    if (rows.hasColumn(QStringLiteral("zeiten"))) {
        QStringList cells;
        QString description;
        const auto &weekTimes = reportsHooks().weekTimes;
        if (!weekTimes || !weekTimes(col("zeiten"), cells, description))
            description.clear();
        e.defineField(job, QStringLiteral("betreuungszeiten"), description);
    }
}

// Letter tags read the current report row.
class ReportTagScope : public TagContext
{
public:
    explicit ReportTagScope(const CursorRows &rows) : m_rows(rows) {}
    const ExprScope &row(const QString &) const override { return m_rows; }

private:
    const CursorRows &m_rows;
};

// The body of a letter of a definition for the current row: subject, introduction,
// main text and closing with their tags filled in. The filled-in values are escaped, so
// that a name holding braces or backslashes stays text.
QString letterBody(const Record &def, const QString &area, const TagContext &tags)
{
    // A simple report prints a letter layout without a definition: no letter texts then.
    auto part = [&](const char *name) {
        return fsRTFPlain(getText(def.valueOr(QString::fromLatin1(name), QString()).toString(), area, tags));
    };
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22");
    if (!part("betreff").isEmpty())
        rtf += QStringLiteral("{\\b ") + part("betreff") + QStringLiteral("}\\par\\par ");
    for (const char *name : {"einleitung", "hauptteil", "abschluss"})
        if (!part(name).isEmpty())
            rtf += part(name) + QStringLiteral("\\par\\par ");
    return rtf + u'}';
}

} // namespace

PrinterState &printerState()
{
    static PrinterState state;
    return state;
}

xreport::xreport() : boAuswert(std::make_unique<boauswert>()) {}

xreport::~xreport() = default;

const Record &xreport::definition() const
{
    return boAuswert->ds;
}

void xreport::setcaller(const Caller &caller)
{
    lmarked = false;
    nmarkedkey = 0;
    clistorder.clear();
    omarkedlist.reset();
    if (caller.list) {
        omarkedlist = caller.list;
        clistorder = caller.order;
    } else if (!caller.key.isNull() && caller.key.isNumeric()) {
        lmarked = true;
        nmarkedkey = caller.key.toInt();
    }
}

namespace {

// E-mail sending is set up: the system ini names a mail server.
bool mailerActive()
{
    return !appContext()
                .ini(IniScope::System)
                .get(QStringLiteral("EMail"), QStringLiteral("MailServer"))
                .trimmed()
                .isEmpty();
}

} // namespace

bool xreport::ismailformat() const
{
    const Record &ds = definition();
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const bool email = ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL";
    if (!mailerActive())
        return false;
    if (type == u"S")
        return true;
    return (type == u"Q" || email) &&
           (!ds.value(QStringLiteral("mailtext")).toString().trimmed().isEmpty() ||
            !ds.value(QStringLiteral("mailtmplid")).toString().trimmed().isEmpty());
}

bool xreport::isarchivformat() const
{
    const Record &ds = definition();
    if (!istrue(appContext().option(QStringLiteral("archiv"))))
        return false;
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const bool email = ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL";
    if (!(type == u"S" || type == u"Q" || (mailerActive() && email)))
        return false;
    auto set = [&](const char *n) {
        return !ds.value(QString::fromLatin1(n)).toString().trimmed().isEmpty();
    };
    return (set("archivtext") && set("archivfile")) || (set("abschluss") && set("outfile"));
}

void xreport::doreport(const QString &cBereich, const QString &cAlias, const Caller &caller,
                       const QString &cReportAlias, const QString &cReportWhere)
{
    if (!cReportWhere.isEmpty())
        creportwhere = cReportWhere;
    creportalias = cReportAlias;
    lexternreportdata = !cReportAlias.isEmpty();
    setcaller(caller);
    cjoinalias = cAlias;
    cdataid = GetParam(cBereich, 1, QStringLiteral(";")).trimmed().toUpper();
    ctype = GetParam(cBereich, 2, QStringLiteral(";")).trimmed();
    crepid = GetParam(cBereich, 3, QStringLiteral(";")).trimmed();
    if (crepid.isEmpty())
        crepid = selectreport();
    if (crepid.isEmpty() || !setreportpar())
        return;
    const QChar form = getformulartype(cformat);
    if (form == u'Z') {
        MsgInfo(QStringLiteral("Anweisungen in Berichtsdefinitionen werden nicht ausgeführt."));
        return;
    }
    const bool noDialog = form == u'G' || (form == u'P' && !cformat.startsWith(u"_EXP", Qt::CaseInsensitive));
    if (!noDialog) {
        if (reportsHooks().reportDialog) {
            if (!reportsHooks().reportDialog(*this, form))
                return;
        } else {
            lpreview = true; // without the print dialog the output goes to the preview
        }
    }
    startreport();
}

QString xreport::selectreport()
{
    if (ctype.trimmed().toUpper() == u"F") {
        const QString chosen = getreportfavorit(cdataid, ctype);
        if (chosen != u"ALL")
            return chosen;
    }
    if (reportsHooks().reportSelector)
        return reportsHooks().reportSelector(cdataid, ctype);
    // Without the selection form the area's reports are offered in a menu.
    const auto defs = areaDefinitions(cdataid, ctype.trimmed().toUpper() == u"F" ? QString() : ctype, false);
    if (defs.isEmpty()) {
        MsgInfo(QStringLiteral("Für diesen Bereich sind keine Berichte vorhanden."));
        return QString();
    }
    QList<MenuEntry> entries;
    for (const auto &d : defs)
        entries << MenuEntry{d.second};
    const int n = prompter().chooseMenu(entries);
    return n >= 0 && n < defs.size() ? defs.at(n).first : QString();
}

QList<QPair<QString, QString>> xreport::areaDefinitions(const QString &area, const QString &type,
                                                        bool favouritesOnly)
{
    QList<QPair<QString, QString>> out;
    Connection *c = db();
    registerReportTables();
    if (!c || !c->tableExists(QStringLiteral("auswert"), QStringLiteral("sys")))
        return out;
    QString sql = QStringLiteral(
        "SELECT id, name, type, gebversion FROM sys.auswert WHERE status <> 'H' AND active <> 0 "
        "AND instr(upper(bereich), ?) > 0");
    Params params{area.trimmed().toUpper()};
    if (favouritesOnly)
        sql += QStringLiteral(" AND status = 'F'");
    sql += QStringLiteral(" ORDER BY upper(name)");
    QueryResult r;
    if (area.trimmed().isEmpty() || !c->query(sql, params, r))
        return out;
    const QString region = appContext().option(QStringLiteral("cgebietsversion")).toString().trimmed();
    const QString facility = appContext().option(QStringLiteral("einrichtnr")).toString().trimmed();
    const QString letters = favouritesOnly ? QString() : type.trimmed().toUpper();
    for (const auto &row : r.rows) {
        const QString t = row.at(2).toString().trimmed().toUpper();
        if (!letters.isEmpty() && (t.isEmpty() || !letters.contains(t)))
            continue;
        const QString geb = row.at(3).toString();
        if (!region.isEmpty() && !geb.trimmed().isEmpty() && !geb.contains(region) &&
            (facility.isEmpty() || !geb.contains(facility)))
            continue;
        out << qMakePair(row.at(0).toString().trimmed(), row.at(1).toString().trimmed());
    }
    return out;
}

QString xreport::getreportfavorit(const QString &area, const QString &type)
{
    const auto favourites = areaDefinitions(area, type, true);
    if (favourites.isEmpty())
        return QStringLiteral("ALL");
    QList<MenuEntry> entries{MenuEntry{QStringLiteral("Bericht &auswählen")},
                             MenuEntry{QString(), true, true}};
    for (const auto &f : favourites)
        entries << MenuEntry{f.second};
    const int n = prompter().chooseMenu(entries);
    if (n == 0)
        return QStringLiteral("ALL");
    return n >= 2 && n - 2 < favourites.size() ? favourites.at(n - 2).first : QString();
}

bool xreport::setreportpar()
{
    if (!boAuswert->read(crepid)) {
        MsgErr(QStringLiteral("Fehler beim Öffnen des Berichtes!"));
        return false;
    }
    Record &ds = boAuswert->ds;
    auto t = [&](const char *n) { return ds.value(QString::fromLatin1(n)).toString(); };
    if (!t("source").trimmed().isEmpty())
        cdataid = t("source").trimmed().toLower();
    ctype = t("type");
    cprinter = t("drucker").trimmed();
    QString name = t("reportname");
    if (name.startsWith(u"[docpath]", Qt::CaseInsensitive)) {
        name =
            withSlash(appContext().option(QStringLiteral("worddocpath")).toString().trimmed()) + name.mid(9);
        ds.set(QStringLiteral("reportname"), name);
    }
    cformat = blanks(name);
    csort = blanks(t("sqlorder"));
    cgroup = blanks(t("sqlgroup"));
    cfilter = blanks(t("sqlfilter"));
    ctemplatefile = t("templfile").trimmed();
    coutfile = t("outfile").trimmed();
    nseitevon = 1;
    nseitebis = 9999;
    const int copies = ds.value(QStringLiteral("exemplare")).toInt();
    nexemplare = copies > 1 ? copies : 1;
    lsendmails = istrue(ds.value(QStringLiteral("sendmail")));
    laddtoarchiv = istrue(ds.value(QStringLiteral("addarchiv")));
    setreportoptions(t("optionen"));
    return true;
}

void xreport::setreportoptions(const QString &options)
{
    if (!lmarked)
        lmarked = GetParam(options, 1, QStringLiteral("|")) == u"T";
    auto option = [&](int n, QString &caption, int &value) {
        const QString item = GetParam(options, n, QStringLiteral("|"));
        if (item.isEmpty()) {
            caption.clear();
            value = -1;
            return;
        }
        caption = GetParam(item, 1, QStringLiteral(";"));
        value = int(GetNumParam(item, 2, QStringLiteral(";")));
    };
    option(2, cvaropt1caption, nvaropt1);
    option(3, cvaropt2caption, nvaropt2);
    cvaroptions = GetParam(options, 4, QStringLiteral("|"));
    option(5, cvaropt3caption, nvaropt3);
    option(6, cvaropt4caption, nvaropt4);
}

QString xreport::getoptionsstr() const
{
    auto option = [](const QString &caption, int value) {
        return value >= 0 ? caption.trimmed() + u';' + QString::number(value) : QString();
    };
    const QString s = QString(lmarked ? QStringLiteral("T") : QString()) + u'|' +
                      option(cvaropt1caption, nvaropt1) + u'|' + option(cvaropt2caption, nvaropt2) + u'|' +
                      cvaroptions + u'|' + option(cvaropt3caption, nvaropt3) + u'|' +
                      option(cvaropt4caption, nvaropt4);
    return s == u"|||||" ? QString() : s;
}

void xreport::savereportpar(bool noMsg)
{
    boauswert bo;
    boauswert *target = boAuswert.get();
    if (!(target->lactive &&
          target->ds.value(QStringLiteral("id")).toString().trimmed() == crepid.trimmed())) {
        if (!bo.read(crepid))
            return;
        target = &bo;
    }
    Record &ds = target->ds;
    ds.set(QStringLiteral("sqlorder"), csort);
    ds.set(QStringLiteral("sqlfilter"), cfilter);
    QString format = cformat;
    // The user's document folder stays a placeholder in the shared definition.
    const QString docs = withSlash(appContext().option(QStringLiteral("worddocpath")).toString().trimmed());
    if (docs.size() > 1 && format.startsWith(docs, Qt::CaseInsensitive))
        format = QStringLiteral("[docpath]") + format.mid(docs.size());
    ds.set(QStringLiteral("reportname"), format);
    ds.set(QStringLiteral("drucker"), cprinter);
    ds.set(QStringLiteral("exemplare"), nexemplare);
    ds.set(QStringLiteral("outfile"), coutfile);
    ds.set(QStringLiteral("templfile"), ctemplatefile);
    ds.set(QStringLiteral("optionen"), getoptionsstr());
    ds.set(QStringLiteral("sendmail"), lsendmails);
    ds.set(QStringLiteral("addarchiv"), laddtoarchiv);
    if (target->write() && !noMsg)
        MsgInfo(QStringLiteral("Die Einstellungen für diesen Bericht wurden gespeichert!"));
}

QChar xreport::getformulartype(const QString &format, const QString &definitionType)
{
    const QString type = definitionType.trimmed().toUpper();
    if (type.size() == 1 && QStringLiteral("KQSXWMT").contains(type))
        return type.at(0);
    const QString f = format.trimmed();
    if (f.startsWith(u"FRR", Qt::CaseInsensitive))
        return u'F';
    if (f.startsWith(u"FRP", Qt::CaseInsensitive))
        return u'G';
    if (f.endsWith(u"DOC", Qt::CaseInsensitive) || f.endsWith(u"DOCX", Qt::CaseInsensitive) ||
        f.endsWith(u"DOCM", Qt::CaseInsensitive))
        return u'W';
    if (f.startsWith(u"LBL", Qt::CaseInsensitive))
        return u'E';
    if (f.startsWith(u':'))
        return u'O';
    if (f.startsWith(u'_'))
        return u'P';
    if (f.startsWith(u'#'))
        return u'Z';
    return u'R';
}

QChar xreport::getformulartype(const QString &format) const
{
    return getformulartype(format, definition().value(QStringLiteral("type")).toString());
}

void xreport::startreport()
{
    resetlfdnr();
    m_rep = std::make_unique<xReportPar>();
    setGoRep(m_rep.get());
    const Record &ds = definition();
    const QString action = ds.value(QStringLiteral("action")).toString().trimmed();
    const QString deftype = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const QChar form = getformulartype(cformat.trimmed());
    QStringList declared;
    auto declare = [&](const char *name, const Value &v) {
        globals().declare(QString::fromLatin1(name), v);
        declared << QString::fromLatin1(name);
    };
    if (deftype == u"B" || deftype == u"X") {
        // The letter texts of this definition, without the fields of a letter format.
        DataObject &brief = globals().createObject(QStringLiteral("brief"));
        for (const char *f : {"betreff", "einleitung", "hauptteil", "abschluss"})
            brief.addProperty(QString::fromLatin1(f), ds.value(QString::fromLatin1(f)).toString());
        for (const char *f : {"druckekopf", "druckebank", "druckerenr"})
            brief.addProperty(QString::fromLatin1(f), istrue(ds.value(QString::fromLatin1(f))));
        brief.addProperty(QStringLiteral("varopt1"), nvaropt1 == 1);
        brief.addProperty(QStringLiteral("varopt2"), nvaropt2 == 1);
    }
    const bool withFormat = deftype == u"B" || deftype == u"E" || deftype == u"L";
    setreportprinter(cprinter, withFormat ? cformat : QString());
    bool go = true;
    if (action.startsWith(u'<')) {
        const ExprResult r = evaluate(action.mid(1));
        go = r.ok && istrue(r.value);
    }
    if (go)
        go = lexternreportdata ? prepareexterndata() : preparedata();
    if (go) {
        if (deftype.isEmpty() || !QStringLiteral("BXRW").contains(deftype)) {
            m_rep->setreportparwithreportobject(*this);
            declare("lclisttitel", m_rep->listtitel);
            declare("lclistuntertitel", m_rep->listuntertitel);
            declare("lcspalten", ds.value(QStringLiteral("hauptteil")).toString());
            declare("lcfelder", ds.value(QStringLiteral("abschluss")).toString());
            declare("llalternatelines", istrue(ds.value(QStringLiteral("druckebank"))));
        } else {
            m_rep->opt1 = nvaropt1 == 1;
            m_rep->opt2 = nvaropt2 == 1;
        }
        if (action.startsWith(u':')) {
            // No business object of this program offers a method to print through.
            showNotAvailable(action);
        } else if (form == u'K') {
            if (llstart()) {
                if (ldesign)
                    goLL()->designlist(
                        *this,
                        prompter().openFile(withSlash(appContext().folder(u'a')) + QStringLiteral("repll"),
                                            {QStringLiteral("LST")}, QStringLiteral("Layout")));
                else
                    goLL()->printlist(*this);
                llend();
            }
        } else if (form == u'Q' || form == u'S' || form == u'T') {
            if (llstart()) {
                if (form == u'S' || (form == u'Q' && lsendmails))
                    goLL()->mailorprintletters(*this, ldesign);
                else if (form == u'T')
                    goLL()->mailletters(*this, ldesign);
                else if (ldesign)
                    goLL()->designext2letter(GetParam(cformat, 1, QStringLiteral(",")), creportalias, true,
                                             QDate(),
                                             ds.value(QStringLiteral("templfile")).toString().trimmed());
                else
                    goLL()->printextletter(*this);
                llend();
            }
        } else if (form == u'E') {
            printetiketten();
        } else if (form == u'F' || form == u'G') {
            openreportform();
        } else if (form == u'X') {
            CreateCSVDatei(*this);
        } else if (form == u'M') {
            createSerienEMail(*this);
        } else if (form == u'W') {
            const QString aswid = ds.value(QStringLiteral("aswid")).toString().trimmed();
            if (deftype == u"W") {
                // The main text is the field list when the definition says it has one.
                const QString fieldList = ds.value(QStringLiteral("fields")).toString().trimmed().isEmpty()
                                              ? QString()
                                              : ds.value(QStringLiteral("hauptteil")).toString();
                if (appContext()
                        .option(QStringLiteral("officewordversion"))
                        .toString()
                        .trimmed()
                        .startsWith(u"OOW", Qt::CaseInsensitive))
                    CreateOOSerienbrief(aswid, cdataid, cformat, lpreview, creportalias, fieldList);
                else
                    CreateWordSerienbrief(aswid, cdataid, cformat, lpreview, creportalias, fieldList);
            } else {
                CreateWordFormular(cdataid, cformat, lpreview);
            }
        } else if (form == u'R') {
            if (ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL" && lsendmails)
                mailorprintletters(ldesign);
            else if (lexport)
                exportprint(cexportfile, true);
            else
                printreport();
        } else {
            // An output this version has nothing registered for: said, and named in the log.
            showNotAvailable(cformat);
        }
    }
    setdefaultprinter();
    lexternreportdata = false;
    closereportdata();
    for (const QString &n : declared)
        globals().release(n);
    removeBriefDaten();
    setGoRep(nullptr);
    m_rep.reset();
}

namespace {

QHash<QString, ReportFormOpener> &reportForms()
{
    static QHash<QString, ReportFormOpener> forms; // upper-cased names
    return forms;
}

} // namespace

void registerReportForm(const QString &name, ReportFormOpener open)
{
    reportForms().insert(name.trimmed().toUpper(), std::move(open));
}

bool isReportForm(const QString &name)
{
    return reportForms().contains(name.trimmed().toUpper());
}

void xreport::openreportform()
{
    // The format is the form's name, nothing after it.
    const QString name = cformat.trimmed();
    const auto it = reportForms().constFind(name.toUpper());
    if (it == reportForms().cend() || !it.value()) {
        showNotAvailable(QStringLiteral("Bericht ") + crepid + QStringLiteral(": ") + name);
        return;
    }
    it.value()(*this);
}

void xreport::createstddataobjects()
{
    createStdDataObjects();
    createStdManBankObjects();
}

void xreport::removestddataobjects()
{
    globals().releaseObject(QStringLiteral("ma"));
    globals().releaseObject(QStringLiteral("mb"));
}

QString xreport::getaswdef(const QString &item, const QString &dataId)
{
    static const QStringList parts = {
        QStringLiteral("SEL"),   QStringLiteral("FROM"),  QStringLiteral("JOIN"), QStringLiteral("JOINFIELD"),
        QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("INTO"), QStringLiteral("WHERE")};
    const int n = int(parts.indexOf(item.trimmed().toUpper()));
    if (n < 0)
        return QString();
    const QString def = GetPDef(QStringLiteral("asw_") + dataId.trimmed().toLower(), QStringLiteral("asw"));
    if (!def.isEmpty())
        return blanks(GetParam(def, n + 2, QStringLiteral("#"))).trimmed();
    const QString part = GetAuswertDef(parts.at(n) + QStringLiteral("_STD_") + dataId.trimmed().toUpper());
    if (!part.isEmpty())
        return part;
    return shippedQueryPart(dataId, n);
}

bool xreport::createmarkedcursor(const QString &joinType)
{
    Connection *c = db();
    if (!c)
        return false;
    const bool text = joinType.trimmed().toUpper() == u"C";
    FieldDef idnr{QStringLiteral("idnr"), text ? QChar(u'C') : QChar(u'I'), text ? 20 : 4, 0};
    FieldDef lsort{QStringLiteral("lsort"), QChar(u'I'), 4, 0};
    if (!cursor::createEmpty(*c, QStringLiteral("tmark"), {idnr, lsort}))
        return false;
    if (omarkedlist) {
        int pos = 0;
        for (const Value &k : *omarkedlist)
            cursor::append(*c, QStringLiteral("tmark"),
                           {{QStringLiteral("idnr"), text ? Value(k.toString().trimmed()) : Value(k.toInt())},
                            {QStringLiteral("lsort"), ++pos}});
    } else if (nmarkedkey > 0) {
        cursor::append(
            *c, QStringLiteral("tmark"),
            {{QStringLiteral("idnr"), text ? Value(QString::number(nmarkedkey)) : Value(nmarkedkey)},
             {QStringLiteral("lsort"), 0}});
    }
    return true;
}

void xreport::closemarkedtable()
{
    if (Connection *c = db())
        cursor::drop(*c, QStringLiteral("tmark"));
}

QString xreport::getjointoselection(const QString &joinField, const QString &) const
{
    if (joinField.isEmpty())
        return QString();
    if (lmarked)
        return QStringLiteral(" JOIN temp.tmark ON ") + joinField + QStringLiteral(" = tmark.idnr");
    if (!cjoinalias.isEmpty() && Catalogue::isIdentifier(cjoinalias)) {
        const QString name = joinField.mid(joinField.indexOf(u'.') + 1);
        return QStringLiteral(" JOIN temp.") + cjoinalias + QStringLiteral(" j ON ") + joinField +
               QStringLiteral(" = j.") + name;
    }
    return QString();
}

QString xreport::getpastorder(const QString &sort)
{
    QStringList out;
    for (const QString &item : sort.split(u',', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        out << QStringLiteral("r.") + t.mid(t.indexOf(u'.') + 1);
    }
    return out.join(QStringLiteral(", "));
}

void xreport::preparefields()
{
    // The field list of a definition is built from the project data catalogue.
    const QString dataId = cdataid.toLower();
    QStringList fields;
    cjoinfield.clear();
    cjoinfieldtype = QStringLiteral("N");
    const DataIdDef *d = Catalogue::instance().dataId(dataId);
    const TableDef *t = d ? Catalogue::instance().table(d->table) : nullptr;
    if (!t) {
        MsgInfo(QStringLiteral("Die Tabelle ") + dataId + QStringLiteral(" ist nicht definiert!"));
        cfrom.clear();
        cfields.clear();
        return;
    }
    cfrom = d->pathMacro + d->table + u' ' + dataId;
    cjoinfield = dataId + u'.' + t->keyField;
    const FieldDef *key = t->field(t->keyField);
    cjoinfieldtype = key && (key->type == u'C') ? QStringLiteral("C") : QStringLiteral("N");
    fields << cjoinfield;
    QStringList chosen;
    for (const QString &item :
         definition().value(QStringLiteral("fields")).toString().split(u'|', Qt::SkipEmptyParts)) {
        const QString name = GetParam(item, 1, QStringLiteral(";")).trimmed();
        if (name.isEmpty())
            continue;
        const QString column = name.mid(name.indexOf(u'.') + 1);
        if (!t->field(column)) {
            MsgInfo(QStringLiteral("Das Feld ") + name + QStringLiteral(" ist nicht definiert!"));
            continue;
        }
        const QString expr = dataId + u'.' + column;
        if (!fields.contains(expr) && !expr.startsWith(u"ma") && !expr.startsWith(u"us"))
            fields << expr;
        chosen << name + u'|' + name;
    }
    cfields = fields.join(QStringLiteral(", "));
    boAuswert->ds.set(QStringLiteral("hauptteil"), chosen.join(u';'));
}

bool xreport::preparedata()
{
    Connection *c = db();
    if (!c)
        return false;
    const Record &ds = definition();
    QString where, into;
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    if (!ds.value(QStringLiteral("fields")).toString().trimmed().isEmpty() && type != u"K") {
        preparefields();
    } else {
        const QString jf = getaswdef(QStringLiteral("JOINFIELD"), cdataid);
        cjoinfield = GetParam(jf, 1, QStringLiteral(";")).trimmed();
        cjoinfieldtype = GetParam(jf, 2, QStringLiteral(";")).trimmed().toUpper();
        if (cjoinfieldtype.isEmpty())
            cjoinfieldtype = QStringLiteral("N");
        QString sel = blanks(ds.value(QStringLiteral("sqlselect")).toString()).trimmed();
        if (sel.isEmpty())
            sel = getaswdef(QStringLiteral("SEL"), cdataid);
        cfields = sel.mid(7).trimmed();
        QString from = blanks(ds.value(QStringLiteral("sqlfrom")).toString()).trimmed();
        if (from.isEmpty())
            from = getaswdef(QStringLiteral("FROM"), cdataid);
        cfrom = from.mid(5).trimmed();
        where = blanks(ds.value(QStringLiteral("sqlwhere")).toString()).trimmed();
        into = blanks(ds.value(QStringLiteral("sqlinto")).toString()).trimmed();
        if (into.isEmpty())
            into = getaswdef(QStringLiteral("INTO"), cdataid);
    }
    if (where.startsWith(u':')) {
        const ExprResult r = evaluate(where.mid(1));
        where = r.ok ? r.value.toString() : QString();
    }
    const QString stdWhere = getaswdef(QStringLiteral("WHERE"), cdataid);
    if (lmarked)
        createmarkedcursor(cjoinfieldtype);
    xdatareader dr;
    dr.setfromfields(cdataid.toLower(), cfrom, cfields);
    bool first = true;
    for (const QString &part : {creportwhere, stdWhere, cfilter, where}) {
        if (part.trimmed().isEmpty())
            continue;
        if (first)
            dr.setwhere(bracket(part));
        else
            dr.addwherestr(bracket(part));
        first = false;
    }
    dr.setgroupby(cgroup);
    if (!csort.contains(u"tmark", Qt::CaseInsensitive))
        dr.setorder(csort);
    const bool found = dr.read(QStringLiteral("curreport"));
    QString finalSql;
    const QString dest = destinationName(into).isEmpty() ? QStringLiteral("trcursor") : destinationName(into);
    if (found) {
        if (leditsql && isAdmin() && reportsHooks().browser)
            reportsHooks().browser(QStringLiteral("curreport"));
        const QString joinField = cjoinfield.isEmpty()
                                      ? QString()
                                      : QStringLiteral("r.") + cjoinfield.mid(cjoinfield.indexOf(u'.') + 1);
        finalSql = QStringLiteral("SELECT r.* FROM temp.curreport r") +
                   getjointoselection(joinField, cjoinfieldtype);
        if (!csort.trimmed().isEmpty())
            finalSql += QStringLiteral(" ORDER BY ") + (csort.contains(u"tmark", Qt::CaseInsensitive)
                                                            ? translateToSqlite(csort)
                                                            : getpastorder(csort));
    }
    nselected = 0;
    bool ok = false;
    if (found) {
        if (leditsql && isAdmin()) {
            QString edited = finalSql;
            if (uiHooks().memoBoxEditor &&
                uiHooks().memoBoxEditor(QStringLiteral("SQL-Ausdruck bearbeiten"), edited))
                finalSql = edited;
        }
        leditsql = false;
        ok = runSelection(finalSql, {}, dest);
    }
    if (!found || !ok) {
        const QString msg = ds.value(QStringLiteral("message")).toString().trimmed();
        MsgInfo(msg.isEmpty() ? QString::fromUtf8(kNoRows) : msg);
    }
    closemarkedtable();
    cursor::drop(*c, QStringLiteral("curreport"));
    return ok && afterSelection(finalSql);
}

bool xreport::runSelection(const QString &finalSql, const Params &params, const QString &destination)
{
    Connection *c = db();
    if (!c)
        return false;
    creportalias = destination;
    bool ok = cursor::create(*c, destination, finalSql, params);
    if (!ok && isAdmin()) {
        // Administrators may mend a failing statement and run it once more.
        QString edited = finalSql;
        if (uiHooks().memoBoxEditor)
            uiHooks().memoBoxEditor(QStringLiteral("SQL-Ausdruck"), edited);
        if (MsgYesNo(QStringLiteral("SQL noch einmal durchführen?"))) {
            ok = cursor::create(*c, destination, edited, params);
            if (!ok)
                MsgErr(c->lastError());
        }
    }
    nselected = ok ? cursor::count(*c, destination) : 0;
    return ok && nselected > 0;
}

bool xreport::afterSelection(const QString &)
{
    if (reportsHooks().waitKey) {
        const QChar key =
            reportsHooks().waitKey(QString::number(nselected) + QStringLiteral(" Datensätze ausgewählt\n\n") +
                                   QStringLiteral("Mit der Taste 'A' können Sie die Ausgabe abbrechen."));
        if (key.toUpper() == u'A' &&
            MsgYesNo(QStringLiteral("Für die Auswertung wurden ") + QString::number(nselected) +
                     QStringLiteral(" Datensätze ausgewählt.\nWollen Sie die Ausgabe wirklich abbrechen?")))
            return false;
        if (key.toUpper() == u'B' && reportsHooks().browser)
            reportsHooks().browser(creportalias);
    }
    const QString action = definition().value(QStringLiteral("sqlaction")).toString().trimmed();
    if (!action.isEmpty())
        return preparedataaction(action);
    Connection *c = db();
    return c && cursor::exists(*c, creportalias);
}

bool xreport::prepareexterndata()
{
    Connection *c = db();
    if (!c || !Catalogue::isIdentifier(creportalias) || !cursor::exists(*c, creportalias))
        return false;
    const Record &ds = definition();
    QString sel = blanks(ds.value(QStringLiteral("sqlselect")).toString()).trimmed();
    if (sel.isEmpty())
        sel = QStringLiteral("SELECT *");
    QString where = blanks(ds.value(QStringLiteral("sqlwhere")).toString()).trimmed();
    if (where.startsWith(u':')) {
        const ExprResult r = evaluate(where.mid(1));
        where = r.ok ? r.value.toString() : QString();
    }
    QStringList parts;
    for (const QString &p : {where, cfilter})
        if (!p.trimmed().isEmpty())
            parts << bracket(translateToSqlite(p));
    QString sql = translateToSqlite(sel) + QStringLiteral(" FROM temp.") + creportalias;
    if (!parts.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const QString group = blanks(ds.value(QStringLiteral("sqlgroup")).toString()).trimmed();
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + translateToSqlite(group);
    if (!csort.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + translateToSqlite(csort);
    const QString into = destinationName(blanks(ds.value(QStringLiteral("sqlinto")).toString()));
    const QString source = creportalias;
    // A report cursor of the caller's name would replace the caller's rows while they are read.
    QString dest = into.isEmpty() ? QStringLiteral("trcursor") : into;
    if (dest.compare(source, Qt::CaseInsensitive) == 0)
        dest = QStringLiteral("trcursor");
    const bool ok = runSelection(sql, {}, dest);
    if (!ok) {
        const QString msg = ds.value(QStringLiteral("message")).toString().trimmed();
        MsgInfo(msg.isEmpty() ? QString::fromUtf8(kNoRows) : msg);
        return false;
    }
    return afterSelection(sql);
}

bool xreport::preparedataaction(const QString &actionIn)
{
    Connection *c = db();
    if (!c)
        return false;
    QString action = actionIn.trimmed();
    if (action.startsWith(u'_'))
        action.remove(0, 1);
    // A data action is a query over the report rows; statements are not run.
    if (!action.startsWith(u"SELECT ")) {
        MsgInfo(QStringLiteral("Die Datenaktion des Berichtes wird nicht ausgeführt: ") + action);
        return cursor::exists(*c, creportalias);
    }
    QString sql = translateToSqlite(action);
    sql.replace(QRegularExpression(QStringLiteral("\\bFROM\\s+") + QRegularExpression::escape(creportalias) +
                                       QStringLiteral("\\b"),
                                   QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("FROM temp.") + creportalias);
    if (cursor::create(*c, QStringLiteral("curTPC"), sql) && cursor::count(*c, QStringLiteral("curTPC")) > 0)
        cursor::create(*c, creportalias, QStringLiteral("SELECT * FROM temp.curTPC"));
    cursor::drop(*c, QStringLiteral("curTPC"));
    return cursor::exists(*c, creportalias);
}

void xreport::closereportdata()
{
    Connection *c = db();
    if (!c)
        return;
    if (Catalogue::isIdentifier(creportalias) && !lexternreportdata && cursor::exists(*c, creportalias) &&
        creportalias.compare(cjoinalias, Qt::CaseInsensitive) != 0)
        cursor::drop(*c, creportalias);
    cursor::drop(*c, QStringLiteral("tmark"));
}

// --- Outputs

bool xreport::validreportfile(const QString &repType, const QString &name, const QString &repPath)
{
    const QString folder = withSlash(repPath.isEmpty() ? appContext().folder(u'r') : repPath);
    const bool label = repType.trimmed().toUpper() == u"L";
    bool ok = true;
    for (const QString &ext : label ? QStringList{QStringLiteral(".lbx"), QStringLiteral(".lbt")}
                                    : QStringList{QStringLiteral(".frx"), QStringLiteral(".frt")}) {
        const QString path = folder + name + ext;
        if (!QFileInfo::exists(path)) {
            MsgErr((label ? QStringLiteral("Fehlende Etikettendatei: ")
                          : QStringLiteral("Fehlende Formulardatei: ")) +
                   path);
            ok = false;
        }
    }
    return ok;
}

void xreport::runReportForm(const QString &path, const QString &cursorName, bool label)
{
    Connection *c = db();
    if (!c)
        return;
    xllreport runner;
    runner.cformat = path;
    ReportEngine &e = runner.engine();
    runner.definestdvars();
    if (goRep())
        runner.definerepvars(*goRep());
    for (const QString &name : globals().declaredNames()) {
        Value v;
        globals().value(name, v);
        e.defineVariable(runner.lljob, name, outputtext(v));
    }
    CursorRows rows;
    if (!rows.load(*c, cursorName))
        return;
    Layout layout;
    if (!Layout::load(path, layout)) {
        MsgErr(QStringLiteral("Die Berichtsdatei '") + path + QStringLiteral("' kann nicht gelesen werden."));
        return;
    }
    const int project = layout.kind == Layout::List ? ReportEngine::ProjectList : ReportEngine::ProjectLabel;
    // A letter reads the client's master data and bank accounts by name while it prints.
    struct DataObjects
    {
        xreport *report = nullptr;
        ~DataObjects()
        {
            if (report)
                report->removestddataobjects();
        }
    } objects;
    if (layout.kind == Layout::Letter) {
        createstddataobjects();
        objects.report = this;
    }
    const ReportTagScope tags(rows);
    auto defineRow = [&] {
        for (int i = 0; i < rows.rows.columns.size(); ++i) {
            const QString col = rows.rows.columns.at(i).name.toLower();
            const QString v = rows.atEnd() ? QString() : outputtext(rows.rows.rows.at(rows.current).at(i));
            e.defineField(runner.lljob, col, v);
            e.defineField(runner.lljob, cdataid.toLower() + u'.' + col, v);
        }
        defineAddressFields(e, runner.lljob, rows);
        if (layout.kind == Layout::Letter)
            e.defineVariable(runner.lljob, QStringLiteral("RTF-Field"),
                             letterBody(definition(), cdataid, tags), ReportEngine::VarRtf);
    };
    // Letters are printed twice: the first run counts each letter's pages.
    QList<int> letterPages;
    int rc = 0;
    for (int run = layout.kind == Layout::Letter ? 0 : 1; run < 2; ++run) {
        rc = e.printStart(runner.lljob, project, path, ReportEngine::ToPreview);
        if (rc != 0) {
            runner.dollfun(rc);
            return;
        }
        if (project == ReportEngine::ProjectList) {
            // The head of the first page shows the fields of the first row, as later
            // heads those of the row that starts their page.
            rows.current = 0;
            if (!rows.atEnd())
                defineRow();
            e.print(runner.lljob);
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                defineRow();
                while (e.printFields(runner.lljob) == ReportEngine::PageFull)
                    e.print(runner.lljob);
            }
        } else {
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                defineRow();
                int page = 1;
                e.defineVariable(runner.lljob, QStringLiteral("letterpage"), QStringLiteral("1"),
                                 ReportEngine::VarNumber);
                e.defineVariable(runner.lljob, QStringLiteral("letterpages"),
                                 QString::number(letterPages.value(rows.current, 1)),
                                 ReportEngine::VarNumber);
                while (e.print(runner.lljob) == ReportEngine::PageFull)
                    e.defineVariable(runner.lljob, QStringLiteral("letterpage"), QString::number(++page),
                                     ReportEngine::VarNumber);
                if (run == 0)
                    letterPages << page;
            }
        }
        if (run == 0)
            e.printEnd(runner.lljob);
    }
    rc = e.printEnd(runner.lljob);
    if (rc != 0) {
        runner.dollfun(rc);
        return;
    }
    ReportDocument doc;
    const QString file = e.previewFile(runner.lljob, path, runner.cpreviewpath);
    const bool loaded = ReportDocument::load(file, doc);
    QFile::remove(file);
    if (!loaded)
        return;
    const QString title = goRep() ? goRep()->listtitel : QFileInfo(path).completeBaseName();
    if (lexport) {
        const QString mode = cexpmode.trimmed().toUpper();
        const bool written = mode == u"RTF"   ? doc.writeRtf(cexportfile)
                             : mode == u"XLS" ? doc.writeXlsx(cexportfile)
                                              : doc.writePdf(cexportfile, title);
        if (!written)
            MsgErr(QStringLiteral("Die Datei '") + cexportfile +
                   QStringLiteral("' kann nicht geschrieben werden."));
        return;
    }
    if (lpreview || !reportsHooks().printer) {
        if (reportsHooks().preview)
            reportsHooks().preview(doc, title, QString());
        else
            MsgInfo(QStringLiteral("Die Druckvorschau ist in diesem Programm nicht vorhanden."));
        return;
    }
    ReportDocument range;
    for (int n = nseitevon; n <= qMin(nseitebis, int(doc.pages.size())); ++n)
        range.pages << doc.pages.at(n - 1);
    const bool dialog = istrue(appContext().option(QStringLiteral("reportpromptprinter")));
    for (int copy = 1; copy <= (label ? 1 : nexemplare); ++copy) {
        globals().gllastpage = false;
        if (!reportsHooks().printer(label ? doc : range, title, dialog))
            break;
    }
}

void xreport::printreport()
{
    const QString format = validateReportName(cformat);
    if (format.isEmpty() || !validreportfile(QStringLiteral("R"), format))
        return;
    globals().gllastpage = false;
    runReportForm(withSlash(appContext().folder(u'r')) + format + QStringLiteral(".frx"), creportalias,
                  false);
}

void xreport::printetiketten()
{
    Connection *c = db();
    if (!c)
        return;
    globals().declare(QStringLiteral("llabsender"), nvaropt1 == 1);
    globals().declare(QStringLiteral("llheader"), nvaropt2 == 1);
    globals().declare(QStringLiteral("lcheader"), QString());
    globals().declare(QStringLiteral("lctitel"), QString());
    // The label dialog prints without a definition: no heading and format texts then.
    globals().declare(QStringLiteral("lchead"),
                      definition().valueOr(QStringLiteral("einleitung"), QString()).toString());
    globals().declare(QStringLiteral("lcformat"),
                      definition().valueOr(QStringLiteral("hauptteil"), QString()).toString());
    const bool envelope = cformat.mid(3, 2).compare(u"BU", Qt::CaseInsensitive) == 0;
    if (nvaropt2 == 1) {
        globals().setValue(QStringLiteral("llabsender"), false);
        const QString answer = showInputBox(QStringLiteral("Geben Sie die Überschrift für die Etiketten an"),
                                            QString(), QStringLiteral("INFOBRIEF"), 40);
        if (answer.startsWith(u'_'))
            globals().declare(QStringLiteral("lctitel"), answer.mid(1));
        else
            globals().declare(QStringLiteral("lcheader"), answer);
    }
    if (envelope)
        globals().declare(QStringLiteral("llabsender"), nvaropt1 == 1);
    QString source = creportalias;
    const bool work = nleerexemplare > 0 || nexemplare >= 2;
    if (work) {
        // Blank places first, then every row as often as copies are asked for.
        const QList<FieldDef> cols = cursor::fields(*c, creportalias);
        cursor::createEmpty(*c, QStringLiteral("tmpetik"), cols);
        for (int i = 0; i < nleerexemplare; ++i)
            cursor::append(*c, QStringLiteral("tmpetik"), {});
        QueryResult rows;
        cursor::read(*c, creportalias, rows);
        const int copies = qMax(1, nexemplare);
        for (const auto &row : rows.rows)
            for (int k = 0; k < copies; ++k) {
                QHash<QString, Value> r;
                for (int i = 0; i < rows.columns.size(); ++i)
                    r.insert(rows.columns.at(i).name, row.at(i));
                cursor::append(*c, QStringLiteral("tmpetik"), r);
            }
        source = QStringLiteral("tmpetik");
    }
    const QString format = validateReportName(cformat);
    const bool asForm = envelope;
    if (validreportfile(asForm ? QStringLiteral("R") : QStringLiteral("L"), format))
        runReportForm(withSlash(appContext().folder(u'r')) + format +
                          (asForm ? QStringLiteral(".frx") : QStringLiteral(".lbx")),
                      source, true);
    if (work)
        cursor::drop(*c, QStringLiteral("tmpetik"));
    for (const char *n : {"llabsender", "llheader", "lcheader", "lctitel", "lchead", "lcformat"})
        globals().release(QString::fromLatin1(n));
}

void xreport::exportprint(const QString &exportFile, bool)
{
    const QString format = validateReportName(cformat);
    if (format.isEmpty() || !validreportfile(QStringLiteral("R"), format))
        return;
    const QString mode = cexpmode.trimmed().toUpper();
    const QString extension = mode == u"RTF" || mode == u"XLS" ? mode : QStringLiteral("PDF");
    cexportfile = exportFile;
    if (cexportfile.isEmpty())
        cexportfile = reportsHooks().saveFile
                          ? reportsHooks().saveFile(QStringLiteral("Datei speichern unter"), extension)
                          : QString();
    if (cexportfile.isEmpty())
        return;
    exportForm(withSlash(appContext().folder(u'r')) + format + QStringLiteral(".frx"));
}

void xreport::exportForm(const QString &path)
{
    const bool before = lexport;
    lexport = true;
    runReportForm(path, creportalias, false);
    lexport = before;
}

// --- Printer settings

QString xreport::printerParamsFolder()
{
    return withSlash(appContext().folder(u'u')) + QStringLiteral("reports/printpar/");
}

bool xreport::setprinterparams(const QString &parFile, const QString &mode)
{
    if (mode.trimmed().toUpper() == u"R") {
        QFile f(parFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        printerState().settings = QString::fromUtf8(f.readAll());
        for (const QString &line : printerState().settings.split(QStringLiteral("\r\n")))
            if (line.startsWith(u"DEVICE=", Qt::CaseInsensitive))
                printerState().printer = line.mid(7);
        return true;
    }
    QDir().mkpath(QFileInfo(parFile).absolutePath());
    QFile f(parFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString s = printerState().settings;
    if (!printerState().printer.isEmpty() && !s.contains(u"DEVICE=", Qt::CaseInsensitive))
        s = QStringLiteral("DEVICE=") + printerState().printer +
            (s.isEmpty() ? QString() : QStringLiteral("\r\n") + s);
    f.write(s.toUtf8());
    return true;
}

void xreport::setreportprinter(const QString &printer, const QString &reportForm)
{
    if (!printer.trimmed().isEmpty()) {
        cdefaultprinter = reportsHooks().defaultPrinter ? reportsHooks().defaultPrinter() : QString();
        if (cdefaultprinter.isEmpty())
            cdefaultprinter = QStringLiteral(" "); // the system's default printer is restored
        printerState().printer = printer.trimmed();
    } else {
        cdefaultprinter.clear();
    }
    if (reportForm.trimmed().isEmpty())
        return;
    QDir().mkpath(printerParamsFolder());
    const QString file = printerParamsFolder() + reportForm.trimmed();
    if (!QFileInfo::exists(file))
        return;
    const QString saved = withSlash(appContext().folder(u't')) + QStringLiteral("printer");
    if (setprinterparams(saved, QStringLiteral("W"))) {
        if (!setprinterparams(file, QStringLiteral("R")))
            MsgInfo(
                QStringLiteral("Die Druckereinstellungen für diesen Report konnten nicht aktiviert werden!"));
    } else {
        MsgInfo(QStringLiteral("Die Standard-Druckereinstellungen konnten nicht gesichert werden!"));
    }
}

void xreport::setdefaultprinter()
{
    if (!cdefaultprinter.isEmpty())
        printerState().printer = cdefaultprinter.trimmed();
    cdefaultprinter.clear();
    const QString saved = withSlash(appContext().folder(u't')) + QStringLiteral("printer");
    if (QFileInfo::exists(saved))
        setprinterparams(saved, QStringLiteral("R"));
}

void xreport::editprinterparams()
{
    QDir().mkpath(printerParamsFolder());
    const QString file = printerParamsFolder() + cformat.trimmed();
    if (!QFileInfo::exists(file)) {
        const QString templ = withSlash(appContext().folder(u's')) + QStringLiteral("prtpar");
        if (!QFile::copy(templ, file)) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        }
    }
    if (!QFileInfo::exists(file)) {
        MsgErr(QStringLiteral("Druckereinstellungsdatei konnte nicht erstellt werden!"));
        return;
    }
    QString expr;
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            expr = QString::fromUtf8(f.readAll());
    }
    if (reportsHooks().pageSetup) {
        QString edited = expr;
        if (reportsHooks().pageSetup(edited))
            expr = edited;
    }
    if (expr.trimmed().isEmpty()) {
        QFile::remove(file);
        return;
    }
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(expr.toUtf8());
    for (const QString &line : expr.split(QStringLiteral("\r\n")))
        if (line.startsWith(u"DEVICE=", Qt::CaseInsensitive)) {
            cprinter = line.mid(7);
            break;
        }
}

// --- Procedures

void DoReport(const QString &cBereich, const QString &cAlias, const xreport::Caller &caller,
              const QString &cDataCursor, const QString &cWhere)
{
    xreport report;
    report.doreport(cBereich, cAlias, caller, cDataCursor, cWhere);
}

void printHTMLReport(const QString &htmlFile, bool printHead, const QString &title)
{
    xReportPar par;
    if (printHead) {
        par.setformatopt(QString());
        par.listtitel = title.trimmed();
    }
    QFile f(transformPath(htmlFile));
    // A protocol that is not there is said so, not passed over as printed.
    if (!f.open(QIODevice::ReadOnly)) {
        MsgInfo(QStringLiteral("Die Datei '") + htmlFile + QStringLiteral("' ist nicht vorhanden."));
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    if (!llstart())
        return;
    xllreport *ll = goLL();
    if (ll->open(printHead ? QStringLiteral("emptyhtmext.lbl") : QStringLiteral("emptyhtm.lbl"))) {
        ll->definertfvar(QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
        ll->definehtmlvar(QStringLiteral("<html></html>"));
        if (printHead)
            ll->definerepvars(par);
        if (istrue(appContext().option(QStringLiteral("reportpromptprinter"))))
            ll->lprinterdialog = true;
        if (ll->printbeginn(false)) {
            ll->printhtmlpage(html);
            ll->printend();
        }
    }
    llend();
}

QString validateReportName(const QString &reportName)
{
    QString name = reportName.trimmed();
    const QString id = appContext().option(QStringLiteral("cbrieflayoutid")).toString().trimmed();
    const QString ext = QFileInfo(name).suffix();
    if (!id.isEmpty() && name.startsWith(u"BRIEF", Qt::CaseInsensitive) &&
        !name.startsWith(QStringLiteral("BRIEF") + id, Qt::CaseInsensitive) &&
        (ext.isEmpty() || ext.compare(u"FRX", Qt::CaseInsensitive) == 0))
        name.insert(5, id);
    return name;
}

QString getReportFileInReportPath(const QString &reportName)
{
    const QString name = reportName.trimmed();
    auto companion = [](const QString &path) {
        QFileInfo fi(path);
        QString ext = fi.suffix();
        ext.replace(u'x', u't').replace(u'X', u'T');
        return fi.path() + u'/' + fi.completeBaseName() + u'.' + ext;
    };
    auto both = [&](const QString &path) {
        return QFileInfo::exists(path) && QFileInfo::exists(companion(path));
    };
    if (name.contains(u'/') || name.contains(u'\\')) {
        const QString path = transformPath(name);
        return both(path) ? path : QString();
    }
    QStringList places;
    const QString alt = appContext().path(Folder::AltRep);
    const QString client = appContext().clientId();
    const QString reports = appContext().folder(u'r');
    if (!alt.isEmpty()) {
        if (!client.isEmpty())
            places << withSlash(transformPath(alt)) + client + u'/';
        places << withSlash(transformPath(alt));
    }
    if (!client.isEmpty())
        places << withSlash(reports) + client + u'/';
    places << withSlash(reports);
    for (const QString &p : places)
        if (both(p + name))
            return p + name;
    return QString();
}

QString getReportFile(const QString &reportType, const QString &reportFile)
{
    QString name = reportFile.trimmed();
    if (QFileInfo(name).suffix().isEmpty())
        name += reportType.trimmed().toUpper() == u"L" ? QStringLiteral(".lbx") : QStringLiteral(".frx");
    QString found;
    if (!name.contains(u'/') && !name.contains(u'\\') && !appContext().clientId().isEmpty()) {
        const QFileInfo fi(name);
        found = getReportFileInReportPath(fi.completeBaseName() + u'-' + appContext().clientId() + u'.' +
                                          fi.suffix());
    }
    if (found.isEmpty())
        found = getReportFileInReportPath(name);
    if (found.isEmpty())
        MsgErr(QStringLiteral("Die Berichtsdatei '") + name + QStringLiteral("' ist nicht vorhanden!"));
    return found;
}

void PrintReport(const QString &repName, int copies, bool preview, const QString &area,
                 const QString &cursorName, const QString &title)
{
    if (repName.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Kein Ausgabeformat angegeben"));
        return;
    }
    const QString ext = QFileInfo(repName.trimmed()).suffix().toLower();
    if (ext == u"doc" || ext == u"docx") {
        CreateWordSerienbrief(area, area, repName.trimmed(), preview, cursorName);
        return;
    }
    const QString name = validateReportName(repName);
    if (!xreport::validreportfile(QStringLiteral("R"), name)) {
        return;
    }
    xreport report;
    report.cformat = name;
    report.cdataid = area;
    report.creportalias = cursorName;
    report.lexternreportdata = true;
    report.lpreview = preview || istrue(appContext().option(QStringLiteral("lpreviewall")));
    report.nexemplare = copies > 0 ? copies : 1;
    xReportPar par;
    par.setformatopt(QString());
    par.listtitel = title;
    setGoRep(&par);
    globals().declare(QStringLiteral("lclisttitel"), title);
    report.printreport();
    globals().release(QStringLiteral("lclisttitel"));
    setGoRep(nullptr);
}

void exportReport(const QString &repName, const QString &exportFile, const QString &expMode, bool,
                  const QString &cursorName)
{
    if (repName.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Kein Ausgabeformat angegeben"));
        return;
    }
    const QString mode = expMode.trimmed().toUpper();
    const QString extension = mode == u"RTF" || mode == u"XLS" ? mode : QStringLiteral("PDF");
    QString file = exportFile;
    if (file.isEmpty())
        file = reportsHooks().saveFile
                   ? reportsHooks().saveFile(QStringLiteral("Datei speichern unter"), extension)
                   : QString();
    if (file.isEmpty())
        return;
    const QString path = getReportFile(QStringLiteral("R"), repName);
    if (path.isEmpty())
        return;
    xreport report;
    report.cexpmode = extension;
    report.cexportfile = file;
    report.creportalias = cursorName;
    report.exportForm(path);
}

} // namespace kita
