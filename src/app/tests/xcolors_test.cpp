/*
 * Checks which scheme xcolors ends up with and which colours follow from it. Each test that needs
 * stored settings writes its own temporary user ini, sets ndefaultschema, calls setcolors and then
 * compares the public fields. The default has to be set before that call, because it decides both
 * the fallback scheme and which ini key counts. Field values of an untouched object serve as the
 * reference for the plain scheme.
 */
#include "app/xcolors.h"
#include "app/xprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A user ini holding the given [Allgemein] lines.
struct UserIni
{
    // Deletes the folder and the ini in it when the UserIni goes out of scope, so ini can be read
    // only while this object lives.
    QTemporaryDir dir;
    xprofile ini;
    explicit UserIni(const QByteArray &lines)
    {
        ini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        // Closed when the constructor ends, which puts the content on disk before a test passes
        // ini to setcolors.
        QFile f(ini.cinifilename);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Allgemein]\r\n" + lines);
    }
};

} // namespace

TEST(Colors, InitialValuesAreThePlainScheme)
{
    const xcolors c;
    EXPECT_TRUE(c.flatdesign);
    EXPECT_FALSE(c.dark);
    EXPECT_FALSE(c.editareasecondary.has_value());
    EXPECT_EQ(c.labelcolor, 100 + 256 * 100 + 65536 * 100);
    EXPECT_EQ(c.listgridbar, 128 * 65536);
    EXPECT_EQ(c.editgrouplabelfore, 1 + 256 + 65536);
    EXPECT_EQ(c.activeeditcontrol, 15923967);
    EXPECT_EQ(c.controlborder, rgbcolor(160, 160, 160));
    EXPECT_EQ(c.controlmustbackcolor, rgbcolor(255, 255, 193));
    EXPECT_EQ(c.ndefaultschema, 0);
}

TEST(Colors, GetcolorOfAnyNameIsZero)
{
    const xcolors c;
    EXPECT_EQ(c.getcolor(QStringLiteral("formarea")), 0);
    EXPECT_EQ(c.getcolor(QString()), 0);
}

TEST(Colors, SchemeChoiceFromTheUserIni)
{
    struct Case
    {
        int ndefaultschema;
        QByteArray lines;
        int schema;
        bool dark;
    };
    // With a default of 4, Farbschema decides and a number outside the known schemes falls back to
    // 4. With a default of 0, Farbschema is not consulted: Farben=12 beside Farbschema=3 gives 2,
    // not 3.
    const Case cases[] = {
        {4, "", 4, false},                              // nothing stored: the program's default
        {4, "Farbschema=1\r\n", 1, false},              //
        {4, "Farbschema=10\r\n", 10, true},             // the dark one
        {4, "Farbschema=11\r\n", 4, false},             // unknown: the default
        {4, "Farbschema=-2\r\n", 4, false},             //
        {4, "Farben=7\r\n", 4, false},                  // the older key counts only without a default
        {0, "Farben=7\r\n", 7, false},                  //
        {0, "Farben=12\r\nFarbschema=3\r\n", 2, false}, // the framework's fallback
        {0, "", 2, false},
    };
    for (const Case &c : cases) {
        UserIni u(c.lines);
        xcolors colors;
        colors.ndefaultschema = c.ndefaultschema;
        colors.setcolors(u.ini);
        EXPECT_EQ(colors.nschema, c.schema) << c.lines.constData();
        EXPECT_EQ(colors.dark, c.dark) << c.lines.constData();
        EXPECT_TRUE(colors.flatdesign);
    }
}

TEST(Colors, PlainSchemeAfterAnotherGivesTheInitialValuesBack)
{
    UserIni dark("Farbschema=10\r\n");
    UserIni plain("Farbschema=1\r\n");
    xcolors c;
    // A default other than 0 makes Farbschema count; being 4, it also shows that the 1 came from
    // the ini.
    c.ndefaultschema = 4;
    c.setcolors(dark.ini);
    // Proves the dark scheme really changed a colour; otherwise the comparisons below would hold
    // without any reset.
    EXPECT_NE(c.controlbackcolor, rgbcolor(255, 255, 255));
    c.setcolors(plain.ini);
    const xcolors fresh;
    EXPECT_EQ(c.formarea, fresh.formarea);
    EXPECT_EQ(c.controlbackcolor, fresh.controlbackcolor);
    EXPECT_EQ(c.controlforecolor, fresh.controlforecolor);
    EXPECT_EQ(c.labelcolor, fresh.labelcolor);
    EXPECT_FALSE(c.dark);
}

TEST(Colors, BorderAndCursorSwitches)
{
    struct Case
    {
        QByteArray lines;
        bool border;
        int controlborder;
        int cursor;
    };
    // A missing RahmenAnzeigen leaves the border on, in a colour that depends on the scheme.
    // Switched off, the border colour is 200, 200, 200 under scheme 1 and scheme 4 alike. Without
    // CursorFarbe the initial cursor colour stays.
    const Case cases[] = {
        {"Farbschema=1\r\n", true, rgbcolor(160, 160, 160), 15923967},
        {"Farbschema=1\r\nRahmenAnzeigen=0\r\n", false, rgbcolor(200, 200, 200), 15923967},
        {"Farbschema=4\r\n", true, rgbcolor(171, 173, 179), 15923967},
        {"Farbschema=4\r\nRahmenAnzeigen=0\r\nCursorFarbe=255\r\n", false, rgbcolor(200, 200, 200), 255},
    };
    for (const Case &c : cases) {
        UserIni u(c.lines);
        xcolors colors;
        colors.ndefaultschema = 4;
        colors.setcolors(u.ini);
        EXPECT_EQ(colors.lshowborder, c.border) << c.lines.constData();
        EXPECT_EQ(colors.controlborder, c.controlborder) << c.lines.constData();
        EXPECT_EQ(colors.activeeditcontrol, c.cursor) << c.lines.constData();
    }
}
