// A new user's first start on a real X server (Xvfb at 1366x768): the first window the
// program maps is the administrator-password dialog, with no warning box before or beside
// it. A screenshot of the screen is written beside the build for looking at.

#include "support/programprocess.h"
#include "support/virtualscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");
const QString kAdminDialog = QStringLiteral("Administratorpasswort festlegen");

// Runs an X tool against the display; its standard output.
QString xtool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The titles of the top-level windows the program has mapped (viewable) on the display,
// leaving out its start screen and untitled windows, which are no dialogs.
QStringList mappedTitles(const QString &display)
{
    QStringList titles;
    static const QRegularExpression line(QStringLiteral(R"(^\s*(0x[0-9a-f]+) \"(.*)\": \(\"kita\")"));
    const QStringList lines =
        xtool(QStringLiteral("xwininfo"),
              {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-children")})
            .split(u'\n');
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        const QString info = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-display"), display,
                                                                QStringLiteral("-id"), m.captured(1)});
        if (!info.contains(QStringLiteral("Map State: IsViewable")))
            continue;
        const QString type =
            xtool(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-id"),
                                            m.captured(1), QStringLiteral("_NET_WM_WINDOW_TYPE")});
        // A window gone between the two looks has no type any more. A window without a title of
        // its own (X shows the program's name) is the start screen or a progress window of a
        // busy machine; every dialog and message box of the program has its caption.
        if (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE(ATOM)")) &&
            !type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH")) && m.captured(2) != u"kita")
            titles.append(m.captured(2));
    }
    return titles;
}

} // namespace

TEST(FirstStartOnX11, TheAdministratorPasswordDialogComesFirstWithoutWarningBox)
{
    ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
    for (const char *tool : {"Xvfb", "xwininfo", "xprop", "import"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " missing: run scripts/setup";
    kita::test::VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = kita::test::programEnvironment(dir.path() + QStringLiteral("/inst"),
                                                             dir.path() + QStringLiteral("/run"),
                                                             kita::test::ProgramDisplay::Inherited);
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(kProgram, QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    bool dialogUp = false;
    while (!dialogUp && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
        const QStringList titles = mappedTitles(screen.display());
        for (const QString &t : titles)
            if (!seen.contains(t))
                seen.append(t);
        dialogUp = titles.contains(kAdminDialog);
        if (!dialogUp)
            QThread::msleep(200);
    }
    EXPECT_TRUE(dialogUp) << "seen: " << seen.join(QStringLiteral(" | ")).toStdString() << "\n"
                          << program.readAllStandardError().constData();
    // Nothing but the dialog itself came up before it or stands beside it.
    EXPECT_EQ(seen.join(QStringLiteral(" | ")).toStdString(), kAdminDialog.toStdString());

    const QString shots = QStringLiteral(KITA_BUILD_DIR "/screens");
    QDir().mkpath(shots);
    xtool(QStringLiteral("import"),
          {QStringLiteral("-display"), screen.display(), QStringLiteral("-window"), QStringLiteral("root"),
           shots + QStringLiteral("/firststart_x11_1366x768.png")});
    EXPECT_TRUE(QFileInfo(shots + QStringLiteral("/firststart_x11_1366x768.png")).size() > 0);

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
        ADD_FAILURE() << "still running 10 s after SIGTERM";
    }
}
