/*
 * Lets the user pick a source file and writes its documentation comments into a help project. The
 * two create buttons both end in create, whose flag selects the help project and the parser for
 * classes or for functions. The file passes through readLines, the topics are collected in the
 * HelpProject, and they are stored by one save at the end.
 */
#include "program/menu/forms/frmcreatedocumentation.h"

#include "program/menu/helpdoc.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace kita {

namespace {

// Source files come in UTF-8 or, older ones, in Windows-1252.
QStringList readLines(const QString &file)
{
    // A file that cannot be opened gives an empty list, while an empty file gives a list with one
    // empty line.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The error flag is known after decoding, so UTF-8 is tried first. Text in Windows-1252 with
    // umlauts normally fails there: "ü" is the byte FC, which does not occur in valid UTF-8.
    if (utf8.hasError())
        text = QStringDecoder("windows-1252")(bytes);
    // Without this step lines from Windows files would keep a carriage return at their end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

} // namespace

frmcreatedocumentation::frmcreatedocumentation()
{
    presetDialog(*this, QStringLiteral("frmcreatedocumentation"), QStringLiteral("Dokumentation erzeugen"));
    auto *lay = new QVBoxLayout(this);
    auto *text = new QLabel(
        QStringLiteral("Wählen Sie die gewünschte Programmdatei oder eine Klassenbibliothek aus."), this);
    text->setObjectName(QStringLiteral("lblDatei"));
    lay->addWidget(text);
    auto *fileRow = new QHBoxLayout;
    txtDatei = new QLineEdit(QDir::toNativeSeparators(QDir::rootPath()), this);
    txtDatei->setObjectName(QStringLiteral("txtDatei"));
    txtDatei->setMinimumWidth(320);
    cmdDatei = new xbutton(QStringLiteral("cmdDatei"), QStringLiteral("Datei auswählen"), this);
    fileRow->addWidget(txtDatei, 1);
    fileRow->addWidget(cmdDatei);
    lay->addLayout(fileRow);
    auto *key = new QLabel(QStringLiteral("Einordnen unter Schlüssel"), this);
    key->setObjectName(QStringLiteral("lblSchluessel"));
    lay->addWidget(key);
    txtSchluessel = new QLineEdit(this);
    txtSchluessel->setObjectName(QStringLiteral("txtSchluessel"));
    lay->addWidget(txtSchluessel);
    const QList<xbutton *> row =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdFunktionen"), QStringLiteral("Dokumenation erstellen")},
                      {QStringLiteral("cmdKlassen"), QStringLiteral("Klassendokumenation erstellen")},
                      {QStringLiteral("cmdSchliessen"), QStringLiteral("S&chließen"), QChar(), true}});
    // The indexes follow the order of the button list above; a button inserted there shifts them.
    cmdFunktionen = row[0];
    cmdKlassen = row[1];
    cmdSchliessen = row[2];
    connect(cmdDatei, &QPushButton::clicked, this, [this] { choosefile(); });
    connect(cmdFunktionen, &QPushButton::clicked, this, [this] { createfunctions(); });
    connect(cmdKlassen, &QPushButton::clicked, this, [this] { createclasses(); });
    connect(cmdSchliessen, &QPushButton::clicked, this, &xform::closeForm);
}

void frmcreatedocumentation::choosefile()
{
    const QString current = txtDatei->text().trimmed();
    // The dialog starts in the folder typed, or in the folder of the file typed:
    // "C:/prog/main.prg" starts in "C:/prog". An empty entry or a folder that does not exist falls
    // back to the root.
    QString folder = QFileInfo(current).isDir() ? current : QFileInfo(current).path();
    if (current.isEmpty() || !QDir(folder).exists())
        folder = QDir::rootPath();
    const QString chosen = prompter().openFile(folder, {QStringLiteral("PRG")}, QStringLiteral("Öffnen"));
    // An empty result means nothing was chosen, and the previous entry stays.
    if (!chosen.isEmpty())
        txtDatei->setText(QDir::toNativeSeparators(chosen));
}

bool frmcreatedocumentation::createfunctions()
{
    return create(false);
}

bool frmcreatedocumentation::createclasses()
{
    return create(true);
}

// Checks the input, opens the project, collects the topics and saves. The result is true if the
// project was saved; each earlier exit shows a message and returns false.
bool frmcreatedocumentation::create(bool classes)
{
    const QString file = QDir::fromNativeSeparators(txtDatei->text().trimmed());
    if (file.isEmpty()) {
        MsgOk(classes ? QStringLiteral("Bitte geben Sie einen Dateinamen an!")
                      : QStringLiteral("Bitte geben Sie einen Dateinamen aus!"));
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        MsgOk(QStringLiteral("Die angegebene Datei existiert nicht!"));
        return false;
    }
    HelpProject project;
    // Opened before the status window appears, so a failure here leaves no window to close.
    if (!project.open(classes ? programHelpProject() : frameworkHelpProject())) {
        MsgErr(project.lastError());
        return false;
    }
    // The key under which the new topics are filed; it may be empty.
    const QString under = txtSchluessel->text().trimmed();
    prompter().statusOpen(QStringLiteral("Dokumentation erzeugen"),
                          QStringLiteral("Dokumentation erzeugen ..."));
    const auto progress = [](const QString &t) { prompter().statusText(t); };
    const QStringList lines = readLines(file);
    if (classes)
        documentClasses(lines, under, project, progress);
    else
        documentFunctions(lines, under, project, progress);
    // The result is held back until the status window is closed, so that an error message appears
    // after it.
    const bool saved = project.save();
    prompter().statusText(QStringLiteral("Funktionen dokumentiert"));
    prompter().statusClose();
    if (!saved)
        MsgErr(project.lastError());
    return saved;
}

} // namespace kita
