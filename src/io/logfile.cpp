/*
 * Collects the texts of a run and writes them to a protocol file, as plain text or as an HTML
 * page. A start function fixes mode, name and heading and sets the counters to zero, but touches
 * no protocol file yet. The first text to reach add() creates the file and writes its head, and
 * ncount tells the other methods whether that has happened. Tables are gathered in ctable and
 * reach add() as one text when closed. end() completes the page and closes the file, so showing or
 * registering it comes after that.
 */
#include "io/logfile.h"

#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace kita {

namespace {

// Points of the protocol's style sheet, times the screen scale.
QString size(int points)
{
    // A missing or negative scale counts as 1. With a scale of 1.25, 10 points become 12.5 and are
    // written as 13.
    const double scale = opt::nscale.value().toDouble();
    return QString::number(std::llround(points * (scale > 0 ? scale : 1.0)));
}

// The stamp sorts by time as text and has no character that a file name forbids. It is exact only
// to the second.
QString dateTimeStamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// "_" and nine letters or digits, rising within a run, so that two default
// protocols of one run never share a name.
QString uniqueName()
{
    static qint64 last = 0;
    const qint64 now = appContext().now().toMSecsSinceEpoch();
    // Two calls within one millisecond, or after the clock was set back, still get different
    // values, because the result is at least one above the last.
    last = qMax(now, last + 1);
    // Base 36 keeps the number short: a present-day millisecond count has eight digits and is
    // padded with one zero to nine.
    return u'_' + QString::number(last, 36).right(9).rightJustified(9, u'0');
}

// Turns a class argument into the name used in the style sheet. A string passes through, so
// callers can also reach classes without a number, such as bggreen. A number above known gives no
// class: 4 is orange for addline(), while addpar() passes 3 and writes a plain paragraph.
QString className(const Value &cls, int known)
{
    if (cls.isNull())
        return QString();
    if (cls.isString())
        return cls.toString().trimmed();
    static const char *const names[] = {"green", "gray", "red", "orange", "blue", "brown"};
    const qint64 n = cls.toInt();
    return n >= 1 && n <= known ? QString::fromLatin1(names[n - 1]) : QString();
}

// Trimmed of blanks and trailing line ends.
QString cellText(const QString &t)
{
    // Line ends are cut only at the end and blanks at both sides, so "  a b \r\n" becomes "a b".
    // Tabs and leading line breaks stay.
    qsizetype e = t.size();
    while (e > 0 && (t.at(e - 1) == u' ' || t.at(e - 1) == u'\r' || t.at(e - 1) == u'\n'))
        --e;
    qsizetype b = 0;
    while (b < e && t.at(b) == u' ')
        ++b;
    return t.mid(b, e - b);
}

} // namespace

QString logFolder()
{
    const QString own = appContext().folder(u'l');
    if (!own.isEmpty())
        return validatePath(own);
    const QString tmp = appContext().folder(u't');
    // With neither folder set the result stays empty, which setlogdirectory() reports, instead of
    // becoming a relative "logs" path.
    return tmp.isEmpty() ? QString() : validatePath(tmp + QStringLiteral("logs"));
}

xlogfile::xlogfile()
{
    latomic = false; // what a run wrote before it broke off belongs in its protocol
}

// A blank name keeps the one already set, and a name is made up only when there is none.
void xlogfile::setlogfilename(const QString &name)
{
    if (!name.trimmed().isEmpty()) {
        clogfilename = name.trimmed();
        // Must be read before the placeholder is replaced below, since afterwards nothing shows
        // that the name held a time.
        m_uniqueName = clogfilename.contains(QStringLiteral("DATETIME"));
    }
    if (clogfilename.isEmpty()) {
        const QString tmp = validatePath(appContext().folder(u't'));
        clogfilename = cmode == u"HTM" ? tmp + QStringLiteral("log") + uniqueName() + QStringLiteral(".htm")
                                       : tmp + QStringLiteral("log_DATETIME.txt");
        m_uniqueName = true;
    }
    clogfilename.replace(QStringLiteral("DATETIME"), dateTimeStamp(appContext().now()));
}

void xlogfile::start(const QString &file, const QString &head)
{
    tstarttime = appContext().now();
    tendtime = tstarttime;
    setlogfilename(file);
    if (!head.trimmed().isEmpty())
        chead = head.trimmed();
    if (chead.isEmpty())
        chead = QStringLiteral("Fehlerprotokoll:");
    ncount = 0;
    nerrors = 0;
    nwarnings = 0;
}

void xlogfile::starthtml(const QString &file, const QString &head)
{
    // Set before start(), because a made-up name gets its form and extension from the mode.
    cmode = QStringLiteral("HTM");
    start(file, head);
}

bool xlogfile::createFile()
{
    // A protocol page is UTF-8 and says so in its head: the program's viewer and any
    // browser read "€" and the umlauts as written.
    if (cmode == u"HTM")
        lutf8format = true;
    return createLogFile();
}

bool xlogfile::setlogdirectory(const QString &subfolder)
{
    const QString base = logFolder();
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        MsgErr(QStringLiteral("Der Speicherort für das Log ist nicht korrekt!"));
        return false;
    }
    // Only the subfolder is created here; the log folder itself must exist. The result is judged
    // by the folder being there, so one that existed before counts as success.
    const QString dir = base + subfolder;
    MakeDir(dir);
    return QFileInfo(dir).isDir();
}

void xlogfile::openlog(const QString &type, bool client, const QString &head)
{
    ctype = type;
    nlogmannr = client ? appContext().clientNumber() : 0;
    QString name = type;
    if (nlogmannr != 0)
        name += u'_' + appContext().clientId();
    name += u'_' + dateTimeStamp(appContext().now()) + QStringLiteral(".htm");
    // Without its subfolder the protocol goes straight into the log folder, and clogfilebase then
    // holds the bare name.
    clogfilebase = setlogdirectory(type) ? type + u'\\' + name : name;
    starthtml(logFolder() + nativePath(clogfilebase), head);
    // The time is already filled in, so setlogfilename() finds no placeholder and clears the flag.
    // It has to be set again after starthtml().
    m_uniqueName = true;
}

bool xlogfile::createLogFile()
{
    // A name chosen by the caller is used as it is, without looking for a free one.
    if (!m_uniqueName)
        return create(clogfilename);
    // Names are told apart only to the second: another run (or workstation) may
    // have taken this one, so a number is added rather than its file emptied.
    const QFileInfo fi(clogfilename);
    const QString stem = fi.path() + u'/' + fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    const QString base = clogfilebase;
    // The first try has the plain name, the next ones end in _2 up to _99. If a file appears
    // between the check and the creation, the loop goes on to the next number.
    for (int n = 1; n < 100; ++n) {
        const QString suffix = n == 1 ? QString() : u'_' + QString::number(n);
        const QString candidate = n == 1 ? clogfilename : QDir::toNativeSeparators(stem + suffix + ext);
        if (QFileInfo::exists(candidate))
            continue;
        if (createexclusive(candidate, true)) {
            clogfilename = candidate;
            if (n > 1 && !base.isEmpty()) {
                // The relative name must follow the real one: "T\T_x.htm" becomes "T\T_x_2.htm". A
                // dot before the last "\" belongs to a folder and is not taken for the extension.
                const qsizetype dot = base.lastIndexOf(u'.');
                clogfilebase =
                    dot > base.lastIndexOf(u'\\') ? base.left(dot) + suffix + base.mid(dot) : base + suffix;
            }
            return true;
        }
        if (!QFileInfo::exists(candidate))
            break; // not a clash: the folder is not writable
    }
    return create(clogfilename); // reports the failure
}

void xlogfile::writeHead()
{
    if (cmode != u"HTM") {
        write(chead);
        write(QString(70, u'-'));
        write(QStringLiteral(" "));
        return;
    }
    // The page is left open after the heading; end() writes the closing tags.
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("<title>") + chead + QStringLiteral("</title>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("body {font-family: Arial, Helvetica, sans-serif; font-size: ") + size(10) +
            QStringLiteral("pt;}"),
        QStringLiteral("h2 {font-size: ") + size(12) + QStringLiteral("pt; margin: 0.5em 0 0;}"),
        QStringLiteral("h3 {font-size: ") + size(11) + QStringLiteral("pt; margin: 0.5em 0 0;}"),
        QStringLiteral("p {margin: 0.6em 0 0;}"),
        QStringLiteral("table {border-collapse: collapse; border: 2px solid #ffffff;}"),
        QStringLiteral("th, td {padding: 0.2em 1em;}"),
        QStringLiteral("th {font-size: ") + size(8) + QStringLiteral("pt; background-color: #dedca4;}"),
        QStringLiteral("td {font-size: ") + size(10) + QStringLiteral("pt; background-color: #f7f6d5;}"),
        QStringLiteral("td.emp {font-size: ") + size(10) + QStringLiteral("pt; background-color: #ffffff;}"),
        QStringLiteral(".red {color: red;}"),
        QStringLiteral(".gray {color: gray;}"),
        QStringLiteral(".grey {color: gray;}"),
        QStringLiteral(".green {color: green;}"),
        QStringLiteral(".orange {color: orange;}"),
        QStringLiteral(".blue {color: blue;}"),
        QStringLiteral(".brown {color: brown;}"),
        QStringLiteral(".bggreen {background-color: #defcda;}"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<H2>") + chead + QStringLiteral("</H2>"),
    };
    for (const QString &l : lines)
        write(l);
}

void xlogfile::add(const QString &text)
{
    // Creation is tried only for the first text after a start, because ncount rises even when it
    // fails.
    if (ncount == 0 && createFile())
        writeHead();
    ++ncount;
    write(text.trimmed());
}

void xlogfile::adderror(const QString &text)
{
    ++nerrors;
    add(text);
}

void xlogfile::addwarning(const QString &text)
{
    ++nwarnings;
    add(text);
}

void xlogfile::addline(const QString &text, const Value &cls)
{
    const QString c = className(cls, 6);
    if (c.isEmpty())
        add(text + QStringLiteral("<br />"));
    else
        add(QStringLiteral("<span class=\"") + c + QStringLiteral("\">") + text +
            QStringLiteral("</span><br />"));
}

void xlogfile::addpar(const QString &text, const Value &cls)
{
    const QString c = className(cls, 3);
    if (c.isEmpty())
        add(QStringLiteral("<p>") + text + QStringLiteral("</p>"));
    else
        add(QStringLiteral("<p><span class=\"") + c + QStringLiteral("\">") + text +
            QStringLiteral("</span></p>"));
}

QString xlogfile::row(const QString &cell, const QStringList &texts) const
{
    QString r = QStringLiteral("<tr>");
    // Every row gets exactly ntablecols cells: missing texts give empty cells, surplus ones are
    // dropped.
    for (int i = 0; i < ntablecols; ++i)
        r += u'<' + cell + u'>' + cellText(texts.value(i)) + QStringLiteral("</") + cell + u'>';
    return r + QStringLiteral("</tr>\r");
}

void xlogfile::opentable(int columns, const QString &h1, const QString &h2, const QString &h3,
                         const QString &h4, const QString &h5, const QString &h6)
{
    // A column count outside 2 to 6 falls back to 2, so 7 gives two columns.
    ntablecols = columns >= 2 && columns <= 6 ? columns : 2;
    ntablerows = 0;
    ctable = QStringLiteral("<table>\r") + row(QStringLiteral("th"), {h1, h2, h3, h4, h5, h6});
}

void xlogfile::addtablerow(const QString &c1, const QString &c2, const QString &c3, const QString &c4,
                           const QString &c5, const QString &c6)
{
    ctable += row(QStringLiteral("td"), {c1, c2, c3, c4, c5, c6});
    ++ntablerows;
}

void xlogfile::closetable()
{
    // The heading row is not counted, so a table without data rows leaves no trace and does not
    // create a file.
    if (ntablerows > 0)
        add(ctable + QStringLiteral("</table>"));
    ctable.clear();
    ntablerows = 0;
}

void xlogfile::end(const QString &question)
{
    tendtime = appContext().now();
    // Without a text no file was created, so there is nothing to finish or show.
    if (ncount == 0)
        return;
    if (cmode == u"HTM") {
        write(QStringLiteral("</body>"));
        write(QStringLiteral("</html>"));
        close();
        return;
    }
    // Closed first, as the text is read back from the file below.
    close();
    if (appContext().silent())
        return;
    if (MsgYesNo(question.isEmpty() ? QStringLiteral("Wollen Sie die das Protokoll anzeigen?") : question)) {
        const QString text = readfromfile(clogfilename);
        prompter().showProtocolText(QStringLiteral("Protokoll"), text);
    }
}

void xlogfile::view()
{
    if (appContext().silent())
        return;
    prompter().showProtocolFile(clogfilename);
}

void xlogfile::endview()
{
    end();
    view();
}

void xlogfile::closelog()
{
    end();
    // A run without texts has no file and is not registered.
    if (!clogfilename.isEmpty() && QFileInfo(clogfilename).isFile())
        registerlogfile();
}

void xlogfile::closelogandview(bool silent)
{
    closelog();
    if (!silent)
        view();
}

qint64 xlogfile::appendlog(const QString &text, int width)
{
    // Works without start() and writes no head or closing tags. Creating is tried only after
    // opening failed, so an existing protocol is continued, and the file stays open for the next
    // call.
    if (clogfilename.isEmpty())
        return 0;
    if (cmode == u"HTM")
        lutf8format = true;
    if (!isopened() && !open(clogfilename, 2, true) && !create(clogfilename, true))
        return 0;
    return append(text, width);
}

} // namespace kita
