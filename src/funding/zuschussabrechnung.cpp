/*
 * Writes the summaries of the settlement to the protocol and transfers its figures into copies of
 * the workbook template kfa.xlsx. The counts, staff and master data have to be gathered first,
 * since the export only reads them from `er`, boAbrD and kbcount(). fillkfacalc() decides how the
 * municipalities are split over workbooks, and fillkfafile() takes one of them from the copy to
 * the saved file. The fill methods write to whichever sheet is active, so the order of the
 * activatesheet() calls matters. The names and number of finished files are kept in cexportfile
 * and nexportfilecount.
 */
#include "funding/zuschussabrechnung.h"

#include "funding/abrechnungsdaten12.h"
#include "funding/anstellungsdaten12.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "io/logfile.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// The names must match the sheets of the template exactly; a workbook lacking one of them is
// rejected. The error message in fillkfafile() spells them out again and has to be changed along
// with them.
const QString kSheetAllgemein = QStringLiteral("Allgemeines");
const QString kSheetPersonal = QStringLiteral("Personal");
const QString kSheetKinder = QStringLiteral("Kinder Zuschuss");
const QString kSheetVersion = QStringLiteral("VelnarDIVA");
// A paged export gives eight municipalities and the column of the others to a workbook.
constexpr int kGemeindenJeSeite = 8;
// A block on the children's sheet is ten columns wide: the count without funding plus nine
// municipalities, or plus eight and the column of the others.
constexpr int kGemeindenEineTabelle = 9;

} // namespace

// The number "0918 5678" on page 1 of 2 at 10:30 on 20.07.2025 gives
// kfa1_09185678_200720251030.xlsx; a single workbook has no page number and starts with "kfa_".
// Two exports in the same minute get the same name here, and kopievorlage() settles on a free one.
QString bozuschussabrechnung::kfafilename(int npage, int npagecount, const QString &einrnummer,
                                          const QDateTime &now)
{
    QString digits;
    for (QChar c : einrnummer)
        if (c.isDigit())
            digits += c;
    return QStringLiteral("kfa") + (npagecount > 1 ? QString::number(npage) : QString()) + u'_' + digits +
           u'_' + now.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral(".xlsx");
}

QString bozuschussabrechnung::protokolldatei() const
{
    return QStringLiteral("zusabr.htm");
}

void bozuschussabrechnung::addzusammenfassung()
{
    oLog->add(QStringLiteral("<br><p><b>Es wurden ") + QString::number(nkinder) +
              QStringLiteral(" aktive Kinder ermittelt.<br>") + QStringLiteral("Davon haben ") +
              QString::number(nokkinder) + QStringLiteral(" Kinder eine gültige Betreuungsbuchung.</b></p>"));
}

// Only name, account number and bank code count. A bank that is recorded with just an IBAN is
// incomplete.
bool bozuschussabrechnung::bankvollstaendig() const
{
    return !er.bankname.isEmpty() && !er.kontonr.isEmpty() && !er.blz.isEmpty();
}

// Staff class in the settlement month. Staff rows count from 1; an index or month out of range
// gives an empty text, which matches neither "F" nor "E", so such a row is not counted.
QString bozuschussabrechnung::persklasse(int i) const
{
    const boanstellungsdaten &ad = *boAbrD->ad;
    if (i < 1 || size_t(i) >= ad.apers.size() || nabrmonat < 1 || nabrmonat > 12)
        return QString();
    return ad.apers[size_t(i)][size_t(nabrmonat)].toString().trimmed();
}

double bozuschussabrechnung::persstunden(int i) const
{
    const boanstellungsdaten &ad = *boAbrD->ad;
    if (i < 1 || size_t(i) >= ad.apers.size() || nabrmonat < 1 || nabrmonat > 12)
        return 0;
    // The twelve columns after the classes hold the hours: for month 10 the class is in column 10
    // and the hours in column 22.
    return ad.apers[size_t(i)][size_t(nabrmonat) + 12].toDouble();
}

// Additional hours come from a table of their own, with the month as the column and no offset. The
// result is independent of the class, so one person can have both.
double bozuschussabrechnung::perszusatz(int i) const
{
    const boanstellungsdaten &ad = *boAbrD->ad;
    if (i < 1 || size_t(i) >= ad.aperszk.size() || nabrmonat < 1 || nabrmonat > 12)
        return 0;
    return ad.aperszk[size_t(i)][size_t(nabrmonat)];
}

bool bozuschussabrechnung::getpersonaldaten()
{
    if (!bomffabrechnung::getpersonaldaten())
        return false;
    const int count = boAbrD->ad->nperscount;
    // Without staff the step still succeeds, but no staff summary is logged.
    if (count <= 0)
        return true;
    int f = 0, e = 0, z = 0;
    for (int i = 1; i <= count; ++i) {
        const QString c = persklasse(i);
        f += c == u"F";
        e += c == u"E";
        // Not an alternative to the classes above: a skilled member with additional hours raises
        // both f and z.
        z += perszusatz(i) > 0;
    }
    QString text = QStringLiteral("<br><p><b>Es wurden ") + QString::number(f) +
                   QStringLiteral(" aktive Fachkräfte der Einrichtung ermittelt.<br>") +
                   QStringLiteral("Es wurden ") + QString::number(e) +
                   QStringLiteral(" aktive Ergänzungskräfte der Einrichtung ermittelt.");
    if (z == 1)
        text += QStringLiteral("<br>Es wurde eine Zusatzkraft ermittelt.");
    else if (z > 1)
        text += QStringLiteral("<br>Es wurden ") + QString::number(z) +
                QStringLiteral(" Zusatzkräfte ermittelt.");
    oLog->add(text + QStringLiteral("</b></p>"));
    return true;
}

// Sums up, per weighting and booking-time category, the municipalities outside the given range.
// With ten municipalities, page 1 (1 to 8) gets the sum of 9 and 10, and page 2 the sum of 1 to 8.
void bozuschussabrechnung::calcrestgemeinden(int nstartgem, int nendgem)
{
    // The table is shared by all pages, so the sums of the previous page have to go first.
    for (auto &row : arestkb)
        row.fill(0);
    for (int index = 1; index <= ngemcount; ++index) {
        if (index >= nstartgem && index <= nendgem)
            continue;
        // The rows of index 0, the children without funding, are not part of the sum; they have
        // their own column in every workbook.
        for (int w = 1; w <= 5; ++w)
            for (int t = 1; t <= 9; ++t)
                arestkb[size_t(w)][size_t(t)] += kbcount(index * 5 + w, t);
    }
}

bool bozuschussabrechnung::fillkfacalc()
{
    // Reset before anything can fail, so a failed start does not leave the names of an earlier
    // export behind.
    nexportfilecount = 0;
    cexportfile.clear();
    const QString name = xoffice::calcName();
    if (!xoffice::opencalc())
        return false;
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Abrechnung via ") + name,
                      name + QStringLiteral(" wird im Hintergrund gestartet..."));
    bool ok = true;
    if (ngemcount <= kGemeindenEineTabelle) {
        ok = fillkfafile(1, 1, 1, ngemcount);
    } else {
        // Rounds up: 17 municipalities give (17 + 7) / 8 = 3 pages, and the last range is cut to
        // 17 to 17. The result is true only if every page was written.
        const int pages = (ngemcount + kGemeindenJeSeite - 1) / kGemeindenJeSeite;
        // A page that cannot be written does not keep the later ones from being written.
        for (int p = 1; p <= pages; ++p)
            ok &= fillkfafile(p, pages, (p - 1) * kGemeindenJeSeite + 1,
                              qMin(p * kGemeindenJeSeite, ngemcount));
    }
    status.closestatus();
    return ok;
}

bool bozuschussabrechnung::fillkfafile(int npage, int npagecount, int nstartgem, int nendgem)
{
    const QString source =
        nativePath(validatePath(appContext().path(Folder::App)) + QStringLiteral("kfa.xlsx"));
    const QString file = kfafilename(npage, npagecount, er.einrnummer, appContext().now());
    const QString dest = kopievorlage(source, file, QStringLiteral("KFA-Tabelle '"));
    if (dest.isEmpty())
        return false;
    xcalcdocument doc;
    // A failed opening or a missing sheet skips the remaining activations. Checking all four names
    // before the first cell is written keeps a partly filled workbook from arising.
    bool sheets = doc.opendocument(dest, kSheetAllgemein);
    for (const QString &sheet : {kSheetPersonal, kSheetKinder, kSheetVersion})
        sheets = sheets && doc.activatesheet(sheet);
    if (!sheets) {
        QFile::remove(dest);
        return MsgErr(
            QStringLiteral("Die KFA-Tabelle '") + file +
            QStringLiteral("' enthält nicht die Blätter 'Allgemeines', 'Personal', 'Kinder Zuschuss' "
                           "und 'VelnarDIVA'."));
    }
    // Taken from the copy and not from `file`, since the copy may have been given a suffix such as
    // "_2" when the name was in use.
    const QString written = QFileInfo(dest).fileName();
    cexportfile += (cexportfile.isEmpty() ? QString() : QStringLiteral("\r")) + written;
    ++nexportfilecount;
    doc.activatesheet(kSheetAllgemein);
    statusControl().showstatus(QStringLiteral("Allgemeinde Angaben werden übertragen..."));
    fillkfaallgemein(doc);
    int j = 0;
    for (int index = nstartgem; index <= nendgem; ++index) {
        ++j;
        // If the index has no row, the six cells are emptied, so no text of the template is left
        // in that line.
        const int row = boAbrD->getgemrowbyidx(index);
        for (int c = 2; c <= 7; ++c)
            doc.setcell(22 + j, c,
                        row > 0 ? Value(boAbrD->agem[size_t(row)][size_t(c)].toString().trimmed())
                                : Value(QString()));
    }
    // After the loop j is the number of municipalities on this page, so this is the line right
    // below them: row 31 on a full page.
    if (npagecount > 1)
        doc.setcell(23 + j, 2, Value(QStringLiteral("andere Kommunen")));
    // This call switches to the staff sheet by itself, whereas fillkfakinder() relies on the
    // caller to activate its sheet.
    fillkfapersonal(doc);
    doc.activatesheet(kSheetKinder);
    fillkfakinder(doc, npagecount, nstartgem, nendgem);
    doc.activatesheet(kSheetVersion);
    doc.setcell(5, 2, Value(identity::version.toString()));
    doc.setcell(6, 2, Value(appContext().now()));
    doc.activatesheet(kSheetKinder);
    if (!doc.savedocument()) {
        // The copy holds none of the data: it is not handed on as the KFA table.
        QFile::remove(dest);
        // Takes back the entry made before filling: the last name is cut off, and a single name
        // leaves an empty text. Names of earlier pages stay.
        cexportfile = cexportfile.section(u'\r', 0, -2);
        --nexportfilecount;
        return MsgErr(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                      QStringLiteral("Die kfr-Datei wurde möglicherweise nicht vollständig gefüllt."));
    }
    xoffice::showcalcdocument(dest);
    return true;
}

void bozuschussabrechnung::fillkfaallgemein(xcalcdocument &doc)
{
    statusControl().showstatus(QStringLiteral("Allgemeine Angaben werden übertragen..."));
    // Pairs of row and text for column B; the facility's values go to column F of the same rows. A
    // row missing from a list is left as the template has it.
    const QList<std::pair<int, QString>> traeger{
        {3, er.trname},     {4, er.trstrasse}, {5, er.trplz},  {6, er.trort},    {7, er.trvertr},
        {8, er.transprech}, {9, er.trtelefon}, {10, er.trfax}, {11, er.tremail}, {14, er.bankname},
        {15, er.kontoinh},  {16, er.kontonr},  {17, er.blz}};
    for (const auto &[row, text] : traeger)
        doc.setcell(row, 2, Value(text));
    const QList<std::pair<int, Value>> einrichtung{{3, Value(er.name)},
                                                   {4, Value(er.strasse)},
                                                   {5, Value(er.plz)},
                                                   {6, Value(er.ort)},
                                                   {7, Value(er.leitung)},
                                                   {8, Value(er.einrnummer)},
                                                   {9, Value(er.basisw)},
                                                   {10, Value(er.behindfakt)},
                                                   {11, Value(er.stichtag)},
                                                   {12, Value(er.kigajahr)},
                                                   {13, Value(qint64(er.abrmonate))},
                                                   {14, Value(er.antragdatum)},
                                                   {16, Value(er.fixplaetze)}};
    for (const auto &[row, value] : einrichtung)
        doc.setcell(row, 6, value);
}

void bozuschussabrechnung::fillkfapersonal(xcalcdocument &doc)
{
    statusControl().showstatus(QStringLiteral("Personaldaten werden übertragen..."));
    doc.activatesheet(kSheetPersonal);
    const boanstellungsdaten &ad = *boAbrD->ad;
    // Skilled, supplementary and additional staff, each list growing downwards on its own.
    int next[3] = {4, 4, 4};
    // List 0, 1 or 2 starts at column 1, 5 or 9, with the name there and the hours beside it. When
    // names are switched off, only the name cell is skipped and the hours keep their place.
    const auto put = [&](int list, int i, double hours) {
        const int column = list * 4 + 1;
        if (lpersonalnamenausgeben)
            doc.setcell(next[list], column, Value(ad.apers[size_t(i)][26].toString().trimmed()));
        doc.setcell(next[list], column + 1, Value(hours));
        ++next[list];
    };
    for (int i = 1; i <= ad.nperscount && size_t(i) < ad.apers.size(); ++i) {
        const QString c = persklasse(i);
        if (c == u"F")
            put(0, i, persstunden(i));
        else if (c == u"E")
            put(1, i, persstunden(i));
        // Deliberately separate from the class above: skilled staff with additional hours appears
        // in the first and in the third list.
        if (perszusatz(i) > 0)
            put(2, i, perszusatz(i));
    }
}

void bozuschussabrechnung::fillkfakinder(xcalcdocument &doc, int npagecount, int nstartgem, int nendgem)
{
    // Has to run for each page before arestkb is read below, since the sums depend on the page's
    // range.
    if (npagecount > 1)
        calcrestgemeinden(nstartgem, nendgem);
    const int inside = nendgem - nstartgem + 1;
    for (int w = 1; w <= 5; ++w) {
        // Start of the block of a weighting category: column 3 for w = 1, 13 for w = 2, up to 43
        // for w = 5.
        const int c = 10 * (w - 1) + 3;
        for (int t = 1; t <= 9; ++t) {
            const int row = t + 4;
            // First column of the block: the children without funding, repeated in every workbook.
            // setcellnn() leaves the cell as it is when the count is 0.
            doc.setcellnn(row, c, Value(qint64(kbcount(w, t))));
            for (int j = 1; j <= inside; ++j)
                doc.setcellnn(row, c + j, Value(qint64(kbcount((nstartgem + j - 1) * 5 + w, t))));
            // With eight municipalities this is the tenth and last column of the block, for w = 1
            // column 12; one more would run into the next block.
            if (npagecount > 1)
                doc.setcellnn(row, c + inside + 1, Value(qint64(arestkb[size_t(w)][size_t(t)])));
        }
    }
}

} // namespace kita
