#pragma once

#include "util/options.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kita {

class xapplication;

// The framework's options object: the program's options as plain properties, copied
// from the ini files by read() so that the program tests properties instead of files.
// Every property is known by its lower-case name as well (value(), the application
// object's option()); the program's class adds its own and reads more.
class xoptions
{
public:
    class Property;

private:
    // First, so that the properties below can register in it.
    xapplication *m_app;
    QHash<QString, Property *> m_props;

public:
    explicit xoptions(xapplication *app = nullptr);
    virtual ~xoptions();
    xoptions(const xoptions &) = delete;
    xoptions &operator=(const xoptions &) = delete;

    // The application object whose ini objects the options are read from.
    void attach(xapplication *app) { m_app = app; }
    xapplication *app() const { return m_app; }

    // Reads the options that do not depend on the open client.
    virtual void read();
    // Reads the options of the open client; the client manager calls it whenever a
    // client's database has been opened or a client made the active one. The base has
    // none; the program's class reads them.
    virtual void readman() {}

    // One property, registered under its name by the object that holds it.
    class Property
    {
    public:
        Property(xoptions *owner, const char *name);
        virtual ~Property();
        Property(const Property &) = delete;
        Property &operator=(const Property &) = delete;
        virtual Value value() const = 0;
        // Takes a value by name (texts trimmed, numbers and switches converted).
        virtual void assign(const Value &v) = 0;
    };
    template <class T> class Opt : public Property
    {
    public:
        // Named and started with the default of its row in util/options.h.
        template <class Key>
        Opt(xoptions *owner, const Key &key) : Property(owner, key.name), m_v(key.defaultValue())
        {
        }
        operator const T &() const { return m_v; }
        const T &operator()() const { return m_v; }
        Opt &operator=(const T &v)
        {
            m_v = v;
            return *this;
        }
        Value value() const override { return Value(m_v); }
        void assign(const Value &v) override;

    private:
        T m_v;
    };
    using Switch = Opt<bool>;
    using Text = Opt<QString>;
    using Number = Opt<qint64>;
    using Date = Opt<QDate>;

    // The property's value by name (case-insensitive); null when there is none.
    Value value(const QString &name) const;
    bool has(const QString &name) const { return m_props.contains(name.toLower()); }
    // Sets a property by name; false when there is none.
    bool setvalue(const QString &name, const Value &v);
    QStringList names() const;

protected:
    // The holidays as the system's ini keeps them, where the options dialog writes them while they
    // are not the client's; with withGroup, an installation that holds one only in the group's ini,
    // where the central holidays were once read, keeps it.
    void readsystemholidays(bool withGroup);

public:
    // Options of the base.
    Text dmeuro{this, opt::dmeuro};
    Text currencysymbol{this, opt::currencysymbol};
    Text timeseperator{this, opt::timeseperator};
    Switch feiertagejemandant{this, opt::feiertagejemandant};
    Switch mariaehimmelfahrtisfeiertag{this, opt::mariaehimmelfahrtisfeiertag};
    Switch tornhalerfriedensfestisfeiertag{this, opt::tornhalerfriedensfestisfeiertag};
    Text wordversion{this, opt::wordversion};
    Switch inserttextbsatprompt{this, opt::inserttextbsatprompt};
    Switch adrleerzort{this, opt::adrleerzort};
    Text officewordversion{this, opt::officewordversion};
    Text officecalcversion{this, opt::officecalcversion};
    Switch showtaskonstart{this, opt::showtaskonstart};
    Switch showtaskonmanchange{this, opt::showtaskonmanchange};
    Switch toolbuttoncaptions{this, opt::toolbuttoncaptions};
    Switch reportpromptprinter{this, opt::reportpromptprinter};
    Switch usedateshortcuts{this, opt::usedateshortcuts};
    Text worddocpath{this, opt::worddocpath};
    // The documents folder is fixed by the administrator (file boxes keep names relative
    // to it).
    Switch fixdocpath{this, opt::fixdocpath};
    Text officedocpath{this, opt::officedocpath};
    Date stichtag{this, opt::stichtag};
    Number nmintime{this, opt::nmintime};
    Number nmaxtime{this, opt::nmaxtime};
    Switch llclosejob{this, opt::llclosejob};
    Switch archiv{this, opt::archiv};
    Text bundesland{this, opt::bundesland};
    Switch brieftextejemandant{this, opt::brieftextejemandant};
    Text emailconnectchar{this, opt::emailconnectchar};
    Text einrichtnr{this, opt::einrichtnr};
    Switch selectweeksundaytosunday{this, opt::selectweeksundaytosunday};
    // XML texts lose every control character but TAB, LF and CR.
    Switch cleanxml{this, opt::cleanxml};
    // The standard reports of result lists: serial letter, labels, mail to clipboard.
    Text repstdserbrief{this, opt::repstdserbrief};
    Text repstdetiketten{this, opt::repstdetiketten};
    Text repstdmail2clip{this, opt::repstdmail2clip};
};

template <> void xoptions::Opt<bool>::assign(const Value &v);
template <> void xoptions::Opt<QString>::assign(const Value &v);
template <> void xoptions::Opt<qint64>::assign(const Value &v);
template <> void xoptions::Opt<QDate>::assign(const Value &v);

} // namespace kita
