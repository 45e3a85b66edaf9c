#include "exports/fixedcashexport.h"

#include "fees/calcbbelege.h"
#include "util/messages.h"

namespace kita {

bool FixedCashExport::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_lines.clear();
    m_failure.clear();
    m_refused.clear();
    nexportcount = 0;
    prepareexport();
    if (!records())
        return false;
    if (!m_refused.isEmpty())
        return MsgErr(m_refused);
    if (!m_failure.isEmpty())
        return MsgErr(m_failure);
    if (m_lines.isEmpty())
        return false;
    if (!openexport())
        return false;
    if (!writehead()) {
        closeexport(); // the unfinished file goes with the failed run
        return false;
    }
    for (const QString &line : std::as_const(m_lines))
        write(line);
    if (!closeexport())
        return false;
    nexportcount = int(m_lines.size());
    return true;
}

bool FixedCashExport::records()
{
    if (!writebuchungen())
        return false;
    return writejabuchungen();
}

bool FixedCashExport::payerRows(const std::function<void(const babcursorrows &row, Payer payer)> &each)
{
    babcursorrows rows;
    if (!rows.open(cursorname()))
        return false;
    while (rows.next())
        for (const Payer p : kPayers)
            if (rows.value(p, PayerCol::Nr).toInt() > 0)
                each(rows, p);
    return !rows.failed();
}

void FixedCashExport::youthOffices(
    const std::function<void(const bojugendamtprovider::Office &office)> &each) const
{
    const bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja || !ocalcbeitrag->ljaausgeben)
        return;
    for (const bojugendamtprovider::Office &o : ja->rows())
        each(o);
}

void FixedCashExport::add(const FixedRecord &record)
{
    if (!record.ok() && m_failure.isEmpty())
        m_failure = record.error();
    m_lines << record.line();
    ++nbuchungencount;
}

} // namespace kita
