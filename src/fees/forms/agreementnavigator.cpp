/*
 * Turns an agreement's date range and vouchers into a row of clickable month tabs. setbelegvorlage
 * sets the month limits, fills the voucher cache and then builds the tabs, in that order, because
 * the tabs are drawn from both. Months travel as six-character keys, year before month, so
 * comparing strings compares dates. A click either moves the window start cfirstjm and rebuilds
 * the row, or looks the month up and hands the result to onbelegselected.
 */
#include "fees/forms/agreementnavigator.h"

#include "app/xcolors.h"
#include "data/datareader.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QDate>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace kita {

namespace {

const QString kThis = QStringLiteral("THIS");
const QString kPrev = QStringLiteral("PREV");
const QString kNext = QStringLiteral("NEXT");

// Per tab: 1 bold, 2 italic, 4 red.
enum TabLook { Bold = 1, Italic = 2, Red = 4 };
constexpr int kLookRole = Qt::UserRole + 1;

// The number holds red in its low byte, then green, then blue: 0x0000FF gives pure red, 0xFF0000
// pure blue.
QColor colourOf(int rgb)
{
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

int yearOf(const QString &jm)
{
    return jm.left(4).toInt();
}
int monthOf(const QString &jm)
{
    return jm.mid(4, 2).toInt();
}

} // namespace

tabbbelegnavigator::tabbbelegnavigator(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("tabBelegNavigator"));
    setExpanding(false);
    setDrawBase(true);
    setUsesScrollButtons(false);
    // tabBarClicked comes from the mouse only, and also for the tab already current, so
    // setCurrentIndex in code picks nothing and a second click picks again. A click beside the
    // tabs arrives as -1.
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (m_building || index < 0)
            return;
        setCurrentIndex(index);
        handletabclick(tabData(index).toString());
    });
}

QStringList tabbbelegnavigator::tags() const
{
    QStringList t;
    for (int i = 0; i < count(); ++i)
        t << tabData(i).toString();
    return t;
}

void tabbbelegnavigator::setbelegvorlage(qint64 bvnr, const QString &typ, const QDate &begin,
                                         const QDate &end, const QDate &leaving, bool refresh)
{
    // The same agreement is not built again without refresh, so changed dates or vouchers need it.
    // The count test lets a first call with number 0 through, which equals the initial nbvnr.
    if (bvnr == nbvnr && !refresh && count() > 0)
        return;
    nbvnr = bvnr;
    ctyp = typ.trimmed().isEmpty() ? QStringLiteral("V") : typ.trimmed();
    setbeleggrenzen(begin, end, leaving);
    setbelegarray();
    showbelegtabs();
    m_building = true;
    setCurrentIndex(0);
    m_building = false;
    markactivetab();
}

// Derives the four month keys. An invalid begin leaves them all empty, and showbelegtabs then
// offers no months. The last month comes from end, else from leaving, each only if not before
// begin, else from a look ahead.
void tabbbelegnavigator::setbeleggrenzen(const QDate &begin, const QDate &end, const QDate &leaving)
{
    cminjm.clear();
    cmaxjm.clear();
    caktjm.clear();
    cfirstjm.clear();
    if (!begin.isValid())
        return;
    caktjm = formatJM(appContext().today());
    cminjm = formatJM(begin);
    if (cminjm > caktjm)
        caktjm = cminjm;
    if (end.isValid() && end >= begin) {
        cmaxjm = formatJM(end);
    } else if (leaving.isValid() && leaving >= begin) {
        cmaxjm = formatJM(leaving);
    } else {
        // Up to the end of the Didi year; from February on a year ahead.
        const int m = monthOf(caktjm);
        // October 2024 gives 20 - 10 = 10 months and January 2025 gives 7; both reach 202508.
        // March 2025 gives 12 and reaches 202603.
        const int ahead = m >= 9 ? 20 - m : m == 1 ? 7 : nmaxfuturemonths;
        cmaxjm = plusminusjm(caktjm, ahead, true);
    }
    if (cminjm > cmaxjm)
        cmaxjm = cminjm;
    // For an agreement that ended in 202312 the current month is 202312, however much later today
    // is.
    caktjm = qBound(cminjm, caktjm, cmaxjm);
    cfirstjm = plusminusjm(caktjm, -2);
    const int d = getmonatsdiff(cfirstjm, cmaxjm);
    if (d < 5)
        cfirstjm = plusminusjm(cfirstjm, -(5 - d));
}

// Loads the agreement's vouchers in one read. Another type than V or a number not above 0 leaves
// the cache empty and m_unread cleared. A month with two vouchers gets two entries, which
// getbelegcount relies on.
void tabbbelegnavigator::setbelegarray()
{
    m_cache.clear();
    m_unread = false;
    if (ctyp != u"V" || nbvnr <= 0)
        return;
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.bgnr, b.bjahr, b.bmonat, b.bstatus"), QStringLiteral("b.bvnr = ?"),
                     {Value(nbvnr)}, QStringLiteral("b.bjahr, b.bmonat"), r);
    if (read != ReadOutcome::Rows) {
        m_unread = read == ReadOutcome::Failed;
        return;
    }
    for (int i = 0; i < r.size(); ++i)
        m_cache.append({formatJM(int(r.value(i, QStringLiteral("bjahr")).toInt()),
                                 int(r.value(i, QStringLiteral("bmonat")).toInt())),
                        r.value(i, QStringLiteral("bgnr")).toInt(),
                        r.value(i, QStringLiteral("bstatus")).toString().trimmed()});
}

// Searches the cache first and reads the single month only on a miss. A month without a voucher is
// not remembered, so each further lookup reads again. With several entries for a month, at points
// to the first.
ReadOutcome tabbbelegnavigator::lookup(const QString &monthKey, int *at)
{
    *at = -1;
    for (int i = 0; i < m_cache.size(); ++i)
        if (m_cache.at(i).jm == monthKey) {
            *at = i;
            return ReadOutcome::Rows;
        }
    // Once a read failed no other month is known, and none is read again for the tabs: the
    // reader told it once.
    if (m_unread)
        return ReadOutcome::Failed;
    if (nbvnr <= 0 || monthKey.size() != 6)
        return ReadOutcome::None;
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr, b.bstatus"),
        QStringLiteral("b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ?"),
        {Value(nbvnr), Value(qint64(yearOf(monthKey))), Value(qint64(monthOf(monthKey)))},
        QStringLiteral("b.bgnr"), r);
    if (read != ReadOutcome::Rows) {
        // A failure here stops further reads of uncached months until setbelegarray clears the
        // flag.
        m_unread = read == ReadOutcome::Failed;
        return read;
    }
    m_cache.append({monthKey, r.value(0, QStringLiteral("bgnr")).toInt(),
                    r.value(0, QStringLiteral("bstatus")).toString().trimmed()});
    *at = int(m_cache.size()) - 1;
    return ReadOutcome::Rows;
}

std::optional<qint64> tabbbelegnavigator::getbelegnr(const QString &monthKey)
{
    int at = -1;
    switch (lookup(monthKey, &at)) {
    case ReadOutcome::Rows:
        return m_cache.at(at).bgnr;
    case ReadOutcome::None:
        return 0;
    case ReadOutcome::Failed:
        break;
    }
    return std::nullopt;
}

// Counts cache entries and never reads, so a month not yet cached counts 0.
int tabbbelegnavigator::getbelegcount(const QString &monthKey) const
{
    int n = 0;
    for (const Cached &c : m_cache)
        n += c.jm == monthKey ? 1 : 0;
    return n;
}

bool tabbbelegnavigator::isbelegabgerechnet(const QString &monthKey)
{
    int at = -1;
    // Only the tab's look: unread, the month is drawn plain after the reader's box.
    if (lookup(monthKey, &at) == ReadOutcome::Failed)
        return false;
    // Goes through all entries of the month, not just the one lookup found: one billed voucher
    // among several is enough.
    for (const Cached &c : m_cache)
        if (c.jm == monthKey && c.bstatus == u"A")
            return true;
    return false;
}

// Larger steps are cut to twelve months either way, so one carry over the year is enough: 202411
// plus 4 gives month 15, hence 202503. Unless ignoreLimits is set, the result is held between
// cminjm and cmaxjm; an empty limit does not apply.
QString tabbbelegnavigator::plusminusjm(const QString &monthKey, int months, bool ignoreLimits) const
{
    int y = yearOf(monthKey);
    int m = monthOf(monthKey) + qBound(-12, months, 12);
    if (m > 12) {
        m -= 12;
        ++y;
    } else if (m < 1) {
        m += 12;
        --y;
    }
    QString jm = formatJM(y, m);
    if (!ignoreLimits) {
        if (!cminjm.isEmpty() && jm < cminjm)
            jm = cminjm;
        if (!cmaxjm.isEmpty() && jm > cmaxjm)
            jm = cmaxjm;
    }
    return jm;
}

// Never negative: equal or reversed keys give 0. 202411 to 202502 gives 12 + 2 - 11 = 3.
int tabbbelegnavigator::getmonatsdiff(const QString &fromKey, const QString &toKey)
{
    if (fromKey >= toKey)
        return 0;
    return (yearOf(toKey) - yearOf(fromKey)) * 12 + monthOf(toKey) - monthOf(fromKey);
}

void tabbbelegnavigator::showbelegtabs()
{
    m_building = true;
    while (count() > 0)
        removeTab(0);
    const auto add = [this](const QString &caption, const QString &tag, int look = 0, bool on = true) {
        const int i = addTab(caption);
        setTabData(i, tag);
        setTabEnabled(i, on);
        setTabToolTip(i, QString());
        // The look is a property numbered by tab index. A rebuild overwrites the numbers from 0
        // up, and paintEvent asks only for existing tabs, so values left from a longer row are not
        // read.
        setProperty(QByteArray("look") + QByteArray::number(i), look);
        return i;
    };
    if (ctyp != u"V") {
        add(QStringLiteral("Beitragsbeleg"), kThis);
    } else {
        add(QStringLiteral("Beitragsvereinbarung"), kThis);
        if (!cminjm.isEmpty()) {
            add(QStringLiteral("<<"), kPrev, 0, cfirstjm != cminjm);
            QString jm = cfirstjm, last;
            for (int n = 0; n < 5 && jm <= cmaxjm; ++n) {
                int look = 0;
                if (getbelegcount(jm) > 1)
                    look = Bold | Italic | Red;
                else if (isbelegabgerechnet(jm))
                    look = Italic;
                add(cnmonat(monthOf(jm)) + u' ' + jm.left(4), jm, look);
                last = jm;
                // The limits are ignored so that jm can pass cmaxjm and end the loop; held at the
                // limit, it would stay on the last month.
                const QString next = plusminusjm(jm, 1, true);
                if (next == jm)
                    break;
                jm = next;
            }
            add(QStringLiteral(">>"), kNext, 0, last != cmaxjm);
        }
    }
    m_building = false;
    markactivetab();
}

// Selects a tab by its tag without calling onbelegselected. A month inside the limits but outside
// the window becomes the window's first month; one outside the limits changes nothing.
void tabbbelegnavigator::setactivetab(const QString &monthKey)
{
    int at = -1;
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString() == monthKey)
            at = i;
    if (at < 0 && !monthKey.isEmpty() && !cminjm.isEmpty() && monthKey >= cminjm && monthKey <= cmaxjm) {
        cfirstjm = qBound(cminjm, monthKey, cmaxjm);
        showbelegtabs();
        for (int i = 0; i < count(); ++i)
            if (tabData(i).toString() == monthKey)
                at = i;
    }
    if (at < 0)
        return;
    m_building = true;
    setCurrentIndex(at);
    m_building = false;
    markactivetab();
}

void tabbbelegnavigator::handletabclick(const QString &tag)
{
    markactivetab();
    if (tag == kThis) {
        if (onbelegselected)
            onbelegselected(QString(), nbvnr);
    } else if (tag == kPrev || tag == kNext) {
        // Consecutive windows share one month.
        cfirstjm = plusminusjm(cfirstjm, tag == kPrev ? -4 : 4);
        // Paging tells the host nothing. From 202403 a step forward starts the window at 202407,
        // or at cmaxjm if that is earlier.
        showbelegtabs();
    } else if (onbelegselected) {
        // Vouchers that could not be read are read again for the month picked. Unread, the
        // month's voucher is not known to be missing: no new one opens, the page stays as it
        // was and the reader told why.
        if (m_unread)
            setbelegarray();
        // The test is for a value, not for a number: 0 still reaches the host, as a month without
        // a voucher.
        if (const std::optional<qint64> bgnr = getbelegnr(tag))
            onbelegselected(tag, *bgnr);
    }
}

void tabbbelegnavigator::markactivetab()
{
    update();
}

// Measures the caption in bold, so a tab keeps its width when it becomes active and is painted
// bold.
QSize tabbbelegnavigator::tabSizeHint(int index) const
{
    const QSize s = QTabBar::tabSizeHint(index);
    QFont f = font();
    f.setBold(true);
    return QSize(QFontMetrics(f).horizontalAdvance(tabText(index)) + 14, s.height());
}

// The style draws only the tab's shape; ground and caption are painted here. For the text colour
// the later rule wins: red over the active tab's white, and the grey of a disabled tab over both.
void tabbbelegnavigator::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const xcolors &c = appColors();
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        const bool active = i == currentIndex();
        const bool agreementTab = tabData(i).toString() == kThis;
        const int look = property(QByteArray("look") + QByteArray::number(i)).toInt();
        QColor back = colourOf(c.editarea);
        QColor fore = palette().color(QPalette::WindowText);
        if (active && agreementTab) {
            // White text needs a dark ground: a light scheme colour gives way to dark grey.
            back = c.selectcmdback && colourOf(c.selectcmdback).lightness() < 150 ? colourOf(c.selectcmdback)
                                                                                  : QColor(64, 64, 64);
            fore = Qt::white;
        } else if (active) {
            back = colourOf(c.editgrouplabel);
        }
        if (look & Red)
            fore = QColor(192, 0, 0);
        if (!isTabEnabled(i))
            fore = QColor(128, 128, 128);
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        p.fillRect(opt.rect.adjusted(2, 2, -2, -1), back);
        QFont f = font();
        f.setBold(active || (look & Bold));
        f.setItalic(look & Italic);
        p.setFont(f);
        p.setPen(fore);
        p.drawText(opt.rect, Qt::AlignCenter, tabText(i));
    }
}

} // namespace kita
