// The facility's year calendar.

#include "staff/forms/yearcalendar.h"

#include "children/stafffunctions.h"
#include "data/datareader.h"
#include "kitayear/kijas.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/yeargrid.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Red sits in the lowest byte and blue in the third: 255 gives pure red, 16711680 pure blue.
QColor colorOf(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The client's name and second name, then postcode and town.
QString clientSubtitle()
{
    QueryResult man;
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.name, s.name2, s.plz, s.ort"), QStringLiteral("s.mannr = ?"),
                     {appContext().clientNumber()}, QString(), man) != ReadOutcome::Rows ||
        man.isEmpty())
        return QString();
    const auto f = [&man](const char *field) {
        return man.value(0, QString::fromLatin1(field)).toString().trimmed();
    };
    // Each pair is trimmed on its own, so an empty name2 or plz leaves no stray blank beside the
    // comma.
    return ((f("name") + u' ' + f("name2")).trimmed() + QStringLiteral(", ") +
            (f("plz") + u' ' + f("ort")).trimmed());
}

} // namespace

// Puts the arguments into the filter fields of cal first and then gives each widget the matching
// value, so that the first drawing at the end is already filtered. An invalid date falls back to
// the current year, and a mabnr of 0 means no staff filter.
frmJahreskalender::frmJahreskalender(const QDate &date, const QString &termtyp, qint64 mabnr)
{
    presetDialog(*this, QStringLiteral("frmJahreskalender"), QStringLiteral("Jahresübersicht"), Value(),
                 true);
    nyear = (date.isValid() ? date : appContext().today()).year();
    cal.lshowinitialen = true;
    cal.lhideschliesszeit = false;
    cal.cfiltertermtyp = termtyp.trimmed();
    // The calendar's filter wants five digits, so 42 becomes "00042"; the combo box below keeps
    // the plain "42" as its key.
    if (mabnr != 0)
        cal.cfiltermab = QStringLiteral("%1").arg(mabnr, 5, 10, QChar(u'0'));

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    cmdPrevYear = new QPushButton(QStringLiteral("◀"), this);
    cmdPrevYear->setObjectName(QStringLiteral("cmdPrevYear"));
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setMinimumWidth(90);
    lblYear->setAlignment(Qt::AlignCenter);
    cmdNextYear = new QPushButton(QStringLiteral("▶"), this);
    cmdNextYear->setObjectName(QStringLiteral("cmdNextYear"));
    cmdMode = new QPushButton(this);
    cmdMode->setObjectName(QStringLiteral("cmdMode"));
    top->addWidget(cmdPrevYear);
    top->addWidget(lblYear);
    top->addWidget(cmdNextYear);
    top->addWidget(cmdMode);
    auto *group = new QGroupBox(QStringLiteral("Filter"), this);
    auto *g = new QHBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Termintyp"), group));
    cboFilterTyp_tt = new xcombobox(QStringLiteral("cboFilterTyp_tt"), group);
    {
        const bokaltermtypes tt;
        // The empty first row stands for no filter.
        QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
        for (const QChar c : QStringLiteral("ZYKUFGMSLCBEARW"))
            rows << qMakePair(Value(QString(c)), tt.gettermtypetext(QString(c)));
        cboFilterTyp_tt->setRows(rows);
        cboFilterTyp_tt->setValue(Value(cal.cfiltertermtyp));
    }
    g->addWidget(cboFilterTyp_tt);
    g->addWidget(new QLabel(QStringLiteral("MitarbeiterIn"), group));
    cbomab_br = new xcombobox(QStringLiteral("cbomab_br"), group);
    cbomab_br->setMinimumWidth(219);
    {
        QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
        // One wide span of dates, because the list is filled only here and not again when the year
        // changes.
        for (const auto &[key, name] : mitarbeiterImZeitraum(QDate(1900, 1, 1), QDate(2099, 12, 31)))
            rows << qMakePair(Value(QString::number(key)), name);
        cbomab_br->setRows(rows);
        cbomab_br->setValue(Value(mabnr != 0 ? QString::number(mabnr) : QString()));
    }
    g->addWidget(cbomab_br);
    chbFehlzeiten = new QCheckBox(QStringLiteral("Nur Fehlzeiten anzeigen"), group);
    chbFehlzeiten->setObjectName(QStringLiteral("chbFehlzeiten"));
    chbHideSchliesszeiten = new QCheckBox(QStringLiteral("Schließzeiten ausblenden"), group);
    chbHideSchliesszeiten->setObjectName(QStringLiteral("chbHideSchliesszeiten"));
    g->addWidget(chbFehlzeiten);
    g->addWidget(chbHideSchliesszeiten);
    Command1 = new QPushButton(QStringLiteral("Filter aufheben"), group);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setStatusTip(QStringLiteral("Filtereinstellungen aufheben"));
    g->addWidget(Command1);
    top->addStretch(1);
    lay->addWidget(group);

    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    // The colours of the days carry the meaning here, so the alternating shade is switched off for
    // the grid and its table alike.
    ctgAbr->lalternatelines = false;
    ctgAbr->ctGrid->setAlternatingRowColors(false);
    calendar = new YearGridModel(ctgAbr);
    ctgAbr->setmodel(calendar, YearGridModel::widths(90, 23));
    ctgAbr->showheaders();
    lay->addWidget(ctgAbr, 1);
    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    lblSchliesstage = new QLabel(this);
    lblSchliesstage->setObjectName(QStringLiteral("lblSchliesstage"));
    bottom->addWidget(lblSchliesstage);
    bottom->addStretch(1);
    Xbutton5 = new QPushButton(QStringLiteral("Jahresübersicht drucken"), this);
    Xbutton5->setObjectName(QStringLiteral("Xbutton5"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(Xbutton5);
    bottom->addWidget(cmdCancel);

    connect(cmdPrevYear, &QPushButton::clicked, this, [this] {
        // At 2000 the year stays and the grid is merely redrawn; the other button does the same at
        // 2099.
        nyear = qMax(2000, nyear - 1);
        showjahreskalender();
    });
    connect(cmdNextYear, &QPushButton::clicked, this, [this] {
        nyear = qMin(2099, nyear + 1);
        showjahreskalender();
    });
    connect(cmdMode, &QPushButton::clicked, this, [this] {
        // The Didi year that holds the calendar year's September, and back.
        cmode = cmode == u"K" ? QStringLiteral("B") : QStringLiteral("K");
        showjahreskalender();
    });
    // activated comes only from a choice by the user, so setting the value in code, as above and
    // in the reset below, causes no redraw.
    connect(cboFilterTyp_tt, qOverload<int>(&QComboBox::activated), this, [this] {
        cal.cfiltertermtyp = cboFilterTyp_tt->value().toString();
        showjahreskalender();
    });
    connect(cbomab_br, qOverload<int>(&QComboBox::activated), this, [this] {
        // The empty row reads as 0 and clears the filter; a key such as "42" is padded to "00042",
        // as in the constructor.
        const qint64 n = cbomab_br->value().toString().toLongLong();
        cal.cfiltermab = n > 0 ? QStringLiteral("%1").arg(n, 5, 10, QChar(u'0')) : QString();
        showjahreskalender();
    });
    connect(chbFehlzeiten, &QCheckBox::toggled, this, [this](bool on) {
        cal.lfilterfehlzeit = on;
        showjahreskalender();
    });
    connect(chbHideSchliesszeiten, &QCheckBox::toggled, this, [this](bool on) {
        cal.lhideschliesszeit = on;
        showjahreskalender();
    });
    // Clears the four filter fields and their widgets but keeps the year and the mode, and draws
    // once at the end.
    connect(Command1, &QPushButton::clicked, this, [this] {
        cal.cfiltermab.clear();
        cal.cfiltertermtyp.clear();
        cal.lfilterfehlzeit = false;
        cal.lhideschliesszeit = false;
        cboFilterTyp_tt->setValue(Value(QString()));
        cbomab_br->setValue(Value(QString()));
        // Without the blockers each box that changes would fire toggled and redraw the calendar by
        // itself. As their handlers do not run here, the two flags of cal are cleared by hand
        // above.
        const QSignalBlocker a(chbFehlzeiten), b(chbHideSchliesszeiten);
        chbFehlzeiten->setChecked(false);
        chbHideSchliesszeiten->setChecked(false);
        showjahreskalender();
    });
    connect(Xbutton5, &QPushButton::clicked, this, [this] { printkalender(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // Has to come after the widgets are built, since it writes to the labels, the mode button and
    // the grid.
    showjahreskalender();
    resize(1000, 560);
}

// nyear is the year in which a Didi year begins: 2024 reads "2024" in mode K and "2024 / 2025"
// otherwise.
QString frmJahreskalender::yeartext() const
{
    return cmode == u"K" ? QString::number(nyear) : QStringLiteral("%1 / %2").arg(nyear).arg(nyear + 1);
}

// The one place that redraws: the handlers change only nyear, cmode or the filter fields of cal
// and then call this, which brings the labels, title and grid into line with them.
void frmJahreskalender::showjahreskalender()
{
    lblYear->setText(yeartext());
    // The button names the mode it switches to, not the one shown.
    cmdMode->setText(cmode == u"K" ? QStringLiteral("Kitajahr") : QStringLiteral("Kalenderjahr"));
    // Fills cal for the chosen year and filters; the month names, the cells and the text of the
    // closing days read below come from this call.
    cal.showjahreskalender(nyear, QString(), 0, cmode);
    ctgAbr->settitle(QStringLiteral("Jahresübersicht ") + yeartext());
    // A day after the month's last is grey.
    const QColor after(192, 192, 192);
    QStringList months;
    YearGridModel::Days days{};
    for (int r = 1; r <= 12; ++r) {
        months << cal.monthNames[size_t(r)];
        for (int d = 1; d <= 31; ++d) {
            const fehlzeitenkalender::Cell &c = cal.cells[size_t(r)][size_t(d)];
            // cal counts months from 1 and the grid's array from 0, so cells[3][15] goes to
            // days[2][15]. A negative colour marks a place without a day and must be caught before
            // colorOf, which would turn -1 into plain white.
            days[size_t(r - 1)][size_t(d)] = c.color < 0 ? YearGridModel::Day{QString(), after}
                                                         : YearGridModel::Day{c.text, colorOf(c.color)};
        }
    }
    calendar->show(months, days);
    lblSchliesstage->setText(cal.schliesstagetext());
}

// Prints the grid as it was last drawn, so the filters on the screen hold for the paper too.
void frmJahreskalender::printkalender()
{
    printgrid(*ctgAbr, QStringLiteral("Jahresübersicht ") + yeartext(), clientSubtitle());
}

void registerYearCalendarForms(FormFactory &factory)
{
    // The parameters go by position: date, kind of appointment, staff number. value() yields a
    // default Value where the list is shorter, so a caller may leave out the last ones.
    registerForm(factory, QStringLiteral("frmJahreskalender"), [](const QList<Value> &p) {
        return new frmJahreskalender(p.value(0).toDate(), p.value(1).toString(), p.value(2).toInt());
    });
}

} // namespace kita
