/*
 * Checks the HTML pages made from the change log: the log of a day or range, the history of one
 * record and the log of one type. getdaylog() returns the path of the page it wrote, which the
 * tests read back; showdatalog() and showlog() hand theirs to the viewer hook, which the test
 * replaces to catch title and content. All fixture tests count on the same seven entries, so a
 * changed time, client or type there shifts the expected lists of several of them.
 */
#include "data/chloghtml.h"
#include "data/hooks.h"
#include "pdef_fixture.h"

namespace kita::test {
namespace {

class ChlogHtmlTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the statements below need its open database.
        ServicesFixture::SetUp();
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, kname CHAR(20))")));
        // The angle brackets in the client's name show whether titles and headings are escaped.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, kname) VALUES (5, 'Kita <Sonne>'), (3, 'Hort')")));
        // Clients 5 and 3 belong to group 3, client 9 to group 4. A log over all clients must
        // therefore show the first two and leave out the third.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 5, 3), (2, 3, 3), (3, 9, 4)")));
        // Entries of the active client 5, of client 3 of the same group and of client 9 of another.
        add(1, "ki12", "FCH",
            "<fc><fn>Name</fn><ov>M&lt;ller</ov><nv>Müller &amp; Co</nv></fc>"
            "<fc><fn>Notiz</fn><ov></ov><nv>a\\nb</nv></fc>",
            "2025-12-24 09:00:00", 7, 5);
        // This title holds < and & as they are, while entry 1 holds them escaped already. The page
        // must show both escaped exactly once.
        add(2, "", "BACKUP", "<msg><title>Sicherung <ok> & fertig</title><text>Datei x.zip</text></msg>",
            "2025-12-24 10:00:00", 8, 5);
        add(3, "ki12", "INS", "Essen <gebucht>", "2025-12-24 11:00:00", 7, 3);
        add(4, "ki13", "NEW", "<fc><fn>Name</fn><nv>Neu</nv></fc>", "2025-12-21 08:00:00", 7, 5);
        // 23 days before the 24th, so only a search that reaches far back finds it.
        add(5, "", "SEPA", "<msg><title>SEPA-Datei</title><text>erstellt</text></msg>", "2025-12-01 08:00:00",
            7, 5);
        // Midnight sharp, the first moment of the 25th: it must not appear in a log that ends with
        // the 24th, but it belongs to the history of ki12.
        add(6, "ki12", "DEL", "Buchung gelöscht", "2025-12-25 00:00:00", 7, 5);
        add(7, "", "LOGIN", "", "2025-12-24 12:00:00", 7, 9);
    }
    void add(int id, const char *ref, const char *type, const char *value, const char *at, int user, int mnr)
    {
        // The values are bound, so texts with quotes or markup need no treatment. The time must
        // have exactly the format given, or the QDateTime is invalid.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.chlog (idnr, refkey, ref2key, type, value, anldat, anluser, mnr) "
                           "VALUES (?, ?, '', ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(ref), QString::fromUtf8(type), QString::fromUtf8(value),
             QDateTime::fromString(QString::fromLatin1(at), QStringLiteral("yyyy-MM-dd HH:mm:ss")), user,
             mnr}));
    }
    // The paragraphs of a page, each one line.
    static QStringList paragraphs(const QString &page)
    {
        QStringList out;
        for (const QString &line : page.split(u'\n'))
            if (line.startsWith(QStringLiteral("<p>")))
                out << line;
        return out;
    }
    // User 0 stands for all users and client 0 for all clients of the active group. Empty filters
    // and a null end date leave the log at one day.
    QString day(const QDate &d, qint64 user, qint64 mnr, const char *data = "", const char *type = "",
                const QDate &to = QDate())
    {
        const QString file =
            getdaylog(d, user, mnr, QString::fromLatin1(data), QString::fromLatin1(type), to);
        // An EXPECT, because the ASSERT macros of GoogleTest return without a value and cannot be
        // used in a function that returns one.
        EXPECT_FALSE(file.isEmpty());
        return readFile(file);
    }
    const QDate d24{2025, 12, 24};
};

TEST_F(ChlogHtmlTest, DayLogShowsEachKindOfEntryEscaped)
{
    const QString page = day(d24, 0, 5);
    EXPECT_TRUE(
        page.contains(QStringLiteral("<title>Protokoll für Kita &lt;Sonne&gt; - 24.12.2025</title>")));
    // Client 5 has two entries on the 24th, newest first. The one of 11:00 belongs to client 3,
    // that of midnight to the next day.
    const QStringList p = paragraphs(page);
    ASSERT_EQ(p.size(), 2) << page.toStdString();
    // A msg entry becomes title and text separated by a line break; the user's name is escaped
    // too.
    EXPECT_EQ(p[0],
              QStringLiteral(
                  "<p>24.12.2025 10:00:00 | Bert &amp; &lt;Sohn&gt; | <b>BACKUP</b><br>"
                  "<span class=\"bggreen\">Sicherung &lt;ok&gt; &amp; fertig<br>Datei x.zip</span></p>"));
    // Each fc element gives one table row with the old and the new value; an empty old value
    // leaves its cell empty. The stored text has a backslash and an n between a and b, which the
    // page turns into a line break.
    EXPECT_EQ(
        p[1],
        QStringLiteral(
            "<p>24.12.2025 09:00:00 | Anna Alt | <b>ÄNDERUNG |  (ki12)</b><br><table>"
            "<tr><td>Name</td><td>geändert von</td><td>M&lt;ller</td><td>auf</td><td>Müller &amp; "
            "Co</td></tr>"
            "<tr><td>Notiz</td><td>geändert von</td><td></td><td>auf</td><td>a<br>b</td></tr></table></p>"));
    EXPECT_FALSE(page.contains(QStringLiteral("<ok>")));
}

TEST_F(ChlogHtmlTest, DayLogSelectsByUserClientFiltersAndRange)
{
    // Cuts the 16 characters after the <p> from each paragraph, date and time without the seconds,
    // which is enough to tell the entries apart.
    const auto times = [this](const QString &page) {
        QStringList t;
        for (const QString &p : paragraphs(page))
            t << p.mid(3, 16);
        return t;
    };
    // All clients of the active group (3), not client 9 of group 4.
    EXPECT_EQ(times(day(d24, 0, 0)),
              (QStringList{QStringLiteral("24.12.2025 11:00"), QStringLiteral("24.12.2025 10:00"),
                           QStringLiteral("24.12.2025 09:00")}));
    EXPECT_TRUE(day(d24, 0, 0).contains(
        QStringLiteral("<b> (ki12)</b><br>Essen &lt;gebucht&gt;"))); // INS: the record
    // One user.
    EXPECT_EQ(times(day(d24, 8, 5)), QStringList{QStringLiteral("24.12.2025 10:00")});
    // A data filter reaches back 7 days and takes keys of that id only.
    EXPECT_EQ(times(day(d24, 0, 5, "ki")),
              (QStringList{QStringLiteral("24.12.2025 09:00"), QStringLiteral("21.12.2025 08:00")}));
    // 21.12. lies within the 7 days before the 24th. An entry of type NEW has no old value, so its
    // row holds only the field and its value.
    EXPECT_TRUE(day(d24, 0, 5, "ki")
                    .contains(QStringLiteral(
                        "<b>NEU |  (ki13)</b><br><table><tr><td>Name</td><td>Neu</td></tr></table>")));
    // A type filter reaches back 30 more days.
    EXPECT_EQ(times(day(d24, 0, 5, "", "SEPA")), QStringList{QStringLiteral("01.12.2025 08:00")});
    // A blank after the type makes no difference.
    EXPECT_TRUE(times(day(d24, 0, 5, "", "SEPA ")).size() == 1);
    // An end date: from the day to the start of the end day, both days named.
    const QString range = day(QDate(2025, 12, 21), 0, 5, "", "", QDate(2025, 12, 25));
    // The end date 25.12. is itself excluded, so the heading names the 24th as the last day and
    // the deletion at 25.12. 00:00 is missing from the list.
    EXPECT_TRUE(range.contains(
        QStringLiteral("<h3>Protokoll für Kita &lt;Sonne&gt; - 21.12.2025 bis 24.12.2025</h3>")));
    EXPECT_EQ(times(range),
              (QStringList{QStringLiteral("24.12.2025 10:00"), QStringLiteral("24.12.2025 09:00"),
                           QStringLiteral("21.12.2025 08:00")}));
    // Nothing found.
    EXPECT_EQ(paragraphs(day(QDate(2025, 11, 20), 0, 5)),
              QStringList{QStringLiteral("<p>Keine Einträge gefunden!</p>")});
}

TEST_F(ChlogHtmlTest, RecordHistoryAndTypeLogAreShownThroughTheViewer)
{
    QStringList shown;
    // Each call adds two items, the title and then the page. The list is cleared before the next
    // call so that 0 and 1 keep this meaning.
    dataHooks().htmlViewer = [&shown](const QString &file, const QString &title) {
        shown << title << readFile(file);
    };
    // Replaces the plain key in the headings. Its angle brackets must arrive escaped on the page.
    dataHooks().dataKeyInfoResolver = [](const QString &key) {
        return QStringLiteral("Kind <") + key + u'>';
    };
    const QDateTime created(QDate(2025, 1, 2), QTime(8, 0));
    const QDateTime changed(QDate(2025, 12, 24), QTime(9, 0));
    // The key is given with blanks around it and still finds the entries of ki12.
    showdatalog(QStringLiteral(" ki12 "), QStringLiteral("Müller <Anna>"), 8, created, 7, changed);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Datenänderungsprotokoll: Müller <Anna>"));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("<h3>Datenänderungsprotokoll: Müller &lt;Anna&gt;</h3>")));
    const QStringList p = paragraphs(shown[1]);
    // Creation first; then the active client's entries of the record, newest first.
    ASSERT_EQ(p.size(), 3) << shown[1].toStdString();
    // The creation line comes from the user and time passed in, not from a log entry. The change
    // time passed as well is not shown, since logged changes exist; the entry of client 3 for the
    // same key is left out.
    EXPECT_EQ(p[0], QStringLiteral("<p>Angelegt am 02.01.2025 08:00:00 von Bert &amp; &lt;Sohn&gt;</p>"));
    EXPECT_EQ(p[1], QStringLiteral("<p>25.12.2025 00:00:00 | Anna Alt | <b>DEL</b><br>Buchung gelöscht</p>"));
    EXPECT_TRUE(p[2].startsWith(
        QStringLiteral("<p>24.12.2025 09:00:00 | Anna Alt | <b>ÄNDERUNG | Kind &lt;ki12&gt;</b>")));

    shown.clear();
    // No entry exists for ki99, so the last change passed in is shown instead. A missing creation
    // time gives no creation line.
    showdatalog(QStringLiteral("ki99"), QStringLiteral("Neu"), 0, QDateTime(), 7, changed);
    // value(1) gives an empty text when the viewer was not called, where an index past the end
    // would abort the run.
    EXPECT_EQ(paragraphs(shown.value(1)),
              QStringList{QStringLiteral("<p>Zuletzt geändert am 24.12.2025 09:00:00 von Anna Alt</p>")});
    shown.clear();
    showdatalog(QStringLiteral("ki99"), QStringLiteral("Neu"), 0, QDateTime(), 0, QDateTime());
    EXPECT_EQ(paragraphs(shown.value(1)),
              QStringList{QStringLiteral("<p>Keine Änderungen protokolliert.</p>")});

    shown.clear();
    // showlog() both shows the page and returns its path. Only one entry has the type BACKUP.
    const QString file = showlog(QStringLiteral("BACKUP"), QStringLiteral("Sicherungen"));
    EXPECT_TRUE(file.endsWith(QStringLiteral("chlog.htm")));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Sicherungen"));
    EXPECT_EQ(paragraphs(shown[1]).size(), 1);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Sicherung &lt;ok&gt; &amp; fertig")));
}

TEST(DataKeyInfo, FallbackNamesTheKeyOrTheNumberAlone)
{
    // Applies while no resolver is set. The text starts with a blank, hence the two blanks after
    // the bar in the day log's headings; a key with number 0 gives just the number, an empty key
    // nothing.
    EXPECT_EQ(dataKeyInfo(QStringLiteral("ki123")), QStringLiteral(" (ki123)"));
    EXPECT_EQ(dataKeyInfo(QStringLiteral("ki0")), QStringLiteral("0"));
    EXPECT_EQ(dataKeyInfo(QString()), QString());
}

} // namespace
} // namespace kita::test
