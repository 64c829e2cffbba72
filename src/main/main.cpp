/*
 * Passes the command line unchanged to KORVAN_MAIN, whose result becomes the exit status.
 */
#include "main/korvan.h"

int main(int argc, char** argv) {
    return korvan::KORVAN_MAIN(argc, argv);
}
