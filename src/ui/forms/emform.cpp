#include "ui/forms/emform.h"

#include "ui/forms/formbuilder.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QVBoxLayout>

namespace kita {

namespace {
std::function<void(const QString &, const Value &)> &reportRunner()
{
    return uiHooks().recordReportRunner;
}
} // namespace

xemform::xemform(std::unique_ptr<xeditmodul> module, QWidget *parent)
    : xform(parent), m_frame(new xeditmodulframe(std::move(module), this))
{
    build();
}

xemform::xemform(std::unique_ptr<xbo> bo, QWidget *parent)
    : xemform(std::make_unique<xeditmodul>(std::move(bo)), parent)
{
}

xemform::~xemform() = default;

void xemform::build()
{
    lfixmandant = true;
    setWindowTitle(QStringLiteral("EditModulForm"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_frame, 1);
    // "Speich.& Neu" needs the right to add records.
    const QList<xbutton *> b =
        addButtonRow(l, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("&OK"), QChar(), false, false, false,
                       QStringLiteral("Speichern und Schließen")},
                      {QStringLiteral("cmdNew"), QStringLiteral("Speich.&& &Neu"), u'n', false, false, false,
                       QStringLiteral("Speichern und neuen Eintrag anlegen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdOK = b[0];
    cmdNew = b[1];
    cmdCancel = b[2];
    connect(cmdOK, &QPushButton::clicked, this, [this] { clickOk(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { clickSaveAndNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { navigate(QStringLiteral("QUIT")); });
}

bool xemform::open(const Value &key, const Value &parentKey)
{
    KeyList list;
    if (!xform::Init(true))
        return false;
    m_frame->bindControls();
    nav.cnavaction = QStringLiteral("INIT");
    if (!nav.initdata(key, parentKey))
        return false;
    afterforminit();
    afterinit();
    return true;
}

bool xemform::open(const KeyList &list, const Value &parentKey)
{
    if (!xform::Init(true))
        return false;
    m_frame->bindControls();
    nav.cnavaction = QStringLiteral("INIT");
    if (!nav.initdata(list, parentKey))
        return false;
    afterforminit();
    afterinit();
    return true;
}

void xemform::initdata(const QList<Value> &params)
{
    nav.initdata(params.value(0), params.size() > 1 ? params.at(1) : Value());
}

void xemform::afterinit()
{
    if (onafterinit)
        onafterinit(*this);
}

bool xemform::moduleEndedit(const QString &mode)
{
    // A new record nobody has typed into holds no changes to save: the question asks for
    // the new entry itself (a module's own wording stays).
    xeditmodul *m = em();
    const QString changes = QStringLiteral("Möchten Sie die Änderungen speichern?");
    if (!m->lnew || nav.leditaction || m->cmsgsavechanges != changes)
        return m->endedit(mode);
    m->cmsgsavechanges = QStringLiteral("Möchten Sie den neuen Eintrag speichern?");
    const bool ok = m->endedit(mode);
    m->cmsgsavechanges = changes;
    return ok;
}

bool xemform::moduleBeginnedit(const Value &key, const Value &parentKey)
{
    leditaction = false;
    return em()->beginnedit(key, parentKey);
}

void xemform::editaction()
{
    leditaction = true;
    nav.editaction();
}

void xemform::readagain()
{
    xform::readagain();
    nav.leditaction = false;
    nav.setnavstatus();
}

void xemform::statuschanged(const QString &status)
{
    toolbarstate = navToolbarState(status, creportid, creportopt);
    if (isActiveForm())
        applytoolbarstate(toolbarstate);
}

void xemform::Activate()
{
    xform::Activate();
    statuschanged(nav.cnavstatus);
}

void xemform::afterstatuschanged()
{
    if (captionfor)
        setWindowTitle(captionfor(*this));
    else
        setWindowTitle(ccaption + (nav.lnew ? QStringLiteral(" hinzufügen") : QStringLiteral(" bearbeiten")));
}

bool xemform::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        cmdCancel->click();
        return true;
    }
    switch (key) {
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F11:
    case Qt::Key_F12:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A key acts like a click: the field left last is checked first.
        if (!validatePending())
            return true;
        return nav.handleKey(key, modifiers & Qt::ShiftModifier);
    default:
        return false;
    }
}

void xemform::reports(const QString &kind)
{
    if (creportid.isEmpty() || !xform::allowed(u'p', true))
        return;
    if (!nav.endedit(QStringLiteral("PROMPT")) || nav.nactiveidindex < 1)
        return;
    QString area = creportid;
    if (kind == u"S") {
        if (!creportopt.contains(u'S'))
            return;
        area += QStringLiteral(";;") + opt::repstdserbrief.value().toString();
    } else if (kind == u"E") {
        if (!creportopt.contains(u'E'))
            return;
        area += QStringLiteral(";;") + opt::repstdetiketten.value().toString();
    } else if (!kind.isEmpty()) {
        return;
    }
    if (reportRunner())
        reportRunner()(area, getreportkey());
}

void xemform::createnote()
{
    formsRegistry().doform(QStringLiteral("sysdemNote"),
                           {Value(QStringLiteral("~NEW~")), Value(gettaskref())});
}

void xemform::createtask()
{
    formsRegistry().doform(QStringLiteral("sysdemTask"),
                           {Value(QStringLiteral("~NEW~")), Value(gettaskref())});
}

QString xemform::gettaskref() const
{
    return em()->gettaskref();
}

bool xemform::alert(const QString &message, const QString &title)
{
    prompter().message(Prompter::Icon::Warning, message, title.isEmpty() ? windowTitle() : title);
    return false;
}

bool xemform::openWith(const QList<Value> &params)
{
    return open(params.value(0), params.size() > 1 ? params.at(1) : Value());
}

void xemform::registerForm(FormFactory &factory, const QString &name, std::function<xemform *()> make,
                           bool modal)
{
    kita::registerForm(factory, name, [make = std::move(make), modal](const QList<Value> &) -> xform * {
        xemform *f = make();
        f->lmodal = modal;
        return f;
    });
}

} // namespace kita
