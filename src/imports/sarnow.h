#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace kita {

class BatchRun;
class xlogfile;
class xIBANValidator;

// Whether a stored surname is the given one by their name keys (importNameKey), where an
// apostrophe in the given surname stands for any one letter of the stored one.
bool sameSurname(const QString &stored, const QString &given);
// "Herr" as the program stores it ("Herrn"); any other salutation as given.
QString sarnowSalutation(const QString &text);
// The relation to the child a salutation gives: "Mutter" for "Frau", "Vater" for "Herrn".
QString relationOfSalutation(const QString &salutation);
// The first run of digits of a text as a number; 0 when there is none.
qint64 firstNumberIn(const QString &text);
// Days of one kind of midday care: the digit the cell starts with, 0 otherwise.
int sarnowDays(const QString &cell);
// The booking-time category of a category text: "kurz" 2, "lang" 3, "verl" 4, else 0.
int sarnowCategory(const QString &text);
// The items of the three kinds joined as the booking texts read: long and extended with
// " und "; the short item in front with ", " when that holds "und", else with " und ".
QString sarnowJoin(const QString &shortItem, const QString &longItem, const QString &extendedItem);
// "2x kurz, 3x lang und 1x verl." from the days of the three kinds, cut to 40.
QString sarnowBookingText(int shortDays, int longDays, int extendedDays);

// The booked holiday days of a "GEBUCHTE TAGE" cell: the items holding "_", one line
// each with blanks for "_", their number and the summary "2 x kurz und 1 x lang".
struct SarnowHolidayDays
{
    QString summary;
    QString list;
    int days = 0;
    static SarnowHolidayDays parse(const QString &text);
};

// The columns of the registration sheet and of the sheet of staff functions, one table for the
// import that reads both.
inline constexpr const char *kSarnowChildColumns[] = {"NAME DER GRUNDSCHULE",
                                                      "KIND NACHNAME",
                                                      "KIND VORNAME",
                                                      "ANTRAGSTELLER ANREDE",
                                                      "ANTRAGSTELLER TITEL",
                                                      "ANTRAGSTELLER NAME",
                                                      "ANTRAGSTELLER VORNAME",
                                                      "ANTRAGSTELLER ADRESSE",
                                                      "ANTRAGSTELLER PLZ",
                                                      "ANTRAGSTELLER ORT",
                                                      "ANTRAGSTELLER TELEFON",
                                                      "ANTRAGSTELLER EMAIL",
                                                      "ANTRAGSTELLER IBAN",
                                                      "ANTRAGSTELLER BIC",
                                                      "DEB_NR",
                                                      "ABWEICHENDER KONTOINHABER ANREDE",
                                                      "ABWEICHENDER KONTOINHABER NAME",
                                                      "ABWEICHENDER KONTOINHABER VORNAME",
                                                      "ABWEICHENDER KONTOINHABER STRASSE",
                                                      "ABWEICHENDER KONTOINHABER PLZ",
                                                      "ABWEICHENDER KONTOINHABER ORT",
                                                      "ABWEICHENDER KONTOINHABER IBAN",
                                                      "ABWEICHENDER KONTOINHABER BIC",
                                                      "BUCHUNGSZEITKATEGORIE",
                                                      "KIND JAHRGANGSSTUFE",
                                                      "KURZE MITTAGSBETREUUNG",
                                                      "LANGE MITTAGSBETREUUNG",
                                                      "VERLÄNGERTE MITTAGSBETREUUNG",
                                                      "BEFREIUNG",
                                                      "GEBUCHTE TAGE"};
inline constexpr const char *kSarnowStaffColumns[] = {"MABNAME", "ID",  "ART",      "FUNKTION",
                                                      "SEIT",    "BIS", "ANMERKUNG"};
inline constexpr auto kSarnowColumns = joinedColumns(kSarnowChildColumns, kSarnowStaffColumns);

// The midday-care registrations of a town's primary schools: one row per child with the
// applicant (a guardian), an optional payer of its own, and the child's booking and fee
// agreement for the school year (regular mode, with a group) or for single holiday days.
// A child, address or guardian already in the client is continued and brought up to date.
// The staff functions of a second sheet go to the staff records.
class diMBSarnow : public DeclaredSheet<kSarnowColumns>
{
public:
    // The columns per role.
    static constexpr Column cfschule{"NAME DER GRUNDSCHULE"};
    static constexpr Column cfkindname{"KIND NACHNAME"};
    static constexpr Column cfkindvorname{"KIND VORNAME"};
    static constexpr Column cfanrede{"ANTRAGSTELLER ANREDE"};
    static constexpr Column cftitel{"ANTRAGSTELLER TITEL"};
    static constexpr Column cfname{"ANTRAGSTELLER NAME"};
    static constexpr Column cfvorname{"ANTRAGSTELLER VORNAME"};
    static constexpr Column cfstrasse{"ANTRAGSTELLER ADRESSE"};
    static constexpr Column cfplz{"ANTRAGSTELLER PLZ"};
    static constexpr Column cfort{"ANTRAGSTELLER ORT"};
    static constexpr Column cftelefon{"ANTRAGSTELLER TELEFON"};
    static constexpr Column cfemail{"ANTRAGSTELLER EMAIL"};
    static constexpr Column cfiban{"ANTRAGSTELLER IBAN"};
    static constexpr Column cfbic{"ANTRAGSTELLER BIC"};
    static constexpr Column cfdebnr{"DEB_NR"};
    static constexpr Column cfbzanrede{"ABWEICHENDER KONTOINHABER ANREDE"};
    static constexpr Column cfbzname{"ABWEICHENDER KONTOINHABER NAME"};
    static constexpr Column cfbzvorname{"ABWEICHENDER KONTOINHABER VORNAME"};
    static constexpr Column cfbzstrasse{"ABWEICHENDER KONTOINHABER STRASSE"};
    static constexpr Column cfbzplz{"ABWEICHENDER KONTOINHABER PLZ"};
    static constexpr Column cfbzort{"ABWEICHENDER KONTOINHABER ORT"};
    static constexpr Column cfbziban{"ABWEICHENDER KONTOINHABER IBAN"};
    static constexpr Column cfbzbic{"ABWEICHENDER KONTOINHABER BIC"};
    static constexpr Column cfzeitkat{"BUCHUNGSZEITKATEGORIE"};
    static constexpr Column cfklasse{"KIND JAHRGANGSSTUFE"};

    bool limportferienbuchungen = false;
    QDate dab, dbis;
    // Nothing when the schemas could not be read: then the sheet's rows are passed over.
    std::optional<qint64> nbsmanr = 0;
    QString cfbid, cfbbez, cfbinfo;
    int nfbtage = 0;
    QString cimppath;
    qint64 nmannr = 0;
    int nkindercount = 0;
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    qint64 nbznr = 0;
    bool lsilent = false;

    // The holiday-period dialog: "" when cancelled, else "first day#last day#holiday id"
    // (German dates) for the proposed id.
    std::function<QString(const QString &id)> selectFerienZeitraum;
    // Created, continued (updated) and refused rows of the last run, each named.
    ImportProtocol protocol{ImportNoun::kinder()};
    // The protocol page of the last run; "" when none was written.
    QString clogfile;

    // The school year's children with the client's standard fee scheme.
    void importMB();
    // The holiday bookings of the period and id chosen in the dialog; false (nothing
    // imported) when it is cancelled or gives no valid period.
    bool importFB(const QString &cferienid = QStringLiteral("SF"));
    // The staff functions of a sheet chosen in the file dialog.
    void importMabFun();
    // The run on the file chosen in the file dialog.
    void import();
    // The run on a file; false when it cannot be read or has not the expected columns
    // (after the message).
    bool importFile(const QString &file);
    bool importMabFunFile(const QString &file);

    // The stored period of the regular mode (default the school year 2025/26).
    static QPair<QDate, QDate> storedPeriod();

private:
    QString chooseFile() const;
    void startLog(const ImportNoun &what);
    void addLog(const QString &text, int colour);
    void progressLog();
    // A line of the current row, written once the row's records stand.
    void rowLog(const QString &text, int colour);
    void endLog();
    void importKinderOfMandant();
    bool importRow(RowUnit &unit, QString &why, bool &continued);
    // The stored child, address or guardian of the row's: 0 for none, nothing when they
    // cannot be read.
    std::optional<qint64> isKindInBestand(const QString &name, const QString &vorname, const QString &strasse,
                                          const QString &plz) const;
    std::optional<qint64> isAdressInBestand(const QString &name, const QString &vorname,
                                            const QString &strasse, const QString &plz) const;
    std::optional<qint64> isBezugsperson(const QString &name, const QString &vorname) const;
    bool addKind(RowUnit &unit, QString &why);
    bool abgleichKinderDaten(RowUnit &unit, qint64 kindnr, QString &why);
    qint64 addAdresse(RowUnit &unit, bool payer, QString &why);
    bool abgleichAdressDaten(RowUnit &unit, qint64 adrnr, bool payer, bool noPayer, QString &why);
    bool addBezugsperson(RowUnit &unit, qint64 adrnr, QString &why);
    void completeBankverbindung(ImportedBo &a);

    // Bookings and agreements of a row (regular and holiday mode).
    bool addGruppe(RowUnit &unit, const QString &name, QString &why);
    bool addBuchung(RowUnit &unit, const QString &school, QString &why);
    bool addBeitragsvereinbarung(RowUnit &unit, QString &why);
    bool addFerienBuchung(RowUnit &unit, const QString &school, QString &why);
    bool addFerienBeitragsvereinbarung(RowUnit &unit, QString &why);
    bool setFerienbuchungstage(const QString &text);
    bool fillBooking(ImportedBo &be, const QString &school, QString &why);
    bool writeAgreement(RowUnit &unit, const QList<QPair<qint64, QString>> &positions, int quantity,
                        QString &why);
    QString getBuchungsText() const;

public:
    qint64 getManBereichNr(const QString &name);
    // The school of that name, 0 when none; nullopt, not yet told, when the schools cannot be read.
    std::optional<qint64> getSchuleNr(const QString &name);
    int lookups = 0; // lookups of client areas and schools that reached the tables

private:
    // False when the function types could not be read (the caller tells it).
    bool getFunktionen();
    qint64 getFunktionsNr(const QString &designation) const;
    void importMabFunRows();

    QString m_cbereich, m_cschule;
    qint64 m_nmbnr = 0, m_nschulenr = 0;
    QList<QPair<qint64, QString>> m_funktionen;
    xlogfile *m_log = nullptr;
    QStringList *m_rowLines = nullptr;
    xIBANValidator *m_iban = nullptr;
};

} // namespace kita
