/*
 * Loads the picked older file into a list of trimmed, non-empty lines, then reads the newer file
 * once and pairs its lines by key within the section of the same name. A paired old line is
 * emptied and a finished section's header becomes "[]", so what is still in the list afterwards
 * was removed. Section bounds, heading colour and counters are shared members, so the steps depend
 * on the order getIniDiff gives them. Differences reach the protocol through addLogLineToSect,
 * which writes the section heading at the first one.
 */
#include "admin/inidiff.h"

#include "admin/adminsettings.h"
#include "io/fileio.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// One fixed width for every secret, so the protocol does not show how long the value is.
const QString kMask = QStringLiteral("********");

// Keys whose values are passwords, keys or salts (the login's "PwKey", "ApiKey"), and the
// password parts of connection strings.
bool secretKey(const QString &key)
{
    // "key$" matches only at the end of a name: "ApiKey" is masked, "KeyCount" is not. The other
    // words match anywhere in the name, in upper or lower case.
    static const QRegularExpression re(
        QStringLiteral("pass|pwd|kennwort|secret|token|schl(ue|ü)ssel|key$|keyhex|salt|credential"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(key).hasMatch();
}

QString maskedValue(const QString &value)
{
    static const QRegularExpression part(QStringLiteral("((?:pwd|password|passwort|kennwort)\\s*=)[^;]*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString v = value;
    // The group puts the name and "=" back as written, and the match ends at the semicolon:
    // "Server=x;Pwd=abc;Db=y" becomes "Server=x;Pwd=********;Db=y".
    v.replace(part, QStringLiteral("\\1") + kMask);
    return v;
}

} // namespace

xIniVergleicher::xIniVergleicher() : oFile(std::make_unique<xfileio>()) {}

// Defined here, where xfileio and xlogfile are complete types; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
xIniVergleicher::~xIniVergleicher() = default;

QString xIniVergleicher::shown(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return line.toHtmlEscaped();
    const QString key = line.left(eq);
    // An empty secret stays empty, so the protocol still tells a value that was not set from one
    // that was.
    const QString value =
        secretKey(key) ? (line.mid(eq + 1).isEmpty() ? QString() : kMask) : maskedValue(line.mid(eq + 1));
    return (key + u'=' + value).toHtmlEscaped();
}

void xIniVergleicher::setKeyValue(const QString &cSet)
{
    // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
    const qsizetype eq = cSet.indexOf(u'=');
    ckey = eq < 0 ? cSet : cSet.left(eq);
    cvalue = eq < 0 ? QString() : cSet.mid(eq + 1);
}

bool xIniVergleicher::getOldIniFile()
{
    const IniProfile &user = appContext().ini(IniScope::User);
    const SettingDef &last = adminSettingDefs().lastinipfad;
    cinipath = IniRows(user).text(last);
    if (cinipath.trimmed().isEmpty() || !QFileInfo(cinipath).isDir())
        cinipath = QDir::tempPath();
    coldinifile = getFileExt(cinipath, QStringLiteral("INI,CFG"));
    if (coldinifile.isEmpty())
        return false;
    QFile f(coldinifile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    xfileio decoder;
    const QString text = decoder.decode(f.readAll());
    // Blank lines are dropped here because an empty entry later means that the line has been dealt
    // with. The list keeps its length from then on, since lines are emptied and not taken out, so
    // niniposcount and the positions stay valid.
    aini.clear();
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            aini.append(t);
    }
    niniposcount = int(aini.size());
    if (niniposcount == 0)
        return false;
    // The folder is remembered only once a file with content has been read from it.
    IniRows(user).write(last, Value(QFileInfo(coldinifile).absolutePath()));
    return true;
}

void xIniVergleicher::startLog()
{
    oLog = std::make_unique<xlogfile>();
    // The clock is read once, so that the date and time in the file name belong to the same
    // moment.
    const QDateTime now = appContext().now();
    clogfile = logFolder() + QStringLiteral("inidiff-log-") + now.toString(QStringLiteral("yyyyMMdd")) +
               u'-' + now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".htm");
    oLog->starthtml(clogfile, QStringLiteral("Änderungsprotokoll der Konfigurationsdatei"));
}

void xIniVergleicher::endLog()
{
    if (!oLog)
        return;
    if (ndiffcount == 0)
        oLog->addline(QStringLiteral("Keine Differenzen festgestellt!"));
    else
        oLog->add(QStringLiteral("<br /><b>Es wurden ") + QString::number(ndiffcount) +
                  QStringLiteral(" Differenzen festgestellt!</b>"));
    clogfile = oLog->getlogfilename();
    oLog->closelogandview(appContext().silent());
    oLog.reset();
}

bool xIniVergleicher::getSection(const QString &cSect)
{
    csect = cSect;
    nsectbegpos = nsectendpos = 0;
    for (int i = 0; i < niniposcount; ++i)
        if (aini.at(i) == cSect) {
            // Positions count from 1, and 0 means no section. With the lines "[A]", "x=1", "y=2",
            // "[B]" the section "[A]" gets nsectbegpos 1 and nsectendpos 3, so its own lines are 2
            // to 3. A section without lines has both values equal, and loops over it do nothing.
            nsectbegpos = i + 1;
            break;
        }
    if (nsectbegpos == 0)
        return false;
    nsectendpos = niniposcount;
    for (int i = nsectbegpos; i < niniposcount; ++i)
        if (aini.at(i).startsWith(u'[')) {
            nsectendpos = i;
            break;
        }
    return true;
}

bool xIniVergleicher::findLineInSect(const QString &cSet)
{
    setKeyValue(cSet);
    nfoundpos = 0;
    if (nsectbegpos == 0 || !cSet.contains(u'='))
        return false;
    // With the "=" in the prefix, "Pfad" does not match "PfadAlt=1". Emptied entries cannot match
    // either, so a key repeated in the new file is paired with the next old line of that key.
    const QString prefix = ckey + u'=';
    for (int i = nsectbegpos + 1; i <= nsectendpos; ++i)
        if (aini.at(i - 1).startsWith(prefix)) {
            nfoundpos = i;
            return true;
        }
    return false;
}

bool xIniVergleicher::isDifferentLine(const QString &cSet) const
{
    return nfoundpos > 0 && cSet != aini.at(nfoundpos - 1);
}

void xIniVergleicher::addLogLineToSect(const QString &cNewSet, const QString &cOldSet)
{
    if (!oLog)
        return;
    // Two empty arguments write the heading alone. That call still raises both counters, so a new
    // section with two lines counts as three differences.
    if (nsectdiffcount == 0) {
        const QString head = QStringLiteral("<br /><b>") + csect.toHtmlEscaped() + QStringLiteral("</b>");
        oLog->addline(head, csectcolor.isEmpty() ? Value() : Value(csectcolor));
    }
    if (!cNewSet.isEmpty() && !cOldSet.isEmpty()) {
        setKeyValue(cOldSet);
        // The escaped key is measured because shown() escapes the key too, and escaping can
        // lengthen it; the 1 skips the "=".
        const QString oldValue = shown(cOldSet).mid(ckey.toHtmlEscaped().size() + 1);
        oLog->add(ckey.toHtmlEscaped() + QStringLiteral("=<span class=\"red\">") + oldValue +
                  QStringLiteral("</span><br />"));
        setKeyValue(cNewSet);
        const QString newValue = shown(cNewSet).mid(ckey.toHtmlEscaped().size() + 1);
        oLog->add(ckey.toHtmlEscaped() + QStringLiteral("=<span class=\"green\">") + newValue +
                  QStringLiteral("</span><br />"));
    } else if (!cNewSet.isEmpty()) {
        oLog->addline(shown(cNewSet), Value(QStringLiteral("green")));
    } else if (!cOldSet.isEmpty()) {
        oLog->addline(shown(cOldSet), Value(QStringLiteral("red")));
    }
    ++nsectdiffcount;
    ++ndiffcount;
}

void xIniVergleicher::testForRemovedLinesInSect()
{
    if (nsectbegpos == 0)
        return;
    for (int i = nsectbegpos + 1; i <= nsectendpos; ++i) {
        if (aini.at(i - 1).trimmed().isEmpty())
            continue;
        addLogLineToSect(QString(), aini.at(i - 1));
        aini[i - 1].clear();
    }
    // The marked header still starts with "[", so it goes on ending the section before it, but
    // getSection no longer finds it by name and testForRemovedSections passes over it.
    aini[nsectbegpos - 1] = QStringLiteral("[]");
}

void xIniVergleicher::testForRemovedSections()
{
    for (int i = 0; i < niniposcount; ++i) {
        const QString line = aini.at(i);
        if (!line.startsWith(u'[') || line.startsWith(QStringLiteral("[]")))
            continue;
        // Earlier sections of the same name are already marked "[]", so this search ends at the
        // current line.
        getSection(line);
        csectcolor = QStringLiteral("red");
        nsectdiffcount = 0;
        addLogLineToSect(QString(), QString());
        testForRemovedLinesInSect();
    }
}

bool xIniVergleicher::getIniDiff(const QString &cIniFile)
{
    if (!QFileInfo::exists(cIniFile) || !getOldIniFile())
        return false;
    if (!oFile->opentoread(cIniFile))
        return false;
    startLog();
    csect.clear();
    csectcolor.clear();
    nsectbegpos = nsectendpos = 0;
    nsectdiffcount = ndiffcount = 0;
    while (!oFile->eof()) {
        const QString line = oFile->read();
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            // The section being left must be finished first: its removed lines need the old
            // bounds, heading and counter, which the next statements replace.
            testForRemovedLinesInSect();
            nsectdiffcount = 0;
            if (getSection(line)) {
                csectcolor.clear();
            } else {
                csectcolor = QStringLiteral("green");
                addLogLineToSect(QString(), QString());
            }
            continue;
        }
        if (nsectbegpos > 0 && findLineInSect(line)) {
            if (isDifferentLine(line))
                addLogLineToSect(line, aini.at(nfoundpos - 1));
            // Changed lines are emptied as well, otherwise they would be reported a second time as
            // removed.
            aini[nfoundpos - 1].clear();
        } else {
            addLogLineToSect(line, QString());
        }
    }
    // No header follows the last section, so its removed lines are collected here.
    testForRemovedLinesInSect();
    oFile->close();
    testForRemovedSections();
    endLog();
    return true;
}

bool diffSysIni()
{
    xIniVergleicher v;
    // The name is appended directly, so the folder's path has to end with a separator.
    return v.getIniDiff(appContext().folder(u's') + QStringLiteral("diva.ini"));
}

} // namespace kita
