#pragma once

#include "staff/absencecalendar.h"
#include "ui/forms/controls.h"

class QLabel;
class QTableView;

namespace kita {

class YearGridModel;

// The year grid of a staff member's absences with its legend and day counts; a click
// on the absence count switches between calendar year and Didi year.
class emfehlzeitenkalender : public xinputcontainer
{
    Q_OBJECT
public:
    explicit emfehlzeitenkalender(QWidget *parent = nullptr);
    fehlzeitenkalender cal;
    int ncolwidth = 23;
    // The name printed as the staff member's.
    QString tag;

    QTableView *ctgAbr = nullptr;
    YearGridModel *calendar = nullptr;
    QLabel *lblTitle = nullptr, *lblSchliesstage = nullptr, *lblFehltage = nullptr;
    QWidget *cntTermArten = nullptr;
    QLabel *lbl[13] = {}, *lblCount[13] = {};
    QWidget *box[13] = {};

    void showjahreskalender(int year, const QString &termtyp = QString(), qint64 mabnr = 0,
                            const QString &mode = QString());
    // Prints the grid with its legend into the preview.
    void printkalender();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draw();
};

} // namespace kita
