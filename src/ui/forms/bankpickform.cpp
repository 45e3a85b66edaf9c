/*
 * Builds a dialog that searches the bank directory and manages a list of favourite banks. The
 * constructor sets up the search boxes, buttons and callbacks, and Init then chooses the first
 * search from the opening parameter. Ordinary and favourites searches share the search object sm:
 * beforeselect narrows a favourites search, afterselect records which kind has run, and
 * afterrequery adjusts the header and the toggle button. Two flags carry this state,
 * m_favouriteSearch for the search being run and m_favouriteMode for the rows on display, so a
 * favourites search has to set the first before it calls select.
 */
#include "ui/forms/bankpickform.h"

#include "data/bankkit.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "util/messages.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace kita {

namespace {

class sysdpfBanken : public xselectform
{
public:
    explicit sysdpfBanken(const QString &parameter)
        : xselectform(QStringLiteral("sysdpfBanken"), QStringLiteral("dpfbanken"), true)
    {
        setWindowTitle(QStringLiteral("Bank auswählen"));
        setMinimumWidth(410);
        lmultiselect = false;
        txtBlz = addText(QStringLiteral("txtCbBlz"), QStringLiteral("BLZ")).as<xtextbox>();
        txtName =
            addText(QStringLiteral("txtCbName"), QStringLiteral("Bankname"), QStringLiteral("b.name;b.bez"))
                .like()
                .as<xtextbox>();
        txtOrt = addText(QStringLiteral("txtCbOrt"), QStringLiteral("Ort"), QStringLiteral("b.ort;b.plz"))
                     .like()
                     .as<xtextbox>();
        // Splits at the first '#': "123*#Nord" gives the code "123*" and the name "Nord". Without
        // a '#' the whole text is the code, and "#Nord" leaves the code empty, so that Init
        // searches by name.
        const int hash = int(parameter.indexOf(u'#'));
        m_code = (hash < 0 ? parameter : parameter.left(hash)).trimmed();
        m_name = hash < 0 ? QString() : parameter.mid(hash + 1).trimmed();

        // The cast is unchecked: the base constructor must already have created cmp as an
        // xpickcommandpanel.
        auto *panel = static_cast<xpickcommandpanel *>(cmp);
        panel->cmdNewSearch->hide();
        panel->cmdDsPrint->hide();
        cmdAllBanks = panel->addbutton(QStringLiteral("cmdAlleBanken"), QStringLiteral("Alle &Banken"));
        cmdFavourites = panel->addbutton(QStringLiteral("cmdFavoriten"), QStringLiteral("&Favoriten"));
        cmdToggle = panel->addbutton(QStringLiteral("cmdFavorit"), QString());
        connect(cmdAllBanks, &QPushButton::clicked, this, [this] {
            m_favouriteSearch = false;
            selectall();
        });
        connect(cmdFavourites, &QPushButton::clicked, this, [this] {
            reset();
            showfavourites();
        });
        connect(cmdToggle, &QPushButton::clicked, this, [this] { togglefavourites(); });
        // The date of the directory's Bundesbank file: an old one lacks the newer banks.
        // A directory not read yet is empty, not old.
        const QDate stand = bankDirectoryDate();
        // "leer" stands alone, while the age note can follow both a date and "unbekannt", as in
        // "01.02.2003 (älter als ein Jahr)".
        const QString standText =
            !bankKitBound()
                ? QStringLiteral("leer")
                : (stand.isValid() ? stand.toString(QStringLiteral("dd.MM.yyyy"))
                                   : QStringLiteral("unbekannt")) +
                      (bankDirectoryStale() ? QStringLiteral(" (älter als ein Jahr)") : QString());
        auto *lblStand = new QLabel(QStringLiteral("Stand des Verzeichnisses: ") + standText, panel);
        lblStand->setObjectName(QStringLiteral("lblStand"));
        lblStand->setWordWrap(true);
        if (auto *box = qobject_cast<QBoxLayout *>(panel->layout()))
            box->addWidget(lblStand);

        // A favourites search adds the stored codes as its condition; every other
        // search leaves the favourites mode.
        sm.beforeselect = [this] {
            if (!m_favouriteSearch)
                return;
            // One placeholder per code, with the values in the same order: three favourites give
            // "b.blz IN (?, ?, ?)" and three parameters. The list can't be empty here, because
            // showfavourites returns before setting the flag when nothing is stored.
            QStringList places;
            Params params;
            for (const QString &code : m_favourites) {
                places << QStringLiteral("?");
                params << Value(code);
            }
            sm.SQL.addwherestr(QStringLiteral("b.blz IN (") + places.join(QStringLiteral(", ")) + u')',
                               params);
            sm.luserselection = true;
        };
        // Keeps the handler already installed, since the assignment below replaces it; the new one
        // calls it at its end, when the mode is already up to date.
        const auto show = sm.afterselect;
        sm.afterselect = [this, show] {
            // The flag counts for one search only: its value becomes the mode of the list, then it
            // is cleared so that the next search runs without the favourites condition.
            m_favouriteMode = m_favouriteSearch;
            m_favouriteSearch = false;
            if (show)
                show();
        };
        slm->afterrequery = [this] {
            // The header is chosen before the mode is dropped below. With no rows in favourites
            // mode it reads "Keine Favoriten angelegt", and the button then offers adding again.
            if (m_favouriteMode)
                slm->lblHeader->setText(slm->nrecords > 0 ? QStringLiteral("Bankverbindungen - Favoriten")
                                                          : QStringLiteral("Keine Favoriten angelegt"));
            if (slm->nrecords == 0)
                m_favouriteMode = false;
            showmode();
        };
        // An empty return means the action was dealt with here; names this form doesn't know are
        // handed back unchanged.
        slm->action = [this](const QString &what, QMenu *menu) {
            if (what == u"Menu") {
                menu->addAction(m_favouriteMode ? QStringLiteral("Aus Favoriten entfernen")
                                                : QStringLiteral("Zu Favoriten hinzufügen"))
                    ->setData(QStringLiteral("Favorit"));
                menu->addSeparator();
                return QString();
            }
            if (what == u"Favorit") {
                togglefavourites();
                return QString();
            }
            return what;
        };
        connect(slm, &xselectlistmodul::statusChanged, this, [this] { showmode(); });
    }

    // The first search follows a fixed precedence: code, then name, then the stored favourites,
    // and the whole directory if there are none. With "123*#Nord" only the code is searched. The
    // settings on sm come first because each branch may start a search at once.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Several rows may be marked for the favourites; one bank is handed back.
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        sm.SQL.lignorecase = true;
        sm.lmsgonnouserselection = false;
        if (!m_code.isEmpty()) {
            txtBlz->setText(m_code);
            search();
        } else if (!m_name.isEmpty()) {
            txtName->setText(m_name);
            search();
        } else if (!showfavourites()) {
            selectall();
        }
        showmode();
        return true;
    }

    void pick() override
    {
        // Without a current row, or with a blank key, the base's pick isn't reached, so no empty
        // bank code is handed back from here.
        const Value k = slm->currentKey();
        if (k.isNull() || k.toString().trimmed().isEmpty())
            return;
        xselectform::pick();
    }

private:
    // Shows the stored favourites; false when there are none.
    bool showfavourites()
    {
        // Read afresh on each call, so changes made by togglefavourites show up in the next
        // favourites search.
        m_favourites = bankFavourites();
        if (m_favourites.isEmpty()) {
            clearlist();
            m_favouriteMode = false;
            // Set explicitly, because afterrequery writes this header only in favourites mode,
            // which an empty list doesn't enter.
            slm->lblHeader->setText(QStringLiteral("Keine Favoriten angelegt"));
            showmode();
            return false;
        }
        m_favouriteSearch = true;
        sm.select(QString(), true);
        // Normally afterselect has cleared the flag already. Clearing it again covers a select
        // that ends without reaching that callback; otherwise the next ordinary search would be
        // limited to the favourites.
        m_favouriteSearch = false;
        return true;
    }

    void clearlist()
    {
        // A condition nothing meets empties the list the usual way.
        sm.select(QStringLiteral("1 = 0"), true);
    }

    // Works on all marked rows, not just the current one. Removing reloads the list so that the
    // removed banks disappear from it; adding leaves the search result as it stands.
    void togglefavourites()
    {
        const QList<Value> marked = slm->markedKeys();
        QStringList codes;
        for (const Value &v : marked)
            codes << v.toString().trimmed();
        if (codes.isEmpty()) {
            MsgInfo(dataIdMessage(slm->def.dataid, QStringLiteral("_noentryselected")));
            storeBankFavourites(bankFavourites());
            if (m_favouriteMode)
                showfavourites();
            return;
        }
        if (m_favouriteMode) {
            removeBankFavourites(codes);
            reset();
            showfavourites();
        } else {
            addBankFavourites(codes);
        }
    }

    // Must run after every change of m_favouriteMode or of the current row, since the button's
    // text, tips and enabled state are derived from both.
    void showmode()
    {
        const bool selected = !slm->currentKey().isNull();
        cmdToggle->setText(m_favouriteMode ? QStringLiteral("Entfernen") : QStringLiteral("=> Favoriten"));
        const QString tip = m_favouriteMode ? QStringLiteral("Einträge aus der Favoritenliste entfernen")
                                            : QStringLiteral("Einträge in Favoritenliste aufnehmen");
        cmdToggle->setToolTip(tip);
        cmdToggle->setStatusTip(tip);
        cmdToggle->setEnabled(selected);
    }

    xtextbox *txtBlz = nullptr;
    xtextbox *txtName = nullptr;
    xtextbox *txtOrt = nullptr;
    QPushButton *cmdAllBanks = nullptr;
    QPushButton *cmdFavourites = nullptr;
    QPushButton *cmdToggle = nullptr;
    QString m_code, m_name;
    // The codes beforeselect binds, as last read by showfavourites.
    QStringList m_favourites;
    bool m_favouriteSearch = false; // the running search is the favourites search
    bool m_favouriteMode = false;   // the list shows the favourites
};

} // namespace

void registerBankPickForms(FormFactory &factory)
{
    // The QString argument is the "code#name" text that the constructor splits.
    registerForm<sysdpfBanken, QString>(factory, QStringLiteral("sysdpfBanken"));
}

} // namespace kita
