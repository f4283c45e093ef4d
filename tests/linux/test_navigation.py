"""Where navigations go: what stays in the view, what opens in the default browser, what does nothing."""

import time

import pytest

from harness.browser import RecordingBrowser
from harness.page import page
from harness.server import Plan
from harness.waiting import stays, wait_until

# The delay after which a failed load is tried again, and what is longer.
RETRY = 1.5
A_WHILE = 2.2


@pytest.fixture
def view(shell, browser):
    """A running shell whose page can be sent somewhere."""
    shell.start()
    shell.server.wait_for_page()
    shell.server.evaluate("void (window.first_page = true)")
    return shell


def follow(shell, address):
    shell.server.run(f"location.href = {address!r}")


def still_there(shell):
    return shell.server.evaluate("window.first_page ?? false")


# PORT stands for the port of the shell's own server.
EXTERNAL = [
    ("http://localhost:3000/", None),
    ("http://localhost/", None),
    ("http://127.0.0.1:PORT/", None),
    ("http://[::1]:PORT/", None),
    ("http://example.com/docs?a=b#c", None),
    ("https://example.com/", None),
    ("mailto:support@example.com?subject=Hello", None),
    # Spellings, with what the engine makes of them.
    ("http://localhost.:PORT/", None),
    ("http://localhost:PORT@example.com/", None),
    ("http://example.com/#@localhost:PORT/", None),
    ("http://localhost\\@example.com:PORT/", "http://localhost/@example.com:PORT/"),
    ("http://lócalhost:PORT/", "http://xn--lcalhost-v3a:PORT/"),
    ("http://localhost.example.com:PORT/", None),
    ("HTTP://Example.COM/A", "http://example.com/A"),
    ("http://2130706433:PORT/", "http://127.0.0.1:PORT/"),
    ("//example.com/x", "http://example.com/x"),
    # The browser gets what the engine has, whatever it holds.
    ("https://example.com/#/#x", None),
    ("https://example.com/a?b[0]=100%&c=d|e#f#g", None),
    ("mailto:a@b.example?subject=[bug]&body=https://c", None),
]


@pytest.mark.parametrize("address, opened", EXTERNAL, ids=[address for address, _ in EXTERNAL])
def test_what_is_not_the_shells_server_opens_in_the_browser(view, browser, address, opened):
    port = str(view.server.port)
    follow(view, address.replace("PORT", port))
    browser.wait_for((opened or address).replace("PORT", port))
    assert len(browser.opened) == 1
    assert still_there(view)


LOCAL = [
    "http://localhost:PORT/other",
    "http://LOCALHOST:PORT/other",
    "http://localhost:0PORT/other",
    "http://%6cocalhost:PORT/other",
    "http://user:secret@localhost:PORT/other",
    "http://localhost:PORT\\other",
    "/other",
]


@pytest.mark.parametrize("address", LOCAL)
def test_the_shells_server_stays_in_the_view(view, browser, address):
    root = f"http://localhost:{view.server.port}"
    view.server.answer("/other", body=f"<script>fetch('{root}/shown')</script>")
    follow(view, address.replace("PORT", str(view.server.port)))
    view.server.wait_for_request("/shown")
    assert browser.opened == []


def test_the_scheme_of_the_shells_own_port_is_not_looked_at(view, browser):
    # Nothing speaks TLS there: the load fails, and the view comes back.
    follow(view, f"https://localhost:{view.server.port}/")
    view.server.wait_for_page(2)
    assert browser.opened == []


INNER = [
    "about:blank",
    "about:srcdoc",
    "data:text/html,inner",
    "blob",
]


@pytest.mark.parametrize("address", INNER)
def test_addresses_without_a_server_stay_in_the_view(view, browser, address):
    source = "URL.createObjectURL(new Blob(['inner'], {type: 'text/html'}))" if address == "blob" else repr(address)
    loaded = view.server.evaluate(
        "new Promise(done => { const frame = document.createElement('iframe');"
        f"frame.onload = () => done(true); frame.src = {source}; document.body.append(frame) }})"
    )
    assert loaded is True
    assert browser.opened == []
    assert still_there(view)


def test_a_frame_goes_by_the_same_rule(view, browser):
    view.server.evaluate("void (document.body.innerHTML += '<iframe src=\"http://example.com/framed\"></iframe>')")
    browser.wait_for("http://example.com/framed")
    assert len(browser.opened) == 1


def test_a_form_goes_by_the_same_rule(view, browser):
    view.server.evaluate(
        "void (document.body.innerHTML += '<form action=\"http://example.com/found\"><input name=q value=x></form>')"
    )
    view.server.run("document.forms[0].submit()")
    browser.wait_for("http://example.com/found?q=x")
    assert still_there(view)


def test_a_redirect_to_elsewhere_opens_in_the_browser_and_is_a_failed_load(view, browser):
    view.server.answer("/away", status=302, headers={"Location": "http://example.com/away"})
    follow(view, "/away")
    browser.wait_for("http://example.com/away")
    opened = time.monotonic()
    view.server.wait_for_page(2)
    assert time.monotonic() - opened > RETRY - 0.3
    assert view.server.evaluate("[location.pathname, location.hash]") == ["/", ""]
    assert len(browser.opened) == 1


def test_a_root_that_redirects_to_elsewhere_is_asked_for_again(make_shell):
    shell = make_shell(Plan(answers={"/": {"status": 302, "headers": {"Location": "http://example.com/"}}}))
    browser = RecordingBrowser(shell.home)
    shell.start()
    wait_until("it is opened twice", lambda: len(browser.opened) >= 2)
    shell.server.answer("/", body=page())
    shell.server.wait_for_page()


def test_a_link_to_elsewhere_is_cancelled_before_any_load_and_is_no_failed_load(view, browser):
    follow(view, "http://example.com/away")
    browser.wait_for("http://example.com/away")
    stays("the page is not loaded again", lambda: len(view.server.requests("/")) == 1, A_WHILE)
    assert still_there(view)


@pytest.mark.parametrize("answer", [{"status": 204}, {"headers": {"Content-Type": "application/x-thing"}, "body": "x"}])
def test_a_link_to_what_is_no_page_is_a_failed_load(view, browser, answer):
    view.server.answer("/thing", **answer)
    follow(view, "/thing")
    view.server.wait_for_page(2)
    assert view.server.evaluate("location.pathname") == "/"


def test_a_page_that_stops_its_load_has_a_failed_load(view):
    view.server.answer("/slow", body="late", delay=30)
    view.server.run("location.href = '/slow'; setTimeout(() => window.stop(), 500)")
    view.server.wait_for_request("/slow")
    view.server.wait_for_page(2)
    assert view.server.evaluate("location.pathname") == "/"


def test_a_redirect_within_the_server_is_followed(view, browser):
    view.server.answer("/old", status=302, headers={"Location": "/new"})
    view.server.answer("/new", body=page("<h1>New</h1>"))
    follow(view, "/old")
    view.server.wait_for_page(2)
    assert view.server.evaluate("location.pathname") == "/new"
    assert browser.opened == []


def test_a_change_of_the_hash_loads_nothing(view, browser):
    requests = len(view.server.requests("/"))
    view.server.evaluate("void (location.hash = '#/ports')")
    view.server.evaluate("void history.back()")
    assert still_there(view)
    assert len(view.server.requests("/")) == requests
    assert browser.opened == []


def test_nothing_comes_before_the_first_page_in_its_history(view):
    assert view.server.evaluate("history.length") == 1
    view.server.evaluate("void history.back()")
    assert still_there(view)


def test_commands_before_the_first_page_leave_nothing_in_its_history(make_shell):
    shell = make_shell(Plan(answers={"/": {"body": page(), "delay": 4}}))
    browser = RecordingBrowser(shell.home)
    shell.start()
    shell.server.wait_for_request("/")
    screen = shell.desktop.screen
    wait_until("the window has the keys", lambda: screen.active_window() == shell.window().number)
    screen.press("ctrl+2", "ctrl+3", "ctrl+4", "ctrl+comma", "ctrl+1", "ctrl+4")
    shell.server.wait_for_page()
    assert shell.server.evaluate("[history.length, location.pathname, location.hash]") == [1, "/", ""]
    screen.press("alt+Left")
    shell.server.evaluate("void history.back()")
    stays("it is the same page", lambda: len(shell.server.requests("/")) == 1, 0.5)
    assert shell.server.evaluate("location.pathname") == "/"
    # From now on they are heard.
    screen.press("ctrl+4")
    wait_until("the view is shown", lambda: shell.server.evaluate("location.hash") == "#/ports")
    assert browser.opened == []


# New windows

WINDOWS = [
    ("http://example.com/new", True),
    ("mailto:someone@example.com", True),
    ("http://localhost:PORT/new", True),
    ("about:blank", False),
    ("javascript:void 0", False),
    ("data:text/html,new", False),
]


@pytest.mark.parametrize("address, opens", WINDOWS, ids=[address for address, _ in WINDOWS])
@pytest.mark.parametrize("way", ["link", "script"])
def test_a_new_window_is_never_made(view, browser, way, address, opens):
    address = address.replace("PORT", str(view.server.port))
    if way == "link":
        view.server.evaluate(f"void (document.body.innerHTML += `<a id=link target=_blank href=\"{address}\">x</a>`)")
        view.server.run("document.getElementById('link').click()")
    else:
        view.server.evaluate(f"void setTimeout(() => {{ window.answer = window.open({address!r}) === null }}, 0)")
    if opens:
        browser.wait_for(address)
    stays("at most one is opened", lambda: browser.opened == ([address] if opens else []), 0.7)
    assert still_there(view)
    if way == "script":
        assert view.server.evaluate("window.answer") is True
    assert len(view.windows()) == 1


def test_what_is_opened_gets_the_users_own_environment(view, browser):
    follow(view, "http://example.com/")
    browser.wait_for("http://example.com/")
    told = ["GSK_RENDERER", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"]
    told += ["GIO_USE_POWER_PROFILE_MONITOR", "GIO_USE_NETWORK_MONITOR"]
    for name in told:
        assert name not in browser.environment
        assert name not in view.server.start["environment"]
