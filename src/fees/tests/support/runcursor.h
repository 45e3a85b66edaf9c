#pragma once

#include "data/bankkit.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <initializer_list>
#include <utility>

namespace kita::test {

// A billing run over a test client whose fee cursor the test fills row by row, for the
// checks, reports and lists that read the cursor (the determination is tested on its own).
// Today is 24.12.2025, the client number 5; the run's billing day is 01.12.2025.
class RunCursorFixture : public ClientFixture
{
protected:
    RunCursorFixture()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createUserTables(db()));
        run = std::make_unique<bocalcbbelege>();
        run->parameters.daktivdate = QDate(2025, 12, 1);
        run->njahr = 2025;
        run->nmonat = 12;
        ASSERT_TRUE(run->createbeitragscursor());
    }
    void TearDown() override
    {
        if (m_bank)
            unbindBankKit();
        ClientFixture::TearDown();
    }
    // A bank directory of two banks: 37040044 COBADEFFXXX (account 532013000 gives
    // DE89370400440532013000) and 50010517 INGDDEFFXXX.
    void bankDirectory()
    {
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        exec("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
             "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'), "
             "('50010517', 'ING', 'ING', '60628', 'Frankfurt', 'INGDDEFFXXX', '09')");
        ASSERT_TRUE(bindBankKit());
        m_bank = true;
    }
    using Cells = std::initializer_list<std::pair<const char *, Value>>;
    // Appends a row of the fee cursor; columns not named take their type's empty value,
    // as the run writes them.
    void row(Cells cells)
    {
        QHash<QString, Value> r;
        for (const FieldDef &f : bocalcbbelege::beitragscursorfields()) {
            const QChar type = f.type.toUpper();
            r.insert(f.name.toLower(), type == u'C' || type == u'M'   ? Value(QString())
                                       : type == u'Y'                 ? Value(Money())
                                       : type == u'L'                 ? Value(false)
                                       : type == u'D' || type == u'T' ? Value()
                                                                      : Value(qint64(0)));
        }
        for (const auto &[name, value] : cells)
            r.insert(QString::fromLatin1(name), value);
        ASSERT_TRUE(cursor::append(db(), QStringLiteral("curBAB"), r)) << db().lastError().toStdString();
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    static Money eur(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
    static Value t(const char *text) { return Value(QString::fromUtf8(text)); }
    static Value n(qint64 v) { return Value(v); }

    std::unique_ptr<bocalcbbelege> run;

private:
    bool m_bank = false;
};

} // namespace kita::test
