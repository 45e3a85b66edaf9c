#pragma once

#include "ui/stafflinelogic.h"

#include <QDate>
#include <QFrame>
#include <QString>

namespace kita {

class smtimeline;

// One staff member's year at a glance: the months as a header; employments in the
// colour of their kind of staff with the facility's closing times and the absences on
// one line; below, month by month, the hours that count for the funding per kind,
// coloured by the month's funding status. The staff form redraws it whenever the staff
// member or the year changes.
class smtlanstellungen : public QFrame
{
    Q_OBJECT
public:
    explicit smtlanstellungen(const QString &name = QStringLiteral("tlMAB"), QWidget *parent = nullptr);

    smtimeline *tlHeader;
    smtimeline *tlAnstellungen;
    smtimeline *tlMonatsWerte;
    int nkitayear = 0;
    QDate dbegdate;
    QDate denddate;
    // The monthly values of the staff member shown (oMD).
    StaffMonthValues oMD;

    // Redraws all three lines for the year (mode "K" calendar year, else the Didi year);
    // address number 0 draws only the header and the closing times.
    void showanstellzeiten(int year, qint64 adrnr, const QString &mode);
    void inittimeline(int year, const QString &mode);
    void showtlheader(const QDate &begin, const QDate &end);
    void showschliesszeiten(const QDate &begin, const QDate &end);
    // False when the staff member has no employment in the range.
    bool showanstellzeitraeume(qint64 adrnr);
    void showfehlzeiten(qint64 adrnr, const QDate &begin, const QDate &end);
    void showmonatswerte(int year, const QString &kind, int column, const QString &mode);
    bool isoverlappedanstellung() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<StaffEmployment> m_employments; // latest first
    QString m_mode;
    // What was drawn last, to draw it again over the new width.
    int m_year = 0;
    qint64 m_adrnr = 0;
    int m_drawnWidth = -1;
    bool m_redrawPending = false;
};

} // namespace kita
