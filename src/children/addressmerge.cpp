/*
 * Counts the rows that point to an address, joins two addresses into one and carries out the
 * answer of the removal dialog. The columns to visit come from the catalogue, so counting and
 * moving walk the same list. ClientTables chooses the connection first; after that each SQL text
 * gets its client filter and the matching parameter in step. The merge does its checks, the link
 * removal, the updates, a recount and the deletion in that order within one transaction.
 * mergedaddress only computes a record and stores nothing, and mergeAddresses does not call it.
 */
#include "children/addressmerge.h"

#include "children/childbos.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "util/appcontext.h"

#include <QDate>

namespace kita {

namespace {

// Where the active client's rows live: the session's local tables, or the SQL
// server's tables with the client number in mnr.
struct ClientTables
{
    // Stays null when the local session is missing or not open. name() dereferences it without a
    // test, so callers check it first.
    Connection *c = nullptr;
    bool server = false;
    qint64 mnr = 0;
    Session *session = nullptr;

    // The probe address exists only for its cmode: "o" together with server mode selects the
    // server's tables, anything else the session's.
    ClientTables()
    {
        registerClientSchema();
        boadresse probe;
        server = probe.cmode.trimmed().toLower() == u"o" && appContext().serverMode();
        mnr = appContext().clientNumber();
        session = currentSession();
        if (server)
            c = serverConnection();
        else if (session && session->isOpen())
            c = &session->connection();
    }
    // The table's name for SQL; "" when the table is not there (a table of a
    // feature that is switched off, such as the duty roster, holds no reference).
    QString name(const QString &table) const
    {
        // Server tables are shared by the clients and told apart by mnr, so the plain name is
        // enough. A local table needs the name qualified by its session.
        if (server)
            return c->tableExists(table) ? table : QString();
        const QString q = session->qualified(table);
        return !q.isEmpty() && c->tableExists(table, session->schemaOf(table)) ? q : QString();
    }
    QString clientFilter() const { return server ? QStringLiteral(" AND mnr = ?") : QString(); }
    // Parameters bind by position: call this once for each clientFilter() in the statement, at the
    // point where its placeholder stands.
    void addClient(Params &p) const
    {
        if (server)
            p << Value(mnr);
    }
};

QString fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return text;
}

// Adds up one count per reference column, so a row that names the address in two columns counts
// twice. A failed query gives -1 at once, because a partial sum could pass for "no references".
qint64 countReferences(const ClientTables &t, qint64 adrnr)
{
    qint64 total = 0;
    for (const ReferenceDef &r : addressReferences()) {
        const QString table = t.name(r.table);
        if (table.isEmpty())
            continue;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + r.field +
                      QStringLiteral(" = ?");
        Params p{Value(adrnr)};
        // Leaves out the address's own row. For address 7, a row 7 with employer 7 adds nothing,
        // while a row 9 with employer 7 adds 1.
        if (r.table == u"adressen") {
            sql += QStringLiteral(" AND adrnr <> ?");
            p << Value(adrnr);
        }
        sql += t.clientFilter();
        t.addClient(p);
        QueryResult res;
        if (!t.c->query(sql, p, res) || res.isEmpty())
            return -1;
        total += res.first().toInt();
    }
    return total;
}

} // namespace

QList<ReferenceDef> addressReferences()
{
    registerClientSchema();
    return Catalogue::instance().referencesTo(QStringLiteral("adressen"));
}

qint64 addressReferenceCount(qint64 adrnr)
{
    const ClientTables t;
    if (!t.c || (!t.server && !t.session))
        return -1;
    return countReferences(t, adrnr);
}

bool hasreferences(qint64 adrnr)
{
    // The test is != 0 and not > 0, since the -1 of a failed count has to block a deletion too.
    return addressReferenceCount(adrnr) != 0;
}

bool mergeAddresses(qint64 survivor, qint64 dropped, QString *error)
{
    // With equal numbers the link step below would match every child with itself and delete the
    // address's own links. Zero is what an empty reference holds (see arbeitgeb below), so it
    // cannot name an address to merge.
    if (survivor <= 0 || dropped <= 0 || survivor == dropped) {
        fail(error, QStringLiteral("Zwei verschiedene Adressen werden benötigt."));
        return false;
    }
    const ClientTables t;
    if (!t.c || (!t.server && !t.session)) {
        fail(error, QStringLiteral("Keine Verbindung zur Datenquelle"));
        return false;
    }
    // Returns false in every case, so that a failing step can report and leave in one statement.
    const auto sqlError = [&](const QString &what) {
        fail(error, QStringLiteral("Adressen können nicht zusammengefasst werden!\n") + what +
                        (t.c->lastError().isEmpty() ? QString() : QStringLiteral("\n") + t.c->lastError()));
        return false;
    };
    // Opened before the first check, so that checks and changes see one state. No failing path
    // below rolls back by hand: each relies on tx going out of scope uncommitted.
    Transaction tx(*t.c, Connection::TransactionMode::Immediate);
    if (!tx.isActive())
        return sqlError(QString());

    // Both addresses must still be there: a merge into a vanished address would
    // leave every reference dangling.
    {
        boadresse bo;
        if (!bo.read(Value(survivor)) || !bo.read(Value(dropped)))
            return sqlError(QStringLiteral("Datensatz nicht gefunden!"));
    }
    const QString staff = t.name(QStringLiteral("mitarb"));
    if (!staff.isEmpty()) {
        Params p{Value(survivor), Value(dropped)};
        t.addClient(p);
        QueryResult res;
        if (!t.c->query(QStringLiteral("SELECT COUNT(*) FROM ") + staff +
                            QStringLiteral(" WHERE adrnr IN (?, ?)") + t.clientFilter(),
                        p, res) ||
            res.isEmpty())
            return sqlError(QString());
        // One staff record on either side gives 1 and passes; the reference loop then moves it if
        // needed. The test counts rows, so two records on the same address are refused as well.
        if (res.first().toInt() > 1) {
            fail(error, QStringLiteral("Beide Adressen haben einen Mitarbeiterdatensatz. Adressen können "
                                       "nicht zusammengefasst werden!"));
            return false;
        }
    }
    QStringList moved;
    // A child linked to both keeps the surviving address's link only.
    const QString links = t.name(QStringLiteral("erzber"));
    if (!links.isEmpty()) {
        // Each client filter takes its number right after the address it follows.
        Params p{Value(dropped)};
        t.addClient(p);
        p << Value(survivor);
        t.addClient(p);
        const QString f = t.clientFilter();
        // Has to run before the reference loop, which would otherwise give the child two links to
        // the survivor. With 20 merged into 10, child 5 linked to both loses its link to 20, while
        // child 6 linked to 20 alone keeps it for the loop to move. The inner select is wrapped as
        // s because some SQL servers refuse a subquery that reads the table being deleted from
        // directly.
        if (!t.c->exec(QStringLiteral("DELETE FROM ") + links + QStringLiteral(" WHERE adrnr = ?") + f +
                           QStringLiteral(" AND kindnr IN (SELECT s.kindnr FROM (SELECT kindnr FROM ") +
                           links + QStringLiteral(" WHERE adrnr = ?") + f + QStringLiteral(") s)"),
                       p))
            return sqlError(QString());
        if (t.c->changes() > 0)
            moved << QStringLiteral("ERZBER gelöscht ") + QString::number(t.c->changes());
    }

    for (const ReferenceDef &r : addressReferences()) {
        const QString table = t.name(r.table);
        if (table.isEmpty())
            continue;
        // The survivor comes first because the SET placeholder stands before the one in WHERE. A
        // column added to the catalogue's references is moved here without further code.
        Params p{Value(survivor), Value(dropped)};
        t.addClient(p);
        if (!t.c->exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + r.field +
                           QStringLiteral(" = ? WHERE ") + r.field + QStringLiteral(" = ?") +
                           t.clientFilter(),
                       p))
            return sqlError(r.table.toUpper() + u'.' + r.field);
        if (t.c->changes() > 0)
            moved << r.table.toUpper() + u'.' + r.field + u' ' + QString::number(t.c->changes());
    }
    // The survivor does not name itself as its own employer.
    {
        // The loop above can create this case: if 10 had 20 as its employer, merging 20 into 10
        // has just turned that into 10.
        Params p{Value(survivor), Value(survivor)};
        t.addClient(p);
        if (!t.c->exec(QStringLiteral("UPDATE ") + t.name(QStringLiteral("adressen")) +
                           QStringLiteral(" SET arbeitgeb = 0 WHERE adrnr = ? AND arbeitgeb = ?") +
                           t.clientFilter(),
                       p))
            return sqlError(QString());
    }
    // Guards the deletion: a reference still left, or a count that failed with -1, ends the merge
    // before the address is removed.
    const qint64 left = countReferences(t, dropped);
    if (left != 0)
        return sqlError(QStringLiteral("Es verweisen noch Daten auf die Adresse."));
    {
        boadresse bo;
        if (!bo.delete_(Value(dropped)))
            return sqlError(QStringLiteral("Die Adresse konnte nicht gelöscht werden."));
    }
    // Added before the commit, so that the entry stands or falls with the merge. Its key names
    // both addresses, "ad10;ad20" for 20 merged into 10, and moved lists the row count of each
    // changed column.
    changeLog().add(QStringLiteral("ad") + QString::number(survivor) + QStringLiteral(";ad") +
                        QString::number(dropped),
                    QStringLiteral("MERGE"),
                    QStringLiteral("Adressen zusammengeführt: ") + QString::number(dropped) +
                        QStringLiteral(" in ") + QString::number(survivor),
                    moved.join(QStringLiteral(", ")));
    if (!tx.commit())
        return sqlError(QString());
    return true;
}

namespace {
// False and 0 count as empty, like blank text and invalid dates. This is what lets a flag or a
// number be taken over from the other address.
bool isEmptyValue(const Value &v)
{
    if (v.isNull())
        return true;
    if (v.isString())
        return v.toString().trimmed().isEmpty();
    if (v.isDate())
        return !v.toDate().isValid();
    if (v.isBool())
        return !v.toBool();
    return v.toDouble() == 0;
}

// The second typed number (of the two in telnum, each followed by "|").
QString phoneItem(const QString &telnum, int i)
{
    // value(i) gives "" past the end, so an empty telnum or one with a single number needs no test
    // of its own.
    return telnum.split(u'|').value(i).trimmed();
}
} // namespace

Record mergedaddress(const Record &survivor, const Record &other, bool fillGaps)
{
    Record r = survivor;
    // Fills a field only where the record has it and it is empty. On a flag this works as a
    // logical or: false takes the other's true, and true is never replaced.
    const auto take = [&](const char *field) {
        const QString f = QString::fromLatin1(field);
        if (r.has(f) && isEmptyValue(r.value(f)))
            r.set(f, other.value(f));
    };
    if (fillGaps) {
        for (const char *f : {"einrichtng", "anrede", "name", "vorname", "titel", "beruf", "ortsteil",
                              "strasse", "lkz", "plz", "wohnort", "telefon"})
            take(f);
        // The numbers only; their types stay.
        const QString mine = r.value(QStringLiteral("telnum")).toString();
        const QString theirs = other.value(QStringLiteral("telnum")).toString();
        // The two places are filled separately: "111||" and "222|333|" give "111|333|". When both
        // stay empty, telnum is left alone, so that no bare separators are stored.
        QString n1 = phoneItem(mine, 0), n2 = phoneItem(mine, 1);
        if (n1.isEmpty())
            n1 = phoneItem(theirs, 0);
        if (n2.isEmpty())
            n2 = phoneItem(theirs, 1);
        if (!n1.isEmpty() || !n2.isEmpty())
            r.set(QStringLiteral("telnum"), Value::memo(n1 + u'|' + n2 + u'|'));
        for (const char *f : {"fax", "email", "gebdatum", "gebname"})
            take(f);
        const QString ibanMine = r.value(QStringLiteral("iban")).toString().trimmed();
        const QString ibanOther = other.value(QStringLiteral("iban")).toString().trimmed();
        if (ibanMine.isEmpty()) {
            // Set without the test in take, all six together, so that the bank or holder of one
            // account never stands beside the IBAN of another.
            for (const char *f : {"iban", "bic", "kontonr", "bankname", "blz", "kontoinh"})
                r.set(QString::fromLatin1(f), other.value(QString::fromLatin1(f)));
        } else if (ibanMine == ibanOther) {
            // Reached only when the trimmed IBANs are equal. With two different IBANs neither
            // branch runs and the survivor's account stays as it is.
            for (const char *f : {"kontonr", "bankname", "blz", "kontoinh", "bic"})
                take(f);
        }
        for (const char *f :
             {"konfess", "famstand", "staatsang", "doppstaat", "herkunft", "bemerkung", "kategorien",
              "website", "extadrid", "extadrnr", "extadrpar", "arbeitgeb", "ehrenamt", "ehrenamtl"})
            take(f);
    }
    // Outside the fillGaps block, but still through take: each field goes by itself, and one the
    // survivor has filled is kept.
    for (const char *f : {"arzt", "arbgeb", "bzahler", "erzber", "mitarb", "fachdienst", "smnr", "klguid",
                          "klstatus", "klupdated"})
        take(f);
    return r;
}

bool applyaddressremoval(qint64 adrnr, const QString &answer, QString *error)
{
    if (answer.isEmpty())
        return true;
    boadresse bo;
    if (answer == u"D") {
        // Asked right before the deletion, against the rows as stored now, and not taken from what
        // the dialog knew.
        if (hasreferences(adrnr)) {
            fail(error, QStringLiteral("Die Adresse ist noch zugeordnet und kann nicht gelöscht werden. "
                                       "Sie können sie als Wegfall markieren."));
            return false;
        }
        if (!bo.delete_(Value(adrnr))) {
            fail(error, QStringLiteral("Die Adresse konnte nicht gelöscht werden."));
            return false;
        }
        return true;
    }
    if (!answer.startsWith(QStringLiteral("A#")))
        return false;
    // The first part is the date and the rest is the reason. A reason may contain "#" itself:
    // "Umzug#neu" is split here and joined again below.
    const QStringList parts = answer.mid(2).split(u'#');
    const QDate date = QDate::fromString(parts.value(0), QStringLiteral("dd.MM.yyyy"));
    if (!bo.read(Value(adrnr))) {
        fail(error, QStringLiteral("Datensatz nicht gefunden!"));
        return false;
    }
    // Set on the record just read, so that write() stores the other fields with their present
    // values.
    bo.ds.set(QStringLiteral("aktiv"), Value(false));
    bo.ds.set(QStringLiteral("wegfall"), Value(true));
    bo.ds.set(QStringLiteral("wegfallam"), Value(date));
    bo.ds.set(QStringLiteral("wegfgrund"), Value::memo(parts.mid(1).join(u'#').trimmed()));
    if (!bo.write()) {
        fail(error, QStringLiteral("Die Adresse konnte nicht gespeichert werden."));
        return false;
    }
    return true;
}

} // namespace kita
