// Names, remittance texts and ids of every alphabet in a pain file: each text is put into
// the banks' character set, the file validates against the schemas of the German banks,
// and a payer whose name has letters without a form there is refused.

#include "sepa/sepakit.h"
#include "support/painschema.h"
#include "support/tempdir.h"
#include "util/appcontext.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace kita {
namespace {

using test::readPain;
using test::validatePain;

const QString kCdtrId = QStringLiteral("DE98ZZZ09999999999");
const QString kOwnIban = QStringLiteral("DE89370400440532013000");
const QString kOwnBic = QStringLiteral("COBADEFFXXX");
const QString kPayerIban = QStringLiteral("DE02120300000000202051");

// A name as the caller passes it and the form expected in the file, both in UTF-8.
struct Names
{
    const char *name, *inFile;
};

// The rows cover different treatments: accents fall away, German umlauts stay, Cyrillic and Greek
// are written in Latin letters, and signs such as & < > and double quotes vanish. The blank on
// either side of a dropped & shrinks to one, as in "Zolc Soren".
const Names kNames[] = {
    {"Şahin, Çağla", "Sahin, Cagla"},
    {"Zoë Brontë", "Zoe Bronte"},
    {"Łukasz Żółć & Søren Ærø", "Lukasz Zolc Soren AEro"},
    {"Müller-Lüdenscheidt, Jörg", "Müller-Lüdenscheidt, Jörg"},
    {"Иван Щукин", "Ivan Sukin"},
    {"Γιώργος Παπαδόπουλος", "Giorgos Papadopoulos"},
    {"O’Brien <Kita> \"Süd\"", "O'Brien Kita Süd"},
};

// Each text node of the file: in the set of identifiers for the ids, else in that with
// the German umlauts.
QStringList outsideTheSet(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    QString element;
    QStringList out;
    // The punctuation allowed in both sets; the umlauts are added further down for texts that are
    // not ids.
    const QString ids = QStringLiteral("+?/-:().,' ");
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement())
            element = x.name().toString();
        // Indentation between elements also arrives as characters and is no content to check.
        if (!x.isCharacters() || x.isWhitespace())
            continue;
        const bool id =
            element == u"EndToEndId" || element == u"MndtId" || element == u"MsgId" || element == u"PmtInfId";
        for (const QChar c : x.text()) {
            const bool ascii =
                (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
            // A text is listed once for each character outside its set, so the same text can
            // appear several times in a failure message.
            if (!ascii && !ids.contains(c) && (id || !QStringLiteral("ÄÖÜäöüß").contains(c)))
                out << element + QStringLiteral(": ") + x.text().toString();
        }
    }
    return out;
}

// Runs each test once per value of the XmlFormat property; "3" stands for the older pair of
// schemas, any other value for the newer one.
class PainNamesTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The fixed clock agrees with the date and time written into the message ids of the tests.
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 15)));
        SEPA_SetProperty(QStringLiteral("XmlFormat"), QString::fromLatin1(GetParam()));
    }
    bool v3() const { return QString::fromLatin1(GetParam()) == u"3"; }

    // The order of these members matters: the scope takes the address of the context, so the
    // context is built before it and destroyed after it.
    test::TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scoped{&ctx};
};

TEST_P(PainNamesTest, DirectDebitsOfEveryAlphabetValidateAndCJKPayersAreRefused)
{
    const QString file = dir.file(QStringLiteral("l.xml"));
    const int h = SEPA_CreateFile(file, 0);
    ASSERT_GT(h, 0);
    // The message id is set before the file is initialised, since the initialisation is the first
    // call here that gets the header data.
    SEPA_SetProperty(QStringLiteral("MsgId"), QStringLiteral("DIDI-20251224-1015-1-7W"));
    ASSERT_EQ(SEPA_FileInit(h, QStringLiteral("L"), QStringLiteral("Kita „Sonnenschein“ & Hort"),
                            QStringLiteral("Kita „Sonnenschein“ & Hort"), kOwnIban, kOwnBic, QString(),
                            QStringLiteral("05.01.2026"), 0, 1, kCdtrId),
              0);
    // Each name also goes into the remittance text, so both fields are tried with every alphabet.
    // The end-to-end id and the mandate reference carry umlauts, which an id may not keep.
    for (const Names &n : kNames)
        EXPECT_EQ(SEPA_FileAddRec(h, QStringLiteral("Müller&Co <8>"), QStringLiteral("12.50"),
                                  QString::fromUtf8(n.name), kPayerIban, QString(),
                                  QStringLiteral("Beitrag für ") + QString::fromUtf8(n.name) +
                                      QStringLiteral(" 01-2026; 5€ 50%"),
                                  QStringLiteral("DIDI-Jörg/ÄÖ-1"), QStringLiteral("01.09.2025")),
                  0)
            << n.name;
    // The pattern's 35 characters grow with written-out umlauts: the id is cut, not refused.
    EXPECT_EQ(SEPA_FileAddRec(h, QStringLiteral("Ärger Ärger Ärger Ärger Ärger Ärger"),
                              QStringLiteral("1.00"), QStringLiteral("Lang"), kPayerIban, QString(),
                              QString(), QStringLiteral("R-1"), QStringLiteral("01.09.2025")),
              0);
    // One record that must be turned down, with the error code expected for it.
    struct Refused
    {
        const char *e2e, *name, *purpose, *ref;
        int error;
    };
    // Each row has a single bad field, so the code shows which check refused it. A name that is
    // only partly convertible is refused too, not shortened. The last row differs: its characters
    // can all be dropped, which leaves nothing of the name and gives SEPA_ERR_NAME instead of
    // SEPA_ERR_NAMECHARS.
    const Refused refused[] = {
        {"K1", "王小明", "Beitrag", "R-2", SEPA_ERR_NAMECHARS},
        {"K1", "Kim 김민준", "Beitrag", "R-2", SEPA_ERR_NAMECHARS},
        {"K1", "Meier", "Beitrag 王小明", "R-2", SEPA_ERR_PURPOSECHARS},
        {"K 王", "Meier", "Beitrag", "R-2", SEPA_ERR_REFCHARS},
        {"K1", "Meier", "Beitrag", "R-王", SEPA_ERR_REFCHARS},
        {"K1", "&<>€", "Beitrag", "R-2", SEPA_ERR_NAME},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(SEPA_FileAddRec(h, QString::fromUtf8(r.e2e), QStringLiteral("1.00"),
                                  QString::fromUtf8(r.name), kPayerIban, QString(),
                                  QString::fromUtf8(r.purpose), QString::fromUtf8(r.ref),
                                  QStringLiteral("01.09.2025")),
                  r.error)
            << r.name << " " << r.purpose;
    // Refused records must not spoil the file: it can still be ended and closed after six of them.
    ASSERT_EQ(SEPA_FileEnd(h), 0);
    ASSERT_EQ(SEPA_CloseFile(h), 0);

    EXPECT_EQ(
        validatePain(file, v3() ? QStringLiteral("pain.008.001.02") : QStringLiteral("pain.008.001.08")),
        QString());
    EXPECT_EQ(outsideTheSet(file), QStringList());
    const test::PainDoc d = readPain(file);
    EXPECT_EQ(d.initgPty, QStringLiteral("Kita Sonnenschein Hort"));
    ASSERT_EQ(d.batches.size(), 1);
    // Seven names plus the one long id make eight transactions; none of the refused records may
    // have left a trace.
    ASSERT_EQ(d.batches[0].txs.size(), qsizetype(std::size(kNames)) + 1);
    // The transactions come back in the order in which they were added, so the index links each to
    // its row in kNames.
    for (qsizetype i = 0; i < qsizetype(std::size(kNames)); ++i) {
        const test::PainTx &tx = d.batches[0].txs[i];
        EXPECT_EQ(tx.name, QString::fromUtf8(kNames[i].inFile));
        EXPECT_EQ(tx.e2eId, QStringLiteral("MuellerCo 8"));
        // Ids write umlauts out, ö as oe and Ä as AE, while the names above keep them.
        EXPECT_EQ(tx.mandRef, QStringLiteral("DIDI-Joerg/AEOE-1"));
    }
    // Six words of 5 letters and 5 blanks make 35 characters, but 41 once Ä has become AE. The cut
    // after 35 falls just behind the fifth word's blank, and that trailing blank goes as well,
    // which leaves 34.
    EXPECT_EQ(d.batches[0].txs.last().e2eId, QStringLiteral("AErger AErger AErger AErger AErger"));
}

TEST_P(PainNamesTest, TransfersOfEveryAlphabetValidate)
{
    const QString file = dir.file(QStringLiteral("u.xml"));
    const int h = SEPA_CreateFile(file, 0);
    ASSERT_GT(h, 0);
    SEPA_SetProperty(QStringLiteral("MsgId"), QStringLiteral("DIDI-20251224-1015-1-7"));
    // A transfer file needs neither a creditor id nor a mandate, so these arguments stay empty
    // here and in the records below.
    ASSERT_EQ(SEPA_FileInit(h, QStringLiteral("G"), QStringLiteral("Kita Zoë"), QStringLiteral("Kita Zoë"),
                            kOwnIban, kOwnBic, QString(), QStringLiteral("29.12.2025"), 0, 0, QString()),
              0);
    for (const Names &n : kNames)
        EXPECT_EQ(SEPA_FileAddRec(h, QStringLiteral("Müller&Co <8>"), QStringLiteral("2.00"),
                                  QString::fromUtf8(n.name), kPayerIban, QString(),
                                  QStringLiteral("Erstattung ") + QString::fromUtf8(n.name), QString(),
                                  QString()),
                  0)
            << n.name;
    ASSERT_EQ(SEPA_FileEnd(h), 0);
    SEPA_CloseFile(h);
    EXPECT_EQ(
        validatePain(file, v3() ? QStringLiteral("pain.001.001.03") : QStringLiteral("pain.001.001.09")),
        QString());
    // The schema check alone would not do: this one also holds the texts to the narrower character
    // sets of the banks.
    EXPECT_EQ(outsideTheSet(file), QStringList());
    const test::PainDoc d = readPain(file);
    ASSERT_EQ(d.batches.size(), 1);
    ASSERT_EQ(d.batches[0].txs.size(), qsizetype(std::size(kNames)));
    // One name is enough here, as the direct-debit test compares the whole table.
    EXPECT_EQ(d.batches[0].txs[0].name, QStringLiteral("Sahin, Cagla"));
}

INSTANTIATE_TEST_SUITE_P(Versions, PainNamesTest, ::testing::Values("3", "4"));

} // namespace
} // namespace kita
