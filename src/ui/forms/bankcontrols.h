#pragma once

#include "data/connection.h"
#include "data/xibanvalidator.h"
#include "ui/forms/controls.h"

#include <QDate>
#include <functional>
#include <memory>

class QGridLayout;

namespace kita {

// The IBAN member of the bank box: shown in groups of four, forced to upper case,
// its value (the field) without blanks. A computed IBAN keeps its bold orange mark,
// also under the focus colour, until the box is next validated.
class xibantextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xibantextbox(const QString &name, QWidget *parent = nullptr);
    void setmark(bool on);
    bool marked() const { return m_marked; }
    void arrived() override;
    void left() override;
    void setValue(const Value &v) override;
    // An IBAN typed with the wrong form or check digits cannot be stored: its save is
    // refused however it is started. A stored one is left to the box's check.
    QString entryerror() const override;

protected:
    QString display(const Value &v) const override;
    Value parse(const QString &text, QString *error) const override;
    // Shown in groups of four, the box is longer than the column of the bare IBAN.
    void fieldbound(const BoField &) override {}

private:
    bool m_marked = false;
    QString m_shown; // the IBAN as the record gave it
};

// A German bank account and its SEPA identifiers in one box: bank code, bank name,
// account number, IBAN and BIC, checked as the user types them through the bank kit
// (while the program's account checks are on) and the bank directory SYSBLZ. The
// members are bound to the fields blz, bankname, kontonr, iban and bic of the edit
// module's record; a placement rebinds or hides them.
class xbanktextbox : public QFrame, public RecordAware
{
    Q_OBJECT
public:
    explicit xbanktextbox(const QString &name = QStringLiteral("cntBank"), QWidget *parent = nullptr);
    ~xbanktextbox() override;

    QString ccdsid;
    QString cnamefield = QStringLiteral("bankname");
    bool lhidektoblz = false;
    bool lmsgonunknownblz = false;

    xtextbox *txtBLZ;
    xtextbox *txtName;
    xtextbox *txtKontoNr;
    xbutton *cmdPick;
    QLabel *img;
    xibantextbox *txtIBAN;
    xtextbox *txtBIC;
    // The one control that switches between the IBAN view and bank code and account
    // number (shown while lhidektoblz); a double click into a box never switches.
    xbutton *cmdToggle;
    std::unique_ptr<xIBANValidator> oIBAN;
    // The picture of the last account check: "ok.gif", "bad.gif" or "" (none shown).
    QString cpicture;

    // The name box's field (the bank directory form names it "name").
    void setnamefield(const QString &field);
    // Shows the IBAN and the BIC (hidden by default).
    void showsepa(bool show = true);
    // Shows the pick button, while the program has the bank list to pick from.
    void showpick(bool show = true);
    // Whether the bank kit's account checks are available (the switch `lblzktotest`).
    static bool accountchecks();

    QString cdsid() const override { return ccdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

    // With given, cBLZ and cKto (when not null) take the place of the boxes' values.
    bool validatekto(bool lMsg, const QString &cBLZ = QString(), const QString &cKto = QString(),
                     bool given = false);
    bool validateiban();
    bool validatebic();
    void repairbic();
    // Completes the empty bank code, account, bank name and BIC from a German IBAN.
    void fillfromiban();
    void setdefaultiban();
    void isibanchange();
    void pickbank(const QString &cCaller);
    QString getnameofblz() const;
    QString getnameofbic() const;
    void addtofavorit();
    void togglektoblz();
    void togglektoblz(bool lHide);
    // Called after every switch of the view; placements show and hide their labels.
    std::function<void(bool)> onktoblzhide;
    // Called after the box put an IBAN it computed from bank code and account (the box's
    // textEdited is the user's typing only).
    std::function<void()> onibancomputed;
    bool ibanview() const { return m_ibanView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    bool checkBLZ();
    bool checkKontoNr();
    bool checkIBAN();
    bool checkBIC();
    void blzEdited();
    void put(xtextbox *box, const QString &text);
    void mark(const QString &picture);
    void edited();
    void generalbic(QString &bic);
    QLabel *label(const QString &name, const QString &caption);
    QGridLayout *m_grid;
    QLabel *lblBLZ, *lblName, *lblKontoNr, *lblIBAN, *lblBIC;
    bool m_ibanView = false;
    bool m_started = false;
};

// The SEPA mandate of a payment or a payer, shown read-only: start date, reference,
// sequence type and a coloured status line.
class xsepamandattextbox : public QFrame
{
    Q_OBJECT
public:
    explicit xsepamandattextbox(const QString &name = QStringLiteral("cntMandat"), QWidget *parent = nullptr);

    qint64 nsmnr = 0;
    xdatetextbox *txtMandatab;
    xtextbox *txtMandatsref;
    xcombobox *cboMandatsArt;
    xgrouplabel *lblStatus;

    bool setmandat(qint64 nSmNr);
    bool setmandatofadress(qint64 nAdrNr, qint64 nKindNr);
    void editmandat();
    QString getmandatsstatus() const { return m_status; }
    // A text as the first argument means there is no mandate.
    void setstatusinfo(const Value &vGueltig, const QDate &dGueltigAb);
    void resetmandatfields();

private:
    bool readmandat(const QString &where, const Params &params, const QString &order);
    QString m_status;
};

} // namespace kita
