/*
 * Writes fee bookings as an XML data set of nested nodes. Init reads the accounts and the text
 * pattern; runexport then writes the head, the debtor accounts and the bookings. writebeleg splits
 * a voucher by payer and youth office, and writebuchung turns each amount other than zero into one
 * node. Output goes through writeline, which takes its indent from the callers' ninset and sets
 * m_failed when a write fails. Nodes therefore have to be closed as often as they were opened, and
 * m_failed tells runexport of a failure deep in the calls.
 */
#include "exports/getecoexport.h"

#include "app/settings.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/params.h"

#include <QRegularExpression>

namespace kita {

namespace {

// ---- GETECO contura: the exporter's own entries, kept in section "Beitrag" of the group ini.
struct GetecoSettingDefs
{
    SettingDef buchungstextformat, unterkonto;
};

// Built on the first call, so the table is complete for whoever asks first, whatever the order in
// which static objects are initialised.
const GetecoSettingDefs &getecoSettingDefs()
{
    // clang-format off
    static const GetecoSettingDefs d{
        .buchungstextformat = setting(QStringLiteral("txtGETECOBuchungstextformat"), SettingStore::Fee, QStringLiteral("Beitrag"),
                QStringLiteral("Buchungstextformat"), QStringLiteral("Buchungstext"), SettingType::Text, QStringLiteral("[KN] [BZR]")),
        .unterkonto = setting(QStringLiteral("txtGETECOUnterkonto"), SettingStore::Fee, QStringLiteral("Beitrag"),
                QStringLiteral("Unterkonto"), QStringLiteral("Unterkonten Soll;Haben"), SettingType::Text, QStringLiteral("0;0")),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef GetecoSettingDefs::*kRows[] = {&GetecoSettingDefs::buchungstextformat,
                                                    &GetecoSettingDefs::unterkonto};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of GetecoSettingDefs once");

// Only the initialiser's effect counts: it hands the table over during static initialisation,
// without a call from elsewhere. The variable itself is not read, hence maybe_unused.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("GetecoSettingDefs"), [] { return settingRows(getecoSettingDefs(), kRows); });

QString field(const Value &v)
{
    return v.toString().trimmed();
}

// An invalid date gives an empty text, which writeentry drops unless the entry is a must.
QString longDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

QString bobegeteco::youthofficebelegnr(qint64 belegnr)
{
    // The youth office's booking of a voucher carries the voucher's number with a mark of
    // its own, so that the accounting system keeps it apart from the payer's. The system
    // takes eight characters: from seven digits on the mark is "J" alone; a number of eight
    // digits leaves room for no mark and is refused by the booking.
    const QString digits = QString::number(belegnr);
    // 123456 gives JA123456, exactly eight characters. 1234567 would give nine and becomes
    // J1234567. 12345678 fits neither way and comes back as JA12345678, whose length makes
    // writebuchung stop the export.
    const QString full = QStringLiteral("JA") + digits;
    if (full.size() <= kBelegNrLength)
        return full;
    const QString shortMark = u'J' + digits;
    return shortMark.size() <= kBelegNrLength ? shortMark : full;
}

bobegeteco::bobegeteco()
{
    // With this set, [BN] in the booking text is taken from the voucher number handed in and not
    // from nnextbelegnr.
    lcreatebelegnr = true;
    cabrperiodeconnchar = QStringLiteral("-");
    lvalidatebankverbindung = false;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
}

// The base class goes first, since the lines below read cinisect and oini. The values set here are
// what validateexportpar checks and the write methods use.
bool bobegeteco::Init()
{
    bobeitragsexport::Init();
    const GetecoSettingDefs &x = getecoSettingDefs();
    const FeeSectionStores group(appContext().ini(IniScope::Group), cinisect);
    cbutextformat = feeText(x.buchungstextformat, group, x.buchungstextformat.def.toString());
    // Two sub-accounts in one text, debit before and credit after the semicolon; the default 0;0
    // gives 0 for both. Debtor records use the second part, bookings use both.
    cukonto = feeText(x.unterkonto, group, x.unterkonto.def.toString()).remove(u'_');
    if (!ldebitornrjekind && oini)
        lkindnamealsdebitorbezeichnung =
            feeSwitch(exportSettingDefs().kindalsdebitor, FeeSectionStores(*oini, cinisect), true);
    // The first client parameter serves twice, as the ledger written to each record and as the
    // standard cost centre. The third is the direct-debit account; left empty, it switches the
    // offset bookings off in writepayer.
    cbuchhaltungsstamm = extmanparItem(1);
    cstandardkst = cbuchhaltungsstamm;
    clskonto = extmanparItem(3);
    afterinit();
    return true;
}

// Gathers all complaints instead of stopping at the first, so the user can settle them in one go.
// An empty result means there is nothing to object to.
QString bobegeteco::validateexportpar()
{
    QStringList missing;
    if (clientField(QStringLiteral("extmanid")).isEmpty())
        missing << QStringLiteral("Es ist keine Teilnehmernummer eingetragen.");
    if (extmanparItem(1).isEmpty())
        missing << QStringLiteral("Es ist kein Buchhaltungsstamm hinterlegt.");
    // The direct-debit offsets debit the client's direct-debit account, which the accounting
    // system keeps as six digits: another value would book them on an account it does not know.
    missing << einstellungskonto(clskonto, kLastschriftkontoDigits, QStringLiteral("FKONTONR"),
                                 schnittstellenparameter(3, QStringLiteral("Lastschriftkonto")));
    // An account without a complaint may leave an empty text in the list, which would show up as a
    // stray line break in the joined message.
    missing.removeAll(QString());
    return missing.join(u'\r');
}

QString bobegeteco::getfilename()
{
    return getexportpath() + QStringLiteral("buchungen-kita-") + QString::number(getnextfilenr()) +
           QStringLiteral(".xml");
}

QString bobegeteco::setfield(const QString &field, int maxlen)
{
    // The cut comes before the escaping, so it cannot split a character reference, and maxlen
    // counts the characters of the text and not those of its escaped form. The second trim serves
    // values without a limit.
    QString v = field;
    if (maxlen > 0)
        v = v.left(maxlen).trimmed();
    return fsXMLANSI(Value(v.trimmed()));
}

// The failure is kept in m_failed as well as returned, because runexport does not look at the
// result of writebuchungen and learns of a failed write through the flag.
bool bobegeteco::writeline(const QString &text, int indent)
{
    if (!writeExportLine(*this, QString(indent, u' ') + text)) {
        m_failed = true;
        return false;
    }
    return true;
}

// Moves the inset on by two for the node's content; a matching closedatanode has to take it back.
// With the head's inset of 2, Konten opens at 2, a FIKtoStamm in it at 4, and that node's entries
// stand at 6.
bool bobegeteco::opendatanode(const QString &name, const QString &id)
{
    if (!writeline(QStringLiteral("<DataNode>"), ninset))
        return false;
    ninset += 2;
    return writeline(QStringLiteral("<Name>") + name + QStringLiteral("</Name>"), ninset) &&
           (id.isEmpty() || writeline(QStringLiteral("<ID>") + id + QStringLiteral("</ID>"), ninset));
}

bool bobegeteco::closedatanode()
{
    // Taken back first, so that the closing tag lines up with its opening one.
    ninset -= 2;
    return writeline(QStringLiteral("</DataNode>"), ninset);
}

// An empty optional entry is left out and counts as success, so a chain of calls goes on. With
// lmust the entry is written even with an empty DataValue.
bool bobegeteco::writeentry(const QString &name, const QString &value, int maxlen, bool lmust)
{
    const QString v = setfield(value, maxlen);
    if (v.isEmpty() && !lmust)
        return true;
    return writeline(QStringLiteral("<DataNodeEntry>"), ninset) &&
           writeline(QStringLiteral("<Name>") + name + QStringLiteral("</Name>"), ninset + 2) &&
           writeline(QStringLiteral("<DataValue>") + v + QStringLiteral("</DataValue>"), ninset + 2) &&
           writeline(QStringLiteral("</DataNodeEntry>"), ninset);
}

bool bobegeteco::writehead()
{
    // The date format declared here is the one longDate writes; the two have to be changed
    // together.
    static const char *const lines[] = {"<Name>VelnarDIVA</Name>",      "<URL>VelnarDIVA</URL>",
                                        "<Version>1.0</Version>",       "<Comment></Comment>",
                                        "<Format>DD.MM.YYYY</Format>",  "<DecimalSymbol>,</DecimalSymbol>",
                                        "<DigitSymbol>.</DigitSymbol>", "<NullString>Null</NullString>"};
    if (!writeline(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"), 0) ||
        !writeline(QStringLiteral("<DataSet>"), 0))
        return false;
    for (const char *l : lines)
        if (!writeline(QString::fromLatin1(l), 2))
            return false;
    // Set anew with each head, so a run that broke off inside a node does not shift the next one.
    ninset = 2;
    return true;
}

bool bobegeteco::writefoot()
{
    return writeline(QStringLiteral("</DataSet>"), 0);
}

bool bobegeteco::writedebitoren()
{
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> rows;
    const bool read = s && readdebitorrows(rows);
    // The rows have been copied into the vector by now, so the cursor can go, and it goes whether
    // or not the reading succeeded.
    if (s)
        cursor::drop(s->connection(), QStringLiteral("curDE"));
    // Without rows the Konten node is left out altogether, and the bookings follow directly after
    // the head.
    if (!read || rows.empty())
        return true;
    const QDate d = dbuchungsdatum;
    // The account is valid from the first of the booking month: a booking date of 17.03.2024 gives
    // 01.03.2024.
    const QString from = d.isValid() ? longDate(QDate(d.year(), d.month(), 1)) : QString();
    const QString uk2 = cukonto.isEmpty() ? QString() : GetParam(cukonto, 2, QStringLiteral(";"));
    if (!opendatanode(QStringLiteral("Konten")))
        return false;
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        const bool ext = r[DebCol::bzext].toBool();
        if (!isdebitortoexport(fadnr, ext))
            continue;
        // An external payer goes by the payer's own name; for the others the switch read in Init
        // decides between the child's and the payer's.
        const QString name =
            (ext || !lkindnamealsdebitorbezeichnung ? r[DebCol::bzname] : r[DebCol::kindname])
                .toString()
                .trimmed();
        // The chain fixes the order in the file and stops at the first failed write. FIKtoSachPos
        // and STAdressen both lie inside FIKtoStamm, so the two closing calls at the end are for
        // STAdressen and the record itself. MATCHCODE is cut twice because capitals can be longer:
        // from Großmann come Großma, GROSSMA and finally GROSSM.
        const bool ok = opendatanode(QStringLiteral("FIKtoStamm"), QStringLiteral("1185")) &&
                        writeentry(QStringLiteral("TEILNNR"), cbuchhaltungsmandant, 6) &&
                        writeentry(QStringLiteral("BUCHHNR"), cbuchhaltungsstamm) &&
                        writeentry(QStringLiteral("FKONTONR"), QString::number(fadnr), 0, true) &&
                        writeentry(QStringLiteral("UKONTONR"), uk2) &&
                        writeentry(QStringLiteral("KONTOART"), QStringLiteral("1"), 0, true) &&
                        writeentry(QStringLiteral("MATCHCODE"), name.left(6).toUpper(), 6) &&
                        writeentry(QStringLiteral("BEZEICHNUNG"), name, 60) &&
                        opendatanode(QStringLiteral("FIKtoSachPos"), QStringLiteral("1192")) &&
                        writeentry(QStringLiteral("DATUMVON"), from, 0, true) &&
                        writeentry(QStringLiteral("DEBZAHLKENNZ"), QStringLiteral("9"), 0, true) &&
                        closedatanode() && opendatanode(QStringLiteral("STAdressen"), QStringLiteral("21")) &&
                        writeentry(QStringLiteral("NAME1"), name, 40) &&
                        writeentry(QStringLiteral("PLZ"), r[DebCol::bzplz].toString(), 10) &&
                        writeentry(QStringLiteral("ORT"), r[DebCol::bzwohnort].toString(), 40) &&
                        writeentry(QStringLiteral("STRASSE"), r[DebCol::bzstrasse].toString(), 40) &&
                        closedatanode() && closedatanode();
        if (!ok)
            return false;
        ++ndebitorencount;
    }
    return closedatanode();
}

// Leaves two nodes open, Erfassungen and the FIFErfAbstKreis within it, so that the bookings land
// inside; writebuchungenfoot closes both.
bool bobegeteco::writebuchungenhead()
{
    const QDate d = dbuchungsdatum;
    return opendatanode(QStringLiteral("Erfassungen")) &&
           opendatanode(QStringLiteral("FIFErfAbstKreis"), QStringLiteral("1261")) &&
           writeentry(QStringLiteral("TEILNNR"), cbuchhaltungsmandant, 6) &&
           writeentry(QStringLiteral("WIRTSCHAFTSJAHR"),
                      d.isValid() ? QString::number(d.year()) : QString()) &&
           writeentry(QStringLiteral("WIRTSCHAFTSMONAT"),
                      d.isValid() ? QString::number(d.month()) : QString()) &&
           writeentry(QStringLiteral("BEZEICHNUNG"), QStringLiteral("VelnarDIVA"));
}

bool bobegeteco::writebuchungenfoot()
{
    return closedatanode() && closedatanode();
}

// The debtors are checked before openexport, so a refusal there ends the run with no export open.
// Once it is open, closeexport runs even after a failed write. A run without a single booking
// counts as failed too, although its file was written to the end.
bool bobegeteco::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_failed = false;
    nexportcount = ndebitorencount = 0;
    cdebfilename.clear();
    prepareexport();
    if (!validatedebitoren())
        return false;
    if (!openexport())
        return false;
    bool ok = writehead() && writedebitoren() && writebuchungenhead();
    if (ok) {
        writebuchungen();
        ok = !m_failed && !lbelegnrfailed && writebuchungenfoot() && writefoot();
    }
    const bool closed = closeexport();
    return ok && closed && !m_failed && nexportcount > 0;
}

bool bobegeteco::writepayer(Payer slot, qint64 fadnr)
{
    // A payer whose total is zero or below gets no bookings at all, and that is no failure.
    if (amount(nsumabsidx, slot) <= Money())
        return true;
    const auto f = [&](PayerCol c) { return field(odsbp(slot, c)); };
    const QString kindname = field(odsbp[BabCol::kindname]);
    const QString belegnr = QString::number(odsbp[BabCol::extbelegnr].toInt());
    const bool lext = odsbp(slot, PayerCol::Ext).toBool();
    for (int pos = 1; pos <= nposcount; ++pos)
        if (!writebuchung(pos, slot, QStringLiteral("G"), fadnr, kindname, f(PayerCol::Name), belegnr, lext,
                          f(PayerCol::Praefix)))
            return false;
    // The offset needs three things: a direct-debit account, payment kind L and a total marked S.
    // It books the total once, so a payer with two positions other than zero gets three bookings.
    if (!clskonto.isEmpty() && f(PayerCol::ZahlArt).toUpper() == u"L" && mark(nsumidx, slot) == u"S")
        return writebuchung(nsumidx, slot, QStringLiteral("A"), fadnr, kindname, f(PayerCol::Name), belegnr,
                            lext, f(PayerCol::Praefix));
    return true;
}

bool bobegeteco::writebeleg()
{
    const qint64 bzfadnr = odsbp[BabCol::bzfadnr].toInt();
    // With lallaufbz the other payers' bookings go to the account number of the first payer; their
    // names and amounts stay their own.
    const auto own = [&](Payer p) { return lallaufbz ? bzfadnr : odsbp(p, PayerCol::FadNr).toInt(); };
    if (!writepayer(Payer::Bz, bzfadnr) || !writepayer(Payer::Abz, own(Payer::Abz)) ||
        !writepayer(Payer::Wbz, own(Payer::Wbz)))
        return false;
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // The order of the tests matters: setjugendamt is given the voucher's office last, and only
    // after it has succeeded are the account number, name and prefix read from ja.
    if (!ja || !ja->ljaausgeben || !ja->setjugendamt(odsbp[BabCol::janr].toInt()))
        return true;
    const qint64 fadnr = ljaaufbz ? bzfadnr : ja->getfadnr();
    if (fadnr <= 0)
        return true;
    const QString belegnr = youthofficebelegnr(odsbp[BabCol::extbelegnr].toInt());
    // Marked as external and without a direct-debit offset, unlike the bookings of the payers.
    for (int pos = 1; pos <= nposcount; ++pos)
        if (!writebuchung(pos, Payer::Ja, QStringLiteral("G"), fadnr, field(odsbp[BabCol::kindname]),
                          ja->getname().trimmed(), belegnr, true, ja->getprefix()))
            return false;
    return true;
}

// Fills the placeholders in two steps, first this exporter's own, then the rest in
// transformstandardbuinfo. For 17.03.2024 the [BZR] in the default pattern becomes
// 01.03.24-31.03.24 here, while [KN] is not in the table and is left to the second step.
QString bobegeteco::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                    const QString &kindname, const QString &betbez, const QString &belegnr,
                                    Payer slot, int pos, const QString &kst)
{
    const QDate d = dbuchungsdatum;
    // Each value is worked out only when its placeholder occurs. The functions hold references to
    // the arguments and locals, so the table must not outlive this call.
    const QHash<QString, std::function<QString()>> values{
        {QStringLiteral("[BN]"),
         [&] {
             // Only the digits count, so the youth office's JA123456 gives 123456, padded to
             // 00123456 when nbelegnrstellen is 8. The copy is needed because remove changes the
             // string it is called on.
             const qint64 n =
                 lcreatebelegnr
                     ? QString(belegnr).remove(QRegularExpression(QStringLiteral("\\D"))).toLongLong()
                     : nnextbelegnr;
             return nbelegnrstellen > 0 ? QString::number(n).rightJustified(nbelegnrstellen, u'0')
                                        : QString::number(n);
         }},
        {QStringLiteral("[JAP]"), [&] { return cprefix; }},
        {QStringLiteral("[BZI]"),
         [&] {
             return QString::number(slot == Payer::Bz    ? 1
                                    : slot == Payer::Abz ? 2
                                    : slot == Payer::Wbz ? 3
                                                         : 4);
         }},
        {QStringLiteral("[BUI]"), [&] { return QString::number(pos); }},
        {QStringLiteral("[BKST]"), [&] { return kst; }},
        {QStringLiteral("[BZR]"),
         [&] {
             if (!d.isValid())
                 return QString();
             const QDate first(d.year(), d.month(), 1);
             // The day before the next month's first is the month's last, leap years included:
             // February 2024 ends with 29.02.24.
             return first.toString(QStringLiteral("dd.MM.yy")) + u'-' +
                    first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yy"));
         }},
    };
    const QString own = expandPattern(pattern, [&values](const QString &key, QString &out) {
        const auto it = values.constFind(key);
        if (it == values.cend())
            return false;
        out = it.value()();
        return true;
    });
    return transformstandardbuinfo(own, fadnr, bzname, kindname, betbez);
}

// Writes one booking. With type G, row is a fee position, and the debtor is debited against the
// position's account; any other type is the offset, with the direct-debit account debited against
// the debtor. An amount of zero is skipped as a success, before the voucher number is checked.
bool bobegeteco::writebuchung(int row, Payer slot, const QString &butyp, qint64 fadnr,
                              const QString &kindname, const QString &bzname, const QString &belegnr,
                              bool lext, const QString &bzprefix)
{
    const Money a = amount(row, slot);
    if (a == Money())
        return true;
    const bool fee = butyp == u"G";
    // The text holds account and cost centre around a slash: 4110/200 with debtor 10025 debits
    // 10025, credits 4110 and names cost centre 200. An offset has no cost centre.
    const QString kst = fee ? getposkst(row) : QString();
    const QString account = GetParam(kst, 1, QStringLiteral("/"));
    const QString kostenstelle = fee ? GetParam(kst, 2, QStringLiteral("/")) : QString();
    const QString debtor = QString::number(fadnr);
    const QString soll = fee ? debtor : clskonto, haben = fee ? account : debtor;
    // Comes before the text is built, since [JAP] reads cprefix there.
    setprefix(slot, lext, bzprefix);
    const QString text =
        transformbuinfo(cbutextformat, fadnr, bzname, kindname, fee ? getpostext(row) : QString(), belegnr,
                        slot, fee ? row : 0, kostenstelle);
    // The accounting system takes eight characters of a voucher number; a longer one cut
    // would book two vouchers under one number.
    if (belegnr.size() > kBelegNrLength) {
        // Refused before the node is opened, so no half-written booking is left behind. m_failed
        // carries the refusal to runexport.
        MsgErr(QStringLiteral("Die Belegnummer ") + belegnr + QStringLiteral(" ist länger als ") +
               QString::number(kBelegNrLength) + QStringLiteral(" Zeichen.") + u'\r' +
               QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        m_failed = true;
        return false;
    }
    const QString uk1 = cukonto.isEmpty() ? QString() : GetParam(cukonto, 1, QStringLiteral(";"));
    const QString uk2 = cukonto.isEmpty() ? QString() : GetParam(cukonto, 2, QStringLiteral(";"));
    // Debit and credit account keep their places for an amount marked H; the minus in front turns
    // the booking round.
    const QString sign = mark(row, slot) == u"H" ? QStringLiteral("-") : QString();
    const bool ok =
        opendatanode(QStringLiteral("FIFErfBuch"), QStringLiteral("1263")) &&
        writeentry(QStringLiteral("ERFABUCHHNR"), cbuchhaltungsstamm) &&
        writeentry(QStringLiteral("FKONTONR"), soll) && writeentry(QStringLiteral("UKONTONR"), uk1) &&
        writeentry(QStringLiteral("FIBUBELEGNR"), belegnr, 8) &&
        writeentry(QStringLiteral("BELEGDATUM"), longDate(dbuchungsdatum), 0, true) &&
        writeentry(QStringLiteral("FGKONTONR"), haben) && writeentry(QStringLiteral("GUKONTONR"), uk2) &&
        writeentry(QStringLiteral("KSTKTR"), kostenstelle) &&
        writeentry(QStringLiteral("ERFAWAEHRUNG"), QStringLiteral("1"), 0, true) &&
        writeentry(QStringLiteral("ERFABETRAG"), sign + YToC(Value(a), true), 0, true) &&
        writeentry(QStringLiteral("BUCHUNGSTEXT"), text, 100) && closedatanode();
    if (!ok)
        return false;
    // Counted only once the whole node is written; runexport needs at least one for a successful
    // run.
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

} // namespace kita
