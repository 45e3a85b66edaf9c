// The fee overview page of the child record: a header with the year shown, stepping the
// year back and forth and switching between Didi year and calendar year, above a table
// that shows nothing yet.

#include "children/hooks.h"
#include "fees/forms/feeforms.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Year, mode and child change only through initbeitragsjahr, which also redraws. The buttons pass
// the stored values back to it with one or two of them replaced.
class emkindbeitragsstatus : public QFrame
{
public:
    // Years before this one hold no fees.
    static constexpr int kFirstYear = 2004;

    emkindbeitragsstatus()
    {
        setObjectName(QStringLiteral("emkindbeitragsstatus"));
        setFrameShape(QFrame::StyledPanel);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        cmdPrior = new xbutton(QStringLiteral("cmdPrior"), QStringLiteral("<<"), this);
        cmdPrior->setToolTip(QStringLiteral("Vorheriges Jahr"));
        lblCaption = new QLabel(this);
        lblCaption->setObjectName(QStringLiteral("lblCaption"));
        lblCaption->setAlignment(Qt::AlignCenter);
        lblCaption->setCursor(Qt::PointingHandCursor);
        lblCaption->setToolTip(QStringLiteral("Umschalten zwischen Kitajahr und Kalenderjahr"));
        QFont bold = lblCaption->font();
        bold.setBold(true);
        lblCaption->setFont(bold);
        cmdNext = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), this);
        cmdNext->setToolTip(QStringLiteral("Nächstes Jahr"));
        for (xbutton *b : {cmdPrior, cmdNext})
            b->validateenabled = false;
        head->addWidget(cmdPrior);
        head->addWidget(lblCaption, 1);
        head->addWidget(cmdNext);
        lay->addLayout(head);
        grdStatus = new QTableWidget(this);
        grdStatus->setObjectName(QStringLiteral("grdStatus"));
        grdStatus->setAlternatingRowColors(true);
        grdStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdStatus->verticalHeader()->hide();
        lay->addWidget(grdStatus, 1);

        // Stepping back ends at kFirstYear: from 2005 a click leads to 2004, and there it does
        // nothing.
        connect(cmdPrior, &QPushButton::clicked, this, [this] {
            if (njahr > kFirstYear)
                initbeitragsjahr(njahr - 1, cmode, nkindnr);
        });
        // The limit moves with today's date. Two years ahead can still be reached, a third cannot.
        connect(cmdNext, &QPushButton::clicked, this, [this] {
            if (njahr < appContext().today().year() + 2)
                initbeitragsjahr(njahr + 1, cmode, nkindnr);
        });
        // Switching the kind of year also returns to the current year, whichever year was shown.
        // Any mode other than "B" switches to "B".
        onClick(lblCaption, [this] {
            initbeitragsjahr(appContext().today().year(),
                             cmode == u"B" ? QStringLiteral("K") : QStringLiteral("B"), nkindnr);
        });
    }

    void initbeitragsjahr(int year, const QString &mode, qint64 kindnr)
    {
        // The fields are set before the caption and the table are refreshed, since the caption is
        // built from them. The child number has to be stored as well, or the next step of the year
        // would pass on the previous child.
        cmode = mode;
        njahr = year;
        nkindnr = kindnr;
        lblCaption->setText(QStringLiteral("Beitragsübersicht ") + getJahrStr(njahr, cmode));
        showstatus();
    }

    // What the table is to show for the child and the year is not settled yet.
    void showstatus() { grdStatus->setRowCount(0); }

    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;

private:
    xbutton *cmdPrior = nullptr;
    xbutton *cmdNext = nullptr;
    QLabel *lblCaption = nullptr;
    QTableWidget *grdStatus = nullptr;
};

} // namespace

namespace detail {
void registerChildFeeStatus()
{
    // The function runs once per page wanted and makes a new one without a parent, so the caller
    // has to place or delete it. The second part of the result holds a plain pointer to that page
    // and may be called only while the page exists.
    childrenHooks().recordPages.insert(QStringLiteral("emkindbeitragsstatus"), [] {
        auto *page = new emkindbeitragsstatus;
        return KindRecordPage{page, [page](int year, const QString &mode, qint64 kindnr) {
                                  page->initbeitragsjahr(year, mode, kindnr);
                              }};
    });
}
} // namespace detail

} // namespace kita
