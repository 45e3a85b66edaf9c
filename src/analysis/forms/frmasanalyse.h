#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QLabel;
class QFrame;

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
    QFrame *cntKitajahrHinweis = nullptr;
    xbutton *cmdCancel = nullptr, *cmdEBErstattung = nullptr, *cmdBeitragsanalyse = nullptr;

    void showanalyse(int year, bool refresh);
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
    bool m_autostart = false;
};

} // namespace kita
