#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;

namespace kita {

class boBBeleg;
class xcombobox;
class xdatetextbox;
class xmoneytextbox;
class xtextbox;

// The details of one position of a voucher or agreement held in memory: its status, billing
// kind, dates and how its amount is shared among the youth office, the third, the second
// and the main payer. Entries go into the position at once and the voucher recomputes its
// sums; the container never writes a record.
class embeitragspositionsdetails : public QFrame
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
    // The texts of the mode lists for "B", "M", "P", "S".
    void setmodetexts(const QStringList &texts);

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
    QLabel *lblPosStatus = nullptr, *lblAbrArt = nullptr, *lblH1 = nullptr, *lblH2 = nullptr,
           *lblH3 = nullptr;
    xcombobox *cboPosStatus = nullptr;
    xtextbox *txtAbrArt = nullptr;
    QLabel *lblAnteil[4] = {};
    xmoneytextbox *txtAnteil[4] = {};
    xmoneytextbox *txtEAnteil[3] = {};
    xcombobox *cboModus[3] = {};
    QLabel *lblPFaellig = nullptr, *lblAusfDat = nullptr, *lblBezahltam = nullptr;
    xtextbox *txtPFaelligTag = nullptr;
    xdatetextbox *txtPFaellig = nullptr, *txtAusfdat = nullptr, *txtBezahltam = nullptr;
};

} // namespace kita
