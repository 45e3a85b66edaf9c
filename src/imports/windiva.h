#pragma once

#include "fees/feetypeimport.h"
#include "imports/kindgeneric.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

class boBBeleg;

// The children, fees, staff and clients of whole facilities from WinDIVA's exports. The
// children export holds one row per child and month, the rows of a facility together and
// those of a child in month order: a child's first row creates it with its guardians,
// payer, mandate, group, booking and fee agreement, and later rows of the same child
// start a new group assignment, booking or agreement from the month something changed.
class diWinDiva : public xImportXLS
{
public:
    // How the facility of a row is named: "1,2" both name columns, "P" the staff
    // export's contract column, anything else the first name column.
    QString ceinrichtungmode = QStringLiteral("K");
    QDate dstandardab;         // default mandate date and subsidy reference
    QDate dbeitragab;          // valid-from date of the fee types' amounts
    QDate djauebernahmeab;     // youth-office takeovers ending before it are not booked
    QString cbuchungsbezfield; // column of the booking text ("" : BETREUUNGSZEIT_TEXT)
    QString cbetreuungszeitfield = QStringLiteral("BETREUUNGSZEIT_LFD");
    QString cbartenfilename; // fee-type configuration; "" : none
    QString cmanidprefix = QStringLiteral("WK");

    // Makes the client of that facility name the active one; false when none matches.
    std::function<bool(const QString &name)> setMandantWithName;
    // Called after each row with the row and the sheet's last row; false cancels the
    // run before the next row.
    std::function<bool(int row, int lastRow)> progress;

    ImportProtocol protocol{ImportNoun::kinder()};

    // The children export; false when it could not be read or lacks EINRICHTUNG_NUMMER.
    bool importFile(const QString &file);
    // The staff export; false when it could not be read or lacks ARBEITSVERTRAG_EINRICHTUNG.
    bool importPersonalFile(const QString &file);
    // The clients of the children export's facilities: each facility whose client id
    // (prefix and the last four characters of EINRICHTUNG_NUMMER) is missing gets a
    // client record with its bank account.
    bool importMandantenFile(const QString &file);

    QString getEinrichtung(const QString &mode) const;
    QString getManID() const;
    // The position (from 1) a takeover amount goes to: equal amount, then amount less
    // 100, then a larger amount, each among positions without a youth-office amount.
    static int getJABetragIdx(const boBBeleg &bb, Money amount);
    // "1.234,50" for 1234.5, "" for 0.
    static QString moneyText(Money m);

private:
    bool openImport(const QString &file, int columns, const QString &keyField);
    // The sheet's blocks of one facility (getEinrichtung(mode)) from the current row on,
    // while nameField is filled, each in its client; a facility without one ends the run.
    void importBlocks(const QString &nameField, const QString &mode,
                      const std::function<void(const QString &facility)> &block);
    void importKinder(const QString &facility);
    bool importRow(QString &why, bool &created, bool &changed);
    void getBaseKindDaten();
    bool isNewKind() const;
    bool addKind(QString &why);
    QString getAdressIdentStr(const QString &prefix) const;
    qint64 addEB(qint64 adrnr, const QString &prefix, bool payer, QString &why);
    void setHaushaltKontaktFelder();
    QString getAbholer() const;
    bool addGruppe(const QString &group, const QDate &from, QString &why);
    bool addBuchung(const QDate &from, QString &why);
    bool isEssen() const;
    qint64 addMandat(qint64 adrnr);
    // Fee types of the facility from the configuration file; false when none named it.
    bool addBeitragsArtenOfMandant(const QString &facility);
    // The fee agreement of the current row; its remark lines ("" when none), or why
    // with ok false.
    QString addBeitrag(qint64 payer, qint64 mandate, bool schoolChild, bool &ok, QString &why);
    Money columnMoney(const QString &column) const;

    int importPersonalOfMandant(const QString &facility);
    bool importPersonRow(QString &why);
    void setKontaktFelder(const QString &prefix);
    // Writes one client with its account inside its row's unit of the run.
    bool addMandant(RowUnit &unit, const QString &id, QString &why);

    struct RowValues
    {
        QDate changed;
        QString name, vorname;
        QDate gebdatum, aufndat, austrdat;
        QString gruppe, belegung;
        int zeitkat = -1;
        bool behindert = false, schulkind = false, unter3 = false, migration = false;
        QDate beitragvon, beitragbis;
    };
    RowValues m_cur, m_prev;
    bool m_havePrev = false;
    bool m_skipChild = false;     // the current child could not be created
    bool m_existingChild = false; // the current child was in the client before
    bool existingChild() const;

    // Household contacts of the current row.
    QString m_kindTel, m_mutterTel, m_vaterTel, m_mutterMobil, m_vaterMobil, m_mutterDienst, m_vaterDienst,
        m_email1, m_email2;
    // Staff contacts.
    QString m_telPrivat, m_telMobil, m_telDienst, m_telEmail;

    qint64 nkindnr = 0, ngemnr = 0, ngknr = 0, nbenr = 0;
    qint64 m_firstPayer = 0, m_firstMandate = 0;
    QString m_prevIdent[2];
    qint64 m_prevAdr[2] = {0, 0};
    qint64 nbsmanr = 0;
    QString m_facility;

    std::unique_ptr<xBeitragsArtenImportService> m_fees;
};

} // namespace kita
