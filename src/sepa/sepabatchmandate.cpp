/*
 * Finds who pays by direct debit for the agreements valid at a date and gives these payers
 * mandates. readbzdaten reads each agreement as one Row with three payer roles, getbzcursor turns
 * the roles that pay by debit into the sorted list curBZ, and createmandate walks that list, finds
 * or creates one mandate per group and enters its number in the agreements. getbzcursor therefore
 * has to come first, and createmandate empties curBZ at its end. getbvoffad and getbvofiban copy
 * matching rows of curBZ into curBVA. leftoutreasons only serves the message shown when no debit
 * payer is found.
 */
#include "sepa/sepabatchmandate.h"

#include "data/bofactory.h"
#include "data/odbc.h"
#include "data/translator.h"
#include "io/logfile.h"
#include "sepa/sepadb_p.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <algorithm>
#include <tuple>

namespace kita {

// One agreement with its child and its payers. The places in roles are fixed: 0 for bz, 1 for abz
// and 2 for wbz, the order in which readbzdaten fills them and getbzcursor names them B, A and W.
struct xsepabatchmandate::Row
{
    qint64 kindnr = 0, kindid = 0, bgnr = 0;
    QString kindname;
    struct Role
    {
        // An adrnr of 0 means that the role has no payer, an smnr of 0 that it has no mandate yet.
        qint64 adrnr = 0, smnr = 0, fadnr = 0;
        QString zahlart, iban, name;
    } roles[3];
};

// Builds a single query that joins the address table once per role. The list is empty without a
// connection, after a failed query and when nothing matches; the caller sees these three cases as
// the same.
QList<xsepabatchmandate::Row> xsepabatchmandate::readbzdaten(const QDate &dStichtag)
{
    QList<Row> out;
    // The children, agreements and payers are the server's while the program works on one.
    Connection *c = detail::sepaConnection(QStringLiteral("bbeleg"));
    if (!c)
        return out;
    const bool shared = isServerTable(QStringLiteral("adressen"));
    // The agreements of admitted children, valid at or after the date, with their payers.
    QueryResult r;
    const QString roles[] = {QStringLiteral("bz"), QStringLiteral("abz"), QStringLiteral("wbz")};
    QString fields = QStringLiteral("k.kindnr, k.kindid, k.name AS kname, k.vorname AS kvorname, b.bgnr");
    // Left joins keep an agreement whose role is empty or whose address is not found.
    // leftoutreasons needs such rows to name the children without a payer.
    QString joins;
    int n = 0;
    for (const QString &p : roles) {
        // The roles get the aliases a1, a2 and a3. For abz this yields b.abznr, b.abzsmnr,
        // b.abzzahlart and b.abzfadnr, with a2.fname as abzname and a2.iban as abziban, the names
        // by which the values are read back below.
        const QString a = QStringLiteral("a") + QString::number(++n);
        fields += QStringLiteral(", b.") + p + QStringLiteral("nr, b.") + p + QStringLiteral("smnr, b.") + p +
                  QStringLiteral("zahlart, b.") + p + QStringLiteral("fadnr, ") + a +
                  QStringLiteral(".fname AS ") + p + QStringLiteral("name, ") + a +
                  QStringLiteral(".iban AS ") + p + QStringLiteral("iban");
        // Keys repeat between the clients sharing a server's table: the payer is the client's.
        joins += QStringLiteral(" LEFT JOIN ") + tableRef(QStringLiteral("adressen")) + u' ' + a +
                 QStringLiteral(" ON ") + a + QStringLiteral(".adrnr = b.") + p + QStringLiteral("nr") +
                 (shared ? QStringLiteral(" AND ") + a + QStringLiteral(".mnr = b.mnr") : QString());
    }
    const qint64 mnr = currentDataEnv().clientNumber;
    // The placeholders stand in the order client, client, date, date, date, and the value list of
    // the query has to follow it. An end date that is null or below kFirstDate counts as
    // open-ended. A child who left before the date is still included if the agreement has an end
    // date on or after it.
    const QString sql =
        QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + tableRef(QStringLiteral("kind")) +
        QStringLiteral(" k JOIN ") + tableRef(QStringLiteral("bbeleg")) +
        QStringLiteral(" b ON b.kindnr = k.kindnr") + joins +
        QStringLiteral(" WHERE b.btyp = 'V' AND k.mnr = ? AND b.mnr = ? AND (b.gueltigbis IS NULL OR "
                       "b.gueltigbis < ") +
        detail::kFirstDate + QStringLiteral(" OR b.gueltigbis >= ?) AND k.status = '+' AND k.aufndat >= ") +
        detail::kFirstDate + QStringLiteral(" AND (k.austrdat IS NULL OR k.austrdat < ") +
        detail::kFirstDate +
        QStringLiteral(" OR k.austrdat >= ? OR b.gueltigbis >= ?) ORDER BY k.kindnr, b.gueltigvon DESC");
    if (!c->query(sql, {mnr, mnr, dStichtag, dStichtag, dStichtag}, r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        Row row;
        row.kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
        row.kindid = r.value(i, QStringLiteral("kindid")).toInt();
        row.bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
        const QString kn = r.value(i, QStringLiteral("kname")).toString().trimmed();
        const QString kv = r.value(i, QStringLiteral("kvorname")).toString().trimmed();
        row.kindname = kv.isEmpty() ? kn : kn + QStringLiteral(", ") + kv;
        for (int j = 0; j < 3; ++j) {
            const QString &p = roles[j];
            Row::Role &role = row.roles[j];
            role.adrnr = r.value(i, p + QStringLiteral("nr")).toInt();
            role.smnr = r.value(i, p + QStringLiteral("smnr")).toInt();
            role.fadnr = r.value(i, p + QStringLiteral("fadnr")).toInt();
            // Trimmed and raised to capitals, because the later tests compare with "L" exactly.
            role.zahlart = r.value(i, p + QStringLiteral("zahlart")).toString().trimmed().toUpper();
            role.iban = r.value(i, p + QStringLiteral("iban")).toString().trimmed();
            role.name = r.value(i, p + QStringLiteral("name")).toString().trimmed();
        }
        out << row;
    }
    return out;
}

namespace {

// At most a few names, then how many more.
QString nameList(const QStringList &names)
{
    // With 13 names the first ten are shown, followed by " und 3 weitere".
    constexpr int kShown = 10;
    QString out = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown)
        out += QStringLiteral(" und %1 weitere").arg(names.size() - kShown);
    return out;
}

} // namespace

// The children who are not admitted need a query of their own, since readbzdaten leaves them out;
// the other two groups are taken from rows. Each group begins with a blank line, so the caller can
// append the text directly to its message.
QString xsepabatchmandate::leftoutreasons(const QDate &dStichtag, const QList<Row> &rows)
{
    QStringList notAdmitted;
    if (Connection *c = detail::sepaConnection(QStringLiteral("bbeleg"))) {
        const qint64 mnr = currentDataEnv().clientNumber;
        QueryResult r;
        const QString sql =
            QStringLiteral("SELECT DISTINCT k.kindnr, k.name, k.vorname FROM ") +
            tableRef(QStringLiteral("kind")) + QStringLiteral(" k JOIN ") +
            tableRef(QStringLiteral("bbeleg")) +
            QStringLiteral(" b ON b.kindnr = k.kindnr WHERE b.btyp = 'V' AND k.mnr = ? AND b.mnr = ? AND "
                           "(b.gueltigbis IS NULL OR b.gueltigbis < ") +
            detail::kFirstDate +
            QStringLiteral(" OR b.gueltigbis >= ?) AND (k.status IS NULL OR k.status <> '+' OR "
                           "k.aufndat IS NULL OR k.aufndat < ") +
            detail::kFirstDate + QStringLiteral(") ORDER BY ") +
            listOrder(c->dialect(), QStringLiteral("k.name, k.vorname, k.kindnr"));
        // A failed query only drops this group from the message; the other two are still built.
        if (c->query(sql, {mnr, mnr, dStichtag}, r))
            for (int i = 0; i < r.size(); ++i) {
                const QString n = r.value(i, QStringLiteral("name")).toString().trimmed();
                const QString v = r.value(i, QStringLiteral("vorname")).toString().trimmed();
                notAdmitted << (v.isEmpty() ? n : n + QStringLiteral(", ") + v);
            }
    }
    QStringList otherwise, noPayer;
    for (const Row &row : rows) {
        // An agreement without any payer debits no one: its child is named, so that the
        // payer can be entered in the agreement.
        if (std::none_of(std::begin(row.roles), std::end(row.roles),
                         [](const Row::Role &role) { return role.adrnr > 0; }) &&
            !noPayer.contains(row.kindname))
            noPayer << row.kindname;
        for (const Row::Role &role : row.roles)
            if (role.adrnr > 0 && role.zahlart != u"L") {
                // A child with several agreements can yield the same text more than once, so an
                // entry is added only if it is new. A payer without a name appears as "?".
                const QString entry = (role.name.isEmpty() ? QStringLiteral("?") : role.name) +
                                      QStringLiteral(" (Kind: ") + row.kindname + u')';
                if (!otherwise.contains(entry))
                    otherwise << entry;
            }
    }
    QString out;
    if (!notAdmitted.isEmpty())
        out += QStringLiteral("\n\n") +
               QStringLiteral("Kinder mit Beitragsvereinbarung, aber ohne den Status '+ aufgenommen' und ein "
                              "Aufnahmedatum: ") +
               nameList(notAdmitted);
    if (!noPayer.isEmpty())
        out += QStringLiteral("\n\n") +
               QStringLiteral("Kinder, deren Beitragsvereinbarung keinen Beitragszahler hat: ") +
               nameList(noPayer);
    if (!otherwise.isEmpty())
        out +=
            QStringLiteral("\n\n") +
            QStringLiteral("Beitragszahler, deren Beitragsvereinbarung keine Zahlungsart Lastschrift hat: ") +
            nameList(otherwise);
    return out;
}

// Refills curBZ from the database; it is empty whenever the result is false.
bool xsepabatchmandate::getbzcursor(const QDate &dStichtag, bool lMsg, bool lAll)
{
    curBZ.clear();
    const QList<Row> rows = readbzdaten(dStichtag);
    // Mandates are not looked at here, so that the two messages can differ: either no one pays by
    // debit at all, or those who do have a mandate already.
    const bool anyDebit = std::any_of(rows.begin(), rows.end(), [](const Row &row) {
        return std::any_of(std::begin(row.roles), std::end(row.roles),
                           [](const Row::Role &role) { return role.adrnr > 0 && role.zahlart == u"L"; });
    });
    if (!anyDebit) {
        if (lMsg)
            MsgInfo(QStringLiteral("Es konnten keine Beitragszahler mit Zahlungsart Lastschrift zu dem "
                                   "Stichtag ermittelt werden.") +
                    leftoutreasons(dStichtag, rows));
        return false;
    }
    const QString types[] = {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("W")};
    for (const Row &row : rows)
        for (int j = 0; j < 3; ++j) {
            const Row::Role &role = row.roles[j];
            // A role becomes a row only if it has a payer who pays by debit. Without lAll, a role
            // that already carries a mandate number is left out as well. One agreement can thus
            // give up to three rows.
            if (role.adrnr <= 0 || role.zahlart != u"L" || (!lAll && role.smnr > 0))
                continue;
            Zahler z;
            z.adrnr = role.adrnr;
            z.kindnr = row.kindnr;
            z.kindid = row.kindid;
            z.bgnr = row.bgnr;
            z.smnr = role.smnr;
            z.bztyp = types[j];
            z.fadnr = role.fadnr;
            z.iban = role.iban;
            z.bzname = role.name;
            z.kindname = row.kindname;
            curBZ << z;
        }
    // createmandate opens a new group when the address, or with its option the child, differs from
    // the row before, so rows that belong together must be adjacent. The sort is stable, which
    // keeps the roles of one agreement in the order B, A, W.
    std::stable_sort(curBZ.begin(), curBZ.end(), [](const Zahler &a, const Zahler &b) {
        return std::tie(a.adrnr, a.kindnr, a.bgnr) < std::tie(b.adrnr, b.kindnr, b.bgnr);
    });
    if (curBZ.isEmpty()) {
        if (lMsg)
            MsgInfo(QStringLiteral(
                "Es konnten keine Beitragszahler ohne bestehendes Mandat zu dem Stichtag ermittelt werden."));
        return false;
    }
    return true;
}

// Copies the rows of curBZ with this number in fadnr to curBVA; an IBAN narrows the choice, an
// empty one does not. curBVA is emptied first, so no earlier selection remains when the number is
// refused. curBZ must have been filled by getbzcursor before.
bool xsepabatchmandate::getbvoffad(qint64 nFadNr, const QString &cIBAN)
{
    curBVA.clear();
    if (nFadNr <= 0)
        return false;
    for (const Zahler &z : std::as_const(curBZ))
        if (z.fadnr == nFadNr && (cIBAN.trimmed().isEmpty() || z.iban.trimmed() == cIBAN.trimmed()))
            curBVA << z;
    return !curBVA.isEmpty();
}

bool xsepabatchmandate::getbvofiban(const QString &cIBAN)
{
    curBVA.clear();
    // An empty IBAN is refused, because it would match every payer whose address has none.
    if (cIBAN.trimmed().isEmpty())
        return false;
    for (const Zahler &z : std::as_const(curBZ))
        if (z.iban.trimmed() == cIBAN.trimmed())
            curBVA << z;
    return !curBVA.isEmpty();
}

int xsepabatchmandate::createmandate(const QDate &dGueltigAb)
{
    xsepamandat service;
    service.dmandategueltigab = dGueltigAb;
    auto beleg = BoFactory::catalogueBo(QStringLiteral("bg"));
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    const QString tmp = appContext().folder(u't');
    log.starthtml(QDir(tmp.isEmpty() ? QDir::tempPath() : tmp).filePath(QStringLiteral("creamand.htm")),
                  QStringLiteral("Protokoll zur automatischen Erzeugung der SEPA-Lastschriftmandate:"));
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Mandate automatisch erstellen"), QString());
    // Decides whether a mandate covers all children of a payer or just one of them.
    const bool perChild = opt::sepamandatjekind.value().toBool();
    int created = 0;
    nfehler = 0;
    // The rows of curBZ have address numbers above zero, so -1 makes the first row open a group.
    qint64 groupAdr = -1, groupKind = -1, mandate = 0, lastBeleg = 0;
    for (const Zahler &z : std::as_const(curBZ)) {
        // If address 7 pays for children 1 and 2, there is one group and one mandate for both with
        // the option off. With it on, a second group starts at child 2.
        if (z.adrnr != groupAdr || (perChild && z.kindnr != groupKind)) {
            groupAdr = z.adrnr;
            groupKind = z.kindnr;
            lastBeleg = 0;
            // A mandate that is found is used again and not counted as created. With the option
            // off, the child passed is that of the group's first row.
            mandate = service.getmandatofadress(z.adrnr, z.kindnr);
            if (mandate == 0) {
                mandate = service.createmandat(z.adrnr, z.kindnr, false, false);
                if (mandate > 0) {
                    ++created;
                    p.statusText(QString::number(created) + QStringLiteral(" Mandate angelegt"));
                } else {
                    // Counted once per group and not per agreement. As mandate has no positive
                    // number then, the remaining rows of the group are passed over, and the log
                    // names the child and payer of the first one.
                    ++nfehler;
                    log.add((service.geterror() + QStringLiteral(" [Kind: ") + z.kindname +
                             QStringLiteral(", BZ: ") + z.bzname + u']')
                                .toHtmlEscaped() +
                            QStringLiteral("<br />"));
                }
            }
        }
        // Nothing is entered without a positive mandate number. The agreement is read before its
        // column is set, so that the write concerns this record and not the one handled before.
        if (mandate > 0 && z.bgnr != lastBeleg && beleg && beleg->read(z.bgnr)) {
            // These are the columns readbzdaten reads into smnr, so a role entered here is left
            // out by the next getbzcursor without lAll.
            const QString column = z.bztyp == u"W"   ? QStringLiteral("wbzsmnr")
                                   : z.bztyp == u"A" ? QStringLiteral("abzsmnr")
                                                     : QStringLiteral("bzsmnr");
            beleg->ds.set(column, mandate);
            if (beleg->write())
                lastBeleg = z.bgnr;
        }
    }
    // The rows still carry the mandate numbers from before the run, so the list is dropped. A
    // further call creates nothing until getbzcursor has filled it again.
    curBZ.clear();
    p.statusClose();
    if (nfehler > 0)
        log.add(QStringLiteral("<br />") + QString::number(nfehler) + QStringLiteral(" Mandat") +
                (nfehler == 1 ? QStringLiteral(" konnte") : QStringLiteral("e konnten")) +
                QStringLiteral(" nicht angelegt werden.<br />"));
    log.add(QStringLiteral("<b>") + QString::number(created) + QStringLiteral(" SEPA-Lastschriftmandat") +
            (created == 1 ? QString() : QStringLiteral("e")) + QStringLiteral(" angelegt.</b><br />"));
    cprotokoll = log.getlogfilename();
    log.closelogandview();
    return created;
}

} // namespace kita
