/*
 * Imports one file of a placement portal into the active client. The portal object opens the
 * protocol and hands the file to an import object, which checks it, writes a copy into the
 * exchange folder, splits that copy into records and passes them one at a time to the inherited
 * record import. The overridden steps for child, reference persons and booking take their data
 * from m_record, so it has to hold the current record before they run. A small registry lets other
 * modules supply their own portal object for a code.
 */
#include "portals/placementimport.h"

#include "data/tables.h"
#include "io/logfile.h"
#include "io/safefile.h"
#include "portals/portalcodes.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace kita {

namespace {

// The map is a local static, so it is built on first use and a registration made during another
// file's static initialisation already finds it. Keys are trimmed and in capitals; both functions
// using the map normalise the code in that way.
QMap<QString, std::function<std::unique_ptr<boportalbase>()>> &placementPortals()
{
    static QMap<QString, std::function<std::unique_ptr<boportalbase>()>> m;
    return m;
}

// A file handed on under its name in capitals: on a file system that tells the cases
// apart, the one file of the folder whose name differs only in case.
QString existingFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isFile())
        return path;
    const QDir dir = fi.absoluteDir();
    QString found;
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        // Two candidates differing only in case give no answer rather than a guess: with "a.xml"
        // and "A.XML" in the folder, a request for "A.xml" returns an empty path, which
        // prepareimpfile reports as unreadable.
        if (!found.isEmpty())
            return QString();
        found = dir.filePath(name);
    }
    return found;
}

QString clientName()
{
    const qint64 mannr = appContext().clientNumber();
    auto field = [mannr](const char *name) {
        return tselectValue(QString::fromLatin1(name), QStringLiteral("%s\\sysman"),
                            QStringLiteral("mannr = ?"), Value(QString()), {Value(mannr)})
            .toString()
            .trimmed();
    };
    return cwc(field("name"), field("name2"));
}

QString digits(const QString &text)
{
    // Keeps the digits in their order and drops the rest: "12-34/5" becomes "12345", and a text
    // without digits becomes empty.
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

// ---------------------------------------------------------------- import

boportalplacementimport::boportalplacementimport(PlacementFormat f, boportalbase *p)
    : boportalimport(p), format(f)
{
    // The portal is dereferenced here, so it must not be null. The import reads it again later for
    // paths and log lines, and it therefore has to outlive this object.
    cverfahren = portal->verfahren;
    cconnectedvorg = QStringLiteral("NEW");
    // Only DivaVM offers may become active children at once.
    if (format != PlacementFormat::KitaVM)
        limportinbestand = false;
}

QString boportalplacementimport::portalName() const
{
    switch (format) {
    case PlacementFormat::Qarn:
        return QStringLiteral("Qarn-Bedarfsanmeldung");
    case PlacementFormat::KitaVM:
        return QStringLiteral("divaVM");
    case PlacementFormat::VlKomm:
        return QStringLiteral("vlKOMM");
    case PlacementFormat::None:
        break;
    }
    return QString();
}

QString boportalplacementimport::unchangedending() const
{
    return QStringLiteral(" ohne Änderung");
}

bool boportalplacementimport::import(const QString &file)
{
    // The three steps depend on each other in this order: the folders are needed to place the
    // copy, and the copy is what gets opened. A failure in one of them ends the run before a
    // record is read.
    if (!initimportverzeichnisse() || !prepareimpfile(file) || !openimportfile())
        return false;
    const bool ok = readinframe();
    if (!ok)
        addlog(QStringLiteral("<p>Aus der Datei konnten keine Informationen eingelesen werden!</p>"));
    // The records are released on success and on failure alike. After a failure the copy stays in
    // the source folder, because the move below is made for a successful run.
    closeimportfile();
    if (ok) {
        const QString dest = cimportdestpath + QFileInfo(cimportfilename).fileName();
        // QFile::rename does not overwrite, so an earlier file of the same name has to go first.
        // If the move still fails, this is logged and the result stays true, since the records
        // have already been imported.
        QFile::remove(dest);
        if (!QFile::rename(cimportfilename, dest))
            portal->addlogline(
                QStringLiteral("Die Importdatei konnte nicht in das Verzeichnis 'import' verschoben "
                               "werden!"),
                Value(3));
    }
    return ok;
}

bool boportalplacementimport::initimportverzeichnisse()
{
    // File names are appended to both paths without a separator, so getpath has to deliver them
    // with a trailing one. An empty path counts as failure and stops the import before the file is
    // touched.
    cimportsourcepath = portal->getpath();
    if (cimportsourcepath.isEmpty())
        return false;
    cimportdestpath = portal->getpath(QStringLiteral("import"));
    return !cimportdestpath.isEmpty();
}

bool boportalplacementimport::prepareimpfile(const QString &file)
{
    // For now this is the bare name, which identifyimport needs for its messages. Once the copy
    // exists it becomes the full path, and openimportfile and the final move rely on that second
    // meaning.
    cimportfilename = QFileInfo(file).fileName();
    const QString name = cimportfilename.toHtmlEscaped();
    // existingFile answers with an empty path when nothing fits, hence the test for an empty name
    // before opening. The copy later takes the requested name, not the differently cased one found
    // on disk.
    QFile in(existingFile(file));
    if (in.fileName().isEmpty() || !in.open(QIODevice::ReadOnly)) {
        addlog(QStringLiteral("<p>Die gewählte Datei '") + name +
               QStringLiteral("' kann nicht gelesen werden!</p>"));
        return false;
    }
    const QByteArray raw = in.readAll();
    in.close();
    const QString text = decodePlacementText(raw, format);
    if (!identifyimport(text))
        return false;
    // vlKOMM files are used as delivered.
    const QByteArray prepared =
        format == PlacementFormat::VlKomm ? raw : preparePlacementText(text, format).toUtf8();
    const QString copy = cimportsourcepath + cimportfilename;
    SafeFile out(copy);
    if (!out.open() || !out.write(prepared) || !out.commit(true) || !QFileInfo(copy).isFile()) {
        addlog(QStringLiteral(
            "<p>Die gewählte Datei konnte nicht in das Importverzeichnis übernommen werden!</p>"));
        return false;
    }
    // Switched over after the copy is known to exist; on the error exits above the member still
    // holds the bare name.
    cimportfilename = copy;
    return true;
}

bool boportalplacementimport::identifyimport(const QString &text)
{
    // Escaped because it goes into protocol lines, which are HTML.
    const QString name = QFileInfo(cimportfilename).fileName().toHtmlEscaped();
    const QString headerLine = QStringLiteral("<p>Die Kopfzeilen der Importdatei '") + name +
                               QStringLiteral("' konnten nicht ausgewertet werden!</p>");
    switch (format) {
    case PlacementFormat::VlKomm:
        if (text.contains(QStringLiteral("<DIDI-VLKOMM>")))
            return true;
        addlog(QStringLiteral("<p>Die gewählte Datei '") + name +
               QStringLiteral("' enthält keine Zusagen aus vlKOMM zum importieren!</p>"));
        return false;
    case PlacementFormat::KitaVM:
        if (!text.contains(QStringLiteral("<kitavm>"))) {
            addlog(QStringLiteral("<p>Die gewählte Datei '") + name +
                   QStringLiteral("' enthält keine Zusagen aus divaVM zum importieren!</p>"));
            return false;
        }
        // A missing facility name is noted but does not reject the file. Whether the file belongs
        // to this client is decided later by facilitymatches, using the facility number.
        if (xmlValue(text, QStringLiteral("zusageeinrichtung")).isEmpty())
            addlog(headerLine);
        return true;
    case PlacementFormat::Qarn: {
        if (!text.contains(QStringLiteral("<Bedarfsanmeldungen>"))) {
            addlog(QStringLiteral("<p>Die gewählte Datei '") + name +
                   QStringLiteral("' enthält keine Bedarfsmeldungen zum importieren!</p>"));
            return false;
        }
        const QString header = xmlAttributeText(text, QStringLiteral("Header"));
        const QString year = xmlAttribute(header, QStringLiteral("Saison"));
        const QString facility = xmlAttribute(header, QStringLiteral("Betreuungseinrichtung"));
        // Without a year or a facility there is nothing meaningful to ask about, so the file is
        // accepted with a note and the question below is skipped.
        if (year.isEmpty() || facility.isEmpty()) {
            addlog(headerLine);
            return true;
        }
        // The question shows the plain values, with line breaks as \r, while the protocol line
        // further down needs them escaped. A "no" is logged as a cancelled import and makes
        // prepareimpfile stop before a copy is written.
        if (!MsgYesNo(
                QStringLiteral("Die Importdatei enthält Bedarfsanmeldungen für das Jahr ") + year +
                QStringLiteral(" für die Einrichtung\r\r") + facility +
                QStringLiteral("\r\rSollen diese Bedarfsanmeldungen jetzt in den aktuellen Mandanten ") +
                clientName() + QStringLiteral(" importiert werden?"))) {
            addlog(QStringLiteral("<p>Import aus Datei '") + name +
                   QStringLiteral("' wurde abgebrochen!</p>"));
            return false;
        }
        addlog(QStringLiteral("<p>Import für Einrichtung <b>") + facility.toHtmlEscaped() +
               QStringLiteral("</b> für ") + year.toHtmlEscaped() + QStringLiteral(" aus Datei '") + name +
               QStringLiteral("':</p>"));
        return true;
    }
    case PlacementFormat::None:
        break;
    }
    return false;
}

bool boportalplacementimport::openimportfile()
{
    QFile f(cimportfilename);
    // The return value is the one of MsgErr, so the refusal depends on it being false. A readable
    // file without records is still opened successfully; readimportdata then counts nothing and
    // reports the failure.
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral("Die Datei '") + cimportfilename +
                      QStringLiteral("' kann nicht geöffnet werden."));
    m_records = placementRecords(decodePlacementText(f.readAll(), format), format);
    return true;
}

void boportalplacementimport::closeimportfile()
{
    m_records.clear();
}

bool boportalplacementimport::facilitymatches(const QString &first)
{
    // Qarn files are not compared by number; for them identifyimport asks the user with the
    // facility's name.
    if (format == PlacementFormat::Qarn)
        return true;
    QString einr = xmlValue(first, format == PlacementFormat::VlKomm ? QStringLiteral("EINRICHTUNGSNUMMER")
                                                                     : QStringLiteral("einrichtungsnummer"));
    // Blanks go from the file's number and everything but digits from the client's, so that
    // different spellings meet: "06 123 456" and "06-123-456" both become "06123456".
    einr.remove(u' ');
    if (einr == digits(clientEinrnummer()))
        return true;
    const QString text = QStringLiteral("Die Einrichtungsnummer aus der Importdatei stimmt nicht mit der "
                                        "Einrichtungsnummer des aktiven Mandanten überein.");
    addlog(QStringLiteral("<p>") + text + QStringLiteral("</p>"));
    MsgErr(text + QStringLiteral("\r\rDer Import wird abgebrochen!"));
    return false;
}

bool boportalplacementimport::readimportdata()
{
    resetcounters();
    // The first record stands for the whole file. On a mismatch the method leaves before a record
    // is imported and before the result summary is written.
    if (!m_records.isEmpty() && !facilitymatches(m_records.first()))
        return false;
    for (const QString &record : std::as_const(m_records)) {
        // Tested ahead of each record, so a cancel during one record takes effect before the next.
        // Of three records cancelled in the second, two are counted, the summary is still written
        // and the result is true.
        if (lcancel)
            break;
        readcountedset(record);
        // Every record counts as read, also one skipped or the one the user cancelled at.
        ++nimportcount;
        prompter().statusText(QString::number(nimportcount) + QStringLiteral(" Kinder eingelesen"));
    }
    logimportergebnis();
    return nimportcount > 0;
}

bool boportalplacementimport::readimportset(const QString &raw)
{
    // Must be set before the base method runs, because getkinddaten and the other overrides read
    // m_record and do not receive the raw text as an argument.
    m_record = raw;
    return boportalimport::readimportset(raw);
}

void boportalplacementimport::getkinddaten()
{
    // Declared outside the inner block so that the result survives it, while the guard ends right
    // after the mapping call.
    std::optional<QString> id;
    {
        // Told with the child in the protocol.
        ReadFailuresToldByCaller told;
        id = mapPlacementKind(format, m_record, dskindext);
    }
    if (!id)
        nationalitiesunread();
    // One id serves as external id and as portal id. When the mapping failed both become empty, so
    // the id of the previous record cannot remain in them.
    cextid = id.value_or(QString());
    cportalid = cextid;
}

void boportalplacementimport::getbezugspersonendaten()
{
    // Told with the child in the protocol.
    ReadFailuresToldByCaller told;
    // Fills the two comparison records for persons 1 and 2. A failure with the first does not keep
    // the second from being mapped.
    for (const auto &[n, adr] :
         {std::pair<int, Record *>{1, &dsadr1ext}, std::pair<int, Record *>{2, &dsadr2ext}})
        if (mapPlacementPerson(format, m_record, n, *adr) == PlacementPerson::NationalitiesUnread)
            nationalitiesunread();
}

void boportalplacementimport::readbezugspersonen(PortalSetUnit &)
{
    // The loop has no upper limit of its own; it ends when the mapper reports that there is no
    // person n, when a read fails or when a write fails.
    for (int n = 1;; ++n) {
        // Record and link are created anew for each person, so a value the file gives for one
        // parent cannot slip into the next.
        Record adr = oAdr.createdsobject();
        PlacementLink link;
        PlacementPerson mapped;
        {
            // Told with the child in the protocol.
            ReadFailuresToldByCaller told;
            mapped = mapPlacementPerson(format, m_record, n, adr, &link);
        }
        if (mapped == PlacementPerson::NationalitiesUnread) {
            nationalitiesunread();
            return;
        }
        if (mapped == PlacementPerson::None)
            return;
        // A person without a name is skipped but does not end the list: if person 1 has no name
        // and person 2 has one, person 2 is still created.
        if (adr.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        oAdr.cadrtype = QStringLiteral("E");
        if (!oAdr.new_()) {
            m_failed = true;
            return;
        }
        const BoTableDef *def = adr.tableDef();
        for (int i = 0; def && i < def->fieldCount(); ++i) {
            const QString f = def->field(i).name;
            const Value v = adr.at(i);
            // The key given by new_() must survive, so the key field is left out. Null values,
            // blank texts and invalid dates are left out too, which keeps whatever new_() put into
            // those fields.
            if (f != oAdr.ckeyfield && !v.isNull() &&
                !(v.type() == u'C' && v.toString().trimmed().isEmpty()) &&
                !(v.type() == u'D' && !v.toDate().isValid()))
                oAdr.ds.set(f, v);
        }
        // The address is written first because the link record below refers to it by adrnr. A
        // failure sets m_failed and ends the loop, leaving the remaining persons uncreated.
        if (!oAdr.write() || !oEB.new_(Value(nkindnr))) {
            m_failed = true;
            return;
        }
        oEB.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        oEB.ds.set(QStringLiteral("adrnr"), oAdr.ds.value(QStringLiteral("adrnr")));
        oEB.ds.set(QStringLiteral("erzber"), Value(true));
        oEB.ds.set(QStringLiteral("bezzukind"), Value(link.bezzukind));
        // For the other formats these two fields keep what oEB.new_() gave them.
        if (format == PlacementFormat::Qarn) {
            oEB.ds.set(QStringLiteral("alleinerz"), Value(link.alleinerz));
            oEB.ds.set(QStringLiteral("alleinsorg"), Value(link.alleinsorg));
        }
        if (!oEB.write()) {
            m_failed = true;
            return;
        }
        addlog(QStringLiteral("<br>- Bezugsperson ") + kindText(adr) + QStringLiteral(" (") +
               link.bezzukind.toHtmlEscaped() + QStringLiteral(") wurde angelegt."));
    }
}

void boportalplacementimport::readbuchungen(PortalSetUnit &)
{
    const QDate von = placementBookingStart(format, m_record);
    // A record without a valid start date simply gets no booking; this is not a failure.
    if (!von.isValid())
        return;
    if (!oBu.new_(Value(nkindnr))) {
        m_failed = true;
        return;
    }
    std::optional<qint64> gemnr;
    {
        // Told with the child in the protocol: the booking is not written without them.
        ReadFailuresToldByCaller told;
        // The mapper fills the new booking directly. Returning here on a failed read leaves the
        // half-filled record unwritten.
        if (!mapPlacementBooking(format, m_record, oBu.ds)) {
            failset(QStringLiteral("die Schulen konnten nicht gelesen werden"));
            return;
        }
        gemnr = getgemeinde(oKind.ds.value(QStringLiteral("wohnort")).toString());
    }
    // Only a missing value stops the booking; a number that was delivered, even 0, is written as
    // it is.
    if (!gemnr) {
        failset(QStringLiteral("die Gemeinden konnten nicht gelesen werden"));
        return;
    }
    // Set after the mapping, so these values win over anything the mapper may have put into the
    // same fields.
    oBu.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    oBu.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
    oBu.ds.set(QStringLiteral("gemnr"), Value(*gemnr));
    if (!oBu.write()) {
        m_failed = true;
        return;
    }
    addlog(QStringLiteral("<br>- Buchung ab ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" wurde angelegt."));
}

// ---------------------------------------------------------------- portal objects

boportalplacement::boportalplacement(PlacementFormat f) : format(f)
{
    verfahren = QStringLiteral("Bedarfsanmeldungen");
    // The id is stored in new links by setportalsatz. KitaVM shares "BA" with Qarn, so the id
    // alone does not tell these two apart.
    poid = format == PlacementFormat::VlKomm ? QStringLiteral("VL") : QStringLiteral("BA");
    cverfahrenname = format == PlacementFormat::VlKomm ? QStringLiteral("vlKOMM-Kitaplatz-Bedarfsmeldung")
                                                       : QStringLiteral("Kitaplatz-Bedarfsmeldung");
}

bool boportalplacement::import(const QString &cfile)
{
    // Without a log folder nothing is imported, since the run would have no protocol. Past this
    // point endlog is reached for both results of the import, which pairs it with startlog.
    clogpath = getpath(QStringLiteral("log"));
    if (clogpath.isEmpty())
        return false;
    startlog();
    boportalplacementimport imp(format, this);
    const bool ok = imp.import(cfile);
    endlog();
    return ok;
}

QString boportalplacement::logfilename() const
{
    const QString stamp = appContext().now().toString(QStringLiteral("yyyyMMdd-HHmm"));
    switch (format) {
    case PlacementFormat::KitaVM:
        return QStringLiteral("ImportVM-log-") + stamp + QStringLiteral(".htm");
    case PlacementFormat::VlKomm:
        return QStringLiteral("Import-vlKOMM-log-") + stamp + QStringLiteral(".htm");
    // Takes Qarn and also None; the title and the caption below use the same fallback.
    default:
        return QStringLiteral("ImportBA-log-") + stamp + QStringLiteral(".htm");
    }
}

QString boportalplacement::logtitle() const
{
    const QString now = appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    switch (format) {
    case PlacementFormat::KitaVM:
        return QStringLiteral("Informationen zum Import von Zusagen aus DIDI-VM vom ") + now;
    case PlacementFormat::VlKomm:
        return QStringLiteral("Informationen zum Import von Zusagen aus vlKOMM vom ") + now;
    default:
        return QStringLiteral("Informationen zum Import von Bedarfsanmeldungen vom ") + now;
    }
}

QString boportalplacement::logcaption() const
{
    switch (format) {
    case PlacementFormat::KitaVM:
        return QStringLiteral("Import von Zusagen aus DIDI-VM");
    case PlacementFormat::VlKomm:
        return QStringLiteral("Import von Zusagen aus vlKOMM");
    default:
        return QStringLiteral("Import von Bedarfsanmeldungen");
    }
}

std::unique_ptr<boportalbase> createPlacementPortal(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    // A registered maker goes before the built-in object, and its code need not be a known format.
    // The test of *it matters because calling an empty std::function throws; an empty entry falls
    // through to the built-in object.
    if (const auto it = placementPortals().constFind(c); it != placementPortals().constEnd() && *it)
        return (*it)();
    const PlacementFormat f = placementFormatOfCode(c);
    if (f == PlacementFormat::None)
        return nullptr;
    return std::make_unique<boportalplacement>(f);
}

void registerPlacementPortal(const QString &code, std::function<std::unique_ptr<boportalbase>()> make)
{
    // A later registration for the same code replaces the earlier one.
    placementPortals().insert(code.trimmed().toUpper(), std::move(make));
}

} // namespace kita
