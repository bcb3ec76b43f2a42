// pic24sim: runs a linked image or HEX file on the simulated core and prints its final state.

#include "tools/sim/Sim_runner.h"

#include <iostream>

int main(int argc, char** argv) {
    return sim::run_pic24sim(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
