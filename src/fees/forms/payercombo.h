#pragma once

#include "ui/forms/controls.h"

namespace kita {

// The payers of one fee voucher or agreement to pick from: payer, second payer, further payer
// and youth office, each once, in that order. The value of an entry is the payer's kind ("B",
// "A", "W", "J") followed by its number.
class cbobeitragszahler : public xcombobox
{
    Q_OBJECT
public:
    explicit cbobeitragszahler(const QString &name, QWidget *parent = nullptr);

    int nitems = 0;

    // False when a payer could not be read: the list ends there, the reader told it once,
    // and the caller offers no list that lacks a payer.
    [[nodiscard]] bool filllist(qint64 nbznr, qint64 nabznr, qint64 nwbznr, qint64 njanr);
    // False when the payer could not be read; one whose record is gone is left out.
    [[nodiscard]] bool addbz(qint64 nbznr, const QString &cbztype);
    [[nodiscard]] bool addja(qint64 njanr);
    void addentry(const QString &cname, const QString &cid);
};

} // namespace kita
