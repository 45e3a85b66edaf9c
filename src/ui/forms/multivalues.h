#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kita {

// Lets the user tick several items of a list and hands back their ids. The list is
// described by "data id#table part#fields#order#condition"; the fields deliver a
// column bez (shown) and a column id (returned). The condition is compiled for the
// list's tables, so it can only compare their columns.
class frmSelectMultipleValues : public QDialog
{
    Q_OBJECT
public:
    // preselected is accepted and not used: its only caller passes an empty text.
    frmSelectMultipleValues(const QString &preselected, const QString &dataparams, const QString &caption,
                            QWidget *parent = nullptr);

    QListWidget *lstItems;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

    // The ticked ids, trimmed, in list order, joined by ";"; "" when cancelled.
    QString result() const { return m_result; }
    // Fills the list; false (with the message shown) when the list could not be read.
    bool load();
    // "Übernehmen": with ticked items returns their ids and closes; otherwise the
    // message and the dialog stays open.
    void onok();
    void oncancel();

private:
    QString m_dataparams;
    QString m_result;
    Qt::CheckState m_pressedState = Qt::Unchecked;
};

// Opens the dialog modally and returns its result.
QString selectMultipleValues(const QString &preselected, const QString &dataparams, const QString &caption);

// Tests answer the dialog through uiHooks().multipleValuesAnswer instead of running it
// modally: the hook gets the filled dialog and clicks or ticks as a user would.

} // namespace kita
