#pragma once

// A real X server for tests that need the desktop as a user has it (window manager hints,
// the xcb platform's services).

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace kita::test {

// Xvfb on a free display number, ended with the object.
class VirtualScreen
{
public:
    VirtualScreen()
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        QByteArray out;
        while (!out.contains('\n') && t.elapsed() < 15000 && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(500);
            out += m_server.readAllStandardOutput();
        }
        const QString number = QString::fromLatin1(out).trimmed();
        if (!number.isEmpty())
            m_display = u':' + number;
    }
    ~VirtualScreen()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace kita::test
