#pragma once

#include "analysis/analysislines.h"
#include "data/connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kita {

// Reads and writes the rows of one client's analysis tables: the analysis rows, the child
// and staff lines (whole for an actual-figures analysis, differences for a model) and the
// rows of twelve monthly values. Every condition is the analysis number, bound; a failure
// leaves its German reason in cerror and changes nothing.
class AnalysisStore
{
public:
    // A new analysis row of kind "I" or "A" dated `date` in `mode` ("B" when empty);
    // the new key, 0 on a failure.
    qint64 createAnalysis(const QString &kind, const QString &mode, const QDate &date);

    // All child rows of an actual-figures analysis replaced by the lines.
    bool saveChildLines(qint64 annr, const QList<AnalysisChildLine> &lines);
    // The child rows in stored order as lines with empty status.
    bool readChildLines(qint64 annr, QList<AnalysisChildLine> &lines);
    // The model's child rows replaced by its changed, added and removed lines.
    bool saveModelChildLines(qint64 annr, const QList<AnalysisChildLine> &lines);
    // The model's child rows replayed over the lines of its actual-figures analysis.
    bool replayModelChildLines(qint64 annr, QList<AnalysisChildLine> &lines);

    // All staff rows of an actual-figures analysis replaced: without payroll data up to
    // three rows per person (regular hours, additional staff, specialist), each only with
    // hours; with payroll data one row per line. The lines become the rows read back.
    bool saveStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines, bool payroll);
    bool readStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines);
    bool saveModelStaffLines(qint64 annr, const QList<AnalysisStaffLine> &lines, bool payroll);
    bool replayModelStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines);

    // The row of twelve monthly values of one type ("BH", "AS", ...); twelve zeros when the
    // analysis has none.
    bool readYearValues(qint64 annr, const QString &typ, MonthValues &values);
    bool writeYearValues(qint64 annr, const QString &typ, const MonthValues &values);
    // The analysis's row of that type removed (none left is no error).
    bool deleteYearValues(qint64 annr, const QString &typ);

    // Every row of the analysis removed: its lines, fee tables, monthly values and itself.
    bool removeAnalysis(qint64 annr);

    QString cerror;

private:
    bool deleteRows(const QString &table, const QString &condition, Params params);
    // The rows of the table under the condition replaced in one transaction: removed, then
    // written by write; false (the reason in cerror) when a step fails.
    bool replaceRows(const QString &table, const QString &condition, const Params &params,
                     const std::function<bool()> &write);
    bool insertChild(qint64 annr, const AnalysisChildLine &l, bool deleted);
    bool insertStaff(qint64 annr, const AnalysisStaffLine &l, bool deleted, bool payroll);
    bool fits(const QString &what, const QString &text, int width);
};

} // namespace kita
