/*
 * Fills a year's analysis table, with month rows and sum rows, and shows status texts for the
 * selected row in a strip below. showanalyse drives it: it resets the grid, has initanalysedaten
 * load the settlement data and compute the funding from it, lays out the columns and calls addrow
 * for the indexes the layout names. addrow joins figures from both data objects and colours the
 * cells. Indexes are data positions, not grid rows; m_layout translates between them. The
 * settlement data is either owned here or lent from outside, and a refresh changes it in place.
 */
#include "analysis/forms/smextanalyse.h"

#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/fileio.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/grids.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/value.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace kita {

namespace {

// Shown at the start and whenever the selected row is neither a month with status texts nor one of
// the two sum rows.
const QString kNoMonth =
    QStringLiteral("Klicken Sie auf einen Monat in der Analysetabelle um Details dazu anzuzeigen");

struct StyleDef
{
    const char *name;
    int r, g, b;
};
// stylecell asks for colours by these names, so a style newly used there needs its entry here.
const StyleDef kStyles[] = {{"ROT", 255, 0, 0},      {"GELB", 255, 255, 0},    {"SUM", 255, 255, 204},
                            {"LAND", 211, 255, 211}, {"REGEL", 255, 255, 255}, {"GRUEN", 153, 255, 153},
                            {"ORANGE", 255, 128, 0}};

QLabel *stripLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// With external set, no settlement data is created, and the owner must set boada before
// showanalyse, which dereferences it.
smextanalyse::smextanalyse(QWidget *parent, bool external) : QWidget(parent), lexternada(external)
{
    const QDate d = appContext().today();
    // The year starts in September: 1 September 2024 gives 2024, 31 August 2024 still gives 2023.
    njahr = d.month() > 8 ? d.year() : d.year() - 1;
    if (!lexternada) {
        m_ownada = std::make_unique<boextabrechnungsdaten>();
        boada = m_ownada.get();
    }
    m_fd = std::make_unique<bofoerderdaten>();
    bofd = m_fd.get();
    // Read once at construction; money masks the amounts by it from then on.
    lshowbetraege = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));

    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    ctgAbr->lresizecolumns = true;
    cntMonStatus = new QFrame(this);
    auto *strip = new QHBoxLayout(cntMonStatus);
    strip->setContentsMargins(4, 2, 4, 2);
    lblMon = stripLabel(cntMonStatus);
    lblStatus = stripLabel(cntMonStatus);
    lblStatus->setText(kNoMonth);
    lblASFQ = stripLabel(cntMonStatus);
    strip->addWidget(lblMon, 1);
    strip->addWidget(lblStatus, 3);
    strip->addWidget(lblASFQ, 3);
    cntMonStatus->setFixedHeight(48);
    initanalysegrid();
    // Rows are passed on counted from 1, with 0 for no selection. The connection hangs on this one
    // selection model, and a Qt view gets a new one when setModel is called, so the grid must keep
    // its model.
    connect(
        ctgAbr->ctGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { showmonatsstatus(current.isValid() ? current.row() + 1 : 0); });
}

smextanalyse::~smextanalyse()
{
    // The funding object is unhooked from the settlement data while it still exists, since members
    // are destroyed after this body has run.
    if (bofd)
        bofd->boada = nullptr;
}

void smextanalyse::initanalysegrid()
{
    ctgAbr->reset(true);
    ctgAbr->showheaders();
    for (const StyleDef &s : kStyles)
        ctgAbr->setstyle(QString::fromLatin1(s.name), QColor(s.r, s.g, s.b));
}

// With refresh false the figures already in boada are used and just the funding is computed again.
// The calculation comes last, as it works on the boada and nabrjahr set right before it.
void smextanalyse::initanalysedaten(int year, bool refresh)
{
    njahr = year;
    // The sum rows' indexes follow from this count: 2012 has 12 months and sums at 13 and 14, 2013
    // has 16 months and sums at 17 and 18.
    nabrmonate = year < 2013 ? 12 : 16;
    nmonate = cmode == u"V" ? 16 : 12;
    if (refresh) {
        if (boada->bd && boada->bd->oKB) {
            // The switch governs holiday bookings; short-time bookings are left out either way.
            // Both filters are set before the load below.
            boada->bd->oKB->lexcludeferienbuchungen = !lincludeferienbuchungen;
            boada->bd->oKB->lexcludekurzzeitbuchungen = true;
        }
        boada->cabrmode = cmode;
        boada->getkitajahrabrechnungsdaten(year, false, false, cmode);
    }
    bofd->boada = boada;
    bofd->nabrjahr = year;
    bofd->calculatefoerderung(cmode);
}

// Amounts appear as "--" for a user without the right, so the text of such a cell need not be a
// number.
QString smextanalyse::money(const Value &v) const
{
    return lshowbetraege ? v.toString() : QStringLiteral("--");
}

// Colours a cell and records the style's name on its item, so that the style can be read back by
// name. An empty name means style 0.
void smextanalyse::stylecell(int row, int column, const QString &style)
{
    ctgAbr->setcellstyle(row, column, style.isEmpty() ? 0 : ctgAbr->setstyle(style));
    if (QStandardItem *it = ctgAbr->model()->item(row, column))
        it->setData(style, AnalyseStyleRole);
}

// The order matters: the layout needs the booking flags of the loaded data, and addrow needs the
// layout, the columns and ncolcount. A run starts by resetting the grid, so the method can be
// called again for another year.
void smextanalyse::showanalyse(int year, bool refresh)
{
    initanalysegrid();
    initanalysedaten(year, refresh);
    const bool holiday = boada->bd && (boada->bd->lferienbuchungen || boada->bd->lkurzzeitbuchungen);
    m_layout = AnalyseLayout(cmode, year, holiday);

    const QString w = QStringLiteral("60/1");
    ctgAbr->addcolumn(QString(), QStringLiteral("110/0"));
    for (const char *h : {"Kinder", "integ.", "%>3 Std", "BuStd", "BuStdGew", "ArbStd", "ArbStdFK",
                          "MindStdFK", "FK +/-", "FKQ", "AS", "Förderung", "vorauss. Förd."})
        ctgAbr->addcolumn(QString::fromUtf8(h), w, QString(), QStringLiteral("R"));
    // These columns must match the cells addrow appends under the same switch: 14 fixed ones plus
    // 2 here, or plus 7 in the other branch.
    if (lshowfoerderung45x) {
        ctgAbr->addcolumn(QStringLiteral("Plus X"), w, QString(), QStringLiteral("R"));
        ctgAbr->addcolumn(QStringLiteral("Förd. incl. X"), w, QString(), QStringLiteral("R"));
    } else {
        for (const char *h : {"Vorkurse", "ZusF. U3", "Q-Bonus", "Förd. ges."})
            ctgAbr->addcolumn(QString::fromUtf8(h), w, QString(), QStringLiteral("R"));
        // From 2018 on the heading differs, while addrow fills the column from
        // getzuschussvorschulkinder in either case.
        ctgAbr->addcolumn(year > 2017 ? QStringLiteral("EB-Zuschuss") : QStringLiteral("Vorschüler"), w,
                          QString(), QStringLiteral("R"));
        ctgAbr->addcolumn(QStringLiteral("Basiswert"), w, QString(), QStringLiteral("R"));
        ctgAbr->addcolumn(QStringLiteral("Betriebstage"), w, QString(), QStringLiteral("R"));
    }
    // Index of the last column, 15 or 20 depending on the switch, so the loops over it include it.
    ncolcount = ctgAbr->model()->columnCount() - 1;
    // addrow appends to both lists, so they are emptied before a new run.
    amonateohnepersonal.clear();
    amonateohnefachkraft.clear();
    for (int index : m_layout.indexes())
        addrow(index);
    // The last row may have left the switch on; it goes back so that later reads get the sums
    // without holiday bookings.
    bofd->lincludeferien = false;
    showmonatsstatus(0);
}

// Adds one grid row for a data index and colours it. The figures are fetched as display text with
// "C" and, where they are compared, again as numbers with "N".
void smextanalyse::addrow(int index)
{
    const boabrechnungsdatenprovider &dp = *boada->DP;
    const QString c = QStringLiteral("C");
    const bool month = m_layout.isMonth(index);
    // The funding object keeps one sum row; the holiday switch picks which of its sums.
    bofd->lincludeferien = index == nabrmonate + 2;
    // Months are read by their index, sum rows by nsumidx. For 2024 the indexes 17 and 18 thus
    // read the same funding row, told apart by the switch above, which must be set before the
    // first read.
    const int f = month ? index : bofd->nsumidx;
    const AnalyseVerdict verdict = foerderverdict(*boada, m_layout, index);

    // The order fixes the column numbers used below: 3 is the share over three hours, 9 the
    // skilled-staff difference, 10 the quota, 11 the staffing key and 12 the verdict.
    QStringList cells{m_layout.rowlabel(index),
                      dp.getkinder(index, c).toString(),
                      dp.getkinderbehindert(index, c).toString(),
                      dp.getanteilkinderueber3stunden(index, c).toString(),
                      dp.getbuchungsstunden(index, c).toString(),
                      dp.getbuchungsstundengewichtet(index, c).toString(),
                      dp.getpersonalstunden(index, c).toString(),
                      dp.getfachkraftstunden(index, c).toString(),
                      dp.getmindestfachkraftstunden(index, c).toString(),
                      dp.getfachkraftstundenabweichung(index, c).toString(),
                      dp.getfkqstring(index),
                      dp.getas(index, c).toString(),
                      verdict.text,
                      money(bofd->getfoerderungbasis(f, c))};
    if (lshowfoerderung45x) {
        cells << money(bofd->getzusatzfoerderung45(f, c)) << money(bofd->getfoerderung45(f, c));
    } else {
        cells << money(bofd->getfoerderungvorkurse(f, QString(), c))
              << money(bofd->getzusatzfoerderungu3(f, c)) << money(bofd->getqualitaetsbonus(f, c))
              << money(bofd->getfoerdersumme(f, c)) << money(bofd->getzuschussvorschulkinder(f, c))
              << bofd->getbasiswert(f, c).toString() << bofd->getbetriebstage(f, c).toString();
    }
    const int row = ctgAbr->addrow(cells.join(u'\n'));

    const auto &afi = boada->ad->afi;
    // Sum rows, and months beyond the end of afi, get empty texts in place of a read outside the
    // array.
    const QString flag = month && size_t(index) < afi.size() ? afi[size_t(index)][1] : QString();
    const QString codes = month && size_t(index) < afi.size() ? afi[size_t(index)][2] : QString();
    for (int col = 0; col <= ncolcount; ++col) {
        QStandardItem *it = ctgAbr->model()->item(row, col);
        if (!it)
            continue;
        // The index and the texts go on all cells of the row, so they can be read from whichever
        // column is at hand. The style role is blanked in this loop, which therefore has to run
        // before the colouring below fills it.
        it->setData(index, AnalyseIndexRole);
        it->setData(flag, AnalyseFundingFlagRole);
        it->setData(verdict.text, AnalyseVerdictRole);
        it->setData(codes, AnalyseCodesRole);
        it->setData(QString(), AnalyseStyleRole);
    }

    if (month) {
        const double pct = dp.getanteilkinderueber3stunden(index, QStringLiteral("N")).toDouble();
        // A share of 0 is left uncoloured and the limit itself counts as too low: 0 stays plain,
        // 50.0 turns red, 50.1 does not.
        if (pct > 0 && !(pct > 50.0))
            stylecell(row, 3, QStringLiteral("ROT"));
        stylecell(row, 12, verdict.style);
        // The skilled-staff difference turns red for a month struck for its skilled hours
        // alone; a quota under the minimum in a month kept colours the quota cell only.
        stylecell(row, 9, codes.contains(QStringLiteral("FQ")) ? QStringLiteral("ROT") : QString());
        // These two colours are set first because the marks below may replace them in the same
        // cells.
        stylecell(row, 10, boada->getfkqfarbe(index));
        stylecell(row, 11, boada->getasfarbe(index));
        // The key and the quota stay 0 where their hours are missing (the year's averages
        // take them so), but the month says why in red.
        const bool children = dp.getkinder(index, QStringLiteral("N")).toDouble() > 0;
        const double staff = dp.getpersonalstunden(index, QStringLiteral("N")).toDouble();
        const double skilled = dp.getfachkraftstunden(index, QStringLiteral("N")).toDouble();
        const auto mark = [&](int column, const QString &hint) {
            stylecell(row, column, QStringLiteral("ROT"));
            if (QStandardItem *it = ctgAbr->model()->item(row, column))
                it->setToolTip(hint);
        };
        // Missing staff hours count when there are children, missing skilled hours when there are
        // staff hours. So 20 children with 0 hours mark the key, 120 hours with 0 skilled ones
        // mark the quota, and a month with neither children nor hours gets no mark.
        if (children && staff <= 0) {
            mark(11, QStringLiteral("Keine Personalstunden – Anstellungsschlüssel nicht berechenbar"));
            amonateohnepersonal << m_layout.rowlabel(index);
        } else if (staff > 0 && skilled <= 0) {
            mark(10, QStringLiteral("Keine Fachkraftstunden"));
            amonateohnefachkraft << m_layout.rowlabel(index);
        }
        return;
    }
    // The whole sum row gets its colour first, then three of its cells are decided again below.
    for (int col = 0; col <= ncolcount; ++col)
        stylecell(row, col, QStringLiteral("SUM"));
    // Whatever its name suggests, the flag is set when the key lies above the limit: were the
    // limit 11.0, a key of 11.2 would turn red and one of 11.0 would not.
    const bool asLow =
        dp.getas(index, QStringLiteral("N")).toDouble() > boada->obf->getminasofkitajahr(njahr);
    // A quota of 0 is not flagged, as it stands for missing hours and not for a low value.
    const double q = dp.getfkq(index, QStringLiteral("N")).toDouble();
    // The quota's minimum depends on the facility kind (lower for kind "E").
    const bool fkqLow = q > 0 && q < boada->obf->getmindestfachkraftquote();
    const bool fkLow = dp.getfachkraftstundenabweichung(index, QStringLiteral("N")).toDouble() < 0;
    stylecell(row, 9, fkLow ? QStringLiteral("ROT") : QStringLiteral("SUM"));
    stylecell(row, 10, fkqLow ? QStringLiteral("ROT") : QStringLiteral("SUM"));
    stylecell(row, 11, asLow ? QStringLiteral("ROT") : QStringLiteral("SUM"));
}

// Takes the grid row counted from 1, or 0 for none, and turns it into a data index first, because
// the layout decides which index stands in which row.
void smextanalyse::showmonatsstatus(int row)
{
    const int index = m_layout.indexOfRow(row);
    // isMonth is tested before afi is touched. A month without an entry there falls through to the
    // grey text below.
    if (m_layout.isMonth(index) && size_t(index) < boada->ad->afi.size()) {
        const auto &fi = boada->ad->afi[size_t(index)];
        lblMon->setText(m_layout.rowlabel(index) + u':');
        lblStatus->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
        lblStatus->setText(fi[3]);
        lblASFQ->setText(fi[4]);
        return;
    }
    lblMon->clear();
    lblASFQ->clear();
    lblStatus->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    if (index == nabrmonate + 1)
        lblStatus->setText(QStringLiteral("Mittelwerte und Förderung der Standard-/Regelbuchungen"));
    else if (index == nabrmonate + 2)
        lblStatus->setText(
            QStringLiteral("Mittelwerte und Förderung incl. Ferienbuchungen und Kurzzeitbuchungen"));
    else
        lblStatus->setText(kNoMonth);
}

bool smextanalyse::exporttojson(const QString &folder)
{
    // An empty folder means the Tmp folder. The file name is fixed, so exports to the same folder
    // share one name.
    const QString name = QDir(folder.isEmpty() ? appContext().path(Folder::Tmp) : folder)
                             .filePath(QStringLiteral("analyse.json"));
    xfileio f;
    f.lutf8format = true;
    if (!f.create(name)) {
        MsgInfo(QStringLiteral("Datei konnte nicht angelegt werden!"));
        return false;
    }
    f.write(QStringLiteral("{"));
    f.write(QStringLiteral("\t\"data\": ["));
    // The grid writes its rows into the open array; the lines around it wrap them into one object
    // with the key "data".
    ctgAbr->exporttojson(&f);
    f.write(QStringLiteral("\t]"));
    f.write(QStringLiteral("}"));
    // The file takes its name only once every line is written.
    if (!f.close()) {
        MsgInfo(QStringLiteral("Datei konnte nicht angelegt werden!"));
        return false;
    }
    MsgInfo(QStringLiteral("Datei ") + name + QStringLiteral(" wurde erstellt!"));
    return true;
}

// Grid and strip are in no layout, so they are placed by hand here. With a strip of 48 and a
// height of 400 the grid gets 350, two pixels stay free and the strip starts at 352. At a height
// of 50 or less the grid takes it all and the strip overlaps it.
void smextanalyse::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // isHidden tells whether the strip was hidden on purpose; isVisible would also be false while
    // the window is not yet shown. Hiding the strip alone sends this widget no resize event, so
    // the grid takes over the space at the next one.
    if (!cntMonStatus->isHidden()) {
        const int strip = cntMonStatus->height();
        const int h = height() > strip + 2 ? height() - strip - 2 : height();
        ctgAbr->setGeometry(0, 0, width(), h);
        cntMonStatus->setGeometry(0, height() - strip, width(), strip);
    } else {
        ctgAbr->setGeometry(0, 0, width(), height());
    }
}

} // namespace kita
