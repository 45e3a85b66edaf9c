/*
 * Turns fee data into two semicolon-separated text outputs, one of debtors and one of bookings, in
 * either of two layouts chosen by isvkh(). Init() loads formats, accounts and the sub-version;
 * runexport() then assigns debtor numbers, checks the voucher counter, fetches a file number and
 * collects the lines in m_deb and m_buch. Both buffers go to finishDebtorsAndBookings() at the
 * end, together with the overflow flag. Bookings are built from the current record odsbp, and the
 * text templates read members such as nnextbelegnr, cprefix and copkennzeichen, so these have to
 * be set before a template is expanded.
 */
#include "exports/sageexport.h"

#include "app/settings.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportfiles.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QFileInfo>
#include <QSet>

namespace kita {

namespace {

// ---- the settings of the sage Office Line exporter
struct SageSettings
{
    // A new member also needs an entry in sageSettings(), in kRows and in Init(); the compiler
    // insists only on kRows.
    SettingDef buchungstextformat, belegnrformat, opnrformat, sammelkonto, kostentraeger, zahlungskonditionen,
        zahlungsfilter;
};

// The table is a function-local static, built on first use, so it does not depend on the order in
// which namespace-scope objects are initialised.
const SageSettings &sageSettings()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt");
    // Designated initialisers must follow the order in which the members are declared, so a
    // reordering of the struct has to be repeated here.
    static const SageSettings d{
        .buchungstextformat = r.text("BuchungstextFormat", "Format der Buchungstexte"),
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer"),
        .opnrformat = r.text("OPNrFormat", "Format der OP-Nummer"),
        .sammelkonto = r.text("Sammelkonto", "Sammelkonto"),
        .kostentraeger = r.text("Kostentraeger", "Kostenträger"),
        .zahlungskonditionen = r.text("Zahlungskonditionen", "Zahlungskonditionen"),
        .zahlungsfilter = r.text("Zahlungsfilter", "Zahlungsfilter"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef SageSettings::*kRows[] = {
    &SageSettings::buchungstextformat, &SageSettings::belegnrformat, &SageSettings::opnrformat,
    &SageSettings::sammelkonto,        &SageSettings::kostentraeger, &SageSettings::zahlungskonditionen,
    &SageSettings::zahlungsfilter};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of SageSettings once");

// The variable exists for its initialiser, which joins this table to the others during static
// initialisation. Nothing in this file reads the value, hence maybe_unused.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("SageSettings"), [] { return settingRows(sageSettings(), kRows); });

// Stands for a whole format, not a placeholder within one. writebuchung() compares for equality,
// so "[ZPM]" selects the special numbering while "[ZPM]-[BN]" is expanded like an ordinary
// template.
const QString kZpm = QStringLiteral("[ZPM]");

// Trimming lets padded database values compare equal to codes such as "L" and makes a value of
// blanks count as empty.
QString field(const Value &v)
{
    return v.toString().trimmed();
}

// Makes a client number usable as part of a file name: characters that Windows reserves and
// control characters become underscores, so no separator can add a directory level. Pairs of dots
// go afterwards; "a/../b" becomes "a_.._b" and then "a___b".
QString safeName(QString n)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &ch : n)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    while (n.contains(QStringLiteral("..")))
        n.replace(QStringLiteral(".."), QStringLiteral("_"));
    return n;
}

// An invalid date gives an empty string, so a missing mandate date leaves its column empty.
QString dmy(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// ljaaufbz starts as true, which makes writebeleg() book youth office amounts on the payer's
// debtor number instead of the office's own.
bobesage::bobesage()
{
    lmanberparams = true;
    ldebitornrjekind = true;
    ljaaufbz = true;
    cjaprefix = QStringLiteral("WJH");
}

bool bobesage::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const SageSettings &s = sageSettings();
    // The formats pass their present value as the fallback, so what the member held before Init()
    // still counts.
    cbutextformat = feeText(s.buchungstextformat, fee, cbutextformat);
    cbelegnrformat = feeText(s.belegnrformat, fee, cbelegnrformat);
    copnrformat = feeText(s.opnrformat, fee, copnrformat);
    // These two pass an empty fallback instead. validateexportpar() tests them with isEmpty(), and
    // a built-in value would hide a missing entry.
    csammelkonto = feeText(s.sammelkonto, fee, QString());
    ckostentraeger = feeText(s.kostentraeger, fee, QString());
    czahlungskonditionen = feeText(s.zahlungskonditionen, fee, czahlungskonditionen);
    czahlungsfilter = feeText(s.zahlungsfilter, fee, czahlungsfilter);
    // Normalised so that later comparisons need only one spelling: " vkhobb " becomes "VKHOBB",
    // and a blank setting becomes "STD".
    csubversion = opt::bvsubversion.value().toString().trimmed().toUpper();
    if (csubversion.isEmpty())
        csubversion = QStringLiteral("STD");
    // The child's name as debtor name is a switch of the group's fee section, whatever section
    // the export settings live in.
    lkindalsdebitor =
        feeSwitch(exportSettingDefs().kindalsdebitor,
                  FeeSectionStores(appContext().ini(IniScope::Group), QStringLiteral("Beitrag")), false);
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
    // Stays last, after the settings and validation flags have their values.
    afterinit();
    return true;
}

// Collects the problems instead of stopping at the first; an empty result means that nothing is
// missing. toLongLong() gives 0 for text that is not a number, so an empty entry, "12a", 0 and
// negative numbers share one message.
QString bobesage::validateexportpar()
{
    QStringList missing;
    if (cbuchhaltungsmandant.toLongLong() <= 0)
        missing << QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen.");
    // The isvkh() layout may run without these two entries, so its debtor column 22 can be empty.
    if (!isvkh()) {
        if (csammelkonto.isEmpty())
            missing << QStringLiteral("Es ist kein Sammelkonto angegeben.");
        if (ckostentraeger.isEmpty())
            missing << QStringLiteral("Es ist kein Kostenträger angegeben.");
    }
    return missing.join(u'\r');
}

// The entry is a semicolon list read by position. With "12;4711;3", KG gives "12", OP gives "4711"
// and BID gives "3"; an unknown name gives an empty string without reading the entry.
QString bobesage::getmanberparam(qint64 nmbnr, const QString &cparamname) const
{
    const int item = cparamname == u"KG" ? 1 : cparamname == u"OP" ? 2 : cparamname == u"BID" ? 3 : 0;
    return item > 0 ? GetParam(getmanberentry(nmbnr), item, QStringLiteral(";")).trimmed() : QString();
}

// Quotes a text column, so a semicolon inside it does not split the line. Inner double quotes
// become single ones, which keeps the length unchanged. nmaxlen counts without the enclosing
// quotes, and 0 or less means no cut.
QString bobesage::setfield(const QString &cfield, int nmaxlen)
{
    QString v = cfield.trimmed();
    // The second trim removes a blank that the cut leaves at the end: "Bad Honnef" cut to 4 is
    // "Bad " and ends as "Bad".
    if (nmaxlen > 0)
        v = v.left(nmaxlen).trimmed();
    return u'"' + v.replace(u'"', u'\'') + u'"';
}

// Pads but never shortens. With five digits, 123 becomes "D00123", while 1234567 stays "D1234567".
QString bobesage::formatdebitorennr(qint64 nfadnr) const
{
    QString n = QString::number(nfadnr);
    if (ndebitorennrstellen > 0 && n.size() < ndebitorennrstellen)
        n = n.rightJustified(ndebitorennrstellen, u'0');
    return u'D' + n;
}

// Any kind other than B yields the debtor name in the long form. Both forms contain nfilenr, so
// the number must be fetched before a name is built; file 7 of client 12 gives
// "DIDI-BUCHUNGEN-12-7.txt".
QString bobesage::filename(const QChar &kind) const
{
    if (!isvkh())
        return QStringLiteral("DIDI-") +
               (kind == u'B' ? QStringLiteral("BUCHUNGEN-") : QStringLiteral("DEBITOREN-")) +
               safeName(cbuchhaltungsmandant) + u'-' + QString::number(nfilenr) + QStringLiteral(".txt");
    // The short form is kind, year and month, two digits of the file number, a year letter and the
    // client as extension. The letter is j once the current year is later than the booking year,
    // otherwise a. Bookings for March 2024 written in 2025 with file number 7 and client 12 give
    // "B240307j.012".
    const QDate d = dbuchungsdatum;
    const QString year = appContext().today().year() > d.year() ? QStringLiteral("j") : QStringLiteral("a");
    return kind + d.toString(QStringLiteral("yyMM")) +
           QString::number(nfilenr % 100).rightJustified(2, u'0') + year + u'.' +
           digitsOf(cbuchhaltungsmandant).rightJustified(3, u'0');
}

QString bobesage::getfilename()
{
    return getexportpath() + filename(u'B');
}

// The filter is a string searched for the payment type, with an underscore standing for a blank
// type. "LB_" lets L, B and blank through and stops Ü; an empty filter lets nothing through.
bool bobesage::passesfilter(const QString &zahlart) const
{
    const QString z = zahlart.trimmed();
    return z.isEmpty() ? czahlungsfilter.contains(u'_') : czahlungsfilter.contains(z);
}

// The terms are a semicolon list in the fixed order L, Ü, B. With "30;14;0" the type Ü gives "14";
// any other type gives an empty string.
QString bobesage::zahlungskondition(const QString &zahlart) const
{
    const QString z = zahlart.trimmed();
    const int item = z == u"L" ? 1 : z == u"Ü" ? 2 : z == u"B" ? 3 : 0;
    return item > 0 ? GetParam(czahlungskonditionen, item, QStringLiteral(";")).trimmed() : QString();
}

// Replaces this exporter's own placeholders first and leaves the remaining text to
// transformstandardbuinfo(). It reads the current record and several members, so the result
// depends on when it is called, not just on its arguments.
QString bobesage::transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbetbez)
{
    QString t = cmuster;
    // The value comes as a callable and is worked out only if the placeholder occurs in the
    // template.
    const auto rep = [&t](const char *key, const auto &value) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), value());
    };
    rep("[BN]", [&] { return strnull(Value(nnextbelegnr), nbelegnrstellen); });
    rep("[KVN]",
        [&] { return (field(odsbp[BabCol::kivorname]) + u' ' + field(odsbp[BabCol::kiname])).trimmed(); });
    rep("[FILENR]", [&] { return QString::number(nfilenr).rightJustified(3, u'0'); });
    rep("[JJ-MM]", [&] {
        return dbuchungsdatum.isValid() ? dbuchungsdatum.toString(QStringLiteral("MM-yy")) : QString();
    });
    // cprefix and copkennzeichen are the values writebuchung() prepared for the current line;
    // expanding a template earlier would show those of the line before.
    rep("[JAP]", [&] { return cprefix; });
    rep("[OPK]", [&] { return copkennzeichen; });
    return transformstandardbuinfo(t, nfadnr, QString(), field(odsbp[BabCol::kindname]), cbetbez);
}

// Buffers, counters and the overflow flag are reset first, so a second run on the same object does
// not repeat lines of the first. The steps depend on each other: debtor numbers and the voucher
// counter have to be in order before any line is made.
bool bobesage::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_deb.clear();
    m_buch.clear();
    m_overflow = false;
    ndebitorencount = nexportcount = nbuchungencount = 0;
    prepareexport();
    // Set before setdebitorennr(), on every run, so an earlier change of the flag does not carry
    // into the long layout. The isvkh() layout keeps the value it has.
    if (!isvkh())
        ldebitornrjekind = true;
    if (!setdebitorennr()) {
        MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
               QStringLiteral(" zugewiesen werden.") + u'\r' +
               QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    // A counter that has left its range stops the run before a number is used.
    if (!preparebelegnr())
        return false;
    // Comes after the checks that can end the run and before createdebitorenfile(), because
    // filename() puts nfilenr into both names.
    getnextfilenr();
    if (!createdebitorenfile())
        return false;
    cfilename = getfilename();
    writehead();
    writebuchungen();
    // Until this call the lines exist only in memory, in m_deb and m_buch.
    return exportfiles::finishDebtorsAndBookings(*this, m_overflow, m_deb, m_buch);
}

// Creates no file itself, despite its name: it fixes the debtor file's name, checks the target
// directory and collects the lines. Checking here reports an unusable directory before the work of
// building lines starts.
bool bobesage::createdebitorenfile()
{
    cfilename = cdebfilename = getexportpath() + filename(u'D');
    const QFileInfo dir(QFileInfo(cdebfilename).absolutePath());
    if (!dir.isDir() || !dir.isWritable())
        return MsgErr(QStringLiteral("Die Debitorendatei '") + cdebfilename +
                      QStringLiteral("' kann nicht erzeugt werden!"));
    return isvkh() ? writevkhdebitoren() : writedebitoren();
}

// Writes a line for every row that passes the payment filter, without merging rows that share a
// debtor number. A line has 13 columns, or 22 when the SEPA option is on.
bool bobesage::writedebitoren()
{
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitoren() || !readdebitorrows(rows))
        return true;
    const bool sepa = istrue(opt::lsepazv.value());
    for (const DebRow &r : rows) {
        const QString zahlart = r.text(DebCol::bzzahlart);
        if (!passesfilter(zahlart))
            continue;
        const bool ls = zahlart == u"L";
        const QString payer = cwk(Value(r.text(DebCol::bznname)), Value(r.text(DebCol::bzvorname)));
        const QString kiname = r.text(DebCol::kiname), nname = r.text(DebCol::bznname);
        QString child = (r.text(DebCol::kivorname) + u' ' + kiname).trimmed();
        // Adds the payer's surname when it differs from the child's: Anna Meyer with payer Schulz
        // gives "Anna Meyer, Schulz", with payer Meyer just "Anna Meyer".
        if (!nname.isEmpty() && nname != kiname)
            child += QStringLiteral(", ") + nname;
        const QString holder = r.text(DebCol::bzkontoinh);
        QStringList f;
        // Columns count by position. For types other than L the three bank columns are therefore
        // added as empty strings; leaving them out would shift the group and account holder
        // columns.
        f << formatdebitorennr(r[DebCol::bzfadnr].toInt())
          << setfield(lkindalsdebitor ? r.text(DebCol::kindname) : payer, 40) << setfield(csammelkonto, 10)
          << setfield(r.text(DebCol::bzplz), 10) << setfield(r.text(DebCol::bzwohnort), 30)
          << setfield(r.text(DebCol::bzstrasse), 40) << setfield(r.text(DebCol::bztelefon), 25)
          << (ls ? setfield(r.text(DebCol::bzbankn), 40) : QString())
          << (ls ? setfield(digitsOf(r.text(DebCol::bzblz)), 8) : QString())
          << (ls ? setfield(digitsOf(r.text(DebCol::bzkontonr)), 10) : QString())
          << setfield(getmanberparam(r[DebCol::mbnr].toInt(), QStringLiteral("KG")), 20)
          << setfield(holder.isEmpty() ? r.text(DebCol::bzname) : holder, 40) << setfield(child, 60);
        // These nine columns depend on the option alone, not on the payment type, so all lines of
        // a file have the same width. A mandate type other than "1", even an empty one, is written
        // as 2.
        if (sepa)
            f << setfield(r.text(DebCol::bziban), 34) << setfield(r.text(DebCol::bzbic), 11)
              << setfield(r.text(DebCol::bzmdref), 35) << dmy(r[DebCol::bzmdseit].toDate())
              << (r.text(DebCol::bzmdart) == u"1" ? QStringLiteral("1") : QStringLiteral("2"))
              << QStringLiteral("0") << QString() << QString() << QString();
        m_deb << f.join(u';');
        ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return true;
}

// Writes one line per debtor number, in a fixed layout of 47 columns. Unlike writedebitoren() it
// does not consult the payment filter.
bool bobesage::writevkhdebitoren()
{
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitoren() || !readdebitorrows(rows))
        return true;
    QSet<qint64> seen;
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        // The first row of a debtor number supplies the data and later ones are dropped: rows for
        // 17, 17 and 23 give two lines and a count of 2.
        if (seen.contains(fadnr))
            continue;
        seen.insert(fadnr);
        const QString zahlart = r.text(DebCol::bzzahlart);
        const bool ls = zahlart == u"L";
        const QString payer = cwk(Value(r.text(DebCol::bznname)), Value(r.text(DebCol::bzvorname)));
        // The child's name is used only if the switch is on and the payer is not marked external;
        // otherwise the payer's name goes into columns 2 and 4.
        const QString name =
            setfield(istrue(r[DebCol::bzext]) || !lkindalsdebitor ? payer : r.text(DebCol::kindname), 50);
        const QString holder = r.text(DebCol::bzkontoinh);
        // Starts with 47 empty strings, so a column that is never put still gets its separator.
        QStringList f(47);
        // Takes column numbers counted from 1, so column 47 is f[46]; a number outside 1 to 47
        // would reach past the list.
        const auto put = [&f](int n, const QString &v) { f[n - 1] = v; };
        put(1, formatdebitorennr(fadnr));
        put(2, name);
        put(3, setfield(r.text(DebCol::bzanrede), 20));
        put(4, name);
        put(7, setfield(r.text(DebCol::bzstrasse), 40));
        put(8, QStringLiteral("\"DE\""));
        put(9, setfield(r.text(DebCol::bzplz), 10));
        put(10, setfield(r.text(DebCol::bzwohnort), 30));
        put(17, setfield(r.text(DebCol::bztelefon), 20));
        put(22, digitsOf(csammelkonto));
        put(23, QStringLiteral("0"));
        put(24, setfield(zahlungskondition(zahlart)));
        put(26, QStringLiteral("2"));
        put(37, setfield(holder.isEmpty() ? r.text(DebCol::bzname) : holder, 40));
        // Bank and mandate columns are filled for payment type L only; for other types they stay
        // empty and without quotes.
        if (ls) {
            put(28, setfield(digitsOf(r.text(DebCol::bzkontonr)), 10));
            put(29, setfield(digitsOf(r.text(DebCol::bzblz)), 8));
            put(30, setfield(r.text(DebCol::bzbankn), 40));
            put(31, QStringLiteral("\"05\""));
            put(40, setfield(r.text(DebCol::bzbic), 11));
            put(41, setfield(r.text(DebCol::bziban), 34));
            put(44, setfield(r.text(DebCol::bzmdref), 35));
            put(45, QStringLiteral("\"CORE\""));
            put(46, setfield(dmy(r[DebCol::bzmdseit].toDate())));
            put(47, QStringLiteral("\"1\""));
        }
        m_deb << f.join(u';');
        ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return true;
}

// The eleven titles match the eleven fields of the long layout in writebuchung(), so a column
// added there needs a title here. The isvkh() layout has no title line.
bool bobesage::writehead()
{
    if (!isvkh())
        m_buch << QStringLiteral("Sollkonto;Habenkonto;Belegdatum;Belegnummer;Buchungstext;Umsatz;OP-Nummer;"
                                 "Zahlungskonditionen;Referenznummer;Kostenstelle Haben;Kostenträger Haben");
    return true;
}

// Books the current record odsbp for three payers and the youth office. All its lines share one
// voucher number, because nnextbelegnr moves on only at the end.
bool bobesage::writebeleg()
{
    const BabRow &r = odsbp;
    // The first payer's payment type decides for the whole record, including the other payers and
    // the youth office. A record stopped here uses up no voucher number.
    if (!passesfilter(field(r[BabCol::bzzahlart])))
        return true;
    // Only notes the overflow; the lines are still collected and runexport() passes the flag on.
    // With a maximum of 999, number 999 is accepted and 1000 sets the flag. A maximum of 0 means
    // no limit.
    if (nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        m_overflow = true;
    for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        // Runs over every position, used or not; writebuchung() drops those without a positive
        // amount.
        for (int i = 1; i <= nposmax; ++i)
            writebuchung(i, p, r(p, PayerCol::FadNr).toInt(), field(r(p, PayerCol::ZahlArt)),
                         field(r(p, PayerCol::Name)), istrue(r(p, PayerCol::Ext)),
                         field(r(p, PayerCol::Praefix)));
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // The order of the tests counts: setjugendamt() selects the office of this record, and
    // getfadnr() and getname() are asked only after it has succeeded. An office without a debtor
    // number is accepted if its amounts go to the payer's account.
    if (ja && ja->ljaausgeben && sum(Payer::Ja) != Money() && ja->setjugendamt(r[BabCol::janr].toInt()) &&
        (ja->getfadnr() > 0 || ljaaufbz)) {
        const qint64 fadnr = ljaaufbz ? r[BabCol::bzfadnr].toInt() : ja->getfadnr();
        for (int i = 1; i <= nposmax; ++i)
            writebuchung(i, Payer::Ja, fadnr, QString(), ja->getname(), true, QString());
    }
    ++nnextbelegnr;
    return true;
}

// Adds at most one line for one position and payer. copkennzeichen and the prefix are set before
// the templates are expanded, since transformbuinfo() takes them from members and not from its
// arguments.
void bobesage::writebuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &czahlart,
                            const QString &cbzname, bool lext, const QString &cbzprefix)
{
    Q_UNUSED(cbzname);
    const Money betrag = amount(nidx, nbidx);
    if (betrag <= Money())
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    // The account text may hold three parts: "8400/120/K" gives account 8400, cost centre 120 and
    // the mark K for [OPK]. Without a slash the whole text is the account and the other two stay
    // empty.
    const QString kst = ba ? ba->getbartkst(getposbartnr(nidx)).trimmed() : QString();
    QString account = kst, costcentre;
    // A member, so it still holds the mark of the previous line; without clearing it, an account
    // without a slash would inherit that mark.
    copkennzeichen.clear();
    if (kst.contains(u'/')) {
        account = GetParam(kst, 1, QStringLiteral("/")).trimmed();
        costcentre = GetParam(kst, 2, QStringLiteral("/")).trimmed();
        copkennzeichen = GetParam(kst, 3, QStringLiteral("/")).trimmed();
    }
    // Amounts are positive at this point, and the direction comes from the mark alone: 50 marked H
    // gets a leading minus.
    const QString amounttext =
        (mark(nidx, nbidx) == u"H" ? QStringLiteral("-") : QString()) + astry(Value(betrag));
    setprefix(nbidx, lext, cbzprefix);
    const qint64 mbnr = odsbp[BabCol::mbnr].toInt();
    const QString betbez = getpostext(nidx);
    const QDate d = dbuchungsdatum;
    QString belegnr;
    if (cbelegnrformat == kZpm) {
        QString key = getmanberparam(mbnr, QStringLiteral("BID")).left(1);
        // isDigit() also accepts digits of other scripts, so the comparison with 9 limits the key
        // to 0 to 9. The empty test has to come first, as at(0) needs a character.
        if (key.isEmpty() || !key.at(0).isDigit() || key.at(0).unicode() > u'9')
            key = QStringLiteral("0");
        // Made of 1, the last digit of the year, the client in two digits, the key and the month
        // in two digits. March 2024, client 7 and key 3 give "1407303". nnextbelegnr plays no
        // part, so bookings with the same key and month share the number.
        belegnr = QStringLiteral("1") + QString::number(d.year() % 10) +
                  QString::number(cbuchhaltungsmandant.toLongLong()).rightJustified(2, u'0') + key +
                  QString::number(d.month()).rightJustified(2, u'0');
    } else {
        belegnr = transformbuinfo(cbelegnrformat, nfadnr, betbez);
    }
    QString text = transformbuinfo(cbutextformat, nfadnr, betbez);
    QString opnr = copnrformat == kZpm
                       ? cwc(Value(getmanberparam(mbnr, QStringLiteral("OP"))), Value(cabrperiode))
                       : transformbuinfo(copnrformat, nfadnr, betbez);
    QString kondition;
    if (nbidx == Payer::Ja) {
        // The youth office is passed with an empty payment type, for which zahlungskondition()
        // would find nothing, so it takes the second entry directly, the one also used for Ü.
        kondition = GetParam(czahlungskonditionen, 2, QStringLiteral(";")).trimmed();
        if (copnrformat == kZpm) {
            // The prefix goes in before setfield() cuts the columns, so it uses part of their
            // length: three letters and a blank leave 46 of the 50 characters for the text.
            text = cprefix + u' ' + text;
            opnr = cprefix + u' ' + opnr;
        }
    } else {
        kondition = zahlungskondition(czahlart);
    }
    const QString child = (field(odsbp[BabCol::kivorname]) + u' ' + field(odsbp[BabCol::kiname])).trimmed();
    QStringList f;
    if (!isvkh()) {
        f << formatdebitorennr(nfadnr) << u'S' + account << dmy(d) << setfield(belegnr, 20)
          << setfield(text, 50) << amounttext << setfield(opnr, 20) << setfield(kondition, 10)
          << setfield(child, 27) << u'T' + costcentre << ckostentraeger;
    } else {
        // This layout has 18 columns and carries the first payer's number beside the debtor of the
        // line; the two differ when another payer is booked. Payment terms are missing here
        // because writevkhdebitoren() puts them into the debtor line.
        f << QStringLiteral("0") << formatdebitorennr(nfadnr) << setfield(u'S' + account)
          << setfield(QString::number(odsbp[BabCol::bzfadnr].toInt())) << setfield(dmy(d))
          << setfield(belegnr, 20) << setfield(text, 50) << amounttext << QString() << QString()
          << QStringLiteral("\"0\"") << QStringLiteral("0,00") << QStringLiteral("0,00") << u'T' + costcentre
          << QString() << QStringLiteral("0") << setfield(opnr, 20)
          << setfield(cwk(Value(field(odsbp[BabCol::kiname])), Value(field(odsbp[BabCol::kivorname]))), 27);
    }
    m_buch << f.join(u';');
    ++nexportcount;
    ++nbuchungencount;
}

QStringList bobesage::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
