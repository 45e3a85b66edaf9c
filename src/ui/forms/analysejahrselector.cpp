/*
 * Couples a year selector and a mode button to one shared state object, which decides year, mode,
 * caption and whether the button is enabled. Every change, by the user or by the form, goes into
 * that state first, and apply() then copies the result to both widgets. Hooks run last and receive
 * the state's values, not the raw input.
 */
#include "ui/forms/analysejahrselector.h"

#include "ui/forms/controls.h"
#include "util/appcontext.h"

#include <QHBoxLayout>

namespace kita {

xanalysejahrselector::xanalysejahrselector(bool extended, QWidget *parent, const QDate &today)
    : QFrame(parent), m_state(today, extended)
{
    setObjectName(QStringLiteral("xanalysejahrselector"));
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    txtDivaJahr = new xkitayearselector(this, m_state.year.today);
    txtDivaJahr->state.lanalysemode = true;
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
    // The mode has to be taken over before yearChanged(), which would otherwise work on the
    // state's old mode.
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

// Unlike set(), this runs no hook, so a caller that depends on the change must act on it itself.
void xanalysejahrselector::setanalysemode(const QString &cmode)
{
    m_state.setanalysemode(cmode);
    apply();
}

void xanalysejahrselector::apply()
{
    // The analysis year may lie before the selector's limits.
    txtDivaJahr->nyear = m_state.njahr;
    // The year is assigned first, so that the selector already holds it when the mode is set.
    txtDivaJahr->setmode(m_state.cmode);
    cmdAuswahlJahr->setText(m_state.toggleCaption);
    cmdAuswahlJahr->setEnabled(m_state.toggleEnabled);
}

} // namespace kita
