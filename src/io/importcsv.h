#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kita {

template <const auto &Names, class Reader> class DeclaredSheet;

// A CSV text file read line by line; the first line names the fields. Names are
// matched without regard to case and surrounding blanks; reads convert as the
// spreadsheet imports do.
class xImportCSV
{
public:
    // The line reader over the open file.
    struct LineReader
    {
        bool lutf8format = false;
        void seekToBeginn() { next = 0; }
        // The next record's fields; false at the end.
        bool read(QStringList &fields)
        {
            if (next >= lines.size())
                return false;
            fields = lines.at(next++);
            return true;
        }
        QList<QStringList> lines;
        qsizetype next = 0;
    };

    QString cimpfile;
    QString cimpverfahren;
    QString cimpsourcepath;
    QString cimpdestpath;
    QString cfileextpattern;
    QStringList afiles;
    int nfilecount = 0;
    QString csep;
    LineReader ofile;
    QString cset;
    int ndatarows = 0;

    virtual ~xImportCSV() = default;

    bool openDocument(const QString &file);
    bool initFieldNames(const QString &keyField);
    bool readFields();
    QString getField(int column) const;
    void closeDocument();
    // Source and destination folders of the procedure from the system ini section
    // "Import" + cimpverfahren; the destination gets today's dated subfolder.
    bool initImportVerzeichnisse();
    bool getImportDateien();

    const QString &error() const { return m_error; }

private:
    // The reads by a column's name are reached only through an import's declared table
    // (DeclaredSheet), so that a misspelt name does not compile.
    template <const auto &Names, class Reader> friend class DeclaredSheet;
    QString getField(const QString &name) const;
    double getNumField(const QString &name) const;
    QDate getDateField(const QString &name) const;
    int getFieldIdx(const QString &name) const;
    // The current record's field in column c (from 1; 0 reads as empty).
    QString fieldAt(int column) const { return getField(column); }
    double numberAt(int column) const;
    QDate dateAt(int column) const;
    // Moves on whenever the header line is read again.
    quint64 fieldsGeneration() const { return m_fieldsGeneration; }

    QHash<QString, int> m_fields;
    quint64 m_fieldsGeneration = 0;
    QStringList m_record;
    QString m_error;
    bool m_open = false;
};

} // namespace kita
