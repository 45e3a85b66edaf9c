/*
 * Builds the vertical button columns for list, search and pick windows and decides which buttons
 * can be used. The constructors create the buttons through addbutton and connect them to the form
 * or its list module. On each call, setbuttons applies first the selection, then the user's rights
 * and last the afterbuttons hook. Selection and rights both go by the object names of the buttons,
 * so these names are part of the logic.
 */
#include "ui/forms/commandpanel.h"

#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

// Reads the two letters after the three-letter prefix: "cmdDsEdit" gives "Ds" and needs an entry,
// "cmdNew" gives "Ne" and does not. Renaming a button can therefore change when it is enabled.
bool needsSelectedEntry(const QString &name)
{
    return name.mid(3, 2) == u"Ds";
}

xcommandpanelbase::xcommandpanelbase(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cmp"));
    setFrameShape(QFrame::NoFrame);
    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(4, 4, 4, 4);
    // The stretch stays the last layout item and pushes the buttons to the top.
    m_lay->addStretch();
}

QPushButton *xcommandpanelbase::addbutton(const QString &name, const QString &caption, const QString &tooltip)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    // Inside a dialog Qt makes push buttons auto-default, and Enter would then press whichever has
    // the focus.
    b->setAutoDefault(false);
    // Inserts just before the stretch: the first button goes to index 0, the second to 1. The
    // order of the calls is thus the order on screen.
    m_lay->insertWidget(m_lay->count() - 1, b);
    return b;
}

// Rights can only take away. With an entry selected, cmdDsDelete is enabled first and disabled
// again if the right is missing. Buttons without "Ds" are never enabled here, so one disabled for
// lack of a right stays that way. An unset rightFor means no limits.
void xcommandpanelbase::setbuttons(bool selected)
{
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        if (needsSelectedEntry(b->objectName()))
            b->setEnabled(selected);
        if (b->isEnabled() && rightFor && !rightFor(b->objectName()))
            b->setEnabled(false);
    }
    // Must come last, because xcommandpanel copies the final state of the print button here.
    afterbuttons();
}

// The rights are asked anew on each setbuttons call. The function keeps the bare form pointer, so
// the form must live as long as the panel uses it. Names not listed are allowed.
void xcommandpanelbase::userightsof(xform *form)
{
    rightFor = [form](const QString &b) {
        if (b == u"cmdNew")
            return form->allowed(u'n');
        if (b == u"cmdDsEdit")
            return form->allowed(u'v');
        if (b == u"cmdDsDelete")
            return form->allowed(u'd');
        if (b == u"cmdDsPrint" || b == u"cmdDsPrintFavorit")
            return form->allowed(u'p');
        return true;
    };
}

// The lowest button edge in panel coordinates, or 0 without buttons. Qt's bottom() is y + height -
// 1, so a button at y 4 with height 24 gives 27. The result is meaningful only once the layout has
// placed the buttons.
int xcommandpanelbase::getbuttonheight() const
{
    int bottom = 0;
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        bottom = qMax(bottom, b->geometry().bottom());
    return bottom;
}

namespace {

// A right click on the search button shows the statement instead of running it.
void showStatementOnRightClick(QPushButton *search, xselectform *form)
{
    // With this policy a right click emits the signal used below, while the normal click still
    // runs the search.
    search->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(search, &QWidget::customContextMenuRequested, form,
                     [form] { form->sm.select(QStringLiteral("EDITSQL")); });
}

} // namespace

xlistcommandpanel::xlistcommandpanel(xselectlistmodul *slm, QWidget *parent) : xcommandpanelbase(parent)
{
    cmdNew =
        addbutton(QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QStringLiteral("Neue Adresse aufnehmen"));
    cmdDsEdit = addbutton(QStringLiteral("cmdDsEdit"), QStringLiteral("&Ändern"),
                          QStringLiteral("Ausgewählte Adresse bearbeiten"));
    cmdDsDelete = addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"),
                            QStringLiteral("Ausgewählte Adresse(n) entfernen"));
    cmdDsPrint = addbutton(QStringLiteral("cmdDsPrint"), QStringLiteral("&Drucken"),
                           QStringLiteral("Bericht mit gefundenen oder markierten Adressen drucken"));
    cmdClose = addbutton(QStringLiteral("cmdClose"), QStringLiteral("S&chließen"),
                         QStringLiteral("Fenster schließen"));
    // slm is the context object of these connections, so they end when it is destroyed.
    connect(cmdNew, &QPushButton::clicked, slm, [slm] { slm->new_(); });
    connect(cmdDsEdit, &QPushButton::clicked, slm, [slm] { slm->edit(); });
    connect(cmdDsDelete, &QPushButton::clicked, slm, [slm] { slm->delete_(); });
    connect(cmdDsPrint, &QPushButton::clicked, slm, [slm] { slm->reports(); });
}

xcommandpanel::xcommandpanel(xselectform *form) : xcommandpanelbase(form)
{
    const QString printTip = QStringLiteral("Bericht mit gefundenen oder markierten Adressen drucken");
    cmdSearch = addbutton(QStringLiteral("cmdSearch"), QStringLiteral("&Suchen"),
                          QStringLiteral("Adressbestand nach angegebenen Kriterien durchsuchen"));
    cmdNewSearch = addbutton(QStringLiteral("cmdNewSearch"), QStringLiteral("Ne&ue Suche"));
    cmdAll = addbutton(QStringLiteral("cmdAll"), QStringLiteral("&Alle"),
                       QStringLiteral("Alle Adressen gemäß Suchbereich anzeigen"));
    // Hidden but fully connected, so a form that wants the button only has to show it.
    cmdAll->hide();
    cmdDsEdit = addbutton(QStringLiteral("cmdDsEdit"), QStringLiteral("&Ändern"),
                          QStringLiteral("Ausgewählte Adresse bearbeiten"));
    cmdNew =
        addbutton(QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QStringLiteral("Neue Adresse aufnehmen"));
    cmdDsDelete = addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"),
                            QStringLiteral("Ausgewählte Adresse(n) entfernen"));
    cmdDsPrint = addbutton(QStringLiteral("cmdDsPrint"), QStringLiteral("&Drucken"), printTip);
    cmdDsPrintFavorit = addbutton(QStringLiteral("cmdDsPrintFavorit"), QStringLiteral("▾"), printTip);
    // The arrow stays out of the tab order and does not take the focus when clicked.
    cmdDsPrintFavorit->setFocusPolicy(Qt::NoFocus);
    cmdDsPrintFavorit->hide();
    cmdClose = addbutton(QStringLiteral("cmdClose"), QStringLiteral("S&chließen"),
                         QStringLiteral("Fenster schließen"));
    // Nothing is selected yet; setbuttons enables these once an entry is.
    cmdDsEdit->setEnabled(false);
    cmdDsDelete->setEnabled(false);
    cmdDsPrint->setEnabled(false);
    cmdDsPrintFavorit->setEnabled(false);

    // The form must have its list module before it creates this panel, since the connections below
    // need it.
    xselectlistmodul *slm = form->slm;
    connect(cmdSearch, &QPushButton::clicked, form, [form] { form->search(); });
    showStatementOnRightClick(cmdSearch, form);
    connect(cmdNewSearch, &QPushButton::clicked, form, [form] { form->reset(); });
    connect(cmdAll, &QPushButton::clicked, form, [form] { form->selectall(); });
    connect(cmdDsEdit, &QPushButton::clicked, slm, [slm] { slm->edit(); });
    connect(cmdNew, &QPushButton::clicked, slm, [slm] { slm->new_(); });
    connect(cmdDsDelete, &QPushButton::clicked, slm, [slm] { slm->delete_(); });
    connect(cmdDsPrint, &QPushButton::clicked, slm, [slm] { slm->reports(); });
    // A right click on the print button does the same as the favourites arrow, so it works while
    // the arrow is hidden.
    cmdDsPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdDsPrint, &QWidget::customContextMenuRequested, slm,
            [slm] { slm->reports(QStringLiteral("F")); });
    connect(cmdDsPrintFavorit, &QPushButton::clicked, slm, [slm] { slm->reports(QStringLiteral("F")); });
    connect(cmdClose, &QPushButton::clicked, form, [form] { form->closeForm(); });
    // Only installs the check; it takes effect with the next setbuttons.
    userightsof(form);
}

// Shows the arrow from an nprintversion of 2 upwards. isHidden is true only for a button hidden
// explicitly, so the test also works before the window appears, when isVisible would still be
// false.
void xcommandpanel::afterbuttons()
{
    // The favourites arrow stands beside the print button while that one is shown.
    const bool favourites = nprintversion > 1 && !cmdDsPrint->isHidden();
    cmdDsPrintFavorit->setVisible(favourites);
    if (favourites)
        cmdDsPrintFavorit->setEnabled(cmdDsPrint->isEnabled());
}

xpickcommandpanel::xpickcommandpanel(xselectform *form) : xcommandpanelbase(form)
{
    cmdDsPick = addbutton(QStringLiteral("cmdDsPick"), QStringLiteral("&Übernehmen"));
    cmdSearch = addbutton(QStringLiteral("cmdSearch"), QStringLiteral("&Suchen"),
                          QStringLiteral("Adressbestand nach angegebenen Kriterien durchsuchen"));
    cmdNewSearch = addbutton(QStringLiteral("cmdNewSearch"), QStringLiteral("Ne&ue Suche"));
    cmdDsPrint = addbutton(QStringLiteral("cmdDsPrint"), QStringLiteral("&Drucken"),
                           QStringLiteral("Bericht mit gefundenen oder markierten Adressen drucken"));
    cmdClose =
        addbutton(QStringLiteral("cmdClose"), QStringLiteral("Abbruch"), QStringLiteral("Fenster schließen"));
    // Makes Enter in a dialog press this button, although addbutton has turned auto-default off.
    cmdDsPick->setDefault(true);
    cmdDsPick->setEnabled(false);
    cmdDsPrint->setEnabled(false);

    xselectlistmodul *slm = form->slm;
    connect(cmdDsPick, &QPushButton::clicked, form, [form] { form->pick(); });
    connect(cmdSearch, &QPushButton::clicked, form, [form] { form->search(); });
    showStatementOnRightClick(cmdSearch, form);
    connect(cmdNewSearch, &QPushButton::clicked, form, [form] { form->reset(); });
    connect(cmdDsPrint, &QPushButton::clicked, slm, [slm] { slm->reports(); });
    connect(cmdClose, &QPushButton::clicked, form, [form] {
        // Set before closing, so that an empty result is already in place when the form closes.
        form->ureturnvalue = Value(QString());
        form->closeForm();
    });
}

} // namespace kita
