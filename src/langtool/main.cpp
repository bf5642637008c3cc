// langtool: make and fill translation tables, look texts up, and read,
// print and translate form descriptions without a screen.
#include "langtool/Cli.h"

int main(int argc, char** argv) { return langtool::Main(argc, argv); }
