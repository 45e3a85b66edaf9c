// The report object's data: the standard data objects, the marked rows, the
// selection of the report's rows and its cursors.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/record.h"
#include "data/session.h"
#include "data/translator.h"
#include "reports/auswert.h"
#include "reports/dataobjects.h"
#include "reports/display.h"
#include "reports/fileoutput.h"
#include "reports/filtercondition.h"
#include "reports/hooks.h"
#include "reports/layout.h"
#include "reports/letterrecipient.h"
#include "reports/mailer.h"
#include "reports/reportpar.h"
#include "reports/templatefunctions.h"
#include "reports/wordmerge.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "reports/xreport_p.h"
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

using namespace xreportkit;

namespace {

// Fallback text for a selection without rows, shown by both ways of preparing data when the
// definition's own "message" field is empty. It holds an umlaut, so its users read it with
// fromUtf8.
constexpr const char *kNoRows = "Keine Datensätze ausgewählt";

// A refused selection is told as a failure, never as a selection without rows, with what
// the user can do; the database's reason goes to the log, not to the user.
void selectionFailed(const QString &reason)
{
    if (!reason.trimmed().isEmpty())
        qCWarning(lcData).noquote() << "Auswahl der Datensätze fehlgeschlagen:" << reason.trimmed();
    MsgErr(QStringLiteral("Die Auswahl der Datensätze ist fehlgeschlagen.\r") +
           QStringLiteral("Suchen Sie die Einträge noch einmal und starten Sie die Ausgabe erneut. "
                          "Bleibt der Fehler, wenden Sie sich an Ihren Systemadministrator."));
}

// What the user is told where the report found rows but the rows the caller gave (the
// marked ones, or the list as found) left none of them: the chosen filter or the report's
// own conditions leave those entries out. Empty where the caller gave no rows at all, which
// is a selection without rows.
QString noneOfTheGivenRows(Connection &c, bool marked, const QString &listAlias)
{
    // The rows counted here are the caller's, not the report's. The marked ones stand in tmark, so
    // this has to be asked while that cursor still exists.
    const QString given = marked ? QStringLiteral("tmark") : listAlias;
    if (!Catalogue::isIdentifier(given) || cursor::count(c, given) <= 0)
        return QString();
    return marked ? QStringLiteral("Keiner der markierten Einträge erfüllt die Bedingungen dieser Ausgabe.\r"
                                   "Markieren Sie andere Einträge, wählen Sie einen anderen Filter oder "
                                   "nehmen Sie den Haken bei „Nur markierte Einträge drucken“ heraus.")
                  : QStringLiteral("Keiner der Einträge der Liste erfüllt die Bedingungen dieser Ausgabe.\r"
                                   "Wählen Sie einen anderen Filter oder suchen Sie andere Einträge.");
}

// Reads the data reader's selection into the named cursor: the rows found, 0 for none,
// -1 when the statement failed, with the reason in error.
qint64 readSelection(xdatareader &dr, Connection &local, const QString &name, QString &error)
{
    // The result keeps failure and emptiness apart: preparedata tells -1 as a failed selection
    // with the reason in error, and 0 as a selection without rows.
    if (!dr.buildsql()) {
        error = QStringLiteral("Die Berichtsdefinition nennt keine Tabelle oder keine Felder.");
        return -1;
    }
    // Mode "o" reads from the server, any other mode from the local connection. The rows land in
    // the local connection either way, which is what lets them be joined with the local marked
    // rows afterwards.
    Connection *source = dr.cmode == u"o" ? serverConnection() : &local;
    if (!source) {
        error = QStringLiteral("Keine Verbindung zur Datenbank.");
        return -1;
    }
    return cursor::fill(local, *source, name, dr.csql, dr.params(), &error);
}

bool isAdmin()
{
    // Without a registered resolver nobody counts as administrator, so the browsing and editing of
    // the selection in preparedata stay off.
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
    // A text without a blank names no destination and gives an empty result, which the callers
    // replace by "trcursor". For "TABLE c:\tmp\liste.dbf" the part after the blank is the path,
    // and its base name "liste" remains. The backslashes are turned first because QFileInfo does
    // not split at them on every platform.
    QString name = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    name = QFileInfo(name.replace(u'\\', u'/')).completeBaseName();
    return Catalogue::isIdentifier(name) ? name : QString();
}

// The standard query parts shipped with the program, for areas whose program
// definitions do not name them.
QString shippedQueryPart(const QString &dataId, int part)
{
    // The resource is read and parsed once, on the first call. If it cannot be opened or is no
    // JSON object, the parts stay an empty object and each later lookup gives an empty text.
    static const QJsonObject parts = [] {
        registerReportResources();
        QFile f(QStringLiteral(":/reports/asw.json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }();
    // The first entry of an area's array is not a query part, so part 0 (SEL) is read from index 1
    // and part 1 (FROM) from index 2. An unknown area or a short array gives an undefined JSON
    // value and so an empty text.
    return parts.value(dataId.trimmed().toLower()).toArray().at(part + 1).toString().trimmed();
}

} // namespace

void xreport::createstddataobjects()
{
    createStdDataObjects();
    createStdManBankObjects();
}

// Releases by name the two objects that createstddataobjects puts up for the layouts.
void xreport::removestddataobjects()
{
    globals().releaseObject(QStringLiteral("ma"));
    globals().releaseObject(QStringLiteral("mb"));
}

// Looks a standard query part up in three places: the area's own "asw_" definition, then the
// single definition named like FROM_STD_<area>, then the parts shipped as a resource. An item
// outside the list gives an empty text.
QString xreport::getaswdef(const QString &item, const QString &dataId)
{
    static const QStringList parts = {
        QStringLiteral("SEL"),   QStringLiteral("FROM"),  QStringLiteral("JOIN"), QStringLiteral("JOINFIELD"),
        QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("INTO"), QStringLiteral("WHERE")};
    // The position in the list is also the position in the stored texts, so the order of the list
    // must not change.
    const int n = int(parts.indexOf(item.trimmed().toUpper()));
    if (n < 0)
        return QString();
    const QString def = GetPDef(QStringLiteral("asw_") + dataId.trimmed().toLower(), QStringLiteral("asw"));
    // A definition of the area that is not empty decides alone: a part left empty in it comes back
    // empty and is not looked up further. Its first "#" field is no query part, so SEL (0) is
    // field 2 and FROM (1) is field 3.
    if (!def.isEmpty())
        return blanks(GetParam(def, n + 2, QStringLiteral("#"))).trimmed();
    const QString part = GetAuswertDef(parts.at(n) + QStringLiteral("_STD_") + dataId.trimmed().toUpper());
    if (!part.isEmpty())
        return part;
    return shippedQueryPart(dataId, n);
}

// Builds the cursor tmark that getjointoselection joins with the report rows. The type of idnr
// follows the report's join field, "C" for text and whole numbers otherwise, so that both sides of
// the join compare alike.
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
    // A list that is present wins over the single key even when it is empty. The cursor then has
    // no rows, and the join with it leaves none of the report's.
    if (omarkedlist) {
        int pos = 0;
        // lsort counts from 1 in list order, so a sort over tmark.lsort prints the entries as the
        // caller's list shows them.
        for (const Value &k : *omarkedlist)
            if (!cursor::append(
                    *c, QStringLiteral("tmark"),
                    {{QStringLiteral("idnr"), text ? Value(k.toString().trimmed()) : Value(k.toInt())},
                     {QStringLiteral("lsort"), ++pos}}))
                return false;
    } else if (nmarkedkey > 0) {
        return cursor::append(
            *c, QStringLiteral("tmark"),
            {{QStringLiteral("idnr"), text ? Value(QString::number(nmarkedkey)) : Value(nmarkedkey)},
             {QStringLiteral("lsort"), 0}});
    }
    // Neither a list nor a key is no failure here: the cursor exists and is empty.
    return true;
}

void xreport::closemarkedtable()
{
    if (Connection *c = db())
        cursor::drop(*c, QStringLiteral("tmark"));
}

// Gives the join that narrows the report rows to those of the caller, or an empty text when there
// is nothing to narrow by. Marked rows take precedence over the list as found.
QString xreport::getjointoselection(const QString &joinField, const QString &) const
{
    if (joinField.isEmpty())
        return QString();
    if (lmarked)
        return QStringLiteral(" JOIN temp.tmark ON ") + joinField + QStringLiteral(" = tmark.idnr");
    if (!cjoinalias.isEmpty() && Catalogue::isIdentifier(cjoinalias)) {
        // The list's cursor is expected to carry the key under the same column name as the report.
        // With the join field "r.adnr" and the list "liste" the result is " JOIN temp.liste j ON
        // r.adnr = j.adnr".
        const QString name = joinField.mid(joinField.indexOf(u'.') + 1);
        return QStringLiteral(" JOIN temp.") + cjoinalias + QStringLiteral(" j ON ") + joinField +
               QStringLiteral(" = j.") + name;
    }
    return QString();
}

// Moves a sort written for the source tables onto the rows already read, where r is the only alias
// of the report: "ad.name, ad.ort DESC" becomes "r.name, r.ort DESC". An item without a dot just
// gets the prefix.
QString xreport::getpastorder(const QString &sort)
{
    QStringList out;
    for (const QString &item : sort.split(u',', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        out << QStringLiteral("r.") + t.mid(t.indexOf(u'.') + 1);
    }
    return out.join(QStringLiteral(", "));
}

// Fills cfrom, cfields, cjoinfield and cjoinfieldtype from the definition's field list instead of
// from stored SQL texts. preparedata builds its statement from these four, and the layout gets the
// chosen names through "hauptteil".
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
        // Emptied so that the table and fields of an earlier preparation cannot be used for this
        // one.
        cfrom.clear();
        cfields.clear();
        return;
    }
    // The data id serves as the alias of the table, which is why the columns below are all written
    // as data id, dot, column.
    cfrom = d->pathMacro + d->table + u' ' + dataId;
    cjoinfield = dataId + u'.' + t->keyField;
    const FieldDef *key = t->field(t->keyField);
    cjoinfieldtype = key && (key->type == u'C') ? QStringLiteral("C") : QStringLiteral("N");
    // The key goes first and is selected whether or not the definition lists it, since the join
    // with the marked or listed rows needs it.
    fields << cjoinfield;
    QStringList chosen;
    for (const QString &item :
         definition().value(QStringLiteral("fields")).toString().split(u'|', Qt::SkipEmptyParts)) {
        // Entries are separated by "|", and the name is the first ";" field of an entry. A table
        // prefix in the name is cut off before the column is looked up, and an unknown column is
        // reported and skipped while the rest goes on.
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

// Selects in two steps. The source rows are first read into the local cursor curreport, then a
// second statement over curreport joins the marked or listed rows and fills the report cursor. The
// steps are separate because the source may be the server, while the caller's rows are local
// cursors. True means that rows were found and afterSelection let the run go on.
bool xreport::preparedata()
{
    Connection *c = db();
    if (!c)
        return false;
    const Record &ds = definition();
    QString where, into;
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    // A definition of type K takes its stored SQL texts even when it has a field list.
    if (!ds.value(QStringLiteral("fields")).toString().trimmed().isEmpty() && type != u"K") {
        preparefields();
    } else {
        const QString jf = getaswdef(QStringLiteral("JOINFIELD"), cdataid);
        // The part holds field and type, so "ad.adnr;C" gives the field ad.adnr with text keys. A
        // missing type means numeric keys.
        cjoinfield = GetParam(jf, 1, QStringLiteral(";")).trimmed();
        cjoinfieldtype = GetParam(jf, 2, QStringLiteral(";")).trimmed().toUpper();
        if (cjoinfieldtype.isEmpty())
            cjoinfieldtype = QStringLiteral("N");
        QString sel = blanks(ds.value(QStringLiteral("sqlselect")).toString()).trimmed();
        if (sel.isEmpty())
            sel = getaswdef(QStringLiteral("SEL"), cdataid);
        // The reader takes the bare field list, so the seven characters of "SELECT " are cut off
        // here and the five of "FROM " below. Both stored texts have to begin with their keyword
        // and exactly one blank, or characters of the list are lost.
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
    // A leading colon marks an expression that is evaluated now and whose value is the condition.
    if (where.startsWith(u':')) {
        const ExprResult r = evaluate(where.mid(1));
        where = r.ok ? r.value.toString() : QString();
    }
    const QString stdWhere = getaswdef(QStringLiteral("WHERE"), cdataid);
    // The filter chosen in the dialog is read as comparisons with bound values.
    QString filterSql;
    Params filterParams;
    // Checked before a cursor is created, so leaving here has nothing to clean up.
    if (!chosenFilter(filterSql, filterParams))
        return false;
    // Must come after the join field is settled, because its type decides the column type of
    // tmark, and before the second statement, which joins it.
    if (lmarked)
        createmarkedcursor(cjoinfieldtype);
    xdatareader dr;
    dr.setfromfields(cdataid.toLower(), cfrom, cfields);
    bool first = true;
    // The position in this array matters: index 2 is the filter from the dialog, the one part that
    // brings bound values. Whoever reorders the parts has to change the test in the loop too.
    const QString parts[] = {creportwhere, stdWhere, filterSql, where};
    for (int n = 0; n < 4; ++n) {
        const QString &part = parts[n];
        if (part.trimmed().isEmpty())
            continue;
        const Params params = n == 2 ? filterParams : Params();
        if (first)
            dr.setwhere(bracket(part), params);
        else
            dr.addwherestr(bracket(part), params);
        first = false;
    }
    dr.setgroupby(cgroup);
    // tmark is not part of the source statement, so a sort that names it can only be applied in
    // the second one.
    if (!csort.contains(u"tmark", Qt::CaseInsensitive))
        dr.setorder(csort);
    QString error;
    const qint64 read = readSelection(dr, *c, QStringLiteral("curreport"), error);
    const bool found = read > 0;
    QString finalSql;
    const QString dest = destinationName(into).isEmpty() ? QStringLiteral("trcursor") : destinationName(into);
    if (found) {
        if (leditsql && isAdmin() && reportsHooks().browser)
            reportsHooks().browser(QStringLiteral("curreport"));
        // The columns of curreport have lost their table prefix, so "ad.adnr" is addressed as
        // "r.adnr".
        const QString joinField = cjoinfield.isEmpty()
                                      ? QString()
                                      : QStringLiteral("r.") + cjoinfield.mid(cjoinfield.indexOf(u'.') + 1);
        // Only r.* is taken, so the join filters the rows without adding its own columns to the
        // report cursor.
        finalSql = QStringLiteral("SELECT r.* FROM temp.curreport r") +
                   getjointoselection(joinField, cjoinfieldtype);
        // The sort is applied again because a join does not promise to keep the order of
        // curreport. A sort over tmark keeps its prefixes, as that cursor is joined under its own
        // name; any other sort is moved to r.
        if (!csort.trimmed().isEmpty())
            finalSql +=
                QStringLiteral(" ORDER BY ") + sqliteGermanOrder(csort.contains(u"tmark", Qt::CaseInsensitive)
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
        // Reset so that the next run with this object does not offer the statement for editing
        // again.
        leditsql = false;
        ok = runSelection(finalSql, {}, dest, &error);
    }
    // The order of the cases picks the message: a failed statement first, then rows that were
    // found but dropped by the join with the caller's rows, then a plain selection without rows.
    // When the second statement runs but finds nothing, ok is false and error is empty, which
    // leads to the latter two.
    if (read < 0 || (found && !ok && !error.isEmpty())) {
        selectionFailed(error);
    } else if (const QString none = found && !ok && !cjoinfield.isEmpty()
                                        ? noneOfTheGivenRows(*c, lmarked, cjoinalias)
                                        : QString();
               !none.isEmpty()) {
        MsgInfo(none);
    } else if (!found || !ok) {
        const QString msg = ds.value(QStringLiteral("message")).toString().trimmed();
        MsgInfo(msg.isEmpty() ? QString::fromUtf8(kNoRows) : msg);
    }
    // Dropped only now because the message above still counts the rows of tmark. The report cursor
    // has been filled by then, so curreport is no longer needed either.
    closemarkedtable();
    cursor::drop(*c, QStringLiteral("curreport"));
    return ok && afterSelection(finalSql);
}

// Turns the filter text into SQL with its values in params and also checks the sort. Both ways of
// preparing data call it before they put the sort into a statement.
bool xreport::chosenFilter(QString &sql, Params &params) const
{
    QList<FilterTerm> terms;
    QString error;
    if (!parseFilterCondition(blanks(cfilter), terms, error))
        return MsgErr(error);
    sql = filterConditionSql(terms, params);
    // The sort goes into the query as it is written: only a list of columns may.
    if (!isSortOrder(blanks(csort), error))
        return MsgErr(error);
    return true;
}

// Fills the destination cursor and makes it the report's cursor. False covers both a refused
// statement and one without rows; callers tell them apart by whether error has a text.
bool xreport::runSelection(const QString &finalSql, const Params &params, const QString &destination,
                           QString *error)
{
    Connection *c = db();
    if (!c)
        return false;
    // Set before the statement runs, so the name points to the destination even when the statement
    // fails.
    creportalias = destination;
    // A refused statement is told with its reason: no user, administrator mode or not, is
    // shown the statement or asked to run an edited one.
    const bool ok = cursor::create(*c, destination, finalSql, params, {}, error);
    nselected = ok ? cursor::count(*c, destination) : 0;
    return ok && nselected > 0;
}

// Last step of both ways of preparing data: the user may stop the run, then the definition's data
// action works on the rows. False ends the run without a further message from the callers.
bool xreport::afterSelection(const QString &)
{
    // Without this hook the run goes on unasked. "A" stops only after the question is confirmed,
    // and "B" shows the rows and then continues.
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

// Prepares a report over a cursor the caller has already filled: creportalias names the source on
// entry and the new report cursor after the selection. There is no join with marked rows, and one
// local statement does the work.
bool xreport::prepareexterndata()
{
    Connection *c = db();
    // The name is written into the statement as it stands, so it must be a plain identifier of an
    // existing cursor.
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
    QString filterSql;
    Params filterParams;
    if (!chosenFilter(filterSql, filterParams))
        return false;
    QStringList parts;
    if (!where.trimmed().isEmpty())
        parts << bracket(translateToSqlite(where));
    if (!filterSql.isEmpty())
        parts << bracket(filterSql);
    // Here the stored select text keeps its keyword, unlike in preparedata, and the FROM always
    // names the caller's cursor.
    QString sql = translateToSqlite(sel) + QStringLiteral(" FROM temp.") + creportalias;
    if (!parts.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const QString group = blanks(ds.value(QStringLiteral("sqlgroup")).toString()).trimmed();
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + translateToSqlite(group);
    // The cursor has no alias in this statement, so the sort is translated but not moved to r.
    if (!csort.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sqliteGermanOrder(translateToSqlite(csort));
    const QString into = destinationName(blanks(ds.value(QStringLiteral("sqlinto")).toString()));
    const QString source = creportalias;
    // A report cursor of the caller's name would replace the caller's rows while they are read.
    QString dest = into.isEmpty() ? QStringLiteral("trcursor") : into;
    if (dest.compare(source, Qt::CaseInsensitive) == 0)
        dest = QStringLiteral("trcursor");
    QString error;
    const bool ok = runSelection(sql, filterParams, dest, &error);
    if (!ok && !error.isEmpty()) {
        selectionFailed(error);
        return false;
    }
    if (!ok) {
        const QString msg = ds.value(QStringLiteral("message")).toString().trimmed();
        MsgInfo(msg.isEmpty() ? QString::fromUtf8(kNoRows) : msg);
        return false;
    }
    return afterSelection(sql);
}

// Runs the definition's data action over the report cursor, either a registered action or a query.
// The return value says whether the report cursor still exists, and so whether there is something
// to print.
bool xreport::preparedataaction(const QString &actionIn)
{
    Connection *c = db();
    if (!c)
        return false;
    QString action = actionIn.trimmed();
    if (action.startsWith(u'_'))
        action.remove(0, 1);
    // A registered action runs by name on the report; the report prints when its cursor
    // is still there afterwards.
    if (!reportActions().actionOf(action).isEmpty()) {
        QString error;
        if (!reportActions().run(action, *this, error) && !error.isEmpty())
            MsgErr(error);
        return cursor::exists(*c, creportalias);
    }
    // Any other data action is a query over the report rows; statements are not run.
    if (!action.startsWith(u"SELECT ")) {
        MsgInfo(QStringLiteral("Die Datenaktion des Berichtes wird nicht ausgeführt: ") + action);
        return cursor::exists(*c, creportalias);
    }
    QString sql = translateToSqlite(action);
    // Points the query at the temporary cursor: "FROM trcursor" becomes "FROM temp.trcursor". The
    // word boundaries leave a longer name such as trcursor2 alone, and the escaping keeps the name
    // from being read as a pattern.
    sql.replace(QRegularExpression(QStringLiteral("\\bFROM\\s+") + QRegularExpression::escape(creportalias) +
                                       QStringLiteral("\\b"),
                                   QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("FROM temp.") + creportalias);
    // A data action that fails leaves nothing to print: the rows as they were before it are not
    // what the report asked for.
    QString error;
    // The query reads the report cursor, so its result goes to curTPC first and replaces the
    // report cursor only once it is complete.
    bool ok = cursor::create(*c, QStringLiteral("curTPC"), sql, {}, {}, &error);
    if (ok && cursor::count(*c, QStringLiteral("curTPC")) > 0)
        ok = cursor::create(*c, creportalias, QStringLiteral("SELECT * FROM temp.curTPC"), {}, {}, &error);
    cursor::drop(*c, QStringLiteral("curTPC"));
    if (!ok) {
        // With the cursor gone, the check at the end returns false and nothing is printed.
        cursor::drop(*c, creportalias);
        selectionFailed(error);
    }
    return cursor::exists(*c, creportalias);
}

void xreport::closereportdata()
{
    Connection *c = db();
    if (!c)
        return;
    // Cursors that belong to the caller stay: external report data, and the list itself when the
    // report cursor bears its name. The names are compared without regard to case. tmark is the
    // report's own and is dropped in either case.
    if (Catalogue::isIdentifier(creportalias) && !lexternreportdata && cursor::exists(*c, creportalias) &&
        creportalias.compare(cjoinalias, Qt::CaseInsensitive) != 0)
        cursor::drop(*c, creportalias);
    cursor::drop(*c, QStringLiteral("tmark"));
}

// --- Outputs

} // namespace kita
