/*
 * Turns a fee run into two text files for the cash system: debtors separated by commas, and
 * bookings separated by semicolons, in which a debit line per payer is followed by the credit
 * lines of its positions. Init() loads the formats and limits, and runexport() then drives the
 * work: checks first, then the debtor lines into m_deb, then the booking lines into m_buch. Both
 * lists stay in memory until finishDebtorsAndBookings() receives them at the end, so a run stopped
 * earlier leaves no half-written file. The voucher number nnextbelegnr and the line number
 * nexportcount are shared state: writebeleg() moves the first once per voucher, writebuchung() the
 * second once per line.
 */
#include "exports/tl1export.h"

#include "app/settings.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportfiles.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feesettings.h"
#include "io/logfile.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// ---- the settings of the tl1 KRediT exporter, all in the section "Beitrag"
struct Tl1Settings
{
    SettingDef buchungstextformat, belegnrformat, datumsformat, vfverrechnung, zahlungskondition,
        personenkontenart, personenkontengruppe, fadnrminlen, fadnrmaxlen;
};

// The table is a static inside the function, so it is built on the first call. That lets kJoined
// ask for it while the program is still starting, whatever the order in which files are
// initialised.
const Tl1Settings &tl1Settings()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt", "Beitrag");
    // The named initialisers must stay in the order in which Tl1Settings declares its members, or
    // the code does not compile.
    static const Tl1Settings d{
        .buchungstextformat = r.text("BuchungstextFormat", "Format der Buchungstexte"),
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer"),
        .datumsformat = r.text("Datumsformat", "Datumsformat"),
        .vfverrechnung = r.text("VFVerrechnung", "VF-Verrechnung"),
        .zahlungskondition = r.number("Zahlungskondition", "Zahlungskondition"),
        .personenkontenart = r.number("PersonenKontenArt", "Personenkontenart"),
        .personenkontengruppe = r.number("PersonenKontenGruppe", "Personenkontengruppe"),
        .fadnrminlen = r.number("FadNrMinLen", "Mindestlänge der Debitorennummer"),
        .fadnrmaxlen = r.number("FadNrMaxLen", "Höchstlänge der Debitorennummer"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef Tl1Settings::*kRows[] = {
    &Tl1Settings::buchungstextformat,   &Tl1Settings::belegnrformat,     &Tl1Settings::datumsformat,
    &Tl1Settings::vfverrechnung,        &Tl1Settings::zahlungskondition, &Tl1Settings::personenkontenart,
    &Tl1Settings::personenkontengruppe, &Tl1Settings::fadnrminlen,       &Tl1Settings::fadnrmaxlen};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of Tl1Settings once");

// Only the side effect counts: initialising this constant registers the rows at program start. Its
// value is never read.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("Tl1Settings"), [] { return settingRows(tl1Settings(), kRows); });

// Makes a text usable as part of a file name: path separators, wildcards, other reserved
// characters and control characters become underscores, so "4711/A" gives "4711_A".
QString safeName(QString n)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &ch : n)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    // Two dots in a row could be read as the parent folder; "4711..2" becomes "4711_2", while a
    // single dot stays.
    while (n.contains(QStringLiteral("..")))
        n.replace(QStringLiteral(".."), QStringLiteral("_"));
    return n;
}

} // namespace

bobetl1::bobetl1()
{
    ldebitornrjekind = true;
    cabrperiodeconnchar = QStringLiteral("-");
}

// The base class goes first, so the values and flags set here have the last word. The text
// settings pass the member's current value as their default, so an unset one keeps what it held
// before.
bool bobetl1::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, QStringLiteral("Beitrag"));
    const Tl1Settings &s = tl1Settings();
    cbutextformat = feeText(s.buchungstextformat, fee, cbutextformat);
    cbelegnrformat = feeText(s.belegnrformat, fee, cbelegnrformat);
    cformatdate = feeText(s.datumsformat, fee, cformatdate);
    cvfverrechnung = feeText(s.vfverrechnung, fee, cvfverrechnung);
    nzahlungskondition = feeNumber(s.zahlungskondition, fee, 0);
    npersonenkontenart = feeNumber(s.personenkontenart, fee, 1);
    npersonenkontengruppe = feeNumber(s.personenkontengruppe, fee, 1);
    // With both defaults at 7 a debtor number must have exactly seven digits. A length of 0
    // switches its bound off.
    nfadnrminlen = feeNumber(s.fadnrminlen, fee, 7);
    nfadnrmaxlen = feeNumber(s.fadnrmaxlen, fee, 7);
    lcreatebelegnr = false;
    lautofadnr = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
    // Comes last, when all settings and flags above are in place.
    afterinit();
    return true;
}

// Collects every missing entry instead of stopping at the first; an empty result means that
// nothing is missing.
QString bobetl1::validateexportpar()
{
    QStringList missing;
    bool number = false;
    // A text that is no number converts to 0, so an empty entry, "abc" and "0" are all reported,
    // while "001" passes as 1.
    if (cbuchhaltungsmandant.toLongLong(&number) == 0 || !number)
        missing << QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen.");
    if (cstandardkst.trimmed().isEmpty())
        missing << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    return missing.join(u'\r');
}

// Quotes a text for either file. The limit applies to the text without its quotes, so the result
// can be two characters longer than nmaxlen; 0 means no limit. "Eva Maria" with a limit of 4 is
// cut to "Eva " and trimmed again to "Eva".
QString bobetl1::setfield(const QString &cfield, int nmaxlen)
{
    QString v = cfield.trimmed();
    if (nmaxlen > 0)
        v = v.left(nmaxlen).trimmed();
    // An empty text stays without quotes, so the field is truly empty between its separators.
    if (v.isEmpty())
        return v;
    // A quote inside the text would end the field early, so it becomes an apostrophe.
    return u'"' + v.replace(u'"', u'\'') + u'"';
}

// Cost centre 4711 on 20 March 2026 at 14:05 with file number 7 gives the prefix followed by
// "4711-260320-1405-7.txt". nfilenr must already be drawn when this is called.
QString bobetl1::filename(const char *prefix) const
{
    const QDateTime now = appContext().now();
    return QString::fromLatin1(prefix) + safeName(cstandardkst.trimmed()) + u'-' +
           now.date().toString(QStringLiteral("yyMMdd")) + u'-' +
           now.time().toString(QStringLiteral("HHmm")) + u'-' + QString::number(nfilenr) +
           QStringLiteral(".txt");
}

QString bobetl1::getfilename()
{
    return getexportpath() + filename("TLKIMPB-");
}

// Fills in the voucher number before the general placeholders: "[BN]" becomes "41" while
// nnextbelegnr is 41. The number moves on only at the end of writebeleg(), so all lines of a
// voucher show the same one.
QString bobetl1::transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &ckindname,
                                 const QString &cbetbez)
{
    QString t = cmuster.trimmed();
    t.replace(QStringLiteral("[BN]"), QString::number(nnextbelegnr));
    return transformstandardbuinfo(t, nfadnr, QString(), ckindname, cbetbez);
}

// The counter and its range have to be loaded before they can be checked.
bool bobetl1::preparebelegnummer()
{
    loadownbelegnr();
    return isvalidbelegnr();
}

bool bobetl1::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    // The same object may run more than once; lines, counts or an overflow mark left from an
    // earlier run would otherwise end up in this one.
    m_deb.clear();
    m_buch.clear();
    m_overflow = false;
    ndebitorencount = nexportcount = nbuchungencount = 0;
    prepareexport();
    if (!validatedebitoren())
        return false;
    // Numbers beyond the range would reach the cash system: the run stops before any
    // number is used.
    if (!preparebelegnummer())
        return false;
    // Drawn after the checks, so a run they refuse takes no file number, and before the first file
    // name, which contains it.
    getnextfilenr();
    if (!createdebitorenfile())
        return false;
    // createdebitorenfile() left the debtor file's name in cfilename. From here on it names the
    // booking file; cdebfilename keeps the other.
    cfilename = getfilename();
    writebuchungen();
    return exportfiles::finishDebtorsAndBookings(*this, m_overflow, m_deb, m_buch);
}

// Despite its name it creates no file: it sets the name, checks the folder and collects the lines
// in m_deb. Checking the folder first spares the user the question about debtor numbers when
// nothing could be written anyway.
bool bobetl1::createdebitorenfile()
{
    cfilename = cdebfilename = getexportpath() + filename("TLKIMPP-");
    const QFileInfo dir(QFileInfo(cdebfilename).absolutePath());
    if (!dir.isDir() || !dir.isWritable())
        return MsgErr(QStringLiteral("Die Debitorendatei '") + cdebfilename +
                      QStringLiteral("' kann nicht erzeugt werden!"));
    return writedebitoren();
}

// Returns true when there is nothing to complain about, which includes having no session or no
// readable debtor rows. Otherwise it shows the report and returns false, and writedebitoren() asks
// whether to stop.
bool bobetl1::validatedebitorennummern()
{
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitorrows(rows))
        return true;
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    const QString file = QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("validfad.htm"));
    log.starthtml(file, QStringLiteral("Fehler bei der Überprüfung der Debitorennummern:"));
    const bool muster = oFadNr && !oFadNr->cfadnrmuster.trimmed().isEmpty();
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        // The length is that of the number written out, so leading zeros do not count: 5002 has
        // four digits and fails a minimum of 7.
        const int digits = int(QString::number(fadnr).size());
        QString error;
        if (fadnr == 0)
            error = QStringLiteral("Keine Debitorennummer angegeben!");
        else if ((nfadnrminlen > 0 && digits < nfadnrminlen) || (nfadnrmaxlen > 0 && digits > nfadnrmaxlen))
            error = QStringLiteral("Keine gültige Debitorennummer angegeben!");
        // Each debtor gets one message at most: a number that differs from the pattern replaces an
        // error found above.
        if (muster && oFadNr->getfadnrbymuster(r[DebCol::kindnr].toInt(), r[DebCol::kindid].toInt()) != fadnr)
            error = QStringLiteral("Debitorennummer entspricht nicht dem vorgegebenen Muster!");
        // The names go into an HTML page, so characters such as "<" or "&" have to be escaped.
        if (!error.isEmpty())
            log.add(error + QStringLiteral(" (") + QString::number(fadnr) + QStringLiteral(")<br />[Kind: ") +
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

bool bobetl1::writedebitoren()
{
    Session *s = currentSession();
    // Without debtors the run is not stopped; it goes on to the bookings.
    if (!s || !readdebitoren())
        return true;
    // The question comes only after a failed check. Answering no continues with all rows,
    // including those in the report. The cursor curDE is dropped on this way out as well as at the
    // normal end.
    if (!validatedebitorennummern() &&
        MsgYesNo(QStringLiteral("Soll der Beitragsexport abgebrochen werden?"))) {
        cursor::drop(s->connection(), QStringLiteral("curDE"));
        return false;
    }
    std::vector<DebRow> rows;
    readdebitorrows(rows);
    const QString stichtag =
        formatDate(ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate(), cformatdate);
    for (const DebRow &r : rows) {
        const QString zahlart = r.text(DebCol::bzzahlart);
        const QString kind = r.text(DebCol::kindname);
        const QString payer = cwk(Value(r.text(DebCol::bznname)), Value(r.text(DebCol::bzvorname)));
        // Child and payer swap places in fields 5 and 11, depending on whom the debtor is named
        // after.
        const QString name5 = lkindnamealsdebitorbezeichnung ? kind : payer;
        const QString name11 = lkindnamealsdebitorbezeichnung ? payer : kind;
        QStringList f;
        // Fields 1 to 22. The payment type decides two of them: field 16 is 8 for "L", 2 for "Ü"
        // or "U" and 3 otherwise; field 22 is 2 for "L" and 3 otherwise.
        f << QString::number(r[DebCol::bzfadnr].toInt()) << QString::number(npersonenkontenart)
          << QString::number(npersonenkontengruppe) << QStringLiteral("1") << setfield(name5, 50)
          << setfield(r.text(DebCol::bzstrasse), 30) << setfield(r.text(DebCol::bzplz), 7)
          << setfield(r.text(DebCol::bzwohnort), 30) << setfield(cvfverrechnung, 1) << QString()
          << setfield(name11, 50) << QString()
          << setfield(FormatBriefAnrede(r[DebCol::bzanrede], r[DebCol::bztitel], r[DebCol::bznname],
                                        r[DebCol::bzvorname]),
                      40)
          << setfield(QStringLiteral("B"), 1) << setfield(stichtag, 10)
          << (zahlart == u"L"                      ? QStringLiteral("8")
              : zahlart == u"Ü" || zahlart == u"U" ? QStringLiteral("2")
                                                   : QStringLiteral("3"))
          << (nzahlungskondition == 0 ? QString() : QString::number(nzahlungskondition)) << QString()
          << setfield(r.text(DebCol::bzbankn), 27) << QString() << setfield(r.text(DebCol::bzkontoinh), 27)
          << (zahlart == u"L" ? QStringLiteral("2") : QStringLiteral("3"));
        // The nine empty fields keep the IBAN at position 32; with the five fields after them the
        // line reaches its 36.
        for (int k = 23; k <= 31; ++k)
            f << QString();
        f << setfield(r.text(DebCol::bziban), 34) << setfield(r.text(DebCol::bzbic), 11) << QString()
          << QString() << setfield(r.text(DebCol::bzemail), 75);
        m_deb << f.join(u',');
        ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return true;
}

bool bobetl1::writebeleg()
{
    // A voucher number past the range only sets a mark here; the run continues and the mark is
    // handed over at the end. A maximum of 0 means no upper limit.
    if (nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        m_overflow = true;
    const BabRow &r = odsbp;
    const QString kindname = r[BabCol::kindname].toString().trimmed();
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // Every payer with a positive sum gets a debit line and credit lines of their own, all under
    // the same voucher number.
    for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz, Payer::Ja}) {
        if (sum(p) <= Money())
            continue;
        qint64 fadnr = 0;
        if (p == Payer::Ja) {
            // The youth office is left out when its output is off, when it cannot be found or when
            // it has no debtor number. setjugendamt() must run before getfadnr(), which reads the
            // number of the office just selected.
            if (!ocalcbeitrag || !ocalcbeitrag->ljaausgeben || !ja ||
                !ja->setjugendamt(r[BabCol::janr].toInt()) || ja->getfadnr() <= 0)
                continue;
            // With ljaaufbz the office's share is booked on the first payer's debtor number, yet
            // the office still needs a number of its own to get this far.
            fadnr = ljaaufbz ? r[BabCol::bzfadnr].toInt() : ja->getfadnr();
        } else {
            fadnr = r(p, PayerCol::FadNr).toInt();
        }
        writebuchung(nsumidx, p, QStringLiteral("B"), fadnr, QString(), kindname, 0);
        const int split = nexportcount;
        for (int i = 1; i <= nposmax; ++i)
            writebuchung(i, p, QStringLiteral("G"), fadnr, getpostext(i), kindname, split);
    }
    // Counts on once per voucher, however many payers it has and even if none of them had an
    // amount.
    ++nnextbelegnr;
    return true;
}

void bobetl1::writebuchung(int nidx, Payer nbidx, const QString &cbuart, qint64 nfadnr,
                           const QString &cbetbez, const QString &ckindname, int nsplittpos)
{
    // Tested before the counters move, so a zero or negative amount writes no line and leaves no
    // gap in the line numbers.
    if (amount(nidx, nbidx) <= Money())
        return;
    ++nexportcount;
    ++nbuchungencount;
    const bool debtor = cbuart == u"B";
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    // The fee type's entry may hold an account and a cost centre: "110/190" books on account 110
    // with cost centre 190, while "110" alone takes the standard cost centre. Debit lines have no
    // entry and so get the standard one too.
    const QString kst = debtor || !ba ? QString() : ba->getbartkst(getposbartnr(nidx)).trimmed();
    QString account = kst, costcentre;
    if (kst.contains(u'/')) {
        account = GetParam(kst, 1, QStringLiteral("/")).trimmed();
        costcentre = GetParam(kst, 2, QStringLiteral("/")).trimmed();
    }
    if (costcentre.isEmpty())
        costcentre = cstandardkst;
    const QDate stichtag = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    QStringList f;
    // Fields 1 to 17. Field 4 is the debtor number on a debit line and the account on a credit
    // line. Field 6 is the month of the run's date, such as "03.26" for March 2026, and stays
    // empty without a valid date.
    f << cbuchhaltungsmandant << QString::number(nexportcount)
      << (debtor ? QStringLiteral("0") : QString::number(nsplittpos))
      << (debtor ? QString::number(nfadnr) : account) << QStringLiteral("0")
      << setfield(stichtag.isValid() ? stichtag.toString(QStringLiteral("MM.yy")) : QString(), 10)
      << QStringLiteral("2") << astryp(Value(signedamount(nidx, nbidx))) << QStringLiteral("0.00")
      << setfield(debtor ? QStringLiteral("S") : QStringLiteral("H"), 1)
      << setfield(debtor ? QStringLiteral("D") : QStringLiteral("S"), 1)
      << transformbuinfo(cbelegnrformat, nfadnr, ckindname, cbetbez)
      << setfield(formatDate(stichtag, cformatdate), 10)
      << setfield(transformbuinfo(cbutextformat, nfadnr, ckindname, cbetbez), 50)
      << setfield(formatDate(faellig, cformatdate), 10) << QStringLiteral("0") << QStringLiteral("0");
    // The empty fields put the cost centre at position 23 and, with the five after it, bring the
    // line to 28 fields.
    for (int k = 18; k <= 22; ++k)
        f << QString();
    f << costcentre;
    for (int k = 24; k <= 28; ++k)
        f << QString();
    m_buch << f.join(u';');
}

QStringList bobetl1::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
