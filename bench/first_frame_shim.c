// Preloaded into the window by bench/first_frame.sh: at the window's first buffer swap, prints how long
// after FIRST_FRAME_T0 (wall-clock milliseconds, taken just before launch) it came.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

void SDL_GL_SwapWindow(void* window) {
  static int first = 1;
  static void (*real)(void*) = 0;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (first) {
    first = 0;
    const char* t0 = getenv("FIRST_FRAME_T0");
    if (t0) fprintf(stderr, "first frame %.1f ms after launch\n", NowMs() - atof(t0));
  }
  real(window);
}
