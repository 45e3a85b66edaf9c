#pragma once

#include "ui/forms/xform.h"

#include <memory>

namespace kita {

class boextabrechnungsdaten;
class bofoerderdaten;
class FormFactory;
class xbutton;
class xcombobox;
class xctgrid;

// The parent fees replaced in the Corona refund months ("Übernahme der Elternbeiträge
// (Beitragserstattung Corona-Pandemie)"): per refund month the children by age area and
// the replacement with its state and municipal share, for all subsidising municipalities
// or one of them, and all of them into one spreadsheet. Didi year 2019 has the refund
// months April to June 2020, every other year January to May 2021.
class frmShowFoerderungCorona : public xform
{
public:
    explicit frmShowFoerderungCorona(int nJahr = 0);
    ~frmShowFoerderungCorona() override;

    bool Init(bool skipAfterInit = false) override;

    int njahr = 0;
    std::unique_ptr<boextabrechnungsdaten> boADA;
    std::unique_ptr<bofoerderdaten> boFD;
    xcombobox *cboGemeinden;
    xctgrid *ctgAbr;
    xbutton *cmdExport, *cmdPrint, *cmdCancel;

    // False when the bookings could not be read (the reader has told it): the grid is empty.
    bool showbetraege(qint64 nGemNr);
    bool getbeitragsdaten(qint64 nGemeindeNr);
    void fillbetraegelist();
    void fillgemeindelist();
    // The spreadsheet of all entries; the written file, "" when none was.
    QString exporttocalc();
    int months() const { return njahr == 2019 ? 3 : 5; }

private:
    // The entries in the order they were added: value and text.
    QList<QPair<QString, QString>> m_entries;
};

} // namespace kita
