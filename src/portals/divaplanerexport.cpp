/*
 * Writes the children due for DivaPlaner into CSV files, sends each file and records the outcome
 * on the children's portal links. exportrun drives it: under a lock it reads the due children,
 * then for each packet builds the text in memory, marks the links as in transfer ('P'), commits
 * those marks, writes the file, sends it and settles the links by the result. The builder methods
 * share m_names (the columns of the current file), m_row (the row being filled) and m_text (the
 * finished rows), so openexportfile must come before any row is written. nexportsetdone is the
 * cursor through the children that were read; it carries over from packet to packet. m_packet
 * holds what settle needs for the children of the current file.
 */
#include "portals/divaplanerexport.h"

#include "io/batchrun.h"
#include "io/safefile.h"
#include "kitayear/weektimes.h"
#include "portals/connprofile.h"
#include "portals/divaplaner.h"
#include "portals/divaplanerws.h"
#include "portals/exportlock.h"
#include "portals/portallink.h"
#include "portals/portalsettings.h"
#include "portals/portalsftp.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace kita {

namespace {

// The protocol's line for a child left out because what it needs could not be read; its
// link stays due.
QString unread(const QString &name, const QString &what)
{
    // The protocol is HTML, so the name is escaped; what is inserted as it stands and must be
    // fixed text that fits after "seine".
    return QStringLiteral("Kind <b>") + name.toHtmlEscaped() +
           QStringLiteral("</b> wurde nicht exportiert, weil seine ") + what +
           QStringLiteral(" nicht gelesen werden konnten; der nächste Export überträgt es.<br />");
}

// Name of the lock that exportrun takes. Exports exclude each other only as long as they use the
// same name.
const QString kExportLock = QStringLiteral("DIVAPLANEREXPORT");

// An invalid date gives an empty text, which writefield then drops, so the cell stays as it was.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Two decimals, decimal comma, "." between thousands: 27.5 gives "27,50".
QString moneyText(double v)
{
    // Rounding to whole cents before splitting keeps both parts consistent: 7.999 becomes 800
    // cents and "8,00", where separate rounding could give 7 and 100.
    const qint64 cents = qint64(std::llround(v * 100.0));
    QString whole = QString::number(std::llabs(cents) / 100);
    // Works from the right so that earlier insertions do not shift later positions: 1234.5 has the
    // whole part "1234", i starts at 1 and the result is "1.234,50". With three digits or fewer
    // the loop does not run.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    // The sign comes from the cents, because the whole part loses it for small amounts: -0.5 gives
    // -50 cents and "-0,50". The padding turns 5 cents into "05".
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + u',' +
           QString::number(std::llabs(cents) % 100).rightJustified(2, u'0');
}

// Index of the first digit, or -1 without one. streetPart and housePart both split there, so
// together they cover the whole text: "Hauptstr. 12a" is cut at index 10 into "Hauptstr." and
// "12a".
qsizetype firstDigit(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i).isDigit())
            return i;
    return -1;
}

// Without a digit the whole text counts as the street, and housePart returns an empty text for it.
QString streetPart(const QString &street)
{
    const qsizetype i = firstDigit(street);
    return (i < 0 ? street : street.left(i)).trimmed();
}

QString housePart(const QString &street)
{
    const qsizetype i = firstDigit(street);
    return i < 0 ? QString() : street.mid(i).trimmed();
}

// Reduces the facility number to its digits for the file name and the identifiers: "12-345/6"
// gives "123456". A text without digits gives an empty result.
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

} // namespace

namespace {
using C = boPortalDivaPlanerExport::Column;
// The order of the entries is the column order of the file. The writers address columns by these
// names and writefield ignores a name it does not find, so a name changed here but not there
// leaves its column empty without any error. The last three entries belong to the initial export,
// where writeexportdata fills them.
const C kColumns[] = {
    {"KIND_VORNAME", true, true, false},
    {"KIND_NACHNAME", true, true, false},
    {"KIND_GEBDATUM", true, true, false},
    {"KIND_GESCHLECHT", true, true, false},
    {"KIND_ID_EXTERN", true, true, false},
    {"SB1_VORNAME", true, true, false},
    {"SB1_NACHNAME", true, true, false},
    {"SB1_GEBDATUM", true, true, false},
    {"SB1_ANREDE", true, true, false},
    {"SB1_TITEL", true, true, false},
    {"SB1_STRASSE", true, true, false},
    {"SB1_HAUSNUMMER", true, true, false},
    {"SB1_ORT", true, true, false},
    {"SB1_POSTLEITZAHL", true, true, false},
    {"SB1_TELEFON1", true, false, false},
    {"SB1_TELEFON2", true, false, false},
    {"SB1_EMAIL", true, false, false},
    {"SB1_FAMILIENSTAND", true, false, false},
    {"SB1_ALLEINSORGEBERECHTIGT", true, false, false},
    {"SB2_VORNAME", true, true, false},
    {"SB2_NACHNAME", true, true, false},
    {"SB2_GEBDATUM", true, true, false},
    {"SB2_ANREDE", true, true, false},
    {"SB2_TITEL", true, true, false},
    {"SB2_STRASSE", true, true, false},
    {"SB2_HAUSNUMMER", true, true, false},
    {"SB2_ORT", true, true, false},
    {"SB2_POSTLEITZAHL", true, true, false},
    {"SB2_TELEFON1", true, false, false},
    {"SB2_TELEFON2", true, false, false},
    {"SB2_EMAIL", true, false, false},
    {"DIVA_ID_EXTERN", true, true, false},
    {"DIVA_KITANAME", true, true, false},
    {"STATUS", true, true, false},
    {"VER_VERTRAG_BEGINN", true, true, false},
    {"VER_VERTRAG_AB", true, true, false},
    {"VER_KUENDIGUNG_ZUM", true, true, false},
    {"VER_BETREUUNGSDAUER", true, true, false},
    {"VER_MITTAGESSEN", true, false, false},
    {"EXPORTDATUM", true, true, false},
    {"BEW_ANMELDEDATUM", true, true, true},
    {"ANONYMISIERUNG", true, true, true},
    {"NEUANLAGE_ERLAUBT", true, true, true},
};
} // namespace

// Keeps a reference to the portal object, which must therefore outlive this export.
boPortalDivaPlanerExport::boPortalDivaPlanerExport(boPortalDivaPlaner &portal) : m_portal(portal)
{
    this->portal = &portal;
    const AppContext &c = appContext();
    // The group's packet size, else the system's.
    const SettingDef &max = portalSettingDefs().maxexportcount;
    const QString sys = portalText(max, c.ini(IniScope::System));
    const QString grp = portalText(max, c.ini(IniScope::Group));
    // A text that is empty or not a number converts to 0 and so ends up at 9999. The system's
    // value counts only if the group's is empty: with "0" for the group and "50" for the system,
    // the result is 9999, not 50.
    const int n = (grp.isEmpty() ? sys : grp).toInt();
    // A packet size below one (the form stores what is typed) means no limit of its own.
    nmaxexportcount = n >= 1 ? n : 9999;
}

// CSV quoting: inner quotes are doubled before the outer ones are added, so that the outer pair is
// not doubled too. Anna "Anni" becomes "Anna ""Anni""".
QString boPortalDivaPlanerExport::quoted(const QString &text)
{
    QString s = text;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The result depends on linitialexport and lexportonlybasedata at the time of the call.
// openexportfile keeps it in m_names, so header and rows of one file agree even if a flag changes
// later.
QStringList boPortalDivaPlanerExport::fieldnames() const
{
    QStringList out;
    for (const C &c : kColumns) {
        if (c.initialOnly && !linitialexport)
            continue;
        if (lexportonlybasedata ? c.base : c.full)
            out << QString::fromLatin1(c.name);
    }
    return out;
}

// Position in the current file, or -1 if this export leaves the column out. Code that writes to
// m_row directly has to check for that.
int boPortalDivaPlanerExport::col(const char *name) const
{
    return int(m_names.indexOf(QString::fromLatin1(name)));
}

// An empty text does not clear the cell: a value written earlier to the same row stays. Columns
// missing from the current file are skipped, so callers can write every field without asking which
// field set is active.
void boPortalDivaPlanerExport::writefield(const char *name, const QString &text)
{
    const int i = col(name);
    const QString t = text.trimmed();
    if (i >= 0 && !t.isEmpty())
        m_row[i] = t;
}

void boPortalDivaPlanerExport::writefield(const char *name, const QDate &date)
{
    writefield(name, dateText(date));
}

// Appends m_row to the text but does not clear it, so the next booking's row starts with the same
// child and guardian data. Empty cells get no quotes, as in "a";;"b".
void boPortalDivaPlanerExport::copyrow()
{
    QStringList cells;
    for (const QString &v : m_row)
        cells << (v.isEmpty() ? QString() : quoted(v));
    m_text += cells.join(u';').toUtf8() + "\r\n";
}

// Both paths are later joined to the file name without a separator, so they have to end in one.
bool boPortalDivaPlanerExport::initexportverzeichnisse()
{
    cexportsourcepath = m_portal.getpath();
    cexportdestpath = m_portal.getpath(QStringLiteral("export"));
    return !cexportsourcepath.isEmpty() && !cexportdestpath.isEmpty();
}

// Starts a packet in memory only: it chooses the name, fixes the columns and puts the header row
// into m_text. Nothing reaches the disk before closeexportfile.
bool boPortalDivaPlanerExport::openexportfile()
{
    if (cexportsourcepath.isEmpty() && !initexportverzeichnisse())
        return false;
    const QString einr = digitsOnly(clientEinrnummer());
    // Two packets of the same second would share a name: the later one takes the next
    // free second, so no sent file replaces another.
    QDateTime at = appContext().now();
    // A name is free if it is in neither folder nor in the list of this run's files, which still
    // knows a file that has since left the export folder. If 10-15-30 is taken, 10-15-31 is tried
    // next.
    for (;;) {
        cexportfilename = at.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + QStringLiteral("-[") + einr +
                          QStringLiteral("]-Kitaplaner-Import.csv");
        if (!QFileInfo::exists(cexportsourcepath + cexportfilename) &&
            !QFileInfo::exists(cexportdestpath + cexportfilename) &&
            !files.contains(cexportdestpath + cexportfilename))
            break;
        at = at.addSecs(1);
    }
    cexportfile = cexportsourcepath + cexportfilename;
    m_names = fieldnames();
    QStringList head;
    for (const QString &n : m_names)
        head << quoted(n);
    m_text = head.join(u';').toUtf8() + "\r\n";
    m_opened = true;
    return true;
}

// Fills the part of m_row that is the same for all of the child's bookings, from row r of the
// child set. m_row must already have one cell for each column.
void boPortalDivaPlanerExport::writekind(int r, const QString &statusText, bool anonym)
{
    const QueryResult &kb = rowset(QString());
    auto v = [&](const char *f) { return kb.value(r, QString::fromLatin1(f)); };
    const QString einr = digitsOnly(clientEinrnummer());
    // An anonymous child is sent as "K" with facility number and child id as its surname. The
    // birth date is cut to the first of its month: 17.08.2020 becomes 01.08.2020.
    if (anonym) {
        writefield("KIND_VORNAME", QStringLiteral("K"));
        writefield("KIND_NACHNAME", einr + u'_' + v("kindid").toString().trimmed());
        const QDate geb = v("gebdatum").toDate();
        writefield("KIND_GEBDATUM", geb.isValid() ? QDate(geb.year(), geb.month(), 1) : QDate());
    } else {
        writefield("KIND_VORNAME", v("vorname").toString());
        writefield("KIND_NACHNAME", v("name").toString());
        writefield("KIND_GEBDATUM", v("gebdatum").toDate());
    }
    writefield("KIND_GESCHLECHT", v("geschlecht").toString());
    // The external id takes precedence; the portal id stands in only if that is empty.
    const QString ext = v("extid").toString().trimmed();
    writefield("KIND_ID_EXTERN", ext.isEmpty() ? v("portalid").toString() : ext);
    const QString clientId = clientRecordField(QStringLiteral("portalid"));
    writefield("DIVA_ID_EXTERN", clientId.isEmpty() ? einr : clientId);
    writefield("DIVA_KITANAME", clientRecordField(QStringLiteral("einrichtng")));
    writefield("STATUS", statusText);
    writefield("VER_VERTRAG_BEGINN", v("aufndat").toDate());
    // A starting value: writebuchungen replaces it with the start of each booking. It remains for
    // the states ABS and WAL, whose row is written without bookings.
    writefield("VER_VERTRAG_AB", v("aufndat").toDate());
    writefield("VER_KUENDIGUNG_ZUM", v("austrdat").toDate());
    writefield("EXPORTDATUM", appContext().today());
}

// Adds up to two guardians to the current row. It returns false only if reading failed; a child
// without guardians is valid and keeps empty SB1 and SB2 cells.
bool boPortalDivaPlanerExport::writebezugspersonen(qint64 nkindnr, bool anonym)
{
    ReadOutcome read = ReadOutcome::None;
    {
        // Told with the child in the protocol, not by a box for each child of the run.
        ReadFailuresToldByCaller told;
        read = readguardians(nkindnr);
    }
    if (read == ReadOutcome::Failed)
        return false;
    if (read == ReadOutcome::None)
        return true;
    const QueryResult &eb = rowset(QStringLiteral("curEB"));
    const QString einr = digitsOnly(clientEinrnummer());
    // The child id is taken from the row at the cursor, not looked up by nkindnr, so this may be
    // called only for the child that nexportsetdone points to.
    const QString kindid =
        rowset(QString()).value(nexportsetdone, QStringLiteral("kindid")).toString().trimmed();
    const QString facilityStreet = clientRecordField(QStringLiteral("strasse"));
    // The first guardian read goes to the SB1 columns, the second to SB2; further ones are not
    // exported.
    for (int g = 0; g < eb.size() && g < 2; ++g) {
        auto v = [&](const char *f) { return eb.value(g, QString::fromLatin1(f)); };
        const QByteArray p = g == 0 ? "SB1_" : "SB2_";
        auto put = [&](const char *suffix, const QString &text) {
            writefield((p + suffix).constData(), text);
        };
        auto putDate = [&](const char *suffix, const QDate &d) { writefield((p + suffix).constData(), d); };
        if (anonym) {
            // Matching without the first letter covers both "Vater" and "Stiefvater", and likewise
            // "Mutter" and "Stiefmutter". Every other relation becomes "B".
            const QString rel = v("bezzukind").toString();
            put("VORNAME", rel.contains(QStringLiteral("ater"))    ? QStringLiteral("V")
                           : rel.contains(QStringLiteral("utter")) ? QStringLiteral("M")
                                                                   : QStringLiteral("B"));
            put("NACHNAME", einr + u'_' + kindid);
            // The facility's address takes the place of the family's. Birth date, title, phone and
            // e-mail are not written in this branch, so their cells stay empty.
            put("STRASSE", streetPart(facilityStreet));
            put("HAUSNUMMER", housePart(facilityStreet));
            put("ORT", clientRecordField(QStringLiteral("ort")));
            put("POSTLEITZAHL", clientRecordField(QStringLiteral("plz")));
        } else {
            put("VORNAME", v("vorname").toString());
            put("NACHNAME", v("name").toString());
            putDate("GEBDATUM", v("gebdatum").toDate());
            put("ANREDE", v("anrede").toString());
            put("TITEL", v("titel").toString());
            const QString street = v("strasse").toString();
            put("STRASSE", streetPart(street));
            put("HAUSNUMMER", housePart(street));
            put("ORT", v("wohnort").toString());
            put("POSTLEITZAHL", v("plz").toString());
            put("TELEFON1", v("telefon").toString());
            // telnum may hold several parts separated by "|"; just the first is sent.
            put("TELEFON2", v("telnum").toString().section(u'|', 0, 0));
            put("EMAIL", v("email").toString());
            if (g == 0)
                put("FAMILIENSTAND", v("famstand").toString());
        }
        // Sole custody is its own mark of the guardian link, not the single-parent one.
        if (g == 0)
            put("ALLEINSORGEBERECHTIGT",
                v("alleinsorg").toBool() ? QStringLiteral("j") : QStringLiteral("n"));
    }
    return true;
}

// Care time of booking row r. Without lwochenstunden it is the time category plus one, so category
// 6 gives 7. With it, weekly hours are sought in turn from the times, the booked hours and the
// category.
double boPortalDivaPlanerExport::getbuchungsstunden(int r)
{
    const QueryResult &bu = rowset(QStringLiteral("curBU"));
    const double kat = bu.value(r, QStringLiteral("buzeitkat")).toDouble();
    if (!m_portal.lwochenstunden)
        return kat + 1;
    const double booked = bu.value(r, QStringLiteral("betrstd")).toDouble();
    double h = 0;
    const QString zeiten = bu.value(r, QStringLiteral("zeiten")).toString().trimmed();
    if (!zeiten.isEmpty()) {
        boWeekTimes wt;
        wt.strtotimes(zeiten);
        int minutes = 0;
        for (int day = 1; day <= 5; ++day)
            minutes += wt.summinutesofday(day);
        // Minutes of days 1 to 5 as hours with two decimals: five days of 7 h 20 min are 2200
        // minutes and give 36.67.
        h = std::round(minutes / 60.0 * 100.0) / 100.0;
    }
    // Hours marked as manual override the sum of the times, but only if they are above zero;
    // otherwise the computed value stands.
    if (bu.value(r, QStringLiteral("zkmanu")).toBool() && booked > 0)
        h = booked;
    if (h <= 0)
        h = booked;
    // Last resort, if neither times nor booked hours give a value: category 6 counts as 7 hours on
    // five days, 35 in all.
    if (h <= 0)
        h = (kat + 1) * 5;
    return h;
}

// Writes a row for each booking except the last: copyrow runs when the next booking begins, and
// the last row stays in m_row for the caller to copy. Leaving out that final copyrow would lose a
// booking.
void boPortalDivaPlanerExport::writebuchungen(const QString &statusText)
{
    const QueryResult &bu = rowset(QStringLiteral("curBU"));
    QString text = statusText;
    const bool offline = appContext().flag(AppFlag::Offline);
    for (int b = 0; b < bu.size(); ++b) {
        // Offline, the first booking is the only one exported. Otherwise just the first row can be
        // a new contract: three bookings under NEUVERTRAG give NEUVERTRAG, VERTRAGSÄNDERUNG,
        // VERTRAGSÄNDERUNG.
        if (b > 0) {
            if (offline)
                break;
            copyrow();
            if (text == u"NEUVERTRAG")
                text = QStringLiteral("VERTRAGSÄNDERUNG");
        }
        writefield("STATUS", text);
        writefield("VER_VERTRAG_AB", bu.value(b, QStringLiteral("belvon")).toDate());
        writefield("VER_BETREUUNGSDAUER", moneyText(getbuchungsstunden(b)));
        // Set directly, because the column is absent from some field sets and an index of -1 must
        // not be used. Both answers are written, so no value of the previous booking remains.
        if (col("VER_MITTAGESSEN") >= 0)
            m_row[col("VER_MITTAGESSEN")] = bu.value(b, QStringLiteral("mittagvpfl")).toBool()
                                                ? QStringLiteral("j")
                                                : QStringLiteral("n");
    }
}

// Fills one packet, starting at the cursor. Children that are skipped move the cursor on but do
// not count towards the packet size; each child sent adds its rows to m_text, a mark on its link
// and an entry in m_packet.
void boPortalDivaPlanerExport::writeexportdata()
{
    nexportcount = 0;
    m_packet.clear();
    addlog(QStringLiteral("<p>"));
    const QueryResult &kb = rowset(QString());
    qint64 previous = 0;
    for (; nexportsetdone < kb.size(); ++nexportsetdone) {
        const int r = nexportsetdone;
        auto v = [&](const char *f) { return kb.value(r, QString::fromLatin1(f)); };
        const qint64 kindnr = v("kindnr").toInt();
        // The set can hold several rows for one child in succession, and the first is used. This
        // check must stay before the size check: if a packet ended on a repeated row, the next one
        // would start there with previous at 0 and send the child twice.
        if (kindnr == previous)
            continue;
        previous = kindnr;
        // Leaves the cursor on the child that no longer fits, so the next packet begins with it.
        if (nexportcount >= nmaxexportcount)
            break;
        const QString status = m_portal.getexportstatus(v("vorgang").toString(), v("importstat").toString(),
                                                        v("status").toString(), v("austrdat").toDate());
        const QString text = boPortalDivaPlaner::getstatusbez(status);
        const bool anonym = v("anonym").toBool() && !lexportonlybasedata;
        const QString name = cwc(v("vorname").toString().trimmed(), v("name").toString().trimmed());
        // Stays None if the child has no status to export; such a child is then reported below
        // like one without bookings.
        ReadOutcome booked = ReadOutcome::None;
        if (!status.isEmpty()) {
            // Told with the child in the protocol, as its guardians.
            ReadFailuresToldByCaller told;
            booked = readbuchungen(QStringLiteral("ALL"), kindnr, v("buids").toString());
        }
        if (booked == ReadOutcome::Failed) {
            addlog(unread(name, QStringLiteral("Buchungen")));
            continue;
        }
        if (booked == ReadOutcome::None) {
            addlog(QStringLiteral("Kind <b>") + name.toHtmlEscaped() +
                   QStringLiteral("</b> konnte nicht exportiert werden.<br />"));
            continue;
        }
        // The child's rows, one per booking, start here.
        const qsizetype rowsBefore = m_text.size();
        // A fresh row for each child. Since empty values do not overwrite cells, data of the
        // previous child would otherwise show through.
        m_row = QStringList(m_names.size(), QString());
        writekind(r, text, anonym);
        // Not read, the guardians are not none: the child's rows would go without them.
        if (!writebezugspersonen(kindnr, anonym)) {
            m_text.truncate(rowsBefore);
            addlog(unread(name, QStringLiteral("Erziehungsberechtigten")));
            continue;
        }
        if (linitialexport) {
            writefield("BEW_ANMELDEDATUM", v("anmdat").toDate());
            writefield("ANONYMISIERUNG", anonym
                                             ? QStringLiteral("Kind- und Elterndaten anonym erfasst")
                                             : QStringLiteral("Kind- und Elterndaten nicht anonym erfasst"));
            writefield("NEUANLAGE_ERLAUBT", QStringLiteral("j"));
        }
        // For ABS and WAL the single row goes out with the child's data and status but without
        // care time or lunch.
        if (status != u"ABS" && status != u"WAL")
            writebuchungen(text);
        copyrow();
        const QString oldTyp = v("typ").toString().trimmed();
        qint64 ponr = 0;
        // Marks the link as in transfer and keeps its number for settle. With a run set in m_mark
        // this is a unit of that run, without one it is executed directly.
        const auto mark = [&] {
            ponr = m_portal.setportalsatz({.ctyp = QStringLiteral("P"), .cvorg = status, .nkindnr = kindnr});
            return ponr > 0;
        };
        // A child whose link cannot be marked is not sent: its confirmation could not be
        // kept, and the next run would send it again.
        if (!(m_mark ? m_mark->unit(mark) : mark())) {
            m_text.truncate(rowsBefore);
            addlog(QStringLiteral("Kind <b>") + name.toHtmlEscaped() +
                   QStringLiteral("</b> konnte nicht exportiert werden.<br />"));
            continue;
        }
        const QString anon = anonym ? QStringLiteral(" anonym") : QString();
        // The booking ids are those read before the marking, so that settle can put them back if
        // the transfer fails.
        m_packet.append({ponr, kindnr, oldTyp, v("buids").toString().trimmed(), status,
                         QStringLiteral("Kind mit Status ") + text + anon + QStringLiteral(" exportiert.")});
        addlog(QStringLiteral("Kind ") + name.toHtmlEscaped() + QStringLiteral(" wurde mit Status ") +
               text.toHtmlEscaped() + anon + QStringLiteral(" exportiert.<br />"));
        ++nexportcount;
    }
}

// Writes the collected text to disk in one go. A packet without children leaves no file, and that
// is not a failure; exportrun therefore has to check nexportcount as well as m_writeFailed.
void boPortalDivaPlanerExport::closeexportfile()
{
    m_writeFailed = false;
    if (!m_opened || nexportcount == 0)
        return;
    m_opened = false;
    SafeFile out(cexportfile);
    // Told by the run once the packet's marks are undone: no message waits with them open.
    m_writeFailed = !out.open() || !out.write(m_text) || !out.commit();
}

// Sends the current file by web service if the connector is "WS", by SFTP in every other case. The
// result decides how settle treats the packet's links.
bool boPortalDivaPlanerExport::sendexportfile()
{
    m_portal.debuglog(QStringLiteral("<p>") + cexportfile.toHtmlEscaped() + QStringLiteral("</p>"));
    if (m_portal.cconnector == u"WS") {
        xwsconnectorkitaplaner ws;
        ws.cdestpath = cexportsourcepath;
        const bool ok = ws.sendfile(cexportfile);
        // lerror ends the loop in exportrun after this packet. The SFTP branch does not set it, so
        // there the remaining packets are still tried after a failed upload.
        lerror = breakonerror(&ws);
        addlog((ok ? QStringLiteral("<p>Datenübertragung zum DivaPlaner ausgeführt.<br />")
                   : QStringLiteral("<p>Datenübertragung zum DivaPlaner fehlgeschlagen.<br />")) +
               ws.cnachricht.toHtmlEscaped() + QStringLiteral("</p>"));
        if (!ws.cfehlerbeschreibung.isEmpty())
            addlog(ws.cfehlerbeschreibung);
        if (!ws.cerrorfilename.isEmpty() && QFileInfo::exists(ws.cerrorfilename))
            addlog(QStringLiteral("<p><a class=\"gray\" target=\"_blank\" href=\"file:///") +
                   QString(ws.cerrorfilename).replace(u'\\', u'/').toHtmlEscaped() +
                   QStringLiteral("\">Fehlerprotokoll anzeigen</a></p>"));
        return ok;
    }
    xSFTPConnector sftp;
    const QString section = m_portal.settingsSection();
    // The second argument is true for a section other than the general "Portal" one.
    sftp.initparams(section, section != u"Portal");
    if (!sftp.validateparams()) {
        addlog(QStringLiteral("<p>Parameter zur Übertragung zum DivaPlaner fehlen.</p>"));
        return false;
    }
    const bool ok = sftp.putfile(cexportfilename, cexportsourcepath);
    addlog(ok ? QStringLiteral("<p>Datei ") + cexportfilename.toHtmlEscaped() +
                    QStringLiteral(" wurde nach DivaPlaner übertragen.</p>")
              : QStringLiteral("<p><b>Übertragung der Datei ") + cexportfilename.toHtmlEscaped() +
                    QStringLiteral(" nach DivaPlaner fehlgeschlagen!</b></p>"));
    return ok;
}

// Common setup of the marking run and the settling run; they differ in the title.
BatchRunSetup boPortalDivaPlanerExport::runsetup(const QString &title)
{
    BatchRunSetup setup;
    setup.title = title;
    setup.table = QStringLiteral("portal");
    return setup;
}

// Moves the packet's links out of 'P': to 'E' with a message if the file was sent, otherwise back
// to 'N' (initial export) or 'X'. m_packet is emptied on every path, so no link is settled again
// with the next packet.
void boPortalDivaPlanerExport::settle(bool sent)
{
    if (m_packet.isEmpty())
        return;
    // After the peer's answer, in a run of its own: each link with its message is a unit.
    BatchRun run(runsetup(QStringLiteral("Übertragung zum DivaPlaner")));
    // If the run cannot start, the links stay at 'P', and a later export picks them up as left in
    // transfer.
    if (!run.start()) {
        addlog(QStringLiteral("<p><b>Der Stand der übertragenen Kinder konnte nicht gespeichert werden: ") +
               run.error().toHtmlEscaped() + QStringLiteral("</b></p>"));
        m_packet.clear();
        return;
    }
    for (const Pending &p : std::as_const(m_packet)) {
        if (p.ponr <= 0)
            continue;
        // The condition on typ 'P' keeps a link untouched that has meanwhile left that state. The
        // message is stored only if the update succeeded, and a child that fails is logged while
        // the others go on.
        const bool ok = run.unit([&] {
            boPortal po;
            if (sent)
                return po.sqlupdate(QStringLiteral("typ = 'E'"), QStringLiteral("ponr = ? AND typ = 'P'"),
                                    {Value(p.ponr)}) &&
                       m_portal.setportalmessage(p.ponr, QStringLiteral("E"), p.status, p.kindnr, p.subject);
            // Offered again by the next run, with the booking ids it was marked with.
            const QString typ = linitialexport ? QStringLiteral("N") : QStringLiteral("X");
            return po.sqlupdate(QStringLiteral("typ = ?, buids = ?"),
                                QStringLiteral("ponr = ? AND typ = 'P'"),
                                {Value(typ), Value(p.buids), Value(p.ponr)});
        });
        if (!ok)
            addlog(QStringLiteral("<p>Der Stand des Kindes ") + QString::number(p.kindnr) +
                   QStringLiteral(" konnte nicht gespeichert werden.</p>"));
    }
    if (!run.commit())
        addlog(QStringLiteral("<p><b>Der Stand der übertragenen Kinder konnte nicht gespeichert werden: ") +
               run.error().toHtmlEscaped() + QStringLiteral("</b></p>"));
    m_packet.clear();
}

// Returns true if at least one packet was sent. False covers a refused lock, a failed read and
// nothing due as well as failed transfers; the protocol or a message box tells the cases apart for
// the user.
bool boPortalDivaPlanerExport::exportrun(qint64 nkindnr)
{
    lexportonlybasedata = m_portal.lexportonlybasedata;
    files.clear();
    // One export of the client at a time: while a run holds the lock, its links in
    // transfer are its own; once it holds the lock, a link still in transfer was left by
    // a run that ended before settling it, and is sent again. A lock of a program that
    // is gone from this workstation is taken over; one held on another workstation only
    // through the lock dialog.
    PortalExportLock lock(kExportLock);
    if (!lock.take(QStringLiteral("Ein Export zum DivaPlaner läuft bereits; dieser Export wird nicht "
                                  "ausgeführt."))) {
        if (!lock.refusal().isEmpty())
            addlog(lock.refusal());
        return false;
    }
    // Must be set before getexportdata reads, and only with the lock held: without it, links in
    // transfer could belong to another run.
    lresumetransfers = true;
    const ReadOutcome due = getexportdata(nkindnr);
    if (due == ReadOutcome::Failed)
        return false; // told by the reader; nothing was sent or marked
    if (due == ReadOutcome::None) {
        addlog(QStringLiteral("<p>Keine Daten zur Übertragung zum DivaPlaner vorhanden.</p>"));
        return false;
    }
    if (!initexportverzeichnisse())
        return false;
    bool exported = false;
    // One pass for each packet: 120 children that can all be sent, with a packet size of 50, give
    // three files with 50, 50 and 20 children.
    while (nexportsetdone < nexportsetcount && !lerror) {
        const int before = nexportsetdone;
        // The packet's links are marked in a run that is committed before the transfer: no
        // transaction stays open while the peer is awaited.
        BatchRun mark(runsetup(QStringLiteral("Export zum DivaPlaner")));
        if (!mark.start()) {
            addlog(QStringLiteral("<p><b>Der Export kann nicht beginnen: ") + mark.error().toHtmlEscaped() +
                   QStringLiteral("</b></p>"));
            break;
        }
        if (!openexportfile())
            break;
        // m_mark points to a local object, so it is reset right after use; otherwise it would
        // dangle once this pass ends.
        m_mark = &mark;
        writeexportdata();
        m_mark = nullptr;
        setstatusexported();
        closeexportfile();
        if (m_writeFailed) {
            // Nothing was sent: the marks go with the run.
            mark.rollback();
            // These entries must not reach settle, since their marks no longer exist.
            m_packet.clear();
            MsgErr(QStringLiteral("Die Ausgabedatei ") + cexportfile +
                   QStringLiteral(" konnte nicht geöffnet werden!"));
            break;
        }
        if (!mark.commit()) {
            addlog(QStringLiteral("<p><b>Die exportierten Kinder konnten nicht vermerkt werden: ") +
                   mark.error().toHtmlEscaped() + QStringLiteral("</b></p>"));
            // Without committed marks the file must not go out, so it is deleted. A packet without
            // children has no file to delete.
            if (nexportcount > 0)
                QFile::remove(cexportfile);
            m_packet.clear();
            break;
        }
        // If every child of the packet was skipped, nothing is sent and the loop goes on with the
        // next children.
        if (nexportcount > 0) {
            const bool sent = sendexportfile();
            settle(sent);
            exported = exported || sent;
            const QString dest = cexportdestpath + cexportfilename;
            // QFile::rename does not overwrite, so an existing target is removed first. The file
            // moves to the export folder whether or not it was sent; if the move fails, files
            // lists it at its old place.
            QFile::remove(dest);
            if (QFile::rename(cexportfile, dest))
                files << dest;
            else
                files << cexportfile;
        }
        // Guards against an endless loop if a pass did not move the cursor.
        if (nexportsetdone == before)
            break;
    }
    return exported;
}

} // namespace kita
