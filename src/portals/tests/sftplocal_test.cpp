// The local stand-in of the SFTP connector: the listing takes CSV files whose name holds
// the filter (facility 1234, not 12345), files move into the archive folder, and a name
// with a folder part is refused.

#include "portals/portalsftp.h"
#include "support/tempdir.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// One connector works on two temporary folders, one playing the server and one the import folder,
// and the steps build on each other: the listing needs all files still in place, the fetch copies
// one of them, and the move then takes that same file out of the server folder. The last step asks
// for the file that was not moved, by a path that leads out of the folder and back.
TEST(SftpLocal, ListsMovesAndKeepsNamesInTheFolder)
{
    TempDir dir;
    const QString server = dir.path() + QStringLiteral("/server/");
    const QString local = dir.path() + QStringLiteral("/import/");
    ASSERT_TRUE(QDir().mkpath(server + QStringLiteral("archiv")));
    ASSERT_TRUE(QDir().mkpath(local));
    for (const char *name : {"[1234]-Kitaplaner-Export.csv", "X[1234]-KITAPLANER-EXPORT.CSV",
                             "[12345]-Kitaplaner-Export.csv", "[1234]-Kitaplaner-Export.txt"}) {
        QFile f(server + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Nine bytes with the line end, which is the size the listing reports after each name.
        f.write("1;Maier\r\n");
    }
    xsftplocalconnector c;
    c.Init();
    c.cserverpath = server;
    ASSERT_TRUE(c.connect());
    ASSERT_TRUE(c.getdir(QStringLiteral("[1234]-Kitaplaner-Export.csv")));
    QStringList names;
    for (const auto &[name, size] : c.afiles)
        names << name + u':' + QString::number(size);
    // Sorting makes the check independent of the folder's order; "X" comes before "[" by character
    // code.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("X[1234]-KITAPLANER-EXPORT.CSV:9"),
                                  QStringLiteral("[1234]-Kitaplaner-Export.csv:9")}));
    EXPECT_TRUE(c.getfile(QStringLiteral("[1234]-Kitaplaner-Export.csv"), local));
    EXPECT_TRUE(QFileInfo::exists(local + QStringLiteral("[1234]-Kitaplaner-Export.csv")));
    EXPECT_TRUE(
        c.movefile(QString(), QStringLiteral("archiv"), QStringLiteral("[1234]-Kitaplaner-Export.csv")));
    EXPECT_TRUE(QFileInfo::exists(server + QStringLiteral("archiv/[1234]-Kitaplaner-Export.csv")));
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("[1234]-Kitaplaner-Export.csv")));
    // The path would resolve to a file that exists, so the refusal can only come from the folder
    // part in the name.
    EXPECT_FALSE(
        c.getfile(QStringLiteral("../server/X[1234]-KITAPLANER-EXPORT.CSV"), local + QStringLiteral("a/")));
    // The refusal comes before the target folder is created.
    EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("a")));
}

} // namespace
} // namespace kita::test
