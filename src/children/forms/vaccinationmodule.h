#pragma once

#include "children/masernnachweis.h"
#include "ui/forms/controls.h"

#include <QRgb>

class QLabel;
class QStackedWidget;

namespace kita {

class Record;

// The panel of a person's measles protection (and, for a child, the general
// vaccination protection): the switch "erfüllt" / "nicht erfüllt" over two pages of
// criteria, the status line with what is due, and the date of the last change. It
// edits no record of its own: the host loads its record with setimpfdaten and has it
// written back with getimpfdaten before saving. Its boxes mirror masernnachweis.
class emimpfung : public xinputcontainer
{
    Q_OBJECT
public:
    // Area "K" child, "M" staff member (no J0, J1, N7, no general vaccination group).
    explicit emimpfung(QWidget *parent = nullptr, const QString &bereich = QStringLiteral("K"));

    masernnachweis oNachweis;
    const QString &cbereich() const { return oNachweis.cbereich; }
    // The last status line ("main#hint#letter"), its colour letter and background.
    QString cstatusinfo;
    QString cstatusinfocolorid;
    QRgb nstatusinfocolor = 0xFFFFFFFF;

    // A record with a date field tetanus is a child's; any other a staff member's,
    // whose birth date is given.
    void setimpfdaten(const Record &ods, const QDate &dGebDatum = QDate());
    // False, after its message, when "erfüllt" is ticked without a fulfilled
    // criterion; the values are in the record all the same.
    bool getimpfdaten(Record &ods);
    QString getimpfstatus();
    void showimpfstatus();
    // A click of a criterion: section "J" (J0 passes "6"), "N" (N1, N2, N4, N7, N8),
    // "O" (N6 passes "1"), "" a mere refresh.
    void togglestatus(const QString &csect, const QString &citem, bool lsetitem);
    void togglejanein(bool lErfuellt);

    xcheckbox *chbJa = nullptr, *chbNein = nullptr;
    xcheckbox *chk[masernnachweis::Anzahl] = {};
    xcheckbox *chbJ0Teil1 = nullptr, *chbJ0Teil2 = nullptr, *chbJ1Teil2 = nullptr,
              *chbJ4Weggefallen = nullptr;
    xdatetextbox *txtJ0Impf1 = nullptr, *txtJ0Impf2 = nullptr, *txtJ1Impf2 = nullptr, *txtJ4MoeglAb = nullptr,
                 *txtJ4Impf2 = nullptr, *txtN4Faellig = nullptr, *txtMeldDat = nullptr, *txtTetanus = nullptr,
                 *txtStatDat = nullptr;
    xeditbox *edtZweifel = nullptr;
    xcheckbox *chbNachweisU = nullptr, *chbNachwImpf = nullptr;
    QLabel *lblStatusInfo = nullptr;
    QStackedWidget *pgfStatus = nullptr;
    QWidget *pageJa = nullptr, *pageNein = nullptr, *ctAllgemein = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fromwidgets();
    void towidgets();
    void applyenabled();
    xcheckbox *criterion(QWidget *page, QLayout *into, const QString &name, const QString &caption);
    xdatetextbox *datebox(const QString &name, bool future);
    QLabel *label(const QString &name, const QString &caption, bool wrap);
    bool m_loading = false;
    bool m_child = true;
    QList<QWidget *> m_j0sub1, m_j0sub2, m_j1sub;
};

} // namespace kita
