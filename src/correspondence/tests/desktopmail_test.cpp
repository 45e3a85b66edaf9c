// Handing a message to the desktop's mail program: what the program receives, and a
// mail program that is missing or refuses is told, not taken for a sent message.

#include "correspondence/desktopmail.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Sends messages through xemail to a shell script named xdg-email that stands in for the desktop's
// mail program. fakeProgram() writes the script and points PATH at its folder, send() runs it, and
// args() reads back what it was given. The order matters: the script must be in place before
// send(), and TearDown restores PATH because it belongs to the whole process.
class DesktopMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = qgetenv("PATH");
        attachment = dir.path() + QStringLiteral("/Rechnung 7.pdf");
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    void TearDown() override { qputenv("PATH", path); }
    // A mail program that writes its arguments one a line and ends with code.
    void fakeProgram(int code)
    {
        const QString bin = dir.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile f(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the shell's own commands: the PATH holds this folder alone.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + bin.toLocal8Bit() +
                "/args'\nexit " + QByteArray::number(code) + "\n");
        // Closing flushes the buffered script to disk; besides, Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        // A newly created file has no execute permission, so without this the script could not be
        // started.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit());
    }
    QStringList args() const
    {
        // If the script never ran there is no file and the list is empty. Empty lines are dropped,
        // so an empty argument would not show up.
        QFile f(dir.path() + QStringLiteral("/bin/args"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }
    // Mixes usable and unusable input: of four recipients the one without an address is dropped,
    // leaving three, and of two attachments the one whose file does not exist, leaving one.
    xemail message()
    {
        xemail m;
        m.newmessage();
        m.csubject = QStringLiteral("Rechnung März");
        m.cmessage = QStringLiteral("Guten Tag,\nanbei die Rechnung.");
        m.addempfaenger(QStringLiteral("eltern@example.org"), QStringLiteral("Familie Müller"), 7);
        m.addempfaenger(QStringLiteral("-x@example.org"));
        m.addempfaenger(QStringLiteral("kopie@example.org"), QString(), 2);
        m.addempfaenger(QString(), QStringLiteral("niemand"));
        m.addanhang(attachment);
        m.addanhang(dir.path() + QStringLiteral("/fehlt.pdf"));
        return m;
    }
    TempDir dir;
    QByteArray path;
    QString attachment;
    ScriptedPrompter prompter;
    // Declared after prompter, whose address it takes, and therefore destroyed before it.
    ScopedPrompter scoped{&prompter};
};

TEST_F(DesktopMail, TheMailProgramGetsRecipientsSubjectTextAndAttachment)
{
    fakeProgram(0);
    xemail m = message();
    ASSERT_EQ(m.arecipients.size(), 3);
    // A recipient without a name takes the address as its name.
    EXPECT_EQ(m.arecipients.at(1).name, QStringLiteral("-x@example.org"));
    // The type 7 passed in message() is stored as 1, which goes out as "--to"; type 2 becomes
    // "--cc".
    EXPECT_EQ(m.arecipients.at(0).type, 1);
    EXPECT_EQ(m.aattachments, QStringList{attachment});
    EXPECT_TRUE(m.send(false));
    // The body is one argument, but its line break splits it into two entries here. The second
    // recipient's name equals its address, so it appears without angle brackets.
    EXPECT_EQ(
        args(),
        QStringList({QStringLiteral("--utf8"), QStringLiteral("--to"),
                     QStringLiteral("Familie Müller <eltern@example.org>"), QStringLiteral("--to"),
                     QStringLiteral("-x@example.org"), QStringLiteral("--cc"),
                     QStringLiteral("kopie@example.org"), QStringLiteral("--subject"),
                     QStringLiteral("Rechnung März"), QStringLiteral("--body"), QStringLiteral("Guten Tag,"),
                     QStringLiteral("anbei die Rechnung."), QStringLiteral("--attach"), attachment}));
    EXPECT_FALSE(m.lloggedin);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(DesktopMail, AMailProgramThatFailsOrIsMissingIsTold)
{
    // Any exit code but 0 would serve; 3 stands for a program that starts and then refuses.
    fakeProgram(3);
    prompter.allowMessages();
    xemail m = message();
    EXPECT_FALSE(m.send(true));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().startsWith(
        QStringLiteral("Die Nachricht konnte keinem E-Mail-Programm übergeben werden!")));
    // This folder is never created, so no program is found at all, which has a message of its own.
    qputenv("PATH", (dir.path() + QStringLiteral("/leer")).toLocal8Bit());
    EXPECT_FALSE(m.send(true));
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(
        prompter.messages().at(1),
        QStringLiteral("Die für den Mail-Versand erforderliche Systembibliothek wurde nicht gefunden!"));
}

} // namespace
} // namespace kita::test
