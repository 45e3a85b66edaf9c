#pragma once

class QLabel;
class QString;
class QPushButton;
class QWidget;

namespace kita {

class Record;
struct BelegPosition;
class ctgkindbetrag;
class embzbands;
class positiondetailspanel;
class tabbbelegnavigator;
class xcombobox;
class xdatetextbox;
class xmoneytextbox;
class xtextbox;

// The controls of the fee agreement editor as they stand: the month tabs, the heading,
// the period and scheme row, the positions grid beside the details of the selected
// position, the sums and the payers' bands. It holds no record: the editor fills the
// controls and answers their events.
class agreementview
{
public:
    // Makes the controls in the frame and lays them out.
    void buildview(QWidget *frame);
    // The details of position row of the voucher (valid: a position is chosen; sharesOpen:
    // its shares may still be entered).
    void showposition(const Record &r, const BelegPosition &p, int row, bool valid, bool sharesOpen);
    // The grid narrow beside the details, or extended with a column for each payer in
    // cbzc ("B" main, "A" second, "W" third, "J" youth office).
    void showgridview(bool extended, const QString &cbzc);
    // The controls an agreement or a monthly voucher shows, by its status and options.
    void showmask(const Record &r, bool lmff);

    tabbbelegnavigator *tabBelegNavigator = nullptr;
    ctgkindbetrag *ctgBP = nullptr;
    embzbands *emBZahler = nullptr;
    QLabel *iphVB = nullptr, *lblGueltig = nullptr, *lblGueltigBis = nullptr, *lblSchemaStatus = nullptr,
           *lblFaellig = nullptr, *lblBezug = nullptr, *lblBuZeitKat = nullptr, *lblSumme = nullptr,
           *cmdExtend = nullptr;
    xdatetextbox *txtGueltigVon = nullptr, *txtGueltigBis = nullptr;
    xtextbox *txtBelegJM = nullptr;
    xcombobox *cboBeitrsma_bs = nullptr, *cboBelegStatus = nullptr, *cboFaellig = nullptr;
    xdatetextbox *txtFaellig = nullptr;
    QPushButton *cmdPickSchema = nullptr, *cmdInsertPos = nullptr, *cmdDeletePos = nullptr,
                *cmdEditNewPositions = nullptr, *cmdZahlungsEingang = nullptr;
    xmoneytextbox *txtGesBetrag = nullptr, *txtSumJA = nullptr, *txtSumWBZ = nullptr, *txtSumABZ = nullptr,
                  *txtSumBZ = nullptr;
    // The details of the selected position.
    positiondetailspanel *emDetails = nullptr;
    QLabel *lblBP = nullptr;

private:
    void fitgridwidth(int textWidth);
};

} // namespace kita
