// bench_put_receiver PORT DIR THREADS
// The disk's floor with the network added: the least a server can do to store an upload durably
// before it answers. Each thread accepts one connection at a time on 127.0.0.1:PORT, reads the
// head, and stores the body the fastest way measured here: spliced from the socket through a pipe
// into a temporary file in DIR, the disk's write-back started after each MiB, renamed to the
// request's last path segment, then synced (where the file system keeps a journal, one commit
// carries the data and the name) and the folder synced; then "200 OK" and close. Blocking calls,
// a thread per connection: no event loop, no hand-over between threads. No parsing beyond
// Content-Length, no limits, no checks: a measuring stick, never a server. Runs until killed.
#include "BenchIo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr size_t kStep = 1024 * 1024;

bool StoreBody(int fd, int pipeIn, int pipeOut, const std::string& dir, const std::string& temp,
               const std::string& name, const std::vector<char>& first, size_t have, long long left)
{
    const int file = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    bool ok = have == 0 || ::write(file, first.data(), have) == ssize_t(have);
    off_t written = off_t(have), started = 0;
    while (ok && left > 0) {
        const ssize_t n = ::splice(fd, nullptr, pipeOut, nullptr, std::min<size_t>(kStep, size_t(left)), SPLICE_F_MOVE);
        ok = n > 0;
        for (ssize_t moved = 0; ok && moved < n;) {
            const ssize_t m = ::splice(pipeIn, nullptr, file, nullptr, size_t(n - moved), SPLICE_F_MOVE);
            ok = m > 0;
            moved += m;
        }
        left -= n;
        written += n;
        if (ok && written - started >= off_t(kStep)) {
            ::sync_file_range(file, started, written - started, SYNC_FILE_RANGE_WRITE);
            started = written;
        }
    }
    ok = ok && ::rename(temp.c_str(), (dir + "/" + name).c_str()) == 0;
    ok = ok && ::fdatasync(file) == 0;
    ok = ::close(file) == 0 && ok;
    return ok && BenchSyncFolder(dir);
}

void Serve(int listener, const std::string& dir, int index)
{
    std::vector<char> buf(kStep);
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0 || ::fcntl(pipeFds[1], F_SETPIPE_SZ, int(kStep)) < 0) {
        std::perror("bench_put_receiver: pipe");
        std::exit(1);
    }
    const std::string temp = dir + "/.receiver-" + std::to_string(index);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string head;
        size_t end = std::string::npos;
        while (end == std::string::npos) {
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0)
                break;
            head.append(buf.data(), size_t(n));
            end = head.find("\r\n\r\n");
        }
        bool ok = false;
        if (end != std::string::npos) {
            const size_t have = head.size() - end - 4;
            std::memcpy(buf.data(), head.data() + end + 4, have);
            const size_t lengthAt = head.find("Content-Length: ");
            const long long length = lengthAt < end ? std::atoll(head.c_str() + lengthAt + 16) : 0;
            const size_t pathEnd = head.find(' ', 4);
            const std::string path = head.substr(4, pathEnd - 4);
            const std::string name = path.substr(path.rfind('/') + 1);
            const long long left = length - static_cast<long long>(have);
            ok = !name.empty() && StoreBody(fd, pipeFds[0], pipeFds[1], dir, temp, name, buf, have, left);
        }
        static const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        static const char kFail[] = "HTTP/1.1 500 Failed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        BenchSendAll(fd, ok ? kOk : kFail, ok ? sizeof kOk - 1 : sizeof kFail - 1);
        ::close(fd);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT DIR THREADS\n", argv[0]);
        return 2;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(std::atoi(argv[1])));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 64) != 0) {
        std::perror("bench_put_receiver");
        return 1;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < std::atoi(argv[3]); ++t)
        threads.emplace_back(Serve, listener, std::string(argv[2]), t);
    for (std::thread& t : threads)
        t.join();
}
