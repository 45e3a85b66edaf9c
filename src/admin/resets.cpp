/*
 * Empties or unlinks parts of the active client's data. Each public reset only describes its work
 * as an ordered list of tables with a condition and, for updates, a SET clause; a shared runner
 * counts the matching rows, asks, and then carries the list out on one connection inside a guarded
 * run. Counting and executing build their WHERE clause from the same description, so both look for
 * the same rows. The position in the list matters twice: statements run in that order, and the
 * closing reports pick their numbers by index. The last function offers the resets as named
 * commands.
 */
#include "admin/resets.h"

#include "admin/guardedrun.h"
#include "admin/retention_p.h"
#include "children/addressmerge.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

// One statement of a reset: the rows of the client in table under cond are deleted,
// or, with set, changed.
struct Change
{
    QString table;
    // A condition is needed even when all rows go, because the client filter is appended to it as
    // " AND ...".
    QString cond = QStringLiteral("1 = 1");
    // Values for the placeholders in cond only; the client number is added when the statement is
    // built.
    Params params = {};
    // Empty means DELETE, anything else UPDATE, so an update must bring at least one assignment.
    QString set = QString();
    Params setParams = {};
    QString line = QString(); // protocol line for changed rows; "" for a deletion
};

// False for a table the catalogue does not know as well as for a missing field.
bool hasField(const QString &table, const QString &field)
{
    const TableDef *t = Catalogue::instance().table(table);
    return t && t->field(field);
}

// The client's rows: mnr on a server (locally the client's own tables hold only its
// rows), mannr for the client's own record.
QString clientCond(const Change &c, Params &p)
{
    // The returned text may hold a placeholder whose value is appended to p. Callers therefore
    // fill p with the values of their own condition first and put this text behind that condition.
    // A table that has both mnr and mannr takes the general filter below.
    if (!hasField(c.table, QStringLiteral("mnr")) && hasField(c.table, QStringLiteral("mannr"))) {
        p << Value(appContext().clientNumber());
        return QStringLiteral(" AND mannr = ?");
    }
    return serverClientFilter(c.table, p);
}

qint64 countOf(const Change &c)
{
    Connection *conn = tableConnection(c.table);
    // A table that is absent counts as 0, which makes run() skip it instead of failing on it.
    if (!conn || !tablePresent(c.table))
        return 0;
    // Works on a copy, so that the client number does not end up in the change itself; run()
    // builds its parameters afresh later.
    Params p = c.params;
    const QString where = c.cond + clientCond(c, p);
    return conn
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(c.table) +
                          QStringLiteral(" WHERE ") + where,
                      p)
        .toInt();
}

// Runs a reset's changes inside the guarded frame. The question names each table and
// how many of its rows go or change; nothing is asked when nothing would change.
// done(total, counts) gives the closing report ("" for none).
struct Reset
{
    QString title = {};
    QString logType = {};
    QString question = {};
    // Carried out from first to last; rows that a later condition still has to look up must not be
    // deleted earlier.
    QList<Change> changes = {};
    // Removed only after the run has finished successfully, since a deleted file cannot be rolled
    // back.
    QStringList archiveFiles = {}; // files of archive entries that go
    bool typedYes = false;         // "JA" typed before the question
    // Receives one count per change, in the order of changes and including the zeros, so a fixed
    // index belongs to a fixed table.
    std::function<QString(const QList<qint64> &counts)> report = {};
};

// Returns true when the changes were finished and also when there was nothing to change; false
// without a client number, after a refusal or after an error.
bool run(const Reset &r)
{
    registerClientSchema();
    if (appContext().clientNumber() <= 0)
        return false;
    QList<qint64> counts;
    qint64 total = 0;
    QStringList named;
    // Every change gets an entry in counts, but only those with rows are named in the question.
    for (const Change &c : r.changes) {
        counts << countOf(c);
        total += counts.last();
        if (counts.last() > 0)
            named << c.table.toUpper() + QStringLiteral(": ") + QString::number(counts.last()) +
                         (c.set.isEmpty() ? QStringLiteral(" Datensätze entfernen")
                                          : QStringLiteral(" Datensätze ändern"));
    }
    // Leaves before any question; archive files and the closing report are skipped as well. An
    // empty list of changes ends here too, so first() below has an element.
    if (total == 0)
        return true;
    if (r.typedYes && !MsgConfirm(r.question))
        return false;
    GuardedRun g(r.title, r.logType, r.changes.first().table);
    if (!g.start(r.question + QStringLiteral("\n\n") + named.join(u'\n')))
        return false;
    Connection &c = g.connection();
    for (qsizetype i = 0; i < r.changes.size(); ++i) {
        const Change &ch = r.changes.at(i);
        // Also keeps statements away from tables that are absent, as those were counted as 0.
        if (counts.at(i) == 0)
            continue;
        // A table on another connection would lie outside this run's transaction, so the whole run
        // stops rather than changing it separately.
        if (tableConnection(ch.table) != &c)
            return g.fail(QStringLiteral("Die Tabelle ") + ch.table.toUpper() +
                          QStringLiteral(" liegt nicht in der Datenbank des Mandanten."));
        // Values are bound in the order of the placeholders: SET, then the condition, then the
        // client filter. For "klid = ?, klupdated = ?" the two new values come first and a client
        // number, if the filter needs one, comes last.
        Params p = ch.set.isEmpty() ? ch.params : ch.setParams + ch.params;
        const QString where = ch.cond + clientCond(ch, p);
        const QString sql =
            ch.set.isEmpty()
                ? QStringLiteral("DELETE FROM ") + tableRef(ch.table) + QStringLiteral(" WHERE ") + where
                : QStringLiteral("UPDATE ") + tableRef(ch.table) + QStringLiteral(" SET ") + ch.set +
                      QStringLiteral(" WHERE ") + where;
        if (!c.exec(sql, p))
            return g.fail(ch.table.toUpper() + QStringLiteral(": ") + c.lastError());
        // The protocol takes the number of rows the statement really touched; the closing line
        // below uses the sum counted before the question.
        g.log().addline(ch.table.toUpper() + QStringLiteral(": ") + QString::number(c.changes()) +
                        (ch.set.isEmpty() ? QStringLiteral(" Datensätze entfernt")
                                          : QStringLiteral(" Datensätze geändert")));
    }
    if (!g.finish(r.title + QStringLiteral(": ") + QString::number(total) + QStringLiteral(" Datensätze")))
        return false;
    // Must stay behind finish(): if that fails, the archive entries remain and still need their
    // files.
    detail::removearchivefiles(r.archiveFiles);
    const QString report = r.report ? r.report(counts) : QString();
    if (!report.isEmpty())
        MsgInfo(report);
    return true;
}

// All other members keep their defaults, which gives "DELETE ... WHERE 1 = 1" plus the client
// filter: every row of the client in that table.
Change del(const char *table)
{
    return Change{QString::fromLatin1(table)};
}

// Has to be called before the archive rows are deleted, because the file names are stored only in
// them as far as this reset reads them.
QStringList archiveFiles()
{
    QStringList files;
    Change c = del("archiv");
    Connection *conn = tableConnection(c.table);
    if (!conn || !tablePresent(c.table))
        return files;
    Params p;
    QueryResult r;
    conn->query(QStringLiteral("SELECT datei FROM ") + tableRef(c.table) + QStringLiteral(" WHERE 1 = 1") +
                    clientCond(c, p),
                p, r);
    for (const QList<Value> &row : std::as_const(r.rows))
        files << row.value(0).toString().trimmed();
    return files;
}

} // namespace

bool resetMandate()
{
    Reset r{
        QStringLiteral("Mandate werden zurückgesetzt..."),
        QStringLiteral("reset"),
        QStringLiteral("Wollen Sie wirklich alle SEPA-Mandate und Zahlungsläufe des Mandanten entfernen?"),
        {}};
    // The vouchers stay and lose only their mandate numbers. A row with bzsmnr = 12 and zeros in
    // the other two fields is counted once, and all three are written as 0.
    r.changes << Change{QStringLiteral("bbeleg"),
                        QStringLiteral("(bzsmnr <> 0 OR abzsmnr <> 0 OR wbzsmnr <> 0)"),
                        {},
                        QStringLiteral("bzsmnr = 0, abzsmnr = 0, wbzsmnr = 0")};
    // Invoice blocks name the mandate they were debited by.
    r.changes << Change{
        QStringLiteral("rechnblk"), QStringLiteral("smnr <> 0"), {}, QStringLiteral("smnr = 0")};
    // Comes after the updates above, so the references are cleared before the rows they point to
    // go.
    for (const char *t : {"szahlung", "smandat", "sepa", "zahlung", "dta"})
        r.changes << del(t);
    return run(r);
}

// Builds its list in three steps: a fixed list, then tables found through the catalogue and the
// address references, then the children, addresses and fee tables themselves.
bool resetKinderUndMABDaten()
{
    Reset r{QStringLiteral("Daten der Kinder werden zurückgesetzt..."),
            QStringLiteral("reset"),
            QStringLiteral("Wollen Sie wirklich alle Kinderdaten aus dem Mandanten entfernen?"),
            {}};
    r.typedYes = true;
    for (const char *t : {"bpos", "bbeleg", "blauf", "belegung", "essenbuc", "kijas", "gruki", "grultg",
                          "erzber", "termin", "anstell", "mabfun", "mitarb"})
        r.changes << del(t);
    // Nothing may be left that names a child or an address: contracts, mandates,
    // payments, invoices, archive entries, mails, portal rows, roster entries. The
    // analyses keep their copies of names; a youth office keeps itself without contact.
    QSet<QString> done;
    // Seeds the set with the fixed list, so that a table found again below is not deleted and
    // counted twice.
    for (const Change &c : std::as_const(r.changes))
        done.insert(c.table);
    // Left out of the search for two reasons: kind, adressen, szahlung and smandat are deleted by
    // the closing list, while anki and anpe keep their rows and jugamt only loses its address
    // number.
    const QSet<QString> kept = {QStringLiteral("kind"),   QStringLiteral("adressen"),
                                QStringLiteral("anki"),   QStringLiteral("anpe"),
                                QStringLiteral("jugamt"), QStringLiteral("szahlung"),
                                QStringLiteral("smandat")};
    QStringList named;
    // Any client table with a field kindnr is taken in automatically, so a table newly added to
    // the catalogue with that field is emptied too unless it is listed in kept.
    for (const TableDef *t : Catalogue::instance().tables(TableScope::Client))
        if (t->field(QStringLiteral("kindnr")))
            named << t->name;
    for (const ReferenceDef &ref : addressReferences())
        named << ref.table;
    named << QStringLiteral("rechnpos") << QStringLiteral("rechnung");
    // Gives the deletions and the question an alphabetical order that does not depend on how the
    // tables were collected.
    named.sort();
    for (const QString &t : std::as_const(named))
        if (!done.contains(t) && !kept.contains(t)) {
            // A table that has kindnr and also refers to an address is named twice, but gets one
            // deletion.
            done.insert(t);
            r.changes << Change{t};
        }
    r.changes << Change{
        QStringLiteral("jugamt"), QStringLiteral("adrnr <> 0"), {}, QStringLiteral("adrnr = 0")};
    // Addresses and children go only after the tables found above that refer to them.
    for (const char *t :
         {"adressen", "kind", "szahlung", "smandat", "sepa", "bvorlage", "beitrsma", "bartbetr", "beitrart"})
        r.changes << del(t);
    // Read now, while the archive rows still exist; run() removes the files at its very end.
    r.archiveFiles = archiveFiles();
    return run(r);
}

bool resetPortale()
{
    Reset r{QStringLiteral("Portaldaten werden entfernt..."),
            QStringLiteral("reset"),
            QStringLiteral("Wollen Sie wirklich alle Portalinformationen aller Kinder löschen?"),
            {del("portalm"), del("portal")}};
    // Ignores the counts; it is shown only if rows were found, because run() returns earlier
    // otherwise.
    r.report = [](const QList<qint64> &) { return QStringLiteral("Portaldaten wurden gelöscht!"); };
    return run(r);
}

bool resetDienstplandaten()
{
    Reset r{QStringLiteral("Dienstplandaten werden entfernt..."),
            QStringLiteral("reset"),
            QStringLiteral("Wollen Sie wirklich alle Dienstplandaten und -Vorlagen löschen?"),
            {del("dienstwt"), del("dienstz"), del("dienstp")}};
    r.report = [](const QList<qint64> &) { return QStringLiteral("Dienstplandaten wurden gelöscht!"); };
    return run(r);
}

namespace {

// Clears the columns of the table that it has; empty columns stay as they are.
Change clearing(const char *table, const QString &cond, const QStringList &cols)
{
    const QString t = QString::fromLatin1(table);
    QStringList sets;
    Params values;
    const TableDef *def = Catalogue::instance().table(t);
    // Columns the table lacks are passed over, so one list of columns can serve tables that
    // differ. sets and values grow together, which keeps each placeholder matched to its value.
    for (const QString &col : cols) {
        const FieldDef *f = def ? def->field(col) : nullptr;
        if (!f)
            continue;
        sets << col + QStringLiteral(" = ?");
        values << (f->type == u'I' || f->type == u'N' ? Value(qint64(0))
                   : f->type == u'D'                  ? Value(QDate())
                                                      : Value(QString()));
    }
    // The condition is stored without parameters, so cond must not contain placeholders.
    return Change{t, cond, {}, sets.join(QStringLiteral(", ")), values};
}

const QString kDorazedeLabel = QStringLiteral("Verknüpfungen zu DORAZEDE werden entfernt...");

} // namespace

bool resetDORAZEDE1Daten()
{
    const QStringList cols = {QStringLiteral("klid"), QStringLiteral("klupdated")};
    Reset r{
        kDorazedeLabel,
        QStringLiteral("reset"),
        QStringLiteral("Wollen Sie wirklich die Verknüpfungen zu DORAZEDE (ältere Schnittstelle) entfernen?"),
        {}};
    for (const char *t : {"mitarb", "gruppe", "kind", "sysman"})
        r.changes << clearing(t, QStringLiteral("klid > 0"), cols);
    // Adds up all four tables: counts of 3, 2, 40 and 1 are reported as 46.
    r.report = [](const QList<qint64> &counts) {
        qint64 n = 0;
        for (qint64 c : counts)
            n += c;
        return QString::number(n) + QStringLiteral(" Datensätze aktualisiert");
    };
    return run(r);
}

bool resetDORAZEDE2Daten()
{
    // Both NULL and blank text count as not linked.
    const QString linked = QStringLiteral("klguid IS NOT NULL AND TRIM(klguid) <> ''");
    const QString id = QStringLiteral("klid"), upd = QStringLiteral("klupdated"),
                  guid = QStringLiteral("klguid"), status = QStringLiteral("klstatus");
    // The order is tied to the report below: staff 0, addresses 1, groups 2, children 3, the
    // client's record 4. A table inserted here shifts those indexes.
    Reset r{kDorazedeLabel,
            QStringLiteral("reset"),
            QStringLiteral("Wollen Sie wirklich die Verknüpfungen zu DORAZEDE entfernen?"),
            {clearing("mitarb", linked, {id, upd, guid, status}),
             clearing("adressen", linked, {upd, guid, status}), clearing("gruppe", linked, {id, upd, guid}),
             clearing("kind", linked, {id, upd, guid, status}), clearing("sysman", linked, {id, upd, guid})}};
    r.report = [](const QList<qint64> &counts) {
        const QStringList what = {QStringLiteral(" Mitarbeiter/Mitarbeiterinnen aktualisiert"),
                                  QStringLiteral(" Adressen/Bezugspersonen aktualisiert"),
                                  QStringLiteral(" Gruppen aktualisiert"),
                                  QStringLiteral(" Kinder aktualisiert")};
        QStringList lines;
        for (int i = 0; i < what.size(); ++i)
            if (counts.value(i) > 0)
                lines << QString::number(counts.value(i)) + what.at(i);
        // The client's own record gets a sentence instead of a number. Counts of 2, 0, 1, 0, 1
        // give a staff line, a group line and this one.
        if (counts.value(4) > 0)
            lines << QStringLiteral("Verknüpfung zum aktuellen Mandanten aufgehoben");
        return QStringLiteral("Bezugsdaten zu Dorazede wurden entfernt.\n\n") + lines.join(u'\n');
    };
    return run(r);
}

int removeOldAnalysen(const QDate &dRefDate, bool lMsg)
{
    // Without a valid date nothing is asked or deleted.
    if (!dRefDate.isValid())
        return 0;
    // The comparison is strict: with 01.01.2020 a model of 31.12.2019 goes and one of 01.01.2020
    // stays. Models without a date stay as well.
    const QString models = QStringLiteral("anart = 'A' AND anldat IS NOT NULL AND anldat < ?");
    Reset r{QStringLiteral("Alte Analysemodelle entfernt"), QStringLiteral("reset"),
            QStringLiteral("Wollen Sie wirklich die Analysemodelle entfernen, die vor dem ") +
                dRefDate.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" angelegt wurden?")};
    // The dependent rows are found through a subquery on analyse, so they must be deleted before
    // the models; in the reverse order the subquery would find nothing.
    for (const char *t : {"anpe", "anki", "angb", "anjy"}) {
        // Starts with the date for the subquery; the client filter of analyse may add its value
        // next, and run() adds that of the outer table last.
        Params p{Value(dRefDate)};
        Change parent{QStringLiteral("analyse")};
        const QString inModels = QStringLiteral("annr IN (SELECT annr FROM ") + tableRef(parent.table) +
                                 QStringLiteral(" WHERE ") + models + clientCond(parent, p) + u')';
        r.changes << Change{QString::fromLatin1(t), inModels, p};
    }
    r.changes << Change{QStringLiteral("analyse"), models, {Value(dRefDate)}};
    int removed = 0;
    // Captures removed by reference, which works because run() calls the report before it returns.
    // If nothing was found or the run stopped, it is not called and removed stays 0.
    r.report = [&removed, lMsg](const QList<qint64> &counts) {
        // Index 4 is analyse, behind the four dependent tables, so models are counted and not
        // their rows.
        removed = int(counts.value(4));
        return lMsg ? QString::number(removed) + QStringLiteral(" alte Analysemodelle entfernt") : QString();
    };
    return run(r) ? removed : 0;
}

QList<RepairCommand> resetCommands()
{
    // Adapts a reset without parameters to the command signature; arguments typed at the prompt
    // are ignored.
    const auto plain = [](bool (*f)()) { return [f](const QList<Value> &) { return f(); }; };
    return {
        {QStringLiteral("resetMandate"), QStringLiteral("SEPA-Mandate und Zahlungsläufe zurücksetzen"),
         plain(resetMandate)},
        {QStringLiteral("resetKinderUndMABDaten"),
         QStringLiteral("Daten der Kinder und Mitarbeiter entfernen"), plain(resetKinderUndMABDaten)},
        {QStringLiteral("resetPortale"), QStringLiteral("Portaldaten entfernen"), plain(resetPortale)},
        {QStringLiteral("resetDienstplandaten"), QStringLiteral("Dienstplandaten und -Vorlagen entfernen"),
         plain(resetDienstplandaten)},
        {QStringLiteral("resetDORAZEDE1Daten"), QStringLiteral("Verknüpfungen zu DORAZEDE (klid) entfernen"),
         plain(resetDORAZEDE1Daten)},
        {QStringLiteral("resetDORAZEDE2Daten"),
         QStringLiteral("Verknüpfungen zu DORAZEDE (klguid) entfernen"), plain(resetDORAZEDE2Daten)},
        // removeOldAnalysen("01.01.2020"[, .T.]): the analysis models created before the date.
        {QStringLiteral("removeOldAnalysen"), QStringLiteral("Analysemodelle vor einem Datum entfernen"),
         [](const QList<Value> &args) {
             // Accepts a date value or a text such as "01.01.2020", with surrounding blanks
             // allowed; a text that cannot be read in this form leads to the message below.
             const Value v = args.value(0);
             const QDate d = v.isDate()
                                 ? v.toDate()
                                 : QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
             if (!d.isValid())
                 return MsgErr(QStringLiteral("Bitte geben Sie ein gültiges Datum an, z. B. "
                                              "removeOldAnalysen(\"01.01.2020\")."));
             // The number removed is not passed on: the command reports true once the date was
             // valid, even if no model was deleted.
             removeOldAnalysen(d, args.value(1).toBool());
             return true;
         }},
    };
}

} // namespace kita
