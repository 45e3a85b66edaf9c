/*
 * Hands out, writes and checks the debtor numbers of fee payers, which stand on the address
 * (extadrnr) and in the three payer slots of a BBELEG row. Settings read once in the constructor
 * decide whether a number belongs to an address or to a child with its payer, and whether it comes
 * from a pattern, the child's id, a number pool or a stored counter. A draw first needs
 * preparefadnr, which loads the range and the counter into members; setnextfadnr then leaves its
 * result in nfadnr, and storenextfadnr saves the counter; getsinglefadnr runs the three in that
 * order. The setfadnr methods write a number to the tables, the isfadnr methods look for another
 * holder and leave that address in nfadadrnr. The duplicate check at the end reads the same slots
 * and writes its findings as an HTML log.
 */
#include "fees/fadnr.h"

#include "app/feeprocedures.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/dataenv.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/translator.h"
#include "fees/feesettings.h"
#include "io/logfile.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <mutex>

namespace kita {

namespace {

const QString kDef = QStringLiteral("DEF");
const QString kBeitrag = QStringLiteral("BEITRAG");
const QString kDebitorNr = QStringLiteral("DEBITORNR");
// Each pair is an address column of BBELEG and the column with that address's debtor number. Where
// several slots match, the loops take the first one, so the order here is also the order of
// precedence.
const char *const kSlots[3][2] = {{"bznr", "bzfadnr"}, {"abznr", "abzfadnr"}, {"wbznr", "wbzfadnr"}};

// Picks the ini file (system or group) and the section that hold the fee settings. The section is
// handed back through the pointer, which must not be null, and falls back to "Beitrag" when the
// option is blank.
const IniProfile &feeIni(QString *section)
{
    const AppContext &ctx = appContext();
    *section = opt::beitragsinisect.value(ctx).toString().trimmed();
    if (section->isEmpty())
        *section = QStringLiteral("Beitrag");
    return ctx.ini(istrue(opt::beitragsysini.value(ctx)) ? IniScope::System : IniScope::Group);
}

QString procedureKey()
{
    // Upper case, because the constructor compares the result with literals such as "HMD" and
    // "SAGE" exactly.
    return opt::beitragsverfahren.value().toString().trimmed().toUpper();
}

// A field of the client's record in SYSMAN, trimmed.
QString clientRecordField(const QString &field, qint64 mannr = 0)
{
    // The field name is joined into the SQL text, since a column name cannot be bound as a
    // parameter; anything that is not a plain identifier therefore gives an empty string.
    if (!Catalogue::isIdentifier(field))
        return QString();
    Connection *c = systemConnection();
    if (!c)
        return QString();
    const QString table = systemTable(QStringLiteral("sysman"));
    // A client number of 0 or less stands for the active client. A missing row gives the empty
    // default, so callers see no difference between a blank field and an absent record.
    return c
        ->selectValue(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE mannr = ?"),
                      {Value(mannr > 0 ? mannr : appContext().clientNumber())}, Value(QString()))
        .toString()
        .trimmed();
}

// Where statements on a client table go, with its name there and, on a server, the
// condition that keeps them to the active client (or to every client when allClients).
struct ClientTable
{
    Connection *c = nullptr;
    QString ref;
    // Appended behind an existing condition, so each statement that uses it has a WHERE clause of
    // its own first. It stays empty when all clients are meant.
    QString filter;
    // The values for the placeholders in filter. As the filter ends the condition, they must be
    // bound after the statement's own values.
    Params params;
};

ClientTable clientTable(const QString &table, bool allClients, const QString &alias = QString())
{
    ClientTable t;
    t.c = tableConnection(table);
    t.ref = tableRef(table);
    if (!allClients)
        t.filter = serverClientFilter(table, t.params, alias);
    return t;
}

// Greatest value of a column within lo to hi, where a bound of 0 or less leaves that side open.
// With lo 10000 and hi 19999 a stored 25000 is passed over and 10020 can be the result. Without a
// connection, or when nothing matches, the result is 0.
qint64 maxInRange(const QString &table, const QString &field, qint64 lo, qint64 hi, bool allClients)
{
    ClientTable t = clientTable(table, allClients);
    if (!t.c || t.ref.isEmpty())
        return 0;
    Params p;
    QString where = field + QStringLiteral(" > 0");
    if (lo > 0) {
        where += QStringLiteral(" AND ") + field + QStringLiteral(" >= ?");
        p << Value(lo);
    }
    if (hi > 0) {
        where += QStringLiteral(" AND ") + field + QStringLiteral(" <= ?");
        p << Value(hi);
    }
    // The bounds come first in the text and the client filter last, so the parameters are joined
    // in that order.
    p << t.params;
    return t.c
        ->selectValue(QStringLiteral("SELECT max(") + field + QStringLiteral(") FROM ") + t.ref +
                          QStringLiteral(" WHERE ") + where + t.filter,
                      p, Value(qint64(0)))
        .toInt();
}

QueryResult query(Connection *c, const QString &sql, const Params &params)
{
    QueryResult r;
    // A null connection gives an empty result, which is why several callers go on without testing
    // the connection themselves.
    if (c)
        c->query(sql, params, r);
    return r;
}

// A pool row is either a range from nrvon to nrbis or a single number; for a single number nrbis
// is 0 or equal to nrvon. The column mandant ties a row to one client when pools are kept per
// client.
TableDef poolTableDef()
{
    TableDef t;
    t.name = QStringLiteral("nxtdebnr");
    t.keyField = QStringLiteral("idnr");
    t.scope = TableScope::System;
    t.fields = {FieldDef{QStringLiteral("idnr"), u'I', 4, 0}, FieldDef{QStringLiteral("nrvon"), u'N', 15, 0},
                FieldDef{QStringLiteral("nrbis"), u'N', 15, 0},
                FieldDef{QStringLiteral("mandant"), u'C', 10, 0}};
    t.tags = {IndexTag{QStringLiteral("nrvon"), QStringLiteral("nrvon"), false}};
    return t;
}

void registerPoolTable()
{
    // The catalogue is shared by the whole process and both public entry points come through here,
    // so the table and its data id are added once, whichever is called first and from whichever
    // thread.
    static std::once_flag once;
    std::call_once(once, [] {
        Catalogue &cat = Catalogue::instance();
        cat.addTable(poolTableDef());
        DataIdDef d;
        d.id = QStringLiteral("nq");
        d.table = QStringLiteral("nxtdebnr");
        d.pathMacro = QStringLiteral("%s\\");
        cat.addDataId(d);
    });
}

} // namespace

void registerFadNrPoolTable()
{
    registerPoolTable();
}

// Makes the pool table available in the system schema and creates it when it does not exist yet.
// False without an open session; drawfrompool relies on this test when it dereferences the session
// right afterwards.
bool ensureFadNrPool()
{
    registerPoolTable();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    Connection &c = s->connection();
    return c.tableExists(QStringLiteral("nxtdebnr"), sys) || Catalogue::createTable(c, poolTableDef(), sys);
}

bofadnr::bofadnr()
{
    QString section;
    const FeeSectionStores fee(feeIni(&section), section);
    const ExportSettingDefs &x = exportSettingDefs();
    const QString proc = procedureKey();
    // The procedure supplies the last argument of the two switches: a number per child for HMD and
    // SAGE, and automatic numbering unless the procedure's traits ask for manual debtor numbers.
    lfadnrjekind = feeSwitch(x.debitornrjekind, fee, proc == u"HMD" || proc == u"SAGE");
    lautofadnr = feeSwitch(x.debitornummernvergeben, fee, !procedureTraits(proc).manualDebtorNumbers);
    lfadnrpool = settingValue(x.debitornummernpool, fee).toBool();
    lfadnrpooljemandant = settingValue(x.debitornummernpooljemandant, fee).toBool();
    // A pool per client is still a pool. Setting both flags lets the other methods test lfadnrpool
    // alone.
    if (lfadnrpooljemandant)
        lfadnrpool = true;
    cfadnrmuster = feeText(x.debitornummernmuster, fee, QString());
    lfadnristkindid = settingValue(x.debitornristkindid, fee).toBool();
    csubversion = feeText(x.subversion, fee, QString());
    lfadnrjemandant = !settingValue(x.debitornummernglobal, fee).toBool();
    lresetfadnummern = settingValue(x.resetfadnummern, fee).toBool();
    nfadnrincrement = feeNumber(x.debitornummernincrement, fee);
    // The search in setnextfadnr steps forward by this value; with 0 it would test the same used
    // number for ever, and a negative step would run backwards.
    if (nfadnrincrement < 1)
        nfadnrincrement = 1;
}

bofadnr::~bofadnr() = default;

// Reads a stored value from one of three places. Subversion VKHN comes first and uses the registry
// under a name that carries the client's extmanid: with extmanid 12 the part FIBU-DEBNR becomes
// FIBU-D12. Otherwise numbers kept per client are read from the client definitions, and numbers
// shared by all clients from the registry under the plain name. Only the client definitions make
// use of mannr.
QString bofadnr::readstored(const QString &name, qint64 mannr)
{
    if (csubversion.compare(u"VKHN", Qt::CaseInsensitive) == 0) {
        xregistry reg;
        QString n = name;
        n.replace(QStringLiteral("FIBU-DEBNR"),
                  QStringLiteral("FIBU-D") + clientRecordField(QStringLiteral("extmanid")));
        return reg.getsysdef(kBeitrag, kDebitorNr, n);
    }
    if (lfadnrjemandant)
        return GetManDef(name, kDef, true, mannr);
    xregistry reg;
    return reg.getsysdef(kBeitrag, kDebitorNr, name);
}

// Must choose the place exactly as readstored does, otherwise a counter would be written where
// nobody reads it.
bool bofadnr::writestored(const QString &name, const QString &value, qint64 mannr)
{
    // A counter that is not stored hands out its numbers again: the caller must know.
    if (csubversion.compare(u"VKHN", Qt::CaseInsensitive) == 0) {
        xregistry reg;
        QString n = name;
        n.replace(QStringLiteral("FIBU-DEBNR"),
                  QStringLiteral("FIBU-D") + clientRecordField(QStringLiteral("extmanid")));
        reg.setsysdef(kBeitrag, kDebitorNr, n, value);
        // The registry write is checked by reading the value back, as its call gives no result
        // used here; the client definitions report success themselves.
        return reg.getsysdef(kBeitrag, kDebitorNr, n) == value.trimmed();
    }
    if (lfadnrjemandant)
        return setManDef(name, kDef, value, true, mannr);
    xregistry reg;
    reg.setsysdef(kBeitrag, kDebitorNr, name, value);
    return reg.getsysdef(kBeitrag, kDebitorNr, name) == value.trimmed();
}

// The range is stored as one text, "from;to", so "10000;19999" gives 10000 and 19999. A part that
// is empty or not a number becomes 0, which the rest of the class takes as no bound on that side.
void bofadnr::getminmaxfadnr(qint64 mannr)
{
    nminfadnr = nmaxfadnr = nvonfadnr = 0;
    const QString range = readstored(cfadvonbiskey, mannr);
    nminfadnr = GetParam(range, 1, QStringLiteral(";")).trimmed().toLongLong();
    nmaxfadnr = GetParam(range, 2, QStringLiteral(";")).trimmed().toLongLong();
    // Keeps the configured start of the range. preparefadnr later raises nminfadnr to the next
    // number, while the range message and the pool draw still need the original start.
    nvonfadnr = nminfadnr;
}

void bofadnr::storeminmaxfadnr(qint64 von, qint64 bis, qint64 mannr)
{
    nminfadnr = nvonfadnr = von;
    nmaxfadnr = bis;
    writestored(cfadvonbiskey, QString::number(von) + u';' + QString::number(bis), mannr);
}

// Needs getminmaxfadnr before it, because the lower bound is the least value the counter may have.
// With a range from 10000, an empty counter starts at 10000 and a stored 10005 stays 10005.
void bofadnr::initnextfadnr(qint64 mannr)
{
    nnextfadnr = std::max(readstored(cfadnextkey, mannr).trimmed().toLongLong(), nminfadnr);
}

// A negative next stands for the object's own counter; from 0 upwards it is a number chosen by the
// caller, which is ignored when it lies below nminfadnr.
void bofadnr::storenextfadnr(qint64 next, qint64 mannr)
{
    if (next >= 0) {
        // A number given by the caller (the client settings) is stored as given.
        if (next >= nminfadnr)
            writestored(cfadnextkey, QString::number(next), mannr);
        return;
    }
    // The own counter never goes below what another workstation stored meanwhile.
    if (nnextfadnr < nminfadnr || nnextfadnr <= readstored(cfadnextkey, mannr).trimmed().toLongLong())
        return;
    writestored(cfadnextkey, QString::number(nnextfadnr), mannr);
}

// Highest number already in use within the range, taken over the three slots of BBELEG and the
// addresses. When numbers are shared between clients, the rows of all clients count.
qint64 bofadnr::getlastfadnr()
{
    const bool all = !lfadnrjemandant;
    qint64 last = 0;
    for (const auto &slot : kSlots)
        last = std::max(last, maxInRange(QStringLiteral("bbeleg"), QString::fromLatin1(slot[1]), nminfadnr,
                                         nmaxfadnr, all));
    return std::max(
        last, maxInRange(QStringLiteral("adressen"), QStringLiteral("extadrnr"), nminfadnr, nmaxfadnr, all));
}

// Loads range and counter and moves the counter past the highest number in use. With range 10000
// to 19999, counter 10005, highest used number 10020 and increment 1, the next number is 10021.
// False, after a message, when that lies beyond the upper bound.
bool bofadnr::preparefadnr()
{
    getminmaxfadnr();
    initnextfadnr();
    const qint64 last = getlastfadnr();
    if (nnextfadnr <= last)
        nnextfadnr = last + nfadnrincrement;
    if (nnextfadnr < 1)
        nnextfadnr = nfadnrincrement;
    // From here on nminfadnr is the start of this object's own draws, so storenextfadnr refuses a
    // value below it. The configured start remains in nvonfadnr.
    nminfadnr = nnextfadnr;
    return isvalidfadnr();
}

QString bofadnr::rangeMessage() const
{
    return QStringLiteral("Es kann keine weitere ") + cfadbez + QStringLiteral(" erzeugt werden!") + u'\r' +
           QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich (") +
           QString::number(nvonfadnr) + QStringLiteral(" - ") + QString::number(nmaxfadnr) +
           QStringLiteral(").");
}

bool bofadnr::isvalidfadnr()
{
    // An upper bound of 0 means the range is open, so nothing can exceed it.
    if (nmaxfadnr > 0 && nnextfadnr > nmaxfadnr)
        return alert(rangeMessage());
    return true;
}

// Gives false after the message so that callers can report and fail in one return statement.
bool bofadnr::alert(const QString &message)
{
    MsgInfo(message);
    return false;
}

// Leaves the next number in nfadnr. A pattern wins over the child's id, and both are worked out
// from the child alone, without touching counter, pool or range. Otherwise the number comes from
// the pool or the stored counter and is tested against the numbers in use.
bool bofadnr::setnextfadnr(qint64 kindnr, const QString &)
{
    if (!cfadnrmuster.isEmpty()) {
        nfadnr = getfadnrbymuster(kindnr);
        return true;
    }
    if (lfadnristkindid) {
        ClientTable t = clientTable(QStringLiteral("kind"), false);
        nfadnr = kindnr > 0 && t.c ? t.c->selectValue(QStringLiteral("SELECT kindid FROM ") + t.ref +
                                                          QStringLiteral(" WHERE kindnr = ?") + t.filter,
                                                      Params{Value(kindnr)} + t.params, Value(qint64(0)))
                                         .toInt()
                                   : 0;
        return true;
    }
    nfadnr = 0;
    // Reading the stored counter, testing the candidate and storing the advanced counter
    // are one step under the write lock of the counter's store: no other workstation
    // draws in between.
    Connection *c = tableConnection(lfadnrjemandant && csubversion.compare(u"VKHN", Qt::CaseInsensitive) != 0
                                        ? QStringLiteral("sysmpr")
                                        : QStringLiteral("reg"));
    if (!c)
        return false;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return false;
    // The counter in memory may be older than the stored one, because another workstation can have
    // drawn since preparefadnr. It is read again under the lock: with 10021 in memory and 10025
    // stored, the search starts at 10025.
    if (!lfadnrpool)
        nnextfadnr = std::max(nnextfadnr, readstored(cfadnextkey, 0).trimmed().toLongLong());
    // Tries candidates until one is free or the range ends. The counter moves by the increment
    // (10021 in use, increment 10, next try 10031), whereas a pool is asked anew in each round.
    for (;;) {
        if (lfadnrpool)
            nnextfadnr = getnextfadnrofpool();
        if (nmaxfadnr > 0 && nnextfadnr > nmaxfadnr) {
            nfadnr = 0;
            t.commit(); // what the pool gave out has left it all the same
            return alert(rangeMessage());
        }
        // The two -1 values stand for nobody, so a number held by anyone is skipped. A candidate
        // of 0, which an exhausted pool gives, is not tested; this ends the loop with nfadnr at 0
        // instead of asking the pool for ever.
        if (nnextfadnr > 0 && isfadnr(nnextfadnr, -1, -1)) {
            nnextfadnr += nfadnrincrement;
            continue;
        }
        nfadnr = nnextfadnr;
        nnextfadnr += nfadnrincrement;
        break;
    }
    // A number counts as drawn only when the advanced counter is stored. If that fails nfadnr goes
    // back to 0, since the next draw would start from the old counter and could give the same
    // number again.
    if (!lfadnrpool && nfadnr > 0 && !writestored(cfadnextkey, QString::number(nnextfadnr), 0)) {
        nfadnr = 0;
        return false;
    }
    // Until the commit succeeds the advanced counter is not kept, so the number is withdrawn here
    // as well.
    if (!t.commit()) {
        nfadnr = 0;
        return false;
    }
    return true;
}

// Counts on in memory only: no lock, no test for numbers in use and no check of the range. The
// caller prepares the counter beforehand and has to store it afterwards.
qint64 bofadnr::getnextfadnr(const QString &)
{
    const qint64 n = nnextfadnr;
    nnextfadnr += nfadnrincrement;
    return n;
}

// The complete draw of one number: prepare, draw, store the counter. 0 means that there is no
// number. On the counter path setnextfadnr has already stored the advanced value, and
// storenextfadnr then finds nothing higher to write.
qint64 bofadnr::getsinglefadnr(qint64 kindnr, const QString &name)
{
    if (!preparefadnr() || !setnextfadnr(kindnr, name))
        return 0;
    storenextfadnr();
    return nfadnr;
}

qint64 bofadnr::getfadnr(qint64 adrnr, qint64 kindnr)
{
    return lfadnrjekind ? getfadnrofbz(adrnr, kindnr) : getfadnrofadress(adrnr);
}

qint64 bofadnr::getfadnrofadress(qint64 adrnr)
{
    ClientTable t = clientTable(QStringLiteral("adressen"), false);
    if (adrnr <= 0 || !t.c)
        return 0;
    return t.c
        ->selectValue(QStringLiteral("SELECT extadrnr FROM ") + t.ref + QStringLiteral(" WHERE adrnr = ?") +
                          t.filter,
                      Params{Value(adrnr)} + t.params, Value(qint64(0)))
        .toInt();
}

// Number of a payer taken from the newest BBELEG row of type V in which one of the address's slots
// has a number. With anykind the child is ignored; without it a child number is required.
qint64 bofadnr::getfadnrofbz(qint64 adrnr, qint64 kindnr, bool anykind)
{
    if (adrnr <= 0 || (kindnr <= 0 && !anykind))
        return 0;
    ClientTable t = clientTable(QStringLiteral("bbeleg"), false);
    if (!t.c)
        return 0;
    Params p;
    QString where =
        QStringLiteral("btyp = 'V' AND ((bznr = ? AND bzfadnr > 0) OR (abznr = ? AND abzfadnr > 0) OR "
                       "(wbznr = ? AND wbzfadnr > 0))");
    p << Value(adrnr) << Value(adrnr) << Value(adrnr);
    if (!anykind) {
        where += QStringLiteral(" AND kindnr = ?");
        p << Value(kindnr);
    }
    const QueryResult r =
        query(t.c,
              QStringLiteral("SELECT bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + t.ref +
                  QStringLiteral(" WHERE ") + where + t.filter +
                  QStringLiteral(" ORDER BY gueltigvon DESC, bgnr DESC"),
              p + t.params);
    if (r.isEmpty())
        return 0;
    // The row was found through any of the slots, so address and number must be matched again
    // within one slot. For address 7, a row with bznr 7 and no number but abznr 7 with 5012 gives
    // 5012.
    for (const auto &slot : kSlots)
        if (r.value(0, QString::fromLatin1(slot[0])).toInt() == adrnr &&
            r.value(0, QString::fromLatin1(slot[1])).toInt() > 0)
            return r.value(0, QString::fromLatin1(slot[1])).toInt();
    return 0;
}

// An own address or child of -1 stands for nobody: the number is used when anyone holds it.
bool bofadnr::isfadnr(qint64 fadnr, qint64 ownadrnr, qint64 ownkindnr)
{
    nfadadrnr = 0;
    // An own address of 0 is different from -1: it means that no address is known, and the answer
    // is false without a query. The same goes for a child of 0 when numbers are kept per child.
    if (fadnr <= 0 || ownadrnr == 0 || (lfadnrjekind && ownkindnr == 0))
        return false;
    return lfadnrjekind ? isfadnrofbz(fadnr, ownadrnr, ownkindnr) : isfadnrofadress(fadnr, ownadrnr);
}

// Whether another address holds the number. The addresses are asked first, then the newest BBELEG
// row of type V that carries it. The holder found is left in nfadadrnr; 0 there means none was
// found.
bool bofadnr::isfadnrofadress(qint64 fadnr, qint64 ownadrnr)
{
    nfadadrnr = 0;
    const bool all = !lfadnrjemandant;
    ClientTable a = clientTable(QStringLiteral("adressen"), all);
    if (!a.c)
        return false;
    const QueryResult r = query(a.c,
                                QStringLiteral("SELECT adrnr FROM ") + a.ref +
                                    QStringLiteral(" WHERE extadrnr = ? AND adrnr <> ?") + a.filter +
                                    QStringLiteral(" ORDER BY ") +
                                    listOrder(a.c->dialect(), QStringLiteral("name, vorname, adrnr")),
                                Params{Value(fadnr), Value(ownadrnr)} + a.params);
    if (!r.isEmpty()) {
        nfadadrnr = r.value(0, QStringLiteral("adrnr")).toInt();
        return true;
    }
    ClientTable b = clientTable(QStringLiteral("bbeleg"), all);
    const QueryResult v =
        query(b.c,
              QStringLiteral("SELECT bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + b.ref +
                  QStringLiteral(" WHERE btyp = 'V' AND (bzfadnr = ? OR abzfadnr = ? OR wbzfadnr = ?)") +
                  b.filter + QStringLiteral(" ORDER BY gueltigvon DESC, bgnr DESC"),
              Params{Value(fadnr), Value(fadnr), Value(fadnr)} + b.params);
    if (v.isEmpty())
        return false;
    for (const auto &slot : kSlots) {
        const qint64 holder = v.value(0, QString::fromLatin1(slot[0])).toInt();
        // A slot counts only if it carries this number and belongs to someone else; the other
        // slots of the same row may hold different numbers.
        if (v.value(0, QString::fromLatin1(slot[1])).toInt() == fadnr && holder != ownadrnr) {
            nfadadrnr = holder;
            return true;
        }
    }
    return false;
}

// The variant for numbers kept per child: when the newest row with the number belongs to the own
// child, the number counts as free, whichever payer has it. A child of -1 matches no row, so any
// other holder is then reported.
bool bofadnr::isfadnrofbz(qint64 fadnr, qint64 ownadrnr, qint64 ownkindnr)
{
    nfadadrnr = 0;
    ClientTable b = clientTable(QStringLiteral("bbeleg"), !lfadnrjemandant);
    const QueryResult v =
        query(b.c,
              QStringLiteral("SELECT kindnr, bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + b.ref +
                  QStringLiteral(" WHERE btyp = 'V' AND (bzfadnr = ? OR abzfadnr = ? OR wbzfadnr = ?)") +
                  b.filter + QStringLiteral(" ORDER BY gueltigvon DESC, bgnr DESC"),
              Params{Value(fadnr), Value(fadnr), Value(fadnr)} + b.params);
    if (v.isEmpty() || v.value(0, QStringLiteral("kindnr")).toInt() == ownkindnr)
        return false;
    for (const auto &slot : kSlots) {
        const qint64 holder = v.value(0, QString::fromLatin1(slot[0])).toInt();
        if (v.value(0, QString::fromLatin1(slot[1])).toInt() == fadnr && holder != ownadrnr) {
            nfadadrnr = holder;
            return true;
        }
    }
    return false;
}

// Does nothing while numbers are assigned by hand. Kept per child, the number goes only to that
// child's rows; kept per payer, it goes to the address and, when a child is given, to that child's
// rows as well.
bool bofadnr::setfadnr(qint64 adrnr, qint64 kindnr, qint64 fadnr, bool rewrite)
{
    if (!lautofadnr || fadnr <= 0 || adrnr <= 0)
        return false;
    if (lfadnrjekind) {
        setfadnrofbz(adrnr, kindnr, fadnr, rewrite);
    } else {
        setfadnrofadress(adrnr, fadnr);
        if (kindnr > 0)
            setfadnrofbz(adrnr, kindnr, fadnr, rewrite);
    }
    return true;
}

bool bofadnr::setfadnrofadress(qint64 adrnr, qint64 fadnr)
{
    ClientTable t = clientTable(QStringLiteral("adressen"), false);
    if (adrnr <= 0 || !t.c)
        return false;
    // An update that meets no row also succeeds as a statement, so the count of changed rows tells
    // whether the address exists for the active client.
    return t.c->exec(QStringLiteral("UPDATE ") + t.ref + QStringLiteral(" SET extadrnr = ? WHERE adrnr = ?") +
                         t.filter,
                     Params{Value(fadnr), Value(adrnr)} + t.params) &&
           t.c->changes() > 0;
}

namespace {

// Gives the address's slots of one BBELEG row the number; true when the row changed.
bool writeSlots(const ClientTable &t, const QueryResult &r, int row, qint64 adrnr, qint64 fadnr, bool rewrite)
{
    // One row can name the address in several slots, so the assignments are collected and written
    // in one UPDATE. For address 7 and number 5012, a row with bznr 7 without number and abznr 7
    // with 4000 gets only bzfadnr set; with rewrite both slots get 5012.
    QStringList sets;
    Params p;
    for (const auto &slot : kSlots) {
        const qint64 holder = r.value(row, QString::fromLatin1(slot[0])).toInt();
        const qint64 old = r.value(row, QString::fromLatin1(slot[1])).toInt();
        // A slot that already has the number is left alone, so that it does not make the row count
        // as changed.
        if (holder != adrnr || old == fadnr)
            continue;
        if (old != 0 && !rewrite)
            continue;
        sets << QString::fromLatin1(slot[1]) + QStringLiteral(" = ?");
        p << Value(fadnr);
    }
    // Without assignments the UPDATE would have an empty SET list.
    if (sets.isEmpty())
        return false;
    // bgnr follows the new numbers and precedes the filter's values, in the order of the
    // placeholders.
    p << r.value(row, QStringLiteral("bgnr"));
    return t.c->exec(QStringLiteral("UPDATE ") + t.ref + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE bgnr = ?") + t.filter,
                     p + t.params);
}

} // namespace

// Gives the number to a payer in the rows of one child. nfadexistcount counts the rows found and
// nfadsetcount those changed. Without rewrite the query only finds rows in which a slot of the
// address has the number 0, so rows already numbered appear in neither count.
bool bofadnr::setfadnrofbz(qint64 adrnr, qint64 kindnr, qint64 fadnr, bool rewrite)
{
    nfadsetcount = nfadexistcount = 0;
    if (adrnr <= 0 || kindnr <= 0 || fadnr <= 0)
        return false;
    ClientTable t = clientTable(QStringLiteral("bbeleg"), false);
    if (!t.c)
        return false;
    QString where = rewrite ? QStringLiteral("(bznr = ? OR abznr = ? OR wbznr = ?)")
                            : QStringLiteral("((bznr = ? AND bzfadnr = 0) OR (abznr = ? AND abzfadnr = 0) OR "
                                             "(wbznr = ? AND wbzfadnr = 0))");
    const QueryResult r =
        query(t.c,
              QStringLiteral("SELECT bgnr, bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + t.ref +
                  QStringLiteral(" WHERE btyp = 'V' AND kindnr = ? AND ") + where + t.filter +
                  QStringLiteral(" ORDER BY gueltigvon DESC, bgnr DESC"),
              Params{Value(kindnr), Value(adrnr), Value(adrnr), Value(adrnr)} + t.params);
    for (int i = 0; i < r.size(); ++i) {
        ++nfadexistcount;
        if (writeSlots(t, r, i, adrnr, fadnr, rewrite))
            ++nfadsetcount;
    }
    return nfadsetcount > 0;
}

// Gives the number to an address and to its slots in all rows of the active client, whatever the
// child or type of row. The address comes first: if it cannot be updated, no row is touched.
// keepexisting is the opposite of rewrite, hence the negation in the call of writeSlots.
bool bofadnr::setfadnrofbeitragszahler(qint64 adrnr, qint64 fadnr, bool keepexisting)
{
    nfadsetcount = nfadexistcount = 0;
    if (!setfadnrofadress(adrnr, fadnr))
        return false;
    ClientTable t = clientTable(QStringLiteral("bbeleg"), false);
    const QueryResult r =
        query(t.c,
              QStringLiteral("SELECT bgnr, bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + t.ref +
                  QStringLiteral(" WHERE (bznr = ? OR abznr = ? OR wbznr = ?)") + t.filter,
              Params{Value(adrnr), Value(adrnr), Value(adrnr)} + t.params);
    for (int i = 0; i < r.size(); ++i) {
        ++nfadexistcount;
        if (writeSlots(t, r, i, adrnr, fadnr, !keepexisting))
            ++nfadsetcount;
    }
    return nfadsetcount > 0;
}

// The same for a single row, named by its bgnr. False when the row does not exist, is not of type
// V, or has no slot of the address to change.
bool bofadnr::setfadnrofbv(qint64 adrnr, qint64 bvnr, qint64 fadnr, bool rewrite)
{
    if (adrnr <= 0 || bvnr <= 0 || fadnr <= 0)
        return false;
    ClientTable t = clientTable(QStringLiteral("bbeleg"), false);
    const QueryResult r =
        query(t.c,
              QStringLiteral("SELECT bgnr, bznr, bzfadnr, abznr, abzfadnr, wbznr, wbzfadnr FROM ") + t.ref +
                  QStringLiteral(" WHERE btyp = 'V' AND bgnr = ?") + t.filter,
              Params{Value(bvnr)} + t.params);
    return !r.isEmpty() && writeSlots(t, r, 0, adrnr, fadnr, rewrite);
}

// Builds a number from the pattern by filling in its placeholders. A kindid passed in is used as
// it is; otherwise it is looked up by kindnr and stays 0 when the child is not found. The pattern
// "9[KINDID]" with child id 42 gives 942.
qint64 bofadnr::getfadnrbymuster(qint64 kindnr, qint64 kindid)
{
    if (kindid <= 0 && kindnr > 0) {
        ClientTable t = clientTable(QStringLiteral("kind"), false);
        if (t.c)
            kindid = t.c->selectValue(QStringLiteral("SELECT kindid FROM ") + t.ref +
                                          QStringLiteral(" WHERE kindnr = ?") + t.filter,
                                      Params{Value(kindnr)} + t.params, Value(qint64(0)))
                         .toInt();
    }
    QString text = cfadnrmuster.trimmed();
    const QString id = QString::number(kindid);
    text.replace(QStringLiteral("[KINDID]"), id);
    text.replace(QStringLiteral("[KINDID3]"), strnull(Value(kindid), 3));
    text.replace(QStringLiteral("[KINDID4]"), strnull(Value(kindid), 4));
    text.replace(QStringLiteral("[KINDID5]"), strnull(Value(kindid), 5));
    // The client's record is only read when the pattern really contains the placeholder, which
    // saves a query for each number.
    if (text.contains(QStringLiteral("[EXTMANID]")))
        text.replace(QStringLiteral("[EXTMANID]"), clientRecordField(QStringLiteral("extmanid")));
    if (text.contains(QStringLiteral("[MANID]")))
        text.replace(QStringLiteral("[MANID]"), clientRecordField(QStringLiteral("id")));
    // extmanpar is a list separated by semicolons, counted from 1: with "10;20;30" the placeholder
    // [EXTMANPAR2] becomes 20.
    for (int i = 1; i <= 3; ++i) {
        const QString key = QStringLiteral("[EXTMANPAR%1]").arg(i);
        if (text.contains(key))
            text.replace(
                key,
                GetParam(clientRecordField(QStringLiteral("extmanpar")), i, QStringLiteral(";")).trimmed());
    }
    // Only the leading digits count, so "942-A" gives 942 and a text that begins with a letter
    // gives 0. At most 18 digits are taken, because any 18-digit number fits into a qint64 while
    // one of 19 digits may not.
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return text.left(std::min(digits, 18)).toLongLong();
}

QString bofadnr::getfadnrdescr() const
{
    const QString l = getfadnrname();
    const QString o = lfadnrjekind ? QStringLiteral("Kind/Beitragszahler") : QStringLiteral("Beitragszahler");
    const QString g = lfadnrjemandant ? QString() : QStringLiteral("einrichtungsübergreifend ");
    if (!lautofadnr)
        return QStringLiteral("Die ") + l + QStringLiteral(" wird manuell je ") + o +
               QStringLiteral(" vergeben.");
    // A pool per client also has lfadnrpool set, so the narrower case has to be tested before the
    // general one.
    if (lfadnrpool && lfadnrpooljemandant)
        return QStringLiteral("Die ") + l + QStringLiteral(" wird aus einem Pool je Einrichtung und je ") +
               o + QStringLiteral(" generiert.");
    if (lfadnrpool)
        return QStringLiteral("Die ") + l + QStringLiteral(" wird aus einem Pool je ") + o +
               QStringLiteral(" generiert.");
    if (!cfadnrmuster.isEmpty())
        return QStringLiteral("Die ") + l + QStringLiteral(" wird nach dem Muster ") + cfadnrmuster +
               QStringLiteral(" gebildet.");
    if (lfadnristkindid)
        return QStringLiteral("Die ") + l + QStringLiteral(" wird mit der Kind-ID gebildet.");
    if (nfadnrincrement > 1)
        return QStringLiteral("Die ") + l + QStringLiteral(" wird ") + g +
               QStringLiteral("mit einem Increment von ") + QString::number(nfadnrincrement) +
               QStringLiteral(" je ") + o + QStringLiteral(" generiert.");
    return QStringLiteral("Die ") + l + QStringLiteral(" wird ") + g + QStringLiteral("je ") + o +
           QStringLiteral(" generiert.");
}

// Takes the lowest suitable number out of the pool and gives 0 when there is none. A bound of 0 is
// open, an empty clientkey accepts the rows of every client, and rangeonly refuses to draw without
// an upper bound.
qint64 bofadnr::drawfrompool(qint64 lower, qint64 upper, const QString &clientkey, bool rangeonly)
{
    if (!ensureFadNrPool())
        return 0;
    Connection &c = currentSession()->connection();
    const QString table = QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".nxtdebnr");
    // Finding the row and taking the number from it is one step under the write lock.
    Transaction t(c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return 0;
    QString where;
    Params p;
    if (!clientkey.isEmpty()) {
        where = QStringLiteral(" AND trim(mandant) = ?");
        p << Value(clientkey);
    }
    if (upper > 0) {
        where += QStringLiteral(
            " AND ((nrvon <= ? AND nrbis >= ?) OR ((nrbis = 0 OR nrbis = nrvon) AND nrvon >= ? "
            "AND nrvon <= ?))");
        // A range row fits when it overlaps lower to upper, a single number when it lies inside.
        // For 100 to 200, the rows 50 to 120 and 150 to 300 both fit, and so does a single 130.
        // The four values follow the order of the placeholders.
        p << Value(upper) << Value(lower) << Value(lower) << Value(upper);
    } else if (rangeonly) {
        return 0;
    } else if (lower > 0) {
        where += QStringLiteral(" AND nrvon >= ?");
        p << Value(lower);
    }
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT idnr, nrvon, nrbis, mandant FROM ") + table +
                     QStringLiteral(" WHERE 1 = 1") + where + QStringLiteral(" ORDER BY nrvon, idnr LIMIT 1"),
                 p, r) ||
        r.isEmpty())
        return 0;
    const qint64 idnr = r.value(0, QStringLiteral("idnr")).toInt();
    const qint64 von = r.value(0, QStringLiteral("nrvon")).toInt();
    const qint64 bis = r.value(0, QStringLiteral("nrbis")).toInt();
    qint64 number = von;
    bool ok = true;
    // A single number, or the last one of a range, takes its row with it. A range 500 to 502 gives
    // 500 and 501 by raising nrvon and is deleted with 502.
    if (bis == 0 || bis == von) {
        ok =
            c.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE idnr = ?"), {Value(idnr)});
    } else if (lower > 0 && von < lower) {
        // The range starts below the lower bound, so it is split around the number taken. With
        // lower 150, a row 100 to 200 gives 150, shrinks to 100 to 149, and a new row 151 to 200
        // holds the rest.
        number = lower;
        ok = c.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET nrbis = ? WHERE idnr = ?"),
                    {Value(lower - 1), Value(idnr)});
        // When the range ended exactly at the lower bound, nothing remains above it and no second
        // row is needed.
        if (ok && bis > lower) {
            // The key is the highest one plus 1. That is only unique because the write lock taken
            // above keeps others from inserting in between.
            const qint64 next =
                c.selectValue(QStringLiteral("SELECT coalesce(max(idnr), 0) + 1 FROM ") + table).toInt();
            ok = c.exec(QStringLiteral("INSERT INTO ") + table +
                            QStringLiteral(" (idnr, nrvon, nrbis, mandant) VALUES (?, ?, ?, ?)"),
                        {Value(next), Value(lower + 1), Value(bis), Value(clientkey)});
        }
    } else {
        ok = c.exec(QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET nrvon = nrvon + 1 WHERE idnr = ?"),
                    {Value(idnr)});
    }
    // The number is handed out only after the commit. Before that its row could still return to
    // the pool and the number be drawn a second time.
    return ok && t.commit() ? number : 0;
}

qint64 bofadnr::getnextfadnrofpool()
{
    const QString key = lfadnrpooljemandant ? clientRecordField(QStringLiteral("extmanid")) : QString();
    // An empty key would make drawfrompool search the rows of all clients, so a client without
    // extmanid gets no number at all.
    if (lfadnrpooljemandant && key.isEmpty())
        return 0;
    // Uses nvonfadnr and not nminfadnr, which preparefadnr has raised to the next counter value
    // and which would shut out free pool numbers below it.
    return drawfrompool(nvonfadnr, nmaxfadnr, key, false);
}

// This class draws from the pool alone: pattern, child id and counter play no part, and an
// exhausted pool is reported as false.
bool bofadnrvkhm::setnextfadnr(qint64, const QString &)
{
    nfadnr = getpooldebitornr();
    return nfadnr > 0;
}

qint64 bofadnrvkhm::getpooldebitornr()
{
    // With rangeonly set, a range without an upper bound gives 0 and leaves the pool as it is.
    return drawfrompool(nminfadnr, nmaxfadnr, QString(), true);
}

// Lists the holders of each number that is assigned more than once, grouped by number and with a
// running group number in nr. When the list is empty, message (if given) says whether there were
// no numbers at all or no duplicates.
QList<bofadnr::Holder> bofadnr::duplicateholders(QString *message)
{
    QList<Holder> holders;
    ClientTable t = clientTable(QStringLiteral("bbeleg"), !lfadnrjemandant);
    if (!t.c)
        return holders;
    QSet<QString> seen;
    bool first = true;
    for (const auto &slot : kSlots) {
        const QString adr = QString::fromLatin1(slot[0]), fad = QString::fromLatin1(slot[1]);
        // On a local SQLite table a row without client number is read as client 0, the value for
        // which the log later uses the active client.
        const QString mnr = t.c->dialect() == u"sqlite" && !isServerTable(QStringLiteral("bbeleg"))
                                ? QStringLiteral("coalesce(mnr, 0)")
                                : QStringLiteral("mnr");
        const QueryResult r =
            query(t.c,
                  QStringLiteral("SELECT kindnr, ") + adr + QStringLiteral(" AS adrnr, ") + fad +
                      QStringLiteral(" AS fadnr, ") + mnr + QStringLiteral(" AS mnr FROM ") + t.ref +
                      QStringLiteral(" WHERE ") + adr + QStringLiteral(" > 0 AND ") + fad +
                      QStringLiteral(" > 0") + t.filter + QStringLiteral(" GROUP BY kindnr, ") + adr +
                      QStringLiteral(", ") + fad + QStringLiteral(", mnr ORDER BY 1, 2, 3, 4"),
                  t.params);
        // Only an empty first slot ends the search with this message; the two later slots may well
        // be empty.
        if (first && r.isEmpty()) {
            if (message)
                *message = QStringLiteral("Es konnten keine Debitorennummern ermittelt werden!");
            return holders;
        }
        first = false;
        for (int i = 0; i < r.size(); ++i) {
            Holder h;
            h.kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
            h.adrnr = r.value(i, QStringLiteral("adrnr")).toInt();
            h.fadnr = r.value(i, QStringLiteral("fadnr")).toInt();
            h.mnr = r.value(i, QStringLiteral("mnr")).toInt();
            const QString k =
                QStringLiteral("%1|%2|%3|%4").arg(h.kindnr).arg(h.adrnr).arg(h.fadnr).arg(h.mnr);
            // The same child, address, number and client can turn up in more than one slot and
            // must count as one holder, or a payer would be reported as a duplicate of itself.
            if (!seen.contains(k)) {
                seen.insert(k);
                holders << h;
            }
        }
    }
    // The map is sorted by its key, so the groups come out in ascending order of the debtor
    // numbers.
    QMap<qint64, QList<Holder>> byNumber;
    for (const Holder &h : holders)
        byNumber[h.fadnr] << h;
    QList<Holder> out;
    int nr = 0;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        int count = 0;
        // What counts as a duplicate depends on whom the number belongs to. Number 5012 at address
        // 7 for the children 1 and 2 is one holder when numbers are kept per payer, but two when
        // they are kept per child. The client is part of the address key, as equal address numbers
        // of two clients are different payers.
        if (lfadnrjekind) {
            count = int(it.value().size());
        } else {
            QSet<QString> addresses;
            for (const Holder &h : it.value())
                addresses.insert(QStringLiteral("%1|%2").arg(h.mnr).arg(h.adrnr));
            count = int(addresses.size());
        }
        if (count < 2)
            continue;
        ++nr;
        for (Holder h : it.value()) {
            h.nr = nr;
            out << h;
        }
    }
    if (out.isEmpty() && message)
        *message = QStringLiteral("Es wurden keine doppelt vergebenen Debitorennummern ermittelt.");
    return out;
}

// Runs the check with status windows, writes the log, shows it if a viewer is installed and
// returns the log's path. Without duplicates the user gets the message and the result is an empty
// string.
QString bofadnr::getduplicatefadnr()
{
    const QString caption = QStringLiteral("Doppelte Debitorennummern prüfen");
    statusControl().openstatus(caption, QStringLiteral("Daten der Beitragszahler werden ermittelt..."));
    QString message;
    const QList<Holder> rows = duplicateholders(&message);
    statusControl().closestatus();
    if (rows.isEmpty()) {
        MsgInfo(message);
        return QString();
    }
    statusControl().openstatus(caption, QStringLiteral("Protokoll wird erstellt..."));
    // Names are looked up without the client filter, because with shared numbers a holder can
    // belong to another client than the active one.
    ClientTable a = clientTable(QStringLiteral("adressen"), true);
    ClientTable k = clientTable(QStringLiteral("kind"), true);
    const auto text = [](Connection *c, const QString &sql, const Params &p) {
        return c ? c->selectValue(sql, p, Value(QString())).toString().trimmed() : QString();
    };
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    const QString file = QDir(appContext().folder(u't')).filePath(QStringLiteral("faddup.htm"));
    log.starthtml(file, QStringLiteral("Prüfprotokoll - Debitornummern-Duplikate"));
    log.add(QStringLiteral("<p>"));
    log.opentable(6, QStringLiteral("Nr"), QStringLiteral("Deb-Nr"), QStringLiteral("Beitragszahler"),
                  QStringLiteral("Adr-Nr"), QStringLiteral("Kind"), QStringLiteral("Einrichtung"));
    QHash<qint64, QString> facilities;
    for (int i = 0; i < rows.size(); ++i) {
        const Holder &h = rows.at(i);
        const QString payer =
            text(a.c,
                 QStringLiteral("SELECT trim(coalesce(vorname, '') || ' ' || coalesce(name, '')) FROM ") +
                     a.ref + QStringLiteral(" WHERE adrnr = ?"),
                 {Value(h.adrnr)});
        const QueryResult kr = query(k.c,
                                     QStringLiteral("SELECT name, vorname, gebdatum FROM ") + k.ref +
                                         QStringLiteral(" WHERE kindnr = ?"),
                                     {Value(h.kindnr)});
        QString child;
        if (!kr.isEmpty()) {
            child = (kr.value(0, QStringLiteral("name")).toString().trimmed() + QStringLiteral(", ") +
                     kr.value(0, QStringLiteral("vorname")).toString().trimmed());
            const QDate born = kr.value(0, QStringLiteral("gebdatum")).toDate();
            if (born.isValid())
                child += QStringLiteral(" (") + born.toString(QStringLiteral("dd.MM.yyyy")) + u')';
        }
        // Many rows share a facility, so its name is determined once per client number. A number
        // of 0 keeps the client of the current environment.
        if (!facilities.contains(h.mnr)) {
            DataEnv env = currentDataEnv();
            env.clientNumber = h.mnr > 0 ? h.mnr : env.clientNumber;
            facilities.insert(h.mnr, facilityName(env));
        }
        // Names are free text and go into an HTML table, so they are escaped; the numbers need no
        // escaping.
        log.addtablerow(QString::number(h.nr), QString::number(h.fadnr), payer.toHtmlEscaped(),
                        QString::number(h.adrnr), child.toHtmlEscaped(),
                        facilities.value(h.mnr).toHtmlEscaped());
        // An empty row closes each group. The comparison with the next row works because
        // duplicateholders returns the rows of a group one after another.
        if (i + 1 == rows.size() || rows.at(i + 1).nr != h.nr)
            log.add(QStringLiteral("<tr><td colspan=\"6\">&nbsp;</td></tr>"));
    }
    log.closetable();
    log.add(QStringLiteral("</p>"));
    log.end();
    statusControl().closestatus();
    if (dataHooks().htmlViewer)
        dataHooks().htmlViewer(log.clogfilename.isEmpty() ? file : log.clogfilename,
                               QStringLiteral("Prüfprotokoll - Debitornummern-Duplikate"));
    // The log's own file name is preferred, and the path it was started with serves when that name
    // is empty.
    return log.clogfilename.isEmpty() ? file : log.clogfilename;
}

void testDuplicateFad()
{
    bofadnr f;
    f.getduplicatefadnr();
}

// Creates the variant named by the caller or, if that is blank, by the fadnrclass option. Case
// does not matter, and a name that is not known here gives the plain bofadnr instead of an error.
std::unique_ptr<bofadnr> createFadNr(const QString &className)
{
    QString name = className.trimmed();
    if (name.isEmpty())
        name = opt::fadnrclass.value().toString().trimmed();
    if (name.compare(u"bofadnrvkhm", Qt::CaseInsensitive) == 0)
        return std::make_unique<bofadnrvkhm>();
    if (name.compare(u"bofadnrcitynt", Qt::CaseInsensitive) == 0)
        return std::make_unique<bofadnrcitynt>();
    return std::make_unique<bofadnr>();
}

} // namespace kita
