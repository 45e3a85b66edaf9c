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

    void filllist(qint64 nbznr, qint64 nabznr, qint64 nwbznr, qint64 njanr);
    void addbz(qint64 nbznr, const QString &cbztype);
    void addja(qint64 njanr);
    void addentry(const QString &cname, const QString &cid);
};

} // namespace kita
