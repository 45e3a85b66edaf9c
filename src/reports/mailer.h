#pragma once

#include "reports/rowscope.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xemaileralt;
class xlogfile;

// Tags of a template filled from the current row, each value escaped for the text's
// kind ("RTF", "HTML", anything else plain) and never scanned again, so that a value
// holding "[x()]" or "{\rtf" comes out as written. "[tag]" tags in every kind; in plain
// texts "<tag>" as well.
QString fillTemplate(const QString &text, const QString &mode, const ExprScope &row);

// A file-name pattern with its tags filled from a fixed set of accessors, never run as
// expressions: "[gettimestamp()]" (the program's time stamp) and a name "[name]" or
// "[alias.name]": a letter tag ("<nachname>", "<datum>") or a field of the row or of the
// program's data objects ("[ma.einrnummer]"); "<...>" tags the same. Any other tag
// gives "". Each value is made a single file-name part; the pattern's own "\\"
// separate folders.
QString fillFileNamePattern(const QString &pattern, const ExprScope &row);

// The report mailer (`xReportMailer`): sends the output of a report run as e-mails, one
// per data row, and logs the run in an HTML protocol.
class xReportMailer
{
public:
    xReportMailer();
    ~xReportMailer();
    xReportMailer(const xReportMailer &) = delete;
    xReportMailer &operator=(const xReportMailer &) = delete;

    bool lpreview = false, laddtoarchiv = false, lbatchmode = false, lnoprint = false;
    qint64 ntemplatenr = 0;
    QString ctemplateid, creportalias;
    bool lcancel = false;
    QString csubject; // the singular of what is sent
    QString cplural, ckind;
    int nprintcount = 0, nohneemailadresse = 0, nmailcount = 0;
    QString ctestemail, cpreviewemail;
    bool ltestohnemailversand = false;
    QString cattachment;
    // The title of what is sent (the report's name), the protocol's first line.
    QString ctitle;
    QString clogfilename;
    // The current mail: whether it went out to its recipient (not to the test address),
    // the address it went to, the filled message and the full text.
    bool lmailsent = false;
    QString cemailadress, cnachricht, cemailtext;
    // The current document: relative to the archive folder when archiving, else the
    // bare file name.
    QString carchivfilename;
    // The rows the patterns read; the caller keeps its current row.
    CursorRows *rows = nullptr;
    // Recipients of the template in use, as the template holds them.
    QString ctemplateempfaenger;
    // The copy address: each mail that goes out to its recipient goes there as well
    // (not in a preview, not to the test address); neither counted nor journalled.
    QString ccopyemailadress, ccopyemailname, ccopyident;
    bool lmailcopy = false;

    bool start(const QString &cSubject, const QString &cReportAlias);
    void openlog();
    void addlog(const QString &cText, int nStatus);
    void endlog();
    void finish();

    bool setmailvorlage(const QString &cFormatFile, const QString &cFormat, const QString &cText);
    bool setmailtextandmessagemuster(const QString &cSubject, const QString &cFormat,
                                     const QString &cFormatFile, const QString &cMessage,
                                     const QString &cAttachFiles);
    void setmailtextmuster(const QString &cSubject, const QString &cFormat, const QString &cText);
    bool setmailtemplate(const QString &vTemplate);
    void setarchivmuster(const QString &cSubject, const QString &cFileName);
    QString getarchivfilename();

    // True when the mail went out.
    bool sendmail(const QString &cEmail, const QString &cName, const QString &cSubject = QString(),
                  const QString &cText = QString(), const QString &cFile = QString());

    // Sets the copy address; one that fails the address check switches copies off. A copy
    // ident sends the copies through a sender of their own.
    void setcopyto(const QString &cEMail, const QString &cName, const QString &cCopyIdent = QString());
    // The current mail to the copy address.
    void sendmailcopy();
    // Asks for the address a preview mail goes to; "" when none or an invalid one was given.
    // A new address is kept for the client group.
    QString getpreviewemailadress();
    // The current mail to the preview address (logged as a test mail, not journalled).
    bool sendmailtotestadress();

    // The subject, message and text of the current row as sendmail builds them.
    QString subjectForRow() const;
    QString messageForRow() const;
    QString textForRow() const;

    // One row of the journal of sent mails (MAILSENT) for the current mail to cMailTo.
    void addtomailsent(const QString &cMailTo, const QString &subject, const QStringList &attachments);
    // Files the current document in the document archive (ARCHIV) while the archive is
    // in use: mailed with address and text, else as printed.
    void addtoarchive();

private:
    QString m_subjectPattern, m_textPattern, m_messagePattern, m_frame;
    QString m_archivSubject, m_archivFile;
    QStringList m_attachments;
    // The current mail as sendmail built it, for the copy and the preview mail.
    QString m_curname, m_cursecond, m_cursubject, m_curattachment;
    std::unique_ptr<xemaileralt> m_sender, m_copySender;
    std::unique_ptr<xlogfile> m_log;
    bool m_logOpen = false, m_statusOpen = false;
};

} // namespace kita
