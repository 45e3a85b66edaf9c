// The child record's archive page worked as a user does: the entries by the type
// filters of the tree's archive nodes, an entry without file opened.

#include "children/tests/childclient.h"
#include "correspondence/forms/archivepage.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QDateTime>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Provides an empty host form into which place() puts the page under test, and a child record to
// own the entries. The page is then driven through setlist(), and column() reads back what its
// list shows.
class ArchivePage : public ClientFixture
{
protected:
    ArchivePage() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        host = new xform;
        host->setObjectName(QStringLiteral("host"));
        host->resize(640, 320);
        // Given the host as parent, the layout installs itself there; place() gets it back through
        // host->layout().
        new QVBoxLayout(host);
    }
    void TearDown() override
    {
        // Takes the placed page with it, as the host is its parent. The prompter is checked
        // afterwards, so a box raised while closing is noticed too.
        delete host;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns the page with its own type, so the test can go on to use its members. Adding it to
    // the layout also makes the host its parent.
    template <class M> M *place(M *m)
    {
        host->layout()->addWidget(m);
        host->show();
        return m;
    }
    qint64 child(const QString &name, const QDate &born, qint64 gekinr)
    {
        return addRecord(QStringLiteral("ki"),
                         {{QStringLiteral("name"), Value(QStringLiteral("Kurz"))},
                          {QStringLiteral("vorname"), Value(name)},
                          {QStringLiteral("fname"), Value(QStringLiteral("Kurz, ") + name)},
                          {QStringLiteral("gebdatum"), Value(born)},
                          {QStringLiteral("gekinr"), Value(gekinr)}});
    }
    // A row with too few columns gives an empty text instead of failing, so the comparison shows
    // the difference.
    static QStringList column(const xlistmodul *l, int col)
    {
        QStringList out;
        for (const QStringList &r : l->rows())
            out << r.value(col);
        return out;
    }

    xform *host = nullptr;
};

TEST_F(ArchivePage, ArchiveTypeFilters)
{
    const qint64 kind = child(QStringLiteral("Lea"), QDate(2021, 3, 12), 0);
    // The minutes rise from 10:01 to 10:06 in the order of filing. As the page is expected to show
    // the latest first, the lists below run the other way round.
    const struct
    {
        const char *typ, *betreff;
        int minute;
    } entries[] = {{"R", "Rechnung Mai", 1}, {"B", "Bescheid 2025", 2}, {"V", "Vertrag", 3},
                   {"M", "Mitteilung", 4},   {"D", "Foto", 5},          {"X", "Unbekannt", 6}};
    for (const auto &e : entries)
        addRecord(QStringLiteral("av"),
                  {{QStringLiteral("kindnr"), Value(kind)},
                   {QStringLiteral("typ"), Value(QString::fromLatin1(e.typ))},
                   {QStringLiteral("betreff"), Value(QString::fromLatin1(e.betreff))},
                   {QStringLiteral("anldat"), Value(QDateTime(QDate(2025, 9, 1), QTime(10, e.minute)))}});
    auto *m = place(new lmarchiv(host));
    // The letter "D" doesn't select one type but all without a filter of their own: besides "D"
    // also "M" and the unknown "X". An empty letter lists all six.
    const struct
    {
        const char *letter, *head;
        QStringList betreffe;
    } cases[] = {
        {"", "Archiv", {"Unbekannt", "Foto", "Mitteilung", "Vertrag", "Bescheid 2025", "Rechnung Mai"}},
        {"B", "Archiv - Bescheide", {"Bescheid 2025"}},
        {"R", "Archiv - Rechnungen", {"Rechnung Mai"}},
        {"V", "Archiv - Verträge", {"Vertrag"}},
        {"D", "Archiv - Sonstige Dokumente", {"Unbekannt", "Foto", "Mitteilung"}},
    };
    for (const auto &c : cases) {
        // The same page is used for all cases, so each call must replace both heading and rows of
        // the one before.
        m->setlist(kind, QString::fromLatin1(c.letter));
        EXPECT_EQ(m->lblHead->text(), QString::fromUtf8(c.head)) << c.letter;
        EXPECT_EQ(column(m->list, 2), c.betreffe) << c.letter;
    }
    // Back to all entries after the last filter, for the type column, the picture and the opening
    // below.
    m->setlist(kind, QString());
    // The unknown type "X" has no word in the list, while getArchivTypeBez would call it "Datei".
    EXPECT_EQ(column(m->list, 1),
              (QStringList{"", "Datei", "Mitteilung", "Vertrag", "Bescheid", "Rechnung"}));
    EXPECT_TRUE(renderPng(host, QStringLiteral("correspondence_lmarchiv")));
    // An entry without file.
    prompter.expectMessage(QStringLiteral("Keine Datei angegeben!"));
    // No entry was given a file, so the message is the same whichever row is the current one.
    clickButton(m, QStringLiteral("Öffnen"));
    // No owner: nothing listed, nothing to edit.
    m->setlist(0, QString());
    EXPECT_EQ(m->list->getlistcount(), 0);
    // The buttons were usable for a filled list at most; with no owner they must be off, as there
    // is no row to act on.
    EXPECT_FALSE(m->list->cmdEdit->isEnabled());
    EXPECT_FALSE(m->list->cmdDelete->isEnabled());
}

} // namespace
} // namespace kita::test
