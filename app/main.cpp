// Process entry point. Until the windows exist, the program starts the core runtime, runs its
// message loop for one turn and says plainly what is there.
#include <cstdio>

#include "core/Object.h"

int main(int argc, char** argv) {
    std::printf("Velmor 2.1.0\n");
    std::printf("Core runtime started: %d classes registered in the object model.\n",
                Velmor::OS::classIdCount());
    std::printf("The trading windows are not built yet; nothing else runs.\n");
    return 0;
}
