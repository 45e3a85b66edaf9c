// The DivaPlaner portal object and its export file: which saves mark a child and with
// which code, the code a child is sent with, and the CSV file of an export run (golden,
// written by hand from the column list), its packets and the states its transfer leaves.

#include "data/connection.h"
#include "data/odbc.h"
#include "divaplanerfixture.h"
#include "portals/divaplanerexport.h"
#include "support/initestaccess.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"
#include "ui/hooks.h"

#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The export with the transfer replaced: it answers as told and keeps what it was given.
class SendingExport : public boPortalDivaPlanerExport
{
public:
    using boPortalDivaPlanerExport::boPortalDivaPlanerExport;
    // What the run is told about the transfer; false stands for a peer that did not take the file.
    bool answer = true;
    // One entry per packet, with the file's bytes as they were at the moment of sending.
    QList<QByteArray> sent;
    // The transaction depth of the links' connection while each packet was on its way.
    QList<int> depths;

protected:
    // Called by the export run for each packet. A depth of 0 means that no transaction is open
    // during the transfer, and -1 that the table has no connection. The file is read here, before
    // the run goes on; one that cannot be opened is kept as an empty entry, so the number of
    // packets stays right.
    bool sendexportfile() override
    {
        const Connection *c = tableConnection(QStringLiteral("portal"));
        depths << (c ? c->transactionDepth() : -1);
        QFile f(cexportfile);
        sent << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        return answer;
    }
};

// Tools for the portal tests: reading a child's record, changing copies of it and asking for the
// state of its link.
class DivaPlaner : public DivaPlanerFixture
{
protected:
    // A failed read marks the test as failed but does not stop it; the record is returned either
    // way.
    Record kindRecord(qint64 kind)
    {
        bokind k;
        EXPECT_TRUE(k.read(Value(kind)));
        return k.ds;
    }
    // Takes the record by value, so the caller's own stays as it was and can serve as the old
    // state.
    static Record with(Record r, const QList<QPair<QString, Value>> &changes)
    {
        for (const auto &c : changes)
            r.set(c.first, c.second);
        return r;
    }
    // Gives state and code in one text, such as "E/VER", or an empty text when the child has no
    // link. A link without a code reads "E/". In these tests N is prepared for the initial export,
    // X due as a change, P in transfer and E sent.
    QString linkOf(qint64 kind)
    {
        return one(QStringLiteral("SELECT typ || '/' || coalesce(vorgang, '') FROM portal WHERE kindnr = ?"),
                   {Value(kind)});
    }
    // New for every test, as GoogleTest builds a fixture for each one; options set on it do not
    // carry over.
    boPortalDivaPlaner portal;
};

// A fixed time for the links. Later ones are given by addSecs, which decides the order of the
// children in a file.
const QDateTime kAt(QDate(2025, 10, 1), QTime(9, 0));

TEST_F(DivaPlaner, ASaveMarksALinkedChildWithTheCodeOfItsState)
{
    // The link as it stands, the child before and after the save, and the link expected then.
    struct Case
    {
        const char *what;
        const char *linkTyp, *linkVorgang, *importstat; // "" typ: no link
        QList<QPair<QString, Value>> before, after;
        bool basedata;
        const char *expected; // "typ/vorgang", "" when no link results
    };
    const Value none;
    // The first case: a link E/WAL, status 3 before and "+" with substatus Z after the save, gives
    // X/ZUS. The two telephone cases differ only in the option for base data, since a telephone
    // number is no part of it.
    const Case cases[] = {
        {"waiting child promised a place",
         "E",
         "WAL",
         "",
         {{QStringLiteral("status"), Value(QStringLiteral("3"))}},
         {{QStringLiteral("status"), Value(QStringLiteral("+"))},
          {QStringLiteral("substatus"), Value(QStringLiteral("Z"))}},
         false,
         "X/ZUS"},
        {"promised child cancelled",
         "E",
         "ZUS",
         "",
         {{QStringLiteral("substatus"), Value(QStringLiteral("Z"))}},
         {{QStringLiteral("status"), Value(QStringLiteral("A"))}},
         false,
         "X/ABS"},
        {"contract signed after a VER import",
         "E",
         "VER",
         "VER",
         {{QStringLiteral("substatus"), Value(QStringLiteral("Z"))}},
         {{QStringLiteral("substatus"), Value(QStringLiteral("V"))}},
         false,
         "X/AEN"},
        {"telephone alone, base data only",
         "E",
         "VER",
         "",
         {{QStringLiteral("telefon"), Value(QStringLiteral("1"))}},
         {{QStringLiteral("telefon"), Value(QStringLiteral("2"))}},
         true,
         "E/VER"},
        {"telephone alone, full data",
         "E",
         "VER",
         "",
         {{QStringLiteral("telefon"), Value(QStringLiteral("1"))}},
         {{QStringLiteral("telefon"), Value(QStringLiteral("2"))}},
         false,
         "X/VER"},
        {"a name changed, no code yet",
         "E",
         "",
         "",
         {},
         {{QStringLiteral("name"), Value(QStringLiteral("Neu"))}},
         false,
         "X/VRM"},
        {"unchanged", "E", "VER", "", {}, {}, false, "E/VER"},
        {"a child without link",
         "",
         "",
         "",
         {},
         {{QStringLiteral("name"), Value(QStringLiteral("Neu"))}},
         false,
         ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has a child of its own, so no link of an earlier case can answer for it.
        const qint64 kind =
            addKind(QStringLiteral("Mark%1").arg(++n), QStringLiteral("A"), QDate(2021, 1, 1));
        // An empty text for the state means the child gets no link at all.
        if (*c.linkTyp)
            addLink(kind, QString::fromLatin1(c.linkTyp), QString::fromLatin1(c.linkVorgang),
                    QStringLiteral("KP-%1").arg(kind), kAt, QString::fromLatin1(c.importstat));
        portal.lexportonlybasedata = c.basedata;
        const Record base = kindRecord(kind);
        // The old state is built on the child's record and the new one on the old, so the two
        // differ by nothing but the after list.
        const Record dso = with(base, c.before);
        const Record ds = with(dso, c.after);
        // The new record comes first, the old one second. The child's row is not changed: the
        // decision rests on the two records and the link.
        portal.registerkind(kind, ds, dso);
        EXPECT_EQ(linkOf(kind), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST_F(DivaPlaner, APendingCodeSurvivesWeakerChangesAndTheSentCodeFollowsTheLastImport)
{
    struct Merge
    {
        const char *neu, *alt, *kept;
    };
    // The first argument is the new code, the second the pending one. A plain change (AEN) or a
    // VRM does not displace a pending KUE, but VER does; this is no simple ranking by strength of
    // one code.
    for (const Merge &m :
         {Merge{"AEN", "KUE", "KUE"}, Merge{"VRM", "KUE", "KUE"}, Merge{"WAL", "ZUS", "ZUS"},
          Merge{"VER", "KUE", "VER"}, Merge{"AEN", "VRM", "AEN"}, Merge{"ABS", "VER", "ABS"}})
        EXPECT_EQ(portal.setvorgang(QString::fromLatin1(m.neu), QString::fromLatin1(m.alt)),
                  QString::fromLatin1(m.kept))
            << m.neu << " over " << m.alt;

    struct Sent
    {
        const char *pending, *lastImport, *status;
        QDate austritt;
        const char *expected;
    };
    // How a code is settled when sent: VER after an imported VER becomes AEN, a pending WAL after
    // an imported ZUS becomes ZUS, and status A gives ABS whatever was pending. The leaving dates
    // lie on both sides of the fixture's day, 6 October 2025, so only 30 September leads to KUE.
    const Sent sent[] = {
        {"WAL", "ZUS", "3", {}, "ZUS"},
        {"VER", "VER", "+", {}, "AEN"},
        {"VRM", "", "+", {}, "VRM"},
        {"AEN", "", "+", QDate(2025, 9, 30), "KUE"}, // left before today, whatever is pending
        {"AEN", "", "+", QDate(2025, 10, 31), "AEN"},
        {"VER", "ZDE", "A", {}, "ABS"},
        {"ZUS", "ZDE", "+", {}, "ZUS"},
    };
    for (const Sent &s : sent)
        EXPECT_EQ(portal.getexportstatus(QString::fromLatin1(s.pending), QString::fromLatin1(s.lastImport),
                                         QString::fromLatin1(s.status), s.austritt),
                  QString::fromLatin1(s.expected))
            << s.pending << "/" << s.lastImport << "/" << s.status;
    // The date is part of the text for a notice; an empty code is named like a change of contract.
    EXPECT_EQ(boPortalDivaPlaner::getstatusbez(QStringLiteral("KUE"), QDate(2026, 7, 31)),
              QStringLiteral("KÜNDIGUNG zum 31.07.2026"));
    EXPECT_EQ(boPortalDivaPlaner::getstatusbez(QString()), QStringLiteral("VERTRAGSÄNDERUNG"));
}

TEST_F(DivaPlaner, OnlyACurrentBookingOfALinkedChildMarksIt)
{
    const qint64 linked = addKind(QStringLiteral("Gebucht"), QStringLiteral("A"), QDate(2021, 1, 1));
    addLink(linked, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-1"), kAt);
    const qint64 alone = addKind(QStringLiteral("Ohne"), QStringLiteral("A"), QDate(2021, 1, 1));
    bobelegung b;
    // The new booking serves as a pattern for records and is not saved by the test;
    // registerbuchung is given old and new state directly.
    ASSERT_TRUE(b.new_(Value(linked)));
    Record old = b.ds;
    old.set(QStringLiteral("belvon"), Value(QDate(2024, 9, 1)));
    old.set(QStringLiteral("belbis"), Value(QDate(2025, 8, 31)));
    old.set(QStringLiteral("buzeitkat"), Value(3));
    // An ended booking changed: nothing.
    EXPECT_FALSE(portal.registerbuchung(linked, with(old, {{QStringLiteral("buzeitkat"), Value(4)}}), old));
    EXPECT_EQ(linkOf(linked), QStringLiteral("E/VER"));
    // A current one: marked with the pending code; a child without link gets none.
    const Record cur = with(old, {{QStringLiteral("belbis"), Value(QDate())}});
    EXPECT_TRUE(portal.registerbuchung(linked, with(cur, {{QStringLiteral("buzeitkat"), Value(4)}}), cur));
    // The state goes to X while the code already on the link stays.
    EXPECT_EQ(linkOf(linked), QStringLiteral("X/VER"));
    EXPECT_FALSE(portal.registerbuchung(alone, with(cur, {{QStringLiteral("buzeitkat"), Value(4)}}), cur));
    EXPECT_EQ(linkOf(alone), QString());
    // A school child with after-school children left out: never marked.
    const qint64 hort = addKind(QStringLiteral("Hort"), QStringLiteral("A"), QDate(2016, 1, 1));
    addLink(hort, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-2"), kAt);
    // The flag for school children comes from a booking in the table, so it has to be saved here.
    addBooking(hort, QDate(2025, 9, 1), QDate(), 3, false, {{QStringLiteral("schulkind"), Value(true)}});
    // The rule applies only while this option is off; both ways of saving have to keep to it.
    portal.lincludehort = false;
    EXPECT_FALSE(portal.registerbuchung(hort, with(cur, {{QStringLiteral("buzeitkat"), Value(4)}}), cur));
    EXPECT_FALSE(portal.registerkind(
        hort, with(kindRecord(hort), {{QStringLiteral("name"), Value(QStringLiteral("X"))}}),
        kindRecord(hort)));
    EXPECT_EQ(linkOf(hort), QStringLiteral("E/VER"));
}

// Bookings that cannot be read are no "not a school child": while the profile leaves
// school children out, a save of the child or of a booking marks nothing, and the
// reader's box is the only word of it.
TEST_F(DivaPlaner, BookingsThatCannotBeReadAreNoSignOfAChildNotAtSchool)
{
    const qint64 kind = addKind(QStringLiteral("Şahin"), QStringLiteral("Ayşe"), QDate(2021, 1, 1));
    addLink(kind, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-1"), kAt);
    bobelegung b;
    ASSERT_TRUE(b.new_(Value(kind)));
    // An open-ended booking, so apart from the failing read the change would mark the link.
    Record cur = b.ds;
    cur.set(QStringLiteral("belvon"), Value(QDate(2024, 9, 1)));
    cur.set(QStringLiteral("buzeitkat"), Value(3));
    const Record child = kindRecord(kind);
    portal.lincludehort = false;
    // Both saves are wrapped as functions, so that they can run inside the short block in which
    // the column cannot be read.
    const struct
    {
        const char *what;
        std::function<bool()> save;
    } cases[] = {
        {"the child",
         [&] {
             return portal.registerkind(
                 kind, with(child, {{QStringLiteral("name"), Value(QStringLiteral("X"))}}), child);
         }},
        {"a booking",
         [&] {
             return portal.registerbuchung(kind, with(cur, {{QStringLiteral("buzeitkat"), Value(4)}}), cur);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = prompter.messages().size();
        // Begins as true: the false below must come from the save.
        bool marked = true;
        {
            // The column is unreadable only as long as this object lives. The block ends before
            // the link is checked.
            UnreadableColumn unreadable(session.sqlite().handle(), "belegung", "schulkind");
            marked = c.save();
        }
        EXPECT_FALSE(marked);
        EXPECT_EQ(linkOf(kind), QStringLiteral("E/VER"));
        // Counted from the state before, so one box per save is allowed, neither none nor two.
        EXPECT_EQ(prompter.messages().size() - before, 1)
            << prompter.messages().mid(before).join(u'\n').toStdString();
    }
}

TEST_F(DivaPlaner, TheInitialTransferPreparesUnlinkedChildren)
{
    const qint64 future = addKind(QStringLiteral("Zukunft"), QStringLiteral("A"), QDate(2023, 1, 1));
    // Admission on 1 January 2026 lies ahead of the fixture's day, which is why the code becomes
    // VRM and not VER. The record is read after this update and so carries the new date.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET aufndat = ? WHERE kindnr = ?"),
                          {Value(QDate(2026, 1, 1)), Value(future)}));
    EXPECT_TRUE(portal.initialregisterkind(future, kindRecord(future)));
    EXPECT_EQ(linkOf(future), QStringLiteral("N/VRM"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT typ || '/' || vorgang || '/' || betreff FROM portalm WHERE kindnr = ?"),
            {Value(future)}),
        QStringLiteral("N/INI/Initialexport"));
    // Linked: only with "all", as a change and without a message.
    const qint64 linked = addKind(QStringLiteral("Da"), QStringLiteral("A"), QDate(2021, 1, 1));
    addLink(linked, QStringLiteral("E"), QStringLiteral("AEN"), QStringLiteral("KP-9"), kAt);
    // Without "all" the call still reports success but leaves the linked child as it is.
    EXPECT_TRUE(portal.initialregisterkind(linked, kindRecord(linked), false));
    EXPECT_EQ(linkOf(linked), QStringLiteral("E/AEN"));
    EXPECT_TRUE(portal.initialregisterkind(linked, kindRecord(linked), true));
    // The pending AEN gives way to VER, because the whole contract goes out again.
    EXPECT_EQ(linkOf(linked), QStringLiteral("X/VER"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE kindnr = ?"), {Value(linked)}),
              QStringLiteral("0"));
}

TEST_F(DivaPlaner, TheStockComparisonPreparesTheActiveChildrenOfThePeriod)
{
    const qint64 active = addKind(QStringLiteral("Aktiv"), QStringLiteral("A"), QDate(2021, 1, 1));
    const qint64 left = addKind(QStringLiteral("Weg"), QStringLiteral("B"), QDate(2021, 1, 1));
    // Left on 31 July 2025, before the period compared.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET austrdat = ? WHERE kindnr = ?"),
                          {Value(QDate(2025, 7, 31)), Value(left)}));
    const qint64 linked = addKind(QStringLiteral("Verbunden"), QStringLiteral("C"), QDate(2021, 1, 1));
    addLink(linked, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-5"), kAt);
    // The text is a part of the question, and the last argument is the answer.
    prompter.expectConfirmCheck(QStringLiteral("an DivaPlaner übermitteln"), true);
    EXPECT_TRUE(portal.initbestandsabgleich(false));
    // The children are active and linked; the one who left is not counted.
    EXPECT_EQ(portal.ninitialkinder, 2); // the linked child counts, but keeps its link
    EXPECT_EQ(linkOf(active), QStringLiteral("N/VER"));
    EXPECT_EQ(linkOf(left), QString());
    EXPECT_EQ(linkOf(linked), QStringLiteral("E/VER"));
    // Declined: nothing is prepared.
    prompter.expectConfirmCheck(QStringLiteral("an DivaPlaner übermitteln"), false);
    EXPECT_FALSE(portal.initbestandsabgleich(false));
    // The count is set back and does not keep the 2 of the first run.
    EXPECT_EQ(portal.ninitialkinder, 0);
}

TEST_F(DivaPlaner, TheStockComparisonWithAllChildrenAndAnAreaTakesTheLinkedChildrenOfThatArea)
{
    // Booked in area 21, the one made active below; the third child is booked in area 22.
    const qint64 here = addKind(QStringLiteral("Hier"), QStringLiteral("A"), QDate(2021, 1, 1));
    addBooking(here, QDate(2025, 9, 1), QDate(), 4, false, {{QStringLiteral("mbnr"), Value(qint64(21))}});
    const qint64 linked = addKind(QStringLiteral("Verbunden"), QStringLiteral("B"), QDate(2021, 1, 1));
    addBooking(linked, QDate(2025, 9, 1), QDate(), 4, false, {{QStringLiteral("mbnr"), Value(qint64(21))}});
    addLink(linked, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-5"), kAt);
    const qint64 elsewhere = addKind(QStringLiteral("Anderswo"), QStringLiteral("C"), QDate(2021, 1, 1));
    addBooking(elsewhere, QDate(2025, 9, 1), QDate(), 4, false,
               {{QStringLiteral("mbnr"), Value(qint64(22))}});
    uiHooks().activeClientArea = [] { return qint64(21); };
    QStringList offered;
    // Stands in for the dialog: it notes the title and the options offered, ticks the single
    // option and confirms. It refers to offered, a local variable, and must be taken out again
    // before the test ends.
    portalPeriodOptionsDialog() = [&offered](QDate &, QDate &, const QString &, const QString &title,
                                             const QStringList &options, QList<bool> &checked) {
        offered << title << options;
        checked = {true};
        return true;
    };
    prompter.expectConfirmCheck(QStringLiteral("an DivaPlaner übermitteln"), true);
    EXPECT_TRUE(portal.initbestandsabgleich(true));
    // Both hooks are global and would otherwise answer in the tests that follow.
    uiHooks().activeClientArea = nullptr;
    portalPeriodOptionsDialog() = nullptr;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Initialabgleich mit DivaPlaner"),
                                    QStringLiteral("Alle aktiven Kinder exportieren")}));
    // The children here and linked; the area keeps the third out although all children were asked
    // for.
    EXPECT_EQ(portal.ninitialkinder, 2);
    EXPECT_EQ(linkOf(here), QStringLiteral("N/VER"));
    EXPECT_EQ(linkOf(linked), QStringLiteral("X/VER")) << "all children: the linked one goes out as a change";
    EXPECT_EQ(linkOf(elsewhere), QString()) << "booked in another area of the facility";
}

TEST_F(DivaPlaner, TheChildsPortalButtonAsksBeforeSendingALinkedChild)
{
    const qint64 alone = addKind(QStringLiteral("Ohne"), QStringLiteral("Lia"), QDate(2021, 1, 1));
    // Without a link there is a message and no question, and no link is created by the button.
    prompter.expectMessage(QStringLiteral("Zu diesem Kind besteht keine Verknüpfung zum DivaPlaner!"));
    portal.synckind(alone, kindRecord(alone), kindRecord(alone));
    EXPECT_EQ(linkOf(alone), QString());
    const qint64 linked = addKind(QStringLiteral("Mit"), QStringLiteral("Mo"), QDate(2021, 1, 1));
    addLink(linked, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-4"), kAt);
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie das Kind 'Mo Mitte' jetzt zum DivaPlaner übertragen?"), false);
    // The question shows Mitte, a name found only in the new record, so it speaks of the child as
    // it is on the form.
    const Record before = kindRecord(linked);
    portal.synckind(linked, with(before, {{QStringLiteral("name"), Value(QStringLiteral("Mitte"))}}), before);
    // After the answer no even the changed name leaves the link unmarked.
    EXPECT_EQ(linkOf(linked), QStringLiteral("E/VER"));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// Two children as the golden file shows them: one with two bookings and a contract, one on
// the waiting list sent anonymously.
class DivaPlanerFile : public DivaPlaner
{
protected:
    void SetUp() override
    {
        DivaPlaner::SetUp();
        // A semicolon in the surname and quotes in the first name, the two characters that matter
        // to a CSV reader. The quotes come out doubled inside a quoted field.
        anna = addKind(QStringLiteral("Maier; Söhne"), QStringLiteral("Anna \"Ani\""), QDate(2021, 3, 4));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE kind SET substatus = 'V', geschlecht = 'w' WHERE kindnr = ?"),
                      {Value(anna)}));
        // Street and number are split for the file, "Hauptstr. 5a" into "Hauptstr." and "5a". Of
        // the two numbers in telnum only the first, 0171 2, is written.
        addGuardian(anna,
                    {{QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                     {QStringLiteral("name"), Value(QStringLiteral("Maier"))},
                     {QStringLiteral("gebdatum"), Value(QDate(1990, 2, 1))},
                     {QStringLiteral("anrede"), Value(QStringLiteral("Frau"))},
                     {QStringLiteral("titel"), Value(QStringLiteral("Dr."))},
                     {QStringLiteral("strasse"), Value(QStringLiteral("Hauptstr. 5a"))},
                     {QStringLiteral("plz"), Value(QStringLiteral("84028"))},
                     {QStringLiteral("wohnort"), Value(QStringLiteral("Landshut"))},
                     {QStringLiteral("telefon"), Value(QStringLiteral("0871 1"))},
                     {QStringLiteral("telnum"), Value(QStringLiteral("0171 2|0172 3"))},
                     {QStringLiteral("email"), Value(QStringLiteral("eva@example.org"))},
                     {QStringLiteral("famstand"), Value(QStringLiteral("2"))}},
                    QStringLiteral("Mutter"), true, false);
        // The line break in the name is a bare LF, whereas the rows end in CR LF; tests that count
        // rows by "\r\n" rely on it.
        addGuardian(anna,
                    {{QStringLiteral("vorname"), Value(QStringLiteral("Max"))},
                     {QStringLiteral("name"), Value(QStringLiteral("Maier\nHuber"))},
                     {QStringLiteral("strasse"), Value(QStringLiteral("Hauptstr. 5a"))},
                     {QStringLiteral("plz"), Value(QStringLiteral("84028"))},
                     {QStringLiteral("wohnort"), Value(QStringLiteral("Landshut"))}},
                    QStringLiteral("Vater"), false, true);
        // Two bookings give two rows. The categories 4 and 5 appear as "5,00" and "6,00" hours,
        // and the first booking has lunch, the second not.
        addBooking(anna, QDate(2025, 9, 1), QDate(2026, 7, 31), 4, true);
        addBooking(anna, QDate(2026, 8, 1), QDate(), 5, false);
        addLink(anna, QStringLiteral("X"), QStringLiteral("VER"), QStringLiteral("KP-1"), kAt);

        ben = addKind(QStringLiteral("Klein"), QStringLiteral("Ben"), QDate(2022, 5, 17));
        // Status 2 puts Ben on the waiting list, and kindid 42 becomes part of the substitute name
        // 12345_42.
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE kind SET status = '2', geschlecht = 'm', kindid = 42 WHERE kindnr = ?"),
            {Value(ben)}));
        addGuardian(ben,
                    {{QStringLiteral("vorname"), Value(QStringLiteral("Paul"))},
                     {QStringLiteral("name"), Value(QStringLiteral("Klein"))},
                     {QStringLiteral("telefon"), Value(QStringLiteral("0871 9"))}},
                    QStringLiteral("Pflegevater"));
        addGuardian(ben,
                    {{QStringLiteral("vorname"), Value(QStringLiteral("Erna"))},
                     {QStringLiteral("name"), Value(QStringLiteral("Klein"))}},
                    QStringLiteral("Oma"));
        addBooking(ben, QDate(2026, 1, 1), QDate(), 3);
        // A minute after Anna's link, so Ben's row follows hers.
        addLink(ben, QStringLiteral("X"), QStringLiteral("WAL"), QStringLiteral("KP-2"), kAt.addSecs(60));
        // The flag sits on the link, not on the child, and is set after the link exists.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET anonym = ? WHERE kindnr = ?"),
                              {Value(true), Value(ben)}));
    }
    qint64 anna = 0, ben = 0;
};

// Compared byte for byte, so row ends, quotes and encoding count. Empty values stand without
// quotes. For Ben the names become letters and 12345_42, his birthday 17.05.2022 is moved to
// 01.05.2022 and the telephone number is left out, while sex and place remain.
const char *const kGolden =
    "\"KIND_VORNAME\";\"KIND_NACHNAME\";\"KIND_GEBDATUM\";\"KIND_GESCHLECHT\";\"KIND_ID_EXTERN\";"
    "\"SB1_VORNAME\";\"SB1_NACHNAME\";\"SB1_GEBDATUM\";\"SB1_ANREDE\";\"SB1_TITEL\";\"SB1_STRASSE\";"
    "\"SB1_HAUSNUMMER\";\"SB1_ORT\";\"SB1_POSTLEITZAHL\";\"SB1_TELEFON1\";\"SB1_TELEFON2\";\"SB1_EMAIL\";"
    "\"SB1_FAMILIENSTAND\";\"SB1_ALLEINSORGEBERECHTIGT\";\"SB2_VORNAME\";\"SB2_NACHNAME\";\"SB2_GEBDATUM\";"
    "\"SB2_ANREDE\";\"SB2_TITEL\";\"SB2_STRASSE\";\"SB2_HAUSNUMMER\";\"SB2_ORT\";\"SB2_POSTLEITZAHL\";"
    "\"SB2_TELEFON1\";\"SB2_TELEFON2\";\"SB2_EMAIL\";\"DIVA_ID_EXTERN\";\"DIVA_KITANAME\";\"STATUS\";"
    "\"VER_VERTRAG_BEGINN\";\"VER_VERTRAG_AB\";\"VER_KUENDIGUNG_ZUM\";\"VER_BETREUUNGSDAUER\";"
    "\"VER_MITTAGESSEN\";\"EXPORTDATUM\"\r\n"
    // Anna, first booking: sole custody from the mother's link, the father's name with its
    // line break kept inside its quotes.
    "\"Anna \"\"Ani\"\"\";\"Maier; Söhne\";\"04.03.2021\";\"w\";\"KP-1\";"
    "\"Eva\";\"Maier\";\"01.02.1990\";\"Frau\";\"Dr.\";\"Hauptstr.\";\"5a\";\"Landshut\";\"84028\";"
    "\"0871 1\";\"0171 2\";\"eva@example.org\";\"2\";\"j\";"
    "\"Max\";\"Maier\nHuber\";;;;\"Hauptstr.\";\"5a\";\"Landshut\";\"84028\";;;;"
    "\"DP-77\";\"Kita "
    "Sonnenschein\";\"NEUVERTRAG\";\"01.09.2024\";\"01.09.2025\";;\"5,00\";\"j\";\"06.10.2025\"\r\n"
    // Anna, second booking: a change of the contract.
    "\"Anna \"\"Ani\"\"\";\"Maier; Söhne\";\"04.03.2021\";\"w\";\"KP-1\";"
    "\"Eva\";\"Maier\";\"01.02.1990\";\"Frau\";\"Dr.\";\"Hauptstr.\";\"5a\";\"Landshut\";\"84028\";"
    "\"0871 1\";\"0171 2\";\"eva@example.org\";\"2\";\"j\";"
    "\"Max\";\"Maier\nHuber\";;;;\"Hauptstr.\";\"5a\";\"Landshut\";\"84028\";;;;"
    "\"DP-77\";\"Kita Sonnenschein\";\"VERTRAGSÄNDERUNG\";\"01.09.2024\";\"01.08.2026\";;\"6,00\";\"n\";"
    "\"06.10.2025\"\r\n"
    // Ben, anonymous, waiting: no booking columns but the admission date.
    "\"K\";\"12345_42\";\"01.05.2022\";\"m\";\"KP-2\";"
    "\"V\";\"12345_42\";;;;\"Ringweg\";\"12a\";\"Landshut\";\"84028\";;;;;\"n\";"
    "\"B\";\"12345_42\";;;;\"Ringweg\";\"12a\";\"Landshut\";\"84028\";;;;"
    "\"DP-77\";\"Kita Sonnenschein\";\"WARTELISTE\";\"01.09.2024\";\"01.09.2024\";;;;\"06.10.2025\"\r\n";

TEST_F(DivaPlanerFile, TheFileHoldsOneRowPerBookingAndItsTransferMarksTheChildrenSent)
{
    SendingExport e(portal);
    ASSERT_TRUE(e.exportrun());
    // Has to stop the test when it fails, since first() needs an entry.
    ASSERT_EQ(e.sent.size(), 1);
    EXPECT_EQ(QString::fromUtf8(e.sent.first()), QString::fromUtf8(kGolden));
    // The file lies in the export folder under its final name, nothing else is left.
    ASSERT_EQ(exportFiles().size(), 1);
    EXPECT_TRUE(exportFiles().first().endsWith(QStringLiteral("-[12345]-Kitaplaner-Import.csv")));
    // The second comparison is for the file left on disk: it must be the same bytes that were
    // sent.
    EXPECT_EQ(bytesOf(exportFolder() + exportFiles().first()), QByteArray(kGolden));
    EXPECT_TRUE(QDir(exchange() + QStringLiteral("/12345")).entryList(QDir::Files).isEmpty());
    // Anna had two rows but has one link, which keeps its code and only changes its state.
    EXPECT_EQ(linkOf(anna), QStringLiteral("E/VER"));
    EXPECT_EQ(linkOf(ben), QStringLiteral("E/WAL"));
    // There is one message per child. Anna's names NEUVERTRAG, the status of her first row,
    // although her second row says VERTRAGSÄNDERUNG.
    EXPECT_EQ(rows(QStringLiteral("SELECT betreff FROM portalm WHERE typ = 'E' ORDER BY kindnr")),
              QStringList({QStringLiteral("Kind mit Status NEUVERTRAG exportiert."),
                           QStringLiteral("Kind mit Status WARTELISTE anonym exportiert.")}));
    // Nothing marked any more: the next run sends nothing.
    SendingExport again(portal);
    EXPECT_FALSE(again.exportrun());
    EXPECT_TRUE(again.sent.isEmpty());
}

// Due links that cannot be read are no "nothing to send": no file is made or sent and no
// link is marked, the reader's box is the only word of it, and the protocol says no "Keine Daten".
TEST_F(DivaPlanerFile, DueLinksThatCannotBeReadAreNotTakenForNothingToSend)
{
    // Keeps the protocol lines in m_heldlog, where the test can look through them afterwards.
    portal.holdlog();
    const qsizetype before = prompter.messages().size();
    SendingExport e(portal);
    bool sent = true;
    {
        // Limited to the run itself, because linkOf reads the same table right after it.
        UnreadableColumn unreadable(session.sqlite().handle(), "portal", "datumzeit");
        sent = e.exportrun();
    }
    EXPECT_FALSE(sent);
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_EQ(linkOf(anna), QStringLiteral("X/VER"));
    EXPECT_EQ(linkOf(ben), QStringLiteral("X/WAL"));
    EXPECT_EQ(prompter.messages().size() - before, 1)
        << prompter.messages().mid(before).join(u'\n').toStdString();
    QStringList logged;
    // The last entry belongs to the latest holdlog(); first is the text of a line.
    for (const auto &line : portal.m_heldlog.last())
        logged << line.first;
    EXPECT_TRUE(logged.filter(QStringLiteral("Keine Daten")).isEmpty()) << logged.join(u'\n').toStdString();
}

// Guardians or bookings that cannot be read are no child without them: no child goes without
// them, no link is marked, and the protocol names each child with the reason, with no box
// for each child.
TEST_F(DivaPlanerFile, AChildWhoseGuardiansOrBookingsCannotBeReadIsNotSentAndWaits)
{
    // Each case names a piece of the SQL text to fail and the reason the protocol must then give.
    const struct
    {
        const char *statement, *reason;
    } cases[] = {
        {"e.erzber = ?", "weil seine Erziehungsberechtigten nicht gelesen werden konnten"},
        {"b.kindnr = ? AND b.art = '0'", "weil seine Buchungen nicht gelesen werden konnten"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        portal.holdlog();
        const qsizetype before = prompter.messages().size();
        SendingExport e(portal);
        {
            StatementsCut cut(session, c.statement);
            e.exportrun();
            // Guards the case itself: if the statement were worded differently the cut would hit
            // nothing, and the failure should say so.
            EXPECT_GT(cut.met(), 0) << "the read was not met";
        }
        EXPECT_TRUE(e.sent.isEmpty());
        EXPECT_TRUE(exportFiles().isEmpty());
        EXPECT_EQ(linkOf(anna), QStringLiteral("X/VER"));
        EXPECT_EQ(linkOf(ben), QStringLiteral("X/WAL"));
        // An empty list: here the protocol alone reports, unlike the unreadable links, which raise
        // one box.
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        QStringList logged;
        for (const auto &line : portal.m_heldlog.last())
            logged << line.first;
        // Two lines, one for Anna and one for Ben.
        EXPECT_EQ(logged.filter(QString::fromUtf8(c.reason)).size(), 2) << logged.join(u'\n').toStdString();
        // Ends the hold begun in this pass, so the next case starts with a list of its own.
        portal.releaselog(false);
    }
    // With the reads working again the same two children give the full file, so the failed runs
    // have changed nothing.
    SendingExport again(portal);
    ASSERT_TRUE(again.exportrun());
    EXPECT_EQ(QString::fromUtf8(again.sent.value(0)), QString::fromUtf8(kGolden));
}

TEST_F(DivaPlanerFile, AFailedTransferLeavesTheChildrenMarkedAndOthersUntouched)
{
    // A link left in transfer by a run that ended before settling it: the run holding the
    // export's lock takes it with its own.
    const qint64 other = addKind(QStringLiteral("Fremd"), QStringLiteral("A"), QDate(2021, 1, 1));
    addBooking(other, QDate(2025, 9, 1), QDate(), 2);
    // State P, two minutes after Anna's link, so this child comes last in the file.
    addLink(other, QStringLiteral("P"), QStringLiteral("AEN"), QStringLiteral("KP-3"), kAt.addSecs(120));
    SendingExport failing(portal);
    failing.answer = false;
    EXPECT_FALSE(failing.exportrun());
    // The packet did go out to the transfer; it is the answer that failed it.
    EXPECT_EQ(failing.sent.size(), 1);
    EXPECT_EQ(typOf(anna), QStringLiteral("X"));
    EXPECT_EQ(typOf(ben), QStringLiteral("X"));
    // The child taken over from P ends as X like the others and not in its former state.
    EXPECT_EQ(typOf(other), QStringLiteral("X"));
    EXPECT_TRUE(failing.sent.value(0).contains("\"A\";\"Fremd\""));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'E'")), QStringLiteral("0"));
    SendingExport ok(portal);
    ASSERT_TRUE(ok.exportrun());
    // Only the beginning can match, because the row of the third child follows the golden rows.
    EXPECT_TRUE(QString::fromUtf8(ok.sent.value(0)).startsWith(QString::fromUtf8(kGolden)));
    EXPECT_EQ(typOf(anna), QStringLiteral("E"));
    EXPECT_EQ(typOf(other), QStringLiteral("E"));
    // An initial run that fails returns its children to "N".
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET typ = 'N' WHERE kindnr IN (?, ?)"),
                          {Value(anna), Value(ben)}));
    SendingExport initial(portal);
    // The initial run takes the links in state N. The third child is at E by now and stays out.
    initial.linitialexport = true;
    initial.answer = false;
    EXPECT_FALSE(initial.exportrun());
    ASSERT_EQ(initial.sent.size(), 1);
    // Twenty bytes are enough to see the same header begin; the initial file has further columns,
    // so the whole cannot be compared.
    EXPECT_TRUE(initial.sent.first().startsWith(QByteArray(kGolden).left(20)));
    EXPECT_TRUE(
        initial.sent.first().contains("\"BEW_ANMELDEDATUM\";\"ANONYMISIERUNG\";\"NEUANLAGE_ERLAUBT\"\r\n"));
    EXPECT_TRUE(initial.sent.first().contains("\"Kind- und Elterndaten anonym erfasst\";\"j\"\r\n"));
    // Back to N and not X, otherwise the next initial run would pass them by.
    EXPECT_EQ(typOf(anna), QStringLiteral("N"));
    EXPECT_EQ(typOf(ben), QStringLiteral("N"));
}

// The links of a packet are marked before the transfer, each child for itself, and no
// transaction waits for the peer: a child whose link cannot be marked is left out of the
// file and goes with the next run, and a child already sent is not sent again.
TEST_F(DivaPlanerFile, AChildWhoseLinkCannotBeMarkedIsLeftForTheNextRun)
{
    // The trigger refuses the step to P for Ben alone, which is the mark set before the transfer.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nomark BEFORE UPDATE OF typ ON main.portal "
                                         "WHEN NEW.typ = 'P' AND NEW.kindnr = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(ben)));
    SendingExport e(portal);
    ASSERT_TRUE(e.exportrun());
    ASSERT_EQ(e.sent.size(), 1);
    // The list has one entry per packet: one packet, sent with no transaction open.
    EXPECT_EQ(e.depths, QList<int>{0});
    EXPECT_EQ(e.sent.first().count("\r\n"), 3); // header, Anna twice
    EXPECT_FALSE(e.sent.first().contains("12345_42"));
    EXPECT_EQ(linkOf(anna), QStringLiteral("E/VER"));
    // The refused mark leaves him due, which is how the next run finds him.
    EXPECT_EQ(typOf(ben), QStringLiteral("X"));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portalm WHERE typ = 'E'")),
              QStringList{QString::number(anna)});

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nomark")));
    SendingExport again(portal);
    ASSERT_TRUE(again.exportrun());
    ASSERT_EQ(again.sent.size(), 1);
    EXPECT_EQ(again.sent.first().count("\r\n"), 2); // header, Ben
    EXPECT_TRUE(again.sent.first().contains("12345_42"));
    // KP-1 is Anna's id; she is at E since the first run and must not go out twice.
    EXPECT_FALSE(again.sent.first().contains("KP-1"));
    EXPECT_EQ(linkOf(ben), QStringLiteral("E/WAL"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'E'")), QStringLiteral("2"));
}

// After the peer's answer each link is settled with its message as one: a link that cannot
// become "E" gets no message saying it was exported, the others are settled; the next run
// sends the unsettled one again.
TEST_F(DivaPlanerFile, ALinkThatCannotBeSettledGetsNoExportMessage)
{
    // Here the step to E is refused, after the file has gone out, while the mark P still succeeds.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nosettle BEFORE UPDATE OF typ ON main.portal "
                                         "WHEN NEW.typ = 'E' AND NEW.kindnr = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(ben)));
    SendingExport e(portal);
    // The transfer itself went well, so the run reports success in spite of the one link.
    ASSERT_TRUE(e.exportrun());
    EXPECT_EQ(e.depths, QList<int>{0});
    EXPECT_EQ(typOf(anna), QStringLiteral("E"));
    // Still in transfer, and without a message, so the table claims nothing about him that was not
    // settled.
    EXPECT_EQ(typOf(ben), QStringLiteral("P"));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM portalm WHERE typ = 'E'")),
              QStringList{QString::number(anna)});
    // The link left in transfer is not stuck: the next run sends Ben again and settles him.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nosettle")));
    SendingExport next(portal);
    ASSERT_TRUE(next.exportrun());
    ASSERT_EQ(next.sent.size(), 1);
    EXPECT_EQ(next.sent.first().count("\r\n"), 2); // header, Ben
    EXPECT_TRUE(next.sent.first().contains("12345_42"));
    EXPECT_EQ(typOf(ben), QStringLiteral("E"));
    // One message for each child over both runs: Anna's from the first, Ben's from the second.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'E'")), QStringLiteral("2"));
}

TEST_F(DivaPlanerFile, PacketsHoldAtMostThePacketSize)
{
    // Must be set before the export object is made; its nmaxexportcount already holds the value
    // ahead of the run.
    ASSERT_TRUE(iniSet(groupini, QStringLiteral("Portal"), QStringLiteral("MaxExportCount"),
                       Value(QStringLiteral("2"))));
    const qint64 third = addKind(QStringLiteral("Drei"), QStringLiteral("Cem"), QDate(2021, 6, 1));
    addBooking(third, QDate(2025, 9, 1), QDate(), 2);
    addLink(third, QStringLiteral("X"), QStringLiteral("AEN"), QStringLiteral("KP-3"), kAt.addSecs(120));
    SendingExport e(portal);
    EXPECT_EQ(e.nmaxexportcount, 2);
    ASSERT_TRUE(e.exportrun());
    ASSERT_EQ(e.sent.size(), 2);
    // The size counts children and not rows: Anna's two rows and Ben's one fill a packet of 2.
    EXPECT_EQ(e.sent.at(0).count("\r\n"), 4); // header, Anna twice, Ben
    EXPECT_EQ(e.sent.at(1).count("\r\n"), 2); // header, Cem
    EXPECT_TRUE(e.sent.at(1).contains("\"Cem\""));
    // Two packets of the same second never share a file name.
    EXPECT_EQ(exportFiles().size(), 2);
    EXPECT_EQ(typOf(third), QStringLiteral("E"));
}

TEST_F(DivaPlanerFile, BaseDataOnlyLeavesOutContactsAndSendsAnonymousChildrenAsTheyAre)
{
    // Leaves out columns as a whole, header included, and not just their values.
    portal.lexportonlybasedata = true;
    SendingExport e(portal);
    ASSERT_TRUE(e.exportrun());
    const QList<QByteArray> lines = e.sent.value(0).split('\n');
    EXPECT_EQ(e.fieldnames().size(), 31);
    EXPECT_FALSE(e.sent.value(0).contains("SB1_TELEFON1"));
    EXPECT_FALSE(e.sent.value(0).contains("VER_MITTAGESSEN"));
    // Ben's link is flagged as anonymous, yet here his name and his exact birthday are written.
    EXPECT_TRUE(e.sent.value(0).contains("\"Ben\";\"Klein\";\"17.05.2022\""));
    EXPECT_FALSE(e.sent.value(0).contains("eva@example.org"));
}

TEST_F(DivaPlanerFile, TheBookingVolumeInWeeklyHours)
{
    const qint64 kind = addKind(QStringLiteral("Stunden"), QStringLiteral("A"), QDate(2021, 1, 1));
    // Category 4 alone counts as 5 hours a day, hence 25 in a week of five days.
    addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
    const qint64 timed = addKind(QStringLiteral("Zeiten"), QStringLiteral("A"), QDate(2021, 1, 1));
    // Five days from 08:00 to 13:30 are 5 times 5.5, so 27.5 hours. The times go before the 25
    // hours the category would give.
    addBooking(timed, QDate(2025, 9, 1), QDate(), 4, false,
               {{QStringLiteral("zeiten"),
                 Value(QStringLiteral("08:00|13:30||#08:00|13:30||#08:00|13:30||#08:00|13:30||#"
                                      "08:00|13:30||"))}});
    const qint64 manual = addKind(QStringLiteral("Hand"), QStringLiteral("A"), QDate(2021, 1, 1));
    // With zkmanu set the hours entered by hand, 31.5, are used and the category is passed over.
    addBooking(manual, QDate(2025, 9, 1), QDate(), 4, false,
               {{QStringLiteral("zkmanu"), Value(true)}, {QStringLiteral("betrstd"), Value(31.5)}});
    struct Case
    {
        qint64 kind;
        bool weekly;
        double hours;
    };
    for (const Case &c :
         {Case{kind, false, 5}, Case{kind, true, 25}, Case{timed, true, 27.5}, Case{manual, true, 31.5}}) {
        // Chooses between hours per day and per week; the export object is made after it in each
        // pass.
        portal.lwochenstunden = c.weekly;
        SendingExport e(portal);
        // getbuchungsstunden works on the bookings read last, by index, so they must have been
        // read and not be empty.
        ASSERT_EQ(e.readbuchungen(QStringLiteral("ALL"), c.kind, QString()), ReadOutcome::Rows);
        EXPECT_DOUBLE_EQ(e.getbuchungsstunden(0), c.hours) << c.kind << c.weekly;
    }
}

} // namespace
} // namespace kita::test
