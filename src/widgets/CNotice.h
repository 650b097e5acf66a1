#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

// A small notice over the bottom of a window that takes no focus and blocks nothing: a text, an
// optional thumbnail and a few buttons (Undo, Move to another patient...). It goes by itself after
// a few seconds, or when the user clicks one of its buttons; a new notice replaces the one shown.
class CNotice final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNotice)

public:
    explicit CNotice(QWidget* parent);

    // Shows `text` (and `thumbnail` when it is not null) for `msecs` milliseconds; buttons added
    // before the last Show go.
    void Show(const QString& text, const QPixmap& thumbnail = QPixmap(), int msecs = 8000);
    // A button on the notice shown now; a click runs `action` and closes the notice.
    QPushButton* AddButton(const QString& text, std::function<void()> action);
    QString Text() const;
    // Runs the button whose text is `text` as a click would; false when there is none.
    bool Click(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void ClearButtons();

    QLabel* m_pThumb = nullptr;
    QLabel* m_pText = nullptr;
    QHBoxLayout* m_pButtons = nullptr;
    QTimer* m_pTimer = nullptr;
};
