// The ini editor rewrites a file section by section: the edited section in its place,
// every other line trimmed, no empty lines inside sections, CR LF, no final line end.

#include "admin/inieditor.h"
#include "app/xprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// An unopenable file yields the text <missing>, which equals none of the expected contents, so a
// failed comparison shows that the file was absent and not merely empty.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT_TRUE leaves only this helper, not the calling test, and that is why the function
// returns void. The file object closes the file on return, so the bytes are on disk before the
// code under test reads them.
void writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniEditor, RewritesTheEditedSectionInItsPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diva.ini"));
    // The input holds a comment above the first section, blanks around Pfad, empty lines between
    // sections, a final line end and the name Allgemein twice.
    writeAll(file, "; Kopf\r\n[Daten]\r\n  Pfad=c:\\daten  \r\n\r\n[Allgemein]\r\nalt=1\r\n\r\n[Drucker]\r\n"
                   "Name=A\r\n\r\n[Allgemein]\r\nzweite=2\r\n");
    // A name that occurs twice is listed twice, in file order.
    EXPECT_EQ(inieditor::sections(file),
              (QStringList{QStringLiteral("Daten"), QStringLiteral("Allgemein"), QStringLiteral("Drucker"),
                           QStringLiteral("Allgemein")}));
    EXPECT_EQ(inieditor::sectionText(file, QStringLiteral("Daten")), QStringLiteral("Pfad=c:\\daten"));
    QString error;
    // The text arrives as from an edit box, with LF line ends, an empty first line, a blank before
    // a=1 and empty lines at the end. None of these may reach the file.
    ASSERT_TRUE(inieditor::saveSection(file, QStringLiteral("Allgemein"),
                                       QStringLiteral("\n a=1\nb=Müller\n\n"), &error))
        << error.toStdString();
    // Only the first Allgemein is replaced and the second keeps zweite=2. The empty line before
    // each following heading stays, while the final CR LF of the input is gone.
    EXPECT_EQ(readAll(file),
              QByteArray("; Kopf\r\n[Daten]\r\nPfad=c:\\daten\r\n\r\n[Allgemein]\r\na=1\r\nb=Müller"
                         "\r\n\r\n[Drucker]\r\nName=A\r\n\r\n[Allgemein]\r\nzweite=2"));
}

TEST(IniEditor, AppendsAMissingSectionAndCreatesAMissingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diva.ini"));
    QString error;
    ASSERT_TRUE(inieditor::saveSection(file, QStringLiteral("Neu"), QStringLiteral("x=1"), &error));
    EXPECT_EQ(readAll(file), QByteArray("[Neu]\r\nx=1"));
    // The first save left no line end after x=1, so appending has to put a CR LF before the new
    // heading, or the file would read x=1[Zwei].
    ASSERT_TRUE(inieditor::saveSection(file, QStringLiteral("Zwei"), QStringLiteral("y=2"), &error));
    EXPECT_EQ(readAll(file), QByteArray("[Neu]\r\nx=1\r\n[Zwei]\r\ny=2"));
    // No section name: nothing is written.
    EXPECT_FALSE(inieditor::saveSection(file, QStringLiteral(" "), QStringLiteral("z=3"), &error));
    EXPECT_EQ(readAll(file), QByteArray("[Neu]\r\nx=1\r\n[Zwei]\r\ny=2"));
}

TEST(IniEditor, AFileOrSectionChangedSinceItWasShownIsNotWrittenBackOver)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("group.ini"));
    writeAll(file, "[Allgemein]\r\nalt=1\r\n\r\n[Beitrag]\r\nDateinummer=7");
    // All three texts are taken before the file changes. Each later goes to a save as the last
    // argument, against which the present content is compared.
    const QString shownFile = inieditor::fileText(file);
    const QString shownSection = inieditor::sectionText(file, QStringLiteral("Beitrag"));
    const QString shownOther = inieditor::sectionText(file, QStringLiteral("Allgemein"));
    // Meanwhile another workstation draws file number 7.
    ASSERT_TRUE(
        ini::writeValue(file, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"), QStringLiteral("8")));
    const QByteArray drawn = readAll(file);
    QString error;
    // Only alt was edited, but the whole text still carries Dateinummer=7 and would undo the 8
    // just drawn.
    EXPECT_FALSE(inieditor::saveFileText(
        file, QString(shownFile).replace(QStringLiteral("alt=1"), QStringLiteral("alt=2")), &error,
        &shownFile));
    EXPECT_TRUE(error.contains(QStringLiteral("wurde geändert, seit sie hier geöffnet wurde")))
        << error.toStdString();
    EXPECT_FALSE(
        inieditor::saveSection(file, QStringLiteral("Beitrag"), shownSection, &error, &shownSection));
    EXPECT_EQ(readAll(file), drawn);
    // Another section is saved, and the number drawn stays.
    ASSERT_TRUE(inieditor::saveSection(file, QStringLiteral("Allgemein"), QStringLiteral("alt=2"), &error,
                                       &shownOther))
        << error.toStdString();
    // For a section the comparison covers that section alone: Allgemein still reads alt=1 as
    // shown, so the changed number in Beitrag does not stop the save.
    EXPECT_EQ(readAll(file), QByteArray("[Allgemein]\r\nalt=2\r\n\r\n[Beitrag]\r\nDateinummer=8"));
    // Opened anew, the whole file is saved.
    const QString now = inieditor::fileText(file);
    ASSERT_TRUE(inieditor::saveFileText(
        file, QString(now).replace(QStringLiteral("alt=2"), QStringLiteral("alt=3")), &error, &now))
        << error.toStdString();
    EXPECT_EQ(readAll(file), QByteArray("[Allgemein]\r\nalt=3\r\n\r\n[Beitrag]\r\nDateinummer=8"));
}

} // namespace
