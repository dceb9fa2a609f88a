#include "TestMain.h"

#include "UsageDayListModel.h"

#include "usage/DayKey.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace korva;

namespace {

// A week ending on `today`, today first, with `tokens` on each day.
QList<UsageDay> week(QDate today, const QList<qint64> &tokens)
{
    QList<UsageDay> days;
    for (int back = 0; back < tokens.size(); ++back) {
        const QDate date = today.addDays(-back);
        days.append(
            UsageDay{dayKey(date), date.startOfDay(), tokens.at(back) > 0 ? 1 : 0, tokens.at(back), 0});
    }
    return days;
}

} // namespace

class UsageDaysTest : public QObject
{
    Q_OBJECT

private slots:
    // Days that stay change in place, row by row; another set of days (the
    // date moved on) replaces the rows.
    void daysChangeInPlaceUntilTheDateMovesOn()
    {
        UsageDayListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDate today(2025, 6, 15);
        const int fraction = model.roleNames().key("fraction");
        const int label = model.roleNames().key("label");

        model.setDays(week(today, {0, 0, 0, 0, 0, 0, 0}), 0, today);
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.index(0).data(fraction).toDouble(), 0.0);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setDays(week(today, {50, 0, 0, 100, 0, 0, 0}), 100, today);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 3);
        QCOMPARE(model.index(0).data(fraction).toDouble(), 0.5);
        QCOMPARE(model.index(3).data(fraction).toDouble(), 1.0);

        model.setDays(week(today.addDays(1), {0, 50, 0, 0, 100, 0, 0}), 100, today.addDays(1));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.index(1).data(fraction).toDouble(), 0.5);
        QCOMPARE(model.index(1).data(label).toString(), model.index(1).data(Qt::DisplayRole).toString());

        model.setDays({}, 0, today);
        QCOMPARE(model.rowCount(), 0);
    }
};

KORVA_TEST_MAIN(UsageDaysTest)
#include "tst_usage_days.moc"
