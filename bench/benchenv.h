#pragma once

// The program's context for the benchmarks over a facility's data: client K01 on
// 20 March 2025, a prompter that lets messages pass, and one scratch folder for the system
// database and a facility per size.
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDate>
#include <QTemporaryDir>

namespace kita::bench {

struct FacilityEnv
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    explicit FacilityEnv(bool silent = false)
    {
        ctx.setClient(QStringLiteral("K01"), 1);
        ctx.setToday(QDate(2025, 3, 20));
        if (silent)
            ctx.setSilent(true);
        setAppContext(&ctx);
        prompter.allowMessages();
    }
    QString system() const { return dir.path() + QStringLiteral("/system"); }
    QString facility(int n) const { return dir.path() + QStringLiteral("/f%1").arg(n); }
};

} // namespace kita::bench
