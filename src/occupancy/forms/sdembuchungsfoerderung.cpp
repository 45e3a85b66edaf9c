/*
 * Builds three small dialogs for exceptions in the funding of one booking and registers them by
 * name in the children screens' hooks. Each one gets the caller's record, stacks headings,
 * explanatory texts and check boxes from top to bottom on the form's c1 area, and returns what
 * edit() reports. The boxes name a record field as their control source, so the builders copy no
 * values themselves. The two dialogs about the funding calculation share the part on the parents'
 * fee subsidy.
 */
#include "occupancy/forms/sdembuchungsfoerderung.h"

#include "children/hooks.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sdemform.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Without word wrap a long text would ask for its full length in one line and push the dialog
    // far beyond its minimum width.
    l->setWordWrap(true);
    return l;
}

// The field name serves twice: as the control source and, with "chk" in front, as the widget's
// name, so foerdja gives chkfoerdja. It is a plain string, so a misspelt field is not caught at
// compile time.
xcheckbox *flagBox(const QString &field, const QString &caption, QWidget *parent)
{
    auto *b = new xcheckbox(QStringLiteral("chk") + field, caption, parent);
    b->controlsource = field;
    return b;
}

// The dialog's frame: name, caption and the width its paragraphs wrap to.
xsubemform *dialog(Record &record, const QString &name, const QString &caption)
{
    // The form takes the record by address, so the record has to stay alive until edit() has
    // returned.
    auto *f = new xsubemform(&record);
    presetDialog(*f, name, caption, Value(false));
    f->setMinimumWidth(520);
    return f;
}

// Appends to the layout it is given, so its place depends on when it is called: both callers do so
// after their own box and just before edit(). Both dialogs thus work on the same field, keinebzus.
void subsidyPart(QVBoxLayout *lay, QWidget *parent)
{
    lay->addWidget(new xinputheader(QStringLiteral("Ausnahme für Elternbeitragszuschuss"), parent));
    lay->addWidget(
        paragraph(QStringLiteral("Besucht ein Kind beispielsweise vormittags eine andere Einrichtung als am "
                                 "Nachmittag, so kann die Förderung des Elternbeitrags nur in einer "
                                 "Einrichtung gewährt werden."),
                  parent));
    xcheckbox *box =
        flagBox(QStringLiteral("keinebzus"),
                QStringLiteral("&Elternbeitragszuschuss für dieses Kind nicht setzen, auch wenn das Kind "
                               "vom Alter her zuschussberechtigt ist. "),
                parent);
    lay->addWidget(box);
}

bool buchungsfoerderung(Record &record)
{
    xsubemform *f = dialog(record, QStringLiteral("sdemBuchungsfoerderung"), QStringLiteral("Förderung"));
    // Constructing the layout with c1 installs it there. The widgets then stand in the order of
    // the addWidget calls, so a text has to be added before the box it explains.
    auto *lay = new QVBoxLayout(f->c1);
    lay->addWidget(new xinputheader(QStringLiteral("Ausnahme für Förderung"), f->c1));
    // The booking-time factors are set out in § 24 of the current ordinance.
    lay->addWidget(paragraph(
        QStringLiteral(
            "Buchungszeiten in den Kategorien \"mehr als 1 bis einschließlich 2 Stunden\" und \"mehr als 2 "
            "bis einschließlich 3 Stunden\" sind gemäß Art. 21 Abs. 4 Satz 4 BayKiBiG und § 24 AVBayKiBiG "
            "bei Kindern ab Vollendung des dritten Lebensjahres bis zur Einschulung im Regelfall nicht "
            "förderungsfähig. Eine Förderung ist nur in Sonderfällen zulässig, wie z.B. vormittäglicher "
            "Besuch einer Schulvorbereitenden Einrichtung (SVE) und anschließender Kindergartenbesuch oder "
            "Kindergartenbesuch in Kombination mit Betreuung durch eine Tagesmutter, etc"),
        f->c1));
    // The ampersand marks the shortcut letter, D here and E in subsidyPart; a further box in this
    // dialog needs a letter of its own.
    lay->addWidget(flagBox(
        QStringLiteral("foerdja"),
        QStringLiteral("&Dieses Kind trotzdem in die Berechnung der Förderung mit einbeziehen"), f->c1));
    subsidyPart(lay, f->c1);
    return f->edit();
}

bool buchungsnichtfoerderung(Record &record)
{
    xsubemform *f =
        dialog(record, QStringLiteral("sdemBuchungsnichtfoerderung"), QStringLiteral("Förderung"));
    auto *lay = new QVBoxLayout(f->c1);
    lay->addWidget(new xinputheader(QStringLiteral("Ausnahme für Förderung"), f->c1));
    // This short sentence is a plain label without wrapping, so its full width counts towards the
    // width of the dialog.
    lay->addWidget(new QLabel(
        QStringLiteral("Für diesen Buchungszeit- und Gewichtungsfaktor ist eine Förderung möglich."), f->c1));
    lay->addWidget(
        paragraph(QStringLiteral("Wenn in einer Einrichtung Kinder betreut werden, die weder von einer "
                                 "Gemeinde (auch nicht im Rahmen der Gastkinderregelung) noch von einem "
                                 "Träger der öffentlichen Jugendhilfe gefördert werden."),
                  f->c1));
    // foerdnein is a field of its own beside the foerdja of the opposite dialog; nothing here
    // clears one when the other is ticked.
    lay->addWidget(
        flagBox(QStringLiteral("foerdnein"),
                QStringLiteral("&Dieses Kind trotzdem nicht in die Berechnung der Förderung mit einbeziehen"),
                f->c1));
    subsidyPart(lay, f->c1);
    return f->edit();
}

// Has a single box and does without subsidyPart. The texts before the box give the rule and the
// condition for the exception, the one after it the effect of ticking it.
bool fixunter3(Record &record)
{
    xsubemform *f =
        dialog(record, QStringLiteral("sdemFixUnter3"), QStringLiteral("Förderung mit Faktor 2.0"));
    auto *lay = new QVBoxLayout(f->c1);
    lay->addWidget(paragraph(
        QStringLiteral(
            "Im Regelfall wird eine Förderung mit Faktor 2,0 nur für Kinder unter 3 Jahre gewährt. Wird ein "
            "Kind während eines Betreuungsjahres 3 Jahre alt, erfolgt bei Krippenkindern und bei "
            "Zustimmung der Förderkommune auch in anderen Einrichtungsformen, die Förderung mit Faktor 2,0 "
            "bis zum Ende des Betreuungsjahres. Wird das Kind bereits im ersten Betreuungsmonat 3 Jahre "
            "ist keine Förderung mit Faktor 2,0 möglich."),
        f->c1));
    lay->addWidget(
        paragraph(QStringLiteral("In Ausnahmefällen (z.B.: erzieherische Gründe) kann eine Förderung in "
                                 "einer Kinderkrippe auch dann mit Faktor 2,0 für das ganze Kitajahr "
                                 "erfolgen, wenn das Kind bereits im September 3 Jahre alt wird."),
                  f->c1));
    lay->addWidget(paragraph(QStringLiteral("Voraussetzung ist, dass das Kind bereits mit zwei Jahren in der "
                                            "Einrichtung aufgenommen wurde und in derselben Einrichtung "
                                            "weiterbetreut wird."),
                             f->c1));
    lay->addWidget(flagBox(
        QStringLiteral("fixunter3"),
        QStringLiteral("Für dieses Kind liegt eine Ausnahme zur &Förderung mit Faktor 2,0 vor"), f->c1));
    lay->addWidget(
        paragraph(QStringLiteral("Der Faktor 2.0 wird für dieses Kind auch dann bis zum Ende des "
                                 "Kindergartenjahres gewährt, wenn das Kind bereits im September drei "
                                 "Jahre alt wird. "),
                  f->c1));
    return f->edit();
}

} // namespace

// Has to run before a screen looks one of these editors up. The functions have internal linkage,
// so the map is how other code reaches them; each keeps the form bool(Record &).
void installBookingFundingEditors()
{
    auto &editors = childrenHooks().bookingEditors;
    editors.insert(QStringLiteral("sdemBuchungsfoerderung"), buchungsfoerderung);
    editors.insert(QStringLiteral("sdemBuchungsnichtfoerderung"), buchungsnichtfoerderung);
    editors.insert(QStringLiteral("sdemFixUnter3"), fixunter3);
}

} // namespace kita
