/*
 * Defines the ini entries of the portal connections as two tables of rows, one for the portals'
 * fixed sections and one for a peer whose section is chosen at run time, and reads single entries
 * as text, switch or secret. Each table is a local static, built on the first call and shared from
 * then on. A list of member pointers beside each table lets all() walk its rows, and an
 * initialiser at program start hands that walk to joinSettingTables(). The readers build on one
 * another: portalOn() and portalSecret() both go through portalText(), so trimming is done in one
 * place.
 */
#include "portals/portalsettings.h"

#include "app/appsettings.h"
#include "util/scramble.h"

namespace kita {

// Returns the one table of the process by reference, so pointers to its rows stay usable until the
// statics are destroyed at exit. The table lives inside the function and not at namespace scope,
// so that a call from another static initialiser still finds it complete. The language also makes
// a first call from several threads build it just once.
const PortalSettingDefs &portalSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString portal = "Portal", proxy = "PortalProxy", dora = "DORAZEDE", all = "Allgemein";
    // A row gives the setting's own name, the store, the ini section, the key and the label; type
    // and default follow where the row does not leave them to setting(). The key is what the ini
    // files hold, so a changed key leaves stored values unread: wochenstunden is kept as PAR10 in
    // [Portal], whatever the field is called. A key is unique only within its section, as
    // FehlerAnzeigen stands in both [Portal] and [DORAZEDE]. The initialisers must keep the order
    // in which the header declares the fields, or the table does not compile.
    static const PortalSettingDefs d{
        .fehleranzeigen = setting("chbFehlerAnzeigen", St::Group, portal, "FehlerAnzeigen", "Fehler anzeigen"),
        .sendenbestaetigen = setting("chbSendenBestaetigen", St::Group, portal, "SendenBestaetigen", "Senden bestätigen"),
        .debuglog = setting("chbDebugLog", St::Group, portal, "DebugLog", "Protokoll der Übertragung"),
        .cafile = setting("txtCAFile", St::System, portal, "CAFile", "Zertifikate der Zertifizierungsstellen", Ty::Text, ""),
        .dorazedeport = setting("txtDorazedePort", St::System, portal, "DorazedePort", "Port des Dorazede-Portals", Ty::Text, ""),
        .ieproxy = setting("chbIEProxy", St::Group, portal, "IEProxy", "Proxy des Systems verwenden"),
        .httplog = setting("chbHTTPLog", St::Group, portal, "HTTPLog", "Protokoll der Webdienst-Anfragen"),
        .portalexport = setting("chbPortalExport", St::System, portal, "Export", "Export zum Portal", Ty::Switch, true),
        .portalimport = setting("chbPortalImport", St::System, portal, "Import", "Import aus dem Portal", Ty::Switch, true),
        .exportonlybasedata = setting("chbExportOnlyBaseData", St::System, portal, "ExportOnlyBaseData", "Nur Stammdaten exportieren"),
        .extlog = setting("chbExtLog", St::System, portal, "ExtLog", "Erweitertes Protokoll des Imports"),
        .importinbestand = setting("chbImportInBestand", St::System, portal, "ImportInBestand", "Import in den Bestand"),
        .skipabgleich = setting("chbSkipAbgleich", St::System, portal, "SkipAbgleich", "Ohne Abgleich importieren"),
        .importbedarfsmeldungen = setting("chbImportBedarfsmeldungen", St::System, portal, "ImportBedarfsmeldungen",
                "Bedarfsmeldungen importieren"),
        .importbetreuungsvertraege = setting("chbImportBetreuungsvertraege", St::System, portal, "ImportBetreuungsvertraege",
                "Betreuungsverträge importieren"),
        .kivanvertraegeab = setting("txtKivanVertraegeAb", St::System, portal, "KivanVertraegeAb", "Verträge ab (JJJJ-MM-TT)", Ty::Text, ""),
        .maxexportcount = setting("txtPaket", St::Group, portal, "MaxExportCount", "Datensätze je Paket", Ty::Text, "9999"),
        .webservicetimeout = setting("txtWebserviceTimeout", St::System, portal, "WebserviceTimeout", "Zeitlimit der Webdienste (Sekunden)", Ty::Number, 60).range(1, 3600, 4),
        .littlebirddomain = setting("txtLittleBirdDomain", St::System, portal, "LittleBirdDomain", "Domäne von Little Bird", Ty::Text, ""),
        .hort = setting("chbHort", St::System, portal, "Hort", "Hortkinder einbeziehen"),
        .schnittstelle = setting("txtSchnittstelle", St::System, portal, "PAR7", "Art der Übertragung (2: Webservice)", Ty::Text, ""),
        .zertifikat = setting("txtZertifikat", St::System, portal, "PAR8", "Zertifikatsdatei", Ty::Text, ""),
        .zertifikatpasswort = setting("txtZertifikatPasswort", St::System, portal, "PAR9", "Passwort des Zertifikats", Ty::Text, ""),
        .wochenstunden = setting("chbWochenstunden", St::System, portal, "PAR10", "Wochenstunden übertragen"),
        .sslprotokoll = setting("txtSslProtokoll", St::System, portal, "PAR11", "SSL-Protokoll", Ty::Text, ""),
        .zertifikatbis = setting("txtZertifikatBis", St::System, portal, "PAR12", "Zertifikat gültig bis", Ty::Text, ""),
        .dorazedefehleranzeigen = setting("chbDorazedeFehlerAnzeigen", St::Group, dora, "FehlerAnzeigen", "Fehler anzeigen"),
        .dorazedesendenbestaetigen = setting("chbDorazedeSendenBestaetigen", St::Group, dora, "SendenBestaetigen", "Senden bestätigen"),
        .dorazedetestmode = setting("chbDorazedeTestmode", St::Group, all, "DorazedeTestmode", "Testbetrieb des Dorazede-Portals"),
        .dorazededebug = setting("chbDorazedeDebug", St::Group, all, "DorazedeDebug", "Protokoll des Dorazede-Portals"),
        .dorazedeapihost1 = setting("txtDorazedeAPIHost1", St::System, dora, "APIHost1", "Server der Schnittstelle (Version 1)", Ty::Text, ""),
        .dorazedeapihost1test = setting("txtDorazedeAPIHost1Test", St::System, dora, "APIHost1Test", "Server der Schnittstelle im Testbetrieb (Version 1)", Ty::Text, ""),
        .dorazedeapihost2 = setting("txtDorazedeAPIHost2", St::System, dora, "APIHost2", "Server der Schnittstelle (Version 2)", Ty::Text, ""),
        .dorazedeapihost2test = setting("txtDorazedeAPIHost2Test", St::System, dora, "APIHost2Test", "Server der Schnittstelle im Testbetrieb (Version 2)", Ty::Text, ""),
        .dorazedeauthhost1 = setting("txtDorazedeAuthHost1", St::System, dora, "AuthHost1", "Server der Anmeldung (Version 1)", Ty::Text, ""),
        .dorazedeauthhost1test = setting("txtDorazedeAuthHost1Test", St::System, dora, "AuthHost1Test", "Server der Anmeldung im Testbetrieb (Version 1)", Ty::Text, ""),
        .dorazedeauthhost2 = setting("txtDorazedeAuthHost2", St::System, dora, "AuthHost2", "Server der Anmeldung (Version 2)", Ty::Text, ""),
        .dorazedeauthhost2test = setting("txtDorazedeAuthHost2Test", St::System, dora, "AuthHost2Test", "Server der Anmeldung im Testbetrieb (Version 2)", Ty::Text, ""),
        .dorazedepartnerkey = setting("txtDorazedePartnerKey", St::System, dora, "PartnerKey", "Partnerschlüssel", Ty::Text, "").unlogged(),
        .dorazedepartnerkeytest = setting("txtDorazedePartnerKeyTest", St::System, dora, "PartnerKeyTest", "Partnerschlüssel im Testbetrieb",
                Ty::Text, "").unlogged(),
        .dorazedelogdebug = setting("chbDorazedeLogDebug", St::System, dora, "Debug", "Fehlerprotokoll"),
        .dorazedeextendedlog = setting("chbDorazedeExtendedLog", St::System, dora, "ExtendedLog", "Protokoll der Daten"),
        .dorazedehttplog = setting("chbDorazedeHTTPLog", St::System, dora, "HTTPLog", "Protokoll der Anfragen"),
        .proxy = setting("chbProxy", St::Group, proxy, "Proxy", "Proxy verwenden"),
        .proxyport = setting("txtProxyPort", St::Group, proxy, "Port", "Port des Proxys", Ty::Number, 0),
        .proxyhost = setting("txtProxyHost", St::Group, proxy, "PAR-HN", "Proxy", Ty::Text, ""),
        .proxyuser = setting("txtProxyUser", St::Group, proxy, "PAR-UN", "Benutzer des Proxys", Ty::Text, ""),
        .proxyauth = setting("txtProxyAuth", St::Group, proxy, "PAR-AM", "Anmeldeverfahren des Proxys", Ty::Text, ""),
        .proxydomain = setting("txtProxyDomain", St::Group, proxy, "PAR-AD", "Domäne des Proxys", Ty::Text, ""),
        .proxydomainsftp = setting("txtProxyDomainSFTP", St::Group, proxy, "PAR-D", "Domäne des Proxys (SFTP)", Ty::Text, ""),
        .proxypasswort = setting("txtProxyPasswort", St::Group, proxy, "PAR-PW", "Kennwort des Proxys", Ty::Text, "").unlogged(),
        .pfadimportba = setting("txtPfadImportBA", St::User, "Import", "PfadImportBA", "Ordner der zuletzt importierten Portaldatei", Ty::Text, ""),
        .maxantwortmb = setting("txtMaxAntwortMB", St::System, portal, "MaxAntwortMB", "Höchstgröße einer Portalantwort (MB)", Ty::Number, Value(qint64(200))).range(1, 100000, 6),
    };
    // clang-format on
    return d;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef PortalSettingDefs::*kRows[] = {&PortalSettingDefs::fehleranzeigen,
                                                    &PortalSettingDefs::sendenbestaetigen,
                                                    &PortalSettingDefs::debuglog,
                                                    &PortalSettingDefs::cafile,
                                                    &PortalSettingDefs::dorazedeport,
                                                    &PortalSettingDefs::ieproxy,
                                                    &PortalSettingDefs::httplog,
                                                    &PortalSettingDefs::portalexport,
                                                    &PortalSettingDefs::portalimport,
                                                    &PortalSettingDefs::exportonlybasedata,
                                                    &PortalSettingDefs::extlog,
                                                    &PortalSettingDefs::importinbestand,
                                                    &PortalSettingDefs::skipabgleich,
                                                    &PortalSettingDefs::importbedarfsmeldungen,
                                                    &PortalSettingDefs::importbetreuungsvertraege,
                                                    &PortalSettingDefs::kivanvertraegeab,
                                                    &PortalSettingDefs::maxexportcount,
                                                    &PortalSettingDefs::webservicetimeout,
                                                    &PortalSettingDefs::littlebirddomain,
                                                    &PortalSettingDefs::hort,
                                                    &PortalSettingDefs::schnittstelle,
                                                    &PortalSettingDefs::zertifikat,
                                                    &PortalSettingDefs::zertifikatpasswort,
                                                    &PortalSettingDefs::wochenstunden,
                                                    &PortalSettingDefs::sslprotokoll,
                                                    &PortalSettingDefs::zertifikatbis,
                                                    &PortalSettingDefs::dorazedefehleranzeigen,
                                                    &PortalSettingDefs::dorazedesendenbestaetigen,
                                                    &PortalSettingDefs::dorazedetestmode,
                                                    &PortalSettingDefs::dorazededebug,
                                                    &PortalSettingDefs::dorazedeapihost1,
                                                    &PortalSettingDefs::dorazedeapihost1test,
                                                    &PortalSettingDefs::dorazedeapihost2,
                                                    &PortalSettingDefs::dorazedeapihost2test,
                                                    &PortalSettingDefs::dorazedeauthhost1,
                                                    &PortalSettingDefs::dorazedeauthhost1test,
                                                    &PortalSettingDefs::dorazedeauthhost2,
                                                    &PortalSettingDefs::dorazedeauthhost2test,
                                                    &PortalSettingDefs::dorazedepartnerkey,
                                                    &PortalSettingDefs::dorazedepartnerkeytest,
                                                    &PortalSettingDefs::dorazedelogdebug,
                                                    &PortalSettingDefs::dorazedeextendedlog,
                                                    &PortalSettingDefs::dorazedehttplog,
                                                    &PortalSettingDefs::proxy,
                                                    &PortalSettingDefs::proxyport,
                                                    &PortalSettingDefs::proxyhost,
                                                    &PortalSettingDefs::proxyuser,
                                                    &PortalSettingDefs::proxyauth,
                                                    &PortalSettingDefs::proxydomain,
                                                    &PortalSettingDefs::proxydomainsftp,
                                                    &PortalSettingDefs::proxypasswort,
                                                    &PortalSettingDefs::pfadimportba,
                                                    &PortalSettingDefs::maxantwortmb};
// A new setting takes three edits: the field in the header, its row in portalSettingDefs() and its
// pointer in kRows. This check sees kRows alone, so it catches a forgotten pointer but not a
// forgotten row, whose field would carry none of the values a row gives.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of PortalSettingDefs once");

// The variable exists for the sake of the call that initialises it, which runs with the static
// initialisation of this file; nothing here reads its value, hence maybe_unused. The table is
// passed as a function and not as a finished list, so that it need not be built before the rows
// are asked for.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("PortalSettingDefs"), [] { return portalSettingDefs().all(); });

} // namespace

// Joins the member pointers to this object, so that for the shared table the first entry leads to
// portalSettingDefs().fehleranzeigen. The list does not own the rows: taken from a copy of the
// struct, it must not outlive that copy.
QList<const SettingDef *> PortalSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// Everything but "1" counts as off: " 1 " is on once trimmed, while "0", "01", "true" and an empty
// entry are off. Where "0" and a missing entry mean different things, as with the import switches
// that are left as they are unless "0" or "1" is given, this result cannot tell them apart and the
// caller needs portalText().
bool portalOn(const SettingDef &d, const IniProfile &ini)
{
    return portalText(d, ini) == u"1";
}

// Wraps the given ini in a temporary for this one read, so no value is kept here between calls.
// Which ini counts is the caller's decision: where the group's entry may overrule the system's,
// the caller has to choose between them. An entry of blanks alone comes back empty, so isEmpty()
// is enough to test for a missing text, and blanks inside a text stay.
QString portalText(const SettingDef &d, const IniProfile &ini)
{
    return IniStores(ini).text(d).trimmed();
}

// One set of rows serves every peer, built once like the portal table. The rows fix key, type and
// label, but their section is just the usual one: a caller with a section of its own has to move
// the row with in() before handing it to portalText() or portalSecret(), as these take no section
// of their own.
const PeerSettingDefs &peerSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString peer = "Portal";
    // par7 shares the key PAR7 in [Portal] with PortalSettingDefs::schnittstelle. Read there
    // without in(), it would take an interface type such as "2" for a pass phrase, which is why
    // that section has SFTPPAR7 as well. PAR1 to PAR6 have no such double, since the numbered keys
    // of the portal table begin at PAR7. par1 is plain and suits portalText(), while the entries
    // labelled as encrypted need portalSecret(). User, password and both pass phrases carry
    // unlogged(), and a new secret row needs it too.
    static const PeerSettingDefs d{
        .par1 = setting("txtPeerPAR1", St::System, peer, "PAR1", "Port der Verbindung", Ty::Text, ""),
        .par2 = setting("txtPeerPAR2", St::System, peer, "PAR2", "Server der Verbindung (verschlüsselt)", Ty::Text, ""),
        .par3 = setting("txtPeerPAR3", St::System, peer, "PAR3", "Verzeichnis der Verbindung (verschlüsselt)", Ty::Text, ""),
        .par4 = setting("txtPeerPAR4", St::System, peer, "PAR4", "Benutzer der Verbindung (verschlüsselt)", Ty::Text, "").unlogged(),
        .par5 = setting("txtPeerPAR5", St::System, peer, "PAR5", "Kennwort der Verbindung (verschlüsselt)", Ty::Text, "").unlogged(),
        .par6 = setting("txtPeerPAR6", St::System, peer, "PAR6", "Schlüsseldatei der Verbindung (verschlüsselt)", Ty::Text, ""),
        .par7 = setting("txtPeerPAR7", St::System, peer, "PAR7", "Passphrase des Schlüssels (verschlüsselt)", Ty::Text, "").unlogged(),
        .sftppar7 = setting("txtSFTPPAR7", St::System, peer, "SFTPPAR7", "Passphrase des SFTP-Schlüssels", Ty::Text, "").unlogged(),
        .pfad = setting("txtPeerPfad", St::System, peer, "Pfad", "Ordner des Portals", Ty::Text, ""),
        .log = setting("chbPeerLog", St::System, peer, "Log", "Protokoll der Verbindung", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Being constexpr, the list can be checked while compiling. Its order is independent of the
// initialisers above, but keeping the two alike makes a gap easy to see.
constexpr SettingDef PeerSettingDefs::*kPeerRows[] = {
    &PeerSettingDefs::par1, &PeerSettingDefs::par2, &PeerSettingDefs::par3, &PeerSettingDefs::par4,
    &PeerSettingDefs::par5, &PeerSettingDefs::par6, &PeerSettingDefs::par7, &PeerSettingDefs::sftppar7,
    &PeerSettingDefs::pfad, &PeerSettingDefs::log,
};
// Stops the build when, say, par6 is named twice and par7 is left out after copying an entry. As
// with kRows, a row missing from the table itself goes unnoticed here.
static_assert(everyMemberOnce(kPeerRows), "kPeerRows does not name every member of PeerSettingDefs once");

// Joins the peer rows under a table name of their own. They go in with their usual section
// [Portal], so the sections that peers get at run time are not part of what is handed over.
[[maybe_unused]] const bool kPeerJoined =
    joinSettingTables(QStringLiteral("PeerSettingDefs"), [] { return peerSettingDefs().all(); });

} // namespace

// The rows come back as the table holds them, naming [Portal]; whoever walks them for another peer
// has to apply in() to each row.
QList<const SettingDef *> PeerSettingDefs::all() const
{
    return settingRows(*this, kPeerRows);
}

// Accepts both a scrambled entry and one typed into the ini in plain text. The result does not
// tell which of the two was found, and nothing is written back here, so a plain entry stays plain
// in the ini as far as this function goes.
QString portalSecret(const SettingDef &d, const IniProfile &ini)
{
    // Trimming comes before the unscrambling, so stray blanks around the stored text do not reach
    // decryptord(). Blanks that belong to the secret survive when it is scrambled, as the
    // unscrambled text is not trimmed again; in a plain entry the outer ones are lost.
    const QString raw = portalText(d, ini);
    // Nothing stored means no secret, and decryptord() is not asked. This is also the one way to
    // an empty result, so callers can take empty as "not set".
    if (raw.isEmpty())
        return QString();
    const QString plain = decryptord(raw);
    // An empty answer is taken as "was not scrambled". If "geheim" stands in the ini and
    // decryptord() yields nothing for it, the caller gets "geheim" itself; if it yields a text,
    // that text wins.
    return plain.isEmpty() ? raw : plain;
}

} // namespace kita
