#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

class bokind;

// The fields of a registration: the child's and the payer's, then each guardian's under its
// prefix EB1_ (mother), EB2_ (father) and EB3_ (another caregiver). The field table names the
// heading of a field's column; a field it does not name is the heading itself.
inline constexpr const char *kBrechtalChildColumns[] = {"EINRICHTUNG",
                                                        "KIND_NAME",
                                                        "KIND_VORNAME",
                                                        "KIND_GEBDATUM",
                                                        "KIND_GEBORT",
                                                        "KIND_GESCHLECHT",
                                                        "KIND_ORTSTEIL",
                                                        "KIND_STRASSE",
                                                        "KIND_HAUSNUMMER",
                                                        "KIND_HAUSNUMZUSATZ",
                                                        "KIND_LKZ",
                                                        "KIND_PLZ",
                                                        "KIND_ORT",
                                                        "KIND_TELEFON",
                                                        "KIND_SPRACHE",
                                                        "KIND_SPRICHTDEUTSCH",
                                                        "KIND_KONFESSION",
                                                        "KIND_STAATSANG",
                                                        "KIND_STAATSANG2",
                                                        "KIND_HAUPTWOHNSITZ",
                                                        "KIND_BEHINDERT",
                                                        "KIND_BESBETRBEDARF",
                                                        "KIND_WEITEREGESCHW",
                                                        "KIND_GESBESONDERHEIT",
                                                        "KIND_BESUCHTEEINR",
                                                        "KIND_MASERNSCHUTZ",
                                                        "KIND_IMPFBEMERKUNG",
                                                        "KIND_BEMERKUNG",
                                                        "ABHOLER",
                                                        "ANMELDUNG",
                                                        "EINTRITT",
                                                        "BETREUUNGSDAUER",
                                                        "EB_BEZUGSPERSONEN",
                                                        "BZ_KONTOINHABER",
                                                        "BZ_IBAN",
                                                        "BZ_BANKNAME"};
inline constexpr const char *kBrechtalGuardian1Columns[] = {
    "EB1_ANREDE",     "EB1_TITEL",    "EB1_NAME",       "EB1_VORNAME",       "EB1_KINDADRESSE",
    "EB1_ORTSTEIL",   "EB1_STRASSE",  "EB1_HAUSNUMMER", "EB1_HAUSNUMZUSATZ", "EB1_LKZ",
    "EB1_PLZ",        "EB1_ORT",      "EB1_TELEFON",    "EB1_TELARBEIT",     "EB1_MOBIL",
    "EB1_EMAIL",      "EB1_BERUF",    "EB1_GEBDATUM",   "EB1_KONFESSION",    "EB1_STAATSANG",
    "EB1_STAATSANG2", "EB1_HERKUNFT", "EB1_HERKUNFT2"};
inline constexpr const char *kBrechtalGuardian2Columns[] = {
    "EB2_ANREDE",     "EB2_TITEL",    "EB2_NAME",       "EB2_VORNAME",       "EB2_KINDADRESSE",
    "EB2_ORTSTEIL",   "EB2_STRASSE",  "EB2_HAUSNUMMER", "EB2_HAUSNUMZUSATZ", "EB2_LKZ",
    "EB2_PLZ",        "EB2_ORT",      "EB2_TELEFON",    "EB2_TELARBEIT",     "EB2_MOBIL",
    "EB2_EMAIL",      "EB2_BERUF",    "EB2_GEBDATUM",   "EB2_KONFESSION",    "EB2_STAATSANG",
    "EB2_STAATSANG2", "EB2_HERKUNFT", "EB2_HERKUNFT2"};
inline constexpr const char *kBrechtalGuardian3Columns[] = {
    "EB3_ANREDE",     "EB3_TITEL",    "EB3_NAME",       "EB3_VORNAME",       "EB3_KINDADRESSE",
    "EB3_ORTSTEIL",   "EB3_STRASSE",  "EB3_HAUSNUMMER", "EB3_HAUSNUMZUSATZ", "EB3_LKZ",
    "EB3_PLZ",        "EB3_ORT",      "EB3_TELEFON",    "EB3_TELARBEIT",     "EB3_MOBIL",
    "EB3_EMAIL",      "EB3_BERUF",    "EB3_GEBDATUM",   "EB3_KONFESSION",    "EB3_STAATSANG",
    "EB3_STAATSANG2", "EB3_HERKUNFT", "EB3_HERKUNFT2"};
inline constexpr auto kBrechtalColumns = joinedColumns(kBrechtalChildColumns, kBrechtalGuardian1Columns,
                                                       kBrechtalGuardian2Columns, kBrechtalGuardian3Columns);

// What the registration imports share: the client and client area of a facility name, the
// identity and address texts of a person's columns, the notes of the row that end up in
// the child's remark, and the HTML protocol of the run.
class xBaseXLSImportExt : public DeclaredSheet<kBrechtalColumns, xImportExtXLS>
{
public:
    qint64 nmannr = 0;
    qint64 nmanbernr = 0;
    QString cnote;
    QString ctelefon;
    QString cortsteil, cstrasse, clkz, cplz, cwohnort;
    // Children created, rows read, children found already present, rows refused (each
    // with its line in the protocol).
    int nkindercount = 0;
    int nread = 0, npresent = 0, nrefused = 0;

    // Makes the client of that number the active one; false when it cannot be opened or
    // the user may not open it.
    std::function<bool(qint64 mannr)> activateClient;

    // The first client or client area whose trimmed facility name is the trimmed name; a
    // client area's parent becomes the client. True when one was found and made active.
    bool setMandantWithName(const QString &name);
    // The first client area of the current client with that trimmed facility name.
    bool setMandantenBereichWithName(const QString &name);
    // The child's address of the row, kept for guardians who live there.
    void getAdressInfo();
    // "Anrede Titel Name Vorname, Straße, PLZ Ort" of the prefix's columns, empty parts
    // left out with their connectors; the address part alone.
    QString getAdressIdentStr(const QString &prefix) const;
    QString getAdressStr(const QString &prefix) const;
    // The field of a prefix ("EB1") and a name ("NAME"); empty when the import declares none.
    QString prefixedField(const QString &prefix, const char *name) const;
    // The note "label: value" when the value (of the row's field) is not empty and the
    // conversion gave nothing.
    void addNoteIfDifferent(const QString &converted, const QString &value, const QString &label);
    void addNote(const QString &text);

    void startLog();
    void addLog(const QString &text);
    void progressLog(const QString &text);
    // Writes the closing line, then the protocol under clogfile; false when it could not
    // be written (the protocol's lines say why).
    bool endLog();
    QString protocolHtml() const;
    QString closingLine() const;
    const QStringList &logLines() const { return m_log; }
    const QString &writeError() const { return m_writeError; }

protected:
    QStringList m_log;
    QString m_title;
    QString m_writeError;
};

// The registrations of a municipality's online form: every spreadsheet of the import
// folder "Brechtal", read by the field table import-brechtal.cfg, becomes in the client
// of the facility each row names an open registration with its guardians, a booking and
// the payer's bank data. A file that gave something moves into the dated destination.
class diXLSBrechtal : public xBaseXLSImportExt
{
public:
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    QDate dab;
    // The folder of the field table (the system folder when empty).
    QString cconfigpath;

    // The run; false when it could not start (field table, folders, no file) or its
    // protocol could not be written.
    bool import();
    void importDateien();
    bool setDIVA(const QString &name);
    // The rows of the current facility from ndatarow on.
    void importKind();
    // Whether the client has the child; nullopt, not yet told, when its children cannot be read.
    std::optional<bool> isKind(const QString &name, const QString &vorname, const QDate &geb) const;
    // 1, 2 or 3: the prefix of the payer.
    int getBZIdx() const;
    QString getStatusMasernSchutz() const;

private:
    enum class Outcome { Created, Present };
    bool importRow(RowUnit &unit, Outcome &outcome, QString &why);
    qint64 addKind(RowUnit &unit, Imported<bokind> &kind, QString &why);
    qint64 addAdress(RowUnit &unit, const QString &prefix, const QString &relation, bool payer, QString &why);
    bool addEB(RowUnit &unit, qint64 adrnr, const QString &relation, QString &why);
    bool addBuchung(RowUnit &unit, QString &why);
    // The nationality (and second one) of the prefix's columns, with the note's label; false
    // with why when the nationalities cannot be read.
    bool putNationality(ImportedBo &bo, const QString &prefix, const QString &label, QString &why);

    // The guardians of the row before in this facility's block.
    struct Previous
    {
        QString ident[3];
        qint64 adrnr[3] = {0, 0, 0};
        QString phone[3];
    } m_prev;
    QString m_phone[3]; // the phones of the row's guardian addresses
};

// The entry procedure of the import menu.
bool importBrechtal();

} // namespace kita
