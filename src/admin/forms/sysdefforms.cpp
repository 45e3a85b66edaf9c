/*
 * Provides three administrator forms: an editor for system definitions, a form that compares them
 * with an external file, and an editor for PDC catalogue entries. All three derive from
 * admineditor, which sets the required right and refuses to open outside administrator mode. The
 * forms hold widgets and messages; reading and storing go through the sysdefeditor functions and
 * PdcEditor. A choice in a combo box fills a list, a choice in the list fills the fields, and
 * saving takes what the fields show at that moment. The definitions editor opens the comparison
 * form by its registered name, so both must be registered.
 */
#include "admin/forms/sysdefforms.h"

#include "admin/forms/querytool.h"
#include "admin/pdceditor.h"
#include "admin/sysdefeditor.h"
#include "io/pdcworkbook.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kita {

namespace {

// What the three editors share: modal, sizable, the administrator tools' right,
// opened in administrator mode only.
class admineditor : public xform
{
protected:
    admineditor(const QString &name, const QString &caption)
    {
        presetDialog(*this, name, caption, Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumSize(640, 300);
    }

    // The mode is tested before xform::Init, so a refused form does none of its set-up. The
    // derived forms call this first and go on only when it gives true; the user has already been
    // told the reason by then.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        return xform::Init(skipAfterInit);
    }

    // The box belongs to the form, which deletes it. The limit given here is the normal one;
    // showText may raise it for a single longer text.
    QLineEdit *lineEdit(const char *name, int maxLength)
    {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setMaxLength(maxLength);
        return t;
    }
    QPlainTextEdit *memo(const char *name)
    {
        auto *e = new QPlainTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    }
    // Shows a text in a box whose limit would cut it: the box grows to the stored text.
    static void showText(QLineEdit *box, int limit, const QString &text)
    {
        // The limit has to be set before the text, because QLineEdit cuts a text to the limit in
        // force. With limit 3, "abcd" raises it to 4, and a following "ab" brings it back to 3.
        box->setMaxLength(std::max(limit, int(text.size())));
        box->setText(text);
    }
};

// ------------------------------------------------------------------ definitions editor

class sysfrmEditSysDef : public admineditor
{
public:
    sysfrmEditSysDef()
        : admineditor(QStringLiteral("sysfrmEditSysDef"), QStringLiteral("Systemeinträge bearbeiten"))
    {
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid, 1);
        cboGroups = new QComboBox(this);
        cboGroups->setObjectName(QStringLiteral("cboGroups"));
        cboGroups->addItems(sysdefeditor::groups());
        cboGroups->setMaxVisibleItems(12);
        // Starts with no group chosen. Adding items to an empty combo box selects the first one,
        // but the signal is connected further down, so no keys are loaded yet.
        cboGroups->setCurrentIndex(-1);
        lstEntrys = new QListWidget(this);
        lstEntrys->setObjectName(QStringLiteral("lstEntrys"));
        txtKey = lineEdit("txtKey", kKeyBox);
        txtGroup = lineEdit("txtGroup", kGroupBox);
        edtValue = memo("edtValue");
        grid->addWidget(new QLabel(QStringLiteral("Groups"), this), 0, 0);
        grid->addWidget(cboGroups, 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Entrys"), this), 2, 0);
        grid->addWidget(lstEntrys, 3, 0, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("Key"), this), 0, 1);
        grid->addWidget(txtKey, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Group"), this), 0, 2);
        grid->addWidget(txtGroup, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Value"), this), 2, 1);
        grid->addWidget(edtValue, 3, 1, 3, 2);
        grid->setColumnStretch(1, 2);
        // The buttons come back in the order of this list, and the code below picks them by index
        // 0 to 5. A button put in between shifts the indices after it.
        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdListDef"), QStringLiteral("ListDef -> Zwischenablage"), QChar(), false,
              true},
             {QStringLiteral("cmdExport"), QStringLiteral("Export"), QChar(), false, true},
             {QStringLiteral("cmdAbgleich"), QStringLiteral("Abgleich"), QChar(), false, true},
             {QStringLiteral("cmdAbgleichform"), QStringLiteral("Abgleichformular"), QChar(), false, true},
             {QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern")},
             {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        cmdListDef = row[0];
        // Hidden until chooseGroup finds the group "slm" selected.
        cmdListDef->setVisible(false);
        cmdExport = row[1];
        cmdAbgleich = row[2];
        cmdAbgleichform = row[3];
        // The clicked signal comes only from the left button, so the right-click functions of
        // these three need the event filter.
        for (xbutton *b : {cmdExport, cmdAbgleich, cmdAbgleichform})
            b->installEventFilter(this);
        connect(cboGroups, &QComboBox::currentIndexChanged, this, [this] { chooseGroup(); });
        connect(lstEntrys, &QListWidget::currentTextChanged, this,
                [this](const QString &k) { chooseKey(k); });
        connect(cmdListDef, &QPushButton::clicked, this, [this] { listDefToClipboard(); });
        // A left click exports with an empty source; a right click on the same button asks for a
        // folder and passes that instead.
        connect(cmdExport, &QPushButton::clicked, this, [this] { exportXml(QString()); });
        connect(cmdAbgleich, &QPushButton::clicked, this, [this] { takeOver(); });
        connect(cmdAbgleichform, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("sysfrmabgleichsysdef")); });
        connect(row[4], &QPushButton::clicked, this, [this] { save(); });
        connect(row[5], &QPushButton::clicked, this, &xform::closeForm);
    }

    bool Init(bool skipAfterInit) override
    {
        if (!admineditor::Init(skipAfterInit))
            return false;
        cboGroups->setFocus();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first because only then is the cast to QMouseEvent valid. Left clicks
        // fall through to the base class and end in the normal clicked signal.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            if (watched == cmdExport) {
                const QString folder =
                    prompter().chooseFolder(QStringLiteral("Verzeichnis der sysdef-Tabelle"), QString());
                if (!folder.isEmpty())
                    exportXml(folder);
                // The right click counts as handled even when the folder dialog was cancelled.
                return true;
            }
            // A right click on either button does what a left click on "Abgleich" does, so on
            // "Abgleichformular" it takes over the value instead of opening the form.
            if (watched == cmdAbgleich || watched == cmdAbgleichform) {
                takeOver();
                return true;
            }
        }
        return admineditor::eventFilter(watched, event);
    }

private:
    // The normal limits of the two boxes. They serve the constructor and each showText call, so a
    // box widened for one long key shrinks again with the next entry.
    static constexpr int kKeyBox = 20;
    static constexpr int kGroupBox = 3;

    void chooseGroup()
    {
        const QString group = cboGroups->currentText();
        cmdListDef->setVisible(group == u"slm");
        fillKeys(group);
    }

    void fillKeys(const QString &group)
    {
        // Refilling must not look like a choice by the user. With the signals blocked chooseKey
        // does not run, and the key, group and value on screen stay, which matters when save
        // refills the list.
        const QSignalBlocker block(lstEntrys);
        lstEntrys->clear();
        lstEntrys->addItems(sysdefeditor::keys(group));
    }

    void chooseKey(const QString &key)
    {
        // The list reports an empty text when it has no current item; the boxes then keep what
        // they show.
        if (key.isEmpty())
            return;
        const QString group = cboGroups->currentText();
        QString text;
        sysdefeditor::read(key, group, &text);
        // Goes through showText because the stored key may be longer than the box allows. A cut
        // key would make the next save address another entry.
        showText(txtKey, kKeyBox, key);
        showText(txtGroup, kGroupBox, group);
        edtValue->setPlainText(text);
        edtValue->setFocus();
    }

    void save()
    {
        // The entry is addressed by what the boxes hold, not by the selection in the list, so a
        // key typed over the shown one is saved under the typed key. A blank key or group ends the
        // call without a message.
        const QString key = txtKey->text().trimmed(), group = txtGroup->text().trimmed();
        if (key.isEmpty() || group.isEmpty())
            return;
        QString error;
        switch (sysdefeditor::save(key, group, edtValue->toPlainText(), &error)) {
        case sysdefeditor::Saved::Changed:
            setStatusBarText(QStringLiteral("Eintrag wurde geändert!"));
            break;
        case sysdefeditor::Saved::Added:
            setStatusBarText(QStringLiteral("Neuer Eintrag wurde gespeichert!"));
            // Only a new entry changes the set of keys, so a changed one leaves the list and its
            // selection alone.
            fillKeys(group);
            break;
        // Both outcomes bring their reason in error and are shown alike; the text stays in the box
        // for another try.
        case sysdefeditor::Saved::Refused:
        case sysdefeditor::Saved::Failed:
            MsgErr(error);
            break;
        }
    }

    // source is the folder picked by a right click on "Export", or empty for a left click. The
    // group chosen in the combo box goes along, as an empty text when none is chosen.
    void exportXml(const QString &source)
    {
        const QString file = prompter().saveFile(QDir::home().filePath(QStringLiteral("sysdef.xml")),
                                                 {QStringLiteral("XML")}, QStringLiteral("Export"));
        if (file.isEmpty())
            return;
        int count = 0;
        QString error;
        if (!sysdefeditor::exportXml(file, cboGroups->currentText(), source, &count, &error)) {
            MsgErr(error);
            return;
        }
        setStatusBarText(QString::number(count) + QStringLiteral(" Einträge im XML-Format ausgegeben"));
        const QFileInfo info(file);
        // An export without entries is reported in the status bar only; the message with the path
        // needs at least one.
        if (count > 0)
            MsgInfo(QStringLiteral("Datei ") +
                    QDir::toNativeSeparators(info.dir().filePath(info.fileName().toLower())) +
                    QStringLiteral(" wurde erstellt.\rEs wurden ") + QString::number(count) +
                    QStringLiteral(" Einträge ausgegeben!"));
    }

    void takeOver()
    {
        // The file is asked for once and kept while the form object lives, so one key after
        // another can be taken over without a dialog. An empty name means that none has been
        // chosen yet.
        if (m_compareFile.isEmpty()) {
            m_compareFile = prompter().openFile(QString(), {}, QStringLiteral("Abgleichdatei auswählen"));
            if (m_compareFile.isEmpty())
                return;
        }
        QString text, error;
        // There are three outcomes: the key is found, the lookup fails with an error text, or it
        // gives false without one, which means that the file is readable but lacks this key.
        if (sysdefeditor::lookupExternal(m_compareFile, txtKey->text().trimmed(), txtGroup->text().trimmed(),
                                         &text, &error)) {
            edtValue->setPlainText(text);
            // Stores the value at once and without a question, under the same key and group that
            // were looked up, since both calls read the same boxes. The comparison form asks
            // before each value.
            save();
        } else if (!error.isEmpty()) {
            // A file that holds no definitions is no comparison file: the next try asks again.
            m_compareFile.clear();
            MsgErr(error);
        } else {
            MsgInfo(QStringLiteral("Schlüssel in der Abgleichdatei nicht vorhanden!"));
        }
        edtValue->setFocus();
    }

    void listDefToClipboard()
    {
        // Works on the text as it stands in the box, including changes not yet saved. When no
        // table results, the clipboard keeps its content and no message appears.
        const QString table = sysdefeditor::listDefTable(edtValue->toPlainText());
        if (table.isEmpty())
            return;
        if (QClipboard *clip = QGuiApplication::clipboard())
            clip->setText(table);
        MsgInfo(QStringLiteral("Die Listenbeschreibung wurde in die Zwischenablage kopiert!"));
    }

    QComboBox *cboGroups;
    QListWidget *lstEntrys;
    QLineEdit *txtKey, *txtGroup;
    QPlainTextEdit *edtValue;
    xbutton *cmdListDef, *cmdExport, *cmdAbgleich, *cmdAbgleichform;
    // The comparison file takeOver remembers; it is emptied when the file turns out to be
    // unusable.
    QString m_compareFile;
};

// ------------------------------------------------------------------ comparison form

class sysfrmabgleichsysdef : public admineditor
{
public:
    sysfrmabgleichsysdef()
        : admineditor(QStringLiteral("sysfrmabgleichsysdef"), QStringLiteral("Systemeinträge bearbeiten"))
    {
        auto *lay = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        lay->addLayout(form, 1);
        txtGroup = lineEdit("txtGroup", 3);
        txtKey = lineEdit("txtKey", 20);
        // All four fields are for display only. compare writes them from the entries it reads and
        // does not read them back.
        txtGroup->setReadOnly(true);
        txtKey->setReadOnly(true);
        edtIntern = memo("edtIntern");
        edtExtern = memo("edtExtern");
        edtIntern->setReadOnly(true);
        edtExtern->setReadOnly(true);
        form->addRow(QStringLiteral("Group"), txtGroup);
        form->addRow(QStringLiteral("Key"), txtKey);
        form->addRow(QStringLiteral("Interner Wert"), edtIntern);
        form->addRow(QStringLiteral("Externer Wert"), edtExtern);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdDatei"), QStringLiteral("Externe sysdef-Datei auswählen"),
                           QChar(), false, true},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { compare(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Goes through the external file entry by entry, showing both values and asking about each
    // difference. The question holds up the loop, so the fields show the entry it is about.
    void compare()
    {
        const QString file =
            prompter().openFile(QString(), {}, QStringLiteral("Externe sysdef-Datei auswählen"));
        // The second test covers a name for which there is no file; like a cancelled dialog it
        // ends without a message.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return;
        QList<sysdefeditor::Entry> external;
        QString error;
        if (!sysdefeditor::readExternal(file, &external, &error)) {
            MsgErr(error);
            return;
        }
        // A file can be read without an error and still yield no entry, which gets its own
        // message.
        if (external.isEmpty()) {
            MsgInfo(QStringLiteral("Keine gültige sysdef-Daten eingelesen!"));
            return;
        }
        for (const sysdefeditor::Entry &e : external) {
            showText(txtKey, 20, e.key.trimmed());
            showText(txtGroup, 3, e.group);
            edtExtern->setPlainText(e.text);
            // Declared inside the loop so that it starts empty for each entry and the value of the
            // one before cannot be shown or compared again.
            QString internal;
            sysdefeditor::read(e.key, e.group, &internal);
            edtIntern->setPlainText(internal);
            // The order of the two tests matters: equal values skip the question. Blanks and line
            // breaks at the ends do not count, so "A" and "A " are equal, while a difference
            // inside the text is asked about.
            if (internal.trimmed() == e.text.trimmed() ||
                !MsgYesNo(QStringLiteral("Soll der externe Wert übernommen werden?")))
                continue;
            const sysdefeditor::Saved s = sysdefeditor::save(e.key, e.group, e.text, &error);
            // A value that could not be stored is reported, and the loop goes on with the next
            // entry; values accepted before it stay stored.
            if (s == sysdefeditor::Saved::Refused || s == sysdefeditor::Saved::Failed)
                MsgErr(error);
        }
    }

    QLineEdit *txtGroup, *txtKey;
    QPlainTextEdit *edtIntern, *edtExtern;
};

// ------------------------------------------------------------------ catalogue editor

class sysfrmeditsyspdc : public admineditor
{
public:
    sysfrmeditsyspdc()
        : admineditor(QStringLiteral("sysfrmeditsyspdc"), QStringLiteral("PDC-Einträge bearbeiten"))
    {
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid, 1);
        cboDatei = new QComboBox(this);
        cboDatei->setObjectName(QStringLiteral("cboDatei"));
        cboBereich = new QComboBox(this);
        cboBereich->setObjectName(QStringLiteral("cboBereich"));
        // The caption is what the user sees; the letter is kept as the item's data, and
        // fillEntries asks PdcEditor for entries of that type. "Felder", for example, leads to
        // "F".
        for (const auto &[caption, type] : {std::pair{"Tabellen", "T"}, std::pair{"Felder", "F"},
                                            std::pair{"Indizes", "I"}, std::pair{"Joins", "J"}})
            cboBereich->addItem(QString::fromLatin1(caption), QString::fromLatin1(type));
        cboBereich->setCurrentIndex(-1);
        lstEintraege = new QListWidget(this);
        lstEintraege->setObjectName(QStringLiteral("lstEintraege"));
        auto *left = new QFormLayout;
        left->addRow(QStringLiteral("Datei"), cboDatei);
        left->addRow(QStringLiteral("Bereich"), cboBereich);
        auto *leftBox = new QVBoxLayout;
        leftBox->addLayout(left);
        leftBox->addWidget(new QLabel(QStringLiteral("Einträge"), this));
        leftBox->addWidget(lstEintraege, 1);
        grid->addLayout(leftBox, 0, 0);
        auto *fields = new QFormLayout;
        txtIdnr = lineEdit("txtIdnr", 12);
        // Read-only because shown() hands this number back on saving to say which entry is meant.
        txtIdnr->setReadOnly(true);
        txtDid = lineEdit("txtDid", 3);
        txtType = lineEdit("txtType", 1);
        txtName = lineEdit("txtName", 20);
        txtIname = lineEdit("txtIname", 20);
        txtStatus = lineEdit("txtStatus", 4);
        txtFtype = lineEdit("txtFtype", 1);
        txtFlength = lineEdit("txtFlength", 4);
        txtFnr = lineEdit("txtFnr", 3);
        edtExpr = memo("edtExpr");
        edtFields = memo("edtFields");
        fields->addRow(QStringLiteral("IdNr"), txtIdnr);
        fields->addRow(QStringLiteral("DatenID"), txtDid);
        fields->addRow(QStringLiteral("Typ"), txtType);
        fields->addRow(QStringLiteral("Name"), txtName);
        fields->addRow(QStringLiteral("Interner Name"), txtIname);
        fields->addRow(QStringLiteral("Status"), txtStatus);
        fields->addRow(QStringLiteral("Feldtyp"), txtFtype);
        fields->addRow(QStringLiteral("Feldlänge"), txtFlength);
        fields->addRow(QStringLiteral("Feldlnummer"), txtFnr);
        fields->addRow(QStringLiteral("Ausdruck"), edtExpr);
        fields->addRow(QStringLiteral("Felder"), edtFields);
        grid->addLayout(fields, 0, 1);
        grid->setColumnStretch(1, 2);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdNeu"), QStringLiteral("Neu"), QChar(), false, true},
                          {QStringLiteral("cmdKopieren"), QStringLiteral("Kopieren"), QChar(), false, true},
                          {QStringLiteral("cmdExport"), QStringLiteral("PDC in Exceltabelle exportieren"),
                           QChar(), false, true},
                          {QStringLiteral("cmdImport"), QStringLiteral("PDC aus Exceltabelle importieren"),
                           QChar(), false, true},
                          {QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        // Either combo box refills the list, as it depends on both choices.
        connect(cboDatei, &QComboBox::currentIndexChanged, this, [this] { fillEntries(); });
        connect(cboBereich, &QComboBox::currentIndexChanged, this, [this] { fillEntries(); });
        // The item carries the entry's number, so loading does not depend on the displayed name. A
        // null item means that nothing is current any more.
        connect(lstEintraege, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
            if (item)
                chooseEntry(item->data(Qt::UserRole).toLongLong());
        });
        // The entry on screen is saved first. If that fails, startNew is not called and the input
        // stays for correction.
        connect(row[0], &QPushButton::clicked, this, [this] {
            if (save() && m_editor.startNew())
                showEntry(m_editor.current());
        });
        connect(row[1], &QPushButton::clicked, this, [this] { copy(); });
        connect(row[2], &QPushButton::clicked, this, [] { pdcDBF2XLS(); });
        connect(row[3], &QPushButton::clicked, this, [this] {
            importPDC(true);
            // An import can bring other files into the catalogue, so the choice is read again;
            // afterwards no file is selected.
            fillDataIds();
        });
        connect(row[4], &QPushButton::clicked, this, [this] { save(); });
        // This button closes the form only after a successful save; otherwise the message appears
        // and the form stays open with its input.
        connect(row[5], &QPushButton::clicked, this, [this] {
            if (save())
                closeForm();
        });
    }

    bool Init(bool skipAfterInit) override
    {
        if (!admineditor::Init(skipAfterInit))
            return false;
        // Filled here rather than in the constructor, so a form refused by the base Init reads
        // nothing from the catalogue.
        fillDataIds();
        showEntry(PdcEditEntry());
        cboBereich->setFocus();
        return true;
    }

private:
    void fillDataIds()
    {
        // Clearing, adding and resetting the index would each be able to trigger fillEntries, so
        // the combo box stays silent until it is complete.
        const QSignalBlocker block(cboDatei);
        cboDatei->clear();
        for (const auto &[name, did] : PdcEditor::dataIds())
            cboDatei->addItem(name + QStringLiteral(" (") + did + u')', did);
        cboDatei->setCurrentIndex(-1);
    }

    void fillEntries()
    {
        const QString type = cboBereich->currentData().toString();
        const QSignalBlocker block(lstEintraege);
        lstEintraege->clear();
        // Without an area the list stays empty. A missing file choice does not stop the call: the
        // empty identifier is passed on to PdcEditor::entries.
        if (type.isEmpty())
            return;
        for (const auto &[idnr, name] : PdcEditor::entries(type, cboDatei->currentData().toString())) {
            // Giving the list as parent inserts the item and makes the list its owner; the clear()
            // above deletes the items of the previous run.
            auto *item = new QListWidgetItem(name, lstEintraege);
            item->setData(Qt::UserRole, idnr);
        }
    }

    void chooseEntry(qint64 idnr)
    {
        // When loading fails the fields are left untouched and go on showing what they showed
        // before.
        if (!m_editor.load(idnr)) {
            MsgErr(QStringLiteral("Eintrag konnte nicht gelesen werden!"));
            return;
        }
        showEntry(m_editor.current());
        txtName->setFocus();
    }

    void showEntry(const PdcEditEntry &e)
    {
        // A number of 0 or below appears as an empty box, and shown() turns the empty box back
        // into 0. So 17 travels as "17" and 0 as an empty text, and both come back unchanged.
        txtIdnr->setText(e.idnr > 0 ? QString::number(e.idnr) : QString());
        showText(txtDid, 3, e.did);
        showText(txtType, 1, e.type);
        showText(txtName, 20, e.name);
        showText(txtIname, 20, e.iname);
        showText(txtStatus, 4, e.status);
        showText(txtFtype, 1, e.ftype);
        showText(txtFlength, 4, e.flength);
        showText(txtFnr, 3, e.fnr);
        edtExpr->setPlainText(e.expr);
        edtFields->setPlainText(e.fields);
    }

    // The counterpart of showEntry: it collects the same eleven values from the widgets. A field
    // added to one must be added to the other, or saving would lose its value.
    PdcEditEntry shown() const
    {
        PdcEditEntry e;
        e.idnr = txtIdnr->text().toLongLong();
        e.did = txtDid->text();
        e.type = txtType->text();
        e.name = txtName->text();
        e.iname = txtIname->text();
        e.status = txtStatus->text();
        e.ftype = txtFtype->text();
        e.flength = txtFlength->text();
        e.fnr = txtFnr->text();
        e.expr = edtExpr->toPlainText();
        e.fields = edtFields->toPlainText();
        return e;
    }

    // The result steers the callers: "Neu", "Kopieren" and "Schließen" go on only when it is true.
    // The error has been shown by then, so they need no message of their own.
    bool save()
    {
        QString error;
        if (m_editor.save(shown(), &error))
            return true;
        MsgErr(error);
        return false;
    }

    void copy()
    {
        // Saved first so that the copy starts from what is on screen and not from an older state.
        if (!save())
            return;
        if (m_editor.copy() <= 0) {
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
            return;
        }
        // The list is read again so that it can include the copy. Then the copy's own number and
        // values replace those of the original in the fields, so the next save goes to the copy.
        fillEntries();
        showEntry(m_editor.current());
    }

    QComboBox *cboDatei, *cboBereich;
    QListWidget *lstEintraege;
    QLineEdit *txtIdnr, *txtDid, *txtType, *txtName, *txtIname, *txtStatus, *txtFtype, *txtFlength, *txtFnr;
    QPlainTextEdit *edtExpr, *edtFields;
    // Holds the current entry from load, startNew or copy until the next one; after each of these
    // the fields must be refreshed from current().
    PdcEditor m_editor;
};

} // namespace

void registerSysDefForms(FormFactory &factory)
{
    // These names are how the forms are opened. "sysfrmabgleichsysdef" must match the text the
    // definitions editor passes to doform.
    registerForm<sysfrmEditSysDef>(factory, QStringLiteral("sysfrmEditSysDef"));
    registerForm<sysfrmabgleichsysdef>(factory, QStringLiteral("sysfrmabgleichsysdef"));
    registerForm<sysfrmeditsyspdc>(factory, QStringLiteral("sysfrmeditsyspdc"));
}

} // namespace kita
