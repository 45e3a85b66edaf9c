#pragma once

#include "app/xprofile.h"
#include "portals/tests/transportfixture.h"
#include "support/initestaccess.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>

namespace kita::test {

// Where the portal peers of the fixture "portalpeer" run and what they received.
inline QString peerFile(const QString &name)
{
    return QStringLiteral(KITA_BUILD_DIR) + QStringLiteral("/portalpeer-fixture/") + name;
}
inline int peerPort(const char *name)
{
    QFile f(peerFile(QString::fromLatin1(name) + QStringLiteral(".port")));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}
// The files the peers kept of a kind ("import", "token", "delete", ...), oldest first.
inline QStringList peerReceived(const QString &kind)
{
    QDir d(peerFile(QStringLiteral("received")));
    QStringList out;
    for (const QString &f : d.entryList({kind + QStringLiteral("-*.txt")}, QDir::Files, QDir::Name))
        out << d.filePath(f);
    return out;
}
// The requests the peers took, of the given peers only: the test programs run side by side.
inline QStringList peerRequests(const QStringList &peers)
{
    QFile f(peerFile(QStringLiteral("received/requests.log")));
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (peers.contains(line.section(u' ', 0, 0)))
                out << line;
    return out;
}

// The fixture's context with the program offline (no web access).
class OfflineContext : public SimpleContext
{
public:
    OfflineContext(const SimpleContext &outer, const IniProfile *sys, const IniProfile *grp,
                   const QString &tmp)
    {
        setIni(IniScope::System, sys);
        setIni(IniScope::Group, grp);
        setPath(Folder::Tmp, tmp);
        setOption(QStringLiteral("installationkeyfile"), outer.option(QStringLiteral("installationkeyfile")));
        setClient(outer.clientId(), outer.clientNumber());
        setNow(outer.now());
    }
    bool flag(AppFlag which) const override
    {
        return which == AppFlag::Offline || SimpleContext::flag(which);
    }
};

// The system ini of an installation that talks to the OAuth/JSON peer.
inline bool configureDorazedePeer(const xprofile &sysini)
{
    return iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"),
                  Value(peerFile(QStringLiteral("ca.pem")))) &&
           iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("DorazedePort"),
                  Value(QString::number(peerPort("dz")))) &&
           iniSet(sysini, QStringLiteral("DORAZEDE"), QStringLiteral("APIHost2"),
                  Value(QStringLiteral("127.0.0.1"))) &&
           iniSet(sysini, QStringLiteral("DORAZEDE"), QStringLiteral("AuthHost2"),
                  Value(QStringLiteral("127.0.0.1"))) &&
           iniSet(sysini, QStringLiteral("DORAZEDE"), QStringLiteral("PartnerKey"),
                  Value(cryptord(QStringLiteral("pk-test"))));
}

} // namespace kita::test
