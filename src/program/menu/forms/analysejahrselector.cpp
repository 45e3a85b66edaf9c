/*
 * Connects year and mode logic, kept in state objects, to two selector widgets. xkitayearselector
 * lets its state decide each step and redraws the label from it. xanalysejahrselector has a second
 * state with the mode button: a change from either control goes into m_state, apply writes the
 * result back to both controls, and the form's hook is called last.
 */
#include "program/menu/forms/analysejahrselector.h"

#include "ui/forms/controls.h"
#include "util/appcontext.h"

#include <QHBoxLayout>

namespace kita {

xkitayearselector::xkitayearselector(QWidget *parent, const QDate &today)
    : xyearselector(QStringLiteral("txtDivaJahr"), parent)
{
    state.today = today.isValid() ? today : appContext().today();
    state.nyear = state.today.year();
    // The range moves with the date: a today in 2024 allows 2016 to 2028.
    nminyear = state.today.year() - 8;
    nmaxyear = state.today.year() + 4;
    cmdPrevYear->setToolTip(QStringLiteral("Voriges Kitajahr auswählen"));
    cmdNextYear->setToolTip(QStringLiteral("Nächstes Kitajahr auswählen"));
    lblYear->setMinimumWidth(80);
    setyearcaption();
}

void xkitayearselector::setyear(int year)
{
    // The limits are copied into the state before each use, so a form that changes nminyear or
    // nmaxyear later is respected.
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    state.setyear(year);
    setyearcaption();
}

void xkitayearselector::setmode(const QString &mode)
{
    state.setmode(mode);
    setyearcaption();
}

void xkitayearselector::setyearcaption()
{
    nyear = state.nyear;
    lblYear->setText(state.label());
    // The buttons stay enabled: in analysis mode a click at a limit still sets the mode.
    cmdPrevYear->setEnabled(true);
    cmdNextYear->setEnabled(true);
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
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    const bool moved = forward ? state.next() : state.previous();
    // Redrawn even when moved is false, since the click may have changed the mode alone.
    setyearcaption();
    if (moved && onyearchange)
        onyearchange(state.nyear);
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
        // The mode is taken over first, because apply writes m_state's mode back to the selector
        // and would otherwise undo the click.
        m_state.yearChanged(y);
        apply();
        if (onyearormodechange)
            onyearormodechange(m_state.njahr, m_state.cmode);
    };
}

// Calls onset but not onyearormodechange, so a form can tell its own setting from a user's change.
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
    // The year is written before setmode, whose caption update then shows year and mode together
    // and copies the year to nyear. onyearchange is not called on this path, so the handler that
    // calls apply is not entered again.
    txtDivaJahr->state.nyear = m_state.njahr;
    txtDivaJahr->setmode(m_state.cmode);
    cmdAuswahlJahr->setText(m_state.toggleCaption);
    cmdAuswahlJahr->setEnabled(m_state.toggleEnabled);
}

} // namespace kita
