#pragma once

// A small fee run for the exporters' tests: the export fixture's client with fee types and a
// youth office, a run of March 2026 and its fee cursor with every column, filled row by row
// from the values a test names (amounts in euros; the other columns empty).

#include "data/cursors.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/exportfixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {

class RunRowsFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        installExports();
        // The SEPA mandates read the client's reference pattern.
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
    }
    // The run and its empty cursor, once the fee types are in place (the run reads them once).
    void startRun()
    {
        run = std::make_unique<bocalcbbelege>();
        run->parameters.daktivdate = QDate(2026, 3, 1);
        run->parameters.dfaelligdate = QDate(2026, 3, 5);
        ASSERT_TRUE(run->createbeitragscursor());
    }
    void TearDown() override
    {
        exporter.reset();
        run.reset();
        ExportFixture::TearDown();
    }
    // One row of the fee cursor; the amount columns are euros.
    void row(const QHash<QString, Value> &values)
    {
        static const QStringList money{QStringLiteral("betragbz"),   QStringLiteral("betragabz"),
                                       QStringLiteral("betragwbz"),  QStringLiteral("betragja"),
                                       QStringLiteral("menge"),      QStringLiteral("ebetrag"),
                                       QStringLiteral("sumbzbetr"),  QStringLiteral("sumabzbetr"),
                                       QStringLiteral("sumwbzbetr"), QStringLiteral("sumjabetr")};
        QStringList cols, marks;
        Params p;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            p << (money.contains(it.key()) ? Value(*Money::parse(it.value().toString())) : it.value());
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.curbab (") + cols.join(u',') +
                                  QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                              p))
            << db().lastError().toStdString();
    }
    // The youth offices read, with the run's summed shares.
    void youthOffices(const QList<std::pair<qint64, const char *>> &shares)
    {
        run->oJA->setdaten();
        for (const auto &[janr, amount] : shares)
            run->oJA->addbetrag(*Money::parse(QString::fromLatin1(amount)), janr);
    }
    bool exportRun(const QString &key)
    {
        exporter = createBeitragsExport(beitragsExportClass(key));
        if (!exporter)
            return false;
        exporter->ocalcbeitrag = run.get();
        exporter->lexternpath = true;
        exporter->cpathname = dir.path();
        return exporter->createexportfile();
    }
    QByteArray file(const QString &name) const
    {
        QFile f(dir.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    std::unique_ptr<bocalcbbelege> run;
    std::unique_ptr<bobeitragsexport> exporter;
};

} // namespace kita::test
