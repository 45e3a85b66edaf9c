/*
 * Moves the data of older program versions into the tables and codes of newer ones, mostly by
 * reading a whole result first and then writing record by record. Small helpers find the
 * connection of the given environment or of the current session, and the conversions write through
 * business objects or plain UPDATE statements on it. Most steps end quietly when a table they need
 * is absent, and many pass over rows that already have their new form, so that they can run again.
 * Two steps work on the server connection instead, one always and one while the clients' records
 * live there. At the end the conversions are registered as named upgrade hooks, through which an
 * upgrade reaches them.
 */
#include "data/conversion.h"

#include "data/bo.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <functional>
#include <mutex>

namespace kita {

namespace {

// Returned by reference, so it is the hook itself that is read at each call. It may be empty, and
// calling an empty std::function throws: test it first, as addDioezesanID does.
std::function<QString()> &chooser()
{
    return dataHooks().dioezeseChooser;
}

// The connection of the environment's session; of the current one without env.
Connection *conn(const DataEnv *env = nullptr)
{
    // An environment without a session falls back to the current session just as a missing
    // environment does. A session that is absent or not open gives null, so each user of conn()
    // tests the pointer before using it.
    Session *s = env && env->session ? env->session : currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

qint64 clientOf(const DataEnv *env)
{
    return env ? env->clientNumber : appContext().clientNumber();
}

// Answers false without a connection too, so a conversion that starts with this test also ends
// early when no session is open.
bool tableThere(const DataEnv *env, const QString &table, const QString &schema = QStringLiteral("main"))
{
    Connection *c = conn(env);
    return c && c->tableExists(table, schema);
}

bool tableThere(const QString &table, const QString &schema = QStringLiteral("main"))
{
    return tableThere(nullptr, table, schema);
}

// The result is held whole in memory before the caller loops over it, which lets the loop write to
// the table it was read from. Without a connection the result is empty and the caller's loop does
// not run.
QueryResult rows(const DataEnv *env, const QString &sql, const Params &params = {})
{
    QueryResult r;
    if (Connection *c = conn(env))
        c->query(sql, params, r);
    return r;
}

QueryResult rows(const QString &sql, const Params &params = {})
{
    return rows(nullptr, sql, params);
}

// Returns nothing, so the caller goes on whatever the outcome. Where the next step depends on
// success the connection's own exec is called instead, as convertRechtsform does before it notes
// the new code.
void exec(const DataEnv *env, const QString &sql, const Params &params = {})
{
    if (Connection *c = conn(env))
        c->exec(sql, params);
}

void exec(const QString &sql, const Params &params = {})
{
    exec(nullptr, sql, params);
}

// A business object of a table with its key from the table's counter, writing
// to the environment's client when one is given.
void setUp(xbo &bo, const char *table, const char *key, const char *dataId, bool system = false,
           const DataEnv *env = nullptr)
{
    bo.define({.table = table, .key = key, .dsid = dataId, .autokeymode = "M"});
    bo.cpath = system ? QStringLiteral("%s\\") : QStringLiteral("%d\\");
    if (env)
        bo.setDataEnv(*env);
}

// The progress window of a conversion: every 10th row is shown.
class Progress
{
public:
    Progress(const QString &caption, const QString &stepText) : m_text(stepText)
    {
        // Opened here and closed in the destructor, so that an early return from a conversion
        // closes the window too. The object has to be a named local that lives as long as the loop
        // it counts for.
        prompter().statusOpen(caption, QString());
    }
    ~Progress() { prompter().statusClose(); }
    void step()
    {
        // Counts first and tests afterwards: with 25 rows the text is set at 10 and at 20, and
        // fewer than 10 rows set none.
        if (++m_count % 10 == 0)
            prompter().statusText(QString::number(m_count) + u' ' + m_text);
    }

private:
    QString m_text;
    int m_count = 0;
};

bool isQarn()
{
    return opt::lqarn.value().toBool();
}

// Gives the key of the fee type of this name, made now if there is none yet. On failure it gives
// 0, which convertKBToBP takes as no fee type and so writes no position for it.
qint64 newFeeType(const QString &name, const DataEnv *env)
{
    // A second run takes the fee type the first one made, also where it was renamed in other
    // case or with blanks since: by the name's key, as every store finds it.
    const QueryResult had = rows(
        env, QStringLiteral("SELECT bartnr, bez FROM main.beitrart WHERE variabel <> 0 ORDER BY bartnr"));
    if (const int found = rowNamingThing(had.rows, name, 1); found >= 0)
        return had.value(found, QStringLiteral("bartnr")).toInt();
    xbo art;
    setUp(art, "beitrart", "bartnr", "ba", false, env);
    if (!art.new_())
        return 0;
    art.ds.set(QStringLiteral("bez"), Value(name));
    art.ds.set(QStringLiteral("variabel"), Value(true));
    if (!art.write())
        return 0;
    // The key is taken after the record is written, because the rate record below refers to it. If
    // that rate cannot be made, the fee type stays and its key is still returned.
    const qint64 key = art.getkey().toInt();
    xbo rate;
    setUp(rate, "bartbetr", "idnr", "bb", false, env);
    if (rate.new_()) {
        rate.ds.set(QStringLiteral("bartnr"), Value(key));
        rate.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2006, 1, 1)));
        rate.write();
    }
    return key;
}

} // namespace

// Appends one position to the agreement parent and returns the number the next call has to be
// given as last. A slot without a fee type leaves the number alone: with last 0, the fee types 3,
// 0 and 8 give the positions 1 and 2 without a gap. The caller sets bp up once and reuses it for
// every position.
int convertKBToBP(xbo &bp, qint64 parent, qint64 bartnr, const QString &text, const Money &amount, int last)
{
    if (bartnr == 0)
        return last;
    if (bp.new_()) {
        bp.ds.set(QStringLiteral("parentnr"), Value(parent));
        bp.ds.set(QStringLiteral("ptyp"), Value(QStringLiteral("V")));
        bp.ds.set(QStringLiteral("lfdnr"), Value(last + 1));
        bp.ds.set(QStringLiteral("bartnr"), Value(bartnr));
        bp.ds.set(QStringLiteral("text"), Value(text));
        bp.ds.set(QStringLiteral("menge"), Value(Money::fromUnits(10000)));
        bp.ds.set(QStringLiteral("ebetrag"), Value(amount));
        bp.write();
    }
    return last + 1;
}

int buzeitkatOfZeitkat(const QString &zeitkat)
{
    // Categories above 3 move down by one, so 3 and 4 fall together: "2" gives 2, "3" and "4" give
    // 3, "5" gives 4. Blank text or text that is no number gives 0, which updateLocalVersion4
    // takes as having no category to write.
    const int n = zeitkat.trimmed().toInt();
    return n > 3 ? n - 1 : n;
}

void updateLocalVersion4(const DataEnv *env)
{
    // Both tables are needed, since the query below joins each booking to its child to get the
    // child's gemnr.
    if (!tableThere(env, QStringLiteral("kind")) || !tableThere(env, QStringLiteral("belegung")))
        return;
    Progress p(QStringLiteral("Daten aktualisieren"), QStringLiteral("Einträge konvertiert"));
    exec(env, QStringLiteral("UPDATE main.kind SET status = '+' WHERE trim(status) = ''"));
    const QueryResult b =
        rows(env, QStringLiteral(
                      "SELECT b.idnr, b.art, b.gemnr, b.buzeitkat, b.zkmanu, b.zeitkat, k.gemnr AS kgemnr "
                      "FROM main.belegung b "
                      "JOIN main.kind k ON k.kindnr = b.kindnr WHERE trim(b.art) = '' OR b.buzeitkat = 0"));
    xbo bel;
    setUp(bel, "belegung", "idnr", "be", false, env);
    for (int i = 0; i < b.size(); ++i) {
        const bool noArt = b.value(i, QStringLiteral("art")).toString().trimmed().isEmpty();
        const bool noGem = b.value(i, QStringLiteral("gemnr")).toInt() == 0;
        const int kat = buzeitkatOfZeitkat(b.value(i, QStringLiteral("zeitkat")).toString());
        // The category is derived only where none is set, the zkmanu flag is off and zeitkat gives
        // one. A booking with buzeitkat 0 and zeitkat "4" gets 3; with zeitkat blank, kat is 0 and
        // the booking keeps its 0, so it is selected again next time but not written for this
        // reason.
        const bool setKat = b.value(i, QStringLiteral("buzeitkat")).toInt() == 0 &&
                            !b.value(i, QStringLiteral("zkmanu")).toBool() && kat != 0;
        const qint64 kgem = b.value(i, QStringLiteral("kgemnr")).toInt();
        // Only rows that still lack a value are written: a second run writes nothing.
        if (!noArt && !(noGem && kgem != 0) && !setKat)
            continue;
        if (!bel.read(b.value(i, QStringLiteral("idnr"))))
            continue;
        if (noArt)
            bel.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
        // kgem can be 0 here when the row came past the test above for its art or its category;
        // then a 0 only replaces a 0.
        if (noGem)
            bel.ds.set(QStringLiteral("gemnr"), Value(kgem));
        if (setKat)
            bel.ds.set(QStringLiteral("buzeitkat"), Value(kat));
        bel.write();
        p.step();
    }
    // The rates are a part of their own: without their table the bookings converted above stay
    // converted.
    if (!tableThere(env, QStringLiteral("bartbetr")))
        return;
    // Copies the first amount to the other two only where neither of them is above 0. Amounts of
    // 50, 0, 0 become 50, 50, 50, while 50, 40, 0 is left alone. A rate written once no longer
    // meets the condition, so a second run does not select it.
    const QueryResult r = rows(
        env, QStringLiteral(
                 "SELECT idnr FROM main.bartbetr WHERE betragz11 > 0 AND betragz12 <= 0 AND betragz13 <= 0"));
    xbo rate;
    setUp(rate, "bartbetr", "idnr", "bb", false, env);
    for (int i = 0; i < r.size(); ++i) {
        if (!rate.read(r.value(i, QStringLiteral("idnr"))))
            continue;
        const Value v = rate.ds.value(QStringLiteral("betragz11"));
        rate.ds.set(QStringLiteral("betragz12"), v);
        rate.ds.set(QStringLiteral("betragz13"), v);
        rate.write();
    }
}

namespace {

// One stage of the server conversion: a query, one statement per row read, and
// the end report with the count of rows read. Without a server connection the
// query fails with the connection's message and the report shows 0.
void serverStage(const QString &caption, const QString &endText, const QString &query, const Params &params,
                 const std::function<void(Connection &, const QueryResult &, int)> &perRow)
{
    prompter().statusOpen(caption, QString());
    int count = 0;
    Connection *c = serverConnection();
    QueryResult r;
    if (!c) {
        MsgErr(QStringLiteral("Keine Verbindung zur Datenquelle"));
    } else if (!c->query(query, params, r)) {
        MsgErr(c->lastError());
    } else {
        // The rows were all collected by query() before this loop, so perRow may run its own
        // statements on the same connection while the loop goes on.
        for (int i = 0; i < r.size(); ++i) {
            perRow(*c, r, i);
            if (++count % 10 == 0)
                prompter().statusText(QString::number(count) + u' ' + endText);
        }
    }
    // No branch above returns early, so the window is closed after an error as well, and before
    // the end report appears.
    prompter().statusClose();
    MsgInfo(QString::number(count) + u' ' + endText);
}

} // namespace

void updateVersion4(qint64 client)
{
    // A booking's child is the child of the same client (child numbers repeat between
    // clients on a shared server); with a client given, only that client's rows change.
    const Params only = client > 0 ? Params{Value(client)} : Params{};
    // The condition on the client and the bound value must come and go together: only holds one
    // value exactly when the text ends in a place for it. A client of 0 or less means all clients
    // and binds nothing. Both stages share this list.
    serverStage(QStringLiteral("Belegungen aktualisieren"), QStringLiteral("Belegungen aktualisiert!"),
                QStringLiteral("SELECT b.idnr, b.mnr, b.zeitkat, k.gemnr FROM belegung b JOIN kind k "
                               "ON k.kindnr = b.kindnr AND k.mnr = b.mnr WHERE b.art = ''") +
                    (client > 0 ? QStringLiteral(" AND b.mnr = ?") : QString()),
                only, [](Connection &c, const QueryResult &r, int i) {
                    // Setting art to '0' takes the booking out of the condition art = '' that
                    // selected it, so a second run does not find it again. The four values are
                    // bound in the order of the places: category, gemnr, idnr, mnr.
                    c.exec(QStringLiteral("UPDATE belegung SET buzeitkat = ?, art = '0', gemnr = ? "
                                          "WHERE idnr = ? AND mnr = ?"),
                           {Value(buzeitkatOfZeitkat(r.value(i, QStringLiteral("zeitkat")).toString())),
                            r.value(i, QStringLiteral("gemnr")), r.value(i, QStringLiteral("idnr")),
                            r.value(i, QStringLiteral("mnr"))});
                });
    serverStage(
        QStringLiteral("Beiträge aktualisieren"), QStringLiteral("Beiträge aktualisiert!"),
        QStringLiteral("SELECT idnr, mnr, betragz11 FROM bartbetr WHERE betragz11 > 0") +
            (client > 0 ? QStringLiteral(" AND mnr = ?") : QString()),
        only, [](Connection &c, const QueryResult &r, int i) {
            // Read as an amount once and bound twice, so that both columns receive the same typed
            // value.
            const Value amount(r.value(i, QStringLiteral("betragz11")).toMoney());
            c.exec(
                QStringLiteral("UPDATE bartbetr SET betragz12 = ?, betragz13 = ? WHERE idnr = ? AND mnr = ?"),
                {amount, amount, r.value(i, QStringLiteral("idnr")), r.value(i, QStringLiteral("mnr"))});
        });
}

// Turns each row of kindbetr, once for each paying guardian, into an agreement in bbeleg with its
// positions in bpos. var1 and var2 are the fee types for the two freely worded fees; where one is
// 0, the fee it stands for gets no position.
void convertKB2ToBG(qint64 var1, qint64 var2, const DataEnv *env)
{
    if (!tableThere(env, QStringLiteral("kindbetr")) || !tableThere(env, QStringLiteral("bbeleg")))
        return;
    Progress p(QStringLiteral("Beitragsvereinbarungen konvertieren"), QStringLiteral("Einträge konvertiert"));
    // A child with two paying guardians gives two rows and so two agreements.
    const QueryResult kb = rows(env, QStringLiteral("SELECT kb.*, a.adrnr AS payer FROM main.kindbetr kb "
                                                    "LEFT JOIN main.erzber e ON e.kindnr = kb.kindnr "
                                                    "AND e.beitrzahl <> 0 LEFT JOIN main.adressen a ON "
                                                    "a.adrnr = e.adrnr ORDER BY kb.rowid, e.rowid"));
    xbo bg, bp;
    setUp(bg, "bbeleg", "bgnr", "bg", false, env);
    setUp(bp, "bpos", "bpnr", "bp", false, env);
    // A row already converted (as often as it occurs) is passed over, so that the
    // conversion may run again, as the import of an older backup set does.
    QHash<QString, int> seen;
    for (int i = 0; i < kb.size(); ++i) {
        const auto v = [&](const char *f) { return kb.value(i, QString::fromLatin1(f)); };
        p.step();
        // Without a paying guardian the LEFT JOIN gives null. It is turned into 0 because bznr = ?
        // would never be true for a null in SQL, and the agreement made earlier would not be
        // recognised.
        const Value payer(v("payer").isNull() ? 0 : v("payer").toInt());
        // These values serve twice, as the key that counts equal source rows and as the parameters
        // of the count below, so their order must stay that of the places in that statement.
        const Params same{v("kindnr"), v("gueltigvon"), v("gueltigbis"), v("bsmanr"), payer};
        QStringList key;
        for (const Value &x : same)
            key << x.toString();
        // Two equal source rows are occurrences 1 and 2. In the first run the count is 0 for the
        // first and 1 for the second, each below its occurrence, so both are converted. In a
        // second run the count is 2 for both, and both are passed over.
        const int occurrence = ++seen[key.join(u'|')];
        const QueryResult done =
            rows(env,
                 QStringLiteral("SELECT COUNT(*) AS n FROM main.bbeleg WHERE kindnr = ? AND "
                                "btyp = 'V' AND gueltigvon = ? AND gueltigbis = ? AND "
                                "bsmanr = ? AND bznr = ?"),
                 same);
        if (!done.isEmpty() && done.value(0, QStringLiteral("n")).toInt() >= occurrence)
            continue;
        if (!bg.new_())
            continue;
        bg.ds.set(QStringLiteral("kindnr"), v("kindnr"));
        bg.ds.set(QStringLiteral("btyp"), Value(QStringLiteral("V")));
        for (const char *f :
             {"bsmanr", "gueltigvon", "gueltigbis", "janr", "jazahlt", "jazahltvon", "jazahltbis"})
            bg.ds.set(QString::fromLatin1(f), v(f));
        bg.ds.set(QStringLiteral("jabetrag"), v("jabeitrag"));
        bg.ds.set(QStringLiteral("bznr"), payer);
        bg.ds.set(QStringLiteral("bzzahlart"), v("zahlart"));
        bg.ds.set(QStringLiteral("bzfadnr"), v("fadnr"));
        bg.ds.set(QStringLiteral("bzfadid"), v("fadid"));
        bg.ds.set(QStringLiteral("bzobjnr"), v("objnr"));
        // The positions need the key of a written agreement as their parent, so an agreement that
        // could not be written gets none.
        if (!bg.write())
            continue;
        const qint64 parent = bg.getkey().toInt();
        int last = 0;
        // The five fixed fees carry only their fee type; text and amount stay empty. last is
        // handed from call to call, so the numbers run on over the unused slots and into the two
        // free fees below.
        for (const char *f : {"bartnr1", "bartnr2", "bartnr3", "bartnr4", "bartnr5"})
            last = convertKBToBP(bp, parent, v(f).toInt(), QString(), Money(), last);
        const QString t6 = v("beitrart6").toString(), t7 = v("beitrart7").toString();
        // A free fee counts as used when it has a text or an amount other than zero, so a text
        // without an amount and a negative amount both become positions.
        if (!t6.trimmed().isEmpty() || v("beitrag6").toMoney().units() != 0)
            last = convertKBToBP(bp, parent, var1, t6, v("beitrag6").toMoney(), last);
        if (!t7.trimmed().isEmpty() || v("beitrag7").toMoney().units() != 0)
            last = convertKBToBP(bp, parent, var2, t7, v("beitrag7").toMoney(), last);
    }
}

void convertKBToBG(const DataEnv *env)
{
    // The two fee types have to exist first, as their keys go into the positions that
    // convertKB2ToBG writes.
    const qint64 a = newFeeType(QStringLiteral("Variable Gebühr 1"), env);
    const qint64 b = newFeeType(QStringLiteral("Variable Gebühr 2"), env);
    convertKB2ToBG(a, b, env);
}

void convertBSToBV(const DataEnv *env)
{
    if (!tableThere(env, QStringLiteral("beitrsma")) || !tableThere(env, QStringLiteral("bvorlage")))
        return;
    Progress p(QStringLiteral("Beitragsschemen konvertieren"), QStringLiteral("Einträge konvertiert"));
    const QueryResult bs = rows(env, QStringLiteral("SELECT bsmanr, bez, bartnr1, bartnr2, bartnr3, bartnr4, "
                                                    "bartnr5 FROM main.beitrsma ORDER BY rowid"));
    xbo bv;
    setUp(bv, "bvorlage", "idnr", "bv", false, env);
    for (int i = 0; i < bs.size(); ++i) {
        p.step();
        // A scheme that has its template already keeps it.
        const QueryResult had =
            rows(env, QStringLiteral("SELECT idnr FROM main.bvorlage WHERE bsmanr = ? LIMIT 1"),
                 {bs.value(i, QStringLiteral("bsmanr"))});
        // The order of the test matters: new_() is called only when the scheme has no template, so
        // no new record is begun for a scheme that is passed over.
        if (!had.isEmpty() || !bv.new_())
            continue;
        bv.ds.set(QStringLiteral("bsmanr"), bs.value(i, QStringLiteral("bsmanr")));
        bv.ds.set(QStringLiteral("bez"), Value(bs.value(i, QStringLiteral("bez")).toString().trimmed()));
        bv.ds.set(QStringLiteral("standard"), Value(true));
        for (const char *f : {"bartnr1", "bartnr2", "bartnr3", "bartnr4", "bartnr5"})
            bv.ds.set(QString::fromLatin1(f), bs.value(i, QString::fromLatin1(f)));
        bv.write();
    }
}

void updateDataToVersion5(const DataEnv *env)
{
    convertKBToBG(env);
    convertBSToBV(env);
}

void convertGruKi(const DataEnv *env)
{
    if (!tableThere(env, QStringLiteral("gruki")) || !tableThere(env, QStringLiteral("gruppe")))
        return;
    Progress p(QStringLiteral("Gruppenzuordnungen konvertieren"), QStringLiteral("Einträge konvertiert"));
    // Groups without a kind become kind '1', the same kind the assignments of a child's own group
    // get further down. The activity groups are told apart from them by kind 'A'.
    exec(env, QStringLiteral("UPDATE main.gruppe SET typ = '1' WHERE trim(typ) = ''"));
    QList<QPair<QString, qint64>> activity;
    xbo gr;
    setUp(gr, "gruppe", "grunr", "gr", false, env);
    // aktgru may be absent. Then the list of activity groups stays empty, the names in aktgruppen
    // find no group, and only the assignments by grunr are made.
    const QueryResult ag = tableThere(env, QStringLiteral("aktgru"))
                               ? rows(env, QStringLiteral("SELECT bez FROM main.aktgru ORDER BY rowid"))
                               : QueryResult();
    // A second run takes the activity groups of the first: the n-th row of a name the
    // n-th group of that name.
    QHash<QString, QList<qint64>> made;
    const QueryResult madeRows =
        rows(env, QStringLiteral("SELECT grunr, bez FROM main.gruppe WHERE typ = 'A' ORDER BY grunr"));
    for (int i = 0; i < madeRows.size(); ++i)
        made[madeRows.value(i, QStringLiteral("bez")).toString().trimmed()].append(
            madeRows.value(i, QStringLiteral("grunr")).toInt());
    QHash<QString, int> taken;
    for (int i = 0; i < ag.size(); ++i) {
        const QString name = ag.value(i, QStringLiteral("bez")).toString().trimmed();
        if (name.isEmpty())
            continue;
        // n counts from 0 how often the name has come up so far. With two rows "Chor" and one
        // group "Chor" made earlier, the first row takes that group (0 < 1) and the second makes a
        // new one (1 is not below 1).
        const int n = taken[name]++;
        if (n < made.value(name).size()) {
            activity.append({name, made.value(name).at(n)});
            continue;
        }
        if (!gr.new_())
            continue;
        gr.ds.set(QStringLiteral("bez"), Value(name));
        gr.ds.set(QStringLiteral("typ"), Value(QStringLiteral("A")));
        // Only groups that were really written enter the list, so an assignment never refers to a
        // group whose write failed.
        if (gr.write())
            activity.append({name, gr.getkey().toInt()});
    }
    const QueryResult kids =
        rows(env, QStringLiteral("SELECT kindnr, grunr, aktgruppen, aufndat, austrdat FROM main.kind "
                                 "WHERE grunr > 0 OR trim(aktgruppen) <> '' ORDER BY rowid"));
    xbo gk;
    setUp(gk, "gruki", "gknr", "gk", false, env);
    // Assigns a child to a group unless the same child, group and kind are there already. This
    // covers a second run as well as a name that stands twice in one child's list. The period
    // comes from the child's aufndat and austrdat.
    const auto assign = [&](int row, qint64 group, const char *typ) {
        const QueryResult had = rows(
            env,
            QStringLiteral("SELECT gknr FROM main.gruki WHERE kindnr = ? AND grunr = ? AND typ = ? LIMIT 1"),
            {kids.value(row, QStringLiteral("kindnr")), Value(group), Value(QString::fromLatin1(typ))});
        if (!had.isEmpty() || !gk.new_())
            return;
        gk.ds.set(QStringLiteral("kindnr"), kids.value(row, QStringLiteral("kindnr")));
        gk.ds.set(QStringLiteral("grunr"), Value(group));
        gk.ds.set(QStringLiteral("gkvon"), kids.value(row, QStringLiteral("aufndat")));
        gk.ds.set(QStringLiteral("gkbis"), kids.value(row, QStringLiteral("austrdat")));
        gk.ds.set(QStringLiteral("typ"), Value(QString::fromLatin1(typ)));
        gk.write();
    };
    for (int i = 0; i < kids.size(); ++i) {
        const qint64 grunr = kids.value(i, QStringLiteral("grunr")).toInt();
        if (grunr > 0)
            assign(i, grunr, "1");
        // "Chor; Turnen;" splits into "Chor", " Turnen" and an empty last part; the parts are
        // trimmed and empty ones passed over. A blank field splits into a single empty part and so
        // assigns nothing.
        for (const QString &item :
             kids.value(i, QStringLiteral("aktgruppen")).toString().trimmed().split(u';')) {
            const QString name = item.trimmed();
            if (name.isEmpty())
                continue;
            for (const auto &a : activity)
                if (a.first == name) {
                    assign(i, a.second, "A");
                    // Several groups may bear the same name, and the child is put into the first
                    // of them only. Names are compared exactly, including case, and a name without
                    // a group is passed over.
                    break;
                }
        }
        p.step();
    }
}

void convertMBToBA(const DataEnv *env)
{
    Progress p(QStringLiteral("Bereichszuordnungen konvertieren"), QStringLiteral("Einträge konvertiert"));
    if (tableThere(env, QStringLiteral("belegung"))) {
        // The value moves from the child to all its bookings. Children without one are not
        // selected, so the bookings of such children keep what they have.
        const QueryResult k = rows(env, QStringLiteral("SELECT kindnr, mbnr FROM main.kind WHERE mbnr > 0"));
        for (int i = 0; i < k.size(); ++i) {
            exec(env, QStringLiteral("UPDATE main.belegung SET mbnr = ? WHERE kindnr = ?"),
                 {k.value(i, QStringLiteral("mbnr")), k.value(i, QStringLiteral("kindnr"))});
            p.step();
        }
    }
    // The same step for the staff, from the person to all employments of that person, where the
    // column is called mbnr1. It needs both tables and does not depend on the bookings above.
    if (tableThere(env, QStringLiteral("mitarb")) && tableThere(env, QStringLiteral("anstell"))) {
        const QueryResult m = rows(env, QStringLiteral("SELECT adrnr, mbnr FROM main.mitarb WHERE mbnr > 0"));
        for (int i = 0; i < m.size(); ++i) {
            exec(env, QStringLiteral("UPDATE main.anstell SET mbnr1 = ? WHERE adrnr = ?"),
                 {m.value(i, QStringLiteral("mbnr")), m.value(i, QStringLiteral("adrnr"))});
            p.step();
        }
    }
}

void updateDataToVersion6(const DataEnv *env)
{
    convertGruKi(env);
    convertMBToBA(env);
}

void convertRechtsform(const DataEnv *env)
{
    // The clients' records are the server's while the program works on one.
    const QString table = QStringLiteral("sysman");
    const bool onServer = isServerTable(table);
    Connection *c = onServer ? serverConnection() : conn(env);
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    // The server's table is looked up and named without a schema, the local one in the system
    // schema; the check here and the name built below have to agree on that.
    if (!c || !c->tableExists(table, onServer ? QString() : sys))
        return;
    const QString ref = onServer ? table : sys + u'.' + table;
    // Only the Qarn edition's legal forms changed their codes; every other edition
    // keeps the code the client has (one code for all would lose the real one).
    if (!isQarn())
        return;
    // Keyed by the number, so that a leading zero in the stored code does not matter: "02" and "2"
    // both give "07". The codes 2 and 3 are merged into one.
    static const QHash<int, QString> map = {{1, "06"}, {2, "07"}, {3, "07"}, {4, "11"},
                                            {5, "08"}, {8, "10"}, {11, "13"}};
    const QString old = Value(c->selectValue(QStringLiteral("SELECT strechtsf FROM ") + ref +
                                                 QStringLiteral(" WHERE mannr = ?"),
                                             {Value(clientOf(env))}))
                            .toString()
                            .trimmed();
    // Old and new codes overlap ("08", "11"): the code written is noted, and a client
    // that still has it is not recoded again.
    const QString mark = QStringLiteral("strechtsf"), group = QStringLiteral("KNV");
    // Code "05" becomes "08" and is noted as "=08". The next run reads "08", finds it noted and
    // stops; without the note it would take 8 for an old code and write "10".
    const QString noted = GetManDef(mark, group, true, clientOf(env));
    if (noted.startsWith(u'=') && noted.mid(1) == old)
        return;
    const QString code = map.value(old.toInt());
    // The note is written only after the UPDATE has succeeded. Noted earlier, a failed UPDATE
    // could leave a mark for a code the client does not have.
    if (c->exec(QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET strechtsf = ? WHERE mannr = ?"),
                {Value(code), Value(clientOf(env))}))
        setManDef(mark, group, u'=' + code, true, clientOf(env), env ? *env : currentDataEnv());
}

void convertStellungImBeruf(const DataEnv *env)
{
    if (!tableThere(env, QStringLiteral("mitarb")) || !tableThere(env, QStringLiteral("anstell")))
        return;
    // Who ends with "02": the staff with "01" or "02" whose latest employment running
    // today is fixed-term and no substitute's. Everyone else with "02" gets "01". A staff
    // member who has the code already is not written, so that a second run changes nothing.
    const Value today(appContext().today());
    // The one value is bound to ?1 and used at every place that bears this number. An empty date
    // is stored as an empty text, so a start must be filled in, while an empty end means that
    // there is no end yet.
    const QueryResult r =
        rows(env,
             QStringLiteral(
                 "SELECT m.adrnr, m.stellung FROM main.anstell a JOIN main.mitarb m ON m.adrnr = a.adrnr "
                 "WHERE m.eintrdatum <> '' AND m.eintrdatum <= ?1 AND (m.austrdat = '' OR m.austrdat >= ?1) "
                 "AND a.beginndat <> '' AND a.beginndat <= ?1 AND (a.enddat = '' OR a.enddat >= ?1) "
                 "AND m.stellung IN ('01', '02') AND a.vertragart = 'b' AND a.ersatzkr = 0 "
                 "ORDER BY m.adrnr, a.beginndat DESC"),
             {today});
    QList<qint64> fixedTerm, toWrite;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 adr = r.value(i, QStringLiteral("adrnr")).toInt();
        // Someone with several matching employments comes up once for each of them; only the first
        // row counts, so nobody is bound or written twice.
        if (fixedTerm.contains(adr))
            continue;
        fixedTerm << adr;
        if (r.value(i, QStringLiteral("stellung")).toString() != u"02")
            toWrite << adr;
    }
    QString keep;
    Params p;
    for (const qint64 adr : std::as_const(fixedTerm)) {
        // For two people this grows to " AND adrnr NOT IN (?, ?)", with one place for each value
        // added to p. With nobody in the list the text stays empty and the UPDATE below applies to
        // everyone with "02", since an open bracket alone would not compile.
        keep += keep.isEmpty() ? QStringLiteral(" AND adrnr NOT IN (?") : QStringLiteral(", ?");
        p << Value(adr);
    }
    if (!keep.isEmpty())
        keep += u')';
    exec(env, QStringLiteral("UPDATE main.mitarb SET stellung = '01' WHERE stellung = '02'") + keep, p);
    xbo ma;
    setUp(ma, "mitarb", "adrnr", "mi", false, env);
    for (const qint64 adr : std::as_const(toWrite)) {
        if (!ma.read(Value(adr)))
            continue;
        ma.ds.set(QStringLiteral("stellung"), Value(QStringLiteral("02")));
        ma.write();
    }
}

void updateDataToVersion619(const DataEnv *env)
{
    convertRechtsform(env);
    convertStellungImBeruf(env);
}

// Makes one contract for each child that has none, taking over the child's dates and status, and
// ties the child's rows in portal to it. It takes no environment and so works on the current
// session.
void updateToVertragsEbene()
{
    if (!tableThere(QStringLiteral("vertrag")))
        return;
    Progress p(QStringLiteral("Vertragsebene erstellen"), QStringLiteral("Verträge angelegt"));
    // A child that has a contract already keeps it and gets none more.
    const QueryResult k = rows(QStringLiteral(
        "SELECT kindnr, aufndat, austrdat, aufnvrueck, aufnvdat, status, substatus FROM main.kind k "
        "WHERE NOT EXISTS (SELECT 1 FROM main.vertrag v WHERE v.kindnr = k.kindnr) ORDER BY rowid"));
    xbo vg;
    setUp(vg, "vertrag", "vgnr", "vg");
    for (int i = 0; i < k.size(); ++i) {
        if (!vg.new_())
            continue;
        vg.ds.set(QStringLiteral("kindnr"), k.value(i, QStringLiteral("kindnr")));
        vg.ds.set(QStringLiteral("vertragvon"), k.value(i, QStringLiteral("aufndat")));
        vg.ds.set(QStringLiteral("vertragbis"), k.value(i, QStringLiteral("austrdat")));
        vg.ds.set(QStringLiteral("rueckgabe"), k.value(i, QStringLiteral("aufnvrueck")));
        vg.ds.set(QStringLiteral("gedruckt"), k.value(i, QStringLiteral("aufnvdat")));
        vg.ds.set(QStringLiteral("status"), k.value(i, QStringLiteral("status")));
        vg.ds.set(QStringLiteral("substatus"), k.value(i, QStringLiteral("substatus")));
        if (!vg.write())
            continue;
        // Reached only after the contract is written, so that vgnr refers to a record that exists.
        // The table portal is optional.
        if (tableThere(QStringLiteral("portal")))
            exec(QStringLiteral("UPDATE main.portal SET vgnr = ? WHERE kindnr = ?"),
                 {vg.getkey(), k.value(i, QStringLiteral("kindnr"))});
        p.step();
    }
}

void updateDataToVersion721()
{
    updateToVertragsEbene();
}

// Copies the external address number and its parameter from the paying guardian to the child's row
// in kindbetr. convertKB2ToBG reads the same two fields, fadnr and objnr, when it makes the
// agreements.
void convertFADandOBJNR()
{
    if (!tableThere(QStringLiteral("kindbetr")) || !tableThere(QStringLiteral("erzber")) ||
        !tableThere(QStringLiteral("adressen")))
        return;
    const QueryResult r = rows(QStringLiteral(
        "SELECT kb.idnr, a.extadrnr, a.extadrpar FROM main.kindbetr kb JOIN main.erzber e ON e.kindnr = "
        "kb.kindnr "
        "AND e.beitrzahl <> 0 JOIN main.adressen a ON a.adrnr = e.adrnr ORDER BY kb.rowid, e.rowid"));
    xbo kb;
    setUp(kb, "kindbetr", "idnr", "kb");
    for (int i = 0; i < r.size(); ++i) {
        const qint64 fad = r.value(i, QStringLiteral("extadrnr")).toInt();
        const QString par = r.value(i, QStringLiteral("extadrpar")).toString().trimmed();
        // Passed over only when both are empty, so that a guardian without external data does not
        // clear what the row has. With two paying guardians the row comes up twice, and the later
        // one with data stays.
        if (fad == 0 && par.isEmpty())
            continue;
        if (!kb.read(r.value(i, QStringLiteral("idnr"))))
            continue;
        kb.ds.set(QStringLiteral("fadnr"), Value(fad));
        // extadrpar is text, while objnr takes a whole number, hence the conversion to type I.
        kb.ds.set(QStringLiteral("objnr"), strtotype(Value(par), u'I'));
        kb.write();
    }
}

void addDioezesanID()
{
    // The Qarn edition has a fixed code and asks nobody. Elsewhere the hook asks, and a missing
    // hook or a blank answer leaves the tables as they are.
    const QString code = isQarn() ? QStringLiteral("S") : (chooser() ? chooser()() : QString());
    if (code.trimmed().isEmpty())
        return;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    for (const char *t : {"sysuse", "sysmgr"})
        if (tableThere(QString::fromLatin1(t), sys))
            exec(QStringLiteral("UPDATE %1.%2 SET dioezese = ?").arg(sys, QString::fromLatin1(t)),
                 {Value(code.trimmed().left(1))});
}

void dataupdate::repairBeitragsSchemen()
{
    if (!tableThere(QStringLiteral("beitrsma")))
        return;
    const QueryResult r =
        rows(QStringLiteral("SELECT bsmanr FROM main.beitrsma WHERE standard <> 0 ORDER BY rowid"));
    xbo bs;
    setUp(bs, "beitrsma", "bsmanr", "bs");
    for (int i = 0; i < r.size(); ++i) {
        const Value key = r.value(i, QStringLiteral("bsmanr"));
        // The first standard scheme by rowid stays and gets the fixed name; every further one is
        // deleted. Of three, the first is renamed and the second and third go.
        if (i > 0) {
            bs.delete_(key);
        } else if (bs.read(key)) {
            bs.ds.set(QStringLiteral("bez"), Value(QStringLiteral("Elternbeitrag - monatlich")));
            bs.write();
        }
    }
}

void dataupdate::repairSitzgemeinden()
{
    if (!tableThere(QStringLiteral("gemeinde")))
        return;
    const QueryResult r =
        rows(QStringLiteral("SELECT gemnr FROM main.gemeinde WHERE sitzgem <> 0 ORDER BY rowid"));
    xbo ge;
    setUp(ge, "gemeinde", "gemnr", "ge");
    // Starts at 1 because the first row keeps its flag. With none or one flagged there is nothing
    // to do; the others lose only the flag, not their record.
    for (int i = 1; i < r.size(); ++i) {
        if (!ge.read(r.value(i, QStringLiteral("gemnr"))))
            continue;
        ge.ds.set(QStringLiteral("sitzgem"), Value(false));
        ge.write();
    }
}

void removeObsoleteTemplateTables()
{
    Session *s = currentSession();
    if (!s)
        return;
    // New client folders are copied from the folder "data" of the system folder;
    // two tables of old versions must not reach them.
    const QDir templates(QDir(s->systemFolder()).filePath(QStringLiteral("data")));
    // Gives the full path with the name as it is spelt in the folder, or an empty string when
    // there is no such file. Building the path from the lower-case name would miss a file in
    // capitals on a file system that distinguishes case.
    const auto file = [&](const QString &name) -> QString {
        const QStringList hits = templates.entryList({name}, QDir::Files); // case-insensitive on names
        return hits.isEmpty() ? QString() : templates.filePath(hits.first());
    };
    // The presence of this one table decides whether any of the four files is looked for.
    if (file(QStringLiteral("anststat.dbf")).isEmpty())
        return;
    for (const char *name : {"anststat.dbf", "anststat.cdx", "belstat.dbf", "belstat.cdx"}) {
        const QString path = file(QString::fromLatin1(name));
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// Gives every child without an id the next free one of its client and returns how many were given,
// or -1 on an error. Table and column names go into the SQL text as they are, so they must be
// names from the program itself, never input.
int giveMissingKindIds(Connection &c, const QString &table, const QString &kindnr, const QString &kindid,
                       const QString &mnr)
{
    if (opt::kindidmanuell())
        return 0;
    // Rows without a client count as client 0, here and in the statements below. MAX passes over
    // nulls, so a client with the ids 4 and 7 and two children without one goes on with 8 and 9.
    QueryResult top;
    if (!c.query(QStringLiteral("SELECT COALESCE(%1, 0), MAX(%2) FROM %3 GROUP BY COALESCE(%1, 0)")
                     .arg(mnr, kindid, table),
                 {}, top))
        return -1;
    QHash<qint64, qint64> last;
    for (const QList<Value> &row : std::as_const(top.rows))
        last.insert(row.value(0).toInt(), row.value(1).toInt());
    QueryResult without;
    // Sorted by client and then by child number, so within a client the new ids rise with the
    // child numbers.
    if (!c.query(
            QStringLiteral("SELECT %1, COALESCE(%2, 0) FROM %3 WHERE %4 IS NULL OR %4 = 0 ORDER BY 2, %1")
                .arg(kindnr, mnr, table, kindid),
            {}, without))
        return -1;
    int given = 0;
    for (const QList<Value> &row : std::as_const(without.rows)) {
        const qint64 client = row.value(1).toInt();
        const qint64 id = last.value(client) + 1;
        // The client is part of the condition because child numbers can repeat between clients.
        // COALESCE is needed here again, as a null client would not equal the 0 it was read as.
        if (!c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND COALESCE(%4, 0) = ?")
                        .arg(table, kindid, kindnr, mnr),
                    {Value(id), row.value(0), Value(client)}))
            return -1;
        // Remembered at once, so that the next child of this client gets the following id without
        // asking the database again.
        last.insert(client, id);
        ++given;
    }
    return given;
}

void registerStandardConversions()
{
    static std::once_flag once;
    // Registers the hooks once per program run, however often and from whichever thread this is
    // called.
    std::call_once(once, [] {
        // Wraps a function without a result as a hook that reports success once the function has
        // returned, even when it found nothing to convert.
        const auto plain = [](void (*f)()) {
            return [f]() {
                f();
                return true;
            };
        };
        // The same for conversions that take an environment: null makes them work on the current
        // session and the current client.
        const auto current = [](void (*f)(const DataEnv *)) {
            return [f]() {
                f(nullptr);
                return true;
            };
        };
        registerUpgradeHook(QStringLiteral("createBeitragsvorgaben"),
                            [] { return createBeitragsvorgaben(); });
        registerUpgradeHook(QStringLiteral("updateLocalVersion4"), current(updateLocalVersion4));
        registerUpgradeHook(QStringLiteral("updateDataToVersion5"), current(updateDataToVersion5));
        registerUpgradeHook(QStringLiteral("updateDataToVersion6"), current(updateDataToVersion6));
        registerUpgradeHook(QStringLiteral("updateDataToVersion619"), current(updateDataToVersion619));
        registerUpgradeHook(QStringLiteral("convertFADandOBJNR"), plain(convertFADandOBJNR));
        registerUpgradeHook(QStringLiteral("addDioezesanID"), plain(addDioezesanID));
        // Every run: children imported before the ids were given keep none until it runs.
        registerUpgradeHook(QStringLiteral("giveKindIds"), [] {
            Connection *c = conn();
            // Without an open session or a child table there are no ids to give, which counts as
            // success.
            if (!c || !c->tableExists(QStringLiteral("kind"), QStringLiteral("main")))
                return true;
            // Only -1 is a failure; 0 means that no child lacked an id or that ids are entered by
            // hand.
            return giveMissingKindIds(*c, QStringLiteral("main.kind")) >= 0;
        });
        registerUpgradeHook(QStringLiteral("removeObsoleteTemplateTables"), [] {
            removeObsoleteTemplateTables();
            return true;
        });
        // Asked on every run while the first client group has no region code.
        registerUpgradeHook(QStringLiteral("checkGroupRegion"), [] {
            const QString sys = QString::fromLatin1(Session::kSystemSchema);
            if (!tableThere(QStringLiteral("sysmgr"), sys))
                return true;
            const QueryResult r =
                rows(QStringLiteral("SELECT dioezese FROM %1.sysmgr ORDER BY rowid LIMIT 1").arg(sys));
            if (r.isEmpty() || r.value(0, QStringLiteral("dioezese")).toString().trimmed().isEmpty())
                addDioezesanID();
            // Reports success also when no code was chosen, so an unanswered question does not
            // count as a failed step.
            return true;
        });
    });
}

} // namespace kita
