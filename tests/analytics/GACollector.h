#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace analytics_testing {

// A stand-in for the analytics collector on 127.0.0.1. A recorder in front keeps every request's raw
// bytes as they came off the socket (what the signature covers) and passes them on to a cpp-httplib
// server, which inflates the gzip body before its handler sees it and answers with the responder's
// status and body.
class GACollector {
public:
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;  ///< Names in lowercase.
        std::string rawBody;                         ///< As sent: gzip bytes.
        nlohmann::json json;                         ///< The body as the server inflated and parsed it.
        int status = 0;                              ///< What the collector answered.
    };
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Responder = std::function<Reply(const std::string& path, const nlohmann::json& json)>;

    GACollector();  // answers init with "enabled" and its own clock, events with 200
    ~GACollector();
    GACollector(const GACollector&) = delete;
    GACollector& operator=(const GACollector&) = delete;

    std::string Endpoint() const;  // "http://127.0.0.1:<port>"
    void SetResponder(Responder responder);
    std::vector<Request> Requests() const;
    std::vector<nlohmann::json> Events() const;  // every event the collector took (200), in order
    void Stop();                                 // gone: the port refuses connections from now on

private:
    void AcceptLoop();
    void Serve(int client);
    bool Forward(const std::string& request, std::string& response) const;
    void Record(const std::string& head, std::string body);

    std::unique_ptr<httplib::Server> _backend;
    std::thread _backendThread;
    int _backendPort = 0;
    int _listener = -1;
    int _port = 0;
    std::thread _acceptThread;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::vector<int> _clients;
    std::vector<Request> _requests;
    std::vector<std::pair<nlohmann::json, int>> _inflated;  // the body and the status answered
    Responder _responder;
};

}  // namespace analytics_testing
