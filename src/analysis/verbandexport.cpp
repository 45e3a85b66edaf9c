/*
 * Collects the data of one kindergarten year, September to August, for an export and writes an
 * HTML protocol of what is missing or wrong. getexportdaten drives it: readbuchungsdaten loads the
 * children with their bookings into m_kinder, preparebuchungsdaten turns them into month records
 * that savebelegungssatz appends to curEBZ, and the last two steps fill er with the facility and
 * be with the fees. The steps share oLog and the counters nerrors and nwarnings; only errors make
 * the result false. nabryear, the year in which the period starts, must be set beforehand, and
 * isvalideinrnummer supplies the facility number.
 */
#include "analysis/verbandexport.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "io/logfile.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/weektimes.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QDir>

namespace kita {

namespace {

QDate lastOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// An end that is not the last day of its month counts up to the end of the month before.
QDate fullMonthEnd(const QDate &d)
{
    // An invalid date passes through unchanged. 31 May stays as it is, while 30 May becomes 30
    // April, so a month that is broken off does not count.
    if (!d.isValid() || d == lastOfMonth(d))
        return d;
    return QDate(d.year(), d.month(), 1).addDays(-1);
}

// The pair CR LF is replaced first; otherwise it would turn into two breaks.
QString lineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    text.replace(u'\r', QStringLiteral("<br>"));
    text.replace(u'\n', QStringLiteral("<br>"));
    return text;
}

// Reduces a time cell to its digits and rebuilds it as hh:mm: 8:30 gives 830, padded to 0830, and
// so 08:30. A cell without digits gives 00:00, which geteinrichtungsdaten takes as a missing time.
QString hhmmText(const QString &cell)
{
    QString digits;
    for (QChar c : cell)
        if (c.isDigit())
            digits += c;
    if (digits.isEmpty())
        return QStringLiteral("00:00");
    digits = digits.rightJustified(4, u'0').right(4);
    return digits.left(2) + u':' + digits.mid(2);
}

// The text goes in as HTML, so a caller must escape whatever comes from the data.
const char *const kRed = "<p><b><span class=\"red\">%1</span></b></p>";

// A read the export cannot do would send the facility's groups, places or fees as zero: the
// failure is told once, in the protocol, as an error that keeps the file from being written.
bool readForExport(xlogfile &log, int &nerrors, const QString &what, const QString &dataId,
                   const QString &from, const QString &fields, const QString &where, const Params &params,
                   const QString &order, QueryResult &rows)
{
    ReadOutcome got;
    {
        // The guard covers this one read and ends with the inner block, before the failure is
        // entered in the protocol.
        ReadFailuresToldByCaller told;
        got = readDataRows(dataId, from, fields, where, params, order, rows);
    }
    // An empty result is a success here, so callers must check the row count before they use a
    // row.
    if (got != ReadOutcome::Failed)
        return true;
    ++nerrors;
    log.add(QString::fromLatin1(kRed).arg(
        what +
        QStringLiteral(" konnten nicht gelesen werden. Die Exportdatei kann so nicht erstellt werden.")));
    return false;
}

} // namespace

// The protocol object exists from the start; getexportdaten replaces it with a fresh one on each
// run.
boexportbfb::boexportbfb() : oLog(std::make_unique<xlogfile>()) {}

boexportbfb::~boexportbfb() = default;

// Reads the facility number of the current client into ceinrnummer and tells the user why it
// cannot be used. geteinrichtungsdaten later copies the member into er without checking it again,
// so this has to run before getexportdaten.
bool boexportbfb::isvalideinrnummer()
{
    QueryResult r;
    // A failure was told by the reader: it is not a number that is missing.
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.einrnrkir"),
                     QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
                     r) == ReadOutcome::Failed)
        return false;
    ceinrnummer = r.size() > 0 ? r.rows.at(0).at(0).toString().trimmed() : QString();
    if (ceinrnummer.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Einrichtungs-/Arbeitgebernummer angegeben!\r\r"
                               "Bitte tragen Sie die Nummer unter 'Datei->Mandantenverwaltung'\r"
                               "im Feld 'Kirchl. Einrichtungsnr' nach."));
        return false;
    }
    // Exactly eleven characters from 0 to 9 pass. The direct comparison is stricter than isDigit,
    // which also accepts digits of other scripts.
    bool digits = ceinrnummer.size() == 11;
    for (QChar c : std::as_const(ceinrnummer))
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
        MsgInfo(QStringLiteral("Ungültige Einrichtungs-/Arbeitgebernummer angegeben!\r"
                               "Die Nummer muss 11-stellig und numerisch sein.\r\r"
                               "Ändern Sie die Nummer unter 'Datei->Mandantenverwaltung'\r"
                               "im Feld 'Kirchl. Einrichtungsnr'."));
        return false;
    }
    return true;
}

// Returns true when no error was counted; warnings are left to the reader of the protocol, whose
// file name is kept in clogfile.
bool boexportbfb::getexportdaten()
{
    curEBZ.clear();
    curProt.clear();
    // Both counters must be zero at the start: savebelegungssatz writes its heading only while
    // neither has counted anything.
    nerrors = 0;
    nwarnings = 0;
    lhasdaten = true;
    oLog = std::make_unique<xlogfile>();
    oLog->starthtml(QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("dicvexp.htm")),
                    QStringLiteral("Informationen zu den ermittelten Daten"));
    clogfile = oLog->clogfilename;
    // Each step needs the result of the one before. Without children or bookings the facility and
    // the fees are not read at all, and the single error makes the result false.
    if (!readbuchungsdaten()) {
        nerrors = 1;
        oLog->addpar(
            QStringLiteral("Es konnten keine aktiven Kinder und zugehörigen Belegungen ermittelt werden."));
    } else if (preparebuchungsdaten() == 0) {
        nerrors = 1;
        oLog->addpar(QStringLiteral("Es konnten keine Belegungsdaten ermittelt werden."));
    } else {
        oLog->addpar(QString());
        oLog->addpar(QStringLiteral("<b>Ermittelte Kinder je Monat.</b>"));
        // Positions 1 to 4 are September to December of nabryear, 5 to 12 January to August of the
        // next year. With nabryear 2024, position 5 is January 2025.
        for (int seq = 1; seq <= 12; ++seq) {
            const int month = calendarmonth(seq);
            int count = 0, invalid = 0;
            for (const MonatsSatz &m : std::as_const(curEBZ))
                if (m.monat == month) {
                    ++count;
                    // A true comparison adds 1. XX marks a month without a booking, 00 one without
                    // usable times and FF one whose times failed the check.
                    invalid += m.zeitid == u"XX" || m.zeitid == u"00" || m.zeitid == u"FF";
                }
            if (count == 0)
                continue;
            QString line = QStringLiteral("Aktive Kinder im ") + cnmonat(month) + u' ' +
                           QString::number(seq <= 4 ? nabryear : nabryear + 1) + QStringLiteral(": ") +
                           QString::number(count);
            if (invalid > 0)
                line += QStringLiteral(" davon ohne gültige Belegung: ") + QString::number(invalid);
            oLog->addline(line);
        }
        geteinrichtungsdaten();
        getbeitragsdaten();
    }
    // A complete page, whatever it holds.
    if (oLog->isempty())
        oLog->add(QString());
    oLog->end();
    return nerrors == 0;
}

bool boexportbfb::readbuchungsdaten()
{
    m_kinder.clear();
    boextbelegungsdaten bd;
    QueryResult r;
    const QDate beg(nabryear, 9, 1), end(nabryear + 1, 8, 31);
    // Bookings of kind K are left out, and the period is the whole kindergarten year.
    const bool ok = bd.readbelegungsdaten(beg, end, 0, r, QStringLiteral("curDICVKB"),
                                          QStringLiteral("b.art <> ?"), {QStringLiteral("K")});
    // The rows are already in r, so the named cursor is dropped whether or not the read succeeded.
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curDICVKB"));
    if (!ok)
        return false;
    const auto ci = [&](const char *n) { return r.columnIndex(QString::fromLatin1(n)); };
    const int iKind = ci("kindnr"), iName = ci("name"), iVor = ci("vorname"), iAufn = ci("aufndat"),
              iAustr = ci("austrdat"), iGeb = ci("gebdatum"), iVon = ci("belvon"), iBis = ci("belbis"),
              iZeiten = ci("zeiten"), iMig = ci("migration"), iSchul = ci("schulkind"),
              iBeh = ci("behindert"), iKrip = ci("krippenk"), iKein = ci("keinunter3");
    for (const auto &row : r.rows) {
        const qint64 kindnr = row.at(iKind).toInt();
        // A new child starts whenever the number changes, so the rows of one child must follow
        // each other; otherwise the child would appear twice. Bookings keep the order of the rows,
        // and preparebuchungsdaten relies on the latest coming first.
        if (m_kinder.isEmpty() || m_kinder.last().kindnr != kindnr) {
            Kind k;
            k.kindnr = kindnr;
            k.name = row.at(iName).toString().trimmed();
            k.vorname = row.at(iVor).toString().trimmed();
            k.aufndat = row.at(iAufn).toDate();
            k.austrdat = row.at(iAustr).toDate();
            k.gebdatum = row.at(iGeb).toDate();
            m_kinder << k;
        }
        Buchung b;
        b.belvon = row.at(iVon).toDate();
        b.belbis = row.at(iBis).toDate();
        b.zeiten = row.at(iZeiten).toString();
        b.migration = row.at(iMig).toBool();
        b.schulkind = row.at(iSchul).toBool();
        b.behindert = row.at(iBeh).toBool();
        b.krippenk = row.at(iKrip).toBool();
        b.keinunter3 = row.at(iKein).toBool();
        m_kinder.last().buchungen << b;
    }
    return !m_kinder.isEmpty();
}

// Gives NJ for a child under three and NN otherwise, judged on the last day of the month. Without
// a valid birth date the answer is NN.
QString boexportbfb::getalterflags(const Kind &k, const Buchung &b, int sequence) const
{
    if (!k.gebdatum.isValid())
        return QStringLiteral("NN");
    const int month = calendarmonth(sequence);
    const QDate last = lastOfMonth(QDate(sequence <= 4 ? nabryear : nabryear + 1, month, 1));
    const auto ageOn = [&](const QDate &d) {
        int age = d.year() - k.gebdatum.year();
        // The birthday has not been reached yet in the year of d, so that year does not count.
        if (d.month() < k.gebdatum.month() || (d.month() == k.gebdatum.month() && d.day() < k.gebdatum.day()))
            --age;
        return age;
    };
    int age = ageOn(last);
    // A child marked krippenk that is under three on 1 September stays under three for the whole
    // year. Born on 10 January 2022, with nabryear 2024, it turns three in January 2025, but its
    // age is held at 2 and the flag stays NJ. Without the mark the flag changes to NN from
    // January. This case goes before keinunter3, which otherwise lifts a younger child to three.
    if (b.krippenk && ageOn(QDate(nabryear, 9, 1)) < 3) {
        if (age > 2)
            age = 2;
    } else if (age < 3 && b.keinunter3) {
        age = 3;
    }
    return age < 3 ? QStringLiteral("NJ") : QStringLiteral("NN");
}

// Works out the twelve month entries of every child and returns the number of children handled,
// not of records; getexportdaten takes 0 as an error. The bookings are walked from the latest back
// to the earliest, and open is the last day not yet covered by a later one.
int boexportbfb::preparebuchungsdaten()
{
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Betreuungsdaten auswerten"));
    int handled = 0;
    const QDate yearBeg(nabryear, 9, 1), yearEnd(nabryear + 1, 8, 31);
    boWeekTimes wt;
    for (const Kind &k : std::as_const(m_kinder)) {
        // Indexed by position in the year from 1 to 12; entry 0 is unused. An empty text means
        // that the child was not there in that month.
        std::array<QString, 13> slots;
        QStringList errors, warnings, notes;
        const QDate childBeg = k.aufndat.isValid() && k.aufndat > yearBeg ? k.aufndat : yearBeg;
        // Only whole months count at the end, while the month of entry counts in full. With
        // nabryear 2024, entry on 15 October and exit on 20 March give an end of 28 February 2025
        // and fill positions 2 to 6.
        const QDate childEnd =
            fullMonthEnd(k.austrdat.isValid() && k.austrdat < yearEnd ? k.austrdat : yearEnd);
        QDate open;
        if (childEnd > childBeg) {
            // Every active month starts as XX, so whatever no booking overwrites below is reported
            // as missing. The enclosing test also keeps both dates within the year, so the
            // positions run upwards.
            for (int s = getsequencemonth(childBeg.month()); s <= getsequencemonth(childEnd.month()); ++s)
                slots[s] = QStringLiteral("XX");
            open = childEnd;
        } else {
            // An end before the start stops the booking loop at its first test.
            open = childBeg.addDays(-1);
        }
        for (const Buchung &b : k.buchungen) {
            // Everything back to the child's first day is covered, so earlier bookings have no
            // month left.
            if (!(open > childBeg))
                break;
            // Skips bookings without a start, those starting after the uncovered part and those
            // that ended before the child's first day. A missing end date means that the booking
            // is still running.
            if (!b.belvon.isValid() || b.belvon > open || (b.belbis.isValid() && b.belbis < childBeg))
                continue;
            const QDate pBeg = b.belvon > childBeg ? b.belvon : childBeg;
            // Cutting the end at open keeps an earlier booking from overwriting the months of a
            // later one.
            const QDate pEnd = fullMonthEnd(b.belbis.isValid() && b.belbis < open ? b.belbis : open);
            if (!(pEnd > pBeg))
                continue;
            QString category = QStringLiteral("00"), times;
            if (!b.zeiten.trimmed().isEmpty()) {
                wt.Init();
                // wt is shared by all bookings, so it is set up anew before each one is parsed.
                wt.nweekdays = 5;
                wt.strtotimes(b.zeiten);
                const QString check = wt.validatetimes(true);
                if (check.isEmpty()) {
                    // The category is worked out before and after rounding to quarter hours. The
                    // export uses the rounded one; a difference is only a warning.
                    const int before = wt.getbelzeitkat(wt.summinutes(), 12);
                    wt.roundtimes(15);
                    const int after = wt.getbelzeitkat(wt.summinutes(), 12);
                    if (before != after)
                        warnings << QStringLiteral("Unterschiedliche Buchungszeitkategorie durch Rundung der "
                                                   "Belegungszeiten auf Viertelstunden.<br>orignal: ") +
                                        QString::number(before) + QStringLiteral(" gerundet: ") +
                                        QString::number(after) + QStringLiteral("<br>");
                    // A category of 0 leaves the booking at 00, so no times are exported for it.
                    if (after > 0) {
                        category = QStringLiteral("%1").arg(after, 2, 10, QChar(u'0'));
                        times = wt.gettimesstr(15);
                    }
                } else {
                    errors << QStringLiteral("Fehler in Betreuungsbuchung ab ") + DateToC(b.belvon) +
                                  QStringLiteral("<br>") + lineBreaks(check.toHtmlEscaped()) +
                                  QStringLiteral("<br>");
                    // The months are still filled, so the faulty booking shows as FF instead of as
                    // a gap, while the error keeps the result of getexportdaten false.
                    category = QStringLiteral("FF");
                }
            }
            // The booking takes the whole month in which it starts. If it starts on 10 January,
            // open becomes 31 December, and an earlier one that ended on 9 January is cut to that
            // day. This also holds for bookings marked 00 or FF.
            open = QDate(pBeg.year(), pBeg.month(), 1).addDays(-1);
            for (int s = getsequencemonth(pBeg.month()); s <= getsequencemonth(pEnd.month()); ++s) {
                if (category == u"00" || category == u"FF") {
                    slots[s] = category;
                    continue;
                }
                // Age is judged month by month, so one booking can change from NJ to NN along the
                // way.
                const QString age = getalterflags(k, b, s);
                const bool u3 = age == u"NJ";
                // The record is the two-digit category, one letter each for migration, school
                // child and disability, the two-letter age flag and then the times. Category 5
                // with migration only, for a child of three or more, starts with 05JNNNN. The
                // school mark is suppressed for a child under three.
                slots[s] = category + (b.migration ? u'J' : u'N') + (b.schulkind && !u3 ? u'J' : u'N') +
                           (b.behindert ? u'J' : u'N') + age + times;
            }
        }
        savebelegungssatz(k, slots, errors, warnings, notes);
        ++handled;
        status.progressstatus(QStringLiteral("Betreuungssätze ermittelt"), 1);
    }
    status.closestatus();
    return handled;
}

// Stores the filled months of one child and writes its findings to the protocol. notes comes by
// value because the missing months are added to it here.
void boexportbfb::savebelegungssatz(const Kind &k, const std::array<QString, 13> &slots,
                                    const QStringList &errors, const QStringList &warnings, QStringList notes)
{
    const QString kindname = (k.name + u' ' + k.vorname).trimmed();
    for (int s = 1; s <= 12; ++s) {
        if (slots[s].isEmpty())
            continue;
        const int month = calendarmonth(s);
        // The first two characters of the entry are the category or one of the marks XX, 00 and
        // FF, which getexportdaten counts later.
        curEBZ << MonatsSatz{month, slots[s].left(2), slots[s], k.kindnr, kindname};
        if (slots[s] == u"XX")
            notes << QStringLiteral("Keine Betreuungsbuchung im Monat ") + cnmonat(month);
        else if (slots[s] == u"00")
            notes << QStringLiteral("Betreuungsbuchung ohne Zeiten im Monat ") + cnmonat(month);
    }
    if (errors.isEmpty() && warnings.isEmpty() && notes.isEmpty())
        return;
    // The heading goes out once, before the first child with findings, so the test must stay ahead
    // of the counting below.
    if (nerrors == 0 && nwarnings == 0) {
        oLog->add(QString::fromLatin1(kRed).arg(QStringLiteral("Die Betreuungsangaben sind möglicherweise "
                                                               "unvollständig!")));
        oLog->addpar(QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie den Export durchführen:"));
    }
    // The name is escaped here; the check texts in errors were escaped when they were built and
    // carry their own line breaks.
    oLog->addpar(QStringLiteral("<b>Kind: ") + kindname.toHtmlEscaped() + QStringLiteral("</b>"));
    for (const QString &e : errors) {
        oLog->add(e);
        ++nerrors;
    }
    for (const QString &w : warnings) {
        oLog->add(w);
        ++nwarnings;
    }
    if (!notes.isEmpty()) {
        // All notes of a child together count as one warning, however many months they name.
        oLog->add(QStringLiteral("Fehlende oder ungültige Belegungen im aktiven Zeitraum des Kindes:<br>") +
                  notes.join(QStringLiteral("<br>")));
        ++nwarnings;
    }
}

// Fills er with the facility's details as texts. If the first read fails er stays empty; if the
// groups cannot be read it keeps what was entered so far. Both count as errors, whereas missing
// details only lead to a warning.
void boexportbfb::geteinrichtungsdaten()
{
    er.clear();
    QueryResult r;
    if (!readForExport(
            *oLog, nerrors, QStringLiteral("Die Angaben zur Einrichtung"), QStringLiteral("xm"),
            QStringLiteral("%s\\sysman s"),
            QStringLiteral("s.name, s.ort, s.zeiten, s.schlietage, s.plallg, s.pludrei, s.plregel, "
                           "s.plinteg, s.plschueler, s.plessen, s.mitglieder, s.einrart"),
            QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), r))
        return;
    const auto v = [&](const char *n) {
        const int i = r.columnIndex(QString::fromLatin1(n));
        // Without a record or column the value is empty, so the code below runs through and lists
        // the gaps as notes.
        return r.size() > 0 && i >= 0 ? r.rows.at(0).at(i) : Value();
    };
    QStringList notes;
    er.insert(QStringLiteral("einrnummer"), ceinrnummer);
    QStringList name{v("name").toString().trimmed()};
    if (!v("ort").toString().trimmed().isEmpty())
        name << v("ort").toString().trimmed();
    er.insert(QStringLiteral("einrname"), name.join(QStringLiteral(", ")));
    er.insert(QStringLiteral("kigajahr"), QString::number(nabryear) + u'/' + QString::number(nabryear + 1));

    boWeekTimes wt;
    wt.Init();
    wt.strtotimes(v("zeiten").toString());
    const QString check = wt.validatetimes(true);
    // Faulty opening hours are noted, but the cells are still read and exported below.
    if (!check.isEmpty())
        notes << QStringLiteral("Fehler in den Öffnungszeiten der Einrichtung:<br>") +
                     lineBreaks(check.toHtmlEscaped()) + QStringLiteral("<br>");
    const auto opening = [&](int row, const char *von, const char *bis, const char *joined,
                             const QString &note) {
        const QString from = hhmmText(wt.cell(row, 1));
        // The end is taken from column 4 if it is filled, otherwise from column 2. With 08:00,
        // 12:00, 14:00 and 17:00 in the row, the result is 08:00 - 17:00 Uhr, and the break is not
        // exported.
        const QString until =
            hhmmText(wt.cell(row, 4).trimmed().isEmpty() ? wt.cell(row, 2) : wt.cell(row, 4));
        er.insert(QString::fromLatin1(von), from);
        er.insert(QString::fromLatin1(bis), until);
        er.insert(QString::fromLatin1(joined), from + QStringLiteral(" - ") + until + QStringLiteral(" Uhr"));
        if (from == u"00:00" || until == u"00:00")
            notes << note;
    };
    // Row 1 alone supplies the first set of hours and row 5 those of Friday; rows 2 to 4 are not
    // looked at.
    opening(1, "offenmodovon", "offenmodobis", "offenmodo",
            QStringLiteral("Die Öffnungszeiten der Einrichtung sind unvollständig."));
    opening(5, "offenfrvon", "offenfrbis", "offenfr",
            QStringLiteral("Die Öffnungszeiten der Einrichtung am Freitag sind unvollständig."));

    const qint64 schlietage = v("schlietage").toInt();
    er.insert(QStringLiteral("schlietage"), QString::number(schlietage));
    if (schlietage == 0)
        notes << QStringLiteral("Bei der Einrichtung sind keine Schließtage angegeben.");
    QueryResult g;
    // A group whose archive mark was never set counts as active, just like one marked false.
    if (!readForExport(*oLog, nerrors, QStringLiteral("Die Gruppen"), QStringLiteral("gr"),
                       QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr"),
                       QStringLiteral("(g.archiv is null or g.archiv = ?)"), {false}, QString(), g))
        return;
    er.insert(QStringLiteral("gruppen"), QString::number(g.size()));
    qint64 plaetze = 0;
    // The total is the sum of five kinds of places; the meal places are exported separately and
    // not added.
    for (const char *f : {"plallg", "pludrei", "plregel", "plinteg", "plschueler"})
        plaetze += v(f).toInt();
    er.insert(QStringLiteral("plaetze"), QString::number(plaetze));
    if (plaetze == 0)
        notes << QStringLiteral("Bei der Einrichtung sind keine Plätze angegeben.");
    er.insert(QStringLiteral("essplaetze"), QString::number(v("plessen").toInt()));
    er.insert(QStringLiteral("mitglieder"), QString::number(v("mitglieder").toInt()));
    // Rounds to one place and writes a decimal comma: 117.54 becomes 117,5.
    const auto oneDecimal = [](Money m) {
        return QString::number(m.rounded(1).toDouble(), 'f', 1).replace(u'.', u',');
    };
    er.insert(QStringLiteral("basisw"), oneDecimal(nbasiswert));
    er.insert(QStringLiteral("basiswfj"), oneDecimal(nfolgebasiswert));
    const QString kind = v("einrart").toString().trimmed().toUpper();
    // Only V and H are passed on; any other entry, including an empty one, is exported as K.
    er.insert(QStringLiteral("einrart"), kind == u"V" || kind == u"H" ? kind : QStringLiteral("K"));

    if (notes.isEmpty())
        return;
    oLog->add(
        QString::fromLatin1(kRed).arg(QStringLiteral("Die Angaben zur Einrichtung sind unvollständig!")));
    oLog->addpar(QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Datei' unter 'Mandantenverwaltung' "
                                "können Sie die fehlenden Angaben eintragen."));
    for (const QString &n : std::as_const(notes))
        oLog->add(n.endsWith(QStringLiteral("<br>")) ? n : n + QStringLiteral("<br>"));
    // Counts one warning for the whole facility, not one for each note.
    ++nwarnings;
}

// Fills be with the total of the parents' fees and the amounts for twelve time categories. It goes
// from the standard fee scheme to its standard template and from there to the fee type. If a link
// is missing, the amounts stay zero with a warning, and the export is not held up; a failed read
// is an error.
void boexportbfb::getbeitragsdaten()
{
    be = Beitraege{};
    QStringList notes;
    const QString hint = QStringLiteral("Beim Export kann nur ein leerer Beitragssatz ausgegeben werden.");
    QueryResult s;
    if (!readForExport(*oLog, nerrors, QStringLiteral("Die Beitragsschemen"), QStringLiteral("bs"),
                       QStringLiteral("%d\\beitrsma s"), QStringLiteral("s.bsmanr"),
                       QStringLiteral("s.standard = ?"), {true}, QStringLiteral("s.bsmanr"), s))
        return;
    // The rows are sorted by number, so the lowest of several standard schemes is used; 0 stands
    // for none. The template below is chosen the same way by its record number.
    const qint64 schema = s.size() > 0 ? s.rows.at(0).at(0).toInt() : 0;
    qint64 bartnr = 0;
    if (schema > 0) {
        QueryResult t;
        if (!readForExport(*oLog, nerrors, QStringLiteral("Die Vorlagen des Beitragsschemas"),
                           QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"),
                           QStringLiteral("v.bartnr1"), QStringLiteral("v.bsmanr = ? and v.standard = ?"),
                           {schema, true}, QStringLiteral("v.idnr"), t))
            return;
        bartnr = t.size() > 0 ? t.rows.at(0).at(0).toInt() : 0;
    }
    if (schema <= 0) {
        notes << QStringLiteral("Es konnte kein Standardbeitragsschema ermittelt werden. ") + hint +
                     QStringLiteral(
                         " Überprüfen Sie Ihre Angaben unter 'Verwaltung->Stammdaten->Beitragsschemen'.");
    } else if (bartnr <= 0) {
        notes << QStringLiteral(
                     "Dem Standardbeitragsschema ist keine Standardvorlage mit einer Beitragsart für "
                     "den Grundbeitrag zugeordnet. ") +
                     hint +
                     QStringLiteral(
                         " Überprüfen Sie Ihre Angaben unter 'Verwaltung->Stammdaten->Beitragsschemen'"
                         "und ergänzen Sie dort die Angaben für das Schema 'Elternbeitrag monatlich'.");
    } else {
        // Both the total and the amounts are taken as of 30 September of the starting year.
        const QDate ref(nabryear, 9, 30);
        {
            bocalcbbelege run;
            // If the run fails the total stays zero, which the next test reports.
            if (run.getbeitragsdaten(schema, ref, false, true))
                be.betraggesamt = run.totals.ngesamtbetrag;
        }
        if (!(be.betraggesamt > Money()))
            notes << QStringLiteral("Es konnte keine Gesamtsumme der Elternbeiträge ermittelt werden.");
        // The amount set of the fee type valid on the reference date: categories 1 to 10
        // from their columns, 11 and 12 from the column of category 10.
        bobarten types;
        types.setbezugsdatum(ref);
        for (const bobarten::FeeType &t : types.feeTypes()) {
            // A fee type without a set valid on the reference date is passed over, and its amounts
            // stay zero.
            if (t.bartnr != bartnr || t.validSet < 0 || t.validSet >= types.sets().size())
                continue;
            const bobarten::AmountSet &set = types.sets().at(t.validSet);
            // Each amount is the base plus that of the category. With a base of 20 and 100 in the
            // tenth column, categories 10, 11 and 12 all get 120.
            for (int k = 1; k <= 12; ++k)
                be.betragz[size_t(k - 1)] = set.base + set.category[k <= 10 ? k - 1 : 9];
        }
        // The sum only serves to find out whether there are amounts at all; it is not exported.
        Money sum;
        for (Money m : be.betragz)
            sum += m;
        if (!(sum > Money()))
            notes << QStringLiteral("Es konnten keine Beiträge nach Zeitstufen ermittelt werden.");
    }
    if (notes.isEmpty())
        return;
    oLog->add(QString::fromLatin1(kRed).arg(
        QStringLiteral("Die Angaben zu den Elternbeiträgen sind unvollständig!")));
    oLog->addpar(
        QStringLiteral("Überprüfen Sie folgende Angaben. Im Menü 'Verwaltung' unter 'Stammdaten' finden "
                       "Sie die Einstellungen zu den Beitragsarten und Beitragsschemen."));
    for (const QString &n : std::as_const(notes))
        oLog->add(n + QStringLiteral("<br>"));
    // As with the facility, all notes together count as one warning.
    ++nwarnings;
}

} // namespace kita
