#include "bofixture.h"
#include "data/bofactory.h"

namespace kita::test {
namespace {

class BoFactoryTest : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        registerBo<bokindtest>(factory, QStringLiteral("boKindTest"));
    }
    BoFactory factory;
};

TEST_F(BoFactoryTest, RegisteredClassComesByNameOrDataIdAndRunsItsOwnHooks)
{
    for (const char *key : {"boKindTest", "BOKINDTEST", "ki"}) {
        SCOPED_TRACE(key);
        auto bo = factory.create(QString::fromLatin1(key));
        auto *kind = dynamic_cast<bokindtest *>(bo.get());
        ASSERT_NE(kind, nullptr);
        ASSERT_TRUE(kind->new_());
        kind->ds.set(QStringLiteral("name"), QStringLiteral("Kern"));
        kind->refuseSave = true;
        EXPECT_FALSE(kind->write());
        EXPECT_EQ(kind->hooks, (QStringList{"setdefaultvalues", "afternewdataset", "beforesavedataset"}));
    }
    EXPECT_TRUE(factory.contains(QStringLiteral("bokindtest")));
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
}

TEST_F(BoFactoryTest, UnregisteredNameFallsBackToTheCatalogueTable)
{
    // "bk" is the catalogue's id of table bokind; no class is registered for it.
    for (const char *key : {"bk", "bobokind"}) {
        SCOPED_TRACE(key);
        auto bo = factory.create(QString::fromLatin1(key));
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(dynamic_cast<bokindtest *>(bo.get()), nullptr);
        EXPECT_EQ(bo->cprimarytable, QStringLiteral("bokind"));
        EXPECT_EQ(bo->ckeyfield, QStringLiteral("kindnr"));
        EXPECT_EQ(bo->cdsid, QStringLiteral("bk"));
        ASSERT_TRUE(bo->init());
        EXPECT_EQ(bo->nfieldcount(), 14); // every field of the table definition
    }

    auto writer = factory.create(QStringLiteral("bk"));
    ASSERT_TRUE(writer->new_());
    writer->ds.set(QStringLiteral("kindnr"), qint64(41));
    writer->ds.set(QStringLiteral("name"), QStringLiteral("Özdemir"));
    writer->ds.set(QStringLiteral("geburt"), QDate(2021, 5, 2));
    ASSERT_TRUE(writer->write());
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, name, geburt, anluser, mnr FROM main.bokind")),
              QStringList{"41|Özdemir|2021-05-02|7|5"});

    auto reader = factory.create(QStringLiteral("bobokind"));
    ASSERT_TRUE(reader->read(qint64(41)));
    EXPECT_EQ(reader->ds.value(QStringLiteral("name")).toString(), QStringLiteral("Özdemir"));
    EXPECT_EQ(reader->ds.value(QStringLiteral("geburt")).toDate(), QDate(2021, 5, 2));
    reader->ds.set(QStringLiteral("name"), QStringLiteral("Öz"));
    ASSERT_TRUE(reader->write());
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.bokind WHERE kindnr = 41")), QStringList{"Öz"});
}

TEST_F(BoFactoryTest, NamesOfNoClassAndNoTableGiveNothing)
{
    for (const char *key : {"zz", "boxyz", "bo", "", "kindtest"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(factory.create(QString::fromLatin1(key)), nullptr);
    }
}

} // namespace
} // namespace kita::test
