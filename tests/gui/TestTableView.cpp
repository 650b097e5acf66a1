/*
 * Tests the shared table view base through a five-column subclass whose columns show record items
 * out of order: column 1 shows item 2 and column 2 shows item 1. Each test builds a fresh view
 * over a temporary data folder with MakeView. The tests expect widths to be read from the
 * "ReportCol_" setting for the view's name when the view is created, and written back when it is
 * destroyed. The subclass logs button clicks and sort requests in public lists, and it takes row
 * labels from m_rows so that moved rows show in the item text. The message box seam is reset after
 * each test so that queued answers and shown texts do not carry over.
 */
#include "CTempDataFolder.h"
#include "TestDoubles.h"
#include "device/CDeviceListView.h"
#include "widgets/CMessageBox.h"
#include "widgets/CReportItemDelegate.h"
#include "widgets/CReportModel.h"
#include "widgets/CToolBarTableView.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Five columns whose record items run in another order than the columns, a button in item 3 and a
// hyperlink in item 4, so that a mix-up of column and item shows.
class CFiveColumnView final : public CToolBarTableView
{
public:
    // Only stores the view name; InitColumns applies it, after all five columns have been added.
    CFiveColumnView(CMainData& data, const QString& viewName) : CToolBarTableView(data.Settings()), m_strName(viewName)
    {
    }

    QString GetItemText(int row, int item) const override
    {
        // Text is "<row label>i<item>". For example, with m_rows {"d","e","f"} row 2 item 2 gives
        // "fi2", and a row past the list's end, such as row 5 item 1, gives "r5i1".
        return QStringLiteral("%1i%2")
            .arg(row < m_rows.size() ? m_rows.at(row) : QStringLiteral("r%1").arg(row))
            .arg(item);
    }
    // Kinds go by record item, not by column: item 3 (column D) is a button and item 4 (column E)
    // a hyperlink.
    EItemKind GetItemKind(int, int item) const override
    {
        return item == 3 ? ItemButton : item == 4 ? ItemHyperlink : ItemText;
    }
    // Logs each sort request with its record item, so a click on column C's header logs item 1.
    void OnSortOrderChanged(int item, Qt::SortOrder order) override { m_sorts.append({item, order}); }

    using CToolBarTableView::InsertRows;
    using CToolBarTableView::RemoveRows;
    using CToolBarTableView::SetRowCount;

    // Row labels of a list whose rows move; rows past its end are named by their index.
    QStringList m_rows;
    // The row and record item of each button click, in click order.
    QList<QPair<int, int>> m_buttons;
    QList<QPair<int, Qt::SortOrder>> m_sorts;

protected:
    void InitColumns() override
    {
        SetAutoColumnSizing(false); // the widths under test stay as given
        // Columns A to E hold items 0, 2, 1, 3 and 4, so B and C swap items. The alignment test
        // expects column B, added with 1 as its last argument, to be centred.
        AddColumn(QStringLiteral("A"), 0, 50, 0);
        AddColumn(QStringLiteral("B"), 2, 60, 1);
        AddColumn(QStringLiteral("C"), 1, 70, 0);
        AddColumn(QStringLiteral("D"), 3, 80, 1);
        AddColumn(QStringLiteral("E"), 4, 90, 0);
        // A name made only of spaces makes the view neither read nor write widths, as
        // ViewWithoutNameNeitherReadsNorWritesWidths expects.
        SetViewName(m_strName);
    }
    void OnItemButtonClick(int row, int item) override { m_buttons.append({row, item}); }

private:
    QString m_strName;
};

// The widths InitColumns gives, in column order; they are expected wherever no stored width
// applies.
const QList<int> kDefaultWidths = {50, 60, 70, 80, 90};

// Reads each width from the table widget by model column index, so the list is in column order.
QList<int> Widths(const CToolBarTableView& view)
{
    QList<int> widths;
    for (int i = 0; i < view.GetModel()->columnCount(); ++i)
        widths.append(view.GetReportControl()->columnWidth(i));
    return widths;
}

class TableViewTest : public ::testing::Test
{
protected:
    void TearDown() override { CMessageBox::ResetSeam(); }
    std::unique_ptr<CFiveColumnView> MakeView(const QString& name = QStringLiteral("TestView"))
    {
        // Create runs before any use, because the tests read stored widths and select rows right
        // after construction.
        auto view = std::make_unique<CFiveColumnView>(m_folder.Data(), name);
        view->Create();
        return view;
    }
    CTempDataFolder m_folder;
};

struct SWidthCase
{
    const char* stored;
    QList<int> expected;
};

TEST_F(TableViewTest, StoredWidthsApplyOnlyWhereAUsableWidthIsGiven)
{
    // Tracing the first case: 100 replaces 50; 0 and 5 are rejected, so 60 and 70 stay; the empty
    // field keeps 80; 80 replaces 90; the empty field after the last comma is ignored. In the
    // fourth case 9 is rejected but 10 is used.
    const SWidthCase cases[] = {
        // Zero, tiny and empty fields keep the view's own width.
        {"100,0,5,,80,", {100, 60, 70, 80, 80}},
        // Surplus fields are ignored; missing ones leave the rest alone.
        {"200,210,220,230,240,250,260,", {200, 210, 220, 230, 240}},
        {"120", {120, 60, 70, 80, 90}},
        {"9,10,abc,-50,", {50, 10, 70, 80, 90}},
        {"", kDefaultWidths},
    };
    // Each case rewrites the setting and builds a new view, since the widths are read only when a
    // view is created.
    for (const SWidthCase& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(
            m_folder.Data().Settings().Set(QStringLiteral("ReportCol_TestView"), QString::fromLatin1(c.stored)));
        auto view = MakeView();
        EXPECT_EQ(Widths(*view), c.expected);
    }
}

TEST_F(TableViewTest, WidthsAreSavedWhenTheViewGoes)
{
    m_folder.Data().Settings().Set(QStringLiteral("ReportCol_TestView"), QStringLiteral("100,0,5,,80,"));
    auto view = MakeView();
    // Column C; the saved text is the widths as loaded with this one change, each followed by a
    // comma.
    view->GetReportControl()->setColumnWidth(2, 133);
    view.reset();
    // The key is stored in lower case and read back without regard to case.
    EXPECT_EQ(m_folder.Data().Settings().Get(QStringLiteral("reportcol_testview"), QString()),
              QStringLiteral("100,60,133,80,80,"));
}

TEST_F(TableViewTest, ViewWithoutNameNeitherReadsNorWritesWidths)
{
    // This value sits under the key an empty name would use; the check after reset shows it was
    // neither read nor overwritten.
    m_folder.Data().Settings().Set(QStringLiteral("ReportCol_"), QStringLiteral("300,300,300,300,300,"));
    auto view = MakeView(QStringLiteral("   "));
    EXPECT_EQ(Widths(*view), kDefaultWidths);
    view->GetReportControl()->setColumnWidth(0, 222);
    view.reset();
    EXPECT_EQ(m_folder.Data().Settings().Get(QStringLiteral("ReportCol_"), QString()),
              QStringLiteral("300,300,300,300,300,"));
}

TEST_F(TableViewTest, SelectRowRefusesRowsThatDoNotExist)
{
    auto view = MakeView();
    view->SetRowCount(3);
    ASSERT_TRUE(view->SelectRow(1));
    // -1 and 3 lie on either side of the valid rows 0 to 2. A refused selection must leave both
    // the selection and the current index on row 1.
    for (int row : {-1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(view->SelectRow(row));
        EXPECT_EQ(view->GetSelectedRows(), QList<int>{1});
        EXPECT_EQ(view->GetReportControl()->currentIndex().row(), 1);
    }
    EXPECT_FALSE(MakeView()->SelectRow(0)); // an empty list has no row 0
}

TEST_F(TableViewTest, SelectedRowsComeInTheOrderTheyWereChosen)
{
    auto view = MakeView();
    view->m_rows = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    view->SetRowCount(4);
    QItemSelectionModel* selection = view->GetReportControl()->selectionModel();
    // Adds whole rows through the selection model, one after another, without clearing the earlier
    // ones.
    const auto pick = [&](int row) {
        selection->select(view->GetModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    pick(2);
    pick(0);
    pick(3);
    // Reported in the order chosen, not sorted.
    EXPECT_EQ(view->GetSelectedRows(), (QList<int>{2, 0, 3}));
    // Removing a row above moves the selection; the rows reported are where the selection is now.
    view->RemoveRows(1, 1, [&] { view->m_rows.remove(1); });
    EXPECT_EQ(view->GetSelectedRows(), (QList<int>{0, 1, 2}));
    // The test expects SetRowCount to clear the whole selection, even rows 0 and 1, which still
    // exist.
    view->SetRowCount(2);
    EXPECT_TRUE(view->GetSelectedRows().isEmpty());
}

TEST_F(TableViewTest, ModelAsksTheViewByRecordItemAndStaysConsistent)
{
    auto view = MakeView();
    CReportModel* model = view->GetModel();
    // In Fatal mode the tester aborts on the first model inconsistency during the inserts and
    // removals below.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->m_rows = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    view->SetRowCount(4);
    view->InsertRows(4, 2, [&] { view->m_rows << QStringLiteral("e") << QStringLiteral("f"); });
    // Removes "a", "b" and "c" after the append, leaving {"d","e","f"} as rows 0 to 2.
    view->RemoveRows(0, 3, [&] { view->m_rows.remove(0, 3); });
    bool ran = false;
    // With 3 rows left, both calls fall outside the rows, and their callbacks must not run.
    view->InsertRows(10, 1, [&] { ran = true; }); // out of range: ignored
    view->RemoveRows(2, 5, [&] { ran = true; });  // out of range: ignored
    EXPECT_FALSE(ran);
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 5);
    // Column 1 shows record item 2, column 2 record item 1.
    EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("fi2"));
    EXPECT_EQ(model->index(2, 2).data().toString(), QStringLiteral("fi1"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    const auto alignment = model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_EQ(alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    view->SetRowCount(0);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(TableViewTest, CommonLookHasFixedFortyPixelRowsAndGrid)
{
    auto view = MakeView();
    view->SetRowCount(2);
    // Every row is a fixed 40 pixels high, and the user cannot resize it.
    EXPECT_EQ(view->GetReportControl()->rowHeight(0), 40);
    EXPECT_EQ(view->GetReportControl()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_TRUE(view->GetReportControl()->showGrid());
}

TEST_F(TableViewTest, ClicksReachTheHooksWithRowAndItem)
{
    auto view = MakeView();
    view->SetRowCount(3);
    view->resize(600, 300);
    // The view is shown and exposed so that visual rectangles and mouse clicks map onto real
    // geometry.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QTableView* report = view->GetReportControl();

    // The button of row 1 sits in column 3 (item 3).
    const QRect button = CReportItemDelegate::ButtonRect(report->visualRect(view->GetModel()->index(1, 3)));
    // The click at the button's centre must reach OnItemButtonClick as row 1, item 3.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(view->m_buttons, (QList<QPair<int, int>>{{1, 3}}));

    // The plain view answers a hyperlink with its message box.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    // The queued Ok answers the box the click opens. TakeShownTexts then returns its text, which
    // names row 2 and column 4.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {},
                      report->visualRect(view->GetModel()->index(2, 4)).center());
    const QStringList shown = CMessageBox::TakeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("Hyperlink Click : \n row 2 \n col 4 \n Hyperlink 0\n"));

    // Two clicks on one header sort ascending, then descending, by the column's record item.
    QHeaderView* header = report->horizontalHeader();
    // 10 pixels into column C's header. Column C shows item 1, so both logged sorts name item 1.
    const QPoint c(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, c);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, c);
    EXPECT_EQ(view->m_sorts, (QList<QPair<int, Qt::SortOrder>>{{1, Qt::AscendingOrder}, {1, Qt::DescendingOrder}}));
}

TEST_F(TableViewTest, CommandsThatNoViewHandlesAreAnnounced)
{
    // The plain base swallows every command.
    auto plain = MakeView();
    QSignalSpy plainSpy(plain.get(), &CToolBarTableView::commandNotHandled);
    // The base reports every command id as handled, even one nothing knows, and never emits
    // commandNotHandled.
    EXPECT_TRUE(plain->SendCommand(12345));
    EXPECT_EQ(plainSpy.count(), 0);

    CRecordingDeviceActions actions;
    // The device list handles its search command by emitting searchRequested. An unknown id
    // returns false and is announced once with that id.
    CDeviceListView devices(m_folder.Data().Settings(), m_folder.Data().DevicePieces(), actions);
    devices.Create();
    QSignalSpy unhandled(&devices, &CToolBarTableView::commandNotHandled);
    QSignalSpy search(&devices, &CDeviceListView::searchRequested);
    EXPECT_TRUE(devices.SendCommand(CDeviceListView::CmdSearch));
    EXPECT_EQ(search.count(), 1);
    EXPECT_FALSE(devices.SendCommand(32800));
    ASSERT_EQ(unhandled.count(), 1);
    EXPECT_EQ(unhandled.first().first().toInt(), 32800);
    devices.Destroy();
}

} // namespace
