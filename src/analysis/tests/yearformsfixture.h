/*
 * Prepares a test client with the folders the yearly workbooks need and replaces the spreadsheet
 * opener and the document printer by functions that only record their file names. A test fills the
 * tables through facility, person and month, all of which go through sql, runs the code under test
 * and then looks at shown, printed and printedSheet. The rows use client number 1 and the salary
 * months lie in 2024, the year before the fixed test date.
 */
#pragma once

// A facility with its record, payroll staff and folders for the yearly workbooks; the
// spreadsheet program and the printer record what reaches them.
#include "io/listexport.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/xlsxreader.h"
#include "util/money.h"

#include <QDir>
#include <QFile>

namespace kita::test {

class YearForms : public ClientFixture
{
protected:
    YearForms()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        // The base set-up runs first, because the paths below are built on dir and entered in ctx.
        ClientFixture::SetUp();
        for (const char *f : {"app", "sys", "tmp", "docs/Erhebungsboegen", "docs/Haushaltsplaene"})
            QDir().mkpath(dir.path() + u'/' + QString::fromLatin1(f));
        ctx.setPath(Folder::App, dir.path() + QStringLiteral("/app/"));
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/sys/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ctx.setPath(Folder::Doc, dir.path() + QStringLiteral("/docs/"));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // The opener captures this fixture, so TearDown has to replace it before the object goes
        // away. It reports success without starting a program.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            shown << file;
            return true;
        });
        reportsHooks().documentPrinter = [this](const QString &file) {
            printed << file;
            // The sheet is read at the moment of printing, so a test can still inspect it if the
            // file is deleted or overwritten later. A second print replaces printedSheet, while
            // printed keeps both names.
            printedSheet = readXlsxSheet(file, QStringLiteral("Blatt1"));
            return QFile::exists(file);
        };
    }
    void TearDown() override { xoffice::setOpener({}); }
    void sql(const QString &statement, const Params &params = {})
    {
        // ASSERT_TRUE leaves only this helper: the failure is recorded with the database's
        // message, but the calling test runs on.
        ASSERT_TRUE(db().exec(statement, params)) << db().lastError().toStdString();
    }
    // Inserts the one facility record under the fixed number 1. The blanks around name1 and name2
    // and the empty apfax are part of the data, so a form shows how it treats untrimmed and
    // missing values.
    void facility(const QString &agnr)
    {
        sql(QStringLiteral(
                "INSERT INTO main.einricht (idnr, edvnr, agnr, name1, name2, strasse, plz, ort, ktname1, "
                "ktname2, "
                "ktstrasse, ktplz, ktort, kttel, ktfax, ktemail, apname, apvorname, aptitel, apstrasse, "
                "applz, "
                "aport, aptelefon, apfax, aptelmobil, apemail, mnr) VALUES (1, 4711, ?, ' Kath. "
                "Kirchenstiftung', "
                "'St. Anna ', 'Kirchplatz 1', '85001', 'Mitte', 'Kita St. Anna', 'Haus 2', 'Gartenweg 3', "
                "'85002', 'Nord', '0918 1234', '0918 1235', 'kita@anna.de', 'Huber', 'Maria', 'Dr.', "
                "'Am Bach 5', '85003', 'Au', '0918 55', '', '0170 1', 'huber@anna.de', 1)"),
            {Value(agnr)});
    }
    // Without an exit date the column gets an empty text, not an ISO date.
    void person(qint64 nr, const QString &name, const QDate &exit = QDate())
    {
        sql(QStringLiteral("INSERT INTO main.personal (persnr, name, vorname, gebdatum, eintrdat, austrdat, "
                           "vertpersnr, mnr) VALUES (?, ?, 'Eva', '1980-05-04', '2010-09-01', ?, 0, 1)"),
            {Value(nr), Value(name), exit.isValid() ? Value(exit.toString(Qt::ISODate)) : Value(QString())});
    }
    // The record number is built from person and month: person 7 in March gets 7 * 100 + 3 = 703.
    // Months 1 to 12 of different persons therefore do not collide, but the same person and month
    // twice would give the same number.
    void month(qint64 nr, int m, double bpk, double bpkhoch = 0, const char *group = "S1")
    {
        sql(QStringLiteral(
                "INSERT INTO main.persma (idnr, persnr, jahr, monat, arbzeit, bergru, tarifgru, bpk, "
                "bpkhoch, mnr) VALUES (?, ?, 2024, ?, ?, ?, 'S8a', ?, ?, 1)"),
            {Value(nr * 100 + m), Value(nr), Value(qint64(m)), Value(Money::fromWhole(39)),
             Value(QString::fromLatin1(group)), Value(Money::fromDouble(bpk)),
             Value(Money::fromDouble(bpkhoch))});
    }
    QStringList shown, printed;
    XlsxSheet printedSheet;
};

} // namespace kita::test
