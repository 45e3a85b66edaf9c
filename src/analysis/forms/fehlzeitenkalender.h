#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kita {

class boextabrechnungsdaten;
class FormFactory;
class smfehlzeiten;
class xanalysejahrselector;
class xbutton;

// "Jahresübersicht - Fehlzeiten": the shortfall-days calendar of a settlement period with
// its view modes, the counts of opening and closing days, the legend of the year and the
// commands to print it and to enter a closing time.
class frmfehlzeitenkalender : public xform
{
public:
    // Without a data object the form keeps one of its own.
    frmfehlzeitenkalender(boextabrechnungsdaten *oada, int njahr, const QString &cabrmode,
                          const QString &cmode);
    ~frmfehlzeitenkalender() override;

    bool Init(bool skipAfterInit = false) override;
    void showjahreskalender(int year);
    void printplan(const QString &unused = QString());
    // A change of year or mode in the period selector.
    void setperiod(int year, const QString &mode);
    void setlegend(int year);
    // The mode the period selector takes for a year: before 2013 only the Didi year, after
    // 2013 the extended year shows as the calendar year.
    static QString periodmode(int year, const QString &mode);

    int njahr = 0;
    int nansichtmode = 1;
    QString cmode;
    smfehlzeiten *smFehlzeiten = nullptr;
    xanalysejahrselector *selAJ = nullptr;
    QButtonGroup *opgAnsicht = nullptr;
    QRadioButton *optAnsicht[5] = {};
    QLabel *lblZeitraum = nullptr, *lblBetriebstage = nullptr, *lblSchliesstage = nullptr;
    QGroupBox *grpLegende = nullptr;
    QLabel *lblGruen = nullptr, *lblGelb = nullptr, *lblRot = nullptr, *lblKeineFoerderung = nullptr;
    QWidget *boxGruen = nullptr, *boxRot = nullptr, *boxKeineFoerderung = nullptr;
    QLabel *lblSchliesstag = nullptr;
    xbutton *cmdPersonal = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<boextabrechnungsdaten> m_own;
    QString m_initmode;
};

void registerFehlzeitenForms(FormFactory &factory);

} // namespace kita
