#include "admin/clientsettingdefs.h"
#include "analysis/analysissettings.h"
#include "app/optiondefs.h"
#include "app/viewsettings.h"
#include "contracts/printsettings.h"
#include "data/mandef.h"
#include "exports/exportsinstall.h"
#include "fees/feesettings.h"
#include "imports/importsettings.h"
#include "program/options/optkita.h"
#include "reports/reportsettings.h"
#include "sepa/sepasettings.h"
#include "staff/staffsettings.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/settingcontrols.h"
#include "util/options.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace kita;
using namespace kita::test;

namespace {

// Every setting of the declaration tables through its control: a value set as a user
// sets it, stored, read back by a new control, over ini files of a temporary
// installation and the client's definitions in its system tables.
class SettingDefs : public ClientFixture
{
protected:
    SettingDefs() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // The procedures the fee options list.
        installExports();
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.cuserpath = dir.path() + QStringLiteral("/user/");
        app.nmannr = 1;
        app.mandefstore = &mandefs;
        opt.attach(&app);
        app.opt = &opt;
        opt.manrecord = [this](const QString &field) { return record.value(field); };
        opt.read();
        opt.readman();
    }

    // A form with the control of one setting, loaded.
    struct Form
    {
        explicit Form(const SettingDef &d) : control(&FormBuilder(&widget).setting(d))
        {
            widget.show();
            SettingPanel::of(&widget).load();
        }
        QWidget widget;
        SettingControl *control;
    };

    // Changes the control as a user would, to a value other than the one it shows.
    void change(SettingControl &c, const SettingDef &d)
    {
        QWidget *w = c.input();
        switch (d.type) {
        case SettingType::Switch:
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
            break;
        case SettingType::Choice: {
            auto *combo = c.as<QComboBox>();
            combo->setFocus();
            press(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case SettingType::Text:
        case SettingType::Number: {
            // Another value than the one shown, also where a row of another table stored the same
            // key just before.
            auto *edit = static_cast<QLineEdit *>(w);
            const bool number = d.type == SettingType::Number;
            const QString one = number ? QStringLiteral("42") : QStringLiteral("AB12");
            const QString other = number ? QStringLiteral("24") : QStringLiteral("CD34");
            const QString typed = edit->text().trimmed() == one ? other : one;
            edit->selectAll();
            QTest::keyClicks(w, typed);
            break;
        }
        case SettingType::Folder: {
            const QString folder = dir.path() + QStringLiteral("/") + d.name;
            QDir().mkpath(folder);
            prompter.expectFolder(d.prompt, folder);
            QTest::mouseClick(c.widget()->findChild<QWidget *>(QStringLiteral("cmd") + d.name.mid(3)),
                              Qt::LeftButton);
            break;
        }
        case SettingType::Colour:
            prompter.expectColour(d.caption, QColor(16, 32, 48).name());
            QTest::mouseClick(w, Qt::LeftButton);
            break;
        }
        QApplication::processEvents();
    }

    ManIniStore mandefs;
    TestProgram app;
    optkita opt;
    QHash<QString, Value> record;
};

TEST_F(SettingDefs, EveryDefinitionReadsBackWhatItsControlStored)
{
    // Each setting of every table in its place, and where a switch sends it elsewhere, there too; a
    // family whose section or key only the run names has no entry of its own to store.
    QList<SettingDef> defs;
    for (const SettingTable &table : settingTables()) {
        for (const SettingDef *d : table.rows()) {
            if (d->namedAtRun)
                continue;
            defs << *d;
            if (!d->unless.isEmpty())
                defs << d->otherwise();
        }
    }
    std::set<int> stores;
    for (const SettingDef &def : defs) {
        const SettingDef *d = &def;
        const QString what = d->name + u' ' + d->caption;
        Value set;
        {
            Form f(*d);
            const Value before = f.control->value();
            change(*f.control, *d);
            set = f.control->value();
            ASSERT_NE(set, before) << what.toStdString();
            SettingPanel::of(&f.widget).store(d->onClose);
        }
        EXPECT_FALSE(SettingStores().text(*d).isEmpty()) << what.toStdString();
        Form again(*d);
        EXPECT_EQ(again.control->value(), set) << what.toStdString();
        EXPECT_EQ(settingValue(*d), set) << what.toStdString();
        stores.insert(int(d->store));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(stores.size(), 6);
    // The forms read the remembered views and the report switch through the program's
    // context: they see what the controls stored.
    for (const SettingDef *d : viewSettingDefs().all())
        EXPECT_EQ(viewFlag(*d), settingValue(*d).toBool()) << d->name.toStdString();
    EXPECT_EQ(reportFlag(reportSettingDefs().llclosejob),
              settingValue(reportSettingDefs().llclosejob).toBool());
}

// The round trip walks every table that the source joins to the registry: a table whose file the
// program does not link, or that joins twice, would escape it or be taken for another.
TEST_F(SettingDefs, TheRegistryHoldsEveryTableOfTheSourceOnce)
{
    static const QRegularExpression joined(
        QStringLiteral(R"re(joinSettingTables\(\s*QStringLiteral\("(\w+)"\))re"));
    QStringList inSource;
    QDirIterator it(QStringLiteral(KITA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/tests/")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QRegularExpressionMatch &m : joined.globalMatch(QString::fromUtf8(f.readAll())))
            inSource << m.captured(1);
    }
    QStringList registered;
    for (const SettingTable &table : settingTables())
        registered << table.name;
    inSource.sort();
    registered.sort();
    EXPECT_GE(inSource.size(), 20);
    EXPECT_EQ(registered.join(u' ').toStdString(), inSource.join(u' ').toStdString());
}

// A remembered view reads its default where nothing is stored: the user's note pane the
// system's choice, the lists without filter on a Qarn installation; what a form stores
// comes back.
TEST_F(SettingDefs, RememberedViewsFallBackToTheirDefaults)
{
    const ViewSettingDefs &v = viewSettingDefs();
    EXPECT_FALSE(viewFlag(v.bemerkung));
    EXPECT_FALSE(viewFlag(v.mitarbeiterOhneFilter));
    EXPECT_TRUE(reportFlag(reportSettingDefs().llclosejob));
    ASSERT_TRUE(iniSet(app.sysini, QStringLiteral("Ansicht"), QStringLiteral("BemerkungAnzeigen"),
                       Value(QStringLiteral("1"))));
    EXPECT_TRUE(viewFlag(v.bemerkung));
    EXPECT_FALSE(viewFlag(v.mitarbeiterBemerkung));
    ASSERT_TRUE(storeViewFlag(v.bemerkung, false));
    EXPECT_FALSE(viewFlag(v.bemerkung));
    EXPECT_EQ(iniGet(app.userini, QStringLiteral("Ansicht"), QStringLiteral("BemerkungAnzeigen")),
              QStringLiteral("0"));
    opt::lqarn.set(Value(true));
    EXPECT_TRUE(viewFlag(v.kinderOhneFilter));
    EXPECT_TRUE(viewFlag(v.mitarbeiterOhneFilter));
}

// A setting of another client than the active one is read and written there.
TEST_F(SettingDefs, ClientDefinitionsOfAnotherClient)
{
    const SettingDef &folder = clientSettingDefs().exportpfad;
    ASSERT_TRUE(storeSetting(folder, Value(QStringLiteral("/export/zwei")), ClientDefStores(2)));
    // Kept in the other client's definitions under the entry the row declares.
    EXPECT_EQ(GetManDef(QStringLiteral("BV-EXPORT-PFAD"), QStringLiteral("DEF"), true, 2),
              QStringLiteral("/export/zwei"));
    EXPECT_EQ(settingValue(folder, ClientDefStores(2)), Value(QStringLiteral("/export/zwei")));
    EXPECT_EQ(settingValue(folder), Value(QString()));
}

// Stored values outside a range or the choices read as the default.
TEST_F(SettingDefs, OutOfRangeAndUnknownValuesReadAsTheDefault)
{
    const OptionDefs &d = optionDefs();
    struct Case
    {
        const SettingDef *def;
        QString stored;
        Value read;
    } cases[] = {
        {&d.farbschema, QStringLiteral("3"), Value(QStringLiteral("4"))},
        {&d.skalierung, QStringLiteral("200"), Value(QStringLiteral("100"))},
        {&d.dateinummer, QStringLiteral("0"), Value(qint64(1))},
        {&d.dateinummer, QStringLiteral("10000"), Value(qint64(1))},
        {&d.dateinummer, QStringLiteral("9999"), Value(qint64(9999))},
        {&d.wochenende, QStringLiteral("x"), Value(true)},
        {&d.wochenende, QStringLiteral("0"), Value(false)},
        {&d.kibigkey, QStringLiteral("2"), Value(QStringLiteral("0"))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(settingFromText(*c.def, c.stored), c.read)
            << c.def->name.toStdString() << " " << c.stored.toStdString();
    }
}

} // namespace
