// Built by the tests exports_cashsink_*: a cash file takes records, never a line of the
// exporter's own, and the voucher loop and the head's writing are the skeleton's. SINK_CASE 0
// gives records, a delimited line, a side file's record and a head and compiles; 1 adds a line
// padded by hand, 2 one padded in a helper of another file through a struct, 3 writes a line into
// the file itself, 4 puts one into a side file's lines, 5 adds an asprintf line two calls deep,
// 6 writes its own voucher loop, 7 writes its own head, and none of them compiles.

#include "exports/fixedcashexport.h"
#include "exports/tests/compile/cashsinkpad.h"

namespace kita {

namespace {

const FixedLayout kProbe(u"Probe record", 40,
                         {FixedField::constant(u"Satzart", 1, u"P"), FixedField::text(u"Name", 2, 30),
                          FixedField::number(u"Betrag", 32, 9)});

class bobeprobe : public FixedCashExport
{
protected:
    std::optional<FixedRecord> head() override
    {
        return FixedRecord(kProbe).set(u"Name", QStringLiteral("Kopf"));
    }
    QList<SideFile *> sideFiles() override { return {&m_side}; }

    void bookposition(const VoucherPayer &who, int pos) override
    {
        FixedRecord r(kProbe);
        r.set(u"Name", QStringLiteral("Łukasz Şahin")).set(u"Betrag", amount(pos, who.payer).units());
#if SINK_CASE == 0
        add(r);
        add(m_side, r);
        add(DelimitedLine(u'#', {QString::number(who.fadnr), QString::number(pos)}));
#elif SINK_CASE == 1
        add(QStringLiteral("P") + QStringLiteral("Łukasz").leftJustified(30) + QString::number(pos));
#elif SINK_CASE == 2
        add(cashsinkpad::PaddedLine{QStringLiteral("Łukasz"), 40});
#elif SINK_CASE == 3
        write(cashsinkpad::padRight(r.line(), 40));
#elif SINK_CASE == 4
        m_side.m_lines << cashsinkpad::padRight(QStringLiteral("Łukasz"), 40);
#elif SINK_CASE == 5
        through(QStringLiteral("Łukasz"));
#endif
    }

#if SINK_CASE == 5
    template <class T> void through(const T &text)
    {
        padded(text);
    }
    template <class T> void padded(const T &text)
    {
        add(QString::asprintf("P%-30s", qPrintable(text)));
    }
#elif SINK_CASE == 6
public:
    bool writebeleg() override
    {
        return true;
    }
#elif SINK_CASE == 7
public:
    bool writehead() override
    {
        return true;
    }
#endif

private:
    SideFile m_side;
};

} // namespace

} // namespace kita
