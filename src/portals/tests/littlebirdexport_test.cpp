// The export to Little Bird: what goes into the file for a due child, and what a read of the
// child's data that fails leaves out.

#include "divaplanerfixture.h"
#include "portals/littlebirdexport.h"
#include "portals/littlebirdportal.h"
#include "support/statementscut.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class LittleBirdExport : public DivaPlanerFixture
{
protected:
    void SetUp() override
    {
        DivaPlanerFixture::SetUp();
        // Offline nothing leaves the program: the file stays in the exchange folder.
        ctx.setFlag(AppFlag::Offline, true);
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("Portal") + portal.verfahren, QStringLiteral("Pfad"),
                           Value(exchange())));
        kind = addKind(QStringLiteral("Kowalczyk"), QStringLiteral("Łucja"), QDate(2021, 3, 4));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET austrdat = ? WHERE kindnr = ?"),
                              {Value(QDate(2027, 7, 31)), Value(kind)}));
        addGuardian(kind,
                    {{QStringLiteral("vorname"), Value(QStringLiteral("Ayşe"))},
                     {QStringLiteral("name"), Value(QStringLiteral("Kowalczyk"))}},
                    QStringLiteral("Mutter"));
        addBooking(kind, QDate(2025, 9, 1), QDate(2026, 7, 31), 4);
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez) VALUES (3, 'Bären')")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruki (gknr, kindnr, grunr, gkvon, typ) VALUES "
                                             "(1, ?, 3, ?, '1')"),
                              {Value(kind), Value(QDate(2025, 9, 1))}));
        addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("LB-1"),
                QDateTime(QDate(2025, 12, 1), QTime(8, 0)));
    }

    // What the run wrote into the exchange folder, every file of it.
    QByteArray written() const
    {
        const QString folder = exchange() + QStringLiteral("/12345/");
        QByteArray all;
        for (const QString &f : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            all += bytesOf(folder + f);
        for (const QString &f : QDir(exportFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files))
            all += bytesOf(exportFolder() + f);
        return all;
    }

    boportallittlebird portal;
    qint64 kind = 0;
};

// A child whose guardians, bookings or group cannot be read is not exported without them: the
// file holds no child, the link stays due, and the protocol names the child and what could
// not be read, with no box.
TEST_F(LittleBirdExport, AChildWhoseDataCannotBeReadIsNotWrittenAndWaits)
{
    const struct
    {
        const char *statement, *what;
    } cases[] = {
        {"e.erzber = ?", "Die Erziehungsberechtigten"},
        {"b.kindnr = ? AND b.art = '0'", "Die Buchungen"},
        {"x.typ = '1'", "Die Gruppen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        portal.holdlog();
        const qsizetype before = prompter.messages().size();
        boportallittlebirdexport e(&portal);
        {
            StatementsCut cut(session, c.statement);
            e.export_(0);
            EXPECT_GT(cut.met(), 0) << "the read was not met";
        }
        EXPECT_FALSE(written().contains("<DATAKIND>")) << written().toStdString();
        EXPECT_EQ(typOf(kind), QStringLiteral("X"));
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        QStringList logged;
        for (const auto &line : portal.m_heldlog.last())
            logged << line.first;
        EXPECT_EQ(logged
                      .filter(QString::fromUtf8(c.what) +
                              QStringLiteral(" des Kindes Łucja Kowalczyk konnten nicht gelesen werden"))
                      .size(),
                  1)
            << logged.join(u'\n').toStdString();
        EXPECT_TRUE(logged.filter(QStringLiteral("Keine")).isEmpty()) << logged.join(u'\n').toStdString();
        portal.releaselog(false);
        for (const QString &f : QDir(exchange() + QStringLiteral("/12345/")).entryList(QDir::Files))
            QFile::remove(exchange() + QStringLiteral("/12345/") + f);
    }

    // Readable again, the child goes into the file with its group.
    boportallittlebirdexport e(&portal);
    e.export_(0);
    EXPECT_TRUE(written().contains("<DATAKIND>")) << written().toStdString();
    EXPECT_TRUE(written().contains("<GRUPPE>Bären</GRUPPE>")) << written().toStdString();
}

} // namespace
} // namespace kita::test
