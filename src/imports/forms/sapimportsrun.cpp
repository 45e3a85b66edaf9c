#include "imports/forms/sapimportsrun.h"

#include "imports/sapchildren.h"
#include "imports/sapfacilities.h"
#include "util/appcontext.h"
#include "util/prompter.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

namespace kita {

namespace {

// A progress window that opens with the first row, so that it does not stand in front of
// the file dialog, and cancels between rows.
class RowProgress
{
public:
    explicit RowProgress(const QString &caption) : m_caption(caption) {}

    bool step(int row, int last)
    {
        if (!m_window) {
            // Application-modal without a parent: the window active at the first row (the
            // form that started the run) may close and be deleted while the rows go on, and
            // would take the progress window with it.
            m_window = std::make_unique<QProgressDialog>(m_caption, QStringLiteral("Abbrechen"), 0, 0);
            m_window->setWindowTitle(m_caption);
            m_window->setWindowModality(Qt::ApplicationModal);
            m_window->setMinimumDuration(0);
        }
        m_window->setMaximum(std::max(last, row));
        m_window->setValue(row);
        m_window->setLabelText(QStringLiteral("%1 Zeilen verarbeitet").arg(row));
        QCoreApplication::processEvents();
        return !m_window->wasCanceled();
    }
    void close() { m_window.reset(); }

private:
    QString m_caption;
    std::unique_ptr<QProgressDialog> m_window;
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
