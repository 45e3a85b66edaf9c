/*
 * Draws a child's booking months as two time lines, month names above and coloured bars below.
 * showkind loads the bookings, points bokb at them and calls showbuchungsmonate, which sets the
 * date range, has showtlheader draw the header for it and then adds the bars. A host can also set
 * bokb itself and call showbuchungsmonate.
 */
#include "funding/forms/buchungszeitleiste.h"

#include "children/hooks.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/timeline.h"
#include "util/dates.h"

#include <QVBoxLayout>

namespace kita {

namespace {

const QColor kGrey(150, 150, 150);

QColor colorOf(int rgb)
{
    // Red sits in the lowest byte, so the value 255 is pure red; QColor's own constructor from a
    // number would read it as blue.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

smtlbuchungen::smtlbuchungen(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("smtlbuchungen"));
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    tlHeader = new smtimeline(QStringLiteral("tlHeader"), this);
    tlHeader->setFixedHeight(22);
    tlHeader->ntimemarkertop = 6;
    tlHeader->ntimemarkerheight = 16;
    tlMonatsWerte = new smtimeline(QStringLiteral("tlMonatsWerte"), this);
    tlMonatsWerte->setFixedHeight(24);
    lay->addWidget(tlHeader);
    lay->addWidget(tlMonatsWerte);
    lay->addStretch(1);
}

smtlbuchungen::~smtlbuchungen()
{
    // Only forgets the pointer: the data belong to m_own or to the host.
    bokb = nullptr;
}

void smtlbuchungen::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    for (smtimeline *l : {tlHeader, tlMonatsWerte})
        l->setwidth(width());
}

void smtlbuchungen::showtlheader()
{
    tlHeader->setdaterange(dbegdate, denddate);
    tlHeader->resettimebars();
    tlHeader->resettimemarkers();
    tlHeader->ntimemarkertop = 6;
    const QColor back = palette().color(QPalette::Window);
    for (QDate d = dbegdate; d.isValid() && d < denddate;) {
        const QDate last = QDate(d.year(), d.month(), d.daysInMonth());
        tlHeader->addtimemarker(d, d, kGrey, QString(), true);
        // The bar starts two days after the month's marker, which keeps the marker visible.
        tlHeader->addtimebar(d.addDays(2), last, back, DateShortMonthName(d.month()),
                             cnmonat(d.month()) + u' ' + QString::number(d.year()));
        d = last.addDays(1);
    }
}

void smtlbuchungen::showbuchungsmonate()
{
    if (!bokb)
        return;
    const boextkitajahr &kj = bokb->okj;
    const bool care = cmode == u"B";
    // Month 1 is September, so a calendar year runs from month 5, January, to month 16, December.
    const int first = care ? 1 : 5;
    const int last = care ? 12 : 16;
    dbegdate = kj.geterstertagimkitamonat(first);
    denddate = kj.getletztertagimkitamonat(last);
    // Must follow the two dates above, which the header reads.
    showtlheader();
    tlMonatsWerte->setdaterange(dbegdate, denddate);
    tlMonatsWerte->resettimebars();
    tlMonatsWerte->resettimemarkers();
    // A month beyond the loaded data counts as category 0 and still gets a bar, without a caption.
    const auto at = [](const std::vector<int> &v, int m) { return size_t(m) < v.size() ? v[size_t(m)] : 0; };
    QDate d = dbegdate;
    for (int m = first; m <= last && d.isValid(); ++m) {
        // The last day is counted in: 1 January plus 31 - 1 days is 31 January.
        const QDate end = d.addDays(kj.akjm[size_t(m)].days - 1);
        tlMonatsWerte->addtimemarker(d, d, kGrey, QString(), true);
        const int kat = at(bokb->abf, m);
        tlMonatsWerte->addtimebar(d.addDays(1), end, colorOf(bokb->obf.getnewgewcolor(at(bokb->agf, m))),
                                  kat > 0 ? bokb->obf.getzeitkatbez(kat, QStringLiteral("N")) : QString(),
                                  QString());
        d = end.addDays(1);
    }
}

void smtlbuchungen::showkind(int year, const QString &mode, qint64 kindnr)
{
    // Anything but B, in either case and with blanks around it, becomes the calendar year.
    cmode = mode.trimmed().toUpper() == u"B" ? QStringLiteral("B") : QStringLiteral("K");
    if (!m_own)
        m_own = std::make_unique<boextkindbelegung>();
    // A calendar year is months 5 to 16 of the period from the September before.
    m_own->getbuchungsdaten(cmode == u"B" ? year : year - 1, kindnr);
    // Set on each call, so the control's own data replace any a host had set.
    bokb = m_own.get();
    showbuchungsmonate();
}

void registerBuchungszeitleiste()
{
    childrenHooks().recordPages.insert(QStringLiteral("smtlbuchungen"), [] {
        // Created without a parent, so whoever takes the page has to own the widget. The show
        // function keeps a plain pointer to it and must not be called after the widget is gone.
        auto *tl = new smtlbuchungen;
        KindRecordPage page;
        page.widget = tl;
        page.show = [tl](int year, const QString &mode, qint64 kindnr) { tl->showkind(year, mode, kindnr); };
        return page;
    });
}

} // namespace kita
