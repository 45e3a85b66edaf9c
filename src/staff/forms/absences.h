#pragma once

#include "ui/forms/controls.h"

class QLabel;

namespace kita {

class xlistmodul;

// A staff member's appointments and absences of one category; a row opens in the
// appointment form, where new entries belong to the staff member.
class lmfehlzeiten : public xinputcontainer
{
    Q_OBJECT
public:
    explicit lmfehlzeiten(QWidget *parent = nullptr);
    QLabel *header = nullptr;
    xlistmodul *lmFZ = nullptr;
    qint64 nmabnr = 0;

    // Filter "" all, "K" sickness, "U" leave, "W" further absences, "S" other appointments.
    void setlist(qint64 nMabNr, const QString &cFilterType = QString());
    // Deletes the marked rows after the question; whether anything was deleted.
    bool delete_();
    // After an edit in the appointment form.
    std::function<void()> afteredit;

private:
    void filltexts();
};

} // namespace kita
