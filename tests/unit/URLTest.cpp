#include "platform/URL.h"

#include <gtest/gtest.h>

namespace harbrook::tests {
namespace {

struct Parts {
    const char* text;
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::optional<std::int64_t> port;
};

std::ostream& operator<<(std::ostream& out, const Parts& parts) {
    return out << parts.text;
}

class URLParts : public testing::TestWithParam<Parts> {};

TEST_P(URLParts, are_as_they_are_written) {
    const auto url = URL::reported(GetParam().text);
    ASSERT_TRUE(url) << GetParam().text;
    EXPECT_EQ(url->scheme(), GetParam().scheme) << GetParam().text;
    EXPECT_EQ(url->host(), GetParam().host) << GetParam().text;
    EXPECT_EQ(url->port(), GetParam().port) << GetParam().text;
}

constexpr auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    List, URLParts,
    testing::Values(
        Parts{"http://localhost:4711/", "http", "localhost", 4711},
        Parts{"http://localhost:4711", "http", "localhost", 4711},
        Parts{"http://localhost/", "http", "localhost", none},
        Parts{"http://localhost:/", "http", "localhost", none},
        Parts{"http://localhost:0/", "http", "localhost", 0},
        Parts{"http://localhost:04711/", "http", "localhost", 4711},
        Parts{"http://localhost:99999999999999999999/", "http", "localhost", none},
        Parts{"HTTP://LocalHost:4711/", "HTTP", "LocalHost", 4711},
        Parts{"http://localhost.:4711/", "http", "localhost.", 4711},
        Parts{"http://user:word@localhost:4711/", "http", "localhost", 4711},
        Parts{"http://localhost:4711@evil.example/", "http", "evil.example", none},
        Parts{"http://localhost%3A4711@evil.example:80/", "http", "evil.example", 80},
        Parts{"http://evil.example\\@localhost:4711/", "http", "evil.example", none},
        Parts{"http://localhost:4711\\@evil.example/", "http", "localhost", 4711},
        Parts{"http://[::1]:4711/", "http", "::1", 4711},
        Parts{"http://127.0.0.1:4711/", "http", "127.0.0.1", 4711},
        Parts{"http://xn--lcalhost-54a:4711/", "http", "xn--lcalhost-54a", 4711},
        Parts{"http://localhos%74:4711/", "http", "localhos%74", 4711},
        Parts{"http://example.com/#@localhost:4711/", "http", "example.com", none},
        Parts{"http://example.com/?@localhost:4711/", "http", "example.com", none},
        Parts{"http://example.com?localhost:4711", "http", "example.com", none},
        Parts{"http:///path", "http", none, none},
        Parts{"http://localhost:4711/a|b?c=[d]^`{}\"<> #e#f", "http", "localhost", 4711},
        Parts{"mailto:ada@example.com", "mailto", none, none},
        Parts{"mailto:a@b.c?subject=[bug]&body=https://c", "mailto", none, none},
        Parts{"http://a@b@localhost:4711/", "http", "localhost", 4711},
        Parts{"http://h\"{}:1/", "http", "h\"{}", 1}, Parts{"custom:", "custom", none, none},
        Parts{"1http://x/", none, none, none}, Parts{"http//x:1/", none, none, none},
        Parts{"mailto:localhost:4711", "mailto", none, none}, Parts{"about:blank", "about", none, none},
        Parts{"data:text/html,<p>hi</p>", "data", none, none},
        Parts{"blob:http://localhost:4711/0-1", "blob", none, none},
        Parts{"javascript:alert(1)", "javascript", none, none},
        Parts{"file:///etc/hosts", "file", none, none}, Parts{"//localhost:4711/", none, "localhost", 4711},
        Parts{"/path", none, none, none}, Parts{"#/ports", none, none, none}));

TEST(URL, is_not_made_of_what_is_none) {
    for (const auto* text :
         {"", "http://localhost:port/", "http://localhost:4711.evil.example/", "1http://x/", "http://[::1/",
          "http://a:1:2/", "http://a:-1", "http://[::1]80/", "/path", "no scheme"}) {
        EXPECT_FALSE(URL::URLWithString(text)) << text;
    }
}

TEST(URL, that_an_engine_reports_tells_its_scheme_where_nothing_more_can_be_told) {
    for (const auto* text : {"http://localhost:port/", "http://[::1/", "http://a:1:2/", "http://[::1]80/"}) {
        const auto url = URL::reported(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->scheme(), "http") << text;
        EXPECT_EQ(url->host(), std::nullopt) << text;
        EXPECT_EQ(url->port(), std::nullopt) << text;
    }
    EXPECT_FALSE(URL::reported(""));
}

TEST(URL, keeps_its_text) {
    for (const auto* text :
         {"http://localhost:4711/a/../b?c=%20#d", "mailto:a@b.example?subject=Harbrook", "https://x.example",
          "http://h/a b|c", "http://h/?a[0]=1", "http://h/100%", "http://h/#/#b", "http://h/\xC3\xA9",
          "http://h\\a", "mailto:a@b.c?subject=[bug]&body=https://c", "HTTP://H/", "http://[", " "}) {
        EXPECT_EQ(URL::reported(text)->absoluteString(), text);
    }
}

TEST(URL, of_a_file_has_its_path_encoded) {
    const auto url = URL::fileURLWithPath("/home/ada/My Projects/100%/caf\xC3\xA9?#");
    EXPECT_EQ(url.absoluteString(), "file:///home/ada/My%20Projects/100%25/caf%C3%A9%3F%23");
    EXPECT_EQ(url.scheme(), "file");
    EXPECT_EQ(url.host(), std::nullopt);
}

TEST(URL, appends_components_with_one_slash_between) {
    const auto append = [](const char* base, const char* path) {
        return URL::URLWithString(base)->URLByAppendingPathComponent(path).absoluteString();
    };
    EXPECT_EQ(append("http://h:1/", "api/state"), "http://h:1/api/state");
    EXPECT_EQ(append("http://h:1", "api/state"), "http://h:1/api/state");
    EXPECT_EQ(append("http://h:1/a", "b"), "http://h:1/a/b");
    EXPECT_EQ(append("http://h:1/a?q#f", "b"), "http://h:1/a/b?q#f");
    EXPECT_EQ(append("http://h:1/", "a b?c#d%"), "http://h:1/a%20b%3Fc%23d%25");
}

TEST(URL, keeps_host_and_port_when_something_is_appended) {
    const auto url = URL::URLWithString("http://localhost:4711/")->URLByAppendingPathComponent("x");
    EXPECT_EQ(url.host(), "localhost");
    EXPECT_EQ(url.port(), 4711);
}

} // namespace
} // namespace harbrook::tests
