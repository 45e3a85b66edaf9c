// The edit module of a child's group assignment or meal booking.

#include "children/forms/assignmentmodule.h"

#include "children/bookingrules.h"
#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/intakeforms.h"
#include "children/forms/vaccinationmodule.h"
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
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

// Edits one period of a child, either a group assignment or a meal booking. lgruppe, fixed here
// for the life of the module, picks the business object, the field names, the texts and the kind
// of conflict looked for. The controls made by build() check each date, write it to ds() and
// refresh the conflict panel. On saving, beforesavedataset() validates and reads the group's type
// into cgrutyp, which writedataset() then needs to decide whether overlaps matter. dkindaufnahme
// and dkindaustritt limit the period and are not set here; an invalid date means no limit.
emzuordnung::emzuordnung(bool gruppe)
    : xeditmodul(gruppe ? std::unique_ptr<xbo>(std::make_unique<bogruki>())
                        : std::unique_ptr<xbo>(std::make_unique<boessenbuc>())),
      lgruppe(gruppe)
{
    lallcontrolsinmodul = true;
    cmoduleid.clear();
}

// Creates the controls and keeps pointers to them. showkonflikte() and afternewdataset() use these
// pointers without a check, so build() has to run before a record is loaded.
void emzuordnung::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, lgruppe ? QStringLiteral("gruki") : QStringLiteral("essenbuc"));
    b.header(lgruppe ? QStringLiteral("Gruppenzuordnungen bearbeiten")
                     : QStringLiteral("Essensbuchung bearbeiten"));
    if (lgruppe) {
        // All groups by name; archived ones only as the current group, or after a double
        // click on the caption.
        auto *gruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), frame, true);
        gruppe->controlsource = refField();
        cboRef = &b.field(QStringLiteral("Gruppe / Aktionsgruppe"), gruppe);
        // The label is made by b.field(), so it can be found only after that call. It is
        // recognised by its buddy, and handing it to the box lets a double click on the caption
        // work.
        for (auto *l : frame->findChildren<QLabel *>())
            if (l->buddy() == gruppe)
                gruppe->setcaptionlabel(l);
    } else {
        cboRef =
            &b.combo(QStringLiteral("cboeanr_ea"), QStringLiteral("Essensart"), refField(), essenarten());
    }
    txtVon = &b.date(lgruppe ? QStringLiteral("txtGKVon") : QStringLiteral("txtESVon"),
                     QStringLiteral("Zuordnung von"), vonField());
    txtBis = &b.date(lgruppe ? QStringLiteral("txtGKBis") : QStringLiteral("txtESBis"), QStringLiteral("bis"),
                     bisField());
    // Only meal bookings have weekdays. The field name comes from the control name: "chkEsMo"
    // without its first five characters is "Mo", which gives "esmo". A renamed control would
    // therefore point to another field.
    if (!lgruppe)
        for (const auto &d : {std::pair{"chkEsMo", "Montag"},
                              {"chkEsDi", "Dienstag"},
                              {"chkEsMi", "Mittwoch"},
                              {"chkEsDo", "Donnerstag"},
                              {"chkEsFr", "Freitag"}})
            b.check(QString::fromLatin1(d.first), QString::fromLatin1(d.second),
                    QStringLiteral("es") + QString::fromLatin1(d.first).mid(5).toLower());
    b.memo(QStringLiteral("edtBemerk"),
           lgruppe ? QStringLiteral("Anmerkung zur Gruppenzuordnung")
                   : QStringLiteral("Anmerkung zur Essensbuchung"),
           QStringLiteral("bemerk"));
    // The warning panel starts hidden and takes part in the layout only while showkonflikte() has
    // something to tell.
    ctKonflikt = new QWidget(frame);
    ctKonflikt->setObjectName(QStringLiteral("ctKonflikt"));
    auto *kl = new QVBoxLayout(ctKonflikt);
    kl->setContentsMargins(0, 0, 0, 0);
    txtKonflikt = label(QStringLiteral("txtKonflikt"), QString(), ctKonflikt);
    txtKonflikt->setWordWrap(true);
    txtKonflikt->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    kl->addWidget(txtKonflikt);
    b.add(ctKonflikt);
    ctKonflikt->hide();
    b.stretch();
    const QString what = lgruppe ? QStringLiteral("Gruppenzuordnung") : QStringLiteral("Essensbuchung");
    // A start before the admission date is turned down before it reaches ds(); the admission day
    // itself is allowed. An empty date passes and is stored, so the field can be cleared while
    // editing; beforesavedataset() insists on a start.
    txtVon->check([this, what](InputControl &c) {
        const QDate d = c.value().toDate();
        if (d.isValid() && dkindaufnahme.isValid() && d < dkindaufnahme)
            return MsgInfo(QStringLiteral("Der Beginn der ") + what +
                           QStringLiteral(" kann nicht vor dem\nAufnahmedatum (") + DateToC(dkindaufnahme) +
                           QStringLiteral(") des Kindes liegen!"));
        // The value must be in ds() before the panel is refreshed, because showkonflikte() reads
        // the period from there and not from the controls.
        ds().set(vonField(), Value(d));
        showkonflikte();
        return true;
    });
    // The end is compared with the start held in ds(). With a start of 01.08.2024, 31.07.2024 is
    // turned down while 01.08.2024 is accepted as a period of one day. It may fall on the child's
    // leaving date but not after it, and an empty end passes both tests.
    txtBis->check([this, what](InputControl &c) {
        const QDate d = c.value().toDate();
        const QDate von = ds().value(vonField()).toDate();
        if (d.isValid() && von.isValid() && d < von)
            return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
        if (d.isValid() && dkindaustritt.isValid() && d > dkindaustritt)
            return MsgInfo(QStringLiteral("Das Ende der ") + what +
                           QStringLiteral(" kann nicht hinter dem\nAustrittsdatum (") +
                           DateToC(dkindaustritt) + QStringLiteral(") des Kindes liegen!"));
        ds().set(bisField(), Value(d));
        showkonflikte();
        return true;
    });
    // activated is sent only when the user chooses an entry, so refilling the list or loading a
    // record does not write to ds(). With frame as context the connection ends when the frame is
    // destroyed.
    QObject::connect(cboRef, qOverload<int>(&QComboBox::activated), frame, [this] {
        ds().set(refField(), cboRef->value());
        showkonflikte();
    });
}

bool emzuordnung::setgruppe(qint64 grunr)
{
    // Cleared first, so that the type of a previously chosen group cannot survive a missing group
    // or a failed read.
    cgrutyp.clear();
    // No group chosen is not a failure: the type stays empty and the caller goes on.
    if (grunr <= 0)
        return true;
    QueryResult r;
    const ReadOutcome read =
        readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.typ"),
                      QStringLiteral("g.grunr = ?"), {grunr}, QString(), r);
    if (read == ReadOutcome::Rows)
        cgrutyp = r.rows.at(0).at(0).toString().trimmed();
    // A type that cannot be read leaves none: the periods are then looked at as a regular
    // group's are, never passed over.
    return read != ReadOutcome::Failed;
}

void emzuordnung::showkonflikte()
{
    // A warning beside the fields only: rows that cannot be read show none and are told by
    // the save, which reads them again and is refused, not once more at every field left.
    ReadFailuresToldByCaller toldBySave;
    // Hidden before anything is read, so the early return below cannot leave the warning of an
    // earlier period standing.
    ctKonflikt->hide();
    if (lgruppe) {
        // Groups of type "A" are action groups, which may overlap others, so no stored periods are
        // read for them. Meal bookings skip this test altogether.
        if (!setgruppe(ds().value(QStringLiteral("grunr")).toInt()) || cgrutyp == u"A")
            return;
    }
    const PeriodKind kind = lgruppe ? PeriodKind::Gruppe : PeriodKind::Essen;
    QStringList lines;
    // An empty optional means that the periods could not be read, unlike an empty list, which
    // means no conflict. Here both end in a hidden panel.
    const std::optional<QList<PeriodConflict>> found = storedPeriodConflicts(
        kind, ds().value(QStringLiteral("kindnr")).toInt(), ds().value(bo()->ckeyfield).toInt(),
        ds().value(vonField()).toDate(), ds().value(bisField()).toDate());
    // Each conflict gives one line, worded after the action that would resolve it.
    for (const PeriodConflict &c : found.value_or(QList<PeriodConflict>()))
        lines << periodWarning(kind, c.action);
    txtKonflikt->setText(lines.join(u'\n'));
    ctKonflikt->setVisible(!lines.isEmpty());
}

// The cast holds because build() creates a cboselectgruppe exactly when lgruppe is set, and
// lgruppe is const. The list is refilled before the base class goes on with the new record.
bool emzuordnung::afternewdataset()
{
    // Groups and meal types added since the form was built are offered.
    if (lgruppe)
        static_cast<cboselectgruppe *>(cboRef)->filllist();
    else
        refill(cboRef, essenarten());
    return xeditmodul::afternewdataset();
}

// Shows the overlaps of the record as loaded; otherwise the panel would wait for the first change
// of a field.
bool emzuordnung::afterinitdataset()
{
    showkonflikte();
    return xeditmodul::afterinitdataset();
}

// Tests the record as a whole just before the save. The admission and leaving limits are repeated
// because a field's check runs only for that field, while the dates may have been loaded or left
// untouched. The end may stay empty, the start may not.
bool emzuordnung::beforesavedataset()
{
    const QString what = lgruppe ? QStringLiteral("Gruppenzuordnung") : QStringLiteral("Essensbuchung");
    if (ds().value(refField()).toInt() <= 0)
        return MsgInfo(lgruppe ? QStringLiteral("Sie haben keine Gruppe ausgewählt!")
                               : QStringLiteral("Sie haben keine Essensart ausgewählt!"));
    const QDate von = ds().value(vonField()).toDate();
    const QDate bis = ds().value(bisField()).toDate();
    if (!von.isValid())
        return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn der ") + what + QStringLiteral(" ein!"));
    if (dkindaufnahme.isValid() && von < dkindaufnahme)
        return MsgInfo(QStringLiteral("Der Beginn der ") + what +
                       QStringLiteral(" kann nicht vor dem\nAufnahmedatum (") + DateToC(dkindaufnahme) +
                       QStringLiteral(") des Kindes liegen!"));
    if (bis.isValid() && dkindaustritt.isValid() && bis > dkindaustritt)
        return MsgInfo(QStringLiteral("Das Ende der ") + what +
                       QStringLiteral(" kann nicht hinter dem\nAustrittsdatum (") + DateToC(dkindaustritt) +
                       QStringLiteral(") des Kindes liegen!"));
    if (lgruppe) {
        // The assignment is not stored without its group's type.
        if (!setgruppe(ds().value(QStringLiteral("grunr")).toInt()))
            return false;
        // The type is stored with the assignment. Reading it again just before also makes cgrutyp
        // match the chosen group when writedataset() uses it.
        ds().set(QStringLiteral("typ"), Value(cgrutyp));
    }
    return xeditmodul::beforesavedataset();
}

// Saves through savePeriodChecked(), which receives the actual write as a callback so that the
// resolutions and the record belong to one transaction. Only after a successful save are the
// portal or the log informed and the panel refreshed.
bool emzuordnung::writedataset()
{
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    const QDate von = ds().value(vonField()).toDate();
    const QDate bis = ds().value(bisField()).toDate();
    // Overlaps are looked for only when the record is new or one of its dates differs from
    // bo()->dso. Editing just the note of a booking from 01.08.2023 to 31.07.2024 leaves moved
    // false, so the user is not asked about conflicts.
    const bool moved =
        lnew || von != bo()->dso.value(vonField()).toDate() || bis != bo()->dso.value(bisField()).toDate();
    // The old state is copied before the save, since portalRegister() needs it afterwards together
    // with the new one. A new record has no old state and starts from a fresh data object.
    const Record before = lnew ? bo()->createdsobject() : bo()->dso;
    // Action groups never conflict; otherwise the stored periods as they are now, asked
    // about before the save's transaction and applied inside it.
    const PeriodSave saved = savePeriodChecked(
        *bo(), lgruppe ? PeriodKind::Gruppe : PeriodKind::Essen, kindnr, ds().value(bo()->ckeyfield).toInt(),
        von, bis, moved && !(lgruppe && cgrutyp == u"A"), [this] { return bo()->write(); });
    if (saved == PeriodSave::Unresolved) {
        // Nothing of the accepted resolutions stays when the save is refused.
        showkonflikte();
        return MsgInfo(QStringLiteral("Sie haben nicht alle Zuordnungskonflikte aufgelöst.\n") +
                       (lgruppe ? QStringLiteral("Die Gruppenzuordnung kann so nicht angelegt werden!")
                                : QStringLiteral("Die Essensbuchung kann so nicht angelegt werden!")));
    }
    // Any other outcome ends the save without a message from here, and nothing is registered or
    // logged.
    if (saved != PeriodSave::Saved)
        return false;
    if (lgruppe)
        portalRegister(QStringLiteral("gruki"), kindnr, ds(), before);
    // Only a new meal booking is logged at this point; a changed one is not.
    if (!lgruppe && lnew)
        logEntry(QStringLiteral("ki") + QString::number(kindnr), QStringLiteral("INS"),
                 QStringLiteral("Neue Essensbuchung '") + cboRef->currentText() + QStringLiteral("' ") +
                     formatZeitraum(von, bis));
    // Accepted resolutions have changed the stored periods, so the panel is worked out again.
    showkonflikte();
    return true;
}

bool emzuordnung::afterdeletedataset()
{
    // A new record that was never stored leaves no entry in the log.
    if (!lnew) {
        // The period is taken from bo()->dso and not from ds(), so the log names the dates as
        // stored, not dates edited but never saved.
        const Record &r = bo()->dso;
        const QString period = formatZeitraum(r.value(vonField()).toDate(), r.value(bisField()).toDate());
        logEntry(QStringLiteral("ki") + QString::number(r.value(QStringLiteral("kindnr")).toInt()),
                 lgruppe ? QStringLiteral("INS") : QStringLiteral("DEL"),
                 (lgruppe ? QStringLiteral("Gruppenzuordnung '") : QStringLiteral("Essensbuchung '")) +
                     cboRef->currentText() + QStringLiteral("' ") + period + QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita
