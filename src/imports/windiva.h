#pragma once

#include "fees/feetypeimport.h"
#include "imports/importchildnames.h"
#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class boBBeleg;

// The columns of WinDIVA's exports that are read by name (the others are read by position):
// the children export's (the persons under the prefixes BEITRAGSZAHLER, the payer, and
// MITHAFTER; "NATIONALIÄT" is spelt so by the export), the staff export's and those the
// clients file needs of the children export.
inline constexpr const char *kWinDivaChildColumns[] = {"EINRICHTUNG_NUMMER",
                                                       "EINRICHTUNG_NAME1",
                                                       "EINRICHTUNG_NAME2",
                                                       "KIND_NAME",
                                                       "KIND_BELEGUNG",
                                                       "BETREUUNGSZEIT_TEXT",
                                                       "BEITRAGSZAHLER_ANREDE",
                                                       "BEITRAGSZAHLER_TITEL",
                                                       "BEITRAGSZAHLER_NAME1",
                                                       "BEITRAGSZAHLER_NAME2",
                                                       "BEITRAGSZAHLER_STRASSE",
                                                       "BEITRAGSZAHLER_LK",
                                                       "BEITRAGSZAHLER_PLZORT",
                                                       "BEITRAGSZAHLER_ORT",
                                                       "BEITRAGSZAHLER_ORTSTEIL",
                                                       "BEITRAGSZAHLER_FAMILIENSTAND",
                                                       "BEITRAGSZAHLER_GEBDATUM",
                                                       "BEITRAGSZAHLER_RELIGION",
                                                       "BEITRAGSZAHLER_NATIONALIÄT",
                                                       "BEITRAGSZAHLER_PERSONENROLLE",
                                                       "MITHAFTER_ANREDE",
                                                       "MITHAFTER_TITEL",
                                                       "MITHAFTER_NAME1",
                                                       "MITHAFTER_NAME2",
                                                       "MITHAFTER_STRASSE",
                                                       "MITHAFTER_LK",
                                                       "MITHAFTER_PLZORT",
                                                       "MITHAFTER_ORT",
                                                       "MITHAFTER_ORTSTEIL",
                                                       "MITHAFTER_FAMILIENSTAND",
                                                       "MITHAFTER_GEBDATUM",
                                                       "MITHAFTER_RELIGION",
                                                       "MITHAFTER_NATIONALIÄT",
                                                       "MITHAFTER_PERSONENROLLE",
                                                       "BEITRAGSZAHLER_IBAN",
                                                       "BEITRAGSZAHLER_BIC",
                                                       "BEITRAGSZAHLER_BLZ",
                                                       "BEITRAGSZAHLER_KONTONR",
                                                       "BEITRAGSZAHLER_BANKNAME",
                                                       "BEITRAGSZAHLER_KONTOINHABER",
                                                       "BEITRAGSZAHLER_MANDATSREFERENZ",
                                                       "BEITRAGSZAHLER_MANDATSUNTERSCHRIFT",
                                                       "Haushalt_TEL1_ART",
                                                       "Haushalt_TEL1_TEXT",
                                                       "Haushalt_TEL2_ART",
                                                       "Haushalt_TEL2_TEXT",
                                                       "Haushalt_TEL3_ART",
                                                       "Haushalt_TEL3_TEXT",
                                                       "Haushalt_TEL4_ART",
                                                       "Haushalt_TEL4_TEXT",
                                                       "Haushalt_TEL5_ART",
                                                       "Haushalt_TEL5_TEXT",
                                                       "Haushalt_TEL6_ART",
                                                       "Haushalt_TEL6_TEXT",
                                                       "Haushalt_TEL7_ART",
                                                       "Haushalt_TEL7_TEXT",
                                                       "Haushalt_TEL8_ART",
                                                       "Haushalt_TEL8_TEXT",
                                                       "Haushalt_TEL9_ART",
                                                       "Haushalt_TEL9_TEXT",
                                                       "Haushalt_TEL10_ART",
                                                       "Haushalt_TEL10_TEXT",
                                                       "Essen monatlich_Betrag",
                                                       "Summe_Kostenarten"};
inline constexpr const char *kWinDivaStaffColumns[] = {"ARBEITSVERTRAG_EINRICHTUNG",
                                                       "PERSON_NAME1",
                                                       "PERSON_NAME2",
                                                       "PERSON_GEBURTSNAME",
                                                       "PERSON_TEL1_ART",
                                                       "PERSON_TEL1_TEXT",
                                                       "PERSON_TEL2_ART",
                                                       "PERSON_TEL2_TEXT",
                                                       "PERSON_TEL3_ART",
                                                       "PERSON_TEL3_TEXT"};
inline constexpr const char *kWinDivaClientColumns[] = {"EINRICHTUNG_NUMMER", "KIND_NAME"};
// The columns a run's settings choose by default; another may stand in their place.
inline constexpr const char *kWinDivaChosenColumns[] = {"BETREUUNGSZEIT_LFD", "Beitragsgruppe_Text"};
inline constexpr auto kWinDivaColumns =
    joinedColumns(kWinDivaChildColumns, kWinDivaStaffColumns, kWinDivaClientColumns, kWinDivaChosenColumns);

// The children, fees, staff and clients of whole facilities from WinDIVA's exports. The
// children export holds one row per child and month, the rows of a facility together and
// those of a child in month order: a child's first row creates it with its guardians,
// payer, mandate, group, booking and fee agreement, and later rows of the same child
// start a new group assignment, booking or agreement from the month something changed.
class diWinDiva : public DeclaredSheet<kWinDivaColumns>
{
public:
    // How the facility of a row is named: "1,2" both name columns, "P" the staff
    // export's contract column, anything else the first name column.
    QString ceinrichtungmode = QStringLiteral("K");
    QDate dstandardab;     // default mandate date and subsidy reference
    QDate dbeitragab;      // valid-from date of the fee types' amounts
    QDate djauebernahmeab; // youth-office takeovers ending before it are not booked
    // The column of the booking text; none: BETREUUNGSZEIT_TEXT, shortened.
    std::optional<Column> cbuchungsbezfield;
    // The column of the booking-time category: the fee-type file's settings row may name another.
    RunTimeColumn cbetreuungszeitfield = Column("BETREUUNGSZEIT_LFD");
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
    bool openImport(const QString &file, int columns, Column keyField);
    // The sheet's blocks of one facility (getEinrichtung(mode)) from the current row on,
    // while nameField is filled, each in its client; a facility without one ends the run.
    void importBlocks(Column nameField, const QString &mode,
                      const std::function<void(const QString &facility)> &block);
    void importKinder(const QString &facility);
    bool importRow(RowUnit &unit, QString &why, bool &created, bool &changed);
    void getBaseKindDaten();
    bool isNewKind() const;
    bool addKind(RowUnit &unit, QString &why);
    QString getAdressIdentStr(const QString &prefix) const;
    qint64 addEB(RowUnit &unit, qint64 adrnr, const QString &prefix, bool payer, QString &why);
    void setHaushaltKontaktFelder();
    QString getAbholer() const;
    bool addGruppe(RowUnit &unit, const QString &group, const QDate &from, QString &why);
    bool addBuchung(RowUnit &unit, const QDate &from, QString &why);
    bool isEssen() const;
    qint64 addMandat(RowUnit &unit, qint64 adrnr);
    // Fee types of the facility from the configuration file; false when none named it.
    bool addBeitragsArtenOfMandant(RowUnit &unit, const QString &facility);
    // The fee agreement of the current row; its remark lines ("" when none), or why
    // with ok false.
    QString addBeitrag(RowUnit &unit, qint64 payer, qint64 mandate, bool schoolChild, bool &ok, QString &why);
    // The amount of a column the fee-type file names; 0 for none.
    Money columnMoney(const std::optional<RunTimeColumn> &column) const;

    int importPersonalOfMandant(const QString &facility);
    bool importPersonRow(RowUnit &unit, QString &why);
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
    // Whether the client has the current child; nullopt, not yet told, when its children
    // cannot be read.
    std::optional<bool> existingChild() const;
    // The client's children by their name keys, read once for the facility's rows.
    std::shared_ptr<ImportChildNames> m_children;

    // Household contacts of the current row.
    QString m_kindTel, m_mutterTel, m_vaterTel, m_mutterMobil, m_vaterMobil, m_mutterDienst, m_vaterDienst,
        m_email1, m_email2;
    // Staff contacts.
    QString m_telPrivat, m_telMobil, m_telDienst, m_telEmail;

    qint64 nkindnr = 0, ngemnr = 0, ngknr = 0, nbenr = 0;
    qint64 m_firstPayer = 0, m_firstMandate = 0;
    QString m_prevIdent[2];
    qint64 m_prevAdr[2] = {0, 0};
    // Nothing when the schemas could not be read: then every row is refused.
    std::optional<qint64> nbsmanr = 0;
    QString m_facility;

    std::unique_ptr<xBeitragsArtenImportService> m_fees;
};

} // namespace kita
