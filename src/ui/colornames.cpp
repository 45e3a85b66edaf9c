/*
 * Finds a style name in a fixed table, ignoring case and outer blanks, and packs its colour into
 * one number.
 */
#include "ui/colornames.h"

namespace kita {

int getColorByName(const QString &name)
{
    struct Row
    {
        const char16_t *name;
        int r, g, b;
    };
    static constexpr Row rows[] = {
        {u"ROT", 255, 0, 0},      {u"GELB", 255, 255, 0},    {u"GRUEN", 153, 255, 153},
        {u"PLUS", 153, 255, 153}, {u"MINUS", 255, 102, 102}, {u"ORANGE", 255, 128, 0},
        {u"SUM", 255, 255, 204},  {u"LAND", 211, 255, 211},
    };
    const QString n = name.trimmed().toUpper();
    // White stays in place when no row matches, also for an empty name.
    int r = 255, g = 255, b = 255;
    for (const Row &row : rows) {
        if (n == QStringView(row.name)) {
            r = row.r;
            g = row.g;
            b = row.b;
            break;
        }
    }
    // ORANGE gives 255 + 256 * 128 = 33023.
    return r + 256 * g + 65536 * b;
}

} // namespace kita
