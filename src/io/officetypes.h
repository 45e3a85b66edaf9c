#pragma once

#include <QString>
#include <QStringList>

namespace kita::xoffice {

// The fixed answers of the assigned word processor and spreadsheet program: the
// extension of a document and of a template ("" when none is assigned) and the file-type
// list of their file dialogs, entries "description:EXT,EXT" joined by ";", the first the
// one preselected. "T" puts the templates first.
QString wordDocumentExt(const QString &version);
QString wordTemplateExt(const QString &version);
QString wordDocumentTypes(const QString &version, const QString &mainType);
QString calcDocumentExt(const QString &version);
QString calcTemplateExt(const QString &version);
QString calcDocumentTypes(const QString &version);
// The same for the programs assigned in the options.
QString getdocumenttypes(const QString &mainType);
QString getcalcdocumenttypes();

// The extensions of a file-type list, in its order, without repeats.
QStringList fileTypeExtensions(const QString &types);
// Whether the program's own merge reads a document of this name (docx and odt with their
// macro and template forms); the older binary and OpenOffice 1.x formats it does not.
bool isMergeableDocument(const QString &file);

} // namespace kita::xoffice
