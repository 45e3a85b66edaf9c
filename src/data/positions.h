#pragma once

#include "data/bo.h"
#include "data/catalogue.h"

#include <QList>
#include <QString>

namespace kita {

// One line of a document with positions (an invoice, an order), as the fixed layout
// keeps it. Kinds: P price, E deduction, V calculated, Z subtotal, G total, B
// calculated after the total, T text line.
struct DocPosition
{
    qint64 idnr = 0;
    qint64 lfdnr = 0;
    bool druckepos = true;
    QString typ, pos, text;
    double betrag = 0;
    QString berechnung, druckbed, format;
    qint64 musterpos = 0;
};

// The memo of the fixed layout: nine fields per position, each closed by "#", the
// position closed by "|" (T#P#A1#Mittagessen#12,5000####0#|).
QString docPositionsMemo(const QList<DocPosition> &positions);
// Reads a memo back; a position without its closing "|" is lost, fields beyond the
// ninth are ignored and missing ones read blank.
QList<DocPosition> parseDocPositions(const QString &memo, qint64 idnr);

// Subtotals (five sections), total and deductions of the positions, written into the
// subtotal, total and calculated positions; the final calculation also sets the print
// flags. Calculation expressions and print conditions see the position's fields and
// zs(1) … zs(5), gs and es. Returns the total.
double calcDocPositions(QList<DocPosition> &positions, bool final);

// A document with positions in the fixed layout, kept in the memo "positionen" of the
// document record and edited in the position cursor while the document is open: a new
// document is filled from the position template (REMUSTER) and the fee catalogue
// (GEBUEHR), a read one from its memo; saving computes the total into the sum field
// and writes the positions back.
class xbopos : public xbo
{
public:
    xbopos();
    ~xbopos() override;

    QString cposcursor = QStringLiteral("editpos");
    int nmusternr = 1;
    QString csummenfield = QStringLiteral("Betrag");

    bool writepositionen(const QString &cursor = QString());
    bool readpositionen(const QString &cursor = QString());
    bool readmusterpositionen(const QString &cursor = QString());
    double calcpositionen(bool final = false, const QString &cursor = QString());
    // Code, text and amount of a position from the fee catalogue (prefix match as
    // every text comparison); an unknown or empty code empties them.
    void getgebuehrposition(DocPosition &position, const QString &code);
    // Called with the new total at the end of every calculation.
    virtual void summechanged(double total);

    // The positions of the cursor in lfdnr order, and back into it.
    QList<DocPosition> positions(const QString &cursor = QString());
    bool setpositions(const QList<DocPosition> &positions, const QString &cursor = QString());

protected:
    bool afternewdataset() override;
    bool afterreaddataset() override;
    bool beforesavedataset() override;

private:
    QString cursorName(const QString &cursor) const { return cursor.isEmpty() ? cposcursor : cursor; }
    bool ensureCursor(const QString &cursor);
};

// A document whose positions have a layout of the derived class's own: the cursor
// starts with idnr and lfdnr, the payload fields follow. Texts, whole numbers,
// numbers and amounts are stored; other fields as empty texts.
class bopos : public xbo
{
public:
    bopos();
    ~bopos() override;

    QString cposcursor = QStringLiteral("editpos");
    bool lreadpos = false;
    int npositionen = 0;

    bool writepositionen(const QString &cursor = QString());
    bool readpositionen(const QString &cursor = QString());
    // Kinds E, P (or empty), Z and G over the cursor's "typ" and "betrag"; 0 when the
    // cursor lacks them.
    double calcpositionen(bool final = false, const QString &cursor = QString());
    virtual void summechanged(double total);
    // Creates the position cursor; without a derived layout nothing is read.
    virtual bool createposcursor(const QString &cursor);
    virtual bool validatepositionen(const QString &cursor);

protected:
    bool afternewdataset() override;
    bool afterreaddataset() override;
    bool beforesavedataset() override;

private:
    QString cursorName(const QString &cursor) const { return cursor.isEmpty() ? cposcursor : cursor; }
};

} // namespace kita
