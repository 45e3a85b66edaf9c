#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace kita {

class boextkitajahr;
class boextanstellungsdaten;

// The register of a settlement period's qualified (F) and supplementary (E)
// employments: per employment and month the begin and end rules of the employment
// and the 42-day rule, then one status, class and number of counted weekly hours per
// month for the person last finalised. Rows and months count from 1.
class boanstellungen
{
public:
    int nabrmonate = 16;
    boextkitajahr *okj = nullptr;
    boextanstellungsdaten *oad = nullptr;
    int nmaxcount = 0;
    int nanstellcount = 0;
    bool ldump = false;
    QString cdumpstr;
    // Lines of what the register refused; the run goes on without a dialog.
    QStringList aprotokoll;

    struct Row
    {
        QDate beg, end;
        double std = 0;
        QString quali, zeiten;
        bool beginninzr = false;
        QString beginnmode, endmode;
        int nidx = 0;
    };
    std::vector<Row> adata; // 1..nmaxcount

    // Per row and month (1-based both).
    std::vector<std::vector<double>> astundennachanstellung, astundenohnekuerzung, astundengefoerdert;
    std::vector<std::vector<int>> aarbeitstage, abetriebstage, abetriebstagenachanstellung,
        afehltagemonatsbeginn, afehltagemonatsende;
    std::vector<std::vector<QString>> astatus;
    std::vector<QString> aaquali;

    // Results of the person last finalised, per month.
    std::vector<QString> astatuserg, aqualierg;
    std::vector<double> astderg, astdarbzeiterg;

    void dimanstellarray(int ncount, int nmonate);
    int registeranstellung(int nidx, const QDate &beg, const QDate &end, double std, const QString &quali,
                           const QString &zeiten, bool beginninzr, const QString &beginnmode,
                           const QString &endmode);
    void finalizeanstellungen(int nbegidx, int nendidx);

private:
    int naidx = 0, nendidx = 0;
    QDate danstellbeg, danstellend;
    int nanstellbegmon = 0, nanstellendmon = 0;
    double narbstd = 0;
    QString cfehlzeiten;

    void processanstellung(int aidx, int endidx);
    void initanstelldaten(const QDate &beg, const QDate &end, double std, const QString &quali);
    void setarbeitsundfehltage();
    void setanstellmonatswerte(bool beginninzr, const QString &beginnmode, const QString &endmode);
    void setmonatsstatus(int monat, const QString &status);
    void setanstellungsendmonate(const QString &endmode, int ftvormonat);
    int getfehltagemonatsanfang(int mon) const;
    int getfehltagemonatsende(int mon) const;
    int getfehltagevormonat(int mon, int fehltage) const;
    void condensemonatswerte(int aidx);
    bool isfehltag(int tag) const;
    int ownerMonthEnd(int mon) const;
    void dumpanstellarray();
    void dumpmonatswerte();
};

} // namespace kita
