#pragma once

#include "util/value.h"

#include <QList>
#include <QString>

namespace kita {

// The duty kinds in memory, in display order, as the roster, its sums and its checks read them.
class bodienstarten
{
public:
    struct Row
    {
        qint64 idnr = 0;
        QString bez, typ, id;
        qint64 bcolor = 0;
        QString begzeit, endzeit;
    };

    // Reads the duty kinds; an empty table first gets the standard ones.
    bodienstarten();

    // Clears the table, creates the standard kinds when none exist, reads all kinds ordered
    // by order number and name; false when none could be read.
    bool setdartarray();
    // Creates the ten standard duty kinds.
    static bool createstandarddienstarten();
    // The number of duty kinds stored for the client; -1 when they cannot be read.
    static int countdienstarten();

    // A text selects by short code, a number by key (or by row when lgetbyindex is set).
    bool setactivedienstart(const Value &v);
    // The first row whose code equals the trimmed code exactly (case counts); 0 when none.
    int getidxofid(const QString &code);

    QString getdartbez(const Value &v);
    QString getdarttyp(const Value &v);
    QString getdartid(const Value &v);
    QString getbeginnzeit(const Value &v);
    QString getendzeit(const Value &v);
    // White (16777215) when nothing is found or the colour is 0.
    qint64 getcolor(const Value &v);
    int getdartcount() const { return ndartcount; }
    // True unless the kind is a break; a code of no kind counts as working time.
    bool isarbeitszeit(const Value &v);

    int ndartcount = 0;
    QList<Row> adart;
    qint64 ndartnr = 0;
    int ndartidx = 0;
    bool lgetbyindex = false;

private:
    const Row *row(const Value &v);
};

} // namespace kita
