// Two business objects on one stored record, on both stores, as two workstations' record
// forms hold it: each read it, the other stored first. The second store keeps what the first
// stored in the fields the second left alone and logs only its own changes; a field both
// changed refuses the store, names the field and stores nothing, until the user keeps their
// value.

#include "server/backendfixture.h"

namespace kita::test {
namespace {

class Meanwhile : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        bokindtest bo;
        serverClass(bo);
        ASSERT_TRUE(bo.new_());
        ASSERT_TRUE(bo.write());
        key = bo.getkey().toInt();
        reset();
    }
    // The record every case starts from.
    void reset()
    {
        bokindtest bo;
        serverClass(bo);
        ASSERT_TRUE(bo.read(key, true));
        bo.ds.set(QStringLiteral("name"), QStringLiteral("Öztürk"));
        bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Ayşe"));
        bo.ds.set(QStringLiteral("betrag"), Money::fromWhole(120));
        bo.ds.set(QStringLiteral("typ"), QString());
        ASSERT_TRUE(bo.write());
    }
    // The stored record as the program reads it: name|vorname|betrag in euros|typ.
    QString row()
    {
        bokindtest bo;
        serverClass(bo);
        if (!bo.read(key, true))
            return QStringLiteral("(missing)");
        const auto text = [&](const char *f) {
            return bo.ds.value(QString::fromLatin1(f)).toString().trimmed();
        };
        return QStringList{text("name"), text("vorname"),
                           QString::number(bo.ds.value(QStringLiteral("betrag")).toMoney().toDouble()),
                           text("typ")}
            .join(u'|');
    }
    QStringList changes()
    {
        return storedRows(QStringLiteral("SELECT value FROM ") + table("chlog") +
                          QStringLiteral(" WHERE type = 'FCH' ORDER BY idnr"));
    }
    static void put(xbo &bo, const char *field, const char *value)
    {
        const QString f = QString::fromLatin1(field), v = QString::fromUtf8(value);
        bo.ds.set(f, f == u"betrag" ? Value(Money::fromWhole(v.toInt())) : Value(v));
    }
    qint64 key = 0;
};

TEST_P(Meanwhile, TheOthersFieldsAreKeptAndAFieldBothChangedRefusesTheStore)
{
    // Field and value of this workstation and of the other, which stores first.
    struct Case
    {
        const char *what;
        const char *mineField, *mine, *otherField, *other;
        const char *after; // stored after this one's write
        const char *named; // the field named in the refusal by its label; "" when it is stored
        const char *kept;  // stored after the next write, the user keeping their value
    } cases[] = {
        {"other fields", "name", "Öztürk-Łoś", "vorname", "Ayşegül", "Öztürk-Łoś|Ayşegül|120|", "", ""},
        {"one field, one value", "typ", "K", "typ", "K", "Öztürk|Ayşe|120|K", "", ""},
        {"one field", "vorname", "Ayşe Nur", "vorname", "Ayşegül", "Öztürk|Ayşegül|120|", "Vorname",
         "Öztürk|Ayşe Nur|120|"},
        {"one field by its label", "betrag", "150", "betrag", "135", "Öztürk|Ayşe|135|", "Beitrag",
         "Öztürk|Ayşe|150|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        bokindtest mine, other;
        serverClass(mine);
        serverClass(other);
        // As an edit module stores, which asks the user about a refusal.
        mine.askConflictByCaller = true;
        ASSERT_TRUE(mine.read(key, true));
        ASSERT_TRUE(other.read(key, true));
        put(other, c.otherField, c.other);
        ASSERT_TRUE(other.write());
        put(mine, c.mineField, c.mine);
        const QStringList logged = changes();
        const bool refused = *c.named != 0;
        EXPECT_EQ(mine.write(), !refused);
        EXPECT_EQ(row(), QString::fromUtf8(c.after));
        const QStringList now = changes();
        if (!refused) {
            EXPECT_TRUE(mine.conflictFields().isEmpty());
            // This store's entry names its own field, not the other's.
            ASSERT_EQ(now.size(), logged.size() + 1);
            EXPECT_TRUE(now.last().contains(QStringLiteral("<fn>%1</fn>").arg(QLatin1String(c.mineField)),
                                            Qt::CaseInsensitive))
                << now.last().toStdString();
            if (QLatin1String(c.mineField) != QLatin1String(c.otherField)) {
                EXPECT_FALSE(now.last().contains(
                    QStringLiteral("<fn>%1</fn>").arg(QLatin1String(c.otherField)), Qt::CaseInsensitive))
                    << now.last().toStdString();
            }
            continue;
        }
        EXPECT_EQ(now, logged);
        EXPECT_EQ(mine.conflictFields(), QStringList{QString::fromLatin1(c.mineField)});
        EXPECT_TRUE(
            mine.conflictMessage().contains(QStringLiteral("auch in Feldern, die hier geändert wurden:\n") +
                                            QString::fromLatin1(c.named) + u'\n'))
            << mine.conflictMessage().toStdString();
        // The refused record keeps this one's entry; kept, the next store writes it.
        mine.keepConflictValues();
        EXPECT_TRUE(mine.write());
        EXPECT_EQ(row(), QString::fromUtf8(c.kept));
    }
}

TEST_P(Meanwhile, AUsersOwnStoresFollowEachOtherAndARefusedRecordReadAgainStores)
{
    bokindtest mine, other;
    serverClass(mine);
    serverClass(other);
    mine.askConflictByCaller = other.askConflictByCaller = true;
    ASSERT_TRUE(mine.read(key, true));
    ASSERT_TRUE(other.read(key, true));
    other.ds.set(QStringLiteral("vorname"), QStringLiteral("Łucja"));
    ASSERT_TRUE(other.write());
    // Its own second store finds nothing changed by another.
    other.ds.set(QStringLiteral("vorname"), QStringLiteral("Łucja Ayşe"));
    other.ds.set(QStringLiteral("typ"), QStringLiteral("K"));
    ASSERT_TRUE(other.write());
    mine.ds.set(QStringLiteral("vorname"), QStringLiteral("Ayşe Nur"));
    EXPECT_FALSE(mine.write());
    EXPECT_EQ(mine.conflictFields(), QStringList{QStringLiteral("vorname")});
    EXPECT_EQ(row(), QStringLiteral("Öztürk|Łucja Ayşe|120|K"));
    // Read again, the record stores as usual.
    ASSERT_TRUE(mine.read(key, true));
    EXPECT_TRUE(mine.conflictFields().isEmpty());
    mine.ds.set(QStringLiteral("name"), QStringLiteral("Öztürk-Łoś"));
    EXPECT_TRUE(mine.write());
    EXPECT_EQ(row(), QStringLiteral("Öztürk-Łoś|Łucja Ayşe|120|K"));
}

TEST_P(Meanwhile, AStoreOfSomeFieldsLeavesTheUsersOtherEditsUnstoredForTheNextStore)
{
    bokindtest mine, other;
    serverClass(mine);
    serverClass(other);
    mine.askConflictByCaller = true;
    ASSERT_TRUE(mine.read(key, true));
    ASSERT_TRUE(other.read(key, true));
    put(other, "betrag", "135");
    ASSERT_TRUE(other.write());
    // Typed here: the first name and the type; only the type is stored now.
    put(mine, "vorname", "Ayşe Nur");
    put(mine, "typ", "K");
    ASSERT_TRUE(mine.writefields({QStringLiteral("typ")}));
    EXPECT_EQ(row(), QStringLiteral("Öztürk|Ayşe|135|K"));
    EXPECT_EQ(mine.ds.value(QStringLiteral("vorname")).toString().trimmed(), QStringLiteral("Ayşe Nur"));
    EXPECT_EQ(mine.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromWhole(135));
    // The first name typed before goes with the next store; a field both changed among those
    // named refuses the store.
    put(other, "vorname", "Ayşegül");
    put(other, "typ", "M");
    ASSERT_TRUE(other.write());
    put(mine, "typ", "S");
    EXPECT_FALSE(mine.writefields({QStringLiteral("typ")}));
    EXPECT_EQ(mine.conflictFields(), QStringList{QStringLiteral("typ")});
    EXPECT_EQ(mine.ds.value(QStringLiteral("vorname")).toString().trimmed(), QStringLiteral("Ayşe Nur"));
    EXPECT_EQ(row(), QStringLiteral("Öztürk|Ayşegül|135|M"));
}

TEST_P(Meanwhile, ARecordDeletedMeanwhileStoresNothingAndSaysSo)
{
    // A user's edit and a store of the program's own.
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "own");
        bokindtest mine, other;
        serverClass(mine);
        serverClass(other);
        mine.askConflictByCaller = asked;
        ASSERT_TRUE(mine.read(key, true));
        ASSERT_TRUE(other.delete_(Value(key)));
        put(mine, "name", "Łoś");
        const QStringList logged = changes();
        EXPECT_FALSE(mine.write());
        EXPECT_TRUE(mine.goneMeanwhile());
        EXPECT_TRUE(mine.conflictFields().isEmpty());
        EXPECT_EQ(row(), QStringLiteral("(missing)"));
        EXPECT_EQ(changes(), logged);
        // The next case on a record of its own.
        bokindtest fresh;
        serverClass(fresh);
        ASSERT_TRUE(fresh.new_());
        ASSERT_TRUE(fresh.write());
        key = fresh.getkey().toInt();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Meanwhile, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
