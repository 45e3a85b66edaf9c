// A whole month of a facility of 60 children as the export writes it into its file: every
// byte as the file had before the export wrote it element by element.
//
// data/kibigweb_60kinder.xml is a regression reference, not a golden file of the field
// list: it was written by the export's earlier writer (which built each part as text)
// before that writer was replaced, so that the streaming writer is held to the file the
// portal has been taking. The hand-written golden files of kibigwebxml_test stay the
// reference for the rules themselves.
#include "funding/kibigwebdateien.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Cycles through the month patterns the file tells apart: funded, unfunded, gaps,
// months outside the period, the holiday and short-time slots, fee relief, names with
// umlauts, ß, entities, blanks and characters XML does not allow.
kibigeinrichtung month60()
{
    static const QString names[] = {QStringLiteral("Groß"),          QStringLiteral("Müller-Lüdenscheidt"),
                                    QStringLiteral("O'Neil & <Co>"), QStringLiteral("  Äbele  "),
                                    QStringLiteral("Öztürk"),        QStringLiteral("Łukasz\x01Ü")};
    static const QString vornamen[] = {QStringLiteral("Jürgen"), QStringLiteral("Ada \"Lou\""),
                                       QStringLiteral("Björn"), QStringLiteral("Zoë"),
                                       QStringLiteral("Ömer")};
    kibigeinrichtung e;
    e.einrnummer = QStringLiteral("0918 5678");
    e.gemkz = [](int g) {
        return g == 1 ? QStringLiteral("09181") : g == 2 ? QStringLiteral("09162") : QString();
    };
    for (int i = 1; i <= 60; ++i) {
        kibigkindsatz k;
        k.kindid = k.kindnr = 1000 + i;
        k.kindaltid = QStringLiteral(" Ä&ß<%1> ").arg(i);
        k.kiname = names[i % 6];
        k.kivorname = vornamen[i % 5];
        QString gew, zeit, gem, foerd, vorschule;
        for (int m = 1; m <= 12; ++m) {
            const int v = (i * 7 + m) % 11;
            gew += v == 0 ? QStringLiteral("--") : QStringLiteral("%1").arg(v % 4, 2, 10, QChar(u'0'));
            zeit += QStringLiteral("%1").arg(v % 10, 2, 10, QChar(u'0'));
            gem += QStringLiteral("%1").arg((i + m) % 3, 2, 10, QChar(u'0'));
            foerd += i % 7 == 0 ? u'N' : i % 13 == 0 ? u' ' : u'J';
            vorschule += (i + m) % 5 == 0 ? u'1' : u'0';
        }
        gew += i % 3 == 0 ? QStringLiteral("01") : QStringLiteral("--");
        gew += i % 4 == 0 ? QStringLiteral("02") : QStringLiteral("--");
        zeit += QStringLiteral("0503");
        gem += QStringLiteral("0102");
        foerd += i % 4 == 0 ? u'J' : u' ';
        k.gew = gew;
        k.zeit = zeit;
        k.gem = gem;
        k.foerd = foerd;
        k.vorschule = vorschule;
        k.ferientage = i % 3 == 0 ? 10 + i * 2 : 0;
        k.kurzztage = i % 4 == 0 ? i % 9 : 0;
        k.vorkurs = i % 5;
        k.ebe2020 = QStringLiteral("AM");
        e.kinder.push_back(k);
    }
    for (int p = 1; p <= 6; ++p) {
        kibigperson s;
        s.mabid = 200 + p;
        s.persid = QStringLiteral("Pö\"'%1").arg(p);
        s.anzeigename = names[p % 6] + QStringLiteral(", ") + vornamen[p % 5];
        s.name = names[p % 6];
        s.vorname = vornamen[p % 5];
        s.quali = QStringLiteral("FEZSA").left(1 + p % 5);
        for (size_t c = 0; c < 5; ++c)
            for (size_t m = 0; m < 12; ++m)
                s.std[c][m] = (m + c + size_t(p)) % 4 == 0 ? 0 : 10.0 + double(p) + double(c) / 3.0;
        e.personal.push_back(s);
    }
    for (int b = 1; b <= 3; ++b) {
        kibigbonus x;
        x.mabid = 300 + b;
        x.anzeigename = QStringLiteral("Bonus Größe %1").arg(b);
        x.klasse = QStringLiteral("FJN").mid(b - 1, 1);
        for (size_t m = 0; m < 12; ++m)
            x.std[m] = m % 3 == 0 ? 0 : 4.5 * b;
        x.jahr = 40;
        e.bonus.push_back(x);
    }
    e.schliesszeiten = {{QDate(2024, 12, 27), QDate(2025, 1, 5), QStringLiteral("Weihnachten & Neujahr")},
                        {QDate(2025, 8, 1), QDate(2025, 8, 15), QStringLiteral("Sommer-Schließung")},
                        {QDate(2025, 10, 30), QDate(), QString()}};
    return e;
}

TEST(KibigWebMonth, SixtyChildrenAreWrittenByteForByteAsTheFileBefore)
{
    SimpleContext context;
    ScopedAppContext scope(&context);
    ScriptedPrompter prompter;
    ScopedPrompter prompts(&prompter);
    context.setNow(QDateTime(QDate(2025, 7, 3), QTime(9, 5, 42)));
    QTemporaryDir dir;
    kibigoptionen opt;
    opt.jahr = 2025;
    opt.begmon = 1;
    opt.endmon = 6;
    // Own identifiers are written as typed, so they carry the references and entities.
    opt.altkindid = true;
    opt.kindidmuster = QStringLiteral("[ID]-[ID4]");
    opt.mabidmuster = QStringLiteral("[PERSNR]_[ID4]");
    kibigwebdateien files(opt, QStringLiteral("0123456789abcdef0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(files.writexmldata(month60()));
    ASSERT_EQ(files.aexportfiles, QStringList{QStringLiteral("kibig_daten_09185678_030720250905.xml")});
    QFile written(dir.filePath(files.aexportfiles.first()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray xml = written.readAll();
    QFile ref(QStringLiteral(KITA_SOURCE_DIR "/src/funding/tests/data/kibigweb_60kinder.xml"));
    EXPECT_TRUE(ref.open(QIODevice::ReadOnly));
    if (!ref.isOpen() || ref.readAll() != xml) {
        QFile out(QDir::temp().filePath(QStringLiteral("actual_kibigweb_60kinder.xml")));
        if (out.open(QIODevice::WriteOnly))
            out.write(xml);
        ADD_FAILURE() << "differs; written: " << out.fileName().toStdString();
    }
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'|').toStdString();
}

} // namespace
