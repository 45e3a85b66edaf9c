#pragma once

#include "ui/editmodul.h"
#include "ui/forms/controls.h"

#include <memory>

namespace kita {

class xform;

// The edit module on its form: the container of the module's controls. It binds
// every input control inside it that names a field (controlsource) to the module's
// record, hands the record to the controls and takes it back.
class xeditmodulframe : public xinputcontainer, public EditModuleHost
{
    Q_OBJECT

public:
    explicit xeditmodulframe(std::unique_ptr<xeditmodul> module, QWidget *parent = nullptr);
    ~xeditmodulframe() override;

    xeditmodul *em() const { return m_em.get(); }
    // Binds the controls placed so far.
    void bindControls();

    void setallds(const QString &dataId, Record &ds, bool moduleOnly) override;
    void getallds(const QString &dataId, Record &ds, bool moduleOnly) override;
    bool requiredfilled(bool moduleOnly) override;
    void refreshactivecontrol() override;
    void getdefaultinputvalues(const QString &key) override;
    bool formallowed(QChar letter, bool message) override;
    QString formname() const override;
    QString fieldcaption(const QString &field) const override;
    void readagain() override;

private:
    QWidget *scope(bool moduleOnly) const;
    xform *form() const;
    std::unique_ptr<xeditmodul> m_em;
};

} // namespace kita
