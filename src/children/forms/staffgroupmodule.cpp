// The edit module of a staff member's group assignment.

#include "children/forms/staffgroupmodule.h"

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QLabel>

namespace kita {

emgrultg::emgrultg() : xeditmodul(std::make_unique<bogrultg>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("gl");
    bo()->lbufferoriginal = true;
    bo()->llogdatachange = true;
}

void emgrultg::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("grultg"));
    b.header(QStringLiteral("Gruppenzuordnungen bearbeiten"));
    // All groups by name; archived ones only as the current group, or after a double click
    // on the caption.
    cboGruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), frame, true);
    cboGruppe->controlsource = QStringLiteral("grunr");
    b.field(QStringLiteral("Gruppe / Aktionsgruppe"), cboGruppe);
    // field() creates the caption label itself. It is found again through its buddy and handed to
    // the combo, which needs it for the double click.
    for (auto *l : frame->findChildren<QLabel *>())
        if (l->buddy() == cboGruppe)
            cboGruppe->setcaptionlabel(l);
    txtGKVon = &b.date(QStringLiteral("txtGKVon"), QStringLiteral("Zuordnung von"), QStringLiteral("glvon"));
    txtGKBis = &b.date(QStringLiteral("txtGKBis"), QStringLiteral("bis"), QStringLiteral("glbis"));
    cboGruppenfunktion =
        &b.field(QStringLiteral("Funktion"), new xvarcombobox(QStringLiteral("cboGruppenfunktion"), frame,
                                                              QStringLiteral("gruppenfunktion")));
    cboGruppenfunktion->m_cdsid = QStringLiteral("gl");
    cboGruppenfunktion->cdsfield = QStringLiteral("funktion");
    // A function outside the offered list can be typed in.
    cboGruppenfunktion->setEditable(true);
    b.stretch();
    txtGKBis->check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        const QDate von = txtGKVon->value().toDate();
        // An open end passes, and so does a missing start, which beforesavedataset() catches
        // later. The same day for both is allowed.
        if (d.isValid() && von.isValid() && d < von)
            return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
        return true;
    });
    // activated comes from a choice of the user and not from setting the combo in code, so showing
    // a record does not write grunr back. beforesavedataset() reads the key from the record, which
    // is why the choice has to be stored at once.
    QObject::connect(cboGruppe, qOverload<int>(&QComboBox::activated), frame,
                     [this] { ds().set(QStringLiteral("grunr"), Value(cboGruppe->getgruppe())); });
}

bool emgrultg::afternewdataset()
{
    // Groups added since the form was built are offered.
    cboGruppe->filllist();
    detail::focusnew(cboGruppe);
    return xeditmodul::afternewdataset();
}

// The end is compared again although its box has a check: with the end at 31 July, a start moved
// afterwards to 1 August is noticed only here. The start is required, the end may stay empty.
bool emgrultg::beforesavedataset()
{
    // A missing key converts to 0 and is refused in the same way.
    if (ds().value(QStringLiteral("grunr")).toInt() <= 0)
        return MsgInfo(QStringLiteral("Sie haben keine Gruppe ausgewählt!"));
    const QDate von = ds().value(QStringLiteral("glvon")).toDate();
    if (!von.isValid())
        return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn der Gruppenzuordnung ein!"));
    const QDate bis = ds().value(QStringLiteral("glbis")).toDate();
    if (bis.isValid() && bis < von)
        return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
    return xeditmodul::beforesavedataset();
}

// A stored assignment leaves a log entry under the staff member's key, for example ad5 for adrnr
// 5; one that was still new leaves none. The dates come from dso and the group name from the
// combo, and both are read before the base method runs.
bool emgrultg::afterdeletedataset()
{
    if (!lnew) {
        const Record &r = bo()->dso;
        detail::logEntry(QStringLiteral("ad") + QString::number(r.value(QStringLiteral("adrnr")).toInt()),
                         QStringLiteral("INS"),
                         QStringLiteral("Gruppenzuordnung '") + cboGruppe->currentText() +
                             QStringLiteral("' ") +
                             formatZeitraum(r.value(QStringLiteral("glvon")).toDate(),
                                            r.value(QStringLiteral("glbis")).toDate()) +
                             QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita
