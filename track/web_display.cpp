/*
 * Holds the web display's side of HTTP as plain text work, with no socket in it. A client's bytes
 * go through RequestReader::feed until its state is no longer incomplete; route then matches the
 * method and target against the token. The answer is the page, the head of a feed that
 * figuresEvent and aliveEvent continue, or a refusal. The token from newToken is part of the
 * page's path, so pageAddress and route have to agree on its form, and the settings functions
 * store it only when isToken accepts it.
 */
#include "track/web_display.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "track/web_page.h"

namespace zentavo::web {
namespace {

constexpr std::string_view kHeadersEnd = "\r\n\r\n";
// Written as two hex digits a byte, so a token is 32 characters long.
constexpr std::size_t kTokenBytes = 16;

// The characters of a method or a header name.
bool isTokenChar(char c) {
    // Spelt out as ASCII ranges, so the locale has no say in what counts as a letter.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// A control character other than the tab and the line ends has no place in a request's head.
bool isForbidden(char c) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character. Such bytes are let through here; feed refuses them in the request line only.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f;
}

// "GET /path HTTP/1.1": the method, the target and the version.
bool splitRequestLine(std::string_view line, std::string& method, std::string& target) {
    // Splitting at the first and the last space leaves any further space inside the target, where
    // it is refused: "GET /a b HTTP/1.1" gives the target "/a b". With a single space both
    // positions are equal and there is no target. The outputs are written only on success.
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) {
        return false;
    }
    const std::string_view methodText = line.substr(0, firstSpace);
    const std::string_view targetText = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isName(methodText) || targetText.empty() ||
        targetText.find_first_of(" \t") != std::string_view::npos ||
        (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        return false;
    }
    method = methodText;
    target = targetText;
    return true;
}

bool isHeaderLine(std::string_view line) {
    // The name reaches right up to the colon, so "Host : x" fails on its space, and so does a
    // continuation line that begins with one.
    const auto colon = line.find(':');
    return colon != std::string_view::npos && isName(line.substr(0, colon));
}

// Equal texts, taking as long whatever the first difference is.
bool sameInConstantTime(std::string_view a, std::string_view b) {
    // The loop indexes both texts by the size of a, so the sizes must be equal before it starts.
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Gathers the differing bits of every pair instead of stopping at the first, which keeps
        // the time the same for texts of one length.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// extraHeaders must be whole lines, each with its CR LF, because the blank line that ends the head
// follows directly. The length sent is that of the body in bytes.
std::string response(std::string_view status, std::string_view type, std::string_view body,
                     std::string_view extraHeaders = {}) {
    std::string text = "HTTP/1.1 ";
    text += status;
    text += "\r\nContent-Type: ";
    text += type;
    text += "\r\nContent-Length: " + std::to_string(body.size());
    text +=
        "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
        "Referrer-Policy: no-referrer\r\nConnection: close\r\n";
    text += extraHeaders;
    text += "\r\n";
    text += body;
    return text;
}

std::string plainRefusal(std::string_view status) {
    return response(status, "text/plain; charset=utf-8", std::string(status) + "\n");
}

void appendJsonString(std::string& json, std::string_view text) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

}  // namespace

std::string_view refusalLogLine(Refusal refusal) {
    switch (refusal) {
        case Refusal::tooManyClients:
            return "turned a connection away: all client places are taken";
        case Refusal::requestTooLarge:
            return "refused a request whose head is over the size limit";
        case Refusal::malformedRequest:
            return "refused a request that is not well-formed HTTP";
        case Refusal::notFound:
            return "answered 404 to a request for another path or without the token";
        case Refusal::requestTimeout:
            return "dropped a client that sent no whole request in time";
        case Refusal::slowReader:
            return "dropped a phone that took the live figures too slowly";
        case Refusal::dataAfterRequest:
            return "dropped a client that went on sending after its request";
    }
    // Reached only by a value outside the enumerators. The lines are fixed texts, so nothing a
    // client sent gets into the log through them.
    return "refused a client";
}

std::string refusalResponse(Refusal refusal) {
    switch (refusal) {
        case Refusal::tooManyClients:
            return plainRefusal("503 Service Unavailable");
        case Refusal::requestTooLarge:
            return plainRefusal("431 Request Header Fields Too Large");
        case Refusal::malformedRequest:
            return plainRefusal("400 Bad Request");
        case Refusal::notFound:
            return plainRefusal("404 Not Found");
        case Refusal::requestTimeout:
            return plainRefusal("408 Request Timeout");
        // No text for these two: a slow reader, for one, is already in the middle of its feed,
        // where a new status line would be taken for figures.
        case Refusal::slowReader:
        case Refusal::dataAfterRequest:
            return {};
    }
    return {};
}

RequestReader::State RequestReader::feed(std::string_view bytes) {
    // A final state stays: later bytes are neither stored nor looked at.
    if (state_ != State::incomplete) {
        return state_;
    }
    const std::size_t before = buffer_.size();
    // One byte beyond the limit tells a head that is too long from one that just fills it.
    const std::size_t room = maxBytes_ + 1 - before;
    // With a limit of 100 and 90 bytes held, room is 11, so of 50 new bytes 11 are kept. While the
    // state is incomplete the buffer holds at most the limit, so room is at least 1 and cannot
    // wrap round.
    buffer_.append(bytes.substr(0, std::min(bytes.size(), room)));
    // Only the new bytes are checked, but each against the one before it, which may come from an
    // earlier call. A CR at the very end is judged when the next byte arrives.
    for (std::size_t i = before; i < buffer_.size(); ++i) {
        const char c = buffer_[i];
        // Every line ends in CR LF: a lone LF or a control character is no HTTP.
        if (isForbidden(c) || (c == '\n' && (i == 0 || buffer_[i - 1] != '\r')) ||
            (i > 0 && buffer_[i - 1] == '\r' && c != '\n')) {
            return state_ = State::malformed;
        }
        // The request line is plain ASCII, and begins with the method's name.
        if (!requestLineEnded_) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 || (!methodEnded_ && c != ' ' && !isTokenChar(c))) {
                return state_ = State::malformed;
            }
            // Updated after the check above, so each byte is judged by what came before it. A line
            // that begins with a space passes here and fails in splitRequestLine, where the method
            // is empty.
            methodEnded_ = methodEnded_ || c == ' ';
            requestLineEnded_ = c == '\n';
        }
    }
    // The request line is checked as soon as it is in, so that garbage is refused at once.
    if (!requestLineChecked_) {
        const auto lineEnd = buffer_.find("\r\n");
        if (lineEnd != std::string::npos) {
            requestLineChecked_ = true;
            if (!splitRequestLine(std::string_view(buffer_).substr(0, lineEnd), method_, target_)) {
                return state_ = State::malformed;
            }
        }
    }
    // Steps back by the length of the end mark, so one split between two calls is still found
    // without searching the whole buffer again.
    const std::size_t searchFrom = before >= kHeadersEnd.size() ? before - kHeadersEnd.size() : 0;
    const auto end = buffer_.find(kHeadersEnd, searchFrom);
    if (end != std::string::npos && end + kHeadersEnd.size() <= maxBytes_) {
        const std::size_t headersSize = end + kHeadersEnd.size();
        // Counts bytes the buffer had no room for as well: 90 held, 50 new and a head of 100 leave
        // 40 after it.
        bytesAfterHeaders_ = before + bytes.size() - headersSize;
        return state_ = finish(std::string_view(buffer_).substr(0, headersSize));
    }
    // Tested after the search for the end, so a head of exactly the limit is complete and not too
    // large.
    if (buffer_.size() > maxBytes_) {
        return state_ = State::tooLarge;
    }
    return state_;
}

RequestReader::State RequestReader::finish(std::string_view headers) {
    // Past the request line, up to the blank line that ends the head.
    std::string_view rest = headers.substr(headers.find("\r\n") + 2);
    // The head is known to end in a blank line, so the loop always meets one; a request without
    // headers begins with it and skips the loop.
    while (!rest.starts_with("\r\n")) {
        const auto lineEnd = rest.find("\r\n");
        if (!isHeaderLine(rest.substr(0, lineEnd))) {
            return State::malformed;
        }
        rest = rest.substr(lineEnd + 2);
    }
    // headers is a view into this buffer and must not be read from here on. method_ and target_
    // are strings of their own and stay valid.
    buffer_.clear();
    buffer_.shrink_to_fit();
    return State::complete;
}

Resource route(std::string_view method, std::string_view target, std::string_view token) {
    // An empty token matches nothing; without this check the path "//" would open the page.
    if (method != "GET" || token.empty()) {
        return Resource::notFound;
    }
    // The query is cut off first: with the token "ab", "/ab/?x=1" is the page and "/ab/feed" the
    // feed, while "/ab" without its last slash is not found.
    const std::string_view path = target.substr(0, target.find('?'));
    const std::string base = "/" + std::string(token) + "/";
    if (sameInConstantTime(path, base)) {
        return Resource::page;
    }
    if (sameInConstantTime(path, base + "feed")) {
        return Resource::feed;
    }
    return Resource::notFound;
}

std::string newToken() {
    std::array<unsigned char, kTokenBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may give fewer bytes than asked for or be interrupted by a signal, so the loop
        // goes on from what is filled until all 16 are there.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Without the system's random source there is no guard worth the name.
            throw std::runtime_error("no random source for the web display's address");
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        // Both halves are written even when the first is 0, as in "0f" for 15, so the length is
        // the one isToken demands.
        token += kHex[byte >> 4];
        token += kHex[byte & 0xf];
    }
    return token;
}

// Accepts the form newToken writes and refuses capitals. Such a text can stand in a path without
// any escaping.
bool isToken(std::string_view text) {
    return text.size() == 2 * kTokenBytes && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string pageResponse() {
    // Everything the page needs is inline; it may only talk back to its own feed.
    return response("200 OK", "text/html; charset=utf-8", webPageHtml(),
                    "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
                    "script-src 'unsafe-inline'; connect-src 'self'; img-src data:\r\n");
}

// No length is given, because the body goes on for as long as the connection does. The retry line
// is already the first piece of the stream.
std::string feedResponseHead() {
    // A phone that loses the feed asks again after a second.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
           "X-Content-Type-Options: nosniff\r\nConnection: keep-alive\r\n\r\nretry: 1000\n\n";
}

std::string figuresJson(const TrackDisplayTexts& texts, unsigned long long sequence) {
    std::string json = "{\"seq\":" + std::to_string(sequence);
    // Only the value is escaped; the names are literals that need none.
    const auto field = [&json](std::string_view name, std::string_view value) {
        json += ",\"";
        json += name;
        json += "\":";
        appendJsonString(json, value);
    };
    field("lap", texts.lapNumber);
    field("last", texts.lastLap);
    field("best", texts.best);
    field("clock", texts.raceClock);
    field("remaining", texts.remaining);
    json += ",\"finish\":";
    // A bare true or false rather than a string, so the page need not compare the displayed text.
    json += texts.remaining == kFinishText ? "true" : "false";
    json += '}';
    return json;
}

// The empty line closes the event. The JSON must be a single line, since a line feed in it would
// end the data field early.
std::string figuresEvent(std::string_view json) {
    std::string event = "data: ";
    event += json;
    event += "\n\n";
    return event;
}

// A named event, which a browser's EventSource does not deliver as an ordinary message, so it
// cannot be mistaken for figures.
std::string_view aliveEvent() { return "event: alive\ndata: 1\n\n"; }

WebDisplaySettings readWebDisplaySettings(const ExtraSettings& settings) {
    WebDisplaySettings web;
    web.on = settings.flagOr("web.on", false);
    web.port =
        static_cast<int>(settings.numberOr("web.port", WebDisplaySettings::kDefaultPort, 1, 65535));
    web.address = settings.textOr("web.address", "");
    // A stored text that is no token is passed over and leaves fixedToken unset, as if none had
    // been kept.
    if (const auto token = settings.value("web.token"); token && isToken(*token)) {
        web.fixedToken = *token;
    }
    return web;
}

void writeWebDisplaySettings(ExtraSettings& settings, const WebDisplaySettings& web) {
    settings.setFlag("web.on", web.on);
    settings.setNumber("web.port", web.port);
    // Erased rather than skipped when empty, so that an address saved earlier does not come back
    // at the next reading; the token below is treated the same way.
    if (web.address.empty()) {
        settings.erase("web.address");
    } else {
        settings.set("web.address", web.address);
    }
    if (web.fixedToken && isToken(*web.fixedToken)) {
        settings.set("web.token", *web.fixedToken);
    } else {
        settings.erase("web.token");
    }
}

std::string pageAddress(std::string_view host, int port, std::string_view token) {
    // Only an IPv6 address contains a colon. It goes in brackets, ::1 as [::1], so that its colons
    // are not confused with the one before the port.
    const bool ipv6 = host.find(':') != std::string_view::npos;
    std::string address = "http://";
    address += ipv6 ? "[" + std::string(host) + "]" : std::string(host);
    address += ":" + std::to_string(port) + "/" + std::string(token) + "/";
    return address;
}

}  // namespace zentavo::web
