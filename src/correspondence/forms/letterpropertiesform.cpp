/*
 * Builds an edit form for the texts and print flags of a report definition and registers it with a
 * forms factory. The name box is bound to its column, while the other controls are filled and read
 * by hand through two hooks of the edit module. After a record is loaded, its properties are
 * copied into the controls; before it is saved, whatever the controls show is written back.
 * Because the unbound controls do not report edits themselves, the form wires their signals to the
 * edit state.
 */
#include "correspondence/forms/letterpropertiesform.h"

#include "correspondence/letterproperties.h"
#include "reports/auswert.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kita {

namespace {

// Holds the loaded properties, the user's texts set aside while the shipped ones are displayed,
// and the controls that show either of them.
class sysdemBriefOpt : public xemform
{
public:
    sysdemBriefOpt() : xemform(std::make_unique<boauswert>())
    {
        ccaption = QStringLiteral("Format - Eigenschaften");
        cname = QStringLiteral("sysdemBriefOpt");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Briefeigenschaften"));
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("auswert"));
        // Only this box names a column; the controls below pass an empty one and depend on fill()
        // and shown().
        txtName = &b.text(QStringLiteral("txtName"), QStringLiteral("Format"), QStringLiteral("name"));
        // The box keeps the column's width: a longer name would not be stored as typed.
        txtBetreff = &b.text(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QString());
        txtBetreff->setMaxLength(120);
        edtEinleitung = new xmemoeditbox(QStringLiteral("edtEinleitung"), QStringLiteral("Einleitung"));
        // Limits the introduction to about three text lines plus a margin, whatever the font.
        edtEinleitung->Text->setMaximumHeight(edtEinleitung->fontMetrics().lineSpacing() * 3 + 12);
        b.field(QStringLiteral("Einleitung"), edtEinleitung);
        edtHauptteil = &b.memo(QStringLiteral("edtHauptteil"), QStringLiteral("Hauptteil"), QString(), 8);
        edtAbschluss = &b.memo(QStringLiteral("edtAbschluss"), QStringLiteral("Abschluß"), QString(), 3);
        chkKopf = &b.check(QStringLiteral("chkDruckekopf"), QStringLiteral("Briefkopf drucken"), QString());
        chkBank =
            &b.check(QStringLiteral("chkDruckebank"), QStringLiteral("Bankverbindung drucken"), QString());
        chkRenr =
            &b.check(QStringLiteral("chkDruckerenr"), QStringLiteral("Rechtsbehelf drucken"), QString());
        chkMandant = &b.check(QStringLiteral("chkMandant"),
                              QStringLiteral("Format nur für den aktiven Mandanten"), QString());
        cmdStandard = b.buttons({{QStringLiteral("cmdStandard"), QStringLiteral("Standard")}}).first();
        connect(cmdStandard, &QPushButton::clicked, this, [this] { standard(); });
        b.stretch();
        // textEdited fires for typing only, not when fill() sets the value, so no guard is needed
        // here.
        connect(txtBetreff, &QLineEdit::textEdited, this, [this] { editaction(); });
        for (QPlainTextEdit *e :
             {static_cast<QPlainTextEdit *>(edtEinleitung->Text), static_cast<QPlainTextEdit *>(edtHauptteil),
              static_cast<QPlainTextEdit *>(edtAbschluss)})
            connect(e, &QPlainTextEdit::textChanged, this, [this] {
                // textChanged also fires when the program sets the text; without this check merely
                // loading a record would mark it as edited.
                if (!m_filling)
                    editaction();
            });
        // clicked is likewise limited to user action, so setting the boxes in fill() does not
        // count as an edit.
        for (QCheckBox *c : {static_cast<QCheckBox *>(chkKopf), static_cast<QCheckBox *>(chkBank),
                             static_cast<QCheckBox *>(chkRenr), static_cast<QCheckBox *>(chkMandant)})
            connect(c, &QCheckBox::clicked, this, [this] { editaction(); });
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            fill(m.ds());
            return true;
        });
        // Saves the texts on display, so the shipped ones are stored if they are showing. The
        // client choice goes along twice: as ticked now and as it was when loaded.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            saveLetterProperties(m.ds(), shown(), chkMandant->isChecked(), m_props.lmandaten);
            return true;
        });
        setMinimumWidth(640);
    }

private:
    // Runs after each load and resets the standard button, so a switch made on the previous record
    // does not carry over to this one.
    void fill(const Record &ds)
    {
        m_props = readLetterProperties(ds);
        m_standard = false;
        cmdStandard->setText(QStringLiteral("Standard"));
        // The box is offered for type "R" only; while hidden it still holds the loaded flag, which
        // shown() passes on unchanged.
        chkRenr->setVisible(ds.value(QStringLiteral("type")).toString().trimmed() == u"R");
        // Definitions whose `aswid` starts with "RETYP" keep their name; their texts stay
        // editable.
        txtName->setReadOnly(ds.value(QStringLiteral("aswid")).toString().trimmed().startsWith(u"RETYP"));
        showTexts(m_props.texts);
        chkKopf->setValue(Value(m_props.texts.druckekopf));
        chkBank->setValue(Value(m_props.texts.druckebank));
        chkRenr->setValue(Value(m_props.texts.druckerenr));
        chkMandant->setValue(Value(m_props.lmandaten));
        txtBetreff->setFocus();
    }
    void showTexts(const LetterTexts &t)
    {
        // Covers the memo boxes while they are being filled; the flag must be cleared again or
        // later typing would go unnoticed.
        m_filling = true;
        txtBetreff->setValue(Value(t.betreff));
        edtEinleitung->settext(t.einleitung);
        edtHauptteil->setValue(Value(t.hauptteil));
        edtAbschluss->setValue(Value(t.abschluss));
        m_filling = false;
    }
    // The values are listed in the member order of LetterTexts, so a change to that struct must be
    // followed here.
    LetterTexts shown() const
    {
        return {txtBetreff->value().toString().trimmed(),
                edtEinleitung->gettext(),
                edtHauptteil->value().toString().trimmed(),
                edtAbschluss->value().toString().trimmed(),
                chkKopf->isChecked(),
                chkBank->isChecked(),
                chkRenr->isChecked()};
    }
    // Switches between the user's texts and the shipped ones; the flags stay.
    void standard()
    {
        if (!m_standard) {
            // Sets the user's texts aside before they are overwritten. Changes typed into the
            // shipped texts are not kept when switching back, since `m_own` dates from this
            // moment.
            m_own = shown();
            const QString id = em()->ds().value(QStringLiteral("id")).toString();
            if (const std::optional<LetterTexts> std = standardLetterTexts(id))
                showTexts(*std);
            cmdStandard->setText(QStringLiteral("Eigene Vorl."));
        } else {
            showTexts(m_own);
            cmdStandard->setText(QStringLiteral("Standard"));
        }
        m_standard = !m_standard;
        // showTexts() suppresses the change signals, so the switch has to be marked as an edit
        // explicitly.
        editaction();
    }

    LetterProperties m_props;
    LetterTexts m_own;
    bool m_standard = false, m_filling = false;
    xtextbox *txtName, *txtBetreff;
    xmemoeditbox *edtEinleitung;
    xeditbox *edtHauptteil, *edtAbschluss;
    xcheckbox *chkKopf, *chkBank, *chkRenr, *chkMandant;
    xbutton *cmdStandard;
};

} // namespace

void registerLetterPropertiesForm(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("sysdemBriefOpt"), [] { return new sysdemBriefOpt(); }, true);
}

} // namespace kita
