/*
 * Gathers one client's children, staff, facility data and closing times for the KiBiG.web export
 * and has them written as XML. setexportpar() fixes the year and months first;
 * getkibigabrechnungsdaten() then opens the log and fills er through getabrechnungsdaten();
 * writexmldata() writes er to a file. The computation counts 16 months from September of the
 * previous year, so January to December of the export year are months 5 to 16, and m - 4 is the
 * calendar month. Problems go to oLog, whose error count decides whether the data count as
 * complete.
 */
#include "funding/kibigwebexport.h"

#include "app/optiondefs.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/fundingsettings.h"
#include "io/logfile.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/scramble.h"

#include <QRegularExpression>

namespace kita {

namespace {

const QString kTitle = QStringLiteral("Datenexport KiBiG.web");

QString monthname(int m)
{
    static const char *const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return m >= 1 && m <= 12 ? QString::fromUtf8(names[m - 1]) : QString();
}

// The strings built in savebelegungssatz() give each month exactly two characters, so 7 must
// become "07". The width is a minimum: a value above 99 would take three and shift every month
// after it.
QString two(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

// Only an option without a value takes the default; a stored false stays false.
bool optionOn(const OptionName &name, bool def)
{
    const Value v = name.value();
    return v.isNull() ? def : v.toBool();
}

// Text of blanks only counts as not set and gives the default.
QString optionText(const OptionName &name, const QString &def)
{
    const QString v = name.value().toString().trimmed();
    return v.isEmpty() ? def : v;
}

// The length check is needed because contains() searches for a substring: without it an empty kind
// and "KP" would match as well.
bool isKurzzeitOrFerien(const QString &art)
{
    return art.size() == 1 && QStringLiteral("KPFGH").contains(art);
}

// The key is kept per client or per user; the encrypted form is bound to its row.
QString keycontext(bool jemandant)
{
    // Encrypting and decrypting must use the same text, for client 3 "sysman:3"; both therefore go
    // through here with the same flag.
    return jemandant ? QStringLiteral("sysman:%1").arg(appContext().clientNumber())
                     : QStringLiteral("sysuse:%1").arg(appContext().userNumber());
}

} // namespace

boextkibigexport::boextkibigexport()
    : boAbrD(std::make_unique<boextabrechnungsdaten>()), oLog(std::make_unique<xlogfile>())
{
    boAbrD->ngemmax = nmaxgemeinden;
    boAbrD->lnostatus = true;
    ckibiguserkey = getkibiguserkey();
    lexportnurkinder = contextFlag(fundingSettingDefs().kibigwebexportnurkinder);
}

boextkibigexport::~boextkibigexport() = default;

// Checks a trimmed copy in upper case, so blanks around the key and small letters are accepted;
// the caller's text itself stays as it is. The length is tested first to give the user the more
// precise message.
bool boextkibigexport::validatekibiguserkey(const QString &key)
{
    const QString k = key.trimmed().toUpper();
    if (k.size() != 32) {
        MsgInfo(QStringLiteral("Der Schlüssel muss 32 Zeichen lang sein!"));
        return false;
    }
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    if (!hex.match(k).hasMatch()) {
        MsgInfo(QStringLiteral("Der angegebene Schlüssel ist ungültig!"));
        return false;
    }
    return true;
}

// Must run before the data are read, since the steps below take their months and dates from here.
// Months out of range fall back to 12 for the end and 1 for the beginning. For 2024 with
// beginmonth 3 and endmonth 6, nabryear is 2023 and the export runs from 1 March to 30 June 2024;
// dabrbeg and dabrend still span the whole year.
void boextkibigexport::setexportpar(int year, int endmonth, int beginmonth)
{
    nabrechnungsjahr = year;
    nabryear = year - 1;
    nabrmonate = 12;
    nabrbegmonat = 5;
    nabrendmonat = 16;
    nendexportmon = endmonth >= 1 && endmonth <= 12 ? endmonth : 12;
    nbegexportmon = beginmonth > 1 && beginmonth <= 12 ? beginmonth : 1;
    dabrbeg = QDate(year, 1, 1);
    dabrend = QDate(year, 12, 31);
    dbegexportdate = QDate(year, nbegexportmon, 1);
    // The day before the first of the next month is the last day whatever the month's length: 1
    // February 2024 leads to 1 March and back to 29 February.
    dendexportdate = QDate(year, nendexportmon, 1).addMonths(1).addDays(-1);
}

// Also sets lkibigwebkeyjemandant, which setkibiguserkey() needs to write to the same table and
// row. The result is empty when there is no connection, no table or no stored key.
QString boextkibigexport::getkibiguserkey()
{
    const SettingDef &perClient = optionDefs().kibigkey;
    lkibigwebkeyjemandant =
        IniRows(appContext().ini(IniScope::Group)).flag(perClient, perClient.defaultValue().toBool());
    Connection *c = systemConnection();
    if (!c)
        return QString();
    const QString table = lkibigwebkeyjemandant ? QStringLiteral("sysman") : QStringLiteral("sysuse");
    const QString keycol = lkibigwebkeyjemandant ? QStringLiteral("mannr") : QStringLiteral("usernr");
    if (!c->tableExists(table, systemSchema()))
        return QString();
    const qint64 nr = lkibigwebkeyjemandant ? appContext().clientNumber() : appContext().userNumber();
    const QString stored = c->selectValue(QStringLiteral("SELECT kibigwkey FROM ") + systemTable(table) +
                                              QStringLiteral(" WHERE ") + keycol + QStringLiteral(" = ?"),
                                          {nr}, Value(QString()))
                               .toString()
                               .trimmed();
    if (stored.isEmpty())
        return QString();
    // A stored key that cannot be decrypted counts as none.
    return decryptbound(stored, keycontext(lkibigwebkeyjemandant)).value_or(QString()).trimmed();
}

void boextkibigexport::setkibiguserkey(const QString &key)
{
    const QString k = key.trimmed();
    // An empty key keeps the present one, so a key cannot be cleared this way; an unchanged key
    // causes no write.
    if (k.isEmpty() || k == ckibiguserkey) {
        ckibiguserkey = k.isEmpty() ? ckibiguserkey : k;
        return;
    }
    ckibiguserkey = k;
    Connection *c = systemConnection();
    const QString sealed = cryptbound(k, keycontext(lkibigwebkeyjemandant));
    // Without a usable installation key nothing is stored: the key serves this run only.
    if (!c || sealed.isNull())
        return;
    const QString table = lkibigwebkeyjemandant ? QStringLiteral("sysman") : QStringLiteral("sysuse");
    const QString keycol = lkibigwebkeyjemandant ? QStringLiteral("mannr") : QStringLiteral("usernr");
    const qint64 nr = lkibigwebkeyjemandant ? appContext().clientNumber() : appContext().userNumber();
    c->exec(QStringLiteral("UPDATE ") + systemTable(table) + QStringLiteral(" SET kibigwkey = ? WHERE ") +
                keycol + QStringLiteral(" = ?"),
            {sealed, nr});
}

// Copies the present settings for the XML writer. Patterns without an option of their own keep the
// defaults that kibigoptionen brings along.
kibigoptionen boextkibigexport::optionen() const
{
    kibigoptionen o;
    o.jahr = nabrechnungsjahr;
    o.begmon = nbegexportmon;
    o.endmon = nendexportmon;
    o.keinekindnamen = lkeinekindnamenausgeben;
    o.keinepersonalnamen = lkeinepersonalnamenausgeben;
    o.schliesszeiten = lexportschliesszeiten;
    o.nurkinder = lexportnurkinder;
    o.kindidmuster = optionText(opt::kibigkindidmuster, o.kindidmuster);
    o.kindnamemuster = optionText(opt::kibigkindnamemuster, o.kindnamemuster);
    o.mabidmuster = optionText(opt::kibigmabidmuster, o.mabidmuster);
    o.mabnamemuster = optionText(opt::kibigmabnamemuster, o.mabnamemuster);
    o.altkindid = optionOn(opt::altkindid, false);
    o.altpersid = optionOn(opt::altpersid, false);
    // Without a setting of its own this is the opposite of altpersid, so that one must be read
    // first.
    o.addqualitopersid = optionOn(opt::addqualitopersid, !o.altpersid);
    return o;
}

// Each run gets a log of its own. It is closed and registered whether or not errors were found, so
// that the user can read what is missing.
bool boextkibigexport::getkibigabrechnungsdaten()
{
    oLog = std::make_unique<xlogfile>();
    oLog->openlog(QStringLiteral("ExpKiBiGweb"), true,
                  QStringLiteral("Informationen zu den ermittelten Daten"));
    const bool ok = getabrechnungsdaten();
    clogfile = oLog->getlogfilename();
    oLog->closelog();
    oLog->registerlogfile();
    return ok;
}

// Fills er from scratch and returns true only if no step added an error to the log. Most failures
// let the remaining steps run, so that one run reports as much as possible; only staff data that
// could not be read end it early, before the facility and the closing times. Without children the
// staff is skipped.
bool boextkibigexport::getabrechnungsdaten()
{
    const int errors = oLog->nerrors;
    nkierror = nkinder = nokkinder = 0;
    // Lets savebelegungssatz() print its heading once per run, before the first child with a
    // message.
    m_firstkindmessage = true;
    er = kibigeinrichtung();
    StatusControl &status = statusControl();
    status.openstatus(kTitle, QStringLiteral("Buchungsdaten werden ermittelt...") + caddstatus);
    if (!getbuchungsdaten() || nkinder == 0) {
        if (nkinder == 0)
            oLog->adderror(QStringLiteral(
                "<p>Es konnten keine aktiven Kinder und zugehörige Belegungen ermittelt werden.</p>"));
    } else {
        oLog->add(QStringLiteral("<br><p><b>Für den Abrechnungszeitraum von ") +
                  dbegexportdate.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                  dendexportdate.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" wurden  ") +
                  QString::number(nkinder) + QStringLiteral(" Kinder ermittelt.<br>") +
                  QStringLiteral("Davon haben ") + QString::number(nokkinder) +
                  QStringLiteral(" Kinder eine gültige Betreuungsbuchung.</b></p>"));
        if (!lexportnurkinder) {
            status.showstatus(QStringLiteral("Personaldaten werden ermittelt...") + caddstatus);
            if (!getpersonaldaten()) {
                status.closestatus();
                return false;
            }
        }
    }
    status.showstatus(QStringLiteral("Einrichtungsdaten werden ermittelt...") + caddstatus);
    geteinrichtungsdaten();
    getschliesszeiten();
    status.closestatus();
    return oLog->nerrors == errors;
}

bool boextkibigexport::getgemeindedaten()
{
    boAbrD->ngemmax = nmaxgemeinden;
    boAbrD->getgemeindedaten(true);
    if (boAbrD->ngemcount == 0) {
        oLog->adderror(QStringLiteral("<p>Es konnten keine Gemeinden ermittelt werden.</p>"));
    } else if (boAbrD->ngemcount > nmaxgemeinden) {
        oLog->adderror(
            QStringLiteral("<p>Es wurden mehr als %1 Gemeinden ermittelt.<br>").arg(nmaxgemeinden) +
            QStringLiteral("Derzeit können nur maximal %1 Gemeinden verarbeitet werden!</p>")
                .arg(nmaxgemeinden));
        // The zero makes the function return false, so no child is determined with only part of
        // the municipalities.
        boAbrD->ngemcount = 0;
    } else if (!boAbrD->cerr.isEmpty()) {
        // Incomplete details are logged as an error but leave the count as it is: the function
        // returns true and the children are still determined.
        oLog->adderror(QStringLiteral("<p>&nbsp;<br><font color=\"red\"><b>Die Angaben zu den Gemeinden sind "
                                      "unvollständig!</b></font><br>") +
                       QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Verwaltung' unter ") +
                       QStringLiteral("'Stammdaten->Gemeinden' können Sie die fehlenden Angaben ergänzen.") +
                       QStringLiteral("<br>&nbsp;</p>") + boAbrD->cerr);
    }
    return boAbrD->ngemcount > 0;
}

// Goes through the bookings child by child. The rows of one child must follow each other, because
// a change of kindnr closes the child before; a child whose rows were scattered would be saved
// more than once.
bool boextkibigexport::getbuchungsdaten()
{
    er.kinder.clear();
    boextbelegungsdaten &bd = *boAbrD->bd;
    boextkindbelegung &kb = *bd.oKB;
    bd.nabrjahr = nabryear;
    bd.nabrmonate = 16;
    bd.resetdata();
    kb.lbaykibigzeitkat = true;
    kb.setbuchungsjahr(nabryear, QString(), QStringLiteral("K"));
    QList<KbSatz> rows;
    if (!kb.readbuchungsdaten(0, rows, QStringLiteral("curKB")) || rows.isEmpty()) {
        oLog->adderror(QStringLiteral("<p>Keine Buchungen für den Abrechungszeitraum vorhanden.</p>"));
        return false;
    }
    if (!getgemeindedaten())
        return false;
    StatusControl &status = statusControl();
    int count = 0;
    qint64 current = -1;
    // Closes the child collected so far and must run after its last row: at each change of child
    // and once more after the loop, for the last one. Before the first child current is -1 and
    // nothing happens.
    const auto finish = [&]() {
        if (current < 0)
            return;
        kb.finishbuchungsdaten();
        bd.addkindkitajahrdaten();
        status.showstatus(QString::number(++count) + QStringLiteral(" Betreuungssätze ermittelt") +
                          caddstatus);
        savebelegungssatz(kb);
    };
    for (const KbSatz &row : std::as_const(rows)) {
        if (row.kindnr != current) {
            finish();
            current = row.kindnr;
            kb.initbuchungsdaten(row);
        }
        // A child without a booking has been started above and is still finished, so
        // savebelegungssatz() gets to see it too.
        if (!row.hasBooking)
            continue;
        if (isKurzzeitOrFerien(row.art)) {
            // A booking without an end counts as open, so it gets a date far beyond every export
            // range for the comparisons.
            const QDate end = row.belbis.isValid() ? row.belbis : QDate(9999, 12, 31);
            if (row.belvon > dendexportdate || end < dbegexportdate)
                continue;
            // Short-time and holiday bookings are cut to the export range: with March to June, one
            // from 20 February to 5 March is added as 1 to 5 March. Other bookings are added
            // uncut, as savebelegungssatz() picks their months itself.
            KbSatz clipped = row;
            clipped.belvon = std::max(row.belvon, dbegexportdate);
            clipped.belbis = std::min(end, dendexportdate);
            kb.addbuchung(clipped);
        } else {
            kb.addbuchung(row);
        }
    }
    finish();
    return nkinder > 0;
}

// Turns one child's year into strings in which the position is the month: two characters each in
// zeit, gew and gem, one in vorschule and foerd. In the two-character strings places 1 to 12 are
// January to December, 13 is the holiday booking and 14 the short-time booking. A child without a
// single valid entry is not added to er.kinder, but is logged if it counts.
void boextkibigexport::savebelegungssatz(boextkindbelegung &kb)
{
    kibigkindsatz k;
    QStringList msgs, ohnebuchung, ohnezeiten;
    const int last = nendexportmon + 4;
    qint64 rgem = 0;
    int ridx = 0, valid = 0;
    // counts becomes true with the first funding mark or short-time booking and adds the child to
    // nkinder; valid counts the entries fit for export. The two differ for a child whose bookings
    // are all unusable.
    bool counts = false;
    QString kzeit = QStringLiteral("00"), kgew = QStringLiteral("--"), kgem = QStringLiteral("00");
    QChar kfoerd = u' ';
    // An index beyond the end gives an empty value, so arrays shorter than 16 months can be read
    // without a check at each place.
    const auto at = [](const auto &v, int m) {
        return size_t(m) < v.size() ? v[size_t(m)] : decltype(v[0]){};
    };
    // The months start with January whatever nbegexportmon is; that limit reaches the XML writer
    // through optionen().
    for (int m = 5; m <= last; ++m) {
        const QString mname = monthname(m - 4);
        kb.lexcludeferienbuchungen = kb.lexcludekurzzeitbuchungen = true;
        int t = kb.getmonatszeitkat(m);
        bool kurz = false;
        // The first call leaves out holiday and short-time bookings. A category that only the
        // second call finds marks a short-time month, which must not fill the month's own place.
        if (t == 0) {
            t = kb.getmonatszeitkat(m, false, true);
            kurz = t > 0;
        }
        const QString f = at(kb.afoerd, m).trimmed();
        bool ok = false;
        if (!f.isEmpty()) {
            counts = true;
            // A "?" stands for a month without a booking. "J" needs a known municipality to be
            // valid, while "N" is valid without one.
            if (f == u"?") {
                ohnebuchung << mname;
            } else if (t == 0) {
                ohnezeiten << mname;
            } else if (f == u"J") {
                const qint64 g = at(kb.agem, m);
                // The municipality is looked up only when it changes from the month before, so an
                // error in its data is told once per change and not for each month.
                if (g != rgem) {
                    rgem = g;
                    if (g > 0) {
                        ridx = boAbrD->getgemeindeidx(g);
                        if (ridx == 0) {
                            msgs << QStringLiteral("Fehler in Gemeindeangabe im Monat ") + mname;
                        } else if (const int row = boAbrD->getgemrowbyidx(ridx); row > 0) {
                            if (boAbrD->agem[size_t(row)][9].toString().trimmed().toLongLong() < 1)
                                msgs << QStringLiteral("Ungültiger Gemeindeschlüssel bei Gemeinde '") +
                                            boAbrD->agem[size_t(row)][2].toString() + u'\'';
                        }
                    } else {
                        ridx = 0;
                    }
                }
                if (ridx > 0)
                    ok = true;
                else
                    msgs << QStringLiteral("Keine Gemeinde angegeben im Monat ") + mname;
            } else if (f == u"N") {
                // Forgetting the municipality makes the next month with "J" look it up again.
                rgem = 0;
                ridx = 0;
                ok = true;
            }
        }
        const QString w = at(kb.agfkibig, m).trimmed();
        if (ok && !kurz) {
            // Both branches must append to all five strings, or the later months would move
            // forward. A month with category 6, weighting "02" and municipality 3, marked "J",
            // adds "06", "02", "03" and "J".
            k.zeit += two(t);
            k.gew += w.isEmpty() ? QStringLiteral("--") : w.left(2);
            k.gem += t == 0 ? QStringLiteral("00") : two(ridx);
            k.vorschule += at(kb.aebzuschuss, m) == 1 ? u'1' : u'0';
            k.foerd += f.at(0);
            ++valid;
        } else {
            k.zeit += QStringLiteral("00");
            k.gew += QStringLiteral("--");
            k.gem += QStringLiteral("00");
            k.vorschule += u'0';
            k.foerd += u' ';
            // A short-time month leaves its own place empty and is kept for place 14. There is
            // only one such place, so with several of these months the last one decides.
            if (ok && kurz) {
                kzeit = two(t);
                if (!w.isEmpty())
                    kgew = w.left(2);
                kgem = t == 0 ? QStringLiteral("00") : two(ridx);
                kfoerd = f.at(0);
                ++valid;
            }
        }
    }
    // Fills up the months after the end of the export, so that there are twelve places in any
    // case: with endmonth 6, last is 10 and months 11 to 16 follow as six empty places.
    for (int m = last + 1; m <= 16; ++m) {
        k.zeit += QStringLiteral("00");
        k.gew += QStringLiteral("--");
        k.gem += QStringLiteral("00");
        k.vorschule += u'0';
        k.foerd += u' ';
    }
    // Takes up short-time days that no month above has yielded, recognised by kfoerd still being
    // blank. The first short-time booking decides, at index 1 because the list counts from there;
    // it needs the mark "J", a time factor and a known municipality.
    if (kb.nkbtage > 0 && kfoerd == u' ') {
        counts = true;
        const auto &first = kb.akuzb[1];
        const int t = kb.nkbzeitfaktor;
        const int idx = first.gemnr > 0 ? boAbrD->getgemeindeidx(first.gemnr) : 0;
        if (first.foerd.trimmed() == u"J" && t > 0 && idx > 0) {
            kzeit = two(t);
            kgew = first.kibig.trimmed().isEmpty() ? QStringLiteral("--") : first.kibig.trimmed().left(2);
            kgem = two(idx);
            kfoerd = u'J';
            ++valid;
        }
    }
    if (counts)
        ++nkinder;
    if (valid > 0) {
        const QString wmsg = validategewichtungen(k.gew);
        if (!wmsg.isEmpty())
            msgs << wmsg;
        int ferientage = kb.nfbtage;
        // Holiday days whose bookings begin only after the end of the export are left out.
        if (ferientage > 0 && kb.dfbbuchungbeg.isValid() && kb.dfbbuchungbeg > dendexportdate)
            ferientage = 0;
        if (ferientage > 0) {
            k.zeit += two(kb.nfbzeitfaktor);
            // The holiday place takes the latest weighting of the year, so the search runs
            // backwards from December and stops at the first one found.
            for (int m = 16; m >= 5; --m)
                if (const QString w = at(kb.agfkibig, m).trimmed(); !w.isEmpty()) {
                    k.gew += w.left(2);
                    break;
                }
            k.gem += gethauptfoerdergemeinde(k.gem, k.gew);
        }
        // Brings each string to 13 places of two characters, whether or not a holiday booking was
        // added; only then does the short-time booking appended below land in place 14. Without
        // holiday days place 13 is "00" or "--".
        k.zeit = k.zeit.leftJustified(26, u'0', true);
        k.gew = k.gew.leftJustified(26, u'-', true);
        k.gem = k.gem.leftJustified(26, u'0', true);
        if (kb.nkbtage > 0) {
            k.zeit += kzeit;
            k.gew += kgew;
            k.gem += kgem;
            // foerd has no place for the holiday booking, so the short-time mark is its 13th
            // character.
            k.foerd += kfoerd;
        }
        k.ferientage = std::max(0, ferientage);
        k.kurzztage = std::max(0, kb.nkbtage);
        k.vorkurs = kb.nvorkurs;
        k.kindnr = kb.nkindnr;
        k.kindid = kb.nkindid;
        k.kindaltid = kb.ckindaltid;
        k.kiname = kb.ckiname;
        k.kivorname = kb.ckivorname;
        k.kindname = (kb.ckiname.trimmed() + u' ' + kb.ckivorname.trimmed()).trimmed();
        k.ebe2020 = kb.cebe2020.trimmed();
        if (k.foerd.contains(u'J') || k.foerd.contains(u'N'))
            ++nokkinder;
        er.kinder.push_back(k);
        if (ohnebuchung.size() == 1)
            msgs << QStringLiteral("Keine Betreuungsbuchung im Monat ") + ohnebuchung.front();
        else if (!ohnebuchung.isEmpty())
            msgs << QStringLiteral("Keine Betreuungsbuchung in den Monaten ") +
                        ohnebuchung.join(QStringLiteral(", "));
        if (ohnezeiten.size() == 1)
            msgs << QStringLiteral("Betreuungsbuchung ohne Zeiten im Monat ") + ohnezeiten.front();
        else if (!ohnezeiten.isEmpty())
            msgs << QStringLiteral("Betreuungsbuchung ohne Zeiten in den Monaten ") +
                        ohnezeiten.join(QStringLiteral(", "));
    } else if (counts) {
        // Such a child is in nkinder but not in the export; this message is how the user learns of
        // it.
        msgs << QStringLiteral("Keine Betreuungsbuchung im Abrechnungszeitraum");
    }
    if (!kb.cerr.trimmed().isEmpty() || !msgs.isEmpty()) {
        if (m_firstkindmessage) {
            m_firstkindmessage = false;
            oLog->add(
                QStringLiteral("<p><font color=\"red\"><b>Die Betreuungsangaben sind möglicherweise "
                               "unvollständig!</b></font><br>Überprüfen Sie folgende Daten, bevor Sie den "
                               "Export durchführen:<br>&nbsp;</p>"));
        }
        oLog->add(QStringLiteral("<p><b>Kind: ") +
                  (kb.ckiname.trimmed() + u' ' + kb.ckivorname.trimmed()).toHtmlEscaped() +
                  QStringLiteral("</b></p>"));
        if (!kb.cerr.trimmed().isEmpty())
            oLog->adderror(kb.cerr);
        // The text is escaped as a whole and only the line breaks are restored, so a "<" in the
        // name of a municipality appears as text and does not act as markup.
        if (!msgs.isEmpty())
            oLog->addwarning(msgs.join(QStringLiteral("<br>"))
                                 .toHtmlEscaped()
                                 .replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>")));
        ++nkierror;
    }
}

// Walks through the twelve months in order, skips those without a weighting and returns the first
// contradiction, or an empty text. Nothing can be wrong before the second weighting. "00" followed
// by "02" is refused, since a child does not become younger; "02" followed by "00" is accepted.
// "01" and "03" in one year give the message about migration, in either order.
QString boextkibigexport::validategewichtungen(const QString &gew)
{
    static const QStringList notunder3 = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("03"),
                                          QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                          QStringLiteral("09")};
    static const QStringList migration = {QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                                          QStringLiteral("09")};
    static const QStringList nomigration = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                            QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
    static const QStringList under3 = {QStringLiteral("02"), QStringLiteral("05"), QStringLiteral("08")};
    bool mnot3 = false, mmig = false, mnomig = false;
    int seen = 0;
    for (int m = 1; m <= 12; ++m) {
        const QString c = gew.mid(2 * m - 2, 2);
        if (c.size() < 2 || c == u"--")
            continue;
        ++seen;
        const bool before = mnot3;
        mnot3 |= notunder3.contains(c);
        mmig |= migration.contains(c);
        mnomig |= nomigration.contains(c);
        if (seen < 2)
            continue;
        if (under3.contains(c) && before)
            return QStringLiteral(
                "Kind kann nicht aus einer anderen Gewichtung in Gewichtung '0-3 Jahre' wechseln");
        if (mmig && mnomig)
            return QStringLiteral("Kind ist nicht in allen Monaten mit Gewichtung 'Migration' hinterlegt");
    }
    return QString();
}

// Returns the municipality index that occurs in the most months, or "00" if there is none. Once
// any month has a weighting from school, only the months with such a weighting count. "01" for
// four months and "02" for eight give "02"; with six each the one that comes first in the year
// wins, because a later one must have more months to replace it.
QString boextkibigexport::gethauptfoerdergemeinde(const QString &gem, const QString &gew)
{
    static const QStringList school = {QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("07")};
    bool schoolchild = false;
    for (int m = 1; m <= 12; ++m)
        schoolchild |= school.contains(gew.mid(2 * m - 2, 2));
    QString best = QStringLiteral("00");
    int bestcount = 0;
    for (int m = 1; m <= 12; ++m) {
        const QString idx = gem.mid(2 * m - 2, 2);
        if (idx.size() < 2 || idx == u"00" || (schoolchild && !school.contains(gew.mid(2 * m - 2, 2))))
            continue;
        int n = 0;
        for (int o = 1; o <= 12; ++o)
            if (gem.mid(2 * o - 2, 2) == idx && (!schoolchild || school.contains(gew.mid(2 * o - 2, 2))))
                ++n;
        if (n > bestcount) {
            bestcount = n;
            best = idx;
        }
    }
    return best;
}

// Returns false only when the staff could not be read, which ends the whole run. Finding no staff
// is logged as an error but returns true, so that the facility and the closing times are still
// checked.
bool boextkibigexport::getpersonaldaten()
{
    boextanstellungsdaten &ad = *boAbrD->ad;
    {
        // The protocol tells a failure, once, as what it means for the export.
        ReadFailuresToldByCaller told;
        ad.getkitajahranstelldaten(nabryear, *boAbrD->bd, QStringLiteral("K"));
    }
    er.personal.clear();
    er.bonus.clear();
    if (ad.lpersonalunread) {
        oLog->adderror(QStringLiteral("<p>Die Angaben zum Personal konnten nicht gelesen werden.</p>"));
        return false;
    }
    if (ad.nperscount == 0 && ad.nbonuscount == 0) {
        oLog->adderror(
            QStringLiteral("<p>&nbsp;<br><font color=\"red\"><b>Es konnten keine Angaben zum Personal "
                           "ermittelt werden!</b></font><br>") +
            QStringLiteral("Überprüfen Sie unter 'Verwaltung->Mitarbeiter', ob Sie alle Fach- und "
                           "Ergänzungskräfte ") +
            QStringLiteral("richtig angelegt haben. Überprüfen Sie insbesondere das Eintritts- und "
                           "Austrittsdatum sowie die angelegten Anstellungen.") +
            QStringLiteral("<br>&nbsp;</p>"));
        return true;
    }
    if (optionOn(opt::altpersid, false))
        for (int p = 1; p <= ad.nperscount; ++p) {
            const QString q = ad.apersq[size_t(p)];
            const bool pedagogic =
                std::any_of(q.begin(), q.end(), [](QChar c) { return QStringLiteral("FEZSA").contains(c); });
            // A missing staff number is only noted in the log and does not stop the export; people
            // without one of the letters above are not mentioned.
            if (pedagogic && ad.apers[size_t(p)][34].toString().trimmed().isEmpty())
                oLog->add(QStringLiteral("<br>Keine Personalnummer angegeben bei: ") +
                          ad.apers[size_t(p)][26].toString().toHtmlEscaped());
        }
    // The call does more than count: it also fills er.personal and er.bonus, so it must stay even
    // if the text is not wanted.
    oLog->add(QStringLiteral("<br><p>") + countpersonalinabrechnungszeitraum() + QStringLiteral("</p>"));
    return true;
}

// Besides the text for the log this prepares the staff for the export. Letters without a month of
// valid hours are removed from ad.apersq itself, and each person and each bonus entry is copied
// into er.
QString boextkibigexport::countpersonalinabrechnungszeitraum()
{
    boextanstellungsdaten &ad = *boAbrD->ad;
    const int last = nendexportmon + 4;
    const auto hours = [&](const std::vector<std::vector<double>> &a, int p, int m) {
        return size_t(p) < a.size() && size_t(m) < a[size_t(p)].size() ? a[size_t(p)][size_t(m)] : 0.0;
    };
    // Valid are 0.01 to 50 hours in at least one month up to the end of the export; hours in later
    // months do not count. The tiny margin keeps a value such as 0.01 from failing through
    // floating-point rounding.
    const auto anyvalid = [&](const std::vector<std::vector<double>> &a, int p) {
        for (int m = 5; m <= last; ++m) {
            const double h = hours(a, p, m);
            if (h >= 0.01 - 1e-9 && h <= 50 + 1e-9)
                return true;
        }
        return false;
    };
    int nf = 0, ne = 0, nz = 0, ns = 0, na = 0, npaed = 0, nbonus = 0;
    for (int p = 1; p <= ad.nperscount; ++p) {
        QString &q = ad.apersq[size_t(p)];
        bool f = false, e = false, z = false, s = false, a = false;
        if (q.contains(u'F')) {
            f = anyvalid(ad.apersfk, p);
            if (!f)
                q.remove(u'F');
        }
        // Somebody already counted as F is not counted as E as well, so nf and ne do not overlap.
        // An E beside a valid F is left in the letters unchecked.
        if (!f && q.contains(u'E')) {
            e = anyvalid(ad.apersek, p);
            if (!e)
                q.remove(u'E');
        }
        if (q.contains(u'Z')) {
            z = anyvalid(ad.aperszk, p);
            if (!z)
                q.remove(u'Z');
        }
        if (q.contains(u'S')) {
            s = anyvalid(ad.aperssk, p);
            if (!s)
                q.remove(u'S');
        }
        if (q.contains(u'A')) {
            a = anyvalid(ad.apersak, p);
            if (!a)
                q.remove(u'A');
        }
        nf += f;
        ne += e;
        nz += z;
        ns += s;
        na += a;
        // Counts a person once, however many of the four kinds apply. A alone does not count, as
        // the text names assistants as additional.
        npaed += f || e || z || s;
        kibigperson kp;
        const auto &row = ad.apers[size_t(p)];
        kp.anzeigename = row[26].toString();
        kp.mabid = row[28].toInt();
        kp.name = row[29].toString();
        kp.vorname = row[30].toString();
        kp.persid = row[34].toString().trimmed();
        // Must come after the removals above, so that the export gets only the letters that are
        // left.
        kp.quali = q;
        const std::vector<std::vector<double>> *arrays[] = {&ad.apersfk, &ad.apersek, &ad.aperszk,
                                                            &ad.aperssk, &ad.apersak};
        // All twelve months are copied, including those after the end of the export; month 5 goes
        // to index 0 and month 16 to index 11.
        for (size_t c = 0; c < 5; ++c)
            for (int m = 5; m <= 16; ++m)
                kp.std[c][size_t(m - 5)] = hours(*arrays[c], p, m);
        er.personal.push_back(kp);
    }
    for (int b = 1; b <= ad.nbonuscount; ++b) {
        auto &std = ad.abonusstd[size_t(b)];
        bool counted = false;
        for (int m = 5; m <= last && size_t(m) < std.size(); ++m)
            counted |= std[size_t(m)] >= 0.01 - 1e-9 && std[size_t(m)] <= 50 + 1e-9;
        // Slot 17 is exported as the value for the year below; without a counted month it is
        // cleared. std is a reference, so this changes the data in ad.
        if (!counted && std.size() > 17)
            std[17] = 0;
        nbonus += counted;
        kibigbonus kb;
        const auto &row = ad.abonuspers[size_t(b)];
        kb.anzeigename = row[2];
        kb.mabid = row[3].toLongLong();
        kb.persid = row[4].trimmed();
        kb.klasse = row[5].trimmed();
        kb.name = row[6];
        kb.vorname = row[7];
        for (int m = 5; m <= 16 && size_t(m) < std.size(); ++m)
            kb.std[size_t(m - 5)] = std[size_t(m)];
        kb.jahr = std.size() > 17 ? std[17] : 0;
        er.bonus.push_back(kb);
    }
    // A kind nobody has gives an empty text, so its line is missing from the summary; 1 takes the
    // singular, and 3 puts "3" in place of <N>.
    const auto one = [](int n, const QString &single, const QString &many) {
        if (n <= 0)
            return QString();
        return n == 1 ? single : QString(many).replace(QStringLiteral("<N>"), QString::number(n));
    };
    return QStringLiteral("<b>Es wurden insgesamt ") + QString::number(npaed) +
           QStringLiteral(" aktive pädagogische Kräfte im Abrechnungszeitraum ermittelt.</b>") +
           one(nf, QStringLiteral("<br>- eine Fachkraft"), QStringLiteral("<br>- <N> Fachkräfte")) +
           one(ne, QStringLiteral("<br>- eine Ergänzungskraft"),
               QStringLiteral("<br>- <N> Ergänzungskräfte")) +
           one(nz, QStringLiteral("<br>- eine Zusatzkraft"), QStringLiteral("<br>- <N> Zusatzkräfte")) +
           one(ns, QStringLiteral("<br>- eine Schwerpunktkraft"),
               QStringLiteral("<br>- <N> Schwerpunktkräfte")) +
           one(na, QStringLiteral("<br>und zusätzlich eine Assistenzkraft"),
               QStringLiteral("<br>und zusätzlich <N> Assistenzkräfte")) +
           one(nbonus,
               QStringLiteral("<br><br><b>Es wurde eine Person mit einer Anstellung für den Personalbonus "
                              "ermittelt.</b>"),
               QStringLiteral("<br><br><b>Es wurden <N> Personen mit einer Anstellung für den Personalbonus "
                              "ermittelt.</b>"));
}

// Empties the name and the number when no row comes back, so nothing of an earlier run remains.
// m_facilityUnread keeps a failed read apart from a client whose data are simply not filled in.
void boextkibigexport::readeinrichtung()
{
    QueryResult r;
    QString nr;
    trname.clear();
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                            QStringLiteral("s.trname, s.trname2, s.einrnummer"),
                            QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), r);
    }
    m_facilityUnread = read == ReadOutcome::Failed;
    if (read == ReadOutcome::Rows) {
        trname = (r.value(0, QStringLiteral("trname")).toString().trimmed() + u' ' +
                  r.value(0, QStringLiteral("trname2")).toString().trimmed())
                     .trimmed();
        nr = r.value(0, QStringLiteral("einrnummer")).toString();
        nr.remove(u' ');
    }
    er.einrnummer = nr;
}

void boextkibigexport::geteinrichtungsdaten()
{
    readeinrichtung();
    // Data not read are none the log may name as missing.
    if (m_facilityUnread) {
        oLog->adderror(QStringLiteral("<p>Die Angaben zur Einrichtung konnten nicht gelesen werden.</p>"));
        return;
    }
    const QString nr = er.einrnummer;
    QString missing;
    if (trname.isEmpty())
        missing += QStringLiteral("Kein Name des Trägers angegeben.<br>");
    if (nr.isEmpty())
        missing += QStringLiteral("Keine Einrichtungsnummer angegeben.<br>");
    if (!missing.isEmpty())
        oLog->addwarning(
            QStringLiteral("<p>&nbsp;<br><font color=\"red\"><b>Die Angaben zur Einrichtung sind "
                           "unvollständig!</b></font><br>") +
            QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Datei' unter ") +
            QStringLiteral("'Mandantenverwaltung' können Sie die fehlenden Angaben ergänzen.") +
            QStringLiteral("<br>&nbsp;</p>") + missing);
    // The registration indexes resolve to the keys of the municipalities read now.
    std::vector<QString> keys(size_t(boAbrD->ngemregcount) + 1);
    // Slot 0 and indexes without a row stay empty, which is why the vector has one element more
    // than there are registered municipalities.
    for (int i = 1; i <= boAbrD->ngemregcount; ++i)
        if (const int row = boAbrD->getgemrowbyidx(i); row > 0)
            keys[size_t(i)] = boAbrD->agem[size_t(row)][9].toString().trimmed();
    // The keys are copied into the function, so er can still resolve them when boAbrD has changed;
    // an index out of range gives an empty key.
    er.gemkz = [keys](int idx) {
        return idx > 0 && size_t(idx) < keys.size() ? keys[size_t(idx)] : QString();
    };
}

// Reads the closing times of the whole year, whatever months are exported. One belongs to it if it
// begins by 31 December and begins or ends on or after 1 January: for 2024 that includes one from
// 23 December 2023 to 5 January 2024. The test on the beginning also keeps entries without an end.
void boextkibigexport::getschliesszeiten()
{
    er.schliesszeiten.clear();
    QueryResult r;
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read =
            readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                         QStringLiteral("t.beginndat, t.enddat, t.betreff"),
                         QStringLiteral("(t.typ = ? OR t.typ = ?) AND (t.storno IS NULL OR t.storno = ?) AND "
                                        "t.beginndat <= ? AND (t.beginndat >= ? OR t.enddat >= ?)"),
                         {QStringLiteral("Z"), QStringLiteral("Y"), false, dabrend, dabrbeg, dabrbeg},
                         QStringLiteral("t.beginndat"), r);
    }
    // Closing times not read are none the file may leave out.
    if (read == ReadOutcome::Failed)
        oLog->adderror(
            QStringLiteral("<p>Die Schließzeiten der Einrichtung konnten nicht gelesen werden.</p>"));
    // Finding no closing times is not an error; the list stays empty.
    if (read != ReadOutcome::Rows)
        return;
    for (int i = 0; i < r.size(); ++i)
        er.schliesszeiten.push_back({r.value(i, QStringLiteral("beginndat")).toDate(),
                                     r.value(i, QStringLiteral("enddat")).toDate(),
                                     r.value(i, QStringLiteral("betreff")).toString()});
}

// Writes er as it stands, so getkibigabrechnungsdaten() must have run before. The options are
// taken now, which lets the choices about names and closing times be changed between reading and
// writing.
bool boextkibigexport::writexmldata()
{
    nexportfilecount = 0;
    kibigwebdateien files(optionen(), ckibiguserkey, cexportpath);
    StatusControl &status = statusControl();
    status.openstatus(kTitle, QStringLiteral("Export wird gestartet..."));
    const bool ok = files.writexmldata(er);
    status.closestatus();
    // Names are appended over several calls, separated by CR. After a failed write the list of
    // this call is empty and cexportfile stays as it was.
    if (!files.aexportfiles.isEmpty())
        cexportfile += (cexportfile.isEmpty() ? QString() : QStringLiteral("\r")) + files.cexportfile();
    return ok;
}

} // namespace kita
