// The leaving of the marked children: date and reason, and on request the end of
// their bookings, group assignments and fee agreements.

#include "children/forms/childbatch_p.h"
#include "children/forms/childbatchforms.h"
#include "data/textbs.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace kita {

namespace {

// The caption of the date: a double click makes it bold, and from then on the
// leaving data are set on every child.
class xoverridelabel : public QLabel
{
public:
    xoverridelabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}
    // Set by the double click and nowhere cleared, so it holds until the form is closed.
    // austrittsetzen() hands it to the run as override_.
    bool lon = false;

protected:
    // The font is changed on a copy and has to be set back to show. The event is accepted here and
    // not passed to QLabel's own handler.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        lon = true;
        QFont f = font();
        f.setBold(true);
        setFont(f);
        e->accept();
    }
};

// Collects date, reason and the two options, and starts the run with them in austrittsetzen().
// Only the date is required. The constructor lays out the fields itself in a grid, because the
// caption of the date is a label of its own type whose state is needed later.
class frmaustrittkinder : public detail::xbatchform
{
public:
    explicit frmaustrittkinder(const Value &children)
        : xbatchform(children, QStringLiteral("frmaustrittkinder"), QStringLiteral("Austritt festlegen"),
                     true)
    {
        setMinimumWidth(520);
        text(QStringLiteral("lblIntro"),
             QStringLiteral("Legen Sie hier das Austrittsdatum und den Austrittsgrund fest."));
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        auto *grid = new QGridLayout(c);
        lblDatum = new xoverridelabel(QStringLiteral("Austritt am"), c);
        lblDatum->setObjectName(QStringLiteral("lblDatum"));
        txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), c);
        // The click on the set button does not rely on this mark: austrittsetzen() tests the date
        // itself.
        txtDatum->lmustfield = true;
        grid->addWidget(lblDatum, 0, 0);
        grid->addWidget(txtDatum, 0, 1, Qt::AlignLeft);
        auto *lblGrund = new QLabel(QStringLiteral("Grund"), c);
        lblGrund->setObjectName(QStringLiteral("lblGrund"));
        auto *grundRow = new QHBoxLayout;
        txtGrund = new xtextbox(QStringLiteral("txtGrund"), c);
        auto *pick = new xbutton(QStringLiteral("cmdGrund"), QStringLiteral("..."), c);
        pick->setFixedWidth(28);
        // Without focus of its own, the button is skipped by the tab key, and a click on it leaves
        // the focus in the field being edited.
        pick->setFocusPolicy(Qt::NoFocus);
        grundRow->addWidget(txtGrund, 1);
        grundRow->addWidget(pick);
        grid->addWidget(lblGrund, 1, 0);
        grid->addLayout(grundRow, 1, 1);
        // This box and the next start unticked, so the run is asked to end or remove records only
        // after the user has ticked them.
        chkBuchungen =
            new QCheckBox(QStringLiteral("Buchungen nach dem Austritt abschließen und Buchungen, die "
                                         "nach dem Austrittsdatum beginnen, entfernen."),
                          this);
        chkBuchungen->setObjectName(QStringLiteral("chkBuchungen"));
        lay->addWidget(chkBuchungen);
        chkBeitraege =
            new QCheckBox(QStringLiteral("Beitragsvereinbarungen nach dem Austritt abschließen und "
                                         "Beitragsvereinbarungen, die nach dem Austrittsdatum beginnen, "
                                         "entfernen."),
                          this);
        chkBeitraege->setObjectName(QStringLiteral("chkBeitraege"));
        lay->addWidget(chkBeitraege);
        text(QStringLiteral("lblHinweis"),
             QStringLiteral(
                 "Hinweis: Die Austrittsdaten werden nur bei Kindern gesetzt, bei denen bislang noch kein "
                 "Austrittsdatum angegeben ist, oder das neue Austrittsdatum vor dem alten liegt."));
        text(QStringLiteral("lblAnleitung"),
             QStringLiteral(
                 "Klicken Sie auf 'Austritt setzen' um die Austrittsdaten für die zuvor ausgewählten "
                 "Kinder zu übernehmen. Mit 'Abbruch' können Sie den Vorgang abbrechen."));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdAustritt"), QStringLiteral("Austritt &setzen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { austrittsetzen(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
        // Connected to the local pointer: the button is needed nowhere else, and its parent c owns
        // it.
        connect(pick, &QPushButton::clicked, this, [this] { grundwaehlen(); });
    }

private:
    // The text blocks picked replace the reason.
    void grundwaehlen()
    {
        // The picker is an optional hook. Where none is set the button does nothing, and the
        // reason can still be typed.
        if (!uiHooks().textBlockPicker)
            return;
        // The picker returns numbers separated by semicolons. An empty answer ends here and keeps
        // the reason already entered.
        const QString picked = uiHooks().textBlockPicker(QStringLiteral("AUSTRGRU"), true);
        if (picked.trimmed().isEmpty())
            return;
        // For "12; 15" both parts are trimmed, turned into numbers and looked up. Empty parts and
        // numbers without a text are skipped, so no stray separators reach the reason.
        QStringList texts;
        for (const QString &n : picked.split(u';', Qt::SkipEmptyParts))
            if (const QString t = GetTextBS(n.trimmed().toLongLong()); !t.isEmpty())
                texts << t;
        // Two texts A and B become "A, B"; what stood in the field before is overwritten, not
        // extended.
        txtGrund->setValue(Value(texts.join(QStringLiteral(", "))));
    }

    void austrittsetzen()
    {
        const QDate datum = txtDatum->value().toDate();
        // An empty or unreadable date is invalid. The return keeps the form open with the input,
        // and no child has been touched yet.
        if (!datum.isValid()) {
            MsgInfo(QStringLiteral("Bitte geben Sie ein Austrittsdatum an!"));
            return;
        }
        // All settings travel in one object, so every child of the run is handled with the same
        // date, reason and options.
        AustrittRun run;
        run.datum = datum;
        // The reason is not checked; it may be empty.
        run.grund = txtGrund->gettext();
        run.buchungen = chkBuchungen->isChecked();
        run.beitraege = chkBeitraege->isChecked();
        run.override_ = lblDatum->lon;
        // The first argument is what the form was opened with and tells the run which children are
        // meant. The form shows no count of its own afterwards and closes at once.
        austrittkinder(kinder, run);
        closeForm();
    }

    // Set in the constructor without defaults, before the buttons that lead to the handlers are
    // connected.
    xoverridelabel *lblDatum;
    xdatetextbox *txtDatum;
    xtextbox *txtGrund;
    QCheckBox *chkBuchungen, *chkBeitraege;
};

} // namespace

namespace detail {
void registerLeavingForms(FormFactory &factory)
{
    // The single Value carries the cursor name or, for one child, its number.
    registerForm<frmaustrittkinder, Value>(factory, QStringLiteral("frmaustrittkinder"));
}
} // namespace detail

} // namespace kita
