#include "exports/voucherbookings.h"

#include "data/cursors.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/dates.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

QList<VoucherBooking> voucherbookings(bobeitragsexport &e, const VoucherBookingRule &rule)
{
    QList<VoucherBooking> out;
    const BabRow &v = e.odsbp;
    const QString kindname = v[BabCol::kindname].toString().trimmed();
    const qint64 firstfad = v[BabCol::bzfadnr].toInt();
    const QString firstname = v[BabCol::bzname].toString().trimmed();
    const Money zero;

    struct Slot
    {
        Payer payer;
        int index;
    };
    static const Slot slots[] = {{Payer::Bz, 1}, {Payer::Abz, 2}, {Payer::Wbz, 3}};
    for (const Slot &s : slots) {
        if (e.amount(e.nsumabsidx, s.payer) <= zero)
            continue;
        const qint64 fadnr =
            s.payer != Payer::Bz && e.lallaufbz ? firstfad : v(s.payer, PayerCol::FadNr).toInt();
        const QString name = v(s.payer, PayerCol::Name).toString().trimmed();
        const bool ext = istrue(v(s.payer, PayerCol::Ext));
        const QString zahlart = v(s.payer, PayerCol::ZahlArt).toString().trimmed().toUpper();
        for (int pos = 1; pos <= e.nposmax; ++pos)
            out << VoucherBooking{pos,
                                  s.payer,
                                  false,
                                  fadnr,
                                  QString::number(e.getposbartnr(pos)),
                                  e.getpostext(pos),
                                  kindname,
                                  name,
                                  ext,
                                  s.index,
                                  zahlart};
        if (rule.llsausgleich && zahlart == u"L")
            out << VoucherBooking{e.nsumidx, s.payer, true, fadnr,   QString(), QStringLiteral("LS"),
                                  kindname,  name,    ext,  s.index, zahlart};
    }

    bojugendamtprovider *ja = e.ocalcbeitrag ? e.ocalcbeitrag->oJA.get() : nullptr;
    if (!ja || !ja->ljaausgeben || (rule.jaonlywithsum && e.amount(e.nsumabsidx, Payer::Ja) <= zero))
        return out;
    if (ja->njacount() == 0)
        ja->setdaten();
    if (!ja->setjugendamt(v[BabCol::janr].toInt()))
        return out;
    if (ja->getfadnr() <= 0 && (!e.ljaaufbz || rule.jarequiresfadnr))
        return out;
    const qint64 fadnr = e.ljaaufbz ? firstfad : ja->getfadnr();
    const QString name = e.ljaaufbz ? firstname : ja->getname().trimmed();
    if (e.ljaeinzelbuchungen) {
        for (int pos = 1; pos <= e.nposmax; ++pos)
            out << VoucherBooking{pos,
                                  Payer::Ja,
                                  false,
                                  fadnr,
                                  QString::number(e.getposbartnr(pos)),
                                  e.getpostext(pos),
                                  kindname,
                                  name,
                                  true,
                                  4,
                                  QString()};
    } else {
        out << VoucherBooking{e.nsumidx,
                              Payer::Ja,
                              false,
                              fadnr,
                              QStringLiteral("JA"),
                              QStringLiteral("Beitrag Jugendamt"),
                              kindname,
                              name,
                              true,
                              4,
                              QString()};
    }
    return out;
}

QString rawSettingText(const SettingDef &d, const SettingStores &stores)
{
    const QString v = stores.text(d);
    return v.isEmpty() ? d.def.toString() : v;
}

void readDelimitedEntries(bobeitragsexport &e, const SettingStores &fee, const DelimitedEntries &rows,
                          const DelimitedFields &into)
{
    const auto text = [&](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
    e.lautofadnr = feeSwitch(exportSettingDefs().debitornummernvergeben, fee, true);
    into.conn = rawSettingText(rows.trennzeichen, fee);
    into.dezimaltrennzeichen = rawSettingText(rows.dezimaltrennzeichen, fee);
    into.formatdate = text(rows.datumsformat);
    into.butextformat = text(rows.buchungstextformat);
    into.belegnrformat = text(rows.belegnrformat);
    e.lcreatebelegnr = feeSwitch(rows.belegnummernsetzen, fee, rows.belegnummernsetzen.def.toBool());
    e.cbuchungsfilename = e.getfilenamepattern(text(rows.buchungsdateiname));
    e.cdebitorenfilename = e.getfilenamepattern(text(rows.debitorendateiname));
}

void setDelimitedChecks(bobeitragsexport &e, bool withPayerData)
{
    e.cabrperiodeconnchar = QStringLiteral("-");
    e.lvalidatebankverbindung = withPayerData;
    e.lvalidatebzanschrift = withPayerData;
    e.lvalidatefadnrbereich = true;
    e.lvalidatejakst = false;
}

QString bookingPlaceholders(const bobeitragsexport &e, QString t, qint64 fadnr, const QString &gt,
                            const QString &kn, qint64 belegnr, bool voucher)
{
    const auto rep = [&t](const char *key, const QString &value) { t.replace(QLatin1String(key), value); };
    const auto padded = [&e](qint64 n) {
        return e.nbelegnrstellen > 0 ? QString::number(n).rightJustified(e.nbelegnrstellen, u'0')
                                     : QString::number(n);
    };
    rep("[FAD]", QString::number(fadnr));
    if (voucher) {
        rep("[BN]", padded(e.lcreatebelegnr ? belegnr : e.nnextbelegnr));
    } else {
        rep("[GT]", gt.trimmed());
        rep("[KN]", kn.trimmed());
    }
    rep("[BP]", e.cabrperiode);
    rep("[BPS]", e.cabrperiodesmall);
    rep("[BSID]", e.cbeitragsschemaid.trimmed());
    rep("[BSBEZ]", e.cbeitragsschema);
    if (voucher)
        rep("[IBN]", padded(e.odsbp[BabCol::belegnr].toInt()));
    rep("[JAP]", e.cprefix);
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t.trimmed();
}

AccountText splitAccountText(const QString &text, bool lext)
{
    AccountText a{text, QString(), QString()};
    if (!text.contains(u'/'))
        return a;
    a.revenue = GetParam(text, 1, QStringLiteral("/")).trimmed();
    a.costCentre = GetParam(text, 2, QStringLiteral("/")).trimmed();
    const QString external = GetParam(text, 3, QStringLiteral("/")).trimmed();
    a.costUnit = GetParam(text, 4, QStringLiteral("/")).trimmed();
    if (lext && !external.isEmpty())
        a.revenue = external;
    return a;
}

QString feeTypeAccountText(bobarten *types, const QString &vbart, const QString &jaAccount)
{
    bobarten *ba = types;
    QString konto;
    if (vbart == u"JA") {
        konto = jaAccount;
        if (konto.isEmpty() && ba)
            konto = ba->getbartkst(QStringLiteral("JA"));
    } else if (!vbart.isEmpty() && ba) {
        konto = ba->getbartkst(vbart.toLongLong());
    }
    return konto.trimmed();
}

bool eachDebtor(bobeitragsexport &e, const std::function<bool(const DebRow &)> &take)
{
    if (!e.readdebitoren())
        return true;
    debtorrows rows;
    bool ok = rows.open();
    while (ok && rows.next())
        ok = take(rows.row());
    ok = ok && !rows.failed();
    if (Session *s = currentSession())
        cursor::drop(s->connection(), QStringLiteral("curDE"));
    return ok;
}

QStringList debtorAddressFields(const DebRow &r, qint64 fadnr, const QString &name,
                                const std::function<QString(const QString &, int)> &field)
{
    using D = DebCol;
    const QString lkz = r.text(D::bzlkz);
    return {QString::number(fadnr),          field(name, 40),
            field(r.text(D::bzanrede), 30),  field(r.text(D::bztitel), 30),
            field(r.text(D::bzvorname), 30), field(r.text(D::bznname), 30),
            field(r.text(D::bzstrasse), 40), field(lkz.toUpper() == u"D" ? QString() : lkz, 3),
            field(r.text(D::bzplz), 10),     field(r.text(D::bzwohnort), 30),
            field(r.text(D::bztelefon), 25)};
}

QStringList debtorMandateFields(xsepamandat &mandat, qint64 smnr, bool directDebit, const QString &dateFormat,
                                const std::function<QString(const QString &, int)> &field)
{
    if (!directDebit || smnr <= 0 || !mandat.getmandat(smnr))
        return {QString(), QString(), QString(), QString()};
    return {field(mandat.creferenz, 35), formatDate(mandat.danlage, dateFormat),
            formatDate(mandat.dgueltigab, dateFormat),
            mandat.cart.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2")};
}

} // namespace kita
