/*
 * Turns fee vouchers into a tab-separated booking file for a cash system, one line per payer and
 * fee position. Init reads the switches that steer the later steps, and records() then loads the
 * client's data, optionally fills in missing payer numbers and writes the bookings. Youth offices
 * are booked in one of two ways, chosen by ljaeinzelbuchungen: voucher by voucher through
 * youthofficepayer and bookpayer, or as one sum per office through writejabuchungen. Both ways end
 * in writebuchung, which alone knows the column layout.
 */
#include "exports/cipkomexport.h"

#include "app/feeprocedures.h"
#include "app/optiondefs.h"
#include "exports/feeexportsettings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

QString text(const Value &v)
{
    return v.toString().trimmed();
}

// The whole number of a text's digits ("05" gives "5").
QString wholeNumber(const QString &text)
{
    // Eighteen digits always fit a 64-bit integer, so the conversion cannot overflow; a text
    // without digits gives "0".
    return QString::number(digitsOf(text).left(18).toLongLong());
}

} // namespace

bobecipkom::bobecipkom()
{
    cfadbez = QStringLiteral("PK-Nummer");
    lautofadnr = false;
    // Incomplete bank details do not stop a booking; writebuchung leaves the bank code and account
    // columns empty instead.
    lvalidatebankverbindung = false;
    lexportmandat = true;
}

bool bobecipkom::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    m_mitobjekt = procedureSwitch(&OptionDefs::objekt, fee, QStringLiteral("CIPKOM"));
    // The object number is checked only if the procedure uses objects; the same switch fills its
    // column in writebuchung and lets writejabuchungen skip offices that have none.
    lvalidateobjektnr = m_mitobjekt;
    ljafadaufbzfad = feeSwitch(feeExportSettingDefs().cipkomjafadaufbz, fee, false);
    lsetfadofbz = feeSwitch(feeExportSettingDefs().cipkomsetfadofbz, fee, false);
    lfortlaufend = feeSwitch(optionDefs().fortlaufend, fee, false);
    lnobatchmode = !lfortlaufend;
    afterinit();
    return true;
}

QStringList bobecipkom::clientchecks()
{
    // The youth offices' sum lines take the client's first parameter as a number, in the field
    // of the fee types' cost centres (as long as the procedure's cost-centre box): letters
    // would give way to the youth office's account unseen, more digits would not be the cost
    // centre meant.
    if (!ocalcbeitrag || !ocalcbeitrag->ljaausgeben || ljaeinzelbuchungen)
        return {};
    // An empty refusal text means the parameter is acceptable, so the returned list holds an entry
    // only when there is something to object to.
    const QString refusal = einstellungskonto(
        extmanparItem(1), procedureTraits(QStringLiteral("CIPKOM")).costCentreLength,
        QStringLiteral("Kostenstelle"), schnittstellenparameter(1, QStringLiteral("Kostenstelle Jugendamt")));
    return refusal.isEmpty() ? QStringList() : QStringList{refusal};
}

QString bobecipkom::getfilename()
{
    // Consecutive numbering gives a new number per file; otherwise the name depends on the client
    // number alone, so "05" gives KITACI5 on each run.
    const QString name =
        lfortlaufend ? QStringLiteral("KITCI") + cashfile::zeros(getnextfilenr(), 3)
                     : QStringLiteral("KITACI") + wholeNumber(clientField(QStringLiteral("extmanid")));
    cfilename = getexportpath() + name;
    return cfilename;
}

bool bobecipkom::records()
{
    // A fresh converter starts with no refused characters, so the check at the end of records()
    // concerns this run only.
    m_text = Text1252();
    m_kunde = wholeNumber(clientField(QStringLiteral("extmanid")));
    m_einrichtung = clientField(QStringLiteral("einrichtng"));
    m_glaeubigerid = clientField(QStringLiteral("sepaglid"));
    m_jafadjekind = opt::jafadnrjekind();
    m_jaobjjekind = opt::jaobjnrjekind();
    m_jakst = extmanparItem(1);
    // toLongLong gives 0 for an empty, zero or not purely numeric parameter; in each case the cost
    // centre of fee type JA is used.
    if (m_jakst.toLongLong() == 0 && ocalcbeitrag && ocalcbeitrag->obarten)
        m_jakst = ocalcbeitrag->obarten->getbartkst(QStringLiteral("JA"));
    // This has to come before the bookings, which carry the payer numbers; a failure ends the run
    // before any line is written.
    if (lsetfadofbz && !setadressnummern())
        return MsgErr(QStringLiteral("Die PK-Nummern konnten nicht aus den Adressen übernommen werden."));
    writebuchungen();
    if (!ljaeinzelbuchungen)
        writejabuchungen();
    // Refused characters are known only now, since they are collected while writebuchung converts
    // its texts.
    if (!m_text.refused().isEmpty())
        refuse(m_text.message());
    return true;
}

std::optional<FixedCashExport::VoucherPayer> bobecipkom::youthofficepayer(const bojugendamtprovider &ja) const
{
    // Without single bookings the offices are booked as sums by writejabuchungen, so returning a
    // payer here as well would book them twice.
    if (!ljaeinzelbuchungen)
        return std::nullopt;
    VoucherPayer who{Payer::Ja};
    // Person and object number are chosen separately. With ljafadaufbzfad the person number comes
    // from the bz columns but the object number from the youth office; with ljaaufbz alone both
    // come from the bz columns.
    if (ljaaufbz || ljafadaufbzfad)
        who.fadnr = odsbp[BabCol::bzfadnr].toInt();
    else
        who.fadnr = m_jafadjekind ? odsbp[BabCol::jafadnr].toInt() : ja.getfadnr();
    if (ljaaufbz && !ljafadaufbzfad)
        who.objnr = odsbp[BabCol::bzobjnr].toInt();
    else
        who.objnr = m_jaobjjekind ? odsbp[BabCol::jaobjnr].toInt() : ja.getobjnr();
    if (who.fadnr <= 0)
        return std::nullopt;
    return who;
}

void bobecipkom::bookpayer(const VoucherPayer &who)
{
    const Payer slot = who.payer;
    const auto col = [&](PayerCol f) { return odsbp(slot, f); };
    Line l;
    l.fadnr = who.fadnr;
    l.objnr = who.objnr;
    l.kindname = text(odsbp[BabCol::kindname]);
    if (slot == Payer::Ja) {
        // A youth office gets no payment type or bank details, and counts as external, which
        // selects the second part of the cost centre.
        l.lext = true;
    } else {
        l.zahlart = text(col(PayerCol::ZahlArt)).toUpper();
        l.blz = text(col(PayerCol::Blz));
        l.konto = text(col(PayerCol::KontoNr));
        l.iban = text(col(PayerCol::Iban));
        l.bic = text(col(PayerCol::Bic));
        l.smnr = col(PayerCol::SmNr).toInt();
        l.lext = istrue(col(PayerCol::Ext));
    }
    // One Line serves all positions: the payer's data stays, while position, amount and text are
    // replaced for each non-zero amount.
    for (int pos = 1; pos <= nposmax; ++pos) {
        if (amount(pos, slot).isZero())
            continue;
        l.pos = pos;
        l.amount = signedamount(pos, slot);
        l.postext = getpostext(pos);
        writebuchung(l);
    }
}

bool bobecipkom::writejabuchungen()
{
    youthOffices([this](const bojugendamtprovider::Office &o) {
        // Only positive sums are booked. The object number is demanded only where the procedure
        // uses objects.
        if (o.betrag <= Money() || o.fadnr <= 0 || (o.objnr <= 0 && m_mitobjekt))
            return;
        Line l;
        l.fadnr = o.fadnr;
        l.objnr = o.objnr;
        l.ja = true;
        l.amount = o.betrag;
        l.lext = true;
        writebuchung(l);
    });
    return true;
}

void bobecipkom::writebuchung(const Line &l)
{
    if (l.amount.isZero())
        return;
    const QString kst = l.ja ? m_jakst : getposkst(l.pos);
    // A cost centre may hold two parts: "100/200" gives 200 for an external payer and 100 for
    // others. With "100" or "100/" an external payer gets 100 too.
    const QStringList parts = kst.split(u'/');
    QString kostenstelle = parts.value(0).trimmed();
    if (l.lext && !parts.value(1).trimmed().isEmpty())
        kostenstelle = parts.value(1).trimmed();
    QStringList bt;
    // Blank parts are left out so that no stray commas appear; a youth office's sum line has
    // neither position text nor child, leaving just the period.
    for (const QString &part : {l.postext, l.kindname, cabrperiode})
        if (!part.trimmed().isEmpty())
            bt << part.trimmed();
    const bool ls = l.zahlart == u"L";
    const QString blz = digitsOf(l.blz), konto = digitsOf(l.konto);
    const bool bank = ls && blz.toLongLong() != 0 && konto.toLongLong() != 0;
    // The five mandate columns start empty and stay so without a mandate, which keeps the later
    // column count unchanged.
    QStringList mandat{QString(), QString(), QString(), QString(), QString()};
    if (!l.ja && l.smnr > 0) {
        xsepamandat sm;
        if (sm.getmandat(l.smnr))
            mandat = {
                sm.creferenz.trimmed(), m_glaeubigerid,
                sm.dgueltigab.isValid() ? sm.dgueltigab.toString(QStringLiteral("ddMMyyyy")) : QString(),
                QStringLiteral("1"), sm.cart.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2")};
    }
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    // A TAB or line break inside a text would shift the cash system's fields.
    const auto field = [this](const QString &t) {
        QString s = m_text(t);
        for (QChar &c : s)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        return s;
    };
    QStringList f;
    // Columns are recognised by position, so a value that does not apply is written as an empty
    // field, never dropped. IBAN and BIC are written whatever the payment type, unlike bank code
    // and account.
    f << m_kunde << QString::number(l.fadnr) << (m_mitobjekt ? QString::number(l.objnr) : QString())
      << field(kostenstelle) << (faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString())
      << (l.amount.isNegative() ? QStringLiteral("-") : QString()) + cashfile::decimal(l.amount, u'.')
      << field(bt.join(QStringLiteral(", "))) << (ls ? QStringLiteral("T") : QStringLiteral("F"))
      << (bank ? cashfile::fixRight(blz, 8, u'0') : QString()) << (bank ? konto : QString())
      << field(l.kindname.trimmed()) << field(m_einrichtung) << (l.ja ? QString() : field(l.iban))
      << (l.ja ? QString() : field(l.bic)) << field(mandat.at(0)) << field(mandat.at(1)) << mandat.at(2)
      << mandat.at(3) << mandat.at(4);
    add(DelimitedLine(u'\t', f));
}

bool bobecipkom::setadressnummern()
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return false;
    for (const Payer p : kPayers) {
        // A voucher can span several rows, one per position for instance; the set makes each
        // voucher be updated once per payer slot.
        QSet<qint64> done;
        for (const BabRow &r : rows) {
            const qint64 belegnr = r[BabCol::belegnr].toInt();
            const qint64 adrnr = r(p, PayerCol::Nr).toInt();
            // Numbers already present are kept, and slots without an address or with a zero amount
            // are passed over.
            if (done.contains(belegnr) || adrnr <= 0 || r(p, PayerCol::FadNr).toInt() > 0 ||
                r(p, PayerCol::PosBetrag).toMoney().isZero())
                continue;
            done.insert(belegnr);
            qint64 fadnr = 0, objnr = 0;
            cashfile::readAddressNumbers(adrnr, fadnr, objnr);
            // Without a number of the address the slot stays as it is; the others still get theirs.
            if (fadnr <= 0)
                break;
            if (!cashfile::setVoucherPayerNumbers(cursorname(), p, fadnr, objnr, r[BabCol::bgnr].toInt(),
                                                  r[BabCol::bvnr].toInt(), belegnr))
                return false;
        }
    }
    return true;
}

} // namespace kita
