// The child form's question about a child already there, on either store: the names are
// compared by the name key, so that a new child typed in capitals or without the Turkish
// letters is asked about as the one stored, and a server's collation decides nothing.

#include "children/childbos.h"
#include "children/childsave.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

class ChildDuplicateOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return serviceTables() + QStringList{QStringLiteral("kind")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("kind")),
                                               QStringLiteral("main")));
        }
        bokind kind;
        ASSERT_TRUE(kind.new_());
        kind.ds.set(QStringLiteral("name"), Value(QStringLiteral("Yılmaz")));
        kind.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Ayşe")));
        kind.ds.set(QStringLiteral("gebdatum"), Value(QDate(2021, 3, 4)));
        ASSERT_TRUE(kind.write());
    }
};

TEST_P(ChildDuplicateOnStore, TheNamesAreComparedByTheirKeyAndTheBirthDateExactly)
{
    struct Case
    {
        const char *name, *vorname;
        QDate geb;
        bool asked;
    };
    const Case cases[] = {
        {"Yılmaz", "Ayşe", QDate(2021, 3, 4), true},   {"YILMAZ", "AYŞE", QDate(2021, 3, 4), true},
        {" yılmaz ", "ayşe", QDate(2021, 3, 4), true}, {"Yilmaz", "Ayşe", QDate(2021, 3, 4), true},
        {"YILMAZ", "AYŞE", QDate(2021, 3, 5), false},  {"Yılmaz", "Ayse", QDate(2021, 3, 4), false},
        {"Yilmas", "Ayşe", QDate(2021, 3, 4), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.vorname + " " + c.geb.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(childNamedBorn(QString::fromUtf8(c.name), QString::fromUtf8(c.vorname), c.geb), c.asked);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ChildDuplicateOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
