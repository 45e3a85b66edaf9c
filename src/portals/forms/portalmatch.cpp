// The two dialogs in which the user decides about an incoming child of a portal import
// that the automatic search could not place for sure.

#include "portals/forms/portalmatch.h"

#include "portals/forms/portalpickform.h"
#include "portals/portalbase.h"
#include "portals/portalimport.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// The town line: country code and "-" (not for "D" or none), postcode, town.
QString townLine(const Record &r)
{
    // Only an exact capital "D" counts as the home country, so "A" gives the prefix "A-" while "D"
    // or an empty code gives none. The comparison is case-sensitive.
    const QString lkz = trimmedText(r, "lkz");
    const QString prefix = lkz.isEmpty() || lkz == u"D" ? QString() : lkz + u'-';
    return (prefix + cwc(trimmedText(r, "plz"), trimmedText(r, "wohnort"))).trimmed();
}

// Blank lines are dropped before joining, so a record without a street shows name and town
// directly below each other instead of leaving a gap. If nothing is filled in, the result is empty
// and the label stays blank.
QString block(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out.join(u'\n');
}

} // namespace

// The incoming child against the client's children, searched in widening steps; the
// fields in which the highlighted child differs are shown in red.
class dpfKindAbgleich : public portalpickform
{
public:
    // Builds the header from the import's current records once, at construction. The dialog keeps
    // only a pointer to imp, so the import object must outlive it. The searches do not run here
    // but in Init().
    explicit dpfKindAbgleich(boportalimport &imp)
        : portalpickform(QStringLiteral("dpfKindAbgleich"), QStringLiteral("dpfkindabgleich"),
                         QStringLiteral("dieses Kindes"), QStringLiteral("Kind überspringen")),
          oimp(&imp)
    {
        setWindowTitle(QStringLiteral("Kind auswählen"));
        setMinimumWidth(900);
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        const Record &k = imp.dskindext;
        auto *head = new QWidget(this);
        auto *grid = new QGridLayout(head);
        grid->setContentsMargins(0, 0, 0, 0);
        const auto addBlock = [&](int col, const QString &title, const QString &name, const QString &text) {
            auto *box = new QGroupBox(title, head);
            auto *lay = new QVBoxLayout(box);
            auto *l = new QLabel(text, box);
            l->setObjectName(name);
            lay->addWidget(l);
            grid->addWidget(box, 0, col);
        };
        addBlock(0, QStringLiteral("Zu importierendes Kind "), QStringLiteral("lblKind"),
                 block({cwc(trimmedText(k, "vorname"), trimmedText(k, "name")), trimmedText(k, "strasse"),
                        townLine(k)}));
        int col = 1;
        // The loop goes over pointers so that the two address records are not copied into the
        // initializer list. col serves both as grid column and as the number in title and object
        // name, giving "lblBezugsperson1" and "lblBezugsperson2" beside the child in column 0.
        for (const Record *a : {&imp.dsadr1ext, &imp.dsadr2ext}) {
            addBlock(col, QStringLiteral("Bezugsperson ") + QString::number(col),
                     QStringLiteral("lblBezugsperson") + QString::number(col),
                     block({cwc(trimmedText(*a, "anrede"),
                                cwc(trimmedText(*a, "vorname"), trimmedText(*a, "name"))),
                            trimmedText(*a, "strasse"), townLine(*a)}));
            ++col;
        }
        auto *data = new QGroupBox(QStringLiteral("Daten des zu importierenden Kindes"), head);
        // The age is worked out at the program's reference date if one is set, otherwise at the
        // application's current day.
        const QDate ref = globals().gdstichtag.isValid() ? globals().gdstichtag : appContext().today();
        // The order of these values is binding: position i is compared with column i of the hit
        // list in showdifferences(), and the captions follow the same order. A new or moved field
        // therefore needs the same change in captions, list columns, the size of m_ext and both
        // loops that run to 11. With four fields per row, the eleven fields fill rows of 4, 4 and
        // 3.
        const QList<QLineEdit *> ext = addIncomingFields(
            data,
            {trimmedText(k, "vorname"), trimmedText(k, "name"),
             fd4(k.value(QStringLiteral("gebdatum")).toDate()),
             getAlterStr(k.value(QStringLiteral("gebdatum")).toDate(), ref, 2), trimmedText(k, "strasse"),
             trimmedText(k, "plz"), trimmedText(k, "wohnort"),
             fd4(k.value(QStringLiteral("anmdat")).toDate()),
             fd4(k.value(QStringLiteral("aufndat")).toDate()),
             fd4(k.value(QStringLiteral("austrdat")).toDate()), trimmedText(k, "telefon")},
            {QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Geb.Datum"),
             QStringLiteral("Alter"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
             QStringLiteral("Wohnort"), QStringLiteral("Anmeldung"), QStringLiteral("Aufnahme"),
             QStringLiteral("Austritt"), QStringLiteral("Telefon")},
            4);
        // Index 3 is the age, the fourth entry of the value list above.
        ext.at(3)->setAlignment(Qt::AlignRight);
        for (int i = 0; i < 11; ++i)
            m_ext[i] = ext.at(i);
        // Second grid row, spanning the three columns taken by the child and the two contact
        // persons.
        grid->addWidget(data, 1, 0, 1, 3);
        row({SelectCriterion(head)});
        addPersonCriteria();
        // The hook already installed is copied before it is replaced. The lambda holds this copy
        // by value; going through sm.beforesetwhere instead would make it call itself without end.
        const auto pulls = sm.beforesetwhere;
        // Both global dates are set before the earlier hook runs, so that it already sees today's
        // date. The earlier hook may be empty, hence the check before the call.
        sm.beforesetwhere = [pulls] {
            const QDate today = appContext().today();
            globals().gdstichtag = today;
            globals().gdstichtagbis = today;
            if (pulls)
                pulls();
        };
        // Recolours the header fields whenever the active row of the hit list changes.
        slm->afteractiverowchanged = [this] { showdifferences(); };
        addAnswerButtons(QStringLiteral("Kind ist identisch -  Daten abgleichen"),
                         QStringLiteral("Neues Kind anlegen"),
                         QStringLiteral("Dieses Kind nicht importieren"));
    }

    // The explicit showdifferences() colours the fields for the row that initMatch() has selected,
    // without relying on the row-change callback having fired during the search. If initMatch()
    // fails, nothing is coloured and the caller must not open the window.
    bool Init(bool skipAfterInit = false) override
    {
        if (!initMatch(skipAfterInit, oimp->dskindext))
            return false;
        showdifferences();
        return true;
    }

    // The difference of each field of the incoming child against the highlighted row.
    void showdifferences()
    {
        // Without a model or a valid current row there is nothing to compare with, and the fields
        // keep the colours they had. The row check also catches an index that lies beyond a list
        // which has become shorter.
        const QModelIndex cur = slm->lstList->currentIndex();
        QAbstractItemModel *m = slm->lstList->model();
        if (!m || !cur.isValid() || cur.row() >= m->rowCount())
            return;
        // Compares displayed text, not stored values, so a date matches only if the list formats
        // it the way the header does. Surrounding blanks are ignored but case and spelling count:
        // "Hauptstr. 1" against "Hauptstraße 1" is marked red.
        for (int i = 0; i < 11; ++i) {
            const QString cell = m->index(cur.row(), i).data(Qt::DisplayRole).toString().trimmed();
            const bool differs = cell != m_ext[i]->text().trimmed();
            m_ext[i]->setStyleSheet(differs ? QStringLiteral("color: rgb(215, 0, 0); font-weight: bold;")
                                            : QStringLiteral("color: black; font-weight: normal;"));
            // Keeps the result readable as a dynamic property, so that it need not be derived from
            // the style sheet.
            m_ext[i]->setProperty("differs", differs);
        }
    }

private:
    // Not owned; Init() reads the incoming child from it again.
    boportalimport *oimp;
    // Filled in the constructor with fields that belong to their Qt parent, so nothing is deleted
    // here.
    QLineEdit *m_ext[11] = {};
};

// Init() has to succeed before the window opens, because it runs the searches and fills the list.
// On failure the caller gets the same empty string as for a skipped child.
QString runKindAbgleich(boportalimport &imp)
{
    auto *f = new dpfKindAbgleich(imp);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    const Value v = f->openWindow();
    return v.toString();
}

// ---------------------------------------------------------------- period dialog

QString frmPortalImportAbgleichText(const Record &ext, const Record &kind, const QString &portal, int part)
{
    // e is the name as the portal delivers it and b the name of the existing child; the two can
    // differ, so each text uses the one that belongs to its side.
    const QString e = cwc(trimmedText(ext, "name"), trimmedText(ext, "vorname"));
    const QString b = cwc(trimmedText(kind, "name"), trimmedText(kind, "vorname"));
    const QDate extAufn = ext.value(QStringLiteral("aufndat")).toDate();
    const QDate kindAufn = kind.value(QStringLiteral("aufndat")).toDate();
    const QDate kindAustr = kind.value(QStringLiteral("austrdat")).toDate();
    switch (part) {
    case 0:
        // The order of the checks matters, since a start after the child's exit is normally also
        // after its entry. With care from 01.08.2022 to 31.07.2024, a contract from 01.09.2024
        // gets this text, while one from 01.09.2023 falls through to the next. A start on the exit
        // day itself does not count as outside. Missing dates skip a check.
        if (kindAustr.isValid() && extAufn.isValid() && extAufn > kindAustr)
            return QStringLiteral("Der Vertragsbeginn des Kindes ") + e + QStringLiteral(" aus ") + portal +
                   QStringLiteral(
                       " liegt außerhalb des bisherigen Betreuungszeitraums des Kindes in VelnarDIVA.");
        if (extAufn.isValid() && kindAufn.isValid() && extAufn > kindAufn)
            return QStringLiteral("Der Vertragszeitraum des Kindes ") + e + QStringLiteral(" aus ") + portal +
                   QStringLiteral(" ist nach dem Eintrittsdatum des Kindes in VelnarDIVA.");
        // Remaining cases: the contract starts on or before the child's entry, or the dates needed
        // for the checks above are missing.
        return QStringLiteral("Der Vertragszeitraum des Kindes ") + e + QStringLiteral(" aus ") + portal +
               QStringLiteral(" stimmt nicht mit dem Betreuungszeitraums des Kindes in VelnarDIVA überein.");
    case 1:
        return QStringLiteral("Soll das Bestandskind ") + b +
               QStringLiteral(" trotzdem mit dem Vertrag aus ") + portal +
               QStringLiteral(
                   " verbunden werden oder soll für den neuen Vertragszeitraum eine Kopie des bestehenden "
                   "Kindes angelegt werden?");
    default:
        return QString();
    }
}

// Offers four ways on when the portal's contract period does not match the child's
// care period.
class frmPortalImportAbgleich : public QDialog
{
public:
    // Shows the information text, the question and both periods, then one button for each answer.
    // The records are only read while the dialog is built.
    frmPortalImportAbgleich(const Record &ext, const Record &kind, const QString &portal)
    {
        setObjectName(QStringLiteral("frmPortalImportAbgleich"));
        setWindowTitle(QStringLiteral("Abgleichvariante auswählen"));
        setModal(true);
        const QString e = cwc(trimmedText(ext, "name"), trimmedText(ext, "vorname"));
        const QString b = cwc(trimmedText(kind, "name"), trimmedText(kind, "vorname"));
        auto *lay = new QVBoxLayout(this);
        auto label = [&](const QString &name, const QString &text) {
            auto *l = new QLabel(text, this);
            l->setObjectName(name);
            l->setWordWrap(true);
            lay->addWidget(l);
        };
        label(QStringLiteral("lblInfo"), frmPortalImportAbgleichText(ext, kind, portal, 0));
        label(QStringLiteral("lblFrage"), frmPortalImportAbgleichText(ext, kind, portal, 1));
        label(QStringLiteral("lblBestand"),
              QStringLiteral("Betreuungszeitraum für ") + b + QStringLiteral(" in VelnarDIVA: ") +
                  formatZeitraum(kind.value(QStringLiteral("aufndat")).toDate(),
                                 kind.value(QStringLiteral("austrdat")).toDate()));
        label(QStringLiteral("lblPortal"),
              QStringLiteral("Vertragszeitraum für ") + e + QStringLiteral(" in ") + portal +
                  QStringLiteral(": ") +
                  formatZeitraum(ext.value(QStringLiteral("aufndat")).toDate(),
                                 ext.value(QStringLiteral("austrdat")).toDate()));
        // The second string of each pair is the answer returned to the caller and also forms the
        // button's object name, for example "cmdcopy". Changing it changes the result of
        // runPortalImportAbgleich().
        const std::pair<QString, QString> choices[] = {
            {QStringLiteral("Bestandskind ") + b + QStringLiteral(" trotzdem mit dem Vertrag aus ") + portal +
                 QStringLiteral(" verbinden."),
             QStringLiteral("connect")},
            {QStringLiteral("Eine Kopie des bestehenden Kindes für den neuen Vertragszeitraum anlegen."),
             QStringLiteral("copy")},
            {QStringLiteral("Kind ") + e + QStringLiteral(" in VelnarDIVA nur mit den Daten aus ") + portal +
                 QStringLiteral(" neu anlegen."),
             QStringLiteral("add")},
            {QStringLiteral("Import/Verbindung des Kindes ") + e + QStringLiteral(" überspringen."),
             QStringLiteral("skip")}};
        for (const auto &[caption, value] : choices) {
            auto *btn = new QPushButton(this);
            btn->setObjectName(QStringLiteral("cmd") + value);
            // A QPushButton does not wrap its own text, so the long caption sits in a
            // word-wrapping label inside the button.
            auto *inner = new QLabel(caption, btn);
            inner->setWordWrap(true);
            // Lets clicks on the caption go through to the button underneath.
            inner->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *bl = new QHBoxLayout(btn);
            bl->addWidget(inner);
            // The button's own text is empty and its size hint ignores the inner label, so the
            // height for a wrapped caption has to be set here.
            btn->setMinimumHeight(48);
            // Assistive tools would otherwise find a button without text.
            btn->setAccessibleName(caption);
            // A copy for the lambda, because the choices array is gone once the constructor ends,
            // long before a click.
            const QString v = value;
            connect(btn, &QPushButton::clicked, this, [this, v] {
                m_answer = v;
                accept();
            });
            lay->addWidget(btn);
        }
    }
    // Stays empty until a button is clicked, so closing the window or pressing Escape yields "".
    QString answer() const { return m_answer; }

private:
    QString m_answer;
};

QString runPortalImportAbgleich(const Record &ext, const Record &kind, const QString &portal)
{
    // exec() blocks until the dialog ends. Its return code is not needed, since the answer string
    // already tells a choice from a plain close.
    frmPortalImportAbgleich d(ext, kind, portal);
    d.exec();
    return d.answer();
}

void registerPortalMatchForms()
{
    // Only hands over the function; a dialog is created each time it is called.
    setPortalMatchingDialog(runKindAbgleich);
}

} // namespace kita
