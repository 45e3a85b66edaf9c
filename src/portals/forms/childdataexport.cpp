/*
 * Exports the children selected in a report, either into a spreadsheet file or as prepared
 * registrations for DivaPlaner. The report hook at the end passes five values to the form, whose
 * openWith turns them into the child list, the columns, the separator and the file names. The file
 * export goes through the children twice: first to find those with contract data, then to write
 * them, so that the file is opened only when there is something to put in it. The portal export
 * uses the same list but needs neither folder nor columns.
 */
#include "portals/forms/childdataexport.h"

#include "children/childbos.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "exports/exchangesettings.h"
#include "exports/skippedchildren.h"
#include "io/xexport.h"
#include "portals/portalbase.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/platformdefaults.h"
#include "util/portalkind.h"
#include "util/prompter.h"
#include "util/tags.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// Serves as the key of the form and of the report hook, and doform opens the form by it, so all
// three must use the same name.
const QString kFormName = QStringLiteral("frpexportkinder");
const QString kNone = QStringLiteral("Es konnten keine Kinder ausgegeben werden!");

struct SelectedChild
{
    qint64 kindnr = 0;
    QString fname;
};

// The selected children of the report's cursor, in its order; false when the cursor is
// not open.
bool selectedChildren(const QString &cursorName, QList<SelectedChild> &out)
{
    // The tests run from left to right: the session must exist and be open before its connection
    // is asked for the cursor. An open cursor without rows still returns true with an empty list,
    // and the export then reports that no children could be output.
    Session *s = currentSession();
    QueryResult r;
    if (cursorName.trimmed().isEmpty() || !s || !s->isOpen() ||
        !cursor::exists(s->connection(), cursorName) || !cursor::read(s->connection(), cursorName, r))
        return false;
    for (int row = 0; row < r.size(); ++row)
        out.append({r.value(row, QStringLiteral("kindnr")).toInt(),
                    r.valueOr(row, QStringLiteral("fname")).toString().trimmed()});
    return true;
}

// A value of the active client's record ("" when none).
QString clientValue(const char *field)
{
    // Without an active client there is no record to look up.
    const qint64 mannr = appContext().clientNumber();
    if (mannr <= 0)
        return QString();
    return tselectValue(QString::fromLatin1(field), QStringLiteral("%s\\sysman"), QStringLiteral("mannr = ?"),
                        Value(QString()), {Value(mannr)})
        .toString()
        .trimmed();
}

class frpexportkinder : public xform
{
public:
    // Sets up the folder box in a fixed order: the setting is bound and the default folder set
    // before afterforminit, and only then is the resulting path tested for existence.
    frpexportkinder()
    {
        lescapecloses = true;
        presetDialog(*this, kFormName, QStringLiteral("Daten der Kinder exportieren"), Value(false));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(
            QStringLiteral("Geben Sie das Verzeichnis an, in dem die Exportdatei abgelegt werden soll."),
            this));
        txtPath = new xselectpathtextbox(QStringLiteral("txtPath"), this);
        txtPath->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
        txtPath->bind(exchangeSettingDefs().kinderexportverzeichnis);
        // The platform's documents folder (the shared one on a server database) where
        // nothing is remembered or the remembered folder is gone.
        txtPath->cdefaultpathname =
            appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
        txtPath->afterforminit();
        if (!QDir(txtPath->getpathname()).exists())
            txtPath->txtPathName->setValue(Value(txtPath->cdefaultpathname));
        lay->addWidget(txtPath);
        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdExport"), QStringLiteral("Daten exportieren")},
             {QStringLiteral("cmdDivaPlaner"), QStringLiteral("-> DivaPlaner"), QChar(), false, false, false,
              QStringLiteral("Daten direkt zum DivaPlaner übertragen (Initialexport)")},
             {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
        // Kept as a member because openWith decides whether this button is shown; row follows the
        // order of the list above.
        cmdDivaPlaner = row[1];
        // The form closes when exportdaten is finished, which includes the case that no child
        // could be exported, and stays open after a failure.
        connect(row[0], &QPushButton::clicked, this, [this] {
            if (exportdaten())
                closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, [this] {
            exportdivaplaner();
            closeForm();
        });
        connect(row[2], &QPushButton::clicked, this, &xform::closeForm);
    }

    // Cursor name, column list, subject, template, output name (of the definition).
    bool openWith(const QList<Value> &params) override
    {
        // The list is copied here, so the later export does not read the report's cursor again.
        if (!selectedChildren(params.value(0).toString(), m_children)) {
            MsgInfo(QStringLiteral("Keine Kinder für den Export ausgewählt!"));
            return false;
        }
        QString columns = params.value(1).toString();
        // The pair is replaced first so that one Windows line break becomes one blank and not two;
        // single breaks of either kind follow.
        columns.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        columns.replace(u'\n', u' ');
        columns.replace(u'\r', u' ');
        m_columns = columns;
        const QString betreff = params.value(2).toString();
        // The third character of the subject is the column separator: "XY|" gives "|". A subject
        // shorter than three characters, or one with white space in third place such as "XY z",
        // gives ";".
        m_sep =
            betreff.size() >= 3 && !betreff.at(2).isSpace() ? QString(betreff.at(2)) : QStringLiteral(";");
        ctemplfilename = params.value(3).toString().trimmed();
        cexportfilename = params.value(4).toString().trimmed();
        // The key date for the contract data is the one set globally or, if that is not valid,
        // today.
        dstichtag = globals().gdstichtag.isValid() ? globals().gdstichtag : appContext().today();
        // The direct transfer is offered only if the active portal is of the DivaPlaner kind.
        cmdDivaPlaner->setVisible(portalKindOf(activePortal().verfahren) == PortalKind::DivaPlaner);
        return xform::openWith(params);
    }

    QString cexportpath, cexportfilename, ctemplfilename, cexportfile;
    QDate dstichtag;

private:
    // Returns true when the run is finished, even if no child was written, and false when it was
    // broken off. Each way out after the preparation calls boVD.finish and closes the status
    // display, so a new return in between must do both as well.
    bool exportdaten()
    {
        if (!txtPath->getpathname().isEmpty())
            txtPath->savepathname();
        cexportpath = txtPath->getpathname();
        // An empty path stays empty; adding a slash would turn it into the root folder.
        if (!cexportpath.isEmpty() && !cexportpath.endsWith(u'/') && !cexportpath.endsWith(u'\\'))
            cexportpath += u'/';
        // The children whose contract data can be gathered, found before any file is made,
        // so that no file of headings only is left; the others are named at the end.
        bovertragsdruck boVD;
        boVD.lsilent = false;
        boVD.boVD->initvertragsdaten();
        // Setting the child makes the contract data as silent as the printing object; a child
        // without contract data is named below, with the reason, and not on its own.
        const auto setkind = [&boVD, this](qint64 kindnr) {
            boVD.setkind(kindnr, dstichtag);
            boVD.boVD->lsilent = true;
        };
        prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                              QStringLiteral("Daten werden aufbereitet"));
        QList<SelectedChild> writable;
        QList<SkippedChild> skipped;
        // The first pass only tests whether contract data can be gathered and sorts the children
        // into the two lists; the data itself is loaded again when writing.
        for (const SelectedChild &c : std::as_const(m_children)) {
            prompter().statusText(QStringLiteral("Kind: ") + c.fname);
            setkind(c.kindnr);
            if (boVD.boVD->getvertragsdaten())
                writable << c;
            else
                skipped << skippedChild(c.kindnr);
        }
        const QString why = skippedChildrenText(QStringLiteral("Nicht exportiert:"), skipped);
        // Ends before the export object is created, so no file exists yet that would have to be
        // removed.
        if (writable.isEmpty()) {
            boVD.finish();
            prompter().statusClose();
            MsgInfo(kNone + (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
            return true;
        }
        const TagContext tags;
        xexport oExp(tags);
        oExp.cexportformat = QStringLiteral("XLS");
        oExp.lsilent = true;
        oExp.setfieldarray(m_columns, m_sep);
        oExp.cexportpath = cexportpath;
        oExp.cextmanid = clientValue("extmanid");
        oExp.ceinrnr = clientValue("einrnummer");
        oExp.ceinrichtung = clientValue("einrichtng");
        // The file is opened only if its preparation succeeded.
        if (!oExp.prepareexportfile(cexportfilename, ctemplfilename) || !oExp.openexport()) {
            // Nothing of the run stays under the output name.
            if (!oExp.cexportfile.isEmpty())
                QFile::remove(oExp.cexportfile);
            boVD.finish();
            prompter().statusClose();
            return false;
        }
        cexportfile = oExp.cexportfile;
        oExp.writeheadline();
        int count = 0;
        // boVD holds one child at a time, so each child is set and its contract data loaded anew.
        // A child whose data can no longer be gathered moves to the skipped list and does not stop
        // the run.
        for (const SelectedChild &c : std::as_const(writable)) {
            prompter().statusText(QStringLiteral("Kind: ") + c.fname);
            setkind(c.kindnr);
            if (!boVD.boVD->getvertragsdaten()) {
                skipped << skippedChild(c.kindnr);
                continue;
            }
            const ReadOutcome booking = boVD.boVBuD->getbuchung(boVD.dgebdatum);
            // A failed booking is carried over as the result for the fee, so the fee is not read
            // and the one test below covers both. Outcomes other than Failed let the line be
            // written.
            const ReadOutcome fee = booking == ReadOutcome::Failed ? booking : boVD.boVBuD->getbeitrag();
            // A booking or agreement not read (the reader told it) is not written as none:
            // nothing of the run stays under the output name.
            if (fee == ReadOutcome::Failed) {
                QFile::remove(oExp.cexportfile);
                boVD.finish();
                prompter().statusClose();
                return false;
            }
            // The call gets no argument, so the child's contract data, booking and fee must all be
            // loaded before it.
            oExp.writedataline();
            ++count;
            prompter().statusText(QString::number(count) + QStringLiteral(" Kinder exportiert"));
        }
        boVD.finish();
        // Saved and shown in the spreadsheet program; a failure has said so.
        const bool closed = oExp.closeexport();
        prompter().statusClose();
        if (!closed)
            return false;
        const QString omitted = skippedChildrenText(QStringLiteral("Nicht exportiert:"), skipped);
        // The count can be 0 even though the first pass found children, if each of them failed in
        // the second pass. The file then holds headings only and is removed.
        if (count > 0) {
            MsgInfo(QString::number(count) + QStringLiteral(" Kinder exportiert\n\nDatei: ") + cexportfile +
                    (omitted.isEmpty() ? QString() : QStringLiteral("\n\n") + omitted));
        } else {
            QFile::remove(cexportfile);
            MsgInfo(kNone + (omitted.isEmpty() ? QString() : QStringLiteral("\n\n") + omitted));
        }
        return true;
    }

    // Registers each readable child with the active portal and transfers after the user agrees.
    // Children that cannot be read are passed over and missing from the count: of three selected
    // with one unreadable, the message speaks of 2.
    void exportdivaplaner()
    {
        boportalbase &portal = activePortal();
        prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                              QStringLiteral("Daten werden aufbereitet"));
        int count = 0;
        for (const SelectedChild &c : std::as_const(m_children)) {
            bokind kind;
            if (!kind.read(Value(c.kindnr)))
                continue;
            // Counted whatever the portal made of it (a cancelled child is not prepared).
            portal.initialregisterkind(c.kindnr, kind.ds, true);
            ++count;
            prompter().statusText(QString::number(count) + QStringLiteral(" Kinder vorbereitet (Kind: ") +
                                  c.fname + u')');
        }
        prompter().statusClose();
        if (count == 0) {
            MsgInfo(kNone);
            return;
        }
        // sync is called once for all prepared children; if the user declines, nothing is
        // transferred here.
        if (MsgYesNo(QString::number(count) +
                     QStringLiteral(" Kinder für den Initialexport zum DivaPlaner vorbereitet.\n\nSollen die "
                                    "Daten jetzt übertragen werden?")))
            portal.sync();
    }

    xselectpathtextbox *txtPath = nullptr;
    xbutton *cmdDivaPlaner = nullptr;
    QList<SelectedChild> m_children;
    // Set in openWith and handed together to setfieldarray, which needs the separator to split the
    // column list.
    QString m_columns, m_sep;
};

} // namespace

// Registers the form itself and the hook through which a report opens it.
void registerChildDataExportForm(FormFactory &factory)
{
    registerForm<frpexportkinder>(factory, kFormName);
    // A report definition whose format names the form hands it its selection.
    registerReportForm(kFormName, [](xreport &report) {
        const Record &def = report.definition();
        // The order is binding, as openWith reads the values by position: "hauptteil" arrives as
        // the column list and "betreff" as the text that holds the separator.
        formsRegistry().doform(kFormName, {Value(report.creportalias), def.value(QStringLiteral("hauptteil")),
                                           def.value(QStringLiteral("betreff")), Value(report.ctemplatefile),
                                           Value(report.coutfile)});
    });
}

} // namespace kita
