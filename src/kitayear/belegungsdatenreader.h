#pragma once

#include "kitayear/kindbelegung.h"

#include <memory>
#include <vector>

namespace kita {

// Children of the active client counted month by month (rows 1..12, row 13 the
// yearly mean): by denomination (akinder 6 columns), by weighting and time
// category (78 columns) or by state-portal weighting code and time category
// (akinder 48 and azgkinder 120 columns); and simple monthly hour sums.
class boextbelegungsdatenreader
{
public:
    boextbelegungsdatenreader();

    std::unique_ptr<boextkindbelegung> oKB;
    boextkitajahr *okj = nullptr;
    bobuchungsfaktoren *obf = nullptr;
    int nkindercount = 0;
    std::vector<std::vector<double>> akinder, astunden, azgkinder; // [1..13][1..]

    void Init();
    bool getkindernachkonfession(int year);
    void addkindnachkonfession(const QString &konfess);
    bool getkindernachgewichtung(int year, const QString &mode = QString());
    void addkindnachgewichtung();
    bool getkindernachkibiggewichtung(int year, const QString &mode = QString());
    void addkindnachkibiggewichtung();
    void setkinderjahresmittelwerte(int arraylen, int zgarraylen = 0);
    bool getkitajahrbelegungsdaten(int year);
    void addkindkitajahrdaten();
    void resetdata();

private:
    enum class Count { Konfession, Gewichtung, Kibig, Jahr };
    bool walk(Count what);
    static void dim(std::vector<std::vector<double>> &a, int cols);
};

} // namespace kita
