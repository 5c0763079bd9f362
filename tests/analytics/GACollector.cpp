/*
 * Runs a two-stage HTTP collector on loopback for tests. A raw listener gives each connection a
 * thread that cuts whole requests out of the byte stream, records them unchanged and forwards them
 * to an httplib server on a second port, whose handler parses the body, asks the responder for a
 * reply and notes both. Requests() joins the two records by position. One mutex guards the lists
 * and the responder. Shutdown runs from front to back: accepting ends first, then the connections,
 * then the backend.
 */
#include "analytics/GACollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <httplib.h>

namespace analytics_testing {

namespace {

// The port in the zeroed address is 0, which lets the system pick a free one; getsockname then
// reads back which it was. Connections queue in the backlog from listen on, so a client may
// connect before the accept thread runs.
int ListenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("collector: cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string Lowercase(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The header lines of a request head, names in lowercase.
std::map<std::string, std::string> ParseHeaders(const std::string& head) {
    std::map<std::string, std::string> headers;
    // start sits on the line break before the next header, so the first search steps over the
    // request line. The blank line that ends the head has no colon and adds nothing. A repeated
    // header keeps its last value.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", start + 2);
        const std::string line = head.substr(start + 2, end - start - 2);
        if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            headers[Lowercase(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
        }
        start = end;
    }
    return headers;
}

bool SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

GACollector::GACollector() : _backend(std::make_unique<httplib::Server>()) {
    _responder = [](const std::string& path, const nlohmann::json&) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return path.ends_with("/init")
                   ? Reply{200, R"({"enabled":true,"server_ts":)" + std::to_string(now) + R"(,"flags":[]})"}
                   : Reply{200, "{}"};
    };
    _backend->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // With exceptions turned off, a body that is not JSON becomes a discarded value; Events()
        // later passes over it because it is not an array.
        const nlohmann::json json = nlohmann::json::parse(request.body, nullptr, false);
        Responder responder;
        {
            // The responder is copied under the lock but called outside it, so it may itself call
            // Requests() or SetResponder() without deadlocking on the mutex.
            std::lock_guard lock(_mutex);
            responder = _responder;
        }
        const Reply reply = responder(request.path, json);
        {
            std::lock_guard lock(_mutex);
            // Stored before the answer leaves, so a client that has its answer can rely on both
            // records being there.
            _inflated.emplace_back(json, reply.status);
        }
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    });
    _backendPort = _backend->bind_to_any_port("127.0.0.1");
    _backendThread = std::thread([this] { _backend->listen_after_bind(); });
    // Waits until the backend is serving before the front port opens, so that no request is
    // forwarded too early.
    while (!_backend->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _listener = ListenOnLoopback(_port);
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

GACollector::~GACollector() {
    // The connection threads may still be waiting for a backend answer, so they are joined while
    // the backend is still up.
    Stop();
    _backend->stop();
    _backendThread.join();
}

std::string GACollector::Endpoint() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

void GACollector::SetResponder(Responder responder) {
    std::lock_guard lock(_mutex);
    _responder = std::move(responder);
}

std::vector<GACollector::Request> GACollector::Requests() const {
    std::lock_guard lock(_mutex);
    std::vector<Request> requests = _requests;
    // The client sends one request at a time, so the n-th inflated body belongs to the n-th request.
    for (std::size_t i = 0; i < requests.size() && i < _inflated.size(); ++i) {
        requests[i].json = _inflated[i].first;
        requests[i].status = _inflated[i].second;
    }
    return requests;
}

std::vector<nlohmann::json> GACollector::Events() const {
    std::vector<nlohmann::json> events;
    for (const Request& request : Requests()) {
        if (request.path.ends_with("/events") && request.status == 200 && request.json.is_array()) {
            events.insert(events.end(), request.json.begin(), request.json.end());
        }
    }
    return events;
}

void GACollector::Stop() {
    // A test may call Stop itself before the destructor does; the second call returns here, since
    // joining the accept thread twice would throw.
    if (_stopping.exchange(true)) {
        return;
    }
    // Shutting the socket down wakes the thread blocked in accept. Joining that thread next
    // guarantees that no connection is added after the lists are read below.
    shutdown(_listener, SHUT_RDWR);
    close(_listener);
    _acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(_mutex);
        for (const int client : _clients) {
            // Makes a blocked recv in Serve return, so that its thread can finish.
            shutdown(client, SHUT_RDWR);
        }
        // The threads are moved out and joined without the lock, because a connection still at
        // work needs the mutex in Record.
        connections.swap(_connections);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
}

void GACollector::AcceptLoop() {
    while (!_stopping) {
        const int client = accept(_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        std::lock_guard lock(_mutex);
        _clients.push_back(client);
        _connections.emplace_back([this, client] { Serve(client); });
    }
}

// Serves several requests on one connection. With a head of 200 bytes and a content-length of 50,
// it reads until the buffer holds 250 bytes, handles those and leaves any surplus for the next
// turn.
void GACollector::Serve(int client) {
    std::string buffer;
    char chunk[65536];
    while (true) {
        const std::size_t headEnd = buffer.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::string head = buffer.substr(0, headEnd + 4);
            const auto headers = ParseHeaders(head);
            const auto length = headers.find("content-length");
            // A request without a content-length is taken to have no body.
            const std::size_t bodyLength = length == headers.end() ? 0 : std::stoul(length->second);
            if (buffer.size() >= head.size() + bodyLength) {
                std::string body = buffer.substr(head.size(), bodyLength);
                buffer.erase(0, head.size() + bodyLength);
                // The server is told to close after its answer, so that the answer's end is the socket's.
                const std::string forwarded = head.substr(0, head.find("\r\n") + 2) +
                                              "Connection: close\r\n" + head.substr(head.find("\r\n") + 2) +
                                              body;
                // Recording comes before forwarding, so the raw request is in place before its
                // parsed body is stored. The body is moved away here, which is why the forwarded
                // copy is built first.
                Record(head, std::move(body));
                std::string response;
                if (!Forward(forwarded, response) || !SendAll(client, response)) {
                    break;
                }
                // Goes back to the buffer without reading, as the next request may already be in
                // it.
                continue;
            }
        }
        const ssize_t n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    close(client);
}

// Opens a new backend connection for each request and reads until the backend closes it. An empty
// answer counts as failure, which makes Serve drop the client.
bool GACollector::Forward(const std::string& request, std::string& response) const {
    const int backend = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(_backendPort));
    bool ok = backend >= 0 && connect(backend, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              SendAll(backend, request);
    char chunk[65536];
    for (ssize_t n = 0; ok && (n = recv(backend, chunk, sizeof chunk, 0)) > 0;) {
        response.append(chunk, static_cast<std::size_t>(n));
    }
    if (backend >= 0) {
        close(backend);
    }
    return ok && !response.empty();
}

void GACollector::Record(const std::string& head, std::string body) {
    // The path lies between the first two spaces: in "POST /v2/k/init HTTP/1.1" it starts at index
    // 5 and ends before " HTTP".
    const std::size_t pathStart = head.find(' ') + 1;
    Request request;
    request.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    request.headers = ParseHeaders(head);
    request.rawBody = std::move(body);
    std::lock_guard lock(_mutex);
    _requests.push_back(std::move(request));
}

}  // namespace analytics_testing
