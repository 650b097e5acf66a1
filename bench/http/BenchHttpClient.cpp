// bench_http_client PORT GET|PUT URL_PATH BODY_BYTES CLIENTS REQUESTS_PER_CLIENT
// Each client thread opens one connection per request (no keep-alive), sends it, reads the whole
// answer and checks its status. Prints: requests, bytes of bodies moved, seconds, MB/s.
#include "BenchIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
// Counts failed requests from every client thread; the atomic lets them add to it without a lock.
std::atomic<long long> g_failures{0};

// One request on its own connection; returns the body bytes moved, or -1.
long long OneRequest(int port, const std::string& head, const std::string& body, bool get)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // Sends the head and then the body; if either send fails, nothing is read and the request
    // counts as failed.
    bool ok = BenchSendAll(fd, head.data(), head.size()) && BenchSendAll(fd, body.data(), body.size());
    std::vector<char> buf(256 * 1024);
    std::string answerHead;
    long long received = 0;
    bool inBody = false;
    // Reads until the server closes the connection (recv returns 0) or an error occurs; without
    // keep-alive, the close marks the end of the answer.
    while (ok) {
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        if (inBody) {
            received += n;
            continue;
        }
        // Bytes collect here until the blank line that ends the header, and whatever follows it in
        // the same read is body.
        answerHead.append(buf.data(), size_t(n));
        const size_t end = answerHead.find("\r\n\r\n");
        if (end != std::string::npos) {
            inBody = true;
            // A first read of 300 bytes whose header ends at offset 100 adds 300 - 100 - 4 = 196
            // body bytes, and the header is cut to its first 100 bytes.
            received += static_cast<long long>(answerHead.size() - end - 4);
            answerHead.resize(end);
        }
    }
    ::close(fd);
    // Only the first 12 characters are compared, so status 200, 201 or 204 on HTTP/1.1 counts as
    // success, and an empty answer fails.
    const bool success = answerHead.compare(0, 12, "HTTP/1.1 200") == 0 ||
                         answerHead.compare(0, 12, "HTTP/1.1 201") == 0 ||
                         answerHead.compare(0, 12, "HTTP/1.1 204") == 0;
    if (!ok || !success)
        return -1;
    // GET counts the body bytes received, and PUT counts the body bytes sent.
    return get ? received : static_cast<long long>(body.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PORT GET|PUT PATH BODY_BYTES CLIENTS REQUESTS_PER_CLIENT\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    // Any method other than GET is treated as PUT.
    const bool get = std::strcmp(argv[2], "GET") == 0;
    const std::string path = argv[3];
    const long long bodyBytes = std::atoll(argv[4]);
    const int clients = std::atoi(argv[5]);
    const int perClient = std::atoi(argv[6]);
    // GET sends no body, and PUT sends BODY_BYTES bytes of 'q' with every request.
    const std::string body = get ? std::string() : std::string(size_t(bodyBytes), 'q');
    std::atomic<long long> moved{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < perClient; ++i) {
                // PUT: each client writes its own files, as cameras do.
                std::string target = path;
                if (!get)
                    target += "/20240131" + std::to_string(100000 + c * 1000 + i) + ".jpg";
                std::string head = std::string(get ? "GET " : "PUT ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                if (!get)
                    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
                head += "\r\n";
                const long long n = OneRequest(port, head, body, get);
                if (n < 0)
                    ++g_failures;
                else
                    moved += n;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Prints the request count, body bytes moved, seconds, MB/s with 1 MB as 10^6 bytes, and a
    // fifth field with the failure count.
    std::printf("%d %lld %.3f %.1f %lld\n", clients * perClient, moved.load(), seconds,
                double(moved.load()) / seconds / 1e6, g_failures.load());
    // Any failed request gives exit code 1.
    return g_failures.load() == 0 ? 0 : 1;
}
