// The dialog that edits one duty of the roster: kind, begin, end, group and area.

#include "staff/forms/rosterdutydialog.h"

#include "data/datareader.h"
#include "staff/roster/dienst.h"
#include "staff/roster/dienstarten.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "util/times.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// ---------------------------------------------------------------- one duty

class frmeditdienst : public xform
{
public:
    // Fills the boxes first and selects the duty's values last, since findData() can find only
    // entries that are already there.
    explicit frmeditdienst(const QString &duty, bodienstarten &kinds)
    {
        presetDialog(*this, QStringLiteral("frmeditdienst"), QStringLiteral("Dienst bearbeiten"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *head = new xinputheader(QStringLiteral("Details zum Dienst"), this);
        lay->addWidget(head);
        auto *grid = new QGridLayout;
        cboArt = new QComboBox(this);
        cboArt->setObjectName(QStringLiteral("cboArt"));
        cboArt->setMaxVisibleItems(12);
        // Lets eventFilter() see the keys before the box handles them itself.
        cboArt->installEventFilter(this);
        for (const bodienstarten::Row &k : kinds.adart)
            cboArt->addItem(k.bez, k.id);
        cboBeginn = new xtimecombobox(QStringLiteral("cboBeginn"), 0, 0, this);
        cboEnde = new xtimecombobox(QStringLiteral("cboEnde"), 0, 0, this);
        cboGruppe = new QComboBox(this);
        cboGruppe->setObjectName(QStringLiteral("cboGruppe"));
        // The entry for "no group" has the number 0. Being first, it is also what a duty gets
        // whose group isn't in the list.
        cboGruppe->addItem(QString(), qint64(0));
        QueryResult r;
        // A choice offered, not data: groups that cannot be read (the reader told it) offer none.
        std::ignore =
            readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"),
                         QStringLiteral("g.bez, g.grunr"), QString(), {}, QStringLiteral("g.bez"), r);
        for (const auto &row : r.rows)
            cboGruppe->addItem(row.value(0).toString().trimmed(), row.value(1).toInt());
        cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), this);
        const QList<QPair<QString, QWidget *>> rows{{QStringLiteral("Dienstart"), cboArt},
                                                    {QStringLiteral("Beginn"), cboBeginn},
                                                    {QStringLiteral("Ende"), cboEnde},
                                                    {QStringLiteral("Gruppe"), cboGruppe},
                                                    {QStringLiteral("Bereich"), cboBereich}};
        // After the loop this points to the label of the last row, the area's, which is then named
        // and shown or hidden. A row added behind it would break that.
        QLabel *label = nullptr;
        for (int i = 0; i < rows.size(); ++i) {
            label = new QLabel(rows.at(i).first, this);
            grid->addWidget(label, i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        // The area row only for a client that works by areas.
        const bool areas = cboBereich->setbereiche();
        label->setObjectName(QStringLiteral("lblBereich"));
        label->setVisible(areas);
        lay->addLayout(grid);
        addOkCancel(lay, *this, [this] { take(); });
        if (auto *ok = findChild<QPushButton *>(QStringLiteral("cmdOK")))
            ok->setText(QStringLiteral("Übernehmen"));
        if (auto *cancel = findChild<QPushButton *>(QStringLiteral("cmdCancel")))
            cancel->setText(QStringLiteral("Abbruch"));

        m_dienst.set(duty);
        // The duty text begins with begin and end, parted by "|"; these two fields go into the
        // time boxes as they stand.
        m_dienst.cvon = duty.section(u'|', 0, 0).trimmed();
        m_dienst.cbis = duty.section(u'|', 1, 1).trimmed();
        cboBeginn->setValue(Value(m_dienst.cvon));
        cboEnde->setValue(Value(m_dienst.cbis));
        // findData() gives -1 for an unknown kind, and qMax turns this into the first entry.
        cboArt->setCurrentIndex(qMax(0, cboArt->findData(m_dienst.cart)));
        cboGruppe->setCurrentIndex(qMax(0, cboGruppe->findData(m_dienst.ngrunr)));
        cboBereich->setvalue(m_dienst.nbernr);
    }

protected:
    // The kind box is chosen by typing a kind's short code.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == cboArt && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                // Keys pressed within a second of each other build up one code; after a longer
                // pause the code starts anew.
                if (!m_typing.isValid() || m_typing.elapsed() > 1000)
                    m_code.clear();
                m_typing.start();
                m_code += typed;
                // The collected code is tried before the single key. With the kinds "F" and "FS",
                // typing F then S quickly selects "F" and then "FS". If "FS" isn't a kind but "S"
                // is, "S" is selected and becomes the start of the next code.
                for (const QString &code : {m_code, typed}) {
                    const int i = cboArt->findData(code);
                    if (i >= 0) {
                        cboArt->setCurrentIndex(i);
                        if (code == typed)
                            m_code = typed;
                        break;
                    }
                }
                // Printable keys end here even without a match, so the box's own search by caption
                // doesn't move the selection. Arrow keys and the like go on to the base class.
                return true;
            }
        }
        return xform::eventFilter(watched, event);
    }

private:
    // Writes the boxes back into m_dienst and closes the dialog with the duty's text. Times that
    // make no duty leave the result empty, which the caller can't tell from cancelling.
    void take()
    {
        const QString von = cboBeginn->value().toString().trimmed();
        const QString bis = cboEnde->value().toString().trimmed();
        QString result;
        // Empty, midnight or equal times make no duty.
        if (!von.isEmpty() && !bis.isEmpty() && timetomin(Value(von)) > 0 && timetomin(Value(bis)) > 0 &&
            timetomin(Value(von)) != timetomin(Value(bis))) {
            // Times go through minutes and back, so the duty gets them in one uniform format
            // however they were typed.
            m_dienst.setbeginn(mintotime(timetomin(Value(von)), QStringLiteral("C")));
            m_dienst.setend(mintotime(timetomin(Value(bis)), QStringLiteral("C")));
            m_dienst.setart(cboArt->currentData().toString());
            m_dienst.ngrunr = cboGruppe->currentData().toLongLong();
            // The whole facility, and a client without areas, give the client's own number.
            m_dienst.nbernr = cboBereich->getvalue();
            result = m_dienst.get();
        }
        ureturnvalue = Value(result);
        closeForm();
    }

    // The duty being edited: parsed in the constructor, then overwritten by take() in the fields
    // that the dialog shows.
    bodienst m_dienst;
    QComboBox *cboArt = nullptr;
    QString m_code;
    // Runs from the last printable key typed in the kind box; invalid until the first one.
    QElapsedTimer m_typing;
    xtimecombobox *cboBeginn = nullptr;
    xtimecombobox *cboEnde = nullptr;
    QComboBox *cboGruppe = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
};

} // namespace

// The dialog as the roster opens it: the edited duty, "" when cancelled.
QString editdienstdialog(const QString &duty, bodienstarten &kinds)
{
    return runModal(std::make_unique<frmeditdienst>(duty, kinds)).toString();
}

} // namespace kita
