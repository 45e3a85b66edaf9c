#pragma once

#include "kitayear/kindbelegung.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kita {

// A child's situation under a city's own funding formula, month by month for one
// year: the month and the time category of the child's regular booking on the month's
// last day. "<<" and ">>" step through the years, a click on the caption switches
// between the Didi year (B) and the calendar year (K); a double click on a month opens
// the funding formula's monthly data form.
class emmffstatus : public QWidget
{
    Q_OBJECT
public:
    explicit emmffstatus(QWidget *parent = nullptr);
    boextkindbelegung boKB;
    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;

    // Without a year, the year in which today's Didi year began.
    void initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name = QString());
    void showstatus();
    void switchmode();

    QTableWidget *grid = nullptr;
    QLabel *lblCaption = nullptr;
    QPushButton *cmdPrev = nullptr, *cmdNext = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kita
