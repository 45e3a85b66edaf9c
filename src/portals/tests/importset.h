#pragma once

// A small import of the tests' own: each set is one line of "|"-separated fields
// (external id, name, first name, birth date, street, postcode, town, admission date,
// then two reference persons as form of address, first name, name, and the booking's
// start), read as a portal import reads its records.

#include "portals/portalimport.h"

#include <QDate>
#include <QStringList>

namespace kita::test {

class SetImport : public boportalimport
{
public:
    explicit SetImport(const QStringList &sets, boportalbase *portal = nullptr)
        : boportalimport(portal), m_sets(sets)
    {
    }

protected:
    bool getimportdata() override { return !m_sets.isEmpty(); }
    bool openimportfile() override { return (m_next = 0, true); }
    bool nextimportset(QString &raw) override
    {
        if (m_next >= m_sets.size())
            return false;
        raw = m_sets.at(m_next++);
        m_fields = raw.split(u'|');
        return true;
    }
    void getkinddaten() override
    {
        cextid = f(0);
        const char *kind[] = {"name", "vorname", "gebdatum", "strasse", "plz", "wohnort", "aufndat"};
        for (int i = 0; i < 7; ++i) {
            const QString field = QString::fromLatin1(kind[i]);
            const QString v = f(i + 1);
            dskindext.set(field, field == u"gebdatum" || field == u"aufndat"
                                     ? Value(QDate::fromString(v, QStringLiteral("dd.MM.yyyy")))
                                     : Value(v));
        }
    }
    void getbezugspersonendaten() override
    {
        int at = 8;
        for (Record *adr : {&dsadr1ext, &dsadr2ext}) {
            adr->set(QStringLiteral("anrede"), Value(f(at)));
            adr->set(QStringLiteral("vorname"), Value(f(at + 1)));
            adr->set(QStringLiteral("name"), Value(f(at + 2)));
            adr->set(QStringLiteral("strasse"), dskindext.value(QStringLiteral("strasse")));
            adr->set(QStringLiteral("plz"), dskindext.value(QStringLiteral("plz")));
            adr->set(QStringLiteral("wohnort"), dskindext.value(QStringLiteral("wohnort")));
            at += 3;
        }
    }
    void readbuchungen(PortalSetUnit &) override
    {
        const QDate von = QDate::fromString(f(14), QStringLiteral("dd.MM.yyyy"));
        if (!von.isValid() || !oBu.new_(Value(nkindnr))) {
            m_failed = m_failed || von.isValid();
            return;
        }
        oBu.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
        oBu.ds.set(QStringLiteral("belvon"), Value(von));
        oBu.ds.set(QStringLiteral("zeitkat"), Value(QStringLiteral("05")));
        if (!oBu.write()) {
            m_failed = true;
            return;
        }
        addlog(QStringLiteral("<br>- Buchung ab ") + von.toString(QStringLiteral("dd.MM.yyyy")) +
               QStringLiteral(" wurde angelegt."));
    }

private:
    QString f(int i) const { return m_fields.value(i).trimmed(); }
    QStringList m_sets;
    QStringList m_fields;
    int m_next = 0;
};

// A set line of a child with both parents and a booking from its admission date.
inline QString setLine(const QString &extid, const QString &name, const QString &vorname, const QString &geb,
                       const QString &strasse, const QString &plz, const QString &ort)
{
    return QStringList{extid,
                       name,
                       vorname,
                       geb,
                       strasse,
                       plz,
                       ort,
                       QStringLiteral("01.09.2024"),
                       QStringLiteral("Frau"),
                       QStringLiteral("Anna"),
                       name,
                       QStringLiteral("Herr"),
                       QStringLiteral("Bernd"),
                       name,
                       QStringLiteral("01.09.2024")}
        .join(u'|');
}

// The tests' registration file: the four children the client knows (the last moved to
// another town) and six new ones.
inline QStringList tenRegistrations()
{
    return {setLine("R-1", "Amsel", "Ida", "04.02.2021", "Lindenweg 1", "84028", "Landshut"),
            setLine("R-2", "Brandl", "Leo", "11.06.2021", "Ahornweg 2", "84028", "Landshut"),
            setLine("R-3", "Christ", "Mia", "23.09.2020", "Birkenweg 3", "84028", "Landshut"),
            setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding"),
            setLine("R-5", "Eder", "Paul", "02.01.2022", "Am Bach 5", "84032", "Altdorf"),
            setLine("R-6", "Fuchs", "Lena", "03.02.2022", "Am Bach 6", "84032", "Altdorf"),
            setLine("R-7", "Gruber", "Emil", "04.03.2022", "Am Bach 7", "84032", "Altdorf"),
            setLine("R-8", "Hahn", "Sofia", "05.04.2022", "Am Bach 8", "84032", "Altdorf"),
            setLine("R-9", "Igl", "Noah", "06.05.2022", "Am Bach 9", "84032", "Altdorf"),
            setLine("R-10", "Jung", "Emma", "07.06.2022", "Am Bach 10", "84032", "Altdorf")};
}

} // namespace kita::test
