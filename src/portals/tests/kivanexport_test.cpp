// The KIVAN export run with the service replaced: what the service's answers for a child
// leave, its export message and the mark of its link, is stored as one after the answers,
// with no transaction open while the service is awaited; a child whose mark cannot be
// stored keeps no message saying it was sent and stays marked as being sent; the next run
// finds its contract in KIVAN's list and sends it as a change of that contract, and the
// others are not sent twice.

#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "portalfixture.h"
#include "portals/kivanconnector.h"
#include "portals/kivanexport.h"
#include "portals/kivanportal.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <utility>

namespace kita::test {
namespace {

// What the replaced service was given: the depth of the links' transaction at each call and
// the name in each record sent.
struct Service
{
    QList<int> depths;
    QStringList names;
    int numbers = 0;
    // The basic contracts taken, with their numbers, as the list of new contracts gives them.
    QStringList taken;
    // Done once while the first record is on its way (another workstation exporting).
    std::function<void()> during;
};

class FakeKivan : public xwsconnectorkivan
{
public:
    explicit FakeKivan(Service &s) : m_s(s) {}
    bool openconnection() override { return true; }
    bool sendstr(const QString &xml, const QString &, const QString &) override
    {
        if (m_s.during)
            std::exchange(m_s.during, nullptr)();
        note();
        for (const char *name : {"Amsel", "Brandl"})
            if (xml.contains(QString::fromLatin1(name)))
                m_s.names << QString::fromLatin1(name);
        const QString given = xml.section(QStringLiteral("<Vorgangsnummer>"), 1).section(u'<', 0, 0);
        cportalid = given.isEmpty() ? QStringLiteral("V-") + QString::number(++m_s.numbers) : given;
        if (given.isEmpty())
            m_s.taken << xml.mid(xml.indexOf(QStringLiteral("<BetreuungsvertragModel")))
                             .replace(QStringLiteral("<Vorgangsnummer></Vorgangsnummer>"),
                                      QStringLiteral("<Vorgangsnummer>") + cportalid +
                                          QStringLiteral("</Vorgangsnummer>"));
        return true;
    }
    QByteArray newcontracts(const QDate &) override
    {
        return (QStringLiteral("<ArrayOfBetreuungsvertragModel>") + m_s.taken.join(QString()) +
                QStringLiteral("</ArrayOfBetreuungsvertragModel>"))
            .toUtf8();
    }
    bool confirm(const QString &) override
    {
        note();
        return true;
    }

private:
    void note()
    {
        const Connection *c = tableConnection(QStringLiteral("portal"));
        m_s.depths << (c ? c->transactionDepth() : -1);
    }
    Service &m_s;
};

class ReplacedServiceExport : public boportalkivanexport
{
public:
    ReplacedServiceExport(boportalbase *portal, Service &s) : boportalkivanexport(portal), m_s(s) {}

protected:
    std::unique_ptr<xwsconnectorkivan> connector() const override { return std::make_unique<FakeKivan>(m_s); }

private:
    Service &m_s;
};

class KivanExport : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        amsel = child(QStringLiteral("Amsel"));
        brandl = child(QStringLiteral("Brandl"));
    }
    qint64 child(const QString &name)
    {
        const qint64 kind = addKind(name, QStringLiteral("Ida"), QDate(2021, 2, 4));
        addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                         {QStringLiteral("belvon"), Value(QDate(2025, 9, 1))},
                                         {QStringLiteral("belbis"), Value(QDate(2026, 8, 31))},
                                         {QStringLiteral("buzeitkat"), Value(qint64(4))}});
        EXPECT_GT(
            p.setportalsatz({.ctyp = QStringLiteral("X"), .cvorg = QStringLiteral("NEW"), .nkindnr = kind}),
            0);
        return kind;
    }
    QString linkOf(qint64 kind)
    {
        return one(QStringLiteral("SELECT typ || '|' || coalesce(extid, '') FROM portal WHERE kindnr = ?"),
                   {Value(kind)});
    }
    QStringList messages()
    {
        return rows(
            QStringLiteral("SELECT kindnr || '|' || betreff FROM portalm WHERE typ = 'E' ORDER BY kindnr"));
    }

    boportalkivan p;
    qint64 amsel = 0, brandl = 0;
};

TEST_F(KivanExport, AChildWhoseMarkCannotBeStoredKeepsNoMessageAndGoesAgain)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nomark BEFORE UPDATE OF typ ON main.portal "
                                         "WHEN NEW.typ = 'E' AND NEW.kindnr = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(brandl)))
        << db().lastError().toStdString();
    Service first;
    ReplacedServiceExport e(&p, first);
    EXPECT_TRUE(e.export_());
    EXPECT_EQ(first.names, QStringList({"Amsel", "Brandl"}));
    EXPECT_EQ(first.depths, QList<int>(4, 0));
    EXPECT_EQ(linkOf(amsel), QStringLiteral("E|V-1"));
    // KIVAN holds Brandl's contract: the link stays marked as being sent.
    EXPECT_EQ(linkOf(brandl), QStringLiteral("P|"));
    const QString sent = QStringLiteral("|Kind aus VelnarDIVA in KIVAN neu angelegt");
    EXPECT_EQ(messages(), QStringList{QString::number(amsel) + sent});

    // The next run finds the contract in KIVAN's list and sends Brandl as its change.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nomark")));
    Service again;
    again.taken = first.taken;
    ReplacedServiceExport next(&p, again);
    EXPECT_TRUE(next.export_());
    EXPECT_EQ(again.names, QStringList{"Brandl"});
    EXPECT_EQ(again.taken, first.taken); // no second basic contract
    EXPECT_EQ(linkOf(brandl), QStringLiteral("E|V-2"));
    EXPECT_EQ(messages(), QStringList({QString::number(amsel) + sent, QString::number(brandl) + sent}));
}

// Guardians or bookings that cannot be read are no child without them: its contract does not
// go to KIVAN without them, its link stays due for the next run, and the protocol names the
// child and the reason, with no box for each child.
TEST_F(KivanExport, AChildWhoseGuardiansOrBookingsCannotBeReadIsNotSentAndWaits)
{
    const struct
    {
        const char *statement, *reason;
    } cases[] = {
        {"e.erzber = ?", "weil seine Erziehungsberechtigten nicht gelesen werden konnten"},
        {"b.kindnr = ? AND b.art = '0'", "weil seine Buchungen nicht gelesen werden konnten"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        p.holdlog();
        // The read breaks off.
        StatementsCut cut(session, c.statement);
        const qsizetype before = prompter.messages().size();
        Service s;
        ReplacedServiceExport e(&p, s);
        e.export_();
        cut.release();
        EXPECT_GT(cut.met(), 0) << "the read was not met";
        EXPECT_TRUE(s.names.isEmpty()) << s.names.join(u' ').toStdString();
        EXPECT_EQ(linkOf(amsel), QStringLiteral("X|"));
        EXPECT_EQ(linkOf(brandl), QStringLiteral("X|"));
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        QStringList logged;
        for (const auto &line : p.m_heldlog.last())
            logged << line.first;
        EXPECT_EQ(logged.filter(QString::fromUtf8(c.reason)).size(), 2) << logged.join(u'\n').toStdString();
        EXPECT_TRUE(logged.filter(QStringLiteral("keine Buchungsangaben")).isEmpty())
            << logged.join(u'\n').toStdString();
        p.releaselog(false);
    }

    // Readable again, both go.
    Service again;
    ReplacedServiceExport next(&p, again);
    EXPECT_TRUE(next.export_());
    EXPECT_EQ(again.names, QStringList({"Amsel", "Brandl"}));
}

// Due links that cannot be read are no "nothing to send": nothing goes and nothing is
// marked, the reader's box is the only word of it, and the protocol says no "Keine Daten".
TEST_F(KivanExport, DueLinksThatCannotBeReadAreNotTakenForNothingToSend)
{
    p.holdlog();
    const qsizetype before = prompter.messages().size();
    Service s;
    ReplacedServiceExport e(&p, s);
    bool sent = true;
    {
        UnreadableColumn unreadable(session.sqlite().handle(), "portal", "datumzeit");
        sent = e.export_();
    }
    EXPECT_FALSE(sent);
    EXPECT_TRUE(s.names.isEmpty()) << s.names.join(u' ').toStdString();
    EXPECT_EQ(linkOf(amsel), QStringLiteral("X|"));
    EXPECT_EQ(linkOf(brandl), QStringLiteral("X|"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(prompter.messages().size() - before, 1)
        << prompter.messages().mid(before).join(u'\n').toStdString();
    QStringList logged;
    for (const auto &line : p.m_heldlog.last())
        logged << line.first;
    EXPECT_TRUE(logged.filter(QStringLiteral("Keine Daten")).isEmpty()) << logged.join(u'\n').toStdString();
}

// Two workstations export at once: the second meets the first one's lock while the first
// sends, sends nothing and marks nothing; every child gets one basic contract.
TEST_F(KivanExport, TwoExportsAtOnceSendEachBasicContractOnce)
{
    Service service;
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir())) << other.lastError().toStdString();
    bool secondSent = true;
    service.during = [&] {
        ScopedSession there(&other);
        boportalkivan portal;
        ReplacedServiceExport second(&portal, service);
        secondSent = second.export_();
    };
    prompter.expectChoice(QStringLiteral("Ein Export nach KIVAN läuft bereits; dieser Export wird nicht "
                                         "ausgeführt."),
                          QStringLiteral("ok"));
    ReplacedServiceExport first(&p, service);
    EXPECT_TRUE(first.export_());
    EXPECT_FALSE(secondSent);
    EXPECT_EQ(service.names, QStringList({"Amsel", "Brandl"}));
    EXPECT_EQ(service.taken.size(), 2);
    EXPECT_EQ(linkOf(amsel), QStringLiteral("E|V-1"));
    EXPECT_EQ(linkOf(brandl), QStringLiteral("E|V-2"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM main.block WHERE lstat = 1")), QStringLiteral("0"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A lock left on another workstation, whose program this one cannot see: the export says
// where and since when; the administrator frees it once told it no longer runs there, and
// the run sends; any other user is only told.
TEST_F(KivanExport, ALockOfAnotherWorkstationIsFreedOnlyByTheAdministrator)
{
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "user");
        ctx.setFlag(AppFlag::AdminMode, admin);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.block")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr, lproc) VALUES "
                           "('KIVANEXPORT', 1, '2025-10-06 08:00:00', 1, 7, 'fremder-pc|4242|1')")));
        if (admin)
            prompter
                .expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: fremder-pc"), QStringLiteral("free"))
                .expectQuestion(QStringLiteral("Läuft das Programm auf fremder-pc noch?"), false)
                .expectConfirm(QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"),
                               true);
        else
            prompter.expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: fremder-pc"),
                                  QStringLiteral("ok"));
        const qsizetype before = prompter.prompts().size();
        Service service;
        ReplacedServiceExport e(&p, service);
        EXPECT_EQ(e.export_(), admin);
        EXPECT_EQ(service.taken.size(), admin ? 2 : 0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        ASSERT_GT(prompter.prompts().size(), before);
        const QString shown = prompter.prompts().at(before).text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Ein Export nach KIVAN läuft bereits")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Gesperrt am: 06.10.2025 08:00"))) << shown.toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM main.block WHERE lstat = 1")),
                  admin ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

} // namespace
} // namespace kita::test
