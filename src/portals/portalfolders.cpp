// The exchange folders of a portal, the protocol of an exchange, and the checks of the
// transport component and of client certificates.

#include "app/settings.h"
#include "data/registry.h"
#include "io/logfile.h"
#include "portals/connprofile.h"
#include "portals/portalbase.h"
#include "portals/portalcert.h"
#include "portals/portalsettings.h"
#include "portals/webservice.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

namespace kita {

namespace {

// Either kind of slash at the end is accepted: "D:\tausch\" stays as it is, "D:\tausch" becomes
// "D:\tausch/".
QString withSlash(const QString &path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\') ? path : path + u'/';
}

// mkpath also makes missing parent folders and succeeds when the folder exists already, so this
// can be called each time a folder is needed.
bool makeDir(const QString &path)
{
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace

// Gives the exchange folder of the client's facility, with csubpath below it if named, and creates
// what is missing. An empty result means failure, which the user has then been told. The portal's
// base folder is looked up once and kept in cportalpath, while the facility's part is worked out
// on each call.
QString boportalbase::getpath(const QString &csubpath)
{
    const AppContext &c = appContext();
    if (cportalpath.isEmpty()) {
        const QString section = QStringLiteral("Portal") + verfahren;
        // The procedure's folder in its own section: the group's before the system's.
        const SettingDef pfad = peerSettingDefs().pfad.in(section);
        // The system's entry serves as the default for the group's, so it counts only where the
        // group has none.
        const QString sys = IniRows(c.ini(IniScope::System)).text(pfad, QString());
        QString path = IniRows(c.ini(IniScope::Group)).text(pfad, sys).trimmed();
        // A configured folder is not created, only checked. If it is missing, the exchange falls
        // back to a folder named after the procedure in the network's temporary folder, or in the
        // local one when no network folder is set.
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            path =
                withSlash(c.path(Folder::NetTmp).isEmpty() ? c.path(Folder::Tmp) : c.path(Folder::NetTmp)) +
                verfahren;
            if (!makeDir(path)) {
                cportalpath.clear();
                MsgErr(QStringLiteral("Das Ablageverzeichnis für den Datenaustausch ist nicht korrekt!"));
                return QString();
            }
        }
        cportalpath = path;
    }
    // A client without facility number gets a folder of its own under its number, so
    // that two such clients never share their exchange files.
    QString einr;
    // Only digits reach the folder name: "12-345/6" gives "123456", without characters that a path
    // could not take.
    for (QChar ch : clientEinrnummer())
        if (ch.isDigit())
            einr += ch;
    // The "M" keeps client 7 in "M7", apart from a facility whose number is 7.
    if (einr.isEmpty())
        einr = QStringLiteral("M") + QString::number(c.clientNumber());
    QString folder = withSlash(cportalpath) + einr;
    if (!makeDir(folder)) {
        MsgErr(
            QStringLiteral("Das Ablageverzeichnis für den Datenaustausch der Einrichtung kann nicht angelegt "
                           "werden!"));
        return QString();
    }
    if (!csubpath.trimmed().isEmpty()) {
        folder = withSlash(folder) + csubpath.trimmed();
        if (!makeDir(folder)) {
            MsgErr(
                QStringLiteral("Das Ablageunterverzeichnis für den Datenaustausch der Einrichtung kann nicht "
                               "angelegt werden!"));
            return QString();
        }
    }
    // The result ends in a slash, so a file name can be appended directly.
    return withSlash(folder);
}

QString boportalbase::logfilename() const
{
    return verfahren + QStringLiteral("-log-") +
           appContext().now().toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".htm");
}

// The name is escaped here because the title goes into the HTML page; logcaption gives it plain
// for the status display.
QString boportalbase::logtitle() const
{
    return QStringLiteral("Informationen zum Datenabgleich mit ") + verfahren.toHtmlEscaped() +
           QStringLiteral(" vom ") + appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString boportalbase::logcaption() const
{
    return QStringLiteral("Datenabgleich mit ") + verfahren;
}

void boportalbase::startlog()
{
    // A path set beforehand is kept; only an empty one is replaced by the "log" folder of the
    // exchange.
    if (clogpath.isEmpty())
        clogpath = getpath(QStringLiteral("log"));
    prompter().statusOpen(logcaption(), QString());
    oLog = std::make_unique<xlogfile>();
    clogfile = withSlash(clogpath) + logfilename();
    oLog->starthtml(clogfile, logtitle());
}

void boportalbase::endlog()
{
    // The status display is closed even when no protocol is open, so a second call does no harm.
    prompter().statusClose();
    if (!oLog)
        return;
    oLog->closelogandview();
    oLog.reset();
}

// While lines are held, they go to the innermost holder, even if no protocol is open. The missing
// class marks text that releaselog has to hand back to addlog and not to addlogline.
void boportalbase::addlog(const QString &cstr)
{
    if (!m_heldlog.isEmpty())
        m_heldlog.last().append({cstr, std::nullopt});
    else if (oLog)
        oLog->add(cstr);
}

void boportalbase::addlogline(const QString &cstr, const Value &vclass)
{
    if (!m_heldlog.isEmpty())
        m_heldlog.last().append({cstr, vclass});
    else if (oLog)
        oLog->addline(cstr, vclass);
}

// Holders nest: each call opens a further level and needs one releaselog of its own.
void boportalbase::holdlog()
{
    m_heldlog.emplaceBack();
}

void boportalbase::releaselog(bool keep)
{
    if (m_heldlog.isEmpty())
        return;
    // The level is taken off before its lines are added again. They then land in the next outer
    // level or in the protocol; left in place, the level would collect its own lines anew.
    const auto held = m_heldlog.takeLast();
    if (!keep)
        return;
    for (const auto &[text, cls] : held)
        if (cls)
            addlogline(text, *cls);
        else
            addlog(text);
}

void boportalbase::debuglog(const QString &cstr)
{
    if (ldebug)
        addlog(cstr);
}

// With lemptyifnone a missing library gives an empty text that can be tested; otherwise the words
// for display come back.
QString boportalbase::getchilkatversion(bool lemptyifnone)
{
    cckversion = HttpSession::version();
    if (cckversion.isEmpty() && !lemptyifnone)
        return QStringLiteral("nicht vorhanden!");
    return cckversion;
}

// Without cistversion the installed library itself is examined and cminversion plays no part; with
// it, the two version texts are compared.
bool boportalbase::validatechilkatversion(const QString &cminversion, const QString &cistversion)
{
    if (cistversion.trimmed().isEmpty()) {
        // The transport library installed: what the version thresholds ensured is TLS
        // with certificate checks, which it offers when it was built with TLS.
        if (getchilkatversion(true).isEmpty())
            return false;
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        return info && (info->features & CURL_VERSION_SSL);
    }
    const QStringList ist = cistversion.trimmed().split(u'.');
    const QStringList min =
        (cminversion.trimmed().isEmpty() ? QStringLiteral("9.5.0.55") : cminversion.trimmed()).split(u'.');
    for (int i = 0; i < 4; ++i) {
        const int a = ist.value(i).toInt();
        const int b = min.value(i).toInt();
        if (a != b)
            return a > b;
    }
    return true;
}

QString boportalbase::getcertinfo(const QString &ccertfilename, const QString &ccertpassword)
{
    // The qualifier selects the free function; without it the method would call itself. The expiry
    // date goes to dcertbis by its address.
    return kita::getcertinfo(ccertfilename, ccertpassword, &dcertbis);
}

bool boportalbase::isportalprofile(const QString &cprofile) const
{
    return ConnectionProfile::exists(cprofile);
}

} // namespace kita
