/*
 * Copies function kinds and mail templates into XML files in the temp folder, pastes them again
 * and checks the rows and messages that result. Function kinds go from the fixture's session to a
 * second session, target, which toTarget() makes current together with its client. For mail
 * templates one session plays both installations, its rows being changed between copy and paste.
 * An export takes the name of a cursor of keys, and an import asks through the prompter, so the
 * answers must be queued before the call. In these tests a paste returns the new key when one
 * record arrived and 0 when several or none did.
 */
#include "admin/masterdatatransfer.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/statementscut.h"

#include <QFile>
#include <QProcess>

using namespace kita;
using namespace kita::test;

namespace {

// Two clients of one installation: QUELLE (number 1, the fixture's session) and ZIEL
// (number 2); the clipboard files lie in the installation's temp folder.
class MasterDataTransferTest : public ClientFixture
{
protected:
    MasterDataTransferTest()
        : ClientFixture(ClientSetup().client(QStringLiteral("QUELLE"), 1).clientTables().systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        // The user number 3 turns up in anluser of the pasted rows and tells them from rows
        // inserted directly, which show 0.
        setBoUser(3, QStringLiteral("Maria"));
        // The target's database must exist before the session opens it. Both sessions share one
        // system folder.
        ASSERT_TRUE(data_create_db(targetDir()));
        ASSERT_TRUE(target.open(targetDir(), systemDir())) << target.lastError().toStdString();
        // A name with a bare ampersand and one with the text of an entity, as typed.
        exec(session.connection(),
             QStringLiteral("INSERT INTO funktion (funr, bez, typ, mnr) VALUES (3, 'Hygiene & Erste Hilfe', "
                            "'B', 1), (4, 'Brandschutz &amp; Räumung', 'F', 1), (5, 'Sprachkita', 'Z', 1)"));
    }
    // toTarget() changes state that outlives a test. The target is also destroyed before the base
    // class, so the fixture's own session must be current again by then.
    void TearDown() override
    {
        session.makeCurrent();
        ctx.setClient(QStringLiteral("QUELLE"), 1);
    }

    QString targetDir() const { return dir.path() + QStringLiteral("/ziel"); }
    // Session and client number are switched together: the first decides which database is
    // written, the second the mnr that the pasted rows get.
    void toTarget()
    {
        target.makeCurrent();
        ctx.setClient(QStringLiteral("ZIEL"), 2);
    }
    QString file() const { return dir.path() + QStringLiteral("/temp/fu.txt"); }
    // A failed statement is reported with its text but ends only this helper; the calling test
    // runs on.
    void exec(Connection &c, const QString &sql)
    {
        ASSERT_TRUE(c.exec(sql)) << c.lastError().toStdString() << " " << sql.toStdString();
    }
    // Builds the cursor in the source session with the single integer column n_id. The keys need
    // not exist in any table. As the name is fixed, a test has one such cursor at a time.
    QString cursorOf(const QList<qint64> &keys)
    {
        QueryResult rows;
        rows.columns = {ColumnInfo{QStringLiteral("n_id"), u'I'}};
        for (qint64 k : keys)
            rows.rows << QList<Value>{Value(k)};
        EXPECT_TRUE(cursor::createFrom(session.connection(), QStringLiteral("curmarked"), rows));
        return QStringLiteral("curmarked");
    }
    QStringList kinds()
    {
        return queryRows(target.connection(),
                         QStringLiteral("SELECT bez, typ, mnr, anluser FROM main.funktion ORDER BY bez"));
    }
    Session target;
};

TEST_F(MasterDataTransferTest, FunctionKindsOfNewNamesArriveAsTypedAndOnlyOnce)
{
    // Key 77 has no row, so four keys give three kinds in the message.
    exportXMLFunktionen(cursorOf({3, 4, 5, 77}));
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Die Daten von 3 Funktionen wurden in die Ablage übernommen!"));
    // Needs xmllint on the search path; if it cannot be started, execute() returns a negative code
    // and the check fails as well.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file()}), 0);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The bytes are compared unchanged: the records start after CR LF, but the lines inside a
    // record end in a bare CR.
    EXPECT_TRUE(bytes.contains(
        "<FUNKTIONEN>\r\n<FUNKTION>\r  <FUNR>3</FUNR>\r  <BEZ>Hygiene &amp; Erste Hilfe</BEZ>\r"));
    // The name already holds the text &amp;, whose ampersand is escaped once more to &amp;amp;, so
    // reading it back gives the name as typed. The umlaut is the single byte E4.
    EXPECT_TRUE(bytes.contains("<BEZ>Brandschutz &amp;amp; R\xe4umung</BEZ>"));
    f.close();

    toTarget();
    // The name is taken in the target with another typ. It must keep its W, as the Z of the source
    // is not pasted over it.
    exec(target.connection(),
         QStringLiteral("INSERT INTO funktion (funr, bez, typ, mnr) VALUES (9, 'Sprachkita', 'W', 2)"));
    // The question lists all three names of the file, also the one already taken; only the result
    // message counts the two that were added.
    prompter.expectQuestion(QStringLiteral("Möchten Sie die folgenden Funktionen aus der Ablage einfügen?\n"
                                           "Hygiene & Erste Hilfe\nBrandschutz &amp; Räumung\nSprachkita"),
                            true);
    EXPECT_EQ(importXmlFunktionen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es wurden 2 Funktionen aus der Ablage übernommen!"));
    // The pasted rows carry the target's mnr 2 instead of the source's 1.
    EXPECT_EQ(kinds(), (QStringList{QStringLiteral("Brandschutz &amp; Räumung|F|2|3"),
                                    QStringLiteral("Hygiene & Erste Hilfe|B|2|3"),
                                    QStringLiteral("Sprachkita|W|2|0")}));

    // The file stays; a second paste finds every name taken and adds nothing.
    ASSERT_TRUE(QFile::exists(file()));
    // A part of the question is enough for the expectation; the names that follow it are not
    // checked here.
    prompter.expectQuestion(QStringLiteral("Funktionen aus der Ablage einfügen?"), true);
    EXPECT_EQ(importXmlFunktionen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es konnten keine Funktionen aus der Ablage eingelesen werden!"));
    EXPECT_EQ(kinds().size(), 3);
    // No pastes nothing.
    prompter.expectQuestion(QStringLiteral("Funktionen aus der Ablage einfügen?"), false);
    EXPECT_EQ(importXmlFunktionen(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The target's names unread while the store stays readable: taken for present, every kind
// would be left out, a box for each, with a finding that none could be pasted. The paste
// stops whole at the first, told once by the reader.
TEST_F(MasterDataTransferTest, NamesThatCannotBeReadPasteNothingToldOnce)
{
    exportXMLFunktionen(cursorOf({3, 4, 5}));
    toTarget();
    // The copy has already shown its own message, so only those after this point are counted.
    const qsizetype shown = prompter.messages().size();
    prompter.expectQuestion(QStringLiteral("Funktionen aus der Ablage einfügen?"), true);
    {
        // The cut must end with this block, because kinds() reads from the same session
        // afterwards.
        StatementsCut cut(target, "f.funr, f.bez");
        EXPECT_EQ(importXmlFunktionen(), 0);
        // Without this check a changed wording of the statement would go unnoticed here, as the
        // cut would then meet nothing.
        EXPECT_GT(cut.met(), 0) << "the read was not met";
    }
    const QStringList told = prompter.messages().mid(shown);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
    EXPECT_EQ(kinds(), QStringList());
}

TEST_F(MasterDataTransferTest, SingleKindGivesItsKeyAndAnEmptyClipboardSaysSo)
{
    exportXMLFunktionen(cursorOf({5}));
    toTarget();
    prompter.expectQuestion(QStringLiteral("Funktionen aus der Ablage einfügen?\nSprachkita"), true);
    // The key is the one in the target, which the query below uses to find the row.
    const qint64 funr = importXmlFunktionen();
    ASSERT_GT(funr, 0);
    EXPECT_EQ(target.connection()
                  .selectValue(QStringLiteral("SELECT bez FROM main.funktion WHERE funr = ?"), {Value(funr)})
                  .toString(),
              QStringLiteral("Sprachkita"));

    // A paste leaves the file in place, so it is removed by hand to get an empty clipboard.
    QFile::remove(file());
    EXPECT_EQ(importXmlFunktionen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es stehen keine Funktionen zum Import in der Ablage!"));
}

TEST_F(MasterDataTransferTest, CopyOfMissingKindsLeavesNoFile)
{
    exportXMLFunktionen(cursorOf({55}));
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Es konnten keine Funktionen ermittelt werden!")});
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(MasterDataTransferTest, MailTemplatesGoByFileAndANameTakenStaysOut)
{
    ASSERT_TRUE(createServiceTables(session.connection()));
    exec(session.connection(),
         QStringLiteral("INSERT INTO sys.mailtmpl (idnr, tmplid, tmplname, betreff, text) VALUES "
                        "(1, 'EINL', 'Einladung & Elternabend', 'Einladung', 'Liebe Eltern'), "
                        "(2, 'RECH', 'Rechnung', 'Ihre Rechnung', 'Anbei')"));
    // For mail templates the keys in the cursor are the values of idnr.
    exportXMLMailTemplates(cursorOf({1, 2}));
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Die Daten von 2 Vorlagen wurden in die Ablage übernommen!"));
    const QString vo = dir.path() + QStringLiteral("/temp/vo.txt");
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), vo}), 0);

    // The other installation has the invoice template under another id, not the invitation.
    exec(session.connection(), QStringLiteral("DELETE FROM sys.mailtmpl WHERE idnr = 1"));
    exec(session.connection(), QStringLiteral("UPDATE sys.mailtmpl SET tmplid = 'R2' WHERE idnr = 2"));
    // Unlike the paste of function kinds, which finds its file itself, this one first asks for a
    // file and then for consent.
    prompter.expectOpenFile(vo);
    prompter.expectQuestion(QStringLiteral("Möchten Sie die folgenden Vorlagen aus der Ablage einfügen?\n"
                                           "Einladung & Elternabend\nRechnung"),
                            true);
    const qint64 idnr = importXmlMailTemplates();
    ASSERT_GT(idnr, 0);
    // A template is matched by its name and not its id: Rechnung exists as R2, so RECH is not
    // added beside it, and only EINL comes in.
    EXPECT_EQ(
        queryRows(session.connection(),
                  QStringLiteral("SELECT tmplid, tmplname, betreff, text FROM sys.mailtmpl ORDER BY tmplid")),
        (QStringList{QStringLiteral("EINL|Einladung & Elternabend|Einladung|Liebe Eltern"),
                     QStringLiteral("R2|Rechnung|Ihre Rechnung|Anbei")}));
    EXPECT_TRUE(QFile::exists(vo)) << "the file stays for further installations";
    // No file picked: nothing, and no message.
    const qsizetype shown = prompter.messages().size();
    // The empty path stands for a cancelled file dialog.
    prompter.expectOpenFile(QString());
    EXPECT_EQ(importXmlMailTemplates(), 0);
    EXPECT_EQ(prompter.messages().size(), shown);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
