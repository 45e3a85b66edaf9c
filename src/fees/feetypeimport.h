#pragma once

#include "fees/feetypebos.h"
#include "io/importcolumns.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace kita {

// Creates or updates fee types (BEITRART) with one amount set (BARTBETR) each for imports
// from other programs: one by one at the importer's request, or from the rows of a
// configuration file that describe the fee types of one facility, keeping a list of the
// fee types it handled for the importer to find by key or by name. It shows no messages.
// How the children export names a column after a name the fee-type file gives: the name itself,
// or the name with the ending of a fee type's amount (_BETRAG) or of its key's number (_LFD).
enum class FeeColumnEnding { Whole, Amount, Number };

class xBeitragsArtenImportService
{
public:
    // One fee type handled: its number and the configuration row's columns.
    struct BArt
    {
        qint64 bartnr = 0;
        QString bez;         // "Beitragsart"
        Money betrag;        // "Betrag"
        QString modus;       // "Modus"
        QString keyfield;    // "KeyField"
        QString key;         // "Key"
        QString artfield;    // "ArtField"
        QString betragfield; // "BetragField"
        // The export's columns of the fee type: the one "BetragField" names (none when it is
        // empty) and the one of its name with the ending _BETRAG.
        std::optional<RunTimeColumn> amountField;
        std::optional<RunTimeColumn> amountByName;
    };

    QDate dab; // valid-from date of every amount set saved
    QList<BArt> abart;
    int nbartcount() const { return int(abart.size()); }
    // From the settings row of the configuration (mode "H"), upper case.
    QString cessenkeyname;
    int nessenkeyparts = 0;
    QString cbartkey1name, cbartkey2name, cstdbartname;
    QString cbetreuungszeitfield = QStringLiteral("BETREUUNGSZEIT_LFD");

    // The export's columns that the settings row names, made from the file's row alone (none
    // where it names none): the standard fee type's amount ("Beitragsart" _BETRAG), the numbers
    // of the two keys ("KeyField", "ArtField" _LFD), the booking-time category ("ZKField", else
    // BETREUUNGSZEIT_LFD) and the meals' ("Key", its parts separated by "|").
    const std::optional<RunTimeColumn> &standardAmountColumn() const { return m_standardAmount; }
    const std::optional<RunTimeColumn> &keyNumberColumn(int which) const
    {
        return which == 1 ? m_keyNumber1 : m_keyNumber2;
    }
    const RunTimeColumn &careTimeColumn() const { return m_careTime; }
    const std::vector<RunTimeColumn> &mealColumns() const { return m_meals; }

    boBeitrart oBA;
    boBartbetr oBAB;

    // Reads the configuration file (separated by ";", its field-name row the one with the
    // column "BEITRAGSART") and saves the fee types of the rows whose first column is the
    // facility. True when the file holds a row of the facility.
    bool setBeitragsArtenByConfigFile(const QString &cConfigFileName, const QDate &dAb,
                                      const QString &cEinrichtung);
    // A fee type with its base amount; the number of the saved fee type, 0 when it failed.
    qint64 saveBeitragsart(const QString &cOldBez, const QString &cBez, const QString &cID,
                           const QString &cTyp, const QString &cBereich, Money nBetrag, const QString &cKST,
                           bool lIndividual, bool lMultiple);
    // A fee type with its base amount and the amounts of booking-time categories 1 to 10
    // (categories[0] is category 1; category 3 goes to betragz4, each later one a column on).
    qint64 saveBeitragsartBZ(const QString &cOldBez, const QString &cBez, const QString &cID,
                             const QString &cTyp, const QString &cBereich, Money nBetrag, const QString &cKST,
                             const QList<Money> &categories);
    // Creates the fee type, or updates the first whose trimmed description is cOldBez
    // (when given): true when it was created. The fee type stays loaded in oBA.
    bool saveNewBeitragsart(const QString &cOldBez, const QString &cBez, const QString &cID,
                            const QString &cTyp, const QString &cBereich, const QString &cKST,
                            bool lIndividual, bool lMultiple);
    // The amount set in oBAB: a new one for a new fee type, else the latest of the fee type
    // (a new one when it has none). True when one is ready.
    bool getBArtBetragSatz(bool lNew, qint64 nBartNr);

    // The position (from 1) of the first fee type handled with that key or description
    // (compared exactly); 0 when none.
    int getBArtIdxByKey(const QString &cKey) const;
    int getBArtIdxByName(const QString &cName) const;

private:
    qint64 save(const QString &cOldBez, const QString &cBez, const QString &cID, const QString &cTyp,
                const QString &cBereich, Money nBetrag, const QString &cKST, bool lIndividual, bool lMultiple,
                const QList<Money> *categories);
    // The column of the export that name and ending give; none for an empty name.
    static std::optional<RunTimeColumn> exportColumn(const QString &name, FeeColumnEnding ending);

    bool m_saveFailed = false;
    std::optional<RunTimeColumn> m_standardAmount, m_keyNumber1, m_keyNumber2;
    RunTimeColumn m_careTime = RunTimeColumn(QStringLiteral("BETREUUNGSZEIT_LFD"));
    std::vector<RunTimeColumn> m_meals;
};

// The fee types of a facility from a configuration file, valid from dAb (today when empty),
// with a message of the outcome; false when nothing was taken.
bool importBeitragsArten(const QString &file, const QString &facility, const QDate &dAb);

} // namespace kita
