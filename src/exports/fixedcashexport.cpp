/*
 * Runs a cash export in stages so that a failure leaves as little behind as possible. records()
 * first collects the main file's lines in m_lines and the side files' lines in their own lists,
 * while note(), fail() and refuse() only remember an error. runexport() then checks those errors,
 * writes the side files under temporary names, opens the main file, writes head and lines, and
 * gives the side files their final names last. The default records() goes through writebeleg(),
 * which passes each payer to bookpayer() and its positions to bookposition(); voucherTotals()
 * offers a pass over the cursor instead.
 */
#include "exports/fixedcashexport.h"

#include "fees/calcbbelege.h"
#include "io/safefile.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kita {

QString FixedCashExport::validateexportpar()
{
    QStringList msg = clientchecks();
    // With 0 digits validatebartkonten() is not called at all, so an exporter that books accounts
    // in a digit field has to override accountdigits().
    if (const int digits = accountdigits(); digits > 0)
        msg << validatebartkonten(digits);
    return msg.join(u'\r');
}

// The order of the steps matters: whatever can fail without the main file comes before
// openexport(). A false from records() or an empty run ends here without a message, while refused
// or failed records are told.
bool FixedCashExport::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_lines.clear();
    m_failure.clear();
    m_refused.clear();
    dropsides();
    // The pointers are used until the end of the run, so the side files must outlive it. wanted is
    // set back to true here, so records() has to clear it anew in each run that does not need the
    // file.
    const QList<SideFile *> sides = sideFiles();
    for (SideFile *f : sides) {
        f->m_lines.clear();
        f->wanted = true;
        f->written = false;
    }
    nexportcount = 0;
    prepareexport();
    if (!records())
        return false;
    // A repeat that lacks a payer the run wrote gives no file and draws no number.
    if (!repeatkeepspayers())
        return false;
    if (!m_refused.isEmpty())
        return MsgErr(m_refused);
    // This must come before the test for no lines: fail() adds no line, so a run whose only record
    // failed that way would otherwise end without telling why.
    if (!m_failure.isEmpty())
        return MsgErr(m_failure);
    if (m_lines.isEmpty())
        return false;
    for (SideFile *f : sides) {
        if (!f->wanted)
            continue;
        QString why;
        f->written = writeside(*f, why);
        if (f->written)
            continue;
        // why is filled only when finishing the file failed; in the other cases the side file's
        // own text stands alone.
        const QString msg = why.isEmpty() ? f->failure : f->failure + u'\r' + why;
        if (f->required) {
            dropsides();
            return MsgErr(msg);
        }
        MsgErr(msg);
    }
    if (!openexport()) {
        dropsides();
        return false;
    }
    if (!writehead()) {
        closeexport(); // the unfinished file goes with the failed run
        dropsides();
        return false;
    }
    for (const QString &line : std::as_const(m_lines))
        write(line);
    if (!closeexport()) {
        dropsides();
        return false;
    }
    // The side files get their names only after the main file was closed successfully, so up to
    // here dropsides() can still take all of them back.
    for (const auto &[temp, path] : std::as_const(m_temps))
        if (!SafeFile::place(temp, path)) {
            dropsides();
            return MsgErr(QStringLiteral("Die Exportdatei ") + path +
                          QStringLiteral(" kann nicht erzeugt werden!"));
        }
    m_temps.clear();
    // Counts the lines of the main file without its head and without the side files' records,
    // unless addall() copied them over. Until here the count stays 0.
    nexportcount = int(m_lines.size());
    written();
    return true;
}

bool FixedCashExport::records()
{
    if (!writebuchungen())
        return false;
    return writejabuchungen();
}

bool FixedCashExport::writehead()
{
    const std::optional<FixedRecord> record = head();
    // runexport() has already stopped on an earlier refusal, so a text found here was set by
    // head() itself.
    if (!m_refused.isEmpty())
        return MsgErr(m_refused);
    if (!record)
        return true;
    if (!record->ok())
        return MsgErr(record->error());
    write(record->line());
    return true;
}

// An amount under nsumabsidx of 0 or less skips the payer altogether, whatever the single
// positions hold.
bool FixedCashExport::writebeleg()
{
    startvoucher();
    const auto numbers = [this](Payer p) {
        return VoucherPayer{p, odsbp(p, PayerCol::FadNr).toInt(), odsbp(p, PayerCol::ObjNr).toInt()};
    };
    const VoucherPayer main = numbers(Payer::Bz);
    for (const Payer p : kPayers) {
        if (amount(nsumabsidx, p) <= Money())
            continue;
        VoucherPayer who = numbers(p);
        // Only the numbers change, the slot stays p. With the main payer on debtor 1001 and the
        // second on 1002, the second payer's amounts are still read from its own slot but booked
        // on 1001.
        if (p != Payer::Bz && allonmainpayer())
            who = {p, main.fadnr, main.objnr};
        bookpayer(who);
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt() comes last because it sets the provider to the voucher's office, whose
    // numbers youthofficepayer() reads next. A voucher without an office is no error, hence true.
    if (!ja || !ocalcbeitrag->ljaausgeben || amount(nsumabsidx, Payer::Ja) <= Money() ||
        !ja->setjugendamt(odsbp[BabCol::janr].toInt()))
        return true;
    if (const std::optional<VoucherPayer> who = youthofficepayer(*ja))
        bookpayer(*who);
    return true;
}

std::optional<FixedCashExport::VoucherPayer>
FixedCashExport::youthofficepayer(const bojugendamtprovider &ja) const
{
    const bool onmain = lallaufbz || ljaaufbz;
    const VoucherPayer who{Payer::Ja, onmain ? odsbp(Payer::Bz, PayerCol::FadNr).toInt() : ja.getfadnr(),
                           onmain ? odsbp(Payer::Bz, PayerCol::ObjNr).toInt() : ja.getobjnr()};
    // The test also covers the main payer's number when the booking was moved there; the object
    // number is not tested.
    if (who.fadnr <= 0)
        return std::nullopt;
    return who;
}

// Positions count from 1 up to and including nposmax. With amounts 50, 0 and 20 on positions 1 to
// 3, bookposition() is called for 1 and 3.
void FixedCashExport::bookpayer(const VoucherPayer &who)
{
    for (int pos = 1; pos <= nposmax; ++pos)
        if (amount(pos, who.payer) > Money())
            bookposition(who, pos);
}

// A row with two payers calls each twice before the cursor moves on. The callback gets the moving
// cursor itself, so it must take the values it needs at once. When reading fails midway, earlier
// rows have already been passed on.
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

bool FixedCashExport::voucherTotals(const std::function<bool(const babcursorrows &row, Payer payer)> &takes,
                                    std::vector<VoucherTotal> &out)
{
    out.clear();
    qint64 voucher = -1;
    // Holds indexes into out, not pointers, since push_back() may move the entries; -1 means the
    // payer has no entry for this voucher yet.
    std::array<qsizetype, kPayers.size()> booked{-1, -1, -1}; // the voucher's entry per payer
    return payerRows([&](const babcursorrows &row, Payer p) {
        const size_t k = size_t(std::find(kPayers.begin(), kPayers.end(), p) - kPayers.begin());
        if (lrepeatmode) {
            // The rows of one voucher must follow each other, as a new number forgets the entries.
            // Shares of 30 and 20 for the same payer in voucher 7 give one entry of 50; the first
            // row of voucher 8 starts a new one.
            const qint64 nr = row.value(BabCol::parentnr).toInt();
            if (nr != voucher)
                booked.fill(-1);
            voucher = nr;
            if (!takes(row, p)) {
                if (!row.value(p, PayerCol::PosBetrag).toMoney().isZero())
                    notepayerleftout(row, p);
                return;
            }
            notepayer(row, p);
            const Money share = row.value(p, PayerCol::PosBetrag).toMoney();
            if (booked.at(k) >= 0) {
                out.at(size_t(booked.at(k))).total += share;
                return;
            }
            booked.at(k) = qsizetype(out.size());
            out.push_back(
                {p, row.value(p, PayerCol::FadNr).toInt(), row.value(p, PayerCol::ObjNr).toInt(), share});
            return;
        }
        // Only the first position's row counts, because its sum covers the whole voucher: three
        // positions with a sum of 90 give 90, not 270.
        if (row.value(BabCol::bsetnr).toInt() == 1 && takes(row, p)) {
            notepayer(row, p);
            out.push_back({p, row.value(p, PayerCol::FadNr).toInt(), row.value(p, PayerCol::ObjNr).toInt(),
                           row.value(p, PayerCol::Summe).toMoney()});
        }
    });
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

bool FixedCashExport::creatable(const QString &path)
{
    // A folder or a read-only file under the name could not take the file at the end.
    const QFileInfo target(path);
    if (target.exists() && !(target.isFile() && target.isWritable()))
        return false;
    SafeFile probe(path);
    return probe.open(); // the probe's temporary goes with it
}

// Leaves a finished temporary file and its entry in m_temps, which runexport() later places or
// dropsides() deletes. The final name is not touched here.
bool FixedCashExport::writeside(const SideFile &file, QString &why)
{
    if (!creatable(file.path))
        return false;
    SafeFile f(file.path);
    if (!f.open())
        return false;
    // Appending keeps what the file held, the whole file being placed anew.
    if (lappend && QFileInfo(file.path).isFile()) {
        QFile old(file.path);
        if (!old.open(QIODevice::ReadOnly) || !f.write(old.readAll()))
            return false;
    }
    for (const QString &line : file.m_lines)
        if (!f.write(encode(line) + "\r\n"))
            return false;
    if (!f.finish()) {
        why = f.errorString();
        return false;
    }
    // Without keep() the temporary would go when f leaves the scope, and there would be nothing
    // left to place.
    f.keep();
    m_temps.append({f.temporaryName(), file.path});
    return true;
}

void FixedCashExport::dropsides()
{
    for (const auto &[temp, path] : std::as_const(m_temps))
        QFile::remove(temp);
    m_temps.clear();
}

void FixedCashExport::note(const FixedRecord &record, const QString &who)
{
    if (!record.ok() && m_failure.isEmpty())
        m_failure = who.isEmpty() ? record.error() : who + QStringLiteral(": ") + record.error();
}

// The line is added even when the record is not ok(); that does no harm because runexport() stops
// on m_failure before anything is written.
void FixedCashExport::add(const FixedRecord &record, const QString &who)
{
    note(record, who);
    m_lines << record.line();
    ++nbuchungencount;
}

void FixedCashExport::add(const DelimitedLine &line)
{
    m_lines << line.line();
    ++nbuchungencount;
}

// The records were already checked when they entered the side file, so only lines and count are
// taken over.
void FixedCashExport::addall(const SideFile &file)
{
    for (const QString &line : file.m_lines)
        m_lines << line;
    nbuchungencount += int(file.m_lines.size());
}

// nbuchungencount is left alone, but a record that is not ok() stops the whole run, even for a
// side file that is not required.
void FixedCashExport::add(SideFile &file, const FixedRecord &record, const QString &who)
{
    note(record, who);
    file.m_lines << record.line();
}

void FixedCashExport::fail(const QString &why)
{
    if (m_failure.isEmpty())
        m_failure = why;
}

} // namespace kita
