/*
 * Counts children and booked hours per month for one booking year into 1-based tables, with rows 1
 * to 12 for the months and row 13 for the yearly mean. A counting method sizes and clears the
 * tables, sets the year on oKB and starts walk, which hands the booking rows to oKB for scanning.
 * For each callback one add method reads the month values oKB holds at that moment and raises the
 * matching columns. The counting methods share akinder, so a new run overwrites the previous
 * result.
 */
#include "kitayear/belegungsdatenreader.h"

#include "data/cursors.h"
#include "data/session.h"

namespace kita {

boextbelegungsdatenreader::boextbelegungsdatenreader()
{
    Init();
}

void boextbelegungsdatenreader::Init()
{
    oKB = std::make_unique<boextkindbelegung>();
    // okj and obf point into the object oKB owns, so they must be set again whenever oKB is
    // replaced.
    okj = &oKB->okj;
    obf = &oKB->obf;
    // The simple year figures need 12 month rows and 4 hour columns before any
    // counting operation has sized the arrays.
    dim(akinder, 1);
    dim(astunden, 4);
    resetdata();
}

void boextbelegungsdatenreader::dim(std::vector<std::vector<double>> &a, int cols)
{
    // Index 0 of rows and columns stays unused; 14 rows hold months 1 to 12 and the mean in row
    // 13. Old contents are lost.
    a.assign(14, std::vector<double>(size_t(cols) + 1, 0.0));
}

void boextbelegungsdatenreader::resetdata()
{
    // Sizes are kept, only values are zeroed. The child count must restart too, because walk
    // derives its result from it.
    nkindercount = 0;
    for (auto *a : {&akinder, &astunden, &azgkinder})
        for (auto &row : *a)
            std::fill(row.begin(), row.end(), 0.0);
}

bool boextbelegungsdatenreader::walk(Count what)
{
    QList<KbSatz> rows;
    const bool konfess = what == Count::Konfession;
    if (oKB->readbuchungsdaten(0, rows, QStringLiteral("curKB"),
                               konfess ? QStringLiteral("k.konfess") : QString())) {
        // The row passed in serves only for the extra column; the month values come from oKB's own
        // state, so counting has to happen inside this callback.
        oKB->scanbuchungsdaten(rows, [&](const KbSatz &first) {
            switch (what) {
            case Count::Konfession:
                addkindnachkonfession(!first.extra.isEmpty() ? first.extra.first().toString().trimmed()
                                                             : QString());
                break;
            case Count::Gewichtung:
                addkindnachgewichtung();
                break;
            case Count::Kibig:
                addkindnachkibiggewichtung();
                break;
            case Count::Jahr:
                addkindkitajahrdaten();
                break;
            }
        });
    }
    // Reached after a failed read as well, so curKB does not outlive the walk while the session is
    // open.
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return nkindercount > 0;
}

bool boextbelegungsdatenreader::getkindernachkonfession(int year)
{
    dim(akinder, 6);
    resetdata();
    oKB->lbaykibigzeitkat = true;
    oKB->setbuchungsjahr(year);
    oKB->readbuchungskalendercursor();
    walk(Count::Konfession);
    setkinderjahresmittelwerte(6);
    return nkindercount > 0;
}

void boextbelegungsdatenreader::addkindnachkonfession(const QString &konfess)
{
    ++nkindercount;
    // Column 6 takes the blank case first, since contains() is true for an empty string and would
    // put it in column 3.
    const QString k = konfess.trimmed();
    int col;
    if (k.isEmpty() || k == u"oa" || k == u"uk")
        col = 6;
    else if (k.startsWith(QStringLiteral("rk")))
        col = 2;
    else if (k.startsWith(u'k'))
        col = 5;
    else if (QStringLiteral("ev;lt;rf").contains(k))
        col = 3;
    else
        col = 4;
    for (int m = 1; m <= 12; ++m) {
        // A child without a time category or weighting in a month is left out of that month but
        // still counts in nkindercount.
        if (oKB->getmonatszeitkat(m) > 0 && oKB->agf[m] > 0) {
            akinder[m][1] += 1;
            akinder[m][col] += 1;
        }
    }
}

bool boextbelegungsdatenreader::getkindernachgewichtung(int year, const QString &mode)
{
    dim(akinder, 78);
    resetdata();
    oKB->lbaykibigzeitkat = true;
    oKB->setbuchungsjahr(year, mode);
    oKB->readbuchungskalendercursor();
    walk(Count::Gewichtung);
    setkinderjahresmittelwerte(78);
    return nkindercount > 0;
}

void boextbelegungsdatenreader::addkindnachgewichtung()
{
    ++nkindercount;
    for (int m = 1; m <= 12; ++m) {
        const int k = oKB->getmonatszeitkat(m), w = oKB->agf[m];
        if (k <= 0 || w <= 0 || k > 12 || w > 5)
            continue;
        // Column 1 is the total, 2 to 6 the weighting, 7 to 18 the time category, 19 to 78 both
        // combined. Weighting 3 with category 4 raises columns 1, 4, 10 and 46. The limits above
        // keep a category of 13 from spilling into the next weighting's block.
        akinder[m][1] += 1;
        akinder[m][1 + w] += 1;
        akinder[m][6 + k] += 1;
        akinder[m][6 + 12 * w + k] += 1;
    }
}

bool boextbelegungsdatenreader::getkindernachkibiggewichtung(int year, const QString &mode)
{
    dim(akinder, 48);
    dim(azgkinder, 120);
    resetdata();
    oKB->lbaykibigzeitkat = true;
    oKB->setbuchungsjahr(year, mode);
    oKB->readbuchungskalendercursor();
    walk(Count::Kibig);
    setkinderjahresmittelwerte(48, 120);
    return nkindercount > 0;
}

void boextbelegungsdatenreader::addkindnachkibiggewichtung()
{
    ++nkindercount;
    // The months 5 to 16 of the sixteen-month year; a twelve-month year has none.
    for (int m = 1; m <= 12 && m + 4 <= oKB->nabrmonate; ++m) {
        const int k = oKB->getmonatszeitkat(m + 4);
        // The empty test must precede toInt(), which would turn an empty code into 0, a valid code
        // here.
        if (k <= 0 || k > 12 || oKB->agfkibig[m + 4].isEmpty())
            continue;
        const int c = oKB->agfkibig[m + 4].toInt();
        if (c < 0 || c > 9)
            continue;
        // Columns 2 to 11 hold codes 0 to 9, 12 to 23 the time category, then the category again,
        // split into codes 2, 5, 8 (24 to 35) and the others (36 to 47). Code 5 with category 3
        // raises 1, 7, 14 and 26, and column 63 of azgkinder.
        akinder[m][1] += 1;
        akinder[m][2 + c] += 1;
        akinder[m][11 + k] += 1;
        if (c == 2 || c == 5 || c == 8)
            akinder[m][23 + k] += 1;
        else
            akinder[m][35 + k] += 1;
        azgkinder[m][12 * c + k] += 1;
    }
}

void boextbelegungsdatenreader::setkinderjahresmittelwerte(int arraylen, int zgarraylen)
{
    auto mean = [](std::vector<std::vector<double>> &a, int cols) {
        for (int c = 1; c <= cols && c < int(a[13].size()); ++c) {
            double sum = 0;
            for (int m = 1; m <= 12; ++m)
                sum += a[m][c];
            // The divisor is fixed at 12, so empty months lower the mean: 6 children in only six
            // months give 3.
            a[13][c] = sum / 12;
        }
    };
    mean(akinder, arraylen);
    if (zgarraylen > 0)
        mean(azgkinder, zgarraylen);
}

bool boextbelegungsdatenreader::getkitajahrbelegungsdaten(int year)
{
    // Tables are enlarged only when too narrow; wider ones from an earlier count stay and are just
    // cleared. No means are formed here, so row 13 remains 0.
    if (akinder.size() < 14 || akinder[1].size() < 2)
        dim(akinder, 1);
    if (astunden.size() < 14 || astunden[1].size() < 5)
        dim(astunden, 4);
    resetdata();
    oKB->lbaykibigzeitkat = true;
    oKB->setbuchungsjahr(year);
    return walk(Count::Jahr);
}

void boextbelegungsdatenreader::addkindkitajahrdaten()
{
    ++nkindercount;
    for (int m = 1; m <= 12; ++m) {
        const int k = oKB->getmonatszeitkat(m);
        if (k <= 0)
            continue;
        // Category k stands for k + 1 hours, so category 4 adds 5. With a factor of 4.5 column 2
        // gets 22.5, while column 3 counts weighting 5 at 1.0 and gets 5.
        const double h = k + 1, f = obf->getgewfaktor(oKB->agf[m]), t = obf->getzeitfaktor(k);
        akinder[m][1] += 1;
        astunden[m][1] += h;
        astunden[m][2] += h * f;
        astunden[m][3] += h * (oKB->agf[m] == 5 ? 1.0 : f);
        if (oKB->afoerd[m] == u"J")
            astunden[m][4] += f * t;
    }
}

} // namespace kita
