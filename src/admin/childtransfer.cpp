// Children with their guardians, bookings, group assignments and calendar years
// through the clipboard file "dk.txt".
#include "admin/clipboard.h"
#include "admin/clipboard_p.h"
#include "children/childbos.h"
#include "children/childsearch.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

// The exports, the import and the list of copied children all use this file name and root, so a
// change applies to all of them at once.
const QString kFile = QStringLiteral("dk.txt");
const QString kRoot = QStringLiteral("DATAKIND");

// The objects of the file's records, under the record names the file uses.
struct ChildObjects
{
    ChildObjects()
    {
        // pastechild chooses its branch by these record names; a name changed here has to change
        // there as well.
        eb.cname = QStringLiteral("ERZIEHUNGSBERECHTIGTER");
        be.cname = QStringLiteral("BELEGUNGSBUCHUNG");
    }
    bokind ki;
    boadresse ad;
    boerzber eb;
    bobelegung be;
    bogruki gk;
    // May be null when the catalogue provides no such object; calendar years are then neither
    // written nor pasted.
    std::unique_ptr<xbo> kj = clip::catalogueobject(QStringLiteral("kj"), QStringLiteral("KITAJAHR"));
};

QString gemeindeelements(qint64 gemnr)
{
    // The call also fills code, so it has to run before code is used. Name and code both travel
    // because pastechild looks the municipality up again from them and does not keep the copied
    // number.
    QString code;
    const QString name = clip::gemeindename(gemnr, &code);
    // The official code goes as stored: it is digits only.
    return clip::added(QStringLiteral("GEMEINDE"), fsXMLIntern(Value(name))) + u'\r' +
           clip::added(QStringLiteral("GEMEINDEKENNZEICHEN"), code);
}

// Each guardian link of the child: the address, then the link. False when the links cannot
// be read (told).
bool writeguardians(clip::Writer &w, ChildObjects &o, qint64 kindnr)
{
    // No value means that the links could not be read; an empty list means a child without
    // guardians, which is fine.
    const std::optional<QList<qint64>> links =
        clip::keys(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.idnr"),
                   QStringLiteral("e.kindnr = ?"), {Value(kindnr)}, QStringLiteral("e.idnr"));
    if (!links)
        return false;
    for (qint64 idnr : *links) {
        if (!o.eb.read(Value(idnr)))
            continue;
        const qint64 adrnr = o.eb.ds.value(QStringLiteral("adrnr")).toInt();
        // A link is copied together with its address or not at all: one without a readable address
        // is left out.
        if (adrnr <= 0 || !o.ad.read(Value(adrnr)))
            continue;
        // The address must come first: pastechild ties a guardian link to the address record
        // pasted just before it.
        w.record(o.ad.dstoxml());
        w.record(o.eb.dstoxml());
    }
    return true;
}

// The child with what it takes along; false when a part of it cannot be read (told): a
// child is never copied without its guardians, bookings, groups or years.
bool writechild(clip::Writer &w, ChildObjects &o, qint64 kindnr)
{
    // The child's record opens its set, and the records written after it belong to this child, so
    // it has to come first.
    w.record(o.ki.dstoxml(QString(), gemeindeelements(o.ki.ds.value(QStringLiteral("gemnr")).toInt())));
    if (!writeguardians(w, o, kindnr))
        return false;
    const std::optional<QList<qint64>> bookings =
        clip::keys(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                   QStringLiteral("b.kindnr = ?"), {Value(kindnr)}, QStringLiteral("b.belvon, b.idnr"));
    if (!bookings)
        return false;
    for (qint64 idnr : *bookings) {
        if (!o.be.read(Value(idnr)))
            continue;
        QString extra = gemeindeelements(o.be.ds.value(QStringLiteral("gemnr")).toInt());
        const QString school =
            clip::namebykey(QStringLiteral("su"), QStringLiteral("%d\\schule s"), QStringLiteral("s.bez"),
                            QStringLiteral("s.sunr"), o.be.ds.value(QStringLiteral("schule")).toInt());
        // A booking without a school gets no SCHULNAME element. The carriage return separates it
        // from the municipality elements already in extra.
        if (o.be.ds.value(QStringLiteral("schule")).toInt() > 0)
            extra += u'\r' + clip::added(QStringLiteral("SCHULNAME"), fsXMLIntern(Value(school)));
        w.record(o.be.dstoxml(QString(), extra));
    }
    const std::optional<QList<qint64>> groups =
        clip::keys(QStringLiteral("gk"), QStringLiteral("%d\\gruki g"), QStringLiteral("g.gknr"),
                   QStringLiteral("g.kindnr = ?"), {Value(kindnr)}, QStringLiteral("g.gkvon, g.gknr"));
    if (!groups)
        return false;
    for (qint64 gknr : *groups) {
        if (!o.gk.read(Value(gknr)))
            continue;
        // The group travels by name, because the paste searches by name and type and replaces the
        // copied group number with the one it finds.
        const QString group =
            clip::namebykey(QStringLiteral("gr"), QStringLiteral("%d\\gruppe r"), QStringLiteral("r.bez"),
                            QStringLiteral("r.grunr"), o.gk.ds.value(QStringLiteral("grunr")).toInt());
        w.record(o.gk.dstoxml(QString(), clip::added(QStringLiteral("GRUPPE"), fsXMLIntern(Value(group)))));
    }
    if (!o.kj)
        return true;
    // Years point to the child through refnr, not kindnr, and only those with art "B" are taken.
    const std::optional<QList<qint64>> years =
        clip::keys(QStringLiteral("kj"), QStringLiteral("%d\\kijas j"), QStringLiteral("j.idnr"),
                   QStringLiteral("j.art = ? AND j.refnr = ?"), {Value(QStringLiteral("B")), Value(kindnr)},
                   QStringLiteral("j.jahr, j.idnr"));
    if (!years)
        return false;
    for (qint64 idnr : *years)
        if (o.kj->read(Value(idnr)))
            w.record(o.kj->dstoxml());
    return true;
}

// The child of the set with everything the mode takes along, as one unit of the paste;
// its new number, 0 when it was not pasted (then nothing of it stays).
// A child the client has already (same names and birth date, from an earlier paste of the
// same copy) is not pasted again: -1, its line in present.
qint64 pastechild(ChildObjects &o, const clip::RecordSet &set, const QString &mode, const QDate &ab,
                  QStringList &present)
{
    bokind &ki = o.ki;
    if (!clip::setXML2ds(set.head, ki))
        return 0;
    // Runs before anything is changed or inserted. If the comparison cannot be made, the child is
    // not pasted, since it might be a duplicate.
    const std::optional<QList<qint64>> same = clip::samepersonkeys(
        QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"), ki.ds);
    if (!same)
        return clip::kPasteUnread;
    if (!same->isEmpty()) {
        present << clip::personline(ki.ds);
        return -1;
    }
    // A reference to the object's own record: each value set through k is what insertds writes
    // later.
    Record &k = ki.ds;
    // Empties a field; the letter gives the type of the empty value, such as 'D' for the dates,
    // and has to fit the field.
    const auto clear = [&k](const char *field, QChar type) {
        k.set(QString::fromLatin1(field), Value::emptyOf(type));
    };
    // With 'E' the child keeps its admission data. A valid ab that differs replaces the admission
    // date, and the old date goes in front of the note: admitted 01.08.2023 with ab 01.09.2024
    // puts "Ursprüngliche Aufnahme: 01.08.2023" above the existing text. An invalid or equal ab
    // changes neither field.
    if (clip::has(mode, 'E')) {
        const QDate admitted = k.value(QStringLiteral("aufndat")).toDate();
        if (ab.isValid() && ab != admitted) {
            const QString note = k.value(QStringLiteral("wlnotiz")).toString().trimmed();
            k.set(QStringLiteral("wlnotiz"),
                  Value(QStringLiteral("Ursprüngliche Aufnahme: ") +
                        (admitted.isValid() ? admitted.toString(QStringLiteral("dd.MM.yyyy")) : QString()) +
                        (note.isEmpty() ? QString() : QStringLiteral("\r\n") + note)));
            k.set(QStringLiteral("aufndat"), Value(ab));
        }
    } else {
        // Without 'E' these details of the earlier stay are dropped, and aufndat takes ab whatever
        // it was before.
        clear("merkmale", u'M');
        clear("symbol", u'C');
        clear("anmdat", u'D');
        clear("aufnvdat", u'D');
        clear("austrdat", u'D');
        clear("austrgrund", u'M');
        k.set(QStringLiteral("aufndat"), Value(ab));
    }
    // The copied kindid is replaced in both cases, by a new one with 'A' and by 0 without, so the
    // copy does not share the id of its original.
    if (clip::has(mode, 'A')) {
        // Children that cannot be read (told by the reader) give no id: it may be another
        // child's.
        const std::optional<qint64> id = ki.nextkindid();
        if (!id)
            return clip::kPasteUnread;
        k.set(QStringLiteral("status"), Value(QStringLiteral("+")));
        k.set(QStringLiteral("kindid"), Value(*id));
    } else {
        k.set(QStringLiteral("status"), Value(QStringLiteral("-")));
        k.set(QStringLiteral("kindid"), Value(qint64(0)));
    }
    clear("aktgruppen", u'M');
    // These references are not looked up again here, so the new child starts without them rather
    // than with copied numbers.
    for (const char *f : {"grunr", "hausarzt", "gekinr", "mbnr"})
        k.set(QString::fromLatin1(f), Value(qint64(0)));
    // Looked up before the insert, so that a failed lookup ends the paste while no row of this
    // child exists yet.
    const std::optional<qint64> gemnr =
        clip::getGemeindeWithKennzeichen(clip::addedname(set.head, QStringLiteral("GEMEINDE")),
                                         clip::addedname(set.head, QStringLiteral("GEMEINDEKENNZEICHEN")));
    if (!gemnr)
        return clip::kPasteUnread;
    k.set(QStringLiteral("gemnr"), Value(*gemnr));
    if (!ki.insertds())
        return 0;
    // The new number is known only after the insert. The guardian links, bookings, years and group
    // assignments below take it in place of the copied one.
    const qint64 kindnr = ki.getkey().toInt();
    changeLog().add(ki.getkeyid(), QStringLiteral("NEW"),
                    QStringLiteral("Kind aus Zwischenablage eingefügt!"));

    // The number of the address pasted last, 0 while there is none. It joins an address record to
    // the guardian link that follows it.
    qint64 adrnr = 0;
    for (const auto &[name, text] : set.records) {
        bool ok = true;
        if (name == u"ADRESSE") {
            // Reset first: if this address cannot be taken over, its link must not end up on the
            // address before it.
            adrnr = 0;
            if (!clip::setXML2ds(text, o.ad))
                continue;
            Record &a = o.ad.ds;
            // Categories, role flags and the employer reference are not carried over; the address
            // comes in merely as that of the child's guardian.
            a.set(QStringLiteral("kategorien"), Value(QString()));
            for (const char *f : {"arzt", "mitarb", "arbgeb"})
                a.set(QString::fromLatin1(f), Value(false));
            a.set(QStringLiteral("arbeitgeb"), Value(qint64(0)));
            // The link to an external address is kept only with 'F'; otherwise the new address
            // starts without one.
            if (!clip::has(mode, 'F')) {
                a.set(QStringLiteral("extadrnr"), Value::emptyOf(u'N'));
                a.set(QStringLiteral("extadrid"), Value(QString()));
                a.set(QStringLiteral("extadrpar"), Value(QString()));
            }
            if (!(ok = o.ad.insertds()))
                break;
            adrnr = o.ad.getkey().toInt();
            changeLog().add(o.ad.getkeyid(), QStringLiteral("NEW"),
                            QStringLiteral("Kind mit Bezugsperson aus Zwischenablage eingefügt!"));
        } else if (name == u"ERZIEHUNGSBERECHTIGTER") {
            // Passes over a link whose address was not pasted, since it would point to no address.
            if (adrnr <= 0 || !clip::setXML2ds(text, o.eb))
                continue;
            o.eb.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            o.eb.ds.set(QStringLiteral("kindnr"), Value(kindnr));
            ok = o.eb.insertds();
        } else if (name == u"BELEGUNGSBUCHUNG") {
            if (!clip::has(mode, 'B') || !clip::setXML2ds(text, o.be))
                continue;
            Record &b = o.be.ds;
            b.set(QStringLiteral("kindnr"), Value(kindnr));
            const std::optional<qint64> gemnr = clip::getGemeindeWithKennzeichen(
                clip::addedname(text, QStringLiteral("GEMEINDE")),
                clip::addedname(text, QStringLiteral("GEMEINDEKENNZEICHEN")));
            // The school is looked up only if the municipality lookup succeeded. One test on
            // school therefore covers both, and gemnr is certain to hold a value when it is used
            // below.
            const std::optional<qint64> school =
                gemnr ? clip::getSchuleNr(clip::addedname(text, QStringLiteral("SCHULNAME"))) : std::nullopt;
            if (!school)
                return clip::kPasteUnread;
            b.set(QStringLiteral("gemnr"), Value(*gemnr));
            b.set(QStringLiteral("schule"), Value(*school));
            b.set(QStringLiteral("mbnr"), Value(qint64(0)));
            // A booking that withinperiod turns down is skipped with ok still true, so it does not
            // cost the child its paste.
            if (clip::withinperiod(b, QStringLiteral("belvon"), QStringLiteral("belbis"), ab))
                ok = o.be.insertds();
        } else if (name == u"KITAJAHR") {
            if (!clip::has(mode, 'B') || !o.kj || !clip::setXML2ds(text, *o.kj))
                continue;
            o.kj->ds.set(QStringLiteral("refnr"), Value(kindnr));
            // Keeps the years from the one before ab onwards: with ab in 2024, the year 2023 is
            // pasted and 2022 is not. Without a valid ab all of them are taken.
            if (!ab.isValid() || o.kj->ds.value(QStringLiteral("jahr")).toInt() >= ab.year() - 1)
                ok = o.kj->insertds();
        } else if (name == u"GRUPPENZUORDNUNG") {
            if (!clip::has(mode, 'G') || !clip::setXML2ds(text, o.gk))
                continue;
            Record &g = o.gk.ds;
            // Two different failures: a lookup that cannot be made gives up the whole child, while
            // a group that does not exist here only drops this assignment.
            const std::optional<qint64> found = clip::getGruppe(
                clip::addedname(text, QStringLiteral("GRUPPE")), g.value(QStringLiteral("typ")).toString());
            if (!found)
                return clip::kPasteUnread;
            const qint64 grunr = *found;
            if (grunr <= 0)
                continue;
            g.set(QStringLiteral("kindnr"), Value(kindnr));
            g.set(QStringLiteral("grunr"), Value(grunr));
            if (clip::withinperiod(g, QStringLiteral("gkvon"), QStringLiteral("gkbis"), ab))
                ok = o.gk.insertds();
        }
        // Reached with ok false when a guardian link, booking, year or group assignment was
        // refused. Rows of this child are already inserted by then, so the result 0 relies on the
        // paste unit taking them back.
        if (!ok)
            return 0;
    }
    return kindnr;
}

} // namespace

// Copies the children of the cursor with everything writechild adds. The callback tells writekeys
// whether a child was not found, could not be read in full or was written. The objects in o are
// shared by all children and filled anew for each.
void exportxmlkinder(const QString &cursorName)
{
    ChildObjects o;
    const int n = clip::writekeys(
        clipboardfile(kFile), kRoot, childkeysofcursor(cursorName), [&o](clip::Writer &w, qint64 kindnr) {
            if (!o.ki.read(Value(kindnr)))
                return clip::KeyCopy::Missing;
            return writechild(w, o, kindnr) ? clip::KeyCopy::Written : clip::KeyCopy::Unread;
        });
    // A negative count gets no message here; it is neither a success nor an empty selection.
    if (n > 0)
        MsgInfo(QStringLiteral("Die Daten von ") + QString::number(n) +
                QStringLiteral(" Kindern wurden in die Ablage übernommen!"));
    else if (n == 0)
        MsgInfo(QStringLiteral("Es konnten keine Kinder ermittelt werden!"));
}

// A smaller copy than exportxmlkinder makes: the child and its guardians, without municipality
// elements, bookings, group assignments or years.
void kind2xml(qint64 kindnr)
{
    ChildObjects o;
    if (kindnr <= 0 || !o.ki.read(Value(kindnr))) {
        MsgInfo(QStringLiteral("Kind kann nicht ermittelt werden!"));
        return;
    }
    clip::Writer w;
    if (!w.create(clipboardfile(kFile), kRoot))
        return;
    w.record(o.ki.dstoxml());
    writeguardians(w, o, kindnr);
    if (w.finish(1))
        MsgInfo(QStringLiteral("Daten des Kindes '") +
                o.ki.ds.value(QStringLiteral("fname")).toString().trimmed() +
                QStringLiteral("' wurden in die Ablage gelegt!"));
}

// The letters in mode choose what is taken along: E the admission data, A a new kindid with status
// "+", F the external address link, B bookings and years, G group assignments. The date ab limits
// bookings, years and assignments and serves as the admission date. One ChildObjects serves all
// sets, so pastechild must fill an object from its record before using it.
qint64 importXmlKinder(const QString &mode, const QDate &ab)
{
    ChildObjects o;
    return clip::pastesets(clipboardfile(kFile), kRoot, QStringLiteral("KIND"), QStringLiteral("Kinder"),
                           QStringLiteral("kind"), [&](const clip::RecordSet &set, QStringList &present) {
                               return pastechild(o, set, mode, ab, present);
                           });
}

// Reads the lines for display without pasting anything; the first member tells a file that could
// not be opened from one without children.
ClipboardChildren clipboardchildren()
{
    const clip::ClipboardLines l = clip::recordlines(clipboardfile(kFile), kRoot, QStringLiteral("KIND"));
    return {l.opened, l.lines};
}

} // namespace kita
