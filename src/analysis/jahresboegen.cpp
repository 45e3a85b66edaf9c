/*
 * Fills two yearly workbooks from templates: the survey sheet and the budget plan with its staff
 * list. Both print methods clear cfile, load the facility record into er and go on only when it
 * was found; the fill methods rely on er, and the budget plan also on plzort and apers, being
 * loaded by then. Folder and template are checked before a WorkbookFrame is started, which then
 * accompanies the document from opening to finish. cfile receives a path only after a finished run
 * that was not a print.
 */
#include "analysis/jahresboegen.h"

#include "analysis/workbookframe.h"
#include "data/datareader.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kita {

namespace {

// The folder a yearly workbook goes to: the temporary folder for printing, else the
// named folder of the documents folder, which is not created here.
QString targetfolder(const QString &cmode, const QString &docfolder)
{
    if (cmode == u"p") {
        const QString tmp = validatePath(appContext().path(Folder::Tmp));
        QDir().mkpath(nativePath(tmp));
        return tmp;
    }
    const QString doc = validatePath(appContext().path(Folder::Doc));
    // The callers append the file name directly, hence the closing separator. Without a documents
    // path the result is empty instead of a relative folder, and folderexists then refuses it.
    return doc.isEmpty() ? QString() : doc + docfolder + QDir::separator();
}

bool folderexists(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(nativePath(folder)).isDir();
}

QString joined(const QStringList &parts, const QString &sep)
{
    // Dropping empty parts keeps separators from standing alone: "A", "" and "B" joined by ", "
    // give "A, B". Parts are not trimmed, so one made of blanks is kept.
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(sep);
}

} // namespace

bool boehb::geteinrichtungsdaten()
{
    er = readeinricht();
    return er.found;
}

void boehb::printehb(const QString &cmode)
{
    // Cleared before anything can fail, so that a run that stops early does not leave the path of
    // an earlier workbook for the caller to show.
    cfile.clear();
    if (geteinrichtungsdaten())
        fillbogencalc(cmode);
}

bool boehb::fillbogencalc(const QString &cmode)
{
    const QString year = QString::number(nabryear);
    const QString folder = targetfolder(cmode, QStringLiteral("Erhebungsboegen"));
    const QString target = nativePath(folder + QStringLiteral("erhebungsbogen_") + year + u'_' + er.edvnr +
                                      QStringLiteral(".xlsx"));
    const QString tmpl =
        nativePath(validatePath(appContext().path(Folder::App)) + QStringLiteral("erhebungsbogen.xlsx"));
    if (!folderexists(folder) || workbooktemplate(tmpl, QStringLiteral("erhebungsbogen.xlsx")).isEmpty())
        return MsgErr(QStringLiteral("Erhebungsbogen-Tabelle konnte in dem angegebenen Verzeichnis\n\n'") +
                      nativePath(folder) +
                      QStringLiteral("'\n\nnicht angelegt werden! Überprüfen Sie die Pfadangabe."));
    WorkbookFrame frame(QStringLiteral("Ausgabe via ") + xoffice::calcName());
    if (!frame.startcalc())
        return false;
    xcalcdocument doc;
    if (!frame.opentemplate(doc, tmpl, QStringLiteral("erhebungsbogen.xlsx"), QStringLiteral("Tabelle1"),
                            QStringLiteral("Erhebungsbogen-Tabelle wird geöffnet..."))) {
        frame.close();
        return MsgErr(
            QStringLiteral("Die Vorlage für die Erhebungsbogen-Tabelle kann nicht gelesen werden!\n(") +
            tmpl + u')');
    }
    doc.setcalculation(false);
    frame.status(QStringLiteral("Angaben werden übertragen..."));
    // Strings are handed over as strings even when they look like numbers, such as a postcode with
    // a leading zero; the years in column 1 and 2 go in as integers instead.
    const auto text = [&doc](int row, int column, const QString &t) { doc.setcell(row, column, Value(t)); };
    doc.setcell(2, 1, Value(qint64(nabryear)));
    text(7, 8, er.edvnr);
    // The order of the list is the order of the rows in the template: entry i goes to row 9 + i,
    // so the eight entries fill rows 9 to 16. A field put in between would shift all that follow.
    const QStringList facility{er.ktname1, er.ktname2, er.ktstrasse, er.ktplz,
                               er.ktort,   er.kttel,   er.ktfax,     er.ktemail};
    for (int i = 0; i < facility.size(); ++i)
        text(9 + i, 4, facility.at(i));
    // The tenth character of agnr decides which box gets the cross: "1" the one in column 6, "2"
    // the one in column 9. A shorter agnr gives a null character and leaves both empty, as does
    // any other sign. In an agnr of eleven characters this is the same place that rechtsform
    // reads.
    const QChar form = er.agnr.size() >= 10 ? er.agnr.at(9) : QChar();
    if (form == u'1')
        text(19, 6, QStringLiteral("X"));
    if (form == u'2')
        text(19, 9, QStringLiteral("X"));
    text(21, 2, er.traeger());
    text(23, 4, joined({er.apname, er.apvorname, er.aptitel}, QStringLiteral(", ")));
    // As with the facility above, the position decides the row: seven entries for rows 25 to 31.
    const QStringList contact{er.apstrasse, er.applz,      er.aport,  er.aptelefon,
                              er.apfax,     er.aptelmobil, er.apemail};
    for (int i = 0; i < contact.size(); ++i)
        text(25 + i, 4, contact.at(i));
    text(35, 1, QStringLiteral("ERHEBUNGSBOGEN ") + year + QStringLiteral(" - Seite 2"));
    text(35, 8, er.edvnr);
    const struct
    {
        int row;
        int year;
    } heads[] = {{56, nabryear - 1}, {58, nabryear}};
    // For nabryear 2024, row 56 gets 2023 with "Okt. 2023" to "Dez. 2023", and row 58 gets the
    // same headings for 2024.
    for (const auto &h : heads) {
        doc.setcell(h.row, 2, Value(qint64(h.year)));
        text(h.row, 4, QStringLiteral("Okt. ") + QString::number(h.year));
        text(h.row, 6, QStringLiteral("Nov. ") + QString::number(h.year));
        text(h.row, 8, QStringLiteral("Dez. ") + QString::number(h.year));
    }
    if (!frame.finish(doc, target, cmode == u"p"))
        return false;
    // A print copy is temporary, so its path is not reported; an empty cfile after a print is
    // therefore no sign of failure.
    cfile = cmode == u"p" ? QString() : target;
    return true;
}

bool bohhp::geteinrichtungsdaten()
{
    er = readeinricht();
    // Trimmed so that a missing postcode or town leaves no stray blank. fillhaushaltcalc writes
    // this text on two sheets, so this method has to run before it.
    plzort = (er.plz + u' ' + er.ort).trimmed();
    return er.found;
}

QString bohhp::rechtsform() const
{
    const QString agnr = er.agnr.trimmed();
    // Only a "1" in the next-to-last place gives "Verein": "4711" does, "4721" gives "KiSti". An
    // agnr of fewer than two characters also falls to "KiSti". The result is part of the
    // template's file name, so its spelling must match the files.
    return agnr.size() >= 2 && agnr.at(agnr.size() - 2) == u'1' ? QStringLiteral("Verein")
                                                                : QStringLiteral("KiSti");
}

QString bohhp::vorlagename(const QString &cmode) const
{
    // For 2024 and "Verein" an empty mode gives "Vorlage_JR_HHP_LIQ_2024_Verein.xlsx", and mode
    // "p" gives "Vorlage_JR_HHP_LIQ_2024_Verein_p.xlsx".
    const QString suffix = cmode.trimmed().isEmpty() ? QString() : u'_' + cmode.trimmed();
    return QStringLiteral("Vorlage_JR_HHP_LIQ_") + QString::number(nabryear) + u'_' + rechtsform() + suffix +
           QStringLiteral(".xlsx");
}

bool bohhp::getpersonaldaten()
{
    // The query yields one row per member and payroll month, which the loop folds into one
    // HhpPerson each. After a return of false apers may hold part of the staff while nperscount is
    // still 0, so the list must not be used then.
    apers.clear();
    nperscount = 0;
    QueryResult r;
    switch (readDataRows(
        QStringLiteral("py"), QStringLiteral("%d\\persma m JOIN %d\\personal p ON p.persnr = m.persnr"),
        QStringLiteral("m.persnr, m.monat, m.arbzeit, m.bergru, m.tarifgru, m.bpk, m.bpkhoch, "
                       "p.name, p.vorname, p.gebdatum, p.eintrdat, p.austrdat, p.vertpersnr"),
        QStringLiteral("m.jahr = ?"), {Value(qint64(nabryear))},
        QStringLiteral("p.name, p.vorname, m.persnr, m.monat"), r)) {
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::None:
        // A year without payroll rows is a valid result: the plan is made with an empty staff
        // list.
        return true;
    case ReadOutcome::Rows:
        break;
    }
    for (int i = 0; i < r.size(); ++i) {
        const qint64 persnr = r.value(i, QStringLiteral("persnr")).toInt();
        // Only the last entry is compared, which works because the query sorts by name, first name
        // and persnr and so keeps the rows of a member together. Two members of the same name are
        // still told apart by persnr.
        if (apers.isEmpty() || apers.last().persnr != persnr) {
            HhpPerson p;
            p.persnr = persnr;
            p.name = (r.value(i, QStringLiteral("name")).toString().trimmed() + u' ' +
                      r.value(i, QStringLiteral("vorname")).toString().trimmed())
                         .trimmed();
            p.gebdatum = r.value(i, QStringLiteral("gebdatum")).toDate();
            p.eintrdat = r.value(i, QStringLiteral("eintrdat")).toDate();
            p.austrdat = r.value(i, QStringLiteral("austrdat")).toDate();
            p.vertpersnr = r.value(i, QStringLiteral("vertpersnr")).toInt();
            // Taken from the first row of the member, and the rows are sorted by month: working
            // time and pay groups are those of the earliest payroll month in the year, and later
            // changes do not show.
            p.arbzeit = r.value(i, QStringLiteral("arbzeit")).toMoney();
            p.bergru = r.value(i, QStringLiteral("bergru")).toString().trimmed();
            p.tarifgru = r.value(i, QStringLiteral("tarifgru")).toString().trimmed();
            const std::optional<QString> unterbrechung = getunterbrechung(persnr);
            if (!unterbrechung)
                return false;
            p.unterbrechung = *unterbrechung;
            apers << p;
        }
        HhpPerson &p = apers.last();
        const int month = int(r.value(i, QStringLiteral("monat")).toInt());
        // The payroll month is put as year times 100 plus month, March 2024 as 202403, to compare
        // with the value made from the exit date. Later months add no costs, but the member is
        // already in the list and stays there, with 0.00 if all months are skipped.
        if (nabryear * 100 + month > getJMAustritt(p.austrdat))
            continue;
        const Money bpk = r.value(i, QStringLiteral("bpk")).toMoney();
        // The choice is made month by month: bpk 0.00 with bpkhoch 3100.00 adds 3100.00, while bpk
        // 2950.00 is added as it is and bpkhoch is ignored.
        p.kosten += bpk.isZero() ? r.value(i, QStringLiteral("bpkhoch")).toMoney() : bpk;
    }
    // By name as German sorts it, whatever order the store's own collation gave.
    QCollator german(QLocale(QLocale::German, QLocale::Germany));
    std::stable_sort(apers.begin(), apers.end(), [&german](const HhpPerson &a, const HhpPerson &b) {
        // Names that compare as equal are ordered by persnr. The sort has to follow the loop
        // above, which depends on the order of the query to group the rows.
        const int c = german.compare(a.name, b.name);
        return c != 0 ? c < 0 : a.persnr < b.persnr;
    });
    nperscount = int(apers.size());
    return true;
}

std::optional<QString> bohhp::getunterbrechung(qint64 npersnr) const
{
    const QDate first(nabryear, 1, 1), last(nabryear, 12, 31);
    QueryResult r;
    switch (readDataRows(QStringLiteral("pu"), QStringLiteral("%d\\persub u"),
                         QStringLiteral("u.ubrbeg, u.ubrend, u.grund"), QStringLiteral("u.persnr = ?"),
                         {Value(npersnr)}, QStringLiteral("u.ubrbeg DESC"), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return QString();
    case ReadOutcome::Rows:
        break;
    }
    for (int i = 0; i < r.size(); ++i) {
        const QDate beg = r.value(i, QStringLiteral("ubrbeg")).toDate();
        const QDate end = r.value(i, QStringLiteral("ubrend")).toDate();
        // Only an interruption that covers the whole year passes: begun by 1 January and either
        // open or ending no earlier than 31 December. For 2024, 15.10.2023 to 31.12.2024 counts,
        // but an end on 30.12.2024 or a begin on 02.01.2024 does not. As the latest begin comes
        // first, the most recent match is used.
        if (!beg.isValid() || beg > first || (end.isValid() && end < last))
            continue;
        const QString grund = r.value(i, QStringLiteral("grund")).toString().trimmed();
        QString text;
        // Just these three reasons are looked up for their kuerzel, which then stands before the
        // begin date. With any other reason, or when the table has no such id, the date stands
        // alone.
        if (grund == u"01" || grund == u"02" || grund == u"04") {
            QueryResult g;
            const ReadOutcome got = readDataRows(QStringLiteral("xz"), QStringLiteral("%s\\ubgrund g"),
                                                 QStringLiteral("g.kuerzel"), QStringLiteral("g.id = ?"),
                                                 {Value(grund)}, QString(), g);
            // A failed lookup makes the whole answer unknown, which in turn makes getpersonaldaten
            // return false, so no plan appears with a reason silently left out.
            if (got == ReadOutcome::Failed)
                return std::nullopt;
            if (got == ReadOutcome::Rows)
                text = g.value(0, QStringLiteral("kuerzel")).toString().trimmed() + u' ';
        }
        return text + DateToC(beg);
    }
    return QString();
}

QString bohhp::getvertretung(qint64 npersnr) const
{
    QueryResult r;
    // Searches from the other side: the person sought is the one whose own vertpersnr names
    // npersnr, and of several the one with the latest entry date. Unlike getunterbrechung, a
    // failed read gives the same empty text as no match.
    if (readDataRows(QStringLiteral("pe"), QStringLiteral("%d\\personal p"),
                     QStringLiteral("p.name, p.vorname"), QStringLiteral("p.vertpersnr = ?"),
                     {Value(npersnr)}, QStringLiteral("p.eintrdat DESC"), r) != ReadOutcome::Rows)
        return QString();
    return (r.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
            r.value(0, QStringLiteral("vorname")).toString().trimmed())
        .trimmed();
}

void bohhp::printhhp(const QString &cmode)
{
    cfile.clear();
    // Staff that could not be read are no plan without staff: no file is made.
    if (!geteinrichtungsdaten() || !getpersonaldaten())
        return;
    // The result is not passed on; a caller sees from a filled cfile that a kept workbook was
    // written.
    fillhaushaltcalc(cmode);
}

bool bohhp::fillhaushaltcalc(const QString &cmode)
{
    const QString year = QString::number(nabryear);
    const QString name = vorlagename(cmode);
    const QString tmpl =
        nativePath(validatePath(appContext().path(Folder::Sys)) + QStringLiteral("base\\") + name);
    // Without a template of the year the program's own one of the legal form serves.
    const QString suffix = cmode.trimmed().isEmpty() ? QString() : u'_' + cmode.trimmed();
    // The same name as from vorlagename but without the year, for example
    // "Vorlage_JR_HHP_LIQ_Verein.xlsx". Both have to be built alike, or the two lookups would
    // serve different modes or legal forms.
    const QString shipped =
        QStringLiteral("Vorlage_JR_HHP_LIQ_") + rechtsform() + suffix + QStringLiteral(".xlsx");
    if (workbooktemplate(tmpl, shipped).isEmpty())
        return MsgErr(QStringLiteral("Die Vorlage für die Haushaltsplan-Tabelle wurde nicht gefunden!\n(") +
                      tmpl + u')');
    const QString folder = targetfolder(cmode, QStringLiteral("Haushaltsplaene"));
    if (!folderexists(folder))
        return MsgErr(QStringLiteral("Haushaltsplan-Tabelle konnte nicht angelegt werden!"));
    const QString target = nativePath(folder + QStringLiteral("haushaltsplan") + year + u'_' + er.edvnr +
                                      QStringLiteral(".xlsx"));
    WorkbookFrame frame(QStringLiteral("Ausgabe via ") + xoffice::calcName());
    if (!frame.startcalc())
        return false;
    xcalcdocument doc;
    // Activating each sheet once shows before the first write that the template has all three.
    // Blatt1 comes last because cells go to the active sheet and the head data below belongs
    // there.
    if (!frame.opentemplate(doc, tmpl, shipped, QStringLiteral("Blatt1"),
                            QStringLiteral("Haushaltsplan-Tabelle wird geöffnet...")) ||
        !doc.activatesheet(QStringLiteral("Blatt3")) || !doc.activatesheet(QStringLiteral("Blatt9")) ||
        !doc.activatesheet(QStringLiteral("Blatt1"))) {
        frame.close();
        return MsgErr(QStringLiteral("Haushaltsplan-Tabelle konnte nicht angelegt werden!"));
    }
    doc.setcalculation(false);
    frame.status(QStringLiteral("Angaben werden übertragen..."));
    const auto text = [&doc](int row, int column, const QString &t) { doc.setcell(row, column, Value(t)); };
    const QString traeger = er.traeger();
    text(1, 2, er.edvnr);
    text(7, 3, QStringLiteral("30. April ") + year);
    text(9, 1, traeger);
    text(10, 1, er.strasse);
    text(11, 1, plzort);

    doc.activatesheet(QStringLiteral("Blatt3"));
    text(3, 1, joined({traeger, er.strasse, plzort}, QStringLiteral(", ")));
    QHash<QString, QString> kbez;
    QueryResult groups;
    const ReadOutcome groupsRead =
        readDataRows(QStringLiteral("xk"), QStringLiteral("%s\\bergruk g"), QStringLiteral("g.id, g.kbez"),
                     QString(), {}, QString(), groups);
    // A table without rows merely leaves column 5 blank, while a failed read ends the run. The
    // document is already open at this point, so the frame is closed before returning.
    if (groupsRead == ReadOutcome::Failed) {
        frame.close();
        return false;
    }
    if (groupsRead == ReadOutcome::Rows)
        for (int i = 0; i < groups.size(); ++i)
            kbez.insert(groups.value(i, QStringLiteral("id")).toString().trimmed(),
                        groups.value(i, QStringLiteral("kbez")).toString().trimmed());
    // The template holds rows 7 to 16; a longer list gets a row inserted for each further
    // member, so the total below moves down with it.
    const QDate first(nabryear, 1, 1);
    int row = 7;
    Money sum;
    for (const HhpPerson &p : apers) {
        // Someone who left on or before 1 January does not belong to the year: an exit on
        // 01.01.2024 is left out of the 2024 plan, one on 02.01.2024 is listed. The total leaves
        // them out too, though nperscount still counts them.
        if (p.austrdat.isValid() && p.austrdat <= first)
            continue;
        if (row >= 17)
            doc.insertrow(row);
        // Just the last six digits are shown, so 1234567 appears as 234567.
        text(row, 1, QString::number(p.persnr).right(6));
        text(row, 2, p.name);
        text(row, 3, DateToC(p.gebdatum));
        text(row, 4, p.bergru);
        text(row, 5, kbez.value(p.bergru));
        text(row, 6, p.tarifgru);
        doc.setcellnn(row, 8, Value(p.arbzeit));
        // Column 9 has room for one remark, and an exit date takes precedence over an
        // interruption.
        text(row, 9, p.austrdat.isValid() ? QStringLiteral("A ") + DateToC(p.austrdat) : p.unterbrechung);
        doc.setcellnn(row, 10, Value(p.kosten));
        sum += p.kosten;
        ++row;
    }
    // row is one past the last member here. Up to ten members end by row 16 and the total stays in
    // row 20; the eleventh sits in row 17 after one insertion, so the total goes to 17 + 4 = 21.
    // An empty list writes 0.00 in row 20.
    doc.setcellnn(row - 1 > 16 ? row - 1 + 4 : 20, 10, Value(sum));

    doc.activatesheet(QStringLiteral("Blatt9"));
    text(1, 1, joined({traeger, er.ort}, QStringLiteral(", ")));
    doc.activatesheet(QStringLiteral("Blatt1"));
    if (!frame.finish(doc, target, cmode == u"p"))
        return false;
    cfile = cmode == u"p" ? QString() : target;
    return true;
}

} // namespace kita
