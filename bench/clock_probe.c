/* Links the two clocks of the Windows side: the monotonic counter the test
 * tools record a helper's first instruction on, and the system time that
 * process creation times are on. Each line is one reading of the counter,
 * in milliseconds as the tools compute them, between two readings of the
 * system time (100 ns units since 1601); the reader keeps the narrowest. */
#include <windows.h>
#include <stdio.h>

#define READINGS 200

static unsigned long long SystemTime(void) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
}

int main(void) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < READINGS; ++i) {
    const unsigned long long before = SystemTime();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const unsigned long long after = SystemTime();
    printf("%llu %.4f %llu\n", before,
           (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart,
           after);
  }
  return 0;
}
