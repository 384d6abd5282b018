/* The memory benchmark's baseline: the least a GTK 3 + WebKitGTK 4.1 program
 * needs to show the same two pages as the companion program, with every
 * engine setting at its default. One window shows the companion page on a
 * transparent background; a second, hidden window loads the settings page
 * and is shown on SIGUSR1. Closing the second window hides it, as the
 * program does.
 *
 *   bare_webviews COMPANION_URL SETTINGS_URL [TRUSTED_CERT_PEM]
 *
 * Prints "loaded companion <ms>" and "loaded settings <ms>" on standard
 * output, where <ms> is the page's own load-event end (milliseconds since
 * the Unix epoch), so the benchmark reads every program's start time the
 * same way. */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>

static const char kLoadEnd[] = "performance.timing.loadEventEnd";

typedef struct {
  const char* name;
  GtkWidget* window;
} Page;

static void on_load_end(GObject* view, GAsyncResult* result, gpointer data) {
  Page* page = data;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, NULL);
  if (value == NULL) return;
  printf("loaded %s %.0f\n", page->name, jsc_value_to_double(value));
  fflush(stdout);
  g_object_unref(value);
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_evaluate_javascript(view, kLoadEnd, -1, NULL, NULL, NULL, on_load_end, data);
}

static gboolean on_show_request(gpointer data) {
  Page* page = data;
  gtk_widget_show(page->window);
  return G_SOURCE_CONTINUE;
}

static void trust_certificate(WebKitWebContext* context, const char* pem_file, const char* url) {
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(pem_file, NULL);
  GUri* uri = g_uri_parse(url, G_URI_FLAGS_NONE, NULL);
  if (certificate != NULL && uri != NULL && g_uri_get_host(uri) != NULL) {
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, g_uri_get_host(uri));
  }
  if (uri != NULL) g_uri_unref(uri);
  if (certificate != NULL) g_object_unref(certificate);
}

static WebKitWebView* add_view(GtkWidget* window, Page* page) {
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), page);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  return view;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s COMPANION_URL SETTINGS_URL [TRUSTED_CERT_PEM]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  if (argc > 3) trust_certificate(webkit_web_context_get_default(), argv[3], argv[1]);

  static Page companion = {"companion", NULL};
  static Page settings = {"settings", NULL};

  companion.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(companion.window), "bare companion");
  gtk_window_set_default_size(GTK_WINDOW(companion.window), 380, 680);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(companion.window));
  if (rgba != NULL) gtk_widget_set_visual(companion.window, rgba);
  gtk_widget_set_app_paintable(companion.window, TRUE);
  g_signal_connect(companion.window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  WebKitWebView* companion_view = add_view(companion.window, &companion);
  GdkRGBA clear = {0, 0, 0, 0};
  webkit_web_view_set_background_color(companion_view, &clear);

  settings.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(settings.window), "bare settings");
  gtk_window_set_default_size(GTK_WINDOW(settings.window), 440, 680);
  g_signal_connect(settings.window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), NULL);
  WebKitWebView* settings_view = add_view(settings.window, &settings);

  webkit_web_view_load_uri(companion_view, argv[1]);
  webkit_web_view_load_uri(settings_view, argv[2]);
  gtk_widget_show(companion.window);
  g_unix_signal_add(SIGUSR1, on_show_request, &settings);
  gtk_main();
  return 0;
}
