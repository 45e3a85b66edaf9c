#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace kita {

struct ReportDocument;

// The calls the engine binding makes, with the engine's codes: 0 success, -998 the
// page is full (print the values again on the next page), -99 cancelled by the user,
// any other number an error.
class ReportEngine
{
public:
    enum : int { Ok = 0, PageFull = -998, Cancelled = -99 };
    enum : int { ProjectLabel = 1, ProjectList = 2 };
    enum : int { ToPreview = 512, ToPrinter = 256, ToExport = 2048 };
    enum : int { VarText = 0, VarHtml = 8388608, VarRtf = 16777216, VarNumber = 134217728 };

    virtual ~ReportEngine();

    virtual int jobOpen() = 0;
    virtual void jobClose(int job) = 0;
    virtual void setDebug(int job, int level, const QString &logFile) = 0;
    virtual void previewSetTempPath(int job, const QString &folder) = 0;
    virtual void setPrinterDefaultsDir(int job, const QString &folder) = 0;
    virtual int version(int part) const = 0; // 1 major, 2 minor

    virtual int defineFieldStart(int job) = 0;
    virtual int defineVariable(int job, const QString &name, const QString &value, int type = VarText) = 0;
    virtual int defineField(int job, const QString &name, const QString &value) = 0;
    // The type letter of a field's value (N, I, Y, D, T; C or none for text), so that a
    // document export writes numbers, amounts and dates as such. Engines without typed
    // exports ignore it.
    virtual int defineFieldType(int job, const QString &name, QChar type)
    {
        Q_UNUSED(job)
        Q_UNUSED(name)
        Q_UNUSED(type)
        return Ok;
    }

    // The designer on a layout until the user closes it.
    virtual int defineLayout(int job, const QString &title, int projectType, const QString &path) = 0;

    virtual int printStart(int job, int projectType, const QString &path, int destination) = 0;
    virtual int printOptionsDialog(int job) = 0;
    virtual int print(int job) = 0;
    virtual int printFields(int job) = 0;
    virtual int printFieldsEnd(int job) = 0;
    virtual int printEnd(int job) = 0;
    virtual int printEnableObject(int job, const QString &object, bool enable) = 0;
    // Export.File, Export.Path, Export.Quiet of an export type.
    virtual int exportParameter(int job, const QString &type, const QString &key, const QString &value) = 0;
    virtual int exportFormat(int job, const QString &type) = 0;
    // The file the preview offers to save as.
    virtual int previewExportFile(int job, const QString &file) = 0;

    // The preview file of the last print of a layout, in the preview folder.
    virtual QString previewFile(int job, const QString &path, const QString &folder) const = 0;
    virtual int previewDisplay(int job, const QString &path, const QString &folder) = 0;
    virtual int previewToPdf(const QString &previewFile, const QString &pdfFile) = 0;
    virtual int previewDeleteFiles(int job, const QString &path, const QString &folder) = 0;

    // The RTF editor: Cancelled when the user cancelled; text holds the edited text.
    virtual int editRtf(int job, QString &text) = 0;
};

// Our engine on Qt: layouts of our own format, pages built as a display list and
// written to the preview file, a PDF file or the printer.
std::unique_ptr<ReportEngine> makeQtReportEngine();

} // namespace kita
