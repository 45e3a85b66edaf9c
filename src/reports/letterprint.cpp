// The letter operations of the engine binding: one letter per row of a cursor, made of
// the letter layout, the letter text and the head and foot blocks (RTF filled with the
// row's data), the recipient's address and the client's data; and the runs that mail
// the letters as PDF files and print the rest.

#include "app/settings.h"
#include "app/xprofile.h"
#include "data/cursors.h"
#include "data/hooks.h"
#include "data/session.h"
#include "reports/dataobjects.h"
#include "reports/letterformat.h"
#include "reports/mailer.h"
#include "reports/reportsettings.h"
#include "reports/systemrows.h"
#include "reports/xllreport.h"
#include "reports/xrepgen.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// Null and blank-padded cells both come back as an empty string, so callers need a single
// emptiness test.
QString text(const Value &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A missing column has index -1 and answers false, so the type is read only for a column that
// exists. A column with no type set counts as text.
bool isTextColumn(const QueryResult &r, const char *name)
{
    const int i = r.columnIndex(QString::fromLatin1(name));
    return i >= 0 && (r.columns.at(i).type == u'C' || r.columns.at(i).type == u'M' ||
                      r.columns.at(i).type == u'X' || r.columns.at(i).type.isNull());
}

// Latin-1 maps each byte to one character, so the RTF bytes arrive unchanged. A file that cannot
// be opened gives an empty string, just like an empty file, and the callers then go on to their
// next source.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

// Splits the first comma-separated part of cformat at its first underscore: "brt-X_kopf_2,abc"
// gives the text key "brt-X" and the file "%v\kopf_2.rtf". Without an underscore the file name
// stays empty and the text is looked up by key alone. It also sets lpreview and creportalias,
// which opening the mailer, loading the rows and starting the print rely on, so it has to run
// before them.
void xllreport::setreportletterparams(xreport &report)
{
    lpreview = report.lpreview;
    const QString format = GetParam(report.cformat, 1, QStringLiteral(","));
    creportbrieftext = format.section(u'_', 0, 0).trimmed();
    const QString stem = format.contains(u'_') ? format.section(u'_', 1).trimmed() : QString();
    creportbrieffile = stem.isEmpty() ? QString() : QStringLiteral("%v\\") + stem + QStringLiteral(".rtf");
    creportalias = report.creportalias;
}

// Creates the recipient's fields empty. This must come before setadressobject, which fills an
// existing object and returns at once when there is none.
void xllreport::createadrobject()
{
    DataObject &adr = globals().createObject(QStringLiteral("adr"));
    for (const char *f : {"einrichtung", "einrichtung2", "anrede", "name", "nachname", "vorname", "adrtitel",
                          "ortsteil", "strasse", "lkz", "plz", "wohnort", "ort", "email"})
        adr.addProperty(QString::fromLatin1(f), QString());
}

// Copies the address out of the row that rows.current points to, so it has to be called again
// after every move to another row.
void xllreport::setadressobject()
{
    DataObject *adr = globals().object(QStringLiteral("adr"));
    if (!adr)
        return;
    const QueryResult &r = rows.rows;
    auto col = [&](const char *name) { return text(rows.column(QString::fromLatin1(name))); };
    // The two institution fields are taken over only from text columns; a missing column or one of
    // another type leaves them empty.
    adr->setProperty(QStringLiteral("einrichtung"),
                     isTextColumn(r, "einrichtng") ? col("einrichtng") : QString());
    adr->setProperty(QStringLiteral("einrichtung2"),
                     isTextColumn(r, "einrichtn2") ? col("einrichtn2") : QString());
    adr->setProperty(QStringLiteral("anrede"), col("anrede"));
    // "name" is the composed form with title and first name, while "nachname" below keeps the bare
    // surname column.
    adr->setProperty(QStringLiteral("name"), formatName(col("adrtitel"), col("vorname"), col("name")));
    adr->setProperty(QStringLiteral("adrtitel"), col("adrtitel"));
    adr->setProperty(QStringLiteral("vorname"), col("vorname"));
    adr->setProperty(QStringLiteral("nachname"), col("name"));
    adr->setProperty(QStringLiteral("ortsteil"),
                     rows.hasColumn(QStringLiteral("ortsteil")) ? col("ortsteil") : QString());
    for (const char *f : {"strasse", "lkz", "plz", "wohnort"})
        adr->setProperty(QString::fromLatin1(f), col(f));
    adr->setProperty(QStringLiteral("ort"), cwc(col("plz"), col("wohnort")));
    // lsetemail2 switches to the second address column outright. When that column is absent the
    // address is empty; the first address does not step in.
    const char *mail = lsetemail2 ? "email2" : "email";
    adr->setProperty(QStringLiteral("email"),
                     rows.hasColumn(QString::fromLatin1(mail)) ? col(mail) : QString());
}

// Callers pair this with removestddataobjects at the end of the run. The address object is among
// the things created here, so the row data can be set only afterwards.
void xllreport::createstddataobjects()
{
    defineletterformatvars();
    createadrobject();
    createStdDataObjects();
    createStdManBankObjects();
}

void xllreport::removestddataobjects()
{
    removeStdDataObjects();
}

// Looks in the layout's own settings, then the group settings, then the system settings, and
// finally takes the default. A blank entry counts as missing at every level, so it cannot be used
// to switch off a value from a lower one.
QString xllreport::getformatvar(const QString &sect, const QString &key, const QString &def)
{
    // A format entry of the layout (its images and positions), in the section and under the key
    // the layout names.
    const SettingDef entry = reportSettingDefs().format.in(sect).keyed(key);
    QString v;
    // m_layoutSettings is filled only while defineletterformatvars runs; at other times the search
    // starts with the group settings.
    if (!m_layoutSettings.isEmpty()) {
        xprofile ini;
        ini.cinifilename = m_layoutSettings;
        v = IniRows(ini).text(entry, QString()).trimmed();
    }
    if (v.isEmpty())
        v = IniRows(appContext().ini(IniScope::Group)).text(entry, QString()).trimmed();
    if (v.isEmpty())
        v = IniRows(appContext().ini(IniScope::System)).text(entry, QString()).trimmed();
    return v.isEmpty() ? def : v;
}

// Reads "left,top,width,height" with an optional fifth item, the offset, which moves the top edge
// down and keeps the bottom edge in place. "20,30,175,230,70" gives top 30 + 70 = 100 and height
// 230 - 70 = 160, so the lower edge stays at 260.
void xllreport::defineposition(const QString &key, const QString &par)
{
    const QStringList items = par.split(u',');
    // Items missing from a short list read as empty text, which becomes 0 for top, height and
    // offset but stays empty for left and width.
    auto item = [&](int i) { return i < items.size() ? items.at(i).trimmed() : QString(); };
    double top = item(1).toDouble();
    double height = item(3).toDouble();
    const double offset = item(4).toDouble();
    // The offset variable is defined only for an offset above 0.
    if (offset > 0) {
        top += offset;
        height -= offset;
        definevar(key + QStringLiteral("offset"), astr(offset));
    }
    definevar(key + QStringLiteral("left"), item(0));
    definevar(key + QStringLiteral("top"), astr(top));
    definevar(key + QStringLiteral("width"), item(2));
    definevar(key + QStringLiteral("height"), astr(height));
}

// Tries three places for the picture: the "v" folder, the "repll" layouts with the user's region,
// and last "diff.gif", so the layout variable gets a path even when no logo is configured. The
// file name comes from the entry `name`, or is `name` plus ".gif"; the position comes from `name`
// plus "Position", such as "LogoPosition".
void xllreport::definelogovars(const QString &varName, const QString &name, const QString &defaultPosition)
{
    const QString file = getformatvar(QStringLiteral("Format"), name, name + QStringLiteral(".gif"));
    QString path = getIndividualFileName(QDir(appContext().folder(u'v')).filePath(file));
    const QString layouts = QDir(appContext().folder(u'a')).filePath(QStringLiteral("repll"));
    if (path.isEmpty()) {
        // The region is queried only when the first folder has no picture, which spares the
        // database call in the other case.
        const QString region =
            systemRows(QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"),
                       {Value(dataHooks().userNumber)})
                .value(0, QStringLiteral("dioezese"))
                .toString()
                .trimmed();
        path = getIndividualFileName(QDir(layouts).filePath(file), region);
    }
    if (path.isEmpty())
        path = QDir(layouts).filePath(QStringLiteral("diff.gif"));
    definevar(varName, QDir::toNativeSeparators(path));
    defineposition(
        varName, getformatvar(QStringLiteral("Format"), name + QStringLiteral("Position"), defaultPosition));
}

// Defines the logo and position variables of the layouts. The settings file has to be found first,
// because every getformatvar call below reads it through m_layoutSettings.
void xllreport::defineletterformatvars()
{
    // One controller is created on first need and shared with definemanrtfvar and
    // setbriefrtfbausteine, so a mode set on it stays in force for all of them.
    if (!oFC)
        oFC = std::make_unique<xLetterFormatController>();
    m_layoutSettings = oFC->getConfigFile(QStringLiteral("brief"));
    definelogovars(QStringLiteral("vd.logo"), QStringLiteral("Logo"), QStringLiteral("126,10,70,30"));
    definelogovars(QStringLiteral("vd.logo2"), QStringLiteral("Logo2"), QStringLiteral("10,10,10,10"));
    definelogovars(QStringLiteral("vd.logo3"), QStringLiteral("Logo3"), QStringLiteral("10,10,10,10"));
    definelogovars(QStringLiteral("vd.logo4"), QStringLiteral("Logo4"), QStringLiteral("10,10,10,10"));
    struct Pos
    {
        const char *var, *key, *def;
    };
    // Some variables share a key but differ in their default: without an entry vd.head starts at
    // 25 and vd.bhead at 20, while one BriefKopfPosition entry sets both. Among the defaults,
    // vd.bbody alone carries a fifth item.
    static const Pos positions[] = {
        {"vd.head", "BriefKopfPosition", "25,10,175,89"},
        {"vd.headinfo", "BriefKopfInfoPosition", "110,10,85,89"},
        {"vd.body", "BriefTextPosition", "25,101,170,164"},
        {"vd.foot", "BriefFussPosition", "25,267,177,24"},
        {"vd.bhead", "BriefKopfPosition", "20,10,175,89"},
        {"vd.bheadinfo", "BriefKopfInfoPosition", "110,10,85,89"},
        {"vd.bhead2", "BriefKopf2Position", "20,10,175,15"},
        {"vd.bbody", "BriefTextPosition", "20,30,175,230,70"},
        {"vd.bfoot", "BriefFussPosition", "20,267,175,24"},
        {"vd.bfoot2", "BriefFuss2Position", "20,267,175,24"},
    };
    for (const Pos &p : positions)
        defineposition(
            QString::fromLatin1(p.var),
            getformatvar(QStringLiteral("Format"), QString::fromLatin1(p.key), QString::fromLatin1(p.def)));
    // Needed in addition to the loop, which defines this variable only when the text position has
    // an offset above 0; a four-item BriefTextPosition would otherwise leave the layout without
    // it.
    definevar(
        QStringLiteral("vd.bbodyoffset"),
        getformatvar(QStringLiteral("Format"), QStringLiteral("BriefKopfOffset"), QStringLiteral("70")));
    // Cleared so that later getformatvar calls do not read the settings of this letter layout.
    m_layoutSettings.clear();
}

void xllreport::setletterpages(int pages)
{
    dollfun(engine().defineVariable(lljob, QStringLiteral("letterpages"), QString::number(pages),
                                    ReportEngine::VarNumber));
}

// Turns a template into finished RTF for the current row. The result is fixed text, so it has to
// be produced again for each letter. An empty template gives an empty result without creating the
// generator.
QString xllreport::getrtftemplate(const QString &templ)
{
    if (templ.isEmpty())
        return QString();
    if (!rtfgen) {
        rtfgen = std::make_unique<xRepGenSTR>();
        rtfgen->mode = QStringLiteral("RTF");
    }
    // The generator is kept from letter to letter, but its scope is set on each call so that it
    // works on this object's rows.
    rtfgen->setscope(&rows);
    // "%id" runs a band with its own data selection; any other text (a "brt-" key
    // stands for its band) goes line by line through the template engine.
    if (templ.startsWith(u'%'))
        return rtfgen->report(templ.mid(1), QString(), QStringLiteral("RTF"));
    return rtfgen->writebandtostr(templ, QStringLiteral("RTF"));
}

// The next getrtftemplate call creates a new generator, so this may be called between letters as
// well as at the end.
void xllreport::closertfgen()
{
    rtfgen.reset();
}

// Takes the letter text from the file, else from the stored formats, else uses the key itself as
// the template. Text made up of blanks counts as none at each stage.
void xllreport::definemanrtfvar(const QString &key, const QString &rtfFile)
{
    QString t;
    if (!rtfFile.isEmpty() && QFileInfo::exists(transformPath(rtfFile)))
        t = readFile(transformPath(rtfFile));
    if (t.trimmed().isEmpty()) {
        // The key "brt-ID55" gives the number "55" and the id "ID55". A "brt-" key without "ID"
        // has no number, and a key without the prefix serves as the id unchanged.
        const QString number = key.startsWith(u"brt-ID") ? key.mid(6) : QString();
        const QString id = key.startsWith(u"brt-") ? key.mid(4) : key;
        if (!oFC)
            oFC = std::make_unique<xLetterFormatController>();
        if (oFC->readAuswertFormat(key, number, id))
            t = oFC->getFormatText();
        else
            t.clear();
    }
    // Passing the bare key on lets getrtftemplate run the band that the key stands for.
    const QString filled = getrtftemplate(t.trimmed().isEmpty() ? key : t);
    dollfun(engine().defineVariable(lljob, QStringLiteral("RTF-Field"), filled, ReportEngine::VarRtf));
}

// Fills the five head and foot blocks for the current row. A block comes from its own file, else
// from the controller, else from the band named by its key.
void xllreport::setbriefrtfbausteine()
{
    if (!oFC)
        oFC = std::make_unique<xLetterFormatController>();
    // The blocks belong to the group "VBS", whereas the letter text is looked up by the same
    // controller under "BBS"; hence the switch back at the end.
    oFC->setMode(QStringLiteral("rtf"), QStringLiteral("VBS"));
    struct Block
    {
        const char *key, *file, *var;
    };
    static const Block blocks[] = {{"brt-BV-FOOT", "brieffuss.rtf", "RTF_FOOT"},
                                   {"brt-BV-HEAD", "briefkopf.rtf", "RTF_HEAD"},
                                   {"brt-BV-HEADI", "briefkopfinfo.rtf", "RTF_HEADINFO"},
                                   {"brt-BV-FOOT2", "brieffuss2.rtf", "RTF_FOOT2"},
                                   {"brt-BV-HEAD2", "briefkopf2.rtf", "RTF_HEAD2"}};
    for (const Block &b : blocks) {
        const QString file = getIndividualFileName(QStringLiteral("%v\\") + QString::fromLatin1(b.file));
        QString t = file.isEmpty() ? QString() : readFile(file);
        if (t.trimmed().isEmpty()) {
            // A file that exists but is blank still lends its name, "brieffuss" for instance, as
            // the format key. With no file the key is empty and the lookup rests on the band key.
            const QString stem = file.isEmpty() ? QString() : QFileInfo(file).completeBaseName();
            t = oFC->readFormat(stem, QString::fromLatin1(b.key)) ? oFC->getFormatText()
                                                                  : QString::fromLatin1(b.key);
        }
        dollfun(engine().defineVariable(lljob, QString::fromLatin1(b.var), getrtftemplate(t),
                                        ReportEngine::VarRtf));
    }
    oFC->setMode(QStringLiteral("rtf"), QStringLiteral("BBS"));
}

// Prepares all variables for one letter. With `first` set it loads the cursor and goes to row 0;
// later calls work on the row the caller's loop has selected. The address and date come before the
// blocks and the text, because those are expanded at once and would otherwise show the previous
// recipient.
void xllreport::setbriefdaten(const QString &mode, bool first)
{
    // Page counting starts again with each letter, both in the member and in the layout variable.
    letterpage = 1;
    dollfun(engine().defineVariable(lljob, QStringLiteral("letterpage"), QStringLiteral("1"),
                                    ReportEngine::VarNumber));
    if (first) {
        // Without an open session or a loadable cursor the rows are replaced by an empty set, so
        // no rows of an earlier run get printed.
        Session *s = currentSession();
        if (!s || !s->isOpen() || !rows.load(s->connection(), creportalias))
            rows = CursorRows();
        rows.current = 0;
    }
    // Mode "O" takes the address from the row's own columns; any other mode goes by the row's
    // address number.
    const bool own = mode.trimmed().toUpper() == u"O";
    if (own)
        setadressobject();
    else if (rows.hasColumn(QStringLiteral("adrnr")) && !rows.atEnd())
        defineadrvars(rows.column(QStringLiteral("adrnr")).toInt());
    // A valid letter date in the row replaces the date already held by the "ma" object, including
    // one passed to printext2letter.
    const Value date = rows.column(QStringLiteral("briefdatum"));
    if (date.isDate() && date.toDate().isValid())
        if (DataObject *ma = globals().object(QStringLiteral("ma")))
            ma->setProperty(QStringLiteral("datum"), fd4(date.toDate()));
    setbriefrtfbausteine();
    const QString file = creportbrieffile.isEmpty() ? QString() : getIndividualFileName(creportbrieffile);
    // definemanrtfvar gets the key and does its own lookup, while definertfvar is handed text that
    // has already been expanded.
    if (own)
        definemanrtfvar(creportbrieftext, file);
    else
        definertfvar(getrtftemplate(creportbrieftext), file);
}

// A true result obliges the caller to finish with llprintend. After a cancel the job is ended
// here, and the caller must not call llprintend.
bool xllreport::llprintstart()
{
    nprintedpages = 0;
    const int rc = engine().printStart(lljob, cprojecttype, cformat,
                                       lpreview ? ReportEngine::ToPreview : ReportEngine::ToPrinter);
    if (rc == ReportEngine::Cancelled) {
        engine().printEnd(lljob);
        return false;
    }
    lprinting = true;
    return true;
}

// The preview is shown only after the job has ended with 0. Its files are deleted after the
// display call, which still needs them; cformat and cpreviewpath must therefore be unchanged since
// the start.
void xllreport::llprintend()
{
    const int rc = engine().printEnd(lljob);
    lprinting = false;
    if (rc != 0 || !lpreview)
        return;
    dollfun(engine().previewDisplay(lljob, cformat, cpreviewpath));
    dollfun(engine().previewDeleteFiles(lljob, cformat, cpreviewpath));
}

// Row 0 is prepared twice: once before the print starts, so that the layout's variables exist by
// then, and again as the first letter of the loop.
void xllreport::printextletter(xreport &report, bool)
{
    setreportletterparams(report);
    if (open(QString(), true)) {
        createstddataobjects();
        setbriefdaten(QStringLiteral("O"), true);
        // The document's title names the file a print saved as PDF is offered under: the
        // letter's name, and the child's where every letter is for the same one.
        QString title = report.definition().value(QStringLiteral("name")).toString().trimmed();
        // Blank names count as a value of their own: "Anna" and "Anna" add the name to the title,
        // while "Anna" and an empty name make two entries and add nothing.
        QStringList children;
        for (rows.current = 0; !rows.atEnd(); ++rows.current) {
            const QString child = text(rows.column(QStringLiteral("kindname"))).trimmed();
            if (!children.contains(child))
                children << child;
        }
        // The scan above ran to the end, so the position goes back to the first row before
        // printing starts.
        rows.current = 0;
        if (children.size() == 1 && !children.first().isEmpty())
            title += u' ' + children.first();
        dollfun(engine().defineVariable(lljob, QStringLiteral("rp.listtitel"), title.trimmed()));
        if (llprintstart()) {
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                setbriefdaten(QStringLiteral("O"));
                printpage();
            }
            llprintend();
        }
    }
    removestddataobjects();
}

// Prints without a report object, so the format, alias and preview flag come from the parameters.
// With `design` set, the designer opens on the data of the first row and no print is started.
void xllreport::printext2letter(const QString &briefFormat, const QString &reportAlias, bool preview,
                                const QDate &reportDate, const QString &llFormat, bool design)
{
    creportbrieftext = briefFormat.trimmed();
    // Cleared so that a text file from an earlier run on the same object does not take precedence
    // over briefFormat.
    creportbrieffile.clear();
    creportalias = reportAlias;
    lpreview = preview;
    if (open(llFormat, true)) {
        createstddataobjects();
        if (reportDate.isValid())
            if (DataObject *ma = globals().object(QStringLiteral("ma")))
                ma->setProperty(QStringLiteral("datum"), fd4(reportDate));
        setbriefdaten(QStringLiteral("O"), true);
        if (design) {
            engine().defineLayout(lljob, QStringLiteral("Designer"), cprojecttype, cformat);
        } else if (llprintstart()) {
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                setbriefdaten(QStringLiteral("O"));
                printpage();
            }
            llprintend();
        }
    }
    removestddataobjects();
}

void xllreport::designext2letter(const QString &briefFormat, const QString &reportAlias, bool preview,
                                 const QDate &reportDate, const QString &llFormat)
{
    printext2letter(briefFormat, reportAlias, preview, reportDate, llFormat, true);
}

// `context` holds the kind and the singular and plural words, as in "M;E-Mail;E-Mails". Kind "M"
// sends plain mails; other kinds send letters that are archived. setreportletterparams must have
// run, since the alias and the preview flag are handed on here. The caller closes the mailer
// whatever the result.
bool xllreport::openreportmailer(xreport &report, const QString &context)
{
    oMailer = std::make_unique<xReportMailer>();
    oMailer->lpreview = lpreview;
    // The mailer holds a pointer to this object's rows, so moving rows.current moves the mailer
    // too, and loading the rows later is seen there as well.
    oMailer->rows = &rows;
    oMailer->ctitle = report.definition().value(QStringLiteral("name")).toString().trimmed();
    if (!oMailer->start(context, creportalias)) {
        closereportmailer();
        return false;
    }
    const Record &ds = report.definition();
    auto field = [&](const char *name) { return ds.value(QString::fromLatin1(name)).toString().trimmed(); };
    // In this kind there is nothing to print or archive, and the definition's letter fields supply
    // the mail itself: betreff as the subject, hauptteil as the text.
    if (GetParam(context, 1, QStringLiteral(";")).toUpper() == u"M") {
        oMailer->laddtoarchiv = false;
        oMailer->lnoprint = true;
        oMailer->ntemplatenr = field("reportname").toLongLong();
        oMailer->ctemplateid = field("aswid");
        return oMailer->setmailtextandmessagemuster(field("betreff"), QString(), report.ctemplatefile,
                                                    ds.value(QStringLiteral("hauptteil")).toString(),
                                                    field("outfile"));
    }
    oMailer->laddtoarchiv = true;
    // The first source that is filled decides the mail text: a mail template id, then the
    // definition's mailtext, then betreff with the second part of cformat.
    oMailer->ctemplateid = field("mailtmplid");
    if (!oMailer->ctemplateid.isEmpty()) {
        oMailer->setmailvorlage(QString(), QString(), QString());
        oMailer->setmailtemplate(oMailer->ctemplateid);
    } else if (!field("mailtext").isEmpty()) {
        oMailer->setmailtextmuster(field("mailtext"), QString(),
                                   ds.value(QStringLiteral("mailtempl")).toString());
    } else {
        oMailer->setmailtextmuster(field("betreff"), GetParam(report.cformat, 2, QStringLiteral(",")),
                                   QString());
    }
    // Text and file pattern are chosen as a pair by archivtext alone; when it is empty, archivfile
    // is not used even if it is filled.
    if (!field("archivtext").isEmpty())
        oMailer->setarchivmuster(field("archivtext"), field("archivfile"));
    else
        oMailer->setarchivmuster(field("abschluss"), field("outfile"));
    return true;
}

// Does nothing when no mailer is left, so callers can close after openreportmailer has already
// done so on failure.
void xllreport::closereportmailer()
{
    if (!oMailer)
        return;
    oMailer->finish();
    oMailer.reset();
}

// Works in two passes over the same rows: the first writes each letter to a PDF and mails it, the
// second prints the rows not marked as mailed. If opening fails, no data objects exist yet and
// only the mailer is closed.
void xllreport::mailorprintletters(xreport &report, bool)
{
    // Has to be known before the first setadressobject call, which picks the e-mail column by it.
    lsetemail2 = report.getoptionsstr().contains(QStringLiteral("Mit E-Mail 2 versenden;1"));
    setreportletterparams(report);
    // The letters are named as letters in the protocol, whatever they say; the title of
    // the report heads it.
    if (!openreportmailer(report, QStringLiteral("R;Brief;Briefe")) ||
        !open(report.definition().value(QStringLiteral("templfile")).toString().trimmed(), true)) {
        closereportmailer();
        return;
    }
    createstddataobjects();
    setbriefdaten(QStringLiteral("O"), true);
    // Which rows went out by mail (the run's own "mail" column).
    QList<bool> mailed(rows.rows.size(), false);
    // Marks are kept by row position, so the rows must not be reloaded between the two passes.
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        // The address is set ahead of the rest because the e-mail address and name are read from
        // the object right below, before setbriefdaten runs.
        setadressobject();
        const DataObject *adr = globals().object(QStringLiteral("adr"));
        const QString email = adr ? adr->value(QStringLiteral("email")).toString() : QString();
        QString name = adr ? adr->value(QStringLiteral("name")).toString() : QString();
        const QString file = oMailer->getarchivfilename();
        // The row keeps its false mark and so reaches the second pass. For the log, a nameless
        // recipient at position 2 becomes "Zeile 3".
        if (file.isEmpty()) {
            // Printed with the others, and said so: no letter goes missing unseen.
            const QString who =
                name.isEmpty() ? QStringLiteral("Zeile ") + QString::number(rows.current + 1) : name;
            oMailer->addlog(oMailer->csubject + QStringLiteral(" für ") + who +
                                QStringLiteral(" gedruckt: für die E-Mail ergibt sich kein Dateiname."),
                            4);
            ++oMailer->nprintcount;
            continue;
        }
        // Each letter is an export of its own, ended before sendmail gets the file, so that the
        // attachment is complete.
        if (exportbeginn(QStringLiteral("PDF"), file, QFileInfo(file).absolutePath())) {
            setbriefdaten(QStringLiteral("O"));
            printpage();
            exportend();
        }
        const bool sent = oMailer->sendmail(email, name, QString(), QString(), file);
        // In a preview no row is marked, so the second pass shows every letter.
        if (sent && !lpreview)
            mailed[rows.current] = true;
        // A preview keeps nothing; a letter outside the archive was a temporary file.
        if (lpreview || QDir::cleanPath(file).startsWith(QDir::cleanPath(appContext().folder(u't'))))
            QFile::remove(file);
        // Tested after the marking, so a letter that was sent just before the cancel is not
        // printed as well. Rows not reached keep their false mark.
        if (oMailer->lcancel)
            break;
    }
    prompter().statusClose();
    // When every row was mailed, or there are no rows, the list contains no false and no print job
    // is started.
    if (mailed.contains(false) && llprintstart()) {
        for (rows.current = 0; !rows.atEnd(); ++rows.current) {
            if (mailed.at(rows.current))
                continue;
            // The layout variables still hold the last letter of the first pass, so they are
            // filled again for this row.
            setbriefdaten(QStringLiteral("O"));
            printpage();
        }
        llprintend();
    }
    removestddataobjects();
    closereportmailer();
}

// Sends mails without opening a layout or preparing a letter. As setbriefdaten is not called, the
// rows are loaded here and the address is set directly for each row.
void xllreport::mailletters(xreport &report, bool)
{
    setreportletterparams(report);
    if (openreportmailer(report, QStringLiteral("M;E-Mail;E-Mails"))) {
        createstddataobjects();
        Session *s = currentSession();
        if (!s || !s->isOpen() || !rows.load(s->connection(), creportalias))
            rows = CursorRows();
        // Brackets the whole loop with ReleaseSpecialTags; a cancel leaves the loop by break and
        // still passes the release.
        InitSpecialTags();
        for (rows.current = 0; !rows.atEnd(); ++rows.current) {
            setadressobject();
            const DataObject *adr = globals().object(QStringLiteral("adr"));
            const QString email = adr ? adr->value(QStringLiteral("email")).toString() : QString();
            // The recipient's name is built from institution and person; without an address object
            // both parts are null values.
            const QString name = cwk(adr ? adr->value(QStringLiteral("einrichtung")) : Value(),
                                     adr ? adr->value(QStringLiteral("name")) : Value());
            oMailer->sendmail(email, name);
            if (oMailer->lcancel)
                break;
        }
        prompter().statusClose();
        ReleaseSpecialTags();
        removestddataobjects();
    }
    // Stands outside the condition because openreportmailer can return false with the mailer still
    // present, when setting the mail text fails.
    closereportmailer();
}

} // namespace kita
