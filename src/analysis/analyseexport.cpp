/*
 * Fills spreadsheet templates with the monthly figures, funding, fees and staff of a computed
 * analysis. The three exports read the figures through a Figures view of the engine, open a
 * template copy with openanalysebook, write cells by fixed row and column and hand the document to
 * WorkbookFrame::finish. A failed data read ends an export with false, and once the workbook is
 * open it is closed first through abandoned. Staff lines are gathered and counted per group before
 * rows are inserted, because the row numbers written afterwards depend on those counts. The
 * calendar-year export computes a second engine and takes the last four months from it.
 */
#include "analysis/analyseexport.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/analyseexportdaten.h"
#include "analysis/hhanalyse.h"
#include "analysis/workbookframe.h"
#include "data/datareader.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/foerderwerte.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace kita {

namespace {

// Rounds to two decimals, halves away from zero: 86.956 becomes 8695.6, then 8696, then 86.96.
double r2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

bool lumo()
{
    return opt::llumo.value().toBool();
}

// The figures of one engine by month position (13: the year's row).
struct Figures
{
    // A reference, not a copy: the engine must outlive the view, and later changes to the engine
    // show through it.
    boanalyseabrechnung &e;

    int year() const { return e.nabrjahr; }
    // Positions 1 to 12 are also the row indexes of the table; 13 is translated to nsumidx,
    // because the year's row need not stand at index 13. A missing table or a row outside it
    // yields 0.0, so callers write a zero instead of checking first.
    double ki(int m, KiCol c) const
    {
        const boanalysebelegungsdaten *bd = e.bd.get();
        const int row = m == 13 && bd ? bd->nsumidx : m;
        return bd && row >= 0 && size_t(row) < bd->akinder.size() ? bd->akinder[size_t(row)][c] : 0.0;
    }
    double st(int m, StdCol c) const
    {
        const boanalysebelegungsdaten *bd = e.bd.get();
        const int row = m == 13 && bd ? bd->nsumidx : m;
        return bd && row >= 0 && size_t(row) < bd->astunden.size() ? bd->astunden[size_t(row)][c] : 0.0;
    }
    // Same translation of position 13 as in ki, but with the sum index of the staff table, which
    // is separate from that of the children's table.
    double wochenstunden(int m, size_t column) const
    {
        const boextanstellungsdaten *ad = e.ad;
        const int row = m == 13 && ad ? ad->nsumidx : m;
        return ad && row >= 0 && size_t(row) < ad->awostunden.size() ? ad->awostunden[size_t(row)][column]
                                                                     : 0.0;
    }
    // Column 1 is the divisor side of the staffing key in keycells, column 2 the hours from which
    // the skilled staff quota is worked out there.
    double wt(int m) const { return wochenstunden(m, 1); }
    double wf(int m) const { return wochenstunden(m, 2); }
    // The caller must have checked e.ad before passing one of its vectors, as as() and fq() do;
    // the check in here only covers the sum index.
    double staff(const std::vector<double> &v, int m) const
    {
        const int row = m == 13 && e.ad ? e.ad->nsumidx : m;
        return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : 0.0;
    }
    double as(int m) const { return e.ad ? staff(e.ad->aas, m) : 0.0; }
    double fq(int m) const { return e.ad ? staff(e.ad->afq, m) : 0.0; }
    // The staff costs of the month position over the staff lines.
    double peko(int m) const
    {
        // The costs of a line start at index 0 for position 1, unlike the tables above, which are
        // indexed by the position itself. There is no translation of 13 here, so m has to stay
        // within 1 to 12.
        double sum = 0;
        for (const AnalysisStaffLine &l : e.apersonal)
            sum += l.costs[size_t(m - 1)];
        return sum;
    }
    // Yields 0 without the factor object, which minfk takes as the sign that no minimum can be
    // worked out.
    double minas(int m) const { return e.obf ? e.obf->getminas(year(), m) : 0.0; }
    // Minimum weekly hours of skilled staff.
    double minfk(int m) const
    {
        // The key divides, so a key of 0 gives 0 hours instead of an infinite value. With 400
        // weighted hours and a key of 11.5 the result is 400 * 2.5 / 11.5 = 86.956, rounded to
        // 86.96.
        const double key = minas(m);
        return key > 0 ? r2(st(m, StdCol::GewichtetFk) * 2.5 / key) : 0.0;
    }
    bool smallmonth(int m, const QString &cmode) const
    {
        // The month's own mark in afoerdrl counts only under "A"; under "L" it is not looked at. A
        // month without children never qualifies, and the limit itself is excluded: were it 25, a
        // month with 24 children would qualify and one with 25 would not.
        const bool allowed = cmode == u"L" || (cmode == u"A" && e.afoerdrl[size_t(m)] == u"L");
        const double children = ki(m, KiCol::Kinder);
        return allowed && children > 0 && e.obf && children < e.obf->getmaxlandkinder(year(), m);
    }
};

// Staffing key, quota and funding of a month position (rows 17, 19 and 24).
struct KeyCells
{
    // The zeros are also the result when the engine has no factor object, so the three rows are
    // then filled with 0.
    double as = 0, fq = 0, foerderung = 0;
};

// Chooses one of three calculations for the month. Ordinary months take key and quota from the
// engine and the funding from the weighted factor. Small months before the 2012 rule recompute key
// and quota from the StundenLand hours. Small months under that rule keep the engine's key and
// quota and differ from ordinary ones only in the funding. The flag rule2012 has no effect unless
// small is set.
KeyCells keycells(const Figures &f, int m, int b, bool small, bool rule2012)
{
    KeyCells k;
    bobuchungsfaktoren *bf = f.e.obf;
    if (!bf)
        return k;
    const int y = f.year();
    if (!small) {
        k.as = r2(f.as(m));
        k.fq = r2(f.fq(m));
        k.foerderung = r2(bf->getfoerderung(f.st(m, StdCol::Foerderfaktor), y, b).toDouble());
    } else if (!rule2012) {
        // Key and quota must rest on the same hours as each other, so both calls take this one
        // value rather than the engine's finished figures.
        const double hours = f.st(m, StdCol::StundenLand);
        k.as = r2(bf->getanstellungsschluessel(f.wt(m), hours));
        k.fq = r2(bf->getfachkraftquote(f.wf(m), hours, y, m));
        // The head count is cut to a whole number, not rounded: 22.9 children are passed on as 22.
        k.foerderung = r2(
            bf->getfoerderungland(int(f.ki(m, KiCol::Kinder)), f.st(m, StdCol::Stunden), y, m, b).toDouble());
    } else {
        k.as = r2(f.as(m));
        k.fq = r2(f.fq(m));
        // The rounding to cents is left to the Money conversion here, so r2 is not applied on top.
        k.foerderung = bf->getfoerderungland2012(int(f.ki(m, KiCol::Kinder)), f.st(m, StdCol::Stunden),
                                                 int(f.ki(m, KiCol::KibigRegel)),
                                                 f.st(m, StdCol::StundenKibigRegel), y, m, b)
                           .toMoney()
                           .toDouble();
    }
    return k;
}

// The analysis workbook's file in the documents folder's "analysen", which is not created.
QString analysetarget(const QString &edvnr, QString *folder)
{
    // Without a documents path the folder stays empty and the returned name has no directory. That
    // name must not be used by itself: openanalysebook tests the folder first and refuses an empty
    // one.
    const QString doc = validatePath(appContext().path(Folder::Doc));
    *folder = doc.isEmpty() ? QString() : doc + QStringLiteral("analysen") + QDir::separator();
    return nativePath(*folder +
                      buildFileName(QStringLiteral("analyse_") + edvnr + QStringLiteral("_DATETIME")) +
                      QStringLiteral(".xlsx"));
}

bool refused(const QString &folder)
{
    // The result of the message call is passed on as the export's own result, so a caller can
    // report and fail in one return statement; this relies on MsgErr yielding false.
    return MsgErr(QStringLiteral("Analyse-Tabelle konnte in dem angegebenen Verzeichnis\n\n'") +
                  nativePath(folder) +
                  QStringLiteral("'\n\nnicht angelegt werden! Überprüfen Sie die Pfadangabe."));
}

bool folderexists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(nativePath(folder)).isDir();
}

QString templatefile(const QString &name)
{
    return nativePath(validatePath(appContext().path(Folder::App)) + name);
}

void num(xcalcdocument &doc, int row, int column, double v)
{
    doc.setcellnn(row, column, Value(v));
}

void money(xcalcdocument &doc, int row, int column, const Money &v)
{
    doc.setcellnn(row, column, Value(v));
}

void text(xcalcdocument &doc, int row, int column, const QString &t)
{
    doc.setcell(row, column, Value(t));
}

// The staff blocks of the sheet "Personal": skilled staff from row 7 (the template holds
// 13 rows before the minimum hours in row 20), supplementary staff from row 23 (14 rows),
// additional staff from row 38 (3 rows) and the others from row 42. A longer block gets
// rows inserted at its end, so that no one is written over the next block; the blocks
// below move down with it.
struct StaffBlocks
{
    int off[4] = {0, 0, 0, 0}; // rows inserted above each block
    int minrow = 20;

    // Any qualification other than F, E or Z, an empty one included, lands in the last block.
    // Counting and writing must both go through this function, or the rows inserted by layout
    // would not match the rows used.
    static int group(const QString &quali)
    {
        return quali == u"F" ? 0 : quali == u"E" ? 1 : quali == u"Z" ? 2 : 3;
    }
    // Inserts the missing rows from top to bottom and remembers how far each block has moved. It
    // has to run once, before the first call of row and before any staff cell is written, since
    // each insertion pushes down what lies below. With counts 15, 14, 4 and 2 it inserts two rows
    // at 20 and one at 43, leaving off as 0, 2, 2, 3 and minrow as 22.
    void layout(xcalcdocument &doc, const int counts[4])
    {
        static const int capacity[3] = {13, 14, 3};
        static const int end[3] = {20, 37, 41}; // the row after each block in the template
        int shift = 0;
        for (int g = 0; g < 3; ++g) {
            // The offset is taken before this block's own surplus is added, because a block is
            // moved only by the ones above it.
            off[g] = shift;
            // Inserting repeatedly at the same index is enough, as each new row pushes the
            // previous one down; shift must therefore stay unchanged until the loop is done.
            for (int i = capacity[g]; i < counts[g]; ++i)
                doc.insertrow(end[g] + shift);
            shift += std::max(0, counts[g] - capacity[g]);
        }
        // The last block has no capacity entry: nothing follows it on the sheet, so it can grow
        // without insertions.
        off[3] = shift;
        minrow = 20 + off[1];
    }
    // n counts from 1, so each base is the row before the block's first one. In the example of
    // counts 15, 14, 4 and 2 the first supplementary person gets 22 + 2 + 1 = 25.
    int row(int g, int n) const
    {
        static const int base[4] = {6, 22, 37, 41};
        return base[g] + off[g] + n;
    }
};

// None when they could not be read (the reader has told it).
std::optional<QHash<QString, QString>> berufsgruppen()
{
    // Ids are trimmed here because the lookups use trimmed or plain ids as keys. A table without
    // rows gives an empty map rather than none, and the export goes on with empty group names; for
    // a repeated id the later row wins.
    QHash<QString, QString> kbez;
    QueryResult r;
    const ReadOutcome read = readDataRows(QStringLiteral("xk"), QStringLiteral("%s\\bergruk g"),
                                          QStringLiteral("g.id, g.kbez"), QString(), {}, QString(), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            kbez.insert(r.value(i, QStringLiteral("id")).toString().trimmed(),
                        r.value(i, QStringLiteral("kbez")).toString().trimmed());
    return kbez;
}

// The latest payroll month with a professional group: group and pay group; none when the
// months could not be read (the reader has told it).
std::optional<QPair<QString, QString>> letzteberufsgruppe(qint64 persnr)
{
    // The descending order by year and month makes row 0 the latest month, so the remaining rows
    // are not looked at. A person without a matching month gets two empty strings, which is a
    // valid answer and does not stop the export.
    QueryResult r;
    const ReadOutcome read = readDataRows(QStringLiteral("py"), QStringLiteral("%d\\persma m"),
                                          QStringLiteral("m.bergru, m.tarifgru"),
                                          QStringLiteral("m.persnr = ? AND m.bergru <> ''"), {Value(persnr)},
                                          QStringLiteral("m.jahr DESC, m.monat DESC"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows)
        return QPair<QString, QString>();
    return QPair<QString, QString>(r.value(0, QStringLiteral("bergru")).toString().trimmed(),
                                   r.value(0, QStringLiteral("tarifgru")).toString().trimmed());
}

// The order is a priority: getubrbefdatum tries the codes from the front and stops at the first
// that yields a date, so 402 is consulted only when 400 gave none.
const QStringList kBefristet{QStringLiteral("400"), QStringLiteral("402"), QStringLiteral("403"),
                             QStringLiteral("404"), QStringLiteral("405"), QStringLiteral("406"),
                             QStringLiteral("407"), QStringLiteral("408"), QStringLiteral("409"),
                             QStringLiteral("416"), QStringLiteral("423"), QStringLiteral("453")};
const QStringList kUnterbrochen{QStringLiteral("130"), QStringLiteral("131"), QStringLiteral("138"),
                                QStringLiteral("139")};

// Mode "K" spans January to December of one year; any other mode runs from September into the next
// year, so 2012 gives 01.09.2012 to 31.08.2013.
QString heading(const boanalyseabrechnung &e)
{
    const QString y = QString::number(e.nabrjahr);
    if (e.cabrmode == u"K")
        return QStringLiteral("Analyse für das Wirtschaftsjahr vom 01.01.") + y +
               QStringLiteral(" bis 31.12.") + y;
    return QStringLiteral("Analyse für das Wirtschaftsjahr vom 01.09.") + y + QStringLiteral(" bis 31.08.") +
           QString::number(e.nabrjahr + 1);
}

QString infotext(const QString &cinfo)
{
    QString t = cinfo;
    // The pair has to be replaced before the single return character; the other way round each CR
    // LF would turn into two line feeds.
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Opens a copy of the template name (in folder's installation, else the shipped one) on its
// sheet, the other sheets named checked, with the calculation off; false after the message.
bool openanalysebook(WorkbookFrame &frame, xcalcdocument &doc, const QString &name, const QString &folder,
                     const QString &sheet, const QStringList &sheets)
{
    // Folder and template are checked before the spreadsheet program is started, so a wrong path
    // ends with the message alone.
    const QString tmpl = templatefile(name);
    if (!folderexists(folder) || workbooktemplate(tmpl, name).isEmpty())
        return refused(folder);
    if (!frame.startcalc())
        return false;
    bool ok = frame.opentemplate(doc, tmpl, name, sheet, QStringLiteral("Analyse-Tabelle wird geöffnet..."));
    // Activating a sheet doubles as the test that it exists. The last name stays active and
    // receives the cells that follow, so callers list the sheet they fill first at the end.
    for (const QString &other : sheets)
        ok = ok && doc.activatesheet(other);
    if (!ok) {
        // From here on the program is running, so the frame is closed before the message is shown.
        frame.close();
        return refused(folder);
    }
    doc.setcalculation(false);
    frame.status(QStringLiteral("Angaben werden übertragen..."));
    return true;
}

// A workbook whose data could not all be read is not written: the reader has told it.
bool abandoned(WorkbookFrame &frame)
{
    // Returns false for use in a return statement; only for the time after openanalysebook has
    // succeeded, as earlier failures have no workbook to close.
    frame.close();
    return false;
}

} // namespace

bool fillanalysecalc(boanalyseabrechnung &ana, const QString &cinfo, const QString &cmode)
{
    // Read before the frame exists, so a failed read can return plainly without closing anything.
    const AnalyseEinrichtung er = geteinrichtungsdaten();
    if (er.unread)
        return false;
    QString folder;
    const QString target = analysetarget(er.edvnr, &folder);
    WorkbookFrame frame(QStringLiteral("Abrechnung via ") + xoffice::calcName());
    xcalcdocument doc;
    if (!openanalysebook(frame, doc, QStringLiteral("analyse-lumo15.xlsx"), folder, QStringLiteral("Analyse"),
                         {QStringLiteral("Personal"), QStringLiteral("Analyse")}))
        return false;
    const Figures f{ana};
    const int y = ana.nabrjahr;
    const bool lumoed = lumo();
    const bool kalender = ana.cabrmode == u"K";
    const QString wk = QStringList{er.name, er.ort}.join(QStringLiteral(", "));
    text(doc, 1, 1, wk);
    text(doc, 1, 15, er.edvnr);
    text(doc, 3, 1, heading(ana));
    for (int m = 1; m <= 12; ++m) {
        // Months occupy columns 3 to 14 and the year column 15. Month names are written only for a
        // calendar year; otherwise the template's headings stay.
        const int c = m + 2;
        if (kalender)
            text(doc, 6, c, DateShortMonthName(m));
        const KiCol groups[] = {KiCol::Regelkind, KiCol::Schulkind, KiCol::Migration, KiCol::Unter3,
                                KiCol::Integrativ};
        for (int g = 0; g < 5; ++g)
            num(doc, 7 + g, c, f.ki(m, groups[g]));
        num(doc, 12, c, f.ki(m, KiCol::Kinder));
        num(doc, 13, c, f.st(m, StdCol::Stunden));
        num(doc, 14, c, f.st(m, StdCol::Gewichtet));
        num(doc, 16, c, f.wt(m));
        const bool small = f.smallmonth(m, cmode);
        // In an analysis that starts in September, position 5 of 2012 is January 2013. Positions 1
        // to 4 of that year therefore stay on the earlier calculation, and from 2013 on the rule
        // holds for the whole year.
        const bool rule2012 = lumoed && (y > 2012 || (y == 2012 && m >= 5));
        const KeyCells k = keycells(f, m, kalender ? 1 : m, small, rule2012);
        num(doc, 17, c, k.as);
        num(doc, 18, c, f.minas(m));
        num(doc, 19, c, k.fq);
        num(doc, 24, c, k.foerderung);
        if (lumoed) {
            money(doc, 23, c, ana.aebhoch[size_t(m)][1]);
            num(doc, 25, c, f.peko(m));
            money(doc, 31, c, ana.aebetrag[size_t(m)][1]);
        }
    }
    num(doc, 12, 15, f.ki(13, KiCol::Kinder));
    num(doc, 13, 15, f.st(13, StdCol::Stunden));
    num(doc, 14, 15, f.st(13, StdCol::Gewichtet));
    num(doc, 16, 15, f.wt(13));
    // The year's key and quota come from the engine's ordinary figures. Under "L" or "A" single
    // months may have been recomputed by keycells, so the year cells are then left as the template
    // has them.
    if (cmode != u"L" && cmode != u"A") {
        num(doc, 17, 15, r2(f.as(13)));
        num(doc, 19, 15, r2(f.fq(13)));
    }
    if (lumoed) {
        // Areas 1 to 3 go to rows 28 to 30. Entries 13 and 14 of the fee table are not months:
        // they fill the year column beside areas 1 and 3.
        for (int c = 1; c <= 12; ++c)
            for (int area = 1; area <= 3; ++area)
                money(doc, 27 + area, c + 2, ana.oangb.akibei[size_t(c)][size_t(area)]);
        money(doc, 28, 15, ana.oangb.akibei[13][1]);
        money(doc, 30, 15, ana.oangb.akibei[14][1]);
    }
    text(doc, 33, 1,
         QStringLiteral("Hochrechnung Jahresergebnis ") + QString::number(y) +
             (kalender ? QString() : QStringLiteral(" / ") + QString::number(y + 1)));
    if (lumoed) {
        text(doc, 34, 9, infotext(cinfo));
        // Uses the children of position 4 alone, which is December when the year starts in
        // September, and not the yearly average.
        money(doc, 36, 7, getruecklagenpauschale(f.ki(4, KiCol::Kinder)));
        if (bofoerderdaten *fd = ana.FD.get()) {
            doc.setcellnn(37, 2, fd->getqualitaetsbonus(13));
            doc.setcellnn(38, 2, fd->getzusatzfoerderungu3(13));
            doc.setcellnn(39, 2, fd->getfoerderungvorkurse(13));
            doc.setcellnn(40, 2, fd->getfoerderungferienbuchungen());
            doc.setcellnn(42, 2, fd->getzuschussbundesmittel());
            doc.setcellnn(43, 2, fd->getzuschussvorschulkinder(13));
        }
        // A failed read abandons the open workbook, while a year without a budget row only leaves
        // the cells of the template untouched.
        const HaushaltZeile hh = readhaushalt(y);
        if (hh.unread)
            return abandoned(frame);
        if (hh.found) {
            money(doc, 37, 7, hh.ca[12]);
            money(doc, 38, 7, hh.sachkosten());
        }
    }
    text(doc, 51, 7, DateToC(appContext().today()));

    // The staff list.
    doc.activatesheet(QStringLiteral("Personal"));
    struct Listed
    {
        // Points into ana.apersonal, so that list must not be changed until the rows are written.
        const AnalysisStaffLine *line;
        double kosten;
        QString bergru, tarifgru, unterbrechung, befristung, kuendfrist;
    };
    QList<Listed> listed;
    int counts[4] = {0, 0, 0, 0};
    const QDate september(y, 9, 1);
    for (const AnalysisStaffLine &l : ana.apersonal) {
        Listed p{&l, 0, l.bergru, l.tarifgru, {}, {}, {}};
        for (double c : l.costs)
            p.kosten += c;
        // Lines without a personnel number have no payroll record to ask. They are listed all the
        // same, with their own group and without dates.
        if (l.persnr != 0) {
            const PayrollPerson pp = readpayrollperson(l.persnr);
            if (pp.unread)
                return abandoned(frame);
            p.befristung = getubrbefdatum(pp, kBefristet);
            p.unterbrechung = getubrbefdatum(pp, kUnterbrochen);
            p.kuendfrist = getkuendfrist(pp.eintrdat, pp.gebdatum, appContext().today());
            // Drops people who left before the first of September and cost nothing. For 2012,
            // someone who left on 31.08.2012 with costs of 0 is dropped; with costs of 150, or a
            // leaving date of 01.09.2012, the person stays. The test stands before the count, so
            // that counts and listed always agree.
            if (pp.found && p.kosten <= 0 && pp.austrdat.isValid() && pp.austrdat < september)
                continue;
            if (p.bergru.isEmpty()) {
                const auto g = letzteberufsgruppe(l.persnr);
                if (!g)
                    return abandoned(frame);
                // Group and pay group are replaced together, so that both come from the same
                // payroll month.
                p.bergru = g->first;
                p.tarifgru = g->second;
            }
        }
        ++counts[StaffBlocks::group(l.mainQuali())];
        listed << p;
    }
    const std::optional<QHash<QString, QString>> groups = berufsgruppen();
    if (!groups)
        return abandoned(frame);
    const QHash<QString, QString> &kbez = *groups;
    StaffBlocks blocks;
    // All reads that can abandon the export are done by now, and rows are inserted before the
    // first person is written, since a later insertion would move finished rows.
    blocks.layout(doc, counts);
    int n[4] = {0, 0, 0, 0};
    for (const Listed &p : listed) {
        const int g = StaffBlocks::group(p.line->mainQuali());
        const int row = blocks.row(g, ++n[g]);
        text(doc, row, 2, p.line->name);
        // An id missing from the map gives an empty text, so an unknown group shows as a blank
        // cell.
        if (!p.bergru.isEmpty())
            text(doc, row, 3, kbez.value(p.bergru));
        text(doc, row, 4, p.tarifgru);
        for (int m = 1; m <= 12; ++m)
            num(doc, row, m + 4, p.line->hours[size_t(m - 1)]);
        num(doc, row, 17, r2(p.kosten));
        text(doc, row, 18, p.unterbrechung);
        text(doc, row, 19, p.befristung);
        text(doc, row, 20, p.kuendfrist);
    }
    // The row is taken from blocks because it moves down with a long first block. Rows 1 to 5
    // below lie above every insertion and keep fixed numbers.
    for (int m = 1; m <= 12; ++m)
        num(doc, blocks.minrow, m + 4, f.minfk(m));
    text(doc, 1, 1, er.name);
    text(doc, 1, 20, er.edvnr);
    text(doc, 3, 1, heading(ana));
    if (kalender)
        for (int m = 1; m <= 12; ++m)
            text(doc, 5, m + 4, DateShortMonthName(m));
    // Leaves the workbook on the sheet with the figures instead of the staff list.
    doc.activatesheet(QStringLiteral("Analyse"));
    return frame.finish(doc, target, false);
}

bool fillanalysealt(boanalyseabrechnung &ana)
{
    // The client's id names the file; nothing of it may lead out of the folder.
    QString id = appContext().clientId().trimmed();
    // Changes each character that is not a letter, digit, hyphen or underscore, so "A/12.3"
    // becomes "A_12_3".
    for (QChar &c : id)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    const QString folder = validatePath(appContext().path(Folder::App));
    const QString target =
        nativePath(folder + buildFileName(QStringLiteral("analyse_") + id + QStringLiteral("_DATETIME")) +
                   QStringLiteral(".xlsx"));
    WorkbookFrame frame(QStringLiteral("Abrechnung via ") + xoffice::calcName());
    xcalcdocument doc;
    if (!openanalysebook(frame, doc, QStringLiteral("analyse.xlsx"), folder, QStringLiteral("Tabelle1"), {}))
        return false;
    const Figures f{ana};
    const int y = ana.nabrjahr;
    // This layout uses one key for all twelve months, chosen by the year, whereas minfk asks the
    // factor object for the key of each month.
    const double key = y <= 2007 ? 12.5 : 11.5;
    const Money basis = getBasisWert(y);
    for (int m = 1; m <= 12; ++m) {
        const int row = m + 7;
        num(doc, row, 5, f.ki(m, KiCol::Kinder));
        num(doc, row, 6, f.st(m, StdCol::Stunden));
        num(doc, row, 7, f.st(m, StdCol::Gewichtet));
        num(doc, row, 8, f.wt(m));
        num(doc, row, 9, f.wf(m));
        num(doc, row, 10, r2(f.st(m, StdCol::GewichtetFk) * 2.5 / key));
        num(doc, row, 11, r2(f.as(m)));
        num(doc, row, 12, r2(f.fq(m)));
        num(doc, row, 13, f.peko(m));
        money(doc, row, 14, ana.aebetrag[size_t(m)][1]);
        // The funding is worked out here from the year's base value instead of through keycells,
        // so the small-facility rules play no part. A factor of 30 and a base value of 900 would
        // give 30 * 900 / 6 = 4500.
        num(doc, row, 15, r2(f.st(m, StdCol::Foerderfaktor) * basis.toDouble() / 6.0));
    }
    // The staff with costs in the year; the template holds rows 24 to 34 above the fee
    // rows, a longer list gets rows inserted before them.
    int counts[4] = {0, 0, 0, 0};
    QList<QPair<const AnalysisStaffLine *, double>> listed;
    for (const AnalysisStaffLine &l : ana.apersonal) {
        double kosten = 0;
        for (double c : l.costs)
            kosten += c;
        // Counted and listed under the same condition, so the rows inserted below fit the people
        // written.
        if (kosten > 0) {
            listed << qMakePair(&l, kosten);
            ++counts[StaffBlocks::group(l.mainQuali())];
        }
    }
    // The four groups stand side by side and share the rows, so only the longest matters. With 14
    // people in it, three rows are inserted at 35 and off is 3, which moves the fee rows to 38 to
    // 40 and the date to row 50.
    const int longest = std::max({counts[0], counts[1], counts[2], counts[3]});
    for (int i = 11; i < longest; ++i)
        doc.insertrow(35);
    const int off = std::max(0, longest - 11);
    int n[4] = {0, 0, 0, 0};
    for (const auto &[line, kosten] : listed) {
        const int g = StaffBlocks::group(line->mainQuali());
        const int row = 23 + ++n[g];
        // Each group takes a name and a cost column three apart: group 0 uses columns 5 and 6,
        // group 3 columns 14 and 15. The costs are written as formatted text, not as a number.
        text(doc, row, 5 + 3 * g, line->name);
        text(doc, row, 6 + 3 * g, YToC(Value(Money::fromDouble(kosten))));
    }
    for (int area = 1; area <= 3; ++area)
        for (int c = 1; c <= 12; ++c)
            money(doc, 34 + area + off, c + 3, ana.oangb.akibei[size_t(c)][size_t(area)]);
    // Read only now, with the workbook already open, so a failure has to go through abandoned.
    const AnalyseEinrichtung er = geteinrichtungsdaten();
    if (er.unread)
        return abandoned(frame);
    text(doc, 1, 1, er.name);
    text(doc, 1, 15, er.edvnr);
    text(doc, 3, 3, er.einrart);
    text(doc, 47 + off, 6, DateToC(appContext().today()));
    return frame.finish(doc, target, false);
}

bool fillanalysekjcalc(boanalyseabrechnung &ana, const QString &cinfo, qint64 nfannr, const QString &cmode)
{
    const AnalyseEinrichtung er = geteinrichtungsdaten();
    if (er.unread)
        return false;
    // The following Didi year's analysis in an engine of its own, for this workbook only.
    boanalyseabrechnung second;
    second.cabrmode = QStringLiteral("K");
    qint64 istnr = 0;
    int year2 = 0;
    QueryResult r;
    const ReadOutcome following = readDataRows(QStringLiteral("na"), QStringLiteral("%d\\analyse a"),
                                               QStringLiteral("a.istnr, a.kitajahr, a.mode"),
                                               QStringLiteral("a.annr = ?"), {Value(nfannr)}, QString(), r);
    if (following == ReadOutcome::Failed)
        return false;
    // Without a row the engine keeps mode "K", and istnr and year2 stay 0; the year then falls
    // back to 2008 below.
    if (following == ReadOutcome::Rows) {
        istnr = r.value(0, QStringLiteral("istnr")).toInt();
        year2 = int(r.value(0, QStringLiteral("kitajahr")).toInt());
        const QString mode = r.value(0, QStringLiteral("mode")).toString().trimmed();
        if (!mode.isEmpty())
            second.cabrmode = mode;
    }
    second.nabrjahr = year2 == 0 ? 2008 : year2;
    second.loadanalyse(nfannr, istnr);
    // Set again after loading, so that calcanalyse works with this year whatever the load has left
    // in the field.
    second.nabrjahr = year2 == 0 ? 2008 : year2;
    second.calcanalyse();

    QString folder;
    const QString target = analysetarget(er.edvnr, &folder);
    WorkbookFrame frame(QStringLiteral("Abrechnung via ") + xoffice::calcName());
    xcalcdocument doc;
    if (!openanalysebook(frame, doc, QStringLiteral("analyse-lumo.xlsx"), folder, QStringLiteral("Analyse"),
                         {QStringLiteral("Personal"), QStringLiteral("Analyse")}))
        return false;
    const Figures own{ana}, next{second};
    const int y = ana.nabrjahr;
    const bool lumoed = lumo();
    for (int k = 1; k <= 12; ++k) {
        const int c = k + 2;
        const Figures &f = k <= 8 ? own : next;
        // Translates the calendar month into the position of a year starting in September: January
        // to August are positions 5 to 12 of the first analysis, September to December positions 1
        // to 4 of the second. So k = 1 reads position 5 and k = 9 position 1.
        const int p = k <= 8 ? k + 4 : k - 8;
        text(doc, 6, c, cnmonat(k));
        const KiCol groups[] = {KiCol::Regelkind, KiCol::Schulkind, KiCol::Migration, KiCol::Unter3,
                                KiCol::Integrativ};
        for (int g = 0; g < 5; ++g)
            num(doc, 7 + g, c, f.ki(p, groups[g]));
        num(doc, 12, c, f.ki(p, KiCol::Kinder));
        num(doc, 13, c, f.st(p, StdCol::Stunden));
        num(doc, 14, c, f.st(p, StdCol::Gewichtet));
        num(doc, 16, c, f.wt(p));
        num(doc, 18, c, f.minas(p));
        // Both limits mean calendar year 2013 onwards: the first analysis reaches January 2013
        // with year 2012, the second reaches September 2013 with year 2013.
        const bool rule2012 = lumoed && f.year() >= (k <= 8 ? 2012 : 2013);
        const KeyCells kc = keycells(f, p, p, f.smallmonth(p, cmode), rule2012);
        num(doc, 17, c, kc.as);
        num(doc, 19, c, kc.fq);
        num(doc, 24, c, kc.foerderung);
        money(doc, 23, c, f.e.aebhoch[size_t(p)][1]);
        num(doc, 25, c, f.peko(p));
        money(doc, 31, c, f.e.aebetrag[size_t(p)][1]);
    }
    text(doc, 1, 1, QStringList{er.name, er.ort}.join(QStringLiteral(", ")));
    text(doc, 1, 15, er.edvnr);
    const QString y1 = QString::number(y + 1);
    const QString title =
        QStringLiteral("Analyse für das Kalenderjahr vom 01.01.") + y1 + QStringLiteral(" bis 31.12.") + y1;
    text(doc, 3, 1, title);
    for (int c = 1; c <= 12; ++c)
        for (int area = 1; area <= 3; ++area)
            money(doc, 27 + area, c + 2, ana.oangb.akibei[size_t(c)][size_t(area)]);
    money(doc, 28, 15, ana.oangb.akibei[13][1]);
    money(doc, 30, 15, ana.oangb.akibei[14][1]);
    text(doc, 33, 1,
         QStringLiteral("Hochrechnung Jahresergebnis ") + QString::number(y) + QStringLiteral(" / ") + y1);
    text(doc, 34, 9, infotext(cinfo));
    // Position 4 of the second analysis is December of the calendar year shown, and the budget row
    // below is read for that same year.
    money(doc, 36, 7, getruecklagenpauschale(next.ki(4, KiCol::Kinder)));
    const HaushaltZeile hh = readhaushalt(y + 1);
    if (hh.unread)
        return abandoned(frame);
    if (hh.found) {
        money(doc, 37, 2, hh.ce[5]);
        money(doc, 39, 2, hh.ce[3]);
        money(doc, 40, 2, hh.sonstigeeinnahmen());
        money(doc, 37, 7, hh.ca[12]);
        money(doc, 38, 7, hh.sachkosten());
    }
    text(doc, 51, 7, DateToC(appContext().today()));

    doc.activatesheet(QStringLiteral("Personal"));
    // Merges both staff lists into one entry per matched person, whose own and other are positions
    // counted from 1, with 0 for a side that is absent.
    const QList<PersonalAbgleich> apa = personalabgleich(ana.apersonal, second.apersonal);
    struct Listed
    {
        PersonalAbgleich p;
        double kosten;
        QString unterbrechung, befristung, kuendfrist;
    };
    QList<Listed> listed;
    int counts[4] = {0, 0, 0, 0};
    const QDate january(y + 1, 1, 1);
    for (const PersonalAbgleich &p : apa) {
        Listed l{p, 0, {}, {}, {}};
        // Only the months inside the calendar year are added: positions 5 to 12 from the first
        // analysis and 1 to 4 from the second.
        if (p.own)
            for (int m = 5; m <= 12; ++m)
                l.kosten += ana.apersonal.at(p.own - 1).costs[size_t(m - 1)];
        if (p.other)
            for (int m = 1; m <= 4; ++m)
                l.kosten += second.apersonal.at(p.other - 1).costs[size_t(m - 1)];
        // No test for a personnel number of 0 is needed, as personalabgleich leaves such lines
        // out.
        const PayrollPerson pp = readpayrollperson(p.persnr);
        if (pp.unread)
            return abandoned(frame);
        l.befristung = getubrbefdatum(pp, {QStringLiteral("400")});
        // The interruption is looked up only when no date for code 400 was found, so a row never
        // shows both.
        if (l.befristung.isEmpty())
            l.unterbrechung = getubrbefdatum(pp, {QStringLiteral("138"), QStringLiteral("139")});
        l.kuendfrist = getkuendfrist(pp.eintrdat, pp.gebdatum, appContext().today());
        // Same rule as in the September export, measured against the first of January, and again
        // placed before the count.
        if (pp.found && l.kosten <= 0 && pp.austrdat.isValid() && pp.austrdat < january)
            continue;
        ++counts[StaffBlocks::group(p.quali)];
        listed << l;
    }
    const std::optional<QHash<QString, QString>> groups = berufsgruppen();
    if (!groups)
        return abandoned(frame);
    const QHash<QString, QString> &kbez = *groups;
    StaffBlocks blocks;
    blocks.layout(doc, counts);
    int n[4] = {0, 0, 0, 0};
    for (const Listed &l : listed) {
        const int g = StaffBlocks::group(l.p.quali);
        const int row = blocks.row(g, ++n[g]);
        const AnalysisStaffLine *mine = l.p.own ? &ana.apersonal.at(l.p.own - 1) : nullptr;
        const AnalysisStaffLine *theirs = l.p.other ? &second.apersonal.at(l.p.other - 1) : nullptr;
        // The first analysis has priority for the group, in line with the name and qualification
        // chosen by personalabgleich.
        const AnalysisStaffLine *groupline = mine ? mine : theirs;
        text(doc, row, 2, l.p.name);
        if (groupline && !groupline->bergru.isEmpty())
            text(doc, row, 3, kbez.value(groupline->bergru));
        if (groupline)
            text(doc, row, 4, groupline->tarifgru);
        // Positions 5 to 12 happen to be the column numbers of January to August; positions 1 to 4
        // are moved by 12 to columns 13 to 16. A side without a line leaves its cells untouched.
        for (int m = 5; m <= 12 && mine; ++m)
            num(doc, row, m, mine->hours[size_t(m - 1)]);
        for (int m = 1; m <= 4 && theirs; ++m)
            num(doc, row, m + 12, theirs->hours[size_t(m - 1)]);
        num(doc, row, 17, r2(l.kosten));
        text(doc, row, 18, l.unterbrechung);
        text(doc, row, 19, l.befristung);
        text(doc, row, 20, l.kuendfrist);
    }
    // The minimum hours follow the same column mapping as the staff rows above them.
    for (int m = 5; m <= 12; ++m)
        num(doc, blocks.minrow, m, own.minfk(m));
    for (int m = 1; m <= 4; ++m)
        num(doc, blocks.minrow, m + 12, next.minfk(m));
    for (int m = 1; m <= 12; ++m)
        text(doc, 5, m + 4, DateShortMonthName(m));
    text(doc, 1, 1, er.name);
    text(doc, 1, 20, er.edvnr);
    text(doc, 3, 1, title);
    doc.activatesheet(QStringLiteral("Analyse"));
    return frame.finish(doc, target, false);
}

} // namespace kita
