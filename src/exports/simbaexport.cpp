/*
 * Writes the debtor records and fee bookings of a run as lines of semicolon-separated fields. Init
 * reads the settings and accounts first. runexport then drives the run: it checks the debtors,
 * opens the file, and writes the head, the debtor records and the bookings in that order. Writing
 * debtors may store follow-up mandates, so a transaction on the mandate table spans all the
 * writing and is committed only when the whole run succeeded. Refused lines are remembered in
 * m_refused, which decides the outcome even where a writer's result is ignored.
 */
#include "exports/simbaexport.h"

#include "app/settings.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "exports/voucherbookings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <memory>

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// Simba-ASCII: the exporter's own entries of the fee section.
struct SimbaSettingDefs
{
    SettingDef buchungstextformat, belegnrformat, lsausgleich, debitorenmitmandat;
};

// Built on first call, so the table exists however early another static initialiser asks for it.
// The defaults given here also serve Init as the fallback texts for both formats.
const SimbaSettingDefs &simbaSettingDefs()
{
    // clang-format off
    static const SimbaSettingDefs d{
        .buchungstextformat = setting("txtBuchungstextFormat", St::Fee, "", "BuchungstextFormat", "Format des Buchungstexts", Ty::Text, "[GT] [KN] [BP]"),
        .belegnrformat = setting("txtBelegNrFormat", St::Fee, "", "BelegNrFormat", "Format der Belegnummer", Ty::Text, "[FAD]-[BP]"),
        .lsausgleich = setting("chbLSAusgleich", St::Fee, "", "LSAusgleich", "Ausgleichsbuchung bei Lastschrift", Ty::Switch, false),
        .debitorenmitmandat = setting("chbDebitorenMitMandat", St::Fee, "", "DebitorenMitMandat", "Debitoren mit Mandat", Ty::Switch, true),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef SimbaSettingDefs::*kRows[] = {
    &SimbaSettingDefs::buchungstextformat, &SimbaSettingDefs::belegnrformat, &SimbaSettingDefs::lsausgleich,
    &SimbaSettingDefs::debitorenmitmandat};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of SimbaSettingDefs once");

// Nothing reads the value; the variable exists so that its initialiser joins this table to the
// others during static initialisation.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("SimbaSettingDefs"), [] { return settingRows(simbaSettingDefs(), kRows); });

// Two decimals with a decimal comma and no quotes: 1234.5 becomes 1234,50.
QString plainamount(Money m)
{
    return m.toPlainString(2).replace(u'.', u',');
}

} // namespace

bobesimba::bobesimba()
{
    // With this flag [BN] in the voucher format yields the voucher's external number; without it,
    // 0.
    lcreatebelegnr = true;
    lexportmandat = true;
    lmanberparams = true;
    cabrperiodeconnchar = QStringLiteral("-");
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
}

bool bobesimba::Init()
{
    bobeitragsexport::Init();
    // All but the mandate switch are the client group's, whichever ini keeps the fee section.
    const FeeSectionStores group(appContext().ini(IniScope::Group), cinisect);
    const SimbaSettingDefs &s = simbaSettingDefs();
    const ExportSettingDefs &x = exportSettingDefs();
    lautofadnr = feeSwitch(x.debitornummernvergeben, group, true);
    cbutextformat = feeText(s.buchungstextformat, group, s.buchungstextformat.def.toString());
    cbelegnrformat = feeText(s.belegnrformat, group, s.belegnrformat.def.toString());
    llsausgleich = feeSwitch(s.lsausgleich, group, false);
    ldebitornrjekind = feeSwitch(x.debitornrjekind, group, false);
    // Accounts kept per child are named after the child. The flag is only ever switched on here,
    // never off.
    if (ldebitornrjekind)
        lkindnamealsdebitorbezeichnung = true;
    ldebitorenmitmandat = feeSwitch(s.debitorenmitmandat, FeeSectionStores(*oini, cinisect), true);
    lcreatebelegnr = true;
    // The debit side of balancing bookings in writebuchung.
    clskonto = extmanparItem(3);
    // A zero leaves the cost object column empty instead of writing 0.
    const qint64 kt = leadingWhole(extmanparItem(4));
    ckostentraeger = kt != 0 ? QString::number(kt) : QString();
    afterinit();
    return true;
}

// Collects both messages rather than stopping at the first, parted by a carriage return. An empty
// result means that both values are filled in, not that they are well formed.
QString bobesimba::validateexportpar()
{
    QStringList out;
    if (cbuchhaltungsmandant.trimmed().isEmpty())
        out << QStringLiteral("Es ist keine Mandantennummer für die Buchhaltung eingetragen.");
    if (cstandardkst.trimmed().isEmpty())
        out << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    return out.join(u'\r');
}

QString bobesimba::getfilename()
{
    // Has to come first, as the name below contains nfilenr. Client 12, cost centre 300 and number
    // 7 give DIVA_SIMBA_12_300_7.SCS as input to preparefilename.
    getnextfilenr();
    return getexportpath() +
           preparefilename(QStringLiteral("DIVA_SIMBA_") + cbuchhaltungsmandant + u'_' + cstandardkst + u'_' +
                           QString::number(nfilenr) + QStringLiteral(".SCS"));
}

// Quotes a text field. The cut comes before the quotes are added, so nmaxlen counts the content
// only. Inner double quotes become apostrophes, one for one, because they would end the field
// early. The second trim removes a space the cut may have left at the end. With nmaxlen 9, Kita
// "Nord" becomes "Kita 'Nor". Empty text gives a pair of quotes, unlike the bare QString() used
// for unused columns.
QString bobesimba::setfield(const QString &cfield, int nmaxlen)
{
    QString t = cfield.trimmed().left(nmaxlen);
    t.replace(u'"', u'\'');
    return u'"' + t.trimmed() + u'"';
}

bool bobesimba::writerecord(const QStringList &fields)
{
    // The fields are joined as they come: text that may hold a semicolon or a quote must have
    // passed through setfield.
    const QString line = fields.join(u';');
    return writeExportLine(*this, line, m_refused);
}

bool bobesimba::runexport(const QString &cmode)
{
    // Both early returns below lie before the transaction starts, so they leave no mandate change
    // to undo.
    Q_UNUSED(cmode);
    m_refused = false;
    nexportcount = ndebitorencount = 0;
    prepareexport();
    if (!validatedebitoren())
        return false;
    if (!openexport())
        return false;
    // Follow-up mandates belong to the export that hands the new account over: a run that
    // fails takes them back with everything else it stored.
    Connection *mc = tableConnection(QStringLiteral("smandat"));
    std::unique_ptr<Transaction> t;
    if (mc)
        t = std::make_unique<Transaction>(*mc);
    writehead();
    const bool debitoren = writedebitoren();
    writebuchungen();
    // Closed in a statement of its own, so that the file is closed even when the debtors failed or
    // a line was refused.
    const bool closed = closeexport();
    // A run that neither booked nor skipped anything counts as failed too, and its follow-up
    // mandates are then not committed.
    const bool ok =
        closed && debitoren && !m_refused && !lbelegnrfailed && (nexportcount > 0 || nskippedcount > 0);
    if (t) {
        if (ok && !t->commit())
            return false;
        t->rollback();
    }
    return ok;
}

bool bobesimba::writehead()
{
    return writerecord({QStringLiteral("\"MND\""), cbuchhaltungsmandant}) &&
           writerecord({QStringLiteral("\"WHG\""), QStringLiteral("\"EUR\"")});
}

bool bobesimba::writedebitoren()
{
    // No debtors to read is a success: the run goes on with the bookings alone.
    if (!readdebitoren())
        return true;
    std::vector<DebRow> rows;
    Session *s = currentSession();
    if (!s || !readdebitorrows(rows))
        return false;
    const bool test = opt::testmode();
    xsepamandat mandat;
    bool ok = true;
    for (size_t i = 0; i < rows.size() && ok; ++i) {
        const DebRow &r = rows[i];
        const bool ls = r.text(DebCol::bzzahlart).toUpper() == u"L";
        const bool ext = istrue(r[DebCol::bzext]);
        // An external payer keeps their own name even where accounts are named after the child.
        const QString name = lkindnamealsdebitorbezeichnung && !ext
                                 ? r.text(DebCol::kindname)
                                 : cwk(r.text(DebCol::bznname), r.text(DebCol::bzvorname));
        const QString anschrift =
            cwc(cwc(r.text(DebCol::bztitel), r.text(DebCol::bzvorname)), r.text(DebCol::bznname)).trimmed();
        QStringList f{QStringLiteral("\"KKS\""),
                      QString::number(r[DebCol::bzfadnr].toInt()),
                      QString(),
                      setfield(name, 30),
                      QString(),
                      QString(),
                      setfield(r.text(DebCol::bzanrede), 10),
                      setfield(anschrift, 36),
                      QString(),
                      setfield(r.text(DebCol::bzstrasse), 36),
                      setfield(r.text(DebCol::bzlkz), 3),
                      setfield(r.text(DebCol::bzplz), 10),
                      setfield(r.text(DebCol::bzwohnort), 30),
                      setfield(r.text(DebCol::bziban), 34)};
        // Column positions matter: 14 fields stand before this, and the empty ones fill columns 15
        // to 20.
        for (int k = 15; k <= 20; ++k)
            f << QString();
        f << setfield(r.text(DebCol::bztelefon), 15) << QString();
        // Columns 23 to 26: bank details are given only for payers by direct debit (L), and the
        // last column marks them with 1, others with 0.
        f << (ls ? digitsOf(r.text(DebCol::bzblz)) : QString())
          << (ls ? setfield(digitsOf(r.text(DebCol::bzkontonr)), 28) : QString())
          << (ls ? setfield(r.text(DebCol::bzkontoinh), 30) : QString())
          << (ls ? QStringLiteral("1") : QStringLiteral("0"));
        for (int k = 27; k <= 36; ++k)
            f << QString();
        const qint64 smnr = r[DebCol::bzsmnr].toInt();
        bool filled = false;
        // One mandate object serves all rows, so its values may be used only when this row's read
        // succeeded; filled records that. Otherwise the three mandate columns stay empty, which
        // keeps the record at 39 fields.
        if (ldebitorenmitmandat && ls && smnr > 0 && mandat.getmandat(smnr)) {
            const QString iban = r.text(DebCol::bziban), bic = r.text(DebCol::bzbic);
            const bool changed = mandat.ciban.trimmed() != iban || mandat.cbic.trimmed() != bic;
            if (changed && test) {
                // A test export shows the data as they are and changes no mandate.
                addlog(QStringLiteral("Testmodus: Für ") + name + QStringLiteral(" (Mandat ") +
                       mandat.creferenz +
                       QStringLiteral(
                           ") wird beim Export ein Folgemandat mit der neuen Bankverbindung angelegt."));
            } else if (changed) {
                // The mandate it holds afterwards, read anew: the follow-up mandate.
                bosmandat bo;
                xsepamandat folge;
                // When the follow-up mandate can't be created or read back, ok stops the loop
                // before this debtor's record is written, and runexport doesn't commit.
                if (!bo.createfolgemandatifbankchanged(smnr, iban, bic) || !folge.getmandat(smnr))
                    ok = false;
                mandat.dgueltigab = folge.dgueltigab;
                mandat.ciban = folge.ciban;
                mandat.creferenz = folge.creferenz;
            }
            filled = ok;
        }
        if (filled)
            f << DateToNum(mandat.dgueltigab) << setfield(mandat.ciban, 35) << setfield(mandat.creferenz, 35);
        else
            f << QString() << QString() << QString();
        ok = ok && writerecord(f);
        if (ok)
            ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return ok;
}

// Always returns true: a refused booking line shows up in m_refused, not here.
bool bobesimba::writebeleg()
{
    VoucherBookingRule rule;
    rule.llsausgleich = llsausgleich;
    rule.jaonlywithsum = true;
    for (const VoucherBooking &b : voucherbookings(*this, rule))
        writebuchung(b.row, b.slot, b.balancing ? QStringLiteral("A") : QStringLiteral("G"), b.fadnr, b.bart,
                     b.text, b.kindname, b.name, b.ext);
    return true;
}

// Writes one booking line for one payer's amount. Type G debits the debtor and credits the fee
// account; type A, the balancing booking, debits clskonto and credits the debtor. Amounts of zero
// or less write nothing and aren't counted.
void bobesimba::writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr,
                             const QString &vbart, const QString &cbetbez, const QString &ckindname,
                             const QString &cbzname, bool lext)
{
    if (amount(nidx, nbidx) <= Money())
        return;
    // Before fill runs, since [JAP] inserts cprefix.
    setprefix(nbidx, lext, QString());
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString konto;
    if (vbart == u"JA") {
        konto = extmanparItem(2);
        if (konto.isEmpty() && ba)
            konto = ba->getbartkst(QStringLiteral("JA"));
    } else if (!vbart.isEmpty() && ba) {
        konto = ba->getbartkst(vbart.toLongLong());
    }
    konto = konto.trimmed();
    QString account = konto, kst, baid;
    // The account entry may carry up to four parts: account, cost centre, account for Payer::Ja,
    // and the value for [BAID]. From 4100/200/4200/7, Payer::Ja books to 4200 and other payers to
    // 4100, both with cost centre 200. With an empty third part, Payer::Ja uses 4100 as well.
    if (konto.contains(u'/')) {
        const QString item3 = GetParam(konto, 3, QStringLiteral("/")).trimmed();
        baid = GetParam(konto, 4, QStringLiteral("/")).trimmed();
        kst = GetParam(konto, 2, QStringLiteral("/")).trimmed();
        account = nbidx == Payer::Ja && !item3.isEmpty() ? item3
                                                         : GetParam(konto, 1, QStringLiteral("/")).trimmed();
    }
    QString soll = QString::number(nfadnr), haben = account;
    if (cbutyp == u"A") {
        soll = clskonto;
        haben = QString::number(nfadnr);
        // Clearing it makes the balancing booking take the KST parameter below instead of the fee
        // account's cost centre.
        kst.clear();
    }
    if (kst.isEmpty())
        kst = getmanberparam(odsbp[BabCol::mbnr].toInt(), QStringLiteral("KST"));
    // The sign comes from the mark, as amounts here are above zero: 120.50 marked H is written as
    // -120,50.
    const QString amounttext =
        (mark(nidx, nbidx) == u"H" ? QStringLiteral("-") : QString()) + plainamount(amount(nidx, nbidx));
    const QDate d = dbuchungsdatum;
    // Fills either format; each knows its own placeholders, so [BN] in a booking text or [KN] in a
    // voucher number stays as typed. [GK] is the credit side, hence the debtor number in a
    // balancing booking.
    const auto fill = [&](QString t, bool voucher) {
        const auto rep = [&t](const char *key, const QString &value) {
            t.replace(QLatin1String(key), value);
        };
        rep("[FAD]", QString::number(nfadnr));
        if (voucher) {
            rep("[BN]", QString::number(lcreatebelegnr ? odsbp[BabCol::extbelegnr].toInt() : 0));
            rep("[BP]", cabrperiode);
            rep("[JAP]", cprefix);
            rep("[BAID]", baid);
            rep("[GK]", haben);
            rep("[JJJJ-MM]", d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString());
        } else {
            rep("[GT]", cbetbez.trimmed());
            rep("[BZ]", cbzname.trimmed());
            rep("[KN]", ckindname.trimmed());
            rep("[BP]", cabrperiode);
            rep("[JAP]", cprefix);
        }
        // An empty value between two spaces would otherwise leave a gap: with no child name, "[GT]
        // [KN] [BP]" keeps a single space between the other two.
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        return t.trimmed();
    };
    QStringList f{QStringLiteral("\"BCH\""),
                  amounttext,
                  QString(),
                  QString(),
                  haben,
                  setfield(fill(cbelegnrformat, true), 21),
                  QString(),
                  formatDate(d, QStringLiteral("ttmmjjjj")),
                  QString(),
                  soll,
                  kst,
                  ckostentraeger,
                  QString(),
                  setfield(fill(cbutextformat, false), 100)};
    // The 14 fields above are padded to 38 columns.
    for (int k = 15; k <= 38; ++k)
        f << QString();
    if (writerecord(f))
        ++nexportcount;
}

QStringList bobesimba::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
