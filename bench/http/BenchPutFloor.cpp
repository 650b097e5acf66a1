// bench_put_floor DIR BODY_BYTES THREADS FILES_PER_THREAD [one-name]
// What a durable upload costs the disk alone, without any network: each thread writes its files
// as an upload is stored (a temporary file in DIR written in 1 MiB blocks, its data synced,
// renamed into place, the folder synced). Each file has a name of its own, or with "one-name"
// all of them replace one file, as a client that PUTs one URL again and again makes the server
// do. Prints, like bench_http_client: files, bytes, seconds, MB/s, failures.
#include "BenchIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
bool StoreOne(const std::string& dir, const std::string& temp, const std::string& name, const std::vector<char>& body)
{
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    constexpr size_t kBlock = 1024 * 1024;
    bool ok = true;
    for (size_t at = 0; ok && at < body.size(); at += kBlock) {
        const size_t n = std::min(kBlock, body.size() - at);
        ok = ::write(fd, body.data() + at, n) == ssize_t(n);
    }
    ok = ok && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), (dir + "/" + name).c_str()) == 0;
    return ok && BenchSyncFolder(dir);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 6 || (argc == 6 && std::string(argv[5]) != "one-name")) {
        std::fprintf(stderr, "usage: %s DIR BODY_BYTES THREADS FILES_PER_THREAD [one-name]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<char> body(size_t(std::atoll(argv[2])), 'q');
    const int threads = std::atoi(argv[3]);
    const int perThread = std::atoi(argv[4]);
    const bool oneName = argc == 6;
    std::atomic<long long> failures{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::string own = "20240131" + std::to_string(100000 + t * 1000 + i) + ".jpg";
                if (!StoreOne(dir, dir + "/.floor-" + own, oneName ? "20240131999999.jpg" : own, body))
                    ++failures;
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long bytes = static_cast<long long>(threads) * perThread * static_cast<long long>(body.size());
    std::printf("%d %lld %.3f %.1f %lld\n", threads * perThread, bytes, seconds, double(bytes) / seconds / 1e6,
                failures.load());
    return failures.load() == 0 ? 0 : 1;
}
