/*
 * Shared base for exporters that write bookings and debtors as delimited text lines. Traits passed
 * to the constructor set the defaults for decimal separator, date format and booking text. For a
 * voucher, the bookings come from a rule and go one by one to a hook that a derived exporter
 * overrides, with helpers here supplying amount text and accounts. Debtor records are assembled
 * here from a layout, and records go out through writerecord, which shares the list m_refused.
 */
#include "exports/delimitedexport.h"

#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "fees/calcbbelege.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/strings.h"

namespace kita {

bodelimitedexport::bodelimitedexport(const Traits &traits)
    : cdezimaltrennzeichen(QString::fromLatin1(traits.dezimal)),
      cformatdate(QString::fromLatin1(traits.formatdate)),
      cbutextformat(QString::fromLatin1(traits.butextformat)), m_nomandant(traits.nomandant)
{
    setDelimitedChecks(*this, traits.withPayerData);
}

// afterinit comes last, so an override already finds the entries read.
bool bodelimitedexport::Init()
{
    bobeitragsexport::Init();
    readentries();
    afterinit();
    return true;
}

// An empty result means the client number is usable; it must begin with a whole number above zero.
QString bodelimitedexport::validateexportpar()
{
    if (leadingWhole(cbuchhaltungsmandant) <= 0)
        return QString::fromUtf8(m_nomandant);
    return QString();
}

QString bodelimitedexport::setfield(const QString &cfield, int nmaxlen) const
{
    return delimitedField(cfield, nmaxlen, cconn, lmasksinglequote);
}

bool bodelimitedexport::preparebelegnummer()
{
    return reserveownbelegnummern(voucherscount());
}

// With a decimal comma, 1234.5 marked H becomes "-1234,50"; any other mark leaves off the minus.
QString bodelimitedexport::amounttext(int row, Payer slot) const
{
    QString a = amount(row, slot).toPlainString(2);
    a.replace(u'.', cdezimaltrennzeichen);
    return (mark(row, slot) == u"H" ? QStringLiteral("-") : QString()) + a;
}

bodelimitedexport::LedgerAccounts bodelimitedexport::ledgeraccounts(const VoucherBooking &b,
                                                                    const QString &clearing) const
{
    const AccountText account = splitAccountText(
        feeTypeAccountText(ocalcbeitrag ? ocalcbeitrag->obarten : nullptr, b.bart, extmanparItem(2)), b.ext);
    LedgerAccounts a{QString::number(b.fadnr), account.revenue, account.costCentre, account.costUnit};
    if (a.kst.isEmpty())
        a.kst = cstandardkst;
    // A balancing booking swaps sides: debtor 10023 with clearing account 1360 gives soll 1360 and
    // haben 10023. The cost centre is cleared after the default was filled in, so cstandardkst
    // does not appear here either.
    if (b.balancing) {
        a.soll = clearing;
        a.haben = QString::number(b.fadnr);
        a.kst.clear();
    }
    return a;
}

void bodelimitedexport::writeledgerbooking(const VoucherBooking &, qint64) {}

// An empty take accepts every booking; otherwise it filters them. All bookings of one voucher
// carry the same number.
bool bodelimitedexport::writevoucherbookings(const VoucherBookingRule &rule,
                                             const std::function<bool(const VoucherBooking &)> &take)
{
    const qint64 belegnr =
        lcreatebelegnr ? odsbp[BabCol::extbelegnr].toInt() : odsbp[BabCol::belegnr].toInt();
    for (const VoucherBooking &b : voucherbookings(*this, rule))
        if (!take || take(b))
            writeledgerbooking(b, belegnr);
    if (!lcreatebelegnr)
        ++nnextbelegnr;
    return true;
}

bool bodelimitedexport::writedebtorrecords(const DebtorLayout &layout)
{
    using D = DebCol;
    const auto field = [this](const QString &v, int width) { return setfield(v, width); };
    xsepamandat mandat;
    return eachDebtor(*this, [&](const DebRow &r) {
        const qint64 fadnr = r.num(D::bzfadnr);
        if (!isdebitortoexport(fadnr, istrue(r[D::bzext])))
            return true;
        const bool ls = r.text(D::bzzahlart).toUpper() == u"L";
        QStringList f;
        if (layout.withClient)
            f << layout.client;
        const QString name = lkindnamealsdebitorbezeichnung ? r.text(D::kindname)
                                                            : cwk(r.text(D::bznname), r.text(D::bzvorname));
        const bool iban = layout.ibanForAccount;
        // Fields that don't apply are added empty, so later columns keep their position whether or
        // not the debtor pays by "L".
        f << debtorAddressFields(r, fadnr, name, field) << (ls ? QStringLiteral("1") : QString())
          << (ls ? (iban ? r.text(D::bzbic) : digitsOf(r.text(D::bzblz))) : QString())
          << (ls ? (iban ? r.text(D::bziban) : digitsOf(r.text(D::bzkontonr))) : QString())
          << (ls || layout.holderAlways ? setfield(r.text(D::bzkontoinh), 30) : QString())
          << (ls ? QString() : QStringLiteral("9"));
        if (layout.bankTail)
            f << (ls ? r.text(D::bziban) : QString()) << (ls ? r.text(D::bzbic) : QString());
        if (layout.mandate)
            f << debtorMandateFields(mandat, r.num(D::bzsmnr), ls, cformatdate, field);
        // The count rises only after a successful write, so skipped and refused debtors are not in
        // ndebitorencount.
        if (!writerecord(f))
            return false;
        ++ndebitorencount;
        return true;
    });
}

bool bodelimitedexport::writerecord(const QString &line)
{
    return writeExportLine(*this, line, m_refused);
}

} // namespace kita
