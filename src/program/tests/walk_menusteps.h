#pragma once

// The walk's steps of the menu bars that act on the field in front or on open windows, and of
// the administrator's prompt. Defined apart from the journey's starts to keep each file to one
// concern.

#include "walk_journey.h"

namespace kita::test::walk {

// Bars that act on the field in front or on open windows: their work is checked on a
// field of the test's own.
inline QHash<QString, Step> Journey::menuSteps()
{
    QHash<QString, Step> out;
    auto field = [this](const QString &text, bool selectAll) {
        // A field in a window of the main window, as a form's field is.
        if (!m_probe || !m_probeWindow) {
            m_probe = new QLineEdit;
            m_probe->setObjectName(QStringLiteral("walkProbe"));
            m_probeWindow = MainWindow::instance()->mdiArea()->addSubWindow(m_probe);
        }
        m_probeWindow->show();
        MainWindow::instance()->activateWindow();
        MainWindow::instance()->mdiArea()->setActiveSubWindow(m_probeWindow);
        m_probe->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), m_probe);
        m_probe->setText(text);
        if (selectAll)
            m_probe->selectAll();
        else
            m_probe->deselect();
    };
    const QString edit = QStringLiteral("Menü Bearbeiten › ");
    Step undo;
    undo.prepare = [this, field] {
        field(QString(), false);
        typeKeys(m_probe, QStringLiteral("abc"));
    };
    undo.ran = [this] { return m_probe->text().isEmpty(); };
    out.insert(edit + QStringLiteral("Rückgängig"), undo);
    Step cut;
    cut.prepare = [field] {
        QApplication::clipboard()->clear();
        field(QStringLiteral("abc"), true);
    };
    cut.ran = [this] { return m_probe->text().isEmpty() && QApplication::clipboard()->text() == u"abc"; };
    out.insert(edit + QStringLiteral("Ausschneiden"), cut);
    Step copy;
    copy.prepare = [field] {
        QApplication::clipboard()->clear();
        field(QStringLiteral("xyz"), true);
    };
    copy.ran = [] { return QApplication::clipboard()->text() == u"xyz"; };
    out.insert(edit + QStringLiteral("Kopieren"), copy);
    Step paste;
    paste.prepare = [field] {
        field(QString(), false);
        QApplication::clipboard()->setText(QStringLiteral("pq"));
    };
    paste.ran = [this] { return m_probe->text() == u"pq"; };
    out.insert(edit + QStringLiteral("Einfügen"), paste);
    Step all;
    all.prepare = [field] { field(QStringLiteral("abc"), false); };
    all.ran = [this] { return m_probe->selectedText() == u"abc"; };
    out.insert(edit + QStringLiteral("Alles markieren"), all);
    for (auto it = out.begin(); it != out.end(); ++it) {
        const auto ran = it->ran;
        it->ran = [this, ran] {
            const bool ok = ran();
            m_probeWindow->hide();
            return ok;
        };
    }
    // Without the creditor id the mandates cannot be made yet: the bar says so.
    Step mandates;
    mandates.script = [](ScriptedPrompter &sp) {
        sp.expectMessage(QStringLiteral("Die SEPA-Lastschriftmandate können noch nicht erzeugt werden."));
    };
    out.insert(QStringLiteral("Menü Extras › Zahlungsverkehr › SEPA Mandate automatisch generieren"),
               mandates);
    // The placement portals' XML import opens the file dialog: cancelled, it says so.
    Step placement;
    placement.script = [](ScriptedPrompter &sp) {
        sp.expectOpenFile(QString());
        sp.expectMessage(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    };
    out.insert(QStringLiteral("Menü Datei › Export/Import › Bedarfsanmeldungen importieren (XML-Format)"),
               placement);
    // The children's spreadsheet imports open the file dialog (cancelled, they end
    // silently); their templates are saved where the dialog says.
    Step childImport;
    childImport.script = [](ScriptedPrompter &sp) { sp.expectOpenFile(QString()); };
    for (const char *entry :
         {"Kinder aus Exceltabelle importieren", "Kinderliste (Name, Anschrift, Geburtsdatum) importieren"})
        out.insert(QStringLiteral("Menü Datei › Export/Import › ") + QString::fromUtf8(entry), childImport);
    for (const char *entry :
         {"Vorlage für den Kinderimport speichern", "Vorlage für die Kinderliste speichern"}) {
        Step saved;
        saved.saveAs = m_home + QStringLiteral("/") + QString::fromUtf8(entry) + QStringLiteral(".xlsx");
        saved.script = [](ScriptedPrompter &sp) { sp.expectMessage(QStringLiteral("Die Vorlage")); };
        saved.ran = [file = saved.saveAs] { return QFileInfo::exists(file); };
        out.insert(QStringLiteral("Menü Datei › Export/Import › ") + QString::fromUtf8(entry), saved);
    }
    // The bank-data check of a new client tests no account and shows its protocol.
    Step bankCheck;
    bankCheck.script = [](ScriptedPrompter &sp) { sp.expectProtocol(QStringLiteral("bankdaten")); };
    out.insert(
        QStringLiteral("Menü Extras › Zahlungsverkehr › Bankverbindungsdaten überprüfen und korrigieren"),
        bankCheck);
    // WebDiva's exchange asks for the contract file: cancelled, the protocol says
    // that there is nothing to import.
    Step webDiva;
    webDiva.script = [](ScriptedPrompter &sp) {
        sp.expectOpenFile(QString()).expectProtocol(QStringLiteral("WebDiva-log-"));
    };
    out.insert(QStringLiteral("Menü Datei › Portal › Daten mit WebDiva abgleichen"), webDiva);
    // The updates of the data say what they did: the system files and the client are
    // up to date, and the update of all clients names how many it brought up to date.
    Step current;
    current.script = [](ScriptedPrompter &sp) {
        sp.expectMessage(QStringLiteral("Keine Aktualisierung notwendig!"))
            .expectMessage(QStringLiteral("Keine Aktualisierung notwendig!"));
    };
    out.insert(QStringLiteral("Menü Datei › Aktualisieren"), current);
    out.insert(QStringLiteral("Menü Datei › Aktualisieren › Mandant aktualisieren"), current);
    Step allClients;
    allClients.script = [](ScriptedPrompter &sp) {
        sp.expectMessage(QStringLiteral("1 Mandanten aktualisiert!"));
    };
    out.insert(QStringLiteral("Menü Datei › Aktualisieren › Alle Mandanten aktualisieren"), allClients);
    // The care plan of a new client says that it has no children and no staff yet.
    Step carePlan;
    carePlan.script = [](ScriptedPrompter &sp) {
        sp.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"))
            .expectMessage(QStringLiteral("Keine aktiven Mitarbeiter gefunden!"));
    };
    out.insert(QStringLiteral("Menü Extras › Personalplanung"), carePlan);
    Step dayPlan;
    dayPlan.script = [](ScriptedPrompter &sp) {
        sp.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"));
    };
    out.insert(QStringLiteral("Menü Extras › Belegungsplan"), dayPlan);
    // The duty kinds of a new client: the usual ones are offered and taken.
    Step dutyKinds;
    dutyKinds.script = [](ScriptedPrompter &sp) {
        sp.expectQuestion(QStringLiteral("Bislang sind keine Dienstarten angelegt."), true);
    };
    out.insert(QStringLiteral("Menü Verwaltung › Stammdaten › Dienstarten"), dutyKinds);
    // The kinds of staff functions of a new client: the standard catalogue is offered and taken.
    Step functionKinds;
    functionKinds.script = [](ScriptedPrompter &sp) {
        sp.expectQuestion(
            QStringLiteral("Sie haben noch keine Arten von Zusatzfunktionen/Qualifikationen angelegt."),
            true);
    };
    out.insert(QStringLiteral("Menü Verwaltung › Stammdaten › Arten von Zusatzfunktionen/Qualifikationen"),
               functionKinds);
    // The administrator reads the bank directory from the menu: the choice is cancelled.
    Step banks;
    banks.script = [](ScriptedPrompter &sp) {
        sp.expectChoice(QStringLiteral("Soll die Bankleitzahlendatei der Bundesbank"), QStringLiteral("S"));
    };
    out.insert(QStringLiteral("Menü Administration › Bankleitzahlenverzeichnis einlesen"), banks);
    Step closeAll;
    closeAll.prepare = [] {
        formsRegistry().doform(QStringLiteral("dsfGruppen"));
        QApplication::processEvents();
    };
    closeAll.ran = [] { return formsRegistry().count() == 0; };
    out.insert(QStringLiteral("Menü Fenster › Alle Schließen"), closeAll);
    return out;
}

// The administrator prompt: each entry of its actions and tools menus, the reserved
// words and a call of a registered operation.
inline void Journey::walkPrompt()
{
    formsRegistry().doform(QStringLiteral("frmPrompt"));
    QApplication::processEvents();
    auto *prompt = qobject_cast<frmPrompt *>(openForm(QStringLiteral("frmPrompt")));
    ASSERT_NE(prompt, nullptr);
    QPointer<frmPrompt> p = prompt;
    const auto menuOf = [&](std::function<void()> open) {
        ScriptedPrompter sp;
        sp.expectMenu(QString(), QString());
        ScopedPrompter use(&sp);
        open();
        QStringList captions;
        for (const ScriptedPrompter::Prompt &pr : sp.prompts())
            for (const MenuEntry &e : pr.entries)
                if (!e.separator && !e.caption.isEmpty())
                    captions << plain(e.caption);
        return captions;
    };
    const auto actions = [p] {
        if (p)
            QTest::mouseClick(p->cmdAktionen, Qt::LeftButton);
    };
    const auto tools = [p] {
        if (p)
            QTest::mouseClick(p->cmdAbbruch, Qt::RightButton);
    };
    // The configuration files: the file dialog is cancelled.
    m_promptSteps[QStringLiteral("Konfigurationsdateien bearbeiten")].script = [](ScriptedPrompter &sp) {
        sp.expectOpenFile(QString());
    };
    // The reports are taken from a folder the administrator chooses: cancelled.
    m_promptSteps[QStringLiteral("Berichte aktualisieren")].script = [](ScriptedPrompter &sp) {
        sp.expectFolder(QStringLiteral("Berichte aktualisieren"), QString());
    };
    m_promptSteps[QStringLiteral("Berichtsvorgaben auf Berichte übertragen")].script =
        [](ScriptedPrompter &sp) { sp.expectMessage(QStringLiteral("Auswertungen wurden aktualisiert!")); };
    // The two ciphers turn the prompt's text.
    for (const QString &cipher : {QStringLiteral("CRYPT_VH"), QStringLiteral("DECRYPT_VH")}) {
        Step &c = m_promptSteps[cipher];
        c.prepare = [p] {
            if (p)
                p->txtBefehl->setText(QStringLiteral("Walk"));
        };
        c.ran = [p] { return p && p->txtBefehl->text() != u"Walk"; };
    }
    for (const auto &[menu, open] : {std::pair{QStringLiteral("Aktionen"), std::function<void()>(actions)},
                                     std::pair{QStringLiteral("Werkzeuge"), std::function<void()>(tools)}}) {
        const QStringList captions = menuOf(open);
        EXPECT_FALSE(captions.isEmpty()) << menu.toStdString();
        for (const QString &caption : captions) {
            Step s = m_promptSteps.value(caption);
            s.path = QStringLiteral("Befehlszeile › ") + menu + QStringLiteral(" › ") + caption;
            const auto script = s.script;
            s.script = [caption, script](ScriptedPrompter &sp) {
                sp.expectMenu(QString(), caption);
                if (script)
                    script(sp);
            };
            s.act = open;
            s.routePrompts = 1;
            walker.run(s);
        }
    }
    // Typed at the prompt.
    struct Typed
    {
        const char *text;
        std::function<void(ScriptedPrompter &)> script;
    };
    const QList<Typed> typed = {
        {"REPAIR kind", {}},
        {"TUSE kind", {}},
        {"REPORTS", {}},
        {"SYSAUSW", {}},
        {"CLEAR_DB",
         [](ScriptedPrompter &sp) {
             sp.expectQuestion(QStringLiteral("Wollen Sie wirklich den aktiven Datenbestand entfernen?"),
                               false);
         }},
        {"showappinfo()", {}},
        // The registration files' import of an installation that names no folders.
        {"importkobrel()",
         [](ScriptedPrompter &sp) {
             sp.expectMessage(QStringLiteral("Der Quellpfad für den Datenimport ist nicht korrekt!"))
                 .expectMessage(QStringLiteral("Es wurden keine Dateien zum Import in VelnarDIVA gefunden!"));
         }},
    };
    for (const Typed &t : typed) {
        Step s;
        const QString text = QString::fromLatin1(t.text);
        s.path = QStringLiteral("Befehlszeile › ") + text;
        s.script = t.script;
        s.act = [p, text] {
            if (!p)
                return;
            p->txtBefehl->setText(text);
            QTest::mouseClick(p->cmdAusfuehren, Qt::LeftButton);
        };
        walker.run(s);
    }
    if (p)
        p->closeForm();
    QApplication::processEvents();
}

} // namespace kita::test::walk
