#pragma once

// The manual as the build makes it beside the program, and the switch that lets the
// program find what it ships there.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace kita {

inline QString builtHelp()
{
    return QStringLiteral(KITA_BUILD_DIR "/src/help");
}

inline QString builtManual()
{
    return builtHelp() + QStringLiteral("/manual");
}

// While it lives, the program finds what it ships below the build's folder (other tests of
// this program see an installation without a manual).
class BuildsManual
{
public:
    BuildsManual() : m_had(qEnvironmentVariableIsSet(kName)), m_before(qgetenv(kName))
    {
        qputenv(kName, QByteArray(KITA_BUILD_DIR "/src"));
    }
    ~BuildsManual()
    {
        if (m_had)
            qputenv(kName, m_before);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char *kName = "KITA_SHIPPED_DIR";
    bool m_had;
    QByteArray m_before;
};

inline QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace kita
