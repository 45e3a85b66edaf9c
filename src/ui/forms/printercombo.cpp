/*
 * Fills a combo box with the workstation's printers and turns the chosen row into the printer the
 * program prints on. Construction runs start(), which asks installedPrinters(), builds the rows
 * and selects the printer remembered in the system ini file. setprinter() then carries the choice
 * two ways: into the process-wide name read through currentPrinter(), and back into the ini file.
 * An empty result of getvalue() stands for the default printer.
 */
#include "ui/forms/printercombo.h"

#include "app/xprofile.h"
#include "ui/forms/combos.h"
#include "ui/hooks.h"
#include "util/appcontext.h"

#include <QKeyEvent>
#include <QPrinterInfo>

namespace kita {

namespace {

std::function<PrinterList()> &printerSource()
{
    return uiHooks().printerSource;
}

QString &programPrinter()
{
    // One name for the whole process, built on first use, so it starts out empty.
    static QString name;
    return name;
}

const QString kStandard = QStringLiteral("Standarddrucker");

} // namespace

PrinterList installedPrinters()
{
    if (printerSource())
        return printerSource()();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

QString currentPrinter()
{
    return programPrinter();
}

void setCurrentPrinter(const QString &name)
{
    programPrinter() = name.trimmed();
}

xcomboprinters::xcomboprinters(const QString &name, bool standardPrinter, QWidget *parent)
    : xcombobox(name, parent), lstandardprinter(standardPrinter)
{
    ini = &appContext().ini(IniScope::System);
    start();
}

xcomboprinters::xcomboprinters(const QString &name, bool standardPrinter, const SettingDef &row,
                               QWidget *parent)
    : xcombobox(name, parent), lstandardprinter(standardPrinter), m_row(row)
{
    ini = &appContext().ini(IniScope::System);
    start();
}

void xcomboprinters::start()
{
    const PrinterList printers = installedPrinters();
    cstdprinter = printers.defaultName;
    QStringList rows;
    if (lstandardprinter)
        rows << cstdprinter + QStringLiteral(" (Standard)");
    else
        rows << QStringLiteral(" ") << kStandard;
    rows << printers.names;
    // The flag goes back to its former value, not to false, so a rebuild inside an outer load
    // leaves that load's flag set.
    const bool was = m_loading;
    m_loading = true;
    clear();
    // Names are taken as they are: a network printer's leading backslashes show.
    for (const QString &r : rows)
        addItem(r, r);
    m_loading = was;
    if (m_row && m_row->namesEntry() && ini) {
        ciniprinter = IniRows(*ini).text(*m_row, QString());
        setvalue(ciniprinter);
    } else {
        setvalue(QString());
    }
}

bool xcomboprinters::setvalue(const QString &printer)
{
    const QString name = printer.trimmed();
    int row = 0;
    if (!name.isEmpty() && name != kStandard)
        for (int i = 0; i < count(); ++i)
            if (itemText(i).trimmed() == name) {
                row = i;
                break;
            }
    // A printer no longer installed falls back to row 1, the default printer.
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(count() > 0 ? row : -1);
    m_loading = was;
    return true;
}

QString xcomboprinters::getvalue() const
{
    const QString v = currentText().trimmed();
    // The row "Laser (Standard)" gives "", but the row "Standarddrucker" gives its own text, which
    // setprinter() also maps to the default printer.
    return v.endsWith(QStringLiteral("(Standard)")) ? QString() : v;
}

void xcomboprinters::setprinter()
{
    const QString v = getvalue();
    setCurrentPrinter(v.isEmpty() || v.compare(kStandard, Qt::CaseInsensitive) == 0 ? cstdprinter : v);
    setiniprinter();
}

void xcomboprinters::setstdprinter()
{
    setCurrentPrinter(cstdprinter);
}

void xcomboprinters::setiniprinter()
{
    const QString v = getvalue();
    if (!m_row || !m_row->namesEntry() || !ini || v == ciniprinter)
        return;
    // ciniprinter follows only a successful write: after a failed one the comparison above still
    // differs, and the next call tries again.
    if (IniRows(*ini).write(*m_row, Value(v)))
        ciniprinter = v;
}

void xcomboprinters::keyPressEvent(QKeyEvent *e)
{
    if (!comboHandleF2(this, e))
        xcombobox::keyPressEvent(e);
}

} // namespace kita
