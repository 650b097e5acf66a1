// The settings sheet as the user meets it: what each page stores and when, the Wi-Fi code on the
// page, the restart question, and the way from the main window.
#include "CTempDataFolder.h"
#include "app/CMainData.h"
#include "app/CMainFrame.h"
#include "app/CMainView.h"
#include "backup/CBackupScheduler.h"
#include "core/CAutoStart.h"
#include "db/CDatabaseLocation.h"
#include "settings/CImageStatic.h"
#include "settings/CPracticeSettingsBox.h"
#include "settings/CSettingsSheet.h"
#include "settings/CTabPageQRCode.h"
#include "settings/CTabPageScreenPush.h"
#include "settings/CTabPageSystemSet.h"
#include "widgets/CFolderPicker.h"
#include "widgets/CMessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_folder.Data().Language().Apply(ELanguage::English);
    }
    void TearDown() override
    {
        CMessageBox::ResetSeam();
        CFolderPicker::ResetSeam();
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
    }

    CMainData& Data() { return m_folder.Data(); }

    // A shown sheet, as the main window opens it.
    std::unique_ptr<CSettingsSheet> OpenSheet()
    {
        auto sheet = std::make_unique<CSettingsSheet>(Data().SystemPieces());
        sheet->show();
        return sheet;
    }

    static void ShowPage(CSettingsSheet& sheet, int page) { sheet.GetTabs()->setCurrentIndex(page); }

    template <typename T>
    static T* Child(QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void Ok(CSettingsSheet& sheet) { sheet.GetButtons()->button(QDialogButtonBox::Ok)->click(); }
    static void Cancel(CSettingsSheet& sheet) { sheet.GetButtons()->button(QDialogButtonBox::Cancel)->click(); }

    QTemporaryDir m_config;
    QByteArray m_previousConfig;
    CTempDataFolder m_folder;
};

TEST_F(SettingsSheetTest, PagesTitlesAndTheirOrder)
{
    auto sheet = OpenSheet();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Settings"));
    const QStringList titles{QStringLiteral("QR Code(WIFI)"), QStringLiteral("ScreenShare setting"),
                             QStringLiteral("System Settings")};
    ASSERT_EQ(sheet->GetTabs()->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(sheet->GetTabs()->tabText(i), titles.at(i));
    EXPECT_EQ(sheet->GetButtons()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(sheet->GetButtons()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(sheet->GetButtons()->buttons().size(), 2); // no Apply
}

TEST_F(SettingsSheetTest, OkWithoutChangesAsksNothingAndStoresOnlyTheAutostartState)
{
    ASSERT_TRUE(Data().Settings().SetInt(EParam::Language, 1));
    auto sheet = OpenSheet();
    for (int page = 0; page < sheet->GetTabs()->count(); ++page)
        ShowPage(*sheet, page);
    Ok(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    EXPECT_FALSE(sheet->RestartRequested());
    EXPECT_EQ(Data().Settings().GetInt(EParam::Language, -1), 1);
    EXPECT_EQ(Data().Settings().Get(EParam::HttpPath, QStringLiteral("unset")), QStringLiteral("unset"));
    EXPECT_EQ(Data().Settings().GetInt(EParam::AutomaticStartup, -1), 0);
    EXPECT_EQ(Data().Settings().Get(EParam::WifiAccount, QStringLiteral("unset")), QStringLiteral("unset"));
}

// An entry another copy of the program wrote shows as a ticked box; OK for a language change
// leaves that entry exactly as it was.
TEST_F(SettingsSheetTest, AutostartEntryOfAnotherCopyShowsTickedAndSurvivesOk)
{
    ASSERT_TRUE(Data().Settings().SetInt(EParam::Language, 1));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CAutoStart::EntryPath()).absolutePath()));
    const QByteArray theirs = "[Desktop Entry]\nType=Application\nExec=\"/opt/elsewhere/quillmark\"\n";
    {
        QFile entry(CAutoStart::EntryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(theirs);
    }
    auto sheet = OpenSheet();
    ShowPage(*sheet, CSettingsSheet::PageSystemSet);
    EXPECT_TRUE(Child<QCheckBox>(*sheet, "autoStart")->isChecked());
    Child<QRadioButton>(*sheet, "languageChinese")->click();
    CMessageBox::QueueAnswer(QMessageBox::No);
    Ok(*sheet);
    EXPECT_EQ(Data().Settings().GetInt(EParam::Language, -1), 0);
    QFile entry(CAutoStart::EntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), theirs);
}

TEST_F(SettingsSheetTest, SystemPageNeverShownTakesNoPartInOk)
{
    auto sheet = OpenSheet();
    Ok(*sheet);
    EXPECT_FALSE(sheet->GetSystemPage()->WasShown());
    EXPECT_EQ(Data().Settings().GetInt(EParam::AutomaticStartup, -1), -1);
}

TEST_F(SettingsSheetTest, ScreenPushRatioIsStoredAtEachClickEvenWhenCancelled)
{
    {
        auto sheet = OpenSheet();
        ShowPage(*sheet, CSettingsSheet::PageScreenPush);
        // Nothing stored yet: the sheet's initial 5 : 4.
        EXPECT_TRUE(Child<QRadioButton>(*sheet, "ratio5x4")->isChecked());
        Child<QRadioButton>(*sheet, "ratio16x9")->click();
        EXPECT_EQ(Data().Settings().GetInt(EParam::ScreenPushRatio, -1), 0);
        Cancel(*sheet);
    }
    EXPECT_EQ(Data().Settings().GetInt(EParam::ScreenPushRatio, -1), 0);
    auto sheet = OpenSheet();
    ShowPage(*sheet, CSettingsSheet::PageScreenPush);
    EXPECT_TRUE(Child<QRadioButton>(*sheet, "ratio16x9")->isChecked());
    Child<QRadioButton>(*sheet, "ratio5x4")->click();
    Cancel(*sheet);
    EXPECT_EQ(Data().Settings().GetInt(EParam::ScreenPushRatio, -1), 1);
}

TEST_F(SettingsSheetTest, SystemPageStoresOnOkOnlyAndAsksOnceForARestart)
{
    ASSERT_TRUE(Data().Settings().SetInt(EParam::Language, 0));
    {
        auto sheet = OpenSheet();
        ShowPage(*sheet, CSettingsSheet::PageSystemSet);
        EXPECT_TRUE(Child<QRadioButton>(*sheet, "languageChinese")->isChecked());
        Child<QRadioButton>(*sheet, "languageEnglish")->click();
        Child<QCheckBox>(*sheet, "autoStart")->click();
        Cancel(*sheet);
        EXPECT_EQ(Data().Settings().GetInt(EParam::Language, -1), 0);
        EXPECT_FALSE(Data().AutoStart().IsOn());
        EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    }
    {
        // No: stored all the same, this run goes on.
        auto sheet = OpenSheet();
        ShowPage(*sheet, CSettingsSheet::PageSystemSet);
        Child<QRadioButton>(*sheet, "languageEnglish")->click();
        Child<QCheckBox>(*sheet, "autoStart")->click();
        CMessageBox::QueueAnswer(QMessageBox::No);
        Ok(*sheet);
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{CTabPageSystemSet::RestartQuestion()});
        EXPECT_FALSE(sheet->RestartRequested());
        EXPECT_EQ(Data().Settings().GetInt(EParam::Language, -1), 1);
        EXPECT_TRUE(Data().AutoStart().IsOn());
        EXPECT_EQ(Data().Settings().GetInt(EParam::AutomaticStartup, -1), 1);
    }
    {
        // The folder changes through the picker; Yes asks for the restart.
        const QString chosen = m_folder.FilePath(QStringLiteral("Chosen"));
        ASSERT_TRUE(QDir().mkpath(chosen));
        auto sheet = OpenSheet();
        ShowPage(*sheet, CSettingsSheet::PageSystemSet);
        EXPECT_TRUE(Child<QCheckBox>(*sheet, "autoStart")->isChecked());
        CFolderPicker::QueueAnswer(QString()); // cancelled: nothing changes
        Child<QPushButton>(*sheet, "browse")->click();
        EXPECT_EQ(Child<QLineEdit>(*sheet, "photoRoot")->text(), QDir::toNativeSeparators(Data().Folders().Images()));
        CFolderPicker::QueueAnswer(chosen);
        Child<QPushButton>(*sheet, "browse")->click();
        const QStringList pickers = CFolderPicker::TakeShownPickers();
        ASSERT_EQ(pickers.size(), 2);
        EXPECT_EQ(pickers.at(1),
                  QStringLiteral("Image save path (need to restart the application)|") + Data().Folders().Images());
        EXPECT_EQ(Child<QLineEdit>(*sheet, "photoRoot")->text(), QDir::toNativeSeparators(chosen));
        EXPECT_FALSE(Child<QLineEdit>(*sheet, "photoRoot")->isEnabled());
        CMessageBox::QueueAnswer(QMessageBox::Yes);
        Ok(*sheet);
        EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1);
        EXPECT_TRUE(sheet->RestartRequested());
        EXPECT_EQ(Data().Settings().Get(EParam::HttpPath, QString()), chosen);
    }
}

// The tooth notation is stored at OK and needs no restart; windows opened afterwards use it.
TEST_F(SettingsSheetTest, ToothNotationIsChosenOnTheSystemPage)
{
    for (const auto& [index, code] : {std::pair{1, "Universal"}, std::pair{2, "Palmer"}, std::pair{0, "FDI"}}) {
        auto sheet = OpenSheet();
        ShowPage(*sheet, CSettingsSheet::PageSystemSet);
        auto* notation = Child<QComboBox>(*sheet, "toothNotation");
        notation->setCurrentIndex(index);
        Ok(*sheet);
        EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
        EXPECT_EQ(Data().Settings().Get(EParam::ToothNotation, QString()), QString::fromLatin1(code));
        EXPECT_EQ(CToothNotation::Code(Data().PhotoContext().notation), QString::fromLatin1(code));
    }
    auto sheet = OpenSheet();
    ShowPage(*sheet, CSettingsSheet::PageSystemSet);
    EXPECT_EQ(Child<QComboBox>(*sheet, "toothNotation")->currentIndex(), 0);
    Cancel(*sheet);
}

TEST_F(SettingsSheetTest, SectionsAddedToTheSystemPageJoinItsOk)
{
    auto sheet = OpenSheet();
    int calls = 0;
    auto* section = new QLabel(QStringLiteral("extra"));
    sheet->GetSystemPage()->AddSection(section, [&calls] {
        ++calls;
        return true;
    });
    EXPECT_TRUE(sheet->GetSystemPage()->isAncestorOf(section));
    ShowPage(*sheet, CSettingsSheet::PageSystemSet);
    CMessageBox::QueueAnswer(QMessageBox::Yes);
    Ok(*sheet);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{CTabPageSystemSet::RestartQuestion()});
    EXPECT_TRUE(sheet->RestartRequested());
}

TEST_F(SettingsSheetTest, QrPageMakesTheCodeAndKeepsThePictureOnErrors)
{
    {
        auto sheet = OpenSheet();
        auto* picture = sheet->GetQRCodePage()->GetPicture();
        EXPECT_FALSE(picture->HasImage());
        auto* account = Child<QLineEdit>(*sheet, "wifiAccount");
        auto* password = Child<QLineEdit>(*sheet, "wifiPassword");
        auto* generate = Child<QPushButton>(*sheet, "generateCode");

        // Empty name, then empty password: the message, the cursor in the empty box, nothing stored.
        QTest::keyClicks(password, QStringLiteral("secret"));
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        generate->click();
        EXPECT_EQ(CMessageBox::TakeShownTexts(), QStringList{QStringLiteral("The Wifi account or password is empty")});
        EXPECT_EQ(sheet->focusWidget(), account);
        password->clear();
        QTest::keyClicks(account, QStringLiteral(" Clinic "));
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        generate->click();
        EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1);
        EXPECT_EQ(sheet->focusWidget(), password);
        EXPECT_FALSE(picture->HasImage());
        EXPECT_EQ(Data().Settings().Get(EParam::WifiAccount, QStringLiteral("unset")), QStringLiteral("unset"));

        QTest::keyClicks(password, QStringLiteral("se;cret"));
        generate->click();
        EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
        ASSERT_TRUE(picture->HasImage());
        EXPECT_TRUE(QFileInfo::exists(m_folder.FilePath(QStringLiteral("wifiQRCode.png"))));
        EXPECT_EQ(Data().Settings().Get(EParam::WifiAccount, QString()), QStringLiteral("Clinic"));
        EXPECT_EQ(Data().Settings().Get(EParam::WifiPassword, QString()), QStringLiteral("se;cret"));
        const QImage first = picture->Image();

        // A payload zint cannot hold: its error, and the code on the page stays.
        password->setText(QString(3000, QLatin1Char('p')));
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        generate->click();
        const QStringList shown = CMessageBox::TakeShownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_NE(shown.at(0), QStringLiteral("Error creating QR code"));
        EXPECT_EQ(picture->Image(), first);

        // Pressing again replaces the picture.
        password->setText(QStringLiteral("another-secret"));
        generate->click();
        EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
        EXPECT_NE(picture->Image(), first);
        Cancel(*sheet);
    }
    // Opening again: the stored texts, an empty picture.
    auto sheet = OpenSheet();
    EXPECT_EQ(Child<QLineEdit>(*sheet, "wifiAccount")->text(), QStringLiteral("Clinic"));
    EXPECT_EQ(Child<QLineEdit>(*sheet, "wifiPassword")->text(), QStringLiteral("another-secret"));
    EXPECT_FALSE(sheet->GetQRCodePage()->GetPicture()->HasImage());
}

TEST(ImageStatic, WhiteAreaIsThePictureWithThirtyPixelsAroundCentred)
{
    const QRect area(0, 0, 400, 300);
    EXPECT_EQ(CImageStatic::WhiteRect(area, QSize(232, 232)), QRect(54, 4, 292, 292));
    EXPECT_EQ(CImageStatic::WhiteRect(area, QSize()), QRect(54, 4, 292, 292));
    EXPECT_EQ(CImageStatic::WhiteRect(area, QSize(100, 100)), QRect(120, 70, 160, 160));
}

// The longest credentials make the largest code: on a small screen it is drawn smaller, whole,
// with its white margin, never cut at the frame's edges.
TEST_F(SettingsSheetTest, TheLargestCodeIsDrawnWholeInASmallFrame)
{
    auto sheet = OpenSheet();
    Child<QLineEdit>(*sheet, "wifiAccount")->setText(QString(32, QLatin1Char(';')));
    Child<QLineEdit>(*sheet, "wifiPassword")->setText(QStringLiteral("\\;,:\"").repeated(16).left(63));
    Child<QPushButton>(*sheet, "generateCode")->click();
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    const QImage code = sheet->GetQRCodePage()->GetPicture()->Image();
    ASSERT_FALSE(code.isNull());
    Cancel(*sheet);

    struct SCase
    {
        QSize frame;
    };
    const SCase cases[] = {{code.size() + QSize(200, 200)}, {QSize(520, 397)}, {QSize(300, 240)}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(c.frame.width()).arg(c.frame.height())));
        CImageStatic frame;
        frame.SetImage(code);
        frame.resize(c.frame);
        const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        // The dark modules, inside the one-pixel frame.
        QRect dark;
        for (int y = 2; y < shot.height() - 2; ++y) {
            for (int x = 2; x < shot.width() - 2; ++x) {
                if (shot.constScanLine(y)[x] < 100)
                    dark |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(dark.isEmpty());
        EXPECT_EQ(dark.width(), dark.height()) << "a cut code is no longer square";
        const QSize drawn = CImageStatic::DrawnSize(c.frame, code);
        EXPECT_LE(drawn.height(), c.frame.height() - 2 * CImageStatic::Margin);
        EXPECT_GE(dark.top(), (c.frame.height() - drawn.height()) / 2 - 1);
        EXPECT_LE(dark.bottom(), (c.frame.height() + drawn.height()) / 2 + 1);
        if (c.frame.height() > code.height() + 2 * CImageStatic::Margin + 2) {
            EXPECT_EQ(drawn, code.size()) << "a code that fits is drawn as it is";
        }
    }
}

class MainFrameSettingsTest : public SettingsSheetTest
{
};

TEST_F(MainFrameSettingsTest, ShortcutGroupHasItsCaptionAndYesAsksTheProgramToRestart)
{
    Data().Settings().Set(EParam::HttpPath, m_folder.FilePath(QStringLiteral("Photos")));
    CMainFrame frame(Data(), 46100);
    auto* caption = Child<QLabel>(frame, "shortcutGroupCaption");
    EXPECT_EQ(caption->text(), QStringLiteral("Propertys"));

    QSignalSpy restart(&frame, &CMainFrame::restartRequested);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        CMessageBox::QueueDialogAnswer([answer](QDialog& dialog) {
            auto& sheet = dynamic_cast<CSettingsSheet&>(dialog);
            sheet.show();
            ShowPage(sheet, CSettingsSheet::PageSystemSet);
            auto* chinese = sheet.findChild<QRadioButton*>(QStringLiteral("languageChinese"));
            auto* english = sheet.findChild<QRadioButton*>(QStringLiteral("languageEnglish"));
            (chinese->isChecked() ? english : chinese)->click();
            CMessageBox::QueueAnswer(answer);
            Ok(sheet);
            return sheet.result();
        });
        frame.OnShortcut(CMainFrame::CmdSettings);
        EXPECT_EQ(restart.count(), answer == QMessageBox::Yes ? 1 : 0);
    }
}

// The window adds its daily backup to the system page of the sheet it opens.
TEST_F(MainFrameSettingsTest, BackupFolderAndTimeSitOnTheSystemPageAndAreStoredOnOk)
{
    const QTemporaryDir destination;
    ASSERT_TRUE(destination.isValid());
    CMainFrame frame(Data(), 46200);
    bool found = false;
    CMessageBox::QueueDialogAnswer([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CSettingsSheet&>(dialog);
        sheet.show();
        ShowPage(sheet, CSettingsSheet::PageSystemSet);
        auto* folder = Child<QLineEdit>(*sheet.GetSystemPage(), "backupFolder");
        auto* time = Child<QTimeEdit>(*sheet.GetSystemPage(), "backupTime");
        found = folder && time;
        if (found) {
            folder->setText(destination.path());
            time->setTime(QTime(21, 30));
        }
        Ok(sheet);
        return sheet.result();
    });
    frame.OnShortcut(CMainFrame::CmdSettings);
    ASSERT_TRUE(found);
    EXPECT_TRUE(CMessageBox::TakeShownTexts().isEmpty());
    EXPECT_EQ(Data().Settings().Get(QLatin1String(CBackupScheduler::FolderKey), QString()), destination.path());
    EXPECT_EQ(Data().Settings().Get(QLatin1String(CBackupScheduler::TimeKey), QString()), QStringLiteral("21:30"));
}

TEST(QtTranslations, StandardButtonsFollowTheChineseLanguage)
{
    CTempDataFolder folder;
    folder.Data().Language().Apply(ELanguage::Chinese);
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"))
        << "Qt's Chinese texts are missing: scripts/deps.sh installs qt6-translations-l10n";
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : menu->actions())
        actions << action->text();
    EXPECT_TRUE(actions.join(QLatin1Char('|')).contains(QStringLiteral("粘贴(&P)")))
        << qPrintable(actions.join(QLatin1Char('|')));

    // The sheet itself in Chinese.
    CSettingsSheet sheet(folder.Data().SystemPieces());
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("系统设置"));
    EXPECT_EQ(sheet.GetTabs()->tabText(0), QStringLiteral("二维码（WIFI）"));
    EXPECT_EQ(sheet.GetButtons()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    folder.Data().Language().Apply(ELanguage::English);
    QDialogButtonBox english(QDialogButtonBox::Yes);
    EXPECT_EQ(english.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
}

} // namespace

// The Practice box: this PC's choice of database and practice folder, kept beside the data folder;
// an address with a password or a folder that does not exist is said and not kept.
TEST(PracticeSettingsBox, KeepsThePcsChoiceAndRefusesWhatCannotWork)
{
    QTemporaryDir dir;
    CDatabaseLocation location(dir.path());
    CMessageBox::ResetSeam();
    {
        CPracticeSettingsBox box(location);
        EXPECT_TRUE(box.LocalButton()->isChecked());
        EXPECT_FALSE(box.AddressEdit()->isEnabled());
        EXPECT_FALSE(box.Save()) << "nothing changed";

        box.ServerButton()->setChecked(true);
        EXPECT_TRUE(box.AddressEdit()->isEnabled());
        box.AddressEdit()->setText(QStringLiteral("postgresql://quillmark:secret@server/practice"));
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        EXPECT_FALSE(box.Save());
        const QStringList said = CMessageBox::TakeShownTexts();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(QLatin1String(".pgpass"))) << qPrintable(said[0]);
        EXPECT_TRUE(location.Server().isEmpty());

        box.AddressEdit()->setText(QStringLiteral("postgresql://quillmark@server/practice"));
        box.FolderEdit()->setText(dir.filePath(QStringLiteral("missing")));
        CMessageBox::QueueAnswer(QMessageBox::Ok);
        EXPECT_TRUE(box.Save()) << "the server changed: a restart applies it";
        EXPECT_EQ(CMessageBox::TakeShownTexts().size(), 1) << "the missing folder is said";
        EXPECT_EQ(location.Server(), QStringLiteral("postgresql://quillmark@server/practice"));
        EXPECT_TRUE(location.PracticeFolder().isEmpty());

        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("share"))));
        box.FolderEdit()->setText(dir.filePath(QStringLiteral("share")));
        EXPECT_TRUE(box.Save());
        EXPECT_EQ(location.PracticeFolder(), dir.filePath(QStringLiteral("share")));
    }
    // The next box shows what is kept; "This PC only" goes back to the file.
    CPracticeSettingsBox again(location);
    EXPECT_TRUE(again.ServerButton()->isChecked());
    EXPECT_EQ(again.AddressEdit()->text(), QStringLiteral("postgresql://quillmark@server/practice"));
    again.LocalButton()->setChecked(true);
    EXPECT_TRUE(again.Save());
    EXPECT_EQ(location.Resolve(), dir.path() + QStringLiteral("/appinfo.adb"));
    CMessageBox::ResetSeam();
}
