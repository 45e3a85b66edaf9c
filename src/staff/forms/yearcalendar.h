#pragma once

#include "staff/absencecalendar.h"
#include "ui/forms/xform.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kita {

class FormFactory;
class xcombobox;
class YearGridModel;
class xctgrid;

// "Jahresübersicht": the facility's appointments over a calendar or Didi year, a line per
// month, each day in the colour of its kind or of the entry on it with the staff
// member's initials, and the count of closing days.
class frmJahreskalender : public xform
{
    Q_OBJECT
public:
    frmJahreskalender(const QDate &date = QDate(), const QString &termtyp = QString(), qint64 mabnr = 0);

    fehlzeitenkalender cal;
    QString cmode = QStringLiteral("K");
    int nyear = 0;

    QPushButton *cmdPrevYear = nullptr, *cmdNextYear = nullptr, *cmdMode = nullptr;
    QLabel *lblYear = nullptr, *lblSchliesstage = nullptr;
    xcombobox *cboFilterTyp_tt = nullptr, *cbomab_br = nullptr;
    QCheckBox *chbFehlzeiten = nullptr, *chbHideSchliesszeiten = nullptr;
    QPushButton *Command1 = nullptr, *Xbutton5 = nullptr, *cmdCancel = nullptr;
    xctgrid *ctgAbr = nullptr;
    YearGridModel *calendar = nullptr;

    // The selector's year text: "2024", or "2023 / 2024" for a Didi year.
    QString yeartext() const;
    void showjahreskalender();
    void printkalender();
};

void registerYearCalendarForms(FormFactory &factory);

} // namespace kita
