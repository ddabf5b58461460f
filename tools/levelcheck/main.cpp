// levelcheck: reads the game's scenes without running them and reports every broken level rule.
//   levelcheck [--content DIR]... [scene paths...]

#include <iostream>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return moltrip::levelcheck::run(args, argv[0], std::cout, std::cerr);
}
