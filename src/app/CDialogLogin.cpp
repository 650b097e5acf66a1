/*
 * Shows a fixed-size borderless login dialog over a pre-rendered picture, fills its boxes from the
 * remembered settings, and checks the account and password against the user table. The constructor
 * renders the picture, builds the controls, then calls LoadRemembered, which opens the database.
 * Only when that open succeeds does exec run the dialog, and only then may the auto-login
 * countdown start. OnLogin is reached from the button, the Enter key on the default button, or the
 * timer. On success it writes the remembered state back to the settings, logs the account in,
 * records an audit entry and accepts. The mouse press, move and release handlers together let the
 * picture be dragged to move the window.
 */
#include "CDialogLogin.h"

#include "app/CMainData.h"
#include "base/CProductTitle.h"
#include "db/CTableBase.h"
#include "db/CTableUserInfo.h"
#include "widgets/CHighDpi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

namespace {
// BuildControls places every widget at absolute coordinates inside this size, and the close and
// minimise buttons are positioned from kWidth.
constexpr int kWidth = 600;
constexpr int kHeight = 380;
} // namespace

CDialogLogin::CDialogLogin(CMainData& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_data(data)
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(CProductTitle::Text());
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmark.svg")));
    setFixedSize(kWidth, kHeight);

    // The picture is drawn from vector art at the screen's pixel ratio, so it stays sharp when scaled.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is allocated in physical pixels, so at ratio 1.5 it is 900 by 570. Setting the
    // ratio on it afterwards makes drawPixmap paint it back at 600 by 380.
    m_background = QPixmap(QSize(kWidth, kHeight) * ratio);
    // If the SVG resource fails to load, this plain blue fill is all that shows.
    m_background.fill(QColor(31, 78, 140));
    QSvgRenderer art(QStringLiteral(":/images/login.svg"));
    if (art.isValid()) {
        QPainter painter(&m_background);
        art.render(&painter);
    }
    m_background.setDevicePixelRatio(ratio);

    m_pAutoTimer = new QTimer(this);
    m_pAutoTimer->setObjectName(QStringLiteral("autoLoginTimer"));
    m_pAutoTimer->setSingleShot(true);
    m_pAutoTimer->setInterval(AutoLoginDelayMs);
    // The timeout does not call OnLogin inside the timer's signal; it queues the call for the next
    // turn of the event loop.
    connect(m_pAutoTimer, &QTimer::timeout, this, [this] {
        m_pAutoTimer->stop();
        QTimer::singleShot(0, this, &CDialogLogin::OnLogin);
    });

    BuildControls();
    // The database is opened here, before exec. Its result decides whether exec shows the dialog
    // at all. The countdown starts only when the open succeeded and LoadRemembered checked Auto
    // login from the settings.
    m_bDatabaseOpen = LoadRemembered();
    if (m_bDatabaseOpen && m_pAutoLogin->isChecked())
        m_pAutoTimer->start();
}

CDialogLogin::~CDialogLogin() = default;

void CDialogLogin::BuildControls()
{
    QFont bold = font();
    bold.setPointSize(11);
    bold.setBold(true);

    auto* title = new QLabel(CProductTitle::Text(), this);
    title->setObjectName(QStringLiteral("loginTitle"));
    title->setGeometry(40, 56, 400, 40);

    auto* accountLabel = new QLabel(tr("Account:"), this);
    accountLabel->setObjectName(QStringLiteral("accountLabel"));
    accountLabel->setFont(bold);
    accountLabel->setGeometry(60, 138, 110, 34);
    m_pAccount = new QLineEdit(this);
    m_pAccount->setObjectName(QStringLiteral("account"));
    m_pAccount->setMaxLength(50);
    m_pAccount->setGeometry(180, 138, 280, 34);

    auto* passwordLabel = new QLabel(tr("Password:"), this);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    passwordLabel->setFont(bold);
    passwordLabel->setGeometry(60, 186, 110, 34);
    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(QStringLiteral("password"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setGeometry(180, 186, 280, 34);
    // Any change sets this flag, including the setText of the placeholder or default password in
    // LoadRemembered. OnLogin therefore also compares the text with the placeholder instead of
    // trusting the flag alone.
    connect(m_pPassword, &QLineEdit::textChanged, this, [this] { m_bPasswordChanged = true; });

    m_pRemember = new QCheckBox(tr("Remember password"), this);
    m_pRemember->setObjectName(QStringLiteral("rememberPassword"));
    m_pRemember->setGeometry(180, 230, 150, 26);
    m_pAutoLogin = new QCheckBox(tr("Auto login"), this);
    m_pAutoLogin->setObjectName(QStringLiteral("autoLogin"));
    m_pAutoLogin->setGeometry(340, 230, 130, 26);
    // Logging in by itself needs a remembered password, so the two boxes keep each other consistent.
    connect(m_pAutoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_pRemember->setChecked(true);
    });
    connect(m_pRemember, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_pAutoLogin->setChecked(false);
    });

    m_pLogin = new QPushButton(tr("Login"), this);
    m_pLogin->setObjectName(QStringLiteral("loginButton"));
    m_pLogin->setFont(bold);
    m_pLogin->setDefault(true);
    m_pLogin->setGeometry(180, 270, 280, 40);
    connect(m_pLogin, &QPushButton::clicked, this, &CDialogLogin::OnLogin);

    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("message"));
    m_pMessage->setFont(bold);
    m_pMessage->setGeometry(60, 322, 480, 30);
    m_pMessage->setAlignment(Qt::AlignCenter);

    // The caption buttons are square, 48 pixels when high DPI is on and 32 otherwise, with icons
    // at half that size. At 32, close sits at x 568 and minimise at x 536.
    const int size = CHighDpi::IsOn() ? 48 : 32;
    m_pClose = new QToolButton(this);
    m_pClose->setObjectName(QStringLiteral("loginClose"));
    m_pClose->setIcon(QIcon(QStringLiteral(":/icons/close.svg")));
    m_pClose->setIconSize(QSize(size / 2, size / 2));
    m_pClose->setAutoRaise(true);
    m_pClose->setToolTip(tr("Close"));
    m_pClose->setGeometry(kWidth - size, 0, size, size);
    connect(m_pClose, &QToolButton::clicked, this, &QDialog::reject);

    m_pMinimize = new QToolButton(this);
    m_pMinimize->setObjectName(QStringLiteral("loginMinimize"));
    m_pMinimize->setIcon(QIcon(QStringLiteral(":/icons/minimize.svg")));
    m_pMinimize->setIconSize(QSize(size / 2, size / 2));
    m_pMinimize->setAutoRaise(true);
    m_pMinimize->setToolTip(tr("Minmize"));
    m_pMinimize->setGeometry(kWidth - 2 * size, 0, size, size);
    connect(m_pMinimize, &QToolButton::clicked, this, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
}

bool CDialogLogin::LoadRemembered()
{
    // When the open fails, no box is filled and the constructor leaves the timer stopped.
    if (!m_data.OpenDatabase())
        return false;
    const QString account = m_data.Settings().Get(EParam::LogAccount, QString());
    if (!account.isEmpty()) {
        m_pAccount->setText(account);
        // Without "Remember password" nothing of the password is kept, and nothing logs in by itself.
        const bool remember = m_data.Settings().GetInt(EParam::LogSavePassword, 0) == 1;
        const bool autoLogin = remember && m_data.Settings().GetInt(EParam::LogAuto, 0) == 1;
        m_pRemember->setChecked(remember);
        m_pAutoLogin->setChecked(autoLogin);
        const QString saved = remember ? m_data.Settings().Get(EParam::LogPassword, QString()) : QString();
        if (!saved.isEmpty()) {
            // Six digits stand in for the saved password; the stored value itself is never shown.
            QString placeholder;
            // The digits are random, so the box reveals neither the length nor the content of the
            // saved value.
            for (int i = 0; i < 6; ++i)
                placeholder += QString::number(QRandomGenerator::global()->bounded(9));
            // OnLogin uses this to tell whether the box still holds exactly this text.
            m_strPlaceholder = placeholder;
            m_pPassword->setText(placeholder);
        }
    } else {
        // With no remembered account, the default account from the user table is filled in and
        // Remember is preset. A first successful login then saves that account.
        QString code;
        QString password;
        CTableUserInfo::GetDefaultAccount(m_data.Database(), code, password);
        m_pAccount->setText(code);
        m_pPassword->setText(password);
        m_pRemember->setChecked(true);
        m_pAutoLogin->setChecked(false);
    }
    return true;
}

int CDialogLogin::exec()
{
    // With no open database there is nothing to check against, so the caller sees Rejected as if
    // the user had cancelled.
    if (!m_bDatabaseOpen)
        return Rejected;
    return QDialog::exec();
}

void CDialogLogin::ShowMessage(const QString& text)
{
    m_pMessage->setText(text);
}

void CDialogLogin::OnLogin()
{
    // Stopping the countdown first means a manual click during it is not followed by a second,
    // automatic attempt.
    m_pAutoTimer->stop();
    const QString account = m_pAccount->text().trimmed();
    if (account.isEmpty()) {
        m_pAccount->setFocus();
        return;
    }
    CTableUserInfo user(m_data.Database());
    CAuditLog::SSubject refused;
    refused.account = account;
    if (!user.Load(account)) {
        refused.detail = QStringLiteral("unknown account");
        // A refused login is recorded together with the typed account and the reason before the
        // message is shown.
        m_data.Audit().Record(CAuditAction::LoginFailed, CAuditAction::Refused, refused);
        ShowMessage(tr("The account does not exist"));
        m_pAccount->setFocus();
        return;
    }
    const QString typed = m_pPassword->text();
    const QString stored = user.m_strPassword;
    bool match = false;
    bool typedInBox = true;
    // Setting the placeholder already marks the password as changed, so this test reduces to the
    // box still equalling the placeholder. For example, an untouched 482913 takes the remembered
    // path, while any other text falls through to the normal checks.
    if (!m_strPlaceholder.isEmpty() && !(m_bPasswordChanged && typed != m_strPlaceholder)) {
        // The placeholder is untouched: the saved value must still be the account's.
        typedInBox = false;
        // The settings hold the stored value from the last remembered login. If the password was
        // changed elsewhere since then, this comparison fails.
        match = stored == m_data.Settings().Get(EParam::LogPassword, QString());
    } else if (typed.isEmpty() && stored.isEmpty()) {
        match = true;
    } else {
        // An empty stored value is rejected here. An account without a password therefore matches
        // only an empty box.
        match = !stored.isEmpty() && PasswordMatches(typed, stored);
    }
    if (!match) {
        refused.detail = QStringLiteral("wrong password");
        m_data.Audit().Record(CAuditAction::LoginFailed, CAuditAction::Refused, refused);
        ShowMessage(user.m_strHint.isEmpty() ? tr("wrong password")
                                             : QStringLiteral("%1: %2").arg(tr("wrong password"), user.m_strHint));
        m_pPassword->setFocus();
        // Selecting all of the text lets the next keystroke replace it.
        m_pPassword->selectAll();
        return;
    }

    QString keep = stored;
    // The upgrade needs the clear password, so it runs only when the user typed it. A placeholder
    // login leaves the stored form as it is.
    if (typedInBox && !stored.isEmpty() && PasswordIsLegacy(stored)) {
        // An old bare digest gives way to a salted hash now that the clear password is at hand.
        CTableUserInfo upgrade(m_data.Database());
        if (upgrade.Load(account)) {
            upgrade.m_strPassword = typed;
            // The value reread after Modify is the one saved for Remember, so a later placeholder
            // login still matches the new stored form. If any step fails, the old value is kept.
            if (upgrade.Modify(upgrade.m_strCode, true) && upgrade.Load(account))
                keep = upgrade.m_strPassword;
        }
    }

    // Failures to write the remembered state do not stop the login.
    const bool remember = m_pRemember->isChecked();
    m_data.Settings().Set(EParam::LogAccount, account);
    // Without Remember, the saved password is cleared and both flags are written as 0, which is
    // what LoadRemembered expects next time.
    m_data.Settings().Set(EParam::LogPassword, remember ? keep : QString());
    m_data.Settings().SetInt(EParam::LogSavePassword, remember ? 1 : 0);
    m_data.Settings().SetInt(EParam::LogAuto, remember && m_pAutoLogin->isChecked() ? 1 : 0);
    // Automatic startup is switched on only while the setting has never been written (-1). It is
    // marked 1 only if enabling succeeded, so a failed attempt is tried again at the next login.
    if (m_data.Settings().GetInt(EParam::AutomaticStartup, -1) == -1 && m_data.AutoStart().Set(true))
        m_data.Settings().SetInt(EParam::AutomaticStartup, 1);
    // The login comes before the Login record so that the audit log has taken this account through
    // the session's changed signal.
    m_data.Account().LogIn(user.m_strCode, user.m_strName, CRights::RoleOfFlag(user.m_nFlag));
    m_data.Audit().Record(CAuditAction::Login);
    accept();
}

void CDialogLogin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Because the pixmap carries its pixel ratio, drawing it at 0,0 fills the whole dialog.
    painter.drawPixmap(0, 0, m_background);
}

void CDialogLogin::mousePressEvent(QMouseEvent* event)
{
    // The picture has no caption bar: dragging it anywhere moves the dialog.
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // Keeping this offset keeps the grabbed point under the cursor. A press at 100,20 inside
        // the frame moves the frame to the cursor minus (100,20).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CDialogLogin::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CDialogLogin::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button release ends the drag.
    m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}
