#pragma once

#include "data/connection.h"
#include "io/fileio.h"
#include "util/expr.h"
#include "util/tags.h"
#include "util/value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xfileio;
class xcalcdocument;

// One record of the band table (BANDS).
struct BandRecord
{
    qint64 id = 0;
    QString bandid, datasel, head, detail, foot, cElse;
};
// The band of that id (blanks around it ignored); false when there is none.
bool findBand(const QString &bandId, BandRecord &band);

// Runs the statement of a band line (">"): "name = expression" (or "m.name = ...",
// "STORE expression TO name") sets a program variable, declaring it when it does not
// exist yet (its name then goes to declared); any other text is evaluated as an
// expression. False with the reason in error when it fails.
bool runBandStatement(const QString &statement, const ExprScope &scope, QStringList *declared,
                      QString &error);

// The band template engine (`xRepGen`): a band's data selection, head, one detail per
// row and foot (or its else text), each text line by line with conditions, control
// lines, tags and inserted bands, into a file. Values put in for tags are escaped for
// the mode and never scanned again: a name holding "[x()]" prints as it stands.
class xRepGen
{
public:
    xRepGen();
    virtual ~xRepGen();
    xRepGen(const xRepGen &) = delete;
    xRepGen &operator=(const xRepGen &) = delete;

    QString mode = QStringLiteral("STD");
    QString cconditionchar = QStringLiteral("#");
    bool lwriteemptylines = false;
    QString cforeignkey; // the key text shown for "??" ("12", "\"abc\"")
    QString csubobj;
    bool lfileisstring = false;
    xfileio *file = nullptr; // not owned
    BandRecord band;
    QString ccondition;
    bool lwriteifnotempty = false;

    // The row that tags, conditions and key expressions of a text read when no data
    // selection of a band is running (the program's variables when none is set).
    void setscope(const ExprScope *scope) { m_outerScope = scope; }

    void report(const QString &cBandId, const QString &cFileName, const QString &cMode);
    void reportband();
    void writeband(const QString &cText);
    QString getband(const QString &cBandId);
    void insertband(const QString &cBandPar);
    virtual void writebandline(const QString &cText, bool lWriteIfNotEmpty);
    QString getlineexpr(const QString &cText, bool lIfNotEmpty);
    QString extractcondition(const QString &cLine);
    void setforeignkey(const Value &vKey);
    // The statement with the first "??" made a bound parameter for the foreign key.
    QString insertforeignkey(const QString &cSql, Params &params) const;

protected:
    // The line with its tags replaced; the texts of the line and the values put in
    // converted as the mode asks.
    QString expandLine(const QString &text, bool ifNotEmpty, bool convert);
    virtual std::unique_ptr<xRepGen> makeSub() const;
    // The inserted band's generator has run: take its output back.
    virtual void takeBack(xRepGen &) {}
    virtual void handTo(xRepGen &sub) const { sub.file = file; }

private:
    const ExprScope &scope() const;
    bool evalCondition(const QString &expression, bool wantBool, bool &result);
    void fault(const QString &what, const QString &text) const;
    bool runQuery(const QString &statement, QString &cursorName);

    const ExprScope *m_outerScope = nullptr;
    const ExprScope *m_rowScope = nullptr;
    Value m_foreignKey;
    bool m_hasForeignKey = false;
    QStringList m_declared; // variables the band's statements declared
};

// The engine writing into a text (`xRepGenSTR`): lines joined by a CR.
class xRepGenSTR : public xRepGen
{
public:
    xRepGenSTR();

    QString ctext;

    QString writebandtostr(const QString &cBand, const QString &cMode = QString());
    QString report(const QString &cBandId, const QString &cText, const QString &cMode = QString());
    void writebandline(const QString &cText, bool lWriteIfNotEmpty) override;

protected:
    std::unique_ptr<xRepGen> makeSub() const override;
    void takeBack(xRepGen &sub) override;
    void handTo(xRepGen &sub) const override;
};

// The engine writing into a spreadsheet (`xRepGenXLS`): each expanded line fills the
// next row of the active sheet, from column 1; a tab inside a line moves on to the next
// column. Values go in as texts, so a name or number keeps exactly what the band made.
class xRepGenXLS : public xRepGen
{
public:
    xRepGenXLS();

    xcalcdocument *oxls = nullptr; // not owned
    int nrow = 1;                  // the row the next line goes to

    // Runs the band into the document (the third argument is not used); false when
    // there is no document or no such band.
    bool report(const QString &cBandId, xcalcdocument *doc, const QString &cUnused = QString());
    void writebandline(const QString &cText, bool lWriteIfNotEmpty) override;

protected:
    std::unique_ptr<xRepGen> makeSub() const override;
    void takeBack(xRepGen &sub) override;
    void handTo(xRepGen &sub) const override;
};

// The band commands of the file writers (">", ":", "=") over the program's variables.
class ReportBandEngine : public BandEngine
{
public:
    void run(const QString &statement) override;
    Value eval(const QString &expression) override;
};

} // namespace kita
