#pragma once

#include <QDate>

namespace kita {

// A date range spread over a width in pixels, and where a period falls on it.
struct TimeLineScale
{
    QDate dbegdate;
    QDate denddate;
    int ndays = 366;
    int nlinewidth = 0;

    void setdaterange(const QDate &begin, const QDate &end, int width);
    // Day 1 to ndays: the whole part of day * nlinewidth / ndays.
    int getposition(int day) const;
    // days * nlinewidth / ndays, rounded.
    int getwidth(int days) const;
    // Left edge and width of the part of a period inside the range; false when nothing
    // of it can be drawn. An empty end counts as earlier than any date.
    bool setobjectposition(const QDate &begin, const QDate &end, int *left, int *width) const;
};

// The slice of a bar's band for one of several layers: with 2 to 4 layers the band
// grows by 2 upwards and 6 in height and each layer takes its share, the last one the
// rest; any other number fills the band.
void timeBarBand(int top, int height, int layer, int layers, int *barTop, int *barHeight);

} // namespace kita
