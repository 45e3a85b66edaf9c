/*
 * Runs a report from its stored definition. doreport finds the report id, setreportpar copies the
 * definition into members, a dialog may change them, and startreport prepares the data and picks
 * the output by the letter from getformulartype. During a run the report also works through
 * program-wide state, namely the printer, the current report parameters and declared variables,
 * which startreport sets up and clears again at its end. savereportpar takes the way back and
 * writes the members into the definition.
 */
#include "reports/xreport.h"

#include "app/appsettings.h"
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
#include "reports/xreport_p.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/expr.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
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

namespace xreportkit {

Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// An empty folder stays empty. With a slash added it would become the root of the file system.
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

} // namespace xreportkit

using namespace xreportkit;

// One state for the whole program, created at the first call and shared by the reports.
PrinterState &printerState()
{
    static PrinterState state;
    return state;
}

xreport::xreport() : boAuswert(std::make_unique<boauswert>()) {}

xreport::~xreport() = default;

// The record belongs to boAuswert, so a reference taken here shows what setreportpar later reads
// into it or changes in it.
const Record &xreport::definition() const
{
    return boAuswert->ds;
}

// Takes over what the caller has selected. Everything is reset first, so a choice from an earlier
// run cannot leak into this one. A list takes precedence over a key, and a key that is null or not
// numeric marks nothing.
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
    return !settingValue(appSettingDefs().mailserver, ContextStores()).toString().trimmed().isEmpty();
}

} // namespace

// Without a mail server the answer is no, whatever the definition says. Type S is enough by
// itself, whereas type Q or the id EMAIL also needs a mail text or a template id.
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

// Empty when sending is possible. Otherwise the definition is tested again without regard to the
// server: if it would do, the server is what is missing, else the user is told which kinds of
// letter can be mailed.
QString xreport::nomailreason() const
{
    if (ismailformat())
        return QString();
    const Record &ds = definition();
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const bool email = ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL";
    const bool text =
        type == u"S" ||
        ((type == u"Q" || email) && (!ds.value(QStringLiteral("mailtext")).toString().trimmed().isEmpty() ||
                                     !ds.value(QStringLiteral("mailtmplid")).toString().trimmed().isEmpty()));
    if (text)
        return QStringLiteral("Per E-Mail senden gibt es erst, wenn der Administrator den Mailserver "
                              "eingetragen hat.");
    return QStringLiteral("Per E-Mail senden gibt es nur bei Briefen der Berichtsart „Serienbrief mit "
                          "Mail-Versand“ und bei Briefen der Berichtsart „RTF-Serienbrief“ mit einem Betreff "
                          "oder einer Mail-TemplateID unter „Mail-und Archivoptionen“; beides richtet der "
                          "Administrator unter „Berichte bearbeiten“ ein.");
}

bool xreport::isarchivformat() const
{
    const Record &ds = definition();
    if (!opt::archiv())
        return false;
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const bool email = ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL";
    // Types S and Q can be archived without a mail server, while a definition with the id EMAIL
    // needs one here too.
    if (!(type == u"S" || type == u"Q" || (mailerActive() && email)))
        return false;
    auto set = [&](const char *n) {
        return !ds.value(QString::fromLatin1(n)).toString().trimmed().isEmpty();
    };
    // A text and a file name belong together as a pair. Either pair will do, but a text from one
    // and a file from the other do not count.
    return (set("archivtext") && set("archivfile")) || (set("abschluss") && set("outfile"));
}

void xreport::doreport(const QString &cBereich, const QString &cAlias, const Caller &caller,
                       const QString &cReportAlias, const QString &cReportWhere)
{
    // A condition set earlier stays in force when none is given here.
    if (!cReportWhere.isEmpty())
        creportwhere = cReportWhere;
    creportalias = cReportAlias;
    lexternreportdata = !cReportAlias.isEmpty();
    // Must come before setreportpar, because the stored options leave lmarked alone when the
    // caller has already marked a record.
    setcaller(caller);
    cjoinalias = cAlias;
    // The first argument packs three values: "ADR;Q;12" gives the area "ADR", the type "Q" and the
    // report id "12". With the third one empty the user chooses the report.
    cdataid = GetParam(cBereich, 1, QStringLiteral(";")).trimmed().toUpper();
    ctype = GetParam(cBereich, 2, QStringLiteral(";")).trimmed();
    crepid = GetParam(cBereich, 3, QStringLiteral(";")).trimmed();
    if (crepid.isEmpty())
        crepid = selectreport();
    // An id that is still empty means that nothing was chosen, which ends the call quietly. Once
    // setreportpar has run, ctype holds the type of the definition and no longer the one passed
    // in.
    if (crepid.isEmpty() || !setreportpar())
        return;
    // A data export prints nothing: it writes the file its definition names, as the
    // export menu does, without the print dialog.
    if (ctype.trimmed().toUpper() == u"D") {
        if (reportsHooks().dataExport)
            reportsHooks().dataExport(crepid, cdataid, cjoinalias);
        else
            MsgInfo(QStringLiteral("Ein Datenexport kann hier nicht ausgeführt werden."));
        return;
    }
    const QChar form = getformulartype(cformat);
    if (form == u'Z') {
        MsgInfo(QStringLiteral("Anweisungen in Berichtsdefinitionen werden nicht ausgeführt."));
        return;
    }
    // Form G, and form P unless its format starts with "_EXP", go straight to output. A format
    // such as "_EXPA" still shows the dialog.
    const bool noDialog = form == u'G' || (form == u'P' && !cformat.startsWith(u"_EXP", Qt::CaseInsensitive));
    if (!noDialog) {
        if (reportsHooks().reportDialog) {
            // The dialog works on this object, so what the user changes is in the members when
            // startreport reads them. False means that nothing is to be run.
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
        // "ALL" is the answer for going on to the full selection. An empty string is returned as
        // it is and ends the selection.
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
    // An index outside the list, such as -1 from a closed menu, gives an empty id.
    return n >= 0 && n < defs.size() ? defs.at(n).first : QString();
}

QList<QPair<QString, QString>> xreport::areaDefinitions(const QString &area, const QString &type,
                                                        bool favouritesOnly)
{
    QList<QPair<QString, QString>> out;
    Connection *c = db();
    // Done before the table is looked up, so that the report tables are known to the connection by
    // then.
    registerReportTables();
    if (!c || !c->tableExists(QStringLiteral("auswert"), QStringLiteral("sys")))
        return out;
    // The area is searched as part of the stored text, so one definition can name several areas.
    // Hidden ones, with status H, and inactive ones are left out.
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
    const QString region = opt::cgebietsversion.value().toString().trimmed();
    const QString facility = opt::einrichtnr.value().toString().trimmed();
    // The type is a set of letters: "QS" accepts definitions of type Q and of type S, and an empty
    // set accepts them all. For favourites the type is not looked at.
    const QString letters = favouritesOnly ? QString() : type.trimmed().toUpper();
    for (const auto &row : r.rows) {
        const QString t = row.at(2).toString().trimmed().toUpper();
        if (!letters.isEmpty() && (t.isEmpty() || !letters.contains(t)))
            continue;
        const QString geb = row.at(3).toString();
        // A definition bound to regions is kept if its text names the user's region or the
        // facility number. With region "05", the entry "03,05" stays and "03" goes, unless it
        // holds the facility number. An empty entry, or no region set, means no restriction.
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
    // Entry 0 leads to the full selection and entry 1 is a separator, so the favourites start at
    // 2: a choice of 3 is favourites.at(1). Without favourites no menu appears at all.
    QList<MenuEntry> entries{MenuEntry{QStringLiteral("Bericht &auswählen")},
                             MenuEntry{QString(), true, true}};
    for (const auto &f : favourites)
        entries << MenuEntry{f.second};
    const int n = prompter().chooseMenu(entries);
    if (n == 0)
        return QStringLiteral("ALL");
    return n >= 2 && n - 2 < favourites.size() ? favourites.at(n - 2).first : QString();
}

// Fills the members from the definition with the id in crepid. What the dialog or the caller wants
// to change must be set afterwards, because this call overwrites it.
bool xreport::setreportpar()
{
    if (!boAuswert->read(crepid)) {
        MsgErr(QStringLiteral("Fehler beim Öffnen des Berichtes!"));
        return false;
    }
    Record &ds = boAuswert->ds;
    auto t = [&](const char *n) { return ds.value(QString::fromLatin1(n)).toString(); };
    // A definition that names its own data source overrides the area the report was called from.
    if (!t("source").trimmed().isEmpty())
        cdataid = t("source").trimmed().toLower();
    ctype = t("type");
    cprinter = t("drucker").trimmed();
    QString name = t("reportname");
    // The placeholder is 9 characters long: with the folder "/docs", "[docpath]brief.docx" becomes
    // "/docs/brief.docx". The record is changed along with the member, so later readers of the
    // definition see the real path, and savereportpar turns it back.
    if (name.startsWith(u"[docpath]", Qt::CaseInsensitive)) {
        name = withSlash(opt::worddocpath().trimmed()) + name.mid(9);
        ds.set(QStringLiteral("reportname"), name);
    }
    cformat = blanks(name);
    csort = blanks(t("sqlorder"));
    cgroup = blanks(t("sqlgroup"));
    cfilter = blanks(t("sqlfilter"));
    ctemplatefile = t("templfile").trimmed();
    coutfile = t("outfile").trimmed();
    // The range is neither read from the definition nor saved with it, so loading a definition
    // resets it to these bounds.
    nseitevon = 1;
    nseitebis = 9999;
    const int copies = ds.value(QStringLiteral("exemplare")).toInt();
    // Zero, negative and missing values all mean one copy.
    nexemplare = copies > 1 ? copies : 1;
    lsendmails = istrue(ds.value(QStringLiteral("sendmail")));
    laddtoarchiv = istrue(ds.value(QStringLiteral("addarchiv")));
    setreportoptions(t("optionen"));
    return true;
}

void xreport::setreportoptions(const QString &options)
{
    // A mark set by the caller wins; the stored "T" can switch marking on but not off.
    if (!lmarked)
        lmarked = GetParam(options, 1, QStringLiteral("|")) == u"T";
    // An item has the form "caption;value". In "T|Bild;1||x||" the second item gives the caption
    // "Bild" with value 1, the third is empty and sets its option to -1, and the fourth goes
    // unsplit into cvaroptions. The value -1 stands for an option that is not defined, which is
    // different from one switched off with 0.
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

// The reverse of setreportoptions, so both must keep the same order of the six items. An option
// with value 0 is written as "caption;0", one with -1 as nothing.
QString xreport::getoptionsstr() const
{
    auto option = [](const QString &caption, int value) {
        return value >= 0 ? caption.trimmed() + u';' + QString::number(value) : QString();
    };
    const QString s = QString(lmarked ? QStringLiteral("T") : QString()) + u'|' +
                      option(cvaropt1caption, nvaropt1) + u'|' + option(cvaropt2caption, nvaropt2) + u'|' +
                      cvaroptions + u'|' + option(cvaropt3caption, nvaropt3) + u'|' +
                      option(cvaropt4caption, nvaropt4);
    // Five separators with nothing between them carry no setting and are stored as an empty text.
    return s == u"|||||" ? QString() : s;
}

void xreport::savereportpar(bool noMsg)
{
    boauswert bo;
    boauswert *target = boAuswert.get();
    // The loaded record is used when it is active and belongs to this report. Otherwise the
    // definition is read afresh into bo, which is declared first because target may point to it
    // until the end. If that read fails, nothing is saved.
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
    const QString docs = withSlash(opt::worddocpath().trimmed());
    // With the folder "/docs/", "/docs/brief.docx" is stored as "[docpath]brief.docx". The size
    // test leaves out an empty folder, which every path starts with, and a single slash, which
    // every absolute path starts with.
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
    // write() stands first in the condition so that it also runs when noMsg is set; noMsg
    // suppresses nothing but the message.
    if (target->write() && !noMsg)
        MsgInfo(QStringLiteral("Die Einstellungen für diesen Bericht wurden gespeichert!"));
}

// Gives the letter that startreport branches on. A definition type from the list wins over the
// format. Otherwise the start of the format decides, or its ending for Word files, and the first
// match counts: "brief.docx" gives W, "_EXPA" gives P and a name without a known mark gives R.
QChar xreport::getformulartype(const QString &format, const QString &definitionType)
{
    const QString type = definitionType.trimmed().toUpper();
    // The length test is needed because contains() is also true for an empty string, which has no
    // first character, and for longer runs such as "QS".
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
    // The program-wide pointer is lent and m_rep stays the owner. That is why the pointer is set
    // to null at the end before m_rep is destroyed.
    setGoRep(m_rep.get());
    const Record &ds = definition();
    const QString action = ds.value(QStringLiteral("action")).toString().trimmed();
    const QString deftype = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    const QChar form = getformulartype(cformat.trimmed());
    QStringList declared;
    // Keeps a record of each name it declares, so the cleanup at the end releases what was set
    // here.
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
        // An option counts as on when its value is 1; both 0 and the -1 of an undefined option
        // give false.
        brief.addProperty(QStringLiteral("varopt1"), nvaropt1 == 1);
        brief.addProperty(QStringLiteral("varopt2"), nvaropt2 == 1);
    }
    const bool withFormat = deftype == u"B" || deftype == u"E" || deftype == u"L";
    setreportprinter(cprinter, withFormat ? cformat : QString());
    bool go = true;
    // An action starting with "<" is a condition for the whole run. It is evaluated before any
    // data is prepared, and if it fails or gives false the output is skipped while the cleanup
    // below still runs.
    if (action.startsWith(u'<')) {
        const ExprResult r = evaluate(action.mid(1));
        go = r.ok && istrue(r.value);
    }
    if (go)
        go = lexternreportdata ? prepareexterndata() : preparedata();
    if (go) {
        // Definitions outside these four types get their titles and column texts as variables that
        // a layout can read. An empty type belongs to them and needs its own test, since
        // contains() is true for an empty string.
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
        // A leading ":" takes precedence over the form, so no output is produced for such a
        // definition.
        if (action.startsWith(u':')) {
            // No business object of this program offers a method to print through.
            showNotAvailable(action);
        } else if (form == u'K') {
            // llend is called when llstart has succeeded and not otherwise. The letter branch
            // below keeps the same pairing.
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
                // Form S goes this way regardless of lsendmails, form Q when mailing is switched
                // on. Both are tested before ldesign, which is then passed along, so the plain
                // designer and print calls below are left for a Q letter without mailing.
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
            // The letter W comes from the type or from the ending of the file. Type W makes a
            // serial letter with its own data; another definition that merely names a Word file is
            // filled in as a single form.
            if (deftype == u"W") {
                // The main text is the field list when the definition says it has one.
                const QString fieldList = ds.value(QStringLiteral("fields")).toString().trimmed().isEmpty()
                                              ? QString()
                                              : ds.value(QStringLiteral("hauptteil")).toString();
                if (opt::officewordversion.value().toString().trimmed().startsWith(u"OOW",
                                                                                   Qt::CaseInsensitive))
                    CreateOOSerienbrief(aswid, cdataid, cformat, lpreview, creportalias, fieldList);
                else
                    CreateWordSerienbrief(aswid, cdataid, cformat, lpreview, creportalias, fieldList);
            } else {
                CreateWordFormular(cdataid, cformat, lpreview);
            }
        } else if (form == u'R') {
            // Mailing is tested before export and export before printing, so with several switches
            // set the first of these applies.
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
    // From here on the steps run whether or not anything was output. The printer goes back to the
    // default, and the flag for external data is cleared so that a later start of this object
    // prepares its own data.
    setdefaultprinter();
    lexternreportdata = false;
    closereportdata();
    // creportvalues holds further variable names of this run. They are released together with
    // those declared above, and the list is emptied so that a second run does not release them
    // again.
    for (const QString &n : declared + creportvalues)
        globals().release(n);
    creportvalues.clear();
    removeBriefDaten();
    setGoRep(nullptr);
    m_rep.reset();
}

namespace {

// Created at first use, so a form can register before other objects of this unit have been set up.
QHash<QString, ReportFormOpener> &reportForms()
{
    static QHash<QString, ReportFormOpener> forms; // upper-cased names
    return forms;
}

} // namespace

// Names are stored trimmed and in upper case, and the lookups do the same, so spelling does not
// matter. Registering a name again replaces the earlier opener.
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
    // An unknown name and one registered with an empty opener are treated alike: the user gets a
    // message with the report id and the name, and nothing is called.
    if (it == reportForms().cend() || !it.value()) {
        showNotAvailable(QStringLiteral("Bericht ") + crepid + QStringLiteral(": ") + name);
        return;
    }
    it.value()(*this);
}

} // namespace kita
