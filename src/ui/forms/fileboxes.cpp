#include "ui/forms/fileboxes.h"

#include "app/settings.h"
#include "app/xprofile.h"
#include "ui/fileboxlogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/formentrysettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace kita {

namespace {

// The field of a box: the form's after-init walk reaches it, and the box then takes the
// settings its form made.
class BoxField : public xtextbox
{
public:
    BoxField(const QString &name, QWidget *parent, std::function<void()> init)
        : xtextbox(name, parent), m_init(std::move(init))
    {
        maxLen(250);
    }
    void afterforminit() override
    {
        xtextbox::afterforminit();
        m_init();
    }

private:
    std::function<void()> m_init;
};

QToolButton *dotsButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("Command1"));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus); // not a tab stop
    return b;
}

const IniProfile *storeOf(const QString &file)
{
    const QString f = file.trimmed().toUpper();
    if (f.startsWith(u"INI"))
        return &appContext().ini(IniScope::Workstation);
    if (f.isEmpty() || f.startsWith(u"SYS"))
        return &appContext().ini(IniScope::System);
    if (f.startsWith(u"USER"))
        return &appContext().ini(IniScope::User);
    if (f.startsWith(u"GROUP"))
        return &appContext().ini(IniScope::Group);
    return nullptr;
}

bool isF3(QEvent *event)
{
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3;
}

} // namespace

void IniStore::bind(const SettingDef &row)
{
    switch (row.store) {
    case SettingStore::Workstation:
        cinifile = QStringLiteral("INI");
        break;
    case SettingStore::System:
        cinifile = QStringLiteral("SYSINI");
        break;
    case SettingStore::User:
        cinifile = QStringLiteral("USERINI");
        break;
    case SettingStore::Group:
        cinifile = QStringLiteral("GROUPINI");
        break;
    case SettingStore::Client:
    case SettingStore::Fee:
        cinisection.clear();
        cinikey.clear();
        return;
    }
    cinisection = row.section;
    cinikey = row.key;
}

void IniStore::bind(const SettingDef &row, const QString &file)
{
    cinifile = file;
    cinisection = row.section;
    cinikey = row.key;
}

bool IniStore::isFile() const
{
    const QString f = cinifile.trimmed().toUpper();
    return !f.isEmpty() && !f.startsWith(u"INI") && !f.startsWith(u"SYS") && !f.startsWith(u"USER") &&
           !f.startsWith(u"GROUP");
}

namespace {

// The entry a box is bound to: its row's section and key, or the ones its properties name.
SettingDef entryOf(const QString &section, const QString &key)
{
    return formEntrySettingDefs().inifile.in(section.trimmed()).keyed(key.trimmed());
}

} // namespace

QString IniStore::read() const
{
    if (!isSet())
        return QString();
    if (isFile())
        return IniFileRows(cinifile.trimmed()).text(entryOf(cinisection, cinikey));
    const IniProfile *p = storeOf(cinifile);
    return p ? IniRows(*p).text(entryOf(cinisection, cinikey), QString()).trimmed() : QString();
}

void IniStore::write(const QString &value) const
{
    if (!isSet())
        return;
    if (isFile())
        IniFileRows(cinifile.trimmed()).write(entryOf(cinisection, cinikey), value);
    else if (const IniProfile *p = storeOf(cinifile))
        IniRows(*p).write(entryOf(cinisection, cinikey), Value(value));
}

// ---------------------------------------------------------------- file box

xselectfiletextbox::xselectfiletextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    txtFileName = new BoxField(QStringLiteral("txtFileName"), this, [this] { afterforminit(); });
    Command1 = dotsButton(this);
    lay->addWidget(txtFileName, 1);
    lay->addWidget(Command1);
    txtFileName->installEventFilter(this);
    connect(Command1, &QToolButton::clicked, this, &xselectfiletextbox::pickfilename);
}

void xselectfiletextbox::afterforminit()
{
    if (cfilepatterns.trimmed().isEmpty())
        cfilepatterns = QStringLiteral("Berichte (*.frx):FRX;Etiketten (*.lbx):LBX;"
                                       "Word-Dokumente (*.doc,*.docx):DOC,DOCX;"
                                       "Word-Dokumentvorlagen (*.dot,*.dotx):DOT,DOTX");
    if (!opt::fixdocpath())
        lfixpath = false;
    if (lfixpath) {
        cfixpath = transformPath(cfixpath);
        cstartpath = cfixpath;
    }
    if (cstartpath.trimmed().isEmpty())
        cstartpath = appContext().path(Folder::Doc);
    readfilename();
}

void xselectfiletextbox::readfilename()
{
    QString name = read();
    if (name.isEmpty())
        name = cdefaultfilename.trimmed().isEmpty() ? txtFileName->gettext() : cdefaultfilename;
    // A name stored relative to the fixed folder stays as it is (cutting it would lose its
    // subfolder); a full one is cut.
    const QString t = name.trimmed();
    const bool full = t.startsWith(u'/') || t.startsWith(u'\\') || (t.size() > 1 && t.at(1) == u':');
    txtFileName->setValue(Value(lfixpath && full ? cutfixpath(name) : name));
}

void xselectfiletextbox::savefilename()
{
    write(txtFileName->gettext());
}

QString xselectfiletextbox::cutfixpath(const QString &fileName) const
{
    return cutFixPath(fileName, lfixpath, cfixpath);
}

void xselectfiletextbox::setfilename(const QString &fileName)
{
    txtFileName->setValue(Value(cutfixpath(transformPath(fileName))));
}

QString xselectfiletextbox::getfilename(bool transformed) const
{
    const QString name = txtFileName->gettext();
    if (name.isEmpty())
        return QString();
    const QString full = lfixpath ? cfixpath + name : name;
    return transformed ? retransformPath(full) : full;
}

QString xselectfiletextbox::getfilepatterns() const
{
    return orderFilePatterns(cfilepatterns, txtFileName->gettext());
}

void xselectfiletextbox::pickfilename()
{
    const QString here = QDir::currentPath();
    QString start = cstartpath;
    if (lstartfilepath) {
        const QString full = getfilename();
        start = full.left(QString(full).replace(u'\\', u'/').lastIndexOf(u'/') + 1);
        if (start.isEmpty())
            start = lfixpath ? cfixpath : defaultDocumentsFolder();
    }
    if (!QFileInfo(nativePath(start)).isDir())
        start.clear();
    // The file dialog has the system's confirm button; cgetfilebutton stays the caption.
    const QString chosen =
        prompter().openFile(nativePath(start), patternExtensions(getfilepatterns()), cgetfilebutton);
    QDir::setCurrent(here);
    if (chosen.isEmpty())
        return;
    txtFileName->setValue(Value(cutfixpath(chosen)));
    txtFileName->userChanged();
    afterfileselected(getfilename());
}

bool xselectfiletextbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFileName && isF3(event)) {
        pickfilename();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- folder box

xselectpathtextbox::xselectpathtextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    txtPathName = new BoxField(QStringLiteral("txtPathName"), this, [this] { afterforminit(); });
    Command1 = dotsButton(this);
    lay->addWidget(txtPathName, 1);
    lay->addWidget(Command1);
    txtPathName->installEventFilter(this);
    Command1->installEventFilter(this);
    connect(Command1, &QToolButton::clicked, this, &xselectpathtextbox::pickpathname);
    // The resizable dialog with its own new-folder button, except on a server installation.
    ngetdirflags = appContext().serverMode() ? 0 : 64;
}

void xselectpathtextbox::afterforminit()
{
    readpathname();
}

QString xselectpathtextbox::getpathname() const
{
    return txtPathName->gettext();
}

void xselectpathtextbox::readpathname()
{
    const QString stored = read();
    const bool missing = !stored.isEmpty() && !QFileInfo(nativePath(stored)).isDir();
    txtPathName->setValue(
        Value(stored.isEmpty() || (missing && !ldefaultonlyifempty) ? cdefaultpathname : stored));
}

void xselectpathtextbox::savepathname()
{
    const QString folder = txtPathName->gettext();
    if (!folder.isEmpty())
        write(folder);
}

void xselectpathtextbox::pickpathname()
{
    const QString here = txtPathName->gettext();
    const QString start = QFileInfo(nativePath(here)).isDir() ? here : cdefaultpathname;
    const QString chosen = prompter().chooseFolder(cgetdircaption, nativePath(start));
    if (chosen.isEmpty())
        return;
    txtPathName->setValue(Value(QDir::toNativeSeparators(chosen)));
    txtPathName->userChanged();
}

bool xselectpathtextbox::isvalidpathname()
{
    const QString folder = txtPathName->gettext();
    txtPathName->setValue(Value(folder));
    if (!QFileInfo(nativePath(folder)).isDir()) {
        MsgInfo(QStringLiteral("Das angegebene Verzeichnis '") + folder +
                QStringLiteral("' existiert nicht."));
        return false;
    }
    return true;
}

bool xselectpathtextbox::savevalidpathname()
{
    if (!isvalidpathname())
        return false;
    savepathname();
    return true;
}

bool xselectpathtextbox::ispath()
{
    return !txtPathName->gettext().isEmpty() && isvalidpathname();
}

void xselectpathtextbox::setenabled(bool enable)
{
    txtPathName->setEnabled(enable);
    Command1->setEnabled(enable);
}

bool xselectpathtextbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPathName && isF3(event)) {
        pickpathname();
        return true;
    }
    if (watched == Command1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        txtPathName->setReadOnly(false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kita
