#include "FreedHeap.h"

#include <malloc.h>

namespace FreedHeap {

// glibc: a pad of 0 keeps no slack above the top of the main heap, and the
// free chunks inside every arena are released page by page as well.
bool giveBack() { return ::malloc_trim(0) != 0; }

}  // namespace FreedHeap
