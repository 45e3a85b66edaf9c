/*
 * Collects payments in memory under a file handle and turns them into one pain XML document when
 * the file is ended. SEPA_CreateFile opens the target and gives the handle; SEPA_FileInit and
 * SEPA_FileAddRec check and normalise their input and append it to that handle's batches. No XML
 * is written until SEPA_FileEnd runs PainWriter over them, and SEPA_CloseFile drops the handle.
 * Format, message id and former account live in one Kit shared by all handles, so SEPA_SetProperty
 * has to come before the call that reads them.
 */
#include "sepa/sepakit.h"

#include "data/bankkit.h"
#include "data/xibanvalidator.h"
#include "util/appcontext.h"
#include "util/sepatext.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QList>
#include <QXmlStreamWriter>
#include <memory>

namespace kita {

namespace {

// One accepted payment. SEPA_FileAddRec fills it with checked and converted texts, so PainWriter
// puts them out without testing them again. The mandate fields and the former account are filled
// only in direct debits.
struct Payment
{
    QString e2eId;
    // Whole cents, so that the control sums add up exactly; at least 1 in a stored payment.
    qint64 cents = 0;
    QString name;
    QString iban;
    QString bic;
    QString purpose;
    QString mandRef;
    QDate mandDate;
    QString origIban;
    QString origBic;
};

// One PmtInf block. The name, IBAN and BIC are those of the own account: the creditor's for direct
// debits, the debtor's for transfers.
struct Batch
{
    // A copy taken in SEPA_FileInit, so a later "MsgId" property does not change batches already
    // opened.
    QString msgId;
    bool debit = true;
    QString initgPty;
    QString name;
    QString iban;
    QString bic;
    QDate date;
    // Index into kSequence, checked to be 0 to 3 for direct debits; transfers leave it at 0 and do
    // not write it.
    int sequence = 0;
    QString cdtrId;
    QList<Payment> payments;
};

// The open target and what is to go into it. It is held by shared_ptr because a QFile cannot be
// copied.
struct PainFile
{
    QFile file;
    int format = 4; // 3 or 4
    QList<Batch> batches;
};

struct Kit
{
    QHash<int, std::shared_ptr<PainFile>> files;
    // Only counts up, so a closed handle does not come back for another file; starting at 1 keeps
    // 0 free as the failure result.
    int nextHandle = 1;
    int format = 4;
    // Stays in force until it is set again, unlike the two former-account fields below, which the
    // next SEPA_FileAddRec uses up.
    QString msgId;
    QString origIban;
    QString origBic;
};

// The one state behind all file calls, created on first use.
Kit &kit()
{
    static Kit k;
    return k;
}

// Null for an unknown or closed handle. The pointer is borrowed from the Kit and must not be kept
// beyond SEPA_CloseFile, which removes the entry.
PainFile *fileOf(int handle)
{
    const auto it = kit().files.constFind(handle);
    return it == kit().files.constEnd() ? nullptr : it->get();
}

// Gives an invalid QDate for anything that is no real date, so callers test isValid().
// "31.02.2024" has the right form but is refused by the QDate constructor.
QDate parseDate(const QString &text)
{
    // "dd.MM.yyyy" read directly (a date of every payment); any other form goes to the parser.
    const QString t = text.trimmed();
    if (t.size() == 10 && t.at(2) == u'.' && t.at(5) == u'.') {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        // The digit positions around the two dots: 0 and 1 go to the day, 3 and 4 to the month, 6
        // to 9 to the year. "05.03.2024" ends as parts 5, 3 and 2024.
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
            const char16_t c = t.at(i).unicode();
            digits = digits && c >= u'0' && c <= u'9';
            int &part = parts[i < 3 ? 0 : i < 6 ? 1 : 2];
            // Also runs for a character that is no digit; the result is then meaningless, but
            // digits is false and parts is not used.
            part = part * 10 + (c - u'0');
        }
        if (digits)
            return parts[2] > 0 ? QDate(parts[2], parts[1], parts[0]) : QDate();
    }
    return QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}

// Tests the length against that of the country in the first two letters, then the check digits:
// with the first four characters moved to the end, the remainder modulo 97 must be 1. Blanks
// inside the text are not removed here and count towards the length.
bool validIban(const QString &iban)
{
    const QString i = iban.trimmed().toUpper();
    return i.size() >= 5 && ibanLength(i.left(2)) == i.size() && mod97(i.mid(4) + i.left(4)) == 1;
}

// "1234.50" in cents; -1 when it is no amount of at most two decimals.
qint64 parseCents(const QString &text)
{
    const QString t = text.trimmed();
    const int dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // An amount needs digits before the dot, so ".50" is refused while "12." passes as 12.00. Nine
    // digits at most keep the result at or below 99999999999 cents, far inside qint64.
    if (whole.isEmpty() || frac.size() > 2 || whole.size() > 9)
        return -1;
    // Signs, commas and thousands separators fail here, so the result is never negative except for
    // the -1 of a refusal.
    for (const QChar c : whole + frac)
        if (!c.isDigit())
            return -1;
    // Pads to two places so that the decimals count as cents: "7.5" becomes "7" and "50", thus 750
    // and not 705.
    while (frac.size() < 2)
        frac += u'0';
    return whole.toLongLong() * 100 + frac.toLongLong();
}

// The reverse of parseCents for amounts and sums, which are not negative here. The two-digit fill
// matters: 123405 gives "1234.05", without it "1234.5".
QString centsText(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// In the order of the sequence codes that SEPA_FileInit accepts; its range check of 0 to 3 has to
// match the number of entries.
const char *const kSequence[] = {"FRST", "RCUR", "OOFF", "FNAL"};

// Every text of the file passes here: in the character set, trimmed and with single
// blanks; false when letters of it have no form in the set.
bool sepaField(const QString &text, SepaCharset set, QString &out)
{
    // Collects the letters that have no form in the set. out is filled even when there are some,
    // so a caller must go by the result and not by the text.
    QString refused;
    out = sepaCharsetText(text, set, &refused).simplified();
    return refused.isEmpty();
}

// Writes one PainFile as XML. The order of the calls is the order of the elements, which the pain
// schemas prescribe, so moving a line can make the document invalid. It keeps a reference to the
// PainFile, which must outlive it.
class PainWriter
{
public:
    PainWriter(const PainFile &f, QIODevice *out) : m_f(f), m_x(out)
    {
        m_x.setAutoFormatting(true);
        m_x.setAutoFormattingIndent(2);
    }

    // False when the device refused a write.
    bool write()
    {
        // Needs at least one batch; SEPA_FileEnd makes sure of that by finding a payment first.
        // The first batch can speak for the file because SEPA_FileInit refuses one of the other
        // kind.
        const bool debit = m_f.batches.first().debit;
        const bool v3 = m_f.format == 3;
        const QString msg =
            debit ? (v3 ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08"))
                  : (v3 ? QStringLiteral("pain.001.001.03") : QStringLiteral("pain.001.001.09"));
        const QString ns = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:") + msg;
        m_x.writeStartDocument();
        m_x.writeStartElement(QStringLiteral("Document"));
        m_x.writeDefaultNamespace(ns);
        m_x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                           QStringLiteral("xsi"));
        m_x.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                           QStringLiteral("schemaLocation"), ns + u' ' + msg + QStringLiteral(".xsd"));
        m_x.writeStartElement(debit ? QStringLiteral("CstmrDrctDbtInitn")
                                    : QStringLiteral("CstmrCdtTrfInitn"));
        groupHeader();
        // Counts only batches that are written, so the numbers in PmtInfId run without gaps even
        // when an empty batch is skipped.
        int n = 0;
        for (const Batch &b : m_f.batches)
            if (!b.payments.isEmpty())
                batch(b, ++n);
        m_x.writeEndElement();
        m_x.writeEndElement();
        m_x.writeEndDocument();
        // The stream writer remembers a failed write, so one question at the end covers the whole
        // document.
        return !m_x.hasError();
    }

private:
    void text(const QString &name, const QString &value) { m_x.writeTextElement(name, value); }

    void groupHeader()
    {
        // Message id and initiating party come from the first batch, even if it has no payments
        // and gets no PmtInf of its own.
        const Batch &first = m_f.batches.first();
        qint64 count = 0, sum = 0;
        // Empty batches add nothing, so count and sum agree with the blocks that write() puts out.
        for (const Batch &b : m_f.batches)
            for (const Payment &p : b.payments)
                ++count, sum += p.cents;
        m_x.writeStartElement(QStringLiteral("GrpHdr"));
        text(QStringLiteral("MsgId"), first.msgId);
        text(QStringLiteral("CreDtTm"), appContext().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        text(QStringLiteral("NbOfTxs"), QString::number(count));
        text(QStringLiteral("CtrlSum"), centsText(sum));
        m_x.writeStartElement(QStringLiteral("InitgPty"));
        text(QStringLiteral("Nm"), first.initgPty.left(70));
        m_x.writeEndElement();
        m_x.writeEndElement();
    }

    // Writes a bank. Without a BIC the element is left out when it is optional, otherwise it says
    // NOTPROVIDED under Othr. The tag of the BIC depends on the format: BIC in 3, BICFI in 4.
    void agent(const QString &element, const QString &bic, bool required)
    {
        if (bic.isEmpty() && !required)
            return;
        m_x.writeStartElement(element);
        m_x.writeStartElement(QStringLiteral("FinInstnId"));
        if (!bic.isEmpty()) {
            text(m_f.format == 3 ? QStringLiteral("BIC") : QStringLiteral("BICFI"), bic);
        } else {
            m_x.writeStartElement(QStringLiteral("Othr"));
            text(QStringLiteral("Id"), QStringLiteral("NOTPROVIDED"));
            m_x.writeEndElement();
        }
        m_x.writeEndElement();
        m_x.writeEndElement();
    }

    void account(const QString &element, const QString &iban)
    {
        m_x.writeStartElement(element);
        m_x.writeStartElement(QStringLiteral("Id"));
        text(QStringLiteral("IBAN"), iban);
        m_x.writeEndElement();
        m_x.writeEndElement();
    }

    void party(const QString &element, const QString &name)
    {
        m_x.writeStartElement(element);
        text(QStringLiteral("Nm"), name.left(70));
        m_x.writeEndElement();
    }

    // Writes one PmtInf: its own totals, the payment type, the date, the own account and then the
    // payments. Direct debits and transfers differ in the names of the parties, the date element
    // and the creditor id.
    void batch(const Batch &b, int n)
    {
        qint64 sum = 0;
        for (const Payment &p : b.payments)
            sum += p.cents;
        m_x.writeStartElement(QStringLiteral("PmtInf"));
        // Cut from the left, so that the number which tells the batches apart survives. A message
        // id of 35 characters with "-2" makes 37, and its first two characters are dropped.
        text(QStringLiteral("PmtInfId"), (b.msgId + u'-' + QString::number(n)).right(35));
        text(QStringLiteral("PmtMtd"), b.debit ? QStringLiteral("DD") : QStringLiteral("TRF"));
        text(QStringLiteral("NbOfTxs"), QString::number(b.payments.size()));
        text(QStringLiteral("CtrlSum"), centsText(sum));
        m_x.writeStartElement(QStringLiteral("PmtTpInf"));
        m_x.writeStartElement(QStringLiteral("SvcLvl"));
        text(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        m_x.writeEndElement();
        if (b.debit) {
            m_x.writeStartElement(QStringLiteral("LclInstrm"));
            text(QStringLiteral("Cd"), QStringLiteral("CORE"));
            m_x.writeEndElement();
            text(QStringLiteral("SeqTp"), QString::fromLatin1(kSequence[b.sequence]));
        }
        m_x.writeEndElement();
        const QString date = b.date.toString(Qt::ISODate);
        if (b.debit) {
            text(QStringLiteral("ReqdColltnDt"), date);
            party(QStringLiteral("Cdtr"), b.name);
            account(QStringLiteral("CdtrAcct"), b.iban);
            agent(QStringLiteral("CdtrAgt"), b.bic, true);
        } else {
            // pain.001.001.03 takes the date as the element's text, pain.001.001.09 wants it in a
            // Dt element inside.
            if (m_f.format == 3) {
                text(QStringLiteral("ReqdExctnDt"), date);
            } else {
                m_x.writeStartElement(QStringLiteral("ReqdExctnDt"));
                text(QStringLiteral("Dt"), date);
                m_x.writeEndElement();
            }
            party(QStringLiteral("Dbtr"), b.name);
            account(QStringLiteral("DbtrAcct"), b.iban);
            agent(QStringLiteral("DbtrAgt"), b.bic, true);
        }
        text(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        if (b.debit) {
            // The creditor id stands once in the batch and holds for all its direct debits.
            m_x.writeStartElement(QStringLiteral("CdtrSchmeId"));
            m_x.writeStartElement(QStringLiteral("Id"));
            m_x.writeStartElement(QStringLiteral("PrvtId"));
            m_x.writeStartElement(QStringLiteral("Othr"));
            text(QStringLiteral("Id"), b.cdtrId);
            m_x.writeStartElement(QStringLiteral("SchmeNm"));
            text(QStringLiteral("Prtry"), QStringLiteral("SEPA"));
            m_x.writeEndElement();
            m_x.writeEndElement();
            m_x.writeEndElement();
            m_x.writeEndElement();
            m_x.writeEndElement();
        }
        for (const Payment &p : b.payments)
            b.debit ? debit(p) : transfer(p);
        m_x.writeEndElement();
    }

    // The bare InstdAmt. A direct debit takes it directly, while transfer() has to wrap it in Amt.
    void amount(const Payment &p)
    {
        m_x.writeStartElement(QStringLiteral("InstdAmt"));
        m_x.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
        m_x.writeCharacters(centsText(p.cents));
        m_x.writeEndElement();
    }

    // The end-to-end id is mandatory in the schema, so an empty one is written as NOTPROVIDED.
    void paymentId(const Payment &p)
    {
        m_x.writeStartElement(QStringLiteral("PmtId"));
        text(QStringLiteral("EndToEndId"), p.e2eId.isEmpty() ? QStringLiteral("NOTPROVIDED") : p.e2eId);
        m_x.writeEndElement();
    }

    // Left out when there is no text. A longer one is cut to 140 characters here without an error
    // to the caller.
    void remittance(const Payment &p)
    {
        if (p.purpose.isEmpty())
            return;
        m_x.writeStartElement(QStringLiteral("RmtInf"));
        text(QStringLiteral("Ustrd"), p.purpose.left(140));
        m_x.writeEndElement();
    }

    void debit(const Payment &p)
    {
        m_x.writeStartElement(QStringLiteral("DrctDbtTxInf"));
        paymentId(p);
        amount(p);
        m_x.writeStartElement(QStringLiteral("DrctDbtTx"));
        m_x.writeStartElement(QStringLiteral("MndtRltdInf"));
        text(QStringLiteral("MndtId"), p.mandRef);
        text(QStringLiteral("DtOfSgntr"), p.mandDate.toString(Qt::ISODate));
        // The mandate counts as amended when a former IBAN or BIC is left after the checks in
        // SEPA_FileAddRec; either one alone is enough, and only what is there gets written.
        if (!p.origIban.isEmpty() || !p.origBic.isEmpty()) {
            text(QStringLiteral("AmdmntInd"), QStringLiteral("true"));
            m_x.writeStartElement(QStringLiteral("AmdmntInfDtls"));
            if (!p.origIban.isEmpty())
                account(QStringLiteral("OrgnlDbtrAcct"), p.origIban);
            if (!p.origBic.isEmpty())
                agent(QStringLiteral("OrgnlDbtrAgt"), p.origBic, true);
            m_x.writeEndElement();
        }
        m_x.writeEndElement();
        m_x.writeEndElement();
        // Bank, then name, then account: the reverse of the order in which batch() writes the own
        // side.
        agent(QStringLiteral("DbtrAgt"), p.bic, true);
        party(QStringLiteral("Dbtr"), p.name);
        account(QStringLiteral("DbtrAcct"), p.iban);
        remittance(p);
        m_x.writeEndElement();
    }

    void transfer(const Payment &p)
    {
        m_x.writeStartElement(QStringLiteral("CdtTrfTxInf"));
        paymentId(p);
        m_x.writeStartElement(QStringLiteral("Amt"));
        amount(p);
        m_x.writeEndElement();
        // The payee's bank is optional in a transfer, so without a BIC the whole element is
        // missing, unlike the debtor's bank in a direct debit.
        agent(QStringLiteral("CdtrAgt"), p.bic, false);
        party(QStringLiteral("Cdtr"), p.name);
        account(QStringLiteral("CdtrAcct"), p.iban);
        remittance(p);
        m_x.writeEndElement();
    }

    const PainFile &m_f;
    QXmlStreamWriter m_x;
};

} // namespace

// The target is emptied here and not in SEPA_FileEnd, so the former content of an existing file is
// gone even if no payment follows.
int SEPA_CreateFile(const QString &path, int flags)
{
    Q_UNUSED(flags);
    auto f = std::make_shared<PainFile>();
    f->file.setFileName(path);
    if (path.trimmed().isEmpty() || !f->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const int h = kit().nextHandle++;
    kit().files.insert(h, f);
    return h;
}

// Names are compared without regard to case and outer blanks. For "XmlFormat" any value but "3"
// selects 4. The former IBAN and BIC are taken unchecked here; SEPA_FileAddRec checks them.
int SEPA_SetProperty(const QString &name, const QString &value)
{
    const QString n = name.trimmed().toLower();
    if (n == u"xmlformat")
        kit().format = value.trimmed() == u"3" ? 3 : 4;
    else if (n == u"msgid")
        sepaField(value, SepaCharset::Identifier, kit().msgId);
    else if (n == u"origdbtriban")
        kit().origIban = value.trimmed().toUpper();
    else if (n == u"origdbtrbic")
        kit().origBic = value.trimmed().toUpper();
    else
        return 1;
    return 0;
}

// The batch is built aside and appended only after the last check, so a refused call leaves the
// file as it was. The first failing check decides the error number.
int SEPA_FileInit(int handle, const QString &kind, const QString &initgPty, const QString &name,
                  const QString &iban, const QString &bic, const QString &text, const QString &date,
                  int flags, int sequence, const QString &cdtrId)
{
    Q_UNUSED(text);
    Q_UNUSED(flags);
    PainFile *f = fileOf(handle);
    if (!f)
        return SEPA_ERR_HANDLE;
    Batch b;
    const QString k = kind.trimmed().toUpper();
    if (k != u"L" && k != u"G")
        return SEPA_ERR_KIND;
    b.debit = k == u"L";
    // A file holds one kind of message: its first batch decides.
    if (!f->batches.isEmpty() && f->batches.first().debit != b.debit)
        return SEPA_ERR_KIND;
    b.msgId = kit().msgId;
    if (b.msgId.isEmpty() || b.msgId.size() > 35)
        return SEPA_ERR_MSGID;
    if (!sepaField(initgPty, SepaCharset::Text, b.initgPty) || !sepaField(name, SepaCharset::Text, b.name))
        return SEPA_ERR_NAMECHARS;
    if (b.name.isEmpty() || b.initgPty.isEmpty())
        return SEPA_ERR_NAME;
    // Inner blanks go before the check, so an IBAN printed in groups of four is accepted and is
    // stored without them.
    b.iban = iban.trimmed().toUpper().remove(u' ');
    if (!validIban(b.iban))
        return SEPA_ERR_IBAN;
    b.bic = bic.trimmed().toUpper();
    // An empty BIC is allowed and later appears as NOTPROVIDED; only one that is given must have
    // the right format.
    if (!b.bic.isEmpty() && !xIBANValidator::validBICFormat(b.bic))
        return SEPA_ERR_BIC;
    b.date = parseDate(date);
    if (!b.date.isValid())
        return SEPA_ERR_DATE;
    if (b.debit) {
        if (sequence < 0 || sequence > 3)
            return SEPA_ERR_SEQUENCE;
        b.sequence = sequence;
        b.cdtrId = cdtrId.trimmed().toUpper();
        if (KTO_CheckCdtrId(b.cdtrId) != 1)
            return SEPA_ERR_CDTRID;
    }
    // The first batch fixes the format of the whole file. If "XmlFormat" changes from 3 to 4
    // before the second batch, the file is still written in format 3.
    if (f->batches.isEmpty())
        f->format = kit().format;
    f->batches << b;
    return 0;
}

int SEPA_FileAddRec(int handle, const QString &e2eId, const QString &amount, const QString &name,
                    const QString &iban, const QString &bic, const QString &purpose, const QString &mandRef,
                    const QString &mandDate)
{
    Kit &k = kit();
    // The former account belongs to this payment only, accepted or not.
    Payment p;
    p.origIban = k.origIban;
    p.origBic = k.origBic;
    k.origIban.clear();
    k.origBic.clear();
    PainFile *f = fileOf(handle);
    if (!f)
        return SEPA_ERR_HANDLE;
    if (f->batches.isEmpty())
        return SEPA_ERR_NOBATCH;
    // A reference into the list, valid because no batch is added before the payment is appended at
    // the end. A return in between leaves the batch unchanged.
    Batch &b = f->batches.last();
    // Measures the caller's text before conversion. An id that grows only through the conversion,
    // say from 35 characters to 36 because "ä" became "ae", is no error but is shortened below.
    if (e2eId.trimmed().size() > 35)
        return SEPA_ERR_E2EID;
    if (!sepaField(e2eId, SepaCharset::Identifier, p.e2eId))
        return SEPA_ERR_REFCHARS;
    // Written out umlauts may make it longer than the pattern's 35 characters.
    p.e2eId = p.e2eId.left(35).trimmed();
    p.cents = parseCents(amount);
    // Catches both the -1 of an unreadable amount and a plain zero.
    if (p.cents < 1)
        return SEPA_ERR_AMOUNT;
    if (!sepaField(name, SepaCharset::Text, p.name))
        return SEPA_ERR_NAMECHARS;
    if (p.name.isEmpty())
        return SEPA_ERR_NAME;
    p.iban = iban.trimmed().toUpper().remove(u' ');
    if (!validIban(p.iban))
        return SEPA_ERR_IBAN;
    p.bic = bic.trimmed().toUpper();
    if (!p.bic.isEmpty() && !xIBANValidator::validBICFormat(p.bic))
        return SEPA_ERR_BIC;
    if (!sepaField(purpose, SepaCharset::Text, p.purpose))
        return SEPA_ERR_PURPOSECHARS;
    if (b.debit) {
        if (!sepaField(mandRef, SepaCharset::Identifier, p.mandRef))
            return SEPA_ERR_REFCHARS;
        p.mandDate = parseDate(mandDate);
        // Tested after the conversion and without cutting: a shortened mandate reference would
        // name a different mandate, so one of more than 35 characters is refused.
        if (p.mandRef.isEmpty() || p.mandRef.size() > 35 || !p.mandDate.isValid())
            return SEPA_ERR_MANDATE;
        // A former IBAN or BIC that does not hold up is dropped and the payment still accepted;
        // with both gone it is written without an amendment.
        if (!p.origIban.isEmpty() && !validIban(p.origIban))
            p.origIban.clear();
        if (!p.origBic.isEmpty() && !xIBANValidator::validBICFormat(p.origBic))
            p.origBic.clear();
    } else {
        // Transfers have no mandate to amend, so former account data set before one is discarded.
        p.origIban.clear();
        p.origBic.clear();
    }
    b.payments << p;
    return 0;
}

// To be called once per handle, after the last payment: the batches stay in memory, and a second
// call would write another document behind the first.
int SEPA_FileEnd(int handle)
{
    PainFile *f = fileOf(handle);
    if (!f)
        return SEPA_ERR_HANDLE;
    bool any = false;
    for (const Batch &b : f->batches)
        any = any || !b.payments.isEmpty();
    // Without payments this is a success and not an error; PainWriter is not started, since its
    // totals and blocks would have nothing to hold.
    if (!any)
        return 0;
    // Straight into the file: the writer's many small pieces go through the file's buffer.
    if (!PainWriter(*f, &f->file).write() || !f->file.flush())
        return SEPA_ERR_WRITE;
    return 0;
}

int SEPA_CloseFile(int handle)
{
    // take() removes the entry at once, so the handle is gone even when closing fails; f keeps the
    // object alive until the return. An unknown handle yields a null pointer.
    const auto f = kit().files.take(handle);
    if (!f)
        return SEPA_ERR_HANDLE;
    f->file.close();
    // Closing flushes what is still buffered, so a failure such as a full disk may show up only
    // here. The caller has to check this result as well as that of SEPA_FileEnd.
    return f->file.error() == QFileDevice::NoError ? 0 : SEPA_ERR_WRITE;
}

QString sepaKitErrorText(int nErr)
{
    switch (nErr) {
    case SEPA_ERR_HANDLE:
        return QStringLiteral("Die SEPA-Datei ist nicht geöffnet.");
    case SEPA_ERR_NOBATCH:
        return QStringLiteral("Für die Zahlung ist kein Sammler angelegt.");
    case SEPA_ERR_KIND:
        return QStringLiteral("Die Zahlungsart ist ungültig.");
    case SEPA_ERR_IBAN:
        return QStringLiteral("Die IBAN fehlt oder ist ungültig.");
    case SEPA_ERR_BIC:
        return QStringLiteral("Die BIC hat ein ungültiges Format.");
    case SEPA_ERR_AMOUNT:
        return QStringLiteral("Der Betrag ist ungültig.");
    case SEPA_ERR_DATE:
        return QStringLiteral("Das Datum ist ungültig.");
    case SEPA_ERR_NAME:
        return QStringLiteral("Der Name fehlt.");
    case SEPA_ERR_CDTRID:
        return QStringLiteral("Die Gläubiger-ID fehlt oder ist ungültig.");
    case SEPA_ERR_MANDATE:
        return QStringLiteral("Mandatsreferenz oder Mandatsdatum fehlen oder sind ungültig.");
    case SEPA_ERR_WRITE:
        return QStringLiteral("Die SEPA-Datei konnte nicht geschrieben werden.");
    case SEPA_ERR_MSGID:
        return QStringLiteral("Die Nachrichten-ID fehlt oder ist zu lang.");
    case SEPA_ERR_SEQUENCE:
        return QStringLiteral("Der Lastschrifttyp ist ungültig.");
    case SEPA_ERR_E2EID:
        return QStringLiteral("Die Ende-zu-Ende-Referenz ist länger als 35 Zeichen.");
    case SEPA_ERR_NAMECHARS:
        return QStringLiteral("Der Name enthält Zeichen, die sich nicht in den SEPA-Zeichensatz übertragen "
                              "lassen.");
    case SEPA_ERR_PURPOSECHARS:
        return QStringLiteral("Der Verwendungszweck enthält Zeichen, die sich nicht in den SEPA-Zeichensatz "
                              "übertragen lassen.");
    case SEPA_ERR_REFCHARS:
        return QStringLiteral("Die Ende-zu-Ende-Referenz oder die Mandatsreferenz enthält Zeichen, die sich "
                              "nicht in den SEPA-Zeichensatz übertragen lassen.");
    // The success value 0 ends here too, so an empty text does not tell success from an unknown
    // number.
    default:
        return QString();
    }
}

} // namespace kita
