/*
 * A text box with a pick button, whose names travel in two forms: setvalue turns the stored
 * ";A;B;" into the shown text, and getvalue turns the text back. setds and getds do the same
 * against a record's field. The button, a double click and F3 all end in pickitems, which asks
 * mayPick first and exchanges the list with the dialog through the shared gcmemovalue.
 * validatevalue is the stricter way out: it checks each name against the lookup table and may add
 * rows there through addname.
 */
#include "ui/forms/itemseditbox.h"

#include "data/bofactory.h"
#include "data/datareader.h"
#include "data/record.h"
#include "data/session.h"
#include "ui/extctrllogic.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
#include "ui/memovalue.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace kita {

xitemseditbox::xitemseditbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    text = new xeditbox(QStringLiteral("text"), this);
    text->installEventFilter(this);
    // Mouse events of a scrolling editor arrive at its viewport and key presses at the editor
    // itself, so eventFilter has to watch both.
    text->viewport()->installEventFilter(this);
    cmdPickItems = new QPushButton(QStringLiteral("..."), this);
    cmdPickItems->setObjectName(QStringLiteral("cmdPickItems"));
    cmdPickItems->setFocusPolicy(Qt::NoFocus);
    row->addWidget(text, 1);
    row->addWidget(cmdPickItems, 0, Qt::AlignTop);
    connect(cmdPickItems, &QPushButton::clicked, this, [this] {
        pickitems();
        text->setFocus(Qt::OtherFocusReason);
    });
}

// A search form changes no record and needs no right; elsewhere the right 'e' of the surrounding
// form decides, and a box outside a form may pick.
bool xitemseditbox::mayPick() const
{
    if (lplacedinsearchform)
        return true;
    xform *f = formOf(this);
    return !f || f->allowed(u'e');
}

void xitemseditbox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Only the button is switched here; a double click and F3 bypass it, which is why pickitems
    // asks mayPick again.
    cmdPickItems->setEnabled(mayPick());
}

void xitemseditbox::pickitems()
{
    if (!mayPick())
        return;
    gcmemovalue() = text->toPlainText();
    QString items = *gcmemovalue();
    if (sysfrmpickitems::pick(catid, category, tableid, field, QString(), captionnew, items)) {
        gcmemovalue() = items;
        // A change the user confirmed: it marks the form edited.
        text->setPlainText(*gcmemovalue());
    }
    // Reset after a cancelled dialog too, so that the shared value does not outlive this call.
    gcmemovalue().reset();
}

void xitemseditbox::setvalue(const QString &stored)
{
    text->setValue(Value(itemsShown(stored)));
}

QString xitemseditbox::getvalue() const
{
    return itemsStored(text->toPlainText());
}

bool xitemseditbox::addname(const QString &table, const QString &name)
{
    // Through the table's business object where the program has one; the lookup tables
    // without a key column take the row directly.
    const QString cls = QStringLiteral("bo") + table;
    // A business object that cannot be created or refuses a new record ends the attempt; the
    // direct insert is not tried after it.
    if (boFactory().contains(cls)) {
        std::unique_ptr<xbo> bo = boFactory().create(cls);
        if (!bo || !bo->new_())
            return false;
        bo->ds.set(QStringLiteral("bez"), Value(name));
        bo->ds.set(QStringLiteral("mnr"), Value(appContext().clientNumber()));
        return bo->write();
    }
    Session *s = currentSession();
    const QString qualified = s && s->isOpen() ? s->qualified(table) : QString();
    // The qualified name stays empty without an open session, so this test also keeps s from being
    // used when null.
    return !qualified.isEmpty() && s->connection().exec(QStringLiteral("INSERT INTO ") + qualified +
                                                            QStringLiteral(" (bez, mnr) VALUES (?, ?)"),
                                                        {Value(name), Value(appContext().clientNumber())});
}

// Builds the stored form from the kept names and leaves the text as it is. "A; B" with B unknown
// and declined gives ";A;"; with no name kept the result is empty, not ";;".
QString xitemseditbox::validatevalue()
{
    Session *s = currentSession();
    // The last part of the path names the table: "%d\kategori" gives "kategori".
    const QString table = category.section(u'\\', -1).trimmed().toLower();
    QStringList kept;
    for (const QString &name : itemNames(text->toPlainText())) {
        bool found = false;
        // The entry's name key over the client's entries: alike on either store.
        QueryResult entries;
        if (s && s->isOpen())
            found = readDataRows(catid, category, QStringLiteral("bez"), QString(), {}, QString(), entries) ==
                        ReadOutcome::Rows &&
                    rowNamingThing(entries.rows, name) >= 0;
        if (!found) {
            if (!lnewentrysallowed || !MsgYesNo(QStringLiteral("Der Eintrag '") + name +
                                                QStringLiteral("' ist noch nicht angelegt!\r") +
                                                QStringLiteral("Soll er in die Liste augenommen werden?")))
                continue;
            if (!addname(table, name))
                continue;
        }
        kept << name;
    }
    return kept.isEmpty() ? QString() : u';' + kept.join(u';') + u';';
}

void xitemseditbox::setds(const QString &, Record &record)
{
    if (!cdsfield.isEmpty() && record.has(cdsfield))
        setvalue(record.value(cdsfield).toString());
}

void xitemseditbox::getds(const QString &, Record &record)
{
    if (!cdsfield.isEmpty() && record.has(cdsfield))
        record.set(cdsfield, Value(getvalue()));
}

bool xitemseditbox::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == text || watched == text->viewport()) && event->type() == QEvent::MouseButtonDblClick) {
        pickitems();
        return true;
    }
    if (watched == text && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        pickitems();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kita
