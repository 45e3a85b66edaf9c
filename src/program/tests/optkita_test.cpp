/*
 * Checks which value the option object optkita ends up with for given contents of its stores: four
 * ini files, the client's settings, the client's record and the user's region. The helper class
 * Options builds an application over a temporary folder, put() writes one store entry from a short
 * spec, and the test then reads and compares. Reading has two steps in a fixed order, read() for
 * the options and readman() for the client on top of them, and some tests stop between the two to
 * see what each contributes. Most tests are tables in which each row gets a fresh Options, so that
 * nothing stored for one row reaches the next. The user's region is global state, which Options
 * saves and puts back.
 */
#include "app/optiondefs.h"
#include "app/xapplication.h"
#include "app/xprofile.h"
#include "exports/exportsinstall.h"
#include "program/options/optkita.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"
#include "users/xuser.h"
#include "util/platformdefaults.h"

#include <QDir>
#include <QHash>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using namespace kita;

namespace {

// The client's settings as the settings table would hold them.
class MemoryManDefs : public ManDefStore
{
public:
    // A key that was not set comes back as a null QString, so a caller cannot tell it here from a
    // value stored as null.
    QString GetManDef(const QString &group, const QString &key) override
    {
        return defs.value(group + u'|' + key);
    }
    // Replaces an earlier value of the same group and key. It reports success each time, so a
    // failed write to the settings table cannot be played through with this class.
    bool setManDef(const QString &group, const QString &key, const QString &value) override
    {
        defs.insert(group + u'|' + key, value);
        return true;
    }
    // Keyed by group and key joined with a bar, as in "Beitrag|Verfahren". It is public so that a
    // test can empty it to stand for a client without settings of its own.
    QHash<QString, QString> defs;
};

// An application over ini files of a temporary folder, the options object over it,
// a client record and the user's region.
class Options
{
public:
    // Wires the parts together before any read: the file names first, then the store of client
    // settings, then the option object and the application, which point to each other. Nothing is
    // read here, so a test can still fill the stores and change the application's fields. The
    // pointers and the lambda refer to this very object, so it must not be copied or moved.
    Options()
    {
        // Runs parallel to names: the loop below pairs the two arrays by index, so their order
        // must stay the same. The profile of the client's settings, app.manini, gets no file.
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.cuserpath = dir.path() + QStringLiteral("/user/");
        app.mandefstore = &defs;
        opt.attach(&app);
        app.opt = &opt;
        // The hook stands in for the client table. It looks the field up at the moment of the
        // call, so a test may change record between two readman() calls. A field not in record
        // gives a default-constructed Value.
        opt.manrecord = [this](const QString &field) { return record.value(field); };
        // Has to be taken before the test body sets a region of its own, since the destructor
        // writes this value back.
        region = currentUser().cdioezese;
        installExports();
    }
    // currentUser() outlives the test, so without this a region set by one test or table row would
    // change the options seen by the next.
    ~Options() { currentUser().cdioezese = region; }

    // "S [Daten] Archiv=1": level (S G U W M), section, key and value.
    void put(const QString &spec)
    {
        // Worked through for "S [Daten] Archiv=1": open is 2, close is 8 and eq is 16, so the
        // section is "Daten", the key " Archiv" is trimmed to "Archiv" and the value is "1". The
        // first bracket pair and the first equals sign count, so a value may hold brackets itself,
        // as "S[ID]" does. The value is not trimmed, which the row with " FIDELIS " needs.
        const QChar level = spec.at(0);
        const int open = spec.indexOf(u'['), close = spec.indexOf(u']'), eq = spec.indexOf(u'=');
        const QString section = spec.mid(open + 1, close - open - 1);
        const QString key = spec.mid(close + 1, eq - close - 1).trimmed();
        const QString value = spec.mid(eq + 1);
        // A letter other than S, G, U and W falls through to the client's settings, so a mistyped
        // level is not reported but written as if it were M.
        const xprofile *p = level == u'S'   ? &app.sysini
                            : level == u'G' ? &app.groupini
                            : level == u'U' ? &app.userini
                            : level == u'W' ? &app.Ini
                                            : &app.manini;
        // ASSERT_TRUE leaves only this function, not the test that called it. The test is marked
        // as failed but runs on, and a later comparison may then fail as well.
        ASSERT_TRUE(iniSet(*p, section, key, Value(value))) << spec.toStdString();
    }
    // The client's step comes second because it overrides what the ini files gave: opening days of
    // 7 from an ini file become 6 once a client record with 6 is read.
    void readAll()
    {
        opt.read();
        opt.readman();
    }

    // Members are destroyed in reverse order, so the folder and the client settings, declared
    // first, outlive the application that refers to them. Keep them above app.
    test::TempDir dir;
    MemoryManDefs defs;
    xapplication app;
    optkita opt;
    QHash<QString, Value> record;
    QString region;
};

// Nothing is put into a store, so each value must come from the defaults. A changed default shows
// up here first, and other tests rely on these values when they expect a store to have been
// ignored.
TEST(Optkita, EmptyStoresGiveTheDefaultsOfTheTables)
{
    Options o;
    o.readAll();
    // The two office versions are asked from the platform helpers because their default depends on
    // the system; elsewhere in the file they are pinned to OOW2 and OOC2 for systems other than
    // Windows.
    const std::vector<std::pair<const char *, Value>> expected = {
        {"dmeuro", Value("Euro")},
        {"rtfbriefformat", Value("Standard.lbl")},
        {"llclosejob", Value(true)},
        {"officewordversion", Value(defaultWordVersion())},
        {"officecalcversion", Value(defaultCalcVersion())},
        {"arbeitgeberlabel", Value("Arbeitgeber")},
        {"mabmasernimpfung", Value(true)},
        {"kibigkindidmuster", Value("[ID]")},
        {"kibigkindnamemuster", Value("[KINDNAME]")},
        {"kibigmabnamemuster", Value("[MABNAME]")},
        {"addqualitopersid", Value(true)},
        {"vertragsanpassungjemandant", Value(false)},
        {"fbbelegfoerderinfo", Value(true)},
        {"archiv", Value(false)},
        {"nmintime", Value(600)},
        {"nmaxtime", Value(2000)},
        {"nwochentage", Value(5)},
        {"verlfbjahr", Value(2017)},
        {"ferienabrmode", Value("V2017")},
        {"portalverfahren", Value("VAR")},
        {"portalsubversion", Value("")},
        {"showonfirststart", Value("I")},
        {"showonstart", Value("N")},
        {"showonmanchange", Value("N")},
        {"dfristmasernnachweis", Value(QDate(2022, 8, 1))},
        {"dtamode", Value("A")},
        {"manbank", Value(true)},
        {"lurbisaug2013", Value(true)},
        {"telfixlabels", Value("Tel-Arbeit;Handy")},
        {"beitragsinisect", Value("Beitrag")},
        {"feiertagejemandant", Value(true)},
        {"mariaehimmelfahrtisfeiertag", Value(true)},
        {"tornhalerfriedensfestisfeiertag", Value(false)},
        {"beitragsverfahren", Value("SEPA")},
        {"beitragfaelligtag", Value(15)},
        {"beitragslabel", Value("Elternbeitrag")},
        {"bvsubversion", Value("STD")},
        {"druckenullbetraege", Value(true)},
        {"belegnrjemandant", Value(true)},
        {"beitragbuchungszeitkategoriepruefen", Value(true)},
        {"ferienbeitragsabrechnungsmodus", Value("K")},
        {"beitragsexport", Value(false)},
        {"importfadnr", Value(true)},
        {"validatepandanr", Value(true)},
        {"fadnrclass", Value("bofadnr")},
        {"sepamandatjekind", Value(true)},
        {"sepamandatextern", Value(false)},
    };
    for (const auto &[name, value] : expected) {
        // Checks the property itself; the second check takes the way through the application with
        // the name in upper case. Other tests ask the application in lower case, so the lookup
        // there must not depend on case.
        EXPECT_EQ(o.opt.value(QString::fromLatin1(name)), value) << name;
        // Every property is the application's option of the same name.
        EXPECT_EQ(o.app.option(QString::fromLatin1(name).toUpper()), value) << name;
    }
}

// Pins the precedence of the folder. With nothing stored it is docs below the user path; the
// user's WordDokumente replaces that; a fixed folder of the workstation beats WordDokumente; and a
// fixed folder of the user beats the workstation's. Only the fixed ones may set fixdocpath.
TEST(Optkita, DocumentsFolderFixedByTheUserOrTheWorkstation)
{
    struct Case
    {
        // %1 is replaced by the temporary folder before the entry is written, since its path is
        // known only at run time.
        std::initializer_list<const char *> stores;
        const char *folder; // below the temporary folder, "" for the user's docs
        bool fixed;
    } cases[] = {
        {{}, "user/docs", false},
        {{"U [Allgemein] WordDokumente=%1/briefe"}, "briefe", false},
        {{"W [Allgemein] FesterDokumentenPfad=%1/fest", "U [Allgemein] WordDokumente=%1/briefe"},
         "fest",
         true},
        {{"W [Allgemein] FesterDokumentenPfad=%1/fest", "U [Allgemein] FesterDokumentenPfad=%1/eigen"},
         "eigen",
         true},
    };
    for (const auto &c : cases) {
        Options o;
        for (const char *s : c.stores)
            o.put(QString::fromUtf8(s).arg(o.dir.path()));
        // read() alone is enough, as the folder must be settled without a client.
        o.opt.read();
        // Goes through the same kind of normalising as a folder path needs, so the comparison does
        // not hang on separators or a trailing slash.
        const QString expected = normalizeFolder(o.dir.path() + u'/' + QString::fromLatin1(c.folder));
        EXPECT_EQ(o.opt.worddocpath(), expected) << c.folder;
        EXPECT_EQ(o.opt.officedocpath(), expected) << c.folder;
        EXPECT_EQ(o.opt.fixdocpath(), c.fixed) << c.folder;
    }
}

TEST(Optkita, StartsWithItsClassDefaultsBeforeTheFirstRead)
{
    // Not attached to an application and never read, so the getters must answer from the values
    // the object is built with. They have to equal the defaults a read of empty stores gives, or
    // an option would change its value at the first read.
    optkita opt;
    // Each option has one default, the one a client without a stored value reads.
    EXPECT_EQ(opt.beitragsverfahren(), QStringLiteral("SEPA"));
    EXPECT_EQ(opt.beitragfaelligtag(), 15);
    EXPECT_EQ(opt.rtfbriefformat(), QStringLiteral("Standard.lbl"));
    EXPECT_TRUE(opt.llclosejob());
}

// The store quirks: numbers of 0 give the default, switches are "1" and "0" only, and
// the orders "S, then G", "G, else S" and "S or G"; each level read back as stored.
TEST(Optkita, StoresAndTheirOrder)
{
    // One row is a list of entries for put(), the option to ask and the value it must have. The
    // option's name often differs from the key: ZeitAb feeds nmintime, for example.
    struct Case
    {
        std::initializer_list<const char *> stores;
        const char *option;
        Value expected;
    };
    // Some rows show more than an order. A 0 in G counts as not set, so 700 in S with 0 in G stays
    // 700, while 1201 lies above the upper end of 1200 and falls back to 600. AltPersId=1 turns
    // addqualitopersid off, the reverse of its key. EditAltKindId counts only together with
    // AltKindId. VerlFBJahr=2018 gives the mode "2018" without a V and leaves verlfbjahr at 2017,
    // whereas 2016 gives "V2016". SysINI=1 in S moves the fee options from G to S, so DATEV in S
    // then beats SAGE in G.
    const Case cases[] = {
        // Numbers: 0, empty or not numeric give the default; ranges include both ends.
        {{"S [Oeffnung] ZeitAb=1200"}, "nmintime", Value(1200)},
        {{"S [Oeffnung] ZeitAb=1201"}, "nmintime", Value(600)},
        {{"S [Oeffnung] ZeitAb=400"}, "nmintime", Value(400)},
        {{"S [Oeffnung] ZeitAb=700", "G [Oeffnung] ZeitAb=0"}, "nmintime", Value(700)},
        {{"S [Oeffnung] ZeitAb=700", "G [Oeffnung] ZeitAb=800"}, "nmintime", Value(800)},
        {{"G [Oeffnung] ZeitBis=2200"}, "nmaxtime", Value(2200)},
        {{"G [Oeffnung] ZeitBis=abc"}, "nmaxtime", Value(2000)},
        {{"S [Beitrag] BeitragFaelligTag=0"}, "beitragfaelligtag", Value(15)},
        {{"G [Beitrag] BeitragFaelligTag=3"}, "beitragfaelligtag", Value(3)},
        {{"G [Beitrag] BelegNrStellen=6"}, "belegnrstellen", Value(6)},
        // Switches: "1" on, "0" off, anything else the default.
        {{"S [Daten] MABMasernImpfung=0"}, "mabmasernimpfung", Value(false)},
        {{"S [Daten] MABMasernImpfung=ja"}, "mabmasernimpfung", Value(true)},
        {{"S [Drucken] LLCloseJob=true"}, "llclosejob", Value(true)},
        {{"S [Drucken] LLCloseJob=0"}, "llclosejob", Value(false)},
        {{"G [Daten] JugendamtEndeOffen=ja"}, "jugendamtendeoffen", Value(false)},
        {{"G [Daten] JugendamtEndeOffen=1"}, "jugendamtendeoffen", Value(true)},
        // S, then G: G wins where it sets the key.
        {{"S [Drucken] FBBelegOffen=1", "G [Drucken] FBBelegOffen=0"}, "fbbelegoffen", Value(false)},
        {{"S [Drucken] FBBelegOffen=1"}, "fbbelegoffen", Value(true)},
        {{"S [Allgemein] RTFBriefformat=S.lbl"}, "rtfbriefformat", Value("S.lbl")},
        {{"S [Allgemein] RTFBriefformat=S.lbl", "G [Allgemein] RTFBriefformat=G.lbl"},
         "rtfbriefformat",
         Value("G.lbl")},
        {{"S [Daten] ExportToVKN=1"}, "exporttovkn", Value(true)},
        {{"S [Daten] ExportToVKN=1", "G [Daten] ExportToCloud=0"}, "exporttovkn", Value(false)},
        {{"S [Daten] AltPersId=1", "G [Daten] QualiToPersID=1"}, "addqualitopersid", Value(true)},
        {{"S [Daten] AltPersId=1"}, "addqualitopersid", Value(false)},
        // G, else S.
        {{"S [Daten] KiBiGKindIdMuster=S[ID]"}, "kibigkindidmuster", Value("S[ID]")},
        {{"S [Daten] KiBiGKindIdMuster=S[ID]", "G [Daten] KiBiGKindIdMuster=G[ID]"},
         "kibigkindidmuster",
         Value("G[ID]")},
        // S or G: G cannot switch off what S switches on.
        {{"S [Daten] Archiv=1", "G [Daten] Archiv=0"}, "archiv", Value(true)},
        {{"G [Daten] Archiv=1"}, "archiv", Value(true)},
        {{"S [Daten] AltKindId=0", "G [Daten] AltKindId=1"}, "altkindid", Value(true)},
        {{"G [Daten] AltKindId=1", "G [Daten] EditAltKindId=1"}, "editaltkindid", Value(true)},
        {{"G [Daten] EditAltKindId=1"}, "editaltkindid", Value(false)},
        // A single mark reads only that store.
        {{"S [Daten] KindIdManuell=1"}, "kindidmanuell", Value(true)},
        {{"G [Daten] KindIdManuell=1"}, "kindidmanuell", Value(false)},
        {{"G [Allgemein] TestModus=1"}, "testmode", Value(true)},
        {{"S [Allgemein] TestModus=1"}, "testmode", Value(false)},
        {{"U [Daten] BeiStartAnzeigen=A"}, "showonstart", Value("A")},
        {{"G [Daten] BeiStartAnzeigen=A"}, "showonstart", Value("N")},
        {{"U [Allgemein] OfficeWordVersion=OOW"}, "officewordversion", Value("OOW")},
        {{"S [Import] Var2Methode=importfehlzeiten()"}, "importfehlzeiten", Value(true)},
        {{"S [Import] Var3Methode=Fehlzeit"}, "importfehlzeiten", Value(false)},
        {{"S [Portal] Verfahren=LB-Kita"}, "portalverfahren", Value("LB-Kita")},
        {{"S [ExportFehlzeiten] Verfahren= FIDELIS "}, "exportfehlzeitenverfahren", Value("FIDELIS")},
        {{"S [ExportFehlzeiten] Verfahren=KVZ"}, "exportfehlzeiten", Value(true)},
        {{"G [ExportFehlzeiten] Verfahren=KVZ"}, "exportfehlzeiten", Value(false)},
        // The workstation chooses the office programs.
        {{"W [Allgemein] OfficeAuswahl=1"}, "officewordversion", Value("OOW2")},
        {{"W [Allgemein] OfficeAuswahl=1", "W [Allgemein] OfficeCalcVersion=MSX"},
         "officecalcversion",
         Value("MSX")},
        // Holiday-booking settlement year.
        {{"S [Daten] VerlFBJahr=2018"}, "ferienabrmode", Value("2018")},
        {{"S [Daten] VerlFBJahr=2018"}, "verlfbjahr", Value(2017)},
        {{"G [Daten] VerlFBJahr=2016"}, "ferienabrmode", Value("V2016")},
        {{"G [Daten] FerienAbrKalenderJahr=V2016"}, "verlfbjahr", Value(2016)},
        {{"G [Daten] FerienAbrKalenderJahr=V2016"}, "ferienabrmode", Value("V2016")},
        // The client's settings (M) and the fee store.
        {{"S [Kalender] MariaeHimmelfahrt=0"}, "mariaehimmelfahrtisfeiertag", Value(false)},
        {{"S [Kalender] MariaeHimmelfahrt=0", "M [Kalender] MariaeHimmelfahrt=1"},
         "mariaehimmelfahrtisfeiertag",
         Value(true)},
        {{"M [Kalender] Friedensfest=1"}, "tornhalerfriedensfestisfeiertag", Value(true)},
        {{"G [Kalender] Friedensfest=1"}, "tornhalerfriedensfestisfeiertag", Value(false)},
        {{"M [Beitrag] FerienZeitKat=1"}, "beitragmitferienbuchung", Value(true)},
        {{"M [Beitrag] EinstellungenFerienJeMandant=0", "G [Beitrag] FerienZeitKat=1"},
         "beitragmitferienbuchung",
         Value(true)},
        {{"M [Beitrag] EinstellungenFerienJeMandant=0"}, "ferienbeitragsabrechnungsmodus", Value("B")},
        {{"M [Beitrag] EinstellungenFerienJeMandant=0", "G [Beitrag] FerienBeitragsAbrechnungsmodus=b"},
         "ferienbeitragsabrechnungsmodus",
         Value("K")},
        {{"M [Beitrag] FerienBeitragsAbrechnungsmodus=B"}, "ferienbeitragsabrechnungsmodus", Value("B")},
        {{"G [Beitrag] Verfahren=DATEV"}, "beitragsverfahren", Value("DATEV")},
        {{"S [Beitrag] Verfahren=DATEV"}, "beitragsverfahren", Value("SEPA")},
        {{"S [Beitrag] SysINI=1", "S [Beitrag] Verfahren=DATEV", "G [Beitrag] Verfahren=SAGE"},
         "beitragsverfahren",
         Value("DATEV")},
        {{"S [Beitrag] SysINI=1", "G [Beitrag] ExportRechnungen=1"}, "exportrechnungen", Value(false)},
        {{"G [Beitrag] ExportRechnungen=1"}, "exportrechnungen", Value(true)},
        {{"G [Beitrag] SEPAMandatJeKind=0"}, "sepamandatjekind", Value(true)},
        {{"S [Beitrag] SEPAMandatJeKind=0"}, "sepamandatjekind", Value(false)},
        {{"G [Beitrag] SEPAMandatAutoNumParam=G"}, "sepamandatautonumparam", Value("G")},
        {{"G [Beitrag] SEPAMandatAutoNumParam=G", "S [SEPA] AutoNumParam=S"},
         "sepamandatautonumparam",
         Value("S")},
        {{"S [Drucken] ErweiterterBeitragsbescheid=1"}, "beitragfaelligtagmonatplus3", Value(true)},
    };
    for (const Case &c : cases) {
        Options o;
        // Collected only for the failure message, since many rows share the same option and its
        // name would not tell which row failed.
        QStringList written;
        for (const char *s : c.stores) {
            o.put(QString::fromUtf8(s));
            written << QString::fromUtf8(s);
        }
        // Both steps are needed: rows with M entries and many of the fee options depend on the
        // client's step, and the other rows must survive it unchanged.
        o.readAll();
        EXPECT_EQ(o.app.option(QString::fromLatin1(c.option)), c.expected)
            << c.option << " after " << written.join(u", ").toStdString();
    }
}

// Procedure-dependent options of the fee store, with the procedure section read from
// the client's record.
TEST(Optkita, FeeProcedureOfTheClient)
{
    // beitrverf is the fee procedure in the client's record. It is trimmed, put in upper case and
    // appended to "Beitrag" to name the ini section, so " datev " leads to BeitragDATEV.
    struct Case
    {
        const char *beitrverf;
        std::initializer_list<const char *> stores;
        const char *option;
        Value expected;
    };
    // With "datev" in the record a Verfahren in the plain section Beitrag no longer counts and the
    // default SEPA holds. Further down the procedure sets other options: DATEV turns adressfadnr
    // on by itself, unless DebitorenNrInBV=1 turns it off again, while SAGE needs AdressFADNR=1
    // for it.
    const Case cases[] = {
        {"datev", {"G [BeitragDATEV] Verfahren=DATEV"}, "beitragsverfahren", Value("DATEV")},
        {"datev", {"G [Beitrag] Verfahren=DATEV"}, "beitragsverfahren", Value("SEPA")},
        {" datev ", {}, "beitragsinisect", Value("BeitragDATEV")},
        {"", {}, "beitragsinisect", Value("Beitrag")},
        {"", {"G [Beitrag] Verfahren=SAGE", "G [Daten] AdressFADNR=1"}, "adressfadnr", Value(true)},
        {"", {"G [Beitrag] Verfahren=SAGE"}, "adressfadnr", Value(false)},
        {"", {"G [Beitrag] Verfahren=DATEV"}, "adressfadnr", Value(true)},
        {"", {"G [Beitrag] Verfahren=DATEV", "G [Beitrag] DebitorenNrInBV=1"}, "adressfadnr", Value(false)},
        {"", {"G [Beitrag] Verfahren=DATEV"}, "externbzdebitor", Value(true)},
        {"", {"G [Beitrag] Verfahren=DATEV"}, "importfadnr", Value(false)},
        {"", {"G [Beitrag] Verfahren=DATEV"}, "beitragsexport", Value(true)},
        {"", {"G [Beitrag] Verfahren=SEPA"}, "beitragsexport", Value(false)},
        {"", {"G [Beitrag] Verfahren=LOGA"}, "zahlartexport", Value("LOGA (Lohnabzug)")},
        {"", {"G [Beitrag] ZahlungsartExport=Bar"}, "zahlartexport", Value("Bar")},
        {"", {"G [Beitrag] Verfahren=CITYNT"}, "fadnrclass", Value("bofadnrcitynt")},
        {"",
         {"G [Beitrag] Verfahren=CITYNT", "G [Beitrag] PruefePandaNr=0"},
         "validatepandanr",
         Value(false)},
        {"", {"G [Beitrag] Verfahren=HKR"}, "exportmitobjekt", Value(true)},
        {"", {"G [Beitrag] Verfahren=KORVA"}, "exportmitobjekt", Value(false)},
        {"", {"G [Beitrag] Verfahren=CIPKOM"}, "exportmitobjekt", Value(true)},
        {"", {"G [Beitrag] Verfahren=CIPKOM"}, "sepamandatextern", Value(true)},
        {"", {"G [Beitrag] Verfahren=SIMBA"}, "exportbartfilter", Value(true)},
        {"", {"G [Beitrag] Verfahren=DATEV", "G [Beitrag] JAPrefix=JA"}, "japraefix", Value(true)},
    };
    for (const Case &c : cases) {
        Options o;
        // Must be in place before readAll(), because the section is chosen from the record during
        // the client's step.
        o.record.insert(QStringLiteral("beitrverf"), Value(QString::fromUtf8(c.beitrverf)));
        for (const char *s : c.stores)
            o.put(QString::fromUtf8(s));
        o.readAll();
        EXPECT_EQ(o.opt.value(QString::fromLatin1(c.option)), c.expected) << c.beitrverf << " " << c.option;
    }
}

// The rows the options dialog edits are the rows the reader reads: what a row of the dialog
// stores reaches its option, so that the reader cannot look under another key than the one the
// dialog writes (a misspelt key would read the default).
TEST(Optkita, ReadsWhatTheRowsOfTheDialogStore)
{
    const OptionDefs &d = optionDefs();
    struct Case
    {
        // Points at the definition itself, not at a copy with the same key written out. A key
        // changed in the definitions thus changes what is stored here, and the reader has to
        // follow.
        const SettingDef *row;
        Value stored;
        const char *option;
    };
    const Case cases[] = {
        {&d.arbeitgeber, Value(true), "arbeitgeber"},
        {&d.jugendamtendeoffen, Value(true), "jugendamtendeoffen"},
        {&d.erststart, Value("A"), "showonfirststart"},
        {&d.start, Value("F"), "showonstart"},
        {&d.manwechsel, Value("I"), "showonmanchange"},
        {&d.objekt, Value(false), "exportmitobjekt"},
        {&d.fbbeleg, Value(true), "fbbelegbetreuungsjahr"},
        {&d.ferienzeitkat, Value(true), "beitragmitferienbuchung"},
        {&d.ferienzk, Value(true), "ferienzkbisjuli"},
        {&d.ferienmodus, Value("B"), "ferienbeitragsabrechnungsmodus"},
    };
    for (const Case &c : cases) {
        Options o;
        // Gives exportmitobjekt a starting value of true. The objekt row stores false, which would
        // be no visible change under a procedure where the option is off anyway.
        o.put(QStringLiteral("G [Beitrag] Verfahren=CIPKOM"));
        o.readAll();
        const Value before = o.opt.value(QString::fromLatin1(c.option));
        // Guards the test against proving nothing: if the option already had the value to be
        // stored, a reader looking under a wrong key would still pass.
        ASSERT_NE(before, c.stored) << c.option;
        // The row decides which store and key are written; the test names neither.
        ASSERT_TRUE(storeSetting(*c.row, c.stored, SettingStores(&o.app))) << c.option;
        o.readAll();
        EXPECT_EQ(o.opt.value(QString::fromLatin1(c.option)), c.stored) << c.option;
    }
    // The procedure itself, stored by its row.
    Options o;
    // The default is SEPA, so KORVA can only come from the stored entry.
    ASSERT_TRUE(storeSetting(d.verfahren, Value("KORVA"), SettingStores(&o.app)));
    o.readAll();
    EXPECT_EQ(o.opt.value(QStringLiteral("beitragsverfahren")), Value("KORVA"));
}

// Follows one object through several reads, changing the record and the region in between, to show
// which step picks up which source.
TEST(Optkita, ClientRecordAndUserRegion)
{
    Options o;
    o.put(QStringLiteral("G [Oeffnung] Wochentage=7"));
    o.record.insert(QStringLiteral("oeffntage"), Value(6));
    // A list parted by semicolons; the entry ZK:KLV has to be found although it is not the first,
    // and turns zeitkatklv on.
    o.record.insert(QStringLiteral("sstpar"), Value("X;ZK:KLV"));
    currentUser().cdioezese = QStringLiteral("F");
    // Only the first step, so the record's 6 must not show yet. The region already counts here:
    // for F lurbisaug2013 is false, where the default table expects true.
    o.opt.read();
    // Until the client is read the ini files' value holds.
    EXPECT_EQ(o.opt.nwochentage(), 7);
    EXPECT_FALSE(o.opt.lurbisaug2013());
    o.opt.readman();
    EXPECT_EQ(o.opt.nwochentage(), 6);
    EXPECT_TRUE(o.opt.zeitkatklv());
    // A 7 is taken from the ini file but not from the record. The result is the default 5, neither
    // the 7 of the ini file nor the 6 of the read before.
    o.record.insert(QStringLiteral("oeffntage"), Value(7));
    o.opt.readman();
    EXPECT_EQ(o.opt.nwochentage(), 5);

    currentUser().cdioezese = QStringLiteral("H");
    // A changed region takes effect with the client's step alone: the label turns from the default
    // "Elternbeitrag" into "Beitrag" for H.
    o.opt.readman();
    EXPECT_EQ(o.opt.beitragslabel(), QStringLiteral("Beitrag"));
}

TEST(Optkita, NoDefaultNamesADriveOrAWindowsProgram)
{
    Options o;
    o.readAll();
    // Walks over the names the object reports itself, so an option added later is covered without
    // a change here.
    for (const QString &name : o.opt.names()) {
        const Value v = o.opt.value(name);
        // Numbers, dates and switches cannot name a drive and are passed over.
        if (v.isString()) {
            EXPECT_FALSE(namesDriveLetter(v.toString()))
                << name.toStdString() << " " << v.toString().toStdString();
        }
    }
    // The folders and programs proposed where nothing is stored.
    for (const QString &folder :
         {defaultDocumentsFolder(), defaultServerDocumentsFolder(true), defaultDiskFolder(),
          defaultBackupFolder(o.dir.path() + QStringLiteral("/backup"))}) {
        EXPECT_FALSE(namesDriveLetter(folder)) << folder.toStdString();
        EXPECT_TRUE(QDir(folder).isAbsolute()) << folder.toStdString();
    }
#ifndef Q_OS_WIN
    // Outside Windows the default programs must be these two.
    EXPECT_EQ(o.opt.officewordversion(), QStringLiteral("OOW2"));
    EXPECT_EQ(o.opt.officecalcversion(), QStringLiteral("OOC2"));
    // The test does not create this folder itself; it must be there once defaultBackupFolder has
    // been asked for it.
    EXPECT_TRUE(QDir(o.dir.path() + QStringLiteral("/backup")).exists());
#endif
    // A drive counts with either slash, in either case and after a leading blank.
    for (const char *drive : {"A:\\", "c:/x", " G:\\doku\\"})
        EXPECT_TRUE(namesDriveLetter(QString::fromLatin1(drive))) << drive;
    // A letter and colon without a slash do not count, nor does a drive further inside the text.
    for (const char *none : {"/home/a", "A:", "docs\\A:\\", ""})
        EXPECT_FALSE(namesDriveLetter(QString::fromLatin1(none))) << none;
}

// The user's stored choice is MSW in every row, so the row with OOW2 shows it being overruled.
// That happens for region H on a server database, but not for T or S, and not for H once lqarn is
// set.
TEST(Optkita, OfficeProgramsOnAServer)
{
    struct Case
    {
        const char *region;
        bool qarn;
        const char *word;
    } cases[] = {{"H", false, "OOW2"}, {"T", false, "MSW"}, {"S", false, "MSW"}, {"H", true, "MSW"}};
    for (const auto &c : cases) {
        Options o;
        // Application fields are set after construction but before read(), which looks at them to
        // decide.
        o.app.lserverdb = true;
        o.app.optvalues.insert(QStringLiteral("lqarn"), Value(c.qarn));
        // Set after Options is built, so that the constructor has saved the earlier region and
        // each pass of the loop restores it.
        currentUser().cdioezese = QString::fromLatin1(c.region);
        o.put(QStringLiteral("U [Allgemein] OfficeWordVersion=MSW"));
        o.opt.read();
        EXPECT_EQ(o.opt.officewordversion(), QString::fromLatin1(c.word)) << c.region << c.qarn;
        // False in the table of defaults, but true in each of these rows with lserverdb set,
        // whatever the region.
        EXPECT_TRUE(o.opt.vertragsanpassungjemandant());
    }
}

// readman() does not reset this option first. A client without the entry therefore goes on with B
// from the client before, although a fresh object would give K. The result depends on the order in
// which clients are read.
TEST(Optkita, HolidayModeOfALaterClientKeepsTheEarlierValue)
{
    Options o;
    o.put(QStringLiteral("M [Beitrag] FerienBeitragsAbrechnungsmodus=B"));
    o.readAll();
    EXPECT_EQ(o.opt.ferienbeitragsabrechnungsmodus(), QStringLiteral("B"));
    // The next client has no value of its own.
    o.defs.defs.clear();
    // Only the client's step is repeated, on the same object; a new Options would lose the earlier
    // value this test is about.
    o.opt.readman();
    EXPECT_EQ(o.opt.ferienbeitragsabrechnungsmodus(), QStringLiteral("B"));
}

// With lqarn set, holidays per client are off unless FeiertageJeMandant=1 is stored for the
// client, the reverse of the default without lqarn.
TEST(Optkita, QarnEditionKeepsHolidaysCentralUnlessTheClientHoldsThem)
{
    for (const bool perClient : {false, true}) {
        Options o;
        o.app.optvalues.insert(QStringLiteral("lqarn"), Value(true));
        // The group and the client hold opposite values, so the result tells which one was used: 1
        // from the group when holidays are central, 0 from the client when perClient is true.
        o.put(QStringLiteral("G [Kalender] MariaeHimmelfahrt=1"));
        o.put(QStringLiteral("M [Kalender] MariaeHimmelfahrt=0"));
        if (perClient)
            o.put(QStringLiteral("M [Kalender] FeiertageJeMandant=1"));
        o.readAll();
        // The options are read a second time after the client, and this must not undo the choice
        // made from the client's settings.
        o.opt.read();
        EXPECT_EQ(o.opt.feiertagejemandant(), perClient);
        // Central holidays: the system's ini holds none, so the group's counts.
        EXPECT_EQ(o.opt.mariaehimmelfahrtisfeiertag(), !perClient);
    }
}

// The central holidays of the Qarn edition are the system's, where the options dialog keeps them,
// after every read of the start (the options, the client, the options again); a switch only the
// group's ini holds, where an older installation kept it, still counts.
TEST(Optkita, QarnCentralHolidaysAreTheSystemsBeforeTheGroups)
{
    struct Case
    {
        std::vector<const char *> stores;
        // Expected values of the two holidays. In the last row the system's 0 for Friedensfest
        // beats the group's 1: a stored 0 counts as set, and the group is asked only where the
        // system holds no entry.
        bool mariae, friedensfest;
    } cases[] = {
        {{}, true, false},
        {{"S [Kalender] MariaeHimmelfahrt=0", "S [Kalender] Friedensfest=1",
          "G [Kalender] MariaeHimmelfahrt=1", "G [Kalender] Friedensfest=0"},
         false,
         true},
        {{"G [Kalender] MariaeHimmelfahrt=0", "G [Kalender] Friedensfest=1"}, false, true},
        {{"S [Kalender] Friedensfest=0", "G [Kalender] Friedensfest=1"}, true, false},
    };
    for (const Case &c : cases) {
        Options o;
        // The flag has to be there before the first read, since it decides which stores count for
        // the holidays.
        o.app.optvalues.insert(QStringLiteral("lqarn"), Value(true));
        QStringList written;
        for (const char *line : c.stores) {
            o.put(QString::fromUtf8(line));
            written << QString::fromUtf8(line);
        }
        o.opt.read();
        // Compared after each of the three reads, so a step that takes the holidays from another
        // store is caught even if the next step would put them right.
        EXPECT_EQ(o.opt.mariaehimmelfahrtisfeiertag(), c.mariae) << written.join(u", ").toStdString();
        o.opt.readman();
        EXPECT_EQ(o.opt.mariaehimmelfahrtisfeiertag(), c.mariae) << written.join(u", ").toStdString();
        o.opt.read();
        EXPECT_FALSE(o.opt.feiertagejemandant());
        EXPECT_EQ(o.opt.mariaehimmelfahrtisfeiertag(), c.mariae) << written.join(u", ").toStdString();
        EXPECT_EQ(o.opt.tornhalerfriedensfestisfeiertag(), c.friedensfest)
            << written.join(u", ").toStdString();
    }
}

} // namespace

namespace {

// Here the record comes from the database instead of the hook. The table starts without the two
// columns and gains them later, on the same option object.
TEST(Optkita, ReadsTheActiveClientsRecordFromTheClientTable)
{
    test::TestClient client;
    ASSERT_TRUE(client.ok) << client.error.toStdString();
    Options o;
    // Clears the hook set by the constructor; otherwise readman() would ask the empty record and
    // not the table.
    o.opt.manrecord = nullptr;
    // Selects the row by mannr. Two clients are stored, so a read that ignored the number could be
    // noticed.
    o.app.nmannr = 2;
    // An older record without the fee procedure and opening days.
    ASSERT_TRUE(
        client.db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY, id CHAR(10))")));
    ASSERT_TRUE(client.db().exec(
        QStringLiteral("INSERT INTO sys.sysman (mannr, id) VALUES (1, 'EINS'), (2, 'ZWEI')")))
        << client.db().lastError().toStdString();
    // Columns absent from the table must not fail the read; the days fall back to 5 and the
    // section to the plain Beitrag.
    o.opt.readman();
    EXPECT_EQ(o.opt.nwochentage(), 5);
    EXPECT_EQ(o.opt.beitragsinisect(), QStringLiteral("Beitrag"));

    ASSERT_TRUE(client.db().exec(QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN oeffntage NUMERIC")));
    ASSERT_TRUE(client.db().exec(QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN beitrverf TEXT")));
    // Only client 2 gets values. The added columns stay NULL for client 1, which the last step
    // uses.
    ASSERT_TRUE(client.db().exec(
        QStringLiteral("UPDATE sys.sysman SET oeffntage = 6, beitrverf = 'datev' WHERE mannr = 2")));
    o.opt.readman();
    EXPECT_EQ(o.opt.nwochentage(), 6);
    EXPECT_EQ(o.opt.beitragsinisect(), QStringLiteral("BeitragDATEV"));
    // Back to a client whose fields are NULL: the days return to 5 and the section to Beitrag, so
    // nothing of client 2 is carried over. This differs from the holiday mode, which keeps its
    // earlier value.
    o.app.nmannr = 1;
    o.opt.readman();
    EXPECT_EQ(o.opt.nwochentage(), 5);
    EXPECT_EQ(o.opt.beitragsinisect(), QStringLiteral("Beitrag"));
}

} // namespace
