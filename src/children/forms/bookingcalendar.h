#pragma once

#include "kitayear/kindbelegung.h"
#include "ui/forms/controls.h"

#include <functional>

class QLabel;
class QListWidget;
class QTableWidget;

namespace kita {

// The booking calendar of one child for one year: months by days, each operating
// day showing the booking kind in force; clicks mark days with the active kind, the
// holiday boxes whole school holidays. Saved through the booking year.
class embuchungskalender : public QWidget
{
    Q_OBJECT
public:
    explicit embuchungskalender(QWidget *parent = nullptr);
    boextkindbelegung boKB;
    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;
    QString ckindname;
    QString caktbuchungsart;

    // With lsetdefaultmode the mode follows the year: care years before the extended
    // holiday settlement, calendar years after it.
    void initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name = QString(),
                          bool lsetdefaultmode = false);
    bool savekalender(const QString &prompt = QString());
    // The calendar shown, as a preview print of the report engine.
    void printkalender();
    void setactivebuchungsart(const QString &art);
    void setbuchungofday(int day, int row);
    void setferienbuchung(const QString &typ, bool set);
    std::function<void()> onchanged;

    QTableWidget *grid = nullptr;
    QListWidget *lstBuArten = nullptr;
    QLabel *lblBuArt = nullptr, *lblFerienInfo = nullptr, *lblCaption = nullptr;
    QWidget *cntFerien = nullptr;
    QList<xcheckbox *> ferienBoxes; // S, H, W, F, O, P, then "Alle Ferien"

private:
    void showkalender();
    void showkalendertag(int row, int day, int pos);
    void setferienbuchunginfo();
    void filllistbuchungsarten();
    bool m_refreshing = false;
};

} // namespace kita
