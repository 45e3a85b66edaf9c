// The specialist services worked as a user does: created from their list with the
// address and the service's own fields, found again, opened with the stored categories and
// handed back on OK; the name search takes beginnings only, the street search any part.

#include "children/forms/addressforms.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "fees/hooks.h"
#include "staff/forms/frmmitarb.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Opens the staff forms by name, types and clicks in their widgets and then compares what the form
// shows with what the database holds. The fixture puts its own factory into the program-wide
// registry for the length of a test, and doform builds its forms from it. A record form runs
// modally inside doform, so the handler that works it is queued with whenModal beforehand and
// leaves its findings in local variables that are checked after the call. List forms stay open;
// the test shows them, fills in criteria, presses the search button and reads the result model.
class SpecialistForms : public ClientFixture
{
protected:
    SpecialistForms() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerStaffForms(factory);
        // The old factory has to be read before it is replaced. TearDown puts it back, because the
        // registry holds a plain pointer to a member that dies with the fixture.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Open forms are closed while the factory they came from is still installed and alive.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        // Two opposite failures: a message nobody expected, and an expected one that never came. A
        // test that only announces a message relies on this check to prove that it appeared.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns null if the newest form is not a widget. The select form may be a child of the
    // window or the window itself, so both are tried.
    xselectform *openList()
    {
        formsRegistry().doform(QStringLiteral("dsfFachdienste"));
        // References are counted from 1, so count() is the number of the form opened last.
        auto *w =
            qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
        if (!w)
            return nullptr;
        w->show();
        QApplication::setActiveWindow(w);
        // The list searches again when it becomes active: that is over before the user acts.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::qWait(20);
        auto *f = w->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(w);
    }
    // Reads the first column only, trimmed. A list without a model gives an empty result instead
    // of a crash.
    static QStringList names(const xselectform *f)
    {
        QStringList out;
        const QAbstractItemModel *m = f->slm->lstList->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed();
        return out;
    }
    // Gives one string per row with the columns joined by '|', which is the form the expected
    // values below are written in.
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(SpecialistForms, AServiceIsCreatedOpenedAgainHandedBackAndFound)
{
    // A new service, as the child's record asks for one.
    QString title;
    bool anredeFocused = false;
    // Queued before doform, which returns only when the form has been closed. The captured locals
    // are still alive while the handler runs.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        const QWidget *anrede = control<QWidget>(w, QStringLiteral("cboAnrede"));
        const QWidget *focus = w->focusWidget();
        // The focus may sit on an editor inside the box rather than on the box itself, so a
        // focused descendant counts too.
        anredeFocused = focus && (focus == anrede || anrede->isAncestorOf(focus));
        QStringList labels;
        for (const QLabel *l : w->findChildren<QLabel *>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Anrede/Titel")));
        EXPECT_TRUE(labels.contains(QStringLiteral("Notizen")));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Huber"));
        typeInto(w, QStringLiteral("txtVorname"), QStringLiteral("Eva"));
        typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Frühförderstelle Süd"));
        typeInto(w, QStringLiteral("txtStrasse"), QStringLiteral("Hofweg 2"));
        typeInto(w, QStringLiteral("txtOrt"), QStringLiteral("Augsburg"));
        typeInto(w, QStringLiteral("txtOrtsteil"), QStringLiteral("Haunstetten"));
        typeInto(w, QStringLiteral("txtBriefanr"), QStringLiteral("Liebe Frau Huber"));
        typeInto(w, QStringLiteral("edtBemerkung"), QStringLiteral("Logopädie dienstags"), After::Stay);
        renderPng(w, QStringLiteral("demFachdienst"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QTest::qWait(20);
    // "~NEW~" in place of an address number asks for a new record; further down the same form is
    // opened with a number.
    formsRegistry().doform(QStringLiteral("demFachdienst"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(title, QStringLiteral("Fachdienst anlegen"));
    EXPECT_TRUE(anredeFocused);
    // The form sets fachdienst to 1 and mitarb to 0 without anything being typed for them. The
    // one-element list also proves that exactly one address was written.
    EXPECT_EQ(rows("SELECT name, vorname, einrichtng, wohnort, ortsteil, briefanr, bemerkung, fachdienst, "
                   "mitarb FROM main.adressen"),
              QStringList{"Huber|Eva|Frühförderstelle Süd|Augsburg|Haunstetten|Liebe Frau Huber|Logopädie "
                          "dienstags|1|0"});

    // Opened again: the stored categories show, OK keeps them and hands the service back.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET kategorien = ';Logopädie;'")));
    const qint64 adrnr = rows("SELECT adrnr FROM main.adressen").value(0).toLongLong();
    QString shown;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        // Categories are stored between semicolons but shown without them: ";Logopädie;" appears
        // as "Logopädie".
        shown = control<xitemseditbox>(w, QStringLiteral("txtKategorien"))->text->toPlainText();
        typeInto(w, QStringLiteral("txtOrtsteil"), QStringLiteral("Inningen"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The form hands its address number back through this global. Clearing it first keeps a number
    // left by the first form from passing the check below.
    gnFachdienstNr = 0;
    // The first form is gone, as it is before the user opens the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
    formsRegistry().doform(QStringLiteral("demFachdienst"), {Value(adrnr)});
    EXPECT_EQ(title, QStringLiteral("Fachdienst ändern - Huber Eva, Augsburg"));
    EXPECT_EQ(shown, QStringLiteral("Logopädie"));
    EXPECT_EQ(gnFachdienstNr, adrnr);
    gnFachdienstNr = 0;
    // The district is the new one, and the category has made the round trip from ";Logopädie;" to
    // the box and back with its semicolons.
    EXPECT_EQ(rows("SELECT ortsteil, kategorien FROM main.adressen"), QStringList{"Inningen|;Logopädie;"});

    // Found in the list by the beginning of its name.
    xselectform *f = openList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->slm->lblHeader->text(), QStringLiteral("Gefundene Adressen"));
    typeInto(f, QStringLiteral("txtCaName"), QStringLiteral("hub"));
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(names(f), QStringList{"Huber, Eva"});
}

TEST_F(SpecialistForms, NamesMatchFromTheirBeginningStreetsAnywhere)
{
    // The third address is no specialist service (fachdienst 0). It would match both "berg" and
    // "hofweg", so its absence from the results shows that the list filters on that mark.
    for (const char *sql : {
             "INSERT INTO main.adressen (adrnr, name, vorname, strasse, fachdienst, aktiv) VALUES "
             "(1, 'Berg', 'Anna', 'Hofweg 2', 1, 1), (2, 'Oberberg', 'Udo', 'Am Bergweg 1', 1, 1), "
             "(3, 'Bergmann', 'Ida', 'Hofweg 3', 0, 1)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    xselectform *f = openList();
    ASSERT_NE(f, nullptr);
    // "berg" begins "Berg" but stands in the middle of "Oberberg", so one name is found; "bergweg"
    // is found inside "Am Bergweg 1". Lower-case entries also show that case does not matter.
    const struct
    {
        const char *field, *entry;
        QStringList found;
    } cases[] = {
        {"txtCaName", "berg", {"Berg, Anna"}},
        {"txtCaName", "ober", {"Oberberg, Udo"}},
        {"txtCaStrasse", "bergweg", {"Oberberg, Udo"}},
        {"txtCaStrasse", "hofweg", {"Berg, Anna"}},
    };
    for (const auto &c : cases) {
        // Clears the criteria of the round before. If "ober" stayed in the name box, the last
        // search for "hofweg" would find nobody.
        clickButton(f, QStringLiteral("cmdNewSearch"));
        typeInto(f, QString::fromLatin1(c.field), QString::fromLatin1(c.entry));
        clickButton(f, QStringLiteral("cmdSearch"));
        EXPECT_EQ(names(f), c.found) << c.field << " " << c.entry;
    }
}

// The staff of all clients by the region of their client: the regions offered are those
// the clients have, and the list holds the staff of the chosen region's clients only.
TEST_F(SpecialistForms, AllStaffByTheRegionOfTheirClient)
{
    ASSERT_TRUE(createUserTables(db()));
    // The three clients share one database here, and mnr says whose row it is. The setting is
    // global and is put back at the end.
    setBoMultipleDatabases(false);
    for (const char *sql : {
             "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, mnr) VALUES "
             "(5, 'Huber', 'Eva', 1, 1), (6, 'Maier', 'Tom', 1, 2), (7, 'Roth', 'Ida', 1, 3)",
             "INSERT INTO main.mitarb (adrnr, eintrdatum, mnr) VALUES (5, '2020-01-01', 1), "
             "(6, '2021-01-01', 2), (7, '2021-01-01', 3)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    // The region belongs to the client, not to the staff row: the path is from the staff member's
    // mnr to sysman.mannr and its region.
    Connection *sys = systemConnection();
    ASSERT_NE(sys, nullptr);
    const QString sysman = systemTable(QStringLiteral("sysman"));
    // Rows with these numbers are deleted first so that the insert cannot meet a client that is
    // already there.
    for (const QString &sql :
         {QStringLiteral("DELETE FROM %1 WHERE mannr IN (1, 2, 3)").arg(sysman),
          QStringLiteral("INSERT INTO %1 (mannr, id, einrichtng, region) VALUES (1, 'K01', 'A', 'Süd'), "
                         "(2, 'K02', 'B', 'Nord'), (3, 'K03', 'C', 'Süd')")
              .arg(sysman)})
        ASSERT_TRUE(sys->exec(sql, {})) << sql.toStdString() << " " << sys->lastError().toStdString();
    // The user may open all three clients, so nothing but the region can narrow the result.
    feesHooks().openableClients = [] { return QList<qint64>{1, 2, 3}; };
    formsRegistry().doform(QStringLiteral("dsfallemitarbeiter"));
    auto *w = qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
    ASSERT_NE(w, nullptr);
    w->show();
    auto *f = w->findChild<xselectform *>();
    f = f ? f : qobject_cast<xselectform *>(w);
    auto *region = control<QComboBox>(f, QStringLiteral("cboCaRegion"));
    ASSERT_NE(region, nullptr);
    QStringList offered;
    for (int i = 0; i < region->count(); ++i)
        offered << region->itemText(i);
    // Three clients have two regions between them: "Süd" is offered once, after "Nord" and the
    // empty entry. Index 2 below is therefore "Süd".
    EXPECT_EQ(offered, (QStringList{QString(), "Nord", "Süd"}));
    region->setCurrentIndex(2);
    clickButton(f, QStringLiteral("cmdSearch"));
    QStringList found;
    const QAbstractItemModel *m = f->slm->lstList->model();
    // The surname stands in column 1 of this list, not in column 0 as in the list of services.
    for (int r = 0; r < m->rowCount(); ++r)
        found << m->index(r, 1).data().toString().trimmed();
    // Sorted here because the test makes no claim about the order of the rows.
    found.sort();
    EXPECT_EQ(found, (QStringList{"Huber", "Roth"}));
    feesHooks().openableClients = nullptr;
    setBoMultipleDatabases(true);
}

} // namespace
} // namespace kita::test
