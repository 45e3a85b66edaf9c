// The list of analysis models, the dialog that starts a new one and the form around
// the model editor.
#include "analysis/forms/analysenliste.h"

#include "analysis/analysissettings.h"
#include "analysis/forms/analysemodell.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// Shown by the list's editor callback when a reader asks for a new model.
const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

} // namespace

// The dialog stores nothing itself. Its answer leaves as text in ureturnvalue, which the editor
// callback of dsfanalysen reads and passes on to demanalyse.
frmcreateanalysemodell::frmcreateanalysemodell()
{
    presetDialog(*this, QStringLiteral("frmcreateanalysemodell"), QStringLiteral("Analysemodell anlegen"),
                 Value(QString()));
    lescapecloses = true;
    auto *l = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Legen Sie hier fest, für welches Didi- oder Kalenderjahr das "
                                           "Analysemodell angelegt werden soll."),
                            this);
    hint->setWordWrap(true);
    l->addWidget(hint);
    selAJ = new xanalysejahrselector(false, this);
    selAJ->setObjectName(QStringLiteral("selAnalyseJahr"));
    l->addWidget(selAJ);
    // The year before the current one is preselected, so in 2025 the selector starts at 2024,
    // together with the mode kept in the prefmode setting.
    selAJ->set(appContext().today().year() - 1, formSetting(analysisSettingDefs().prefmode).toString());
    // A choice of mode "V" is turned back to "B" for the same year. Should set run the callback
    // again, the mode is then "B" and nothing further happens.
    selAJ->onyearormodechange = [this](int year, const QString &mode) {
        if (mode == u"V")
            selAJ->set(year, QStringLiteral("B"));
    };
    // A model may be limited to one facility area; the list shows where the client has any.
    lblBereich =
        new QLabel(QStringLiteral("Wählen Sie einen Einrichtungsbereich aus, wenn das Analysemodell nur "
                                  "für einen Bereich erstellt werden soll."),
                   this);
    lblBereich->setObjectName(QStringLiteral("lblBereich"));
    lblBereich->setWordWrap(true);
    l->addWidget(lblBereich);
    cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), this);
    l->addWidget(cboBereich);
    // setbereiche fills the list and tells whether there is anything to choose. Label and list are
    // shown or hidden together, and the OK handler asks isHidden before it reads an area.
    const bool areas = cboBereich->setbereiche();
    lblBereich->setVisible(areas);
    cboBereich->setVisible(areas);
    chkOhneIst = new QCheckBox(QStringLiteral("Analysemodell ohne Istdaten anlegen"), this);
    chkOhneIst->setObjectName(QStringLiteral("chkOhneIstdaten"));
    l->addWidget(chkOhneIst);
    // The buttons come back in the order they are listed, so row[0] is cmdOK and row[1] is
    // cmdCancel in the connections below.
    const QList<xbutton *> row =
        addButtonRow(l, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Analysemodell anlegen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] {
        ModellVorgabe v;
        const QString mode = selAJ->cmode();
        // The selector's modes shrink to the two a model knows: "B" and "E" become "B", everything
        // else becomes "K". With the selector at 2024, "B" gives the model year 2024 and "K" gives
        // 2025.
        v.mode = mode == u"B" || mode == u"E" ? QStringLiteral("B") : QStringLiteral("K");
        // The selector counts a calendar year by the Didi year that ends in it.
        v.jahr = selAJ->njahr() + (v.mode == u"K" ? 1 : 0);
        v.ohneIstdaten = chkOhneIst->isChecked();
        // "Gesamte Einrichtung" carries the client's own number: no area then.
        v.bereich =
            !cboBereich->isHidden() && cboBereich->manbereichselected() ? cboBereich->getmanbernr() : 0;
        // The choices travel as one text, because the form is opened by name through the registry
        // and returns a single Value.
        ureturnvalue = Value(v.text());
        closeForm();
    });
    // An empty text tells the caller that no model is wanted.
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QString());
        closeForm();
    });
}

// The form creates its own emanalyse and hands it to xemform. model()->build comes after the base
// class has been constructed, since it needs emframe() and the form itself.
demanalyse::demanalyse() : xemform(std::make_unique<emanalyse>())
{
    ccaption = QStringLiteral("Analyse");
    cname = QStringLiteral("Analyse bearbeiten");
    cmoduleid = QStringLiteral("an");
    cmoduleperm = QStringLiteral("v");
    creportid = QStringLiteral("an");
    creportopt = QStringLiteral("SE");
    setMinimumSize(1017, 500);
    model()->build(emframe(), this);
    // A new model needs the creation text from frmcreateanalysemodell, which the list asks for, so
    // the form's own command for a new record is hidden.
    cmdNew->hide();
    captionfor = [this](xemform &) { return model()->caption(); };
}

// The cast is unchecked. It holds because the constructor gives xemform an emanalyse, and it would
// break if another editor were passed there.
emanalyse *demanalyse::model() const
{
    return static_cast<emanalyse *>(em());
}

dsfanalysen::dsfanalysen() : xselectform(QStringLiteral("dsfanalysen"), QStringLiteral("dsfanalysen"))
{
    setWindowTitle(QStringLiteral("Analysen suchen"));
    setMinimumWidth(690);
    cmoduleid = QStringLiteral("an");
    slm->cmoduleid = QStringLiteral("an");
    slm->ceditform = QStringLiteral("demanalyse");
    lrefreshonactive = true;
    linitialselect = true;
    // A stored pattern reaches the query as a compiled condition with bound values only.
    addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EI"));
    addPeriod(QStringLiteral("perErstellung"), QStringLiteral("Erstellungsdatum"))
        .field(QStringLiteral("a.datum"));
    addText(QStringLiteral("txtDivaJahr"), QStringLiteral("DivaJahr"), QStringLiteral("a.kitajahr"));
    addKeyDate();
    // Replaces the plain opening of the edit form. An existing model opens with its key; a new one
    // first passes the reader check and the creation dialog, and nothing is opened when that
    // dialog returns an empty text.
    slm->editor = [](const QString &form, const Value &key, bool isNew) {
        if (!isNew) {
            formsRegistry().doform(form, {key});
            return;
        }
        // Creating a model stores its actual-figures analysis at once: readers may not.
        if (currentUser().isreader()) {
            MsgInfo(kNoRight);
            return;
        }
        const QString text = formsRegistry().doform(QStringLiteral("frmcreateanalysemodell")).toString();
        if (!text.isEmpty())
            formsRegistry().doform(form, {Value(QStringLiteral("~NEW~")), Value(text)});
    };
}

// The names must match those used in dsfanalysen, because the forms open one another by name and
// not by type.
void registerAnalysemodellForms(FormFactory &factory)
{
    registerForm<frmcreateanalysemodell>(factory, QStringLiteral("frmcreateanalysemodell"));
    xemform::registerForm(
        factory, QStringLiteral("demanalyse"), [] { return new demanalyse(); }, true);
    registerForm<dsfanalysen>(factory, QStringLiteral("dsfanalysen"));
}

} // namespace kita
