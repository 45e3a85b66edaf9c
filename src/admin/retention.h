#pragma once

#include "io/logfile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// Finds in the active client the children and staff whose data may be kept no
// longer, lists them as HTML pages and deletes them (or, for children who left
// more than a year ago, empties their sensitive fields). Four rules:
//   1 children who left before 31 August six years back (or a fixed date),
//   2 cancelled children admitted more than 183 days back (with the waiting-list
//     option also children waiting that long),
//   3 sensitive fields of children who left more than a year ago,
//   4 staff who left before 31 August eleven years back (or the fixed date).
// A deleted child takes everything that names it along: bookings, fees, contracts,
// mandates with their direct debits, payments, invoice blocks, attendance, archive
// entries with their files, portal rows and guardians without another role. Each
// rule runs in one transaction after a backup set of the client has been written;
// only the administrator may run them. The release writes the change-log entry.
class bodatadeleter
{
public:
    bodatadeleter();
    ~bodatadeleter();
    bodatadeleter(const bodatadeleter &) = delete;
    bodatadeleter &operator=(const bodatadeleter &) = delete;

    int nausgeschiedenekindercount = 0;
    int nabgesagtekindercount = 0;
    int narchivkindercount = 0;
    int npersonalcount = 0;
    int nkindercount = 0;
    // Children: number, "name, first name", admission and leaving date (dd.mm.yyyy);
    // rule 1 first, then rule 2, then rule 3.
    QList<QStringList> aki;
    // Staff: address number, "name, first name", leaving date.
    QList<QStringList> ama;
    bool lfixdelete = false;
    QDate dfixdeletedate;
    bool ldeletemerkmale = false;
    bool ldeletewarteliste = false;
    bool lbatchmode = false;
    bool ldellogopen = false;
    QString ctasklog;
    xlogfile oLog;
    xlogfile oDelLog;
    // The backup set written before the first change; "" until then.
    QString cbackupfile;

    bool somethingtodelete();
    int gettodeletecount(int nRule) const;
    // Writes the list of the rule into its file; the file's name ("" for no rule).
    QString gettodeleteinfo(int nRule);
    // Carries the rule out; false when nothing was changed (no right, no backup,
    // a failing statement: then every row stays as it was).
    bool delete_(int nRule);
    void openlog(const QString &cMode, const QString &cHead);
    void addlog(const QString &cText);
    void adddellog(const QString &cText);
    // Ends the delete log once; its file, "" when it was never started.
    QString enddellog();
    // Ends the list file and shows it.
    void closelog();
    void writetasklog();

    // The cut-off dates the counting uses, from today.
    QDate cutoff(int nRule) const;

private:
    struct Person
    {
        qint64 nr = 0;
        QString name;
        QDate from;
        QDate to;
    };
    int getkindertodelete(const QString &cMode);
    int getpersonaltodelete();
    bool deletekinder(int nStart, int nEnd, QStringList &lines, QStringList &files);
    bool deletepersonal(QStringList &lines, QStringList &files);
    bool archivatekinder(int nStart, int nEnd, QStringList &lines);
    bool writebackup();
    QString ruleheading(int nRule) const;
    QString since(int nRule) const;
    void stamp();

    QList<Person> m_kinder;
    QList<Person> m_personal;
    bool m_counted = false;
    bool m_dellogended = false;
};

// The heading of rule 2's texts with or without the waiting-list children.
QString abgesagteText(bool warteliste);

} // namespace kita
