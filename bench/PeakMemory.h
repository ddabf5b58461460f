#pragma once
// The peak resident set size of this process so far (VmHWM), in megabytes; 0 where the system does
// not say.

#include <fstream>
#include <string>

inline double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
    return 0;
}
