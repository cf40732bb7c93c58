/*
 * Checks the pieces of the web display that work on plain values and text, with no socket opened.
 * Request bytes go into a RequestReader until its state settles, and route then decides from
 * method, target and secret token which resource is meant; the tests drive these two steps
 * separately. The rest compares generated text with what is expected: the token, the figures as
 * JSON and as an event, the settings, the page address, the page itself and the QR code. The tests
 * share no changing state, only a size limit and a sample token.
 */
#include "track/web_display.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "track/qr_code.h"
#include "track/web_page.h"

namespace zentavo::web {
namespace {

using State = RequestReader::State;

// headerOfSize is called with this value and with one more, so those boundary rows move with it.
// The row in pieces does not: its 19 + 5000 + 5000 = 10019 bytes must stay above the limit for the
// row to hold.
constexpr std::size_t kLimit = std::size_t{8} * 1024;
// Has to satisfy isToken, 32 lower-case hex digits, because the settings test expects it to
// survive being written and read back.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// One request, fed chunk by chunk to a fresh reader. The target is compared only when the expected
// state is complete, so the refused and unfinished rows leave it out.
struct ReaderCase {
    const char* name;
    std::vector<std::string> chunks;
    State state;
    std::string target = {};
};

// Builds a valid head of exactly the given number of bytes by padding one header. The fixed start
// takes 23 bytes and the closing CR LF CR LF takes 4, so a size of 8192 gets 8165 letters. A size
// below 27 would make the unsigned subtraction wrap round.
std::string headerOfSize(std::size_t size) {
    std::string request = "GET / HTTP/1.1\r\nX-Pad: ";
    const std::size_t rest = size - request.size() - 4;
    request += std::string(rest, 'a') + "\r\n\r\n";
    return request;
}

TEST(RequestReaderTest, ReadsWellFormedHeadsAndRefusesTheRest) {
    const std::string get = "GET /a/b?c=1 HTTP/1.1\r\nHost: x\r\nUser-Agent: y z\r\n\r\n";
    std::vector<std::string> byteByByte;
    // One-byte chunks make the reader carry its state across feeds, even in the middle of a CR LF
    // pair.
    for (const char c : get) {
        byteByByte.emplace_back(1, c);
    }
    // Rows with a NUL byte pass an explicit length, since a string built from the bare literal
    // would stop at the NUL; change the text and the count must follow, such as 24 for the header
    // row. The endless request line shows that the limit applies before any line has ended: 5 +
    // 8192 bytes are already too large.
    const std::vector<ReaderCase> cases = {
        {"whole", {get}, State::complete, "/a/b?c=1"},
        {"byte by byte", byteByByte, State::complete, "/a/b?c=1"},
        {"no headers, HTTP/1.0", {"GET / HTTP/1.0\r\n\r\n"}, State::complete, "/"},
        {"not yet ended", {"GET / HTTP/1.1\r\nHost: x\r\n"}, State::incomplete},
        {"just at the limit", {headerOfSize(kLimit)}, State::complete, "/"},
        {"one byte over the limit", {headerOfSize(kLimit + 1)}, State::tooLarge},
        {"a huge header in pieces",
         {"GET / HTTP/1.1\r\nX: ", std::string(5000, 'a'), std::string(5000, 'a')},
         State::tooLarge},
        {"an endless request line", {"GET /" + std::string(kLimit, 'a')}, State::tooLarge},
        {"lines ended by LF alone", {"GET / HTTP/1.1\nHost: x\n\n"}, State::malformed},
        {"a lone CR", {"GET / HTTP/1.1\r\nHost:\rx\r\n\r\n"}, State::malformed},
        {"binary garbage", {std::string("\x16\x03\x01\x02\x00", 5)}, State::malformed},
        {"a WebSocket frame", {std::string("\x81\x85\x37\xfa\x21\x3d", 6)}, State::malformed},
        {"a NUL in a header",
         {std::string("GET / HTTP/1.1\r\nA: \0\r\n\r\n", 24)},
         State::malformed},
        {"another protocol", {"GET / SPDY/3\r\n\r\n"}, State::malformed},
        {"no target", {"GET  HTTP/1.1\r\n\r\n"}, State::malformed},
        {"two words", {"GET /\r\n\r\n"}, State::malformed},
        {"a header without a colon", {"GET / HTTP/1.1\r\nHost x\r\n\r\n"}, State::malformed},
        {"a space before the colon", {"GET / HTTP/1.1\r\nHost : x\r\n\r\n"}, State::malformed},
        {"folded header", {"GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n"}, State::malformed},
    };
    for (const ReaderCase& c : cases) {
        // A new reader for each row, because a finished one ignores what is fed to it afterwards.
        RequestReader reader(kLimit);
        for (const std::string& chunk : c.chunks) {
            reader.feed(chunk);
        }
        EXPECT_EQ(reader.state(), c.state) << c.name;
        if (c.state == State::complete) {
            EXPECT_EQ(reader.method(), "GET") << c.name;
            EXPECT_EQ(reader.target(), c.target) << c.name;
        }
    }
}

TEST(RequestReaderTest, CountsWhatCameAfterTheHeadAndIgnoresLaterBytes) {
    RequestReader reader(kLimit);
    EXPECT_EQ(reader.feed("GET / HTTP/1.1\r\n\r\nabc"), State::complete);
    EXPECT_EQ(reader.bytesAfterHeaders(), 3U);
    // Far more bytes than the limit, and NULs too, yet the state stays complete: neither the size
    // rule nor the character rule reaches past the end of the head.
    EXPECT_EQ(reader.feed(std::string(100'000, '\0')), State::complete);
}

// The path has to match as written. A query is dropped before the comparison, but dots are not
// resolved, so a path that would normalise to the page is still not found. Method and token are
// compared with regard to case.
TEST(RouteTest, OnlyThePageAndItsFeedUnderTheTokenExist) {
    struct Case {
        const char* method;
        std::string target;
        Resource resource;
    };
    // Differs from kToken in the last digit only, so a comparison that stops early would let it
    // through.
    const std::string other = "0123456789abcdef0123456789abcdee";
    const std::vector<Case> cases = {
        {"GET", "/" + kToken + "/", Resource::page},
        {"GET", "/" + kToken + "/?from=qr", Resource::page},
        {"GET", "/" + kToken + "/feed", Resource::feed},
        {"GET", "/" + kToken, Resource::notFound},
        {"GET", "/" + kToken + "/feed/", Resource::notFound},
        {"GET", "/" + kToken + "/index.html", Resource::notFound},
        {"GET", "/" + kToken + "/../" + kToken + "/", Resource::notFound},
        {"GET", "/" + kToken + "//", Resource::notFound},
        {"GET", "/" + other + "/", Resource::notFound},
        {"GET", "/0123456789ABCDEF0123456789ABCDEF/", Resource::notFound},
        {"GET", "/", Resource::notFound},
        {"GET", "/feed", Resource::notFound},
        {"GET", "/favicon.ico", Resource::notFound},
        {"GET", "/etc/passwd", Resource::notFound},
        {"GET", "http://host/" + kToken + "/", Resource::notFound},
        {"POST", "/" + kToken + "/", Resource::notFound},
        {"HEAD", "/" + kToken + "/", Resource::notFound},
        {"get", "/" + kToken + "/", Resource::notFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(route(c.method, c.target, kToken), c.resource) << c.method << " " << c.target;
    }
    EXPECT_EQ(route("GET", "//", ""), Resource::notFound);
}

TEST(TokenTest, IsNewHexOf128BitsEveryTime) {
    const std::string first = newToken();
    const std::string second = newToken();
    // 32 hex digits of 4 bits each make the 128 bits.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_NE(first, second);
    EXPECT_TRUE(isToken(kToken));
    // Too short, upper case, one digit too many, and a letter just past f: each breaks a single
    // part of the token rule.
    for (const char* text :
         {"", "1234", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef0",
          "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(isToken(text)) << text;
    }
}

TEST(FiguresJsonTest, CarriesEveryFigureEscapedOnOneLine) {
    const TrackDisplayTexts texts{"12", "15.23", "14.9\"8\\", "3:05", "4:55"};
    // The quote and the backslash in the best time must come out escaped, or the browser could not
    // parse the object.
    EXPECT_EQ(figuresJson(texts, 7),
              R"({"seq":7,"lap":"12","last":"15.23","best":"14.9\"8\\","clock":"3:05",)"
              R"("remaining":"4:55","finish":false})");
    const TrackDisplayTexts finished{kNoValueText, "1\n2", kNoValueText, "10:00", kFinishText};
    const std::string json = figuresJson(finished, 1);
    EXPECT_NE(json.find(R"("last":"1\u000a2")"), std::string::npos) << json;
    EXPECT_NE(json.find("\"lap\":\"\u2014\""), std::string::npos) << json;
    EXPECT_NE(json.find(R"("remaining":"Finish","finish":true)"), std::string::npos) << json;
    // One event is one "data:" line and the blank line that ends it.
    const std::string event = figuresEvent(json);
    EXPECT_EQ(event, "data: " + json + "\n\n");
}

TEST(WebDisplaySettingsTest, KeepsItsKeysBesideOthersAndRefusesAWeakToken) {
    ExtraSettings extra = ExtraSettings::fromText("sensor.port=/dev/ttyUSB0\nweb.port=80000\n");
    // Port 80000 is above 65535, the highest port there is, so reading falls back to the default
    // instead of cutting the number down.
    EXPECT_EQ(readWebDisplaySettings(extra), WebDisplaySettings{});

    const WebDisplaySettings chosen{true, 9000, "192.168.1.20", kToken};
    writeWebDisplaySettings(extra, chosen);
    // Goes through the text form, so both the writing and the parsing of the file format are
    // covered.
    EXPECT_EQ(readWebDisplaySettings(ExtraSettings::fromText(extra.text())), chosen);
    EXPECT_EQ(extra.value("sensor.port"), "/dev/ttyUSB0");

    writeWebDisplaySettings(extra, WebDisplaySettings{});
    // Writing settings without an address and a token removes the keys stored before, so an old
    // secret does not linger in the file. The key of another feature keeps its place and value.
    EXPECT_EQ(extra.text(), "sensor.port=/dev/ttyUSB0\nweb.on=0\nweb.port=8717\n");

    const ExtraSettings weak = ExtraSettings::fromText("web.token=1234\n");
    EXPECT_FALSE(readWebDisplaySettings(weak).fixedToken);
}

TEST(PageAddressTest, PutsAnIpv6HostInBrackets) {
    EXPECT_EQ(pageAddress("192.168.1.20", 8717, kToken),
              "http://192.168.1.20:8717/" + kToken + "/");
    // An IPv6 address contains colons itself; without the brackets the port could not be told
    // apart from it.
    EXPECT_EQ(pageAddress("fe80::1", 8718, "t"), "http://[fe80::1]:8718/t/");
}

TEST(WebPageTest, NeedsNothingFromOutsideAndShowsEveryFigure) {
    const std::string page(webPageHtml());
    // No address of another place, no file to fetch: the page is whole by itself.
    EXPECT_EQ(page.find("://"), std::string::npos);
    // Catches any src or href attribute, even a relative one, which a search for "://" would miss.
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(\b(src|href)\s*=)")));
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(@import|url\()")));
    for (const char* part : {"id=\"lap\"", "id=\"last\"", "id=\"best\"", "id=\"clock\"",
                             "id=\"remaining\"", "connection lost", "EventSource(\"feed\")"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    const std::string response = pageResponse();
    EXPECT_TRUE(response.starts_with("HTTP/1.1 200 OK\r\n"));
    // Content-Length counts bytes, which is what page.size() gives; a count of characters would be
    // too small once the page holds a character outside ASCII.
    EXPECT_NE(response.find("Content-Length: " + std::to_string(page.size()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(response.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
}

TEST(QrCodeTest, HasAQuietZoneAndTheThreeFinderSquares) {
    const QrCode code = qrCodeOf("http://192.168.100.200:8717/" + kToken + "/");
    ASSERT_GT(code.size, 2 * QrCode::kQuietModules);
    // The width of the code proper, without the light margin on either side.
    const int inner = code.size - 2 * QrCode::kQuietModules;
    // A reader finds the code by the dark 7×7 squares in three of its corners.
    const auto finderAt = [&](int top, int left) {
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
                // The pattern is a dark outer ring, a light ring inside it and a dark 3×3 centre:
                // module (1, 1) belongs to neither and must be light, (3, 3) is centre and must be
                // dark.
                const bool centre = i >= 2 && i <= 4 && j >= 2 && j <= 4;
                if (code.isDark(top + i, left + j) != (ring || centre)) {
                    return false;
                }
            }
        }
        return true;
    };
    // isDark counts from the corner of the margin, so the first square starts at q and the far
    // ones at q + inner - 7, ending on the last module of the code.
    const int q = QrCode::kQuietModules;
    EXPECT_TRUE(finderAt(q, q));
    EXPECT_TRUE(finderAt(q, q + inner - 7));
    EXPECT_TRUE(finderAt(q + inner - 7, q));
    for (int i = 0; i < code.size; ++i) {
        EXPECT_FALSE(code.isDark(0, i) || code.isDark(i, 0) || code.isDark(code.size - 1, i));
    }
}

}  // namespace
}  // namespace zentavo::web
