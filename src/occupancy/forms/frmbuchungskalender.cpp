/*
 * Shows one year, September to August, as a grid of coloured days and reloads it when another year
 * is picked. The constructor sets the year and the optional filters for appointment type and staff
 * member, builds the controls and ends with the first load. showjahreskalender() reads the
 * matching appointments, lets jahresuebersicht() work out a style and a text per day, and hands
 * the coloured cells to the grid's model. The filters stay in members, so they also hold for years
 * chosen later.
 */
#include "occupancy/forms/frmbuchungskalender.h"

#include "data/datareader.h"
#include "kitayear/kijas.h"
#include "occupancy/forms/gridprint.h"
#include "occupancy/jahresuebersicht.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/yeargrid.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// The colour number keeps red in its lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor fromRgb(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// A year of 0 or less means the current calendar year; an empty type or a staff number of 0 leaves
// that filter off.
frmbuchungskalender::frmbuchungskalender(int year, const QString &ctermtyp, int nmabnr)
{
    presetDialog(*this, QStringLiteral("frmbuchungskalender"), QStringLiteral("Jahresübersicht"), Value(),
                 true);
    nyear = year > 0 ? year : appContext().today().year();
    if (!ctermtyp.isEmpty())
        cfiltertermtyp = ctermtyp;
    // Kept as text padded to five digits, 42 as "00042"; an empty text means no filter.
    if (nmabnr != 0)
        cfiltermab = QStringLiteral("%1").arg(nmabnr, 5, 10, QChar(u'0'));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Jahr"), this));
    cboYear = new xcombobox(QStringLiteral("cboYear"), this);
    QList<QPair<Value, QString>> years;
    for (int y = nyear - 5; y <= nyear + 6; ++y)
        years << qMakePair(Value(y), QString::number(y));
    cboYear->setRows(years);
    cboYear->setValue(Value(nyear));
    top->addWidget(cboYear);
    top->addStretch(1);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    ctgAbr->setObjectName(QStringLiteral("ctgAbr"));
    calendar = new YearGridModel(ctgAbr);
    ctgAbr->setmodel(calendar, YearGridModel::widths(90, 26));
    ctgAbr->showheaders();
    lay->addWidget(ctgAbr, 1);
    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    cmdPrint = new QPushButton(QStringLiteral("Jahreübersicht drucken"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdPrint);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);
    connect(cboYear, qOverload<int>(&QComboBox::activated), this,
            [this] { showjahreskalender(int(cboYear->value().toInt())); });
    connect(cmdPrint, &QPushButton::clicked, this,
            [this] { printgrid(*ctgAbr, QStringLiteral("Jahresübersicht ") + QString::number(nyear)); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    showjahreskalender(nyear);
    resize(1000, 420);
}

void frmbuchungskalender::showjahreskalender(int year)
{
    // The print title reads nyear when the button is pressed, so it has to follow the year on
    // show.
    nyear = year;
    const bokaltermtypes types;
    // The colours of the day kinds and of the appointment types, by the overview's style.
    QList<QColor> styles{QColor(255, 0, 0), QColor(255, 255, 255), QColor(208, 130, 130),
                         QColor(165, 165, 165)};
    // Type i follows the four day kinds at index i + 3, so its style number is i + 4.
    for (int i = 1; i <= bokaltermtypes::ntermtypecount; ++i)
        styles << fromRgb(types.atermtypecolors[i]);
    ctgAbr->settitle(QStringLiteral("Jahresübersicht ") + QString::number(year));

    // Not cancelled, begun in the year or begun before it and not ended before it; the
    // facility's own appointments have no staff member and are kept.
    const QDate first(year, 9, 1), last(year + 1, 8, 31);
    // For 2024, an appointment from 20 August to 3 September 2024 is caught by the second half of
    // the condition.
    QString where =
        QStringLiteral("(t.storno = ? OR t.storno IS NULL) AND ((t.beginndat >= ? AND t.beginndat <= ?) "
                       "OR (t.beginndat < ? AND t.enddat >= ?))");
    // One value per question mark, in order; each filter below appends its condition and its value
    // together to keep that match.
    Params params{false, first, last, first, first};
    if (!cfiltermab.isEmpty()) {
        where += QStringLiteral(" AND t.adrnr = ?");
        params << cfiltermab.toLongLong();
    }
    if (!cfiltertermtyp.isEmpty()) {
        where += QStringLiteral(" AND t.typ = ?");
        params << cfiltertermtyp;
    }
    QueryResult rows;
    QList<UebersichtTermin> termine;
    // With any outcome but Rows the list stays empty and the year is still drawn, without
    // appointments.
    if (readDataRows(QStringLiteral("te"),
                     QStringLiteral("%d\\termin t LEFT JOIN %d\\mitarb m ON m.adrnr = t.adrnr"),
                     QStringLiteral("t.typ, t.beginndat, t.enddat, m.initialen"), where, params,
                     QStringLiteral("t.beginndat, t.typ DESC"), rows) == ReadOutcome::Rows)
        for (int r = 0; r < rows.size(); ++r)
            termine << UebersichtTermin{rows.value(r, QStringLiteral("typ")).toString().trimmed(),
                                        rows.value(r, QStringLiteral("beginndat")).toDate(),
                                        rows.value(r, QStringLiteral("enddat")).toDate(),
                                        rows.value(r, QStringLiteral("initialen")).toString().trimmed()};
    const Jahresuebersicht j = jahresuebersicht(year, termine);
    QStringList months;
    YearGridModel::Days days{};
    for (int row = 1; row <= 12; ++row) {
        // Row 1 gives (1 + 7) % 12 + 1 = 9, September; row 5 gives 1, January; row 12 gives 8,
        // August.
        months << cnmonat((row + 7) % 12 + 1);
        for (int d = 1; d <= 31; ++d) {
            const int s = j.stil[size_t(row)][size_t(d)];
            // Styles count from 1, and 0 leaves the cell at its default. In days the month index
            // starts at 0 but the day index at 1.
            if (s > 0)
                days[size_t(row - 1)][size_t(d)] = {j.text[size_t(row)][size_t(d)], styles.value(s - 1)};
        }
    }
    calendar->show(months, days);
}

void registerBuchungskalenderForm(FormFactory &factory)
{
    registerForm<frmbuchungskalender, int, QString, int>(factory, QStringLiteral("frmbuchungskalender"));
}

} // namespace kita
