/*
 * Writes the fee run as two XML documents for the All for One accounting system, one with debtors
 * and one with bookings. Init turns the stored settings into members; runexport then checks the
 * debtor numbers, including a trial pass over the bookings, before it takes a file number. The
 * documents grow in the memory buffers m_deb and m_buch, with m_out pointing at the current one,
 * and placefiles hands them over at the very end. For the voucher in odsbp, writebeleg opens a
 * booking per payer with writebuchunghead, adds splits with writebuchung and closes it with
 * writebuchungfoot. The youth offices' shares are booked either there or collectively in
 * writejabuchungen.
 */
#include "exports/allfor1export.h"

#include "app/optiondefs.h"
#include "app/settings.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportfiles.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "io/logfile.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace kita {

namespace {

// ---- the settings of the All for One exporter
struct Allfor1Settings
{
    // The initialisers in allfor1Settings name these members and must keep their order, as C++
    // requires of designated initialisers. A new member also needs an entry in kRows, or the check
    // below it stops the build.
    SettingDef belegnrformat, zahlungskondition, belegnummernsetzen, kontokorrent, kontokorrentextern,
        usteigenschaft, buchungsdateiname, debitorendateiname, lsausgleichskonto, splittnullbuchungen,
        kindalsname3, exportnurlsausgleich, exportnurgsrepair, exportnurjabuchungen, gsrepairfaktor,
        jaexportatend, buchungstextformat, fadnrminlen, fadnrmaxlen;
};

const Allfor1Settings &allfor1Settings()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt");
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Allfor1Settings d{
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer"),
        .zahlungskondition = r.text("Zahlungskondition", "Zahlungskondition"),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern setzen"),
        .kontokorrent = r.text("KontoKorrent", "Kontokorrent"),
        .kontokorrentextern = r.text("KontoKorrentExtern", "Kontokorrent externer Debitoren"),
        .usteigenschaft = r.text("UStEigenschaft", "USt-Eigenschaft"),
        .buchungsdateiname = r.text("BuchungsDateiName", "Name der Buchungsdatei"),
        .debitorendateiname = r.text("DebitorenDateiName", "Name der Debitorendatei"),
        .lsausgleichskonto = r.number("LSAusgleichsKonto", "Bank-LS-Verrechnungskonto"),
        .splittnullbuchungen = r.on("SplittNullBuchungen", "Nullbuchungen aufteilen"),
        .kindalsname3 = r.on("KindAlsName3", "Kind als Name 3"),
        .exportnurlsausgleich = r.on("ExportNurLSAusgleich", "Nur Lastschriftausgleich exportieren"),
        .exportnurgsrepair = r.on("ExportNurGSRepair", "Nur Gutschriftkorrektur exportieren"),
        .exportnurjabuchungen = r.on("ExportNurJABuchungen", "Nur Jugendamtsbuchungen exportieren"),
        .gsrepairfaktor = r.number("GSRepairFaktor", "Faktor der Gutschriftkorrektur"),
        .jaexportatend = r.on("JAExportAtEnd", "Jugendamtsbuchungen am Ende"),
        .buchungstextformat = r.text("BuchungstextFormat", "Format der Buchungstexte"),
        .fadnrminlen = r.in("Beitrag").number("FadNrMinLen", "Mindestlänge der Debitorennummer"),
        .fadnrmaxlen = r.in("Beitrag").number("FadNrMaxLen", "Höchstlänge der Debitorennummer"),
    };
    // clang-format on
    return d;
}

QString field(const Value &v)
{
    return v.toString().trimmed();
}
// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef Allfor1Settings::*kRows[] = {
    &Allfor1Settings::belegnrformat,      &Allfor1Settings::zahlungskondition,
    &Allfor1Settings::belegnummernsetzen, &Allfor1Settings::kontokorrent,
    &Allfor1Settings::kontokorrentextern, &Allfor1Settings::usteigenschaft,
    &Allfor1Settings::buchungsdateiname,  &Allfor1Settings::debitorendateiname,
    &Allfor1Settings::lsausgleichskonto,  &Allfor1Settings::splittnullbuchungen,
    &Allfor1Settings::kindalsname3,       &Allfor1Settings::exportnurlsausgleich,
    &Allfor1Settings::exportnurgsrepair,  &Allfor1Settings::exportnurjabuchungen,
    &Allfor1Settings::gsrepairfaktor,     &Allfor1Settings::jaexportatend,
    &Allfor1Settings::buchungstextformat, &Allfor1Settings::fadnrminlen,
    &Allfor1Settings::fadnrmaxlen};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of Allfor1Settings once");

// Runs while static objects are initialised. The table is passed as a lambda that calls
// allfor1Settings, whose local static is built on first use, so the initialisation order of
// different source files does not matter.
[[maybe_unused]] const bool kJoined = joinSettingTables(QStringLiteral("Allfor1Settings"),
                                                        [] { return settingRows(allfor1Settings(), kRows); });

// An invalid date becomes an empty text, for example for a mandate without a signing date.
QString ymd(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Anything other than "H", an empty mark included, counts as the debit side and turns into "H".
QString swapside(const QString &mark)
{
    return mark == u"H" ? QStringLiteral("S") : QStringLiteral("H");
}

// Amounts without thousands points: 1234.5 is "1234,50", 0 is empty.
QString amounttext(Money m)
{
    return YToC(Value(m), false, true);
}

// The digit identifies the payer in the texts through [BZI] and, for VKHS, at the end of the
// voucher number. The youth office's bookings pass the 4 as a literal, so a change here has to be
// repeated there.
int payerdigit(Payer p)
{
    switch (p) {
    case Payer::Bz:
        return 1;
    case Payer::Abz:
        return 2;
    case Payer::Wbz:
        return 3;
    case Payer::Ja:
        return 4;
    }
    return 1;
}

// The value goes in unchanged. Callers pass free text through setfield first and hand over only
// numbers and fixed words directly.
QString attr(const char *name, const QString &value)
{
    return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
}

} // namespace

bobeallfor1::bobeallfor1()
{
    nkstindex = 2;
    cabrperiodeconnchar = QStringLiteral("-");
    // Both documents are only collected in memory. Nothing of them reaches the disk until
    // placefiles fetches the buffers, which is what lets a run fail late without leaving half a
    // file.
    for (xfilexml *x : {&m_deb, &m_buch}) {
        x->lbuffer = true;
        x->lwritetofile = false;
        x->cbufferconn = QStringLiteral("\r\n");
    }
}

bool bobeallfor1::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const Allfor1Settings &s = allfor1Settings();
    const ExportSettingDefs &x = exportSettingDefs();
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lexportmandat = true;
    cgeschaeftsbereich = extmanparItem(1);
    // The third part of the client's parameter takes precedence. If it is empty or 0, the setting
    // LSAusgleichsKonto applies; if that gives no positive number either, llsausgleich stays off
    // and writebeleg writes no direct-debit offsets.
    nlskonto = extmanparItem(3).toLongLong();
    if (nlskonto == 0)
        nlskonto = feeNumber(s.lsausgleichskonto, fee, 0);
    llsausgleich = nlskonto > 0;

    lautofadnr = feeSwitch(x.debitornummernvergeben, fee, true);
    cbelegnrformat =
        feeText(s.belegnrformat, fee, lsysini ? QStringLiteral("[STD]") : QStringLiteral("[FAD] [BP]"));
    // The member's present value serves as the default, here and for the other settings that name
    // themselves as fallback, so a value set earlier survives an empty entry.
    czahlungskondition = feeText(s.zahlungskondition, fee, czahlungskondition);
    csubversion = feeText(x.subversion, fee, csubversion).toUpper();
    // The two subversions change defaults further down: VKHS does not split zero bookings, and
    // neither of them moves the youth offices' bookings to the end unless a setting says so. The
    // text was put in upper case above, so its spelling in the settings does not matter.
    const bool vkhs = csubversion == u"VKHS", vkhomf = csubversion == u"VKHOMF";
    lcreatebelegnr = feeSwitch(s.belegnummernsetzen, fee, false);
    ckontokorrentinfo = feeText(s.kontokorrent, fee, ckontokorrentinfo);
    cexternkontokorrentinfo = feeText(s.kontokorrentextern, fee, QString());
    custeigenschaft = feeText(s.usteigenschaft, fee, QString());
    cbuchungsfilename = feeText(s.buchungsdateiname, fee, QStringLiteral("buchungen-kita-LFDNR.xml"));
    cdebitorenfilename = feeText(s.debitorendateiname, fee, QStringLiteral("debitoren-LFDNR.xml"));
    lsplittnullbuchungen = feeSwitch(s.splittnullbuchungen, fee, !vkhs);
    lkindalsname3 = feeSwitch(s.kindalsname3, fee, false);
    lexportnurlsausgleich = feeSwitch(s.exportnurlsausgleich, fee, false);
    lexportnurgsrepair = feeSwitch(s.exportnurgsrepair, fee, false);
    lexportnurjabuchungen = feeSwitch(s.exportnurjabuchungen, fee, false);
    ngsrepairfaktor = feeNumber(s.gsrepairfaktor, fee, 2);
    ljaexportatend = feeSwitch(s.jaexportatend, fee, !vkhs && !vkhomf);
    cbutextformat = feeText(s.buchungstextformat, fee, cbutextformat);
    // Here a stored 0 switches the bound off; only an empty entry means the default.
    const auto bound = [&fee](const SettingDef &d, qint64 def) {
        // An entry "0" yields 0, and validatedebitorennummern then skips that bound; an empty
        // entry yields the 4 or 10 passed below.
        const QString v = fee.text(d).trimmed();
        return v.isEmpty() ? def : v.toLongLong();
    };
    nfadnrminlen = bound(s.fadnrminlen, 4);
    nfadnrmaxlen = bound(s.fadnrmaxlen, 10);
    // This is only a wish: runexport switches it off again if the youth offices are booked at the
    // end or not at all.
    if (vkhs || vkhomf)
        ljaeinzelbuchungen = true;
    // These partial exports refer to vouchers that already have their number; writebeleg takes it
    // from the record, so no new numbers may be created.
    if (lexportnurlsausgleich || lexportnurgsrepair)
        lcreatebelegnr = false;
    afterinit();
    return true;
}

// Collects every complaint about the client's parameters, so that the user sees them together. An
// empty result means there is nothing to object to.
QString bobeallfor1::validateexportpar()
{
    QStringList missing;
    if (clientField(QStringLiteral("extmanid")).isEmpty())
        missing << QStringLiteral("Es ist kein Buchhaltungsmandant eingetragen.");
    if (extmanparItem(1).isEmpty())
        missing << QStringLiteral("Es ist kein Geschäftsbereich hinterlegt.");
    if (extmanparItem(2).isEmpty())
        missing << QStringLiteral("Es ist keine Kostenstelle angegeben.");
    // The direct-debit offsets' split lines carry the client's clearing account as a whole
    // number: letters would give 0 and book them on the setting's account, or drop them.
    missing << einstellungskonto(extmanparItem(3), kWholeNumberDigits, QStringLiteral("ACC2"),
                                 schnittstellenparameter(3, QStringLiteral("Bank-LS-Verrechnungskonto")));
    // The youth offices' split lines carry their account as a whole number: letters would
    // give 0.
    if (ocalcbeitrag && ocalcbeitrag->oJA && !ocalcbeitrag->oJA->rows().isEmpty())
        missing << einstellungskonto(jakontotext(), kWholeNumberDigits, QStringLiteral("ACC2"),
                                     jakontoeinstellung());
    // einstellungskonto contributes an empty text when an account is in order. Without this step
    // such entries would add blank lines and make the result look like a complaint.
    missing.removeAll(QString());
    return missing.join(u'\r');
}

// Returns at most one hint, and only if the run really contains direct debits that will go without
// an offset.
QStringList bobeallfor1::exporthinweise()
{
    // Without a clearing account the run writes no direct-debit offsets, as the format allows;
    // the cash system's bank clearing then lacks them. A parameter refused above is told there.
    if (llsausgleich || lexportnurjabuchungen || !extmanparItem(3).trimmed().isEmpty())
        return {};
    babcursorrows rows;
    if (!rows.open(cursorname(),
                   {BabCol::bznr, BabCol::bzzahlart, BabCol::sumbzbetr, BabCol::abznr, BabCol::abzzahlart,
                    BabCol::sumabzbetr, BabCol::wbznr, BabCol::wbzzahlart, BabCol::sumwbzbetr}))
        return {};
    // The test follows the one in writebeleg: payment kind "L" and a sum above zero. The first hit
    // is enough, since the hint names no payer.
    while (rows.next())
        for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz})
            if (rows.value(p, PayerCol::Nr).toInt() > 0 && field(rows.value(p, PayerCol::ZahlArt)) == u"L" &&
                rows.value(p, PayerCol::Summe).toMoney() > Money())
                return {QStringLiteral(
                            "Die Lastschriften werden ohne Lastschrift-Ausgleichsbuchungen exportiert: "
                            "es ist kein Bank-LS-Verrechnungskonto eingetragen (") +
                        schnittstellenparameter(3, QString()) +
                        QStringLiteral(" oder LSAusgleichsKonto der Exporteinstellungen).")};
    return {};
}

// Prepares free text for an element or attribute. The length is cut before the conversion, so it
// counts characters of the source text and cannot split what the conversion inserts. The second
// trim removes a blank left at the cut: "Anna Maria" limited to 5 gives "Anna". A limit of 0 means
// no cut.
QString bobeallfor1::setfield(const QString &value, int nmaxlen)
{
    QString v = value.trimmed();
    if (nmaxlen > 0)
        v = v.left(nmaxlen).trimmed();
    return fsXMLUTF8(Value(v));
}

// Encodes the finished document for the character set named in its first line. "ü" (U+00FC)
// becomes the single byte FC, while "€" (U+20AC) has no place there and becomes the reference
// "&#x20AC;". This works only for XML text, where a reader resolves such references.
QByteArray bobeallfor1::latin1bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // Characters beyond U+FFFF take two units in a QString. They are joined first, because XML
        // does not allow a reference to half of such a pair.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // The range 0x80-0x9F holds only control characters in Latin-1.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out.append(char(uchar(c)));
        else
            out.append("&#x" + QByteArray::number(uint(c), 16).toUpper() + ';');
    }
    return out;
}

// Gives the MAINACCOUNTID of a debtor. VKHS derives it from the first digits of the debtor number,
// so 40312 gives "53"; a number with no listed beginning gives an empty text. Otherwise the
// setting holds the code and the account separated by a comma: "12,3400" gives "12" here and
// "3400" in getkontokorrentkonto.
QString bobeallfor1::getkontokorrentkz(qint64 nfadnr) const
{
    const QString n = QString::number(nfadnr);
    if (csubversion == u"VKHS") {
        if (n.startsWith(u'5'))
            return QStringLiteral("54");
        if (n.startsWith(QStringLiteral("403")))
            return QStringLiteral("53");
        if (n.startsWith(QStringLiteral("406")))
            return QStringLiteral("56");
        if (n.startsWith(QStringLiteral("699")))
            return QStringLiteral("58");
        return QString();
    }
    // Only VKHOMF tells external debtors apart, by a number beginning with 6 or 7; they use the
    // setting KontoKorrentExtern.
    const bool extern_ = csubversion == u"VKHOMF" && (n.startsWith(u'6') || n.startsWith(u'7'));
    return GetParam(extern_ ? cexternkontokorrentinfo : ckontokorrentinfo, 1, QStringLiteral(",")).trimmed();
}

// Counterpart of getkontokorrentkz for MAINACCOUNTNO. Both must sort a debtor number in the same
// way, or code and account of a debtor would not belong together.
QString bobeallfor1::getkontokorrentkonto(qint64 nfadnr) const
{
    const QString n = QString::number(nfadnr);
    if (csubversion == u"VKHS") {
        if (n.startsWith(u'5'))
            return QStringLiteral("110050");
        if (n.startsWith(QStringLiteral("403")))
            return QStringLiteral("110020");
        if (n.startsWith(QStringLiteral("406")))
            return QStringLiteral("110060");
        return QString();
    }
    const bool extern_ = csubversion == u"VKHOMF" && (n.startsWith(u'6') || n.startsWith(u'7'));
    return GetParam(extern_ ? cexternkontokorrentinfo : ckontokorrentinfo, 2, QStringLiteral(",")).trimmed();
}

// Fills the placeholders that exist only in this export and passes the rest to
// transformstandardbuinfo. Besides its arguments it reads odsbp and nnextbelegnr, so the voucher
// being written must already be loaded there.
QString bobeallfor1::transformbuinfo(const QString &cmuster, qint64 nfadnr, qint64 nbzfadnr,
                                     const QString &cbzname, const QString &ckindname, const QString &cbetbez,
                                     qint64 nbelegnr, int nbzidx)
{
    QString t = cmuster;
    if (t.contains(QStringLiteral("[VKN]"))) {
        // The name part always has four characters: "Li" becomes "LI__". Trimming comes before
        // filling, so a blank within the first four characters at their end also turns into an
        // underscore.
        const QString k = ckindname.left(4).trimmed().toUpper().leftJustified(4, u'_');
        t.replace(QStringLiteral("[VKN]"),
                  k + strnull(odsbp[BabCol::kindid], 3) + strnull(Value(nnextbelegnr), 4));
    }
    // With the cost centre 41200 and the debtor 40012 the text begins with "200/40012/"; the first
    // two and the last two characters of the period follow.
    if (t.contains(QStringLiteral("[STD]")))
        t.replace(QStringLiteral("[STD]"), cstandardkst.right(3) + u'/' + QString::number(nfadnr) + u'/' +
                                               cabrperiode.left(2) + cabrperiode.right(2));
    if (t.contains(QStringLiteral("[BN]"))) {
        // With lcreatebelegnr the number is the one the caller passes, which writebeleg reads from
        // the record. Otherwise the running number counts, which stays the same for the whole
        // voucher.
        const qint64 n = lcreatebelegnr ? nbelegnr : nnextbelegnr;
        t.replace(QStringLiteral("[BN]"),
                  nbelegnrstellen > 0 ? strnull(Value(n), nbelegnrstellen) : QString::number(n));
    }
    t.replace(QStringLiteral("[BZF]"), QString::number(nbzfadnr));
    t.replace(QStringLiteral("[BZI]"), QString::number(nbzidx));
    return transformstandardbuinfo(t, nfadnr, cbzname, ckindname, cbetbez);
}

QString bobeallfor1::textpattern(int n) const
{
    return GetParam(cbutextformat, n, QStringLiteral("|"));
}

// Parts 1 and 2 of the text format belong to the booking, parts 3 and 4 to its splits, and an
// empty split part falls back on the booking's. With "A|B||D" the splits get "A" as first and "D"
// as second text.
QString bobeallfor1::splittext(int n, qint64 nfadnr, qint64 nbzfadnr, const QString &ckindname,
                               const QString &cbetbez, int nbzidx)
{
    QString pattern = textpattern(n + 2);
    if (pattern.isEmpty())
        pattern = textpattern(n);
    // The payer's name is passed empty and the voucher number as 0, so a split's text cannot draw
    // on them.
    return transformbuinfo(pattern, nfadnr, nbzfadnr, QString(), ckindname, cbetbez, 0, nbzidx);
}

// ---- the run

bool bobeallfor1::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_deb.setbuffer();
    m_buch.setbuffer();
    ndebitorencount = nexportcount = nbuchungencount = 0;
    prepareexport();
    // A repeated run uses the voucher numbers already stored in the records.
    if (lrepeatmode)
        lcreatebelegnr = false;
    const bool jaausgeben = ocalcbeitrag && ocalcbeitrag->ljaausgeben;
    // Without youth office output, and in the two partial exports, neither way of booking the
    // offices may run.
    if (!jaausgeben || lexportnurlsausgleich || lexportnurgsrepair)
        ljaexportatend = ljaeinzelbuchungen = false;
    // The two ways exclude each other. With both on, an office's share would be booked once within
    // the voucher and again at the end.
    if (ljaexportatend)
        ljaeinzelbuchungen = false;

    if (!validatedebitoren())
        return false;
    // Every check runs before a file number is taken or a line is written: a refused export
    // leaves neither a file nor a partial batch for the accounting system.
    const bool hasdebitoren = readdebitoren();
    if (hasdebitoren && !validatedebitorennummern()) {
        // On the normal path writedebitoren drops this cursor; it is not reached here.
        cursor::drop(currentSession()->connection(), QStringLiteral("curDE"));
        MsgErr(QStringLiteral("Der Beitragsexport wird abgebrochen!"));
        return false;
    }
    if (!checkbuchungsdebitoren())
        return false;

    getnextfilenr();
    if (!createdebitorenfile())
        return false;
    nexportcount = 0;
    // createdebitorenfile has put the debtor file's name into cfilename, so the booking file's
    // name can only be set after it.
    cfilename = getfilename();
    m_out = &m_buch;
    if (!lcreatebelegnr)
        preparebelegnr();
    writehead();
    writebuchungen();
    // If assigning a number failed, the document is still finished, but the run ends before
    // placefiles and neither file is handed over.
    const bool belegnrok = !(lcreatebelegnr && lbelegnrfailed);
    if (ljaexportatend)
        writejabuchungen();
    writefoot();
    if (!lcreatebelegnr)
        storenextbelegnr();
    m_out = nullptr;
    if (!belegnrok)
        return false;
    if (!placefiles())
        return false;
    // A run that wrote no booking reports false, even though nothing failed.
    return nexportcount > 0;
}

// Runs the booking code once without output to find payers with an unusable debtor number. While
// m_checkonly is set, writebuchunghead notes such payers and returns false, so no split and no
// booking end is written. Using the same code keeps the check in step with the conditions of the
// real run.
bool bobeallfor1::checkbuchungsdebitoren()
{
    m_refused.clear();
    m_checkonly = true;
    const bool create = lcreatebelegnr;
    const qint64 next = nnextbelegnr;
    // The trial pass must not create voucher numbers. With the switch off writebeleg advances
    // nnextbelegnr instead, which is why both values are saved and restored.
    lcreatebelegnr = false;
    writebuchungen();
    if (ljaexportatend)
        writejabuchungen();
    lcreatebelegnr = create;
    nnextbelegnr = next;
    m_checkonly = false;
    // The trial pass may have moved these counters; the real run has to start from zero.
    nbuchungencount = nexportcount = nlfdbelegnr = 0;
    if (m_refused.isEmpty())
        return true;
    // One message naming every payer instead of a box per booking and a half batch.
    MsgErr(QStringLiteral("Fehler: Keine gültige Debitorennummer vorhanden!") + u'\r' + u'\r' +
           m_refused.join(QStringLiteral("\r\r")) + u'\r' + u'\r' +
           QStringLiteral("Der Beitragsexport wird abgebrochen!"));
    return false;
}

bool bobeallfor1::placefiles()
{
    const auto bytes = [](const xfilexml &doc) {
        const QString text = doc.getbuffer();
        // The buffer is completed with a final line end here. A document without any lines stays
        // empty instead of becoming a file with a lone line end.
        return text.isEmpty() ? QByteArray() : latin1bytes(text + QStringLiteral("\r\n"));
    };
    return exportfiles::place(
        {{cdebfilename, bytes(m_deb),
          QStringLiteral("Die Debitorendatei '") + cdebfilename +
              QStringLiteral("' kann nicht erzeugt werden!")},
         {cfilename, bytes(m_buch),
          QStringLiteral("Die Exportdatei ") + cfilename + QStringLiteral(" kann nicht erzeugt werden!")}});
}

bool bobeallfor1::createdebitorenfile()
{
    cfilename = cdebfilename = getdebitorenfilename();
    // The folder must take the file; it is written once the whole run has succeeded.
    const QFileInfo dir(QFileInfo(cdebfilename).absolutePath());
    // Checked before the debtors are written, so an unusable folder ends the run early.
    if (!dir.isDir() || !dir.isWritable())
        return MsgErr(QStringLiteral("Die Debitorendatei '") + cdebfilename +
                      QStringLiteral("' kann nicht erzeugt werden!"));
    m_out = &m_deb;
    const bool ok = writedebitoren();
    m_out = nullptr;
    return ok;
}

// Checks the length of each debtor number against the two configured bounds and shows the
// offenders as one HTML page. Without a session or debtor rows there is nothing to check and the
// result is true.
bool bobeallfor1::validatedebitorennummern()
{
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitorrows(rows))
        return true;
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    const QString file = QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("validfad.htm"));
    log.starthtml(file, QStringLiteral("Fehler bei der Überprüfung der Debitorennummern:"));
    for (const DebRow &r : rows) {
        // The digits of the number itself are counted, without leading zeros. With the bounds 4
        // and 10, the number 123 has three digits and is listed; a debtor without a number counts
        // as 0, one digit, and is listed too.
        const int digits = int(QString::number(r[DebCol::bzfadnr].toInt()).size());
        if ((nfadnrminlen > 0 && digits < nfadnrminlen) || (nfadnrmaxlen > 0 && digits > nfadnrmaxlen))
            log.add(QStringLiteral("Keine gültige Debitorennummer angegeben! (") +
                    QString::number(r[DebCol::bzfadnr].toInt()) + QStringLiteral(")<br />[Kind: ") +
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

// Writes the debtor document from the cursor curDE. Having no debtors is not an error: the buffer
// then stays empty and the run goes on to the bookings.
bool bobeallfor1::writedebitoren()
{
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !cursor::exists(s->connection(), QStringLiteral("curDE")) || !readdebitorrows(rows) ||
        rows.empty())
        return true;
    const bool sepa = istrue(opt::lsepazv.value());
    xfilexml &x = m_deb;
    x.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"));
    x.write(QStringLiteral("<ALLFORONE_INTERFACE>"));
    x.write(QStringLiteral("<DEBTORS>"));
    x.nnodedepth = 1;
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        const bool ext = istrue(r[DebCol::bzext]);
        if (!isdebitortoexport(fadnr, ext))
            continue;
        const QString name = r.text(DebCol::bzname);
        const bool ls = r.text(DebCol::bzzahlart) == u"L";
        const auto el = [&x](const char *tag, const QString &text) {
            x.writeelement(QString::fromLatin1(tag), text, true);
        };
        x.write(QStringLiteral(" <DEBTOR") + attr("CID", setfield(cbuchhaltungsmandant)) +
                attr("ID", QString::number(fadnr)) + attr("DESC1", setfield(name)) + u'>');
        el("AREA", QStringLiteral("DIDI"));
        x.write(QStringLiteral(" \t<ORGUNITID>") + setfield(cgeschaeftsbereich) +
                QStringLiteral("</ORGUNITID>"));
        el("MATCHCODE", setfield(name, 24));
        el("STATE", QStringLiteral("00"));
        el("DIVERSE", QStringLiteral("0"));
        el("DIVERSADDRESS", QStringLiteral("0"));
        el("SHORTDESC", setfield(name, 30));
        el("SALUTATIONDESC", setfield(r.text(DebCol::bzanrede), 20));
        el("NAME1", setfield(r.text(DebCol::bznname)));
        el("NAME2", setfield(r.text(DebCol::bzvorname)));
        // The element appears only with the setting on. An external payer gets it empty instead of
        // with the child's name.
        if (lkindalsname3)
            el("NAME3",
               ext ? QString()
                   : setfield(r.text(DebCol::kiname) + QStringLiteral(", ") + r.text(DebCol::kivorname), 40));
        const QString street = r.text(DebCol::bzstrasse);
        el("STREET", setfield(getStreetPart(street, 1)));
        el("STREETNO", setfield(getStreetPart(street, 4)));
        const QString lkz = r.text(DebCol::bzlkz);
        el("COUNTRY", setfield(lkz.isEmpty() ? QStringLiteral("D") : lkz));
        el("POSTCODE", setfield(r.text(DebCol::bzplz)));
        el("CITY", setfield(r.text(DebCol::bzwohnort)));
        el("TELNUMBER", setfield(r.text(DebCol::bztelefon)));
        el("BANKKEY", QString());
        el("BANKDESCRIPTION", setfield(r.text(DebCol::bzbankn), 27));
        el("BANKACCOUNTID", QString());
        // Bank details depend only on the SEPA option. The mandate elements further down also
        // require payment by direct debit.
        if (sepa) {
            el("BICCODE", setfield(r.text(DebCol::bzbic)));
            el("IBAN", setfield(r.text(DebCol::bziban)));
        }
        if (!custeigenschaft.isEmpty())
            el("TAXDESCID", setfield(custeigenschaft));
        el("MAINACCOUNTID", getkontokorrentkz(fadnr));
        el("MAINACCOUNTNO", getkontokorrentkonto(fadnr));
        // Payment kind "L" is direct debit; other kinds are marked with 0.
        el("BANKDRAWIN", ls ? QStringLiteral("1") : QStringLiteral("0"));
        if (sepa && ls) {
            el("SEPAB2B", QStringLiteral("0"));
            el("SEPADATEOFSIGN", ymd(r[DebCol::bzmdseit].toDate()));
            el("SEPAMANDATEID", setfield(r.text(DebCol::bzmdref)));
        }
        if (sepa)
            el("SEPABANKDRAWIN", ls ? QStringLiteral("1") : QStringLiteral("0"));
        el("ACCMODE", QStringLiteral("0"));
        x.write(QStringLiteral(" </DEBTOR>"));
        ++ndebitorencount;
    }
    x.nnodedepth = 0;
    // The cursor has served its purpose once the debtors are written. A later call would find none
    // and return true without writing.
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    x.write(QStringLiteral("</DEBTORS>"));
    x.write(QStringLiteral("</ALLFORONE_INTERFACE>"));
    return true;
}

// Opens three nested elements around the bookings of the run, with one folder for all of them.
// writefoot must close them in the reverse order.
bool bobeallfor1::writehead()
{
    xfilexml &x = m_buch;
    x.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>"));
    x.write(QStringLiteral("<ALLFORONE_INTERFACE>"));
    x.write(QStringLiteral("<ENTRY>"));
    x.write(QStringLiteral("<FOLDER") + attr("CID", setfield(cbuchhaltungsmandant)) +
            attr("FOLDERSIGN", QStringLiteral("RA")) + attr("AREA", QStringLiteral("DIDI")) +
            attr("DESCR", setfield(QStringLiteral("VelnarDIVA Gebührenabrechnung ") + cabrperiode)) + u'>');
    return true;
}

bool bobeallfor1::writefoot()
{
    xfilexml &x = m_buch;
    x.write(QStringLiteral("</FOLDER>"));
    x.write(QStringLiteral("</ENTRY>"));
    x.write(QStringLiteral("</ALLFORONE_INTERFACE>"));
    return true;
}

// Writes the bookings of the voucher in odsbp: for each payer the fee booking and, if due, the
// direct-debit offset, then the youth office's share. In the trial pass it follows the same path,
// but writebuchunghead stops each booking.
bool bobeallfor1::writebeleg()
{
    const BabRow &r = odsbp;
    // In these modes the voucher was numbered earlier, so the running number is set to the stored
    // one and the texts show the original number.
    if (lexportnurlsausgleich || lexportnurgsrepair || lexportnurjabuchungen || lrepeatmode)
        nnextbelegnr = r[BabCol::extbelegnr].toInt();
    const qint64 kindnr = r[BabCol::kindnr].toInt();
    const qint64 belegnr = r[BabCol::extbelegnr].toInt();
    const QString kindname = field(r[BabCol::kindname]);
    const qint64 bzfadnr = r[BabCol::bzfadnr].toInt();
    if (!lexportnurjabuchungen) {
        for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
            // The absolute total is tested, not the net sum: a charge of 50 and a credit of 50
            // cancel out but still have to be exported.
            if (amount(nsumabsidx, p) == Money())
                continue;
            setrechnungsbelegnr(r(p, PayerCol::Nr).toInt(), kindnr);
            const qint64 fadnr = r(p, PayerCol::FadNr).toInt();
            const QString name = field(r(p, PayerCol::Name));
            const bool ext = istrue(r(p, PayerCol::Ext));
            const QString zahlart = field(r(p, PayerCol::ZahlArt));
            // For an external additional payer [BZF] shows the main payer's debtor number,
            // otherwise the payer's own. With the main payer 40012 and an external second payer
            // 60007 it gives 40012; if the second payer is not external, 60007.
            const qint64 bzf = p != Payer::Bz && ext ? bzfadnr : fadnr;
            const QString digit = QString::number(payerdigit(p));
            const Money net = sum(p);
            const QString netmark = mark(nsumidx, p);
            // Offers every position to writebuchung, which itself drops those without an amount or
            // on the wrong side. An empty filter accepts both sides.
            const auto splits = [&](const QString &filter) {
                for (int i = 1; i <= nposmax; ++i)
                    writebuchung(i, p, filter, getpostext(i), fadnr, bzf, kindname, ext);
            };
            if (!lexportnurlsausgleich && !lexportnurgsrepair) {
                // A charge of 50 and a credit of 50 have the net sum 0. Split, they give one debit
                // booking and one credit booking of 50 each, each with only the positions of its
                // side.
                if (lsplittnullbuchungen && net == Money()) {
                    if (writebuchunghead(digit, QStringLiteral("D"), amount(nsumplusidx, p),
                                         QStringLiteral("S"), fadnr, bzf, kindname, belegnr, name)) {
                        splits(QStringLiteral("S"));
                        writebuchungfoot();
                    }
                    if (writebuchunghead(digit, QStringLiteral("D"), amount(nsumminusidx, p),
                                         QStringLiteral("H"), fadnr, bzf, kindname, belegnr, name)) {
                        splits(QStringLiteral("H"));
                        writebuchungfoot();
                    }
                } else if (writebuchunghead(digit, QStringLiteral("D"), net, netmark, fadnr, bzf, kindname,
                                            belegnr, name)) {
                    splits(QString());
                    writebuchungfoot();
                }
            }
            // The offset needs a clearing account, a positive net sum and direct debit. In the
            // credit correction it is written only for credits.
            if (llsausgleich && net > Money() && zahlart == u"L" &&
                (!lexportnurgsrepair || netmark == u"H")) {
                // The offset has a single split, built from the sum position, which writebuchung
                // books on the clearing account.
                if (writebuchunghead(digit, QStringLiteral("S"), net, netmark, fadnr, bzf, kindname, belegnr,
                                     name)) {
                    writebuchung(nsumidx, p, QString(), QStringLiteral("LS"), fadnr, bzf, kindname, ext);
                    writebuchungfoot();
                }
            }
        }
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt has to succeed before the calls below, which read the number and the name of
    // the office it selected.
    if (ljaeinzelbuchungen && amount(nsumabsidx, Payer::Ja) > Money() && ja &&
        ja->setjugendamt(r[BabCol::janr].toInt())) {
        setrechnungsbelegnr(ja->getjaadrnr(), kindnr);
        if (ja->getfadnr() > 0 && writebuchunghead(QStringLiteral("4"), QStringLiteral("D"), sum(Payer::Ja),
                                                   mark(nsumidx, Payer::Ja), ja->getfadnr(), bzfadnr,
                                                   kindname, belegnr, ja->getname())) {
            for (int i = 1; i <= nposmax; ++i)
                writebuchung(i, Payer::Ja, QString(), getpostext(i), ja->getfadnr(), bzfadnr, kindname, true);
            writebuchungfoot();
        }
    }
    // Advanced once per voucher and not per booking, so the payers of one voucher share a running
    // number.
    if (!lcreatebelegnr)
        ++nnextbelegnr;
    return true;
}

// Opens a booking and returns true only if it did. The caller must then write the splits and
// writebuchungfoot; after false it must write neither, or the XML would lose its nesting.
bool bobeallfor1::writebuchunghead(const QString &cbzid, const QString &cbtyp, Money nbetrag,
                                   const QString &csh, qint64 nfadnr, qint64 nbzfadnr,
                                   const QString &ckindname, qint64 nbelegnr, const QString &cbzname)
{
    // A debtor number needs at least four digits here, whatever bounds the settings name.
    if (nfadnr < 1000) {
        if (m_checkonly) {
            const QString who = QStringLiteral("Kind: ") + ckindname.trimmed() + u'\r' +
                                QStringLiteral("Beitragszahler: ") + cbzname.trimmed();
            // A payer appears in many vouchers and bookings but is to be named only once in the
            // message.
            if (!m_refused.contains(who))
                m_refused << who;
        } else {
            MsgErr(QStringLiteral("Fehler: Keine gültige Debitorennummer vorhanden!") + u'\r' + u'\r' +
                   QStringLiteral("Kind: ") + ckindname.trimmed() + u'\r' +
                   QStringLiteral("Beitragszahler: ") + cbzname.trimmed());
        }
        return false;
    }
    if (m_checkonly)
        return false;
    // A reversal exchanges the sides before anything is derived from them, so event, code and
    // texts follow the swapped side.
    const QString side = lstorno ? swapside(csh) : csh;
    QString event = side == u"H" ? QStringLiteral("111") : QStringLiteral("110");
    QString code = side == u"H" ? QStringLiteral("H") : QStringLiteral("S");
    // With the factor 2, the default, a credit of 30 is written as 60. writebuchung applies the
    // same factor to the splits, so that they still add up to the booking.
    const Money betrag = lexportnurgsrepair ? nbetrag * ngsrepairfaktor : nbetrag;
    const int digit = cbzid.toInt();
    QString belegnrtext =
        transformbuinfo(cbelegnrformat, nfadnr, nbzfadnr, cbzname, ckindname, QString(), nbelegnr, digit);
    // The payer's digit keeps the voucher numbers of several payers of one voucher apart.
    if (csubversion == u"VKHS")
        belegnrtext += cbzid;
    QString text1 =
        transformbuinfo(textpattern(1), nfadnr, nbzfadnr, cbzname, ckindname, QString(), nbelegnr, digit);
    const QString text2 =
        transformbuinfo(textpattern(2), nfadnr, nbzfadnr, cbzname, ckindname, QString(), nbelegnr, digit);
    // The offset takes the opposite code to the fee booking: a charge is booked with event 110 and
    // "S", its offset with event 120, "H" and the text "LS".
    if (cbtyp == u"S") {
        event = QStringLiteral("120");
        text1 = side == u"H" ? QStringLiteral("GS") : QStringLiteral("LS");
        code = side == u"H" ? QStringLiteral("S") : QStringLiteral("H");
    }
    // Kept for writejabuchungen, whose split must take the opposite side of this code.
    m_headcode = code;
    xfilexml &x = *m_out;
    x.write(QStringLiteral(" <BOOKING") + attr("BUSINESSEVENTID", event) +
            attr("VOUCHERNO1", setfield(belegnrtext)) + attr("ACC1TYPE", QStringLiteral("D")) +
            attr("ACC1", QString::number(nfadnr)) + u'>');
    x.write(QStringLiteral(" \t<ORGUNITID>") + setfield(cgeschaeftsbereich) + QStringLiteral("</ORGUNITID>"));
    x.nnodedepth = 1;
    const QString date = ymd(ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate());
    x.writeelement(QStringLiteral("BOOKINGDATE"), date, true);
    x.writeelement(QStringLiteral("VOUCHERDATE"), date, true);
    x.writeelement(QStringLiteral("PLUSMINUS"), QStringLiteral("+"), true);
    x.writeelement(QStringLiteral("AMOUNTFC"), amounttext(betrag), true);
    x.writeelement(QStringLiteral("DCCODE"), code, true);
    x.writeelement(QStringLiteral("DESC1"), setfield(text1), true);
    x.writeelement(QStringLiteral("DESC2"), setfield(text2), true);
    x.writeelement(QStringLiteral("CURRENCYIDFC"), QStringLiteral("EUR"), true);
    x.writeelement(QStringLiteral("PAYCONDID"), setfield(czahlungskondition), true);
    x.writeelement(QStringLiteral("DUEDATE"),
                   ymd(ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate()), true);
    x.nnodedepth = 0;
    return true;
}

// Writes one split of the open booking. The account comes from the fee kind of the position or,
// for the sum position, from the clearing account.
void bobeallfor1::writebuchung(int nidx, Payer nbidx, const QString &cshfilter, const QString &cbetbez,
                               qint64 nfadnr, qint64 nbzfadnr, const QString &ckindname, bool lext)
{
    Money betrag = amount(nidx, nbidx);
    if (lexportnurgsrepair)
        betrag = betrag * ngsrepairfaktor;
    QString mk = mark(nidx, nbidx).trimmed();
    // The filter is compared with the mark as stored, and writebeleg passes it that way. The swap
    // for a reversal may therefore come only after this test, or the wrong positions would be
    // chosen.
    if (betrag <= Money() || (!cshfilter.isEmpty() && cshfilter != mk))
        return;
    if (lstorno)
        mk = swapside(mk);
    // A split stands on the opposite side of its booking: a charge marked "S" has "S" in the head
    // and "H" here.
    QString code = mk == u"H" ? QStringLiteral("S") : QStringLiteral("H");
    const int digit = payerdigit(nbidx);
    QString account, kstart, kst, text1;
    // In the offset the head is already turned round, so its split carries the mark itself. It has
    // no cost centre; ACC3TYPE and ACC3 are passed on empty.
    if (nidx == nsumidx) {
        account = QString::number(nlskonto);
        text1 = mk == u"H" ? QStringLiteral("GS") : QStringLiteral("LS");
        code = mk == u"H" ? QStringLiteral("H") : QStringLiteral("S");
    } else {
        bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
        const QString text = ba ? ba->getbartkst(getposbartnr(nidx)).trimmed() : QString();
        // The text may hold account, cost centre and an account for external payers. From
        // "4400/210/4500" an external payer gets 4500 and others 4400, both with cost centre 210.
        // Without a slash the whole text is the account, and the standard cost centre applies.
        if (text.contains(u'/')) {
            account = GetParam(text, 1, QStringLiteral("/")).trimmed();
            kst = GetParam(text, 2, QStringLiteral("/")).trimmed();
            const QString extaccount = GetParam(text, 3, QStringLiteral("/")).trimmed();
            if (lext && !extaccount.isEmpty())
                account = extaccount;
        } else {
            account = text;
        }
        if (kst.isEmpty())
            kst = cstandardkst;
        kstart = QStringLiteral("KST");
        text1 = splittext(1, nfadnr, nbzfadnr, ckindname, cbetbez, digit);
    }
    const QString text2 = splittext(2, nfadnr, nbzfadnr, ckindname, cbetbez, digit);
    xfilexml &x = *m_out;
    x.write(QStringLiteral("  <SPLIT>"));
    x.nnodedepth = 2;
    x.writeelement(QStringLiteral("ACC2TYPE"), QStringLiteral("S"), true);
    x.writeelement(QStringLiteral("ACC2"), setfield(account), true);
    x.writeelement(QStringLiteral("ACC3TYPE"), kstart, true);
    x.writeelement(QStringLiteral("ACC3"), setfield(kst), true);
    x.writeelement(QStringLiteral("PLUSMINUS"), QStringLiteral("+"), true);
    x.writeelement(QStringLiteral("AMOUNTFC"), amounttext(betrag), true);
    x.writeelement(QStringLiteral("AMOUNTNETFC"), amounttext(betrag), true);
    x.writeelement(QStringLiteral("DCCODE"), code, true);
    x.writeelement(QStringLiteral("DESC1"), setfield(text1), true);
    x.writeelement(QStringLiteral("DESC2"), setfield(text2), true);
    x.nnodedepth = 0;
    x.write(QStringLiteral("  </SPLIT>"));
}

// Only a completed booking is counted; runexport decides by nexportcount whether the run exported
// anything.
void bobeallfor1::writebuchungfoot()
{
    m_out->write(QStringLiteral(" </BOOKING>"));
    ++nexportcount;
    ++nbuchungencount;
}

// Books the youth offices' shares after the payers' bookings, office by office and sorted by
// child, with one booking and one split per record.
bool bobeallfor1::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    Session *s = currentSession();
    if (!ja || !s)
        return true;
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return true;
    bobarten *ba = ocalcbeitrag->obarten;
    // The account is converted to a whole number, so text with letters would give "0";
    // validateexportpar checks it beforehand if there are offices.
    const QString jakst =
        QString::number(ba ? ba->getbartkst(QStringLiteral("JA")).trimmed().toLongLong() : 0);
    for (const bojugendamtprovider::Office &office : ja->rows()) {
        if (office.janr == 0)
            continue;
        // The pointers refer to elements of rows, which must not change while they are in use.
        QList<const BabRow *> picked;
        for (const BabRow &r : rows)
            if (r[BabCol::janr].toInt() == office.janr && r[BabCol::bsetnr].toInt() == 1)
                picked << &r;
        // Children with the same name keep the order of the cursor, so repeated runs over the same
        // rows give the same sequence.
        std::stable_sort(picked.begin(), picked.end(), [](const BabRow *a, const BabRow *b) {
            return (*a)[BabCol::kindname].toString() < (*b)[BabCol::kindname].toString();
        });
        for (const BabRow *r : picked) {
            const Money total = (*r)[BabCol::sumjabetr].toMoney();
            if (total == Money())
                continue;
            // The placeholders read the voucher record: it is this row's voucher, not the run's
            // last one.
            odsbp = *r;
            const qint64 bzfadnr = odsbp[BabCol::bzfadnr].toInt();
            const QString kindname = field(odsbp[BabCol::kindname]);
            // False means either an unusable debtor number of the office or the trial pass; in
            // both cases the split must be left out.
            if (!writebuchunghead(QStringLiteral("4"), QStringLiteral("D"), total,
                                  total > Money() ? QStringLiteral("S") : QStringLiteral("H"), office.fadnr,
                                  bzfadnr, kindname, 0, office.name))
                continue;
            xfilexml &x = *m_out;
            x.write(QStringLiteral("  <SPLIT>"));
            x.nnodedepth = 2;
            x.writeelement(QStringLiteral("ACC2TYPE"), QStringLiteral("S"), true);
            x.writeelement(QStringLiteral("ACC2"), jakst, true);
            x.writeelement(QStringLiteral("ACC3TYPE"), QStringLiteral("KST"), true);
            x.writeelement(QStringLiteral("ACC3"), setfield(cstandardkst), true);
            x.writeelement(QStringLiteral("PLUSMINUS"), QStringLiteral("+"), true);
            x.writeelement(QStringLiteral("AMOUNTFC"), amounttext(total), true);
            x.writeelement(QStringLiteral("AMOUNTNETFC"), amounttext(total), true);
            // The head's code already takes a reversal into account, so its opposite is right for
            // the split without looking at lstorno again.
            x.writeelement(QStringLiteral("DCCODE"), swapside(m_headcode), true);
            x.writeelement(QStringLiteral("DESC1"),
                           setfield(splittext(1, office.fadnr, bzfadnr, kindname, QString(), 4)), true);
            x.writeelement(QStringLiteral("DESC2"),
                           setfield(splittext(2, office.fadnr, bzfadnr, kindname, QString(), 4)), true);
            x.nnodedepth = 0;
            x.write(QStringLiteral("  </SPLIT>"));
            writebuchungfoot();
        }
    }
    return true;
}

} // namespace kita
