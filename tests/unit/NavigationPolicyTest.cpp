#include "window/NavigationPolicy.h"

#include <gtest/gtest.h>

namespace harbrook::tests {
namespace {

constexpr std::int64_t port = 4711;
constexpr auto allow = NavigationDecision::allow;
constexpr auto external = NavigationDecision::openExternally;

struct Row {
    const char* url;
    NavigationDecision decision;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.url;
}

class NavigationPolicy : public testing::TestWithParam<Row> {};

TEST_P(NavigationPolicy, decides) {
    const auto url = URL::reported(GetParam().url);
    ASSERT_TRUE(url);
    EXPECT_EQ(decidePolicy(url, port), GetParam().decision) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigationPolicy,
    testing::Values(
        Row{"http://localhost:4711/", allow}, Row{"http://localhost:4711/api/state?a=b#/ports", allow},
        Row{"https://localhost:4711/", allow}, Row{"http://localhost:3000/", external},
        Row{"http://localhost/", external}, Row{"https://localhost/", external},
        Row{"http://127.0.0.1:4711/", external}, Row{"http://[::1]:4711/", external},
        Row{"http://example.com/", external}, Row{"https://example.com:4711/", external},
        Row{"mailto:ada@example.com", external}, Row{"about:blank", allow}, Row{"about:srcdoc", allow},
        Row{"data:text/html,hi", allow}, Row{"blob:http://localhost:4711/1-2", allow},
        Row{"file:///etc/hosts", allow}, Row{"javascript:alert(1)", allow}, Row{"tel:+123", allow},
        Row{"custom://anything:3000/", allow}));

INSTANTIATE_TEST_SUITE_P(
    Spellings, NavigationPolicy,
    testing::Values(
        Row{"http://user:word@localhost:4711/", allow}, Row{"http://localhost:04711/", allow},
        Row{"HTTP://localhost:4711/", allow}, Row{"ftp://localhost:4711/", allow},
        Row{"//localhost:4711/", allow}, Row{"http://localhost:4711/?next=http://evil.example/", allow},
        Row{"http://localhost:4711@evil.example/", external},
        Row{"http://evil.example\\@localhost:4711/", external},
        Row{"http://localhost:4711\\@evil.example/", allow},
        Row{"http://localhost:4711%2F@evil.example/", external}, Row{"http://localhost.:4711/", external},
        Row{"http://LOCALHOST:4711/", external}, Row{"http://sub.localhost:4711/", external},
        Row{"http://localhost.evil.example:4711/", external}, Row{"http://localhos%74:4711/", external},
        Row{"http://xn--lcalhost-54a:4711/", external},
        Row{"http://l\xC3\xB6"
            "calhost:4711/",
            external},
        Row{"http://localhost:/", external}, Row{"http://localhost:47110/", external},
        Row{"http://localhost:471/", external}, Row{"http://localhost:99999999999999999999/", external},
        Row{"http://0.0.0.0:4711/", external}, Row{"http://2130706433:4711/", external},
        Row{"http://[::ffff:127.0.0.1]:4711/", external},
        Row{"http://example.com/#@localhost:4711/", external},
        Row{"http://example.com/?@localhost:4711/", external}, Row{"mailto:localhost:4711", external},
        // What cannot be taken apart goes by its scheme, and what looks like another address inside one is
        // none.
        Row{"mailto:a@b.c?subject=[bug]&body=https://c", external},
        Row{"mailto:a@b.c?body=http://localhost:4711/", external}, Row{"mailto:[a", external},
        Row{"http://[localhost:4711/", external}, Row{"http://localhost:4711]/", external},
        Row{"http://localhost]:4711/", external}, Row{"http://[localhost]4711/", external},
        Row{"http://localhost:4711:4711/", external}, Row{"http://localhost:+4711/", external},
        Row{"http://localhost:4711x/", external}, Row{"http://localhost: 4711/", external},
        Row{"http://local host:4711/", external}, Row{"http://localhost%3A4711/", external},
        Row{"http://a@b@localhost:4711/", allow}, Row{"http://localhost:4711@a@b/", external},
        Row{"http:localhost:4711/", external}, Row{"http:/localhost:4711/", external}, Row{"http:", external},
        Row{"https://", external}, Row{"http:///localhost:4711/", external}, Row{"https://h/#/#x", external},
        Row{"https://h/100%", external}, Row{"https://h/?a[]=|", external},
        Row{"http://localhost:4711/100%#/#x|[]", allow}, Row{"data:text/html,http://localhost:3000", allow},
        Row{"blob:http://localhost:3000/1", allow}, Row{"javascript:location='http://x'", allow},
        Row{"about:blank#http://localhost:3000", allow}, Row{"custom:[http://", allow},
        Row{"custom://[", allow},
        // Schemes are compared as they are written; engines report them in lower case.
        Row{"HTTP://example.com/", allow}, Row{"Mailto:ada@example.com", allow}));

TEST(NavigationPolicyWithoutURL, allows) {
    EXPECT_EQ(decidePolicy(std::nullopt, port), allow);
}

TEST(NavigationPolicyBeforeTheAnnouncement, takes_no_address_for_the_server_but_port_0) {
    const auto decide = [](const char* url) { return decidePolicy(URL::URLWithString(url), 0); };
    EXPECT_EQ(decide("http://localhost/"), external);
    EXPECT_EQ(decide("http://localhost:1/"), external);
    EXPECT_EQ(decide("http://localhost:47545/"), external);
    EXPECT_EQ(decide("http://localhost:0/"), allow);
    EXPECT_EQ(decide("about:blank"), allow);
}

} // namespace
} // namespace harbrook::tests
