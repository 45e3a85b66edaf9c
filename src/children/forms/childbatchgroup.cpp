// The group-assignment form of one child's assignments and the batch assignment of
// the marked children to one group.

#include "children/childsave.h"
#include "children/forms/childbatch_p.h"
#include "children/forms/childbatchforms.h"
#include "children/forms/childmodules.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"

#include <QCheckBox>
#include <QComboBox>

namespace kita {

namespace {

// The list's assignment over the edit module of the child record's assignment page;
// the child's admission and leaving dates are not checked here.
class demGruKi : public xemform
{
public:
    // The true picks the group side of emzuordnung; the child record builds its meals page from
    // the same class with false.
    demGruKi() : xemform(std::make_unique<emzuordnung>(true))
    {
        cname = QStringLiteral("demGruKi");
        ccaption = QStringLiteral("Gruppenzuordnung");
        cmoduleid = QStringLiteral("gk");
        cmoduleperm = QStringLiteral("v");
        captionfor = [](xemform &) { return QStringLiteral("Gruppenzuordnung bearbeiten"); };
        // The cast is unchecked and holds because the constructor above handed over an
        // emzuordnung. Whoever changes the module there must change the type here too.
        static_cast<emzuordnung *>(em())->build(emframe());
        hideSaveAndNew();
    }
};

// Assigns every marked child to one group for a period. The group and the start date are required,
// the end may stay open. The form only collects and checks the input; the assignments themselves
// are made by gruppenzuordnung().
class frmbatchgruppenzuordnung : public detail::xbatchform
{
public:
    explicit frmbatchgruppenzuordnung(const Value &children)
        : xbatchform(children, QStringLiteral("frmbatchgruppenzuordnung"),
                     QStringLiteral("Gruppe / Aktionsgruppe zuordnen"))
    {
        setMinimumWidth(460);
        text(QStringLiteral("lblHead"),
             QStringLiteral(
                 "Legen Sie hier die Gruppe fest, der die ausgewählten Kinder zugeordnet werden sollen."));
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        cboGruppe = new QComboBox(c);
        cboGruppe->setObjectName(QStringLiteral("cboGruppe"));
        cboGruppe->setMaxVisibleItems(10);
        // The blank entry carries an invalid QVariant, which toLongLong() turns into 0. Both
        // typOf() and uebernehmen() treat numbers of 0 or less as no group.
        cboGruppe->addItem(QString(), QVariant());
        QueryResult r;
        // A choice: groups that cannot be read (told) offer none.
        if (readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"),
                          QStringLiteral("g.grunr, g.bez, g.typ"), QString(), {}, QStringLiteral("g.bez"),
                          r) == ReadOutcome::Rows)
            for (const auto &row : r.rows)
                cboGruppe->addItem(row.at(0).toString() + QStringLiteral(" ") +
                                       row.at(1).toString().trimmed(),
                                   QVariant::fromValue(row.at(0).toInt()));
        b.field(QStringLiteral("Gruppe / Aktionsgruppe"), cboGruppe);
        b.header(QStringLiteral("Zeitraum der Zuordnung"));
        txtVon = new xdatetextbox(QStringLiteral("txtVon"), c);
        b.field(QStringLiteral("von"), txtVon);
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), c);
        b.field(QStringLiteral("bis"), txtBis);
        // The two dates are compared only when both are valid, so an open end passes. A period
        // from 1 March to 28 February of the same year is refused, while one that starts and ends
        // on 1 March is accepted as a single day.
        txtBis->check([this](InputControl &ctl) {
            const QDate bis = ctl.value().toDate();
            const QDate von = txtVon->value().toDate();
            if (bis.isValid() && von.isValid() && bis < von)
                return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
            return true;
        });
        chkAbschliessen = new QCheckBox(QStringLiteral("Vorangehende Gruppenzuordnungen abschließen"), this);
        chkAbschliessen->setObjectName(QStringLiteral("chkAbschliessen"));
        chkAbschliessen->setChecked(true);
        lay->addWidget(chkAbschliessen);
        // Ticked from the start; its state goes to the run as the last argument.
        chkVerlaengern =
            new QCheckBox(QStringLiteral("Vorangehende Zuordnungen zur selben Gruppe verlängern."), this);
        chkVerlaengern->setObjectName(QStringLiteral("chkVerlaengern"));
        chkVerlaengern->setChecked(true);
        lay->addWidget(chkVerlaengern);
        text(QStringLiteral("lblHinweis"),
             QStringLiteral("Klicken Sie auf 'Übernehmen' um die Gruppe für die zuvor ausgewählten Kinder zu "
                            "übernehmen. Mit 'Abbruch' können Sie den Vorgang abbrechen."));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Überneh&men")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { uebernehmen(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
        // Connected only after the box is filled and the tick boxes exist. Adding the first item
        // already changes the current index, and the handler would then use pointers that have no
        // value yet.
        connect(cboGruppe, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { gruppeGewaehlt(); });
    }

private:
    // An empty text stands for three cases alike: no group number, a group that could not be read
    // or found, and a group with a blank type. Callers cannot tell them apart and treat them all
    // as no usable group.
    QString typOf(qint64 grunr) const
    {
        QueryResult r;
        // Only presets the tick box; the run reads the group's type again itself.
        if (grunr <= 0 ||
            readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.typ"),
                          QStringLiteral("g.grunr = ?"), {grunr}, QString(), r) != ReadOutcome::Rows)
            return QString();
        // Taking the first row is allowed only because every outcome other than Rows has returned
        // above.
        return r.rows.at(0).at(0).toString().trimmed();
    }

    // A main group always ends the child's other main-group assignments.
    void gruppeGewaehlt()
    {
        // Read from the database at each change of the selection. For the blank entry the type is
        // empty and so differs from "1", without a query.
        const bool main = typOf(cboGruppe->currentData().toLongLong()) == u"1";
        if (main)
            chkAbschliessen->setChecked(true);
        chkAbschliessen->setEnabled(!main);
    }

    // The checks run in the order of the fields, and the first that fails shows its message and
    // leaves the form open with its input.
    void uebernehmen()
    {
        const qint64 grunr = cboGruppe->currentData().toLongLong();
        // The type is read again to make sure the group can still be used: one that was deleted
        // while the form stood open gives an empty type and the same message as no choice at all.
        if (grunr <= 0 || typOf(grunr).isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Gruppe aus!"));
            return;
        }
        const QDate von = txtVon->value().toDate();
        if (!von.isValid()) {
            MsgInfo(QStringLiteral("Bitte geben Sie ein Anfangsdatum für die Gruppenzuordnung an!"));
            return;
        }
        // An empty end date is passed on as an invalid QDate. The start was checked above and is
        // valid here.
        const BatchResult done =
            gruppenzuordnung(kinder, grunr, von, txtBis->value().toDate(), chkVerlaengern->isChecked());
        MsgInfo(done.count() > 0 ? QStringLiteral("Bei ") + QString::number(done.count()) +
                                       QStringLiteral(" Kindern wurde die Gruppenzuordnung übernommen!")
                                 : QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        closeForm();
    }

    // None of these pointers has a default. The constructor sets them all before it connects the
    // signals whose handlers use them.
    QComboBox *cboGruppe;
    xdatetextbox *txtVon, *txtBis;
    QCheckBox *chkAbschliessen, *chkVerlaengern;
};

} // namespace

namespace detail {
void registerGroupAssignmentForms(FormFactory &factory)
{
    // demGruKi takes no arguments and is made by a lambda; the batch form takes the cursor name
    // and goes through the template with Value as its constructor argument.
    xemform::registerForm(
        factory, QStringLiteral("demGruKi"), [] { return new demGruKi(); }, true);
    registerForm<frmbatchgruppenzuordnung, Value>(factory, QStringLiteral("frmbatchgruppenzuordnung"));
}
} // namespace detail

// The form classes stand in unnamed namespaces and cannot be named from another source, so each
// source registers its own and this function calls them in turn. A batch form whose registration
// is not reached from here cannot be opened by its name through this set.
void registerChildBatchForms(FormFactory &factory)
{
    detail::registerLeavingForms(factory);
    detail::registerBatchEditForms(factory);
    detail::registerGroupAssignmentForms(factory);
    detail::registerReimbursementForms(factory);
}

} // namespace kita
