#pragma once

#include "analysis/einrichtdaten.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kita {

// The survey sheet of a year: the facility's identification and address, its operator,
// the operator's contact person and the month headings, written into a copy of the
// template "erhebungsbogen.xlsx".
class boehb
{
public:
    int nabryear = 0;

    bool geteinrichtungsdaten();
    // "p" prints a temporary copy; any other mode keeps the workbook in the documents
    // folder's "Erhebungsboegen". Nothing happens without a facility record.
    void printehb(const QString &cmode);
    bool fillbogencalc(const QString &cmode);

    EinrichtRow er;
    // The file written last ("" when none was), for the caller that shows where it is.
    QString cfile;
};

// One staff member of the budget plan with the payroll months of the year.
struct HhpPerson
{
    qint64 persnr = 0;
    QString name; // name and first name joined by a blank
    QDate gebdatum, eintrdat, austrdat;
    qint64 vertpersnr = 0;
    Money arbzeit;
    QString bergru, tarifgru;
    Money kosten; // the staff costs of the year up to the exit month
    QString unterbrechung;
};

// The budget plan of a year: the facility's head data and its staff with their yearly
// staff costs, written into a copy of the budget plan template of the operator's legal
// form.
class bohhp
{
public:
    int nabryear = 0;
    int nperscount = 0;
    QList<HhpPerson> apers;
    EinrichtRow er;
    QString plzort; // postcode and town of the operator joined by a blank
    QString cfile;

    // False when the staff could not be read (told by the reader): no list of none.
    [[nodiscard]] bool getpersonaldaten();
    bool geteinrichtungsdaten();
    void printhhp(const QString &cmode);
    bool fillhaushaltcalc(const QString &cmode);
    // The interruption over the whole year ("" for none); nothing when it could not be read.
    std::optional<QString> getunterbrechung(qint64 npersnr) const;
    QString getvertretung(qint64 npersnr) const;

    // "Verein" or "KiSti" by the next-to-last place of agnr.
    QString rechtsform() const;
    // The template's file name for the year and mode.
    QString vorlagename(const QString &cmode) const;
};

} // namespace kita
