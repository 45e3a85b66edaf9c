// The group, booking and fee agreement that each row of the midday-care import writes.

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bokindbetr.h"
#include "fees/feelookups.h"
#include "imports/sarnow.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/namekey.h"

#include <optional>

namespace kita {

namespace {

enum Colour { Gray = 2, Red = 3 };

// The first key, 0 when none; none at all when the rows could not be read (the row's
// protocol line tells it, once).
std::optional<qint64> firstKey(const QString &id, const QString &from, const QString &key,
                               const QString &where, const Params &p)
{
    // The three results must stay apart: nullopt means the read failed, 0 means no row matched,
    // anything else is the key. A caller that took a failed read for 0 would write a record that
    // may already exist.
    QueryResult r;
    ReadOutcome read;
    {
        // The guard covers just this read, so its failure is not reported here as well as in the
        // row's protocol line.
        ReadFailuresToldByCaller told;
        read = readDataRows(id, from, key, where, p, key, r);
    }
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows || r.isEmpty())
        return 0;
    return r.rows.at(0).at(0).toInt();
}

// Whether the child has a booking of the same begin; on bookings that cannot be read the row is
// refused with that reason (they may hold one), told once by its protocol line.
ReadOutcome sameBegin(bobelegung &be, QString &why)
{
    // Three-way answer: Rows means a booking of that begin exists, None that the new one may be
    // written, Failed that the row is refused. On None and Rows why stays untouched.
    ReadOutcome same;
    {
        ReadFailuresToldByCaller told;
        same = be.isbuchungwithsamebeginn();
    }
    if (same == ReadOutcome::Failed)
        why = QStringLiteral("Die Buchungen des Kindes konnten nicht gelesen werden");
    return same;
}

// Shared by the regular and the holiday agreement, so that both refuse a row with the same
// wording.
const QString kFeeTypesUnread = QStringLiteral("Die Beitragsarten konnten nicht gelesen werden");

QString germanDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Just the first character after trimming counts: "3 Tage" gives 3, "12" gives 1, and "ja" or an
// empty cell gives 0, which callers take as not booked.
int sarnowDays(const QString &cell)
{
    const QString t = cell.trimmed();
    return !t.isEmpty() && t.at(0).isDigit() ? t.at(0).digitValue() : 0;
}

// Four letters in lower case decide, so "Verlängert" and "verl." both give 4 and "Kurz" gives 2.
// An unknown or empty text gives 0 and does not refuse the row.
int sarnowCategory(const QString &text)
{
    const QString k = text.trimmed().left(4).toLower();
    return k == u"kurz" ? 2 : k == u"lang" ? 3 : k == u"verl" ? 4 : 0;
}

// An empty item drops out together with its separator. "1x kurz" and "2x lang" give "1x kurz und
// 2x lang"; with "1x verl." added the result is "1x kurz, 2x lang und 1x verl.".
QString sarnowJoin(const QString &shortItem, const QString &longItem, const QString &extendedItem)
{
    const auto join = [](const QString &a, const QString &b, const QString &sep) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + sep + b;
    };
    const QString rest = join(longItem, extendedItem, QStringLiteral(" und "));
    // The separator is picked by looking for "und" in the already joined rest, so the two joins
    // have to run in this order.
    return join(shortItem, rest,
                rest.contains(QStringLiteral("und")) ? QStringLiteral(", ") : QStringLiteral(" und "));
}

// A kind with 0 days gives an empty item, which sarnowJoin leaves out; with no days at all the
// text is empty. Three one-digit items come to 29 characters, well within the 40.
QString sarnowBookingText(int shortDays, int longDays, int extendedDays)
{
    const auto item = [](int n, const char *word) {
        return n > 0 ? QString::number(n) + QStringLiteral("x ") + QLatin1String(word) : QString();
    };
    return sarnowJoin(item(shortDays, "kurz"), item(longDays, "lang"), item(extendedDays, "verl.")).left(40);
}

SarnowHolidayDays SarnowHolidayDays::parse(const QString &text)
{
    SarnowHolidayDays d;
    int counts[3] = {0, 0, 0};
    // Splitting does not trim the single items, so the positions used below count from directly
    // after the comma.
    const QStringList items = text.trimmed().split(u',');
    for (int i = 0; i < items.size(); ++i) {
        const QString &item = items.at(i);
        if (item.isEmpty() || !item.contains(u'_'))
            continue;
        if (i > 0)
            d.list += u'\r';
        d.list += QString(item).replace(u'_', u' ');
        ++d.days;
        // The kind is read at a fixed place: in "04.08.2025_lang" the ten characters of the date
        // and the "_" come first, and "lang" starts at index 11. An item with another word there
        // still counts in days and list, but not in the summary.
        const QString kind = item.mid(11, 4).toLower();
        if (kind == u"kurz")
            ++counts[0];
        else if (kind == u"lang")
            ++counts[1];
        else if (kind == u"verl")
            ++counts[2];
    }
    const auto item = [](int n, const char *word) {
        return n > 0 ? QString::number(n) + QStringLiteral(" x ") + QLatin1String(word) : QString();
    };
    d.summary = sarnowJoin(item(counts[0], "kurz"), item(counts[1], "lang"), item(counts[2], "verl"));
    return d;
}

// Remembers the last name asked for, so consecutive rows of one school need a single query. The
// areas searched are those directly below nmannr or, when that is 0, below the current client.
qint64 diMBSarnow::getManBereichNr(const QString &name)
{
    const QString n = name.trimmed();
    if (n == m_cbereich && !n.isEmpty())
        return m_nmbnr;
    m_cbereich = n;
    m_nmbnr = 0;
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    ++lookups;
    if (n.isEmpty() || !c ||
        !c->query(QStringLiteral("SELECT mannr, einrichtng, name FROM ") +
                      tableRef(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                  {Value(nmannr ? nmannr : appContext().clientNumber())}, r))
        return 0;
    // A negative index means that no row carries the name; the number then stays 0.
    if (const int found = rowNamingThing(r.rows, n, 1); found >= 0)
        m_nmbnr = r.value(found, QStringLiteral("mannr")).toInt();
    return m_nmbnr;
}

// Keeps the last school like getManBereichNr, but tells "no such school" (0, remembered) from
// "could not be read" (nullopt, not remembered). An empty name gives 0 without a read.
std::optional<qint64> diMBSarnow::getSchuleNr(const QString &name)
{
    const QString n = name.trimmed();
    if (n == m_cschule && !n.isEmpty())
        return m_nschulenr;
    ++lookups;
    std::optional<qint64> nr = 0;
    if (!n.isEmpty()) {
        ReadFailuresToldByCaller told;
        nr = keyByThingName(QStringLiteral("su"), QStringLiteral("%d\\schule s"), QStringLiteral("s.sunr"),
                            {QStringLiteral("s.bez"), QStringLiteral("s.name")}, n);
    }
    // Schools that cannot be read are asked again by the next row.
    m_cschule = nr ? n : QString();
    m_nschulenr = nr.value_or(0);
    return nr;
}

// Finds or creates the group by its name and makes it the child's main group from dab to dbis. The
// child must stand before this, as nkindnr is used for the assignment.
bool diMBSarnow::addGruppe(RowUnit &unit, const QString &name, QString &why)
{
    const qint64 gr =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"), name,
                           {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (gr <= 0) {
        why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(name.trimmed());
        return false;
    }
    // A second run of the same sheet leaves the assignment it made.
    bool existed = false;
    if (!assignMainGroup(unit, nkindnr, gr, dab, dbis, existed, why))
        return false;
    // An assignment that is already there is a success with a protocol line, not a reason to
    // refuse the row.
    if (existed)
        rowLog(QStringLiteral(". - Gruppe %1 ab %2 vorhanden").arg(name.trimmed(), germanDate(dab)), Gray);
    return true;
}

QString diMBSarnow::getBuchungsText() const
{
    return sarnowBookingText(sarnowDays(getField("KURZE MITTAGSBETREUUNG")),
                             sarnowDays(getField("LANGE MITTAGSBETREUUNG")),
                             sarnowDays(getField("VERLÄNGERTE MITTAGSBETREUUNG")));
}

// Sets what regular and holiday bookings have in common and writes nothing. It relies on nkindnr,
// ngemnr, dab and dbis being those of the current row and run; on false, why holds the reason and
// the booking must not be written.
bool diMBSarnow::fillBooking(ImportedBo &be, const QString &school, QString &why)
{
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("belvon"), Value(dab));
    be.ds.set(QStringLiteral("belbis"), Value(dbis));
    be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(sarnowCategory(getField(cfzeitkat)))));
    be.ds.set(QStringLiteral("zkmanu"), Value(true));
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("mbnr"), Value(getManBereichNr(school)));
    // A school that is not found is stored as 0 and the row goes on; just a failed read refuses
    // it.
    const std::optional<qint64> schule = getSchuleNr(school);
    if (!schule) {
        why = QStringLiteral("Die Schulen des Mandanten konnten nicht gelesen werden");
        return false;
    }
    be.ds.set(QStringLiteral("schule"), Value(*schule));
    // The first character serves both fields: "3b" is stored as text "3" and as number 3, while
    // "V" is stored as text "V" and number 0.
    const QString klasse = getField(cfklasse).left(1);
    if (!putImportText(be, QStringLiteral("klassebez"), klasse, cfklasse.text(), why))
        return false;
    be.ds.set(QStringLiteral("klasse"), Value(qint64(sarnowDays(klasse))));
    be.ds.set(QStringLiteral("schulkind"), Value(true));
    return true;
}

bool diMBSarnow::addBuchung(RowUnit &unit, const QString &school, QString &why)
{
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr))) {
        why = be.geterror();
        return false;
    }
    if (!fillBooking(be, school, why))
        return false;
    be.ds.set(QStringLiteral("bez"), Value(getBuchungsText()));
    // The check takes no values of its own, so child and begin have to be in the booking already;
    // that is why it follows fillBooking. It runs within the unit, like the write after it.
    switch (sameBegin(be.in(unit), why)) {
    case ReadOutcome::Rows:
        rowLog(QStringLiteral(". - Buchung ab %1 vorhanden").arg(germanDate(dab)), Gray);
        return true;
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::None:
        break;
    }
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return true;
}

// Leaves its results in cfbbez, cfbinfo and nfbtage. The holiday booking takes all three and the
// holiday agreement takes nfbtage as its quantity, so this has to run for the row before either is
// filled.
bool diMBSarnow::setFerienbuchungstage(const QString &text)
{
    const SarnowHolidayDays d = SarnowHolidayDays::parse(text);
    cfbbez = d.summary;
    cfbinfo = d.list;
    nfbtage = d.days;
    return nfbtage > 0;
}

bool diMBSarnow::addFerienBuchung(RowUnit &unit, const QString &school, QString &why)
{
    // A row without booked days gets no holiday booking, yet it is not refused.
    if (!setFerienbuchungstage(getField("GEBUCHTE TAGE")))
        return true;
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr))) {
        why = be.geterror();
        return false;
    }
    if (!fillBooking(be, school, why))
        return false;
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("K")));
    // With cfbid "SF" and two short days and one long day this reads "SF 2 x kurz und 1 x lang". A
    // text that putImportText does not accept refuses the row under the name of the source column.
    const QString text = cfbid + u' ' + cfbbez;
    if (!putImportText(be, QStringLiteral("bez"), text, QStringLiteral("GEBUCHTE TAGE"), why))
        return false;
    be.ds.set(QStringLiteral("btmode"), Value(QStringLiteral("M")));
    be.ds.set(QStringLiteral("butage"), Value(qint64(nfbtage)));
    be.ds.set(QStringLiteral("bemerk"), Value(cfbinfo));
    switch (sameBegin(be.in(unit), why)) {
    case ReadOutcome::Rows:
        rowLog(QStringLiteral(". - Ferienbuchung ab %1 vorhanden").arg(germanDate(dab)), Gray);
        return true;
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::None:
        break;
    }
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return true;
}

// Writes one agreement with a position for each pair of fee type and text, all with the same
// quantity. An empty list still gives an agreement, just without positions. nbsmanr must hold a
// value here, since it is dereferenced without a test.
bool diMBSarnow::writeAgreement(RowUnit &unit, const QList<QPair<qint64, QString>> &positions, int quantity,
                                QString &why)
{
    // A second run of the same sheet leaves the agreement it made; agreements not read are
    // none to make a second time.
    const std::optional<qint64> same =
        firstKey(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                 QStringLiteral("b.kindnr = ? AND b.btyp = 'V' AND b.gueltigvon = ? AND b.bsmanr = ?"),
                 {Value(nkindnr), Value(dab), Value(*nbsmanr)});
    if (!same) {
        why = QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    if (*same) {
        rowLog(QStringLiteral(". - Beitragsvereinbarung ab %1 vorhanden").arg(germanDate(dab)), Gray);
        return true;
    }
    Imported<bokindbetr> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr))) {
        why = bb.geterror();
        return false;
    }
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(dab));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(dbis));
    bb.ds.set(QStringLiteral("bznr"), Value(nbznr));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bsmanr"), Value(*nbsmanr));
    // The number in the sheet goes first: "D 10234" gives 10234. Without digits the child's own
    // number is looked up, and if that is 0 too, the agreement is still written and a red line
    // points to the gap.
    qint64 fad = firstNumberIn(getField(cfdebnr));
    if (fad == 0)
        fad = getFadNrOfKind(nkindnr);
    if (fad == 0)
        rowLog(QStringLiteral(". ? Keine Finanzadressnummer angegeben"), Red);
    bb.ds.set(QStringLiteral("bzfadnr"), Value(fad));
    // Counting starts at 0 and is raised before each access, so positions and their lfdnr run from
    // 1 without gaps.
    bb.in(unit).nposcount = 0;
    for (const auto &[bartnr, text] : positions) {
        BelegPosition &pos = bb.in(unit).opos(++bb.in(unit).nposcount);
        // Resets the slot first, so that nothing it held before gets into the new position.
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = bb.in(unit).nposcount;
        pos.bartnr = bartnr;
        pos.menge = Money::fromDouble(quantity);
        pos.text = text;
    }
    // Hands over the filled positions, so it has to come after the loop and before the write.
    bb.in(unit).setbelegpositionen();
    if (!unit.write(bb)) {
        why = bb.geterror();
        return false;
    }
    return true;
}

namespace {

// Gives 0 when no fee type has this id; callers then leave the position out. Blanks around the
// stored id do not matter.
std::optional<qint64> feeTypeOfId(const QString &id)
{
    return firstKey(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                    QStringLiteral("trim(b.id) = ?"), {Value(id)});
}

} // namespace

// Any text in BEFREIUNG takes the place of the booked kinds: the agreement then gets at most the
// one "BF" position and the day columns are not looked at.
bool diMBSarnow::addBeitragsvereinbarung(RowUnit &unit, QString &why)
{
    QList<QPair<qint64, QString>> positions;
    const QString exemption = getField("BEFREIUNG");
    if (!exemption.isEmpty()) {
        // The position keeps 40 characters; a longer text is refused, never cut.
        const QString text = QStringLiteral("Beitragsbefreit ") + exemption;
        if (text.size() > 40) {
            // The fixed word with its blank takes 16 characters, so the message names 24 as the
            // limit for the cell.
            why = QStringLiteral("BEFREIUNG ist länger als %1 Zeichen").arg(40 - 16);
            return false;
        }
        const std::optional<qint64> bf = feeTypeOfId(QStringLiteral("BF"));
        if (!bf) {
            why = kFeeTypesUnread;
            return false;
        }
        if (*bf)
            positions << QPair{*bf, text};
    } else {
        const struct
        {
            char letter;
            Column column;
        } kinds[] = {{'K', "KURZE MITTAGSBETREUUNG"},
                     {'L', "LANGE MITTAGSBETREUUNG"},
                     {'V', "VERLÄNGERTE MITTAGSBETREUUNG"}};
        for (const auto &k : kinds) {
            const int n = sarnowDays(getField(k.column));
            if (n <= 0)
                continue;
            // Letter and days form the id of the fee type: "3 Tage" in the column for long care
            // asks for "L3". An id without a fee type adds no position and the loop goes on.
            const std::optional<qint64> nr = feeTypeOfId(QChar::fromLatin1(k.letter) + QString::number(n));
            if (!nr) {
                why = kFeeTypesUnread;
                return false;
            }
            if (*nr)
                positions << QPair{*nr, QString()};
        }
    }
    // The quantity is 1 because the number of days is already part of the fee type's id.
    return writeAgreement(unit, positions, 1, why);
}

bool diMBSarnow::addFerienBeitragsvereinbarung(RowUnit &unit, QString &why)
{
    QList<QPair<qint64, QString>> positions;
    const std::optional<qint64> fb = feeTypeOfId(QStringLiteral("FB"));
    if (!fb) {
        why = kFeeTypesUnread;
        return false;
    }
    if (*fb)
        positions << QPair{*fb, QString()};
    // Here the days are the quantity: three booked days give one "FB" position with quantity 3.
    // The number comes from setFerienbuchungstage, so the holiday booking has to be handled first.
    return writeAgreement(unit, positions, nfbtage, why);
}

} // namespace kita
