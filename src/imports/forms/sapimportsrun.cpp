#include "imports/forms/sapimportsrun.h"

#include "imports/sapchildren.h"
#include "imports/sapfacilities.h"
#include "util/appcontext.h"
#include "util/prompter.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

namespace kita {

namespace {

// A progress window that opens with the first row, so that it does not stand in front of
// the file dialog, and cancels between rows.
class RowProgress
{
public:
    explicit RowProgress(const QString &caption) : m_caption(caption) {}
    ~RowProgress() { close(); }
    RowProgress(const RowProgress &) = delete;
    RowProgress &operator=(const RowProgress &) = delete;

    bool step(int row, int last)
    {
        // The window that was active may be a dialog of the import (the choice of a child)
        // that is gone by now and took its children with it: the window is then made anew.
        if (!m_window) {
            m_window = new QProgressDialog(m_caption, QStringLiteral("Abbrechen"), 0, 0,
                                           QApplication::activeWindow());
            m_window->setWindowTitle(m_caption);
            m_window->setWindowModality(Qt::ApplicationModal);
            m_window->setMinimumDuration(0);
        }
        m_window->setMaximum(std::max(last, row));
        m_window->setValue(row);
        m_window->setLabelText(QStringLiteral("%1 Zeilen verarbeitet").arg(row));
        QCoreApplication::processEvents();
        return !m_window || !m_window->wasCanceled();
    }
    void close()
    {
        delete m_window.data();
        m_window.clear();
    }

private:
    QString m_caption;
    QPointer<QProgressDialog> m_window;
};

} // namespace

bool importJvlSAP()
{
    RowProgress window(QStringLiteral("Datenabgleich der Kinder- und Beitragsdaten aus SAP"));
    diJvlSAP imp;
    imp.progress = [&window](int row, int last) { return window.step(row, last); };
    imp.lshowlog = false;
    imp.import();
    window.close();
    if (imp.clogfile.isEmpty())
        return false;
    if (!appContext().silent())
        prompter().showProtocolFile(imp.clogfile);
    return true;
}

bool importJvl_MAN()
{
    RowProgress window(QStringLiteral("Mandanten aus Exceltabelle importieren"));
    diMandantenJorvel imp;
    imp.progress = [&window](int row, int last) { return window.step(row, last); };
    imp.lshowprotocol = false;
    imp.import();
    window.close();
    if (imp.cimpfile.isEmpty())
        return false;
    prompter().showProtocolText(QStringLiteral("Mandanten aus Exceltabelle importieren"),
                                imp.protocol.text());
    return imp.protocol.created > 0;
}

} // namespace kita
