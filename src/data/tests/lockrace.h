#pragma once

// Two workstations racing for the same lock keys: two copies of this test program, each
// running one child test that takes every key it can and writes one line per key taken.

#include "support/tempdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

namespace kita::test {

// Called by a child once it has tried every key. A lock whose program has ended is
// taken over by the next one to meet it, so a child that ended first would hand its
// keys to the other: both stay until both have tried.
inline void stayUntilBothTried()
{
    const QString out = qEnvironmentVariable("KITA_LOCK_OUT");
    QFile mine(out + QStringLiteral(".tried"));
    EXPECT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const int other = 1 - (qEnvironmentVariableIntValue("KITA_LOCK_USER") - 7);
    const QString theirs = QFileInfo(out).absolutePath() + QStringLiteral("/taken%1.txt.tried").arg(other);
    for (int i = 0; i < 1200 && !QFile::exists(theirs); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(theirs));
}

// Runs the child test `filter` twice at once, as the users 7 and 8, with the
// variables `env` set for both; returns how often each key number was taken.
inline QHash<int, int> raceForKeys(const TempDir &dir, const QString &filter,
                                   const QList<QPair<QString, QString>> &env)
{
    QList<QProcess *> stations;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess;
        QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : env)
            vars.insert(name, value);
        vars.insert(QStringLiteral("KITA_LOCK_USER"), QString::number(7 + i));
        vars.insert(QStringLiteral("KITA_LOCK_OUT"), dir.file(QStringLiteral("taken%1.txt").arg(i)));
        p->setProcessEnvironment(vars);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                           QStringLiteral("--gtest_filter=") + filter});
        stations.append(p);
    }
    for (QProcess *p : stations) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    QHash<int, int> takers;
    for (int i = 0; i < 2; ++i) {
        QFile f(dir.file(QStringLiteral("taken%1.txt").arg(i)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << f.fileName().toStdString();
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                ++takers[line.toInt()];
    }
    return takers;
}

} // namespace kita::test
