/*
 * Builds the search for bookings within the current client and the helpers it shares with the list
 * over all clients. The criteria write their conditions into the query; before each query the form
 * publishes the key date, then narrows to the chosen area and joins the action groups if something
 * refers to them. A row is not edited here: its booking is looked up and the child's record opened
 * on it. Batch actions go another way, handing the marked keys to a batch form through a named
 * cursor that is dropped again afterwards.
 */
#include "occupancy/forms/dsfbuchungen.h"

#include "children/childsearch.h"
#include "children/forms/childbatchmenu.h"
#include "children/forms/childsearchforms.h"
#include "data/datareader.h"
#include "kitayear/engineoptions.h"
#include "kitayear/weektimes.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kita {

// Completes a query that mentions alias r, the action group membership, without joining it. It
// must be called when columns and conditions are in place, since it decides by their text.
void addActionGroupJoin(xdatareader &sql)
{
    const QStringList used = {sql.cfields, sql.cwhere, sql.caddwhere};
    bool named = false;
    for (const QString &t : used)
        named = named || refersToAlias(t, u'r');
    // Leaves the query alone if nothing uses r or if r is joined already; a second join under the
    // same alias would make the statement invalid. An unneeded join would do harm too: being an
    // inner join, it keeps only children with a matching membership.
    if (!named || refersToAlias(sql.cfrom + u' ' + sql.cjoin + u' ' + sql.caddjoin, u'r') ||
        sql.cfrom.contains(QStringLiteral("gruki r "), Qt::CaseInsensitive))
        return;
    // Joins memberships that overlap the reference period: begun by its end, and not ended before
    // its start. {} is the empty date, so a membership without a beginning is left out and one
    // without an end counts as still running. For 15 October, one from 1 September without an end
    // matches, one ended on 30 September does not.
    sql.setfrom(
        sql.cfrom +
        QStringLiteral(" JOIN %d\\gruki r ON r.kindnr = a.kindnr AND r.gkvon <= {refdatebis} AND r.gkvon <> "
                       "{} AND (r.gkbis >= {refdate} OR r.gkbis = {})"));
}

// The record form is opened by child, so the booking's child number is read first. A null key, a
// failed read and a booking that no longer exists all end quietly without a form.
void openBookingInChildRecord(const Value &key)
{
    if (key.isNull())
        return;
    QueryResult r;
    if (readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.kindnr"),
                     QStringLiteral("b.idnr = ?"), {key}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return;
    // The second argument tells the record which booking to show: key 4711 is passed as "b4711".
    formsRegistry().doform(childRecordForm(), {r.value(0, QStringLiteral("kindnr")),
                                               Value(QStringLiteral("b") + key.toString())});
}

// The booking-time categories, as the booking shows them.
QList<QPair<Value, QString>> bookingCategoryRows()
{
    // The captions come from the booking-time object, so that the criterion and the booking itself
    // word a category alike. The values 1 to 12 are numbers, unlike the texts of
    // bookingKindRows().
    const boWeekTimes wt;
    QList<QPair<Value, QString>> rows;
    for (int k = 1; k <= 12; ++k)
        rows << qMakePair(Value(qint64(k)), wt.getbelzeitstr(k, QStringLiteral("L"), 12));
    return rows;
}

// The codes are texts, the "0" of the regular booking included, since the others are letters in
// the same field.
QList<QPair<Value, QString>> bookingKindRows()
{
    return {{Value(QStringLiteral("0")), QStringLiteral("Standard-/Regelbuchung")},
            {Value(QStringLiteral("A")), QStringLiteral("Alternativbuchung-1")},
            {Value(QStringLiteral("B")), QStringLiteral("Alternativbuchung-2")},
            {Value(QStringLiteral("K")), QStringLiteral("Kurzzeitbuchung")},
            {Value(QStringLiteral("F")), QStringLiteral("Ferienbuchung-1")},
            {Value(QStringLiteral("G")), QStringLiteral("Ferienbuchung-2")},
            {Value(QStringLiteral("H")), QStringLiteral("Ferienbuchung-3")}};
}

// The bookings that overlap the period; from a date alone: all not ended before it,
// also those that begin later; to a date alone: from today to that date.
void addBookingPeriod(xselectform &f)
{
    // The range combo and both date boxes sit in one widget, so the form handles them as a single
    // criterion named "perBuchung".
    auto *box = new QWidget(&f);
    box->setObjectName(QStringLiteral("perBuchung"));
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *range = new xcombodaterange(QStringLiteral("cboZeitraum"), box);
    range->lselectkitajahre = true;
    range->start();
    auto *von = new xdatetextbox(QStringLiteral("txtDatumVon"), box);
    auto *bis = new xdatetextbox(QStringLiteral("txtDatumbis"), box);
    lay->addWidget(range);
    lay->addWidget(von);
    lay->addWidget(bis);
    box->setFocusProxy(range);
    // The combo only fills the two boxes. The condition reads the boxes, so dates typed over a
    // chosen range are the ones that count.
    range->ondaterangechange = [von, bis](const QDate &begin, const QDate &end) {
        von->setValue(Value(begin));
        bis->setValue(Value(end));
    };
    // Turns an empty or unusable box into an invalid date, which the code below treats as "not
    // given".
    const auto date = [](xdatetextbox *b) {
        const Value v = b->value();
        return v.isDate() ? v.toDate() : QDate();
    };
    f.addCriterion(
        box, QStringLiteral("Buch.-Zeitr"),
        [von, bis, date](xdatareader &sql) {
            QDate from = date(von);
            const QDate to = date(bis);
            // False reports that this criterion adds no condition.
            if (!from.isValid() && !to.isValid())
                return false;
            // Only a start date is given. An empty belbis stands for a booking without an end, so
            // it has to be accepted separately; the comparison with a date would miss it.
            if (!to.isValid()) {
                sql.addwherestr(QStringLiteral("(b.belbis >= ? OR b.belbis = ?)"),
                                {Value(from), Value(QDate())});
                return true;
            }
            if (!from.isValid())
                from = appContext().today();
            // Two periods overlap if each begins no later than the other ends. For September to
            // December, a booking from March to 30 September is found and one ended on 31 August
            // is not. Bookings without a beginning are excluded. The values must stay in the order
            // of the question marks.
            sql.addwherestr(
                QStringLiteral("b.belvon <= ? AND b.belvon <> ? AND (b.belbis >= ? OR b.belbis = ?)"),
                {Value(to), Value(QDate()), Value(from), Value(QDate())});
            return true;
        },
        [von, bis, date] { return !date(von).isValid() && !date(bis).isValid(); },
        [range, von, bis] {
            // The combo is reset before the boxes, so that dates written by its change handler are
            // cleared as well.
            range->setCurrentIndex(-1);
            von->setValue(Value());
            bis->setValue(Value());
        });
}

namespace {

class dsfBuchungen : public xselectform
{
public:
    dsfBuchungen() : xselectform(QStringLiteral("dsfBuchungen"), QStringLiteral("dsfbuchungen"))
    {
        setWindowTitle(QStringLiteral("Buchungen suchen"));
        setMinimumWidth(900);
        cmoduleid = QStringLiteral("ki");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SE");
        slm->lmultipleviews = true;
        slm->cbo = QStringLiteral("bobelegung");
        lrefreshonactive = true;
        lfixmandant = true;
        criteria();
        actions();
        // Keeps the handler set so far, to be called at the end of the new one.
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [this, pulls] {
            // The list's joins and columns look at the day of the box.
            const QDate d = keydate().isValid() ? keydate() : appContext().today();
            // These are global values that other code can change, so they are written before every
            // query, and before the earlier handler runs. Start and end get the same day.
            globals().gdstichtag = d;
            globals().gdstichtagbis = d;
            if (pulls)
                pulls();
        };
        sm.beforeselect = [this] {
            // An area of 0, or one equal to the client's own number, means the whole client. In
            // client 1, area 3 restricts the list to b.mbnr = 3, while area 1 adds nothing.
            const qint64 area = engineopt::manbernr();
            if (area > 0 && area != appContext().clientNumber())
                sm.SQL.addwherestr(QStringLiteral("b.mbnr = ?"), {area});
            // Comes last, so that the condition added above is part of the text it examines.
            addActionGroupJoin(sm.SQL);
        };
        // Bookings are made in the child record, which opens on the booking.
        slm->editor = [](const QString &, const Value &key, bool isNew) {
            if (!isNew)
                openBookingInChildRecord(key);
        };
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        // New bookings can't be made from this list: the editor ignores such calls, and the button
        // is hidden to match. The panel may be of another type or have no such button, hence both
        // tests.
        if (auto *panel = dynamic_cast<xcommandpanel *>(cmp); panel && panel->cmdNew)
            panel->cmdNew->hide();
        return true;
    }

private:
    void criteria()
    {
        addText(QStringLiteral("txtCaName"), QStringLiteral("Kindname")).beginsWith();
        row({addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort")),
             addText(QStringLiteral("txtCaWohnort"), QString()).like()});
        addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil")).like();
        addCombo(QStringLiteral("cboNbGemnr_ge"), QStringLiteral("Gemeinde"));
        addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geburtsdatum"))
            .field(QStringLiteral("a.gebdatum"))
            .withoutPresets();
        addPeriod(QStringLiteral("perAufnahme"), QStringLiteral("Aufnahme"), true)
            .field(QStringLiteral("a.aufndat"));
        addPeriod(QStringLiteral("perAustritt"), QStringLiteral("Austritt"), true)
            .field(QStringLiteral("a.austrdat"));
        row({addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession")),
             addCombo(QStringLiteral("cboCaStaatsang_st"), QStringLiteral("Staatsang."))
                 .field(QStringLiteral("a.staatsang;a.doppstaat"))});
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_KI"));
        row({addValues(QStringLiteral("cboNbBuzeitkat"), QStringLiteral("Stunden"),
                       QStringLiteral("b.buzeitkat"), bookingCategoryRows()),
             addText(QStringLiteral("txtNaKindid"), QStringLiteral("ID"))});
        addBookingPeriod(*this);
        row({addValues(QStringLiteral("cboBuchungsart"), QStringLiteral("Buchungsart"),
                       QStringLiteral("b.art"), bookingKindRows()),
             addChoice(QStringLiteral("cboGewKriterien"), QStringLiteral("Gew.Kriterien"),
                       QStringLiteral("dsfbugew"))});
        // The class has a criterion object of its own instead of the plain text comparison.
        row({addCombo(QStringLiteral("cboNbSchule_su"), QStringLiteral("Schule")),
             addText(QStringLiteral("txtKlasse"), QStringLiteral("Klasse"),
                     std::make_unique<xklassecriterion>(QStringLiteral("txtKlasse")))});
        row({addCombo(QStringLiteral("cboNiGrunr_gr"), QStringLiteral("Gruppe")),
             addCombo(QStringLiteral("cboNrGrunr_gr"), QStringLiteral("Aktionsgr."))});
        addKeyDate();
        addArea(QString(), true);
    }

    // "Aktionen" and the arrow beside it: the batch actions over the marked bookings.
    void actions()
    {
        // The right to edit is read once, when the form is built; without it both buttons stay
        // visible but disabled.
        const bool edit = userAllowed(QStringLiteral("ki"), u'e');
        for (const auto &[name, caption] :
             {std::pair{"cmdAktionen", "A&ktionen"}, {"cmdAktionenMenu", "▼"}}) {
            QPushButton *b = cmp->addbutton(QString::fromLatin1(name), QString::fromUtf8(caption));
            connect(b, &QPushButton::clicked, this, [this] { actionmenu(); });
            b->setEnabled(edit);
        }
    }

    void actionmenu()
    {
        // The menu is built from this table in the same order, so the chosen index leads straight
        // back to the entry. A new action needs only a new row here.
        const struct
        {
            const char16_t *caption;
            const char *form, *mode;
        } entries[] = {
            {u"Markierte Buchungen einem Einrichtungsbereich zuordnen", "frmbatcheditbelegungen", "MB"},
            {u"Bei markierten Buchungen die Klasse setzen", "frmbatcheditbelegungen", "KLASSE"},
            {u"Buchungen abschließen und ggf. Folgebuchungen anlegen", "frmbatchfolgebuchung", ""},
        };
        QList<MenuEntry> menu;
        for (const auto &e : entries)
            menu << MenuEntry{QString::fromUtf16(e.caption)};
        const int chosen = prompter().chooseMenu(menu);
        // A negative index means that the menu was left without a choice.
        if (chosen < 0 || chosen >= int(std::size(entries)))
            return;
        runbatch(QString::fromLatin1(entries[chosen].form), QString::fromLatin1(entries[chosen].mode));
    }

    void runbatch(const QString &form, const QString &mode)
    {
        // Hands the marked bookings to a batch form by way of a cursor, of which the form receives
        // only the name.
        const QString cursorName = QStringLiteral("curATK");
        if (slm->createkeycursor(cursorName, true) <= 0) {
            // The cursor is dropped here too, as the call may have created it even with no rows in
            // it.
            dropChildCursor(cursorName);
            MsgInfo(QStringLiteral("Sie haben keine Buchungen markiert!"));
            return;
        }
        QList<Value> params{Value(cursorName)};
        // An entry without a mode passes the cursor name alone, not an empty second argument.
        if (!mode.isEmpty())
            params << Value(mode);
        formsRegistry().doform(form, params);
        // Dropped as soon as doform() returns, so a batch form must have finished with the cursor
        // by then.
        dropChildCursor(cursorName);
    }
};

} // namespace

// Registers both booking lists, the one of the current client and the one over all clients, so
// callers need just this function.
void registerBookingListForms(FormFactory &factory)
{
    registerForm<dsfBuchungen>(factory, QStringLiteral("dsfBuchungen"));
    registerAllBookingsForm(factory);
}

} // namespace kita
