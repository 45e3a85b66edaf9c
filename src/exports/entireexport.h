#pragma once

#include "fees/feeexport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// The Entire export: one semicolon-separated import file "EBS_INPUT_<client>_<cost centre>.asc"
// with a header line of column names, a debtor master record per debtor number, the bookings
// of every voucher and a closing "ENDE" record. Every record starts with the set key (its
// running number ties the records of one run together) and ends with the run's stamp.
//
// The WILKEN P/5 export derives from it: it keeps the bookings of a voucher, their values,
// the text patterns, the field cleaning, the stamp and the checks of the client parameters,
// and writes records of its own into two files.
class bobeentire : public bobeitragsexport
{
public:
    bobeentire();

    // Client parameters (items 2 to 4 of extmanpar).
    QString czahlungsbedingung, cmahnstrategie, ckontengruppe = QStringLiteral("10");

    bool lhauptundgegenbuchungjeposition = false;
    bool lexportdebitorenbuchungenbetragnull = false;
    bool lextendedbuchungstext = false;
    bool leinrichtungalsdebitornameextbz = false;
    bool lkindalsdebitorname2 = false;
    QString ckindnameprefix;
    QString cbutextformat = QStringLiteral("[KN] [BP]");
    QString creferenzformat;
    QString csteuerschluessel;
    QString cbelegnrformat;

    // Record counter of the run and the run's stamps (taken once at its start).
    int nlfdnr = 0;
    QString cdtkey, cdatetime;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writehead() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    bool writefoot() override;

    // The set key of a new record (it advances nlfdnr), ending in ";"; "D" a debtor record.
    QString getsetkey(const QString &csettype);
    QString getsetend() const;
    // The text without ";", trimmed, cut to nmaxlen characters and trimmed again.
    static QString setfield(const QString &cfield, int nmaxlen);
    // One booking of amount-table row nidx ("B" debtor booking, "G" counter booking);
    // nbartnr 0 for a booking on the voucher total.
    bool writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, qint64 nbartnr,
                      const QString &cbetbez, const QString &ckindname, qint64 nbelegnr, bool lext);
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cbetbez, qint64 nbelegnr, int nidx);

protected:
    using Record = QHash<QString, QString>;

    // The values of one booking, shared by the record layouts.
    struct Buchung
    {
        bool gegen = false; // counter booking
        QString belegnr, datum, faellig, debitor, konto, kst, projekt, betrag, referenz, text;
    };

    // Which settings section the exporter's own keys come from, and their defaults.
    virtual bool ownsettingsinfixedsection() const { return true; }
    virtual QString defaultsteuerschluessel() const { return QString(); }

    bool runexport(const QString &cmode) override;
    void takestamp();
    // A new record of the given kind with its set key and end stamp filled in.
    virtual Record newrecord(const QString &csettype);
    virtual bool writedebitor(const DebRow &row, const QString &mandatref);
    virtual bool writebuchungrecord(const Buchung &b);

    // The payer's name for a debtor record: the institution name of an external payer's
    // address (when asked for and there is one) or family name and first name.
    struct DebitorName
    {
        QString name, vorname;
        bool einrichtung = false;
    };
    DebitorName debitorname(const DebRow &row) const;
    // The reference of a follow-up mandate made now because the payer's account changed,
    // else the row's mandate reference.
    QString mandatreferenz(const DebRow &row);
    // The debtor number as the records write it: eight digits with leading zeros.
    static QString fadnr8(qint64 fadnr);
    // The text of a date as the records write it ("" for none).
    static QString datum(const QDate &d);

    // A line of fields joined by ";" in the columns' order.
    static QString join(const QStringList &columns, const Record &r);
    // Writes a line in the file's code page; false (and the run marked as failed) when a
    // character cannot be written or the write fails.
    bool writeline(const QString &line);
    bool m_failed = false;

private:
    void writebelegslot(Payer slot, qint64 fadnr, qint64 adrnr, bool lext);
};

// The WILKEN P/5 export: a debtor file and a booking file, each with its header line, built
// on the Entire record scheme with a shorter set key and WILKEN's own columns.
class bobewilkenp5 : public bobeentire
{
public:
    bobewilkenp5();

    QString getfilename() override;
    bool createdebitorenfile() override;
    bool writedebitorenhead();
    bool writebuchungenhead();
    // The salutation key of a form of address (compared exactly, case matters).
    static QString getanredeschluessel(const QString &canrede);

protected:
    bool ownsettingsinfixedsection() const override { return false; }
    QString defaultsteuerschluessel() const override { return QStringLiteral("100DE"); }

    bool runexport(const QString &cmode) override;
    Record newrecord(const QString &csettype) override;
    bool writedebitor(const DebRow &row, const QString &mandatref) override;
    bool writebuchungrecord(const Buchung &b) override;
};

} // namespace kita
