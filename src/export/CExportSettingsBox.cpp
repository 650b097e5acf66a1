#include "CExportSettingsBox.h"

#include "export/CDicomSender.h"
#include "export/CExportSettings.h"
#include "widgets/CMessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QThread>

// Builds a group box whose fields start from the stored export settings. Save validates the fields
// through CPacsPeer and writes them with CExportSettings. TestConnection runs a C-ECHO through
// CDicomSender on a worker thread and posts the result back to the GUI thread. m_pEcho tracks that
// thread until it finishes, and the destructor waits on it so the thread never outlives the box.
CExportSettingsBox::CExportSettingsBox(CSettings& settings, QWidget* parent)
    : QGroupBox(tr("Reports and PACS"), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("exportSettings"));
    CExportSettings stored(m_settings);
    auto* form = new QFormLayout(this);

    m_pPractice = new QLineEdit(stored.Practice(), this);
    m_pPractice->setObjectName(QStringLiteral("practiceName"));
    m_pPractice->setMaxLength(100);
    form->addRow(tr("Practice name:"), m_pPractice);

    const CPacsPeer peer = stored.Pacs();
    // Printable ASCII without backslash, as an AE title must be.
    auto* aeTitle = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"([ -\[\]-~]{0,16})")), this);
    m_pAeTitle = new QLineEdit(peer.strAeTitle, this);
    m_pAeTitle->setObjectName(QStringLiteral("pacsAeTitle"));
    // The validator allows 0 to 16 characters, so an empty or all-space title still reaches Save,
    // where IsAeTitle rejects it.
    m_pAeTitle->setValidator(aeTitle);
    m_pOurAeTitle = new QLineEdit(peer.strOurAeTitle, this);
    m_pOurAeTitle->setObjectName(QStringLiteral("ourAeTitle"));
    m_pOurAeTitle->setValidator(aeTitle);
    // Both titles of the association on one row, as host and port are.
    auto* ourLabel = new QLabel(tr("Our AE title:"), this);
    ourLabel->setBuddy(m_pOurAeTitle);
    auto* aeRow = new QHBoxLayout;
    aeRow->addWidget(m_pAeTitle, 1);
    aeRow->addWidget(ourLabel);
    aeRow->addWidget(m_pOurAeTitle, 1);
    form->addRow(tr("PACS AE title:"), aeRow);

    m_pHost = new QLineEdit(peer.strHost, this);
    m_pHost->setObjectName(QStringLiteral("pacsHost"));
    m_pPort = new QSpinBox(this);
    m_pPort->setObjectName(QStringLiteral("pacsPort"));
    m_pPort->setRange(1, 65535);
    m_pPort->setValue(peer.nPort);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(m_pHost, 1);
    hostRow->addWidget(new QLabel(tr("Port:"), this));
    hostRow->addWidget(m_pPort);
    form->addRow(tr("PACS host:"), hostRow);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("pacsStatus"));
    m_pStatus->setWordWrap(true);
    m_pTest = new QPushButton(tr("Test connection"), this);
    m_pTest->setObjectName(QStringLiteral("pacsTest"));
    connect(m_pTest, &QPushButton::clicked, this, &CExportSettingsBox::TestConnection);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_pStatus, 1);
    statusRow->addWidget(m_pTest);
    form->addRow(statusRow);
}

CExportSettingsBox::~CExportSettingsBox()
{
    // A test still running ends within its time limit; the box must not go before it.
    if (m_pEcho)
        m_pEcho->wait();
}

CPacsPeer CExportSettingsBox::FieldsPeer() const
{
    CPacsPeer peer;
    peer.strAeTitle = m_pAeTitle->text();
    // The host is trimmed but the titles are not, because IsAeTitle already rejects a title made
    // only of spaces.
    peer.strHost = m_pHost->text().trimmed();
    peer.nPort = m_pPort->value();
    peer.strOurAeTitle = m_pOurAeTitle->text();
    return peer;
}

bool CExportSettingsBox::Save()
{
    CExportSettings settings(m_settings);
    const CPacsPeer peer = FieldsPeer();
    QString error;
    // An empty PACS is no PACS; a named one must be complete.
    if ((!peer.strAeTitle.isEmpty() || !peer.strHost.isEmpty()) && !peer.Check(error)) {
        CMessageBox::Warning(this, error);
        return false;
    }
    // Our AE title is checked even when no PACS is named, because SetPacs stores it along with the
    // other fields.
    if (!CPacsPeer::IsAeTitle(peer.strOurAeTitle)) {
        CMessageBox::Warning(this, tr("Our AE title must be 1 to 16 plain characters."));
        return false;
    }
    return settings.SetPractice(m_pPractice->text()) && settings.SetPacs(peer);
}

void CExportSettingsBox::TestConnection()
{
    const CPacsPeer peer = FieldsPeer();
    QString error;
    // Unlike Save, an empty PACS is an error here, since nothing can be tested without a title and
    // host. The signal still fires, so listeners see every outcome.
    if (!peer.Check(error)) {
        m_pStatus->setText(error);
        Q_EMIT echoFinished(false, error);
        return;
    }
    // The button stays disabled until the queued result arrives, so the UI starts only one echo
    // thread at a time.
    m_pTest->setEnabled(false);
    m_pStatus->setText(tr("Connecting to %1...").arg(peer.Describe()));
    // The QPointer lets the queued lambda notice a deleted box, and the peer is captured by value
    // so the thread reads no widget.
    QPointer<CExportSettingsBox> self(this);
    m_pEcho = QThread::create([peer, self] {
        QString why;
        CDicomSender sender(peer);
        sender.SetTimeouts(10, 10);
        const bool ok = sender.Echo(why);
        const QString text = ok ? tr("%1 answered.").arg(peer.Describe()) : why;
        // Widgets may only be touched on the GUI thread, so the result is queued to qApp's thread
        // instead of being set here.
        QMetaObject::invokeMethod(
            qApp,
            [self, ok, text] {
                if (!self)
                    return;
                self->m_pStatus->setText(text);
                self->m_pTest->setEnabled(true);
                Q_EMIT self->echoFinished(ok, text);
            },
            Qt::QueuedConnection);
    });
    connect(m_pEcho, &QThread::finished, m_pEcho, &QObject::deleteLater);
    // Tied to this, the lambda is dropped if the box goes first. Clearing m_pEcho keeps the
    // destructor from waiting on a thread already scheduled for deletion.
    connect(m_pEcho, &QThread::finished, this, [this] { m_pEcho = nullptr; });
    m_pEcho->start();
}
