// velmor-weblogin: the client's web helper for the QQ sign-in page. It shows one web page in a
// window of its own (WebKitGTK) and reports, once, the session values that the exchange's final
// sign-in page carries, then ends. It runs as a process of its own so that the browser's event
// loop and any crash of it stay out of the client.
//
//   velmor-weblogin --url URL --host HOST[:PORT] --report-fd FD [--ca FILE] [--owner XID]
//
// Rules it keeps:
//   - only https pages are loaded (a navigation to anything else is refused), and their
//     certificates are verified: against the system's trust, or else against the client's
//     own CA bundle (--ca) with the host name checked;
//   - nothing is kept on disk: an ephemeral web context, no cache (the GL driver's shader
//     cache included), no cookies of anyone else;
//   - only a document whose address is https on HOST (port included) is read; from it, the
//     texts of the elements "key", "resultCode" and "coin_session_user_id". When the key and
//     the result code are both there, one line goes to FD and the helper ends:
//         page TAB resultCode TAB key TAB userId LF     (each value percent-encoded)
//   - Esc or closing the window ends it without a report (exit code 0); a failure to start
//     ends it with a non-zero code.
//   - its window is kept above the client's window XID (transient for it).
//   - when the page's web process ends (a crash, the browser's memory limit), the window says
//     so below the page and loads the first page again; after a few times it offers to instead.

#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

typedef struct {
    const char* url;
    const char* host;  // host[:port] of the documents that may carry the values
    const char* caFile;
    int reportFd;
    unsigned long owner;
    WebKitWebContext* context;
    GtkWidget* window;
    WebKitWebView* view;
    GtkWidget* notice;       // says that the page stopped, below it
    GtkWidget* noticeText;
    GtkWidget* reloadButton;
    int restarts;            // loads of the sign-in page after its web process ended
    gboolean restarting;     // such a load is under way
    GTlsDatabase* clientTrust;
    gboolean reported;
    int exitCode;
} Helper;

static const char kReadValues[] =
    "(function(){var ids=['resultCode','key','coin_session_user_id'];var out=[];"
    "for(var i=0;i<ids.length;i++){var e=document.getElementById(ids[i]);"
    "out.push(e?String(e.textContent).trim():'');}return out;})()";

// "host" or "host:port" of an address, the port left out when it is https's own.
static char* hostOf(GUri* uri) {
    const char* host = g_uri_get_host(uri);
    if (!host) return NULL;
    int port = g_uri_get_port(uri);
    if (port < 0 || port == 443) return g_ascii_strdown(host, -1);
    char* lower = g_ascii_strdown(host, -1);
    char* out = g_strdup_printf("%s:%d", lower, port);
    g_free(lower);
    return out;
}

static gboolean isHttps(const char* address) {
    return address && g_ascii_strncasecmp(address, "https://", 8) == 0;
}

static gboolean onAllowedHost(Helper* h, const char* address) {
    if (!isHttps(address)) return FALSE;
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, NULL);
    if (!uri) return FALSE;
    char* host = hostOf(uri);
    char* wanted = g_ascii_strdown(h->host, -1);
    // A host given without a port means https's own.
    if (g_str_has_suffix(wanted, ":443")) wanted[strlen(wanted) - 4] = 0;
    gboolean same = host && strcmp(host, wanted) == 0;
    g_free(host);
    g_free(wanted);
    g_uri_unref(uri);
    return same;
}

static void finish(Helper* h, int code) {
    h->exitCode = code;
    gtk_main_quit();
}

static void writeEncoded(GString* out, const char* value) {
    for (const unsigned char* p = (const unsigned char*)value; *p; ++p) {
        if (g_ascii_isalnum(*p) || *p == '-' || *p == '_' || *p == '.') g_string_append_c(out, (char)*p);
        else g_string_append_printf(out, "%%%02X", *p);
    }
}

static void report(Helper* h, const char* resultCode, const char* key, const char* userId) {
    if (h->reported) return;
    h->reported = TRUE;
    GString* line = g_string_new("page\t");
    writeEncoded(line, resultCode);
    g_string_append_c(line, '\t');
    writeEncoded(line, key);
    g_string_append_c(line, '\t');
    writeEncoded(line, userId);
    g_string_append_c(line, '\n');
    const char* p = line->str;
    size_t left = line->len;
    while (left > 0) {
        ssize_t n = write(h->reportFd, p, left);
        if (n <= 0) break;
        p += n;
        left -= (size_t)n;
    }
    memset(line->str, 0, line->len);
    g_string_free(line, TRUE);
    close(h->reportFd);
    finish(h, 0);
}

static char* elementText(JSCValue* list, unsigned index) {
    JSCValue* item = jsc_value_object_get_property_at_index(list, index);
    char* text = NULL;
    if (item && jsc_value_is_string(item)) text = jsc_value_to_string(item);
    if (item) g_object_unref(item);
    return text ? text : g_strdup("");
}

typedef struct {
    Helper* helper;
    char* address;
} Reading;

static void onValuesRead(GObject* source, GAsyncResult* result, gpointer data) {
    Reading* r = data;
    Helper* h = r->helper;
    JSCValue* values = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, NULL);
    // The document may have moved on meanwhile: only the one still shown counts.
    const char* shown = webkit_web_view_get_uri(h->view);
    if (values && jsc_value_is_array(values) && shown && strcmp(shown, r->address) == 0 && onAllowedHost(h, shown)) {
        char* resultCode = elementText(values, 0);
        char* key = elementText(values, 1);
        char* userId = elementText(values, 2);
        if (*key && *resultCode) report(h, resultCode, key, userId);
        memset(key, 0, strlen(key));
        g_free(resultCode);
        g_free(key);
        g_free(userId);
    }
    if (values) g_object_unref(values);
    g_free(r->address);
    g_free(r);
}

// The page's web process can end under the window (a crash, or the browser's memory limit):
// the view then stays blank and takes no input. The window says so and loads the sign-in page
// again, the first page and not the one that was shown (that may have been a form's answer or
// the final page, which must not be asked for twice). A page that keeps ending its process is
// not loaded again and again: after a few times the window offers to.
enum { kAutomaticRestarts = 3 };

static const char* terminationName(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "ended by the program";
    }
    return "ended";
}

static void restartPage(Helper* h) {
    ++h->restarts;
    h->restarting = TRUE;
    webkit_web_view_load_uri(h->view, h->url);
}

static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    Helper* h = data;
    fprintf(stderr, "velmor-weblogin: the page's web process %s\n", terminationName(reason));
    if (h->reported) return;
    const gboolean again = h->restarts < kAutomaticRestarts;
    gtk_label_set_text(GTK_LABEL(h->noticeText),
                       again ? "登录页面已停止运行，已重新加载。" : "登录页面已停止运行。");
    gtk_widget_set_visible(h->reloadButton, !again);
    gtk_widget_show(h->notice);
    if (again) restartPage(h);
}

static void onNoticeResponse(GtkInfoBar* bar, int response, gpointer data) {
    Helper* h = data;
    if (response == GTK_RESPONSE_ACCEPT) restartPage(h);
    else gtk_widget_hide(h->notice);
}

static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    Helper* h = data;
    // The notice of a stopped page stays until the page loaded again moves on.
    if (event == WEBKIT_LOAD_STARTED && !h->restarting) gtk_widget_hide(h->notice);
    if (event == WEBKIT_LOAD_FINISHED) h->restarting = FALSE;
    if (event != WEBKIT_LOAD_FINISHED || h->reported) return;
    const char* address = webkit_web_view_get_uri(view);
    if (!onAllowedHost(h, address)) return;
    GTlsCertificate* certificate = NULL;
    GTlsCertificateFlags errors = 0;
    // A document without a verified certificate never counts.
    if (!webkit_web_view_get_tls_info(view, &certificate, &errors) || !certificate) return;
    Reading* r = g_new0(Reading, 1);
    r->helper = h;
    r->address = g_strdup(address);
    // In a world of its own, so that the page's scripts cannot change what is read.
    webkit_web_view_evaluate_javascript(view, kReadValues, -1, "velmor-weblogin", NULL, NULL, onValuesRead, r);
}

static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (isHttps(address) || (address && strcmp(address, "about:blank") == 0)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A certificate the system does not trust may still be one of the client's own CA bundle.
static gboolean onTlsErrors(WebKitWebView* view, char* failingUri, GTlsCertificate* certificate,
                            GTlsCertificateFlags errors, gpointer data) {
    Helper* h = data;
    if (!h->clientTrust || !certificate || !isHttps(failingUri)) return FALSE;
    GUri* uri = g_uri_parse(failingUri, G_URI_FLAGS_NONE, NULL);
    if (!uri || !g_uri_get_host(uri)) {
        if (uri) g_uri_unref(uri);
        return FALSE;
    }
    GSocketConnectable* identity = g_network_address_new(g_uri_get_host(uri), 443);
    GTlsCertificateFlags flags = g_tls_database_verify_chain(h->clientTrust, certificate,
                                                             G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity,
                                                             NULL, G_TLS_DATABASE_VERIFY_NONE, NULL, NULL);
    g_object_unref(identity);
    if (flags != 0) {
        g_uri_unref(uri);
        return FALSE;
    }
    webkit_web_context_allow_tls_certificate_for_host(h->context, certificate, g_uri_get_host(uri));
    g_uri_unref(uri);
    webkit_web_view_load_uri(view, failingUri);
    return TRUE;
}

static gboolean onKey(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    finish(data, 0);
    return TRUE;
}

static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer data) {
    finish(data, 0);
    return TRUE;
}

static void onRealize(GtkWidget* widget, gpointer data) {
    Helper* h = data;
    if (!h->owner) return;
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, (Window)h->owner);
    if (!owner) return;
    gdk_window_set_transient_for(gtk_widget_get_window(widget), owner);
    g_object_unref(owner);
}

static int usage(void) {
    fprintf(stderr, "usage: velmor-weblogin --url URL --host HOST[:PORT] --report-fd FD [--ca FILE] [--owner XID]\n");
    return 2;
}

int main(int argc, char** argv) {
    Helper h;
    memset(&h, 0, sizeof h);
    h.reportFd = -1;
    h.exitCode = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--url") == 0) h.url = argv[i + 1];
        else if (strcmp(argv[i], "--host") == 0) h.host = argv[i + 1];
        else if (strcmp(argv[i], "--ca") == 0) h.caFile = argv[i + 1];
        else if (strcmp(argv[i], "--report-fd") == 0) h.reportFd = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--owner") == 0) h.owner = strtoul(argv[i + 1], NULL, 10);
        else return usage();
    }
    if (!h.url || !h.host || h.reportFd < 0 || !isHttps(h.url)) return usage();
    // The browser's own processes must not hold the report pipe open.
    if (fcntl(h.reportFd, F_SETFD, FD_CLOEXEC) != 0) return 3;
    // Before anything draws with GL, here or in the browser's processes, which inherit it.
    // Mesa's shader cache writes to the user's cache folder from a thread of the lowest
    // priority, and a process ends only once all its threads have run: on a busy machine that
    // thread waits for seconds, so a page whose web process ended was noticed ~10 s late and
    // the helper stayed on after its end. The shaders of one page are made again in moments.
    g_setenv("MESA_SHADER_CACHE_DISABLE", "true", TRUE);
    if (!gtk_init_check(&argc, &argv)) return 4;

    if (h.caFile && *h.caFile) {
        char* absolute = g_canonicalize_filename(h.caFile, NULL);
        h.clientTrust = g_tls_file_database_new(absolute, NULL);
        g_free(absolute);
    }
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    h.context = webkit_web_context_new_with_website_data_manager(data);
    webkit_web_context_set_cache_model(h.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    h.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(h.context));
    WebKitSettings* settings = webkit_web_view_get_settings(h.view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    g_signal_connect(h.view, "load-changed", G_CALLBACK(onLoadChanged), &h);
    g_signal_connect(h.view, "decide-policy", G_CALLBACK(onDecidePolicy), &h);
    g_signal_connect(h.view, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), &h);
    g_signal_connect(h.view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &h);

    h.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(h.window), "Velmor客户端");
    gtk_window_set_default_size(GTK_WINDOW(h.window), 520, 560);
    gtk_window_set_type_hint(GTK_WINDOW(h.window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(h.window), GTK_WIN_POS_CENTER);
    g_signal_connect(h.window, "realize", G_CALLBACK(onRealize), &h);
    g_signal_connect(h.window, "key-press-event", G_CALLBACK(onKey), &h);
    g_signal_connect(h.window, "delete-event", G_CALLBACK(onDelete), &h);
    // The notice goes below the page, so that the page keeps its place in the window.
    h.notice = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(h.notice), GTK_MESSAGE_WARNING);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(h.notice), TRUE);
    h.noticeText = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(h.noticeText), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(h.notice))), h.noticeText);
    h.reloadButton = gtk_info_bar_add_button(GTK_INFO_BAR(h.notice), "重新加载", GTK_RESPONSE_ACCEPT);
    g_signal_connect(h.notice, "response", G_CALLBACK(onNoticeResponse), &h);
    gtk_widget_set_no_show_all(h.notice, TRUE);
    gtk_widget_show(h.noticeText);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(h.view), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), h.notice, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(h.window), column);
    gtk_widget_show_all(h.window);
    gtk_window_present(GTK_WINDOW(h.window));
    webkit_web_view_load_uri(h.view, h.url);

    gtk_main();
    gtk_widget_destroy(h.window);
    if (h.clientTrust) g_object_unref(h.clientTrust);
    g_object_unref(h.context);
    g_object_unref(data);
    return h.exitCode;
}
