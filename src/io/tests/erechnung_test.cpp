#include "app/xprofile.h"
#include "io/erechnung.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QLibrary>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// What the stand-in kit received last ("name|arg|arg…").
QString lastCall()
{
    // Opening the same path again reaches the library already loaded in this process, so the
    // record left by xerechnung's calls is visible here. QLibrary does not unload it on
    // destruction.
    QLibrary lib(QStringLiteral(KITA_XRFAKE));
    auto fn = reinterpret_cast<const char *(*)()>(lib.resolve("xrfake_last"));
    return fn ? QString::fromLatin1(fn()) : QStringLiteral("<no stand-in>");
}

// texts(3) gives t1, t2, t3. As the texts differ, a swapped or dropped argument shows up in the
// record.
QStringList texts(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("t%1").arg(i);
    return out;
}

class ERechnungTest : public ::testing::Test
{
protected:
    // Failed bindings raise messages, which the tests then count and read through messages().
    ERechnungTest() { prompter.allowMessages(); }
    test::TestProgram app;
    test::TempDir dir;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

} // namespace

TEST_F(ERechnungTest, EveryAliasReachesItsKitFunctionWithItsArguments)
{
    xerechnung xr(QStringLiteral(KITA_XRFAKE));
    ASSERT_TRUE(xr.isbound()) << xr.cerror.toStdString();
    EXPECT_TRUE(prompter.messages().isEmpty());

    struct Case
    {
        // Building the table calls nothing; the lambdas run one by one in the loop below, so each
        // record can be read before the next call replaces it.
        std::function<int()> call;
        int result;
        QString arrived;
    };
    const auto joined = [](const char *name, int n) {
        return QString::fromLatin1(name) + u'|' + texts(n).join(u'|');
    };
    const std::vector<Case> cases = {
        {[&] { return xr.XRec_SetProperty(QStringLiteral("Version"), QStringLiteral("3.0")); }, 1,
         QStringLiteral("XR_SetProperty|Version|3.0")},
        {[&] { return xr.XRec_CreateFile(QStringLiteral("/tmp/r.xml")); }, 2,
         QStringLiteral("XR_CreateFile|/tmp/r.xml")},
        {[&] { return xr.XRec_SetInvoiceData(texts(15)); }, 15, joined("XR_SetInvoiceData", 15)},
        {[&] { return xr.XRec_SetSellerData(texts(17)); }, 17, joined("XR_SetSellerData", 17)},
        {[&] { return xr.XRec_SetCustomerData(texts(15)); }, 15, joined("XR_SetCustomerData", 15)},
        {[&] { return xr.XRec_SetDeliveryData(texts(7)); }, 7, joined("XR_SetDeliveryData", 7)},
        {[&] { return xr.XRec_SetPaymentData(texts(10)); }, 10, joined("XR_SetPaymentData", 10)},
        {[&] { return xr.XRec_AddPosition(texts(17)); }, 17, joined("XR_AddPosition", 17)},
        {[&] { return xr.XRec_AddCharge(3, texts(8)); }, 3,
         joined("XR_AddCharge", 8) + QStringLiteral("|#3")},
        {[&] { return xr.XRec_AddAttachment(texts(4)); }, 4, joined("XR_AddAttachment", 4)},
        {[&] { return xr.XRec_ShowXRechnung(texts(4), 9); }, 9,
         joined("XR_ShowXRechnung", 4) + QStringLiteral("|#9")},
        {[&] { return xr.XRec_IsXRechnung(QStringLiteral("a.xml")); }, 1,
         QStringLiteral("XR_IsXRechnung|a.xml")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.arrived.toStdString();
        EXPECT_EQ(lastCall(), c.arrived);
    }
    // The code from the first call in the table is still there after all the later ones; only the
    // reset below clears it.
    EXPECT_EQ(xr.XRec_LastErrorCode(), 7); // set by XR_SetProperty
    xr.XRec_Reset();
    EXPECT_EQ(lastCall(), QStringLiteral("XR_Reset"));
    EXPECT_EQ(xr.XRec_LastErrorCode(), 0);
}

TEST_F(ERechnungTest, TextsGoOverInTheProgramsCodePage)
{
    xerechnung xr(QStringLiteral(KITA_XRFAKE));
    ASSERT_TRUE(xr.isbound());
    xr.XRec_CreateFile(QStringLiteral("Gebühr 5 €"));
    QLibrary lib(QStringLiteral(KITA_XRFAKE));
    auto fn = reinterpret_cast<const char *(*)()>(lib.resolve("xrfake_last"));
    ASSERT_TRUE(fn);
    // Compares raw bytes, because lastCall decodes as Latin-1, where 0x80 is not the euro sign. In
    // Windows-1252 ü is 0xFC and € is 0x80.
    EXPECT_EQ(QByteArray(fn()), QByteArray("XR_CreateFile|Geb\xfchr 5 \x80"));
}

TEST_F(ERechnungTest, AWrongNumberOfTextsCallsNothing)
{
    xerechnung xr(QStringLiteral(KITA_XRFAKE));
    ASSERT_TRUE(xr.isbound());
    xr.XRec_CreateFile(QStringLiteral("before"));
    EXPECT_EQ(xr.XRec_SetInvoiceData(texts(14)), -1);
    EXPECT_EQ(xr.cerror, QStringLiteral("XRec_SetInvoiceData erwartet 15 Texte, übergeben wurden 14."));
    EXPECT_EQ(xr.XRec_AddCharge(1, texts(9)), -1);
    EXPECT_EQ(lastCall(), QStringLiteral("XR_CreateFile|before"));
}

TEST_F(ERechnungTest, AMissingOrIncompleteKitIsReportedAndNothingIsCalled)
{
    {
        xerechnung xr(dir.path() + QStringLiteral("/nokit.so"));
        EXPECT_FALSE(xr.isbound());
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("konnte nicht geladen werden")))
            << prompter.messages().first().toStdString();
        // Calls on an unbound object return -1 and raise no further message, as the total at the
        // end of the test shows.
        EXPECT_EQ(xr.XRec_CreateFile(QStringLiteral("x")), -1);
        EXPECT_EQ(xr.XRec_LastErrorCode(), -1);
        xr.XRec_Reset(); // must not crash
    }
    xerechnung part(QStringLiteral(KITA_XRFAKE_INCOMPLETE));
    EXPECT_FALSE(part.isbound());
    EXPECT_TRUE(part.cerror.contains(QStringLiteral("es fehlen die Funktionen: XR_IsXRechnung")))
        << part.cerror.toStdString();
    EXPECT_EQ(part.XRec_SetProperty(QStringLiteral("a"), QStringLiteral("b")), -1);
    // One message for each of the two failed bindings.
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(ERechnungTest, TheLibraryNameIsASystemSetting)
{
    EXPECT_EQ(xerechnung::configuredLibrary(), QStringLiteral("sevXR30"));
    // Points the system settings to a file in the test's own directory, so that the entry written
    // next is the one configuredLibrary reads.
    app.sysini.cinifilename = QDir(dir.path()).filePath(QStringLiteral("sys.ini"));
    ASSERT_TRUE(ini::writeValue(app.sysini.cinifilename, QStringLiteral("XRechnung"),
                                QStringLiteral("Bibliothek"), QStringLiteral(KITA_XRFAKE)));
    EXPECT_EQ(xerechnung::configuredLibrary(), QStringLiteral(KITA_XRFAKE));
    // Without an argument the constructor takes the configured name and keeps it in clibrary.
    xerechnung xr;
    EXPECT_TRUE(xr.isbound()) << xr.cerror.toStdString();
    EXPECT_EQ(xr.clibrary, QStringLiteral(KITA_XRFAKE));
}
