// The administrator's editor of a section of the system ini: a section another workstation
// changed since it was shown is not written back over, also when its name is typed again
// in another case, as the ini reader finds it.

#include "admin/forms/inieditorform.h"
#include "support/clientfixture.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/identity.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kita::test {
namespace {

// Each test gets its own system ini with two sections and a factory that knows the editor form.
// The steps of the test then play both the administrator at the form and the other workstation
// that writes the file directly.
class IniEditorForm : public ClientFixture
{
protected:
    IniEditorForm() : ClientFixture(ClientSetup().systemTables()) { registerIniEditorForms(factory); }
    void SetUp() override
    {
        ClientFixture::SetUp();
        currentUser().ladminmode = true;
        ctx.setFolder(u's', systemDir());
        ini = QDir(systemDir()).filePath(identity::iniFileName.toString());
        write("[Beitrag]\r\nDateinummer=4\r\n[Allgemein]\r\nx=1\r\n");
    }
    // The factory's window is deleted here because the test holds it by a plain pointer; after a
    // failed open() the pointer is null and the delete does nothing. The administrator mode is
    // reset, since the current user is not part of the fixture.
    void TearDown() override
    {
        delete window;
        currentUser().ladminmode = false;
    }
    void write(const QByteArray &text)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray read() const
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The form may be a child of the created window or the window itself. findChild looks only at
    // descendants, so the cast covers the second case. A null result means the form did not open.
    xform *open()
    {
        ManagedForm *m = factory.create(QStringLiteral("sysfrmeditprofile"), {});
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        form = window ? window->findChild<xform *>(QStringLiteral("sysfrmeditprofile")) : nullptr;
        if (!form && window)
            form = qobject_cast<xform *>(window);
        if (window)
            window->show();
        return form;
    }
    // Name and class must both match the control, as findChild returns null otherwise and the
    // callers use the result directly.
    template <class W> W *ctl(const char *name) { return form->findChild<W *>(QString::fromLatin1(name)); }

    FormFactory factory;
    QString ini;
    QWidget *window = nullptr;
    xform *form = nullptr;
};

TEST_F(IniEditorForm, ASectionChangedElsewhereIsNotWrittenBackOverWhateverCaseItsNameIsTypedIn)
{
    ASSERT_NE(open(), nullptr);
    ctl<QComboBox>("cboGroups")->setCurrentText(QStringLiteral("System"));
    QListWidget *list = ctl<QListWidget>("lstBereiche");
    const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("Beitrag"), Qt::MatchExactly);
    // This has to stop the test, because first() must not be called on an empty list.
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.first());
    ASSERT_EQ(ctl<QLineEdit>("txtBereich")->text(), QStringLiteral("Beitrag"));
    // Another workstation draws the next file number meanwhile.
    write("[Beitrag]\r\nDateinummer=5\r\n[Allgemein]\r\nx=1\r\n");
    QLineEdit *name = ctl<QLineEdit>("txtBereich");
    name->clear();
    // Key clicks reach the box as a user's typing does, including textEdited, which setText would
    // not emit.
    QTest::keyClicks(name, QStringLiteral("BEITRAG"));
    QPlainTextEdit *value = ctl<QPlainTextEdit>("edtValue");
    // The text keeps the outdated number 4 and adds a line. A save that went through would show
    // twice: Dateinummer=5 would be lost and Neu=1 would be there.
    value->setPlainText(QStringLiteral("Dateinummer=4\r\nNeu=1"));
    const qsizetype seen = prompter.messages().size();
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdSpeichern")), Qt::LeftButton);
    EXPECT_GT(prompter.messages().size(), seen) << "the refusal is told";
    EXPECT_TRUE(read().contains("Dateinummer=5")) << read().constData();
    EXPECT_FALSE(read().contains("Neu=1")) << read().constData();
}

} // namespace
} // namespace kita::test
