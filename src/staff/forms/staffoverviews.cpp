/*
 * Builds two year overviews of the staff, one of employments with monthly values and one of
 * appointments and absences. In both forms showanstellungen() is the hub: it copies the state of
 * the controls into a calculating object (smAnstellungen or oFU), lets that fill its model, then
 * points the shared xstaffschedule widget at the model and refreshes it. The widget knows bars
 * only by key, so tooltips and double clicks come back to the form, which opens the matching edit
 * form and afterwards rebuilds the schedule at the old scroll position. Handlers that set several
 * controls in code rely on those changes not starting a redraw of their own, and then redraw once.
 */
#include "staff/forms/staffoverviews.h"

#include "kitayear/kijas.h"
#include "staff/forms/stafftimelinepage.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/stafflinelogic.h"
#include "util/appcontext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kita {

namespace {

QSpinBox *yearSpinner(QWidget *parent, int year)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QStringLiteral("spnJahr"));
    // The range has to come before the value: a new spin box ends at 99, so a year such as 2024
    // would be cut down to 99.
    s->setRange(1980, 2100);
    s->setValue(year);
    return s;
}

// The button's parent is taken from the row, so the row must already sit in a layout installed on
// the form; otherwise parentWidget() is null. The explicit group is needed because radio buttons
// with the same parent exclude each other by default, and each form puts two independent choices
// side by side.
QRadioButton *option(const QString &name, const QString &caption, QButtonGroup *group, QHBoxLayout *row)
{
    auto *b = new QRadioButton(caption, row->parentWidget());
    b->setObjectName(name);
    group->addButton(b);
    row->addWidget(b);
    return b;
}

// Hands back two objects: the area as the result and the schedule through the reference. The
// schedule belongs to the area and is deleted with it.
QScrollArea *scheduleArea(QWidget *parent, xstaffschedule *&schedule)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("ctSchedule"));
    schedule = new xstaffschedule(area);
    area->setWidget(schedule);
    // The schedule sets its own size in refresh(); a resizable area would adjust it to the
    // viewport instead.
    area->setWidgetResizable(false);
    return area;
}

} // namespace

// ---------------------------------------------------------------- employments

frmshowanstellungsuebersicht::frmshowanstellungsuebersicht()
{
    presetDialog(*this, QStringLiteral("frmshowanstellungsuebersicht"),
                 QStringLiteral("Anstellungsübersicht - Kindergartenjahr"), Value(), true);
    smAnstellungen.lshowmonatswerte = true;
    const QDate today = appContext().today();
    // cmode starts as "K", so the first year shown is today's calendar year, in line with the
    // caption given to cmdMode below.
    nkitayear = today.year();
    auto *lay = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Jahr"), this));
    spnJahr = yearSpinner(this, nkitayear);
    top->addWidget(spnJahr);
    cmdMode = new QPushButton(QStringLiteral("Kalenderjahr"), this);
    cmdMode->setObjectName(QStringLiteral("cmdMode"));
    cmdMode->setToolTip(QStringLiteral("Umschalten zwischen Kitajahr (Betreuungsjahr) und Kalenderjahr"));
    top->addWidget(cmdMode);
    auto *show = new QButtonGroup(this);
    optBeides =
        option(QStringLiteral("optBeides"), QStringLiteral("Anstellungen und Monatswerte"), show, top);
    optAnstellungen =
        option(QStringLiteral("optAnstellungen"), QStringLiteral("Nur Anstellungen"), show, top);
    optMonatswerte = option(QStringLiteral("optMonatswerte"), QStringLiteral("nur Monatswerte"), show, top);
    optBeides->setChecked(true);
    auto *scale = new QButtonGroup(this);
    optJahr = option(QStringLiteral("optJahr"), QStringLiteral("Jahresübersicht"), scale, top);
    optTag = option(QStringLiteral("optTag"), QStringLiteral("taggenau"), scale, top);
    optJahr->setChecked(true);
    top->addStretch(1);

    auto *opts = new QHBoxLayout;
    lay->addLayout(opts);
    chbSonst = new QCheckBox(QStringLiteral("Auch nicht pädagogisches Personal anzeigen"), this);
    chbSonst->setObjectName(QStringLiteral("chbSonst"));
    chbBonus = new QCheckBox(QStringLiteral("Anstellungen für Personalbonus anzeigen"), this);
    chbBonus->setObjectName(QStringLiteral("chbBonus"));
    opts->addWidget(chbSonst);
    opts->addWidget(chbBonus);
    opts->addSpacing(20);
    opts->addWidget(new QLabel(QStringLiteral("Legende"), this));
    // The order is binding: entries 0 to 4 stand at the same index as the letters F, E, Z, S, A in
    // setfilter() and eventFilter(). The sixth entry only explains a colour and has no filter
    // letter.
    const struct
    {
        const char *name;
        const char16_t *caption;
        Rgb color;
    } boxes[6] = {{"lblFachkraft", u"Fachkraft", getanstellcolor(QStringLiteral("F"))},
                  {"lblErgaenzungskraft", u"Ergänzungskraft", getanstellcolor(QStringLiteral("E"))},
                  {"lblZusatzkraft", u"Zusatzkraft", getanstellcolor(QStringLiteral("Z"))},
                  {"lblSchwerpunktkraft", u"Schwerp.-Kraft", getanstellcolor(QStringLiteral("S"))},
                  {"lblAssistenzkraft", u"Assistenzkraft", getanstellcolor(QStringLiteral("A"))},
                  {"lblFehlzeit", u"Fehlzeit", Rgb{255, 0, 0}}};
    for (int i = 0; i < 6; ++i) {
        legend[i] = new QLabel(QString::fromUtf16(boxes[i].caption), this);
        legend[i]->setObjectName(QString::fromLatin1(boxes[i].name));
        // setfilter() marks the active class by replacing the literal text "border: 0px" with
        // "border: 2px" in this style sheet, so both places must keep the same spelling and
        // spacing.
        legend[i]->setStyleSheet(
            QStringLiteral("background: rgb(%1,%2,%3); border: 0px solid black; padding: 2px;")
                .arg(boxes[i].color.r)
                .arg(boxes[i].color.g)
                .arg(boxes[i].color.b));
        // A QLabel has no clicked signal, so eventFilter() picks up the mouse release.
        legend[i]->installEventFilter(this);
        opts->addWidget(legend[i]);
    }
    opts->addStretch(1);

    scroll = scheduleArea(this, schedule);
    lay->addWidget(scroll, 1);
    schedule->tooltip = [this](const QString &key) { return smAnstellungen.gettooltip(key); };
    schedule->ondoubleclick = [this](const QString &key) { openbar(key); };

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    bottom->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });

    // valueChanged also fires when code sets the value, which is why togglemode() blocks the
    // signal.
    connect(spnJahr, qOverload<int>(&QSpinBox::valueChanged), this, [this](int y) {
        nkitayear = y;
        showanstellungen();
    });
    connect(cmdMode, &QPushButton::clicked, this, [this] { togglemode(); });
    // clicked comes once per user action. toggled would come twice for each change, from the
    // button going off and from the one going on.
    for (QRadioButton *b : {optBeides, optAnstellungen, optMonatswerte, optJahr, optTag})
        connect(b, &QRadioButton::clicked, this, [this] { showanstellungen(); });
    // The two boxes exclude each other, though both may be off. setChecked() does not emit
    // clicked, so clearing the other box does not start its handler. The empty filter drops a
    // chosen staff class and redraws.
    connect(chbSonst, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chbBonus->setChecked(false);
        setfilter(QString());
    });
    connect(chbBonus, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chbSonst->setChecked(false);
        setfilter(QString());
    });
    resize(1200, 700);
    showanstellungen();
}

// Switches between calendar year "K" and Kita year "B" while keeping today in view. In March 2024
// the calendar year 2024 becomes Kita year 2023, which runs until August 2024, and switching back
// gives 2024 again. From September on both modes use the same number, and other calendar years
// keep theirs when switching to "B".
void frmshowanstellungsuebersicht::togglemode()
{
    const QDate today = appContext().today();
    int y = spnJahr->value();
    if (cmode == u"K") {
        // To the Didi year that holds today when the current calendar year is shown.
        if (y == today.year() && today.month() < 9)
            --y;
        cmode = QStringLiteral("B");
        // The caption names the mode now shown, not the one a click would lead to.
        cmdMode->setText(QStringLiteral("Kitajahr"));
    } else {
        if (y + 1 == today.year() && today.month() < 9)
            ++y;
        cmode = QStringLiteral("K");
        cmdMode->setText(QStringLiteral("Kalenderjahr"));
    }
    // Without the blocker a changed year would draw the schedule through valueChanged and then
    // again below. The call below is still needed, because the mode has changed even when the year
    // has not.
    const QSignalBlocker block(spnJahr);
    spnJahr->setValue(y);
    nkitayear = y;
    showanstellungen();
}

// Sets, changes or clears the staff class filter. An empty argument clears it, and so does the
// letter already active: with "F" set, another "F" gives no filter, while "E" switches to "E".
void frmshowanstellungsuebersicht::setfilter(const QString &filter)
{
    static const char *const filters[5] = {"F", "E", "Z", "S", "A"};
    const QString next = filter.isEmpty() || smAnstellungen.cqualifilter == filter ? QString() : filter;
    // A staff class and the two check boxes exclude each other. The check boxes call this with an
    // empty filter, and then they must stay untouched, or the box just ticked would be cleared
    // again.
    if (!filter.isEmpty()) {
        chbSonst->setChecked(false);
        chbBonus->setChecked(false);
    }
    // showanstellungen() reads its other settings from the controls, but this one has no control,
    // so it has to be stored before the redraw.
    smAnstellungen.cqualifilter = next;
    for (int i = 0; i < 5; ++i) {
        QString css = legend[i]->styleSheet();
        // Every frame is first taken back to 0px, so at most the label of the new filter ends up
        // with a frame.
        css.replace(QStringLiteral("border: 2px"), QStringLiteral("border: 0px"));
        if (!next.isEmpty() && next == QString::fromLatin1(filters[i]))
            css.replace(QStringLiteral("border: 0px"), QStringLiteral("border: 2px"));
        legend[i]->setStyleSheet(css);
    }
    showanstellungen();
}

// Turns a mouse release on one of the five class labels into a filter change and consumes the
// event. A release on the absence label goes on to the base class, as do the other events.
bool frmshowanstellungsuebersicht::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        static const char *const filters[5] = {"F", "E", "Z", "S", "A"};
        for (int i = 0; i < 5; ++i)
            if (watched == legend[i]) {
                setfilter(QString::fromLatin1(filters[i]));
                return true;
            }
    }
    return xform::eventFilter(watched, event);
}

void frmshowanstellungsuebersicht::showanstellungen()
{
    // Stops a nested call from rebuilding the model while the outer call is still filling it or
    // handing it over.
    if (m_busy)
        return;
    m_busy = true;
    smanstellungen &s = smAnstellungen;
    // Each part is hidden only by the option that asks for the other one alone, so with optBeides
    // both flags are true.
    s.lshowanstellungen = !optMonatswerte->isChecked();
    s.lshowmonatswerte = !optAnstellungen->isChecked();
    s.cscalemode = optTag->isChecked() ? QStringLiteral("T") : QStringLiteral("J");
    s.lshowsonstpersonal = chbSonst->isChecked();
    s.lshowbonuspersonal = chbBonus->isChecked();
    s.showanstellzeiten(nkitayear, 0, cmode);
    // The schedule keeps only a pointer. The model is part of this form's member smAnstellungen,
    // so it remains valid while the form exists.
    schedule->model = &s.model;
    // Pixels per day: 365 days take 1095 pixels in the year view and 6570 in the day view. Model
    // and spacing must both be set before refresh(), which computes the widget's size from them.
    schedule->ntimespacing = s.cscalemode == u"T" ? 18 : 3;
    schedule->refresh();
    m_busy = false;
}

// The first two characters of the key choose the form and the rest is the record number: "AN1234"
// opens demAnstell with 1234, "TE77" opens demTermin with 77. Any other key does nothing.
void frmshowanstellungsuebersicht::openbar(const QString &key)
{
    // The rebuild resizes the schedule and can move the view, so the scroll position is noted here
    // and put back at the end.
    const int first = scroll->verticalScrollBar()->value();
    if (key.startsWith(QStringLiteral("AN")))
        formsRegistry().doform(QStringLiteral("demAnstell"), {Value(key.mid(2).toLongLong())});
    else if (key.startsWith(QStringLiteral("TE")))
        formsRegistry().doform(QStringLiteral("demTermin"), {Value(key.mid(2).toLongLong())});
    else
        return;
    showanstellungen();
    scroll->verticalScrollBar()->setValue(first);
}

// ---------------------------------------------------------------- absences

frmshowfehlzeitenuebersicht::frmshowfehlzeitenuebersicht()
{
    presetDialog(*this, QStringLiteral("frmshowfehlzeitenuebersicht"),
                 QStringLiteral("Fehlzeitenübersicht - Kindergartenjahr"), Value(), true);
    oFU.nkitayear = fehlzeitenuebersicht::kitajahrof(appContext().today());
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    lblHead = new QLabel(QStringLiteral("Übersicht für Kitajahr"), this);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    top->addWidget(lblHead);
    spnJahr = yearSpinner(this, oFU.nkitayear);
    top->addWidget(spnJahr);
    lblNext = new QLabel(this);
    lblNext->setObjectName(QStringLiteral("lblNext"));
    top->addWidget(lblNext);
    auto *mode = new QButtonGroup(this);
    optKitajahr = option(QStringLiteral("optKitajahr"), QStringLiteral("Kitajahr"), mode, top);
    optKalenderjahr = option(QStringLiteral("optKalenderjahr"), QStringLiteral("Kalenderjahr"), mode, top);
    optKitajahr->setChecked(true);
    auto *scale = new QButtonGroup(this);
    optJahr = option(QStringLiteral("optJahr"), QStringLiteral("Jahresübersicht"), scale, top);
    optTag = option(QStringLiteral("optTag"), QStringLiteral("taggenau"), scale, top);
    optJahr->setChecked(true);
    top->addStretch(1);

    auto *filter = new QHBoxLayout;
    lay->addLayout(filter);
    filter->addWidget(new QLabel(QStringLiteral("Filter"), this));
    filter->addWidget(new QLabel(QStringLiteral("Termintyp"), this));
    cboTermintyp = new QComboBox(this);
    cboTermintyp->setObjectName(QStringLiteral("cboTermintyp"));
    // The blank entry at index 0 means no type filter; cmdFilterAus returns to this index.
    cboTermintyp->addItem(QString(), QString());
    const bokaltermtypes tt;
    // The letter is stored as the item's data, and showanstellungen() filters by it, not by the
    // text shown.
    for (const QChar c : QStringLiteral("ZYKUFGMSLCBEARW"))
        cboTermintyp->addItem(tt.gettermtypetext(QString(c)), QString(c));
    filter->addWidget(cboTermintyp);
    chbNurFehlzeiten = new QCheckBox(QStringLiteral("Nur Fehlzeiten anzeigen"), this);
    chbNurFehlzeiten->setObjectName(QStringLiteral("chbNurFehlzeiten"));
    filter->addWidget(chbNurFehlzeiten);
    cmdFilterAus = new QPushButton(QStringLiteral("Filter aufheben"), this);
    cmdFilterAus->setObjectName(QStringLiteral("cmdFilterAus"));
    cmdFilterAus->setStatusTip(QStringLiteral("Filtereinstellungen aufheben"));
    filter->addWidget(cmdFilterAus);
    filter->addStretch(1);

    auto *legendRow = new QHBoxLayout;
    lay->addLayout(legendRow);
    lblLegende = new QLabel(QStringLiteral("Legende"), this);
    legendRow->addWidget(lblLegende);
    const struct
    {
        const char16_t *caption, *type;
    } legend[] = {
        {u"Urlaub", u"U"},   {u"Krank", u"K"},    {u"Mutterschutz", u"M"}, {u"Beschäftigungsverbot", u"B"},
        {u"Sonstige", u"S"}, {u"Gleittag", u"L"}, {u"Freistellung", u"G"}, {u"Fachtagung/Fortbildung", u"F"}};
    for (const auto &e : legend) {
        // The colour is packed with red in the lowest byte, then green, then blue: 33023 (0x80FF)
        // gives rgb(255,128,0).
        const int c = tt.gettermtypecolor(QString::fromUtf16(e.type));
        auto *l = new QLabel(QString::fromUtf16(e.caption), this);
        l->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); padding: 2px;")
                             .arg(c & 255)
                             .arg((c >> 8) & 255)
                             .arg((c >> 16) & 255));
        legendRow->addWidget(l);
    }
    legendRow->addStretch(1);

    scroll = scheduleArea(this, schedule);
    // The days column widens the list from 165 to 205 pixels and so shifts the whole time scale.
    // It has to be set before the first refresh().
    schedule->lshowtage = true;
    lay->addWidget(scroll, 1);
    // Keys are plain numbers here, without the letters used in the employments form. Text that is
    // no number converts to 0, so such bars get no tooltip and ignore double clicks.
    schedule->tooltip = [](const QString &key) {
        return key.toLongLong() > 0 ? smanstellungen::gettermininfo(key.toLongLong()) : QString();
    };
    schedule->ondoubleclick = [this](const QString &key) {
        if (key.toLongLong() <= 0)
            return;
        const int first = scroll->verticalScrollBar()->value();
        formsRegistry().doform(QStringLiteral("demTermin"), {Value(key.toLongLong())});
        showanstellungen();
        scroll->verticalScrollBar()->setValue(first);
    };

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    bottom->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(spnJahr, qOverload<int>(&QSpinBox::valueChanged), this, [this] { showanstellungen(); });
    for (QRadioButton *b : {optKitajahr, optKalenderjahr, optJahr, optTag})
        connect(b, &QRadioButton::clicked, this, [this] { showanstellungen(); });
    connect(cboTermintyp, qOverload<int>(&QComboBox::activated), this, [this] { showanstellungen(); });
    connect(chbNurFehlzeiten, &QCheckBox::clicked, this, [this] { showanstellungen(); });
    // Neither setCurrentIndex() nor setChecked() emits the signals connected above (activated and
    // clicked), so both filters are reset with a single redraw.
    connect(cmdFilterAus, &QPushButton::clicked, this, [this] {
        cboTermintyp->setCurrentIndex(0);
        chbNurFehlzeiten->setChecked(false);
        showanstellungen();
    });
    resize(1200, 700);
    showanstellungen();
}

// Moves the form to the Kita year holding the given date. With no parameter or an invalid date it
// keeps the year that the constructor has already drawn.
void frmshowfehlzeitenuebersicht::initdata(const QList<Value> &params)
{
    const QDate d = params.isEmpty() ? QDate() : params.first().toDate();
    if (!d.isValid())
        return;
    const QSignalBlocker block(spnJahr);
    spnJahr->setValue(fehlzeitenuebersicht::kitajahrof(d));
    // The year just set is a Kita year, so the mode has to match it. Checking the button in code
    // emits no clicked signal, hence the explicit redraw.
    optKitajahr->setChecked(true);
    showanstellungen();
}

// Takes year, mode, scale and filters fresh from the controls on each call, so a handler only has
// to change a control and call this.
void frmshowfehlzeitenuebersicht::showanstellungen()
{
    if (m_busy)
        return;
    m_busy = true;
    oFU.nkitayear = spnJahr->value();
    oFU.lkalenderjahr = optKalenderjahr->isChecked();
    oFU.lscalemode = optTag->isChecked() ? QStringLiteral("T") : QStringLiteral("J");
    oFU.cfiltertermtyp = cboTermintyp->currentData().toString();
    oFU.lfilterfehlzeit = chbNurFehlzeiten->isChecked();
    lblHead->setText(oFU.lkalenderjahr ? QStringLiteral("Übersicht für Kalenderjahr")
                                       : QStringLiteral("Übersicht für Kitajahr"));
    // A Kita year spans two calendar years, so 2023 in the spin box is completed by "/ 2024"; a
    // calendar year needs no addition.
    lblNext->setText(oFU.lkalenderjahr ? QString()
                                       : QStringLiteral("/ ") + QString::number(oFU.nkitayear + 1));
    oFU.showanstellungen();
    schedule->model = &oFU.model;
    schedule->ntimespacing = oFU.lscalemode == u"T" ? 18 : 3;
    schedule->refresh();
    m_busy = false;
}

void registerStaffOverviewForms(FormFactory &factory)
{
    // These names are what callers pass to doform(); the week calendar opens the absences form by
    // its name and hands over a date for initdata().
    registerForm<frmshowanstellungsuebersicht>(factory, QStringLiteral("frmshowanstellungsuebersicht"));
    registerForm<frmshowfehlzeitenuebersicht>(factory, QStringLiteral("frmshowfehlzeitenuebersicht"));
}

} // namespace kita
