#pragma once

#include "data/record.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// The files of the municipal placement portals: demand registrations of the Qarn portal
// and placement offers of the DivaVM and vlKOMM portals. Each is read without a parser,
// as the portals write them: a record runs from a line holding only its start tag to the
// next line holding only its end tag, and an element's value is the text between the
// first start tag of its name and the first end tag behind it (names exactly as written).
enum class PlacementFormat { None, Qarn, KitaVM, VlKomm };

// "QARN", "KITAVM", "VLKOMM"; "" for None.
QString placementFormatCode(PlacementFormat format);
PlacementFormat placementFormatOfCode(const QString &code);
// The format of a file's undecoded text, tested in this order: "<Bedarfsanmeldungen>",
// "<kitavm>" together with "<zusage>", "<DIDI-VLKOMM>".
PlacementFormat identifyPlacementFormat(const QByteArray &raw);
// The record element ("Bedarfsanmeldung", "zusage", "DIDI-VLKOMM").
QString placementRecordElement(PlacementFormat format);
// The text of a file of the format (vlKOMM files are Windows-1252, the others UTF-8).
QString decodePlacementText(const QByteArray &raw, PlacementFormat format);
// Puts the record tags on lines of their own (Qarn, DivaVM) and turns the date-valued
// "zusage" elements of DivaVM files into "zusagedatum"; vlKOMM files stay as delivered.
QString preparePlacementText(const QString &text, PlacementFormat format);
// The records of a prepared text, each its lines joined by carriage returns.
QStringList placementRecords(const QString &text, PlacementFormat format);

// What a file holds: its format, its prepared text and records, and why it could not
// be read ("" when it could).
struct PlacementFile
{
    PlacementFormat format = PlacementFormat::None;
    QString text;
    QStringList records;
    QString error;
};
PlacementFile readPlacementFile(const QString &path);

// Element readers over a text (the scope).
QString xmlValue(const QString &scope, const QString &name);
// dd.mm.yyyy or yyyy-mm-dd (the first ten characters); the empty date otherwise.
QDate xmlDate(const QString &scope, const QString &name);
// The n-th element of the name (1-based), trimmed; "" when there is none.
QString xmlSub(const QString &scope, const QString &name, int n = 1);
// What follows "<name" up to the next ">", without a closing "/"; "" when missing.
QString xmlAttributeText(const QString &scope, const QString &name);
// One attribute (name="value") of an attribute text, unescaped.
QString xmlAttribute(const QString &attributes, const QString &name);

// The guardian link of a reference person.
struct PlacementLink
{
    QString bezzukind;
    bool alleinerz = false;
    bool alleinsorg = false;
};

// The child of a record into kind (emptied by the caller); the record's external id.
// nullopt when a nationality it names cannot be looked up (told as a failed read of
// readDataRows is): the child is not taken without it.
[[nodiscard]] std::optional<QString> mapPlacementKind(PlacementFormat format, const QString &record,
                                                      Record &kind);
// Reference person n (1-based) of a record into adr: None when the record has no such
// person (Qarn: no n-th element; the others: only persons 1 and 2), NationalitiesUnread when
// a nationality it names cannot be looked up (told as a failed read of readDataRows is).
enum class [[nodiscard]] PlacementPerson{None, Mapped, NationalitiesUnread};
PlacementPerson mapPlacementPerson(PlacementFormat format, const QString &record, int n, Record &adr,
                                   PlacementLink *link = nullptr);
// The start of a new child's first booking (empty: no booking).
QDate placementBookingStart(PlacementFormat format, const QString &record);
// The booking's fields of the format into bu (start date, times, flags, texts); false when
// a school it names cannot be read (told as a failed read of readDataRows is).
[[nodiscard]] bool mapPlacementBooking(PlacementFormat format, const QString &record, Record &bu);

} // namespace kita
