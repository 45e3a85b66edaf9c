#include "reports/rtfreader.h"

#include "reports/display.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <tuple>

namespace kita {

namespace {

struct RtfState
{
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;
    int font = 0;
    bool skip = false; // inside a destination that is not text
};

struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0; // twips
    bool pageBefore = false;
};

QString familyOf(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n.contains(u"times") || n.contains(u"serif") || n.contains(u"roman"))
        return QStringLiteral("Liberation Serif");
    if (n.contains(u"courier") || n.contains(u"mono"))
        return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

double twipsToDots(int twips)
{
    return twips / 1440.0 * kDotsPerInch;
}

class RtfParser
{
public:
    explicit RtfParser(const QString &rtf)
        : m_in(rtf), m_doc(makeRichDocument(QString(), 1000)), m_cursor(m_doc.get())
    {
    }

    QString run()
    {
        applyBlock();
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos);
            if (c == u'{') {
                ++m_pos;
                m_stack.push_back(m_state);
                m_groupStart = true;
                continue;
            }
            if (c == u'}') {
                ++m_pos;
                flushFontName();
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                if (m_inFontTable && m_stack.size() <= m_fontTableDepth)
                    m_inFontTable = false;
                m_groupStart = false;
                continue;
            }
            if (c == u'\\') {
                control();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            if (c == u'\r' || c == u'\n')
                continue;
            text(QString(c));
        }
        flush();
        return m_doc->toHtml();
    }

private:
    void text(const QString &t)
    {
        if (m_state.skip)
            return;
        if (m_inFontTable) {
            m_fontName += t;
            return;
        }
        const auto key = std::make_tuple(m_state.font, m_state.halfPoints, m_state.bold, m_state.italic,
                                         m_state.underline);
        if (!m_pending.isEmpty() && key != m_pendingKey)
            flush();
        m_pendingKey = key;
        m_pending += t;
    }

    // Runs of text in one format go into the document at once.
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const auto [font, halfPoints, bold, italic, underline] = m_pendingKey;
        QTextCharFormat f;
        f.setFont(displayFont(m_fonts.value(font, QStringLiteral("Liberation Sans")), halfPoints / 2.0, bold,
                              italic));
        f.setFontUnderline(underline);
        m_cursor.insertText(m_pending, f);
        m_pending.clear();
    }

    void flushFontName()
    {
        if (m_inFontTable && !m_fontName.isEmpty()) {
            QString n = m_fontName.trimmed();
            if (n.endsWith(u';'))
                n.chop(1);
            m_fonts.insert(m_fontNumber, familyOf(n));
            m_fontName.clear();
        }
    }

    void applyBlock()
    {
        flush();
        QTextBlockFormat b;
        b.setAlignment(m_para.align);
        b.setLeftMargin(twipsToDots(m_para.left));
        b.setRightMargin(twipsToDots(m_para.right));
        b.setTextIndent(twipsToDots(m_para.first));
        if (m_para.pageBefore)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(b);
    }

    void newParagraph(bool pageBreak)
    {
        flush();
        m_para.pageBefore = pageBreak;
        m_cursor.insertBlock();
        applyBlock();
        m_para.pageBefore = false;
    }

    void control()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in.at(m_pos);
        if (!c.isLetter()) {
            ++m_pos;
            if (c == u'\'') {
                const int code = m_in.mid(m_pos, 2).toInt(nullptr, 16);
                m_pos += 2;
                const char byte = char(code);
                text(QStringDecoder("windows-1252").decode(QByteArray(&byte, 1)));
            } else if (c == u'*') {
                m_state.skip = true;
            } else if (c == u'~') {
                text(QString(QChar(0xa0)));
            } else if (c == u'\\' || c == u'{' || c == u'}') {
                text(QString(c));
            } else if (c == u'\n' || c == u'\r') {
                if (!m_state.skip)
                    newParagraph(false);
            }
            return;
        }
        const int start = m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        bool hasArg = false;
        int arg = 0;
        const int numStart = m_pos;
        if (m_pos < m_in.size() && (m_in.at(m_pos) == u'-' || m_in.at(m_pos).isDigit())) {
            ++m_pos;
            while (m_pos < m_in.size() && m_in.at(m_pos).isDigit())
                ++m_pos;
            arg = m_in.mid(numStart, m_pos - numStart).toInt(&hasArg);
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == u' ')
            ++m_pos;
        word_(word, hasArg, arg);
    }

    void word_(const QString &w, bool hasArg, int arg)
    {
        static const QStringList skipped = {
            QStringLiteral("colortbl"),  QStringLiteral("stylesheet"), QStringLiteral("info"),
            QStringLiteral("pict"),      QStringLiteral("header"),     QStringLiteral("footer"),
            QStringLiteral("generator"), QStringLiteral("listtable"),  QStringLiteral("listoverridetable")};
        if (w == u"fonttbl") {
            m_inFontTable = true;
            m_fontTableDepth = int(m_stack.size()) - 1;
            return;
        }
        if (skipped.contains(w)) {
            m_state.skip = true;
            return;
        }
        if (m_inFontTable) {
            if (w == u"f" && hasArg)
                m_fontNumber = arg;
            return;
        }
        const bool on = !hasArg || arg != 0;
        if (w == u"par") {
            if (!m_state.skip)
                newParagraph(false);
        } else if (w == u"page") {
            if (!m_state.skip)
                newParagraph(true);
        } else if (w == u"line") {
            text(QString(QChar::LineSeparator));
        } else if (w == u"tab") {
            text(QStringLiteral("\t"));
        } else if (w == u"b") {
            m_state.bold = on;
        } else if (w == u"i") {
            m_state.italic = on;
        } else if (w == u"ul") {
            m_state.underline = on;
        } else if (w == u"ulnone") {
            m_state.underline = false;
        } else if (w == u"fs" && hasArg) {
            m_state.halfPoints = qMax(2, arg);
        } else if (w == u"f" && hasArg) {
            m_state.font = arg;
        } else if (w == u"plain") {
            const bool skip = m_state.skip;
            m_state = RtfState();
            m_state.skip = skip;
        } else if (w == u"pard") {
            m_para = ParaState();
            applyBlock();
        } else if (w == u"qc" || w == u"qr" || w == u"qj" || w == u"ql") {
            m_para.align = w == u"qc"   ? Qt::AlignHCenter
                           : w == u"qr" ? Qt::AlignRight
                           : w == u"qj" ? Qt::AlignJustify
                                        : Qt::AlignLeft;
            applyBlock();
        } else if ((w == u"li" || w == u"ri" || w == u"fi") && hasArg) {
            (w == u"li" ? m_para.left : w == u"ri" ? m_para.right : m_para.first) = arg;
            applyBlock();
        } else if (w == u"u" && hasArg) {
            text(QString(QChar(char16_t(arg < 0 ? arg + 65536 : arg))));
            // The replacement character for readers without Unicode follows.
            if (m_pos < m_in.size() && m_in.at(m_pos) != u'\\' && m_in.at(m_pos) != u'{' &&
                m_in.at(m_pos) != u'}')
                ++m_pos;
            else if (m_in.mid(m_pos, 2) == u"\\'")
                m_pos += 4;
        }
    }

    QString m_in;
    int m_pos = 0;
    std::unique_ptr<QTextDocument> m_doc;
    QTextCursor m_cursor;
    RtfState m_state;
    ParaState m_para;
    QList<RtfState> m_stack;
    bool m_groupStart = false;
    bool m_inFontTable = false;
    int m_fontTableDepth = 0;
    int m_fontNumber = 0;
    QString m_fontName;
    QHash<int, QString> m_fonts;
    QString m_pending;
    std::tuple<int, int, bool, bool, bool> m_pendingKey;
};

} // namespace

QString rtfToHtml(const QString &rtf)
{
    const QString t = rtf.trimmed();
    if (!t.startsWith(u"{\\rtf")) {
        std::unique_ptr<QTextDocument> doc(makeRichDocument(QString(), 1000));
        QTextCursor c(doc.get());
        QTextCharFormat f;
        f.setFont(displayFont(QString(), 10, false, false));
        c.insertText(rtf, f);
        return doc->toHtml();
    }
    RtfParser p(t);
    return p.run();
}

QString htmlForReport(const QString &html)
{
    if (Qt::mightBeRichText(html))
        return html;
    return rtfToHtml(html);
}

} // namespace kita
