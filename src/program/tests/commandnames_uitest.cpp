// The named commands, batch jobs and report actions of the modules in the started program:
// each module registers its own, and the import bars, the prompt and the command line
// still find every one of them under the name they always called it by.

#include "program/batchjobs.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "reports/templatefunctions.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Every command the program offered from the fees, exports, portals, imports and admin
// tools, as the prompt and the configured import entries call them.
const char *const moduleCommands[] = {
    // fees
    "importChangedBV", "importBeitragsArten",
    // exports
    "importfehlzeiten",
    // portals
    "importQARNPortal", "portalsync",
    // imports
    "importGen", "importGenVorlage", "importJvl_SAP_PERSONAL", "importJvl_SAP_PERSONALDIR", "importBatchSAP",
    "importKinderDaten", "importKinderDatenVorlage", "importdatevdeb", "importMBSarnow", "importFBSarnow",
    "importSarnowMabFun", "importMBSarnowAlt", "importJvlSAP", "importJvl_SAP_GPINITIAL", "importJvl_MAN",
    "importBrechtal", "importMBHalvik", "importKORVAAdr", "convertInfoToPKObj", "importqtspers",
    "importVKHPNr", "importGenMab", "importWK", "importWKPers", "importWKMandanten", "importNupian",
    "importEK", "updateimportEK", "importGenMan", "importGenUser", "exportJvl_SAP_GP", "importJvl_SAP_GP",
    "importJvl_SAP_GPDIR", "divaProEinrichten", "importDivaPro",
    // admin tools
    "importStatAdressenXLS", "ImportVKHMDebNr", "importFenwyrDebNr", "sysdliblz", "importPLZOrt",
    "importbartbetrxml", "compareKindMemos", "validateBankverbindungen", "setAllBankNamen", "diffSysIni",
    "clearBuchungen", "clearAnstellungen", "datumpluseinJahr", "datumkindpluseinJahr", "datumminuseinJahr",
    "datummabminuseinJahr", "convertAllToVersion5", "convertToVersion501", "convertDunvelToVersion5",
    "convertAllToVersion6", "updatebelegungen", "updateVersion4", "updateDataToVersion721", "fakeDaten",
    "setMADOrt", "setMADTel", "cleanAllData", "repairFerienbuchungen2025", "createNewBartBetrSets",
    "updateSelvaroM", "updateAllSelvaroM",
    // admin upkeep repairs
    "repairExtBZahlerFadNr", "updateDebitorennummernbereiche", "setAllAdrIDs", "createkindandmabid",
    "setKinderIds", "setFADAsKinderIds", "resetFADNummern", "shiftFADNummern", "combineBeitragsarten",
    "repairBeitragsSchemen", "repairBBelege", "repairLBBelege", "deleteBadReferences", "repairErzBer",
    "repairBuchungsreferenzen", "updateArchivDateiPfad", "updateFuehrungszeugnisAusFunktionen",
    "testArtenOfZusatzfunktionen", "repairManGruppen", "repairManBereiche", "repairMandanten",
    "repairAllPickFields", "repairMerkmale", "compareTables", "updateMandateStructure", "updateuser",
    "findBeitragsAenderungen", "findAllBeitragsAenderungen", "testFindSingleBA", "testFindBA",
    // admin resets
    "resetMandate", "resetKinderUndMABDaten", "resetPortale", "resetDienstplandaten", "resetDORAZEDE1Daten",
    "resetDORAZEDE2Daten", "removeOldAnalysen"};

struct JobName
{
    const char *kind;
    const char *area;
    const char *id;
};

// The command line's jobs "<kind>:<area>:<id>:<group>:<batch id>" of those modules.
const JobName moduleJobs[] = {
    {"export", "kinder", ""}, {"import", "fehlzeiten", ""}, {"import", "sap", ""}, {"export", "sap", "GP"}};

// The actions an evaluation's layout names.
const char *const moduleReportActions[] = {"setTagesWochenPlanAusAnstellung", "createFullKindDatenCursor"};

} // namespace

TEST(ModuleCommandsInTheProgram, EveryCommandJobAndActionIsFoundByItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    QStringList missing, undescribed;
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        for (const char *name : moduleCommands) {
            const QString n = QString::fromLatin1(name);
            if (!commandRegistry().contains(n))
                missing << n;
            // The toolbar's portal exchange is the one command without a description.
            else if (n != u"portalsync" && commandRegistry().description(n).trimmed().isEmpty())
                undescribed << n;
        }
        for (const JobName &j : moduleJobs)
            if (!batchJobs().contains(QString::fromLatin1(j.kind), QString::fromLatin1(j.area),
                                      QString::fromLatin1(j.id)))
                missing << QStringLiteral("%1:%2:%3")
                               .arg(QString::fromLatin1(j.kind), QString::fromLatin1(j.area),
                                    QString::fromLatin1(j.id));
        for (const char *name : moduleReportActions)
            if (!reportActions().contains(QString::fromLatin1(name)))
                missing << QString::fromLatin1(name);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    EXPECT_TRUE(undescribed.isEmpty()) << undescribed.join(u' ').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
