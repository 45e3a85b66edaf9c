// The reimbursement months of the parent fees in the pandemic for the marked
// children: April to June 2020, and January to May 2021 with the attendance check.

#include "children/forms/childbatch_p.h"
#include "children/forms/childbatchforms.h"
#include "data/readoutcome.h"
#include "kitayear/kitajahr.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"

#include <QCheckBox>
#include <QHash>
#include <optional>

namespace kita {

namespace {

// Sets or withdraws the fee reimbursement months for a batch of children, with one dialog class
// serving both years. The constructor turns a month table into checkboxes that carry their mark
// and name as properties. On confirmation setdatenkinder collects the marks into one string, asks
// the user, counts attendance days first if that was chosen for 2021, and hands everything to
// eberstattung2020 or eberstattung2021. The children come from the base class, whose Init must
// have filled kinder before that. The factory entries at the end decide by form name which year is
// built.
struct Month
{
    // Passed on to the batch function and also the suffix of the checkbox's object name, so it
    // must be unique within a table.
    QChar mark;
    const char *caption;
    // Without the year, because the question lists several names and adds the year once at the
    // end.
    const char *name;
};
// setdatenkinder words the choice of all three months as a fixed text, so a change in the number
// of rows here affects that case too.
const Month k2020[] = {{u'A', "April 2020", "April"}, {u'M', "Mai 2020", "Mai"}, {u'J', "Juni 2020", "Juni"}};
// The marks must be the digit of the calendar month: the attendance count turns '3' into 1 March
// 2021.
const Month k2021[] = {{u'1', "Januar 2021", "Januar"},
                       {u'2', "Februar 2021", "Februar"},
                       {u'3', "März 2021", "März"},
                       {u'4', "April 2021", "April"},
                       {u'5', "Mai 2021", "Mai"}};

class frmbatcheberstattung : public detail::xbatchform
{
public:
    frmbatcheberstattung(const Value &children, const QString &mode, bool year2021)
        : xbatchform(children,
                     year2021 ? QStringLiteral("frmbatcheberstattung2021")
                              : QStringLiteral("frmbatcheberstattung"),
                     QStringLiteral("Staatliche Beitragserstattung Corona-Pandemie")),
          m_mode(mode), m_2021(year2021)
    {
        // Init measures the wrapped texts at this width, so it has to be set before Init runs.
        setMinimumWidth(520);
        text(QStringLiteral("lblText1"),
             year2021
                 ? QStringLiteral("Legen Sie hier fest, für welche Monate in 2021 eine Übernahme der "
                                  "Elternbeiträge für die ausgewählten Kinder erfolgen soll. ")
                 : QStringLiteral("Legen Sie hier fest, für welche Monate eine Übernahme der Elternbeiträge "
                                  "für die ausgewählten Kinder erfolgen soll. "));
        // Checkboxes are appended in table order, which later gives the marks and the names in the
        // question their calendar order.
        const auto addMonth = [this](const Month &m) {
            auto *b = new QCheckBox(QString::fromUtf8(m.caption), this);
            b->setObjectName(QStringLiteral("chkMonat") + m.mark);
            b->setProperty("mark", QString(m.mark));
            b->setProperty("name", QString::fromUtf8(m.name));
            lay->addWidget(b);
            months << b;
        };
        if (year2021) {
            for (const Month &m : k2021)
                addMonth(m);
            chkAnwesenheit = new QCheckBox(
                QStringLiteral("Anwesenheiten im Monat ermitteln und Merkmal automatisch setzen. "), this);
            chkAnwesenheit->setObjectName(QStringLiteral("chkAnwesenheit"));
            lay->addWidget(chkAnwesenheit);
            text(QStringLiteral("lblAnwesenheit"),
                 QStringLiteral("(Nur möglich, wenn Anwesenheitsliste eingepflegt)"))
                ->setStyleSheet(QStringLiteral("color: gray;"));
        } else {
            for (const Month &m : k2020)
                addMonth(m);
        }
        text(QStringLiteral("lblText2"),
             year2021
                 ? QStringLiteral("Kinder wurden in den betreffenden Monaten nicht oder max. 5 Tage in der "
                                  "Einrichtung betreut und es wurden keine Elternbeiträge erhoben oder diese "
                                  "wieder zurückbezahlt.")
                 : QStringLiteral(
                       "Kinder wurde in den betreffenden Monaten nicht in der Einrichtung betreut und "
                       "es wurden keine Elternbeiträge erhoben oder diese wieder zurückbezahlt."));
        // Ticked at the start, so months set earlier are kept unless the user decides otherwise.
        chkBehalten = new QCheckBox(
            QStringLiteral("Nur den/die ausgewählten Monat/e bei dem Kindern als Erstattungsmonat setzen."),
            this);
        chkBehalten->setObjectName(QStringLiteral("chkBehalten"));
        chkBehalten->setChecked(true);
        lay->addWidget(chkBehalten);
        lblBehalten = text(QStringLiteral("lblBehalten"), QString());
        // Needed once by hand, since the box was ticked before the signal was connected. It also
        // gives the label its text before Init calculates the height.
        showkeepnote();
        connect(chkBehalten, &QCheckBox::toggled, this, [this] { showkeepnote(); });
        text(QStringLiteral("lblText3"),
             QStringLiteral(
                 "Klicken Sie auf 'Übernehmen' um für die zuvor ausgewählten Kinder die markirerten "
                 "Erstattungsmonate zu übernehmen. Mit 'Abbruch' können Sie den Vorgang abbrechen."));
        // The buttons come back in the order listed, and the two connections below rely on that.
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Überneh&men")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { setdatenkinder(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
    }

    // The run of "Übernehmen": the question, the marks, the closing message.
    void setdatenkinder()
    {
        QString chosen;
        QStringList names;
        // February and April 2021 give "24" and the names Februar and April; nothing ticked leaves
        // both empty.
        for (QCheckBox *b : months)
            if (b->isChecked()) {
                chosen += b->property("mark").toString();
                names << b->property("name").toString();
            }
        const QString year = m_2021 ? QStringLiteral(" 2021") : QStringLiteral(" 2020");
        QString question;
        // No month is a valid choice and means withdrawal. Only the question and the closing
        // message differ; the same batch function is called with an empty string.
        if (names.isEmpty()) {
            question =
                m_2021
                    ? QStringLiteral("Sie haben keine Monate ausgewählt. Sollen bei allen markierten Kindern "
                                     "ggf. bereits festgelegte Beitragserstattungen für 2021 zurückgenommen "
                                     "werden?")
                    : QStringLiteral("Sie haben keine Monate ausgewählt. Soll bei allen markierten Kindern "
                                     "ggf. eine bereits festgelegte Beitragserstattung für 2020 "
                                     "zurückgenommen werden?");
        } else {
            // Two months in 2020 read "April und Juni". In 2021 January, March and May become
            // "Januar, März und Mai": all but the last are joined by commas.
            QString list;
            if (!m_2021 && names.size() == 3)
                list = QStringLiteral("April, Mai und Juni");
            else if (!m_2021 || names.size() == 1)
                list = names.join(QStringLiteral(" und "));
            else
                list = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
                       names.constLast();
            // With the attendance check the marks depend on the days counted, so the question
            // speaks of entitled rather than marked children. chkAnwesenheit is null in the 2020
            // dialog and may only be touched behind the test of m_2021.
            const QString children = m_2021
                                         ? QStringLiteral(" bei den ") +
                                               (chkAnwesenheit->isChecked() ? QStringLiteral("berechtigten")
                                                                            : QStringLiteral("markierten")) +
                                               QStringLiteral(" Kindern")
                                         : QStringLiteral(" bei den markierten Kindern");
            question = (names.size() == 1
                            ? QStringLiteral("Soll die staatliche Beitragserstattung für den Monat ")
                            : QStringLiteral("Soll die staatliche Beitragserstattung für die Monate ")) +
                       list + year + children + QStringLiteral(" jetzt gesetzt werden?");
        }
        // Answering no skips the whole run, but the dialog closes either way.
        if (MsgYesNo(question)) {
            BatchResult done;
            if (m_2021) {
                // The days of every child and chosen month are counted before a mark is set: a
                // list that cannot be read sets none, told once here, and no month is marked or
                // dropped by days that were not read.
                QHash<QPair<qint64, int>, int> present;
                // Without the check the table stays empty and every lookup in it would yield 0;
                // the batch function is told separately whether the check is on.
                if (chkAnwesenheit->isChecked()) {
                    boextkitajahr kj;
                    bokitajahr shared;
                    // Lives until the end of this block, so it spans the reads of all children and
                    // months but not the marking that follows.
                    ReadFailuresToldByCaller toldHere;
                    for (qint64 kindnr : std::as_const(kinder))
                        for (const QChar mark : std::as_const(chosen)) {
                            const int month = mark.digitValue();
                            // digitValue gives -1 for anything that is not a digit, which would
                            // otherwise produce an invalid date.
                            if (month < 1 || month > 5)
                                continue;
                            const QDate from(2021, month, 1);
                            // The range covers the full month: mark '2' runs from 1 February to 28
                            // February 2021, reached as one month on and one day back.
                            const std::optional<int> days = kj.countanabwesendtage(
                                QStringLiteral("+"), kindnr, from, from.addMonths(1).addDays(-1), shared);
                            // An empty result means the read failed, whereas 0 is a valid count.
                            // Returning here, ahead of eberstattung2021, discards the counts
                            // already made for other children; the form is closed here because the
                            // return bypasses the call at the end.
                            if (!days) {
                                MsgErr(QStringLiteral("Die Anwesenheitslisten konnten nicht gelesen werden. "
                                                      "Es wurde keine Beitragserstattung gesetzt."));
                                closeForm();
                                return;
                            }
                            present.insert({kindnr, month}, *days);
                        }
                }
                // The batch function asks for days by child and period. The start date alone
                // identifies the month, so the end date is ignored, and the answer comes from the
                // counts above without another read.
                done = eberstattung2021(kinder, chosen, chkBehalten->isChecked(), chkAnwesenheit->isChecked(),
                                        [&](qint64 kindnr, const QDate &von, const QDate &) {
                                            return present.value({kindnr, von.month()});
                                        });
            } else {
                done = eberstattung2020(kinder, chosen, chkBehalten->isChecked());
            }
            // An empty choice is reported as reset, any other as set; a count of 0 gives the
            // message that nothing could be set.
            MsgInfo(done.count() > 0 ? QStringLiteral("Bei ") + QString::number(done.count()) +
                                           QStringLiteral(" Kindern wurde die Beitragserstattung ") +
                                           (chosen.isEmpty() ? QStringLiteral("zurückgesetzt.")
                                                             : QStringLiteral("gesetzt."))
                                     : QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        }
        closeForm();
    }

private:
    // Keeps the note in step with the checkbox, naming five months for 2021 and three for 2020.
    void showkeepnote()
    {
        const bool keep = chkBehalten->isChecked();
        lblBehalten->setText(
            keep     ? QStringLiteral("Bereits festgelegte Erstattungsmonate bleiben erhalten.")
            : m_2021 ? QStringLiteral("Bei den markierten Kindern werden die fünf Erstattungsmonate "
                                      "entsprechend der hier angegebenen Auswahl gesetzt.")
                     : QStringLiteral("Bei den markierten Kindern werden die drei Erstattungsmonate "
                                      "entsprechend der hier angegebenen Auswahl gesetzt."));
        // Only the 2021 dialog signals the state by colour, green for keeping and dark red for
        // overwriting; in 2020 the note is gray in both states.
        lblBehalten->setStyleSheet(!m_2021 ? QStringLiteral("color: gray;")
                                   : keep  ? QStringLiteral("color: green;")
                                           : QStringLiteral("color: darkred;"));
    }

    QString m_mode; // kept as the child list hands it over
    bool m_2021;
    QList<QCheckBox *> months;
    // Created only for 2021 and null otherwise.
    QCheckBox *chkAnwesenheit = nullptr;
    QCheckBox *chkBehalten = nullptr;
    QLabel *lblBehalten = nullptr;
};

} // namespace

namespace detail {
// The year is fixed by the form name, not by a parameter. A missing parameter becomes a default
// value rather than an error here; whether the children are usable is decided later in Init.
void registerReimbursementForms(FormFactory &factory)
{
    registerForm(factory, QStringLiteral("frmbatcheberstattung"), [](const QList<Value> &p) -> xform * {
        return new frmbatcheberstattung(p.value(0), p.value(1).toString(), false);
    });
    registerForm(factory, QStringLiteral("frmbatcheberstattung2021"), [](const QList<Value> &p) -> xform * {
        return new frmbatcheberstattung(p.value(0), p.value(1).toString(), true);
    });
}
} // namespace detail

} // namespace kita
