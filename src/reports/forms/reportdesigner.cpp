/*
 * Edits a layout's source text and draws its first page as a picture by running the unsaved text
 * through the report engine with sample values. The constructor builds the widgets and ends with
 * one refresh(); after that, each change of the text restarts a single-shot timer whose timeout
 * calls refresh() again. refresh() works on a temporary copy, so the file at m_path changes only
 * through save(). Both parse the text first and go no further on an error, which refresh() shows
 * in the status label and save() in a message.
 */
#include "reports/forms/reportdesigner.h"

#include "reports/display.h"
#include "reports/engine.h"
#include "reports/layout.h"
#include "ui/hooks.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace kita {

namespace {

// Without an installed resolver the answer is no, and the designer opens read-only.
bool adminMode()
{
    return uiHooks().adminRightResolver && uiHooks().adminRightResolver();
}

} // namespace

ReportDesigner::ReportDesigner(const QString &path, const QString &samples, QWidget *parent)
    : QDialog(parent), m_path(path), m_sampleLines(samples.split(u'\n', Qt::SkipEmptyParts))
{
    setWindowTitle(QStringLiteral("Designer - ") + QFileInfo(path).fileName());
    m_source = new QPlainTextEdit;
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        m_source->setPlainText(QString::fromUtf8(f.readAll()));
    m_samples = new QListWidget;
    m_samples->addItems(m_sampleLines);
    m_preview = new QLabel;
    m_preview->setMinimumSize(300, 420);
    m_preview->setAlignment(Qt::AlignCenter);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    // Read once for the look of the dialog; save() asks again, since the right can change while
    // the dialog is open.
    const bool admin = adminMode();
    m_source->setReadOnly(!admin);
    m_save = new QPushButton(QStringLiteral("Speichern"));
    m_save->setEnabled(admin);
    auto *close = new QPushButton(QStringLiteral("Schließen"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::refresh);
    // Every change starts the 400 ms anew: keys at 0, 200 and 300 ms lead to one drawing at 700
    // ms. Connected after the file was loaded, so loading does not start the timer.
    connect(m_source, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Variablen und Felder")));
    right->addWidget(m_samples, 1);
    right->addWidget(new QLabel(QStringLiteral("Vorschau")));
    right->addWidget(m_preview, 2);
    auto *main = new QHBoxLayout;
    main->addWidget(m_source, 3);
    main->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    if (!admin)
        layout->addWidget(new QLabel(QStringLiteral("Änderungen am Layout nur im Administratormodus.")));
    layout->addLayout(main, 1);
    layout->addLayout(buttons);
    resize(1100, 750);
    refresh();
}

void ReportDesigner::refresh()
{
    Layout layout;
    QString error;
    const QByteArray text = m_source->toPlainText().toUtf8();
    // On a parse error the last good picture stays and only the status text changes.
    if (!Layout::parse(text, layout, &error)) {
        m_status->setText(QStringLiteral("Fehler im Layout: ") + error);
        return;
    }
    // The folder and all in it vanish when refresh() returns, so the preview must be loaded into
    // doc before that. The engine is declared later and is therefore destroyed before the folder.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("entwurf.lst"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return;
    // Closing flushes the text to disk; the engine gets the file's name, not the text.
    out.close();
    auto engine = makeQtReportEngine();
    const int job = engine->jobOpen();
    engine->previewSetTempPath(job, dir.path());
    for (const QString &line : m_sampleLines) {
        // Splits at the first "=" only: "a=b=c" gives the name "a" and the value "b=c". A line
        // without a name before the "=" is skipped.
        const int eq = int(line.indexOf(u'='));
        if (eq <= 0)
            continue;
        // The sample line does not tell a variable from a field, so it is defined as both.
        engine->defineVariable(job, line.left(eq), line.mid(eq + 1), ReportEngine::VarText);
        engine->defineField(job, line.left(eq), line.mid(eq + 1));
    }
    const bool list = layout.kind == Layout::List;
    if (engine->printStart(job, list ? ReportEngine::ProjectList : ReportEngine::ProjectLabel, file,
                           ReportEngine::ToPreview) != 0)
        return;
    // Three sample rows or labels, or the first pages of a letter.
    for (int i = 0; i < 3; ++i) {
        // A list takes one print() and then three rows through printFields(), a label three
        // print() calls.
        if (list) {
            if (i == 0)
                engine->print(job);
            engine->printFields(job);
        } else if (layout.kind == Layout::Label) {
            engine->print(job);
        } else {
            // The work is in the condition: print() is repeated while it reports a full page, at
            // most five times, so a long letter cannot hold up the preview.
            for (int page = 0; page < 5 && engine->print(job) == ReportEngine::PageFull; ++page) {
            }
            break;
        }
    }
    engine->printEnd(job);
    ReportDocument doc;
    if (!ReportDocument::load(engine->previewFile(job, file, dir.path()), doc) || doc.pages.isEmpty())
        return;
    // A page 210 by 297 mm becomes 496 by 702 pixels.
    const QSizeF size = doc.pages.first().size / kDotsPerInch * 60; // 60 dots per inch
    QImage img(size.toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(60 / 0.0254));
    img.setDotsPerMeterY(qRound(60 / 0.0254));
    QPainter p(&img);
    doc.paintPage(p, 0, &img);
    p.end();
    // The whole page, as large as the preview's room allows.
    const QSize room = m_preview->contentsRect().size().expandedTo(QSize(300, 420));
    m_preview->setPixmap(QPixmap::fromImage(img.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_status->setText(QStringLiteral("%1 Seite(n)").arg(doc.pages.size()));
}

bool ReportDesigner::save()
{
    // save() is public, so the disabled button alone would not keep other callers out.
    if (!adminMode())
        return MsgInfo(QStringLiteral("Änderungen am Layout nur im Administratormodus."));
    Layout check;
    QString error;
    const QByteArray text = m_source->toPlainText().toUtf8();
    if (!Layout::parse(text, check, &error))
        return MsgInfo(QStringLiteral("Das Layout enthält einen Fehler und wird nicht gespeichert:\r") +
                       error);
    // QSaveFile writes beside the target and replaces it only in commit(), which is reached only
    // after the full length was written. A failure leaves the old layout in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        return MsgErr(QStringLiteral("Die Datei '") + m_path +
                      QStringLiteral("' kann nicht geschrieben werden."));
    m_status->setText(QStringLiteral("Gespeichert."));
    return true;
}

} // namespace kita
