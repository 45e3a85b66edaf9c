// Staff members with their employments, group leads and appointments through the
// clipboard file "dm.txt".
#include "admin/clipboard.h"
#include "admin/clipboard_p.h"
#include "children/childbos.h"
#include "children/childsearch.h"
#include "children/stafffunctions.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "staff/employment.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

const QString kFile = QStringLiteral("dm.txt");
const QString kRoot = QStringLiteral("DATAMAB");

// The objects of the file's records, under the record names the file uses.
struct StaffObjects
{
    StaffObjects()
    {
        ad.cname = QStringLiteral("ADRESSE");
        mi.cname = QStringLiteral("MITARBEITER");
        an.cname = QStringLiteral("ANSTELLUNG");
        gl.cname = QStringLiteral("GRUPPENLEITUNG");
    }
    boadresse ad;
    bomitarb mi;
    boanstell an;
    bogrultg gl;
    std::unique_ptr<xbo> te = clip::catalogueobject(QStringLiteral("te"), QStringLiteral("TERMIN"));
};

// The person with what it takes along; false when a part of it cannot be read (told): a
// person is never copied without the employments, group leads or appointments.
bool writeperson(clip::Writer &w, StaffObjects &o, qint64 adrnr)
{
    w.record(o.ad.dstoxml());
    if (o.mi.read(Value(adrnr)))
        w.record(o.mi.dstoxml());
    const std::optional<QList<qint64>> employments =
        clip::keys(QStringLiteral("an"), QStringLiteral("%d\\anstell s"), QStringLiteral("s.idnr"),
                   QStringLiteral("s.adrnr = ?"), {Value(adrnr)}, QStringLiteral("s.beginndat, s.idnr"));
    if (!employments)
        return false;
    for (qint64 nr : *employments)
        if (o.an.read(Value(nr)))
            w.record(o.an.dstoxml());
    const std::optional<QList<qint64>> leads =
        clip::keys(QStringLiteral("gl"), QStringLiteral("%d\\grultg g"), QStringLiteral("g.idnr"),
                   QStringLiteral("g.adrnr = ?"), {Value(adrnr)}, QStringLiteral("g.glvon, g.idnr"));
    if (!leads)
        return false;
    for (qint64 nr : *leads) {
        if (!o.gl.read(Value(nr)))
            continue;
        const QString group =
            clip::namebykey(QStringLiteral("gr"), QStringLiteral("%d\\gruppe r"), QStringLiteral("r.bez"),
                            QStringLiteral("r.grunr"), o.gl.ds.value(QStringLiteral("grunr")).toInt());
        w.record(o.gl.dstoxml(QString(), clip::added(QStringLiteral("GRUPPE"), fsXMLIntern(Value(group)))));
    }
    if (!o.te)
        return true;
    // Appointments from the current calendar year on.
    const QDate since(appContext().today().year(), 1, 1);
    const std::optional<QList<qint64>> appointments =
        clip::keys(QStringLiteral("te"), QStringLiteral("%d\\termin t"), QStringLiteral("t.termid"),
                   QStringLiteral("t.adrnr = ? AND t.beginndat >= ?"), {Value(adrnr), Value(since)},
                   QStringLiteral("t.beginndat, t.termid"));
    if (!appointments)
        return false;
    for (qint64 nr : *appointments)
        if (o.te->read(Value(nr)))
            w.record(o.te->dstoxml());
    return true;
}

// The appointments' cut-off rule: one without end date only when it starts on or after
// ab, one with an end date only when that is not before ab; an earlier start becomes ab.
bool appointmentwithin(Record &ds, const QDate &ab)
{
    if (!ab.isValid())
        return true;
    const QDate from = ds.value(QStringLiteral("beginndat")).toDate();
    const QDate to = ds.value(QStringLiteral("enddat")).toDate();
    if (to.isValid() ? to < ab : (!from.isValid() || from < ab))
        return false;
    if (!from.isValid() || from < ab)
        ds.set(QStringLiteral("beginndat"), Value(ab));
    return true;
}

// One person of the file with what follows the address up to the next one.
// The person of the set with everything the mode takes along, as one unit of the paste; the
// new address number, 0 when it was not pasted (then nothing of it stays).
// A staff member the client has already (an address of the same names and birth date with
// a staff record, from an earlier paste of the same copy) is not pasted again: -1, the
// person's line in present.
qint64 pasteperson(StaffObjects &o, const clip::RecordSet &set, const QString &mode, const QDate &ab,
                   QStringList &present)
{
    if (!clip::setXML2ds(set.head, o.ad))
        return 0;
    const std::optional<QList<qint64>> same = clip::samepersonkeys(
        QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"), o.ad.ds);
    if (!same)
        return clip::kPasteUnread;
    for (qint64 known : *same) {
        bomitarb staff;
        if (staff.read(Value(known))) {
            present << clip::personline(o.ad.ds);
            return -1;
        }
    }
    o.ad.ds.set(QStringLiteral("kategorien"), Value(QString()));
    o.ad.ds.set(QStringLiteral("arbeitgeb"), Value(qint64(0)));
    if (!o.ad.insertds())
        return 0;
    const qint64 adrnr = o.ad.getkey().toInt();
    changeLog().add(o.ad.getkeyid(), QStringLiteral("NEW"),
                    QStringLiteral("MitarbeiterIn aus Zwischenablage eingefügt!"));
    for (const auto &[name, text] : set.records) {
        bool ok = true;
        if (name == u"MITARBEITER") {
            if (!clip::setXML2ds(text, o.mi))
                continue;
            o.mi.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            // Ids that cannot be read give the person none twice: the paste stops.
            const std::optional<qint64> mabid = o.mi.getmabid();
            if (!mabid)
                return clip::kPasteUnread;
            o.mi.ds.set(QStringLiteral("mabid"), Value(*mabid));
            o.mi.ds.set(QStringLiteral("mbnr"), Value(qint64(0)));
            ok = o.mi.insertds();
        } else if (name == u"ANSTELLUNG") {
            if (!clip::has(mode, 'A') || !clip::setXML2ds(text, o.an))
                continue;
            for (const char *f : {"mbnr1", "mbnr2", "mbnr3"})
                o.an.ds.set(QString::fromLatin1(f), Value(qint64(0)));
            o.an.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            if (clip::withinperiod(o.an.ds, QStringLiteral("beginndat"), QStringLiteral("enddat"), ab))
                ok = o.an.insertds();
        } else if (name == u"GRUPPENLEITUNG") {
            if (!clip::has(mode, 'G') || !clip::setXML2ds(text, o.gl))
                continue;
            const std::optional<qint64> found =
                clip::getGruppe(clip::addedname(text, QStringLiteral("GRUPPE")), QString());
            if (!found)
                return clip::kPasteUnread;
            const qint64 grunr = *found;
            if (grunr <= 0)
                continue;
            o.gl.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            o.gl.ds.set(QStringLiteral("grunr"), Value(grunr));
            if (clip::withinperiod(o.gl.ds, QStringLiteral("glvon"), QStringLiteral("glbis"), ab))
                ok = o.gl.insertds();
        } else if (name == u"TERMIN") {
            if (!clip::has(mode, 'T') || !o.te || !clip::setXML2ds(text, *o.te))
                continue;
            o.te->ds.set(QStringLiteral("adrnr"), Value(adrnr));
            if (appointmentwithin(o.te->ds, ab))
                ok = o.te->insertds();
        }
        if (!ok)
            return 0;
    }
    return adrnr;
}

} // namespace

void exportxmlmitarb(const QString &cursorName)
{
    StaffObjects o;
    const int n = clip::writekeys(
        clipboardfile(kFile), kRoot, childkeysofcursor(cursorName), [&o](clip::Writer &w, qint64 adrnr) {
            if (!o.ad.read(Value(adrnr)))
                return clip::KeyCopy::Missing;
            return writeperson(w, o, adrnr) ? clip::KeyCopy::Written : clip::KeyCopy::Unread;
        });
    if (n > 0)
        MsgInfo(QStringLiteral("Die Daten von ") + QString::number(n) +
                QStringLiteral(" Mitarbeitern wurden in die Ablage übernommen!"));
    else if (n == 0)
        MsgInfo(QStringLiteral("Es konnten keine MitarbeiterInnen ermittelt werden!"));
}

qint64 importXmlMitarb(const QString &mode, const QDate &ab)
{
    StaffObjects o;
    return clip::pastesets(clipboardfile(kFile), kRoot, QStringLiteral("ADRESSE"),
                           QStringLiteral("MitarbeiterInnen"), QStringLiteral("adressen"),
                           [&](const clip::RecordSet &set, QStringList &present) {
                               return pasteperson(o, set, mode, ab, present);
                           });
}

ClipboardChildren clipboardstaff()
{
    const clip::ClipboardLines l = clip::recordlines(clipboardfile(kFile), kRoot, QStringLiteral("ADRESSE"));
    return {l.opened, l.lines};
}

} // namespace kita
