// The fee agreement a row of the generic children import makes: its payer, mandate and
// kind of payment, and up to three positions at the row's amounts.

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bobarten.h"
#include "fees/bokindbetr.h"
#include "fees/feetypeimport.h"
#include "imports/kindgeneric.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/moneytext.h"
#include "util/namekey.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The key of the row (of those where and params give) whose date field holds the date, an
// empty date too (stored as NULL or ""), into found (0 when none); Failed, not yet told, when
// the rows cannot be read.
ReadOutcome rowOfStart(const QString &dataId, const QString &from, const QString &key,
                       const QString &dateField, const QString &where, const Params &params,
                       const QDate &date, qint64 &found)
{
    found = 0;
    QueryResult r;
    ReadFailuresToldByCaller told;
    const ReadOutcome read =
        readDataRows(dataId, from, key + QStringLiteral(", ") + dateField, where, params, key, r);
    for (const auto &row : r.rows) {
        const QDate theirs = row.at(1).toDate();
        if (theirs.isValid() == date.isValid() && (!date.isValid() || theirs == date)) {
            found = row.at(0).toInt();
            break;
        }
    }
    return read;
}

} // namespace

namespace {

// The fee type of that designation, 0 when there is none; nullopt, not yet told, when the
// fee types cannot be read (then nothing is kept, and the row is refused with that reason).
// A run asks for each name once.
std::optional<qint64> feeTypeNamed(const QString &name)
{
    ImportRunLookups *run = ImportRunLookups::current();
    const QString lookup = run ? QStringLiteral("feetype\x1f") + thingNameKey(name) : QString();
    if (run)
        if (const std::optional<qint64> kept = run->key(lookup))
            return *kept;
    std::optional<qint64> nr;
    {
        ReadFailuresToldByCaller told;
        nr = keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"),
                            QStringLiteral("b.bartnr"), {QStringLiteral("b.bez")}, name);
    }
    if (run && nr)
        run->keepKey(lookup, *nr);
    return nr;
}

QString feeTypesUnread()
{
    return QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden");
}

// The active client's internal facility number, trimmed; nullopt when it cannot be read, which
// gives no cost centre without it.
std::optional<QString> facilityNumber()
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT einrnrkir FROM ") + tableRef(QStringLiteral("sysman")) +
                            QStringLiteral(" WHERE mannr = ?"),
                        {Value(appContext().clientNumber())}, r))
        return std::nullopt;
    return r.first(Value(QString())).toString().trimmed();
}

// The number the text begins with after its first character (EasyKid's person account
// "P1234" is the debtor 1234); 0 when none.
qint64 numberAfterFirst(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = digits.match(text.mid(1));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

} // namespace

bool diKindGeneric::addBeitragsArten(RowUnit &unit, QString &why)
{
    const struct
    {
        const char *oldName, *name, *cost1, *cost2;
    } types[] = {{"Grundbeitrag", "Beitrag", "41", "43"}, {"Spielgeld", "Beitrag ermäßigt", "41", "43"},
                 {"", "Spielgeld", "42", "44"},           {"", "Essen", "46", "45"},
                 {"", "Verpflegung", "47", "48"},         {"", "Beitrag ermäßigt", "41", "43"}};
    const std::optional<QString> facility = facilityNumber();
    if (!facility) {
        why = QStringLiteral("Die Einrichtungsnummer des Mandanten konnte nicht gelesen werden");
        return false;
    }
    for (const auto &t : types)
        if (!saveBeitragsart(unit, QString::fromUtf8(t.oldName), QString::fromUtf8(t.name),
                             QString::fromLatin1(t.cost1), QString::fromLatin1(t.cost2), *facility, why))
            return false;
    return true;
}

bool diKindGeneric::saveBeitragsart(RowUnit &unit, const QString &oldName, const QString &name,
                                    const QString &cost1, const QString &cost2, const QString &facilityNr,
                                    QString &why)
{
    // The new name first: a fee type renamed or made by an earlier run (or an earlier row
    // of this table) is taken again, so that no run and no client gets a name twice.
    std::optional<qint64> nr = feeTypeNamed(name);
    if (nr == 0 && !oldName.isEmpty())
        nr = feeTypeNamed(oldName);
    if (!nr) {
        why = feeTypesUnread();
        return false;
    }
    const bool created = *nr == 0;
    xBeitragsArtenImportService svc;
    ImportedBo ba(svc.oBA);
    if (created ? !ba.new_() : !ba.read(Value(*nr))) {
        why = ba.geterror();
        return false;
    }
    ba.ds.set(QStringLiteral("bez"), Value(name));
    ba.ds.set(QStringLiteral("text"), Value(name));
    // A facility number too long for the cost centre is refused, not cut.
    if (!putImportText(ba, QStringLiteral("kostenst"), cost1 + facilityNr + u'/' + cost2 + facilityNr,
                       QStringLiteral("Die Kostenstelle der Beitragsart '%1'").arg(name), why))
        return false;
    ba.in(unit).lnobeforesavedataset = true;
    if (!unit.write(ba)) {
        why = ba.geterror();
        return false;
    }
    if (ImportRunLookups *run = ImportRunLookups::current())
        run->recordMade();
    if (!created)
        return true;
    // A new fee type's amounts are entered later; its set starts the day the export's
    // catalogue does.
    const qint64 bartnr = ba.getkey().toInt();
    if (!svc.getBArtBetragSatz(true, bartnr)) {
        why = svc.oBAB.geterror();
        return false;
    }
    svc.oBAB.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2020, 9, 1)));
    ImportedBo amounts(svc.oBAB);
    if (!unit.write(amounts)) {
        why = svc.oBAB.geterror();
        return false;
    }
    return true;
}

bool diKindGeneric::addBeitrag(RowUnit &unit, qint64 payerNr, QString &why)
{
    const auto F = [this](Column c) { return getField(c); };
    const auto [von, bis] = bookingPeriod();
    // Agreement. A direct debit needs the mandate it draws on: without one the row is
    // refused, so that no agreement is left that the collection cannot use.
    QString kindOfPay = F("BZ_ZAHLUNGSART");
    kindOfPay.replace(u'Ü', QStringLiteral("UE")).replace(u'ü', QStringLiteral("ue"));
    kindOfPay = kindOfPay.left(1).toUpper();
    if (kindOfPay != u"L" && kindOfPay != u"B" && kindOfPay != u"U")
        kindOfPay = F("BZ_IBAN").isEmpty() ? QStringLiteral("B") : QStringLiteral("L");
    // EasyKid's export debits where a mandate was made, else the parents pay in cash.
    if (easyKid())
        kindOfPay = nsmnr > 0 ? QStringLiteral("L") : QStringLiteral("B");
    if (kindOfPay == u"L" && nsmnr == 0) {
        why =
            QStringLiteral("Zahlungsart Lastschrift ohne gültiges SEPA-Mandat (Mandatsreferenz und IBAN des "
                           "Zahlers nötig)");
        return false;
    }
    Imported<bokindbetr> bb;
    // The agreement has just read the client's fee types: the check of fixed amounts below
    // takes them as read, not reading them again.
    bobarten types = bb.in(unit).oba;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr)))
        return false;
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(von));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(bis));
    bb.ds.set(QStringLiteral("bznr"), Value(payerNr));
    if (bb.ds.has(QStringLiteral("bzsmnr")))
        bb.ds.set(QStringLiteral("bzsmnr"), Value(nsmnr));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(kindOfPay));
    qint64 deb = qint64(getNumField("BZ_DEBITORENNUMMER"));
    if (deb == 0)
        deb = qint64(getNumField("BZ_FADNR"));
    qint64 obj = qint64(getNumField("BZ_OBJNR"));
    if (easyKid()) {
        deb = numberAfterFirst(F("KIND_PKNR1"));
        obj = 0;
    }
    bb.ds.set(QStringLiteral("bzfadnr"), Value(deb));
    bb.ds.set(QStringLiteral("bzobjnr"), Value(obj));
    bb.ds.set(QStringLiteral("bsmanr"), Value(nbeitragsschemanr));
    // EasyKid's parents' fee is the one its fee types were renamed to, reduced for a
    // younger sibling.
    const char *parentsFee = !easyKid()                                 ? "Grundbeitrag"
                             : getNumField("GESCHWISTER_RANGFOLGE") > 1 ? "Beitrag ermäßigt"
                                                                        : "Beitrag";
    const struct
    {
        Column name, amount;
        const char *fallback;
        bool always;
    } fees[] = {{"ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG", parentsFee, true},
                {"ESSENSBEITRAG_BEZEICHNUNG", "ESSENSBEITRAG", "Essensbeitrag", false},
                {"ZUSATZBEITRAG_BEZEICHNUNG", "ZUSATZBEITRAG", "Zusatzbeitrag", false}};
    bb.in(unit).nposcount = 0;
    types.setbezugsdatum(von);
    for (const auto &f : fees) {
        const double amount = getNumField(f.amount);
        if (!f.always && amount <= 0)
            continue;
        const auto bart = [](const QString &n) { return feeTypeNamed(n); };
        const QString given = F(f.name);
        std::optional<qint64> found = given.isEmpty() ? std::optional<qint64>(0) : bart(given);
        if (found == 0)
            found = bart(QString::fromUtf8(f.fallback));
        if (!found) {
            why = feeTypesUnread();
            return false;
        }
        const qint64 nr = *found;
        if (!nr) {
            protocol.lines << QStringLiteral(
                                  "Zeile %1: Beitragsart '%2' nicht gefunden, Position nicht angelegt")
                                  .arg(ndatarow)
                                  .arg(given.isEmpty() ? QString::fromUtf8(f.fallback) : given);
            continue;
        }
        // A fee type of fixed amounts is billed at its own amount for the booking's
        // category, whatever the agreement holds: an amount of the row it would not bill
        // is refused, or the agreement would promise fees the run never collects.
        const Money stated = Money::fromDouble(amount);
        if (!stated.isZero() && !types.isvariabel(nr)) {
            const Money billed = types.getbartbetrag(nr, nbuzeitkat, von, Money(), false);
            if (billed != stated) {
                why = QStringLiteral(
                          "Beitragsart '%1' hat feste Beträge (%2 €); der Betrag %3 € aus %4 würde "
                          "nicht abgerechnet. Schalten Sie bei der Beitragsart 'Beitrag variabel "
                          "festlegbar' ein, damit der Betrag der Beitragsvereinbarung abgerechnet wird")
                          .arg(types.getbartbez(nr).trimmed(), YToC(Value(billed), true),
                               YToC(Value(stated), true), f.amount.text());
                return false;
            }
        }
        BelegPosition &pos = bb.in(unit).opos(++bb.in(unit).nposcount);
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = bb.in(unit).nposcount;
        pos.bartnr = nr;
        pos.menge = Money::fromDouble(1);
        pos.ebetrag = Money::fromDouble(amount);
    }
    // The agreement of that start that an earlier sheet made: kept when the row gives the
    // same payer, payment and fees; a row that would change it is refused with the reason,
    // so that no column is dropped while the row counts as done.
    QueryResult had, positions;
    qint64 agreement = 0;
    // Agreements or positions not read are none the row may be given a second time or be
    // found to differ from.
    if (!m_newChild) {
        ReadFailuresToldByCaller told;
        ReadOutcome read =
            rowOfStart(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                       QStringLiteral("b.gueltigvon"), QStringLiteral("b.kindnr = ? AND b.btyp = ?"),
                       {Value(nkindnr), Value(QStringLiteral("V"))}, von, agreement);
        if (read != ReadOutcome::Failed && agreement > 0)
            read =
                readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                             QStringLiteral("b.bgnr, b.bznr, b.bzzahlart, b.bzsmnr"),
                             QStringLiteral("b.bgnr = ?"), {Value(agreement)}, QStringLiteral("b.bgnr"), had);
        if (read != ReadOutcome::Failed && !had.isEmpty())
            read = readDataRows(
                QStringLiteral("bp"), QStringLiteral("%d\\bpos p"), QStringLiteral("p.bartnr, p.ebetrag"),
                QStringLiteral("p.parentnr = ? AND p.ptyp = ?"),
                {had.rows.at(0).at(0), Value(QStringLiteral("V"))}, QStringLiteral("p.lfdnr"), positions);
        if (read == ReadOutcome::Failed) {
            why = QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden");
            return false;
        }
    }
    if (!had.isEmpty()) {
        QStringList theirs, ours;
        for (const auto &p : positions.rows)
            theirs << p.at(0).toString() + u'|' + YToC(p.at(1), true);
        for (int i = 1; i <= bb.in(unit).nposcount; ++i)
            ours << QString::number(bb.in(unit).opos(i).bartnr) + u'|' +
                        YToC(Value(bb.in(unit).opos(i).ebetrag), true);
        if (theirs == ours && had.rows.at(0).at(1).toInt() == payerNr &&
            had.rows.at(0).at(2).toString().trimmed() == kindOfPay && had.rows.at(0).at(3).toInt() == nsmnr)
            return true;
        why = QStringLiteral(
                  "Die Beitragsvereinbarung ab %1 ist vorhanden und weicht von der Zeile ab (Zahler, "
                  "Zahlungsart, Mandat oder Beiträge); der Import ändert sie nicht")
                  .arg(von.toString(QStringLiteral("dd.MM.yyyy")));
        return false;
    }
    if (!unit.write(bb)) {
        why = bb.geterror();
        return false;
    }
    return true;
}

bool diKindGeneric::addBuchung(RowUnit &unit, QString &why)
{
    const auto F = [this](Column c) { return getField(c); };
    Imported<bobelegung> be;
    // EasyKid's export books from its level's dates and names the area by the booking
    // text's beginning.
    auto [von, bis] = bookingPeriod();
    QString area = F("BEREICH");
    if (easyKid()) {
        von = getDateField("STUFE_VON");
        bis = getDateField("STUFE_BIS");
        if (!von.isValid()) {
            von = dab;
            bis = dbis;
        }
        area = F("BETREUUNG_BEZEICHNUNG").left(4);
        if (area == u"KiKr")
            area = QStringLiteral("Krippe");
    }
    // The booking of that start that an earlier sheet made is changed, not made again.
    qint64 known = 0;
    if (!m_newChild &&
        rowOfStart(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                   QStringLiteral("b.belvon"), QStringLiteral("b.kindnr = ?"), {Value(nkindnr)}, von,
                   known) == ReadOutcome::Failed) {
        why = QStringLiteral("Die Buchungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    if (known ? !be.read(Value(known)) : !be.new_(Value(nkindnr))) {
        why = be.geterror();
        return false;
    }
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("0"))); // a regular booking
    be.ds.set(QStringLiteral("belvon"), Value(von));
    be.ds.set(QStringLiteral("belbis"), Value(bis));
    if (!putImportText(be, QStringLiteral("bez"), F("BETREUUNG_BEZEICHNUNG"),
                       QStringLiteral("BETREUUNG_BEZEICHNUNG"), why) ||
        !putImportText(be, QStringLiteral("klassebez"), F("KLASSE"), QStringLiteral("KLASSE"), why))
        return false;
    be.ds.set(QStringLiteral("krippenk"), Value(area == u"Krippe" || getBoolField("KRIPPENKIND")));
    be.ds.set(QStringLiteral("schulkind"), Value(area == u"Hort" || getBoolField("SCHULKIND")));
    const struct
    {
        Column column;
        const char *field;
    } flags[] = {{"MIGRATION", "migration"},
                 {"INTEGRATION", "behindert"},
                 {"VORSCHULKIND", "vorschulk"},
                 {"VORKURS", "vorkurs"},
                 {"MITTAGSVERPFLEGUNG", "mittagvpfl"}};
    for (const auto &[column, field] : flags)
        be.ds.set(QString::fromLatin1(field), Value(getBoolField(column)));
    be.ds.set(QStringLiteral("klasse"), Value(qint64(extval(F("KLASSE")))));
    be.ds.set(QStringLiteral("schule"),
              Value(findOrCreateByName(unit, QStringLiteral("su"), QStringLiteral("schule"),
                                       QStringLiteral("name"), F("SCHULE"))));
    double hours = getNumField("BETREUUNG_WOCHENSTUNDEN");
    if (hours == 0 && getNumField("BETREUUNG_WOCHENSTUNDEN_BEREICH") > 0)
        hours = getNumField("BETREUUNG_WOCHENSTUNDEN_BEREICH") + 5;
    be.ds.set(QStringLiteral("betrstd"), Value(Money::fromDouble(hours)));
    be.ds.set(QStringLiteral("betrtage"), Value(qint64(getNumField("BETREUUNG_WOCHENTAGE"))));
    be.ds.set(QStringLiteral("zeiten"), Value(getBuchungsZeiten()));
    if (const int cat = bookingCategory(hours); cat >= 0) {
        be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(cat)));
        be.ds.set(QStringLiteral("zkmanu"), Value(true));
    }
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("bemerk"), Value(F("BETREUUNG_BEMERKUNG")));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    nbuzeitkat = int(be.ds.value(QStringLiteral("buzeitkat")).toInt());
    return true;
}

} // namespace kita
