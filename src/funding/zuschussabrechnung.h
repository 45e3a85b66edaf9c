#pragma once

#include "funding/mffabrechnung.h"

#include <array>

namespace kita {

// The older funding settlement of a care year: the same evaluation as the city
// funding-formula application (bookings at the reference date per municipality,
// weighting and booking-time category, staff, carrier, facility and bank checks, HTML
// protocol), turned into the KFA table: copies of the KFA workbook with the general
// data, the municipalities, the staff and the children's counts, at most nine
// municipalities per workbook.
class bozuschussabrechnung : public bomffabrechnung
{
public:
    // Write the staff members' names into the staff sheet.
    bool lpersonalnamenausgeben = true;
    // arestkb[w][t]: the children of the municipalities outside the workbook being
    // written, weighting category w (1-5), booking-time category t (1-9).
    std::array<std::array<int, 10>, 6> arestkb{};

    bool getpersonaldaten() override;

    // The KFA table; true when every workbook was written.
    bool fillkfacalc();
    bool fillkfafile(int npage, int npagecount, int nstartgem, int nendgem);
    void fillkfaallgemein(xcalcdocument &doc);
    void fillkfapersonal(xcalcdocument &doc);
    void calcrestgemeinden(int nstartgem, int nendgem);

    // The protocol of the KFA table: the counted children by municipality index,
    // weighting, booking time and name; false when there is none to print.
    bool printprotokoll(bool lpreview);
    // The protocols for an advance payment in the state portal: the children per
    // municipality and booking-time category (ctyp "MIG": the booking statistics of
    // children without and with a migration background), and the staff's weekly hours.
    bool printkibigprotokoll(bool lpreview, bool lprintkinder, bool lprintpersonal,
                             const QString &ctyp = QString());

    // "kfa<page>_<digits of the number>_<ddmmyyyyhhmm>.xlsx", the page only in a paged export.
    static QString kfafilename(int npage, int npagecount, const QString &einrnummer, const QDateTime &now);

protected:
    QString protokolldatei() const override;
    void addzusammenfassung() override;
    bool bankvollstaendig() const override;

private:
    void fillkfakinder(xcalcdocument &doc, int npagecount, int nstartgem, int nendgem);
    // The staff data's month class ("F", "E" or "") and hours of member i in the run's month.
    QString persklasse(int i) const;
    double persstunden(int i) const;
    double perszusatz(int i) const;
};

} // namespace kita
