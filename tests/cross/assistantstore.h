#pragma once

// The fee-collection assistant over the exporters' fee run (exports/tests/feerunfixture.h)
// on either store: the month's lock, the client groups and the users beside it, a log
// folder, the billing variant answered, and whether another workstation would have to
// wait for the export's lock.

#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/odbc.h"
#include "exports/tests/feerunfixture.h"
#include "fees/exportunit.h"
#include "io/logfiles.h"
#include "users/usertables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {

class AssistantOnStore : public FeeRunFixture
{
protected:
    // The tables the assistant needs beyond the fee run's, on either store.
    virtual QStringList assistantTables() const { return {QStringLiteral("block")}; }
    QStringList serverTables() const override
    {
        // The assistant writes its protocols into the register of the protocols, which the
        // catalogue learns of with the first one: made beforehand, also where this is the
        // program's first test.
        registerLogFilesTable();
        QStringList t = FeeRunFixture::serverTables();
        for (const QString &name :
             assistantTables() +
                 QStringList{QStringLiteral("sysmgm"), QStringLiteral("sysmgr"), QStringLiteral("logfiles")})
            if (isServerTable(name))
                t << name;
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        for (const QString &name : assistantTables())
            if (!tablePresent(name)) {
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(name), session.schemaOf(name)))
                    << name.toStdString();
            }
        setBoUser(7);
        ASSERT_TRUE(logs.isValid());
        ctx.setFolder(u'l', logs.path());
        answerBillingVariant();
        ctx.setOption(QStringLiteral("abrarten"), true);
    }

    // The March vouchers a run has billed.
    qint64 billedVouchers()
    {
        return storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("bbeleg")) +
                          QStringLiteral(" WHERE btyp = 'B' AND bjahr = 2025 AND bmonat = 3"))
            .value(0)
            .toLongLong();
    }
    // Nothing of a run that failed stays: no debit, no run record or billed voucher beyond those
    // there before it, no transaction open and no export lock held.
    void expectNothingOfTheRunStays(qint64 runsBefore, qint64 vouchersBefore)
    {
        EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
        EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
        EXPECT_EQ(billedVouchers(), vouchersBefore);
        EXPECT_EQ(store().transactionDepth(), 0);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(exportLockHeld());
    }

    // Whether another workstation would have to wait for the export's lock.
    bool exportLockHeld()
    {
        if (onServer()) {
            xodbc other;
            other.cconnstring = odbc->cconnstring;
            EXPECT_TRUE(other.connect());
            const bool held = !other.connection()
                                   .selectValue(QStringLiteral("SELECT IS_USED_LOCK(?)"),
                                                {Value(exportLockName(other.connection()))})
                                   .isNull();
            other.disconnect();
            return held;
        }
        sqlite3 *other = nullptr;
        const QByteArray file = (clientDir() + QStringLiteral("/DIDI.db")).toUtf8();
        if (sqlite3_open_v2(file.constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(other);
            ADD_FAILURE() << "the client's database cannot be opened";
            return false;
        }
        sqlite3_busy_timeout(other, 0);
        const bool held = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return held;
    }

    QTemporaryDir logs;
};

} // namespace kita::test
