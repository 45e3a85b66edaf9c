// The two dialogs that host the contract print panel (one child; the children of a
// list), the panel as the intake assistant's page, and their registration.

#include "children/hooks.h"
#include "contracts/forms/printpanel.h"
#include "contracts/forms/printpanelforms.h"
#include "contracts/vertragsdruck.h"
#include "data/cursors.h"
#include "data/session.h"
#include "reports/xreport.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"

#include <QVBoxLayout>

namespace kita {

namespace {

const QString kRecht = QStringLiteral("Fehlende Berechtigung für den Vertragsdruck!");
const QString kKeineKinder = QStringLiteral("Keine Kinder für den Vertragsdruck ausgewählt!");

bool mayPrint()
{
    return currentUser().allowed(QStringLiteral("vdruck"), QStringLiteral("1"));
}

// What both dialogs share: the caption, the panel, the access keys and "Schließen".
class PrintDialog : public xform
{
public:
    explicit PrintDialog(const QString &name)
    {
        presetDialog(*this, name, QStringLiteral("Bildungs- und Betreuungsvertrag drucken"), Value(), true);
        cname = name;
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        em = new emvertragsdruck(this);
        lay->addWidget(em);
        em->cmdPrint->setText(QStringLiteral("Vertrag &drucken"));
        em->cmdPreview->setText(QStringLiteral("Druck&vorschau"));
        em->cmdVertragAnpassen->setText(QStringLiteral("Vertrag &anpassen"));
        em->cmdSaveAuswahl->setText(QStringLiteral("Auswahl &merken"));
        em->laccesskeys = true;
        cmdCancel = new xbutton(QStringLiteral("cmdCancel"), QStringLiteral("&Schließen"), em);
        cmdCancel->validateenabled = false;
        // Beside the print and preview buttons.
        em->buttonRow->insertWidget(2, cmdCancel);
        connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    }

    // The size of the normal or the expanded panel.
    void place()
    {
        em->expand(em->lexpanded);
        setMinimumSize(sizeHint());
        adjustSize();
    }

    emvertragsdruck *em = nullptr;
    xbutton *cmdCancel = nullptr;
};

class frmprintvertrag : public PrintDialog
{
public:
    frmprintvertrag() : PrintDialog(QStringLiteral("frmprintvertrag")) {}

    bool openWith(const QList<Value> &params) override
    {
        if (!mayPrint()) {
            MsgInfo(kRecht);
            return false;
        }
        if (!Init())
            return false;
        em->Init(true);
        // doform hands over two values: the mode and its key come as "BE#7".
        const qint64 kindnr = params.value(0).toInt();
        const QStringList modeKey = params.value(1).toString().split(u'#');
        const QString mode = modeKey.value(0).trimmed();
        const qint64 key = modeKey.value(1).trimmed().toLongLong();
        if (!mode.isEmpty() && key != 0)
            em->beginnedit(kindnr, mode, key);
        else
            em->beginnedit(kindnr);
        place();
        return true;
    }
};

class frrprintvertrag : public PrintDialog
{
public:
    frrprintvertrag() : PrintDialog(QStringLiteral("frrprintvertrag")) {}

    // The parameter is the name of the cursor with the list's children (kindnr, fname and
    // bgnr or idnr); a second one, when the list tells, "M:" and the keys of the children
    // marked in it, comma-separated.
    bool openWith(const QList<Value> &params) override
    {
        const QList<ContractPrintJob::Child> children = listChildren(params.value(0).toString());
        if (children.isEmpty()) {
            MsgInfo(kKeineKinder);
            return false;
        }
        if (!mayPrint()) {
            MsgInfo(kRecht);
            return false;
        }
        if (!Init())
            return false;
        em->Init(true);
        em->nkindercount = int(children.size());
        const QString marked = params.value(1).toString();
        if (marked.startsWith(QStringLiteral("M:"))) {
            QList<qint64> keys;
            for (const QString &k : marked.mid(2).split(u',', Qt::SkipEmptyParts))
                keys << k.trimmed().toLongLong();
            em->omarked = keys;
        }
        if (children.size() > 1) {
            em->batchedit(children);
        } else {
            const ContractPrintJob::Child &c = children.first();
            em->beginnedit(c.kindnr, c.cmode, c.idnr);
        }
        if (globals().gdstichtag.isValid()) {
            em->txtStichtag->setValue(Value(globals().gdstichtag));
            em->validatestichtag();
        }
        place();
        return true;
    }
};

} // namespace

QList<ContractPrintJob::Child> listChildren(const QString &cursorName)
{
    QList<ContractPrintJob::Child> out;
    Session *s = currentSession();
    QueryResult r;
    if (cursorName.isEmpty() || !s || !s->isOpen() || !cursor::read(s->connection(), cursorName, r))
        return out;
    // The mode comes from the cursor's columns: a fee agreement key before a booking key.
    const auto numeric = [&r](const char *name) {
        const int i = r.columnIndex(QString::fromLatin1(name));
        if (i < 0)
            return false;
        const QChar t = r.columns.at(i).type;
        return t == u'N' || t == u'I' || t == u'Y' || t == u'B' || t == u'F';
    };
    const QString mode = numeric("bgnr")   ? QStringLiteral("KB")
                         : numeric("idnr") ? QStringLiteral("BE")
                                           : QString();
    for (int row = 0; row < r.size(); ++row) {
        ContractPrintJob::Child c;
        c.kindnr = r.value(row, QStringLiteral("kindnr")).toInt();
        // A list's cursor need not name its children.
        c.fname = r.valueOr(row, QStringLiteral("fname")).toString().trimmed();
        c.cmode = mode;
        c.idnr = mode == u"KB"   ? r.value(row, QStringLiteral("bgnr")).toInt()
                 : mode == u"BE" ? r.value(row, QStringLiteral("idnr")).toInt()
                                 : 0;
        out.append(c);
    }
    return out;
}

void registerPrintPanelForms(FormFactory &factory)
{
    registerForm<frmprintvertrag>(factory, QStringLiteral("frmprintvertrag"));
    registerForm<frrprintvertrag>(factory, QStringLiteral("frrprintvertrag"));
    // A report definition whose format names the list dialog hands it its children.
    registerReportForm(QStringLiteral("frrprintvertrag"), [](xreport &report) {
        QList<Value> params{Value(report.creportalias)};
        if (report.omarkedlist) {
            QStringList keys;
            for (const Value &k : *report.omarkedlist)
                keys << QString::number(k.toInt());
            params << Value(QStringLiteral("M:") + keys.join(u','));
        }
        formsRegistry().doform(QStringLiteral("frrprintvertrag"), params);
    });
    // The intake assistant's contract step hosts the panel itself: no close button, not
    // expanded.
    childrenHooks().recordPages.insert(QStringLiteral("emvertragsdruck"), [] {
        auto *panel = new emvertragsdruck;
        panel->Init(false);
        KindRecordPage p;
        p.widget = panel;
        p.load = [panel](qint64 kindnr, const QString &mode, qint64 key) {
            if (!mode.isEmpty() && key != 0)
                panel->beginnedit(kindnr, mode, key);
            else
                panel->beginnedit(kindnr);
            panel->expand(false);
        };
        return p;
    });
}

} // namespace kita
