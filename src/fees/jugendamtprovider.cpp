/*
 * Loads the youth offices into a list addressed by row numbers from 1, adds up an amount for each
 * and hands out the fields of one selected row. Before setdaten the list is empty and lookups
 * miss. The selection njaidx is shared state: setjugendamt, setindex and addbetrag move it, and
 * the getters without an argument read through selected(), answering empty or 0 when no row is
 * selected.
 */
#include "fees/jugendamtprovider.h"

#include "data/datareader.h"
#include "util/value.h"

namespace kita {

void bojugendamtprovider::setdimension(int count)
{
    // Builds new rows instead of resizing, so amounts of an earlier run are gone. A negative count
    // gives an empty list.
    m_rows = QList<Office>(qMax(count, 0));
}

bool bojugendamtprovider::setdaten()
{
    njaidx = 0;
    QueryResult r;
    // Row 1, "Nicht zugeordnet", has number 0 and empty texts; no office read leaves it alone.
    const ReadOutcome read = readDataRows(
        QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"),
        QStringLiteral("j.janr, j.adrnr, j.bez, j.strasse, j.plz, j.wohnort, j.fadnr, j.fadid, j.objnr, "
                       "j.praefix"),
        QString(), {}, QString(), r);
    // An empty table and a failed read both leave row 1 alone; only the return value tells them
    // apart.
    if (read != ReadOutcome::Rows)
        r.rows.clear();
    setdimension(int(r.rows.size()) + 1);
    for (int i = 0; i < r.rows.size(); ++i) {
        auto v = [&](const char *n) { return r.value(i, QString::fromLatin1(n)); };
        // Row 1 is taken, so result 0 goes to list index 1, which callers address as row 2.
        Office &o = m_rows[i + 1];
        o.janr = v("janr").toInt();
        o.adrnr = v("adrnr").toInt();
        o.name = v("bez").toString().trimmed();
        o.strasse = v("strasse").toString().trimmed();
        o.plz = v("plz").toString().trimmed();
        o.ort = v("wohnort").toString().trimmed();
        o.fadnr = v("fadnr").toInt();
        o.fadid = v("fadid").toString().trimmed();
        o.objnr = v("objnr").toInt();
        o.prefix = v("praefix").toString().trimmed();
    }
    return read != ReadOutcome::Failed;
}

int bojugendamtprovider::getjaidx(qint64 janr) const
{
    // The first match wins. After a load, number 0 finds row 1 because its janr keeps the default.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).janr == janr)
            return i + 1;
    return 0;
}

bool bojugendamtprovider::setjugendamt(qint64 janr)
{
    njaidx = getjaidx(janr);
    return njaidx > 0;
}

bool bojugendamtprovider::setindex(int row)
{
    // A row out of range clears the selection instead of keeping the old one.
    njaidx = row >= 1 && row <= njacount() ? row : 0;
    return njaidx > 0;
}

void bojugendamtprovider::addbetrag(Money amount, qint64 janr)
{
    // Booking moves the selection to the office's row; an unknown number adds nothing and leaves
    // it at 0.
    if (setjugendamt(janr))
        m_rows[njaidx - 1].betrag += amount;
}

const bojugendamtprovider::Office *bojugendamtprovider::selected() const
{
    // njaidx is public, so it is checked at each access. The pointer holds only until the rows are
    // rebuilt.
    return njaidx >= 1 && njaidx <= njacount() ? &m_rows.at(njaidx - 1) : nullptr;
}

QString bojugendamtprovider::getname() const
{
    const Office *o = selected();
    return o ? o->name : QString();
}

QString bojugendamtprovider::getprefix() const
{
    const Office *o = selected();
    return o ? o->prefix : QString();
}

QString bojugendamtprovider::getstrasse() const
{
    const Office *o = selected();
    return o ? o->strasse : QString();
}

QString bojugendamtprovider::getplz() const
{
    const Office *o = selected();
    return o ? o->plz : QString();
}

QString bojugendamtprovider::getort() const
{
    const Office *o = selected();
    return o ? o->ort : QString();
}

Money bojugendamtprovider::getbetrag() const
{
    const Office *o = selected();
    return o ? o->betrag : Money();
}

qint64 bojugendamtprovider::getfadnr() const
{
    const Office *o = selected();
    return o ? o->fadnr : 0;
}

qint64 bojugendamtprovider::getobjnr() const
{
    const Office *o = selected();
    return o ? o->objnr : 0;
}

qint64 bojugendamtprovider::getjanr() const
{
    const Office *o = selected();
    return o ? o->janr : 0;
}

qint64 bojugendamtprovider::getjaadrnr() const
{
    const Office *o = selected();
    return o ? o->adrnr : 0;
}

QString bojugendamtprovider::getfadid() const
{
    const Office *o = selected();
    return o ? o->fadid : QString();
}

QString bojugendamtprovider::getnamebyjanr(qint64 janr) const
{
    // Number 0 would find "Nicht zugeordnet"; here it gives an empty name. The selection stays
    // untouched.
    if (janr <= 0)
        return QString();
    const int at = getjaidx(janr);
    return at > 0 ? m_rows.at(at - 1).name : QString();
}

} // namespace kita
