#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What came back for one request.
struct HttpResponse {
    long status = 0;    ///< The HTTP status; 0 when no answer came (refused, timed out, TLS failed ...).
    std::string body;   ///< The answer's body, cut at `HttpClient::kMaxResponseBytes`.
    std::string error;  ///< Why no answer came; empty when one did. Never holds the URL's path.
    bool Answered() const { return status != 0; }
};

// One POST to send.
struct HttpPost {
    std::string url;                     ///< "https://..." anywhere, or "http://" to this machine only.
    std::vector<std::string> headers;    ///< "Name: value" lines.
    std::string body;                    ///< Sent as it is.
    float connectTimeoutSeconds = 10.f;  ///< No connection by then is no answer. [Limit: > 0]
    float timeoutSeconds = 30.f;         ///< No whole answer by then is no answer. [Limit: > 0]
};

// Sends POSTs without ever waiting for the network: `Post` starts a request, `Poll` (once a frame)
// moves every request on by what the sockets allow and hands each finished one to its callback. TLS
// peers are always verified against the system's certificates; plain http only reaches loopback, and
// no redirect is followed, so a request cannot be steered off the machine in clear text.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    static constexpr std::size_t kMaxResponseBytes = 1 << 20;

    HttpClient();
    ~HttpClient();  // drops the requests still in flight; their callbacks never run
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // ---- Sending ---------------------------------------------------------------------
    // Empty when `url` may be sent to, else why not (in words that do not repeat the URL).
    static std::string RefusalOf(std::string_view url);
    // Starts the request. A refused URL sends nothing: `done` runs at the next `Poll` with no answer and
    // the refusal as its error.
    void Post(HttpPost post, Callback done);

    // ---- Frames ----------------------------------------------------------------------
    void Poll();  // never blocks; callbacks may start new requests
    std::size_t InFlight() const { return _transfers.size() + _refused.size(); }

private:
    struct Transfer;
    struct Refused {
        std::string error;
        Callback done;
    };

    void FinishDone(std::vector<std::unique_ptr<Transfer>>& finished);
    void RunRefused();

    void* _multi;  // the CURLM handle
    std::vector<std::unique_ptr<Transfer>> _transfers;
    std::vector<Refused> _refused;
};

}  // namespace engine
