#pragma once

#include "analysis/analysebelegungsdaten.h"
#include "analysis/analysislines.h"
#include "analysis/angb.h"
#include "data/readoutcome.h"
#include "util/money.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

class boextabrechnungsdaten;
class boextanstellungsdaten;
class boabrechnungsdatenprovider;
class bofoerderdaten;
class boextkitajahr;
class bobuchungsfaktoren;
class xlock;

// The analysis engine: builds an actual-figures analysis of one year from the client's
// children, bookings and staff, stores it in the analysis tables, loads a model over it,
// computes its monthly occupancy, funding, staffing and fee figures and stores a model's
// differences. Arrays with 13 rows count rows and columns from 1 (index 0 unused): rows 1
// to 12 are the month positions of the analysis year, row 13 the year.
class boanalyseabrechnung
{
public:
    boanalyseabrechnung();
    ~boanalyseabrechnung();
    boanalyseabrechnung(const boanalyseabrechnung &) = delete;
    boanalyseabrechnung &operator=(const boanalyseabrechnung &) = delete;

    // Members
    std::unique_ptr<boextabrechnungsdaten> boAbrD; // the settlement: bookings, municipalities, staff
    std::unique_ptr<boanalysebelegungsdaten> bd;   // occupancy sums of the child lines
    boextanstellungsdaten *ad = nullptr;           // staff data of boAbrD: staff sums, key, quota
    boabrechnungsdatenprovider *DP = nullptr;      // figure accessors over ad and boAbrD's sums
    std::unique_ptr<bofoerderdaten> FD;            // funding computation
    boextkitajahr *okj = nullptr;
    bobuchungsfaktoren *obf = nullptr;
    boangb oangb; // the fee table of the analysis

    // Properties
    int nabrjahr = 0;
    QString cabrmode = QStringLiteral("B"); // "B" Didi year, "K" calendar year
    int nabrmonate = 12;
    QList<AnalysisChildLine> akibu; // child lines; nkindercount of them are valid
    int nkindercount = 0;
    int nkinder = 0, nokkinder = 0, nkierror = 0;
    // Staff lines; apersonal.size() is the count. The staff data object's arrays are
    // filled from them for the sums.
    QList<AnalysisStaffLine> apersonal;
    bool llandkita = false;
    bool lbezirkabrechnung = false;
    double nfaktor45 = 4.5;
    // Area filter of the reading (0 whole client).
    qint64 nmbnr = 0;

    // The protocol of the last reading, an HTML page held in memory (it names children and
    // staff, so it is never left in a file); lprotokollfehler when it holds an error or a
    // warning.
    QString cprotokoll;
    bool lprotokollfehler = false;
    QString cerror;

    std::array<std::array<Money, 5>, 14> aebetrag{}; // fees from the fee table: 1 all, 2-4 areas
    std::array<std::array<Money, 6>, 14> aebhoch{};  // projection: BH, BK, BR, BS, pre-school
    std::array<std::array<Money, 5>, 14> afbetrag{}; // funding: basic, small facility, bonus, bonus small
    std::array<std::array<double, 4>, 4> akb{};      // booking hours by area: average, months, total
    std::array<double, 13> asollas{};                // target staffing key per month
    std::array<double, 13> asollfkq{};               // target skilled-staff quota per month
    std::array<QString, 13> afoerdrl{};              // "L": month judged under the small-facility rule

    // Entry points. Each that builds or reads an analysis begins with initanalysedaten().
    // A failed build stores nothing, returns 0 and leaves the reason in cerror; the
    // protocol is then shown (showprotokoll) as it is when the reading found problems.
    qint64 createistanalyse(int njahr);
    qint64 createleeranalyse(int njahr, const QString &mode);
    bool createtempanalyse(int njahr);
    bool loadanalyse(qint64 nannr, qint64 nistnr);
    void calcanalyse();
    // The figures again after the lines were edited since the last computation: only the
    // months in which a child line changed are gathered again from the lines, only the
    // changed lines' booking areas and fees are corrected, the staff sums are made again
    // only when the staff lines changed. The same figures as calcanalyse, which it falls
    // back to when lines were added or the computation's settings changed.
    void calcaenderungen();
    // Stores the lines as the differences of model nannr. Refused, with the holder named,
    // while another user holds the model (setmodellsperre).
    bool writeanalyse(qint64 nannr);
    void initanalysedaten();
    qint64 createanalyse(const QString &cart);
    // Reads children and staff of the year; false when the reading failed (no
    // municipalities, too many municipalities, a read error).
    bool getabrechnungsdaten();
    bool hasintegrativmonate() const;
    int getschliesstageplus(int njahr);

    // The model a user edits: taken while it is open, so that a second user is told
    // instead of overwriting the first one's changes. True when held (also when this
    // engine holds it already).
    bool setmodellsperre(qint64 nannr);
    void freemodellsperre();
    // Shows the protocol of the last reading through the prompter.
    void showprotokoll() const;

    // Child lines
    bool getbuchungsdaten();
    bool getgemeindedaten();
    bool savebuchungsdaten(qint64 nannr);
    bool readbuchungsdaten(qint64 nannr);
    bool savemodellbuchungsdaten(qint64 nannr);
    bool readmodellbuchungsdaten(qint64 nannr);
    // Line nidx (0-based) emptied in the plain form, or in the default form of a new model
    // child; a line past the end is appended.
    void initkibuline(int nidx, bool ldefault);
    // Of the two-digit municipality numbers of the twelve months other than "00" the one
    // of the most months, the first on a tie; "00" when there is none.
    static QString gethauptfoerdergemeinde(const QString &cgemstr);
    // A new fee table of analysis nannr, not stored.
    boangb creategebuehrsatz(qint64 nannr) const;

    // Staff lines
    bool getpersonaldaten();
    // Appends payroll person npersnr as a changed line from its payroll months of the
    // model's year: the first month's hours and class fill the year, each later month's
    // overwrite from that month on; costs and payroll hours stay per month. None, with
    // nothing appended, when the person has no payroll month in the year; Failed, with nothing
    // appended, when the months or the classes could not be read (told by the reader).
    ReadOutcome getmondrelperson(qint64 npersnr, int njahr);
    bool savepersonaldaten(qint64 nannr);
    // Where payroll data are kept (LUMO edition): one row per line, also without hours.
    bool savepersonallumodaten(qint64 nannr);
    bool readpersonaldaten(qint64 nannr);
    bool savemodellpersonaldaten(qint64 nannr);
    bool readmodellpersonaldaten(qint64 nannr);

    // Computation
    void calcbuchungsstunden();
    static QString getfbzeiten(const QString &czeiten, int nfbtage);
    void calcbuchungsbereiche();
    void calcpersonalsummen();
    void calcfoerderung();

    // Fees, projection, targets
    void calcbeitragssummen();
    // False when the fees cannot be read: cerror says so, for the caller to tell once, and the
    // projection stays empty.
    [[nodiscard]] bool getbeitragshochrechnung();
    bool savebeitragshochrechnung(qint64 nannr);
    bool readbeitragshochrechnung(qint64 nannr);
    bool getbeitragskalkulation(qint64 nannr);
    bool readbeitragsdaten(qint64 nannr);
    bool savemodellbeitragsdaten(qint64 nannr);
    bool readsollas(qint64 nannr);
    bool writesollas(qint64 nannr);

private:
    struct Stand;
    void protokoll(const QString &html);
    void addkindmonat(const AnalysisChildLine &l, const QString &fb, int m);
    void merkestand();
    void protokollfehler(const QString &html);
    void startprotokoll();
    void endprotokoll();
    void savebelegungssatz();
    void setpersonalarrays();
    bool storeist(qint64 annr);
    QString modellsperrkey(qint64 nannr) const;

    std::unique_ptr<xlock> m_lock;
    // The month rows of the occupancy sums before summing, and what the last computation
    // was made from (calcaenderungen).
    std::vector<KiRow> m_rohkinder;
    std::vector<StdRow> m_rohstunden;
    std::shared_ptr<Stand> m_stand;
    QString m_lockkey;
    bool m_protokollopen = false;
    bool m_lesefehler = false; // the reading failed: nothing may be stored
};

} // namespace kita
