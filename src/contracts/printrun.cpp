/*
 * Drives a print run of contracts, fee notices and letters, from the copied job settings to the
 * counted result. runContractPrint opens the run, loads each child with setkind, prints it and
 * closes the run, also when opening failed. The pages of a child go through printrtfpage, which
 * picks the text, fills its tags and hands it to the report engine, but only while m_jobopen says
 * that a job is running. That job is either one for the whole run or one per child, as
 * lprintsinglejobs decides. Failed reads are kept apart from empty ones, so that missing data is
 * not printed as if there were none.
 */
#include "contracts/printrun.h"

#include "children/childbos.h"
#include "contracts/docmode.h"
#include "contracts/printsettings.h"
#include "contracts/shipped.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "data/datareader.h"
#include "data/pdef.h"
#include "io/logfile.h"
#include "reports/auswert.h"
#include "reports/mailer.h"
#include "reports/xllreport.h"
#include "reports/xrepgen.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// A blank document rather than an empty string, because printrtfpage prints nothing when both its
// text and its file are empty. It also serves to blank the RTF variables of the layout.
const QString kEmptyRtf = QStringLiteral("{\\rtf1\\ansi\\deff0\\par }");

// An object that is not registered gives an empty string, the same as an empty field.
QString objectText(const char *object, const char *field)
{
    DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(QString::fromLatin1(field)).toString() : QString();
}

// The contract layouts the program ships go into the program's layout folder when
// they are missing there, so that a customised layout is never replaced.
void installContractLayouts()
{
    const QString program = appContext().folder(u'a');
    // An empty folder would turn the target below into a "repll" folder inside the current
    // directory.
    if (program.isEmpty())
        return;
    // The letter layouts of the report layer ("Standard.lbl") serve the notices.
    installShippedLayouts();
    // Reading a shipped file registers the module's resources.
    shippedContractsFile(QStringLiteral("repll/standard-bv.lbl"));
    const QDir target(QDir(program).filePath(QStringLiteral("repll")));
    QDir().mkpath(target.path());
    QDirIterator it(QStringLiteral(":/contracts/repll"), QDir::Files);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString file = target.filePath(QFileInfo(source).fileName());
        if (QFileInfo::exists(file))
            continue;
        // Files copied out of the Qt resources are read-only, so the owner gets write permission
        // and can customise the layout afterwards.
        if (QFile::copy(source, file))
            QFile::setPermissions(file,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

// The records whose fields the contract's own code fills with RTF fragments (tables,
// check boxes, payment paragraphs, text blocks), every value inside them escaped when
// they were built; their fields go into a page as RTF, all others as plain text.
bool isFragmentRecord(const QString &object)
{
    // The names are kept in lower case because the lookup lowers the record name first: "[KB.x]"
    // and "[kb.x]" are treated alike.
    static const QStringList records = {QStringLiteral("bb"), QStringLiteral("kb"), QStringLiteral("tb"),
                                        QStringLiteral("vd"), QStringLiteral("es"), QStringLiteral("im")};
    return records.contains(object.toLower());
}

// Puts the RTF fragments of a page's "[record.field]" tags aside as markers that the
// template engine leaves alone; `fragments` keeps them by marker.
QString setFragmentsAside(const QString &text, QStringList &fragments)
{
    // A tag is a name, one dot and a field name without blanks, such as "[kb.name]". Anything else
    // in brackets is not matched and stays in the text for the template engine.
    static const QRegularExpression tag(
        QStringLiteral("\\[([A-Za-z][A-Za-z0-9]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    qsizetype pos = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isFragmentRecord(m.captured(1)))
            continue;
        DataObject *o = globals().object(m.captured(1).toLower());
        const QString value = o ? o->value(m.captured(2)).toString() : QString();
        // Only a value with a backslash counts as RTF. A plain one such as "12,50" keeps its tag
        // for the template engine. Since pos does not move here, the tag is copied along with the
        // next piece of text or with the rest at the end.
        if (!value.contains(u'\\'))
            continue;
        out += text.mid(pos, m.capturedStart() - pos);
        // The number is the fragment's index in the list, so the first value becomes
        // ZQRTFFRAGMENT0QZ. It has to be built before the value is appended, while size() is still
        // that index.
        out += QStringLiteral("ZQRTFFRAGMENT") + QString::number(fragments.size()) + QStringLiteral("QZ");
        fragments << value;
        pos = m.capturedEnd();
    }
    return out + text.mid(pos);
}

// The closing "QZ" keeps marker 1 from being found inside marker 12. A marker that occurs twice is
// replaced in both places, and one the template no longer contains changes nothing.
QString putFragmentsBack(QString text, const QStringList &fragments)
{
    for (qsizetype n = fragments.size() - 1; n >= 0; --n)
        text.replace(QStringLiteral("ZQRTFFRAGMENT") + QString::number(n) + QStringLiteral("QZ"),
                     fragments.at(n));
    return text;
}

} // namespace

// Finds a band's RTF text: the report layer's own band wins, and only an empty one falls back to
// the shipped file. "brt-BV-S-A2" is then read from "bands/BV-S-A2.rtf". An id without the "brt-"
// prefix has no fallback and gives an empty text.
QString contractBand(const QString &cBandId)
{
    const QString id = cBandId.trimmed();
    const QString own = xRepGen().getband(id);
    if (!own.isEmpty() || !id.startsWith(QStringLiteral("brt-")))
        return own;
    return shippedContractsFile(QStringLiteral("bands/") + id.mid(4) + QStringLiteral(".rtf"));
}

// Dereferences the engine without a check, so call it only while the engine is running; prepare
// and setpagecount, which may run without one, test goLL() first.
xllreport &bovertragsdruck::ll()
{
    return *goLL();
}

// Trimmed and in upper case, so that the callers can compare with "S" or "F" directly.
QString bovertragsdruck::region() const
{
    return boVBS->setup().region.trimmed().toUpper();
}

bool bovertragsdruck::isqarn() const
{
    return boVBS->setup().qarn;
}

// Creates the two data objects and links them by plain pointers to this run and to each other. It
// must come before setkind, prepare and openvertragsdruck, which use both without a check. boVBS
// must already be set, because isqarn and initvertragsformat read its setup.
void bovertragsdruck::initrun()
{
    boVD = std::make_unique<bovertragsdaten>();
    boVBuD = std::make_unique<bovertragsbuchungsdaten>();
    boVD->bovdr = this;
    boVBuD->bovdr = this;
    boVBuD->bovd = boVD.get();
    lprintbeitragsankuendigung = !isqarn();
    lcreatebeitragifnotfound = printFlag(printSettingDefs().beitragbeivertragsdruckanlegen);
    getpdfexportpath();
    initvertragsformat();
}

// Fills the table of standard texts by region: column 0 holds the band id, column 1 the template
// file that may replace it. Only rows 0 (contract), 2 (booking) and 3 (fee) are filled; the others
// stay empty after the reset.
void bovertragsdruck::initvertragsformat()
{
    for (auto &row : avertragsformat)
        row[0] = row[1] = QString();
    const QString r = region();
    struct Bands
    {
        const char *code, *vertrag, *buchung, *beitrag;
    };
    static const Bands table[] = {{"S", "brt-BV-S-BODY", "brt-BV-S-A1A", "brt-BV-S-A2"},
                                  {"T", "brt-BV-TOR-1", "brt-SBV-A1A", "brt-SBV-A2"},
                                  {"F", "brt-BV-FB-K", "brt-SBV-A1A", "brt-SBV-A2"},
                                  {"L", "brt-VERTRAG1", "brt-SBV-A1A", "brt-SBV-A2"}};
    // The choice for a region that is not in the table. A match replaces the whole set: "T" gives
    // brt-BV-TOR-1 with brt-SBV-A1A and brt-SBV-A2.
    Bands chosen{"", "brt-SBV-V1", "brt-SBV-A1A", "brt-SBV-A2H"};
    for (const Bands &b : table)
        if (r == QLatin1String(b.code))
            chosen = b;
    avertragsformat[0][0] = QString::fromLatin1(chosen.vertrag);
    avertragsformat[2][0] = QString::fromLatin1(chosen.buchung);
    avertragsformat[3][0] = QString::fromLatin1(chosen.beitrag);
    avertragsformat[0][1] = QStringLiteral("%v\\betreuungsvertrag.rtf");
    avertragsformat[2][1] = QStringLiteral("%v\\buchungsvereinbarung.rtf");
    avertragsformat[3][1] = QStringLiteral("%v\\elternbeitragsvereinbarung.rtf");
}

// Loads a child with its booking and fee agreement for a reference date, today if none is given.
// getvertragsdatum has to run first, since it may move dstichtag and the agreements are looked up
// with the moved date. False means a failed read or a child without an admission date.
bool bovertragsdruck::setkind(qint64 nKindNr, const QDate &dStichtag, const QString &cMode, qint64 nIdNr)
{
    nkindnr = nKindNr;
    dstichtag = dStichtag.isValid() ? dStichtag : appContext().today();
    boVD->lsilent = boVBuD->lsilent = lsilent;
    // A child or agreement not read was told by the reader: it is not a child without an
    // admission date, nor one without an agreement that would get a second one made.
    if (getvertragsdatum() == ReadOutcome::Failed)
        return false;
    ReadOutcome fee, booking;
    if (!cMode.trimmed().isEmpty() && nIdNr != 0) {
        // With "BE" in the mode nIdNr is the number of a booking, otherwise that of a fee
        // agreement. The chosen record is read first; the other one gets 0 as its number and just
        // the date.
        if (cMode.contains(QStringLiteral("BE"))) {
            booking = boVBuD->setbuchung(nIdNr, dstichtag);
            // A failed booking read is passed on as the fee's outcome, without a second read.
            fee = booking == ReadOutcome::Failed ? booking : boVBuD->setbeitrag(0, dstichtag);
        } else {
            fee = boVBuD->setbeitrag(nIdNr, dstichtag);
            booking = boVBuD->setbuchung(0, dstichtag);
        }
    } else {
        booking = boVBuD->setbuchung(0, dstichtag);
        fee = boVBuD->setbeitrag(0, dstichtag);
    }
    if (fee == ReadOutcome::Failed || booking == ReadOutcome::Failed)
        return false;
    // The order of the conditions matters: an agreement is created only when none was found, data
    // are expected and an admission date exists. Only after a successful creation is the fee read
    // again, to load the new agreement. If nothing was created, the child goes on without one.
    if (lcreatebeitragifnotfound && !boVBuD->lohnebeitragsdaten && boVBuD->nkindbetridnr == 0 &&
        daufnahmedatum.isValid() && boVBuD->createbeitragsvereinbarung(daufnahmedatum) > 0 &&
        boVBuD->setbeitrag(0, dstichtag) == ReadOutcome::Failed)
        return false;
    // Taken over only now, because creating and reloading an agreement above may have changed the
    // data behind them.
    dbescheiddatum = boVBuD->dbescheiddatum;
    nmandatsstatus = boVBuD->getmandatsstatus();
    if (!daufnahmedatum.isValid()) {
        if (!lsilent)
            MsgInfo(QStringLiteral("Kein Aufnahmedatum angegeben!"));
        return false;
    }
    return true;
}

// Loads the child already in nkindnr, which the caller has to set. A chosen "KB" agreement is used
// only if it is valid on the reference date; otherwise setkind gets no number and looks by date
// alone.
bool bovertragsdruck::setkindonstichtag(const QDate &dStichtag, const QString &cMode, qint64 nIdNr)
{
    if (cMode == u"KB" && nIdNr != 0) {
        QueryResult r;
        const ReadOutcome got = readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                                             QStringLiteral("b.gueltigvon, b.gueltigbis"),
                                             QStringLiteral("b.bgnr = ?"), {Value(nIdNr)}, QString(), r);
        // The chosen agreement not read is not one out of date: no other one is printed.
        if (got == ReadOutcome::Failed)
            return false;
        if (got == ReadOutcome::Rows) {
            const QDate von = r.value(0, QStringLiteral("gueltigvon")).toDate();
            const QDate bis = r.value(0, QStringLiteral("gueltigbis")).toDate();
            const QDate d = dStichtag.isValid() ? dStichtag : appContext().today();
            // Both ends count as valid days and a missing end means open-ended. An agreement from
            // 1 September to 31 August is taken on 31 August, but on the following 1 September the
            // lookup by date applies.
            if (von.isValid() && von <= d && (!bis.isValid() || bis >= d))
                return setkind(nkindnr, dStichtag, cMode, nIdNr);
        }
    }
    return setkind(nkindnr, dStichtag);
}

// Reads the child's dates and moves dstichtag into the time the child attends, so nkindnr and
// dstichtag must be set before.
ReadOutcome bovertragsdruck::getvertragsdatum()
{
    QueryResult r;
    const ReadOutcome got = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                         QStringLiteral("k.gebdatum, k.aufnvdat, k.aufndat, k.austrdat"),
                                         QStringLiteral("k.kindnr = ?"), {Value(nkindnr)}, QString(), r);
    dgebdatum = r.value(0, QStringLiteral("gebdatum")).toDate();
    daufnahmedatum = r.value(0, QStringLiteral("aufndat")).toDate();
    dvertragsdatum = r.value(0, QStringLiteral("aufnvdat")).toDate();
    const QDate austritt = r.value(0, QStringLiteral("austrdat")).toDate();
    // With admission on 1 September a reference date of 15 June becomes 1 September; with leaving
    // on 31 July a date of 10 August becomes 31 July. Without these dates the reference date stays
    // as it is.
    if (daufnahmedatum.isValid() && daufnahmedatum > dstichtag)
        dstichtag = daufnahmedatum;
    else if (austritt.isValid() && austritt < dstichtag)
        dstichtag = austritt;
    // Must be taken before the fallback to today below, which would make every child look as if
    // its contract had been printed.
    lvertragbereitsgedruckt = dvertragsdatum.isValid();
    if (!dvertragsdatum.isValid())
        dvertragsdatum = appContext().today();
    return got;
}

// Stores the contract date with the child. The run's own date and the printed flag change only
// after the write succeeded, so they do not run ahead of the database.
void bovertragsdruck::setvertragsdatum(const QDate &dVertragsDatum)
{
    // A preview only shows the documents: the child keeps its contract date.
    if (lpreview)
        return;
    bokind bo;
    if (!bo.read(Value(nkindnr)))
        return;
    bo.ds.set(QStringLiteral("aufnvdat"), Value(dVertragsDatum));
    // Only a child with status "+" gets the new substatus; for others just the date changes.
    if (bo.ds.value(QStringLiteral("status")).toString().trimmed() == u"+")
        bo.ds.set(QStringLiteral("substatus"), Value(QStringLiteral("V")));
    if (bo.write()) {
        dvertragsdatum = dVertragsDatum;
        lvertragbereitsgedruckt = true;
    }
}

// Loads what the pages of one child need and returns false when they must not be printed. The
// failed booking, fee and meal reads also set lreadfailed, which makes closeJob end a print job
// without output and runContractPrint stop after this child.
bool bovertragsdruck::prepare()
{
    boVD->lsilent = boVBuD->lsilent = lsilent;
    lreadfailed = false;
    if (!boVD->getvertragsdaten()) {
        lisbuchung = lisbeitrag = false;
        return false;
    }
    // The booking needs the child's birth date. The loaded "ki" record is preferred; the date read
    // by getvertragsdatum stands in when that record is not registered.
    const ReadOutcome booking = boVBuD->getbuchung(
        globals().object(QStringLiteral("ki"))
            ? globals().object(QStringLiteral("ki"))->value(QStringLiteral("gebdatum")).toDate()
            : dgebdatum);
    // A failed booking counts as a failed fee too, so the one check below covers both reads.
    const ReadOutcome fee = booking == ReadOutcome::Failed ? booking : boVBuD->getbeitrag();
    lisbuchung = booking == ReadOutcome::Rows;
    lisferienbuchung = boVBuD->lisferienbuchung;
    // Only Rows counts as present. An agreement that does not exist gives false without an error,
    // and printvertragqarn then leaves out the fee notice.
    lisbeitrag = fee == ReadOutcome::Rows;
    if (fee == ReadOutcome::Failed) {
        lisbuchung = lisbeitrag = false;
        lreadfailed = true;
        return false;
    }
    // A meal booking not read is not printed as none (the reader told it).
    if (istrue(opt::lessen.value()) && boVBuD->getessendaten(nkindnr, dstichtag) == ReadOutcome::Failed) {
        lisbuchung = lisbeitrag = false;
        lreadfailed = true;
        return false;
    }
    // The engine's variables take the values of this child, so they are defined again after each
    // load. Without an engine the data alone are prepared.
    if (goLL()) {
        boVD->definereportvars(ll());
        boVBuD->definereportvarsbuchung(ll());
    }
    return true;
}

void bovertragsdruck::finish()
{
    boVD->resetdaten();
}

// Tells whether anything at all is chosen for a contract run and counts the chosen modules in
// nbausteine. Row 34 is not counted, so it alone does not make a run.
bool bovertragsdruck::validprintoptions()
{
    nbausteine = 0;
    for (int row = 1; row <= bovertragsbausteine::nmaxrow; ++row)
        if (row != 34 && boVBS->isselected(row))
            ++nbausteine;
    return lprintvertrag || lprintbeitragsbescheid || nbausteine > 0;
}

// Each successful call needs one llend. A failed start is not counted and needs none.
bool bovertragsdruck::llstart(bool)
{
    // Counted, so that a step inside a running job (an export) cannot take the engine
    // from under it.
    if (m_llholds == 0 && !kita::llstart())
        return false;
    ++m_llholds;
    return true;
}

void bovertragsdruck::llend()
{
    // A call too many is ignored, so the count does not drop below zero.
    if (m_llholds == 0)
        return;
    // Two nested starts count to 2: the inner end only lowers the count to 1, the outer one
    // reaches 0 and ends the engine. A job still open has to be closed before that, since it runs
    // in the engine.
    if (--m_llholds == 0) {
        if (m_jobopen)
            closeJob();
        kita::llend();
    }
}

// Settles the print mode and opens the layout. The setting decides first, with "LL" for an unknown
// value.
bool bovertragsdruck::printopen(const QString &cFormat)
{
    cformat = cFormat;
    cprintmode = printText(printSettingDefs().vertragsdruck).toUpper();
    if (cprintmode != u"LL" && cprintmode != u"PDF" && cprintmode != u"DOC")
        cprintmode = QStringLiteral("LL");
    const QString lower = cFormat.trimmed().toLower();
    // The file type overrules the setting: with "PDF" set, a format ending in ".docx" still prints
    // in DOC mode. No engine layout is opened then.
    if (lower.endsWith(u".doc") || lower.endsWith(u".docx") || lower.endsWith(u".odt"))
        cprintmode = QStringLiteral("DOC");
    if (cprintmode == u"DOC") {
        cwordform = cFormat;
        return true;
    }
    // Comes before the open, so that a layout missing from the program folder is already there
    // when it is looked for.
    installContractLayouts();
    if (!ll().open(cFormat))
        return false;
    ll().definertfvar(QString());
    return true;
}

// Opens a run: engine, protocol, wording, layout, variables, mailer and finally the common job.
// The steps build on each other and any of them can fail, so the caller must call
// closevertragsdruck after false as well.
bool bovertragsdruck::openvertragsdruck(const QString &cFormat, bool lPrinterDialog, const QString &cType)
{
    apdffiles.clear();
    m_summary.clear();
    m_currentdir = QDir::currentPath();
    if (!llstart())
        return false;
    // Set as soon as the engine is running: from here on closevertragsdruck has an engine to
    // release, whatever fails below.
    m_runopen = true;
    oLog = std::make_unique<xlogfile>();
    oLog->openlog(QStringLiteral("Vertragsdruck"), true, QStringLiteral("Protokoll zum Vertragsdruck"));
    ctype = cType;
    if (cType == u"B") {
        if (lprintbeitragsankuendigung) {
            ctypeartikel = QStringLiteral("Eine");
            ctypebez = QStringLiteral("Vorabankündigung");
            ctypebezplural = QStringLiteral("Vorabankündigungen");
        } else {
            ctypeartikel = QStringLiteral("Ein");
            ctypebez = QStringLiteral("Bescheid");
            ctypebezplural = QStringLiteral("Bescheide");
        }
    } else if (cType == u"A") {
        ctypeartikel = QStringLiteral("Ein");
        ctypebez = ctypebezplural = QStringLiteral("Anschreiben");
    } else if (cType == u"K") {
        ctypeartikel = QStringLiteral("Eine");
        ctypebez = QStringLiteral("Kündigung");
        ctypebezplural = QStringLiteral("Kündigungen");
    } else if (lprintvertrag) {
        ctypeartikel = QStringLiteral("Ein");
        ctypebez = QStringLiteral("Vertrag");
        ctypebezplural = QStringLiteral("Verträge");
    } else {
        // Without the contract itself only annexes are printed, so the type changes from the one
        // passed in. The mailer below gets this changed type.
        ctype = QStringLiteral("X");
        ctypeartikel = QStringLiteral("Eine");
        ctypebez = QStringLiteral("Vertragsanlage");
        ctypebezplural = QStringLiteral("Vertragsanlagen");
    }
    nprintcount = npdfcount = nemailcount = ndoccount = 0;
    lcancel = false;
    if (!printopen(cFormat) || !boVD->initvertragsdaten())
        return false;
    xllreport &e = ll();
    e.createadrobject();
    boVD->definereportvars(e);
    boVBuD->definereportvarsbuchung(e);
    // DOC mode needs neither the page variables nor a print job; openprintjob and closeprintjob do
    // nothing in it either.
    if (cprintmode == u"DOC")
        return true;
    if (ctype == u"B") {
        DataObject *vd = globals().object(QStringLiteral("vd"));
        // These texts are filled once per run and kept in "vd" under their lower-case names. As
        // "vd" is a fragment record, a page with "[vd.rechtsbehelf1a]" takes the text in as RTF.
        for (const char *key : {"RECHTSBEHELF1A", "RECHTSBEHELF2A"}) {
            const QString text = e.getrtftemplate(GetPDef(QString::fromLatin1(key), QStringLiteral("txt")));
            if (vd)
                vd->setProperty(QString::fromLatin1(key).toLower(), Value(text));
        }
    }
    if (isstandardbriefformat()) {
        e.setbriefrtfbausteine();
    } else {
        // Any other layout has no letter parts, so its head and foot variables start as blank
        // documents.
        for (const char *var : {"RTF_Head", "RTF_Headinfo", "RTF_Foot", "RTF_FOOT2", "RTF_HEAD2"})
            e.definertfvar(kEmptyRtf, QString(), QString::fromLatin1(var));
    }
    for (const char *var : {"RTF_MIBLOCK1", "RTF_MIBLOCK2", "RTF_MIBLOCK3", "RTF_MIBLOCK4", "RTF_MIHINWEIS"})
        e.definertfvar(kEmptyRtf, QString(), QString::fromLatin1(var));
    e.lprinterdialog = lPrinterDialog;
    e.definertfvar(QString());
    // Start values: printrtfpage sets these variables again for each page. Until then they are
    // what the designer shows.
    e.definevar(QStringLiteral("formatid"), QString());
    e.definevar(QStringLiteral("pagename"), QString());
    e.definevar(QStringLiteral("hidelogo"), QString());
    e.definevar(QStringLiteral("pageid"), QStringLiteral("BV1"));
    e.definevar(QStringLiteral("pageshortname"), QStringLiteral("Seitenkuzname"));
    e.definevar(QStringLiteral("pageversion"), QStringLiteral("V 2019.1"));
    e.definevar(QStringLiteral("pagerelease"), QStringLiteral("31.12.2020,11.05.2021,Mustermann"));
    // Opened only after the variables above exist, so that the designer knows them. The flag is
    // cleared so that it opens once.
    if (lstartdesigner) {
        MsgInfo(e.getversion());
        e.startdesigner();
        lstartdesigner = false;
    }
    // Archive, mail and PDF files need one file per child, so single jobs are forced before
    // openprintjob(false) decides about the common job. One copy is enough, because further copies
    // would be added to the same file.
    if (laddtoarchive || lsendpermail || lcreatepdffiles) {
        lprintsinglejobs = true;
        if (!openmailer(ctype))
            return false;
        nexemplare = 1;
    }
    return openprintjob(false);
}

// Takes the run down in reverse: jobs first, then the data, the mailer and the engine, the
// protocol last. The data go after the jobs because closeJob still needs the child's name for the
// output file.
void bovertragsdruck::closevertragsdruck()
{
    if (!m_runopen) {
        // A run that never started its engine still closes its protocol.
        if (oLog)
            logend();
        return;
    }
    // Closes the common job only. The check after it catches the job of a single child that is
    // still open.
    closeprintjob(false);
    if (m_jobopen)
        closeJob();
    finish();
    closemailer();
    llend();
    m_runopen = false;
    logend();
    // File dialogs of the run may have moved the current folder.
    if (!m_currentdir.isEmpty())
        QDir::setCurrent(m_currentdir);
}

bool bovertragsdruck::ispdfjob() const
{
    return cprintmode == u"PDF" || laddtoarchive || lsendpermail || lcreatepdffiles;
}

// Called with false for the whole run and with true for each child; only the call that fits
// lprintsinglejobs starts a job. With common jobs the child's call does nothing and returns true,
// and its pages go into the job already open.
bool bovertragsdruck::openprintjob(bool lPrintSingleJob)
{
    if (lPrintSingleJob != lprintsinglejobs || cprintmode == u"DOC")
        return true;
    nprinted = 0;
    // Remembered because closeJob must end the job the way it was started, even if the flags
    // behind ispdfjob change meanwhile.
    m_pdfjob = ispdfjob();
    bool started = false;
    if (m_pdfjob) {
        // Has to run before the export starts, which needs cpdffilename. An empty name means that
        // no job is started.
        initpdffile();
        started = !cpdffilename.isEmpty() && ll().exportbeginn(QStringLiteral("PDF"), cpdffilename,
                                                               QFileInfo(cpdffilename).absolutePath());
    } else {
        started = ll().printbeginn(lpreview);
    }
    m_jobopen = started;
    return started;
}

void bovertragsdruck::closeprintjob(bool lPrintSingleJob)
{
    if (lPrintSingleJob != lprintsinglejobs || cprintmode == u"DOC")
        return;
    closeJob();
}

void bovertragsdruck::closeJob()
{
    if (!m_jobopen)
        return;
    // Cleared before the job is ended, so that a further call returns at once.
    m_jobopen = false;
    if (m_pdfjob) {
        endpdfjob();
        return;
    }
    // A document a read of which failed is not output without it.
    if (nprinted > 0 && !lreadfailed) {
        // Counts jobs, not pages or children: a common job for 20 children adds 1.
        ++nprintcount;
        QString name = objectText("ki", "fname").trimmed();
        // Blanks become underscores in the file name: "A B" gives "Betreuungsvertrag-A_B.PDF".
        name.replace(u' ', u'_');
        ll().printend(QDir(appContext().folder(u'd'))
                          .filePath(QStringLiteral("Betreuungsvertrag-") + name + QStringLiteral(".PDF")));
    } else {
        ll().printend(QString(), false, true);
    }
}

// Prints one text into the running job. The text comes from the template file if that exists and
// has content, otherwise from cRtfTemplate, which may be RTF or the id of a band. cpagename must
// be set before the call, since it goes into the page variables.
void bovertragsdruck::printrtfpage(const QString &cPageId, const QString &cRtfTemplate,
                                   const QString &cRtfFile, bool lNextPage, bool lHideLogo,
                                   const QString &cPageShortName, const QString &cPageVersion,
                                   const QString &cPageRelease, const QString &cFormatId)
{
    // Pages go only into a running job: a job that did not start prints nothing.
    if (!m_jobopen || cprintmode == u"DOC")
        return;
    QString file = cRtfFile.trimmed().isEmpty() ? QString() : transformPath(cRtfFile.trimmed());
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        // A missing file is reported only when there is no standard text to print in its place.
        if (cRtfTemplate.isEmpty())
            message(QStringLiteral("Formatvorlage '") + file + QStringLiteral("' ist nicht vorhanden!"));
        file.clear();
    }
    // Only the part before the first underscore is shown: "A2_1" becomes "A2".
    const QString code = cPageId.section(u'_', 0, 0);
    if (cRtfTemplate.isEmpty() && file.isEmpty())
        return;
    xllreport &e = ll();
    e.definevar(QStringLiteral("formatid"), cFormatId.trimmed());
    e.definevar(QStringLiteral("pageid"), code);
    e.definevar(QStringLiteral("pagename"), cpagename);
    e.definevar(QStringLiteral("pagefilename"), file.isEmpty() ? QString() : QFileInfo(file).fileName());
    e.definevar(QStringLiteral("hidelogo"), lHideLogo ? QStringLiteral("1") : QString());
    e.definevar(QStringLiteral("pageshortname"), cPageShortName.trimmed());
    e.definevar(QStringLiteral("pageversion"), cPageVersion.trimmed());
    e.definevar(QStringLiteral("pagerelease"), cPageRelease.trimmed());
    // Has to be set before the template is filled below, so that "[vd.anlage]" shows the name of
    // this page.
    if (DataObject *vd = globals().object(QStringLiteral("vd")))
        vd->setProperty(QStringLiteral("anlage"), Value(cpagename));
    if (lNextPage)
        e.nextletterpage();
    else
        e.resetletterpage();
    // An existing non-empty file goes before the text; a "brt-" text is its band.
    QString text = cRtfTemplate;
    // With lprintstdvorlagen the file is passed over and the standard text printed. A file that
    // cannot be opened or holds only blanks leaves the standard text in place too.
    if (!lprintstdvorlagen && !file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // Latin-1 turns each byte into the character of the same value, so bytes above 127 in
            // the RTF are kept.
            if (!bytes.trimmed().isEmpty())
                text = QString::fromLatin1(bytes);
        }
    }
    if (text.startsWith(QStringLiteral("brt-")))
        text = contractBand(text);
    QStringList fragments;
    // The fragments must be out of the text while getrtftemplate fills the remaining tags, and
    // back in before the page is printed. Otherwise their RTF commands would be treated as plain
    // text.
    const QString aside = setFragmentsAside(text, fragments);
    e.definertfvar(putFragmentsBack(e.getrtftemplate(aside), fragments));
    e.printpage();
    // closeJob outputs a print job only if this count is above zero.
    ++nprinted;
}

// Prints a page with a new page id only; the RTF text and the other variables keep the values of
// the page before. No check for DOC mode is needed, as no job is opened in it.
void bovertragsdruck::printpagevars(const QString &cPageId, bool lNextPage)
{
    if (!m_jobopen)
        return;
    xllreport &e = ll();
    e.definevar(QStringLiteral("pageid"), cPageId);
    if (lNextPage)
        e.nextletterpage();
    e.printpage();
}

void bovertragsdruck::setpagecount(int nPages)
{
    // A block without a page count is one page.
    if (goLL())
        ll().setletterpages(nPages > 0 ? nPages : 1);
}

// Keeps each document starting on the front of a sheet in duplex printing: after 3 pages a blank
// fourth one follows, after 4 pages nothing is added.
void bovertragsdruck::printemptypageifneeded()
{
    if (!lduplexmode || !m_jobopen || ll().nprintedpages % 2 == 0)
        return;
    const QString name = cpagename;
    printrtfpage(QStringLiteral("LS"), kEmptyRtf, QString(), false, true);
    cpagename = name;
}

void bovertragsdruck::message(const QString &text)
{
    if (lsilent) {
        // A silent run shows no dialog: the text goes into the protocol instead, or is dropped if
        // there is none. It is escaped so that characters such as "<" in a path are not taken as
        // markup.
        if (oLog)
            oLog->addline(text.toHtmlEscaped(), Value(qint64(3)));
        return;
    }
    MsgInfo(text);
}

// Word forms are left to printwordform, without prepare being called here. Otherwise region "S"
// has its own sequence and all other regions share one.
void bovertragsdruck::printvertrag(qint64 nKindNr)
{
    nkindnr = nKindNr;
    if (cprintmode == u"DOC") {
        printwordform(*this);
        return;
    }
    if (region() == u"S")
        printvertragqarn();
    else
        printvertragdioezesen();
}

void bovertragsdruck::printvertragqarn()
{
    // Leaves before the job is opened, so a child whose data are missing gets no empty job.
    if (!prepare())
        return;
    xllreport &e = ll();
    // Both variables can still hold the letter parts set at opening, and the head that of an
    // earlier child. The contract sets its own head again below, the foot stays blank.
    e.definertfvar(kEmptyRtf, QString(), QStringLiteral("RTF_Head"));
    e.definertfvar(kEmptyRtf, QString(), QStringLiteral("RTF_Foot"));
    openprintjob(true);
    for (int copy = 1; copy <= qMax(1, nexemplare); ++copy) {
        if (lprintvertrag) {
            e.definertfvar(e.getrtftemplate(QStringLiteral("brt-BV-S-HEAD")), QString(),
                           QStringLiteral("RTF_Head"));
            // A text module comes first; without one the band "brt-BV-S-BODY" is printed. Either
            // gives way in printrtfpage to a template file that exists and has content.
            QString body = getrtfbs(QStringLiteral("VERTRAGSTEXT"), QString());
            BandRecord foot;
            if (!body.isEmpty() && findBand(QStringLiteral("brt-BV-S-FOOT"), foot)) {
                const qsizetype last = body.lastIndexOf(u'}');
                // Cuts off the brace that closes the RTF document and puts the foot behind the
                // text, inside the same document. The foot band therefore has to bring the closing
                // brace itself.
                if (last > 0)
                    body = body.left(last) + foot.detail.trimmed();
            }
            if (body.isEmpty())
                body = QStringLiteral("brt-BV-S-BODY");
            QString file = getvorlagedateiname(nvertragsformat);
            // An extension for a child whose schulkind is "J" gets its own template, but only if
            // that file exists; otherwise the file of the chosen format stays.
            if (lverlaengerungsvertrag &&
                field(QStringLiteral("bb.schulkind")).toString().trimmed() == u"J" &&
                QFileInfo::exists(transformPath(QStringLiteral("%v\\verlaengerungsvertrag-hort.rtf"))))
                file = QStringLiteral("%v\\verlaengerungsvertrag-hort.rtf");
            cpagename = QStringLiteral("Vertrag");
            setpagecount(boVBS->getbspages(nvertragsformat));
            printrtfpage(boVBS->getbsseitenid(nvertragsformat), body, file);
            printemptypageifneeded();
        }
        // Needs both the booking and the fee agreement. If one is missing, the notice is left out
        // and the rest still printed.
        if (lprintbeitragsbescheid && lisbeitrag && lisbuchung) {
            // isqarn chooses between the notice and the advance announcement, each with its own
            // text, bands and template file.
            if (isqarn())
                printrtfpage(QStringLiteral("GB"),
                             getbriefformattext(e, QStringLiteral("BEITRAGSBESCHEID"),
                                                QStringLiteral("brt-BV-S-BB"), QStringLiteral("BB"),
                                                QStringLiteral("brt-BV-GB")),
                             getvorlagedateiname(QStringLiteral("%v\\beitragsbescheid.rtf")));
            else
                printrtfpage(QStringLiteral("GB"),
                             getbriefformattext(e, QStringLiteral("BEITRAGSVORANK"),
                                                QStringLiteral("brt-BV-VA-MAIN"), QStringLiteral("BA"),
                                                QStringLiteral("brt-BV-VA")),
                             getvorlagedateiname(QStringLiteral("%v\\beitragsankuendigung.rtf")));
            printemptypageifneeded();
        }
        // Inside the loop, so that each copy is a full set of contract, notice and annexes rather
        // than the annexes once at the end.
        printanlagen();
    }
    closeprintjob(true);
}

void bovertragsdruck::printvertragdioezesen()
{
    if (!prepare())
        return;
    openprintjob(true);
    for (int copy = 1; copy <= qMax(1, nexemplare); ++copy) {
        if (lprintvertrag) {
            // In region "F" the child decides, not the job: schulkind "J" gives format 6, anything
            // else format 1. It is set again for each child, so a mixed batch gets both.
            if (region() == u"F")
                nvertragsformat = field(QStringLiteral("bb.schulkind")).toString().trimmed() == u"J" ? 6 : 1;
            const int f = nvertragsformat;
            // Formats above 1 take their id, text and file from boVBS. Format 1 and below use row
            // 0 of the region's table from initvertragsformat, for "F" the band brt-BV-FB-K with
            // betreuungsvertrag.rtf.
            if (f > 1)
                printrtfpage(boVBS->getbsseitenid(f), boVBS->getbsname(f), getvorlagedateiname(f), false,
                             false, boVBS->getbsshortname(f), boVBS->getbsversion(f),
                             boVBS->getbsfreigabeinfo(f));
            else
                printrtfpage(QStringLiteral("V"), avertragsformat[0][0], avertragsformat[0][1], false, false,
                             boVBS->getbsshortname(1), boVBS->getbsversion(1), boVBS->getbsfreigabeinfo(1));
        }
        printanlagen();
    }
    closeprintjob(true);
}

// Gives the layout for a job that names none. Letters have their own settings; a contract leaves
// the switch and takes the general contract format.
QString contractPrintFormat(const bovertragsdruck &run, ContractPrintJob::Kind kind)
{
    switch (kind) {
    case ContractPrintJob::Kind::FeeNotice:
        return run.boVBS->getvertragsformat(QStringLiteral("Bescheid"));
    case ContractPrintJob::Kind::CoverLetter:
        return printText(printSettingDefs().formatanschreiben);
    case ContractPrintJob::Kind::Termination:
        return printText(printSettingDefs().formatkuendigung);
    case ContractPrintJob::Kind::Contract:
        break;
    }
    return run.boVBS->getvertragsformat();
}

// Runs a whole job and reports what came of it. The run must have boVBS set and initrun done
// before. The job's choices are copied before opening, because openvertragsdruck already depends
// on them.
ContractPrintResult runContractPrint(bovertragsdruck &run, const ContractPrintJob &job)
{
    ContractPrintResult result;
    run.lpreview = job.preview;
    // 1 to 10 copies are accepted: 3 stays 3, while 0 or 11 gives 1, as does a preview.
    run.nexemplare = job.preview || job.exemplare < 1 || job.exemplare > 10 ? 1 : job.exemplare;
    run.lprintsinglejobs = job.singlejobs;
    run.lcreatepdffiles = job.pdffiles;
    run.laddtoarchive = job.archive;
    run.lsendpermail = job.mail;
    run.lduplexmode = job.duplex;
    run.lprintstdvorlagen = job.stdvorlagen;
    run.lstartdesigner = job.designer;
    run.lsilent = job.silent;
    run.lbatchprint = job.children.size() > 1;
    run.lprintvertrag = job.printvertrag;
    run.lverlaengerungsvertrag = job.verlaengerungsvertrag;
    run.lprintbeitragsbescheid = job.beitragsbescheid;
    run.nvertragsformat = job.vertragsformat;
    run.nbescheidformat = job.bescheidformat;
    if (job.unterzdatum.isValid())
        run.dunterzdatum = job.unterzdatum;
    const QDate bescheid = job.bescheiddatum.isValid() ? job.bescheiddatum : appContext().today();
    const bool contract = job.kind == ContractPrintJob::Kind::Contract;
    // Indexed by the value of the kind, so the order must match the enum, and a new kind needs its
    // letter at the same place.
    static const char *const types[] = {"V", "B", "A", "K"};
    const QString type = QString::fromLatin1(types[int(job.kind)]);
    const QString format = job.format.isEmpty() ? contractPrintFormat(run, job.kind) : job.format;
    // Checked before anything is opened, so the early return leaves nothing to close. Notices and
    // letters do not depend on these choices.
    if (contract && !run.validprintoptions()) {
        if (!job.silent)
            MsgInfo(QStringLiteral("Bitte wählen Sie aus, welche Vertragsbestandteile Sie drucken wollen!"));
        return result;
    }
    result.opened = run.openvertragsdruck(format, job.printerdialog, type);
    if (result.opened) {
        const bool single = job.children.size() == 1;
        for (const ContractPrintJob::Child &c : job.children) {
            bool chosen = true;
            if (single) {
                // setkindonstichtag works on this number and takes none itself, so it has to be
                // set first.
                run.nkindnr = c.kindnr;
                // A child or agreement not read (the reader told it) is not printed without them.
                chosen = run.setkindonstichtag(job.stichtag, c.cmode, c.idnr) && run.daufnahmedatum.isValid();
            } else {
                // In a batch, contracts and notices use the agreement chosen for each child
                // without testing its validity on the date. Letters get only the date.
                chosen = contract || job.kind == ContractPrintJob::Kind::FeeNotice
                             ? run.setkind(c.kindnr, job.stichtag, c.cmode, c.idnr)
                             : run.setkind(c.kindnr, job.stichtag);
            }
            // Has to follow the loading, which sets the admission date from the child's record and
            // would overwrite this one.
            if (job.vertragab.isValid())
                run.daufnahmedatum = job.vertragab;
            if (!chosen || !run.daufnahmedatum.isValid()) {
                // Listed by name, or by number if there is no name; the run goes on with the next
                // child.
                result.skipped << (c.fname.isEmpty() ? QString::number(c.kindnr) : c.fname);
                continue;
            }
            switch (job.kind) {
            case ContractPrintJob::Kind::Contract: {
                const QDate date = job.vertragsdatum.isValid() ? job.vertragsdatum : appContext().today();
                // Today is written even if it equals the run's date, because getvertragsdatum also
                // puts today there for a child without a stored date. An equal date on another day
                // is already stored and needs no write.
                if (job.setvertragsdatum && (date != run.dvertragsdatum || date == appContext().today()))
                    run.setvertragsdatum(date);
                run.printvertrag(run.nkindnr);
                break;
            }
            case ContractPrintJob::Kind::FeeNotice:
                // A notice whose months could not be read (the reader told it) ends the run:
                // no further notice goes out as if nothing had happened.
                result.failed = !run.printbeitragsbescheid(run.nkindnr, bescheid);
                break;
            case ContractPrintJob::Kind::CoverLetter:
                run.printanschreiben(run.nkindnr);
                break;
            case ContractPrintJob::Kind::Termination:
                run.dkuendigungzum = job.vertragsende.value(c.kindnr);
                run.printkuendigung(run.nkindnr);
                break;
            }
            // A child whose documents could not be read (the reader told it) ends the run.
            result.failed = result.failed || run.lreadfailed;
            // The children after this one are neither printed nor listed as skipped.
            if (run.lcancel || result.failed)
                break;
        }
    }
    // Read before the close, which ends the protocol.
    result.protocol = run.oLog ? run.oLog->getlogfilename() : QString();
    // The common job of the run ends with it: what it output counts after the close.
    run.closevertragsdruck();
    result.files = run.apdffiles;
    result.printed = run.nprintcount;
    result.pdfs = run.npdfcount;
    result.mails = run.nemailcount;
    result.cancelled = run.lcancel;
    result.summary = run.summary();
    return result;
}

} // namespace kita
