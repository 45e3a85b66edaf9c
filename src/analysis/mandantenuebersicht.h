#pragma once

#include "data/readoutcome.h"

#include <QList>
#include <QString>

namespace kita {

// The overview of every main client of the installation, one row per client with its
// number of child records and the dates of the first child record created and the last
// one changed, as an HTML page or a printed list. Each client is made the active one for
// its figures; the client active before is active again afterwards, however the run ends.
class bomanstatistik
{
public:
    struct Mandant
    {
        qint64 mannr = 0;
        QString id, einrnummer, name, name2, trname, trname2, ort, einrart;
    };
    // One row of the overview as shown.
    struct Zeile
    {
        int lfdnr = 0;
        QString name, einrart, ort, id, nummer, traeger;
        QString kinder, von, bis;
    };

    int nmancount = 0;
    QString clogfile;
    QList<Mandant> aman;
    QList<Zeile> azeilen; // filled by the loop of the last output

    // "PRINT" prints the list, anything else shows the page.
    void getstatistikdaten(const QString &mode);
    // The main clients; Failed when they could not be read (told by the reader).
    ReadOutcome readmandaten();
    // False when the client could not be made the active one.
    bool seteinrichtung(qint64 mannr);
    int getkindercount() const;
    QString getstartdate() const;
    QString getenddate() const;
    // Writes the page (without showing it); false when it could not be written.
    bool writeprotokoll();
    void showprotokoll();
    void printprotokoll();

private:
    // The loop over the clients: each switched to, its row made and handed on.
    template <typename Row> void eachmandant(Row row);
};

// The page and the print of the overview for a global user, or for anybody when forced.
void showMandantenStatistik(bool force = false);
void printMandantenStatistik(bool force = false);

// The name of a facility kind code.
QString einrichtungsartbez(const QString &code);

} // namespace kita
