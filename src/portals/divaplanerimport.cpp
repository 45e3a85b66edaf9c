/*
 * Fetches the CSV files DivaPlaner delivers and turns their rows into linked or new children with
 * guardians and bookings. run gets the files by web service or SFTP, readtext splits one into
 * records, and readinframe then works through them by way of the overrides. nextimportset puts the
 * current row into m_row, from which col and dateCol read, so the row methods need it to have
 * returned true first. searchkind leaves the link's earlier status in m_previous for preparelink
 * and statuschange. Steps that return nothing report a failed write through m_failed.
 */
#include "portals/divaplanerimport.h"

#include "portals/divaplaner.h"
#include "portals/divaplanerws.h"
#include "portals/kivanimport.h"
#include "portals/portalcodes.h"
#include "portals/portalsftp.h"
#include "util/appcontext.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace kita {

namespace {

// The records of a CSV text: fields split at the separator outside double quotes, a
// doubled quote inside quotes stands for one; a line break inside quotes stays in its
// field. raw receives each record's text.
QList<QStringList> parseCsv(const QString &text, QChar sep, QStringList *raw)
{
    // cur holds the field with its quoting undone, rec the record as it stood in the file. Both
    // lists grow together, so a record and its text share one index. From a;"x;""y""" come the
    // fields a and x;"y", while rec keeps all quotes.
    QList<QStringList> out;
    QStringList fields;
    QString cur, rec;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            rec += c;
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cur += u'"';
                    rec += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
            continue;
        }
        // Only a carriage return outside quotes is dropped. Files with CRLF and with LF therefore
        // give the same fields and the same raw text, on which the hash in readimportset depends.
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            fields << cur;
            // A line without characters has one empty field and leaves any false, so it makes no
            // record. A line holding just the separator has two empty fields and is kept.
            if (any || !cur.isEmpty() || fields.size() > 1) {
                out << fields;
                *raw << rec;
            }
            fields.clear();
            cur.clear();
            rec.clear();
            any = false;
            continue;
        }
        rec += c;
        any = true;
        if (c == u'"')
            quoted = true;
        else if (c == sep) {
            fields << cur;
            cur.clear();
        } else
            cur += c;
    }
    // Text after the last line break is still a record, so a final row without a newline is not
    // lost. After a closing newline both tests are false and no empty record is added.
    if (any || !cur.isEmpty()) {
        fields << cur;
        out << fields;
        *raw << rec;
    }
    return out;
}

QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in this order and the first valid one wins. Only ten characters are
    // looked at, which cuts off a time behind a full-length date: "2025-03-01 08:00" gives
    // 2025-03-01. Text that fits none gives an invalid date, taken by the callers as no date.
    for (const char *f : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy"}) {
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

} // namespace

boportalkitaplanerimport::boportalkitaplanerimport(boPortalDivaPlaner &portal)
    : boportalimport(&portal), m_portal(portal)
{
    cverfahren = QStringLiteral("DivaPlaner");
}

QString boportalkitaplanerimport::portalName() const
{
    return QStringLiteral("DivaPlaner");
}

// Maps the number in BEW_STATUS to the code the other methods compare with. An empty or
// non-numeric cell comes in as 0 through toInt and, like all numbers outside 1 to 6, gives an
// empty code, with which statuschange does nothing.
QString boportalkitaplanerimport::getimportstatus(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("WAL");
    case 2:
        return QStringLiteral("VRM");
    case 3:
        return QStringLiteral("ZUS");
    case 4:
        return QStringLiteral("VER");
    case 5:
        return QStringLiteral("ABS");
    case 6:
        return QStringLiteral("ZDE");
    default:
        return QString();
    }
}

// Codes without a counterpart, such as WAL or ABS, give an empty substatus, and getkinddaten and
// addcopykind store that empty text as it is.
QString boportalkitaplanerimport::getsubstatus(const QString &code)
{
    if (code == u"VER")
        return QStringLiteral("V");
    if (code == u"ZUS")
        return QStringLiteral("Z");
    if (code == u"ZDE")
        return QStringLiteral("B");
    return QString();
}

QString boportalkitaplanerimport::col(const char *name) const
{
    // A column absent from the header and a row shorter than the header both read as an empty
    // string, so callers need no bounds check but cannot tell a missing column from an empty cell.
    // The name is decoded as UTF-8 because some names hold an umlaut, such as the TÄGLICH columns
    // in readbuchungen.
    const int i = m_columns.value(QString::fromUtf8(name), -1);
    return i >= 0 && i < m_row.size() ? m_row.at(i).trimmed() : QString();
}

QDate boportalkitaplanerimport::dateCol(const char *name) const
{
    return parseDate(col(name));
}

bool boportalkitaplanerimport::anonymous() const
{
    if (col("ANONYMISIERUNG") == u"Kind- und Elterndaten anonym erfasst")
        return true;
    // The second sign of an anonymous row is the name itself: the first name is exactly "K" and
    // the last name starts with a digit, as in K and 1047. The empty test has to stand before
    // at(0), which needs at least one character.
    const QString name = col("KIND_NACHNAME");
    return col("KIND_VORNAME") == u"K" && !name.isEmpty() && name.at(0).isDigit();
}

bool boportalkitaplanerimport::getimportdata()
{
    // State of an earlier run must not leak into this one: run reads files, moves what is in
    // m_archive, and uses m_fetchFailed to leave out its "no data" line when the reason is already
    // in the protocol.
    files.clear();
    m_archive.clear();
    m_fetchFailed = false;
    cimportsourcepath = m_portal.getpath();
    cimportdestpath = m_portal.getpath(QStringLiteral("import"));
    if (cimportsourcepath.isEmpty() || cimportdestpath.isEmpty())
        return false;
    if (m_portal.cconnector == u"WS") {
        xwsconnectorkitaplaner ws;
        // Has to be set before getfile, which puts the fetched file into this folder. Only the
        // bare name goes into files, since run puts cimportsourcepath in front again. m_archive
        // stays empty on this path, so run moves nothing on a server.
        ws.cdestpath = cimportsourcepath;
        if (ws.getfile()) {
            files << QFileInfo(ws.crequestfilename).fileName();
            addlog(QStringLiteral("<p>DivaPlaner: ") + ws.cnachricht.toHtmlEscaped() +
                   QStringLiteral("</p>"));
        } else if (!ws.creason.isEmpty()) {
            // A fetch that failed is no empty list: the protocol names the reason.
            m_fetchFailed = true;
            addlog(QStringLiteral("<p class=\"red\"><b>Die Daten konnten nicht vom DivaPlaner abgerufen "
                                  "werden:</b> ") +
                   ws.creason.toHtmlEscaped() + QStringLiteral("</p>"));
        } else if (!ws.cnachricht.isEmpty()) {
            addlog(QStringLiteral("<p>") + ws.cnachricht.toHtmlEscaped() + QStringLiteral("</p>"));
        }
        if (!ws.cerrorfilename.isEmpty() && QFileInfo::exists(ws.cerrorfilename))
            addlog(QStringLiteral("<p><a class=\"gray\" target=\"_blank\" href=\"file:///") +
                   QString(ws.cerrorfilename).replace(u'\\', u'/').toHtmlEscaped() +
                   QStringLiteral("\">Fehlerprotokoll anzeigen</a></p>"));
        return !files.isEmpty();
    }
    xSFTPConnector sftp;
    const QString section = m_portal.settingsSection();
    sftp.initparams(section, section != u"Portal");
    if (!sftp.validateparams()) {
        addlog(QStringLiteral("<p>Parameter zur Übertragung zum DivaPlaner fehlen.</p>"));
        return false;
    }
    const QString pattern = u'[' + digitsOnly(clientEinrnummer()) + QStringLiteral("]-Kitaplaner-Export.csv");
    m_portal.debuglog(QStringLiteral("<p>getdir ") + sftp.cserverpath.toHtmlEscaped() +
                      QStringLiteral("</p>"));
    if (!sftp.getdir(pattern)) {
        m_fetchFailed = true;
        addlog(
            QStringLiteral("<p class=\"red\"><b>Das Verzeichnis des DivaPlaner-Servers konnte nicht gelesen "
                           "werden:</b> ") +
            (sftp.cerror.trimmed().isEmpty() ? QStringLiteral("ohne Angabe eines Grundes")
                                             : sftp.cerror.trimmed())
                .toHtmlEscaped() +
            QStringLiteral("</p>"));
        return false;
    }
    for (const auto &entry : sftp.afiles) {
        const QString &name = entry.first;
        // The listing is filtered again here: a name must contain the pattern literally, brackets
        // included, and be a plain file name, because run appends it to the local folders when it
        // opens and moves the file.
        if (!name.contains(pattern, Qt::CaseInsensitive) || !xsftptransfer::isPlainFileName(name))
            continue;
        m_portal.debuglog(QStringLiteral("<p>getfile ") + name.toHtmlEscaped() + QStringLiteral("</p>"));
        // A file whose download fails enters neither list. It is not read and its server copy is
        // not moved, so a later run finds it again.
        if (sftp.getfile(name, cimportsourcepath)) {
            files << name;
            m_archive << name;
        }
    }
    return !files.isEmpty();
}

bool boportalkitaplanerimport::run()
{
    if (!getimportdata()) {
        if (!m_fetchFailed)
            addlog(QStringLiteral("<p>Es stehen keine Daten zum Import bereit!</p>"));
        return false;
    }
    // One file that cannot be read does not stop the others. done becomes true with the first file
    // read, even if that held a header and no children.
    bool done = false;
    QStringList read;
    for (const QString &name : files) {
        QFile f(cimportsourcepath + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        cimportfilename = name;
        if (!readtext(text)) {
            addlog(QStringLiteral(
                "<p class=\"red\">Die vom DivaPlaner erhaltenen Daten konnten nicht eingelesen "
                "werden!</p>"));
            // A file that could not be read is not moved: it stays in the exchange folder and,
            // being absent from read, its server copy does not go into "archiv" either.
            continue;
        }
        if (m_portal.cconnector != u"WS")
            addlog(QStringLiteral("Datei ") + name.toHtmlEscaped() + QStringLiteral(" verarbeitet.<br />"));
        const QString dest = cimportdestpath + name;
        // QFile::rename does not overwrite, so a file of the same name from an earlier import has
        // to go first; otherwise the new one would stay in the source folder.
        QFile::remove(dest);
        QFile::rename(cimportsourcepath + name, dest);
        read << name;
        done = true;
    }
    // The server's copy goes into "archiv" only once it was read here.
    if (m_portal.cconnector != u"WS" && !read.isEmpty()) {
        // The connector used for fetching was local to getimportdata, so this one needs its
        // parameters set again, from the same settings section.
        xSFTPConnector sftp;
        const QString section = m_portal.settingsSection();
        sftp.initparams(section, section != u"Portal");
        for (const QString &name : m_archive)
            if (read.contains(name))
                sftp.movefile(QString(), QStringLiteral("archiv"), name);
    }
    return done;
}

bool boportalkitaplanerimport::readtext(const QString &text)
{
    // -1 stands for "no header row found" and becomes 0 once the columns are known; nextimportset
    // counts up from there. run calls this once per file on the same object, so columns, records
    // and position of the previous file are dropped first.
    nreadcount = -1;
    nskippedcount = 0;
    m_columns.clear();
    m_records.clear();
    m_raw.clear();
    m_next = 0;
    // The header row is the first that names KIND_VORNAME; its separator is the one of
    // the file.
    const QStringList lines = text.split(u'\n');
    qsizetype offset = 0;
    QChar sep = u';';
    bool header = false;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("KIND_VORNAME"))) {
            // The header row alone decides. Equal counts go to the semicolon, so a comma is used
            // only when the header holds more commas than semicolons.
            sep = line.count(u';') >= line.count(u',') ? u';' : u',';
            header = true;
            break;
        }
        // Counts the characters in front of the header row, with one added for each newline that
        // split removed: a single leading line of 11 characters gives 12. Parsing starts at that
        // offset, so lines above the header never become records.
        offset += line.size() + 1;
    }
    if (!header)
        return false;
    QStringList raw;
    QList<QStringList> recs = parseCsv(text.mid(offset), sep, &raw);
    if (recs.isEmpty())
        return false;
    const QStringList head = recs.takeFirst();
    // The header leaves both lists, or m_raw would be one row behind m_records and each child
    // would be hashed with its neighbour's text.
    raw.removeFirst();
    // insert replaces an existing key, so a column name that occurs twice points to its last
    // position.
    for (int i = 0; i < head.size(); ++i)
        m_columns.insert(head.at(i).trimmed(), i);
    m_records = recs;
    m_raw = raw;
    nreadcount = 0;
    // A header without rows counts as read: true lets run move the file away, whereas false would
    // report it as unreadable.
    if (m_records.isEmpty()) {
        addlog(QStringLiteral("<p>Vom DivaPlaner wurden keine Kinderdaten zum Import geliefert!</p>"));
        return true;
    }
    readinframe();
    return true;
}

bool boportalkitaplanerimport::nextimportset(QString &raw)
{
    const QDate today = appContext().today();
    while (m_next < m_records.size()) {
        // m_row stays in place after the return, and the col calls of the following steps read
        // this row. m_next moves on before the tests, so a row passed over is not met again.
        // nreadcount includes the rows passed over.
        m_row = m_records.at(m_next);
        raw = m_raw.value(m_next);
        ++m_next;
        ++nreadcount;
        // Anonymised rows and ended contracts leave no trace.
        const QDate end = dateCol("VER_KUENDIGUNG_ZUM");
        // The last day still belongs to the contract: if today is 31.07.2025, an end on 31.07.2025
        // is taken and one on 30.07.2025 is passed over. Without an end date the contract counts
        // as running.
        if (anonymous() || (end.isValid() && end < today))
            continue;
        const QString code = getimportstatus(col("BEW_STATUS").toInt());
        if (code == u"ABS" || code == u"KUE") {
            // A cancellation is taken only for a child linked to it.
            const QString id = col("KIND_ID_EXTERN");
            std::optional<qint64> linked;
            {
                // Unread, the set is taken: its search fails again and tells it in the protocol.
                ReadFailuresToldByCaller told;
                linked = portal->getkindbyid(id, id);
            }
            // linked has three outcomes. No value is a failed lookup and lets the row through, 0
            // or less means no linked child and skips the cancellation, and a positive number is
            // the child the cancellation applies to.
            if (linked && *linked <= 0) {
                ++nskippedcount;
                ++nreadsets;
                if (lextendedlog)
                    addlog(QStringLiteral("<p class=\"red\">In VelnarDIVA nicht vorhandenes Kind ") +
                           cwc(col("KIND_VORNAME"), col("KIND_NACHNAME")).toHtmlEscaped() +
                           QStringLiteral(" mit Status ") +
                           boPortalDivaPlaner::getstatusbez(code).toHtmlEscaped() +
                           QStringLiteral(" wurde nicht importiert.</p>"));
                continue;
            }
        }
        return true;
    }
    return false;
}

bool boportalkitaplanerimport::readimportset(const QString &raw)
{
    // A linked child whose row did not change since the last import: nothing to write.
    const QString id = col("KIND_ID_EXTERN");
    std::optional<qint64> linked;
    std::optional<QString> lasthash;
    {
        // Unread, the set is not taken for unchanged: its search or its set fails again and
        // tells it.
        ReadFailuresToldByCaller told;
        linked = portal->getkindbyid(id, id);
        if (linked && *linked > 0)
            lasthash = portal->getlastimporthash(*linked);
    }
    // The hash covers the text of the whole record, so a change in one column is enough to send
    // the row through the full import. An unset lasthash equals no hash, so a hash that could not
    // be read leads there too.
    if (linked && *linked > 0 && lasthash == gethash(raw)) {
        ++nunchangedcount;
        ++ntakensets;
        if (lextendedlog)
            addlog(QStringLiteral("<p class=\"gray\">Kind ") +
                   cwc(col("KIND_VORNAME"), col("KIND_NACHNAME")).toHtmlEscaped() +
                   QStringLiteral(
                       " ist in VelnarDIVA bereits verbunden. (keine Änderung seit letztem Import)</p>"));
        return true;
    }
    return boportalimport::readimportset(raw);
}

namespace {

// Four cases, of which the one without dates gives an empty text. searchkind calls this only when
// each of its two periods has at least one valid date, so its message always shows something
// between the brackets.
QString period(const QDate &a, const QDate &b)
{
    const QString f = QStringLiteral("dd.MM.yyyy");
    if (a.isValid() && b.isValid())
        return QStringLiteral("von ") + a.toString(f) + QStringLiteral(" bis ") + b.toString(f);
    if (a.isValid())
        return QStringLiteral("ab ") + a.toString(f);
    return b.isValid() ? QStringLiteral("bis ") + b.toString(f) : QString();
}

} // namespace

bool boportalkitaplanerimport::searchkind()
{
    m_previous.clear();
    const bool cancellation = cstatus == u"ABS" || cstatus == u"KUE";
    if (!findkind(cancellation))
        return false;
    // The link's pending code is the status VelnarDIVA last had for the child.
    const std::optional<QString> previous = searchlink(&boportalbase::getvorgangstatus, nkindnr);
    // No value means the lookup failed, which is different from an empty status; going on would
    // treat a known child as one without history.
    if (!previous)
        return false;
    m_previous = *previous;
    // IMP and NEW are not among the codes getimportstatus delivers. Cleared, they keep
    // statuschange from noting a change from IMP to ZUS, say, and preparelink writes IMP again.
    if (m_previous == u"IMP" || m_previous == u"NEW")
        m_previous.clear();
    const QDate aufn = oKind.ds.value(QStringLiteral("aufndat")).toDate();
    const QDate austr = oKind.ds.value(QStringLiteral("austrdat")).toDate();
    const QDate inAufn = dskindext.value(QStringLiteral("aufndat")).toDate();
    const QDate inAustr = dskindext.value(QStringLiteral("austrdat")).toDate();
    // An identified child is linked without asking, and so is one found by name whose start and
    // end both match. Two invalid dates compare equal, so two open-ended periods with the same
    // start match as well.
    if (lkindidentified || (aufn == inAufn && austr == inAustr)) {
        const std::optional<QString> portalid = searchlink(&boportalbase::getportalidofkind, nkindnr);
        if (!portalid)
            return false;
        // Reported only for a child that already has a portal id and only when the contract starts
        // after care ended: with care until 31.07.2025, a start on 01.08.2025 is reported and one
        // on 31.07.2025 is not. The child is linked all the same.
        if (!portalid->isEmpty() && austr.isValid() && inAufn.isValid() && inAufn > austr)
            addlog(QStringLiteral("<p>Bei Kind <b>") + kindText(dskindext) +
                   QStringLiteral("</b> ist der Vertragszeitraum im DivaPlaner (") + period(inAufn, inAustr) +
                   QStringLiteral(") außerhalb des Betreuungszeitraums in VelnarDIVA (") +
                   period(aufn, austr) + QStringLiteral(")</p>"));
        return true;
    }
    // Found by name with another period: the user decides.
    const QString answer = kivanPeriodDialog()
                               ? kivanPeriodDialog()(dskindext, oKind.ds, QStringLiteral("DivaPlaner"))
                               : QStringLiteral("connect");
    // If no dialog function is set, the answer is "connect" from the start, and the child found by
    // name is linked despite the different period.
    if (answer == u"connect")
        return true;
    // The child that was found is not used, so its status must not reach preparelink. The answer
    // travels on in nkindnr: -3 for "copy", -1 for "add", and -2 for everything else, an empty
    // answer included.
    m_previous.clear();
    nkindnr = answer == u"copy" ? -3 : (answer == u"add" ? -1 : -2);
    return false;
}

bool boportalkitaplanerimport::addcopykind(PortalSetUnit &unit)
{
    // oKind still holds the child that was found. The copy is made from its number and then has to
    // be read into oKind, or the changes below would be written to the existing child.
    const qint64 stored = oKind.ds.value(QStringLiteral("kindnr")).toInt();
    const qint64 copy = stored > 0 ? oKind.copykind(stored) : 0;
    if (copy <= 0 || !oKind.read(Value(copy)))
        return false;
    // Registration date, period and note come from the DivaPlaner row. Apart from these and the
    // two status fields below, the data stays as copied.
    for (const char *f : {"anmdat", "aufndat", "austrdat", "wlnotiz"})
        oKind.ds.set(QString::fromLatin1(f), dskindext.value(QString::fromLatin1(f)));
    oKind.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    oKind.ds.set(QStringLiteral("substatus"), Value(getsubstatus(cstatus)));
    if (!oKind.write())
        return false;
    ++nnewcount;
    // Has to change before the link, the message and the booking are written, since all three take
    // their child from nkindnr.
    nkindnr = copy;
    lkindidentified = true;
    const Record &k = oKind.ds;
    const qint64 ponr =
        portal->setportalsatz({.ctyp = QStringLiteral("I"),
                               .cvorg = cstatus,
                               .nkindnr = nkindnr,
                               .cextid = cextid,
                               .dgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                               .nkindid = k.value(QStringLiteral("kindid")).toInt(),
                               .cimpstat = cstatus,
                               .cimphash = cimporthash,
                               .ckindname = cwc(k.value(QStringLiteral("name")).toString().trimmed(),
                                                k.value(QStringLiteral("vorname")).toString().trimmed()),
                               .dportalgebdatum = k.value(QStringLiteral("gebdatum")).toDate(),
                               .dvertragab = k.value(QStringLiteral("aufndat")).toDate(),
                               .dvertragbis = k.value(QStringLiteral("austrdat")).toDate()});
    if (ponr <= 0)
        return false;
    portal->setportalmessage(ponr, QStringLiteral("I"), cstatus, nkindnr,
                             QStringLiteral("Kopie von Bestandskind mit Status ") + cstatusbez +
                                 QStringLiteral(" unter 'Offene Kinder' neu angelegt."));
    addlog(QStringLiteral("<p class=\"green\">Kopie von Kind <b>") + kindText(k) +
           QStringLiteral("</b> wurde mit Status ") + cstatusbez.toHtmlEscaped() +
           QStringLiteral(" importiert.</p>"));
    readbuchungen(unit);
    // readbuchungen returns nothing; a booking that could not be written shows only in m_failed.
    return !m_failed;
}

void boportalkitaplanerimport::preparelink(PortalSatz &s)
{
    // The pending code keeps the status known so far, while cimpstat takes the one just delivered.
    // Only statuschange moves the pending code on, once the change is noted in the child.
    s.cvorg = m_previous.isEmpty() ? QStringLiteral("IMP") : m_previous;
    s.cimpstat = cstatus;
}

bool boportalkitaplanerimport::statuschange(PortalSetUnit &)
{
    // A change of DivaPlaner's status is noted in the child and is a message to work off.
    if (m_previous.isEmpty() || cstatus.isEmpty() || m_previous == cstatus)
        return false;
    // ZDE lifts the substatus from Z to B only for a child with status "+". In all other cases the
    // change is noted but the substatus stays.
    const QString status = oKind.ds.value(QStringLiteral("status")).toString().trimmed();
    if (cstatus == u"ZDE" && status == u"+" &&
        oKind.ds.value(QStringLiteral("substatus")).toString().trimmed() == u"Z")
        oKind.ds.set(QStringLiteral("substatus"), Value(QStringLiteral("B")));
    const QString note = oKind.ds.value(QStringLiteral("wlnotiz")).toString();
    // The line is appended, so earlier notes survive; an empty note gets no leading line break.
    oKind.ds.set(QStringLiteral("wlnotiz"),
                 Value((note.isEmpty() ? QString() : note + u'\n') +
                       appContext().today().toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(" Status KP: ") + cstatusbez));
    if (!oKind.write()) {
        m_failed = true;
        return false;
    }
    ++nupdcount;
    // Puts the new status into the link's pending code. The next run reads it back as m_previous,
    // finds it equal to an unchanged cstatus and does not note the same change twice.
    const qint64 ponr =
        portal->setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = cstatus, .nkindnr = nkindnr});
    portal->setportalmessage(ponr, QStringLiteral("I"), cstatus, nkindnr,
                             QStringLiteral("Kind mit Status ") +
                                 boPortalDivaPlaner::getstatusbez(m_previous) +
                                 QStringLiteral(" in VelnarDIVA hat im DivaPlaner den Status ") + cstatusbez +
                                 QStringLiteral("."));
    return true;
}

void boportalkitaplanerimport::getkinddaten()
{
    cextid = col("KIND_ID_EXTERN");
    cportalid = cextid;
    cstatus = getimportstatus(col("BEW_STATUS").toInt());
    const QDate austritt = dateCol("VER_KUENDIGUNG_ZUM");
    cstatusbez = boPortalDivaPlaner::getstatusbez(cstatus, austritt);
    // Fills one field of dskindext. The child's street, postcode, town and telephone are taken
    // from the SB1_ columns, so they equal those of the first guardian.
    auto set = [this](const char *field, const Value &v) { dskindext.set(QString::fromLatin1(field), v); };
    set("name", Value(col("KIND_NACHNAME")));
    set("vorname", Value(col("KIND_VORNAME")));
    set("gebdatum", Value(dateCol("KIND_GEBDATUM")));
    set("geschlecht", Value(col("KIND_GESCHLECHT")));
    const QString konf = col("KIND_KONFESSION");
    if (!konf.isEmpty())
        set("konfess", Value(getkonfession(konf)));
    const QString staat = col("KIND_STAATSANGEHOERIGKEIT");
    if (!staat.isEmpty())
        set("staatsang", Value(nationality(staat)));
    set("strasse", Value((col("SB1_STRASSE") + u' ' + col("SB1_HAUSNUMMER")).trimmed()));
    set("plz", Value(col("SB1_POSTLEITZAHL")));
    set("wohnort", Value(col("SB1_ORT")));
    set("telefon", Value(col("SB1_TELEFON1")));
    // Falls back step by step: registration date, then first presentation, then the date of the
    // export. If none can be read, the field is set to an invalid date.
    QDate anm = dateCol("BEW_ANMELDEDATUM");
    if (!anm.isValid())
        anm = dateCol("BEW_ERSTVORSTELLUNG");
    if (!anm.isValid())
        anm = dateCol("EXPORTDATUM");
    set("anmdat", Value(anm));
    set("aufndat", Value(dateCol("VER_VERTRAG_AB")));
    set("austrdat", Value(austritt));
    set("substatus", Value(getsubstatus(cstatus)));
    set("wlnotiz", Value(appContext().today().toString(QStringLiteral("dd.MM.yyyy")) +
                         QStringLiteral(" Status KP: ") + cstatusbez));
}

void boportalkitaplanerimport::getbezugspersonendaten()
{
    const QByteArray prefixes[] = {"SB1_", "SB2_"};
    Record *adrs[] = {&dsadr1ext, &dsadr2ext};
    for (int g = 0; g < 2; ++g) {
        // Puts the guardian's prefix in front, so c("ORT") reads SB1_ORT in the first pass and
        // SB2_ORT in the second, and both records are filled by the same lines.
        auto c = [&](const char *suffix) { return col((prefixes[g] + suffix).constData()); };
        Record &a = *adrs[g];
        a.set(QStringLiteral("anrede"), Value(c("ANREDE")));
        a.set(QStringLiteral("titel"), Value(c("TITEL")));
        a.set(QStringLiteral("name"), Value(c("NACHNAME")));
        a.set(QStringLiteral("vorname"), Value(c("VORNAME")));
        a.set(QStringLiteral("gebdatum"), Value(parseDate(c("GEBDATUM"))));
        a.set(QStringLiteral("strasse"), Value((c("STRASSE") + u' ' + c("HAUSNUMMER")).trimmed()));
        a.set(QStringLiteral("plz"), Value(c("POSTLEITZAHL")));
        a.set(QStringLiteral("wohnort"), Value(c("ORT")));
        a.set(QStringLiteral("telefon"), Value(c("TELEFON1")));
        a.set(QStringLiteral("telnum"), Value(c("TELEFON2")));
        a.set(QStringLiteral("email"), Value(c("EMAIL")));
        if (g == 0 && !col("SB1_FAMILIENSTAND").isEmpty())
            a.set(QStringLiteral("famstand"), Value(getfamilienstand(col("SB1_FAMILIENSTAND"))));
    }
    // Sole custody is the guardian link's own mark; it says nothing of a single parent.
    m_alleinsorg = col("SB1_ALLEINSORGEBERECHTIGT").compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0;
    lalleinerz = false;
}

bool boportalkitaplanerimport::readbezugsperson(PortalSetUnit &unit, const Record &adr, int index)
{
    // The inherited step goes first, then the sole-custody mark is set in oEB and written
    // separately. The mark comes from an SB1_ column, so it is applied at index 1 only.
    if (!boportalimport::readbezugsperson(unit, adr, index))
        return false;
    if (index != 1 || !m_alleinsorg)
        return true;
    oEB.ds.set(QStringLiteral("alleinsorg"), Value(true));
    return oEB.write();
}

void boportalkitaplanerimport::readbuchungen(PortalSetUnit &)
{
    const int number = col("BEW_STATUS").toInt();
    // From 3 (ZUS) upwards the contract columns apply; WAL, VRM and an unreadable number, which is
    // 0, use the columns of the request. Start, end and hours follow the same choice, so a booking
    // does not mix the two sets.
    const bool contract = number >= 3;
    const QDate von = contract ? dateCol("VER_VERTRAG_AB") : dateCol("BEW_BETREUUNGSWUNSCH_AB");
    const QDate bis = contract ? dateCol("VER_KUENDIGUNG_ZUM") : dateCol("BEW_VERTRAGSENDE_GEPLANT");
    const QString hoursText = contract ? col("VER_BETREUUNGSSTUNDEN_TÄGLICH_ZUM_EXPORTDATUM")
                                       : col("BEW_BETREUUNGSSTUNDEN_TÄGLICH");
    // A row without a readable start date gets no booking, and this does not set m_failed: the
    // child itself is still imported.
    if (!von.isValid() || !oBu.new_(Value(nkindnr)))
        return;
    oBu.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    oBu.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
    oBu.ds.set(QStringLiteral("belvon"), Value(von));
    oBu.ds.set(QStringLiteral("belbis"), Value(bis));
    double hours = QString(hoursText).replace(u',', u'.').toDouble();
    if (hours > 0) {
        // Weekly hours are spread over five days and rounded up: 42 hours give 8.4 and so 9 a day.
        // Daily hours are rounded up in the next step only, 7.5 to 8.
        if (m_portal.lwochenstunden)
            hours = std::ceil(hours / 5.0);
        const int h = int(std::ceil(hours));
        // h is at least 1 here because hours is above 0, so the category starts at 0. For 8 hours
        // buzeitkat is 7 and zeitkat is "08", padded to two digits.
        oBu.ds.set(QStringLiteral("buzeitkat"), Value(h - 1));
        oBu.ds.set(QStringLiteral("zeitkat"), Value(QString::number(h).rightJustified(2, u'0')));
        oBu.ds.set(QStringLiteral("zkmanu"), Value(true));
    }
    oBu.ds.set(QStringLiteral("mittagvpfl"),
               Value(col("VER_MITTAGESSEN").compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0));
    if (!oBu.write())
        m_failed = true;
}

} // namespace kita
