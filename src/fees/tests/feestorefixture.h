#pragma once

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

namespace kita::test {

// The tables of the billing run: the child's data, the fee tables and the payments.
inline const QStringList &billingTables()
{
    static const QStringList tables = {
        QStringLiteral("kind"),     QStringLiteral("belegung"), QStringLiteral("adressen"),
        QStringLiteral("erzber"),   QStringLiteral("gruki"),    QStringLiteral("gruppe"),
        QStringLiteral("kijas"),    QStringLiteral("gemeinde"), QStringLiteral("vertrag"),
        QStringLiteral("termin"),   QStringLiteral("mitarb"),   QStringLiteral("anstell"),
        QStringLiteral("grultg"),   QStringLiteral("bbeleg"),   QStringLiteral("bpos"),
        QStringLiteral("blauf"),    QStringLiteral("beitrart"), QStringLiteral("bartbetr"),
        QStringLiteral("beitrsma"), QStringLiteral("bvorlage"), QStringLiteral("jugamt"),
        QStringLiteral("smandat"),  QStringLiteral("sepa"),     QStringLiteral("zahleing"),
        QStringLiteral("rechnung"), QStringLiteral("rechnblk")};
    return tables;
}

// A fee test on either store on 20 March 2025: its tables on the MariaDB server, or made
// in the client's local database; with oneDatabase, every client's rows in that one
// database (SingleDB). A subclass's SetUp calls this one first and returns on a failure
// or a skip.
class FeeStoreFixture : public BackendFixture
{
protected:
    explicit FeeStoreFixture(QStringList tables, bool oneDatabase = false)
        : m_tables(std::move(tables)), m_oneDatabase(oneDatabase)
    {
    }
    QStringList serverTables() const override { return serviceTables() + m_tables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2025, 3, 20));
        if (onServer())
            return;
        for (const QString &t : m_tables)
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                << t.toStdString();
        if (m_oneDatabase)
            setBoMultipleDatabases(false);
    }
    bool stopped() const { return HasFatalFailure() || IsSkipped(); }

private:
    QStringList m_tables;
    bool m_oneDatabase = false;
};

} // namespace kita::test
