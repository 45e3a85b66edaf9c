// The week calendar of the facility's appointments.

#include "staff/forms/weekcalendar.h"

#include "app/optiondefs.h"
#include "children/stafffunctions.h"
#include "kitayear/kijas.h"
#include "staff/forms/weekcalendarview.h"
#include "ui/forms/controls.h"
#include "ui/forms/datepicker.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

QColor colorOf(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Tests one right letter for appointments; this form uses n for new, e for moving and retyping,
// and d for deleting.
bool may(QChar right)
{
    return userAllowed(QStringLiteral("te"), right);
}

} // namespace

// Builds the side column and the week view, wires both to the methods below and shows the week of
// the given date, or the current week if that date is invalid.
frmweekkal::frmweekkal(const QDate &date)
{
    cname = QStringLiteral("frmkalender");
    cmoduleid = QStringLiteral("te");
    cmoduleperm = QStringLiteral("l");
    setWindowTitle(QStringLiteral("Kalender"));
    setMinimumSize(700, 535);
    ddate = date.isValid() ? date : appContext().today();

    auto *lay = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    lay->addLayout(side);
    oDayView = new WeekCalendarView(this);
    lay->addWidget(oDayView, 1);
    const SettingDef &weekends = optionDefs().wochenende;
    const bool weekend =
        IniRows(appContext().ini(IniScope::Group)).flag(weekends, weekends.defaultValue().toBool());
    oDayView->setDays(weekend ? 7 : 5);

    // Appends to the side column at once, so the order of these calls is the order on screen.
    const auto button = [this, side](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        side->addWidget(b);
        return b;
    };
    cmdNewTermin = button(QStringLiteral("cmdNewTermin"), QStringLiteral("&Neuer Termin "));
    cmdEditTermin = button(QStringLiteral("cmdEditTermin"), QStringLiteral("Termin &bearbeiten"));
    cmdSearch = button(QStringLiteral("cmdSearch"), QStringLiteral("Termin &suchen"));
    cmdDeleteTermin = button(QStringLiteral("cmdDeleteTermin"), QStringLiteral("Termin &entfernen"));
    cmdJahr = button(QStringLiteral("cmdJahr"), QStringLiteral("&Jahresübersicht"));
    // The button has a second function on right click, which eventFilter() handles.
    cmdJahr->installEventFilter(this);
    // The right to create is applied once here, while the edit and delete buttons depend on the
    // selection and are switched in setdate() and fillweek().
    cmdNewTermin->setEnabled(may(u'n'));
    side->addSpacing(8);
    side->addWidget(new QLabel(QStringLiteral("Kalender"), this));
    oDatepicker = new xdatepicker(QStringLiteral("oDatepicker"), this);
    side->addWidget(oDatepicker);
    side->addWidget(new QLabel(QStringLiteral("Filter"), this));
    side->addWidget(new QLabel(QStringLiteral("Termintyp"), this));
    cboFilterTyp_tt = new xcombobox(QStringLiteral("cboFilterTyp_tt"), this);
    {
        const bokaltermtypes tt;
        QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
        for (const QChar c : QStringLiteral("ZYKUFGMSLCBEARW"))
            rows << qMakePair(Value(QString(c)), tt.gettermtypetext(QString(c)));
        cboFilterTyp_tt->setRows(rows);
    }
    side->addWidget(cboFilterTyp_tt);
    side->addWidget(new QLabel(QStringLiteral("MitarbeiterIn"), this));
    cbomab_br = new xcombobox(QStringLiteral("cbomab_br"), this);
    {
        QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
        // The wide range puts practically no time limit on the staff offered. The key is stored as
        // text, like the blank row's, and is turned back into a number when the filter is set.
        for (const auto &[key, name] : mitarbeiterImZeitraum(QDate(1900, 1, 1), QDate(2099, 12, 31)))
            rows << qMakePair(Value(QString::number(key)), name);
        cbomab_br->setRows(rows);
    }
    side->addWidget(cbomab_br);
    chbFehlzeiten = new QCheckBox(QStringLiteral("Nur Fehlzeiten anzeigen"), this);
    chbFehlzeiten->setObjectName(QStringLiteral("chbFehlzeiten"));
    side->addWidget(chbFehlzeiten);
    cmdFilterAus = button(QStringLiteral("cmdFilterAus"), QStringLiteral("Filter aufheben"));
    cmdFilterAus->setStatusTip(QStringLiteral("Filtereinstellungen aufheben"));
    side->addWidget(legend());
    side->addStretch(1);

    connect(cmdNewTermin, &QPushButton::clicked, this, [this] { newtermin(); });
    connect(cmdEditTermin, &QPushButton::clicked, this, [this] {
        const int i = oDayView->selected();
        // An item's data holds the appointment number; entries without a positive number cannot be
        // opened.
        if (i >= 0 && oDayView->items().at(i).data > 0)
            edittermin(oDayView->items().at(i).data);
    });
    connect(cmdSearch, &QPushButton::clicked, this,
            [] { formsRegistry().doform(QStringLiteral("dsfTermine")); });
    connect(cmdDeleteTermin, &QPushButton::clicked, this, [this] {
        if (ntermin <= 0) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen Termin aus!"));
            return;
        }
        deletetermin(ntermin);
    });
    connect(cmdJahr, &QPushButton::clicked, this,
            [this] { formsRegistry().doform(QStringLiteral("frmJahreskalender"), {Value(ddate)}); });
    connect(cboFilterTyp_tt, qOverload<int>(&QComboBox::activated), this, [this] {
        filter.typ = cboFilterTyp_tt->value().toString();
        fillweek();
    });
    connect(cbomab_br, qOverload<int>(&QComboBox::activated), this, [this] {
        // The blank row's empty text converts to 0.
        filter.adrnr = cbomab_br->value().toString().toLongLong();
        fillweek();
    });
    // toggled also fires when code changes the box, unlike the activated signal of the two combos.
    // The handler for cmdFilterAus therefore blocks it, or the week would be filled twice.
    connect(chbFehlzeiten, &QCheckBox::toggled, this, [this](bool on) {
        filter.fehlzeit = on;
        fillweek();
    });
    connect(cmdFilterAus, &QPushButton::clicked, this, [this] {
        filter = WochenFilter();
        cboFilterTyp_tt->setValue(Value(QString()));
        cbomab_br->setValue(Value(QString()));
        const QSignalBlocker quiet(chbFehlzeiten);
        chbFehlzeiten->setChecked(false);
        fillweek();
    });
    // First the week, then the day: setkalender() refills the view and drops the selection, and
    // setactiveday() then sets the day and the button states.
    oDatepicker->ondatechange = [this](const QDate &d) {
        setkalender(d);
        setactiveday(d);
    };
    // Keeps the form's day and appointment in step with the view. A click beside the entries
    // selects the day with no appointment, and without a valid day in the view the current one
    // stays.
    oDayView->onselect = [this](int i) {
        if (i >= 0)
            setdate(oDayView->items().at(i).date, oDayView->items().at(i).data);
        else
            setdate(oDayView->selectionDate().isValid() ? oDayView->selectionDate() : ddate, 0);
    };
    // A double click on an empty spot, or on an entry without an appointment number, starts a new
    // appointment with the times selected in the view.
    oDayView->ondoubleclick = [this](int i) {
        if (i >= 0 && oDayView->items().at(i).data > 0)
            edittermin(oDayView->items().at(i).data);
        else
            newtermin();
    };
    oDayView->onrightclick = [this](int, const QPoint &global) { showpopup(global); };
    oDayView->onmoved = [this](int i, const QDate &from, const QDate &date, int startmin, int endmin) {
        const qint64 termid = oDayView->items().at(i).data;
        if (termid <= 0 || !may(u'e'))
            return;
        // The whole entry moves, so its other days are drawn again where they now are.
        if (!movetermin(termid, from, date, startmin, endmin))
            MsgInfo(QStringLiteral("Der Termin konnte nicht verschoben werden."));
        // The refill also follows a failed move, so the view shows the entry as it is stored and
        // not where it was dropped. It clears the selection, and the day is then set again.
        const QDate day = ddate;
        fillweek();
        setdate(day, 0);
    };
    oDayView->onedited = [this](int i, const QString &text) {
        const qint64 termid = oDayView->items().at(i).data;
        // The order of the tests matters: retypetermin() runs only with an appointment number and
        // the right e, so the message appears only when the change itself was refused.
        if (termid > 0 && may(u'e') && !retypetermin(termid, text))
            MsgInfo(QStringLiteral("Bitte geben Sie einen Betreff ein!"));
    };
    oDayView->installEventFilter(this);
    setkalender(ddate);
    setactiveday(ddate);
    // Never smaller than the layout needs: the calendar's days would be drawn over each
    // other; what the main window cannot show scrolls.
    setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
    resize(1000, 640);
}

QWidget *frmweekkal::legend()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("cntTermArten"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Legende der Terminarten"), box), 0, 0, 1, 2);
    const bokaltermtypes tt;
    // F and G have captions of their own because one swatch stands for two related kinds here; the
    // other captions come from the type table.
    const QList<QPair<QString, QString>> entries{
        {QStringLiteral("U"), tt.gettermtypetext(QStringLiteral("U"))},
        {QStringLiteral("K"), tt.gettermtypetext(QStringLiteral("K"))},
        {QStringLiteral("F"), QStringLiteral("Fortbildung/Fachtagung")},
        {QStringLiteral("G"), QStringLiteral("Freistellung/Gleittag")},
        {QStringLiteral("M"), tt.gettermtypetext(QStringLiteral("M"))},
        {QStringLiteral("S"), tt.gettermtypetext(QStringLiteral("S"))}};
    for (int i = 0; i < entries.size(); ++i) {
        auto *swatch = new QLabel(box);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid grey;")
                                  .arg(colorOf(tt.gettermtypecolor(entries[i].first)).name()));
        // Grid row 0 holds the heading, so the entries begin one row lower.
        grid->addWidget(swatch, i + 1, 0);
        grid->addWidget(new QLabel(entries[i].second, box), i + 1, 1);
    }
    return box;
}

void frmweekkal::initdata(const QList<Value> &params)
{
    // value(0) gives a default Value for an empty list, where first() would need at least one
    // element.
    const QDate d = params.value(0).toDate();
    setkalender(d.isValid() ? d : appContext().today());
    setactiveday(d.isValid() ? d : appContext().today());
}

// Shows the week holding the date and leaves no appointment selected, because fillweek() resets
// the selection. Callers set the active day afterwards.
void frmweekkal::setkalender(const QDate &date)
{
    ddate = date;
    // Goes back to Monday, as dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Thursday moves
    // by 1 - 4 = -3 days, a Sunday by -6.
    oDayView->setFirstDate(date.addDays(1 - date.dayOfWeek()));
    fillweek();
}

void frmweekkal::setactiveday(const QDate &date)
{
    setdate(date, 0);
}

// The one place that brings day, appointment number, date picker and the two buttons in line; an
// appointment number of 0 means none is selected.
void frmweekkal::setdate(const QDate &date, qint64 termid)
{
    ddate = date;
    ntermin = termid;
    // The picker is left alone when it already shows the date, as it does when the change came
    // from the picker itself.
    if (oDatepicker->getdate() != date)
        oDatepicker->setdate(date);
    cmdEditTermin->setEnabled(termid > 0);
    cmdDeleteTermin->setEnabled(termid > 0 && may(u'd'));
}

// Reloads the week starting at the view's first day with the current filter and replaces
// everything shown. Afterwards nothing is selected, while ddate stays as it was.
void frmweekkal::fillweek()
{
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // function that loads the data.
    woche = kita::fillweek(oDayView->firstDate(), filter);
    oDayView->clear();
    for (const WochenFlaeche &f : woche.flaechen)
        oDayView->shadeDay(f.date, f.frommin, f.tomin, colorOf(f.color));
    for (const WochenEintrag &e : woche.eintraege) {
        WeekCalendarView::Item it;
        it.date = e.date;
        it.startmin = e.startmin;
        it.endmin = e.endmin;
        it.text = e.text;
        it.location = e.location;
        it.color = colorOf(e.color);
        it.allday = e.allday;
        // This number is the only link from a drawn item back to its appointment; selecting,
        // opening, moving and retyping all go through it.
        it.data = e.termid;
        oDayView->addItem(it);
    }
    // The old selection refers to items that are gone, so the number is dropped and both buttons
    // stay off until something is selected again.
    ntermin = 0;
    cmdEditTermin->setEnabled(false);
    cmdDeleteTermin->setEnabled(false);
}

void frmweekkal::newtermin()
{
    if (!may(u'n'))
        return;
    // The day is fixed before the form opens. It goes into the new appointment, and the calendar
    // returns to it afterwards.
    const QDate day = oDayView->selectionDate().isValid() ? oDayView->selectionDate() : ddate;
    // The presets are passed as one text of name=value pairs separated by bars, beginning for
    // example with "_beginndat=05.03.2024|beginnzeit=".
    const QString param =
        QStringLiteral("_beginndat=") + day.toString(QStringLiteral("dd.MM.yyyy")) +
        QStringLiteral("|beginnzeit=") + mintotime(oDayView->selectionStart(), QStringLiteral("C")) +
        QStringLiteral("|endzeit=") + mintotime(oDayView->selectionEnd(), QStringLiteral("C"));
    formsRegistry().doform(QStringLiteral("demTermin"), {Value(QStringLiteral("~NEW~")), Value(param)});
    setkalender(day);
    setactiveday(day);
}

void frmweekkal::edittermin(qint64 termid)
{
    if (termid <= 0)
        return;
    const QDate day = ddate;
    formsRegistry().doform(QStringLiteral("demTermin"), {Value(termid)});
    // Reloads whether or not something was saved, since the result of doform() is not examined.
    setkalender(day);
    setactiveday(day);
}

// Returns false without touching anything if there is no appointment, the right d is missing or
// the question is declined. Otherwise the result is that of removetermin(), and the week is
// reloaded even if the removal failed.
bool frmweekkal::deletetermin(qint64 termid)
{
    if (termid <= 0 || !may(u'd'))
        return false;
    if (!MsgNoYes(QStringLiteral("Wollen Sie den gewählten Termin wirklich entfernen?")))
        return false;
    const QDate day = ddate;
    const bool done = removetermin(termid);
    setkalender(day);
    setactiveday(day);
    return done;
}

// Offers only the actions possible for the current selection and rights, and shows no menu if none
// is left. The position passed in is not used.
void frmweekkal::showpopup(const QPoint &)
{
    const int i = oDayView->selected();
    ntermin = i >= 0 ? oDayView->items().at(i).data : 0;
    QList<MenuEntry> entries;
    // Runs parallel to entries and translates a menu position into an action. Without the right n
    // the edit entry moves up to position 0, yet it still stands for action 1.
    QList<int> actions;
    if (may(u'n')) {
        entries << MenuEntry{QStringLiteral("&Neuen Termin hinzufügen")};
        actions << 0;
    }
    if (ntermin > 0) {
        entries << MenuEntry{QStringLiteral("Termin &bearbeiten")};
        actions << 1;
        if (may(u'd')) {
            entries << MenuEntry{QStringLiteral("Termin &entfernen")};
            actions << 2;
        }
    }
    if (entries.isEmpty())
        return;
    const int chosen = prompter().chooseMenu(entries);
    // A negative answer, or one beyond the list, ends the menu without any action.
    if (chosen < 0 || chosen >= actions.size())
        return;
    const qint64 termid = ntermin;
    switch (actions.at(chosen)) {
    case 0:
        newtermin();
        break;
    case 1:
        edittermin(termid);
        break;
    default:
        // The context menu asks as the button does.
        deletetermin(termid);
        break;
    }
}

// Page Up and Page Down move by a whole week and keep the weekday: from Wednesday, 6 March 2024,
// Page Up goes to Wednesday, 28 February. Returning true marks the key as handled; other keys go
// to the base class.
bool frmweekkal::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const QDate d = ddate.addDays(key == Qt::Key_PageUp ? -7 : 7);
        setkalender(d);
        setactiveday(d);
        return true;
    }
    return xform::previewKey(key, modifiers);
}

bool frmweekkal::eventFilter(QObject *watched, QEvent *event)
{
    // A right click on the year button opens the absences overview for the current day, while a
    // normal click opens the year calendar. Returning true keeps the event from the button.
    if (cmdJahr && watched == cmdJahr && event->type() == QEvent::ContextMenu) {
        formsRegistry().doform(QStringLiteral("frmshowfehlzeitenuebersicht"), {Value(ddate)});
        return true;
    }
    if (oDayView && watched == oDayView && event->type() == QEvent::ContextMenu) {
        showpopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return xform::eventFilter(watched, event);
}

void registerWeekCalendarForms(FormFactory &factory)
{
    // The form's constructor takes the date, so it is registered with a function of its own that
    // passes on the first parameter. Without one the date is invalid and the form starts with
    // today.
    registerForm(factory, QStringLiteral("frmweekkal"),
                 [](const QList<Value> &params) { return new frmweekkal(params.value(0).toDate()); });
}

} // namespace kita
