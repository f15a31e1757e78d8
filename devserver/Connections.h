#pragma once
// The plain listener's kept-alive connections, for closing them the way servers do on their own:
// without a "Connection: close" answer, after a number of answers or an idle time, and for
// hanging up on a request without one answer byte. A connection is known by the client's port.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace rzdev {

class Connections {
public:
    Connections() = default;
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // afterAnswers > 0: the request that arrives on a connection after that many answers finds
    // it already given up: the connection is hung up on. idleMs > 0: a connection idle that long
    // after an answer is closed. Zero for both: connections are left to the HTTP library.
    void configure(int afterAnswers, int idleMs);
    bool active() const;

    // A request's head arrived; true when the connection is to be hung up on.
    bool onRequest(int localPort, int peerPort);
    // Its answer was written.
    void onAnswered(int peerPort);
    // Closes the connection at once; the request on it gets no answer.
    void hangUp(int localPort, int peerPort);
    // True once the connection from peerPort has been closed by this class.
    bool waitClosed(int peerPort, int timeoutMs);
    // Answers written on the connection so far (since the switch was set).
    int answers(int peerPort) const;
    void stop();

private:
    struct Connection {
        int fd = -1;
        int localPort = 0;
        int answers = 0;
        bool busy = false;
        bool closed = false;
        std::chrono::steady_clock::time_point idleSince;
    };
    Connection& track(int localPort, int peerPort);
    void close(int peerPort, Connection& c);
    void reap();

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<int, Connection> byPeer;
    int afterAnswers = 0;
    int idleMs = 0;
    bool stopping = false;
    std::thread reaper;
};

}  // namespace rzdev
