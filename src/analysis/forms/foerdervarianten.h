#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QLabel;
class QBoxLayout;
class QGridLayout;

namespace kita {

class FormFactory;
class boextabrechnungsdaten;
class smextanalyse;
class xbutton;
class xmoneytextbox;

// Opens a window that works on data its owner lends it: the window closes with the owner.
// A window that refuses to open is deleted.
void openlentform(xform &owner, xform *form);

// "Förderung mit Gewichtungsfaktor 4,5 + X": the funding of integrative children with a
// raised weighting factor, entered or derived from the employer's gross cost of an
// additional staff member (or that cost derived from the factor). The form computes
// settlement data of its own; of the caller's data it takes only the deviating funding
// figures of the analysis.
class frmasanalyse45plusx : public xform
{
    Q_OBJECT
public:
    frmasanalyse45plusx(boextabrechnungsdaten *oada = nullptr, int year = 0, const QString &mode = QString());
    ~frmasanalyse45plusx() override;
    bool Init(bool skipAfterInit = false) override;

    int njahr = 0;
    double nfaktor45 = 4.5;
    QString cmode;
    std::unique_ptr<boextabrechnungsdaten> boada;
    smextanalyse *smanalyse = nullptr;
    QLabel *lblJahr = nullptr, *lblBZFaktor = nullptr;
    xmoneytextbox *txtFaktor45 = nullptr, *txtArbeitgeberbrutto = nullptr, *txtBZFaktor = nullptr;
    xbutton *cmdFaktorBerechnen = nullptr, *cmdAGBBerechnen = nullptr, *cmdPrint = nullptr,
            *cmdExcel = nullptr, *cmdClose = nullptr;

    void showanalyse(int year, bool refresh);
    // "Drucken": the table shown, through the report engine.
    void reports(const QString &kind = QString()) override;
    // "Gewichtungsfaktor berechnen"; older: the month-by-month method (right click).
    void faktorberechnen(bool older);
    // "Arbeitgeberbrutto berechnen".
    void agbberechnen();

private:
    void showbzfaktor(bool shown);
    boextabrechnungsdaten *m_caller;
};

// "Bezirksförderung mit Gewichtungsfaktor 4,5 + 1": the staffing figures of the
// overview beside those with weighting 5.5 for integrative children, as the districts
// fund them.
class frmasanalysebezirk : public xform
{
    Q_OBJECT
public:
    // oada: the overview's data, the standard figures; without it the form computes them.
    frmasanalysebezirk(boextabrechnungsdaten *oada = nullptr, int year = 0, const QString &mode = QString());
    ~frmasanalysebezirk() override;
    bool Init(bool skipAfterInit = false) override;

    int njahr = 0;
    QString cmode;
    std::unique_ptr<boextabrechnungsdaten> boada;
    boextabrechnungsdaten *bostdada = nullptr;
    smextanalyse *smanalyse = nullptr;
    QLabel *lblJahr = nullptr;
    xbutton *cmdFehlzeiten = nullptr, *cmdPrint = nullptr, *cmdExcel = nullptr, *cmdClose = nullptr;

    void showanalyse(int year, bool refresh);
    // "Drucken": the table shown, through the report engine.
    void reports(const QString &kind = QString()) override;

private:
    std::unique_ptr<boextabrechnungsdaten> m_ownstd;
};

// "Alternative Förderung nach Art. 24 (BayKiBiG)": month by month the funding of a small
// facility in a rural area next to the regular funding, over the overview's data.
class frmasanalyselandkita : public xform
{
    Q_OBJECT
public:
    // oada: the overview's data; without it the form computes the year itself.
    frmasanalyselandkita(boextabrechnungsdaten *oada = nullptr, int year = 0,
                         const QString &mode = QString());
    ~frmasanalyselandkita() override;
    bool Init(bool skipAfterInit = false) override;

    int njahr = 0;
    int nmonate = 12;
    QString cabrmode;
    boextabrechnungsdaten *boada = nullptr;
    smextanalyse *smanalyse = nullptr;
    QLabel *lblJahr = nullptr, *lblBereich = nullptr, *lblFormel = nullptr, *lblAS = nullptr;
    xbutton *cmdPrint = nullptr, *cmdExcel = nullptr, *cmdClose = nullptr;

    void showanalyse(int year, bool refresh);
    // "Drucken": the table shown, through the report engine.
    void reports(const QString &kind = QString()) override;

private:
    std::unique_ptr<boextabrechnungsdaten> m_own;
};

// Registers the three screens by name (opened so, they compute their own data).
void registerFoerdervariantenForms(FormFactory &factory);

} // namespace kita
