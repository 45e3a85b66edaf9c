#include "ui/extctrllogic.h"
#include "ui/forms/selectors.h"
#include "ui/forms/selectorsupport.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QHBoxLayout>

namespace kita {

using selectordata::pad;

// ---------------------------------------------------------------- year selector

xyearselector::xyearselector(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    cmdPrevYear = new QPushButton(QStringLiteral("◀"), this);
    cmdPrevYear->setObjectName(QStringLiteral("cmdPrevYear"));
    cmdNextYear = new QPushButton(QStringLiteral("▶"), this);
    cmdNextYear->setObjectName(QStringLiteral("cmdNextYear"));
    for (QPushButton *b : {cmdPrevYear, cmdNextYear}) {
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
    }
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setAlignment(Qt::AlignCenter);
    row->addWidget(cmdPrevYear);
    row->addWidget(lblYear, 1);
    row->addWidget(cmdNextYear);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    connect(cmdPrevYear, &QPushButton::clicked, this, [this] { prevyear(); });
    connect(cmdNextYear, &QPushButton::clicked, this, [this] { nextyear(); });
    setyear(appContext().today().year());
}

void xyearselector::setyear(int year)
{
    if (year < nminyear || year > nmaxyear)
        return;
    nyear = year;
    setyearcaption();
    cmdPrevYear->setEnabled(nyear > nminyear);
    cmdNextYear->setEnabled(nyear < nmaxyear);
}

void xyearselector::setyearcaption()
{
    lblYear->setText(QString::number(nyear));
}

void xyearselector::step(int by)
{
    if ((by < 0 && nyear <= nminyear) || (by > 0 && nyear >= nmaxyear))
        return;
    setyear(nyear + by);
    if (onyearchange)
        onyearchange(nyear);
}

// ---------------------------------------------------------------- Didi year

xkitayearselector::xkitayearselector(QWidget *parent, const QDate &today)
    : xyearselector(QStringLiteral("txtDivaJahr"), parent)
{
    state.today = today.isValid() ? today : appContext().today();
    state.lanalysemode = false;
    nyear = state.today.year();
    nminyear = state.today.year() - 8;
    nmaxyear = state.today.year() + 4;
    cmdPrevYear->setToolTip(QStringLiteral("Voriges Kitajahr auswählen"));
    cmdNextYear->setToolTip(QStringLiteral("Nächstes Kitajahr auswählen"));
    lblYear->setMinimumWidth(80);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    setPalette(p);
    setyearcaption();
}

void xkitayearselector::setyear(int year)
{
    xyearselector::setyear(year);
}

void xkitayearselector::setmode(const QString &mode)
{
    state.setmode(mode);
    setyearcaption();
}

void xkitayearselector::setyearcaption()
{
    // The year selector's year is the one held; the state follows it.
    state.nyear = nyear;
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    lblYear->setText(state.label());
    cmdPrevYear->setEnabled(nyear > nminyear);
    cmdNextYear->setEnabled(nyear < nmaxyear);
}

void xkitayearselector::prevyear()
{
    step(false);
}

void xkitayearselector::nextyear()
{
    step(true);
}

void xkitayearselector::step(bool forward)
{
    state.nyear = nyear;
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    const bool moved = forward ? state.next() : state.previous();
    nyear = state.nyear;
    setyearcaption();
    if (moved && onyearchange)
        onyearchange(nyear);
}

// ---------------------------------------------------------------- Didi-year list and chooser

cboselectkitajahr::cboselectkitajahr(const QString &name, QWidget *parent, int minus, int plus)
    : xcombobox(name, parent), nminus(minus), nplus(plus)
{
    const int year = appContext().today().year();
    QList<QPair<Value, QString>> rows;
    for (int y = year - nminus; y <= year + nplus; ++y)
        rows.append({Value(qint64(y)), QString::number(y) + u'/' + QString::number(y + 1)});
    setRows(rows);
    setMinimumWidth(80);
    setkitajahr(year);
    connect(this, &QComboBox::activated, this, [this] {
        if (onchange)
            onchange(int(value().toInt()));
    });
}

void cboselectkitajahr::setkitajahr(int year)
{
    setValue(Value(qint64(year)));
}

cntkitajahrwaehler::cntkitajahrwaehler(QWidget *parent)
    : xyearselector(QStringLiteral("cntKitajahrWaehler"), parent)
{
    setyearcaption();
}

void cntkitajahrwaehler::setyearcaption()
{
    lblYear->setText(QString::number(nyear) + u'/' + QString::number(nyear + 1));
}

// ---------------------------------------------------------------- months

xselectyearmonth::xselectyearmonth(const QString &name, QWidget *parent) : xcombobox(name, parent) {}

void xselectyearmonth::fill(int fromYear, int fromMonth, int toYear, int toMonth)
{
    clear();
    for (const auto &row : yearMonthRows(fromYear, fromMonth, toYear, toMonth))
        addItem(row.first, row.second);
}

void xselectyearmonth::fill(const QString &from, const QString &to)
{
    fill(from.left(4).toInt(), from.mid(4, 2).toInt(), to.left(4).toInt(), to.mid(4, 2).toInt());
}

void xselectyearmonth::fill(const QDate &from, const QDate &to)
{
    fill(from.year(), from.month(), to.year(), to.month());
}

xcbomonth::xcbomonth(const QString &name, int startMonth, int endMonth, QWidget *parent)
    : xcombobox(name, parent), nstartmonth(startMonth), nendmonth(endMonth)
{
    fill();
}

void xcbomonth::fill()
{
    clear();
    for (const auto &row : monthRows(nstartmonth, nendmonth))
        addItem(row.first, row.second);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

int xcbomonth::getmonth() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toInt();
}

QString xcbomonth::getmonthname() const
{
    return cnmonth(getmonth());
}

void xcbomonth::setmonth(int month)
{
    setCurrentIndex(month >= 1 && month <= 12 ? findData(pad(month, 2)) : -1);
}

} // namespace kita
