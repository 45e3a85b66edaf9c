// The KIVAN export run with the service replaced: what the service's answers for a child
// leave, its export message and the mark of its link, is stored as one after the answers,
// with no transaction open while the service is awaited; a child whose mark cannot be
// stored keeps no message saying it was sent and stays marked as being sent; the next run
// finds its contract in KIVAN's list and sends it as a change of that contract, and the
// others are not sent twice.

#include "data/connection.h"
#include "data/odbc.h"
#include "portalfixture.h"
#include "portals/kivanconnector.h"
#include "portals/kivanexport.h"
#include "portals/kivanportal.h"

#include <QDir>
#include <gtest/gtest.h>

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
};

class FakeKivan : public xwsconnectorkivan
{
public:
    explicit FakeKivan(Service &s) : m_s(s) {}
    bool openconnection() override { return true; }
    bool sendstr(const QString &xml, const QString &, const QString &) override
    {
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

} // namespace
} // namespace kita::test
