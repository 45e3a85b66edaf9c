/*
 * Builds "|"-separated fee bookings in memory and writes them to a file only when the whole run
 * has succeeded. runexport() leads: it fills in missing payer numbers if configured, draws the
 * file number, adds the header and then the bookings voucher by voucher, followed by youth-office
 * sums where those are wanted. Both kinds of booking meet in writebuchung(), which lays out the
 * fields. field() gathers characters the file cannot take in m_refused. A refused character, a run
 * without bookings or a file error ends the run as failed and puts the file number back.
 */
#include "exports/korvaexport.h"

#include "app/optiondefs.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/exportunit.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "io/cal.h"
#include "kitayear/kitajahr.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QSet>

namespace kita {

namespace {

// Sizes the list in writebuchung(). Fields that are not set stay empty but keep their separators,
// so the later ones stay in place.
constexpr int kFields = 83;

// Reads the option at the moment of the call, whereas the switches from the fee section are copied
// into members by Init().
bool flag(const OptionName &name)
{
    return istrue(name.value());
}

} // namespace

bobekorva::bobekorva()
{
    // The facility number is the client's second interface parameter.
    nkstindex = 2;
    lautofadnr = false;
    lcreatebelegnr = false;
    cfadbez = QStringLiteral("FAD-Nr");
}

// Needs oini, from which the section's settings are read after those of the base class.
bool bobekorva::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const ExportSettingDefs &x = exportSettingDefs();
    // The member's present value is passed as the fallback, so it survives when there is no entry.
    cintegrationsart = feeText(optionDefs().integrationsart, fee, cintegrationsart);
    cbutextformat = feeText(x.buchungstextformat, fee, cbutextformat);
    cbutext2format = feeText(x.buchungstext2format, fee, cbutext2format);
    // Empty has a meaning here: writebuchung() then uses cbutextformat for kinds beginning with E
    // as well.
    cbutextformatessen = feeText(x.buchungstextformatessen, fee, QString());
    ckassenzeichen = feeText(x.kassenzeichen, fee, QString());
    // One switch governs both, so bank data is checked exactly when it is exported.
    lvalidatebankverbindung = lexportbankverbindung = feeSwitch(optionDefs().bankverbindung, fee, false);
    ljafadaufbzfad = feeSwitch(x.jafadaufbz, fee, false);
    lveranlagungkitajahr = feeSwitch(x.veranlagungkitajahr, fee, true);
    lveranlagungnachfaelligkeit = feeSwitch(x.veranlagungnachfaelligkeit, fee, false);
    // The width validateexportpar() measures accounts against. An entry of 0 or less becomes 4;
    // otherwise every non-empty account would be refused.
    nsachkontenlaenge = int(feeNumber(x.sachkontenlaenge, fee, 4));
    if (nsachkontenlaenge <= 0)
        nsachkontenlaenge = 4;
    lsetfadofbz = feeSwitch(x.setfadofbz, fee, false);
    // Object numbers are validated exactly when the records carry them.
    lexportmitobjekt = flag(opt::exportmitobjekt);
    lvalidateobjektnr = lexportmitobjekt;
    lmanberparams = feeSwitch(x.korvaeinrichtungsnummerjebereich, fee, false);
    // Loaded only under the switch that also lets geteinrichtungsnummer() look up an area's entry.
    if (lmanberparams)
        initmanberparams();
    afterinit();
    return true;
}

// Collects the objections instead of stopping at the first and returns them separated by carriage
// returns; an empty result means there are none.
QString bobekorva::validateexportpar()
{
    QStringList out;
    bool ok = false;
    // A text that is not a number clears ok; 0 is refused too, since the number is written into
    // every booking.
    const qint64 n = cbuchhaltungsmandant.toLongLong(&ok);
    if (!ok || n == 0)
        out << QStringLiteral("Es ist keine Kundennummer eingetragen.");
    // The kind of assessment is written as the account text stands ("$$" becomes the two
    // digits of the facility number): a longer one would have to be cut and would assess
    // another kind.
    // whose: empty, or " der Beitragsart '…'" for a fee type's account.
    const auto refusal = [this](const QString &kind, const QString &whose) {
        return QStringLiteral(
                   "Das Konto '%1'%2 passt nicht in das Feld 'Festsetzungsart': es nimmt höchstens "
                   "%3 Zeichen.")
            .arg(kind, whose)
            .arg(nsachkontenlaenge);
    };
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (ba)
        for (qint64 bartnr : gebuchtebarten()) {
            // Measured with "$$" still in place, which counts as the two digits it stands for:
            // with a width of 4, "11$$" passes and "110$$" is refused.
            const QString kind = ba->getbartkst(bartnr).trimmed();
            if (kind.size() > nsachkontenlaenge)
                out << refusal(kind, QStringLiteral(" der Beitragsart '") + ba->getbartbez(bartnr).trimmed() +
                                         u'\'');
        }
    // The youth offices' sum records: the client's first parameter or the youth office's account.
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen) {
        // The client's parameter goes first and the youth office's account is used only when it is
        // empty, the same order as in getfestsetzungsart(). The message names the setting the text
        // came from.
        const QString own = extmanparItem(1);
        const QString kind = own.isEmpty() ? jakontotext() : own;
        if (kind.size() > nsachkontenlaenge)
            out << einstellung(own.isEmpty()
                                   ? jakontoeinstellung()
                                   : schnittstellenparameter(1, QStringLiteral("Kostenstelle Jugendamt"))) +
                       refusal(kind, QString());
    }
    return out.join(u'\r');
}

// Draws a number and stores its successor at once: 41 is used and 42 stored, and 9999 is followed
// by 0. An entry outside 0 to 9999 is first moved to the nearer limit. Without a settings store
// the number is 0.
int bobekorva::getnextfilenr()
{
    nfilenr = 0;
    if (!oini)
        return nfilenr;
    const FeeSectionStores fee(*oini, cinisect);
    nfilenr = int(qBound(qint64(0), feeNumber(optionDefs().dateinummer, fee, 0), qint64(9999)));
    if (ExportUnit *unit = ExportUnit::current())
        unit->drewFileNumber(*oini, cinisect, nfilenr);
    storeSetting(optionDefs().dateinummer, Value(qint64(nfilenr >= 9999 ? 0 : nfilenr + 1)), fee);
    return nfilenr;
}

// Stores the drawn number over its successor, so the next run draws it again. nfilenr must still
// hold the value from getnextfilenr().
void bobekorva::restorefilenr()
{
    // A run that wrote nothing gives its number back.
    if (oini)
        storeSetting(optionDefs().dateinummer, Value(qint64(nfilenr)), FeeSectionStores(*oini, cinisect));
}

QString bobekorva::getfilename()
{
    // The name takes the last three digits: 7 gives "DIDI007" and 1234 gives "DIDI234". The header
    // record carries the full number.
    return getexportpath() + QStringLiteral("DIDI") + QString::number(nfilenr % 1000).rightJustified(3, u'0');
}

QString bobekorva::field(const QString &text)
{
    // m_refused belongs to the whole run: runexport() clears it at the start and tests it once,
    // after the last record.
    return ansiField(text, u'|', &m_refused);
}

// Uses nfilenr, so it has to follow getnextfilenr().
bool bobekorva::writehead()
{
    m_records << QStringList{QStringLiteral("01"), field(cintegrationsart), QString::number(nfilenr)}.join(
        u'|');
    return true;
}

// An area's own number wins if the switch is on and a voucher row is loaded. An empty one gives
// way to cstandardkst, as do the sum records, for which the row has been cleared.
QString bobekorva::geteinrichtungsnummer() const
{
    QString nr;
    if (lmanberparams && !odsbp.isEmpty())
        nr = GetParam(getmanberentry(odsbp[BabCol::mbnr].toInt()), 2, QStringLiteral(";")).trimmed();
    if (nr.isEmpty())
        nr = cstandardkst;
    // Other characters are dropped and the rest is padded to two digits: "K-7" gives "07", a text
    // without digits "00".
    QString digits;
    for (const QChar ch : nr)
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    return digits.rightJustified(2, u'0');
}

int bobekorva::getveranlagungsjahr() const
{
    // The switch chooses between the run's due date and its active date. Without a calculation the
    // date is invalid, and the plain calendar year is then 0.
    const QDate ref = !ocalcbeitrag                 ? QDate()
                      : lveranlagungnachfaelligkeit ? ocalcbeitrag->parameters.dfaelligdate
                                                    : ocalcbeitrag->parameters.daktivdate;
    // Asks for the year in which the kita year begins, which can lie before the calendar year of
    // the reference date.
    if (lveranlagungkitajahr)
        return boextkitajahr().getbeginnjahrimkitajahr(ref);
    return ref.isValid() ? ref.year() : 0;
}

// vbart is either "JA", for the youth offices' sums, or a fee type number as text. Single
// youth-office bookings carry the number of their position and take the second branch.
QString bobekorva::getfestsetzungsart(const QString &vbart) const
{
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kind;
    if (vbart == u"JA") {
        kind = extmanparItem(1);
        if (kind.isEmpty() && ba)
            kind = ba->getbartkst(QStringLiteral("JA"));
    } else if (ba) {
        kind = ba->getbartkst(vbart.toLongLong());
    }
    // validateexportpar() refused a kind longer than the field: none is cut here.
    kind = kind.trimmed();
    // Depends on the current voucher row, so it is done anew for each booking: "11$$" with
    // facility number 7 becomes "1107".
    if (kind.contains(QStringLiteral("$$")))
        kind.replace(QStringLiteral("$$"), geteinrichtungsnummer());
    return kind;
}

QString bobekorva::transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                                   const QString &ckindname, const QString &cbetbez, Payer nbzidx)
{
    // The prefix and the payer index are filled in here, the remaining placeholders by the
    // standard expansion. writebuchung() calls setprefix() beforehand, so cprefix belongs to the
    // payer being booked.
    QString t = cmuster;
    t.replace(QStringLiteral("[JAP]"), cprefix);
    t.replace(QStringLiteral("[BZI]"), QString::number(int(nbzidx)));
    return transformstandardbuinfo(t, nfadnr, cbzname, ckindname, cbetbez);
}

void bobekorva::writebuchung(Payer nbidx, qint64 nfadnr, qint64 nobjektnr, const QString &vbart,
                             Money nbetrag, const QString &csh, const QString &cbetbez,
                             const QString &ckindname, const QString &czahlart, const QString &cbzname,
                             const QString &ciban, const QString &cbic, qint64 nsmnr, bool lext,
                             const QString &cbzprefix)
{
    Q_UNUSED(nsmnr);
    setprefix(nbidx, lext, cbzprefix);
    // Payment type L with bank export switched on makes a debit; debitor also needs both IBAN and
    // BIC. f[56] follows the first, f[10], f[65] and f[66] the second, so half a bank account is
    // never written.
    const bool debit = czahlart.trimmed().toUpper() == u"L" && lexportbankverbindung;
    const bool debitor = debit && !ciban.trimmed().isEmpty() && !cbic.trimmed().isEmpty();
    const QString kind = getfestsetzungsart(vbart);
    if (nbetrag == Money())
        return;
    // Kinds beginning with E or e get their own text if one is configured. The test sees the kind
    // with "$$" already replaced.
    const QString purpose = (kind.startsWith(u'E', Qt::CaseInsensitive) && !cbutextformatessen.isEmpty())
                                ? cbutextformatessen
                                : cbutextformat;
    // Characters are checked on the full expanded text, before the cuts below, so one that lies
    // behind the cut counts as well.
    const auto expand = [&](const QString &pattern) {
        return field(transformbuinfo(pattern, nfadnr, cbzname, ckindname, cbetbez, nbidx));
    };
    const QDate d = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    // Starts with empty fields and is filled by zero-based index: f[6] is the seventh field of the
    // record.
    QStringList f(kFields);
    f[0] = QStringLiteral("10");
    f[1] = d.isValid() ? QString::number(d.year()) : QString();
    f[2] = QString::number(cbuchhaltungsmandant.toLongLong());
    f[6] = QString::number(nfadnr);
    f[10] = debitor ? QStringLiteral("5") : QString();
    f[15] = lexportmitobjekt ? QString::number(nobjektnr) : QString();
    // Cut after the expansion, because only then is the length known; the second trimming removes
    // a blank that the cut may leave at the end.
    f[19] = expand(ckassenzeichen).left(13).trimmed();
    f[20] = QStringLiteral("VA");
    f[21] = QString::number(getveranlagungsjahr());
    f[25] = expand(purpose).left(108).trimmed();
    f[29] = field(kind);
    f[34] = dbelegfaellig.isValid() ? dbelegfaellig.toString(QStringLiteral("ddMMyyyy")) : QString();
    f[35] = QStringLiteral("HS");
    // Claims and credits share this field and differ by the leading minus.
    f[36] = (csh == u"H" ? QStringLiteral("-") : QString()) + nbetrag.toPlainString(2);
    f[40] = expand(cbutext2format).left(30).trimmed();
    f[56] = debit ? QStringLiteral("5") : QString();
    f[65] = debitor ? field(ciban.trimmed()) : QString();
    f[66] = debitor ? field(cbic.trimmed()) : QString();
    m_records << f.join(u'|');
    // Counts records, not vouchers. Zero tells runexport() that there is nothing to write.
    ++m_count;
}

// Books the payers first and then the youth office's single bookings. dbelegfaellig is a member
// that writebuchung() reads, so it must be right before each call.
bool bobekorva::writebeleg()
{
    const auto text = [](const Value &v) { return v.toString().trimmed(); };
    const auto num = [this](BabCol c) { return odsbp[c].toInt(); };
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString kindname = text(odsbp[BabCol::kindname]);

    // The first payer's due date may follow the notice of the agreement; a credit is due
    // with the run.
    dbelegfaellig = due;
    const QDate notice = odsbp[BabCol::bescheidam].toDate();
    if (notice.isValid() && flag(opt::erweiterterbeitragsbescheid) && !flag(opt::beitragfaelligtagfix) &&
        oCal) {
        // A notice of 10 March gives 14 April, one month and four days later, from which the
        // calendar finds the day. The later of that day and the run's due date is taken.
        const QDate d = oCal->getnexttargettag(addMonths(notice, 1).addDays(4), 0);
        dbelegfaellig = due.isValid() && d < due ? due : d;
    }
    // A minus sum above the plus sum makes the first payer's voucher a credit and takes the later
    // date back.
    if (amount(nsumminusidx, Payer::Bz) > amount(nsumplusidx, Payer::Bz))
        dbelegfaellig = due;

    for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        const auto col = [&](PayerCol c) { return odsbp(p, c); };
        // With lallaufbz the other payers are booked on the first payer's numbers; amounts, name
        // and bank data remain their own.
        const Payer numbers = lallaufbz && p != Payer::Bz ? Payer::Bz : p;
        const qint64 fadnr = odsbp(numbers, PayerCol::FadNr).toInt();
        const qint64 objnr = odsbp(numbers, PayerCol::ObjNr).toInt();
        for (int pos = 1; pos <= nposcount; ++pos)
            if (amount(pos, p) != Money())
                writebuchung(p, fadnr, objnr, QString::number(getposbartnr(pos)), amount(pos, p),
                             mark(pos, p), getpostext(pos), kindname, text(col(PayerCol::ZahlArt)),
                             text(col(PayerCol::Name)), text(col(PayerCol::Iban)), text(col(PayerCol::Bic)),
                             col(PayerCol::SmNr).toInt(), istrue(col(PayerCol::Ext)),
                             text(col(PayerCol::Praefix)));
        // The date derived from the notice ends with the first payer; the following ones get the
        // run's date.
        dbelegfaellig = due;
    }

    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    const qint64 janr = num(BabCol::janr);
    // The sums in writejabuchungen() are written only when ljaeinzelbuchungen is off, so a share
    // is not booked both ways. setjugendamt() stands last because it sets the provider to the
    // voucher's office, which the getters below read.
    if (ja && ocalcbeitrag->ljaausgeben && ljaeinzelbuchungen && janr > 0 && ja->setjugendamt(janr)) {
        qint64 fadnr = 0, objnr = 0;
        // Each of these switches puts the share on the first payer's account. With ljafadaufbzfad
        // only the account moves and the object number stays the office's.
        if (lallaufbz || ljaaufbz || ljafadaufbzfad) {
            fadnr = num(BabCol::bzfadnr);
            objnr = ljafadaufbzfad ? ja->getobjnr() : num(BabCol::bzobjnr);
        } else {
            // Two separate options decide whether account and object number come from the voucher
            // or from the office.
            fadnr = flag(opt::jafadnrjekind) ? num(BabCol::jafadnr) : ja->getfadnr();
            objnr = flag(opt::jaobjnrjekind) ? num(BabCol::jaobjnr) : ja->getobjnr();
        }
        // The empty payment type and bank data keep direct-debit marks off these records.
        if (fadnr > 0)
            for (int pos = 1; pos <= nposcount; ++pos)
                if (amount(pos, Payer::Ja) != Money())
                    writebuchung(Payer::Ja, fadnr, objnr, QString::number(getposbartnr(pos)),
                                 amount(pos, Payer::Ja), mark(pos, Payer::Ja), getpostext(pos), kindname,
                                 QString(), QString(), QString(), QString(), 0, true, ja->getprefix());
    }
    // Raised once per voucher, however many records it gave.
    ++nbuchungencount;
    return true;
}

bool bobekorva::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // Having no provider is not an error: there are simply no sums to write.
    if (!ja)
        return true;
    // The sums belong to no voucher: no row of one may lend them its area or its names.
    odsbp.clear();
    dbelegfaellig = ocalcbeitrag->parameters.dfaelligdate;
    for (int i = 1; i <= ja->njacount(); ++i) {
        ja->setindex(i);
        // Only positive sums are booked, which is why the mark can be fixed to "S". An object
        // number is demanded only if it is exported.
        if (ja->getbetrag() > Money() && ja->getfadnr() > 0 && (ja->getobjnr() > 0 || !lexportmitobjekt))
            writebuchung(Payer::Ja, ja->getfadnr(), ja->getobjnr(), QStringLiteral("JA"), ja->getbetrag(),
                         QStringLiteral("S"), QString(), QString(), QString(), ja->getname(), QString(),
                         QString(), 0, true, ja->getprefix());
    }
    return true;
}

// Copies missing numbers from the payers' addresses into the voucher table and the cursor alike.
// It has to run before writebuchungen(), or the bookings would still carry 0.
void bobekorva::setfadofbz()
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    Connection *ac = tableConnection(QStringLiteral("adressen"));
    Session *s = currentSession();
    if (!c || !ac || !s)
        return;
    for (const Payer payer : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        QSet<QString> done;
        for (const BabRow &r : rows) {
            const qint64 adrnr = r(payer, PayerCol::Nr).toInt();
            // Skips payers without an address, with a number already, or without an amount.
            if (adrnr <= 0 || r(payer, PayerCol::FadNr).toInt() != 0 ||
                r(payer, PayerCol::PosBetrag).toMoney() == Money())
                continue;
            const qint64 belegnr = r[BabCol::belegnr].toInt();
            // Several rows can belong to one voucher, so a pair such as "55/1203" is handled once
            // per payer slot.
            const QString key = QString::number(belegnr) + u'/' + QString::number(adrnr);
            if (done.contains(key))
                continue;
            done.insert(key);
            Params ap{Value(adrnr)};
            const QString af = serverClientFilter(QStringLiteral("adressen"), ap);
            QueryResult a;
            // A failed query or a missing address ends this payer slot; the next slot still gets
            // its turn.
            if (!ac->query(QStringLiteral("SELECT extadrnr, extadrpar FROM ") +
                               tableRef(QStringLiteral("adressen")) + QStringLiteral(" WHERE adrnr = ?") + af,
                           ap, a) ||
                a.isEmpty())
                break;
            const qint64 fadnr = a.value(0, QStringLiteral("extadrnr")).toInt();
            // Without an external number the address assigns nothing; the payers after it in
            // this slot keep theirs as they are.
            if (fadnr <= 0)
                break;
            const qint64 objnr = a.value(0, QStringLiteral("extadrpar")).toString().trimmed().toLongLong();
            // The voucher tables name these columns as the cursor does.
            const QString set = QStringLiteral(" SET ") +
                                babColumnName(*payerColumn(payer, PayerCol::FadNr)) +
                                QStringLiteral(" = ?, ") +
                                babColumnName(*payerColumn(payer, PayerCol::ObjNr)) + QStringLiteral(" = ?");
            // Both values are looked up in the column bgnr; 0 or less means there is no such
            // voucher.
            for (const BabCol keycol : {BabCol::bgnr, BabCol::bvnr}) {
                const qint64 k = r[keycol].toInt();
                if (k <= 0)
                    continue;
                // The values follow the order of the placeholders: account, object number, key.
                // The client filter's text comes after them.
                Params p{Value(fadnr), Value(objnr), Value(k)};
                const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
                c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) + set +
                            QStringLiteral(" WHERE bgnr = ?") + f,
                        p);
            }
            // Keeps the cursor in step with the table for the rest of this run.
            cursorname().setOnVoucher(s->connection(), belegnr,
                                      {{*payerColumn(payer, PayerCol::FadNr), Value(fadnr)},
                                       {*payerColumn(payer, PayerCol::ObjNr), Value(objnr)}});
        }
    }
}

bool bobekorva::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    prepareexport();
    // Cleared because the members would otherwise carry records and refusals over from an earlier
    // run.
    m_records.clear();
    m_refused.clear();
    m_count = 0;
    if (lsetfadofbz)
        setfadofbz();
    // Drawn before the header, which contains it. From here on every way out without a file has to
    // call restorefilenr().
    getnextfilenr();
    writehead();
    writebuchungen();
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen)
        writejabuchungen();
    // Tested before the file is opened, so a refused run leaves no partial file behind.
    if (!m_refused.isEmpty()) {
        restorefilenr();
        MsgErr(QStringLiteral("Die KORVA-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht "
                              "aufnehmen: ") +
               m_refused);
        return false;
    }
    if (m_count == 0) {
        restorefilenr();
        return false;
    }
    if (!openexport()) {
        restorefilenr();
        return false;
    }
    for (const QString &r : std::as_const(m_records))
        write(r);
    // Success is reported only after closing; on failure nexportcount keeps its former value and
    // the number is given back.
    if (!closeexport()) {
        restorefilenr();
        return false;
    }
    nexportcount = m_count;
    return true;
}

} // namespace kita
