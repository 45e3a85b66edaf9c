// The print options of the roster: titles, with the duties' times or not, and the layout.

#include "staff/forms/rosterdialogs.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Hands its answers back as one string in ureturnvalue, four fields joined by '#': title,
// subtitle, 1 or 0 for the times, and the letter of the layout. The class is local to this file,
// so callers reach it by the name it is registered under.
class frmoptionsprintdienstplan : public xform
{
public:
    frmoptionsprintdienstplan(const QString &title, bool withtimes)
    {
        presetDialog(*this, QStringLiteral("frmoptionsprintdienstplan"), QStringLiteral("Dienstplan drucken"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        txtTitel = new QLineEdit(title, this);
        txtTitel->setObjectName(QStringLiteral("txtTitel"));
        txtUntertitel = new QLineEdit(this);
        txtUntertitel->setObjectName(QStringLiteral("txtUntertitel"));
        grid->addWidget(new QLabel(QStringLiteral("Listentitel"), this), 0, 0);
        grid->addWidget(txtTitel, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Untertitel"), this), 1, 0);
        grid->addWidget(txtUntertitel, 1, 1);
        lay->addLayout(grid);
        chkZeitraum = new QCheckBox(QStringLiteral("Dienste mit Uhrzeiten drucken"), this);
        chkZeitraum->setObjectName(QStringLiteral("chkZeitraum"));
        chkZeitraum->setChecked(withtimes);
        lay->addWidget(chkZeitraum);
        auto *modes = new QButtonGroup(this);
        // The letter is the layout's code in the result and also ends the button's object name, as
        // in optModusW; the text beside it is only what the user reads.
        const QList<QPair<QString, QString>> kinds{
            {QStringLiteral("A"), QStringLiteral("nach Mitarbeitern")},
            {QStringLiteral("W"), QStringLiteral("nach Wochentagen")},
            {QStringLiteral("M"), QStringLiteral("je Mitarbeiter/in eine Seite")}};
        for (const auto &k : kinds) {
            auto *r = new QRadioButton(k.second, this);
            r->setObjectName(QStringLiteral("optModus") + k.first);
            r->setProperty("mode", k.first);
            modes->addButton(r);
            lay->addWidget(r);
            // With one layout checked from the start and the buttons in one group, the result
            // carries a letter even if the user touches nothing.
            if (k.first == u"A")
                r->setChecked(true);
        }
        m_modes = modes;
        addOkCancel(lay, *this, [this] {
            QString mode;
            if (QAbstractButton *b = m_modes->checkedButton())
                mode = b->property("mode").toString();
            // Field positions are fixed: title Plan, no subtitle, times off and the layout by
            // weekdays give Plan##0#W, so an empty field still keeps its place.
            ureturnvalue = Value(txtTitel->text() + u'#' + txtUntertitel->text() + u'#' +
                                 (chkZeitraum->isChecked() ? u'1' : u'0') + u'#' + mode);
            closeForm();
        });
    }

private:
    QLineEdit *txtTitel = nullptr;
    QLineEdit *txtUntertitel = nullptr;
    QCheckBox *chkZeitraum = nullptr;
    QButtonGroup *m_modes = nullptr;
};

} // namespace

void registerRosterPrintDialog(FormFactory &factory)
{
    // The template arguments after the class are those of its constructor, title and times flag,
    // in that order; a changed constructor needs the same change here.
    registerForm<frmoptionsprintdienstplan, QString, bool>(factory,
                                                           QStringLiteral("frmoptionsprintdienstplan"));
}

} // namespace kita
