// The roster's templates, its print through the report engine (one line of bars per
// staff member and day on a scale of five-minute units) and its spreadsheet with one
// cell per quarter hour.

#include "staff/forms/rosteroutput.h"

#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "staff/forms/rosterdialogs.h"
#include "staff/forms/rosterform.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterschedule.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/prompter.h"
#include "util/times.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QScopeGuard>

namespace kita {

namespace {

// 15.5 hours of twelve units each make 186. The gaps, the bars and the closing rest of a printed
// duty line add up to this number.
constexpr int kPrintUnits = 186; // 06:00 to 21:30 in units of five minutes

// Reads the row of the application's client number and joins its four columns as "name name2, plz
// ort". A failed read and a missing row both give a null string, so the output gets an empty line
// instead of a message.
QString clientLine()
{
    QueryResult man;
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.name, s.name2, s.plz, s.ort"), QStringLiteral("s.mannr = ?"),
                     {appContext().clientNumber()}, QString(), man) != ReadOutcome::Rows ||
        man.isEmpty())
        return QString();
    const auto v = [&](int i) { return man.rows.first().value(i).toString().trimmed(); };
    return (v(0) + u' ' + v(1)).trimmed() + QStringLiteral(", ") + (v(2) + u' ' + v(3)).trimmed();
}

// The result has red in the high byte, a stored colour number has it in the low one. The stored
// 255 is pure red: rostercolor() gives (255, 0, 0) and this function 0xff0000. Using a stored
// number directly would swap red and blue.
unsigned rgbOf(const QColor &c)
{
    return (unsigned(c.red()) << 16) | (unsigned(c.green()) << 8) | unsigned(c.blue());
}

} // namespace

// ---------------------------------------------------------------- templates

void RosterOutput::createvorlage()
{
    if (!f.allowed(u'n'))
        return;
    // The roster is stored before the name is asked for, so it stays stored even when the user
    // gives no name or refuses to overwrite a template.
    f.storedienstplan();
    const QString name =
        showInputBox(QStringLiteral("Geben Sie eine Bezeichnung für die neue Vorlage an, unter der "
                                    "der aktuelle Dienstplan gespeichert werden soll."),
                     QStringLiteral("Neue Vorlage erstellen"), QString(), 40)
            .trimmed();
    if (name.isEmpty())
        return;
    // Templates that cannot be read (the reader told it) give no second one of the name.
    const std::optional<qint64> named = f.week.oDP->getdpnrbyname(name);
    if (!named)
        return;
    qint64 dpnr = *named;
    // A number above 0 belongs to a template that already has this name. The number is kept: the
    // template is deleted only after the user agreed, and savedienstplanvorlage() below then saves
    // under the same number.
    if (dpnr > 0) {
        if (!MsgNoYes(QStringLiteral("Eine Vorlage mit dieser Bezeichnung existiert bereits!\nWollen Sie die "
                                     "bestehende Vorlage überschreiben?")))
            return;
        f.week.oDM->deletedienstplanvorlage(dpnr);
    } else {
        // A new template needs its head record first. Its number is taken from the data set only
        // after write() succeeded; a failure at either step ends the method before
        // savedienstplanvorlage() runs.
        if (!f.week.oDP->new_())
            return;
        f.week.oDP->ds.set(QStringLiteral("bez"), Value(name));
        f.week.oDP->ds.set(QStringLiteral("typ"), Value(QStringLiteral("V")));
        if (!f.week.oDP->write())
            return;
        dpnr = f.week.oDP->ds.value(QStringLiteral("dpnr")).toInt();
    }
    f.week.oDM->savedienstplanvorlage(dpnr);
}

void RosterOutput::insertvorlage()
{
    if (!f.allowed(u'e'))
        return;
    // The dialog answers with the template number and a count of weeks, parted by "#". The answer
    // "12#4" gives dpnr 12 and weeks 4; an empty answer ends the method before anything is
    // replaced.
    const QString answer =
        formsRegistry()
            .doform(QStringLiteral("frmselectdienstplanvorlage"), {Value(QStringLiteral("INSERT"))})
            .toString();
    if (answer.isEmpty())
        return;
    const qint64 dpnr = answer.section(u'#', 0, 0).trimmed().toLongLong();
    // Two characters are read at most, so the count can't exceed 99. Text that is no number gives
    // 0, as toInt() does.
    const int weeks = answer.section(u'#', 1, 1).left(2).trimmed().toInt();
    if (dpnr <= 0)
        return;
    const QDate from = f.week.oDM->ddpvon;
    // Four weeks end 27 days after the first day, both days included. Without a count the end is
    // an invalid date, which is passed on as it is.
    const QDate to = weeks > 0 ? from.addDays(7 * weeks - 1) : QDate();
    if (!MsgYesNo(
            QStringLiteral("Soll der aktuelle Dienstplan jetzt durch die gewählte Vorlage ersetzt werden?")))
        return;
    f.week.oDM->insertdienstplanvorlage(dpnr, from, to);
    // Comes after the insertion and takes the same first day, so that the form turns to the
    // replaced week.
    f.setdienstplan(from);
}

// ---------------------------------------------------------------- printing

namespace {

// The fields of one printed line; the places of the duties on the scale from 06:00.
struct PrintLine
{
    QString nr, name, std, stdut, stdmt, stdpause;
    // f holds the free units before a duty and z the units of the duty itself, with its text in t
    // and its colour number in c. f11 is the free rest behind the last duty.
    int f[11] = {}, z[10] = {};
    QString t[10];
    qint64 c[10] = {};
    int f11 = kPrintUnits;
};

// The arrays count from 0, the report's fields from 1: f[0] goes to "ma.f1" and z[9] to "ma.z10".
void definefields(xllreport &ll, const PrintLine &l)
{
    ll.definefield(QStringLiteral("ma.nr"), l.nr);
    ll.definefield(QStringLiteral("ma.name"), l.name);
    ll.definefield(QStringLiteral("ma.std"), l.std);
    ll.definefield(QStringLiteral("ma.stdut"), l.stdut);
    ll.definefield(QStringLiteral("ma.stdmt"), l.stdmt);
    ll.definefield(QStringLiteral("ma.stdpause"), l.stdpause);
    for (int k = 0; k < 10; ++k) {
        const QString n = QString::number(k + 1);
        ll.definefield(QStringLiteral("ma.f") + n, QString::number(l.f[k]));
        ll.definefield(QStringLiteral("ma.z") + n, QString::number(l.z[k]));
        ll.definefield(QStringLiteral("ma.t") + n, l.t[k]);
        ll.definefield(QStringLiteral("ma.c") + n, QString::number(l.c[k]));
    }
    ll.definefield(QStringLiteral("ma.f11"), QString::number(l.f11));
}

} // namespace

// Prints one line of a staff member's day; false when the staff member is outside the filter.
static bool printdienstline(frmdienstplan &f, xllreport &ll, int index, int weekday, const QString &name)
{
    // Staff index and weekday both count from 1, so 1 is taken off each below to reach the duties
    // in amab.
    bodienstmab &m = *f.week.oDM;
    if (!m.infilter(index, weekday))
        return false;
    const bool absent = m.ismabfehltag(index, weekday);
    // This object belongs to the week and is shared, so its former duties are replaced with each
    // printed line. The sort must come before the loop below, which only moves forward in time: a
    // duty listed after a later one would be cut or dropped.
    bodienstzeiten &z = *f.week.oDienstZeiten;
    z.setdienste(m.amab.at(index - 1).days[weekday - 1].dz);
    z.sortdienste();
    z.sumdiensttypen();
    PrintLine l;
    l.nr = QString::number(index);
    l.name = name;
    // The hours are the total without pauses: 510 minutes with 30 minutes of pause are printed as
    // 480 minutes.
    l.std = minToHStr(z.nsumges - z.nsumpause);
    l.stdut = minToHStr(z.nsumak);
    l.stdmt = minToHStr(z.nsumvz);
    l.stdpause = minToHStr(z.nsumpause);
    const qint64 white = 255 + 256 * 255 + 65536 * 255;
    // Counted in minutes since midnight: 360 is 06:00, the left end of the scale. Later it is the
    // end of the last duty placed.
    int position = 360;
    int used = 0;
    // The line has ten places, so an eleventh duty isn't printed. A place whose duty is skipped
    // stays white with gap and length 0.
    for (int k = 0; k < 10; ++k) {
        l.c[k] = white;
        bodienst d;
        d.setfilter(f.week.cfiltertyp, f.week.cfilter);
        if (!d.set(z.getdienst(k + 1)))
            continue;
        // Overlaps are cut at the start of the later duty. 08:00 to 12:00 gives gap 24 and length
        // 48; a following 11:00 to 14:00 then begins at 12:00 with gap 0 and length 24, and 90
        // units remain for f11. A duty that lies wholly under earlier ones is left out.
        int begin = qMax(d.nvonmin, position);
        if (begin >= d.nbismin)
            continue;
        // Absence goes before the group colour, and that before the colour of the duty kind; 255
        // is red. The filter check below replaces any of them with a light grey, so a duty outside
        // the filter still keeps its place and length.
        if (f.lshowfehltage && absent)
            l.c[k] = 255;
        else if (f.lshowgruppencolor)
            l.c[k] = f.week.oGruppen.getcolor(d.ngrunr);
        else
            l.c[k] = f.week.odienstarten->getcolor(Value(d.cart));
        if (!d.isinfilter())
            l.c[k] = 245 + 256 * 245 + 65536 * 245;
        l.t[k] = d.cart;
        // The times printed are those of the duty itself, even where its bar is cut by an earlier
        // duty or by the scale. Kinds of type "P" show their code alone.
        if (f.lprintmitzeitraum && f.week.odienstarten->getdarttyp(Value(d.cart)) != u"P")
            l.t[k] += u' ' + mintotimeStr(d.nvonmin) + u'-' + mintotimeStr(d.nbismin);
        // The scale ends at 21:30: a duty reaching beyond it stops there.
        const int end = qMin(d.nbismin, 360 + 5 * kPrintUnits);
        // A duty from 21:45 to 22:00 has its end set to 21:30, before its begin. Drawing the begin
        // back as well gives length 0 instead of a negative one.
        begin = qMin(begin, end);
        l.f[k] = (begin - position) / 5;
        l.z[k] = (end - begin) / 5;
        position = end;
        used += l.f[k] + l.z[k];
    }
    // Taking the rest from the units already rounded keeps the line at 186 even when a time is no
    // multiple of five minutes.
    l.f11 = kPrintUnits - used;
    definefields(ll, l);
    ll.printfields();
    return true;
}

void RosterOutput::printplan()
{
    if (!f.allowed(u'p'))
        return;
    f.storedienstplan();
    const QString options = formsRegistry()
                                .doform(QStringLiteral("frmoptionsprintdienstplan"),
                                        {Value(f.week.oDM->cdienstplantitel), Value(f.lprintmitzeitraum)})
                                .toString();
    if (options.isEmpty())
        return;
    // The answer has four parts between "#": title, subtitle, the switch for times and the mode.
    // The switch is kept in the form and handed to the dialog the next time.
    const QString title = GetParam(options, 1, QStringLiteral("#"));
    const QString subtitle = GetParam(options, 2, QStringLiteral("#"));
    f.lprintmitzeitraum = GetParam(options, 3, QStringLiteral("#")).trimmed().toInt() != 0;
    const QString mode = GetParam(options, 4, QStringLiteral("#")).trimmed();
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    f.cmdDrucken->setEnabled(false);
    // Runs on each way out from here on, so a failed start or open also clears the status line and
    // frees the button again, as far as the right to print allows.
    const auto done = qScopeGuard([this] {
        setStatusBarText(QString());
        f.cmdDrucken->setEnabled(f.allowed(u'p'));
    });
    if (!llstart())
        return;
    // Set only after llstart() succeeded, so llend() answers just a successful start. Guards run
    // in reverse order: the engine ends before the button is enabled.
    const auto end = qScopeGuard([] { llend(); });
    xllreport &ll = *goLL();
    xReportPar par;
    par.listtitel = title;
    par.listuntertitel = subtitle;
    if (!ll.open(QStringLiteral("dienstplan-q.lst")))
        return;
    ll.definerepvars(par);
    ll.definefield(QStringLiteral("ma.sektion"), QString());
    ll.definefield(QStringLiteral("ma.gruppe"), QString());
    ll.definefield(QStringLiteral("ma.bereich"), QStringLiteral("Bereich"));
    // The fields of a line are defined once with sample values before printbeginn();
    // printdienstline() overwrites them for each real line.
    PrintLine first;
    first.nr = QStringLiteral("1");
    first.f11 = 0;
    first.std = first.stdut = first.stdmt = first.stdpause = QStringLiteral("0");
    for (QString &t : first.t)
        t = QStringLiteral("0");
    definefields(ll, first);
    if (!ll.printbeginn(true))
        return;
    // Printing by groups changes the week's filter. These copies put it back at the end of that
    // branch and not through a guard, so a return added there would leave the form with a group's
    // filter.
    const QString savedtyp = f.week.cfiltertyp, savedvalue = f.week.cfilter;
    // Prints the lines under the filter in force. A weekday view gives that day's staff. The week
    // overview runs day by day in mode "W", with staff names on the lines, and otherwise by staff
    // member, with the days on the lines.
    const auto lines = [&] {
        if (f.ndow >= 1 && f.ndow <= 5) {
            ll.definefield(QStringLiteral("ma.sektion"), cndow(f.ndow));
            ll.definefield(QStringLiteral("ma.bereich"), QString());
            for (int i = 1; i <= f.week.oDM->nmabcount(); ++i)
                printdienstline(f, ll, i, f.ndow, f.week.oDM->getmabname(i).trimmed());
            return;
        }
        ll.definefield(QStringLiteral("ma.sektion"), QStringLiteral("Wochenübersicht"));
        if (mode == u"W") {
            for (int wd = 1; wd <= 5; ++wd) {
                ll.definefield(QStringLiteral("ma.bereich"), cndow(wd));
                // Weekday 0 names no single day. printdienstline() asks again with the day, so a
                // staff member can pass here and still have no line on some days.
                for (int i = 1; i <= f.week.oDM->nmabcount(); ++i)
                    if (f.week.oDM->infilter(i, 0))
                        printdienstline(f, ll, i, wd, f.week.oDM->getmabname(i));
            }
            return;
        }
        for (int i = 1; i <= f.week.oDM->nmabcount(); ++i) {
            if (!f.week.oDM->infilter(i, 0))
                continue;
            // Here each staff member gets a subtitle of their own. When printing by groups the
            // subtitle carries the group's name and must not be overwritten.
            if (mode == u"M" && !f.lshowgruppen) {
                par.listuntertitel = f.ngrunr > 0
                                         ? QStringLiteral("Gruppe: ") + f.week.oGruppen.getbez(f.ngrunr) +
                                               QStringLiteral(" // ") + f.week.oDM->getmabname(i)
                                         : f.week.oDM->getmabname(i);
                ll.definerepvars(par);
                ll.printvars();
            }
            ll.definefield(QStringLiteral("ma.bereich"),
                           f.week.oDM->getmabname(i) + QStringLiteral(" (") +
                               f.week.oDM->getmabarbeitszeit(i) + u'/' +
                               minToHStr(f.week.oDM->oDC.getmabarbeitsstunden(i)) + QStringLiteral(" Std.)"));
            for (int wd = 1; wd <= 5; ++wd)
                printdienstline(f, ll, i, wd, cndow(wd));
        }
    };
    if (f.lshowgruppen) {
        for (const bogruppen::Gruppe &g : f.week.oGruppen.agruppe) {
            // Groups of a type other than "1" take part only with lshowaktionsgruppen on, and a
            // chosen group excludes the others. The filter is set before lines() runs, because
            // printdienstline() reads it from the week.
            if ((!f.lshowaktionsgruppen && g.typ.trimmed() != u"1") || (f.ngrunr > 0 && g.grunr != f.ngrunr))
                continue;
            par.listuntertitel = QStringLiteral("Gruppe: ") + g.bez;
            ll.definerepvars(par);
            ll.printvars();
            f.week.setfilter(QStringLiteral("G"), QString::number(g.grunr));
            lines();
        }
        f.week.setfilter();
        // The filter of the screen again, so that later edits are drawn and summed as shown.
        f.week.setfilter(savedtyp, savedvalue);
        f.week.oDM->calcdienstplan();
    } else {
        // In mode "M" the week overview prints the variables itself for each staff member, so they
        // are printed here only in the other modes.
        if (mode != u"M") {
            if (f.ngrunr > 0) {
                par.listuntertitel = QStringLiteral("Gruppe: ") + f.week.oGruppen.getbez(f.ngrunr);
                ll.definerepvars(par);
            }
            ll.printvars();
        }
        lines();
    }
    ll.printend();
}

// ---------------------------------------------------------------- the spreadsheet

void RosterOutput::filldienstplancalc()
{
    f.storedienstplan();
    const QString tmp = appContext().path(Folder::Tmp);
    QString file = provideXLSFile(QStringLiteral("Dienstplan"), tmp, f.week.exportfilename());
    if (file.isNull()) {
        // No template of the installation: a workbook of its own with the sheet "Tabelle1".
        xcalcdocument fresh;
        const QString made =
            QFileInfo(tmp + f.week.exportfilename() + QStringLiteral(".xlsx")).absoluteFilePath();
        if (fresh.newdocument() && fresh.savedocument(made))
            file = made;
    }
    // A null name was handled above by making a workbook. What is still empty here is a workbook
    // that couldn't be made, or a name that came back empty but not null.
    if (file.isEmpty()) {
        MsgErr(QStringLiteral("Dienstplantabelle konnte nicht angelegt werden."));
        return;
    }
    xcalcdocument doc;
    if (!doc.opendocument(file, QStringLiteral("Tabelle1"))) {
        MsgErr(QStringLiteral("Dienstplantabelle konnte nicht angelegt werden."));
        return;
    }
    prompter().statusOpen(QStringLiteral("Dienstplan"),
                          QStringLiteral("Dienstplan-Tabelle wird generiert..."));
    const auto closeStatus = qScopeGuard([] { prompter().statusClose(); });
    doc.setcalculation(false);
    doc.setcell(1, 1, Value(clientLine()));
    doc.setcell(1, 52, Value(appContext().today().toString(QStringLiteral("dd.MM.yyyy"))));
    doc.setcell(2, 1, Value(f.week.oDM->cdienstplantitel));
    // The last row in use. The writers below add 1 before they write, so the first section lands
    // in row 6.
    int row = 5;
    bodienstarten &kinds = *f.week.odienstarten;
    const auto dutyrow = [&](int index, int weekday, const QString &name) {
        ++row;
        doc.setcell(row, 3, Value(name));
        // A list of its own, so the week's shared object keeps its duties during the export.
        bodienstzeiten z(f.week.odienstarten);
        z.setdienste(f.week.oDM->amab.at(index - 1).days[weekday - 1].dz);
        for (int i = 1; i <= z.getcount(); ++i) {
            bodienst d;
            if (!d.set(z.getdienst(i)) || !d.setdienstzeitraumindex(15))
                continue;
            const unsigned colour = rgbOf(rostercolor(kinds.getcolor(Value(d.cart))));
            // Quarter-hour indexes with both ends included. Index 1 goes to column 4, next to the
            // name in column 3. Where duties overlap, the later one in the list overwrites the
            // cells.
            for (int q = d.nvonidx; q <= d.nbisidx; ++q) {
                doc.setcell(row, q + 3, Value(d.cart));
                doc.setcellbackcolor(row, q + 3, colour);
            }
        }
        if (z.getcount() > 0)
            prompter().statusText(QStringLiteral("Dienst-Tage exportiert..."));
    };
    const auto section = [&](const QString &text) {
        ++row;
        doc.setcell(row, 2, Value(text));
    };
    // A weekday view exports five day sections with the staff below each, without asking the
    // filter. The week overview turns this round: a section per staff member in the filter, with
    // the five days below.
    if (f.ndow >= 1 && f.ndow <= 5) {
        for (int wd = 1; wd <= 5; ++wd) {
            section(cndow(wd));
            for (int i = 1; i <= f.week.oDM->nmabcount(); ++i)
                dutyrow(i, wd, f.week.oDM->getmabname(i));
        }
    } else {
        for (int i = 1; i <= f.week.oDM->nmabcount(); ++i) {
            if (!f.week.oDM->infilter(i, 0))
                continue;
            section(f.week.oDM->getmabname(i));
            for (int wd = 1; wd <= 5; ++wd)
                dutyrow(i, wd, cndow(wd));
        }
    }
    // An empty row parts the duties from the key to the colours. A kind with colour number 0 gets
    // 16777215, which is 255 in all three parts, so white.
    ++row;
    for (const bodienstarten::Row &k : kinds.adart) {
        ++row;
        const unsigned colour = rgbOf(rostercolor(k.bcolor ? k.bcolor : 16777215));
        doc.setcell(row, 2, Value(k.id));
        doc.setcell(row, 3, Value(k.bez));
        doc.setcellbackcolor(row, 2, colour);
        doc.setcellbackcolor(row, 3, colour);
    }
    doc.setcalculation(true);
    // A failed save ends here, so a table that may be incomplete isn't opened.
    if (!doc.savedocument()) {
        MsgErr(QStringLiteral(
            "Die Ausgabe des Dienstplans wurde mit einem Fehler abgebrochen!\nDie Tabelle wurde "
            "möglicherweise nicht vollständig gefüllt."));
        return;
    }
    xoffice::showcalcdocument(file);
}

void RosterOutput::opendienstzeituebersicht()
{
    f.storedienstplan();
    showdienstzeituebersicht(*f.week.oDM);
}

// The schedule as shown, on landscape pages with the plan title, the client and the page.
void RosterOutput::printschedule()
{
    f.storedienstplan();
    if (!reportsHooks().preview)
        return;
    // The note column narrowed while the schedule prints.
    f.ctsDienstplan->setColumnWidth(7, 5);
    // Gives the column its 300 back on leaving. The narrowing has to come before the sizes are
    // read below, since the scale and the cell places are worked out from them.
    const auto restore = qScopeGuard([this] { f.ctsDienstplan->setColumnWidth(7, 300); });
    const QSizeF page(mmToDots(297), mmToDots(210));
    const double margin = mmToDots(10);
    // The usable 277 mm of the page width take the whole schedule. Row heights are multiplied by
    // the same factor, so the proportions stay.
    const double scale = (page.width() - 2 * margin) / f.ctsDienstplan->fullSize().width();
    const double rowh = f.ctsDienstplan->rowHeight() * scale;
    const double head = mmToDots(16);
    // The rows share the height without margins, head and one further row: at 5 mm a row that is
    // (210 - 20 - 16 - 5) / 5 = 33.8, so 33 rows. At least 1 is needed, since the page loop steps
    // by this number and would never end with 0.
    const int perpage = qMax(1, int((page.height() - 2 * margin - head - rowh) / rowh));
    const QString subtitle = clientLine();
    ReportDocument doc;
    const auto text = [](DisplayPage &p, const QRectF &r, const QString &t, double size, bool bold,
                         int align) {
        DisplayItem i;
        i.kind = DisplayItem::Text;
        i.rect = r;
        i.text = t;
        i.family = QStringLiteral("Liberation Sans");
        i.size = size;
        i.bold = bold;
        i.align = align;
        p.items << i;
    };
    const int rows = f.ctsDienstplan->rowCount();
    // An empty schedule still gives one page with its head. At 33 rows a page, 70 rows begin pages
    // at 1, 34 and 67.
    for (int first = 1, number = 1; first <= qMax(1, rows); first += perpage, ++number) {
        DisplayPage p;
        p.size = page;
        text(p, QRectF(margin, margin, page.width() - 2 * margin, mmToDots(7)), f.week.oDM->cdienstplantitel,
             12, true, Qt::AlignLeft);
        text(p, QRectF(margin, margin + mmToDots(7), page.width() - 2 * margin, mmToDots(5)), subtitle, 9,
             false, Qt::AlignLeft);
        text(p, QRectF(margin, margin, page.width() - 2 * margin, mmToDots(5)),
             QStringLiteral("Seite ") + QString::number(number), 8, false, Qt::AlignRight);
        const double top = margin + head;
        // Turns a minute of the day into a place on the page: 360 stands at the right end of the
        // list columns, 540 three hour widths further right.
        const auto x = [&](int minute) {
            return margin +
                   (f.ctsDienstplan->listWidth() + (minute - 360) * f.ctsDienstplan->hourWidth() / 60.0) *
                       scale;
        };
        for (int r = first; r < first + perpage && r <= rows; ++r) {
            const RosterSchedule::Row *row = f.ctsDienstplan->row(r);
            const double y = top + (r - first) * rowh;
            if (row->headline) {
                text(p, QRectF(margin, y, page.width() - 2 * margin, rowh), row->texts.join(QString()), 7,
                     true, Qt::AlignLeft | Qt::AlignVCenter);
                continue;
            }
            double cx = margin;
            for (int c = 1; c <= f.ctsDienstplan->columnCount(); ++c) {
                const double w = f.ctsDienstplan->columnWidth(c) * scale;
                text(p, QRectF(cx, y, w, rowh), f.ctsDienstplan->cellText(r, c), 6, false,
                     (c >= 3 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                cx += w;
            }
            // A bar takes the middle 80 percent of the row's height, which leaves a gap to the
            // bars of neighbouring rows.
            for (const RosterSchedule::Bar &b : row->bars) {
                DisplayItem box;
                box.kind = DisplayItem::Box;
                box.rect = QRectF(x(b.start), y + rowh * 0.1, x(b.end) - x(b.start), rowh * 0.8);
                box.pen = mmToDots(0.1);
                box.fill = b.color.rgba();
                p.items << box;
                text(p, box.rect, b.text, 6, false, Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        doc.pages << p;
    }
    reportsHooks().preview(doc, f.week.oDM->cdienstplantitel, QString());
}

} // namespace kita
