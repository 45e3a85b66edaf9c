// The edit module of one booking of a child.

#include "children/forms/bookingmodule.h"

#include "children/bookingrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "children/forms/weektimespanel.h"
#include "children/forms/weightingblock.h"
#include "children/hooks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "reports/xllreport.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

namespace {

// The kinds of a booking; a cooperative all-day facility books short terms of its own,
// by operating weeks.
QList<QPair<Value, QString>> buchungsarten(bool koop)
{
    // The letters are the values stored in the field art, and the handlers and togglebuchungsart
    // compare against them. The order is that of the drop-down; P is inserted between K and the
    // holiday kinds, giving eight entries instead of seven.
    QList<QPair<Value, QString>> kinds{{Value(QStringLiteral("0")), QStringLiteral("Standard-/Regelbuchung")},
                                       {Value(QStringLiteral("A")), QStringLiteral("Alternativbuchung-1")},
                                       {Value(QStringLiteral("B")), QStringLiteral("Alternativbuchung-2")},
                                       {Value(QStringLiteral("K")), QStringLiteral("Kurzzeitbuchung")}};
    if (koop)
        kinds << qMakePair(Value(QStringLiteral("P")), QStringLiteral("Kurzzeitb. (koop. Ganztagesbetr.)"));
    kinds << qMakePair(Value(QStringLiteral("F")), QStringLiteral("Ferienbuchung-1"))
          << qMakePair(Value(QStringLiteral("G")), QStringLiteral("Ferienbuchung-2"))
          << qMakePair(Value(QStringLiteral("H")), QStringLiteral("Ferienbuchung-3"));
    return kinds;
}

// How the booking days are set.
QList<QPair<Value, QString>> buchungstagearten(bool koop)
{
    // The letters go into btmode and steer setbutage: B and P count operating days, K takes the
    // days marked in the calendar, and M leaves the number to the user.
    QList<QPair<Value, QString>> modes{
        {Value(QStringLiteral("B")),
         QStringLiteral("Buchungstage entspr. Betriebstagen im Buchungszeitraum")}};
    if (koop)
        modes << qMakePair(Value(QStringLiteral("P")),
                           QStringLiteral("Buchungstage entspr. Betriebswochen im Buchungszeitraum"));
    modes << qMakePair(Value(QStringLiteral("K")),
                       QStringLiteral("Buchungstage werden im Buchungskalender festgelegt"))
          << qMakePair(Value(QStringLiteral("M")), QStringLiteral("Buchungstage werden pauschal festgelegt"));
    return modes;
}

} // namespace

// Two booking objects are prepared for the module: bokb, which points to its own instance here,
// holds one booking year for day counts and monthly weightings, while boKBN holds the child's
// bookings for the conflict check. Both are filled once a record is present, in afterinitdataset.
embuchung::embuchung() : xeditmodul(std::make_unique<bobelegung>())
{
    lallcontrolsinmodul = true;
    cdefaultinputvaluekey = QStringLiteral("emBelegung");
    cmoduleid.clear();
    bokb = &m_ownbokb;
    // Setreferenzdatum derives its day from this year; with the current year it starts from today.
    nviewjahr = appContext().today().year();
}

bool embuchung::flag(const char *f) const
{
    // The cast is needed because ds() is not const; the record is merely read here.
    return const_cast<embuchung *>(this)->ds().value(QString::fromLatin1(f)).toBool();
}

// Creates the controls first and connects them afterwards, since the handlers reach across several
// of them. Controls with a field name are bound to the record; the area, the category and its mode
// have none and are carried to and from the record by hand.
void embuchung::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("belegung"));
    b.header(QStringLiteral("Buchung"));
    // A cooperative all-day facility books short terms of its own, by operating weeks.
    const bool koop = engineopt::einrart() == u"P";
    cboBuchungsart = &b.combo(QStringLiteral("cboBuchungsart"), QStringLiteral("Buchungsart"),
                              QStringLiteral("art"), buchungsarten(koop));
    b.required(*cboBuchungsart, QStringLiteral("Bitte wählen Sie eine Buchungsart aus!"));
    txtBelVon = &b.date(QStringLiteral("txtBelVon"), QStringLiteral("von"), QStringLiteral("belvon"));
    txtBelVon->must();
    txtBelBis = &b.date(QStringLiteral("txtBelBis"), QStringLiteral("bis"), QStringLiteral("belbis"));
    cboBereich =
        &b.field(QStringLiteral("Bereich"), new cboselectmanbereich(QStringLiteral("cboBereich"), frame));
    // The area has its row only where the client has areas.
    if (QWidget *l = frame->findChild<QWidget *>(QStringLiteral("lblBereich")))
        l->setVisible(!cboBereich->isHidden());
    // A municipality missing from the list is added right here.
    cboGemeinde_ge = b.control<xcombobox>(QStringLiteral("cboGemeinde_ge"), QStringLiteral("gemnr"));
    cboGemeinde_ge->setRows(gemeinden());
    cmdEditGemeinde =
        b.withButtons(QStringLiteral("Zuschussgemeinde"), cboGemeinde_ge,
                      {{QStringLiteral("cmdEditGemeinde"), QStringLiteral("..."), QChar(), false, true, false,
                        QStringLiteral("Gemeinde bearbeiten oder neue anlegen.")}},
                      QStringLiteral("ctGemeinde"))
            .value(0);
    b.text(QStringLiteral("txtBez"), QStringLiteral("Zeitbeschr."), QStringLiteral("bez")).maxLen(40);
    b.check(QStringLiteral("chbMittag"), QStringLiteral("Mittagsverpflegung durch die Einrichtung"),
            QStringLiteral("mittagvpfl"));
    b.check(QStringLiteral("chbPlSplitt"), QStringLiteral("Platzsplitting mit anderem Kind"),
            QStringLiteral("plsplitt"));
    txtBuTage = b.control<xspinner>(QStringLiteral("txtBuTage"), QStringLiteral("butage"));
    // 366 covers every day of a leap year.
    txtBuTage->setRange(0, 366);
    lblBuTageJahr = b.newLabel(QStringLiteral("lblBuTageJahr"));
    cboBuchungsTageArt = b.control<xcombobox>(QStringLiteral("cboBuchungsTageArt"), QStringLiteral("btmode"));
    cboBuchungsTageArt->setRows(buchungstagearten(koop));
    ctBuTage =
        &b.row(QString(), {QStringLiteral("Buchungstage"), txtBuTage, lblBuTageJahr, {cboBuchungsTageArt, 1}},
               QStringLiteral("ctBuTage"));
    auto *anteil = b.control<xspinner>(QStringLiteral("txtPAnteil"), QStringLiteral("panteil"));
    anteil->setRange(0, 99);
    ctPAnteil = &b.row(
        QString(),
        {QStringLiteral("Anteil dieser Buchung an der Gesamtbuchungszeit"), anteil, QStringLiteral("%")},
        QStringLiteral("ctPAnteil"));
    b.header(QStringLiteral("Zeiten"));
    // Has to exist before the category list below, which takes its texts from emWT->bowt.
    emWT = &b.add(new emweektimes(frame, true));
    lblGesTime = &b.label(QStringLiteral("lblGesTime"));
    lblAverageTime = &b.label(QStringLiteral("lblAverageTime"));
    b.header(QStringLiteral("Buchungszeitfaktor"));
    // The first option has the value 1, the second 2; 2 means set by hand wherever this control is
    // read or set.
    ogrZKManu = &b.options(QStringLiteral("ogrZKManu"), QString(), QString(),
                           {QStringLiteral("aus Zeiten ermitteln"), QStringLiteral("manuell festlegen")});
    QList<QPair<Value, QString>> kats;
    for (int k = 1; k <= 12; ++k)
        kats << qMakePair(Value(qint64(k)), emWT->bowt.getbelzeitstr(k, QStringLiteral("L"), 12));
    cboBuZeitKat_zk =
        &b.combo(QStringLiteral("cboBuZeitKat_zk"), QStringLiteral("Kategorie"), QString(), kats);
    // A category set by hand comes with the weekly care hours and days it stands for.
    txtBetrStd = b.control<xspinner>(QStringLiteral("txtBetrStd"), QStringLiteral("betrstd"));
    txtBetrStd->setToolTip(QStringLiteral("Anzahl der Betreuungsstunden pro Woche"));
    txtBetrTage = b.control<xspinner>(QStringLiteral("txtBetrTage"), QStringLiteral("betrtage"));
    txtBetrTage->setToolTip(QStringLiteral("Betreuungstage pro Woche"));
    ctBetrStd = &b.row(
        QString(), {QStringLiteral("Betr.-Stunden"), txtBetrStd, QStringLiteral("Betr.-Tage"), txtBetrTage},
        QStringLiteral("ctBetrStd"));
    b.stretch();
    // The weighting and funding column stands beside the booking as one block, so
    // that its rows do not stretch the rows at the left.
    FormBuilder r = b.side(QStringLiteral("ctRechts"));
    // Record and birth date are handed over as functions, so the block reads the values current at
    // each call and not those present while the form is built.
    ctGew = &r.add(new emgewichtung(
        r.container(), [this] { return &ds(); }, [this] { return dkindgebdatum; }));
    r.header(QStringLiteral("Förderung"));
    lblFoerderText = &r.label(QStringLiteral("lblFoerderText"));
    lblFoerderText->setWordWrap(true);
    lblFoerderStatus = &r.label(QStringLiteral("lblFoerderStatus"));
    lblFoerderStatus->setWordWrap(true);
    lblKeinEBZuschuss =
        &r.label(QStringLiteral("lblKeinEBZuschuss"), QStringLiteral("Kein Elternbeitragszuschuss"));
    cmdSonderfall =
        &r.add(new xbutton(QStringLiteral("cmdSonderfall"), QStringLiteral("Sonderfall"), r.container()));
    r.header(QStringLiteral("Anmerkungen zur Buchung"));
    r.memo(QStringLiteral("edtBemerk"), QString(), QStringLiteral("bemerk"));
    r.stretch();

    QObject::connect(cmdEditGemeinde, &QPushButton::clicked, frame, [this, frame] {
        // Editgemeinde returns true only if the booking got another municipality, so just looking
        // at the form or renaming an entry does not mark the booking as changed.
        if (editgemeinde())
            markEdited(frame);
    });
    // Follows each calculation of the week times. The category must reach the record before the
    // weighting is refreshed, because the funding status reads buzeitkat from there.
    emWT->aftercalc = [this](int minutes) {
        const BookingHours h = bookingHours(minutes, boBF);
        lblGesTime->setText(h.weekly);
        lblAverageTime->setText(h.average);
        nzeitkat = h.zeitkat;
        setzeitkat();
        setgewichtung();
    };
    emWT->ontemplate = [this](const QString &name) { ds().set(QStringLiteral("bez"), Value(name)); };
    QObject::connect(cmdSonderfall, &QPushButton::clicked, frame, [this] { sonderfall(); });
    // Setgewkat goes first: showfoerderstatus passes on the ngewkat and ngewalter that it sets.
    ctGew->afterrefresh = [this] {
        setgewkat();
        showfoerderstatus();
    };
    // Templates, the Monday copy and a school chosen in the school form change the booking.
    const auto edited = [frame] { markEdited(frame); };
    emWT->onchanged = edited;
    ctGew->onchanged = edited;
    for (QRadioButton *r : ogrZKManu->findChildren<QRadioButton *>())
        QObject::connect(r, &QRadioButton::clicked, frame,
                         [this] { setzeitkatmodus(ogrZKManu->value().toInt() == 2); });
    // The signals activated and clicked answer the user alone, so values set from code do not run
    // these handlers. The category has no field of its own, hence the explicit write to buzeitkat.
    QObject::connect(cboBuZeitKat_zk, qOverload<int>(&QComboBox::activated), frame, [this] {
        ds().set(QStringLiteral("buzeitkat"), Value(cboBuZeitKat_zk->value().toInt()));
        showfoerderstatus();
    });
    QObject::connect(cboBuchungsart, qOverload<int>(&QComboBox::activated), frame, [this] {
        const QString art = cboBuchungsart->value().toString();
        // Choosing a kind also presets the way its days are set: K and P start with operating
        // days, the holiday kinds with the calendar. For 0, A and B the mode stays as it was.
        if (art == u"K" || art == u"P")
            setbutagemodus(QStringLiteral("B"));
        else if (art == u"F" || art == u"G" || art == u"H")
            setbutagemodus(QStringLiteral("K"));
        togglebuchungsart(art);
    });
    QObject::connect(cboBuchungsTageArt, qOverload<int>(&QComboBox::activated), frame,
                     [this] { setbutagemodus(cboBuchungsTageArt->value().toString()); });
    txtBelVon->check([this](InputControl &c) {
        const QDate von = c.value().toDate();
        // An empty or unfinished date passes here; the complete period is tested in
        // beforesavedataset.
        if (!von.isValid())
            return true;
        // The new begin comes from the control and the end from the record. If the period is
        // accepted, validatebuchungszeitraum writes both dates to the record, so the weighting
        // below already works with the new begin.
        if (!validatebuchungszeitraum(von, ds().value(QStringLiteral("belbis")).toDate()))
            return false;
        setgewichtung();
        return true;
    });
    txtBelBis->check([this](InputControl &c) {
        const QDate bis = c.value().toDate();
        if (!bis.isValid())
            return true;
        if (!validatebuchungszeitraum(ds().value(QStringLiteral("belvon")).toDate(), bis))
            return false;
        setgewichtung();
        return true;
    });
}

// Finds the day on which age, weighting and booking year are judged, and loads that year. It
// starts from the viewed year: with today 10 May 2024, a view of 2023 gives 31 December 2023, 2025
// gives 1 January 2025, and 2024 gives today. Booking and admission or leaving dates then supply
// the period in which the day is sought.
void embuchung::setreferenzdatum()
{
    const QDate today = appContext().today();
    QDate start = today;
    if (nviewjahr > 0 && nviewjahr < today.year())
        start = QDate(nviewjahr, 12, 31);
    else if (nviewjahr > today.year())
        start = QDate(nviewjahr, 1, 1);
    QDate beg = ds().value(QStringLiteral("belvon")).toDate();
    if (!beg.isValid())
        beg = dkindaufnahme.isValid() ? dkindaufnahme : start;
    QDate end = ds().value(QStringLiteral("belbis")).toDate();
    if (!end.isValid())
        end = start;
    // Leaving shortens the period also when the booking has an end: with a start day of 31
    // December 2023, no booking end and a leaving date of 30 September 2023, the period ends on 30
    // September.
    if (dkindaustritt.isValid() && dkindaustritt < end)
        end = dkindaustritt;
    dreferenzdatum = getDateInZeitraum(start, beg, end);
    loadbuchungsdaten(false);
}

void embuchung::loadbuchungsdaten(bool reload)
{
    // The booking year is counted from the year before, as in mode K of the calendar: a reference
    // date in 2024 loads 2023.
    const int year = dreferenzdatum.year() - 1;
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    // Without reload the year is read again only if year or child differ, so repeated changes of a
    // date do not each cost a read. After a save both are unchanged, which is why aftersavedataset
    // has to force it.
    if (reload || year != nkitajahr || bokb->nkindnr != kindnr) {
        nkitajahr = year;
        bokb->getbuchungsdaten(nkitajahr, kindnr);
    }
}

// Sets weighting and age for the reference date, so setreferenzdatum must have run before. Basic
// bookings, and those without a kind yet, are weighted by their own flags; the others take the
// weighting of the month from the loaded booking year. The age is determined the same way for
// both.
void embuchung::setgewkat()
{
    const QString art = ds().value(QStringLiteral("art")).toString();
    if (isBasisBuchung(art) || art.isEmpty())
        ngewkat =
            boBF.getintgewfaktor(dreferenzdatum, dkindgebdatum, flag("behindert"), flag("migration"),
                                 flag("schulkind"), flag("krippenk"), flag("keinunter3"), flag("fixunter3"));
    else
        ngewkat =
            int(bokb->getmonatsgewichtung(bokb->okj.getmonatimkitajahr(dreferenzdatum, true), false).toInt());
    ngewalter = boBF.getgewalter(dreferenzdatum, dkindgebdatum, flag("krippenk"), flag("fixunter3"));
}

bool embuchung::isfoerderung() const
{
    // Ngewalter comes from the last setgewkat; after a change of dates or flags the weighting has
    // to be refreshed before this answer is used.
    return isFoerderung(int(const_cast<embuchung *>(this)->ds().value(QStringLiteral("buzeitkat")).toInt()),
                        ngewalter, flag("schulkind"), flag("foerdja"), flag("foerdnein"));
}

void embuchung::setgewichtung()
{
    // The results arrive by way of the afterrefresh hook set in build, which runs setgewkat and
    // showfoerderstatus.
    ctGew->togglegewichtung();
}

void embuchung::showfoerderstatus()
{
    const FundingStatus s =
        fundingStatus(int(ds().value(QStringLiteral("buzeitkat")).toInt()), ngewkat, ngewalter,
                      flag("schulkind"), flag("foerdja"), flag("foerdnein"), boBF, emWT->bowt);
    // Kept for sonderfall, which offers a different exception depending on it.
    lfoerderfaehig = s.foerderfaehig;
    lblFoerderText->setText(s.text);
    lblFoerderStatus->setText(s.status);
    colour(lblFoerderStatus, s.red);
    cmdSonderfall->setVisible(s.sonderfall);
    lblKeinEBZuschuss->setVisible(flag("keinebzus"));
}

// Copies the category found from the times into record and list, unless it is set by hand; a
// manual choice thus survives later recalculations of the times.
void embuchung::setzeitkat()
{
    if (!flag("zkmanu")) {
        ds().set(QStringLiteral("buzeitkat"), Value(qint64(nzeitkat)));
        if (nzeitkat > 0)
            cboBuZeitKat_zk->setValue(Value(qint64(nzeitkat)));
        else
            cboBuZeitKat_zk->setCurrentIndex(-1);
    }
}

// Switches between a category derived from the times and one chosen by hand. Going back to the
// times discards the manual choice: if the times gave 6 and the user had chosen 8, setzeitkat
// writes 6 again from nzeitkat.
void embuchung::setzeitkatmodus(bool manual)
{
    // Must be stored before setzeitkat at the end, which decides by this very flag.
    ds().set(QStringLiteral("zkmanu"), Value(manual));
    ogrZKManu->setValue(Value(qint64(manual ? 2 : 1)));
    cboBuZeitKat_zk->setEnabled(manual);
    // Narrower than the columns allow: whole hours of a week, days of a week.
    txtBetrStd->setRange(0, 60);
    txtBetrTage->setRange(0, 6);
    ctBetrStd->setVisible(manual);
    // Times and manual category exclude each other as input, so the week times are locked as long
    // as the category is set by hand.
    emWT->setenabled(!manual);
    if (manual) {
        // Shows the category already in the record, since setzeitkat does nothing in this mode.
        const int k = int(ds().value(QStringLiteral("buzeitkat")).toInt());
        if (k > 0)
            cboBuZeitKat_zk->setValue(Value(qint64(k)));
    }
    setzeitkat();
}

void embuchung::setbutagemodus(const QString &mode)
{
    // The number of days can be typed only in mode M; in the other modes it is calculated.
    txtBuTage->setEnabled(mode == u"M");
    ds().set(QStringLiteral("btmode"), Value(mode));
    // The mode is also set by a change of kind and on opening, so the list has to follow.
    cboBuchungsTageArt->setValue(Value(mode));
    setbutage();
}

// Recalculates butage for the current mode. In mode M, and in B or P without a begin, the stored
// number stays. It relies on the booking year in bokb, so setreferenzdatum has to come first when
// dates have changed.
void embuchung::setbutage()
{
    const QString mode = ds().value(QStringLiteral("btmode")).toString();
    const QDate von = ds().value(QStringLiteral("belvon")).toDate();
    if ((mode == u"B" || mode == u"P") && von.isValid()) {
        const QDate bis = ds().value(QStringLiteral("belbis")).toDate();
        // An open end is counted up to the last day of the loaded booking year.
        const int days = bokb->okj.getbetriebstage(von, bis.isValid() ? bis : bokb->okj.dkitajahrend);
        // By weeks: the whole weeks of the period's operating days, the same at every opening.
        ds().set(QStringLiteral("butage"), Value(qint64(mode == u"P" ? days / 5 : days)));
    } else if (mode == u"K") {
        // A booking that is not found in the loaded year counts 0 days.
        const int idx = bokb->getbuchungsidx(ds().value(QStringLiteral("idnr")).toInt());
        ds().set(QStringLiteral("butage"), Value(qint64(idx > 0 ? bokb->getbuchungstage(idx) : 0)));
    }
    // The number was written to the record and not to the control, which therefore has to fetch
    // it.
    txtBuTage->pull();
    lblBuTageJahr->setText(QStringLiteral("in ") + QString::number(dreferenzdatum.year()));
}

// Shows the rows that matter for the kind: the share for A and B, the booking days for K, P, F, G
// and H, the weighting for basic bookings or while no kind is chosen. The empty kind is tested
// separately, as contains() would accept it for the booking days.
void embuchung::togglebuchungsart(const QString &art)
{
    ctPAnteil->setVisible(art == u"A" || art == u"B");
    ctBuTage->setVisible(!art.isEmpty() && QStringLiteral("KPFGH").contains(art));
    ctGew->setVisible(art.isEmpty() || isBasisBuchung(art));
}

bool embuchung::validatebuchungvonbis(const QDate &von, const QDate &bis, bool finalTest)
{
    // An empty message means that the period is accepted. The flag finalTest is false while dates
    // are being entered and true on saving.
    const QString m = bookingPeriodMessage(von, bis, finalTest, dkindaufnahme, dkindaustritt, cportal);
    return m.isEmpty() || MsgInfo(m);
}

// Tests a period and takes it over. Both tests come before the first write, so a refused period
// leaves the dates in the record untouched. The conflict test uses the bookings in boKBN as read
// on opening or after the last save; writedataset tests again on storing.
bool embuchung::validatebuchungszeitraum(const QDate &von, const QDate &bis)
{
    if (!validatebuchungvonbis(von, bis, false))
        return false;
    const QString m = bookingConflictMessage(boKBN, von, bis, ds().value(QStringLiteral("art")).toString(),
                                             ds().value(QStringLiteral("idnr")).toInt(), flag("schulkind"));
    if (!m.isEmpty())
        return MsgInfo(m);
    ds().set(QStringLiteral("belvon"), Value(von));
    ds().set(QStringLiteral("belbis"), Value(bis));
    // The reference date can move into another year and load it, so it comes before the days are
    // counted.
    setreferenzdatum();
    setbutage();
    return true;
}

void embuchung::refreshlists()
{
    refill(cboGemeinde_ge, gemeinden());
    ctGew->fillschulen();
}

bool embuchung::editgemeinde()
{
    // Only a booking the user may store takes another municipality.
    if (!allowed(u'e', false) && !(lnew && allowed(u'n', false)))
        return false;
    const qint64 before = cboGemeinde_ge->value().toInt();
    // Gngemnr carries the number back from the form. It is cleared before the call, so that an old
    // value is not taken for an answer, and again after reading.
    gngemnr = 0;
    formsRegistry().doform(QStringLiteral("demgemeinde"),
                           {before > 0 ? Value(before) : Value(QStringLiteral("~NEW~"))});
    const qint64 back = gngemnr;
    gngemnr = 0;
    // The list again in any case: a municipality may have been added or renamed.
    refill(cboGemeinde_ge, gemeinden());
    // No answer, or the same municipality, leaves the booking unchanged.
    if (back <= 0 || back == before)
        return false;
    cboGemeinde_ge->setValue(Value(back));
    ds().set(QStringLiteral("gemnr"), Value(back));
    return true;
}

bool embuchung::afterreaddataset()
{
    refreshlists();
    return xeditmodul::afterreaddataset();
}

bool embuchung::afternewdataset()
{
    // Lookups added since the form was built are offered to the booking.
    refreshlists();
    // The child's municipality is only a default and does not replace one already present in the
    // new record.
    if (ds().value(QStringLiteral("gemnr")).toInt() == 0)
        ds().set(QStringLiteral("gemnr"), Value(nkindgemnr));
    // Kind and mode are set on the record here, before afterinitdataset reads both to arrange the
    // form.
    ds().set(QStringLiteral("art"), Value(QStringLiteral("0")));
    ds().set(QStringLiteral("btmode"), Value(QStringLiteral("B")));
    return xeditmodul::afternewdataset();
}

// Brings the form in line with the record, new or read. The order counts: setreferenzdatum loads
// the booking year on which setbutagemodus then counts days, and the weighting needs the reference
// date as well as the category mode.
bool embuchung::afterinitdataset()
{
    boKBN.getbuchungsdaten(ds().value(QStringLiteral("kindnr")).toInt());
    setreferenzdatum();
    // A record without a mode is treated as B, by operating days.
    setbutagemodus(ds().value(QStringLiteral("btmode")).toString().trimmed().isEmpty()
                       ? QStringLiteral("B")
                       : ds().value(QStringLiteral("btmode")).toString());
    emWT->settimes(ds().value(QStringLiteral("zeiten")).toString());
    setzeitkatmodus(flag("zkmanu"));
    setgewichtung();
    togglebuchungsart(ds().value(QStringLiteral("art")).toString());
    // The area list is not bound to a field; beforesavedataset takes its value back into mbnr.
    cboBereich->setvalue(ds().value(QStringLiteral("mbnr")).toInt());
    return xeditmodul::afterinitdataset();
}

// Collects what is not bound to a field, then runs the final checks; a false from any of them
// stops the saving. The values are written first, because the checks below read the record.
bool embuchung::beforesavedataset()
{
    if (!emWT->validtimes())
        return false;
    // Calculates again, so that the sum of minutes used below belongs to the times being stored.
    emWT->calc();
    ds().set(QStringLiteral("zkmanu"), Value(ogrZKManu->value().toInt() == 2));
    ds().set(QStringLiteral("zeiten"), Value(emWT->gettimes()));
    // Zeitkat keeps the category by the times even when another is set by hand: with times giving
    // 6 and a manual 8, zeitkat is stored as 6 and buzeitkat as 8.
    ds().set(QStringLiteral("zeitkat"), Value(emWT->bowt.getbelzeitid(emWT->bowt.summinutes())));
    setgewichtung();
    ds().set(QStringLiteral("mbnr"), Value(cboBereich->getvalue()));
    // This time with finalTest set, because the checks at the date fields let an empty date pass.
    if (!validatebuchungvonbis(ds().value(QStringLiteral("belvon")).toDate(),
                               ds().value(QStringLiteral("belbis")).toDate(), true))
        return false;
    switch (static_cast<bobelegung *>(bo())->isbuchungwithsamebeginn()) {
    case ReadOutcome::Rows:
        return MsgInfo(
            QStringLiteral("Es existiert bereits eine Betreuungsbuchung, die ab demselben Datum beginnt!"));
    case ReadOutcome::Failed:
        // Bookings that cannot be read (told by the reader) may hold one of the same begin.
        return false;
    case ReadOutcome::None:
        break;
    }
    const QString art = ds().value(QStringLiteral("art")).toString();
    if (isBasisBuchung(art)) {
        // Required just for basic bookings that count for funding, and not for facilities of type
        // M. Isfoerderung uses the age that goes with the weighting refreshed above.
        if (ds().value(QStringLiteral("gemnr")).toInt() == 0 && isfoerderung() &&
            engineopt::einrart() != u"M")
            // Without any municipality the user learns where one is added.
            return MsgInfo(QStringLiteral("Bitte geben Sie die Zuschussgemeinde an!") +
                           (cboGemeinde_ge->count() > 1
                                ? QString()
                                : QStringLiteral("\n\nEine neue Gemeinde legen Sie mit der Schaltfläche "
                                                 "'...' neben der Zuschussgemeinde an.")));
    }
    return xeditmodul::beforesavedataset();
}

void embuchung::sonderfall()
{
    // Offers the exception that runs against the present state: a booking that counts for funding
    // can be taken out, one that does not can be included. The waiver of the contribution subsidy
    // is offered in both cases.
    const bool changed =
        lfoerderfaehig
            ? editBookingFlags(
                  ds(), QStringLiteral("sdemBuchungsnichtfoerderung"), QStringLiteral("Sonderfall"),
                  {{QStringLiteral("foerdnein"),
                    QStringLiteral(
                        "Dieses Kind trotzdem nicht in die Berechnung der Förderung mit einbeziehen")},
                   {QStringLiteral("keinebzus"), QStringLiteral("Kein Elternbeitragszuschuss")}})
            : editBookingFlags(
                  ds(), QStringLiteral("sdemBuchungsfoerderung"), QStringLiteral("Sonderfall"),
                  {{QStringLiteral("foerdja"),
                    QStringLiteral("Dieses Kind trotzdem in die Berechnung der Förderung mit einbeziehen")},
                   {QStringLiteral("keinebzus"), QStringLiteral("Kein Elternbeitragszuschuss")}});
    if (changed)
        setgewichtung();
}

bool embuchung::writedataset()
{
    // Taken before the write, because aftersavedataset hands it to portalRegister as the earlier
    // state beside the saved record. A new booking has no earlier state and uses a freshly created
    // record.
    m_before = lnew ? bo()->createdsobject() : bo()->dso;
    // The overlap rules against the bookings stored now, not the list read when the
    // booking was opened: another workstation may have saved one meanwhile.
    return writeBookingChecked(*bo(), flag("schulkind"));
}

bool embuchung::aftersavedataset()
{
    portalRegister(QStringLiteral("belegung"), ds().value(QStringLiteral("kindnr")).toInt(), ds(), m_before);
    // Forced, since year and child are normally the same as before and the cached year would still
    // lack the saved booking.
    loadbuchungsdaten(true);
    // Later date checks compare against this list, which must include the booking in its new form.
    boKBN.getbuchungsdaten(ds().value(QStringLiteral("kindnr")).toInt());
    return xeditmodul::aftersavedataset();
}

bool embuchung::confirmdelete()
{
    // Judged by the begin in bo()->dso, not by the one in ds().
    const QDate von = bo()->dso.value(QStringLiteral("belvon")).toDate();
    const QDate today = appContext().today();
    // New bookings, those without a begin and those beginning today or later get the ordinary
    // question.
    if (lnew || !von.isValid() || von >= today)
        return xeditmodul::confirmdelete();
    QString text;
    // Tested from the earliest limit on. With today 10 May 2024 and a care year begun earlier, a
    // begin before that care year gives the strongest warning, 20 April 2024 the one about past
    // months, and 3 May 2024 the ordinary question, as no finished month is affected.
    if (von < getBeginnOfDivaJahr(today))
        text = QStringLiteral(
            "Diese Buchung war bereits in einem früheren Didi-Jahr gültig. Wenn Sie diese Buchung "
            "entfernen, hat das möglicherweise Auswirkungen auf die Zuschussabrechnung und Förderung "
            "eines abgelaufenen Betreuungsjahres.");
    else if (von < QDate(today.year(), today.month(), 1))
        text = QStringLiteral("Wenn Sie diese Buchung entfernen, hat das möglicherweise Auswirkungen auf die "
                              "Zuschussabrechnung und Förderung zurückliegender Monate.");
    else
        return xeditmodul::confirmdelete();
    return MsgConfirm(text + QStringLiteral("\n\nWollen Sie die Buchung trotzdem entfernen?"),
                      QStringLiteral("Buchung entfernen"));
}

bool embuchung::afterdeletedataset()
{
    // A booking that was never stored leaves no entry in the log. Kind and period are taken from
    // bo()->dso, so the entry still describes the booking after its deletion.
    if (!lnew) {
        const Record &r = bo()->dso;
        logEntry(QStringLiteral("ki") + QString::number(r.value(QStringLiteral("kindnr")).toInt()),
                 QStringLiteral("DEL"),
                 boBF.getartbez(r.value(QStringLiteral("art")).toString()) + u' ' +
                     formatZeitraum(r.value(QStringLiteral("belvon")).toDate(),
                                    r.value(QStringLiteral("belbis")).toDate()) +
                     QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita
