// Counts the program's operator new calls while switched on.  Linking
// alloc_count.cpp replaces every form of the global operator new and delete
// with versions over malloc and free that count when asked to.
#pragma once

namespace allocCount {

void start();   // zero the count and start counting
void stop();    // stop counting; the count keeps its value
void pause(bool paused);   // while paused, nothing is counted
long count();   // allocations counted since the last start()

}  // namespace allocCount
