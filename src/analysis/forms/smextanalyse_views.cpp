// The Art. 24 and district views of the analysis grid.
#include "analysis/forms/smextanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/grids.h"
#include "util/value.h"

#include <QStandardItemModel>

namespace kita {

namespace {

// In the row builders below, "C" requests a value that goes into a cell, and "N" one that is
// compared as a number.
const QString kC = QStringLiteral("C");
const QString kN = QStringLiteral("N");
const QString kLand = QStringLiteral("LAND");
const QString kRegel = QStringLiteral("REGEL");
const QString kSum = QStringLiteral("SUM");

double num(const Value &v)
{
    return v.toDouble();
}

} // namespace

// Both row builders call this right after addrow and before any stylecell, because it resets the
// style role of each cell to empty. It relies on ncolcount already being set for the current view.
void smextanalyse::tagrow(int row, int index, const QString &verdict)
{
    const auto &afi = boada->ad->afi;
    const bool month = m_layout.isMonth(index);
    // The month test comes first, so the index of a summary row is never used on afi. Summary
    // rows, and months beyond the end of afi, carry an empty flag and empty codes.
    const QString flag = month && size_t(index) < afi.size() ? afi[size_t(index)][1] : QString();
    const QString codes = month && size_t(index) < afi.size() ? afi[size_t(index)][2] : QString();
    // ncolcount is the index of the last column, not the number of columns, hence the inclusive
    // bound: 18 columns give 17.
    for (int col = 0; col <= ncolcount; ++col)
        if (QStandardItem *it = ctgAbr->model()->item(row, col)) {
            it->setData(index, AnalyseIndexRole);
            it->setData(flag, AnalyseFundingFlagRole);
            it->setData(verdict, AnalyseVerdictRole);
            it->setData(codes, AnalyseCodesRole);
            it->setData(QString(), AnalyseStyleRole);
        }
}

// The order matters: the data has to be loaded before the land factors and the layout are set up,
// and the columns and ncolcount have to exist before the first row, because addlandrow tags and
// styles cells by column number.
void smextanalyse::showlandanalyse(int year, bool refresh)
{
    lshowlandkita = true;
    lshowfoerderungbezirk = false;
    initanalysegrid();
    initanalysedaten(year, refresh);
    boada->ad->getkitajahrlandfaktoren(year, *boada->bd);
    // Never a row with holiday bookings: the amounts are those without them.
    m_layout = AnalyseLayout(cmode, year, false);
    const QString w = QStringLiteral("60/1");
    ctgAbr->addcolumn(QString(), QStringLiteral("110/0"));
    for (const char *h : {"Kinder", "fikt. Ki.", "Ds. BZ", "BuStdGew", "ArbStd", "ArbStdFK", "MindStdFK",
                          "AS", "FKQ", "Förderung?", "Betrag", "Q-Bonus", "Förderung?", "Betrag", "Q-Bonus",
                          "Opt. Förderung", "Opt. Q-Bonus"})
        ctgAbr->addcolumn(QString::fromUtf8(h), w, QString(), QStringLiteral("R"));
    ncolcount = ctgAbr->model()->columnCount() - 1;
    // Set before the rows are built, because addlandrow reads its amounts from bofd.
    bofd->lincludeferien = false;
    for (int index : m_layout.indexes())
        addlandrow(index);
    // The status strip counts rows from 1, so 0 stands for no selected month.
    showmonatsstatus(0);
}

// Adds one row in three steps: the cell texts, the tags, then the styles. Staffing figures come
// from the data provider under the row's own index, amounts from bofd under f.
void smextanalyse::addlandrow(int index)
{
    const boabrechnungsdatenprovider &dp = *boada->DP;
    const bool month = m_layout.isMonth(index);
    // The amounts of a summary row come from the sum slot of bofd, whatever the row's own index
    // is.
    const int f = month ? index : bofd->nsumidx;
    const AnalyseVerdict regular = foerderverdict(*boada, m_layout, index);
    const bool land = month && dp.islandmonat(index);
    QString verdict = QStringLiteral("Summe:");
    // All conditions must hold, including a regular verdict of "JA". The limits themselves still
    // pass: a staffing key equal to the maximum is accepted, and a quota of 50.0 is enough while
    // 49.9 is not. Summary rows keep "Summe:".
    if (month) {
        // The staffing key without the client's exceptions, the fixed quota of 50 %.
        const bool possible = land &&
                              !(num(dp.getasland(index, kN)) > boada->obf->getminasofkitajahr(njahr, true)) &&
                              num(dp.getfkqland(index, kN)) >= 50.0 && regular.text == u"JA";
        verdict = possible ? QStringLiteral("möglich") : QStringLiteral("nicht möglich");
    }
    // One text per column, in the order of the headings in showlandanalyse; the stylecell calls
    // below count on these positions. The empty text for the regular verdict of a summary row
    // keeps the amounts after it in their columns. The texts are joined by line breaks, so none
    // may contain one.
    const QStringList cells{m_layout.rowlabel(index),
                            dp.getkinder(index, kC).toString(),
                            dp.getfiktivekinder(index, kC).toString(),
                            dp.getdurchschnittbuchungszeitkategorie(index, kC).toString(),
                            dp.getbuchungsstundengewichtet(index, kC).toString(),
                            dp.getpersonalstunden(index, kC).toString(),
                            dp.getfachkraftstunden(index, kC).toString(),
                            dp.getmindestfachkraftstundenland(index, kC).toString(),
                            dp.getasland(index, kC).toString(),
                            dp.getfkqland(index, kC).toString(),
                            verdict,
                            money(bofd->getfoerderunglandbasis(f, kC)),
                            money(bofd->getlandqualitaetsbonus(f, kC)),
                            month ? regular.text : QString(),
                            money(bofd->getfoerderungbasis(f, kC)),
                            money(bofd->getqualitaetsbonus(f, kC)),
                            money(bofd->getfoerderunglandoptimal(f, kC)),
                            money(bofd->getqualitaetsbonusoptimal(f, kC))};
    const int row = ctgAbr->addrow(cells.join(u'\n'));
    tagrow(row, index, verdict);

    QString own = kSum;
    if (month) {
        own = land ? kLand : kRegel;
        for (int col = 0; col <= ncolcount; ++col)
            stylecell(row, col, own);
        // Columns 13 to 15 hold the regular funding and leave the row's own style, so that in a
        // LAND month they still stand out as REGEL. The verdict cell uses the style of the verdict
        // if it has one.
        stylecell(row, 13, regular.style.isEmpty() ? kRegel : regular.style);
        stylecell(row, 14, kRegel);
        stylecell(row, 15, kRegel);
        // The two optimum columns show which funding is the better one. Amount and bonus are
        // compared separately, so one can be LAND and the other REGEL; a tie, say 1000 against
        // 1000, gives REGEL.
        stylecell(row, 16,
                  num(bofd->getfoerderunglandbasis(f, kN)) > num(bofd->getfoerderungbasis(f, kN)) ? kLand
                                                                                                  : kRegel);
        stylecell(row, 17,
                  num(bofd->getlandqualitaetsbonus(f, kN)) > num(bofd->getqualitaetsbonus(f, kN)) ? kLand
                                                                                                  : kRegel);
    } else {
        for (int col = 0; col <= ncolcount; ++col)
            stylecell(row, col, kSum);
    }
    // Staffing key and quota are coloured last, since the loops above style every column of the
    // row and would overwrite them. The row's own style is passed along to the colour lookup.
    stylecell(row, 8, boada->getasfarbe(index, own));
    stylecell(row, 9, boada->getfkqfarbe(index, own));
}

void smextanalyse::showbezirkanalyse(int year, bool refresh)
{
    lshowfoerderungbezirk = true;
    lshowlandkita = false;
    initanalysegrid();
    initanalysedaten(year, refresh);
    // Read after initanalysedaten, so that the flags belong to the year being shown. Unlike the
    // Art. 24 view, this layout takes holiday and short-time bookings into account.
    const bool holiday = boada->bd && (boada->bd->lferienbuchungen || boada->bd->lkurzzeitbuchungen);
    m_layout = AnalyseLayout(cmode, year, holiday);
    const QString w = QStringLiteral("60/1");
    ctgAbr->addcolumn(QString(), QStringLiteral("110/0"));
    for (const char *h : {"Kinder", "integ.", "BuStd", "BuStdGew", "Bu.Gew (5,5)", "ArbStd", "ArbStdFK",
                          "MindStdFK", "Mi.Std. (5,5)", "AS", "AS (5,5)", "FKQ", "FKQ (5,5)", "Förderung"})
        ctgAbr->addcolumn(QString::fromUtf8(h), w, QString(), QStringLiteral("R"));
    ncolcount = ctgAbr->model()->columnCount() - 1;
    for (int index : m_layout.indexes())
        addbezirkrow(index);
    bofd->lincludeferien = false;
    showmonatsstatus(0);
}

// Puts the figures of two settlement objects side by side: sp reads the standard one, dp reads
// boada. Columns without a counterpart, such as children and staff hours, come from boada.
void smextanalyse::addbezirkrow(int index)
{
    const boabrechnungsdatenprovider &dp = *boada->DP;
    // Without the standard data (no screen handed one) both columns show the same.
    const boextabrechnungsdaten &stdada = bostdada ? *bostdada : *boada;
    const boabrechnungsdatenprovider &sp = *stdada.DP;
    const bool month = m_layout.isMonth(index);
    const AnalyseVerdict verdict = foerderverdict(*boada, m_layout, index, true);
    // The pairs are columns 4/5, 8/9, 10/11 and 12/13, the standard figure on the left and the one
    // of boada on the right. The order has to follow the headings in showbezirkanalyse.
    const QStringList cells{m_layout.rowlabel(index),
                            dp.getkinder(index, kC).toString(),
                            dp.getkinderbehindert(index, kC).toString(),
                            dp.getbuchungsstunden(index, kC).toString(),
                            sp.getbuchungsstundengewichtet(index, kC).toString(),
                            dp.getbuchungsstundengewichtet(index, kC).toString(),
                            dp.getpersonalstunden(index, kC).toString(),
                            dp.getfachkraftstunden(index, kC).toString(),
                            sp.getmindestfachkraftstunden(index, kC).toString(),
                            dp.getmindestfachkraftstunden(index, kC).toString(),
                            sp.getas(index, kC).toString(),
                            dp.getas(index, kC).toString(),
                            sp.getfkqbezirk(index, kC).toString(),
                            dp.getfkqbezirk(index, kC).toString(),
                            verdict.text};
    const int row = ctgAbr->addrow(cells.join(u'\n'));
    tagrow(row, index, verdict.text);
    // In a month row only the verdict, staffing key and quota columns are styled; the others keep
    // the empty style from tagrow.
    if (month) {
        stylecell(row, 14, verdict.style);
    } else {
        for (int col = 0; col <= ncolcount; ++col)
            stylecell(row, col, kSum);
    }
    // Each half of a pair is coloured by the object its figure came from. This follows the summary
    // loop, which would otherwise replace these styles with SUM.
    stylecell(row, 10, stdada.getasfarbe(index, month ? QString() : kSum));
    stylecell(row, 11, boada->getasfarbe(index, month ? QString() : kSum));
    stylecell(row, 12, stdada.getfkqfarbe(index, month ? QString() : kSum));
    stylecell(row, 13, boada->getfkqfarbe(index, month ? QString() : kSum));
}

} // namespace kita
