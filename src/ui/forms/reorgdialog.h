#pragma once

#include "ui/forms/xform.h"

#include <QCheckBox>
#include <QStringList>

namespace kita {

class Session;
class xbutton;
class xcheckbox;

// An optional extra step of the reorganisation dialog: placed directly on the
// dialog and ticked, its action() runs after the tables; true means it failed.
class xactioncheckbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit xactioncheckbox(const QString &caption = QStringLiteral("Check1"), QWidget *parent = nullptr);
    virtual bool action() { return false; }
};

// The frame of the reorganisation: the options, the client held exclusively for
// the run, the work on one table and the handling of its failures. The tables come
// from reorgalldateien() of the derived form. A table or client that another
// session or program holds is reported, never passed over in silence.
class xreorgdialog : public xform
{
    Q_OBJECT

public:
    explicit xreorgdialog(QWidget *parent = nullptr);

    QString ctable;      // the table being worked on (shown in error messages)
    bool lerror = false; // the stop mark

    xcheckbox *chkRepairDatabase;
    xcheckbox *chkReindex;
    xcheckbox *chkPackDatabase;
    xbutton *cmdStart;
    xbutton *cmdCancel;

    // "Starten": the client held exclusively, the run, the extra steps; closes the
    // dialog whatever happened.
    void start();
    // Works on one table; nothing while the stop mark is set.
    void reorgdatei(const QString &table, const QString &caption, const QString &keyfield = QString());
    // The extra steps of the ticked action check boxes; the first that fails stops.
    void reorgext();

    // The captions of the tables passed over because they could not be had
    // exclusively, in order.
    const QStringList &skipped() const { return m_skipped; }

protected:
    virtual void reorgalldateien() {}
    // A step of the run failed: asks whether to go on (the answer sets the mark).
    void runError(int code, const QString &text, int line, const QString &operation);

private:
    void reorg();

    Session *m_session = nullptr;
    QStringList m_skipped;
};

} // namespace kita
