/*
 * Fills the colour fields of xcolors for one of ten schemes and picks that scheme from the user's
 * ini. setcolors reads the scheme number and the border switch, then hands over to applyschema,
 * which first lays down the plain set of setdefaultcolors and then overwrites what the chosen
 * scheme changes. Through this layering a field that a scheme does not mention keeps its plain
 * value instead of one left from the scheme before. The cursor colour is read last, since the
 * plain set overwrites it.
 */
#include "app/xcolors.h"

#include "app/appsettings.h"
#include "app/optiondefs.h"
#include "app/xprofile.h"

namespace kita {

namespace {

// The tint of the grey schemes 2 to 9: form, edit area, group label, selection area,
// selection tab and command panel.
struct Tint
{
    // kTints fills these fields by position and all are int, so a new order here would move
    // colours to other areas without any error.
    int formarea, editarea, editgrouplabel, selectarea, selecttabarea, selectcmdpanel;
};
// Index 0 is scheme 2.
const Tint kTints[] = {
    {rgbcolor(236, 236, 236), rgbcolor(224, 224, 224), rgbcolor(200, 200, 200), rgbcolor(210, 210, 210),
     rgbcolor(230, 230, 230), rgbcolor(236, 236, 236)}, // grey
    {rgbcolor(232, 238, 246), rgbcolor(218, 228, 240), rgbcolor(190, 206, 226), rgbcolor(200, 214, 232),
     rgbcolor(226, 234, 244), rgbcolor(232, 238, 246)}, // blue
    {rgbcolor(245, 245, 245), rgbcolor(235, 235, 235), rgbcolor(215, 215, 215), rgbcolor(222, 222, 222),
     rgbcolor(240, 240, 240), rgbcolor(245, 245, 245)}, // light, the program's default
    {rgbcolor(236, 244, 236), rgbcolor(222, 234, 222), rgbcolor(196, 216, 196), rgbcolor(206, 224, 206),
     rgbcolor(230, 240, 230), rgbcolor(236, 244, 236)}, // green
    {rgbcolor(246, 240, 230), rgbcolor(236, 228, 214), rgbcolor(220, 206, 186), rgbcolor(226, 214, 196),
     rgbcolor(242, 236, 226), rgbcolor(246, 240, 230)}, // sand
    {rgbcolor(242, 236, 244), rgbcolor(230, 222, 234), rgbcolor(210, 196, 216), rgbcolor(218, 206, 224),
     rgbcolor(238, 232, 240), rgbcolor(242, 236, 244)}, // lilac
    {rgbcolor(234, 242, 244), rgbcolor(218, 232, 236), rgbcolor(190, 212, 218), rgbcolor(200, 220, 226),
     rgbcolor(228, 238, 240), rgbcolor(234, 242, 244)}, // petrol
    {rgbcolor(255, 255, 255), rgbcolor(244, 244, 244), rgbcolor(224, 224, 224), rgbcolor(232, 232, 232),
     rgbcolor(248, 248, 248), rgbcolor(255, 255, 255)}, // white
};
} // namespace

// Reads lshowborder for the border colour, so that switch must be up to date before the call. The
// values are packed by rgbcolor: the grid bar (0, 0, 128) becomes 65536 * 128 = 8388608.
void xcolors::setdefaultcolors()
{
    flatdesign = true;
    labelcolor = rgbcolor(100, 100, 100);
    formarea = rgbcolor(230, 230, 230);
    editarea = rgbcolor(214, 214, 214);
    editgrouplabel = rgbcolor(192, 192, 192);
    editgrouplabelfore = rgbcolor(1, 1, 1);
    listgrid = rgbcolor(255, 255, 255);
    listgridbar = rgbcolor(0, 0, 128);
    listgridheader = rgbcolor(192, 192, 192);
    selectarea = rgbcolor(192, 192, 192);
    selectareafore = rgbcolor(0, 0, 0);
    selecttabarea = rgbcolor(224, 224, 224);
    selectlistheader = rgbcolor(128, 128, 128);
    activeeditcontrol = int(optionDefs().cursorfarbe.defaultValue().toInt());
    controlborder = lshowborder ? rgbcolor(160, 160, 160) : rgbcolor(200, 200, 200);
    controlforecolor = rgbcolor(0, 0, 0);
    controlbackcolor = rgbcolor(255, 255, 255);
    controlmustbackcolor = rgbcolor(255, 255, 193);
    listbackcolor = rgbcolor(255, 255, 255);
    selectcmdpanel = rgbcolor(230, 230, 230);
    selectcmdback = rgbcolor(192, 192, 192);
    selectcmdfore = rgbcolor(0, 0, 0);
}

int xcolors::getcolor(const QString &name) const
{
    (void)name;
    return 0;
}

void xcolors::setcolors(const xprofile &userini)
{
    // With ndefaultschema 4 the row farbschema is read and a stored 12 ends as 4; with
    // ndefaultschema 0 the row farben is read and a stored 12 ends as 2.
    const int fallback = ndefaultschema > 0 ? ndefaultschema : 2;
    const SettingDef &row = ndefaultschema > 0 ? appSettingDefs().farbschema : appSettingDefs().farben;
    int schema = int(IniRows(userini).number(row, fallback));
    if (schema < 1 || schema > 10)
        schema = fallback;
    // Must come before applyschema, which picks the border colour by this switch.
    lshowborder = settingValue(appSettingDefs().rahmenanzeigen, IniStores(userini)).toBool();
    applyschema(schema);
    const SettingDef &cursor = optionDefs().cursorfarbe;
    // Must come after applyschema, whose plain set puts the default cursor colour back into this
    // field.
    activeeditcontrol = int(IniRows(userini).number(cursor, cursor.defaultValue().toInt()));
}

// Expects 1 to 10. Scheme 1 is the plain set alone, scheme 10 brings its own dark values, and the
// rest take their tint from kTints.
void xcolors::applyschema(int schema)
{
    nschema = schema;
    dark = false;
    setdefaultcolors();
    if (schema == 1)
        return;
    // What the schemes after the plain one share.
    labelcolor = rgbcolor(92, 92, 92);
    listgridbar = rgbcolor(0, 100, 150);
    controlborder = lshowborder ? rgbcolor(171, 173, 179) : rgbcolor(200, 200, 200);
    if (schema == 10) {
        dark = true;
        labelcolor = rgbcolor(200, 200, 200);
        formarea = rgbcolor(60, 60, 60);
        editarea = rgbcolor(75, 75, 75);
        editgrouplabel = rgbcolor(90, 90, 90);
        editgrouplabelfore = rgbcolor(255, 255, 255);
        listgrid = rgbcolor(80, 80, 80);
        listgridheader = rgbcolor(90, 90, 90);
        selectarea = rgbcolor(70, 70, 70);
        selectareafore = rgbcolor(255, 255, 255);
        selecttabarea = rgbcolor(65, 65, 65);
        selectlistheader = rgbcolor(100, 100, 100);
        controlforecolor = rgbcolor(255, 255, 255);
        controlbackcolor = rgbcolor(107, 107, 107);
        controlmustbackcolor = rgbcolor(127, 127, 97);
        listbackcolor = rgbcolor(80, 80, 80);
        selectcmdpanel = rgbcolor(60, 60, 60);
        selectcmdback = rgbcolor(90, 90, 90);
        selectcmdfore = rgbcolor(255, 255, 255);
        return;
    }
    // Only 2 to 9 get here, as 1 and 10 have returned above. Scheme 2 reads index 0 and scheme 9
    // index 7, the last row.
    const Tint &t = kTints[schema - 2];
    formarea = t.formarea;
    editarea = t.editarea;
    editgrouplabel = t.editgrouplabel;
    selectarea = t.selectarea;
    selecttabarea = t.selecttabarea;
    selectcmdpanel = t.selectcmdpanel;
}

} // namespace kita
