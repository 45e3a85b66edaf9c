#pragma once

#include "app/settings.h"
#include "ui/forms/controls.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

class IniProfile;

// The printers of the workstation: their names in the order the system reports them,
// and the default printer's name ("" when there is none).
struct PrinterList
{
    QStringList names;
    QString defaultName;
};
// The installed printers; uiHooks().printerSource (tests, a print server) is asked
// instead when installed.
PrinterList installedPrinters();

// The printer the program prints on next; "" is the workstation's default printer.
QString currentPrinter();
void setCurrentPrinter(const QString &name);

// The choice of a printer. Row 1 stands for the default printer: a blank row followed
// by "Standarddrucker", or with lstandardprinter the default printer's name followed by
// " (Standard)". Bound to a row, the choice is remembered in the system ini file under the
// row's section and key (the printers' rows stand in [StdDrucker]).
class xcomboprinters : public xcombobox
{
    Q_OBJECT
public:
    explicit xcomboprinters(const QString &name, bool standardPrinter = false, QWidget *parent = nullptr);
    xcomboprinters(const QString &name, bool standardPrinter, const SettingDef &row,
                   QWidget *parent = nullptr);

    bool lstandardprinter = false;
    QString cstdprinter;
    QString ciniprinter;
    // The system ini file; the application's by default.
    const IniProfile *ini = nullptr;

    // Builds the rows and takes the remembered printer (run again after changing the
    // properties above).
    void start();
    bool setvalue(const QString &printer) override;
    // "" for the default printer's row, else the chosen name.
    QString getvalue() const;
    Value value() const override { return Value(currentText().trimmed()); }
    void setValue(const Value &v) override { setvalue(v.isNull() ? QString() : v.toString()); }
    void setprinter();
    void setstdprinter();
    void setiniprinter();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The row the choice is remembered under; none (no key): not remembered.
    std::optional<SettingDef> m_row;
};

} // namespace kita
