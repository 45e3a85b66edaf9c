#pragma once

#include "app/settings.h"
#include "util/appcontext.h"

namespace kita {

// The entries of the ini files that the portal connections read, one row each; a connection reads
// the proxy's rows from the ini that switches its proxy on.
struct PortalSettingDefs
{
    // [Portal]: errors shown, sending confirmed, the log of the run (the group's); the CA file
    // and the Dorazede port (the system's); the system's proxy of the desktop; the log of the
    // web services' requests (the group's, else the system's).
    SettingDef fehleranzeigen, sendenbestaetigen, debuglog, cafile, dorazedeport, ieproxy, httplog;
    // [Portal] of the system that the group's may overrule: the export, the import, the export of the
    // base data only; the imports' switches ("1" on, "0" off, else left): the extended log, the
    // import into the stock, no comparison, Kivan's needs and care contracts.
    SettingDef portalexport, portalimport, exportonlybasedata, extlog, importinbestand, skipabgleich,
        importbedarfsmeldungen, importbetreuungsvertraege;
    // [Portal] of the system: the first day of the Kivan contracts (yyyy-mm-dd).
    SettingDef kivanvertraegeab;
    // [Portal]: the DivaPlaner's packet size (the group's, else the system's), the system's
    // time-out of a web-service call in seconds (the DivaPlaner's and KIVAN's sends) and the
    // system's Little Bird domain.
    SettingDef maxexportcount, webservicetimeout, littlebirddomain;
    // [Portal] of the system: the DivaPlaner's older settings of a portal without profile: the
    // after-school children too, the interface ("2" the web service, else SFTP), the certificate
    // file and its password (scrambled), the weekly hours, the TLS protocol, the certificate valid
    // until (dd.mm.yyyy).
    SettingDef hort, schnittstelle, zertifikat, zertifikatpasswort, wochenstunden, sslprotokoll,
        zertifikatbis;
    // [DORAZEDE] of the group: errors shown, sending confirmed; [Allgemein] of the group: the
    // Dorazede test mode and debug log.
    SettingDef dorazedefehleranzeigen, dorazedesendenbestaetigen, dorazedetestmode, dorazededebug;
    // [DORAZEDE] of the system: the hosts of the interface and of the login, of version 1 and 2 and
    // each of the test mode, and the program's partner keys (kept encrypted); of the system, then
    // of the group: the debug, data and request logs.
    SettingDef dorazedeapihost1, dorazedeapihost1test, dorazedeapihost2, dorazedeapihost2test,
        dorazedeauthhost1, dorazedeauthhost1test, dorazedeauthhost2, dorazedeauthhost2test,
        dorazedepartnerkey, dorazedepartnerkeytest, dorazedelogdebug, dorazedeextendedlog, dorazedehttplog;
    // [PortalProxy]: the proxy on, its port, host, user, authentication and domain (the web
    // services name it PAR-AD, the SFTP connections PAR-D).
    SettingDef proxy, proxyport, proxyhost, proxyuser, proxyauth, proxydomain, proxydomainsftp;
    // The proxy's password, kept encrypted (one written in plain text is encrypted at its first
    // use), so never logged.
    SettingDef proxypasswort;
    // [Import] of the user: the folder of the placement portal's XML file taken last.
    SettingDef pfadimportba;

    // [Portal] of the system: the largest answer of a portal taken, in MB.
    SettingDef maxantwortmb;

    QList<const SettingDef *> all() const;
};

const PortalSettingDefs &portalSettingDefs();

// The entries of a peer's own section, named at run time (an SFTP connection's, a portal's, a portal
// procedure's [Portal<procedure>]), read and written in that section (in()); the section a row names
// is the usual one.
struct PeerSettingDefs
{
    // The numbered entries: the port, the host, the folder, the user, the password, the key file
    // and the key's pass phrase (all but the port scrambled); [Portal] keeps that pass phrase in
    // sftppar7, its PAR7 being the DivaPlaner's interface type.
    SettingDef par1, par2, par3, par4, par5, par6, par7, sftppar7;
    // A portal procedure's folder; a connection's log switch.
    SettingDef pfad, log;

    QList<const SettingDef *> all() const;
};

const PeerSettingDefs &peerSettingDefs();

// A switch of the portal settings as the given ini keeps it: on only with "1".
bool portalOn(const SettingDef &d, const IniProfile &ini);
// A text of the portal settings as the given ini keeps it, trimmed.
QString portalText(const SettingDef &d, const IniProfile &ini);
// A scrambled text of the portal settings as the given ini keeps it, unscrambled (as it stands
// where it does not unscramble).
QString portalSecret(const SettingDef &d, const IniProfile &ini);

} // namespace kita
