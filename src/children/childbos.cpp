/*
 * Gives the child screens their record objects: each constructor here hands its table, key and
 * data id to preset, and the methods add the checks and derived values around reading and saving.
 * Queries go through readChildRows, whose outcome Failed is kept apart from None throughout, so
 * that an unreadable table never passes for an empty one. The rules work on two copies of the
 * record: ds holds the current values, dso those read before, and adressabgleich compares the two.
 * The beforesavedataset overrides fill in values the record must have when it is stored. Reference
 * texts for children and addresses share helpers that walk the catalogue.
 */
#include "children/childbos.h"

#include "children/childsave.h"
#include "children/vertrag.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QSet>

namespace kita {

namespace {
// The common properties of the child screens' objects.
void preset(xbo &bo, const char *table, const char *key, const char *dsid, const char *name,
            const char *foreign = nullptr)
{
    // A foreign field names the link to the child, so the parent's data id is then "ki". Without
    // one both foreign entries stay empty, and a class with another parent has to set them itself
    // after this call, as bogrultg does.
    bo.define({.table = table,
               .key = key,
               .dsid = dsid,
               .name = name,
               .path = "%d\\",
               .mode = "o",
               .autokeymode = "Md",
               .appendonsave = true,
               .bufferoriginal = true,
               .logdatachange = true,
               .foreignkey = foreign ? foreign : "",
               .foreigndsid = foreign ? "ki" : ""});
}

QString trimmed(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}
} // namespace

// ---------------------------------------------------------------- child

bokind::bokind()
{
    preset(*this, "kind", "kindnr", "ki", "Kind");
}

std::optional<qint64> bokind::nextkindid()
{
    // The id is the highest stored one plus one, so gaps are not filled: with ids 3, 4 and 9 the
    // next is 10. Only a successful read without rows starts at 1; a failed read leaves the switch
    // and ends in nullopt.
    QueryResult r;
    switch (readChildRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                          QStringLiteral("max(k.kindid) AS m"), QString(), {}, QString(), r)) {
    case ReadOutcome::Rows:
        return r.rows.at(0).at(0).toInt() + 1;
    case ReadOutcome::None:
        return 1;
    case ReadOutcome::Failed:
        break;
    }
    return std::nullopt;
}

bool bokind::beforesavedataset()
{
    // All four conditions must hold before an id is given: the caller asked for it, the record is
    // new, no id is entered and ids are not typed by hand. A new child with kindid 57 keeps 57;
    // with kindid 0 and 118 as the highest stored id it gets 119.
    if (lgivekindid && lnew && ds.value(QStringLiteral("kindid")).toInt() == 0 && !opt::kindidmanuell()) {
        // Children that cannot be read (told) give no id: it may be another child's.
        const std::optional<qint64> id = nextkindid();
        // False refuses the save, so no child is stored under a guessed id.
        if (!id)
            return false;
        ds.set(QStringLiteral("kindid"), Value(*id));
    }
    return true;
}

std::optional<bool> bokind::isuniquekindid(const Value &id, qint64 kindnr, bool alt)
{
    QueryResult r;
    // The child's own row is left out by kindnr, otherwise a stored child would collide with
    // itself whenever it is saved again.
    const QString where = alt ? QStringLiteral("trim(k.altid) = ? AND k.kindnr <> ?")
                              : QStringLiteral("k.kindid = ? AND k.kindnr <> ?");
    // The type of the value has to follow the field: altid is compared as text trimmed on both
    // sides, so " A7 " equals "A7", while kindid is compared as a number.
    const Value v = alt ? Value(id.toString().trimmed()) : Value(id.toInt());
    const ReadOutcome read = readChildRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                           QStringLiteral("k.kindnr"), where, {v, kindnr}, QString(), r);
    // The failed read is sorted out before the comparison below, which would otherwise turn it
    // into false and report the id as taken.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    return read == ReadOutcome::None;
}

std::optional<QDate> bokind::getdateoffirstbuchung(qint64 kindnr)
{
    QueryResult r;
    // The rows come sorted by begin, so the first one is the earliest. Bookings with an empty
    // begin are left out by the condition, since one of them in front would hide the real first
    // date.
    const ReadOutcome read =
        readChildRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.belvon"),
                      QStringLiteral("b.kindnr = ? AND b.belvon != ?"), {kindnr, Value(QDate())},
                      QStringLiteral("b.belvon"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    // An empty date inside the optional means the child has no dated booking; callers must tell it
    // from nullopt, which means that nothing is known.
    if (read == ReadOutcome::None)
        return QDate();
    return r.rows.at(0).at(0).toDate();
}

bool bokind::isineinrichtung(const QDate &from, const QDate &to) const
{
    const QDate aufn = ds.value(QStringLiteral("aufndat")).toDate();
    const QDate austr = ds.value(QStringLiteral("austrdat")).toDate();
    // Both ends count: for 1 to 30 April a child admitted on 30 April is in, and so is one that
    // left on 1 April. Without an admission date the answer is false; without a leaving date the
    // stay is open-ended.
    return aufn.isValid() && aufn <= to && (!austr.isValid() || austr >= from);
}

bool bokind::adressabgleich()
{
    // The order of these names must match columns 1 to 3 of the query below, because the
    // comparison with the guardians goes by position; column 0 is the address number.
    const QStringList fields = {QStringLiteral("strasse"), QStringLiteral("plz"), QStringLiteral("wohnort")};
    bool changed = false;
    for (const QString &f : fields)
        changed = changed || ds.value(f).toString().trimmed() != dso.value(f).toString().trimmed();
    // A record without a former street has no old address that guardians could share, so there is
    // nothing to ask.
    if (!changed || trimmed(dso, "strasse").isEmpty())
        return true;
    QueryResult r;
    const ReadOutcome read = readChildRows(
        QStringLiteral("eb"), QStringLiteral("%d\\erzber e join %d\\adressen a on a.adrnr = e.adrnr"),
        QStringLiteral("a.adrnr, a.strasse, a.plz, a.wohnort, a.vorname, a.name"),
        QStringLiteral("e.kindnr = ?"), {ds.value(QStringLiteral("kindnr"))}, QStringLiteral("a.adrnr"), r);
    // Guardians that cannot be read (told) are not taken for none living there.
    if (read == ReadOutcome::Failed)
        return false;
    if (read == ReadOutcome::None)
        return true;
    QList<qint64> movers;
    QStringList names;
    for (int i = 0; i < r.size(); ++i) {
        // A guardian counts as living with the child only if street, postcode and town all equal
        // the child's former values in dso. Comparing with ds would look for people already at the
        // new address.
        bool same = true;
        for (int f = 0; f < fields.size(); ++f)
            same = same && r.rows.at(i).at(f + 1).toString().trimmed() ==
                               dso.value(fields.at(f)).toString().trimmed();
        // The same address can come back in several rows when it is linked to the child more than
        // once. The check keeps it to one name in the question and one write.
        if (same && !movers.contains(r.rows.at(i).at(0).toInt())) {
            movers << r.rows.at(i).at(0).toInt();
            names << cwc(r.rows.at(i).at(4).toString().trimmed(), r.rows.at(i).at(5).toString().trimmed());
        }
    }
    if (movers.isEmpty())
        return true;
    // Declining is no error: the guardians keep their address and the result is still true, so the
    // child's save goes on.
    if (!MsgYesNo(QStringLiteral("Die Adresse des Kindes wurde geändert. Unter der bisherigen Adresse sind "
                                 "folgende Bezugspersonen gespeichert:\n\n") +
                  names.join(u'\n') + QStringLiteral("\n\nSoll deren Adresse ebenfalls geändert werden?")))
        return true;
    // The role cadrtype stays empty on this object, so the save step of boadresse sets no role
    // flag on the guardians' addresses.
    boadresse adr;
    for (qint64 nr : movers) {
        if (!adr.read(Value(nr), true))
            continue;
        for (const QString &f : fields)
            adr.ds.set(f, ds.value(f));
        // The country code moves along with the address but is not among the compared fields, so a
        // change of it alone does not lead to the question.
        adr.ds.set(QStringLiteral("lkz"), ds.value(QStringLiteral("lkz")));
        if (!adr.write())
            return false;
    }
    return true;
}

bool bokind::validateaustritt()
{
    const QDate austr = ds.value(QStringLiteral("austrdat")).toDate();
    // Without a leaving date nothing can begin too late, and the tables are not read at all.
    if (!austr.isValid())
        return true;
    const Value kindnr = ds.value(QStringLiteral("kindnr"));
    // Each table gets the alias p, so that the condition on p.kindnr in the loop fits all of them;
    // a further entry has to keep to that alias.
    const struct
    {
        const char *id, *from, *field, *what;
    } parts[] = {{"be", "%d\\belegung p", "p.belvon", "Betreuungsbuchungen"},
                 {"gk", "%d\\gruki p", "p.gkvon", "Gruppenzuordnungen"},
                 {"es", "%d\\essenbuc p", "p.esvon", "Essensbuchungen"}};
    QStringList later;
    for (const auto &p : parts) {
        QueryResult r;
        // The comparison is strict: with a leaving date of 31 July a booking from 31 July is
        // accepted, one from 1 August is reported.
        const QString field = QString::fromLatin1(p.field);
        const ReadOutcome read =
            readChildRows(QString::fromLatin1(p.id), QString::fromLatin1(p.from), field,
                          QStringLiteral("p.kindnr = ? AND ") + field + QStringLiteral(" > ?"),
                          {kindnr, austr}, QString(), r);
        // Periods that cannot be read (told) are no absence of later ones.
        if (read == ReadOutcome::Failed)
            return false;
        // One line per table is enough, however many rows were found. The loop goes on after a hit
        // so that the message names all the affected kinds of data at once.
        if (read == ReadOutcome::Rows)
            later << QStringLiteral("- ") + QString::fromLatin1(p.what);
    }
    if (later.isEmpty())
        return true;
    return MsgInfo(QStringLiteral("Folgende Angaben zum Kind beginnen erst nach dem Austrittsdatum (") +
                   DateToC(austr) + QStringLiteral("):\n\n") + later.join(u'\n') +
                   QStringLiteral("\n\nBitte korrigieren Sie das Austrittsdatum oder diese Angaben."));
}

bool bokind::isinweiterereinrichtung()
{
    const qint64 own = appContext().clientNumber();
    for (const char *f : {"wlwuneinr", "wlalteinr", "wlalt2einr", "wlvorleinr"}) {
        const qint64 nr = ds.value(QString::fromLatin1(f)).toInt();
        // Empty entries (0) and the own facility do not count. The first other facility decides,
        // because the question names none of them and asking again for the next would add nothing.
        if (nr > 0 && nr != own)
            return MsgYesNo(QStringLiteral("Das Kind ist noch für weitere Einrichtungen angemeldet.\n\n"
                                           "Wollen Sie das Kind trotzdem aufnehmen?"));
    }
    return true;
}

namespace {
// How many rows of each client table (other than the record's own) hold the key in the
// field, as "TABLE: count" lines by table name; nullopt at the first table that cannot be
// read (told by the reader), for the counts would say too little.
std::optional<QStringList> referenceCounts(const QString &field, qint64 key, const QString &ownTable)
{
    QStringList lines;
    const Catalogue &c = Catalogue::instance();
    QStringList ids = c.dataIds();
    // Sorting goes by data id, which fixes the order of the lines and also which id is used to
    // read a table that several ids share.
    ids.sort();
    QSet<QString> seen;
    for (const QString &id : std::as_const(ids)) {
        const DataIdDef *d = c.dataId(id);
        const TableDef *t = d ? c.table(d->table) : nullptr;
        // Only client tables that really have the field are queried, since the statement below
        // would fail on the others. The record's own table is skipped because its row is no
        // reference to it.
        if (!t || t->scope != TableScope::Client || t->name == ownTable || !t->field(field) ||
            seen.contains(t->name))
            continue;
        // Marking the table before reading keeps a second data id on it from listing the same rows
        // twice.
        seen.insert(t->name);
        QueryResult rows;
        const ReadOutcome read =
            readChildRows(id, d->pathMacro + t->name + QStringLiteral(" x"), QStringLiteral("x.") + field,
                          QStringLiteral("x.") + field + QStringLiteral(" = ?"), {key}, QString(), rows);
        if (read == ReadOutcome::Failed)
            return std::nullopt;
        // The number is that of the key rows fetched; tables without a match get no line, so an
        // empty list means no references.
        if (read == ReadOutcome::Rows)
            lines << t->name.toUpper() + QStringLiteral(": ") + QString::number(rows.size());
    }
    return lines;
}

// The link of a record to DORAZEDE in words, the subject ("Kind", "Person") first.
QString dorazedeStatus(const Record &ds, const QString &subject)
{
    // The link id decides first: klstatus "P" is looked at only when klguid is blank, so a linked
    // record is shown as linked whatever its status.
    if (trimmed(ds, "klguid").isEmpty())
        return subject + (trimmed(ds, "klstatus") == u"P"
                              ? QStringLiteral(" ist vom Abgleich mit DORAZEDE ausgenommen")
                              : QStringLiteral(" ist nicht mit DORAZEDE verknüpft"));
    return subject + QStringLiteral(" ist mit DORAZEDE verknüpft (") + trimmed(ds, "klguid") + u')';
}
} // namespace

QString bokind::showreferenzen(qint64 kindnr)
{
    const std::optional<QStringList> counted =
        referenceCounts(QStringLiteral("kindnr"), kindnr, QStringLiteral("kind"));
    // An empty text tells the caller that nothing was shown; a child without references still
    // gives a sentence.
    if (!counted)
        return QString();
    const QStringList &lines = *counted;
    const QString text =
        lines.isEmpty()
            ? QStringLiteral("Zum Kind sind keine weiteren Daten gespeichert.")
            : QStringLiteral("Zum Kind gespeicherte Daten (Tabelle: Anzahl):\n\n") + lines.join(u'\n');
    MsgInfo(text);
    return text;
}

QString bokind::getdorazedestatusinfo() const
{
    return dorazedeStatus(ds, QStringLiteral("Kind"));
}

// ---------------------------------------------------------------- guardians and addresses

boerzber::boerzber()
{
    preset(*this, "erzber", "idnr", "eb", "Bezugsperson", "kindnr");
}

boadresse::boadresse()
{
    preset(*this, "adressen", "adrnr", "ad", "Adresse");
}

QString boadresse::showreferenzen(qint64 adrnr, const QString &role)
{
    QStringList lines;
    // A guardian first: the children the person is linked to.
    if (role.trimmed().toUpper() == u"E") {
        QueryResult kids;
        const ReadOutcome read = readChildRows(
            QStringLiteral("eb"), QStringLiteral("%d\\erzber e JOIN %d\\kind k ON k.kindnr = e.kindnr"),
            QStringLiteral("k.vorname, k.name, e.bezzukind"), QStringLiteral("e.adrnr = ?"), {adrnr},
            QStringLiteral("k.name, k.vorname"), kids);
        if (read == ReadOutcome::Failed)
            return QString();
        // The names come sorted by surname, but each line shows the first name first; the relation
        // follows in brackets only when it is filled.
        if (read == ReadOutcome::Rows)
            for (const auto &r : kids.rows) {
                const QString bezug = r.value(2).toString().trimmed();
                lines << QStringLiteral("Bezugsperson von ") +
                             cwc(r.value(0).toString().trimmed(), r.value(1).toString().trimmed()) +
                             (bezug.isEmpty() ? QString() : QStringLiteral(" (") + bezug + u')');
            }
        // The blank line parts the children from the table counts and is added only when there are
        // children. Added in every case, it would keep the list from being empty and the text for
        // no data would never appear.
        if (!lines.isEmpty())
            lines << QString();
    }
    const std::optional<QStringList> counted =
        referenceCounts(QStringLiteral("adrnr"), adrnr, QStringLiteral("adressen"));
    if (!counted)
        return QString();
    lines << *counted;
    const QString text =
        lines.isEmpty()
            ? QStringLiteral("Zur Person sind keine weiteren Daten gespeichert.")
            : QStringLiteral("Zur Person gespeicherte Daten (Tabelle: Anzahl):\n\n") + lines.join(u'\n');
    MsgInfo(text);
    return text;
}

QString boadresse::getdorazedestatusinfo() const
{
    return dorazedeStatus(ds, QStringLiteral("Person"));
}

bool boadresse::beforesavedataset()
{
    static const struct
    {
        char type;
        const char *field;
    } roles[] = {{'E', "erzber"}, {'F', "fachdienst"}, {'B', "bzahler"}, {'M', "mitarb"},
                 {'Z', "arzt"},   {'G', "arbgeb"},     {'S', "sonstige"}};
    // The match is exact: "E" sets erzber, while "e" or an empty cadrtype sets nothing.
    for (const auto &r : roles)
        if (cadrtype == QChar::fromLatin1(r.type))
            ds.set(QString::fromLatin1(r.field), Value(true));
    // The full name that lists sort by and captions show: surname and first name, an
    // institution's name when the address has no person's name.
    QString full = cwc(ds.value(QStringLiteral("name")).toString().trimmed(),
                       ds.value(QStringLiteral("vorname")).toString().trimmed());
    if (full.isEmpty())
        full = ds.value(QStringLiteral("einrichtng")).toString().trimmed();
    // The name is cut to 50 characters, so a longer one is stored shortened. It is rebuilt at each
    // save, which overwrites a value put into fname by hand.
    ds.set(QStringLiteral("fname"), Value(full.left(50)));
    return xbo::beforesavedataset();
}

// ---------------------------------------------------------------- bookings and periods

bobelegung::bobelegung()
{
    preset(*this, "belegung", "idnr", "be", "Betreuungsbuchung", "kindnr");
}

ReadOutcome bobelegung::isbuchungwithsamebeginn()
{
    const QDate von = ds.value(QStringLiteral("belvon")).toDate();
    // Without a begin there is nothing to compare, so the table is not read.
    if (!von.isValid())
        return ReadOutcome::None;
    QueryResult r;
    // The kind of booking (art) must match as well: two bookings from 1 September with different
    // art do not clash. The condition on idnr keeps a stored booking from finding itself.
    return readChildRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                         QStringLiteral("b.kindnr = ? AND b.belvon = ? AND b.idnr <> ? AND b.art = ?"),
                         {ds.value(QStringLiteral("kindnr")), von, ds.value(QStringLiteral("idnr")).toInt(),
                          ds.value(QStringLiteral("art"))},
                         QString(), r);
}

bogruki::bogruki()
{
    preset(*this, "gruki", "gknr", "gk", "Gruppenzuordnung", "kindnr");
}

boessenbuc::boessenbuc()
{
    preset(*this, "essenbuc", "esnr", "es", "Essensbuchung", "kindnr");
}

bogrultg::bogrultg()
{
    preset(*this, "grultg", "idnr", "gl", "Gruppenleitung");
    // The parent of a group leadership is an address, not a child, so the link is set here instead
    // of through preset, which would enter "ki". It has to follow the preset call, which defines
    // both foreign entries as empty.
    cforeignkeyfield = QStringLiteral("adrnr");
    cforeigndsid = QStringLiteral("ad");
}

void installChildren()
{
    // Each class is registered under its own class name as text, so renaming a class means
    // changing the string and whoever asks the factory for it. A new business object of the child
    // screens needs its line here.
    BoFactory &f = boFactory();
    registerBo<bokind>(f, QStringLiteral("bokind"));
    registerBo<boerzber>(f, QStringLiteral("boerzber"));
    registerBo<boadresse>(f, QStringLiteral("boadresse"));
    registerBo<bobelegung>(f, QStringLiteral("bobelegung"));
    registerBo<bogruki>(f, QStringLiteral("bogruki"));
    registerBo<boessenbuc>(f, QStringLiteral("boessenbuc"));
    registerBo<bogrultg>(f, QStringLiteral("bogrultg"));
    registerBo<bovertrag>(f, QStringLiteral("bovertrag"));
}

} // namespace kita
