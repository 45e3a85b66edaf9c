// A stored child saved on its module page while rows its save looks at cannot be read:
// the save is refused, the failure told once, instead of going on as if there were none.

#include "children/childbos.h"
#include "children/forms/childmodules.h"
#include "children/forms/masterdata.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QTabWidget>

namespace kita::test {
namespace {

// A child at its address with a guardian there and a booking from 1 October.
class ChildSaveReads : public ClientFixture, public ModuleWindow
{
protected:
    ChildSaveReads() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, anmdat, "
            "aufndat, "
            "status, strasse, plz, wohnort, ebe2020, altid) VALUES (1, 1, 'Yılmaz', 'Ayşe', 'YILMAZ AYŞE', "
            "'2021-03-04', 'w', '2024-06-01', '2024-09-01', '+', 'Alte Gasse 1', '86150', 'Augsburg', '', "
            "'')")));
        boadresse adr;
        ASSERT_TRUE(adr.new_());
        for (const auto &[f, v] : {std::pair{"name", "Yılmaz"},
                                   {"vorname", "Şule"},
                                   {"strasse", "Alte Gasse 1"},
                                   {"plz", "86150"},
                                   {"wohnort", "Augsburg"}})
            adr.ds.set(QString::fromLatin1(f), Value(QString::fromUtf8(v)));
        ASSERT_TRUE(adr.write());
        boerzber link;
        ASSERT_TRUE(link.new_(Value(qint64(1))));
        link.ds.set(QStringLiteral("adrnr"), adr.getkey());
        ASSERT_TRUE(link.write());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten) "
                                             "VALUES (1, 1, '0', '2025-10-01', '')")));
        registerChildForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override { delete window; }
    void openChild()
    {
        delete window;
        ASSERT_NO_FATAL_FAILURE(showModule(QStringLiteral("frmKindModule"), {Value(qint64(1))}));
        for (QTabWidget *t : window->findChildren<QTabWidget *>())
            if (t->indexOf(in("pgKind", "PageKind")) >= 0)
                t->setCurrentWidget(in("pgKind", "PageKind"));
    }
};

TEST_F(ChildSaveReads, AChildIsNotSavedOnRowsItsSaveCannotRead)
{
    const struct
    {
        const char *what, *field, *text, *table, *column, *sql, *stored;
    } cases[] = {
        // The guardians at the former address would not be asked about.
        {"address", "txtStrasse", "Neue Straße 7", "adressen", "wohnort", "SELECT strasse FROM main.kind",
         "Alte Gasse 1"},
        // The booking that begins after the leaving would not be named.
        {"leaving", "txtAustrDat", "30.09.2025", "belegung", "belvon", "SELECT austrdat FROM main.kind", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openChild());
        typeInto(in("pgKind", c.field), QString::fromUtf8(c.text));
        ScriptedPrompter watching;
        ScopedPrompter scoped(&watching);
        watching.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            clickButton(form, QStringLiteral("cmdSave"));
        }
        EXPECT_TRUE(watching.satisfied()) << watching.unexpected().join(u'\n').toStdString()
                                          << watching.pending().join(u'\n').toStdString();
        EXPECT_EQ(queryRows(db(), QString::fromLatin1(c.sql)), QStringList{QString::fromUtf8(c.stored)});
        EXPECT_EQ(session.connection().transactionDepth(), 0);
    }
}

// A new booking whose child's bookings cannot be read may begin with one of them: it is not
// saved, told once.
TEST_F(ChildSaveReads, ABookingIsNotSavedOverBookingsThatCannotBeRead)
{
    ASSERT_NO_FATAL_FAILURE(openChild());
    control<QTabWidget>(form, QStringLiteral("pgfModule"))->setCurrentIndex(4);
    clickButton(form, QStringLiteral("cmdNew"));
    typeInto(in("pgBuchung", "txtBelVon"), QStringLiteral("01.09.2025"));
    typeInto(in("pgBuchung", "txtBelBis"), QStringLiteral("30.09.2025"));
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    clickButton(form, QStringLiteral("cmdFillTimes"));
    ScriptedPrompter watching;
    ScopedPrompter scoped(&watching);
    watching.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        // Only the first read breaks off: the save's later reads would refuse it by themselves.
        UnreadableColumn refused(session.sqlite().handle(), "belegung", "belvon", {0, 1});
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_EQ(refused.refusals(), 1);
    }
    EXPECT_TRUE(watching.satisfied())
        << watching.unexpected().join(u'\n').toStdString() << watching.pending().join(u'\n').toStdString();
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT belvon FROM main.belegung")), QStringList{"2025-10-01"});
    EXPECT_EQ(session.connection().transactionDepth(), 0);
}

// The id box's next id over children that cannot be read: none is shown that may be another
// child's, told once.
TEST_F(ChildSaveReads, TheIdBoxOffersNoNextIdOverChildrenThatCannotBeRead)
{
    bokind k;
    xkindidbox box(QStringLiteral("txtKindID"), nullptr, [&k] { return k.nextkindid(); });
    ScriptedPrompter watching;
    ScopedPrompter scoped(&watching);
    watching.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        UnreadableColumn refused(session.sqlite().handle(), "kind", "kindid");
        box.action(QStringLiteral("NextKindId"), nullptr);
    }
    EXPECT_TRUE(watching.satisfied()) << watching.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(box.value().toInt(), 0);
}

} // namespace
} // namespace kita::test
