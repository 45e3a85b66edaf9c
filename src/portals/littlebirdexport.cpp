/*
 * Turns the due children, their guardians and bookings into one XML text in memory, saves it as a
 * file, uploads it and records what was sent. export_ checks the directories and reads the
 * selection, then runselection opens, fills and closes one file, once for the whole selection or
 * once for each child. validatekind must run before a child is written, because it loads the
 * guardian and booking rows and sets m_end, which the writers use. m_buffer, m_written and
 * nexportcount belong to the current file and start afresh with the next one. Children are marked
 * as exported after a successful upload, while a failed one sets the count back to 0.
 */
#include "portals/littlebirdexport.h"

#include "data/datareader.h"
#include "io/safefile.h"
#include "portals/connprofile.h"
#include "portals/littlebirdconnector.h"
#include "portals/littlebirdportal.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kita {

namespace {

// Trims the text and replaces the five characters with a special meaning in XML, so one routine
// serves both attributes and element contents. It works character by character on the input, so an
// ampersand it has just written is not escaped a second time.
QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text.trimmed()) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&apos;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString flag(const Value &v)
{
    return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

boportallittlebirdexport::boportallittlebirdexport(boportallittlebird *owner) : m_owner(owner)
{
    portal = owner;
}

// Code 001 becomes 000; the comparison is on the trimmed text, so "1" passes through unchanged, as
// do an empty code and the rest.
QString boportallittlebirdexport::setstaat(const QString &cCode)
{
    const QString c = cCode.trimmed();
    return c == u"001" ? QStringLiteral("000") : c;
}

// Trimming and upper-casing come first, so " gl " still gives "getrennt lebend". An empty or
// unlisted code gives "unbekannt", so the result is never empty.
QString boportallittlebirdexport::setfamilienstand(const QString &cCode)
{
    const QString c = cCode.trimmed().toUpper();
    if (c == u"GL")
        return QStringLiteral("getrennt lebend");
    if (c == u"GS" || c == u"LD" || c == u"NV" || c == u"VW")
        return QStringLiteral("allein stehend");
    if (c == u"VH" || c == u"WG" || c == u"WW")
        return QStringLiteral("verheiratet");
    if (c == u"LP")
        return QStringLiteral("eheähnliche Gemeinschaft");
    return QStringLiteral("unbekannt");
}

// An invalid date gives an empty string, so its element is still written, but without content.
QString boportallittlebirdexport::formatdate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString boportallittlebirdexport::formatdatetime(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// A class above 0 goes to the owner as a classed log line, while 0 goes out as plain text. Without
// an owner the text is dropped.
void boportallittlebirdexport::addlog(const QString &cText, int nClass)
{
    if (!m_owner)
        return;
    if (nClass > 0)
        m_owner->addlogline(cText, Value(nClass));
    else
        m_owner->addlog(cText);
}

void boportallittlebirdexport::addexportcountlog(int nCount)
{
    QString t;
    if (nCount == 0)
        t = QStringLiteral("Es konnten keine Kinder exportiert werden!");
    else if (nCount == 1)
        t = QStringLiteral("Es wurde ein Kind exportiert!");
    else
        t = QStringLiteral("Es wurden ") + QString::number(nCount) + QStringLiteral(" Kinder exportiert!");
    addlog(QStringLiteral("<br><b>") + t + QStringLiteral("</b><br>&nbsp;"), 0);
}

// The export subdirectory is asked for only when the base path is known. Both are needed: the file
// is written and uploaded from the first and moved to the second afterwards.
bool boportallittlebirdexport::initexportverzeichnisse()
{
    cexportsourcepath = m_owner->getpath();
    cexportdestpath = cexportsourcepath.isEmpty() ? QString() : m_owner->getpath(QStringLiteral("export"));
    return !cexportsourcepath.isEmpty() && !cexportdestpath.isEmpty();
}

// The count is read after closeexportfile, because that step sets it to 0 when writing or
// uploading fails. A file that cannot be opened counts as 0.
int boportallittlebirdexport::runselection()
{
    if (!openexportfile())
        return 0;
    writeexportdata();
    closeexportfile();
    return nexportcount;
}

// A child number above 0 exports that child alone. With 0 the whole due selection goes out, in one
// file, or in one file per child when lseperateexports is set.
void boportallittlebirdexport::export_(qint64 nKindNr)
{
    if (!initexportverzeichnisse()) {
        addlog(QStringLiteral("<p>Export-Verzeichnisse für LittleBird sind nicht definiert.</p>"), 0);
        return;
    }
    lexportonlybasedata = m_owner->lexportonlybasedata;
    // The facility's id and name are read once per run; the id goes into the file name, and both
    // go into the file's head and each booking. A missing second name leaves no trailing blank,
    // thanks to the trim.
    m_einrid = clientRecordField(QStringLiteral("portalid"));
    m_einrname =
        (clientRecordField(QStringLiteral("name")) + u' ' + clientRecordField(QStringLiteral("name2")))
            .trimmed();
    const QString none = QStringLiteral("<p>Keine Daten zur Übertragung nach LittleBird vorhanden.</p>");
    // A failed read of the due links is told by the reader: no "nothing to send" after it.
    if (nKindNr > 0 || !lseperateexports) {
        const ReadOutcome due = getexportdata(nKindNr);
        if (due == ReadOutcome::None)
            addlog(none, 0);
        if (due != ReadOutcome::Rows)
            return;
        addexportcountlog(runselection());
        return;
    }
    // The overview list is read under its own name, curList, and the child numbers are copied out
    // of it before the first read for a single child.
    const ReadOutcome due = getexportdata(0, QStringLiteral("curList"));
    if (due == ReadOutcome::None)
        addlog(none, 0);
    if (due != ReadOutcome::Rows)
        return;
    // Keeps each child once, in order of first appearance: rows 5, 7, 5 give 5, 7 and so two
    // files.
    QList<qint64> children;
    const QueryResult &list = rowset(QStringLiteral("curList"));
    for (int i = 0; i < list.size(); ++i) {
        const qint64 nr = list.value(i, QStringLiteral("kindnr")).toInt();
        if (!children.contains(nr))
            children << nr;
    }
    // Adds up the files, since writeexportdata restarts nexportcount at 0 for each one. Leaving
    // the loop early still reaches the closing message, with the children sent up to then; a file
    // whose upload failed adds 0.
    int total = 0;
    for (const qint64 nr : children) {
        const ReadOutcome link = getexportdata(nr);
        // Told by the reader; the children after it wait with it for the next run.
        if (link == ReadOutcome::Failed)
            break;
        // A link gone since the list was read has nothing to send.
        if (link == ReadOutcome::Rows)
            total += runselection();
    }
    addexportcountlog(total);
}

// Returns false before any text is produced when the source directory does not exist; runselection
// then skips writing and closing.
bool boportallittlebirdexport::openexportfile()
{
    cexportpath = cexportsourcepath;
    // The running number keeps names apart when several files are made within the same second. At
    // 14:07:09 the second file has 1407092 between the two underscores.
    ++nexportfilecount;
    const QDateTime now = appContext().now();
    cexportfilename = QStringLiteral("ak") + now.toString(QStringLiteral("yyyyMMdd")) + u'_' +
                      now.toString(QStringLiteral("HHmmss")) + QString::number(nexportfilecount) + u'_' +
                      m_einrid + QStringLiteral(".xml");
    m_buffer.clear();
    // Has to be emptied for each file, or closeexportfile would mark the children of an earlier
    // file again.
    m_written.clear();
    m_uploaded = false;
    if (!QDir(cexportpath).exists())
        return false;
    line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    line(0, QStringLiteral("<DATATRANSFER date=\"") + formatdate(appContext().today()) +
                QStringLiteral("\" instituteID=\"") + escaped(m_einrid) +
                QStringLiteral("\" instituteName=\"") + escaped(m_einrname) +
                QStringLiteral("\" xmlVersion=\"1.0\" xsi:noNamespaceSchemaLocation=\"datatransfer.xsd\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"));
    return true;
}

// Indents by two blanks per level, so level 3 gives six, and appends UTF-8 to match the encoding
// named in the XML head. The text goes in as it is, so callers must escape values first; element
// does this.
void boportallittlebirdexport::line(int level, const QString &text)
{
    m_buffer += QString(level * 2, u' ').toUtf8() + text.toUtf8() + '\n';
}

// The value is escaped, the name is not, so names must be plain element names. An empty value
// still gives an opening and a closing tag.
void boportallittlebirdexport::element(int level, const char *name, const QString &value)
{
    const QString n = QString::fromLatin1(name);
    line(level, u'<' + n + u'>' + escaped(value) + QStringLiteral("</") + n + u'>');
}

// A missing or empty date leaves that side of the membership open, and both limits include the day
// itself. The five values must stay in the order of the question marks: child, empty date, day,
// empty date, day. If several groups match, the first row is used.
QString boportallittlebirdexport::groupname(qint64 nkindnr, const QDate &day)
{
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("gk"), QStringLiteral("%d\\gruki x JOIN %d\\gruppe g ON g.grunr = x.grunr"),
        QStringLiteral("g.bez"),
        QStringLiteral("x.kindnr = ? AND x.typ = '1' AND (x.gkvon IS NULL OR x.gkvon = ? OR x.gkvon <= ?) "
                       "AND (x.gkbis IS NULL OR x.gkbis = ? OR x.gkbis >= ?)"),
        {Value(nkindnr), Value(QDate()), Value(day), Value(QDate()), Value(day)}, QString(), r);
    // The flag is only set here and stays set through later successful reads; writeexportdata
    // clears it before each child and checks it after the last element.
    if (read == ReadOutcome::Failed)
        m_groupunread = true;
    return r.first(Value(QString())).toString().trimmed();
}

// Names the child through ckindname, which writeexportdata therefore sets before it calls
// validatekind. The argument opens the sentence and must be a plural, as the verb is fixed.
void boportallittlebirdexport::logunread(const QString &what)
{
    addlog(what + QStringLiteral(" des Kindes ") + ckindname.toHtmlEscaped() +
               QStringLiteral(" konnten nicht gelesen werden; der nächste Export überträgt es."),
           3);
}

// Applies the same test as writebuchungen, so a result above 0 means at least one booking will be
// written. m_end must be set beforehand, as it closes bookings without an end. With m_end on 31
// July, an open booking from 1 March counts, but one starting on 31 July does not, because start
// and end must differ.
int boportallittlebirdexport::countvalidbuchungen()
{
    const QueryResult &b = rowset(QStringLiteral("curBU"));
    int n = 0;
    for (int i = 0; i < b.size(); ++i) {
        const QDate von = b.value(i, QStringLiteral("belvon")).toDate();
        QDate bis = b.value(i, QStringLiteral("belbis")).toDate();
        if (!bis.isValid())
            bis = m_end;
        if (von.isValid() && bis.isValid() && von < bis)
            ++n;
    }
    return n;
}

// Decides whether the child can be written and prepares the data for it: guardians, bookings and
// m_end. A failed read is logged differently from an empty result, because the first says nothing
// about the child's data. The caller adds the line that the child was not exported.
bool boportallittlebirdexport::validatekind(qint64 nKindNr, const QString &cKind)
{
    const QueryResult &k = rowset(QStringLiteral("curKB"));
    // The search runs through to the end, so with several rows for the child the last one supplies
    // the dates and booking ids.
    int row = -1;
    for (int i = 0; i < k.size(); ++i)
        if (k.value(i, QStringLiteral("kindnr")).toInt() == nKindNr)
            row = i;
    if (row < 0)
        return false;
    const ReadOutcome guardians = readguardians(nKindNr);
    if (guardians == ReadOutcome::Failed) {
        logunread(QStringLiteral("Die Erziehungsberechtigten"));
        return false;
    }
    if (guardians == ReadOutcome::None) {
        addlog(QStringLiteral("Keine Erziehungsberechtigten zu Kind ") + cKind.toHtmlEscaped() +
                   QStringLiteral(" angegeben."),
               2);
        return false;
    }
    const QDate leaving = k.value(row, QStringLiteral("austrdat")).toDate();
    const QDate admission = k.value(row, QStringLiteral("aufndat")).toDate();
    const ReadOutcome read =
        readbuchungen(QStringLiteral("COMPLETE"), nKindNr, k.value(row, QStringLiteral("buids")).toString());
    if (read == ReadOutcome::Failed) {
        logunread(QStringLiteral("Die Buchungen"));
        return false;
    }
    // Has to come after readbuchungen and before countvalidbuchungen. The leaving date wins;
    // without one, the end of the last booking takes its place, both for open bookings and as
    // AUSTRDAT in the file.
    m_end = leaving.isValid() ? leaving : dlastbuchungend;
    if (read == ReadOutcome::None || countvalidbuchungen() == 0) {
        addlog(
            (leaving.isValid()
                 ? QStringLiteral("Keine relevanten Buchungen zu Kind ")
                 : QStringLiteral("Kein Austrittsdatum angegeben und keine relevanten Buchungen zu Kind ")) +
                cKind.toHtmlEscaped() + QStringLiteral(" gefunden."),
            2);
        return false;
    }
    // Without a leaving date the substitute end must be valid and lie after a valid admission
    // date, otherwise the child would be written with an impossible stay.
    if (!leaving.isValid() && (!m_end.isValid() || !admission.isValid() || m_end <= admission)) {
        addlog(QStringLiteral("Kein Austrittsdatum bei Kind ") + cKind.toHtmlEscaped() +
                   QStringLiteral(" angegeben."),
               2);
        return false;
    }
    // Matters for children with a leaving date, which must lie after the admission; the others
    // have already passed this test above.
    return admission.isValid() && admission < m_end;
}

void boportallittlebirdexport::writeexportdata()
{
    nexportcount = 0;
    const QueryResult &k = rowset(QStringLiteral("curKB"));
    qint64 previous = 0;
    for (int i = 0; i < k.size(); ++i) {
        const qint64 nr = k.value(i, QStringLiteral("kindnr")).toInt();
        // Skips repeated rows of one child and relies on them being adjacent: 5, 5, 7 gives two
        // children, but 5, 7, 5 would give three. As previous starts at 0, a leading row with
        // number 0 is skipped too.
        if (nr == previous)
            continue;
        previous = nr;
        ckindname = (k.value(i, QStringLiteral("vorname")).toString().trimmed() + u' ' +
                     k.value(i, QStringLiteral("name")).toString().trimmed());
        // A failed read of the child's data is told with the child in the protocol, not by
        // a box for each child.
        ReadFailuresToldByCaller told;
        const auto notExported = [this] {
            addlog(QStringLiteral("Kind ") + ckindname.toHtmlEscaped() +
                       QStringLiteral(" wurde nicht exportiert."),
                   3);
        };
        if (!validatekind(nr, ckindname)) {
            notExported();
            continue;
        }
        // writebuchungen looks up the groups by this number, and the flag must not carry over from
        // the child before.
        m_kindnr = nr;
        m_groupunread = false;
        // Remembers where this child begins, so that its partly written block can be taken back.
        const qsizetype childAt = m_buffer.size();
        line(1, QStringLiteral("<DATAKIND>"));
        writekind(i);
        writeerziehungsberechtigte();
        writebuchungen();
        line(1, QStringLiteral("</DATAKIND>"));
        // Not read, the group is not none: the child does not go without it.
        if (m_groupunread) {
            // Cuts the buffer back to the child's start: if it held 500 bytes before and 2300 now,
            // it returns to 500. The earlier children stay untouched and the XML stays balanced.
            m_buffer.truncate(childAt);
            logunread(QStringLiteral("Die Gruppen"));
            notExported();
            continue;
        }
        // Marked as exported only once the service has taken the file (closeexportfile).
        m_written << Written{nr, k.value(i, QStringLiteral("extid")).toString().trimmed(),
                             k.value(i, QStringLiteral("gebdatum")).toDate(),
                             k.value(i, QStringLiteral("kindid")).toInt(), ckindname};
        addlog(QStringLiteral("Kind ") + ckindname.toHtmlEscaped() + QStringLiteral(" wurde exportiert."), 1);
        // Counts children placed in the buffer; closeexportfile resets the number if the file does
        // not get through.
        ++nexportcount;
    }
}

void boportallittlebirdexport::writekind(int row)
{
    const QueryResult &k = rowset(QStringLiteral("curKB"));
    auto v = [&](const char *f) { return k.value(row, QString::fromLatin1(f)); };
    auto t = [&](const char *f) { return v(f).toString().trimmed(); };
    // Both flags are needed to hide a value. A hidden value leaves its element in place but empty.
    const bool hide = lexportonlybasedata && linitialexport;
    auto opt = [&](const QString &s) { return hide ? QString() : s; };
    const QDate today = appContext().today();
    // Without a creation time the admission date at the start of its day is used; if that is
    // missing too, ANLEGEDAT stays empty.
    QDateTime created = v("anldat").toDateTime();
    if (!created.isValid() && v("aufndat").toDate().isValid())
        created = v("aufndat").toDate().startOfDay();
    // Turns a list separated by semicolons into readable text by dropping one at either end and
    // replacing the rest: ";de;en;" becomes "de, en".
    QString lang = t("sprache");
    if (lang.startsWith(u';'))
        lang.remove(0, 1);
    if (lang.endsWith(u';'))
        lang.chop(1);
    lang.replace(u';', QStringLiteral(", "));
    // Holds two ids joined by a hyphen: "123-456" gives LBID 123 and VERTRAGID 456. Without a
    // hyphen the whole text is LBID and VERTRAGID is empty.
    const QString ext = t("extid");
    line(2, QStringLiteral("<KIND>"));
    element(3, "GUELTIGAB", formatdate(today));
    element(3, "ANLEGEDAT", formatdatetime(created));
    element(3, "AUFNDAT", formatdate(v("aufndat").toDate()));
    element(3, "AUSTRDAT", formatdate(m_end));
    // The group is looked up even when its value is then hidden, so a failed read here keeps the
    // child out of the file in either case.
    element(3, "GRUPPE", opt(groupname(v("kindnr").toInt(), today)));
    element(3, "ANZGESCHW", QString::number(v("anzgeschw").toInt()));
    element(3, "NAME", t("name"));
    element(3, "VORNAME", t("vorname"));
    element(3, "GEBDATUM", formatdate(v("gebdatum").toDate()));
    element(3, "GEBORT", opt(t("gebort")));
    element(3, "STRASSE", t("strasse"));
    element(3, "LKZ", t("lkz"));
    element(3, "PLZ", t("plz"));
    element(3, "WOHNORT", t("wohnort"));
    element(3, "ORTSTEIL", t("ortsteil"));
    element(3, "TELEFON", opt(t("telefon")));
    element(3, "KONFESS", opt(t("konfess")));
    element(3, "STAATSANG", opt(setstaat(t("staatsang"))));
    element(3, "DOPPSTAAT", opt(setstaat(t("doppstaat"))));
    element(3, "GESCHLECHT", t("geschlecht"));
    element(3, "SPRACHE", opt(lang));
    element(3, "KINDID", QString::number(v("kindid").toInt()));
    element(3, "WLNOTIZ", t("wlnotiz"));
    element(3, "LBID", ext.section(u'-', 0, 0));
    element(3, "EXTERNEID", t("portalid"));
    element(3, "VERTRAGID", ext.section(u'-', 1, 1));
    element(3, "ADRESSEAUSSERHALB", QStringLiteral("0"));
    line(2, QStringLiteral("</KIND>"));
}

void boportallittlebirdexport::writeerziehungsberechtigte()
{
    const QueryResult &e = rowset(QStringLiteral("curEB"));
    const bool hide = lexportonlybasedata && linitialexport;
    const QString today = formatdate(appContext().today());
    line(2, QStringLiteral("<BEZUGSPERSONEN>"));
    // At most two guardians are written, in the order of the rows; further ones are left out
    // without a message.
    for (int i = 0; i < e.size() && i < 2; ++i) {
        auto v = [&](const char *f) { return e.value(i, QString::fromLatin1(f)); };
        auto t = [&](const char *f) { return v(f).toString().trimmed(); };
        line(3, QStringLiteral("<ERZIEHUNGSBERECHTIGTER>"));
        element(4, "GUELTIGAB", today);
        // Each name serves twice: in lower case as the field to read and in upper case as the
        // element to write.
        for (const char *f : {"anrede", "name", "vorname", "strasse", "lkz", "plz", "wohnort", "ortsteil"})
            element(4, QString::fromLatin1(f).toUpper().toLatin1().constData(), t(f));
        // The base data flag alone leaves these elements out entirely, whereas hide further down
        // keeps the elements and empties them.
        if (!lexportonlybasedata) {
            const QString tel = t("telnum");
            element(4, "TELEFON", t("telefon"));
            // telnum holds several numbers separated by a bar: "A|B" gives A as the work number
            // and B as the mobile number. A missing part gives an empty element.
            element(4, "TELEFONARBEIT", tel.section(u'|', 0, 0));
            element(4, "MOBILTELEFON", tel.section(u'|', 1, 1));
            element(4, "EMAIL", t("email"));
            element(4, "FAMSTAND", setfamilienstand(t("famstand")));
        }
        element(4, "KONFESS", hide ? QString() : t("konfess"));
        element(4, "HERKUNFT", hide ? QString() : setstaat(t("herkunft")));
        element(4, "STAATSANG", hide ? QString() : setstaat(t("staatsang")));
        const QDate born = v("gebdatum").toDate();
        // A fixed date stands in for an unknown birth date, so this element is not left empty.
        element(4, "GEBDATUM", born.isValid() ? formatdate(born) : QStringLiteral("1900-01-01"));
        element(4, "ERZBER", flag(v("erzber")));
        if (!lexportonlybasedata)
            element(4, "ALLEINERZ", flag(v("alleinerz")));
        line(3, QStringLiteral("</ERZIEHUNGSBERECHTIGTER>"));
    }
    line(2, QStringLiteral("</BEZUGSPERSONEN>"));
}

void boportallittlebirdexport::writebuchungen()
{
    const QueryResult &b = rowset(QStringLiteral("curBU"));
    const bool hide = lexportonlybasedata && linitialexport;
    const QString today = formatdate(appContext().today());
    line(2, QStringLiteral("<BUCHUNGEN>"));
    for (int i = 0; i < b.size(); ++i) {
        auto v = [&](const char *f) { return b.value(i, QString::fromLatin1(f)); };
        const QDate von = v("belvon").toDate();
        QDate bis = v("belbis").toDate();
        if (!bis.isValid())
            bis = m_end;
        // Must stay in step with countvalidbuchungen; if this test were stricter, a child could
        // pass validation and go out with no bookings.
        if (!von.isValid() || !bis.isValid() || von >= bis)
            continue;
        const int cat = v("buzeitkat").toInt();
        line(3, QStringLiteral("<BELEGUNGSBUCHUNG>"));
        element(4, "GUELTIGAB", today);
        element(4, "BELVON", formatdate(von));
        element(4, "BELBIS", formatdate(bis));
        if (!lexportonlybasedata)
            element(4, "ZEITEN", v("zeiten").toString());
        // The school flag is tested first, so a booking with both flags set is "Hort"; with
        // neither it is "Kiga".
        element(4, "BETRART",
                v("schulkind").toBool()  ? QStringLiteral("Hort")
                : v("krippenk").toBool() ? QStringLiteral("Krippe")
                                         : QStringLiteral("Kiga"));
        // A category above 0 is raised by one, so 4 becomes "5.0"; 0 or less gives "0.0".
        element(4, "BETRZEIT",
                cat > 0 ? QString::number(cat + 1) + QStringLiteral(".0") : QStringLiteral("0.0"));
        if (!lexportonlybasedata)
            element(4, "MIGRATION", flag(v("migration")));
        element(4, "INTEGRATIV", flag(v("behindert")));
        if (!hide) {
            element(4, "SCHULKIND", flag(v("schulkind")));
            element(4, "KRIPPENKIND", flag(v("krippenk")));
            element(4, "ERHAELTMITTAG", flag(v("mittagvpfl")));
        }
        // The group is the one on the booking's first day, not today's, so it can differ from
        // GRUPPE. When hidden, no lookup is made here.
        element(4, "GRUPPENNAME", hide ? QString() : groupname(m_kindnr, von));
        element(4, "EINRICHTUNGSID", m_einrid);
        element(4, "EINRICHTUNGSNAME", m_einrname);
        line(3, QStringLiteral("</BELEGUNGSBUCHUNG>"));
    }
    line(2, QStringLiteral("</BUCHUNGEN>"));
}

// Works in a fixed order: save, upload, mark, move. The file must be complete on disk before
// sendexportfile uploads it by its path, and it is moved last because the upload reads it from the
// source directory.
void boportallittlebirdexport::closeexportfile()
{
    line(0, QStringLiteral("</DATATRANSFER>"));
    const QString source = QDir(cexportpath).filePath(cexportfilename);
    SafeFile out(source);
    // If opening, writing or committing fails, nothing is uploaded or marked, and the count
    // becomes 0 so the closing message does not report these children.
    if (!out.open() || !out.write(m_buffer) || !out.commit()) {
        addlog(QStringLiteral("<br><b>Die Datei '") + source.toHtmlEscaped() +
                   QStringLiteral("' konnte nicht geschrieben werden: ") + out.errorString().toHtmlEscaped() +
                   QStringLiteral("</b>"),
               3);
        nexportcount = 0;
        return;
    }
    // A file without children is neither uploaded nor moved; it stays in the source directory. The
    // count is already 0 then.
    if (m_written.isEmpty())
        return;
    const bool sent = sendexportfile();
    if (sent) {
        // Uses the values noted while writing, so exactly the children in this file are marked,
        // not those that validatekind or a failed group read left out.
        for (const Written &w : m_written) {
            PortalSatz s{.ctyp = QStringLiteral("E"),
                         .cvorg = QStringLiteral("EXP"),
                         .nkindnr = w.kindnr,
                         .cextid = w.extid,
                         .dgebdatum = w.gebdatum,
                         .nkindid = w.kindid};
            m_owner->setportalsatz(s);
        }
    } else {
        addlog(QStringLiteral("Die Kinder dieser Datei bleiben für die nächste Übertragung vorgemerkt."), 2);
        nexportcount = 0;
    }
    const QString dest = QDir(cexportdestpath).filePath(cexportfilename);
    // QFile::rename does not overwrite an existing file, so one of the same name has to go first.
    // The move takes place after a failed upload as well.
    if (QFileInfo::exists(dest))
        QFile::remove(dest);
    // A failed move is only logged; the marks and the count from the upload stand.
    if (!QFile::rename(source, dest))
        addlog(QStringLiteral("Die Datei '") + cexportfilename.toHtmlEscaped() +
                   QStringLiteral("' konnte nicht in das Export-Verzeichnis verschoben werden."),
               3);
}

// Uploads the file with a connector of its own and logs the outcome. The result tells
// closeexportfile whether it may mark the children.
bool boportallittlebirdexport::sendexportfile()
{
    const QString file = QDir(cexportpath).filePath(cexportfilename);
    xwsconnectorlittlebird c;
    const bool ok = c.sendfile(file);
    // Built after sendfile, since it shows the status code and response text held by the connector
    // after that call; it is logged on success and on failure.
    const QString status = QStringLiteral("<br>") + QString::number(c.nstatuscode) + QStringLiteral(" - ") +
                           c.cresponseinfo.toHtmlEscaped() + QStringLiteral("<br>&nbsp;");
    if (ok) {
        addlog(QStringLiteral("<br><b>Datei '") + cexportfilename.toHtmlEscaped() +
                   QStringLiteral("' wurde nach LittleBird übertragen.</b>"),
               1);
        addlog(status, 0);
        QString subject = QStringLiteral("Export nach LittleBird");
        // A file with a single child carries the child's name in the subject; with several, the
        // subject stays general. The connector's ticket text is stored with the message.
        if (m_written.size() == 1)
            subject += u' ' + m_written.first().name;
        m_owner->setportalmessage(0, QStringLiteral("L"), QStringLiteral("EXL"), 0, subject, c.cticket);
        return true;
    }
    addlog(QStringLiteral("<br><b>Übertragung der Datei '") + cexportfilename.toHtmlEscaped() +
               QStringLiteral("' nach LittleBird fehlgeschlagen!</b>"),
           3);
    addlog(status, 0);
    // The link is offered only if the error file really exists. The local path is first turned
    // into a URL and then escaped for the HTML attribute.
    if (!c.cerrorfilename.isEmpty() && QFileInfo::exists(c.cerrorfilename))
        addlog(QStringLiteral("<a class=\"gray\" target=\"_blank\" href=\"") +
                   QUrl::fromLocalFile(c.cerrorfilename).toString().toHtmlEscaped() +
                   QStringLiteral("\">Fehlerprotokoll anzeigen</a><br>"),
               0);
    return false;
}

} // namespace kita
