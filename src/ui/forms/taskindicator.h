#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace kita {

// The task mark of a record form: a picture and the number of open tasks linked to the
// record on screen. A click on the number lists the due ones, a click on the picture
// all of them, a right click on the picture makes a new task. Shown only when tasks
// are switched on (option ltasks).
class xtaskindikator : public QFrame
{
    Q_OBJECT
public:
    explicit xtaskindikator(QWidget *parent = nullptr, const QString &name = QStringLiteral("taskindikator"));

    QLabel *lblTI;
    QLabel *imgTI;

    // Counts the open tasks of the current record again and shows or hides the mark.
    // Forms call it whenever they show another record.
    void set();
    // Gives the reference of the record on screen ("ki" + key padded to ten digits,
    // several joined by ";") and counts again. Without one the indicator asks the form
    // it sits on (gettaskref).
    void settaskref(const QString &reference);
    // The reference counted: the one given, else that of the form the indicator sits on.
    QString gettaskrefid() const;
    // The number shown, 0 when the mark is hidden.
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void newTask();

    QString m_reference;
    bool m_hasReference = false;
    int m_count = 0;
};

} // namespace kita
