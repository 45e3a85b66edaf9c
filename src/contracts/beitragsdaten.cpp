/*
 * Picks the fee agreement that belongs to a child's contract and lays its data out in named global
 * objects (kb, sm, tb and others) for the documents. setbeitrag chooses the agreement and fills
 * the members; getbeitrag then reads it into m_bg, prices it and runs the steps that write
 * periods, texts, amounts, payer and mandate. The later methods build on what these two left in
 * the members, in m_bg and in the objects, so the order of calls matters.
 * createbeitragsvereinbarung stores a new agreement through the same m_bg.
 */
#include "contracts/monatsbelege.h"
#include "contracts/printsettings.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "kitayear/kindbelegung.h"
#include "sepa/smandat.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

// Creates the object when it is not there yet, so callers always get a usable reference. The
// object belongs to globals().
DataObject &obj(const char *name)
{
    const QString n = QString::fromLatin1(name);
    DataObject *o = globals().object(n);
    return o ? *o : globals().createObject(n);
}

// setProperty reports false for a field it cannot set, and the field is then added. Fields that
// initbeitragsdaten does not lay out, such as those of tb, can therefore be written the same way.
void put(const char *object, const QString &field, const Value &v)
{
    DataObject &o = obj(object);
    if (!o.setProperty(field, v))
        o.addProperty(field, v);
}

void put(const char *object, const char *field, const Value &v)
{
    put(object, QString::fromLatin1(field), v);
}

QString kbText(const char *field)
{
    return obj("kb").value(QString::fromLatin1(field)).toString().trimmed();
}

QString money(Money m, bool showNull)
{
    return YToDMES(Value(m), QString(), showNull);
}

QString mark(bool on)
{
    return bovertragsdaten::getcbstr(on);
}

// One row of an agreement joined with its fee schema. Without a schema, hasSchema is false and
// standard and banknr say nothing about one.
struct Agreement
{
    qint64 bgnr = 0;
    QDate von, bis, bescheid;
    QString zahlart;
    qint64 smnr = 0, banknr = 0;
    bool hasSchema = false, standard = false;
};

// Relies on the column names of kAgreementFields, including the alias schema for s.bsmanr.
Agreement agreementOf(const QueryResult &r, int i)
{
    Agreement a;
    a.bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
    a.von = r.value(i, QStringLiteral("gueltigvon")).toDate();
    a.bis = r.value(i, QStringLiteral("gueltigbis")).toDate();
    a.bescheid = r.value(i, QStringLiteral("bescheidam")).toDate();
    a.zahlart = r.value(i, QStringLiteral("bzzahlart")).toString().trimmed();
    a.smnr = r.value(i, QStringLiteral("bzsmnr")).toInt();
    // The left join leaves the schema columns null when the agreement has none, so null and 0 both
    // count as no schema.
    a.hasSchema =
        !r.value(i, QStringLiteral("schema")).isNull() && r.value(i, QStringLiteral("schema")).toInt() > 0;
    a.standard = istrue(r.value(i, QStringLiteral("standard")));
    a.banknr = r.value(i, QStringLiteral("banknr")).toInt();
    return a;
}

// s.monate is fetched but not kept in Agreement; setbeitrag takes it from the result row itself.
const QString kAgreementFields = QStringLiteral(
    "b.bgnr, b.gueltigvon, b.gueltigbis, b.bescheidam, b.bzzahlart, b.bzsmnr, s.bsmanr AS schema, "
    "s.standard, s.banknr, s.monate");
// An inner join would drop agreements without a schema, and their children would seem to have no
// fee agreement.
const QString kAgreementFrom = QStringLiteral("%d\\bbeleg b LEFT JOIN %d\\beitrsma s ON s.bsmanr = b.bsmanr");

} // namespace

// Constructor and destructor are defined here because the objects held by m_bg and m_sm can only
// be destroyed where boBBeleg and xsepamandat are complete types.
bovertragsbuchungsdaten::bovertragsbuchungsdaten() = default;
bovertragsbuchungsdaten::~bovertragsbuchungsdaten() = default;

// With a key, loads that one agreement; without one, searches the child's agreements of type V for
// those covering the date. The search needs bovdr for the child. The keyed way may also move
// bovdr->dstichtag, which others read later: a reference date of 01.09.2023 becomes 01.01.2024 for
// an agreement that starts then.
ReadOutcome bovertragsbuchungsdaten::setbeitrag(qint64 key, const QDate &date)
{
    // Values of an agreement chosen earlier are cleared first, so that an early return does not
    // leave its number or dates behind.
    abvnummern = {0};
    nbvcount = 0;
    nkindbetridnr = 0;
    czahlart.clear();
    nmandatsnr = 0;
    dbeitragvon = dbeitragbis = dbescheiddatum = QDate();
    nmandantbanknr = 0;
    if (lohnebeitragsdaten)
        return ReadOutcome::None;
    QueryResult r;
    if (key > 0) {
        // The number is set before the read, so the members name the requested agreement whatever
        // the outcome.
        abvnummern = {key};
        nbvcount = 1;
        nkindbetridnr = key;
        const ReadOutcome got = readDataRows(QStringLiteral("bg"), kAgreementFrom, kAgreementFields,
                                             QStringLiteral("b.bgnr = ?"), {Value(key)}, QString(), r);
        if (got == ReadOutcome::Rows && !r.isEmpty()) {
            const Agreement a = agreementOf(r, 0);
            czahlart = a.zahlart;
            dbeitragvon = a.von;
            dbeitragbis = a.bis;
            dbescheiddatum = a.bescheid;
            nmandatsnr = a.smnr;
            nmandantbanknr = a.hasSchema ? a.banknr : 1;
            m_beitragsmonate = boBBeleg::beitragsmonate(r.value(0, QStringLiteral("monate")));
            // The reference date moves into the agreement's period.
            if (bovdr && a.von.isValid() && bovdr->dstichtag.isValid() && a.von > bovdr->dstichtag)
                bovdr->dstichtag = a.von;
            else if (bovdr && a.bis.isValid() && bovdr->dstichtag.isValid() && a.bis < bovdr->dstichtag)
                bovdr->dstichtag = a.bis;
        }
        return got;
    }
    const qint64 kindnr = bovdr ? bovdr->nkindnr : 0;
    if (!date.isValid() || kindnr <= 0)
        return ReadOutcome::None;
    // The query filters by child and type only; the date and the schema setting are applied in the
    // loop below.
    if (const ReadOutcome got =
            readDataRows(QStringLiteral("bg"), kAgreementFrom, kAgreementFields,
                         QStringLiteral("b.kindnr = ? AND b.btyp = 'V'"), {Value(kindnr)}, QString(), r);
        got != ReadOutcome::Rows)
        return got;
    const bool onlyStandard = printFlag(printSettingDefs().vereinbarungausstandardschema);
    // The row index travels with each agreement, because sorting breaks the link to the rows of r
    // and the fee months are still needed from there.
    QList<std::pair<Agreement, int>> found;
    for (int i = 0; i < r.size(); ++i) {
        const Agreement a = agreementOf(r, i);
        // Both limits are inclusive and an open end covers every later date. An agreement without
        // a start never matches.
        if (!a.von.isValid() || a.von > date || (a.bis.isValid() && a.bis < date))
            continue;
        // With this setting, agreements without any schema drop out too.
        if (onlyStandard && !(a.hasSchema && a.standard))
            continue;
        found.append({a, i});
    }
    // Latest start first, then the standard schemas.
    std::stable_sort(found.begin(), found.end(), [](const auto &x, const auto &y) {
        // For example, a start on 01.09.2023 and two on 01.01.2024, one of them with a standard
        // schema, come out as: the standard one of January, the other of January, then September.
        if (x.first.von != y.first.von)
            return x.first.von > y.first.von;
        return x.first.standard && !y.first.standard;
    });
    if (found.isEmpty())
        return ReadOutcome::None;
    // Replaces the placeholder 0 with the numbers in sorted order. The first agreement fills the
    // members; getnextbeitragsvereinbarung walks through the rest.
    abvnummern.clear();
    for (const auto &f : found)
        abvnummern << f.first.bgnr;
    nbvcount = int(found.size());
    const Agreement &a = found.first().first;
    nkindbetridnr = a.bgnr;
    dbeitragvon = a.von;
    dbeitragbis = a.bis;
    dbescheiddatum = a.bescheid;
    czahlart = a.zahlart;
    nmandatsnr = a.smnr;
    nmandantbanknr = a.hasSchema ? a.banknr : 0;
    // The stored index leads back to the agreement's own row in r, which was not sorted.
    m_beitragsmonate = boBBeleg::beitragsmonate(r.value(found.first().second, QStringLiteral("monate")));
    return ReadOutcome::Rows;
}

// Lays out the fields with blank values of their type before anything is read, so that a document
// finds them even when getbeitrag ends without an agreement.
void bovertragsbuchungsdaten::initbeitragsdaten()
{
    DataObject &sm = globals().createObject(QStringLiteral("sm"));
    sm.addProperty(QStringLiteral("smnr"), Value(qint64(0)));
    sm.addProperty(QStringLiteral("gueltigab"), Value(QDate()));
    sm.addProperty(QStringLiteral("referenz"), Value(QString()));
    sm.addProperty(QStringLiteral("art"), Value(QString()));
    sm.addProperty(QStringLiteral("mandref"), Value(QString()));
    DataObject &kb = globals().createObject(QStringLiteral("kb"));
    for (const char *d : {"gueltigvon", "gueltigbis", "bescheiddatum", "ezrvon", "ezrbis"})
        kb.addProperty(QString::fromLatin1(d), Value(QDate()));
    for (const char *t :
         {"gueltig",        "monate",   "mone",   "monz",       "bges",     "bja",        "babz",
          "bwbz",           "zahlart",  "zal",    "zau",        "zab",      "fadnr",      "objnr",
          "bzaktenzeichen", "tab",      "btab",   "btababz",    "btabext",  "btabextabz", "btabou",
          "tabplus",        "tabminus", "exttab", "faelligtab", "bzahlart", "bzahlartv"})
        kb.addProperty(QString::fromLatin1(t), Value(QString()));
    // Ten numbered slots per kind, b1 to b10 and so on. The number is the position's number in the
    // agreement, as getbeitragbetraege uses it.
    for (int i = 1; i <= 10; ++i)
        for (const char *p : {"b", "ba", "m", "eb", "btyp"})
            kb.addProperty(QString::fromLatin1(p) + QString::number(i), Value(QString()));
    // bsum holds formatted text, unlike the Money fields below, so its blank value is a written
    // zero.
    kb.addProperty(QStringLiteral("bsum"), Value(QStringLiteral("0,00")));
    for (const char *n : {"positionen", "bznr", "bzsmnr", "abznr", "wbznr", "janr"})
        kb.addProperty(QString::fromLatin1(n), Value(qint64(0)));
    for (const char *n : {"bzbetrag", "sumplus", "summinus", "sumzuschuss", "tabzuschuss", "tabohnezuschuss",
                          "sumzuzahlen", "sumohnezuschuss"})
        kb.addProperty(QString::fromLatin1(n), Value(Money()));
    kb.addProperty(QStringLiteral("verwger"), Value(getvbstext(QStringLiteral("BBVERWGER"))));
    // With the meal schema in the standard agreement the meals get a fee record of their
    // own shape; a meal booking read afterwards replaces it.
    if (!opt::includeverpflegungsschema())
        return;
    DataObject &es = globals().createObject(QStringLiteral("es"));
    for (const char *d : {"gueltigvon", "gueltigbis", "ezrvon", "ezrbis"})
        es.addProperty(QString::fromLatin1(d), Value(QDate()));
    for (const char *t : {"gueltig", "monate"})
        es.addProperty(QString::fromLatin1(t), Value(QString()));
    for (const char *p : {"m", "b", "btyp", "eb", "ba"})
        for (int i = 1; i <= 10; ++i)
            es.addProperty(QString::fromLatin1(p) + QString::number(i), Value(QString()));
    for (const char *t : {"bges", "bja", "babz", "bwbz", "bzaktenzeichen", "tab", "btab", "btababz",
                          "btabext", "btabextabz", "btabou", "exttab"})
        es.addProperty(QString::fromLatin1(t), Value(QString()));
    es.addProperty(QStringLiteral("bsum"), Value(QStringLiteral("0,00")));
    for (const char *n : {"bznr", "bzsmnr", "abznr", "wbznr", "janr", "positionen"})
        es.addProperty(QString::fromLatin1(n), Value(qint64(0)));
    es.addProperty(QStringLiteral("bzbetrag"), Value(Money()));
}

// Needs setbeitrag first, for nkindbetridnr and nmandantbanknr. Gives Rows when the objects are
// filled, Failed when something could not be read, and None when there is no agreement; only None
// shows the box here, and lsilent suppresses it.
ReadOutcome bovertragsbuchungsdaten::getbeitrag()
{
    initbeitragsdaten();
    if (!m_bg)
        m_bg = std::make_unique<boBBeleg>();
    if (nkindbetridnr > 0) {
        put("ma", "glaeubigerid", Value(getSEPAGLIDOfBank(nmandantbanknr)));
        m_bg->lpositionen = true;
        const bool read = m_bg->read(Value(nkindbetridnr));
        // An agreement not read is no child without a fee rate: the reader's box told it.
        if (!read && readFailed(*m_bg))
            return ReadOutcome::Failed;
        if (read) {
            // The positions are priced for the reference date and the booking of that date,
            // in memory only: the print shows what the agreement costs then.
            const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
            // k refers to the object that boKB() also hands to getextendedbeitragstabelle, so its
            // values are passed on right after the lookup that fills them.
            boextkindbelegung &k = boKB();
            // A scheme that cannot be read (told by the reader) is no finding that none is valid.
            const std::optional<int> months = m_bg->getbeitragsmonate();
            if (!months)
                return ReadOutcome::Failed;
            k.getbuchungsdatenfuerbeitrag(bovdr ? bovdr->nkindnr : 0, ref, false, *months);
            m_bg->setbuchungszeitkat(k.nbuzeitkat, k.nfbzeitfaktor, k.nfbmonate, k.nbuabrmonate,
                                     k.cferienabrmode, k.nbuzeitstd);
            // The booking category and the reference date must be in place before the positions
            // are set, and the positions before the sums.
            m_bg->setbezugsdatum(ref);
            m_bg->setbelegpositionen();
            m_bg->calcsummen();
            // These steps read m_bg's record and sums and therefore follow calcsummen. The empty
            // mode asks for the full amounts, while the payer data are those of payer B. If they
            // fail, the table is not built.
            getbeitragszeitraum();
            getbeitragstextbausteine();
            getbeitragbetraege(QString());
            if (!getbeitragzahlerdaten(QStringLiteral("B")) || !getbeitragtabelle())
                return ReadOutcome::Failed;
            return ReadOutcome::Rows;
        }
    }
    if (!lsilent)
        MsgInfo(QStringLiteral("Keinen gültigen Beitragssatz gefunden!"));
    return ReadOutcome::None;
}

// Returns the number of the new agreement, or 0 as soon as a step fails. Afterwards m_bg holds the
// new agreement and no longer the one getbeitrag had read.
qint64 bovertragsbuchungsdaten::createbeitragsvereinbarung(const QDate &start)
{
    const qint64 kindnr = bovdr ? bovdr->nkindnr : 0;
    if (kindnr <= 0 || !start.isValid())
        return 0;
    if (!m_bg)
        m_bg = std::make_unique<boBBeleg>();
    boBBeleg &b = *m_bg;
    // m_bg may still carry the state of an earlier getbeitrag, such as its reference date, so
    // these members are set anew before new_.
    b.cbtyp = QStringLiteral("V");
    b.nbvnr = 0;
    b.cjahrmonat.clear();
    b.lpositionen = true;
    b.dbezugsdatum = QDate();
    if (!b.new_(Value(kindnr)))
        return 0;
    // The start goes into the record before the payer, the fee months and the booking are worked
    // out from this object.
    b.ds.set(QStringLiteral("gueltigvon"), Value(start));
    // A payer that the new record already has is kept.
    if (b.ds.value(QStringLiteral("bznr")).toInt() <= 0)
        b.setbeitragszahler();
    const std::optional<int> months = b.getbeitragsmonate();
    if (!months)
        return 0;
    boextkindbelegung &k = boKB();
    k.getbuchungsdatenfuerbeitrag(kindnr, b.getbezugsdatum(), opt::beitragmitferienbuchung(), *months);
    b.setbuchungszeitkat(k.nbuzeitkat, k.nfbzeitfaktor, k.nfbmonate, k.nbumonate, k.cferienabrmode,
                         k.nbuzeitstd);
    b.setbelegpositionen();
    b.calcsummen();
    if (!b.write())
        return 0;
    return b.vkey.toInt();
}

// True means that an agreement is ready in the members and objects. With the numbers 7 and 9 and
// parallel printing on, the first call returns true for 7, which is already loaded, the second
// loads 9, and the third loads 7 again and returns false. With parallel printing off, the second
// call ends the walk.
bool bovertragsbuchungsdaten::getnextbeitragsvereinbarung()
{
    if (nbvidx < nbvcount) {
        ++nbvidx;
        if (nbvidx == 1)
            return true;
        if (opt::printparallelebeitragsvereinbarungen()) {
            // The walk keeps the list it started with.
            const QList<qint64> list = abvnummern;
            // An agreement not read (the reader told it) is not one without a fee rate.
            const bool read = setbeitrag(list.value(nbvidx - 1), QDate()) != ReadOutcome::Failed;
            // setbeitrag with a key cuts the list to that number and the count to 1. Without
            // putting both back, a walk over three agreements would stop after the second.
            abvnummern = list;
            nbvcount = int(list.size());
            if (!read) {
                // The index goes back to 0 so that the next call starts a new walk.
                nbvidx = 0;
                return false;
            }
            return getbeitrag() == ReadOutcome::Rows;
        }
        nbvidx = 0;
        return false;
    }
    // After more than one agreement, the members and objects describe the last one; the first is
    // loaded again so that later steps work on the leading agreement. An index of 1 means it was
    // never replaced.
    if (nbvidx > 1) {
        const QList<qint64> list = abvnummern;
        const bool read = setbeitrag(list.value(0), QDate()) != ReadOutcome::Failed;
        abvnummern = list;
        nbvcount = int(list.size());
        // The walk ends here either way; a failure to read the first one again was told.
        if (read)
            (void)getbeitrag();
    }
    nbvidx = 0;
    return false;
}

// Writes two different periods: how long the agreement is valid (gueltigvon, gueltigbis) and for
// which part of the care year fees are collected (ezrvon, ezrbis).
void bovertragsbuchungsdaten::getbeitragszeitraum()
{
    const Record &ds = m_bg->ds;
    QDate von = ds.value(QStringLiteral("gueltigvon")).toDate();
    const QDate bis = ds.value(QStringLiteral("gueltigbis")).toDate();
    const QDate aufn = bovdr ? bovdr->daufnahmedatum : QDate();
    // The validity shown does not start before the admission: an agreement from 01.09.2023 with an
    // admission on 15.09.2023 is shown from 15.09.2023. An agreement that ends by the admission
    // day keeps its own start. Only the local date moves, not the record.
    if (aufn.isValid() && von.isValid() && aufn > von && (!bis.isValid() || bis > aufn))
        von = aufn;
    put("kb", "gueltigvon", Value(von));
    put("kb", "gueltigbis", Value(bis));
    put("kb", "bescheiddatum", Value(dbescheiddatum));
    put("kb", "gueltig",
        Value(bis.isValid()
                  ? QStringLiteral("Diese Vereinbarung ist gültig vom ") + detail::germanDate(von) +
                        QStringLiteral(" bis zum ") + detail::germanDate(bis) + u'.'
                  : QStringLiteral("Diese Vereinbarung ist gültig ab ") + detail::germanDate(von) + u'.'));
    put("kb", "monate",
        Value(m_beitragsmonate == 11   ? QStringLiteral("September bis Juli (11 Monate)")
              : m_beitragsmonate == 10 ? QStringLiteral("September bis Juni (10 Monate)")
                                       : QStringLiteral("September bis August (12 Monate)")));
    put("kb", "mone", Value(mark(m_beitragsmonate == 11)));
    put("kb", "monz", Value(mark(m_beitragsmonate == 12)));

    // The collection period: the care year of the reference date, ending in July for
    // eleven fee months, within the agreement, the child's stay and the booking.
    const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    // The care year begins on 1 September. A reference date of 15.03.2024 gives y = 2023, so the
    // year runs from 01.09.2023 to 31.08.2024, or to 31.07.2024 with eleven months.
    const int y = ref.month() >= 9 ? ref.year() : ref.year() - 1;
    const QDate jahrVon(y, 9, 1);
    const QDate jahrBis = m_beitragsmonate == 11 ? QDate(y + 1, 7, 31) : QDate(y + 1, 8, 31);
    // The objects bb and ki may be absent; the empty dates used then set no limit.
    const DataObject *bb = globals().object(QStringLiteral("bb"));
    const QDate belvon = bb ? bb->value(QStringLiteral("belvon")).toDate() : QDate();
    const QDate belbis = bb ? bb->value(QStringLiteral("belbis")).toDate() : QDate();
    // The start is read from the record again, so the move to the admission date above has no
    // effect here. The latest of agreement, care year and booking wins: 01.01.2024, 01.09.2023 and
    // 01.02.2024 give 01.02.2024.
    QDate start = ds.value(QStringLiteral("gueltigvon")).toDate();
    if (!start.isValid() || start < jahrVon)
        start = jahrVon;
    if (belvon.isValid() && start < belvon)
        start = belvon;
    // The child's leaving date is asked only when the agreement is open. If that is missing too,
    // the end of the care year is taken, and the booking's end can still shorten the result.
    QDate end = bis;
    if (!end.isValid()) {
        const DataObject *ki = globals().object(QStringLiteral("ki"));
        end = ki ? ki->value(QStringLiteral("austrdat")).toDate() : QDate();
    }
    if (!end.isValid() || end > jahrBis)
        end = jahrBis;
    if (belbis.isValid() && end > belbis)
        end = belbis;
    put("kb", "ezrvon", Value(start));
    put("kb", "ezrbis", Value(end));
}

// An empty mode writes the full amounts of the agreement; A, W and B write only the share of one
// payer, from betragabz, betragwbz or betragbz. Works on the positions in m_bg, so these must be
// priced before.
void bovertragsbuchungsdaten::getbeitragbetraege(const QString &mode)
{
    // Cleared first because the full view fills them only under conditions and the payer views do
    // not fill them.
    put("kb", "bja", Value(QString()));
    put("kb", "babz", Value(QString()));
    put("kb", "bwbz", Value(QString()));
    const Record &ds = m_bg->ds;
    // A setting that was never stored counts as yes.
    const bool nullAmounts =
        opt::druckenullbetraege.value().isNull() || istrue(opt::druckenullbetraege.value());
    int shown = 0;
    Money payerSum;
    for (int i = 1; i <= 10; ++i) {
        const BelegPosition &p = m_bg->opos(i);
        const QString n = QString::number(i);
        const Money full = p.ebetrag * p.menge.toDouble();
        Money share;
        bool show = p.bartnr > 0 && p.pstatus != u"S";
        if (mode == u"A" || mode == u"W" || mode == u"B") {
            share = mode == u"A" ? p.betragabz : mode == u"W" ? p.betragwbz : p.betragbz;
            // The absolute value lets negative shares through, so a deduction still appears; only
            // a zero share hides the position.
            show = show && share.abs() > Money();
        }
        // A hidden position empties its own slot and the following ones do not move up. Emptying
        // is needed because an earlier call with another mode may have filled the slot.
        if (!show) {
            for (const char *f : {"b", "ba", "m", "eb", "btyp"})
                put("kb", QString::fromLatin1(f) + n, Value(QString()));
            continue;
        }
        put("kb", QStringLiteral("btyp") + n, Value(m_bg->oba.getbarttyp(p.bartnr)));
        QString text = p.text.trimmed();
        if (mode.isEmpty()) {
            put("kb", QStringLiteral("b") + n, Value(money(full, nullAmounts)));
            ++shown;
        } else {
            put("kb", QStringLiteral("b") + n, Value(money(share, true)));
            // Two units at 50,00 make 100,00 in full; a payer with 40,00 of it gets the note, and
            // 40,00 goes into payerSum. Absolute values make this work for deductions too, such as
            // -40,00 of -100,00.
            if (share.abs() < full.abs())
                text += QStringLiteral(" (anteilig)");
            payerSum += share;
        }
        put("kb", QStringLiteral("ba") + n, Value(text));
        put("kb", QStringLiteral("m") + n, Value(QString::number(Value(p.menge).toInt())));
        put("kb", QStringLiteral("eb") + n, Value(money(p.ebetrag, true)));
    }
    const auto amount = [&ds](const char *f) { return ds.value(QString::fromLatin1(f)).toMoney(); };
    if (mode.isEmpty()) {
        // bges is the total of the whole agreement, while bsum further down is the amount of payer
        // bz alone.
        put("kb", "bges", Value(money(m_bg->ngesbetrag, nullAmounts)));
        put("kb", "positionen", Value(qint64(shown)));
        put("kb", "janr", ds.value(QStringLiteral("janr")));
        if (istrue(ds.value(QStringLiteral("jazahlt"))))
            put("kb", "bja", Value(money(m_bg->njabetrag, false)));
        put("kb", "abznr", ds.value(QStringLiteral("abznr")));
        if (ds.value(QStringLiteral("abznr")).toInt() > 0)
            put("kb", "babz", Value(money(amount("abzbetrag"), false)));
        put("kb", "wbznr", ds.value(QStringLiteral("wbznr")));
        if (ds.value(QStringLiteral("wbznr")).toInt() > 0)
            put("kb", "bwbz", Value(money(amount("wbzbetrag"), false)));
        put("kb", "bsum", Value(money(amount("bzbetrag"), true)));
    } else {
        // For a single payer both totals are the sum of the shares shown above. positions and the
        // payer numbers stay as the last call with an empty mode left them.
        put("kb", "bges", Value(money(payerSum, false)));
        put("kb", "bsum", Value(money(payerSum, true)));
    }
}

// Returns false only when bovd is there and cannot supply the payer's data. The mode picks the
// prefix of the record's fields, and anything other than A or W means bz.
bool bovertragsbuchungsdaten::getbeitragzahlerdaten(const QString &mode)
{
    const QString p = mode == u"A"   ? QStringLiteral("abz")
                      : mode == u"W" ? QStringLiteral("wbz")
                                     : QStringLiteral("bz");
    const Record &ds = m_bg->ds;
    // Joins prefix and name: with mode A, f("zahlart") reads the field abzzahlart.
    const auto f = [&](const char *name) { return ds.value(p + QString::fromLatin1(name)); };
    const qint64 adrnr = f("nr").toInt();
    const QString zahlart = f("zahlart").toString().trimmed();
    put("kb", "bznr", Value(adrnr));
    put("kb", "bzsmnr", f("smnr"));
    put("kb", "zahlart", Value(zahlart));
    put("kb", "zal", Value(mark(zahlart == u"L")));
    put("kb", "zau", Value(mark(zahlart == u"Ü")));
    put("kb", "zab", Value(mark(zahlart == u"B")));
    put("eb", "lseinzug", Value(zahlart == u"L" ? QStringLiteral("JA") : QStringLiteral(".")));
    put("kb", "fadnr", Value(QString::number(f("fadnr").toInt())));
    put("kb", "objnr", Value(QString::number(f("objnr").toInt())));
    put("kb", "bzaktenzeichen", Value(f("az").toString().trimmed()));
    if (!m_sm)
        m_sm = std::make_unique<xsepamandat>();
    // The mandate is looked up by the payer's address and the child. m_sm is kept between calls,
    // so its number is set to 0 when nothing is found; otherwise setmandatdaten would show the
    // mandate of the previous payer.
    const qint64 smnr = adrnr > 0 ? m_sm->getmandatofadress(adrnr, bovdr ? bovdr->nkindnr : 0) : 0;
    if (smnr > 0)
        m_sm->getmandat(smnr);
    else
        m_sm->nsmnr = 0;
    setmandatdaten();
    // Payer B is passed on to bovd as an empty mode.
    return !bovd || bovd->getbeitragszahlerdaten(adrnr, mode == u"B" ? QString() : mode);
}

// Copies the state of m_sm into the object sm and has to be called after each change of the
// mandate. Without a mandate it writes blanks, which removes the values of an earlier one.
void bovertragsbuchungsdaten::setmandatdaten()
{
    const bool has = m_sm && m_sm->nsmnr > 0;
    put("sm", "smnr", Value(has ? m_sm->nsmnr : qint64(0)));
    put("sm", "gueltigab", Value(has ? m_sm->dgueltigab : QDate()));
    put("sm", "referenz", Value(has ? m_sm->creferenz : QString()));
    put("sm", "mandref", Value(has ? m_sm->creferenz : QString()));
    put("sm", "art", Value(has ? m_sm->cart : QString()));
}

// Tells whether the payer exists, has payment type L and owes an amount; ohneBetrag drops the last
// condition. A payer W with type L and an amount of 0,00 gives false, but true with ohneBetrag. It
// reads m_bg's record, so an agreement must have been loaded; without m_bg or a mode the answer is
// false.
bool bovertragsbuchungsdaten::islszahler(const QString &mode, bool ohneBetrag)
{
    if (mode.isEmpty() || !m_bg)
        return false;
    const QString p = mode == u"A"   ? QStringLiteral("abz")
                      : mode == u"W" ? QStringLiteral("wbz")
                                     : QStringLiteral("bz");
    const Record &ds = m_bg->ds;
    return ds.value(p + QStringLiteral("nr")).toInt() > 0 &&
           ds.value(p + QStringLiteral("zahlart")).toString().trimmed() == u"L" &&
           (ohneBetrag || ds.value(p + QStringLiteral("betrag")).toMoney() != Money());
}

// 0 means that the payment type is not L, 1 that the mandate has a valid start date, and -1 that
// it is missing or undated. The values come from setbeitrag, so getbeitrag is not needed before.
// As a side effect m_sm then holds this mandate.
int bovertragsbuchungsdaten::getmandatsstatus()
{
    if (czahlart != u"L")
        return 0;
    if (!m_sm)
        m_sm = std::make_unique<xsepamandat>();
    return nmandatsnr > 0 && m_sm->getmandat(nmandatsnr) && m_sm->dgueltigab.isValid() ? 1 : -1;
}

// Fills the object tb. The texts come from bovdr when there is one, otherwise from this object's
// own gettextbs.
void bovertragsbuchungsdaten::getbeitragstextbausteine()
{
    const auto text = [this](const char *key) {
        return bovdr ? bovdr->gettextbs(QString::fromLatin1(key)) : gettextbs(QString::fromLatin1(key));
    };
    QString umfang;
    // The RTF paragraph is put around the text only when there is one, so an empty text leaves no
    // blank paragraph in the document. Without the setting, the wording depends on the user's
    // cdioezese: T has its own, F gets none, and all others share the general one.
    if (istrue(opt::lqarn.value())) {
        umfang = text("EBARTUMFANG");
        if (!umfang.isEmpty())
            umfang = QStringLiteral("\\pard\\sb120\\qj\\fs20 ") + umfang + QStringLiteral("\\par");
    } else {
        const QString r = currentUser().cdioezese.trimmed().toUpper();
        if (r == u"T")
            umfang = fsRTF(Value(QStringLiteral("Die Eltern entrichten für die Inanspruchnahme des "
                                                "Betreuungsplatzes einen Grundbeitrag gemäß der "
                                                "jeweils gültigen Ordnung der Kindertageseinrichtung. Die "
                                                "Höhe bemisst sich nach der vereinbarten "
                                                "wöchentlichen Buchungszeit.")));
        else if (r != u"F")
            umfang = fsRTF(Value(QStringLiteral(
                "Die Eltern leisten eine angemessene finanzielle Beteiligung an dem gesamten Betriebsaufwand "
                "der "
                "Einrichtung gemäß der jeweils gültigen Ordnung der Kindertageseinrichtung. Die Höhe des "
                "Grundbeitrags bemisst sich dabei nach der vereinbarten wöchentlichen Buchungszeit.")));
    }
    put("tb", "ebartumfang", Value(umfang));
    QString erg = text("EBBEITRERG");
    if (!erg.isEmpty())
        erg = QStringLiteral("\\pard\\sb60\\qj\\fs20 ") + erg + QStringLiteral("\\par");
    put("tb", "ebbeitrerg", Value(erg));
    put("tb", "eblsfaellig", Value(text("EBLSFAELLIG")));
    put("tb", "ebzahlweise", Value(text("EBZAHLWEISE")));
    put("tb", "ebkostenuebern", Value(text("EBKOSTENUEBERN")));
    put("tb", "eberhebungszeitraum", Value(text("EBBEITRAGSZEITRAUM")));
    // Written as empty so that the object has these fields and no older text stays in them.
    put("tb", "ebueberw", Value(QString()));
    put("tb", "ebbarzahl", Value(QString()));
}

// An empty or unchanged date counts as done and touches nothing. Without an agreement number the
// date is kept in the member only.
bool bovertragsbuchungsdaten::setbescheiddatum(const QDate &d)
{
    if (!d.isValid() || d == dbescheiddatum)
        return true;
    if (nkindbetridnr > 0) {
        // The date is kept only once the agreement holds it, so that what the notice
        // says and what the agreement stores cannot part.
        boBBeleg bg;
        // A separate object is used because m_bg may hold positions that getbeitrag priced in
        // memory for the reference date, and these are not meant to be stored with the date.
        bg.lpositionen = false;
        if (!bg.read(Value(nkindbetridnr)))
            return false;
        bg.ds.set(QStringLiteral("bescheidam"), Value(d));
        if (!bg.write())
            return false;
    }
    dbescheiddatum = d;
    return true;
}

bool bovertragsbuchungsdaten::setbescheiddaten(const QDate &d)
{
    // The tables are read before the agreement takes the date, so that a notice not made
    // leaves no date of one behind.
    if (opt::erweiterterbeitragsbescheid() && !getextendedbeitragstabelle(d.isValid() ? d : dbescheiddatum))
        return false;
    setbescheiddatum(d);
    // The document takes the date held in the member and not d, so an empty d leaves the known
    // date in place.
    put("kb", "bescheiddatum", Value(dbescheiddatum));
    return true;
}

// Builds the tables of the monthly records for the notice through a helper that shares boKB() and
// bovdr with this object. The fields of kb are written only after both reads succeeded, so a
// failure leaves them as they were.
bool bovertragsbuchungsdaten::getextendedbeitragstabelle(const QDate &bescheid)
{
    bobeitragsmonatsbelege mb;
    mb.bokb = &boKB();
    mb.bovdr = bovdr;
    mb.dbescheiddatum = bescheid;
    const qint64 schema = m_bg ? m_bg->ds.value(QStringLiteral("bsmanr")).toInt() : 0;
    const DataObject *ki = globals().object(QStringLiteral("ki"));
    const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    if (!mb.getmonatsbelege(ref, bovdr ? bovdr->nkindnr : 0, nkindbetridnr, schema,
                            ki ? ki->value(QStringLiteral("austrdat")).toDate() : QDate()))
        return false;
    // No value means that the tables could not be made, which is different from an empty text.
    const std::optional<QString> tables = mb.getbelegetable();
    if (!tables)
        return false;
    // These replace the collection period that getbeitragszeitraum had written.
    put("kb", "ezrvon", Value(mb.dezrvon));
    put("kb", "ezrbis", Value(mb.dezrbis));
    put("kb", "exttab", Value(*tables));
    put("kb", "faelligtab", Value(mb.getfaelligtable()));
    return true;
}

// Not a mere question: it activates or creates the mandate and returns true only when this call
// did so. It reads payment type, payer and mandate number from kb and sm, so getbeitragzahlerdaten
// must have run before. The date of signature comes from the object vd and is empty without it.
bool bovertragsbuchungsdaten::isnewmandat()
{
    if (kbText("zahlart") != u"L")
        return false;
    if (!m_sm)
        m_sm = std::make_unique<xsepamandat>();
    const DataObject *vd = globals().object(QStringLiteral("vd"));
    const QDate signedOn = vd ? vd->value(QStringLiteral("unterzdatum")).toDate() : QDate();
    const qint64 smnr = obj("sm").value(QStringLiteral("smnr")).toInt();
    if (smnr > 0) {
        // A mandate that already has its date stays as it is.
        if (obj("sm").value(QStringLiteral("gueltigab")).toDate().isValid())
            return false;
        // Reading the mandate again brings its new date into m_sm, from where setmandatdaten
        // copies it.
        if (!m_sm->activatemandat(smnr, signedOn) || !m_sm->getmandat(smnr))
            return false;
        setmandatdaten();
        return true;
    }
    // createmandat takes only the payer and the child, so the date is handed over through this
    // member before the call.
    m_sm->dmandategueltigab = signedOn;
    const qint64 created = m_sm->createmandat(kbText("bznr").toLongLong(), bovdr ? bovdr->nkindnr : 0);
    if (created <= 0 || !m_sm->getmandat(created))
        return false;
    setmandatdaten();
    return true;
}

} // namespace kita
