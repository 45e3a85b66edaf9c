/*
 * Checks the online update from reading the description to telling the user and keeping the weekly
 * date. The first tests call the parser, the version and address helpers and the curl fetcher
 * directly, with local files as sources. The later ones drive an application object whose fetcher,
 * address and clock are set by the test. A recording prompter stands in for the dialogs, so each
 * outcome is read from its questions and boxes, the opened pages and the group ini.
 */
#include "app/webupdate.h"
#include "app/xapplication.h"
#include "support/initestaccess.h"
#include "support/recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kita;
using kita::test::RecordingPrompter;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.path() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

// Gives a complete description in which only the version differs between tests; the display text
// and the info page stay fixed, so they can be compared literally.
QByteArray description(const char *version)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<update><version>") + version +
           "</version><versionstr>7.6-0 vom 01.03.2026</versionstr>"
           "<infofile>https://update.example/info/76.htm</infofile></update>";
}

// Counts the fetches and answers with a fixed document.
class CountingFetcher : public UpdateFetcher
{
public:
    // Points to a counter of the test and is not owned; the counter must live as long as fetches
    // can happen.
    int *count;
    QByteArray doc;
    explicit CountingFetcher(int *c, QByteArray d) : count(c), doc(std::move(d)) {}
    bool fetch(const QString &, QByteArray &data, QString &) override
    {
        ++*count;
        data = doc;
        return true;
    }
};

} // namespace

TEST(WebUpdate, ReadsTheDescription)
{
    UpdateInfo info;
    ASSERT_TRUE(parseUpdateInfo(description("7600"), info));
    EXPECT_EQ(info.version, "7600");
    EXPECT_EQ(info.versionstr, "7.6-0 vom 01.03.2026");
    EXPECT_EQ(info.infofile, "https://update.example/info/76.htm");
    // A missing version, a document cut off inside a tag and an empty document must each be
    // reported as unreadable.
    EXPECT_FALSE(parseUpdateInfo("<update><versionstr>x</versionstr></update>", info));
    EXPECT_FALSE(parseUpdateInfo("<update><version>7600</vers", info));
    EXPECT_FALSE(parseUpdateInfo("", info));
}

TEST(WebUpdate, VersionDigitsAndInfoPages)
{
    EXPECT_EQ(versionDigits("7506"), 7506);
    // Dots and hyphens inside a short version are dropped, so 7.5-06 gives 7506, yet in
    // 7505-040226 the date after the hyphen does not count and 7505 remains.
    EXPECT_EQ(versionDigits("7.5-06"), 7506);
    EXPECT_EQ(versionDigits("7505-040226"), 7505);
    EXPECT_EQ(versionDigits("v8"), 8);
    EXPECT_EQ(versionDigits(""), 0);

    const QString base = "https://update.example/updates/diva/velnarkita.xml";
    EXPECT_EQ(infoPageUrl("https://a.example/x.htm", base), "https://a.example/x.htm");
    EXPECT_EQ(infoPageUrl("info.htm", base), "https://update.example/updates/diva/info.htm");
    // The base is a local file here, so even the relative name setup.exe gives no web address.
    // Every entry must come back as empty text.
    for (const char *unsafe :
         {"http://a.example/x.htm", "file:///etc/passwd", "javascript:alert(1)", "setup.exe", ""})
        EXPECT_EQ(infoPageUrl(unsafe, "file:///tmp/d.xml"), "") << unsafe;
}

TEST(WebUpdate, CurlReadsAFileFixture)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "velnarkita.xml", description("7600"));
    CurlUpdateFetcher curl;
    QByteArray data;
    QString error;
    ASSERT_TRUE(curl.fetch(QUrl::fromLocalFile(path).toString(), data, error)) << error.toStdString();
    EXPECT_EQ(data, description("7600"));
    // A missing file must fail and leave a reason in the error text, which the caller can show or
    // log.
    EXPECT_FALSE(curl.fetch(QUrl::fromLocalFile(dir.path() + "/fehlt.xml").toString(), data, error));
    EXPECT_FALSE(error.isEmpty());
    // Plain HTTP is refused: the description must come over TLS.
    EXPECT_FALSE(curl.fetch("http://127.0.0.1:9/velnarkita.xml", data, error));
}

TEST(WebUpdate, TellsOfANewerVersionAndOpensItsPage)
{
    QTemporaryDir dir;
    RecordingPrompter prompts;
    // Installed before the application exists and removed after it is gone, since locals are
    // destroyed in reverse order.
    ScopedPrompter sp(&prompts);
    xapplication app;
    app.updatefetcher = std::make_unique<CurlUpdateFetcher>();
    QStringList opened;
    app.steps.openurl = [&](const QString &url) {
        opened << url;
        return true;
    };

    app.cwebupdateurl = QUrl::fromLocalFile(writeFile(dir, "neu.xml", description("7600"))).toString();
    // Exactly one answer is queued: a second question would find the list empty and fail the test.
    prompts.answers = {true};
    EXPECT_TRUE(app.webupdate(false));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(
        "Eine neue Version von Velnar-DIDI ist verfügbar: 7.6-0 vom 01.03.2026"));
    EXPECT_EQ(opened, QStringList{"https://update.example/info/76.htm"});

    // The same version: silent unless the user asked.
    app.cwebupdateurl = QUrl::fromLocalFile(writeFile(dir, "gleich.xml", description("7509"))).toString();
    // The program counts as version 7509, so a description with 7509 is not newer. The argument
    // tells whether the user asked, and only then does a box say so.
    EXPECT_FALSE(app.webupdate(false));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(app.webupdate(true));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Sie verwenden die aktuelle Version von Velnar-DIDI.");
    EXPECT_EQ(prompts.boxes[0].caption, "Velnar-DIDI Online-Update");

    // Unreachable: silent unless asked.
    app.cwebupdateurl = QUrl::fromLocalFile(dir.path() + "/fehlt.xml").toString();
    EXPECT_FALSE(app.webupdate(false));
    // Boxes add up over the whole test, so the count must still be 1 from the step before.
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_FALSE(app.webupdate(true));
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[1].text, "Die Update-Informationen konnten nicht abgerufen werden.");
    EXPECT_EQ(opened.size(), 1);
}

// Runs the weekly check as if today were 21.12.2026. A last check on 15.12. is six days old and
// does nothing; one on 14.12. is seven days old and is due. With the automatic switch on, a due
// check fetches without a dialog; asking explicitly shows the dialog even one day after the last
// check.
TEST(WebUpdate, WeeklyCheck)
{
    QTemporaryDir dir;
    RecordingPrompter prompts;
    ScopedPrompter sp(&prompts);
    const QString grpIni = dir.path() + "/diva.ini";
    struct Case
    {
        const char *last;      // [Allgemein] LetzterUpdateCheck, "" for none
        const char *autoCheck; // [Allgemein] UpdateCheckAuto
        bool askFlag;
        bool answer, boxTicked; // the consent dialog
        int dialogs, fetches;
        const char *lastAfter, *autoAfter;
    } cases[] = {
        {"15.12.2026", "0", false, true, false, 0, 0, "15.12.2026", "0"},
        {"14.12.2026", "0", false, false, false, 1, 0, "14.12.2026", "0"},
        {"14.12.2026", "0", false, true, true, 1, 1, "21.12.2026", "1"},
        {"", "", false, true, false, 1, 1, "21.12.2026", "0"},
        {"01.12.2026", "1", false, false, false, 0, 1, "21.12.2026", "1"},
        {"20.12.2026", "1", true, true, false, 1, 1, "21.12.2026", "0"},
    };
    for (const auto &c : cases) {
        // Each case starts without a group ini, or the date written by the case before would
        // decide this one.
        QFile::remove(grpIni);
        xapplication app;
        app.cgrouppath = dir.path() + QDir::separator();
        app.clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(9, 0)); };
        // An empty text leaves the entry out altogether, which is the state before any check was
        // made.
        if (*c.last)
            iniSet(app.groupini, "Allgemein", "LetzterUpdateCheck", c.last);
        if (*c.autoCheck)
            iniSet(app.groupini, "Allgemein", "UpdateCheckAuto", c.autoCheck);
        int fetches = 0;
        // The description carries the program's own version, so no question about a newer one
        // comes up; none is queued in the prompter.
        app.updatefetcher = std::make_unique<CountingFetcher>(&fetches, description("7509"));
        app.cwebupdateurl = "https://update.example/updates/diva/velnarkita.xml";
        prompts.updateChecks = 0;
        prompts.updateAnswer = c.answer;
        prompts.updateAutoCheck = c.boxTicked;
        prompts.boxes.clear();
        app.checkfornewupdate(c.askFlag);
        const std::string at = std::string(c.last) + "/" + c.autoCheck + (c.askFlag ? "/ask" : "");
        EXPECT_EQ(prompts.updateChecks, c.dialogs) << at;
        EXPECT_EQ(fetches, c.fetches) << at;
        // A declined dialog leaves the old date, so the check stays due; a fetch moves it to
        // 21.12.2026.
        EXPECT_EQ(iniGet(app.groupini, "Allgemein", "LetzterUpdateCheck"), c.lastAfter) << at;
        EXPECT_EQ(iniGet(app.groupini, "Allgemein", "UpdateCheckAuto", "0"), c.autoAfter) << at;
        // Asked by the user means told of the result, even when nothing is newer.
        EXPECT_EQ(prompts.boxes.size(), c.fetches && c.dialogs ? 1 : 0) << at;
    }
}
