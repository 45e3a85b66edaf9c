/*
 * Builds two dialogs for adapting contract texts and tells the form factory how to create them and
 * the related forms by name. One dialog edits short texts in its own controls and leaves the
 * remaining boxes to its base class. The other opens further dialogs by name and passes RTF blocks
 * through the report engine's editor. Texts are stored under string keys, and deleting a key is
 * how a default comes back. The region code of the current user decides which dialog opens for
 * adapting the contract.
 */
#include "contracts/forms/printpanelforms.h"
#include "contracts/forms/textdialogs.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsdruck.h"
#include "reports/hooks.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

namespace kita {

namespace {

// RTF files are 7-bit text; bytes beyond are the Windows code page's.
QString readRtfFile(QFile &f)
{
    // Each byte becomes the character of the same number, with no decoding. The cast to uchar
    // keeps bytes from 0x80 up positive, so 0xE4 gives U+00E4. editrtffile reverses this mapping
    // when it saves, so the two have to be changed together.
    QString text;
    for (const char b : f.readAll())
        text += QChar(uchar(b));
    return text;
}

// The letter goes into the combo box as item data and is what gets stored under BZAENDMODE. The
// caption is only shown, so it can be reworded without touching stored settings.
struct Mode
{
    const char *letter;
    const char *caption;
};
// The first entry is the fallback: index 0 is selected for a mode that is not found, so the
// month-end entry has to stay in front. A further mode also needs its own branch in
// setbzaendmuster, which would otherwise switch the box back to index 0.
const Mode kModes[] = {
    {"e", "zum Monatsende"}, {"m", "in bestimmten Monaten"}, {"a", "in folgenden Ausnahmefällen"}};

// addWidget makes the group the parent of box, whatever parent it was created with, so the group
// owns it from then on.
QGroupBox *section(QWidget *parent, const QString &title, QWidget *box)
{
    auto *g = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(g);
    l->addWidget(box);
    return g;
}

} // namespace

// The hook works on a copy, and a false from it becomes an empty string. Callers therefore check
// for two cases in which nothing is to be stored: an empty result and one equal to the text they
// passed in.
QString editRTF(const QString &caption, const QString &rtf)
{
    Q_UNUSED(caption);
    // The report engine's editor; without one the text comes back as it was, so that
    // nothing is stored.
    const auto &editor = reportsHooks().rtfEditor;
    if (!editor)
        return rtf;
    QString text = rtf;
    return editor(text) ? text : QString();
}

// The base constructor returns early for this name, before it creates a layout, so the layout can
// be installed here and the sections placed above the boxes of the definition. addChecks is not
// called, as this definition has no check rows.
frmbvoptdolvenau::frmbvoptdolvenau() : frmbvopttexte(definition(QStringLiteral("frmbvoptdolvenau")))
{
    auto *lay = new QVBoxLayout(this);
    auto *times = new QGroupBox(QStringLiteral("Variable Angaben zur Buchungszeit"), this);
    auto *tl = new QVBoxLayout(times);
    tl->addWidget(new QLabel(
        QStringLiteral("Die von den Eltern gebuchte Betreuungszeit wird jeweils bis spätestens"), times));
    edtBZFESTL = new QLineEdit(times);
    edtBZFESTL->setObjectName(QStringLiteral("edtBZFESTL"));
    tl->addWidget(edtBZFESTL);
    auto *rest =
        new QLabel(QStringLiteral("eines Kindertageseinrichtungsjahres für das darauf folgende "
                                  "Kindertageseinrichtungsjahr von beiden Seiten verbindlich festgelegt."),
                   times);
    rest->setWordWrap(true);
    tl->addWidget(rest);
    tl->addWidget(new QLabel(QStringLiteral("Änderungen der Buchungszeiten möglich"), times));
    cboBZAENDMODE = new QComboBox(times);
    cboBZAENDMODE->setObjectName(QStringLiteral("cboBZAENDMODE"));
    for (const Mode &m : kModes)
        cboBZAENDMODE->addItem(QString::fromUtf8(m.caption), QString::fromLatin1(m.letter));
    tl->addWidget(cboBZAENDMODE);
    edtBZAEND = new QPlainTextEdit(times);
    edtBZAEND->setObjectName(QStringLiteral("edtBZAEND"));
    edtBZAEND->setTabChangesFocus(true);
    tl->addWidget(edtBZAEND);
    tl->addWidget(new QLabel(QStringLiteral("Hinweis: Wählen Sie die zutreffende Option aus und passen Sie "
                                            "den Text an Ihre Gegebenheiten an."),
                             times));
    lay->addWidget(times);
    edtNEBENABSPR = new QPlainTextEdit(this);
    edtNEBENABSPR->setObjectName(QStringLiteral("edtNEBENABSPR"));
    edtNEBENABSPR->setTabChangesFocus(true);
    lay->addWidget(section(this, QStringLiteral("Sonstige Nebenabsprachen"), edtNEBENABSPR));
    // addBox appends to m_boxes, which is indexed by the position in m_def.boxes. Adding a box
    // twice or in another order would make texts land in the wrong control.
    for (const Box &b : m_def.boxes)
        addBox(lay, b);
    addButtons(lay);
    // A chosen entry replaces the clause by its pattern, whatever was typed there.
    connect(cboBZAENDMODE, &QComboBox::activated, this,
            [this](int i) { setbzaendmuster(cboBZAENDMODE->itemData(i).toString()); });
    // Runs last because it fills controls from all the sections above. The combo box signal used
    // here fires for a choice by the user, not for setCurrentIndex, so loading a mode does not
    // overwrite the stored clause.
    inittexte();
}

// Joins a fixed opening with an ending chosen by the mode; the dots are left for the user to fill
// in. Mode "m", for example, ends in "in dem Monat/den Monaten ... möglich."
void frmbvoptdolvenau::setbzaendmuster(const QString &mode)
{
    QString text = QStringLiteral("Änderungen der Buchungszeiten vor Ablauf dieses Zeitraums sind ");
    if (mode == u"a") {
        text += QStringLiteral(
            "ausschließlich in den folgenden Ausnahmefällen möglich:\nFür die Kirchenstiftung: "
            "...\nFür die/den Personensorgeberechtigte(n): ...");
    } else if (mode == u"m") {
        text += QStringLiteral("in dem Monat/den Monaten ... möglich.");
    } else {
        text += QStringLiteral("jeweils zum Monatsende möglich.");
        // An empty or unknown mode also ends up in this branch, so the combo box is moved to the
        // entry that fits the wording. For "e" it changes nothing.
        cboBZAENDMODE->setCurrentIndex(0);
    }
    edtBZAEND->setPlainText(text);
}

void frmbvoptdolvenau::inittexte()
{
    if (!edtBZFESTL)
        return; // the base's constructor runs before the sections exist
    edtBZFESTL->setText(getvbstext(QStringLiteral("BZFESTL")));
    // Blanks around the stored letter would make findData miss it. A stored " m " selects the
    // second entry, while an empty or unknown mode gives -1 and so falls back to index 0.
    const QString mode = getvbstext(QStringLiteral("BZAENDMODE")).trimmed();
    const int i = cboBZAENDMODE->findData(mode);
    cboBZAENDMODE->setCurrentIndex(i >= 0 ? i : 0);
    edtBZAEND->setPlainText(getvbstext(QStringLiteral("BZAEND")));
    // A clause of nothing but blanks counts as unset and gets the pattern of the stored mode. Any
    // other clause is shown as stored, even if its wording does not fit the mode.
    if (edtBZAEND->toPlainText().trimmed().isEmpty())
        setbzaendmuster(mode);
    edtNEBENABSPR->setPlainText(getvbstext(QStringLiteral("NEBENABSPR")));
    frmbvopttexte::inittexte();
}

// Writes the four keys of this dialog's own sections, then lets the base write the boxes of the
// definition. The mode is saved as its letter, the form inittexte looks up again.
void frmbvoptdolvenau::savetexte()
{
    savetextbs(edtBZFESTL->text(), QStringLiteral("BZFESTL"));
    savetextbs(cboBZAENDMODE->currentData().toString(), QStringLiteral("BZAENDMODE"));
    savetextbs(edtBZAEND->toPlainText(), QStringLiteral("BZAEND"));
    savetextbs(edtNEBENABSPR->toPlainText(), QStringLiteral("NEBENABSPR"));
    frmbvopttexte::savetexte();
}

frmbvoptstandard::frmbvoptstandard()
{
    presetDialog(*this, QStringLiteral("frmbvoptstandard"), QStringLiteral("Betreuungsvertrag anpassen"));
    auto *lay = new QVBoxLayout(this);
    const auto label = [this, lay](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setWordWrap(true);
        lay->addWidget(l);
    };
    // Returns the line's layout along with the button so that rtfRow can put a second button
    // beside it. The stretch of 1 gives the spare width to the edit button.
    const auto row = [this, lay](const QString &name, const QString &caption) {
        auto *h = new QHBoxLayout;
        auto *b = new xbutton(name, caption, this);
        h->addWidget(b, 1);
        lay->addLayout(h);
        return std::pair<QHBoxLayout *, xbutton *>(h, b);
    };
    // A block's edit button with its "Standard wiederherstellen" beside it: click restores
    // the default, right-click makes the client's block the installation's default.
    const auto rtfRow = [this, row](const QString &name, const QString &caption, const QString &key,
                                    const QString &band, const QString &restoreQ, const QString &defaultQ) {
        auto [h, edit] = row(name, caption);
        auto *std =
            new xbutton(name + QStringLiteral("Std"), QStringLiteral("&Standard wiederherstellen"), this);
        // Without this policy a right-click would not raise customContextMenuRequested, and
        // makeDefault could not be reached.
        std->setContextMenuPolicy(Qt::CustomContextMenu);
        h->addWidget(std);
        // The handlers copy key, band and question, because the parameters they come from are gone
        // by the time of a click.
        connect(edit, &QPushButton::clicked, this, [this, key, band] { editrtftext(key, band); });
        connect(std, &QPushButton::clicked, this, [this, key, restoreQ] { restore(key, restoreQ); });
        connect(std, &QWidget::customContextMenuRequested, this,
                [this, key, defaultQ] { makeDefault(key, defaultQ); });
    };
    label(QStringLiteral(
        "Klicken Sie auf den Schalter 'Vertragstext anpassen', wenn Sie den Standardtext verändern "
        "wollen."));
    label(QStringLiteral("Über den Schalter 'Standard wiederherstellen' können Sie bei Bedarf wieder den "
                         "ursprünglichen Vertragstext übernehmen."));
    rtfRow(QStringLiteral("cmdVertragstext"), QStringLiteral("&Vertragstext ändern"),
           QStringLiteral("VERTRAGSTEXT"), QStringLiteral("brt-BV-S-TMPL"),
           QStringLiteral("Wollen Sie die Standardformulierung für\nden Vertragstext wiederherstellen?"),
           QStringLiteral("Möchten Sie das derzeitige Format für den Vertragstext\nals Standard festlegen?"));
    label(QStringLiteral(
        "Klicken Sie auf den Schalter 'Buchungsvereinbarung anpassen', wenn Sie die Formulierungen "
        "der Buchungsvereinbarung ändern wollen."));
    auto [h1, buv] =
        row(QStringLiteral("cmdBuchungsbeleg"), QStringLiteral("&Buchungsvereinbarung anpassen"));
    Q_UNUSED(h1);
    label(QStringLiteral(
        "Klicken Sie auf den Schalter 'Beitragsvereinbarung anpassen', wenn Sie die Formulierungen "
        "der Elternbeitragsvereinbarung ändern wollen."));
    auto [h2, ebv] =
        row(QStringLiteral("cmdElternbeitrag"), QStringLiteral("B&eitragsvereinbarung anpassen"));
    Q_UNUSED(h2);
    label(QStringLiteral(
        "Ändern Sie bei Bedarf das Format des Beitragsbescheides oder stellen Sie den Standard dafür "
        "wieder her."));
    rtfRow(
        QStringLiteral("cmdBeitragsbescheid"), QStringLiteral("Be&itragsbescheid ändern"),
        QStringLiteral("BEITRAGSBESCHEID"), QStringLiteral("brt-BV-S-BB"),
        QStringLiteral("Wollen Sie das Standardformat für\nden Beitragsbescheid wiederherstellen?"),
        QStringLiteral(
            "Möchten Sie das derzeitige Format für den Text des\nBeitragsbescheids als Standard festlegen?"));
    rtfRow(QStringLiteral("cmdEinrInfo"), QStringLiteral("Einrichtungsinfoblock ändern"),
           QStringLiteral("BBEINRINFO"), QStringLiteral("brt-BV-GB-HEAD"),
           QStringLiteral("Wollen Sie das Standardformat für\nden Einrichtungsinfoblock auf dem Bescheid "
                          "wiederherstellen?"),
           QStringLiteral(
               "Möchten Sie das derzeitige Format für den Einrichtungsinfoblock\nauf dem Bescheid als "
               "Standard festlegen?"));
    auto [h3, zahlart] = row(QStringLiteral("cmdBBZahlart"), QStringLiteral("Beschei&dvariablen anpassen"));
    Q_UNUSED(h3);
    rtfRow(
        QStringLiteral("cmdFussInfo"), QStringLiteral("Bescheidfuß&zeilen ändern"),
        QStringLiteral("BBFUSSINFO"), QStringLiteral("brt-BV-GB-FOOT"),
        QStringLiteral("Wollen Sie das Standardformat für\ndie Fußzeilen des Bescheides wiederherstellen?"),
        QStringLiteral(
            "Möchten Sie das derzeitige Format für die Fußzeilen\nauf dem Bescheid als Standard festlegen?"));
    auto [h4, rtf] = row(QStringLiteral("cmdRTFEditor"), QStringLiteral("&RTF-Editor"));
    Q_UNUSED(h4);
    // The button is hidden unless the system folder has a subfolder "vorlagen". This is looked up
    // once while the dialog is built, so a folder created later shows its effect when the dialog
    // is opened again.
    rtf->setVisible(
        QFileInfo(QDir(appContext().path(Folder::Sys)).filePath(QStringLiteral("vorlagen"))).isDir());
    const QList<xbutton *> close = addButtonRow(
        lay, this, {ButtonDef{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    // Nothing is left to confirm at this point: the RTF actions store or delete at once, so Enter
    // may simply close.
    close.first()->setDefault(true);
    lescapecloses = true;
    // Returns a click handler instead of opening the form itself. It keeps only the pointer, which
    // suits string literals but would dangle for a temporary buffer. The names have to match those
    // in registerContractForms.
    const auto open = [](const char *form) {
        return [form] { formsRegistry().doform(QString::fromLatin1(form)); };
    };
    connect(buv, &QPushButton::clicked, this, open("frmbvoptbuchungsbeleg"));
    connect(ebv, &QPushButton::clicked, this, open("frmbvoptelternbeitrag"));
    connect(zahlart, &QPushButton::clicked, this, open("frmbvoptbbzahlart"));
    connect(rtf, &QPushButton::clicked, this, [this] { editrtffile(); });
    connect(close.first(), &QPushButton::clicked, this, [this] { closeForm(); });
}

void frmbvoptstandard::editrtftext(const QString &key, const QString &bandid)
{
    // The starting text is kept for the comparison after editing. An empty result leaves the
    // stored text alone, so a block cannot be cleared this way; restore is the way to remove it.
    const QString start = rtfEditStart(key, bandid);
    const QString result = editRTF(windowTitle(), start);
    // An unchanged text stores nothing, so the file or band stays the source.
    if (!result.isEmpty() && result != start)
        setvbstext(key, result);
}

void frmbvoptstandard::savertftextasdefault(const QString &key)
{
    // With no text stored under the key there is nothing to turn into the default, and the method
    // ends without a message.
    if (getvbstext(key).isEmpty())
        return;
    // The qualifier is needed: the bare name would find this method before the function of the
    // namespace.
    if (!kita::savertftextasdefault(key))
        MsgErr(QStringLiteral("Die Datei '") + vbsFileName(key) +
               QStringLiteral("' kann nicht geschrieben werden!"));
}

void frmbvoptstandard::restore(const QString &key, const QString &question)
{
    // Removes the stored text rather than copying a default into its place, so the key counts as
    // unset again.
    if (MsgYesNo(question))
        deletevbstext(key);
}

void frmbvoptstandard::makeDefault(const QString &key, const QString &question)
{
    if (MsgYesNo(question))
        savertftextasdefault(key);
}

// Unlike editrtftext, this changes a file on disk and not a text under a key. Failures are
// reported inside nested branches without an early return, so that the working directory is put
// back at the end on each of these paths.
void frmbvoptstandard::editrtffile()
{
    const QString folder = appContext().folder(u'v');
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    const QString file = prompter().openFile(folder, {QStringLiteral("rtf")}, QString());
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            MsgErr(QStringLiteral("Die Datei '") + file + QStringLiteral("' kann nicht geöffnet werden!"));
        } else {
            const QString old = readRtfFile(f);
            // Closed before the editor opens, so that this handle is not held while the user works
            // or when the file is replaced below.
            f.close();
            // A file without content is opened as an empty RTF document, since an empty string is
            // not RTF.
            const QString start = old.isEmpty() ? QString::fromLatin1(kEmptyRTF) : old;
            const QString edited = editRTF(QFileInfo(file).fileName(), start);
            if (!edited.isEmpty() && edited != old) {
                // QSaveFile collects the bytes in a temporary file and replaces the target on
                // commit. If opening, writing or committing fails, the chain stops there and the
                // previous content of the file stays.
                QSaveFile out(file);
                QByteArray bytes;
                // The reverse of readRtfFile: U+00E4 goes back to byte 0xE4. A character from 256
                // up has no single byte and becomes a question mark, as U+20AC would, unless the
                // editor has written it as an RTF escape.
                for (const QChar c : edited)
                    bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
                if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                    MsgErr(QStringLiteral("Die Datei '") + file +
                           QStringLiteral("' kann nicht geschrieben werden!"));
            }
        }
    }
    QDir::setCurrent(previous);
}

// Maps a region code to a form name. Blanks and case do not count, so " k" is read as "K". An
// empty code is treated like "S", and a code not listed gets the general frmbvoptdioestandard.
QString vertragAnpassenForm(const QString &region)
{
    const QString r = region.trimmed().toUpper();
    if (r == u"K")
        return QStringLiteral("frmbvoptkessrin");
    if (r == u"F")
        return QStringLiteral("frmbvoptfennbrueck");
    if (r.isEmpty() || r == u"S")
        return QStringLiteral("frmbvoptstandard");
    if (r == u"D")
        return QStringLiteral("frmbvoptdolvenau");
    return QStringLiteral("frmbvoptdioestandard");
}

void registerContractForms(FormFactory &factory)
{
    for (const char *name : {"frmbvoptelternbeitrag", "frmbvoptbuchungsbeleg", "frmbvoptbbzahlart",
                             "frmbvoptfennbrueck", "frmbvoptkessrin", "frmbvoptdioestandard"}) {
        // Each creator holds its own copy of the name, as it runs long after the loop has ended.
        // The definition is built at that time too, so it reflects the print settings in force
        // when the form is opened.
        const QString n = QString::fromLatin1(name);
        registerForm(factory, n, [n](const QList<Value> &) -> xform * {
            return new frmbvopttexte(frmbvopttexte::definition(n));
        });
    }
    registerForm<frmbvoptdolvenau>(factory, QStringLiteral("frmbvoptdolvenau"));
    registerForm<frmbvoptstandard>(factory, QStringLiteral("frmbvoptstandard"));
    registerPrintPanelForms(factory);
    // The measles information of a child ("K") or a staff member ("A"): a print of its
    // own in the preview, no form stays open.
    registerForm(factory, QStringLiteral("frmmasernimpfinfo"), [](const QList<Value> &params) -> xform * {
        // value() gives a default-built Value for a missing parameter instead of failing.
        bovertragsdruck run;
        run.printmasernimpfinfo(params.value(0).toString(), params.value(1).toInt());
        return nullptr;
    });
    // "Vertrag anpassen": the dialog of the user's region version.
    registerForm(factory, QStringLiteral("frmvertraganpassen"), [](const QList<Value> &params) -> xform * {
        // The region is read on each opening, not at registration, so it is that of the user
        // logged in at the time.
        const QString name = vertragAnpassenForm(currentUser().cdioezese);
        // Two names have classes of their own and must not fall through to the last line:
        // definition() has no entry for frmbvoptstandard, and the base constructor leaves
        // frmbvoptdolvenau without controls.
        if (name == u"frmbvoptstandard")
            return new frmbvoptstandard();
        if (name == u"frmbvoptdolvenau")
            return new frmbvoptdolvenau();
        Q_UNUSED(params);
        return new frmbvopttexte(frmbvopttexte::definition(name));
    });
}

} // namespace kita
