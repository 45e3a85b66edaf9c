#pragma once

#include "analysis/hhanalyse.h"
#include "util/value.h"

#include <QString>
#include <memory>
#include <optional>

namespace kita {

enum class KiCol;
enum class StdCol;

class boanalyseabrechnung;

// The figures of an analysis one by one, by name and month (1 to 12 the analysis months,
// 13 the year's average or total), as numbers or, with lreturnstringvalues, as display
// texts. The base knows the accessors every figure source shares; a derived provider
// supplies the figures of its own source.
class boanalysedatenprovider
{
public:
    virtual ~boanalysedatenprovider();

    boanalyseabrechnung *boada = nullptr;
    bool lreturnstringvalues = false;
    Money nbasiswert;
    Money nqbonus;
    double nqfaktor = 0;
    int nabrjahr = 0;

    // Rounded: to 2 decimals, as a money text with the switch on (0 gives ""); unrounded:
    // unchanged, as a number text with the switch on.
    Value getvalue(double nvalue, bool lround) const;

    virtual Value getas(int nmon) const;
    virtual Value getfkq(int nmon) const;
    virtual Value getfoerderbetrag(int nmon) const;
    Value getfachkraftstundenabweichung(int nmon) const;
    Value getpersonalstundenabweichung(int nmon) const;
    // None when the facility's places could not be read (the reader has told it).
    std::optional<double> getauslastung() const;
    std::optional<double> geteinrichtungsplaetze() const;
    void initanalyse(int njahr);

    // No value in the base: a derived provider supplies them.
    virtual Value getdurchschnittkinder() const { return Value(); }
    virtual Value getdurchschnittas() const { return Value(); }
    virtual Value getdurchschnittfkq() const { return Value(); }
    virtual double getpersonaldurchschnittsalter(const QString &) const { return 0; }
    virtual Value getfachkraftstunden(int) const { return Value(); }
    virtual Value getpersonalstunden(int) const { return Value(); }
    virtual Value getmindestfachkraftstunden(int) const { return Value(); }
    virtual Value getmindestpersonalstunden(int) const { return Value(); }

protected:
    // The numeric value of a figure, whatever the switch says.
    template <typename F> double number(F figure) const
    {
        ++m_numeric;
        const double v = figure().toDouble();
        --m_numeric;
        return v;
    }
    bool texts() const { return lreturnstringvalues && m_numeric == 0; }
    double staffvalue(const char *which, int nmon) const;

private:
    mutable int m_numeric = 0;
};

// The figures of an analysis model: owns its analysis engine and budget analysis.
class boanalysemodelldatenprovider : public boanalysedatenprovider
{
public:
    boanalysemodelldatenprovider();
    ~boanalysemodelldatenprovider() override;

    std::unique_ptr<boanalyseabrechnung> boANA;
    std::unique_ptr<bohhanalyse> boHHA;

    Value getsummekinder(int nmon) const;
    Value getregelkinder(int nmon) const;
    Value getschulkinder(int nmon) const;
    Value getmigrationskinder(int nmon) const;
    Value getkinderunter3(int nmon) const;
    Value getkinderbehindert(int nmon) const;
    Value getkinder(int nmon, int nidx) const;
    Value getdurchschnittkinder() const override;
    Value getbuchungsstunden(int nmon) const;
    Value getbuchungsstundengewichtet(int nmon) const;
    Value getbuchungsstundenfkq(int nmon) const;
    Value getpersonalstunden(int nmon) const override;
    Value getfachkraftstunden(int nmon) const override;
    Value getmindestpersonalstunden(int nmon) const override;
    Value getmindestfachkraftstunden(int nmon) const override;
    Value getdurchschnittas() const override;
    Value getdurchschnittfkq() const override;
    Value getfoerderbetrag(int nmon) const override;
    Value getsummefoerderung() const;
    Value getsummefoerderunglandkita() const;
    Value getsummeelternbeitrag() const;
    Value getsummepersonalkosten(const QString &cmode = QString()) const;
    Value getdurchschnittpersonalkosten(const QString &cmode = QString()) const;
    Value getdurchschnittpersonalstunden(const QString &cmode = QString()) const;
    double getanteilpersonalkostenanfoerderung() const;
    double getsachkostenprokind() const;
    Value getdurchschnittbuchungszeiten(const QString &cmode) const;
    double getpersonaldurchschnittsalter(const QString &cfilter) const override;

    bool getmainanalyse(int nyear);
    bool readanalyse(qint64 nannr, qint64 nistnr, int nyear);
    void createanalyse(int nyear);
    bool getanalyse(int nyear, const QString &cmode);
    void resetanalyse();
    void sethhanalyse(int nyear);

private:
    double kinder(int nmon, KiCol column) const;
    double stunden(int nmon, StdCol column) const;
    double personalkosten(const QString &cmode) const;
    int koepfe(const QString &cmode) const;
};

} // namespace kita
