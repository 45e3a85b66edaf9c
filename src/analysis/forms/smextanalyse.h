#pragma once

#include "analysis/analysegrid.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QFrame;

namespace kita {

class xctgrid;
class boextabrechnungsdaten;
class bofoerderdaten;

// What a cell of the analysis grid holds beside its text, so that screens, prints and
// tests read the funding state without looking at colours.
enum AnalyseCellRole {
    AnalyseStyleRole = 0x0101,       // the style name ("ROT", "GELB", "SUM", ...; empty: plain)
    AnalyseIndexRole = 0x0102,       // the settlement index of the row
    AnalyseFundingFlagRole = 0x0103, // the month's funding flag ("K": funding cut)
    AnalyseVerdictRole = 0x0104,     // the verdict of the row ("JA", "NEIN", "-", "Summe:")
    AnalyseCodesRole = 0x0105,       // the month's status codes ("AS", "FQ", "AU", "FU", "G3")
};

// The funding and staffing analysis of one settlement year: one row per month, the
// averages and, with holiday or short-time bookings, the averages with them; cells
// coloured by the funding rules, and a status strip for the month the user selects.
class smextanalyse : public QWidget
{
    Q_OBJECT
public:
    // external: the screen hands over its own settlement object (set boada after creation).
    explicit smextanalyse(QWidget *parent = nullptr, bool external = false);
    ~smextanalyse() override;

    int njahr = 0;
    QString cmode = QStringLiteral("V");
    int nabrmonate = 16;
    int nmonate = 12;
    boextabrechnungsdaten *boada = nullptr;
    bool lexternada = false;
    bofoerderdaten *bofd = nullptr;
    bool lshowbetraege = false;
    bool lincludeferienbuchungen = false;
    bool lshowfoerderung45x = false;
    // The other views: Art. 24 beside the regular funding, and the district figures
    // with weighting 5.5 beside the standard ones (bostdada).
    bool lshowlandkita = false;
    bool lshowfoerderungbezirk = false;
    boextabrechnungsdaten *bostdada = nullptr;
    QString cfilterbez;
    // The short name of the client area the data is restricted to; empty for none.
    QString cbereich;
    int ncolcount = 0;
    // The months of the standard view shown with children but without staff hours (their
    // staffing key 0 cannot be computed), and with staff but without skilled hours
    // (quota 0); each such month is marked in the grid.
    QStringList amonateohnepersonal, amonateohnefachkraft;

    xctgrid *ctgAbr = nullptr;
    QFrame *cntMonStatus = nullptr;
    QLabel *lblMon = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblASFQ = nullptr;

    // Builds the standard view (or its 4.5 + X variant); with refresh the settlement data
    // is reloaded for the year and mode.
    void showanalyse(int year, bool refresh);
    // The Art. 24 view: per month the alternative funding of a small facility in a
    // rural area next to the regular funding, and the better of both.
    void showlandanalyse(int year, bool refresh);
    // The district view: each staffing figure of the standard data beside the figure
    // of boada, computed with weighting 5.5 for integrative children.
    void showbezirkanalyse(int year, bool refresh);
    // Fills the status strip for a grid row counted from 1.
    void showmonatsstatus(int row);
    void initanalysedaten(int year, bool refresh);
    void initanalysegrid();
    // Writes the table shown to "analyse.json" (UTF-8) in the folder, by default the
    // temporary folder, and reports the file; false when it could not be written.
    bool exporttojson(const QString &folder = QString());
    // Prints the view shown through the report engine ("AY;;0161" for the 4.5 + X view,
    // "AY;;0201" otherwise): one record per grid row and, from 2014 on, the year's
    // funding summary as the report values "gcsummetext" and "gcsummebetrag".
    void printanalyse();
    // Writes the view shown into a copy of the workbook template "analyse" and reports
    // the file; the file written, "" when none was.
    QString exporttocalc();
    // The heading and subheading of the view in workbooks.
    QString exportheading() const;
    QString exportsubheading() const;
    // The funding summary of the year, amounts hidden without the amounts right: each
    // line's text and amount (0 when none is shown) as prints and workbooks list it.
    struct SummaryLine
    {
        QString text;
        double amount = 0;
        bool hasamount = true;
    };
    QList<SummaryLine> summarylines(bool workbook);
    // The layout of the year last shown.
    const AnalyseLayout &layout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void addrow(int index);
    void addlandrow(int index);
    void addbezirkrow(int index);
    // The state every cell of a grid row carries beside its text.
    void tagrow(int row, int index, const QString &verdict);
    void stylecell(int row, int column, const QString &style);
    QString money(const class Value &v) const;
    std::unique_ptr<boextabrechnungsdaten> m_ownada;
    std::unique_ptr<bofoerderdaten> m_fd;
    AnalyseLayout m_layout{QStringLiteral("V"), 2016, false};
};

} // namespace kita
