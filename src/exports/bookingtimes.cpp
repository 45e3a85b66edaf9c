/*
 * Reads a fixed-width file of booked care times for one month, counts them per weekday, weighting
 * group and half hour, and writes the counts into a copy of a spreadsheet template. readdata fills
 * the table aki along with the facility number and year; transferdata needs all three, so it has
 * to run after readdata. The result is built under a working name and moved to its final one at
 * the end, and the failure paths after the copy remove the working file.
 */
#include "exports/bookingtimes.h"

#include "exports/exchangesettings.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "io/safefile.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Stands outside the namespace because Q_INIT_RESOURCE must not be used inside one.
static void initExportsResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(exportsresources);
}

namespace kita {

namespace {

// Sheet names of the template, indexed by weekday minus one; activatesheet looks them up by this
// spelling.
const char *const kSheets[] = {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"};

// The fields of a line: each in double quotes, separated by ",".
QStringList quotedFields(const QString &line)
{
    QStringList out;
    for (const QString &f : line.split(u','))
        out << f.trimmed().remove(u'"');
    return out;
}

} // namespace

// The first condition that holds wins, so a child under three with a disability counts in group 5,
// not 2. The result is 1 to 5 and serves as an index into aki.
int boBookingTimesTransfer::weightinggroup(bool disabled, bool migration, bool school, bool underThree)
{
    if (disabled)
        return 5;
    if (migration)
        return 4;
    if (school)
        return 3;
    if (underThree)
        return 2;
    return 1;
}

QString boBookingTimesTransfer::monthname(int month)
{
    static const char *const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString boBookingTimesTransfer::outputfilename() const
{
    // njahr is the year in which the period starts: September to December lie in it, January to
    // August in the next. With njahr 2024, month 3 gives 2025 and month 10 gives 2024.
    const int year = nmonat >= 9 ? njahr : njahr + 1;
    return QStringLiteral("fbpp-") + ceinrnummer + u'-' + monthname(nmonat) + u'-' + QString::number(year) +
           QStringLiteral(".xlsx");
}

QString boBookingTimesTransfer::templatefile()
{
    // A template in the application folder takes precedence over the built-in one.
    const QString own = appContext().path(Folder::App) + QStringLiteral("fbpp.xlsx");
    if (QFileInfo(own).isFile())
        return own;
    initExportsResources();
    return QStringLiteral(":/exports/fbpp.xlsx");
}

bool boBookingTimesTransfer::readdata()
{
    // The counts are summed up with +=, so figures from an earlier file have to be cleared first.
    for (auto &row : aki)
        row.fill(0);
    QFile f(cimpfile);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgErr(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(cimpfile) +
               QStringLiteral("' konnte nicht gelesen werden!"));
        return false;
    }
    bool counted = false;
    while (!f.atEnd()) {
        QString line = QString::fromLatin1(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        // The first blank line ends the reading; records behind it are not looked at.
        if (line.isEmpty())
            break;
        // Character 0 is the opening quote, so the record kind sits at 1 and 2.
        const QString kind = line.mid(1, 2);
        if (kind == u"ER") {
            const QStringList fields = quotedFields(line);
            // A missing field gives an empty text or year 0, which transferdata refuses later.
            ceinrnummer = fields.value(1).trimmed();
            njahr = fields.value(2).trimmed().toInt();
            continue;
        }
        // A booking record has fixed widths up to its month at the characters 198-199.
        if (kind != u"KI" || line.size() < 199 || line.mid(197, 2).toInt() != nmonat)
            continue;
        const int n = line.mid(11, 3).toInt();
        const int group = weightinggroup(line.at(25) == u'J', line.at(17) == u'J', line.at(21) == u'J',
                                         line.at(33) == u'J');
        // The 159 characters fit twenty quoted five-character values with 19 commas between them
        // (20 x 7 + 19). Without the quotes 119 remain: five days of 23 characters, each 24 after
        // the one before, which is why the loop steps by 24 and takes 23.
        QString times = line.mid(37, 159);
        times.remove(u'"').replace(u',', u'|');
        QStringList days;
        for (int d = 0; d < 5; ++d)
            days << times.mid(d * 24, 23);
        boWeekTimes week;
        week.nweekdays = 5;
        week.strtotimes(days.join(u'#'));
        for (int d = 1; d <= 5; ++d) {
            const QString plan = week.getplanstr(d);
            // Slots from 06:00: the third is 07:00-07:30, the twenty-fourth 17:30-18:00.
            for (int s = 3; s <= 24 && s <= plan.size(); ++s)
                if (plan.at(s - 1) == u'1' && n > 0) {
                    // Five rows per day, one per group: Tuesday with group 3 is row 7, and slot 3
                    // is column 0. The number n is added in every half hour the plan covers, so a
                    // cell holds the total present at that time.
                    aki[size_t((d - 1) * 5 + group - 1)][size_t(s - 3)] += n;
                    counted = true;
                }
        }
    }
    // False without a message when the file was readable but had nothing to count for the month;
    // only the failed open reports itself.
    return counted;
}

bool boBookingTimesTransfer::transferdata()
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // The facility number becomes part of the file name: it must not lead elsewhere.
    if (!plain.match(ceinrnummer).hasMatch() || njahr < 1900) {
        MsgErr(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(cimpfile) +
               QStringLiteral("' enthält keinen gültigen Einrichtungssatz!"));
        return false;
    }
    QString folder = QDir::fromNativeSeparators(cexportpath);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    coutfile = folder + outputfilename();
    const QString shown = QDir::toNativeSeparators(coutfile);
    // The copy of the template is filled under a temporary name and takes its own name
    // only once it is saved whole.
    const QString work = coutfile + QStringLiteral(".~fbpp");
    // QFile::copy does not overwrite, so a working file left over from an aborted run would block
    // the copy.
    QFile::remove(work);
    if (!QDir(folder.isEmpty() ? QStringLiteral(".") : folder).exists() ||
        !QFile::copy(templatefile(), work)) {
        MsgErr(QStringLiteral("Fehler: Tabelle '") + shown +
               QStringLiteral("' konnte nicht angelegt werden"));
        return false;
    }
    // A file copied out of the Qt resources is read-only; without write permission it could not be
    // saved under the same name.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Both folders are remembered before the transfer starts, so they are stored even when it
    // fails further down.
    IniRows(appContext().ini(IniScope::User))
        .write(exchangeSettingDefs().xlsausgabeverzeichnis, Value(QDir::toNativeSeparators(folder)));
    storeContext(exchangeSettingDefs().exportdateiverzeichnis,
                 Value(QDir::toNativeSeparators(QFileInfo(cimpfile).absolutePath())));
    const QString appl = xoffice::calcName();
    prompter().statusOpen(QStringLiteral("Auswertung via ") + appl,
                          appl + QStringLiteral(" wird im Hintergrund gestartet..."));
    if (!xoffice::opencalc()) {
        prompter().statusClose();
        QFile::remove(work);
        MsgErr(appl + QStringLiteral(" konnte nicht gestartet werden!"));
        return false;
    }
    xcalcdocument doc;
    bool ok = doc.opendocument(work, QStringLiteral("MONTAG"));
    prompter().statusText(QStringLiteral("Daten werden übertragen..."));
    if (ok) {
        // Calculation is off while the 550 cells (5 days, 5 groups, 22 half hours) are filled, and
        // is turned on again before the save, also when a sheet could not be activated.
        doc.setcalculation(false);
        for (int d = 1; d <= 5 && ok; ++d) {
            ok = doc.activatesheet(QString::fromLatin1(kSheets[d - 1]));
            for (int g = 1; g <= 5 && ok; ++g)
                for (int h = 1; h <= 22; ++h)
                    doc.setcell(g + 2, h + 1, Value(qint64(aki[size_t((d - 1) * 5 + g - 1)][size_t(h - 1)])));
            prompter().statusText(QStringLiteral("Tage ausgegeben ..."));
        }
        doc.setcalculation(true);
        // The short circuit keeps the order: the final name is taken only after every sheet was
        // found and the save succeeded.
        ok = ok && doc.savedocument(work) && SafeFile::place(work, coutfile, true);
    }
    prompter().statusClose();
    if (!ok) {
        QFile::remove(work);
        MsgErr(QStringLiteral("Fehler: Tabelle '") + shown +
               QStringLiteral("' konnte nicht angelegt werden") +
               (doc.cerror.isEmpty() ? QString() : u'\n' + doc.cerror));
        return false;
    }
    xoffice::showcalcdocument(coutfile);
    MsgInfo(QStringLiteral("Daten übertragen!\nDatei '") + shown + QStringLiteral("' wurde erstellt."));
    return true;
}

} // namespace kita
