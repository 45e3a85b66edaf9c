/*
 * Shows the duty kinds as coloured buttons with their hours, three boxes of summed hours beside
 * them, and a row of captions for choosing the week or a weekday. The buttons follow the order of
 * the kinds' list, and the hours are matched by that position alone, so initdienstarten() must run
 * before setdienstartstunden() and again when the list changes. A click on a button ends in
 * setactivedienstart(), which marks it and hands its code to onactivated; the captions report
 * through onclick. Both strips get the roster's column widths through setwidth() and place their
 * children anew at each resize.
 */
#include "staff/forms/rosterpanel.h"

#include "staff/forms/rosterforms.h"
#include "staff/roster/dienstarten.h"
#include "staff/roster/dienstcalc.h"
#include "util/strings.h"
#include "util/times.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

QString share(qint64 part, qint64 whole)
{
    // 30 of 120 minutes give "25,00 %". A whole of 0 is caught before the division and ends as the
    // percent sign without a number.
    const double p = whole == 0 ? 0.0 : double(part) * 100.0 / double(whole);
    // The number 0 is written empty.
    return (qAbs(p) < 0.005 ? QString() : QString::number(p, 'f', 2).replace(u'.', u',')) +
           QStringLiteral(" %");
}

} // namespace

// ---------------------------------------------------------------- one button

cntdienstart::cntdienstart(const QString &name, cntdienstartenpanel *panel, QWidget *parent)
    : QFrame(parent), m_panel(panel)
{
    // The name must be set before restyle(), whose style rule refers to it.
    setObjectName(name);
    setFixedHeight(22);
    lblBez = new QLabel(QStringLiteral("Dienstart"), this);
    lblBez->setObjectName(QStringLiteral("lblBez"));
    lblStd = new QLabel(QStringLiteral("0:00"), this);
    lblStd->setObjectName(QStringLiteral("lblStd"));
    lblStd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels lie over the frame and receive the clicks first, so their events are watched as
    // well.
    lblBez->installEventFilter(this);
    lblStd->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
    restyle();
}

void cntdienstart::setbez(const QString &name)
{
    // Clears the hours too, so the name has to be set before setstd().
    lblBez->setText(name.trimmed());
    lblStd->clear();
}

void cntdienstart::setid(const QString &code)
{
    cid = code.trimmed();
}

void cntdienstart::setcolor(qint64 colour)
{
    // Numbers of 0 or less leave the button's colour as it is.
    if (colour > 0) {
        m_color = rostercolor(colour);
        restyle();
    }
}

void cntdienstart::setstd(qint64 minutes)
{
    lblStd->setText(minToHStr(minutes));
}

void cntdienstart::setactive(bool on)
{
    m_active = on;
    QFont f = lblBez->font();
    f.setBold(on);
    lblBez->setFont(f);
    restyle();
}

void cntdienstart::restyle()
{
    // The rule is tied to the object name. A plain QFrame rule would also reach the two labels,
    // since QLabel derives from QFrame, and draw the border around them.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3; }")
                      .arg(objectName(), m_color.name(),
                           m_active ? QStringLiteral("2px solid black") : QStringLiteral("none")));
}

void cntdienstart::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_panel->setactivedienstart(cid);
}

bool cntdienstart::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lblBez || watched == lblStd) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Returning true ends the event here. Passed on, it could reach the frame, whose
        // mouseReleaseEvent() would activate the same kind a second time.
        m_panel->setactivedienstart(cid);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void cntdienstart::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // The width comes from a fixed sample text, so the hours take the same room whatever their
    // value. In a button 120 wide with 42 for the hours, these start at 75 and the name runs from
    // 4 to 72.
    const int stdWidth = lblStd->fontMetrics().horizontalAdvance(QStringLiteral("000,00")) + 2;
    // The hours stand at the right edge with 3 points space.
    lblStd->setGeometry(width() - stdWidth - 3, 0, stdWidth, height());
    lblBez->setGeometry(4, 0, qMax(0, width() - stdWidth - 10), height());
}

// ---------------------------------------------------------------- summary box

cntdienstartsumme::cntdienstartsumme(const QString &name, const QString &caption, const QString &fk,
                                     const QString &ek, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 1, 4, 1);
    lay->addWidget(new QLabel(caption, this), 1);
    lblWert = new QLabel(this);
    lblWert->setObjectName(QStringLiteral("lblWert"));
    lay->addWidget(lblWert);
    lay->addWidget(new QLabel(fk, this));
    lblFK = new QLabel(this);
    lblFK->setObjectName(QStringLiteral("lblFK"));
    lay->addWidget(lblFK);
    lay->addWidget(new QLabel(ek, this));
    lblEK = new QLabel(this);
    lblEK->setObjectName(QStringLiteral("lblEK"));
    lay->addWidget(lblEK);
    // Stays hidden until initdienstarten() finds at least one duty kind.
    hide();
}

// ---------------------------------------------------------------- panel

cntdienstartenpanel::cntdienstartenpanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cntDienstArtPanel"));
    for (int i = 1; i <= nmaxarten; ++i) {
        auto *b = new cntdienstart(QStringLiteral("oDAB%1").arg(i), this, this);
        b->hide();
        aButtons << b;
    }
    oDABAK = new cntdienstartsumme(QStringLiteral("oDABAK"), QStringLiteral("unmittelbare Tätigkeit"),
                                   QStringLiteral("FK:"), QStringLiteral("EK:"), this);
    oDABVZ = new cntdienstartsumme(QStringLiteral("oDABVZ"), QStringLiteral("mittelbare Tätigkeit"),
                                   QStringLiteral("FK:"), QStringLiteral("EK:"), this);
    oDABProz = new cntdienstartsumme(QStringLiteral("oDABProz"), QStringLiteral("Anteil mittelb. Tätigk."),
                                     QStringLiteral("FK:"), QStringLiteral("EK:"), this);
    lblKeine1 = new QLabel(QStringLiteral("Keine Dienstarten festgelegt!"), this);
    lblKeine1->setObjectName(QStringLiteral("lblKeine1"));
    lblKeine2 = new QLabel(
        QStringLiteral("Dienstarten können Sie unter Verwaltung->Stammdaten->Dienstarten anlegen"), this);
    lblKeine2->setObjectName(QStringLiteral("lblKeine2"));
    lblKeine1->hide();
    lblKeine2->hide();
    // Room for three rows: placebuttons() sets them 25 apart, the last from 50 to 73, within the
    // height of 76.
    setFixedHeight(3 * 24 + 4);
}

void cntdienstartenpanel::initdienstarten(bodienstarten &kinds)
{
    ndartcount = kinds.getdartcount();
    for (cntdienstart *b : aButtons)
        b->hide();
    const int shown = qMin(ndartcount, nmaxarten);
    for (int i = 1; i <= shown; ++i) {
        cntdienstart *b = aButtons.at(i - 1);
        const bodienstarten::Row &k = kinds.adart.at(i - 1);
        // With more kinds than buttons the last button stands for the remaining ones under the
        // code "**". With exactly as many kinds as buttons it shows its own kind.
        if (i == nmaxarten && ndartcount > nmaxarten) {
            b->setbez(QStringLiteral("Weitere..."));
            b->setid(QStringLiteral("**"));
        } else {
            b->setbez(k.bez);
            b->setid(k.id);
            b->setcolor(k.bcolor);
        }
        b->show();
    }
    const bool any = ndartcount > 0;
    oDABAK->setVisible(any);
    oDABVZ->setVisible(any);
    oDABProz->setVisible(any);
    lblKeine1->setVisible(!any);
    lblKeine2->setVisible(!any);
}

void cntdienstartenpanel::setactivedienstart(const QString &code)
{
    cactivedienstart = code;
    // An empty code marks no button. Buttons hidden by a shorter list keep their old code, hence
    // the check for visibility; isVisibleTo() also works while the panel itself isn't shown yet.
    for (cntdienstart *b : aButtons)
        b->setactive(!code.isEmpty() && b->isVisibleTo(this) && b->cid == code);
    // Called for any code, even an unchanged or empty one, so a receiver that calls
    // setactivedienstart() unconditionally would recurse without end.
    if (onactivated)
        onactivated(code);
}

void cntdienstartenpanel::setdienstartstunden(const bodienstcalc &sums)
{
    if (ndartcount <= 0)
        return;
    const int shown = qMin(ndartcount, nmaxarten);
    for (int i = 1; i <= shown; ++i) {
        qint64 minutes = sums.sumda(i);
        // The last button adds up the kinds it stands for: with two kinds more than buttons it
        // shows the sum of three.
        if (i == nmaxarten && ndartcount > nmaxarten)
            for (int k = nmaxarten + 1; k <= ndartcount; ++k)
                minutes += sums.sumda(k);
        aButtons.at(i - 1)->setstd(minutes);
    }
    // The row of totals. Columns 9 and 10 hold the direct and indirect hours, 13 and 14 their FK
    // part, 15 and 16 their EK part. The shares are indirect over both: 600 beside 1800 minutes
    // give 600 / 2400, so 25,00 %.
    const int s = sums.nmabsumidx;
    const auto col = [&](int c) { return sums.mabwt(s, c); };
    oDABAK->lblWert->setText(minToHStr(col(9)));
    oDABAK->lblFK->setText(minToHStr(col(13)));
    oDABAK->lblEK->setText(minToHStr(col(15)));
    oDABVZ->lblWert->setText(minToHStr(col(10)));
    oDABVZ->lblFK->setText(minToHStr(col(14)));
    oDABVZ->lblEK->setText(minToHStr(col(16)));
    oDABProz->lblWert->setText(share(col(10), col(9) + col(10)));
    oDABProz->lblFK->setText(share(col(14), col(13) + col(14)));
    oDABProz->lblEK->setText(share(col(16), col(15) + col(16)));
}

void cntdienstartenpanel::setwidth(int width, int listwidth)
{
    // The summaries stand under the list, the buttons in five columns beside it. The
    // width given is the roster's as the form knew it last, which may be older (smaller
    // or larger) than the row the panel gets: the panel lays out on its own width and
    // asks only for the room its columns need.
    nlistwidth = qMax(0, listwidth);
    setMinimumWidth(nlistwidth + 4 + 5 * kmincolumn);
    if (width > 0 && !isVisible())
        resize(qMax(width, minimumWidth()), height());
    // Placed directly, because a hidden widget gets its resize event only when shown, and a new
    // list width may come without any change of size.
    placebuttons();
}

void cntdienstartenpanel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    placebuttons();
}

void cntdienstartenpanel::placebuttons()
{
    const int boxWidth = qMax(0, nlistwidth - 3);
    oDABAK->setGeometry(0, 0, boxWidth, 23);
    oDABVZ->setGeometry(0, 25, boxWidth, 23);
    oDABProz->setGeometry(0, 50, boxWidth, 23);
    const int beside = qMax(0, width() - nlistwidth - 4);
    lblKeine1->setGeometry(nlistwidth + 4, 2, beside, 20);
    lblKeine2->setGeometry(nlistwidth + 4, 26, beside, 20);
    // With a panel of 900 and a list of 300 a column is 596 / 5 = 119 wide, unless kmincolumn is
    // larger. The seventh button (i = 6) then stands in the second column and row, at x = 304 +
    // 119 = 423 and y = 25.
    const int column = qMax(kmincolumn, (width() - nlistwidth - 4) / 5);
    for (int i = 0; i < aButtons.size(); ++i) {
        const int c = i % 5, r = i / 5;
        aButtons.at(i)->setGeometry(nlistwidth + 4 + c * column, r * 25, column - 2, 23);
    }
}

// ---------------------------------------------------------------- weekday header

cntwotagheader::cntwotagheader(QWidget *parent) : QFrame(parent)
{
    // The position of a caption carries its meaning: 0 is the week overview, 1 to 5 are Monday to
    // Friday. The click and the marking below rely on this order.
    setObjectName(QStringLiteral("cntWotagHeader"));
    setFixedHeight(22);
    const QStringList captions{QStringLiteral("Wochenübersicht"), QStringLiteral("Montag"),
                               QStringLiteral("Dienstag"),        QStringLiteral("Mittwoch"),
                               QStringLiteral("Donnerstag"),      QStringLiteral("Freitag")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *l = new QLabel(captions.at(i), this);
        l->setObjectName(QStringLiteral("lblWotag%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        aCaptions << l;
    }
}

bool cntwotagheader::eventFilter(QObject *watched, QEvent *event)
{
    // Anything but a caption gives -1: the cast yields null for other objects, and null isn't in
    // the list.
    const int i = int(aCaptions.indexOf(qobject_cast<QLabel *>(watched)));
    if (i >= 0) {
        QLabel *l = aCaptions.at(i);
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = l->font();
            f.setUnderline(event->type() == QEvent::Enter);
            l->setFont(f);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The week overview is reported as view 8, a weekday under its own number from 1 to 5.
            if (onclick)
                onclick(i == 0 ? 8 : i);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void cntwotagheader::setwotag(int view, bool)
{
    // Marks by position, so 0 makes the week overview bold; a number without a caption leaves none
    // bold.
    for (int i = 0; i < aCaptions.size(); ++i) {
        QFont f = aCaptions.at(i)->font();
        f.setBold(i == view);
        aCaptions.at(i)->setFont(f);
    }
}

void cntwotagheader::setwidth(int width, int listwidth, int daywidth)
{
    // The captions stand over the roster's list and days. The header takes the row it is
    // given; the width the form knew last only sizes it before it is laid out. A caption
    // past the header's end is cut at the end, never placed outside.
    nlistwidth = qMax(0, listwidth);
    // At least 2, because a caption is drawn 2 narrower than its day and its width must not fall
    // below 0.
    ndaywidth = qMax(2, daywidth);
    if (width > 0 && !isVisible())
        resize(width, height());
    placecaptions();
}

void cntwotagheader::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    placecaptions();
}

void cntwotagheader::placecaptions()
{
    // In a header of 600 with a list of 200 and days of 120, Thursday starts at 564 and is cut
    // from 118 to 36. Friday would start at 684, has nothing left to show and is hidden until the
    // header grows.
    const auto place = [this](QLabel *l, int x, int w) {
        const int shown = qMin(w, width() - x);
        l->setVisible(shown > 0);
        if (shown > 0)
            l->setGeometry(x, 0, shown, height());
    };
    place(aCaptions.at(0), 0, qMax(0, nlistwidth - 4));
    for (int i = 1; i < aCaptions.size(); ++i)
        place(aCaptions.at(i), nlistwidth + 4 + (i - 1) * ndaywidth, ndaywidth - 2);
}

} // namespace kita
