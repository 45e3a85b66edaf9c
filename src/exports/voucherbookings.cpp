#include "exports/voucherbookings.h"

#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "util/strings.h"

namespace kita {

QList<VoucherBooking> voucherbookings(bobeitragsexport &e, const VoucherBookingRule &rule)
{
    QList<VoucherBooking> out;
    const auto v = [&e](const QString &col) { return e.odsbp.value(col); };
    const QString kindname = v(QStringLiteral("kindname")).toString().trimmed();
    const qint64 firstfad = v(QStringLiteral("bzfadnr")).toInt();
    const QString firstname = v(QStringLiteral("bzname")).toString().trimmed();
    const Money zero;

    struct Slot
    {
        Payer payer;
        const char *prefix;
        int index;
    };
    static const Slot slots[] = {{Payer::Bz, "bz", 1}, {Payer::Abz, "abz", 2}, {Payer::Wbz, "wbz", 3}};
    for (const Slot &s : slots) {
        if (e.amount(e.nsumabsidx, s.payer) <= zero)
            continue;
        const QString pre = QString::fromLatin1(s.prefix);
        const qint64 fadnr =
            s.payer != Payer::Bz && e.lallaufbz ? firstfad : v(pre + QStringLiteral("fadnr")).toInt();
        const QString name = v(pre + QStringLiteral("name")).toString().trimmed();
        const bool ext = istrue(v(pre + QStringLiteral("ext")));
        const QString zahlart = v(pre + QStringLiteral("zahlart")).toString().trimmed().toUpper();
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
    if (!ja->setjugendamt(v(QStringLiteral("janr")).toInt()))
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

QString rowText(const QHash<QString, Value> &row, const char *name)
{
    return row.value(QString::fromLatin1(name)).toString().trimmed();
}

QString rawSettingText(const SettingDef &d, const SettingStores &stores)
{
    const QString v = stores.text(d);
    return v.isEmpty() ? d.def.toString() : v;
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
        rep("[IBN]", padded(e.odsbp.value(QStringLiteral("belegnr")).toInt()));
    rep("[JAP]", e.cprefix);
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t.trimmed();
}

} // namespace kita
