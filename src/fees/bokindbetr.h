#pragma once

#include "fees/bbeleg.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// The voucher object of the fee agreement editor: changes logged, the positions as read
// kept to see what changed, and the validity period checked against the child's other
// agreements of the scheme.
class bokindbetr : public boBBeleg
{
public:
    bokindbetr();
    bool lbufferpositions = true;
    // False, after its message, when another agreement of the child and scheme is
    // valid on the period's first day.
    bool validatebelegzeitraum(const QDate &von, const QDate &bis, bool saving = false);
    void bufferbelegpositioneno();
    // Fills a position's missing fee-type text and due date from its agreement position.
    void repairbelegpositionen();
    QString dumpbelegpositionen() const;
    const QList<BelegPosition> &buffered() const { return m_buffer; }

protected:
    bool aftersavedataset() override;

private:
    QList<BelegPosition> m_buffer;
};

} // namespace kita
