#pragma once

#include <QDate>
#include <QList>
#include <functional>

class QWidget;

namespace kita {

class boangb;
class xbutton;
class xmoneytextbox;

// The parent-fee table of an analysis model: the monthly fee per booking-time category
// (rows 1 to 12, 13 and 14 the hidden reductions) and area (columns 1 to 3), edited in
// the fee table the analysis engine holds. It never stores by itself: the engine writes
// the table with the model.
class emangebuehr
{
public:
    explicit emangebuehr(boangb &table);

    // The table's boxes and buttons, on a widget of the parent.
    QWidget *build(QWidget *parent);

    boangb &bo;
    // Whether a change may be made now (with a message when asked); the default allows.
    std::function<bool(bool message)> maychange;
    // After every change of the table: the form is marked changed.
    std::function<void()> markedited;
    // After every change of an amount (the editor recomputes its fee results).
    std::function<void()> calcbeitrag;
    // Fees are amounts: without the right they are neither shown nor changed.
    bool lshowbetraege = true;

    xmoneytextbox *txtBeitrag[13][4] = {};
    QList<xbutton *> buttons;

    // Shows the amounts of the table.
    void fill();
    // 1: column 1 into 2, 2: column 2 into 3, else column 1 into 3, after the question.
    void copybetraege(int nfrom);
    // Fills column nfrom up from its first amount in steps the user names.
    void incbetraege(int nfrom);
    // Fills rows 1 to 12 of column nfrom from a fee type the user picks, with the amounts
    // valid on the date (today when empty).
    void importbetraege(int nfrom, const QDate &date = QDate());
    // Protected: no box and no button can be used.
    void toggleprotected(bool on);

private:
    bool allowed(bool message) const { return !maychange || maychange(message); }
    void changed();
    void recalc();
    bool m_filling = false;
};

} // namespace kita
