/*
 * Offers two dialogs that change the bookings listed in a key cursor in one go: one sets an area
 * or a class, the other ends the bookings and can add follow-ups. Each receives the cursor's name,
 * refuses to open in Init() when the cursor is not there, and reads the keys only when the user
 * confirms, so the cursor has to last until then. The dialogs check the input and report; the
 * changes are left to setBookingArea(), setBookingClass() and FollowUpBookingRun.
 */
#include "occupancy/forms/frmbatchbelegungen.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/session.h"
#include "occupancy/batchbelegung.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kNoData = QStringLiteral("Keine gültigen Daten übergeben!");

bool cursorGiven(const QString &name)
{
    // Tested in this order so that a missing or closed session does not reach cursor::exists(). A
    // name made up of blanks counts as none.
    Session *s = currentSession();
    return s && s->isOpen() && !name.trimmed().isEmpty() && cursor::exists(s->connection(), name);
}

// The booking keys of the key cursor, in its order.
QList<Value> cursorKeys(const QString &name)
{
    QList<Value> keys;
    // A missing session, an unreadable cursor or one without the column n_id gives an empty list
    // rather than an error. Callers cannot tell these cases from a cursor without rows.
    QueryResult r;
    Session *s = currentSession();
    if (!s || !cursor::read(s->connection(), name, r))
        return keys;
    const int col = r.columnIndex(QStringLiteral("n_id"));
    if (col < 0)
        return keys;
    for (const auto &row : r.rows)
        keys << row.value(col);
    return keys;
}

QLabel *wrapped(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// One value for all marked bookings: the client area ("MB") or the school class ("KLASSE").
class frmbatcheditbelegungen : public xform
{
public:
    // The mode is trimmed and put in capitals first, so mb with blanks around it still selects the
    // area. Any other text, even an empty one, selects the class.
    frmbatcheditbelegungen(const QString &cursorName, const QString &mode)
        : m_cursor(cursorName), m_mode(mode.trimmed().toUpper())
    {
        lescapecloses = true;
        const bool area = m_mode == u"MB";
        presetDialog(*this, QStringLiteral("frmbatcheditbelegungen"),
                     area ? QStringLiteral("Einrichtungsbereich zuordnen")
                          : QStringLiteral("Klassenstufe zuordnen"));
        setMinimumWidth(420);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(wrapped(area ? QStringLiteral("Legen Sie hier den Einrichtungsbereich fest, dem die "
                                                     "ausgewählten Buchungen zugeordnet werden sollen.")
                                    : QStringLiteral("Geben Sie hier die Klasse an, denen die Kinder der "
                                                     "ausgewählten Buchungen zugeordnet werden sollen."),
                               this, QStringLiteral("lblHead")));
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        // Just one of the two inputs is created and the other pointer stays null. apply() tells
        // the modes apart by cboBereich, not by m_mode.
        if (area) {
            cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), c);
            cboBereich->lplacedinform = false;
            cboBereich->setbereiche();
            cboBereich->setVisible(true);
            cboBereich->reset();
            b.field(QStringLiteral("Einrichtungsbereich"), cboBereich);
        } else {
            txtKlasse = new xtextbox(QStringLiteral("txtKlasse"), c);
            txtKlasse->maxLen(10);
            b.field(QStringLiteral("Klasse"), txtKlasse);
        }
        lay->addWidget(
            wrapped((area ? QStringLiteral("Klicken Sie auf 'Übernehmen' um den Bereich für die zuvor "
                                           "ausgewählten Buchungen zu übernehmen.")
                          : QStringLiteral("Klicken Sie auf 'Übernehmen' um die Klasse für die zuvor "
                                           "ausgewählten Buchungen zu übernehmen.")) +
                        QStringLiteral(" Mit 'Abbruch' können Sie den Vorgang abbrechen."),
                    this, QStringLiteral("lblInfo")));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Überneh&men")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
    }

    // A constructor could not turn the opening down; Init() can by returning false, and does so
    // before xform::Init() has run.
    bool Init(bool skipAfterInit = false) override
    {
        if (!cursorGiven(m_cursor)) {
            MsgErr(kNoData);
            return false;
        }
        return xform::Init(skipAfterInit);
    }

private:
    void apply()
    {
        int count = 0;
        if (cboBereich) {
            // An entry whose data is empty counts as no choice, like a missing selection. The
            // dialog stays open so that the user can try again.
            if (cboBereich->currentIndex() < 0 ||
                cboBereich->itemData(cboBereich->currentIndex()).toString().isEmpty()) {
                MsgInfo(QStringLiteral("Bitte wählen Sie einen Bereich aus!"));
                return;
            }
            // The keys are read now, not when the dialog opened, so the rows the cursor holds at
            // this moment decide.
            count = setBookingArea(cursorKeys(m_cursor), cboBereich->getvalue());
        } else {
            const QString klasse = txtKlasse->gettext();
            if (klasse.isEmpty()) {
                MsgInfo(QStringLiteral("Bitte geben Sie die Klasse aus!"));
                return;
            }
            count = setBookingClass(cursorKeys(m_cursor), klasse);
        }
        if (count > 0)
            MsgInfo(QStringLiteral("Bei ") + QString::number(count) + QStringLiteral(" Buchungen wurde ") +
                    (cboBereich ? QStringLiteral("der Einrichtungsbereich") : QStringLiteral("die Klasse")) +
                    QStringLiteral(" gesetzt!"));
        else
            MsgInfo(QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        closeForm();
    }

    QString m_cursor;
    QString m_mode;
    cboselectmanbereich *cboBereich = nullptr;
    xtextbox *txtKlasse = nullptr;
};

// Ends the marked bookings on one date, with follow-up bookings on request.
class frmbatchfolgebuchung : public xform
{
public:
    explicit frmbatchfolgebuchung(const QString &cursorName) : m_cursor(cursorName)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmbatchfolgebuchung"), QStringLiteral("Buchungen bearbeiten"));
        setMinimumWidth(460);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *lblHead = new QLabel(QStringLiteral("Ausgewählte Buchungen beenden zum "), this);
        lblHead->setObjectName(QStringLiteral("lblEndDate"));
        txtEndDate = new xdatetextbox(QStringLiteral("txtEndDate"), this);
        txtEndDate->setValue(Value(getEndOfDivaJahr(appContext().today())));
        head->addWidget(lblHead);
        head->addWidget(txtEndDate);
        head->addStretch();
        lay->addLayout(head);
        chkFolgeBuchung =
            new xcheckbox(QStringLiteral("chkFolgeBuchung"), QStringLiteral("Folgebuchungen anlegen"), this);
        lay->addWidget(chkFolgeBuchung);
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        txtFolgeBis = new xdatetextbox(QStringLiteral("txtFolgeBis"), c);
        b.field(QStringLiteral("gültig bis"), txtFolgeBis);
        chkNextKlasse = new xcheckbox(QStringLiteral("chkNextKlasse"),
                                      QStringLiteral("Bei Schülern die Klasse um 1 hochzählen"), c);
        b.add(chkNextKlasse);
        // Both follow-up inputs sit in this container, so togglefolge() shows or hides them
        // together.
        m_followUpPart = c;
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdOK"), QStringLiteral("Buchungen beenden")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        cmdOK = row[0];
        connect(cmdOK, &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
        connect(chkFolgeBuchung, &QCheckBox::toggled, this, [this] { togglefolge(); });
        // The signal toggled is emitted on a change only; this call brings the follow-up part and
        // the button text into line with the box's first state.
        togglefolge();
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!cursorGiven(m_cursor)) {
            MsgErr(kNoData);
            return false;
        }
        return xform::Init(skipAfterInit);
    }

private:
    void togglefolge()
    {
        const bool on = chkFolgeBuchung->isChecked();
        m_followUpPart->setVisible(on);
        cmdOK->setText(on ? QStringLiteral("Folgebuchungen anlegen") : QStringLiteral("Buchungen beenden"));
        adjustSize();
    }

    static QDate dateOf(const xdatetextbox *box)
    {
        const Value v = box->value();
        // A value that is not a date becomes a null date, which apply() hands to checkdates() like
        // any other.
        return v.isDate() ? v.toDate() : QDate();
    }

    void apply()
    {
        FollowUpBookingRun run;
        run.dEndDate = dateOf(txtEndDate);
        // Hidden inputs keep what was typed into them. With the box unticked the follow-up date is
        // passed as null and the class step as false, so an entry made before unticking does not
        // reach the run.
        run.lFolgeBuchung = chkFolgeBuchung->isChecked();
        run.dFolgeBis = run.lFolgeBuchung ? dateOf(txtFolgeBis) : QDate();
        run.lNextKlasse = run.lFolgeBuchung && chkNextKlasse->isChecked();
        // checkdates() returns the text of its refusal, or an empty string if there is none. It
        // comes before the question, so the user is not asked to confirm dates that are then
        // refused.
        const QString refused = run.checkdates();
        if (!refused.isEmpty()) {
            MsgInfo(refused);
            return;
        }
        if (!MsgYesNo(run.question()))
            return;
        run.run(cursorKeys(m_cursor));
        // The log is looked for after run() and shown only if a file name is set; silent mode
        // suppresses it.
        if (!appContext().silent() && !run.clogfile.isEmpty())
            prompter().showProtocolFile(run.clogfile);
        // A run that does not report itself done leaves the dialog open with its entries.
        if (run.done())
            closeForm();
    }

    QString m_cursor;
    // These pointers have no initial values; the constructor assigns them all before its closing
    // call of togglefolge(), which already uses three of them.
    xdatetextbox *txtEndDate;
    xcheckbox *chkFolgeBuchung;
    xdatetextbox *txtFolgeBis;
    xcheckbox *chkNextKlasse;
    QWidget *m_followUpPart;
    xbutton *cmdOK;
};

} // namespace

void registerBatchBookingForms(FormFactory &factory)
{
    // The template arguments after the class are the constructor's parameters: cursor name and
    // mode for the first dialog, the cursor name alone for the second. Both classes are local to
    // this source, so they are opened through the factory by these names.
    registerForm<frmbatcheditbelegungen, QString, QString>(factory, QStringLiteral("frmbatcheditbelegungen"));
    registerForm<frmbatchfolgebuchung, QString>(factory, QStringLiteral("frmbatchfolgebuchung"));
}

} // namespace kita
