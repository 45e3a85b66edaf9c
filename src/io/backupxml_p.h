#pragma once

// What the parts of the XML backup set writer share; nothing outside
// io/backupxml*.cpp includes this.

#include "util/value.h"

#include <QChar>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace kita::backupxmldetail {

// The characters of a number, built from the right end of a small buffer.
struct Digits
{
    char buf[48];
    int start = sizeof buf;
    void put(char c) { buf[--start] = c; }
    const char *data() const { return buf + start; }
    int size() const { return int(sizeof buf) - start; }
};

// The digits of a whole number, with a leading minus sign when negative.
Digits wholeDigits(qint64 n);
// units at 10^scaleDigits with exactly `decimals` decimals and a decimal comma.
Digits fixedDigits(qint64 units, int scaleDigits, int decimals);
// A number of type N or I as the set writes it: whole values as digits, others
// with four decimals right-aligned to 14 characters (width). False for
// infinities and NaN, which give an element without content.
bool numberDigits(double v, Digits &out, int &width);

// What a character of a text stands as in a set (the five entities; in
// Windows-1252 sets also "\\" for "\" and "\n" for a line break); nullptr when it
// stands as it is.
inline const char *replacementOf(char16_t c, bool utf8)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'"':
        return "&quot;";
    case u'\'':
        return "&apos;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'\\':
        return utf8 ? nullptr : "\\\\";
    case u'\r':
    case u'\n':
        return utf8 ? nullptr : "\\n";
    default:
        return nullptr;
    }
}

// The element text of one value appended to out; false when the element is left
// out. See backupValueText.
bool appendValueText(QString &out, const Value &v, QChar type, bool utf8, bool clean);
// The element of a date stored as "yyyy-MM-dd..." (what the database layer
// reads as that date): 1 written, 0 left out (no such day), -1 not of that form.
int appendStoredDate(QString &out, const QString &t, const QString &open, const QString &close);

// Whether Windows-1252 sets leave out control characters (the "cleanxml" option).
bool cleanXml();

// A file of a set that appears under its name only once complete. A file that is
// only a step on the way into the archive (zipped at once, then removed) is not
// synced to the disk on the way: it goes under "<name>.part" and takes its name by
// a rename. Any other file is a QSaveFile, synced before it takes its name.
class SetOutput
{
public:
    SetOutput(const QString &path, bool scratch) : m_path(path), m_scratch(scratch) {}
    SetOutput(const SetOutput &) = delete;
    SetOutput &operator=(const SetOutput &) = delete;
    ~SetOutput()
    {
        if (m_scratch && m_part.isOpen()) {
            m_part.close();
            m_part.remove();
        }
    }
    bool open()
    {
        if (!m_scratch) {
            m_save.setFileName(m_path);
            return m_save.open(QIODevice::WriteOnly);
        }
        m_part.setFileName(m_path + QStringLiteral(".part"));
        return m_part.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    qint64 write(const char *data, qint64 size)
    {
        return m_scratch ? m_part.write(data, size) : m_save.write(data, size);
    }
    bool commit()
    {
        if (!m_scratch)
            return m_save.commit();
        const bool written = m_part.flush() && m_part.error() == QFileDevice::NoError;
        m_part.close();
        std::error_code ec;
        if (written)
            std::filesystem::rename(QFile::encodeName(m_part.fileName()).toStdString(),
                                    QFile::encodeName(m_path).toStdString(), ec);
        if (!written || ec) {
            m_part.remove();
            return false;
        }
        return true;
    }

private:
    QString m_path;
    bool m_scratch;
    QSaveFile m_save;
    QFile m_part;
};

// One cell by the byte path: 1 written (with its tags), 0 left out, -1 left
// to the general way (out unchanged then).
int appendCellBytes(std::string &out, sqlite3_value *v, int storage, char type, const std::string &open,
                    const std::string &close, bool utf8, bool clean);

} // namespace kita::backupxmldetail
