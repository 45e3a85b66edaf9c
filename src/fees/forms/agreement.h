#pragma once

#include "fees/bbeleg.h"
#include "ui/editmodul.h"

#include <QDate>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace kita {

class ctgkindbetrag;
class embzbands;
class tabbbelegnavigator;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xeditmodulframe;
class xmoneytextbox;
class xtextbox;
class boextkindbelegung;

// The voucher object of the fee agreement editor: changes logged, the positions as read
// kept to see what changed, and the validity period checked against the child's other
// agreements of the scheme.
class bokindbetr : public boBBeleg
{
public:
    bokindbetr();
    bool lbufferpositions = true;
    // False, after its message, when another agreement of the child and scheme is
    // valid on the period's first day.
    bool validatebelegzeitraum(const QDate &von, const QDate &bis, bool saving = false);
    void bufferbelegpositioneno();
    // Brings a monthly voucher's open positions in line with its agreement's.
    void abgleichmitvorlage();
    // Fills a position's missing fee-type text and due date from its agreement position.
    void repairbelegpositionen();
    QString dumpbelegpositionen() const;
    const QList<BelegPosition> &buffered() const { return m_buffer; }

protected:
    bool aftersavedataset() override;

private:
    QList<BelegPosition> m_buffer;
};

// The child's fee agreement and its monthly vouchers: the month tabs, the positions
// grid with the details of the selected position, the payers in their bands, and the
// guarded saves (a monthly voucher under the month's lock; any record refused when it
// was changed meanwhile).
class emkindbetr : public xeditmodul
{
public:
    emkindbetr();
    ~emkindbetr() override;

    bokindbetr &beleg() const { return *static_cast<bokindbetr *>(bo()); }
    void build(xeditmodulframe *frame);

    qint64 nkindnr = 0;
    QDate dkindaufnahme, dkindaustritt;
    boextkindbelegung *bokb = nullptr;
    qint64 nbvnr = 0;
    int nbprow = 0;
    QDate dbezugsdatum;
    int nbuzeitkat = 0;
    bool lshowextendedgrid = false;
    QString cbzc = QStringLiteral("B");
    QString clockkey;
    bool lmff = false;

    bool beginnedit(const Value &key, qint64 kindnr, const QString &cjm = QString());
    bool beginneditactiveset(qint64 kindnr);
    void setbeitragssatz(qint64 idnr);

    void initbpgrid();
    void fillbpgrid();
    void storegridline(int row, int col);
    void storegrid();
    bool iseditablegriditem(int row, const QString &item) const;
    void calcbeitrag();
    void refreshbetragsfelder();
    void setbelegpositionen();
    void setzeitkat();
    void setpositionsdetails(int row = 0);
    void storepositionsdetails(bool refresh = false);
    void setinputmask();
    void setbelegnavigator(bool refresh, bool refreshbelege = false);
    void refreshgridview();
    QString getbzahlercols();
    void togglegridview();
    bool beforesavebeleg();
    bool deletebeleg();
    void showbezahltinfo();
    void editbeitragsaenderung();
    void editzahlungseingang();
    void editbeitragsposition(int index);
    void onbelegselected(const QString &cjm, qint64 bgnr);
    void pickschema();
    void insertposition(bool insert);
    bool setbelegstatus(const QString &value);
    bool setposstatus(const QString &value);

    // Hooks for the host.
    std::function<void(const QString &text)> setbeitragszuschussinfo;
    std::function<void()> afterpagechanged;
    std::function<void()> changed;

    // Controls.
    tabbbelegnavigator *tabBelegNavigator = nullptr;
    ctgkindbetrag *ctgBP = nullptr;
    embzbands *emBZahler = nullptr;
    QLabel *iphVB = nullptr, *lblGueltig = nullptr, *lblGueltigBis = nullptr, *lblSchemaStatus = nullptr,
           *lblFaellig = nullptr, *lblBezug = nullptr, *lblBuZeitKat = nullptr, *lblBP = nullptr,
           *lblSumme = nullptr, *cmdExtend = nullptr, *lblPosStatus = nullptr;
    xdatetextbox *txtGueltigVon = nullptr, *txtGueltigBis = nullptr;
    xtextbox *txtBelegJM = nullptr;
    xcombobox *cboBeitrsma_bs = nullptr, *cboBelegStatus = nullptr, *cboFaellig = nullptr;
    xdatetextbox *txtFaellig = nullptr;
    QPushButton *cmdPickSchema = nullptr, *cmdInsertPos = nullptr, *cmdDeletePos = nullptr,
                *cmdEditNewPositions = nullptr, *cmdZahlungsEingang = nullptr;
    xmoneytextbox *txtGesBetrag = nullptr, *txtSumJA = nullptr, *txtSumWBZ = nullptr, *txtSumABZ = nullptr,
                  *txtSumBZ = nullptr;
    QWidget *emDetails = nullptr;
    // Details: per payer (JA, WBZ, ABZ, BZ) label, computed share, entered share, mode.
    QLabel *lblAnteil[4] = {};
    xmoneytextbox *txtAnteil[4] = {};
    xmoneytextbox *txtEAnteil[3] = {};
    xcombobox *cboModus[3] = {};
    QLabel *lblH1 = nullptr, *lblH2 = nullptr, *lblH3 = nullptr;
    xcombobox *cboPosStatus = nullptr;
    QLabel *lblAbrArt = nullptr, *lblPFaellig = nullptr, *lblAusfDat = nullptr, *lblBezahltam = nullptr;
    xtextbox *txtAbrArt = nullptr;
    xdatetextbox *txtPFaellig = nullptr, *txtAusfdat = nullptr, *txtBezahltam = nullptr;
    xcombobox *cboPFaellig = nullptr;

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;
    bool beforedeletedataset() override;
    bool afterdeletedataset() override;

private:
    void markchanged();
    void showdetails();
    void fitgridwidth(int textWidth);
    void fillschemas();
    bool validatebegin();
    bool validateend();
    // The stored record's change time, null when it is not stored (any more).
    Value storedaendat() const;
    bool m_loading = false;
    bool m_inbeforesave = false;
    QString m_takenlock;
    Record m_deleted; // the record a deletion removed, for its log entry
    QString m_deletedscheme;
};

} // namespace kita
