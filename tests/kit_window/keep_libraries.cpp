// Keeps every shared library that SDL loads on demand mapped until the
// process ends.  SDL unloads them at SDL_Quit; a leak report about memory
// they allocated then shows only unknown frames, which no suppression can
// name.  With them kept, the leak checker can say which library it was.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) { return 0; }
