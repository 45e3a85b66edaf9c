#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <functional>

namespace kita {

class boBBeleg;

// The positions of one fee agreement or monthly voucher in a grid: one row per position
// slot, the fee type as a drop-down cell, text, quantity, unit amount, amount and the
// shares of youth office, third, second and main payer, each cell coloured and
// protected by the position's state. The owner sets bo and answers the callbacks.
class ctgkindbetrag : public QTableWidget
{
    Q_OBJECT
public:
    struct Style
    {
        const char *name;
        QColor back, fore;
        bool readonly;
    };
    // Styles 1 to 8: VST, VRO, VAG, BST, BRO, BAG, BEZ, INA.
    static const Style &style(int number);

    explicit ctgkindbetrag(QWidget *parent = nullptr);

    boBBeleg *bo = nullptr;
    bool lshowextendedgrid = false;
    // The fee agreement editor's rules: the quantity with two decimals when its option
    // says so, and a share of an agreement position on a monthly voucher read-only.
    bool leditorrules = false;
    bool lmengedezimal = false;

    int nbarten = 0;
    // Per offered fee type: its index in the fee-type cache and its number.
    QList<QPair<int, qint64>> aba;

    void initgrid();
    void fillbalist(bool first);
    int getbartcomboidx(qint64 bartnr) const;
    qint64 getbartnr(int index) const;
    QStringList balist() const { return m_list; }
    // Rows are slots 1 to nposmax.
    void setgridlineitems(int row);
    void setgridlinestyles(int row);
    void setgridlinebetraege(int row);
    void fillgrid();
    // The style number a cell has; 0 outside the grid.
    int cellstyle(int row, int col) const;
    QString celltext(int row, int col) const;
    // Whether the payer's share ("JA", "WBZ", "ABZ") of the slot may be typed in the grid.
    bool iseditablegriditem(int row, const QString &item) const;
    // Whether the slot's shares may be edited at all.
    bool rowsharesopen(int row) const;
    void setcolumnwidths(const QList<int> &widths);
    void setheaders(const QStringList &headers);

    // Grid rows and columns counted from 0.
    std::function<void(int row, int col)> storegridline;
    std::function<void()> storepositionsdetails;
    std::function<void(int row)> setpositionsdetails;
    std::function<void(int row)> editbeitragsposition;
    std::function<void()> refreshgridview;

private:
    void setcell(int row, int col, const QString &text);
    void setstyle(int row, int col, int number);
    bool m_filling = false;
    int m_selected = -1;
    QStringList m_list;
};

} // namespace kita
