#include "program/menu/manual.h"

#include "io/safefile.h"
#include "util/identity.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

namespace kita {

namespace {

QString plainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

bool readText(const QString &file, QString &text, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    text = QString::fromUtf8(f.readAll());
    return true;
}

QString bodyOf(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = body.match(html);
    return m.hasMatch() ? m.captured(1) : html;
}

} // namespace

bool ManualBook::read(const QString &toc, QString *error)
{
    pages.clear();
    tocFile = toc;
    folder = QFileInfo(toc).absolutePath();
    QString html;
    if (!readText(toc, html, error))
        return false;
    static const QRegularExpression titleRe(QStringLiteral("<title>(.*?)</title>"),
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);
    title = plainText(titleRe.match(html).captured(1));
    // The contents link each chapter once; links into a page (#...) and out of the
    // manual are not chapters.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+\\.html)\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keywordsRe(
        QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(bodyOf(html)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ManualPage page;
        page.file = m.captured(1);
        page.title = plainText(m.captured(2));
        bool known = false;
        for (const ManualPage &p : std::as_const(pages))
            known = known || p.file == page.file;
        if (known)
            continue;
        QString text;
        if (!readText(QDir(folder).filePath(page.file), text, error))
            return false;
        for (const QString &k : plainText(keywordsRe.match(text).captured(1)).split(u',', Qt::SkipEmptyParts))
            if (!k.trimmed().isEmpty())
                page.keywords << k.trimmed();
        page.text = plainText(bodyOf(text));
        pages << page;
    }
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("Das Inhaltsverzeichnis %1 nennt keine Kapitel.")
                         .arg(QDir::toNativeSeparators(toc));
        return false;
    }
    return true;
}

QList<int> ManualBook::search(const QString &term) const
{
    QList<int> found;
    const QString t = term.trimmed();
    if (t.isEmpty())
        return found;
    // The pages whose title or index words hold the term first, then those that only use
    // it in their text: a word the user read on a page finds that page.
    QList<int> inText;
    for (int i = 0; i < pages.size(); ++i) {
        bool hit = pages[i].title.contains(t, Qt::CaseInsensitive);
        for (const QString &k : pages[i].keywords)
            hit = hit || k.contains(t, Qt::CaseInsensitive);
        if (hit)
            found << i;
        else if (pages[i].text.contains(t, Qt::CaseInsensitive))
            inText << i;
    }
    return found + inText;
}

QString ManualBook::pagePath(int index) const
{
    return index >= 0 && index < pages.size() ? QDir(folder).filePath(pages[index].file) : QString();
}

bool writeManualPdf(const ManualBook &book, const QString &pdfFile, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QStringList bodies;
    for (int i = 0; i < book.pages.size(); ++i) {
        QString html;
        if (!readText(book.pagePath(i), html, error))
            return false;
        // The pages' way back to the contents is no part of the book.
        static const QRegularExpression nav(QStringLiteral("<p class=\"nav\">.*?</p>"),
                                            QRegularExpression::DotMatchesEverythingOption);
        bodies << bodyOf(html).remove(nav);
    }

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(300);
    writer.setTitle(book.title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 18, 20, 15), QPageLayout::Millimeter));
    const QRect paint = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal footer = writer.resolution() * 0.35;
    const QSizeF page(paint.width(), paint.height() - footer);

    // The contents need the chapters' pages, which need the contents' length: the
    // contents take one line per chapter, so a second layout with the numbers found in
    // the first keeps every chapter where it was.
    QList<int> chapterPage(book.pages.size(), 0);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setBaseUrl(QUrl::fromLocalFile(book.folder + u'/'));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    // The pages' own style sheet, as the help window and the browser show them.
    QString css;
    if (QFile sheet(QDir(book.folder).filePath(QStringLiteral("handbuch.css")));
        sheet.open(QIODevice::ReadOnly))
        css = QString::fromUtf8(sheet.readAll());
    doc.setDefaultStyleSheet(css + QStringLiteral(" td.seite { text-align: right; }"));
    // Each paragraph and list item on one page: besides the lines inside the page, the layout
    // draws the last line above it, which would stand once more, hidden by the clip but still
    // text of the file, at the top of the next page. A block longer than a page stays as it is.
    const auto keepTogether = [&] {
        for (int moved = 0; moved < 500; ++moved) {
            QTextBlock split;
            for (QTextBlock b = doc.begin(); b.isValid() && !split.isValid(); b = b.next()) {
                const QRectF r = doc.documentLayout()->blockBoundingRect(b);
                if (QTextCursor(b).currentTable() || r.height() <= 0 || r.height() >= page.height() ||
                    (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                    continue;
                if (int(r.top() / page.height()) != int((r.bottom() - 1) / page.height()))
                    split = b;
            }
            if (!split.isValid())
                return;
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(split).mergeBlockFormat(f);
            // The pages after it are laid out afresh, not only the block.
            doc.markContentsDirty(0, doc.characterCount());
        }
    };
    QList<int> chapterBlocks;
    const auto compose = [&] {
        QString html = QStringLiteral("<html><body><h1 style=\"font-size: 26pt\">%1</h1><p>Version %2</p>"
                                      "<h2 style=\"page-break-before: always\">Inhalt</h2>"
                                      "<table width=\"100%\" cellpadding=\"2\">")
                           .arg(book.title.toHtmlEscaped(), identity::version.toString().toHtmlEscaped());
        for (int i = 0; i < book.pages.size(); ++i)
            html += QStringLiteral("<tr><td>%1 %2</td><td class=\"seite\" align=\"right\">%3</td></tr>")
                        .arg(i + 1)
                        .arg(book.pages[i].title.toHtmlEscaped())
                        .arg(chapterPage[i]);
        html += QStringLiteral("</table>");
        // Each chapter starts on a new page with its heading.
        for (QString b : std::as_const(bodies)) {
            const qsizetype at = b.indexOf(QStringLiteral("<h1"));
            b.insert(at < 0 ? 0 : at + 3,
                     at < 0 ? QStringLiteral("<h1 style=\"page-break-before: always\"></h1>")
                            : QStringLiteral(" style=\"page-break-before: always\""));
            html += b;
        }
        html += QStringLiteral("</body></html>");
        doc.setHtml(html);
        doc.setPageSize(page);
        // The chapters: the blocks after a page break, but for the contents' own.
        chapterBlocks.clear();
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                chapterBlocks << b.blockNumber();
        if (!chapterBlocks.isEmpty())
            chapterBlocks.removeFirst();
        keepTogether();
    };
    // The page of each chapter: that of the block after the chapter's page break.
    const auto findPages = [&] {
        QList<int> found;
        for (const int n : std::as_const(chapterBlocks)) {
            const QRectF r = doc.documentLayout()->blockBoundingRect(doc.findBlockByNumber(n));
            found << int(r.top() / page.height()) + 1;
        }
        return found;
    };
    compose();
    chapterPage = findPages();
    compose();
    const QList<int> second = findPages();
    if (second.size() != book.pages.size())
        return fail(QStringLiteral("Die Kapitel des Handbuchs konnten nicht gesetzt werden."));
    if (second != chapterPage) {
        chapterPage = second;
        compose();
    }

    QPainter p;
    if (!p.begin(&writer))
        return fail(QStringLiteral("Das Handbuch kann nicht als PDF-Datei geschrieben werden."));
    QFont foot(font);
    foot.setPointSizeF(9);
    // Less than any line is high, more than a line's leading reaches below its page.
    const qreal lineTop = QFontMetricsF(font, &writer).height() / 2;
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.save();
        p.translate(0, -i * page.height());
        const QRectF sheet(0, i * page.height(), page.width(), page.height());
        // Nothing of the pages before or after is drawn into this page's margins.
        p.setClipRect(sheet);
        // The layout draws every line that reaches into the clip: the last line of a page,
        // whose leading reaches over the page break, would also stand, hidden but still text
        // of the file, at the top of the next page. Each line is drawn on the page its top
        // stands on.
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = sheet.adjusted(0, lineTop, 0, -0.5);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        if (i > 0) {
            p.setFont(foot);
            p.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages));
        }
    }
    if (!p.end())
        return fail(QStringLiteral("Das Handbuch kann nicht als PDF-Datei geschrieben werden."));
    out.close();

    SafeFile file(pdfFile);
    if (!file.open() || !file.write(out.data()) || !file.commit())
        return fail(file.errorString());
    return true;
}

QString shippedFile(const QString &programFolder, const QString &relative)
{
    QStringList bases{programFolder, QCoreApplication::applicationDirPath()};
    if (const QString built = qEnvironmentVariable("KITA_SHIPPED_DIR"); !built.isEmpty())
        bases << built;
    for (const QString &base : std::as_const(bases)) {
        if (base.isEmpty())
            continue;
        const QString path = QDir::cleanPath(QDir(base).filePath(relative));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace kita
