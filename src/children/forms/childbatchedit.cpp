// One field of every marked child: a feature set or removed, the admission status,
// or new child ids.

#include "children/childsave.h"
#include "children/forms/childbatch_p.h"
#include "children/forms/childbatchforms.h"
#include "data/mandef.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"

#include <QComboBox>

namespace kita {

namespace {

// The mode decides what the form offers and which run it starts: MM picks a feature and has both a
// set and a remove button, STATUS picks an admission status, and every other text, not only ID,
// counts as the id run and gets no combo box. Constructor and setzen() branch on the mode
// separately, so a further mode needs a branch in both.
class frmbatcheditkinder : public detail::xbatchform
{
public:
    // The base class is constructed before m_mode, so the caption has to normalise the parameter
    // itself and cannot read the member. Both places trim and upper-case alike: " mm " gives the
    // MM caption and the MM controls.
    frmbatcheditkinder(const Value &children, const QString &mode)
        : xbatchform(children, QStringLiteral("frmbatcheditkinder"),
                     mode.trimmed().toUpper() == u"MM" ? QStringLiteral("Merkmal zuordnen")
                                                       : QStringLiteral("Gruppe zuordnen")),
          m_mode(mode.trimmed().toUpper())
    {
        setMinimumWidth(460);
        const bool mm = m_mode == u"MM";
        const bool status = m_mode == u"STATUS";
        text(QStringLiteral("lblHead"),
             mm ? QStringLiteral(
                      "Legen Sie hier das Merkmal fest, das bei den ausgewählten Kindern gesetzt oder "
                      "entfernt werden soll.")
             : status ? QStringLiteral("Ordnen Sie den markierten Kindern einen neues Status zu.")
                      : QStringLiteral("Ordnen Sie den markierten Kindern ein neues ID zu."));
        if (mm || status) {
            auto *c = new xinputcontainer(this);
            lay->addWidget(c);
            FormBuilder b(c);
            cboWert = new QComboBox(c);
            cboWert->setObjectName(mm ? QStringLiteral("cboMerkmal") : QStringLiteral("cboStatus"));
            // The blank first entry becomes the current one, so nothing is preselected. Its data
            // is an empty text, which setzen() and entfernen() refuse; without it the first real
            // entry would be current and a click could write a value nobody picked.
            cboWert->addItem(QString(), QString());
            if (mm) {
                QueryResult r;
                // A choice: features that cannot be read (told) offer none.
                if (readChildRows(QStringLiteral("mm"), QStringLiteral("%d\\merkmal m"),
                                  QStringLiteral("m.bez"), QString(), {}, QStringLiteral("m.bez"),
                                  r) == ReadOutcome::Rows)
                    for (const auto &row : r.rows)
                        if (const QString bez = row.at(0).toString().trimmed(); !bez.isEmpty())
                            cboWert->addItem(bez, bez);
            } else {
                // The first part of a row is kept as the item's data and the second is shown, so
                // batchstatus() later receives the data and not the caption.
                for (const auto &row :
                     batchstatusRows(GetManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"), true),
                                     appContext().flag(AppFlag::AdminMode)))
                    cboWert->addItem(row.second, row.first);
            }
            b.field(mm ? QStringLiteral("Merkmal") : QStringLiteral("Status"), cboWert);
        }
        text(QStringLiteral("lblAnleitung"),
             (mm ? QStringLiteral(
                       "Klicken Sie auf 'Übernehmen' um das Merkmal für die zuvor ausgewählten Kinder zu "
                       "übernehmen oder auf 'Entfernen', um es bei den ausgewählten Kindern "
                       "herauszunehmen.")
              : status
                  ? QStringLiteral("Klicken Sie auf 'Übernehmen' um den ausgewählten Kinder den neuen Status "
                                   "zuzuweisen.")
                  : QStringLiteral("Klicken Sie auf 'Übernehmen' um den ausgewählten Kinder eine neue ID "
                                   "zuzuordnen.")) +
                 QStringLiteral(" Mit 'Abbruch' können Sie den Vorgang abbrechen."));
        QList<ButtonDef> buttons{{QStringLiteral("cmdUebernehmen"), QStringLiteral("Überneh&men")}};
        if (mm)
            buttons << ButtonDef{QStringLiteral("cmdEntfernen"), QStringLiteral("&Entfernen")};
        buttons << ButtonDef{QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
        // The buttons are wired by position. Index 1 is the remove button only in the MM mode; in
        // the other modes the row has two buttons and index 1 is the cancel button, which is why
        // that connection depends on mm and cancel is taken with last().
        const QList<xbutton *> row = addButtonRow(lay, this, buttons);
        connect(row.first(), &QPushButton::clicked, this, [this] { setzen(); });
        if (mm)
            connect(row.at(1), &QPushButton::clicked, this, [this] { entfernen(); });
        connect(row.last(), &QPushButton::clicked, this, [this] { closeForm(); });
    }

private:
    // Without a combo box, as in the id run, the result is empty instead of a null access. It
    // reads the entry's data, not its text.
    QString wert() const { return cboWert ? cboWert->currentData().toString().trimmed() : QString(); }

    void setzen()
    {
        BatchResult done;
        if (m_mode == u"MM" || m_mode == u"STATUS") {
            if (wert().isEmpty()) {
                MsgInfo(m_mode == u"MM" ? QStringLiteral("Bitte wählen Sie ein Merkmal aus!")
                                        : QStringLiteral("Bitte wählen Sie einen Status aus!"));
                // Leaving here keeps the form open, so the user can choose and click again.
                return;
            }
            done = m_mode == u"MM" ? batchmerkmal(kinder, wert(), false) : batchstatus(kinder, wert());
        } else {
            // The id run takes nothing from the form but the marked children, so no value is
            // checked before it.
            done = batchkindid(kinder);
        }
        // A count of 3 gives the text with the number, a count of 0 the text that nothing was set.
        // The form closes in both cases.
        MsgInfo(done.count() > 0 ? QStringLiteral("Bei ") + QString::number(done.count()) +
                                       QStringLiteral(" Kindern wurden die Daten gesetzt!")
                                 : QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        closeForm();
    }

    // Same call as the MM branch of setzen(), with true as the last argument to remove instead of
    // set. The button exists in the MM mode only, so the mode is not tested again.
    void entfernen()
    {
        if (wert().isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie ein Merkmal aus!"));
            return;
        }
        const BatchResult done = batchmerkmal(kinder, wert(), true);
        MsgInfo(done.count() > 0 ? QStringLiteral("Bei ") + QString::number(done.count()) +
                                       QStringLiteral(" Kindern wurde das Merkmal '") + wert() +
                                       QStringLiteral("' entfernt!")
                                 : QStringLiteral("Es konnten keine Merkmale entfernt werden!"));
        closeForm();
    }

    QString m_mode;
    // The null default matters: the constructor creates the box for MM and STATUS only, and wert()
    // tests the pointer.
    QComboBox *cboWert = nullptr;
};

} // namespace

namespace detail {
void registerBatchEditForms(FormFactory &factory)
{
    // The types after the class are the constructor's arguments in order: the name of the key
    // cursor, then the mode, as the batch menu passes them.
    registerForm<frmbatcheditkinder, Value, QString>(factory, QStringLiteral("frmbatcheditkinder"));
}
} // namespace detail

} // namespace kita
