#pragma once

#include "data/connection.h"
#include "imports/kindgeneric.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace kita {

class BatchRun;

// The change-over from Nupian's two exports, a children file and a staff file. Both list
// the rows of several facilities one after the other; the rows of a facility go into the
// client of that facility name. Rows 1 and 2 are headers, the data begin in row 3, and the
// first row without a facility ends the file.
class diNupian : public xImportXLS
{
public:
    // Where the files lie and the operator named in the protocol's title.
    QString cpfad;
    QString ckinderdatei;
    QString cpersonaldatei;
    QString ctraeger;

    // Counters of the children file and of the staff file.
    int nkinder = 0, nbuchungen = 0, nbuchungenchanged = 0;
    int nmab = 0, nanstellungen = 0, nanstellungenchanged = 0;

    // The client area written into bookings and employments: the run selects none.
    qint64 nmanbernr = 0;
    // The facility of the client active now and of the block being imported.
    QString cmandant;
    QString cakteinrichtung;

    // Makes the client of that facility name the active one; false when none is.
    std::function<bool(const QString &name)> setMandantClient;
    // Called after each row with the row and the sheet's last row; false cancels the run.
    std::function<bool(int row, int lastRow)> progress;

    // Rows of each file: created, updated, refused, each refusal naming its row.
    ImportProtocol kinder{ImportNoun::kinder()};
    ImportProtocol personal{ImportNoun::personen()};
    // The protocol's lines, markup as the HTML page takes it.
    QStringList log;

    diNupian();

    // Runs both files; the HTML protocol is written to protocolFile (under a temporary
    // name, renamed at the end). False when the protocol could not be written.
    bool import(const QString &protocolFile);
    // The protocol as an HTML page.
    QString protocolHtml() const;

    // Cell readers of the open sheet.
    QString getCellTime(int row, int column) const;
    bool getCellBool(int row, int column) const;

    // Selects the client of the facility; consecutive rows of one facility select once.
    bool setMandantWithName(const QString &name);
    void addLog(const QString &text) { log << text; }

    // Booking values of the current row.
    bool lbehindert = false, lmigration = false, lkrippenkind = false, lschulkind = false, lvorkurs = false,
         lvorschule = false;
    int nbustunden = 0;
    QDate dbuvon, dbubis;
    QString cbuchungszeiten, cbubemerkung;
    void getImportBuchungsDaten(int row);
    QString getBuchungsZeiten(int row) const;

    // "V" when the father pays, "M" when the mother does.
    QString getDebitor(int row) const;

private:
    bool m_cancelled = false;
    // The client's children by the list's id, read once for a facility's rows (the id has
    // no index: a row looking it up in the table would read every child), and the id the
    // current row added to it.
    std::optional<std::map<qint64, qint64>> m_kindByKindId;
    qint64 m_kindIdNoted = 0;
    void loadKindIds();
    void filePass(bool children);
    int importKinderOfMandant(int row);
    int importPersonalOfMandant(int row);
    // One file's block of rows of one facility, each row a unit of one batch run: what the
    // two files differ in (columns, texts, counters and the row's import).
    struct Block
    {
        int facilityColumn, nameColumn, firstNameColumn;
        QString title, table, lost;
        ImportProtocol *protocol;
        int *created, *sub, *subChanged;
        // Writes a row inside the unit of the run the block's runner hands it.
        bool (diNupian::*importRow)(RowUnit &, int, bool &, bool &, QString &);
    };
    int importBlock(int row, const Block &b);
    // What the rows of both files share: the first key a data reader finds (0 for none,
    // nothing when it cannot be read),
    // a date as the protocol shows it, the check that the date columns of a row hold
    // dates where they are filled, and the group of that name, made when missing (0 with
    // why when it cannot be).
    static std::optional<qint64> keyOf(const QString &id, const QString &from, const QString &key,
                                       const QString &where, const Params &p);
    static QString dateText(const QDate &d);
    bool datesValid(int row, std::initializer_list<int> columns, QString &why) const;
    static qint64 groupNamed(RowUnit &unit, const QString &group, QString &why);
    bool importKindRow(RowUnit &unit, int row, bool &created, bool &changed, QString &why);
    bool importPersonRow(RowUnit &unit, int row, bool &created, bool &changed, QString &why);
    // Creates or updates the child's booking; changed tells whether a stored one was.
    bool addBuchung(RowUnit &unit, qint64 kindnr, qint64 gemnr, int row, const QString &name, bool &changed,
                    QString &why);
    bool addAnstellung(RowUnit &unit, qint64 adrnr, double hours, const QDate &beg, const QDate &end,
                       const QString &training, const QString &qualification, const QString &area,
                       const QString &name, bool &changed, QString &why);
    bool step(int row);
};

// The first row of rows whose columns from and to hold that period (an empty date
// matches an empty one); -1 when none does. A stored booking or employment of the row's
// period is compared with the row whatever came after it, so a second run adds none.
int samePeriod(const QueryResult &rows, const QString &from, const QString &to, const QDate &von,
               const QDate &bis);

// The work-area, position and qualification codes of the staff file's texts.
QString nupianArbeitsbereich(const QString &text);
QString nupianStellung(const QString &text);
QString nupianQualifikation(const QString &text, const QString &training);

} // namespace kita
