// The billing run's sums per pay kind and its checks of the payers: debtor and object
// numbers, postal addresses, bank accounts (with the BIC mended where the stored account
// proves it wrong) and SEPA mandates, the mandates filled in where an agreement names
// none, the main payer given to an agreement without one, and external debtor numbers.

#include "children/childbos.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/postcodes.h"
#include "data/readoutcome.h"
#include "data/translator.h"
#include "data/xibanvalidator.h"
#include "fees/bbeleg.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/strings.h"

namespace kita {

namespace {

// Names go into the HTML protocols: a "<" or "&" in a name must stay text.
QString html(const QString &s)
{
    // Trimming comes first, so the blanks around a padded column value do not reach the protocol
    // text.
    return s.trimmed().toHtmlEscaped();
}

// Child and payer names are escaped here, so callers hand them over as stored. A name escaped
// beforehand would be escaped twice and show its entity text in the protocol.
QString payerTail(const QString &kindname, const QString &bzname)
{
    return QStringLiteral("(Kind: ") + html(kindname) + QStringLiteral("  BZ: ") + html(bzname) + u')';
}

QString addressTail(const QString &kindname, const QString &bzname)
{
    return QStringLiteral("(Kind: ") + html(kindname) + QStringLiteral("  EB: ") + html(bzname) + u')';
}

void append(QString &text, const QString &line)
{
    // An empty line adds nothing, not even a break, so a text stays empty as long as no finding
    // was added. The checks below rely on that: an empty result means nothing to report.
    if (line.isEmpty())
        return;
    if (!text.isEmpty())
        text += QStringLiteral("<br>");
    text += line;
}

// The payer of a payer slot ("B", "A", "W") of the fee cursor.
Payer payerOf(const QString &slot)
{
    // Blanks and case do not matter, so " a" gives Payer::Abz. A slot other than "A" or "W", the
    // empty one included, falls to the main payer.
    const QString s = slot.trimmed().toUpper();
    return s == u"A" ? Payer::Abz : s == u"W" ? Payer::Wbz : Payer::Bz;
}

// A payer's column of the fee cursor by its name, for a statement; the payers named here
// have every column asked for.
QString nameOf(Payer p, PayerCol f)
{
    return babColumnName(*payerColumn(p, f));
}

// The payer's mandate found by oSM goes into the slot's mandate columns of every row of the
// child whose slot holds this payer; the valid flag stays as the voucher has it.
void takeovermandat(Connection *c, const QString &cursorTable, const xsepamandat &oSM, qint64 kindnr,
                    qint64 adrnr, const QString &slot)
{
    // Without the local connection there is no cursor to change, and the mandate is taken over
    // nowhere.
    if (!c)
        return;
    using F = PayerCol;
    const Payer p = payerOf(slot);
    // Column names come from the enums and are joined into the text, while the values are bound in
    // the order of the question marks: the five mandate columns, then the child, then the payer.
    // The payer condition leaves alone those rows of the child whose slot holds somebody else. oSM
    // must still hold the mandate that getmandatofadress has just found, since its members are
    // what is written.
    c->exec(QStringLiteral("UPDATE ") + cursorTable + QStringLiteral(" SET ") + nameOf(p, F::SmNr) +
                QStringLiteral(" = ?, ") + nameOf(p, F::MdRef) + QStringLiteral(" = ?, ") +
                nameOf(p, F::MdSeit) + QStringLiteral(" = ?, ") + nameOf(p, F::MdLs) +
                QStringLiteral(" = ?, ") + nameOf(p, F::MdArt) + QStringLiteral(" = ? WHERE ") +
                babColumnName(BabCol::kindnr) + QStringLiteral(" = ? AND ") + nameOf(p, F::Nr) +
                QStringLiteral(" = ?"),
            {Value(oSM.nsmnr), Value(oSM.creferenz.trimmed()), Value(oSM.dgueltigab),
             Value(oSM.dletztelastschrift), Value(oSM.cart.trimmed()), Value(kindnr), Value(adrnr)});
}

// The columns of a main payer's address that repairbeitragszahler reads.
enum class PayerAddress {
    // The order must match the select list in repairbeitragszahler, because a row is read by
    // position. Two swapped entries would go unnoticed: SelectedRows compares the number of
    // columns, not their names.
    adrnr,
    fname,
    anrede,
    titel,
    name,
    vorname,
    telefon,
    email,
    strasse,
    lkz,
    plz,
    wohnort,
    bankname,
    kontonr,
    blz,
    kontoinh,
    extadrnr,
    // Stands for no column; as the last member it gives the number of columns, here 17, which
    // sizes the select list and is checked against the width of the rows.
    count_
};

} // namespace

void bocalcbbelege::notedeterminationreadfailure(Connection *c, const QList<const char *> &tables)
{
    // The first failure stays. Later ones often follow from it and would hide the table that
    // caused the trouble.
    if (!creadfailure.isEmpty())
        return;
    // The store's own text is for the log; the user reads which of the tables could not be
    // read, found by reading each on its own.
    qCWarning(lcData).noquote() << "Die Beitragsermittlung konnte nicht lesen:"
                                << (c ? c->lastError() : QString());
    // Its data id, and what it holds as the user names it.
    static const QHash<QString, std::pair<QString, QString>> known{
        {QStringLiteral("kind"), {QStringLiteral("ki"), QStringLiteral("die Kinder")}},
        {QStringLiteral("bbeleg"),
         {QStringLiteral("bg"), QStringLiteral("die Beitragsvereinbarungen und -belege")}},
        {QStringLiteral("bpos"), {QStringLiteral("bp"), QStringLiteral("die Beitragspositionen")}},
        {QStringLiteral("gruki"),
         {QStringLiteral("gk"), QStringLiteral("die Gruppenzugehörigkeiten der Kinder")}},
        {QStringLiteral("adressen"),
         {QStringLiteral("ad"), QStringLiteral("die Adressen der Beitragszahler")}},
        {QStringLiteral("smandat"), {QStringLiteral("sm"), QStringLiteral("die SEPA-Mandate")}}};
    // The reads that look are not told: the caller tells what the run could not read, once.
    ReadFailuresToldByCaller told;
    // The order of the caller's list decides which table is named when several cannot be read, as
    // the loop ends at the first that fails.
    for (const char *t : tables) {
        const QString name = QString::fromLatin1(t);
        const auto it = known.constFind(name);
        // A table without an entry above has no data id to read it by and no wording for the user,
        // so it is passed over.
        if (it == known.constEnd())
            continue;
        QueryResult none;
        // The condition 1 = 0 matches no row, so the probe costs little and its one interesting
        // outcome is Failed. Any other outcome means the table can be read and the next one is
        // tried.
        if (readDataRows(it->first, QStringLiteral("%d\\") + name + QStringLiteral(" t"), QStringLiteral("1"),
                         QStringLiteral("1 = 0"), {}, QString(), none) != ReadOutcome::Failed)
            continue;
        creadfailure =
            QStringLiteral("%1 (Tabelle %2) konnten nicht gelesen werden").arg(it->second, name.toUpper());
        // The wording starts with a lower-case article, but here it opens the sentence: "die
        // Kinder" becomes "Die Kinder (Tabelle KIND) konnten nicht gelesen werden".
        creadfailure[0] = creadfailure[0].toUpper();
        return;
    }
    // Reached when no probe failed, for instance because the store answers again by now. The text
    // must not stay empty, since an empty creadfailure means that everything needed was read.
    creadfailure = QStringLiteral("Die Beitragsdaten konnten nicht gelesen werden");
}

void bocalcbbelege::addtozahlungsart(Money share, const QString &zahlart, qint64 adrnr)
{
    // A payer with nothing to pay or to receive counts neither as a payer nor under a pay kind.
    if (share.isZero())
        return;
    // The set holds an address once however many vouchers name it. Without an address number
    // nothing tells two payers apart, so such a payer counts anew with each call.
    if (adrnr > 0)
        totals.payers.insert(adrnr);
    else
        ++totals.payerswithoutaddress;
    // The sign picks between the claim and the credit counter of the pay kind. A share of -20,00
    // with kind "L" raises nzahlartgs by one and adds -20,00 to nbetzahlartgs, so credit sums stay
    // negative.
    const bool claim = share > Money();
    const QString kind = zahlart.trimmed().toUpper();
    int *count;
    Money *sum;
    if (kind == u"L") {
        count = claim ? &totals.nzahlartls : &totals.nzahlartgs;
        sum = claim ? &totals.nbetzahlartls : &totals.nbetzahlartgs;
    } else if (kind == u"Ü") {
        count = claim ? &totals.nzahlartuew : &totals.nzahlartuewgs;
        sum = claim ? &totals.nbetzahlartuew : &totals.nbetzahlartuewgs;
    } else if (kind == u"B") {
        count = claim ? &totals.nzahlartbar : &totals.nzahlartbargs;
        sum = claim ? &totals.nbetzahlartbar : &totals.nbetzahlartbargs;
    } else if (kind == u"E") {
        count = claim ? &totals.nzahlartexp : &totals.nzahlartexpgs;
        sum = claim ? &totals.nbetzahlartexp : &totals.nbetzahlartexpgs;
    } else {
        // Takes in an empty pay kind as well as an unknown one, so that no share is lost from the
        // sums.
        count = claim ? &totals.nzahlartsonst : &totals.nzahlartsonstgs;
        sum = claim ? &totals.nbetzahlartsonst : &totals.nbetzahlartsonstgs;
    }
    // Both pointers were set together in one branch above, so count and sum belong to the same pay
    // kind and sign. A new pay kind must set both.
    ++*count;
    *sum += share;
}

QString bocalcbbelege::validatefadnr(bobeitragsexport *exporter, qint64 fadnr, qint64 objnr, bool extern_,
                                     const QString &kindname, const QString &bzname)
{
    // The numbers are judged by the exporter's settings; without an exporter there is nothing to
    // hold them against.
    if (!exporter)
        return QString();
    QString out;
    const QString tail = payerTail(kindname, bzname);
    // Without automatic numbers a debtor number must be there, and an object number too if the
    // exporter asks for it; both findings can appear together. With automatic numbers a missing
    // one is accepted, and a number above 0 is held against the range unless the payer is
    // external. A maximum of 0 means no upper limit: with a minimum of 10000 and a maximum of 0,
    // 9999 is reported and 70000 passes.
    if (!exporter->lautofadnr) {
        if (fadnr == 0)
            append(out, exporter->cfadbez + QStringLiteral(" fehlt bei Beitragssatz ") + tail);
        if (exporter->lvalidateobjektnr && objnr == 0)
            append(out, QStringLiteral("Objektnummer fehlt bei Beitragssatz ") + tail);
    } else if (fadnr > 0 && !extern_ && exporter->lvalidatefadnrbereich &&
               (fadnr < exporter->nminfadnr || (exporter->nmaxfadnr > 0 && fadnr > exporter->nmaxfadnr))) {
        append(out, exporter->cfadbez + QStringLiteral(" außerhalb des festgelegten Bereiches ") + tail);
    }
    return out;
}

QString bocalcbbelege::validateanschrift(bobeitragsexport *exporter, const QString &strasse,
                                         const QString &lkz, const QString &plz, const QString &ort,
                                         const QString &kindname, const QString &bzname)
{
    // An empty result here means that the exporter does not want addresses checked, not that the
    // address is complete.
    if (!exporter || !exporter->lvalidatebzanschrift)
        return QString();
    QString out;
    const QString tail = addressTail(kindname, bzname);
    if (strasse.trimmed().isEmpty() || plz.trimmed().isEmpty() || ort.trimmed().isEmpty())
        out = QStringLiteral("Anschrift des Beitragszahlers ist nicht vollständig ") + tail;
    // A missing street does not stop this check, as it needs just the postcode and the town. An
    // address can therefore be reported as incomplete and carry the postcode finding below it.
    if (exporter->lvalidatebzplzort && !plz.trimmed().isEmpty() && !ort.trimmed().isEmpty()) {
        const QString wrong = validateGermanPLZOrt(lkz.trimmed(), plz.trimmed(), ort.trimmed());
        // The child and payer are named once: if the address was already reported as incomplete,
        // the finding is added without a second heading.
        if (!wrong.isEmpty())
            out = out.isEmpty() ? QStringLiteral("Anschrift des Beitragszahlers ist nicht korrekt ") + tail +
                                      QStringLiteral("<br>") + wrong
                                : out + QStringLiteral("<br>") + wrong;
    }
    return out;
}

QString bocalcbbelege::validatesepabankverbindung(const QString &bicIn, const QString &ibanIn,
                                                  const QString &kindname, const QString &bzname,
                                                  const QString &blzIn, const QString &kontonrIn,
                                                  qint64 adrnr)
{
    const QString bic = bicIn.trimmed(), iban = ibanIn.trimmed(), blz = blzIn.trimmed(),
                  kontonr = kontonrIn.trimmed();
    const QString tail = payerTail(kindname, bzname);
    QString out;
    // BIC and IBAN are counted separately, so an account lacking both raises nerrorcount by two.
    if (bic.isEmpty()) {
        append(out, QStringLiteral("BIC fehlt ") + tail);
        ++nerrorcount;
    }
    if (iban.isEmpty()) {
        append(out, QStringLiteral("IBAN fehlt ") + tail);
        ++nerrorcount;
    }
    // The validation compares the two with each other, so it makes no sense with one of them
    // missing.
    if (!out.isEmpty())
        return out;
    if (!oIBAN)
        oIBAN = std::make_unique<xIBANValidator>();
    if (oIBAN->validateIBAN(iban, bic))
        return out;
    int err = oIBAN->getErrorNr();
    // This is the one error that leads to an attempt to mend the BIC; the others go straight to
    // the message below.
    if (err == 302) {
        bool corrected = false;
        // The BIC is mended only when the stored bank code and account give this very IBAN.
        xIBANValidator computed;
        // The account is computed in a validator of its own, which leaves the state of oIBAN
        // alone. The stored IBAN is cleaned before the comparison, so its spacing does not matter.
        // A computed BIC equal to the stored one is no correction, and without an address number
        // there is no record to store it in.
        if (!blz.isEmpty() && kontonr.size() >= 2 && adrnr > 0 && computed.createIBAN(blz, kontonr) &&
            computed.ciban == xIBANValidator::clearStr(iban) && !computed.cbic.isEmpty() &&
            computed.cbic != xIBANValidator::clearStr(bic)) {
            if (!oAdr)
                oAdr = std::make_unique<boadresse>();
            // The address is read in full before its BIC is set, and corrected turns true only if
            // the write succeeds. The notes and the cursor below depend on it, so they do not show
            // a BIC that the address does not have.
            if (oAdr->read(Value(adrnr))) {
                oAdr->ds.set(QStringLiteral("bic"), Value(computed.cbic));
                corrected = oAdr->write();
            }
            if (corrected) {
                abickorrigiert.insert(adrnr, computed.cbic);
                append(cbickorrekturen, html(bzname) + QStringLiteral(" [bisher: ") + html(bic) +
                                            QStringLiteral(" -> neu: ") + computed.cbic + u']');
                // The same address may pay as main, second or third payer, also for other
                // children, so the BIC is replaced in all three slots, wherever the slot holds
                // this address number.
                if (Connection *c = local()) {
                    const QString table = ccursorname.table();
                    for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz})
                        c->exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                    nameOf(p, PayerCol::Bic) + QStringLiteral(" = ? WHERE ") +
                                    nameOf(p, PayerCol::Nr) + QStringLiteral(" = ?"),
                                {Value(computed.cbic), Value(adrnr)});
                }
            }
        }
        // A mended BIC clears the error, and the payer then passes without a message or a count.
        // If the address could not be stored, the error stands and is reported.
        err = corrected ? 0 : 302;
    }
    if (err > 0) {
        append(out, QStringLiteral("IBAN oder BIC ungültig: ") + formatIBAN(iban) + u'/' + html(bic) +
                        QStringLiteral("' ") + tail);
        ++nerrorcount;
    }
    return out;
}

QString bocalcbbelege::validatesepamandat(qint64 kindnr, qint64 adrnr, const QString &slot, qint64 smnr,
                                          const QString &referenz, bool gueltig, const QDate &gueltigab,
                                          const QDate &, const QString &art, const QString &kindname,
                                          const QString &bzname, qint64 fadnr)
{
    const QString tail = payerTail(kindname, bzname);
    QString ref = referenz.trimmed();
    // A mandate counts as missing if it is not flagged valid, or if reference, start date and kind
    // are all blank. One that is flagged valid but only partly filled, say with a reference and no
    // date, is not looked up anew but reported as invalid below.
    const bool missing = !gueltig || (ref.isEmpty() && !gueltigab.isValid() && art.trimmed().isEmpty());
    if (missing) {
        if (!oSM)
            oSM = std::make_unique<xsepamandat>();
        const qint64 found = oSM->getmandatofadress(adrnr, kindnr);
        if (found <= 0) {
            ++nerrorcount;
            return QStringLiteral("Kein SEPA-Mandat vorhanden ") + tail;
        }
        // The same number means that the voucher already names this mandate, so its columns stay
        // as they are. Otherwise the cursor gets the found one, and ref must follow it, because
        // the reference check below has to see the new reference.
        if (found != smnr) {
            takeovermandat(local(), ccursorname.table(), *oSM, kindnr, adrnr, slot);
            ref = oSM->creferenz.trimmed();
        }
    } else if (ref.isEmpty() || !gueltigab.isValid() || art.trimmed().isEmpty()) {
        ++nerrorcount;
        return QStringLiteral("Ungültiges SEPA-Mandat ") + tail;
    }
    // The setting is the position, counted from 1, at which the debtor number must stand in the
    // reference; 0 switches the check off. With 3 and debtor number 1234, "AB1234X" passes, since
    // four characters from the third on are "1234", while "1234ABX" is reported.
    if (!ref.isEmpty() && ntestdebitorennrinreferenz > 0) {
        const QString number = QString::number(fadnr);
        if (ref.mid(ntestdebitorennrinreferenz - 1, number.size()) != number) {
            ++nerrorcount;
            return QStringLiteral("Die Debitorennummer ") + number +
                   QStringLiteral(" ist nicht in der Mandantsreferenz ") + html(ref) + u' ' + tail;
        }
    }
    return QString();
}

void bocalcbbelege::setsepamandate()
{
    Connection *c = local();
    if (!c || !ccursorname.exists(*c))
        return;
    BabRows r;
    // One row per voucher is enough, as takeovermandat changes all rows of the child that hold the
    // payer. The rows are read before the loop, so the updates do not show in r.
    if (!readfirstpositions(r))
        return;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 kindnr = r.value(i, BabCol::kindnr).toInt();
        for (const char *s : {"B", "A", "W"}) {
            const QString slot = QString::fromLatin1(s);
            const Payer p = payerOf(slot);
            auto v = [&](PayerCol f) { return r.value(i, p, f); };
            const qint64 adrnr = v(PayerCol::Nr).toInt();
            // Mandates matter for direct debit alone. The second and third payer are optional, so
            // a slot without an address number is skipped; the main payer is looked up even then.
            if (v(PayerCol::ZahlArt).toString().trimmed() != u"L" || (slot != u"B" && adrnr <= 0))
                continue;
            setsepamandat(kindnr, adrnr, slot, v(PayerCol::SmNr).toInt(), v(PayerCol::MdRef).toString(),
                          istrue(v(PayerCol::MdAktiv)), v(PayerCol::MdSeit).toDate(),
                          v(PayerCol::MdLs).toDate(), v(PayerCol::MdArt).toString());
        }
    }
}

void bocalcbbelege::setsepamandat(qint64 kindnr, qint64 adrnr, const QString &slot, qint64 smnr,
                                  const QString &referenz, bool gueltig, const QDate &gueltigab,
                                  const QDate &, const QString &art)
{
    // Uses the same test for a missing mandate as validatesepamandat, but fills in silently:
    // finding none is neither counted nor told here. A partly filled mandate flagged valid is left
    // for that check to report.
    if (gueltig && !(referenz.trimmed().isEmpty() && !gueltigab.isValid() && art.trimmed().isEmpty()))
        return;
    if (!oSM)
        oSM = std::make_unique<xsepamandat>();
    const qint64 found = oSM->getmandatofadress(adrnr, kindnr);
    // Nothing is written if no mandate was found or if the voucher names it already.
    if (found > 0 && found != smnr)
        takeovermandat(local(), ccursorname.table(), *oSM, kindnr, adrnr, slot);
}

bool bocalcbbelege::repairbeitragszahler(BeitragsSatz &record)
{
    using S = SatzCol;
    const qint64 kindnr = record.num(S::kindnr);
    // Without a child there are no guardians to look up; the record stays unchanged and this is no
    // failure.
    if (kindnr <= 0)
        return true;
    // A setting other than "email2" falls back to the first address field. The chosen expression
    // fills the one email column, so the reading below need not know which it was.
    const QString email =
        cbeitragsemailfeld == u"email2" ? QStringLiteral("a.email2") : QStringLiteral("a.email");
    using A = PayerAddress;
    SelectedRows<A> r({QStringLiteral("a.adrnr"), QStringLiteral("a.fname"), QStringLiteral("a.anrede"),
                       QStringLiteral("a.titel"), QStringLiteral("a.name"), QStringLiteral("a.vorname"),
                       QStringLiteral("a.telefon"), email, QStringLiteral("a.strasse"),
                       QStringLiteral("a.lkz"), QStringLiteral("a.plz"), QStringLiteral("a.wohnort"),
                       QStringLiteral("a.bankname"), QStringLiteral("a.kontonr"), QStringLiteral("a.blz"),
                       QStringLiteral("a.kontoinh"), QStringLiteral("a.extadrnr")});
    // Kept outside the reader because r.read gives false both for no rows and for a failure, and
    // the two must end differently: no paying guardian lets the run go on, a failed read stops it.
    ReadOutcome read = ReadOutcome::None;
    {
        // Unread, the guardians who pay are not none: the voucher would be billed without its
        // main payer. The run tells it once and determines nothing.
        ReadFailuresToldByCaller told;
        if (!r.read([&](const QString &select, QueryResult &out) {
                // Several guardians may be marked as paying. The order by lfdnr, then idnr, makes
                // the choice repeatable, as only the first row is used.
                read = readDataRows(QStringLiteral("eb"),
                                    QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                                    select, QStringLiteral("e.kindnr = ? AND e.beitrzahl = ?"),
                                    {Value(kindnr), Value(true)}, QStringLiteral("e.lfdnr, e.idnr"), out);
                return read == ReadOutcome::Rows;
            })) {
            // No guardian pays; rows of another width are a failed read.
            if (read == ReadOutcome::None)
                return true;
            // A failure noted earlier in the determination keeps its place.
            if (creadfailure.isEmpty())
                creadfailure = QStringLiteral("Die Beitragszahler der Kinder (Tabellen ERZBER und ADRESSEN) "
                                              "konnten nicht gelesen werden");
            return false;
        }
    }
    auto v = [&r](A f) { return r.value(0, f); };
    const qint64 adrnr = v(A::adrnr).toInt();
    record.set(S::adrnr, Value(adrnr));
    // The record names its payer where the rest of the run looks for it.
    record.set(S::bznr, Value(adrnr));
    record.set(S::bzname, v(A::fname));
    record.set(S::bznname, v(A::name));
    // The reading record keeps the main payer's address under the address table's names.
    const std::pair<A, S> same[] = {
        {A::anrede, S::anrede},   {A::titel, S::titel},     {A::vorname, S::vorname},
        {A::telefon, S::telefon}, {A::strasse, S::strasse}, {A::lkz, S::lkz},
        {A::plz, S::plz},         {A::wohnort, S::wohnort}, {A::bankname, S::bankname},
        {A::kontonr, S::kontonr}, {A::blz, S::blz},         {A::kontoinh, S::kontoinh}};
    for (const auto &[column, field] : same)
        record.set(field, v(column));
    record.set(S::email, v(A::email));
    // setexternbzdebitornr takes the main payer's external number from this field, so for a record
    // without a payer it has to run after this method to see it.
    record.set(S::afadnr, v(A::extadrnr));

    // A record of type "B" points to its agreement by bvnr; for the others the record's own bgnr
    // is used.
    const qint64 agreement = record.text(S::btyp) == u"B" ? record.num(S::bvnr) : record.num(S::bgnr);
    // The payer is also entered in the agreement itself, not just in the record in hand. Without
    // an agreement number or the voucher object, the repair stays with the record.
    if (agreement > 0 && oBBeleg)
        oBBeleg->sqlupdate(QStringLiteral("bznr = ?"), QStringLiteral("bgnr = ?"),
                           {Value(adrnr), Value(agreement)});
    return true;
}

void bocalcbbelege::setexternbzdebitornr(BeitragsSatz &record)
{
    using S = SatzCol;
    // Each payer's mark of an external payer, its external number (the main payer's is the
    // record's afadnr) and its debtor number, which the voucher names as the fee cursor does.
    const struct
    {
        Payer payer;
        S ext, external, fadnr;
    } payers[] = {{Payer::Bz, S::bzext, S::afadnr, S::bzfadnr},
                  {Payer::Abz, S::abzext, S::abzafadnr, S::abzfadnr},
                  {Payer::Wbz, S::wbzext, S::wbzafadnr, S::wbzfadnr}};
    for (const auto &p : payers) {
        const qint64 external = record.num(p.external);
        // A payer not marked as external, or one without an external number, keeps the debtor
        // number it has.
        if (!record.flag(p.ext) || external == 0)
            continue;
        record.set(p.fadnr, Value(external));
        const QString fadnr = nameOf(p.payer, PayerCol::FadNr);
        // The loaded voucher gets the number too, so that it agrees with the record. The field
        // goes by the cursor's column name and is set only where the voucher has it; nothing is
        // stored here.
        if (oBBeleg && oBBeleg->ds.has(fadnr))
            oBBeleg->ds.set(fadnr, Value(external));
    }
}

} // namespace kita
