#pragma once

#include "data/record.h"

#include <QFrame>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kita {

class txtfadobjnr;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xibantextbox;
class xmoneytextbox;
class xtextbox;
class embzbands;

// One payer of a fee agreement or voucher: who pays, pay kind, debtor number, amount,
// the bank account of the payer's address and the mandate for direct debits; the
// second and third payer with their period and "Betrag je Position".
class embzband : public QFrame
{
    Q_OBJECT
public:
    embzband(embzbands *set, int band, const QString &prefix, QWidget *parent);

    qint64 nbznr = 0, nkindnr = 0, nsmnr = 0;
    int nbandid = 1;
    int nbandheight = 0;
    bool lexpanded = false, lbelegmode = false, lreadonly = false, lzeitraumaus = false;

    void setbeitragszahler(qint64 adrnr, qint64 kindnr, const QString &zahlart, qint64 smnr, bool zraus);
    void setbeitragszahlerinfo();
    void setbeitragszahlerinfo(qint64 adrnr, const QString &zahlart, qint64 smnr);
    qint64 getsepamandatnr() const { return nsmnr; }
    QString getbzname(bool shortName = false) const;
    void showband(int height, bool readonly);
    void setenabled(bool enabled);
    void setzeitraumcolor();
    void togglezeitraum();

    QLabel *lblTitle = nullptr, *lblBetrag = nullptr, *lblBank = nullptr, *lblVon = nullptr,
           *lblBis = nullptr;
    xcombobox *cboZahlart = nullptr;
    xcombobox *txtBZ = nullptr;
    QPushButton *cmdPick = nullptr;
    txtfadobjnr *txtFONr = nullptr;
    xmoneytextbox *txtBetBZ = nullptr;
    QPushButton *cmdChangeKTO = nullptr;
    xibantextbox *txtBank = nullptr;
    xcheckbox *chbBzInBp = nullptr;
    xdatetextbox *txtJAVon = nullptr, *txtJABis = nullptr;
    xtextbox *txtAZ = nullptr;
    QWidget *line2 = nullptr;

private:
    void fillpayers(qint64 keep);
    void choose(qint64 adrnr);
    embzbands *m_set;
    QString m_prefix;
    bool m_loading = false;
};

// The youth office that takes over (part of) the fee.
class embzjaband : public QFrame
{
    Q_OBJECT
public:
    embzjaband(embzbands *set, QWidget *parent);

    int nbandid = 4;
    int nbandheight = 0;
    bool lexpanded = false, lbelegmode = false, lreadonly = false, lzeitraumaus = false;

    void setja(qint64 janr, bool zraus);
    void setjadaten(qint64 janr);
    void filljalist();
    QString getbzname() const;
    void showband(int height, bool readonly);
    void setenabled(bool enabled);
    void setzeitraumcolor();
    void togglezeitraum();

    xcheckbox *chbjazahlt = nullptr;
    xcombobox *cboJugAmt = nullptr;
    xmoneytextbox *txtBetJA = nullptr;
    xcheckbox *chbJAInBp = nullptr, *chbJABetVar = nullptr;
    xdatetextbox *txtJAVon = nullptr, *txtJABis = nullptr;
    QLabel *lblVon = nullptr, *lblBis = nullptr, *lblAZ = nullptr;
    xtextbox *txtAZ = nullptr;
    txtfadobjnr *txtFONr = nullptr;
    QWidget *line2 = nullptr;

private:
    embzbands *m_set;
    bool m_loading = false;
};

// The set of the four bands, stacked from the bottom up: main payer, second and third
// payer, youth office; with the youth-office box and "Weiterer Beitragszahler" above
// them while an agreement has room for more.
class embzbands : public QFrame
{
    Q_OBJECT
public:
    explicit embzbands(QWidget *parent = nullptr);

    int nbands = 4;
    bool lbelegmode = false;
    int nbmonat = 0, nbjahr = 0;

    embzband *embz = nullptr, *embza1 = nullptr, *embza2 = nullptr;
    embzjaband *emja = nullptr;
    QCheckBox *chbJAZahlt = nullptr;
    QPushButton *cmdAddBZ = nullptr;
    QPushButton *cmdMFF = nullptr;

    void setbzbands();
    void getbzdaten();
    void setbetraege();
    QString getbzname(int band) const;
    void refreshbeitraege();
    void openband(int band);
    void addbzband(const QString &type);
    void showbands();
    int countopenbands(int band = 0) const;
    bool isopenband(int band) const;
    void showoptionsband();

    // The editor's record and services.
    std::function<Record *()> record;
    std::function<void()> calcbeitrag;
    std::function<void()> setpositionsdetails;
    std::function<bool()> endedit;
    std::function<void()> refreshedit;
    // Debtor numbers written to the stored record by the number service.
    std::function<void()> storednumbers;
    std::function<void()> changed;

    QWidget *band(int n) const;
    // The row of the youth-office box and "Weiterer Beitragszahler"; its host may place it.
    QWidget *takeoptionsrow();

private:
    void setheight(int n, int height);
    int height(int n) const;
    QVBoxLayout *m_stack = nullptr;
    QWidget *m_options = nullptr;
};

} // namespace kita
