/*
 * Runs a fee export in two steps, first the debtors and then the bookings, each to a file of its
 * own. runexport() sets the order: the debtor file must be complete before the booking file is
 * opened, and voucher numbers must be available before the first booking. writebeleg() splits a
 * voucher into payers and positions, and writebuchung() turns each positive amount into records.
 * Records are plain string lists, so a field's place in the list is its place in the file.
 * m_failed is shared by both files and turns a failure while writing into a failed run.
 */
#include "exports/sagenclexport.h"

#include "app/settings.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// Sage New Classic: the exporter's own keys, always in the section "Beitrag" (the patterns
// in the exporter's settings file, the child-name switch in the group's).
struct SageNclSettingDefs
{
    SettingDef buchungstextformat, belegnrformat, kindalsdebitor;
};

// Built on the first call and kept for the life of the program, so the references handed out stay
// valid. Init() and writedebitoren() read the same definitions that are joined to the settings
// below.
const SageNclSettingDefs &sageNclSettingDefs()
{
    // clang-format off
    static const SageNclSettingDefs d{
        .buchungstextformat = setting("txtBuchungstextFormat", St::Fee, "Beitrag", "BuchungstextFormat", "Format des Buchungstexts", Ty::Text, ""),
        .belegnrformat = setting("txtBelegNrFormat", St::Fee, "Beitrag", "BelegNrFormat", "Format der Belegnummer", Ty::Text, ""),
        .kindalsdebitor = setting("chbKindAlsDebitor", St::Fee, "Beitrag", "KindAlsDebitor", "Kindname als Debitorbezeichnung", Ty::Switch, false),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef SageNclSettingDefs::*kRows[] = {&SageNclSettingDefs::buchungstextformat,
                                                     &SageNclSettingDefs::belegnrformat,
                                                     &SageNclSettingDefs::kindalsdebitor};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of SageNclSettingDefs once");

// Initialised for the side effect of the call, which runs during static initialisation. Nothing
// reads the variable, hence maybe_unused.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("SageNclSettingDefs"), [] { return settingRows(sageNclSettingDefs(), kRows); });

// Fills runs of equal fields in the records. The count matters: one field too many or too few
// moves every later field of the record.
QStringList repeat(const QString &v, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << v;
    return l;
}

// An unused field is still written as a pair of quotes, so that the fields after it keep their
// places.
const QString kEmpty = QStringLiteral("\"\"");

// For fixed field contents only: nothing is trimmed, cut or replaced here, so the constant must
// hold no double quote. Variable text goes through setfield().
QString quoted(const char *constant)
{
    return u'"' + QString::fromLatin1(constant) + u'"';
}

} // namespace

bobesagencl::bobesagencl()
{
    cabrperiodeconnchar = QStringLiteral("-");
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
    lnobatchmode = true;
}

// The joiner is set before the base Init() and the batch switch after it, so the switch holds true
// whatever that call leaves in it.
bool bobesagencl::Init()
{
    cabrperiodeconnchar = QStringLiteral("-");
    bobeitragsexport::Init();
    const SageNclSettingDefs &d = sageNclSettingDefs();
    const FeeSectionStores fee(*oini, cinisect);
    // The defaults in the settings table are empty texts, so the fallback patterns are passed
    // here: the position text for the booking text, the voucher number for the document number.
    cbutextformat = feeText(d.buchungstextformat, fee, QStringLiteral("[GT]"));
    cbelegnrformat = feeText(d.belegnrformat, fee, QStringLiteral("[BN]"));
    cbumanid = extmanparItem(2);
    lnobatchmode = true;
    afterinit();
    return true;
}

// Collects every complaint instead of stopping at the first, so the user sees them together. With
// nothing to complain about the joined text is empty.
QString bobesagencl::validateexportpar()
{
    QStringList m;
    // toLongLong() gives 0 for text that is no whole number, so "A1" is refused just like an empty
    // entry or "0".
    if (cbuchhaltungsmandant.toLongLong() == 0)
        m << QStringLiteral("Es ist kein Buchungskreis eingetragen.");
    if (cstandardkst.isEmpty())
        m << QStringLiteral("Es ist keine Kostenstelle angegeben.");
    if (cbumanid.isEmpty())
        m << QStringLiteral("Es ist kein Mandatenkürzel für den Buchungstext angegeben.");
    // The booking's account field (RAE40) takes ten characters: a longer account would be cut
    // there while the cost record (KSK40) kept it whole, and book elsewhere.
    m << validatebartkontenzeichen(kKontoLength, QStringLiteral("RAE40-Konto"), 1);
    return m.join(u'\r');
}

QString bobesagencl::getfilename()
{
    return getexportpath() + QStringLiteral("Export.dif");
}

// The second trim removes a blank left at the cut. With nmaxlen 13, 'Kita "Sonne" Nord' is cut
// behind the blank after "Sonne" and becomes "Kita 'Sonne'" with its outer quotes. The limit
// counts the content without those quotes. Replacing inner quotes keeps a text from ending its
// field early, and a comma inside the quotes does no harm.
QString bobesagencl::setfield(const QString &text, int nmaxlen)
{
    QString t = text.trimmed();
    if (nmaxlen > 0)
        t = t.left(nmaxlen).trimmed();
    return u'"' + t.replace(u'"', u'\'') + u'"';
}

// Expects fields that are already quoted and only joins them. m_failed is handed along, and the
// callers that close the files check it.
bool bobesagencl::writerecord(const QStringList &fields)
{
    const QString line = fields.join(u',');
    return writeExportLine(*this, line, m_failed);
}

bool bobesagencl::runexport(const QString &)
{
    // The object may run more than once, so a failure of an earlier run must not count against
    // this one.
    m_failed = false;
    nexportcount = ndebitorencount = 0;
    prepareexport();
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    if (!createdebitorenfile())
        return false;
    if (!openexport())
        return false;
    // Numbers past the end of the range would reach the accounting system twice: the run
    // stops here when none is left.
    // A repeat writes the numbers the run drew, kept on the run's positions.
    const bool numbers = lrepeatmode || preparebelegnr();
    // Without numbers no booking is written, but the file is open by now and is still closed
    // below. A repeat skips storenextbelegnr(), because it has drawn no numbers whose successor
    // would need storing.
    if (numbers) {
        writebuchungen();
        if (!lrepeatmode)
            storenextbelegnr();
    }
    const bool closed = closeexport();
    // A run without a single booking counts as failed, even if both files were written.
    return numbers && closed && !m_failed && nexportcount > 0;
}

// The cursor row is set in any case; the stored rows of the voucher, found by belegnr, are updated
// only while a session is open. A later repeat reads extbelegnr back in writebeleg().
void bobesagencl::keepbelegnr()
{
    odsbp[BabCol::extbelegnr] = Value(nbelegnr);
    if (Session *s = currentSession(); s && s->isOpen())
        cursorname().setOnVoucher(s->connection(), odsbp[BabCol::belegnr].toInt(),
                                  {{BabCol::extbelegnr, Value(nbelegnr)}});
}

bool bobesagencl::writebeleg()
{
    // Every voucher takes the next number, whether or not it writes a booking; the run's
    // positions keep it (the cursor's extbelegnr is stored with them), and a repeat takes
    // it from there.
    if (lrepeatmode)
        nbelegnr = odsbp[BabCol::extbelegnr].toInt();
    else if (setnextbelegnr())
        keepbelegnr();
    else
        nbelegnr = 0;
    // Zero stands for both cases: no number could be drawn, or a repeat found none on the
    // position. The message appears only while m_failed is still unset, so further vouchers of the
    // run do not repeat it.
    if (nbelegnr <= 0) {
        if (!m_failed)
            MsgErr(QStringLiteral(
                "Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
        m_failed = true;
        return false;
    }
    const auto flag = [this](BabCol c) { return istrue(odsbp[c]); };
    const auto number = [this](BabCol c) { return odsbp[c].toInt(); };
    const QString kind = odsbp[BabCol::kindname].toString();
    const qint64 bzfadnr = number(BabCol::bzfadnr);
    struct Slot
    {
        Payer payer;
        qint64 fadnr;
        bool ext;
    };
    // With lallaufbz the second and third payer are booked under the first payer's number. Their
    // amounts are still read per payer, so the bookings stay separate and are not added up.
    const Slot slots[] = {{Payer::Bz, bzfadnr, flag(BabCol::bzext)},
                          {Payer::Abz, lallaufbz ? bzfadnr : number(BabCol::abzfadnr), flag(BabCol::abzext)},
                          {Payer::Wbz, lallaufbz ? bzfadnr : number(BabCol::wbzfadnr), flag(BabCol::wbzext)}};
    // All payers and positions are passed on unchecked, since writebuchung() drops those without
    // an amount.
    for (const Slot &s : slots)
        for (int pos = 1; pos <= nposmax; ++pos)
            writebuchung(pos, s.payer, s.fadnr, getposbartnr(pos), getpostext(pos), kind, s.ext);
    if (sum(Payer::Ja) != Money() && ocalcbeitrag && ocalcbeitrag->oJA) {
        bojugendamtprovider &ja = *ocalcbeitrag->oJA;
        if (ja.njacount() <= 1)
            ja.setdaten();
        const qint64 janr = number(BabCol::janr);
        // The order of the checks matters: setjugendamt() is called only for a janr above 0, and
        // getfadnr() is asked only after it has succeeded. The office's own number must be above 0
        // even when ljaaufbz then books on the payer.
        if (ja.ljaausgeben && janr > 0 && ja.setjugendamt(janr) && ja.getfadnr() > 0)
            for (int pos = 1; pos <= nposmax; ++pos)
                writebuchung(pos, Payer::Ja, ljaaufbz ? bzfadnr : ja.getfadnr(), getposbartnr(pos),
                             getpostext(pos), kind, true);
    }
    return true;
}

// Writes one position of one payer as three records that share amount, company code and texts. An
// amount of zero or less writes nothing and returns true, as there was nothing to fail.
bool bobesagencl::writebuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 nbartnr, const QString &cbetbez,
                               const QString &ckindname, bool lext)
{
    const Money a = amount(nidx, nbidx);
    if (a <= Money())
        return true;
    const bool ja = nbidx == Payer::Ja;
    const QString kontotext = nbartnr > 0 && ocalcbeitrag && ocalcbeitrag->obarten
                                  ? ocalcbeitrag->obarten->getbartkst(nbartnr).trimmed()
                                  : QString();
    // The fee type's text may carry a cost centre behind a slash: "4400/120" gives account 4400
    // and cost centre 120. "4400" and "4400/" both fall back to the standard cost centre.
    QString konto = kontotext, kst;
    if (kontotext.contains(u'/')) {
        konto = GetParam(kontotext, 1, QStringLiteral("/")).trimmed();
        kst = GetParam(kontotext, 2, QStringLiteral("/")).trimmed();
    }
    if (kst.isEmpty())
        kst = cstandardkst;
    // The amount is above zero here, so the direction comes from the mark alone: "H" puts a minus
    // in front.
    const QString betrag =
        (mark(nidx, nbidx) == u"H" ? QStringLiteral("-") : QString()) + YToCP(Value(a), true);
    // Has to run before cprefix is read for the booking text below.
    setprefix(nbidx, lext, QString());
    const QString fad = QString::number(nfadnr);
    // Each pattern knows its own placeholders only; any other stays as written.
    QString belegnr = cbelegnrformat;
    belegnr.replace(QLatin1String("[FAD]"), fad)
        .replace(QLatin1String("[BN]"), QString::number(nbelegnr))
        .replace(QLatin1String("[BP]"), cabrperiode);
    QString filled = cbutextformat;
    filled.replace(QLatin1String("[FAD]"), fad)
        .replace(QLatin1String("[GT]"), cbetbez.trimmed())
        .replace(QLatin1String("[KN]"), ckindname.trimmed())
        .replace(QLatin1String("[BP]"), cabrperiode);
    const QString prefix = cprefix.trimmed();
    filled = filled.trimmed();
    // The blank is set only between two non-empty parts, so a missing prefix or an empty pattern
    // leaves no stray blank to use up the 20 characters of the field.
    const QString buchungstext = prefix.isEmpty()   ? filled
                                 : filled.isEmpty() ? prefix
                                                    : prefix + u' ' + filled;
    // The field takes 20 characters and the fixed beginning uses 9. A two-letter abbreviation and
    // its blank leave 8 for the period; whatever goes beyond that is cut.
    const QString text2 = QStringLiteral("Didi Abr ") + cbumanid.trimmed() + u' ' + cabrperiode;
    // For 1 March 2025 the two forms are "010325" and "25.03". Without a valid date both are empty
    // and the date field is written as an empty pair of quotes.
    const QDate d = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QString ddmmyy = d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString();
    const QString yymm = d.isValid() ? d.toString(QStringLiteral("yy.MM")) : QString();
    const QString kreis = setfield(cbuchhaltungsmandant);
    const QString q = setfield(betrag);
    const bool lastschrift = odsbp[BabCol::bzzahlart].toString().trimmed() == u"L";

    // The sixth field puts number, abbreviation and month together: "12345 AB DIDI 25.03" has 19
    // of its 20 characters. A youth office's booking has "JA" in place of the abbreviation and
    // never carries the direct debit flag.
    QStringList rad{quoted("RAD40"),
                    setfield(buchungstext, 20),
                    setfield(text2, 20),
                    setfield(belegnr, 20),
                    setfield(ddmmyy),
                    setfield(ja ? fad + QStringLiteral(" JA DIDI ") + yymm
                                : fad + u' ' + cbumanid.trimmed() + QStringLiteral(" DIDI ") + yymm,
                             20),
                    kEmpty,
                    setfield(fad),
                    kreis,
                    quoted("0"),
                    quoted("10"),
                    quoted(lastschrift && !ja ? "1" : "0"),
                    quoted("00000000000000000"),
                    quoted("EUREUR"),
                    quoted("0"),
                    quoted("2"),
                    kEmpty};
    // Together with the 17 fields above, this line brings the record to 30 fields, and the eight
    // groups of five that follow bring it to 70.
    rad << repeat(quoted("0"), 4) << repeat(q, 4) << quoted("000") << q << quoted("0") << q << quoted("0");
    for (int g = 0; g < 8; ++g)
        rad << quoted("000") << repeat(quoted("0"), 4);

    // Account "4400" becomes "4400000000" here, while the KSK40 record below keeps it as "4400".
    // leftJustified() only pads and does not shorten a longer account; validateexportpar() checks
    // the length beforehand.
    QStringList rae{quoted("RAE40"),
                    setfield(konto.leftJustified(kKontoLength, u'0')),
                    quoted("0"),
                    kreis,
                    quoted("000"),
                    q,
                    q};
    rae << repeat(quoted("0"), 24);

    const QStringList ksk{quoted("KSK40"),
                          setfield(kst),
                          kEmpty,
                          setfield(konto),
                          setfield(belegnr, 20),
                          setfield(ddmmyy),
                          setfield(text2, 20),
                          setfield(buchungstext, 20),
                          q,
                          quoted("EUR"),
                          kreis};
    // Stops at the first record that cannot be written. The counters rise only after all three, so
    // they count bookings and not lines.
    if (!writerecord(rad) || !writerecord(rae) || !writerecord(ksk))
        return false;
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

bool bobesagencl::createdebitorenfile()
{
    cfilename = cdebfilename = getexportpath() + QStringLiteral("OPDebit.dif");
    if (!create(cfilename)) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    writedebitoren();
    // close() stands first so that the file is closed even when a line has already failed.
    if (!close() || m_failed) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    return true;
}

bool bobesagencl::writedebitoren()
{
    const FeeSectionStores group(appContext().ini(IniScope::Group), QStringLiteral("Beitrag"));
    const bool kindalsdebitor = feeSwitch(sageNclSettingDefs().kindalsdebitor, group, false);
    const bool sepa = istrue(opt::lsepazv.value());
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitorrows(rows))
        return true;
    for (const DebRow &row : rows) {
        const QString fad = QString::number(row[DebCol::bzfadnr].toInt());
        // The name goes into the record twice, cut to 50 and to 28 characters.
        const QString name = kindalsdebitor ? row.text(DebCol::kindname)
                                            : cwk(row.text(DebCol::bznname), row.text(DebCol::bzvorname));
        QStringList v{quoted("V40"),
                      setfield(fad),
                      setfield(name, 50),
                      kEmpty,
                      setfield(row.text(DebCol::bzstrasse)),
                      kEmpty,
                      setfield(row.text(DebCol::bzwohnort), 40),
                      setfield(row.text(DebCol::bztelefon), 25)};
        v << repeat(kEmpty, 4) << quoted("999") << quoted("99") << repeat(kEmpty, 2) << quoted("EUR")
          << kEmpty << setfield(fad) << quoted("1") << repeat(kEmpty, 2) << setfield(name, 28) << quoted("0")
          << repeat(kEmpty, 2) << quoted("0") << repeat(kEmpty, 4) << quoted("0") << repeat(kEmpty, 2)
          << setfield(fad) << repeat(kEmpty, 2) << quoted("3") << repeat(kEmpty, 2) << repeat(quoted("0"), 2)
          << repeat(kEmpty, 3) << quoted("1");
        // Both branches add exactly two fields, the 47th and 48th of the record, so the fields
        // behind them keep their places whichever bank details are written.
        if (sepa)
            v << setfield(row.text(DebCol::bziban), 34) << setfield(row.text(DebCol::bzbic), 11);
        else
            v << setfield(digitsOf(row.text(DebCol::bzblz)), 8)
              << setfield(digitsOf(row.text(DebCol::bzkontonr)), 10);
        // Fills the record up to its 74 fields. The 62nd is "2" for a payer with payment method
        // "L" and empty for the others.
        v << setfield(row.text(DebCol::bzbankn), 40) << repeat(kEmpty, 3)
          << setfield(row.text(DebCol::bzplz), 5) << repeat(kEmpty, 7) << quoted("0")
          << (row.text(DebCol::bzzahlart) == u"L" ? quoted("2") : kEmpty) << quoted("1") << quoted("999")
          << repeat(kEmpty, 9) << quoted("N");
        if (!writerecord(v))
            return false;
        ++ndebitorencount;
    }
    return true;
}

} // namespace kita
