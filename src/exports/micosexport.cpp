/*
 * Turns fee vouchers into delimited booking lines and, when lexportdebitoren is set, a debtor
 * file. runexport drives the run: it checks the debtor numbers and prepares the voucher number
 * first, then writes the debtor file and last the booking file. writebeleg spreads one voucher
 * over its payers and positions, writebuchung builds one line, and transformbuinfo fills the text
 * patterns from its arguments and from members that writebuchung has just set. nnextbelegnr
 * carries the running number from one voucher to the next, and m_refused carries a refusal to the
 * end of the run.
 */
#include "exports/micosexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "exports/feesettingrows.h"
#include "exports/voucherbookings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "io/logfile.h"
#include "sepa/smandat.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>

namespace kita {

namespace {

// ---- the MICOSkonzept exporter's own entries: the export settings, and the debtor-number
// bounds of the general fee section
struct MicosSettingDefs
{
    SettingDef trennzeichen, dezimaltrennzeichen, datumsformat, anfuehrungszeichenmaskieren,
        buchungstextformat, belegnrformat, belegnummernsetzen, belegdatumoffsetexternebz, kindnamestellen,
        buchungsdateiname, debitorendateiname, debitorenmitmandat, debitorenmitmannr, fadnrminlen,
        fadnrmaxlen;
};

const MicosSettingDefs &micosSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbMICOS", "txtMICOS");
    // Built once, on the first call, and handed out by reference afterwards. Designated
    // initialisers have to stand in the order in which the members are declared, so a new setting
    // needs the same place here as in the struct.
    static const MicosSettingDefs d{
        .trennzeichen = r.text("Trennzeichen", "Trennzeichen", ";"),
        .dezimaltrennzeichen = r.text("Dezimaltrennzeichen", "Dezimaltrennzeichen", ","),
        .datumsformat = r.text("Datumsformat", "Datumsformat", "tt.mm.jjjj"),
        .anfuehrungszeichenmaskieren = r.on("AnfuehrungszeichenMaskieren", "Texte mit Sonderzeichen in Anführungszeichen", true),
        .buchungstextformat = r.text("BuchungstextFormat", "Format des Buchungstexts", "[KN] [BP]"),
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer", "[FAD] [BP]"),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern setzen", false),
        .belegdatumoffsetexternebz = r.number("BelegDatumOffsetExterneBZ", "Tage Versatz des Belegdatums externer Beitragszahler", 0),
        .kindnamestellen = r.number("KindNameStellen", "Stellen des Kindnamens", 0),
        .buchungsdateiname = r.text("BuchungsDateiName", "Name der Buchungsdatei", "BSBEZ-Fibu-EXTMANPAR1-JJJJMM.csv"),
        .debitorendateiname = r.text("DebitorenDateiName", "Name der Debitorendatei", "BSBEZ-Deb-EXTMANPAR1-JJJJMM.csv"),
        .debitorenmitmandat = r.on("DebitorenMitMandat", "Debitoren mit Mandat", true),
        .debitorenmitmannr = r.on("DebitorenMitManNr", "Debitoren mit Firmen-Nr.", false),
        .fadnrminlen = r.in("Beitrag").number("FadNrMinLen", "Mindestlänge der Debitorennummer", 7),
        .fadnrmaxlen = r.in("Beitrag").number("FadNrMaxLen", "Höchstlänge der Debitorennummer", 7),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef MicosSettingDefs::*kRows[] = {
    &MicosSettingDefs::trennzeichen,       &MicosSettingDefs::dezimaltrennzeichen,
    &MicosSettingDefs::datumsformat,       &MicosSettingDefs::anfuehrungszeichenmaskieren,
    &MicosSettingDefs::buchungstextformat, &MicosSettingDefs::belegnrformat,
    &MicosSettingDefs::belegnummernsetzen, &MicosSettingDefs::belegdatumoffsetexternebz,
    &MicosSettingDefs::kindnamestellen,    &MicosSettingDefs::buchungsdateiname,
    &MicosSettingDefs::debitorendateiname, &MicosSettingDefs::debitorenmitmandat,
    &MicosSettingDefs::debitorenmitmannr,  &MicosSettingDefs::fadnrminlen,
    &MicosSettingDefs::fadnrmaxlen};
// The constant exists for its initialiser: joinSettingTables runs during static initialisation,
// without a call from any method of the exporter.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("MicosSettingDefs"), &tableRows<&micosSettingDefs, kRows>);

// A number entry; 0 counts as missing and gives the default.
qint64 numberOrDefault(const SettingDef &d, const SettingStores &stores)
{
    // Both length bounds have the default 7, so a stored 0 does not mean "no limit" but comes back
    // as 7.
    const qint64 v = feeNumber(d, stores, d.def.toInt());
    return v == 0 ? d.def.toInt() : v;
}

} // namespace

// The last three texts repeat the defaults of the settings table for the decimal separator, the
// date format and the booking text; a change to one belongs in both places.
bobemicos::bobemicos()
    : bodelimitedexport({"Es ist keine Firmen-Nr. eingetragen.", false, ",", "tt.mm.jjjj", "[KN] [BP]"})
{
    lexportdebitoren = false;
}

void bobemicos::readentries()
{
    const auto start = startentries(micosSettingDefs());
    const MicosSettingDefs &s = start.s;
    lmasksinglequote = start.flag(s.anfuehrungszeichenmaskieren);
    // The fallback 0 leaves the document date unshifted, and for the next entry the child's name
    // uncut.
    nbelegdatumoffsetexternebz = feeNumber(s.belegdatumoffsetexternebz, start.fee, 0);
    nkindnamestellen = feeNumber(s.kindnamestellen, start.fee, 0);
    ldebitorenmitmandat = start.flag(s.debitorenmitmandat);
    // Switched on here but not off: without the setting, lexportmandat keeps the value it already
    // had.
    if (ldebitorenmitmandat)
        lexportmandat = true;
    cabstimmkreis = extmanparItem(2);
}

// Collects all failing debtor numbers in one HTML list instead of stopping at the first. True lets
// the run go on; with at least one entry the list is shown and false is returned. Each debtor row
// gets at most one message.
bool bobemicos::validatedebitorennr()
{
    const FeeSectionStores fee(*oini, cinisect);
    const qint64 minlen = numberOrDefault(micosSettingDefs().fadnrminlen, fee);
    const qint64 maxlen = numberOrDefault(micosSettingDefs().fadnrmaxlen, fee);
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitoren())
        return true;
    readdebitorrows(rows);
    // The loop below works on rows alone, so the cursor can go before the checks begin.
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    const QString file = QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("validfad.htm"));
    log.starthtml(file, QStringLiteral("Fehler bei der Überprüfung der Debitorennummern:"));
    // The two rules exclude each other: when the number has to be the child's id, the pattern is
    // not looked at, even if one is entered.
    const bool kindid = oFadNr && oFadNr->lfadnristkindid;
    const bool muster = oFadNr && !oFadNr->cfadnrmuster.trimmed().isEmpty();
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        const qint64 childid = r[DebCol::kindid].toInt();
        const QString number = QString::number(fadnr);
        const qint64 digits = number.size();
        // With both bounds at 7, the number 123456 has 6 digits and fails, and 12345678 fails with
        // 8. A number of 0 counts as one digit. The rules below may replace this message with
        // their own.
        QString error;
        if ((minlen > 0 && digits < minlen) || (maxlen > 0 && digits > maxlen))
            error = QStringLiteral("Keine gültige Debitorennummer angegeben! (") + number + u')';
        if (kindid) {
            // External payers are exempt from the comparison with the child's id; for them only
            // the length counts.
            if (!istrue(r[DebCol::bzext]) && fadnr != childid)
                error = QStringLiteral("Debitorennummer '") + number +
                        QStringLiteral("' entspricht nicht der Kind-ID '") + QString::number(childid) +
                        QStringLiteral("'!");
        } else if (muster && oFadNr->getfadnrbymuster(r[DebCol::kindnr].toInt(), childid) != fadnr) {
            error =
                QStringLiteral("Debitorennummer entspricht nicht dem vorgegebenen Muster! (") + number + u')';
        }
        if (!error.isEmpty())
            log.add(error + QStringLiteral("<br />[Kind: ") +
                    r[DebCol::kindname].toString().trimmed().toHtmlEscaped() +
                    QStringLiteral(", Beitragszahler: <b>") +
                    r[DebCol::bzname].toString().trimmed().toHtmlEscaped() +
                    QStringLiteral("</b>]<br /><br />"));
    }
    log.end();
    if (log.isempty())
        return true;
    formsRegistry().doform(QStringLiteral("sysfrmhtml2view"),
                           {Value(file), Value(QStringLiteral("Debitorennummern"))});
    return false;
}

// The checks and the voucher number come before any writing, so a failure there leaves no
// half-written batch. The result of writebuchungen is not read; a refusal shows in m_refused, a
// numbering failure in lbelegnrfailed, and the last line weighs both. A run without a single
// booking line also counts as failed.
bool bobemicos::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_refused = false;
    nexportcount = ndebitorencount = 0;
    cdebfilename.clear();
    prepareexport();
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    if (!lcreatebelegnr && !preparebelegnummer())
        return false;
    QString debfile;
    if (lexportdebitoren) {
        if (!createdebitorenfile() || m_refused)
            return false;
        // Kept aside and put back after closeexport, so that cdebfilename names the debtor file at
        // the end of the run, or is empty when none was asked for.
        debfile = cdebfilename;
    }
    if (!openexport())
        return false;
    writebuchungen();
    // Only the exporter's own running number is stored; with lcreatebelegnr the numbers come from
    // the vouchers.
    if (!lcreatebelegnr)
        storenextbelegnr();
    const bool closed = closeexport();
    cdebfilename = debfile;
    // A refused text or an unnumbered voucher would leave the accounting system a batch
    // with bookings missing: such a run is not an export.
    return closed && !m_refused && !lbelegnrfailed && nexportcount > 0;
}

// The offset applies to external payers only. Up to the 27th the date moves forward, from the 28th
// on backward: with an offset of 3, 10 March becomes 13 March and 28 March becomes 25 March. An
// offset of 0 or below, or an invalid date, returns the date as it is.
QDate bobemicos::getbelegdatum(bool lext) const
{
    const QDate d = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    if (!lext || nbelegdatumoffsetexternebz <= 0 || !d.isValid())
        return d;
    return d.day() > 27 ? d.addDays(-nbelegdatumoffsetexternebz) : d.addDays(nbelegdatumoffsetexternebz);
}

// Writes the lines of one voucher: first those of up to three payers, then those of the youth
// welfare office. Every position is offered to writebuchung, which drops the zero amounts.
bool bobemicos::writebeleg()
{
    const auto v = [this](BabCol c) { return odsbp[c]; };
    const QString kindname = v(BabCol::kindname).toString().trimmed();
    const qint64 firstfad = v(BabCol::bzfadnr).toInt();
    const QString firstname = v(BabCol::bzname).toString().trimmed();
    struct Slot
    {
        Payer payer;
        int index;
    };
    // The index is what the placeholder [BZI] prints; the youth welfare office gets 4 below.
    static const Slot slots[] = {{Payer::Bz, 1}, {Payer::Abz, 2}, {Payer::Wbz, 3}};
    for (const Slot &s : slots) {
        if (amount(nsumabsidx, s.payer) <= Money())
            continue;
        // With lallaufbz the further payers book under the first payer's debtor number, but the
        // text still carries their own name.
        const qint64 fadnr =
            s.payer != Payer::Bz && lallaufbz ? firstfad : odsbp(s.payer, PayerCol::FadNr).toInt();
        const QString name = odsbp(s.payer, PayerCol::Name).toString().trimmed();
        const bool ext = istrue(odsbp(s.payer, PayerCol::Ext));
        for (int pos = 1; pos <= nposmax; ++pos)
            writebuchung(pos, s.payer, fadnr, getposbartnr(pos), getpostext(pos), kindname, name, ext,
                         s.index);
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (ja && ja->ljaausgeben) {
        // The offices are loaded when the list is still empty. setjugendamt then has to select the
        // voucher's office before getfadnr and getname are asked for it.
        if (ja->njacount() == 0)
            ja->setdaten();
        // An office without a debtor number can book only when ljaaufbz redirects its lines to the
        // first payer, whose number and name are then used.
        if (ja->setjugendamt(v(BabCol::janr).toInt()) && (ja->getfadnr() > 0 || ljaaufbz)) {
            const qint64 fadnr = ljaaufbz ? firstfad : ja->getfadnr();
            const QString name = ljaaufbz ? firstname : ja->getname().trimmed();
            for (int pos = 1; pos <= nposmax; ++pos)
                writebuchung(pos, Payer::Ja, fadnr, getposbartnr(pos), getpostext(pos), kindname, name, true,
                             4);
        }
    }
    // Raised once per voucher, after the last line, so that all payers and positions of a voucher
    // share one number.
    if (!lcreatebelegnr)
        ++nnextbelegnr;
    return !m_refused;
}

void bobemicos::writebuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 bartnr, const QString &cpostext,
                             const QString &ckindname, const QString &cbzname, bool lext, int payerindex)
{
    // Only an amount of exactly 0 is dropped; a negative one still gives a line.
    if (amount(nidx, nbidx) == Money())
        return;
    // transformbuinfo reads nbartnr for [BAID], [BABEZ] and [BAKBEZ], and cprefix for [JAP]; both
    // therefore have to be set before the two pattern calls below.
    nbartnr = bartnr;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    const QString kst = ba && bartnr > 0 ? ba->getbartkst(bartnr).trimmed() : QString();
    const AccountText account = splitAccountText(kst, lext);
    const QString &konto = account.revenue;
    QString costcentre = account.costCentre;
    // An account text without a cost centre of its own falls back to the standard one, which the
    // patterns then see as [BKST] too.
    if (costcentre.isEmpty())
        costcentre = cstandardkst;
    setprefix(nbidx, lext, QString());
    const qint64 belegnr = lcreatebelegnr ? odsbp[BabCol::extbelegnr].toInt() : nnextbelegnr;
    const QString text =
        transformbuinfo(cbutextformat, nfadnr, cbzname, ckindname, cpostext, belegnr, payerindex, costcentre);
    const QString beleg = transformbuinfo(cbelegnrformat, nfadnr, cbzname, ckindname, cpostext, belegnr,
                                          payerindex, costcentre);
    if (writerecord({cbuchhaltungsmandant.trimmed(), formatDate(getbelegdatum(lext), cformatdate),
                     QString::number(nfadnr), konto, setfield(text, 40), amounttext(nidx, nbidx),
                     QStringLiteral("S"), setfield(beleg, 20), costcentre, cabstimmkreis}))
        ++nexportcount;
}

// Replaces the exporter's own placeholders first and leaves the rest to transformstandardbuinfo. A
// value is worked out only if its placeholder occurs in the text. Padding fills up but does not
// cut: with 6 digits, voucher 42 becomes 000042, while 1234567 stays whole.
QString bobemicos::transformbuinfo(const QString &pattern, qint64 nfadnr, const QString &cbzname,
                                   const QString &ckindname, const QString &cpostext, qint64 nbelegnr,
                                   int payerindex, const QString &ckst) const
{
    QString t = pattern;
    const auto rep = [&t](const char *key, const auto &value) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), value());
    };
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    rep("[BN]", [&] {
        return nbelegnrstellen > 0 ? QString::number(nbelegnr).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(nbelegnr);
    });
    rep("[BAKBEZ]", [&] { return ba ? ba->getbartkurzbez(nbartnr).trimmed() : QString(); });
    rep("[BABEZ]", [&] { return ba ? ba->getbartbez(nbartnr).trimmed() : QString(); });
    rep("[BAID]", [&] { return ba ? ba->getbartid(nbartnr).trimmed() : QString(); });
    // Trimmed again after the cut, as it may end on a blank: 5 places of "Anna Maria" give "Anna".
    rep("[KN]", [&] {
        const QString k = ckindname.trimmed();
        return nkindnamestellen > 0 ? k.left(int(nkindnamestellen)).trimmed() : k;
    });
    rep("[MM]",
        [&] { return dbuchungsdatum.isValid() ? dbuchungsdatum.toString(QStringLiteral("MM")) : QString(); });
    rep("[JAP]", [&] { return cprefix; });
    rep("[BZI]", [&] { return QString::number(payerindex); });
    rep("[BKST]", [&] { return ckst; });
    rep("[LFDNR]", [&] {
        return nfilenrstellen > 0 ? QString::number(nfilenr).rightJustified(nfilenrstellen, u'0')
                                  : QString::number(nfilenr);
    });
    return const_cast<bobemicos *>(this)->transformstandardbuinfo(t, nfadnr, cbzname, ckindname, cpostext);
}

// Bank data go out only with SEPA payments switched on, and mandate data only if the mandate
// setting is on as well.
bool bobemicos::writedebitoren()
{
    const bool sepa = istrue(opt::lsepazv.value());
    DebtorLayout layout;
    layout.withClient =
        feeSwitch(micosSettingDefs().debitorenmitmannr, FeeSectionStores(*oini, cinisect), false);
    layout.client = cbuchhaltungsmandant.trimmed();
    layout.bankTail = sepa;
    layout.mandate = sepa && ldebitorenmitmandat;
    return writedebtorrecords(layout);
}

QStringList bobemicos::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
