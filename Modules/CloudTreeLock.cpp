#include "Modules/CloudTreeLock.h"

std::recursive_mutex& CloudTreeMutex() {
    // Never destroyed: nodes that static objects hold may still be let go at exit.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
