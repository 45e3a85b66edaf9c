/*
 * Edits the [Format] settings of the letter layout through a form that treats the stored format as
 * ini text. One table of settings drives it: the constructor builds a box for each row, Init fills
 * the boxes from the text it reads, and save checks them in table order. The text read by Init
 * stays in m_text and save merges the entries into it, so lines the form has no box for survive.
 * Init therefore has to run before save.
 */
#include "reports/forms/briefformatoptions.h"

#include "reports/letterformat.h"
#include "ui/forms/formbuilder.h"
#include "util/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kita {

namespace {

// Decides how save checks an entry: a Position needs four or five whole numbers, an Offset one,
// and a File is taken as typed. It also sets the length limit of the box.
enum class Kind { Position, Offset, File };

struct Setting
{
    // Serves as ini key, as key in m_boxes and, behind "txt", as object name of the box; renaming
    // it cuts the link to values already stored.
    const char *key;
    const char *caption;
    // Shown as the placeholder and as the example in the message about a wrong position; it is not
    // written to the format.
    const char *fallback;
    Kind kind;
};

// The settings of section [Format] of the letter layout, with the defaults the letter
// printing takes when neither the format nor an ini file sets them.
const Setting kSettings[] = {
    {"BriefKopfPosition", "Briefkopf", "25,10,175,89", Kind::Position},
    {"BriefKopfInfoPosition", "Briefkopf-Info", "110,10,85,89", Kind::Position},
    {"BriefTextPosition", "Brieftext", "25,101,170,164", Kind::Position},
    {"BriefFussPosition", "Brieffuß", "25,267,177,24", Kind::Position},
    {"BriefKopf2Position", "Zweiter Briefkopf", "20,10,175,15", Kind::Position},
    {"BriefFuss2Position", "Zweiter Brieffuß", "20,267,175,24", Kind::Position},
    {"BriefKopfOffset", "Abstand des Brieftextes", "70", Kind::Offset},
    {"Logo", "Logo", "Logo.gif", Kind::File},
    {"LogoPosition", "Position Logo", "126,10,70,30", Kind::Position},
    {"Logo2", "Logo 2", "Logo2.gif", Kind::File},
    {"Logo2Position", "Position Logo 2", "10,10,10,10", Kind::Position},
    {"Logo3", "Logo 3", "Logo3.gif", Kind::File},
    {"Logo3Position", "Position Logo 3", "10,10,10,10", Kind::Position},
    {"Logo4", "Logo 4", "Logo4.gif", Kind::File},
    {"Logo4Position", "Position Logo 4", "10,10,10,10", Kind::Position},
};

const QString kFormatKey = QStringLiteral("brief");
const QString kSection = QStringLiteral("Format");

bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

// The value of key in [Format] of an ini text; "" when not set.
QString iniValue(const QString &text, const QString &key)
{
    bool inFormat = false;
    // "\r\n" comes first in the pattern, so that one Windows line end does not count as two
    // breaks.
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (isSection(line)) {
            // Case and blanks inside the brackets do not matter: "[ format ]" opens the section as
            // well, and a different name ends it.
            inFormat = line.mid(1, line.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        // eq > 0 passes over lines without "=" and lines with nothing before it. The first match
        // is returned, so a later duplicate of the key has no effect.
        const qsizetype eq = line.indexOf(u'=');
        if (inFormat && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// The ini text with the [Format] keys of the settings replaced by values (an empty
// value drops the key); other sections and keys stay as they were.
QString withValues(const QString &text, const QList<QPair<QString, QString>> &values)
{
    QStringList out;
    QStringList known;
    for (const auto &v : values)
        known << v.first.toLower();
    bool inFormat = false;
    bool formatSeen = false;
    auto addValues = [&] {
        for (const auto &v : values)
            if (!v.second.isEmpty())
                out << v.first + u'=' + v.second;
    };
    // Splitting an empty text would give one empty line; an empty list lets the result begin with
    // the section header.
    const QStringList lines = text.trimmed().isEmpty()
                                  ? QStringList()
                                  : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (isSection(line)) {
            // The next section header ends [Format], so the new values have to go out before that
            // header is copied.
            if (inFormat)
                addValues();
            inFormat = line.mid(1, line.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
            formatSeen = formatSeen || inFormat;
            out << raw;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The old line is dropped here and the new one written by addValues at the end of the
        // section. With "Logo=a.gif" stored and "b.gif" entered, only "Logo=b.gif" remains.
        if (inFormat && eq > 0 && known.contains(line.left(eq).trimmed().toLower()))
            continue;
        out << raw;
    }
    // A [Format] that runs to the end of the text has no following header to trigger the writing.
    if (inFormat)
        addValues();
    if (!formatSeen) {
        out << u'[' + kSection + u']';
        addValues();
    }
    // Trailing blank lines go and a single line end is added back, so repeated saving does not
    // lengthen the text.
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Blanks are ignored, then three or four further numbers must follow the first: "25, 10, 175, 89"
// passes, while "25,10,175", signs and decimals fail.
bool validPosition(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^\\d+(,\\d+){3,4}$"));
    return form.match(QString(value).remove(u' ')).hasMatch();
}

} // namespace

frmOptBriefFormat::frmOptBriefFormat()
{
    presetDialog(*this, QStringLiteral("frmOptBriefFormat"), QStringLiteral("Briefformat"));
    auto *lay = new QVBoxLayout(this);
    auto *body = new QWidget(this);
    lay->addWidget(body);
    FormBuilder fb(body);
    fb.header(QStringLiteral("Positionen in mm: Links, Oben, Breite, Höhe"));
    for (const Setting &s : kSettings) {
        // The heading is put in when the row with the key "Logo" comes up, so that row has to stay
        // ahead of the other logo rows in the table.
        if (s.kind == Kind::File && QString::fromLatin1(s.key) == u"Logo")
            fb.header(QStringLiteral("Logos"));
        auto *edit = new QLineEdit(body);
        const QString key = QString::fromLatin1(s.key);
        edit->setObjectName(QStringLiteral("txt") + key);
        edit->setPlaceholderText(QString::fromLatin1(s.fallback));
        edit->setMaxLength(s.kind == Kind::File ? 120 : 30);
        fb.field(QString::fromUtf8(s.caption), edit);
        m_boxes.insert(key, edit);
    }
    lblInfo = new QLabel(body);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    fb.add(lblInfo);
    // The form closes only after save succeeded; after a message it stays open with the entries
    // intact.
    addOkCancel(lay, *this, [this] {
        if (save())
            closeForm();
    });
}

bool frmOptBriefFormat::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    xLetterFormatController fc;
    fc.setMode(QStringLiteral("cfg"), QStringLiteral("CFG"));
    // A format that can't be read counts as empty: the boxes then stay blank and show their
    // placeholders.
    m_text = fc.readFormat(kFormatKey, kFormatKey) ? fc.getFormatText() : QString();
    lblInfo->setText(fc.cformatinfo);
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(iniValue(m_text, it.key()));
    return true;
}

bool frmOptBriefFormat::save()
{
    QList<QPair<QString, QString>> values;
    for (const Setting &s : kSettings) {
        QLineEdit *edit = m_boxes.value(QString::fromLatin1(s.key));
        const QString value = edit->text().trimmed();
        // An empty box is valid for every kind, since it means the key is left out of the format.
        const bool ok = value.isEmpty() || (s.kind == Kind::Position && validPosition(value)) ||
                        (s.kind == Kind::Offset &&
                         QRegularExpression(QStringLiteral("^\\d+$")).match(value).hasMatch()) ||
                        s.kind == Kind::File;
        // The first wrong entry ends the check before anything is stored, and its box gets the
        // focus.
        if (!ok) {
            MsgInfo(
                QStringLiteral("Die Angabe für \"%1\" ist ungültig.\n").arg(QString::fromUtf8(s.caption)) +
                (s.kind == Kind::Position
                     ? QStringLiteral(
                           "Bitte geben Sie die Position als Links, Oben, Breite und Höhe in mm an, "
                           "durch Kommas getrennt (z.B. %1).")
                           .arg(QString::fromLatin1(s.fallback))
                     : QStringLiteral("Bitte geben Sie den Abstand als ganze Zahl in mm an.")));
            edit->setFocus();
            return false;
        }
        // Positions are stored without blanks: "25, 10, 175, 89" becomes "25,10,175,89". Offsets
        // and file names keep their trimmed text.
        values << qMakePair(QString::fromLatin1(s.key),
                            s.kind == Kind::Position ? QString(value).remove(u' ') : value);
    }
    const QString text = withValues(m_text, values);
    // Nothing is written when merging reproduces the text as read.
    if (text == m_text)
        return true;
    xLetterFormatController fc;
    fc.setMode(QStringLiteral("cfg"), QStringLiteral("CFG"));
    fc.readFormat(kFormatKey, kFormatKey);
    if (!fc.saveFormat(text))
        return MsgErr(QStringLiteral("Das Briefformat konnte nicht gespeichert werden!"));
    // Updated only after a successful save, so that the next save compares with what is really
    // stored.
    m_text = text;
    return true;
}

void registerBriefFormatForms(FormFactory &factory)
{
    registerForm<frmOptBriefFormat>(factory, QStringLiteral("frmOptBriefFormat"));
}

} // namespace kita
