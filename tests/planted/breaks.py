"""One break, at least, for each promise of docs/security.md, and for each test that is named there."""

from dataclasses import dataclass


@dataclass
class Break:
    promise: str  # the beginning of a row of the document
    title: str
    edits: list  # of (file, what stands there, what is planted instead)
    fails: dict  # the tests that must fail, each with a regular expression that fits its failure

    def planted_texts(self, root):
        """The changed files. The first place counts where a text stands more than once."""
        texts = {}
        for file, right, wrong in self.edits:
            text = texts.get(file) or (root / file).read_text()
            if right not in text:
                raise LookupError(f"{file} has no {right!r} any more")
            texts[file] = text.replace(right, wrong, 1)
        return texts


CONTEXT_MENU = "platform/gtk/web/WebContextMenu.cpp"
ENGINE = "platform/gtk/web/WebEngine.cpp"
GLOBALS = "app/Globals.cpp"
LAUNCH = "server/ServerLaunch.cpp"
PROCESS_INFO = "platform/gtk/foundation/ProcessInfo.cpp"
LOADS = "platform/gtk/web/WebViewLoads.cpp"
NAVIGATION = "window/Navigation.cpp"
POLICY = "window/NavigationPolicy.cpp"
REFUSALS = "platform/gtk/web/WebRefusals.cpp"
SANDBOX = "platform/gtk/web/SandboxPreflight.cpp"
SESSION = "platform/gtk/web/WebSession.cpp"
TRACKER = "platform/gtk/web/LoadTracker.cpp"
VALUE = "platform/gtk/web/ScriptJSON.cpp"
VIEW = "platform/gtk/web/WebView.cpp"
WINDOW = "window/MainWindow.cpp"

OPENED = "test_navigation.py::test_what_is_not_the_shells_server_opens_in_the_browser"
STAYS = "test_navigation.py::test_the_shells_server_stays_in_the_view"
TOKEN = "test_hardening.py::test_the_token_is_on_no_command_line_in_no_file_and_in_no_address"

IS_THE_SERVER = 'url->host() == "localhost" && url->port() == serverPort'
SERVER_IN_TEXT = '"localhost:" + std::to_string(serverPort)'
TOKEN_IS_MADE = "dataDir(makeDataDir(platform)) {}"

# Views and windows of a page's own.
MAKE_WINDOW = """auto* other = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", viewOf(self).web_.get(), nullptr));
auto* window = gtk_window_new();
gtk_window_set_child(GTK_WINDOW(window), other);
gtk_window_present(GTK_WINDOW(window));
return other;"""

# What a failed load may leave.
LITTER = """const auto self = shared_from_this();
g_timeout_add_seconds(3600, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
static_cast<void>(dup(0));
std::fill_n(new volatile char[16384], 16384, 'x');
g_thread_unref(g_thread_new(nullptr, [](gpointer) -> gpointer { for (;;) pause(); }, nullptr));"""

HANG = """gtk_window_present(sheet_.get());
g_timeout_add(1500, [](gpointer) -> gboolean { g_usleep(60 * G_USEC_PER_SEC); return G_SOURCE_REMOVE; }, nullptr);"""

ENVIRONMENT_OF_NOW = """[] {
    Environment all;
    for (char** one = environ; *one; ++one) {
        const std::string text(*one);
        all.emplace(text.substr(0, text.find('=')), text.substr(text.find('=') + 1));
    }
    return all;
}()"""


def include(file, header, beside):
    """An edit that lets a file use what it did not need before."""
    return (file, f'#include "{beside}"', f'#include "{beside}"\n#include <{header}>')


BREAKS = [
    Break(
        "A document that comes",
        "what is dropped is taken",
        [(ENGINE, "refuseDrops(GTK_WIDGET(view.get()));", "static_cast<void>(refuseDrops);")],
        {
            "test_drops.py::test_a_dropped_file_does_not_take_the_dashboards_place": "hears nothing of the drag",
            "test_drops.py::test_a_dropped_address_does_not_take_the_dashboards_place": "hears nothing of the drag",
        },
    ),
    Break(
        "A document that comes",
        "any document gets the token",
        [(ENGINE, "localPages.data(), nullptr", "nullptr, nullptr")],
        {"test_page.py::test_a_document_that_is_no_page_of_the_servers_has_neither_token_nor_class": "no 'request'"},
    ),
    Break(
        "What is started for the user",
        "the server gets the ids of the launch",
        [(PROCESS_INFO, "environment_.erase(name)", "static_cast<void>(name)")],
        {"test_server_launch.py::test_the_server_does_not_pass_for_the_program_that_was_launched": "DESKTOP_STARTUP_ID"},
    ),
    Break(
        "Every navigation",
        "any address stays in the view",
        [(POLICY, "return hasExternalScheme(*url) ? NavigationDecision::openExternally : ", "return ")],
        {
            f"{OPENED}[http://localhost:3000/]": "is asked for http://localhost:3000/",
            "test_navigation.py::test_a_frame_goes_by_the_same_rule": "is asked for http://example.com/framed",
            "test_navigation.py::test_a_form_goes_by_the_same_rule": "is asked for http://example.com/found",
            "test_navigation.py::test_a_redirect_to_elsewhere_opens_in_the_browser_and_is_a_failed_load": "is asked for http",
        },
    ),
    Break(
        "Every navigation",
        "only the root of the server stays in the view",
        [(POLICY, IS_THE_SERVER, f'{IS_THE_SERVER} && url->absoluteString().ends_with("/")')],
        {
            f"{STAYS}[/other]": "no 'request'",
            "test_navigation.py::test_a_redirect_within_the_server_is_followed": "no page number 2",
        },
    ),
    Break(
        "The decision is made on the address",
        "whatever names the server passes for it",
        [(POLICY, IS_THE_SERVER, f"url->absoluteString().find({SERVER_IN_TEXT}) != std::string::npos")],
        {f"{OPENED}[http://localhost:PORT@example.com/]": "is asked for http://localhost:"},
    ),
    Break(
        "The decision is made on the address",
        "any host that begins as the server's does passes for it",
        [(POLICY, 'url->host() == "localhost"', 'url->host().value_or("").starts_with("localhost")')],
        {
            f"{OPENED}[http://localhost.:PORT/]": "is asked for http://localhost.:",
            f"{OPENED}[http://localhost.example.com:PORT/]": "is asked for http://localhost.example",
        },
    ),
    Break(
        "The decision is made on the address",
        "the server is known by one spelling only",
        [(POLICY, IS_THE_SERVER, f'url->absoluteString().starts_with("http://" + std::string({SERVER_IN_TEXT}))')],
        {f"{STAYS}[http://user:secret@localhost:PORT/other]": "no 'request'"},
    ),
    Break(
        "What is opened outside",
        "addresses are encoded once more",
        [("platform/gtk/foundation/Workspace.cpp", "url.absoluteString().c_str(), context", 'g_uri_escape_string(url.absoluteString().c_str(), ":/?=&@", TRUE), context')],
        {f"{OPENED}[https://example.com/#/#x]": "is asked for https://example.com/#/#x"},
    ),
    Break(
        "No second window",
        "a request for a window comes twice",
        [(VIEW, "webkit_policy_decision_ignore(decision);\n    requestNewWindow", "webkit_policy_decision_use(decision);\n    requestNewWindow")],
        {"test_navigation.py::test_a_new_window_is_never_made[link-http://example.com/new]": "at most one is opened"},
    ),
    Break(
        "No second window",
        "a window is made",
        [
            (VIEW, "webkit_policy_decision_ignore(decision);\n    requestNewWindow", "webkit_policy_decision_use(decision);\n    if (false) requestNewWindow"),
            (VIEW, "viewOf(self).requestNewWindow(addressOf(action));\n        return nullptr;", MAKE_WINDOW),
        ],
        {
            "test_navigation.py::test_a_new_window_is_never_made[link-about:blank]": "assert 2 == 1",
            "test_navigation.py::test_a_new_window_is_never_made[script-about:blank]": "False is True",
        },
    ),
    Break(
        "The engine's own error pages",
        "the engine shows its error page",
        [(VIEW, "        return TRUE;\n    };\n    const auto terminated", "        return FALSE;\n    };\n    const auto terminated")],
        {"test_loading.py::test_a_failed_load_keeps_the_page_and_shows_no_page_of_the_engines": "the page is gone"},
    ),
    Break(
        "The engine's own error pages",
        "the engine asks for passwords",
        [(REFUSALS, 'connections.add(view, "authenticate", password, nullptr);', "static_cast<void>(password);")],
        {
            "test_loading.py::test_a_page_that_asks_for_a_password_shows_no_question_of_the_engines": "no page number 2",
        },
    ),
    Break(
        "The blank document",
        "the blank document is a page like any other",
        [(LOADS, "webkit_web_view_load_html(web_.get(), blankDocument, nullptr)", 'webkit_web_view_load_uri(web_.get(), "about:blank")')],
        {"test_navigation.py::test_nothing_comes_before_the_first_page_in_its_history": "assert 2 == 1"},
    ),
    Break(
        "The blank document",
        "commands reach the blank document",
        [(VIEW, "if (!loads_.hasPage()) return answer", "if (false) return answer")],
        {"BlankDocumentTest.cpp::runs_no_script_of_the_shells": "sum.has_value"},
    ),
    Break(
        "The blank document",
        "the blank document is decided on",
        [(TRACKER, "return warmingUp_ && isBlank(address);", "return false && isBlank(address);")],
        {"LoadTrackerTest.cpp::the_warm_up_is_nobodys_business": "isWarmUpDecision"},
    ),
    Break(
        "It is there before",
        "the token comes after the page's scripts",
        [(WINDOW, "UserScriptInjectionTime::atDocumentStart", "UserScriptInjectionTime::atDocumentEnd")],
        {"test_page.py::test_the_page_has_token_and_class_before_its_first_script": "False is True"},
    ),
    Break(
        "It is there before",
        "frames get the token",
        [(WINDOW, "UserScriptInjectionTime::atDocumentStart, true}", "UserScriptInjectionTime::atDocumentStart, false}")],
        {"test_page.py::test_frames_of_the_page_have_neither_token_nor_class": "'native': True"},
    ),
    Break(
        "It is on no command line",
        "the token is on the server's command line",
        [(LAUNCH, "task->setArguments({script.string()})", "task->setArguments({script.string(), globals.apiToken})")],
        {TOKEN: "command line of"},
    ),
    Break(
        "It is on no command line",
        "the token is in the log",
        [(LAUNCH, "const auto outputPipe", "if (log) log->writeData(globals.apiToken);\n    const auto outputPipe")],
        {TOKEN: "logs/server.log"},
    ),
    Break(
        "It is on no command line",
        "the token is in a temporary file for a while",
        [
            include(NAVIGATION, "fstream", "app/AppDelegate.h"),
            (NAVIGATION, "platform_->sharedWorkspace().openURL(*action.requestURL);", 'const auto file = std::filesystem::temp_directory_path() / "token";\nstd::ofstream(file) << globals_->apiToken << std::flush;\nplatform_->mainQueue().asyncAfter(1.0, [file] { std::filesystem::remove(file); });\nplatform_->sharedWorkspace().openURL(*action.requestURL);'),
        ],
        {TOKEN: "tmp/token"},
    ),
    Break(
        "It is on no command line",
        "the token is in the page's address",
        [(WINDOW, "URLRequest request(globals_->baseURL());", 'URLRequest request(*URL::URLWithString(globals_->baseURL().absoluteString() + "?" + globals_->apiToken));')],
        {TOKEN: "not in request|for request in"},
    ),
    Break(
        "It is on no command line",
        "the token is printed",
        [include(GLOBALS, "iostream", "app/Globals.h"), (GLOBALS, TOKEN_IS_MADE, "dataDir(makeDataDir(platform)) { std::cerr << apiToken << std::endl; }")],
        {TOKEN: "output-0.txt"},
    ),
    Break(
        "It is on no command line",
        "the token is in the environment of all that is started",
        [include(GLOBALS, "cstdlib", "app/Globals.h"), (GLOBALS, TOKEN_IS_MADE, 'dataDir(makeDataDir(platform)) { setenv("SECRET", apiToken.c_str(), 1); }')],
        {TOKEN: "environment of"},
    ),
    Break(
        "No proxy",
        "the engine asks for a proxy",
        [(SESSION, "WEBKIT_NETWORK_PROXY_MODE_NO_PROXY", "WEBKIT_NETWORK_PROXY_MODE_DEFAULT")],
        {"test_hardening.py::test_no_proxy_stands_between_the_shell_and_its_server": "no page number 1|== \\[\\]"},
    ),
    Break(
        "No proxy",
        "the session asks for a proxy",
        [("platform/gtk/foundation/URLSession.cpp", ', "proxy-resolver",\n        nullptr, nullptr', ", nullptr")],
        {"test_hardening.py::test_no_proxy_stands_between_the_shell_and_its_server": "no 'request'|== \\[\\]"},
    ),
    Break(
        "A certificate",
        "any certificate will do",
        [(SESSION, "WEBKIT_TLS_ERRORS_POLICY_FAIL", "WEBKIT_TLS_ERRORS_POLICY_IGNORE")],
        {"test_hardening.py::test_an_untrusted_certificate_is_refused": "GET / HTTP/1.1"},
    ),
    Break(
        "Location, notifications",
        "whatever a page asks for is allowed",
        [(REFUSALS, "webkit_permission_request_deny(request)", "webkit_permission_request_allow(request)")],
        {
            "test_hardening.py::test_the_place_is_not_told": "assert 2 == 1",
            "test_hardening.py::test_notifications_are_denied": "'granted' == 'denied'",
            "test_hardening.py::test_the_pointer_is_not_locked": "'locked' == 'refused'",
            "test_hardening.py::test_the_clipboard_is_not_read": "'allowed' == 'NotAllowedError'",
            "CaptureTest.cpp::a_device_that_is_there_is_not_given_to_the_page": '"given"',
        },
    ),
    Break(
        "Location, notifications",
        "a page is told that it may",
        [(REFUSALS, "WEBKIT_PERMISSION_STATE_DENIED", "WEBKIT_PERMISSION_STATE_GRANTED")],
        {"test_hardening.py::test_a_page_that_asks_what_it_may_is_never_told_yes": "'granted'"},
    ),
    Break(
        "Full screen",
        "a page may fill the screen",
        [(ENGINE, "webkit_settings_set_enable_fullscreen(settings.get(), FALSE)", "webkit_settings_set_enable_fullscreen(settings.get(), TRUE)")],
        {"test_hardening.py::test_full_screen_is_not_the_pages_to_enter": "True is False"},
    ),
    Break(
        "No file chooser",
        "the engine shows its dialogs",
        [
            (REFUSALS, 'connections.add(view, "run-file-chooser", file, nullptr);', "static_cast<void>(file);"),
            (REFUSALS, 'connections.add(view, "run-color-chooser", color, nullptr);', "static_cast<void>(color);"),
            (REFUSALS, 'connections.add(view, "print", print, nullptr);', "static_cast<void>(print);"),
        ],
        {
            "test_hardening.py::test_no_file_is_chosen": "'2 windows' == 'cancelled'",
            "test_hardening.py::test_no_window_of_the_engines_is_shown": "there is the one window|the shell was asked",
        },
    ),
    Break(
        "Nothing is downloaded",
        "downloads go nowhere",
        [(VIEW, "    requestNewWindow(url->absoluteString());", "")],
        {"test_hardening.py::test_a_download_goes_to_the_browser[type]": "is asked for http"},
    ),
    Break(
        "Nothing is downloaded",
        "downloads run on",
        [(VIEW, "    webkit_download_cancel(download);", "")],
        {
            "test_hardening.py::test_a_download_goes_to_the_browser": r"== set\(\)",
            "test_hardening.py::test_what_is_no_web_address_is_not_downloaded": r"== set\(\)",
        },
    ),
    Break(
        "The context menu",
        "the menu is the engine's",
        [(VIEW, "|| !keepSensibleItems(menu);", "|| false;")],
        {"test_hardening.py::test_the_context_menu_has_only_what_makes_sense": "Extra items in the left set"},
    ),
    Break(
        "The context menu",
        "the inspector is in every build",
        [(CONTEXT_MENU, "#ifndef NDEBUG", "#if 1"), (ENGINE, "#ifndef NDEBUG", "#if 1")],
        {"test_hardening.py::test_the_context_menu_has_only_what_makes_sense": "Inspect Element"},
    ),
    Break(
        "The process that runs the page",
        "there is no sandbox",
        [(SANDBOX, 'g_setenv(variable, "0", TRUE)', 'g_setenv(variable, "1", TRUE)')],
        {"test_surroundings.py::test_the_page_runs_in_the_sandbox": "is_in_sandbox"},
    ),
    Break(
        "The process that runs the page",
        "the sandbox stays where it cannot be",
        [(SANDBOX, 'g_setenv(variable, "1", TRUE)', 'g_setenv(variable, "0", TRUE)')],
        {"test_surroundings.py::test_where_namespaces_are_refused_it_runs_without_the_sandbox": "no server number 0|no page number 1"},
    ),
    Break(
        "A page's message",
        "half a character spoils a message",
        [(VALUE, "    replaceLoneSurrogates(text);", "")],
        {"test_hardening.py::test_messages_of_any_shape_do_no_harm": "the last one has arrived"},
    ),
    Break(
        "A page's message",
        "messages may be nested however deep",
        [(VALUE, "tooDeep = tooDeep || depth > deepest;", "static_cast<void>(depth);")],
        {"test_hardening.py::test_messages_of_any_shape_do_no_harm": "the program has ended"},
    ),
    Break(
        "Script dialogs",
        "closing is the first button",
        [("platform/gtk/window/Alert.cpp", "self.end(self.choices_.back()->response);", "self.end(self.choices_.front()->response);")],
        {
            "test_dialogs.py::test_closing_the_sheet_is_cancel": r"\[True\] == \[False\]",
            "test_dialogs.py::test_escape_is_cancel": r"\[True\] == \[False\]",
        },
    ),
    Break(
        "Script dialogs",
        "an open dialog holds everything up",
        [("platform/gtk/window/Alert.cpp", "gtk_window_present(sheet_.get());", HANG)],
        {
            "test_dialogs.py::test_the_status_is_polled_while_a_dialog_is_open": "3 polls",
        },
    ),
    Break(
        "Script dialogs",
        "nobody quits while a dialog is open",
        [("platform/gtk/app/Application.cpp", "void Application::terminate() {", "void Application::terminate() {\n    if (g_list_model_get_n_items(gtk_window_get_toplevels()) > 1) return;")],
        {"test_dialogs.py::test_the_program_quits_while_a_dialog_is_open": "TimeoutExpired"},
    ),
    Break(
        "A page that asks to stay",
        "a page that asks to stay is kept",
        [(VIEW, "question->answer(true);\n        break;\n    case WEBKIT_SCRIPT_DIALOG_PROMPT", "question->answer(false);\n        break;\n    case WEBKIT_SCRIPT_DIALOG_PROMPT")],
        {"test_dialogs.py::test_a_page_that_asks_to_stay_is_left_all_the_same": "no page number 2"},
    ),
    Break(
        "A failed load",
        "a failed load is tried twice",
        [(NAVIGATION, "    platform_->mainQueue().asyncAfter(retryDelay", "    platform_->mainQueue().asyncAfter(2 * retryDelay, whileAlive(&AppDelegate::loadBaseURL));\n    platform_->mainQueue().asyncAfter(retryDelay")],
        {"test_loading.py::test_a_server_that_answers_nothing_is_asked_again_every_second_and_a_half": "is not loaded again|assert all"},
    ),
    Break(
        "A failed load",
        "a refused redirect is no failed load",
        [(TRACKER, "    const bool ownLoadIsNext", "    if (own_ == Own::none) return false;\n    const bool ownLoadIsNext")],
        {
            "LoadTrackerTest.cpp::an_own_load_whose_redirect_the_shell_refuses_has_failed": "reportsFailure",
            "test_navigation.py::test_a_redirect_to_elsewhere_opens_in_the_browser_and_is_a_failed_load": "no page number 2",
        },
    ),
    Break(
        "A failed load",
        "a refused navigation is a failed load",
        [(VIEW, "        webkit_policy_decision_ignore(decision);\n    }\n", "        webkit_policy_decision_ignore(decision);\n        if (delegate) delegate->didFailProvisionalNavigation({});\n    }\n")],
        {
            "test_navigation.py::test_a_link_to_elsewhere_is_cancelled_before_any_load_and_is_no_failed_load":
                "the page is not loaded again",
        },
    ),
    Break(
        "However often a load fails",
        "a failed load leaves something of everything",
        [
            include(LOADS, "unistd.h", "platform/gtk/web/WebView.h"),
            include(LOADS, "algorithm", "platform/gtk/web/WebView.h"),
            (LOADS, "const GError& error) {\n    const auto self = shared_from_this();", "const GError& error) {\n" + LITTER),
        ],
        {
            "FailedLoadsTest.cpp::two_hundred_in_a_row_leave_nothing_behind":
                "(?s)pendingSources.*descriptors.*threads.*allocatedMemory",
        },
    ),
    Break(
        "However often a load fails",
        "the shell gives up",
        [(NAVIGATION, "    platform_->mainQueue().asyncAfter(retryDelay", "    static int left = 50;\n    if (left-- > 0) platform_->mainQueue().asyncAfter(retryDelay")],
        {"NavigationTest.cpp::retries_go_on_without_limit_or_growth_until_the_server_answers": "Expected|Which is|Value of"},
    ),
    Break(
        "What is started for the user",
        "programs get what the engine was told",
        [("platform/gtk/foundation/Workspace.cpp", "if (!environment_.contains(name)) g_app", "if (false) g_app")],
        {"test_navigation.py::test_what_is_opened_gets_the_users_own_environment": "not in"},
    ),
    Break(
        "What is started for the user",
        "the server gets what the engine was told",
        [include(LAUNCH, "unistd.h", "server/ServerLaunch.h"), (LAUNCH, "serverEnvironment(process.environment(), ", f"serverEnvironment({ENVIRONMENT_OF_NOW}, ")],
        {"test_navigation.py::test_what_is_opened_gets_the_users_own_environment": "not in"},
    ),
]
