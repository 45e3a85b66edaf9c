/*
 * Turns fee bookings into fixed-width cash records, with a SEPA part where set and credits in a
 * second file on request. records() drives a run: the voucher scan leads to bookposition(), which
 * hands a position to writebuchung(); that finds the account, lets setbzset() or setjaset() fill
 * the payer block and appends the record to the main list or to m_credits. The youth offices' sums
 * take the same path through writejabuchungen() after the scan. Characters that text() refuses
 * gather in m_refused, judged once the records exist. Init() comes first, as its settings pick the
 * record layout.
 */
#include "exports/hhhkrexport.h"

#include "app/optiondefs.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

namespace {

QString digitsOfText(const QString &text)
{
    QString d;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            d += ch;
    return d;
}

// Reads the digits the text starts with: "450/7" gives 450, "K450" gives 0. Digits too many for
// qint64 also give 0.
qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    return n > 0 ? t.left(n).toLongLong() : 0;
}

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The fields of a record. Texts are cut to their fields; numbers, codes, amounts and dates
// must fit. The fields behind the object number move with its digits.
QList<FixedField> recordFields(bool sepa, int objektstellen)
{
    // Shift of the fields behind the object number: 0 with four digits, -1 with three.
    // Buchungstext then starts at 270 instead of 271, directly behind an object number in 267 to
    // 269.
    const int s = objektstellen - 4;
    // clang-format off
    QList<FixedField> f{
        // A claim without its due date would be due at once: the record is refused.
        FixedField::exact(u"Fälligkeitsjahr", 1, 4),
        FixedField::number(u"Mandant", 5, 2),
        FixedField::number(u"Personenkonto", 7, 8),
        FixedField::text(u"Name", 17, 30),
        FixedField::text(u"Vorname", 77, 30),
        FixedField::text(u"Titel", 107, 30),
        FixedField::text(u"Straße", 144, 30),
        FixedField::text(u"Hausnummer", 174, 7),
        FixedField::text(u"PLZ", 181, 5),
        FixedField::text(u"Ort", 186, 30),
        FixedField::number(u"Bankleitzahl", 216, 8),
        FixedField::number(u"Kontonummer", 224, 10),
        FixedField::text(u"Kontoinhaber", 234, 27),
        FixedField::constant(u"Kennung", 261, u"1OS"),
        FixedField::number(u"Buchungskonto", 264, 3),
        FixedField::number(u"Objektnummer", 267, objektstellen),
        FixedField::text(u"Buchungstext", 271 + s, 30),
        FixedField::exact(u"Fälligkeit", 301 + s, 10),
        FixedField::exact(u"Vorzeichen", 311 + s, 1),
        FixedField::number(u"Betrag", 312 + s, 14, u' '),
        FixedField::text(u"Buchungstext 2", 341 + s, 30),
        FixedField::exact(u"Lastschrift", 371 + s, 1),
        FixedField::exact(u"Haushaltsjahr", 432 + s, 4),
    };
    if (sepa)
        f << FixedField::text(u"BIC", 631 + s, 11)
          << FixedField::text(u"IBAN", 642 + s, 34)
          // A payer without a mandate: blank.
          << FixedField::text(u"Mandatsreferenz", 676 + s, 35).blankWhenUnset()
          << FixedField::exact(u"Mandatsart", 711 + s, 1).blankWhenUnset()
          << FixedField::exact(u"Mandat gültig ab", 712 + s, 10).blankWhenUnset()
          << FixedField::exact(u"Mandatsnullen", 722 + s, 3).blankWhenUnset()
          << FixedField::exact(u"Mandatskennzeichen", 735 + s, 1).blankWhenUnset();
    // clang-format on
    return f;
}

// The length is given apart from the fields and has to follow the same shift: 498 and 765 with
// four digits, 497 and 764 with three.
const FixedLayout kRecord(u"H&H HKR", 498, recordFields(false, 4));
const FixedLayout kRecord3(u"H&H HKR, object of three digits", 497, recordFields(false, 3));
const FixedLayout kSepa(u"H&H HKR SEPA", 765, recordFields(true, 4));
const FixedLayout kSepa3(u"H&H HKR SEPA, object of three digits", 764, recordFields(true, 3));

} // namespace

const FixedLayout &bobehhhkr::recordLayout(bool sepa, int objektstellen)
{
    if (sepa)
        return objektstellen == 3 ? kSepa3 : kSepa;
    return objektstellen == 3 ? kRecord3 : kRecord;
}

bobehhhkr::bobehhhkr()
{
    lvalidatebankverbindung = false;
    lautofadnr = false;
    lvalidatejakst = false;
    lexportmandat = true;
    ljaeinzelbuchungen = true;
}

bobehhhkr::~bobehhhkr() = default;

bool bobehhhkr::Init()
{
    bobeitragsexport::Init();
    const ExportSettingDefs &x = exportSettingDefs();
    const FeeSectionStores fee(*oini, cinisect);
    // These five are the section "Beitrag"'s whichever section holds the export settings.
    const FeeSectionStores beitrag(*oini, QStringLiteral("Beitrag"));
    // Decides how the youth office is booked: true gives a record per position through
    // youthofficepayer(), false one sum per office through writejabuchungen(), never both.
    ljaeinzelbuchungen = procedureSwitch(&OptionDefs::einzelbuchungen, beitrag, QStringLiteral("HHHKR"));
    lplusminusseparat = feeSwitch(x.plusminusseparat, beitrag, false);
    nobjektstellen = int(feeNumber(x.objektstellen, beitrag, 4));
    // Layouts exist for three and four digits alone, so any other setting, such as 5, becomes 4.
    if (nobjektstellen < 3 || nobjektstellen > 4)
        nobjektstellen = 4;
    cbutextformat = feeText(x.buchungstextformat, beitrag, cbutextformat);
    caltbutextformat = feeText(x.buchungstext2format, beitrag, caltbutextformat);
    lexportbankverbindung = procedureSwitch(&OptionDefs::bankverbindung, fee, QStringLiteral("HHHKR"));
    // The mandate hangs on the bank details: with those off it stays out, whatever its own switch
    // says.
    lexportmandat = lexportbankverbindung && feeSwitch(x.exportmandat, fee, true);
    lvalidateobjektnr = opt::exportmitobjekt();
    lsepapart = istrue(opt::lsepazv.value());
    afterinit();
    return true;
}

QStringList bobehhhkr::clientchecks()
{
    // Another account would be written cut or as its digits.
    QStringList out = validatebartkonten(3, QStringLiteral("Buchungskonto"), 1);
    out << validatebartkonten(3, QStringLiteral("Buchungskonto externer Zahler"), 2);
    // The youth offices' sum records book on the client's first parameter or, without one,
    // on the youth office's account (booked as external: its part after "/" where given).
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen) {
        // One account is checked, the one meant for the sums: the client's own parameter unless it
        // is empty or "0", else the youth office's account text.
        const QString own = extmanparItem(1);
        if (!own.isEmpty() && own != u"0") {
            out << einstellungskonto(own, 3, QStringLiteral("Buchungskonto"),
                                     schnittstellenparameter(1, QString()));
        } else {
            const QString text = jakontotext();
            const QString external = GetParam(text, 2, QStringLiteral("/")).trimmed();
            out << einstellungskonto(external.isEmpty() ? GetParam(text, 1, QStringLiteral("/")) : external,
                                     3, QStringLiteral("Buchungskonto"), jakontoeinstellung());
        }
    }
    out.removeAll(QString());
    return out;
}

// The slash of the billing period is removed, as it would split the path: client 12 and 03/2024
// give "DIDI_12_032024.OWI", or "DIDI_12_032024_MINUS.OWI" for the credits.
QString bobehhhkr::filename(bool credits)
{
    return getexportpath() + QStringLiteral("DIDI_") + preparefilename(clientField(QStringLiteral("id"))) +
           u'_' + QString(cabrperiode).remove(u'/') + (credits ? QStringLiteral("_MINUS") : QString()) +
           QStringLiteral(".OWI");
}

// The name depends on m_creditsonly, which records() settles at its end. Asked for earlier, it can
// be the name of the other file.
QString bobehhhkr::getfilename()
{
    cfilename = filename(m_creditsonly);
    return cfilename;
}

int bobehhhkr::recordlength() const
{
    return recordLayout(lsepapart, nobjektstellen).length();
}

// Collects the characters the file can't hold in m_refused, where records() finds them after the
// last booking. Line breaks and tabs become blanks one for one, so a record stays on one line.
QString bobehhhkr::text(const QString &value)
{
    QString t = ansiText(value, &m_refused);
    for (QChar &ch : t)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    return t;
}

// Besides filling the record it leaves BIC, IBAN and mandate number in cbic, ciban and nsmnr.
// writebuchung() reads them afterwards for the SEPA part, so this call has to come before that.
void bobehhhkr::setbzset(FixedRecord &r, const QString &cBzMode, const QString &cAA)
{
    const Payer p = payerOfLetter(cBzMode);
    const auto v = [&](PayerCol c) { return odsbp(p, c).toString().trimmed(); };
    cbic = v(PayerCol::Bic);
    ciban = v(PayerCol::Iban);
    nsmnr = odsbp(p, PayerCol::SmNr).toInt();
    const QString street = v(PayerCol::Strasse);
    r.set(u"Personenkonto", odsbp(p, PayerCol::FadNr).toInt())
        .set(u"Name", text(v(PayerCol::NName)))
        .set(u"Vorname", text(v(PayerCol::Vorname)))
        .set(u"Titel", text(v(PayerCol::Titel)))
        .set(u"Straße", text(getStreetPart(street, 1)))
        .set(u"Hausnummer", text(getStreetPart(street, 4)))
        .set(u"PLZ", text(v(PayerCol::Plz)))
        .set(u"Ort", text(v(PayerCol::Wohnort)))
        .set(u"Bankleitzahl", digitsOfText(v(PayerCol::Blz)))
        .set(u"Kontonummer", digitsOfText(v(PayerCol::KontoNr)))
        .set(u"Kontoinhaber", text(v(PayerCol::KontoInh)))
        .set(u"Buchungskonto", digitsOfText(cAA))
        .set(u"Objektnummer", odsbp(p, PayerCol::ObjNr).toInt());
}

// Clearing the three members first keeps the bank data and mandate of the payer written before out
// of the office's record. The getters read the office currently selected in the provider, so the
// caller has to select it beforehand.
void bobehhhkr::setjaset(FixedRecord &r, const QString &cAA)
{
    cbic.clear();
    ciban.clear();
    nsmnr = 0;
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja)
        return;
    const QString street = ja->getstrasse();
    // An office has no first name, title or bank account in the file.
    r.set(u"Personenkonto", ja->getfadnr())
        .set(u"Name", text(ja->getname()))
        .set(u"Vorname", QString())
        .set(u"Titel", QString())
        .set(u"Straße", text(getStreetPart(street, 1)))
        .set(u"Hausnummer", text(getStreetPart(street, 4)))
        .set(u"PLZ", text(ja->getplz()))
        .set(u"Ort", text(ja->getort()))
        .set(u"Bankleitzahl", QString())
        .set(u"Kontonummer", QString())
        .set(u"Kontoinhaber", QString())
        .set(u"Buchungskonto", digitsOfText(cAA))
        .set(u"Objektnummer", ja->getobjnr());
}

// Fills [BN] and [AA] itself and leaves the other placeholders to transformstandardbuinfo(). With
// nbelegnrstellen 6 the number 42 becomes 000042; with 0 it stays 42. A number longer than the
// width is not cut.
QString bobehhhkr::transformbuinfo(const QString &cMuster, qint64 nFadNr, const QString &cKindName,
                                   const QString &cText, qint64 nBelegNr, const QString &cAA)
{
    QString t = cMuster;
    t.replace(QStringLiteral("[BN]"), nbelegnrstellen > 0
                                          ? QString::number(nBelegNr).rightJustified(nbelegnrstellen, u'0')
                                          : QString::number(nBelegNr));
    t.replace(QStringLiteral("[AA]"), cAA);
    return transformstandardbuinfo(t, nFadNr, QString(), cKindName, cText);
}

void bobehhhkr::writebuchung(const QString &cBzType, qint64 nFadNr, qint64 nObjNr, const QString &cKindName,
                             const QString &vBartNr, Money nBetrag, const QString &cSH, const QString &cText,
                             const QString &cZahlart, bool lExt)
{
    Q_UNUSED(nObjNr);
    // With credits apart, a claim goes to the main file, a credit to its own.
    const bool credit = lplusminusseparat && cSH == u"H";
    // With separate files a mark other than "S" or "H" yields no record. Without them every mark
    // passes, and all but "H" get a plus sign below.
    if (lplusminusseparat && !credit && cSH != u"S")
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kst;
    // For the youth offices' sums the client's first parameter wins, cut to its leading number:
    // "450/7" books on 450. Where that leaves nothing or 0, the account of the fee type "JA"
    // applies. Other bookings look their account up by the fee type's number.
    if (vBartNr == u"JA") {
        const QString own =
            extmanparItem(1).isEmpty() ? QString() : QString::number(leadingNumber(extmanparItem(1)));
        kst = own.isEmpty() || own == u"0" ? (ba ? ba->getbartkst(QStringLiteral("JA")) : QString()) : own;
    } else if (ba) {
        kst = ba->getbartkst(vBartNr.toLongLong());
    }
    // An account of the form "100/200" holds two: 100 for normal payers, 200 for external ones.
    // With just "100", external payers book on it too.
    QString account = GetParam(kst, 1, QStringLiteral("/")).trimmed();
    const QString external = GetParam(kst, 2, QStringLiteral("/")).trimmed();
    if (lExt && !external.isEmpty())
        account = external;
    // The texts can quote the account through [AA], so they are built after it is known.
    const QString text1 = transformbuinfo(cbutextformat, nFadNr, cKindName, cText, 0, account);
    const QString text2 = transformbuinfo(caltbutextformat, nFadNr, cKindName, cText, 0, account);
    if (nBetrag == Money())
        return;
    FixedRecord r(recordLayout(lsepapart, nobjektstellen));
    // The sums of the youth offices belong to no voucher and no first payer: they carry
    // the youth office's own block.
    if (lExt && lextaufbz && !m_sumrecords)
        setbzset(r, QStringLiteral("B"), account);
    else if (cBzType == u"JA")
        setjaset(r, account);
    else
        setbzset(r, cBzType, account);
    // Without a valid due date these three fields stay unset, and the layout refuses the record.
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    if (due.isValid())
        r.set(u"Fälligkeitsjahr", QString::number(due.year()))
            .set(u"Fälligkeit", date(due))
            .set(u"Haushaltsjahr", QString::number(due.year()));
    // The sign comes from cSH alone and the amount is written as passed: 12.50 with "H" gives "-"
    // and "12.50".
    r.set(u"Mandant", digitsOfText(cbuchhaltungsmandant))
        .set(u"Buchungstext", text(text1))
        .set(u"Vorzeichen", cSH == u"H" ? QStringLiteral("-") : QStringLiteral("+"))
        .set(u"Betrag", nBetrag.toPlainString(2))
        .set(u"Buchungstext 2", text(text2))
        .set(u"Lastschrift",
             cZahlart.trimmed().toUpper() == u"L" ? QStringLiteral("T") : QStringLiteral("F"));
    if (lsepapart) {
        r.set(u"BIC", text(lexportbankverbindung ? cbic : QString()))
            .set(u"IBAN", text(lexportbankverbindung ? ciban : QString()));
        if (!oSEPAM)
            oSEPAM = std::make_unique<xsepamandat>();
        // getmandat() loads the mandate into oSEPAM, so it has to succeed before the members are
        // read. Without a mandate the fields stay unset and come out blank. A cart of "1" stays
        // "1"; anything else, an empty one too, becomes "2".
        if (lexportmandat && nsmnr > 0 && oSEPAM->getmandat(nsmnr))
            r.set(u"Mandatsreferenz", text(oSEPAM->creferenz))
                .set(u"Mandatsart",
                     oSEPAM->cart.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2"))
                .set(u"Mandat gültig ab", date(oSEPAM->dgueltigab))
                .set(u"Mandatsnullen", QStringLiteral("000"))
                .set(u"Mandatskennzeichen", QStringLiteral("0"));
    }
    if (credit)
        add(m_credits, r);
    else
        add(r);
}

// Without a value the office gets no record per position: either the sums are booked instead, or
// the office has no account number.
std::optional<FixedCashExport::VoucherPayer> bobehhhkr::youthofficepayer(const bojugendamtprovider &ja) const
{
    if (!ljaeinzelbuchungen || ja.getfadnr() <= 0)
        return std::nullopt;
    return VoucherPayer{Payer::Ja, ja.getfadnr(), ja.getobjnr()};
}

void bobehhhkr::bookposition(const VoucherPayer &who, int pos)
{
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    // The office's share passes the number of its fee type, not "JA", so the account comes from
    // the position, and lExt true prefers the part after the slash. The payment type is empty, so
    // Lastschrift becomes "F".
    if (who.payer == Payer::Ja) {
        writebuchung(QStringLiteral("JA"), who.fadnr, who.objnr, kindname, QString::number(getposbartnr(pos)),
                     amount(pos, Payer::Ja), mark(pos, Payer::Ja), getpostext(pos), QString(), true);
        return;
    }
    const QString type = who.payer == Payer::Bz    ? QStringLiteral("B")
                         : who.payer == Payer::Abz ? QStringLiteral("A")
                                                   : QStringLiteral("W");
    const auto c = [&](PayerCol f) { return odsbp(who.payer, f); };
    writebuchung(type, who.fadnr, who.objnr, kindname, QString::number(getposbartnr(pos)),
                 amount(pos, who.payer), mark(pos, who.payer), getpostext(pos),
                 c(PayerCol::ZahlArt).toString(), istrue(c(PayerCol::Ext)));
}

bool bobehhhkr::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja)
        return true;
    // Keeps writebuchung() from going to setbzset(): these calls pass lExt true, but there is no
    // voucher whose first payer could be used.
    m_sumrecords = true;
    odsbp.clear();
    const bool mitobjekt = opt::exportmitobjekt();
    for (int i = 1; i <= ja->njacount(); ++i) {
        // setindex() counts from 1 and selects the office that the getters here and in setjaset()
        // then read.
        ja->setindex(i);
        if (ja->getbetrag() > Money() && ja->getfadnr() > 0 && (ja->getobjnr() > 0 || !mitobjekt))
            writebuchung(QStringLiteral("JA"), ja->getfadnr(), ja->getobjnr(), QString(),
                         QStringLiteral("JA"), ja->getbetrag(), QStringLiteral("S"), QString(), QString(),
                         true);
    }
    m_sumrecords = false;
    return true;
}

bool bobehhhkr::records()
{
    m_refused.clear();
    cfilenames.clear();
    m_creditsonly = false;
    m_credits.path = filename(true);
    m_credits.failure =
        QStringLiteral("Die Exportdatei ") + m_credits.path + QStringLiteral(" kann nicht erzeugt werden!");
    writebuchungen();
    // A scan that stopped before the cursor's end is no complete file.
    if (lbuchungenfailed)
        return false;
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen)
        writejabuchungen();
    // The refusals are judged after the last record, so one message names the characters of the
    // whole run.
    if (!m_refused.isEmpty())
        refuse(QStringLiteral("Die HKR-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht "
                              "aufnehmen: ") +
               m_refused);
    m_credits.wanted = !m_credits.isEmpty();
    // Credits only: their file is the run's one file.
    if (recordCount() == 0 && m_credits.wanted) {
        // The credits go into the main list, getfilename() now gives the "_MINUS" name, and wanted
        // goes off so that the same records don't fill a second file.
        m_creditsonly = true;
        m_credits.wanted = false;
        addall(m_credits);
    }
    return true;
}

// With two files, 10 claims and 2 credits count as 12. With credits alone they sit in the main
// list and are counted there.
void bobehhhkr::written()
{
    if (m_credits.written)
        cfilenames = QFileInfo(cfilename).fileName() + u'\r' + QFileInfo(m_credits.path).fileName();
    nexportcount = recordCount() + (m_credits.written ? m_credits.count() : 0);
}

} // namespace kita
