#pragma once

#include "imports/kindgeneric.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kita {

// The older form of the midday-care import: one fixed workbook with one sheet per
// primary school, read by column position from row 4; every row becomes a new child with
// its guardian (siblings on consecutive rows share one), group, booking and fee agreement.
class diMBSarnowAlt : public xImportXLS
{
public:
    // Where the workbook is, the schools of its sheets and this customer's fee numbers.
    struct Settings
    {
        QString folder;
        QString file = QStringLiteral("MBSarnow.xlsx");
        QStringList schools; // sheet 1, 2, ...; a sheet without a school is left out
        QDate start = QDate(2021, 9, 1);
        qint64 shortBase = 1;     // short care on n days: fee type n + shortBase
        qint64 longBase = 6;      // long care
        qint64 extendedBase = 11; // extended care
        qint64 exemption = 17;    // fee type of an exemption
        qint64 feeSchema = 1;
    };
    // The settings of the system ini's section ImportMBSarnowAlt (keys Pfad, Datei,
    // Schule1 to Schule7, Startdatum, BeitragsartKurz, BeitragsartLang, BeitragsartVerl,
    // BeitragsartBefreiung, Beitragsschema).
    static Settings storedSettings();

    Settings settings;
    ImportProtocol protocol{ImportNoun::kinder()};

    // The run over the sheets; false when the workbook cannot be read.
    bool import();
    // The rows of the current sheet for its school.
    void importKinder(const QString &school, int sheet);
    // The fee type of one booking item such as "2 x kurz"; 0 when none.
    qint64 getBArtNr(const QString &item) const;
    // The last day of the month "mm/yy" or "mm/yyyy"; the empty date for anything else.
    static QDate getEndDate(const QString &text);

private:
    bool importRow(RowUnit &unit, int row, const QString &school, QString &why);

    QString m_prevIdent;
    qint64 m_prevAdrnr = 0;
    QString m_prevAnrede;
};

} // namespace kita
