/*
 * Edits one function or qualification of a staff member and, in a second form, the master list of
 * functions. The function combo has no field binding, so its key travels through
 * afterinitdataset(), choosefunktion() and beforesavedataset(). On saving, beforesavedataset()
 * checks the input and notes in m_zeugnis whether the certificate date has to follow;
 * writedataset() acts on that note, so the two have to run in this order. editfunktion() opens the
 * master form and takes over the key it hands back.
 */
#include "children/forms/stafffunction.h"

#include "data/bofactory.h"
#include "data/connection.h"
#include "data/session.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QHBoxLayout>

namespace kita {

// ---------------------------------------------------------------- entry

emmabfun::emmabfun() : xeditmodul(std::make_unique<bomabfun>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("mf");
    cdefaultinputvaluekey = QStringLiteral("emMabFun");
}

void emmabfun::build(xeditmodulframe *frame)
{
    m_frame = frame;
    FormBuilder b(frame, QStringLiteral("mabfun"));
    hdrCaption = &b.logHeader(QString(), QStringLiteral("hdrCaption"));
    cbo_fu = b.control<xcombobox>(QStringLiteral("cbo_fu"));
    cbo_fu->noDefault();
    cbo_fu->setMaxVisibleItems(11);
    cmdEditFunktion =
        b.withButtons(QStringLiteral("Zusatzfunktion/Qualifikation"), cbo_fu,
                      {{QStringLiteral("cmdEditFunktion"), QStringLiteral("..."), QChar(), false, true, false,
                        QStringLiteral("Funktion/Qualifikation bearbeiten oder neue anlegen.")}})
            .value(0);
    cmdEditFunktion->setFocusPolicy(Qt::NoFocus);
    cboTyp = &b.combo(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("typ"),
                      {{Value(QStringLiteral("B")), QStringLiteral("Belehrungen/Pflichtschulungen")},
                       {Value(QStringLiteral("F")), QStringLiteral("Funktionen/Anforderungen")},
                       {Value(QStringLiteral("W")), QStringLiteral("Weitere interne Funktionen")},
                       {Value(QStringLiteral("Z")), QStringLiteral("Zusatzqualifikation")}});
    txtBetreff = &b.textBlocks(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"),
                               QStringLiteral("betreff"), QStringLiteral("TERMBETR"), 2, QStringLiteral("C"));
    txtBetreff->ccaption = QStringLiteral("Termin - Betreff");
    txtBetreff->applyLayout();
    txtBetreff->Text->must();
    cboMA = &b.field(QStringLiteral("MitarbeiterIn"), new cbomitarbeiter(QStringLiteral("cboMA"), frame));
    txtDatum = &b.date(QStringLiteral("txtDatum"), QStringLiteral("seit"), QStringLiteral("fuvon"));
    txtEndDatum = &b.date(QStringLiteral("txtEndDatum"), QStringLiteral("bis"), QStringLiteral("fubis"));
    txtVorlage = &b.date(QStringLiteral("txtVorlage"), QStringLiteral("Wiedervolage am"),
                         QStringLiteral("vorlagedat"));
    txtDatum->must();
    for (xdatetextbox *d : {txtDatum, txtEndDatum}) {
        d->nplusyears = 10;
        d->nminusyears = 50;
    }
    txtVorlage->nplusyears = 50;
    txtVorlage->nminusyears = 5;
    edtBemerk = &b.textBlocks(QStringLiteral("edtBemerk"), QStringLiteral("Anmerkungen"),
                              QStringLiteral("bemerk"), QStringLiteral("TERMTEXT"), 0, QStringLiteral("C"));
    edtBemerk->ccaption = QStringLiteral("Termin - Text");
    edtBemerk->applyLayout();
    b.stretch();

    // The staff combo works with the period of the entry, so the checks of both dates hand the
    // period on to it.
    txtDatum->check([this](InputControl &) {
        refillstaff();
        return true;
    });
    txtEndDatum->check([this](InputControl &c) {
        const QDate end = c.value().toDate();
        const QDate start = txtDatum->value().toDate();
        // An open end passes, and so does an end on the start day. An end on 9 March with a start
        // on 10 March is refused before the staff combo sees the period.
        if (end.isValid() && start.isValid() && end < start)
            return MsgInfo(QStringLiteral("Das Ende kann nicht vor dem Beginn sein!"));
        refillstaff();
        return true;
    });
    // With false the record keeps its key and type, and only an empty subject is filled.
    cbo_fu->check([this](InputControl &) {
        choosefunktion(false);
        return true;
    });
    QObject::connect(cbo_fu, qOverload<int>(&QComboBox::activated), frame, [this] {
        // The comparison is with the record: picking the function already stored there counts as
        // unchanged and keeps a type the user set by hand.
        choosefunktion(cbo_fu->value().toInt() != ds().value(QStringLiteral("funr")).toInt());
    });
    QObject::connect(cmdEditFunktion, &QPushButton::clicked, frame, [this] { editfunktion(); });
    fillfunktionen();
}

void emmabfun::fillfunktionen()
{
    // Key 0 with an empty text is the row for no function.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    for (const auto &[key, name] : funktionen())
        rows << qMakePair(Value(key), name);
    // The choice is read before setRows() replaces the list and set again afterwards; a null
    // choice becomes row 0.
    const Value chosen = cbo_fu->value();
    cbo_fu->setRows(rows);
    cbo_fu->setValue(chosen.isNull() ? Value(qint64(0)) : chosen);
}

// With changed set, the type of the function overwrites whatever cboTyp held, and pull() brings it
// from the record into the control. The subject is filled only while it is blank, so one typed by
// the user survives a later change of function.
void emmabfun::choosefunktion(bool changed)
{
    const qint64 funr = cbo_fu->value().toInt();
    if (changed) {
        ds().set(QStringLiteral("funr"), Value(funr));
        ds().set(QStringLiteral("typ"), Value(getTypOfFunktion(funr)));
        cboTyp->pull();
    }
    if (funr > 0 && ds().value(QStringLiteral("betreff")).toString().trimmed().isEmpty()) {
        ds().set(QStringLiteral("betreff"), Value(cbo_fu->currentText().trimmed()));
        txtBetreff->Text->pull();
    }
}

void emmabfun::editfunktion()
{
    if (!allowed(u'e', true))
        return;
    const qint64 chosen = cbo_fu->value().toInt();
    const Value back = formsRegistry().doform(QStringLiteral("demFunktion"),
                                              {chosen > 0 ? Value(chosen) : Value(QStringLiteral("~NEW~"))});
    // A function saved with a name comes back as its key; a result that is not above 0 changes
    // nothing here.
    const qint64 key = back.toInt();
    if (key <= 0 || key == chosen)
        return;
    // A new function is not in the list yet, so the list is reloaded before its key is chosen.
    // choosefunktion(true) then writes key and type into the record.
    fillfunktionen();
    cbo_fu->setValue(Value(key));
    choosefunktion(true);
    if (host())
        host()->refreshactivecontrol();
}

void emmabfun::refillstaff()
{
    cboMA->setzeitraum(txtDatum->value().toDate(), txtEndDatum->value().toDate());
}

bool emmabfun::afternewdataset()
{
    if (!xeditmodul::afternewdataset())
        return false;
    // The presets belong to this new entry only: none is left for the next one.
    const QString preset = vforeignkey.isString() && vforeignkey.toString().startsWith(u'_')
                               ? vforeignkey.toString()
                               : cclipboard;
    // Emptied before it is examined, so a text without the leading underscore is dropped as well
    // and not kept for a later entry. A parent key that starts with an underscore takes precedence
    // over it.
    cclipboard.clear();
    if (preset.startsWith(u'_'))
        bo()->setcallervalues(preset);
    if (cbo_fu)
        cbo_fu->setFocus();
    return true;
}

bool emmabfun::afterinitdataset()
{
    hdrCaption->lbl->setText(lnew ? QStringLiteral("Neue Zusatzfunktion/Qualifikation anlegen")
                                  : QStringLiteral("Zusatzfunktion/Qualifikation ändern"));
    // An entry without a function gives 0 here and shows the empty row.
    cbo_fu->setValue(Value(ds().value(QStringLiteral("funr")).toInt()));
    // The staff member is set together with the entry's own period, the same pair of dates that
    // refillstaff() passes on after a change.
    cboMA->setvalue(ds().value(QStringLiteral("adrnr")).toInt(), ds().value(QStringLiteral("fuvon")).toDate(),
                    ds().value(QStringLiteral("fubis")).toDate());
    cmdEditFunktion->setEnabled(allowed(u'e', false));
    return xeditmodul::afterinitdataset();
}

bool emmabfun::beforesavedataset()
{
    // Reset on each attempt: a date left from an earlier save that was refused or failed would
    // otherwise move the certificate date without a reason.
    m_zeugnis = QDate();
    Record &r = ds();
    const QDate start = r.value(QStringLiteral("fuvon")).toDate();
    if (!start.isValid()) {
        txtDatum->setFocus();
        return MsgInfo(QStringLiteral("Bitte geben Sie das Feld 'Zusatzfunktion/Qualifikation seit' an."));
    }
    const QString betreff = r.value(QStringLiteral("betreff")).toString().trimmed();
    if (betreff.isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Betreff an!"));
    // Function and staff member are copied from their combos just before the store, so the record
    // holds what is shown even where no handler wrote it.
    r.set(QStringLiteral("funr"), Value(cbo_fu->value().toInt()));
    const qint64 adrnr = cboMA->getvalue();
    r.set(QStringLiteral("adrnr"), Value(adrnr));
    if (adrnr <= 0) {
        cboMA->setFocus();
        return MsgInfo(QStringLiteral("Bitte ordnen Sie die Zusatzfunktion/Qualifikation einer Mitarbeiterin "
                                      "oder einem Mitarbeiter zu!"));
    }
    // dso supplies the start date to compare with. Correcting only the remark leaves the start
    // equal and the certificate date untouched; moving the start from 1 May to 3 May counts as a
    // change.
    const bool moved = lnew || start != bo()->dso.value(QStringLiteral("fuvon")).toDate();
    if (moved && isFuehrungszeugnis(betreff, cbo_fu->currentText()))
        m_zeugnis = start;
    return xeditmodul::beforesavedataset();
}

// Without a noted certificate date the entry takes the plain way of the base class. Otherwise the
// staff record is written first and the entry second, and a failed write of either one returns
// before commit().
bool emmabfun::writedataset()
{
    if (!m_zeugnis.isValid())
        return xeditmodul::writedataset();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    // The certificate date and the entry are stored together or not at all.
    Transaction tx(s->connection(), Connection::TransactionMode::Immediate);
    if (!tx.isActive())
        return MsgErr(QStringLiteral("Der Datensatz kann zur Zeit nicht gespeichert werden."));
    bomitarb mitarb;
    const qint64 adrnr = ds().value(QStringLiteral("adrnr")).toInt();
    // A staff member who cannot be read, or an invalid result from newFuehrungszeugnisDate(),
    // leaves the certificate date alone but does not stop the entry from being stored.
    if (mitarb.read(Value(adrnr))) {
        const QDate to =
            newFuehrungszeugnisDate(mitarb.ds.value(QStringLiteral("fuehrzeugn")).toDate(), m_zeugnis);
        if (to.isValid()) {
            mitarb.ds.set(QStringLiteral("fuehrzeugn"), Value(to));
            if (!mitarb.write())
                return false;
        }
    }
    // The order around && matters: commit() runs only after the entry itself was written.
    return xeditmodul::writedataset() && tx.commit();
}

// ---------------------------------------------------------------- host forms

namespace {

class demMabFun : public xemform
{
public:
    demMabFun() : xemform(std::make_unique<emmabfun>())
    {
        ccaption = QStringLiteral("Funktion/Qualifikation");
        cname = QStringLiteral("demMabFun");
        cmoduleid = QStringLiteral("mf");
        cmoduleperm = QStringLiteral("v");
        setMinimumWidth(560);
        // The cast holds because this constructor has just handed an emmabfun to xemform.
        auto *m = static_cast<emmabfun *>(em());
        m->build(emframe());
    }
};

// A function of the master list: its name and type. Closing with OK after saving a
// function with a name hands its key back.
class demFunktion : public xemform
{
public:
    demFunktion() : xemform(BoFactory::catalogueBo(QStringLiteral("fu")))
    {
        ccaption = QStringLiteral("Zusatzfunktion/-qualifikation");
        cname = QStringLiteral("demFunktion");
        cmoduleid = QStringLiteral("mf");
        em()->bo()->cname = QStringLiteral("Zusatzfunktion/-qualifikation");
        em()->bo()->cautokeymode = QStringLiteral("Md");
        FormBuilder b(emframe(), QStringLiteral("funktion"));
        b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));
        b.combo(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("typ"),
                {{Value(QStringLiteral("B")), QStringLiteral("Belehrungen/Pflichtschulungen")},
                 {Value(QStringLiteral("F")), QStringLiteral("Funktionen/Anforderungen")},
                 {Value(QStringLiteral("W")), QStringLiteral("Weitere interne Funktionen")},
                 {Value(QStringLiteral("Z")), QStringLiteral("Zusatzqualifikation")}});
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &m) {
            // The key is read after the save, when a new function has one. For a function without
            // a name no return value is set here, so editfunktion() does not get its key.
            if (!m.ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
                ureturnvalue = m.ds().value(QStringLiteral("funr"));
            return true;
        });
    }
};

} // namespace

// editfunktion() opens its form by the name "demFunktion", so that string and the one registered
// here have to stay equal.
void registerStaffFunctionForms(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demMabFun"), [] { return new demMabFun(); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demFunktion"), [] { return new demFunktion(); }, true);
}

} // namespace kita
