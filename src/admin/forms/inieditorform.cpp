/*
 * Provides two text editors for configuration files: one works on a single section of an INI file
 * chosen by kind, the other on a whole file given by its path. Both refuse to open outside admin
 * mode. Both keep the text as it was loaded and hand it to the save function next to the edited
 * text, so that a change made elsewhere in the meantime is noticed instead of overwritten. Reading
 * and writing are left to the inieditor functions; the forms hold the state between loading and
 * saving.
 */
#include "admin/forms/inieditorform.h"

#include "admin/forms/querytool.h"
#include "admin/inieditor.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

// Works in steps: the chosen kind decides the file, the file fills the section list, and a chosen
// section fills the editor. The section name has its own text field, so a name that is not in the
// list can be saved as well.
class sysfrmeditprofile : public xform
{
public:
    sysfrmeditprofile()
    {
        presetDialog(*this, QStringLiteral("sysfrmeditprofile"), QStringLiteral("INI-Einträge bearbeiten"),
                     Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumSize(640, 300);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid, 1);
        cboGroups = new QComboBox(this);
        cboGroups->setObjectName(QStringLiteral("cboGroups"));
        cboGroups->addItems({QStringLiteral("Group"), QStringLiteral("User"), QStringLiteral("System"),
                             QStringLiteral("Mandant"), QStringLiteral("Anwendung")});
        cboGroups->setMaxVisibleItems(12);
        // Filling a combo box selects its first entry, so the selection is cleared again.
        // Otherwise picking "Group" would be no change and would send no signal. It also has to
        // happen before the connections below, so that chooseKind does not run during
        // construction.
        cboGroups->setCurrentIndex(-1);
        lstBereiche = new QListWidget(this);
        lstBereiche->setObjectName(QStringLiteral("lstBereiche"));
        txtBereich = new QLineEdit(this);
        txtBereich->setObjectName(QStringLiteral("txtBereich"));
        txtBereich->setMaxLength(20);
        edtValue = new QPlainTextEdit(this);
        edtValue->setObjectName(QStringLiteral("edtValue"));
        grid->addWidget(new QLabel(QStringLiteral("Groups"), this), 0, 0);
        grid->addWidget(cboGroups, 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Bereiche"), this), 2, 0);
        grid->addWidget(lstBereiche, 3, 0);
        grid->addWidget(new QLabel(QStringLiteral("Bereich"), this), 0, 1);
        grid->addWidget(txtBereich, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Value"), this), 2, 1);
        grid->addWidget(edtValue, 3, 1);
        grid->setColumnStretch(1, 2);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        connect(cboGroups, &QComboBox::currentIndexChanged, this, [this] { chooseKind(); });
        // Follows the current row and not only clicks, so moving with the arrow keys loads
        // sections too.
        connect(lstBereiche, &QListWidget::currentTextChanged, this,
                [this](const QString &s) { chooseSection(s); });
        connect(row[0], &QPushButton::clicked, this, [this] { save(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

    // Asks for admin mode before the base does its part; a false here stops the opening.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        return xform::Init(skipAfterInit);
    }

private:
    // Sets the file first, because everything after it, including a section chosen later, reads
    // from m_file.
    void chooseKind()
    {
        m_file = inieditor::fileOf(cboGroups->currentText());
        lstBereiche->clear();
        lstBereiche->addItems(inieditor::sections(m_file));
        edtValue->clear();
    }

    // Loads a section and remembers both its text and its name; save needs the pair to tell
    // whether the loaded text belongs to the section being saved.
    void chooseSection(const QString &section)
    {
        // The list reports an empty text when it has no current row, for instance after it was
        // cleared; that is not a section to load.
        if (section.isEmpty())
            return;
        txtBereich->setText(section);
        m_loaded = inieditor::sectionText(m_file, section);
        m_loadedSection = section;
        edtValue->setPlainText(m_loaded);
        edtValue->setFocus();
    }

    // Saves under the name in the text field, not under the selected row. With "Mail" loaded, the
    // name "mail" still counts as the same section and its loaded text is compared; the name
    // "Druck" passes a null pointer, as there is no loaded text to compare with.
    void save()
    {
        // m_file is empty until a kind was chosen, so there is nothing to write to yet.
        if (m_file.isEmpty() || txtBereich->text().trimmed().isEmpty())
            return;
        QString error;
        // The section as it was shown: one changed since (a file number drawn at another
        // workstation) is not written back over.
        const QString section = txtBereich->text().trimmed();
        // Compared as the ini reader finds a section: without regard to case.
        const QString *loaded =
            section.compare(m_loadedSection, Qt::CaseInsensitive) == 0 ? &m_loaded : nullptr;
        // After a successful save the section is read again, so that the next save in the same
        // window compares with what is now stored. Without this, the user's own first save would
        // look like a foreign change. After an error the old text stays the basis and the editor
        // keeps the input.
        if (!inieditor::saveSection(m_file, section, edtValue->toPlainText(), &error, loaded))
            MsgErr(error);
        else if (loaded)
            m_loaded = inieditor::sectionText(m_file, section);
        edtValue->setFocus();
    }

    QComboBox *cboGroups;
    QListWidget *lstBereiche;
    QLineEdit *txtBereich;
    QPlainTextEdit *edtValue;
    QString m_file;
    QString m_loaded, m_loadedSection; // the section last shown, as it was read
};

// A configuration file of the system folder as text, in the program's own window: saved
// through the crash-safe writer, with the word that a file read at start needs a restart.
class sysfrmeditfile : public xform
{
public:
    // The file is given at creation and stays the same for the life of the window, so no selection
    // controls are needed.
    explicit sysfrmeditfile(const QString &file) : m_file(file)
    {
        presetDialog(*this, QStringLiteral("sysfrmeditfile"),
                     QStringLiteral("Konfigurationsdatei bearbeiten"), Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumSize(640, 400);
        auto *lay = new QVBoxLayout(this);
        auto *name = new QLabel(QDir::toNativeSeparators(file), this);
        name->setObjectName(QStringLiteral("lblDatei"));
        lay->addWidget(name);
        edtText = new QPlainTextEdit(this);
        edtText->setObjectName(QStringLiteral("edtText"));
        // Read once and used for both the editor and the later comparison; two separate reads
        // could differ if the file changed between them.
        m_loaded = inieditor::fileText(file);
        edtText->setPlainText(m_loaded);
        lay->addWidget(edtText, 1);
        // The hint appears only for files that are read at program start; for others the window
        // has no such line.
        if (inieditor::readAtStart(file)) {
            auto *hint = new QLabel(
                QStringLiteral("Das Programm liest diese Datei beim Start: Änderungen werden erst nach einem "
                               "Neustart wirksam."),
                this);
            hint->setObjectName(QStringLiteral("lblHinweis"));
            hint->setWordWrap(true);
            lay->addWidget(hint);
        }
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { save(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

    // The same admin check as in the section editor, made before the base Init.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        return xform::Init(skipAfterInit);
    }

private:
    // On an error the window stays open so the edited text is not lost. On success it closes,
    // which is why m_loaded is not refreshed here, unlike in the section editor.
    void save()
    {
        QString error;
        // The file as it was opened: one changed since is not written back over.
        if (!inieditor::saveFileText(m_file, edtText->toPlainText(), &error, &m_loaded)) {
            MsgErr(error);
            return;
        }
        // The message repeats the need for a restart when it applies, so the user hears it at the
        // moment the change is stored.
        MsgInfo(inieditor::readAtStart(m_file)
                    ? QStringLiteral(
                          "Die Datei wurde gespeichert. Die Änderungen werden erst nach einem Neustart "
                          "des Programms wirksam.")
                    : QStringLiteral("Die Datei wurde gespeichert."));
        closeForm();
    }

    QString m_file;
    QString m_loaded; // the file's text as it was opened
    QPlainTextEdit *edtText;
};

} // namespace

// The file editor is registered with a QString as its constructor argument, so whoever opens it
// has to name the file; the section editor takes none.
void registerIniEditorForms(FormFactory &factory)
{
    registerForm<sysfrmeditprofile>(factory, QStringLiteral("sysfrmeditprofile"));
    registerForm<sysfrmeditfile, QString>(factory, QStringLiteral("sysfrmeditfile"));
}

} // namespace kita
