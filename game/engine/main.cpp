// The program's entry: everything happens in gamemain.
#include "engine/gamemain.h"

int main(int argc, char **argv) { return gamemain(argc, argv); }
