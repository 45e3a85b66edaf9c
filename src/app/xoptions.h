#pragma once

#include "util/platformdefaults.h"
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
        Opt(xoptions *owner, const char *name, T def = T()) : Property(owner, name), m_v(std::move(def)) {}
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

    // Options of the base.
    Text dmeuro{this, "dmeuro", QStringLiteral("Euro")};
    Text currencysymbol{this, "currencysymbol", QStringLiteral("EUR")};
    Text timeseperator{this, "timeseperator", QStringLiteral("D")};
    Switch feiertagejemandant{this, "feiertagejemandant", false};
    Switch mariaehimmelfahrtisfeiertag{this, "mariaehimmelfahrtisfeiertag", false};
    Switch tornhalerfriedensfestisfeiertag{this, "tornhalerfriedensfestisfeiertag", false};
    Text wordversion{this, "wordversion"};
    Switch inserttextbsatprompt{this, "inserttextbsatprompt", false};
    Switch adrleerzort{this, "adrleerzort", false};
    Text officewordversion{this, "officewordversion", defaultWordVersion()};
    Text officecalcversion{this, "officecalcversion", defaultCalcVersion()};
    Switch showtaskonstart{this, "showtaskonstart", true};
    Switch showtaskonmanchange{this, "showtaskonmanchange", false};
    Switch toolbuttoncaptions{this, "toolbuttoncaptions", false};
    Switch reportpromptprinter{this, "reportpromptprinter", false};
    Switch usedateshortcuts{this, "usedateshortcuts", true};
    Text worddocpath{this, "worddocpath"};
    // The documents folder is fixed by the administrator (file boxes keep names relative
    // to it).
    Switch fixdocpath{this, "fixdocpath", false};
    Text officedocpath{this, "officedocpath"};
    Date stichtag{this, "stichtag"};
    Number nmintime{this, "nmintime", 600};
    Number nmaxtime{this, "nmaxtime", 2000};
    Switch llclosejob{this, "llclosejob", false};
    Switch archiv{this, "archiv", false};
    Text bundesland{this, "bundesland", QStringLiteral("BY")};
    Switch brieftextejemandant{this, "brieftextejemandant", true};
    Text emailconnectchar{this, "emailconnectchar", QStringLiteral(";_")};
    Text einrichtnr{this, "einrichtnr", QStringLiteral("0000")};
    Switch selectweeksundaytosunday{this, "selectweeksundaytosunday", false};
    // XML texts lose every control character but TAB, LF and CR.
    Switch cleanxml{this, "cleanxml", false};
    // The standard reports of result lists: serial letter, labels, mail to clipboard.
    Text repstdserbrief{this, "repstdserbrief", QStringLiteral("0083")};
    Text repstdetiketten{this, "repstdetiketten", QStringLiteral("0002")};
    Text repstdmail2clip{this, "repstdmail2clip", QStringLiteral("0142")};
};

template <> void xoptions::Opt<bool>::assign(const Value &v);
template <> void xoptions::Opt<QString>::assign(const Value &v);
template <> void xoptions::Opt<qint64>::assign(const Value &v);
template <> void xoptions::Opt<QDate>::assign(const Value &v);

} // namespace kita
