#pragma once

#include "analysis/forms/exportassistant.h"
#include "util/value.h"

#include <QHash>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTextBrowser;
class QVBoxLayout;

namespace kita {

class bostatistikkiju;
class FormFactory;
class txtstatregio;
class xbutton;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xselectpathtextbox;
class xtextbox;

// The yearly statistics assistant ("Statistik der Kinder- und Jugendhilfe"): reference
// date and statistical facility number, the facility's statistical details, the data
// collection with its protocol, the output folder, the statistics file, the printed
// control protocol, and where the file lies. The details are stored in the client record
// as the user confirms them.
class assstatistikla : public xexportassistant
{
public:
    assstatistikla();
    ~assstatistikla() override;

    bool Init(bool skipAfterInit = false) override;

    // The year whose statistics this release of the program produces.
    static constexpr int kStatJahr = 2026;

    std::unique_ptr<bostatistikkiju> boStat;
    qint64 neinrnr = 0;
    int nstatjahr = 0;

    xdatetextbox *txtStichtag = nullptr;
    txtstatregio *txtStatRegio = nullptr;
    QPlainTextEdit *edtEinrInfo = nullptr;
    xcombobox *cboZeitVon = nullptr, *cboZeitBis = nullptr, *cboTrArt = nullptr, *cboRechtsf = nullptr;
    xtextbox *txtSchliesstage = nullptr;
    xcheckbox *chkMiGeschl = nullptr, *chkBetrAng = nullptr, *chkEltIni = nullptr, *chkOGruStr = nullptr;
    QLabel *lblAusgabe = nullptr, *lblDatei = nullptr, *lblOrdner = nullptr, *lblDateiname = nullptr,
           *lblLink = nullptr;
    // Under the operator's lists: which chosen code has no text and where it is entered.
    QLabel *lblCodeText = nullptr, *lblCodeTexte = nullptr;

    // The facility data of the directory for the number box, as page 1 shows them.
    void showeinrinfo(const QString &data);

protected:
    void pageshown(int id) override;
    void printlist() override;

private:
    QHash<QString, Value> m_man; // the client record in memory
    QString m_einrdata;          // the directory's data of the facility number
    void buildstichtag(QWidget *w, QVBoxLayout *v);
    void buildangaben(QWidget *w, QVBoxLayout *v);
    void buildverzeichnis(QWidget *w, QVBoxLayout *v);
    void buildausgabe(QWidget *w, QVBoxLayout *v);
    void builddrucken(QWidget *w, QVBoxLayout *v);
    void buildende(QWidget *w, QVBoxLayout *v);
    bool leavestichtag();
    bool leaveangaben();
    bool leaveverzeichnis();
    void enterprotokoll();
    void enterausgabe();
    void enterende();
    bool writeclient(const QList<QPair<QString, Value>> &values);
    // The closing days of the reporting year that the user gave in an earlier run, as
    // kept in the client's definitions ("" none), and keeping them.
    static QString keptschliesstage(int year);
    static void keepschliesstage(int year, int days);
    void openhelp(const QString &file);
    void showcodetexthint();
};

void registerStatistikForm(FormFactory &factory);

} // namespace kita
