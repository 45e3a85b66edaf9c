#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace kita::bench {

// The best time of each measured side in this run, in seconds: the machine's other load
// only ever adds time, and a first run warming the caches weighs alike on both sides.
inline std::map<std::string, double> &bestSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

inline double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void record(const std::string &name, double seconds)
{
    auto &best = bestSeconds();
    const auto it = best.find(name);
    if (it == best.end() || seconds < it->second)
        best[name] = seconds;
}

// The measured sides whose work failed in this run: no ratio is printed over them, and the
// program ends with a failure, so that a side that measured nothing is never read as a result.
inline std::set<std::string> &failedSides()
{
    static std::set<std::string> failed;
    return failed;
}

inline void fail(const std::string &name)
{
    failedSides().insert(name);
}

// The program's exit code: 1 when a side failed.
inline int exitCode()
{
    return failedSides().empty() ? 0 : 1;
}

// "what: ratio (a ms / b ms, best of 5; aim <= aim)", or that it was skipped or that a side
// failed.
inline void printRatio(const char *what, const char *a, const char *b, const char *aim)
{
    const auto &m = bestSeconds();
    if (failedSides().count(a) || failedSides().count(b)) {
        std::printf("%s: not measured, %s failed\n", what, failedSides().count(a) ? a : b);
        return;
    }
    if (!m.count(a) || !m.count(b) || m.at(b) <= 0) {
        std::printf("%s: skipped\n", what);
        return;
    }
    std::printf("%s: %.2f (%.1f ms / %.1f ms, best of 5; aim <= %s)\n", what, m.at(a) / m.at(b),
                m.at(a) * 1000, m.at(b) * 1000, aim);
}

// "what of 150 children: a ms, 300: b ms, 600: c ms" and the time per child of the larger
// facilities against the smallest, from the best times recorded as prefix + size; false
// when the smallest was not measured.
inline bool printPerChild(const char *what, const std::string &prefix, const char *aim = "1.3")
{
    const auto &m = bestSeconds();
    auto get = [&](int n) {
        const auto it = m.find(prefix + std::to_string(n));
        return it == m.end() ? 0.0 : it->second;
    };
    const double a = get(150), b = get(300), c = get(600);
    if (a <= 0) {
        std::printf("%s: skipped\n", what);
        return false;
    }
    std::printf("%s of 150 children: %.1f ms, 300: %.1f ms, 600: %.1f ms (best of 5)\n", what, a * 1000,
                b * 1000, c * 1000);
    std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= %s: linear)\n",
                (b / 300) / (a / 150), (c / 600) / (a / 150), aim);
    return true;
}

// "what of 2000 children: a ms, 8000: b ms (best of runs); time per child 8000 / 2000: r
// (aim <= 1.3: linear)" from the best times recorded as small and large.
inline void printGrowth(const char *what, const std::string &small, int smallRows, const std::string &large,
                        int largeRows, const char *aim = "1.3")
{
    const auto &m = bestSeconds();
    if (!m.count(small) || !m.count(large) || m.at(small) <= 0) {
        std::printf("%s: skipped\n", what);
        return;
    }
    const double a = m.at(small), b = m.at(large);
    std::printf("%s of %d children: %.1f ms, %d: %.1f ms (best of runs); %d / %d children: %.2f (aim <= %s: "
                "linear)\n",
                what, smallRows, a * 1000, largeRows, b * 1000, largeRows, smallRows,
                (b / largeRows) / (a / smallRows), aim);
}

} // namespace kita::bench
