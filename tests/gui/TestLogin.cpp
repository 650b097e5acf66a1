/*
 * Drives the login dialog through its named child widgets against a temporary data folder, and
 * checks what it pre-fills, what it accepts and what it writes back to settings and the user
 * table. Each test opens fresh dialogs with Open(), types through Box and Check, and presses Login
 * by calling OnLogin directly. The outcome is read from QDialog::result(). Dialogs opened one
 * after another share the fixture's data folder, so settings saved by one login are what the next
 * dialog starts from. The configuration folder is redirected for the whole test so that autostart
 * entries written on login stay inside a temporary directory.
 */
#include "CTempDataFolder.h"
#include "app/CDialogLogin.h"
#include "db/CTableBase.h"
#include "db/CTableUserInfo.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// m_folder supplies the database and settings that every dialog reads; m_config is the throw-away
// folder that SetUp points the configuration path at.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Autostart entries land in a throw-away configuration folder.
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        // The previous value is kept in m_savedConfig so that TearDown can restore it for the next
        // test in the process.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedConfig); }

    CMainData& Data() { return m_folder.Data(); }

    // Adds a user whose code doubles as its display name; an empty hint means the account has
    // none, as the hint test relies on.
    void AddAccount(const QString& code, const QString& password, const QString& hint = QString())
    {
        CTableUserInfo user(Data().Database());
        user.m_strCode = code;
        user.m_strName = code;
        user.m_strPassword = password;
        user.m_strHint = hint;
        // A failed ASSERT_TRUE here returns only from this helper, not from the calling test,
        // which then goes on without the account.
        ASSERT_TRUE(user.Add());
    }

    std::unique_ptr<CDialogLogin> Open() { return std::make_unique<CDialogLogin>(Data()); }

    // Widgets are looked up by object name: account, password, rememberPassword and autoLogin.
    static QLineEdit* Box(CDialogLogin& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(QLatin1String(name));
    }
    static QCheckBox* Check(CDialogLogin& dialog, const char* name)
    {
        return dialog.findChild<QCheckBox*>(QLatin1String(name));
    }
    static QString Message(CDialogLogin& dialog)
    {
        // The label named message is where the dialog reports a refused login.
        return dialog.findChild<QLabel*>(QStringLiteral("message"))->text();
    }
    // Types into the boxes and presses Login; true when the dialog accepted.
    static bool Login(CDialogLogin& dialog, const QString& account, const QString& password)
    {
        Box(dialog, "account")->setText(account);
        Box(dialog, "password")->setText(password);
        // OnLogin is called directly instead of clicking, so no event loop is needed; result()
        // reads Accepted only when the dialog accepted.
        dialog.OnLogin();
        return dialog.result() == QDialog::Accepted;
    }
    // Presses Login with whatever the boxes already hold, such as the values the dialog pre-filled
    // from settings.
    static bool PressLogin(CDialogLogin& dialog)
    {
        dialog.OnLogin();
        return dialog.result() == QDialog::Accepted;
    }

    // Lives as long as the fixture, so the folder that SetUp points at exists throughout the test
    // and is removed with it.
    QTemporaryDir m_config;
    QByteArray m_savedConfig;
    CTempDataFolder m_folder;
};

TEST_F(LoginTest, FirstStartOffersTheAdministratorAndSwitchesAutostartOnOnce)
{
    QString code;
    QString password;
    // On a fresh database the default account fills the boxes; the account box is checked against
    // the literal Admin and the password box against the returned password.
    CTableUserInfo::GetDefaultAccount(Data().Database(), code, password);
    auto dialog = Open();
    EXPECT_EQ(Box(*dialog, "account")->text(), QStringLiteral("Admin"));
    EXPECT_EQ(Box(*dialog, "password")->text(), password);
    EXPECT_TRUE(Check(*dialog, "rememberPassword")->isChecked());
    EXPECT_FALSE(Check(*dialog, "autoLogin")->isChecked());
    EXPECT_FALSE(dialog->GetAutoLoginTimer()->isActive());

    // Logging in with the pre-filled values is what stores the account, the remembered password
    // and the flags checked below.
    ASSERT_TRUE(PressLogin(*dialog));
    CTableUserInfo admin(Data().Database());
    ASSERT_TRUE(admin.Load(QStringLiteral("Admin")));
    EXPECT_EQ(Data().Settings().Get(EParam::LogAccount, QString()), QStringLiteral("Admin"));
    EXPECT_EQ(Data().Settings().Get(EParam::LogPassword, QString()), admin.m_strPassword);
    EXPECT_EQ(Data().Settings().GetInt(EParam::LogSavePassword, -1), 1);
    EXPECT_EQ(Data().Settings().GetInt(EParam::LogAuto, -1), 0);
    // The first login turns autostart on and writes its entry, which lands under the folder that
    // SetUp redirected.
    EXPECT_EQ(Data().Settings().GetInt(EParam::AutomaticStartup, -1), 1);
    EXPECT_TRUE(QFileInfo::exists(CAutoStart::EntryPath()));
}

TEST_F(LoginTest, AutostartSettingAlreadyMadeIsLeftAlone)
{
    // An explicit 0 stored before the first login counts as a choice already made, so login
    // neither changes it nor writes an entry.
    Data().Settings().SetInt(EParam::AutomaticStartup, 0);
    auto dialog = Open();
    ASSERT_TRUE(PressLogin(*dialog));
    EXPECT_EQ(Data().Settings().GetInt(EParam::AutomaticStartup, -1), 0);
    EXPECT_FALSE(QFileInfo::exists(CAutoStart::EntryPath()));
}

TEST_F(LoginTest, SecondStartShowsAPlaceholderThatLogsInBySavedValue)
{
    AddAccount(QStringLiteral("nurse"), QStringLiteral("s3cret"));
    // The first login remembers account and password, so every dialog in the loop starts in the
    // second-start state.
    ASSERT_TRUE(Login(*Open(), QStringLiteral("nurse"), QStringLiteral("s3cret")));

    struct SCase
    {
        const char* typed; // nullptr: leave the placeholder untouched
        bool accepted;
    };
    // An untouched placeholder and the real password both pass. A changed value and an empty box
    // both fail with the same message, so the placeholder logs in only while it is left as shown.
    const SCase cases[] = {{nullptr, true}, {"s3cret", true}, {"s3cret!", false}, {"", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(placeholder)");
        auto dialog = Open();
        EXPECT_EQ(Box(*dialog, "account")->text(), QStringLiteral("nurse"));
        const QString placeholder = dialog->GetPlaceholder();
        // The box shows six characters from 0 to 8 rather than the saved value; the pattern checks
        // only that shape, and the box must hold exactly that text.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-8]{6}$")).match(placeholder).hasMatch())
            << placeholder.toStdString();
        EXPECT_EQ(Box(*dialog, "password")->text(), placeholder);
        if (c.typed)
            Box(*dialog, "password")->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(PressLogin(*dialog), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(Message(*dialog), QStringLiteral("wrong password"));
        }
    }
}

TEST_F(LoginTest, WrongPasswordShowsTheHintWhenThereIsOne)
{
    // Both accounts share the password abc, so the wrong try abd differs between them only in
    // whether a hint was stored.
    AddAccount(QStringLiteral("doc"), QStringLiteral("abc"), QStringLiteral("first pet"));
    AddAccount(QStringLiteral("vet"), QStringLiteral("abc"));
    struct SCase
    {
        const char* account;
        const char* message;
    };
    const SCase cases[] = {{"doc", "wrong password: first pet"}, {"vet", "wrong password"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.account);
        auto dialog = Open();
        EXPECT_FALSE(Login(*dialog, QString::fromLatin1(c.account), QStringLiteral("abd")));
        EXPECT_EQ(Message(*dialog), QString::fromLatin1(c.message));
        // The wrong text is selected, ready to be typed over.
        EXPECT_EQ(Box(*dialog, "password")->selectedText(), QStringLiteral("abd"));
    }
}

TEST_F(LoginTest, AccountWithoutPasswordNeedsAnEmptyBox)
{
    // An empty password is stored for this account, so typing anything at all is refused.
    AddAccount(QStringLiteral("front"), QString());
    EXPECT_FALSE(Login(*Open(), QStringLiteral("front"), QStringLiteral("x")));
    ASSERT_TRUE(Login(*Open(), QStringLiteral("front"), QString()));
    // Remembered with an empty value: the next start has no placeholder and an empty box works.
    auto next = Open();
    EXPECT_TRUE(next->GetPlaceholder().isEmpty());
    EXPECT_TRUE(PressLogin(*next));
}

TEST_F(LoginTest, MissingOrEmptyAccountIsRefused)
{
    auto dialog = Open();
    // An unknown account gets its own message, separate from the wrong-password one.
    EXPECT_FALSE(Login(*dialog, QStringLiteral("nobody"), QStringLiteral("x")));
    EXPECT_EQ(Message(*dialog), QStringLiteral("The account does not exist"));
    dialog = Open();
    // An account of blanks alone counts as no account: the login is refused without any message.
    EXPECT_FALSE(Login(*dialog, QStringLiteral("   "), QStringLiteral("x")));
    EXPECT_TRUE(Message(*dialog).isEmpty());
    // Surrounding blanks are not part of the account; the code compares without regard to case.
    EXPECT_TRUE(Login(*Open(), QStringLiteral("  admin "), Box(*Open(), "password")->text()));
}

TEST_F(LoginTest, AutoLoginRunsAfterTheDelayAndStopsOnAChangedPassword)
{
    AddAccount(QStringLiteral("nurse"), QStringLiteral("s3cret"));
    auto first = Open();
    // Auto login is chosen before the first login while remember stays checked; the LogAuto value
    // of 1 that this saves is what arms the timer in the next dialog.
    Check(*first, "autoLogin")->setChecked(true);
    EXPECT_TRUE(Check(*first, "rememberPassword")->isChecked());
    ASSERT_TRUE(Login(*first, QStringLiteral("nurse"), QStringLiteral("s3cret")));
    EXPECT_EQ(Data().Settings().GetInt(EParam::LogAuto, -1), 1);

    auto dialog = Open();
    QTimer* timer = dialog->GetAutoLoginTimer();
    ASSERT_TRUE(timer->isActive());
    // The automatic try is scheduled 1500 ms after the dialog opens.
    EXPECT_EQ(timer->interval(), 1500);
    timer->start(0); // no need to sit out the delay itself
    // qWaitFor spins the event loop so the zero-interval timer can fire and run the login, for at
    // most 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->result() == int(QDialog::Accepted); }, 5000));

    // The password changed since it was saved: the automatic try fails and says so.
    CTableUserInfo user(Data().Database());
    ASSERT_TRUE(user.Load(QStringLiteral("nurse")));
    user.m_strPassword = QStringLiteral("other");
    // The stored password now differs from the value saved in settings, so the next automatic try
    // must fail.
    ASSERT_TRUE(user.Modify(QStringLiteral("nurse"), true));
    auto stale = Open();
    ASSERT_TRUE(stale->GetAutoLoginTimer()->isActive());
    stale->GetAutoLoginTimer()->start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message(*stale) == QStringLiteral("wrong password"); }, 5000));
    // A failed automatic try leaves the dialog open rather than accepted.
    EXPECT_NE(stale->result(), int(QDialog::Accepted));
}

TEST_F(LoginTest, UncheckedRememberKeepsNoPasswordAndNoAutoLogin)
{
    AddAccount(QStringLiteral("nurse"), QStringLiteral("s3cret"));
    auto first = Open();
    Check(*first, "autoLogin")->setChecked(true);
    Check(*first, "rememberPassword")->setChecked(false);
    // Unchecking remember also unchecks auto login; auto login cannot stay on without a remembered
    // password.
    EXPECT_FALSE(Check(*first, "autoLogin")->isChecked());
    ASSERT_TRUE(Login(*first, QStringLiteral("nurse"), QStringLiteral("s3cret")));
    // The default x tells a missing setting from an empty one: isEmpty passes only when the login
    // wrote an empty value.
    EXPECT_TRUE(Data().Settings().Get(EParam::LogPassword, QStringLiteral("x")).isEmpty());
    EXPECT_EQ(Data().Settings().GetInt(EParam::LogSavePassword, -1), 0);

    // Even with auto login and a saved value left over from elsewhere, nothing is pre-filled.
    Data().Settings().SetInt(EParam::LogAuto, 1);
    CTableUserInfo user(Data().Database());
    ASSERT_TRUE(user.Load(QStringLiteral("nurse")));
    Data().Settings().Set(EParam::LogPassword, user.m_strPassword);
    // The planted values are ignored because LogSavePassword is 0: the dialog fills only the
    // account and leaves auto login off.
    auto next = Open();
    EXPECT_EQ(Box(*next, "account")->text(), QStringLiteral("nurse"));
    EXPECT_TRUE(Box(*next, "password")->text().isEmpty());
    EXPECT_FALSE(Check(*next, "rememberPassword")->isChecked());
    EXPECT_FALSE(Check(*next, "autoLogin")->isChecked());
    EXPECT_FALSE(next->GetAutoLoginTimer()->isActive());
    // The box is left empty and the account has a password, so Login is refused.
    EXPECT_FALSE(PressLogin(*next));
}

TEST_F(LoginTest, LegacyDigestIsReplacedOnSuccessfulLogin)
{
    AddAccount(QStringLiteral("old"), QStringLiteral("x"));
    // The hex MD5 of abc is written straight into the table with SQL, bypassing CTableUserInfo, so
    // the row holds the digest exactly as given.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash("abc", QCryptographicHash::Md5).toHex());
    ASSERT_TRUE(Data().Database().Execute(QStringLiteral("UPDATE [UserInfo] SET [Password]=? WHERE [Code]=?"),
                                          {md5, QStringLiteral("old")}));
    // Typing abc must match the digest; the successful login then rewrites the stored value in the
    // current format.
    ASSERT_TRUE(Login(*Open(), QStringLiteral("old"), QStringLiteral("abc")));
    CTableUserInfo user(Data().Database());
    ASSERT_TRUE(user.Load(QStringLiteral("old")));
    EXPECT_FALSE(PasswordIsLegacy(user.m_strPassword));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc"), user.m_strPassword));
    // The remembered setting holds the upgraded value, not the digest.
    EXPECT_EQ(Data().Settings().Get(EParam::LogPassword, QString()), user.m_strPassword);
    // The remembered value still logs in after the upgrade.
    EXPECT_TRUE(PressLogin(*Open()));
}

} // namespace
