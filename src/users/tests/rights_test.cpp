#include "users/xuser.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

struct Case
{
    const char *perms;
    const char *area;
    const char *right;
    bool granted;
    int version = 2;
};

// Every rule of the rights check, one row each.
const Case kCases[] = {
    // An empty string grants every right but the lock.
    {"", "ki", "l", true},
    {"", "ki", "d", true},
    {"", "ma", "2", true},
    {"", "te", "F", true},
    {"", "ki", "-", false},
    // Rights version below 2: everything but the lock; the lock is still checked.
    {"ki:l", "ki", "e", true, 1},
    {"ki:l", "ki", "1", true, 1},
    {"ki:l", "ki", "-", false, 1},
    {"bp:-", "bp", "-", true, 1},
    // Listed rights, refused unlisted ones of a named area.
    {"ki:l,v", "ki", "l", true},
    {"ki:l,v", "ki", "v", true},
    {"ki:l,v", "ki", "e", false},
    {"ki:l,v", "ki", "n", false},
    {"ki:l,v", "ki", "-", false},
    // A digit names a denial: granted unless listed.
    {"ki:l,v", "ki", "1", true},
    {"ma:2", "ma", "2", false},
    {"ma:2", "ma", "1", true},
    {"ma:2", "ma", "l", false},
    // An area the string does not name: lower-case and digit rights granted, the lock
    // and capital letters refused.
    {"ki:l,v", "ad", "e", true},
    {"ki:l,v", "ad", "d", true},
    {"ki:l,v", "ad", "3", true},
    {"ki:l,v", "ad", "-", false},
    {"ki:l,v", "te", "F", false},
    // Implications: "e" gives "l" and "v"; "n" gives "l", "v", "e"; "a" gives "l", "v",
    // "e" but not "n", "d" or "p"; "d" and "p" give "l" only.
    {"ki:e", "ki", "l", true},
    {"ki:e", "ki", "v", true},
    {"ki:e", "ki", "e", true},
    {"ki:e", "ki", "n", false},
    {"ki:n", "ki", "e", true},
    {"ki:a", "ki", "l", true},
    {"ki:a", "ki", "v", true},
    {"ki:a", "ki", "e", true},
    {"ki:a", "ki", "a", true},
    {"ki:a", "ki", "n", false},
    {"ki:a", "ki", "d", false},
    {"ki:a", "ki", "p", false},
    {"ki:d", "ki", "l", true},
    {"ki:d", "ki", "v", false},
    {"ki:p", "ki", "l", true},
    // A locked area: the lock is true, every lower-case and digit right refused.
    {"bp:-", "bp", "-", true},
    {"bp:-", "bp", "l", false},
    {"bp:-", "bp", "e", false},
    {"bp:-", "bp", "1", false},
    {"bp:-", "bp", "3", false},
    {"bp:-;ki:l", "ki", "-", false},
    // The lock among other rights still denies no digit.
    {"bp:l,-", "bp", "-", true},
    {"bp:l,-", "bp", "1", true},
    // Capital letters: granted only where listed.
    {"te:l,F", "te", "F", true},
    {"te:l,F", "te", "l", true},
    {"te:l", "te", "F", false},
    {"dp:F", "dp", "f", false},
    // READER: only "l", "v", "p"; digits are not denied; no lock, no capitals.
    {"READER", "ki", "l", true},
    {"READER", "ki", "v", true},
    {"READER", "ki", "p", true},
    {"READER", "ki", "e", false},
    {"READER", "ki", "n", false},
    {"READER", "ki", "d", false},
    {"READER", "ki", "a", false},
    {"READER", "ma", "2", true},
    {"READER", "ki", "-", false},
    {"READER", "te", "F", false},
    // ZREPORT is an ordinary string that names no area.
    {"ZREPORT", "ki", "e", true},
    {"ZREPORT", "ki", "-", false},
    {"ZREPORT", "te", "F", false},
    // Area ids: trimmed and without regard to case in the string, the asked id lower-cased.
    {"KI:l", "ki", "l", true},
    {"KI:l", "ki", "e", false},
    {" ki :l", "Ki", "l", true},
    {" ki :l", "KI", "e", false},
    {"ki:l", "KI", "e", false},
    // The first set of an area wins.
    {"ki:l;ki:e", "ki", "e", false},
    {"ki:l;ki:e", "ki", "l", true},
    {"ki:-;ki:l", "ki", "-", true},
    // Sets are separated by ";", rights by ",".
    {"ki:l,v,e;bp:-;ma:l,v,2", "ki", "e", true},
    {"ki:l,v,e;bp:-;ma:l,v,2", "bp", "l", false},
    {"ki:l,v,e;bp:-;ma:l,v,2", "ma", "v", true},
    {"ki:l,v,e;bp:-;ma:l,v,2", "ma", "2", false},
    {"ki:l,v,e;bp:-;ma:l,v,2", "ma", "3", true},
    {"ki:l,v,e;bp:-;ma:l,v,2", "us", "d", true},
    // A set that names an area without rights grants none of it.
    {"ki", "ki", "l", false},
    {"ki:", "ki", "1", true},
};

} // namespace

TEST(RightsCheck, EveryRule)
{
    for (const Case &c : kCases) {
        xuser user;
        user.nuserversion = c.version;
        user.cperms = QString::fromLatin1(c.perms);
        const bool own = user.allowed(QString::fromLatin1(c.area), QString::fromLatin1(c.right));
        const bool given = xuser().allowed(QString::fromLatin1(c.area), QString::fromLatin1(c.right),
                                           QString::fromLatin1(c.perms));
        EXPECT_EQ(own, c.granted) << "\"" << c.perms << "\" " << c.area << "/" << c.right << " version "
                                  << c.version;
        if (c.version == 2) {
            EXPECT_EQ(given, c.granted) << "given \"" << c.perms << "\" " << c.area << "/" << c.right;
        }
    }
}

TEST(RightsCheck, UnreadablePermissionsGrantNothing)
{
    xuser user;
    user.cperms = QString(); // would grant everything
    user.lpermsunreadable = true;
    for (const char *right : {"l", "e", "1", "F", "-"})
        EXPECT_FALSE(user.allowed(QStringLiteral("ki"), QString::fromLatin1(right))) << right;
    // A string being edited is still checked on its own.
    EXPECT_TRUE(user.allowed(QStringLiteral("ki"), QStringLiteral("l"), QStringLiteral("ki:l")));
}

TEST(RightsCheck, ReaderStrings)
{
    xuser user;
    for (const char *perms : {"READER", "ZREPORT"}) {
        user.cperms = QString::fromLatin1(perms);
        EXPECT_TRUE(user.isreader()) << perms;
    }
    for (const char *perms : {"", "ki:l", "reader"}) {
        user.cperms = QString::fromLatin1(perms);
        EXPECT_FALSE(user.isreader()) << perms;
    }
}
