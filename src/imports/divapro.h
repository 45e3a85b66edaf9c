#pragma once

#include "imports/kindgeneric.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class Connection;

// The readings of a source database's column values during a migration.
namespace divavalue {
// The value as text: texts trimmed, whole numbers as digits, dates as dd.mm.yyyy; null "".
QString text(const Value &v);
double number(const Value &v);
// Null false; a truth value itself; a number true when 1; a text beginning with j/J or "1".
bool boolean(const Value &v);
// The date of the value (a date, or a text dd.mm.yyyy / yyyy-mm-dd at its start); the
// placeholders 31.12.2999, 06.06.2079 and 01.01.1900 give the empty date.
QDate date(const Value &v);
// Of parts separated by "#" the first, or the second when the first is empty, without
// "mailto:", trimmed.
QString email(const Value &v);
} // namespace divavalue

// Facilities kept in another program's SQL database moved into this system: for each
// configured client id the client record, then in that client the groups, doctors,
// staff with employments and group leads, children with guardians, bookings, group
// assignments and fee agreements. Nothing is matched against existing records.
class diDivaPro
{
public:
    // The source database, open; every client id goes into its queries as a bound value.
    Connection *source = nullptr;
    // Makes the client with that id the active one; false when it cannot be opened.
    std::function<bool(const QString &id)> setMandant;
    // Progress between units (a client's part, a person): false cancels the run.
    std::function<bool(const QString &label, int done)> progress;

    ImportProtocol protocol{ImportNoun::kinder()};

    // Imports the clients of the ids in their order; false when nothing could be read.
    bool import(const QStringList &clientIds);

private:
    bool importMandant(const QString &id);
    bool importMandantDaten(const QString &id);
    // Writes the client record of the facility in its unit; tell false when the failure is
    // not the protocol's to name.
    bool writeMandant(RowUnit &unit, const QString &id, const QHash<QString, Value> &facility,
                      const QHash<QString, Value> &places, const QHash<QString, Value> &owner, bool &tell,
                      QString &why);
    void importGruppen(const QString &id);
    void importAerzte(const QString &id);
    void importMitarbeiter(const QString &id);
    // One staff member with staff record, employments and group leads; false (why says
    // what failed, when it can) at the first write that fails.
    bool importPerson(RowUnit &unit, const QHash<QString, Value> &r, QString &why);
    void importKinder(const QString &id);
    bool importKind(RowUnit &unit, const QHash<QString, Value> &child, QString &why);

    QList<QHash<QString, Value>> rows(const QString &sql, const QList<Value> &params);
    QString lookupName(const QString &table, const QString &key, const QString &field, qint64 nr);
    QString getNationalitaet(qint64 n);
    QString getSprache(qint64 n);
    QString getKonfession(qint64 n);
    QString getAdrName(qint64 n);
    // A new address of the row, mapped by its source number; 0 when it was not written (why
    // set when the nationalities cannot be read).
    qint64 writeAddress(RowUnit &unit, const QHash<QString, Value> &row, const char *flag, bool nationalities,
                        QString &why);
    // The record's nationality and second one by the row's numbers; false with why when the
    // nationalities cannot be read.
    bool putNationalities(ImportedBo &bo, const QHash<QString, Value> &row, QString &why);
    bool step(const QString &label);

    QHash<QString, qint64> m_ocoad; // source address number -> new address number
    QHash<QString, qint64> m_ocogr; // source group number -> new group number
    int m_done = 0;
    bool m_cancelled = false;
};

} // namespace kita
