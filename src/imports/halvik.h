#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"
#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kita {

class BatchRun;
class HalvikPeople;
class ImportGroupAssignments;

// The midday-care children of another operator's schools from one spreadsheet into the
// active client: the child (continued when it is there), the guardian who pays, the group
// and client area of the school, a booking and a fee agreement whose one position is the
// fee type that the monthly amount names. The operator's six fee types are written first.
// The columns of the operator's sheet; EINRICHTUNG (the school), KIND_NAME and EB1_VORNAME
// are required.
inline constexpr const char *kHalvikColumns[] = {"EINRICHTUNG", "KIND_NAME",   "KIND_VORNAME", "EB1_ANREDE",
                                                 "EB1_NAME",    "EB1_VORNAME", "EB1_STRASSE",  "EB1_ORT",
                                                 "DEB_NR",      "Betrag",      "ZEIT",         "KLASSE"};

class diMBHalvik : public DeclaredSheet<kHalvikColumns>
{
public:
    // The operator's amounts of the fee types K1, K2, L1, L2, V1 and V2, in that order,
    // and the first day of the school year imported.
    struct Settings
    {
        Money amounts[6];
        bool complete = false; // every amount is set
        QDate start = QDate(2022, 9, 1);
    };
    // The settings as stored in the system ini (section ImportMBHalvik).
    static Settings storedSettings();
    static const char *const kFeeIds[6];

    Settings settings;
    QDate dab, dbis;
    qint64 nmannr = 0;
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    qint64 nadrnr = 0;
    int nkindercount = 0;
    // Rows read, children created and continued, rows refused (each with its line).
    int nread = 0, ncreated = 0, ncontinued = 0, nrefused = 0;
    // The protocol file of the last run (in the temp folder).
    QString clogfile;

    // The run over the file; false when it could not be read, is not of the layout, the
    // amounts are not set or the protocol could not be written (a message says which).
    bool import(const QString &file);
    // The six fee types with their amounts from the start of the school year.
    bool createBeitragsarten(RowUnit &unit, QString &why);
    // The client area of the school below the active client, created when missing; 0 for
    // an empty name or when it cannot be created.
    qint64 getManBereichNr(RowUnit &unit, const QString &name);
    // The kind of care the amount buys: the index 0..5 of its fee type, -1 for none.
    int kindOfAmount(const Money &amount) const;
    static QString kindLabel(int kind);
    static int kindCategory(int kind);
    const QStringList &logLines() const { return m_log; }

private:
    void importKinderOfMandant(BatchRun &run);
    bool importRow(RowUnit &unit, QString &why);
    // The stored child or address of the row's: 0 for none, nothing when they cannot be read.
    std::optional<qint64> isKindInBestand(const QString &name, const QString &vorname, const QString &plz,
                                          const QString &street);
    std::optional<qint64> isAdressInBestand(const QString &name, const QString &vorname, const QString &plz,
                                            const QString &street);
    // The child's guardian of that name: 0 for none, nothing when they cannot be read.
    std::optional<qint64> isBezugsperson(const QString &name, const QString &vorname) const;
    bool addKind(RowUnit &unit, QString &why);
    bool abgleichKinderDaten(RowUnit &unit, QString &why);
    qint64 addAdresse(RowUnit &unit, QString &why);
    bool abgleichAdressDaten(RowUnit &unit, qint64 adrnr, QString &why);
    bool addBezugsperson(RowUnit &unit, qint64 adrnr, QString &why);
    bool addGruppe(RowUnit &unit, QString &why);
    bool addBuchung(RowUnit &unit, QString &why);
    bool addBeitragsvereinbarung(RowUnit &unit, QString &why);
    void addLog(const QString &text);
    QString plz() const;
    QString ort() const;
    QString salutation() const;
    qint64 debtorNumber() const;

    QString m_cbereich;
    qint64 m_nmbnr = 0;
    QString m_areaError;
    qint64 m_feeTypes[6] = {0, 0, 0, 0, 0, 0};
    QStringList m_log;
    QStringList m_rowLog;
    // The run's children and addresses of the postcodes its rows looked in.
    std::shared_ptr<HalvikPeople> m_children, m_addresses;
    ImportGroupAssignments *m_groups = nullptr; // the run's, while it runs
    bool m_newChild = false;                    // the row's child was made by it
};

// The entry procedure of the import menu: the file chosen by the user.
bool importMBHalvik();

} // namespace kita
