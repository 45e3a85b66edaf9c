#pragma once

#include "kitayear/kindbelegung.h"

class QLabel;
class QTableWidget;

namespace kita {

// What the booking engine made of a child's bookings in one year, month by month:
// municipality, weighting, category, category of short-term and holiday bookings,
// funding; below it what the holiday and short-term bookings amount to. Read-only.
class embuchungsstatus : public QWidget
{
    Q_OBJECT
public:
    explicit embuchungsstatus(QWidget *parent = nullptr);
    boextkindbelegung boKB;
    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;
    void initbuchungsjahr(int year, const QString &mode, qint64 kindnr);
    void showstatus();
    QString getgemeinde(qint64 gemnr);
    QTableWidget *grid = nullptr;
    QLabel *lblCaption = nullptr;
    QList<QLabel *> info;

private:
    qint64 ngemnr = 0;
    QString cgemeinde;
};

} // namespace kita
