/*
 * Shows the info centre, a window of nine tiles for due tasks, deadlines, absences, birthdays, key
 * figures, a note and two reminders. On opening, smdashboard creates the tiles and refreshes each
 * one; a list tile then reads its rows, which carry the key with which a selected line opens the
 * matching form. Several tiles hold back data of areas denied to the user. A change of size lays
 * the tiles out anew and hides those beyond the count the layout allows. The note is written back
 * when the window is destroyed.
 */
#include "correspondence/forms/dashboardform.h"

#include "app/appsettings.h"
#include "children/masernschutz.h"
#include "correspondence/forms/keyfigures.h"
#include "correspondence/hooks.h"
#include "correspondence/infocentre.h"
#include "correspondence/tasks.h"
#include "data/mandef.h"
#include "ui/forms/controls.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectorsupport.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kita {

namespace {

// An invalid date gives an empty text, so the cells of missing dates stay blank.
QString dmy(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Asks for the right "-", which marks an area as closed to the user: true means the tile must not
// show its data.
bool denied(const char *area)
{
    return currentUser().allowed(QString::fromLatin1(area), QStringLiteral("-"));
}

// Common query of the tiles. The values for the ? marks go into params in the order in which the
// marks stand in where.
QueryResult rows(const char *dataId, const QString &from, const QString &fields, const QString &where,
                 const Params &params, const QString &order)
{
    return selectordata::clientRows(QString::fromLatin1(dataId), from, fields, where, params, order);
}

QString cell(const QueryResult &r, int i, const char *column)
{
    return selectordata::text(r, i, column);
}

QDate date(const QueryResult &r, int i, const char *column)
{
    return r.value(i, QString::fromLatin1(column)).toDate();
}

// Gives "Muster, Anna", or only "Muster" when there is no first name, so no stray comma is left.
QString nameOf(const QueryResult &r, int i)
{
    const QString first = cell(r, i, "vorname");
    return cell(r, i, "name") + (first.isEmpty() ? QString() : QStringLiteral(", ") + first);
}

void openForm(const QString &form, const QList<Value> &params)
{
    formsRegistry().doform(form, params);
}

// A list widget that reads its rows whenever it is refreshed.
class listtile : public xlistwidget
{
public:
    using xlistwidget::xlistwidget;
    // Derived tiles supply filllist and leave setwidget alone. Each begins there with initlist,
    // before any early return, so a denied or empty tile has gone through it as well.
    void setwidget() override { filllist(); }
};

class wttasks : public listtile
{
public:
    explicit wttasks(QWidget *p) : listtile(QStringLiteral("wttasks"), 1, p) {}
    void filllist() override
    {
        initlist();
        int total = 0;
        // The total comes back beside the list, and the caption uses it rather than the list's
        // length, so the two may differ.
        const QList<DueTask> tasks = dashboardTasks(101, &total);
        if (tasks.isEmpty()) {
            setcaption(QStringLiteral("Fällige Aufgaben"));
            setinfo(QStringLiteral("Sie haben momentan keine fälligen Aufgaben hinterlegt."));
            return;
        }
        setcaption(total == 1 ? QStringLiteral("Eine fällige Aufgabe")
                              : QString::number(total) + QStringLiteral(" fällige Aufgaben"));
        addcolumn(QStringLiteral("Datum"), QStringLiteral("80"));
        addcolumn(QStringLiteral("Betreff"), QStringLiteral("200/1"));
        addcolumn(QStringLiteral("Priorität"), QStringLiteral("60"));
        // The line breaks part the cells: date, subject and priority, in the order of the columns
        // added above.
        for (const DueTask &t : tasks)
            addlistitem(Value(t.tasknr),
                        dmy(t.faellig) + u'\n' + t.betreff + u'\n' + getTaskPrio(t.prio).trimmed());
    }
    void listselected(int line, int) override { openForm(QStringLiteral("sysdemTask"), {getkey(line)}); }
};

// Lists the qualifications of employees whose vorlagedat has come. The deadline fubis only sorts,
// labels and colours the rows, so an entry can appear before it is due.
class wtfunktionen : public listtile
{
public:
    explicit wtfunktionen(QWidget *p) : listtile(QStringLiteral("wtfunktionen"), 2, p) {}
    void filllist() override
    {
        initlist();
        // Comes before the caption, so for a user without access the method sets neither caption
        // nor rows.
        if (denied("mi"))
            return;
        setcaption(QStringLiteral("Funktionen/Qualifikationen"));
        const QDate today = appContext().today();
        // The vorlagedat must lie within the last 3000 days, today included. The employee must
        // have joined by today and not have left before it; a leaving date that is NULL or below
        // '1000-01-01' counts as none, so such a person is still employed.
        const QueryResult r =
            rows("mf",
                 QStringLiteral("%d\\mabfun f JOIN %d\\mitarb m ON m.adrnr = f.adrnr JOIN %d\\adressen a ON "
                                "a.adrnr = f.adrnr"),
                 QStringLiteral("f.mfnr, f.fubis, f.betreff, a.name, a.vorname"),
                 QStringLiteral(
                     "f.vorlagedat >= ? AND f.vorlagedat <= ? AND m.eintrdatum >= '1000-01-01' AND "
                     "m.eintrdatum <= ? AND (coalesce(m.austrdat, '') < '1000-01-01' OR m.austrdat >= ?)"),
                 {Value(today.addDays(-3000)), Value(today), Value(today), Value(today)},
                 QStringLiteral("f.fubis"));
        if (r.size() == 0) {
            setinfo(QStringLiteral(
                "Es sind keine fälligen Wiedervorlagen zu Funktionen/Qualifikationen gesetzt."));
            return;
        }
        setcaption((r.size() == 1
                        ? QStringLiteral("Eine Funktion/Qualifikation")
                        : QString::number(r.size()) + QStringLiteral(" Funktionen/Qualifikationen")) +
                   QStringLiteral(" fällig"));
        addcolumn(QStringLiteral("MitarbeiterIn"), QStringLiteral("150/1"));
        addcolumn(QStringLiteral("Fällig am"), QStringLiteral("90"));
        addcolumn(QStringLiteral("Funktion/Qualifikation"), QStringLiteral("150/1"));
        for (int i = 0; i < r.size(); ++i) {
            // A deadline of today already counts as due and is red, while later ones are green. A
            // missing deadline gives an empty cell and green.
            const QDate bis = date(r, i, "fubis");
            const bool due = bis.isValid() && bis <= today;
            addlistitem(Value(selectordata::number(r, i, "mfnr")),
                        nameOf(r, i) + u'\n' +
                            (bis.isValid() ? daysInWords(int(today.daysTo(bis))) : QString()) + u'\n' +
                            cell(r, i, "betreff"),
                        due ? QColor(Qt::red) : QColor(Qt::darkGreen));
        }
    }
    void listselected(int line, int) override { openForm(QStringLiteral("demMabFun"), {getkey(line)}); }
};

// Shows either a message or the grid of key figures, both in the same place: the grid is laid
// exactly over the text box, which is hidden while the figures are shown.
class wtanalyse : public xtaskwidget
{
public:
    explicit wtanalyse(QWidget *p) : xtaskwidget(QStringLiteral("wtanalyse"), 3, p)
    {
        ctgAnalyse = new xctgrid(QStringLiteral("ctgAnalyse"), this);
        ctgAnalyse->lresizecolumns = true;
        ctgAnalyse->hide();
    }
    xctgrid *ctgAnalyse;
    void setwidget() override
    {
        const QDate today = appContext().today();
        setcaption(QStringLiteral("Kennzahlen Kalenderjahr ") + QString::number(today.year()));
        // Hidden first, so that after a refresh ending in one of the messages no old figures stay
        // visible.
        ctgAnalyse->hide();
        if (!fillCompactAnalysis(*ctgAnalyse, today.year())) {
            setinfo(
                QStringLiteral("Es sind noch keine Kinder erfasst. Eine Analyse ist noch nicht möglich."));
            return;
        }
        // Tested after the filling, so a client without children gets the first message whatever
        // the user's rights are.
        if (denied("analyse")) {
            setinfo(QStringLiteral("Die Anzeige der Analyse ist nicht aktiv."));
            return;
        }
        settask(QString(), QStringLiteral("Analyse"));
        // The grid takes the place of the text.
        textbox->hide();
        ctgAnalyse->show();
        // Needed here as well as in resizeEvent: the grid was hidden during earlier resizes, and
        // placeGrid skips a hidden grid.
        placeGrid();
    }
    void onaction() override { openForm(QStringLiteral("frmAsAnalyse"), {}); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The base class goes first, because placeGrid reads the text box's geometry afterwards.
        xtaskwidget::resizeEvent(e);
        placeGrid();
    }

private:
    void placeGrid()
    {
        // isVisibleTo asks only about the grid within this tile, so it is already true while the
        // window itself is not yet shown; isVisible would be false then and the grid would not be
        // placed.
        if (!ctgAnalyse->isVisibleTo(this))
            return;
        ctgAnalyse->setGeometry(textbox->geometry());
        ctgAnalyse->resizecolumns(ctgAnalyse->width());
    }
};

// Children whose proof of measles protection still needs attention. The query makes a rough
// choice; getMasernStatusInfoNeu then judges each child, and its answer decides whether and in
// which colours the child appears.
class wtmasern : public listtile
{
public:
    explicit wtmasern(QWidget *p) : listtile(QStringLiteral("wtmasern"), 4, p) {}
    void filllist() override
    {
        initlist();
        if (denied("ki"))
            return;
        setcaption(QStringLiteral("Fehlende Nachweise zum Masernschutz"));
        const QDate today = appContext().today();
        // Takes children of status "+" without a second vaccination date and without one of the
        // states J2, J3 or J5. Admission may lie up to 60 days ahead, so a child starting next
        // month is shown already; one whose leaving date is past is left out.
        const QueryResult r = rows(
            "ki", QStringLiteral("%d\\kind a"),
            QStringLiteral(
                "a.kindnr, a.name, a.vorname, a.gebdatum, a.aufndat, a.austrdat, a.ismstatus, a.ism1dat, "
                "a.ism2dat, a.ismmoeglab, a.ismmelddat"),
            QStringLiteral(
                "a.status = '+' AND coalesce(a.ismstatus, '') NOT IN ('J2', 'J3', 'J5') AND "
                "coalesce(a.ism2dat, '') < '1000-01-01' AND a.aufndat >= '1000-01-01' AND a.aufndat <= ? "
                "AND (coalesce(a.austrdat, '') < '1000-01-01' OR a.austrdat >= ?)"),
            {Value(today.addDays(60)), Value(today)}, QStringLiteral("a.name, a.vorname"));
        addcolumn(QStringLiteral("Kind"), QStringLiteral("150/1"));
        addcolumn(QStringLiteral("Geburtstag"), QStringLiteral("80"));
        addcolumn(QStringLiteral("Alter"), QStringLiteral("40"));
        addcolumn(QStringLiteral("Info"), QStringLiteral("200/1"));
        // Counts the lines really added: the query may return children who are all skipped below,
        // and the closing message has to come then too.
        int shown = 0;
        for (int i = 0; i < r.size(); ++i) {
            // A valid ismmelddat ends the matter for this tile, whatever the status says.
            if (date(r, i, "ismmelddat").isValid())
                continue;
            const QDate birth = date(r, i, "gebdatum");
            // The answer is one text with parts separated by #: part 0 is shown in the column
            // Info, part 1 decides about bold type and part 2 is the colour letter. value() gives
            // an empty string for a missing part, so an answer without a colour ends up grey on
            // white.
            const QStringList info =
                getMasernStatusInfoNeu(birth, date(r, i, "aufndat"), date(r, i, "austrdat"),
                                       cell(r, i, "ismstatus"), QStringLiteral("K"), date(r, i, "ism1dat"),
                                       date(r, i, "ism2dat"), date(r, i, "ismmoeglab"),
                                       date(r, i, "ismmelddat"))
                    .split(u'#');
            const QString colour = info.value(2).trimmed().toUpper();
            if (colour == u"G")
                continue;
            // Has an effect only together with R or O, as the call below combines the two: a red
            // line whose part 1 starts with "Meldung" stays in normal type.
            const bool bold = !info.value(1).startsWith(QStringLiteral("Meldung"));
            QColor fore(Qt::gray), back(Qt::white);
            if (colour == u"R" || colour == u"O") {
                fore = Qt::white;
                back = colour == u"R" ? QColor(Qt::red) : QColor(255, 128, 0);
            }
            addlistitem(Value(selectordata::number(r, i, "kindnr")),
                        nameOf(r, i) + u'\n' + dmy(birth) + u'\n' +
                            QString::number(completedYears(birth, today)) + u'\n' + info.value(0),
                        fore, back, (colour == u"R" || colour == u"O") && bold);
            ++shown;
        }
        if (shown == 0)
            setinfo(QStringLiteral(
                "Derzeit besteht kein akuter Handlungsbedarf in Bezug auf Nachweise zum Masernschutz."));
    }
    void listselected(int line, int) override
    {
        openForm(QStringLiteral("frmKind"), {getkey(line), Value(QStringLiteral("I"))});
    }
};

// Absences of today, read from the appointments with fehlzeit = 1 that are not cancelled. First
// and last day both count: an absence from 3 to 7 May appears on each of these five days. The left
// join keeps an absence whose adrnr finds no address.
class wtfehltage : public listtile
{
public:
    explicit wtfehltage(QWidget *p) : listtile(QStringLiteral("wtfehltage"), 5, p) {}
    void filllist() override
    {
        initlist();
        if (denied("mi"))
            return;
        setcaption(QStringLiteral("Fehlzeiten"));
        const QDate today = appContext().today();
        // An absence without an end counts on its first day only.
        const QueryResult r =
            rows("te", QStringLiteral("%d\\termin t LEFT JOIN %d\\adressen a ON a.adrnr = t.adrnr"),
                 QStringLiteral("t.termid, t.beginndat, t.enddat, t.typ, t.betreff, a.name, a.vorname"),
                 QStringLiteral("t.fehlzeit = 1 AND coalesce(t.storno, 0) = 0 AND t.beginndat <= ? AND "
                                "((t.enddat >= '1000-01-01' AND t.enddat >= ?) OR "
                                "(coalesce(t.enddat, '') < '1000-01-01' AND t.beginndat = ?))"),
                 {Value(today), Value(today), Value(today)}, QStringLiteral("t.beginndat"));
        if (r.size() == 0) {
            setinfo(QStringLiteral("Für heute sind keine Fehlzeiten eingetragen."));
            return;
        }
        setcaption(r.size() == 1 ? QStringLiteral("Eine Fehlzeit")
                                 : QString::number(r.size()) + QStringLiteral(" Fehlzeiten"));
        addcolumn(QStringLiteral("Datum/Zeitraum"), QStringLiteral("150"));
        addcolumn(QStringLiteral("Mitarbeiter/In"), QStringLiteral("150/1"));
        addcolumn(QStringLiteral("Betreff"), QStringLiteral("150/1"));
        for (int i = 0; i < r.size(); ++i) {
            const QDate end = date(r, i, "enddat");
            const QString period = dmy(date(r, i, "beginndat")) +
                                   (end.isValid() ? QStringLiteral(" bis ") + dmy(end) : QString());
            // K is shown dark red and U dark green, in either case of the letter; other types are
            // grey.
            const QString typ = cell(r, i, "typ").toUpper();
            const QColor c = typ == u"K"   ? QColor(Qt::darkRed)
                             : typ == u"U" ? QColor(Qt::darkGreen)
                                           : QColor(Qt::gray);
            addlistitem(Value(selectordata::number(r, i, "termid")),
                        period + u'\n' + nameOf(r, i) + u'\n' + cell(r, i, "betreff"), c);
        }
    }
    void listselected(int line, int) override { openForm(QStringLiteral("demTermin"), {getkey(line)}); }
};

// The free note of the client. It is written back to the client it was read from,
// even when another client became active meanwhile.
class wtnotiz : public xwidget
{
public:
    explicit wtnotiz(QWidget *p) : xwidget(QStringLiteral("wtnotiz"), 6, p)
    {
        edtNotiz = new xeditbox(QStringLiteral("edtNotiz"), this);
    }
    void setwidget() override
    {
        setcaption(QStringLiteral("Notiz"));
        m_client = appContext().clientNumber();
        edtNotiz->setPlainText(GetManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), true, m_client));
    }
    void save()
    {
        // m_client is 0 until setwidget has read a note, so an editor that was not filled does not
        // overwrite a stored note.
        if (m_client > 0)
            setManDef(QStringLiteral("DAB_NOTIZ"), QStringLiteral("DAB"), edtNotiz->toPlainText(), true,
                      m_client);
    }
    xeditbox *edtNotiz;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        xwidget::resizeEvent(e);
        // The editor takes the space below the caption. With scaled(10) = 10 and a tile 300 wide
        // it is 280 wide, leaving a margin of 10 at the left, the right and the bottom.
        const int top = lblWidgetCaption->geometry().bottom() + scaled(6);
        edtNotiz->setGeometry(scaled(10), top, width() - scaled(20), height() - top - scaled(10));
    }

private:
    qint64 m_client = 0;
};

// Birthdays close to today, children first and employees after them. Both groups share one list,
// so the key has the letter K or M before the number; listselected reads the letter to choose the
// form and takes it off again.
class wtgeburtstage : public listtile
{
public:
    explicit wtgeburtstage(QWidget *p) : listtile(QStringLiteral("wtgeburtstage"), 7, p) {}
    void filllist() override
    {
        initlist();
        setcaption(QStringLiteral("Geburtstage"));
        const QDate today = appContext().today();
        // Goes to both queries as the latest joining date and the earliest leaving date: someone
        // who joins in 3 days or left 3 days ago is still included.
        const Params window{Value(today.addDays(3)), Value(today.addDays(-3))};
        struct Row
        {
            QString key;
            QString who;
            QDate birth;
        };
        QList<Row> children, staff;
        // Keeps the rows that birthdayInWindow accepts and sorts them by month and day without the
        // year of birth: 3 May 1980 comes before 5 May 2019. The sort is stable, so people with
        // the same birthday stay in the query's number order.
        const auto collect = [&](const QueryResult &r, const char *keyColumn, const char *prefix,
                                 QList<Row> &out) {
            for (int i = 0; i < r.size(); ++i) {
                const QDate birth = date(r, i, "gebdatum");
                if (birthdayInWindow(birth, today))
                    out << Row{QString::fromLatin1(prefix) +
                                   QString::number(selectordata::number(r, i, keyColumn)),
                               QString::fromLatin1(prefix) + QStringLiteral(": ") + cell(r, i, "vorname") +
                                   u' ' + cell(r, i, "name"),
                               birth};
            }
            std::stable_sort(out.begin(), out.end(), [](const Row &a, const Row &b) {
                return std::pair(a.birth.month(), a.birth.day()) < std::pair(b.birth.month(), b.birth.day());
            });
        };
        // The two areas are checked separately, so a user denied one of them still sees the
        // birthdays of the other.
        if (!denied("ki"))
            collect(rows("ki", QStringLiteral("%d\\kind a"),
                         QStringLiteral("a.kindnr, a.name, a.vorname, a.gebdatum"),
                         QStringLiteral("a.aufndat >= '1000-01-01' AND a.aufndat <= ? AND "
                                        "(coalesce(a.austrdat, '') < '1000-01-01' OR a.austrdat >= ?)"),
                         window, QStringLiteral("a.kindnr")),
                    "kindnr", "K", children);
        if (!denied("mi"))
            collect(rows("mi", QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr"),
                         QStringLiteral("m.adrnr, a.name, a.vorname, a.gebdatum"),
                         QStringLiteral("m.eintrdatum >= '1000-01-01' AND m.eintrdatum <= ? AND "
                                        "(coalesce(m.austrdat, '') < '1000-01-01' OR m.austrdat >= ?)"),
                         window, QStringLiteral("m.adrnr")),
                    "adrnr", "M", staff);
        const QList<Row> all = children + staff;
        if (all.isEmpty()) {
            setinfo(QStringLiteral("Aktuell stehen keine Geburtstage an."));
            return;
        }
        addcolumn(QStringLiteral("Kind"), QStringLiteral("150/1"));
        addcolumn(QStringLiteral("wann"), QStringLiteral("80"));
        addcolumn(QStringLiteral("Geburtstag"), QStringLiteral("80"));
        addcolumn(QStringLiteral("Alter"), QStringLiteral("40"));
        for (const Row &row : all) {
            // The colour depends on the size of the distance, not on its sign: 1 and -1 are both
            // black, and the further away, the paler the line.
            const int d = birthdayDistance(row.birth, today);
            const QColor c = d == 0             ? QColor(Qt::darkGreen)
                             : std::abs(d) == 1 ? QColor(Qt::black)
                             : std::abs(d) == 2 ? QColor(Qt::darkGray)
                                                : QColor(Qt::gray);
            addlistitem(Value(row.key),
                        row.who + u'\n' + daysInWords(d) + u'\n' + dmy(row.birth) + u'\n' +
                            QString::number(completedYears(row.birth, today)),
                        c);
        }
    }
    void listselected(int line, int) override
    {
        // For "M25" the form is frmMitarb and the number 25; "K25" opens frmKind with the same
        // number.
        const QString key = getkey(line).toString();
        openForm(key.startsWith(u'M') ? QStringLiteral("frmMitarb") : QStringLiteral("frmKind"),
                 {Value(key.mid(1).toLongLong())});
    }
};

// The reminder of the data-protection clean-up: asked only when the client's last
// clean-up lies more than 90 days back.
class wtdatenbereinigung : public xtaskwidget
{
public:
    explicit wtdatenbereinigung(QWidget *p) : xtaskwidget(QStringLiteral("wttask"), 8, p) {}
    void setwidget() override
    {
        // Cleared first, so that a refresh leaves no old caption when the reminder is not due.
        setcaption(QString());
        const QDate today = appContext().today();
        const QDate last = lastCleanup(today);
        CleanupCounts counts;
        // Exactly 90 days is not yet due, 91 is. The hook is tested before it is called, and it is
        // called only once the date has passed the limit; it receives counts to fill, and its
        // answer can still end the reminder.
        if (last.daysTo(today) <= 90 || !correspondenceHooks().cleanupDue ||
            !correspondenceHooks().cleanupDue(counts))
            return;
        setcaption(QStringLiteral("Datenbereinigung (DSGVO)"));
        // Readers and users without the right "3" on "ma" get the caption only, neither the counts
        // nor the action.
        if (!currentUser().allowed(QStringLiteral("ma"), QStringLiteral("3")) || currentUser().isreader())
            return;
        settask(cleanupText(counts), QStringLiteral("Datenbereinigung starten"));
    }
    void onaction() override { openForm(QStringLiteral("assdatenbereinigung"), {}); }

private:
    // Written by the clean-up as "dd.mm.yyyy" under [Datenbereinigung] "M" + client
    // number of the client group's ini; none counts as 91 days back.
    static QDate lastCleanup(const QDate &today)
    {
        // The setting is keyed by the client number, so each client of the group has a date of its
        // own.
        const SettingDef client =
            appSettingDefs().letztebereinigung.keyed(QString::number(appContext().clientNumber()));
        const QString stored = IniRows(appContext().ini(IniScope::Group)).text(client).trimmed();
        const QDate d = QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
        // A text that is not a date is treated like a missing one; 91 is the smallest distance
        // above the limit of 90, so the reminder is possible at once.
        return d.isValid() ? d : today.addDays(-91);
    }
};

// One tile for two reminders. The monthly export has priority; an old password is mentioned only
// when no export is due.
class wttaskkibigweb : public xtaskwidget
{
public:
    explicit wttaskkibigweb(QWidget *p) : xtaskwidget(QStringLiteral("wttaskkibigweb"), 9, p) {}
    void setwidget() override
    {
        const QDate today = appContext().today();
        setcaption(QString());
        if (kibigWebReminderDue(today)) {
            setcaption(QStringLiteral("Monatsdaten KiBiG.web"));
            settask(QStringLiteral("Die aktuellen Abrechnungsdaten müssen bis spätestens 15. ") +
                        germanMonth(today.month()) + QStringLiteral(" nach KiBiG.web übertragen werden.") +
                        u'\n' +
                        QStringLiteral("Diese Verpflichtung ist in Art. 19 Nr. 8 BayKiBiG geregelt und "
                                       "Fördervoraussetzung."),
                    QStringLiteral("Export nach KiBiG.web starten"));
        } else if (passwordOld(today)) {
            setcaption(QStringLiteral("Passwortsicherheit"));
            settask(
                QStringLiteral("Sie haben Ihr Passwort seit mehr als einem Jahr nicht mehr geändert. Zur "
                               "Erhöhung der Sicherheit sollten Sie dies in regemäßigen Abständen machen."),
                QStringLiteral("Passwort jetzt ändern"));
        }
    }
    void onaction() override
    {
        // Tests again what setwidget tested, because the tile does not remember which reminder it
        // shows; the order has to stay the same in both. Supervisors get no password reminder, so
        // without a due export nothing happens for them.
        if (kibigWebReminderDue(appContext().today()))
            openForm(QStringLiteral("asskibigwebexport"), {});
        else if (!currentUser().issupervisor())
            currentUser().changepw();
    }

private:
    static bool passwordOld(const QDate &today)
    {
        const xuser &u = currentUser();
        // A password without a recorded change counts as old. Otherwise day 367 is the first to
        // remind, so even a full leap year of 366 days is not yet too long.
        return !u.issupervisor() && (u.dlastpwchange.isNull() || u.dlastpwchange.daysTo(today) > 366);
    }
};

// The info centre: nine widgets in a grid that follows the window's size.
class smdashboard : public QFrame
{
public:
    explicit smdashboard(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("smdashboard"));
        // The place in this list is the tile's number minus one, and resizeEvent uses it to find
        // the cell. Places 5 and 7 are filled below, which must happen before the loop that calls
        // through every pointer. The tiles are children of this frame, and Qt deletes them with
        // it.
        m_widgets = {new wttasks(this),       new wtfunktionen(this),
                     new wtanalyse(this),     new wtmasern(this),
                     new wtfehltage(this),    nullptr,
                     new wtgeburtstage(this), nullptr,
                     new wttaskkibigweb(this)};
        m_notiz = new wtnotiz(this);
        m_widgets[5] = m_notiz;
        m_widgets[7] = new wtdatenbereinigung(this);
        for (xwidget *w : m_widgets)
            w->refreshwidget();
    }
    InfoCentreLayout layout;
    wtnotiz *m_notiz;
    QList<xwidget *> m_widgets;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QFrame::resizeEvent(e);
        const int pad = scaled(15);
        layout = infoCentreLayout(width(), height(), scaled(300), scaled(150));
        // There is one gap more than there are columns, as both edges have one. With pad 15, width
        // 900 and 3 columns, a column is (900 - 60) / 3 = 280 wide. The layout must report at
        // least one column and one row, since both are divisors.
        const int cw = (width() - (layout.ncols + 1) * pad) / layout.ncols;
        const int rh = (height() - (layout.nrows + 1) * pad) / layout.nrows;
        for (int i = 0; i < m_widgets.size(); ++i) {
            // Cells are counted from 1, in the index as well as in x and y. With the numbers
            // above, a cell at x = 2 that is 2 columns wide starts at 15 + 295 = 310 and measures
            // 2 * 280 + 15 = 575, taking in the gap between its columns.
            const QRect c = layout.cell[i + 1];
            const bool shown = i + 1 <= layout.nwidgetcount;
            // Hidden tiles are given a geometry as well, so layout.cell must hold an entry for all
            // nine.
            m_widgets[i]->setVisible(shown);
            m_widgets[i]->setGeometry(pad + (c.x() - 1) * (cw + pad), pad + (c.y() - 1) * (rh + pad),
                                      c.width() * cw + (c.width() - 1) * pad,
                                      c.height() * rh + (c.height() - 1) * pad);
        }
    }
};

class frmDashboard : public xform
{
public:
    frmDashboard()
    {
        cname = QStringLiteral("frmDashboard");
        setWindowTitle(QStringLiteral("Info-Zentrale"));
        setMinimumSize(300, 240);
        auto *v = new QVBoxLayout(this);
        dashboard = new smdashboard(this);
        v->addWidget(dashboard, 1);
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *close = new QPushButton(QStringLiteral("Schließen"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        row->addWidget(close);
        v->addLayout(row);
        connect(close, &QPushButton::clicked, this, [this] { closeForm(); });
        resize(900, 640);
    }
    // The dashboard is a child widget, which Qt deletes only in the base class destructor. At this
    // point the note's editor still exists and can be read, whichever way the window was closed.
    ~frmDashboard() override { dashboard->m_notiz->save(); }
    smdashboard *dashboard;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Returning true marks Escape as handled once the window has been told to close; other
        // keys go on to the base class.
        if (key == Qt::Key_Escape) {
            closeForm();
            return true;
        }
        return xform::previewKey(key, modifiers);
    }
};

} // namespace

void registerDashboardForm(FormFactory &factory)
{
    registerForm<frmDashboard>(factory, QStringLiteral("frmDashboard"));
}

} // namespace kita
