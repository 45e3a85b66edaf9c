// The file and folder boxes driven by keys and clicks: names kept relative to the
// documents folder, the remembered values in an ini file, missing folders.

#include "app/xprofile.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/xform.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Drives the file box and the folder box with keys and clicks, while scripted answers take the
// place of the system's dialogs. The fixture points folder letter w at a documents folder inside
// the test directory, turns on fixdocpath and names an ini file. A test places a box in the form,
// sets its options, binds it to a setting and then calls open(), since the remembered value is
// taken up in afterforminit. Chosen names land in the field and reach the ini file through the
// box's save calls, where stored() looks them up.
class FileBoxes : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: dir and ctx, used below, belong to it.
        ClientFixture::SetUp();
        docs = dir.path() + QStringLiteral("/Dokumente");
        QDir().mkpath(docs + QStringLiteral("/vorlagen"));
        ctx.setFolder(u'w', docs);
        ctx.setOption(QStringLiteral("fixdocpath"), Value(true));
        iniFile = dir.file("boxen.ini");
    }
    // A widget takes one layout, so this is called once per test. The form becomes the box's
    // parent and deletes it; the typed pointer is handed back so that the box can be created and
    // placed in one expression.
    template <class Box> Box *place(Box *box)
    {
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(box);
        form.resize(400, 60);
        return box;
    }
    // Options and bind() must come before this call, or afterforminit works without them. The
    // assertion inside leaves this helper, not the test that called it.
    void open()
    {
        form.afterforminit();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Reads the ini file directly, so a test checks what was written and not what the box shows.
    QString stored(const char *key)
    {
        return IniTestAccess::readValue(iniFile, QStringLiteral("Pfade"), QString::fromLatin1(key));
    }

    // Destroyed before the ClientFixture base, and the placed boxes go with it.
    xform form;
    QString docs;
    QString iniFile;
};

TEST_F(FileBoxes, NamesInTheDocumentsFolderAreKeptRelativeToIt)
{
    auto *box = place(new xselectfiletextbox(QStringLiteral("txtVorlage"), &form));
    box->lfixpath = true;
    // With letter w set to docs, this prefix stands for the documents folder, so
    // docs/vorlagen/brief.docx is kept as vorlagen/brief.docx.
    box->cfixpath = QStringLiteral("%w\\");
    box->bind(setting("txtVorlage", SettingStore::User, "Pfade", "Vorlage", "Vorlage", SettingType::Text, ""),
              iniFile);
    open();
    const QString inside = QDir::toNativeSeparators(docs + QStringLiteral("/vorlagen/brief.docx"));
    // The answer has to be queued before the key press, because the dialog is answered while F3 is
    // being handled.
    prompter.expectOpenFile(inside);
    box->txtFileName->setFocus();
    press(box->txtFileName, Qt::Key_F3);
    EXPECT_EQ(QDir::fromNativeSeparators(box->txtFileName->gettext()), QStringLiteral("vorlagen/brief.docx"));
    // The field holds the short name, but getfilename() puts the fixed folder back in front.
    // Separators are normalised on both sides so that the comparison holds on any platform.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(box->getfilename())),
              QDir::cleanPath(QDir::fromNativeSeparators(inside)));
    EXPECT_TRUE(form.leditaction);
    // The dialog started in the documents folder with the reports' filter.
    const auto &dialog = prompter.prompts().last();
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(dialog.text)), QDir::cleanPath(docs));
    // The field was still empty when the dialog opened, so no extension moved another entry
    // forward and the filter kept its default order.
    EXPECT_EQ(dialog.extensions.first(), QStringLiteral("FRX"));
    box->savefilename();
    // What is stored is the relative name, exactly as the field shows it.
    EXPECT_EQ(stored("Vorlage"), box->txtFileName->gettext());

    // A name elsewhere keeps only the file name; the next dialog offers Word first.
    prompter.expectOpenFile(QStringLiteral("/srv/anderswo/bescheid.docx"));
    QTest::mouseClick(box->Command1, Qt::LeftButton);
    EXPECT_EQ(box->txtFileName->gettext(), QStringLiteral("bescheid.docx"));
    EXPECT_EQ(prompter.prompts().last().extensions.mid(0, 2), (QStringList{"DOC", "DOCX"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    renderPng(&form, QStringLiteral("xselectfiletextbox"));

    // A new box reads the remembered name.
    xselectfiletextbox again(QStringLiteral("txtVorlage2"));
    again.lfixpath = true;
    again.cfixpath = QStringLiteral("%w\\");
    again.bind(
        setting("txtVorlage", SettingStore::User, "Pfade", "Vorlage", "Vorlage", SettingType::Text, ""),
        iniFile);
    // This box stands in no form, so the test makes the call that open() makes for the others.
    again.afterforminit();
    // The second choice, bescheid.docx, was not followed by savefilename(), so the ini file still
    // holds the first name.
    EXPECT_EQ(QDir::fromNativeSeparators(again.txtFileName->gettext()),
              QStringLiteral("vorlagen/brief.docx"));
}

TEST_F(FileBoxes, WithoutFixedDocumentFoldersFullNamesStay)
{
    ctx.setOption(QStringLiteral("fixdocpath"), Value(false));
    auto *box = place(new xselectfiletextbox(QStringLiteral("txtDatei"), &form));
    box->lfixpath = true;
    box->cfixpath = QStringLiteral("%w\\");
    box->cdefaultfilename = QStringLiteral("muster.doc");
    // Without a key nothing is read or written.
    box->bind(setting("txtDatei", SettingStore::User, "Pfade", "", "Datei", SettingType::Text, ""), iniFile);
    open();
    // The box was given lfixpath = true, yet it is off once the form is open: the fixdocpath
    // option overrules the box's own setting.
    EXPECT_FALSE(box->lfixpath);
    EXPECT_EQ(box->txtFileName->gettext(), QStringLiteral("muster.doc"));
    const QString inside = docs + QStringLiteral("/vorlagen/brief.docx");
    prompter.expectOpenFile(inside);
    QTest::mouseClick(box->Command1, Qt::LeftButton);
    EXPECT_EQ(box->getfilename(), inside);
    box->savefilename();
    // SetUp gives the file a name without creating it, so its absence shows that savefilename()
    // wrote nothing at all.
    EXPECT_FALSE(QFileInfo::exists(iniFile));
}

TEST_F(FileBoxes, FolderBoxRemembersExistingFoldersAndReportsMissingOnes)
{
    const QString kept = dir.path() + QStringLiteral("/sicherung");
    QDir().mkpath(kept);
    // A null in stored or shown stands for the existing folder kept, whose path is not known until
    // the test runs.
    const struct
    {
        const char *stored;
        bool onlyIfEmpty;
        const char *shown;
    } cases[] = {
        {"", false, "C:\\"},               // nothing stored: the default
        {"/gibt/es/nicht", false, "C:\\"}, // a missing folder: the default
        {"/gibt/es/nicht", true, "/gibt/es/nicht"},
        {nullptr, false, nullptr}, // an existing one is shown
    };
    for (const auto &c : cases) {
        // The last case leaves kept in the ini file, and the box placed in the form below starts
        // from that value.
        ini::writeValue(iniFile, QStringLiteral("Pfade"), QStringLiteral("Sicherung"),
                        c.stored ? QString::fromLatin1(c.stored) : kept);
        xselectpathtextbox box(QStringLiteral("txtSicherung"));
        box.bind(setting("txtSicherung", SettingStore::User, "Pfade", "Sicherung", "Sicherung",
                         SettingType::Text, ""),
                 iniFile);
        box.cdefaultpathname = QStringLiteral("C:\\");
        // With this set, a name that is stored but missing on disk stays in the field; without it,
        // the same name gives way to C:\.
        box.ldefaultonlyifempty = c.onlyIfEmpty;
        box.afterforminit();
        EXPECT_EQ(box.getpathname(), c.shown ? QString::fromLatin1(c.shown) : kept)
            << (c.stored ? c.stored : "kept");
    }

    auto *box = place(new xselectpathtextbox(QStringLiteral("txtSicherung"), &form));
    box->bind(
        setting("txtSicherung", SettingStore::User, "Pfade", "Sicherung", "Sicherung", SettingType::Text, ""),
        iniFile);
    box->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
    open();
    // F3 in the field opens the folder dialog; the chosen folder marks the form changed.
    prompter.expectFolder(QStringLiteral("Verzeichnis auswählen"), kept);
    box->txtPathName->setFocus();
    press(box->txtPathName, Qt::Key_F3);
    EXPECT_EQ(box->getpathname(), QDir::toNativeSeparators(kept));
    // The form counts as changed even though the dialog returned the folder that was already
    // stored.
    EXPECT_TRUE(form.leditaction);
    EXPECT_TRUE(box->savevalidpathname());

    typeInto(box->txtPathName, dir.path() + QStringLiteral("/fehlt"));
    prompter.expectMessage(QStringLiteral("Das angegebene Verzeichnis '") + dir.path() +
                           QStringLiteral("/fehlt' existiert nicht."));
    // ispath() reports the missing folder itself, which uses up the message queued above, and it
    // leaves the stored value alone.
    EXPECT_FALSE(box->ispath());
    EXPECT_EQ(stored("Sicherung"), QDir::toNativeSeparators(kept));
    // An empty field is not stored.
    typeInto(box->txtPathName, QString());
    box->savepathname();
    EXPECT_EQ(stored("Sicherung"), QDir::toNativeSeparators(kept));
    // An empty field is no folder either, but no second message is queued for it.
    EXPECT_FALSE(box->ispath());

    // A right click on the button makes a read-only field writable.
    box->txtPathName->setReadOnly(true);
    QTest::mouseClick(box->Command1, Qt::RightButton);
    EXPECT_FALSE(box->txtPathName->isReadOnly());
    // Disabling the box must reach its button too, or the dialog could still be opened.
    box->setenabled(false);
    EXPECT_FALSE(box->Command1->isEnabled());
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
