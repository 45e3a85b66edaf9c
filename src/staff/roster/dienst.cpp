/*
 * Turns duty strings into minutes since midnight and back, and sums and checks the duties of one
 * person's day. bodienstzeiten holds each duty twice, as text in adienst and parsed in m_parsed;
 * both lists must keep the same length and order, because the sums and checks read the parsed form
 * while getdienst() hands out the text. The kind of a duty is looked up through odienstarten,
 * which may be null. validate() sorts before it checks, since both checks rely on duties in order
 * of their begin.
 */
#include "staff/roster/dienst.h"

#include "staff/roster/dienstarten.h"
#include "util/times.h"

#include <algorithm>
#include <numeric>

namespace kita {

namespace {

QString hhmm(int minutes)
{
    return mintotime(minutes, QStringLiteral("C"));
}

} // namespace

bool bodienst::set(const QString &duty)
{
    reset();
    if (duty.trimmed().isEmpty())
        return false;
    // Read in place: a week's redraw parses every duty of every line several times.
    QStringView rest(duty);
    // Cuts the next field off rest, so the calls below must follow the order of the fields. A
    // missing field comes out empty: "08:00|12:00" gets no code and 0 for area and group.
    auto item = [&rest] {
        const qsizetype bar = rest.indexOf(u'|');
        const QStringView one = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QStringView() : rest.mid(bar + 1);
        return one.trimmed();
    };
    cvon = item().toString();
    cbis = item().toString();
    nvonmin = timetomin(Value(cvon));
    nbismin = timetomin(Value(cbis));
    ndauer = nbismin - nvonmin;
    cart = item().toString();
    nbernr = item().toLongLong();
    ngrunr = item().toLongLong();
    // "08:00|12:30|BZ|3|7" gives 480 and 750 minutes and a duration of 270.
    return ndauer > 0;
}

QString bodienst::get(bool lallowzero)
{
    // Measured from the two texts, not from the minutes, so the cut to the day window in
    // setdienstzeitraumindex() never reaches the written string.
    ndauer = diffMinutes(Value(cvon), Value(cbis));
    if (ndauer <= 0 && !lallowzero)
        return QString();
    return cvon.trimmed() + u'|' + cbis.trimmed() + u'|' + cart.trimmed() + u'|' + QString::number(nbernr) +
           u'|' + QString::number(ngrunr);
}

// Leaves the filter alone, so one object can read duty after duty under the same filter.
void bodienst::reset()
{
    cvon.clear();
    cbis.clear();
    nvonmin = nbismin = ndauer = 0;
    nbernr = ngrunr = 0;
    cart.clear();
    nvonidx = nbisidx = 0;
}

// The setters keep text, minutes and duration in step, as get() writes the texts while the checks
// read the minutes.
void bodienst::setbeginn(int minutes)
{
    nvonmin = minutes;
    cvon = hhmm(minutes);
    ndauer = nbismin - nvonmin;
}

void bodienst::setbeginn(const QString &time)
{
    cvon = time.trimmed();
    nvonmin = timetomin(Value(cvon));
    ndauer = nbismin - nvonmin;
}

void bodienst::setend(int minutes)
{
    nbismin = minutes;
    cbis = hhmm(minutes);
    ndauer = nbismin - nvonmin;
}

void bodienst::setend(const QString &time)
{
    cbis = time.trimmed();
    nbismin = timetomin(Value(cbis));
    ndauer = nbismin - nvonmin;
}

void bodienst::setfilter(const QString &typ, const QString &value)
{
    cfiltertyp = typ;
    cfilter = value;
}

bool bodienst::isinfilter(const QString &typ, const QString &value) const
{
    // An empty value lets every duty pass, and so does an unknown kind of filter at the end.
    if (value.isEmpty())
        return true;
    if (typ == u"A")
        return cart == value;
    if (typ == u"G")
        return ngrunr == value.trimmed().toLongLong();
    if (typ == u"B")
        return nbernr == value.trimmed().toLongLong();
    return true;
}

bool bodienst::setdienstzeitraumindex(int slotlength)
{
    nvonidx = nbisidx = 0;
    if (ndauer <= 0 || slotlength <= 0)
        return false;
    // Cuts the duty to 06:00 to 20:00 in the minute fields only; ndauer and the texts keep the
    // full times.
    nvonmin = std::max(nvonmin, 360);
    nbismin = std::min(nbismin, 1200);
    const int b = nvonmin - 360, e = nbismin - 360;
    // Rounds to the nearest slot border, an exact half downwards. With slots of 30 minutes, 08:10
    // to 12:50 gives 130 and 410 minutes after 06:00 and so slots 5 to 14, drawn as 08:00 to
    // 13:00.
    nvonidx = b / slotlength + 1 + (2 * (b % slotlength) > slotlength ? 1 : 0);
    nbisidx = e / slotlength + (2 * (e % slotlength) > slotlength ? 1 : 0);
    // A duty wholly before the window fails here: 05:00 to 05:30 gets -1 as its last slot.
    return nvonidx > 0 && nbisidx > 0;
}

bodienstzeiten::bodienstzeiten(bodienstarten *dienstarten) : odienstarten(dienstarten) {}

void bodienstzeiten::setdienste(const QString &text)
{
    resetdienste();
    if (text.isEmpty())
        return;
    // Empty parts and duties beyond the tenth are dropped by adddienst().
    for (const QString &d : text.split(csep))
        adddienst(d);
}

// Takes over both lists without parsing; they must match place by place, and nmaxdienste is not
// applied.
void bodienstzeiten::setdienste(const QStringList &texts, const QList<bodienst> &parsed)
{
    adienst = texts;
    m_parsed = parsed;
    ndienstecount = int(adienst.size());
}

bool bodienstzeiten::adddienst(const QString &duty)
{
    if (duty.isEmpty() || ndienstecount >= nmaxdienste)
        return false;
    adienst << duty;
    bodienst d;
    d.set(duty);
    m_parsed << d;
    ndienstecount = int(adienst.size());
    return true;
}

void bodienstzeiten::resetdienste()
{
    adienst.clear();
    m_parsed.clear();
    ndienstecount = 0;
}

QString bodienstzeiten::getdienst(int i) const
{
    return i >= 1 && i <= ndienstecount ? adienst.at(i - 1) : QString();
}

void bodienstzeiten::sortdienste()
{
    // By text, each duty keeping its parsed form.
    QList<int> order(adienst.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts places instead of texts so that both lists can follow the same order. Text order is
    // time order only while the begin has two-digit hours, as in "08:00".
    std::sort(order.begin(), order.end(), [this](int a, int b) { return adienst.at(a) < adienst.at(b); });
    QStringList texts;
    QList<bodienst> parsed;
    for (const int i : order) {
        texts << adienst.at(i);
        parsed << m_parsed.at(i);
    }
    adienst = texts;
    m_parsed = parsed;
}

QString bodienstzeiten::formOf(const QString &code)
{
    return odienstarten ? odienstarten->getdarttyp(Value(code)) : QString();
}

void bodienstzeiten::sumdiensttypen()
{
    nsumak = nsumvz = nsumpause = nsumso = nsumges = 0;
    for (const bodienst &d : std::as_const(m_parsed)) {
        const int u = d.nbismin - d.nvonmin;
        nsumges += u;
        const QString form = formOf(d.cart);
        // A code without a known form lands in nsumso; breaks count towards nsumges too.
        if (form == u"AK")
            nsumak += u;
        else if (form == u"VZ")
            nsumvz += u;
        else if (form == u"P")
            nsumpause += u;
        else
            nsumso += u;
    }
}

int bodienstzeiten::getlastend()
{
    // Looks at all duties, since a long early one may end after the last to begin.
    int last = 0;
    for (const bodienst &d : std::as_const(m_parsed))
        last = std::max(last, d.nbismin);
    return last;
}

QString bodienstzeiten::getplanstr()
{
    QString plan(26, u'0');
    for (const bodienst &d : std::as_const(m_parsed)) {
        // The filter is that of oDienst, to be set beforehand; without odienstarten no duty has
        // the form AK and the plan stays all zeros.
        if (d.ndauer <= 0 || !d.isinfilter(oDienst.cfiltertyp, oDienst.cfilter) || formOf(d.cart) != u"AK")
            continue;
        for (int i = 1; i <= 26; ++i) {
            const int from = 360 + 30 * (i - 1), to = 360 + 30 * i;
            // Touching a half hour is enough: 08:10 to 09:00 marks places 5 and 6, but not 7,
            // which begins at 09:00.
            if (d.nvonmin < to && d.nbismin > from)
                plan[i - 1] = u'1';
        }
    }
    return plan;
}

QString bodienstzeiten::validate(bool lu18)
{
    sortdienste();
    QStringList out;
    const QString overlap = validateueberschneidungen();
    if (!overlap.isEmpty())
        out << overlap;
    const QString times = validatearbeitszeit(lu18);
    if (!times.isEmpty())
        out << times;
    return out.join(u'\r');
}

QString bodienstzeiten::validateueberschneidungen()
{
    QStringList out;
    for (int i = 1; i < m_parsed.size(); ++i) {
        const bodienst &before = m_parsed.at(i - 1), &after = m_parsed.at(i);
        // Needs the sorted order. A duty that begins just when the one before ends is no overlap.
        if (after.nvonmin < before.nbismin)
            out << before.cart + QStringLiteral(" von ") + hhmm(before.nvonmin) + QStringLiteral(" bis ") +
                       hhmm(before.nbismin) + QStringLiteral(" überschneidet sich mit ") + after.cart +
                       QStringLiteral(" von ") + hhmm(after.nvonmin) + QStringLiteral(" bis ") +
                       hhmm(after.nbismin);
    }
    return out.join(u'\r');
}

QString bodienstzeiten::validatearbeitszeit(bool lu18)
{
    nminpause = 15;
    nmaxazabschnitt = lu18 ? 270 : 360;
    nmaxazprotag = lu18 ? 510 : 600;
    QStringList out;
    int B = 0, E = 0, L = 0, T = 0;
    auto closeBlock = [&] {
        if (L > nmaxazabschnitt)
            out << QStringLiteral("Durchgehende Arbeitszeit ohne ausreichende Pause von ") + hhmm(B) +
                       QStringLiteral(" bis ") + hhmm(E) + QStringLiteral(" (") + mintostdmin(L) + u')';
        T += L;
    };
    for (const bodienst &d : std::as_const(m_parsed)) {
        // Breaks are passed over and so show up as gaps between the working duties; without
        // odienstarten every duty counts as work.
        if (odienstarten && !odienstarten->isarbeitszeit(Value(d.cart)))
            continue;
        const int b = d.nvonmin, e = d.nbismin, u = e - b;
        // B, E and L are the begin, end and length of the running block. A gap under 15 minutes
        // stays inside and counts as work: 08:00 to 12:00 and 12:10 to 15:00 make one block of 420
        // minutes, whereas a second duty from 12:15 starts a new one.
        if (L > 0 && b > E && b - E >= nminpause) {
            closeBlock();
            B = b;
            E = e;
            L = u;
        } else if (L > 0) {
            // A duty lying inside the block must not shorten it.
            E = std::max(E, e);
            L = E - B;
        } else {
            B = b;
            E = e;
            L = u;
        }
    }
    // The last block is still open after the loop, and T is the day's total only once it is
    // closed.
    if (L > 0) {
        closeBlock();
        if (T > nmaxazprotag)
            out << QStringLiteral("Die zulässige Arbeitszeit pro Tag von ") + mintostdmin(nmaxazprotag) +
                       QStringLiteral(" wird überschritten (") + mintostdmin(T) + u')';
    }
    return out.join(u'\r');
}

} // namespace kita
