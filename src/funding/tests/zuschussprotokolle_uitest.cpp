// The printed protocols of the older funding settlement over the facility of the funding
// figures: the KFA protocol without the filler rows, the portal protocols of the children
// per municipality and booking-time category, and the staff's weekly hours.
#include "funding/zuschussabrechnung.h"
#include "kibigwebclient.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

class ZuschussProtokolle : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        for (const char *m : {"a", "r", "t"}) {
            const QString folder = dir.path() + QStringLiteral("/prog/") + QString::fromLatin1(m);
            ASSERT_TRUE(QDir().mkpath(folder));
            ctx.setFolder(QChar::fromLatin1(*m), folder);
        }
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/prog/t/"));
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            QStringList all;
            for (const DisplayPage &p : doc.pages)
                all << p.texts();
            previews << all.join(u' ');
        };
        ASSERT_TRUE(installShippedLayouts());
        a.nabryear = 2024;
        a.dstichtag = QDate(2024, 10, 15);
        a.nbasiswert = Money::fromWhole(1000);
        ASSERT_TRUE(a.getabrechnungsdaten(true));
    }
    void TearDown() override
    {
        reportsHooks().preview = {};
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    static int count(const QString &text, const QString &what) { return int(text.count(what)); }

    bozuschussabrechnung a;
    QStringList previews;
};

TEST_F(ZuschussProtokolle, TheKfaProtocolListsTheCountedChildrenOnly)
{
    // The portal protocol adds the filler rows; the KFA protocol never shows them.
    ASSERT_TRUE(a.printkibigprotokoll(true, true, false));
    ASSERT_TRUE(a.printprotokoll(true));
    ASSERT_EQ(previews.size(), 2);
    const QString text = previews.at(1);
    for (const char *s : {"Protokoll zur KFA-Tabelle", "Stichtag: 15.10.2024", "Gemeinde", "Kind",
                          "Förderbetrag", "Kind01 Kind", "Kind60 Kind", "1250,00 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Sixty children, each once, the seat Nord (index 1) first; no municipality's filler rows.
    EXPECT_EQ(count(text, QStringLiteral("Nord ")), 20);
    EXPECT_EQ(count(text, QStringLiteral(" Kind 1 1 ")), 60);
    EXPECT_LT(text.indexOf(QStringLiteral("Kind21 Kind")), text.indexOf(QStringLiteral("Kind01 Kind")));
}

TEST_F(ZuschussProtokolle, ThePortalProtocolShowsEveryCategoryOfEveryMunicipality)
{
    struct Case
    {
        const char *typ, *title, *subtitle;
    };
    for (const Case &c : {Case{"", "Protokoll für Antrag auf Abschlag in KiBiG.web",
                               "Anzahl der Kinder in den Förderkategorien - Stichtag: 15.10.2024"},
                          Case{"MIG", "Buchungsstatistik",
                               "Kinder ohne und mit Migrationshintergrund - Stichtag: 15.10.2024"}}) {
        previews.clear();
        ASSERT_TRUE(a.printkibigprotokoll(true, true, false, QString::fromLatin1(c.typ))) << c.typ;
        ASSERT_EQ(previews.size(), 1);
        EXPECT_TRUE(previews.at(0).contains(QString::fromUtf8(c.title))) << c.typ;
        EXPECT_TRUE(previews.at(0).contains(QString::fromUtf8(c.subtitle))) << c.typ;
    }
    // The empty lines of the categories without children go into the printout only: the
    // counted children stay as they were, and printing again lists nothing twice.
    EXPECT_EQ(a.curKMFF.size(), 60);
    previews.clear();
    ASSERT_TRUE(a.printkibigprotokoll(true, true, false, QString()));
    ASSERT_TRUE(a.printkibigprotokoll(true, true, false, QString()));
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews.at(0), previews.at(1));
}

TEST_F(ZuschussProtokolle, TheStaffProtocolListsAMemberInEachArea)
{
    ASSERT_TRUE(a.printkibigprotokoll(true, false, true));
    ASSERT_EQ(previews.size(), 1);
    const QString text = previews.at(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Personalwochenstunden - Stichtag: 15.10.2024")))
        << text.toStdString();
    // Skilled and additional staff: Gams twice, first among the skilled.
    EXPECT_EQ(count(text, QStringLiteral("Gams, Eva")), 2) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Amsel, Eva")), text.indexOf(QStringLiteral("Eibe, Eva")));
    EXPECT_LT(text.indexOf(QStringLiteral("Hase, Eva")), text.lastIndexOf(QStringLiteral("Gams, Eva")));
    EXPECT_FALSE(text.contains(QStringLiteral("Igel")));
    // Neither protocol: nothing printed.
    previews.clear();
    EXPECT_FALSE(a.printkibigprotokoll(true, false, false));
    EXPECT_TRUE(previews.isEmpty());
}

} // namespace
} // namespace kita::test
