#include "reports/mailer.h"

#include "data/bo.h"
#include "data/bofactory.h"
#include "data/hooks.h"
#include "io/logfile.h"
#include "io/smtpmailer.h"
#include "reports/hooks.h"
#include "reports/letterformat.h"
#include "reports/mailtemplate.h"
#include "reports/reportsettings.h"
#include "reports/systemrows.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

class RowTags : public TagContext
{
public:
    explicit RowTags(const ExprScope &row) : m_row(row) {}
    QString userField(const QString &field) const override
    {
        static const QHash<QString, QString> columns = {{QStringLiteral("name"), QStringLiteral("fullname")},
                                                        {QStringLiteral("telefax"), QStringLiteral("fax")}};
        return systemRows(QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"),
                          {Value(dataHooks().userNumber)})
            .value(0, columns.value(field.toLower(), field.toLower()))
            .toString()
            .trimmed();
    }
    const ExprScope &row(const QString &) const override { return m_row; }

private:
    const ExprScope &m_row;
};

QString escapeFor(const QString &value, const QString &mode)
{
    if (mode == u"RTF")
        return fsRTFPlain(value);
    if (mode == u"HTML") {
        QString v = value.toHtmlEscaped();
        v.replace(QStringLiteral("\r\n"), QStringLiteral("<br />")).replace(u'\n', QStringLiteral("<br />"));
        return v;
    }
    return value;
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The journal of sent e-mails, one row per mail that went out to its recipient.
class boMailSent : public xbo
{
public:
    boMailSent()
    {
        define({.table = "mailsent",
                .key = "idnr",
                .dsid = "ms",
                .path = "%d\\",
                .mode = "o",
                .autokeymode = "M"});
        cautokeyname = QStringLiteral("MAILSENT");
    }
};

// The address check of a mail run: one address, a name part and a domain with a dot.
bool plausible(const QString &a)
{
    const qsizetype at = a.indexOf(u'@');
    return at > 0 && a.indexOf(u'.', at) > at + 1 && !a.contains(u' ') && !a.endsWith(u'.') &&
           !a.contains(u';') && !a.contains(u',') && a.count(u'@') == 1;
}

} // namespace

QString fillTemplate(const QString &text, const QString &mode, const ExprScope &row)
{
    const QString m = mode.trimmed().toUpper();
    const RowTags ctx(row);
    const bool angle = m != u"RTF" && m != u"HTML";
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QChar close = c == u'[' ? QChar(u']') : (angle && c == u'<') ? QChar(u'>') : QChar();
        const qsizetype end = close.isNull() ? -1 : text.indexOf(close, i + 1);
        if (end < 0) {
            out += c;
            ++i;
            continue;
        }
        const QString piece = text.mid(i, end - i + 1);
        const QString value = c == u'[' ? replaceBracketTags(piece, QStringLiteral("st"), ctx)
                                        : getTag(piece, QStringLiteral("st"), ctx);
        out += escapeFor(value, m);
        i = end + 1;
    }
    return out;
}

QString fillFileNamePattern(const QString &pattern, const ExprScope &row)
{
    static const QRegularExpression name(QStringLiteral("^(?:[A-Za-z_]\\w*\\.)?[A-Za-z_]\\w*$"));
    const RowTags ctx(row);
    const auto value = [&ctx](const QString &inner) -> QString {
        const QString tag = inner.trimmed();
        if (tag.compare(u"gettimestamp()", Qt::CaseInsensitive) == 0)
            return getTimeStamp();
        // A name is a letter tag or a field; anything else would be run as an expression.
        return name.match(tag).hasMatch() ? getTag(tag, QStringLiteral("st"), ctx) : QString();
    };
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar close = c == u'[' ? QChar(u']') : c == u'<' ? QChar(u'>') : QChar();
        const qsizetype end = close.isNull() ? -1 : pattern.indexOf(close, i + 1);
        if (end < 0) {
            out += c;
            ++i;
            continue;
        }
        out += fileNamePart(value(pattern.mid(i + 1, end - i - 1)));
        i = end + 1;
    }
    return out;
}

xReportMailer::xReportMailer()
{
    auto setting = [](const SettingDef &row) {
        QString v = IniRows(appContext().ini(IniScope::System)).text(row).trimmed();
        const QString user = IniRows(appContext().ini(IniScope::User)).text(row).trimmed();
        if (!user.isEmpty())
            v = user;
        return v;
    };
    ctestemail = setting(reportSettingDefs().testemailadresse);
    // A preview address the user typed is kept in the client group's ini: it is offered
    // again before the system's or the user's.
    cpreviewemail =
        IniRows(appContext().ini(IniScope::Group)).text(reportSettingDefs().vorschauemailadresse).trimmed();
    if (cpreviewemail.isEmpty())
        cpreviewemail = setting(reportSettingDefs().vorschauemailadresse);
    ltestohnemailversand = contextFlag(reportSettingDefs().testohnemailversand);
}

xReportMailer::~xReportMailer() = default;

bool xReportMailer::start(const QString &cSubject, const QString &cReportAlias)
{
    ckind = GetParam(cSubject, 1, QStringLiteral(";"));
    csubject = GetParam(cSubject, 2, QStringLiteral(";"));
    cplural = GetParam(cSubject, 3, QStringLiteral(";"));
    creportalias = cReportAlias;
    nprintcount = nohneemailadresse = nmailcount = 0;
    lcancel = false;
    if (!ltestohnemailversand) {
        openlog();
        m_sender = std::make_unique<xemaileralt>();
        if (!m_sender->setconnectionparams()) {
            addlog(QStringLiteral("Die Einstellungen für den E-Mail-Versand sind unvollständig!"), 3);
            m_sender.reset();
            return false;
        }
    }
    prompter().statusOpen(cplural + QStringLiteral(" ausgeben"), QStringLiteral("Ausgabe wird vorbereitet"));
    m_statusOpen = true;
    globals().gcMessage = QString();
    return true;
}

void xReportMailer::openlog()
{
    m_log = std::make_unique<xlogfile>();
    m_log->openlog(QStringLiteral("EMailVersand"), false, QStringLiteral("Serien-E-Mail / Seriendruck"));
    clogfilename = m_log->getlogfilename();
    if (!ctitle.isEmpty())
        m_log->add(QStringLiteral("<b>") + ctitle.toHtmlEscaped() + QStringLiteral("</b><br /><br />"));
    if (!cattachment.isEmpty())
        m_log->add(QStringLiteral("Anhang: ") + cattachment.toHtmlEscaped() + QStringLiteral("<br /><br />"));
    m_logOpen = true;
}

void xReportMailer::addlog(const QString &cText, int nStatus)
{
    if (!m_logOpen)
        return;
    // The texts carry names and addresses from the data: shown as written.
    m_log->addline(cText.toHtmlEscaped(), nStatus >= 1 && nStatus <= 4 ? Value(qint64(nStatus)) : Value());
}

void xReportMailer::endlog()
{
    if (!m_logOpen)
        return;
    if (nmailcount == 0 && nprintcount == 0) {
        m_log->addline(QStringLiteral("<b>Es wurden keine ") + cplural.toHtmlEscaped() +
                       QStringLiteral(" ausgegeben.</b>"));
    } else {
        if (nmailcount > 0)
            m_log->addline(QStringLiteral("<b>") + QString::number(nmailcount) + u' ' +
                           (nmailcount == 1 ? csubject : cplural).toHtmlEscaped() +
                           (cplural == u"E-Mails" ? QString() : QStringLiteral(" per E-Mail")) +
                           QStringLiteral(" verschickt</b>"));
        if (nprintcount > 0)
            m_log->addline(QStringLiteral("<b>") + QString::number(nprintcount) + u' ' +
                           (nprintcount == 1 ? csubject : cplural).toHtmlEscaped() +
                           QStringLiteral(" gedruckt</b>"));
    }
    if (lnoprint && nohneemailadresse > 0)
        m_log->addline(QString::number(nohneemailadresse) + QStringLiteral(" Adressen ohne E-Mail-Adresse"));
    m_logOpen = false;
    m_log->closelogandview(false);
}

void xReportMailer::finish()
{
    if (m_statusOpen) {
        prompter().statusClose();
        m_statusOpen = false;
    }
    endlog();
    globals().gcMessage.reset();
}

bool xReportMailer::setmailvorlage(const QString &cFormatFile, const QString &cFormat, const QString &cText)
{
    m_frame.clear();
    if (!cText.trimmed().isEmpty()) {
        m_frame = cText;
        return true;
    }
    if (!cFormatFile.trimmed().isEmpty()) {
        const QString file = transformPath(cFormatFile);
        if (!QFileInfo::exists(file))
            return MsgInfo(QStringLiteral("Die Vorlage '") + cFormatFile.trimmed() +
                           QStringLiteral("' wurde nicht gefunden!"));
        m_frame = readText(file);
        if (m_frame.trimmed().isEmpty())
            return MsgInfo(QStringLiteral("Die Vorlage '") + cFormatFile.trimmed() +
                           QStringLiteral("' ist ohne Inhalt!"));
        return true;
    }
    const QString templates = appContext().folder(u'v');
    QStringList candidates;
    if (!cFormat.trimmed().isEmpty())
        candidates << QDir(templates).filePath(cFormat.trimmed() + QStringLiteral(".htm"));
    candidates << QDir(templates).filePath(QStringLiteral("mailtemplate.htm"))
               << QDir(appContext().folder(u's')).filePath(QStringLiteral("base/docs/mailtemplate.htm"));
    for (const QString &c : candidates)
        if (!templates.isEmpty() && QFileInfo::exists(c)) {
            m_frame = readText(c);
            break;
        }
    return !m_frame.isEmpty();
}

bool xReportMailer::setmailtextandmessagemuster(const QString &cSubject, const QString &cFormat,
                                                const QString &cFormatFile, const QString &cMessage,
                                                const QString &cAttachFiles)
{
    setmailvorlage(cFormatFile, cFormat, QString());
    m_subjectPattern = cSubject.trimmed();
    m_messagePattern = cMessage;
    if (m_frame.isEmpty())
        m_frame = cMessage;
    m_attachments.clear();
    for (const QString &a : cAttachFiles.split(u';', Qt::SkipEmptyParts)) {
        const QString file = transformPath(a.trimmed());
        if (file.isEmpty())
            continue;
        if (!QFileInfo::exists(file))
            MsgInfo(QStringLiteral("Der Anhang '") + a.trimmed() + QStringLiteral("' wurde nicht gefunden!"));
        else
            m_attachments << file;
    }
    cattachment = m_attachments.join(u';');
    if (m_frame.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Es ist keine Vorlage für die E-Mail angegeben!"));
    return true;
}

void xReportMailer::setmailtextmuster(const QString &cSubject, const QString &cFormat, const QString &cText)
{
    m_subjectPattern = cSubject.trimmed();
    m_textPattern = cText;
    if (m_textPattern.trimmed().isEmpty() && !cFormat.trimmed().isEmpty()) {
        const QString file =
            QDir(appContext().folder(u'v')).filePath(cFormat.trimmed() + QStringLiteral(".htm"));
        if (QFileInfo::exists(file)) {
            m_textPattern = readText(file);
        } else {
            xLetterFormatController fc;
            if (fc.getBand(cFormat.trimmed()))
                m_textPattern = fc.cformattext;
        }
    }
}

bool xReportMailer::setmailtemplate(const QString &vTemplate)
{
    xMailTemplateController c;
    if (!c.getTemplate(Value(vTemplate)))
        return false;
    ntemplatenr = c.ntemplatenr;
    ctemplateid = c.ctemplateid;
    ctemplateempfaenger = c.cempfaenger.trimmed();
    // The template's copy recipient gets a copy of every mail of the run.
    const QString cc = xemaileralt::transformemail(c.cempfaengercc.trimmed());
    if (!cc.isEmpty())
        setcopyto(cc, cc);
    m_subjectPattern = c.cbetreff;
    m_messagePattern = c.cmailtext;
    if (!c.canhang.isEmpty()) {
        m_attachments = {transformPath(c.canhang)};
        cattachment = c.canhang;
    }
    return true;
}

void xReportMailer::setarchivmuster(const QString &cSubject, const QString &cFileName)
{
    m_archivSubject = cSubject.trimmed();
    m_archivFile = cFileName.trimmed();
}

QString xReportMailer::getarchivfilename()
{
    carchivfilename.clear();
    if (m_archivFile.isEmpty())
        return QString();
    // The archive folder only while the archive is in use; else a file of the temp folder.
    const bool archive = laddtoarchiv && opt::archiv();
    QString folder = archive ? appContext().path(Folder::DocArchive) : appContext().folder(u't');
    // A missing archive folder is said at once: the letter is then printed instead.
    if (folder.trimmed().isEmpty()) {
        if (archive)
            MsgErr(QStringLiteral("Das Archivverzeichnis ist nicht definiert!"));
        return QString();
    }
    if (!QFileInfo(transformPath(folder)).isDir()) {
        if (archive)
            MsgErr(QStringLiteral("Das Archivverzeichnis '") + folder.trimmed() +
                   QStringLiteral("' existiert nicht!"));
        return QString();
    }
    folder = transformPath(folder);
    // The pattern's own separators name sub-folders; a value never does.
    static const ExprScope none;
    const ExprScope &row = rows ? static_cast<const ExprScope &>(*rows) : none;
    QString name = fillFileNamePattern(m_archivFile, row).replace(u'\\', u'/');
    name = name.trimmed();
    // A pattern whose file part comes out empty names no file (not its folder as one).
    if (name.endsWith(u'/'))
        return QString();
    QStringList parts;
    for (const QString &p : name.split(u'/', Qt::SkipEmptyParts)) {
        // A pattern that climbs out of its folder is refused, not bent into another path.
        if (p.trimmed() == u"..") {
            if (archive)
                MsgErr(QStringLiteral("Der Dateiname '") + m_archivFile +
                       QStringLiteral("' für das Archiv ist ungültig!"));
            return QString();
        }
        if (p != u".")
            parts << p.trimmed();
    }
    if (parts.isEmpty() || parts.constLast().isEmpty())
        return QString();
    if (!parts.constLast().endsWith(u".pdf", Qt::CaseInsensitive))
        parts.last() += QStringLiteral(".pdf");
    const QString path = QDir(folder).filePath(parts.join(u'/'));
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (archive)
            MsgErr(QStringLiteral("Das Archivverzeichnis '") + QDir::toNativeSeparators(dir) +
                   QStringLiteral("' kann nicht angelegt werden!"));
        return QString();
    }
    carchivfilename = archive ? parts.join(u'\\') : parts.constLast();
    return QDir::toNativeSeparators(path);
}

QString xReportMailer::subjectForRow() const
{
    static const ExprScope none;
    return fillTemplate(m_subjectPattern, QStringLiteral("TXT"), rows ? *rows : none).trimmed();
}

QString xReportMailer::messageForRow() const
{
    static const ExprScope none;
    return fillTemplate(m_messagePattern, QStringLiteral("TXT"), rows ? *rows : none);
}

QString xReportMailer::textForRow() const
{
    static const ExprScope none;
    const ExprScope &row = rows ? static_cast<const ExprScope &>(*rows) : none;
    const QString frame = m_textPattern.isEmpty() ? m_frame : m_textPattern;
    const bool html = frame.trimmed().left(6).compare(u"<html>", Qt::CaseInsensitive) == 0;
    if (!html) {
        QString text = fillTemplate(frame, QStringLiteral("TXT"), row);
        if (m_textPattern.isEmpty() && frame != m_messagePattern)
            text.replace(QStringLiteral("[nachricht]"),
                         fillTemplate(m_messagePattern, QStringLiteral("TXT"), row), Qt::CaseInsensitive);
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\n', QStringLiteral("\r\n"));
    }
    // An HTML frame: the message goes in as escaped text; the frame's own tags are filled
    // with escaped values.
    QString message =
        escapeFor(fillTemplate(m_messagePattern, QStringLiteral("TXT"), row), QStringLiteral("HTML"));
    QString text = frame;
    const QString mark = QStringLiteral("\x01nachricht\x01");
    text.replace(QStringLiteral("<nachricht>"), mark, Qt::CaseInsensitive)
        .replace(QStringLiteral("[nachricht]"), mark, Qt::CaseInsensitive);
    text = fillTemplate(text, QStringLiteral("HTML"), row);
    return text.replace(mark, message);
}

bool xReportMailer::sendmail(const QString &cEmail, const QString &cName, const QString &cSubject,
                             const QString &cText, const QString &cFile)
{
    lmailsent = false;
    const QString address = GetParam(cEmail, 1, QStringLiteral(";"));
    QString second = GetParam(cEmail, 2, QStringLiteral(";"));
    const QString subject = cSubject.trimmed().isEmpty() ? subjectForRow() : cSubject.trimmed();
    const QString text = cText.trimmed().isEmpty() ? textForRow() : cText;
    cemailadress = address;
    cnachricht = messageForRow();
    cemailtext = text;
    QStringList files;
    if (!cFile.isEmpty())
        files << cFile;
    files << m_attachments;
    // The mailer takes one attachment: the letter, else the template's file.
    m_curname = cName;
    m_cursecond = second;
    m_cursubject = subject;
    m_curattachment = files.value(0);
    bool sent = false;
    if (lpreview) {
        // The preview dialog stands alone; the status window comes back once it is confirmed.
        const bool reopen = m_statusOpen;
        if (m_statusOpen) {
            prompter().statusClose();
            m_statusOpen = false;
        }
        const auto &preview = reportsHooks().mailPreview;
        int answer = preview ? preview(address, subject, text, files.join(u';')) : 1;
        // 2: the user sent the mail to the preview address and sees it again.
        while (answer == 2) {
            sendmailtotestadress();
            answer = preview(address, subject, text, files.join(u';'));
        }
        if (answer == 0) {
            addlog(csubject + QStringLiteral(" für ") + cName + QStringLiteral(" an '") + address +
                       QStringLiteral("' übersprungen."),
                   4);
            return false;
        }
        if (answer < 0) {
            lcancel = true;
            return false;
        }
        if (reopen) {
            prompter().statusOpen(cplural + QStringLiteral(" ausgeben"),
                                  QStringLiteral("Ausgabe wird fortgesetzt"));
            m_statusOpen = true;
        }
    }
    if (!ltestohnemailversand && m_sender) {
        if (address.isEmpty()) {
            if (lnoprint) {
                ++nohneemailadresse;
                addlog(QStringLiteral("Keine E-Mail-Adresse angegeben für ") + cName, 2);
            }
        } else if (!plausible(address)) {
            addlog(QStringLiteral("Ungültige E-Mail-Adresse '") + address +
                       QStringLiteral("' angegeben für ") + cName,
                   3);
        } else {
            if (!second.isEmpty() && !plausible(second)) {
                addlog(QStringLiteral("Ungültige 2. E-Mail-Adresse '") + second +
                           QStringLiteral("' angegeben für ") + cName,
                       3);
                second.clear();
            }
            const bool test = !ctestemail.isEmpty();
            const QString to = test ? ctestemail : address;
            const QString &attachment = m_curattachment;
            if (m_statusOpen)
                prompter().statusText(QStringLiteral("E-Mails werden versandt...\n\nE-Mail an: ") + cName +
                                      QStringLiteral(" <") + to + u'>');
            if (m_sender->sendmail(to, QString(), subject, text, attachment)) {
                sent = true;
                // Mails to the test address are no mails to the recipient: a grey line,
                // neither counted nor journalled.
                addlog(csubject + QStringLiteral(" für ") + cName +
                           (test ? QStringLiteral(" an Testadresse '") : QStringLiteral(" an '")) + to +
                           QStringLiteral("' gesendet."),
                       test ? 2 : 1);
                if (!test) {
                    ++nmailcount;
                    lmailsent = true;
                    addtomailsent(to, subject, {attachment});
                }
                if (!test && !second.isEmpty() &&
                    m_sender->sendmail(second, QString(), subject, text, attachment)) {
                    ++nmailcount;
                    addlog(csubject + QStringLiteral(" für ") + cName + QStringLiteral(" auch an '") +
                               second + QStringLiteral("' gesendet."),
                           1);
                    addtomailsent(second, subject, {attachment});
                }
                if (!test && !lpreview && lmailcopy)
                    sendmailcopy();
            } else {
                addlog(QStringLiteral("E-Mail-Versand für ") + cName +
                           (test ? QStringLiteral(" an Testadresse '") : QStringLiteral(" an '")) + to +
                           QStringLiteral("' fehlgeschlagen."),
                       3);
            }
        }
    }
    if (!sent && !lnoprint) {
        addlog(csubject + QStringLiteral(" für ") + cName + QStringLiteral(" gedruckt."), 2);
        ++nprintcount;
    }
    if (!lpreview && laddtoarchiv)
        addtoarchive();
    if (m_statusOpen && !sent)
        prompter().statusText(cName);
    return sent;
}

void xReportMailer::setcopyto(const QString &cEMail, const QString &cName, const QString &cCopyIdent)
{
    ccopyident.clear();
    lmailcopy = false;
    // A run that sends nothing sends no copies either.
    if (ltestohnemailversand)
        return;
    const QString address = cEMail.trimmed();
    if (!address.isEmpty() && plausible(address)) {
        ccopyemailadress = address;
        ccopyemailname = cName.trimmed();
        lmailcopy = true;
    } else {
        ccopyemailadress.clear();
        ccopyemailname.clear();
    }
    if (cCopyIdent.trimmed().isEmpty())
        return;
    ccopyident = cCopyIdent.trimmed();
    if (!m_copySender) {
        // Every ident reads the same mail settings: the copy sender is prepared as the main one.
        m_copySender = std::make_unique<xemaileralt>();
        if (!m_copySender->setconnectionparams()) {
            addlog(QStringLiteral("Die Einstellungen für den E-Mail-Kopie-Versand sind unvollständig! Es "
                                  "werden keine Kopien versandt."),
                   3);
            m_copySender.reset();
            lmailcopy = false;
        }
    }
}

void xReportMailer::sendmailcopy()
{
    xemaileralt *sender = !ccopyident.isEmpty() && m_copySender ? m_copySender.get() : m_sender.get();
    if (!lmailcopy || !sender || ccopyemailadress.isEmpty())
        return;
    if (sender->sendmail(ccopyemailadress, QString(), m_cursubject, cemailtext, m_curattachment))
        addlog(QStringLiteral("Kopie der E-Mail an ") +
                   (ccopyemailname.isEmpty() ? ccopyemailadress : ccopyemailname) +
                   QStringLiteral(" geschickt."),
               1);
}

QString xReportMailer::getpreviewemailadress()
{
    const QString answer =
        showInputBox(QStringLiteral("An welche E-Mail-Adresse soll die Vorschau-E-Mail gesendet werden?"),
                     QStringLiteral("Test-E-Mail senden an"), cpreviewemail, 120)
            .trimmed();
    if (answer.isEmpty())
        return QString();
    if (!plausible(answer)) {
        MsgInfo(QStringLiteral("Sie haben eine ungültige E-Mail-Adresse angegeben!"));
        return QString();
    }
    if (answer != cpreviewemail) {
        cpreviewemail = answer;
        IniRows(appContext().ini(IniScope::Group)).write(reportSettingDefs().vorschauemailadresse, answer);
    }
    return answer;
}

bool xReportMailer::sendmailtotestadress()
{
    const QString to = getpreviewemailadress();
    if (to.isEmpty() || !m_sender)
        return false;
    addlog(csubject + QStringLiteral(" für ") + m_curname + QStringLiteral(" würde an '") + cemailadress +
               u'\'' + (m_cursecond.isEmpty() ? QString() : QStringLiteral(" und '") + m_cursecond + u'\'') +
               QStringLiteral(" gesendet werden."),
           2);
    if (m_sender->sendmail(to, QString(), m_cursubject, cemailtext, m_curattachment)) {
        addlog(csubject + QStringLiteral(" für ") + m_curname + QStringLiteral(" an Testadresse '") + to +
                   QStringLiteral("' gesendet."),
               2);
        return true;
    }
    addlog(QStringLiteral("E-Mail-Versand für ") + m_curname + QStringLiteral(" an Testadresse '") + to +
               QStringLiteral("' fehlgeschlagen."),
           3);
    return false;
}

void xReportMailer::addtomailsent(const QString &cMailTo, const QString &subject,
                                  const QStringList &attachments)
{
    boMailSent bo;
    if (!bo.new_())
        return;
    bo.ds.set(QStringLiteral("tmplid"), Value(ctemplateid.left(10)));
    bo.ds.set(QStringLiteral("adrnr"), Value(qint64(0)));
    bo.ds.set(QStringLiteral("betreff"), Value(subject.left(254)));
    bo.ds.set(QStringLiteral("empf"), Value(cMailTo.left(120)));
    bo.ds.set(QStringLiteral("empfcc"), Value(QString()));
    bo.ds.set(QStringLiteral("sender"), Value(QString()));
    bo.ds.set(QStringLiteral("nachricht"), Value(cnachricht));
    bo.ds.set(QStringLiteral("text"), Value(cemailtext));
    QStringList existing;
    for (const QString &a : attachments)
        if (!a.trimmed().isEmpty())
            existing << a.trimmed();
    bo.ds.set(QStringLiteral("anhang"), Value(existing.join(u';').left(254)));
    bo.write();
}

void xReportMailer::addtoarchive()
{
    if (!opt::archiv() || carchivfilename.isEmpty() || !reportsHooks().archiveDocument)
        return;
    // The child and the address of the current row, where the report's data name them.
    const auto key = [this](const char *name) {
        const Value v = rows ? rows->column(QString::fromLatin1(name)) : Value();
        return v.isInt() || v.isDouble() ? v.toInt() : qint64(0);
    };
    static const ExprScope none;
    const ExprScope &row = rows ? static_cast<const ExprScope &>(*rows) : none;
    ArchivedDocument doc;
    doc.kindnr = key("kindnr");
    doc.adrnr = key("adrnr");
    doc.typ = ckind.left(1);
    doc.betreff = fillTemplate(m_archivSubject, QStringLiteral("TXT"), row).trimmed();
    doc.datei = carchivfilename;
    doc.mailed = lmailsent;
    if (lmailsent) {
        doc.email = cemailadress;
        doc.text = cemailtext;
    }
    reportsHooks().archiveDocument(doc);
}

} // namespace kita
