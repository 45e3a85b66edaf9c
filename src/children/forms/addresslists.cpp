// The address, guardian and doctor lists over one shared address list.

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/editmodul.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QScreen>

namespace kita {

namespace {

// One line of an address: name, first name - street, town.
QString addressText(qint64 adrnr)
{
    // The separators are fixed, so an empty field leaves its comma or dash standing. An address
    // that cannot be read gives an empty string.
    boadresse bo;
    if (!bo.read(Value(adrnr)))
        return QString();
    const Record &r = bo.ds;
    return (r.value(QStringLiteral("name")).toString().trimmed() + QStringLiteral(", ") +
            r.value(QStringLiteral("vorname")).toString().trimmed() + QStringLiteral(" - ") +
            r.value(QStringLiteral("strasse")).toString().trimmed() + QStringLiteral(", ") +
            r.value(QStringLiteral("wohnort")).toString().trimmed());
}

// What every address list shares: the criteria, the removal of the marked addresses
// through the removal dialog, and the merging of two of them.
class addressList : public xselectform
{
public:
    // The derived constructors run after this one, so their own criteria are added behind the
    // shared ones created here. The module goes to both the form and its list; the edit form is
    // set on the list alone.
    addressList(const QString &name, const QString &list, const QString &module, const QString &editForm)
        : xselectform(name, list)
    {
        setMinimumWidth(670);
        cmoduleid = module;
        slm->cmoduleid = module;
        slm->ceditform = editForm;
        slm->creportopt = QStringLiteral("SEM");
        lrefreshonactive = true;
        // Criteria side by side, so that the list below them keeps the height of the window.
        row({addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).beginsWith(),
             addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname")).beginsWith()});
        addText(QStringLiteral("txtCaStrasse"), QStringLiteral("Strasse")).like();
        row({addText(QStringLiteral("txtCaLkz"), QStringLiteral("LKZ")).maxLength(3),
             addText(QStringLiteral("txtCaPlz"), QStringLiteral("PLZ")).maxLength(10),
             addText(QStringLiteral("txtCaWohnort"), QStringLiteral("Wohnort")).like()});
        // A box of one line: it shows the pattern's name only.
        m_pattern = addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"),
                               QStringLiteral("AWM_EB"));
    }

    // The search pattern, for a row beside a list's own criterion.
    SelectCriterion m_pattern;

    // The removal is rerouted to removeMarked() only after the base Init has succeeded. A derived
    // list that overrides Init must call this one, or it keeps the base removal.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdDsDelete)
            cmdDsDelete->setToolTip(QStringLiteral("Ausgewählte Adresse(n) entfernen"));
        replaceremoval(*this, [this] { removeMarked(); });
        return true;
    }

    // "Kategorie": the address holds the chosen name of KATEGORI among its categories.
    SelectCriterion addCategory()
    {
        // The criterion compares by name, not by key: the trimmed text of the combo goes into the
        // search on a.kategorien.
        auto *combo =
            new xuniversalcombobox(QStringLiteral("cboCaKategorie"), this,
                                   QStringLiteral("kg|%d\\kategori k|k.bez, k.bez||k.bez#2##200,0"));
        auto c = std::make_unique<xitemscriterion>(QStringLiteral("cboCaKategorie"),
                                                   QStringLiteral("a.kategorien"));
        // The raw pointer is taken before the move, because c is empty afterwards. The first
        // lambda copies the combo's text into the criterion, the second empties the combo; both
        // rely on the criterion and the combo staying alive as long as the form uses them.
        xitemscriterion *crit = c.get();
        return addCriterion(
            combo, QStringLiteral("Kategorie"), std::move(c),
            [crit, combo] { crit->items = combo->currentText().trimmed(); },
            [combo] { combo->setValue(Value()); });
    }

    // Merges two marked addresses through frmVerbindeAdressen, then searches again and puts the
    // cursor on the address that is left.
    void duplicates()
    {
        if (!allowed(u'e', true))
            return;
        const QList<Value> keys = slm->markedKeys();
        // Any count other than two sets both numbers to 0, so three marked rows end in the same
        // hint as none. Two equal numbers are turned away as well, since an address cannot be
        // merged with itself.
        const qint64 a1 = keys.size() == 2 ? keys[0].toInt() : 0;
        const qint64 a2 = keys.size() == 2 ? keys[1].toInt() : 0;
        if (a1 <= 0 || a2 <= 0 || a1 == a2) {
            MsgInfo(
                QStringLiteral("Mit dieser Funktion können Sie doppelt eingegebene Adressen zu einer Adresse "
                               "verbinden.\n\nWählen Sie dazu die zwei betreffenden Adressen durch Markieren "
                               "in\nder Liste aus und klicken Sie anschliessend nochmal den Schalter "
                               "'Duplikate'"));
            return;
        }
        // A result of 0 or less means nothing was merged, and the list then keeps its rows and its
        // cursor.
        const qint64 result =
            formsRegistry().doform(QStringLiteral("frmVerbindeAdressen"), {Value(a1), Value(a2)}).toInt();
        if (result <= 0)
            return;
        search();
        // The code does not assume which of the two numbers survived. With 12 and 15 marked it
        // tries 15 first; if the cursor does not land there, it goes to 12. This has to follow the
        // search, which brings in the rows as they are after the merge.
        slm->setCurrentKey(Value(a2));
        if (slm->currentKey().toInt() != a2)
            slm->setCurrentKey(Value(a1));
    }

    void addDuplicates()
    {
        // Only lists whose constructor calls this offer merging; the button belongs to the command
        // panel and runs duplicates().
        auto *dup = cmp->addbutton(QStringLiteral("cmdDuplikate"), QStringLiteral("D&uplikate"),
                                   QStringLiteral("Zwei identische Adressen auf eine zusammenführen"));
        connect(dup, &QPushButton::clicked, this, [this] { duplicates(); });
    }

    void removeMarked()
    {
        // The empty selection is answered here, which is why the helper below gets an empty text
        // for that case.
        if (slm->markedKeys().isEmpty())
            return void(MsgInfo(QStringLiteral("Sie haben keine Adresse markiert!")));
        removemarkedaddresses(*this, QString(), [](const Value &k) { return addressText(k.toInt()); });
        // The search runs whatever was answered, because the helper leaves refreshing the list to
        // its caller.
        search();
    }
};

// Adds category, area and merging to the shared criteria; the edit form, removal and search come
// from the base as they are.
class dsfAdressen : public addressList
{
public:
    dsfAdressen()
        : addressList(QStringLiteral("dsfAdressen"), QStringLiteral("dsfadressen"), QStringLiteral("ad"),
                      QStringLiteral("demadresse"))
    {
        setWindowTitle(QStringLiteral("Adressen suchen"));
        addCategory();
        addArea(QString(), true);
        addDuplicates();
    }
};

// Adds occupation, nationality, key date and, depending on an option, the employer to the shared
// criteria, and hides the button for new records.
class dsfErzBer : public addressList
{
public:
    dsfErzBer()
        : addressList(QStringLiteral("dsfErzBer"), QStringLiteral("dsferzber"), QStringLiteral("eb"),
                      QStringLiteral("demerzber"))
    {
        setWindowTitle(QStringLiteral("Erziehungsberechtigte suchen"));
        // Replaces the minimum width of 670 set by the base constructor, and must precede the
        // resize below, which reads it back.
        setMinimumWidth(728);
        // The list of what was found takes the height the window can have, the area of the
        // main window bounding it.
        if (QScreen *s = screen())
            resize(minimumWidth(), s->availableGeometry().height());
        // The base constructor has already created the pattern box; here it is only placed in one
        // row with the category.
        row({addCategory(), m_pattern});
        const SelectCriterion beruf = addText(QStringLiteral("txtCaBeruf"), QStringLiteral("Beruf")).like();
        // "Staatsang.": the first or the second nationality.
        auto *staat = new xuniversalcombobox(QStringLiteral("cboCaStaatsang_st"), this, QString(), false);
        auto c = std::make_unique<xscombocriterion>(QStringLiteral("cboCaStaatsang_st"),
                                                    QStringLiteral("a.staatsang;a.doppstaat"));
        xscombocriterion *crit = c.get();
        row({beruf, addCriterion(
                        staat, QStringLiteral("Staatsang."), std::move(c),
                        [crit, staat] {
                            const QString v = staat->value().toString().trimmed();
                            // A blank choice is passed as an empty Value rather than as an empty
                            // string, so "nothing chosen" stays distinct from a text to compare
                            // with.
                            crit->value = v.isEmpty() ? Value() : Value(v);
                        },
                        [staat] { staat->setValue(Value()); })});
        // The option is read once, while the form is built. A list that is already open does not
        // gain or lose the employer box when the option changes.
        if (detail::employersOn()) {
            auto *ag = new xuniversalcombobox(QStringLiteral("cboCaArbeitgeb_ar"), this);
            auto e = std::make_unique<xscombocriterion>(QStringLiteral("cboCaArbeitgeb_ar"),
                                                        QStringLiteral("a.arbeitgeb"));
            e->cwherefieldtype = QStringLiteral("N");
            xscombocriterion *ec = e.get();
            addCriterion(
                ag, QStringLiteral("Arbeitgeber"), std::move(e),
                [ec, ag] {
                    const qint64 v = ag->value().toInt();
                    // Only a positive number is used as a key: 7 is passed on as 7, while an empty
                    // box reads as 0 and becomes an empty Value.
                    ec->value = v > 0 ? Value(v) : Value();
                },
                [ag] { ag->setValue(Value()); });
        }
        addKeyDate();
        addArea(QStringLiteral("dsferzberkurz"), true);
        addDuplicates();
    }
    bool Init(bool skipAfterInit = false) override
    {
        // The base goes first, so the removal is rerouted here too and nothing it does to the
        // buttons can undo the hiding below.
        if (!addressList::Init(skipAfterInit))
            return false;
        // Guardians are created in the child record only.
        if (cmdNew)
            cmdNew->hide();
        return true;
    }
};

// Uses the shared criteria alone, without category, area or merging. Removal of marked rows still
// works, because it is installed in the inherited Init.
class dsfAerzte : public addressList
{
public:
    dsfAerzte()
        : addressList(QStringLiteral("dsfAerzte"), QStringLiteral("dsfaerzte"), QStringLiteral("az"),
                      QStringLiteral("demArzt"))
    {
        setWindowTitle(QStringLiteral("Ärzte suchen"));
    }
};

} // namespace

void detail::registerAddressLists(FormFactory &factory)
{
    // Each form is registered under the same name its constructor passes to the base. Keep the two
    // strings equal when renaming one, and adjust the places that open the form by name.
    registerForm<dsfAdressen>(factory, QStringLiteral("dsfAdressen"));
    registerForm<dsfAerzte>(factory, QStringLiteral("dsfAerzte"));
    registerForm<dsfErzBer>(factory, QStringLiteral("dsfErzBer"));
}

} // namespace kita
