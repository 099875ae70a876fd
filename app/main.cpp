#include <cstdio>

int main() {
    std::puts("fiche28150");
    return 0;
}
