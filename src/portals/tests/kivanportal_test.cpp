// The KIVAN portal object without the service: the process codes and their texts, which
// saves of a child or a booking mark it for KIVAN (all data or base data only, a pending
// termination kept, school children left out, a sent new contract not sent as new again),
// the profile's switches, and a synchronisation with both directions off.

#include "portalfixture.h"
#include "portals/connprofile.h"
#include "portals/divaplaner.h"
#include "portals/kivanportal.h"
#include "portals/littlebirdportal.h"
#include "portals/portalhooks.h"
#include "support/unreadablecolumn.h"
#include "ui/hooks.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class KivanPortal : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        kind = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    }
    // The child's link as given, whatever it was before.
    void link(const QString &extid, const QString &typ = QStringLiteral("I"),
              const QString &vorg = QStringLiteral("IMP"))
    {
        if (one(QStringLiteral("SELECT count(*) FROM portal WHERE kindnr = ?"), {Value(kind)}) == u"0") {
            ASSERT_GT(p.setportalsatz({.ctyp = typ, .cvorg = vorg, .nkindnr = kind, .cextid = extid}), 0);
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE portal SET typ = ?, vorgang = ?, extid = ? WHERE kindnr = ?"),
                      {Value(typ), Value(vorg), Value(extid), Value(kind)}));
    }
    // Saves the child with one field changed; whether the portal marked it.
    bool save(const char *field, const Value &v)
    {
        bokind k;
        EXPECT_TRUE(k.read(Value(kind)));
        const Record before = k.ds;
        k.ds.set(QString::fromLatin1(field), v);
        EXPECT_TRUE(k.write());
        return p.registerkind(kind, k.ds, before);
    }
    QString linkRow()
    {
        return one(QStringLiteral("SELECT typ || '|' || vorgang FROM portal WHERE kindnr = ?"),
                   {Value(kind)});
    }

    boportalkivan p;
    qint64 kind = 0;
};

TEST_F(KivanPortal, TheCodesShowTheirTexts)
{
    const std::tuple<const char *, QDate, const char *> texts[] = {
        {"KUE", QDate(2026, 7, 31), "KÜNDIGUNG zum 31.07.2026"},
        {"KUE", QDate(), "KÜNDIGUNG"},
        {"ABS", QDate(), "ABSAGE"},
        {"VER", QDate(), "NEUVERTRAG"},
        {"ZUS", QDate(), "ZUSAGE"},
        {"ZDE", QDate(), "ZUSAGEDURCHELTERN"},
        {"VRM", QDate(), "VORMERKUNG"},
        {"WAL", QDate(), "WARTELISTE"},
        {"IMP", QDate(), "VERTRAGSÄNDERUNG"},
        {"XYZ", QDate(), "VERTRAGSÄNDERUNG"}};
    for (const auto &[code, date, text] : texts)
        EXPECT_EQ(boportalkivan::getstatusbez(QString::fromLatin1(code), date), QString::fromUtf8(text))
            << code;
    const std::tuple<const char *, const char *, const char *> kept[] = {
        {"AEN", "KUE", "KUE"}, {"WAL", "ABS", "ABS"}, {"AEN", "ZUS", "ZUS"},
        {"AEN", "NEW", "AEN"}, {"KUE", "ZUS", "KUE"}, {"AEN", "", "AEN"}};
    for (const auto &[neu, old, want] : kept)
        EXPECT_EQ(p.setvorgang(QString::fromLatin1(neu), QString::fromLatin1(old)), QString::fromLatin1(want))
            << neu << old;
}

TEST_F(KivanPortal, SavesMarkWhatKivanMustKnow)
{
    // Without a process number nothing is marked.
    EXPECT_FALSE(save("strasse", Value(QStringLiteral("Weg 1"))));
    EXPECT_TRUE(linkRow().isEmpty());
    link(QStringLiteral("KV-V-1"));
    struct Case
    {
        const char *field;
        Value value;
        bool baseOnly;
        bool marked;
    } cases[] = {
        {"telefon", Value(QStringLiteral("0871 1")), false, true},
        {"telefon", Value(QStringLiteral("0871 2")), true, false},
        {"strasse", Value(QStringLiteral("Weg 2")), true, true},
        {"bemerkung", Value(QStringLiteral("egal")), false, false},
    };
    for (const Case &c : cases) {
        link(QStringLiteral("KV-V-1"));
        p.lexportonlybasedata = c.baseOnly;
        EXPECT_EQ(save(c.field, c.value), c.marked) << c.field;
        EXPECT_EQ(linkRow(), c.marked ? QStringLiteral("X|AEN") : QStringLiteral("I|IMP")) << c.field;
    }
    // A pending termination stays when an ordinary change follows.
    link(QStringLiteral("KV-V-1"), QStringLiteral("X"), QStringLiteral("KUE"));
    EXPECT_TRUE(save("plz", Value(QStringLiteral("84030"))));
    EXPECT_EQ(linkRow(), QStringLiteral("X|KUE"));
    // The admission of a child that already has a contract is a change of that contract.
    link(QStringLiteral("KV-V-1"), QStringLiteral("E"), QStringLiteral("AEN"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET status = '-' WHERE kindnr = ?"), {Value(kind)}));
    EXPECT_TRUE(save("status", Value(QStringLiteral("+"))));
    EXPECT_EQ(linkRow(), QStringLiteral("X|AEN"));
    // A contract once sent as new goes as a change afterwards.
    link(QStringLiteral("KV-V-1"), QStringLiteral("E"), QStringLiteral("NEW"));
    EXPECT_TRUE(save("name", Value(QStringLiteral("Amsel-Berg"))));
    EXPECT_EQ(linkRow(), QStringLiteral("X|AEN"));
    // A school child is never marked while the profile leaves them out.
    bobelegung b;
    ASSERT_TRUE(b.new_(Value(kind)));
    b.ds.set(QStringLiteral("kindnr"), Value(kind));
    b.ds.set(QStringLiteral("belvon"), Value(QDate(2025, 9, 1)));
    b.ds.set(QStringLiteral("schulkind"), Value(true));
    ASSERT_TRUE(b.write());
    link(QStringLiteral("KV-V-1"), QStringLiteral("E"), QStringLiteral("AEN"));
    p.lincludehort = false;
    EXPECT_FALSE(save("strasse", Value(QStringLiteral("Weg 3"))));
    EXPECT_EQ(linkRow(), QStringLiteral("E|AEN"));
}

// Bookings that cannot be read are no "not a school child": while the profile leaves
// school children out, a save of the child or of a booking marks nothing, and the
// reader's box is the only word of it.
TEST_F(KivanPortal, BookingsThatCannotBeReadAreNoSignOfAChildNotAtSchool)
{
    bobelegung b;
    ASSERT_TRUE(b.new_(Value(kind)));
    b.ds.set(QStringLiteral("kindnr"), Value(kind));
    b.ds.set(QStringLiteral("belvon"), Value(QDate(2025, 9, 1)));
    ASSERT_TRUE(b.write());
    const Record booked = b.ds;
    b.ds.set(QStringLiteral("buzeitkat"), Value(qint64(4)));
    ASSERT_TRUE(b.write());
    p.lincludehort = false;
    struct Case
    {
        const char *what;
        std::function<bool()> save;
        bool result; // what the save gives when nothing is marked
    } cases[] = {
        {"the child", [this] { return save("strasse", Value(QStringLiteral("Weg 3"))); }, false},
        {"a booking", [&] { return p.registerbuchung(kind, b.ds, booked); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        link(QStringLiteral("KV-V-1"), QStringLiteral("E"), QStringLiteral("AEN"));
        const qsizetype before = prompter.messages().size();
        bool saved = !c.result;
        {
            UnreadableColumn unreadable(session.sqlite().handle(), "belegung", "schulkind");
            saved = c.save();
        }
        EXPECT_EQ(saved, c.result);
        EXPECT_EQ(linkRow(), QStringLiteral("E|AEN"));
        EXPECT_EQ(prompter.messages().size() - before, 1)
            << prompter.messages().mid(before).join(u'\n').toStdString();
    }
}

// The bookings of the area the user works in that cannot be read are no area where
// nobody is booked: the initial transfer stops after the reader's box, with no second box
// saying no active children were found, and marks nobody.
TEST_F(KivanPortal, TheInitialTransferOfAnAreaStopsWhenItsBookingsCannotBeRead)
{
    uiHooks().activeClientArea = [] { return qint64(21); };
    prompter.expectConfirmCheck(QStringLiteral("Wollen Sie die Daten Ihrer Kinder"), true);
    const qsizetype before = prompter.messages().size();
    bool ok = true;
    {
        UnreadableColumn unreadable(session.sqlite().handle(), "belegung", "mbnr");
        ok = p.initbestandsabgleich(false);
    }
    uiHooks().activeClientArea = nullptr;
    EXPECT_FALSE(ok);
    const QStringList told = prompter.messages().mid(before);
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.filter(QStringLiteral("keine aktiven Kinder")).isEmpty())
        << told.join(u'\n').toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(KivanPortal, ABookingChangeMarksTheChildEvenWithoutAProcessNumber)
{
    bobelegung b;
    ASSERT_TRUE(b.new_(Value(kind)));
    b.ds.set(QStringLiteral("kindnr"), Value(kind));
    b.ds.set(QStringLiteral("belvon"), Value(QDate(2025, 9, 1)));
    ASSERT_TRUE(b.write());
    const Record before = b.ds;
    b.ds.set(QStringLiteral("buzeitkat"), Value(qint64(4)));
    ASSERT_TRUE(b.write());
    p.registerbuchung(kind, b.ds, before);
    EXPECT_EQ(linkRow(), QStringLiteral("X|AEN"));
    EXPECT_EQ(one(QStringLiteral("SELECT trim(buids) FROM portal WHERE kindnr = ?"), {Value(kind)}),
              boportalbase::addbuchungsnummer(b.ds.value(QStringLiteral("idnr")).toInt(), QString()));
    // An ended booking counts for nothing.
    const Record ended = b.ds;
    b.ds.set(QStringLiteral("belbis"), Value(QDate(2025, 9, 30)));
    link(QStringLiteral("KV-V-1"), QStringLiteral("E"), QStringLiteral("AEN"));
    p.registerbuchung(kind, b.ds, ended);
    EXPECT_EQ(linkRow(), QStringLiteral("E|AEN"));
}

// A link that cannot be read is no missing one: the child's portal button tells the failure
// once (the reader's box), neither offers the child as new nor finds it unlinked, and marks
// nothing.
TEST_F(KivanPortal, TheChildsPortalButtonTellsAnUnreadLinkOnceAndMarksNothing)
{
    link(QStringLiteral("V-1"), QStringLiteral("E"), QStringLiteral("VER"));
    boportallittlebird littlebird;
    boPortalDivaPlaner divaplaner;
    const struct
    {
        const char *portal;
        boportalbase *object;
        const char *column;
    } cases[] = {
        {"KIVAN", &p, "extid"},
        {"LittleBird", &littlebird, "portalid"},
        {"DivaPlaner", &divaplaner, "portalid"},
    };
    bokind k;
    ASSERT_TRUE(k.read(Value(kind)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.portal);
        const qsizetype before = prompter.prompts().size();
        {
            UnreadableColumn unreadable(session.sqlite().handle(), "portal", c.column);
            c.object->synckind(kind, k.ds, k.ds);
        }
        EXPECT_EQ(prompter.prompts().size() - before, 1) << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(linkRow(), QStringLiteral("E|VER"));
    }
}

TEST_F(KivanPortal, TheProfileSetsTheSwitches)
{
    installKivanPortal();
    setportal(QStringLiteral("KIVAN-OST"));
    boportalbase &active = activePortal();
    auto *k = dynamic_cast<boportalkivan *>(&active);
    ASSERT_NE(k, nullptr);
    // No profile: school children out, both directions on, all data.
    EXPECT_FALSE(k->lincludehort);
    EXPECT_TRUE(k->lexport && k->limport);
    EXPECT_EQ(k->cconnector, QStringLiteral("WS"));
    ConnectionProfile prof(QStringLiteral("KIVAN-OST"));
    prof.truncate(15);
    for (int f : {6, 10, 13, 14, 15})
        prof.setField(f, QStringLiteral("1"));
    ASSERT_TRUE(prof.store());
    setportal(QStringLiteral("KIVAN-OST"));
    EXPECT_TRUE(k->lincludehort && k->lwochenstunden && k->lexportonlybasedata);
    EXPECT_FALSE(k->lexport || k->limport);
    // Neither direction: the protocol says so and nothing is exchanged.
    prompter.expectProtocol();
    k->sync(QString());
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    QFile f(k->clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll())
                    .contains(QStringLiteral(
                        "Für die Schnittstelle ist weder der Datenimport noch der Eport aktiviert.")));
    setportal(QString());
}

} // namespace
} // namespace kita::test
