#pragma once

#include "imports/baseimportconverter.h"
#include "imports/importbase.h"
#include "io/importxls.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

namespace kita {

class ImportChildNames;
struct RunMandates;
class xsepamandat;
struct KindRowObjects;
class MandateRunState;

// The trimmed parts that are not empty, joined by sep.
QString joined(const QStringList &parts, const QString &sep);
// The row's week times "hh:mm|hh:mm" Monday to Friday joined by "#" from the start and
// end columns prefixFrom + day and prefixTo + day (day MO ... FR); a day without both
// times or whose start is not before its end stays empty; "" when all days are.
QString weekTimes(const xImportXLS &sheet, const QString &prefixFrom, const QString &prefixTo);
// The refusal of the row's filled columns of those kinds that cannot be read so: dates,
// numbers, times; "" when all can.
QString unreadableColumns(const xImportXLS &sheet, const QStringList &dates, const QStringList &numbers,
                          const QStringList &times);
// Sets a text field when it fits its length; else why names the column and false.
bool putImportText(class xbo &bo, const QString &field, const QString &value, const QString &column,
                   QString &why);
// One text of an import row: the field it goes into, the value, the column it came from.
struct ImportText
{
    const char *field;
    QString value;
    const char *column;
};
// Sets each text as putImportText does; false at the first that does not fit.
bool putImportTexts(class xbo &bo, std::initializer_list<ImportText> texts, QString &why);
// A record of the client's table by its trimmed designation, created with more when missing;
// 0 for an empty name or when it cannot be created. A table without a key (the attributes'
// list of names) gives 1 for a name it holds or took.
qint64 findOrCreateByName(const QString &dataId, const QString &table, const QString &field,
                          const QString &name, const QList<QPair<QString, class Value>> &more = {});
// The child's assignment to a main group from a date (to an end, when given), unless the
// child has one of that group and start already (existed is then true): a second run of an
// import keeps its one assignment. False with why when it cannot be stored.
bool assignMainGroup(qint64 kindnr, qint64 grunr, const QDate &von, const QDate &bis, bool &existed,
                     QString &why);
// The key of a row of a code table (id and designation bez, such as the confessions
// "konfess" and nationalities "stangeh") that the text names by its key or designation,
// case ignored; "" when none. An empty text gives "" with found true. A confession is the
// import converter's (getKonfessionID).
QString importCodeOf(const QString &dataId, const QString &table, const QString &text, bool *found = nullptr);
// Sets field to the code of the column's text (importCodeOf); false with why naming the
// column when the text names none.
bool putImportCode(class xbo &bo, const QString &field, const QString &dataId, const QString &table,
                   const QString &column, const xImportXLS &sheet, QString &why);
// The confession and both nationalities from the columns prefix + KONFESSION, STAATSANG
// and STAATSANG2.
bool putImportCodes(class xbo &bo, const xImportXLS &sheet, const QString &prefix, QString &why);

// The children of a spreadsheet template: one row is a child with address, up to two
// guardians, a payer, booking, group, SEPA mandate and fee agreement. A facility column
// spreads the rows over the clients of those facilities.
class diKindGeneric : public xImportXLS
{
public:
    QString cmode;
    QString cmerkmale;
    int nmerkmale = 0;
    QString cpfeb1 = QStringLiteral("EB1");
    QString cpfeb2 = QStringLiteral("EB2");
    QString cpfbz = QStringLiteral("BZ");
    QString clabelbezug = QStringLiteral("BEZUGZUKIND");
    QString clabellkz = QStringLiteral("LKZ");
    // An empty relation of a guardian is taken from the salutation (Frau: Mutter).
    bool lbezugausanrede = true;
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    QDate dab, dbis;
    qint64 nbeitragsschemanr = 0;
    qint64 nsmnr = 0;
    int nbuzeitkat = 0; // the booking's category, which prices fee types of fixed amounts

    // Makes the client whose facility name or short name is that name the active one;
    // false when none matches or it cannot be opened. Without it every row goes into the
    // active client and the facility column is not read.
    std::function<bool(const QString &name)> setMandantWithName;
    // Makes the client of that client id the active one; a facility the name does not find
    // is then looked for as a client id and as a facility number.
    std::function<bool(const QString &id)> setMandantWithId;
    // Called after each row with the row and the sheet's last row; false cancels the
    // run before the next row.
    std::function<bool(int row, int lastRow)> progress;

    ImportProtocol protocol{ImportNoun::kinder()};

    void setMode(const QString &mode);
    void setMerkmale(const QString &list);
    // Imports the file; false when it could not be read or has neither the column
    // EINRICHTUNG nor KIND_NAME (protocol says why).
    bool importFile(const QString &file);

protected:
    // After the header is read: other names of the columns. In mode EASYKID the template's
    // columns read those of EasyKid's export, and the ones it has none for stay unread.
    virtual void afterHeader();
    // Makes the row's facility's client the active one: by facility name or short name,
    // else by client id or facility number.
    bool activateFacility(const QString &facility);
    // Before the rows of a client, in its run; false (why says so) skips its rows. In mode
    // EASYKID the client's fee types get the export's names and cost centres.
    virtual bool beginClient(QString &why);
    // The booking of the current child (nkindnr) from the row.
    virtual bool addBuchung(QString &why);
    // The fee agreement of the current child paid by payerNr with the mandate nsmnr.
    virtual bool addBeitrag(qint64 payerNr, QString &why);
    // The booking's period: BETREUUNG_VON to BETREUUNG_BIS, else admission to leaving.
    QPair<QDate, QDate> bookingPeriod() const;

private:
    bool easyKid() const { return cmode == u"EASYKID"; }
    // The fee types of mode EASYKID, renamed from the client's or created.
    bool addBeitragsArten(QString &why);
    // The fee type of that name, else the one of the old name (when given), else a new one
    // with an empty amount set: its name, text and cost centre cost1 + facility number +
    // "/" + cost2 + facility number. A second run finds the fee types the first named.
    bool saveBeitragsart(const QString &oldName, const QString &name, const QString &cost1,
                         const QString &cost2, const QString &facilityNr, QString &why);
    void importKinder();
    // The columns whose filled values must be dates, numbers or times, in the run's mode.
    struct RowChecks
    {
        QStringList dates, numbers, times;
    };
    RowChecks rowChecks() const;
    // Refusal text of the row's values that cannot be taken as typed; "" when all can.
    QString checkRow() const;
    bool importRow(QString &why, bool &updated);
    QString getAdressIdentStr(const QString &prefix) const;
    QString getBuchungsZeiten() const;
    QString getBuchungsZeit(const QString &day) const;
    int bookingCategory(double weeklyHours) const;

    RowChecks m_checks;
    struct Previous
    {
        QString ident[3];
        qint64 adrnr[3] = {0, 0, 0};
    } m_prev;
    // The client's children by name and birth date, for finding a row's child already
    // there; none where the server compares them itself.
    std::shared_ptr<ImportChildNames> m_children;
    // The client's mandate numbers and references while the run holds the database's
    // write lock; none on a server, where other workstations write meanwhile.
    std::shared_ptr<MandateRunState> m_mandates;
    // The next id of a new child while the run holds the database's write lock (0: the
    // child's store gives it); the row's child is new (none of its bookings or agreements
    // is there yet); the valid mandates by payer and reference.
    qint64 m_nextKindId = 0;
    bool m_newChild = false;
    std::shared_ptr<RunMandates> m_runMandates;
    // The one maker of the client's new mandates, set up once for its rows.
    std::shared_ptr<xsepamandat> m_mandateMaker;
    // The business objects every row writes through, set up once for the client's rows.
    std::shared_ptr<KindRowObjects> m_objects;
    // The BIC and bank name of each IBAN the client's rows gave, from the bank directory.
    QHash<QString, std::pair<QString, QString>> m_banks;
    // The highest KIND_ID the client's rows give: a new child of a row without one gets an
    // id above it, so that no later row's id finds that child instead of its own.
    qint64 m_maxsheetkindid = 0;
};

// The minimal children's import: from row 3 of the first sheet, while column 2 holds a
// surname: surname (2), first name (3), street (4), postcode (5), town (6), birth date (7).
class diKinderDaten : public xImportXLS
{
public:
    std::function<bool(int row, int lastRow)> progress;
    ImportProtocol protocol{ImportNoun::kinder()};
    bool importFile(const QString &file);
};

// The booking-time category of the template's values (hours per day, the band "a-b",
// weekly hours): -1 when they give none.
int bookingCategoryOf(double hoursPerDay, const QString &band, double weeklyHours);

} // namespace kita
