#pragma once

#include "ui/forms/xform.h"

#include <QList>
#include <QPointer>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QFrame;
class QMenu;

namespace kita {

class boextabrechnungsdaten;
class smextanalyse;
class xanalysejahrselector;
class xbutton;
class xctgrid;

// The facility's funding and staffing overview of one year ("Anstellungsschlüssel -
// Fachkraftquote - Übersicht"): the analysis grid of the chosen year and year mode, the
// year's funding claim and the closing-days warning. The form owns one settlement data
// object for its whole life and lends it to the grid.
class frmasanalyse : public xform
{
    Q_OBJECT
public:
    // autostart: opened by the start-up option; a year without children then does not open.
    explicit frmasanalyse(bool autostart = false);
    ~frmasanalyse() override;

    bool Init(bool skipAfterInit = false) override;

    int njahr = 0;
    double nfaktor45 = 4.5;
    int ngrunr = 0;
    QString ccaption = QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht");
    QString cfilterbez;
    int nmonate = 12;

    std::unique_ptr<boextabrechnungsdaten> boADA;
    smextanalyse *smanalyse = nullptr;
    xanalysejahrselector *selAJ = nullptr;
    xctgrid *ctgErg = nullptr;
    QLabel *lblASLegende = nullptr, *lblAS = nullptr, *lblSchliesstage = nullptr, *lblTitleErgebnis = nullptr;
    // The months whose staffing key or quota cannot be computed, named in red.
    QLabel *lblOhnePersonal = nullptr;
    QFrame *cntKitajahrHinweis = nullptr;
    xbutton *cmdCancel = nullptr, *cmdEBErstattung = nullptr, *cmdBeitragsanalyse = nullptr;
    xbutton *cmdFehlzeiten = nullptr, *cmdBelegung = nullptr, *cmdBelegungMenu = nullptr,
            *cmdExport = nullptr, *cmdPrint = nullptr, *cmdModell = nullptr;
    QMenu *mnuBelegung = nullptr;
    QCheckBox *chkBereich = nullptr;

    void showanalyse(int year, bool refresh);
    // The client area the analysis is restricted to; 0 when it covers the facility.
    qint64 bereichsfilter() const;
    // After a screen opened from here closes: follows a year or year mode it set on the
    // shared settlement data.
    void refreshanalyse();
    // Prints the analysis shown.
    void reports();
    void showebfoerderungcorona();
    // The screens opened from the command bar on the form's settlement data.
    void showfehlzeiten();
    void showplatzanalyse();
    void showbelegungsanalyse();
    void showmonatsanalyse(bool withmode);
    void showeingruppierung();
    void showbeitragsanalyse();
    // Takes the analysis shown over into a new analysis model, when the user says so.
    void createanalysemodell();
    void showergebnis();
    // One summary line; its row from 0.
    int addergebnisline(const QString &text, const QString &amount, const QString &style = QString());
    // The double click on the "AS" legend: asks for a raised factor of integrative
    // children, or puts a raised one back to 4.5.
    void togglefaktor45();
    // The closing days of the year and the cut they threaten.
    QString schliesstagetext() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The command bar (close, absences, refund, fee analysis, print, export, occupancy).
    void addcommands(QBoxLayout *row);
    void updatecommands();
    // Runs a screen on the form's settlement data: a modal one until it closes, a
    // modeless one until it or this form closes; then the analysis follows its year.
    void runscreen(xform *screen);
    bool m_autostart = false;
    QList<QPointer<xform>> m_screens;
};

} // namespace kita
