// The group information: the page of the group's active children written to stat.htm in
// the temporary folder and handed to the viewer, and the message for a group without any.
#include "analysis/forms/gruppeninfo.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "io/fileio.h"
#include "ui/formsregistry.h"
#include "util/globals.h"

namespace kita::test {
namespace {

class GroupInfo : public ClientFixture
{
protected:
    GroupInfo() : ClientFixture(childClient(QDate(2024, 9, 1))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The page is written below the fixture's own directory, so the folder has to be created
        // before the first call.
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        // Children 1 and 2 are active and were born on either side of the turn from June to July
        // 2020. Child 3 has the status '-', and group 2 gets no children at all.
        for (const char *sql : {
                 "INSERT INTO main.gruppe (grunr, bez) VALUES (1, 'Bären'), (2, 'Leer')",
                 "INSERT INTO main.kind (kindnr, name, geschlecht, gebdatum, status, aufndat, merkmale) "
                 "VALUES "
                 "(1, 'Adler', 'm', '2020-07-01', '+', '2023-09-01', ';Brille;'), "
                 "(2, 'Berg', 'w', '2020-06-30', '+', '2023-09-01', ''), "
                 "(3, 'Christ', 'w', '2019-01-01', '-', '2023-09-01', '')",
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (1, 1, 1, '2023-09-01', "
                 "'1'), "
                 "(2, 2, 1, '2023-09-01', '1'), (3, 3, 1, '2023-09-01', '1')",
                 "INSERT INTO main.merkmal (bez) VALUES ('Brille')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        globals().gdstichtag = QDate(2024, 9, 1);
        // Returning nullptr means that no form is created; the recorded path is all the test
        // needs.
        factory.add(QStringLiteral("sysfrmhtmlview"), [this](const QList<Value> &params) -> ManagedForm * {
            shown << params.value(0).toString();
            return nullptr;
        });
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override { formsRegistry().setFactory(saved); }

    FormFactory factory;
    FormFactory *saved = nullptr;
    QStringList shown;
};

TEST_F(GroupInfo, ThePageOfTheActiveChildrenIsShown)
{
    ASSERT_TRUE(showgruppeninfo(Value(qint64(1))));
    ASSERT_EQ(shown.size(), 1);
    xfileio f;
    const QString page = f.readfromfile(shown.first());
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Gruppeninfo: Bären</title>")));
    // The child not admitted is left out.
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td></td><td>1</td><td>1</td><td>0</td><td>2</td></tr>")));
    // Berg, born on 30.06.2020, falls on the last day of this range. Adler, born one day later,
    // belongs to the next one, so the count is 1.
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>01.07.2019 - 30.06.2020</td><td>1</td></tr>")));
    // The child's entry is stored as ";Brille;", and the page shows it without the semicolons.
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>Brille</td><td>1</td></tr>")));

    prompter.expectMessage(QStringLiteral("Keine aktiven Kinder in der Gruppe"));
    EXPECT_FALSE(showgruppeninfo(Value(qint64(2))));
    // Still the one path from the first call: the viewer is not called for the empty group.
    EXPECT_EQ(shown.size(), 1);
}

} // namespace
} // namespace kita::test
