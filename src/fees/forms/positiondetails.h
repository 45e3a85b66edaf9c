#pragma once

#include "util/value.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QGridLayout;
class QLabel;

namespace kita {

class boBBeleg;
class xcombobox;
class xdatetextbox;
class xmoneytextbox;
class xtextbox;

struct BelegPosition;

// The controls of one position's details: its status, billing kind, the share of each
// payer (youth office, third, second, main payer) with the entered share and mode of the
// first three, and its dates. The panel shows a position and reads back what was entered;
// which rows a position shows, and what an entry does, its host decides.
class positiondetailspanel : public QFrame
{
    Q_OBJECT
public:
    // How a host lays the panel out.
    struct Style
    {
        int firstRow = 0;        // rows above kept free for the host
        bool statusFirst = true; // status and billing kind above the shares, else below them
        bool paidFirst = true;   // "Bezahlt am" above "Ausgeführt am", else below
        QString modeName;        // object name of a mode list, %1 the payer ("JA", "WBZ", "ABZ")
        QStringList captions;    // the payer rows' captions until a position names them
        bool dueDayList = false; // an agreement's due day as a list of days, else as a text
    };

    positiondetailspanel(const Style &style, QWidget *parent = nullptr);

    // The values of position p (valid: a position is chosen); agreement: the due day of
    // an agreement's position, not its date.
    void showvalues(const BelegPosition &p, bool valid, bool agreement);
    // Shows payer row i (shown) with an entry of its share (entry) or the computed share.
    void showshare(int i, bool shown, bool entry);
    // Takes the shown entries into p; false when nothing changed. A position without a
    // mode counts in euro: choosing "B" there changes nothing.
    bool takeentries(BelegPosition &p) const;
    // Shows the computed shares of p again.
    void showshares(const BelegPosition &p);
    // The texts of the mode lists for "B", "M", "P", "S".
    void setmodetexts(const QStringList &texts);
    // The rows of a list of due days: none, "1. des Monats" … "30. des Monats", "Letzten des Monats".
    static QList<QPair<Value, QString>> duedays();

    QGridLayout *grid = nullptr;
    int nextRow = 0; // the first row below the panel's own
    QLabel *lblPosStatus = nullptr, *lblAbrArt = nullptr, *lblH1 = nullptr, *lblH2 = nullptr,
           *lblH3 = nullptr;
    xcombobox *cboPosStatus = nullptr;
    xtextbox *txtAbrArt = nullptr;
    // Per payer (JA, WBZ, ABZ, BZ): caption, computed share, entered share, mode.
    QLabel *lblAnteil[4] = {};
    xmoneytextbox *txtAnteil[4] = {};
    xmoneytextbox *txtEAnteil[3] = {};
    xcombobox *cboModus[3] = {};
    QLabel *lblPFaellig = nullptr, *lblAusfDat = nullptr, *lblBezahltam = nullptr;
    xtextbox *txtPFaelligTag = nullptr; // the due day as a text, without dueDayList
    xcombobox *cboPFaellig = nullptr;   // the due day as a list, with dueDayList
    xdatetextbox *txtPFaellig = nullptr, *txtAusfdat = nullptr, *txtBezahltam = nullptr;
};

// The details of one position of a voucher or agreement held in memory: its status, billing
// kind, dates and how its amount is shared among the youth office, the third, the second
// and the main payer. Entries go into the position at once and the voucher recomputes its
// sums; the container never writes a record.
class embeitragspositionsdetails : public positiondetailspanel
{
    Q_OBJECT
public:
    explicit embeitragspositionsdetails(QWidget *parent = nullptr);

    boBBeleg *bo = nullptr;
    int nbprow = 0;

    // Shows position nrow (0: the one shown before).
    void setpositionsdetails(int nrow = 0);
    // Takes the entered shares and modes into the position; with refresh the main payer's
    // share is shown again.
    void storepositionsdetails(bool refresh = false);
    void calcbeitrag();
    // The caption of a payer row: 4 youth office, 3 third, 2 second, 1 main payer.
    QString getbzname(int nidx, qint64 nadrnr) const;

    // Receives "Details zur Position n - text" whenever a position is shown.
    std::function<void(const QString &)> setcaption;
    // Called after every change of the position (the host marks itself changed).
    std::function<void()> changed;

private:
    void layoutRows();
    void setposstatus(const QString &value);
    void markchanged();

    bool m_loading = false;
    QString m_oldstatus;
};

} // namespace kita
