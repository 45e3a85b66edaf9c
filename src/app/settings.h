#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

namespace kita {

class IniProfile;
class xapplication;
class xprofile;

// Where a setting is kept: the user's, the client group's, the system's or the
// workstation's ini, the client's definitions (group = section) or the fee store (the
// system or the group ini as the options say, in the client's fee section unless a
// section is given).
enum class SettingStore { User, Group, System, Workstation, Client, Fee };

// What a setting holds and so the control that shows it: a check box, a text box, a
// number box, a list of choices, a folder with its dialog, a colour with its dialog.
enum class SettingType { Switch, Text, Number, Choice, Folder, Colour };

struct SettingChoice
{
    QString caption;
    QString value;
};

struct SettingDef;
SettingDef setting(const QString &name, SettingStore store, const QString &section, const QString &key,
                   const QString &caption, SettingType type = SettingType::Switch,
                   const Value &def = Value());

// One setting, declared once: forms, accessors and the change log take it from here.
// A table declares each with setting() and the chained details below; no other code makes one
// (its constructor is private), so that a row is read where it is declared and nowhere invented.
struct SettingDef
{
private:
    friend SettingDef setting(const QString &, SettingStore, const QString &, const QString &,
                              const QString &, SettingType, const Value &);
    SettingDef(const QString &n, SettingStore s, const QString &sec, const QString &k, const QString &c,
               SettingType t, const Value &d)
        : name(n), store(s), section(sec), key(k), caption(c), type(t), def(d)
    {
    }

public:
    QString name; // object name of its control
    SettingStore store = SettingStore::User;

private:
    // Where the entry is kept, known to the settings layer alone (its stores and readers, and the
    // form framework's controls that keep a row's entry as their ini section and key): every other
    // read and write goes through the row, so that no entry is reached by a text.
    friend class SettingStores;
    friend class ContextStores;
    friend class IniRows;
    friend class IniFileRows;
    friend struct IniStore;
    friend class xinicheckbox;
    QString section;
    QString key;

public:
    QString caption;
    SettingType type = SettingType::Switch;
    // The value when none is stored, when it is out of range or not among the choices;
    // when set, from computes it instead (a program option, the fee procedure).
    Value def;
    std::function<Value()> from = {};
    // Numbers: min..max when max > min; texts and numbers: at most len characters.
    qint64 min = 0, max = 0;
    int len = 0;
    QList<SettingChoice> choices = {};
    // When set, the choices are asked for whenever they are listed (rows registered later).
    std::function<QList<SettingChoice>()> choicesFrom = {};
    // The caption in the change log ("" the caption, "-" not logged); choices are
    // logged by their value unless logCaptions.
    QString logCaption = QString();
    bool logCaptions = false;
    // Written whenever the form closes, on Abbruch too.
    bool onClose = false;
    // Folders: a stored folder that is not there shows the default, and a typed one
    // that is not there is refused.
    bool mustExist = false;
    // Folders and colours: the caption of their dialog.
    QString prompt = QString();
    // Where a form shows it: the page and the header it starts (empty: as the one
    // before).
    QString page = QString(), header = QString();
    // While the switch named unless is off, the value is kept in the other store,
    // section and key instead.
    QString unless = QString();
    SettingStore elseStore = SettingStore::User;

private:
    QString elseSection = QString(), elseKey = QString();

public:
    // The section or the key is named only by the run (a form's entry under its own name, a
    // layout's format entry): the row declares the family's store and type, and each read names
    // its entry with in() and keyed(). Such a row has no entry of its own that a control could
    // store and read back, so the round trip of every control leaves it out.
    bool namedAtRun = false;

    // The setting as kept while the switch is off.
    SettingDef otherwise() const
    {
        SettingDef d = *this;
        d.store = elseStore;
        d.section = elseSection;
        d.key = elseKey;
        d.unless.clear();
        return d;
    }

    // One entry of a family kept under the row's key followed by a number or code that only the
    // run knows (FZID1 to FZID20, "M" and the client's number): the row as that entry.
    SettingDef keyed(const QString &suffix) const
    {
        SettingDef d = *this;
        d.key += suffix;
        return d;
    }

    // The same with a prefix too: a document kind's own entry of a print row.
    SettingDef keyed(const QString &prefix, const QString &suffix) const
    {
        SettingDef d = *this;
        d.key = prefix + d.key + suffix;
        return d;
    }

    // The same entry kept in a section that only the run knows (every database connection keeps its
    // entries in a section of its own; the row names the first one's): the row in that section.
    SettingDef in(const QString &runSection) const
    {
        SettingDef d = *this;
        d.section = runSection;
        return d;
    }

    // A row whose section only the run names (in()), and one that names an entry at all.
    bool leavesSection() const { return section.isEmpty(); }
    bool namesEntry() const { return !key.isEmpty(); }

    Value defaultValue() const { return from ? from() : def; }
    QList<SettingChoice> choiceList() const { return choicesFrom ? choicesFrom() : choices; }
    QString logName() const { return logCaption.isEmpty() ? caption : logCaption; }

    // The details of a declaration, chained: setting(...).rows(...).atClose().
    SettingDef &&rows(QList<SettingChoice> r) &&
    {
        choices = std::move(r);
        return std::move(*this);
    }
    SettingDef &&rowsFrom(std::function<QList<SettingChoice>()> r) &&
    {
        choicesFrom = std::move(r);
        return std::move(*this);
    }
    SettingDef &&range(qint64 lo, qint64 hi, int length) &&
    {
        min = lo;
        max = hi;
        len = length;
        return std::move(*this);
    }
    SettingDef &&length(int n) &&
    {
        len = n;
        return std::move(*this);
    }
    SettingDef &&defaultFrom(std::function<Value()> f) &&
    {
        from = std::move(f);
        return std::move(*this);
    }
    SettingDef &&log(const QString &c, bool captions = false) &&
    {
        logCaption = c;
        logCaptions = captions;
        return std::move(*this);
    }
    SettingDef &&unlogged() &&
    {
        logCaption = QStringLiteral("-");
        return std::move(*this);
    }
    SettingDef &&atClose() &&
    {
        onClose = true;
        return std::move(*this);
    }
    SettingDef &&existing() &&
    {
        mustExist = true;
        return std::move(*this);
    }
    SettingDef &&dialog(const QString &c) &&
    {
        prompt = c;
        return std::move(*this);
    }
    SettingDef &&at(const QString &pg, const QString &hd = QString()) &&
    {
        page = pg;
        header = hd;
        return std::move(*this);
    }
    SettingDef &&under(const QString &hd) &&
    {
        header = hd;
        return std::move(*this);
    }
    SettingDef &&runtimeNamed() &&
    {
        namedAtRun = true;
        return std::move(*this);
    }
    SettingDef &&elseIn(SettingStore s, const QString &sec, const QString &k, const QString &sw) &&
    {
        elseStore = s;
        elseSection = sec;
        elseKey = k;
        unless = sw;
        return std::move(*this);
    }
    // The same where the other place is a declared row's.
    SettingDef &&elseIn(const SettingDef &other, const QString &sw) &&
    {
        return std::move(*this).elseIn(other.store, other.section, other.key, sw);
    }
};

inline SettingDef setting(const QString &name, SettingStore store, const QString &section, const QString &key,
                          const QString &caption, SettingType type, const Value &def)
{
    return SettingDef(name, store, section, key, caption, type, def);
}

// A table of settings is a struct of SettingDef members, filled by name (designated
// initializers, so that a row cannot land on its neighbour's member), with the list of its
// members: settingRows() gives the rows from it, distinctMembers() lets the table check that
// the list names no member twice (with sizeof, that none is left out).
template <class Table, std::size_t N> constexpr bool distinctMembers(SettingDef Table::*const (&members)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (members[i] == members[j])
                return false;
    return true;
}

// The list names every member of the table once: none twice, and (the table holding settings only)
// as many as it has.
template <class Table, std::size_t N> constexpr bool everyMemberOnce(SettingDef Table::*const (&members)[N])
{
    return N * sizeof(SettingDef) == sizeof(Table) && distinctMembers(members);
}

template <class Table, std::size_t N>
QList<const SettingDef *> settingRows(const Table &table, SettingDef Table::*const (&members)[N])
{
    QList<const SettingDef *> rows;
    rows.reserve(qsizetype(N));
    for (SettingDef Table::*m : members)
        rows.append(&(table.*m));
    return rows;
}

// Every table of settings joins this registry where it is defined, with a name for the messages
// and the function that gives its rows; the checks over all settings (every control's round
// trip) walk it, so that a new table is among them without being named there.
struct SettingTable
{
    QString name;
    QList<const SettingDef *> (*rows)();
};
bool joinSettingTables(const QString &name, QList<const SettingDef *> (*rows)());
const QList<SettingTable> &settingTables();

// Reads and writes settings in the stores of the running program (or of the given
// application object). A form that edits another client's definitions passes a store
// set that answers for that client.
class SettingStores
{
public:
    explicit SettingStores(xapplication *app = nullptr);
    virtual ~SettingStores();

    // The stored text, "" when there is none.
    virtual QString text(const SettingDef &d) const;
    virtual bool write(const SettingDef &d, const Value &v) const;

    // The ini of a store; null for the client's definitions or without an application.
    const xprofile *profile(SettingStore s) const;
    QString section(const SettingDef &d) const;
    xapplication *app() const;

protected:
    // Where a store of its own (a form's, another client's definitions) keeps the row's entry.
    static const QString &sectionOf(const SettingDef &d) { return d.section; }
    static const QString &keyOf(const SettingDef &d) { return d.key; }

private:
    xapplication *m_app;
};

// The stores as the running context keeps them: the ini files of appContext(), which a test may
// give without a program; a client's definitions and the fee store as SettingStores has them.
class ContextStores : public SettingStores
{
public:
    QString text(const SettingDef &d) const override;
    bool write(const SettingDef &d, const Value &v) const override;
};

// The rows of one ini, each read as that ini reads its entries: for a reader that consults a row
// in stores and in an order of its own (the options reader reads some rows in two stores, one
// after the other). The section is the row's, or the one given where the row leaves it to the
// reader (the client's fee section); a row of the client's entries ("INI", "Section.Key") is read
// in the client's ini under its section and key. The default is the row's unless one is given.
class IniRows
{
public:
    explicit IniRows(const IniProfile &ini, const QString &section = QString())
        : m_ini(ini), m_section(section)
    {
    }

    bool flag(const SettingDef &d) const;
    bool flag(const SettingDef &d, bool def) const;
    QString text(const SettingDef &d) const;
    QString text(const SettingDef &d, const QString &def) const;
    qint64 number(const SettingDef &d) const;
    qint64 number(const SettingDef &d, qint64 def) const;
    bool write(const SettingDef &d, const Value &v) const;

private:
    // The section and key the ini reads the row under.
    std::pair<QString, QString> place(const SettingDef &d) const;

    const IniProfile &m_ini;
    QString m_section;
};

// The rows of one named ini file that no store stands for (a transfer's or a peer's own file, or
// a store's file read whole past the 200 characters its ini object gives), each under the row's
// section and key: the text trimmed, enclosing quotes removed, "" when missing.
class IniFileRows
{
public:
    explicit IniFileRows(const QString &file) : m_file(file) {}

    QString text(const SettingDef &d) const;
    // Writes the row's entry, creating its section or the file when missing.
    bool write(const SettingDef &d, const QString &value) const;
    // Writes the row's entry only while it still holds expected (the file's change lock held from
    // the read to the write); false when it holds another value or the lock is not given.
    bool replace(const SettingDef &d, const QString &expected, const QString &value) const;

private:
    QString m_file;
};

// The setting's value as its type has it (bool, qint64 or text), with the default
// where none is stored or the stored one is out of range.
Value settingValue(const SettingDef &d, const SettingStores &stores = SettingStores());
// The value a control shows from a stored text, by the same rules.
Value settingFromText(const SettingDef &d, const QString &stored);
bool storeSetting(const SettingDef &d, const Value &v, const SettingStores &stores = SettingStores());
// The text the change log shows for a value: "ja"/"nein", a choice's value or caption.
QString settingLogText(const SettingDef &d, const Value &v);

bool settingFlag(const SettingDef &d);
qint64 settingNumber(const SettingDef &d);
QString settingText(const SettingDef &d);

// The same through the context's stores: for logic that reads its ini files from appContext().
bool contextFlag(const SettingDef &d);
qint64 contextNumber(const SettingDef &d);
QString contextText(const SettingDef &d);
bool storeContext(const SettingDef &d, const Value &v);

} // namespace kita
