// The fee types' search list with its actions on the marked fee types: an area for all
// of them, and new amount sets from a date that end the previous ones, the amounts
// raised by euros, a percentage or a formula.

#include "data/connection.h"
#include "data/cursors.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/feetypebos.h"
#include "fees/feetypeclip.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/feeforms.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace kita {

namespace {

// Lists fee types for searching and runs batch actions on the marked ones. actions() in the search
// form writes the marked keys into a named cursor, opens a batch dialog by name and drops the
// cursor afterwards. MarkedFeeTypesForm is the common base of both dialogs: it copies the keys out
// of the cursor when it opens, and its button hands over to apply(), which saves through the fee
// type and amount set objects. The amount dialog works inside one transaction and can calculate
// with a formula whose names AmountScope resolves. registerFeeForms() makes these forms known by
// name.
const QString kNoData = QStringLiteral("Keine gültigen Daten übergeben!");
const QString kNoneMarked = QStringLiteral("Sie haben keine Beitragsarten markiert!");

// The fee types of a cursor of marked keys, in its order; false when it is not open.
bool markedKeys(const QString &cursorName, QList<qint64> &keys)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || cursorName.isEmpty() || !cursor::exists(s->connection(), cursorName))
        return false;
    QueryResult r;
    if (!cursor::read(s->connection(), cursorName, r))
        return false;
    // Keys are appended and the list is not cleared first, so the caller passes an empty one. An
    // open cursor without rows still gives true, and apply() then has nothing to loop over.
    for (int i = 0; i < r.rows.size(); ++i)
        keys << r.value(i, QStringLiteral("n_id")).toInt();
    return true;
}

// A dialog over the fee types of a cursor of marked keys; it refuses to open without the
// cursor, and its button row runs apply() or leaves.
class MarkedFeeTypesForm : public xform
{
public:
    MarkedFeeTypesForm(const QString &cursorName, const QString &name, const QString &caption)
        : m_cursor(cursorName)
    {
        presetDialog(*this, name, caption);
        m_layout = new QVBoxLayout(this);
    }
    bool openWith(const QList<Value> &) override
    {
        // The keys are copied here, before the form initialises, and the cursor is not read again.
        // That is why actions() can drop it once doform() returns.
        if (!markedKeys(m_cursor, m_keys))
            return MsgErr(kNoData);
        return xform::Init();
    }

protected:
    // Called at the end of the derived constructors, so the row follows their fields. The lambda
    // calls apply() only on a click, when the object is complete and the virtual call reaches the
    // derived class.
    void addButtons(const QString &okCaption)
    {
        const QList<xbutton *> row =
            addButtonRow(m_layout, this,
                         {{QStringLiteral("cmdOK"), okCaption},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }
    // Runs on cmdOK. It closes the form itself when done; a plain return leaves the dialog open
    // with its entries, which is how rejected input is handled.
    virtual void apply() = 0;

    QString m_cursor;
    QList<qint64> m_keys;
    QVBoxLayout *m_layout = nullptr;
};

// Gives the marked fee types an area.
class frmbatcheditbeitragsarten : public MarkedFeeTypesForm
{
public:
    frmbatcheditbeitragsarten(const QString &cursorName, const QString &mode)
        : MarkedFeeTypesForm(cursorName, QStringLiteral("frmbatcheditbeitragsarten"),
                             QStringLiteral("Bereich zuordnen")),
          m_mode(mode)
    {
        FormBuilder b(this);
        b.label(QStringLiteral("lblHead"),
                QStringLiteral("Legen Sie hier den Bereich fest, dem die ausgewählten "
                               "Beitragsarten zugeordnet werden sollen."));
        // The stored code stands beside its caption. The empty first entry means no choice, which
        // apply() refuses, so an area can be replaced here but not removed.
        cboBereich = &b.combo(QStringLiteral("cboBereich"), QStringLiteral("Bereich"), QString(),
                              {{Value(QString()), QString()},
                               {Value(QStringLiteral("B")), QStringLiteral("Bildung/Betreuung")},
                               {Value(QStringLiteral("V")), QStringLiteral("Verpflegung")},
                               {Value(QStringLiteral("S")), QStringLiteral("Sonstige")}});
        b.label(QStringLiteral("lblInfo"),
                QStringLiteral(
                    "Klicken Sie auf 'Übernehmen' um den Bereich für die zuvor ausgewählten Beitragsarten "
                    "zu übernehmen. Mit 'Abbruch' können Sie den Vorgang abbrechen."));
        addButtons(QStringLiteral("Überneh&men"));
    }

private:
    // Saves fee type by fee type without a common transaction: one that cannot be read or written
    // is passed over and the others keep their new area.
    void apply() override
    {
        const QString area = cboBereich->value().toString().trimmed();
        if (area.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen Bereich aus!"));
            return;
        }
        int count = 0;
        for (qint64 bartnr : std::as_const(m_keys)) {
            boBeitrart ba;
            // A fee type that already has the area is skipped and not counted. With 5 marked, 2 of
            // them already on "B", choosing "B" reports at most 3; if all 5 have it, the message
            // says that nothing could be set.
            if (!ba.read(Value(bartnr)) ||
                ba.ds.value(QStringLiteral("bbereich")).toString().trimmed() == area)
                continue;
            ba.ds.set(QStringLiteral("bbereich"), Value(area));
            count += ba.write() ? 1 : 0;
        }
        MsgInfo(count > 0 ? QStringLiteral("Bei %1 Beitragsarten wurden die Daten gesetzt!").arg(count)
                          : QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        closeForm();
    }

    QString m_mode;
    xcombobox *cboBereich = nullptr;
};

// An expression scope for the formula of a new amount: the amount being adjusted and
// the fields of the fee type (oba.) and of the new set (obs.).
class AmountScope : public ExprScope
{
public:
    // Keeps references to both records, not copies, so a scope must not outlive them. apply()
    // builds one as a temporary for each evaluation, while ba and copy are still alive.
    AmountScope(Money amount, const Record &feeType, const Record &set)
        : m_amount(amount), m_type(feeType), m_set(set)
    {
    }
    // Resolves a name without regard to case or outer blanks; false means the name is unknown
    // here. NBETRAG alone gives the amount, OBA.BEZ the field bez of the fee type, and a bare name
    // other than nbetrag is refused.
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        const QString a = alias.trimmed().toLower();
        const QString n = name.trimmed().toLower();
        if (a.isEmpty() && n == u"nbetrag") {
            out = Value(m_amount);
            return true;
        }
        const Record *r = a == u"oba" ? &m_type : a == u"obs" ? &m_set : nullptr;
        if (!r || !r->has(n))
            return false;
        out = r->value(n);
        return true;
    }
    // No other names: neither the program's variables nor its data objects.
    bool variable(const QString &, Value &) const override { return false; }
    bool property(const QString &, const QString &, Value &) const override { return false; }

private:
    Money m_amount;
    const Record &m_type;
    const Record &m_set;
};

// New amount sets of the marked fee types from a date, the previous ones ended the day
// before.
class frmbatchfolgebetragssatz : public MarkedFeeTypesForm
{
public:
    explicit frmbatchfolgebetragssatz(const QString &cursorName)
        : MarkedFeeTypesForm(cursorName, QStringLiteral("frmbatchfolgebetragssatz"),
                             QStringLiteral("Neuen Beitrag festsetzen"))
    {
        FormBuilder b(this);
        txtAb = &b.date(QStringLiteral("txtGueltigAb"), QStringLiteral("Neue Beträge gültig ab"), QString());
        // The proposal is the day after getEndOfDivaJahr(): if that gives 31 July, the field
        // starts at 1 August. The user can change it; no end date is proposed.
        txtAb->setValue(Value(getEndOfDivaJahr(appContext().today()).addDays(1)));
        txtBis = &b.date(QStringLiteral("txtGueltigBis"), QStringLiteral("bis"), QString());
        chkStd =
            &b.check(QStringLiteral("chkIncStdBetrag"), QStringLiteral("Standardbetrag anpassen"), QString());
        chkStd->setChecked(true);
        chkBz = &b.check(QStringLiteral("chkIncBzBetraege"),
                         QStringLiteral("Buchungszeitabhängige Beträge anpassen"), QString());
        chkBz->setChecked(true);
        txtEuro = b.control<xmoneytextbox>(QStringLiteral("txtIncBetrag"));
        b.row(QStringLiteral("Betrag erhöhen um "), {{txtEuro, 1}, RowPart(QStringLiteral("Euro"))});
        txtProzent = b.control<xmoneytextbox>(QStringLiteral("txtIncProzent"));
        b.row(QStringLiteral("Betrag erhöhen um "), {{txtProzent, 1}, RowPart(QStringLiteral("Prozent"))});
        txtFunktion = &b.text(QStringLiteral("txtIncFunktion"),
                              QStringLiteral("Neuen Betrag berechnen mit Funktion"), QString());
        txtFunktion->maxLen(200);
        addButtons(QStringLiteral("Neue Betragssätze anlegen"));
    }

    // Results of the last run: sets written, and fee types that already had a set at the start
    // date. apply() resets both when a run starts and again when a formula fails.
    int ncreated = 0;
    int nexisted = 0;

private:
    void apply() override
    {
        const QDate from = txtAb->value().toDate();
        const QDate to = txtBis->value().toDate();
        if (!from.isValid()) {
            MsgInfo(QStringLiteral(
                "Bitte geben Sie ein Datum an, ab wann die neuen Beträge gültig sein sollen!"));
            return;
        }
        if (to.isValid() && to < from) {
            MsgInfo(QStringLiteral("Das Ende der Gültigkeit kann nicht vor dem Beginn sein!"));
            return;
        }
        const Money euro = txtEuro->value().toMoney();
        const Money percent = txtProzent->value().toMoney();
        const QString formula = txtFunktion->gettext().trimmed();
        // A formula that does not compile stops before anything is changed.
        const Expression expr = Expression::parse(formula);
        // An empty formula means that none is wanted, so it counts as no error whatever parse()
        // makes of it. The same test guards the evaluation below.
        if (!formula.isEmpty() && !expr.isValid()) {
            MsgInfo(QStringLiteral("Die Funktion kann nicht berechnet werden: ") + expr.error());
            return;
        }
        Session *s = currentSession();
        if (!s || !s->isOpen())
            return;
        // All or nothing: a formula that gives no amount for one fee type undoes the run.
        Transaction t(s->connection(), Connection::TransactionMode::Immediate);
        ncreated = nexisted = 0;
        for (qint64 bartnr : std::as_const(m_keys)) {
            boBeitrart ba;
            if (!ba.read(Value(bartnr)))
                continue;
            boBartbetr bb;
            // The set valid on the day before the start is the one to continue: for 1 August it is
            // looked up on 31 July. A fee type without one is skipped and appears in neither
            // counter.
            const qint64 previous = bb.getvaliddataset(bartnr, from.addDays(-1));
            if (previous <= 0 || !bb.read(Value(previous)))
                continue;
            bb.ds.set(QStringLiteral("gueltigbis"), Value(from.addDays(-1)));
            if (!bb.write())
                continue;
            // Asked only after the previous set was written with its new end; before that, a set
            // running past the start date would find itself here. A hit is therefore another set,
            // which is left as it is and counted, while the previous one stays shortened.
            if (boBartbetr().getvaliddataset(bartnr, from) > 0) {
                ++nexisted;
                continue;
            }
            // The copy starts with the amounts of the previous set and gets the new period. It is
            // read into an object of its own, so the changes below go to the new set and bb keeps
            // the ended one.
            const qint64 key = bb.copy(previous, from, to);
            boBartbetr copy;
            if (key <= 0 || !copy.read(Value(key)))
                continue;
            // Names of the amount columns to adjust, the standard amount first. With both boxes
            // unticked the list stays empty and the new set is written with the amounts as copied.
            QStringList fields;
            if (chkStd->isChecked())
                fields << QStringLiteral("betrag");
            if (chkBz->isChecked())
                for (int k = 1; k <= bobarten::kCategories; ++k)
                    fields << bobarten::amountColumn(k);
            for (const QString &field : std::as_const(fields)) {
                // a stays the copied amount for all three calculations, so they do not add up.
                // From 200.00, 5 euros and 3 percent give 206.00: the share is 2.00, times 3 is
                // 6.00, added to a and not to the 205.00 of the euro raise. A formula replaces
                // both.
                const Money a = copy.ds.value(field).toMoney();
                Money next = a;
                if (!euro.isZero())
                    next = a + euro;
                // The one-percent share first, in money arithmetic.
                if (!percent.isZero())
                    next = a + (a / qint64(100)) * percent.toDouble();
                if (!formula.isEmpty()) {
                    const ExprResult r = expr.evaluate(AmountScope(a, ba.ds, copy.ds));
                    // Parsing could not tell whether the result is a number, so this shows only
                    // here. The rollback comes before the message, so no transaction stays open
                    // while it is displayed, and it also takes back the sets of the fee types
                    // already handled.
                    if (!r.ok || !r.value.isNumeric()) {
                        t.rollback();
                        MsgInfo(QStringLiteral("Die Funktion ergibt für die Beitragsart ") +
                                ba.ds.value(QStringLiteral("bez")).toString().trimmed() +
                                QStringLiteral(" keinen Betrag") +
                                (r.error.isEmpty() ? QString() : u' ' + r.error) +
                                QStringLiteral(".\rEs wurden keine Betragssätze angelegt."));
                        ncreated = nexisted = 0;
                        return;
                    }
                    next = r.value.toMoney();
                }
                // copy.ds is also the obs record of the scope, so later fields see this value:
                // when betrag is adjusted, obs.betrag already holds the new standard amount as the
                // category columns are calculated.
                copy.ds.set(field, Value(next));
            }
            ncreated += copy.write() ? 1 : 0;
        }
        if (!t.commit()) {
            MsgErr(QStringLiteral("Es konnten keine neuen Betragssätze angelegt werden!"));
            return;
        }
        QString text = ncreated > 0
                           ? QStringLiteral("Bei %1 Beitragsarten wurden die Beträge ab %2 neu gesetzt!")
                                 .arg(ncreated)
                                 .arg(fd4(from))
                           : QStringLiteral("Es konnten keine neuen Betragssätze angelegt werden!");
        if (nexisted > 0)
            text += QStringLiteral("\r%1 Betragssätze ab %2 waren bereits vorhanden.")
                        .arg(nexisted)
                        .arg(fd4(from));
        MsgInfo(text);
        closeForm();
    }

    xdatetextbox *txtAb = nullptr;
    xdatetextbox *txtBis = nullptr;
    xcheckbox *chkStd = nullptr;
    xcheckbox *chkBz = nullptr;
    xmoneytextbox *txtEuro = nullptr;
    xmoneytextbox *txtProzent = nullptr;
    xtextbox *txtFunktion = nullptr;
};

class dsfBeitrArten : public xselectform
{
public:
    dsfBeitrArten() : xselectform(QStringLiteral("dsfBeitrArten"), QStringLiteral("dsfbeitrarten"))
    {
        setWindowTitle(QStringLiteral("Beitragsarten suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("ba");
        slm->cmoduleid = QStringLiteral("ba");
        slm->ceditform = QStringLiteral("dembeitrart");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtCaBez"), QStringLiteral("Bezeichnung"), QStringLiteral("a.bez")).like();
        addKeyDate();
        if (cboSuchbereich) {
            cboSuchbereich->setEnabled(false);
            cboSuchbereich->hide();
        }
        const QString tip = QStringLiteral("Aktion auswählen");
        auto *cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"), tip);
        auto *cmdArrow = cmp->addbutton(QStringLiteral("cmdAktionenMenu"), QStringLiteral("▼"), tip);
        connect(cmdAktionen, &QPushButton::clicked, this, [this] { actions(); });
        connect(cmdArrow, &QPushButton::clicked, this, [this] { actions(); });
        // The right to edit decides on both buttons once, when the form is built. Admin mode is
        // asked at each click and only adds the menu entry for new sets.
        const bool edit = userAllowed(QStringLiteral("ba"), u'e');
        cmdAktionen->setEnabled(edit);
        cmdArrow->setEnabled(edit);
    }

private:
    void actions()
    {
        const bool admin = appContext().flag(AppFlag::AdminMode);
        enum Action { NewSets, Area, Copy, Paste };
        QList<MenuEntry> entries;
        QList<int> actionOf; // per entry; -1 the separator
        // entries and actionOf must grow in step, because the menu answers with a position.
        // Position 2 is Copy for a normal user but the separator in admin mode, where the extra
        // first entry moves everything by one.
        if (admin) {
            entries << MenuEntry{QStringLiteral("Neue Betragssätze anlegen")};
            actionOf << NewSets;
        }
        entries << MenuEntry{QStringLiteral("Markierte Beitragsart(en) einem Bereich &zuordnen")}
                << MenuEntry{QString(), true, true}
                << MenuEntry{QStringLiteral("Markierte Beitragsart(en) in Ablage &kopieren")}
                << MenuEntry{QStringLiteral("Beitragsart(en) aus Ablage &einfügen")};
        actionOf << Area << -1 << Copy << Paste;
        const int chosen = actionOf.value(prompter().chooseMenu(entries), -1);
        if (chosen < 0)
            return;
        if (chosen == Paste) {
            // A single pasted fee type opens in its editor.
            if (const qint64 key = importXmlBeitragsarten(); key > 0)
                formsRegistry().doform(QStringLiteral("dembeitrart"), {Value(key)});
            sm.select(QString(), true);
            return;
        }
        const QString name = QStringLiteral("C_BEITRARTEN");
        if (slm->createkeycursor(name, true) <= 0) {
            MsgInfo(kNoneMarked);
        } else if (chosen == NewSets) {
            formsRegistry().doform(QStringLiteral("frmbatchfolgebetragssatz"), {Value(name)});
        } else if (chosen == Copy) {
            exportXMLBeitragsarten(name);
        } else {
            formsRegistry().doform(QStringLiteral("frmbatcheditbeitragsarten"),
                                   {Value(name), Value(QStringLiteral("BEREICH"))});
        }
        // Runs after each branch above, also after the message that nothing is marked. The name is
        // fixed, so a cursor left behind would meet the next run; the test covers the case that
        // none was made.
        if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
        sm.select(QString(), true);
    }
};

// The choice of one fee type: hands back its key as text, "" when cancelled.
class dpfBeitrart : public xselectform
{
public:
    dpfBeitrart() : xselectform(QStringLiteral("dpfBeitrart"), QStringLiteral("dsfbeitrarten"), true)
    {
        setWindowTitle(QStringLiteral("Beitragsart auswählen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("ba");
        slm->cmoduleid = QStringLiteral("ba");
        linitialselect = true;
        addText(QStringLiteral("txtCaBez"), QStringLiteral("Bezeichnung"), QStringLiteral("a.bez")).like();
        addKeyDate();
        if (cboSuchbereich) {
            cboSuchbereich->setEnabled(false);
            cboSuchbereich->hide();
        }
    }
};

} // namespace

// Registers the forms of the fee subsystem under the names doform() is given. The type arguments
// after the form class are its constructor parameters, filled from the values of doform(): for
// frmbatcheditbeitragsarten the cursor's name and "BEREICH".
void registerFeeForms(FormFactory &factory)
{
    detail::registerFeeTypeEditor(factory);
    detail::registerFeeSchemaForms(factory);
    detail::registerChildFeeStatus();
    detail::registerAgreementForms(factory);
    registerCollectionAssistant(factory);
    detail::registerPaymentForms(factory);
    detail::registerFeeBatchForms(factory);
    detail::registerFeeRunForms(factory);
    detail::registerFeeReportActionForms(factory);
    registerForm<dsfBeitrArten>(factory, QStringLiteral("dsfBeitrArten"));
    registerForm<dpfBeitrart>(factory, QStringLiteral("dpfBeitrart"));
    registerForm<frmbatcheditbeitragsarten, QString, QString>(factory,
                                                              QStringLiteral("frmbatcheditbeitragsarten"));
    registerForm<frmbatchfolgebetragssatz, QString>(factory, QStringLiteral("frmbatchfolgebetragssatz"));
}

} // namespace kita
