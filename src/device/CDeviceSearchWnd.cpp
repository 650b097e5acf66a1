/*
 * Shows a frameless modal window while a CDeviceSearch runs. The search starts kStartDelayMs after
 * the first show, so the window is painted before the sockets open. Each search tick repaints the
 * elapsed seconds, and the search's finished signal accepts the dialog. Esc cancels the search and
 * rejects.
 */
#include "CDeviceSearchWnd.h"

#include "device/CDeviceSearch.h"
#include "widgets/CPictureEx.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
// The window and the animation's place, as the search window has always been laid out.
const QSize kWindowSize(426, 263);
const QRect kPictureRect(63, 52, 50, 46);
} // namespace

// Outside any namespace: the macro declares the resource's initialiser where it stands.
static void InitDeviceResources()
{
    Q_INIT_RESOURCE(device);
}

CDeviceSearchWnd::CDeviceSearchWnd(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The resources must be registered before the animation is loaded from them below.
    InitDeviceResources();
    setWindowTitle(tr("Search"));
    setModal(true);
    setFixedSize(kWindowSize);
    m_strScanText = tr("Devices scanning...");
    // Its %d is replaced by hand in TimingText, not through QString::arg.
    m_strTimingFormat = tr("Timing: %d seconds");

    m_picture = new CPictureEx(this);
    m_picture->setAttribute(Qt::WA_TranslucentBackground);
    m_picture->LoadResource(QStringLiteral(":/device/searching.gif"));
    // The animation keeps its own size, centred where it has always stood.
    m_picture->move(kPictureRect.center() - QPoint(m_picture->width() / 2, m_picture->height() / 2));

    m_search = new CDeviceSearch(this);
    connect(m_search, &CDeviceSearch::tick, this, [this](int) { update(); });
    // Accept ends exec() with Accepted, so the caller takes Results only after a completed search.
    connect(m_search, &CDeviceSearch::finished, this, &QDialog::accept);
}

CDeviceSearchWnd::~CDeviceSearchWnd() = default;

QMap<QString, QString> CDeviceSearchWnd::Results() const
{
    return m_search->m_mapResults;
}

QMap<QString, QStringList> CDeviceSearchWnd::OtherAddresses() const
{
    return m_search->m_mapOthers;
}

void CDeviceSearchWnd::SetSearchPort(int port)
{
    m_search->m_nPort = port;
}

bool CDeviceSearchWnd::IsSearchStarted() const
{
    // True while running, and also after the search if any answer came in.
    return m_search->IsRunning() || !m_search->m_mapResults.isEmpty();
}

QString CDeviceSearchWnd::TimingText() const
{
    if (!m_search->IsRunning())
        return QString();
    const int seconds = m_search->ElapsedSeconds();
    // ElapsedSeconds is whole, so nothing shows in the first second; at 1500 ms the text reads 1.
    if (seconds < 1)
        return QString();
    QString text = m_strTimingFormat;
    return text.replace(QLatin1String("%d"), QString::number(seconds));
}

void CDeviceSearchWnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    m_picture->Draw();
    // A later show never queues a second start.
    if (!m_bStartQueued) {
        m_bStartQueued = true;
        QTimer::singleShot(kStartDelayMs, this, &CDeviceSearchWnd::StartSearch);
    }
}

void CDeviceSearchWnd::StartSearch()
{
    m_search->Start();
    update();
}

void CDeviceSearchWnd::reject()
{
    // Esc: the answers so far are not used.
    m_search->Cancel();
    m_picture->Stop();
    QDialog::reject();
}

void CDeviceSearchWnd::mousePressEvent(QMouseEvent* event)
{
    // A click never ends the search.
    event->accept();
}

QRect CDeviceSearchWnd::TextRect() const
{
    const int left = kPictureRect.right() + 30;
    // Worked example: kPictureRect.right() is 112, so left is 142 and the width is 426 - 30 - 142
    // = 254, at the picture's top and height.
    return QRect(left, kPictureRect.top(), width() - 30 - left, kPictureRect.height());
}

void CDeviceSearchWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(52, 96, 160));
    background.setColorAt(1, QColor(28, 58, 112));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(255, 255, 255, 60));
    // Adjusted by one so the outline's right and bottom edges fall inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont font = this->font();
    font.setBold(true);
    font.setPointSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect textRect = TextRect();
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strScanText);
    const QString timing = TimingText();
    if (!timing.isEmpty())
        painter.drawText(textRect.translated(0, 2 * textRect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, timing);
}
