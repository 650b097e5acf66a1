/*
 * Builds a strip that takes no focus, with a thumbnail, wrapping text and buttons, centred near
 * the bottom of its parent widget. Show fills it and starts a single-shot timer that hides it.
 * AddButton then adds buttons to the notice just shown. Place sizes and positions it, and runs
 * again on each resize of the parent through an event filter on the parent.
 */
#include "CNotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

CNotice::CNotice(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("notice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // No focus here or on the buttons, so typing in the window goes on while the notice is up.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    m_pThumb = new QLabel(this);
    m_pThumb->setFixedSize(64, 48);
    m_pThumb->setAlignment(Qt::AlignCenter);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("noticeText"));
    m_pText->setWordWrap(true);
    m_pText->setMinimumWidth(240);
    m_pButtons = new QHBoxLayout;
    layout->addWidget(m_pThumb);
    layout->addWidget(m_pText, 1);
    layout->addLayout(m_pButtons);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void CNotice::Show(const QString& text, const QPixmap& thumbnail, int msecs)
{
    // Buttons are cleared here, so callers add theirs after Show; the timer below is restarted
    // too, so a new notice gets its full time.
    ClearButtons();
    m_pText->setText(text);
    m_pThumb->setVisible(!thumbnail.isNull());
    if (!thumbnail.isNull())
        m_pThumb->setPixmap(thumbnail.scaled(m_pThumb->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Place();
    show();
    raise();
    m_pTimer->start(msecs);
}

QPushButton* CNotice::AddButton(const QString& text, std::function<void()> action)
{
    auto* button = new QPushButton(text, this);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        // Hiding before the action lets the action itself show a new notice without this hide
        // undoing it.
        hide();
        m_pTimer->stop();
        if (action)
            action();
    });
    m_pButtons->addWidget(button);
    Place();
    return button;
}

QString CNotice::Text() const
{
    return isHidden() ? QString() : m_pText->text();
}

bool CNotice::Click(const QString& text)
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->text() == text && !isHidden()) {
            button->click();
            return true;
        }
    }
    return false;
}

void CNotice::ClearButtons()
{
    while (QLayoutItem* item = m_pButtons->takeAt(0)) {
        // deleteLater rather than delete: a button's own click can lead here when its action calls
        // Show, and that button must outlive its signal.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void CNotice::Place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    adjustSize();
    // Example: a host 800 wide and a hint 300 wide give max(300, 420) = 420, centred at x 190; a
    // host 400 wide caps the width at 376.
    const int width = qMin(host->width() - 24, qMax(sizeHint().width(), 420));
    resize(width, sizeHint().height());
    move((host->width() - width) / 2, host->height() - height() - 36);
}

bool CNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        Place();
    return QFrame::eventFilter(watched, event);
}
