/*
 * Computes, per child and refund month, the parent fee to set against the flat subsidies and
 * writes the result into a copy of a spreadsheet template. doauswertung drives a run: it resets
 * the state, reads the facility, lets getebekinder scan the children's bookings and then calls the
 * export for the chosen mode. The scan calls back into addbeitragssatz for a child, which appends
 * finished rows to curEBE; the exports only format those rows. During the scan oKB holds the
 * current child's monthly data and oBV the voucher being evaluated, so the row-building methods
 * work only while both exist. A failed read sets m_readFailed, which stops further collecting and
 * keeps the workbook from being written.
 */
#include "funding/ebeauswertung.h"

#include "data/datareader.h"
#include "fees/bbeleg.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/kindbelegung.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"

#include <QFileInfo>

namespace kita {

namespace {

constexpr unsigned kHellgelb = 0xFFFFC6; // 255, 255, 198

QDate firstDay(int year, int month)
{
    return QDate(year, month, 1);
}

QDate lastDay(int year, int month)
{
    return DateLastDayOfMonth(QDate(year, month, 1));
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// held by the unique_ptr members; destroying those needs the complete types included above.
boEBEAuswertung::boEBEAuswertung() = default;
boEBEAuswertung::~boEBEAuswertung() = default;

void boEBEAuswertung::setbeitragsschema(qint64 bsnr)
{
    // Zero means no restriction, and negative numbers are clamped to it. The filter outlives the
    // run, while nbsnr is the working value that doauswertung sets again from the filter.
    nbsnr = nfilterbsnr = qMax<qint64>(0, bsnr);
}

void boEBEAuswertung::setgemeinde(qint64 gemnr)
{
    // As with the fee scheme, 0 stands for no filter; number and name are then blanked so that no
    // earlier municipality remains in the members.
    nfiltergemnr = qMax<qint64>(0, gemnr);
    if (nfiltergemnr > 0) {
        setgemeindedaten(nfiltergemnr);
    } else {
        ngemnr = 0;
        cgemkz.clear();
        cgemname.clear();
    }
}

// Loads code and name of a municipality into cgemkz and cgemname through the cache m_gemeinden.
// Returns true if at least one of the two is filled. ngemnr takes the number even when the lookup
// yields nothing, and once a read has failed the method returns false without trying again.
bool boEBEAuswertung::setgemeindedaten(qint64 nGemNr)
{
    ngemnr = nGemNr;
    cgemkz.clear();
    cgemname.clear();
    if (nGemNr <= 0 || m_readFailed)
        return false;
    if (!m_gemeinden.contains(nGemNr)) {
        QueryResult r;
        Gemeinde g;
        const ReadOutcome read = readDataRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                                              QStringLiteral("g.gemkz, g.bez"), QStringLiteral("g.gemnr = ?"),
                                              {Value(nGemNr)}, QString(), r);
        // A municipality that cannot be read is none the evaluation may leave blank.
        if (read == ReadOutcome::Failed) {
            m_readFailed = true;
            return false;
        }
        if (read == ReadOutcome::Rows) {
            g.kz = r.value(0, QStringLiteral("gemkz")).toString().trimmed();
            g.bez = r.value(0, QStringLiteral("bez")).toString().trimmed();
        }
        // A municipality without a row is cached too, as an empty entry, so it is queried once per
        // run. A failed read has returned before this and leaves no entry.
        m_gemeinden.insert(nGemNr, g);
    }
    const Gemeinde &g = m_gemeinden[nGemNr];
    cgemkz = g.kz;
    cgemname = g.bez;
    return !g.kz.isEmpty() || !g.bez.isEmpty();
}

// Tells whether the marks in cEbe name the month. For 2020 the letters A, M and J stand for months
// 4 to 6, so month 5 looks for marks[1], "M". For other years the month's digit is looked for:
// "135" covers months 1, 3 and 5. The limit of 9 keeps each month to a single digit, since a
// two-digit month could not be told apart from two marks.
bool boEBEAuswertung::iserstattungsmonat(const QString &cEbe, int nMonat) const
{
    if (njahr == 2020) {
        static const char marks[] = "AMJ";
        return nMonat >= 4 && nMonat <= 6 && cEbe.contains(QLatin1Char(marks[nMonat - 4]));
    }
    return nMonat >= 1 && nMonat <= 9 && cEbe.contains(QString::number(nMonat));
}

// Flat rate by area (1 to 3), where index bereich - 1 picks the entry: area 2 gives 50 for 2020
// and 35 for any other year. An area outside the range gives zero instead of reading past the
// table.
Money boEBEAuswertung::staatfoerd(int jahr, int bereich)
{
    static const qint64 y2020[] = {300, 50, 100}, y2021[] = {240, 35, 70};
    if (bereich < 1 || bereich > 3)
        return Money();
    return Money::fromWhole((jahr == 2020 ? y2020 : y2021)[bereich - 1]);
}

// Second flat rate, added to the one from staatfoerd. It is zero for 2020, so the export columns
// built from it then show no municipal share.
Money boEBEAuswertung::kommfoerd(int jahr, int bereich)
{
    static const qint64 y2021[] = {60, 15, 30};
    if (jahr == 2020 || bereich < 1 || bereich > 3)
        return Money();
    return Money::fromWhole(y2021[bereich - 1]);
}

QString boEBEAuswertung::bereichtext(int bereich)
{
    switch (bereich) {
    case 1:
        return QStringLiteral("Krippe");
    case 2:
        return QStringLiteral("Kindergarten");
    case 3:
        return QStringLiteral("Hort");
    default:
        return QString();
    }
}

void boEBEAuswertung::doauswertung(bool lactual)
{
    cmode = lactual ? QStringLiteral("IST") : QStringLiteral("SOLL");
    cexportfile.clear();
    // Must be cleared before setgemeindedaten is called below, because that method refuses to read
    // while the flag is set. The cache is emptied as well, so each run reads the municipalities
    // afresh.
    m_readFailed = false;
    initebecursor();
    m_gemeinden.clear();
    if (nfiltergemnr > 0)
        setgemeindedaten(nfiltergemnr);
    nbsnr = nfilterbsnr;
    readeinrichtung();
    if (!m_readFailed && getebekinder()) {
        if (lactual)
            exportisttoxls();
        else
            exporttoxls();
    }
    // The rows are dropped after the export; nbeitragssaetze and cexportfile remain for the caller
    // to inspect.
    curEBE.clear();
}

void boEBEAuswertung::initebecursor()
{
    curEBE.clear();
}

// Fills the heading data of the workbook. A missing row leaves both fields empty and the run goes
// on; only a failed read stops it. The outer trim removes the joining blank when one of the two
// names is empty.
void boEBEAuswertung::readeinrichtung()
{
    m_einrichtung.clear();
    m_einrnummer.clear();
    QueryResult man;
    const ReadOutcome read = readDataRows(
        QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.name, s.name2, s.einrnummer"),
        QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), man);
    // A workbook without its facility is no evaluation of it.
    if (read == ReadOutcome::Failed)
        m_readFailed = true;
    if (read == ReadOutcome::Rows) {
        m_einrichtung = (man.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
                         man.value(0, QStringLiteral("name2")).toString().trimmed())
                            .trimmed();
        m_einrnummer = man.value(0, QStringLiteral("einrnummer")).toString().trimmed();
    }
}

// Sets up the booking reader for the run's period and collects the rows child by child. Returns
// true only if no read failed and at least one row was added, so an empty result produces no
// workbook.
bool boEBEAuswertung::getebekinder()
{
    nbeitragssaetze = 0;
    // Besides rejecting an empty period, this keeps the months within 1 to 12, which the date
    // helpers and the 13-element month arrays rely on; element 0 stays unused.
    if (nmonatvon < 1 || nmonatbis > 12 || nmonatbis < nmonatvon)
        return false;
    const QDate ref = firstDay(njahr, nmonatvon);
    oKB = std::make_unique<boextkindbelegung>();
    oBV = std::make_unique<boBBeleg>();
    boextkindbelegung &kb = *oKB;
    kb.lincludezeiten = true;
    kb.lexcludekurzzeitbuchungen = false;
    kb.lexcludeferienbuchungen = false;
    QString mode = opt::ferienbeitragsabrechnungsmodus().trimmed();
    // Anything other than "K", in either case and with surrounding blanks, is treated as "B".
    mode = mode.toUpper() == u"K" ? QStringLiteral("K") : QStringLiteral("B");
    cfbabrechnungsmode = mode;
    int year = kb.okj.getbeginnjahrimkitajahr(ref);
    // In mode "K" the fee year runs from January: its September to December belong to the
    // year before.
    if (mode == u"K" && ref.month() > 8)
        --year;
    if (mode == u"B")
        kb.setbuchungsjahr(year, QStringLiteral("B"), mode, mode, 12);
    else
        kb.setbuchungsjahr(year, QString(), mode, mode, 0);
    // Anchor for kitamonat: the index of the first evaluated month in the reader's monthly arrays.
    // A value below 1 skips the scan.
    nmonatikj = kb.okj.getmonatimkitajahr(ref, true);
    QList<KbSatz> rows;
    if (nmonatikj > 0 && kb.readbuchungsdaten(0, rows) && !rows.isEmpty())
        kb.scanbuchungsdaten(rows, [this](const KbSatz &first) { addbeitragssatz(first.kindnr); });
    // Released once the scan is over. What the exports need has been copied into curEBE, and the
    // methods that dereference oKB or oBV must not be called after this.
    oBV.reset();
    oKB.reset();
    // A child whose fees could not be read would stand in the workbook without them.
    return !m_readFailed && nbeitragssaetze > 0;
}

void boEBEAuswertung::addbeitragssatz(qint64 nKindNr)
{
    // The reader told the failure; the children after it are not read.
    if (m_readFailed)
        return;
    if (cmode == u"IST")
        addistbeitragssatz(nKindNr);
    else
        addsollbeitragssatz(nKindNr);
}

int boEBEAuswertung::kitamonat(int m) const
{
    // The index advances with the calendar month and does not wrap. With nmonatvon = 1 and
    // nmonatikj = 5, month 3 gives 7 and month 12 gives 16; isgefoerdert rejects an index beyond
    // the array.
    return nmonatikj + (m - nmonatvon);
}

bool boEBEAuswertung::isgefoerdert(int k) const
{
    // The lower bound is tested before the cast, since a negative k would turn into a huge size_t.
    // A month outside afoerd counts as not funded.
    return k >= 1 && size_t(k) < oKB->afoerd.size() && oKB->afoerd[size_t(k)] == u"J";
}

bool boEBEAuswertung::getmonatszuordnung(int k, int &bereich, qint64 &gemnr, QString &gemname, QString &gemkz)
{
    const boextkindbelegung &kb = *oKB;
    const size_t i = size_t(k);
    // Area 3 takes precedence over the subsidy mark; otherwise a mark of 1 gives area 2 and
    // everything else, including a missing entry, gives area 1.
    if (i < kb.aber.size() && kb.aber[i] == 3)
        bereich = 3;
    else
        bereich = i < kb.aebzuschuss.size() && kb.aebzuschuss[i] == 1 ? 2 : 1;
    const qint64 own = kb.getmonatsgemeinde(k);
    if (nfiltergemnr > 0) {
        // A month without a municipality is dropped here too, as its number cannot equal the
        // filter. bereich has already been set by then, so callers must ignore the outputs when
        // false is returned.
        if (own != nfiltergemnr)
            return false;
        gemnr = nfiltergemnr;
        gemname = cgemname;
        gemkz = cgemkz;
        return true;
    }
    gemnr = own > 0 ? own : 0;
    gemname.clear();
    gemkz.clear();
    if (gemnr > 0) {
        // The filter municipality's data stay as they are; a lookup only caches.
        const qint64 keep = ngemnr;
        const QString keepKz = cgemkz, keepName = cgemname;
        // The result is not checked: an unknown municipality simply stays blank, and a failed read
        // has set m_readFailed, which suppresses the workbook.
        setgemeindedaten(gemnr);
        gemname = cgemname;
        gemkz = cgemkz;
        ngemnr = keep;
        cgemkz = keepKz;
        cgemname = keepName;
    }
    return true;
}

// Starts a row from the facility, the month's assignment and the child currently held by oKB.
// Texts are cut to fixed lengths, for example the municipality code to 7 characters. The booking
// category and the amounts stay zero until the caller fills them.
EbeSatz boEBEAuswertung::newsatz(int m, int bereich, qint64 gemnr, const QString &gemname,
                                 const QString &gemkz) const
{
    EbeSatz s;
    s.einrichtung = m_einrichtung.left(80);
    s.einrnummer = m_einrnummer.left(12);
    s.jahr = njahr;
    s.monat = m;
    s.gemnr = gemnr;
    s.gemname = gemname.left(50);
    s.gemkz = gemkz.left(7);
    s.kindnr = oKB->nkindnr;
    s.kindid = oKB->nkindid;
    s.kindname = (oKB->ckiname + u' ' + oKB->ckivorname).trimmed().left(50);
    s.bereich = bereich;
    return s;
}

// Has to run for each child, because the amounts are added up and a bereich left over from the
// previous child would create rows for this one.
void boEBEAuswertung::resetmonatsdaten()
{
    amondaten.fill(Monatsdaten{});
}

// Works out the fee the child's agreements would yield. Each agreement (btyp 'V') overlapping the
// period is recalculated for every funded refund month it covers, and the amounts are gathered per
// month in amondaten. A second loop turns the filled months into rows, so a month no agreement
// covers gets none.
void boEBEAuswertung::addsollbeitragssatz(qint64 nKindNr)
{
    resetmonatsdaten();
    const boextkindbelegung &kb = *oKB;
    const QDate periodBeg = firstDay(njahr, nmonatvon);
    const QDate periodEnd = lastDay(njahr, nmonatbis);
    const QDate N;
    QString where = QStringLiteral("b.kindnr = ? and b.btyp = 'V' and b.gueltigvon <= ? and "
                                   "(b.gueltigbis is null or b.gueltigbis = ? or b.gueltigbis >= ?)");
    // The values must follow the order of the question marks: the start is compared with the
    // period's end, the end with the null date N and then with the period's beginning. The
    // optional scheme condition is appended last in both the text and the list.
    Params params{Value(nKindNr), Value(periodEnd), Value(N), Value(periodBeg)};
    if (nbsnr > 0) {
        where += QStringLiteral(" and b.bsmanr = ?");
        params << Value(nbsnr);
    }
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"), where,
                     params, QStringLiteral("b.gueltigvon desc, b.bgnr"), r);
    if (read == ReadOutcome::Failed) {
        m_readFailed = true;
        return;
    }
    if (read == ReadOutcome::Rows) {
        for (int row = 0; row < r.size(); ++row) {
            boBBeleg &bv = *oBV;
            // oBV is reused for all vouchers, so its flags are set before each read. The
            // evaluation of charged fees sets lfilterabgerechnet to true instead.
            bv.lfilterabgerechnet = false;
            bv.lsumarten = false;
            if (!bv.read(r.value(row, QStringLiteral("bgnr")), true)) {
                // A voucher that cannot be read is not left out of the sums (the reader has told it).
                m_readFailed = readFailed(bv);
                if (m_readFailed)
                    return;
                // read also returns false without a read failure; then only this voucher is
                // skipped.
                continue;
            }
            const QDate von = bv.ds.value(QStringLiteral("gueltigvon")).toDate();
            const QDate bis = bv.ds.value(QStringLiteral("gueltigbis")).toDate();
            for (int m = nmonatvon; m <= nmonatbis; ++m) {
                const int k = kitamonat(m);
                // The month's last day decides whether an agreement counts. For April 2021 one
                // ending on the 30th still counts and one ending on the 29th does not, while one
                // beginning on the 29th counts.
                const QDate d = lastDay(njahr, m);
                if (!isgefoerdert(k) || !iserstattungsmonat(kb.cebe2020, m))
                    continue;
                // An agreement beginning on the month's last day does not count for it.
                if ((von.isValid() && von >= d) || (bis.isValid() && bis < d))
                    continue;
                // The voucher is recalculated for this month: reference date and booking category
                // are set first, then the positions are built, and only then is the sum limited to
                // the chosen position area. ngesbetrag is read after these steps.
                bv.setbezugsdatum(d);
                bv.setbuchungszeitkat(kb.getmonatszeitkat(k), kb.nfbzeitfaktor, kb.nfbmonate,
                                      kb.getbuchungsmonate(cfbabrechnungsmode), cfbabrechnungsmode);
                bv.setbelegpositionen();
                if (!cbbereich.isEmpty())
                    bv.calcsummen(QStringLiteral("C:") + cbbereich);
                int bereich = 0;
                qint64 gemnr = 0;
                QString gemname, gemkz;
                if (!getmonatszuordnung(k, bereich, gemnr, gemname, gemkz))
                    continue;
                Monatsdaten &md = amondaten[size_t(m)];
                // Several agreements in one month add up. The other fields may be overwritten,
                // since they depend only on the child and the month and are the same for each
                // agreement.
                md.betrag += bv.ngesbetrag;
                md.gemnr = gemnr;
                md.gemname = gemname;
                md.gemkz = gemkz;
                md.bereich = bereich;
            }
        }
    }
    for (int m = nmonatvon; m <= nmonatbis; ++m) {
        const Monatsdaten &md = amondaten[size_t(m)];
        // getmonatszuordnung yields 1 to 3, so 0 marks a month to which no agreement contributed.
        // The test uses the area and not the amount, which keeps months with a fee of zero.
        if (md.bereich <= 0)
            continue;
        EbeSatz s = newsatz(m, md.bereich, md.gemnr, md.gemname, md.gemkz);
        s.zeitkat = kb.getmonatszeitkat(kitamonat(m));
        s.beitrag = md.betrag;
        s.staatfoerd = staatfoerd(njahr, md.bereich);
        s.kommfoerd = kommfoerd(njahr, md.bereich);
        curEBE << s;
        ++nbeitragssaetze;
    }
}

// Collects the fees actually charged. Vouchers (btyp 'B') of the period are summed per month in
// abet, then a row is written for each funded refund month, even when no voucher was found and the
// amount is zero. The flat rates are left at zero because exportisttoxls does not use them.
void boEBEAuswertung::addistbeitragssatz(qint64 nKindNr)
{
    abet.fill(Money());
    const boextkindbelegung &kb = *oKB;
    QString where = QStringLiteral("b.kindnr = ? and b.btyp = 'B' and b.bjahr = ? and b.bmonat >= ? and "
                                   "b.bmonat <= ?");
    Params params{Value(nKindNr), Value(qint64(njahr)), Value(qint64(nmonatvon)), Value(qint64(nmonatbis))};
    if (nbsnr > 0) {
        where += QStringLiteral(" and b.bsmanr = ?");
        params << Value(nbsnr);
    }
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr, b.bmonat"),
                     where, params, QStringLiteral("b.bmonat, b.bgnr"), r);
    if (read == ReadOutcome::Failed) {
        m_readFailed = true;
        return;
    }
    if (read == ReadOutcome::Rows) {
        for (int row = 0; row < r.size(); ++row) {
            const int m = int(r.value(row, QStringLiteral("bmonat")).toInt());
            // The range check also protects the index into abet, as bmonat comes from the
            // database.
            if (m < 1 || m > 12 || !iserstattungsmonat(kb.cebe2020, m))
                continue;
            boBBeleg &bv = *oBV;
            bv.lfilterabgerechnet = true;
            bv.lsumarten = false;
            if (!bv.read(r.value(row, QStringLiteral("bgnr")), true)) {
                // A voucher that cannot be read is not left out of the sums (the reader has told it).
                m_readFailed = readFailed(bv);
                if (m_readFailed)
                    return;
                continue;
            }
            bv.calcsummen(cbbereich.isEmpty() ? QString() : QStringLiteral("C:") + cbbereich);
            // Vouchers with status "S" add nothing; for the others the four partial sums make up
            // the month's fee.
            if (bv.ds.value(QStringLiteral("bstatus")).toString().trimmed() != u"S")
                abet[size_t(m)] += bv.nsumbz + bv.nsumabz + bv.nsumwbz + bv.nsumja;
        }
    }
    for (int m = nmonatvon; m <= nmonatbis; ++m) {
        const int k = kitamonat(m);
        if (!isgefoerdert(k) || !iserstattungsmonat(kb.cebe2020, m))
            continue;
        int bereich = 0;
        qint64 gemnr = 0;
        QString gemname, gemkz;
        if (!getmonatszuordnung(k, bereich, gemnr, gemname, gemkz))
            continue;
        EbeSatz s = newsatz(m, bereich, gemnr, gemname, gemkz);
        s.beitrag = abet[size_t(m)];
        curEBE << s;
        ++nbeitragssaetze;
    }
}

QString boEBEAuswertung::provideauswertungsdatei(const QString &vorlage)
{
    const QString tmp = validatePath(appContext().path(Folder::Tmp));
    // A second run in the same minute gets a name of its own: the first workbook may
    // still be open in the spreadsheet program.
    const QString base = buildFileName(vorlage + QStringLiteral("_MANIDNR_DATETIME"));
    QString name = base;
    // Both extensions are checked because the name is chosen before the file is created. If the
    // base name is taken under either one, "_2" is tried, then "_3" and so on.
    for (int n = 2; QFileInfo::exists(nativePath(tmp + name + QStringLiteral(".xlsx"))) ||
                    QFileInfo::exists(nativePath(tmp + name + QStringLiteral(".xls")));
         ++n)
        name = base + u'_' + QString::number(n);
    const QString file = provideXLSFile(vorlage, tmp, name);
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Auswertungstabelle konnte nicht angelegt werden."));
        return QString();
    }
    return file;
}

// Copies the template, opens the copy and fills in the heading. A failure after copying deletes
// the copy again, so no unfilled file is left behind. On success the status display stays open
// until finishexport closes it, so every successful call must be followed by that one.
QString boEBEAuswertung::openauswertung(xcalcdocument &doc, const QString &vorlage)
{
    const QString file = provideauswertungsdatei(vorlage);
    if (file.isEmpty())
        return QString();
    if (!xoffice::opencalc()) {
        QFile::remove(file);
        return QString();
    }
    statusControl().openstatus(QStringLiteral("Auswertung wird übertragen..."));
    if (!doc.opendocument(file, QStringLiteral("Auswertung"))) {
        // A template without the sheet gives no workbook to hand on.
        statusControl().closestatus();
        QFile::remove(file);
        MsgInfo(QStringLiteral("Auswertungstabelle konnte nicht angelegt werden."));
        return QString();
    }
    doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + m_einrichtung));
    doc.setcell(1, 10, Value(m_einrnummer));
    doc.setcell(2, 10, Value(DateToC(appContext().today())));
    return file;
}

// Saves the workbook and closes the status display in either case. cexportfile is set only after a
// successful save; after a failed one the file stays on disk, as the message says it may be
// incomplete.
bool boEBEAuswertung::finishexport(xcalcdocument &doc, const QString &file)
{
    const bool saved = doc.savedocument();
    statusControl().closestatus();
    if (!saved) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Auswertungstabelle wurde möglicherweise nicht vollständig gefüllt."));
        return false;
    }
    cexportfile = file;
    xoffice::showcalcdocument(file);
    MsgInfo(QStringLiteral("Die Auswertungsdaten wurden in die Datei\n") + file +
            QStringLiteral("\nausgegeben."));
    return true;
}

bool boEBEAuswertung::exporttoxls()
{
    xcalcdocument doc;
    const QString file = openauswertung(doc, QStringLiteral("ebeauswertung"));
    if (file.isEmpty())
        return false;
    int row = 7;
    for (const EbeSatz &s : std::as_const(curEBE)) {
        const Money fee = s.beitrag;
        // What the first flat rate leaves uncovered; negative when it exceeds the fee. With rates
        // of 240 and 60, a fee of 320 gives 80 and a fee of 200 gives -40.
        const Money rest = fee - s.staatfoerd;
        // The second rate covers the rest up to its own limit: a rest of 80 with a rate of 60
        // gives 60, a rest of 40 gives 40, and a rest of zero or less gives nothing.
        const Money share = rest > Money() ? qMin(rest, s.kommfoerd) : Money();
        doc.setcell(row, 1, Value(s.gemname));
        doc.setcell(row, 2, Value(s.gemkz));
        doc.setcell(row, 3, Value(s.kindname));
        doc.setcell(row, 4, Value(QString::number(s.kindid)));
        doc.setcell(row, 5, Value(QString::number(s.jahr)));
        doc.setcell(row, 6, Value(QString::number(s.monat)));
        doc.setcell(row, 7, Value(bereichtext(s.bereich)));
        doc.setcellnn(row, 8, Value(fee));
        doc.setcellnn(row, 9, Value(s.staatfoerd));
        doc.setcellnn(row, 10, Value(-rest));
        doc.setcellnn(row, 11, Value(s.kommfoerd));
        doc.setcellnn(row, 12, Value(s.staatfoerd + s.kommfoerd - fee));
        doc.setcellnn(row, 13, Value(share));
        // Balance after both shares: a fee of 320 with rates of 240 and 60 leaves 60 - 80 = -20,
        // while a fee of 200 leaves 0 + 40 = 40. Column 12 sets both full rates against the fee
        // instead, which for 200 gives 100.
        doc.setcellnn(row, 14, Value(share - rest));
        ++row;
    }
    return finishexport(doc, file);
}

// Turns the monthly rows into one line per child with a column per month. This relies on the order
// in curEBE, where a child's rows stand together with ascending months.
bool boEBEAuswertung::exportisttoxls()
{
    xcalcdocument doc;
    const QString file = openauswertung(doc, QStringLiteral("ebeistauswertung"));
    if (file.isEmpty())
        return false;
    const bool y2020 = njahr == 2020;
    // Month range of the sheet: 2020 fills columns 6 to 8 with months 4 to 6, other years fill
    // columns 6 to 10 with months 1 to 5.
    const int first = y2020 ? 4 : 1, last = y2020 ? 6 : 5;
    const QString year = y2020 ? QStringLiteral(" 2020") : QStringLiteral(" 2021");
    for (int m = first; m <= last; ++m)
        doc.setcell(6, 6 + m - first, Value(cnmonat(m) + year));
    int row = 6;
    const EbeSatz *prev = nullptr;
    for (const EbeSatz &s : std::as_const(curEBE)) {
        // A change of municipality or area within the same child also starts a new line. A child
        // moving from area 1 to area 2 in March has January and February on one line and March
        // onwards on the next. Row 6 holds the month headings, so the first line is row 7.
        if (!prev || prev->kindnr != s.kindnr || prev->gemnr != s.gemnr || prev->bereich != s.bereich) {
            ++row;
            doc.setcell(row, 1, Value(s.gemname));
            doc.setcell(row, 2, Value(s.gemkz));
            doc.setcell(row, 3, Value(s.kindname));
            doc.setcell(row, 4, Value(QString::number(s.kindid)));
            doc.setcell(row, 5, Value(bereichtext(s.bereich)));
        }
        // Set before the month check, so a month without a column still takes part in the
        // grouping. The pointer stays valid because curEBE is not changed during the loop.
        prev = &s;
        if (s.monat < first || s.monat > last)
            continue;
        // March 2021 lands in column 6 + 3 - 1 = 8, May 2020 in 6 + 5 - 4 = 7. Only months with a
        // row are coloured, which sets a charged fee of zero apart from a month that was not
        // evaluated.
        const int column = 6 + s.monat - first;
        doc.setcell(row, column, Value(s.beitrag));
        doc.setcellbackcolor(row, column, kHellgelb);
    }
    return finishexport(doc, file);
}

} // namespace kita
