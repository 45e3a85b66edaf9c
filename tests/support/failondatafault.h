#pragma once

#include <QStringList>
#include <QtGlobal>
#include <cstring>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kita::test {

// A record asked for a field it lacks logs at critical level under "kita.data"; in a test
// that is a misspelt or missing field, so it fails the running test. Every other message
// goes on to the handler that was installed before.
namespace detail {
inline QtMessageHandler &previousMessageHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

inline void failOnDataFault(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtCriticalMsg && context.category && std::strcmp(context.category, "kita.data") == 0) {
        ADD_FAILURE() << "kita.data: " << msg.toStdString();
        return;
    }
    if (QtMessageHandler prev = previousMessageHandler())
        prev(type, context, msg);
}
} // namespace detail

inline void installDataFaultHandler()
{
    detail::previousMessageHandler() = qInstallMessageHandler(detail::failOnDataFault);
}

// The failures the running test would have had from f, kept from it: a test shows with
// it that a misspelt name fails the test that reads it.
inline QStringList failuresOf(const std::function<void()> &f)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        f();
    }
    QStringList out;
    for (int i = 0; i < results.size(); ++i)
        out << QString::fromStdString(results.GetTestPartResult(i).message());
    return out;
}

} // namespace kita::test
