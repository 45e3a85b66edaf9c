/*
 * Finds the text of a letter format by trying several stores in a fixed order and taking the first
 * that holds real text. The step that succeeds raises its flag, and saveFormat, showFormatMenu and
 * the menu actions later use these flags to decide where an edited text goes. So a lookup has to
 * run before editing or saving, and setMode before readFormat, because group and extension are
 * part of the keys and file names; readAuswertFormat sets the mode itself. The free functions wrap
 * one lookup and one action on a controller of their own. At the end, the texts of a letter are
 * kept per client as one string joined by a separator.
 */
#include "reports/letterformat.h"

#include "data/hooks.h"
#include "data/mandef.h"
#include "data/sysbo.h"
#include "reports/auswert.h"
#include "reports/systemrows.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// A text counts when it holds more than blanks, tabs and line breaks.
bool hasText(const QString &text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return true;
    return false;
}

QString readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty text, which take() refuses, so the lookup goes on to the
    // next store.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    // RTF is ASCII with escapes; other formats (HTML, settings) are stored as UTF-8.
    const QString utf8 = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character. Its presence makes the
    // whole file be read again as Latin-1, where a single byte E4 becomes "ä".
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

// Writes UTF-8 even when readFile had to fall back to Latin-1. The old content is gone once the
// file is open. An empty text counts as written, as 0 bytes is no error.
bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// The region is read from the current user's row; it selects the folder of standard templates and
// the regional variant of a band.
QString userRegion()
{
    return systemRows(QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"),
                      {Value(dataHooks().userNumber)})
        .value(0, QStringLiteral("dioezese"))
        .toString()
        .trimmed();
}

QString templatesFolder()
{
    return appContext().folder(u'v');
}

} // namespace

xLetterFormatController::xLetterFormatController()
{
    m_region = userRegion();
    const QString sys = appContext().folder(u's');
    const QString folder =
        sys.isEmpty() ? QString() : QDir(sys).filePath(QStringLiteral("Vorlagen") + m_region);
    // Stays empty when the region's folder does not exist. getSysFormatFile then returns no path,
    // which turns off both reading and saving of standard templates for this controller.
    csysvorlagenpath =
        !folder.isEmpty() && QFileInfo(folder).isDir() ? folder + QDir::separator() : QString();
}

// Any mode other than "asw", "htm" and "cfg" means plain rtf. "cfg" also overrides the group
// passed in. The text and flags of an earlier lookup are kept.
void xLetterFormatController::setMode(const QString &cMode, const QString &cGroup)
{
    cformatgroup = cGroup.trimmed().isEmpty() ? QStringLiteral("BBS") : cGroup.trimmed();
    cformatkeyprefix.clear();
    lincludereportformat = false;
    const QString mode = cMode.trimmed().toLower();
    cformatext = QStringLiteral("rtf");
    if (mode == u"asw") {
        lincludereportformat = true;
    } else if (mode == u"htm") {
        cformatext = QStringLiteral("htm");
    } else if (mode == u"cfg") {
        cformatext = QStringLiteral("cfg");
        cformatgroup = QStringLiteral("CFG");
        cformatkeyprefix = QStringLiteral("cfg-");
    }
}

// Each step only raises its own flag, so without this reset a flag from an earlier lookup could
// send a save to the wrong store. The keys (cformatkey, cmanformatkey, cbandid) are not touched.
void xLetterFormatController::clearLookup()
{
    lmandantformat = lvorlageformat = lreportformat = lsysvorlageformat = lbandsformat = false;
    cformattext.clear();
    cformatinfo.clear();
    cformatfile.clear();
    csysformatfile.clear();
    caswnr.clear();
    caswid.clear();
}

// Decides whether a store counts: a blank text is refused, and cformattext keeps its value, so the
// next store gets its turn. Texts from database columns are trimmed; files and client formats are
// taken as they are.
bool xLetterFormatController::take(const QString &text, bool trim)
{
    if (!hasText(text))
        return false;
    cformattext = trim ? text.trimmed() : text;
    return true;
}

// The client's own format, first in both full lookups. An empty key is turned down before anything
// is read.
bool xLetterFormatController::getFormatOfMandant(const QString &key)
{
    if (key.trimmed().isEmpty() || !take(GetManDef(getManKey(key), cformatgroup, true), false))
        return false;
    lmandantformat = true;
    cformatinfo = QStringLiteral("Das Format ist für diesen Mandant angepasst (ID: ") + getManKey(key) + u')';
    return true;
}

QString xLetterFormatController::getFormatFileName(const QString &key) const
{
    // For key "abc", group BBS and extension rtf give "BBS-abc.rtf", while group CFG with
    // extension cfg gives "abc.cfg".
    const bool plain = cformatgroup == u"CFG" || cformatgroup == u"VBS";
    return (plain ? QString() : cformatgroup + u'-') + key + u'.' + cformatext;
}

QString xLetterFormatController::getSysFormatFileName(const QString &key) const
{
    return getFormatFileName(key);
}

// Leaves the path in cformatfile as well, where the reading, saving and deleting methods pick it
// up. Empty without a key or a templates folder.
QString xLetterFormatController::getFormatFile(const QString &key)
{
    cformatfile.clear();
    const QString folder = templatesFolder();
    if (!key.trimmed().isEmpty() && !folder.isEmpty())
        cformatfile = getIndividualFileName(QDir(folder).filePath(getFormatFileName(key)));
    return cformatfile;
}

QString xLetterFormatController::getSysFormatFile(const QString &key)
{
    csysformatfile = key.trimmed().isEmpty() || csysvorlagenpath.isEmpty()
                         ? QString()
                         : QDir(csysvorlagenpath).filePath(getSysFormatFileName(key));
    return csysformatfile;
}

// Not a pure test: it recomputes cformatfile for this key, and its callers use that path right
// afterwards.
bool xLetterFormatController::isFormatFile(const QString &key)
{
    return !getFormatFile(key).isEmpty() && QFileInfo::exists(cformatfile);
}

bool xLetterFormatController::isSysFormatFile(const QString &key)
{
    return !getSysFormatFile(key).isEmpty() && QFileInfo::exists(csysformatfile);
}

bool xLetterFormatController::getFormatByVorlage(const QString &key)
{
    if (!isFormatFile(key) || !take(readFile(cformatfile), false))
        return false;
    lvorlageformat = true;
    cformatinfo = QStringLiteral("Es wird das Format aus der Vorlagendatei '") +
                  QDir::toNativeSeparators(cformatfile) + QStringLiteral("' verwendet.");
    return true;
}

// The number is compared with the column id, the id with the column aswid.
bool xLetterFormatController::getFormatByReport(const QString &number, const QString &id)
{
    registerReportTables();
    QueryResult r;
    if (!number.trimmed().isEmpty())
        r = systemRows(QStringLiteral("auswert"), QStringLiteral(" WHERE trim(id) = ? LIMIT 1"),
                       {Value(number.trimmed())});
    // Also tried when a number was given but matched no row. Of several rows with this aswid, the
    // lowest id wins.
    if (r.isEmpty() && !id.trimmed().isEmpty())
        r = systemRows(QStringLiteral("auswert"),
                       QStringLiteral(" WHERE trim(aswid) = ? ORDER BY id LIMIT 1"), {Value(id.trimmed())});
    // A row found by number whose text is blank ends the step; the search by aswid is not tried
    // after it.
    if (r.isEmpty() || !take(r.value(0, QStringLiteral("formattext")).toString(), true))
        return false;
    lreportformat = true;
    // Taken from the row rather than the arguments, so saveFormatByReport has its number even if
    // the row was found by aswid.
    caswnr = r.value(0, QStringLiteral("id")).toString().trimmed();
    caswid = r.value(0, QStringLiteral("aswid")).toString().trimmed();
    cformatinfo = QStringLiteral("Es wird das Format der Gruppe verwendet (Auswertung Nr: ") + caswnr +
                  QStringLiteral("/ID: ") + caswid + u')';
    return true;
}

bool xLetterFormatController::getFormatBySysVorlage(const QString &key)
{
    if (!isSysFormatFile(key) || !take(readFile(csysformatfile), false))
        return false;
    lsysvorlageformat = true;
    cformatinfo = QStringLiteral("Es wird das Format aus der Standard-Vorlagendatei '") +
                  getSysFormatFileName(key) + QStringLiteral("' verwendet.");
    return true;
}

bool xLetterFormatController::isBand(const QString &id) const
{
    return !systemRows(QStringLiteral("bands"), QStringLiteral(" WHERE trim(bandid) = ? LIMIT 1"),
                       {Value(getManKey(id).trimmed())})
                .isEmpty();
}

// Expects the finished key. cbandid changes only on success, so it then names the row the text
// came from.
bool xLetterFormatController::readBand(const QString &id)
{
    const QueryResult r = systemRows(
        QStringLiteral("bands"), QStringLiteral(" WHERE trim(bandid) = ? LIMIT 1"), {Value(id.trimmed())});
    if (r.isEmpty() || !take(r.value(0, QStringLiteral("detail")).toString(), true))
        return false;
    cbandid = id.trimmed();
    return true;
}

// The regional variant goes first: for key K and region R it tries "K-R", then "K". A variant with
// a blank text also falls back to the general row.
bool xLetterFormatController::getBand(const QString &key)
{
    if (!m_region.isEmpty() && readBand(getManKey(key) + u'-' + m_region))
        return true;
    return readBand(getManKey(key));
}

bool xLetterFormatController::getFormatByBand(const QString &key)
{
    if (key.trimmed().isEmpty() || !getBand(key))
        return false;
    lbandsformat = true;
    cformatinfo = QStringLiteral("Es wird das Standardformat verwendet (ID: ") + cbandid + u')';
    return true;
}

// Gives an rtf caller a minimal valid document to work with; other extensions get an empty text.
// The lookups still return false in this case.
void xLetterFormatController::getFormatStub()
{
    cformattext = cformatext == u"rtf" ? QStringLiteral("{\\rtf1\\ansi\\deff0\\par }") : QString();
}

bool xLetterFormatController::readFormat(const QString &cFormatKey, const QString &cBandId)
{
    clearLookup();
    cformatkey = cFormatKey.trimmed();
    cmanformatkey = cBandId.trimmed();
    cbandid = cBandId.trimmed();
    // A copy, because the steps take their key by reference and readBand rewrites cbandid.
    const QString band = cbandid;
    // The first hit stops the search, so the order is the precedence: client, template file,
    // standard template, band. The file steps use the format key, the other two the band id.
    if (getFormatOfMandant(band) || getFormatByVorlage(cformatkey) || getFormatBySysVorlage(cformatkey) ||
        getFormatByBand(band))
        return true;
    getFormatStub();
    return false;
}

bool xLetterFormatController::readAuswertFormat(const QString &cFormatKey, const QString &cAswNr,
                                                const QString &cAswId)
{
    setMode(QStringLiteral("rtf"), QStringLiteral("BBS"));
    // Must follow setMode, which resets it. The flag makes the menu actions use the report-aware
    // branches.
    lincludereportformat = true;
    clearLookup();
    cformatkey = cmanformatkey = cbandid = cFormatKey.trimmed();
    const QString key = cformatkey;
    // As in readFormat, but the report's own text comes between the template file and the standard
    // template, and one key serves all the steps.
    if (getFormatOfMandant(key) || getFormatByVorlage(key) || getFormatByReport(cAswNr, cAswId) ||
        getFormatBySysVorlage(key) || getFormatByBand(key))
        return true;
    getFormatStub();
    return false;
}

// Looks for the text beneath a client format or template file by leaving those two steps out.
// lvorlageformat and lmandantformat are deliberately not reset here, unlike in a full lookup.
bool xLetterFormatController::readFormatVorlage(const QString &cFormatKey, const QString &cAswNr,
                                                const QString &cAswId)
{
    lreportformat = lsysvorlageformat = lbandsformat = false;
    cformattext.clear();
    const QString key = cFormatKey.trimmed();
    if (getFormatByReport(cAswNr, cAswId) || getFormatBySysVorlage(key) || getFormatByBand(key))
        return true;
    getFormatStub();
    return false;
}

// Callers need a path, not a text. A template file is returned directly; a text from any other
// store is first written to a file in the temporary folder. Empty when nothing was found.
QString xLetterFormatController::getConfigFile(const QString &cFormat)
{
    setMode(QStringLiteral("cfg"), QStringLiteral("CFG"));
    if (!readFormat(cFormat, cFormat))
        return QString();
    if (lvorlageformat)
        return cformatfile;
    const QString temp = QDir(appContext().folder(u't')).filePath(cFormat.trimmed() + QStringLiteral(".cfg"));
    // Removing the old copy first makes the existence check below meaningful: if the new file
    // cannot be created, no stale configuration is returned.
    QFile::remove(temp);
    writeFile(temp, cformattext);
    return QFileInfo::exists(temp) ? temp : QString();
}

bool xLetterFormatController::saveFormatOfMandant(const QString &cFormat)
{
    if (cmanformatkey.isEmpty())
        return false;
    // Writes under cmanformatkey, not cformatkey, which lets copyRTFBriefFormat redirect the save
    // by changing that one field.
    return setManDef(getManKey(cmanformatkey), cformatgroup, cFormat, true);
}

bool xLetterFormatController::saveFormatByVorlage(const QString &cFormat)
{
    // Only a template file that exists is overwritten; none is created here.
    if (!isFormatFile(cformatkey))
        return false;
    return writeFile(cformatfile, cFormat);
}

bool xLetterFormatController::saveFormatBySysVorlage(const QString &cFormat)
{
    // Only the path is required, so a missing file is created here, provided the region's folder
    // was found at construction.
    if (getSysFormatFile(cformatkey).isEmpty())
        return false;
    return writeFile(csysformatfile, cFormat);
}

bool xLetterFormatController::saveFormatByReport(const QString &cFormat)
{
    // An empty or non-numeric caswnr converts to 0, so nothing is written unless a report row was
    // identified.
    if (caswnr.toInt() <= 0)
        return false;
    boauswert bo;
    if (!bo.read(caswnr))
        return false;
    bo.ds.set(QStringLiteral("formattext"), cFormat);
    return bo.write();
}

bool xLetterFormatController::saveFormatByBand(const QString &cFormat)
{
    bobands bo;
    // Tries the converted key first, then cbandid as it stands, since readBand may have stored
    // either a regional or a plain key.
    if (bo.find(QStringLiteral("bandid"), Value(getManKey(cbandid))) <= 0 &&
        bo.find(QStringLiteral("bandid"), Value(cbandid)) <= 0)
        return false;
    bo.ds.set(QStringLiteral("detail"), cFormat);
    return bo.write();
}

// The client flag is tested first, so raising it redirects any save to the client. Standard
// templates are written only in admin mode. Everything else, including a text found in a band,
// becomes a client format: the shared standard stays as it is, and the next lookup finds the
// client's version first.
bool xLetterFormatController::saveFormat(const QString &cFormat)
{
    const bool admin = appContext().flag(AppFlag::AdminMode);
    if (lmandantformat)
        return saveFormatOfMandant(cFormat);
    if (lreportformat)
        return saveFormatByReport(cFormat);
    if (lvorlageformat)
        return saveFormatByVorlage(cFormat);
    if (lsysvorlageformat && admin)
        return saveFormatBySysVorlage(cFormat);
    return saveFormatOfMandant(cFormat);
}

// Afterwards the controller holds no text; the standard format appears only after another lookup.
void xLetterFormatController::deleteFormatOfMandant(const QString &key)
{
    deleteManDef(getManKey(key.trimmed()), cformatgroup, true);
    cformattext.clear();
    lmandantformat = false;
}

bool xLetterFormatController::deleteFormatVorlage(const QString &key)
{
    if (!isFormatFile(key))
        return false;
    const QFileInfo fi(cformatfile);
    // Renames instead of deleting: "BBS-abc.rtf" becomes "BAK_BBS-abc.rtf" in the same folder, a
    // name the lookup does not build for that key.
    return moveFile(cformatfile, fi.dir().filePath(QStringLiteral("BAK_") + fi.fileName()));
}

bool xLetterFormatController::setVorlagePath()
{
    const QString folder = templatesFolder();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        MakeDir(folder);
    // Checks the folder again, because the result of MakeDir is not used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return MsgErr(QStringLiteral("Das Vorlagenverzeichnis konnte nicht angelegt werden!"));
    return true;
}

bool xLetterFormatController::editFormat()
{
    const QString before = cformattext;
    QString edited;
    if (llstart()) {
        edited = goLL()->editrtf(before);
        // The cancel flag is read before llend, while the session is open. llend runs only if
        // llstart succeeded, which keeps the calls paired.
        if (goLL()->leditcanceled)
            edited.clear();
        llend();
    }
    // One test covers a failed start, a cancel, an emptied text and no change. A format can
    // therefore not be saved as blank from here.
    if (edited.trimmed().isEmpty() || edited == before)
        return false;
    // Set before saving, so the controller holds the edited text even if the save fails.
    cformattext = edited;
    return saveFormat(edited);
}

QString xLetterFormatController::showFormatMenu()
{
    QList<QPair<QString, QString>> items;
    // The same precedence as in saveFormat for client formats: where one is active, only editing
    // or removing it is offered, not a second adaptation for the client.
    if (lmandantformat) {
        items = {
            {QStringLiteral("&Format für Mandant anpassen"), QStringLiteral("EDIT")},
            {QStringLiteral("&Standardformat für diesen Mandant verwenden"), QStringLiteral("DELETEMAN")}};
    } else if (lvorlageformat) {
        items = {{QStringLiteral("&Format der Vorlage anpassen"), QStringLiteral("EDIT")},
                 {QStringLiteral("Format der Vorlage nur für diesen &Mandanten anpassen"),
                  QStringLiteral("EDITMAN")},
                 {QStringLiteral("&Standardformat in die Vorlage übernehmen"), QStringLiteral("STDVORLAGE")}};
    } else {
        items = {{QStringLiteral("&Format anpassen"), QStringLiteral("EDIT")},
                 {QStringLiteral("Format nur für diesen &Mandanten anpassen"), QStringLiteral("EDITMAN")},
                 {QStringLiteral("&Standardformat wiederherstellen"), QStringLiteral("STDFORMAT")}};
    }
    items << QPair<QString, QString>{QStringLiteral("Format&info anzeigen"), QStringLiteral("FORMATINFO")};
    QList<MenuEntry> entries;
    for (const auto &i : items)
        entries << MenuEntry{i.first};
    const int chosen = prompter().chooseMenu(entries);
    // Items and menu entries share their order, so the index leads to the action. A dismissed menu
    // gives an empty text, on which handleFormatMenu does nothing.
    return chosen >= 0 && chosen < items.size() ? items.at(chosen).second : QString();
}

void xLetterFormatController::handleFormatMenu(const QString &cAction)
{
    const QString action = cAction.trimmed().toUpper();
    if (action == u"EDIT") {
        editFormat();
    } else if (action == u"EDITMAN") {
        // Raised before editing so that saveFormat stores the result for the client, wherever the
        // text came from.
        lmandantformat = true;
        editFormat();
    } else if (action == u"STDVORLAGE") {
        if (lincludereportformat) {
            if (readFormatVorlage(cformatkey, caswnr, caswid))
                saveFormatByVorlage(cformattext);
        } else if (readBand(cbandid)) {
            // readBand has replaced cformattext but no flag, so with lvorlageformat set the band's
            // text goes into the template file.
            saveFormat(cformattext);
        }
    } else if (action == u"STDFORMAT") {
        if (lincludereportformat) {
            const bool fromReport = lreportformat;
            // The band's text is written back to the report row only if the format came from that
            // row; otherwise it just replaces the text in memory.
            if (getBand(cformatkey) && fromReport)
                saveFormatByReport(cformattext);
        } else if (readBand(cbandid)) {
            saveFormat(cformattext);
        }
    } else if (action == u"DELETEMAN") {
        // A client format ends the lookup before the band step, so cbandid is still the key it was
        // found under.
        deleteFormatOfMandant(cbandid);
    } else if (action == u"FORMATINFO") {
        MsgInfo(cformatinfo.isEmpty() ? QStringLiteral("Keine Formatinfo vorhanden!") : cformatinfo);
    }
}

// Relies on the mode set beforehand. Returns true once a format was found, even if the menu was
// dismissed or the action changed nothing.
bool xLetterFormatController::manageFormat(const QString &cFormatKey, const QString &cBandId)
{
    if (!readFormat(cFormatKey, cBandId))
        return MsgInfo(QStringLiteral("Das Format '") + cFormatKey.trimmed() +
                       QStringLiteral("' wurde nicht gefunden!"));
    handleFormatMenu(showFormatMenu());
    return true;
}

void manageRTFLetterFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId)
{
    xLetterFormatController fc;
    if (!fc.readAuswertFormat(cFormatKey, cAswNr, cAswId)) {
        MsgInfo(QStringLiteral("Das Format '") + cFormatKey.trimmed() +
                QStringLiteral("' wurde nicht gefunden!"));
        return;
    }
    fc.handleFormatMenu(fc.showFormatMenu());
}

void editRTFBriefFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId)
{
    xLetterFormatController fc;
    // Without a format this ends silently, so the editor is not opened on the stub.
    if (fc.readAuswertFormat(cFormatKey, cAswNr, cAswId))
        fc.editFormat();
}

void copyRTFBriefFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId,
                        const QString &cNewFormatKey)
{
    xLetterFormatController fc;
    if (!fc.readAuswertFormat(cFormatKey, cAswNr, cAswId))
        return;
    // The source may come from any store, but the copy always becomes a client format: copying "a"
    // to "b" saves the text found for "a" under the client key of "b".
    fc.cmanformatkey = cNewFormatKey.trimmed();
    fc.setMode(QStringLiteral("rtf"), QStringLiteral("BBS"));
    fc.saveFormatOfMandant(fc.cformattext);
}

namespace {

const QString kLetterGroup = QStringLiteral("BFT");
// Joins the parts without escaping, so the texts themselves must not contain it; a text that did
// would shift the parts after it.
const QString kLetterSep = QStringLiteral("#|#");

QString clientLetterKey(const QString &id)
{
    return QStringLiteral("AID") + id.trimmed();
}

} // namespace

std::optional<LetterTexts> clientLetterTexts(const QString &id)
{
    const QString own = GetManDef(clientLetterKey(id), kLetterGroup, true);
    // Nothing stored means the client has no texts of its own, which differs from stored texts
    // that are all empty.
    if (own.isEmpty())
        return std::nullopt;
    LetterTexts t;
    // Positions follow the join in setClientLetterTexts: "A#|#B#|#C#|#D#|#101" gives the four
    // texts A to D and the flags on, off, on.
    t.betreff = GetParam(own, 1, kLetterSep).trimmed();
    t.einleitung = GetParam(own, 2, kLetterSep).trimmed();
    t.hauptteil = GetParam(own, 3, kLetterSep).trimmed();
    t.abschluss = GetParam(own, 4, kLetterSep).trimmed();
    const QString flags = GetParam(own, 5, kLetterSep);
    // mid() past the end yields an empty text, so a flag missing from a shorter string reads as
    // false.
    t.druckekopf = flags.mid(0, 1) == u"1";
    t.druckebank = flags.mid(1, 1) == u"1";
    t.druckerenr = flags.mid(2, 1) == u"1";
    return t;
}

bool setClientLetterTexts(const QString &id, const LetterTexts &t, int flagCount)
{
    // flagCount limits how many flags are stored: with 2, the values true, false, true become
    // "10", and the third reads back as false.
    QString flags;
    for (const bool f : {t.druckekopf, t.druckebank, t.druckerenr})
        if (flags.size() < flagCount)
            flags += f ? u'1' : u'0';
    // The separators are written even if all texts are empty, so the stored string is not empty.
    // Returning to the standard texts takes deleteClientLetterTexts.
    const QString text = QStringList{t.betreff.trimmed(), t.einleitung.trimmed(), t.hauptteil.trimmed(),
                                     t.abschluss.trimmed(), flags}
                             .join(kLetterSep);
    return setManDef(clientLetterKey(id), kLetterGroup, text, true);
}

void deleteClientLetterTexts(const QString &id)
{
    deleteManDef(clientLetterKey(id), kLetterGroup, true);
}

std::optional<LetterTexts> standardLetterTexts(const QString &id)
{
    registerReportTables();
    const QueryResult r = systemRows(QStringLiteral("sysausw"), QStringLiteral(" WHERE trim(id) = ? LIMIT 1"),
                                     {Value(id.trimmed())});
    if (r.isEmpty())
        return std::nullopt;
    // Only the four texts come from the row; the print flags keep the initial values of
    // LetterTexts.
    LetterTexts t;
    t.betreff = r.value(0, QStringLiteral("betreff")).toString().trimmed();
    t.einleitung = r.value(0, QStringLiteral("einleitung")).toString().trimmed();
    t.hauptteil = r.value(0, QStringLiteral("hauptteil")).toString().trimmed();
    t.abschluss = r.value(0, QStringLiteral("abschluss")).toString().trimmed();
    return t;
}

} // namespace kita
