#pragma once

#include "data/readoutcome.h"
#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kita {

class boBBeleg;
class boextkindbelegung;
class xllreport;
class bovertragsdaten;
class bovertragsdruck;
class xsepamandat;

// The contract's booking and fee data as the RTF fragments the templates insert by tag:
// the care-time tables and the booking block of bb, the fee tables, sums and pay-kind
// texts of kb and the payment paragraphs of tb. Every value reaches the RTF escaped.
class bovertragsbuchungsdaten
{
public:
    bovertragsbuchungsdaten();
    ~bovertragsbuchungsdaten();

    bovertragsdruck *bovdr = nullptr;
    // The child data whose eb the payer's address goes into.
    bovertragsdaten *bovd = nullptr;

    // The chosen fee agreement and what the choice keeps of it.
    qint64 nkindbetridnr = 0;
    QString czahlart;
    qint64 nmandatsnr = 0;
    QDate dbeitragvon, dbeitragbis, dbescheiddatum;
    qint64 nmandantbanknr = 0;
    QList<qint64> abvnummern;
    int nbvcount = 0, nbvidx = 0;
    bool lohnebeitragsdaten = false;
    bool lsilent = false;

    // Chooses the agreement by key, else the child's agreement valid on the date: Failed when
    // the agreements could not be read (told by the reader), which is not "none".
    ReadOutcome setbeitrag(qint64 key, const QDate &date);
    // Fills kb, sm, tb, ma.glaeubigerid and eb: Rows with the chosen agreement, None (with the
    // message) without one, Failed when the agreement, its payers or their names could not be
    // read (told by the reader): the fee documents are then not made with empty fields.
    ReadOutcome getbeitrag();
    bool getnextbeitragsvereinbarung();
    // Creates and stores an agreement of the child from the start date, with its payer and
    // its positions priced for the child's booking; the new key, 0 when it failed.
    qint64 createbeitragsvereinbarung(const QDate &start);
    void getbeitragszeitraum();
    void getbeitragbetraege(const QString &mode);
    // The payer of the mode into kb, sm and eb; false when the payer could not be read (told).
    [[nodiscard]] bool getbeitragzahlerdaten(const QString &mode);
    bool islszahler(const QString &mode, bool ohneBetrag);
    int getmandatsstatus();
    void setmandatdaten();
    void initbeitragsdaten();
    void getbeitragstextbausteine();
    // Stores the notice date in the agreement; the date held here changes only with it.
    bool setbescheiddatum(const QDate &d);
    // For a direct-debit payer: activates the payer's mandate from the signing date, or
    // creates one; true when a mandate was activated or made.
    bool isnewmandat();
    // False when the extended notice's months could not be read (the reader told it): then
    // nothing is taken into the notice and the agreement keeps its notice date.
    [[nodiscard]] bool setbescheiddaten(const QDate &d);
    // The monthly voucher and due-date tables of the extended notice into kb.
    [[nodiscard]] bool getextendedbeitragstabelle(const QDate &bescheid);

    // A booking as the booking block prints it.
    struct Buchung
    {
        QString art; // "0" standard, "K" short-term, "A"/"B" alternative
        QDate von, bis;
        QString zeiten; // the weekly times as stored
        int zeitkat = 0;
        bool zkmanuell = false;
        int butage = 0;
        int aprozent = 0;
    };

    // The chosen booking and what it gives.
    int nbelegungidnr = 0;
    bool lisferienbuchung = false;
    int nbuzeitkat = 0;
    int nferienzeitkat = 0;
    bool lsimplebuchungsdaten = false;
    QString cfbmode;

    // Loads the care year of the reference date and chooses the standard booking valid
    // on it, else the short-term one; a given key only moves the reference date.
    // Rows: an active booking was found; None: none; Failed: the chosen booking could not be
    // read (the reader told it), so that it is not taken for the one active on another day.
    ReadOutcome setbuchung(qint64 key, const QDate &date = QDate());
    // bb from the chosen booking: Rows with it, None without one, Failed when the booking or
    // its school could not be read (told by the reader), which is not a child without one.
    ReadOutcome getbuchung(const QDate &gebdatum);
    void initbuchungsdaten();
    void getbuchungstextbausteine();
    void initessendaten();
    // es from the child's meal booking valid on the date: Rows with one, None without, Failed
    // when the meal bookings could not be read (told by the reader), which is not "no meal".
    ReadOutcome getessendaten(qint64 nKindNr, const QDate &date);
    void definereportvarsbuchung(xllreport &ll);
    // The merge fields of booking and fee, "name|rule" joined by ";".
    static QString definesbvars();
    boextkindbelegung &boKB();

    // The care-time table of a booking, also kept in bb.tab.
    QString getbelegungstabelle(const Buchung &b);
    // The booking block bb.buchung: the booking's period, its category (for a standard
    // booking that of the reference month), its table and the alternatives with a share.
    void setbuchungsinfo(const Buchung &b, int monatszeitkat, const QList<Buchung> &alternativen);
    // Loads the holiday-booking period of the reference date into boKB; true when it
    // holds holiday bookings.
    bool setferienbuchung();
    // The holiday days per category: the full table (kept in bb.fbtab, which also sets
    // bb.fbbeschreibung) or the compact summary.
    QString getferienbuchungstabelle(bool compact);
    // Which school holidays of the loaded year are booked, as boxes.
    QString getferiengebucht();
    // The holiday-booking block bb.ferienbuchung from the loaded holiday-booking data.
    void getferienbuchung();

    // All fee tables, sums and payment texts from the positions in kb; false when the name of
    // a payer sharing the fee could not be read (told by the reader): no table is made without.
    [[nodiscard]] bool getbeitragtabelle();
    QString getbtabelle(bool jugendamt, const QString &filter, bool weitereZahler);
    QString getbtabellenzeile(const QString &betrag, const QString &text, const QString &btyp,
                              const QString &filter);
    QString getexttabelle(bool jugendamt, const QString &filter, bool weitereZahler);
    QString getzahlartbeschreibung(bool mask);

    int nbtabpositionen = 0;
    Money nbtabsumme;

    // The amount of a money text ("1.234,50 €"); 0 when it holds none.
    static Money amountOf(const QString &text);
    // The IBAN or BIC with all but its first `keep` and last `tail` characters as "*".
    static QString mask(const QString &text, int keep, int tail);

private:
    struct Geometry
    {
        int left = 14, spacing = 60;
        QList<int> edges;
    };
    Geometry geometry(bool fourColumns) const;
    QString rowStart(const Geometry &g, bool bold, bool fourColumns) const;
    QString cellChange(const Geometry &g) const;
    // Nullopt when the address could not be read (told by the reader).
    std::optional<QString> payerName(qint64 adrnr) const;
    QString label() const;
    void readAgreementChoice(qint64 key);

    std::unique_ptr<boBBeleg> m_bg;
    std::unique_ptr<boextkindbelegung> m_kb;
    std::unique_ptr<xsepamandat> m_sm;
    int m_beitragsmonate = 12;
    // The names of the payers sharing the fee, read once for all tables of getbeitragtabelle.
    QHash<qint64, QString> m_otherPayers;
};

} // namespace kita
