/*
 * Edits one area of a client in a form that builds its controls in the constructor and does the
 * rest through hooks of its edit module. A new record gets the client's number as parentnr. Once a
 * dataset is set up, initRecord shows, labels and fills the controls that depend on the procedure
 * named by proc(); just before saving, beforeSave puts their content back into the record. The
 * column extmanpar is shared: two plain boxes serve some procedures, while for SAGE the dialog
 * behind editAreaSettings writes it. Reading and writing therefore have to agree, procedure by
 * procedure, on its parts.
 */
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/xapplication.h"
#include "children/forms/placescounter.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "kitayear/weektimes.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

namespace kita {

namespace {

using namespace clientkit;

// The letter is the value for the column einrart, the text is what the user picks from. Changing a
// letter would leave records that already carry the old one without a matching entry.
const QList<QPair<Value, QString>> kAreaTypes{
    {Value(QStringLiteral("K")), QStringLiteral("Kinderkrippe")},
    {Value(QStringLiteral("G")), QStringLiteral("Kindergarten")},
    {Value(QStringLiteral("H")), QStringLiteral("Hort")},
    {Value(QStringLiteral("S")), QStringLiteral("Haus für Kinder")},
    {Value(QStringLiteral("V")), QStringLiteral("Vorschulkindergarten")},
    {Value(QStringLiteral("P")), QStringLiteral("Kooperative Ganztagesbetreuung")}};

// The area form: one area of a client, a SYSMAN row whose parentnr is the client.
class demManBereichForm : public xemform
{
public:
    demManBereichForm() : xemform(std::make_unique<bomandant>())
    {
        ccaption = QStringLiteral("Mandantenbereich");
        cname = QStringLiteral("demManBereich");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        cmdOK->setToolTip(QStringLiteral("Speichern und Schließen"));
        FormBuilder b(emframe(), kSysman);
        txtEinrichtng = &b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtungsbereich"),
                                QStringLiteral("einrichtng"));
        txtEinrichtng->setMaxLength(80);
        b.required(*txtEinrichtng,
                   QStringLiteral("Bitte geben Sie die Bezeichnung des Einrichtungsbereiches an!"));
        b.text(QStringLiteral("txtKname"), QStringLiteral("Kurzname"), QStringLiteral("kname"));
        boxRow(b, emframe(), QStringLiteral("Name"), {{"txtName", "name", 40}, {"txtName2", "name2", 40}});
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Ansprechpartner"),
               QStringLiteral("ansprechp"));
        b.combo(QStringLiteral("cboEinrart"), QStringLiteral("Einrichtungsart"), QStringLiteral("einrart"),
                kAreaTypes);
        txtId = &b.text(QStringLiteral("txtId"), QStringLiteral("Bereichs-ID"), QStringLiteral("id"));
        // The cast holds because the constructor hands a bomandant to xemform. After validid has
        // accepted the entry, the box is filled again from the record, so it shows the id the
        // record holds and not the raw input.
        txtId->check([this](InputControl &) {
            auto *m = static_cast<bomandant *>(em()->bo());
            if (!m->validid(txtId->text()))
                return false;
            txtId->setValue(em()->ds().value(QStringLiteral("id")));
            return true;
        });
        auto &nr = b.text(QStringLiteral("txtMannr"), QStringLiteral("Nr."), QStringLiteral("mannr"));
        nr.setReadOnly(true);
        nr.setInputMask(QStringLiteral("99999"));
        b.field(QStringLiteral("spnBcolor"), QStringLiteral("Farbe für Dienstplan"),
                QStringLiteral("bcolor"));
        // Neither box is given a column here. Both show parts of extmanpar, which initRecord takes
        // apart and beforeSave joins again.
        txtPart1 = settingsBox(QStringLiteral("txtPart1"), emframe(), *this);
        b.field(QStringLiteral("Kostenstelle"), txtPart1);
        txtPart2 = settingsBox(QStringLiteral("txtPart2"), emframe(), *this);
        b.field(QStringLiteral("Gegenstandsart"), txtPart2);
        chkStatus = new QCheckBox(QStringLiteral("Auswahl bei Wunscheinrichtung"), emframe());
        chkStatus->setObjectName(QStringLiteral("chkStatus"));
        // Uses clicked and not toggled: setChecked in initRecord does not emit clicked, so merely
        // loading a record does not call editaction.
        connect(chkStatus, &QCheckBox::clicked, this, [this] { editaction(); });
        b.field(QString(), chkStatus);
        cmdEinstellungen =
            b.buttons({{QStringLiteral("cmdEinstellungen"), QStringLiteral("Einstellungen"), QChar(), false,
                        false, false, QStringLiteral("Einstellungen zum Einrichtungsbereich bearbeiten")}})
                .first();
        // The settings dialog works on this form's own record, so it opens only when endedit
        // succeeds. A true result is passed on through editaction, because the dialog changes the
        // record without touching a control of this form.
        connect(cmdEinstellungen, &QPushButton::clicked, this, [this] {
            if (!em()->endedit(QStringLiteral("NOPROMPT")))
                return;
            if (editAreaSettings(&em()->ds()))
                editaction();
        });
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("parentnr"), m.vforeignkey);
            return true;
        });
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            initRecord();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) {
            beforeSave();
            return true;
        });
    }

private:
    // Upper case, since the comparisons below use upper-case literals; a stored "Korva" matches
    // KORVA.
    QString proc() const { return optionText(opt::beitragsverfahren).toUpper(); }
    // Shows or hides a control together with its caption, so that no label is left standing alone.
    // The label is looked for by name, where the first three letters are replaced (txtPart1 gives
    // lblPart1), and then by its buddy link.
    void show(QWidget *w, bool on)
    {
        w->setVisible(on);
        if (auto *l = qobject_cast<QLabel *>(
                w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3))))
            l->setVisible(on);
        for (QLabel *l : w->parentWidget()->findChildren<QLabel *>())
            if (l->buddy() == w)
                l->setVisible(on);
    }
    // Finds a label by the naming rule alone and gives null when there is none, so callers have to
    // test the result.
    QLabel *labelOf(QWidget *w) const
    {
        return w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3));
    }
    // Runs after each dataset is set up, for new and existing records alike. It sets visibility
    // and captions anew each time, as they follow from options and not from the record.
    void initRecord()
    {
        if (em()->lnew) {
            em()->ds().set(QStringLiteral("parentnr"), em()->vforeignkey);
            txtEinrichtng->setFocus();
        } else {
            nav.vforeignkey = em()->ds().value(QStringLiteral("parentnr"));
        }
        // The id can be edited only with local tables in a single database.
        show(txtId, localTables() && singleDb());
        const QString p = proc();
        // SAGE has three parameters and its own dialog. It matches neither of the two box
        // conditions below, so the button stands in for the boxes.
        cmdEinstellungen->setVisible(p == u"SAGE");
        show(txtPart1, p == u"SIMBA" || p == u"NEWSYSTEM" || p == u"SAPPSCD");
        show(txtPart2, p == u"KORVA" || p == u"SAPPSCD");
        // The same box carries a different meaning per procedure, so its caption has to change
        // with it.
        if (QLabel *l = labelOf(txtPart1))
            l->setText(p == u"NEWSYSTEM" ? QStringLiteral("Unterkonto") : QStringLiteral("Kostenstelle"));
        if (QLabel *l = labelOf(txtPart2))
            l->setText(p == u"KORVA" ? QStringLiteral("Einrichtungs-Nr.") : QStringLiteral("Gegenstandsart"));
        txtPart1->setMaxLength(20);
        txtPart2->setMaxLength(4);
        // With SAPPSCD, "4711;12" puts 4711 into the first box and 12 into the second. With KORVA,
        // ";0815" leaves the hidden first box empty and puts 0815 into the second.
        const QString par = em()->ds().value(QStringLiteral("extmanpar")).toString();
        // SIMBA and NEWSYSTEM keep the whole field in their one box.
        txtPart1->setText(p == u"SIMBA" || p == u"NEWSYSTEM" ? par.trimmed()
                                                             : GetParam(par, 1, QStringLiteral(";")));
        txtPart2->setText(GetParam(par, 2, QStringLiteral(";")));
        // The box stands for the letter E in the column status; another value shows as not ticked.
        const bool ext = optionOn(opt::erweiterteanmeldung);
        chkStatus->setVisible(ext);
        chkStatus->setChecked(em()->ds().value(QStringLiteral("status")).toString().trimmed() == u"E");
    }
    // The reverse of initRecord: a change to the layout of extmanpar has to be made in both.
    void beforeSave()
    {
        Record &ds = em()->ds();
        // With the option off the box is hidden, and status keeps the value it had.
        if (optionOn(opt::erweiterteanmeldung))
            ds.set(QStringLiteral("status"), Value(chkStatus->isChecked() ? QStringLiteral("E") : QString()));
        // Under SAGE, or a procedure not named here, no branch applies and extmanpar stays as it
        // is. That keeps what the settings dialog wrote.
        const QString p = proc();
        if (p == u"SIMBA" || p == u"NEWSYSTEM")
            ds.set(QStringLiteral("extmanpar"), Value(txtPart1->text().trimmed()));
        else if (p == u"KORVA")
            ds.set(QStringLiteral("extmanpar"), Value(u';' + txtPart2->text().trimmed()));
        else if (p == u"SAPPSCD")
            ds.set(QStringLiteral("extmanpar"),
                   Value(txtPart1->text().trimmed() + u';' + txtPart2->text().trimmed()));
    }

    // Set in the constructor before the hooks are installed, because the hooks use them without a
    // null test.
    xtextbox *txtEinrichtng = nullptr;
    xtextbox *txtId = nullptr;
    QLineEdit *txtPart1 = nullptr;
    QLineEdit *txtPart2 = nullptr;
    QCheckBox *chkStatus = nullptr;
    xbutton *cmdEinstellungen = nullptr;
};

} // namespace

// Registers the form under the name it also carries in cname. The lambda builds a new form on each
// call.
void registerAreaForm(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demManBereich"), [] { return new demManBereichForm; }, true);
}

} // namespace kita
