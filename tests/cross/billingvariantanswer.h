#pragma once

// The billing variant dialog answered with a prepared choice, for the tests of the
// fee-collection assistant that bill a month the fixture has billed before.

#include "ui/formsregistry.h"

#include <QObject>

namespace kita::test {

class BillingVariantAnswer : public ManagedForm
{
public:
    explicit BillingVariantAnswer(const QString &answer) : m_answer(answer) {}
    QString name() const override { return QStringLiteral("frmabrvariante"); }
    QString caption() const override { return QStringLiteral("Belegauswahl"); }
    bool isModal() const override { return true; }
    Value run() override { return Value(m_answer); }
    void activate() override {}
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    QString m_answer;
    QObject m_object;
};

// Every later billing of the month goes on as a supplement.
inline void answerBillingVariant(const QString &answer = QStringLiteral("REST"))
{
    formFactory().add(QStringLiteral("frmabrvariante"),
                      [answer](const QList<Value> &) { return new BillingVariantAnswer(answer); });
}

} // namespace kita::test
