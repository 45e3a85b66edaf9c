#pragma once

// The steps of a billed month that the walk through the program and the facility's month
// take alike, as the user takes them in the running program: the fee subsidy's rate of
// the school year billed, a fee type and a fee schema with its template set up through
// their forms, the child's agreement on that template in the child record's fee page, and
// the month collected as SEPA direct debits through the fee-collection assistant opened
// from its menu entry, into a pain file that validates and carries the run's sum, the fee
// less the subsidy. The SQL of the checks names its tables as "%table", which becomes the
// table's name in the store that holds it.

#include "app/xapplication.h"
#include "children/forms/kindform.h"
#include "contracts/printrun.h"
#include "data/catalogue.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/calcbbelege.h"
#include "fees/forms/agreement.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/payerbands.h"
#include "io/safefile.h"
#include "kitayear/kindbelegung.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "sepa/xsepa.h"
#include "support/painschema.h"
#include "support/widgets.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test::month {

// The statement with each "%table" replaced by the table's name where it is kept, and
// the connection of the first table named.
inline std::pair<Connection *, QString> resolve(const QString &sql)
{
    static const QRegularExpression name(QStringLiteral("%([a-z][a-z_0-9]*)"));
    QString out = sql;
    Connection *c = nullptr;
    QRegularExpressionMatch m;
    while ((m = name.match(out)).hasMatch()) {
        const QString table = m.captured(1);
        if (!c)
            c = tableConnection(table);
        out.replace(m.capturedStart(), m.capturedLength(), tableRef(table));
    }
    return {c ? c : &currentSession()->connection(), out};
}

inline bool exec(const QString &sql)
{
    const auto [c, text] = resolve(sql);
    const bool ok = c->exec(text);
    EXPECT_TRUE(ok) << text.toStdString() << ": " << c->lastError().toStdString();
    return ok;
}

// A row of the table where it is kept, the columns not given with their empty values
// (a server table takes no row without them).
inline bool insert(const QString &table, const QHash<QString, Value> &values)
{
    const TableDef *def = Catalogue::instance().table(table);
    Connection *c = tableConnection(table);
    EXPECT_TRUE(def && c) << table.toStdString();
    if (!def || !c)
        return false;
    QStringList cols, places;
    Params params;
    for (const FieldDef &f : def->fields) {
        cols << f.name;
        places << QStringLiteral("?");
        if (values.contains(f.name.toLower()))
            params << values.value(f.name.toLower());
        else
            switch (f.type.unicode()) {
            case 'C':
            case 'M':
            case 'X':
                params << Value(QString());
                break;
            case 'D':
                params << Value(QDate());
                break;
            case 'T':
                params << Value(QDateTime());
                break;
            case 'L':
                params << Value(false);
                break;
            case 'Y':
                params << Value(Money());
                break;
            default:
                params << Value(qint64(0));
            }
    }
    const bool ok = c->exec(QStringLiteral("INSERT INTO ") + tableRef(table) + QStringLiteral(" (") +
                                cols.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')',
                            params);
    EXPECT_TRUE(ok) << table.toStdString() << ": " << c->lastError().toStdString();
    return ok;
}

inline QStringList rows(const QString &sql)
{
    QStringList out;
    QueryResult r;
    const auto [c, text] = resolve(sql);
    EXPECT_TRUE(c->query(text, {}, r)) << text.toStdString() << ": " << c->lastError().toStdString();
    for (const auto &row : r.rows) {
        QStringList cells;
        // Amounts as four-decimal numbers, whether the store hands them back as money or
        // as a plain number.
        for (const Value &v : row)
            cells << (v.isMoney() || v.isDouble() ? v.toMoney().toPlainString(4) : v.toString().trimmed());
        out << cells.join(u'|');
    }
    return out;
}

inline Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The visible form of that name.
inline QWidget *openForm(const QString &name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w);
            f && f->cname.compare(name, Qt::CaseInsensitive) == 0 && f->isVisible())
            return f;
    return nullptr;
}

inline QWidget *in(QWidget *form, const char *page, const char *name)
{
    return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
}

inline void chooseText(QComboBox *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    press(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        press(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), text);
}

// The entry of a main-menu popup by its caption (without its access key).
inline void chooseMenu(const QString &popup, const QString &caption)
{
    QMenu *menu = programMainMenu()->popup(popup);
    ASSERT_NE(menu, nullptr) << popup.toStdString();
    for (QAction *a : menu->actions())
        if (a->text().remove(u'&') == caption) {
            ASSERT_TRUE(a->isEnabled()) << caption.toStdString();
            a->trigger();
            QApplication::processEvents();
            return;
        }
    FAIL() << "no entry " << caption.toStdString() << " in " << popup.toStdString();
}

// "100,00" as the store gives it back: "100.0000".
inline QString plain(QString typed)
{
    return typed.replace(u',', u'.') + QStringLiteral("00");
}

// The intake assistant's first step and its mother's page: Lea Sonnenschein, born on
// 12.03.2021, registered in February 2025 and admitted on 01.09.2025 (at her address in
// Augsburg, in the client's municipality, when asked), and her mother Ayşe Kranz, marked
// as the one who pays.
inline void typeLeaAndHerMother(QWidget *ass, bool address)
{
    typeInto(in(ass, "pgKind", "txtName"), QStringLiteral("Sonnenschein"));
    typeInto(in(ass, "pgKind", "txtVorname"), QStringLiteral("Lea"));
    if (address) {
        typeInto(in(ass, "pgKind", "txtStrasse"), QStringLiteral("Gartenweg 3"));
        typeInto(in(ass, "pgKind", "txtPLZ"), QStringLiteral("86150"));
        typeInto(control<QWidget>(in(ass, "pgKind", "txtOrt"), QStringLiteral("txtOrt")),
                 QStringLiteral("Augsburg"));
    }
    typeInto(in(ass, "pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
    chooseByKeys(in(ass, "pgKind", "cboGeschlecht"), QStringLiteral("w"));
    if (address)
        chooseByKeys(in(ass, "pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
    typeInto(in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
    typeInto(in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
    for (int i = 0; i < 3; ++i) // steps 1a to 1c
        clickButton(ass, QStringLiteral("cmdWeiter"));
    typeInto(in(ass, "pgErzBer", "txtName"), QStringLiteral("Kranz"));
    typeInto(in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Ayşe"));
    // She pays the fees: without an account typed the box is the user's to tick.
    auto *payer = qobject_cast<QCheckBox *>(in(ass, "pgErzBer", "chkBeitrzahl"));
    ASSERT_NE(payer, nullptr);
    EXPECT_FALSE(payer->isChecked());
    QTest::mouseClick(payer, Qt::LeftButton, Qt::NoModifier, QPoint(6, payer->height() / 2));
    EXPECT_TRUE(payer->isChecked());
}

class MonthSteps
{
public:
    explicit MonthSteps(ScriptedPrompter &prompter) : m_prompter(prompter) {}
    MonthSteps(const MonthSteps &) = delete;
    MonthSteps &operator=(const MonthSteps &) = delete;

    // The child, her mother who pays, the schema's template, the agreement and the mandate.
    qint64 kindnr = 0, mother = 0, vorlage = 0, agreement = 0, mandate = 0;
    // The protocol of the determination, as page 2 of the collection assistant shows it.
    QString protocol;
    // The due date the collection assistant announces on its page 1.
    const QDate announced = QDate(2025, 10, 20);
    // The payer as the fee page's list offers her, and the child and payer as the list of
    // the due fees prints them: Lea and her mother unless a walk bills another child.
    QString payerShown = QStringLiteral("Kranz, Ayşe");
    QStringList dueListNames = {QStringLiteral("SONNENSCHEIN LEA"), QStringLiteral("Kranz Ayşe")};
    // Runs while the collection assistant stands on its step 4, the debits determined and
    // not yet written (another workstation at work meanwhile).
    std::function<void()> duringBilling;
    // The direct debits the assistant determined on its step 4.
    int determinedDebits = -1;
    // Where the month bills several children of the one mother: their agreements (none: the
    // agreement above alone), and what the collection says it made.
    QList<qint64> agreements;
    // Their mandates, where each has one of its own (none: the mandate above).
    QList<qint64> mandates;
    QString debitsMade = QStringLiteral("Eine Lastschrift wurde angelegt!");

    // The parents' fee subsidy the client ships, 100.00 off the fee, as it stood in the
    // school year billed here, typed as a further set in the fee type's form: the shipped
    // set starts with the school year the client was made in, and before it the subsidy's
    // position would be priced 0.00.
    void rateTheSubsidy()
    {
        const QStringList subsidy = rows(
            QStringLiteral("SELECT bartnr, barttyp, bbereich FROM %beitrart WHERE bez = 'Beitragszuschuss'"));
        ASSERT_EQ(subsidy.size(), 1);
        ASSERT_EQ(subsidy.first().section(u'|', 1), QStringLiteral("BZ|B"));
        const qint64 bartnr = subsidy.first().section(u'|', 0, 0).toLongLong();
        const QStringList shipped =
            rows(QStringLiteral("SELECT gueltigvon, betrag FROM %bartbetr WHERE bartnr = %1").arg(bartnr));
        ASSERT_EQ(shipped.size(), 1);
        ASSERT_GT(shipped.first().section(u'|', 0, 0), QStringLiteral("2026-08-31")) << "a later school year";
        formsRegistry().doform(QStringLiteral("dembeitrart"), {Value(bartnr)});
        QApplication::processEvents();
        QWidget *w = openForm(QStringLiteral("dembeitrart"));
        ASSERT_NE(w, nullptr);
        m_prompter.expectQuestion(QStringLiteral("Wollen Sie einen neuen Betragssatz"), true);
        clickButton(w, QStringLiteral("cmdNewSet"));
        typeInto(w, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
        typeInto(w, QStringLiteral("txtBis"), QStringLiteral("31.08.2026"));
        typeInto(w, QStringLiteral("txtBetrag"), QStringLiteral("-100,00"));
        clickButton(w, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        EXPECT_EQ(
            rows(QStringLiteral("SELECT gueltigvon, gueltigbis, betrag FROM %bartbetr WHERE bartnr = %1 "
                                "ORDER BY gueltigvon")
                     .arg(bartnr)),
            (QStringList{QStringLiteral("2025-09-01|2026-08-31|-100.0000"),
                         QStringLiteral("%1||%2").arg(shipped.first().section(u'|', 0, 0),
                                                      shipped.first().section(u'|', 1))}));
        formsRegistry().closeallforms();
        QApplication::processEvents();
    }

    // Verwaltung › Stammdaten › Beitragsarten, "Neu": the care fee from September, its
    // amount and the amount more at category 6 as typed (none: nothing typed there).
    void setUpFeeType(const QString &amount = QStringLiteral("100,00"),
                      const QString &atSix = QStringLiteral("50,00"))
    {
        chooseMenu(QStringLiteral("stammdaten"), QStringLiteral("Beitragsarten"));
        QWidget *list = openForm(QStringLiteral("dsfBeitrArten"));
        ASSERT_NE(list, nullptr);
        clickButton(list, QStringLiteral("cmdNew"));
        QApplication::processEvents();
        QWidget *w = openForm(QStringLiteral("dembeitrart"));
        ASSERT_NE(w, nullptr);
        typeInto(w, QStringLiteral("txtBez"), QStringLiteral("Betreuungsbeitrag"));
        typeInto(w, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
        typeInto(w, QStringLiteral("txtBetrag"), amount);
        if (!atSix.isEmpty())
            typeInto(w, QStringLiteral("txtB6"), atSix);
        clickButton(w, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        // Category 6 is betragz7.
        EXPECT_EQ(rows(QStringLiteral("SELECT b.bez, a.gueltigvon, a.betrag, a.betragz7 FROM %bartbetr a "
                                      "JOIN %beitrart b ON b.bartnr = a.bartnr WHERE b.bez = "
                                      "'Betreuungsbeitrag'")),
                  QStringList{QStringLiteral("Betreuungsbeitrag|2025-09-01|") + plain(amount) + u'|' +
                              plain(atSix.isEmpty() ? QStringLiteral("0,00") : atSix)});
    }

    // Verwaltung › Stammdaten › Beitragsschemen, "Neu": the schema "Kindergarten" with its
    // template "Standard" of the care fee and the parents' fee subsidy taken off it.
    void setUpFeeSchema()
    {
        chooseMenu(QStringLiteral("stammdaten"), QStringLiteral("Beitragsschemen"));
        QWidget *list = openForm(QStringLiteral("dlfBeitrsma"));
        ASSERT_NE(list, nullptr);
        whenModal([](QWidget *w) {
            typeInto(w, QStringLiteral("txtBez"), QStringLiteral("Kindergarten"));
            QWidget *v = control(w, QStringLiteral("emVorlage"));
            typeInto(v, QStringLiteral("txtBez"), QStringLiteral("Standard"));
            chooseText(control<QComboBox>(v, QStringLiteral("cboBeitrart1_bi")),
                       QStringLiteral("Betreuungsbeitrag"));
            chooseText(control<QComboBox>(v, QStringLiteral("cboBeitrart2_bi")),
                       QStringLiteral("Beitragszuschuss"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
        clickButton(list, QStringLiteral("cmdNew"));
        QApplication::processEvents();
        const QStringList t = rows(QStringLiteral(
            "SELECT v.idnr, s.bez, v.bez, b.bez, z.bez FROM %bvorlage v JOIN %beitrsma s ON s.bsmanr = "
            "v.bsmanr JOIN %beitrart b ON b.bartnr = v.bartnr1 JOIN %beitrart z ON z.bartnr = v.bartnr2 "
            "WHERE s.bez = 'Kindergarten'"));
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(
            t.first().endsWith(QStringLiteral("|Kindergarten|Standard|Betreuungsbeitrag|Beitragszuschuss")))
            << t.first().toStdString();
        vorlage = t.first().section(u'|', 0, 0).toLongLong();
    }

    // The child record's fee page: the agreement the intake assistant's step 5 made from
    // the admission, or "Neu" where the intake was finished before that step. It stands on
    // the client's standard template with its subsidy, for Lea is entitled; the user picks
    // the schema's template "Standard" instead, from September, paid by the mother by
    // direct debit.
    void agreeFees()
    {
        const QStringList intake =
            rows(QStringLiteral("SELECT bgnr FROM %bbeleg WHERE btyp = 'V' AND kindnr = %1").arg(kindnr));
        ASSERT_LE(intake.size(), 1) << intake.join(u',').toStdString();
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(kindnr), Value(QStringLiteral("G"))});
        QApplication::processEvents();
        QWidget *form = openForm(QStringLiteral("frmkind"));
        ASSERT_NE(form, nullptr);
        auto *page = qobject_cast<xeditmodulframe *>(control<QWidget>(form, QStringLiteral("emKindBetr")));
        ASSERT_NE(page, nullptr);
        auto *em = static_cast<emkindbetr *>(page->em());
        if (intake.isEmpty()) {
            clickButton(form, QStringLiteral("cmdNew"));
            ASSERT_TRUE(em->lnew);
        } else {
            // The agreement picked under "Beiträge" in the record's tree.
            auto *record = qobject_cast<frmkind *>(form);
            ASSERT_NE(record, nullptr);
            QTreeWidget *tree = record->oleTreeKind;
            QTreeWidgetItem *node = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
                if ((*it)->data(0, Qt::UserRole).toString() == u'g' + intake.first())
                    node = *it;
            ASSERT_NE(node, nullptr) << "the agreement in the tree";
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(node).center());
            QApplication::processEvents();
            ASSERT_FALSE(em->lnew);
            ASSERT_EQ(em->ds().value(QStringLiteral("bgnr")).toString(), intake.first());
            EXPECT_EQ(em->ds().value(QStringLiteral("gueltigvon")).toDate(), QDate(2025, 9, 1));
        }
        const auto shown = [em] {
            QStringList types;
            for (int row = 0; row < em->ctgBP->rowCount(); ++row)
                if (em->ctgBP->item(row, 0) && !em->ctgBP->item(row, 0)->text().isEmpty())
                    types << em->ctgBP->item(row, 0)->text();
            return types;
        };
        EXPECT_EQ(em->cboBeitrsma_bs->currentText(), QStringLiteral("Elternbeitrag - monatlich"));
        EXPECT_EQ(shown(), (QStringList{"Grundbeitrag", "Beitragszuschuss"}));
        whenModal([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Beitragsvorlage auswählen"));
            auto *list = control<QListWidget>(w, QStringLiteral("lstVorlagen"));
            ASSERT_NE(list, nullptr);
            const QList<QListWidgetItem *> found =
                list->findItems(QStringLiteral("Kindergarten - Standard"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            clickButton(w, QStringLiteral("cmdUebernehmen"));
        });
        clickButton(page, QStringLiteral("cmdPickSchema"));
        EXPECT_EQ(em->cboBeitrsma_bs->currentText(), QStringLiteral("Kindergarten"));
        EXPECT_EQ(shown(), (QStringList{"Betreuungsbeitrag", "Beitragszuschuss"}));
        typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
        // The mother, chosen from the child's guardians as the payer.
        QComboBox *payer = em->emBZahler->embz->txtBZ;
        QStringList offered;
        for (int i = 0; i < payer->count(); ++i)
            offered << payer->itemText(i);
        const int her = payer->findText(payerShown, Qt::MatchStartsWith);
        ASSERT_GE(her, 0) << offered.join(u',').toStdString();
        payer->setFocus();
        payer->showPopup();
        QApplication::processEvents();
        payer->view()->setCurrentIndex(payer->view()->model()->index(her, payer->modelColumn()));
        QTest::keyClick(payer->view(), Qt::Key_Return);
        QApplication::processEvents();
        QComboBox *kind = em->emBZahler->embz->cboZahlart;
        kind->setFocus();
        kind->setCurrentIndex(kind->findText(QStringLiteral("LS")));
        Q_EMIT kind->activated(kind->currentIndex());
        clickButton(form, QStringLiteral("cmdSave"));
        const QStringList made = rows(QStringLiteral("SELECT b.bgnr, b.gueltigvon, b.bznr, b.bzzahlart FROM "
                                                     "%bbeleg b JOIN %bvorlage v ON v.bsmanr = "
                                                     "b.bsmanr WHERE b.btyp = 'V' AND v.idnr = %1")
                                          .arg(vorlage));
        ASSERT_EQ(made.size(), 1) << m_prompter.messages().join(u'\n').toStdString();
        // The month's agreement is the child's only one.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT count(*) FROM %bbeleg WHERE btyp = 'V' AND kindnr = %1").arg(kindnr)),
            QStringList{QStringLiteral("1")});
        if (!intake.isEmpty()) {
            EXPECT_EQ(made.first().section(u'|', 0, 0), intake.first()) << "the intake's agreement";
        }
        EXPECT_EQ(made.first().section(u'|', 1), QStringLiteral("2025-09-01|%1|L").arg(mother));
        agreement = made.first().section(u'|', 0, 0).toLongLong();
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT b.btyp, b.bznr, a.bez, p.ebetrag FROM %bbeleg b JOIN %bpos p ON "
                      "p.parentnr = b.bgnr JOIN %beitrart a ON a.bartnr = p.bartnr ORDER BY p.lfdnr")),
                  (QStringList{QStringLiteral("V|%1|Betreuungsbeitrag|150.0000").arg(mother),
                               QStringLiteral("V|%1|Beitragszuschuss|-100.0000").arg(mother)}));
        formsRegistry().closeallforms();
        QApplication::processEvents();
    }

    // Extras › Beitragserhebung for October, billed as SEPA direct debits from the client's
    // house bank: one run, one payment row on the mother's mandate; the SEPA file run puts
    // it into a pain file that validates and carries the run's sum.
    void collectMonth(const QString &folder)
    {
        // The house bank in its form, its IBAN alone typed: bank, code and BIC come from it.
        whenModal([](QWidget *d) {
            typeInto(d, QStringLiteral("txtKonto"), QStringLiteral("Girokonto"));
            typeInto(d, QStringLiteral("txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
            clickButton(d, QStringLiteral("cmdOK"));
        });
        formsRegistry().doform(QStringLiteral("sysdemHausbankExt"),
                               {Value(QStringLiteral("~NEW~")), Value(appContext().clientNumber())});
        // The bank's name as the bank directory gives it for the code.
        const QStringList house =
            rows(QStringLiteral("SELECT banknr, mannr, trim(bic), trim(iban), trim(name) FROM %sysmba"));
        ASSERT_EQ(house.size(), 1);
        EXPECT_EQ(house.first().section(u'|', 0, 3),
                  QStringLiteral("1|%1|COBADEFFXXX|DE89370400440532013000").arg(appContext().clientNumber()));
        EXPECT_TRUE(house.first().section(u'|', 4).startsWith(QStringLiteral("Commerzbank")))
            << house.first().toStdString();
        QString result;
        // Page 3 prints a fee list of the determined fees: the user chooses the notice in the
        // report choice and looks at it in its print dialog's preview, which is caught and
        // written to PDF.
        QList<ReportDocument> dueList;
        const auto preview = reportsHooks().preview;
        reportsHooks().preview = [&dueList](const ReportDocument &doc, const QString &, const QString &) {
            dueList << doc;
        };
        whenModal([this, &result](QWidget *w) {
            chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Kindergarten"));
            typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("15.10.2025"));
            typeInto(w, QStringLiteral("txtFaellig"), announced.toString(QStringLiteral("dd.MM.yyyy")));
            for (int page = 1; page < 5; ++page) {
                if (page == 2)
                    protocol = control<QTextBrowser>(w, QStringLiteral("htmProtokoll"))->toPlainText();
                if (page == 3) {
                    whenModalTitled(QStringLiteral("Bericht auswählen"), [](QWidget *choice) {
                        auto *pages = choice->findChild<QTabBar *>(QStringLiteral("pgfPages"));
                        ASSERT_NE(pages, nullptr);
                        for (int i = 0; i < pages->count(); ++i)
                            if (pages->tabText(i) == u"Alle Berichte")
                                QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i).center());
                        auto *list = choice->findChild<QListWidget *>(QStringLiteral("lstBerichte"));
                        ASSERT_NE(list, nullptr);
                        const QList<QListWidgetItem *> found =
                            list->findItems(QStringLiteral("Beitragsbescheid"), Qt::MatchExactly);
                        ASSERT_EQ(found.size(), 1);
                        list->setCurrentItem(found.first());
                        clickButton(choice, QStringLiteral("cmdPrint"));
                    });
                    whenModalTitled(QStringLiteral("Drucken"),
                                    [](QWidget *d) { clickButton(d, QStringLiteral("cmdPreview")); });
                    clickButton(w, QStringLiteral("cmdDrucken"));
                }
                if (page == 4) {
                    auto *a = dynamic_cast<assbeitragserhebung *>(w);
                    for (QWidget *inside : w->findChildren<QWidget *>())
                        if (!a)
                            a = dynamic_cast<assbeitragserhebung *>(inside);
                    if (a)
                        determinedDebits = a->boCalcBeitr->totals.nzahlartls;
                    if (duringBilling)
                        duringBilling();
                }
                clickButton(w, QStringLiteral("cmdWeiter"));
            }
            result = control<QLabel>(w, QStringLiteral("lblErgebnis"))->text();
            // Ends the assistant whatever page it stopped on.
            clickButton(w, QStringLiteral("cmdAbbrechen"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
        reportsHooks().preview = preview;
        EXPECT_EQ(result, debitsMade);
        const QList<qint64> billed = agreements.isEmpty() ? QList<qint64>{agreement} : agreements;
        const qint64 children = billed.size();
        ASSERT_EQ(dueList.size(), 1);
        const QString pdf = QDir(folder).filePath(QStringLiteral("faellige-beitraege.pdf"));
        ASSERT_TRUE(dueList.first().writePdf(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        const QString list = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString &want :
             QStringList{QStringLiteral("Beitragsbescheid"), QStringLiteral(" 50,00 €")} + dueListNames)
            EXPECT_TRUE(list.contains(want, Qt::CaseInsensitive)) << want.toStdString() << "\n"
                                                                  << list.toStdString();
        // The run made October's voucher from each agreement.
        for (const qint64 a : billed)
            EXPECT_EQ(rows(QStringLiteral("SELECT btyp, bjahr, bmonat, bzbetrag FROM %bbeleg WHERE bvnr = %1")
                               .arg(a)),
                      QStringList{"B|2025|10|50.0000"})
                << a;
        const QStringList run = rows(QStringLiteral("SELECT gesbzbetr, anzahl FROM %blauf"));
        // 150.00 - 100.00 in the two positions of each: the subsidy is taken off the fee.
        const Money monthSum = eur("50.00") * children;
        EXPECT_EQ(run, QStringList{monthSum.toPlainString(4) + QStringLiteral("|%1").arg(2 * children)});
        const QStringList debits =
            rows(QStringLiteral("SELECT zahlart, betrag, smnr, faellig FROM %szahlung"));
        Money debited;
        const QList<qint64> onMandates = mandates.isEmpty() ? QList<qint64>{mandate} : mandates;
        for (const QString &d : debits) {
            EXPECT_EQ(d.section(u'|', 0, 0) + u'|' + d.section(u'|', 3),
                      QStringLiteral("L|") + announced.toString(Qt::ISODate));
            EXPECT_TRUE(onMandates.contains(d.section(u'|', 2, 2).toLongLong())) << d.toStdString();
            debited += *Money::parse(d.section(u'|', 1, 1));
        }
        EXPECT_EQ(debited, monthSum) << debits.join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %bpos WHERE abrlaufnr = (SELECT blnr FROM "
                                      "%blauf) AND pstatus = 'A'")),
                  QStringList{QString::number(2 * children)});

        // The SEPA file is made five days before the due date: the bank collects on it.
        auto *app = dynamic_cast<xapplication *>(&appContext());
        ASSERT_NE(app, nullptr);
        const auto clock = app->clock;
        app->clock = [this] { return QDateTime(announced.addDays(-5), QTime(9, 0)); };
        xsepa s;
        // From the house bank as its form stored it.
        s.nbanknr = house.first().section(u'|', 0, 0).toLongLong();
        s.cbankname = house.first().section(u'|', 4);
        s.cbankiban = house.first().section(u'|', 3, 3);
        s.cbankbic = house.first().section(u'|', 2, 2);
        s.cauftraggeber = QStringLiteral("KITA");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = announced;
        s.csepapath = folder;
        ASSERT_TRUE(s.getfaelligezahlungen());
        EXPECT_EQ(s.dausfuehrung, announced);
        s.dosepa();
        app->clock = clock;
        EXPECT_EQ(s.nsepaanzahl, debits.size());
        EXPECT_EQ(s.nsepabetrag, monthSum);
        ASSERT_FALSE(s.csepadateien.isEmpty());
        const QStringList files = s.csepadateien.split(QStringLiteral(", "));
        ASSERT_EQ(files.size(), 1) << s.csepadateien.toStdString();
        const QString file = QDir(folder).filePath(files.first());
        const PainDoc d = readPain(file);
        const QString message = d.ns.section(u':', -1);
        EXPECT_TRUE(message.startsWith(QStringLiteral("pain.008.001."))) << d.ns.toStdString();
        EXPECT_EQ(validatePain(file, message).toStdString(), "");
        // Each debit determined lies in the file once: the file's payments are the run's
        // payment rows, each by its end-to-end id.
        EXPECT_GE(determinedDebits, 1);
        QStringList inFile;
        for (const PainBatch &b : d.batches)
            for (const PainTx &t : b.txs)
                inFile << t.e2eId;
        QStringList stored = rows(QStringLiteral("SELECT e2eid FROM %szahlung"));
        inFile.sort();
        stored.sort();
        EXPECT_EQ(inFile, stored);
        EXPECT_EQ(inFile.size(), determinedDebits);
        // The mother's debits, of the run's sum.
        EXPECT_EQ(d.nbOfTxs.toStdString(),
                  rows(QStringLiteral("SELECT count(*) FROM %szahlung")).value(0).toStdString());
        EXPECT_EQ(*Money::parse(d.ctrlSum), *Money::parse(run.value(0).section(u'|', 0, 0)));
        EXPECT_EQ(*Money::parse(d.ctrlSum), monthSum);
        ASSERT_EQ(d.batches.size(), 1);
        EXPECT_EQ(d.batches.first().date, announced.toString(Qt::ISODate)) << "collected on the due date";
    }

protected:
    ScriptedPrompter &m_prompter;
};

} // namespace kita::test::month
