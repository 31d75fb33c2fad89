#include <cstdio>

int main() {
  std::puts("zelkload: the screens of this program are not built yet.");
  return 0;
}
