#include "ui/forms/daylogform.h"

#include "data/boenv.h"
#include "data/chloghtml.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "util/appcontext.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

constexpr qint64 kAllUsers = 0;
constexpr qint64 kSystemAdministrator = 99999;

// The users to choose from: all, the system administrator, then the users of the
// system folder by name.
QList<QPair<Value, QString>> userRows()
{
    QList<QPair<Value, QString>> rows{{Value(kAllUsers), QStringLiteral("- Alle Benutzer -")},
                                      {Value(kSystemAdministrator), QStringLiteral("Systemadministrator")}};
    // The users' table: the server's while the program works on one.
    Connection *c = tableConnection(QStringLiteral("sysuse"));
    if (!c || !tablePresent(QStringLiteral("sysuse")))
        return rows;
    QueryResult r;
    if (c->query(QStringLiteral("SELECT usernr, trim(fullname), trim(name) FROM ") +
                     tableRef(QStringLiteral("sysuse")) +
                     QStringLiteral(" WHERE usernr <> ? ORDER BY upper(trim(fullname)), usernr"),
                 {Value(kSystemAdministrator)}, r))
        for (const auto &row : r.rows) {
            const QString full = row.value(1).toString(), login = row.value(2).toString();
            rows.append({Value(row.value(0).toInt()), full.isEmpty() ? login : full});
        }
    return rows;
}

} // namespace

sysfrmtagesprotokoll::sysfrmtagesprotokoll(const QString &filter)
{
    cname = QStringLiteral("sysfrmtagesprotokoll");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Protokoll anzeigen"));
    setMinimumSize(800, 400);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    lay->addLayout(top);
    lblTag = new QLabel(QStringLiteral("Tag"), this);
    lblTag->setObjectName(QStringLiteral("lblTag"));
    lblTag->installEventFilter(this);
    txtDay = new xdatetextbox(QStringLiteral("txtDay"), this);
    txtDay->setFixedWidth(100);
    cmdPrevDay = new xbutton(QStringLiteral("cmdPrevDay"), QStringLiteral("<"), this);
    cmdPrevDay->setToolTip(QStringLiteral("Vorheriger Tag"));
    cmdNextDay = new xbutton(QStringLiteral("cmdNextDay"), QStringLiteral(">"), this);
    cmdNextDay->setToolTip(QStringLiteral("Nächster Tag"));
    for (xbutton *b : {cmdPrevDay, cmdNextDay})
        b->setFixedWidth(28);
    cmdRefresh = new xbutton(QStringLiteral("cmdRefresh"), QStringLiteral("Aktualisieren"), this);
    auto *lblUser = new QLabel(QStringLiteral("Benutzer"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    cboUser = new xcombobox(QStringLiteral("cboUser"), this);
    cboUser->setRows(userRows());
    cboUser->setMinimumWidth(200);
    top->addWidget(lblTag, 0, 0);
    top->addWidget(txtDay, 0, 1);
    top->addWidget(cmdPrevDay, 0, 2);
    top->addWidget(cmdNextDay, 0, 3);
    top->addWidget(cmdRefresh, 0, 4);
    top->addWidget(lblUser, 0, 5, Qt::AlignRight);
    top->addWidget(cboUser, 0, 6);
    top->setColumnStretch(7, 1);
    lblTo = new QLabel(QStringLiteral("bis"), this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    txtTo = new xdatetextbox(QStringLiteral("txtTo"), this);
    txtTo->setFixedWidth(100);
    lblDataFilter = new QLabel(QStringLiteral("Datenfilter"), this);
    lblDataFilter->setObjectName(QStringLiteral("lblDataFilter"));
    txtDataFilter = new xtextbox(QStringLiteral("txtDataFilter"), this);
    txtDataFilter->maxLen(20);
    lblTypeFilter = new QLabel(QStringLiteral("Typ"), this);
    lblTypeFilter->setObjectName(QStringLiteral("lblTypeFilter"));
    txtTypeFilter = new xtextbox(QStringLiteral("txtTypeFilter"), this);
    txtTypeFilter->maxLen(10);
    top->addWidget(lblTo, 1, 0);
    top->addWidget(txtTo, 1, 1);
    top->addWidget(lblDataFilter, 1, 2, 1, 2, Qt::AlignRight);
    top->addWidget(txtDataFilter, 1, 4);
    top->addWidget(lblTypeFilter, 1, 5, Qt::AlignRight);
    top->addWidget(txtTypeFilter, 1, 6);
    for (QWidget *w : std::initializer_list<QWidget *>{lblTo, txtTo, lblDataFilter, txtDataFilter,
                                                       lblTypeFilter, txtTypeFilter})
        w->setVisible(false);

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setOpenLinks(false);
    lay->addWidget(browser, 1);
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    const QList<xbutton *> b =
        addButtonRow(row, this,
                     {{QStringLiteral("cmdPrint"), QStringLiteral("Protokoll drucken"), QChar(), false, true},
                      {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    cmdPrint = b[0];
    cmdClose = b[1];

    connect(cmdRefresh, &QPushButton::clicked, this, &sysfrmtagesprotokoll::refresh);
    connect(cmdPrevDay, &QPushButton::clicked, this, [this] { moveDay(-1); });
    connect(cmdNextDay, &QPushButton::clicked, this, [this] { moveDay(1); });
    connect(cboUser, qOverload<int>(&QComboBox::activated), this, [this] { refresh(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (!m_page.isEmpty() && uiHooks().htmlPrinter)
            uiHooks().htmlPrinter(m_page, windowTitle());
    });

    const QString f = filter.trimmed();
    if (f.size() == 2)
        txtDataFilter->setValue(Value(f));
    else if (!f.isEmpty())
        txtTypeFilter->setValue(Value(f));
    txtDay->setValue(Value(appContext().today()));
    const bool admin = appContext().flag(AppFlag::AdminMode);
    cboUser->setValue(Value(admin ? kAllUsers : appContext().userNumber()));
    resize(860, 560);
    refresh();
}

sysfrmtagesprotokoll::~sysfrmtagesprotokoll() = default;

void sysfrmtagesprotokoll::refresh()
{
    if (!m_page.isEmpty())
        QFile::remove(m_page);
    m_page.clear();
    const QDate day = txtDay->value().toDate();
    if (!day.isValid())
        return;
    const QString data = txtDataFilter->gettext(), type = txtTypeFilter->gettext();
    // A data area that all clients share is shown for the whole client group.
    const qint64 mnr = !data.isEmpty() && !ismantable(data.left(2)) ? 0 : appContext().clientNumber();
    const QDate to = txtTo->isVisible() ? txtTo->value().toDate() : QDate();
    m_page =
        getdaylog(day, cboUser->value().toInt(), mnr, data, type, to.isValid() ? to.addDays(1) : QDate());
    if (m_page.isEmpty())
        return;
    // Read here: the browser would not load the same file name again.
    QFile file(m_page);
    if (!file.open(QIODevice::ReadOnly))
        return;
    browser->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(m_page).absoluteFilePath()));
    browser->setHtml(QString::fromUtf8(file.readAll()));
    browser->setFocus();
}

void sysfrmtagesprotokoll::toggleRange()
{
    const bool show = !txtTo->isVisibleTo(this);
    lblTag->setText(show ? QStringLiteral("Ab") : QStringLiteral("Tag"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblTo, txtTo, lblDataFilter, txtDataFilter,
                                                       lblTypeFilter, txtTypeFilter})
        w->setVisible(show);
    if (show)
        txtTo->setValue(Value(appContext().today()));
}

bool sysfrmtagesprotokoll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblTag && event->type() == QEvent::MouseButtonDblClick) {
        toggleRange();
        return true;
    }
    return xform::eventFilter(watched, event);
}

void sysfrmtagesprotokoll::moveDay(int days)
{
    const QDate day = txtDay->value().toDate();
    txtDay->setValue(Value((day.isValid() ? day : appContext().today()).addDays(days)));
    refresh();
}

void registerDayLogForms(FormFactory &factory)
{
    registerForm<sysfrmtagesprotokoll, QString>(factory, QStringLiteral("sysfrmtagesprotokoll"));
}

void showDayLog(const QString &filter)
{
    formsRegistry().doform(QStringLiteral("sysfrmtagesprotokoll"), {Value(filter)});
}

} // namespace kita
