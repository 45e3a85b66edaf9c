#pragma once

#include <QDate>
#include <QFrame>
#include <QString>
#include <memory>

namespace kita {

class boextkindbelegung;
class smtimeline;

// A child's booking months on a time line: the months as a header and below one bar
// per month, coloured by the month's weighting category and captioned with its
// booking-time category. Mode "B" shows the Didi year, any other the calendar year.
class smtlbuchungen : public QFrame
{
    Q_OBJECT
public:
    explicit smtlbuchungen(QWidget *parent = nullptr);
    ~smtlbuchungen() override;

    QString cmode = QStringLiteral("K");
    // The child's booking data of the year, set by the host (calendar years need the
    // sixteen-month period from the September before).
    boextkindbelegung *bokb = nullptr;
    QDate dbegdate, denddate;
    smtimeline *tlHeader;
    smtimeline *tlMonatsWerte;

    void showbuchungsmonate();
    void showtlheader();
    // Loads the child's bookings of the year in the mode into the control's own booking
    // data and shows them.
    void showkind(int year, const QString &mode, qint64 kindnr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<boextkindbelegung> m_own;
};

// The child record's page "smtlbuchungen".
void registerBuchungszeitleiste();

} // namespace kita
