#include "backend/HttpClient.hpp"

#include "engine/core/Log.hpp"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace atl::backend {
namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void EnsureGlobalInit() {
    static GlobalInit init;
}

struct Transfer {
    HttpRequest request;
    HttpClient::Completion completion;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    std::size_t headerBytes = 0;
    // Which limit stopped the transfer, if one did.
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->body.size() + n > transfer->maxBody) {
        transfer->bodyTooLarge = true;
        return 0; // stops the transfer
    }
    transfer->body.append(data, n);
    return n;
}

size_t CountHeader(char*, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    transfer->headerBytes += n;
    if (transfer->headerBytes > HttpClient::kMaxHeaderBytes) {
        transfer->headersTooLarge = true;
        return 0;
    }
    return n;
}

/// A header line "Name: value" that is printable ASCII throughout.
bool IsPlainHeaderLine(const std::string& line) {
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) return false;
    }
    return true;
}

} // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::thread worker;
    long timeoutMs = 0;
    std::size_t maxAnswerBytes = 0;

    void Run();
    void Shutdown();
    void StartTransfer(std::unique_ptr<Transfer> transfer);
    void FinishTransfer(CURL* easy, CURLcode code);
};

bool HttpClient::IsHeaderToken(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte > 0x7e) return false;
    }
    return true;
}

HttpClient::HttpClient(std::chrono::milliseconds timeout, std::size_t maxAnswerBytes)
    : timeout_(timeout), maxAnswerBytes_(maxAnswerBytes), impl_(std::make_shared<Impl>()) {
    impl_->maxAnswerBytes = maxAnswerBytes;
    EnsureGlobalInit();
    impl_->timeoutMs = static_cast<long>(timeout.count());
    impl_->multi = curl_multi_init();
    // The worker shares the state, so a client destroyed from one of its own
    // completions can still shut down cleanly after that completion returns.
    impl_->worker = std::thread([impl = impl_] {
        impl->Run();
        impl->Shutdown();
    });
}

HttpClient::~HttpClient() {
    {
        // Woken under the lock: the worker cannot see `stopping` and free the
        // multi handle before this wake-up is done.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        curl_multi_wakeup(impl_->multi);
    }
    if (std::this_thread::get_id() == impl_->worker.get_id()) {
        // The last owner let go from inside a completion: the worker finishes
        // the shutdown itself once that completion returns.
        impl_->worker.detach();
    } else {
        impl_->worker.join();
    }
}

void HttpClient::Impl::Shutdown() {
    // Whatever is still open gets its one answer: the client is gone.
    auto fail = [](Transfer& transfer) {
        HttpResponse response;
        response.error = "HTTP client shut down";
        if (transfer.completion) transfer.completion(std::move(response));
    };
    for (auto& [easy, transfer] : running) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
        fail(*transfer);
    }
    running.clear();
    std::deque<std::unique_ptr<Transfer>> left;
    {
        std::lock_guard lock(mutex);
        left.swap(queued);
    }
    for (auto& transfer : left) fail(*transfer);
    curl_multi_cleanup(multi);
    multi = nullptr;
}

void HttpClient::Post(HttpRequest request, Completion completion) {
    for (const auto& header : request.headers) {
        if (!IsPlainHeaderLine(header)) {
            HttpResponse response;
            response.error = "a header line holds characters that cannot be sent";
            if (completion) completion(std::move(response));
            return;
        }
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->stopping) {
            impl_->queued.push_back(std::move(transfer));
            curl_multi_wakeup(impl_->multi);
        }
    }
    if (transfer) {
        HttpResponse response;
        response.error = "HTTP client shut down";
        if (transfer->completion) transfer->completion(std::move(response));
    }
}

void HttpClient::Impl::StartTransfer(std::unique_ptr<Transfer> transfer) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        HttpResponse response;
        response.error = "could not make an HTTP request";
        transfer->completion(std::move(response));
        return;
    }
    transfer->easy = easy;
    transfer->headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip for the small bodies we send.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& header : transfer->request.headers) {
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_URL, transfer->request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->request.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CountHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // A declared length above the limit fails before any of the body arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes));
    transfer->maxBody = maxAnswerBytes;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_multi_add_handle(multi, easy);
    running.emplace(easy, std::move(transfer));
}

void HttpClient::Impl::FinishTransfer(CURL* easy, CURLcode code) {
    auto found = running.find(easy);
    if (found == running.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running.erase(found);
    curl_multi_remove_handle(multi, easy);

    HttpResponse response;
    if (code == CURLE_OK) {
        response.received = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer->body);
    } else if (transfer->bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.tooLarge = true;
        response.error = "the answer is larger than " + std::to_string(maxAnswerBytes) + " bytes";
    } else if (transfer->headersTooLarge || (code == CURLE_OUT_OF_MEMORY && transfer->body.empty())) {
        // libcurl itself refuses a header line longer than it buffers, and
        // calls that "out of memory": it is the server's oversized header.
        response.tooLarge = true;
        response.error = "the answer's headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else {
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        // The error buffer names the host at most, never headers or bodies.
        response.error = transfer->errorBuffer[0] != '\0' ? transfer->errorBuffer
                                                          : curl_easy_strerror(code);
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    if (transfer->completion) transfer->completion(std::move(response));
}

void HttpClient::Impl::Run() {
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> toStart;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            toStart.swap(queued);
        }
        for (auto& transfer : toStart) StartTransfer(std::move(transfer));

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) FinishTransfer(message->easy_handle, message->data.result);
        }
        // Sleeps until a socket is ready, a time-out is due or Post wakes us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace atl::backend
