// Another local account at the media server's port: opens COUNT connections
// to 127.0.0.1:PORT as fast as the system lets it, starts a request on each
// without ending its headers, and prints how many connected within half a
// second. It holds them until its standard input ends, then leaves them all
// at once by ending.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr char Partial[] = "GET /not-yet HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Waiting: ";

void StartRequest(int socket) {
    // The server may have closed it already: that is its right.
    send(socket, Partial, sizeof Partial - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PORT COUNT\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> sockets;
    // Not waited for one by one. The time given is shorter than the
    // system's first retry of a connection its listener's full queue turned
    // away (a second): those count as not connected.
    std::vector<pollfd> connecting;
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            std::perror("socket");
            break;
        }
        sockets.push_back(socket);
        if (connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
            ++connected;
            StartRequest(socket);
        } else if (errno == EINPROGRESS) {
            connecting.push_back({socket, POLLOUT, 0});
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!connecting.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            poll(connecting.data(), connecting.size(), static_cast<int>(left.count())) < 0) {
            break;
        }
        std::erase_if(connecting, [&](const pollfd& entry) {
            if (entry.revents == 0) {
                return false;
            }
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                ++connected;
                StartRequest(entry.fd);
            }
            return true;
        });
    }
    std::printf("%d\n", connected);
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
