#include <cstdio>

int main() {
  std::puts("zelkconv: the screens of this program are not built yet.");
  return 0;
}
