#pragma once

#include "app/settings.h"
#include "ui/forms/controls.h"
#include "ui/yearstate.h"

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class xcriterion;
class xdatareader;

// The client's groups (table GRUPPE) by name, with the group number as a 7-digit text.
// Archived groups are left out unless asked for, yet a record's own group is always
// shown. As a criterion it adds the numeric condition on cwherefield.
class cboselectgruppe : public xcombobox
{
    Q_OBJECT
public:
    explicit cboselectgruppe(const QString &name, QWidget *parent = nullptr, bool editMode = false,
                             const QString &captionAll = QStringLiteral("- alle Gruppen -"));
    ~cboselectgruppe() override;
    QString ccaptionall;
    bool leditmode = false;
    QString ctypfilter;
    bool lincludearchiv = false;
    qint64 ngrunr = 0;
    QString cgrubez;
    qint64 narchivgrunr = 0;
    QString cwherefield = QStringLiteral("g.grunr");
    QString cwherefieldtype = QStringLiteral("N");
    QString cwherefieldalias = QStringLiteral("Gruppe");

    void filllist(qint64 grunr = 0);
    void setgruppe(qint64 grunr);
    qint64 getgruppe() const;
    qint64 getvalue() const { return getgruppe(); }
    qint64 getwherevalue() const { return getgruppe(); }
    QString getgruppenname() const;
    void setvalue(qint64 grunr);
    void reset() { setCurrentIndex(-1); }
    void togglearchiv();
    void removearchivgruppe();
    // The caption label beside the selector: a double click on it shows or hides the
    // archived groups, as the select forms offer it.
    void setcaptionlabel(QWidget *label);
    xcriterion *criterion();

    Value value() const override;
    void setValue(const Value &v) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<xcriterion> m_criterion;
    QWidget *m_captionLabel = nullptr;
};

// The areas of a client (client rows of the system folder whose parentnr is the
// client) by name, or the whole facility; the value is the client's or the area's
// number as text. In the areas-only mode an empty entry "0" stands for the client.
class cboselectmanbereich : public xcombobox
{
    Q_OBJECT
public:
    explicit cboselectmanbereich(const QString &name = QStringLiteral("cboBereich"),
                                 QWidget *parent = nullptr, bool justAreas = false);
    ~cboselectmanbereich() override;
    qint64 nmannr = 0;
    bool ljustselectbereiche = false;
    QString cwherefield;
    // Off for a box outside a form (the program toolbar shows and hides its place itself).
    bool lplacedinform = true;

    // Fills the list for the client (0: the active one); whether the box is shown.
    bool setbereiche(qint64 mannr = 0);
    // The chosen number; the active client's for none or the empty entry.
    qint64 getvalue() const;
    // An area's number selects it; the active client's own number (or none) selects
    // the empty entry of the areas-only list, else the whole facility.
    void setvalue(qint64 nmbnr);
    bool setvalue(const QString &nmbnr) override;
    // Bound to a field (ccontrolsource), the field holds getvalue: the area's number, or
    // the client's for the whole facility.
    Value value() const override;
    void setValue(const Value &v) override;
    bool manbereichselected() const;
    // The chosen area's number, 0 for the whole facility.
    qint64 getmanbernr() const;
    // The filter cwherefield = value on a selection; true when it added one.
    bool setwhere(xdatareader &sql) const;
    void reset() { setCurrentIndex(-1); }
    xcriterion *criterion();
    // After every change by the user, with the chosen number.
    std::function<void(qint64 nbereich)> onchange;

private:
    QString current() const;
    std::unique_ptr<xcriterion> m_criterion;
};

// A year stepped with two arrows between nminyear and nmaxyear.
class xyearselector : public QFrame
{
    Q_OBJECT
public:
    explicit xyearselector(const QString &name, QWidget *parent = nullptr);
    int nyear = 2008;
    int nminyear = 2000;
    int nmaxyear = 2099;
    QPushButton *cmdPrevYear;
    QPushButton *cmdNextYear;
    QLabel *lblYear;

    void setyear(int year);
    int getyear() const { return nyear; }
    virtual void setyearcaption();
    QString gettext() const { return lblYear->text().trimmed(); }
    // Called after the user stepped the year.
    std::function<void(int year)> onyearchange;

protected:
    // The buttons: one year back or ahead within the limits.
    virtual void prevyear() { step(-1); }
    virtual void nextyear() { step(1); }

private:
    void step(int by);
};

// The Didi-year selector: the year selector whose label shows the Didi year
// ("2015 / 2016") or in mode "K" the calendar year (in analysis mode the year after
// the one held), and whose buttons, in analysis mode, also switch the mode for the
// years 2012 to 2014.
class xkitayearselector : public xyearselector
{
    Q_OBJECT
public:
    explicit xkitayearselector(QWidget *parent = nullptr, const QDate &today = QDate());
    KitaYearState state;
    void setyear(int year);
    void setmode(const QString &mode);
    void setyearcaption() override;

protected:
    void prevyear() override;
    void nextyear() override;

private:
    void step(bool forward);
};

// A list of Didi years from nminus years before to nplus years after today's, shown as
// "2015/2016" with the first year as value; today's year chosen at the start.
class cboselectkitajahr : public xcombobox
{
    Q_OBJECT
public:
    explicit cboselectkitajahr(const QString &name = QStringLiteral("cboSelectKitaJahr"),
                               QWidget *parent = nullptr, int nminus = 5, int nplus = 5);
    int nminus = 5;
    int nplus = 5;
    void setkitajahr(int year);
    // After the user chose a year.
    std::function<void(int year)> onchange;
};

// One Didi year with its arrows, shown as "2008/2009".
class cntkitajahrwaehler : public xyearselector
{
    Q_OBJECT
public:
    explicit cntkitajahrwaehler(QWidget *parent = nullptr);
    void setyearcaption() override;
};

// The months between two months, "November 2024" with the value "202411".
class xselectyearmonth : public xcombobox
{
    Q_OBJECT
public:
    explicit xselectyearmonth(const QString &name, QWidget *parent = nullptr);
    void fill(const QString &from, const QString &to);
    void fill(const QDate &from, const QDate &to);
    void fill(int fromYear, int fromMonth, int toYear, int toMonth);
};

// The month names from nstartmonth to nendmonth (wrapping after December), values "01"...
class xcbomonth : public xcombobox
{
    Q_OBJECT
public:
    explicit xcbomonth(const QString &name, int startMonth = 1, int endMonth = 12, QWidget *parent = nullptr);
    int nstartmonth = 1;
    int nendmonth = 12;
    void fill();
    int getmonth() const;
    QString getmonthname() const;
    void setmonth(int month);
};

// The drives of the workstation: "C: Festplatte" with the letter "C" as value, sorted.
// Where the system has no drive letters, each mounted volume stands for a drive: its
// mount point in place of the letter. Kinds: "Diskette" (removable), "Festplatte"
// (fixed), "Netzlaufwerk" (remote), "CD-ROM Laufwerk"; other kinds show no text.
class xcbolaufwerke : public xcombobox
{
    Q_OBJECT
public:
    explicit xcbolaufwerke(const QString &name, QWidget *parent = nullptr);
    enum class DriveKind { Other, Removable, Fixed, Remote, CdRom };
    struct Drive
    {
        QString letter; // "C", or a mount point
        DriveKind kind = DriveKind::Other;
    };
    static QString kindText(DriveKind kind);
    // The rows of the drives: display text and value, sorted by the letter.
    static QList<QPair<Value, QString>> rows(QList<Drive> drives);
    // The drives present now.
    static QList<Drive> drives();
    void fill();
};

// A client (facility) of the installation: "facility town" with the client number.
class xcbomandanten : public xcombobox, public RecordAware
{
    Q_OBJECT
public:
    explicit xcbomandanten(const QString &name, QWidget *parent = nullptr, bool includeExtern = false,
                           bool onlyExtern = false);
    ~xcbomandanten() override;
    QString cmanfield = QStringLiteral("mnr");
    QString m_cdsid;
    bool lincludeexternman = false;
    bool lonlyexternman = false;
    QString cwherefield = QStringLiteral("mnr");

    void filllist();
    virtual bool ison() const { return true; }
    virtual QString getwherefield() const { return cwherefield; }
    void reset() { setCurrentIndex(-1); }
    qint64 getmannr() const;
    xcriterion *criterion();
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// A bank account of the active client (SYSMBA) with IBAN and BIC; the last one chosen
// is remembered per client in the client group's ini once the box is bound to a row: under the
// row's section and its key followed by the client's number.
class xcbohausbanken : public xcombobox
{
    Q_OBJECT
public:
    explicit xcbohausbanken(const QString &name, QWidget *parent = nullptr,
                            const QString &bankSource = QStringLiteral("sysmba"));
    void bind(const SettingDef &row);
    QString cbanksource;
    QString cinibank;

    void fill();
    bool setsavedbank();
    void setbank();
    void setdefaultone();
    // The columns of the chosen row: 1 shown text ... 5 bank name.
    QString column(int n) const;

private:
    // The active client's entry of the row; none while the box is not bound.
    std::optional<SettingDef> entry() const;

    std::optional<SettingDef> m_row;
};

// The program's users: full name with the 5-digit user number.
class xcbousers : public xcombobox
{
    Q_OBJECT
public:
    explicit xcbousers(const QString &name, QWidget *parent = nullptr);
    ~xcbousers() override;
    bool lincludealltasksuser = false;
    bool lfilterallusersofmandant = false;
    bool lincludesysadmin = false;
    bool laddalleuser = false;
    QString cwherefield;
    void fill();
    void reset() { setCurrentIndex(-1); }
    xcriterion *criterion();
    // A user number, stored as a number or as its padded text: 0 is no user (an empty
    // box, unless "- Alle Benutzer -" is offered), a user not listed is shown by name.
    void setValue(const Value &v) override;

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// The client groups of the user's region (SYSMGR), with the special access rows.
class xcbomangruppen : public xcombobox, public RecordAware
{
    Q_OBJECT
public:
    explicit xcbomangruppen(const QString &name, QWidget *parent = nullptr, bool initialFill = true);
    ~xcbomangruppen() override;
    QString cmanfield = QStringLiteral("mangrpnr");
    QString cwherefield = QStringLiteral("mangrpnr");
    QString m_cdsid;
    bool ljustrealgroups = false;
    bool lfiltergroupsofman = false;
    bool loptionalleeinrichtungen = false;

    void filllist();
    bool fillwithgroupandsubgroups(qint64 group);
    virtual bool ison() const { return true; }
    QString getwherefield() const { return cwherefield; }
    void reset() { setCurrentIndex(-1); }
    xcriterion *criterion();
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// The tasks due for the user: a summary row, then one row per task; choosing one opens
// it and the box returns to the summary.
class xcboselecttask : public xcombobox
{
    Q_OBJECT
public:
    explicit xcboselecttask(const QString &name, QWidget *parent = nullptr);
    ~xcboselecttask() override;
    QString cwherefield;
    bool lplacedinform = true;

    void setduetasks();
    void ontaskselected(qint64 tasknr);
    qint64 getvalue() const;
    xcriterion *criterion();

private:
    std::unique_ptr<xcriterion> m_criterion;
};

// The records a task refers to (up to three references "id" + key).
class cboreferences : public xcombobox
{
    Q_OBJECT
public:
    explicit cboreferences(const QString &name, QWidget *parent = nullptr);
    void fillreferences(const QString &dids);
    static QString getreferenceinfo(const QString &did);
    static qint64 getreferencekey(const QString &did);
};

} // namespace kita
