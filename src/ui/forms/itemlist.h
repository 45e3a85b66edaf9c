#pragma once

#include "ui/forms/moverlists.h"

#include <QFrame>
#include <QListWidget>
#include <QTreeWidget>

class QPushButton;

namespace kita {

// The entries of a multi-valued text field (";A;B;" stored) as a sorted list, edited in
// the pick-items dialog: a double click, F3 in the list or the button open it, when the
// form grants the right to change.
class xitemslistbox : public QFrame
{
    Q_OBJECT
public:
    explicit xitemslistbox(const QString &name, QWidget *parent = nullptr);

    QString caption;
    QString captionnew;
    QString catid;
    QString category;
    QString tableid;
    QString field;
    // The entries as shown, joined by "; ", in the order they were given.
    QString textvalue;

    QListWidget *List;
    QPushButton *cmdPickItems;

    void setvalue(const QString &value);
    QString getvalue() const;
    void pickitems();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool mayChange() const;
};

// The available and the chosen entries side by side, with four buttons, double clicks
// and drag and drop between them; entries carry ndatacols columns, the chosen list takes
// at most nmaxselected rows, and with lmultipleentrys an entry can be chosen again.
// Rows are counted from 1.
class xextmoverlists : public xmoverframe
{
    Q_OBJECT
public:
    explicit xextmoverlists(QWidget *parent = nullptr, const QString &name = QStringLiteral("oMover"));

    int ndatacols = 1;
    int nmaxselected = 999;
    bool lmultipleentrys = false;
    int mousex = 0;
    int mousey = 0;

    QTreeWidget *lstSource;
    QTreeWidget *lstSelected;

    // Rows of the available list (first column, then the further data columns).
    void addsourceitem(const QStringList &columns);
    void addselected(int index);
    void removeselected(int index);

    void add() override;
    void addall() override;
    void remove() override;
    void removeall() override;

private:
    void setColumns(QTreeWidget *list);
};

} // namespace kita
