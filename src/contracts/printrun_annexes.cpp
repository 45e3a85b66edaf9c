/*
 * Prints the annexes of a contract by walking the rows of the block table boVBS in a fixed order.
 * printanlagen drives the walk, and printbasisanlage picks the printing method of a row from its
 * ident or page code; a row without a method of its own goes to printanlage. The methods share the
 * run's state: cpagename and the page count describe the next page, and lisbuchung, lisbeitrag and
 * lisferienbuchung tell which records the child has. A missing booking or fee agreement becomes a
 * log line and the walk goes on, while a failed read of a payer sets lreadfailed.
 */
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "io/logfile.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"

namespace kita {

namespace {

// An object that is not there gives an empty text, so callers can compare the result without a
// null check.
QString objectText(const char *object, const char *field)
{
    DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(QString::fromLatin1(field)).toString().trimmed() : QString();
}

} // namespace

// Writes one log paragraph on a missing record and the document that is left out because of it.
// The text in what follows the date directly and so brings its own leading blank. The child's name
// is data and gets escaped; what and document go in as they are and have to be valid HTML.
void bovertragsdruck::missingline(const QString &what, const QString &document)
{
    if (!oLog)
        return;
    oLog->add(QStringLiteral("<p>Für das Kind ") + objectText("ki", "fname").toHtmlEscaped() +
              QStringLiteral(" ist zum Stichtag ") + fd4(dstichtag) + what + QStringLiteral("<br/>") +
              document + QStringLiteral("</p>"));
}

void bovertragsdruck::printanlagen()
{
    bovertragsbausteine &t = *boVBS;
    // No check is needed here, because each branch of printbasisanlage tests the selection itself.
    for (int row = 11; row <= 28; ++row)
        printbasisanlage(row);
    // FBUV normally follows the BUV row and is printed from printbasisanlage. Without a BUV row in
    // the table that place does not exist, so it is printed here; the isdefined test keeps both
    // places from printing it.
    const int fbuv = t.getidxofident(QStringLiteral("FBUV"));
    if (!t.isdefined(QStringLiteral("BUV")) && fbuv > 0 && t.isselected(fbuv) && lisferienbuchung)
        printanlage(fbuv);
    // The same arrangement for SEPA, whose normal place is behind EBV.
    const int sepa = t.getidxofident(QStringLiteral("SEPA"));
    if (!t.isdefined(QStringLiteral("EBV")) && sepa > 0 && t.isselected(sepa))
        printanlagesepa(sepa);
    const int meg = t.getidxofident(QStringLiteral("MEG"));
    if (meg > 0 && t.isselected(meg)) {
        // The child has to be under 3 on both dates: admitted at 2 but 3 by now, it gets no MEG
        // page.
        if (getAlter(dgebdatum, daufnahmedatum) < 3 && getAlter(dgebdatum, appContext().today()) < 3)
            printanlage(meg);
    } else {
        printanlagemasern(30);
    }
    printanlage(35);
    // The extended rows come last; without lextendedanlagen the range is skipped even where rows
    // in it are selected.
    if (t.lextendedanlagen)
        for (int row = bovertragsbausteine::nextvon; row <= bovertragsbausteine::nextbis; ++row)
            printbasisanlage(row);
}

// Sends one row to its printing method. The ident is compared before the page code, so a PEA row
// goes to printanlagepea whatever its code says. Both are trimmed and upper-cased first, so blanks
// and case in the table make no difference.
void bovertragsdruck::printbasisanlage(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    const QString ident = t.getbsident(nIdx).trimmed().toUpper();
    const QString code = t.getbsseitenid(nIdx).trimmed().toUpper();
    if (ident == u"BUV") {
        printanlagebuv(nIdx);
        const int fbuv = t.getidxofident(QStringLiteral("FBUV"));
        if (fbuv > 0 && t.isselected(fbuv) && lisferienbuchung)
            printanlage(fbuv);
    } else if (ident == u"EBV") {
        printanlageebv(nIdx);
        const int sepa = t.getidxofident(QStringLiteral("SEPA"));
        if (sepa > 0 && t.isselected(sepa))
            printanlagesepa(sepa);
    } else if (ident == u"VSEPA") {
        printanlagesepa(nIdx);
    } else if (ident == u"PEA") {
        printanlagepea(nIdx);
    } else if (ident == u"IFS") {
        printanlageinfektionsschutz(nIdx);
    } else if (code.startsWith(u"II")) {
        // Such a row is a heading for rows 31 and 32. Selection, label and format id come from
        // nIdx, whereas page code, template, short name and version come from 31 and 32, whose own
        // selection is not asked.
        if (!t.isselected(nIdx) || !t.isprintable(nIdx))
            return;
        setpagecount(2);
        cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
        for (int row : {31, 32})
            printrtfpage(t.getbsseitenid(row), t.getbsname(row), getvorlagedateiname(row), row == 32,
                         t.hidelogo(row), t.getbsshortname(row), t.getbsversion(row),
                         t.getbsfreigabeinfo(row), t.getbsformatid(nIdx));
    } else if (code == u"IM") {
        printanlagemasern(nIdx);
    } else {
        printanlage(nIdx);
    }
}

void bovertragsdruck::printanlage(int nIdx)
{
    // Row numbers outside the two ranges are ignored, so an index of 0 or below does not reach the
    // table.
    if (!((nIdx >= 1 && nIdx <= bovertragsbausteine::nmaxvb) ||
          (nIdx >= bovertragsbausteine::nextvon && nIdx <= bovertragsbausteine::nextbis)))
        return;
    bovertragsbausteine &t = *boVBS;
    if (t.isselected(nIdx) && t.isprintable(nIdx)) {
        cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
        setpagecount(t.getbspages(nIdx));
        printrtfpage(t.getbsseitenid(nIdx), t.getbsname(nIdx), getvorlagedateiname(nIdx), false,
                     t.hidelogo(nIdx), t.getbsshortname(nIdx), t.getbsversion(nIdx),
                     t.getbsfreigabeinfo(nIdx), t.getbsformatid(nIdx));
    }
    printemptypageifneeded();
}

void bovertragsdruck::printanlagebuv(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    if (!t.isselected(nIdx))
        return;
    // A selected annex without a booking is reported in the log, so that a gap in the printed
    // contract can be explained.
    if (!lisbuchung) {
        missingline(QStringLiteral(" keine Betreuungsbuchung vorhanden!"),
                    QStringLiteral("Die Buchungsvereinbarung konnte nicht gedruckt werden."));
        return;
    }
    cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
    setpagecount(t.getbspages(nIdx));
    // The page name comes from the run's format table avertragsformat, not from the row's own name
    // as in printanlage.
    printrtfpage(t.getbsseitenid(nIdx), avertragsformat[2][0], getvorlagedateiname(nIdx), false, false,
                 t.getbsshortname(nIdx), t.getbsversion(nIdx), t.getbsfreigabeinfo(nIdx),
                 t.getbsformatid(nIdx));
    printemptypageifneeded();
}

void bovertragsdruck::printanlageebv(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    if (!t.isselected(nIdx))
        return;
    // Both records are required. With both missing the log gets two lines, one for each cause,
    // ending in the same sentence.
    if (!lisbeitrag || !lisbuchung) {
        const QString document =
            QStringLiteral("Die Elternbeitragsvereinbarung konnte nicht gedruckt werden.");
        if (!lisbuchung)
            missingline(QStringLiteral(" keine Betreuungsbuchung vorhanden!"), document);
        if (!lisbeitrag)
            missingline(QStringLiteral(" keine Elternbeitragsvereinbarung vorhanden!"), document);
        return;
    }
    // Each call moves boVBuD on to the next agreement, so a child with two agreements gets two
    // pages.
    while (boVBuD->getnextbeitragsvereinbarung()) {
        cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
        setpagecount(t.getbspages(nIdx));
        // Region H has two forms of the page. The choice stays in avertragsformat after the page,
        // so it is made again for each agreement; otherwise one child's form would carry over to
        // the next.
        if (region() == u"H")
            avertragsformat[3][0] = objectText("ki", "mff").toUpper() == u"J"
                                        ? QStringLiteral("brt-SBV-A2HFF")
                                        : QStringLiteral("brt-SBV-A2H");
        printrtfpage(t.getbsseitenid(nIdx), avertragsformat[3][0], getvorlagedateiname(nIdx), false, false,
                     t.getbsshortname(nIdx), t.getbsversion(nIdx), t.getbsfreigabeinfo(nIdx),
                     t.getbsformatid(nIdx));
        printemptypageifneeded();
    }
}

void bovertragsdruck::printanlagesepa(int nIdx)
{
    if (!boVBS->isselected(nIdx))
        return;
    if (!lisbeitrag || !lisbuchung) {
        missingline(QStringLiteral(" keine Betreuungsbuchung vorhanden!"),
                    QStringLiteral("Das SEPA-Lastschriftmandat konnte nicht gedruckt werden."));
        return;
    }
    bool handled = false;
    // Loading and printing alternate, because the page shows the payer boVBuD read last. Each
    // party that passes islszahler can get a mandate page of its own.
    for (const char *party : {"B", "A", "W"}) {
        const QString p = QString::fromLatin1(party);
        if (!boVBuD->islszahler(p, true))
            continue;
        boVBuD->getbeitragbetraege(p);
        // A payer not read gets no mandate page with empty fields, and the document whose
        // page it was is not output (the reader told it).
        if (!boVBuD->getbeitragzahlerdaten(p) || !boVBuD->getbeitragtabelle()) {
            lreadfailed = true;
            return;
        }
        handled = true;
        // A preview shows the mandate page without activating or creating a mandate.
        const bool made = !lpreview && boVBuD->isnewmandat();
        // Outside a preview the page needs a mandate, either one just made or one in sm with a
        // number above 0. A missing sm counts as no mandate.
        DataObject *sm = globals().object(QStringLiteral("sm"));
        if (made || (sm && sm->value(QStringLiteral("smnr")).toInt() > 0) || lpreview)
            printanlage(nIdx);
    }
    // The loop leaves boVBuD on the last party it read, for example W. Payer B is loaded again for
    // the pages that follow; if that fails they would carry the wrong payer, so it counts as a
    // failed read. With no party handled nothing was moved and the reads are saved.
    if (handled) {
        boVBuD->getbeitragbetraege(QString());
        if (!boVBuD->getbeitragzahlerdaten(QStringLiteral("B")) || !boVBuD->getbeitragtabelle())
            lreadfailed = true;
    }
}

void bovertragsdruck::printanlagepea(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    if (!t.isselected(nIdx) || !t.isprintable(nIdx))
        return;
    cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
    const QString code = t.getbsseitenid(nIdx).trimmed();
    bool number = false;
    // A positive number becomes the suffix of the bands: code 2 prints DKI2 and DEB2. A code
    // starting with AP has no suffix but a third page, DAP. Other codes print plain DKI and DEB.
    const int n = code.toInt(&number);
    const QString variant = number && n > 0 ? code : QString();
    const bool third = variant.isEmpty() && code.toUpper().startsWith(u"AP");
    if (!m_jobopen)
        return;
    xllreport &e = ll();
    // These pages do not go through printrtfpage, so their variables are set by hand and have to
    // be in place before printpagevars runs.
    e.definevar(QStringLiteral("formatid"), t.getbsformatid(nIdx).trimmed());
    e.definevar(QStringLiteral("pagename"), cpagename);
    e.definevar(QStringLiteral("pageshortname"), t.getbsshortname(nIdx).trimmed());
    e.definevar(QStringLiteral("pageversion"), t.getbsversion(nIdx).trimmed());
    e.definevar(QStringLiteral("pagerelease"), t.getbsfreigabeinfo(nIdx).trimmed());
    e.resetletterpage(third ? 3 : 2);
    e.definertfvar(QString());
    printpagevars(QStringLiteral("DKI") + variant, false);
    printpagevars(QStringLiteral("DEB") + variant, true);
    if (third)
        printpagevars(QStringLiteral("DAP") + variant, true);
    // Without this count endpdfjob would remove a PDF that holds nothing but this annex.
    ++nprinted;
    printemptypageifneeded();
}

void bovertragsdruck::printanlageinfektionsschutz(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    if (!t.isselected(nIdx) || !t.isprintable(nIdx))
        return;
    cpagename = QStringLiteral("Anlage ") + t.getbslabel(nIdx);
    setpagecount(2);
    // Code, name and template come from rows 42 and 43; label, short name, version, release and
    // format id stay those of nIdx, so both pages appear as one annex.
    printrtfpage(t.getbsseitenid(42), t.getbsname(42), getvorlagedateiname(42), false, false,
                 t.getbsshortname(nIdx), t.getbsversion(nIdx), t.getbsfreigabeinfo(nIdx),
                 t.getbsformatid(nIdx));
    printrtfpage(t.getbsseitenid(43), t.getbsname(43), getvorlagedateiname(43), true, true,
                 t.getbsshortname(nIdx), t.getbsversion(nIdx), t.getbsfreigabeinfo(nIdx),
                 t.getbsformatid(nIdx));
}

void bovertragsdruck::printanlagemasern(int nIdx)
{
    bovertragsbausteine &t = *boVBS;
    if (!t.isselected(nIdx) || !t.isprintable(nIdx) || !m_jobopen)
        return;
    xllreport &e = ll();
    setpagecount(2);
    static const char *const blocks[][2] = {{"RTF_MIBLOCK1", "brt-MI-BLOCK1"},
                                            {"RTF_MIBLOCK2", "brt-MI-BLOCK2"},
                                            {"RTF_MIBLOCK3", "brt-MI-BLOCK3"},
                                            {"RTF_MIBLOCK4", "brt-MI-BLOCK4"},
                                            {"RTF_MIHINWEIS", "brt-MI-HINWEIS"}};
    // The text blocks have to be in their variables before rows 40 and 41 are printed, as the
    // pages are filled with what the variables hold at that moment.
    for (const auto &b : blocks)
        e.definertfvar(e.getrtftemplate(QString::fromLatin1(b[1])), QString(), QString::fromLatin1(b[0]));
    for (int row : {40, 41})
        printrtfpage(t.getbsseitenid(row), t.getbsname(row), getvorlagedateiname(row), false, true);
}

} // namespace kita
