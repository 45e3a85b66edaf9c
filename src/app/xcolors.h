#pragma once

#include <QString>
#include <optional>

namespace kita {

class xprofile;

// A colour as the settings keep it: red + 256 * green + 65536 * blue.
constexpr int rgbcolor(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// The colour scheme every form and control takes: the plain scheme's values until
// setcolors picks the user's scheme.
class xcolors
{
public:
    xcolors() { setdefaultcolors(); }

    // The plain scheme (scheme 1).
    void setdefaultcolors();
    // The user's scheme from [Allgemein] of the user ini, with its border and cursor
    // colour switches.
    void setcolors(const xprofile &userini);
    // Kept for callers that ask a colour by name; no scheme answers it.
    int getcolor(const QString &name) const;

    // The scheme setcolors chose last, 1 to 10.
    int nschema = 1;
    // The scheme taken when the user ini names none or an unknown one; 0 in the
    // framework: then the older key "Farben" chooses and scheme 2 is the fallback.
    int ndefaultschema = 0;
    bool lshowborder = true;

    bool flatdesign = true;
    bool dark = false;
    int labelcolor = 0;
    int formarea = 0;
    int editarea = 0;
    std::optional<int> editareasecondary;
    int editgrouplabel = 0;
    int editgrouplabelfore = 0;
    int listgrid = 0;
    int listgridbar = 0;
    int listgridheader = 0;
    int selectarea = 0;
    int selectareafore = 0;
    int selecttabarea = 0;
    int selectlistheader = 0;
    int activeeditcontrol = 0;
    int controlborder = 0;
    int controlforecolor = 0;
    int controlbackcolor = 0;
    int controlmustbackcolor = 0;
    int listbackcolor = 0;
    int selectcmdpanel = 0;
    int selectcmdback = 0;
    int selectcmdfore = 0;

private:
    void applyschema(int schema);
};

// The colours of the running program (its `colors`); the plain scheme without one.
const xcolors &appColors();

} // namespace kita
