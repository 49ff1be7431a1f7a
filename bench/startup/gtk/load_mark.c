/* Preloaded into both programs of the Linux start-up bench (LD_PRELOAD),
 * so that the same code, in the same place, marks the moment each one's
 * page has loaded: it wraps webkit_web_view_load_uri, follows the view's
 * loads, and when the first page of the local scheme (talvo://) has
 * committed and then finished loading appends the CLOCK_MONOTONIC time in nanoseconds and the
 * page's address to the file named by TALVO_BENCH_LOAD_MARK. Offline, the
 * program's start address fails first and finishes too, after the program
 * has already asked for the notice page: only a committed page counts. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <webkit2/webkit2.h>

static gboolean committed = FALSE, marked = FALSE;

/* The web view's helper processes inherit the environment; they must not
 * load this library too. */
__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }

static void on_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  const char* uri = webkit_web_view_get_uri(view);
  if (marked || !uri || !g_str_has_prefix(uri, "talvo://")) return;
  if (event == WEBKIT_LOAD_COMMITTED) committed = TRUE;
  if (event != WEBKIT_LOAD_FINISHED || !committed) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* path = getenv("TALVO_BENCH_LOAD_MARK");
  FILE* file = path ? fopen(path, "a") : NULL;
  if (!file) return;
  fprintf(file, "%lld %s\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, uri);
  fclose(file);
  marked = TRUE;
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  static void (*next)(WebKitWebView*, const gchar*) = NULL;
  if (!next) *(void**)(&next) = dlsym(RTLD_NEXT, "webkit_web_view_load_uri");
  if (!g_object_get_data(G_OBJECT(view), "talvo-bench-watched")) {
    g_object_set_data(G_OBJECT(view), "talvo-bench-watched", GINT_TO_POINTER(1));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_changed), NULL);
  }
  next(view, uri);
}
