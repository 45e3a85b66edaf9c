#pragma once

#include "ui/forms/grids.h"

#include <QString>
#include <functional>

namespace kita {

class xctgrid;
class xcalcdocument;

// Prints the grid as it stands, with its cell colours, under a title and subtitle
// through the report engine's preview.
void printgrid(const xctgrid &grid, const QString &title, const QString &subtitle = QString());
// An HTML page through the report engine's preview under a title and subtitle.
void printhtmlreport(const QString &html, const QString &title, const QString &subtitle);

// A grid's export sheet written into a spreadsheet document.
class CalcGridSheet : public GridSheet
{
public:
    explicit CalcGridSheet(xcalcdocument &doc) : m_doc(doc) {}
    void setColumnWidth(int column, int pixels) override;
    void setText(int row, int column, const QString &text) override;
    void setNumber(int row, int column, double value) override;
    void setBackground(int row, int column, const QColor &color) override;
    void setThinBorder(int, int) override {}

private:
    xcalcdocument &m_doc;
};

// The active client's facility name with its second line, for export headings.
QString facilityDisplayName();

// The frame of the occupancy analyses' spreadsheet export: a sheet named by pattern in the
// temporary folder, opened under the status "Belegungsanalyse" with progress as its step,
// filled by fill and saved; then shown, with done (the text before the file's name) as the
// message. The file, "" when it was not written (after the message).
QString exportoccupancysheet(const QString &pattern, const QString &progress, const QString &done,
                             const std::function<void(xcalcdocument &)> &fill);

} // namespace kita
