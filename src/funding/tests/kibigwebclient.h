#pragma once

// The facility of the funding figures as a client for the portal export: its
// bookings and staff, three closing appointments, the client record with operator
// and facility number, the user's row for the import key, and an export folder.
#include "data/catalogue.h"
#include "fundingfixture.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDir>

namespace kita::test {

inline const QString kKibigKey = QStringLiteral("0123456789abcdef0123456789ABCDEF");

class KibigWebClient : public ClientFixture
{
protected:
    KibigWebClient()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 7, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        ctx.setNow(QDateTime(QDate(2025, 7, 20), QTime(10, 30)));
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        ASSERT_TRUE(seed.ok);
        // Closing periods: one cut against the one before, one cancelled, one of team training.
        const auto termin = [&](qint64 id, const QDate &von, const QDate &bis, const char *typ, bool storno,
                                const char *betreff) {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                         "storno, betreff) VALUES (?, 0, ?, ?, ?, ?, ?)"),
                          {id, von, bis, QString::fromLatin1(typ), storno, QString::fromUtf8(betreff)}))
                << db().lastError().toStdString();
        };
        termin(101, QDate(2024, 12, 23), QDate(2025, 1, 6), "Z", false, "Weihnachtsferien");
        termin(102, QDate(2025, 1, 2), QDate(2025, 1, 10), "Y", false, "Team-Fortbildung");
        termin(103, QDate(2025, 5, 2), QDate(2025, 5, 2), "Z", true, "abgesagt");
        registerUserTables();
        for (const char *t : {"sysman", "sysuse"}) {
            if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                                   QString::fromLatin1(Session::kSystemSchema)));
            }
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, trname, trname2, einrnummer) "
                                     "VALUES (1, 'K01', 'Gemeinde', 'Mitte', '0918 5678')")))
            << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Test')")));
        ASSERT_TRUE(QDir().mkpath(outDir()));
    }
    QString outDir() const { return dir.path() + QStringLiteral("/export"); }
};

} // namespace kita::test
