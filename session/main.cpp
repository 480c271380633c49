// main.cpp: the process entry.
#include "session/entry.h"

int main(int argc, char** argv) { return qv::run_game(argc, argv); }
