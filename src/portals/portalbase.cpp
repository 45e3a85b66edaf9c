/*
 * Maintains the links between children and an external portal: it creates and updates link rows,
 * generates portal ids, writes portal messages and finds children or link values again. Lookups
 * returning an optional keep "could not be read" (nullopt) apart from "no link" (0 or empty), and
 * callers must not merge the two. The register and transfer hooks do nothing in this base class
 * and are meant for derived portals. One portal object is active at a time: setportal chooses it
 * from the registered classes and activePortal hands it out, creating a plain one if needed.
 */
#include "portals/portalbase.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "data/tables.h"
#include "io/logfile.h"
#include "portals/portallink.h"
#include "portals/portalsettings.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QHash>
#include <QRandomGenerator>

namespace kita {

namespace {

// The link table through the data reader (the client filter added on a server).
ReadOutcome readLinks(const QString &fields, const QString &where, const Params &params, QueryResult &r,
                      const QString &order = QString())
{
    // Without an order the sequence of the rows is up to the store, so a caller taking the first
    // of several links cannot count on a particular one.
    return readDataRows(QStringLiteral("po"), QStringLiteral("%d\\portal p"), fields, where, params, order,
                        r);
}

// The child of the first link found, 0 for none, nullopt when the links cannot be read.
std::optional<qint64> linkedChild(const QString &where, const QString &id)
{
    QueryResult r;
    if (readLinks(QStringLiteral("p.kindnr"), where, {Value(id)}, r) == ReadOutcome::Failed)
        return std::nullopt;
    return r.first(Value(0)).toInt();
}

// Random digits drawn from 0..9999: padded on the left when shorter, cut when longer.
QString randomDigits(int count)
{
    const QString n = QString::number(QRandomGenerator::global()->bounded(10000));
    // With a count of 3, the number 42 becomes "042" and 1234 becomes "123". The digits are random
    // and can repeat, so they do not make an id unique by themselves.
    return n.rightJustified(count, u'0').left(count);
}

// An ini switch of the system ini that the group's ini may overrule.
bool systemThenGroup(const SettingDef &d)
{
    const AppContext &c = appContext();
    const bool sys = IniRows(c.ini(IniScope::System)).flag(d);
    // The system's value is passed as the default for the group's: with the system on, a group
    // that says nothing stays on and a group that says off is off.
    return IniRows(c.ini(IniScope::Group)).flag(d, sys);
}

QHash<QString, std::function<std::unique_ptr<boportalbase>()>> &portalClasses()
{
    static QHash<QString, std::function<std::unique_ptr<boportalbase>()>> classes;
    return classes;
}

std::unique_ptr<boportalbase> &activeSlot()
{
    // Owns the active portal. Replacing the content destroys the old object, so a reference
    // obtained from activePortal must not be kept across a call of setportal.
    static std::unique_ptr<boportalbase> portal;
    return portal;
}

} // namespace

QString clientEinrnummer()
{
    const qint64 mannr = appContext().clientNumber();
    // Without an active client there is no row to ask for, and the result is empty.
    if (mannr <= 0)
        return QString();
    return tselectValue(QStringLiteral("einrnummer"), QStringLiteral("%s\\sysman"),
                        QStringLiteral("mannr = ?"), Value(QString()), {Value(mannr)})
        .toString();
}

boportalbase::boportalbase()
{
    // The switches are read at construction; a later change in the ini files reaches this object
    // when readswitches is called again.
    readswitches();
    lcertvalidation = validatechilkatversion(QStringLiteral("9.5.0.69"));
}

boportalbase::~boportalbase() = default;

void boportalbase::readswitches()
{
    const AppContext &c = appContext();
    csubversion = opt::portalsubversion(c);
    // The debug switch comes from the group's ini alone, unlike the export and import switches
    // below, which start from the system's value.
    ldebug = portalOn(portalSettingDefs().debuglog, c.ini(IniScope::Group));
    const PortalSettingDefs &d = portalSettingDefs();
    lexport = systemThenGroup(d.portalexport);
    limport = systemThenGroup(d.portalimport);
    lexportonlybasedata = systemThenGroup(d.exportonlybasedata);
}

// ---------------------------------------------------------------- links

qint64 boportalbase::setportalsatz(const PortalSatz &s)
{
    // Cleared first, so that after a failure nponr does not still name the link of an earlier
    // child. The result is the link's number, or 0 when nothing was written.
    nponr = 0;
    if (s.nkindnr <= 0)
        return 0;
    boPortal po;
    const QDateTime now = appContext().now();
    const QDate today = appContext().today();
    // Writes a field only if the caller supplied a value; otherwise an existing link keeps what is
    // stored.
    auto optional = [&po](const char *field, const auto &v) {
        if (v)
            po.ds.set(QString::fromLatin1(field), Value(*v));
    };
    const ReadOutcome link = po.getportalsatzofkind(s.nkindnr);
    // Not known whether the child has a link: none is made beside the one it may have.
    if (link == ReadOutcome::Failed)
        return 0;
    if (link == ReadOutcome::Rows) {
        // An external id that was not supplied leaves the stored one alone, whereas a supplied
        // empty one clears it.
        if (s.cextid)
            po.ds.set(QStringLiteral("extid"), Value(s.cextid->trimmed()));
        const QString typ = po.ds.value(QStringLiteral("typ")).toString().trimmed();
        const QString oldvorg = po.ds.value(QStringLiteral("vorgang")).toString().trimmed();
        // "X" marks a link that waits for export. The mark is kept here and the operation is
        // settled by setvorgang, so an import in between does not lose the pending export.
        if (typ == u"X") {
            po.ds.set(QStringLiteral("vorgang"), Value(setvorgang(s.cvorg, oldvorg)));
        } else {
            po.ds.set(QStringLiteral("typ"), Value(s.ctyp));
            po.ds.set(QStringLiteral("vorgang"), Value(s.cvorg));
        }
        po.ds.set(QStringLiteral("datumzeit"), Value(now));
        if (s.ctyp == u"I")
            po.ds.set(QStringLiteral("importdat"), Value(today));
        // These types do replace a waiting "X" and empty the booking list. Example: an "X" link
        // called with "I" stays "X" and gains the booking number, while with "E" it becomes "E",
        // gets today's export date and has no bookings left.
        if (s.ctyp == u"E" || s.ctyp == u"A" || s.ctyp == u"P") {
            po.ds.set(QStringLiteral("typ"), Value(s.ctyp));
            po.ds.set(QStringLiteral("exportdat"), Value(today));
            po.ds.set(QStringLiteral("buids"), Value(QString()));
        } else {
            po.ds.set(QStringLiteral("buids"),
                      Value(addbuchungsnummer(s.nbunr, po.ds.value(QStringLiteral("buids")).toString())));
        }
    } else {
        if (!po.new_())
            return 0;
        const QString ext = s.cextid ? s.cextid->trimmed() : QString();
        po.ds.set(QStringLiteral("kindnr"), Value(s.nkindnr));
        po.ds.set(QStringLiteral("extid"), Value(ext));
        QString id;
        // The external id is taken over as portal id if the switch asks for it and there is one.
        // Otherwise an id is generated, from the supplied birth date if valid, else from the
        // child's stored data. A child number not supplied counts as 0 and leads to random digits.
        if (lsetextidasportalid && !ext.isEmpty())
            id = ext;
        else if (s.dgebdatum.isValid())
            id = createportalid(s.nkindnr, s.dgebdatum, s.nkindid.value_or(0));
        else
            id = createportalid(s.nkindnr);
        // No link is written without a portal id. This also catches a failed read of the child's
        // data in createportalid.
        if (id.isEmpty())
            return 0;
        po.ds.set(QStringLiteral("portalid"), Value(id));
        po.ds.set(QStringLiteral("datumzeit"), Value(now));
        po.ds.set(QStringLiteral("typ"), Value(s.ctyp));
        po.ds.set(QStringLiteral("vorgang"), Value(s.cvorg));
        po.ds.set(QStringLiteral("poid"), Value(poid));
        if (s.ctyp == u"I")
            po.ds.set(QStringLiteral("importdat"), Value(today));
        po.ds.set(QStringLiteral("buids"), Value(addbuchungsnummer(s.nbunr, QString())));
        // A supplied origin is kept even if it is empty; the default "I" applies when none was
        // supplied and the type is "N".
        QString ursprung = s.cursprung.value_or(QString());
        if (!s.cursprung && s.ctyp == u"N")
            ursprung = QStringLiteral("I");
        po.ds.set(QStringLiteral("ursprung"), Value(ursprung));
    }
    // From here on updated and new links are treated alike.
    optional("importstat", s.cimpstat);
    optional("importhash", s.cimphash);
    optional("kindname", s.ckindname);
    optional("gebdatum", s.dportalgebdatum);
    optional("vertragab", s.dvertragab);
    optional("vertragbis", s.dvertragbis);
    if (!po.write())
        return 0;
    // Taken from the record after the write has succeeded, so callers never receive the number of
    // an unsaved link.
    nponr = po.ds.value(QStringLiteral("ponr")).toInt();
    return nponr;
}

QString boportalbase::createportalid(qint64 nkindnr)
{
    if (nkindnr <= 0)
        return QString();
    QueryResult r;
    // No id made without the birth date and the child's number it is built of: the reader
    // has told the failure, and the caller writes no link without an id.
    if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                     QStringLiteral("k.gebdatum, k.kindid"), QStringLiteral("k.kindnr = ?"), {Value(nkindnr)},
                     QString(), r) == ReadOutcome::Failed)
        return QString();
    return createportalid(nkindnr, r.value(0, QStringLiteral("gebdatum")).toDate(),
                          r.value(0, QStringLiteral("kindid")).toInt());
}

QString boportalbase::createportalid(qint64 nkindnr, const QDate &gebdatum, qint64 kindid)
{
    if (nkindnr <= 0)
        return QString();
    // The id is "VK", ten characters for the base, "K", four digits for the child and three
    // letters, 20 characters in all. Both branches below must keep to ten characters or the layout
    // shifts.
    const QString einr = clientEinrnummer().trimmed();
    QString base;
    if (einr.size() > 5) {
        // Example: "06-123-456" has the digits 06123456 and is padded to "0006123456". More than
        // ten digits are cut to the first ten.
        base = digitsOf(einr).rightJustified(10, u'0').left(10);
    } else {
        const QDate d = gebdatum.isValid() ? gebdatum : appContext().today();
        // Six digits of the date, an "X" and three random digits again make ten characters. A
        // missing birth date is replaced by today's date.
        base = d.toString(QStringLiteral("yyMMdd")) + u'X' + randomDigits(3);
    }
    const QString child =
        kindid > 0 ? QString::number(kindid).rightJustified(4, u'0').left(4) : randomDigits(4);
    QString check;
    // Turns three random digits into letters from A to J: 137 becomes "BDH". Despite the
    // variable's name they are not calculated from the id, so an id cannot be verified by them.
    for (QChar c : randomDigits(3))
        check += QChar(u'A' + c.digitValue());
    return QStringLiteral("VK") + base + u'K' + child + check;
}

QString boportalbase::addbuchungsnummer(qint64 nbunr, const QString &cbuids)
{
    QString list = cbuids.trimmed();
    const QString key = QString::number(nbunr);
    // The commas around both sides make whole entries match: 12 is not found in "112,120" and is
    // added, giving "112,120,12". A number already listed, 0 or a negative number leaves the list
    // as it was.
    if (nbunr > 0 && !(u',' + list + u',').contains(u',' + key + u','))
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + key;
    return list;
}

bool boportalbase::setportalmessage(qint64 ponr, const QString &ctyp, const QString &cvorg, qint64 nkindnr,
                                    const QString &cbetreff, const QString &ctext)
{
    // A message needs both a link and a child; otherwise it is skipped and reported as success, so
    // callers do not take it for a failed write. Type "L" is exempt and is written even with both
    // numbers at 0.
    if (!((ponr > 0 && nkindnr > 0) || ctyp == u"L"))
        return true;
    boPortalM m;
    if (!m.new_())
        return false;
    m.ds.set(QStringLiteral("ponr"), Value(ponr));
    m.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    m.ds.set(QStringLiteral("typ"), Value(ctyp));
    m.ds.set(QStringLiteral("vorgang"), Value(cvorg));
    m.ds.set(QStringLiteral("betreff"), Value(cbetreff));
    m.ds.set(QStringLiteral("text"), Value(ctext));
    m.ds.set(QStringLiteral("anldat"), Value(appContext().now()));
    return m.write();
}

// ---------------------------------------------------------------- lookups

std::optional<qint64> boportalbase::getkindbyportalid(const QString &id)
{
    // A blank id would match links whose portal id is blank and return an unrelated child, so it
    // is answered with 0 without a query.
    if (id.trimmed().isEmpty())
        return 0;
    // Only a child's link: a person's link of the staff import has no child.
    return linkedChild(QStringLiteral("trim(p.portalid) = ? AND p.kindnr > 0"), id.trimmed());
}

std::optional<qint64> boportalbase::getkindbyextid(const QString &id)
{
    // Blank ids are refused for the same reason as in getkindbyportalid.
    if (id.trimmed().isEmpty())
        return 0;
    return linkedChild(QStringLiteral("trim(p.extid) = ? AND p.kindnr > 0"), id.trimmed());
}

std::optional<qint64> boportalbase::getkindbyid(const QString &portalid, const QString &extid)
{
    const std::optional<qint64> k = getkindbyextid(extid);
    // The external id has priority. The portal id is tried after a definite 0; a failed read is
    // passed on as nullopt, so that a caller does not create a second child because the first
    // could not be looked up.
    return !k || *k > 0 ? k : getkindbyportalid(portalid);
}

qint64 boportalbase::getkindbynameplzgebdatum(const QString &name, const QString &vorname, const QString &plz,
                                              const QDate &gebdatum)
{
    // Last name, postcode and birth date are required. The first name may be empty and then
    // matches only children whose first name has the same key as an empty one.
    if (name.trimmed().isEmpty() || plz.trimmed().isEmpty() || !gebdatum.isValid())
        return 0;
    // The names by their keys, the same on either store; the store narrows by the rest.
    QueryResult r;
    // The read outcome is dropped on purpose by std::ignore, so 0 here covers "no match" and
    // "could not be read", unlike the lookups that return an optional.
    std::ignore = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                               QStringLiteral("k.kindnr, k.name, k.vorname"),
                               QStringLiteral("trim(k.plz) = ? AND k.gebdatum = ?"),
                               {Value(plz.trimmed()), Value(gebdatum)}, QStringLiteral("k.kindnr"), r);
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    // The rows come in order of the child number, so among several children with equal keys the
    // lowest number is returned.
    for (const auto &row : r.rows)
        if (importNameKey(row.at(1).toString()) == nameKey && importNameKey(row.at(2).toString()) == firstKey)
            return row.at(0).toInt();
    return 0;
}

std::optional<QString> boportalbase::linkText(qint64 nkindnr, const char *field)
{
    if (nkindnr <= 0)
        return QString();
    QueryResult r;
    // The field name becomes part of the query text, so it has to be a column name fixed in the
    // code, as the callers below pass it; the child number is bound as a parameter.
    if (readLinks(QStringLiteral("p.") + QString::fromLatin1(field), QStringLiteral("p.kindnr = ?"),
                  {Value(nkindnr)}, r) == ReadOutcome::Failed)
        return std::nullopt;
    return r.first(Value(QString())).toString().trimmed();
}

std::optional<QString> boportalbase::getextidofkind(qint64 nkindnr)
{
    return linkText(nkindnr, "extid");
}

std::optional<QString> boportalbase::getportalidofkind(qint64 nkindnr)
{
    return linkText(nkindnr, "portalid");
}

std::optional<QString> boportalbase::getvorgangstatus(qint64 nkindnr)
{
    return linkText(nkindnr, "vorgang");
}

std::optional<QString> boportalbase::getlastimporthash(qint64 nkindnr)
{
    return linkText(nkindnr, "importhash");
}

std::optional<QString> boportalbase::getlastimportstatus(qint64 nkindnr)
{
    return linkText(nkindnr, "importstat");
}

std::optional<bool> boportalbase::ismarkedtoexport(qint64 nkindnr)
{
    const std::optional<QString> typ = linkText(nkindnr, "typ");
    if (!typ)
        return std::nullopt;
    // A child without a link has an empty type and is therefore not marked; nullopt is reserved
    // for a failed read.
    return *typ == u"X";
}

bool boportalbase::getportalinfoofkind(qint64 nkindnr, const QString &cpid)
{
    // On a false result only nponr is reset. The other members may still describe the child asked
    // for before, so they are valid only after true.
    nponr = 0;
    if (nkindnr <= 0)
        return false;
    QString where = QStringLiteral("p.kindnr = ?");
    Params params{Value(nkindnr)};
    // An empty portal id accepts a link of any portal.
    if (!cpid.isEmpty()) {
        where += QStringLiteral(" AND trim(p.poid) = ?");
        params << Value(cpid.trimmed());
    }
    QueryResult r;
    // Told by the reader; its one caller shows the link's text, none without it.
    if (readLinks(QStringLiteral("p.ponr, p.portalid, p.extid, p.kindname, p.gebdatum, p.importdat, "
                                 "p.vertragab, p.vertragbis"),
                  where, params, r) != ReadOutcome::Rows)
        return false;
    nponr = r.value(0, QStringLiteral("ponr")).toInt();
    cportalid = r.value(0, QStringLiteral("portalid")).toString().trimmed();
    cextid = r.value(0, QStringLiteral("extid")).toString().trimmed();
    ckindname = r.value(0, QStringLiteral("kindname")).toString().trimmed();
    dgebdatum = r.value(0, QStringLiteral("gebdatum")).toDate();
    dimportdatum = r.value(0, QStringLiteral("importdat")).toDate();
    dvertragab = r.value(0, QStringLiteral("vertragab")).toDate();
    dvertragbis = r.value(0, QStringLiteral("vertragbis")).toDate();
    return nponr > 0;
}

QString boportalbase::getportalinfostrofkind(qint64 nkindnr, const QString &cpid)
{
    if (!getportalinfoofkind(nkindnr, cpid))
        return QString();
    // The text for "BA" is fixed because the link may be shown while a portal of another kind is
    // active, whose own cverfahrenname would be wrong here.
    const QString name = cpid == u"BA" ? QStringLiteral("Kitaplatz-Bedarfsmeldung") : cverfahrenname;
    QStringList lines{QStringLiteral("Importiert über ") + name + QStringLiteral(" am ") + fd4(dimportdatum),
                      QStringLiteral("Verknüpfung mit externer ID: ") + cextid};
    // Lines without a value are left out, while the import date and external id above appear
    // regardless. For unset dates this works as long as fd4 returns an empty text for them.
    auto add = [&lines](const QString &label, const QString &v) {
        if (!v.isEmpty())
            lines << label + v;
    };
    add(QStringLiteral("Name des Kindes: "), ckindname);
    add(QStringLiteral("Geburtsdatum des Kindes: "), fd4(dgebdatum));
    add(QStringLiteral("Vertragsbeginn: "), fd4(dvertragab));
    add(QStringLiteral("Vertragsende: "), fd4(dvertragbis));
    return lines.join(u'\r');
}

bool boportalbase::hasexportdata()
{
    // The plain base portal has nothing to export, so no query is made.
    if (verfahren == u"Base")
        return false;
    QueryResult r;
    // A hint for a display after the reader's box; no run is started or left on it.
    return readLinks(QStringLiteral("p.ponr"), QStringLiteral("p.typ = 'X'"), {}, r) == ReadOutcome::Rows;
}

bool boportalbase::hasopenmessages()
{
    if (verfahren == u"Base")
        return false;
    QueryResult r;
    // A hint for a display after the reader's box, as hasexportdata.
    return readDataRows(QStringLiteral("pm"), QStringLiteral("%d\\portalm m"), QStringLiteral("m.pmnr"),
                        QStringLiteral("m.typ = 'I' AND coalesce(m.erledigt, 0) = 0"), {}, QString(),
                        r) == ReadOutcome::Rows;
}

bool boportalbase::isverfahren(const QString &list) const
{
    // A substring test that ignores case, not a comparison of list entries: "Kita" is also found
    // in "KitaNet". An empty verfahren is contained in every list.
    return list.toUpper().contains(verfahren.toUpper());
}

bool boportalbase::ischange(const Record &ds, const Record &dso, const QString &cfields)
{
    for (const QString &raw : cfields.split(u';', Qt::SkipEmptyParts)) {
        const QString f = raw.trimmed();
        if (f.isEmpty())
            continue;
        const Value a = ds.value(f);
        const Value b = dso.value(f);
        // If either side is text both are compared as trimmed text, so padding from a fixed-width
        // column is not a change: "Anna  " equals "Anna". Other types use the comparison of Value.
        const bool text = a.type() == u'C' || b.type() == u'C';
        if (text ? a.toString().trimmed() != b.toString().trimmed() : !(a == b))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- hooks

bool boportalbase::registerkind(qint64, const Record &, const Record &)
{
    // True tells the caller that nothing went wrong; a portal that has something to register
    // overrides this. The following register hooks work alike.
    return true;
}
bool boportalbase::registerbuchung(qint64, const Record &, const Record &)
{
    return true;
}
bool boportalbase::registergruppe(qint64, const Record &, const Record &)
{
    return true;
}
bool boportalbase::registererzber(qint64, const Record &, const Record &)
{
    return true;
}
bool boportalbase::registerebadresse(qint64, const Record &, const Record &)
{
    return true;
}
bool boportalbase::initialregisterkind(qint64, const Record &, bool)
{
    // False makes initbestandsabgleich skip the child. With this base version no child is ever
    // counted, and the run ends with the notice that none were found.
    return false;
}

void boportalbase::sync(const std::optional<QString> &cmode)
{
    // A mode without DATALOG switches the data log off, while no mode at all leaves it as it is.
    // The comparison ignores case.
    if (cmode)
        ldatalog = cmode->toUpper().contains(QStringLiteral("DATALOG"));
}

bool boportalbase::import(const QString &)
{
    return true;
}
bool boportalbase::export_(const QString &)
{
    return true;
}
void boportalbase::exportkind(qint64, const QString &) {}
void boportalbase::synckind(qint64, const Record &, const Record &) {}

bool boportalbase::initbestandsabgleich(bool lselectzeitraum)
{
    // The method returns false when the user declines or the children cannot be read. It returns
    // true otherwise, also when no child was prepared or the final transfer was not started.
    if (!MsgConfirmCheck(
            QStringLiteral("Wollen Sie die Daten Ihrer Kinder mit den Erziehungsberechtigten aus "
                           "VelnarDIVA zu ") +
                verfahren + QStringLiteral(" übertragen?"),
            QStringLiteral("Kinder zu ") + verfahren + QStringLiteral(" übertragen."),
            QStringLiteral("Initialabgleich")))
        return false;
    const QDate today = appContext().today();
    QDate from = getbeginnofkitajahr(today);
    // The period starts with the current kita year and ends with the one containing the day 365
    // days ahead, so children due to start next are included.
    QDate to = getendofkitajahr(today.addDays(365));
    // The dialog is an installable hook and may be empty; the default period is then used without
    // asking. It receives both dates by reference and may change them.
    if (lselectzeitraum && portalPeriodDialog() &&
        !portalPeriodDialog()(
            from, to,
            QStringLiteral("Wählen Sie den Zeitraum für den die aktiven Kinder übertragen werden "
                           "sollen!"),
            QStringLiteral("Initialabgleich mit ") + verfahren))
        return false;
    QueryResult r;
    // Told by the reader: the active children are not none.
    if (activeChildrenInPeriod(from, to, r) == ReadOutcome::Failed)
        return false;
    prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                          QStringLiteral("Daten werden aufbereitet"));
    int count = 0;
    for (int i = 0; i < r.size(); ++i) {
        bokind kind;
        const qint64 nr = r.value(i, QStringLiteral("kindnr")).toInt();
        // A child that cannot be read or that the portal declines is passed over and not counted.
        if (!kind.read(Value(nr)) || !initialregisterkind(nr, kind.ds))
            continue;
        ++count;
        prompter().statusText(QString::number(count) + QStringLiteral(" Kinder vorbereitet (Kind: ") +
                              cwc(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                  r.value(i, QStringLiteral("vorname")).toString().trimmed()) +
                              QStringLiteral(")"));
    }
    // Closed before one of the following message boxes can open.
    prompter().statusClose();
    if (count == 0) {
        MsgInfo(QStringLiteral("Es konnten keine aktiven Kinder ermittelt und ausgegeben werden!"));
        return true;
    }
    // The log folder is looked up only after a "yes", thanks to the order of the two conditions.
    // Without it the export is not started, as its protocol could not be written.
    if (MsgYesNo(QString::number(count) + QStringLiteral(" Kinder für den Initialexport zu ") + verfahren +
                 QStringLiteral(" vorbereitet.\n\nSollen die Daten jetzt übertragen werden?")) &&
        !getpath(QStringLiteral("log")).isEmpty()) {
        startlog();
        addlog(QStringLiteral("<h3>Datenexport zum ") + verfahren.toHtmlEscaped() + QStringLiteral("</h3>"));
        export_();
        endlog();
    }
    return true;
}

ReadOutcome activeChildrenInPeriod(const QDate &from, const QDate &to, QueryResult &rows)
{
    return readDataRows(
        QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr, k.name, k.vorname"),
        QStringLiteral("k.status = '+' AND k.aufndat IS NOT NULL AND k.aufndat <> ? AND k.aufndat <= ? "
                       "AND (k.austrdat IS NULL OR k.austrdat = ? OR k.austrdat >= ?)"),
        {Value(QDate()), Value(to), Value(QDate()), Value(from)}, QStringLiteral("k.name, k.vorname"), rows);
}

ReadOutcome schoolChildBookings(qint64 nkindnr)
{
    QueryResult r;
    // The rows themselves are not handed out; the outcome is the answer. Rows means there is a
    // school booking, None that there is none, and Failed that it is not known.
    return readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                        QStringLiteral("b.kindnr = ? AND b.schulkind = ?"), {Value(nkindnr), Value(true)},
                        QString(), r);
}

ReadOutcome childrenBookedInActiveArea(const QDate &from, const QDate &to, std::optional<QSet<qint64>> &in)
{
    // The set stays unset when no area applies or the read fails. Callers have to check it and not
    // just the outcome, because None can mean "no area" as well as "area without bookings".
    in.reset();
    // Without an installed hook the area is 0, which is treated like an area equal to the client
    // itself: there is nothing to restrict.
    const qint64 area = uiHooks().activeClientArea ? uiHooks().activeClientArea() : 0;
    if (area <= 0 || area == appContext().clientNumber())
        return ReadOutcome::None;
    QueryResult b;
    const ReadOutcome read = readDataRows(
        QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.kindnr"),
        QStringLiteral("b.mbnr = ? AND b.art IN ('0', 'K') AND b.belvon IS NOT NULL AND b.belvon <> ? "
                       "AND b.belvon <= ? AND (b.belbis IS NULL OR b.belbis = ? OR b.belbis >= ?)"),
        {Value(area), Value(QDate()), Value(to), Value(QDate()), Value(from)}, QString(), b);
    if (read == ReadOutcome::Failed)
        return read;
    // Created even if no rows came back: an empty set says that nobody is booked in the active
    // area.
    in.emplace();
    for (int i = 0; i < b.size(); ++i)
        in->insert(b.value(i, QStringLiteral("kindnr")).toInt());
    return read;
}

std::function<bool(QDate &, QDate &, const QString &, const QString &, const QStringList &, QList<bool> &)> &
portalPeriodOptionsDialog()
{
    // Returned by reference so that the user interface can install its dialog by assignment. It is
    // empty until then, so a caller has to test it before calling.
    static std::function<bool(QDate &, QDate &, const QString &, const QString &, const QStringList &,
                              QList<bool> &)>
        d;
    return d;
}

std::function<bool(QDate &, QDate &, const QString &, const QString &)> &portalPeriodDialog()
{
    static std::function<bool(QDate &, QDate &, const QString &, const QString &)> d;
    return d;
}

QString boportalbase::setvorgang(const QString &cvorgnew, const QString &)
{
    // The base ignores the old operation. setportalsatz passes it for links marked "X", where a
    // derived portal can combine both into one.
    return cvorgnew;
}

QString boportalbase::getexportstatus(const QString &cexpstatus, const QString &)
{
    return cexpstatus;
}

// ---------------------------------------------------------------- the active portal

void registerPortalClass(const QString &name, std::function<std::unique_ptr<boportalbase>()> make)
{
    // The name has to equal the part before the dash in setportal, so a name containing a dash
    // would never be found. A second registration under the same name replaces the first.
    portalClasses().insert(name.trimmed().toUpper(), std::move(make));
}

boportalbase &activePortal()
{
    auto &p = activeSlot();
    // Makes the function usable before setportal was called; the plain object created here has an
    // empty cclass.
    if (!p)
        p = std::make_unique<boportalbase>();
    return *p;
}

void setportal(const QString &cportalverfahren)
{
    const QString v = cportalverfahren.trimmed();
    // The first dash separates class and instance: "abc - 2" gives "ABC" and "2", and "abc-x-2"
    // gives "ABC" and "X-2". Without a dash the instance is empty.
    const qsizetype dash = v.indexOf(u'-');
    const QString part = (dash < 0 ? v : v.left(dash)).trimmed().toUpper();
    const QString inst = dash < 0 ? QString() : v.mid(dash + 1).trimmed().toUpper();
    const auto make = portalClasses().value(part);
    auto &slot = activeSlot();
    if (make) {
        // The object is kept when the class stays the same, so its state survives a mere change of
        // instance. The result of make() is dereferenced at once and must not be null.
        if (!slot || slot->cclass != part) {
            slot = make();
            slot->cclass = part;
        }
    } else if (!slot || !slot->cclass.isEmpty()) {
        // An unknown name leads to the plain base portal. One that is already active, recognised
        // by its empty cclass, is kept.
        slot = std::make_unique<boportalbase>();
    }
    // Set before initportal, so that the initialisation can already use the new instance. It runs
    // on every call, also for an object that was kept.
    slot->instanz = inst;
    slot->initportal();
}

} // namespace kita
