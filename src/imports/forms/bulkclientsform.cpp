#include "imports/forms/bulkclientsform.h"

#include "data/boenv.h"
#include "imports/bulkclients.h"
#include "io/logfile.h"
#include "ui/forms/browsebox.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

QLineEdit *lineBox(FormBuilder &b, const QString &name, const QString &caption, int length, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setMaxLength(length);
    b.field(caption, t);
    return t;
}

class frmimportmandanten : public xform
{
public:
    frmimportmandanten()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmimportmandanten"),
                     QStringLiteral("Mandanten automatisch anlegen"));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        const bool qarn = opt::lqarn.value().toBool();
        m_regionWord = qarn ? QStringLiteral("Gebietsversion") : QStringLiteral("Diözese");
        cboRegion = new QComboBox(this);
        cboRegion->setObjectName(QStringLiteral("cboDioezese"));
        if (qarn) {
            cboRegion->addItem(QStringLiteral("Qarn"), QStringLiteral("S"));
        } else {
            const char *const rows[][2] = {
                {"Diözese Tornhal", "T"},   {"Diözese Kessrin", "K"}, {"Diözese Dolvenau", "D"},
                {"Diözese Harlenz", "H"},   {"Diözese Grevlin", "G"}, {"Diözese Lomwitz", "L"},
                {"Diözese Fennbrück", "F"}, {"CV Jorvel", "J"},       {nullptr, nullptr},
                {"Diözese Cressow", "1"},   {"Vantal", "2"},          {"Diözese Zirnau", "Z"},
                {nullptr, nullptr},         {"Sonstige", "S"}};
            for (const auto &r : rows) {
                if (!r[0])
                    cboRegion->insertSeparator(cboRegion->count());
                else
                    cboRegion->addItem(QString::fromUtf8(r[0]), QString::fromLatin1(r[1]));
            }
        }
        cboRegion->setCurrentIndex(cboRegion->findData(QString(boUserRegion())));
        b.field(qarn ? QStringLiteral("Gebietsversion") : QStringLiteral("Mandanten gehören zur Diözese"),
                cboRegion);
        chkPw = new QCheckBox(QStringLiteral("Passwortänderung erzwingen"), this);
        chkPw->setObjectName(QStringLiteral("chkPwChange"));
        chkPw->setToolTip(QStringLiteral("Passwortänderung beim nächsten Programmstart erzwingen"));
        b.add(chkPw);

        b.add(textLabel(QStringLiteral("lblDatei"), QStringLiteral("Mandanten aus Datei importieren"), this));
        b.add(textLabel(QStringLiteral("lblDateiText"),
                        QStringLiteral("Geben Sie die Datei mit den Angaben zu den Mandanten an."), this));
        auto *file = &b.add(new xbrowsebox(QStringLiteral("txtDatei"), QStringLiteral("cmdDatei"), this));
        txtFile = file->txt;
        // The file box starts in the user folder.
        txtFile->setText(QDir::toNativeSeparators(appContext().folder(u'u')));
        connect(file->cmd, &QPushButton::clicked, this, [this] {
            const QString start = QFileInfo(QDir::fromNativeSeparators(txtFile->text().trimmed())).path();
            const QString chosen =
                prompter().openFile(start, {QStringLiteral("CSV"), QStringLiteral("TXT")}, QString());
            if (!chosen.isEmpty())
                txtFile->setText(QDir::toNativeSeparators(chosen));
        });
        auto *cmdFile =
            new xbutton(QStringLiteral("cmdAusDatei"), QStringLiteral("Mandanten aus &Datei anlegen"), this);
        b.add(cmdFile);
        connect(cmdFile, &QPushButton::clicked, this, [this] { fromFile(); });

        b.add(textLabel(QStringLiteral("lblManuell"), QStringLiteral("Mandant manuell anlegen"), this));
        m_server = appContext().databaseMode() == u"o";
        txtId = lineBox(b, QStringLiteral("txtMandantId"), QStringLiteral("Mandant-ID"), 8, this);
        if (m_server)
            txtId->hide();
        txtName = lineBox(b, QStringLiteral("txtName"), QStringLiteral("Name des Mandanten"), 40, this);
        txtTown = lineBox(b, QStringLiteral("txtOrt"), QStringLiteral("Ort"), 40, this);
        txtUser = lineBox(b, QStringLiteral("txtBenutzer"), QStringLiteral("Benutzername"), 20, this);
        txtPw = lineBox(b, QStringLiteral("txtPasswort"), QStringLiteral("Passwort"), 30, this);
        txtPw->setEchoMode(QLineEdit::Password);
        auto *cmdOne = new xbutton(QStringLiteral("cmdAnlegen"), QStringLiteral("Mandant &anlegen"), this);
        b.add(cmdOne);
        connect(cmdOne, &QPushButton::clicked, this, [this] { manual(); });
        const QList<xbutton *> row = addButtonRow(
            lay, this, {{QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    QChar region() const
    {
        const QString code = cboRegion->currentData().toString();
        return code.isEmpty() ? QChar() : code.at(0);
    }
    bool noRegion() const
    {
        return MsgInfo(QStringLiteral("Bitte wählen Sie eine ") + m_regionWord + QStringLiteral(" aus!"));
    }

    bool fromFile()
    {
        if (region().isNull())
            return noRegion();
        const QString name = QDir::fromNativeSeparators(txtFile->text().trimmed());
        if (name.isEmpty())
            return MsgInfo(QStringLiteral("Bitte geben Sie einen Dateinamen an!"));
        if (!QFileInfo(name).isFile())
            return MsgInfo(QStringLiteral("Die angegebene Datei wurde nicht gefunden!"));
        prompter().statusOpen(QStringLiteral("Mandanten automatisch anlegen"),
                              QStringLiteral("Importdatei wird geöffnet..."));
        const BulkRun run = createBulkClientsFromFile(name, region(), chkPw->isChecked());
        prompter().statusClose();
        xlogfile log;
        log.start(QString(), QStringLiteral("Importprotokoll"));
        for (const QString &line : run.protocol)
            log.add(line);
        // Only what was created is counted; what was not is named.
        QString text = QString::number(run.created) + QStringLiteral(" neue Mandanten angelegt");
        if (!run.refused.isEmpty())
            text += QStringLiteral("\nNicht angelegt:\n") + run.refused.join(u'\n');
        MsgInfo(text);
        log.end(QStringLiteral("Importprotokoll anzeigen?"));
        return run.refused.isEmpty();
    }

    bool manual()
    {
        if (region().isNull())
            return noRegion();
        BulkClient c{txtName->text().trimmed(), txtTown->text().trimmed(), txtUser->text().trimmed(),
                     txtPw->text().trimmed(), m_server ? QString() : txtId->text().toUpper().remove(u' ')};
        if (c.name.isEmpty() || c.town.isEmpty() || c.user.size() < 5 || c.password.size() < 5 ||
            (!m_server && c.id.isEmpty()))
            return MsgInfo(QStringLiteral("Die Angaben zur Einrichtung eines Mandanten sind unvollständig!"));
        if (!m_server) {
            // The client object's id test: capitals, digits and "_", not yet used.
            bomandant check;
            check.blankdataset();
            if (!check.validid(txtId->text())) {
                txtId->setFocus();
                return false;
            }
            c.id = check.ds.value(QStringLiteral("id")).toString().trimmed();
            txtId->setText(c.id);
        }
        const QString refusal = bulkUserNameRefusal(c.user);
        if (!refusal.isEmpty())
            return MsgInfo(refusal);
        const BulkCreated made = createBulkClient(c, region(), chkPw->isChecked());
        MsgInfo(made.text);
        if (made.ok) {
            for (QLineEdit *t : {txtId, txtName, txtTown, txtUser, txtPw})
                t->clear();
            txtName->setFocus();
        }
        return made.ok;
    }

    QString m_regionWord;
    bool m_server = false;
    QComboBox *cboRegion;
    QCheckBox *chkPw;
    QLineEdit *txtFile, *txtId, *txtName, *txtTown, *txtUser, *txtPw;
};

} // namespace

void registerBulkClientForms(FormFactory &factory)
{
    registerForm<frmimportmandanten>(factory, QStringLiteral("frmimportmandanten"));
}

} // namespace kita
