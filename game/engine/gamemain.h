// The game's main function.
#pragma once

int gamemain(int argc, char **argv);
