// Another local account at the media server's port: opens COUNT connections
// to 127.0.0.1:PORT, starts a request on each without ending its headers,
// then leaves them all at once by ending. Prints how many connected.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    constexpr char partial[] = "GET /not-yet HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Waiting: ";
    std::vector<int> sockets;
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            break;
        }
        sockets.push_back(socket);
        // The server may refuse or close some: those are not waited for long.
        timeval wait{2, 0};
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
            send(socket, partial, sizeof partial - 1, MSG_NOSIGNAL) > 0) {
            ++connected;
        }
    }
    std::printf("%d\n", connected);
    return 0;
}
