#include "data/record.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {
namespace {

QSharedPointer<const BoTableDef> childFields()
{
    auto def = QSharedPointer<BoTableDef>::create();
    BoField f;
    f.name = QStringLiteral("kindnr");
    f.type = u'I';
    def->append(f);
    f.name = QStringLiteral("name");
    f.type = u'C';
    f.width = 30;
    def->append(f);
    return def;
}

// Collects what the record logs under its category, in place of the test program's
// handler (which fails the test on it), for the span of one check.
class DataLog
{
public:
    DataLog()
    {
        s_seen = &m_seen;
        m_prev = qInstallMessageHandler(collect);
    }
    ~DataLog()
    {
        qInstallMessageHandler(m_prev);
        s_seen = nullptr;
    }
    DataLog(const DataLog &) = delete;
    DataLog &operator=(const DataLog &) = delete;
    const QStringList &seen() const { return m_seen; }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        if (s_seen && type == QtCriticalMsg && context.category &&
            std::strcmp(context.category, "kita.data") == 0)
            *s_seen << msg;
    }
    static inline QStringList *s_seen = nullptr;
    QStringList m_seen;
    QtMessageHandler m_prev = nullptr;
};

TEST(Record, AFieldTheRecordLacksIsLoggedAtCriticalLevel)
{
    Record r(childFields());
    DataLog log;
    EXPECT_TRUE(r.value(QStringLiteral("vornam")).isNull());
    EXPECT_FALSE(r.set(QStringLiteral("kindnummer"), 7));
    EXPECT_TRUE(Record().value(QStringLiteral("name")).isNull());
    ASSERT_EQ(log.seen().size(), 3);
    EXPECT_TRUE(log.seen().at(0).contains(QStringLiteral("vornam")));
    EXPECT_TRUE(log.seen().at(0).contains(QStringLiteral("kindnr,name")));
    EXPECT_TRUE(log.seen().at(1).contains(QStringLiteral("kindnummer")));
    EXPECT_TRUE(log.seen().at(2).contains(QStringLiteral("name")));
}

TEST(Record, KnownFieldsAndProbesLogNothing)
{
    Record r(childFields());
    DataLog log;
    EXPECT_TRUE(r.set(QStringLiteral(" NAME "), QStringLiteral("Müller")));
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(r.valueOr(QStringLiteral("name"), QStringLiteral("-")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(r.valueOr(QStringLiteral("vorname"), QStringLiteral("-")).toString(), QStringLiteral("-"));
    EXPECT_TRUE(Record().valueOr(QStringLiteral("name"), Value()).isNull());
    EXPECT_FALSE(r.has(QStringLiteral("vorname")));
    EXPECT_TRUE(log.seen().isEmpty());
}

// A field is found by its name in any case and with blanks around it, also a name with
// letters beyond ASCII; a name of no field, in any form, is found nowhere.
TEST(Record, AFieldIsFoundByItsNameInAnyCaseAndAMissingOneInNone)
{
    auto def = QSharedPointer<BoTableDef>::create();
    for (const char *name : {"kindnr", "Größe", "ǆahr"}) {
        BoField f;
        f.name = QString::fromUtf8(name);
        f.type = u'C';
        def->append(f);
    }
    const struct
    {
        const char *name;
        int index;
    } cases[] = {{"kindnr", 0},  {"KindNr", 0}, {" kindnr ", 0}, {"\tKINDNR", 0}, {"größe", 1},
                 {"GRÖßE", 1},   {"ǅahr", 2},   {"Ǆahr", 2},     {"ǆahr", 2},     {"anldat", -1},
                 {"ANLDAT", -1}, {" mnr", -1},  {"", -1},        {"kind nr", -1}, {"grösse", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(def->indexOf(QString::fromUtf8(c.name)), c.index) << c.name;
}

// Every field of a wide table is found at its position, also among names that share
// their length and ends; of two fields of one name, one appended later is found, while a
// table sized and filled row by row finds the first.
TEST(Record, EveryFieldOfAWideTableIsFoundAtItsPosition)
{
    auto appended = QSharedPointer<BoTableDef>::create();
    BoTableDef filled;
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << (i % 2 ? QStringLiteral("ab%1cd").arg(i) : QStringLiteral("f%1").arg(i));
    filled.resize(int(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i) {
        BoField f;
        f.name = names[i];
        appended->append(f);
        filled.set(i, f);
    }
    BoField again;
    again.name = QStringLiteral("AB1CD");
    appended->append(again);
    filled.set(int(names.size()), again);
    for (int i = 0; i < names.size(); ++i) {
        const int want = names[i] == u"ab1cd" ? int(names.size()) : i;
        EXPECT_EQ(appended->indexOf(names[i]), want) << qPrintable(names[i]);
        EXPECT_EQ(appended->indexOf(names[i].toUpper()), want) << qPrintable(names[i]);
        EXPECT_EQ(filled.indexOf(names[i]), i) << qPrintable(names[i]);
    }
    for (const char *missing : {"ab0cd", "ab2cd", "abcd", "f1", "f300", "ab301cd", "a", ""})
        EXPECT_EQ(appended->indexOf(QString::fromLatin1(missing)), -1) << missing;
    appended->clear();
    EXPECT_EQ(appended->indexOf(QStringLiteral("f0")), -1);
    BoField one;
    one.name = QStringLiteral("f0");
    appended->append(one);
    EXPECT_EQ(appended->indexOf(QStringLiteral("f0")), 0);
}

// A field found by a name written as a literal is found anew in a table changed since,
// and in a table made where a freed one was, with its fields in another order.
TEST(Record, ALiteralNameIsFoundAnewInATableChangedOrMadeAgain)
{
    const auto field = [](const char *name) {
        BoField f;
        f.name = QString::fromLatin1(name);
        return f;
    };
    for (int round = 0; round < 4; ++round) {
        auto def = std::make_unique<BoTableDef>();
        def->append(field(round % 2 ? "vorname" : "name"));
        def->append(field(round % 2 ? "name" : "vorname"));
        EXPECT_EQ(def->indexOf(QStringLiteral("name")), round % 2) << round;
        EXPECT_EQ(def->indexOf(QStringLiteral("name")), round % 2) << round;
    }
    BoTableDef t;
    t.append(field("name"));
    t.append(field("vorname"));
    EXPECT_EQ(t.indexOf(QStringLiteral("vorname")), 1);
    const BoTableDef copy = t;
    t.set(0, field("geburt"));
    EXPECT_EQ(t.indexOf(QStringLiteral("name")), -1);
    EXPECT_EQ(t.indexOf(QStringLiteral("geburt")), 0);
    t.clear();
    EXPECT_EQ(t.indexOf(QStringLiteral("vorname")), -1);
    t.append(field("vorname"));
    EXPECT_EQ(t.indexOf(QStringLiteral("vorname")), 0);
    t.resize(1);
    EXPECT_EQ(t.indexOf(QStringLiteral("vorname")), -1);
    EXPECT_EQ(copy.indexOf(QStringLiteral("vorname")), 1);
    EXPECT_EQ(copy.indexOf(QStringLiteral("name")), 0);
}

// A record emptied for its next row holds every field's empty value, whatever kind the
// row before left there (a number field a whole number), and a copy taken before keeps
// the row as it was.
TEST(Record, AnEmptiedRecordHoldsEveryFieldsEmptyValueAndACopyKeepsTheRow)
{
    auto def = QSharedPointer<BoTableDef>::create();
    const QString types = QStringLiteral("CMNNIYDTL");
    for (int i = 0; i < types.size(); ++i) {
        BoField f;
        f.name = QStringLiteral("f%1").arg(i);
        f.type = types[i];
        def->append(f);
    }
    const QDateTime stamp(QDate(2025, 12, 24), QTime(10, 0));
    const Value row[] = {Value("Anna"),
                         Value::memo("Notiz"),
                         Value(2.5),
                         Value(3),
                         Value(4),
                         Value(Money::fromCents(5)),
                         Value(QDate(2025, 1, 1)),
                         Value(stamp),
                         Value(true)};
    Record rec(def);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < types.size(); ++i)
            rec.setAt(i, row[i]);
        EXPECT_EQ(rec.at(3).type(), u'I'); // a whole number stays whole in a number field
        const Record before = rec;
        rec.clear();
        for (int i = 0; i < types.size(); ++i) {
            EXPECT_EQ(rec.at(i), Value::emptyOf(types[i])) << i;
            EXPECT_EQ(rec.at(i).type(), types[i]) << i;
            EXPECT_EQ(before.at(i), Record::coerce(def->field(i), row[i])) << i;
        }
    }
}

// A value put into a record is kept in the kind of its field's type as the table holds
// it now: a table sized and filled row by row, and one whose field was changed in place
// after it was appended (a lower-case type letter taken as the upper-case one), put
// whole numbers and dates where their types want them and empty a row to those types.
TEST(Record, AValueIsKeptInTheKindOfItsFieldsTypeHoweverTheTableWasMade)
{
    const auto field = [](const char *name, char16_t type) {
        BoField f;
        f.name = QString::fromLatin1(name);
        f.type = QChar(type);
        return f;
    };
    auto sized = QSharedPointer<BoTableDef>::create();
    sized->resize(2);
    sized->set(0, field("anzahl", u'I'));
    sized->set(1, field("geburt", u'D'));
    auto changed = QSharedPointer<BoTableDef>::create();
    changed->append(field("anzahl", u'c'));
    changed->append(field("geburt", u'C'));
    changed->set(0, field("anzahl", u'i'));
    changed->set(1, field("geburt", u'D'));
    for (const auto &def : {sized, changed}) {
        Record rec(def);
        rec.set(QStringLiteral("anzahl"), Value(QStringLiteral("7")));
        rec.set(QStringLiteral("geburt"), Value(QDate(2025, 12, 24)));
        EXPECT_EQ(rec.at(0).type(), u'I');
        EXPECT_EQ(rec.at(0).toInt(), 7);
        EXPECT_EQ(rec.at(1), Value(QDate(2025, 12, 24)));
        rec.clear();
        EXPECT_EQ(rec.at(0), Value::emptyOf(u'I'));
        EXPECT_EQ(rec.at(1), Value::emptyOf(u'D'));
        EXPECT_EQ(rec.at(1).type(), u'D');
    }
}

} // namespace
} // namespace kita::test
