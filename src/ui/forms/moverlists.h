#pragma once

#include <QFrame>
#include <QListWidget>

class QAbstractItemView;
class QPushButton;

namespace kita {

// What the movers share: the available and the chosen entries side by side with four
// buttons between them that move the marked or all entries across, the look-up and
// removal of entries by their text, and the change of the choice told to the form.
// Rows are counted from 1.
class xmoverframe : public QFrame
{
    Q_OBJECT
public:
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdAddAll = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdRemoveAll = nullptr;
    int dragthreshold = 8;

    // Position of the first row whose trimmed text (first column) equals the trimmed
    // item; 0 none.
    int getsourceindex(const QString &item) const;
    int getselectedindex(const QString &item) const;
    void removesourceitem(const QString &item);
    void removeselecteditem(const QString &item);
    void selectall(QAbstractItemView *list);
    // The text under which an entry returns to the source list.
    virtual QString formatsourceitem(const QString &item) { return item; }

    virtual void add() = 0;
    virtual void addall() = 0;
    virtual void remove() = 0;
    virtual void removeall() = 0;
    void editaction();

protected:
    // The buttons show arrows as text or as the style's pictures.
    enum class Look { Glyphs, Icons };
    explicit xmoverframe(QWidget *parent);
    // Lays out the two lists with the buttons between them and connects the buttons.
    void placelists(QAbstractItemView *source, QAbstractItemView *selected, Look look);

private:
    QAbstractItemView *m_source = nullptr;
    QAbstractItemView *m_selected = nullptr;
};

// Two lists of texts; double click and drag and drop move entries too. The chosen
// entries keep the order the user gives them.
class xmoverlists : public xmoverframe
{
    Q_OBJECT
public:
    explicit xmoverlists(QWidget *parent = nullptr);

    QListWidget *lstSource = nullptr;
    QListWidget *lstSelected = nullptr;

    QStringList selecteditems() const;

    void add() override;
    void addall() override;
    void remove() override;
    void removeall() override;
};

} // namespace kita
