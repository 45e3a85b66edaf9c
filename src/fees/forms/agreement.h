#pragma once

#include "fees/bokindbetr.h"
#include "fees/forms/agreementview.h"
#include "ui/editmodul.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace kita {

class AgreementSave;
class xeditmodulframe;
class boextkindbelegung;

// The child's fee agreement and its monthly vouchers as the editor works them: the
// record behind the controls of agreementview, what the grid, the details and the
// bands enter into it, the month tabs, and the saves through AgreementSave (a monthly
// voucher under the month's lock; any record refused when it was changed meanwhile).
class emkindbetr : public xeditmodul, public agreementview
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
    // On the intake assistant: every new agreement takes its payers from the guardians, and
    // one saved without a main payer is asked for.
    bool lintake = false;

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
    // false when the fee scheme cannot be read (told by the reader): nothing is repriced.
    [[nodiscard]] bool setzeitkat();
    void setpositionsdetails(int row = 0);
    void storepositionsdetails(bool refresh = false);
    void setinputmask();
    void setbelegnavigator(bool refresh, bool refreshbelege = false);
    void refreshgridview();
    QString getbzahlercols();
    void togglegridview();
    bool beforesavebeleg();
    // After a save refused for another workstation's changes: names what both changed and
    // offers the stored record.
    void offerstored();
    // On the intake: an agreement without a main payer is saved only when the user says so.
    bool askforbeitragszahler();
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
    void fillschemas();
    bool validatebegin();
    bool validateend();
    bool m_loading = false;
    bool m_inbeforesave = false;
    std::unique_ptr<AgreementSave> m_save;
    Record m_deleted; // the record a deletion removed, for its log entry
    QString m_deletedscheme;
};

} // namespace kita
