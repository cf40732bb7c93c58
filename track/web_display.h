#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/extra_settings.h"
#include "track/track_display.h"

namespace zentavo::web {

// The web display: a read-only page of the track display's figures for the drivers' phones,
// and its live feed of those figures (Server-Sent Events). Nothing a client sends is ever
// acted on beyond choosing one of these two answers or a refusal.

// How much the server gives any one client, and for how long.
struct Limits {
    int maxClients = 64;                                  // open connections of every kind together
    std::size_t maxRequestBytes = std::size_t{8} * 1024;  // request line and headers
    int requestTimeoutMs = 10'000;  // to send a whole request, or to take an answer
    std::size_t feedBufferBytes =
        std::size_t{64} * 1024;   // unsent feed bytes a phone may fall behind by
    int stallTimeoutMs = 15'000;  // a phone that takes no byte of the feed that long
    int heartbeatMs = 2'000;      // a quiet feed still says it is alive this often
};

// Why a connection was turned away or dropped: each kind is logged once, not each time.
enum class Refusal {
    tooManyClients,
    requestTooLarge,
    malformedRequest,
    notFound,
    requestTimeout,
    slowReader,
    dataAfterRequest,
};
inline constexpr int kRefusalKinds = 7;

// The log line for the first refusal of a kind.
std::string_view refusalLogLine(Refusal refusal);

// The answer sent with a refusal, or empty where the connection is just closed.
std::string refusalResponse(Refusal refusal);

// Reads one request's line and headers as the bytes arrive, never holding more than the
// limit. Only what routing needs is kept: the method and the target.
class RequestReader {
  public:
    enum class State { incomplete, complete, tooLarge, malformed };

    explicit RequestReader(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // Takes the next bytes; once the state is no longer incomplete, further bytes are ignored.
    State feed(std::string_view bytes);
    State state() const { return state_; }
    // Bytes that came after the end of the headers (a body, or anything sent ahead).
    std::size_t bytesAfterHeaders() const { return bytesAfterHeaders_; }

    const std::string& method() const { return method_; }
    const std::string& target() const { return target_; }

  private:
    State finish(std::string_view headers);

    std::size_t maxBytes_;
    std::string buffer_;
    State state_ = State::incomplete;
    bool methodEnded_ = false;
    bool requestLineEnded_ = false;
    bool requestLineChecked_ = false;
    std::size_t bytesAfterHeaders_ = 0;
    std::string method_;
    std::string target_;
};

enum class Resource { page, feed, notFound };

// What a request for |target| with |method| gets: the page at "/<token>/", its feed at
// "/<token>/feed", nothing anywhere else. The token is compared in constant time.
Resource route(std::string_view method, std::string_view target, std::string_view token);

// 128 random bits as 32 lowercase hex digits, from the system's random source.
std::string newToken();
// Whether |text| has the form newToken() gives; nothing shorter guards the page.
bool isToken(std::string_view text);

// The full answers: the page, and the head of the feed with its first event.
std::string pageResponse();
std::string feedResponseHead();

// The track display's figures as the page reads them: one JSON object with |sequence|
// counting the figures sent, so a phone can tell whether it missed any.
std::string figuresJson(const TrackDisplayTexts& texts, unsigned long long sequence);
// One feed event carrying |json|, and the event a quiet feed sends to say it is alive.
std::string figuresEvent(std::string_view json);
std::string_view aliveEvent();

// What the web display keeps in the second settings file ("web.*").
struct WebDisplaySettings {
    static constexpr int kDefaultPort = 8717;
    bool on = false;
    int port = kDefaultPort;
    // The address to listen on: empty for every address of the computer.
    std::string address;
    // The token the user fixed, so the phones' address stays the same at every start.
    std::optional<std::string> fixedToken;

    bool operator==(const WebDisplaySettings&) const = default;
};
WebDisplaySettings readWebDisplaySettings(const ExtraSettings& settings);
void writeWebDisplaySettings(ExtraSettings& settings, const WebDisplaySettings& web);

// The ports tried in turn when the chosen one is taken.
inline constexpr int kPortsToTry = 20;

// The address the phones open: "http://<host>:<port>/<token>/", an IPv6 host in brackets.
std::string pageAddress(std::string_view host, int port, std::string_view token);

}  // namespace zentavo::web
