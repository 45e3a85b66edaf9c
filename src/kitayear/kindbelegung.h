#pragma once

#include "data/connection.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "kitayear/weektimes.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kita {

// One row of the booking read: the child's fields and, when the child has one,
// a booking (hasBooking false for a child without bookings).
struct KbSatz
{
    qint64 kindnr = 0, kindid = 0;
    QString altid, name, vorname, ebe2020, einrart;
    QDate aufndat, austrdat, gebdatum;
    bool hasBooking = false;
    qint64 idnr = 0, mbnr = 0, gemnr = 0;
    QString art, zeiten, btmode;
    QDate belvon, belbis;
    int buzeitkat = 0, butage = 0, betrtage = 0, panteil = 0;
    double betrstd = 0;
    bool zkmanu = false, foerdja = false, foerdnein = false, behindert = false, fbezirk = false,
         migration = false, schulkind = false, krippenk = false, fixunter3 = false, keinunter3 = false,
         keinebzus = false, mittagvpfl = false, vorkurs = false, vorschule = false, vorschulk = false,
         plsplitt = false;
    QList<Value> extra; // the caller's additional fields, in order

    // The flag letters of the booking's logical fields.
    QString faktoren() const;
    static QList<KbSatz> fromResult(const QueryResult &r);
};

// The columns of a row of the booking list, under the names getbuchungsfeld answers
// to; the columns it does not answer for carry the name of their booking field.
enum class AbaCol {
    IdNr = 1, // the booking key in the twelve-month form; 0 in the sixteen-month one (aba_idnr)
    Von,
    Bis,
    Minuten,
    ZeitKat,
    AProzent,
    Faktoren,
    GemNr,
    BuTage,
    BuArt,
    BtMode,
    Zeiten,
    ZKManuell,
    MBNr,
    BetrStd,
    BetrTage,
    PlSplitt,
    EinrArt,
    Vorschule,
    Vorschulkind,
};

// One row of the booking list, read and written by column name only.
class AbaRow
{
public:
    // A fresh row: empty dates and texts, 0 elsewhere.
    AbaRow();
    Value &operator[](AbaCol c) { return m_v[size_t(c)]; }
    const Value &operator[](AbaCol c) const { return m_v[size_t(c)]; }

private:
    std::array<Value, size_t(AbaCol::Vorschulkind) + 1> m_v;
};

// Bookings of one child over one Didi year and their values month by month.
class boextkindbelegung
{
public:
    boextkindbelegung();
    virtual ~boextkindbelegung() = default;

    // Year and modes
    int njahr = 0;
    QString ckitajahrmode = QStringLiteral("V");
    QString cabrmode;
    QString cfbabrechnungsmode = QStringLiteral("A");
    int nabrmonate = 16;
    int nabrtage = 488;
    QDate dkitajahrbeg, dkitajahrend, dabrjahrbeg, dabrjahrend;
    int nfbbezugsmonat = 16;
    int nmaxfbkbmonate = 3;
    QString cviewmode;
    int nbegday = 1, nendday = 365, nbegmonth = 1, nendmonth = 12;

    // Child
    qint64 nkindnr = 0, nkindid = 0;
    QString ckindaltid, ckindname, ckiname, ckivorname, cebe2020;
    QDate dkindgebdatum, dkindaustritt, dkindbegdatum, dkindenddatum;
    bool lkindaustrittzumjahresende = false;
    int nkindbegmonat = 0, nkindendmonat = 0;

    // Scan state and kinds
    int nbuchungen = 0, nmaxbuchungen = 0;
    QString cbuchungsart;
    QDate denddatum, dbuchungbeg, dbuchungend;
    QString cbuchungsarten;
    bool lalternativbuchungen = false, lkurzzeitbuchungen = false, lferienbuchungen = false;
    QDate dfbbuchungbeg, dfbbuchungend;
    int nvorkurs = 0;
    bool lvorschulkind = false;
    bool lvorkurs = false;
    bool lstatistikmode = false;
    bool lplaetzefuereingruppierung = false;

    // Caller options
    bool lreporterrors = false;
    QString cerr;
    bool lincludezeiten = false;
    bool lbaykibigzeitkat = false;
    bool lexcludeferienbuchungen = false;
    bool lexcludekurzzeitbuchungen = false;
    bool lmanbereichsfilter = false;
    // The bookings are read straight into the rows, no cursor left behind: for a caller
    // after which no one reads the cursor (the cursor of that name is dropped all the same).
    bool lohnecursor = false;
    qint64 nmbnr = 0;
    QString caktivstatus = QStringLiteral("+");
    QString cbuchungsfilter;      // a fixed condition of the program's own choices
    Params cbuchungsfilterparams; // the values of its placeholders

    // Results
    int nbumonate = 0, nbuabrmonate = 0, nbuzeitkat = 0;
    double nbuzeitstd = 0;
    QDate dzuschussberechtigtab;
    QString cferienabrmode;
    QString cbuchungskalender, cbs, cbf;
    bool lreadbkfromcursor = false;
    // The last read of the booking calendar failed (told by the reader): it is not saved.
    bool lbuchungskalenderunread = false;
    KalenderRows curBUKAL;
    qint64 nbuchungskalendernr = 0, nbuchungskalender2nr = 0;
    int nfbtage = 0, nfbmonate = 0, nfbzeitfaktor = 0;
    int nkbtage = 0, nkbmonate = 0, nkbzeitfaktor = 0;

    // The booking list: aba_idnr[i] and aba[i] for i in 1..nbuchungen.
    std::vector<qint64> aba_idnr;
    std::vector<AbaRow> aba;

    // Monthly lists 1..nabrmonate
    std::vector<int> abf, abff, agf, aber, aebzuschuss, avorschulkind;
    std::vector<qint64> agem, amb;
    std::vector<QString> agfkibig, agew, afoerd;
    struct Platz
    {
        double places = 0;
        QString code;
        double share = 0;
        QString klasse;
    };
    std::vector<Platz> apl;
    std::array<int, 10> afb{}; // holiday days per category 1..9
    struct Kuzb
    {
        int monat = 0, gew = 0;
        QString foerd;
        qint64 gemnr = 0;
        int bereich = 0;
        QString kibig;
    };
    std::array<Kuzb, 13> akuzb{}; // 1..12

    boextkitajahr okj;
    bobuchungsfaktoren obf;
    boWeekTimes owt;

    // Setup and reading
    virtual void setbuchungsjahr(int year, const QString &kitajahrmode = QString(),
                                 const QString &abrmode = QString(), const QString &fbmode = QString(),
                                 int fbbezugsmonat = 0);
    void setviewmode(const QString &mode);
    // Reads into the named cursor (default "curKB"; none with lohnecursor) and into rows.
    virtual bool readbuchungsdaten(qint64 kindnr, QList<KbSatz> &rows, const QString &cursor = QString(),
                                   const QString &additionalFields = QString());
    void initbuchungsdaten(const KbSatz &okb);
    virtual void addbuchung(const KbSatz &okb);
    void finishbuchungsdaten();
    // Works through rows read for many children (ordered by child): each child's
    // bookings are added and finished, then addKind is called with its first row.
    void scanbuchungsdaten(const QList<KbSatz> &rows,
                           const std::function<void(const KbSatz &first)> &addKind);
    bool getbuchungsdaten(int year, qint64 kindnr, const QString &kitajahrmode = QString(),
                          const QString &abrmode = QString(), const QString &fbmode = QString(),
                          int fbbezugsmonat = 0);
    bool getbuchungsdatenfuerbeitrag(qint64 kindnr, const QDate &stichtag, bool includeFerien,
                                     int beitragsmonate = 0);

    virtual void resetbuchungsdaten();
    void dimensionabrechnungsarrays();
    void setkinddaten(const KbSatz &okb);
    void setfoerdermonate();
    bool setkindbeginnundendmonat();
    void incbuchungsarray();
    bool isbuchungfuerabrechnungsjahr(const QString &art, const QDate &beg, const QDate &end);
    void registerbasisbuchungsdaten(const KbSatz &okb);
    void registerbuchungsart(const QString &art, const QString &btmode);
    void registerbuchungszeit(const KbSatz &okb);
    void registergewichtung(const KbSatz &okb);

    // Queries on the booking list
    int getactivebuchung(const QDate &date, const QString &art) const;
    int getactivebuchunginmonat(int monat, const QString &arten) const;
    int getbuchungsidx(qint64 idnr) const;
    Value getbuchungsfeld(int idx, const QString &name) const; // false when unknown
    QString getbuchungsart(int idx) const;
    qint64 getmanbereichsnr() const;
    qint64 getmonatsmanbereich(int monat) const;
    qint64 getmonatsgemeinde(int monat) const;
    Value getmonatsgewichtung(int monat, bool kibig) const;
    virtual int getbuchungsmonate(const QString &mode) const;
    QString getartbez(const QString &art) const { return obf.getartbez(art); }
    int getartcolor(const QString &art) const { return obf.getartcolor(art); }

    // Monthly values
    virtual void getmonatsfaktoren();
    bool ismonatbetreuungsjahrwechsel(int monat) const;
    int getzeitfaktor(const QDate &ref, int idx) const;
    int getalternativzeitfaktor(const QDate &date, int stdmin, int stdzeitkat) const;
    // tagespflege: whether the facility is a child-minding one, where the caller has read it
    // once for many months; read here when not given.
    Value getgewichtungskat(const QDate &ref, const QString &faktoren, bool ignorekk, bool kibig,
                            std::optional<bool> tagespflege = std::nullopt) const;
    QString getfoerderungjanein(const QDate &ref, int zeitkat, const QString &faktoren) const;
    static int getbereichskat(const QString &faktoren);
    bool isschulkind(int idx) const;
    bool iskrippenkind(int idx) const;
    bool isohneebzuschuss(int idx) const;
    virtual void setbelegtenplatz(int monat, const QString &gew, bool splitt, const QString &einrart,
                                  const QDate &ref);
    int getmonatszeitkat(int monat, bool includeFerien = false, bool includeKurzzeit = false) const;
    virtual QString getstatistikpar(int monat);
    double getbuchungsstunden(int monat);

    // Calendar, holiday and short-term bookings
    QString getactivebuchungsart(int day) const;
    QString getactivebuchungsart(const QDate &d) const
    {
        return getactivebuchungsart(okj.gettagimkitajahr(d));
    }
    void setactivebuchungsart(int day, const QString &art, bool reset);
    void insertinstandardbuchungskalender(const QDate &b, const QDate &e, const QString &art);
    void insertinfixbuchungskalender(const QDate &b, const QDate &e, const QString &art);
    bool readbuchungskalender();
    bool readbuchungskalendercursor();
    bool savebuchungskalender();
    int getbuchungstage(int idx) const;
    int getbuchungstagepauschal(int idx) const;
    int getkurzzeitbuchungstage(int idx);
    virtual void getferienbuchungen();
    void getferienbuchungennachzeitkat();
    virtual void getkurzzeitbuchungen();
    void addkuzbuchungstage(int idx, int tage, const QDate &date);
    void setkuzbmonatsfaktoren(int idx, int monat, const QDate &ref);
    virtual int getkuzbmonat(int monat, int restmonate) const;
    virtual int getfreiemonate(int startmonat) const;
    int getletztenfreienmonat() const;
    bool isbuchungofart(int day, const QString &art) const;
    // Marks or clears the days of one school holiday (letter of okj.cferien) in the window.
    void setferienbuchung(const QString &ferienart, const QString &buart, bool set);
    // 0 none, 1 some, 2 all operating days of that holiday in the window booked
    // with one of the kinds ("FGH" when empty).
    int getferienbuchungsstatus(const QString &ferienart, const QString &buart = QString(),
                                const QString &mode = QString()) const;
    // The holiday-period text printed on contracts.
    QString getferienbuchungszeitraum() const;

protected:
    // The twelve-month form takes the real hours of the statistics code from the
    // week times only, and counts places without the option of two places for
    // under-three children in a house for children.
    bool m_realHoursFromTimes = false;
    bool m_compactPlaces = false;
    struct ScanOptions
    {
        std::optional<QString> einrart, pl2mode, plintmode;
        std::optional<bool> fixu3zweiplaetze;
    };
    mutable std::optional<ScanOptions> m_scanOptions;
    QString m_emptyCalendar;
    // The week times of the booking just added: its minutes and time category, or
    // the stored category when the times are entered by hand or missing.
    void registerwochenzeiten(const KbSatz &okb);
    // Counts the holiday bookings' days and hours into nfbtage, nfbmonate (at most
    // maxmonate) and nfbzeitfaktor; false when there are none.
    bool countferienbuchungen(int maxmonate);
    // Days of booking idx that the calendar shows with the booking's kind, within
    // the child's stay; each is added as a short-term day.
    int addkalenderbuchungstage(int idx);
    // Sets the short-term time factor from the hours and places the short-term
    // months (at most maxmonate, none after month lastmonat).
    void placekurzzeitbuchungen(qint64 hours, int maxmonate, int lastmonat);
    // Up to the child's last under-three month, an over-three code (06, 09) becomes
    // the under-three code 08.
    void carryunter3kibig();
    const Value &col(int idx, AbaCol c) const { return aba[idx][c]; }
    // The program options that every booking and month of a child asks: within a scan of
    // many children each is read once, when first asked; outside one, every time.
    QString einrartOption() const;
    QString pl2modeOption() const;
    QString plintmodeOption() const;
    bool fixu3zweiplaetzeOption() const;
    QString flagsOf(int idx) const { return aba[idx][AbaCol::Faktoren].toString(); }
    void freeWindow(int *from, int *to) const;
    int m_curCareYearFirst = 1;
};

} // namespace kita
