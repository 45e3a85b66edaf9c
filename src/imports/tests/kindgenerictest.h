// The generic children import's tests: a client with SEPA set up, a standard fee scheme and
// its fee types.
#pragma once

#include "imports/kindgeneric.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

namespace kita::test {

// A client with SEPA set up, a standard fee scheme and its fee types, whose amounts the
// agreements give.
class KindGenericTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        prompter.allowMessages();
        ASSERT_TRUE(
            exec("INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)"));
        ASSERT_TRUE(exec("INSERT INTO beitrart (bartnr, bez, variabel) VALUES (11, 'Grundbeitrag', 1), (12, "
                         "'Essensbeitrag', 1), (13, 'Spielgeld', 1)"));
    }
    bool exec(const char *sql) { return db().exec(QString::fromUtf8(sql)); }
    // A repeat of the sheet's import while one column of the store cannot be read: its row is
    // refused with the reason once, with no box, and the store's totals stay as they were.
    template <class Case>
    void expectRerunRefused(const QString &file, const Case &c, const QString &totals, const QString &before)
    {
        SCOPED_TRACE(c.table);
        const qsizetype told = prompter.messages().size();
        diKindGeneric again;
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            ASSERT_TRUE(again.importFile(file));
        }
        EXPECT_EQ(prompter.messages().mid(told), QStringList());
        const QString text = again.protocol.text();
        EXPECT_EQ(again.protocol.refused, 1) << text.toStdString();
        EXPECT_EQ(text.count(QString::fromUtf8(c.why)), 1) << text.toStdString();
        EXPECT_EQ(db().selectValue(totals).toString(), before);
    }
    qint64 count(const QString &sql, const Params &p = {})
    {
        return db().selectValue(sql, p, Value(qint64(0))).toInt();
    }
};

} // namespace kita::test
