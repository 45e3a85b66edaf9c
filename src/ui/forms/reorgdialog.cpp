#include "ui/forms/reorgdialog.h"

#include "data/reorg.h"
#include "data/session.h"
#include "data/tables.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/statuscontrol.h"
#include "util/messages.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

xactioncheckbox::xactioncheckbox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent) {}

xreorgdialog::xreorgdialog(QWidget *parent) : xform(parent)
{
    presetDialog(*this, QStringLiteral("frmReorg"), QStringLiteral("Reorganisation"));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    auto *text =
        new QLabel(QStringLiteral("Welche Reorganisationmaßnahmen sollen durchgeführt werden?"), this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    lay->addWidget(text);
    lay->addSpacing(6);
    chkRepairDatabase = new xcheckbox(QStringLiteral("chkRepairDatabase"),
                                      QStringLiteral("Datenbank testen und ggf. reparieren"), this);
    chkReindex =
        new xcheckbox(QStringLiteral("chkReindex"), QStringLiteral("Indexdateien neu aufbauen"), this);
    chkPackDatabase = new xcheckbox(QStringLiteral("chkPackDatabase"),
                                    QStringLiteral("Gelöschte Einträge aus der Datenbank entfernen"), this);
    chkRepairDatabase->setChecked(true);
    chkReindex->setChecked(true);
    chkPackDatabase->setChecked(false);
    for (QWidget *w : {static_cast<QWidget *>(chkRepairDatabase), static_cast<QWidget *>(chkReindex),
                       static_cast<QWidget *>(chkPackDatabase)})
        lay->addWidget(w);
    lay->addStretch(1);
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    const QList<xbutton *> b =
        addButtonRow(row, this,
                     {{QStringLiteral("cmdStart"), QStringLiteral("Starten")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}},
                     ButtonRowShape::Centred);
    cmdStart = b[0];
    cmdCancel = b[1];
    cmdStart->setDefault(true);
    connect(cmdStart, &QPushButton::clicked, this, [this] { start(); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
    resize(400, 190);
}

void xreorgdialog::start()
{
    cmdStart->setEnabled(false);
    m_session = currentSession();
    m_skipped.clear();
    // The run needs the client to itself: no other session or program may have it
    // open. The hold is the one every session of the client takes.
    bool exclusive = false;
    if (m_session && m_session->isOpen()) {
        ClientHold &hold = m_session->clientHold();
        exclusive = hold.change(ClientHold::Mode::Exclusive);
        if (!exclusive) {
            MsgErr(hold.lastError());
            MsgOk(QStringLiteral("Datenbank kann nicht exclusiv geöffnet werden!\r"
                                 "Eine Reorganisation ist nicht möglich.\r\r"
                                 "Prüfen Sie bitte, ob das Programm mehrmals auf Ihrem Rechner\r"
                                 "gestartet wurde. Falls Sie an ein Netzwerk angeschlossen sind,\r"
                                 "dürfen keine anderen Teilnehmer im Netzwerk an dem Programm\r"
                                 "arbeiten."));
            closeForm();
            return;
        }
    }
    reorg();
    reorgext();
    if (exclusive && m_session->isOpen())
        m_session->clientHold().change(ClientHold::Mode::Shared);
    if (!lerror) {
        QString text = QStringLiteral("Reorganisation beendet!");
        // What could not be had exclusively is named again at the end, so that the
        // run is not taken for complete.
        if (!m_skipped.isEmpty())
            text += QStringLiteral("\r\rNicht reorganisiert wurden: ") + m_skipped.join(QStringLiteral(", "));
        MsgInfo(text);
    }
    closeForm();
}

void xreorgdialog::reorg()
{
    setEnabled(false);
    if (!m_session || !m_session->isOpen()) {
        MsgErr(QStringLiteral("Datenbank nicht geöffnet!"));
        lerror = true;
    } else {
        statusControl().openstatus(QStringLiteral("Reorganisieren"),
                                   QStringLiteral("Reorganisation wird gestartet ..."));
        reorgalldateien();
        // Pages freed by the removed rows go back once, for the whole file.
        if (!lerror && chkPackDatabase->isChecked() && m_session->isOpen()) {
            TableRepair repair(*m_session);
            if (!repair.compact())
                runError(repair.lastErrorCode(), repair.lastError(), __LINE__, QStringLiteral("reorg"));
        }
        ctable.clear();
        statusControl().closestatus();
    }
    setStatusBarText(QString());
    setEnabled(true);
}

void xreorgdialog::reorgdatei(const QString &table, const QString &caption, const QString &keyfield)
{
    if (lerror)
        return;
    if (!m_session || !m_session->isOpen()) {
        runError(0, QStringLiteral("Datenbank nicht geöffnet!"), __LINE__, QStringLiteral("reorgdatei"));
        return;
    }
    TableRepair repair(*m_session);
    QString schema, name;
    if (!repair.resolve(table, &schema, &name)) {
        runError(0, QStringLiteral("Ungültiger Tabellenname: ") + table, __LINE__,
                 QStringLiteral("reorgdatei"));
        return;
    }
    const QString folder = schema == u"main" ? m_session->clientFolder() : m_session->systemFolder();
    ctable = QDir::toNativeSeparators(folder + u'/' + name);

    bool usable = true;
    if (chkRepairDatabase->isChecked()) {
        int result = repair.test(table);
        if (result > 0) {
            statusControl().showstatus(QStringLiteral("Datei ") + caption +
                                       QStringLiteral(" wird repariert..."));
            result = repair.repair(table);
            if (result == 0) {
                MsgInfo(QStringLiteral("Die Datei ") + caption + QStringLiteral(" wurde repariert!"));
                // Tables that lost rows in the same copy are named too.
                for (const QString &other : repair.alsoDamaged()) {
                    QString otherCaption = other;
                    for (const ReorgTable &t : reorgTables())
                        if (t.table.compare(other, Qt::CaseInsensitive) == 0)
                            otherCaption = t.caption;
                    MsgInfo(QStringLiteral("Die Datei ") + otherCaption +
                            QStringLiteral(" wurde repariert!"));
                }
            }
        }
        if (result > 0) {
            MsgErr(QStringLiteral("Die Datei ") + caption + QStringLiteral(" ist beschädigt!"));
            usable = false;
        } else if (result < 0) {
            MsgInfo(QStringLiteral("Die Datei ") + caption + QStringLiteral(" kann nicht getestet werden!"));
            usable = false;
        }
    }
    if (usable && !topenexcl(table)) {
        // Another session has the table open: it is not worked on, and says so.
        MsgOk(QStringLiteral("Die Datei ") + caption +
              QStringLiteral(
                  " wird von einem anderen Benutzer verwendet und kann nicht reorganisiert werden!"));
        m_skipped << caption;
        usable = false;
    }
    if (!usable) {
        if (!MsgYesNo(QStringLiteral("Wollen Sie die Reorganisation fortsetzen?")))
            lerror = true;
        return;
    }
    if (chkPackDatabase->isChecked()) {
        statusControl().showstatus(QStringLiteral("Datei ") + caption + QStringLiteral(" wird optimiert..."));
        if (!repair.pack(table, keyfield))
            runError(repair.lastErrorCode(), repair.lastError(), __LINE__, QStringLiteral("reorgdatei"));
    }
    if (chkReindex->isChecked()) {
        statusControl().showstatus(QStringLiteral("Index der Datei ") + caption +
                                   QStringLiteral(" wird neu aufgebaut..."));
        if (!repair.reindex(table))
            runError(repair.lastErrorCode(), repair.lastError(), __LINE__, QStringLiteral("reorgdatei"));
    }
    tclose(name);
}

void xreorgdialog::reorgext()
{
    for (QObject *child : children()) {
        auto *step = qobject_cast<xactioncheckbox *>(child);
        if (!step || !step->isChecked())
            continue;
        if (step->action()) {
            lerror = true;
            return;
        }
    }
}

void xreorgdialog::runError(int code, const QString &text, int line, const QString &operation)
{
    const QString msg = QStringLiteral("Bei der Reorganisation ist ein Fehler aufgetreten!\r\r") +
                        QStringLiteral("Fehler: ") + QString::number(code).rightJustified(10) + u' ' + text +
                        QStringLiteral("\rIn Zeile: ") + QString::number(line).rightJustified(10) +
                        QStringLiteral(" von ") + operation + QStringLiteral("\rTabelle: ") + ctable +
                        QStringLiteral("\r\rWollen Sie die Reorganisation fortsetzen?");
    lerror = !MsgYesNo(msg);
}

} // namespace kita
