#pragma once

#include <QFrame>
#include <QListWidget>

class QPushButton;

namespace kita {

// Two lists side by side, the available and the chosen entries, with buttons that move
// the marked or all entries across; double click and drag and drop do the same. The
// chosen entries keep the order the user gives them.
class xmoverlists : public QFrame
{
    Q_OBJECT
public:
    explicit xmoverlists(QWidget *parent = nullptr);

    QListWidget *lstSource = nullptr;
    QListWidget *lstSelected = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdAddAll = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdRemoveAll = nullptr;
    int dragthreshold = 8;

    void selectall(QListWidget *list);
    // Positions from 1 of the first row whose trimmed text equals the trimmed item; 0 none.
    int getsourceindex(const QString &item) const;
    int getselectedindex(const QString &item) const;
    void removesourceitem(const QString &item);
    void removeselecteditem(const QString &item);
    // The text under which an entry returns to the source list.
    virtual QString formatsourceitem(const QString &item) { return item; }
    QStringList selecteditems() const;

    void add();
    void addall();
    void remove();
    void removeall();
    void editaction();
};

} // namespace kita
