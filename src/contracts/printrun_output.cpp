/*
 * Settles where a run's documents go as PDF files, archive copies and mails, and counts what went
 * out. openmailer prepares the mailer from carchivparams; for each document initpdffile then picks
 * the file name before the export, and endpdfjob closes the export and passes the file on to mail,
 * archive, viewer or printer. The counters raised on the way become the closing sentence in
 * logend, which also closes the log. The mailer reads the current child through a one-row cursor,
 * so setmailrow has to run again before the mailer is used for another child.
 */
#include "contracts/printsettings.h"
#include "contracts/shipped.h"
#include "contracts/vertragsdruck.h"
#include "io/fileformats.h"
#include "io/logfile.h"
#include "reports/letterformat.h"
#include "reports/mailer.h"
#include "reports/rowscope.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// A missing object gives a null Value, which setmailrow can tell apart from a stored number.
Value objectValue(const char *object, const char *field)
{
    DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(QString::fromLatin1(field)) : Value();
}

QString objectText(const char *object, const char *field)
{
    return objectValue(object, field).toString().trimmed();
}

// An empty folder stays empty: with a separator added it would name the root folder.
QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// The archive's folder of a document type letter.
QString archivTypeOrdner(const QString &letter)
{
    // Just the first letter counts, in either case. The D that setarchivparams uses for letters
    // and terminations has no line here and ends in the last return.
    const QString l = letter.left(1).toUpper();
    if (l == u"R")
        return QStringLiteral("Rechnungen");
    if (l == u"B")
        return QStringLiteral("Bescheide");
    if (l == u"V")
        return QStringLiteral("Vertraege");
    if (l == u"M")
        return QStringLiteral("Mitteilungen");
    return QStringLiteral("Dateien");
}

} // namespace

// Counts up until a name is free: with a.pdf and a_2.pdf present the result is a_3.pdf. A path not
// in use comes back unchanged.
QString bovertragsdruck::freeFileName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo fi(path);
    // The name is split at its last dot, so Vertrag-1.2.pdf becomes Vertrag-1.2_2.pdf.
    const QString stem = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = fi.dir().filePath(stem + u'_' + QString::number(n) + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Asks the key of the document type, then the general key, then the user's key, and takes the
// first that is not empty. cpdfexportfrom is set before each lookup and so ends up naming the one
// that supplied the folder. The user's row has a computed default, which catches installations
// that set none of the three.
void bovertragsdruck::getpdfexportpath(const QString &cType)
{
    const PrintSettingDefs &defs = printSettingDefs();
    QString folder;
    cpdfexportfrom = PdfFolderFrom::DocumentType;
    if (!cType.trimmed().isEmpty())
        folder = printText(printKeyed(defs.pdfexportpfad, QString(), cType.trimmed()));
    if (folder.isEmpty()) {
        cpdfexportfrom = PdfFolderFrom::General;
        folder = printText(defs.pdfexportpfad);
    }
    if (folder.isEmpty()) {
        cpdfexportfrom = PdfFolderFrom::User;
        folder = printText(defs.pdfexportpfaduser);
    }
    cpdfexportpath = withSeparator(transformPath(folder));
}

// The parts are separated by semicolons: type letter, subject, plural and title. An installation's
// own string may add a mail template as part 5 and a signature as part 6, which openmailer reads.
void bovertragsdruck::setarchivparams(const QString &cType)
{
    if (cType == u"B")
        carchivparams =
            lprintbeitragsankuendigung
                ? QStringLiteral(
                      "D;Vorabankuendigung;Vorabankündigungen;Vorabankündigung von Elternbeiträgen")
                : QStringLiteral("R;Gebuehrenbescheid;Gebührenbescheide;Gebührenbescheid");
    else if (cType == u"A")
        carchivparams = QStringLiteral("D;Anschreiben;Anschreiben;Anschreiben");
    else if (cType == u"K")
        carchivparams = QStringLiteral("D;Kuendigung;Kündigungen;Kündigung");
    else if (cType == u"X")
        carchivparams =
            QStringLiteral("V;Vertragsanlage;Vertragsaanlagen;Anlage zum Bildungs- und Betreuungsvertrag");
    else
        carchivparams = QStringLiteral("V;Vertrag;Verträge;Bildungs- und Betreuungsvertrag");
    // The installation's own parameters of the document: the group's before the system's.
    const QString own = printText(
        printKeyed(printSettingDefs().archiv, QString(), GetParam(carchivparams, 2, QStringLiteral(";"))),
        {SettingStore::System});
    // The setting replaces the whole string and not single parts, so it has to name them all. It
    // is looked up under part 2 of the built-in string: a fee notice is found under the suffix
    // Gebuehrenbescheid.
    if (!own.isEmpty())
        carchivparams = own;
}

void bovertragsdruck::setmailrow()
{
    // The cursor is created once and refilled, since the mailer holds a plain pointer to it.
    if (!m_mailrows)
        m_mailrows = std::make_unique<CursorRows>();
    QueryResult r;
    r.columns = {ColumnInfo{QStringLiteral("kindnr"), u'I'}, ColumnInfo{QStringLiteral("adrnr"), u'I'}};
    const Value kind = objectValue("ki", "kindnr"), adr = objectValue("eb", "adrnr");
    // Without a child number in ki the run's nkindnr is used, and without an address in eb the
    // number 0.
    r.rows = {{Value(kind.isNull() ? nkindnr : kind.toInt()), Value(adr.isNull() ? qint64(0) : adr.toInt())}};
    m_mailrows->rows = r;
    m_mailrows->current = 0;
    if (oMailer)
        oMailer->rows = m_mailrows.get();
}

// Returns false just when mail is wanted and the mailer does not start; it is then already
// finished and released. Otherwise it is ready for archive and PDF names even if nothing is
// mailed.
bool bovertragsdruck::openmailer(const QString &cType)
{
    if (!oMailer)
        oMailer = std::make_unique<xReportMailer>();
    oMailer->lpreview = lpreview;
    oMailer->lbatchmode = lbatchprint;
    oMailer->laddtoarchiv = laddtoarchive;
    setmailrow();
    setarchivparams(cType);
    const auto part = [this](int n) { return GetParam(carchivparams, n, QStringLiteral(";")).trimmed(); };
    const QString subject = part(2), title = part(4);
    QString templ = part(5), templId;
    // The template name is derived from the type: B gives brt-MAIL-VB and the id MAIL-VB. A
    // template named in part 5 leaves templId empty, and the lookup by id further down is skipped.
    if (templ.isEmpty()) {
        templ = QStringLiteral("brt-MAIL-V") + cType.toUpper();
        templId = QStringLiteral("MAIL-V") + cType.toUpper();
    }
    const QString signature = part(6).isEmpty() ? QStringLiteral("standard") : part(6);
    if (lsendpermail) {
        // The mailer's own protocol holds its lines on each mail; its settings are checked here.
        if (!oMailer->start(carchivparams, QString())) {
            if (oLog)
                oLog->addline(QStringLiteral("Die Einstellungen für den E-Mail-Versand sind unvollständig!"),
                              Value(qint64(3)));
            oMailer->finish();
            oMailer.reset();
            return false;
        }
        // Remembers that start ran, so that closemailer calls finish for it and for no other
        // mailer.
        m_mailerstarted = true;
    } else {
        // start would receive the whole string; without it the three names are handed over one by
        // one.
        oMailer->ckind = part(1);
        oMailer->csubject = subject;
        oMailer->cplural = part(3);
    }
    // The bracketed fields are filled in for each child. For child id 12 a contract ends in
    // K12\Vertraege\Vertrag-K12- and the time stamp.
    oMailer->setarchivmuster(title + QStringLiteral(" für das Kind [ki.kindname]"),
                             QStringLiteral("[ma.einrnummer]\\K[ki.kindid]\\") + archivTypeOrdner(part(1)) +
                                 u'\\' + subject + QStringLiteral("-K[ki.kindid]-[gettimestamp()].pdf"));
    // The mail's frame and text only matter when documents are sent.
    if (!lsendpermail)
        return true;
    oMailer->setmailvorlage(QString(), signature, QString());
    const QString mailSubject = title + QStringLiteral(" für das Kind [ki.kindname] ([ki.kindid])");
    if (!templId.isEmpty() && oMailer->setmailtemplate(templId)) {
        oMailer->setmailtextmuster(mailSubject, QString(), QString());
    } else {
        // Without a text of the installation's own the mail says what the program ships.
        xLetterFormatController fc;
        // A template file or a band of that name counts as the installation's own text and is
        // passed by name; otherwise the name stays empty and the shipped text is passed instead.
        const bool own =
            QFileInfo::exists(QDir(appContext().folder(u'v')).filePath(templ + QStringLiteral(".htm"))) ||
            fc.getBand(templ);
        oMailer->setmailtextmuster(mailSubject, own ? templ : QString(),
                                   own ? QString()
                                       : shippedContractsFile(QStringLiteral("bands/MAIL-V.txt")));
    }
    return true;
}

void bovertragsdruck::closemailer()
{
    if (!oMailer)
        return;
    // Its summary would only repeat the run's.
    if (m_mailerstarted)
        oMailer->finish();
    m_mailerstarted = false;
    // The pointer is taken back before the mailer goes, as the cursor belongs to the run.
    oMailer->rows = nullptr;
    oMailer.reset();
}

// Picks cpdffilename for the next document. It is cleared first, so when the archive yields no
// path it stays empty and endpdfjob passes nothing on.
void bovertragsdruck::initpdffile()
{
    cpdffilename.clear();
    if (laddtoarchive && oMailer) {
        setmailrow();
        const QString path = oMailer->getarchivfilename();
        if (path.isEmpty())
            return;
        // Two documents of one child within a minute get names of their own.
        const QString free = freeFileName(path);
        if (free != path) {
            // The mailer keeps its own form of the path with backslashes. Its last part has to
            // follow the new name, or the archive would point to the earlier document.
            QStringList parts = oMailer->carchivfilename.split(u'\\');
            if (!parts.isEmpty())
                parts.last() = QFileInfo(free).fileName();
            oMailer->carchivfilename = parts.join(u'\\');
        }
        cpdffilename = free;
        return;
    }
    // Without a wish for PDF files the file is a step towards mail, viewer or printer and goes to
    // the temporary folder.
    const QString folder = lcreatepdffiles ? cpdfexportpath : withSeparator(appContext().folder(u't'));
    QDir().mkpath(folder);
    // A "/" of the facility number must not name a folder.
    const QString name = fsAZaz09(ctypebez) + u'_' + fileNamePart(objectText("ma", "einrnummer")) + u'_' +
                         fsAZaz09(objectText("ki", "fname")) + u'_' + getTimeStamp() + QStringLiteral(".pdf");
    cpdffilename = freeFileName(QDir(folder).filePath(name));
}

void bovertragsdruck::endpdfjob()
{
    // The export has to be closed before the file is checked, mailed or opened.
    ll().exportend();
    const QString file = cpdffilename;
    if (nprinted == 0 || lreadfailed) {
        // A job without a page, or one a read of which failed, leaves no file behind.
        if (!file.isEmpty())
            QFile::remove(file);
        return;
    }
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // Listed before it is passed on, so the result names the file even if mail or printer fails.
    apdffiles << file;
    setmailrow();
    // A preview opens the file without counting it; a print counts when ShellPrint reports
    // success.
    const auto show = [this, &file] {
        if (lpreview) {
            ShellExec(file);
        } else if (ShellPrint(file)) {
            ++nprintcount;
        }
    };
    if (lsendpermail && oMailer) {
        if (oMailer->sendmail(objectText("eb", "bzemail"), objectText("eb", "bzvname"), QString(), QString(),
                              file)) {
            ++nemailcount;
        } else {
            // A cancel is handed to the run and the document goes no further. After any other
            // failure the document is printed instead, or shown in a preview, so it is not lost.
            lcancel = oMailer->lcancel;
            if (!lcancel)
                show();
        }
        if (laddtoarchive && lpreview)
            oMailer->addtoarchive();
        return;
    }
    if (laddtoarchive && oMailer) {
        oMailer->addtoarchive();
    } else {
        if (oLog)
            oLog->addline((ctypebez + QStringLiteral(" für ") + objectText("ki", "kindname") +
                           QStringLiteral(" wurde als PDF-Datei ausgegeben"))
                              .toHtmlEscaped(),
                          Value(qint64(1)));
        ++npdfcount;
    }
    show();
}

QString bovertragsdruck::summary() const
{
    return m_summary;
}

void bovertragsdruck::logend()
{
    const int total = nprintcount + npdfcount + nemailcount + ndoccount;
    QString text;
    // One document is told with article and singular, three as the number 3 and the plural.
    const auto count = [this](int n, const QString &one, const QString &more) {
        return n == 1 ? ctypeartikel + u' ' + ctypebez + one
                      : QString::number(n) + u' ' + ctypebezplural + more;
    };
    if (total == 0) {
        text = QStringLiteral("Es wurden keine ") + ctypebezplural + QStringLiteral(" ausgegeben.");
    } else {
        // The checks replace each other's text instead of adding to it. A PDF that is also printed
        // raises both counters in endpdfjob, and the later check lets the sentence with the folder
        // win.
        if (nemailcount > 0)
            text = count(nemailcount, QStringLiteral(" wurde per E-Mail versendet."),
                         QStringLiteral(" wurden per E-Mail versendet."));
        if (nprintcount > 0)
            text = count(nprintcount, QStringLiteral(" wurde "), QStringLiteral(" wurden ")) +
                   (lpreview ? QStringLiteral("mit Vorschau ") : QString()) + QStringLiteral("gedruckt.");
        if (ndoccount > 0)
            text = count(ndoccount, QStringLiteral(" wurde als Dokument geöffnet."),
                         QStringLiteral(" wurden als Dokumente geöffnet."));
        if (npdfcount > 0)
            text = count(npdfcount, QStringLiteral(" wurde"), QStringLiteral(" wurden")) +
                   QStringLiteral(" in das Verzeichnis '") + cpdfexportpath + QStringLiteral("' ausgegeben.");
    }
    // Kept ahead of the log check, so summary also answers for a run without a log.
    m_summary = text;
    if (!oLog)
        return;
    oLog->addline(QStringLiteral("&nbsp;<br><p><b>") + text.toHtmlEscaped() + QStringLiteral("</b></p>"));
    // With files or mails the log itself is opened, since it holds a line on the single documents;
    // plain printing gets a short message.
    if (total > 0 && (laddtoarchive || lsendpermail || lcreatepdffiles)) {
        oLog->closelogandview(lsilent);
    } else {
        oLog->closelog();
        if (!lsilent)
            MsgInfo(text);
    }
    oLog.reset();
}

} // namespace kita
