#pragma once

#include "util/value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class TagContext;
class xcalcdocument;
class xfilecsv;
class xfilexml;

// A table of rows (head line, data lines, foot line) written with one sequence of
// calls into a CSV file, an XML file or a spreadsheet made from a template. The
// caller sets format, folder, root and columns, then: prepareexportfile, openexport,
// writeheadline, writedataline per record, writefootline, closeexport.
class xexport
{
public:
    explicit xexport(const TagContext &ctx);
    ~xexport();
    xexport(const xexport &) = delete;
    xexport &operator=(const xexport &) = delete;

    QString cexportformat = QStringLiteral("CSV"); // "CSV", "XML" or "XLS"
    QString cexportpath;                           // with a trailing separator
    QString cexportfile;
    bool lutf8 = true;
    bool lsilent = false;
    QString croot;
    QString csubject;
    int nfieldcount = 0;
    QStringList afield;
    QStringList aexpr;
    int nrow = 1, ncol = 1, nstartcol = 1;
    // The active client's values for the file-name placeholders EXTMANID, EINRNR and
    // EINRICHTUNG; the caller takes them from the client record.
    QString cextmanid, ceinrnr, ceinrichtung;

    // "name" or "name|expression" items separated by sep (";" when empty).
    bool setfieldarray(const QString &list, const QString &sep = QString());
    bool prepareexportfile(const QString &name, const QString &templateFile = QString());
    QString prepareexportfilename(const QString &name) const;
    bool openexport();
    void writeheadline();
    void writedataline();
    void writefootline();
    bool closeexport();
    void startline(const QString &element = QString());
    // type 'Y' marks money; notZero writes a spreadsheet cell only when not zero; a
    // column > 0 becomes the current one; name is the XML element's.
    void writefield(const Value &value, QChar type = QChar(), bool notZero = false, int column = 0,
                    const QString &name = QString());
    void writefiller(int count = 1);
    void endline(const QString &element = QString());
    bool activatesheet(const QString &sheet);
    void setunicode(bool on) { lutf8 = on; }

private:
    QString format() const { return cexportformat.trimmed().toUpper(); }
    const TagContext &m_ctx;
    std::unique_ptr<xfilecsv> m_csv;
    std::unique_ptr<xfilexml> m_xml;
    std::unique_ptr<xcalcdocument> m_calc;
    bool m_open = false;
};

} // namespace kita
