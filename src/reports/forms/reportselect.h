#pragma once

#include "ui/forms/xform.h"

#include <QFrame>
#include <QString>
#include <functional>
#include <memory>

class QListWidget;
class QPlainTextEdit;
class QTabBar;

namespace kita {

class boauswert;

// The report definitions of one area and kind (`xselectreportlist`): their names, the
// description of the chosen one, and a context menu to run, copy, favour, hide,
// rename and remove them.
class xselectreportlist : public QFrame
{
    Q_OBJECT
public:
    explicit xselectreportlist(QWidget *parent = nullptr);
    ~xselectreportlist() override;

    QString cbereich;
    QString ctype;
    bool lshowhiddenreports = false;
    int listcount = 0;

    QListWidget *lstBerichte;
    QPlainTextEdit *txtInfo;
    std::unique_ptr<boauswert> boAuswert;

    // Fills the list for the kind letters ("" all kinds, "F" the favourites).
    void setlist(const QString &cType);
    void showreportinfo();
    // The selected definition's id, "" when none.
    QString selectedid() const;
    bool print();
    void edit();
    void listpopup(const QString &cId);
    void action(const QString &cAction, const QString &cId);

    // What a chosen report does; the report choice takes its id.
    std::function<void(const QString &id)> reportselected;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The report choice of an area (`sysSelectAuswert`): six pages by kind over one list;
// the result is the chosen definition's id, "" when cancelled.
class sysSelectAuswert : public xform
{
    Q_OBJECT
public:
    sysSelectAuswert(const QString &cBereich, const QString &cType);

    xselectreportlist *lstReports;
    QTabBar *pgfPages;

    // The page filter of page n (1 to 6).
    static QString pagefilter(int page);
    void showpage(int page);
    int currentpage() const;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    QList<int> m_pages; // the page numbers of the tabs shown
};

// Runs the report choice; the chosen id, "" when none.
QString selectAuswert(const QString &area, const QString &type);

} // namespace kita
