/*
 * Turns the simulator's command line into one configuration per camera. Parse declares the
 * options, checks each number against its minimum, the discovery port's upper bound and the photo
 * size, then lays the cameras out in a fixed order: ordinary ones first, then busy, silent and
 * never-accepting. Camera i takes the address i steps after the first address and a code from the
 * prefix and i + 1. On any error m_strError is set and Parse returns false.
 */
#include "CSimCommandLine.h"

#include "device/CDeviceCodec.h"

#include <QCommandLineParser>
#include <QHostAddress>

namespace {
// An absent option leaves value at its default. Text that is not a number, or lies below min,
// names the option's first name in the error: --answers 0 with min 1 gives "--answers needs a
// number of at least 1".
bool ReadInt(const QCommandLineParser& parser, const QCommandLineOption& option, int min, int& value, QString& error)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int v = parser.value(option).toInt(&ok);
    if (!ok || v < min) {
        error = QStringLiteral("--%1 needs a number of at least %2").arg(option.names().constFirst()).arg(min);
        return false;
    }
    value = v;
    return true;
}
} // namespace

QString CSimCommandLine::NthAddress(const QString& first, int n)
{
    const QHostAddress address(first);
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (!ok)
        return {};
    const quint32 next = v4 + static_cast<quint32>(n);
    // Both the first address and the result must have 127 as top byte; otherwise, or for text that
    // is not IPv4, the empty string comes back.
    if ((next >> 24) != 127 || (v4 >> 24) != 127)
        return {};
    return QHostAddress(next).toString();
}

bool CSimCommandLine::Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays Wi-Fi intraoral cameras on loopback addresses for Quillmark.\n"
        "Each camera answers the discovery broadcast on UDP 21600 from its own address (127.0.0.2, 127.0.0.3, ...),\n"
        "accepts the session on TCP 6666, answers MSG_SET_INFO and keep-alives, uploads JPEG photos to the\n"
        "photo service it was told about, lists them, and fetches every picture pushed to it.\n"
        "Run it and Quillmark inside one private network namespace that has only loopback, for example:\n"
        "  unshare -rn sh -c 'ip link set lo up; quillmark-simulator --cameras 2 --photos 3 &\n"
        "    quillmark --headless --home /tmp/qm'"));
    // -h/--help is an ordinary option here: Parse only records it in m_bHelp and leaves the
    // response to the caller.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption cameras(QStringLiteral("cameras"), QStringLiteral("Ordinary cameras (default 1)."),
                                     QStringLiteral("N"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Cameras that answer every session busy."),
                                  QStringLiteral("N"));
    const QCommandLineOption silent(QStringLiteral("silent"),
                                    QStringLiteral("Cameras that stop answering keep-alives (see --silent-after)."),
                                    QStringLiteral("N"));
    const QCommandLineOption silentAfter(QStringLiteral("silent-after"),
                                         QStringLiteral("Seconds a silent camera still answers (default 10)."),
                                         QStringLiteral("S"));
    const QCommandLineOption refusing(QStringLiteral("never-accepting"),
                                      QStringLiteral("Cameras that answer discovery but never complete a session."),
                                      QStringLiteral("N"));
    const QCommandLineOption prefix(QStringLiteral("code-prefix"),
                                    QStringLiteral("Device codes are PREFIX1, PREFIX2, ... (default CAM)."),
                                    QStringLiteral("PREFIX"));
    const QCommandLineOption first(QStringLiteral("first-address"),
                                   QStringLiteral("Address of the first camera (default 127.0.0.2; loopback only)."),
                                   QStringLiteral("ADDR"));
    const QCommandLineOption photos(QStringLiteral("photos"),
                                    QStringLiteral("Photos each camera uploads once connected (default 3)."),
                                    QStringLiteral("N"));
    const QCommandLineOption interval(QStringLiteral("photo-interval"),
                                      QStringLiteral("Milliseconds between uploads (default 1000)."),
                                      QStringLiteral("MS"));
    const QCommandLineOption size(QStringLiteral("photo-size"), QStringLiteral("Photo size (default 640x480)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption answers(QStringLiteral("answers"),
                                     QStringLiteral("Answers each camera sends per search (default 1)."),
                                     QStringLiteral("N"));
    const QCommandLineOption discovery(QStringLiteral("discovery-port"),
                                       QStringLiteral("UDP port the cameras answer searches on (default 21600; "
                                                      "quillmark --search-port N searches there)."),
                                       QStringLiteral("N"));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Stop after this many seconds (default: run until Ctrl-C)."),
                                     QStringLiteral("S"));
    parser.addOptions({help, cameras, busy, silent, silentAfter, refusing, prefix, first, photos, interval, size,
                       answers, discovery, seconds});
    // Taken before parsing, so the help text is there even when parsing fails.
    m_strHelpText = parser.helpText();
    // parse, unlike process, neither prints nor exits; the error comes back in errorText.
    if (!parser.parse(arguments)) {
        m_strError = parser.errorText();
        return false;
    }
    m_bHelp = parser.isSet(help);
    // Any positional argument is an error; only the first is named.
    if (!parser.positionalArguments().isEmpty()) {
        m_strError = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst());
        return false;
    }
    // Defaults for options not given; ReadInt overwrites only those that are set.
    int nNormal = 1, nBusy = 0, nSilent = 0, nRefusing = 0, nSilentAfter = 10, nPhotos = 3, nInterval = 1000,
        nAnswers = 1, nDiscovery = CDeviceCodec::kDiscoveryPort;
    // The first failing ReadInt ends the chain with its message in m_strError. Counts, seconds and
    // the interval may be 0; answers and the discovery port need at least 1; --seconds writes
    // straight into m_nRunSeconds.
    if (!ReadInt(parser, cameras, 0, nNormal, m_strError) || !ReadInt(parser, busy, 0, nBusy, m_strError) ||
        !ReadInt(parser, silent, 0, nSilent, m_strError) || !ReadInt(parser, refusing, 0, nRefusing, m_strError) ||
        !ReadInt(parser, silentAfter, 0, nSilentAfter, m_strError) ||
        !ReadInt(parser, photos, 0, nPhotos, m_strError) || !ReadInt(parser, interval, 0, nInterval, m_strError) ||
        !ReadInt(parser, answers, 1, nAnswers, m_strError) || !ReadInt(parser, discovery, 1, nDiscovery, m_strError) ||
        !ReadInt(parser, seconds, 0, m_nRunSeconds, m_strError))
        return false;
    // ReadInt has no upper bound, so the port's maximum is checked here before the quint16 cast
    // below.
    if (nDiscovery > 65535) {
        m_strError = QStringLiteral("--discovery-port must be a port number");
        return false;
    }
    QSize photoSize(640, 480);
    if (parser.isSet(size)) {
        // Lower-cased so an upper-case X also splits. Anything other than exactly two parts, or
        // parts that are not numbers, give 0 and fail the range check: 1024x768 is accepted, 1024
        // alone is not.
        const QStringList parts = parser.value(size).toLower().split(QLatin1Char('x'));
        const int w = parts.size() == 2 ? parts[0].toInt() : 0;
        const int h = parts.size() == 2 ? parts[1].toInt() : 0;
        if (w < 8 || h < 8 || w > 8000 || h > 8000) {
            m_strError = QStringLiteral("--photo-size needs WxH between 8 and 8000");
            return false;
        }
        photoSize = QSize(w, h);
    }
    const QString firstAddress = parser.isSet(first) ? parser.value(first) : QStringLiteral("127.0.0.2");
    const QString codePrefix = parser.isSet(prefix) ? parser.value(prefix) : QStringLiteral("CAM");
    // --cameras 0 with no other kind given leaves nothing to simulate.
    const int total = nNormal + nBusy + nSilent + nRefusing;
    if (total == 0) {
        m_strError = QStringLiteral("no cameras to play");
        return false;
    }
    // Example: --cameras 2 --busy 1 --silent 1 gives cameras 0 and 1 Normal, 2 Busy and 3 Silent,
    // with codes CAM1 to CAM4 at consecutive addresses from the first.
    for (int i = 0; i < total; ++i) {
        CSimCamera::SConfig config;
        config.address = NthAddress(firstAddress, i);
        // Checked per camera, so a count that runs past the loopback block fails at the first
        // camera outside it.
        if (config.address.isEmpty()) {
            m_strError = QStringLiteral("camera addresses must stay inside 127.0.0.0/8");
            return false;
        }
        config.code = (codePrefix + QString::number(i + 1)).toLatin1();
        if (i < nNormal)
            config.behaviour = CSimCamera::EBehaviour::Normal;
        else if (i < nNormal + nBusy)
            config.behaviour = CSimCamera::EBehaviour::Busy;
        else if (i < nNormal + nBusy + nSilent)
            config.behaviour = CSimCamera::EBehaviour::Silent;
        else
            config.behaviour = CSimCamera::EBehaviour::NeverAccept;
        // Seconds become milliseconds; every camera gets the same timing, photo, answer and port
        // settings, whatever its behaviour.
        config.silentAfterMs = nSilentAfter * 1000;
        config.photos = nPhotos;
        config.photoIntervalMs = nInterval;
        config.photoSize = photoSize;
        config.answersPerSearch = nAnswers;
        // The checks above keep the port between 1 and 65535, so the cast keeps its value.
        config.discoveryPort = static_cast<quint16>(nDiscovery);
        m_cameras.push_back(config);
    }
    return true;
}
