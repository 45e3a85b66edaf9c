/*
 * Passes one message to the desktop's mail program as arguments of xdg-email. The caller collects
 * recipients and attachments, sets subject and text in the public fields, and calls send, which
 * looks for the program itself when signon has not run. The object can be used again: newmessage
 * empties the lists, and a send after signoff searches for the program anew.
 */
#include "correspondence/desktopmail.h"

#include "util/messages.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kita {

void xemail::newmessage()
{
    // Only the lists are emptied; subject and text keep their values until the caller sets them.
    arecipients.clear();
    aattachments.clear();
}

void xemail::addempfaenger(const QString &address, const QString &name, int type)
{
    if (address.trimmed().isEmpty())
        return;
    arecipients << Recipient{name.trimmed().isEmpty() ? address.trimmed() : name.trimmed(), address.trimmed(),
                             type >= 1 && type <= 3 ? type : 1};
}

void xemail::addanhang(const QString &file)
{
    if (!file.trimmed().isEmpty() && QFileInfo(file.trimmed()).isFile())
        aattachments << file.trimmed();
}

bool xemail::signon()
{
    m_program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    lloggedin = !m_program.isEmpty();
    if (!lloggedin)
        MsgErr(
            QStringLiteral("Die für den Mail-Versand erforderliche Systembibliothek wurde nicht gefunden!"));
    return lloggedin;
}

void xemail::signoff()
{
    lloggedin = false;
    m_program.clear();
}

bool xemail::send(bool displayDialog)
{
    Q_UNUSED(displayDialog);
    aerrorinfo.clear();
    if (!lloggedin && !signon())
        return false;
    QStringList args{QStringLiteral("--utf8")};
    for (const Recipient &r : arecipients) {
        // A display name goes with the address in the form the mail program reads.
        const QString a = r.name == r.address ? r.address : r.name + QStringLiteral(" <") + r.address + u'>';
        if (r.type == 2)
            args << QStringLiteral("--cc") << a;
        else if (r.type == 3)
            args << QStringLiteral("--bcc") << a;
        else
            args << QStringLiteral("--to") << a;
    }
    if (!csubject.isEmpty())
        args << QStringLiteral("--subject") << csubject;
    if (!cmessage.isEmpty())
        args << QStringLiteral("--body") << cmessage;
    for (const QString &a : aattachments)
        args << QStringLiteral("--attach") << a;
    QProcess p;
    p.start(m_program, args);
    const bool started = p.waitForStarted(10000);
    const bool finished = started && p.waitForFinished(60000);
    // -1 stands for a program that did not start within 10 seconds, did not finish within 60, or
    // crashed.
    const int code = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Comes before the result is looked at, so a failed send signs off too.
    if (lsignoffaftersend)
        signoff();
    if (code == 0)
        return true;
    aerrorinfo = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // With nothing on the error output, the box shows the exit code, or Qt's reason when the
    // program did not start.
    if (aerrorinfo.isEmpty())
        aerrorinfo = started ? QStringLiteral("xdg-email: ") + QString::number(code) : p.errorString();
    MsgErr(QStringLiteral("Die Nachricht konnte keinem E-Mail-Programm übergeben werden!\n") + aerrorinfo);
    return false;
}

} // namespace kita
