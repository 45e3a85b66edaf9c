#pragma once

#include "contracts/vertragsbausteine.h"
#include "data/readoutcome.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

class bovertragsdaten;
class bovertragsbuchungsdaten;
class xlogfile;
class xReportMailer;
class CursorRows;

// The print run of contracts and notices: the context of its data objects (the child
// and dates of the current document, the run's report format, the building-block table,
// the report records' fields that choose a template's variant, the text sources), and the
// run itself: opened once, then per child setkind and one document method, then closed.
// Output goes to the printer or preview, one PDF per document (export folder, archive,
// e-mail) or, in document mode, a word-processor merge.
class xllreport;

class bovertragsdruck
{
public:
    bovertragsdruck();
    explicit bovertragsdruck(const bovertragsbausteine::Setup &setup);
    virtual ~bovertragsdruck();

    qint64 nkindnr = 0;
    QDate dstichtag;
    QDate daufnahmedatum;
    QDate dunterzdatum;
    QString cformat;
    QString cbezirk;
    // The crèche factor setting of the child data.
    bool lfaktor2krippe = false;

    std::unique_ptr<bovertragsbausteine> boVBS;
    // The child's data and its booking and fee data, with their back reference to the run.
    std::unique_ptr<bovertragsdaten> boVD;
    std::unique_ptr<bovertragsbuchungsdaten> boVBuD;
    // The protocol of a run, open from openvertragsdruck to closevertragsdruck.
    std::unique_ptr<xlogfile> oLog;
    // Present while a run writes PDF files, files into the archive or sends mail.
    std::unique_ptr<xReportMailer> oMailer;

    // The child and its documents.
    QDate dvertragsdatum;
    bool lvertragbereitsgedruckt = false;
    QDate dgebdatum;
    QDate dbescheiddatum;
    QDate dkuendigungzum; // the end of contract a termination names, empty: the leaving date
    int nmandatsstatus = 0;
    // What to print.
    bool lprintvertrag = false;
    bool lverlaengerungsvertrag = false;
    bool lprintbeitragsbescheid = false;
    bool lprintbeitragsankuendigung = true;
    bool lprintbuchung = false, lprintbeitrag = false;
    int nvertragsformat = 1;
    int nbescheidformat = 10;
    int nexemplare = 0;
    // How to print: "LL", "PDF" or "DOC".
    QString cprintmode = QStringLiteral("LL");
    QString cwordform;
    bool lpreview = false;
    bool lstartdesigner = false;
    bool lprintstdvorlagen = false;
    bool lduplexmode = false;
    bool lprintsinglejobs = false;
    bool lcreatepdffiles = false;
    bool laddtoarchive = false;
    bool lsendpermail = false;
    bool lbatchprint = false;
    bool lsilent = false;
    bool lcreatebeitragifnotfound = false;
    // The PDF export folder (with a trailing separator) and where it came from: the system
    // ini's entry of the document type, its general entry, or the user's folder.
    enum class PdfFolderFrom { DocumentType, General, User };
    QString cpdfexportpath;
    PdfFolderFrom cpdfexportfrom = PdfFolderFrom::General;
    QString cpdffilename;
    QString carchivparams;
    // The run's document type ("V", "X", "B", "A", "K", "I") and its words.
    QString ctype;
    QString ctypeartikel, ctypebez, ctypebezplural;
    QString cpagename;
    // Pages printed into the current job; documents printed, written as PDF and mailed in
    // the run.
    int nprinted = 0;
    int nprintcount = 0, npdfcount = 0, nemailcount = 0;
    // Documents of the document mode opened in the word processor.
    int ndoccount = 0;
    // The user cancelled in the mail preview: a batch ends after the current child.
    bool lcancel = false;
    int nbausteine = 0;
    bool lisbuchung = false, lisbeitrag = false, lisferienbuchung = false;
    // The last prepare() could not read the child's booking, agreement or payers (the reader
    // told it): nothing of the child is printed and the run stops.
    bool lreadfailed = false;
    // Band id (column 0) and template file (column 1) of the contract, the booking
    // agreement and the parent-fee agreement (rows 1, 3, 4; row 2 stays empty).
    QString avertragsformat[4][2];
    // The PDF files the run wrote, in order (whatever became of them afterwards).
    QStringList apdffiles;

    // The child: false without an admission date ("Kein Aufnahmedatum angegeben!" unless
    // silent). cMode "BE": nIdNr is the booking, else the fee agreement.
    bool setkind(qint64 nKindNr, const QDate &dStichtag = QDate(), const QString &cMode = QString(),
                 qint64 nIdNr = 0);
    // setkind's answer; false also when the chosen agreement could not be read (told by the reader).
    bool setkindonstichtag(const QDate &dStichtag, const QString &cMode = QString(), qint64 nIdNr = 0);
    // The child's dates (the contract date today where none is stored); Failed when the child
    // could not be read (told by the reader).
    ReadOutcome getvertragsdatum();
    // Stores the contract date with the child; nothing is stored while the run previews.
    void setvertragsdatum(const QDate &dVertragsDatum);
    bool prepare();
    void finish();
    bool validprintoptions();
    void initvertragsformat();

    bool openvertragsdruck(const QString &cFormat, bool lPrinterDialog, const QString &cType);
    void closevertragsdruck();
    bool llstart(bool lInternStart = false);
    void llend();

    // Documents of the current child (after setkind).
    void printvertrag(qint64 nKindNr);
    // False when a notice's months could not be read (the reader told it): the notices
    // stop there.
    [[nodiscard]] bool printbeitragsbescheid(qint64 nKindNr, const QDate &dBescheidDatum);
    void printbescheid();
    void printvorabankuendigungen();
    void printvorabankuendigung();
    void printanschreiben(qint64 nKindNr);
    // The termination names the end of the contract: dkuendigungzum when set, else the
    // child's leaving date; without either nothing is printed.
    void printkuendigung(qint64 nKindNr);
    // The measles information of a child ("K") or a staff member (any other mode), in a
    // run of its own, shown in the preview.
    void printmasernimpfinfo(const QString &cMode, qint64 nRefId);

    // The annexes of one copy of the contract.
    void printanlagen();
    void printbasisanlage(int nIdx);
    void printanlage(int nIdx);
    void printanlagebuv(int nIdx);
    void printanlageebv(int nIdx);
    void printanlagesepa(int nIdx);
    void printanlagepea(int nIdx);
    void printanlageinfektionsschutz(int nIdx);
    void printanlagemasern(int nIdx);

    bool openprintjob(bool lPrintSingleJob);
    void closeprintjob(bool lPrintSingleJob);
    void printrtfpage(const QString &cPageId, const QString &cRtfTemplate, const QString &cRtfFile,
                      bool lNextPage = false, bool lHideLogo = false,
                      const QString &cPageShortName = QString(), const QString &cPageVersion = QString(),
                      const QString &cPageRelease = QString(), const QString &cFormatId = QString());
    void setpagecount(int nPages);
    void printemptypageifneeded();

    // PDF, archive and mail.
    void initpdffile();
    void getpdfexportpath(const QString &cType = QString());
    void setarchivparams(const QString &cType);
    bool openmailer(const QString &cType);
    void logend();
    // The run's summary as logend words it.
    QString summary() const;

    // A field of the report records ("ma.einrart", "bb.schulkind", "ki.mff"); null when
    // not filled.
    Value field(const QString &name) const { return m_fields.value(name.toLower()); }
    void setfield(const QString &name, const Value &v) { m_fields.insert(name.toLower(), v); }

    QString getrtfbs(const QString &cBsName, const QString &cBsId) const;
    QString gettextbs(const QString &cBsKey, const QString &cDefText = QString()) const;
    bool isstandardbriefformat() const;
    // A letter's body; on the way its letterhead and footer are defined: the engine's
    // letter blocks for a standard letter format, else the client's head and foot blocks.
    QString getbriefformattext(xllreport &ll, const QString &cBsName, const QString &cBsKey,
                               const QString &cBsId, const QString &cBsHfPrefix) const;
    // The template file of a path, with its variant for the child.
    QString getvorlagedateiname(const QString &vVorlage) const;
    // The same for a building-block row (its template file).
    QString getvorlagedateiname(int row) const;
    QString getvorlagendatei(const QString &cVorlage, const QString &cVariante = QString()) const;
    // The variant of the child's templates: "mittagsbetreuung", "hort", "krippe" or "".
    QString vorlagenvariante() const;

private:
    xllreport &ll();
    QString region() const;
    bool isqarn() const;
    void initrun();
    bool printopen(const QString &cFormat);
    bool ispdfjob() const;
    void closeJob();
    void endpdfjob();
    // A page of the layout's own, without a text.
    void printpagevars(const QString &cPageId, bool lNextPage);
    // A message box, or in a silent run a protocol line.
    void message(const QString &text);
    void printvertragqarn();
    void printvertragdioezesen();
    // A cover letter or termination: its body key and template file.
    // A letter of the child: the client's text of the body key, else the body band.
    // ready, when given, is asked after the child's data are read and may refuse the letter.
    void printbrief(const QString &cBodyKey, const QString &cFile, const QString &cBodyBand,
                    const std::function<bool()> &ready = {});
    // The protocol's line on an annex the child's data cannot fill.
    void missingline(const QString &what, const QString &document);
    // A free file name: the name itself, else with "_2", "_3" … before the extension.
    static QString freeFileName(const QString &path);
    // The child and payer of the current document, for the mailer's archive entry.
    void setmailrow();
    void closemailer();

    QHash<QString, Value> m_fields;
    int m_llholds = 0;
    bool m_runopen = false;
    bool m_jobopen = false;
    bool m_pdfjob = false;
    QString m_summary;
    QString m_currentdir;
    bool m_mailerstarted = false;
    std::unique_ptr<CursorRows> m_mailrows;
};

} // namespace kita
