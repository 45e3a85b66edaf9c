/*
 * Runs one evaluation over a list of facilities and collects their rows in a single output file.
 * doauswert turns the key in causwerttype into a member function, opens the output, builds the
 * list and calls that function. The writers pass a lambda to runfacilities, which makes each
 * facility the active client, loads its master record into curDM and ceinrichtung and then calls
 * the lambda. A failed read travels through the shared flag m_runUnread and costs the whole file;
 * a facility that cannot be opened is noted in anichtgeoeffnet and the run goes on. The caller
 * sets dstichtag, causwerttype and ctablename before doauswert.
 */
#include "analysis/dioeauswert.h"

#include "analysis/analysissettings.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// The keys of the record are lower case, as readeinrichtung stores them, so the field name must be
// given in lower case too. A field that is not in the record is read from a default Value.
QString sysText(const QHash<QString, Value> &r, const char *field)
{
    return r.value(QLatin1String(field)).toString().trimmed();
}

double sysNumber(const QHash<QString, Value> &r, const char *field)
{
    return r.value(QLatin1String(field)).toDouble();
}

// A code of the statistics office (the region of 8 digits, the facility number of 6): a
// code, not a quantity, written as text with its leading zeros; none when it is not set.
QString statCode(const QHash<QString, Value> &r, const char *field, int digits)
{
    // The width is a minimum: 12345 with 6 digits becomes "012345", and a longer number is not
    // cut. Zero and negative numbers give the empty text.
    const qint64 n = r.value(QLatin1String(field)).toInt();
    return n > 0 ? QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')) : QString();
}

// The outer trim removes the blank left over when one part is empty, so a lone first name line has
// no trailing space and two empty parts give an empty text.
QString joined(const QHash<QString, Value> &r, const char *a, const char *b)
{
    return (sysText(r, a) + u' ' + sysText(r, b)).trimmed();
}

QString nowText()
{
    return typetostr(Value(appContext().now()));
}

} // namespace

// A blank entry of the group falls through to the system entry, but any other text decides: "NEIN"
// in the group beats "JA" in the system. The comparison respects case, so "ja" leaves the switch
// off.
bool dioekundenschalter(const SettingDef &row)
{
    const QString group = IniRows(appContext().ini(IniScope::Group)).text(row, QString()).trimmed();
    const QString value =
        group.isEmpty() ? IniRows(appContext().ini(IniScope::System)).text(row, QString()).trimmed() : group;
    return value == u"JA";
}

// The length is bounded as well: an empty key and one of 21 letters are both refused. The pattern
// is compiled on the first call and kept.
bool isdioeschluessel(const QString &key)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    return allowed.match(key).hasMatch();
}

// The key selects the writer in doauswert, and a key without an entry there ends in writeauswert,
// so both lists have to change together. The stem is what doauswert compares with ctablename.
// Stems may repeat, as "djanalyse" does for two keys, so a stem does not identify an evaluation.
QList<DioeAuswertArt> dioeauswertarten()
{
    const bool qarn = opt::lqarn.value().toBool();
    const bool erweitert = contextFlag(analysisSettingDefs().erweitertestichtagsauswertung);
    QList<DioeAuswertArt> l;
    // The titles hold umlauts as UTF-8 bytes, hence fromUtf8: a Latin-1 conversion would turn each
    // umlaut into two wrong characters.
    auto add = [&l](const char *title, const char *stem, const char *key) {
        l << DioeAuswertArt{QString::fromUtf8(title), QString::fromUtf8(stem), QString::fromUtf8(key)};
    };
    // Both variants keep the key "Stichtag" and so share a writer. writestichtagauswert recognises
    // the extended one by the stem in ctablename and then adds its extra columns.
    add("Stichtagsauswertung", erweitert ? "dauswertext" : "dauswert", "Stichtag");
    add("Jahresauswertung", "djauswert", "Jahr");
    add("Personal-Jahresauswertung", "persjauswert", "PersJahr");
    add("Kinder nach Gewichtung und Buchungszeitkategorie", "dgewicht", "Gewichtung");
    add("Kinder nach Gewichtung und Buchungszeitkategorie (Kalenderjahr)", "dgewichtkj", "GewichtungKJ");
    add("Kinder nach Gewichtung und Buchungszeitkategorie (Durchschnittsbetrachtung)", "dkibiggewicht",
        "KiBiGGewichtung");
    add("Einrichtungsübersicht", "deinricht", "Einricht");
    add("Jahresanalyse nach Betreuungsjahr", "djanalyse", "Analyse");
    add("Jahresanalyse nach Kalenderjahr", "djanalyse", "AnalyseKJ");
    add("Erweiterte Jahresanalyse mit Bezirksfaktoren", "dicvJahresAuswertung", "AnalyseBezirk");
    add("Gleichzeitig belegte Plätze in den Monaten Oktober bis Dezember", "dbelegungoktdez",
        "BelegungOktDez");
    add("Auswertung Kinderzahlen für Eingruppierung Didi-Leitung (nach gleichzeitiger Anwesenheit)",
        "dplaetzeeingruppierung", "PlaetzeEingruppierung");
    add("Auswertung Kinderzahlen für Eingruppierung Didi-Leitung (nach Buchungen)", "dplaetzeeingruppierung",
        "PlaetzeEingruppierungA");
    if (!qarn)
        add("Kinder nach Konfessionen", "dkonfess", "Konfess");
    if (!qarn)
        add("Beitragsstaffelungen nach Buchungszeitkategorien", "dbeitraege", "Beitrag");
    // The customer switch is looked up just when qarn holds; in the other edition it has no
    // effect, whatever the settings say.
    if (qarn && dioekundenschalter(analysisSettingDefs().trobel))
        add("Kinder und gew. Buchungsstunden nach Einrichtungsbereichen", "KinderGewNachBereichen",
            "KinderGewNachBereichen");
    if (qarn && dioekundenschalter(analysisSettingDefs().palvin)) {
        add("Förderung nach Zuschussgemeinden", "FoerderungNachGemeinden", "FoerdNachGemeinde");
        add("Kinder je Einrichtungsbereich", "KinderNachBereichen", "KinderNachBereichen");
    }
    if (qarn)
        add("Beitragsanalyse nach Beitragsbereichen", "dbeitragsanalyse", "BeitragsAnalyse");
    return l;
}

bodioeauswert::bodioeauswert() = default;
bodioeauswert::~bodioeauswert() = default;

// Returns false both for an empty list and for clients that could not be read; m_clientsUnread
// tells the two apart, and doauswert needs it to choose between its own message and silence.
bool bodioeauswert::fillmanarray()
{
    // A new provider drops the filters of an earlier run. Without it, activity dates set once
    // would still apply after lnuraktive was switched off.
    m_mp = boManProvider();
    m_mp.nmgrnr = nmgrnr;
    m_mp.lexcludehiddenmandanten = true;
    m_mp.lsortbyname = false;
    // Both ends get the reference date, which makes the period a single day.
    if (lnuraktive)
        m_mp.dactivebeg = m_mp.dactiveend = dstichtag;
    m_clientsUnread = m_mp.fillmanarray() == boManProvider::Listed::Unread;
    amannr = m_mp.amannr;
    neinrcount = int(amannr.size());
    norgmannr = m_mp.norgmannr;
    return neinrcount > 0;
}

bool bodioeauswert::seteinrichtung(qint64 mannr)
{
    // Set before the switch is tried, so after a failure it holds the number that was asked for,
    // not that of the active client.
    nmannr = mannr;
    // The client manager keeps the client it had when this one cannot be opened: the
    // facility must then not be written with the other one's rows.
    return m_mp.setmandant(mannr) && appContext().clientNumber() == mannr;
}

// Loads the master record of one client. Both members are emptied first, so with any outcome other
// than Rows no data of the previous facility is left to be written. A number of 0 or below gives
// None without a query.
ReadOutcome bodioeauswert::readeinrichtung(qint64 mannr)
{
    curDM.clear();
    ceinrichtung.clear();
    if (mannr <= 0)
        return ReadOutcome::None;
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman"),
                     QStringLiteral("mannr, einrnummer, einrnrkir, steinrnr, stregio, ansprechp, einrart, "
                                    "einrichtng, name, name2, ort, plz, strasse, telefon, trname, trname2, "
                                    "trort, trplz, trstrasse, trtelefon, trvertr, plregel, pludrei, "
                                    "plschueler, stinteg, plinteg, plallg, zielas"),
                     QStringLiteral("mannr = ?"), {Value(mannr)}, QString(), r);
    // The loop below takes the first row, so every outcome without rows has to leave here.
    if (read != ReadOutcome::Rows)
        return read;
    // Lower-casing the names makes the lookups independent of the case in which the database
    // reports its columns.
    for (int c = 0; c < r.columns.size(); ++c)
        curDM.insert(r.columns.at(c).name.toLower(), r.rows.first().value(c));
    ceinrichtung = joined(curDM, "name", "name2");
    return ReadOutcome::Rows;
}

// Writes the record that readeinrichtung loaded, so that call must come first. Headings and values
// are matched by position alone: a new column needs its heading and its writefield at the same
// place, and a CSV column must sit inside the csv condition in both halves.
void bodioeauswert::filleinrdatenzeile()
{
    const bool csv = out.cexportformat == u"CSV";
    QStringList heads{QStringLiteral("Mandant"), QStringLiteral("Einr.-Nr."),
                      opt::lqarn.value().toBool() ? QStringLiteral("Int. Einr.-Nr")
                                                  : QStringLiteral("Kirchl. Einr.-Nr.")};
    if (csv)
        heads << QStringLiteral("Statistik-Nr.") << QStringLiteral("Region");
    heads << QStringLiteral("Art") << QStringLiteral("Einrichtung") << QStringLiteral("Straße")
          << QStringLiteral("PLZ") << QStringLiteral("Ort") << QStringLiteral("Ansprechpartner")
          << QStringLiteral("Telefon") << QStringLiteral("Träger");
    if (csv)
        heads << QStringLiteral("Straße des Trägers") << QStringLiteral("PLZ des Trägers")
              << QStringLiteral("Ort des Trägers");
    heads << QStringLiteral("Vertreter des Trägers") << QStringLiteral("Telefon des Trägers");
    out.captions(heads);
    // The client number goes out as the Value that was read, while the other fields are passed on
    // as text.
    out.writefield(curDM.value(QStringLiteral("mannr")));
    out.writefield(Value(sysText(curDM, "einrnummer")));
    out.writefield(Value(sysText(curDM, "einrnrkir")));
    // These two fields belong to the headings "Statistik-Nr." and "Region", and both stand
    // directly before "Art".
    if (csv) {
        out.writefield(Value(statCode(curDM, "steinrnr", 6)));
        out.writefield(Value(statCode(curDM, "stregio", 8)));
    }
    out.writefield(Value(sysText(curDM, "einrart")));
    out.writefield(Value(ceinrichtung));
    out.writefield(Value(sysText(curDM, "strasse")));
    out.writefield(Value(sysText(curDM, "plz")));
    out.writefield(Value(sysText(curDM, "ort")));
    out.writefield(Value(sysText(curDM, "ansprechp")));
    out.writefield(Value(sysText(curDM, "telefon")));
    out.writefield(Value(joined(curDM, "trname", "trname2")));
    if (csv) {
        out.writefield(Value(sysText(curDM, "trstrasse")));
        out.writefield(Value(sysText(curDM, "trplz")));
        out.writefield(Value(sysText(curDM, "trort")));
    }
    out.writefield(Value(sysText(curDM, "trvertr")));
    out.writefield(Value(sysText(curDM, "trtelefon")));
}

// The order matters: checks that can refuse the run come before the output is opened, and once it
// is open each way out closes or aborts it. The change log and the result message follow after a
// successful close, so neither reports a file that was given up.
bool bodioeauswert::doauswert()
{
    // The object can be run again, so the results and the failure flag of the previous run are
    // cleared before anything can return.
    anichtgeoeffnet.clear();
    nreported = 0;
    m_runUnread = false;
    if (ctablename.trimmed().isEmpty() || causwerttype.trimmed().isEmpty())
        return false;
    // Maps each key to a member function. The keys are compared exactly, including case.
    const QHash<QString, void (bodioeauswert::*)()> writers{
        {QStringLiteral("Stichtag"), &bodioeauswert::writestichtagauswert},
        {QStringLiteral("Jahr"), &bodioeauswert::writejahresauswert},
        {QStringLiteral("PersJahr"), &bodioeauswert::writepersonaljahresauswert},
        {QStringLiteral("Einricht"), &bodioeauswert::writeeinrichtauswert},
        {QStringLiteral("Beitrag"), &bodioeauswert::writebeitragauswert},
        {QStringLiteral("BeitragsAnalyse"), &bodioeauswert::writebeitragsanalysen},
        {QStringLiteral("BelegungOktDez"), &bodioeauswert::writebelegungoktdez},
        {QStringLiteral("PlaetzeEingruppierung"), &bodioeauswert::writeplaetzeeingruppierung},
        {QStringLiteral("PlaetzeEingruppierungA"), &bodioeauswert::writeplaetzeeingruppierunga},
        {QStringLiteral("KinderNachBereichen"), &bodioeauswert::writekindernachbereichen},
        {QStringLiteral("Gewichtung"), &bodioeauswert::writegewichtung},
        {QStringLiteral("GewichtungKJ"), &bodioeauswert::writegewichtungkj},
        {QStringLiteral("KiBiGGewichtung"), &bodioeauswert::writekibiggewauswert},
        {QStringLiteral("Konfess"), &bodioeauswert::writekonfessauswert},
        {QStringLiteral("Analyse"), &bodioeauswert::writeanalyse},
        {QStringLiteral("AnalyseKJ"), &bodioeauswert::writeanalysekj},
        {QStringLiteral("AnalyseEBE"), &bodioeauswert::writeebeauswert},
        {QStringLiteral("AnalyseBezirk"), &bodioeauswert::writeanalysebezirk},
        {QStringLiteral("KinderGewNachBereichen"), &bodioeauswert::writekindergewnachbereichen},
        {QStringLiteral("FoerdNachGemeinde"), &bodioeauswert::writefoerdnachgemeinde}};
    // An unknown key is not an error here: it gets writeauswert.
    const auto writer = writers.value(causwerttype, &bodioeauswert::writeauswert);
    // Declined, nothing is prepared and no client switched.
    if (causwerttype == u"BeitragsAnalyse" && !confirmbeitragsanalyse())
        return false;
    if (causwerttype == u"AnalyseEBE" && !isebejahr())
        return MsgInfo(
            QStringLiteral("Diese Auswertung kann nur für die Jahre 2020 und 2021 erstellt werden!"));
    // A typed key names its own template; the listed evaluations write without one.
    bool listed = ctablename == u"dkjauswert";
    for (const DioeAuswertArt &a : dioeauswertarten())
        listed = listed || a.stem == ctablename;
    out.asheets = dioesheets(causwerttype);
    // The second argument is true for a ctablename that is not a known stem. If preparing fails,
    // openauswert is not called.
    if (!out.prepareexportfile(ctablename, !listed) || !out.openauswert(causwerttitle, dstichtag))
        return false;
    StatusControl &status = statusControl();
    // The output is already open at this point, so an empty list has to abort it before returning.
    if (!fillmanarray()) {
        out.abort();
        status.closestatus();
        // Clients that cannot be read were told so by the reader: not taken for none.
        if (m_clientsUnread)
            return false;
        // Said, not left silent: the user would look for a file that was never written.
        MsgInfo(QStringLiteral("Die Datei '") + out.cexportfile +
                QStringLiteral("' wurde nicht geschrieben: es gibt keine Einrichtung für die Auswertung") +
                (nmgrnr != 0 ? QStringLiteral(" in der gewählten Mandantengruppe")
                             : QStringLiteral(" in einer Mandantengruppe der Region '") +
                                   currentUser().cdioezese.trimmed() + QStringLiteral("'")) +
                (lnuraktive ? QStringLiteral(", die zum Stichtag aktiv ist") : QString()) +
                QStringLiteral(".\nOrdnen Sie die Einrichtungen unter Mandanten einer Mandantengruppe zu."));
        return false;
    }
    bool ok = false;
    try {
        (this->*writer)();
        ok = true;
    } catch (...) {
        // Reached with any exception from a writer. By then the stack of runfacilities has been
        // unwound, including its restore object; here the output is aborted and the status closed
        // before the exception goes on to the caller.
        out.abort();
        status.closestatus();
        throw;
    }
    status.closestatus();
    // Rows already written do not save the file: if the read for the 7th of 10 facilities fails,
    // the first six are dropped too, because a partial evaluation would look complete.
    if (m_runUnread) {
        out.abort();
        return false;
    }
    if (!out.closeauswert())
        return false;
    // neinrcount is the length of the list, including facilities that could not be opened; the
    // detail text names those.
    changeLog().addmsg(QStringLiteral("GLOBAUSW"),
                       QStringLiteral("Mandantenübergreifende Auswertung '") + causwerttype +
                           QStringLiteral("' für ") + QString::number(neinrcount) +
                           QStringLiteral(" Einrichtungen erstellt."),
                       changelogdetail());
    MsgInfo(resultmessage());
    return ok;
}

// Calls write once for each facility that was opened and whose record was found. The callback
// returns nothing, so it reports a failed read by setting m_runUnread, which is checked after each
// call. An exception passes through, and cendtime is then not set.
void bodioeauswert::runfacilities(const FacilityWriter &write)
{
    cstarttime = nowText();
    statusControl().showstatus(QStringLiteral("Daten werden ausgegeben..."));
    {
        // Lives in its own block so that its destructor runs on the normal end, on each break and
        // on an exception, and before the end time is taken.
        boManRestore restore(m_mp);
        // Counts positions in the list, skipped ones included: if the second of three facilities
        // cannot be opened, the writers get 1 and 3.
        int running = 0;
        for (qint64 mannr : amannr) {
            ++running;
            if (!seteinrichtung(mannr)) {
                // Named with its record of the shared system tables.
                const ReadOutcome named = readeinrichtung(mannr);
                // A failed read of the name also ends the run. It is a different case from a
                // client that merely cannot be opened, which is listed and skipped.
                m_runUnread = named == ReadOutcome::Failed;
                if (m_runUnread)
                    break;
                // Without a record there is no name, so the client number stands in for it.
                anichtgeoeffnet << (named == ReadOutcome::Rows ? ceinrichtung : QString::number(mannr));
                curDM.clear();
                continue;
            }
            const ReadOutcome read = readeinrichtung(mannr);
            m_runUnread = read == ReadOutcome::Failed;
            if (m_runUnread)
                break;
            // Without a record there is nothing to write: the loop moves on and nreported stays as
            // it is.
            if (read != ReadOutcome::Rows)
                continue;
            write(running);
            // Checked before progress, so a facility whose writer broke off is not counted as
            // evaluated.
            if (m_runUnread)
                break;
            progress(running);
        }
    }
    cendtime = nowText();
}

void bodioeauswert::progress(int n)
{
    Q_UNUSED(n);
    statusControl().showstatus(QString::number(nreported) + QStringLiteral(" von ") +
                               QString::number(neinrcount) +
                               QStringLiteral(" Einrichtungen ausgewertet\n\n") + ceinrichtung);
    // Raised here and nowhere else during a run, after a writer has finished, so it counts
    // evaluated facilities and not visited ones. resultmessage reports this number.
    ++nreported;
}

// Uses the times left by runfacilities and the list of unopened facilities, so it describes a run
// that has finished.
QString bodioeauswert::changelogdetail() const
{
    QString d = QStringLiteral("Ausgabe in Datei ") + out.cexportfile +
                QStringLiteral(" (Auswertungszeit:\nBeginn: ") + cstarttime + QStringLiteral(" Ende: ") +
                cendtime + QStringLiteral(")\nStichtag: ") + DateToC(dstichtag);
    if (lohneferien)
        d += QStringLiteral(" (ohne Ferienbuchungen)");
    // The three target values are read from the options when the text is built, and a value of 0
    // leaves its part out of the text.
    const double as = appContext().option(opt::nsollanstellungsschluessel.key()).toDouble();
    const double bw = appContext().option(opt::nsollbasiswert.key()).toDouble();
    const double qb = appContext().option(opt::nsollqualitaetsbonus.key()).toDouble();
    if (as != 0)
        d += QStringLiteral(" mit Mindestanstellungsschlüssel: ") + astry(Value(as));
    if (bw != 0)
        d += QStringLiteral(" mit Basiswert: ") + astry(Value(bw));
    if (qb != 0)
        d += QStringLiteral(" mit QB: ") + astry(Value(qb));
    if (!anichtgeoeffnet.isEmpty())
        d += QStringLiteral("\nNicht ausgewertet (Mandant konnte nicht geöffnet werden): ") +
             anichtgeoeffnet.join(QStringLiteral(", "));
    return d;
}

QString bodioeauswert::resultmessage() const
{
    const QFileInfo file(out.cexportfile);
    // The singular is for exactly 1; 0 takes the plural, "0 Einrichtungen".
    QString m = QString::number(nreported) +
                (nreported == 1 ? QStringLiteral(" Einrichtung") : QStringLiteral(" Einrichtungen")) +
                QStringLiteral(" ausgewertet.\n\nDaten wurden in die Datei ") + file.fileName() +
                QStringLiteral(" im Ordner ") + QDir::toNativeSeparators(file.absolutePath()) +
                QStringLiteral(" ausgegeben\n\nAuswertungszeit:\nBeginn: ") + cstarttime +
                QStringLiteral("\nEnde: ") + cendtime;
    if (!anichtgeoeffnet.isEmpty())
        m += QStringLiteral("\n\nNicht ausgewertet, da der Mandant nicht geöffnet werden konnte:\n") +
             anichtgeoeffnet.join(u'\n');
    return m;
}

// Gives each facility one line: its master data, the date of the last change to a child record and
// the number of active volunteers. CSV uses the shared block of 18 fields; the workbook has its
// own 17, starting with the running number and without telephone columns. The last two fields are
// common to both, which makes 20 and 19.
void bodioeauswert::writeeinrichtauswert()
{
    const bool csv = out.cexportformat == u"CSV";
    out.nrow = 4;
    // The workbook line writes its running number as an ordinary first field, so it begins in
    // column 1, and startline is called without a number.
    out.nstartcol = 1;
    runfacilities([&](int running) {
        out.startline();
        if (csv) {
            filleinrdatenzeile();
        } else {
            out.captions({QStringLiteral("Nr."), QStringLiteral("Mandant"), QStringLiteral("Einr.-Nr."),
                          opt::lqarn.value().toBool() ? QStringLiteral("Int. Einr.-Nr")
                                                      : QStringLiteral("Kirchl. Einr.-Nr."),
                          QStringLiteral("Statistik-Nr."), QStringLiteral("Region"), QStringLiteral("Art"),
                          QStringLiteral("Einrichtung"), QStringLiteral("Straße"), QStringLiteral("PLZ"),
                          QStringLiteral("Ort"), QStringLiteral("Ansprechpartner"), QStringLiteral("Träger"),
                          QStringLiteral("Straße des Trägers"), QStringLiteral("PLZ des Trägers"),
                          QStringLiteral("Ort des Trägers"), QStringLiteral("Vertreter des Trägers")});
            out.writefield(Value(QString::number(running)));
            out.writefield(curDM.value(QStringLiteral("mannr")));
            out.writefield(Value(sysText(curDM, "einrnummer")));
            out.writefield(Value(sysText(curDM, "einrnrkir")));
            out.writefield(Value(statCode(curDM, "steinrnr", 6)));
            out.writefield(Value(statCode(curDM, "stregio", 8)));
            out.writefield(Value(sysText(curDM, "einrart")));
            out.writefield(Value(ceinrichtung));
            out.writefield(Value(sysText(curDM, "strasse")));
            out.writefield(Value(sysText(curDM, "plz")));
            out.writefield(Value(sysText(curDM, "ort")));
            out.writefield(Value(sysText(curDM, "ansprechp")));
            out.writefield(Value(joined(curDM, "trname", "trname2")));
            out.writefield(Value(sysText(curDM, "trstrasse")));
            out.writefield(Value(sysText(curDM, "trplz")));
            out.writefield(Value(sysText(curDM, "trort")));
            out.writefield(Value(sysText(curDM, "trvertr")));
        }
        QueryResult r;
        QString last;
        // This read and the next one rely on the facility being the active client, which
        // runfacilities has arranged before the callback.
        const ReadOutcome changed =
            readDataRows(QStringLiteral("ki"), QStringLiteral("kind"),
                         QStringLiteral("MAX(aendat) AS aendat"), QString(), {}, QString(), r);
        QueryResult a;
        // A failure of the first read is carried over and skips the second query, so the single
        // check below covers both.
        const ReadOutcome counted =
            changed == ReadOutcome::Failed
                ? ReadOutcome::Failed
                : readDataRows(QStringLiteral("ad"), QStringLiteral("adressen"),
                               QStringLiteral("COUNT(*) AS n"), QStringLiteral("ehrenamtl = ? AND aktiv = ?"),
                               {Value(true), Value(true)}, QString(), a);
        m_runUnread = counted == ReadOutcome::Failed;
        // The line is left unfinished on purpose: with the flag set, doauswert aborts the output.
        if (m_runUnread)
            return;
        // MAX over an empty table still returns one row, holding null. No valid date comes of
        // that, and the field stays empty.
        if (changed == ReadOutcome::Rows && !r.isEmpty()) {
            const Value v = r.rows.first().value(0);
            // The maximum may arrive as date and time (T), as a date (D) or as text, and all three
            // are brought to a QDate.
            QDate d = v.type() == u'T' ? v.toDateTime().date() : v.type() == u'D' ? v.toDate() : QDate();
            // The first ten characters of an ISO text are its date: "2024-03-15 10:22:00" gives
            // "2024-03-15". Text in another form gives an invalid date and leaves the field empty.
            if (!d.isValid() && v.isString())
                d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            if (d.isValid())
                last = DateToC(d);
        }
        out.caption(QStringLiteral("Letzte Änderung"));
        out.writefield(Value(last));
        // Stays 0 when the count returned no row, so the column shows "0" and not a blank.
        qint64 volunteers = 0;
        if (counted == ReadOutcome::Rows && !a.isEmpty())
            volunteers = a.rows.first().value(0).toInt();
        out.caption(QStringLiteral("Ehrenamtliche"));
        out.writefield(Value(QString::number(volunteers)));
        out.endline();
    });
}

// Writes one line per facility with the places from its master record and the figures of the month
// of the reference date. The settlement data is computed afresh for each facility, and the month
// index then picks a single month out of it. The extended form adds three columns.
void bodioeauswert::writestichtagauswert()
{
    const bool ext = ctablename == u"dauswertext";
    // Calendar-year mode: January to December of the reference date's year are the
    // settlement months 5 to 16 of the period that begins the September before.
    const int year = dstichtag.year() - 1;
    // January gives 5 and December 16. For 15 March 2024 the year is 2023 and m is 7: counted from
    // September 2023 as month 1, March 2024 is the seventh.
    const int m = 4 + dstichtag.month();
    // One object serves the whole run: its booking options are set once here, and each facility's
    // computation replaces the figures of the one before.
    boextabrechnungsdaten ada;
    ada.lnostatus = true;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    // The year is already one less than that of the reference date, so short-time bookings are
    // left out for reference dates from 2011 on.
    ada.bd->oKB->lexcludekurzzeitbuchungen = year > 2009;
    out.nrow = 4;
    // The line starts in column 2 and startline is given the running number, unlike in
    // writeeinrichtauswert, where the number is a field of its own.
    out.nstartcol = 2;
    const QString n = QStringLiteral("N");
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(year, false, false, QStringLiteral("K"));
        // Personnel data that could not be read must stop the run here, before the hours are used:
        // they would otherwise be written as if they were real figures.
        m_runUnread = ada.ad->lpersonalunread;
        if (m_runUnread)
            return;
        boabrechnungsdatenprovider &dp = *ada.DP;
        // Fetched after the computation and anew for each facility, so that it refers to the
        // current results.
        const auto &w = ada.ad->awostunden;
        // Reads column c of the month's row and gives 0 when the table has no row for month m, so
        // a facility without hours still gets its complete line.
        auto hours = [&](int c) { return m >= 1 && size_t(m) < w.size() ? w[size_t(m)][size_t(c)] : 0.0; };
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        out.captions({QStringLiteral("Plätze"), QStringLiteral("Plätze U3"), QStringLiteral("Regelplätze"),
                      QStringLiteral("Integrationsplätze"), QStringLiteral("Schülerplätze"),
                      QStringLiteral("Integrativ"), QStringLiteral("Kinder"), QStringLiteral("AS"),
                      QStringLiteral("FKQ"), QStringLiteral("Buchungsstunden"),
                      QStringLiteral("Buchungsstunden gew.")});
        // The extended columns depend on ext twice, here for the heading and below for the value.
        // Changing one without the other shifts every later column against its heading. There are
        // 16 columns after the facility block, or 18 when extended.
        if (ext)
            out.caption(QStringLiteral("Buchungsstunden FKQ"));
        out.captions({QStringLiteral("Personalstunden täglich"), QStringLiteral("Personalstunden"),
                      QStringLiteral("Fachkraftstunden"), QStringLiteral("Ergänzungskraftstunden"),
                      QStringLiteral("Zusatzkraftstunden")});
        if (ext)
            out.caption(QStringLiteral("Ziel-AS"));
        // The total includes plallg, which has no column of its own, so it can exceed the sum of
        // the four place columns after it: 40 general, 10, 5, 20 and 0 give 75.
        const double all = sysNumber(curDM, "plallg") + sysNumber(curDM, "pludrei") +
                           sysNumber(curDM, "plinteg") + sysNumber(curDM, "plregel") +
                           sysNumber(curDM, "plschueler");
        out.writefield(Value(all), false, true);
        out.writefield(Value(sysNumber(curDM, "pludrei")), false, true);
        out.writefield(Value(sysNumber(curDM, "plregel")), false, true);
        out.writefield(Value(sysNumber(curDM, "plinteg")), false, true);
        out.writefield(Value(sysNumber(curDM, "plschueler")), false, true);
        out.writefield(Value(TrueToX(curDM.value(QStringLiteral("stinteg")))), false, true);
        out.writefield(dp.getkinder(m, n), false, true);
        out.writefield(dp.getas(m, n), true, true);
        out.writefield(dp.getfkq(m, n), true, true);
        out.writefield(dp.getbuchungsstunden(m, n), true, true);
        out.writefield(dp.getbuchungsstundengewichtet(m, n), true, true);
        if (ext)
            out.writefield(dp.getbuchungsstundenfkq(m, n), true, true);
        // Column 1 holds hours for a week of five days: 190 hours give 38 a day. The next field
        // writes the undivided value.
        out.writefield(Value(hours(1) / 5.0), true, true);
        out.writefield(Value(hours(1)), true, true);
        out.writefield(Value(hours(2)), true, true);
        out.writefield(Value(hours(3)), true, true);
        out.writefield(Value(hours(4)), true, true);
        if (ext)
            out.writefield(Value(sysNumber(curDM, "zielas")), true, true);
        out.endline();
    });
}

} // namespace kita
