#include "exports/viasexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// ---- the VIA-S exporter's own entries: three of the general fee section, three of the
// export settings
struct ViasSettingDefs
{
    SettingDef numfelderleer, buchungstextformat, buchungstext2format, belegnrformat, opnrformat,
        ustschluessel;
};

const ViasSettingDefs &viasSettingDefs()
{
    // clang-format off
    static const ViasSettingDefs d{
        .numfelderleer = setting("chbVIASNumFelderLeer", St::Fee, "Beitrag", "NumFelderLeer", "Leere Zahlenfelder ohne Nullen", Ty::Switch, false),
        .buchungstextformat = setting("txtVIASBuchungstextformat", St::Fee, "Beitrag", "Buchungstextformat", "Format des Buchungstextes", Ty::Text, "[KN] [BP]"),
        .buchungstext2format = setting("txtVIASBuchungstext2format", St::Fee, "Beitrag", "Buchungstext2format", "Format des Zeilentextes", Ty::Text, ""),
        .belegnrformat = setting("txtVIASBelegNrFormat", St::Fee, "", "BelegNrFormat", "Format der Belegnummer", Ty::Text, "[BP]-[FAD]"),
        .opnrformat = setting("txtVIASOPNrFormat", St::Fee, "", "OPNrFormat", "Format der OP-Nummer", Ty::Text, "[BP]"),
        .ustschluessel = setting("txtVIASUSTSchluessel", St::Fee, "", "USTSchluessel", "Umsatzsteuerschlüssel", Ty::Text, "00"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef ViasSettingDefs::*kRows[] = {
    &ViasSettingDefs::numfelderleer,       &ViasSettingDefs::buchungstextformat,
    &ViasSettingDefs::buchungstext2format, &ViasSettingDefs::belegnrformat,
    &ViasSettingDefs::opnrformat,          &ViasSettingDefs::ustschluessel};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ViasSettingDefs once");

[[maybe_unused]] const bool kJoined = joinSettingTables(QStringLiteral("ViasSettingDefs"),
                                                        [] { return settingRows(viasSettingDefs(), kRows); });

QString zeros(int width)
{
    return QString(width, u'0');
}

} // namespace

bobevias::bobevias()
{
    lcreatebelegnr = true;
    lexportmandat = true;
}

bool bobevias::Init()
{
    cabrperiodeconnchar.clear();
    lvalidatefadnrbereich = true;
    bobeitragsexport::Init();
    lcreatebelegnr = true;
    lexportmandat = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatejakst = false;

    canwendernr = cbuchhaltungsmandant.trimmed();
    cmandant = extmanparItem(2);
    cabrechnungsbereich = extmanparItem(3);
    ckontengruppe = extmanparItem(4);
    if (ckontengruppe.isEmpty())
        ckontengruppe = QStringLiteral("10");
    clskonto = extmanparItem(5);
    llsausgleich = !clskonto.isEmpty();

    const FeeSectionStores fee(*oini, cinisect);
    const ViasSettingDefs &s = viasSettingDefs();
    const auto text = [&](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
    lnumnullempty = feeSwitch(s.numfelderleer, fee, false);
    cbutextformat = text(s.buchungstextformat);
    cbutext2format = text(s.buchungstext2format);
    if (cbutext2format.isEmpty())
        cbutext2format = cbutextformat;
    cbelegnrformat = text(s.belegnrformat);
    copnrformat = text(s.opnrformat);
    custschluessel = text(s.ustschluessel);
    afterinit();
    return true;
}

QString bobevias::validateexportpar()
{
    QStringList out;
    if (canwendernr.isEmpty())
        out << QStringLiteral("Es ist keine Anwendernummer angegeben.");
    if (cmandant.isEmpty())
        out << QStringLiteral("Es ist kein Buchhaltungsmandant eingetragen.");
    if (cabrechnungsbereich.isEmpty())
        out << QStringLiteral("Es ist kein Abrechnungsbereich eingetragen.");
    if (cstandardkst.isEmpty())
        out << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    // The booking's revenue account has seven digits: another account would be written as
    // the digits it holds, or cut.
    out << validatebartkonten(7, QStringLiteral("Erlöskonto"), 1);
    return out.join(u'\r');
}

QString bobevias::getfilename()
{
    getnextfilenr();
    // The user number and the cost centre come from the client record: they must not lead
    // the file into another folder.
    QString name = QStringLiteral("DWFSIB_") + canwendernr + u'_' + cstandardkst + QStringLiteral(".ASC");
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &ch : name)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return getexportpath() + name;
}

QString bobevias::setfield(const QString &value, int width) const
{
    return ansiText(value, &m_refused).left(width).leftJustified(width, u' ');
}

QString bobevias::setnumfield(const Value &value, int width) const
{
    QString d;
    if (value.isString())
        d = digitsOf(value.toString());
    else if (!value.isNull())
        d = QString::number(value.toInt());
    if (d.isEmpty() || d.toLongLong() == 0)
        return QString(width, lnumnullempty ? u' ' : u'0');
    return d.rightJustified(width, u'0').left(width);
}

QString bobevias::amountfield(Money amount)
{
    const qint64 cents = amount.units() / 100;
    if (cents < 0)
        return u'-' + QString::number(-cents).rightJustified(10, u'0');
    return QString::number(cents).rightJustified(11, u'0');
}

void bobevias::putrecord(const QString &record, int length)
{
    if (m_failed)
        return;
    if (!m_refused.isEmpty()) {
        m_failed = true;
        MsgErr(QStringLiteral("Die Exportdatei ") + cfilename +
               QStringLiteral(" kann nicht erzeugt werden: die Zeichen \"") + m_refused +
               QStringLiteral("\" sind im Windows-Zeichensatz nicht darstellbar."));
        return;
    }
    // A record of another length would shift every field after it for the reader.
    if (record.size() != length) {
        m_failed = true;
        MsgErr(QStringLiteral("Die Exportdatei ") + cfilename +
               QStringLiteral(" kann nicht erzeugt werden: ein Satz \"") + record.left(2) +
               QStringLiteral("\" hat ") + QString::number(record.size()) + QStringLiteral(" statt ") +
               QString::number(length) + QStringLiteral(" Zeichen."));
        return;
    }
    write(record);
    ++nlfdnr;
}

bool bobevias::runexport(const QString &)
{
    m_failed = false;
    m_refused.clear();
    nexportcount = ndebitorencount = 0;
    cdebfilename.clear();
    prepareexport();
    nlfdnr = 0;
    if (!validatedebitoren())
        return false;
    if (!openexport())
        return false;
    writehead();
    if (lexportdebitoren)
        writedebitoren();
    writebuchungen();
    if (lbelegnrfailed)
        m_failed = true;
    writefoot();
    if (!closeexport())
        return false;
    return !m_failed && nexportcount > 0;
}

bool bobevias::writehead()
{
    const QString d = dbuchungsdatum.toString(QStringLiteral("ddMMyyyy"));
    putrecord(QStringLiteral("01FSIBUEBERGABE") + setfield(QStringLiteral("QARN"), 15) +
                  setfield(QStringLiteral("VelnarDIVA"), 15) +
                  QString::number(nblaufnr).rightJustified(6, u'0') + setfield(canwendernr, 7) +
                  setfield(cmandant, 3) + QString(60, u' ') + d.leftJustified(8, u' ') + QString(7, u' ') +
                  QStringLiteral("03.02"),
              141);
    nlfdnr = 1;
    return !m_failed;
}

bool bobevias::writedebitoren()
{
    Session *s = currentSession();
    if (!s || !readdebitoren())
        return true;
    std::vector<DebRow> rows;
    readdebitorrows(rows);
    qint64 last = -1;
    for (size_t i = 0; i < rows.size() && !m_failed; ++i) {
        const DebRow &row = rows[i];
        const qint64 fadnr = row[DebCol::bzfadnr].toInt();
        // A payer with several children is one debtor.
        if (fadnr == last)
            continue;
        last = fadnr;
        writedebitor(row, QStringLiteral("1"));
        writedebitor(row, QStringLiteral("2"));
        ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return !m_failed;
}

void bobevias::writedebitor(const DebRow &row, const QString &subkind)
{
    const QString surname = row.text(DebCol::bznname), first = row.text(DebCol::bzvorname);
    const QString name =
        surname.isEmpty() || first.isEmpty() ? surname + first : surname + QStringLiteral(", ") + first;
    const QDate seit = row[DebCol::bzmdseit].toDate();
    QString r = QStringLiteral("50") + subkind +
                QString::number(row[DebCol::bzfadnr].toInt()).rightJustified(7, u'0').left(7) +
                digitsOf(ckontengruppe).rightJustified(2, u'0').left(2) + setfield(name, 30) +
                QString(60, u' ') + setfield(row.text(DebCol::bzstrasse), 30) +
                setfield((row.text(DebCol::bzplz) + u' ' + row.text(DebCol::bzwohnort)).trimmed(), 30) +
                QString(3, u' ') + setfield(name, 10) + QString(20, u' ') + zeros(18) + QString(60, u' ') +
                (row.text(DebCol::bzzahlart).toUpper() == u"L" ? u'3' : u'0') + zeros(18) +
                setfield(row.text(DebCol::bziban), 34) + setfield(row.text(DebCol::bzbic), 11) +
                setfield(row.text(DebCol::bzmdref), 35);
    if (seit.isValid())
        r += seit.toString(QStringLiteral("yyyyMMdd"));
    putrecord(r, seit.isValid() ? 380 : 372);
}

bool bobevias::writefoot()
{
    putrecord(QStringLiteral("90") + QString::number(nlfdnr + 1).rightJustified(8, u'0'), 10);
    return !m_failed;
}

bool bobevias::writebeleg()
{
    if (m_failed)
        return false;
    const auto n = [this](BabCol c) { return odsbp[c].toInt(); };
    const auto t = [this](BabCol c) { return odsbp[c].toString().trimmed(); };
    const QString kindname = t(BabCol::kindname);
    const qint64 belegnr = n(BabCol::extbelegnr);
    const auto payer = [&](Payer p, qint64 fadnr, bool settle) {
        if (amount(nsumabsidx, p) <= Money())
            return;
        ++nbuchungencount;
        const QString kind = mark(nsumidx, p) == u"H" ? QStringLiteral("GU") : QStringLiteral("RE");
        writebuchung(nsumidx, p, kind, fadnr, kindname, belegnr);
        for (int pos = 1; pos <= nposmax; ++pos)
            if (amount(pos, p) > Money())
                writegegenbuchung(pos, p, kind, fadnr, getposbartnr(pos), getpostext(pos), kindname);
        if (settle && llsausgleich && amount(nsumidx, p) != Money()) {
            ++nbuchungencount;
            writebuchung(nsumidx, p, QStringLiteral("ZA"), fadnr, kindname, belegnr);
            writegegenbuchung(nsumidx, p, QStringLiteral("ZA"), fadnr, 0, QString(), kindname);
        }
    };
    const qint64 bzfadnr = n(BabCol::bzfadnr);
    payer(Payer::Bz, bzfadnr, t(BabCol::bzzahlart).toUpper() == u"L");
    payer(Payer::Abz, lallaufbz ? bzfadnr : n(BabCol::abzfadnr), t(BabCol::abzzahlart).toUpper() == u"L");
    payer(Payer::Wbz, lallaufbz ? bzfadnr : n(BabCol::wbzfadnr), t(BabCol::wbzzahlart).toUpper() == u"L");
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (amount(nsumabsidx, Payer::Ja) > Money() && ocalcbeitrag && ocalcbeitrag->ljaausgeben && ja &&
        ja->setjugendamt(n(BabCol::janr))) {
        const qint64 fadnr = lallaufbz || ljaaufbz ? bzfadnr : ja->getfadnr();
        if (fadnr > 0)
            payer(Payer::Ja, fadnr, false);
    }
    return !m_failed;
}

void bobevias::writebuchung(int row, Payer slot, const QString &kind, qint64 fadnr, const QString &kindname,
                            qint64 belegnr)
{
    Q_UNUSED(row);
    Q_UNUSED(slot);
    const QDate d = dbuchungsdatum;
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString text = transformbuinfo(cbutextformat, fadnr, QString(), kindname, QString(), belegnr);
    const QString beleg = transformbuinfo(cbelegnrformat, fadnr, QString(), kindname, QString(), belegnr);
    const QString op = digitsOf(transformbuinfo(copnrformat, fadnr, QString(), kindname, QString(), belegnr));
    const Value zero(qint64(0));
    putrecord(QStringLiteral("20") + setnumfield(Value(qint64(nbuchungencount)), 8) +
                  d.toString(QStringLiteral("yyyyMM")).leftJustified(6, u' ') + kind +
                  setnumfield(Value(fadnr), 7) + setnumfield(zero, 6) +
                  d.toString(QStringLiteral("ddMMyy")).leftJustified(6, u' ') + setnumfield(zero, 6) +
                  setnumfield(zero, 11) + due.toString(QStringLiteral("ddMMyy")).leftJustified(6, u' ') +
                  setnumfield(zero, 6) + setnumfield(zero, 6) + setnumfield(zero, 3) + setnumfield(zero, 3) +
                  setnumfield(zero, 3) + setfield(text, 40) + setnumfield(zero, 7) + QStringLiteral("EUR") +
                  setnumfield(zero, 10) + setnumfield(Value(op), 10) + setfield(beleg, 20) +
                  setnumfield(Value(cabrechnungsbereich), 4),
              175);
    ++nexportcount;
}

void bobevias::writegegenbuchung(int row, Payer slot, const QString &kind, qint64 fadnr, qint64 bartnr,
                                 const QString &postext, const QString &kindname)
{
    Money betrag = amount(row, slot);
    if (betrag == Money())
        return;
    if (mark(row, slot) == u"H")
        betrag = -betrag;
    if (kind == u"GU")
        betrag = -betrag;
    QString konto, kst;
    if (kind == u"ZA") {
        konto = clskonto;
    } else {
        bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
        const QString k = ba && bartnr > 0 ? ba->getbartkst(bartnr).trimmed() : QString();
        const qsizetype slash = k.indexOf(u'/');
        konto = slash >= 0 ? k.left(slash).trimmed() : k;
        kst = slash >= 0 ? k.mid(slash + 1).trimmed() : QString();
        if (kst.isEmpty())
            kst = cstandardkst;
    }
    const QString text =
        transformbuinfo(cbutext2format, fadnr, QString(), kindname, kind == u"ZA" ? QString() : postext,
                        odsbp[BabCol::extbelegnr].toInt());
    const Value zero(qint64(0));
    const QString nr = setnumfield(Value(qint64(nbuchungencount)), 8);
    const QString acc = setnumfield(Value(konto), 7);
    const QString a = amountfield(betrag);
    putrecord(QStringLiteral("21") + nr + acc + a + setnumfield(Value(custschluessel), 2) +
                  setnumfield(zero, 11) + setfield(text, 40) + setnumfield(zero, 8),
              89);
    if (kind != u"ZA")
        putrecord(QStringLiteral("22") + nr + acc + setnumfield(Value(kst), 8) + u' ' + setnumfield(zero, 8) +
                      setnumfield(zero, 15) + a + setnumfield(zero, 11),
                  71);
}

QString bobevias::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                  const QString &kindname, const QString &postext, qint64 belegnr)
{
    QString t = pattern;
    if (t.contains(QLatin1String("[BN]")))
        t.replace(QLatin1String("[BN]"),
                  lcreatebelegnr
                      ? (nbelegnrstellen > 0 ? QString::number(belegnr).rightJustified(nbelegnrstellen, u'0')
                                             : QString::number(belegnr))
                      : QString::number(nnextbelegnr));
    if (t.contains(QLatin1String("[JJJJMM]")))
        t.replace(QLatin1String("[JJJJMM]"), dbuchungsdatum.toString(QStringLiteral("yyyyMM")));
    t.replace(QLatin1String("[JAP]"), cprefix);
    t.remove(u'_');
    return transformstandardbuinfo(t, fadnr, bzname, kindname, postext);
}

} // namespace kita
