#pragma once

#include "ui/editmodul.h"

#include <QList>
#include <functional>

class QPushButton;

namespace kita {

class xadressfinder;
class xeditmodulframe;
class xtextbox;
class xtxtteltyp;

// One full address: name and address, institution, salutation and title, e-mail, web
// address and three phones, with a button that copies the postal address. A new
// address whose name is that of a stored one offers it instead.
class emadrlang : public xeditmodul
{
public:
    // The address kind that the save marks ("B" fee payer, "E" guardian ...).
    explicit emadrlang(const QString &adrtype = QString());
    void build(xeditmodulframe *frame);

    xadressfinder *finder = nullptr;
    QList<xtxtteltyp *> telTyp;
    QList<xtextbox *> telNum;
    QPushButton *cmdClipboard = nullptr;

    // The postal address as the clipboard takes it: its lines, empty ones left out.
    static QString clipboardtext(const Record &r);
    void copyadresse();

    // A stored address took the new one's place (the host refreshes its keys).
    std::function<void(qint64 adrnr)> afterdatasetchanged;

protected:
    bool afternewdataset() override;
    bool afterreaddataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;

private:
    void takeduplicate(qint64 adrnr);
};

} // namespace kita
