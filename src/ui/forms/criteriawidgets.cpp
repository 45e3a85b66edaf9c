/*
 * Three search inputs each own a criterion object that points back to its widget. When setwhere()
 * is called, the criterion first copies the widget's present content into its own fields and then
 * hands over to its base class. A reset clears both sides, the base state and the widget. The
 * criterion takes the widget's object name at construction, so that name has to be set before the
 * criterion is made.
 */
#include "ui/forms/criteriawidgets.h"

#include "data/textbs.h"
#include "ui/combodef.h"
#include "ui/forms/combos.h"
#include "ui/forms/multivalues.h"
#include "ui/hooks.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kita {

namespace {

// Returned by reference, so a picker installed in the hooks later on is found at the next click.
std::function<QString(const QString &, const QString &)> &patternPicker()
{
    return uiHooks().searchPatternPicker;
}

// The criteria read their widgets at each search and empty them on a reset.
class SelectVarCriterion : public xselectvarcriterion
{
public:
    explicit SelectVarCriterion(xselectvar *box) : xselectvarcriterion(box->objectName()), m_box(box) {}
    bool setwhere(xdatareader &sql) override
    {
        cwhere = m_box->cwhere;
        cwherejoin = m_box->cwherejoin;
        shown = m_box->Text->toPlainText().trimmed();
        return xselectvarcriterion::setwhere(sql);
    }
    // The box has to be cleared too, since setwhere() copies from it and would bring the old
    // condition back at the next search. cwherejoin stays as it was set.
    void reset() override
    {
        xselectvarcriterion::reset();
        m_box->cwhere.clear();
        m_box->Text->clear();
    }

private:
    xselectvar *m_box;
};

class StrCriterion : public xsstrcriterion
{
public:
    explicit StrCriterion(xsstrtextbox *box) : xsstrcriterion(box->objectName()), m_box(box) {}
    bool setwhere(xdatareader &sql) override
    {
        text = m_box->text().trimmed();
        cwherejoin = m_box->cwherejoin;
        return xsstrcriterion::setwhere(sql);
    }
    void reset() override
    {
        xsstrcriterion::reset();
        m_box->clear();
    }

private:
    xsstrtextbox *m_box;
};

class MultiValueCriterion : public xmultivaluecriterion
{
public:
    explicit MultiValueCriterion(xmultiplevalueselector *box)
        : xmultivaluecriterion(box->objectName()), m_box(box)
    {
    }
    bool setwhere(xdatareader &sql) override
    {
        pull();
        return xmultivaluecriterion::setwhere(sql);
    }
    // Pulls first, so the answer follows the widgets as they stand now and not as they stood at
    // the last setwhere(). The cast is needed because pull() writes the copied fields.
    bool isEmpty() const override
    {
        const_cast<MultiValueCriterion *>(this)->pull();
        return xmultivaluecriterion::isEmpty();
    }
    void reset() override
    {
        xmultivaluecriterion::reset();
        m_box->cboItems->setValue(Value());
        m_box->txtItems->clear();
    }

private:
    void pull()
    {
        textmode = m_box->textmode();
        ids = m_box->txtItems->text();
        const Value v = m_box->cboItems->value();
        // A combo value of blanks only becomes a null Value; other values, 0 included, pass
        // unchanged.
        value = (v.isString() && v.toString().trimmed().isEmpty()) ? Value() : v;
    }
    xmultiplevalueselector *m_box;
};

} // namespace

xselectvar::xselectvar(const QString &name, QWidget *parent)
    : xedittextbs(name, QStringLiteral("AuswBS"), parent),
      m_criterion(std::make_unique<SelectVarCriterion>(this))
{
    ljustpick = true;
    applyLayout();
    // The pick button chooses a pattern instead of inserting text: it works without the
    // edit right, since a search form edits nothing.
    disconnect(cmdPick, &QPushButton::clicked, this, nullptr);
    connect(cmdPick, &QPushButton::clicked, this, [this] { pickpattern(); });
}

xselectvar::~xselectvar() = default;

void xselectvar::pickpattern()
{
    if (!patternPicker())
        return;
    const QString chosen = patternPicker()(group(), QStringLiteral("Auswahlmuster auswählen"));
    // The box holds one pattern, so the first number other than 0 wins: "0; 17;23" takes 17. Parts
    // that are not numbers convert to 0 and are skipped; an empty answer leaves the box unchanged.
    for (const QString &id : chosen.split(u';', Qt::SkipEmptyParts)) {
        const qint64 n = id.trimmed().toLongLong();
        if (n != 0) {
            setpattern(n);
            return;
        }
    }
}

void xselectvar::setpattern(qint64 n)
{
    // The condition is set before the shown text, so a handler of the text change already finds
    // the new one.
    cwhere = GetTextBS(n);
    Text->setPlainText(GetTextBS(n, QStringLiteral("NAME")));
    Text->userChanged();
}

void xselectvar::reset()
{
    m_criterion->reset();
}

xsstrtextbox::xsstrtextbox(const QString &name, QWidget *parent)
    : xtextbox(name, parent), m_criterion(std::make_unique<StrCriterion>(this))
{
}

xsstrtextbox::~xsstrtextbox() = default;

xmultiplevalueselector::xmultiplevalueselector(const QString &name, const QString &comboId, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    cboItems = new xuniversalcombobox(QStringLiteral("cboItems"), this, comboDefinitionText(comboId), false);
    cboItems->setMaxVisibleItems(15);
    txtItems = new xtextbox(QStringLiteral("txtItems"), this);
    // The selector starts in combo mode. The hidden state of this box is itself the mode, so there
    // is no separate flag to keep in step.
    txtItems->setVisible(false);
    cmdSelect = new QPushButton(QStringLiteral("..."), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setFixedWidth(24);
    cmdSelect->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(cboItems, 1);
    lay->addWidget(txtItems, 1);
    lay->addWidget(cmdSelect);
    setFocusProxy(cboItems);
    // Made only here because it reads the object name at once and the two boxes at each pull.
    m_criterion = std::make_unique<MultiValueCriterion>(this);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { switchmode(); });
}

xmultiplevalueselector::~xmultiplevalueselector() = default;

bool xmultiplevalueselector::textmode() const
{
    // isHidden() reports only the box's own explicit hiding. isVisible() would also be false while
    // the surrounding form is not shown yet, and would then report the wrong mode.
    return !txtItems->isHidden();
}

void xmultiplevalueselector::switchmode()
{
    if (!textmode()) {
        // The box being left is emptied in both directions, so a value that is no longer visible
        // cannot take part in the search.
        cboItems->setValue(Value());
        cboItems->setVisible(false);
        txtItems->setVisible(true);
        setFocusProxy(txtItems);
        txtItems->setText(selectMultipleValues(QString(), cdataparams, ccaption));
    } else {
        txtItems->clear();
        txtItems->setVisible(false);
        cboItems->setVisible(true);
        setFocusProxy(cboItems);
    }
}

void xmultiplevalueselector::reset()
{
    m_criterion->reset();
}

} // namespace kita
