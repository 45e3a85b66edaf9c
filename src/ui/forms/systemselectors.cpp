/*
 * Fills the combo boxes for clients, house banks, users, client groups, due tasks and task
 * references. A fill method queries the rows, adds the shown text with its key as a string in the
 * item data, and then sets the selection. Loading a record searches for that string, so keys must
 * be written the same way when filling and when searching. Reading turns the key back into a
 * number, with 0 for no selection. The search criteria are made on first request, belong to their
 * box and read its state through callbacks.
 */
#include "app/settings.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/duetasks.h"
#include "data/record.h"
#include "ui/criteria.h"
#include "ui/extctrllogic.h"
#include "ui/forms/selectors.h"
#include "ui/forms/selectorsupport.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/options.h"
#include "util/params.h"

#include <algorithm>

// The selectors over the system tables: clients, house banks, users, client groups, tasks.

namespace kita {

using namespace selectordata;

// ---------------------------------------------------------------- clients

xcbomandanten::xcbomandanten(const QString &name, QWidget *parent, bool includeExtern, bool onlyExtern)
    : xcombobox(name, parent), lincludeexternman(includeExtern), lonlyexternman(onlyExtern)
{
    filllist();
}

xcbomandanten::~xcbomandanten() = default;

// Lists either the external clients alone, without regard to client groups, or the clients of the
// user's group when groups are in use. In the second case external clients are left out unless
// they were asked for.
void xcbomandanten::filllist()
{
    clear();
    if (!ison())
        return;
    // A missing status and one of blanks both count as empty, so such clients are not taken for
    // external.
    const QString status = QStringLiteral("coalesce(trim(m.status), '')");
    QString sql = QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort FROM ") + sysTable("sysman") +
                  QStringLiteral(" m");
    Params params;
    QStringList where;
    if (lonlyexternman) {
        where << status + QStringLiteral(" = 'E'");
    } else {
        if (clientGroupsInUse()) {
            where << QStringLiteral("m.mannr IN (SELECT mannr FROM ") + sysTable("sysmgm") +
                         QStringLiteral(" WHERE mangrpnr = ?)");
            params << Value(boClientGroupNumber());
        }
        if (!lincludeexternman)
            where << status + QStringLiteral(" = ''");
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY m.einrichtng");
    // The tables named here follow the statement: sysmgm is read only when the group filter above
    // was added.
    const QueryResult r = clientGroupsInUse() && !lonlyexternman ? sysRows(sql, params, {"sysman", "sysmgm"})
                                                                 : sysRows(sql, params, {"sysman"});
    // Collected before filling, because the query orders by name alone while the box shows name
    // and town in the order of the user's locale.
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < r.size(); ++i) {
        const QString shown = (text(r, i, "einrichtng") + u' ' + text(r, i, "ort")).trimmed();
        rows.append({shown, QString::number(number(r, i, "mannr"))});
    }
    // Sorted by the shown text.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto &row : rows)
        addItem(row.first, row.second);
    // Qt selects the first item added to an empty box, so the selection has to be cleared after
    // filling.
    setCurrentIndex(-1);
}

qint64 xcbomandanten::getmannr() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong();
}

// A missing field, a number of 0 or less and a client not in the list all leave the box without a
// selection.
void xcbomandanten::setds(const QString &, Record &record)
{
    const qint64 n = record.has(cmanfield) ? record.value(cmanfield).toInt() : 0;
    setCurrentIndex(n > 0 ? findData(QString::number(n)) : -1);
}

// Writes only a field the record already has; no selection writes 0.
void xcbomandanten::getds(const QString &, Record &record)
{
    if (record.has(cmanfield))
        record.set(cmanfield, Value(getmannr()));
}

// Built once and kept. The callbacks ask the box each time, so a later change of field or
// selection still counts. The pointer stays the box's property and must not be used after the box
// is gone.
xcriterion *xcbomandanten::criterion()
{
    if (!m_criterion)
        m_criterion = numberCriterion(
            objectName(), [this] { return getwherefield(); }, [this] { return getmannr(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- house banks

xcbohausbanken::xcbohausbanken(const QString &name, QWidget *parent, const QString &bankSource)
    : xcombobox(name, parent), cbanksource(bankSource)
{
    // The name standard is resolved once, here, by the manbank option. In fill() only the ending
    // of the name matters, as it decides which key the rows get.
    if (cbanksource.compare(QStringLiteral("standard"), Qt::CaseInsensitive) == 0)
        cbanksource = opt::manbank.value().toBool() ? QStringLiteral("sysmba") : QStringLiteral("mandanten");
}

// Lists the current client's accounts and preselects one: the saved bank if it is still in the
// list, else the sole account. An empty box is disabled.
void xcbohausbanken::fill()
{
    clear();
    const QueryResult r =
        sysRows(QStringLiteral("SELECT banknr, name, iban, bic, konto, kontonr, blz FROM ") +
                    sysTable("sysmba") + QStringLiteral(" WHERE mannr = ? ORDER BY banknr"),
                {Value(appContext().clientNumber())}, {"sysmba"});
    const bool byBlz = cbanksource.endsWith(QStringLiteral("blz"), Qt::CaseInsensitive);
    // The program runs in SEPA mode: accounts are shown by their IBAN.
    const bool sepa = true;
    for (int i = 0; i < r.size(); ++i) {
        // Accounts without an IBAN or a BIC are skipped, so an item's index can be lower than its
        // row in the result; the code below therefore uses count() - 1, not i.
        if (text(r, i, "iban").isEmpty() || text(r, i, "bic").isEmpty())
            continue;
        const QString name = text(r, i, "name");
        const QString shown = sepa ? name + QStringLiteral(" (") + formatIBAN(text(r, i, "iban")) +
                                         QStringLiteral(") ") + text(r, i, "konto")
                                   : name + QStringLiteral(" (") + text(r, i, "kontonr") +
                                         QStringLiteral(", BLZ ") + text(r, i, "blz") + u')';
        // A bank code is filled up to eight digits, so 1234567 becomes 01234567; otherwise the key
        // is the plain bank number. The saved setting is compared with exactly this text.
        const QString key =
            byBlz ? text(r, i, "blz").rightJustified(8, u'0') : QString::number(number(r, i, "banknr"));
        addItem(shown.trimmed(), key);
        // Extra values lie at UserRole plus their column number, which is how column() finds them
        // again.
        setItemData(count() - 1, text(r, i, "kontonr"), Qt::UserRole + 2);
        setItemData(count() - 1, text(r, i, "blz"), Qt::UserRole + 3);
        setItemData(count() - 1, name, Qt::UserRole + 5);
    }
    setCurrentIndex(-1);
    setEnabled(count() > 0);
    if (count() > 0 && !setsavedbank())
        setdefaultone();
}

// Column 1 is the shown text and column 4 the key; other numbers read the extra values, so 2 gives
// the account number, 3 the bank code and 5 the name. No selection or a column without a value
// gives an empty string.
QString xcbohausbanken::column(int n) const
{
    const int i = currentIndex();
    if (i < 0)
        return QString();
    switch (n) {
    case 1:
        return itemText(i);
    case 4:
        return itemData(i).toString();
    default:
        return itemData(i, Qt::UserRole + n).toString();
    }
}

// Has to come before fill() for the saved bank to be preselected; without a row nothing is read or
// written.
void xcbohausbanken::bind(const SettingDef &row)
{
    m_row = row;
}

std::optional<SettingDef> xcbohausbanken::entry() const
{
    if (!m_row || !m_row->namesEntry())
        return std::nullopt;
    // Keyed by client number, so the choice is kept separately for each client.
    return m_row->keyed(QString::number(appContext().clientNumber()));
}

bool xcbohausbanken::setsavedbank()
{
    const std::optional<SettingDef> e = entry();
    if (!e)
        return false;
    // Remembered even if the bank is no longer in the list, so that setbank() compares with what
    // is really stored.
    cinibank = IniRows(appContext().ini(IniScope::Group)).text(*e, QString());
    const int i = cinibank.isEmpty() ? -1 : findData(cinibank);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

// Saves the selected key if it differs from the stored one. An empty selection writes nothing and
// so leaves the stored bank in place.
void xcbohausbanken::setbank()
{
    const std::optional<SettingDef> e = entry();
    if (currentIndex() < 0 || !e)
        return;
    const QString v = column(4);
    if (v == cinibank)
        return;
    IniRows(appContext().ini(IniScope::Group)).write(*e, Value(v));
    cinibank = v;
}

// With two or more accounts the choice is left to the user.
void xcbohausbanken::setdefaultone()
{
    if (count() == 1)
        setCurrentIndex(0);
}

// ---------------------------------------------------------------- users

xcbousers::xcbousers(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    fill();
}

xcbousers::~xcbousers() = default;

// Lists the users by the first filter that applies: those who can get tasks, those of the current
// client, or those of the user's client group; with none of them, all users. The constructor has
// already filled the box, so whoever changes one of the flags afterwards must call this again.
void xcbousers::fill()
{
    clear();
    const QString use = sysTable("sysuse");
    const QString mgm = sysTable("sysmgm");
    QString where;
    Params params;
    // Matches users whose client group contains the current client.
    const QString ofClient =
        QStringLiteral("mangrpnr IN (SELECT mangrpnr FROM ") + mgm + QStringLiteral(" WHERE mannr = ?)");
    if (lincludealltasksuser) {
        where = QStringLiteral(" WHERE ") + ofClient +
                QStringLiteral(" OR (coalesce(mangrpnr, 0) = 0 AND gettasks = 1 AND dioezese = ?)");
        // The values follow the order of the question marks: the client, then the region for users
        // without a group who take tasks.
        params << Value(appContext().clientNumber()) << Value(QString(boUserRegion()));
    } else if (lfilterallusersofmandant) {
        where = QStringLiteral(" WHERE ") + ofClient;
        params << Value(appContext().clientNumber());
    } else if (clientGroupsInUse()) {
        where = QStringLiteral(" WHERE mangrpnr = ?");
        params << Value(boClientGroupNumber());
    }
    const QueryResult r = sysRows(QStringLiteral("SELECT usernr, fullname FROM ") + use + where +
                                      QStringLiteral(" ORDER BY fullname"),
                                  params, {"sysuse", "sysmgm"});
    bool self = false;
    const qint64 me = boUserNumber();
    for (int i = 0; i < r.size(); ++i) {
        const qint64 nr = number(r, i, "usernr");
        self = self || nr == me;
        // The key has a fixed width of five, here and in setValue(), because findData compares
        // texts.
        addItem(text(r, i, "fullname"), pad(nr, 5));
    }
    // The logged-in user is added even if the filter left them out. Number 99999 is the system
    // administrator, who gets a row of their own below.
    if (!self && me > 0 && me != 99999) {
        const QueryResult u =
            sysRows(QStringLiteral("SELECT fullname FROM ") + use + QStringLiteral(" WHERE usernr = ?"),
                    {Value(me)}, {"sysuse"});
        // The name known from the login stands in when the table has no row or an empty name.
        const QString name = u.size() > 0 ? text(u, 0, "fullname") : boUserName();
        addItem(name.isEmpty() ? boUserName() : name, pad(me, 5));
    }
    if (appContext().flag(AppFlag::AdminMode) || lincludesysadmin)
        addItem(QStringLiteral("Systemadministrator"), QStringLiteral("99999"));
    if (laddalleuser)
        addItem(QStringLiteral("- Alle Benutzer -"), QStringLiteral("00000"));
    setCurrentIndex(-1);
}

// Selects a user by number, in whatever width it is written. Text that is not a number is passed
// on unchanged, and 0 clears the box unless the row for all users exists.
void xcbousers::setValue(const Value &v)
{
    bool number = false;
    const qint64 nr = v.toString().trimmed().toLongLong(&number);
    if (!number || (nr == 0 && !laddalleuser)) {
        xcombobox::setValue(number ? Value() : v);
        return;
    }
    const QString key = pad(nr, 5);
    // A user outside the filter, such as one stored in an older record, gets a row of their own so
    // that the value can be shown. If no name is found, the number is shown instead. The row lasts
    // until the next fill().
    if (findData(key) < 0) {
        const QueryResult u = sysRows(QStringLiteral("SELECT fullname FROM ") + sysTable("sysuse") +
                                          QStringLiteral(" WHERE usernr = ?"),
                                      {Value(nr)}, {"sysuse"});
        const QString name = nr == 99999    ? QStringLiteral("Systemadministrator")
                             : u.size() > 0 ? text(u, 0, "fullname")
                                            : QString();
        addItem(name.isEmpty() ? QString::number(nr) : name, key);
    }
    xcombobox::setValue(Value(key));
}

xcriterion *xcbousers::criterion()
{
    if (!m_criterion)
        m_criterion = numberCriterion(
            objectName(), [this] { return cwherefield; },
            [this] { return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- client groups

xcbomangruppen::xcbomangruppen(const QString &name, QWidget *parent, bool initialFill)
    : xcombobox(name, parent)
{
    // Without the initial fill the owner can set the filter flags first and then call filllist().
    if (initialFill)
        filllist();
}

xcbomangruppen::~xcbomangruppen() = default;

// Without client groups the box empties and hides itself; with them it is shown again at the end,
// so it can be refilled after the setting changes.
void xcbomangruppen::filllist()
{
    clear();
    if (!ison())
        return;
    if (!clientGroupsInUse()) {
        hide();
        return;
    }
    QList<QPair<QString, QString>> rows;
    QueryResult r;
    // With the filter on, the groups that contain the current client; otherwise all groups of the
    // user's region.
    if (lfiltergroupsofman)
        r = sysRows(QStringLiteral("SELECT DISTINCT g.mangrpnr, g.name FROM ") + sysTable("sysmgr") +
                        QStringLiteral(" g JOIN ") + sysTable("sysmgm") +
                        QStringLiteral(" m ON m.mangrpnr = g.mangrpnr WHERE m.mannr = ? ORDER BY g.name"),
                    {Value(appContext().clientNumber())}, {"sysmgr", "sysmgm"});
    else
        r = sysRows(QStringLiteral("SELECT mangrpnr, name FROM ") + sysTable("sysmgr") +
                        QStringLiteral(" WHERE dioezese = ? ORDER BY name"),
                    {Value(QString(boUserRegion()))}, {"sysmgr"});
    for (int i = 0; i < r.size(); ++i)
        rows.append({text(r, i, "name"), QString::number(number(r, i, "mangrpnr"))});
    // The special rows have letters as keys instead of numbers, and getds() and the criterion read
    // them as 0.
    if (!ljustrealgroups && !lfiltergroupsofman) {
        if (loptionalleeinrichtungen) {
            rows.append({QStringLiteral("- Alle Einrichtungen - "), QStringLiteral("A")});
        } else {
            rows.append(
                {QStringLiteral("- Administration, Zugriff auf alle Gruppen - "), QStringLiteral("A")});
            rows.append({QStringLiteral("- Bearbeitender Zugriff auf alle Gruppen - "), QStringLiteral("B")});
            rows.append({QStringLiteral("- Lesender Zugriff auf alle Gruppen -"), QStringLiteral("R")});
        }
    }
    // The box is sorted by its shown text.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto &row : rows)
        addItem(row.first, row.second);
    setCurrentIndex(-1);
    show();
}

// Offers a group together with the groups it fully contains, and returns whether there is
// something to choose.
bool xcbomangruppen::fillwithgroupandsubgroups(qint64 group)
{
    // The groups all of whose clients are members of the group (the group itself too).
    const QString mgm = sysTable("sysmgm");
    // A double negation: no client of g may be missing from the given group. If group 1 has
    // clients 10, 11 and 12, a group with 10 and 11 passes, while one with 10 and 20 fails because
    // of 20.
    const QString inner = QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + mgm +
                          QStringLiteral(" a WHERE a.mangrpnr = g.mangrpnr "
                                         "AND a.mannr NOT IN (SELECT mannr FROM ") +
                          mgm + QStringLiteral(" WHERE mangrpnr = ?))");
    // An empty group would pass the inner condition by itself, so at least one member is asked for
    // as well.
    const QueryResult others = sysRows(QStringLiteral("SELECT g.mangrpnr FROM ") + sysTable("sysmgr") +
                                           QStringLiteral(" g WHERE g.mangrpnr <> ? AND ") +
                                           QStringLiteral("EXISTS (SELECT 1 FROM ") + mgm +
                                           QStringLiteral(" b WHERE b.mangrpnr = g.mangrpnr) AND ") + inner,
                                       {Value(group), Value(group)}, {"sysmgr", "sysmgm"});
    // Leaves before the box is touched, so its present rows and selection stay.
    if (others.size() == 0)
        return false;
    clear();
    if (!ison() || !clientGroupsInUse()) {
        hide();
        return false;
    }
    // The brackets keep the region condition valid for both alternatives. The group number is
    // passed twice, for the direct comparison and for the inner condition.
    const QueryResult r =
        sysRows(QStringLiteral("SELECT g.mangrpnr, g.name FROM ") + sysTable("sysmgr") +
                    QStringLiteral(" g WHERE g.dioezese = ? AND (g.mangrpnr = ? OR ") + inner +
                    QStringLiteral(") ORDER BY g.name"),
                {Value(QString(boUserRegion())), Value(group), Value(group)}, {"sysmgr", "sysmgm"});
    for (int i = 0; i < r.size(); ++i)
        addItem(text(r, i, "name"), QString::number(number(r, i, "mangrpnr")));
    setCurrentIndex(-1);
    show();
    return count() > 0;
}

void xcbomangruppen::setds(const QString &, Record &record)
{
    // Asks isHidden, not isVisible: a box on a form that is not yet shown is not visible either,
    // but must still take its value.
    if (!clientGroupsInUse() || isHidden() || !record.has(cmanfield))
        return;
    setCurrentIndex(findData(QString::number(record.value(cmanfield).toInt())));
}

void xcbomangruppen::getds(const QString &, Record &record)
{
    // A hidden box leaves the record's field as it is instead of overwriting it with 0.
    if (!clientGroupsInUse() || isHidden() || !record.has(cmanfield))
        return;
    // A special row stands for all groups: number 0.
    record.set(cmanfield,
               Value(currentIndex() < 0 ? qint64(0) : itemData(currentIndex()).toString().toLongLong()));
}

xcriterion *xcbomangruppen::criterion()
{
    if (!m_criterion)
        m_criterion = numberCriterion(
            objectName(), [this] { return getwherefield(); },
            [this] { return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- due tasks

xcboselecttask::xcboselecttask(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    setMaxVisibleItems(15);
    // The signal comes only from a user's choice, so the reset to row 0 does not trigger it again.
    // The box works like a menu: it opens the task and returns to its heading. The number is read
    // first, so a refill of the list in the meantime cannot change it.
    connect(this, &QComboBox::activated, this, [this](int i) {
        const qint64 nr = itemData(i).toString().toLongLong();
        if (lplacedinform)
            markEdited(this);
        ontaskselected(nr);
        setCurrentIndex(0);
    });
    if (opt::ltasks.value().toBool())
        setduetasks();
}

xcboselecttask::~xcboselecttask() = default;

// Row 0 is always a heading with number 0, which ontaskselected() ignores: either the notice that
// there are no tasks, with the box disabled, or the count.
void xcboselecttask::setduetasks()
{
    clear();
    // The rule of the task list and the info centre: one rule for what is due.
    const QueryResult r = dueTaskRows(currentTaskViewer());
    if (r.size() == 0) {
        addItem(QStringLiteral("keine Aufgaben"), QStringLiteral("0"));
        setEnabled(false);
    } else {
        // One task gives "1 fällige Aufgabe", three give "3 fällige Aufgaben". The count covers
        // the whole result, even where the list below stops early.
        addItem(QString::number(r.size()) + QStringLiteral(" fällige Aufgabe") +
                    (r.size() > 1 ? QStringLiteral("n") : QString()),
                QStringLiteral("0"));
        // The separator takes index 1, so the tasks begin at index 2.
        insertSeparator(1);
        const int fi = r.columnIndex(QStringLiteral("faellig"));
        // At most 499 tasks are listed.
        for (int i = 0; i < r.size() && i < 499; ++i) {
            const QDate due = r.rows.at(i).value(fi).toDate();
            const QString subject = text(r, i, "betreff");
            // Without a valid due date the subject stands alone.
            addItem(due.isValid()
                        ? due.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + subject
                        : subject,
                    QString::number(number(r, i, "tasknr")));
        }
        setEnabled(true);
    }
    setCurrentIndex(0);
}

void xcboselecttask::ontaskselected(qint64 tasknr)
{
    if (tasknr > 0)
        formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(tasknr)});
}

qint64 xcboselecttask::getvalue() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong();
}

xcriterion *xcboselecttask::criterion()
{
    if (!m_criterion)
        m_criterion = numberCriterion(
            objectName(), [this] { return cwherefield; }, [this] { return getvalue(); },
            [this] { setCurrentIndex(count() > 0 ? 0 : -1); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- task references

cboreferences::cboreferences(const QString &name, QWidget *parent) : xcombobox(name, parent) {}

// A reference is a two-character identifier followed by a number: ab123 asks the object made for
// ab about entry 123. A reference that is too short, or one for which the factory makes no object,
// gives an empty text.
QString cboreferences::getreferenceinfo(const QString &did)
{
    const QString id = did.trimmed().left(2);
    if (id.size() < 2)
        return QString();
    std::unique_ptr<xbo> bo = boFactory().create(id);
    return bo ? bo->getdsinfo(Value(getreferencekey(did))) : QString();
}

// Skips the identifier; a remainder that is not a number gives 0.
qint64 cboreferences::getreferencekey(const QString &did)
{
    return did.trimmed().mid(2).toLongLong();
}

// Takes up to three references separated by semicolons, after a blank row that lets the user
// choose none. References without a description are left out.
void cboreferences::fillreferences(const QString &dids)
{
    clear();
    addItem(QString(), QString());
    for (int i = 1; i <= 3; ++i) {
        const QString did = GetParam(dids, i, QStringLiteral(";"));
        if (did.isEmpty())
            continue;
        const QString info = getreferenceinfo(did);
        if (!info.isEmpty())
            addItem(info, did);
    }
    // Selects the first real reference, which follows the blank row; if there is none, nothing is
    // selected.
    setCurrentIndex(count() > 1 ? 1 : -1);
}

} // namespace kita
