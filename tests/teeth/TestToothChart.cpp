// The tooth chart and the tag dialog, driven as staff would: clicks, keys, OK.
#include "CMemoryToothTagStore.h"
#include "teeth/CToothChart.h"
#include "teeth/CToothTagDialog.h"
#include "widgets/CMessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Lays the chart out at its size hint, then checks each tooth from CToothNotation::AllTeeth. Its
// rectangle must be non-empty, lie inside the widget and overlap no tooth checked before it.
// ToothAt at its centre must also give back the same number.
TEST(ToothChart, EveryToothHasItsOwnPlaceInsideTheWidget)
{
    CToothChart chart;
    chart.resize(chart.sizeHint());
    QList<QRect> places;
    for (int fdi : CToothNotation::AllTeeth()) {
        const QRect place = chart.ToothRect(fdi);
        SCOPED_TRACE(fdi);
        ASSERT_FALSE(place.isEmpty());
        EXPECT_TRUE(chart.rect().contains(place));
        // Each new place is compared with every earlier one, so over all teeth every pair is
        // checked once.
        for (const QRect& other : places)
            EXPECT_FALSE(place.intersects(other));
        places.append(place);
        EXPECT_EQ(chart.ToothAt(place.center()), fdi);
    }
    // The patient's right is drawn on the left, upper teeth above lower ones.
    EXPECT_LT(chart.ToothRect(18).x(), chart.ToothRect(28).x());
    // In FDI numbering the first digit names the quadrant: 1x is the upper right and 2x the upper
    // left. So 11 left of 21 means the patient's right is drawn on the screen's left.
    EXPECT_LT(chart.ToothRect(11).x(), chart.ToothRect(21).x());
    // The rows run from top to bottom: permanent upper (16), primary upper (55), primary lower
    // (85), permanent lower (46). The primary rows sit between the permanent ones.
    EXPECT_LT(chart.ToothRect(16).y(), chart.ToothRect(55).y());
    EXPECT_LT(chart.ToothRect(55).y(), chart.ToothRect(85).y());
    EXPECT_LT(chart.ToothRect(85).y(), chart.ToothRect(46).y());
    // A point outside the widget gives 0, the value for "no tooth".
    EXPECT_EQ(chart.ToothAt(QPoint(-5, -5)), 0);
}

TEST(ToothChart, ClicksAndKeysTickTeeth)
{
    CToothChart chart;
    chart.resize(chart.sizeHint());
    // Shown so that the synthetic clicks and key presses reach a visible widget.
    chart.show();
    // Counts every change of selection, including the click that unticks 16 again.
    QSignalSpy changed(&chart, &CToothChart::selectionChanged);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ToothRect(16).center());
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ToothRect(54).center());
    EXPECT_EQ(chart.SelectedTeeth(), (QList<int>{16, 54}));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ToothRect(16).center());
    EXPECT_EQ(chart.SelectedTeeth(), (QList<int>{54}));
    // Three clicks on teeth make three signals: tick 16, tick 54, untick 16.
    EXPECT_EQ(changed.count(), 3);
    // A click between teeth changes nothing.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(1, 1));
    // The click at (1,1) hits no tooth, so no signal is sent.
    EXPECT_EQ(changed.count(), 3);

    // Keys: the focus starts on the last tooth clicked; arrows move it, Space ticks.
    chart.setFocus();
    // The focus starts on 16, the last tooth clicked. Right moves it to 15, towards the midline,
    // because the patient's right half is drawn on the left.
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_EQ(chart.FocusTooth(), 15);
    QTest::keyClick(&chart, Qt::Key_Space);
    QTest::keyClick(&chart, Qt::Key_Down);
    // Down from 15 lands on 55, the primary tooth in the row drawn under it. A second Down reaches
    // 85 in the lower primary row.
    EXPECT_EQ(chart.FocusTooth(), 55);
    QTest::keyClick(&chart, Qt::Key_Down);
    QTest::keyClick(&chart, Qt::Key_Space);
    // The list comes back in ascending order, not in the order of ticking: 54 was ticked before
    // 15.
    EXPECT_EQ(chart.SelectedTeeth(), (QList<int>{15, 54, 85}));

    // SetSelectedTeeth drops 99, which names no tooth, and keeps only one of the repeated 21.
    chart.SetSelectedTeeth({99, 21, 21});
    EXPECT_EQ(chart.SelectedTeeth(), (QList<int>{21}));
}

class ToothTagDialogTest : public ::testing::Test
{
protected:
    // Resets the message box seam after every test, so queued answers and recorded texts do not
    // carry into the next test.
    void TearDown() override { CMessageBox::ResetSeam(); }
    CMemoryToothTagStore m_store;
    // The path is only used as a key in the in-memory store; no file is needed at it.
    const QString m_path = QStringLiteral("/photos/20240131100000.jpg");
};

TEST_F(ToothTagDialogTest, ShowsStoredTagsAndStoresWhatIsTicked)
{
    m_store.SetTags(m_path, {{16, 17}, {EFinding::Caries}, QStringLiteral("check again")});
    // The dialog loads the stored tags when it is built and passes the notation on to its chart.
    CToothTagDialog dialog(m_path, m_store, ENotation::Universal);
    EXPECT_EQ(dialog.Chart()->SelectedTeeth(), (QList<int>{16, 17}));
    EXPECT_TRUE(dialog.FindingBox(EFinding::Caries)->isChecked());
    EXPECT_FALSE(dialog.FindingBox(EFinding::Plaque)->isChecked());
    EXPECT_EQ(dialog.NoteEdit()->toPlainText(), QStringLiteral("check again"));
    EXPECT_EQ(dialog.Chart()->Notation(), ENotation::Universal);

    dialog.show();
    // Clicking 17 unticks it, since it was stored. Clicking 26 ticks it, which leaves 16 and 26.
    QTest::mouseClick(dialog.Chart(), Qt::LeftButton, {}, dialog.Chart()->ToothRect(17).center());
    QTest::mouseClick(dialog.Chart(), Qt::LeftButton, {}, dialog.Chart()->ToothRect(26).center());
    dialog.FindingBox(EFinding::Plaque)->setChecked(true);
    dialog.FindingBox(EFinding::Caries)->setChecked(false);
    dialog.NoteEdit()->setPlainText(QStringLiteral("  buccal  "));
    // accept() writes what is ticked to the store, with the note trimmed: "  buccal  " is stored
    // as "buccal".
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_store.Tags(m_path), (SToothTags{{16, 26}, {EFinding::Plaque}, QStringLiteral("buccal")}));
}

TEST_F(ToothTagDialogTest, AFailedSaveSaysSoAndKeepsWhatWasTicked)
{
    // Makes every write to the store fail until it is set back.
    m_store.failWrites = true;
    CToothTagDialog dialog(m_path, m_store, ENotation::Fdi);
    dialog.show();
    QTest::mouseClick(dialog.Chart(), Qt::LeftButton, {}, dialog.Chart()->ToothRect(36).center());
    // Queues an OK so the error box returns at once instead of waiting for a user.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    dialog.accept();
    // Exactly one message is shown. The dialog stays open with the tick kept, so the second
    // accept() after the store recovers saves the same tooth.
    EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Chart()->SelectedTeeth(), (QList<int>{36}));
    m_store.failWrites = false;
    dialog.accept();
    EXPECT_EQ(m_store.Tags(m_path).teeth, (QList<int>{36}));
}

TEST_F(ToothTagDialogTest, ClearingEverythingRemovesTheTags)
{
    m_store.SetTags(m_path, {{11}, {}, {}});
    CToothTagDialog dialog(m_path, m_store, ENotation::Palmer);
    dialog.show();
    // Finds the button by its translated label, so changing the text "Clear teeth" would break
    // this lookup.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == CToothTagDialog::tr("Clear teeth"))
            button->click();
    }
    EXPECT_TRUE(dialog.Chart()->SelectedTeeth().isEmpty());
    dialog.accept();
    // With no teeth, no findings and no note, accept() leaves no entry at all for the path.
    EXPECT_TRUE(m_store.TagsOf({m_path}).isEmpty());
}
