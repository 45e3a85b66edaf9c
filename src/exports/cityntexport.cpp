/*
 * Turns one fee run into two files of fixed-width records, one for persons and one for bookings.
 * Init() chooses the sub-version, which decides the layouts of the booking file. records() first
 * tests that the person file can be created, then gives numbers to payers without one, and writes
 * persons and bookings after that, so that both carry the numbers just given. m_text gathers the
 * characters it has to refuse from both files and is asked once at the end.
 */
#include "exports/cityntexport.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/feeexportsettings.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QSet>
#include <cstdlib>

namespace kita {

using cashfile::zeros;

namespace {

// Eighteen digits fit into a qint64, so a longer text cannot overflow, which would make it 0. Text
// without a digit gives 0, and clientchecks() takes that as not entered.
qint64 digitsValue(const QString &text)
{
    return digitsOf(text).left(18).toLongLong();
}

// A number field's value: the digits without leading zeros, all of them, so that a
// number longer than its field is refused rather than cut to another payer's or account.
QString digitsNumber(const QString &text)
{
    QString d = digitsOf(text);
    // "007" becomes "7". The loop keeps the last digit, so "000" ends as "0", which counts as no
    // number and is returned empty.
    while (d.size() > 1 && d.startsWith(u'0'))
        d.remove(0, 1);
    return d == u"0" ? QString() : d;
}

QString bankname(const QString &blz)
{
    Connection *c = systemConnection();
    if (!c || blz.isEmpty())
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT name FROM ") + systemTable(QStringLiteral("sysblz")) +
                          QStringLiteral(" WHERE blz = ?"),
                      {Value(blz)}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace

namespace {

// A number longer than its field is refused: its low digits would book to another payer,
// object or account at the town's cash office.
// clang-format off
const FixedLayout kPandas(u"PANDAS", 224, {
    FixedField::number(u"Gemeindenummer", 1, 2),
    FixedField::number(u"PK-Nummer", 3, 10),
    FixedField::number(u"Bankleitzahl", 15, 8),
    FixedField::text(u"PLZ", 47, 5),
    FixedField::text(u"Name", 52, 27),
    FixedField::number(u"Kontonummer", 124, 10),
    FixedField::constant(u"Nullen", 134, u"0000"),
    FixedField::text(u"Bank", 138, 30),
    FixedField::text(u"Straße", 168, 25),
    FixedField::text(u"Land", 193, 2),
    FixedField::text(u"Ort", 195, 25),
});
// clang-format on

QList<FixedField> headFields()
{
    return {FixedField::constant(u"Kennung", 1, u"00"), FixedField::exact(u"Jahr", 3, 2),
            FixedField::constant(u"Null", 5, u"0")};
}

// Both sub-versions share the fields up to place 333. With text the booking text follows at 351,
// and its 54 places end at 404, the record length of kBookingMps.
QList<FixedField> bookingFields(bool text)
{
    // clang-format off
    QList<FixedField> f{
        FixedField::number(u"Gemeindenummer", 1, 2),
        FixedField::number(u"PK-Nummer", 3, 10),
        FixedField::number(u"Satzartnummer", 13, 2),
        FixedField::number(u"Objektnummer", 15, 3),
        FixedField::number(u"Gemeindenummer des Kontos", 18, 2),
        FixedField::number(u"PK-Nummer des Kontos", 20, 10),
        FixedField::text(u"Kindname", 54, 27),
        FixedField::exact(u"Lastschrift", 84, 1),
        FixedField::number(u"Kostenstelle", 85, 3),
        FixedField::exact(u"Jahr", 88, 2),
        FixedField::exact(u"Fälligkeit", 93, 6),
        FixedField::number(u"Betrag", 99, 10),
        FixedField::exact(u"Vorzeichen", 109, 1),
        FixedField::constant(u"Nullen", 330, u"0000"),
    };
    // clang-format on
    if (text)
        f << FixedField::text(u"Buchungstext", 351, 54);
    return f;
}

const FixedLayout kHead(u"UEBSOL head", 350, headFields());
const FixedLayout kHeadMps(u"UEBSOL head MPS", 404, headFields());
const FixedLayout kBooking(u"UEBSOL", 350, bookingFields(false));
const FixedLayout kBookingMps(u"UEBSOL MPS", 404, bookingFields(true));

} // namespace

const FixedLayout &bobecitynt::pandasLayout()
{
    return kPandas;
}

const FixedLayout &bobecitynt::headLayout(bool mps)
{
    return mps ? kHeadMps : kHead;
}

const FixedLayout &bobecitynt::bookingLayout(bool mps)
{
    return mps ? kBookingMps : kBooking;
}

bobecitynt::bobecitynt()
{
    lnobatchmode = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lautofadnr = true;
}

bool bobecitynt::Init()
{
    bobeitragsexport::Init();
    // setdebitorennr() uses oFadNr without testing it, so Init() has to run before records().
    oFadNr = createFadNr(QStringLiteral("bofadnrcitynt"));
    csubversion = opt::validatepandanr() ? QStringLiteral("NT") : QStringLiteral("MPS");
    cbutextformat =
        settingValue(feeExportSettingDefs().citybuchungstextformat, FeeSectionStores(*oini, cinisect))
            .toString();
    // Set again after the base Init() and the settings, so that afterinit() finds it true whatever
    // ran before.
    lnobatchmode = true;
    afterinit();
    return true;
}

QStringList bobecitynt::clientchecks()
{
    QStringList msg;
    if (digitsValue(clientField(QStringLiteral("extmanid"))) == 0)
        msg << QStringLiteral("Es ist keine Gemeindenummer eingetragen.");
    // toLongLong() takes the text as a whole, so "5a" gives 0 and is reported, unlike the digits
    // picked out above.
    if (extmanparItem(1).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Satzartnummer eingetragen.");
    if (extmanparItem(2).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine UEBSOL-Nummer eingetragen.");
    // The booking's cost centre (positions 85 to 87) is the fee type's account (the part of
    // its text before "/") as a number of three digits: another would be written cut.
    msg << validatebartkonten(3, QStringLiteral("Kostenstelle"), 1);
    return msg;
}

QString bobecitynt::getfilename()
{
    cfilename = getexportpath() + QStringLiteral("UEBSOL") + zeros(extmanparItem(2).toLongLong(), 2);
    return cfilename;
}

QString bobecitynt::pandasfilename()
{
    return getexportpath() + QStringLiteral("PANDAS");
}

bool bobecitynt::records()
{
    m_text = Text1252();
    ndebitorencount = 0;
    cdebfilename.clear();
    m_gemeinde = digitsNumber(clientField(QStringLiteral("extmanid")));
    m_satzart = digitsNumber(extmanparItem(1));
    // Bookings for persons the cash system does not know would be refused there or booked
    // to nobody: without the person file no numbers are given and no booking file is
    // written.
    m_pandas.path = pandasfilename();
    m_pandas.failure = QStringLiteral("Die Personen-Anschriftendatei ") + m_pandas.path +
                       QStringLiteral(" kann nicht erzeugt werden!");
    // This test has to come before setdebitorennr(), which changes addresses and vouchers: a
    // failure here leaves them untouched.
    if (!creatable(m_pandas.path))
        return MsgErr(m_pandas.failure);
    if (!setdebitorennr()) {
        return MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
                      QStringLiteral(" zugewiesen werden.") + u'\r' +
                      QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
    }
    writedebitoren();
    writebuchungen();
    if (!m_text.refused().isEmpty())
        refuse(m_text.message());
    return true;
}

bool bobecitynt::setdebitorennr()
{
    if (!oFadNr->preparefadnr())
        return false;
    bool ok = assignslot(Payer::Bz) && assignslot(Payer::Abz) && assignslot(Payer::Wbz);
    // Runs after a failed slot too: numbers drawn until then may already stand in addresses, and
    // the counter has to keep up with them.
    oFadNr->storenextfadnr();
    return ok;
}

// Gives numbers to the payers in slot p, voucher by voucher. A voucher without a number takes the
// one of its address, an address without one takes that of the voucher, and where both lack one a
// new number is drawn. False ends the numbering, and records() then writes no file.
bool bobecitynt::assignslot(Payer p)
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return false;
    QSet<qint64> done;
    for (const BabRow &r : rows) {
        const qint64 belegnr = r[BabCol::belegnr].toInt();
        const qint64 adrnr = r(p, PayerCol::Nr).toInt();
        const qint64 fadnr = r(p, PayerCol::FadNr).toInt();
        // Skips vouchers already done, slots without an address or amount, and payers whose
        // voucher and address both have a number. done is filled after this test, so a position
        // with amount zero does not hide a later one of the same voucher.
        if (done.contains(belegnr) || adrnr <= 0 || r(p, PayerCol::PosBetrag).toMoney().isZero() ||
            (fadnr > 0 && r(p, PayerCol::AFadNr).toInt() > 0))
            continue;
        done.insert(belegnr);
        // Read afresh and not taken from r: an earlier voucher of the same payer may have given
        // the address its number in this very loop.
        qint64 own = 0, ownobj = 0;
        if (!cashfile::readAddressNumbers(adrnr, own, ownobj))
            continue; // the voucher stays as it is
        const qint64 voucherobj = r(p, PayerCol::ObjNr).toInt();
        // The voucher's number is handed to the address only where that has none; a number already
        // there is left alone, even if it differs.
        if (fadnr > 0) {
            if (own <= 0 && !cashfile::writeAddressNumbers(adrnr, fadnr, voucherobj))
                return false;
            continue;
        }
        qint64 nr = own, obj = ownobj;
        // The new number goes to the address at once, so the payer's next voucher finds it and
        // draws no second one.
        if (nr <= 0) {
            if (!oFadNr->setnextfadnr(0) || oFadNr->nfadnr <= 0)
                return false;
            nr = oFadNr->nfadnr;
            obj = 1;
            if (!cashfile::writeAddressNumbers(adrnr, nr, 1))
                return false;
        }
        // The object number is at least 1, and one already in the voucher wins. Address object 0
        // gives 1; with 3 in the voucher it becomes 3.
        obj = std::max<qint64>(obj, 1);
        if (voucherobj > 0)
            obj = voucherobj;
        if (!cashfile::setVoucherPayerNumbers(cursorname(), p, nr, obj, r[BabCol::bgnr].toInt(),
                                              r[BabCol::bvnr].toInt(), belegnr))
            return false;
    }
    return true;
}

bool bobecitynt::writedebitoren()
{
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> de;
    if (!s || !readdebitorrows(de))
        return false;
    for (const DebRow &r : de) {
        QString blz = digitsNumber(r[DebCol::bzblz].toString());
        QString konto = digitsNumber(r[DebCol::bzkontonr].toString());
        // A payer stored with an IBAN only: a German IBAN carries the bank code and the
        // account number.
        const QString iban = noBlanks(r.text(DebCol::bziban)).toUpper();
        // The IBAN is used only when bank code and account are both missing, so that the two do
        // not come from different sources. Places 5 to 12 are the bank code, 13 to 22 the account:
        // "DE00123456780000012345" gives 12345678 and 12345.
        if (blz.isEmpty() && konto.isEmpty() && iban.startsWith(QStringLiteral("DE")) && iban.size() == 22) {
            blz = digitsNumber(iban.mid(4, 8));
            konto = digitsNumber(iban.mid(12, 10));
        }
        QString lkz = m_text(r.text(DebCol::bzlkz)).toUpper();
        if (lkz.startsWith(u'D'))
            lkz.clear();
        FixedRecord rec(pandasLayout());
        // A negative number is written without its sign. blz has lost its leading zeros above, so
        // it is filled up to eight places again to find the bank's name: 1234567 is looked up as
        // 01234567.
        rec.set(u"Gemeindenummer", m_gemeinde)
            .set(u"PK-Nummer", std::abs(qint64(r[DebCol::bzfadnr].toInt())))
            .set(u"Bankleitzahl", blz)
            .set(u"PLZ", m_text(r.text(DebCol::bzplz)))
            .set(u"Name", m_text(r.text(DebCol::bzname)))
            .set(u"Kontonummer", konto)
            .set(u"Bank", m_text(blz.isEmpty() ? QString() : bankname(blz.rightJustified(8, u'0'))))
            .set(u"Straße", m_text(r.text(DebCol::bzstrasse)))
            .set(u"Land", lkz)
            .set(u"Ort", m_text(r.text(DebCol::bzwohnort)));
        add(m_pandas, rec,
            QStringLiteral("Beitragszahler %1 (Kind: %2)")
                .arg(r.text(DebCol::bzname), r.text(DebCol::kindname)));
        ++ndebitorencount;
    }
    return true;
}

std::optional<FixedRecord> bobecitynt::head()
{
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    FixedRecord head(headLayout(ismps()));
    head.set(u"Jahr", ref.isValid() ? ref.toString(QStringLiteral("yy")) : QString());
    return head;
}

void bobecitynt::bookposition(const VoucherPayer &who, int pos)
{
    // The payment type is read from the voucher row odsbp stands on, for the payer slot booked in
    // this call.
    const QString zahlart = odsbp(who.payer, PayerCol::ZahlArt).toString().trimmed().toUpper();
    writebuchung(pos, who.payer, who.fadnr, who.objnr, zahlart);
}

void bobecitynt::writebuchung(int pos, Payer slot, qint64 fadnr, qint64 objnr, const QString &zahlart)
{
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    const QString pk = QString::number(std::abs(fadnr));
    FixedRecord rec(bookingLayout(ismps()));
    // An object number of 0 or less is written as 1, the same floor assignslot() uses. The cost
    // centre is the part before "/": "123/Kita" gives 123. The direction of the amount has its own
    // place, "-" for the mark H and "+" otherwise.
    rec.set(u"Gemeindenummer", m_gemeinde)
        .set(u"PK-Nummer", pk)
        .set(u"Satzartnummer", m_satzart)
        .set(u"Objektnummer", objnr > 0 ? objnr : 1)
        .set(u"Gemeindenummer des Kontos", m_gemeinde)
        .set(u"PK-Nummer des Kontos", pk)
        .set(u"Kindname", m_text(kindname))
        .set(u"Lastschrift", zahlart == u"L" ? QStringLiteral("1") : QStringLiteral("0"))
        // The account of the fee type, which the checks hold to three digits: a longer one
        // fails the record rather than book on another account.
        .set(u"Kostenstelle", digitsOf(GetParam(getposkst(pos), 1, QStringLiteral("/"))).toLongLong())
        .set(u"Jahr", ref.isValid() ? ref.toString(QStringLiteral("yy")) : QString())
        .set(u"Fälligkeit", faellig.isValid() ? faellig.toString(QStringLiteral("yyMMdd")) : QString())
        .set(u"Betrag", cashfile::cents(amount(pos, slot)))
        .set(u"Vorzeichen", mark(pos, slot) == u"H" ? QStringLiteral("-") : QStringLiteral("+"));
    if (ismps()) {
        // The order counts, as text put in is searched again by the lines after it. A [KN] inside
        // the position text is still filled; one inside the standard booking text is not, because
        // that comes last.
        QString text = cbutextformat;
        text.replace(QStringLiteral("[FAD]"), QString::number(fadnr));
        text.replace(QStringLiteral("[GT]"), getpostext(pos).trimmed());
        text.replace(QStringLiteral("[KN]"), kindname);
        text.replace(QStringLiteral("[BP]"), cabrperiode);
        text.replace(QStringLiteral("[SBT]"), cstandardbuchungstext.trimmed());
        rec.set(u"Buchungstext", m_text(text));
    }
    add(rec, QStringLiteral("Kind ") + kindname);
}

} // namespace kita
