/*
 * Prepares a database, a fixed clock and import settings so that a test can write a source file,
 * run an import and compare the stored appointments. SetUp() first runs the base fixture, then
 * registers the schema, points the settings to the folders and inserts the staff. Existing
 * appointments go in through the business object, while the checks read main.termin by SQL and so
 * see what is really stored. The staff and client rows all carry client number 1, and the reading
 * queries do not filter by client.
 */
#pragma once

// A client with three staff members, the import folders of the absence imports and
// appointments put in and read back as "typ dd.mm.-dd.mm." texts.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "staff/appointments.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita::test {

class AbsenceImportFixture : public ClientFixture
{
protected:
    // The day given here is repeated in the setNow() call of SetUp() and in the folder name of
    // doneToday(); the three have to change together. The client number 1 is likewise the mnr and
    // mannr of the rows inserted below.
    AbsenceImportFixture()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 2, 3))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setNow(QDateTime(QDate(2025, 2, 3), QTime(9, 30)));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        QDir().mkpath(source());
        QDir().mkpath(done());
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("QuellPfad"), Value(source()));
        iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ZielPfad"), Value(done()));
        // Berger with person id P1, Klein with P2, Ohne (left on 15.02.2025) with 000123.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, fname, mitarb) VALUES "
                                     "(1, 1, 'Berger', 'Berger, Eva', 1), (2, 1, 'Klein', 'Klein, Udo', 1), "
                                     "(3, 1, 'Ohne', 'Ohne, Ina', 1)")));
        const QDate entry(2010, 1, 1);
        // The placeholders are filled in pairs of entry and exit date. Berger and Klein get a null
        // QDate as exit, while Ohne's exit on 15 February falls inside the month, so one February
        // file can reach past it.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid, eintrdatum, austrdat) "
                                     "VALUES (1, 1, 'P1', ?, ?), (2, 1, 'P2', ?, ?), (3, 1, '123', ?, ?)"),
                      {Value(entry), Value(QDate()), Value(entry), Value(QDate()), Value(entry),
                       Value(QDate(2025, 2, 15))}))
            << db().lastError().toStdString();
        // Creating the table only if it is absent and deleting client 1's row before the insert
        // leaves exactly one row for that client, whether or not the base fixture had already put
        // one there.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, "
                                             "name TEXT, name2 TEXT, fzspar TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysman WHERE mannr = 1")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, fzspar) VALUES "
                                             "(1, 'K01', 'Kita', 'Sonnenschein', NULL)")));
    }
    // The path ends in a slash because file() appends the bare file name to it.
    QString source() const { return dir.path() + QStringLiteral("/in/"); }
    QString done() const { return dir.path() + QStringLiteral("/done/"); }
    QString doneToday() const { return done() + QStringLiteral("20250203/"); }

    // Every line is ended by \r\n, the last one too: {"a", "b"} becomes "a\r\nb\r\n", and an empty
    // list still gives one blank line.
    void file(const QString &name, const QStringList &lines, const QDateTime &modified = QDateTime())
    {
        QFile f(source() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        // Text still in the buffer would be written when the file closes, and that would replace
        // the modification time set below with the current one.
        f.flush();
        // Without the argument the QDateTime is invalid and the file keeps the time of writing.
        if (modified.isValid())
            f.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    // An appointment through the business object, as the program writes one.
    qint64 appointment(qint64 adrnr, const char *typ, const QDate &b, const QDate &e, bool fix = false,
                       const char *state = nullptr)
    {
        boTermin bo;
        // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and
        // does not compile in a function that returns one.
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        bo.ds.set(QStringLiteral("typ"), Value(QString::fromLatin1(typ)));
        bo.ds.set(QStringLiteral("beginndat"), Value(b));
        // An invalid end date is passed as an empty Value, so it stands for an appointment without
        // an end.
        bo.ds.set(QStringLiteral("enddat"), e.isValid() ? Value(e) : Value());
        bo.ds.set(QStringLiteral("ganztag"), Value(true));
        // The absence flag is derived from the type, so a caller cannot set up a pair that
        // disagrees.
        bo.ds.set(QStringLiteral("fehlzeit"), Value(isfehlzeittermintype(QString::fromLatin1(typ))));
        bo.ds.set(QStringLiteral("fix"), Value(fix));
        // The fixed subject marks appointments made by the test; reading it back shows whether an
        // import has replaced it.
        bo.ds.set(QStringLiteral("betreff"), Value(QStringLiteral("vorher")));
        EXPECT_TRUE(bo.write());
        const qint64 id = bo.getkey().toInt();
        // The state is set by SQL after write(), so the row holds exactly the given text whatever
        // write() stored. With nullptr that stored value stays.
        if (state) {
            EXPECT_TRUE(db().exec(QStringLiteral("UPDATE main.termin SET expstatus = ? WHERE termid = ?"),
                                  {Value(QString::fromLatin1(state)), Value(id)}));
        }
        return id;
    }

    // The staff member's appointments that are not cancelled, "K 10.02.-12.02.".
    QStringList appointments(qint64 adrnr)
    {
        QueryResult r;
        // Sorting by termid after the start date gives appointments of the same day a fixed order,
        // which list comparisons rely on.
        EXPECT_TRUE(
            db().query(QStringLiteral("SELECT typ, beginndat, enddat FROM main.termin WHERE adrnr = ? AND "
                                      "(storno = 0 OR storno IS NULL) ORDER BY beginndat, termid"),
                       {Value(adrnr)}, r));
        QStringList out;
        for (const auto &row : r.rows) {
            const QDate b = row.value(1).toDate(), e = row.value(2).toDate();
            // An appointment without an end reads as "U 10.02.-". The year is left out, so the
            // same days in two years give the same text.
            out << row.value(0).toString().trimmed() + u' ' + b.toString(QStringLiteral("dd.MM.")) + u'-' +
                       (e.isValid() ? e.toString(QStringLiteral("dd.MM.")) : QString());
        }
        return out;
    }
    // Every appointment row as it is stored, to see that a run wrote nothing.
    QStringList rows()
    {
        // Cancelled rows are included. Meant for comparing the list before and after a run; nulls
        // are read as '' or 0, so a change from null to that value does not show, nor does one in
        // a column not selected here.
        return queryRows(db(),
                         QStringLiteral("SELECT termid, adrnr, typ, beginndat, coalesce(enddat, ''), "
                                        "coalesce(expstatus, ''), coalesce(storno, 0), coalesce(betreff, '') "
                                        "FROM main.termin ORDER BY termid"));
    }
    QString field(qint64 termid, const char *name)
    {
        // A column name cannot be bound as a parameter, so it is joined into the statement and has
        // to be a real column of termin. An unknown termid and a null field both give an empty
        // string.
        return queryRows(db(),
                         QStringLiteral("SELECT coalesce(") + QString::fromLatin1(name) +
                             QStringLiteral(", '') FROM main.termin WHERE termid = ?"),
                         {Value(termid)})
            .value(0);
    }
    static QString text(const QStringList &protocol) { return protocol.join(u'\n'); }

    xprofile sysini;
};

// Valid from 1 to 28: feb(29) is an invalid QDate, since 2025 is not a leap year.
inline QDate feb(int day)
{
    return QDate(2025, 2, day);
}

} // namespace kita::test
