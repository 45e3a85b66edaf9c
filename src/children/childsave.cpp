/*
 * Stores a child's dated periods (groups, meals, contracts) with their overlaps resolved, and
 * tells whether a child is already recorded. savePeriodChecked reads the overlaps and asks the
 * user, then opens the transaction with ChildSaveLock, reads them again and resolves them only if
 * unchanged, before the caller's own write. periodAction picks the resolution from four dates; the
 * same value later selects the texts and the change made. periodTable names the table and columns
 * for both reading and resolving. A failed read of the overlaps is kept apart from an empty result
 * and stops the save.
 */
#include "children/childsave.h"

#include "children/childbos.h"
#include "children/vertrag.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/storefailure.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/namekey.h"

namespace kita {

namespace {
// A class in server mode stores on the server only where the program runs on one.
bool onServer(const xbo &bo)
{
    return bo.cmode.trimmed().toLower() == u"o" && appContext().serverMode();
}

// A save that cannot begin or lock the child: the store's own text goes to the log, the user
// learns what it means for the save (a lock another holds the connection told already).
void tellSaveRefused(const Connection *c)
{
    tellStoreFailure(c, QStringLiteral("Der Datensatz kann zur Zeit nicht gespeichert werden."));
}

// Picks the connection for the save's transaction: the server's for a class stored there,
// otherwise that of the session in the object's own data environment. Without an open session the
// result is null, ChildSaveLock then makes no transaction and its ok() is false.
Connection *connectionOf(const xbo &bo)
{
    if (onServer(bo))
        return serverConnection();
    Session *s = bo.dataEnv().session;
    return s && s->isOpen() ? &s->connection() : nullptr;
}
} // namespace

ReadOutcome readChildRows(const QString &dataId, const QString &from, const QString &fields,
                          const QString &where, const Params &params, const QString &order, QueryResult &rows)
{
    return readDataRows(dataId, from, fields, where, params, order, rows);
}

std::optional<bool> childNamedBorn(const QString &name, const QString &vorname, const QDate &geb)
{
    // Without a birth date nothing is looked up, and the answer is a plain no, not nullopt.
    if (!geb.isValid())
        return false;
    // The candidates by birth date; their names are compared here by the key.
    QueryResult born;
    const ReadOutcome read =
        readChildRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name, k.vorname"),
                      QStringLiteral("k.gebdatum = ?"), {geb}, QString(), born);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    // Name and first name must both match, so a twin with another first name is no hit.
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    for (const auto &row : born.rows)
        if (importNameKey(row.at(0).toString()) == nameKey && importNameKey(row.at(1).toString()) == firstKey)
            return true;
    return false;
}

// A constructor returns nothing, so the caller must ask ok() before it writes.
ChildSaveLock::ChildSaveLock(const xbo &bo, qint64 kindnr)
{
    Connection *c = connectionOf(bo);
    if (c)
        m_t.emplace(*c, Connection::TransactionMode::Immediate);
    if (!ok()) {
        tellSaveRefused(c);
        return;
    }
    // Locally the immediate transaction already keeps every other writer out.
    if (!onServer(bo) || kindnr <= 0)
        return;
    // The row is selected only for its lock. On mssql the lock comes from table hints: UPDLOCK
    // makes a second save's select wait until this transaction ends, ROWLOCK asks for the single
    // row.
    const bool mssql = c->dialect() == u"mssql";
    const QString sql =
        mssql ? QStringLiteral("SELECT kindnr FROM kind WITH (UPDLOCK, ROWLOCK) WHERE kindnr = ?")
              : QStringLiteral("SELECT kindnr FROM kind WHERE kindnr = ? FOR UPDATE");
    QueryResult r;
    if (!c->query(sql, {kindnr}, r)) {
        tellSaveRefused(c);
        // Given up here, so that ok() no longer finds an active transaction and the caller stops.
        rollback();
    }
}

// Two questions give the four results: does the existing period begin before the new one, and does
// the new one reach its end? For a new period of 1 March to 30 April, an existing 1 January to 31
// March gives V, 1 January to 31 December gives U, 15 March to 15 April gives L, and 1 April to 30
// June gives B. That the periods overlap at all is taken for granted here.
PeriodAction periodAction(const QDate &b, const QDate &e, const QDate &ob, const QDate &oe)
{
    // The new period reaches over the end of the existing one.
    const bool reaches = !e.isValid() || (oe.isValid() && e >= oe);
    if (ob.isValid() && ob < b)
        return reaches ? PeriodAction::V : PeriodAction::U;
    // An open new end always reaches, so U and B arise only with a valid e. applyPeriodResolutions
    // relies on this when it computes the day after e.
    return reaches ? PeriodAction::L : PeriodAction::B;
}

QString periodWarning(PeriodKind kind, PeriodAction action)
{
    // Contracts need whole sentences of their own, because the German noun is masculine; the two
    // other kinds are feminine and differ only in the noun put in front.
    if (kind == PeriodKind::Vertrag) {
        switch (action) {
        case PeriodAction::V:
            return QStringLiteral(
                "Dieser Vertrag beginnt innerhalb des Zeitraums eines bestehenden Vertrags!");
        case PeriodAction::U:
            return QStringLiteral("Dieser Vertrag liegt innerhalb des Zeitraums eines anderen Vertrags!");
        case PeriodAction::L:
            return QStringLiteral("Diese Vertrag erstreckt sich über einen bereits bestehenden Vertrag!");
        case PeriodAction::B:
            return QStringLiteral("Diese Vertrag reicht in den Zeitraum einer bestehenden Vertrags!");
        }
        // Reached only by a value outside the enumeration, since the switch handles all four
        // actions.
        return QString();
    }
    const QString what = kind == PeriodKind::Gruppe ? QStringLiteral("Diese Gruppenzuordnung")
                                                    : QStringLiteral("Diese Essensbuchung");
    switch (action) {
    case PeriodAction::V:
        return what + QStringLiteral(" beginnt innerhalb des Zeitraums einer bestehenden Zuordnung!");
    case PeriodAction::U:
        return what + QStringLiteral(" liegt innerhalb einer bereits bestehenden Zuordnung!");
    case PeriodAction::L:
        return what + QStringLiteral(" erstreckt sich über eine bereits bestehende Zuordnung!");
    case PeriodAction::B:
        return what + QStringLiteral(" reicht in den Zeitraum einer bestehenden Zuordnung!");
    }
    return QString();
}

QString periodQuestion(PeriodKind kind, PeriodAction action)
{
    if (kind == PeriodKind::Vertrag) {
        switch (action) {
        case PeriodAction::V:
            return QStringLiteral("Soll der bestehende Vertrag automatisch verkürzt werden?");
        case PeriodAction::U:
            return QStringLiteral("Soll der bestehende Vertrag automatisch unterbrochen werden?");
        case PeriodAction::L:
            return QStringLiteral("Soll der bestehende Vertrag automatisch gelöscht werden?");
        case PeriodAction::B:
            return QStringLiteral("Soll der Beginn des bestehenden Vertrag automatisch angepasst werden?");
        }
        return QString();
    }
    const QString what =
        kind == PeriodKind::Gruppe ? QStringLiteral("Gruppenzuordnung") : QStringLiteral("Essensbuchung");
    switch (action) {
    case PeriodAction::V:
        return QStringLiteral("Soll die bestehende ") + what +
               QStringLiteral(" automatisch verkürzt werden?");
    case PeriodAction::U:
        return QStringLiteral("Soll die bestehende ") + what +
               QStringLiteral(" automatisch unterbrochen werden?");
    case PeriodAction::L:
        return QStringLiteral("Soll die bestehende ") + what +
               QStringLiteral(" automatisch gelöscht werden?");
    case PeriodAction::B:
        return QStringLiteral("Soll der Beginn der bestehenden ") + what +
               QStringLiteral(" automatisch angepasst werden?");
    }
    return QString();
}

QString periodResolveText(PeriodKind kind, const PeriodConflict &c)
{
    QString period = DateToC(c.von);
    // An open end shows the begin alone.
    if (c.bis.isValid())
        period += QStringLiteral(" - ") + DateToC(c.bis);
    return periodWarning(kind, c.action) + QStringLiteral("\n\n") + period + u' ' + c.name +
           QStringLiteral("\n\n") + periodQuestion(kind, c.action);
}

namespace {
// Where the periods of a kind are stored.
struct PeriodTable
{
    const char *dataId, *from, *fields, *von, *bis;
};
// The select lists share one order (key, begin, end, name), because storedPeriodConflicts reads
// the columns by position. The begin and end names carry no alias, as applyPeriodResolutions uses
// them as field names of a record; the query puts the p in front itself.
PeriodTable periodTable(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Gruppe:
        return {"gk", "%d\\gruki p join %d\\gruppe g on g.grunr = p.grunr", "p.gknr, p.gkvon, p.gkbis, g.bez",
                "gkvon", "gkbis"};
    case PeriodKind::Essen:
        // The left join keeps a booking whose meal type has no row, since it still occupies its
        // dates.
        return {"es", "%d\\essenbuc p left join %d\\essenart a on a.eanr = p.eanr",
                "p.esnr, p.esvon, p.esbis, a.bez", "esvon", "esbis"};
    case PeriodKind::Vertrag:
        break;
    }
    return {"vg", "%d\\vertrag p", "p.vgnr, p.vertragvon, p.vertragbis, p.bez", "vertragvon", "vertragbis"};
}
} // namespace

std::optional<QList<PeriodConflict>> storedPeriodConflicts(PeriodKind kind, qint64 kindnr, qint64 key,
                                                           const QDate &b, const QDate &e)
{
    QList<PeriodConflict> out;
    // A period without a begin cannot be compared. The list is empty, not nullopt, so
    // savePeriodChecked goes on to the write.
    if (!b.isValid())
        return out;
    const PeriodTable t = periodTable(kind);
    const QString von = QStringLiteral("p.") + QString::fromLatin1(t.von);
    const QString bis = QStringLiteral("p.") + QString::fromLatin1(t.bis);
    // An empty date is stored as the empty date value, compared as a value.
    const Value none{QDate()};
    // Both ends count as occupied days: with b on 1 August, a period ending on 31 July is no
    // conflict, one ending on 1 August is.
    QString where = QStringLiteral("p.kindnr = ? AND (") + bis + QStringLiteral(" >= ? OR ") + bis +
                    QStringLiteral(" = ?)");
    // The values must follow the order of the question marks. The upper bound is added only if the
    // new period has an end, since an open one also overlaps whatever begins later.
    Params params{kindnr, b, none};
    if (e.isValid()) {
        where += QStringLiteral(" AND ") + von + QStringLiteral(" != ? AND ") + von + QStringLiteral(" <= ?");
        params << none << e;
    }
    if (kind == PeriodKind::Gruppe)
        where += QStringLiteral(" AND g.typ = '1'");
    QueryResult rows;
    const ReadOutcome read = readChildRows(QString::fromLatin1(t.dataId), QString::fromLatin1(t.from),
                                           QString::fromLatin1(t.fields), where, params, von, rows);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    for (int i = 0; i < rows.size(); ++i) {
        PeriodConflict c;
        c.key = rows.rows.at(i).at(0).toInt();
        // Without this the edited record would conflict with its own stored dates.
        if (c.key == key)
            continue;
        c.von = rows.rows.at(i).at(1).toDate();
        c.bis = rows.rows.at(i).at(2).toDate();
        c.name = rows.rows.at(i).at(3).toString().trimmed();
        c.action = periodAction(b, e, c.von, c.bis);
        out << c;
    }
    return out;
}

QList<PeriodConflict> askPeriodConflicts(PeriodKind kind, const QList<PeriodConflict> &conflicts,
                                         int *refused)
{
    QList<PeriodConflict> accepted;
    int no = 0;
    // A refusal does not end the questions, and the accepted conflicts keep their order.
    for (const PeriodConflict &c : conflicts) {
        if (MsgYesNo(periodResolveText(kind, c)))
            accepted << c;
        else
            ++no;
    }
    if (refused)
        *refused = no;
    return accepted;
}

// Compares position by position, as both lists are read with the same ordering. The name is left
// out, because a renamed group changes nothing about the dates the user agreed to.
bool samePeriodConflicts(const QList<PeriodConflict> &a, const QList<PeriodConflict> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const PeriodConflict &x = a.at(i);
        const PeriodConflict &y = b.at(i);
        if (x.key != y.key || x.von != y.von || x.bis != y.bis || x.action != y.action)
            return false;
    }
    return true;
}

int resolvePeriodConflicts(PeriodKind kind, const QDate &b, const QDate &e,
                           const QList<PeriodConflict> &conflicts)
{
    int refused = 0;
    const QList<PeriodConflict> accepted = askPeriodConflicts(kind, conflicts, &refused);
    // Of three conflicts, one declined and one accepted but not stored give 2.
    return refused + applyPeriodResolutions(kind, b, e, accepted);
}

PeriodSave savePeriodChecked(const xbo &bo, PeriodKind kind, qint64 kindnr, qint64 key, const QDate &b,
                             const QDate &e, bool check, const std::function<bool()> &write)
{
    // Another workstation would have to change the child's periods again and again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Both lists are new in each round, so an answer from an earlier round is not applied to
        // periods stored since.
        QList<PeriodConflict> asked;
        QList<PeriodConflict> accepted;
        if (check) {
            const std::optional<QList<PeriodConflict>> stored =
                storedPeriodConflicts(kind, kindnr, key, b, e);
            if (!stored)
                return PeriodSave::Failed;
            asked = *stored;
            int refused = 0;
            accepted = askPeriodConflicts(kind, asked, &refused);
            // A declined resolution refuses the save before anything is written.
            if (refused > 0)
                return PeriodSave::Unresolved;
        }
        // Declared inside the loop, so the transaction ends with the round and the next questions
        // are again asked with none open.
        ChildSaveLock lock(bo, kindnr);
        if (!lock.ok())
            return PeriodSave::Failed;
        if (check) {
            // The first reading was made without the lock and may have aged while the user was
            // answering; this one holds until the commit.
            const std::optional<QList<PeriodConflict>> now = storedPeriodConflicts(kind, kindnr, key, b, e);
            if (!now) {
                lock.rollback();
                return PeriodSave::Failed;
            }
            if (!samePeriodConflicts(*now, asked)) {
                // Stored meanwhile by another workstation: the answers were about other periods.
                lock.rollback();
                continue;
            }
        }
        // The resolutions run inside the transaction, so one that fails takes the earlier ones
        // back with it.
        if (check && applyPeriodResolutions(kind, b, e, accepted) > 0) {
            lock.rollback();
            return PeriodSave::Unresolved;
        }
        // The commit follows only a write that returned true. If either fails, the resolved
        // periods are restored too; otherwise an old period would stay shortened for a new one
        // that was not stored.
        if (!write() || !lock.commit()) {
            lock.rollback();
            return PeriodSave::Failed;
        }
        return PeriodSave::Saved;
    }
    MsgErr(QStringLiteral("Der Datensatz kann zur Zeit nicht gespeichert werden."));
    return PeriodSave::Failed;
}

int applyPeriodResolutions(PeriodKind kind, const QDate &b, const QDate &e,
                           const QList<PeriodConflict> &accepted)
{
    int open = 0;
    const PeriodTable t = periodTable(kind);
    const QString vonField = QString::fromLatin1(t.von);
    const QString bisField = QString::fromLatin1(t.bis);
    std::unique_ptr<xbo> other;
    if (kind == PeriodKind::Gruppe)
        other = std::make_unique<bogruki>();
    else if (kind == PeriodKind::Essen)
        other = std::make_unique<boessenbuc>();
    else
        other = std::make_unique<bovertrag>();
    for (const PeriodConflict &c : accepted) {
        if (c.action == PeriodAction::L) {
            if (!other->delete_(Value(c.key)))
                ++open;
            continue;
        }
        // A period that cannot be read any more needs no resolution.
        if (!other->read(Value(c.key), true))
            continue;
        // Copied before any change, because U still needs the old end and the other fields after
        // ds has been altered and new_ has been called.
        const Record was = other->ds;
        // With a new period of 1 March to 30 April, B lets an existing 1 April to 30 June begin on
        // 1 May. V and U both end the existing period on the day before the new one, here the last
        // day of February.
        if (c.action == PeriodAction::B)
            other->ds.set(vonField, Value(e.addDays(1)));
        else
            other->ds.set(bisField, Value(b.addDays(-1)));
        if (!other->write()) {
            ++open;
            continue;
        }
        if (c.action != PeriodAction::U)
            continue;
        // The part after the new period goes on as a period of its own.
        if (!other->new_(was.value(QStringLiteral("kindnr")))) {
            ++open;
            continue;
        }
        // The new key is put aside because copyds brings in the old record; without setting it
        // again the copy would carry the key of the first part.
        const Value newKey = other->ds.value(other->ckeyfield);
        other->copyds(was);
        other->ds.set(other->ckeyfield, newKey);
        // An existing 1 January to 31 December 2023 interrupted by 1 March to 30 April keeps its
        // part up to 28 February, and this copy runs from 1 May to 31 December. An open old end
        // stays open.
        other->ds.set(vonField, Value(e.addDays(1)));
        other->ds.set(bisField, was.value(bisField));
        if (!other->write())
            ++open;
    }
    return open;
}

} // namespace kita
