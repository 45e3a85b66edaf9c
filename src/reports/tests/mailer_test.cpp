// Tags of letter and mail texts: every value escaped for its kind of text and never
// scanned again; the mail text of a row in an HTML frame; the file names of a run.

#include "reports/mailer.h"
#include "support/reportfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// One row whose name holds markup of every kind.
class MarkupRow : public ExprScope
{
public:
    bool field(const QString &, const QString &name, Value &out) const override
    {
        if (name.compare(u"name", Qt::CaseInsensitive) == 0)
            return out = Value(QStringLiteral("{\\rtf [x()] <b>&")), true;
        if (name.compare(u"ort", Qt::CaseInsensitive) == 0)
            return out = Value(QStringLiteral("../../etc")), true;
        return false;
    }
};

using MailerTest = ReportFixture;

TEST_F(MailerTest, ValuesAreEscapedForTheirTextAndNeverScannedAgain)
{
    struct Case
    {
        const char *text, *mode, *expected;
    };
    const Case cases[] = {
        {"Hallo [name]!", "RTF", "Hallo \\{\\\\rtf [x()] <b>&!"},
        {"<p>[name]</p>", "HTML", "<p>{\\rtf [x()] &lt;b&gt;&amp;</p>"},
        {"Hallo <alltrim(name)>, [name]", "TXT", "Hallo {\\rtf [x()] <b>&, {\\rtf [x()] <b>&"},
        // An HTML or RTF text keeps its own "<" and ">": they are markup, not tags.
        {"<b>[name]</b>", "RTF", "<b>\\{\\\\rtf [x()] <b>&</b>"},
    };
    const MarkupRow row;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fillTemplate(QString::fromUtf8(c.text), QString::fromLatin1(c.mode), row),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(MailerTest, TheMessageGoesIntoTheHtmlFrameAsText)
{
    const QString frame = out(QStringLiteral("rahmen.htm"));
    ASSERT_TRUE(writeFile(frame, "<html><body><p>[nachricht]</p><hr><i>[name]</i></body></html>"));
    xReportMailer m;
    ASSERT_TRUE(m.setmailtextandmessagemuster(QStringLiteral("Post für <alltrim(name)>"), QString(), frame,
                                              QStringLiteral("Guten Tag [name],\r\nviele Grüße"), QString()));
    CursorRows none;
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE currow (name TEXT, ort TEXT)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO currow VALUES ('{\\rtf [x()] <b>&', '../../etc')")));
    ASSERT_TRUE(none.load(db(), QStringLiteral("currow")));
    m.rows = &none;
    EXPECT_EQ(m.subjectForRow(), QStringLiteral("Post für {\\rtf [x()] <b>&"));
    EXPECT_EQ(m.textForRow(),
              QStringLiteral("<html><body><p>Guten Tag {\\rtf [x()] &lt;b&gt;&amp;,<br />viele "
                             "Grüße</p><hr><i>{\\rtf [x()] &lt;b&gt;&amp;</i></body></html>"));

    // A file name of the run: a value never names a folder.
    m.setarchivmuster(QString(), QStringLiteral("Briefe\\[ort] [name]"));
    const QString file = m.getarchivfilename();
    EXPECT_EQ(QDir::fromNativeSeparators(file),
              dir.path() + QStringLiteral("/tmp/Briefe/.._.._etc {_rtf [x()] _b_&.pdf"));
    EXPECT_TRUE(QFileInfo(file).dir().exists());
}

} // namespace
} // namespace kita::test
