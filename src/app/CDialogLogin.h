#pragma once

#include <QDialog>
#include <QPixmap>

class CMainData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The login before any main window exists: a borderless picture with its own close and minimise
// buttons. It remembers the last account (and, when asked to, its password) and can log in by
// itself after a short delay.
class CDialogLogin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDialogLogin)

public:
    enum
    {
        AutoLoginDelayMs = 1500
    };

    explicit CDialogLogin(CMainData& data, QWidget* parent = nullptr);
    ~CDialogLogin() override;

    // Ends at once as cancelled when the database cannot be opened.
    int exec() override;

    // Checks the account and password in the boxes; ends the dialog with Accepted on success,
    // otherwise says why on the message line.
    void OnLogin();

    QString GetPlaceholder() const { return m_strPlaceholder; }
    QTimer* GetAutoLoginTimer() const { return m_pAutoTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    bool LoadRemembered();
    void ShowMessage(const QString& text);

    CMainData& m_data;
    QPixmap m_background;
    QPushButton* m_pLogin = nullptr;
    QToolButton* m_pClose = nullptr;
    QToolButton* m_pMinimize = nullptr;
    QLineEdit* m_pAccount = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QCheckBox* m_pRemember = nullptr;
    QCheckBox* m_pAutoLogin = nullptr;
    QLabel* m_pMessage = nullptr;
    QTimer* m_pAutoTimer = nullptr;
    bool m_bPasswordChanged = false;
    QString m_strPlaceholder;
    bool m_bDatabaseOpen = false;
    QPoint m_dragOffset;
    bool m_bDragging = false;
};
