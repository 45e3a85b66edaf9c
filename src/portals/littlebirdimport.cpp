/*
 * Turns the XML text of a fetched contract file into child, guardian and booking data for the base
 * class's import pass. The file is cut into record strings once. nextimportset then hands them out
 * one at a time and keeps the current one in m_record, from which the child, guardian and booking
 * readers take their elements by plain text search, without an XML parser. The child data must be
 * read first, because the search for the child uses its ids and the bookings use its place of
 * residence. Bookings also need nkindnr, the number of the child found or created. Readers called
 * within a PortalSetUnit report errors through failset rather than a return value.
 */
#include "portals/littlebirdimport.h"

#include "portals/littlebirdconnector.h"
#include "portals/portalcodes.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace kita {

boportallittlebirdimport::boportallittlebirdimport(boportalbase *p) : boportalimport(p)
{
    cverfahren = QStringLiteral("LittleBird");
}

// Both paths come from the portal, and an empty one makes the result false. The import path is not
// even asked for when the base path is empty.
bool boportallittlebirdimport::initimportverzeichnisse()
{
    cimportsourcepath = portal->getpath();
    cimportdestpath = cimportsourcepath.isEmpty() ? QString() : portal->getpath(QStringLiteral("import"));
    return !cimportsourcepath.isEmpty() && !cimportdestpath.isEmpty();
}

bool boportallittlebirdimport::import()
{
    // The base pass calls back into getimportdata and closeimportfile, which use the two paths, so
    // they are set before it starts.
    if (!initimportverzeichnisse())
        return false;
    return boportalimport::import();
}

// On success cimportfilename holds the fetched file, which openimportfile reads and
// closeimportfile moves. On failure the connector's message, a link to its error file if that
// exists, and the reason go to the log.
bool boportallittlebirdimport::getimportdata()
{
    xwsconnectorlittlebird c;
    // The connector stores its download in the source directory, so a file that yields no import
    // stays there and is not mixed with the processed ones.
    c.cdestpath = cimportsourcepath;
    if (c.getfile()) {
        cimportfilename = c.crequestfilename;
        return true;
    }
    // Text from outside is HTML-escaped before it goes into the log, because the log lines are
    // themselves HTML.
    addlog(QStringLiteral("<p>LittleBird: ") + c.cnachricht.toHtmlEscaped() + QStringLiteral("</p>"));
    if (!c.cerrorfilename.isEmpty() && QFileInfo::exists(c.cerrorfilename))
        addlog(QStringLiteral("<p><a class=\"gray\" target=\"_blank\" href=\"") +
               QUrl::fromLocalFile(c.cerrorfilename).toString().toHtmlEscaped() +
               QStringLiteral("\">Fehlerprotokoll anzeigen</a></p>"));
    // A list that could not be fetched is no empty list: the protocol names the reason.
    if (c.creason.isEmpty())
        addlog(QStringLiteral("<p>Es stehen keine Daten zum Import bereit!</p>"));
    else
        addlog(QStringLiteral("<p class=\"red\"><b>Die Vertragsdaten konnten nicht von LittleBird abgerufen "
                              "werden:</b> ") +
               c.creason.toHtmlEscaped() + QStringLiteral("</p>"));
    return false;
}

// Splits the file into m_records, one string for each DATAKIND block. False means the file could
// not be opened or has the wrong head; a proper head without any record still gives true and
// leaves the list empty.
bool boportallittlebirdimport::openimportfile()
{
    m_records.clear();
    QFile f(cimportfilename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break. Matched
    // as two, it would put an empty line after each line, and the head check on the second line
    // would fail.
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The second line must begin with the DATATRANSFER tag, without indentation, as this
    // comparison is not trimmed. The size check comes first because at(1) needs two lines.
    if (lines.size() < 2 || !lines.at(1).startsWith(QStringLiteral("<DATATRANSFER date=")))
        return false;
    QStringList current;
    bool inside = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (!inside) {
            // The tags count only when they stand alone on their line, apart from surrounding
            // blanks. Lines between two records are skipped.
            if (t == u"<DATAKIND>") {
                inside = true;
                current = {line};
            }
            continue;
        }
        current << line;
        if (t == u"</DATAKIND>") {
            // The lines are joined with a single carriage return whatever the file used, so the
            // same record gives the same text, and the same hashtext, for any style of line end.
            m_records << current.join(u'\r');
            inside = false;
        }
    }
    // A record without its end line is dropped.
    return true;
}

bool boportallittlebirdimport::readimportdata()
{
    addlog(QStringLiteral("<p>Datei '") + QFileInfo(cimportfilename).fileName().toHtmlEscaped() +
           QStringLiteral("' verarbeitet.</p>"));
    const bool ok = boportalimport::readimportdata();
    if (!ok)
        addlog(QStringLiteral("<p>Aus der Datei konnten keine Informationen eingelesen werden!</p>"));
    return ok;
}

// Moves the processed file to the import directory. With nothing imported it stays where it is.
void boportallittlebirdimport::closeimportfile()
{
    if (nimportcount <= 0 || cimportdestpath.isEmpty())
        return;
    const QString dest = QDir(cimportdestpath).filePath(QFileInfo(cimportfilename).fileName());
    // This must come before the removal below: if source and target are the same file, removing
    // the target would delete the import file itself.
    if (QFileInfo(dest).absoluteFilePath() == QFileInfo(cimportfilename).absoluteFilePath())
        return;
    // QFile::rename does not overwrite an existing file, so an older one of the same name has to
    // go first.
    if (QFileInfo::exists(dest))
        QFile::remove(dest);
    QFile::rename(cimportfilename, dest);
}

// Takes the next record off the list, so each one is delivered once; false ends the pass. The copy
// in m_record is what the later readers work on, since they are not given the raw text.
bool boportallittlebirdimport::nextimportset(QString &raw)
{
    if (m_records.isEmpty())
        return false;
    raw = m_records.takeFirst();
    m_record = raw;
    // The count is one ahead of nimportcount because the current record is not yet included there.
    prompter().statusText(QString::number(nimportcount + 1) + QStringLiteral(" Kinder eingelesen"));
    return true;
}

// Leaves the first GUELTIGAB element out of the text, so two deliveries of a record that differ
// only in that date compare as equal. Without such an element the raw text is used as it is.
QString boportallittlebirdimport::hashtext(const QString &raw) const
{
    const QString first = occurrence(raw, QStringLiteral("GUELTIGAB"), 1);
    if (first.isEmpty())
        return raw;
    QString t = raw;
    t.remove(first);
    return t;
}

// Walks from one closing tag to the next opening tag, so an element nested in another of the same
// name is not counted by itself. The opening tag must match exactly, without attributes. Callers
// loop with n = 1, 2, 3 until the result is empty.
QString boportallittlebirdimport::occurrence(const QString &xml, const QString &name, int n)
{
    // The closing '>' belongs to the search text, so a search for KONTAKT does not stop at
    // KONTAKTE.
    const QString open = u'<' + name + u'>', close = QStringLiteral("</") + name + u'>';
    qsizetype from = 0;
    for (int i = 1;; ++i) {
        const qsizetype a = xml.indexOf(open, from);
        if (a < 0)
            return QString();
        const qsizetype b = xml.indexOf(close, a + open.size());
        if (b < 0)
            return QString();
        if (i == n)
            return xml.mid(a, b + close.size() - a);
        from = b + close.size();
    }
}

// Finds the name at any depth of the fragment, so callers first narrow the text with occurrence;
// otherwise the NAME of a guardian could be taken for that of the child. A missing and an empty
// element both give an empty string.
QString boportallittlebirdimport::value(const QString &xml, const QString &name)
{
    const QString open = u'<' + name + u'>', close = QStringLiteral("</") + name + u'>';
    const qsizetype a = xml.indexOf(open);
    if (a < 0)
        return QString();
    const qsizetype b = xml.indexOf(close, a + open.size());
    if (b < 0)
        return QString();
    QString v = xml.mid(a + open.size(), b - a - open.size()).trimmed();
    // The ampersand is replaced last. Done first, "&amp;lt;" would become "&lt;" and then "<",
    // although the text meant is "&lt;".
    static const QList<QPair<QString, QString>> entities{
        {QStringLiteral("&lt;"), QStringLiteral("<")},    {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&apos;"), QStringLiteral("'")},
        {QStringLiteral("&#228;"), QStringLiteral("ä")},  {QStringLiteral("&#196;"), QStringLiteral("Ä")},
        {QStringLiteral("&#246;"), QStringLiteral("ö")},  {QStringLiteral("&#214;"), QStringLiteral("Ö")},
        {QStringLiteral("&#252;"), QStringLiteral("ü")},  {QStringLiteral("&#220;"), QStringLiteral("Ü")},
        {QStringLiteral("&#223;"), QStringLiteral("ß")},  {QStringLiteral("&#8364;"), QStringLiteral("€")},
        {QStringLiteral("&amp;"), QStringLiteral("&")}};
    for (const auto &e : entities)
        v.replace(e.first, e.second);
    return v;
}

// Reads "2024-08-01", with or without a time after a "T", and also "1.8.2024" or "01.08.2024".
// Everything else, and an impossible day such as 2024-02-30, gives an invalid date, which callers
// check with isValid or store as empty.
QDate boportallittlebirdimport::dateof(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(T.*)?$"));
    const QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate::fromString(t, QStringLiteral("d.M.yyyy"));
}

// Compares without regard to case; any other text, the empty one included, is false.
bool boportallittlebirdimport::flagof(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == u"1" || t == u"true" || t == u"t" || t == u".t.";
}

QString boportallittlebirdimport::zeiten(const QString &text)
{
    const QString t = text.trimmed();
    // A lone bar is a time range with neither start nor end and is stored as empty.
    if (t == u"|")
        return QString();
    // "08:00|16:00" has 11 characters with the bar at index 5, so it is repeated five times with
    // '#' between the days. Text of another shape passes unchanged.
    if (t.size() == 11 && t.at(5) == u'|')
        return QStringList(5, t).join(u'#');
    return t;
}

// Fills dskindext and the external ids from the KIND element of m_record. The ids are needed by
// searchkind, the place of residence by readbuchungen.
void boportallittlebirdimport::getkinddaten()
{
    const QString k = occurrence(m_record, QStringLiteral("KIND"), 1);
    auto text = [&](const char *n) { return value(k, QString::fromLatin1(n)); };
    auto set = [&](const char *f, const Value &v) { dskindext.set(QString::fromLatin1(f), v); };
    // These field names are the element names in lower case, so one list serves both sides; the
    // fields set singly below need a conversion or another source.
    for (const char *f : {"name", "vorname", "strasse", "plz", "wohnort", "ortsteil", "telefon", "gebort",
                          "sprache", "wlnotiz", "geschw1vn", "geschw2vn", "geschw3vn"})
        set(f, Value(text(QString::fromLatin1(f).toUpper().toLatin1().constData())));
    for (const char *f : {"gebdatum", "aufndat", "austrdat", "geschw1gd", "geschw2gd", "geschw3gd"})
        set(f, Value(dateof(text(QString::fromLatin1(f).toUpper().toLatin1().constData()))));
    set("lkz", Value(getland(text("LKZ"))));
    set("geschlecht", Value(text("GESCHLECHT").left(1).toLower()));
    set("konfess", Value(getkonfession(text("KONFESS"))));
    set("staatsang", Value(nationality(text("STAATSANG"))));
    set("doppstaat", Value(nationality(text("DOPPSTAAT"))));
    // Without a valid registration date the date in ANLEGEDAT takes its place.
    QDate anm = dateof(text("ANMDAT"));
    if (!anm.isValid())
        anm = dateof(text("ANLEGEDAT"));
    set("anmdat", Value(anm));
    set("anzgeschw", Value(text("ANZGESCHW").toInt()));
    cgruppe = text("GRUPPE");
    cextkindid = text("LBID");
    cextvertragid = text("VERTRAGID");
    cportalid = text("EXTERNEID");
    // A record without Little Bird ids has no external id: "-" would tie every such
    // record to the one child that got it first.
    cextid = cextkindid.isEmpty() && cextvertragid.isEmpty() ? QString() : cextkindid + u'-' + cextvertragid;
}

// Fills one address from a guardian's XML. Phone numbers and e-mail are first taken from the plain
// elements and then replaced by matching entries of the KONTAKTE list.
void boportallittlebirdimport::readadressdaten(Record &adr, const QString &xml)
{
    auto text = [&](const char *n) { return value(xml, QString::fromLatin1(n)); };
    for (const char *f : {"anrede", "titel", "name", "vorname", "strasse", "plz", "wohnort", "ortsteil",
                          "telefon", "email", "gebort"})
        adr.set(QString::fromLatin1(f), Value(text(QString::fromLatin1(f).toUpper().toLatin1().constData())));
    adr.set(QStringLiteral("lkz"), Value(getland(text("LKZ"))));
    QString tel = text("TELEFONARBEIT") + u'|' + text("MOBILTELEFON");
    QString work = text("TELEFONARBEIT"), mobile = text("MOBILTELEFON");
    const QString contacts = occurrence(xml, QStringLiteral("KONTAKTE"), 1);
    // Later entries of the same kind win over earlier ones, and kinds other than these four are
    // passed over. Without a KONTAKTE element the loop ends at its first step.
    for (int n = 1;; ++n) {
        const QString c = occurrence(contacts, QStringLiteral("KONTAKT"), n);
        if (c.isEmpty())
            break;
        const QString art = value(c, QStringLiteral("ART")).toLower(),
                      wert = value(c, QStringLiteral("WERT"));
        if (art == u"mobil")
            mobile = wert;
        else if (art == u"arbeit")
            work = wert;
        else if (art == u"festnetz")
            adr.set(QStringLiteral("telefon"), Value(wert));
        else if (art == u"email")
            adr.set(QStringLiteral("email"), Value(wert));
    }
    // The work number stands before the bar and the mobile number after it, so the bar stays when
    // one is missing: "|0170" is a mobile number alone. Only when both are missing is the field
    // left empty.
    tel = work + u'|' + mobile;
    adr.set(QStringLiteral("telnum"), Value(tel == u"|" ? QString() : tel));
    const QDate born = dateof(text("GEBDATUM"));
    // 1 January 1900 is treated as no birth date.
    adr.set(QStringLiteral("gebdatum"), Value(born == QDate(1900, 1, 1) ? QDate() : born));
    adr.set(QStringLiteral("famstand"), Value(getfamilienstand(text("FAMSTAND"))));
    adr.set(QStringLiteral("konfess"), Value(getkonfession(text("KONFESS"))));
    adr.set(QStringLiteral("staatsang"), Value(nationality(text("STAATSANG"))));
    adr.set(QStringLiteral("herkunft"), Value(nationality(text("HERKUNFT"))));
    adr.set(QStringLiteral("beruf"), Value(text("BESCHAEFTIGUNG")));
    adr.set(QStringLiteral("erzber"), Value(true));
}

// Reads the guardians in file order into m_guardians. That order matters later, as
// readbezugspersonen and isalleinerz address them by position.
void boportallittlebirdimport::getbezugspersonendaten()
{
    // The first two stand in the matching dialog; a new child gets every guardian.
    m_guardians.clear();
    const QString bp = occurrence(m_record, QStringLiteral("BEZUGSPERSONEN"), 1);
    for (int n = 1;; ++n) {
        const QString xml = occurrence(bp, QStringLiteral("ERZIEHUNGSBERECHTIGTER"), n);
        if (xml.isEmpty())
            break;
        Record adr = oAdr.createdsobject();
        readadressdaten(adr, xml);
        const bool alone = value(xml, QStringLiteral("ALLEINERZ")) == u"1";
        m_guardians.append({adr, alone});
        // The single-parent flag of the child is that of the first guardian; the flags of the
        // others are kept only in the list.
        if (n == 1) {
            dsadr1ext = adr;
            lalleinerz = alone;
        } else if (n == 2) {
            dsadr2ext = adr;
        }
    }
}

// Passes each guardian with a surname to readbezugsperson and stops as soon as m_failed is set. It
// relies on getbezugspersonendaten having filled the list for the same record.
void boportallittlebirdimport::readbezugspersonen(PortalSetUnit &unit)
{
    for (qsizetype i = 0; i < m_guardians.size() && !m_failed; ++i) {
        const Record &adr = m_guardians.at(i).first;
        if (adr.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        // The number passed is the position in the list counted from 1, and skipped entries count
        // too. If the second of three has no surname, the third still goes out as 3, which keeps
        // it in step with isalleinerz.
        if (!readbezugsperson(unit, adr, int(i) + 1))
            failset(QStringLiteral("die Bezugsperson ") +
                    cwc(adr.value(QStringLiteral("vorname")).toString().trimmed(),
                        adr.value(QStringLiteral("name")).toString().trimmed()) +
                    QStringLiteral(" konnte nicht angelegt werden"));
    }
}

// The index counts from 1; outside the list the answer is false.
bool boportallittlebirdimport::isalleinerz(int index) const
{
    return index >= 1 && index <= m_guardians.size() && m_guardians.at(index - 1).second;
}

// Three outcomes are kept apart: found, not found, and not readable. In the last case
// m_searchunread is set and the search stops, so a failed read does not lead on to the match by
// name as if no link existed.
bool boportallittlebirdimport::searchkind()
{
    if (findkind(true))
        return true;
    if (m_searchunread)
        return false;
    // A child linked under its Little Bird id before its contract id was known.
    if (!cextkindid.isEmpty()) {
        std::optional<qint64> nr;
        {
            // Told with the child in the protocol, as the search by name.
            ReadFailuresToldByCaller told;
            nr = portal->getkindbyid(cportalid, cextkindid);
        }
        if (!nr) {
            m_searchunread = true;
            nkindnr = 0;
            return false;
        }
        // A link that exists decides the matter. If the linked child cannot be read, the result is
        // false with nkindnr back at 0, and no match by name is tried.
        if (*nr > 0) {
            nkindnr = *nr;
            lkindidentified = true;
            if (oKind.read(Value(nkindnr)))
                return true;
            nkindnr = 0;
            return false;
        }
    }
    return findkind(false);
}

// Writes one booking for each BELEGUNGSBUCHUNG with a valid start date; entries without one are
// skipped. The child must already have its number in nkindnr.
void boportallittlebirdimport::readbuchungen(PortalSetUnit &)
{
    const QString all = occurrence(m_record, QStringLiteral("BUCHUNGEN"), 1);
    std::optional<qint64> read;
    {
        // Told with the child in the protocol: no booking is written without it.
        ReadFailuresToldByCaller told;
        // The municipality is looked up once, as it depends on the child's residence and not on
        // the booking. An unreadable table fails the child, while a result of 0 or less only
        // leaves gemnr unset.
        read = getgemeinde(dskindext.value(QStringLiteral("wohnort")).toString().trimmed());
    }
    if (!read) {
        failset(QStringLiteral("die Gemeinden konnten nicht gelesen werden"));
        return;
    }
    const qint64 gemnr = *read;
    for (int n = 1;; ++n) {
        const QString b = occurrence(all, QStringLiteral("BELEGUNGSBUCHUNG"), n);
        if (b.isEmpty())
            break;
        auto text = [&](const char *e) { return value(b, QString::fromLatin1(e)); };
        const QDate von = dateof(text("BELVON"));
        if (!von.isValid())
            continue;
        // A booking that cannot be written fails the whole child.
        const QString failed = QStringLiteral("die Buchung ab ") +
                               von.toString(QStringLiteral("dd.MM.yyyy")) +
                               QStringLiteral(" konnte nicht angelegt werden");
        if (!oBu.new_(Value(nkindnr))) {
            failset(failed);
            return;
        }
        const QString zeit = text("BETRZEIT");
        const int whole = zeit.section(u'.', 0, 0).toInt();
        // Any fraction rounds up to the next full hour: "7.5" gives whole = 7 and h = 8, "7.0"
        // gives h = 7.
        const int h = whole + (zeit.section(u'.', 1, 1).toInt() != 0 ? 1 : 0);
        oBu.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        oBu.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
        oBu.ds.set(QStringLiteral("belvon"), Value(von));
        oBu.ds.set(QStringLiteral("belbis"), Value(dateof(text("BELBIS"))));
        oBu.ds.set(QStringLiteral("zeiten"), Value(zeiten(text("ZEITEN"))));
        oBu.ds.set(QStringLiteral("krippenk"), Value(flagof(text("KRIPPENKIND"))));
        oBu.ds.set(QStringLiteral("schulkind"), Value(flagof(text("SCHULKIND"))));
        oBu.ds.set(QStringLiteral("migration"), Value(flagof(text("MIGRATION"))));
        oBu.ds.set(QStringLiteral("behindert"), Value(flagof(text("INTEGRATIV"))));
        oBu.ds.set(QStringLiteral("mittagvpfl"), Value(flagof(text("ERHAELTMITTAG"))));
        oBu.ds.set(QStringLiteral("buzeitkat"), Value(qint64(h - 1)));
        // From h = 3 on the category is one less than the hours, padded to two digits: h = 8 gives
        // "07", while h = 2 stays "02". The unrounded hours are kept in betrstd.
        oBu.ds.set(QStringLiteral("zeitkat"),
                   Value(QStringLiteral("%1").arg(h > 2 ? h - 1 : h, 2, 10, QChar(u'0'))));
        oBu.ds.set(QStringLiteral("zkmanu"), Value(true));
        oBu.ds.set(QStringLiteral("betrstd"), Value(zeit.toDouble()));
        // Empty parts are left out, so no stray comma appears when only one of the two is present.
        QStringList bez;
        for (const QString &s : {text("BETRART"), text("GRUPPENNAME")})
            if (!s.isEmpty())
                bez << s;
        oBu.ds.set(QStringLiteral("bez"), Value(bez.join(QStringLiteral(", "))));
        oBu.ds.set(QStringLiteral("bemerk"), Value(text("BETRZEITNAME")));
        if (gemnr > 0)
            oBu.ds.set(QStringLiteral("gemnr"), Value(gemnr));
        if (!oBu.write()) {
            failset(failed);
            return;
        }
        addlog(QStringLiteral("<br>- Buchung ab ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
               QStringLiteral(" wurde angelegt."));
    }
}

} // namespace kita
