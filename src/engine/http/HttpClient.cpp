/*
 * Sends HTTP POSTs through libcurl's multi interface without blocking the caller. Post checks the
 * URL, sets up a Transfer and adds it to the multi handle; the data moves in Poll, which has to be
 * called repeatedly and which runs the callbacks of whatever has ended. Requests that cannot start
 * wait in _refused for the next Poll, so no callback runs inside Post. A Transfer owns the buffers
 * libcurl points into, and it leaves the multi handle before it is destroyed.
 */
#include "engine/http/HttpClient.h"

#include <algorithm>
#include <stdexcept>

#include <curl/curl.h>

namespace engine {

// Held by unique_ptr so that its address stays the same while ownership moves between lists:
// libcurl keeps raw pointers to the body, the response body, the error buffer and the Transfer
// itself.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    HttpResponse response;
    Callback done;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
};

namespace {

void StartCurlOnce() {
    // The static runs the global start once and keeps its result, so after a failure every later
    // call throws too.
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) {
        throw std::runtime_error(std::string("HTTP: the client library did not start: ") +
                                 curl_easy_strerror(started));
    }
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    // Any 127.x.y.z; the URL parser has already turned other spellings of an address into this form.
    return host.starts_with("127.") &&
           std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// The part of a URL asked for, or empty when it has none.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return {};
    }
    std::string value(text);
    curl_free(text);
    return value;
}

// Write callback for libcurl. Returning less than `bytes` would abort the transfer, so what
// exceeds the cap is dropped but still reported as taken: with room for 10 bytes, a block of 16
// adds 10 and returns 16. The inner min keeps the subtraction from going below zero.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    body.append(data, std::min(bytes, HttpClient::kMaxResponseBytes -
                                          std::min(body.size(), HttpClient::kMaxResponseBytes)));
    return bytes;
}

// At least 1, since libcurl reads a timeout of 0 as its default rather than as no time: 0.25 gives
// 250, 0.0004 gives 1.
long Milliseconds(float seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.f));
}

}  // namespace

HttpClient::HttpClient() {
    StartCurlOnce();
    _multi = curl_multi_init();
    if (!_multi) {
        throw std::runtime_error("HTTP: cannot make a transfer set");
    }
}

HttpClient::~HttpClient() {
    // Handles must leave the set before they are cleaned up. Callbacks of unfinished requests are
    // not called.
    for (const auto& transfer : _transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    }
    _transfers.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

// Empty means the URL is accepted; otherwise the text is the reason, which Post passes on as the
// response's error.
std::string HttpClient::RefusalOf(std::string_view url) {
    StartCurlOnce();
    CURLU* parsed = curl_url();
    const std::string text(url);
    const bool valid = parsed && curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    const std::string scheme = valid ? UrlPart(parsed, CURLUPART_SCHEME) : std::string();
    const std::string host = valid ? UrlPart(parsed, CURLUPART_HOST) : std::string();
    curl_url_cleanup(parsed);
    if (!valid) {
        return "not a URL";
    }
    if (scheme == "https") {
        return {};
    }
    if (scheme == "http") {
        return IsLoopbackHost(host) ? std::string() : "plain http only goes to this machine (use https)";
    }
    return "only https (or http to this machine) is sent to";
}

void HttpClient::Post(HttpPost post, Callback done) {
    if (std::string refusal = RefusalOf(post.url); !refusal.empty()) {
        _refused.push_back({std::move(refusal), std::move(done)});
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        _refused.push_back({"cannot make a transfer", std::move(done)});
        return;
    }
    transfer->body = std::move(post.body);
    transfer->done = std::move(done);
    for (const std::string& header : post.headers) {
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    }
    // A large body would otherwise wait for a "100 Continue" that some servers never send.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, post.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to an address RefusalOf has not checked; the 3xx answer goes to the
    // callback instead.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (post.url.starts_with("http:")) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");  // loopback stays on the machine, whatever the proxy
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl copies the URL string but not the post data, so the body has to live in the
    // Transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(post.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(post.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        _refused.push_back({"cannot start the transfer", std::move(transfer->done)});
        return;
    }
    _transfers.push_back(std::move(transfer));
}

void HttpClient::Poll() {
    RunRefused();
    if (_transfers.empty()) {
        return;
    }
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    std::vector<std::unique_ptr<Transfer>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // CURLE_OK means that an answer arrived, even a 404; a failed transfer is told by status 0
        // and a text in `error`.
        if (message->data.result == CURLE_OK) {
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        } else {
            transfer->response.status = 0;
            transfer->response.error = curl_easy_strerror(message->data.result);
            if (transfer->errorBuffer[0] != '\0') {
                transfer->response.error += std::string(": ") + transfer->errorBuffer;
            }
        }
        // Removing the handle invalidates `message`, so its result is read before this.
        curl_multi_remove_handle(multi, transfer->easy);
        auto owned = std::find_if(_transfers.begin(), _transfers.end(),
                                  [transfer](const auto& candidate) { return candidate.get() == transfer; });
        finished.push_back(std::move(*owned));
        _transfers.erase(owned);
    }
    // Called after the loop, because a callback may Post and so change _transfers and the multi
    // handle.
    FinishDone(finished);
}

void HttpClient::FinishDone(std::vector<std::unique_ptr<Transfer>>& finished) {
    for (const auto& transfer : finished) {
        if (transfer->done) {
            transfer->done(transfer->response);
        }
    }
}

void HttpClient::RunRefused() {
    if (_refused.empty()) {
        return;
    }
    std::vector<Refused> refused;
    // Swapped out first: a callback whose own Post is refused adds to _refused for the next Poll,
    // not to the list being walked.
    refused.swap(_refused);
    for (Refused& request : refused) {
        HttpResponse response;
        response.error = std::move(request.error);
        if (request.done) {
            request.done(response);
        }
    }
}

}  // namespace engine
