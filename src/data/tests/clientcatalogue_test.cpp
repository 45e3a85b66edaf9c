// A start that brought no schema up to date still knows the client tables: every form
// asks the catalogue for its table before any client was opened or updated.

#include "data/bo.h"
#include "data/bofactory.h"
#include "util/prompter.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(ClientCatalogue, FormsFindTheClientTablesWithoutAnUpdateOfTheSchema)
{
    // This file runs in a process of its own: nothing registered the client schema.
    const struct
    {
        const char *id;
        const char *table;
    } cases[] = {{"gr", "gruppe"}, {"av", "archiv"}, {"gl", "grultg"}, {"ad", "adressen"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(c.id));
        ASSERT_NE(bo, nullptr);
        EXPECT_EQ(bo->cprimarytable, QString::fromLatin1(c.table));
    }
    EXPECT_NE(boFactory().create(QStringLiteral("bogruppe")), nullptr);
}

TEST(ClientCatalogue, AnUnknownDefinitionIsToldNotDereferenced)
{
    ScriptedPrompter p;
    p.expectMessage(QStringLiteral("Die Datendefinition \"zq\" ist nicht bekannt."));
    ScopedPrompter scope(&p);
    EXPECT_EQ(BoFactory::catalogueBo(QStringLiteral("zq")), nullptr);
    // A probe by name stays quiet.
    EXPECT_EQ(boFactory().create(QStringLiteral("zq")), nullptr);
    EXPECT_TRUE(p.satisfied()) << p.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita
