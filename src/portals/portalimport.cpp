/*
 * Takes children from a portal's import data into the database, set by set. The fields of a set
 * are read into incoming records, then the stored child is sought by its link, by name or through
 * the matching dialog. nkindnr carries the result: above 0 a stored child, -1 a new one, -3 a
 * copy, 0 a set to leave, -2 a cancelled import. Writing is one database unit for each set, and
 * its protocol lines and counters are withdrawn when it fails. Stored children are compared field
 * by field and their differences listed in the protocol.
 */
#include "portals/portalimport.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/batchrun.h"
#include "io/importcounts.h"
#include "io/logfile.h"
#include "portals/portalbase.h"
#include "portals/portalcodes.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/namekey.h"
#include "util/strings.h"

#include <QRegularExpression>
#include <zlib.h>

namespace kita {

namespace {

// The matching dialog the forms install.
std::function<QString(boportalimport &)> &installedDialog()
{
    // One dialog for the whole program, created on first use, so that the order in which modules
    // are initialised does not matter.
    static std::function<QString(boportalimport &)> d;
    return d;
}

// An ini option of [Portal]: "1" on, "0" off, anything else leaves it.
void option(const IniProfile &ini, const SettingDef &row, bool &value)
{
    const QString v = IniRows(ini).text(row, QString()).trimmed();
    if (v == u"1")
        value = true;
    else if (v == u"0")
        value = false;
}

// Numbers and logical values count as empty only when null: 0 and false are values and are taken
// over or compared like others.
bool isEmptyValue(const Value &v)
{
    if (v.isNull())
        return true;
    switch (v.type().unicode()) {
    case 'D':
        return !v.toDate().isValid();
    case 'T':
        return !v.toDateTime().isValid();
    case 'C':
    case 'M':
        return v.toString().trimmed().isEmpty();
    default:
        return false;
    }
}

// The count text of the summary: "ein Kind", "3 Kinder".
QString countText(int n)
{
    return n == 1 ? QStringLiteral("ein Kind") : QString::number(n) + QStringLiteral(" Kinder");
}

} // namespace

// An empty function takes the dialog away again; selectkind then treats similar children as no
// match.
void setPortalMatchingDialog(std::function<QString(boportalimport &)> dialog)
{
    installedDialog() = std::move(dialog);
}

// Without a portal given, the active one is used, so portal is set from the start; many methods
// below use it unchecked.
boportalimport::boportalimport(boportalbase *p) : portal(p ? p : &activePortal())
{
    readoptions();
    for (xbo *bo : std::initializer_list<xbo *>{&oKind, &oAdr, &oEB, &oBu})
        bo->init();
    // The incoming data get records of their own in the shape of the tables, so that oKind.ds
    // stays free for the stored child it is compared with.
    dskindext = oKind.createdsobject();
    dsadr1ext = oAdr.createdsobject();
    dsadr2ext = oAdr.createdsobject();
}

boportalimport::~boportalimport() = default;

void boportalimport::readoptions()
{
    // The group comes last and therefore wins: its "0" undoes a "1" of the system, while a blank
    // entry keeps the system's choice.
    for (IniScope scope : {IniScope::System, IniScope::Group}) {
        const IniProfile &ini = appContext().ini(scope);
        option(ini, portalSettingDefs().extlog, lextendedlog);
        option(ini, portalSettingDefs().importinbestand, limportinbestand);
        option(ini, portalSettingDefs().skipabgleich, lskipabgleich);
    }
}

QString boportalimport::portalName() const
{
    return portal ? portal->verfahren : QString();
}

// Already HTML: the name is escaped here, and logimportergebnis adds the ending as it is.
QString boportalimport::unchangedending() const
{
    return QStringLiteral(" ohne Änderung in ") + portalName().toHtmlEscaped();
}

void boportalimport::addlog(const QString &text)
{
    if (portal)
        portal->addlog(text);
}

// Returns escaped text for direct use in protocol lines; escaping it again would show the
// entities.
QString boportalimport::kindText(const Record &k)
{
    return cwc(k.value(QStringLiteral("vorname")).toString().trimmed(),
               k.value(QStringLiteral("name")).toString().trimmed())
        .toHtmlEscaped();
}

// ---------------------------------------------------------------- run

bool boportalimport::import()
{
    if (!getimportdata())
        return false;
    if (!openimportfile())
        return false;
    // The result is kept until the file is closed, so a reading without success closes it too.
    const bool ok = readinframe();
    closeimportfile();
    return ok;
}

// A null result means that the run could not start; why then holds the reason as plain text, which
// the caller has to escape.
std::unique_ptr<BatchRun> boportalimport::startrun(QString &why) const
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Import aus ") + portalName();
    setup.table = QStringLiteral("kind");
    auto run = std::make_unique<BatchRun>(std::move(setup));
    if (!run->start()) {
        why = run->error();
        run.reset();
    }
    return run;
}

bool boportalimport::readinframe()
{
    // Every set is a run of the frame of its own (see writeimportset), not the whole
    // reading: the matching dialog waits for the user between the sets, and an open run
    // would keep the key counters and the new rows locked for every other workstation
    // meanwhile. A reading cut off leaves whole sets, which the next reading finds.
    return readimportdata();
}

void boportalimport::resetcounters()
{
    nimportcount = nnewcount = nconnectedcount = nupdcount = ndiffcount = nidentcount = nunchangedcount =
        nskippedcount = nreadsets = ntakensets = 0;
}

bool boportalimport::readcountedset(const QString &raw)
{
    // Cleared before each set, because readimportset only ever raises it. A set passed over by
    // skipimportset is then missing from nreadsets and so does not look like a refused child in
    // the summary.
    m_lefttraceless = false;
    const bool ok = readimportset(raw);
    if (!m_lefttraceless)
        ++nreadsets;
    return ok;
}

bool boportalimport::readimportdata()
{
    resetcounters();
    QString raw;
    // lcancel is tested before the next set is fetched, so a cancel in the dialog ends the reading
    // there. nimportcount also includes sets that the user left, since these are no failure; the
    // children actually stored are in ntakensets.
    while (!lcancel && nextimportset(raw))
        if (readcountedset(raw))
            ++nimportcount;
    logimportergebnis();
    return nimportcount > 0;
}

QString boportalimport::messagevorgang() const
{
    return cstatus.trimmed().isEmpty() ? QStringLiteral("NEW") : cstatus.trimmed();
}

bool boportalimport::readimportset(const QString &raw)
{
    // The checksum is built from the raw set before any field is read; processfound compares it
    // with that of the last import.
    cimporthash = gethash(hashtext(raw));
    // The records and fields are reused for each set. What is not emptied here would pass to the
    // next child whose set lacks the field.
    oKind.emptyds(dskindext);
    oAdr.emptyds(dsadr1ext);
    oAdr.emptyds(dsadr2ext);
    cextid.clear();
    cportalid.clear();
    cstatus.clear();
    cstatusbez.clear();
    cgruppe.clear();
    lalleinerz = false;
    m_codesunread = false;
    getkinddaten();
    getbezugspersonendaten();
    // Decided after the fields are read, so that the decision can rest on them.
    if (skipimportset()) {
        m_lefttraceless = true;
        return false;
    }
    if (codesunread())
        return false;
    // The search with its dialog runs before the set's unit begins: a set the user leaves
    // or cancels at writes nothing.
    m_searchunread = false;
    const bool found = searchkind();
    if (searchunread())
        return false;
    // A refused new child is handled, not failed: it is counted as skipped, and nothing is
    // written.
    if (!found && nkindnr == -1 && refusenewkind()) {
        ++nskippedcount;
        return true;
    }
    // What remains here is 0 or -2: the user left the set or cancelled, or the stored child could
    // not be read. No unit is begun.
    if (!found && nkindnr != -1 && nkindnr != -3) {
        leaveimportset();
        return true;
    }
    // nunchangedcount is handed over because processfound raises it and writeimportset restores by
    // itself only the five counters it lists.
    return writeimportset(
        [this, found](PortalSetUnit &unit) {
            return found ? processfound(unit) : nkindnr == -3 ? addcopykind(unit) : addnewkind(unit);
        },
        {&nunchangedcount});
}

// Gives the flag back unchanged, so that a caller can report and decide in one step. It writes
// straight to the protocol, as no unit holds the lines yet.
bool boportalimport::unreadtold(bool unread, const QString &what)
{
    if (unread)
        portal->addlogline(QStringLiteral("Kind ") + kindText(dskindext) +
                               QStringLiteral(" konnte nicht gespeichert werden: die ") + what +
                               QStringLiteral(" konnten nicht gelesen werden. Von diesem Kind wurde nichts "
                                              "gespeichert."),
                           Value(3));
    return unread;
}

bool boportalimport::searchunread()
{
    return unreadtold(m_searchunread, QStringLiteral("vorhandenen Kinder"));
}

// An empty code means either that none fits or that the table could not be read. The second case
// is told apart only by the marks set in nationalitiesunread, which the caller must heed before it
// writes.
QString boportalimport::nationality(const QString &text)
{
    std::optional<QString> code;
    {
        // Told with the child in the protocol.
        ReadFailuresToldByCaller told;
        code = getstaat(text);
    }
    if (!code) {
        nationalitiesunread();
        return QString();
    }
    return *code;
}

void boportalimport::nationalitiesunread()
{
    // Two marks for two moments. writeimportset clears m_failed when it starts, so a failure met
    // while the fields are read would be lost there; m_codesunread keeps it until readimportset
    // checks it before the search. Inside a unit it is failset that takes the set back.
    m_codesunread = true;
    failset(QStringLiteral("die Staatsangehörigkeiten konnten nicht gelesen werden"));
}

namespace {

// The guard lives until the link has been read, so the reader's own message stays out and the
// caller reports the failure.
std::optional<QString> toldLink(boportalbase &portal, std::optional<QString> (boportalbase::*get)(qint64),
                                qint64 kindnr)
{
    // Told with the child in the protocol.
    ReadFailuresToldByCaller told;
    return (portal.*get)(kindnr);
}

} // namespace

// For use within the set's unit: an unread link makes the unit fail. An empty text is no failure
// but means that the child has no such link.
std::optional<QString> boportalimport::setlink(LinkText get, qint64 kindnr)
{
    const std::optional<QString> text = toldLink(*portal, get, kindnr);
    if (!text)
        failset(QStringLiteral("die Verknüpfungen konnten nicht gelesen werden"));
    return text;
}

// For use during the search, when no unit exists yet: the failure is noted in m_searchunread, and
// readimportset then leaves the set.
std::optional<QString> boportalimport::searchlink(LinkText get, qint64 kindnr)
{
    const std::optional<QString> text = toldLink(*portal, get, kindnr);
    if (!text)
        m_searchunread = true;
    return text;
}

bool boportalimport::codesunread()
{
    return unreadtold(m_codesunread, QStringLiteral("Staatsangehörigkeiten"));
}

// Runs write as one unit of a run of its own and commits it. Success needs three things: write
// returns true, no step has called failset, and the commit goes through. Otherwise the held
// protocol lines are dropped, the counters return to their former values and one line names the
// child and the reason.
bool boportalimport::writeimportset(const std::function<bool(PortalSetUnit &unit)> &write,
                                    const QList<int *> &morecounters)
{
    QString why;
    const std::unique_ptr<BatchRun> run = startrun(why);
    if (!run) {
        portal->addlogline(QStringLiteral("Kind ") + kindText(dskindext) +
                               QStringLiteral(" konnte nicht gespeichert werden: ") + why.toHtmlEscaped() +
                               QStringLiteral(". Von diesem Kind wurde nichts gespeichert."),
                           Value(3));
        return false;
    }
    // Cleared for each set, or one failed child would make all later ones fail.
    m_failed = false;
    m_failure.clear();
    QList<int *> counters{&nnewcount, &nconnectedcount, &nupdcount, &ndiffcount, &nidentcount};
    counters << morecounters;
    // The counters rise during the writing, before it is known whether the unit holds. If
    // nnewcount goes from 4 to 5 and the commit fails, it is put back to 4.
    QList<int> before;
    for (const int *n : std::as_const(counters))
        before << *n;
    // The set's protocol lines wait for its unit: a rolled-back set must not read as
    // imported.
    portal->holdlog();
    bool ok = run->unit([&] {
        PortalSetUnit unit(*run);
        // m_failed is asked as well, because some steps, such as readbezugspersonen, return
        // nothing and report a failure through failset alone.
        return write(unit) && !m_failed;
    });
    if (ok && !run->commit()) {
        m_failure = run->error().toHtmlEscaped();
        ok = false;
    }
    if (!ok) {
        // The held lines must go first: added before this call, the failure line would be dropped
        // together with them.
        portal->releaselog(false);
        for (qsizetype i = 0; i < counters.size(); ++i)
            *counters.at(i) = before.at(i);
        portal->addlogline(QStringLiteral("Kind ") + kindText(dskindext) +
                               QStringLiteral(" konnte nicht gespeichert werden") +
                               (m_failure.isEmpty() ? QString() : QStringLiteral(": ") + m_failure) +
                               QStringLiteral(". Von diesem Kind wurde nichts gespeichert."),
                           Value(3));
        return false;
    }
    portal->releaselog(true);
    // Counted only after the commit, so the summary names children that are really stored.
    ++ntakensets;
    return true;
}

// Keeps the first reason, since later failures are often its consequences. The text is escaped
// here, so callers pass it plain; the result is false so that they can return it directly.
bool boportalimport::failset(const QString &what)
{
    if (!m_failed)
        m_failure = what.toHtmlEscaped();
    m_failed = true;
    return false;
}

void boportalimport::takeincomingfields()
{
    const BoTableDef *def = dskindext.tableDef();
    for (int i = 0; def && i < def->fieldCount(); ++i) {
        const QString f = def->field(i).name;
        // The key given by new_ must survive; the incoming record's key would overwrite it.
        if (f == oKind.ckeyfield)
            continue;
        const Value v = dskindext.at(i);
        // Empty incoming values are passed over, so that defaults set by new_ remain.
        if (!isEmptyValue(v) && oKind.ds.has(f))
            oKind.ds.set(f, v);
    }
}

// Has to come before the first field of each comparison: testfieldchange only raises lchange and
// only appends to diffrows, so leftovers of the previous child would count for this one.
void boportalimport::startkindcompare(bool checkonly, bool noprotocol)
{
    lupdatedata = !checkonly;
    llogchange = !noprotocol;
    lchange = false;
    diffrows.clear();
}

void boportalimport::comparekindfield(const QString &label, const char *field, const QString &kind)
{
    const QString f = QString::fromLatin1(field);
    Record &k = oKind.ds;
    // The result is written back in every case. With checkonly it is the stored value, though text
    // comes back trimmed; otherwise a differing field takes the portal's value.
    k.set(f, testfieldchange(label, k.value(f), dskindext.value(f), kind, oKind.getfieldtype(f)));
}

// An empty confession and "uk" are not compared, so neither can replace or contradict a stored
// one.
void boportalimport::comparekindconfession()
{
    const QString konfess = dskindext.value(QStringLiteral("konfess")).toString().trimmed();
    if (!konfess.isEmpty() && konfess != u"uk")
        comparekindfield(QStringLiteral("Konfession"), "konfess");
}

bool boportalimport::addnewkind(PortalSetUnit &unit)
{
    if (!oKind.new_())
        return false;
    takeincomingfields();
    // Set after the incoming fields, so a status among them cannot decide where the child is
    // placed.
    oKind.ds.set(QStringLiteral("status"),
                 Value(limportinbestand ? QStringLiteral("+") : QStringLiteral("-")));
    if (!oKind.write())
        return false;
    ++nnewcount;
    // Read back after the write; the link, the group and the guardians below all refer to this
    // number.
    nkindnr = oKind.ds.value(QStringLiteral("kindnr")).toInt();
    lkindidentified = true;
    const Record &k = oKind.ds;
    PortalSatz s{.ctyp = QStringLiteral("I"),
                 .cvorg = QStringLiteral("IMP"),
                 .nkindnr = nkindnr,
                 .cextid = cextid,
                 .dgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                 .nbunr = 0,
                 .cimpstat = cstatus,
                 .cimphash = cimporthash,
                 .ckindname = cwc(k.value(QStringLiteral("name")).toString().trimmed(),
                                  k.value(QStringLiteral("vorname")).toString().trimmed()),
                 .dportalgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                 .dvertragab = k.value(QStringLiteral("aufndat")).toDate(),
                 .dvertragbis = k.value(QStringLiteral("austrdat")).toDate()};
    // The link stores the checksum of this set, against which the next import recognises an
    // unchanged child.
    const qint64 ponr = portal->setportalsatz(s);
    if (ponr <= 0)
        return false;
    portal->setportalmessage(ponr, QStringLiteral("I"), messagevorgang(), nkindnr,
                             QStringLiteral("Kind unter 'Offene Kinder' neu angelegt."));
    // This paragraph stays open for the lines on group and guardians and is closed at the end. A
    // return in between leaves no open paragraph in the protocol, because the held lines of a
    // failed set are dropped.
    addlog(QStringLiteral("<p class=\"green\">Kind <b>") + kindText(k) +
           QStringLiteral("</b> wurde importiert."));
    // False comes only from a failed read or write. A group that does not exist is told in the
    // protocol, and the child is still created.
    if (!writegruppe(unit, nkindnr, cgruppe, k.value(QStringLiteral("aufndat")).toDate()))
        return false;
    readbezugspersonen(unit);
    readbuchungen(unit);
    addlog(QStringLiteral("</p>"));
    return true;
}

void boportalimport::readbezugspersonen(PortalSetUnit &unit)
{
    int index = 0;
    for (const Record *adr : {&dsadr1ext, &dsadr2ext}) {
        // Counted before the check for a name, so the second person keeps index 2 even when the
        // first is missing; isalleinerz is asked by this index.
        ++index;
        if (adr->value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        // The loop goes on after a failure, but failset has already condemned the whole set: no
        // child is stored with part of its guardians.
        if (!readbezugsperson(unit, *adr, index))
            failset(QStringLiteral("die Bezugsperson ") +
                    cwc(adr->value(QStringLiteral("vorname")).toString().trimmed(),
                        adr->value(QStringLiteral("name")).toString().trimmed()) +
                    QStringLiteral(" konnte nicht angelegt werden"));
    }
}

bool boportalimport::readbezugsperson(PortalSetUnit &, const Record &adr, int index)
{
    oAdr.cadrtype = QStringLiteral("E");
    if (!oAdr.new_())
        return false;
    const BoTableDef *def = adr.tableDef();
    for (int i = 0; def && i < def->fieldCount(); ++i) {
        const QString f = def->field(i).name;
        if (f != oAdr.ckeyfield && !isEmptyValue(adr.at(i)))
            oAdr.ds.set(f, adr.at(i));
    }
    // The address is written before the link, which needs its adrnr.
    if (!oAdr.write())
        return false;
    if (!oEB.new_(Value(nkindnr)))
        return false;
    // Four letters decide: "Frau Dr." gives FRAU and so "Mutter", "Herrn" gives HERR and so
    // "Vater", "Familie" gives FAMI and leaves the relation empty.
    const QString anrede = adr.value(QStringLiteral("anrede")).toString().trimmed().left(4).toUpper();
    const QString relation = anrede == u"FRAU"   ? QStringLiteral("Mutter")
                             : anrede == u"HERR" ? QStringLiteral("Vater")
                                                 : QString();
    oEB.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    oEB.ds.set(QStringLiteral("adrnr"), oAdr.ds.value(QStringLiteral("adrnr")));
    oEB.ds.set(QStringLiteral("erzber"), Value(true));
    oEB.ds.set(QStringLiteral("bezzukind"), Value(relation));
    if (isalleinerz(index))
        oEB.ds.set(QStringLiteral("alleinerz"), Value(true));
    if (!oEB.write())
        return false;
    addlog(QStringLiteral("<br>- Bezugsperson ") + kindText(adr) + QStringLiteral(" (") +
           relation.toHtmlEscaped() + QStringLiteral(") wurde angelegt."));
    return true;
}

bool boportalimport::processfound(PortalSetUnit &unit)
{
    // Must be read before setportalsatz below, which stores the checksum of the present set;
    // afterwards each child would look unchanged.
    const std::optional<QString> lasthash = setlink(&boportalbase::getlastimporthash, nkindnr);
    if (!lasthash)
        return false;
    const Record &k = oKind.ds;
    // The birth date and child id in the key fields come from the stored child, while the name,
    // the portal's birth date and the contract dates are those the portal delivered.
    PortalSatz s{.ctyp = QStringLiteral("I"),
                 .cvorg = QStringLiteral("IMP"),
                 .nkindnr = nkindnr,
                 .cextid = cextid,
                 .dgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                 .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                 .nbunr = 0,
                 .cimpstat = cstatus,
                 .cimphash = cimporthash,
                 .ckindname = cwc(dskindext.value(QStringLiteral("name")).toString().trimmed(),
                                  dskindext.value(QStringLiteral("vorname")).toString().trimmed()),
                 .dportalgebdatum = dskindext.value(QStringLiteral("gebdatum")).toDate(),
                 .dvertragab = dskindext.value(QStringLiteral("aufndat")).toDate(),
                 .dvertragbis = dskindext.value(QStringLiteral("austrdat")).toDate()};
    preparelink(s);
    // preparelink returns no result of its own here; a failure shows only in m_failed and has to
    // stop the set before the link is written.
    if (m_failed)
        return false;
    const qint64 ponr = portal->setportalsatz(s);
    if (ponr <= 0)
        return false;
    const QString both = QStringLiteral("Kind ") + kindText(dskindext) +
                         QStringLiteral(" ist in VelnarDIVA bereits mit Kind ") + kindText(k) +
                         QStringLiteral(" verbunden.");
    // The checksum of an empty text is empty, so without the first test two missing checksums
    // would pass for an unchanged child. The link above has been written anyway.
    if (!lasthash->isEmpty() && lasthash == cimporthash) {
        ++nunchangedcount;
        portal->addlogline(both + QStringLiteral(" (keine Änderung seit letztem Import)"), Value(2));
        return true;
    }
    // Not identified means that the child was found by name or in the dialog and not through a
    // link, so this import connects it for the first time.
    if (!lkindidentified) {
        ++nconnectedcount;
        lkindidentified = true;
        portal->setportalmessage(ponr, QStringLiteral("I"),
                                 cstatus.trimmed().isEmpty() ? cconnectedvorg : cstatus.trimmed(), nkindnr,
                                 QStringLiteral("Portalverknüpfung zu Kind angelegt."));
    }
    // Called on its own line and not within the condition below, where a difference in the fields
    // would keep it from running.
    const bool statuschanged = statuschange(unit);
    if (m_failed)
        return false;
    // Compares without changing a value but fills diffrows, which logdifferences shows afterwards.
    if (!changedkinddaten(true, false) && !statuschanged) {
        ++nidentcount;
        portal->addlogline(both + QStringLiteral(" (keine Differenzen)"), Value(2));
        return true;
    }
    // A child whose empty fields were filled counts in nupdcount and again in ndiffcount, so the
    // lines of the summary need not add up to the number of children.
    if (fillsemptyfields() && fillemptykindfields()) {
        if (!oKind.write())
            return false;
        ++nupdcount;
    }
    logdifferences(statuschanged);
    ++ndiffcount;
    return !m_failed;
}

bool boportalimport::fillemptykindfields()
{
    // Only empty fields of the stored child take the portal's values.
    bool filled = false;
    const auto fill = [&](const char *field, const Value &v) {
        const QString f = QString::fromLatin1(field);
        if (isEmptyValue(oKind.ds.value(f)) && !isEmptyValue(v)) {
            oKind.ds.set(f, v);
            filled = true;
        }
    };
    fill("austrdat", dskindext.value(QStringLiteral("austrdat")));
    fill("gebort", dskindext.value(QStringLiteral("gebort")));
    const QString sprache = dskindext.value(QStringLiteral("sprache")).toString().trimmed().toLower();
    // Languages are stored between semicolons: "Deutsch" becomes ";deutsch;". An empty one stays
    // empty, as ";;" would count as a value and be written.
    fill("sprache", sprache.isEmpty() ? Value(QString()) : Value(u';' + sprache + u';'));
    return filled;
}

void boportalimport::logdifferences(bool)
{
    addlog(QStringLiteral("<p>Differenzen bei Kind <b>") + kindText(dskindext) +
           QStringLiteral("</b> festgestellt.<br>"));
    logdifftable();
    addlog(QStringLiteral("</p>"));
}

void boportalimport::logdifftable()
{
    // A table without rows is never written.
    if (!portal->oLog || diffrows.isEmpty())
        return;
    // The columns follow the rows built by testfieldchange: label, stored value, incoming value.
    // Those rows hold plain text and are escaped on the way into the table.
    portal->oLog->opentable(3, QStringLiteral("Feld"), QStringLiteral("VelnarDIVA"),
                            portalName().toHtmlEscaped());
    for (const QStringList &row : diffrows)
        portal->oLog->addtablerow(row.value(0).toHtmlEscaped(), row.value(1).toHtmlEscaped(),
                                  row.value(2).toHtmlEscaped());
    portal->oLog->closetable();
}

// ---------------------------------------------------------------- matching

bool boportalimport::findkind(bool exactonly)
{
    // Starts as false and becomes true only when the child is found through its link; processfound
    // relies on that to tell a new connection from an old one.
    lkindidentified = false;
    std::optional<qint64> linked;
    {
        // Told with the child in the protocol, as the search by name.
        ReadFailuresToldByCaller told;
        linked = portal->getkindbyid(cportalid, cextid);
    }
    // An unread link must not lead on to the search by name or to a new child, which might then
    // exist twice. 0 makes the caller leave the set.
    if (!linked) {
        m_searchunread = true;
        nkindnr = 0;
        return false;
    }
    nkindnr = *linked;
    if (nkindnr > 0) {
        lkindidentified = true;
    } else if (exactonly) {
        // Without a link the child is taken as new at once, with neither a search by name nor a
        // dialog.
        nkindnr = -1;
    } else {
        nkindnr = getkindbynameplzgebdatum();
        // The user is asked only when a similar child exists; otherwise the child is new.
        if (nkindnr == 0 && !m_searchunread)
            nkindnr = issimilarkind() ? selectkind() : -1;
        // issimilarkind also returns false when its read failed, which the line above turns into
        // -1. This check takes it back, so that no child is created on an unread table.
        if (m_searchunread) {
            nkindnr = 0;
            return false;
        }
    }
    if (nkindnr > 0) {
        // A number alone is not enough: the later steps work on oKind.ds. If the child cannot be
        // read, the set is left.
        if (oKind.read(Value(nkindnr)))
            return true;
        nkindnr = 0;
        return false;
    }
    if (nkindnr == -2)
        lcancel = true;
    return false;
}

// Returns the one stored child that surely matches, or 0. Postal code and birth date are compared
// in the database, the names afterwards by their keys, and then the link and the dates of the stay
// can still rule the child out.
qint64 boportalimport::getkindbynameplzgebdatum()
{
    const QString name = dskindext.value(QStringLiteral("name")).toString().trimmed();
    const QString plz = dskindext.value(QStringLiteral("plz")).toString().trimmed();
    const QDate geb = dskindext.value(QStringLiteral("gebdatum")).toDate();
    if (name.isEmpty() || plz.isEmpty() || !geb.isValid())
        return 0;
    QueryResult r;
    // Told with the child in the protocol, not by a box for each set of the file.
    ReadFailuresToldByCaller told;
    const ReadOutcome read =
        readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                     QStringLiteral("k.kindnr, k.austrdat, k.name, k.vorname"),
                     QStringLiteral("trim(k.plz) = ? AND k.gebdatum = ?"), {Value(plz), Value(geb)},
                     QStringLiteral("k.aufndat DESC, k.kindnr DESC"), r);
    if (read == ReadOutcome::Failed)
        m_searchunread = true;
    if (read != ReadOutcome::Rows)
        return 0;
    // The names by their keys, the same on either store; only the newest candidate counts.
    const QString nameKey = importNameKey(name),
                  firstKey = importNameKey(dskindext.value(QStringLiteral("vorname")).toString());
    int at = 0;
    // The rows come with the latest admission first, so the first match is the newest. If it is
    // ruled out below, older matches are not tried.
    while (at < r.size() && (importNameKey(r.value(at, QStringLiteral("name")).toString()) != nameKey ||
                             importNameKey(r.value(at, QStringLiteral("vorname")).toString()) != firstKey))
        ++at;
    if (at == r.size())
        return 0;
    const qint64 k = r.value(at, QStringLiteral("kindnr")).toInt();
    const QDate austr = r.value(at, QStringLiteral("austrdat")).toDate();
    const QDate aufn = dskindext.value(QStringLiteral("aufndat")).toDate();
    // A linked child is another record's, unless neither has an id: then it is the child an
    // earlier sync made of this record, which has nothing else to be found again by.
    const std::optional<QString> portalid = searchlink(&boportalbase::getportalidofkind, k);
    // The second link text is read only when the first one exists. Otherwise portalid is passed
    // on, so an unread first text makes extid unread too, and an empty one leaves it empty.
    const std::optional<QString> extid =
        portalid && !portalid->isEmpty() ? searchlink(&boportalbase::getextidofkind, k) : portalid;
    // Unread, the child is not taken for this record's: it may be another's.
    if (!portalid || !extid)
        return 0;
    // If the stored child has a portal id, it is taken only when this record and the child's link
    // both lack an external id. With "55" on either side it counts as another record's child.
    if (!portalid->isEmpty() && !(cextid.trimmed().isEmpty() && extid->isEmpty()))
        return 0;
    // A stay that ended before the new admission is a former one: left on 31 July and admitted on
    // 1 September is not matched here. With a date missing on either side the check does not
    // apply.
    if (austr.isValid() && aufn.isValid() && austr < aufn)
        return 0;
    return k;
}

bool boportalimport::issimilarkind()
{
    // With this option the user is never asked, and a child without a sure match is taken as new.
    if (lskipabgleich)
        return false;
    const QString name = dskindext.value(QStringLiteral("name")).toString().trimmed();
    const QString vorname = dskindext.value(QStringLiteral("vorname")).toString().trimmed();
    const QDate geb = dskindext.value(QStringLiteral("gebdatum")).toDate();
    if (name.isEmpty() || vorname.isEmpty() || !geb.isValid())
        return false;
    const QString strasse = dskindext.value(QStringLiteral("strasse")).toString().trimmed();
    // A child of the birth date with one of the names or the street, or of the surname: the
    // names by their keys, the same on either store.
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    QueryResult r;
    // Not read, a similar child would be made again: the set is left, told in the protocol.
    ReadFailuresToldByCaller told;
    const ReadOutcome born = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                          QStringLiteral("k.name, k.vorname, k.strasse"),
                                          QStringLiteral("k.gebdatum = ?"), {Value(geb)}, QString(), r);
    if (born == ReadOutcome::Failed) {
        m_searchunread = true;
        return false;
    }
    for (const auto &row : r.rows)
        if (importNameKey(row.at(0).toString()) == nameKey ||
            importNameKey(row.at(1).toString()) == firstKey || row.at(2).toString().trimmed() == strasse)
            return true;
    // The keys are built in the program, not by the database, so the surnames of all children are
    // read and compared here. This finds a child whose birth date differs.
    const ReadOutcome named = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                           QStringLiteral("k.name"), QString(), {}, QString(), r);
    if (named == ReadOutcome::Failed) {
        m_searchunread = true;
        return false;
    }
    if (named != ReadOutcome::Rows)
        return false;
    for (const auto &row : r.rows)
        if (importNameKey(row.at(0).toString()) == nameKey)
            return true;
    return false;
}

qint64 boportalimport::selectkind()
{
    // A dialog set on this object goes before the one installed for the program.
    const auto &dialog = selectdialog ? selectdialog : installedDialog();
    if (!dialog)
        return -1;
    const QString answer = dialog(*this).trimmed();
    // The answer is a number as text: a child number, or one of the negative codes that findkind
    // and readimportset act on. An empty answer or one that is no number gives 0, and the set is
    // left.
    return answer.isEmpty() ? 0 : answer.toLongLong();
}

// ---------------------------------------------------------------- comparison

Value portalfieldcompare::testfieldchange(const QString &label, const Value &stored, const Value &incoming,
                                          const QString &kind, QChar type)
{
    // Without a given type the stored value decides how the two are compared.
    if (type.isNull())
        type = stored.type();
    bool differs = false;
    Value result;
    QString shownStored, shownIncoming;
    if (type == u'C') {
        // The comparison works on the copies a and b, which are brought to a common form. The
        // result is taken from the original values, so the common form is never stored.
        result = Value(stored.toString().trimmed());
        QString a = stored.toString(), b = incoming.toString();
        const QString k = kind.trimmed().toUpper();
        if (k == u"TEL") {
            // Only digits are compared: "12/34 5" and "12-345" both become "12345" and do not
            // differ.
            a.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            b.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        } else if (k == u"STR") {
            a = getStreetStd(a);
            b = getStreetStd(b);
        } else if (k == u"LKZ") {
            // "D" and a missing country mean the same here, so one against the other is no
            // difference.
            a = a.trimmed() == u"D" ? QString() : a.trimmed();
            b = b.trimmed() == u"D" ? QString() : b.trimmed();
        } else if (k == u"SPRACHE") {
            a = a.trimmed();
            if (a.startsWith(u';'))
                a.remove(0, 1);
            if (a.endsWith(u';'))
                a.chop(1);
            // The stored form is turned into the delivered one: ";deutsch;englisch;" becomes
            // "deutsch, englisch".
            a = a.replace(u';', QStringLiteral(", ")).toLower();
            b = b.trimmed().toLower();
        } else {
            a = a.trimmed();
            b = b.trimmed();
        }
        // A blank from the portal is no difference unless lincludeemptyvalues is set; otherwise a
        // field the portal leaves out could clear the stored one.
        differs = a != b && (lincludeemptyvalues || !b.isEmpty());
        if (differs && lupdatedata)
            result = Value(incoming.toString().trimmed());
        shownStored = transformfield(stored.toString(), label);
        shownIncoming = transformfield(incoming.toString(), label);
    } else {
        result = stored;
        bool equal;
        if (type == u'M')
            equal = stored.toString().startsWith(incoming.toString());
        else if (type == u'D')
            equal = stored.toDate() == incoming.toDate();
        else if (type == u'L')
            equal = stored.toBool() == incoming.toBool();
        else if (type == u'N' || type == u'I' || type == u'Y')
            equal = stored.toDouble() == incoming.toDouble();
        else
            equal = stored.toString() == incoming.toString();
        differs = !equal && (lincludeemptyvalues || !isEmptyValue(incoming));
        if (differs && lupdatedata)
            result = incoming;
        shownStored = typetostr(stored);
        shownIncoming = typetostr(incoming);
    }
    if (differs) {
        // Without a protocol the change is still noted in lchange; only the row for the table is
        // left out.
        if (llogchange)
            diffrows << QStringList{label, shownStored, shownIncoming};
        lchange = true;
    }
    return result;
}

// The order of the comparisons is the order of the rows in the protocol. Without checkonly the
// differing portal values are left in oKind.ds, and writing them is up to the caller.
bool boportalimport::changedkinddaten(bool checkonly, bool noprotocol)
{
    startkindcompare(checkonly, noprotocol);
    const auto cmp = [this](const QString &label, const char *field, const QString &kind = QString()) {
        comparekindfield(label, field, kind);
    };
    cmp(QStringLiteral("Name"), "name");
    cmp(QStringLiteral("Vorname"), "vorname");
    cmp(QStringLiteral("Geburtsdatum"), "gebdatum");
    // The result is dropped on purpose of the comparison alone: the group is no field of the
    // child's record, so a difference is shown but nothing is taken over.
    testfieldchange(QStringLiteral("Gruppe"), Value(getgruppeofkind()), Value(cgruppe), QString(), u'C');
    cmp(QStringLiteral("Strasse"), "strasse", QStringLiteral("STR"));
    cmp(QStringLiteral("LKZ"), "lkz", QStringLiteral("LKZ"));
    cmp(QStringLiteral("PLZ"), "plz");
    cmp(QStringLiteral("Wohnort"), "wohnort");
    cmp(QStringLiteral("Ortsteil"), "ortsteil");
    cmp(QStringLiteral("Telefon"), "telefon", QStringLiteral("TEL"));
    cmp(QStringLiteral("Geburtsort"), "gebort");
    cmp(QStringLiteral("Geschlecht"), "geschlecht");
    comparekindconfession();
    cmp(QStringLiteral("Staatsangehörigkeit"), "staatsang");
    cmp(QStringLiteral("2. Staatsang."), "doppstaat");
    cmp(QStringLiteral("Sprache"), "sprache", QStringLiteral("SPRACHE"));
    cmp(QStringLiteral("Notiz"), "wlnotiz");
    cmp(QStringLiteral("Anmeldedatum"), "anmdat");
    cmp(QStringLiteral("Aufnahmedatum"), "aufndat");
    cmp(QStringLiteral("Austrittsdatum"), "austrdat");
    cmp(QStringLiteral("Anzahl Geschwister"), "anzgeschw");
    return lchange;
}

bool boportalimport::writegruppe(PortalSetUnit &, qint64 kindnr, const QString &gruppe, const QDate &von)
{
    const QString name = gruppe.trimmed();
    if (name.isEmpty())
        return true;
    QueryResult r;
    // Not read, the group is not missing: the set is taken back and told with the child.
    ReadFailuresToldByCaller told;
    if (readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr, g.bez"),
                     QString(), {}, QStringLiteral("g.grunr"), r) == ReadOutcome::Failed)
        return failset(QStringLiteral("die Gruppen konnten nicht gelesen werden"));
    qint64 grunr = 0;
    // The names have to agree exactly apart from outer blanks. Of several groups with the same
    // name the one with the lowest number is taken, as the rows are ordered by it.
    for (int i = 0; i < r.size() && grunr <= 0; ++i)
        if (r.value(i, QStringLiteral("bez")).toString().trimmed() == name)
            grunr = r.value(i, QStringLiteral("grunr")).toInt();
    // A group that does not exist is no failure: the child is kept without one, and the protocol
    // says so.
    if (grunr <= 0) {
        addlog(QStringLiteral("<br>- Zuordnung zu Gruppe '") + name.toHtmlEscaped() +
               QStringLiteral("' konnte nicht angelegt werden (Gruppe nicht vorhanden!)."));
        return true;
    }
    bogruki gk;
    if (!gk.new_(Value(kindnr)))
        return failset(QStringLiteral("die Zuordnung zu Gruppe '") + name +
                       QStringLiteral("' konnte nicht angelegt werden"));
    gk.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    gk.ds.set(QStringLiteral("grunr"), Value(grunr));
    gk.ds.set(QStringLiteral("gkvon"), Value(von));
    // The type "1" is the one getgruppeofkind looks for; an assignment of another type would not
    // be found by the comparison.
    gk.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
    if (!gk.write())
        return failset(QStringLiteral("die Zuordnung zu Gruppe '") + name +
                       QStringLiteral("' konnte nicht angelegt werden"));
    return true;
}

QString boportalimport::getgruppeofkind()
{
    const QDate today = appContext().today();
    const QDate aufn = oKind.ds.value(QStringLiteral("aufndat")).toDate();
    const QDate austr = oKind.ds.value(QStringLiteral("austrdat")).toDate();
    // The day on which the group is looked up: today, the admission day if that is still to come,
    // or the leaving day if that has passed. A child admitted next month is thus compared by the
    // group it will start in.
    QDate ref = today;
    if (aufn.isValid() && aufn > today)
        ref = aufn;
    else if (austr.isValid() && austr < today)
        ref = austr;
    QueryResult r;
    // Only shown beside the incoming group: a failure, told by the reader, writes nothing.
    std::ignore = readDataRows(
        QStringLiteral("gk"), QStringLiteral("%d\\gruki x JOIN %d\\gruppe g ON g.grunr = x.grunr"),
        QStringLiteral("g.bez"),
        QStringLiteral("x.kindnr = ? AND x.typ = '1' AND (x.gkvon IS NULL OR x.gkvon = ? OR x.gkvon <= ?) "
                       "AND (x.gkbis IS NULL OR x.gkbis = ? OR x.gkbis >= ?)"),
        {Value(nkindnr), Value(QDate()), Value(ref), Value(QDate()), Value(ref)}, QString(), r);
    // A child without a group on that day gives an empty text.
    return r.first(Value(QString())).toString().trimmed();
}

// A CRC-32 over the UTF-8 bytes, as a decimal number. It serves to notice changes and does not
// identify a set: different texts can share a value. An empty text gives an empty result, which
// processfound treats as no checksum.
QString portalfieldcompare::gethash(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray bytes = text.toUtf8();
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
    return QString::number(quint32(crc));
}

bool boportalimport::finderzber(qint64 kindnr, const Record &adr, const Record &eb)
{
    // Reset first, so that a search without a result does not leave the numbers of the previous
    // person.
    nadrnr = nebnr = 0;
    const QString name = adr.value(QStringLiteral("name")).toString().trimmed();
    const QString vorname = adr.value(QStringLiteral("vorname")).toString().trimmed();
    const QDate geb = adr.value(QStringLiteral("gebdatum")).toDate();
    const QString rel = eb.value(QStringLiteral("bezzukind")).toString().trimmed();
    // With nothing to compare there can be no match, and the database is not asked.
    if (name.isEmpty() && vorname.isEmpty() && !geb.isValid() && rel.isEmpty())
        return false;
    QueryResult r;
    if (readDataRows(QStringLiteral("eb"),
                     QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                     QStringLiteral("e.idnr, a.adrnr, a.name, a.vorname, a.gebdatum, e.bezzukind"),
                     QStringLiteral("e.kindnr = ? AND e.erzber = ?"), {Value(kindnr), Value(true)},
                     QStringLiteral("e.lfdnr"), r) != ReadOutcome::Rows)
        return false;
    // One of the three tests is enough, and the first row in the order of lfdnr that meets it is
    // taken; a later row that agrees in more points is not weighed against it.
    for (int i = 0; i < r.size(); ++i) {
        const bool sameName = r.value(i, QStringLiteral("name")).toString().trimmed() == name &&
                              r.value(i, QStringLiteral("vorname")).toString().trimmed() == vorname;
        // The date must be valid, or two missing birth dates would count as the same.
        const bool sameBirth = geb.isValid() && r.value(i, QStringLiteral("gebdatum")).toDate() == geb;
        const bool sameRel =
            !rel.isEmpty() && r.value(i, QStringLiteral("bezzukind")).toString().trimmed() == rel;
        if (sameName || sameBirth || sameRel) {
            nadrnr = r.value(i, QStringLiteral("adrnr")).toInt();
            nebnr = r.value(i, QStringLiteral("idnr")).toInt();
            return true;
        }
    }
    return false;
}

// The counts overlap: one child can be connected, updated and listed with differences in a single
// import.
QList<std::pair<int, QString>> boportalimport::resultlines() const
{
    return {{nnewcount, QStringLiteral(" neu angelegt")},
            {nconnectedcount, QStringLiteral(" verbunden")},
            {nupdcount, QStringLiteral(" aktualisiert")},
            {ndiffcount, QStringLiteral(" mit Differenzen")},
            {nidentcount, QStringLiteral(" ohne Änderung")},
            {nunchangedcount, unchangedending()},
            {nskippedcount, QStringLiteral(" beim Import ignoriert")}};
}

void boportalimport::logimportergebnis()
{
    if (lcancel)
        addlog(QStringLiteral("<p class=\"red\"><b>Der Importvorgang wurde abgebrochen!</b></p>"));
    // The children taken, not the sets read: a refused child is no imported one.
    QString text = QStringLiteral("<p><b>");
    if (ntakensets == 0)
        text += QStringLiteral("Es konnten keine Kinder importiert werden!");
    else if (ntakensets == 1)
        text += QStringLiteral("Es wurde ein Kind importiert!");
    else
        text += QStringLiteral("Es wurden ") + QString::number(ntakensets) +
                QStringLiteral(" Kinder eingelesen!");
    // The third number is the rest: with 10 sets read and 7 taken it is 3, which covers refused,
    // left and failed sets. Only this line is escaped, since the endings added below may hold HTML
    // already.
    text +=
        QStringLiteral("</b><br>") +
        importCountsLine(ImportNoun::kinder(), nreadsets, ntakensets, nreadsets - ntakensets).toHtmlEscaped();
    for (const auto &[n, what] : resultlines())
        if (n > 0)
            text += QStringLiteral("<br>- ") + countText(n) + what;
    addlog(text + QStringLiteral("</p>"));
}

} // namespace kita
