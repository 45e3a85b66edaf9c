/*
 * Turns the weekly working times of employments into two CSV texts, one of distinct day plans and
 * one of distinct week plans, and saves them in the temp folder. The entry point copies the
 * cursor's rows, aidaPlansOf adds them up per person, and two text functions format the result.
 * Both texts derive a day plan's number from the same id string, which is how a week row refers to
 * its day plans. The id also decides what counts as a duplicate, so a change to planid reaches
 * both files.
 */
#include "admin/dayplans.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/session.h"
#include "io/safefile.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <algorithm>

namespace kita {

namespace {

// 450 minutes give 7 * 100 + 30 = 730 and 600 give 1000. From 0 up, two different minute counts
// never share a result.
int hhmm(int minutes)
{
    return minutes / 60 * 100 + minutes % 60;
}

// The id a plan carries. A day of ten hours or more keeps its four-digit time, so that
// its plan is written with its real target time and not as a day of 0 hours.
QString planid(int minutes)
{
    const QString id = getTagesPlanID(minutes);
    return id == u"***" ? QString::number(hhmm(minutes)) : id;
}

// Fields are quoted as they come, so a field must not contain a double quote itself.
QByteArray line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << u'"' + f + u'"';
    return (quoted.join(u',') + QStringLiteral("\r\n")).toLatin1();
}

// Reads an id back as hours and minutes: "730" gives 07:30, "1000" gives 10:00. "***" would
// convert to 0 and give 00:00, so ids have to come from planid.
QString sollzeit(const QString &id)
{
    const int n = id.toInt();
    return QString::number(n / 100).rightJustified(2, u'0') + u':' +
           QString::number(n % 100).rightJustified(2, u'0');
}

bool writefile(const QString &path, const QByteArray &text, const QString &what)
{
    SafeFile f(path);
    if (!f.open() || !f.write(text) || !f.commit())
        return MsgErr(QStringLiteral("Datei '") + path + QStringLiteral("' mit ") + what +
                      QStringLiteral(" konnte nicht angelegt werden."));
    MsgInfo(QStringLiteral("Datei '") + path + QStringLiteral("' mit ") + what +
            QStringLiteral(" erstellt."));
    return true;
}

} // namespace

QString getTagesPlanID(int minutes)
{
    const int n = hhmm(minutes);
    return n > 959 ? QStringLiteral("***") : QString::number(n).rightJustified(3, u'0');
}

// Employments of one person are summed day by day before a plan is formed: 240 and 210 minutes on
// Monday become one day of 450, id "730". Rows of a person that are not adjacent would count as
// two people.
AidaPlans aidaPlansOf(const QList<QPair<qint64, QString>> &employments)
{
    AidaPlans plans;
    std::array<int, 5> day{};
    int week = 0;
    // Turns the sums collected so far into plans and clears them for the next person. With a week
    // of 0 no plan is made, which covers the call at the first row and people without working
    // time.
    const auto close = [&] {
        if (week > 0) {
            AidaPlans::Week w{QString(), week, {}};
            for (int d = 0; d < 5; ++d) {
                w.days[d] = planid(day[d]);
                // Ids have three or four digits: joined without a mark two weeks could
                // give one key, and the second plan would be lost.
                w.key += (d > 0 ? QStringLiteral("|") : QString()) + w.days[d];
                // A day of 0 minutes is entered too, as "000", so that each id used by a week has
                // its day plan.
                if (std::none_of(plans.days.cbegin(), plans.days.cend(),
                                 [&w, d](const AidaPlans::Day &p) { return p.id == w.days[d]; }))
                    plans.days << AidaPlans::Day{w.days[d], day[d]};
            }
            if (std::none_of(plans.weeks.cbegin(), plans.weeks.cend(),
                             [&w](const AidaPlans::Week &p) { return p.key == w.key; }))
                plans.weeks << w;
        }
        day.fill(0);
        week = 0;
    };
    qint64 person = 0;
    bool first = true;
    for (const auto &[adrnr, zeiten] : employments) {
        if (first || adrnr != person)
            close();
        first = false;
        person = adrnr;
        boWeekTimes times;
        times.strtotimes(zeiten);
        int total = 0;
        std::array<int, 5> of{};
        for (int d = 0; d < 5; ++d)
            total += of[d] = times.summinutesofday(d + 1);
        if (total <= 0)
            continue;
        week += total;
        for (int d = 0; d < 5; ++d)
            day[d] += of[d];
    }
    // Inside the loop a person is closed when the next one begins, so the last one needs this
    // call.
    close();
    return plans;
}

QByteArray aidaDayPlanText(const AidaPlans &plans)
{
    QByteArray out = line({QStringLiteral("Nr"), QStringLiteral("Bezeichnung"), QStringLiteral("Sollzeit"),
                           QStringLiteral("Gutschrift Fehltage")});
    // The number column drops leading zeros: id "045" is listed as 45, while its name stays "TP
    // 045".
    for (const AidaPlans::Day &d : plans.days)
        out += line(
            {QString::number(d.id.toInt()), QStringLiteral("TP ") + d.id, sollzeit(d.id), sollzeit(d.id)});
    return out;
}

QByteArray aidaWeekPlanText(const AidaPlans &plans)
{
    QByteArray out =
        line({QStringLiteral("Nummer"), QStringLiteral("Bezeichnung"), QStringLiteral("Montag"),
              QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
              QStringLiteral("Freitag"), QStringLiteral("Samstag"), QStringLiteral("Sonntag")});
    int n = 0;
    for (const AidaPlans::Week &w : plans.weeks) {
        // Five days of 450 minutes make 2250, so the name becomes "WP 3730 730 730 730 730 730".
        QString name = QStringLiteral("WP ") + QString::number(hhmm(w.minutes)).rightJustified(4, u'0');
        QStringList fields{QString::number(++n), QString()};
        for (const QString &id : w.days) {
            name += u' ' + id;
            fields << QString::number(id.toInt());
        }
        fields[1] = name;
        fields << QStringLiteral("0") << QStringLiteral("0");
        out += line(fields);
    }
    return out;
}

bool setTagesWochenPlanAusAnstellung(const QString &cursorName, const QDateTime &now)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), cursorName))
        return false;
    Connection &c = s->connection();
    QueryResult r;
    QList<QPair<qint64, QString>> rows;
    if (cursor::read(c, cursorName, r))
        for (int i = 0; i < r.rows.size(); ++i)
            rows << qMakePair(r.value(i, QStringLiteral("adrnr")).toInt(),
                              r.value(i, QStringLiteral("zeiten")).toString());
    // The rows are copied by now, and the cursor is dropped even if reading it failed.
    cursor::drop(c, cursorName);
    const AidaPlans plans = aidaPlansOf(rows);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".csv");
    const QString folder = appContext().path(Folder::Tmp);
    if (!plans.days.isEmpty())
        writefile(folder + QStringLiteral("AIDA-TP-") + stamp, aidaDayPlanText(plans),
                  QStringLiteral("Tagesplänen"));
    if (!plans.weeks.isEmpty())
        writefile(folder + QStringLiteral("AIDA-WP-") + stamp, aidaWeekPlanText(plans),
                  QStringLiteral("Wochenplänen"));
    // True says that the cursor was there; how the file writes went is left to the messages of
    // writefile.
    return true;
}

} // namespace kita
