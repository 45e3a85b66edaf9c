// The model's workbook: one sheet per page of the editor as its grids show it, written
// from the workbook template "analysemodell" under a temporary name and placed at the end.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysissettings.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/modellergebnis.h"
#include "analysis/forms/modellpersonal.h"
#include "app/appsettings.h"
#include "data/datareader.h"
#include "io/calcdoc.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>

// The program's own template; resources of a static library are registered by hand.
static void initModellResources()
{
    Q_INIT_RESOURCE(analysemodell);
}

namespace kita {

namespace {

// The template of the installation's system folder, else the one the program carries.
QString templateFile()
{
    const QString sys =
        QDir(appContext().path(Folder::Sys)).filePath(QStringLiteral("base/xls/analysemodell.xlsx"));
    return QFileInfo::exists(sys) ? sys : QStringLiteral(":/xls/analysemodell.xlsx");
}

} // namespace

QString emanalyse::exporttocalc(const QString &folderIn)
{
    initModellResources();
    QString folder = folderIn;
    if (folder.isEmpty()) {
        // The folder chosen last is offered again, and the one chosen now remembered.
        const SettingDef &remembered = analysisSettingDefs().analyseexportpfad;
        QString start = settingText(remembered).trimmed();
        if (start.isEmpty() || !QFileInfo(start).isDir())
            start = defaultDocumentsFolder();
        folder = prompter().chooseFolder(remembered.prompt, start);
        if (folder.isEmpty())
            return QString();
        storeSetting(remembered, Value(QDir::toNativeSeparators(folder)));
    }
    const QString name =
        buildFileName(QStringLiteral("analysemodell_MANIDNR_DATETIME")) + QStringLiteral(".xlsx");
    const QString target = QDir(folder).filePath(name);
    const QString temp = QDir(folder).filePath(u'~' + name);
    QFile::remove(temp);
    if (!QDir().mkpath(folder) || !QFile::copy(templateFile(), temp)) {
        MsgErr(QStringLiteral("Analysetabelle konnte nicht angelegt werden."));
        return QString();
    }
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    fillkinderergebnisgrid();
    personal->fillpersonalergebnisgrid();
    ergebnis->refresh();

    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    xcalcdocument doc;
    bool ok = doc.opendocument(temp, QStringLiteral("Analyse"));
    const QStringList headings{
        QStringLiteral("Analysemodell - Übersicht"), QStringLiteral("Analysemodell - Kinder"),
        QStringLiteral("Analysemodell - Personal"), QStringLiteral("Analysemodell - Elternbeiträge")};
    for (int sheet = 1; ok && sheet <= 4; ++sheet) {
        ok = doc.activatesheet(QString::number(sheet));
        if (!ok)
            break;
        doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facilityDisplayName()));
        doc.setcell(1, 14,
                    Value(getJahrTypLabel(cabrmode) + QStringLiteral(": ") +
                          getJahrCaption(year, cabrmode, Value(QString()))));
        doc.setcell(2, 14, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
        doc.setcell(3, 1, Value(headings.at(sheet - 1)));
        doc.setcell(4, 1, ds().value(QStringLiteral("name")));
        doc.setcell(5, 1,
                    Value(boANA->lbezirkabrechnung
                              ? QStringLiteral("Berechnung für Bezirksförderung (Faktor 4,5+1)")
                              : QString()));
        CalcGridSheet out(doc);
        if (sheet == 1) {
            ergebnis->ctgANA->exporttocalc(out, 6);
        } else if (sheet == 2) {
            const int rows = ctgKi->exporttocalc(out, 6);
            ctgKS->exporttocalc(out, 9 + rows);
        } else if (sheet == 3) {
            const int rows = ctgPE->exporttocalc(out, 6);
            personal->ctgPS->exporttocalc(out, 9 + rows);
        } else if (lshowbetraege && (boANA->aebetrag[13][1] > Money() || boANA->aebhoch[13][1] > Money())) {
            // The fee results only where there are fees; never without the right to see them.
            ergebnis->ctgKB->exporttocalc(out, 6);
        }
    }
    ok = ok && doc.activatesheet(QStringLiteral("1")) && doc.savedocument();
    // An earlier workbook of the same name is replaced only by a complete one.
    if (ok)
        QFile::remove(target);
    if (!ok || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        MsgErr(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
               QStringLiteral("Die Analysetabelle wurde nicht angelegt."));
        return QString();
    }
    if (folderIn.isEmpty())
        MsgInfo(QStringLiteral("Die Analysedaten wurden in die Datei\n") + QDir::toNativeSeparators(target) +
                QStringLiteral("\nausgegeben."));
    return target;
}

bool emanalyse::mailactive()
{
    // The system's entry stands in where the group's is off.
    const SettingDef &active = analysisSettingDefs().emailaktiv;
    return contextFlag(active) ||
           settingValue(active, IniStores(appContext().ini(IniScope::System))).toBool();
}

void emanalyse::send()
{
    // Only a workbook that was filled and placed completely is sent.
    // Sending never asks for a folder: the temporary one, the system's where none is set.
    QString tmp = appContext().path(Folder::Tmp).trimmed();
    if (tmp.isEmpty())
        tmp = QDir::tempPath();
    const QString file = exporttocalc(tmp);
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        MsgInfo(QStringLiteral("Die erstellte Tabelle ist nicht mehr am ursprünglichen Ort abgelegt!"));
        return;
    }
    QueryResult man;
    QString to, client, town;
    // A prefill of the message the user sends: after the reader's one box it stays empty to type.
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.name, s.name2, s.ort, s.tremail"), QStringLiteral("s.mannr = ?"),
                     {appContext().clientNumber()}, QString(), man) == ReadOutcome::Rows &&
        !man.isEmpty()) {
        to = man.value(0, QStringLiteral("tremail")).toString().trimmed();
        client = (man.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
                  man.value(0, QStringLiteral("name2")).toString().trimmed())
                     .trimmed();
        town = man.value(0, QStringLiteral("ort")).toString().trimmed();
    }
    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    const QString subject =
        (QStringLiteral("Analysemodell ") + getJahrCaption(year, cabrmode, Value(QString())) +
         QStringLiteral(" - ") + client + QStringLiteral(", ") + town)
            .trimmed();
    formsRegistry().doform(QStringLiteral("frmsendemail"),
                           {Value(to), Value(QString()), Value(subject), Value(QString()), Value(file)});
    // The workbook names children: it does not stay in the temporary folder.
    QFile::remove(file);
}

} // namespace kita
