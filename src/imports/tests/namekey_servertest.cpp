// The imports' look-ups of a person already there, on either store: a name in capitals
// ("YILMAZ" for "Yılmaz" too) or with "SS" for "ß" finds the person by the one name key, a
// name whose umlaut lost its dots ("Muller") is another person, and SQLite and the server
// answer alike.

#include "data/clientschema.h"
#include "imports/brechtal.h"
#include "imports/staffnumbers.h"
#include "imports/xmlchildren.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// The two tables the look-ups need, one for children and one for addresses; they are made on
// SQLite and added to the server's service tables.
const QStringList kTables = {QStringLiteral("kind"), QStringLiteral("adressen")};

class NameKeyLookups : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or skip inside the base set-up only returns from that function, so it
        // has to be checked here before anything is written.
        if (HasFatalFailure() || IsSkipped())
            return;
        makeSqliteTables(kTables);
        if (HasFatalFailure())
            return;
        // The same three people go into both tables, so one list of cases serves the child
        // look-ups and the staff look-up.
        for (const auto &[name, vorname, geb] :
             {std::tuple{"Größ", "Lena", QDate(2021, 4, 3)}, std::tuple{"Müller", "Max", QDate(2021, 4, 4)},
              std::tuple{"Yılmaz", "İlkay", QDate(2021, 4, 5)}}) {
            add("ki", {{"name", Value(QString::fromUtf8(name))},
                       {"vorname", Value(QString::fromUtf8(vorname))},
                       {"gebdatum", Value(geb)},
                       {"aktiv", Value(true)}});
            add("ad", {{"name", Value(QString::fromUtf8(name))},
                       {"vorname", Value(QString::fromUtf8(vorname))},
                       {"gebdatum", Value(geb)}});
        }
    }
};

TEST_P(NameKeyLookups, CapitalsAndSsFindThePersonAndALostUmlautDoesNot)
{
    // "GRÖSS" matches "Größ" because SS stands for ß, but "Gross" has also lost the ö and does
    // not. "Mueller" matches since ue stands for ü. The last "Müller" has the right name and a
    // birth date one day off, so the date must match too.
    const struct
    {
        const char *name, *vorname;
        QDate geb;
        bool found;
    } cases[] = {
        {"Größ", "Lena", QDate(2021, 4, 3), true},      {"GRÖSS", "LENA", QDate(2021, 4, 3), true},
        {" größ ", "lena", QDate(2021, 4, 3), true},    {"Gross", "Lena", QDate(2021, 4, 3), false},
        {"MÜLLER", "MAX", QDate(2021, 4, 4), true},     {"Muller", "Max", QDate(2021, 4, 4), false},
        {"Mueller", "Max", QDate(2021, 4, 4), true},    {"Müller", "Max", QDate(2021, 4, 5), false},
        {"YILMAZ", "İLKAY", QDate(2021, 4, 5), true},   {"YILMAZ", "ILKAY", QDate(2021, 4, 5), true},
        {" yılmaz", "ilkay ", QDate(2021, 4, 5), true}, {"Yilmaz", "Ilkay", QDate(2021, 4, 5), true},
    };
    diXLSBrechtal brechtal;
    diXMLKobrel xml;
    importQTSPersID staff;
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name), vorname = QString::fromUtf8(c.vorname);
        SCOPED_TRACE(name.toStdString() + " " + vorname.toStdString());
        EXPECT_EQ(brechtal.isKind(name, vorname, c.geb), c.found);
        EXPECT_EQ(xml.isKind(name, vorname, c.geb), c.found);
        // findMAB() returns a number instead of a yes or no; above zero means a person was found.
        EXPECT_EQ(staff.findMAB(name, vorname, c.geb) > 0, c.found);
    }
}

// Runs the whole table of cases once per store, which is what shows that both answer alike.
INSTANTIATE_TEST_SUITE_P(Stores, NameKeyLookups, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
