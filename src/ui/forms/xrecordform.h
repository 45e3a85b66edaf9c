#pragma once

#include "ui/forms/xform.h"
#include "ui/navigator.h"

#include <QList>
#include <functional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace kita {

class xbutton;
class xeditmodul;

// One section of a record form, opened by the tree's nodes whose key starts with its
// letter. The form's table of these rows says what each section shows and allows.
struct xrecordsection
{
    QChar letter;
    int page = 0;                                 // the page shown, from 1; 0 leaves the page to open
    QString caption;                              // the section line of the headline; null: open sets it
    bool namehead = false;                        // the headline's first line is the record's name
    QString newcaption;                           // the new button's caption; null keeps caption and state
    std::function<bool()> maynew;                 // the new button is enabled; none: disabled
    std::function<bool()> maydelete;              // the remove button is enabled; none: disabled
    std::function<bool()> options;                // the arrow of further new entries shows, enabled
                                                  // as it says; none: hidden
    std::function<void(const QString &key)> open; // loads the page for the node's key
};

// A node of the section tree: its key, text, parent key ("" for the root) and picture.
struct xsectionnode
{
    QString key;
    QString text;
    QString parent;
    QString image;
};

// The frame of a record with sections: the records to step through with the toolbar's
// navigation buttons following them, the tree of the record's sections at the left
// whose nodes open the sections of the form's table, the pages, the command buttons
// with "Speichern" enabled by a change, and the keys F6 (close), F7 (new), F8 (print),
// F11/F12 and the page keys (previous and next record, with Shift the first and last).
// Every section switch, move to another record, print and closing goes through the
// form's save step first.
class xrecordform : public xform
{
    Q_OBJECT

public:
    xrecordform(const QString &name, const QString &moduleid, const QString &title, bool modal);
    ~xrecordform() override;

    // State of the record shown.
    QString cactivekey;
    QChar cactivemodul;
    QChar cnavbereich;
    bool lnew = false;
    bool lallowededit = false;
    bool lfilterkj = true;
    bool lshowbemerkung = false;

    // The records to step through and the one shown.
    xnavigator nav;

    QStackedWidget *pfr1 = nullptr;
    QLabel *lblHead = nullptr, *lblSection = nullptr, *lblInternNr = nullptr;
    xbutton *cmdSave = nullptr, *cmdClose = nullptr, *cmdNew = nullptr, *cmdPrint = nullptr,
            *cmdDelete = nullptr, *cmdFind = nullptr;
    QToolButton *cmdNewOpt = nullptr;

    // Moves to the record shown by the navigator: false when there is none.
    bool beginnedit(const QString &ckey = QString());
    // Opens the section of the node key after the save step; false when that refused.
    bool openeditmodul(const QString &ckey);
    // The save step: without arguments the tree is rebuilt afterwards (refresh); with
    // prompt the modules ask before they save.
    virtual bool savechanges(bool refresh = true, bool prompt = false) = 0;
    virtual void filltree(const QString &cpagekey = QString()) = 0;
    virtual QString getkeyofnavbereich() const = 0;
    virtual void newentry(const QString &cmode = QString()) = 0;
    virtual void newmenu() {}
    virtual void deleteentry() = 0;

    void selectpagenode(const QString &cpagekey = QString());
    void headline(const QString &chead, const QString &csection);
    // "FIRST", "LAST", "NEXT", "PRIOR" or "PRINT".
    bool offersNavigate() const override { return true; }
    bool navigate(const QString &caction, const QString &cprompt = QString()) override;
    // The standard toolbar: print, and the navigation buttons after the position among
    // the records.
    void Activate() override;
    void aftereditaction() override;
    void readagain() override;
    bool queryUnload() override;
    // The page shown, from 1.
    int activepage() const;
    QTreeWidget *sectiontree() const { return m_tree; }
    const QList<xrecordsection> &sections() const { return m_sections; }

protected:
    // Counts the steps of the form under way.
    struct Busy
    {
        explicit Busy(int &n) : count(n) { ++count; }
        ~Busy() { --count; }
        int &count;
    };

    // The parts of the frame, for the form's build to place.
    QTreeWidget *buildtree(QWidget *parent, const QString &name, int width);
    QHBoxLayout *buildhead(QWidget *parent);
    QStackedWidget *buildpages(QWidget *parent);
    QHBoxLayout *buildbuttons(QWidget *parent);
    void addpage(QWidget *page);
    QWidget *page(int n) const { return m_pages.value(n - 1); }
    void showpage(int n);
    // The rows of the form's table of sections.
    void addsection(const xrecordsection &section);
    void showtree(const QList<xsectionnode> &nodes, const QString &selectkey);
    template <class Node> static QList<xsectionnode> treenodes(const QList<Node> &nodes)
    {
        QList<xsectionnode> out;
        out.reserve(nodes.size());
        for (const Node &n : nodes)
            out << xsectionnode{n.key, n.text, n.parent, n.image};
        return out;
    }
    // Keys from a number, a number as text, a key cursor "C_..." or, where new records
    // are allowed, "~NEW~"; only real record numbers count.
    bool setkeys(const Value &vkey);
    bool lnewkeys = false;
    // A click on the node shown opens its section again.
    bool lreopennode = true;

    // The record of the navigator's key is read; false keeps it from showing.
    virtual bool loadrecord(const Value &key) = 0;
    // The section opened for the key asked, "" for the navigator's area.
    virtual QString startkey(const QString &ckey) const;
    virtual QString recordname() const = 0;
    // A refused save step still lets this section open (with the changes kept).
    virtual bool keepsunsaved(QChar letter) const
    {
        (void)letter;
        return false;
    }
    // The form's own preparations of a section about to open, after the frame's.
    virtual void entersection(const QString &ckey) { (void)ckey; }
    // After a section opened or the save step kept the one shown.
    virtual void aftersection() {}
    virtual void closebutton();
    virtual void savesettings() = 0;
    // A module that may not write drops what was typed into it instead of refusing the
    // step: a reader moves through the record without being held up.
    static bool savepagemodule(xeditmodul *m, const QString &mode);

    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

    bool m_modal = false;
    bool m_opened = false;
    bool m_building = false;
    int m_busy = 0;

private:
    void opensection(const QString &ckey);

    QTreeWidget *m_tree = nullptr;
    QList<QWidget *> m_pages;
    QList<xrecordsection> m_sections;
};

} // namespace kita
