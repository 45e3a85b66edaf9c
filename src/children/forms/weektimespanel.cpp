// The week-times panel of a booking: two periods a weekday, the hours, the templates.

#include "children/forms/weektimespanel.h"

#include "children/bookingrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "reports/xllreport.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QGridLayout>
#include <QLabel>

namespace kita {

using namespace detail;

// Shows a week's begin and end times as a grid of boxes and keeps them in bowt, which stores, sums
// and serialises them. A typed time passes its box's check and goes into bowt; calc then sums the
// week and writes bowt back to the boxes. A loaded text, a template and the copy of Monday change
// bowt first and take the same way through calc. m_loading marks the writing back, so the checks
// stay out of it. settimes alone does not call onchanged, so an owner can load a booking without
// marking it changed.
emweektimes::emweektimes(QWidget *parent, bool showHours) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("emWT"));
    bowt.Init();
    nmintime = bowt.nmintime;
    nmaxtime = bowt.nmaxtime;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label(QStringLiteral("Xlabel6"), QStringLiteral("von"), this), 0, 1);
    grid->addWidget(label(QStringLiteral("Xlabel7"), QStringLiteral("bis"), this), 0, 2);
    grid->addWidget(label(QStringLiteral("Xlabel8"), QStringLiteral("von"), this), 0, 3);
    grid->addWidget(label(QStringLiteral("Xlabel9"), QStringLiteral("bis"), this), 0, 4);
    QLabel *hours = label(QStringLiteral("Xlabel10"), QStringLiteral("Stunden"), this);
    grid->addWidget(hours, 0, 5);
    hours->setVisible(showHours);
    // Saturday's row is always there and shown while Saturday is an active weekday.
    for (int r = 1; r <= 6; ++r) {
        QLabel *day = label(r == 6 ? QStringLiteral("lblSa") : QStringLiteral("Xlabel") + QString::number(r),
                            QString::fromLatin1(kDayNames[r]), this);
        m_days[r] = day;
        grid->addWidget(day, r, 0);
        for (int c = 1; c <= 4; ++c) {
            // Columns 1 and 2 are the first period, 3 and 4 the second, odd ones being the begin:
            // c = 3 gives (3 + 1) / 2 = 2 and "von", so the name ends in "2von".
            const QString name = QStringLiteral("cbo") + QString::fromLatin1(kDays[r]) +
                                 QString::number((c + 1) / 2) +
                                 (c % 2 ? QStringLiteral("von") : QStringLiteral("bis"));
            auto *box = new xtimetextbox(name, this);
            box->setMaximumWidth(70);
            m_box[r][c] = box;
            box->check([this, r, c](InputControl &ctl) {
                // refresh sets the boxes while m_loading is true; without this test each of those
                // writes could validate and store again.
                if (m_loading || !ctl.valuechanged())
                    return true;
                const QString t = static_cast<xtimetextbox &>(ctl).text().trimmed();
                // The first box of a day has no predecessor, and "0" stands in for it. Box 3 is
                // compared with box 2, so the second period may not begin before the first one
                // ends.
                const QString prev = c == 1 ? QStringLiteral("0") : m_box[r][c - 1]->text().trimmed();
                if (!validatetime(t, prev))
                    return false;
                // Reached only by an accepted time, so a rejected one never gets into bowt.
                // onchanged comes last, when the sum and the boxes already show the new state.
                bowt.setcell(r, c, t);
                calc();
                if (onchanged)
                    onchanged();
                return true;
            });
            grid->addWidget(box, r, c);
        }
        auto *h = new xtextbox(
            r == 5 ? QStringLiteral("txtStdFr")
                   : (r == 6 ? QStringLiteral("txtStdSa") : QStringLiteral("Xtextbox") + QString::number(r)),
            this);
        h->setReadOnly(true);
        h->setMaximumWidth(50);
        h->setVisible(showHours);
        m_hours[r] = h;
        grid->addWidget(h, r, 5);
    }
    auto *fill = new xbutton(QStringLiteral("cmdFillTimes"), QStringLiteral("Mo→"), this);
    fill->setToolTip(QStringLiteral("Montagszeiten auf Rest der Woche übertragen"));
    connect(fill, &QPushButton::clicked, this, [this] { fillrestofweek(); });
    auto *save = new xbutton(QStringLiteral("cmdNewFormat"), QStringLiteral("+"), this);
    save->setToolTip(QStringLiteral("Zeiten als Vorlage speichern"));
    connect(save, &QPushButton::clicked, this, [this] { newtemplate(); });
    auto *load = new xbutton(QStringLiteral("Xbutton1"), QStringLiteral("..."), this);
    load->setToolTip(QStringLiteral("Vorlage für Zeiten auswählen"));
    connect(load, &QPushButton::clicked, this, [this] { choosetemplate(); });
    for (xbutton *b : {fill, save, load})
        b->setMaximumWidth(40);
    grid->addWidget(fill, 1, 6);
    grid->addWidget(save, 2, 6);
    grid->addWidget(load, 3, 6);
    m_showhours = showHours;
    // Has to stay last: Init shows or hides Saturday's widgets, which must exist by then, and
    // reads m_showhours.
    Init();
}

void emweektimes::Init()
{
    nmintime = bowt.nmintime;
    nmaxtime = bowt.nmaxtime;
    // A value of 6 or more set by the owner is kept. Anything lower is read from the option again
    // at each call, so a 5 from the first run does not stick.
    if (nweekdays < 6)
        nweekdays = engineopt::nwochentage();
    const bool saturday = nweekdays > 5;
    // With seven days the panel still shows Saturday only; the object sums all seven.
    if (saturday)
        bowt.nweekdays = nweekdays;
    // The label, the four boxes and the hours of row 6 switch together; the hours also need
    // m_showhours, or Saturday would show a column the other days hide.
    m_days[6]->setVisible(saturday);
    for (int c = 1; c <= 4; ++c)
        m_box[6][c]->setVisible(saturday);
    m_hours[6]->setVisible(saturday && m_showhours);
}

bool emweektimes::validatetime(const QString &time, const QString &previous)
{
    const int t = timetonum(time);
    const int p = timetonum(previous);
    // A time that converts to 0 skips both tests, which lets a box be cleared. The limits
    // themselves are allowed: with 600 and 2000, the numbers 600 and 2000 pass, 599 and 2001 do
    // not.
    if (t > 0 && (t < nmintime || t > nmaxtime))
        return MsgInfo(
            QStringLiteral("Die angegebene Zeit ist außerhalb der vorgegebenen Grenzen\nBitte geben Sie eine "
                           "Uhrzeit zwischen ") +
            FormatTime(nmintime) + QStringLiteral(" Uhr und ") + FormatTime(nmaxtime) +
            QStringLiteral(" Uhr an."));
    // Equal times pass, so a second period may begin the moment the first ends. If the box before
    // holds no time, there is nothing to compare with and only the limits count.
    if (t > 0 && p > 0 && t < p)
        return MsgInfo(QStringLiteral("Die angegebene Uhrzeit ist kleiner als die vorher angegebene."));
    return true;
}

void emweektimes::settimes(const QString &text)
{
    bowt.strtotimes(text);
    calc();
}

// To be called after every change of bowt. aftercalc runs before the boxes are rewritten, so an
// owner's handler should take the times from bowt or gettimes and not from the boxes.
void emweektimes::calc()
{
    const int minutes = bowt.summinutes();
    if (aftercalc)
        aftercalc(minutes);
    refresh();
}

void emweektimes::refresh()
{
    m_loading = true;
    for (int r = 1; r <= 6; ++r) {
        // A row's hours box is created after its four time boxes, so once it exists the whole row
        // does.
        if (!m_hours[r])
            continue;
        for (int c = 1; c <= 4; ++c) {
            m_box[r][c]->setValue(Value(bowt.cell(r, c).trimmed()));
            // Makes the value just shown the new base for valuechanged, so leaving the box
            // untouched does not count as an edit.
            m_box[r][c]->oldvalue = m_box[r][c]->value();
        }
        // One decimal with a comma: 7.5 hours appear as "7,5" and 8 as "8,0".
        m_hours[r]->setValue(Value(QString::number(bowt.adayhour[size_t(r)], 'f', 1).replace(u'.', u',')));
    }
    m_loading = false;
}

// Uses read-only instead of disabling. The hours boxes are read-only from the start and need no
// switching.
void emweektimes::setenabled(bool on)
{
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c)
            if (m_box[r][c])
                m_box[r][c]->setReadOnly(!on);
}

// An empty name, as from a selection without a result, or a template without text leaves the times
// as they are and calls neither callback. Otherwise ontemplate comes first, then the times are
// replaced, then onchanged reports it.
void emweektimes::settemplate(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    const QString text = GetManDef(name.trimmed(), QStringLiteral("TTP"));
    if (text.trimmed().isEmpty())
        return;
    if (ontemplate)
        ontemplate(name.trimmed());
    settimes(text);
    if (onchanged)
        onchanged();
}

void emweektimes::newtemplate()
{
    const QString name =
        showInputBox(QStringLiteral(
                         "Geben Sie eine Bezeichnung für die neue Vorlage an, unter der die angegenen Zeiten "
                         "gespeichert werden sollen."),
                     QStringLiteral("Neue Vorlage erstellen"), QString(), 40)
            .trimmed();
    if (name.isEmpty())
        return;
    // An existing template is overwritten only after confirmation; answering no ends the method
    // with nothing stored.
    if (!GetManDef(name, QStringLiteral("TTP")).isEmpty() &&
        !MsgNoYes(QStringLiteral(
            "Vorlage mit dieser Bezeichnung existiert bereits!\nWollen Sie die bestehende Vorlage "
            "überschreiben?")))
        return;
    // Stores the text form that settimes reads back. The booking itself is unchanged, so onchanged
    // is not called.
    setManDef(name, QStringLiteral("TTP"), bowt.timestostr());
}

void emweektimes::choosetemplate()
{
    settemplate(formsRegistry()
                    .doform(QStringLiteral("frmselectvorlage"), {Value(QStringLiteral("TTP"))})
                    .toString());
}

void emweektimes::fillrestofweek()
{
    // The question comes only if the other days already hold times that would be lost; an empty
    // rest of the week is filled at once.
    if (!bowt.isemptyrestofweek() &&
        !MsgYesNo(QStringLiteral(
            "Wollen Sie die für den Montag angegebenen Zeiten auf den Rest der Woche übertragen?")))
        return;
    bowt.fillrestofweek();
    calc();
    if (onchanged)
        onchanged();
}

} // namespace kita
