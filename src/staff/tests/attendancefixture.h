#pragma once

// A client with children booked into the group "Igel" for the attendance lists' tests:
// today is Monday, 6 October 2025, so September 2025 lies wholly in the past.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"

#include <QString>

namespace kita::test {

class AttendanceFixture : public ClientFixture
{
protected:
    explicit AttendanceFixture(const QDate &today = QDate(2025, 10, 6)) : ClientFixture(childClient(today)) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        exec("INSERT INTO main.gruppe (grunr, mnr, bez, typ) VALUES (1, 1, 'Igel', '1'), (2, 1, 'Bären', "
             "'1')");
    }
    void exec(const char *sql) { ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql; }
    // A child enrolled from enrolled with a standard booking from booked, in group 1.
    void child(qint64 kindnr, const QString &name, const QString &vorname, const QString &enrolled,
               const QString &booked, const QString &art = QStringLiteral("0"),
               const QString &mode = QString(), qint64 grunr = 1)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, mnr, name, vorname, fname, aufndat, "
                                     "status) VALUES (?, 1, ?, ?, ?, ?, '+')"),
                      {kindnr, name, vorname, name + QStringLiteral(", ") + vorname,
                       QDate::fromString(enrolled, Qt::ISODate)}));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, mnr, kindnr, belvon, art, btmode) "
                                     "VALUES (?, 1, ?, ?, ?, ?)"),
                      {kindnr, kindnr, QDate::fromString(booked, Qt::ISODate), art, mode}));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.gruki (gknr, mnr, kindnr, grunr, gkvon) VALUES "
                                     "(?, 1, ?, ?, ?)"),
                      {kindnr, kindnr, grunr, QDate(2020, 9, 1)}));
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
};

} // namespace kita::test
