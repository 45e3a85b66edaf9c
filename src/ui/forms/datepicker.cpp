/*
 * Shows a month as 42 clickable day cells and lets the user move by week, month, year, public
 * holiday or typed date. Every way of choosing a day ends in setdate, which stores the date, loads
 * the calendar data when the year changes, redraws the cells and then tells the owner. Each cell
 * carries its date as text in a property, and a click reads it back from there. The cells are
 * empty until setdate has received a first valid date.
 */
#include "ui/forms/datepicker.h"

#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

const QColor kRed(255, 0, 0);
const QColor kPaleRed(255, 136, 136);
const QColor kGrey(174, 174, 174);
const QColor kChosen(255, 196, 136);
const QColor kSchoolHoliday(253, 238, 193);

// Shared by the cell tags, the menu of holidays and the typed date. Writing and reading a tag must
// use the same format, and it has to fit the input mask of the box.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The background role only shows on labels that fill their background, as the day cells do.
void paint(QLabel *cell, const QColor &text, const QColor &back)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    cell->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------- clickable label

xclicklabel::xclicklabel(const QString &name, const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void xclicklabel::mousePressEvent(QMouseEvent *e)
{
    // Reacts to the press, not the release. In a double click Qt delivers a press first, so
    // clicked is emitted before doubleClicked.
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mousePressEvent(e);
}

void xclicklabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------- "gehe zu" box

xdatepickerbox::xdatepickerbox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("txtDate"));
    // The mask accepts digits only and shows an underscore for each open place. text() leaves the
    // open places out, so an untouched box reads as "..".
    setInputMask(QStringLiteral("99.99.9999;_"));
    setToolTip(QStringLiteral("Datum angeben"));
}

QDate xdatepickerbox::date() const
{
    // An incomplete entry or an impossible day such as 31.02.2024 gives an invalid QDate, which
    // callers have to test for.
    return QDate::fromString(text(), kDateFormat);
}

void xdatepickerbox::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    // Keys such as Enter carry a control character as text and so are not printable; they pass
    // through, as do combinations with Ctrl.
    const bool printable = t.size() == 1 && t.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (printable && !t.at(0).isDigit()) {
        QString msg = QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                                     "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt.");
        // An upper-case letter without Shift comes from Caps Lock.
        if (t.at(0).isUpper() && !(e->modifiers() & Qt::ShiftModifier))
            msg += QStringLiteral("\n\nSie haben die Großschreibung eingeschaltet.\n"
                                  "Drücken Sie ggf. die Feststelltaste für \n"
                                  "Großschreibung, um diese wieder auszuschalten.");
        MsgInfo(msg);
        e->accept();
        return;
    }
    // With a complete but impossible date such as 31.02.2024 selected as a whole, typing a digit
    // brings the message and leaves the text alone. Delete and Backspace still get through, so the
    // user can clear it.
    if (hasSelectedText() && selectedText() == text() && text() != u".." && !date().isValid() &&
        e->key() != Qt::Key_Delete && e->key() != Qt::Key_Backspace && !text().isEmpty()) {
        MsgInfo(QStringLiteral("Sie haben einen ungültigen Datumswert angegeben!"));
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void xdatepickerbox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // After the base handler, which sets the cursor itself and could undo the selection.
    selectAll();
}

void xdatepickerbox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    const QDate d = date();
    // An invalid entry is not reported, so the picker keeps both its date and the open box. An
    // empty std::function would throw when called, hence the second test.
    if (d.isValid() && onleft)
        onleft(d);
}

// ---------------------------------------------------------------- date picker

xdatepicker::xdatepicker(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    // The week begins on Sunday only with an option that says so.
    nfirstdayofweek = istrue(opt::wochenbeginnsonntag.value()) ? 1 : 2;

    const auto label = [this](const char *n, const QString &caption, const QString &tip) {
        auto *l = new xclicklabel(QString::fromLatin1(n), caption, this);
        l->setToolTip(tip);
        return l;
    };
    cmdPrevMonth = label("cmdPrevMonth", QStringLiteral("◀"), QStringLiteral("Voriger Monat"));
    cmdSelectMonth = label("cmdSelectMonth", QStringLiteral("Monat"), QStringLiteral("Monat auswählen"));
    cmdSelectYear = label("cmdSelectYear", QStringLiteral("Jahr"), QStringLiteral("Jahr auswählen"));
    cmdNextMonth = label("cmdNextMonth", QStringLiteral("▶"), QStringLiteral("Nächster Monat"));
    cmdSelectSpecialDay =
        label("cmdSelectSpecialDay", QStringLiteral("★"), QStringLiteral("Feiertag auswählen"));
    cmdPrevWeek = label("cmdPrevWeek", QStringLiteral("◀"), QStringLiteral("Vorige Woche"));
    cmdNextWeek = label("cmdNextWeek", QStringLiteral("▶"), QStringLiteral("Nächste Woche"));
    cmdGoto = label("cmdGoto", QStringLiteral("gehe zu"), QString());
    cmdToday = label("cmdToday", QStringLiteral("Heute"), QString());
    txtDate = new xdatepickerbox(this);
    txtDate->hide();
    QFont bold = cmdSelectMonth->font();
    bold.setBold(true);
    cmdSelectMonth->setFont(bold);
    cmdSelectYear->setFont(bold);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(2);
    auto *head = new QHBoxLayout;
    head->addWidget(cmdPrevMonth);
    head->addStretch();
    head->addWidget(cmdSelectMonth);
    head->addWidget(cmdSelectYear);
    head->addStretch();
    head->addWidget(cmdNextMonth);
    head->addSpacing(6);
    head->addWidget(cmdSelectSpecialDay);
    lay->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    // Starting texts only; showmonth replaces them to match the first day of the week.
    static const char *const kHeadings[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int c = 0; c < 7; ++c) {
        wt[c] = new QLabel(QString::fromLatin1(kHeadings[c]), this);
        wt[c]->setObjectName(QStringLiteral("wt%1").arg(c + 1));
        wt[c]->setAlignment(Qt::AlignCenter);
        grid->addWidget(wt[c], 0, c + 1);
    }
    for (int r = 0; r < 6; ++r) {
        w[r] = new QLabel(this);
        w[r]->setObjectName(QStringLiteral("w%1").arg(r + 1));
        w[r]->setAlignment(Qt::AlignCenter);
        paint(w[r], kGrey, Qt::white);
        grid->addWidget(w[r], r + 1, 0);
        for (int c = 0; c < 7; ++c) {
            // Cells are numbered row by row from 0, while object names count from 1: row 2, column
            // 3 is index 17 and is named t18. Grid row 0 and column 0 are taken by the headings
            // and the week numbers.
            const int i = r * 7 + c;
            xclicklabel *cell = t[i] = new xclicklabel(QStringLiteral("t%1").arg(i + 1), QString(), this);
            cell->setAutoFillBackground(true);
            cell->setMinimumSize(26, 20);
            cell->setLineWidth(1);
            grid->addWidget(cell, r + 1, c + 1);
            // The date is read at the time of the click, because the same cell stands for another
            // day after each change of month. Choosing a grey day of a neighbouring month also
            // turns the calendar to that month.
            connect(cell, &xclicklabel::clicked, this, [this, cell] { setdate(celldate(cell), true); });
            connect(cell, &xclicklabel::doubleClicked, this, [this, cell] {
                if (ondateselected)
                    ondateselected(celldate(cell));
            });
        }
    }
    lay->addLayout(grid);

    auto *foot = new QHBoxLayout;
    foot->addWidget(cmdPrevWeek);
    foot->addStretch();
    foot->addWidget(cmdGoto);
    foot->addWidget(txtDate);
    foot->addSpacing(12);
    foot->addWidget(cmdToday);
    foot->addStretch();
    foot->addWidget(cmdNextWeek);
    lay->addLayout(foot);

    connect(cmdPrevMonth, &xclicklabel::clicked, this,
            [this] { setnextvaliddate(ddate.day(), ddate.month() - 1, ddate.year()); });
    connect(cmdNextMonth, &xclicklabel::clicked, this,
            [this] { setnextvaliddate(ddate.day(), ddate.month() + 1, ddate.year()); });
    connect(cmdPrevWeek, &xclicklabel::clicked, this, [this] { setdate(ddate.addDays(-7), true); });
    connect(cmdNextWeek, &xclicklabel::clicked, this, [this] { setdate(ddate.addDays(7), true); });
    connect(cmdToday, &xclicklabel::clicked, this, [this] { setdate(appContext().today(), true); });
    connect(cmdSelectMonth, &xclicklabel::clicked, this, [this] { selectmonth(); });
    connect(cmdSelectYear, &xclicklabel::clicked, this, [this] { selectyear(); });
    connect(cmdSelectSpecialDay, &xclicklabel::clicked, this, [this] { selectfeiertag(); });
    connect(cmdGoto, &xclicklabel::clicked, this, [this] { gotoDate(); });
    // Runs only for a valid date and puts the "gehe zu" label back in place of the box.
    txtDate->onleft = [this](const QDate &d) {
        txtDate->hide();
        cmdGoto->show();
        setdate(d, true);
    };
}

QDate xdatepicker::celldate(const QLabel *cell)
{
    // Before the first showmonth a cell has no tag; the result is then an invalid date, which
    // setdate ignores.
    return QDate::fromString(cell->property("tag").toString(), kDateFormat);
}

void xdatepicker::gotoDate()
{
    cmdGoto->hide();
    txtDate->setText(ddate.isValid() ? ddate.toString(kDateFormat) : QString());
    txtDate->show();
    txtDate->setFocus();
    // The current date is selected so that typing replaces it.
    txtDate->selectAll();
}

void xdatepicker::setdate(const QDate &dDate, bool lOnSet)
{
    // Choosing the same day again neither redraws nor notifies.
    if (!dDate.isValid() || dDate == ddate)
        return;
    ddate = dDate;
    nmonth = dDate.month();
    // nyear starts at 0, which is no valid year for QDate, so the first date always loads the
    // calendar. This has to happen before showmonth, which reads oCal.
    if (dDate.year() != nyear) {
        nyear = dDate.year();
        oCal.inityear(nyear);
    }
    showmonth();
    // Comes last, so the handler already finds the new date and the redrawn month.
    if (lOnSet && ondatechange)
        ondatechange(dDate);
}

void xdatepicker::showmonth()
{
    cmdSelectMonth->setText(cnmonat(nmonth));
    cmdSelectYear->setText(QString::number(nyear));
    const QDate first(nyear, nmonth, 1);
    // Qt counts Monday 1 ... Sunday 7; the first column is Sunday or Monday.
    const int firstColumnDay = nfirstdayofweek == 1 ? 7 : 1;
    // Goes back to the first column's weekday; adding 7 keeps the remainder from turning negative.
    // 1 May 2024 is a Wednesday: a Monday week goes back 2 days to 29 April, a Sunday week 3 days
    // to 28 April. At most 6 leading days plus 31 make 37, so 42 cells always hold the month.
    const QDate start = first.addDays(-((first.dayOfWeek() - firstColumnDay + 7) % 7));
    for (int c = 0; c < 7; ++c)
        wt[c]->setText(cndow(start.addDays(c).dayOfWeek()).left(2));
    const QDate today = appContext().today();
    const QDate christmasEnd = oCal.dweihnachtsferienende;
    for (int i = 0; i < 42; ++i) {
        const QDate d = start.addDays(i);
        xclicklabel *cell = t[i];
        cell->setProperty("tag", d.toString(kDateFormat));
        cell->setText(QString::number(d.day()));
        const bool inMonth = d.month() == nmonth;
        const bool holiday = isFeiertag(d);
        const QColor text = inMonth ? (holiday ? kRed : QColor(Qt::black)) : (holiday ? kPaleRed : kGrey);
        bool shaded;
        // The calendar is loaded for nyear, so January days shown below December are judged by the
        // end of the Christmas holidays. If these end on 6 January, the cells up to the 6th are
        // shaded and later ones are not.
        if (d.year() == nyear + 1 && christmasEnd.isValid() && christmasEnd.year() > nyear)
            shaded = d <= christmasEnd;
        else
            shaded = oCal.isferientag(d) != u" ";
        // The chosen day's colour wins over the holiday shading.
        const QColor back = d == ddate ? kChosen : shaded ? kSchoolHoliday : QColor(Qt::white);
        paint(cell, text, back);
        cell->setFrameShape(d == today ? QFrame::Box : QFrame::NoFrame);
    }
    for (int r = 0; r < 6; ++r)
        w[r]->setText(QString::number(start.addDays(r * 7 + 1).weekNumber()));
}

void xdatepicker::setnextvaliddate(int nDay, int nMonth, int nYear)
{
    if (nMonth < 1) {
        nMonth = 12;
        --nYear;
    } else if (nMonth > 12) {
        nMonth = 1;
        ++nYear;
    }
    QDate d(nYear, nMonth, nDay);
    // A day the month does not have becomes its last day: 31 March moved on by one month gives 30
    // April. The original day is not remembered, so the next step gives 30 May.
    if (!d.isValid())
        d = QDate(nYear, nMonth, 1).addMonths(1).addDays(-1);
    setdate(d, true);
}

void xdatepicker::selectmonth()
{
    static const char *const kMonths[] = {"&Januar",    "&Februar", "Mär&z",     "&April",
                                          "&Mai",       "&Juni",    "Ju&li",     "Au&gust",
                                          "&September", "&Oktober", "&November", "&Dezember"};
    QList<MenuEntry> entries;
    for (const char *m : kMonths)
        entries.append({QString::fromUtf8(m)});
    const int chosen = prompter().chooseMenu(entries);
    // The menu counts from 0, months from 1. A negative result leaves the date as it is.
    if (chosen >= 0)
        setnextvaliddate(ddate.day(), chosen + 1, nyear);
}

void xdatepicker::selectyear()
{
    QList<MenuEntry> entries;
    // Runs parallel to entries, with 0 for the blank entries around the current year. For 2024,
    // index 4 is 2024 itself, index 5 a blank entry and index 6 the year 2025.
    QList<int> years;
    for (int y = nyear - 3; y <= nyear + 3; ++y) {
        if (y == nyear) {
            entries.append({QString(), true, true});
            years.append(0);
        }
        entries.append({QString::number(y)});
        years.append(y);
        if (y == nyear) {
            entries.append({QString(), true, true});
            years.append(0);
        }
    }
    const int chosen = prompter().chooseMenu(entries);
    // A blank entry has year 0 and is ignored. 29 February taken to a year without one becomes the
    // 28th.
    if (chosen >= 0 && years.at(chosen) > 0)
        setnextvaliddate(ddate.day(), nmonth, years.at(chosen));
}

void xdatepicker::selectfeiertag()
{
    QList<MenuEntry> entries;
    QList<QDate> days;
    for (QDate d(nyear, 1, 1); d.year() == nyear; d = d.addDays(1)) {
        const QString name = oCal.getfeiertag(d);
        if (name.isEmpty())
            continue;
        entries.append({d.toString(kDateFormat) + u' ' + name});
        // Filled in step with entries, so the chosen index leads straight to the date without
        // parsing the menu text.
        days.append(d);
    }
    const int chosen = prompter().chooseMenu(entries);
    if (chosen >= 0)
        setdate(days.at(chosen), true);
}

} // namespace kita
