#pragma once

#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kitamonate.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;

namespace kita {

class boextabrechnungsdaten;
class xctgrid;

// The shortfall days of one settlement period as months by days: every day in the colour
// of its kind, the days that missed the daily staffing key or the skilled-staff quota in
// yellow, and by view mode the day's missing or spare hours. The pointer over a day names
// the absent staff; a double click opens the day's details.
class smfehlzeiten : public QWidget
{
    Q_OBJECT
public:
    explicit smfehlzeiten(QWidget *parent = nullptr);

    int nyear = 0;
    boextabrechnungsdaten *boada = nullptr; // owned by the host
    int nansichtmode = 1;
    QString cfzstatus;
    QString cmode = QStringLiteral("STD");
    int nmonate = 12;
    QString cabrmode = QStringLiteral("B");

    xctgrid *ctgAbr = nullptr;
    QWidget *cntTagStatus = nullptr;
    QLabel *lblTag = nullptr, *lblStatus = nullptr;
    bokaltermtypes Bokaltermtypes;
    bokitamonat boKM;
    boextkitajahr boKitajahr;
    // Opens the details of a day; by default the modal details form.
    std::function<void(boextabrechnungsdaten &, const QDate &)> ondetails;

    void initfehlzeitengrid();
    void showjahreskalender(int year);
    void showfehlzeiten2017();
    void showfehlzeiteninfo(int nmon, int nday);
    void showfehlzeitendetails(int nmon, int nday);
    QString getschliesstageinfo() const;
    void printfehlzeitenplan(const QString &unused = QString());
    // The date of a day cell (month row from 1, day column); null outside the shown days.
    QDate dateof(int nmon, int nday) const;
    // The text of a day cell at position p of the year's day string by the view mode.
    QString daytext(int p) const;

    static QString hinttext();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_loadedmode;
};

} // namespace kita
