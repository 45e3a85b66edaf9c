/*
 * Maps the version code of the assigned word processor or spreadsheet program to file extensions
 * and to the type lists of file dialogs. A code is first reduced to a Kind, and pick() then
 * chooses one of three fixed texts by it, so an unknown code ends as an empty string everywhere.
 * The same type lists can be taken apart again into bare extensions, and a separate check by file
 * name tells which documents can be merged. Nothing is cached between calls.
 */
#include "io/officetypes.h"

#include "io/listexport.h"

#include <QFileInfo>

namespace kita::xoffice {

namespace {

enum class Kind { None, Microsoft, OpenDocument, OpenOffice1 };

// Blanks and case of the code don't matter, but ms and oo must be passed in upper case because
// only version is converted. With oo "OOW", " oow2 " gives OpenDocument, "OOW" gives OpenOffice1
// and "OOW3" gives None.
Kind kindOf(const QString &version, const QString &ms, const QString &oo)
{
    const QString v = version.trimmed().toUpper();
    if (v == ms)
        return Kind::Microsoft;
    if (v == oo + u'2')
        return Kind::OpenDocument;
    if (v == oo)
        return Kind::OpenOffice1;
    return Kind::None;
}

Kind wordKind(const QString &v)
{
    return kindOf(v, QStringLiteral("MSW"), QStringLiteral("OOW"));
}

Kind calcKind(const QString &v)
{
    return kindOf(v, QStringLiteral("MSX"), QStringLiteral("OOC"));
}

// The texts are UTF-8 literals, one per Kind in the order Microsoft, OpenDocument, OpenOffice 1.x.
// Kind::None falls through to a null QString, which callers can test with isEmpty().
QString pick(Kind k, const char *ms, const char *odf, const char *oo1)
{
    switch (k) {
    case Kind::Microsoft:
        return QString::fromUtf8(ms);
    case Kind::OpenDocument:
        return QString::fromUtf8(odf);
    case Kind::OpenOffice1:
        return QString::fromUtf8(oo1);
    case Kind::None:
        break;
    }
    return QString();
}

} // namespace

QString wordDocumentExt(const QString &version)
{
    return pick(wordKind(version), ".doc", ".odt", ".sxw");
}

QString wordTemplateExt(const QString &version)
{
    return pick(wordKind(version), ".dot", ".ott", ".stw");
}

QString wordDocumentTypes(const QString &version, const QString &mainType)
{
    // The comparison is exact: "t" or "T " counts as any other value and lists the documents
    // first.
    if (mainType == u"T")
        return pick(wordKind(version),
                    "Word-Dokumentvorlagen (*.dot, *.dotx):DOT,DOTX,DOTM;Word-Dokumente (*.doc, "
                    "*.docx):DOC,DOCX,DOCM",
                    "OpenDocument Textdokumentvorlage (*.ott):OTT;OpenDocument Text (*.odt):ODT;"
                    "OpenOffice 1.x Textdokumentvorlage (*.stw):STW;OpenOffice 1.x Textdokument (*.sxw):SXW",
                    "OpenOffice 1.x Textdokumentvorlage (*.stw):STW;OpenOffice 1.x Textdokument (*.sxw):SXW");
    return pick(
        wordKind(version),
        "Word-Dokumente (*.doc, *.docx):DOC,DOCX,DOCM;Word-Dokumentvorlagen (*.dot, *.dotx):DOT,DOTX,DOTM",
        "OpenDocument Text (*.odt):ODT;OpenDocument Textdokumentvorlage (*.ott):OTT;"
        "OpenOffice 1.x Textdokument (*.sxw):SXW;OpenOffice 1.x Textdokumentvorlage (*.stw):STW",
        "OpenOffice 1.x Textdokument (*.sxw):SXW;OpenOffice 1.x Textdokumentvorlage (*.stw):STW");
}

QString calcDocumentExt(const QString &version)
{
    return pick(calcKind(version), ".xls", ".ods", ".sxc");
}

QString calcTemplateExt(const QString &version)
{
    return pick(calcKind(version), ".xlt", ".ots", ".stc");
}

QString calcDocumentTypes(const QString &version)
{
    return pick(
        calcKind(version), "Excel Arbeitsmappe (*.xls):XLS,XLSX;Excel Mustervorlage (*.xlt):XLT,XLTX",
        "OpenDocument Tabellendokument (*.ods):ODS;OpenDocument Tabellendokumentvorlage (*.ots):OTS;"
        "OpenOffice 1.x Tabellendokument (*.sxc):SXC;OpenOffice 1.x Tabellendokumentvorlage (*.stc):STC",
        "OpenOffice 1.x Tabellendokument (*.sxc):SXC;OpenOffice 1.x Tabellendokumentvorlage (*.stc):STC");
}

QString getdocumenttypes(const QString &mainType)
{
    return wordDocumentTypes(wordversion(), mainType);
}

QString getcalcdocumenttypes()
{
    return calcDocumentTypes(calcversion());
}

QStringList fileTypeExtensions(const QString &types)
{
    QStringList out;
    for (const QString &entry : types.split(u';', Qt::SkipEmptyParts)) {
        // The last colon is the separator, so a description may itself contain colons. An entry
        // without one is skipped.
        const qsizetype colon = entry.lastIndexOf(u':');
        if (colon < 0)
            continue;
        // "X (*.xls):XLS,xlsx;Y:XLS,XLT" yields XLS, XLSX, XLT: the second XLS is dropped and the
        // first occurrence fixes the position.
        for (const QString &ext : entry.mid(colon + 1).split(u',', Qt::SkipEmptyParts))
            if (!out.contains(ext.trimmed().toUpper()))
                out << ext.trimmed().toUpper();
    }
    return out;
}

bool isMergeableDocument(const QString &file)
{
    // Only the name is looked at, not the content. The suffix is what follows the last dot, so
    // "a.b.DOCX" is accepted and a name without a dot is not.
    static const QStringList readable = {QStringLiteral("docx"), QStringLiteral("docm"),
                                         QStringLiteral("dotx"), QStringLiteral("dotm"),
                                         QStringLiteral("odt"),  QStringLiteral("ott")};
    return readable.contains(QFileInfo(file).suffix().toLower());
}

} // namespace kita::xoffice
