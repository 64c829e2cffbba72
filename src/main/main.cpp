#include <cstdio>

int main() {
    std::puts(" KORVAN: nothing to run yet.");
    return 0;
}
