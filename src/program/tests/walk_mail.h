#pragma once

// The walk's letters by e-mail go to the local TLS mail server of the test fixture "smtp"
// (a walk that includes this also includes support/smtpsink.h, which asks for the fixture).

#include "support/smtpsink.h"
#include "util/appcontext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kita::test::walk {

// The mail server's settings stored as the settings form stores them, and what it
// received for an address: 1 for each mail with a PDF attached.
inline void mailToTheFixture(const QString &home)
{
    SimpleContext ctx;
    ctx.setOption(QStringLiteral("installationkeyfile"), home + QStringLiteral("installation.key"));
    ScopedAppContext scope(&ctx);
    SmtpSink::writeMailSettings(home + QStringLiteral("system/diva.ini"));
}

inline QList<int> pdfMails(const QString &address, int atLeast)
{
    QList<int> out;
    for (const ReceivedMail &m : receivedMails(address, atLeast))
        out << int(m.attachments.size() == 1 && m.attachments.first().data.startsWith("%PDF"));
    return out;
}

inline QStringList guardianAddresses()
{
    return {SmtpSink::address(QStringLiteral("walk.kranz")),
            SmtpSink::address(QStringLiteral("walk.oezdemir")),
            SmtpSink::address(QStringLiteral("walk.weiss"))};
}

} // namespace kita::test::walk
