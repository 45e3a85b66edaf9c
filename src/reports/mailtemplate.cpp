/*
 * Looks up, edits and stores e-mail templates. The rows of mailtmpl belong to a client (mannr
 * above 0) or are shared (mannr 0); sysmtmpl holds the shipped ones and is only read here. A
 * lookup runs through templateRows, and loadRow copies its first row into the controller's public
 * fields, on which the editor hook, validateTemplate and saveTemplate work. ntemplatenr,
 * ntemplatemannr and ctemplatesource tell where these fields came from, and saveTemplate chooses
 * from them between rewriting, adding and deleting a row, so a read or resetTemplate has to come
 * before it.
 */
#include "reports/mailtemplate.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/mailtmpl.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "reports/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

// The rows of a template table by the data reader (local or on the server).
QueryResult templateRows(const QString &dataId, const QString &from, const QString &condition,
                         const Params &params, const QString &order)
{
    registerServiceTables();
    // Stays empty without an open session, after a failed read and when nothing matches; callers
    // treat the three alike as "no template".
    QueryResult r;
    xdatareader dr;
    dr.setfromfields(dataId, from, QStringLiteral("*"));
    dr.setwhere(condition, params);
    dr.setorder(order);
    // The lookups share this one cursor name, so the rows are copied into r before the next lookup
    // fills it again.
    const QString cursorName = QStringLiteral("curmailtmpl");
    Session *s = currentSession();
    // A template that cannot be read is offered as none; the reader has told why.
    if (s && s->isOpen() && dr.read(cursorName) && !cursor::read(s->connection(), cursorName, r))
        r = QueryResult();
    return r;
}

const QString kMailFrom = QStringLiteral("%s\\mailtmpl");
const QString kSysMailFrom = QStringLiteral("%s\\sysmtmpl");

} // namespace

// Appends the value for its own placeholder to params, so the returned text must stand after the
// caller's placeholders in the condition. For client 5 and the empty mode, readTemplate ends up
// with the values id, 5.
QString xMailTemplateController::getManFilter(const QString &cMode, Params &params)
{
    const QString mode = cMode.trimmed().toUpper();
    if (mode.isEmpty()) {
        params << Value(appContext().clientNumber());
        // The brackets keep the OR together when a caller joins this with AND; without them a
        // shared row of any id would match.
        return QStringLiteral("(mannr = ? OR mannr = 0)");
    }
    if (mode == u"MAN") {
        params << Value(appContext().clientNumber());
        return QStringLiteral("mannr = ?");
    }
    return QStringLiteral("mannr = 0");
}

namespace {

// Reads row 0 without a test, so the callers return first when the result is empty.
void loadRow(xMailTemplateController &c, const QueryResult &r, bool system)
{
    auto t = [&](const char *col) { return r.value(0, QString::fromLatin1(col)).toString().trimmed(); };
    c.ctemplateid = t("tmplid");
    c.ctemplatename = t("tmplname");
    c.ctemplatetype = t("tmpltype");
    c.cbetreff = t("betreff");
    c.cmailtext = t("text");
    c.canhang = t("anhang");
    c.cempfaenger = t("empf");
    c.cempfaengercc = t("empfcc");
    c.csender = t("sender");
    // A system template has no row in mailtmpl. Number 0 makes saveTemplate add a row for it
    // instead of rewriting one.
    if (system) {
        c.ntemplatenr = 0;
        c.ntemplatemannr = 0;
        c.ctemplatesource = QStringLiteral("SYS");
    } else {
        c.ntemplatenr = r.value(0, QStringLiteral("idnr")).toInt();
        c.ntemplatemannr = r.value(0, QStringLiteral("mannr")).toInt();
        c.ctemplatesource = c.ntemplatemannr > 0 ? QStringLiteral("MAN") : QStringLiteral("STD");
    }
}

} // namespace

bool xMailTemplateController::readTemplate(const QString &cTemplateID, const QString &cMode)
{
    Params params{Value(cTemplateID.trimmed())};
    const QString filter = getManFilter(cMode, params);
    // Sorting by mannr downwards puts the client's row before the shared one with mannr 0, and
    // loadRow takes the first.
    const QueryResult r =
        templateRows(QStringLiteral("xs"), kMailFrom, QStringLiteral("alltrim(tmplid) == ? AND ") + filter,
                     params, QStringLiteral("mannr DESC"));
    if (r.isEmpty())
        return false;
    loadRow(*this, r, false);
    return true;
}

bool xMailTemplateController::readSysTemplate(const QString &cTemplateID)
{
    const QueryResult r =
        templateRows(QStringLiteral("ym"), kSysMailFrom, QStringLiteral("alltrim(tmplid) == ?"),
                     {Value(cTemplateID.trimmed())}, QString());
    if (r.isEmpty())
        return false;
    loadRow(*this, r, true);
    return true;
}

bool xMailTemplateController::readMailTemplateByID(const QString &cTemplateID)
{
    // The system table is asked only when neither the client nor the shared rows have the id.
    return readTemplate(cTemplateID) || readSysTemplate(cTemplateID);
}

bool xMailTemplateController::readMailTemplateByNr(qint64 nTemplateNr)
{
    const QueryResult r = templateRows(QStringLiteral("xs"), kMailFrom, QStringLiteral("idnr == ?"),
                                       {Value(nTemplateNr)}, QString());
    if (r.isEmpty())
        return false;
    loadRow(*this, r, false);
    return true;
}

bool xMailTemplateController::getTemplate(const Value &vTemplate)
{
    // The type of the value decides, not its content: the text "12" is looked up as an id, the
    // number 12 as a row number.
    if (vTemplate.isString())
        return readMailTemplateByID(vTemplate.toString());
    return readMailTemplateByNr(vTemplate.toInt());
}

bool xMailTemplateController::getTemplateNames(const QString &cTemplateID)
{
    atemplates.clear();
    ntemplatescount = 0;
    ctemplatetype.clear();
    const QueryResult r =
        templateRows(QStringLiteral("xs"), kMailFrom, QStringLiteral("alltrim(tmplid) == ?"),
                     {Value(cTemplateID.trimmed())}, QStringLiteral("tmplname, mannr DESC"));
    if (!r.isEmpty())
        ctemplatetype = r.value(0, QStringLiteral("tmpltype")).toString();
    QString previous;
    for (int i = 0; i < r.size(); ++i) {
        const QString name = r.value(i, QStringLiteral("tmplname")).toString().trimmed();
        // The sort puts equal names side by side with the highest mannr first, so comparing with
        // the previous name is enough. "Standard" with mannr 5 and 0 is listed once, as "Standard
        // *". The test of i lets a first row with an empty name through.
        if (i > 0 && name == previous)
            continue;
        previous = name;
        const qint64 mannr = r.value(i, QStringLiteral("mannr")).toInt();
        atemplates << QStringList{r.value(i, QStringLiteral("idnr")).toString(),
                                  name + (mannr > 0 ? QStringLiteral(" *") : QString()),
                                  QString::number(mannr), QString()};
    }
    if (atemplates.isEmpty()) {
        // A controller of its own for this lookup, because readSysTemplate would overwrite the
        // template fields held here.
        xMailTemplateController sys;
        if (sys.readSysTemplate(cTemplateID))
            atemplates << QStringList{QStringLiteral("0"), sys.ctemplatename + QStringLiteral(" (Std.)"),
                                      QStringLiteral("0"), QString()};
    }
    ntemplatescount = int(atemplates.size());
    return ntemplatescount > 0;
}

qint64 xMailTemplateController::getTemplateNrByIDAndName(const QString &cTemplateID,
                                                         const QString &cTemplateName, const QString &cMode)
{
    Params params{Value(cTemplateID.trimmed()), Value(cTemplateName.trimmed())};
    const QString filter = getManFilter(cMode, params);
    const QueryResult r =
        templateRows(QStringLiteral("xs"), kMailFrom,
                     QStringLiteral("alltrim(tmplid) == ? AND alltrim(tmplname) == ? AND ") + filter, params,
                     QStringLiteral("mannr DESC"));
    // 0 stands for "not found"; saveTemplate then adds a row instead of rewriting one.
    return r.isEmpty() ? 0 : r.value(0, QStringLiteral("idnr")).toInt();
}

bool xMailTemplateController::isTemplateWithSameName(const QString &cTemplateName, const QString &cTemplateID,
                                                     qint64 nTemplateNr)
{
    // The template's own number is left out, so that saving it under its present name is no clash.
    // One without a number yet compares with -1 instead.
    const QueryResult r =
        templateRows(QStringLiteral("xs"), kMailFrom,
                     QStringLiteral("alltrim(tmplid) == ? AND alltrim(tmplname) == ? AND idnr != ?"),
                     {Value(cTemplateID.trimmed()), Value(cTemplateName.trimmed()),
                      Value(nTemplateNr > 0 ? nTemplateNr : qint64(-1))},
                     QString());
    return !r.isEmpty();
}

void xMailTemplateController::resetTemplate(const QString &cTemplateID)
{
    // The id is kept, since editTemplate uses this to begin an empty template for an id that was
    // not found.
    ctemplateid = cTemplateID.trimmed();
    ctemplatename.clear();
    ctemplatetype.clear();
    cbetreff.clear();
    cmailtext.clear();
    canhang.clear();
    cempfaenger.clear();
    cempfaengercc.clear();
    csender.clear();
    ntemplatemannr = 0;
    ntemplatenr = 0;
    ctemplatesource.clear();
}

bool xMailTemplateController::editTemplate(const Value &vTemplate, const QString &cMode)
{
    if (!getTemplate(vTemplate)) {
        // An unknown id opens the editor with empty fields; an unknown number or a blank id has
        // nothing to begin with and ends here.
        if (vTemplate.isString() && !vTemplate.toString().trimmed().isEmpty()) {
            resetTemplate(vTemplate.toString());
        } else {
            MsgInfo(QStringLiteral("Die E-Mail-Vorlage\twurde nicht gefunden!"));
            return false;
        }
    }
    const auto &editor = reportsHooks().mailTemplateEditor;
    return editor ? editor(*this, cMode) : false;
}

bool xMailTemplateController::validateTemplate()
{
    // The faults are gathered first, so that the user sees them together in one message. The
    // search for a duplicate name runs only once a name is given.
    QStringList faults;
    if (ctemplatename.trimmed().isEmpty())
        faults << QStringLiteral("Name des Templates ist nicht angegeben.");
    if (cbetreff.trimmed().isEmpty())
        faults << QStringLiteral("Es ist kein Betreff angegeben.");
    if (cmailtext.trimmed().isEmpty())
        faults << QStringLiteral("Es ist kein Mailtext angegeben.");
    if (!ctemplatename.trimmed().isEmpty() && isTemplateWithSameName(ctemplatename, ctemplateid, ntemplatenr))
        faults << QStringLiteral("Es existiert bereits eine andere Vorlage mit diesem Namen.");
    if (faults.isEmpty())
        return true;
    return MsgErr(QStringLiteral("Die Vorlage kann nicht gespeichert werden.\r\r") + faults.join(u'\r'));
}

namespace {

// Does not touch idnr: addTemplate takes it from the new record after writing, rewriteTemplate
// leaves that of the record it has read.
void moveTemplateDaten(const xMailTemplateController &c, xbo &bo)
{
    bo.ds.set(QStringLiteral("tmplid"), c.ctemplateid.trimmed());
    bo.ds.set(QStringLiteral("tmplname"), c.ctemplatename.trimmed());
    bo.ds.set(QStringLiteral("tmpltype"), c.ctemplatetype);
    bo.ds.set(QStringLiteral("betreff"), c.cbetreff.trimmed());
    bo.ds.set(QStringLiteral("text"), c.cmailtext.trimmed());
    bo.ds.set(QStringLiteral("anhang"), c.canhang.trimmed());
    bo.ds.set(QStringLiteral("empf"), c.cempfaenger.trimmed());
    bo.ds.set(QStringLiteral("empfcc"), c.cempfaengercc.trimmed());
    bo.ds.set(QStringLiteral("sender"), c.csender.trimmed());
    bo.ds.set(QStringLiteral("mannr"), c.ntemplatemannr);
}

} // namespace

void xMailTemplateController::addTemplate()
{
    bomailtmpl bo;
    if (!bo.new_())
        return;
    moveTemplateDaten(*this, bo);
    bo.ds.set(QStringLiteral("active"), true);
    if (bo.write())
        ntemplatenr = bo.ds.value(QStringLiteral("idnr")).toInt();
}

void xMailTemplateController::rewriteTemplate(qint64 nTemplateNr)
{
    bomailtmpl bo;
    // Read before the fields are set, so that columns the controller does not hold, such as
    // active, keep their values.
    if (!bo.read(Value(nTemplateNr)))
        return;
    moveTemplateDaten(*this, bo);
    bo.write();
}

void xMailTemplateController::deleteTemplate(qint64 nTemplateNr)
{
    // Number 0 means a system template or one not yet stored, so there is no row to delete.
    if (nTemplateNr <= 0)
        return;
    bomailtmpl bo;
    bo.delete_(Value(nTemplateNr));
}

void xMailTemplateController::saveTemplate(bool lManFormat)
{
    if (lManFormat) {
        // Only a row that already belongs to a client is rewritten. From a shared row 12 with
        // mannr 0, client 5 gets a new row with mannr 5, and row 12 stays as it is.
        if (ntemplatenr > 0 && ntemplatemannr > 0) {
            rewriteTemplate(ntemplatenr);
            return;
        }
        // Set before addTemplate, which writes this value into the new row.
        ntemplatemannr = appContext().clientNumber();
        addTemplate();
        ctemplatesource = QStringLiteral("MAN");
        return;
    }
    // A client's template becomes the shared one: its own row is deleted, then the shared row of
    // the same id and name is looked up. If there is one it is overwritten, otherwise the number
    // is 0 and a row is added.
    if (ntemplatenr > 0 && ntemplatemannr > 0) {
        deleteTemplate(ntemplatenr);
        ntemplatenr = getTemplateNrByIDAndName(ctemplateid, ctemplatename, QStringLiteral("STD"));
    } else if (ctemplatesource == u"SYS") {
        ntemplatenr = 0;
    }
    ntemplatemannr = 0;
    if (ntemplatenr > 0)
        rewriteTemplate(ntemplatenr);
    else
        addTemplate();
    ctemplatesource = QStringLiteral("STD");
}

void xMailTemplateController::renameTemplate(qint64 nTemplateNr)
{
    // Loads the template into this controller, replacing the fields it held before.
    if (!readMailTemplateByNr(nTemplateNr))
        return;
    const QString name =
        showInputBox(QStringLiteral("Unter welcher neuen Bezeichnung soll das Format gespeichert "
                                    "werden?"),
                     QStringLiteral("Format umbenennen"), ctemplatename, 80)
            .trimmed();
    if (name.isEmpty() || name == ctemplatename.trimmed())
        return;
    ctemplatename = name;
    saveTemplate(false);
}

bool editMailTemplate(const QString &cTemplateID, const QString &cMode)
{
    xMailTemplateController c;
    return c.editTemplate(Value(cTemplateID), cMode);
}

} // namespace kita
