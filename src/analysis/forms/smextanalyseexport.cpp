// The analysis grid's print and workbook: both are built from the cells as the grid shows
// them, so that what the user prints or exports is what the screen said; only the
// funding summary is read from the funding object.
#include "analysis/forms/smextanalyse.h"
#include "data/cursors.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "occupancy/forms/gridprint.h"
#include "reports/dataobjects.h"
#include "reports/xreport.h"
#include "ui/forms/grids.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/paths.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <cmath>

namespace kita {

namespace {

// The one name under which printanalyse creates, fills, prints and drops its record set.
const QString kCursor = QStringLiteral("curAS");

// The grid columns a print record takes its fields from; -1 leaves the field empty.
struct PrintColumns
{
    // kStandard and kPlusX fill these fields by position, so a field added or moved here needs the
    // same change in both.
    int kinder, kibeh, gt3std, bustd, bustdgew, arbstd, arbstdfk, mindstdfk, ass, fkq, fkpm, foerd, foerdbet,
        qbonus, fvorkurs, fvorschule, foerdbet45, funter3, fgesamt, plusx;
};
// The numbers are grid column indexes, with 0 being the month label. They do not simply ascend:
// ass, fkq and fkpm are columns 11, 10 and 9.
constexpr PrintColumns kStandard{1, 2, 3, 4, 5, 6, 7, 8, 11, 10, 9, 12, 13, 16, 14, 18, -1, 15, 17, -1};
// The views share columns 1 to 13 and differ after that: column 14 is plusx here but fvorkurs in
// the standard view, and column 15 is foerdbet45 here but funter3 there.
constexpr PrintColumns kPlusX{1, 2, 3, 4, 5, 6, 7, 8, 11, 10, 9, 12, 13, -1, -1, -1, 15, -1, -1, 14};

// printanalyse fills these fields by name and cuts its texts to the widths given here (15 for
// jahrstr, 10 for monat and foerd, 150 for bereich), so a changed width has to be changed there
// too.
QList<FieldDef> printfields()
{
    QList<FieldDef> f{{QStringLiteral("jahr"), u'N', 4},   {QStringLiteral("jahrstr"), u'C', 15},
                      {QStringLiteral("nmonat"), u'N', 2}, {QStringLiteral("monat"), u'C', 10},
                      {QStringLiteral("kinder"), u'N', 4}, {QStringLiteral("kibeh"), u'N', 4}};
    // Hours, quotas and keys are fixed-point numbers of four decimals as the amounts are,
    // but print without the currency.
    for (const char *n : {"gt3std", "bustd", "bustdgew", "bustdgew55", "arbstd", "arbstdfk", "mindstdfk",
                          "mindstd55", "ass55", "fkq55", "ass", "fkq", "fkpm"})
        f.append({QString::fromLatin1(n), u'N', 14, 4});
    f.append({QStringLiteral("foerd"), u'C', 10});
    for (const char *y :
         {"foerdbet", "qbonus", "fvorkurs", "fvorschule", "foerdbet45", "funter3", "fgesamt", "plusx"})
        f.append({QString::fromLatin1(y), u'Y'});
    f.append({QStringLiteral("fakt45"), u'N', 14, 4});
    f.append({QStringLiteral("infotext"), u'M'});
    f.append({QStringLiteral("bereich"), u'C', 150});
    f.append({QStringLiteral("za"), u'C', 1});
    return f;
}

Value amount(double v)
{
    return Value(Money::fromDouble(v));
}

// The trimmed text of a grid cell cut to the field's width.
QString fieldtext(const QString &text, int width)
{
    return text.trimmed().left(width);
}

} // namespace

// Reads all sums first, then lists them. A print drops the Vorkurse and U3 lines when they are
// zero, while a workbook keeps them; holiday bookings and subsidies appear in either only when
// above zero.
QList<smextanalyse::SummaryLine> smextanalyse::summarylines(bool workbook)
{
    QList<SummaryLine> lines;
    bofoerderdaten &fd = *bofd;
    const int s = fd.nsumidx;
    // Holiday bookings are kept out of the sums read below. Their amount is read separately, shown
    // on its own line and added to the total.
    fd.lincludeferien = false;
    const auto num = [](const Value &v) { return v.toMoney().toDouble(); };
    const double ferien = num(fd.getfoerderungferienbuchungen());
    const double vorkurse = num(fd.getfoerderungvorkurse(s));
    const double u3 = num(fd.getzusatzfoerderungu3(s));
    const double zuschuss = num(fd.getzuschussvorschulkinder(s));
    const double bund = num(fd.getzuschussbundesmittel());
    const auto add = [&](const QString &text, double v) { lines.append({text, v, true}); };
    // The title line has no amount, so the workbook leaves its amount cell untouched.
    if (workbook)
        lines.append({QStringLiteral("Zusammenfassung"), 0, false});
    add(QStringLiteral("Basisförderung (BayKiBiG)"), num(fd.getfoerderungbasis(s)));
    if (workbook || vorkurse > 0)
        add(QStringLiteral("zzgl. Förderung Vorkurse"), vorkurse);
    if (workbook || u3 > 0)
        add(QStringLiteral("zzgl. Zusatzförderung U3-Kinder"), u3);
    add(QStringLiteral("zzgl. Qualitätsbonus"), num(fd.getqualitaetsbonus(s)));
    if (ferien > 0)
        add(QStringLiteral("zzgl. Ferienbuchungen"), ferien);
    // The total is the funding sum plus the holiday amount: 100000 and 2500 give 102500. The
    // subsidies listed after it are not part of it.
    add(QStringLiteral("Gesamtsumme Förderanspruch"), num(fd.getfoerdersumme(s)) + ferien);
    // The newer wording appears only in prints for years from 2018 on; workbooks use "Zuschuss
    // Vorschüler" for every year.
    if (zuschuss > 0)
        add(workbook || njahr <= 2017 ? QStringLiteral("Zuschuss Vorschüler")
                                      : QStringLiteral("Elternbeitragszuschuss"),
            zuschuss);
    // A print needs only an amount above zero, a workbook also needs the option lqarn.
    // printanalyse recognises this line by its first word "optional", so the text cannot be
    // changed on its own.
    if (bund > 0 && (!workbook || opt::lqarn.value().toBool()))
        add(QStringLiteral("optional Zuschuss Bundesmittel"), bund);
    // The flag is left on, whatever it was on entry; code that needs amounts without holiday
    // bookings sets it again.
    fd.lincludeferien = true;
    // Without the right only hasamount is cleared; the figures stay in the lines, so whoever shows
    // a line has to test hasamount first.
    if (!lshowbetraege)
        for (SummaryLine &l : lines)
            l.hasamount = false;
    return lines;
}

// Collects the summary texts, copies the grid row by row into a temporary cursor and hands that to
// the report. Without an open session it returns without a message.
void smextanalyse::printanalyse()
{
    Session *session = currentSession();
    if (!session || !session->isOpen())
        return;
    Connection &c = session->connection();
    ReportValues values;
    QString texts, amounts;
    if (njahr > 2013) {
        const QList<SummaryLine> lines = summarylines(false);
        // Texts and amounts are two parallel lists, joined with the same line ends so that the nth
        // amount stands beside the nth text. A hidden amount still takes its line, as "--".
        for (const SummaryLine &l : lines) {
            // The federal subsidy closes the list without a line break of its own.
            const QString end =
                l.text.startsWith(QStringLiteral("optional")) ? QString() : QStringLiteral("\r");
            texts += l.text + end;
            amounts += (l.hasamount ? YToES(amount(l.amount)) : QStringLiteral("--")) + end;
        }
    }
    // Up to 2013 both values are set as well, but as empty texts.
    values.set(QStringLiteral("gcsummetext"), Value(texts));
    values.set(QStringLiteral("gcsummebetrag"), Value(amounts));

    // Removes a cursor that an earlier run may have left under this name before it is created
    // again.
    cursor::drop(c, kCursor);
    if (!cursor::createEmpty(c, kCursor, printfields())) {
        MsgInfo(QStringLiteral("Keine Daten zum Ausdruck vorhanden!"));
        return;
    }
    const PrintColumns &p = lshowfoerderung45x ? kPlusX : kStandard;
    const QString jahrstr = getJahrCaption(njahr, cmode, Value(QString()), true);
    // The client area takes precedence over the filter text, which is used only when no area is
    // set.
    const QString bereich = (cbereich.isEmpty() ? cfilterbez : cbereich).trimmed().left(150);
    // Reads the number back from the cell text and rounds it to the four decimals of the print
    // fields: 11.23456 becomes 11.2346. Column -1 gives 0 without touching the grid.
    const auto cellvalue = [this](int row, int col) {
        return col < 0 ? 0.0 : std::round(analysecellvalue(ctgAbr->cell(row, col)) * 10000) / 10000;
    };
    const auto num = [&](int row, int col) { return Value(cellvalue(row, col)); };
    const auto money = [&](int row, int col) { return amount(cellvalue(row, col)); };
    // Head counts are printed as whole numbers, so an average of 24.6 children becomes 25.
    const auto whole = [this](int row, int col) {
        return Value(qint64(col < 0 ? 0 : qRound64(analysecellvalue(ctgAbr->cell(row, col)))));
    };
    bool ok = true;
    for (int r = 0; r < ctgAbr->model()->rowCount() && ok; ++r) {
        // nmonat is the grid row counted from 1 and runs on into the summary rows: with nmonate at
        // 12 the first of them gets 13. za separates the two kinds, "M" for the first nmonate rows
        // and "S" for the rest. foerd is read without the -1 check, so both column sets must name
        // a real column for it.
        QHash<QString, Value> rec{
            {QStringLiteral("jahr"), Value(qint64(njahr))},
            {QStringLiteral("jahrstr"), Value(jahrstr.left(15))},
            {QStringLiteral("nmonat"), Value(qint64(r + 1))},
            {QStringLiteral("monat"), Value(fieldtext(ctgAbr->cell(r, 0), 10))},
            {QStringLiteral("kinder"), whole(r, p.kinder)},
            {QStringLiteral("kibeh"), whole(r, p.kibeh)},
            {QStringLiteral("gt3std"), num(r, p.gt3std)},
            {QStringLiteral("bustd"), num(r, p.bustd)},
            {QStringLiteral("bustdgew"), num(r, p.bustdgew)},
            {QStringLiteral("arbstd"), num(r, p.arbstd)},
            {QStringLiteral("arbstdfk"), num(r, p.arbstdfk)},
            {QStringLiteral("mindstdfk"), num(r, p.mindstdfk)},
            {QStringLiteral("ass"), num(r, p.ass)},
            {QStringLiteral("fkq"), num(r, p.fkq)},
            {QStringLiteral("fkpm"), num(r, p.fkpm)},
            {QStringLiteral("foerd"), Value(fieldtext(ctgAbr->cell(r, p.foerd), 10))},
            {QStringLiteral("foerdbet"), money(r, p.foerdbet)},
            {QStringLiteral("qbonus"), money(r, p.qbonus)},
            {QStringLiteral("fvorkurs"), money(r, p.fvorkurs)},
            {QStringLiteral("fvorschule"), money(r, p.fvorschule)},
            {QStringLiteral("foerdbet45"), money(r, p.foerdbet45)},
            {QStringLiteral("funter3"), money(r, p.funter3)},
            {QStringLiteral("fgesamt"), money(r, p.fgesamt)},
            {QStringLiteral("plusx"), money(r, p.plusx)},
            {QStringLiteral("fakt45"),
             Value(lshowfoerderung45x && boada->bd ? boada->bd->nfoerderfaktor45 : 0.0)},
            {QStringLiteral("bereich"), Value(bereich)},
            {QStringLiteral("za"), Value(r < nmonate ? QStringLiteral("M") : QStringLiteral("S"))}};
        ok = cursor::append(c, kCursor, rec);
    }
    // The report runs only when every row was appended; a single failed append ends the loop and
    // leads to the message instead.
    if (ok)
        DoReport(lshowfoerderung45x ? QStringLiteral("AY;;0161") : QStringLiteral("AY;;0201"), QString(), {},
                 kCursor);
    else
        MsgInfo(QStringLiteral("Keine Daten zum Ausdruck vorhanden!"));
    // Dropped after success and failure alike, but not before DoReport has returned, since the
    // report is given this cursor by name.
    cursor::drop(c, kCursor);
}

// The first flag that is set decides, in the order 4.5 + X, district, Art. 24; exportsubheading
// tests them in the same order.
QString smextanalyse::exportheading() const
{
    if (lshowfoerderung45x)
        return QStringLiteral("Analyse - Förderung mit Gewichtungsfaktor 4,5 + X");
    if (lshowfoerderungbezirk)
        return QStringLiteral("Analyse - Bezirksförderung mit Gewichtungsfaktor 4,5 + 1");
    if (lshowlandkita)
        return QStringLiteral("Analyse - Alternative Förderung nach Art. 24 (BayKiBiG)");
    return QStringLiteral("Analyse");
}

// The 4.5 + X and Art. 24 cases also need the settlement data they quote. Where it is absent, the
// later cases are tried and the result may be empty.
QString smextanalyse::exportsubheading() const
{
    if (lshowfoerderung45x && boada && boada->bd) {
        // Rounded to one decimal and written with a comma: 5.25 becomes "5,3". The 'g' format
        // drops a trailing zero, so 5.04 becomes "5".
        const double f = std::round(boada->bd->nfoerderfaktor45 * 10) / 10;
        return QStringLiteral("Berechnung mit Faktor ") + QString::number(f, 'g', 6).replace(u'.', u',');
    }
    if (lshowfoerderungbezirk)
        return QStringLiteral("Bezirk: ") + getBezirkName(engineopt::bezirk()).trimmed();
    if (lshowlandkita && boada && boada->obf)
        return QStringLiteral("Didi im ländlichen Raum (nur bei weniger als ") +
               QString::number(boada->obf->getmaxlandkinder(njahr)) + QStringLiteral(" Kinder)");
    return QString();
}

// Fills a copy of the template made beforehand: titles in rows 1 to 5, column headings in row 6,
// grid rows from row 7 on, then the date and, for the standard view, the summary. The file name is
// returned only after a successful save.
QString smextanalyse::exporttocalc()
{
    const QString file = provideXLSFile(QStringLiteral("analyse"), appContext().path(Folder::Tmp),
                                        QStringLiteral("analyse_MANIDNR_DATETIME"));
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Analysetabelle konnte nicht angelegt werden."));
        return QString();
    }
    // This exit gives no message of its own; the caller sees just the empty file name.
    if (!xoffice::opencalc())
        return QString();
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Analyse wird exportiert..."));
    xcalcdocument doc;
    bool ok = doc.opendocument(file, QStringLiteral("Analyse"));
    const int rows = ctgAbr->model()->rowCount();
    if (ok) {
        doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
        doc.setcell(3, 1,
                    Value(exportheading() + QStringLiteral(" für das ") +
                          getJahrCaption(njahr, cmode, Value(), true)));
        doc.setcell(3, 13, Value(cfilterbez));
        doc.setcell(4, 1, Value(exportsubheading()));
        // The two group titles stand above the first amount of each funding: workbook columns 12
        // and 15 are grid columns 11 and 14.
        if (lshowlandkita) {
            doc.setcell(5, 12, Value(QStringLiteral("Förderung nach Art 24")));
            doc.setcell(5, 15, Value(QStringLiteral("Regelförderung")));
        }
        const QTableView *view = ctgAbr->ctGrid;
        // Grid columns count from 0, workbook columns from 1. A hidden column is skipped but keeps
        // its place: if grid column 4 is hidden, workbook column 5 stays unfilled and grid column
        // 5 still goes to column 6.
        for (int c = 0; c < ctgAbr->model()->columnCount(); ++c) {
            const int width = view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            if (width <= 0)
                continue;
            const int col = c + 1;
            doc.setcolumnwidth(col, width);
            doc.setcell(6, col, Value(ctgAbr->model()->headerData(c, Qt::Horizontal).toString()));
            doc.setcellbackcolor(6, col, 0xC0C0C0);
            for (int r = 0; r < rows; ++r) {
                // The mask removes the alpha byte and leaves a plain RGB number like the heading's
                // 0xC0C0C0.
                doc.setcellbackcolor(7 + r, col, ctgAbr->cellbackground(r, c).rgb() & 0xFFFFFF);
                const QString t = ctgAbr->cell(r, c).trimmed();
                // Only a text that starts with a letter, such as "JA" or a month name, is written
                // as text. Everything else, including "-" and an empty cell, goes through
                // analysecellvalue and is written as a number.
                if (!t.isEmpty() && t.at(0).isLetter())
                    doc.setcell(7 + r, col, Value(t));
                else
                    doc.setcellnn(7 + r, col, Value(analysecellvalue(t)));
            }
        }
        doc.setcell(rows + 9, 1, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
        // The funding summary belongs to the standard view alone.
        if (!lshowfoerderung45x && !lshowfoerderungbezirk && !lshowlandkita) {
            // The last grid row is at rows + 6, so one row stays free before the summary: 14 grid
            // rows end at row 20 and the summary starts at row 22. The date in row 23 shares a row
            // with it but stands in column 1.
            int row = rows + 8;
            for (const SummaryLine &l : summarylines(true)) {
                doc.setcell(row, 15, Value(l.text));
                if (l.hasamount)
                    doc.setcellnn(row, 17, Value(l.amount));
                ++row;
            }
        }
        ok = doc.savedocument();
    }
    // Reached whether or not the document could be opened, so the status display is closed in both
    // cases.
    status.closestatus();
    // Covers a failed open and a failed save. The copied file is not removed here, but the caller
    // gets an empty name.
    if (!ok) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Analysetabelle wurde möglicherweise nicht vollständig gefüllt."));
        return QString();
    }
    xoffice::showcalcdocument(file);
    MsgInfo(QStringLiteral("Die Analysedaten wurden in die Datei\n") + file +
            QStringLiteral("\nausgegeben."));
    return file;
}

} // namespace kita
