#include "program/menu/forms/analysejahrselector.h"

#include "ui/forms/controls.h"

#include <QHBoxLayout>

namespace kita {

xkitayearselector::xkitayearselector(QWidget *parent, const QDate &today) : QFrame(parent)
{
    setObjectName(QStringLiteral("txtDivaJahr"));
    state.today = today.isValid() ? today : QDate::currentDate();
    state.nyear = state.today.year();
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    cmdPrev = new QToolButton(this);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev->setArrowType(Qt::LeftArrow);
    cmdNext = new QToolButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setArrowType(Qt::RightArrow);
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setAlignment(Qt::AlignCenter);
    lblYear->setMinimumWidth(80);
    lay->addWidget(cmdPrev);
    lay->addWidget(lblYear);
    lay->addWidget(cmdNext);
    connect(cmdPrev, &QToolButton::clicked, this, [this] {
        if (state.previous()) {
            show_();
            if (onyearchange)
                onyearchange(state.nyear);
        }
    });
    connect(cmdNext, &QToolButton::clicked, this, [this] {
        if (state.next()) {
            show_();
            if (onyearchange)
                onyearchange(state.nyear);
        }
    });
    show_();
}

void xkitayearselector::setyear(int year)
{
    state.setyear(year);
    show_();
}

void xkitayearselector::setmode(const QString &mode)
{
    state.setmode(mode);
    show_();
}

void xkitayearselector::show_()
{
    lblYear->setText(state.label());
}

xanalysejahrselector::xanalysejahrselector(bool extended, QWidget *parent, const QDate &today)
    : QFrame(parent), m_state(today, extended)
{
    setObjectName(QStringLiteral("xanalysejahrselector"));
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    txtDivaJahr = new xkitayearselector(this, m_state.year.today);
    cmdAuswahlJahr = new xbutton(QStringLiteral("cmdAuswahlJahr"), QStringLiteral("Kitajahr"), this);
    cmdAuswahlJahr->setToolTip(
        QStringLiteral("Umschalten zwischen Kitajahr (Betreuungsjahr) und Kalenderjahr"));
    cmdAuswahlJahr->setMinimumWidth(100);
    lay->addWidget(txtDivaJahr);
    lay->addWidget(cmdAuswahlJahr);
    lay->addStretch();
    connect(cmdAuswahlJahr, &QPushButton::clicked, this, [this] {
        m_state.toggle();
        apply();
        if (onyearormodechange)
            onyearormodechange(m_state.njahr, m_state.cmode);
    });
    txtDivaJahr->onyearchange = [this](int y) {
        // The selector's buttons may have changed its mode for the years 2012 to 2014.
        m_state.year.cmode = txtDivaJahr->state.cmode;
        m_state.yearChanged(y);
        apply();
        if (onyearormodechange)
            onyearormodechange(m_state.njahr, m_state.cmode);
    };
}

void xanalysejahrselector::set(int njahr, const QString &cmode)
{
    m_state.set(njahr, cmode);
    apply();
    if (onset)
        onset(m_state.njahr, m_state.cmode);
}

void xanalysejahrselector::setanalysemode(const QString &cmode)
{
    m_state.setanalysemode(cmode);
    apply();
}

void xanalysejahrselector::apply()
{
    txtDivaJahr->state.nyear = m_state.njahr;
    txtDivaJahr->setmode(m_state.cmode);
    cmdAuswahlJahr->setText(m_state.toggleCaption);
    cmdAuswahlJahr->setEnabled(m_state.toggleEnabled);
}

} // namespace kita
